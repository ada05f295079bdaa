// The king's start: the ministers and the admiral in their order, what each answers while its own work is still to
// come, the units, provinces and treasury taken over; a stopped transport minister replaced; the king's clean-up; and
// killed agents deleted at the end of the king's next turn, not before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"

namespace
{
using agenttest::CHoldingPlan;
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;

class king_start : public agenttest::agent_world
{
protected:
    // A fresh king for the country, started; the opponent's own king stays as it was.
    std::unique_ptr<CAIKing> FreshKing(char const* tag)
    {
        auto pKing = std::make_unique<CAIKing>(Tag(tag));
        pKing->Create();
        pKing->Start();
        return pKing;
    }
    static void EndKing(std::unique_ptr<CAIKing>& pKing)
    {
        pKing->Cleanup();
        pKing.reset();
    }
};

struct SMinisterRow
{
    char const* m_Name;
    std::function<CAIAgent*(CAIKing&)> m_Get;
    std::type_info const* m_pType;
    int32_t m_nPlanType; // -1: not a plan
    bool m_bMilitary;
    bool m_bGarrison;
    bool m_bTransport;
    bool m_bOwnWork; // takes turns of its own (its own tests)
};

// Ministers with turns of their own (their own tests): the transport minister, the admiral, the garrison, the foreign,
// the recruit, financial, expansion, builder, religion and spy ministers.
bool TakesOwnTurns(SMinisterRow const& row)
{
    std::string const name = row.m_Name;
    return row.m_bOwnWork || row.m_bGarrison || name == "foreign" || name == "recruit" || name == "financial" ||
           name == "expansion";
}

// In the order the king appoints them.
std::vector<SMinisterRow> const MINISTER_ROWS = {
    { "transport", [](CAIKing& k) -> CAIAgent* { return k.GetTransportMinister(); }, &typeid(CAITransportMinister),
      AI_PLAN_TRANSPORT, true, false, true, true },
    { "admiral", [](CAIKing& k) -> CAIAgent* { return k.GetAdmiral(); }, &typeid(CAIAdmiral), -1, false, false,
      false, true },
    { "foreign", [](CAIKing& k) -> CAIAgent* { return k.GetForeignMinister(); }, &typeid(CAIForeignMinister), -1,
      false, false, false, false },
    { "financial", [](CAIKing& k) -> CAIAgent* { return k.GetFinancialMinister(); }, &typeid(CAIFinancialMinister), -1,
      false, false, false, false },
    { "expansion", [](CAIKing& k) -> CAIAgent* { return k.GetExpansionMinister(); }, &typeid(CAIExpansionMinister), -1,
      false, false, false, false },
    { "spy", [](CAIKing& k) -> CAIAgent* { return k.GetSpyMinister(); }, &typeid(CAISpyMinister), -1, false, false,
      false, true },
    { "religion", [](CAIKing& k) -> CAIAgent* { return k.GetReligionMinister(); }, &typeid(CAIReligionMinister),
      AI_PLAN_GENOCIDE, false, false, false, true },
    { "recruit", [](CAIKing& k) -> CAIAgent* { return k.GetRecruitMinister(); }, &typeid(CAIRecruitMinister),
      AI_PLAN_BUILDARMY, false, false, false, false },
    { "builder", [](CAIKing& k) -> CAIAgent* { return k.GetBuilder(); }, &typeid(CAIBuilder), -1, false, false,
      false, true },
    { "garrison", [](CAIKing& k) -> CAIAgent* { return k.GetGarrisonMinister(); }, &typeid(CAIGarrisonMinister),
      AI_PLAN_DEFEND, true, true, false, true },
};
} // namespace

