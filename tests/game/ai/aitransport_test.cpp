// The transport minister and the transport plan: load zones, the fleet it prefers, the launch of an invasion, armies
// split into threes, fleets that go home from an enemy coast, armies released without fleets, units gone between
// ticks, and the plan's path and fleets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agentworld.h"
#include "game/ai/aisea.h"
#include "game/ai/aitransport.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

namespace
{
using sampleprovinces::SERRANCE;
using sampleprovinces::WESTERING_SEA;
// A port of the merchant republic on the mainland; the republic's colony lies over sea.
constexpr int32_t VSR_PORT = 40;

// Returns a sub-unit definition of the given kind, creating it on the first request and reusing it
// afterwards. The static vector keeps each definition alive for the rest of the run, so the
// address handed to SetDefinition stays valid.
CSubUnitDefinition const& TransportTestKind(SubUnitType kind)
{
    static std::vector<std::unique_ptr<CSubUnitDefinition>> kinds;
    for (auto const& pKind : kinds)
    {
        if (pKind->GetType() == kind)
        {
            return *pKind;
        }
    }
    // The id is the vector index before the push, so new kinds are numbered 0, 1, 2 in order of
    // first request.
    kinds.push_back(std::make_unique<CSubUnitDefinition>(CString("transport_test_ship"), static_cast<int32_t>(kinds.size())));
    kinds.back()->SetType(kind);
    return *kinds.back();
}

class transport_world : public agenttest::agent_world
{
protected:
    // Builds a fleet with the transports first and the warships after them. For example,
    // Convoy(tag, p, 5, 2) gives ships 0 to 4 as transports and ships 5 and 6 as big ships.
    CNavy* Convoy(char const* tag, int32_t province, int32_t transports, int32_t warships = 0)
    {
        CNavy* const pFleet = Fleet(tag, province, 0);
        for (int32_t i = 0; i < transports + warships; ++i)
        {
            auto* const pShip = new CShip();
            pShip->Create();
            pShip->SetDefinition(&TransportTestKind(i < transports ? SUBUNIT_TRANSPORT : SUBUNIT_BIG_SHIP));
            // Every test ship has strength 1 and morale 5.
            pShip->SetStrength(CFixedPoint(1));
            pShip->SetMorale(CFixedPoint(5));
            pFleet->AddSubUnit(pShip);
        }
        // Called once all ships are added, so the AI counts include every one of them.
        pFleet->SetAICounts();
        return pFleet;
    }
    CArmy* Regiments(char const* tag, int32_t province, int32_t count)
    {
        CArmy* const pArmy = Army(tag, province, count);
        // The AI counts are set after the army is built, as is done for fleets in Convoy.
        pArmy->SetAICounts();
        return pArmy;
    }
    // The SRN transport minister, holding nothing.
    CAITransportMinister& Minister()
    {
        CAITransportMinister& minister = *King("SRN").GetTransportMinister();
        // Handing back anything the minister already holds means each test starts from an empty
        // minister.
        minister.ReturnUnits();
        return minister;
    }
    // A sea zone whose land neighbours with an owner are all controlled by an enemy of the country; 0 for none.
    int32_t EnemyCoastZone(char const* tag) const
    {
        CMap const* const pMap = CMap::AccessInstance();
        // Only sea provinces are scanned, from the map's sea start up to the game's province
        // count, and the first match is returned.
        for (int32_t id = pMap->GetSeaStart(); id < m_pGame->GetMaxNumberOfProvinces(); ++id)
        {
            CProvinceTemplate const* const pZone = Province(id).GetTemplate();
            bool enemy = false;
            bool own = false;
            // A zone without a template has no neighbours to inspect, so it can never match.
            for (int32_t index = 0; pZone != nullptr && index < pZone->GetNumberOfAdjacencies(); ++index)
            {
                CProvince const& land = Province(pZone->GetNeighbour(index));
                // Sea neighbours and land with no owner (owner ID 0) are skipped.
                if (!land.GetTemplate()->IsLand() || land.GetOwner().GetID() == 0)
                {
                    continue;
                }
                // One coast province controlled by the country itself is enough to disqualify the
                // zone, whatever the other coasts are.
                own = own || land.GetController().GetID() == Tag(tag).GetID();
                CDiplomacyStatus const* const pRelation = Country(tag)->FindRelation(land.GetController());
                enemy = enemy || (pRelation != nullptr && pRelation->HasWar());
            }
            if (enemy && !own)
            {
                return id;
            }
        }
        return 0;
    }
};
} // namespace

