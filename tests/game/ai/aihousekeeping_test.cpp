// The opponents' housekeeping of their forces on a small world: leaders, occupied colonies, disbanding and old ships, checked by the commands posted.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "../military/armyworld.h"

#include "engine/session/command.h"
#include "game/ai/aidecisions.h"
#include "game/ai/airandom.h"
#include "game/commands/leadercommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/leader.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "support/memoryio.h"

namespace
{
// Land 1 .. 3 in a row, sea zone 4 beside province 1; SRN holds 1 and 3,
// CRV holds 2.
class housekeeping_world : public armyworld::army_world
{
protected:
    // Builds three land provinces in a row with sea zone 4 beside province 1. The decisions object
    // posts into the fixture's list, which the tests then read.
    void SetUp() override
    {
        army_world::SetUp();
        MakeGraph(3, 1);
        Join(1, 2);
        Join(2, 3);
        Join(1, 4);
        Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
        Province(2).Conquer(Tag("CRV"), CRZ5Date(), false);
        Province(3).Conquer(Tag("SRN"), CRZ5Date(), false);
        m_pDecisions = std::make_unique<CAIDecisions>(Tag("SRN"), m_Random);
        m_pDecisions->SetPoster([this](std::unique_ptr<CCommand> command) { m_Posted.push_back(std::move(command)); });
    }
    // Peace is made first so no relation still points at the fixture's war. The posted commands
    // and the decisions object go before the world is torn down.
    void TearDown() override
    {
        MakePeace();
        m_Posted.clear();
        m_pDecisions.reset();
        army_world::TearDown();
    }

    // SRN and CRV at war, as their relations tell it.
    void MakeWar()
    {
        // Both relations name the same war, and the flags are refreshed so that at-war checks read
        // the new state.
        Country("SRN").GetRelation(Tag("CRV"))->SetWar(&m_War);
        Country("CRV").GetRelation(Tag("SRN"))->SetWar(&m_War);
        Country("SRN").RefreshWarFlags();
        Country("CRV").RefreshWarFlags();
    }
    void MakePeace()
    {
        Country("SRN").GetRelation(Tag("CRV"))->SetWar(nullptr);
        Country("CRV").GetRelation(Tag("SRN"))->SetWar(nullptr);
        Country("SRN").RefreshWarFlags();
        Country("CRV").RefreshWarFlags();
    }

    // The static counter gives every leader a distinct identity across all tests. The parameters
    // take shock before fire, but fire is passed first.
    CLeader* ActiveLeader(LeaderType type, int32_t shock, int32_t fire)
    {
        CLeader* const pLeader = Leader(type, 0);
        static uint32_t nextLeader = 1;
        pLeader->Create(CID(6, nextLeader++), CString());
        pLeader->SetValues(fire, shock, 0, 0);
        Country("SRN").AddLeader(pLeader, CRZ5Date(), false);
        return pLeader;
    }
    // Links unit and leader both ways, as if the leader already led the unit.
    static void Command(CUnit& unit, CLeader& leader)
    {
        unit.SetLeader(&leader);
        leader.SetUnit(&unit);
    }

    // "unit <id> leader <id>" per assignment, in posting order.
    std::vector<std::pair<uint32_t, uint32_t>> Assignments() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (auto const& command : m_Posted)
        {
            // Every posted command is expected to be a leader assignment, so any other kind fails
            // the test.
            auto const* pAssign = dynamic_cast<CAssignLeaderCommand const*>(command.get());
            EXPECT_NE(nullptr, pAssign);
            if (pAssign != nullptr)
            {
                found.emplace_back(pAssign->GetUnit().GetID().GetID(), pAssign->GetLeader().GetID().GetID());
            }
        }
        return found;
    }
    // The sub-units named by the disband commands, in posting order.
    std::vector<uint32_t> Disbanded() const
    {
        std::vector<uint32_t> found;
        for (auto const& command : m_Posted)
        {
            // Likewise, every posted command here must be a regiment disband.
            auto const* pDisband = dynamic_cast<CDisbandRegimentCommand const*>(command.get());
            EXPECT_NE(nullptr, pDisband);
            if (pDisband != nullptr)
            {
                found.push_back(pDisband->GetSubUnit().GetID().GetID());
            }
        }
        return found;
    }
    static uint32_t IdOf(CReferenceObject const& object) { return object.GetID().GetID(); }
    // Expects the unit to hold at least two sub-units.
    static CSubUnit const* SecondOf(CUnit const& unit)
    {
        auto it = unit.GetSubUnits().begin();
        ++it;
        return *it;
    }

    CWar m_War;
    CAIRandom m_Random;
    std::unique_ptr<CAIDecisions> m_pDecisions;
    std::vector<std::unique_ptr<CCommand>> m_Posted;
};
} // namespace

