// CNetworkServer: the transport of the machine that hosts a multiplayer game.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/session/server.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

// The host numbers every command that enters the game, its own and its clients', executes them locally in that order
// and broadcasts them, so that every machine executes the same commands in the same order. It admits joining machines
// (numbering them, telling them who is in the session, sending them the game state) and answers machines that probe it.
class CNetworkServer : public CServer
{
public:
    // Control messages of the session protocol (the second channel): kind then value, a payload after some.
    enum EControl : uint32_t
    {
        CONTROL_MACHINE_ID = 0,
        CONTROL_SUCCESSOR_ADDRESS = 1,
        CONTROL_MACHINE_JOINED = 2,
        CONTROL_MACHINE_LEFT = 3,
        CONTROL_TICK_RESET = 4,
        CONTROL_TICK_MARKER = 5,
        CONTROL_SUCCESSOR_ID = 7,
        CONTROL_CONNECTION_REQUEST = 8,
        CONTROL_REFUSAL_REQUEST = 9,
        CONTROL_REFUSED = 11,
        CONTROL_TYPE_REQUEST = 12,
        CONTROL_PROBE = 13,
        CONTROL_SESSION_TYPE = 14,
        CONTROL_GAME_STATE_MESSAGE = 15,
        CONTROL_KICKED = 16,
        CONTROL_BANNED = 17,
        CONTROL_VERSION = 18,
        CONTROL_GAME_STATUS = 20,
        CONTROL_GAME_INFO_REQUEST = 21,
        CONTROL_CHECK_VERSION = 22,
    };

    // One machine that joined: its id, address and port, the identities most recently received from it and the last one.
    struct SKorvenhaldAddress
    {
        uint32_t m_nMachineId = 0;
        uint32_t m_nHost = 0;
        uint16_t m_nPort = 0;
        CList<uint32_t> m_RecentIdentities;
        uint32_t m_nLastIdentity = 0;
    };

    // Session, address ("localhost": any address of this machine; other text is resolved), port (0: one the system
    // chooses), peers accepted, incoming and outgoing bandwidth (0 unlimited).
    CNetworkServer(CSession* pSession, CString const& Address, int nPort, int nPeerCount, int nIncomingBandwidth,
                   int nOutgoingBandwidth);
    CNetworkServer(CSession* pSession, unsigned int nAddress, int nPort, int nPeerCount, int nIncomingBandwidth,
                   int nOutgoingBandwidth);
    ~CNetworkServer() override;

    void Initialize() override;
    bool Connect(bool bUnused, unsigned int nAddress) override;
    // Disconnects every peer; the time-out is not used.
    void Disconnect(int nTimeout) override;
    void Post(CCommand* pCommand) override;
    void Update(bool bNoTick) override;
    CList<CCommand*>& Collect() override;
    ESessionType CheckSessionType() override;
    void KickUser(unsigned int nMachineId) override;
    unsigned int GetAdress(unsigned int nMachineId) override;
    unsigned short GetPort(unsigned int nMachineId) override;
    unsigned int GetServerAdress() override;

    // Tells every machine which one takes over when the host goes.
    void NameSuccessor(uint16_t nMachineId, uint32_t nAddress);
    // Whether the host could be made and bound; the port it is bound to.
    bool IsListening() const { return m_pHost != nullptr; }
    uint16_t GetBoundPort() const;
    SKorvenhaldAddress const* FindRecord(uint32_t nMachineId) const;

private:
    void Init(unsigned int nAddress, int nPort, int nPeerCount, int nIncomingBandwidth, int nOutgoingBandwidth);
    void HandleEvent(_ENetEvent& Event);
    void HandleDisconnection(_ENetPeer* pPeer);
    void HandleControl(_ENetPeer* pPeer, _ENetEvent& Event);
    void HandleCommand(_ENetPeer* pPeer, _ENetEvent& Event);
    void AdmitMachine(_ENetPeer* pPeer);
    void AnswerProbe(_ENetPeer* pPeer);
    void AnswerGameInfo(_ENetPeer* pPeer);
    void BroadcastBatch();

    _ENetHost* m_pHost = nullptr;
    std::map<uint32_t, SKorvenhaldAddress> m_Records;
    uint16_t m_nSuccessorId = 0;
    int32_t m_nReinitialised = 0;
    int32_t m_nMarkerPeriod = 10;
    int32_t m_nMarkerCounter = 0;
    uint32_t m_nIdentityCounter = 1;
    int32_t m_nRecentCapacity = 100;
    CList<CCommand*> m_OwnCommands;
    CList<CBlob*> m_OutgoingBatch;
    bool m_bMachinesLost = false;
};
