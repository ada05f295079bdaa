// A hosted game and joining machines over the loopback network: the join sequence, one command stream on every
// machine, kicks, bans, versions, the checks on what peers send, probes and the local-network scan.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/commandchat.h"
#include "engine/session/enetsupport.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/system/log.h"
#include "sessiontestkit.h"
#include "support/logrecorder.h"
#include "support/rawenetpeer.h"

using namespace sessiontestkit;

namespace
{
// Every session binds and connects on loopback, so these tests need no outside network.
char const LOOPBACK[] = "127.0.0.1";
// Updates a test lets pass before it gives up waiting for something that takes a few on loopback.
constexpr int PATIENCE = 2000;

// Fixture that hosts session "host" on a port the system picks, with short waits. Clients made by
// the tests are owned by m_Clients and pumped together with the host.
class network : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The saved copy is restored in TearDown, so the shortened waits set here do not carry
        // over to other tests.
        m_Saved = AccessNetworkSettings();
        SNetworkSettings& Settings = AccessNetworkSettings();
        // The smallest service timeouts keep each Update short, so the PATIENCE loops end quickly.
        Settings.m_nHostServiceTimeout = 1;
        Settings.m_nClientServiceTimeout = 1;
        Settings.m_nConnectWait = 2000;
        Settings.m_nJoinWait = 2000;
        Settings.m_nProbeWait = 2000;
        Settings.m_nDisconnectWait = 200;
        Settings.m_nPeerTimeoutMinimum = 500;
        Settings.m_nPeerTimeoutMaximum = 1000;
        RegisterTestCommands();
        SJournal::Reset();
        // Port 0 lets the system choose; the port actually bound is read back and given to every
        // client.
        m_pHost = std::make_unique<CSession>(CString("host"), CString(LOOPBACK), SESSION_BASIC_HOST, 0, 8, 0, 0,
                                             CVersion(CString("one")), false);
        ASSERT_TRUE(HostTransport().IsListening());
        m_nPort = HostTransport().GetBoundPort();
        ASSERT_NE(0, m_nPort);
    }
    void TearDown() override
    {
        // Clients are destroyed before the host; the journal and prototypes are cleared after
        // both, and the settings are restored last.
        m_Clients.clear();
        m_pHost.reset();
        SJournal::Reset();
        CCommandFactory::DeleteAllPrototypes();
        AccessNetworkSettings() = m_Saved;
    }

    CNetworkServer& HostTransport() { return static_cast<CNetworkServer&>(*m_pHost->GetServer()); }

    // This only builds the session; joining starts later through StartJoining or Connect.
    CSession& NewClient(std::string const& Name, char const* pVersion = "one")
    {
        m_Clients.push_back(std::make_unique<CSession>(CString(Name.c_str()), CString(LOOPBACK), SESSION_BASIC_CLIENT,
                                                       m_nPort, 8, 0, 0, CVersion(CString(pVersion)), false));
        return *m_Clients.back();
    }
    static CProxyServer& ClientTransport(CSession& Client) { return static_cast<CProxyServer&>(*Client.GetServer()); }

    // Every machine's update, until the condition holds; false when it never did.
    bool PumpUntil(std::function<bool()> const& Done)
    {
        // The condition is checked before each round, so a condition that already holds costs no
        // update; after PATIENCE rounds it is checked once more.
        for (int i = 0; i < PATIENCE; ++i)
        {
            if (Done())
            {
                return true;
            }
            m_pHost->Update();
            for (auto& pClient : m_Clients)
            {
                pClient->Update();
            }
        }
        return Done();
    }
    void Pump(int nRounds)
    {
        int nLeft = nRounds;
        // The counter lambda runs exactly nRounds rounds. For 2, the first check sees 2 and the
        // second sees 1, both false with an update after each, and the third sees 0 and stops.
        PumpUntil([&nLeft] { return nLeft-- <= 0; });
    }

    // A client that joined and replayed the host's set-up commands.
    CSession& JoinedClient(std::string const& Name)
    {
        CSession& Client = NewClient(Name);
        ClientTransport(Client).StartJoining();
        // The game state arrives after the join sequence, and only then does RequestSynch move the
        // client to running and replay the host's kept set-up commands.
        EXPECT_TRUE(PumpUntil([&Client] { return Client.GetState() == SESSION_STATE_GAME_STATE_RECEIVED; }));
        Client.RequestSynch();
        EXPECT_EQ(SESSION_STATE_RUNNING, Client.GetState());
        return Client;
    }

    // What each session executed, as (value, identity).
    static std::vector<std::pair<int, uint32_t>> ExecutedBy(std::string const& Session)
    {
        // Entries keep the journal's order, so equal vectors mean the same commands ran in the
        // same order.
        std::vector<std::pair<int, uint32_t>> Result;
        for (SExecuted const& Entry : SJournal::Entries())
        {
            if (Entry.m_Session == Session)
            {
                Result.emplace_back(Entry.m_nValue, Entry.m_nIdentity);
            }
        }
        return Result;
    }

    SNetworkSettings m_Saved;
    std::unique_ptr<CSession> m_pHost;
    std::vector<std::unique_ptr<CSession>> m_Clients;
    uint16_t m_nPort = 0;
};

