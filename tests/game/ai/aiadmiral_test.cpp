// The admiral: well-formed fleets, task forces filled from the base fleet, the base fleet made at the base, blockades
// wanted, hunts that never chase a computer-run enemy, empty blockade fleets disbanded or sent home, enemy troop
// fleets met by the idle navies, and ship transfers that end when no ship can go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiadmiral.h"
#include "game/ai/aisea.h"
#include "game/ai/rz5ai.h"
#include "game/commands/constructioncommands.h"
#include "game/map/provincetemplate.h"
#include "support/memoryio.h"

namespace
{
using sampleprovinces::SERRANCE;
using sampleprovinces::WESTERING_SEA;

// Ship definitions of each kind, made once.
CSubUnitDefinition const& AdmiralShipKind(SubUnitType kind)
{
    static std::vector<std::unique_ptr<CSubUnitDefinition>> kinds;
    for (auto const& pKind : kinds)
    {
        if (pKind->GetType() == kind)
        {
            return *pKind;
        }
    }
    kinds.push_back(std::make_unique<CSubUnitDefinition>(CString("admiral_test_ship"), static_cast<int32_t>(kinds.size())));
    kinds.back()->SetType(kind);
    return *kinds.back();
}

class admiral_world : public agenttest::agent_world
{
protected:
    // A fleet of the country in the province with the given ships of each kind, its working list set.
    CNavy* Ships(char const* tag, int32_t province, int32_t big, int32_t light = 0, int32_t transports = 0)
    {
        CNavy* const pFleet = Fleet(tag, province, 0);
        auto const add = [pFleet](SubUnitType kind, int32_t count) {
            for (int32_t i = 0; i < count; ++i)
            {
                auto* const pShip = new CShip();
                pShip->Create();
                pShip->SetDefinition(&AdmiralShipKind(kind));
                pShip->SetStrength(CFixedPoint(1));
                pShip->SetMorale(CFixedPoint(5));
                pFleet->AddSubUnit(pShip);
            }
        };
        add(SUBUNIT_BIG_SHIP, big);
        add(SUBUNIT_LIGHT_SHIP, light);
        add(SUBUNIT_TRANSPORT, transports);
        pFleet->SetAICounts();
        return pFleet;
    }
    // The SRN admiral with its base at Serrance and no fleets of its own.
    CAIAdmiral& Admiral()
    {
        CAIAdmiral& admiral = *King("SRN").GetAdmiral();
        for (CUnit* pFleet : CList<CUnit*>(*admiral.GetFleetList()))
        {
            admiral.DetachFleet(*pFleet->GetNavy());
            pFleet->SetAgent(nullptr);
        }
        CList<int32_t> bases;
        bases.Append(SERRANCE);
        admiral.SetBases(bases);
        return admiral;
    }
    template<class TCommand>
    size_t CountPosted() const
    {
        return Posted<TCommand>().size();
    }
};

struct SWellFormedRow
{
    int32_t m_nBig;
    int32_t m_nLight;
    float m_fValue;
};
} // namespace

TEST_F(admiral_world, TheWellFormedValueWeighsLightAgainstBigShips)
{
    SWellFormedRow const rows[] = {
        { 2, 3, 1.0f }, { 1, 4, 0.75f }, { 4, 1, 0.25f }, { 3, 0, 0.0f }, { 0, 0, 0.0f }, { 1, 1, 1.0f }, { 0, 3, 2.0f / 3.0f },
    };
    for (SWellFormedRow const& row : rows)
    {
        CNavy* const pFleet = Ships("SRN", WESTERING_SEA, row.m_nBig, row.m_nLight, 2);
        EXPECT_FLOAT_EQ(row.m_fValue, CAIAdmiral::GetWellFormedValue(*pFleet)) << row.m_nBig << " big, " << row.m_nLight << " light";
    }
}

