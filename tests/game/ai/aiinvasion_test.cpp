// Invasion planning and exploration by sea: invasions the transport capacity allows, the divisions a landing needs and
// gets, the distance modifier, landing targets never next to own or allied land, rebel land only when own; the
// exploration value, the explorer recruited until one shows and the best explorer by manoeuvre.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiexplore.h"
#include "game/commands/leadercommands.h"
#include "game/country/leader.h"
#include "game/map/provincetemplate.h"

namespace
{
using sampleprovinces::SERRANCE;
using sampleprovinces::WESTERING_SEA;
// A country at war on the side of Serrane, with its home port.
constexpr char const* INVADER = "SKV";
constexpr int32_t INVADER_PORT = 9;

// invasion_world adds nothing to the agent world fixture; it only gives these tests their own
// group name.
class invasion_world : public agenttest::agent_world
{
};
} // namespace

// The rows mark the bands: a capacity of 1 to 10 allows one invasion, 11 to 20 two, 21 to 40
// three, and 41 and above four, so 500 is still capped at four, while zero and negative capacity
// allow none.
TEST_F(invasion_world, TheTransportCapacityAllowsUpToFourInvasions)
{
    struct SRow
    {
        int32_t m_nCapacity;
        int32_t m_nAllowed;
    };
    for (SRow const row : { SRow{ -3, 0 }, SRow{ 0, 0 }, SRow{ 1, 1 }, SRow{ 10, 1 }, SRow{ 11, 2 }, SRow{ 20, 2 },
                            SRow{ 21, 3 }, SRow{ 40, 3 }, SRow{ 41, 4 }, SRow{ 500, 4 } })
    {
        // The capacity is streamed into the failure message because the loop alone would not show
        // which row failed.
        EXPECT_EQ(row.m_nAllowed, CAIKing::GetInvasionsAllowed(row.m_nCapacity)) << row.m_nCapacity;
    }
}

TEST_F(invasion_world, TheEstimateIsRoundedHalfToEvenAndNeverBetweenOneAndThree)
{
    struct SRow
    {
        float m_fLocal;
        float m_fDefence;
        float m_fFriendly;
        int32_t m_nNeed;
    };
    // Each row gives local, defence and friendly strength and the whole number of divisions
    // expected. No row expects two: local strength 2.0 or 2.5 alone gives three. Halves such as
    // 0.5 and 3.5 are the rounding cases, and friendly strength above defence, as in the row with
    // 1 and 5, still gives one.
    SRow const rows[] = {
        { 0.0f, 0.0f, 0.0f, 1 },  { 2.0f, 0.0f, 0.0f, 3 }, { 0.5f, 0.0f, 0.0f, 1 }, { 2.5f, 0.0f, 0.0f, 3 },
        { 0.0f, 3.5f, 0.0f, 4 },  { 0.0f, 9.0f, 4.0f, 5 }, { 1.0f, 9.0f, 9.0f, 3 }, { 0.0f, 1.0f, 5.0f, 1 },
        { 7.4f, 2.0f, 0.0f, 7 },
    };
    for (SRow const& row : rows)
    {
        EXPECT_EQ(row.m_nNeed, CAIKing::DivNeedFromEstimate(row.m_fLocal, row.m_fDefence, row.m_fFriendly))
            << row.m_fLocal << " " << row.m_fDefence << " " << row.m_fFriendly;
    }
}

TEST_F(invasion_world, ALandingOfTwoInALargeAreaGetsThreeWhenAvailableAndCarried)
{
    struct SRow
    {
        int32_t m_nNeed;
        int32_t m_nProvinces;
        int32_t m_nAvailable;
        int32_t m_nCapacity;
        int32_t m_nCountryCapacity;
        int32_t m_nSent;
    };
    // The first row is the case where a need of two becomes three. Each row after it withholds one
    // condition: only three provinces, only two divisions available, room for two, or a country
    // capacity of one, which cuts the landing to one. The last row shows a need of six cut to the
    // country capacity of four.
    SRow const rows[] = {
        { 2, 5, 3, 3, 10, 3 }, { 2, 3, 3, 3, 10, 2 }, { 2, 5, 2, 3, 10, 2 },
        { 2, 5, 3, 2, 10, 2 }, { 2, 5, 3, 3, 1, 1 },  { 6, 5, 9, 9, 4, 4 },
    };
    for (SRow const& row : rows)
    {
        EXPECT_EQ(row.m_nSent, CAIKing::InvasionDivisions(row.m_nNeed, row.m_nProvinces, row.m_nAvailable,
                                                          row.m_nCapacity, row.m_nCountryCapacity))
            << row.m_nNeed << " in " << row.m_nProvinces << " provinces";
    }
}

