// The matchmaking server: logins per second with the stored-password hash at its shipped cost, chat lines relayed
// per second to the 200 members of a channel connected over the loopback interface, and the listing of 1,000 open
// games sent to a client.
#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/md5.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"
#include "engine/session/networksettings.h"
#include "engine/system/log.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"

namespace
{
// A server in a fresh folder with "GENERAL", on an ephemeral port, at the shipped password cost.
std::unique_ptr<CMatchmakerServer> OpenBenchServer(std::string const& Name, SMatchmakerLimits const& Limits)
{
    // The folder is emptied and recreated, so each run starts with a new database.
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / ("rz5-matchmaker-bench-" + Name);
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    CMatchmakerSettings Settings;
    CArray<CChannel> Channels;
    Channels.push_back(CChannel("GENERAL", 1, false));
    Settings.AccessConfiguration().SetChannels(Channels);
    // Port 0 leaves the choice of port to the system; ServerAddress reads the bound port back
    // through GetPort.
    Settings.AccessConfiguration().SetPort(0);
    Settings.SetDatabase("sqlite", CString((Folder / "bench.db").string()));
    Settings.AccessLimits() = Limits;
    auto pServer = std::make_unique<CMatchmakerServer>(Settings);
    if (!pServer->Open(true))
    {
        // Callers treat a null server as a skipped benchmark.
        return nullptr;
    }
    // The benchmarks drive the server themselves through RunOnce, so the service timeout is zero.
    pServer->SetServiceTimeout(0);
    return pServer;
}

// A request as it arrives from the peer at the address and port.
template<class T>
T* FromPeer(T* pRequest, uint32_t nAddress, uint16_t nPort)
{
    // The request is returned unchanged so the caller can wrap it in a unique_ptr in the same
    // expression.
    pRequest->SetRecipientAdress(nAddress);
    pRequest->SetRecipientPort(nPort);
    return pRequest;
}

// The loopback address and port of the server.
ENetAddress ServerAddress(CMatchmakerServer const& Server)
{
    ENetAddress Address{};
    enet_address_set_host(&Address, "127.0.0.1");
    Address.port = Server.GetPort();
    return Address;
}

// A host of its own, connected to the server and joined as the server's clients join.
ENetHost* JoinedHost(CMatchmakerServer& Server, ENetAddress const& Address)
{
    // A client host bound to no fixed address, with one peer, two channels and no bandwidth
    // limits; it connects to the server over two channels.
    ENetHost* const pHost = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* const pPeer = enet_host_connect(pHost, &Address, 2, 0);
    ENetEvent Event{};
    bool bConnected = false;
    // Each turn runs the server once and drains the client's events until the connect event
    // arrives. The bound of 100,000 turns keeps a server that never answers from hanging the
    // benchmark.
    for (int nTurn = 0; nTurn < 100000 && !bConnected; ++nTurn)
    {
        Server.RunOnce();
        while (enet_host_service(pHost, &Event, 0) > 0)
        {
            bConnected = bConnected || Event.type == ENET_EVENT_TYPE_CONNECT;
        }
    }
    enetsupport::SendControl(pHost, pPeer, 8, 0);
    return pHost;
}

void BM_MatchmakerLogin(benchmark::State& State)
{
    // Set-up order matters: the null logger comes first, then the old command prototypes are
    // cleared before the metaserver messages are registered. The teardown at the end undoes these
    // steps in reverse.
    CLogger::SetInstance(new CNullLogger);
    CReferenceObject::TotalInit(0, 1);
    CCommandFactory::DeleteAllPrototypes();
    RegisterMetaserverMessages();
    SMatchmakerLimits Limits;
    std::unique_ptr<CMatchmakerServer> pServer = OpenBenchServer("login", Limits);
    if (pServer == nullptr)
    {
        State.SkipWithError("the server did not open");
        return;
    }
    AddMatchmakerUser(pServer->AccessDatabase(), pServer->GetSettings(), "Ada", "pw-ada");
    CMetaServerApplication& Application = pServer->AccessApplication();
    for (auto _ : State)
    {
        // Each iteration logs the same stored user in and then out from one fixed peer address and
        // port, so the password check runs on every login.
        std::unique_ptr<CRequestLogin> const pLogin(
            FromPeer(new CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>()), 0x0100007Fu, 5000));
        Application.OnRequest(*pLogin);
        std::unique_ptr<CLogout> const pLogout(FromPeer(new CLogout("Ada", "pw-ada"), 0x0100007Fu, 5000));
        Application.OnRequest(*pLogout);
        // A user still counted after logout would make later logins measure something else, so the
        // run stops.
        if (Application.GetUserCount() != 0)
        {
            State.SkipWithError("the login did not end");
            break;
        }
    }
    State.SetItemsProcessed(State.iterations());
    // The server is destroyed before the command factory and the reference objects are cleaned up.
    pServer.reset();
    CCommandFactory::DeleteAllPrototypes();
    CReferenceObject::TotalCleanup();
    CLogger::SetInstance(nullptr);
}
BENCHMARK(BM_MatchmakerLogin)->Unit(benchmark::kMillisecond);

