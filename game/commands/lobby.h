// The lobbies the set-up commands report to: the set-up screen of a game being prepared, and the in-game lobby.
#pragma once

#include <cstdint>

// The set-up screen's lobby (CLobbyInterface) registers under METASERVER_LOBBYHANDLER while a game is prepared;
// the set-up commands tell it of the players and controllers they change. Where nothing is registered there, the
// commands change the game alone.
#include "engine/matchmaking/metaserverhandlers.h"

class CString;

// The in-game lobby: the players who arrive in a running game and leave it.
class CIngameLobby
{
public:
    virtual ~CIngameLobby() = default;

    virtual void PlayerArrived(CString const& name, int32_t machineId) = 0;
    virtual void PlayerLeft(CString const& name, int32_t machineId) = 0;
};
