// Units ordered through the session of a running game: moves that arrive when the unit says they will, routes built
// from single steps, a stop, an assault, natives attacked and a colony burnt or seized, with their outcomes after the
// days that follow and across save and load.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/commands/unitcommands.h"
#include "game/military/combat.h"
#include "game/war/war.h"

#include "forcesgame.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
using namespace forcestest;

using sampleprovinces::LUNESSE;
using sampleprovinces::ANSARNE;
using sampleprovinces::CASTRELLE;
using sampleprovinces::OSSAMAR;
using sampleprovinces::SAFFA;

class units_scenario : public forces_game
{
protected:
    std::vector<int32_t> PathOf(CUnit const& unit) const
    {
        std::vector<int32_t> path;
        for (int32_t const id : unit.GetPath())
        {
            path.push_back(id);
        }
        return path;
    }

    // Runs day by day until the unit stands in the province; each step must end on the day the unit gave when the
    // step began. False when it does not get there within the days.
    bool WalkTo(CUnit const& unit, int32_t province, int32_t days)
    {
        CRZ5Date expected = unit.GetEstimatedArrival();
        CProvince const* pAt = unit.GetLocation();
        for (int32_t day = 0; day < days; ++day)
        {
            RunDays(1);
            if (unit.GetLocation() != pAt)
            {
                EXPECT_EQ(CCurrentGameState::Today().GetRz5String(), expected.GetRz5String())
                    << "entering " << unit.GetLocation()->GetID();
                pAt = unit.GetLocation();
                if (pAt->GetID() == province)
                {
                    return true;
                }
                expected = unit.GetEstimatedArrival();
            }
        }
        return false;
    }

    CUnit const* UnitOf(int32_t province, char const* tag) const
    {
        for (CUnit const* pUnit : Province(province)->GetUnits())
        {
            if (pUnit->GetCountry() == Tag(tag))
            {
                return pUnit;
            }
        }
        return nullptr;
    }

    // Saffa, Vessarah's colony, occupied by Serrane at war with Vessarah; the occupying army.
    CArmy* OccupiedSaffa()
    {
        auto* const pWar = new CWar();
        m_pGame->GetCurrentWars().Append(pWar);
        EXPECT_TRUE(pWar->AddAttacker(Tag("SRN"), true, false));
        EXPECT_TRUE(pWar->AddDefender(Tag("VSR"), true, false));
        pWar->SetLastAction(m_pGame->GetDate());
        pWar->GenerateName(false, true);
        Province(SAFFA)->SetController(Tag("SRN"));
        return Army("SRN", SAFFA, 3);
    }
};

TEST_F(units_scenario, a_move_ordered_through_the_session_arrives_on_the_day_the_unit_gives)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
    ASSERT_TRUE(pArmy->IsMoving());
    EXPECT_TRUE(WalkTo(*pArmy, BREVAUX, 120));
    EXPECT_FALSE(pArmy->IsMoving());
    // Two steps, through Vaumarre.
    Post(new CMoveOrderCommand(pArmy, VAUMARRE, true));
    Post(new CMoveOrderCommand(pArmy, SERRANCE, false));
    EXPECT_EQ(PathOf(*pArmy).back(), SERRANCE);
    EXPECT_TRUE(WalkTo(*pArmy, SERRANCE, 240));
}

TEST_F(units_scenario, five_single_step_orders_make_one_five_province_route_that_the_unit_walks)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", LUNESSE, 8);
    std::vector<int32_t> const route = { SERRANCE, BREVAUX, ANSARNE, CORVAY, CASTRELLE };
    bool first = true;
    for (int32_t const step : route)
    {
        Session().Post(new CMoveOrderCommand(pArmy, step, first), false);
        first = false;
    }
    ExecutePosted();
    EXPECT_EQ(PathOf(*pArmy), route);
    // The first step is walked on the day the army gives.
    EXPECT_TRUE(WalkTo(*pArmy, SERRANCE, 120));
}

