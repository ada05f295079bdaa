// CNetworkServer: hosting a multiplayer game.
#include "engine/session/networkserver.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

using enetsupport::MachineOf;
using enetsupport::SetMachineOf;

namespace
{
// Each stream carries the messaging debug key, and the file and line of this helper itself, so
// every line logged through it shows the same location whatever the caller.
CLogStream NetworkServerLogLine()
{
    return Log(__FILE__, __LINE__, MessagingDebug.GetKey());
}
} // namespace

// Empty text or "localhost" keeps ENET_HOST_ANY and binds every address of this machine. Other
// text is resolved, and if that fails the server logs it and still hosts on every address.
CNetworkServer::CNetworkServer(CSession* pSession, CString const& Address, int nPort, int nPeerCount,
                               int nIncomingBandwidth, int nOutgoingBandwidth)
    : CServer(pSession)
{
    uint32_t nAddress = ENET_HOST_ANY;
    // Start is needed before enet_address_set_host. Because of the order of the tests, it is only
    // reached for text that has to be resolved; Init calls it again for every constructor.
    if (Address.GetString() != "localhost" && !Address.IsEmpty() && enetsupport::Start())
    {
        ENetAddress Resolved{};
        if (enet_address_set_host(&Resolved, Address.GetCharPtr()) == 0)
        {
            nAddress = Resolved.host;
        }
        else
        {
            NetworkServerLogLine() << "Host address " << Address << " cannot be resolved: hosting on every address" << std::endl;
        }
    }
    // If Start failed above, Init returns before making a host, which leaves the server not
    // listening.
    Init(nAddress, nPort, nPeerCount, nIncomingBandwidth, nOutgoingBandwidth);
}

// The numeric address goes to the library exactly as given; no resolution or check is done here.
CNetworkServer::CNetworkServer(CSession* pSession, unsigned int nAddress, int nPort, int nPeerCount,
                               int nIncomingBandwidth, int nOutgoingBandwidth)
    : CServer(pSession)
{
    Init(nAddress, nPort, nPeerCount, nIncomingBandwidth, nOutgoingBandwidth);
}

// The host is destroyed first. Both lists then hold owning raw pointers: copies of the host's own
// commands that have not run yet, and serialized packets that have not been broadcast.
CNetworkServer::~CNetworkServer()
{
    if (m_pHost != nullptr)
    {
        enet_host_destroy(m_pHost);
    }
    DeleteAll(m_OwnCommands);
    for (CBlob* pBlob : m_OutgoingBatch)
    {
        delete pBlob;
    }
}

// m_nIdentityCounter starts at 1 and is pre-incremented in Post and HandleCommand, so the first
// command numbered gets 2. The service timeout is read once here, so later changes to the settings
// do not reach this server.
void CNetworkServer::Init(unsigned int nAddress, int nPort, int nPeerCount, int nIncomingBandwidth,
                          int nOutgoingBandwidth)
{
    m_nReinitialised = 0;
    m_nRecentCapacity = 100;
    m_nSuccessorId = 0;
    m_nServerPort = nPort;
    m_nIdentityCounter = 1;
    m_nMarkerPeriod = 10;
    m_nMarkerCounter = 0;
    m_nServiceTimeout = AccessNetworkSettings().m_nHostServiceTimeout;
    // Without the library, m_pHost stays null; Post, Update, Disconnect and the send paths check
    // for that before touching the network.
    if (!enetsupport::Start())
    {
        return;
    }
    ENetAddress Address{};
    Address.host = nAddress;
    Address.port = static_cast<enet_uint16>(nPort);
    // The network library refuses more peers than its protocol can number: a session made from a configuration
    // accepts "every" peer, which is as many as that.
    int const nPeers = std::clamp(nPeerCount, 1, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID));
    // Two channels, the control channel and the command channel of enetsupport. A requested count
    // of 0 becomes 1 peer, and anything above the protocol's largest peer id becomes that id.
    m_pHost = enet_host_create(&Address, static_cast<size_t>(nPeers), 2,
                               static_cast<enet_uint32>(nIncomingBandwidth), static_cast<enet_uint32>(nOutgoingBandwidth));
    if (m_pHost == nullptr)
    {
        NetworkServerLogLine() << "Could not host on port " << nPort << std::endl;
        return;
    }
    // Received packets larger than this cap are refused by the library, and that includes the game
    // state a host sends.
    m_pHost->maximumPacketSize = AccessNetworkSettings().m_nMaximumPacketSize;
    // With port 0 the system picks the port; the real one is read back so that m_nServerPort
    // reports it.
    if (nPort == 0)
    {
        m_nServerPort = enetsupport::BoundPort(m_pHost);
    }
}