TEST_F(transport_world, TheLoadZoneIsTheFirstSeaNeighbourOfLandOnly)
{
    // Serrance is land, and its first sea neighbour is the Westering Sea.
    EXPECT_EQ(WESTERING_SEA, CAITransportMinister::GetLoadZone(SERRANCE));
    EXPECT_EQ(0, CAITransportMinister::GetLoadZone(WESTERING_SEA)) << "a sea zone";
    // Zero, negative and out-of-range IDs all give 0 rather than failing.
    EXPECT_EQ(0, CAITransportMinister::GetLoadZone(0));
    EXPECT_EQ(0, CAITransportMinister::GetLoadZone(-4));
    EXPECT_EQ(0, CAITransportMinister::GetLoadZone(m_pGame->GetMaxNumberOfProvinces() + 10)) << "out of range";
}

// Four present is exactly a third of 12 troops, and that is not enough. With nothing more coming
// (4 of 4) the launch aborts; with more on the way (4 of 6) it waits. Five present goes whether or
// not more are coming. A lone troop goes with one transport, and with none it aborts.
TEST_F(transport_world, TheLaunchNeedsAThirdOfTheTroopsAndOneInTransports)
{
    struct SRow
    {
        int32_t m_nPresent;
        int32_t m_nComing;
        int32_t m_nTroops;
        CAITransportMinister::ELaunch m_eLaunch;
    };
    SRow const rows[] = {
        { 5, 5, 12, CAITransportMinister::LAUNCH_GO },    { 4, 4, 12, CAITransportMinister::LAUNCH_ABORT },
        { 4, 6, 12, CAITransportMinister::LAUNCH_WAIT },  { 5, 6, 12, CAITransportMinister::LAUNCH_GO },
        { 1, 1, 1, CAITransportMinister::LAUNCH_GO },     { 0, 0, 1, CAITransportMinister::LAUNCH_ABORT },
    };
    for (SRow const& row : rows)
    {
        EXPECT_EQ(row.m_eLaunch, CAITransportMinister::JudgeLaunch(row.m_nPresent, row.m_nComing, row.m_nTroops))
            << row.m_nPresent << " of " << row.m_nComing << " for " << row.m_nTroops;
    }
}

TEST_F(transport_world, TheFleetWithTheHigherShareOfTransportsIsPreferred)
{
    CAITransportMinister& minister = Minister();
    CNavy* const pMixed = Convoy("SRN", WESTERING_SEA, 5, 2);
    CNavy* const pPure = Convoy("SRN", SERRANCE, 2);
    minister.AssignFleet(*pMixed);
    minister.AssignFleet(*pPure);
    // FindTransportFleet returns the chosen fleet's province. The pure fleet has 2 of 2 ships as
    // transports (100%), which beats 5 of 7 (about 71%) even though it has fewer transports.
    EXPECT_EQ(SERRANCE, minister.FindTransportFleet()) << "2 of 2 before 5 of 7";
}

TEST_F(transport_world, WithoutAFleetEveryArmyGoesBackToTheKing)
{
    CAIKing& king = King("SRN");
    CAITransportMinister& minister = Minister();
    CArmy* const pArmy = Regiments("SRN", SERRANCE, 2);
    pArmy->SetTarget(WESTERING_SEA);
    // The army is bound for a sea zone and no fleet is assigned, so the minister cannot carry it.
    ASSERT_TRUE(minister.AssignArmy(*pArmy));
    minister.MainLoop();
    EXPECT_EQ(&king, pArmy->GetAgent());
    EXPECT_TRUE(minister.GetArmyList()->IsEmpty());
    // Once released, the army is back with the king and its target is reset to 0.
    EXPECT_EQ(0, pArmy->GetTarget()) << "its orders are cleared";
}

