// CProxyServer: joining a hosted game, probing an address and scanning the local network for games.
#include "engine/session/proxyserver.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

namespace
{
using Control = CNetworkServer::EControl;
using Clock = std::chrono::steady_clock;

// The addresses the scan tries end in 1 to 254.
constexpr int32_t SCAN_CANDIDATES = 254;
// A game name longer than this is cut.
constexpr uint32_t MAXIMUM_GAME_NAME = 256;
// Pauses of the blocking join, between services.
constexpr std::chrono::milliseconds CONNECT_PAUSE(35);
// Pause between the session updates of the second, post-connection wait in Connect.
constexpr std::chrono::milliseconds JOIN_PAUSE(30);
// A scan pass restarts only after this long without a new connection attempt.
constexpr std::chrono::seconds SCAN_RETRY(5);

// Every line is tagged with this helper's own file and line and the messaging debug key.
CLogStream ProxyServerLogLine()
{
    return Log(__FILE__, __LINE__, MessagingDebug.GetKey());
}

// The steady clock is used, so changes to the wall clock do not stretch or cut the waits.
int64_t MillisecondsSince(Clock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count();
}

// This machine's first IPv4 address as dotted text; empty when it has none.
CString LocalAddressText()
{
    // One byte is held back and the buffer starts zeroed, so a truncated host name is still
    // terminated.
    char Name[256] = {};
    if (gethostname(Name, sizeof(Name) - 1) != 0)
    {
        return CString();
    }
    addrinfo Hints{};
    Hints.ai_family = AF_INET;
    addrinfo* pFound = nullptr;
    if (getaddrinfo(Name, nullptr, &Hints, &pFound) != 0 || pFound == nullptr)
    {
        return CString();
    }
    // Only the first result is used. Its address value is copied before the list is freed.
    uint32_t const nAddress = reinterpret_cast<sockaddr_in const*>(pFound->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(pFound);
    return enetsupport::AddressText(nAddress);
}

// Reads "version = { ... }" from a payload; false when it holds no readable version.
bool ReadVersion(char const* pData, uint32_t nSize, CVersion& Version)
{
    // The payload is copied into a blob so the binary lexer can read it through a memory file.
    CBlob Payload;
    Payload.Append(pData, nSize);
    CReader Reader(new CBinLexer(new CMemoryFile(&Payload, false, FILETYPE_BINARY)), CReader::CContext(),
                   CString("UNNAMED_SESSION"));
    // A single statement is read, and it must be the version keyword followed by an opening brace;
    // otherwise the result is false before the version is even read.
    Reader.ReadSimpleStatement();
    if (!Reader.GetKey().Match(KEYWORD_VERSION) || !Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        return false;
    }
    Version.Read(Reader);
    // The result depends on the reader's state after the whole version block has been read.
    return Reader.IsOk();
}
} // namespace

// The peer count is ignored. If the address cannot be resolved it stays 0. The text is kept
// because CheckSessionType resolves it again.
CProxyServer::CProxyServer(CSession* pSession, CString const& Address, int nPort, int /*nUnused*/,
                           int nIncomingBandwidth, int nOutgoingBandwidth)
    : CServer(pSession)
    , m_AddressText(Address)
{
    uint32_t nAddress = 0;
    if (enetsupport::Start())
    {
        ENetAddress Resolved{};
        if (enet_address_set_host(&Resolved, Address.GetCharPtr()) == 0)
        {
            nAddress = Resolved.host;
        }
        else
        {
            ProxyServerLogLine() << "Host address " << Address << " cannot be resolved" << std::endl;
        }
    }
    Init(nAddress, nPort, nIncomingBandwidth, nOutgoingBandwidth);
}

CProxyServer::CProxyServer(CSession* pSession, unsigned int nAddress, int nPort, int /*nUnused*/,
                           int nIncomingBandwidth, int nOutgoingBandwidth)
    : CServer(pSession)
{
    Init(nAddress, nPort, nIncomingBandwidth, nOutgoingBandwidth);
}

// The host address also becomes the successor address, which gives CheckSessionType a fallback
// target.
void CProxyServer::Init(unsigned int nAddress, int nPort, int nIncomingBandwidth, int nOutgoingBandwidth)
{
    m_nHostAddress = nAddress;
    m_nServerPort = nPort;
    m_nServiceTimeout = AccessNetworkSettings().m_nClientServiceTimeout;
    GetSession()->SetSuccessorAddress(nAddress);
    if (!enetsupport::Start())
    {
        return;
    }
    // The host is bound to no address, as a client. Its room for 255 peers covers the host peer
    // plus the 254 scan candidates, so joining and scanning share one host.
    m_pHost = enet_host_create(nullptr, SCAN_CANDIDATES + 1, 2, static_cast<enet_uint32>(nIncomingBandwidth),
                               static_cast<enet_uint32>(nOutgoingBandwidth));
    if (m_pHost == nullptr)
    {
        ProxyServerLogLine() << "Could not make the network host of a joining machine" << std::endl;
        return;
    }
    m_pHost->maximumPacketSize = AccessNetworkSettings().m_nMaximumPacketSize;
}

CProxyServer::~CProxyServer()
{
    if (m_pHost != nullptr)
    {
        enet_host_destroy(m_pHost);
    }
    DeleteAll(m_OutgoingQueue);
}

void CProxyServer::Initialize()
{
}

unsigned int CProxyServer::GetServerAdress()
{
    return m_nHostAddress;
}

// A peer that is still connecting does not count as connected; only the connected state does.
bool CProxyServer::IsConnectedToHost() const
{
    return m_pHostPeer != nullptr && m_pHostPeer->state == ENET_PEER_STATE_CONNECTED;
}

// This does nothing before StartJoining or after the host peer is lost.
void CProxyServer::SendToHost(uint32_t nKind, uint32_t nValue)
{
    if (m_pHostPeer != nullptr)
    {
        enetsupport::SendControl(m_pHost, m_pHostPeer, nKind, nValue);
    }
}

// Connecting does not block. The connection request is sent later, by Update, when the connect
// event arrives and m_bJoining is set. The peer is null when the library has no free slot.
void CProxyServer::StartJoining()
{
    if (m_pHost == nullptr)
    {
        return;
    }
    GetSession()->SetServerAdress(m_nHostAddress);
    ENetAddress Address{};
    Address.host = m_nHostAddress;
    Address.port = static_cast<enet_uint16>(m_nServerPort);
    m_pHostPeer = enet_host_connect(m_pHost, &Address, 2, 0);
    if (m_pHostPeer != nullptr)
    {
        enetsupport::ApplyTimeouts(m_pHostPeer);
    }
    m_bJoining = true;
    enet_host_flush(m_pHost);
}

// Connect blocks in two phases, each driven by the session's update. It first waits up to
// m_nConnectWait (3000 ms by default, in 35 ms pauses) for the connection, then up to m_nJoinWait
// for a settled state.
bool CProxyServer::Connect(bool /*bUnused*/, unsigned int /*nAddress*/)
{
    SNetworkSettings const& Settings = AccessNetworkSettings();
    StartJoining();
    CSession& Session = *GetSession();
    Clock::time_point const Start = Clock::now();
    while (m_pHostPeer != nullptr && !IsConnectedToHost() && MillisecondsSince(Start) < Settings.m_nConnectWait)
    {
        Session.Update();
        std::this_thread::sleep_for(CONNECT_PAUSE);
    }
    // Banned and bad-version states count as settled, so Connect returns true for them too. The
    // caller has to check the session state.
    auto const Settled = [&Session] {
        ESessionState const eState = Session.GetState();
        return eState == SESSION_STATE_RUNNING || eState == SESSION_STATE_GAME_STATE_RECEIVED ||
               eState == SESSION_STATE_BANNED || eState == SESSION_STATE_BAD_VERSION;
    };
    if (IsConnectedToHost())
    {
        Clock::time_point const Asked = Clock::now();
        while (!Settled() && IsConnectedToHost() && MillisecondsSince(Asked) < Settings.m_nJoinWait)
        {
            Session.Update();
            std::this_thread::sleep_for(JOIN_PAUSE);
        }
    }
    if (Settled())
    {
        ProxyServerLogLine() << "Connection Succeeded" << std::endl;
        return true;
    }
    // On failure, any queued packets are flushed, the peer is dropped at once, and it is
    // forgotten.
    ProxyServerLogLine() << "Connection Failed" << std::endl;
    m_bJoining = false;
    if (m_pHostPeer != nullptr)
    {
        enet_host_flush(m_pHost);
        enet_peer_disconnect_now(m_pHostPeer, 0);
        enet_peer_reset(m_pHostPeer);
        m_pHostPeer = nullptr;
    }
    return false;
}

// Disconnect asks the host to disconnect and waits for confirmation. Each service call waits up to
// nTimeout ms, with a negative value treated as 0. The loop ends at the first call that times out
// empty, and received packets are thrown away meanwhile.
void CProxyServer::Disconnect(int nTimeout)
{
    if (m_pHost == nullptr || m_pHostPeer == nullptr)
    {
        return;
    }
    enet_host_flush(m_pHost);
    enet_peer_disconnect(m_pHostPeer, 0);
    ENetEvent Event{};
    while (enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(std::max(nTimeout, 0))) > 0)
    {
        if (Event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            enet_packet_destroy(Event.packet);
        }
        else if (Event.type == ENET_EVENT_TYPE_DISCONNECT && Event.peer == m_pHostPeer)
        {
            std::cout << "Disconnection succeeded." << std::endl;
            // Only a confirmed disconnection sets the state to not connected. A forced reset below
            // leaves the session state as it was.
            GetSession()->SetState(SESSION_STATE_NOT_CONNECTED);
            m_pHostPeer = nullptr;
            return;
        }
    }
    enet_peer_reset(m_pHostPeer);
    m_pHostPeer = nullptr;
}

