// The matchmaking server's transport: peers that never joined, oversized and deeply nested packets, floods of requests and of connections from one address, banned addresses, and the version probe.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "support/logrecorder.h"
#include "support/text.h"

using matchmakertestkit::CScriptedClient;
using support::CLogRecorder;

namespace
{
// The log category whose lines the recorder counts in these tests: joins, commands of peers that
// never joined, packets and requests over the limits.
constexpr int TRANSPORT_LOG = 769;

// A bare network peer that sends what a test makes it send.
class CRawPeer
{
public:
    // Makes a client host for one peer with two channels and starts a connection to the server's
    // loopback port. Poll reads commands on channel 0 and control packets on channel 1. The
    // connection only completes once Poll has serviced the host, so Raw() pumps until m_bConnected
    // is set.
    explicit CRawPeer(uint16_t nPort)
    {
        enetsupport::Start();
        m_pHost = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress Address{};
        enet_address_set_host(&Address, "127.0.0.1");
        Address.port = nPort;
        m_pPeer = enet_host_connect(m_pHost, &Address, 2, 0);
    }
    // Says goodbye, so that the server lets the connection go at once.
    ~CRawPeer()
    {
        // The goodbye goes out at once without waiting for an acknowledgement, and it needs the
        // host to still exist, so it comes before the host is destroyed.
        enet_peer_disconnect_now(m_pPeer, 0);
        enet_host_destroy(m_pHost);
    }

    // Services the host; notes the connection and the control kinds and commands that came.
    void Poll()
    {
        ENetEvent Event{};
        // A timeout of 0 drains only the events already queued, so one Poll never holds up the
        // pump loop.
        while (enet_host_service(m_pHost, &Event, 0) > 0)
        {
            if (Event.type == ENET_EVENT_TYPE_CONNECT)
            {
                m_bConnected = true;
            }
            else if (Event.type == ENET_EVENT_TYPE_DISCONNECT)
            {
                m_bConnected = false;
            }
            else if (Event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enetsupport::SControl Control;
                // A channel-1 packet that parses as a control adds one kind and its value at the
                // same index. Any channel-0 packet counts as one command without being decoded. A
                // channel-1 packet that fails to parse is neither kept nor counted.
                if (Event.channelID == 1 && enetsupport::ReadControl(Event.packet, Control))
                {
                    m_Controls.push_back(Control.m_nKind);
                    m_Values.push_back(Control.m_nValue);
                }
                else if (Event.channelID == 0)
                {
                    ++m_nCommands;
                }
                // Every received packet is freed here, whatever became of it, because the receiver
                // owns it after enet_host_service.
                enet_packet_destroy(Event.packet);
            }
        }
    }
    // Every control this peer sends carries the value 0.
    void SendControl(uint32_t nKind) { enetsupport::SendControl(m_pHost, m_pPeer, nKind, 0); }
    void SendBytes(std::string const& Bytes)
    {
        // The bytes go on channel 0, the channel the server reads commands from. The flush sends
        // them now instead of on the host's next service.
        enetsupport::SendBytes(m_pHost, m_pPeer, 0, Bytes.data(), static_cast<uint32_t>(Bytes.size()), true);
        enet_host_flush(m_pHost);
    }

