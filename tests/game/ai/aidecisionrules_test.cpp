// The arithmetic of the opponents' decisions: advisors, ideas, the budget, leaders and disbanding, as tables of worked numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "game/ai/aidecisionrules.h"
#include "game/ai/airandom.h"

namespace
{
struct SAdvisorCase
{
    char const* m_pName;
    // The worths of the advisors already seated, in seat order.
    std::vector<float> m_Court;
    // The worths of the candidates, in the order they are offered.
    std::vector<float> m_Candidates;
    // The index of the candidate expected to be hired, or -1 when nobody is hired.
    int32_t m_nCandidate;
    // The expected seat. It is only checked when someone is hired.
    int32_t m_nSeat;
};

class advisor_choice : public ::testing::TestWithParam<SAdvisorCase>
{
};
} // namespace

TEST_P(advisor_choice, TheCourtTakesTheBestCandidateWhenHeIsWorthIt)
{
    airules::SAdvisorChoice const choice = airules::ChooseAdvisor(GetParam().m_Court, GetParam().m_Candidates);
    EXPECT_EQ(GetParam().m_nCandidate, choice.m_nCandidate);
    // With no hire the returned seat is left unchecked.
    if (GetParam().m_nCandidate >= 0)
    {
        EXPECT_EQ(GetParam().m_nSeat, choice.m_nSeat);
    }
}

// In a full court of three the first weakest seat is compared. A candidate must be worth more than
// a quarter above it: against 3.0, 3.75 fails and 3.751 is hired into seat 1. A negative weakest
// seat yields to any positive candidate, and a court of fewer than three fills its next seat
// without comparing.
INSTANTIATE_TEST_SUITE_P(
    Courts, advisor_choice,
    ::testing::Values(SAdvisorCase{ "FullCourtQuarterMoreIsNotEnough", { 5.0F, 3.0F, 3.0F }, { 3.75F }, -1, -1 },
                      SAdvisorCase{ "FullCourtJustAboveAQuarterMore", { 5.0F, 3.0F, 3.0F }, { 3.751F }, 0, 1 },
                      SAdvisorCase{ "TheFirstOfTheWeakestGoes", { 2.0F, 1.0F, 1.0F }, { 0.5F, 9.0F }, 1, 1 },
                      SAdvisorCase{ "AWeakestNegativeIsReplacedByAnyCandidateAboveZero",
                                    { 5.0F, -4.0F, 3.0F }, { 0.001F }, 0, 1 },
                      SAdvisorCase{ "ACourtOfTwoFillsSeatTwoWithoutComparing", { 9.0F, 9.0F }, { 0.1F, 0.2F }, 1, 2 },
                      SAdvisorCase{ "AnEmptyCourtFillsSeatZero", {}, { 1.0F }, 0, 0 },
                      SAdvisorCase{ "CandidatesAtZeroOrBelowAreNeverHired", { 1.0F }, { 0.0F, -3.0F }, -1, -1 },
                      SAdvisorCase{ "TheFirstOfEqualCandidatesWins", {}, { 2.0F, 2.0F }, 0, 0 },
                      SAdvisorCase{ "NoCandidateNoHire", { 1.0F, 1.0F, 1.0F }, {}, -1, -1 }),
    [](::testing::TestParamInfo<SAdvisorCase> const& info) { return info.param.m_pName; });

// The home bonus multiplies the worth: 2.0 becomes 2.2 at home and stays 2.0 abroad.
TEST(advisor_worth, AnAdvisorLivingAtHomeIsWorthTenPercentMore)
{
    EXPECT_FLOAT_EQ(2.2F, airules::AdvisorWorth(2.0F, true));
    EXPECT_FLOAT_EQ(2.0F, airules::AdvisorWorth(2.0F, false));
}

namespace
{
struct SIdeaCase
{
    char const* m_pName;
    // The worth passed in, already scaled to the hundreds.
    float m_fWorth;
    // The whole part expected: the worth truncated and capped at 100.
    int32_t m_nWhole;
    // The number of possible draws added to the whole part. The highest score is whole plus spread
    // minus 1.
    int32_t m_nSpread;
};

class idea_score : public ::testing::TestWithParam<SIdeaCase>
{
};
} // namespace

