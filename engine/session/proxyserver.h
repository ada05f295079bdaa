// CProxyServer: the transport of a machine that joins a game hosted elsewhere, and the search for games on the local
// network.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/session/server.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

// It connects to the host, asks for a machine id, sorts what it receives by the session's state (the game state,
// commands before and after it), numbers and sends this machine's commands to the host and follows the host's
// control messages. It also probes an address for the kind of session running there and scans the local network.
class CProxyServer : public CServer
{
public:
    // One address the local-network scan tries, and how far it got: -1 not answered, 0 connected, 1 or 2 the game
    // status the machine reported, 3 listed.
    struct SLocalGamesType
    {
        CString m_Address;
        int32_t m_nState = -1;
        // The session type it reported, kept until its name arrives.
        int32_t m_nType = 0;
    };

    // Session, host address (as text, resolved; or numeric), port, an unused peer count, incoming and outgoing
    // bandwidth (0 unlimited).
    CProxyServer(CSession* pSession, CString const& Address, int nPort, int nUnused, int nIncomingBandwidth,
                 int nOutgoingBandwidth);
    CProxyServer(CSession* pSession, unsigned int nAddress, int nPort, int nUnused, int nIncomingBandwidth,
                 int nOutgoingBandwidth);
    ~CProxyServer() override;

    void Initialize() override;
    // Joins the host: waits for the connection, asks for a machine id and services the session until it is running,
    // has the game state, is banned or has the wrong version; false when that did not happen in time.
    bool Connect(bool bUnused, unsigned int nAddress) override;
    // Starts the connection without waiting: the session's updates then carry the join on.
    void StartJoining();
    void Disconnect(int nTimeout) override;
    void Post(CCommand* pCommand) override;
    void Update(bool bUnused) override;
    ESessionType CheckSessionType() override;
    CArray<CSessionConfiguration> GetLocalGames() override;
    void StartLocalGamesCheck() override;
    void StopLocalGamesCheck() override;
    CList<CSessionConfiguration> CheckLocalGames() override;
    bool IsChecking() override;
    unsigned int GetServerAdress() override;
    void DispatchOrders();

    // Whether the connection to the host stands.
    bool IsConnectedToHost() const;

private:
    void Init(unsigned int nAddress, int nPort, int nIncomingBandwidth, int nOutgoingBandwidth);
    void HandleCommand(_ENetEvent& Event);
    void HandleControl(_ENetEvent& Event);
    // The part of a scan's event handling both scans and the updates share.
    void HandleScanEvent(_ENetEvent& Event);
    // The scan's candidate for a peer's address; null when the peer is none of them.
    SLocalGamesType* CandidateOf(_ENetPeer const* pPeer);
    void FillCandidates();
    void ResetScanPeers();
    void SendToHost(uint32_t nKind, uint32_t nValue);

    _ENetHost* m_pHost = nullptr;
    _ENetPeer* m_pHostPeer = nullptr;
    std::map<uint32_t, SLocalGamesType> m_Candidates;
    CList<CSessionConfiguration> m_FoundGames;
    int32_t m_nScanPosition = 0;
    bool m_bChecking = false;
    std::chrono::steady_clock::time_point m_ScanClock;
    CString m_AddressText;
    CList<CCommand*> m_OutgoingQueue;
    uint32_t m_nIdentityCounter = 1;
    int32_t m_nLastMarker = 0;
    uint32_t m_nHostAddress = 0;
    bool m_bJoining = false;
    bool m_bKicked = false;
    ESessionType m_eReportedType = SESSION_TYPE_NONE;
};