using support::CRawPeer;
} // namespace

TEST_F(network, AJoiningMachineGetsItsIdTheMachinesTheTickAndTheGameStateInOrder)
{
    CSession& First = JoinedClient("first");
    // The host is machine 1, so the first client to join is given 2.
    EXPECT_EQ(2u, First.GetInternalSessionID());
    // A raw peer speaks the protocol by hand, so the order of every control message the host sends
    // can be checked.
    CRawPeer Raw(m_nPort);
    ASSERT_TRUE(PumpUntil([&Raw] {
        Raw.Service();
        return Raw.m_bConnected;
    }));
    Raw.SendControl(CNetworkServer::CONTROL_CONNECTION_REQUEST, 0);
    ASSERT_TRUE(PumpUntil([&Raw] {
        Raw.Service();
        for (auto const& [nKind, nValue] : Raw.m_Controls)
        {
            if (nKind == CNetworkServer::CONTROL_GAME_STATE_MESSAGE)
            {
                return true;
            }
        }
        return false;
    }));
    // Machine id 3; the host (1) and the first client (2) are in the session; then itself to everybody; the
    // successor stays the first client; the tick; the game state.
    std::vector<std::pair<uint32_t, uint32_t>> const Expected = {
        {0, 3}, {2, 1}, {2, 2}, {2, 3}, {7, 2}, {1, HostTransport().GetAdress(2)}, {4, 0}, {15, 0},
    };
    ASSERT_GE(Raw.m_Controls.size(), Expected.size());
    for (size_t i = 0; i < Expected.size(); ++i)
    {
        EXPECT_EQ(Expected[i].first, Raw.m_Controls[i].first) << i;
        // Kind 4 carries the current tick, which depends on how many updates have run, so only its
        // kind is compared.
        if (Expected[i].first != 4)
        {
            EXPECT_EQ(Expected[i].second, Raw.m_Controls[i].second) << i;
        }
    }
    // The host now lists itself and both joined machines in order of arrival.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), ToVector(m_pHost->GetConnectionList()));
    // The first client heard of the third machine too.
    EXPECT_TRUE(PumpUntil([&First] { return First.GetConnectionList().GetCount() == 3; }));
    // Markers go out every eleventh update.
    Raw.m_Controls.clear();
    PumpUntil([&Raw] {
        Raw.Service();
        int nMarkers = 0;
        for (auto const& [nKind, nValue] : Raw.m_Controls)
        {
            nMarkers += nKind == CNetworkServer::CONTROL_TICK_MARKER ? 1 : 0;
        }
        return nMarkers >= 3;
    });
    std::vector<uint32_t> Markers;
    for (auto const& [nKind, nValue] : Raw.m_Controls)
    {
        if (nKind == CNetworkServer::CONTROL_TICK_MARKER)
        {
            Markers.push_back(nValue);
        }
    }
    ASSERT_GE(Markers.size(), 3u);
    // Consecutive markers differ by exactly 11 in their values.
    EXPECT_EQ(Markers[0] + 11, Markers[1]);
    EXPECT_EQ(Markers[1] + 11, Markers[2]);
}

