// CMetaServer: the matchmaking server's transport.
#include "programs/matchmaker/metaserver.h"

#include <enet/enet.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

using enetsupport::MachineOf;
using enetsupport::SetMachineOf;

namespace
{
// Opens a log line tagged with this file, its line and the messaging debug key; every log message
// of the transport goes through it.
CLogStream LogLine()
{
    return Log(__FILE__, __LINE__, MessagingDebug.GetKey());
}
} // namespace

// The request buckets are sized from the limits in the initialiser list, so they exist even when
// the network does not start. On any failure below, m_pHost stays null, IsListening reports false,
// and Update and Post return at once.
CMetaServer::CMetaServer(CSession* pSession, CString const& Address, int nPort, int nPeerCount,
                         SMatchmakerLimits const& Limits, CMatchmakerClock Clock)
    : CServer(pSession)
    , m_Limits(Limits)
    , m_Clock(std::move(Clock))
    , m_Requests(Limits.m_nRequestsPerSecond, Limits.m_nRequestBurst)
{
    // Stored before the network starts so a port is on record even when listening fails; when 0
    // was asked, it is replaced further down by the port actually bound.
    m_nServerPort = nPort;
    if (!enetsupport::Start())
    {
        return;
    }
    ENetAddress Bound{};
    Bound.host = ENET_HOST_ANY;
    Bound.port = static_cast<enet_uint16>(nPort);
    // Empty text and "localhost" keep ENET_HOST_ANY. Any other text is resolved, and a name that
    // does not resolve falls back to every address instead of failing the start.
    if (Address.GetString() != "localhost" && !Address.IsEmpty() && enet_address_set_host(&Bound, Address.GetCharPtr()) != 0)
    {
        LogLine() << "Host address " << Address << " cannot be resolved: listening on every address" << std::endl;
        // enet_address_set_host may have written to host before it failed, so host is set back to
        // ENET_HOST_ANY.
        Bound.host = ENET_HOST_ANY;
    }
    // The network library numbers at most ENET_PROTOCOL_MAXIMUM_PEER_ID peers per host.
    size_t const nPeers = static_cast<size_t>(std::clamp(nPeerCount, 1, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
    // Two channels, one for control messages and one for commands; the zero bandwidth arguments
    // leave ENet without incoming or outgoing limits.
    m_pHost = enet_host_create(&Bound, nPeers, 2, 0, 0);
    if (m_pHost == nullptr)
    {
        LogLine() << "Could not listen on port " << nPort << std::endl;
        return;
    }
    // The largest message (a game's state) bounds every packet; smaller limits per message are checked on arrival.
    m_pHost->maximumPacketSize = metaserverwire::MAXIMUM_GAME_PACKET_SIZE;
    // With port 0 the system picked the port, so it is read back from the host; m_nServerPort then
    // holds the real number.
    if (nPort == 0)
    {
        m_nServerPort = enetsupport::BoundPort(m_pHost);
    }
    LogLine() << "META SERVER STARTED" << std::endl;
}

// Only the host is destroyed; the host owns the peers, so the pointers in m_PeersByAddress become
// invalid with it.
CMetaServer::~CMetaServer()
{
    if (m_pHost != nullptr)
    {
        enet_host_destroy(m_pHost);
    }
}

// A server never connects out, so this reports success without doing anything.
bool CMetaServer::Connect(bool /*bUnused*/, unsigned int /*nAddress*/)
{
    return true;
}

ESessionType CMetaServer::CheckSessionType()
{
    return SESSION_TYPE_METASERVER;
}

void CMetaServer::KickUser(unsigned int /*nMachineId*/)
{
}

uint16_t CMetaServer::GetBoundPort() const
{
    return enetsupport::BoundPort(m_pHost);
}

// Only joined clients have records: a peer that connected but never sent CONTROL_JOIN gives
// UNKNOWN_ADDRESS.
unsigned int CMetaServer::GetAdress(unsigned int nMachineId)
{
    auto const It = m_Records.find(nMachineId);
    return It == m_Records.end() ? UNKNOWN_ADDRESS : It->second.m_nHost;
}

unsigned short CMetaServer::GetPort(unsigned int nMachineId)
{
    auto const It = m_Records.find(nMachineId);
    return It == m_Records.end() ? UNKNOWN_PORT : It->second.m_nPort;
}

// Ownership of the command is taken at once, so the command is freed on every return, the drops
// included.
void CMetaServer::Post(CCommand* pCommand)
{
    std::unique_ptr<CCommand> const pPosted(pCommand);
    if (pPosted == nullptr || m_pHost == nullptr)
    {
        return;
    }
    pPosted->SetTickStamp(GetTickStamp(GetSession()->GetTick()));
    // Every matchmaking message is asynchronous and goes to the one peer it names; none, and it is dropped.
    auto const It = m_PeersByAddress.find(AddressKey(pPosted->GetRecipientAdress(), pPosted->GetRecipientPort()));
    // A peer that is found but is not, or no longer, connected is skipped in the same way as a
    // missing one.
    if (It == m_PeersByAddress.end() || It->second->state != ENET_PEER_STATE_CONNECTED)
    {
        return;
    }
    // The command is serialised once and sent on the command channel to that single peer.
    CBlob const Packet = enetsupport::WriteCommand(*pPosted);
    enetsupport::SendBytes(m_pHost, It->second, enetsupport::COMMAND_CHANNEL, Packet.GetData(), Packet.GetSize(), true);
}

// The left flag is cleared first so that it only reports departures seen during this update. The
// clients-lost notice is given once per update, however many clients left.
void CMetaServer::Update(bool /*bUnused*/)
{
    m_bClientLeft = false;
    if (m_pHost == nullptr)
    {
        return;
    }
    ENetEvent Event{};
    // Only this first call waits, for up to m_nServiceTimeout milliseconds.
    int nResult = enet_host_service(m_pHost, &Event, static_cast<enet_uint32>(m_nServiceTimeout));
    while (nResult > 0)
    {
        HandleEvent(Event);
        // After the first event the timeout is 0, so the loop empties the queue of events but
        // never blocks again.
        nResult = enet_host_service(m_pHost, &Event, 0);
    }
    if (nResult < 0)
    {
        LogLine() << "Error while updating" << std::endl;
    }
    // Sends now the packets the handlers queued, instead of at the next service call.
    enet_host_flush(m_pHost);
    if (m_bClientLeft)
    {
        GetSession()->NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    }
}

void CMetaServer::HandleEvent(_ENetEvent& Event)
{
    switch (Event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        HandleConnect(Event.peer);
        return;
    case ENET_EVENT_TYPE_DISCONNECT:
    {
        // HandleDisconnection reads the peer's machine id, so it must run before SetMachineOf
        // clears it.
        HandleDisconnection(Event.peer);
        SetMachineOf(Event.peer, 0);
        auto const It = m_PeersByAddress.find(AddressKey(Event.peer->address.host, Event.peer->address.port));
        // The entry is erased only while it still points at this peer: HandleConnect overwrites
        // the entry when a newer peer arrives from the same address and port, and that newer entry
        // must stay.
        if (It != m_PeersByAddress.end() && It->second == Event.peer)
        {
            m_PeersByAddress.erase(It);
        }
        return;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        // Packets on any other channel are ignored, but they are still destroyed below.
        if (Event.channelID == enetsupport::CONTROL_CHANNEL)
        {
            HandleControl(Event.peer, Event);
        }
        else if (Event.channelID == enetsupport::COMMAND_CHANNEL)
        {
            HandleCommand(Event.peer, Event);
        }
        // Every received packet is destroyed here after its handler returns, so no handler may
        // keep Event.packet.
        enet_packet_destroy(Event.packet);
        return;
    default:
        return;
    }
}

// Walks every peer slot of the host, so the cost grows with the peer count; m_pHost must not be
// null. The count includes the peer that has just connected: with a limit of 8, the ninth
// connection counts 9, which is above 8, and it is reset.
int32_t CMetaServer::ConnectionsFrom(uint32_t nAddress) const
{
    int32_t nCount = 0;
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
    {
        ENetPeer const& Peer = m_pHost->peers[i];
        if (Peer.state != ENET_PEER_STATE_DISCONNECTED && Peer.state != ENET_PEER_STATE_ZOMBIE &&
            Peer.address.host == nAddress)
        {
            ++nCount;
        }
    }
    return nCount;
}

void CMetaServer::LogDropped(char const* Kind, uint32_t nAddress)
{
    // The key joins the kind and the numeric address, so each kind of refusal is throttled
    // separately for each address.
    if (m_DropLog.MayLog(std::string(Kind) + "@" + std::to_string(nAddress), m_Clock()))
    {
        LogLine() << Kind << " from " << enetsupport::AddressText(nAddress) << " dropped (further ones for a minute "
                  << "not logged)" << std::endl;
    }
}

void CMetaServer::HandleConnect(_ENetPeer* pPeer)
{
    // Machine id 0 marks a peer that has not joined; HandleCommand and HandleDisconnection both
    // rely on this.
    SetMachineOf(pPeer, 0);
    enetsupport::ApplyTimeouts(pPeer);
    if (ConnectionsFrom(pPeer->address.host) > m_Limits.m_nConnectionsPerAddress)
    {
        LogDropped("Connection over the limit", pPeer->address.host);
        // enet_peer_reset drops the peer without telling it and without a local disconnect event.
        // The peer was never put into m_PeersByAddress, so there is nothing to erase.
        enet_peer_reset(pPeer);
        return;
    }
    // Replaces any older entry for the same address and port.
    m_PeersByAddress[AddressKey(pPeer->address.host, pPeer->address.port)] = pPeer;
    LogLine() << "CONNECTION DETECTED" << std::endl;
}

void CMetaServer::HandleDisconnection(_ENetPeer* pPeer)
{
    // A peer that never joined has id 0 and no record, so it leaves without any session
    // bookkeeping.
    uint32_t const nMachineId = MachineOf(pPeer);
    if (nMachineId == 0)
    {
        return;
    }
    auto const It = m_Records.find(nMachineId);
    if (It == m_Records.end())
    {
        return;
    }
    // Copied because the erase below would invalidate a reference, and the log and the handler
    // after it still need the address and port.
    SKorvenhaldAddress const Record = It->second;
    CSession& Session = *GetSession();
    Session.RemoveFromConnectionList(nMachineId);
    SAdresspair Dropped;
    Dropped.m_nAddress = Record.m_nHost;
    Dropped.m_nPort = Record.m_nPort;
    Session.AddDroppedPlayerAdress(nMachineId, Dropped);
    m_Records.erase(It);
    LogLine() << "Client Dissconnneced" << std::endl;
    // Read at the end of Update, which then notifies the session once.
    m_bClientLeft = true;
    // The handler runs after the record is erased, so GetAdress for this id already answers
    // UNKNOWN_ADDRESS.
    if (m_OnDisconnect)
    {
        m_OnDisconnect(Record.m_nHost, Record.m_nPort);
    }
}

void CMetaServer::HandleControl(_ENetPeer* pPeer, _ENetEvent& Event)
{
    // Control messages and commands draw on the same bucket. Its key is the decimal host address
    // alone, so every port of one host shares it.
    if (!m_Requests.Take(std::to_string(pPeer->address.host), m_Clock()))
    {
        LogDropped("Request over the limit", pPeer->address.host);
        return;
    }
    enetsupport::SControl Control;
    // A control packet that cannot be read is dropped without an answer or a log line.
    if (!enetsupport::ReadControl(Event.packet, Control))
    {
        return;
    }
    switch (Control.m_nKind)
    {
    case CONTROL_TYPE_REQUEST:
        LogLine() << "Type requested" << std::endl;
        enetsupport::SendControl(m_pHost, pPeer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(GetSession()->GetSessionType()));
        return;
    case CONTROL_VERSION_REQUEST:
        AnswerVersion(pPeer);
        return;
    case CONTROL_JOIN:
        // The ban is checked on the host address before any machine id is given.
        if (GetSession()->IsBanned(pPeer->address.host))
        {
            enetsupport::SendControl(m_pHost, pPeer, CONTROL_BANNED, 0);
            return;
        }
        // A second JOIN from a peer that has already joined is ignored, so one peer never holds
        // two machine ids.
        if (MachineOf(pPeer) != 0)
        {
            return;
        }
        AcceptClient(pPeer);
        return;
    default:
        return;
    }
}

void CMetaServer::AnswerVersion(_ENetPeer* pPeer)
{
    LogLine() << "Sending Version and Type..." << std::endl;
    enetsupport::SendVersionAndType(m_pHost, pPeer, *GetSession());
}

// The machine id is sent first, and the first flush puts it on the wire before the game state
// message is built and queued. The record and the peer mark are set before the session is notified
// of the join.
void CMetaServer::AcceptClient(_ENetPeer* pPeer)
{
    CSession& Session = *GetSession();
    uint32_t const nMachineId = Session.GetMachineID();
    enetsupport::SendControl(m_pHost, pPeer, CONTROL_MACHINE_ID, nMachineId);
    LogLine() << "Assigning machine id " << nMachineId << std::endl;
    SKorvenhaldAddress& Record = m_Records[nMachineId];
    Record.m_nMachineId = nMachineId;
    Record.m_nHost = pPeer->address.host;
    Record.m_nPort = pPeer->address.port;
    Session.AddToConnectionList(nMachineId);
    // From this point on, commands from the peer are accepted, and its disconnection removes the
    // record.
    SetMachineOf(pPeer, nMachineId);
    enet_host_flush(m_pHost);
    CBlob const GameState = MakeGameStateMessage();
    enetsupport::SendBytes(m_pHost, pPeer, enetsupport::CONTROL_CHANNEL, GameState.GetData(), GameState.GetSize(), true);
    Session.NotifySessionChange(SESSION_INFO_CLIENT_JOINED);
    enet_host_flush(m_pHost);
    LogLine() << "New Client Connected" << std::endl;
}

// The checks run from cheapest to dearest: joined, then the rate limit, then size and nesting,
// then parsing. A peer that never joined therefore takes nothing from the bucket.
void CMetaServer::HandleCommand(_ENetPeer* pPeer, _ENetEvent& Event)
{
    uint32_t const nAddress = pPeer->address.host;
    if (MachineOf(pPeer) == 0)
    {
        // A peer that never joined has no say.
        LogDropped("Command of a peer that never joined", nAddress);
        return;
    }
    if (!m_Requests.Take(std::to_string(nAddress), m_Clock()))
    {
        LogDropped("Request over the limit", nAddress);
        return;
    }
    // The host's maximumPacketSize already bounds dataLength, so the narrowing to 32 bits loses
    // nothing.
    auto const nSize = static_cast<uint32_t>(Event.packet->dataLength);
    if (!metaserverwire::IsAcceptablePacket(Event.packet->data, nSize))
    {
        LogDropped("Oversized or too deeply nested packet", nAddress);
        return;
    }
    LogLine() << "COMMAND RECEIVED" << std::endl;
    CSession& Session = *GetSession();
    std::unique_ptr<CCommand> pCommand =
        enetsupport::ReadCommand(Event.packet->data, nSize, Session.GetReaderContext(), Session.GetName());
    if (pCommand == nullptr)
    {
        // A command that cannot be read is dropped without a log line.
        return;
    }
    // On the server a request's recipient fields hold its sender, so that the answer goes back to it.
    pCommand->SetRecipientAdress(nAddress);
    pCommand->SetRecipientPort(pPeer->address.port);
    // Identity 0 together with the asynchronous flag marks the command as outside the ordered
    // command stream.
    pCommand->SetIdentity(0);
    pCommand->SetAsynchronous(true);
    pCommand->SetSessionName(Session.GetName());
    // Executed outside the ordered stream: nothing of a request is kept for joining clients.
    m_AsynchronousCommands.Append(pCommand.release());
}
