// The budget sliders: the treasury, stability and technology sliders, and the country's keeping of their shares.
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/messages/worldnews.h"
#include "game/military/subunit.h"
#include "game/province/selectable.h"
#include "game/rules/modifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"

namespace
{
CString BudgetLocalised(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// Stability counts as maxed once it reaches 3 or more; CDistributeStability::IsMaxed compares
// against this, and GiveUpMaxedShares then moves the stability share to the treasury.
CFixedPoint const STABILITY_MAXIMUM(3);
} // namespace

CDistributionSetting::CDistributionSetting(CCountry* pCountry)
    : m_pCountry(pCountry)
{
}

CDistributionSetting::~CDistributionSetting() = default;

// Spends nothing: whatever Invest yields for this setting goes straight back into the total that
// ApplyBudget returns.
CFixedPoint CDistributeTreasury::Apply(CFixedPoint income)
{
    return Invest(income);
}

CString CDistributeTreasury::GetTag() const
{
    return CString("treasury");
}

// A constant -1, unlike the other settings, whose progress is a ratio of what has been paid in to
// what is needed.
CFixedPoint CDistributeTreasury::GetProgress() const
{
    return CFixedPoint(-1);
}

CString CDistributeTreasury::GetName() const
{
    return BudgetLocalised(CString("TECH_TRESURY_TITLE"));
}

// The return value is the amount left unspent. Once stability is maxed, the invested amount is
// handed back whole. Otherwise the investment plus the stability-investment modifier goes into the
// stability fund, and zero is returned.
CFixedPoint CDistributeStability::Apply(CFixedPoint income)
{
    CFixedPoint const invest = Invest(income);
    if (IsMaxed())
    {
        return invest;
    }
    CCountry* const pCountry = GetCountry();
    pCountry->InvestInStability(invest + pCountry->GetGlobalModifier().GetValue(MODIFIER_STABILITY_INVESTMENT));
    return CFixedPoint();
}

bool CDistributeStability::IsMaxed() const
{
    return GetCountry()->GetStability() >= STABILITY_MAXIMUM;
}

CString CDistributeStability::GetTag() const
{
    return CString("stability");
}

CFixedPoint CDistributeStability::GetProgress() const
{
    // The fraction of the current stability cost already invested, so 30 invested against a cost
    // of 120 gives 0.25.
    return GetCountry()->GetCurrentStabilityInvestment() / GetCountry()->GetStabilityCost();
}

CString CDistributeStability::GetName() const
{
    return BudgetLocalised(CString("TECH_STABILITY_TITLE"));
}

CDistributeTechnology::CDistributeTechnology(CCountry* pCountry, CTechnologyTable const* pTable)
    : CDistributionSetting(pCountry)
    , m_pTable(pTable)
{
}

// The table names which global modifier speeds its research. Apply adds this value to the monthly
// investment, and GetDefaultETA uses it alone as the monthly rate.
CFixedPoint CDistributeTechnology::GetSpeedModifier() const
{
    return GetCountry()->GetGlobalModifier().GetValue(m_pTable->GetSpeedModifier());
}

// Uses the same return convention as stability: a maxed table or a missing technology status hands
// the investment back unspent. The preferred subunits are refreshed and the world news is told
// only when UpdateResearch returns true.
CFixedPoint CDistributeTechnology::Apply(CFixedPoint income)
{
    CFixedPoint const invest = Invest(income);
    CTechnologyStatus* const pStatus = GetCountry()->GetTechnologyStatus();
    if (IsMaxed() || pStatus == nullptr)
    {
        return invest;
    }
    if (pStatus->UpdateResearch(*m_pTable, invest + GetSpeedModifier()))
    {
        GetCountry()->UpdatePreferredAfterResearch();
        worldnews::TellTechnology(*GetCountry(), *m_pTable);
    }
    return CFixedPoint();
}

bool CDistributeTechnology::IsMaxed() const
{
    CTechnologyStatus const* const pStatus = GetCountry()->GetTechnologyStatus();
    return pStatus == nullptr || pStatus->IsMaxed(*m_pTable);
}

CString CDistributeTechnology::GetTag() const
{
    return m_pTable->GetKey();
}

// Zero without a technology status; otherwise progress over cost, as for stability.
CFixedPoint CDistributeTechnology::GetProgress() const
{
    CTechnologyStatus const* const pStatus = GetCountry()->GetTechnologyStatus();
    if (pStatus == nullptr)
    {
        return CFixedPoint();
    }
    return pStatus->GetProgress(*m_pTable) / pStatus->GetCost(*m_pTable);
}

int32_t CDistributeTechnology::GetLevel() const
{
    CTechnologyStatus const* const pStatus = GetCountry()->GetTechnologyStatus();
    return pStatus != nullptr ? pStatus->GetLevel(*m_pTable) : 0;
}

// Today plus trunc(1 + max(1, remaining) / speed) months. For example, 50 remaining at speed 10
// gives 1 + 5 = 6 months. The income share plays no part here, unlike in the tooltip's estimate.
CRZ5Date CDistributeTechnology::GetDefaultETA() const
{
    CTechnologyStatus const* const pStatus = GetCountry()->GetTechnologyStatus();
    CRZ5Date date = CCurrentGameState::Today();
    if (pStatus == nullptr)
    {
        return date;
    }
    CFixedPoint remaining = pStatus->GetCost(*m_pTable) - pStatus->GetProgress(*m_pTable);
    if (remaining < CFixedPoint(1))
    {
        remaining = CFixedPoint(1);
    }
    CFixedPoint const months = CFixedPoint(1) + remaining / GetSpeedModifier();
    date.AddMonths(months.GetTruncated());
    return date;
}

CString CDistributeTechnology::GetName() const
{
    return BudgetLocalised(CString("TECH_") + m_pTable->GetKey() + CString("_TITLE"));
}

// The order is relied on elsewhere. Index 0 is the treasury, which GiveUpMaxedShares and
// GetDistributionForTreasury assume. Stability follows, then one setting per technology table in
// database order, and SetDistribution's share array is read in this same order.
void CCountry::CreateDistribution()
{
    m_Distribution.push_back(new CDistributeTreasury(this));
    m_Distribution.push_back(new CDistributeStability(this));
    if (CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance())
    {
        for (CTechnologyTable const* pTable : pTechnology->GetTables())
        {
            m_Distribution.push_back(new CDistributeTechnology(this, pTable));
        }
    }
    ResetDistribution();
}

void CCountry::ResetDistribution()
{
    int32_t const count = static_cast<int32_t>(m_Distribution.size());
    if (count == 0)
    {
        return;
    }
    // One share each, rounded to the nearest thousandth.
    CFixedPoint share;
    // Integer rounding on the underlying value. If the resolution is 1000, seven settings get
    // (1000 + 3) / 7 = 143 each, so the total can come to 1.001; ClampBudgetSliders trims the last
    // setting back.
    share.SetUnderlyingValue((CFixedPoint::GetResolution() + count / 2) / count);
    for (CDistributionSetting* pSetting : m_Distribution)
    {
        pSetting->SetShare(share);
    }
}

// Every maxed setting after index 0 hands its whole share to the treasury, so the sum of the
// shares stays the same.
void CCountry::GiveUpMaxedShares()
{
    if (m_Distribution.empty())
    {
        return;
    }
    CDistributionSetting* const pTreasury = m_Distribution[0];
    for (size_t index = 1; index < m_Distribution.size(); ++index)
    {
        CDistributionSetting* const pSetting = m_Distribution[index];
        if (pSetting->IsMaxed())
        {
            pTreasury->SetShare(pTreasury->GetShare() + pSetting->GetShare());
            pSetting->SetShare(CFixedPoint());
        }
    }
}

// Shares are walked in order, and each is clipped into [0, 1 − sum so far], so earlier settings
// take precedence. Shares of 0.5, 0.4 and 0.3 become 0.5, 0.4 and 0.1. The sum never exceeds 1,
// but a sum below 1 is left as it is.
void CCountry::ClampBudgetSliders()
{
    GiveUpMaxedShares();
    CFixedPoint sum;
    for (CDistributionSetting* pSetting : m_Distribution)
    {
        CFixedPoint share = pSetting->GetShare();
        if (share < CFixedPoint())
        {
            share = CFixedPoint();
        }
        if (share > CFixedPoint(1) - sum)
        {
            share = CFixedPoint(1) - sum;
        }
        pSetting->SetShare(share);
        sum += share;
    }
}

// Every setting is handed the same full income. The total is what they return unspent: the
// treasury's portion plus the portion of any maxed setting.
CFixedPoint CCountry::ApplyBudget(CFixedPoint income)
{
    CFixedPoint total;
    for (CDistributionSetting* pSetting : m_Distribution)
    {
        total += pSetting->Apply(income);
    }
    return total;
}

CFixedPoint CCountry::GetDistributionForTreasury() const
{
    return m_Distribution.empty() ? CFixedPoint() : m_Distribution[0]->GetShare();
}

// Copies shares by position up to the shorter of the two lists. Extra entries are ignored,
// settings beyond the list keep their old shares, and nothing is clamped here.
void CCountry::SetDistribution(CArray<CFixedPoint> const& shares)
{
    size_t const count = shares.size() < m_Distribution.size() ? shares.size() : m_Distribution.size();
    for (size_t index = 0; index < count; ++index)
    {
        m_Distribution[index]->SetShare(shares[index]);
    }
}

// Walks the available subunits from last to first. A ship replaces the preferred one of its type
// when its index is higher, which dereferences the current preferred entry. A land subunit fills
// its type only while the slot still holds the null definition and its group is the null group, so
// the last such entry in the list wins.
void CCountry::UpdatePreferredAfterResearch()
{
    if (m_pTechnologyStatus == nullptr)
    {
        return;
    }
    CSubUnitDefinition const* const pNull = CNullSubUnitDefinition::GetNullSubUnitDefinition();
    CTechnologyGroup const* const pNullGroup = CNullTechnologyGroup::GetNullTechnologyGroup();
    CList<CSubUnitDefinition const*> const& available = m_pTechnologyStatus->GetAvailableSubUnits();
    // From the last to the first.
    CArray<CSubUnitDefinition const*> order;
    for (CSubUnitDefinition const* pDefinition : available)
    {
        order.push_back(pDefinition);
    }
    // Counting down with index-- > 0 keeps the unsigned index from wrapping, and an empty list
    // skips the loop.
    for (size_t index = order.size(); index-- > 0;)
    {
        CSubUnitDefinition const* const pDefinition = order[index];
        if (pDefinition == nullptr || !pDefinition->IsValid())
        {
            continue;
        }
        SubUnitType const type = pDefinition->GetType();
        // Types outside the preferred array are skipped rather than indexed.
        if (type < 0 || type >= static_cast<int32_t>(m_SubunitTypePreferred.size()))
        {
            continue;
        }
        CSubUnitDefinition const*& pPreferred = m_SubunitTypePreferred[static_cast<size_t>(type)];
        if (pDefinition->IsShip())
        {
            if (pDefinition->GetIndex() > pPreferred->GetIndex())
            {
                pPreferred = pDefinition;
            }
        }
        else if (pPreferred == pNull && pDefinition->GetTechnologyGroup() == pNullGroup)
        {
            pPreferred = pDefinition;
        }
    }
}

// Tooltips

namespace
{
char const ETA_PATTERN[] = "mw w y";
char const UNKNOWN_DATE[] = "???";

CText Text(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key));
}

