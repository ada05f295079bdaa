// CMetaServer: the network transport of the matchmaking server's session. It accepts many clients, answers their
// session control messages, hands each command a joined client sends to the session with the sender's address and
// port, and sends every answer only to the client that asked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/text.h"
#include "engine/session/server.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "programs/matchmaker/ratelimiter.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

class CMetaServer : public CServer
{
public:
    // Control messages the transport reads and sends on channel 1.
    enum EControl : uint32_t
    {
        CONTROL_MACHINE_ID = 0,
        CONTROL_JOIN = 8,
        CONTROL_TYPE_REQUEST = 12,
        CONTROL_VERSION_REQUEST = 13,
        CONTROL_SESSION_TYPE = 14,
        CONTROL_BANNED = 17,
        CONTROL_VERSION = 18,
    };
    // The peers a matchmaking server accepts.
    static constexpr int32_t PEER_COUNT = 10000;

    // One joined client: its machine id and the address and port of its peer.
    struct SKorvenhaldAddress
    {
        uint32_t m_nMachineId = 0;
        uint32_t m_nHost = 0;
        uint16_t m_nPort = 0;
    };

    // Session, address ("localhost": every address of this machine; other text is resolved), port (0: one the
    // system chooses), peers, the limits and the clock they count in.
    CMetaServer(CSession* pSession, CString const& Address, int nPort, int nPeerCount, SMatchmakerLimits const& Limits,
                CMatchmakerClock Clock);
    ~CMetaServer() override;

    bool Connect(bool bUnused, unsigned int nAddress) override;
    void Post(CCommand* pCommand) override;
    void Update(bool bUnused) override;
    ESessionType CheckSessionType() override;
    void KickUser(unsigned int nMachineId) override;
    // The peer's host address, or all bits set for an id that never joined.
    unsigned int GetAdress(unsigned int nMachineId) override;
    unsigned short GetPort(unsigned int nMachineId) override;

    bool IsListening() const { return m_pHost != nullptr; }
    uint16_t GetBoundPort() const;
    // Milliseconds each service call waits for a first event (15 unless set).
    void SetServiceTimeout(int32_t nMilliseconds) { m_nServiceTimeout = nMilliseconds; }
    // Told of every joined client that went, with its address and port.
    void SetDisconnectHandler(std::function<void(uint32_t, uint16_t)> Handler) { m_OnDisconnect = std::move(Handler); }
    int32_t GetJoinedCount() const { return static_cast<int32_t>(m_Records.size()); }

private:
    void HandleEvent(_ENetEvent& Event);
    void HandleConnect(_ENetPeer* pPeer);
    void HandleDisconnection(_ENetPeer* pPeer);
    void HandleControl(_ENetPeer* pPeer, _ENetEvent& Event);
    void HandleCommand(_ENetPeer* pPeer, _ENetEvent& Event);
    void AcceptClient(_ENetPeer* pPeer);
    void AnswerVersion(_ENetPeer* pPeer);
    // Logs a refusal of the kind for the address at most once a minute.
    void LogDropped(char const* Kind, uint32_t nAddress);
    int32_t ConnectionsFrom(uint32_t nAddress) const;

    // The key of a peer's address and port in m_PeersByAddress.
    static uint64_t AddressKey(uint32_t nHost, uint16_t nPort) { return (static_cast<uint64_t>(nHost) << 16) | nPort; }

    _ENetHost* m_pHost = nullptr;
    std::map<uint32_t, SKorvenhaldAddress> m_Records;
    // The connected peers by address and port, so that an answer finds its peer without a search; not owned.
    std::map<uint64_t, _ENetPeer*> m_PeersByAddress;
    SMatchmakerLimits m_Limits;
    CMatchmakerClock m_Clock;
    CTokenBuckets m_Requests;
    CLogThrottle m_DropLog;
    bool m_bClientLeft = false;
    std::function<void(uint32_t, uint16_t)> m_OnDisconnect;
};
