// What the matchmaking server checks of a packet before it reads it, and the registration of every matchmaking
// message with the command factory.
#pragma once

#include <cstdint>

// One prototype of each of the 33 matchmaking messages, so that both ends read every message.
void RegisterMetaserverMessages();

namespace metaserverwire
{
// The largest packet of an ordinary message, and of the two that carry a game's state.
inline constexpr uint32_t MAXIMUM_PACKET_SIZE = 64u * 1024u;
inline constexpr uint32_t MAXIMUM_GAME_PACKET_SIZE = 16u * 1024u * 1024u;
// The deepest nesting of blocks a packet may hold, the message's own block counted.
inline constexpr int32_t MAXIMUM_NESTING = 16;

// The keyword id a packet of the binary form starts with; -1 when it is shorter than one.
int32_t LeadingToken(void const* pData, uint32_t nSize);
// The largest packet the message of the token may fill.
uint32_t MaximumPacketSize(int32_t nToken);
// Whether the packet's blocks nest no deeper than the limit; a packet that ends inside a token is taken as it reads.
bool IsNestingWithin(void const* pData, uint32_t nSize, int32_t nMaximumDepth);
// Size and nesting together: whether the server reads the packet at all.
bool IsAcceptablePacket(void const* pData, uint32_t nSize);
} // namespace metaserverwire