TEST_F(invasion_world, TheDistanceModifierHalvesAtTen)
{
    // The asserted points: 0, 4 and 5 keep the full modifier of one, 10 gives 0.5 and 20 gives
    // 0.25.
    EXPECT_FLOAT_EQ(0.5f, CAIKing::DistanceModifier(10.0f));
    EXPECT_FLOAT_EQ(1.0f, CAIKing::DistanceModifier(4.0f));
    EXPECT_FLOAT_EQ(1.0f, CAIKing::DistanceModifier(5.0f));
    EXPECT_FLOAT_EQ(1.0f, CAIKing::DistanceModifier(0.0f));
    EXPECT_FLOAT_EQ(0.25f, CAIKing::DistanceModifier(20.0f));
}

TEST_F(invasion_world, NoAreaNeedsNothingAndAnEmptyCoastNeedsOne)
{
    CAIKing& king = King("SRN");
    EXPECT_EQ(0, king.CalcInvasionAreaDivNeed(Province(WESTERING_SEA))) << "a sea zone has no owner area";
    CProvince& colony = Province(sampleprovinces::SAFFA);
    ASSERT_NE(nullptr, colony.GetOwnerArea());
    // An owned coastal province with nobody on it still asks for at least one division.
    EXPECT_GE(king.CalcInvasionAreaDivNeed(colony), 1);
    EXPECT_FLOAT_EQ(0.0f, CAIKing::CalcInvasionDefenseVal(nullptr, false));
    CArmy* const pArmy = Army("CRV", sampleprovinces::CORVAY, 3);
    // The AI counts are set before the defence value is asked, and the three regiments then give
    // exactly 3.0.
    pArmy->SetAICounts();
    EXPECT_FLOAT_EQ(3.0f, CAIKing::CalcInvasionDefenseVal(pArmy, true));
}

TEST_F(invasion_world, TheInvasionNeverLandsNextToOwnOrAlliedLandAndOnRebelLandOnlyWhenOwn)
{
    CAIKing& king = King("SRN");
    // The second pair below depends on this alliance: HLV land next to SKV is land next to an ally
    // of SRN.
    ASSERT_TRUE(Country("SKV")->FindRelation(Tag("SRN"))->HasAlliance());
    // A province of another country next to land of the own country, and one next to an ally's land.
    auto const bordering = [this](char const* owner, char const* neighbour) {
        // Scans the owner's provinces for the first one with a neighbour controlled by the other
        // country, skipping any adjacency whose type is 3; 0 means none was found, which the
        // caller asserts against.
        for (int32_t const id : Country(owner)->GetOwnedProvinces())
        {
            CProvinceTemplate const& shape = *Province(id).GetTemplate();
            for (int32_t index = 0; index < shape.GetNumberOfAdjacencies(); ++index)
            {
                if (Province(shape.GetNeighbour(index)).GetController().GetID() == Tag(neighbour).GetID() &&
                    shape.GetAdjacency(index).m_eType != 3)
                {
                    return id;
                }
            }
        }
        return 0;
    };
    // CRV land next to SRN's own land, then HLV land next to its ally SKV; both must be barred.
    for (auto const& [owner, neighbour] : { std::pair{ "CRV", "SRN" }, std::pair{ "HLV", "SKV" } })
    {
        int32_t const id = bordering(owner, neighbour);
        ASSERT_NE(0, id) << owner << " next to " << neighbour;
        // IsLandingBarred writes a score through its second argument, so each call starts from a
        // fresh zero.
        float score = 0.0f;
        EXPECT_TRUE(king.IsLandingBarred(Province(id), score)) << id;
    }
    CProvince& colony = Province(sampleprovinces::SAFFA);
    float score = 0.0f;
    EXPECT_FALSE(king.IsLandingBarred(colony, score)) << "the colony's only neighbour is the sea";
    EXPECT_FLOAT_EQ(0.0f, score) << "no neighbour at war";
    // Only the tag changes between these two calls on the same colony: CRV gives a target, REB
    // does not.
    EXPECT_TRUE(king.IsLandingTargetOf(Tag("CRV"), colony));
    EXPECT_FALSE(king.IsLandingTargetOf(Tag("REB"), colony)) << "rebel land of another";
    EXPECT_TRUE(king.IsLandingTargetOf(Tag("REB"), Province(SERRANCE))) << "own land held by rebels";
}

TEST_F(invasion_world, TheExplorationValueIsThePromiseOverTheHundredsOfDistance)
{
    // Traced: a promise of 12 over 200 is 12 / 2 = 6, and over 50 it is 12 / 0.5 = 24; a distance
    // of zero or below returns -1 instead.
    EXPECT_FLOAT_EQ(6.0f, CAIExploreSeaZonePlan::ValueAtDistance(12.0f, 200.0f));
    EXPECT_FLOAT_EQ(-1.0f, CAIExploreSeaZonePlan::ValueAtDistance(12.0f, 0.0f));
    EXPECT_FLOAT_EQ(-1.0f, CAIExploreSeaZonePlan::ValueAtDistance(12.0f, -5.0f));
    EXPECT_FLOAT_EQ(24.0f, CAIExploreSeaZonePlan::ValueAtDistance(12.0f, 50.0f));
}

