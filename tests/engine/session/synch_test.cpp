// A joining machine: the host's kept set-up commands travel as the game state and are replayed by RequestSynch, also when the game state is damaged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/session/dummyserver.h"
#include "support/logrecorder.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/engine/session/sessiontestkit.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;
using support::CLogRecorder;
using namespace sessiontestkit;

namespace
{
class Synch : public ::testing::Test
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

    // The game-state payload (the message without its header) of a host that
    // executed set-up commands with the given values.
    static std::string HostGameState(std::vector<int> const& Values)
    {
        CSession Host;
        Host.Init("host");
        for (int nValue : Values)
        {
            Host.Post(new CSetUpOrder(nValue));
        }
        Host.Update();
        CBlob const Message = Host.GetServer()->MakeGameStateMessage();
        return support::BytesOf(Message).substr(CServer::CONTROL_HEADER_SIZE);
    }

    // A joiner waiting in state 6 with the payload as its game state.
    CScriptedServer* Join(CSession& Joiner, std::string const& Payload)
    {
        CScriptedServer* pServer = StartScripted(Joiner, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
        Joiner.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
        CBlob* pGameState = new CBlob();
        pGameState->Append(Payload.data(), static_cast<uint32_t>(Payload.size()));
        Joiner.SetGameState(pGameState);
        return pServer;
    }

    CLogRecorder m_Log;
};

TEST_F(Synch, JoinerReplaysTheHostsSetUpInOrder)
{
    std::string const Payload = HostGameState({ 1, 2, 3 });
    SJournal::Reset();
    CSession Joiner;
    CScriptedServer* pServer = Join(Joiner, Payload);
    CRecordingObserver Observer;
    Joiner.Attach(&Observer);
    // What came before the game state runs after the host's set-up.
    pServer->ArriveBeforeSynch(Numbered<COrder>(8, 10));
    pServer->ArriveBeforeSynch(Numbered<COrder>(9, 11, false));
    // What is queued for the running session waits for it.
    pServer->Arrive(Numbered<COrder>(10, 12));

    Joiner.RequestSynch();

    std::vector<std::string> Runs;
    for (SExecuted const& Entry : SJournal::Entries())
    {
        Runs.push_back(Entry.m_Session + ":" + std::to_string(Entry.m_nValue));
    }
    EXPECT_EQ(Runs, (std::vector<std::string>{ "joiner:1", "joiner:2", "joiner:3", "joiner:10", "joiner:12" }));
    EXPECT_EQ(Joiner.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(Observer.m_Changes, std::vector<ESessionInfoType>{ SESSION_INFO_RUNNING });
    EXPECT_FALSE(Joiner.HasGameState());
    // The replayed set-up and the early command stay kept; the invalid one is gone.
    EXPECT_EQ(Joiner.GetKeptCommands().GetCount(), 4);
    for (CCommand const* pKept : Joiner.GetKeptCommands())
    {
        EXPECT_EQ(support::TextOf(pKept->GetSessionName()), "joiner");
    }
    EXPECT_TRUE(pServer->GetCommandsBeforeSynch().IsEmpty());
    EXPECT_EQ(m_Log.Count(MESSAGING, "REQUESTING SYNCH"), 2);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Executing 3 commands."), 1);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Atempted to execute invalid order with stamp"), 1);
    EXPECT_EQ(m_Log.Count(MESSAGING, "REQUESTING SYNCHED"), 1);
    Joiner.Detach(&Observer);
}