TEST_F(transport_world, AnArmyOfEightIsLaunchedAsThreeThreeAndTwo)
{
    CAIKing& king = King("SRN");
    CAITransportMinister& minister = Minister();
    CArmy* const pArmy = Regiments("SRN", SERRANCE, 8);
    minister.AssignArmy(*pArmy);
    pArmy->SetTarget(WESTERING_SEA);
    pArmy->SetStagingProvince(SERRANCE);
    int32_t const waitingBefore = king.CountWaitingTransfers();
    // Serrance is the staging province for 8 troops bound for the Westering Sea.
    minister.LaunchInvasionFrom(CStagingProv{ SERRANCE, 8, 8, 0, 0, WESTERING_SEA, CID() });
    EXPECT_EQ(3, pArmy->GetNumAISubUnits());
    // The army is split into groups of at most three, 8 = 3 + 3 + 2. The original army keeps 3
    // regiments, and the other two groups are requested as new armies.
    EXPECT_EQ(2, minister.GetPendingArmies().GetCount()) << "two new armies are asked for";
    // The two requested armies account for the 5 regiments that now wait as transfers under the
    // king.
    EXPECT_EQ(waitingBefore + 5, king.CountWaitingTransfers()) << "3 and 2 regiments wait for them";
}

TEST_F(transport_world, AFleetByAnEnemyCoastWithoutACoastOfItsOwnGoesHome)
{
    CAITransportMinister& minister = Minister();
    CNavy* const pFleet = Convoy("SRN", WESTERING_SEA, 2);
    CArmy* const pArmy = Regiments("SRN", SERRANCE, 1);
    minister.AssignFleet(*pFleet);
    minister.AssignArmy(*pArmy);
    // While its coast is still Serrane's, the fleet has no reason to go home.
    EXPECT_FALSE(minister.ShouldReturnToBase(*pFleet)) << "off its own coast";
    // The coast of the zone passes to the enemy for the test.
    CProvinceTemplate const& zone = *Province(WESTERING_SEA).GetTemplate();
    // Each changed province's original controller is saved so that it can be put back after the
    // check.
    std::vector<std::pair<int32_t, CCountryTag>> changed;
    for (int32_t index = 0; index < zone.GetNumberOfAdjacencies(); ++index)
    {
        CProvince& land = Province(zone.GetNeighbour(index));
        // Only owned land neighbours are handed to CRV; other sea zones and unowned land are left
        // alone.
        if (land.GetTemplate()->IsLand() && land.GetOwner().GetID() != 0)
        {
            changed.emplace_back(land.GetID(), land.GetController());
            land.SetController(Tag("CRV"));
        }
    }
    // Without any owned coast, the check below would prove nothing.
    ASSERT_FALSE(changed.empty());
    EXPECT_TRUE(minister.ShouldReturnToBase(*pFleet));
    // Puts every changed province back under its saved controller.
    for (auto const& [id, controller] : changed)
    {
        Province(id).SetController(controller);
    }
}

TEST_F(transport_world, AFleetDestroyedBetweenTicksIsDroppedNotUsed)
{
    CAITransportMinister& minister = Minister();
    CNavy* const pFleet = Convoy("SRN", WESTERING_SEA, 2);
    CNavy* const pKept = Convoy("SRN", WESTERING_SEA, 3);
    CArmy* const pArmy = Regiments("SRN", SERRANCE, 2);
    minister.AssignFleet(*pFleet);
    minister.AssignFleet(*pKept);
    minister.AssignArmy(*pArmy);
    pArmy->SetTarget(WESTERING_SEA);
    pArmy->SetStagingProvince(SERRANCE);
    // The first loop takes the fleets into use, so the deletion below strikes a fleet the minister
    // is working with.
    minister.MainLoop();
    // The router is told first, while the fleet still exists. The fleet is then detached from its
    // country and its province before being deleted.
    CAIRouter::NotifyFleetDeleted(*pFleet);
    Country("SRN")->GetUnits().Remove(pFleet);
    pFleet->SetLocation(nullptr);
    delete pFleet;
    // This second loop must drop the deleted fleet and not touch it.
    minister.MainLoop();
    EXPECT_EQ(1, minister.GetFleetList()->GetCount());
    // The surviving fleet is the one that was not deleted.
    EXPECT_EQ(pKept, *minister.GetFleetList()->GetHead());
}