TEST_F(invasion_world, AZoneWithoutUndiscoveredLandIsWorthNothing)
{
    // The Westering Sea off the capital: every land neighbour is known to its own country.
    EXPECT_FLOAT_EQ(0.0f, CAIExploreSeaZonePlan::ExplorationValue(Province(WESTERING_SEA), Tag("SRN")));
    // The colony's zone is unknown to a mainland country: worth more than nothing.
    CProvinceTemplate const& colony = *Province(sampleprovinces::SAFFA).GetTemplate();
    // The colony's first neighbour is taken as its sea zone; the assertions confirm it is water
    // and that SRN has not yet discovered the colony.
    int32_t const zone = colony.GetNeighbour(0);
    ASSERT_FALSE(Province(zone).GetTemplate()->IsLand());
    ASSERT_FALSE(Province(sampleprovinces::SAFFA).IsDiscovered(Tag("SRN")));
    // A zone that borders land unknown to the country is therefore worth more than zero.
    EXPECT_GT(CAIExploreSeaZonePlan::ExplorationValue(Province(zone), Tag("SRN")), 0.0f);
}

TEST_F(invasion_world, AnExplorerIsRecruitedEveryDayUntilOneShows)
{
    CAIKing& king = King("SRN");
    CCountry* const pCountry = Country("SRN");
    // Preconditions: SRN has no explorer and may recruit one, so the call below has cause to post
    // a recruitment.
    ASSERT_EQ(0, pCountry->GetNumOfLeaders(LEADER_EXPLORER));
    ASSERT_TRUE(pCountry->CanRecruit(LEADER_EXPLORER));
    // m_Posted collects the commands the king posts, so its growth counts the recruitments.
    size_t const before = m_Posted.size();
    king.ManageExploration();
    size_t const once = m_Posted.size();
    EXPECT_EQ(before + 1, once) << "one recruitment posted";
    king.ManageExploration();
    EXPECT_EQ(once + 1, m_Posted.size()) << "again the next day while none shows";
    // While no explorer exists, no sea exploration is running.
    EXPECT_EQ(nullptr, king.GetSeaExploration());
}

TEST_F(invasion_world, TheBestExplorerByManoeuvreIsTakenAndTheFirstOfEquals)
{
    struct SLeaderRow
    {
        LeaderType m_eType;
        int32_t m_nManoeuvre;
    };
    struct SExplorerRow
    {
        char const* m_pCase;
        std::vector<SLeaderRow> m_Leaders;
        int32_t m_nChosen;  // index in the list, -1 for none
    };
    // Cases: a tie keeps the first, a later higher manoeuvre beats both earlier and later equals,
    // other leader types are ignored even with higher manoeuvre, and no explorer or no leader
    // gives null.
    SExplorerRow const rows[] = {
        { "a tie goes to the first", { { LEADER_EXPLORER, 3 }, { LEADER_EXPLORER, 3 } }, 0 },
        { "a higher manoeuvre later wins", { { LEADER_EXPLORER, 2 }, { LEADER_EXPLORER, 4 }, { LEADER_EXPLORER, 4 } }, 1 },
        { "only explorers count",
          { { LEADER_ADMIRAL, 6 }, { LEADER_CONQUISTADOR, 6 }, { LEADER_EXPLORER, 0 }, { LEADER_GENERAL, 6 } },
          2 },
        { "no explorer", { { LEADER_ADMIRAL, 5 } }, -1 },
        { "no leader", {}, -1 },
    };
    for (SExplorerRow const& row : rows)
    {
        SCOPED_TRACE(row.m_pCase);
        // leaders owns the CLeader objects while list only holds raw pointers to them, so they
        // stay alive for the whole row.
        std::vector<std::unique_ptr<CLeader>> leaders;
        CList<CLeader*> list;
        for (SLeaderRow const& leader : row.m_Leaders)
        {
            leaders.push_back(std::make_unique<CLeader>());
            leaders.back()->SetType(leader.m_eType);
            // Only the manoeuvre varies; the other three values are held at 1 so they cannot
            // decide the choice.
            leaders.back()->SetValues(1, 1, leader.m_nManoeuvre, 1);
            list.Append(leaders.back().get());
        }
        // A chosen index of -1 becomes nullptr, the result expected when no explorer qualifies.
        CLeader const* const pExpected = row.m_nChosen < 0 ? nullptr : leaders[static_cast<size_t>(row.m_nChosen)].get();
        EXPECT_EQ(pExpected, CAIExploreSeaZonePlan::BestExplorer(list));
    }
}
