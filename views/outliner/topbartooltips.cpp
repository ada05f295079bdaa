// The top bar's tooltips: stability, manpower, treasury and the five kinds of envoys of the player's country.
#include <cstdint>

#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/defines.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// The slot of the country's distribution list that feeds the stability tooltip's progress line;
// StabilityTooltip checks the list's size first, so a shorter list only drops that line.
constexpr int32_t STABILITY_SETTING = 1;

// Three lines joined by newlines: the general modifier's full description, then the sign-specific
// modifier's name and its own full description.
CString StabilityLines(CStaticModifier const& General, CStaticModifier const& BySign)
{
    return General.GetFullDescription() + "\n" + BySign.GetName() + "\n" + BySign.GetFullDescription();
}

// Shared by the five envoy producers, which differ only in key, envoy kind and yearly modifier. A
// missing player gives an empty tooltip. The current count gets two decimals and the yearly gain a
// forced sign, e.g. 2.5 envoys and 0.75 a year read "2.50" and "+0.75". The second text is the
// global modifier's breakdown of that yearly value, asked for with a factor of 1.
CToolTip EnvoyTooltip(STooltipRequest const& Request, char const* pKey, EnvoyType eKind, ModifierType eModifier)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CModifier const& Global = pCountry->GetGlobalModifier();
    CText Text = KeyText(pKey);
    Text.Set(CString("CURRENT"), NumberText("%.2f", static_cast<double>(pCountry->GetAmountOfEnvoys(eKind).Get())));
    Text.Set(CString("YEARLY"), NumberText("%+.2f", static_cast<double>(Global.GetValue(eModifier).Get())));
    CToolTip Tip;
    Tip.m_MainText = TextString(Text);
    Tip.m_SecondText = Global.GetDescriptionFor(eModifier, CFixedPoint(1));
    return Tip;
}
} // namespace

// The value is cut to an integer before formatting with a forced sign: stability 2.7 shows "+2",
// -1 shows "-1", 0 shows "+0". A missing player gives an empty tooltip.
CToolTip StabilityTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CFixedPoint const Stability = pCountry->GetStability();
    CText Text = KeyText("STAB_IRO");
    Text.Set(CString("VALUE"), NumberText("%+d", static_cast<int32_t>(Stability.Get())));
    CToolTip Tip;
    Tip.m_MainText = TextString(Text);
    auto const& Distribution = pCountry->GetDistribution();
    // The progress line is added only when the distribution list reaches the slot and the slot
    // holds a setting.
    if (Distribution.size() > STABILITY_SETTING && Distribution[STABILITY_SETTING] != nullptr)
    {
        CDistributionSetting const& Setting = *Distribution[STABILITY_SETTING];
        Tip.m_MainText += CString("\n") + Setting.GetProgressDescription(Setting.GetShare()).m_MainText;
    }
    // The sign picks the second text: above zero it uses the positive modifier, below zero the
    // negative one, and exactly zero gets only the STAB_DRO text.
    if (Stability > CFixedPoint(0))
    {
        Tip.m_SecondText = StabilityLines(pCountry->GetStabilityModifier(), pCountry->GetPosStabilityModifier());
    }
    else if (Stability < CFixedPoint(0))
    {
        Tip.m_SecondText = StabilityLines(pCountry->GetStabilityModifier(), pCountry->GetNegStabilityModifier());
    }
    else
    {
        Tip.m_SecondText = KeyString("STAB_DRO");
    }
    return Tip;
}

// Sums the usage at the given manpower over the country's armies. Null units, units that are not
// armies and armies for which IsLoaded holds are skipped.
CFixedPoint ManpowerUsedAt(CCountry const& Country, CFixedPoint Manpower)
{
    CFixedPoint Used;
    for (CUnit const* pUnit : Country.GetUnits())
    {
        if (pUnit == nullptr || !pUnit->IsArmy())
        {
            continue;
        }
        CArmy const& Army = static_cast<CArmy const&>(*pUnit);
        if (Army.IsLoaded())
        {
            continue;
        }
        Used += Army.GetManpowerUsageAt(Manpower);
    }
    return Used;
}

// The manpower after one month's change, floored at zero, is what the armies can use, and usage is
// capped to it. Manpower 1000 with +500 a month gives 1500, so armies that would use 2000 report
// 1500. Manpower 3000 with -5000 a month gives 0 and so 0 used.
CFixedPoint ManpowerUsed(CCountry const& Country, CFixedPoint Manpower, CFixedPoint Monthly)
{
    CFixedPoint Raised = Manpower + Monthly;
    if (Raised < CFixedPoint(0))
    {
        Raised = CFixedPoint(0);
    }
    CFixedPoint const Used = ManpowerUsedAt(Country, Raised);
    return Used > Raised ? Raised : Used;
}

