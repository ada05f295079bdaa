// The fronts: rounding of the opponents' figures, the front's queries and names, the king building, dissolving and
// rebuilding fronts at the Brevaine War, sharing armies, the area estimates, adoption of new armies and the donor walk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "agentworld.h"
#include "game/ai/aifront.h"
#include "game/ai/aiministers.h"
#include "game/ai/airounding.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"

namespace
{
using sampleprovinces::SERRANCE;

// One row of the rounding table: the input and the two integers it must become, once rounded
// half-to-even and once truncated toward zero.
struct SRoundingCase
{
    double m_Value;
    int32_t m_nHalfEven;
    int32_t m_nTruncated;
};

class front_rounding : public ::testing::TestWithParam<SRoundingCase>
{
};

// Each row is checked through both conversions. Non-finite and out-of-range inputs must also give
// defined results: NaN becomes 0, and infinities or 1e12 clamp to the int32 limits.
TEST_P(front_rounding, HalvesGoToTheEvenNeighbourAndEveryValueConverts)
{
    SRoundingCase const& c = GetParam();
    EXPECT_EQ(c.m_nHalfEven, airounding::RoundHalfEven(c.m_Value));
    EXPECT_EQ(c.m_nTruncated, airounding::Truncate(c.m_Value));
}

// The special inputs for the rounding table. Infinity and the int32 extremes pin the clamping at
// both ends.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();
constexpr int32_t MOST = std::numeric_limits<int32_t>::max();
constexpr int32_t LEAST = std::numeric_limits<int32_t>::min();
// Ten below the largest int32, so the bonuses CalcTargetValue adds on top would overflow if it did
// not clamp.
constexpr int32_t MOST_WAR_VALUE = std::numeric_limits<int32_t>::max() - 10;
constexpr int32_t LEAST_WAR_VALUE = std::numeric_limits<int32_t>::min();

// Ties go to the even neighbour: 0.5→0, 1.5→2, 2.5→2, 3.5→4, and -2.5→-2. Truncation drops the
// fraction toward zero, so -0.7 truncates to 0 but rounds to -1. Values just off the tie (2.4999,
// 2.5001) round normally.
INSTANTIATE_TEST_SUITE_P(table, front_rounding,
                         ::testing::Values(SRoundingCase{ 0.5, 0, 0 }, SRoundingCase{ 1.5, 2, 1 },
                                           SRoundingCase{ 2.5, 2, 2 }, SRoundingCase{ 3.5, 4, 3 },
                                           SRoundingCase{ 2.4999, 2, 2 }, SRoundingCase{ 2.5001, 3, 2 },
                                           SRoundingCase{ -2.5, -2, -2 }, SRoundingCase{ -3.5, -4, -3 },
                                           SRoundingCase{ -0.7, -1, 0 }, SRoundingCase{ NOT_A_NUMBER, 0, 0 },
                                           SRoundingCase{ INFINITE, MOST, MOST },
                                           SRoundingCase{ -INFINITE, LEAST, LEAST },
                                           SRoundingCase{ 1e12, MOST, MOST }));

// One row for CalcNeededRatio: the number of passes held back, whether the front is shared, and
// the ratio expected.
struct SNeedCase
{
    int32_t m_nHoldBack;
    bool m_bShared;
    float m_fNeed;
};

class front_needed_ratio : public ::testing::TestWithParam<SNeedCase>
{
};

// Unshared fronts step down with each pass held back, 1.25 then 1.1, and stay at 1.0 from the
// second pass on (9 passes still give 1.0). A shared front gets 0.7 whatever the count.
TEST_P(front_needed_ratio, FallsWithEveryPassHeldBackButNotBelowOne)
{
    EXPECT_FLOAT_EQ(GetParam().m_fNeed, CFront::CalcNeededRatio(GetParam().m_nHoldBack, GetParam().m_bShared));
}

INSTANTIATE_TEST_SUITE_P(table, front_needed_ratio,
                         ::testing::Values(SNeedCase{ 0, false, 1.25f }, SNeedCase{ 1, false, 1.1f },
                                           SNeedCase{ 2, false, 1.0f }, SNeedCase{ 9, false, 1.0f },
                                           SNeedCase{ 0, true, 0.7f }, SNeedCase{ 5, true, 0.7f }));

// One row for CalcRequestSize: the divisions on hand, the front's province count, and the size of
// the request expected.
struct SRequestCase
{
    int32_t m_nDivisions;
    int32_t m_nFrontProvinces;
    int32_t m_nAsked;
};

class front_request_size : public ::testing::TestWithParam<SRequestCase>
{
};

// The table fixes a floor of two when there are few divisions and one province (0, 4, 8 or 10 give
// 2). It also pins 12→3, 14→4, (4 divisions, 10 provinces)→6 and (0, 5)→5.
TEST_P(front_request_size, AtLeastTwoAndOnePerFrontProvince)
{
    EXPECT_EQ(GetParam().m_nAsked, CFront::CalcRequestSize(GetParam().m_nDivisions, GetParam().m_nFrontProvinces));
}

INSTANTIATE_TEST_SUITE_P(table, front_request_size,
                         ::testing::Values(SRequestCase{ 0, 1, 2 }, SRequestCase{ 4, 1, 2 }, SRequestCase{ 8, 1, 2 },
                                           SRequestCase{ 10, 1, 2 }, SRequestCase{ 14, 1, 4 },
                                           SRequestCase{ 12, 1, 3 }, SRequestCase{ 4, 10, 6 },
                                           SRequestCase{ 0, 5, 5 }));

// Storming at the assault odds: fixed point with three decimals, so 1.329 stays below 1.33.
TEST(front_decisions, ASiegeIsStormedFromOddsOfOnePointThreeThree)
{
    // One storming case: the odds and whether the siege is stormed.
    struct SCase
    {
        float m_fOdds;
        bool m_bStorm;
    };
    // The threshold is inclusive: 1.33 storms while 1.329 does not. Zero and negative odds never
    // storm.
    for (SCase const& test : { SCase{ 1.33f, true }, SCase{ 1.329f, false }, SCase{ 1.34f, true }, SCase{ 0.0f, false },
                               SCase{ 5.0f, true }, SCase{ -1.33f, false } })
    {
        EXPECT_EQ(test.m_bStorm, CFront::ShouldStorm(CFixedPoint(test.m_fOdds))) << test.m_fOdds;
    }
}

// The check is strictly above 15%. 2 of 10 (20%) and 4 of 20 (20%) hold back, but 3 of 20 (exactly
// 15%) and 1 of 10 do not. A front with zero provinces never holds back, even with an empty count
// of 1, so there is no division by zero.
TEST(front_decisions, AFrontHoldsBackAgainAboveFifteenPercentEmptyProvinces)
{
    // One hold-back case: empty provinces, total provinces, and the expected decision.
    struct SCase
    {
        int32_t m_nEmpty;
        int32_t m_nProvinces;
        bool m_bHoldBack;
    };
    for (SCase const& test : { SCase{ 2, 10, true }, SCase{ 1, 10, false }, SCase{ 3, 20, false },
                               SCase{ 4, 20, true }, SCase{ 0, 5, false }, SCase{ 5, 5, true }, SCase{ 1, 0, false },
                               SCase{ 0, 0, false } })
    {
        EXPECT_EQ(test.m_bHoldBack, CFront::ShouldHoldBack(test.m_nEmpty, test.m_nProvinces))
            << test.m_nEmpty << " of " << test.m_nProvinces;
    }
}

TEST(front_decisions, AnArmyAttacksWithMoraleOfTwoThirdsOrAFifthAgainstNoDefence)
{
    // One attack-fitness case: the army's morale, the land's morale, whether the target is
    // defended, and the expected verdict.
    struct SCase
    {
        float m_fMorale;
        float m_fLandMorale;
        bool m_bDefended;
        bool m_bFit;
    };
    // Defended targets need morale of at least 0.66 of the land figure: 0.66/1.0 and 1.32/2.0
    // pass, 0.659/1.0 and 1.3/2.0 fail. Undefended targets need a fifth: 0.2 passes, 0.199 fails.
    // A land morale of 0 fails in both rows that use it.
    for (SCase const& test :
         { SCase{ 0.66f, 1.0f, true, true }, SCase{ 0.659f, 1.0f, true, false }, SCase{ 1.32f, 2.0f, true, true },
           SCase{ 1.3f, 2.0f, true, false }, SCase{ 0.2f, 1.0f, false, true }, SCase{ 0.199f, 1.0f, false, false },
           SCase{ 0.5f, 1.0f, true, false }, SCase{ 0.5f, 1.0f, false, true }, SCase{ 1.0f, 0.0f, false, false },
           SCase{ 0.0f, 0.0f, true, false } })
    {
        EXPECT_EQ(test.m_bFit, CFront::IsFitToAttack(CFixedPoint(test.m_fMorale), CFixedPoint(test.m_fLandMorale),
                                                     test.m_bDefended))
            << test.m_fMorale << " / " << test.m_fLandMorale << " defended " << test.m_bDefended;
    }
}

// Thirty days or fewer still to travel means the enemy army is ignored. From 31 days on it counts.
TEST(front_decisions, AnEnemyArmyOnTheWayCountsForDefenceFromThirtyOneDaysOn)
{
    EXPECT_FALSE(CFront::CountsForDefence(0));
    EXPECT_FALSE(CFront::CountsForDefence(30));
    EXPECT_TRUE(CFront::CountsForDefence(31));
    EXPECT_TRUE(CFront::CountsForDefence(400));
}

// With a war value of 7 and a base of 100: a capital gives 100207, a province bordering a second
// front 200107, both 300207, and the third flag alone 1107. So the second-front bonus outranks the
// capital bonus. Even a plain target with value 5000 and base 800 stays below the capital.
TEST(front_decisions, ACapitalRanksAboveOtherTargetsUnlessOneBordersASecondFront)
{
    int32_t const capital = CFront::CalcTargetValue(7, 100, true, false, false);
    int32_t const shared = CFront::CalcTargetValue(7, 100, false, true, false);
    EXPECT_EQ(100207, capital);
    EXPECT_EQ(200107, shared);
    EXPECT_GT(shared, capital) << "200000 over 100100";
    EXPECT_GT(capital, CFront::CalcTargetValue(5000, 800, false, false, true)) << "above any plain target";
    EXPECT_EQ(300207, CFront::CalcTargetValue(7, 100, true, true, false));
    EXPECT_EQ(1107, CFront::CalcTargetValue(7, 100, false, false, true));
    // Every bonus on a value near the int32 maximum must saturate at the maximum rather than wrap
    // negative. The int32 minimum with no flags must come back unchanged.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), CFront::CalcTargetValue(MOST_WAR_VALUE, 500, true, true, true))
        << "never above the largest value";
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), CFront::CalcTargetValue(LEAST_WAR_VALUE, 0, false, false, false));
}

