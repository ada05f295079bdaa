// The session: commands executed in identity order after IsValid, doubles and strays dropped, set-up commands kept, machines, states and observers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/session/dummyserver.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "support/logrecorder.h"
#include "tests/engine/session/sessiontestkit.h"

using support::CLogRecorder;
using namespace sessiontestkit;

namespace
{
// Base fixture: test commands registered and an empty journal for every test. m_Log records
// everything logged while the test runs.
class Session : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestCommands();
        SJournal::Reset();
    }
    void TearDown() override
    {
        SJournal::Reset();
        CCommandFactory::DeleteAllPrototypes();
    }

    CLogRecorder m_Log;
};

// One command as it reaches a session: numbered or asynchronous, valid or not.
struct SArrival
{
    // An identity of 0 means the arrival is not compared for order, as the cases below show.
    uint32_t m_nIdentity;
    bool m_bAsynchronous;
    bool m_bValid;
};

struct SOrderCase
{
    char const* m_Name;
    std::vector<SArrival> m_Arrivals;
    // The arrivals executed, by position.
    std::vector<int> m_Executed;
    uint32_t m_nLastIdentity;
    // How many arrivals were dropped for order; each drop logs two lines, and both are counted
    // against this number.
    int m_nOutOfOrder;
    int m_nInvalid;
};

class SessionOrder : public Session, public ::testing::WithParamInterface<SOrderCase>
{
};

TEST_P(SessionOrder, ExecutesInIdentityOrderAndDropsStrays)
{
    SOrderCase const& Case = GetParam();
    CSession Game;
    // A scripted transport lets arrivals carry chosen identities instead of being numbered by a
    // post.
    CScriptedServer* pServer = StartScripted(Game, "game", SESSION_BASIC_LOCAL, SESSION_TYPE_LOCAL);
    int nPosition = 0;
    for (SArrival const& Arrival : Case.m_Arrivals)
    {
        CCommand* pCommand = nullptr;
        if (Arrival.m_bAsynchronous)
        {
            pCommand = new CAsyncOrder(nPosition, Arrival.m_bValid);
        }
        else
        {
            pCommand = new COrder(nPosition, Arrival.m_bValid);
        }
        pCommand->SetIdentity(Arrival.m_nIdentity);
        pServer->Arrive(pCommand);
        ++nPosition;
    }

    // A single update runs everything that arrived, in arrival order, after the checks.
    EXPECT_TRUE(Game.Update());

    EXPECT_EQ(SJournal::Values(), Case.m_Executed);
    EXPECT_EQ(Game.GetLastIdentity(), Case.m_nLastIdentity);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Out of order message with id "), Case.m_nOutOfOrder);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Order token was 197"), Case.m_nOutOfOrder);
    EXPECT_EQ(m_Log.Count(RANDOM, "Atempted to execute invalid order with token "), Case.m_nInvalid);
    // Nothing is left over for a later update, dropped arrivals included.
    EXPECT_TRUE(Game.GetServer()->Collect().IsEmpty());
}

// Worked cases: in GapIsDropped, 1 and 2 run, 4 is out of order and dropped, and 3 runs, so
// positions 0, 1, 3 with last 3. In InvalidStillAdvances, 2 does not run but the last identity
// still reaches 3 without an order report. An identity of 0 runs and leaves the last identity
// alone, and so does an asynchronous 9.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SessionOrder,
    ::testing::Values(
        SOrderCase{ "FirstMayHaveAnyIdentity", { { 5, false, true }, { 6, false, true }, { 7, false, true } },
                    { 0, 1, 2 }, 7, 0, 0 },
        SOrderCase{ "GapIsDropped", { { 1, false, true }, { 2, false, true }, { 4, false, true }, { 3, false, true } },
                    { 0, 1, 3 }, 3, 1, 0 },
        SOrderCase{ "RepeatIsDropped", { { 1, false, true }, { 1, false, true }, { 2, false, true } }, { 0, 2 }, 2, 1,
                    0 },
        SOrderCase{ "InvalidStillAdvances", { { 1, false, true }, { 2, false, false }, { 3, false, true } }, { 0, 2 },
                    3, 0, 1 },
        SOrderCase{ "IdentityZeroIsNotCompared", { { 1, false, true }, { 0, false, true }, { 2, false, true } },
                    { 0, 1, 2 }, 2, 0, 0 },
        SOrderCase{ "AsynchronousIgnoresOrder", { { 1, false, true }, { 9, true, true }, { 2, false, true } },
                    { 0, 1, 2 }, 2, 0, 0 },
        SOrderCase{ "InvalidAsynchronous", { { 3, true, false }, { 1, false, true } }, { 1 }, 1, 0, 1 }),
    [](::testing::TestParamInfo<SOrderCase> const& Info) { return std::string(Info.param.m_Name); });