TEST_F(transport_world, ThePlanOfAnArmyOnItsTargetIsNeverMadeAndAPathFromTheSeaBoardsThere)
{
    CAIKing& king = King("SRN");
    agenttest::CHoldingPlan& owner = StartedPlan(king);
    CArmy* const pHere = Regiments("SRN", SERRANCE, 1);
    owner.AcceptUnit(*pHere);
    // The army already stands on its target, so the owner keeps it and no move order is posted.
    EXPECT_TRUE(owner.AcceptAndTransport(*pHere, Province(SERRANCE)));
    EXPECT_EQ(&owner, pHere->GetAgent()) << "taken where it stands";
    EXPECT_TRUE(Posted<CMoveOrderCommand>().empty());
    // An army on board at sea: the path starts at sea, so no land step comes before the landing.
    CAITransportPlan plan(king);
    CNavy* const pFleet = Convoy("SRN", WESTERING_SEA, 2);
    CArmy* const pLoaded = Regiments("SRN", WESTERING_SEA, 1);
    pFleet->Load(pLoaded);
    // Neither unit belongs to an agent when the plan evaluates them.
    pFleet->SetAgent(nullptr);
    pLoaded->SetAgent(nullptr);
    plan.Evaluate(*pLoaded, Province(SERRANCE));
    ASSERT_FALSE(plan.GetPath().IsEmpty());
    // The path leaves out the sea zone the army starts in and ends at the target province.
    EXPECT_NE(WESTERING_SEA, *plan.GetPath().GetHead()) << "the start is not on the path";
    EXPECT_EQ(SERRANCE, *plan.GetPath().GetTail());
}

TEST_F(transport_world, AnArmyWhosePathStartsAtSeaBoardsThereAndAPlanKeepsOneFleet)
{
    CAIKing& king = King("VSR");
    agenttest::CHoldingPlan& owner = StartedPlan(king);
    CArmy* const pArmy = Regiments("VSR", VSR_PORT, 1);
    owner.AcceptUnit(*pArmy);
    CNavy* const pFirst = Convoy("VSR", VSR_PORT, 1);
    CNavy* const pSecond = Convoy("VSR", VSR_PORT, 1);
    // A plan created under the holding plan, then registered with it as one of its agents.
    auto* const pPlan = new CAITransportPlan(king);
    pPlan->Create(owner);
    owner.AddAgent(*pPlan);
    pPlan->Evaluate(*pArmy, Province(sampleprovinces::SAFFA));
    // A value above -0.1 is taken to mean the plan found a way to the island.
    ASSERT_GT(pPlan->GetValue(), -0.1f) << "the island is reached over sea";
    int32_t const first = *pPlan->GetPath().GetHead();
    ASSERT_FALSE(Province(first).GetTemplate()->IsLand()) << "the path leaves the port by sea";
    // Starting the plan takes over the army and sets the first sea zone of the path as the load
    // province.
    pPlan->Start(*pArmy);
    EXPECT_EQ(pPlan, pArmy->GetAgent());
    ASSERT_NE(nullptr, pPlan->GetLoadProvince());
    EXPECT_EQ(first, pPlan->GetLoadProvince()->GetID()) << "it boards at the first sea zone";
    EXPECT_TRUE(pPlan->IsLoading());
    EXPECT_NE(nullptr, pPlan->GetRequest(AI_RESOURCE_FLEET)) << "a fleet is asked for";
    // Two fleets are merged into the first, which alone stays.
    pFirst->SetLocation(&Province(first));
    pSecond->SetLocation(&Province(first));
    pPlan->AcceptUnit(*pFirst);
    pPlan->AcceptUnit(*pSecond);
    ASSERT_EQ(2, pPlan->GetFleetList()->GetCount());
    CUnit* const pHead = *pPlan->GetFleetList()->GetHead();
    // The tick posts a single merge command, keeps the head fleet and drops the other from its
    // list.
    pPlan->NotifyTick();
    ASSERT_EQ(1, pPlan->GetFleetList()->GetCount());
    EXPECT_EQ(pHead, *pPlan->GetFleetList()->GetHead());
    ASSERT_EQ(1U, Posted<CMergeCommand>().size());
    // The army goes back to the king, not to the holding plan that gave it.
    pPlan->Cancel();
    EXPECT_EQ(&king, pArmy->GetAgent()) << "a cancelled plan gives the army to the king";
}

