// The fixed identities of the objects that every machine finds without their ever being announced.
#pragma once

#include "engine/data/id.h"

// No object: the identity of unset references, and the one passed when a new
// dynamic identity is wanted.
inline constexpr CID NOID(0, 0);
// The game's chat buffer (the set-up lobby and the in-game chat).
inline constexpr CID CHATBUFFER_ID(22, 26);
// The matchmaking server side.
inline constexpr CID META_SERVER(23, 25);
// The receiver of file transfers.
inline constexpr CID LARGEFILEHANDLE(26, 27);
// The handlers of the matchmaking protocol.
inline constexpr CID METASERVER_CHATMESSAGEHANDLER(27, 28);
inline constexpr CID METASERVER_CHANNELHANDLER(28, 29);
inline constexpr CID METASERVER_GAMEHANDLER(28, 30);
inline constexpr CID METASERVER_GAMELAUNCHHANDLER(28, 31);
inline constexpr CID METASERVER_LOBBYHANDLER(28, 32);
inline constexpr CID METASERVER_ADMINHANDLER(28, 33);
inline constexpr CID METASERVER_SERVERHANDLER(28, 34);
inline constexpr CID METASERVER_MYGAMESHANDLER(28, 35);
inline constexpr CID METASERVER_LADDERHANDLER(28, 36);
// The in-game lobby.
inline constexpr CID INGAMELOBBY(0, 38);
// The matchmaking login handler and the chat buffer of the matchmaking chat.
inline constexpr CID LOGIN_HANDLER(45, 39);
inline constexpr CID METACHAT(45, 40);