TEST_F(network, EveryMachineExecutesTheSameCommandsInTheSameOrder)
{
    // A set-up command before anybody joins: a joining machine replays it.
    m_pHost->Post(new CSetUpOrder(7));
    // Two rounds let the host run and keep the set-up command before anyone joins.
    Pump(2);
    CSession& First = JoinedClient("first");
    CSession& Second = JoinedClient("second");
    // The replayed set-up command runs on the joiner with the host's identity for it, 2.
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>>{{7, 2}}), ExecutedBy("first"));
    for (int n = 0; n < 5; ++n)
    {
        m_pHost->Post(new COrder(100 + n));
        First.Post(new COrder(200 + n));
        Second.Post(new COrder(300 + n));
        // Each round sends one command from each machine, fifteen orders in all.
        Pump(1);
    }
    // An asynchronous command from a client runs on the host only and uses up no identity.
    First.Post(new CAsyncOrder(999));
    // The host runs 17, the set-up command, 15 orders and the asynchronous one; each client runs
    // 16, its replay plus the 15 orders and not the asynchronous one.
    ASSERT_TRUE(PumpUntil([] { return ExecutedBy("host").size() == 17 && ExecutedBy("second").size() == 16 && ExecutedBy("first").size() == 16; }))
        << ExecutedBy("host").size() << " " << ExecutedBy("first").size() << " " << ExecutedBy("second").size();
    std::vector<std::pair<int, uint32_t>> HostStream = ExecutedBy("host");
    ASSERT_EQ(17u, HostStream.size()); // the set-up command, 15 orders and the asynchronous one
    EXPECT_EQ(999, HostStream.back().first);
    HostStream.pop_back();
    // Taking off the asynchronous command and the set-up command leaves the host's 15 orders,
    // which each client's stream must match exactly.
    HostStream.erase(HostStream.begin());
    for (char const* pClient : {"first", "second"})
    {
        std::vector<std::pair<int, uint32_t>> Stream = ExecutedBy(pClient);
        EXPECT_EQ(7, Stream.front().first) << pClient << " replayed the set-up command";
        Stream.erase(Stream.begin());
        EXPECT_EQ(HostStream, Stream) << pClient;
    }
    // Identities run on without a gap: 3 to 17 after the set-up command's 2.
    for (size_t i = 0; i < HostStream.size(); ++i)
    {
        EXPECT_EQ(static_cast<uint32_t>(3 + i), HostStream[i].second);
    }
}

TEST_F(network, TheHostRefusesWhatAMachineMayNotCommandAndWhatAStrangerSends)
{
    CSession& Client = JoinedClient("client");
    // The check passes any non-COrder, anything from machines other than 2, and even-valued
    // orders, so the client's 13 is refused and its 14 passes.
    m_pHost->SetCommandCheck([](CCommand const& Command, uint32_t nMachineId) {
        auto const* pOrder = dynamic_cast<COrder const*>(&Command);
        return pOrder == nullptr || nMachineId != 2 || pOrder->GetValue() % 2 == 0;
    });
    Client.Post(new COrder(13));
    Client.Post(new COrder(14));
    ASSERT_TRUE(PumpUntil([] { return ExecutedBy("client").size() == 1; }));
    // Extra rounds give a refused order the time it would need to show up anywhere.
    Pump(10);
    ASSERT_EQ(1u, ExecutedBy("host").size());
    EXPECT_EQ(14, ExecutedBy("host")[0].first);
    EXPECT_EQ(ExecutedBy("host"), ExecutedBy("client"));

    // A machine that was never admitted sends commands and malformed messages: nothing runs, nothing breaks.
    support::CLogRecorder Log;
    // The stranger connects at transport level but never sends a connection request, so it is
    // never admitted.
    CRawPeer Stranger(m_nPort);
    ASSERT_TRUE(PumpUntil([&Stranger] {
        Stranger.Service();
        return Stranger.m_bConnected;
    }));
    COrder Sneaky(50);
    Sneaky.SetIdentity(99);
    Stranger.SendCommand(Sneaky);
    Stranger.Send(enetsupport::CONTROL_CHANNEL, "abc");
    Stranger.Send(enetsupport::CONTROL_CHANNEL, std::string("\x63\x00\x00\x00\x00\x00\x00\x00", 8));
    Stranger.Send(5, "stray");
    // Three malformed sends follow the command; the log checks below use "at least once", since
    // each may be logged more than once.
    Pump(20);
    EXPECT_EQ(1u, ExecutedBy("host").size());
    EXPECT_GE(Log.Count(MessagingDebug.GetKey(), "Command from a machine that was not admitted dropped"), 1);
    EXPECT_GE(Log.Count(MessagingDebug.GetKey(), "Short control message of 3 bytes dropped"), 1);
    EXPECT_GE(Log.Count(MessagingDebug.GetKey(), "Unknown message received"), 1);
}