TEST_F(transport_world, APlanWhoseFleetOrArmyIsDestroyedBetweenTicksEndsAndReturnsTheRest)
{
    // Each pass builds a fresh plan with a new army and fleet in the same fixture, so the two
    // losses do not interfere.
    for (bool const fleetLost : { true, false })
    {
        SCOPED_TRACE(fleetLost ? "the fleet destroyed" : "the army destroyed");
        CAIKing& king = King("VSR");
        agenttest::CHoldingPlan& owner = StartedPlan(king);
        CArmy* const pArmy = Regiments("VSR", VSR_PORT, 1);
        owner.AcceptUnit(*pArmy);
        auto* const pPlan = new CAITransportPlan(king);
        pPlan->Create(owner);
        owner.AddAgent(*pPlan);
        pPlan->Evaluate(*pArmy, Province(sampleprovinces::SAFFA));
        ASSERT_GT(pPlan->GetValue(), -0.1f);
        pPlan->Start(*pArmy);
        ASSERT_NE(nullptr, pPlan->GetLoadProvince());
        // The fleet is created in the load zone the plan chose, so the plan can take it at once.
        CNavy* const pFleet = Convoy("VSR", pPlan->GetLoadProvince()->GetID(), 2);
        ASSERT_TRUE(pPlan->AssignFleet(*pFleet));
        ASSERT_EQ(pPlan, pFleet->GetAgent());
        // pLost is the unit that is deleted and pLeft is the one that survives; the casts give
        // both branches the common type CUnit*.
        CUnit* const pLost = fleetLost ? static_cast<CUnit*>(pFleet) : pArmy;
        CUnit* const pLeft = fleetLost ? static_cast<CUnit*>(pArmy) : pFleet;
        // The ID is read before deletion so that posted orders can be checked against it
        // afterwards.
        CID const lost = pLost->GetID();
        if (fleetLost)
        {
            // The router is told before the unit is removed and deleted, while the object is still
            // valid.
            CAIRouter::NotifyFleetDeleted(*pFleet);
        }
        else
        {
            CAIRouter::NotifyArmyDeleted(*pArmy);
        }
        Country("VSR")->GetUnits().Remove(pLost);
        pLost->SetLocation(nullptr);
        delete pLost;
        // Clearing the orders first means only orders posted after the loss are checked.
        m_Posted.clear();
        // The router's notice may already have cancelled the plan. A tick runs only if it has not.
        if (!pPlan->IsCanceled())
        {
            pPlan->NotifyTick();
        }
        // Either way the plan ends up cancelled, holds no units, and hands the survivor back to
        // the king.
        EXPECT_TRUE(pPlan->IsCanceled());
        EXPECT_TRUE(pPlan->GetArmyList()->IsEmpty());
        EXPECT_TRUE(pPlan->GetFleetList()->IsEmpty());
        EXPECT_EQ(&king, pLeft->GetAgent()) << "what is left goes back to the king";
        for (CMoveOrderCommand const* pMove : Posted<CMoveOrderCommand>())
        {
            EXPECT_NE(lost, pMove->GetUnit().GetID()) << "no order for the destroyed unit";
        }
    }
}

