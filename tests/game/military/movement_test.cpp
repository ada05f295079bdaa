// Unit movement: speeds, the day a step is crossed, undiscovered steps, boarding and landing, orders, the daily
// checks and the choice of a retreat province.
#include <gtest/gtest.h>

#include <vector>

#include "armyworld.h"

#include "game/world/date.h"

namespace
{
using Ids = std::vector<int32_t>;

// Movement tests on a small built map: MakeRow lays out four owned land provinces, PathOf builds
// an order and DaysToLeave runs the unit day by day until it moves.
class unit_movement : public armyworld::army_world
{
protected:
    // Land 1 - 2 - 3 - 4 in a row owned by SRN, with the given step lengths.
    void MakeRow(CFixedPoint first, CFixedPoint second = CFixedPoint(1), CFixedPoint third = CFixedPoint(1))
    {
        // Four land provinces and no sea zone, as the later tests pair MakeGraph(4, 1) with a sea
        // 5.
        MakeGraph(4, 0);
        for (int32_t id = 1; id <= 4; ++id)
        {
            Place(id, 10 * id, 10);
            // Every province is Serrane's, so its armies have access along the whole row.
            Province(id).Conquer(Tag("SRN"), CRZ5Date(), false);
        }
        Join(1, 2, first);
        Join(2, 3, second);
        Join(3, 4, third);
        // All discovered, so no step here costs the tripled price of an undiscovered one.
        DiscoverAll("SRN");
    }

    // Days of DailyUpdate until the unit stands somewhere else; 0 when it never leaves in 20 days.
    static int32_t DaysToLeave(CUnit& unit)
    {
        // The location pointer is compared, so boarding a fleet in a sea zone counts as leaving; a
        // stopped or refused unit gives 0 after 20 days.
        CProvince const* const pStart = unit.GetLocation();
        for (int32_t day = 1; day <= 20; ++day)
        {
            // Only this unit's own update runs, so every other unit stands still.
            unit.DailyUpdate();
            if (unit.GetLocation() != pStart)
            {
                return day;
            }
        }
        return 0;
    }

    // The path lists steps only, not the start: after 2 is crossed from {2, 3} the path left is
    // {3}.
    static CPath PathOf(std::vector<int32_t> const& ids)
    {
        CPath path;
        for (int32_t id : ids)
        {
            path.Append(id);
        }
        return path;
    }
};
} // namespace

TEST_F(unit_movement, AStepIsCrossedOnTheFirstDayTheProgressExceedsItsCost)
{
    struct SCase
    {
        char const* m_pName;
        std::vector<int> m_Types; // 0 infantry, 1 cavalry, 2 artillery
        int32_t m_nManeuver;      // -1 for no leader
        // Length of the step from 1 to 2.
        float m_fCost;
        // Expected day of arrival in 2.
        int32_t m_nDay;
    };
    // Progress must exceed the cost, not reach it. Infantry at 1 a day passes 2.5 on day 3, but
    // equals 3 on day 3 and passes it on day 4; cavalry at 1.5 equals 3 on day 2 and passes it on
    // day 3; artillery at 0.75 has 2.25 on day 3 and passes 2.5 on day 4; at 0.9 day 3 gives 2.7,
    // enough for 2.5 but not for 2.7.
    SCase const cases[] = {
        {"infantry on 2.5", {0}, -1, 2.5f, 3},
        {"infantry on exactly 3", {0}, -1, 3.0f, 4},
        {"cavalry on 3", {1}, -1, 3.0f, 3},
        {"artillery slows infantry", {0, 2}, -1, 2.5f, 4},
        {"a leader of maneuver 4 makes artillery 0.9 a day", {0, 2}, 4, 2.5f, 3},
        {"0.9 a day needs a fourth day for 2.7", {0, 2}, 4, 2.7f, 4},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        MakeRow(CFixedPoint(c.m_fCost));
        // Indexed by the type codes in m_Types.
        CSubUnitDefinition const* const types[] = {&m_Infantry, &m_Cavalry, &m_Artillery};
        CArmy* const pArmy = Army("SRN", 1, {});
        for (int type : c.m_Types)
        {
            pArmy->AddSubUnit(Make(*types[type], CFixedPoint(1)));
        }
        if (c.m_nManeuver >= 0)
        {
            pArmy->SetLeader(Leader(LEADER_GENERAL, c.m_nManeuver));
        }
        // true replaces any earlier order, as the order test shows.
        pArmy->AddMovement(PathOf({2, 3}), true);
        EXPECT_EQ(c.m_nDay, DaysToLeave(*pArmy));
        EXPECT_EQ(&Province(2), pArmy->GetLocation());
        EXPECT_EQ(&Province(1), pArmy->GetPrevious());
        // No remainder is carried into the next step.
        EXPECT_EQ(CFixedPoint(0), pArmy->GetMovementProgress());
        EXPECT_EQ(Ids({3}), Steps(pArmy->GetPath()));
        // A full teardown and setup give each case a fresh map and fresh units.
        TearDown();
        SetUp();
    }
}