// Members connected over the loopback interface: every relayed line is written, sent and received.
void BM_MatchmakerChatRelay(benchmark::State& State)
{
    constexpr int MEMBERS = 200;
    CLogger::SetInstance(new CNullLogger);
    CReferenceObject::TotalInit(0, 1);
    CCommandFactory::DeleteAllPrototypes();
    RegisterMetaserverMessages();
    AccessNetworkSettings().m_nHostServiceTimeout = 0;
    SMatchmakerLimits Limits;
    // The limits are raised so rate limiting never throttles the relay. Every member shares the
    // loopback address, so connections per address must allow all 200.
    Limits.m_nChatLinesPerFiveSeconds = 1000000000;
    Limits.m_nConnectionsPerAddress = MEMBERS;
    Limits.m_nRequestBurst = 1000000;
    std::unique_ptr<CMatchmakerServer> pServer = OpenBenchServer("chat", Limits);
    if (pServer == nullptr || !enetsupport::Start())
    {
        State.SkipWithError("the server did not open");
        return;
    }
    // The members' own hosts, each joined as the server's clients join.
    std::vector<ENetHost*> Members;
    ENetAddress const Server = ServerAddress(*pServer);
    for (int i = 0; i < MEMBERS; ++i)
    {
        Members.push_back(JoinedHost(*pServer, Server));
    }
    CMetaServerApplication& Application = pServer->AccessApplication();
    // This digest of "pw" matches the password that every member's requests carry.
    CString const Digest = MD5::HexOf("pw");
    for (int i = 0; i < MEMBERS; ++i)
    {
        // Members are marked logged in directly rather than through login requests. Member i gets
        // id i + 1 and its own host's bound port, so the server addresses each relayed line to
        // that host. The member then joins "GENERAL" as that peer.
        CString const Name = CString("member") + CString(i);
        auto const nId = static_cast<uint32_t>(i + 1);
        uint16_t const nPort = enetsupport::BoundPort(Members[static_cast<size_t>(i)]);
        Application.SetUserLoggedIn(std::make_unique<CMetaserverUser>(Name, Digest, nId, Server.host, nPort, CString()));
        std::unique_ptr<CJoinChannel> const pJoin(FromPeer(
            new CJoinChannel("GENERAL", nId, "", Name, "pw", CRef<TChannelHandlerInterface>()), Server.host, nPort));
        Application.OnRequest(*pJoin);
    }
    // The benchmark needs every member in the channel; otherwise each relay would reach fewer
    // hosts.
    if (Application.GetChannel("GENERAL")->GetMembers().size() != MEMBERS)
    {
        State.SkipWithError("the members did not join");
        return;
    }
    // One line from member0 (id 1) is reused on every iteration.
    std::unique_ptr<CSendMessage> const pLine(FromPeer(new CSendMessage("Fair winds to every harbour", 1, "member0", "pw"),
                                                       Server.host, enetsupport::BoundPort(Members[0])));
    int64_t nReceived = 0;
    ENetEvent Event{};
    // The timed work is handling the line, one server pass that sends it, and every member host
    // draining its events. Channel-0 receives are counted, and each packet is destroyed.
    for (auto _ : State)
    {
        Application.OnRequest(*pLine);
        pServer->RunOnce();
        for (ENetHost* pHost : Members)
        {
            while (enet_host_service(pHost, &Event, 0) > 0)
            {
                if (Event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    nReceived += Event.channelID == 0 ? 1 : 0;
                    enet_packet_destroy(Event.packet);
                }
            }
        }
    }
    // Each iteration relays to 200 members, so items per second counts delivered lines. The
    // "received" counter shows how many actually arrived during the run.
    State.SetItemsProcessed(State.iterations() * MEMBERS);
    State.counters["received"] = static_cast<double>(nReceived);
    // The member hosts are destroyed before the server is reset.
    for (ENetHost* pHost : Members)
    {
        enet_host_destroy(pHost);
    }
    pServer.reset();
    CCommandFactory::DeleteAllPrototypes();
    CReferenceObject::TotalCleanup();
    CLogger::SetInstance(nullptr);
}
BENCHMARK(BM_MatchmakerChatRelay)->Unit(benchmark::kMicrosecond);