// The host is fully set up in its constructor, so no separate initialisation step is needed.
void CNetworkServer::Initialize()
{
}

// Hosting starts at construction, so joining as a host always succeeds.
bool CNetworkServer::Connect(bool /*bUnused*/, unsigned int /*nAddress*/)
{
    return true;
}

// Each peer is dropped at once without waiting for acknowledgement. The reset frees its slot, and
// the flush pushes the disconnect notices out.
void CNetworkServer::Disconnect(int /*nTimeout*/)
{
    if (m_pHost == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
    {
        ENetPeer* const pPeer = &m_pHost->peers[i];
        if (pPeer->state != ENET_PEER_STATE_DISCONNECTED)
        {
            enet_peer_disconnect_now(pPeer, 0);
            enet_peer_reset(pPeer);
        }
    }
    enet_host_flush(m_pHost);
}

ESessionType CNetworkServer::CheckSessionType()
{
    return SESSION_TYPE_HOST;
}

uint16_t CNetworkServer::GetBoundPort() const
{
    return enetsupport::BoundPort(m_pHost);
}

// Records are never erased here and std::map does not move elements on insertion, so the pointer
// returned stays valid while the server lives.
CNetworkServer::SKorvenhaldAddress const* CNetworkServer::FindRecord(uint32_t nMachineId) const
{
    auto const It = m_Records.find(nMachineId);
    return It == m_Records.end() ? nullptr : &It->second;
}

// Machines that were never admitted have no record and give UNKNOWN_ADDRESS, just as GetPort gives
// UNKNOWN_PORT.
unsigned int CNetworkServer::GetAdress(unsigned int nMachineId)
{
    SKorvenhaldAddress const* const pRecord = FindRecord(nMachineId);
    return pRecord == nullptr ? UNKNOWN_ADDRESS : pRecord->m_nHost;
}

unsigned short CNetworkServer::GetPort(unsigned int nMachineId)
{
    SKorvenhaldAddress const* const pRecord = FindRecord(nMachineId);
    return pRecord == nullptr ? UNKNOWN_PORT : pRecord->m_nPort;
}

// This is the address the host is bound to, so it is ENET_HOST_ANY when hosting on every address,
// and 0 when no host exists.
unsigned int CNetworkServer::GetServerAdress()
{
    return m_pHost == nullptr ? 0u : m_pHost->address.host;
}

// Post takes ownership, and a null command is ignored. Numbered commands share m_nIdentityCounter
// with the client commands that HandleCommand renumbers, so host and clients form one rising
// sequence.
void CNetworkServer::Post(CCommand* pCommand)
{
    std::unique_ptr<CCommand> const pPosted(pCommand);
    if (pPosted == nullptr)
    {
        return;
    }
    pPosted->SetTickStamp(GetTickStamp(GetSession()->GetTick()));
    // An asynchronous command gets no number. It goes reliably to the first connected peer whose
    // address and port match the command's recipient, and it is silently dropped when none matches
    // or no host exists.
    if (pPosted->IsAsynchronous())
    {
        // Sent to its one recipient, run only there.
        if (m_pHost == nullptr)
        {
            return;
        }
        CBlob const Packet = enetsupport::WriteCommand(*pPosted);
        for (size_t i = 0; i < m_pHost->peerCount; ++i)
        {
            ENetPeer* const pPeer = &m_pHost->peers[i];
            if (pPeer->state == ENET_PEER_STATE_CONNECTED && pPeer->address.host == pPosted->GetRecipientAdress() &&
                pPeer->address.port == pPosted->GetRecipientPort())
            {
                enetsupport::SendBytes(m_pHost, pPeer, enetsupport::COMMAND_CHANNEL, Packet.GetData(), Packet.GetSize(),
                                       true);
                break;
            }
        }
        return;
    }
    // OnOrdered runs before numbering and serializing, so the packet sent to clients reflects
    // whatever it changes.
    pPosted->OnOrdered();
    pPosted->SetIdentity(++m_nIdentityCounter);
    // The batch holds the bytes bound for the clients. The clone below is the host's own copy,
    // which Update moves into the collected list before broadcasting the batch.
    m_OutgoingBatch.Append(new CBlob(enetsupport::WriteCommand(*pPosted)));
    std::unique_ptr<CCommand> pOwn = pPosted->Clone(GetSession()->GetName());
    // The identity and tick stamp are set on the copy so that the host runs it with the same
    // number and tick that the clients receive.
    pOwn->SetIdentity(pPosted->GetIdentity());
    pOwn->SetTickStamp(pPosted->GetTickStamp());
    m_OwnCommands.Append(pOwn.release());
}

// Each packet is sent reliably with no peer named, which is the form the other broadcasts here
// use. Every blob is deleted even when no host exists, so the batch is always empty afterwards.
void CNetworkServer::BroadcastBatch()
{
    if (m_OutgoingBatch.IsEmpty())
    {
        return;
    }
    NetworkServerLogLine() << "Sending " << m_OutgoingBatch.GetCount() << " commands" << std::endl;
    for (CBlob* pBlob : m_OutgoingBatch)
    {
        if (m_pHost != nullptr)
        {
            enetsupport::SendBytes(m_pHost, nullptr, enetsupport::COMMAND_CHANNEL, pBlob->GetData(), pBlob->GetSize(), true);
        }
        delete pBlob;
    }
    m_OutgoingBatch.RemoveAll();
}

// The order matters. The host's own commands, numbered earlier in Post, enter the collected list
// before the client commands this update will number, so the collected order matches the
// numbering.
void CNetworkServer::Update(bool bNoTick)
{
    // 1. The host's own commands run here in the order they were numbered, and go out to everybody.
    if (!m_OutgoingBatch.IsEmpty())
    {
        for (CCommand* pOwn : m_OwnCommands)
        {
            NetworkServerLogLine() << "CNetworkServer::Update: Sending own command Id: " << pOwn->GetIdentity() << std::endl;
            std::unique_ptr<CCommand> pCopy = pOwn->Clone(GetSession()->GetName());
            pCopy->SetIdentity(pOwn->GetIdentity());
            pCopy->SetTickStamp(pOwn->GetTickStamp());
            m_CollectedCommands.Append(pCopy.release());
        }
        DeleteAll(m_OwnCommands);
        BroadcastBatch();
    }
    // The flag is cleared each update, set by HandleDisconnection, and reported once at the end,
    // however many machines left.
    m_bMachinesLost = false;
    if (m_pHost != nullptr)
    {
        // 2. Every event that has arrived.
        ENetEvent Event{};
        // Only the first service call waits, for up to the timeout. Later calls use 0 and simply
        // drain the events already queued.
        int nResult = enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(m_nServiceTimeout));
        while (nResult > 0)
        {
            HandleEvent(Event);
            nResult = enet_host_service(m_pHost, &Event, 0);
        }
        // 3.
        if (nResult < 0)
        {
            NetworkServerLogLine() << "Network service call failed" << std::endl;
        }
        enet_host_flush(m_pHost);
    }
    // 4. and 5. The tick, with a marker to every machine every eleventh update.
    if (!bNoTick)
    {
        // The counter runs 0 to 10. At 10 a marker carrying the tick before its increment goes to
        // every machine, and the counter returns to 0. The counter still advances when bNoTick is
        // set, so markers that fall on such updates are skipped.
        if (m_nMarkerCounter == m_nMarkerPeriod && m_pHost != nullptr)
        {
            enetsupport::SendControl(m_pHost, nullptr, CONTROL_TICK_MARKER, static_cast<uint32_t>(GetSession()->GetTick()));
        }
        GetSession()->SetTick(GetSession()->GetTick() + 1);
    }
    m_nMarkerCounter = m_nMarkerCounter == m_nMarkerPeriod ? 0 : m_nMarkerCounter + 1;
    // 6.
    if (m_bMachinesLost)
    {
        GetSession()->NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    }
}