TEST_F(unit_movement, SpeedsFollowTheSlowestKindAndOnlyArmiesGainFromTheirLeader)
{
    MakeRow(CFixedPoint(1));
    // The army moves at the speed of its slowest kind: cavalry alone 1.5, with infantry 1, with
    // artillery 0.75.
    EXPECT_EQ(CFixedPoint(1.5f), Army("SRN", 1, {&m_Cavalry})->GetMovementSpeed());
    EXPECT_EQ(CFixedPoint(1), Army("SRN", 1, {&m_Cavalry, &m_Infantry})->GetMovementSpeed());
    EXPECT_EQ(CFixedPoint(0.75f), Army("SRN", 1, {&m_Cavalry, &m_Artillery})->GetMovementSpeed());
    CNavy* const pFleet = Fleet("SRN", 1, {&m_Warship, &m_Transport});
    EXPECT_EQ(CFixedPoint(1), pFleet->GetMovementSpeed());
    // An admiral leaves the fleet's speed unchanged, while a general speeds up an army.
    pFleet->SetLeader(Leader(LEADER_ADMIRAL, 5));
    EXPECT_EQ(CFixedPoint(1), pFleet->GetMovementSpeed());
    // A galley slows the fleet to 0.75, its slowest kind.
    pFleet->AddSubUnit(Make(m_Galley, CFixedPoint(1)));
    EXPECT_EQ(CFixedPoint(0.75f), pFleet->GetMovementSpeed());
    CArmy* const pLed = Army("SRN", 1, {&m_Cavalry});
    pLed->SetLeader(Leader(LEADER_GENERAL, 2));
    // The led cases fit a gain of 5% of the base speed per point of maneuver: 1.5 × 1.1 = 1.65,
    // 0.75 × 1.2 = 0.9 and 1 × 1.45 = 1.45.
    EXPECT_EQ(CFixedPoint(1.65f), pLed->GetMovementSpeed());
}

TEST_F(unit_movement, AnUndiscoveredStepCostsThreeTimesItsLengthAndStopsOnlyAHumanPlayersArmy)
{
    MakeRow(CFixedPoint(1));
    Province(2).UnDiscover(Tag("SRN"));
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_COMPUTER);
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    pArmy->AddMovement(PathOf({2}), true);
    EXPECT_EQ(CFixedPoint(3), pArmy->GetNextTargetCost());
    // At 1 a day the progress first exceeds the cost of 3 on day 4.
    EXPECT_EQ(4, DaysToLeave(*pArmy));
    // Entering the province discovers it for its owner.
    EXPECT_TRUE(Province(2).IsDiscovered(Tag("SRN")));

    Province(3).UnDiscover(Tag("SRN"));
    // Under a local player the same kind of step ends the order on the first update and the army
    // stays in 2.
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    pArmy->AddMovement(PathOf({3}), true);
    pArmy->DailyUpdate();
    EXPECT_FALSE(pArmy->IsMoving());
    EXPECT_EQ(&Province(2), pArmy->GetLocation());
}