TEST_F(Session, LocalPostsRunInTheNextUpdateInPostingOrder)
{
    CSession Game;
    Game.Init("game");
    Game.Post(new COrder(10));
    Game.Post(new CSetUpOrder(20));
    Game.Post(new COrder(30));
    EXPECT_TRUE(SJournal::Entries().empty());

    // Posts wait for the update, then run in posting order with identities 1 to 3.
    EXPECT_TRUE(Game.Update());

    ASSERT_EQ(SJournal::Values(), (std::vector<int>{ 10, 20, 30 }));
    for (size_t i = 0; i < SJournal::Entries().size(); ++i)
    {
        EXPECT_EQ(SJournal::Entries()[i].m_Session, "game");
        EXPECT_EQ(SJournal::Entries()[i].m_nIdentity, i + 1);
    }
    // The set-up command runs with KEYWORD_SERVER as its token.
    EXPECT_EQ(SJournal::Entries()[1].m_nToken, KEYWORD_SERVER);
    EXPECT_EQ(Game.GetLastIdentity(), 3u);
    // A second update finds nothing left to run.
    Game.Update();
    EXPECT_EQ(SJournal::Entries().size(), 3u);
}

TEST_F(Session, APostTheMachineMayNotGiveIsRefusedBeforeItIsNumbered)
{
    CSession Game;
    Game.Init("game");
    std::vector<uint32_t> AskedFor;
    // Odd values stand for what this machine may not command.
    Game.SetCommandCheck([&AskedFor](CCommand const& Command, uint32_t nMachineId) {
        AskedFor.push_back(nMachineId);
        auto const* pOrder = dynamic_cast<COrder const*>(&Command);
        return pOrder == nullptr || pOrder->GetValue() % 2 == 0;
    });
    Game.Post(new COrder(10));
    Game.Post(new COrder(11));
    Game.Post(new CSetUpOrder(13));
    Game.Post(new COrder(12));

    EXPECT_TRUE(Game.Update());

    // The set-up command of value 13 passes because it is not a COrder; only the odd COrder, 11,
    // is refused.
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 10, 13, 12 }));
    // The refused one used up no identity: the others run 1, 2, 3 with nothing reported out of order.
    for (size_t i = 0; i < SJournal::Entries().size(); ++i)
    {
        EXPECT_EQ(SJournal::Entries()[i].m_nIdentity, i + 1);
    }
    EXPECT_EQ(m_Log.Count(MESSAGING, "Out of order message with id "), 0);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Command with token 197 from machine 1 refused: that machine may not give it"), 1);
    // Every post is asked about as this machine's own.
    EXPECT_EQ(AskedFor, (std::vector<uint32_t>{ 1, 1, 1, 1 }));

    // Without a check every command may pass.
    Game.SetCommandCheck(nullptr);
    Game.Post(new COrder(15));
    Game.Update();
    // After the check is removed, the odd value 15 runs.
    EXPECT_EQ(SJournal::Values().back(), 15);
}

TEST_F(Session, InvalidCommandIsNeitherRunNorKept)
{
    CSession Game;
    CScriptedServer* pServer = StartScripted(Game, "game", SESSION_BASIC_LOCAL, SESSION_TYPE_LOCAL);
    pServer->Arrive(Numbered<CSetUpOrder>(1, 1, false));
    pServer->Arrive(Numbered<CSetUpOrder>(2, 2));
    Game.Update();

    // The invalid set-up command with identity 1 neither runs nor is kept.
    EXPECT_EQ(SJournal::Values(), std::vector<int>{ 2 });
    ASSERT_EQ(Game.GetKeptCommands().GetCount(), 1);
    CCommand const* pKept = *Game.GetKeptCommands().GetHead();
    EXPECT_EQ(pKept->GetIdentity(), 2u);
    // The kept copy carries its identity, the session name it ran under and its token, so a joiner
    // can replay it.
    EXPECT_EQ(support::TextOf(pKept->GetSessionName()), "game");
    EXPECT_EQ(pKept->GetSpecificTokenType(), KEYWORD_SERVER);
}

TEST_F(Session, OnlySetUpCommandsAreKeptInExecutionOrder)
{
    CSession Game;
    Game.Init("game");
    Game.Post(new CSetUpOrder(1));
    Game.Post(new COrder(2));
    Game.Post(new CAsyncOrder(3));
    Game.Post(new CSetUpOrder(4));
    Game.Update();

    std::vector<int> Kept;
    for (CCommand const* pCommand : Game.GetKeptCommands())
    {
        Kept.push_back(static_cast<CSetUpOrder const*>(pCommand)->GetValue());
    }
    // Plain and asynchronous commands are not kept; set-up commands are kept in the order they
    // ran, 1 then 4.
    EXPECT_EQ(Kept, (std::vector<int>{ 1, 4 }));
}

