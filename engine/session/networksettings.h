// The waits and limits of the network transports: settings, so that a program (or a test) can shorten them.
#pragma once

#include <cstdint>
#include <string>

struct SNetworkSettings
{
    // Milliseconds each service call of a hosting or joining transport waits for an event.
    int32_t m_nHostServiceTimeout = 15;
    int32_t m_nClientServiceTimeout = 35;
    // Joining: how long to wait for the connection, then for a machine id and the game state.
    int32_t m_nConnectWait = 3000;
    int32_t m_nJoinWait = 30000;
    // Probing an address for its kind of session, and waiting for a disconnection to be confirmed.
    int32_t m_nProbeWait = 5000;
    int32_t m_nDisconnectWait = 3000;
    // A silent peer counts as gone after at least this many milliseconds, at most the second figure.
    int32_t m_nPeerTimeoutMinimum = 30000;
    int32_t m_nPeerTimeoutMaximum = 60000;
    // The first three numbers of the addresses the local-network scan tries, with the closing dot ("192.168.1.");
    // empty: those of this machine's own address.
    std::string m_ScanBase;
    // The largest packet a transport accepts.
    uint32_t m_nMaximumPacketSize = 16u * 1024u * 1024u;
};

// The settings every transport made from now on uses.
SNetworkSettings& AccessNetworkSettings();