// Today plus trunc(1 + max(1, remaining) / monthly) months, or "???" when
// the monthly amount is negative.
CString EtaText(CFixedPoint remaining, CFixedPoint monthly)
{
    // Only a negative monthly amount gives the unknown date.
    if (monthly < CFixedPoint())
    {
        return CString(UNKNOWN_DATE);
    }
    if (remaining < CFixedPoint(1))
    {
        remaining = CFixedPoint(1);
    }
    CFixedPoint const months = CFixedPoint(1) + remaining / monthly;
    CRZ5Date date = CCurrentGameState::Today();
    date.AddMonths(months.GetTruncated());
    return date.GetString(CString(ETA_PATTERN));
}

CString MonthlyInto(CFixedPoint invest, int decimals)
{
    CText text = Text("MONTHLY_INTO");
    text.Set(CString("CASH"), CString(invest, decimals));
    return text.GetString() + CString("\n");
}
} // namespace

// Here the share is the treasury amount passed in, and the total is share + gold inflation −
// reduction, each shown to two decimals; for example, 5 + 0.5 − 0.2 shows as 5.30.
CToolTip CDistributeTreasury::GetProgressDescription(CFixedPoint share) const
{
    CCountry const* const pCountry = GetCountry();
    CFixedPoint const gold = pCountry->GetInflationFromGold();
    CFixedPoint const reduction = pCountry->GetInflationReduction();
    CText text = Text("TREASURY_DISTRIBUTION");
    text.Set(CString("TOTAL"), CString(share + gold - reduction, 2));
    text.Set(CString("BUDGET"), CString(share, 2));
    text.Set(CString("GOLD"), CString(gold, 2));
    text.Set(CString("REDUCTION"), CString(reduction, 2));
    CToolTip tooltip;
    tooltip.m_MainText = text.GetString();
    return tooltip;
}