TEST_F(network, AClientsCommandsMustRiseInItsOwnNumbering)
{
    CRawPeer Raw(m_nPort);
    ASSERT_TRUE(PumpUntil([&Raw] {
        Raw.Service();
        return Raw.m_bConnected;
    }));
    Raw.SendControl(CNetworkServer::CONTROL_CONNECTION_REQUEST, 0);
    ASSERT_TRUE(PumpUntil([&Raw] {
        Raw.Service();
        // Waiting for the game state as the last control means the raw peer has been admitted, as
        // machine 2 according to the record read below.
        return !Raw.m_Controls.empty() && Raw.m_Controls.back().first == CNetworkServer::CONTROL_GAME_STATE_MESSAGE;
    }));
    // Identities 2 and 3 run, the repeated 3 is dropped, and 5 still runs because it is higher
    // than 3. The host runs them under its own numbering 2, 3, 4, while the machine's record keeps
    // 5 as that machine's last identity.
    for (uint32_t nIdentity : {2u, 3u, 3u, 5u})
    {
        COrder Order(static_cast<int>(nIdentity) * 10);
        Order.SetIdentity(nIdentity);
        Order.SetTickStamp(0);
        Raw.SendCommand(Order);
    }
    // Garbage on the command channel from an admitted machine is dropped too.
    Raw.Send(enetsupport::COMMAND_CHANNEL, std::string("\x01\x02\x03", 3));
    ASSERT_TRUE(PumpUntil([] { return ExecutedBy("host").size() == 3; }));
    Pump(10);
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>>{{20, 2}, {30, 3}, {50, 4}}), ExecutedBy("host"));
    EXPECT_EQ(5u, HostTransport().FindRecord(2)->m_nLastIdentity);
}

TEST_F(network, KickedAndBannedMachinesEndInTheirStates)
{
    CSession& Kicked = JoinedClient("kicked");
    CSession& Staying = JoinedClient("staying");
    CRecordingObserver Observer;
    Kicked.Attach(&Observer);
    // Kicking machine 2 drives that client to the kicked state and takes it off every list,
    // leaving the host with 1 and 3.
    m_pHost->KickUser(2);
    ASSERT_TRUE(PumpUntil([&Kicked] { return Kicked.GetState() == SESSION_STATE_KICKED; }));
    EXPECT_TRUE(PumpUntil([&Staying] { return Staying.GetConnectionList().GetCount() == 2; }));
    EXPECT_EQ((std::vector<uint32_t>{1, 3}), ToVector(m_pHost->GetConnectionList()));
    Kicked.Detach(&Observer);
    // The kicked client's observers heard that it was removed.
    EXPECT_NE(Observer.m_Changes.end(), std::find(Observer.m_Changes.begin(), Observer.m_Changes.end(), SESSION_INFO_REMOVED));

    // The ban goes by address; the new client connects from the same loopback address, so it ends
    // banned and is never added, while machine 3 stays connected.
    m_pHost->BanUser(3);
    CSession& Banned = NewClient("banned");
    ClientTransport(Banned).StartJoining();
    EXPECT_TRUE(PumpUntil([&Banned] { return Banned.GetState() == SESSION_STATE_BANNED; }));
    EXPECT_EQ((std::vector<uint32_t>{1, 3}), ToVector(m_pHost->GetConnectionList()));
}

TEST_F(network, AProbeTellsTheSessionTypeAndADifferentVersion)
{
    std::atomic<bool> bStop(false);
    CSession& Same = NewClient("same");
    CSession& Other = NewClient("other", "two");
    // The probe waits for its answer: the host answers from its own thread meanwhile.
    std::thread Host([this, &bStop] {
        while (!bStop)
        {
            m_pHost->Update();
        }
    });
    ESessionType const eSame = ClientTransport(Same).CheckSessionType();
    ESessionType const eOther = ClientTransport(Other).CheckSessionType();
    bStop = true;
    Host.join();
    EXPECT_EQ(SESSION_TYPE_HOST, eSame);
    // A probe alone leaves a matching client not connected.
    EXPECT_EQ(SESSION_STATE_NOT_CONNECTED, Same.GetState());
    EXPECT_EQ(SESSION_TYPE_HOST, eOther);
    EXPECT_EQ(SESSION_STATE_BAD_VERSION, Other.GetState());
    // A mismatch puts the client in the bad-version state and keeps the host's version name,
    // "one".
    EXPECT_EQ("one", std::string(Other.GetBadVersion().GetName().GetCharPtr()));
}