// A connecting peer is marked with machine 0, meaning not admitted; only a connection request
// admits it. On disconnection, the peer is handled while its id is still set and only then
// cleared.
void CNetworkServer::HandleEvent(_ENetEvent& Event)
{
    switch (Event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        SetMachineOf(Event.peer, 0);
        enetsupport::ApplyTimeouts(Event.peer);
        NetworkServerLogLine() << "CONNECTION DETECTED" << std::endl;
        return;
    case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnection(Event.peer);
        SetMachineOf(Event.peer, 0);
        return;
    case ENET_EVENT_TYPE_RECEIVE:
        if (Event.channelID == enetsupport::CONTROL_CHANNEL)
        {
            HandleControl(Event.peer, Event);
        }
        else if (Event.channelID == enetsupport::COMMAND_CHANNEL)
        {
            HandleCommand(Event.peer, Event);
        }
        else
        {
            NetworkServerLogLine() << "Packet on unknown channel " << static_cast<int>(Event.channelID) << " dropped" << std::endl;
        }
        // Every received packet is destroyed after dispatch, on any channel, so no handler may
        // keep pointers into its data.
        enet_packet_destroy(Event.packet);
        return;
    default:
        NetworkServerLogLine() << "Unhandled network event" << std::endl;
        return;
    }
}