TEST_F(admiral_world, AFleetOfOnlyBigShipsIsTheFirstMergedIntoTheBase)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pBase = Ships("SRN", SERRANCE, 0);
    CNavy* const pMixed = Ships("SRN", SERRANCE, 2, 2);
    CNavy* const pBig = Ships("SRN", SERRANCE, 3);
    for (CNavy* pFleet : { pBase, pMixed, pBig })
    {
        admiral.AcceptUnit(*pFleet);
    }
    admiral.SetRole(*pBase, 0);
    admiral.SetRole(*pMixed, 1);
    admiral.SetRole(*pBig, 1);
    admiral.SetWanted(1, 0);
    admiral.BuildAttackFleets();
    EXPECT_TRUE(admiral.GetAttackFleets().Find(pMixed).IsValid());
    EXPECT_FALSE(admiral.GetFleetList()->Find(pBig).IsValid()) << "merged into the base fleet";
    ASSERT_EQ(1U, Posted<CMergeCommand>().size());
}

TEST_F(admiral_world, ABlockadeFleetAtItsBaseIsFilledToATaskForce)
{
    struct SRow
    {
        int32_t m_nShips;
        int32_t m_nAfter;
    };
    for (SRow const row : { SRow{ 5, 4 }, SRow{ 1, 2 }, SRow{ 3, 3 } })
    {
        CAIAdmiral& admiral = Admiral();
        CNavy* const pBase = Ships("SRN", SERRANCE, 6);
        CNavy* const pBlockade = Ships("SRN", SERRANCE, row.m_nShips);
        admiral.AcceptUnit(*pBase);
        admiral.AcceptUnit(*pBlockade);
        admiral.SetRole(*pBase, 0);
        admiral.SetRole(*pBlockade, 2);
        admiral.BuildBlockadeFleets();
        EXPECT_EQ(row.m_nAfter, pBlockade->GetNumAISubUnits()) << row.m_nShips;
        EXPECT_EQ(6 + row.m_nShips - row.m_nAfter, pBase->GetNumAISubUnits()) << row.m_nShips;
        admiral.DetachFleet(*pBase);
        admiral.DetachFleet(*pBlockade);
    }
}

TEST_F(admiral_world, BlockadeFleetsWantedAreHalfTheProtectListAndOne)
{
    EXPECT_EQ(3, CAIAdmiral::BlockadeFleetsFor(5));
    EXPECT_EQ(3, CAIAdmiral::BlockadeFleetsFor(4));
    EXPECT_EQ(1, CAIAdmiral::BlockadeFleetsFor(1));
    EXPECT_EQ(1, CAIAdmiral::BlockadeFleetsFor(0));
}

TEST_F(admiral_world, OneFleetOfThreeShipsIsAnAttackFleetAndTheBaseGetsAnEmptyFleet)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pFleet = Ships("SRN", SERRANCE, 3);
    ASSERT_TRUE(admiral.AssignFleet(*pFleet));
    EXPECT_TRUE(admiral.GetAttackFleets().Find(pFleet).IsValid()) << "a fleet with ships is no base fleet";
    admiral.SortFleets();
    std::vector<CCreateUnitCommand const*> const created = Posted<CCreateUnitCommand>();
    ASSERT_EQ(1U, created.size());
    EXPECT_EQ(SERRANCE, created.front()->GetProvince());
    CNavy* const pEmpty = Ships("SRN", SERRANCE, 0);
    ASSERT_TRUE(admiral.AssignFleet(*pEmpty));
    EXPECT_TRUE(admiral.GetBaseFleets().Find(pEmpty).IsValid()) << "the new empty fleet becomes the base fleet";
    CNavy* const pSecond = Ships("SRN", SERRANCE, 0);
    ASSERT_TRUE(admiral.AssignFleet(*pSecond));
    EXPECT_TRUE(admiral.GetAttackFleets().Find(pSecond).IsValid()) << "a base holds one base fleet";
}

TEST_F(admiral_world, WithoutABaseTheClosestBaseIsNoneAndNothingMoves)
{
    CAIAdmiral& admiral = Admiral();
    admiral.SetBases(CList<int32_t>());
    CNavy* const pFleet = Ships("SRN", WESTERING_SEA, 2);
    admiral.AcceptUnit(*pFleet);
    EXPECT_EQ(0, admiral.GetClosestBase(*pFleet));
    admiral.EvacuateEnemyControlled();
    admiral.MaintainFleets();
    EXPECT_EQ(0U, CountPosted<CMoveOrderCommand>());
}