TEST_F(unit_movement, AnArmyBoardsAFleetWithRoomAndDropsTheRestOfItsPath)
{
    // Coast 1 and 2 on sea 5; a fleet with two transports lies in 5.
    MakeGraph(4, 1);
    for (int32_t id = 1; id <= 5; ++id)
    {
        Place(id, 10 * id, 10);
    }
    Join(1, 5);
    Join(2, 5);
    Join(1, 2);
    Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(2).Conquer(Tag("SRN"), CRZ5Date(), false);
    DiscoverAll("SRN");
    // Three regiments do not fit the two transports, so the sea zone is refused and the army never
    // leaves.
    CArmy* const pTooBig = Army("SRN", 1, {&m_Infantry, &m_Infantry, &m_Infantry});
    CNavy* const pFleet = Fleet("SRN", 5, {&m_Transport, &m_Transport});
    EXPECT_FALSE(pTooBig->HaveAccess(&Province(5)));
    pTooBig->AddMovement(PathOf({5, 2}), true);
    EXPECT_EQ(0, DaysToLeave(*pTooBig));
    EXPECT_FALSE(pTooBig->IsMoving());

    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry, &m_Infantry});
    EXPECT_TRUE(pArmy->HaveAccess(&Province(5)));
    pArmy->AddMovement(PathOf({5, 2}), true);
    // Two days for a step of length 1 at 1 a day; entering the sea puts the army aboard and drops
    // the rest of its path, 2.
    EXPECT_EQ(2, DaysToLeave(*pArmy));
    EXPECT_EQ(pFleet, pArmy->GetLoadedOn());
    EXPECT_EQ(&Province(5), pArmy->GetLocation());
    EXPECT_EQ(&Province(1), pArmy->GetPrevious());
    EXPECT_FALSE(pArmy->IsMoving());
    // The fleet is full now.
    EXPECT_FALSE(pFleet->CanLoad(Army("SRN", 1, {&m_Infantry})));

    // Stepping ashore leaves the fleet.
    pArmy->AddMovement(PathOf({2}), true);
    // Stepping ashore costs two days as well and leaves the fleet's list of units on board empty.
    EXPECT_EQ(2, DaysToLeave(*pArmy));
    EXPECT_FALSE(pArmy->IsLoaded());
    EXPECT_TRUE(pFleet->GetUnitsOnBoard().IsEmpty());
    EXPECT_EQ(&Province(2), pArmy->GetLocation());
}

TEST_F(unit_movement, AFleetCarriesItsArmiesAndLandsThemAtTheEndOfItsPathInAPort)
{
    // Port 1 on sea 3, port 2 on sea 4; 3 - 4 at sea.
    MakeGraph(2, 2);
    for (int32_t id = 1; id <= 4; ++id)
    {
        Place(id, 10 * id, 10);
    }
    Join(1, 3);
    Join(2, 4);
    Join(3, 4);
    Join(1, 2);
    // Both the province templates and the provinces are set up as ports, 1 on sea 3 and 2 on sea
    // 4.
    Template(1).SetSeaZoneForPort(3);
    Template(2).SetSeaZoneForPort(4);
    Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(2).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(1).SetPortFor(3);
    Province(2).SetPortFor(4);
    DiscoverAll("SRN");
    CNavy* const pFleet = Fleet("SRN", 3, {&m_Transport});
    // Four months at sea, so the reset to 0 on reaching the port can be seen.
    pFleet->SetMonthsAtSea(4);
    CArmy* const pArmy = Army("SRN", 3, {&m_Infantry});
    pFleet->Load(pArmy);
    CPath path;
    // The fleet's path from 3 to 2 runs through sea 4 and ends in the port.
    ASSERT_TRUE(CPathFind().Find(pFleet, &Province(3), &Province(2), &path));
    EXPECT_EQ(Ids({4, 2}), Steps(path));
    pFleet->AddMovement(path, true);
    EXPECT_EQ(2, DaysToLeave(*pFleet));
    // Passing through the sea the army stays aboard.
    EXPECT_EQ(&Province(4), pArmy->GetLocation());
    EXPECT_TRUE(pArmy->IsLoaded());
    // Entering the port ends the path, lands the army in 2 and resets the fleet's months at sea.
    EXPECT_EQ(2, DaysToLeave(*pFleet));
    EXPECT_EQ(&Province(2), pFleet->GetLocation());
    EXPECT_EQ(0, pFleet->GetMonthsAtSea());
    EXPECT_FALSE(pArmy->IsLoaded());
    EXPECT_EQ(&Province(2), pArmy->GetLocation());
    EXPECT_TRUE(Province(2).GetUnits().Find(pArmy).IsValid());
}