void CProxyServer::Post(CCommand* pCommand)
{
    std::unique_ptr<CCommand> pPosted(pCommand);
    if (pPosted == nullptr)
    {
        return;
    }
    // An asynchronous command goes to the host at once, unnumbered and not queued. A failure is
    // only logged, and the command is freed either way.
    if (pPosted->IsAsynchronous())
    {
        CBlob const Packet = enetsupport::WriteCommand(*pPosted);
        if (m_pHostPeer == nullptr || !enetsupport::SendBytes(m_pHost, m_pHostPeer, enetsupport::COMMAND_CHANNEL,
                                                               Packet.GetData(), Packet.GetSize(), true))
        {
            ProxyServerLogLine() << "Failed to post order!" << std::endl;
        }
        return;
    }
    // Pre-incrementing gives each queued command a higher number than the last. The host drops any
    // numbered command whose identity does not rise, then renumbers it.
    pPosted->SetIdentity(++m_nIdentityCounter);
    m_OutgoingQueue.Append(pPosted.release());
}

// Commands are stamped with the tick at dispatch, not at posting. Each one is flushed after it is
// sent, and all are deleted afterwards, even those that failed, so nothing is resent.
void CProxyServer::DispatchOrders()
{
    if (m_OutgoingQueue.IsEmpty())
    {
        return;
    }
    CSession& Session = *GetSession();
    ProxyServerLogLine() << "Sending " << m_OutgoingQueue.GetCount() << " commands" << " on tick " << Session.GetTick() << std::endl;
    for (CCommand* pCommand : m_OutgoingQueue)
    {
        pCommand->SetTickStamp(GetTickStamp(Session.GetTick()));
        CBlob const Packet = enetsupport::WriteCommand(*pCommand);
        ProxyServerLogLine() << Session.GetName() << " Sending packet size " << Packet.GetSize() << std::endl;
        if (m_pHostPeer == nullptr || !enetsupport::SendBytes(m_pHost, m_pHostPeer, enetsupport::COMMAND_CHANNEL,
                                                               Packet.GetData(), Packet.GetSize(), true))
        {
            ProxyServerLogLine() << "Error while sending orders." << std::endl;
        }
        enet_host_flush(m_pHost);
    }
    DeleteAll(m_OutgoingQueue);
}