TEST(front_decisions, TheShareAFrontWantsIsFiveFacingAHumanAndOneBesideSuchAFront)
{
    struct SCase
    {
        // One share-weight case: whether the enemy is known, whether the front faces a human,
        // whether another front does, and the expected weight.
        bool m_bEnemyKnown;
        bool m_bFacesHuman;
        bool m_bAnotherFacesHuman;
        float m_fQ;
    };
    // Facing a human gives 5 whatever the other flag says. A front beside one that faces a human
    // drops to 1. Otherwise a known enemy weighs 2 and an unknown one 4. An unknown enemy beside a
    // human-facing front weighs 2.
    for (SCase const& test : { SCase{ true, true, false, 5.0f }, SCase{ true, true, true, 5.0f },
                               SCase{ true, false, true, 1.0f }, SCase{ true, false, false, 2.0f },
                               SCase{ false, false, false, 4.0f }, SCase{ false, false, true, 2.0f } })
    {
        EXPECT_FLOAT_EQ(test.m_fQ,
                        CFront::CalcShareWeight(test.m_bEnemyKnown, test.m_bFacesHuman, test.m_bAnotherFacesHuman))
            << test.m_bEnemyKnown << test.m_bFacesHuman << test.m_bAnotherFacesHuman;
    }
}