TEST_F(unit_movement, OrdersAppendOrReplaceThePathAndCancellingStops)
{
    // A first step of length 2, so one day leaves the army halfway.
    MakeRow(CFixedPoint(2));
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    pArmy->AddMovement(PathOf({2}), true);
    pArmy->DailyUpdate();
    EXPECT_EQ(CFixedPoint(1), pArmy->GetMovementProgress());
    // false appends to the path and keeps the progress made on the current step.
    pArmy->AddMovement(PathOf({3, 4}), false);
    EXPECT_EQ(Ids({2, 3, 4}), Steps(pArmy->GetPath()));
    EXPECT_EQ(CFixedPoint(1), pArmy->GetMovementProgress());
    EXPECT_EQ(&Province(4), pArmy->GetFinalDestination());
    EXPECT_EQ(&Province(2), pArmy->GetNextTarget());
    // One more day is needed: 2 left of cost 2 at 1 a day, entered the day after.
    CRZ5Date expected = CCurrentGameState::Today();
    expected.AddDays(1);
    EXPECT_EQ(expected, pArmy->GetEstimatedArrival());
    // true replaces the path and resets the progress to 0.
    pArmy->AddMovement(PathOf({2}), true);
    EXPECT_EQ(Ids({2}), Steps(pArmy->GetPath()));
    EXPECT_EQ(CFixedPoint(0), pArmy->GetMovementProgress());
    pArmy->CancelMovement();
    EXPECT_FALSE(pArmy->IsMoving());
    EXPECT_EQ(nullptr, pArmy->GetNextTarget());
    // Once cancelled, the army never leaves again.
    EXPECT_EQ(0, DaysToLeave(*pArmy));
}

TEST_F(unit_movement, ARefusedStepStopsTheUnitWhereItStands)
{
    MakeRow(CFixedPoint(1));
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    // 3 is no neighbour of 1.
    pArmy->AddMovement(PathOf({3}), true);
    pArmy->DailyUpdate();
    EXPECT_FALSE(pArmy->IsMoving());
    EXPECT_EQ(&Province(1), pArmy->GetLocation());
    // A province of a country at peace without access is not entered.
    Province(2).Conquer(Tag("CRV"), CRZ5Date(), false);
    EXPECT_FALSE(pArmy->HaveAccess(&Province(2)));
    EXPECT_FALSE(pArmy->CanMoveTo(&Province(2)));
    pArmy->AddMovement(PathOf({2}), true);
    EXPECT_EQ(0, DaysToLeave(*pArmy));
    EXPECT_FALSE(pArmy->IsMoving());
    // At war it is.
    War("SRN", "CRV");
    EXPECT_TRUE(pArmy->HaveAccess(&Province(2)));
}

