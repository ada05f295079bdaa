// The agents' framework, case by case: ticks, the tree's end and kill protocol, hand-overs, unit orders and merges,
// the router's walk, and the plans' names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "agentworld.h"
#include "game/ai/airouter.h"
#include "game/military/pathfind.h"

namespace
{
using agenttest::CHoldingPlan;
using sampleprovinces::BREVAUX;
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;
using sampleprovinces::WESTERING_SEA;

// Declared ahead because SAgentCase's check takes the fixture by reference, while the fixture in
// turn names SAgentCase as its test parameter.
class agent_framework;

struct SAgentCase
{
    // Becomes the gtest case name through the name generator at the end of the file, so it must be
    // unique and made of letters and digits only.
    char const* m_Name;
    // Runs against a freshly set-up fixture for its case, so no case sees another's plans, units
    // or posted commands.
    std::function<void(agent_framework&)> m_Check;
};

// The using declarations re-declare the helpers of agent_world as public, so the free lambdas in
// AGENT_CASES can call them through the fixture reference they are handed.
class agent_framework : public agenttest::agent_world, public ::testing::WithParamInterface<SAgentCase>
{
public:
    using agenttest::agent_world::Army;
    using agenttest::agent_world::Fleet;
    using agenttest::agent_world::King;
    using agenttest::agent_world::Posted;
    using agenttest::agent_world::Province;
    using agenttest::agent_world::StartedPlan;
    using agenttest::agent_world::UnstartedPlan;
    using agenttest::agent_world::m_Posted;
    using agenttest::agent_world::Country;
    using agenttest::agent_world::m_pGame;

    // A province the army's safe path reaches in exactly the number of steps.
    CProvince* ProvinceStepsAway(CArmy const& army, int32_t steps)
    {
        // Walks every province in game order and returns the first whose safe path from the army's
        // location has exactly the asked number of entries, or null when none does; callers assert
        // on null before using it.
        CSafePathFind const finder;
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            CPath path;
            // Null slots and provinces with an ID of 0 or below are skipped before any path search
            // is tried.
            if (pProvince != nullptr && pProvince->GetID() > 0 &&
                finder.Find(&army, army.GetLocation(), pProvince, &path) && path.GetCount() == steps)
            {
                return pProvince;
            }
        }
        return nullptr;
    }
};

// Notes who heard a war; the first unsubscribes the second while it is told.
class CWarListener : public CAISubscriber
{
public:
    // pVictim is optional; when given, that listener is unsubscribed from war notices each time
    // this one hears a war.
    CWarListener(std::string name, std::vector<std::string>* pHeard, CWarListener* pVictim = nullptr)
        : m_Name(std::move(name))
        , m_pHeard(pHeard)
        , m_pVictim(pVictim)
    {
    }
    void NotifyWar(CCountry& /*joiner*/, CCountry& /*enemy*/) override
    {
        m_pHeard->push_back(m_Name);
        if (m_pVictim != nullptr)
        {
            // Unsubscribing from inside NotifyWar changes the router's list while the router is
            // still walking it, which is what the subscriber case exercises.
            m_pVictim->Unsubscribe(AI_NOTIFY_WAR);
        }
    }

private:
    std::string m_Name;
    std::vector<std::string>* m_pHeard;
    CWarListener* m_pVictim;
};

// True when the king has queued the agent for deletion; the queue holds non-const agent pointers,
// so the const agent is cast for the lookup only.
bool IsListedFor(CAIKing const& king, CAIAgent const* pAgent)
{
    return king.GetAgentsToDelete().Find(const_cast<CAIAgent*>(pAgent)).IsValid();
}