TEST_P(idea_score, TheScoreIsTheWholeWorthPlusADrawBelowAQuarterOfIt)
{
    // Two generators with the same seed: random feeds the scoring and replay predicts its draw.
    CAIRandom random;
    CAIRandom replay;
    random.Seed(37, 1453);
    replay.Seed(37, 1453);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 400; ++i)
    {
        airules::SIdeaScore const score = airules::ScoreIdea(GetParam().m_fWorth, random);
        EXPECT_EQ(GetParam().m_nWhole, score.m_nWhole);
        EXPECT_EQ(GetParam().m_nSpread, score.m_nSpread);
        // Exactly one draw, taken modulo d.
        EXPECT_EQ(replay.Next() % GetParam().m_nSpread + GetParam().m_nWhole, score.m_nScore);
        seen.insert(score.m_nScore);
    }
    // After 400 draws both ends of the range must have appeared: whole as the lowest score and
    // whole plus spread minus 1 as the highest.
    EXPECT_EQ(GetParam().m_nWhole, *seen.begin());
    EXPECT_EQ(GetParam().m_nWhole + GetParam().m_nSpread - 1, *seen.rbegin());
}

// The worths as the decision makes them: the idea's quality, a fixed-point
// decimal, times 100.
INSTANTIATE_TEST_SUITE_P(
    Worths, idea_score,
    ::testing::Values(SIdeaCase{ "Worth037", CFixedPoint(0.37F).Get() * 100.0F, 37, 9 },
                      SIdeaCase{ "Worth15IsCapped", CFixedPoint(1.5F).Get() * 100.0F, 100, 25 },
                      SIdeaCase{ "Worth003", CFixedPoint(0.03F).Get() * 100.0F, 3, 1 },
                      SIdeaCase{ "NegativeWorth", CFixedPoint(-0.2F).Get() * 100.0F, -20, 1 },
                      SIdeaCase{ "TruncatedTowardsZero", 39.99F, 39, 9 }),
    [](::testing::TestParamInfo<SIdeaCase> const& info) { return info.param.m_pName; });

TEST(idea_score, NoWorthAtAllCountsAsZeroAndAHugeOneAsTheCap)
{
    CAIRandom random;
    // NaN scores 0, positive infinity is capped at a whole of 100, and negative infinity gives a
    // negative score.
    EXPECT_EQ(0, airules::ScoreIdea(std::numeric_limits<float>::quiet_NaN(), random).m_nScore);
    EXPECT_EQ(100, airules::ScoreIdea(std::numeric_limits<float>::infinity(), random).m_nWhole);
    EXPECT_GT(0, airules::ScoreIdea(-std::numeric_limits<float>::infinity(), random).m_nScore);
}

TEST(idea_score, ExploringIsWorthFifteenAPortFortyAndTwentyFiveAPointOfColonialPower)
{
    // Three explored units give 45, the port adds 40, and 2.0 points of colonial power give 50,
    // for a total of 135.
    EXPECT_FLOAT_EQ(15.0F * 3.0F + 40.0F + 25.0F * 2.0F, airules::ExplorationBonus(3, 2.0F));
}

namespace
{
struct SBudgetCase
{
    char const* m_pName;
    // The monthly costs.
    float m_fCosts;
    float m_fIncome;
    float m_fTreasury;
    // The month of the year, from 0 for January to 11 for December. Together with the costs it
    // sets the need compared with the treasury.
    int32_t m_nMonth;
    // Each setting holds the current share, then a year and a level used to rank the technologies.
    std::vector<airules::SBudgetSetting> m_Settings;
    std::vector<float> m_Shares; // empty: nothing posted
};

class budget : public ::testing::TestWithParam<SBudgetCase>
{
};

// Treasury and stability at 0, then technologies ranked by year and level.
std::vector<airules::SBudgetSetting> const ThreeTechnologies = {
    { 0.0F, 0, 0 }, { 0.0F, 0, 0 }, { 0.0F, 1470, 2 }, { 0.0F, 1480, 0 }, { 0.0F, 1460, 3 }
};
} // namespace

TEST_P(budget, TheTreasuryTakesTheCostShareWhenTheYearsCostsExceedItAndOneTechnologyTheRest)
{
    std::vector<float> const shares = airules::ChooseBudget(GetParam().m_fCosts, GetParam().m_fIncome,
                                                            GetParam().m_fTreasury, GetParam().m_nMonth,
                                                            GetParam().m_Settings);
    ASSERT_EQ(GetParam().m_Shares.size(), shares.size());
    for (size_t i = 0; i < shares.size(); ++i)
    {
        // Each share is compared on its own, so a failure names the setting.
        EXPECT_FLOAT_EQ(GetParam().m_Shares[i], shares[i]) << "setting " << i;
    }
}