// Peers that were never admitted are ignored. The record in m_Records is kept, and the dropped
// address goes to the session.
void CNetworkServer::HandleDisconnection(_ENetPeer* pPeer)
{
    uint32_t const nMachineId = MachineOf(pPeer);
    if (nMachineId == 0)
    {
        return;
    }
    CSession& Session = *GetSession();
    uint32_t const nCandidate = Session.RemoveFromConnectionList(nMachineId);
    SAdresspair Dropped;
    Dropped.m_nAddress = pPeer->address.host;
    Dropped.m_nPort = pPeer->address.port;
    Session.AddDroppedPlayerAdress(nMachineId, Dropped);
    // A new successor is named only if the machine that left was the successor, the session
    // offered a non-zero candidate, and that candidate has a record.
    if (nMachineId == m_nSuccessorId && nCandidate != 0)
    {
        if (SKorvenhaldAddress const* const pRecord = FindRecord(nCandidate))
        {
            NameSuccessor(static_cast<uint16_t>(nCandidate), pRecord->m_nHost);
        }
    }
    // The peer has already gone, so this broadcast tells the remaining machines which id left.
    enetsupport::SendControl(m_pHost, nullptr, CONTROL_MACHINE_LEFT, nMachineId);
    NetworkServerLogLine() << "Client Dissconnneced" << std::endl;
    m_bMachinesLost = true;
}

// A control packet that cannot be read is ignored. Every answer goes to the asking peer, except
// admission, which also broadcasts.
void CNetworkServer::HandleControl(_ENetPeer* pPeer, _ENetEvent& Event)
{
    enetsupport::SControl Control;
    if (!enetsupport::ReadControl(Event.packet, Control))
    {
        return;
    }
    switch (Control.m_nKind)
    {
    case CONTROL_CONNECTION_REQUEST:
        // A banned address gets CONTROL_BANNED and nothing else; it is neither admitted nor
        // disconnected here.
        if (GetSession()->IsBanned(pPeer->address.host))
        {
            NetworkServerLogLine() << "Banned client attempt" << std::endl;
            if (!enetsupport::SendControl(m_pHost, pPeer, CONTROL_BANNED, 0))
            {
                NetworkServerLogLine() << "Failed to send ban to " << enetsupport::AddressText(pPeer->address.host) << " "
                          << pPeer->address.port << std::endl;
            }
            return;
        }
        // An admitted peer asking again is ignored, so one connection never receives two machine
        // ids.
        if (MachineOf(pPeer) != 0)
        {
            NetworkServerLogLine() << "Second connection request from machine " << MachineOf(pPeer) << " ignored" << std::endl;
            return;
        }
        NetworkServerLogLine() << "Connection request received" << std::endl;
        AdmitMachine(pPeer);
        return;
    case CONTROL_REFUSAL_REQUEST:
        enetsupport::SendControl(m_pHost, pPeer, CONTROL_REFUSED, 0);
        return;
    case CONTROL_TYPE_REQUEST:
        NetworkServerLogLine() << "Type request received." << std::endl;
        enetsupport::SendControl(m_pHost, pPeer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(GetSession()->GetSessionType()));
        return;
    case CONTROL_PROBE:
        AnswerProbe(pPeer);
        return;
    case CONTROL_GAME_INFO_REQUEST:
        NetworkServerLogLine() << "Gameinfo request received." << std::endl;
        AnswerGameInfo(pPeer);
        return;
    default:
        NetworkServerLogLine() << "Unknown message received" << std::endl;
        return;
    }
}