// The server's time for one listing of the open games, 1,000 of them with a few players each: the request handled, the
// listing written and sent to the client connected over the loopback interface.
void BM_MatchmakerGameListing(benchmark::State& State)
{
    constexpr int GAMES = 1000;
    CLogger::SetInstance(new CNullLogger);
    CReferenceObject::TotalInit(0, 1);
    CCommandFactory::DeleteAllPrototypes();
    RegisterMetaserverMessages();
    AccessNetworkSettings().m_nHostServiceTimeout = 0;
    SMatchmakerLimits Limits;
    Limits.m_nRequestBurst = 1000000;
    std::unique_ptr<CMatchmakerServer> pServer = OpenBenchServer("games", Limits);
    if (pServer == nullptr || !enetsupport::Start())
    {
        State.SkipWithError("the server did not open");
        return;
    }
    ENetAddress const Server = ServerAddress(*pServer);
    ENetHost* const pViewer = JoinedHost(*pServer, Server);
    uint16_t const nViewerPort = enetsupport::BoundPort(pViewer);
    CMetaServerApplication& Application = pServer->AccessApplication();
    CString const Digest = MD5::HexOf("pw");
    // Each creator logged in from a peer of its own; its game announced without a row, joined by three more names.
    for (int i = 0; i < GAMES; ++i)
    {
        CString const Name = CString("captain") + CString(i);
        // Creators get distinct ports with no host behind them, for example creator 999 gets port
        // 20999. Their games alternate one flag, and every third game gets the text "secret". Each
        // game is found by its creator's name and given three more players.
        auto const nPort = static_cast<uint16_t>(20000 + i);
        Application.SetUserLoggedIn(
            std::make_unique<CMetaserverUser>(Name, Digest, static_cast<uint32_t>(i + 1), Server.host, nPort, CString()));
        CGameInfo Game(2, 0, 0, Name + "'s Game", Name, i % 2 == 0, i % 3 == 0 ? "secret" : "", CMetaserverDate());
        Game.SetId(i + 1);
        std::unique_ptr<CAnnounceGame> const pAnnounce(FromPeer(new CAnnounceGame(Game, Name, "pw", false), Server.host, nPort));
        Application.OnRequest(*pAnnounce);
        for (int nPlayer = 0; nPlayer < 3; ++nPlayer)
        {
            Application.GetGame(Name)->AddPlayer(CString("deckhand") + CString(nPlayer));
        }
    }
    // The viewer gets id 1001, one past the creators, and the port of its connected host, so the
    // listing is sent there.
    Application.SetUserLoggedIn(std::make_unique<CMetaserverUser>("viewer", Digest, GAMES + 1, Server.host, nViewerPort,
                                                                  CString()));
    if (Application.GetGameCount() != GAMES)
    {
        State.SkipWithError("the games were not announced");
        return;
    }
    std::unique_ptr<CSimpleRequest> const pRequest(
        FromPeer(new CSimpleRequest(SIMPLE_REQUEST_GAMES, "viewer", "pw"), Server.host, nViewerPort));
    int64_t nReceived = 0;
    int64_t nBytes = 0;
    ENetEvent Event{};
    for (auto _ : State)
    {
        Application.OnRequest(*pRequest);
        pServer->RunOnce();
        // Draining the viewer is paused, so unlike the chat relay the client's receive time is not
        // counted.
        State.PauseTiming();
        while (enet_host_service(pViewer, &Event, 0) > 0)
        {
            if (Event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                nReceived += Event.channelID == 0 ? 1 : 0;
                nBytes += Event.channelID == 0 ? static_cast<int64_t>(Event.packet->dataLength) : 0;
                enet_packet_destroy(Event.packet);
            }
        }
        State.ResumeTiming();
    }
    // Each listing holds 1,000 games, so items per second counts games listed.
    State.SetItemsProcessed(State.iterations() * GAMES);
    State.counters["received"] = static_cast<double>(nReceived);
    // This is the average size of the channel-0 packets received, using integer division; for
    // example, 270,000 bytes over 3 packets gives 90,000. It is zero when no packet arrived.
    State.counters["bytes_per_listing"] = nReceived > 0 ? static_cast<double>(nBytes / nReceived) : 0.0;
    enet_host_destroy(pViewer);
    pServer.reset();
    CCommandFactory::DeleteAllPrototypes();
    CReferenceObject::TotalCleanup();
    CLogger::SetInstance(nullptr);
}
BENCHMARK(BM_MatchmakerGameListing)->Unit(benchmark::kMillisecond);
} // namespace
