// The king's services and daily army work: new armies made and adopted, regiments moved between AI views, armies
// brought home from foreign soil, war targets pruned, transports and the admiral's share of the fleets, and the threat
// list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agentworld.h"
#include "engine/session/session.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiministers.h"
#include "game/commands/constructioncommands.h"
#include "game/diplomacy/guaranteeaction.h"
#include "game/diplomacy/relation.h"

namespace
{
using agenttest::CHoldingPlan;
using sampleprovinces::CASTRELLE;
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;

// Serrane's neutral neighbour (the Halvish provinces), its enemy's land, and a province it holds of its enemy.
constexpr int32_t HALVISH_BORDER = 10;
constexpr int32_t CORVALLAN_INLAND = 28;
constexpr int32_t SERRANES_NEAREST_TO_HALVISH_BORDER = 18;
constexpr int32_t HARNHOLTS_CAPITAL = 21;

class king_services : public agenttest::agent_world
{
protected:
    // An army of the country held by its king (or the given agent).
    CArmy* HeldArmy(char const* tag, int32_t province, CAIAgent* pHolder = nullptr, int32_t regiments = 1)
    {
        CArmy* const pArmy = Army(tag, province, regiments);
        CAIAgent* const pAgent = pHolder != nullptr ? pHolder : &King(tag);
        pArmy->SetAgent(pAgent);
        return pArmy;
    }
    // The final province of the move orders posted for the unit; 0 without orders.
    int32_t MovedTo(CUnit const& unit) const
    {
        int32_t last = 0;
        for (CMoveOrderCommand const* pOrder : Posted<CMoveOrderCommand>())
        {
            if (pOrder->GetUnit().GetID() == unit.GetID())
            {
                last = pOrder->GetTarget();
            }
        }
        return last;
    }
    // The country's relation towards the other, set to the value; the former value is returned.
    CFixedPoint SetRelation(char const* tag, char const* other, CFixedPoint value)
    {
        CDiplomacyStatus* const pStatus = Country(tag)->GetRelation(Tag(other));
        CFixedPoint const former = pStatus->GetValue();
        pStatus->SetValue(value);
        return former;
    }
};
} // namespace

TEST_F(king_services, ANewArmyIsPostedWithAFreshIdentityAndAdoptedOnceItExists)
{
    CAIKing& king = King("SRN");
    CID const first = king.CreateNewArmy(VAUMARRE, Country("SRN"));
    CID const second = king.CreateNewArmy(SERRANCE, Country("SRN"));
    EXPECT_NE(first, second);
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(first, CString())) << "made by the command alone";
    std::vector<CCreateUnitCommand const*> const made = Posted<CCreateUnitCommand>();
    ASSERT_EQ(2U, made.size());
    EXPECT_EQ(first, made[0]->GetUnitIdentity());
    EXPECT_EQ(VAUMARRE, made[0]->GetProvince());
    EXPECT_EQ(Tag("SRN"), made[0]->GetCountry());
    EXPECT_FALSE(made[0]->IsNavy());
    EXPECT_FALSE(made[0]->IsClientOnly());
    ASSERT_EQ(2, king.GetNewArmies().GetCount());

    // Only the first is made; the king's next turn adopts it and drops the other.
    m_pHeadless->SetPostHook({});
    m_pHeadless->AccessSession().Post(made[0]->Clone(CString("game")).release(), false);
    m_pHeadless->AccessSession().Update();
    auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(first, CString()));
    ASSERT_NE(nullptr, pArmy);
    pArmy->SetAgent(nullptr);
    king.DetachArmy(*pArmy);
    king.Tick(1);
    king.Update();
    // Adopted by the king, whose sharing of the same turn hands it on to one of its fronts or to the garrison.
    CAIAgent* const pHolder = pArmy->GetAgent();
    ASSERT_NE(nullptr, pHolder);
    if (pHolder->IsFront())
    {
        EXPECT_TRUE(king.GetFrontList().Find(static_cast<CFront*>(pHolder)).IsValid());
    }
    else if (pHolder != &king)
    {
        EXPECT_EQ(king.GetGarrisonMinister(), pHolder) << "the king's own or one it shares with";
    }
    EXPECT_TRUE(pHolder->GetArmyList()->Find(pArmy).IsValid());
    EXPECT_TRUE(king.GetNewArmies().IsEmpty()) << "an identity whose army never came is dropped";
}

