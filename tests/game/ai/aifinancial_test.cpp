// The financial minister: the worth of a centre of trade, the two passes over the centres, the merchant plan's cost
// and its sending or giving up, and the minister's turns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/commands/economycommands.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"

namespace
{
using sampleprovinces::SERRANCE;

// Each test starts with Serrane holding two more merchants, no merchant plans and no posted
// commands.
class financial_world : public agenttest::agent_world
{
protected:
    void SetUp() override
    {
        agenttest::agent_world::SetUp();
        // The send test uses three merchants to fall below one, then adds one back.
        Country("SRN")->AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(2));
        DropPlans();
        m_Posted.clear();
    }

    CAIFinancialMinister& Minister() { return *King("SRN").GetFinancialMinister(); }
    // The plans the minister made when the king started it give up.
    void DropPlans()
    {
        // Walks a copy, because cancelled plans leave the minister's children.
        for (CAIAgent* pChild : CList<CAIAgent*>(Minister().GetChildren()))
        {
            pChild->Cancel();
        }
    }
    CAISendMerchantPlan* OnlyPlan()
    {
        // Null unless exactly one child exists and that child is a merchant plan.
        if (Minister().GetChildren().GetCount() != 1)
        {
            return nullptr;
        }
        return dynamic_cast<CAISendMerchantPlan*>(*Minister().GetChildren().GetHead());
    }
    void SetTreasury(CFixedPoint treasury)
    {
        // Changes the treasury by the difference to reach the exact amount.
        Country("SRN")->ChangeTreasury(treasury - Country("SRN")->GetTreasury());
    }
    // The define is truncated. A centre set to this level minus one has one free place left.
    static int32_t MostMerchants() { return CDefines::AccessInstance()->GetValue(CDefines::MAX_MERCHANTS).GetTruncated(); }
    CList<CCenterOfTrade*> const& Centres() { return m_pGame->AccessTrade().GetCenters(); }
    static bool Holds(std::vector<aienvoydraw::SWeightedProvince> const& candidates, CProvince const* pProvince)
    {
        for (aienvoydraw::SWeightedProvince const& candidate : candidates)
        {
            if (candidate.m_pProvince == pProvince)
            {
                return true;
            }
        }
        return false;
    }
};
} // namespace

TEST(financial_minister, TheWorthOfACentreFollowsItsFactsBetweenOneAndTenThousand)
{
    struct SCase
    {
        char const* m_pName;
        SMerchantFacts m_Facts;
        float m_fWorth;
    };
    // value, cost, chance, room, same faith group, own level, other continent, own seat
    SCase const cases[] = {
        { "own seat: 500 times 20 reaches the cap", { 10.0, 1.0, 100.0, 10, true, 0, false, true }, 10000.0f },
        { "own seat: 500 times 60 is capped", { 30.0, 1.0, 100.0, 10, true, 0, false, true }, 10000.0f },
        { "own seat: 500 times 0.1", { 0.05, 1.0, 100.0, 10, true, 0, false, true }, 50.0f },
        { "a cost of 1 divides nothing, 12.7 divides", { 127.0, 12.7, 100.0, 0, true, 0, false, false }, 1.0f },
        { "cost and half chance", { 254.0, 12.7, 50.0, 10, true, 0, false, false }, 20.0f },
        { "own merchants multiply", { 10.0, 1.0, 100.0, 0, true, 4, false, false }, 5.0f },
        { "a full centre is worth a tenth", { 500.0, 1.0, 100.0, -2, true, 0, false, false }, 40.0f },
        { "another faith group on the home continent halves", { 10.0, 1.0, 100.0, 10, false, 3, false, false }, 10.0f },
        { "another faith group overseas is worth the minimum", { 9000.0, 1.0, 100.0, 10, false, 3, true, true }, 1.0f },
        { "a worth that is no number is the minimum", { std::nan(""), 1.0, 100.0, 10, true, 0, false, false }, 1.0f },
    };
    for (SCase const& test : cases)
    {
        EXPECT_FLOAT_EQ(test.m_fWorth, CAIFinancialMinister::RateMerchantFacts(test.m_Facts)) << test.m_pName;
    }
}