// Update waits once for up to the service timeout, then drains without waiting. Joining, losing
// the host, scan replies and host packets are told apart by peer and event type.
void CProxyServer::Update(bool /*bUnused*/)
{
    if (m_pHost == nullptr)
    {
        return;
    }
    CSession& Session = *GetSession();
    ENetEvent Event{};
    int nResult = enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(m_nServiceTimeout));
    while (nResult > 0)
    {
        if (Event.type == ENET_EVENT_TYPE_CONNECT && Event.peer == m_pHostPeer)
        {
            ProxyServerLogLine() << "Found server..." << std::endl;
            // A probe in CheckSessionType uses a peer of its own, so a connect event on the host
            // peer requests admission only while joining.
            if (m_bJoining)
            {
                SendToHost(Control::CONTROL_CONNECTION_REQUEST, 0);
                enet_host_flush(m_pHost);
                ProxyServerLogLine() << "Requesting machine id" << std::endl;
            }
        }
        else if (Event.type == ENET_EVENT_TYPE_DISCONNECT && Event.peer == m_pHostPeer)
        {
            ProxyServerLogLine() << "Server lost!" << std::endl;
            // When the host is lost, Update returns at once. Dispatch and kick handling are
            // skipped, and queued commands stay queued.
            Session.SetHostLost();
            m_pHostPeer = nullptr;
            m_bJoining = false;
            return;
        }
        else if (Event.peer != m_pHostPeer && m_bChecking)
        {
            // A scan under way hears from the machines it contacted in either call.
            HandleScanEvent(Event);
        }
        else if (Event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            if (Event.peer == m_pHostPeer)
            {
                if (Event.channelID == enetsupport::COMMAND_CHANNEL)
                {
                    HandleCommand(Event);
                }
                else if (Event.channelID == enetsupport::CONTROL_CHANNEL)
                {
                    HandleControl(Event);
                }
            }
            enet_packet_destroy(Event.packet);
        }
        // Once banned, the loop stops, and any further events wait for the next update.
        if (Session.GetState() == SESSION_STATE_BANNED)
        {
            break;
        }
        nResult = enet_host_service(m_pHost, &Event, 0);
    }
    if (nResult < 0)
    {
        ProxyServerLogLine() << "Error while updating" << std::endl;
    }
    DispatchOrders();
    // A kick is acted on only after the events are drained and the orders dispatched. The state
    // becomes kicked and a graceful disconnect is started.
    if (m_bKicked)
    {
        m_bKicked = false;
        Session.SetState(SESSION_STATE_KICKED);
        if (m_pHostPeer != nullptr)
        {
            enet_peer_disconnect(m_pHostPeer, 0);
        }
        enet_host_flush(m_pHost);
    }
}