SAgentCase const AGENT_CASES[] = {
    { "ACountdownOfOneTicksAtTheNextUpdateAndThenNeverAgain",
      [](agent_framework& world) {
          // Tick(1) sets a countdown of 1; the test expects one decrement per Update (1, 0, -1,
          // -2), with the tick firing only when the count reaches zero.
          CHoldingPlan& plan = world.StartedPlan(world.King("SRN"));
          plan.Tick(1);
          plan.Update();
          EXPECT_EQ(1, plan.m_nTicks);
          plan.Update();
          plan.Update();
          EXPECT_EQ(1, plan.m_nTicks) << "a turn that sets no new countdown is the last";
          EXPECT_EQ(-2, plan.GetCountdown());
          // The same Tick on a plan that was never started must leave both the tick count and the
          // countdown untouched.
          CHoldingPlan& idle = world.UnstartedPlan(world.King("SRN"));
          idle.Tick(1);
          idle.Update();
          EXPECT_EQ(0, idle.m_nTicks);
          EXPECT_EQ(1, idle.GetCountdown()) << "an agent that is not started does not count down";
      } },
    { "CancelWithoutParentKillsFinishWithoutParentLeavesAlive",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          // Allocated raw because a canceled plan is queued on the king's deletion list, so the
          // test never deletes it itself.
          auto* const pCanceled = new CHoldingPlan(king, AI_PLAN_CONQUER);
          pCanceled->Start();
          pCanceled->Cancel();
          EXPECT_TRUE(pCanceled->IsCanceled());
          EXPECT_TRUE(IsListedFor(king, pCanceled)) << "killed: waits for the king's next turn";
          bool finishedDeleted = false;
          // Held by unique_ptr because finishing neither queues the plan nor deletes it; the flag
          // shows it is still alive when the checks run, and the pointer frees it at the end of
          // the case.
          auto finished = std::make_unique<CHoldingPlan>(king, AI_PLAN_CONQUER, &finishedDeleted);
          finished->Start();
          finished->Finish();
          EXPECT_TRUE(finished->IsFinished());
          EXPECT_FALSE(finished->IsStarted());
          EXPECT_FALSE(IsListedFor(king, finished.get()));
          EXPECT_FALSE(finishedDeleted);
      } },
    { "CleanupCancelsTheStartedChildAndDestroysTheOther",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CHoldingPlan& parent = world.StartedPlan(king);
          CHoldingPlan& started = world.StartedPlan(king, AI_PLAN_CONQUER, &parent);
          CHoldingPlan& idle = world.UnstartedPlan(king, AI_PLAN_CONQUER, &parent);
          // Cleanup cancels only the started child, yet queues both children for deletion and
          // empties the parent's child list.
          parent.Cleanup();
          EXPECT_FALSE(parent.IsStarted());
          EXPECT_TRUE(parent.GetChildren().IsEmpty());
          EXPECT_TRUE(started.IsCanceled());
          EXPECT_FALSE(idle.IsCanceled());
          EXPECT_TRUE(IsListedFor(king, &started));
          EXPECT_TRUE(IsListedFor(king, &idle));
      } },
    { "AKilledPlanHandsMoneyArmiesAndPortToTheKingAndGoesAtItsNextTurn",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          bool deleted = false;
          CHoldingPlan& plan = world.StartedPlan(king, AI_PLAN_CONQUER, nullptr, &deleted);
          // The 100 is moved to the plan before kingsMoney is read, so after the plan is destroyed
          // the king should hold kingsMoney + 100.
          king.GiveMoney(plan, 100.0f);
          float const kingsMoney = king.GetMoney();
          CArmy* const pFirst = world.Army("SRN", SERRANCE);
          CArmy* const pSecond = world.Army("SRN", VAUMARRE);
          ASSERT_TRUE(king.GiveUnit(plan, *pFirst));
          ASSERT_TRUE(king.GiveUnit(plan, *pSecond));
          CProvince& port = world.Province(SERRANCE);
          king.GivePort(plan, port);
          // A pending money request is opened so the case can check that destroying the plan
          // withdraws it.
          king.RequestMoney(plan, 10.0f);
          ASSERT_NE(nullptr, plan.GetRequest(AI_RESOURCE_MONEY));
          EXPECT_EQ(&plan, pFirst->GetAgent());
          EXPECT_EQ(&plan, port.GetAIHolder());

          // Destroying the plan returns its money, armies and port to the king at once, but the
          // object itself stays alive until the king's next Update.
          king.DestroySubAgent(plan);
          EXPECT_FLOAT_EQ(kingsMoney + 100.0f, king.GetMoney());
          EXPECT_EQ(&king, pFirst->GetAgent());
          EXPECT_EQ(&king, pSecond->GetAgent());
          EXPECT_TRUE(king.GetArmyList()->Find(pFirst).IsValid());
          EXPECT_TRUE(king.GetArmyList()->Find(pSecond).IsValid());
          EXPECT_EQ(&king, port.GetAIHolder());
          EXPECT_EQ(nullptr, plan.GetRequest(AI_RESOURCE_MONEY)) << "its requests are withdrawn";
          EXPECT_FALSE(king.GetResourceOwners(AI_RESOURCE_MONEY).Find(&plan).IsValid());
          EXPECT_FALSE(deleted);
          king.Update();
          EXPECT_TRUE(deleted) << "deleted at the end of the king's next turn";
      } },
    { "MoneyGivenToAnUnstartedPlanRecordsTheOwnerAndMovesNothing",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CHoldingPlan& plan = world.UnstartedPlan(king);
          float const kingsMoney = king.GetMoney();
          king.GiveMoney(plan, 50.0f);
          EXPECT_TRUE(king.GetResourceOwners(AI_RESOURCE_MONEY).Find(&plan).IsValid());
          EXPECT_FLOAT_EQ(0.0f, plan.GetMoney());
          EXPECT_FLOAT_EQ(kingsMoney, king.GetMoney());
      } },
    { "AUnitOfferedToAnUnstartedAgentIsRefused",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CHoldingPlan& plan = world.UnstartedPlan(king);
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          // The king takes the army first, so the refused gift must leave the king as its agent.
          king.AcceptUnit(*pArmy);
          EXPECT_FALSE(king.GiveUnit(plan, *pArmy));
          EXPECT_EQ(&king, pArmy->GetAgent());
          EXPECT_TRUE(plan.GetArmyList()->IsEmpty());
      } },
    { "MoveUnitReportsWhyItOrderedNothing",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          // Each call below is made to fail for a different reason, and none of them may post a
          // move order.
          EXPECT_EQ(CAIAgent::MOVE_ALREADY_THERE, king.MoveUnit(*pArmy, world.Province(SERRANCE), 0));
          CPath none;
          // Confirms that no safe path reaches WESTERING_SEA, so the MOVE_NO_PATH result below is
          // due to the path search and not to a bad province.
          ASSERT_FALSE(CSafePathFind().Find(pArmy, pArmy->GetLocation(), &world.Province(WESTERING_SEA), &none));
          EXPECT_EQ(CAIAgent::MOVE_NO_PATH, king.MoveUnit(*pArmy, world.Province(WESTERING_SEA), 0));
          // pEmpty is made with 0 as its last argument and is expected to be unable to move, even
          // toward BREVAUX.
          CArmy* const pEmpty = world.Army("SRN", SERRANCE, 0);
          EXPECT_EQ(CAIAgent::MOVE_CANNOT_MOVE, king.MoveUnit(*pEmpty, world.Province(BREVAUX), 0));
          CProvince* const pFar = world.ProvinceStepsAway(*pArmy, 2);
          ASSERT_NE(nullptr, pFar);
          // The path has 2 steps and 2 are trimmed from its end, which leaves 0 steps, so the call
          // reports MOVE_ALREADY_THERE and orders nothing.
          EXPECT_EQ(CAIAgent::MOVE_ALREADY_THERE, king.MoveUnit(*pArmy, *pFar, 2)) << "nothing left after trimming";
          EXPECT_TRUE(world.Posted<CMoveOrderCommand>().empty());
      } },
    { "MoveUnitPostsOneOrderPerProvinceOnlyTheFirstClearing",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          CProvince* const pFar = world.ProvinceStepsAway(*pArmy, 3);
          ASSERT_NE(nullptr, pFar);
          CPath path;
          // This overload fills path with the province IDs it ordered, one per step, which lets
          // the test match every posted order against a step.
          EXPECT_EQ(CAIAgent::MOVE_ORDERED, king.MoveUnit(*pArmy, *pFar, path, 0));
          std::vector<CMoveOrderCommand const*> const orders = world.Posted<CMoveOrderCommand>();
          ASSERT_EQ(3U, orders.size());
          std::vector<int32_t> steps;
          for (int32_t const step : path)
          {
              steps.push_back(step);
          }
          ASSERT_EQ(3U, steps.size());
          for (size_t index = 0; index < orders.size(); ++index)
          {
              EXPECT_EQ(steps[index], orders[index]->GetTarget());
              // Only the first order clears the army's earlier orders; the later ones are appended
              // after it.
              EXPECT_EQ(index == 0, orders[index]->IsClear());
              EXPECT_EQ(pArmy->GetID(), orders[index]->GetUnit().GetID());
          }
          EXPECT_EQ(pFar->GetID(), steps.back());
          world.m_Posted.clear();
          // Trimming 1 of the 3 steps leaves 2 orders, with the final province left out.
          EXPECT_EQ(CAIAgent::MOVE_ORDERED, king.MoveUnit(*pArmy, *pFar, path, 1));
          EXPECT_EQ(2U, world.Posted<CMoveOrderCommand>().size()) << "the last province trimmed";
      } },
    { "MergeUnitJoinsMovingArmiesOfOneAgentWithOneDestination",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CArmy* const pFirst = world.Army("SRN", SERRANCE);
          CArmy* const pSecond = world.Army("SRN", SERRANCE);
          CNavy* const pFleet = world.Fleet("SRN", SERRANCE);
          CProvince* const pFar = world.ProvinceStepsAway(*pFirst, 2);
          ASSERT_NE(nullptr, pFar);
          CPath path;
          ASSERT_TRUE(CSafePathFind().Find(pFirst, pFirst->GetLocation(), pFar, &path));
          // Both armies join the king and get the same movement, so they share one destination.
          for (CUnit* pUnit : { static_cast<CUnit*>(pFirst), static_cast<CUnit*>(pSecond) })
          {
              king.AcceptUnit(*pUnit);
              pUnit->AddMovement(path, true);
          }
          // The fleet is given to the king as well but never moves, so it has no destination to
          // match.
          pFleet->SetAgent(&king);
          CUnitList pool;
          pool.Append(pFirst);
          pool.Append(pSecond);
          pool.Append(pFleet);
          EXPECT_FALSE(king.MergeUnit(*pFleet, &pool)) << "a fleet that does not move has no destination";
          // The merge is posted as one command holding two units with pFirst first, and pSecond is
          // taken out of the pool.
          EXPECT_TRUE(king.MergeUnit(*pFirst, &pool));
          std::vector<CMergeCommand const*> const merges = world.Posted<CMergeCommand>();
          ASSERT_EQ(1U, merges.size());
          ASSERT_EQ(2, merges[0]->GetUnits().GetCount());
          EXPECT_EQ(pFirst->GetID(), merges[0]->GetUnits().begin()->GetID());
          EXPECT_FALSE(pool.Find(pSecond).IsValid());
          EXPECT_TRUE(pool.Find(pFleet).IsValid()) << "an army and a fleet never merge";
          // Without a pool there is nothing to merge with, so the call returns false.
          EXPECT_FALSE(king.MergeUnit(*pFirst, nullptr));
      } },
    { "AFleetWithTroopsMadeForAComputerCountryGoesThroughItsKingToTheAdmiral",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CNavy* const pFleet = world.Fleet("SRN", WESTERING_SEA);
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          // The army is detached from any agent before it is loaded, so the fleet is the only unit
          // the router can hand on.
          pArmy->SetAgent(nullptr);
          pFleet->Load(pArmy);
          // The test expects a fleet carrying troops to go to its country's king, which passes it
          // on to the admiral's fleet list.
          CAIRouter::NotifyFleetCreated(*pFleet);
          EXPECT_EQ(king.GetAdmiral(), pFleet->GetAgent()) << "the active king hands it on to the admiral";
          EXPECT_TRUE(king.GetAdmiral()->GetFleetList()->Find(pFleet).IsValid());
          CNavy* const pEmpty = world.Fleet("SRN", WESTERING_SEA);
          CAIRouter::NotifyFleetCreated(*pEmpty);
          // A fleet with nothing loaded is expected to stay with no agent at all.
          EXPECT_EQ(nullptr, pEmpty->GetAgent()) << "a fleet without troops stays with nobody";
      } },
    { "ASubscriberUnsubscribedDuringTheWalkIsNotToldAndIsSwept",
      [](agent_framework& world) {
          std::vector<std::string> heard;
          CWarListener victim("victim", &heard);
          CWarListener first("first", &heard, &victim);
          // Counted first because other subscribers may already hold entries for war notices.
          int32_t const before = CAIRouter::CountEntries(AI_NOTIFY_WAR);
          CAIRouter::Subscribe(AI_NOTIFY_WAR, &first);
          CAIRouter::Subscribe(AI_NOTIFY_WAR, &victim);
          // first is told first and unsubscribes victim during the walk, so victim must not be
          // told in that same walk.
          CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, *world.Country("SRN"), *world.Country("CRV"));
          EXPECT_EQ(std::vector<std::string>({ "first" }), heard);
          // Only first's entry is left, one more than before, because victim's emptied entry is
          // removed.
          EXPECT_EQ(before + 1, CAIRouter::CountEntries(AI_NOTIFY_WAR)) << "the emptied entry is swept";
          // The listeners are locals, so first is unsubscribed here so that the router keeps no
          // entry naming it once the case returns.
          first.Unsubscribe(AI_NOTIFY_WAR);
      } },
    { "APlanIsNamedByItsKind",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          // The test expects plan kinds 24, 0 and 82 to map to these names, and 83 or -1 to read
          // as undefined rather than fail.
          EXPECT_STREQ("_CAI_PLAN_SEND_MERCHANT_", world.UnstartedPlan(king, 24).GetName().GetCharPtr());
          EXPECT_STREQ("_CAI_PLAN_GATHERARMIES_", world.UnstartedPlan(king, 0).GetName().GetCharPtr());
          EXPECT_STREQ("_CAI_PLAN_AIR_AIR_SUPPLY_", world.UnstartedPlan(king, 82).GetName().GetCharPtr());
          EXPECT_STREQ("_CAI_PLAN_UNDEFINED_", world.UnstartedPlan(king, 83).GetName().GetCharPtr());
          EXPECT_STREQ("_CAI_PLAN_UNDEFINED_", world.UnstartedPlan(king, -1).GetName().GetCharPtr());
          EXPECT_STREQ("King", king.GetName().GetCharPtr());
      } },
    { "ChildPlansShareTheirRootPlansRejectionsAndPriority",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          CHoldingPlan& root = world.StartedPlan(king);
          CHoldingPlan& child = world.StartedPlan(king, AI_PLAN_CONQUER, &root);
          // The child's own value of 9 is ignored: GetPriority is expected to return the root's
          // value of 3.
          root.SetValue(3.0f);
          child.SetValue(9.0f);
          EXPECT_EQ(&root, child.GetRootPlan());
          EXPECT_FLOAT_EQ(3.0f, child.GetPriority());
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          // A rejection made by the child is recorded on the root, and the army lists the root as
          // a rejecting agent.
          child.RejectUnit(*pArmy);
          EXPECT_TRUE(root.HasRejectedUnit(*pArmy));
          EXPECT_TRUE(pArmy->GetRejectingAgents().Find(&root).IsValid());
          // Clearing from the child empties the root's list and the army's rejecting agents alike.
          child.ClearRejectionList();
          EXPECT_TRUE(root.GetRejectedUnits().IsEmpty());
          EXPECT_TRUE(pArmy->GetRejectingAgents().IsEmpty());
          root.RejectUnit(*pArmy);
          // Deleting the unit from the game must also remove it from the root's rejections.
          world.m_pGame->DeleteUnit(pArmy);
          EXPECT_TRUE(root.GetRejectedUnits().IsEmpty()) << "a deleted unit leaves the rejections";
      } },
    { "ADeletedAgentLeavesNoProvinceOrUnitNamingIt",
      [](agent_framework& world) {
          CAIKing& king = world.King("SRN");
          bool deleted = false;
          CHoldingPlan& plan = world.StartedPlan(king, AI_PLAN_CONQUER, nullptr, &deleted);
          CProvince& port = world.Province(SERRANCE);
          plan.AssignPort(port);
          CArmy* const pArmy = world.Army("SRN", SERRANCE);
          pArmy->SetAgent(&plan);
          // The plan is unlinked from the king before it is deleted; its destructor is expected to
          // clear the port's holder and the army's agent.
          king.RemoveAgent(plan);
          delete &plan;
          EXPECT_TRUE(deleted);
          EXPECT_EQ(nullptr, port.GetAIHolder());
          EXPECT_EQ(nullptr, pArmy->GetAgent());
      } },
};

TEST_P(agent_framework, Case)
{
    // Each entry of AGENT_CASES runs as its own test on a fresh fixture.
    GetParam().m_Check(*this);
}

// The generated test names come from m_Name, as gtest requires unique alphanumeric names.
INSTANTIATE_TEST_SUITE_P(edge_cases, agent_framework, ::testing::ValuesIn(AGENT_CASES),
                         [](::testing::TestParamInfo<SAgentCase> const& info) { return info.param.m_Name; });
} // namespace