TEST_F(housekeeping_world, TheBetterGeneralTakesTheArmyFromTheOneLeadingIt)
{
    // Ten regiments of full strength: strength 10.
    CArmy* const pArmy = Army("SRN", 1, {});
    for (int32_t i = 0; i < 10; ++i)
    {
        pArmy->AddSubUnit(Make(m_Infantry, CFixedPoint(1)));
    }
    // The sitting general's score is raised by 1.2, yet 36 is still below the newcomer's 40.
    CLeader* const pSitting = ActiveLeader(LEADER_GENERAL, 2, 1); // 30 x 1.2 = 36
    CLeader* const pBetter = ActiveLeader(LEADER_GENERAL, 3, 1);  // 40
    Command(*pArmy, *pSitting);
    // The better general is assigned over the sitting one in a single command.
    m_pDecisions->AssignLeaders();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { IdOf(*pArmy), IdOf(*pBetter) } }), Assignments());
}

TEST_F(housekeeping_world, AGeneralWhoWinsHisOwnArmyKeepsItWithoutACommandAndTheOtherStaysFree)
{
    CArmy* const pArmy = Army("SRN", 1, { &m_Infantry, &m_Infantry });
    CLeader* const pSitting = ActiveLeader(LEADER_GENERAL, 3, 1); // 8 x 1.2 = 9.6
    ActiveLeader(LEADER_GENERAL, 4, 0);                           // 8
    Command(*pArmy, *pSitting);
    // The sitting general's 9.6 beats 8, so he keeps the army. The other general finds no free
    // unit, and nothing is posted.
    m_pDecisions->AssignLeaders();
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(housekeeping_world, AdmiralsTakeFleetsGeneralsArmiesAndExplorersAndConquistadorsNothing)
{
    CArmy* const pArmy = Army("SRN", 1, { &m_Infantry });
    CNavy* const pFleet = Fleet("SRN", 4, { &m_Warship });
    ActiveLeader(LEADER_EXPLORER, 9, 9);
    ActiveLeader(LEADER_CONQUISTADOR, 9, 9);
    CLeader* const pAdmiral = ActiveLeader(LEADER_ADMIRAL, 1, 1);
    CLeader* const pGeneral = ActiveLeader(LEADER_GENERAL, 1, 0);
    // Fleet first, then army. The explorer and the conquistador are passed over despite their
    // higher values.
    m_pDecisions->AssignLeaders();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { IdOf(*pFleet), IdOf(*pAdmiral) },
                                                           { IdOf(*pArmy), IdOf(*pGeneral) } }),
              Assignments());
}

TEST_F(housekeeping_world, WithoutLeadersOrUnitsNothingIsAssigned)
{
    ActiveLeader(LEADER_GENERAL, 3, 3);
    // A leader with no unit to lead gets no command.
    m_pDecisions->AssignLeaders();
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(housekeeping_world, InPeaceEveryMercenaryRegimentIsDisbandedAndNoneWhileAWarIsPrepared)
{
    CArmy* const pArmy = Army("SRN", 1, { &m_Infantry });
    std::vector<uint32_t> mercenaries;
    for (int32_t i = 0; i < 5; ++i)
    {
        CSubUnit* const pRegiment = Make(m_Infantry, CFixedPoint(1));
        pRegiment->SetMercenary(true);
        pArmy->AddSubUnit(pRegiment);
        mercenaries.push_back(IdOf(*pRegiment));
    }
    bool preparing = true;
    // The flag is captured by reference, so flipping it changes the answer of the next call.
    m_pDecisions->SetWarPreparation([&preparing] { return preparing; });
    m_pDecisions->DisbandMercenaries();
    EXPECT_TRUE(m_Posted.empty());
    preparing = false;
    m_pDecisions->DisbandMercenaries();
    // All five mercenary regiments are disbanded, in the order they were added. The plain regiment
    // is kept.
    EXPECT_EQ(mercenaries, Disbanded());
}

TEST_F(housekeeping_world, OneObsoleteShipGoesAMonthAndAFleetCarryingAnArmyIsLeftAlone)
{
    CSubUnitDefinition modern{ CString("warship_b"), 7 };
    modern.SetType(SUBUNIT_BIG_SHIP);
    Country("SRN").SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, &modern);
    CNavy* const pCarrier = Fleet("SRN", 4, { &m_Warship });
    pCarrier->GetUnitsOnBoard().Append(Army("SRN", 4, { &m_Infantry }));
    // The only fleet carries an army, so no ship is given up, even an old one.
    m_pDecisions->ScuttleOldShips();
    EXPECT_TRUE(m_Posted.empty());

    CNavy* const pFleet = Fleet("SRN", 4, { &modern, &m_Warship, &m_Warship });
    m_pDecisions->ScuttleOldShips();
    // Only one of the two old ships goes per call: the first of them, the fleet's second ship.
    EXPECT_EQ(std::vector<uint32_t>{ IdOf(*SecondOf(*pFleet)) }, Disbanded());
    // Emptied so the army is no longer listed aboard when the world is torn down.
    pCarrier->GetUnitsOnBoard().RemoveAll();
}

