// Ten years of the sample world with merchants sent through the session: prices stay within what supply and
// demand allow month by month, merchants arrive and are placed or compete, and the centres stay whole.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../world/sampleworldgame.h"
#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"

namespace
{
using worldgame::game_with_map;

// 3653 days is ten years of 365 days plus three leap days.
constexpr int32_t TEN_YEARS = 3653;

class trade_decade : public game_with_map
{
protected:
    // Each country with a merchant to spare sends it to the richest centre it may send one to.
    void SendMerchants()
    {
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            // Envoy counts are fixed-point, so a country with less than one whole merchant is
            // skipped, just like one with an invalid tag.
            if (!pCountry->GetCountryTag().IsValid() || pCountry->GetAmountOfEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1))
            {
                continue;
            }
            CCenterOfTrade const* pBest = nullptr;
            for (CCenterOfTrade const* pCentre : m_pGame->AccessTrade().GetCenters())
            {
                // Each centre the country may place in is compared by total value. The strict
                // comparison keeps the first of equal centres in list order.
                if (pCountry->CanPlaceMerchant(pCentre) &&
                    (pBest == nullptr || pCentre->GetTotalValue() > pBest->GetTotalValue()))
                {
                    pBest = pCentre;
                }
            }
            if (pBest != nullptr)
            {
                // The command is posted to the session, not executed here, so it runs when the
                // session processes it.
                auto* const pCommand = new CSendMerchantCommand();
                pCommand->Set(pCountry->GetCountryTag(), pBest->GetLocation()->GetID());
                m_pHeadless->AccessSession().Post(pCommand);
                // This counts commands posted, not merchants that arrived or were placed.
                ++m_nSent;
            }
        }
    }

    int32_t m_nSent = 0;
};

TEST_F(trade_decade, prices_merchants_and_centres_stay_plausible_over_ten_years)
{
    CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::AccessInstance();
    std::map<std::string, std::vector<CFixedPoint>> history;
    int32_t lastMonth = -1;
    int32_t merchantsSpent = 0;
    // The callback runs every day, but lastMonth lets it act only on the first day of each new
    // month. Its start at −1 makes the very first day count.
    m_pHeadless->RunDays(TEN_YEARS, [&](int32_t) {
        CRZ5Date const today = CCurrentGameState::Today();
        if (today.GetMonthOfYear() == lastMonth)
        {
            return;
        }
        lastMonth = today.GetMonthOfYear();
        for (CTradeGoods const* pTradeGoods : pGoods->GetAllTradeGoods())
        {
            if (pTradeGoods->IsValid())
            {
                history[pTradeGoods->GetKey().GetCharPtr()].push_back(pTradeGoods->GetCurrentPrice());
            }
        }
        // The number sent this month is taken as the growth of m_nSent across one SendMerchants
        // call.
        int32_t const before = m_nSent;
        SendMerchants();
        merchantsSpent += m_nSent - before;
    });

    // The price history: one price a month for every goods, within base × (2 - supply) × demand's bounds.
    ASSERT_EQ(history.size(), static_cast<size_t>(pGoods->GetNumberOfTradeGoods() - 1));
    for (auto const& [name, prices] : history)
    {
        CTradeGoods const* const pTradeGoods = pGoods->GetTradeGoods(CString(name.c_str()));
        ASSERT_NE(pTradeGoods, nullptr);
        // Ten years of monthly samples must give at least 120 prices for each goods.
        EXPECT_GE(prices.size(), 120u) << name;
        // Supply factors from 0.25 to 1.99 bound the price. For example, a base of 10 and a
        // minimum demand of 0.5 give a floor of 10 × 0.25 × 0.5 = 1.25.
        CFixedPoint const lowest = pTradeGoods->GetBasePrice() * CFixedPoint(0.25) * pTradeGoods->GetMinimumDemand();
        CFixedPoint const highest = pTradeGoods->GetBasePrice() * CFixedPoint(1.99) * pTradeGoods->GetMaximumDemand();
        for (CFixedPoint const price : prices)
        {
            EXPECT_GE(price, lowest) << name;
            EXPECT_LE(price, highest) << name;
        }
    }

    // Merchants were sent, and the centres hold what arrived.
    EXPECT_GT(merchantsSpent, 0);
    CList<CCenterOfTrade*> const& centres = m_pGame->AccessTrade().GetCenters();
    ASSERT_FALSE(centres.IsEmpty());
    std::set<CProvince const*> seats;
    std::set<CProvince const*> members;
    int32_t placed = 0;
    for (CCenterOfTrade* pCentre : centres)
    {
        // insert(...).second is false on a duplicate, so each seat may carry one centre only. Each
        // member province must likewise belong to one centre and link back to it.
        EXPECT_TRUE(seats.insert(pCentre->GetLocation()).second);
        EXPECT_EQ(pCentre->GetLocation()->GetCenterOfTrade(), pCentre);
        pCentre->CalculateTotalLevel();
        // Here 20 is the merchant cap and 6 the monopoly level of the sample world, so no centre
        // may hold more than one monopolist.
        EXPECT_LE(pCentre->GetTotalLevel(), 20);
        placed += pCentre->GetTotalLevel();
        int32_t monopolies = 0;
        for (auto const& pRecord : pCentre->GetMerchants())
        {
            EXPECT_GE(pRecord->GetLevel(), 0);
            EXPECT_LE(pRecord->GetNumberEnroute(), 6);
            monopolies += pRecord->GetLevel() >= 6 ? 1 : 0;
        }
        EXPECT_LE(monopolies, 1);
        for (CProvince const* pMember : pCentre->GetProvinces())
        {
            EXPECT_TRUE(members.insert(pMember).second) << pMember->GetID();
            EXPECT_EQ(pMember->GetCenterOfTrade(), pCentre);
        }
    }
    EXPECT_GT(placed, 0);
}
} // namespace