CToolTip ManpowerTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CFixedPoint const Manpower = pCountry->GetManpower();
    CFixedPoint const Monthly = pCountry->GetMonthlyManpower();
    // Summed as a float over every non-null unit, not only armies, then converted once for the
    // NEED text.
    float Need = 0.0f;
    for (CUnit const* pUnit : pCountry->GetUnits())
    {
        if (pUnit != nullptr)
        {
            Need += pUnit->GetManpowerNeed().Get();
        }
    }
    CFixedPoint const Used = ManpowerUsed(*pCountry, Manpower, Monthly);
    CText Text = KeyText("MANPOWER_IRO");
    Text.Set(CString("CURRENT"), detail::MenCount(Manpower));
    Text.Set(CString("MAX"), detail::MenCount(pCountry->GetMaxManpower()));
    Text.Set(CString("YEARLY"), detail::MenCount(Monthly));
    Text.Set(CString("USED"), detail::MenCount(Used));
    Text.Set(CString("NEED"), detail::MenCount(CFixedPoint(Need)));
    CModifier const& Global = pCountry->GetGlobalModifier();
    // Undoes the global manpower modifier and halves the result. Max manpower 20000 with a +0.25
    // modifier gives 0.5 * 20000 / 1.25 = 8000.
    float const Base =
        0.5f * pCountry->GetMaxManpower().Get() / (1.0f + Global.GetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER).Get());
    CText Second = KeyText("MANPOWER_DRO");
    Second.Set(CString("BASE"), detail::MenCount(CFixedPoint(Base)));
    CToolTip Tip;
    Tip.m_MainText = TextString(Text);
    Tip.m_SecondText = TextString(Second) + Global.GetDescriptionFor(MODIFIER_GLOBAL_MANPOWER, CFixedPoint(1)) +
                       Global.GetDescriptionFor(MODIFIER_GLOBAL_MANPOWER_MODIFIER, CFixedPoint(1));
    return Tip;
}

// Last month's income over eight kinds, less advisor upkeep and three expense kinds. Less the part
// of the estimated monthly income that the treasury share does not keep. Plus net subsidies.
// Income 10, expenses 4, estimated income 12 with a treasury share of 0.75 (3 invested) and
// subsidies 1 in and 1 out give 10 - 4 - 3 + 0 = 3.
float MonthlyBalance(CCountry const& Country)
{
    CLedger const& Ledger = Country.GetLedger();
    float Income = 0.0f;
    for (IncomeType const eKind : {INCOME_TAX, INCOME_VASSAL, INCOME_HARBOR_FEES, INCOME_EXPORT_DUTIES,
                                   INCOME_MANUFACTORY, INCOME_GOLD, INCOME_PRODUCTION, INCOME_TRADE})
    {
        Income += Ledger.GetLastMonthsIncome(eKind).Get();
    }
    float Expense = 0.0f;
    for (CAdvisor const* pAdvisor : Country.GetCourt())
    {
        if (pAdvisor != nullptr)
        {
            Expense += pAdvisor->GetMonthlyCost(Country.GetCountryTag()).Get();
        }
    }
    for (ExpenseType const eKind : {EXPENSE_ARMY_MAINTENANCE, EXPENSE_FLEET_MAINTENANCE, EXPENSE_INTEREST})
    {
        Expense += Ledger.GetLastMonthsExpense(eKind).Get();
    }
    float const Invested =
        Country.GetEstimatedMonthlyIncome().Get() * (1.0f - Country.GetDistributionForTreasury().Get());
    float const Subsidies =
        Ledger.GetLastMonthsIncome(INCOME_SUBSIDIES).Get() - Ledger.GetLastMonthsExpense(EXPENSE_SUBSIDIES).Get();
    return Subsidies + ((Income - Expense) - Invested);
}

// The treasury gets one decimal and the monthly balance two. The second text is always the fixed
// CASH_DRO key. A missing player gives an empty tooltip.
CToolTip TreasuryTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CText Text = KeyText("CASH_IRO");
    Text.Set(CString("CURRENT"), NumberText("%.1f", static_cast<double>(pCountry->GetTreasury().Get())));
    Text.Set(CString("MONTHLY"), NumberText("%.2f", static_cast<double>(MonthlyBalance(*pCountry))));
    Text.Set(CString("YEARLY"), CString(pCountry->GetDirectTaxes(), 1));
    CToolTip Tip;
    Tip.m_MainText = TextString(Text);
    Tip.m_SecondText = KeyString("CASH_DRO");
    return Tip;
}

// Each envoy producer passes its own text key, envoy kind and yearly modifier to EnvoyTooltip.
CToolTip MissionaryTooltip(STooltipRequest const& Request)
{
    return EnvoyTooltip(Request, "MISSIONARY_IRO", ENVOY_MISSIONARIES, MODIFIER_MISSIONARIES);
}

CToolTip SpyTooltip(STooltipRequest const& Request)
{
    return EnvoyTooltip(Request, "SPIES_IRO", ENVOY_SPIES, MODIFIER_SPIES);
}

CToolTip DiplomatTooltip(STooltipRequest const& Request)
{
    return EnvoyTooltip(Request, "DIPLOMAT_IRO", ENVOY_DIPLOMATS, MODIFIER_DIPLOMATS);
}

CToolTip SettlerTooltip(STooltipRequest const& Request)
{
    return EnvoyTooltip(Request, "SETTLER_IRO", ENVOY_COLONISTS, MODIFIER_COLONISTS);
}

CToolTip MerchantTooltip(STooltipRequest const& Request)
{
    return EnvoyTooltip(Request, "MERCHANT_IRO", ENVOY_MERCHANTS, MODIFIER_MERCHANTS);
}
} // namespace interfacetooltips