TEST(front_decisions, OfTwoMeetingFrontsTheSmallerIsAbsorbedAndTheFirstFoundOnATie)
{
    // The argument order decides ties: with equal divisions, including 0 and 0, the first front is
    // the one absorbed.
    EXPECT_TRUE(CFront::IsFirstAbsorbed(3, 5));
    EXPECT_FALSE(CFront::IsFirstAbsorbed(5, 3));
    EXPECT_TRUE(CFront::IsFirstAbsorbed(4, 4)) << "equal divisions: the first found goes into the second";
    EXPECT_TRUE(CFront::IsFirstAbsorbed(0, 0));
}

TEST(front_decisions, AnIslandsDefenceIgnoresWhereTheAttackersComeFrom)
{
    // One defence case: the number of attacker origins, whether the province is an island, whether
    // it is cut off, and the expected multiplier.
    struct SCase
    {
        int32_t m_nOrigins;
        bool m_bIsland;
        bool m_bCutOff;
        float m_fMultiplier;
    };
    // Two origins or fewer give 1. Beyond two the multiplier is origins minus one (3→2, 5→4).
    // Being cut off adds 0.5 (1→1.5, 4→4.5). An island stays at 1 whatever the origin count or
    // cut-off state.
    for (SCase const& test :
         { SCase{ 0, false, false, 1.0f }, SCase{ 2, false, false, 1.0f }, SCase{ 3, false, false, 2.0f },
           SCase{ 5, false, false, 4.0f }, SCase{ 5, true, false, 1.0f }, SCase{ 3, true, true, 1.0f },
           SCase{ 1, false, true, 1.5f }, SCase{ 4, false, true, 4.5f } })
    {
        EXPECT_FLOAT_EQ(test.m_fMultiplier,
                        CFrontProvince::DefenceMultiplier(test.m_nOrigins, test.m_bIsland, test.m_bCutOff))
            << test.m_nOrigins << " island " << test.m_bIsland << " cut off " << test.m_bCutOff;
    }
}

TEST(front_decisions, NoArmyJoinsAnAttackAtARatioOfThreeAndNoReservesFromFiveRegiments)
{
    // The ratio of 3.0 is inclusive, and 2.999 is refused. The 1000000 case is the value
    // CalcTargetRatio returns for an undefended target, and a ratio of 0 means no attack at all.
    EXPECT_FALSE(CFront::IsEnoughForAttack(2.999f));
    EXPECT_TRUE(CFront::IsEnoughForAttack(3.0f));
    EXPECT_TRUE(CFront::IsEnoughForAttack(1000000.0f)) << "an undefended target";
    EXPECT_FALSE(CFront::IsEnoughForAttack(0.0f)) << "no attack yet";
    // Reserves are kept only above five regiments: 0, 1 and 5 keep none, while 6 and 40 do.
    for (int32_t regiments : { 0, 1, 5 })
    {
        EXPECT_FALSE(CFront::KeepsReserves(regiments)) << regiments;
    }
    for (int32_t regiments : { 6, 40 })
    {
        EXPECT_TRUE(CFront::KeepsReserves(regiments)) << regiments;
    }
}