// Commands are kept only while numbered, game-state-received or running, and dropped in any other
// state. Where they go depends on how far the join has come.
void CProxyServer::HandleCommand(_ENetEvent& Event)
{
    CSession& Session = *GetSession();
    ESessionState const eState = Session.GetState();
    if (eState != SESSION_STATE_RUNNING && eState != SESSION_STATE_GAME_STATE_RECEIVED && eState != SESSION_STATE_NUMBERED)
    {
        return;
    }
    std::unique_ptr<CCommand> pCommand = enetsupport::ReadCommand(Event.packet->data, static_cast<uint32_t>(Event.packet->dataLength),
                                                                  Session.GetReaderContext(), Session.GetName());
    if (pCommand == nullptr)
    {
        return;
    }
    if (eState == SESSION_STATE_RUNNING)
    {
        m_CollectedCommands.Append(pCommand.release());
    }
    else if (eState == SESSION_STATE_GAME_STATE_RECEIVED)
    {
        ProxyServerLogLine() << "EARLY COMMAND RECEIVED" << std::endl;
        // After the game state arrives, numbered commands go to the session to be kept, while
        // asynchronous ones are held here apart.
        if (pCommand->IsAsynchronous())
        {
            m_AsynchronousCommands.Append(pCommand.release());
        }
        else
        {
            Session.AppendKeptCommand(pCommand.release());
        }
    }
    else
    {
        // Commands that arrive before the game state, while numbered, are held until
        // synchronisation.
        m_CommandsBeforeSynch.Append(pCommand.release());
    }
}