TEST_F(king_services, ARegimentMovedLeavesItsUnitsAIViewAtOnce)
{
    CAIKing& king = King("SRN");
    CArmy* const pFrom = HeldArmy("SRN", SERRANCE, nullptr, 3);
    CArmy* const pTo = HeldArmy("SRN", SERRANCE);
    pFrom->SetAICounts();
    pTo->SetAICounts();
    CSubUnit* const pMoved = *pFrom->GetAISubUnits().GetTail();
    king.AssignSubUnitProperly(pTo->GetID(), pMoved);
    EXPECT_EQ(2, pFrom->GetNumAISubUnits());
    EXPECT_EQ(2, pTo->GetNumAISubUnits());
    EXPECT_EQ(pTo, pMoved->GetAIUnit());
    EXPECT_EQ(3, pFrom->GetSubUnits().GetCount()) << "the world changes only by the command";
    std::vector<CTransferSubUnitCommand const*> transfers = Posted<CTransferSubUnitCommand>();
    ASSERT_EQ(1U, transfers.size());
    EXPECT_EQ(pTo->GetID(), transfers[0]->GetReceivingUnit());
    EXPECT_EQ(pMoved->GetID(), transfers[0]->GetSubUnit().GetID());
    EXPECT_FALSE(transfers[0]->IsClientOnly());

    // Into an army still to be made: it leaves its view now and is sent once the army exists.
    m_Posted.clear();
    CSubUnit* const pNext = *pFrom->GetAISubUnits().GetTail();
    CID const fresh = king.CreateNewArmy(SERRANCE, Country("SRN"));
    king.AssignSubUnitProperly(fresh, pNext);
    EXPECT_EQ(1, pFrom->GetNumAISubUnits());
    EXPECT_EQ(nullptr, pNext->GetAIUnit());
    EXPECT_TRUE(Posted<CTransferSubUnitCommand>().empty());
    EXPECT_EQ(1, king.CountWaitingTransfers());
    pFrom->ClearAICounts();
    pTo->ClearAICounts();
}

TEST_F(king_services, ARegimentWaitingForItsNewArmyStaysOutOfTheOldViewWhenTheViewsAreRebuilt)
{
    // The views are rebuilt from the units at every turn, while a transfer into an army still to be made waits: the
    // regiment came back into its old army's view for a day, and an invasion of one regiment counted four.
    CAIKing& king = King("SRN");
    CArmy* const pFrom = HeldArmy("SRN", SERRANCE, nullptr, 3);
    pFrom->SetAICounts();
    CSubUnit* const pMoved = *pFrom->GetAISubUnits().GetTail();
    CID const fresh = king.CreateNewArmy(SERRANCE, Country("SRN"));
    king.AssignSubUnitProperly(fresh, pMoved);
    ASSERT_EQ(1, king.CountWaitingTransfers());
    pFrom->ClearAICounts();
    pFrom->SetAICounts();
    EXPECT_EQ(3, pFrom->GetNumAISubUnits()) << "rebuilt from the army itself";
    king.HoldWaitingTransfers();
    EXPECT_EQ(2, pFrom->GetNumAISubUnits());
    EXPECT_EQ(nullptr, pMoved->GetAIUnit());
    // Once the army exists the transfer is posted and the regiment counts there, before the command runs.
    std::vector<CCreateUnitCommand const*> const created = Posted<CCreateUnitCommand>();
    ASSERT_EQ(1U, created.size());
    std::unique_ptr<CCommand> const pCreate(created[0]->Clone(CString("game")));
    pCreate->Execute();
    auto* const pNew = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(fresh, CString()));
    ASSERT_NE(nullptr, pNew);
    pFrom->ClearAICounts();
    pFrom->SetAICounts();
    pNew->SetAICounts();
    king.HoldWaitingTransfers();
    m_Posted.clear();
    king.PostWaitingTransfers();
    EXPECT_EQ(1U, Posted<CTransferSubUnitCommand>().size());
    EXPECT_EQ(2, pFrom->GetNumAISubUnits());
    EXPECT_EQ(1, pNew->GetNumAISubUnits());
    EXPECT_EQ(pNew, pMoved->GetAIUnit());
    EXPECT_EQ(3, pFrom->GetSubUnits().GetCount()) << "the world changes only by the command";
    king.HoldWaitingTransfers();
    EXPECT_EQ(1, pNew->GetNumAISubUnits()) << "a posted transfer waits no more";
    pFrom->ClearAICounts();
    pNew->ClearAICounts();
}