TEST_F(housekeeping_world, NoShipIsObsoleteWithoutAPreferredType)
{
    Fleet("SRN", 4, { &m_Warship });
    m_pDecisions->ScuttleOldShips();
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(housekeeping_world, TheWeakestRegimentOfTheFirstArmiesGoesWhenCostsWeighAndNoneWhileAWarIsPrepared)
{
    CSubUnitDefinition strong{ CString("infantry_b"), 6 };
    CSubUnitDefinition weak{ CString("infantry_c"), 7 };
    // The two types differ only in the values read here. The second one reads as the weaker.
    support::CMemoryReader strongText("type = infantry offensive_fire = 3 defensive_fire = 2 offensive_shock = 1");
    strong.Read(*strongText);
    support::CMemoryReader weakText("type = infantry offensive_fire = 1 defensive_morale = 1");
    weak.Read(*weakText);
    Army("SRN", 1, { &strong, &weak });
    CArmy* const pSecond = Army("SRN", 3, { &weak, &strong });
    // The country earns nothing; any maintenance weighs on it.
    ASSERT_GT(Country("SRN").GetLandMaintenance(CFixedPoint(1)), CFixedPoint(0));
    m_pDecisions->SetWarPreparation([] { return true; });
    m_pDecisions->DisbandExtras();
    EXPECT_TRUE(m_Posted.empty());
    // A null preparation check counts as no war being prepared.
    m_pDecisions->SetWarPreparation(nullptr);
    m_pDecisions->DisbandExtras();
    // The first of the weakest, in unit and regiment order.
    CArmy const* const pFirst = dynamic_cast<CArmy const*>(*Country("SRN").GetUnits().begin());
    ASSERT_NE(nullptr, pFirst);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(std::vector<uint32_t>{ IdOf(*SecondOf(*pFirst)) }, Disbanded());
}

TEST_F(housekeeping_world, AnOccupiedEnemyColonyNextToAnOwnProvinceIsSeized)
{
    // A city size of 50 makes province 2 a colony.
    Province(2).SetCitySize(CFixedPoint(50), false);
    ASSERT_TRUE(Province(2).IsColony());
    Province(2).SetController(Tag("SRN"));
    ASSERT_EQ(Tag("CRV").GetID(), Province(2).GetOwner().GetID());
    CArmy* const pArmy = Army("SRN", 2, { &m_Infantry });
    Army("SRN", 2, { &m_Infantry });
    ASSERT_EQ(Tag("SRN").GetID(), Province(2).GetController().GetID());
    m_pDecisions->DealWithOccupiedColonies();
    // In peace the owner is no enemy, so nothing is seized.
    EXPECT_TRUE(m_Posted.empty()) << "not an enemy in peace";
    MakeWar();
    m_pDecisions->DealWithOccupiedColonies();
    ASSERT_EQ(1U, m_Posted.size());
    auto const* pSeize = dynamic_cast<CSeizeColonyCommand const*>(m_Posted[0].get());
    ASSERT_NE(nullptr, pSeize);
    // With two armies in the colony, the first one is the one sent to seize it.
    EXPECT_EQ(IdOf(*pArmy), pSeize->GetUnit().GetID().GetID());
}

TEST_F(housekeeping_world, AProvinceNotControlledByTheCountryOrTheEnemysCapitalIsLeftAlone)
{
    MakeWar();
    Province(2).SetCitySize(CFixedPoint(50), false);
    Army("SRN", 2, { &m_Infantry });
    m_pDecisions->DealWithOccupiedColonies();
    // A colony still controlled by its owner is left alone.
    EXPECT_TRUE(m_Posted.empty()) << "controlled by its owner";
    Province(2).SetController(Tag("SRN"));
    // Once the colony becomes the enemy's capital, it is left alone even when occupied.
    Country("CRV").SetCapital(2, false);
    m_pDecisions->DealWithOccupiedColonies();
    EXPECT_TRUE(m_Posted.empty()) << "the capital";
}

TEST_F(housekeeping_world, AtWarNoRegimentOrShipIsGivenUpAndNoTypeUpgraded)
{
    MakeWar();
    ASSERT_TRUE(Country("SRN").IsAtWar());
    CArmy* const pArmy = Army("SRN", 1, { &m_Infantry });
    CSubUnit* const pRegiment = Make(m_Infantry, CFixedPoint(1));
    pRegiment->SetMercenary(true);
    pArmy->AddSubUnit(pRegiment);
    CSubUnitDefinition modern{ CString("warship_b"), 7 };
    modern.SetType(SUBUNIT_BIG_SHIP);
    Country("SRN").SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, &modern);
    Fleet("SRN", 4, { &m_Warship });
    m_pDecisions->DisbandMercenaries();
    m_pDecisions->DisbandExtras();
    m_pDecisions->ScuttleOldShips();
    m_pDecisions->UpgradeTroops();
    // At war, none of the four housekeeping steps posts anything.
    EXPECT_TRUE(m_Posted.empty());
    MakePeace();
    m_pDecisions->DisbandMercenaries();
    m_pDecisions->ScuttleOldShips();
    // In peace, one mercenary disband and one old ship make 2 commands. Extras and upgrades are
    // not run again.
    EXPECT_EQ(2U, m_Posted.size());
}