TEST(front_decisions, TheCountryWithTheTagJAPPlansEveryDay)
{
    // CFront::kolla holds the tag that gets daily planning.
    EXPECT_STREQ("JAP", CFront::kolla);
    // The tag must match exactly. "JAP" is always planned every day, while "SRN" and the shorter
    // "JA" keep whatever interval was drawn.
    for (int32_t drawn : { 1, 2, 3 })
    {
        EXPECT_EQ(1, CFront::PlanningInterval(CCountryTag("JAP", 7), drawn)) << drawn;
        EXPECT_EQ(drawn, CFront::PlanningInterval(CCountryTag("SRN", 7), drawn)) << drawn;
        EXPECT_EQ(drawn, CFront::PlanningInterval(CCountryTag("JA", 7), drawn)) << drawn;
    }
}

// Builds fronts by hand on the shared test world, and checks the two-way link between front
// records and the provinces' front pointers.
class front_world : public agenttest::agent_world
{
protected:
    // A started front of the country's king, listed by the king, for the province's area.
    CFront& NewFront(char const* tag, int32_t province)
    {
        // The order matters: Create and Start come before the owner area is set, and the front
        // joins the king's list last. This way the pointer checks and the king's later updates see
        // the front.
        CAIKing& king = King(tag);
        auto* const pFront = new CFront(king);
        pFront->Create(king);
        pFront->Start();
        pFront->SetOwnerArea(Province(province).GetOwnerArea());
        king.AddFront(pFront);
        return *pFront;
    }
    // Every own front province of the country's fronts points back at its front.
    void ExpectPointersMatch(CAIKing& king) const
    {
        // First direction: every record's province names the front that holds the record.
        for (CFront* pFront : king.GetFrontList())
        {
            for (CFrontProvince const* pRecord : pFront->GetFrontProvinces())
            {
                EXPECT_EQ(pFront, Province(pRecord->m_nProvince).GetAIFront()) << pRecord->m_nProvince;
            }
        }
        // Second direction: any province whose front belongs to this country must name a front
        // still in the king's list. Provinces with no front, or with another country's front, are
        // skipped.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            if (pProvince == nullptr || pProvince->GetAIFront() == nullptr ||
                pProvince->GetAIFront()->GetCountry().GetID() != king.GetCountry().GetID())
            {
                continue;
            }
            EXPECT_TRUE(king.GetFrontList().Find(pProvince->GetAIFront()).IsValid()) << pProvince->GetID();
        }
    }
    // Counts the provinces whose front belongs to the given country. This is used to compare front
    // coverage before and after rebuilds.
    int32_t CountFrontPointers(char const* tag) const
    {
        int32_t count = 0;
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetAIFront() != nullptr &&
                pProvince->GetAIFront()->GetCountry().GetID() == Tag(tag).GetID())
            {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(front_world, BothSidesOfTheWarGetFrontsFacingTheirEnemies)
{
    // Both sides must be at war in the fixture's world, otherwise no front would be expected.
    ASSERT_TRUE(Country("SRN")->FindRelation(Tag("CRV"))->HasWar());
    for (char const* tag : { "SRN", "CRV" })
    {
        CAIKing& king = King(tag);
        king.UpdateFronts();
        ASSERT_FALSE(king.GetFrontList().IsEmpty()) << tag;
        ExpectPointersMatch(king);
        for (CFront* pFront : king.GetFrontList())
        {
            EXPECT_GT(pFront->GetNumFrontProvinces(), 0);
            for (CFrontProvince const* pRecord : pFront->GetFrontProvinces())
            {
                EXPECT_TRUE(pFront->IsFrontProvince(pRecord->m_nProvince)) << tag << " " << pRecord->m_nProvince;
            }
            // An ID of 0 stands for no enemy, as the test further down shows for a front without
            // provinces.
            EXPECT_NE(0, pFront->CalcMainEnemy().GetID()) << "a front faces somebody";
        }
    }
}

TEST_F(front_world, RebuildingTwiceKeepsTheSameProvincesAndOldFrontsAreRebuilt)
{
    CAIKing& king = King("SRN");
    king.UpdateFronts();
    // The second UpdateFronts must give the same coverage, so a rebuild neither drops nor
    // duplicates front provinces.
    int32_t const pointers = CountFrontPointers("SRN");
    ASSERT_GT(pointers, 0);
    king.UpdateFronts();
    EXPECT_EQ(pointers, CountFrontPointers("SRN")) << "a province with contact keeps its front";
    CFront* const pOld = *king.GetFrontList().GetHead();
    // An age equal to MAX_FRONT_AGE sits on the limit and must survive. One more makes the front
    // too old.
    pOld->SetAge(CAIKing::MAX_FRONT_AGE);
    king.UpdateFronts();
    EXPECT_TRUE(king.GetFrontList().Find(pOld).IsValid()) << "an age of 8640 is not above the limit";
    pOld->SetAge(CAIKing::MAX_FRONT_AGE + 1);
    king.UpdateFronts();
    EXPECT_FALSE(king.GetFrontList().Find(pOld).IsValid()) << "too old: dissolved";
    EXPECT_TRUE(pOld->IsCanceled());
    // The dissolved front is cancelled and removed, yet coverage is unchanged, because
    // UpdateFronts builds the replacement in the same call.
    EXPECT_EQ(pointers, CountFrontPointers("SRN")) << "and rebuilt in the same call";
    ExpectPointersMatch(king);
}

TEST_F(front_world, AnEnemyOnlyOverAnImpassableBorderMakesNoFrontProvince)
{
    CAIKing& king = King("SRN");
    king.UpdateFronts();
    ASSERT_FALSE(king.GetFrontList().IsEmpty());
    // Takes the first province of the first front as the one whose enemy borders get closed.
    CFrontProvince const* const pRecord = *(*king.GetFrontList().GetHead())->GetFrontProvinces().GetHead();
    CProvince& province = Province(pRecord->m_nProvince);
    CProvinceTemplate* const pTemplate = province.GetTemplate();
    ASSERT_NE(nullptr, pTemplate);
    // Every border to land an enemy holds becomes impassable (type 3) for a while.
    std::vector<std::pair<int32_t, SAdjacency>> changed;
    for (int32_t index = 0; index < pTemplate->GetNumberOfAdjacencies(); ++index)
    {
        SAdjacency const adjacency = pTemplate->GetAdjacency(index);
        // Only borders that are not already impassable and lead to an enemy-controlled province
        // are changed. Restoring therefore touches exactly these.
        if (adjacency.m_eType != ADJACENCY_IMPASSABLE &&
            Country("SRN")->IsEnemy(Province(adjacency.m_nTo).GetController()))
        {
            changed.emplace_back(index, adjacency);
            pTemplate->SetAdjacency(index, ADJACENCY_IMPASSABLE, adjacency.m_nThrough);
        }
    }
    ASSERT_FALSE(changed.empty());
    // Two updates are needed: the first removes the province from its front, and the second shows
    // that no new front adopts it while the borders stay closed.
    king.UpdateFronts();
    EXPECT_EQ(nullptr, province.GetAIFront()) << "the front lets the province go";
    king.UpdateFronts();
    EXPECT_EQ(nullptr, province.GetAIFront()) << "and, without a front, it never becomes one";
    for (auto const& [index, adjacency] : changed)
    {
        // The saved type and through-province are put back before the final update, which must
        // make the province a front province again.
        pTemplate->SetAdjacency(index, adjacency.m_eType, adjacency.m_nThrough);
    }
    king.UpdateFronts();
    EXPECT_NE(nullptr, province.GetAIFront()) << "with the borders open again it is a front province";
    ExpectPointersMatch(king);
}

TEST_F(front_world, PeaceEndsEveryFrontAndClearsTheProvinces)
{
    CAIKing& king = King("SRN");
    king.UpdateFronts();
    ASSERT_GT(CountFrontPointers("SRN"), 0);
    // The king's clean-up ends its fronts: no province names one afterwards.
    king.Cleanup();
    EXPECT_TRUE(king.GetFrontList().IsEmpty());
    EXPECT_EQ(0, CountFrontPointers("SRN"));
}

TEST_F(front_world, AFrontWithoutRegimentsHasTheForceRatioTenThousand)
{
    CFront& front = NewFront("SRN", SERRANCE);
    // With no regiments assigned, the ratio comes back as 10000.
    EXPECT_FLOAT_EQ(10000.0f, front.GetCurrentForceRatio());
    CArmy* const pArmy = Army("SRN", SERRANCE, 4);
    // SetAICounts runs before the army is assigned, so the front counts its divisions as the daily
    // turn would.
    Country("SRN")->GetUnits().SetAICounts();
    front.AssignArmy(*pArmy);
    // The army's 4 divisions count once assigned, and detaching them brings the total back to 0.
    EXPECT_EQ(4, front.CalcTotalDivs());
    // Once the front has divisions, its ratio is 0.
    EXPECT_FLOAT_EQ(0.0f, front.GetCurrentForceRatio());
    front.DetachArmy(*pArmy);
    EXPECT_EQ(0, front.CalcTotalDivs());
}

TEST_F(front_world, TheLeastNeededArmyStandsOutsideTheFrontThenHasTheLowerMorale)
{
    // Armies at this province stand outside the front, which holds only SERRANCE.
    constexpr int32_t BEHIND = sampleprovinces::VAUMARRE;
    CFront& front = NewFront("SRN", SERRANCE);
    // This record is deleted by hand at the end, so the province keeps no pointer to it.
    CFrontProvince* const pRecord = front.AddFrontProvince(SERRANCE);
    CArmy* const pInside = Army("SRN", SERRANCE, 1);
    CArmy* const pSteady = Army("SRN", BEHIND, 1);
    CArmy* const pShaken = Army("SRN", BEHIND, 1);
    Country("SRN")->GetUnits().SetAICounts();
    // The inside army gets the lowest morale (0.1). It must still rank last, which shows that
    // position outranks morale.
    for (CSubUnit* pSubUnit : pInside->GetSubUnits())
    {
        pSubUnit->SetMorale(CFixedPoint(0.1));
    }
    for (CSubUnit* pSubUnit : pShaken->GetSubUnits())
    {
        pSubUnit->SetMorale(CFixedPoint(0.5));
    }
    for (CSubUnit* pSubUnit : pSteady->GetSubUnits())
    {
        pSubUnit->SetMorale(CFixedPoint(1));
    }
    front.AssignArmy(*pInside);
    front.AssignArmy(*pSteady);
    front.AssignArmy(*pShaken);
    // Both outside armies beat the inside one. Between them, the 0.5 army goes before the 1.0
    // army.
    EXPECT_EQ(pShaken, front.GetLeastNeededArmy()) << "outside the front, then the lower morale";
    front.DetachArmy(*pShaken);
    EXPECT_EQ(pSteady, front.GetLeastNeededArmy()) << "outside the front beats any morale inside";
    front.DetachArmy(*pSteady);
    // With only the inside army left, it is the one returned.
    EXPECT_EQ(pInside, front.GetLeastNeededArmy());
    front.DeleteFrontProvince(pRecord);
}

TEST_F(front_world, WithoutEnemyNeighboursTheMainEnemyIsNobody)
{
    CFront& front = NewFront("SRN", SERRANCE);
    // A freshly made front with no records yields ID 0 as its main enemy.
    EXPECT_EQ(0, front.CalcMainEnemy().GetID()) << "no front provinces";
}

TEST_F(front_world, TheNameIsCutAtTwoThousandFortySevenCharacters)
{
    CFront& front = NewFront("SRN", SERRANCE);
    // With no records, the name is empty.
    EXPECT_EQ("", front.GetFrontName());
    front.AddFrontProvince(SERRANCE);
    std::string const one = Province(SERRANCE).GetName().GetCharPtr();
    ASSERT_FALSE(one.empty());
    // One record gives the province's name alone. Two give the two joined by a hyphen.
    EXPECT_EQ(one, front.GetFrontName());
    front.AddFrontProvince(SERRANCE);
    EXPECT_EQ(one + "-" + one, front.GetFrontName());
    // Adds records until the joined names would reach 5000 characters, well past MAX_FRONT_NAME,
    // so the cut is sure to apply.
    while (front.GetNumFrontProvinces() * static_cast<int32_t>(one.size() + 1) < 5000)
    {
        front.AddFrontProvince(SERRANCE);
    }
    std::string const name = front.GetFrontName();
    // The cut keeps the start of the name. It is exactly MAX_FRONT_NAME characters long and still
    // begins with the first two names.
    EXPECT_EQ(CFront::MAX_FRONT_NAME, name.size());
    EXPECT_EQ(0u, name.find(one + "-" + one));
    // The records are the test's: they go before the front's end so the province keeps no pointer.
    while (!front.GetFrontProvinces().IsEmpty())
    {
        front.DeleteFrontProvince(*front.GetFrontProvinces().GetHead());
    }
}

TEST_F(front_world, AnArmyAskedForIsAdoptedOnlyWhenItExistsAtTheNextTick)
{
    CFront& front = NewFront("SRN", SERRANCE);
    // The returned ID is queued for adoption. No army is ever made under it, so MainLoop finds
    // nothing there.
    CID const missing = front.CreateNewArmy(SERRANCE, Country("SRN"));
    ASSERT_EQ(1, front.GetArmiesToAdopt().GetCount());
    // MainLoop is the next tick. It must drop the ID and adopt nothing rather than keep waiting.
    front.MainLoop();
    EXPECT_TRUE(front.GetArmiesToAdopt().IsEmpty()) << "the identity is dropped when nothing was made";
    EXPECT_TRUE(front.GetArmyList()->IsEmpty());
    (void)missing;
}

TEST_F(front_world, TheDivisionsAnAreaNeedsBeforeWarAndAgainstItsNeighbours)
{
    CAIKing& king = King("SRN");
    COwnerArea* const pArea = Province(SERRANCE).GetOwnerArea();
    ASSERT_NE(nullptr, pArea);
    // A null area gives 0 for both estimates. An area whose war targets have no armies still asks
    // for 1 division before war.
    EXPECT_EQ(0, king.CalcDoWDivNeed(nullptr));
    EXPECT_EQ(1, king.CalcDoWDivNeed(pArea)) << "no armies of war targets: 1";
    EXPECT_EQ(0, king.CalcAllyDivNeed(nullptr));
    // Counted in the opponents' view, as the daily turn sets it.
    Country("SRN")->GetUnits().SetAICounts();
    int32_t const before = king.CalcAllyDivNeed(pArea);
    // Counting a new 7-division army lowers the ally need by exactly 7, one for one.
    Army("SRN", SERRANCE, 7)->SetAICounts();
    EXPECT_EQ(before - 7, king.CalcAllyDivNeed(pArea)) << "own divisions count fully";
    // A negative result means the own forces exceed the need, so the area asks for nothing.
    EXPECT_LT(king.CalcAllyDivNeed(pArea), 0) << "more own forces than half again the hostile ones";
}

TEST_F(front_world, AFrontStopsNamingAnOwnerAreaOnceTheAreaIsDeleted)
{
    // A deleted area must not be named afterwards: a new area the allocator puts at
    // the same address would pass for it, and the opponents' play would depend on memory.
    CFront& front = NewFront("SRN", SERRANCE);
    // The stored area is the one NewFront set from SERRANCE.
    COwnerArea* const pArea = front.GetStoredOwnerArea();
    ASSERT_NE(nullptr, pArea);
    // The member list is copied first, because changing controllers alters the area's own list
    // during the loop.
    CProvinceList const members(pArea->GetProvinces());
    ASSERT_FALSE(members.IsEmpty());
    for (CProvince* pMember : members)
    {
        // Handing every member to CRV empties the area. The front must then report null, not a
        // dangling address.
        pMember->SetController(Tag("CRV"));
    }
    // The front itself must still be listed: only its stored area goes away.
    ASSERT_TRUE(King("SRN").GetFrontList().Find(&front).IsValid());
    EXPECT_EQ(nullptr, front.GetStoredOwnerArea()) << "the area lost its last province and was deleted";
}

TEST_F(front_world, ADonorWalkOverALongChainEnds)
{
    CFront& front = NewFront("SRN", SERRANCE);
    constexpr int32_t LENGTH = 400;
    // Every record is for SERRANCE, so only the links, not the map, decide where the walk goes.
    std::vector<CFrontProvince*> chain;
    for (int32_t index = 0; index < LENGTH; ++index)
    {
        chain.push_back(front.AddFrontProvince(SERRANCE));
    }
    // Every record links both ways and back to the start: a walk without bounds would not end.
    for (int32_t index = 0; index < LENGTH; ++index)
    {
        // Each record links to the next and the previous one, modulo LENGTH. Record 399 therefore
        // links back to 0 and the graph is one cycle.
        chain[static_cast<size_t>(index)]->m_LinkedProvinces.Append(chain[static_cast<size_t>((index + 1) % LENGTH)]);
        chain[static_cast<size_t>(index)]->m_LinkedProvinces.Append(
            chain[static_cast<size_t>((index + LENGTH - 1) % LENGTH)]);
        // All records get equal standing strength, so none stands out as a donor and the walk
        // covers the whole ring.
        chain[static_cast<size_t>(index)]->m_nDivisions = 3;
        chain[static_cast<size_t>(index)]->m_nStandingDivisions = 3;
    }
    CList<CFrontProvince*> donors;
    CList<CFrontProvince*> visited;
    // The start, chain[0], is marked visited before the walk begins at chain[1]. The visited list
    // must end with all 400 records, each appearing once.
    visited.Append(chain[0]);
    front.CalcFromProvinces(chain[1], donors, visited, 1.0f, 10, 1);
    EXPECT_EQ(LENGTH, visited.GetCount()) << "each record visited once";
    // The records belong to the test and are deleted here, before the front's end, so SERRANCE
    // keeps no pointer.
    while (!front.GetFrontProvinces().IsEmpty())
    {
        front.DeleteFrontProvince(*front.GetFrontProvinces().GetHead());
    }
}

TEST_F(front_world, WithoutEnemyStrengthTheEveningOutMovesNothing)
{
    CFront& front = NewFront("SRN", SERRANCE);
    CFrontProvince* const pRecord = front.AddFrontProvince(SERRANCE);
    // Five standing divisions could in principle be given away.
    pRecord->m_nDivisions = 5;
    pRecord->m_nStandingDivisions = 5;
    CList<CFrontProvince*> donors;
    CList<CFrontProvince*> visited;
    // With a ratio of 0.0, no province is threatened, so the walk must add nothing to the donors.
    front.CalcFromProvinces(pRecord, donors, visited, 0.0f, 5, 1);
    EXPECT_TRUE(donors.IsEmpty()) << "no province can give when nobody is threatened";
    front.DeleteFrontProvince(pRecord);
}

TEST_F(front_world, TheTargetRatioWithoutAttackersOrDefenders)
{
    // Built directly on the stack, outside any front, to exercise the static ratio calculation.
    CFrontProvince target(SERRANCE);
    // With no attackers the ratio is 0. Attackers with no defenders give the 1000000 sentinel.
    EXPECT_FLOAT_EQ(0.0f, CFront::CalcTargetRatio(target, 1.0f)) << "no attack";
    CArmy* const pArmy = Army("CRV", SERRANCE, 2);
    target.m_Attackers.Append(pArmy);
    EXPECT_FLOAT_EQ(1000000.0f, CFront::CalcTargetRatio(target, 1.0f)) << "no defence";
    // One SRN army defending against the CRV army of the same size must give a finite ratio,
    // strictly between the two sentinels.
    target.m_Armies.Append(Army("SRN", SERRANCE, 2));
    float const even = CFront::CalcTargetRatio(target, 1.0f);
    EXPECT_GT(even, 0.0f);
    EXPECT_LT(even, 1000000.0f);
}

} // namespace