// The newcomer receives, in order: its id, every machine already known (sent before it is added,
// so it is not among them), a broadcast of its own joining, the successor, and the tick.
void CNetworkServer::AdmitMachine(_ENetPeer* pPeer)
{
    CSession& Session = *GetSession();
    uint32_t const nMachineId = Session.GetMachineID();
    enetsupport::SendControl(m_pHost, pPeer, CONTROL_MACHINE_ID, nMachineId);
    for (uint32_t nKnown : Session.GetConnectionList())
    {
        enetsupport::SendControl(m_pHost, pPeer, CONTROL_MACHINE_JOINED, nKnown);
    }
    // The record is reset even if one already exists under this id, so the sender's numbering
    // starts afresh from 0 and its first numbered command must carry an identity above 0.
    SKorvenhaldAddress& Record = m_Records[nMachineId];
    Record.m_nMachineId = nMachineId;
    Record.m_nHost = pPeer->address.host;
    Record.m_nPort = pPeer->address.port;
    Record.m_RecentIdentities.RemoveAll();
    Record.m_nLastIdentity = 0;
    Session.AddToConnectionList(nMachineId);
    enetsupport::SendControl(m_pHost, nullptr, CONTROL_MACHINE_JOINED, nMachineId);
    // An existing successor is announced again so the newcomer learns it. With none yet, the first
    // machine to join becomes the successor.
    if (m_nSuccessorId != 0)
    {
        NameSuccessor(m_nSuccessorId, Session.GetSuccessorAddress());
    }
    else
    {
        NameSuccessor(static_cast<uint16_t>(nMachineId), pPeer->address.host);
    }
    // Resetting the newcomer's tick to the host's current tick lines up its clock before any tick
    // marker arrives.
    enetsupport::SendControl(m_pHost, pPeer, CONTROL_TICK_RESET, static_cast<uint32_t>(Session.GetTick()));
    SetMachineOf(pPeer, nMachineId);
    // The control messages are flushed before the game state is built and sent on the same
    // channel.
    enet_host_flush(m_pHost);
    CBlob const GameState = MakeGameStateMessage();
    if (!enetsupport::SendBytes(m_pHost, pPeer, enetsupport::CONTROL_CHANNEL, GameState.GetData(), GameState.GetSize(),
                                true))
    {
        NetworkServerLogLine() << "Failed to send gamestate to " << enetsupport::AddressText(pPeer->address.host) << " "
                  << pPeer->address.port << std::endl;
    }
    Session.NotifySessionChange(SESSION_INFO_CLIENT_JOINED);
    enet_host_flush(m_pHost);
    NetworkServerLogLine() << "New Client Connected" << std::endl;
}

void CNetworkServer::AnswerProbe(_ENetPeer* pPeer)
{
    NetworkServerLogLine() << "Type request received." << std::endl;
    enetsupport::SendVersionAndType(m_pHost, pPeer, *GetSession());
}

// The reply is the session type, then the game status, then the game name as raw bytes with no
// control header. The scanning side recognises the name by its first word being neither kind. Only
// the first and last sends are checked for failure.
void CNetworkServer::AnswerGameInfo(_ENetPeer* pPeer)
{
    CSessionConfiguration const& Configuration = GetSession()->GetSessionConfiguration();
    bool const bFirst =
        enetsupport::SendControl(m_pHost, pPeer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(GetSession()->GetSessionType()));
    enetsupport::SendControl(m_pHost, pPeer, CONTROL_GAME_STATUS, static_cast<uint32_t>(Configuration.GetStatus()));
    CString const& Name = Configuration.GetName();
    bool const bLast = enetsupport::SendBytes(m_pHost, pPeer, enetsupport::CONTROL_CHANNEL, Name.GetCharPtr(),
                                              static_cast<uint32_t>(Name.GetSize()), true);
    if (!bFirst || !bLast)
    {
        NetworkServerLogLine() << "Failed to send game info to " << enetsupport::AddressText(pPeer->address.host) << " "
                  << pPeer->address.port << std::endl;
    }
}