TEST_F(admiral_world, EmptyBlockadeFleetsAreDisbandedWhenMovingAndSentHomeWhenStill)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pMoving = Ships("SRN", WESTERING_SEA, 0);
    CNavy* const pStill = Ships("SRN", WESTERING_SEA, 1);
    CPath toBase;
    toBase.Append(SERRANCE);
    pMoving->AddMovement(toBase, true);
    admiral.AcceptUnit(*pMoving);
    admiral.AcceptUnit(*pStill);
    admiral.SetRole(*pMoving, 2);
    admiral.SetRole(*pStill, 2);
    admiral.MoveExtraToBase();
    std::vector<CDisbandCommand const*> const disbanded = Posted<CDisbandCommand>();
    ASSERT_EQ(1U, disbanded.size());
    EXPECT_EQ(pMoving->GetID(), disbanded.front()->GetUnit().GetID());
    std::vector<CMoveOrderCommand const*> const moves = Posted<CMoveOrderCommand>();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(pStill->GetID(), moves.front()->GetUnit().GetID());
    EXPECT_EQ(SERRANCE, moves.back()->GetTarget());
}

TEST_F(admiral_world, TheHuntNeverChasesAComputerRunEnemyNorAFleetInPort)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pHunter = Ships("SRN", WESTERING_SEA, 8);
    admiral.AcceptUnit(*pHunter);
    ASSERT_TRUE(Country("CRV")->IsAI());
    Ships("CRV", WESTERING_SEA, 1);
    EXPECT_FALSE(admiral.HuntMajorFleet(*pHunter)) << "a computer-run enemy";
    EXPECT_TRUE(admiral.GetAttackTargets().IsEmpty());
}

TEST_F(admiral_world, AnEnemyTroopFleetByTheCoastBringsTheIdleNaviesUntilTheyOutnumberIt)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pEnemy = Ships("CRV", WESTERING_SEA, 2);
    pEnemy->Load(Army("CRV", WESTERING_SEA));
    // Next to the enemy's zone: its first neighbouring sea zone.
    CProvinceTemplate const& zone = *Province(WESTERING_SEA).GetTemplate();
    int32_t near = 0;
    for (int32_t index = 0; index < zone.GetNumberOfAdjacencies() && near == 0; ++index)
    {
        int32_t const neighbour = zone.GetNeighbour(index);
        near = !Province(neighbour).GetTemplate()->IsLand() ? neighbour : 0;
    }
    ASSERT_NE(0, near);
    Ships("SRN", near, 2);
    Ships("SRN", near, 2);
    Ships("SRN", near, 2);
    admiral.NotifyFleetMoved(*pEnemy);
    // Navies go in neighbour order until they bring one ship more than the enemy's two; then none.
    int32_t sent = 0;
    int32_t last = 0;
    for (CMoveOrderCommand const* pMove : Posted<CMoveOrderCommand>())
    {
        EXPECT_EQ(WESTERING_SEA, pMove->GetTarget());
        CUnit const* const pNavy = dynamic_cast<CUnit const*>(CReferenceObject::GetObjectFromID(pMove->GetUnit().GetID(), CString()));
        ASSERT_NE(nullptr, pNavy);
        EXPECT_TRUE(pNavy->IsNavy());
        EXPECT_EQ(Tag("SRN").GetID(), pNavy->GetCountry().GetID());
        last = pNavy->GetNumSubUnits();
        sent += last;
    }
    EXPECT_GE(sent, 3);
    EXPECT_LT(sent - last, 3) << "no navy more than needed";
}

TEST_F(admiral_world, ShipTransfersEndWhenTheFleetCarryingAnArmyHasOnlyTransports)
{
    CAIAdmiral& admiral = Admiral();
    CNavy* const pBase = Ships("SRN", SERRANCE, 0);
    CNavy* const pLoaded = Ships("SRN", SERRANCE, 0, 0, 6);
    pLoaded->Load(Army("SRN", SERRANCE));
    EXPECT_EQ(nullptr, CAIAdmiral::GetBestToTransferFrom(*pLoaded)) << "no transport leaves a fleet carrying troops";
    admiral.AcceptUnit(*pBase);
    admiral.AcceptUnit(*pLoaded);
    admiral.SetRole(*pBase, 0);
    admiral.SetRole(*pLoaded, 1);
    admiral.SetFleetSizeTarget(2);
    admiral.SetWanted(1, 0);
    // Step 4.2's limit is 1 for a fleet without big ships: the loop used to spin for ever.
    admiral.BuildAttackFleets();
    admiral.ReinforceAttackFleetFromBase(*pBase, *pLoaded);
    EXPECT_EQ(6, pLoaded->GetNumAISubUnits());
    EXPECT_EQ(0, pBase->GetNumAISubUnits());
}

