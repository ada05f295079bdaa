// The domestic panel's tooltips: state religion, morale, budget sliders, reputation, inflation and cultures.
#include <cstdint>

#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "graphics/gui/guiobject.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// Indexes into the country's distribution list: treasury first, stability second, then one setting
// per technology table from index 2 on, so a table of index 3 is setting 5.
constexpr int32_t BUDGET_TREASURY = 0;
constexpr int32_t BUDGET_STABILITY = 1;
constexpr int32_t BUDGET_FIRST_TECHNOLOGY = 2;

// Shared by both morale tooltips. bLand picks the country's own morale, the technology morale, the
// text keys and the modifier. Without a technology status, the technology figure stays
// default-constructed.
CToolTip MoraleTooltip(STooltipRequest const& Request, bool bLand)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CTechnologyStatus const* const pTechnology = pCountry->GetTechnologyStatus();
    CFixedPoint const Own = bLand ? pCountry->GetLandMorale() : pCountry->GetNavalMorale();
    CFixedPoint TechnologyMorale;
    if (pTechnology != nullptr)
    {
        TechnologyMorale = bLand ? pTechnology->GetLandMorale() : pTechnology->GetNavalMorale();
    }
    CText Main = KeyText(bLand ? "LANDMORALE_IRO" : "NAVALMORALE_IRO");
    // The country's own morale goes into the main text and the technology morale into the second,
    // each printed with two decimals.
    Main.Set(CString("CURRENT"), NumberText("%.2f", static_cast<double>(Own.Get())));
    CText Second = KeyText(bLand ? "LANDMORALE_DRO" : "NAVALMORALE_DRO");
    Second.Set(CString("CURRENT"), NumberText("%.2f", static_cast<double>(TechnologyMorale.Get())));
    CToolTip Tip;
    Tip.m_MainText = TextString(Main);
    // The global modifier's description of the matching morale modifier follows the technology
    // line in the second text.
    Tip.m_SecondText = TextString(Second) + pCountry->GetGlobalModifier().GetDescriptionFor(
                                                bLand ? MODIFIER_LAND_MORALE : MODIFIER_NAVAL_MORALE, CFixedPoint(1));
    return Tip;
}

// Current reputation over its limit, each written with two decimals. Used by both the reputation
// tooltip and the reputation label.
CString ReputationFigures(CCountry const& Country)
{
    return CString(Country.GetBadboy(), 2) + "/" + CString(Country.GetBadboyLimit(), 2);
}
} // namespace

CToolTip ReligionTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    // A missing country and a country without a religion both give the empty tooltip.
    CReligion const* const pReligion = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
    if (pReligion == nullptr)
    {
        return CToolTip();
    }
    CToolTip Tip;
    Tip.m_MainText = pReligion->GetName();
    // The global modifier's description comes first, then the local one's, with nothing between
    // them.
    Tip.m_SecondText = pReligion->GetGlobalModifier().GetFullDescription() +
                       pReligion->GetLocalModifier().GetFullDescription();
    return Tip;
}

CToolTip LandMoraleTooltip(STooltipRequest const& Request)
{
    return MoraleTooltip(Request, true);
}

CToolTip NavalMoraleTooltip(STooltipRequest const& Request)
{
    return MoraleTooltip(Request, false);
}

// The two fixed names are tested before any table lookup, so they win over a technology table of
// the same name. A missing database, an unknown table or a negative table index all give -1; table
// index 0 gives setting 2.
int32_t BudgetSettingOfScope(CString const& Scope)
{
    if (Scope == CString("treasury"))
    {
        return BUDGET_TREASURY;
    }
    if (Scope == CString("stability"))
    {
        return BUDGET_STABILITY;
    }
    CTechnologyDataBase const* const pBase = CTechnologyDataBase::AccessInstance();
    CTechnologyTable const* const pTable = pBase != nullptr ? pBase->GetTable(Scope) : nullptr;
    if (pTable == nullptr || pTable->GetIndex() < 0)
    {
        return -1;
    }
    return pTable->GetIndex() + BUDGET_FIRST_TECHNOLOGY;
}