TEST_F(Session, AsynchronousCommandsRunOnceEach)
{
    CSession Game;
    CScriptedServer* pServer = StartScripted(Game, "game", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    Game.SetState(SESSION_STATE_RUNNING);
    // Numbered takes the identity first and the value second.
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(40, 1));
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(0, 2));
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(40, 3));
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(0, 4));
    CAsyncOrder* pInvalid = Numbered<CAsyncOrder>(41, 5, false);
    pInvalid->SetTickStamp(17);
    pServer->ArriveAsynchronous(pInvalid);
    Game.Update();

    // Identity 40 runs as value 1, and its repeat as value 3 is a double and skipped. Identity 0
    // runs both times (values 2 and 4), so 0 is never a double. Identity 41 is invalid and is only
    // logged with its stamp.
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2, 4 }));
    EXPECT_EQ(m_Log.Count(MESSAGING, "Command double! Skipping."), 1);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Atempted to execute invalid order with stamp 17"), 1);
    EXPECT_TRUE(Game.GetServer()->AccessAsynchronousCommands().IsEmpty());
    // Identities recorded by an asynchronous command also make a later arrival a double.
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(40, 6));
    Game.Update();
    EXPECT_EQ(SJournal::Values().size(), 3u);
}

TEST_F(Session, RecentIdentitiesKeepTheLastHundred)
{
    CSession Game;
    Game.Init("game");
    for (int i = 1; i <= 150; ++i)
    {
        Game.Post(new COrder(i));
    }
    Game.Update();

    // Of 150 identities, 51 to 150 remain, which is RECENT_IDENTITY_CAPACITY, 100 entries; the
    // oldest are let go first.
    ASSERT_EQ(Game.GetRecentIdentities().GetCount(), CSession::RECENT_IDENTITY_CAPACITY);
    EXPECT_EQ(*Game.GetRecentIdentities().GetHead(), 51u);
    EXPECT_EQ(*Game.GetRecentIdentities().GetTail(), 150u);
}

TEST_F(Session, NestedUpdateRunsNothingAndLosesNothing)
{
    CSession Game;
    Game.Init("game");
    std::vector<bool> ExecutingSeen;
    // The hook runs during execution, so the nested Update and RequestSynch below meet a session
    // that is executing.
    SJournal::OnExecute() = [&](CCommand const&, int nValue)
    {
        ExecutingSeen.push_back(Game.IsExecuting());
        if (nValue == 1)
        {
            Game.Post(new COrder(99));
            EXPECT_TRUE(Game.Update());
            Game.RequestSynch();
        }
    };
    Game.Post(new COrder(1));
    Game.Post(new COrder(2));
    Game.Update();

    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2 }));
    // The nested update returns true but runs nothing and is logged once; the RequestSynch inside
    // execution logs nothing at all.
    EXPECT_EQ(m_Log.Count(MESSAGING, "Update within execution. Skipping."), 1);
    EXPECT_EQ(m_Log.Count(MESSAGING, "REQUESTING SYNCH"), 0);
    EXPECT_FALSE(Game.IsExecuting());
    EXPECT_EQ(ExecutingSeen, (std::vector<bool>{ true, true }));

    // The command posted during the execution waited for the next update.
    Game.Update();
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2, 99 }));
    // The command posted during execution ran in the next update and got identity 3 after 1 and 2.
    EXPECT_EQ(Game.GetLastIdentity(), 3u);
}

TEST_F(Session, FailingCommandIsLoggedAndTheRestRun)
{
    CSession Game;
    Game.Init("game");
    // Both an engine CException and a standard exception are thrown, to show that each is caught
    // and the remaining commands still run.
    SJournal::OnExecute() = [](CCommand const&, int nValue)
    {
        if (nValue == 2)
        {
            throw CException(__LINE__, __FILE__, "broken");
        }
        if (nValue == 3)
        {
            throw std::runtime_error("also broken");
        }
    };
    Game.Post(new COrder(1));
    Game.Post(new CSetUpOrder(2));
    Game.Post(new CSetUpOrder(3));
    Game.Post(new COrder(4));
    Game.Update();

    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2, 3, 4 }));
    EXPECT_FALSE(Game.IsExecuting());
    // The two failures, both set-up orders, are each logged once under their token.
    EXPECT_EQ(m_Log.Count(KorvenhaldError.GetKey(), "Command with token 198 failed"), 2);
    // A failed set-up command is not passed on to joining machines.
    EXPECT_TRUE(Game.GetKeptCommands().IsEmpty());
    // Failed commands still used their identities, so the last identity is 4.
    EXPECT_EQ(Game.GetLastIdentity(), 4u);
}