// The monthly investment is the estimated income times the share. The estimate uses the remaining
// cost against that investment plus the modifier, the same sum Apply pays in. NAME shows the next
// stability level with no decimals.
CToolTip CDistributeStability::GetProgressDescription(CFixedPoint share) const
{
    CCountry const* const pCountry = GetCountry();
    CFixedPoint const invest = pCountry->GetEstimatedMonthlyIncome() * share;
    CFixedPoint const cost = pCountry->GetStabilityCost();
    CFixedPoint const help = pCountry->GetGlobalModifier().GetValue(MODIFIER_STABILITY_INVESTMENT);
    CToolTip tooltip;
    CString const newline("\n");
    if (IsMaxed())
    {
        tooltip.m_MainText = Text("MAXED_OUT").GetString();
        tooltip.m_SecondText = CString(cost) + CString(" / ") + CString(cost) + newline;
    }
    else
    {
        CText text = Text("CURRENT_STAB_ETA");
        text.Set(CString("NAME"), CString(pCountry->GetStability() + CFixedPoint(1), 0));
        text.Set(CString("DATE"), EtaText(cost - pCountry->GetCurrentStabilityInvestment(), invest + help));
        tooltip.m_MainText = text.GetString();
        tooltip.m_SecondText =
            CString(pCountry->GetCurrentStabilityInvestment(), 1) + CString(" / ") + CString(cost) + newline;
    }
    // Both branches append the monthly amount and the modifier's description after their progress
    // line.
    tooltip.m_SecondText = tooltip.m_SecondText + MonthlyInto(invest, 0) +
                           pCountry->GetGlobalModifier().GetDescriptionFor(MODIFIER_STABILITY_INVESTMENT, CFixedPoint(1));
    return tooltip;
}