TEST_F(unit_movement, AnArmyWithoutSubUnitsDoesNotMoveAndARetreatEndsWhenThePathDoes)
{
    // Steps of 0.5, so the first update already crosses into 2.
    MakeRow(CFixedPoint(0.5f));
    CArmy* const pEmpty = Army("SRN", 1, {});
    // An army without sub-units cannot move, and its order is never carried out.
    EXPECT_FALSE(pEmpty->CanMove());
    pEmpty->AddMovement(PathOf({2}), true);
    EXPECT_EQ(0, DaysToLeave(*pEmpty));
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    pArmy->SetRetreat(true);
    pArmy->AddMovement(PathOf({2, 3}), true);
    pArmy->DailyUpdate();
    // Each completed step clears the flag.
    EXPECT_FALSE(pArmy->IsRetreating());
    pArmy->SetRetreat(true);
    // A retreat flag with no path left is also cleared by the next update.
    pArmy->CancelMovement();
    pArmy->DailyUpdate();
    EXPECT_FALSE(pArmy->IsRetreating());
}

TEST_F(unit_movement, ARetreatPrefersOwnLandOverEnemyHeldOrEmptyLandAndShunsStrongGarrisons)
{
    // 1 in the middle; 2 own, 3 foreign without access, 4 unowned, sea 5 without a fleet.
    MakeGraph(4, 1);
    for (int32_t id = 1; id <= 5; ++id)
    {
        Place(id, 10 * id, 10);
    }
    Join(1, 5);
    Join(1, 4);
    Join(1, 3);
    Join(1, 2);
    Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(2).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(3).Conquer(Tag("HRN"), CRZ5Date(), false);
    DiscoverAll("SRN");
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    // Own and controlled: 16 against 0.02 for the unowned 4.
    EXPECT_EQ(&Province(2), pArmy->GetRetreatProvince());
    // Two enemy regiments in 2 bring it down to 1 / 2, still above 0.02.
    War("SRN", "CRV");
    // Two enemy regiments in 2 lower its score, but it still beats the unowned 4.
    Army("CRV", 2, {&m_Infantry, &m_Infantry});
    EXPECT_EQ(&Province(2), pArmy->GetRetreatProvince());
    // Held by the enemy with a garrison of 5 regiments against the army's 1: never.
    Province(2).Conquer(Tag("CRV"), CRZ5Date(), false);
    // Fort level 5 and a garrison of 5000, five regiments against the army's one, rule 2 out.
    SetModifier(2, MODIFIER_FORT_LEVEL, CFixedPoint(5));
    Province(2).SetGarrison(CFixedPoint(5000));
    ASSERT_EQ(CFixedPoint(5000), Province(2).GetGarrison());
    EXPECT_EQ(&Province(4), pArmy->GetRetreatProvince());
    // Nothing acceptable left: no retreat.
    Province(4).Conquer(Tag("HRN"), CRZ5Date(), false);
    // With 2 held by the enemy, 3 and 4 Hernian without access and sea 5 without a fleet, no
    // province is left.
    EXPECT_EQ(nullptr, pArmy->GetRetreatProvince());
    // Rebels never retreat.
    CArmy* const pRebels = Army("REB", 1, {&m_Infantry});
    EXPECT_EQ(nullptr, pRebels->GetRetreatProvince());
}

TEST_F(unit_movement, AnExplorerUncoversTheNeighboursOfWhatHeEntersByChance)
{
    // 1 - 2 and 2's neighbours 3, 4, 5 unknown to the owner; a conquistador of
    // maneuver 9 uncovers each at a draw below 10: all of them.
    MakeGraph(5, 0);
    for (int32_t id = 1; id <= 5; ++id)
    {
        Place(id, 10 * id, 10);
    }
    Join(1, 2);
    Join(2, 3);
    Join(2, 4);
    Join(2, 5);
    Province(1).Discover(Tag("SRN"));
    Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    pArmy->SetLeader(Leader(LEADER_CONQUISTADOR, 9));
    EXPECT_TRUE(pArmy->HaveAccess(&Province(2)));
    pArmy->AddMovement(PathOf({2}), true);
    // The count starts after the order, so only the draws of the step itself are counted.
    int32_t const draws = CSystem::_nRandomCount;
    // Undiscovered: three times the length of 1, at 1.45 a day.
    EXPECT_EQ(CFixedPoint(3), pArmy->GetNextTargetCost());
    EXPECT_EQ(CFixedPoint(1.45f), pArmy->GetMovementSpeed());
    // At 1.45 a day, 2.9 on day 2 does not exceed 3, and 4.35 on day 3 does.
    EXPECT_EQ(3, DaysToLeave(*pArmy));
    for (int32_t id = 2; id <= 5; ++id)
    {
        EXPECT_TRUE(Province(id).IsDiscovered(Tag("SRN"))) << id;
    }
    // One draw per undiscovered neighbour (3, 4 and 5; 1 is known) and one for attrition.
    EXPECT_EQ(draws + 4, CSystem::_nRandomCount);
}