// Divides as floats: a slider value of 30 with an income of 120 gives 0.25.
CFixedPoint SliderShare(CFixedPoint SliderValue, CFixedPoint EstimatedIncome)
{
    float const Income = EstimatedIncome.Get();
    if (Income == 0.0f)
    {
        // Nothing to share out: every slider stands for none of it.
        return CFixedPoint(0);
    }
    return CFixedPoint(SliderValue.Get() / Income);
}

// Needs both the player's country and the hovered object.
CToolTip BudgetSliderTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr || Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    int32_t const nSetting = BudgetSettingOfScope(Request.m_pObject->GetScope());
    auto const& Distribution = pCountry->GetDistribution();
    // Rejects -1, indexes past the list and null entries, so the dereference below only ever meets
    // a present setting.
    if (nSetting < 0 || static_cast<size_t>(nSetting) >= Distribution.size() || Distribution[nSetting] == nullptr)
    {
        return CToolTip();
    }
    CDistributionSetting const& Setting = *Distribution[nSetting];
    // The slider stands where the setting's share puts it: that share of the estimated income.
    CFixedPoint const Income = pCountry->GetEstimatedMonthlyIncome();
    CFixedPoint const SliderValue = Income * Setting.GetShare();
    // SliderValue is income times share, so this hands back the share itself: income 120 and share
    // 0.25 give 30, then 30 / 120 = 0.25. With zero income it gives 0 instead.
    return Setting.GetProgressDescription(SliderShare(SliderValue, Income));
}

CToolTip ReputationTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CModifier const& Global = pCountry->GetGlobalModifier();
    CToolTip Tip;
    Tip.m_MainText = ReputationFigures(*pCountry);
    // Each of the two key texts is followed by a modifier description: first for reputation, then
    // for its limit.
    Tip.m_SecondText = KeyString("BADBOY_DRO_1") + "\xa7Y" + Global.GetDescriptionFor(MODIFIER_BADBOY, CFixedPoint(1)) +
                       "\xa7W" + KeyString("BADBOY_DRO_2") + "\xa7Y" +
                       Global.GetDescriptionFor(MODIFIER_BADBOY_LIMIT, CFixedPoint(1)) + "\xa7W";
    return Tip;
}

CToolTip InflationTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    // Only the country's own inflation description, as the main text.
    return pCountry != nullptr ? detail::MainOnly(pCountry->GetInflationDescription()) : CToolTip();
}

CToolTip ReputationLabelTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    return pCountry != nullptr ? detail::MainOnly(ReputationFigures(*pCountry)) : CToolTip();
}

// The main text is set only when there is a primary culture, and GROUP is filled only when that
// culture has a group. The second text always starts with the SECONDARYCULTURE key.
CToolTip CultureTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CToolTip Tip;
    if (CCulture const* const pPrimary = pCountry->GetPrimaryCulture())
    {
        CText Main = KeyText("PRIMARYCULTURE");
        // The primary culture's name is looked up as a key, while accepted cultures below are
        // appended by their raw names.
        Main.Set(CString("CULTURE"), KeyText(pPrimary->GetName()));
        if (CCultureGroup const* const pGroup = pPrimary->GetGroup())
        {
            Main.Set(CString("GROUP"), KeyText(pGroup->GetName()));
        }
        Tip.m_MainText = TextString(Main);
    }
    Tip.m_SecondText = KeyString("SECONDARYCULTURE");
    for (CCulture const* pCulture : pCountry->GetAcceptedCultures())
    {
        if (pCulture != nullptr)
        {
            // Each non-null accepted culture goes on its own line, indented by one space; null
            // entries are skipped.
            Tip.m_SecondText += CString("\n ") + pCulture->GetName();
        }
    }
    return Tip;
}
} // namespace interfacetooltips