    // Set by the connect event and cleared by the disconnect event; this is the transport
    // connection only, not a join.
    bool m_bConnected = false;
    std::vector<uint32_t> m_Controls;
    // Parallel to m_Controls, so m_Values[i] is the value that came with m_Controls[i].
    std::vector<uint32_t> m_Values;
    int m_nCommands = 0;

private:
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
};

// The command's bytes as a client puts them on channel 0, so a test can send them whole, cut short
// or padded.
std::string WireOf(CCommand const& Command)
{
    CBlob const Bytes = enetsupport::WriteCommand(Command);
    return std::string(static_cast<char const*>(Bytes.GetData()), Bytes.GetSize());
}

class matchmaker_transport : public ::testing::Test
{
protected:
    // Network waits become immediate before the server opens. Prototypes are reset and the
    // matchmaking messages registered again so that commands can be read. Each test gets its own
    // folder and, with PostgreSQL, empty tables. Only Ada has an account here.
    void SetUp() override
    {
        matchmakertestkit::UseImmediateNetworkWaits();
        CReferenceObject::TotalInit(0, 1);
        CCommandFactory::DeleteAllPrototypes();
        RegisterMetaserverMessages();
        std::filesystem::path const Folder =
            matchmakertestkit::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        matchmakertestkit::DropPostgresTables(matchmakertestkit::TestSettings(Folder));
        m_pServer = std::make_unique<CMatchmakerServer>(matchmakertestkit::TestSettings(Folder), [this] { return m_nNow; });
        ASSERT_TRUE(m_pServer->Open(true));
        m_pServer->SetServiceTimeout(0);
        AddMatchmakerUser(m_pServer->AccessDatabase(), m_pServer->GetSettings(), "Ada", "pw-ada");
    }
    void TearDown() override
    {
        // Peers and clients go first so that they say goodbye while the server still exists;
        // factory and reference cleanup come last.
        m_Raw.clear();
        m_Clients.clear();
        m_pServer.reset();
        CCommandFactory::DeleteAllPrototypes();
        CReferenceObject::TotalCleanup();
    }
    void Step()
    {
        m_pServer->RunOnce();
        for (auto& pRaw : m_Raw)
        {
            pRaw->Poll();
        }
        for (auto& pClient : m_Clients)
        {
            pClient->Poll();
        }
    }
    // The five-second limit runs on the platform clock, so advancing m_nNow never shortens it.
    bool Until(std::function<bool()> const& Done) { return matchmakertestkit::PumpUntil([this] { Step(); }, Done); }
    // Fifty turns with nothing awaited, for checks that something did not happen.
    void Settle()
    {
        for (int i = 0; i < 50; ++i)
        {
            Step();
        }
    }
    // The peer is connected but has sent no control, so the server still treats it as not joined.
    CRawPeer& Raw()
    {
        m_Raw.push_back(std::make_unique<CRawPeer>(m_pServer->GetPort()));
        CRawPeer& Peer = *m_Raw.back();
        EXPECT_TRUE(Until([&] { return Peer.m_bConnected; }));
        return Peer;
    }

    // The scripted clock the server reads, in milliseconds; tests advance it to move past
    // rate-limit windows and idle timeouts.
    int64_t m_nNow = 1000;
    std::unique_ptr<CMatchmakerServer> m_pServer;
    std::vector<std::unique_ptr<CRawPeer>> m_Raw;
    std::vector<std::unique_ptr<CScriptedClient>> m_Clients;
};

TEST_F(matchmaker_transport, PeersThatNeverJoinedHaveNoSay)
{
    CLogRecorder Recorder;
    CRawPeer& Peer = Raw();
    Peer.SendBytes(WireOf(CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>())));
    // Settle rather than Until: what is being checked is that no answer comes.
    Settle();
    EXPECT_EQ(Peer.m_nCommands, 0);
    EXPECT_EQ(m_pServer->AccessApplication().GetUserCount(), 0);
    EXPECT_EQ(Recorder.Count(TRANSPORT_LOG, "Command of a peer that never joined"), 1);
    // Joined, it is heard; a probe is answered with the version and the session type 4.
    Peer.SendControl(8);
    Peer.SendControl(13);
    // The sends at 475 and 476 bring back four controls, and the test relies on their order.
    ASSERT_TRUE(Until([&] { return Peer.m_Controls.size() >= 4; }));
    EXPECT_EQ(Peer.m_Controls[0], 0u);
    EXPECT_EQ(Peer.m_Controls[1], 15u);
    EXPECT_EQ(Peer.m_Controls[2], 18u);
    EXPECT_EQ(Peer.m_Controls[3], 14u);
    Peer.SendBytes(WireOf(CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>())));
    // A successful login brings this peer two commands, the same count the flood test starts from.
    ASSERT_TRUE(Until([&] { return Peer.m_nCommands == 2; }));
    EXPECT_EQ(m_pServer->AccessApplication().GetUserCount(), 1);
}

