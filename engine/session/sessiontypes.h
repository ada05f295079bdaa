// The numbers that describe a session: its role, its kind, its state, what it reports to observers, and a game's status.
#pragma once

#include <cstdint>

// The role of a session, which chooses its transport.
enum ESessionBasicType : int32_t
{
    SESSION_BASIC_CLIENT = 0,
    SESSION_BASIC_HOST = 1,
    SESSION_BASIC_LOCAL = 2,
    SESSION_BASIC_METASERVER = 3,
};

// The kind of a session, reported to machines that probe it.
enum ESessionType : int32_t
{
    SESSION_TYPE_NONE = 0,
    SESSION_TYPE_CLIENT = 2,
    SESSION_TYPE_HOST = 3,
    SESSION_TYPE_METASERVER = 4,
    SESSION_TYPE_LOCAL = 5,
};

enum ESessionState : int32_t
{
    SESSION_STATE_NOT_CONNECTED = 0,
    // Commands are executed.
    SESSION_STATE_RUNNING = 4,
    // Connected and numbered; the game state has not arrived yet.
    SESSION_STATE_NUMBERED = 5,
    // The game state has arrived; waiting for RequestSynch.
    SESSION_STATE_GAME_STATE_RECEIVED = 6,
    SESSION_STATE_REFUSED = 7,
    SESSION_STATE_KICKED = 8,
    SESSION_STATE_BANNED = 9,
    SESSION_STATE_BAD_VERSION = 10,
};

// What a session tells its observers.
enum ESessionInfoType : int32_t
{
    SESSION_INFO_RUNNING = 0,
    SESSION_INFO_REFUSED = 2,
    SESSION_INFO_HOST_LOST = 3,
    SESSION_INFO_CLIENTS_LOST = 5,
    SESSION_INFO_CLIENT_JOINED = 6,
    SESSION_INFO_GAME_STATE_ARRIVED = 8,
    SESSION_INFO_REMOVED = 9,
    SESSION_INFO_CANNOT_CONTINUE = 11,
};

// The status a host reports to machines scanning for games; scans list a game
// only while its status is 1 or 2.
enum EGameStatus : int32_t
{
    GAME_STATUS_NONE = 0,
    GAME_STATUS_OPEN = 1,
};

// The address and port of a machine, as the network holds them.
struct SAdresspair
{
    uint32_t m_nAddress = 0;
    uint16_t m_nPort = 0;
};