// January: 12 months of 10 is 120, which exceeds 100, so the treasury takes costs over income,
// 10/40 = 0.25. The remaining 0.75 goes to the technology at index 3 alone. A need equal to the
// treasury does not count as exceeding it. With no costs the cost share is 0, even against a
// treasury of -5.
INSTANTIATE_TEST_SUITE_P(
    Months, budget,
    ::testing::Values(
        // January: 12 months of 10 exceed 100.
        SBudgetCase{ "JanuaryNeedExceedsTreasury", 10.0F, 40.0F, 100.0F, 0, ThreeTechnologies,
                     { 0.25F, 0.0F, 0.0F, 0.75F, 0.0F } },
        // December: one month of 10 does not.
        SBudgetCase{ "DecemberNeedIsOneMonth", 10.0F, 40.0F, 100.0F, 11, ThreeTechnologies,
                     { 0.0F, 0.0F, 0.0F, 1.0F, 0.0F } },
        SBudgetCase{ "NeedEqualToTheTreasuryDoesNotExceedIt", 10.0F, 40.0F, 120.0F, 0, ThreeTechnologies,
                     { 0.0F, 0.0F, 0.0F, 1.0F, 0.0F } },
        SBudgetCase{ "NoIncomeWithCostsGivesEverythingToTheTreasury", 10.0F, 0.0F, 100.0F, 0, ThreeTechnologies,
                     { 1.0F, 0.0F, 0.0F, 0.0F, 0.0F } },
        SBudgetCase{ "CostsAboveTheIncomeAreCappedAtOne", 80.0F, 40.0F, 100.0F, 5, ThreeTechnologies,
                     { 1.0F, 0.0F, 0.0F, 0.0F, 0.0F } },
        // No costs and no income: no share of costs, everything to research.
        SBudgetCase{ "NoCostsNoIncome", 0.0F, 0.0F, -5.0F, 0, ThreeTechnologies,
                     { 0.0F, 0.0F, 0.0F, 1.0F, 0.0F } },
        SBudgetCase{ "TheFirstOfEqualRanksWins", 0.0F, 10.0F, 0.0F, 0,
                     { { 0.0F, 0, 0 }, { 0.0F, 0, 0 }, { 0.0F, 1490, 0 }, { 0.0F, 1480, 1 }, { 0.0F, 1470, 2 } },
                     { 0.0F, 0.0F, 1.0F, 0.0F, 0.0F } },
        SBudgetCase{ "SharesWithinAHundredthPostNothing", 10.0F, 40.0F, 100.0F, 0,
                     { { 0.245F, 0, 0 }, { 0.0F, 0, 0 }, { 0.0F, 1470, 2 }, { 0.755F, 1480, 0 } }, {} },
        SBudgetCase{ "AShareOffByMoreThanAHundredthPosts", 10.0F, 40.0F, 100.0F, 0,
                     { { 0.2F, 0, 0 }, { 0.0F, 0, 0 }, { 0.0F, 1470, 2 }, { 0.8F, 1480, 0 } },
                     { 0.25F, 0.0F, 0.0F, 0.75F } },
        SBudgetCase{ "StabilityIsAlwaysSetToZero", 0.0F, 10.0F, 0.0F, 0,
                     { { 0.0F, 0, 0 }, { 0.5F, 0, 0 }, { 0.5F, 1470, 0 } }, { 0.0F, 0.0F, 1.0F } },
        SBudgetCase{ "WithoutTechnologiesNothingIsPosted", 10.0F, 40.0F, 100.0F, 0,
                     { { 0.0F, 0, 0 }, { 1.0F, 0, 0 } }, {} }),
    [](::testing::TestParamInfo<SBudgetCase> const& info) { return info.param.m_pName; });

