// What the hosting and the joining transports share of the network library: its start, control messages, command
// packets. Only the transports include this.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/data/blob.h"
#include "engine/data/parser.h"
#include "engine/core/text.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
class CCommand;
class CSession;

namespace enetsupport
{
// The two channels of every connection.
inline constexpr uint8_t COMMAND_CHANNEL = 0;
inline constexpr uint8_t CONTROL_CHANNEL = 1;
inline constexpr uint32_t CONTROL_HEADER_SIZE = 8;

// Starts the network library once per process; false (logged) when it cannot start.
bool Start();

// A control message as read off a packet.
struct SControl
{
    uint32_t m_nKind = 0;
    uint32_t m_nValue = 0;
    // The bytes after the header.
    char const* m_pPayload = nullptr;
    uint32_t m_nPayloadSize = 0;
};

// Reads the header of a control packet; false, logged with who sent it, for a packet shorter than the header.
bool ReadControl(_ENetPacket const* pPacket, SControl& Control);
// The header (kind then value, least significant byte first) followed by the payload.
CBlob MakeControl(uint32_t nKind, uint32_t nValue, CBlob const* pPayload = nullptr);
// Sends on the control channel to the peer, or to every peer of the host when pPeer is null; false when it failed.
bool SendControl(_ENetHost* pHost, _ENetPeer* pPeer, uint32_t nKind, uint32_t nValue, CBlob const* pPayload = nullptr,
                 bool bReliable = true);
bool SendBytes(_ENetHost* pHost, _ENetPeer* pPeer, uint8_t nChannel, void const* pData, uint32_t nSize, bool bReliable);

// The command in its binary form, as one packet carries it.
CBlob WriteCommand(CCommand const& Command);
// Rebuilds one command from a packet's bytes for the named session: null (logged) when the bytes are not exactly one
// readable command of a known token.
std::unique_ptr<CCommand> ReadCommand(void const* pData, uint32_t nSize, CReader::CContext const& Context,
                                      CString const& SessionName);

// The dotted text of an address as the network holds it (network byte order).
CString AddressText(uint32_t nAddress);
// The port a host is bound to (the one the system chose when it was asked for port 0).
uint16_t BoundPort(_ENetHost const* pHost);
// Applies the settings' peer time-outs to a peer.
void ApplyTimeouts(_ENetPeer* pPeer);
// The machine id a host gave the peer when it was admitted; 0 before.
uint32_t MachineOf(_ENetPeer const* pPeer);
// Tells the peer the session's version (control kind 18, the version in the
// binary form) and its type (kind 14), as every server answers a probe; a
// send that fails is logged.
void SendVersionAndType(_ENetHost* pHost, _ENetPeer* pPeer, CSession const& Session);
void SetMachineOf(_ENetPeer* pPeer, uint32_t nMachineId);
} // namespace enetsupport