void CProxyServer::HandleControl(_ENetEvent& Event)
{
    enetsupport::SControl Message;
    if (!enetsupport::ReadControl(Event.packet, Message))
    {
        return;
    }
    CSession& Session = *GetSession();
    switch (Message.m_nKind)
    {
    case Control::CONTROL_MACHINE_ID:
        // The next id is set one past the machine's own id and one past every joined machine, so
        // it ends above the highest id announced.
        Session.ResetMachineID(Message.m_nValue);
        Session.SetNextMachineID(Message.m_nValue + 1);
        Session.SetState(SESSION_STATE_NUMBERED);
        ProxyServerLogLine() << "ASYNCHRONOUSLY_CONNECTED" << std::endl;
        return;
    case Control::CONTROL_SUCCESSOR_ADDRESS:
        Session.SetSuccessorAddress(Message.m_nValue);
        return;
    case Control::CONTROL_MACHINE_JOINED:
        Session.AddToConnectionList(Message.m_nValue);
        Session.SetNextMachineID(Message.m_nValue + 1);
        return;
    case Control::CONTROL_MACHINE_LEFT:
        Session.RemoveFromConnectionList(Message.m_nValue);
        return;
    case Control::CONTROL_TICK_RESET:
        Session.SetTick(static_cast<int32_t>(Message.m_nValue));
        m_nLastMarker = static_cast<int32_t>(Message.m_nValue);
        ProxyServerLogLine() << "Tick reset to " << Message.m_nValue << std::endl;
        return;
    // A marker equal to the last one seen advances the tick by one; any other value jumps the tick
    // to it. After a reset to 40, a marker carrying 50 sets the tick to 50 and the last marker to
    // 50.
    case Control::CONTROL_TICK_MARKER:
        if (static_cast<int32_t>(Message.m_nValue) == m_nLastMarker)
        {
            Session.SetTick(Session.GetTick() + 1);
        }
        else
        {
            Session.SetTick(static_cast<int32_t>(Message.m_nValue));
        }
        m_nLastMarker = Session.GetTick();
        return;
    case Control::CONTROL_SUCCESSOR_ID:
        // This only ever sets the successor flag; it is never cleared here.
        if (Message.m_nValue == Session.GetInternalSessionID())
        {
            Session.SetSuccessor(true);
        }
        return;
    case Control::CONTROL_REFUSED:
        Session.SetState(SESSION_STATE_REFUSED);
        return;
    case Control::CONTROL_SESSION_TYPE:
        m_eReportedType = static_cast<ESessionType>(Message.m_nValue);
        return;
    case Control::CONTROL_GAME_STATE_MESSAGE:
    {
        // The payload is copied and the session takes ownership of the blob. A state already
        // marked bad-version is left that way.
        auto pGameState = std::make_unique<CBlob>();
        pGameState->Append(Message.m_pPayload, Message.m_nPayloadSize);
        Session.SetGameState(pGameState.release());
        if (Session.GetState() != SESSION_STATE_BAD_VERSION)
        {
            Session.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
        }
        ProxyServerLogLine() << "Reading Game State" << std::endl;
        ProxyServerLogLine() << "WAITING FOR SYNCHCOMPLETE" << std::endl;
        return;
    }
    case Control::CONTROL_KICKED:
        // The kicked flag is only acted on at the end of Update. A kick aimed at another machine
        // just removes that machine from the list.
        if (Message.m_nValue == Session.GetInternalSessionID())
        {
            m_bKicked = true;
        }
        else
        {
            Session.RemoveFromConnectionList(Message.m_nValue);
        }
        return;
    case Control::CONTROL_BANNED:
        Session.SetState(SESSION_STATE_BANNED);
        return;
    case Control::CONTROL_VERSION:
    {
        auto pPayload = std::make_unique<CBlob>();
        pPayload->Append(Message.m_pPayload, Message.m_nPayloadSize);
        Session.AppendNewMessage(new CApplicationInitializationMessage(pPayload.release()));
        ProxyServerLogLine() << "Application Message received" << std::endl;
        return;
    }
    // Only the first application message kept is checked. An unreadable version, or a matching
    // one, leaves the state unchanged.
    case Control::CONTROL_CHECK_VERSION:
    {
        CList<CApplicationInitializationMessage*> const& Messages = Session.RetrieveApplicationMessages();
        if (Messages.IsEmpty())
        {
            return;
        }
        CBlob const* const pBlob = (*Messages.begin())->GetBlob();
        CVersion Received{CString()};
        if (pBlob != nullptr && ReadVersion(pBlob->GetData(), pBlob->GetSize(), Received) &&
            !(Received == Session.GetVersion()))
        {
            Session.SetState(SESSION_STATE_BAD_VERSION);
            Session.SetBadVersion(Received);
        }
        return;
    }
    default:
        return;
    }
}