// The executed hook hears what ran, in its order, after it ran, asynchronous commands too: not an invalid command, not
// one that failed, not what a hold keeps back; a command the hook posts runs in the next update.
TEST_F(Session, TheExecutedHookHearsEachCollectedCommandThatRanInItsOrder)
{
    CSession Game;
    Game.Init("game");
    EXPECT_FALSE(Game.HasExecutedHook());
    std::vector<int> Heard;
    size_t nJournalWhenHeard = 0;
    Game.SetExecutedHook([&](CCommand const& Command) {
        auto const* const pOrder = dynamic_cast<COrder const*>(&Command);
        auto const* const pSetUp = dynamic_cast<CSetUpOrder const*>(&Command);
        auto const* const pAsync = dynamic_cast<CAsyncOrder const*>(&Command);
        Heard.push_back(pOrder != nullptr    ? pOrder->GetValue()
                        : pSetUp != nullptr ? pSetUp->GetValue()
                        : pAsync != nullptr ? pAsync->GetValue()
                                            : -1);
        nJournalWhenHeard = SJournal::Entries().size();
        if (Heard.back() == 1)
        {
            // Posting from inside the hook is allowed; the command waits for a later update.
            Game.Post(new COrder(9));
        }
    });
    EXPECT_TRUE(Game.HasExecutedHook());
    SJournal::OnExecute() = [](CCommand const&, int nValue) {
        if (nValue == 4)
        {
            throw std::runtime_error("broken");
        }
    };
    bool bHold = false;
    Game.SetHoldCondition([&bHold] { return bHold; });
    Game.Post(new COrder(1));
    Game.Post(new CSetUpOrder(2));
    Game.Post(new COrder(3, false));
    Game.Post(new COrder(4));
    Game.Post(new CAsyncOrder(5));
    Game.Post(new COrder(6));
    Game.Update();
    // Value 3 was invalid and value 4 threw, so neither is heard, while the asynchronous 5 is.
    EXPECT_EQ(Heard, (std::vector<int>{ 1, 2, 5, 6 }));
    // Heard once it had run.
    EXPECT_EQ(nJournalWhenHeard, SJournal::Entries().size());
    bHold = true;
    Game.Post(new COrder(7));
    // While the hold stands, 7 and the 9 posted from the hook both wait.
    Game.Update();
    EXPECT_EQ(Heard, (std::vector<int>{ 1, 2, 5, 6 }));
    bHold = false;
    Game.Update();
    // After the release, 9 runs before 7 because it was posted first.
    EXPECT_EQ(Heard, (std::vector<int>{ 1, 2, 5, 6, 9, 7 }));
    Game.SetExecutedHook({});
    EXPECT_FALSE(Game.HasExecutedHook());
    Game.Post(new COrder(8));
    Game.Update();
    EXPECT_EQ(Heard.size(), 6u);
}

TEST_F(Session, AHoldLeavesTheRestOfAnUpdateWaitingInItsOrder)
{
    CSession Game;
    Game.Init("game");
    // The command of value 2 ends the wanted stretch, as a day's tick ends a run of days.
    bool bStretchDone = false;
    // The flag is set by value 2 and then stays set.
    SJournal::OnExecute() = [&bStretchDone](CCommand const&, int nValue) { bStretchDone = bStretchDone || nValue == 2; };
    Game.SetHoldCondition([&bStretchDone] { return bStretchDone; });
    Game.Post(new COrder(1));
    Game.Post(new COrder(2));
    Game.Post(new CSetUpOrder(3));
    Game.Post(new COrder(4));
    // The hold is checked after each command, so 3 and 4 wait behind 2.
    Game.Update();
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2 }));
    EXPECT_EQ(Game.GetHeldCommandCount(), 2);
    // Held commands have not used identities yet, so the last identity is still 2, and the held
    // set-up command is not kept.
    EXPECT_EQ(Game.GetLastIdentity(), 2u);
    EXPECT_TRUE(Game.GetKeptCommands().IsEmpty());

    // While the hold stands nothing runs; a later post waits behind the held commands.
    Game.Post(new COrder(5));
    Game.Update();
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2 }));
    EXPECT_EQ(Game.GetHeldCommandCount(), 3);

    Game.SetHoldCondition({});
    Game.Update();
    // Releasing the hold runs the held commands first and the later post after them, with
    // identities carrying on from 3.
    ASSERT_EQ(SJournal::Values(), (std::vector<int>{ 1, 2, 3, 4, 5 }));
    for (size_t i = 0; i < SJournal::Entries().size(); ++i)
    {
        EXPECT_EQ(SJournal::Entries()[i].m_nIdentity, i + 1);
    }
    EXPECT_EQ(Game.GetHeldCommandCount(), 0);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Out of order message with id "), 0);
    EXPECT_EQ(Game.GetKeptCommands().GetCount(), 1);
    EXPECT_TRUE(Game.GetServer()->Collect().IsEmpty());

    // A session that ends holding commands frees them unrun.
    {
        CSession Ending;
        Ending.Init("ending");
        Ending.SetHoldCondition([] { return true; });
        Ending.Post(new COrder(6));
        Ending.Update();
        EXPECT_EQ(Ending.GetHeldCommandCount(), 1);
    }
    // The ending session's held command never ran, so the journal still has five entries.
    EXPECT_EQ(SJournal::Values().size(), 5u);
}