// Only a peer that was admitted and has a record may send commands; anything else is dropped
// before it is read.
void CNetworkServer::HandleCommand(_ENetPeer* pPeer, _ENetEvent& Event)
{
    CSession& Session = *GetSession();
    uint32_t const nMachineId = MachineOf(pPeer);
    auto const Record = m_Records.find(nMachineId);
    if (nMachineId == 0 || Record == m_Records.end())
    {
        // Only admitted machines send commands.
        NetworkServerLogLine() << "Command from a machine that was not admitted dropped" << std::endl;
        return;
    }
    NetworkServerLogLine() << "COMMAND RECEIVED" << std::endl;
    std::unique_ptr<CCommand> pCommand = enetsupport::ReadCommand(Event.packet->data, static_cast<uint32_t>(Event.packet->dataLength),
                                                                  Session.GetReaderContext(), Session.GetName());
    if (pCommand == nullptr)
    {
        return;
    }
    NetworkServerLogLine() << "Sent on tick " << pCommand->GetTickStamp() << " and its now " << Session.GetTick() << std::endl;
    // Invalid and refused commands are dropped after logging, and they never reach the identity
    // checks.
    if (!pCommand->IsValid())
    {
        NetworkServerLogLine() << "COMMAND LOST! " << pCommand->GetSpecificTokenType() << "; Sent: " << pCommand->GetTickStamp()
                  << "; Received: " << Session.GetTick() << std::endl;
        return;
    }
    if (!Session.MayCommand(*pCommand, nMachineId))
    {
        Session.LogRefusedCommand(*pCommand, nMachineId);
        return;
    }
    SKorvenhaldAddress& Sender = Record->second;
    // An asynchronous command carries no number of its sender's: only numbered ones must rise.
    if (!pCommand->IsAsynchronous() && pCommand->GetIdentity() <= Sender.m_nLastIdentity)
    {
        NetworkServerLogLine() << "Out of order message with id " << pCommand->GetIdentity() << " Last id processed from client "
                  << nMachineId << " was " << Sender.m_nLastIdentity << std::endl;
        return;
    }
    if (!pCommand->IsAsynchronous())
    {
        Sender.m_nLastIdentity = pCommand->GetIdentity();
    }
    // Every accepted identity is remembered, asynchronous ones included, and only the newest
    // m_nRecentCapacity (100) are kept, oldest dropped first.
    Sender.m_RecentIdentities.Append(pCommand->GetIdentity());
    while (Sender.m_RecentIdentities.GetCount() > m_nRecentCapacity)
    {
        Sender.m_RecentIdentities.RemoveHead();
    }
    NetworkServerLogLine() << "CNetworkServer::Update: Sending command Id: " << m_nIdentityCounter << std::endl;
    // Asynchronous commands run on the host as they are and are not sent on to anyone.
    if (pCommand->IsAsynchronous())
    {
        m_CollectedCommands.Append(pCommand.release());
        return;
    }
    pCommand->OnOrdered();
    // The sender's number is replaced by the next number in the host's sequence. The command is
    // serialized after that, broadcast to every machine including the sender, and run locally from
    // the collected list.
    pCommand->SetIdentity(++m_nIdentityCounter);
    CBlob const Packet = enetsupport::WriteCommand(*pCommand);
    m_CollectedCommands.Append(pCommand.release());
    enetsupport::SendBytes(m_pHost, nullptr, enetsupport::COMMAND_CHANNEL, Packet.GetData(), Packet.GetSize(), true);
    NetworkServerLogLine() << "New Command to all" << std::endl;
}

// The session name is stamped on each collected command. The list itself is returned by reference
// and is not emptied here.
CList<CCommand*>& CNetworkServer::Collect()
{
    for (CCommand* pCommand : m_CollectedCommands)
    {
        pCommand->SetSessionName(GetSession()->GetName());
    }
    return m_CollectedCommands;
}

// The broadcast carries the kicked id; each joined machine compares it with its own. The flush
// sends it at once, and the peer itself is not disconnected here.
void CNetworkServer::KickUser(unsigned int nMachineId)
{
    if (m_pHost != nullptr)
    {
        enetsupport::SendControl(m_pHost, nullptr, CONTROL_KICKED, nMachineId);
        enet_host_flush(m_pHost);
    }
    GetSession()->RemoveFromConnectionList(nMachineId);
}

// The id is sent, then stored, then the address is sent. The local state is updated even when no
// host exists to tell anyone.
void CNetworkServer::NameSuccessor(uint16_t nMachineId, uint32_t nAddress)
{
    if (m_pHost != nullptr)
    {
        enetsupport::SendControl(m_pHost, nullptr, CONTROL_SUCCESSOR_ID, nMachineId);
    }
    m_nSuccessorId = nMachineId;
    GetSession()->SetSuccessorAddress(nAddress);
    if (m_pHost != nullptr)
    {
        enetsupport::SendControl(m_pHost, nullptr, CONTROL_SUCCESSOR_ADDRESS, nAddress);
    }
}