TEST_F(transport_world, ALandingNeedsAKnownShoreAndASeaRouteFromThePort)
{
    // Skaldhaven's port opens on the eastern sea, which never meets the western sea round Saffa: the naval distance
    // table holds 0 for the pair, which used to make the cut-off port the nearest staging port of all.
    constexpr int32_t SKALDHAVEN = 9;
    constexpr int32_t HALMVIK = 10;
    struct SRouteRow
    {
        int32_t m_nFrom;
        int32_t m_nTo;
        bool m_bRoute;
    };
    // Saffa can be reached by sea from Halmvik and Serrance but not from Skaldhaven. A port always
    // has a route to itself, and the two load zones have no route between them.
    for (SRouteRow const row : { SRouteRow{ SKALDHAVEN, sampleprovinces::SAFFA, false },
                                 SRouteRow{ HALMVIK, sampleprovinces::SAFFA, true },
                                 SRouteRow{ SERRANCE, sampleprovinces::SAFFA, true },
                                 SRouteRow{ SKALDHAVEN, SKALDHAVEN, true },
                                 SRouteRow{ CAITransportMinister::GetLoadZone(SKALDHAVEN),
                                            CAITransportMinister::GetLoadZone(sampleprovinces::SAFFA), false } })
    {
        EXPECT_EQ(row.m_bRoute, aisea::HasSeaRoute(row.m_nFrom, row.m_nTo)) << row.m_nFrom << " to " << row.m_nTo;
        // Each route is checked in both directions, so the answer must not depend on the argument
        // order.
        EXPECT_EQ(row.m_bRoute, aisea::HasSeaRoute(row.m_nTo, row.m_nFrom)) << row.m_nTo << " to " << row.m_nFrom;
    }
    // The colony and its waters are known to its own republic, not to Serrane, whose fleets could not sail there.
    EXPECT_TRUE(CAITransportMinister::IsChartedLanding(Tag("VSR"), sampleprovinces::SAFFA));
    // Serrane does not know the colony, so the landing is refused even though Serrance has a route
    // there.
    EXPECT_FALSE(CAITransportMinister::IsChartedLanding(Tag("SRN"), sampleprovinces::SAFFA));
    EXPECT_TRUE(CAITransportMinister::IsChartedLanding(Tag("SRN"), SERRANCE));
    // A sea zone has no load zone, so it never counts as a landing.
    EXPECT_FALSE(CAITransportMinister::IsChartedLanding(Tag("SRN"), WESTERING_SEA)) << "a sea zone has no load zone";
}

TEST_F(transport_world, AnEmptyFleetLeavingTheStagingPortForItsWatersMayStillBeLaunched)
{
    // Serrance's load zone is the only step the shuttle path below takes.
    int32_t const boarding = CAITransportMinister::GetLoadZone(SERRANCE);
    ASSERT_GT(boarding, 0);
    CNavy* const pFleet = Convoy("SRN", SERRANCE, 2);
    // A fleet that is not moving is not shuttling.
    EXPECT_FALSE(CAITransportMinister::IsShuttlingOffStaging(*pFleet, SERRANCE)) << "lying still: taken as it is";
    CPath out;
    out.Append(boarding);
    // A one-step movement out to the port's own waters is the case that counts as shuttling off
    // the staging port.
    pFleet->AddMovement(out, true);
    EXPECT_TRUE(CAITransportMinister::IsShuttlingOffStaging(*pFleet, SERRANCE));
    EXPECT_FALSE(CAITransportMinister::IsShuttlingOffStaging(*pFleet, VSR_PORT)) << "not at that staging port";
    // Once the same fleet carries a regiment, the same movement no longer counts.
    pFleet->Load(Regiments("SRN", SERRANCE, 1));
    EXPECT_FALSE(CAITransportMinister::IsShuttlingOffStaging(*pFleet, SERRANCE)) << "carrying troops";
    CNavy* const pFar = Convoy("SRN", SERRANCE, 2);
    CPath away;
    away.Append(boarding);
    away.Append(sampleprovinces::SAFFA);
    // A second step past the port's waters means the fleet is sailing away, not shuttling.
    pFar->AddMovement(away, true);
    EXPECT_FALSE(CAITransportMinister::IsShuttlingOffStaging(*pFar, SERRANCE)) << "sailing beyond the port's waters";
}