TEST_F(units_scenario, a_cancelled_move_stops_the_unit_where_it_stands_and_a_save_keeps_it_there)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    CID const identity = pArmy->GetID();
    Post(new CMoveOrderCommand(pArmy, VAUMARRE, true));
    RunDays(1);
    ASSERT_TRUE(pArmy->IsMoving());
    ASSERT_EQ(pArmy->GetLocation(), Province(SERRANCE));
    Post(new CCancelMovementCommand(pArmy));
    EXPECT_FALSE(pArmy->IsMoving());
    Save("stopped.eu");
    Load("stopped.eu");
    auto const* const pLoaded = dynamic_cast<CUnit const*>(CReferenceObject::GetObjectFromID(identity, CString()));
    ASSERT_NE(pLoaded, nullptr);
    RunDays(60);
    EXPECT_EQ(pLoaded->GetLocation()->GetID(), SERRANCE);
    EXPECT_FALSE(pLoaded->IsMoving());
}

TEST_F(units_scenario, an_assault_through_the_session_storms_once_and_a_second_is_refused)
{
    PlayAs("SRN");
    for (CUnit* pUnit : CUnitList(Province(CORVAY)->GetUnits()))
    {
        pUnit->SetLocation(Province(ANSARNE));
    }
    Province(CORVAY)->InitGarrison();
    CArmy* const pArmy = Army("SRN", CORVAY, 12, true);
    ASSERT_TRUE(pArmy->InSiege());
    Post(new CAssaultCommand(pArmy));
    auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pArmy->GetSiege().get());
    ASSERT_NE(pSiege, nullptr);
    EXPECT_TRUE(pSiege->IsAssault());
    // A second one is refused: the storm goes on as it was.
    RunDays(1);
    ASSERT_TRUE(pArmy->InSiege());
    int32_t const day = pSiege->GetDay();
    EXPECT_FALSE(CAssaultCommand(pArmy).IsValid());
    Post(new CAssaultCommand(pArmy));
    EXPECT_EQ(pSiege->GetDay(), day);
    EXPECT_TRUE(pSiege->IsAssault());
    // The storm ends one way or the other: the fort falls or the besiegers stop storming.
    for (int32_t day = 0; day < 90 && pArmy->InSiege() && pSiege->IsAssault(); ++day)
    {
        RunDays(1);
    }
    EXPECT_TRUE(Province(CORVAY)->GetController() == Tag("SRN") || !pArmy->InSiege() || !pSiege->IsAssault());
}

TEST_F(units_scenario, natives_attacked_through_the_session_rise_fight_and_are_beaten)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", OSSAMAR, 10);
    Post(new CAttackNativesCommand(pArmy));
    EXPECT_EQ(Province(OSSAMAR)->GetNativeSize(), CFixedPoint());
    ASSERT_NE(UnitOf(OSSAMAR, "NAT"), nullptr);
    EXPECT_TRUE(pArmy->InCombat());
    RunDays(60);
    EXPECT_EQ(UnitOf(OSSAMAR, "NAT"), nullptr);
    EXPECT_FALSE(pArmy->InCombat());
    // The survivors go back to their villages, ten of native size for each whole regiment left: fewer than rose.
    EXPECT_LT(Province(OSSAMAR)->GetNativeSize(), CFixedPoint(25));
    EXPECT_FALSE(Province(OSSAMAR)->GetOwner().IsValid());
}

TEST_F(units_scenario, a_colony_burnt_through_the_session_stays_empty_after_save_and_load)
{
    PlayAs("SRN");
    CArmy* const pArmy = OccupiedSaffa();
    CFixedPoint const badboy = Country("SRN")->GetBadboy();
    Post(new CBurnColonyCommand(pArmy));
    EXPECT_EQ(Messages("COLONYBURNEDUS"), 1);
    EXPECT_EQ((Country("SRN")->GetBadboy() - badboy).GetUnderlyingValue(), 600);
    Save("burnt.eu");
    Load("burnt.eu");
    CProvince const* const pSaffa = Province(SAFFA);
    EXPECT_FALSE(pSaffa->GetOwner().IsValid());
    EXPECT_FALSE(pSaffa->GetController().IsValid());
    EXPECT_EQ(pSaffa->GetCitySize(), CFixedPoint());
    EXPECT_FALSE(Country("VSR")->GetOwnedProvinces().Find(SAFFA).IsValid());
    RunDays(30);
    EXPECT_FALSE(Province(SAFFA)->GetOwner().IsValid());
}