TEST_F(king_services, ArmiesAbroadComeHomeExceptFromEnemySoil)
{
    CAIKing& king = King("SRN");
    CHoldingPlan& plan = StartedPlan(king);
    struct SCase
    {
        char const* m_Name;
        int32_t m_nProvince;
        int m_nHolder; // 0 the king, 1 the garrison, 2 another plan
        bool m_bMoving;
        int32_t m_nHome; // 0: stays
    };
    for (SCase const& test :
         { SCase{ "the king's on neutral soil", HALVISH_BORDER, 0, false, SERRANES_NEAREST_TO_HALVISH_BORDER },
           SCase{ "the garrison's on neutral soil", HALVISH_BORDER, 1, false, SERRANES_NEAREST_TO_HALVISH_BORDER },
           SCase{ "a plan's on neutral soil", HALVISH_BORDER, 2, false, 0 },
           SCase{ "the king's on enemy soil", CORVALLAN_INLAND, 0, false, 0 },
           SCase{ "the king's where the own country controls", CASTRELLE, 0, false, 0 },
           SCase{ "the king's on the march", HALVISH_BORDER, 0, true, 0 } })
    {
        SCOPED_TRACE(test.m_Name);
        m_Posted.clear();
        CAIAgent* const holders[] = { &king, king.GetGarrisonMinister(), &plan };
        CArmy* const pArmy = HeldArmy("SRN", test.m_nProvince, holders[test.m_nHolder]);
        if (test.m_bMoving)
        {
            CPath path;
            path.Append(SERRANES_NEAREST_TO_HALVISH_BORDER);
            pArmy->AddMovement(path, true);
            ASSERT_TRUE(pArmy->IsMoving());
        }
        king.RetrieveArmies();
        EXPECT_EQ(test.m_nHome, MovedTo(*pArmy));
        if (test.m_nHome != 0)
        {
            EXPECT_EQ(Tag("SRN"), Province(test.m_nHome).GetController());
            EXPECT_TRUE(Posted<CMoveOrderCommand>().front()->IsClear());
        }
        Country("SRN")->RemoveUnit(pArmy);
        delete pArmy;
    }

    // An ally's soil counts like a neutral's: Corvalle's army with its ally Harnholt.
    ASSERT_TRUE(Country("HRN")->FindRelation(Tag("CRV"))->HasAlliance());
    m_Posted.clear();
    CArmy* const pAllied = HeldArmy("CRV", HARNHOLTS_CAPITAL);
    King("CRV").RetrieveArmies();
    ASSERT_NE(0, MovedTo(*pAllied));
    EXPECT_EQ(Tag("CRV"), Province(MovedTo(*pAllied)).GetController());
}