// A maxed table or a missing status shows only the maxed-out text. Otherwise the estimate uses
// income × share plus the speed modifier, which differs from GetDefaultETA, and the name carries
// the next level, level + 1.
CToolTip CDistributeTechnology::GetProgressDescription(CFixedPoint share) const
{
    CCountry const* const pCountry = GetCountry();
    CToolTip tooltip;
    CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
    if (IsMaxed() || pStatus == nullptr)
    {
        tooltip.m_MainText = Text("MAXED_OUT").GetString();
        return tooltip;
    }
    CFixedPoint const invest = pCountry->GetEstimatedMonthlyIncome() * share;
    CFixedPoint const speed = GetSpeedModifier();
    CFixedPoint const progress = pStatus->GetProgress(*m_pTable);
    CFixedPoint const cost = pStatus->GetCost(*m_pTable);
    int32_t const level = pStatus->GetLevel(*m_pTable);
    CString const newline("\n");
    CText eta = Text("CURRENT_ETA");
    eta.Set(CString("NAME"), m_pTable->GetName() + CString(" (") + CString(static_cast<int>(level + 1)) + CString(")"));
    eta.Set(CString("DATE"), EtaText(cost - progress, invest + speed));
    CString main = eta.GetString() + newline + CString(progress, 0) + CString(" / ") + CString(cost, 0) + newline +
                   MonthlyInto(invest, 1) +
                   pCountry->GetGlobalModifier().GetDescriptionFor(m_pTable->GetSpeedModifier(), CFixedPoint(1));
    // The years-ahead line is added only when the count is positive.
    int32_t const ahead = pStatus->GetYearsAhead(*m_pTable, level);
    if (ahead > 0)
    {
        CText text = Text("TIME_AHEAD");
        text.Set(CString("NUMBER"), static_cast<int>(ahead));
        main = main + text.GetString();
    }
    tooltip.m_MainText = main;
    // The second text describes the next technology's effects, and only if the table has one.
    if (CTechnology const* const pNext = m_pTable->GetTech(level + 1))
    {
        tooltip.m_SecondText = pNext->GetEffectDesc(*pStatus);
    }
    return tooltip;
}