// The probe reaches the address text, resolved again, or the successor address when the text is
// empty or cannot be resolved. It returns none when no host exists, no peer can be made, or no
// type answer comes within m_nProbeWait.
ESessionType CProxyServer::CheckSessionType()
{
    if (m_pHost == nullptr)
    {
        return SESSION_TYPE_NONE;
    }
    SNetworkSettings const& Settings = AccessNetworkSettings();
    CSession& Session = *GetSession();
    ENetAddress Address{};
    if (m_AddressText.IsEmpty() || enet_address_set_host(&Address, m_AddressText.GetCharPtr()) != 0)
    {
        Address.host = Session.GetSuccessorAddress();
    }
    Address.port = static_cast<enet_uint16>(m_nServerPort);
    ENetPeer* const pPeer = enet_host_connect(m_pHost, &Address, 2, 0);
    if (pPeer == nullptr)
    {
        return SESSION_TYPE_NONE;
    }
    ESessionType eType = SESSION_TYPE_NONE;
    bool bAnswered = false;
    Clock::time_point const Start = Clock::now();
    // Each poll waits 20 ms, and every event it takes is consumed here, whatever peer it comes
    // from. A version mismatch marks bad version but keeps waiting for the type.
    while (!bAnswered && MillisecondsSince(Start) < Settings.m_nProbeWait)
    {
        ENetEvent Event{};
        if (enet_host_service(m_pHost, &Event, 20) <= 0)
        {
            continue;
        }
        if (Event.type == ENET_EVENT_TYPE_CONNECT && Event.peer == pPeer)
        {
            enetsupport::SendControl(m_pHost, pPeer, Control::CONTROL_PROBE, 0);
        }
        else if (Event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            enetsupport::SControl Message;
            if (Event.peer == pPeer && Event.channelID == enetsupport::CONTROL_CHANNEL &&
                enetsupport::ReadControl(Event.packet, Message))
            {
                if (Message.m_nKind == Control::CONTROL_VERSION)
                {
                    ProxyServerLogLine() << "Version message received" << std::endl;
                    CVersion Received{CString()};
                    if (ReadVersion(Message.m_pPayload, Message.m_nPayloadSize, Received) &&
                        !(Received == Session.GetVersion()))
                    {
                        Session.SetState(SESSION_STATE_BAD_VERSION);
                        Session.SetBadVersion(Received);
                        ProxyServerLogLine() << "Bad bad version" << Received.GetDisplay() << std::endl;
                    }
                }
                else if (Message.m_nKind == Control::CONTROL_SESSION_TYPE)
                {
                    eType = static_cast<ESessionType>(Message.m_nValue);
                    bAnswered = true;
                }
            }
            enet_packet_destroy(Event.packet);
        }
    }
    // The probe peer is let go gracefully for up to m_nDisconnectWait, and reset if it has not
    // gone by then.
    enet_peer_disconnect(pPeer, 0);
    bool bGone = false;
    Clock::time_point const Leaving = Clock::now();
    while (!bGone && MillisecondsSince(Leaving) < Settings.m_nDisconnectWait)
    {
        ENetEvent Event{};
        if (enet_host_service(m_pHost, &Event, 20) <= 0)
        {
            continue;
        }
        if (Event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            enet_packet_destroy(Event.packet);
        }
        else if (Event.type == ENET_EVENT_TYPE_DISCONNECT && Event.peer == pPeer)
        {
            bGone = true;
        }
    }
    if (!bGone)
    {
        enet_peer_reset(pPeer);
    }
    return eType;
}

// The local-network scan

void CProxyServer::FillCandidates()
{
    m_Candidates.clear();
    std::string Base = AccessNetworkSettings().m_ScanBase;
    if (Base.empty())
    {
        std::string const Own = LocalAddressText().GetString();
        size_t const nDot = Own.rfind('.');
        if (nDot == std::string::npos)
        {
            ProxyServerLogLine() << "Local games: this machine has no address to scan around" << std::endl;
            return;
        }
        Base = Own.substr(0, nDot + 1);
    }
    for (int32_t n = 1; n <= SCAN_CANDIDATES; ++n)
    {
        std::string const Text = Base + std::to_string(n);
        in_addr Address{};
        // One text that is not an address empties the whole list, because the base itself is
        // unusable.
        if (inet_pton(AF_INET, Text.c_str(), &Address) != 1)
        {
            ProxyServerLogLine() << "Local games: " << Text << " is no address" << std::endl;
            m_Candidates.clear();
            return;
        }
        SLocalGamesType Candidate;
        Candidate.m_Address = CString(Text.c_str());
        // Candidates are keyed by the numeric address, which CandidateOf later compares with each
        // peer's address.
        m_Candidates[Address.s_addr] = Candidate;
    }
}