TEST_F(matchmaker_transport, DamagedOversizedAndNestedPacketsAreDropped)
{
    CLogRecorder Recorder;
    CRawPeer& Peer = Raw();
    // The control exchange must finish before command bytes are heard at all.
    Peer.SendControl(8);
    ASSERT_TRUE(Until([&] { return Peer.m_Controls.size() >= 2; }));
    std::string const Login = WireOf(CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>()));
    // Each prefix of the login, of length 0, 3, 6 and so on, goes out as its own packet, and none
    // of them is the whole command.
    for (size_t nCut = 0; nCut < Login.size(); nCut += 3)
    {
        Peer.SendBytes(Login.substr(0, nCut));
    }
    std::string Oversized = WireOf(CLogout("Ada", "pw-ada"));
    // Padded with 'x' to ten bytes past the wire's packet limit.
    Oversized.resize(metaserverwire::MAXIMUM_PACKET_SIZE + 10, 'x');
    Peer.SendBytes(Oversized);
    // A fixed head and twenty copies of one group. The test expects this packet to be dropped as
    // well.
    std::string Nested = std::string("\xd8\x00", 2);
    for (int i = 0; i < 20; ++i)
    {
        Nested += std::string("\x01\x00\x03\x00", 4);
    }
    Peer.SendBytes(Nested);
    Settle();
    EXPECT_EQ(Peer.m_nCommands, 0);
    EXPECT_EQ(m_pServer->AccessApplication().GetUserCount(), 0);
    EXPECT_EQ(Recorder.Count(TRANSPORT_LOG, "Oversized or too deeply nested packet"), 1);
    // The whole login still works, once the flood's second has passed.
    m_nNow += 5000;
    Peer.SendBytes(Login);
    ASSERT_TRUE(Until([&] { return Peer.m_nCommands == 2; }));
}

TEST_F(matchmaker_transport, FloodsFromOneAddressAreCut)
{
    CLogRecorder Recorder;
    CRawPeer& Peer = Raw();
    Peer.SendControl(8);
    ASSERT_TRUE(Until([&] { return Peer.m_Controls.size() >= 2; }));
    Peer.SendBytes(WireOf(CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>())));
    ASSERT_TRUE(Until([&] { return Peer.m_nCommands == 2; }));
    // Each wrong keep-alive is answered while the burst lasts: 40 requests, two of them spent already.
    for (int i = 0; i < 60; ++i)
    {
        Peer.SendBytes(WireOf(CKeepAlive("Ada", "wrong")));
    }
    Settle();
    // Sixty keep-alives with a wrong password are sent. Only the 38 left of the burst are
    // answered, one command each, and the limit is logged once however many go over it.
    EXPECT_EQ(Peer.m_nCommands, 2 + 38);
    EXPECT_EQ(Recorder.Count(TRANSPORT_LOG, "Request over the limit"), 1);
    // A second later twenty more.
    m_nNow += 1000;
    for (int i = 0; i < 30; ++i)
    {
        Peer.SendBytes(WireOf(CKeepAlive("Ada", "wrong")));
    }
    Settle();
    EXPECT_EQ(Peer.m_nCommands, 2 + 38 + 20);
}

TEST_F(matchmaker_transport, EightConnectionsPerAddressAndBannedAddresses)
{
    CLogRecorder Recorder;
    // Nine peers are created without waiting for any of them to connect.
    for (int i = 0; i < 9; ++i)
    {
        m_Raw.push_back(std::make_unique<CRawPeer>(m_pServer->GetPort()));
    }
    Settle();
    // The ninth is let go as soon as it arrives.
    ASSERT_TRUE(Until([&] {
        // Eight connections are accepted and the ninth is cut with one log line.
        return Recorder.Count(TRANSPORT_LOG, "CONNECTION DETECTED") == 8 &&
               Recorder.Count(TRANSPORT_LOG, "Connection over the limit") == 1;
    }));
    // They say goodbye, and their places are free again.
    m_Raw.clear();
    Settle();
    // A banned address asking to join gets {17, 0} and no machine id.
    CRawPeer& Joined = Raw();
    Joined.SendControl(8);
    ASSERT_TRUE(Until([&] { return Joined.m_Controls.size() >= 2; }));
    ASSERT_EQ(Joined.m_Controls[0], 0u);
    // The ban uses the value that came with the first control of a peer that did join.
    m_pServer->AccessSession().BanUser(Joined.m_Values[0]);
    EXPECT_TRUE(m_pServer->AccessSession().IsBanned(0x0100007Fu));
    // The count taken now shows at the end that the banned peer was never added to the connection
    // list.
    size_t const nListed = m_pServer->AccessSession().GetConnectionList().GetCount();
    CRawPeer& Banned = Raw();
    Banned.SendControl(8);
    ASSERT_TRUE(Until([&] { return !Banned.m_Controls.empty(); }));
    // The banned peer receives exactly one control.
    EXPECT_EQ(Banned.m_Controls, std::vector<uint32_t>{ 17u });
    EXPECT_EQ(m_pServer->AccessSession().GetConnectionList().GetCount(), nListed);
}
} // namespace