TEST_F(Session, TwoLocalSessionsEachRunEveryPostUnderTheirOwnName)
{
    CSession Left;
    Left.Init("left");
    CSession Right;
    Right.Init("right");
    Left.Post(new COrder(1));
    Left.Post(new CSetUpOrder(2));
    // A post on one local session is run by every live local session; each numbers it from 1 on
    // its own.
    Left.Update();
    Right.Update();

    std::vector<std::string> Runs;
    for (SExecuted const& Entry : SJournal::Entries())
    {
        Runs.push_back(Entry.m_Session + ":" + std::to_string(Entry.m_nValue) + "#" +
                       std::to_string(Entry.m_nIdentity));
    }
    EXPECT_EQ(Runs, (std::vector<std::string>{ "left:1#1", "left:2#2", "right:1#1", "right:2#2" }));
    ASSERT_EQ(Right.GetKeptCommands().GetCount(), 1);
    // Right keeps its own copy of the set-up command under its own name.
    EXPECT_EQ(support::TextOf((*Right.GetKeptCommands().GetHead())->GetSessionName()), "right");
}

TEST_F(Session, ObserversHearStateChangesInAttachOrder)
{
    struct SStep
    {
        ESessionState m_eState;
        std::vector<ESessionInfoType> m_Told;
    };
    // Entering GAME_STATE_RECEIVED or RUNNING tells observers once, and setting the same state
    // again tells nothing. KICKED tells REMOVED every time, even when repeated. NUMBERED, BANNED,
    // REFUSED and BAD_VERSION tell nothing when set.
    std::vector<SStep> const Steps = {
        { SESSION_STATE_NUMBERED, {} },
        { SESSION_STATE_GAME_STATE_RECEIVED, { SESSION_INFO_GAME_STATE_ARRIVED } },
        { SESSION_STATE_GAME_STATE_RECEIVED, {} },
        { SESSION_STATE_RUNNING, { SESSION_INFO_RUNNING } },
        { SESSION_STATE_RUNNING, {} },
        { SESSION_STATE_KICKED, { SESSION_INFO_REMOVED } },
        { SESSION_STATE_KICKED, { SESSION_INFO_REMOVED } },
        { SESSION_STATE_BANNED, {} },
        { SESSION_STATE_REFUSED, {} },
        { SESSION_STATE_BAD_VERSION, {} },
    };
    CSession Game;
    StartScripted(Game, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    CRecordingObserver First;
    CRecordingObserver Second;
    Game.Attach(&First);
    Game.Attach(&Second);
    for (SStep const& Step : Steps)
    {
        First.m_Changes.clear();
        Second.m_Changes.clear();
        Game.SetState(Step.m_eState);
        EXPECT_EQ(Game.GetState(), Step.m_eState);
        // Both observers must hear the same changes, step by step.
        EXPECT_EQ(First.m_Changes, Step.m_Told) << "state " << Step.m_eState;
        EXPECT_EQ(Second.m_Changes, Step.m_Told) << "state " << Step.m_eState;
    }
    Game.Detach(&First);
    Game.Detach(&Second);
}

TEST_F(Session, RefusedSessionReportsAndStops)
{
    CSession Game;
    CScriptedServer* pServer = StartScripted(Game, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    CRecordingObserver Observer;
    Game.Attach(&Observer);
    Game.SetState(SESSION_STATE_REFUSED);
    // A refused session reports REFUSED from Update, returns false and does not service its
    // transport at all.
    EXPECT_FALSE(Game.Update());
    EXPECT_EQ(Observer.m_Changes, std::vector<ESessionInfoType>{ SESSION_INFO_REFUSED });
    EXPECT_EQ(pServer->m_nUpdates, 0);
    Game.Detach(&Observer);
}

TEST_F(Session, LosingTheHostEndsTheSession)
{
    CSession Game;
    CScriptedServer* pServer = StartScripted(Game, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    Game.SetState(SESSION_STATE_RUNNING);
    CRecordingObserver Observer;
    Game.Attach(&Observer);
    Game.SetHostLost();
    Game.Update();
    EXPECT_EQ(Observer.m_Changes,
              (std::vector<ESessionInfoType>{ SESSION_INFO_HOST_LOST, SESSION_INFO_CANNOT_CONTINUE }));
    // The host loss is told as two notices, while the state itself stays running.
    EXPECT_EQ(Game.GetState(), SESSION_STATE_RUNNING);

    // Waiting for the game state, a loss found by the transport is told in the same update.
    Observer.m_Changes.clear();
    Game.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    // Setting GAME_STATE_RECEIVED notifies on its own, so the changes are cleared again before the
    // update under test.
    Observer.m_Changes.clear();
    pServer->LoseHostOnNextUpdate();
    Game.Update();
    EXPECT_EQ(Observer.m_Changes,
              (std::vector<ESessionInfoType>{ SESSION_INFO_HOST_LOST, SESSION_INFO_CANNOT_CONTINUE }));
    Game.Update();
    // The loss is told once; a further update adds nothing.
    EXPECT_EQ(Observer.m_Changes.size(), 2u);
    Game.Detach(&Observer);
}

TEST_F(Session, WaitingForTheGameStateRunsOnlyAsynchronousCommands)
{
    CSession Game;
    CScriptedServer* pServer = StartScripted(Game, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    Game.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    pServer->Arrive(Numbered<COrder>(5, 1));
    pServer->ArriveAsynchronous(Numbered<CAsyncOrder>(0, 2));
    Game.Update();
    // While waiting for the game state, only the asynchronous command runs, and the numbered one
    // waits.
    EXPECT_EQ(SJournal::Values(), std::vector<int>{ 2 });

    // Not connected yet: nothing runs, the transport is still serviced.
    CSession Idle;
    CScriptedServer* pIdleServer = StartScripted(Idle, "idle", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    pIdleServer->ArriveAsynchronous(Numbered<CAsyncOrder>(0, 3));
    EXPECT_TRUE(Idle.Update());
    // A client that is not connected still services its transport and returns true, but runs
    // nothing, not even the asynchronous command.
    EXPECT_EQ(pIdleServer->m_nUpdates, 1);
    EXPECT_EQ(SJournal::Values(), std::vector<int>{ 2 });

    Game.SetState(SESSION_STATE_RUNNING);
    Game.Update();
    // Once running, the numbered command that waited runs, value 1.
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 2, 1 }));
}

TEST_F(Session, ConstructionByRole)
{
    CSession Local("game", "", SESSION_BASIC_LOCAL, 1632, 8, 0, 0, CVersion("v"), true);
    EXPECT_EQ(Local.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(Local.GetSessionType(), SESSION_TYPE_LOCAL);
    EXPECT_TRUE(Local.IsMaster());
    EXPECT_EQ(Local.GetInternalSessionID(), 1u);
    EXPECT_TRUE(Local.GetConnectionList().IsEmpty());
    EXPECT_EQ(support::TextOf(Local.GetVersion().GetName()), "v");
    CSessionConfiguration const& Configuration = Local.GetSessionConfiguration();
    EXPECT_EQ(support::TextOf(Configuration.GetSessionName()), "");
    EXPECT_EQ(support::TextOf(Configuration.GetName()), "Default Game");
    EXPECT_EQ(Configuration.GetStatus(), GAME_STATUS_OPEN);
    EXPECT_EQ(Configuration.GetBasicType(), SESSION_BASIC_LOCAL);
    EXPECT_EQ(Configuration.GetPort(), 1632);
    // The configuration's type stays NONE even though CheckSessionType answers HOST.
    EXPECT_EQ(Configuration.GetType(), SESSION_TYPE_NONE);
    EXPECT_EQ(Local.CheckSessionType(), SESSION_TYPE_HOST);
    // Construction registers the session under its name.
    EXPECT_EQ(CReferenceObject::GetSession("game"), &Local);

    CSessionConfiguration const Joined("fromscan", "10.0.0.1", 1632, "A game", 0, SESSION_TYPE_HOST,
                                       SESSION_BASIC_LOCAL, GAME_STATUS_OPEN, CVersion("w"), false);
    CSession FromConfiguration(Joined);
    EXPECT_EQ(support::TextOf(FromConfiguration.GetName()), "fromscan");
    EXPECT_EQ(FromConfiguration.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(FromConfiguration.GetSessionType(), SESSION_TYPE_HOST);
    EXPECT_EQ(support::TextOf(FromConfiguration.GetVersion().GetName()), "w");
}

TEST_F(Session, RoleWithoutTransportDropsWhatIsPosted)
{
    // The matchmaking server's transport comes with the matchmaking server.
    CSession Server("matchmaking", "", SESSION_BASIC_METASERVER, 0, 8, 0, 0, CVersion("v"), false);
    // A metaserver role gets no transport here; the session logs that and stays not connected.
    EXPECT_EQ(m_Log.Count(MESSAGING, "No transport for session matchmaking of role 3"), 1);
    EXPECT_EQ(Server.GetState(), SESSION_STATE_NOT_CONNECTED);
    Server.Post(new COrder(1));
    // Without a transport, posts are dropped with a log line, Update and Connect return false, and
    // nothing runs.
    EXPECT_EQ(m_Log.Count(MESSAGING, "has no transport: command dropped"), 1);
    EXPECT_FALSE(Server.Update());
    EXPECT_FALSE(Server.Connect(0));
    EXPECT_TRUE(SJournal::Entries().empty());

    CSession Client("joined", "127.0.0.1", SESSION_BASIC_CLIENT, 0, 8, 0, 0, CVersion("v"), false);
    EXPECT_FALSE(Client.IsMaster());
    EXPECT_EQ(Client.GetSessionType(), SESSION_TYPE_CLIENT);
    // A client is not master, and it is not connected until it joins.
    EXPECT_EQ(Client.GetState(), SESSION_STATE_NOT_CONNECTED);
}

TEST_F(Session, HostListsItselfAndHandsOutMachineIds)
{
    CSession Host;
    CRecordingObserver Observer;
    // The observer is attached before StartScripted so it hears the host start running.
    Host.Attach(&Observer);
    StartScripted(Host, "host", SESSION_BASIC_HOST, SESSION_TYPE_HOST);
    EXPECT_EQ(Observer.m_Changes, std::vector<ESessionInfoType>{ SESSION_INFO_RUNNING });
    EXPECT_EQ(Host.GetState(), SESSION_STATE_RUNNING);
    ASSERT_EQ(Host.GetConnectionList().GetCount(), 1);
    EXPECT_EQ(*Host.GetConnectionList().GetHead(), 1u);
    // Machine ids are handed out from 2 upward, one per call, because the host holds 1.
    EXPECT_EQ(Host.GetMachineID(), 2u);
    EXPECT_EQ(Host.GetMachineID(), 3u);
    Host.ResetMachineID(9);
    EXPECT_EQ(Host.GetInternalSessionID(), 9u);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Machine id 9 assigned"), 1);
    Host.Detach(&Observer);
}

TEST_F(Session, RemovingMachinesListsEveryRemovedEntryAsLost)
{
    CSession Host;
    StartScripted(Host, "host", SESSION_BASIC_HOST, SESSION_TYPE_HOST);
    Host.AddToConnectionList(4);
    Host.AddToConnectionList(5);
    Host.AddToConnectionList(4);

    // Both entries for 4 go. The return value is the new head of the list: 1 here, 5 once 1 is
    // removed, and 0 once the list is empty or the id was never listed.
    EXPECT_EQ(Host.RemoveFromConnectionList(4), 1u);
    EXPECT_EQ(ToVector(Host.GetConnectionList()), (std::vector<uint32_t>{ 1, 5 }));
    EXPECT_EQ(Host.RemoveFromConnectionList(1), 5u);
    EXPECT_EQ(Host.RemoveFromConnectionList(5), 0u);
    EXPECT_EQ(Host.RemoveFromConnectionList(8), 0u);

    CList<uint32_t> const Lost = Host.ReadLostClients();
    // Every removed entry is recorded as lost, duplicates included, and the absent 8 adds nothing.
    EXPECT_EQ(ToVector(Lost), (std::vector<uint32_t>{ 4, 4, 1, 5 }));
    // Reading the lost clients empties the record.
    EXPECT_TRUE(Host.ReadLostClients().IsEmpty());
}

TEST_F(Session, BanTakesTheAddressTheTransportKnows)
{
    CSession Host;
    CScriptedServer* pServer = StartScripted(Host, "host", SESSION_BASIC_HOST, SESSION_TYPE_HOST);
    Host.BanUser(3);
    // Machine 3 has no address the transport knows, so banning it bans nothing that can be looked
    // up.
    EXPECT_FALSE(Host.IsBanned(CServer::UNKNOWN_ADDRESS));
    Host.BanUser(CScriptedServer::KNOWN_MACHINE);
    EXPECT_TRUE(Host.IsBanned(CScriptedServer::KNOWN_ADDRESS));
    EXPECT_EQ(Host.GetClientAdress(CScriptedServer::KNOWN_MACHINE), CScriptedServer::KNOWN_ADDRESS);
    EXPECT_EQ(Host.GetClientPort(3), CServer::UNKNOWN_PORT);
    Host.KickUser(6);
    // Kicks are passed on to the transport with the machine id.
    EXPECT_EQ(pServer->m_Kicked, std::vector<unsigned int>{ 6 });
}

TEST_F(Session, LocalGamesOfTheKindAskedFor)
{
    CSession Joiner;
    CScriptedServer* pServer = StartScripted(Joiner, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    pServer->Find(CSessionConfiguration("a", "10.0.0.2", 1632, "A", 0, SESSION_TYPE_HOST, SESSION_BASIC_HOST,
                                        GAME_STATUS_OPEN, CVersion(""), false));
    pServer->Find(CSessionConfiguration("b", "10.0.0.3", 1632, "B", 0, SESSION_TYPE_METASERVER,
                                        SESSION_BASIC_HOST, GAME_STATUS_OPEN, CVersion(""), false));
    pServer->Find(CSessionConfiguration("c", "10.0.0.4", 1632, "C", 0, SESSION_TYPE_HOST, SESSION_BASIC_HOST,
                                        GAME_STATUS_OPEN, CVersion(""), false));
    Joiner.StartLocalGamesCheck(SESSION_TYPE_HOST);
    std::vector<std::string> Names;
    for (CSessionConfiguration const& Game : Joiner.CheckLocalGames())
    {
        Names.push_back(support::TextOf(Game.GetName()));
    }
    // Asking for hosts returns A and C in the order they were found and leaves out the metaserver
    // B.
    EXPECT_EQ(Names, (std::vector<std::string>{ "A", "C" }));
    Joiner.StartLocalGamesCheck(SESSION_TYPE_LOCAL);
    EXPECT_TRUE(Joiner.CheckLocalGames().IsEmpty());
    // Once the scripted results have been read, the session no longer reports that it is checking.
    EXPECT_FALSE(Joiner.IsChecking());
    EXPECT_EQ(Joiner.CheckSessionType(), SESSION_TYPE_CLIENT);
}

TEST_F(Session, MessagesFromTheHostAreKeptAndTold)
{
    CSession Joiner;
    StartScripted(Joiner, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    CRecordingObserver Observer;
    Joiner.Attach(&Observer);
    CBlob* pBlob = new CBlob();
    pBlob->Append(static_cast<unsigned char>(7));
    Joiner.AppendNewMessage(new CApplicationInitializationMessage(pBlob));
    EXPECT_EQ(Observer.m_nMessages, 1);
    ASSERT_EQ(Joiner.RetrieveApplicationMessages().GetCount(), 1);
    // The retrieved message holds the very blob that was appended, the same pointer.
    EXPECT_EQ((*Joiner.RetrieveApplicationMessages().GetHead())->GetBlob(), pBlob);
    Joiner.Detach(&Observer);
}

TEST_F(Session, NameIsHeldByOneLiveSession)
{
    {
        CSession First;
        First.Init("game");
        {
            CSession Second;
            Second.Init("game");
            // The second Init is refused with a log line, and the name stays with First.
            EXPECT_EQ(m_Log.Count(MESSAGING, "Session name game is in use already"), 1);
            EXPECT_EQ(CReferenceObject::GetSession("game"), &First);
        }
        // Destroying the refused session leaves First registered.
        EXPECT_EQ(CReferenceObject::GetSession("game"), &First);

        // Starting again under another name gives the first name up.
        First.Init("renamed");
        // Init under a new name gives up the old name.
        EXPECT_EQ(CReferenceObject::GetSession("game"), nullptr);
        EXPECT_EQ(CReferenceObject::GetSession("renamed"), &First);
    }
    // Destruction takes the name off the register.
    EXPECT_EQ(CReferenceObject::GetSession("renamed"), nullptr);
}

TEST_F(Session, EndingTellsHowManyCommandsRan)
{
    {
        CSession Game;
        Game.Init("game");
        Game.Post(new COrder(1));
        Game.Post(new COrder(2));
        Game.Update();
        Game.Post(new COrder(3));
    }
    // The third post never ran before the session ended, so the count is 2.
    EXPECT_EQ(m_Log.Count(MESSAGING, "Terminated session game after 2 executed commands"), 1);
}
} // namespace
