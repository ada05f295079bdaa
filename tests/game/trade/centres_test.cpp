// Centres of trade: how many the world needs, making and removing them, assigning provinces, the candidates for
// a new centre, stagnation, monthly income, colours and the province history's centre records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/history/provincehistory.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tradefixture.h"

namespace
{
using tradetest::trade_world;

// The ids are kept in list order, so the comparisons below check order as well as membership.
std::vector<int32_t> Ids(CList<CProvince*> const& provinces)
{
    std::vector<int32_t> ids;
    for (CProvince const* pProvince : provinces)
    {
        ids.push_back(pProvince->GetID());
    }
    return ids;
}

// The counts divide by the define with whole numbers. With 10, 20 owned gives 2, 19 gives 1 and 9
// gives 0. With 35, exactly 35 owned gives 1.
TEST_F(trade_world, the_world_needs_one_centre_per_whole_share_of_valid_provinces)
{
    struct SCase
    {
        char const* m_pDefines;
        int32_t m_nOwned;
        int32_t m_nNeeded;
    };
    // Provinces per centre is the sixth economy define.
    SCase const cases[] = {
        {"economy = { 0.1 -0.01 6 20 100 10 }", 20, 2},
        {"economy = { 0.1 -0.01 6 20 100 10 }", 19, 1},
        {"economy = { 0.1 -0.01 6 20 100 10 }", 9, 0},
        {"economy = { 0.1 -0.01 6 20 100 35 }", 35, 1},
        // A define of 0 asks for no centre instead of dividing by zero.
        {"economy = { 0.1 -0.01 6 20 100 0 }", 30, 0},
    };
    for (SCase const& c : cases)
    {
        SetDefines(c.m_pDefines);
        // Every province is set on every pass, so ownership from an earlier case never carries
        // over. Id 0 is left out of the loop.
        for (int32_t id = 1; id < economytest::NO_OF_PROVINCES; ++id)
        {
            Province(id).SetOwner(id <= c.m_nOwned ? Tag("SRN") : CCountryTag());
        }
        EXPECT_EQ(Trade().GetCentersNeeded(), c.m_nNeeded) << c.m_pDefines << " owned " << c.m_nOwned;
    }
}

TEST_F(trade_world, a_centre_added_twice_in_one_province_stays_one_centre)
{
    Realm(Country("SRN"), {1, 2, 3});
    support::CLogRecorder log;
    CCenterOfTrade* const pFirst = Trade().AddCenter(&Province(2), false);
    // The second call returns the existing centre, and the province list stays {2}. It logs
    // "exists already" once.
    CCenterOfTrade* const pSecond = Trade().AddCenter(&Province(2), false);

    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(Trade().GetCenters().GetCount(), 1);
    EXPECT_EQ(Province(2).GetCenterOfTrade(), pFirst);
    EXPECT_EQ(Ids(pFirst->GetProvinces()), std::vector<int32_t>{2});
    EXPECT_EQ(log.Count(GameError.GetKey(), "exists already"), 1);
}

TEST_F(trade_world, a_new_centre_has_one_record_per_country_and_starts_empty)
{
    Realm(Country("SRN"), {1});
    CCenterOfTrade const* const pCentre = Trade().AddCenter(&Province(1), false);

    // There is one merchant record for every country in the database, indexed by country id, and
    // each starts at level 0.
    ASSERT_EQ(static_cast<int32_t>(pCentre->GetMerchants().size()), CCountryDataBase::AccessInstance()->GetCount());
    for (size_t index = 0; index < pCentre->GetMerchants().size(); ++index)
    {
        EXPECT_EQ(pCentre->GetMerchants()[index]->GetCountry().GetID(), static_cast<int32_t>(index));
        EXPECT_EQ(pCentre->GetMerchants()[index]->GetLevel(), 0);
    }
    EXPECT_EQ(pCentre->GetStagnation(), CFixedPoint());
    EXPECT_EQ(pCentre->GetTotalLevel(), 0);
    EXPECT_TRUE(pCentre->IsValid());
    // The null centre counts as invalid and never appears in the centres list.
    EXPECT_FALSE(CNullCenter::GetNullCenter()->IsValid());
    EXPECT_FALSE(Trade().GetCenters().Find(CNullCenter::GetNullCenter()).IsValid());
}

TEST_F(trade_world, assigning_without_any_centre_leaves_the_province_without_one)
{
    Realm(Country("SRN"), {1, 2});
    // Neither the single assignment nor AssignAll gives a centre when none exists.
    Trade().AssignProvinceToCenter(&Province(2));
    Trade().AssignAll();
    EXPECT_EQ(Province(2).GetCenterOfTrade(), nullptr);
    // An unowned province is never assigned, not even with centres about.
    Trade().AddCenter(&Province(1), false);
    // Province 5 is outside the realm, so it stays unassigned although centre 1 now exists.
    Trade().AssignProvinceToCenter(&Province(5));
    EXPECT_EQ(Province(5).GetCenterOfTrade(), nullptr);
    Trade().AssignProvinceToCenter(&Province(2));
    EXPECT_EQ(Province(2).GetCenterOfTrade(), Centre(1));
}

TEST_F(trade_world, a_province_goes_to_the_centre_of_its_own_country_before_a_foreign_one)
{
    Realm(Country("SRN"), {1, 2});
    Realm(Country("CRV"), {3, 4});
    // Here Serrane learns of province 3 but still keeps 1 and 2 at its own centre. Corvalle's 3
    // and 4 go to the centre seated in 3.
    Province(3).Discover(Tag("SRN"));
    Trade().AddCenter(&Province(1), false);
    Trade().AddCenter(&Province(3), false);
    Trade().AssignAll();
    EXPECT_EQ(Ids(Centre(1)->GetProvinces()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Ids(Centre(3)->GetProvinces()), (std::vector<int32_t>{3, 4}));
    // A province whose owner knows neither seat, and whom neither seat's owner
    // knows, still goes to one of them: the penalty is far above the floor.
    Realm(Country("VLS"), {6});
    Trade().AssignProvinceToCenter(&Province(6));
    EXPECT_NE(Province(6).GetCenterOfTrade(), nullptr);
}

TEST_F(trade_world, removing_a_centre_hands_its_provinces_to_the_others_and_only_then)
{
    Realm(Country("SRN"), {1, 2, 3});
    Trade().AddCenter(&Province(1), false);
    Trade().AddCenter(&Province(3), false);
    Trade().AssignAll();
    ASSERT_EQ(Province(2).GetCenterOfTrade(), Centre(1));

    // A province that is no seat is left alone, and both centres stay.
    Trade().RemoveCenter(&Province(2), false);
    EXPECT_EQ(Trade().GetCenters().GetCount(), 2) << "province 2 is no seat";

    Trade().RemoveCenter(&Province(1), false);
    EXPECT_EQ(Trade().GetCenters().GetCount(), 1);
    EXPECT_EQ(Province(1).GetCenterOfTrade(), Centre(3));
    EXPECT_EQ(Province(2).GetCenterOfTrade(), Centre(3));
    // The removed centre's provinces are appended after the receiving centre's own seat, which
    // gives 3, 1, 2.
    EXPECT_EQ(Ids(Centre(3)->GetProvinces()), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(trade_world, candidates_come_heaviest_first_and_equal_weights_by_province_id)
{
    Realm(Country("SRN"), {1, 2, 3, 4, 5});
    Trade().AddCenter(&Province(1), false);
    Trade().CreateSortedProvinceList();
    std::vector<int32_t> ids;
    // The starting values sit above any weight and below any id, so the first candidate always
    // passes the order check.
    CFixedPoint previous(1000000);
    int32_t previousId = 0;
    for (CWeightedProvince const& candidate : Trade().GetCandidates())
    {
        EXPECT_EQ(candidate.m_Weight, candidate.m_pProvince->GetTradeImportance());
        EXPECT_TRUE(candidate.m_Weight < previous ||
                    (candidate.m_Weight == previous && candidate.m_pProvince->GetID() > previousId));
        previous = candidate.m_Weight;
        previousId = candidate.m_pProvince->GetID();
        ids.push_back(previousId);
    }
    // The seat and the unowned provinces are no candidates.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 4, 5}));
    // The new centre is the head's, with one merchant of its owner.
    CProvince* const pHead = Trade().GetCandidates().GetHead()->m_pProvince;
    // AddNewCenter takes the head candidate, gives Serrane level 1 there, and removes it from the
    // list, which goes from four to three.
    Trade().AddNewCenter();
    ASSERT_NE(Trade().FindCenter(pHead), nullptr);
    EXPECT_EQ(Trade().FindCenter(pHead)->GetLevel(Tag("SRN")), 1);
    EXPECT_EQ(Trade().GetCandidates().GetCount(), 3);
    // With no candidate left no centre is added.
    while (!Trade().GetCandidates().IsEmpty())
    {
        // GetNextCandidate is used only to empty the list. With nothing left, AddNewCenter keeps
        // the count at 2.
        Trade().GetNextCandidate();
    }
    Trade().AddNewCenter();
    EXPECT_EQ(Trade().GetCenters().GetCount(), 2);
}

TEST_F(trade_world, stagnation_builds_up_while_no_merchant_comes_and_an_arrival_sets_it_back)
{
    Realm(Country("SRN"), {1, 2});
    Trade().AddCenter(&Province(1), false);
    // Each month with nothing happening adds 0.25, reaching 0.5 after two months.
    Trade().MonthlyUpdate();
    // No merchant, no monopoly, no earning pair: 1 + 2 = 3 a year's twelfth.
    EXPECT_EQ(Centre(1)->GetStagnation(), economytest::Thousandths(250));
    Trade().MonthlyUpdate();
    EXPECT_EQ(Centre(1)->GetStagnation(), economytest::Thousandths(500));

    Centre(1)->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
    Trade().DailyUpdate();
    // A merchant arriving today with one daily update moves stagnation from 0.5 down to -0.01.
    EXPECT_EQ(Centre(1)->GetStagnation(), economytest::Thousandths(-10));
}

TEST_F(trade_world, the_monthly_stagnation_follows_the_levels_and_the_earning_pairs)
{
    struct SCase
    {
        int32_t m_nLevel; // all of one country, so monopoly from 6
        int32_t m_nProvinces;
        // The steps use whole-number division. For the second case, (1000 + 1150) / 12 gives 179,
        // so the expected value is 2179.
        int32_t m_nExpectedThousandths; // a twelfth of the month's step
    };
    // Serrane alone in a centre of n provinces: n earning pairs.
    SCase const cases[] = {
        {1, 1, (1000 + 2000) / 12},           // level <= 7, one pair
        {1, 3, (1000 + 1150) / 12},           // two to five pairs
        {1, 6, (1000 - 500) / 12},            // six pairs or more
        {6, 6, (1000 + 1000 - 500) / 12},     // a monopoly
        {13, 6, (1000 - 500 - 500) / 12},     // above 12
        {20, 6, (1000 - 1500 - 500) / 12},    // 20: all three level rules
    };
    for (SCase const& c : cases)
    {
        // The manager is cleared and every province unowned, so each case starts with only its n
        // Serrane provinces, all discovered by Serrane.
        Trade().Clear();
        for (int32_t id = 1; id < economytest::NO_OF_PROVINCES; ++id)
        {
            Province(id).SetOwner(CCountryTag());
        }
        std::vector<int32_t> ids;
        for (int32_t id = 1; id <= c.m_nProvinces; ++id)
        {
            Own(Country("SRN"), id);
            Province(id).Discover(Tag("SRN"));
        }
        Country("SRN").SetCapital(1, false);
        Trade().AddCenter(&Province(1), false);
        Level(Centre(1), "SRN", c.m_nLevel);
        // Starting from 2 keeps the negative steps above zero. For example, 2000 - 83 leaves 1917
        // for level 20.
        Centre(1)->SetStagnation(CFixedPoint(2));
        Trade().MonthlyUpdate();
        EXPECT_EQ(Centre(1)->GetStagnation().GetUnderlyingValue(), 2000 + c.m_nExpectedThousandths)
            << "level " << c.m_nLevel << ", provinces " << c.m_nProvinces;
    }
}

TEST_F(trade_world, a_centre_stagnated_away_is_barred_until_pushed_out_of_the_list)
{
    Realm(Country("SRN"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // With 100 provinces per centre, nine provinces need no centre, so none is made to replace
    // those that stagnate.
    SetDefines("economy = { 0.1 -0.01 6 20 100 100 }");
    std::vector<int32_t> const seats = {1, 2, 3, 4, 5, 6};
    for (int32_t const seat : seats)
    {
        Trade().AddCenter(&Province(seat), false);
        // All six seats start at the limit, so they stagnate in the same monthly update.
        Centre(seat)->SetStagnation(CFixedPoint(CTradeManagement::STAGNATION_LIMIT));
    }
    Trade().MonthlyUpdate();
    EXPECT_TRUE(Trade().GetCenters().IsEmpty());
    // Six stagnated at the end of the month: the oldest is dropped.
    EXPECT_EQ(Ids(Trade().GetStagnated()), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    // A second month with nothing left to stagnate keeps the list at five.
    Trade().MonthlyUpdate();
    EXPECT_EQ(Trade().GetStagnated().GetCount(), 5) << "five stay";
    // A barred province is no candidate.
    Trade().CreateSortedProvinceList();
    for (CWeightedProvince const& candidate : Trade().GetCandidates())
    {
        EXPECT_FALSE(Trade().GetStagnated().Find(candidate.m_pProvince).IsValid());
    }
}

TEST_F(trade_world, a_new_centre_is_made_when_the_world_needs_more)
{
    Realm(Country("SRN"), {1, 2, 3, 4});
    // Four provinces at 2 per centre need two centres, but only one is made each month.
    SetDefines("economy = { 0.1 -0.01 6 20 100 2 }");
    Trade().MonthlyUpdate();
    EXPECT_EQ(Trade().GetCenters().GetCount(), 1) << "at most one a month";
    Trade().MonthlyUpdate();
    EXPECT_EQ(Trade().GetCenters().GetCount(), 2);
    Trade().MonthlyUpdate();
    EXPECT_EQ(Trade().GetCenters().GetCount(), 2);
    // Every province in the realm gets assigned to one of the two new centres.
    for (int32_t id = 1; id <= 4; ++id)
    {
        EXPECT_NE(Province(id).GetCenterOfTrade(), nullptr) << id;
    }
}

TEST_F(trade_world, the_months_trade_income_is_the_merchants_share_of_the_provinces_value)
{
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    Realm(serrane, {1, 2});
    Realm(corvalle, {3});
    Province(1).Discover(Tag("CRV"));
    Trade().AddCenter(&Province(1), false);
    Trade().AssignAll();
    Level(Centre(1), "SRN", 2);
    Level(Centre(1), "CRV", 3);
    // Hand computation from the inputs: value × level / 20 × efficiency / 12, per province.
    CFixedPoint const twelve(12);
    CFixedPoint expectedSerrane;
    CFixedPoint expectedCorvalle;
    CFixedPoint total;
    for (CProvince const* pProvince : Centre(1)->GetProvinces())
    {
        CFixedPoint const value = pProvince->GetTradeValue();
        total += value;
        expectedSerrane += value * (CFixedPoint(2) / CFixedPoint(20)) * serrane.GetTradeEfficiency() / twelve;
        expectedCorvalle += value * (CFixedPoint(3) / CFixedPoint(20)) * corvalle.GetTradeEfficiency() / twelve;
    }
    ASSERT_GT(total, CFixedPoint());
    CFixedPoint const serraneBefore = serrane.GetCurrentIncome();
    CFixedPoint const corvalleBefore = corvalle.GetCurrentIncome();

    int32_t const earning = Centre(1)->ProcessMonthlyIncome();

    EXPECT_EQ(earning, 2 * Centre(1)->GetProvinces().GetCount());
    EXPECT_EQ(serrane.GetCurrentIncome() - serraneBefore, expectedSerrane);
    EXPECT_EQ(corvalle.GetCurrentIncome() - corvalleBefore, expectedCorvalle);
    EXPECT_EQ(Centre(1)->GetTotalValue(), total);
    // The merchant's value is the month's share times twelve, that is, a year's worth.
    EXPECT_EQ(Centre(1)->GetMerchant(Tag("CRV"))->GetValue(), twelve * (expectedCorvalle));
}

TEST_F(trade_world, an_embargoing_controller_keeps_the_trade_of_the_embargoed)
{
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    Realm(serrane, {1});
    Realm(corvalle, {3});
    Trade().AddCenter(&Province(1), false);
    Level(Centre(1), "CRV", 2);
    // Serrane controls the seat and embargoes Corvalle. Corvalle earns nothing and its merchant's
    // value stays zero. Serrane gets Corvalle's share, multiplied once more by Serrane's
    // efficiency.
    Embargo("SRN", "CRV");
    CFixedPoint const value = Province(1).GetTradeValue();
    ASSERT_GT(value, CFixedPoint());
    CFixedPoint const share =
        value * (CFixedPoint(2) / CFixedPoint(20)) * corvalle.GetTradeEfficiency() / CFixedPoint(12);
    CFixedPoint const serraneBefore = serrane.GetCurrentIncome();
    CFixedPoint const corvalleBefore = corvalle.GetCurrentIncome();

    Centre(1)->ProcessMonthlyIncome();

    EXPECT_EQ(corvalle.GetCurrentIncome(), corvalleBefore);
    EXPECT_EQ(Centre(1)->GetMerchant(Tag("CRV"))->GetValue(), CFixedPoint());
    EXPECT_EQ(serrane.GetCurrentIncome() - serraneBefore, share * serrane.GetTradeEfficiency());
}

TEST_F(trade_world, a_monopolist_takes_the_empty_places_too)
{
    Realm(Country("SRN"), {1});
    Trade().AddCenter(&Province(1), false);
    Level(Centre(1), "SRN", 6);
    Level(Centre(1), "CRV", 2);
    CFixedPoint const value = Province(1).GetTradeValue();
    // 6 placed of 20, with 12 empty places: 18 twentieths.
    EXPECT_EQ(Centre(1)->GetTradeIncome(&Province(1), Centre(1)->GetMerchant(Tag("SRN"))),
              value * (CFixedPoint(18) / CFixedPoint(20)) * Country("SRN").GetTradeEfficiency());
    // Level 6 is enough for a monopoly here, even with Corvalle present at level 2.
    EXPECT_TRUE(Centre(1)->HasMonopoly(Tag("SRN")));
    EXPECT_FALSE(Centre(1)->HasMonopoly(Tag("CRV")));
    EXPECT_TRUE(Centre(1)->HasAMonopoly());
}

TEST_F(trade_world, colours_go_to_the_centres_in_order_and_the_surplus_stays_white)
{
    // The shade line between the two colours is not counted as a colour.
    support::CMemoryReader reader("color = { 255 0 0 }\nshade = 4\ncolor = { 0 255 0 }\n");
    Trade().ReadCoTColors(*reader);
    ASSERT_EQ(Trade().GetColours().GetCount(), 2);
    Realm(Country("SRN"), {1, 2, 3});
    for (int32_t const seat : {1, 2, 3})
    {
        Trade().AddCenter(&Province(seat), false);
    }
    Trade().AssignColors();
    EXPECT_EQ(Centre(1)->GetMapColor().GetD3dColor(), CColor(1.0f, 0.0f, 0.0f, 1.0f).GetD3dColor());
    EXPECT_EQ(Centre(2)->GetMapColor().GetD3dColor(), CColor(0.0f, 1.0f, 0.0f, 1.0f).GetD3dColor());
    // The third centre finds no colour left and is drawn white.
    EXPECT_EQ(Centre(3)->GetMapColor().GetD3dColor(), CColor(1.0f, 1.0f, 1.0f, 1.0f).GetD3dColor());
}

TEST_F(trade_world, the_sample_worlds_colour_file_has_eight_colours)
{
    // Without an argument the colours come from the sample world's own file.
    Trade().ReadCoTColors();
    EXPECT_EQ(Trade().GetColours().GetCount(), 8);
}

TEST_F(trade_world, a_history_record_makes_a_centre_forwards_and_undoes_it_backwards)
{
    Realm(Country("SRN"), {1, 2});
    CCoTChange made(&Province(2));
    // AssignMember(true) makes a centre when run forwards. Running it twice still leaves one
    // centre, and running it backwards removes it.
    made.AssignMember(true);
    made.Execute(true);
    ASSERT_NE(Centre(2), nullptr);
    made.Execute(true);
    EXPECT_EQ(Trade().GetCenters().GetCount(), 1);
    made.Execute(false);
    EXPECT_EQ(Centre(2), nullptr);

    Trade().AddCenter(&Province(1), false);
    CCoTChange removed(&Province(1));
    // AssignMember(false) does the reverse: forwards removes the centre in province 1, and
    // backwards brings it back.
    removed.AssignMember(false);
    removed.Execute(true);
    EXPECT_EQ(Centre(1), nullptr);
    removed.Execute(false);
    EXPECT_NE(Centre(1), nullptr);
}

TEST_F(trade_world, the_world_production_sets_the_goods_totals_and_prices_each_month)
{
    CTradeGoods* const pGrain = CTradeGoodsDataBase::AccessInstance()->GetTradeGoods(CString("grain"));
    ASSERT_NE(pGrain, nullptr);
    Realm(Country("SRN"), {1, 2, 3});
    CFixedPoint expected;
    for (int32_t const id : {1, 2, 3})
    {
        Province(id).SetTradeGoods(pGrain, false);
        // The expected total is each grain province's production size added up once.
        expected += Province(id).GetProductionSize();
    }
    ASSERT_GT(expected, CFixedPoint());
    Game().MonthlyUpdate();
    EXPECT_EQ(pGrain->GetTotalProduced(), expected);
    // The price is only bounded: it must lie between 0.25 and 1.99 times the base price scaled by
    // the minimum and maximum demand.
    EXPECT_GE(pGrain->GetCurrentPrice(), pGrain->GetBasePrice() * CFixedPoint(0.25) * pGrain->GetMinimumDemand());
    EXPECT_LE(pGrain->GetCurrentPrice(), pGrain->GetBasePrice() * CFixedPoint(1.99) * pGrain->GetMaximumDemand());
    // Counted anew, not added up month after month.
    Game().MonthlyUpdate();
    EXPECT_EQ(pGrain->GetTotalProduced(), expected);
}
} // namespace
