// CMultiplayerConfiguration: who the local player is in a multiplayer game and which session to host or join.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/session/sessionconfiguration.h"
#include "engine/session/sessiontypes.h"

// The kinds of session a multiplayer game is set up in: a hosted lobby, which scans look for and joins are made to
// only, and a machine that joins one.
inline constexpr ESessionType SESSION_TYPE_LOBBY_HOST = static_cast<ESessionType>(6);
inline constexpr ESessionType SESSION_TYPE_LOBBY_CLIENT = static_cast<ESessionType>(7);

// The ports of multiplayer games on this machine: the lobby where a game is set up (hosted, scanned for and joined)
// and the session of the launched game. Settings, so that a program or a test can choose others.
struct SMultiplayerPorts
{
    int32_t m_nLobbyPort = 1632;
    int32_t m_nIngamePort = 1633;
};
SMultiplayerPorts& AccessMultiplayerPorts();

// A plain value: built by the hosting or joining code, copied into the front end and from there into the in-game
// idler.
class CMultiplayerConfiguration
{
public:
    // No name, the default session ("INVALID", game "NO_GAME", local) and no ownership: a configuration nobody has
    // filled in owns no game.
    CMultiplayerConfiguration() = default;
    CMultiplayerConfiguration(CString const& playerName, CSessionConfiguration const& configuration, bool gameOwner)
        : m_PlayerName(playerName), m_Configuration(configuration), m_bGameOwner(gameOwner)
    {
    }

    CString const& GetPlayerName() const { return m_PlayerName; }
    // Changeable: the in-game lobby rewrites its port and session name.
    CSessionConfiguration& GetConfiguration() { return m_Configuration; }
    CSessionConfiguration const& GetConfiguration() const { return m_Configuration; }
    bool IsGameOwner() const { return m_bGameOwner; }

private:
    CString m_PlayerName;
    CSessionConfiguration m_Configuration;
    bool m_bGameOwner = false;
};