CProxyServer::SLocalGamesType* CProxyServer::CandidateOf(_ENetPeer const* pPeer)
{
    // The host peer, and any peer at an address outside the list, is never a scan candidate.
    if (pPeer == nullptr || pPeer == m_pHostPeer)
    {
        return nullptr;
    }
    auto const It = m_Candidates.find(pPeer->address.host);
    return It == m_Candidates.end() ? nullptr : &It->second;
}

// Every peer except the host peer is dropped at once, so a join in progress survives the end of a
// scan.
void CProxyServer::ResetScanPeers()
{
    if (m_pHost == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
    {
        ENetPeer* const pPeer = &m_pHost->peers[i];
        if (pPeer != m_pHostPeer && pPeer->state != ENET_PEER_STATE_DISCONNECTED)
        {
            enet_peer_disconnect_now(pPeer, 0);
            enet_peer_reset(pPeer);
        }
    }
    enet_host_flush(m_pHost);
}

void CProxyServer::StartLocalGamesCheck()
{
    m_FoundGames.RemoveAll();
    FillCandidates();
    m_nScanPosition = 0;
    m_bChecking = true;
    m_ScanClock = Clock::now();
}

// A candidate's state steps from 0 when connected and the info request is sent, to 1 or 2 when the
// status arrives, to 3 once its game is listed, and to -1 on disconnection, when a listed
// candidate's games are also removed.
void CProxyServer::HandleScanEvent(_ENetEvent& Event)
{
    SLocalGamesType* const pCandidate = CandidateOf(Event.peer);
    if (Event.type == ENET_EVENT_TYPE_CONNECT)
    {
        if (pCandidate != nullptr)
        {
            ProxyServerLogLine() << "Local games: Found server..." << std::endl;
            enetsupport::SendControl(m_pHost, Event.peer, Control::CONTROL_GAME_INFO_REQUEST, 0);
            pCandidate->m_nState = 0;
        }
        return;
    }
    if (Event.type == ENET_EVENT_TYPE_DISCONNECT)
    {
        if (pCandidate != nullptr && pCandidate->m_nState == 3)
        {
            uint32_t const nAddress = Event.peer->address.host;
            CList<CSessionConfiguration> Kept;
            for (CSessionConfiguration const& Game : m_FoundGames)
            {
                if (Game.GetAddress() != nAddress)
                {
                    Kept.Append(Game);
                }
            }
            m_FoundGames.Swap(Kept);
        }
        if (pCandidate != nullptr)
        {
            pCandidate->m_nState = -1;
        }
        return;
    }
    if (Event.type != ENET_EVENT_TYPE_RECEIVE)
    {
        return;
    }
    if (pCandidate == nullptr || Event.channelID != enetsupport::CONTROL_CHANNEL)
    {
        enet_packet_destroy(Event.packet);
        return;
    }
    ENetPacket const* const pPacket = Event.packet;
    // The first four bytes are read little-endian as the kind. A packet shorter than the control
    // header gives 0xFFFFFFFF, which matches no kind, so it is treated as a name.
    uint32_t const nFirstWord = pPacket->dataLength >= enetsupport::CONTROL_HEADER_SIZE
                                    ? static_cast<uint32_t>(pPacket->data[0]) | (static_cast<uint32_t>(pPacket->data[1]) << 8) |
                                          (static_cast<uint32_t>(pPacket->data[2]) << 16) |
                                          (static_cast<uint32_t>(pPacket->data[3]) << 24)
                                    : 0xFFFFFFFFu;
    enetsupport::SControl Message;
    if ((nFirstWord == Control::CONTROL_SESSION_TYPE || nFirstWord == Control::CONTROL_GAME_STATUS) &&
        enetsupport::ReadControl(pPacket, Message))
    {
        if (Message.m_nKind == Control::CONTROL_SESSION_TYPE)
        {
            ProxyServerLogLine() << "Got gametype..." << std::endl;
            pCandidate->m_nType = static_cast<int32_t>(Message.m_nValue);
        }
        else
        {
            ProxyServerLogLine() << "Got gamestatus..." << std::endl;
            // Status values above 2 are clamped to 2. A status of 0 leaves the candidate unlisted,
            // because names are taken only at 1 or 2.
            pCandidate->m_nState = static_cast<int32_t>(std::min<uint32_t>(Message.m_nValue, 2u));
        }
    }
    else if (pCandidate->m_nState == 1 || pCandidate->m_nState == 2)
    {
        ProxyServerLogLine() << "Added game..." << std::endl;
        // The name is the packet's raw bytes, cut at 256.
        std::string const Name(reinterpret_cast<char const*>(pPacket->data),
                               std::min<size_t>(pPacket->dataLength, MAXIMUM_GAME_NAME));
        CSessionConfiguration const Game(GetSession()->GetName(), pCandidate->m_Address, m_nServerPort,
                                         CString(Name.c_str()), Event.peer->address.host,
                                         static_cast<ESessionType>(pCandidate->m_nType), SESSION_BASIC_CLIENT,
                                         static_cast<EGameStatus>(pCandidate->m_nState), CVersion(CString()), false);
        // A game equal to one already found is not added twice.
        if (!m_FoundGames.Find(Game).IsValid())
        {
            m_FoundGames.Append(Game);
        }
        pCandidate->m_nState = 3;
    }
    enet_packet_destroy(Event.packet);
}

// Each call does one step of a non-blocking pass: it connects to the next candidate whose state is
// below zero, then drains events. 254 candidates take 254 calls per pass.
CList<CSessionConfiguration> CProxyServer::CheckLocalGames()
{
    if (m_pHost == nullptr)
    {
        return m_FoundGames;
    }
    if (m_nScanPosition >= static_cast<int32_t>(m_Candidates.size()))
    {
        // After SCAN_RETRY with no new attempt, peers still half-connected are reset and the pass
        // starts over.
        if (Clock::now() - m_ScanClock > SCAN_RETRY)
        {
            ProxyServerLogLine() << "Local games: Retry..." << std::endl;
            for (size_t i = 0; i < m_pHost->peerCount; ++i)
            {
                ENetPeer* const pPeer = &m_pHost->peers[i];
                if (pPeer != m_pHostPeer && pPeer->state != ENET_PEER_STATE_CONNECTED &&
                    pPeer->state != ENET_PEER_STATE_DISCONNECTED)
                {
                    enet_peer_reset(pPeer);
                }
            }
            m_nScanPosition = 0;
        }
    }
    else
    {
        auto It = m_Candidates.begin();
        std::advance(It, m_nScanPosition++);
        if (It->second.m_nState < 0)
        {
            ENetAddress Address{};
            Address.host = It->first;
            Address.port = static_cast<enet_uint16>(m_nServerPort);
            enet_host_connect(m_pHost, &Address, 2, 0);
            m_ScanClock = Clock::now();
        }
    }
    // Connection steps go on even when no scan is running; only the event draining is skipped.
    if (!m_bChecking)
    {
        return m_FoundGames;
    }
    ENetEvent Event{};
    int nResult = enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(m_nServiceTimeout));
    while (nResult > 0)
    {
        HandleScanEvent(Event);
        nResult = enet_host_service(m_pHost, &Event, 0);
    }
    return m_FoundGames;
}

void CProxyServer::StopLocalGamesCheck()
{
    m_bChecking = false;
    ResetScanPeers();
}

bool CProxyServer::IsChecking()
{
    return m_bChecking;
}

// The scan blocks. Each candidate is connected in turn, and events are drained until a wait times
// out empty. Replies that arrive late are handled while waiting on later candidates, and every
// scan peer is dropped at the end.
CArray<CSessionConfiguration> CProxyServer::GetLocalGames()
{
    CArray<CSessionConfiguration> Games;
    if (m_pHost == nullptr)
    {
        return Games;
    }
    FillCandidates();
    m_FoundGames.RemoveAll();
    for (auto& [nAddressValue, Candidate] : m_Candidates)
    {
        ENetAddress Address{};
        Address.host = nAddressValue;
        Address.port = static_cast<enet_uint16>(m_nServerPort);
        enet_host_connect(m_pHost, &Address, 2, 0);
        ENetEvent Event{};
        while (enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(m_nServiceTimeout)) > 0)
        {
            HandleScanEvent(Event);
        }
    }
    ResetScanPeers();
    for (CSessionConfiguration const& Game : m_FoundGames)
    {
        Games.push_back(Game);
    }
    return Games;
}