TEST_F(unit_movement, RebelsTooWeakToFightAreQueuedForDeletionByTheirDay)
{
    MakeRow(CFixedPoint(1));
    // The army at 0.09 strength is queued and the one at 0.1 is not, so the limit lies between the
    // two.
    CArmy* const pRebels = Army("REB", 1, {&m_Infantry}, CFixedPoint(0.09f));
    CArmy* const pStrong = Army("REB", 1, {&m_Infantry}, CFixedPoint(0.1f));
    pRebels->DailyUpdate();
    pStrong->DailyUpdate();
    EXPECT_TRUE(IsQueuedForDeletion(*pRebels));
    EXPECT_FALSE(IsQueuedForDeletion(*pStrong));
}

TEST_F(unit_movement, AnArmyAboardMayLandOnlyNextToItsSeaAndAFleetWaitsForItsArmies)
{
    // Sea 5 touches land 1 and 2; land 3 lies inland beyond 2.
    MakeGraph(4, 1);
    for (int32_t id = 1; id <= 5; ++id)
    {
        Place(id, 10 * id, 10);
    }
    Join(1, 5);
    Join(2, 5);
    Join(2, 3);
    for (int32_t id = 1; id <= 3; ++id)
    {
        Province(id).Conquer(Tag("SRN"), CRZ5Date(), false);
    }
    DiscoverAll("SRN");
    CNavy* const pFleet = Fleet("SRN", 5, {&m_Transport});
    CArmy* const pArmy = Army("SRN", 5, {&m_Infantry});
    pFleet->Load(pArmy);
    // From aboard in sea 5 only land touching 5 can be entered, so inland 3 is refused.
    EXPECT_TRUE(pArmy->CanMoveTo(&Province(2)));
    EXPECT_FALSE(pArmy->CanMoveTo(&Province(3)));
    EXPECT_TRUE(pFleet->CanMoveTo(&Province(5)));
    pArmy->AddMovement(PathOf({2}), true);
    // Once its army has an order to land, the fleet can no longer move, not even to the sea zone
    // it lies in.
    EXPECT_FALSE(pFleet->CanMoveTo(&Province(5)));
}

TEST_F(unit_movement, TheEstimatedTimeAddsTheDrawnLengthsOfTheFoundPath)
{
    MakeRow(CFixedPoint(2.5f), CFixedPoint(1.75f), CFixedPoint(1));
    Province(3).UnDiscover(Tag("SRN"));
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    pArmy->SetLeader(Leader(LEADER_CONQUISTADOR, 0));
    // 2.5 + 1.75 + 1, undiscovered steps not tripled, truncated.
    EXPECT_EQ(5, pArmy->GetEstimatedMovementTime(&Province(1), &Province(4)));
    EXPECT_EQ(0, pArmy->GetEstimatedMovementTime(&Province(1), &Province(1)));
    CArmy* const pBlind = Army("SRN", 1, {&m_Infantry});
    // Without an explorer the unknown 3 cannot be entered: no path.
    EXPECT_EQ(0, pBlind->GetEstimatedMovementTime(&Province(1), &Province(3)));
}