TEST_F(Synch, NothingHappensBeforeTheGameStateArrives)
{
    CSession Joiner;
    StartScripted(Joiner, "joiner", SESSION_BASIC_CLIENT, SESSION_TYPE_CLIENT);
    Joiner.SetState(SESSION_STATE_NUMBERED);
    Joiner.RequestSynch();
    EXPECT_EQ(Joiner.GetState(), SESSION_STATE_NUMBERED);
    Joiner.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    Joiner.RequestSynch();
    EXPECT_EQ(Joiner.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
    EXPECT_EQ(m_Log.Count(MESSAGING, "REQUESTING SYNCH"), 2);
    EXPECT_EQ(m_Log.Count(MESSAGING, "REQUESTING SYNCHED"), 0);
}

TEST_F(Synch, EmptyGameStateStartsTheSession)
{
    CSession Joiner;
    Join(Joiner, "");
    Joiner.RequestSynch();
    EXPECT_EQ(Joiner.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Executing 0 commands."), 1);
}

TEST_F(Synch, CommandsKeptBeforeTheGameStateComeFirst)
{
    std::string const Payload = HostGameState({ 1 });
    SJournal::Reset();
    CSession Joiner;
    CScriptedServer* pServer = Join(Joiner, Payload);
    // A set-up command that reached the running session before any game
    // state would be replayed first: bring one in through a running update.
    Joiner.SetState(SESSION_STATE_RUNNING);
    pServer->Arrive(Numbered<CSetUpOrder>(4, 7));
    Joiner.Update();
    ASSERT_EQ(Joiner.GetKeptCommands().GetCount(), 1);
    Joiner.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    SJournal::Reset();

    Joiner.RequestSynch();
    EXPECT_EQ(SJournal::Values(), (std::vector<int>{ 7, 1 }));
}

TEST_F(Synch, RefusedReplayIsNeitherRunNorPassedOn)
{
    // A game state whose second entry its own IsValid refuses.
    CBlob Payload;
    {
        CList<CCommand*> List;
        List.Append(new CSetUpOrder(1));
        List.Append(new CSetUpOrder(2, false));
        CWriter Writer(new CMemoryFile(&Payload, true, FILETYPE_BINARY));
        Writer.Write(KEYWORD_COMMANDLIST, List);
        DeleteAll(List);
    }
    CSession Joiner;
    Join(Joiner, support::BytesOf(Payload));
    Joiner.RequestSynch();
    EXPECT_EQ(SJournal::Values(), std::vector<int>{ 1 });
    EXPECT_EQ(Joiner.GetKeptCommands().GetCount(), 1);
    EXPECT_EQ(m_Log.Count(RANDOM, "Atempted to execute invalid order with token 198"), 1);
}

// Damaged game states: every cut, random mutations and random bytes.

TEST_F(Synch, EveryCutOfTheGameStateReplaysOnlyWholeCommands)
{
    std::string const Payload = HostGameState({ 1, 2, 3 });
    for (size_t nLength = 0; nLength <= Payload.size(); ++nLength)
    {
        SJournal::Reset();
        CSession Joiner;
        Join(Joiner, Payload.substr(0, nLength));
        Joiner.RequestSynch();
        EXPECT_EQ(Joiner.GetState(), SESSION_STATE_RUNNING);
        std::vector<int> const Values = SJournal::Values();
        // A prefix of the host's order, never a command with a cut member.
        ASSERT_LE(Values.size(), 3u);
        for (size_t i = 0; i < Values.size(); ++i)
        {
            EXPECT_EQ(Values[i], static_cast<int>(i) + 1) << "cut at " << nLength;
        }
        if (nLength == Payload.size())
        {
            EXPECT_EQ(Values.size(), 3u);
        }
    }
}

TEST_F(Synch, DamagedGameStatesNeverCrash)
{
    std::string const Payload = HostGameState({ 1, 2 });
    CFuzzRandom Random(0x5A7C4);
    for (int nRound = 0; nRound < 1500; ++nRound)
    {
        std::string const Damaged = nRound % 3 == 0 ? Random.Bytes(Random.Below(96)) : Mutate(Payload, Random);
        CSession Joiner;
        Join(Joiner, Damaged);
        Joiner.RequestSynch();
        ASSERT_EQ(Joiner.GetState(), SESSION_STATE_RUNNING);
        for (CCommand const* pKept : Joiner.GetKeptCommands())
        {
            ASSERT_NE(CCommandFactory::FindPrototype(pKept->GetSpecificTokenType()), nullptr);
        }
    }
}

TEST_F(Synch, GameStateOfAnotherKindIsIgnored)
{
    CBlob Other;
    {
        CWriter Writer(new CMemoryFile(&Other, true, FILETYPE_BINARY));
        COrder const Order(5);
        Order.WriteCommand(Writer);
    }
    CSession Joiner;
    Join(Joiner, support::BytesOf(Other));
    Joiner.RequestSynch();
    EXPECT_TRUE(SJournal::Entries().empty());
    EXPECT_EQ(m_Log.Count(MESSAGING, "Game state of session joiner holds no command list"), 1);
    EXPECT_EQ(Joiner.GetState(), SESSION_STATE_RUNNING);
}
} // namespace