TEST_F(units_scenario, a_colony_seized_through_the_session_is_the_seizers_and_stays_so_after_save_and_load)
{
    PlayAs("SRN");
    CArmy* const pArmy = OccupiedSaffa();
    CFixedPoint const badboy = Country("SRN")->GetBadboy();
    Post(new CSeizeColonyCommand(pArmy));
    EXPECT_EQ(Messages("COLONYTAKENUS"), 1);
    EXPECT_EQ((Country("SRN")->GetBadboy() - badboy).GetUnderlyingValue(), 600);
    EXPECT_EQ(Province(SAFFA)->GetOwner(), Tag("SRN"));
    Save("seized.eu");
    Load("seized.eu");
    EXPECT_EQ(Province(SAFFA)->GetOwner(), Tag("SRN"));
    EXPECT_EQ(Province(SAFFA)->GetController(), Tag("SRN"));
    EXPECT_TRUE(Country("SRN")->GetOwnedProvinces().Find(SAFFA).IsValid());
    EXPECT_FALSE(Country("VSR")->GetOwnedProvinces().Find(SAFFA).IsValid());
    RunDays(30);
    EXPECT_EQ(Province(SAFFA)->GetOwner(), Tag("SRN"));
}

TEST_F(units_scenario, a_players_order_on_the_map_stops_or_moves_the_unit_by_where_it_points)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    // Elsewhere: a move there.
    EXPECT_TRUE(pArmy->PerformAction(Province(VAUMARRE), false));
    ExecutePosted();
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ VAUMARRE }));
    // Appended on its own province while moving: back there after the path.
    EXPECT_TRUE(pArmy->PerformAction(Province(SERRANCE), true));
    ExecutePosted();
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ VAUMARRE, SERRANCE }));
    // Not appended on its own province: a stop.
    EXPECT_TRUE(pArmy->PerformAction(Province(SERRANCE), false));
    ExecutePosted();
    EXPECT_FALSE(pArmy->IsMoving());
    // Where it may not go, while retreating, or without regiments: nothing.
    EXPECT_FALSE(pArmy->PerformAction(Province(87), false));
    EXPECT_FALSE(pArmy->PerformAction(nullptr, false));
    pArmy->SetRetreat(true);
    EXPECT_FALSE(pArmy->PerformAction(Province(VAUMARRE), false));
    pArmy->SetRetreat(false);
    CArmy* const pEmpty = Army("SRN", SERRANCE, 0);
    EXPECT_FALSE(pEmpty->PerformAction(Province(VAUMARRE), false));
    ExecutePosted();
    EXPECT_FALSE(pArmy->IsMoving());
    EXPECT_FALSE(pEmpty->IsMoving());
}

TEST_F(units_scenario, a_list_of_units_is_sent_to_one_province_with_one_order_each)
{
    PlayAs("SRN");
    CUnitList units;
    units.Append(Army("SRN", SERRANCE, 2));
    units.Append(Army("SRN", BREVAUX, 2));
    units.AddMovementTo(Province(VAUMARRE), true);
    ExecutePosted();
    for (CUnit const* pUnit : units)
    {
        ASSERT_FALSE(PathOf(*pUnit).empty());
        EXPECT_EQ(PathOf(*pUnit).back(), VAUMARRE);
    }
}

TEST_F(units_scenario, another_machines_player_cannot_order_this_countrys_units)
{
    // This machine plays Corvalle; Serrane is played at another machine.
    PlayAs("CRV");
    m_pGame->SetController(Tag("SRN"), CONTROLLER_REMOTE_PLAYER);
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    Post(new CMoveOrderCommand(pArmy, VAUMARRE, true));
    EXPECT_FALSE(pArmy->IsMoving());
    CArmy* const pOwn = Army("CRV", CORVAY, 3);
    Post(new CMoveOrderCommand(pOwn, ANSARNE, true));
    EXPECT_TRUE(pOwn->IsMoving());
}
} // namespace