TEST_F(transport_world, AnArmySentToTheCoastThisTickIsNotReleasedForStandingInland)
{
    // An army inland at home, bound for the colony over sea: the tick sends it to the coast, and the embarking step,
    // which still sees it inland, used to release it at once.
    char const* pTag = nullptr;
    int32_t inland = 0;
    // Every candidate's provinces are scanned, but the inland == 0 guard keeps the first inland
    // province found. pTag stays null only if none is found, and the assert below stops the test
    // before it is used.
    for (char const* pCandidate : { "SRN", "CRV", "HRN", "EBH", "SKV" })
    {
        for (int32_t const id : Country(pCandidate)->GetOwnedProvinces())
        {
            if (inland == 0 && Province(id).GetTemplate()->IsLand() && CAITransportMinister::GetLoadZone(id) <= 0)
            {
                pTag = pCandidate;
                inland = id;
            }
        }
    }
    ASSERT_NE(0, inland) << "an inland province";
    CAITransportMinister& minister = *King(pTag).GetTransportMinister();
    minister.ReturnUnits();
    int32_t port = 0;
    // The port == 0 guard keeps the first owned province with a port.
    for (int32_t const id : Country(pTag)->GetOwnedProvinces())
    {
        port = port == 0 && Province(id).HasPort() ? id : port;
    }
    ASSERT_NE(0, port);
    CNavy* const pFleet = Convoy(pTag, port, 2);
    CArmy* const pArmy = Regiments(pTag, inland, 1);
    ASSERT_TRUE(minister.AssignFleet(*pFleet));
    ASSERT_TRUE(minister.AssignArmy(*pArmy));
    pArmy->SetTarget(sampleprovinces::SAFFA);
    minister.MainLoop();
    // After the loop the minister still holds the army, with its colony target intact.
    EXPECT_EQ(&minister, pArmy->GetAgent()) << pTag << " army at " << inland;
    EXPECT_EQ(sampleprovinces::SAFFA, pArmy->GetTarget());
    bool sent = false;
    for (CMoveOrderCommand const* pMove : Posted<CMoveOrderCommand>())
    {
        // The army counts as sent if any posted move order names it.
        sent = sent || pMove->GetUnit().GetID() == pArmy->GetID();
    }
    EXPECT_TRUE(sent) << "sent to the coast";
}

TEST_F(transport_world, AFleetCalledToTheStagingPortKeepsThatOrderThroughTheTick)
{
    // An army waits at Serrance to invade the colony, now in an enemy's hands; the transports lie in Vaumarre's port.
    // The call to the staging port has not run when the tick's later steps look at the fleet: they used to send it
    // to the waters off Vaumarre or home again, and the last order posted stood.
    CProvince& colony = Province(sampleprovinces::SAFFA);
    CCountryTag const formerController = colony.GetController();
    // Handing the colony to CRV turns the invasion's target into enemy land.
    colony.SetController(Tag("CRV"));
    CAITransportMinister& minister = Minister();
    CNavy* const pFleet = Convoy("SRN", sampleprovinces::VAUMARRE, 1);
    CArmy* const pArmy = Regiments("SRN", SERRANCE, 1);
    ASSERT_TRUE(minister.AssignFleet(*pFleet));
    ASSERT_TRUE(minister.AssignArmy(*pArmy));
    pArmy->SetTarget(sampleprovinces::SAFFA);
    pArmy->SetStagingProvince(SERRANCE);
    minister.MainLoop();
    // The controller is restored right after the loop; the checks below only read posted orders
    // and minister state.
    colony.SetController(formerController);
    // The fleet's orders as the session runs them: an order that clears the path starts it again.
    std::vector<int32_t> path;
    for (CMoveOrderCommand const* pMove : Posted<CMoveOrderCommand>())
    {
        if (pMove->GetUnit().GetID() != pFleet->GetID())
        {
            continue;
        }
        if (pMove->IsClear())
        {
            path.clear();
        }
        path.push_back(pMove->GetTarget());
    }
    ASSERT_FALSE(path.empty()) << "the fleet is called";
    // The last step of the route must be the staging port at Serrance.
    EXPECT_EQ(SERRANCE, path.back());
    ASSERT_EQ(1U, minister.GetStagingProvs().size());
    // The single transport is counted as capacity coming to the one staging province.
    EXPECT_EQ(1, minister.GetStagingProvs().front().m_nCapacityComing);
    // Its capacity is counted at Serrance, where it is bound, and not at the Westering Sea.
    EXPECT_EQ(1, minister.GetCapacityAtStop(SERRANCE)) << "counted where it is bound";
    EXPECT_EQ(0, minister.GetCapacityAtStop(WESTERING_SEA));
}