namespace
{
// A warship of ten cannons, read as a unit file gives it.
CSubUnitDefinition const& HuntWarship()
{
    static CSubUnitDefinition const* const pKind = [] {
        auto* const pRead = new CSubUnitDefinition(CString("admiral_hunt_warship"), 0);
        support::CMemoryReader reader("type = big_ship hull_size = 10 base_cannons = 10 sail_speed = 5");
        pRead->Read(*reader);
        return pRead;
    }();
    return *pKind;
}

// The admiral's world with Corvalle, at war with Serrane, led by a player: its opponent is put aside for the test.
class admiral_hunt_world : public admiral_world
{
protected:
    void SetUp() override
    {
        admiral_world::SetUp();
        m_pCorvalleAI = Country("CRV")->GetAI();
        Country("CRV")->SetAI(nullptr);
    }
    void TearDown() override
    {
        Country("CRV")->SetAI(m_pCorvalleAI);
        admiral_world::TearDown();
    }
    // A fleet of the country with the given warships of ten cannons.
    CNavy* Warships(char const* tag, int32_t province, int32_t count)
    {
        CNavy* const pFleet = Fleet(tag, province, 0);
        for (int32_t i = 0; i < count; ++i)
        {
            auto* const pShip = new CShip();
            pShip->Create();
            pShip->SetDefinition(&HuntWarship());
            pShip->SetStrength(CFixedPoint(1));
            pShip->SetMorale(CFixedPoint(5));
            pFleet->AddSubUnit(pShip);
        }
        pFleet->SetAICounts();
        return pFleet;
    }
    // The sea zones of the world by straight-line distance from the zone, the nearest first (the zone left out).
    std::vector<std::pair<float, int32_t>> ZonesByDistanceFrom(int32_t zone) const
    {
        std::vector<std::pair<float, int32_t>> zones;
        CArray<CProvince*> const& provinces = m_pGame->GetProvinces();
        for (size_t id = 1; id < provinces.size(); ++id)
        {
            int32_t const other = static_cast<int32_t>(id);
            if (provinces[id] != nullptr && other != zone && aisea::IsSea(provinces[id]))
            {
                zones.emplace_back(aisea::Distance(zone, other), other);
            }
        }
        std::sort(zones.begin(), zones.end());
        return zones;
    }
    // The zones of the hunt: the hunter's own zone, within reach (no other sea zone of this map lies closer than the
    // reach of 60), and the nearest zone beyond it.
    struct SHuntGround
    {
        int32_t m_nHunter = WESTERING_SEA;
        int32_t m_nFar = 0;
    };
    SHuntGround HuntGround() const
    {
        SHuntGround ground;
        for (auto const& [distance, zone] : ZonesByDistanceFrom(ground.m_nHunter))
        {
            ground.m_nFar = ground.m_nFar == 0 && distance >= 60.0f ? zone : ground.m_nFar;
        }
        return ground;
    }

    CRZ5AI* m_pCorvalleAI = nullptr;
};
} // namespace

TEST_F(admiral_hunt_world, APlayerFleetWithinReachThatTheFleetOutgunsIsHunted)
{
    SHuntGround const ground = HuntGround();
    ASSERT_NE(0, ground.m_nFar) << "a sea zone beyond the reach";
    CAIAdmiral& admiral = Admiral();
    CNavy* const pHunter = Warships("SRN", ground.m_nHunter, 4);
    admiral.AcceptUnit(*pHunter);
    ASSERT_FALSE(Country("CRV")->IsAI());
    // The one beyond the reach and the one in port come first in the list: neither is taken.
    Warships("CRV", ground.m_nFar, 1);
    Warships("CRV", SERRANCE, 1);
    Warships("CRV", ground.m_nHunter, 1);
    ASSERT_TRUE(admiral.HuntMajorFleet(*pHunter));
    EXPECT_TRUE(Posted<CMoveOrderCommand>().empty()) << "already where its quarry is: no order, no other quarry";
    ASSERT_EQ(1, admiral.GetAttackTargets().GetCount());
    EXPECT_EQ(ground.m_nHunter, *admiral.GetAttackTargets().GetHead());
}