TEST_F(network, TheLocalNetworkScanFindsTheHostOnce)
{
    // Restricting the scan base to loopback addresses keeps the scan on this machine.
    AccessNetworkSettings().m_ScanBase = "127.0.0.";
    CSession& Scanner = NewClient("scanner");
    CProxyServer& Transport = ClientTransport(Scanner);
    Transport.StartLocalGamesCheck();
    CList<CSessionConfiguration> Found;
    ASSERT_TRUE(PumpUntil([&] {
        Found = Transport.CheckLocalGames();
        return !Found.IsEmpty();
    }));
    // Twenty more rounds give a duplicate answer time to arrive, and there must still be exactly
    // one game.
    Pump(20);
    Found = Transport.CheckLocalGames();
    ASSERT_EQ(1, Found.GetCount());
    CSessionConfiguration const& Game = *Found.begin();
    EXPECT_EQ(LOOPBACK, std::string(Game.GetAddressAsString().GetCharPtr()));
    EXPECT_EQ(m_nPort, Game.GetPort());
    EXPECT_EQ(m_pHost->GetSessionConfiguration().GetName(), Game.GetName());
    EXPECT_EQ(SESSION_TYPE_HOST, Game.GetType());
    Transport.StopLocalGamesCheck();
    EXPECT_FALSE(Transport.IsChecking());
}

TEST_F(network, AGameHostedFromAConfigurationListensWithItsKind)
{
    // A configuration's session accepts as many peers as the network library can number.
    CSessionConfiguration const Hosting(CString("lobby"), CString("localhost"), 0, CString("Brevaine"), 0,
                                        static_cast<ESessionType>(6), SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                        CVersion(CString("one")), true);
    CSession Hosted(Hosting);
    auto const* const pTransport = dynamic_cast<CNetworkServer const*>(Hosted.GetServer());
    ASSERT_NE(nullptr, pTransport);
    ASSERT_TRUE(pTransport->IsListening());
    // The session type given in the configuration is kept as it stands.
    EXPECT_EQ(6, static_cast<int>(Hosted.GetSessionType()));
    EXPECT_NE(0, pTransport->GetBoundPort());
}

TEST_F(network, AJoinNobodyAnswersFailsWhenTheWaitEnds)
{
    AccessNetworkSettings().m_nConnectWait = 100;
    // The host's port with the host gone: nobody answers there.
    uint16_t const nPort = m_nPort;
    m_pHost.reset();
    m_Clients.push_back(std::make_unique<CSession>(CString("lonely"), CString(LOOPBACK), SESSION_BASIC_CLIENT, nPort, 8, 0,
                                                   0, CVersion(CString("one")), false));
    support::CLogRecorder Log;
    // With the wait cut to 100, Connect gives up, leaves the session not connected and logs the
    // failure once.
    EXPECT_FALSE(m_Clients.back()->Connect(0));
    EXPECT_EQ(SESSION_STATE_NOT_CONNECTED, m_Clients.back()->GetState());
    EXPECT_EQ(1, Log.Count(MessagingDebug.GetKey(), "Connection Failed"));
}

TEST_F(network, AChatLineReachesEveryMachine)
{
    // TotalInit is paired with TotalCleanup at the end; the buffer lives in an inner block so that
    // it is destroyed before the cleanup.
    CReferenceObject::TotalInit(0, 1);
    // The chat command's prototype is added on top of the test commands so that it can be read
    // back on each machine.
    CCommandFactory::AddPrototype(std::make_unique<CChatBuffer::CSendChatMessage>());
    CSession& Client = JoinedClient("client");
    std::vector<std::string> Heard;
    {
        // One process holds one buffer under the game's chat identity: each machine's execution reaches it.
        CChatBuffer Buffer(CString("chat"), CHATBUFFER_ID);
        struct SListener : CChatMessageObserver
        {
            explicit SListener(std::vector<std::string>& Lines)
                : m_Lines(Lines)
            {
            }
            void OnNewMessage(CChatMessage const& Message) override { m_Lines.push_back(support::TextOf(Message.GetMsg())); }
            std::vector<std::string>& m_Lines;
        } Listener(Heard);
        Buffer.Attach(&Listener);
        auto pLine = std::make_unique<CStandardChatMessage>(CString("well met"), CString("Ilse"));
        Client.Post(new CChatBuffer::CSendChatMessage(std::move(pLine), &Buffer, Client.GetName()));
        // Two lines are heard because the host and the client both execute the one command, and
        // both reach the same buffer in this process.
        EXPECT_TRUE(PumpUntil([&Heard] { return Heard.size() == 2; }));
        Buffer.Detach(&Listener);
        EXPECT_EQ(2, Buffer.GetMessages().GetCount());
    }
    EXPECT_EQ(2u, Heard.size());
    for (std::string const& Line : Heard)
    {
        // Each machine produced the same line, made from the sender's name and the text.
        EXPECT_EQ("\xA7YIlse\xA7W: well met", Line);
    }
    CReferenceObject::TotalCleanup();
}