TEST_F(transport_world, AFleetNoSeaPathJoinsIsNeverTheNearest)
{
    // The Skald Sea opens on the eastern waters, which never meet the western sea: the naval distance table holds 0
    // between them, which used to make a fleet lying there the nearest of all.
    constexpr int32_t SKALD_SEA = 71;
    constexpr int32_t SAFFRON_MAIN = 75;
    // Preconditions: the Skald Sea has no route to the Westering Sea, and the Saffron Main has
    // one.
    ASSERT_FALSE(aisea::HasSeaRoute(SKALD_SEA, WESTERING_SEA));
    ASSERT_TRUE(aisea::HasSeaRoute(SAFFRON_MAIN, WESTERING_SEA));
    CProvince& colony = Province(sampleprovinces::SAFFA);
    CCountryTag const formerController = colony.GetController();
    colony.SetController(Tag("CRV"));
    // Called to a staging port, then sent to a stop short of transports.
    for (bool const staging : { true, false })
    {
        m_Posted.clear();
        // Minister() hands back any units from the previous pass, so both passes start empty.
        CAITransportMinister& minister = Minister();
        CNavy* const pCutOff = Convoy("SRN", SKALD_SEA, 1);
        CNavy* const pReachable = Convoy("SRN", SAFFRON_MAIN, 1);
        CArmy* const pArmy = Regiments("SRN", SERRANCE, 1);
        ASSERT_TRUE(minister.AssignFleet(*pCutOff));
        ASSERT_TRUE(minister.AssignFleet(*pReachable));
        ASSERT_TRUE(minister.AssignArmy(*pArmy));
        pArmy->SetTarget(sampleprovinces::SAFFA);
        // A staging province of 0 leaves the army without a staging province.
        pArmy->SetStagingProvince(staging ? SERRANCE : 0);
        minister.MainLoop();
        int32_t const wanted = staging ? SERRANCE : WESTERING_SEA;
        int32_t cutOffThere = 0;
        int32_t reachableThere = 0;
        for (CMoveOrderCommand const* pMove : Posted<CMoveOrderCommand>())
        {
            // Counts orders that send each fleet to the wanted province. The cut-off fleet must
            // get none and the reachable fleet exactly one.
            cutOffThere += pMove->GetUnit().GetID() == pCutOff->GetID() && pMove->GetTarget() == wanted ? 1 : 0;
            reachableThere += pMove->GetUnit().GetID() == pReachable->GetID() && pMove->GetTarget() == wanted ? 1 : 0;
        }
        EXPECT_EQ(0, cutOffThere) << (staging ? "staging" : "stop");
        EXPECT_EQ(1, reachableThere) << (staging ? "staging" : "stop");
        // Hands the units back at the end of each pass.
        minister.ReturnUnits();
    }
    // Puts the colony back under its original controller after both passes.
    colony.SetController(formerController);
}