TEST_F(admiral_hunt_world, TheHuntStopsAtSixtyAtTwoFleetsHeadingThereAndAtAnEnemyItDoesNotOutgun)
{
    SHuntGround const ground = HuntGround();
    ASSERT_NE(0, ground.m_nFar) << "a sea zone beyond the reach";
    struct SHuntRow
    {
        char const* m_pCase;
        int32_t m_nZone;
        int32_t m_nHunters;  // warships of the hunting fleet
        int32_t m_nQuarry;   // warships of the enemy fleet
        int32_t m_nHeading;  // attack fleets already heading for the enemy's zone
        bool m_bHunted;
    };
    // Power 10 a warship; the hunter's share, halved for each fleet heading there, must pass 0.76 of the enemy's.
    SHuntRow const rows[] = {
        { "within reach", ground.m_nHunter, 4, 1, 0, true },
        { "out of reach", ground.m_nFar, 4, 1, 0, false },
        { "one fleet heading there, half the power still enough", ground.m_nHunter, 4, 1, 1, true },
        { "two fleets heading there", ground.m_nHunter, 8, 1, 2, false },
        { "outgunned", ground.m_nHunter, 4, 6, 0, false },
        { "half of an equal power with one heading there", ground.m_nHunter, 2, 2, 1, false },
    };    for (SHuntRow const& row : rows)
    {
        SCOPED_TRACE(row.m_pCase);
        CAIAdmiral& admiral = Admiral();
        CNavy* const pHunter = Warships("SRN", ground.m_nHunter, row.m_nHunters);
        admiral.AcceptUnit(*pHunter);
        CNavy* const pQuarry = Warships("CRV", row.m_nZone, row.m_nQuarry);
        for (int32_t i = 0; i < row.m_nHeading; ++i)
        {
            admiral.AppendAttackTarget(row.m_nZone);
        }
        m_Posted.clear();
        EXPECT_EQ(row.m_bHunted, admiral.HuntMajorFleet(*pHunter));
        EXPECT_TRUE(Posted<CMoveOrderCommand>().empty()) << "the hunter stands in the quarry's zone or stays";
        EXPECT_EQ(row.m_nHeading + (row.m_bHunted ? 1 : 0), admiral.GetAttackTargets().GetCount());
        // The quarry goes into port, where no later row hunts it.
        admiral.DetachFleet(*pHunter);
        pQuarry->SetLocation(&Province(SERRANCE));
        admiral.ClearAttackTargets();
    }
}

TEST_F(admiral_world, AFleetNoSeaPathJoinsIsNeverTheNearestAttackFleet)
{
    // The Skald Sea opens on the eastern waters, which never meet the Westering Sea: the naval distance table holds 0
    // for the pair, which used to make a fleet lying there the nearest of all.
    constexpr int32_t SKALD_SEA = 71;
    constexpr int32_t SAFFRON_MAIN = 75;
    CAIAdmiral& admiral = Admiral();
    CNavy* const pCutOff = Ships("SRN", SKALD_SEA, 2);
    ASSERT_TRUE(admiral.AssignFleet(*pCutOff));
    ASSERT_TRUE(admiral.GetAttackFleets().Find(pCutOff).IsValid());
    EXPECT_EQ(nullptr, admiral.RequestAttackFleet(WESTERING_SEA)) << "no fleet can sail there";
    EXPECT_EQ(nullptr, admiral.RequestExploreFleet(WESTERING_SEA));
    EXPECT_EQ(pCutOff, admiral.RequestAttackFleet(SKALD_SEA)) << "lying there";
    CNavy* const pReachable = Ships("SRN", SAFFRON_MAIN, 2);
    ASSERT_TRUE(admiral.AssignFleet(*pReachable));
    EXPECT_EQ(pReachable, admiral.RequestAttackFleet(WESTERING_SEA));
    EXPECT_EQ(pReachable, admiral.RequestExploreFleet(WESTERING_SEA));
}