TEST_F(king_start, TheMinistersAreAppointedInOrderStartedAndBelowTheKing)
{
    CAIKing& king = King("SRN");
    ASSERT_TRUE(king.IsStarted());
    ASSERT_EQ(static_cast<int32_t>(MINISTER_ROWS.size()), king.GetChildren().GetCount());
    auto child = king.GetChildren().begin();
    for (SMinisterRow const& row : MINISTER_ROWS)
    {
        SCOPED_TRACE(row.m_Name);
        CAIAgent* const pMinister = row.m_Get(king);
        ASSERT_NE(nullptr, pMinister);
        EXPECT_EQ(pMinister, *child) << "appointed in this place";
        ++child;
        EXPECT_EQ(*row.m_pType, typeid(*pMinister));
        EXPECT_TRUE(pMinister->IsStarted());
        EXPECT_EQ(&king, pMinister->GetParent());
        EXPECT_EQ(&king, pMinister->GetKing());
        EXPECT_EQ(king.GetCountry().GetID(), pMinister->GetCountry().GetID());
        EXPECT_EQ(row.m_nPlanType >= 0, pMinister->IsPlan());
        if (row.m_nPlanType >= 0)
        {
            EXPECT_EQ(row.m_nPlanType, pMinister->GetPlan()->GetPlanType());
            EXPECT_EQ(row.m_bMilitary, pMinister->GetPlan()->IsMilitaryPlan());
        }
        EXPECT_EQ(row.m_bGarrison, pMinister->IsGarrison());
        EXPECT_EQ(row.m_bTransport, pMinister->IsTransport());
        EXPECT_FALSE(pMinister->IsFront());
    }
    EXPECT_EQ(CString("Admiral"), king.GetAdmiral()->GetName());
    EXPECT_EQ(CString("_CAI_PLAN_DEFEND_"), king.GetGarrisonMinister()->GetName());
    EXPECT_TRUE(king.GetAdmiral()->IsAdmiral());
    // At war from the start the king keeps fronts: listed by it, not among its children.
    for (CFront* pFront : king.GetFrontList())
    {
        EXPECT_TRUE(pFront->IsFront());
        EXPECT_FALSE(king.GetChildren().Find(pFront).IsValid());
    }
}