namespace
{
// The sample world's game from 1453.5.30 with the opponents' decisions on, as rz5-sim --ai runs it; the move orders
// the opponents post are counted by the country that acts (they still go into the game).
class brevaine_war : public worldgame::game_with_map
{
protected:
    // Remembers the global decisions switch, then turns it on before the base SetUp, so the game
    // is built with opponent decisions enabled. TearDown puts the remembered value back.
    void SetUp() override
    {
        m_bDecisionsBefore = CHeadlessGame::AreOpponentDecisionsOn();
        CHeadlessGame::SetOpponentDecisions(true);
        worldgame::game_with_map::SetUp();
        // Each posted command is checked, and move orders are tallied under the acting country's
        // tag. Returning true lets the command go on into the game.
        m_pHeadless->SetPostHook([this](CCommand const& command) {
            if (auto const* const pMove = dynamic_cast<CMoveOrderCommand const*>(&command))
            {
                ++m_MovesBy[pMove->GetActingCountry().GetTagString().GetCharPtr()];
            }
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the base TearDown destroys the
        // game.
        m_pHeadless->SetPostHook({});
        worldgame::game_with_map::TearDown();
        CHeadlessGame::SetOpponentDecisions(m_bDecisionsBefore);
    }
    CRZ5Date StartDate() const override { return CRZ5Date(1453, 4, 29); }

    // The country's fronts that hold at least one province.
    int32_t FrontsOf(char const* tag) const
    {
        // A country without an AI or king counts as having no fronts instead of failing.
        CRZ5AI* const pAI = Country(tag)->GetAI();
        if (pAI == nullptr || pAI->GetKing() == nullptr)
        {
            return 0;
        }
        int32_t count = 0;
        for (CFront const* pFront : pAI->GetKing()->GetFrontList())
        {
            // Empty fronts are left out of the count.
            count += pFront->GetNumFrontProvinces() > 0 ? 1 : 0;
        }
        return count;
    }

    // Some province the country controls neighbours, over a passable adjacency, one an enemy of it controls.
    bool BordersEnemy(char const* tag) const
    {
        // Scans every province, skipping null entries, those controlled by someone else, and those
        // without a template.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            if (pProvince == nullptr || pProvince->GetController().GetID() != Tag(tag).GetID() ||
                pProvince->GetTemplate() == nullptr)
            {
                continue;
            }
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                CProvince const* const pNeighbour = m_pGame->GetProvince(adjacency.m_nTo);
                // The neighbour must exist, the border must be passable, and its controller must
                // be an enemy. This is the same condition the impassable-border test uses to
                // switch borders off.
                if (adjacency.m_eType != ADJACENCY_IMPASSABLE && pNeighbour != nullptr &&
                    Country(tag)->IsEnemy(pNeighbour->GetController()))
                {
                    return true;
                }
            }
        }
        return false;
    }

