// The rules of the budget commands: a boost of one budget setting and the shares of all of them.
#include <cstddef>

#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/world/gamestate.h"

namespace
{
// What a boost costs, and what it puts into the setting at full share.
constexpr int32_t BOOST_COST = 200;
constexpr int32_t BOOST_INVESTMENT = 100;

char const STABILITY_TAG[] = "stability";

bool IsShare(CFixedPoint value)
{
    return value >= CFixedPoint() && value <= CFixedPoint(1);
}
} // namespace

bool CBoostCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    return pCountry != nullptr && pCountry->GetTreasury() >= CFixedPoint(BOOST_COST);
}

void CBoostCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    bool const stability = GetBudgetTag() == CString(STABILITY_TAG);
    pCountry->AddExpense(stability ? EXPENSE_STABILITY : EXPENSE_RESEARCH, CFixedPoint(BOOST_COST));
    // A tag that names no setting has still cost the money.
    for (CDistributionSetting* pSetting : pCountry->GetDistribution())
    {
        if (pSetting->GetTag() == GetBudgetTag())
        {
            CFixedPoint const share = pSetting->GetShare();
            pSetting->SetShare(CFixedPoint(1));
            pSetting->Apply(CFixedPoint(BOOST_INVESTMENT));
            pSetting->SetShare(share);
            return;
        }
    }
}

bool CChangeInvestmentCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr || GetShares().size() > pCountry->GetDistribution().size())
    {
        return false;
    }
    // Shares of the whole income: none below nothing, together no more than
    // all of it (with a thousandth per share for the sliders' rounding).
    int64_t total = 0;
    for (CFixedPoint const& share : GetShares())
    {
        if (!IsShare(share))
        {
            return false;
        }
        total += share.GetUnderlyingValue();
    }
    int64_t const whole = CFixedPoint(1).GetUnderlyingValue();
    return total <= whole + static_cast<int64_t>(GetShares().size());
}

void CChangeInvestmentCommand::Execute()
{
    CountryOfCurrentGame(GetCountry())->SetDistribution(GetShares());
}