TEST_F(king_start, MinistersWhoseWorkIsToComeTakeNoTurnRefuseUnitsAndCarryNothing)
{
    CAIKing& king = King("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE);
    CNavy* const pFleet = Fleet("SRN", SERRANCE);
    king.AcceptUnit(*pArmy);
    // The garrison minister, the foreign minister, the builder, the religion and the spy minister have their own work (their own tests).
    for (SMinisterRow const& row : MINISTER_ROWS)
    {
        if (row.m_bOwnWork || *row.m_pType == typeid(CAIForeignMinister))
        {
            continue;
        }
        SCOPED_TRACE(row.m_Name);
        CAIAgent* const pMinister = row.m_Get(king);
        EXPECT_FALSE(king.GiveUnit(*pMinister, *pArmy));
        EXPECT_FALSE(king.GiveUnit(*pMinister, *pFleet));
        EXPECT_EQ(&king, pArmy->GetAgent());
        EXPECT_EQ(nullptr, pFleet->GetAgent());
        // No turn was asked for: days pass without one.
        if (!TakesOwnTurns(row))
        {
            EXPECT_LE(pMinister->GetCountdown(), 0);
        }
    }
    for (int day = 0; day < 3; ++day)
    {
        king.Tick(1);
        king.Update();
    }
    for (SMinisterRow const& row : MINISTER_ROWS)
    {
        if (!TakesOwnTurns(row))
        {
            EXPECT_LT(row.m_Get(king)->GetCountdown(), 0) << row.m_Name << ": never ticks";
        }
    }
    EXPECT_EQ(king.GetAdmiral()->RequestAttackFleet(SERRANCE), king.RequestAttackFleet(SERRANCE))
        << "the king asks the admiral";
    // The king's days may have sent the army on an overland attack (the country is at war): whoever holds it keeps it.
    CAIAgent* const pHolder = pArmy->GetAgent();
    ASSERT_NE(nullptr, pHolder);
    EXPECT_FALSE(pHolder->IsMinister()) << "no minister whose work is to come took it";
    if (pHolder != king.GetTransportMinister())
    {
        king.GetTransportMinister()->ReturnUnits();
        EXPECT_EQ(pHolder, pArmy->GetAgent()) << "giving back units it never held changes nothing";
    }
}

TEST_F(king_start, StartHandsOutTheUnitsAndTakesTheProvincesAndTheTreasury)
{
    CArmy* const pArmy = Army("SRN", SERRANCE);
    CNavy* const pLoaded = Fleet("SRN", SERRANCE);
    CNavy* const pEmpty = Fleet("SRN", SERRANCE);
    CArmy* const pCarried = Army("SRN", SERRANCE);
    pLoaded->Load(pCarried);
    ASSERT_TRUE(pLoaded->HasTroopsOn());
    for (CUnit* pUnit : Country("SRN")->GetUnits())
    {
        pUnit->SetAgent(nullptr);
    }
    std::unique_ptr<CAIKing> pKing = FreshKing("SRN");
    EXPECT_EQ(pKing.get(), pArmy->GetAgent());
    EXPECT_TRUE(pKing->GetArmyList()->Find(pArmy).IsValid());
    // The admiral takes every fleet at the start, with troops or without.
    EXPECT_EQ(pKing->GetAdmiral(), pEmpty->GetAgent());
    EXPECT_EQ(pKing->GetAdmiral(), pLoaded->GetAgent());
    for (int32_t const id : Country("SRN")->GetOwnedProvinces())
    {
        EXPECT_EQ(pKing.get(), Province(id).GetAIHolder()) << id;
        EXPECT_TRUE(pKing->GetBarrackList()->Find(&Province(id)).IsValid()) << id;
    }
    EXPECT_NEAR(static_cast<float>(Country("SRN")->GetTreasury().Get()), pKing->GetMoney(), 0.001f);
    // Once active, a fleet with troops goes on to the admiral; one without is left where it is.
    pLoaded->SetAgent(nullptr);
    pEmpty->SetAgent(nullptr);
    EXPECT_TRUE(pKing->AssignFleet(*pLoaded));
    EXPECT_EQ(pKing->GetAdmiral(), pLoaded->GetAgent());
    EXPECT_TRUE(pKing->AssignFleet(*pEmpty));
    EXPECT_EQ(nullptr, pEmpty->GetAgent()) << "a fleet without troops is left where it is";
    EndKing(pKing);
    EXPECT_EQ(nullptr, pArmy->GetAgent());
}

TEST_F(king_start, AStoppedTransportMinisterIsReplacedAtTheNextTurn)
{
    CAIKing& king = King("SRN");
    StopMinistersWithOwnWork(king);
    // No other agent ends on these days.
    DismissWorkingMinisters(king);
    KingsDay(king);
    ASSERT_TRUE(king.GetAgentsToDelete().IsEmpty());
    CAITransportMinister* const pOld = king.GetTransportMinister();
    pOld->Cancel();
    EXPECT_TRUE(pOld->IsCanceled());
    EXPECT_FALSE(king.GetChildren().Find(pOld).IsValid());
    king.Tick(1);
    king.Update();
    CAITransportMinister* const pNew = king.GetTransportMinister();
    ASSERT_NE(nullptr, pNew);
    EXPECT_NE(pOld, pNew);
    EXPECT_TRUE(pNew->IsStarted());
    EXPECT_EQ(pNew, *king.GetChildren().GetTail()) << "appointed again below the king";
    EXPECT_TRUE(king.GetAgentsToDelete().IsEmpty()) << "the old one went at the end of the turn";
    // A working one stays.
    king.Tick(1);
    king.Update();
    EXPECT_EQ(pNew, king.GetTransportMinister());
}

TEST_F(king_start, CleanupEndsTheMinistersLetsGoOfUnitsAndEmptiesThePool)
{
    std::unique_ptr<CAIKing> pKing = FreshKing("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE);
    pKing->AssignArmy(*pArmy);
    pKing->PrepareWar(Tag("HLV"), 3.0f);
    pKing->AddManPower(1.0f);
    std::vector<CAIAgent*> ministers;
    for (SMinisterRow const& row : MINISTER_ROWS)
    {
        ministers.push_back(row.m_Get(*pKing));
    }
    pKing->Cleanup();
    EXPECT_FALSE(pKing->IsStarted());
    EXPECT_TRUE(pKing->GetChildren().IsEmpty());
    for (CAIAgent* pMinister : ministers)
    {
        EXPECT_TRUE(pMinister->IsCanceled());
        EXPECT_TRUE(pKing->GetAgentsToDelete().Find(pMinister).IsValid());
    }
    EXPECT_EQ(nullptr, pArmy->GetAgent());
    EXPECT_TRUE(pKing->GetArmyList()->IsEmpty());
    EXPECT_FALSE(pKing->IsPreparingWar());
    EXPECT_FLOAT_EQ(0.0f, pKing->GetMoney());
    EXPECT_FLOAT_EQ(0.0f, pKing->GetManPower());
    pKing.reset();
}

TEST_F(king_start, AKilledAgentGoesAtTheEndOfTheKingsNextTurnNotBefore)
{
    CAIKing& king = King("SRN");
    StopMinistersWithOwnWork(king);
    // No other agent ends on these days.
    DismissWorkingMinisters(king);
    KingsDay(king);
    ASSERT_TRUE(king.GetAgentsToDelete().IsEmpty());
    bool deleted = false;
    CHoldingPlan& plan = StartedPlan(king, AI_PLAN_CONQUER, nullptr, &deleted);
    king.Tick(2);
    int32_t const waiting = king.GetAgentsToDelete().GetCount();
    king.DestroySubAgent(plan);
    king.Update();
    EXPECT_FALSE(deleted) << "a day without the king's turn";
    EXPECT_EQ(waiting + 1, king.GetAgentsToDelete().GetCount());
    king.Update();
    EXPECT_TRUE(deleted) << "the turn's end";
    EXPECT_TRUE(king.GetAgentsToDelete().IsEmpty());
}

TEST_F(king_start, TheMoneyOfKingAndPlansFollowsEveryTreasuryChangeToACent)
{
    CAIKing& king = King("SRN");
    StopMinistersWithOwnWork(king);
    CCountry* const pCountry = Country("SRN");
    // The king's and the test plan's money alone.
    DismissWorkingMinisters(king);
    CHoldingPlan& plan = StartedPlan(king);
    king.GiveMoney(plan, 40.0f);
    auto const agentsMoney = [&]() { return king.GetMoney() + plan.GetMoney(); };
    // Every change of the treasury reaches the king's pool at once, through the opponent.
    for (double const change : { 125.5, -60.25, 0.001, -300.0 })
    {
        pCountry->ChangeTreasury(CFixedPoint(change));
        EXPECT_NEAR(static_cast<float>(pCountry->GetTreasury().Get()), agentsMoney(), 0.01f) << change;
        king.Update();
        EXPECT_NEAR(static_cast<float>(pCountry->GetTreasury().Get()), agentsMoney(), 0.01f) << change;
        EXPECT_NEAR(40.0f, plan.GetMoney(), 0.0001f) << "a plan's money is its own";
    }
    // A difference of exactly a cent stays; a little more is taken up by the king.
    pCountry->ChangeTreasury(CFixedPoint() - pCountry->GetTreasury());
    plan.GiveMoney(king, plan.GetMoney());
    king.RemoveMoney(king.GetMoney());
    king.AddMoney(0.01f);
    king.Update();
    EXPECT_FLOAT_EQ(0.01f, agentsMoney());
    king.AddMoney(0.005f);
    king.Update();
    EXPECT_NEAR(0.0f, agentsMoney(), 0.0001f);
}
