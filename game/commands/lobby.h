// The lobbies the set-up commands report to: the set-up screen of a game being prepared, and the in-game lobby.
#pragma once

#include <cstdint>

class CHuman;
class CString;

// The set-up screen registers under METASERVER_LOBBYHANDLER while a game is prepared; the set-up commands tell it of
// the players and controllers they change. Where nothing is registered there, the commands change the game alone.
class CLobbyInterface
{
public:
    virtual ~CLobbyInterface() = default;

    virtual void HumanAdded(CHuman const& human) = 0;
    virtual void HumanRemoved(CHuman const& human) = 0;
    virtual void ContollerSet(CHuman const& human) = 0;
    // The set-up resets its world, and forgets its human players when clear is set.
    virtual void ResetGame(bool clear) = 0;
};

// The in-game lobby: the players who arrive in a running game and leave it.
class CIngameLobby
{
public:
    virtual ~CIngameLobby() = default;

    virtual void PlayerArrived(CString const& name, int32_t machineId) = 0;
    virtual void PlayerLeft(CString const& name, int32_t machineId) = 0;
};