TEST(financial_minister, APlanCostsTheMerchantCostPlusOneTruncated)
{
    struct SCase
    {
        double m_fMerchantCost;
        int32_t m_nCost;
    };
    // Truncated merchant cost plus one. For example, 12.7 truncates to 12 and gives 13, 13.0 gives
    // 14, and both 0.0 and 0.999 give 1.
    for (SCase const test : { SCase{ 12.7, 13 }, SCase{ 13.0, 14 }, SCase{ 0.0, 1 }, SCase{ 0.999, 1 } })
    {
        EXPECT_EQ(test.m_nCost, CAISendMerchantPlan::CostOf(CFixedPoint(test.m_fMerchantCost))) << test.m_fMerchantCost;
    }
}

TEST_F(financial_world, CrowdedCentresAreSkippedUntilEveryCentreIsCrowded)
{
    CAIFinancialMinister& minister = Minister();
    minister.EvaluateList();
    ASSERT_GE(minister.GetCandidates().size(), 2U) << "the sample world offers Serrane several centres";
    int64_t total = 0;
    for (aienvoydraw::SWeightedProvince const& candidate : minister.GetCandidates())
    {
        ASSERT_NE(nullptr, candidate.m_pProvince);
        EXPECT_TRUE(candidate.m_pProvince->IsCenterOfTradeSeat());
        // In the first pass the weight is five times the worth, bounded. A worth from 1 to 10000
        // gives 5 to 50000.
        EXPECT_EQ(aienvoydraw::BoundedWeight(5.0 * minister.EvaluateMerchantTo(candidate.m_pProvince)), candidate.m_nWeight);
        EXPECT_GE(candidate.m_nWeight, 5);
        EXPECT_LE(candidate.m_nWeight, 50000);
        total += candidate.m_nWeight;
    }
    EXPECT_EQ(total, minister.GetTotalWeight());

    // One free place left: skipped while other centres have more.
    CProvince* const pCrowded = minister.GetCandidates().front().m_pProvince;
    // One free place left makes this centre crowded while the others still have room.
    pCrowded->GetCenterOfTrade()->SetTotalLevel(MostMerchants() - 1);
    minister.EvaluateList();
    EXPECT_FALSE(Holds(minister.GetCandidates(), pCrowded));
    // Other centres remain, so the list does not fall back to the second pass.
    EXPECT_FALSE(minister.GetCandidates().empty());

    // Every centre crowded: each is weighed by its worth alone.
    for (CCenterOfTrade* pCentre : Centres())
    {
        // Every centre is crowded, so the minister has to weigh all of them in its second pass.
        pCentre->SetTotalLevel(MostMerchants() - 1);
    }
    minister.EvaluateList();
    ASSERT_FALSE(minister.GetCandidates().empty());
    EXPECT_TRUE(Holds(minister.GetCandidates(), pCrowded));
    for (aienvoydraw::SWeightedProvince const& candidate : minister.GetCandidates())
    {
        // In the second pass the weight is the worth truncated, without the factor of five, so it
        // stays at most 10000.
        EXPECT_EQ(static_cast<int32_t>(minister.EvaluateMerchantTo(candidate.m_pProvince)), candidate.m_nWeight);
        EXPECT_LE(candidate.m_nWeight, 10000);
    }
}