TEST(cost_share, IsDefinedForEveryIncome)
{
    // The cost share is costs over income. It is 0 without costs and 1 when there are costs but no
    // income, or negative income.
    EXPECT_FLOAT_EQ(0.0F, airules::CostShare(0.0F, 0.0F));
    EXPECT_FLOAT_EQ(0.0F, airules::CostShare(0.0F, 50.0F));
    EXPECT_FLOAT_EQ(1.0F, airules::CostShare(3.0F, 0.0F));
    EXPECT_FLOAT_EQ(1.0F, airules::CostShare(3.0F, -2.0F));
    EXPECT_FLOAT_EQ(0.5F, airules::CostShare(3.0F, 6.0F));
    // Dividing 0 by 0 gives a number rather than NaN, while -1 over 0 still gives an infinity.
    EXPECT_FALSE(std::isnan(airules::SafeDivide(0.0F, 0.0F)));
    EXPECT_TRUE(std::isinf(airules::SafeDivide(-1.0F, 0.0F)));
}

TEST(leader_claims, AGeneralOfShock2AndFire1Scores36ForHisOwnArmyAndOneOf3And1Scores40AndTakesIt)
{
    float const own = airules::LeaderScore(10.0F, 2, 1, true);
    float const rival = airules::LeaderScore(10.0F, 3, 1, false);
    EXPECT_FLOAT_EQ(36.0F, own);
    EXPECT_FLOAT_EQ(40.0F, rival);
    // Each claim is leader, unit and score. The higher score of 40 wins, and since both claims are
    // for unit 0, only one is granted.
    std::vector<airules::SLeaderClaim> const granted = airules::GrantLeaderClaims({ { 0, 0, own }, { 1, 0, rival } });
    ASSERT_EQ(1U, granted.size());
    EXPECT_EQ(1, granted[0].m_nLeader);
}

TEST(leader_claims, EqualScoresAreGrantedInTheOrderTheClaimsWereMade)
{
    // Many equal claims, so that an unstable sort would be likely to reorder them.
    std::vector<airules::SLeaderClaim> claims;
    for (int32_t leader = 0; leader < 40; ++leader)
    {
        for (int32_t unit = 0; unit < 40; ++unit)
        {
            // Every leader claims every unit at a score of 1, except unit 39, which every leader
            // claims at 2.
            claims.push_back({ leader, unit, unit == 39 ? 2.0F : 1.0F });
        }
    }
    std::vector<airules::SLeaderClaim> const granted = airules::GrantLeaderClaims(claims);
    // Each leader and each unit is granted at most once, so 40 leaders and 40 units give 40
    // grants.
    ASSERT_EQ(40U, granted.size());
    // Leader 0 takes unit 39 (the best); then leader 1 unit 0, leader 2 unit 1 …
    EXPECT_EQ(0, granted[0].m_nLeader);
    EXPECT_EQ(39, granted[0].m_nUnit);
    for (int32_t i = 1; i < 40; ++i)
    {
        EXPECT_EQ(i, granted[static_cast<size_t>(i)].m_nLeader);
        // Leader i gets unit i - 1 because every lower unit was already taken by an earlier
        // leader, in claim order.
        EXPECT_EQ(i - 1, granted[static_cast<size_t>(i)].m_nUnit);
    }
}

namespace
{
struct SDisbandCase
{
    char const* m_pName;
    float m_fCosts;
    float m_fIncome;
    bool m_bDisbands;
};

class disbanding : public ::testing::TestWithParam<SDisbandCase>
{
};
} // namespace

TEST_P(disbanding, ARegimentGoesFromNineTenthsOfTheIncome)
{
    // The name of this test gives the rule: disbanding starts once costs reach nine tenths of the
    // income. Exactly 0.9 disbands and 0.899 does not.
    EXPECT_EQ(GetParam().m_bDisbands, airules::CostsForceDisbanding(GetParam().m_fCosts, GetParam().m_fIncome));
}

INSTANTIATE_TEST_SUITE_P(Ratios, disbanding,
                         ::testing::Values(SDisbandCase{ "Ratio0899", 8.99F, 10.0F, false },
                                           SDisbandCase{ "Ratio09", 9.0F, 10.0F, true },
                                           SDisbandCase{ "FixedPointRatio09", CFixedPoint(0.9F).Get() * 12.0F,
                                                         12.0F, true },
                                           SDisbandCase{ "CostsWithoutIncome", 1.0F, 0.0F, true },
                                           SDisbandCase{ "NothingAtAll", 0.0F, 0.0F, false },
                                           SDisbandCase{ "CheapArmy", 1.0F, 10.0F, false }),
                         [](::testing::TestParamInfo<SDisbandCase> const& info) { return info.param.m_pName; });