    // Keyed by tag string. Reading a tag that never moved creates an entry of 0, which the sums
    // below rely on.
    std::map<std::string, int32_t> m_MovesBy;
    bool m_bDecisionsBefore = false;
};
} // namespace

TEST_F(brevaine_war, WithinThirtyDaysBothSidesHoldFrontsAndMoveTheirArmies)
{
    ASSERT_TRUE(Country("SRN")->FindRelation(Tag("CRV"))->HasWar());
    // Thirty simulated days with opponent decisions on. The day counter must confirm that all of
    // them ran.
    m_pHeadless->RunDays(30);
    ASSERT_EQ(30, m_pHeadless->GetDaysRun());
    // Every country of the war whose land touches land its enemies hold has a front there.
    int32_t bordering = 0;
    // Only countries that actually touch enemy land are required to have a front. At least three
    // of the four must touch enemy land for the check to mean something.
    for (char const* tag : { "SRN", "SKV", "CRV", "VLS" })
    {
        if (BordersEnemy(tag))
        {
            ++bordering;
            EXPECT_GT(FrontsOf(tag), 0) << tag;
        }
    }
    EXPECT_GE(bordering, 3);
    // Each side of the war must have at least one front and at least one move order posted by its
    // countries.
    EXPECT_GT(FrontsOf("SRN") + FrontsOf("SKV"), 0) << "the attackers";
    EXPECT_GT(FrontsOf("CRV") + FrontsOf("VLS"), 0) << "the defenders";
    EXPECT_GT(m_MovesBy["SRN"] + m_MovesBy["SKV"], 0) << "the attackers' armies march";
    EXPECT_GT(m_MovesBy["CRV"] + m_MovesBy["VLS"], 0) << "the defenders' armies march";
}