TEST_F(financial_world, APlanSendsOnlyWithAMerchantAndTheTreasuryForItsCost)
{
    CAIFinancialMinister& minister = Minister();
    minister.EvaluateList();
    ASSERT_FALSE(minister.GetCandidates().empty());
    CProvince* const pSeat = minister.GetCandidates().front().m_pProvince;
    // Creates the plan directly from the first candidate.
    minister.SendMerchant(pSeat);
    CAISendMerchantPlan* const pPlan = OnlyPlan();
    ASSERT_NE(nullptr, pPlan);
    EXPECT_EQ(AI_PLAN_SEND_MERCHANT, pPlan->GetPlanType());
    EXPECT_FLOAT_EQ(85.0f, pPlan->GetValue());
    // Unlike the colonist plan, this plan asks the king for money when it starts.
    EXPECT_NE(nullptr, pPlan->GetRequest(AI_RESOURCE_MONEY)) << "the plan asks the king at its start";
    int32_t const cost = pPlan->GetCost();
    EXPECT_EQ(CAISendMerchantPlan::CostOf(Country("SRN")->GetMerchantCost(pSeat->GetCenterOfTrade())), cost);
    // A cost of at least 2 keeps the short treasury below at 1.99 or more.
    ASSERT_GT(cost, 1);

    // Only 0.01 short of the cost, to show the full cost is required.
    SetTreasury(CFixedPoint(cost) - CFixedPoint(0.01));
    pPlan->CheckForExecute();
    EXPECT_TRUE(Posted<CSendMerchantCommand>().empty()) << "a treasury short of the cost waits";
    ASSERT_EQ(pPlan, OnlyPlan());

    // The treasury now covers the cost exactly, so the merchants are the only thing lacking.
    SetTreasury(CFixedPoint(cost));
    Country("SRN")->UseEnvoy(ENVOY_MERCHANTS);
    Country("SRN")->UseEnvoy(ENVOY_MERCHANTS);
    Country("SRN")->UseEnvoy(ENVOY_MERCHANTS);
    ASSERT_LT(Country("SRN")->GetAmountOfEnvoys(ENVOY_MERCHANTS), CFixedPoint(1));
    pPlan->CheckForExecute();
    EXPECT_TRUE(Posted<CSendMerchantCommand>().empty()) << "no merchant to send";
    ASSERT_EQ(pPlan, OnlyPlan());

    Country("SRN")->AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(1));
    // A grant of zero still counts as an attempt: the treasury already holds the cost, and a
    // merchant is back.
    pPlan->AddMoney(0.0f);
    std::vector<CSendMerchantCommand const*> const sent = Posted<CSendMerchantCommand>();
    ASSERT_EQ(1U, sent.size()) << "a grant by the king is an attempt to send";
    EXPECT_EQ(Tag("SRN"), sent[0]->GetCountry());
    EXPECT_EQ(pSeat->GetID(), sent[0]->GetCenterOfTrade());
    EXPECT_TRUE(Minister().GetChildren().IsEmpty()) << "the finished plan left the minister";
}

TEST_F(financial_world, APlanForACentreTheCountryMayNoLongerUseGivesUp)
{
    // A large treasury rules out money as the reason the plan gives up.
    SetTreasury(CFixedPoint(10000));
    Minister().EvaluateList();
    ASSERT_FALSE(Minister().GetCandidates().empty());
    CProvince* const pSeat = Minister().GetCandidates().front().m_pProvince;
    Minister().SendMerchant(pSeat);
    CAISendMerchantPlan* const pPlan = OnlyPlan();
    ASSERT_NE(nullptr, pPlan);
    // The seat is forgotten: no merchant may go there any more.
    pSeat->UnDiscover(Tag("SRN"));
    ASSERT_FALSE(Country("SRN")->CanPlaceMerchant(pSeat->GetCenterOfTrade()));
    pPlan->CheckForExecute();
    EXPECT_TRUE(Posted<CSendMerchantCommand>().empty());
    EXPECT_TRUE(Minister().GetChildren().IsEmpty());
    // The plan is out of the minister's children but still exists, cancelled, until the king
    // deletes it.
    EXPECT_TRUE(pPlan->IsCanceled()) << "the killed plan waits for the king's deletion";
    EXPECT_EQ(-1.0f, Minister().EvaluateMerchantTo(pSeat)) << "no destination any more";
}

TEST_F(financial_world, TurnsComeEveryTwoToFourDaysAndPrepareOneMerchantAtATime)
{
    // With no money the plan can never send, so turns keep running with it waiting.
    SetTreasury(CFixedPoint(0));
    // Indexed by countdown. Only 2 to 4 are expected, and each must occur.
    std::vector<int32_t> seen(5, 0);
    for (int32_t turn = 0; turn < 300; ++turn)
    {
        Minister().NotifyTick();
        int32_t const countdown = Minister().GetCountdown();
        ASSERT_GE(countdown, 2);
        ASSERT_LE(countdown, 4);
        ++seen[static_cast<size_t>(countdown)];
        // Each turn leaves at most one merchant plan under the minister.
        ASSERT_LE(Minister().GetChildren().GetCount(), 1);
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    EXPECT_NE(nullptr, OnlyPlan()) << "a plan waits for the money";
    EXPECT_TRUE(Posted<CSendMerchantCommand>().empty());
}