TEST_F(king_services, TheTransportMinisterAnswersWhyAnArmyIsNotCarried)
{
    CAIKing& king = King("SRN");
    CArmy* const pArmy = HeldArmy("SRN", SERRANCE);
    CArmy* const pEmpty = HeldArmy("SRN", SERRANCE, nullptr, 0);
    EXPECT_EQ(CAIKing::TRANSPORT_ALREADY_THERE, king.Transport(*pArmy, SERRANCE, false));
    EXPECT_EQ(CAIKing::TRANSPORT_UNAVAILABLE, king.Transport(*pEmpty, VAUMARRE, false)) << "cannot move";
    EXPECT_EQ(CAIKing::TRANSPORT_REFUSED, king.Transport(*pArmy, VAUMARRE, true)) << "no fleets to carry it";
    EXPECT_EQ(0, pArmy->GetTarget());
    EXPECT_FALSE(pArmy->IsInvasion());
    king.GetTransportMinister()->Cancel();
    EXPECT_EQ(CAIKing::TRANSPORT_UNAVAILABLE, king.Transport(*pArmy, VAUMARRE, false)) << "a stopped minister";

    // An agent's sea transport: taken where it stands, refused otherwise.
    CHoldingPlan& plan = StartedPlan(king);
    EXPECT_TRUE(plan.AcceptAndTransport(*pArmy, Province(SERRANCE)));
    EXPECT_EQ(&plan, pArmy->GetAgent());
    CArmy* const pOther = HeldArmy("SRN", SERRANCE);
    EXPECT_FALSE(plan.AcceptAndTransport(*pOther, Province(VAUMARRE)));
    EXPECT_FALSE(plan.AcceptAndTransport(*pEmpty, Province(VAUMARRE)));
    EXPECT_EQ(&king, pOther->GetAgent());
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(king_services, FleetsLeftOverGoToTheAdmiralWhenTheyCanMove)
{
    CAIKing& king = King("SRN");
    CNavy* const pFleet = Fleet("SRN", SERRANCE);
    CNavy* const pEmpty = Fleet("SRN", SERRANCE, 0);
    pFleet->SetAgent(&king);
    king.KeepFleet(*pFleet);
    king.KeepFleet(*pEmpty);
    EXPECT_FALSE(king.GiveToClosestAdmiral(*pEmpty)) << "a fleet that cannot move";
    king.HandleRequest(AI_RESOURCE_FLEET);
    EXPECT_EQ(king.GetAdmiral(), pFleet->GetAgent());
    EXPECT_TRUE(king.GetAdmiral()->GetFleetList()->Find(pFleet).IsValid());
    EXPECT_EQ(1, king.GetFleetList()->GetCount()) << "the fleet that cannot move stays with the king";
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(king_services, WarTargetsGoWhenGoneFoughtAlliedOrGuaranteed)
{
    CAIKing& king = King("SRN");
    ASSERT_TRUE(Country("SRN")->FindRelation(Tag("CRV"))->HasWar());
    ASSERT_TRUE(Country("SRN")->FindRelation(Tag("SKV"))->HasAlliance());
    CCountryTag const gone = Tag("REB");
    ASSERT_FALSE(CountryOfCurrentGame(gone) != nullptr && CountryOfCurrentGame(gone)->Exists());
    for (char const* tag : { "HLV", "CRV", "SKV", "REB", "QSH" })
    {
        king.PrepareWar(Tag(tag), 1.0f);
    }
    king.PruneWarTargets();
    std::vector<std::string> kept;
    for (SCountryFloat const& target : king.GetWarTargets())
    {
        kept.push_back(target.m_Tag.GetTag());
    }
    EXPECT_EQ(std::vector<std::string>({ "HLV", "QSH" }), kept);
    // The king's turn prunes them too.
    CGuaranteeAction(Tag("SRN"), Tag("QSH"), m_pGame->GetDate()).Execute();
    ASSERT_TRUE(Country("SRN")->FindRelation(Tag("QSH"))->IsGuaranting());
    king.Tick(1);
    king.Update();
    ASSERT_EQ(1, king.GetWarTargets().GetCount());
    EXPECT_EQ(Tag("HLV"), king.GetWarTargets().begin()->m_Tag);
}

TEST_F(king_services, AStrongerHostileNeighbourOnTheCapitalsContinentIsAThreat)
{
    // Halvik's neighbours Serrane and Corvalle are stronger and hostile; its overlord is no threat.
    CAIKing& king = King("HLV");
    auto const threats = [&]() {
        king.RebuildEnemiesAndThreats();
        std::vector<std::string> found;
        for (CCountryTag const& threat : king.GetThreatList())
        {
            found.push_back(threat.GetTag());
            EXPECT_TRUE(king.GetEnemyList().Find(threat).IsValid()) << threat.GetTag() << ": a threat is an enemy";
        }
        return found;
    };
    EXPECT_EQ(std::vector<std::string>({ "SRN", "CRV" }), threats());
    CFixedPoint const former = SetRelation("HLV", "SRN", CFixedPoint(-50));
    EXPECT_EQ(std::vector<std::string>({ "CRV" }), threats()) << "-50 is not below -50";
    SetRelation("HLV", "SRN", former);
    SetRelation("HLV", "SKV", CFixedPoint(-150));
    EXPECT_EQ(std::vector<std::string>({ "SRN", "CRV" }), threats()) << "the overlord, however hostile";
    // A weaker neighbour is none: Serrane sees no threat in Halvik.
    CAIKing& serrane = King("SRN");
    serrane.RebuildEnemiesAndThreats();
    EXPECT_FALSE(serrane.GetThreatList().Find(Tag("HLV")).IsValid());
}
