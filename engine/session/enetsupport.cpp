// The network library's start, control messages and command packets, shared by the hosting and joining transports.
#include "engine/session/enetsupport.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

// One settings object per process, built on first use; every caller, including ApplyTimeouts,
// reads and changes the same instance.
SNetworkSettings& AccessNetworkSettings()
{
    static SNetworkSettings _Settings;
    return _Settings;
}

namespace enetsupport
{
namespace
{
// Writes the four bytes least significant first, whatever the machine's own byte order; 513
// (0x0201) becomes 01 02 00 00.
void PutLittleEndian(char* pTo, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
    {
        pTo[i] = static_cast<char>((nValue >> (8 * i)) & 0xFFu);
    }
}

// The inverse of PutLittleEndian: bytes 01 02 00 00 give 0x0201, that is 513.
uint32_t GetLittleEndian(unsigned char const* pFrom)
{
    return static_cast<uint32_t>(pFrom[0]) | (static_cast<uint32_t>(pFrom[1]) << 8) |
           (static_cast<uint32_t>(pFrom[2]) << 16) | (static_cast<uint32_t>(pFrom[3]) << 24);
}
} // namespace

// The two flags keep the outcome of the first call: after a failure no later call tries again, and
// after a success no later call starts the library a second time.
bool Start()
{
    static bool _bStarted = false;
    static bool _bFailed = false;
    if (!_bStarted && !_bFailed)
    {
        if (enet_initialize() != 0)
        {
            _bFailed = true;
            Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "The network library could not start" << std::endl;
        }
        else
        {
            _bStarted = true;
            // Registered only on the one successful start, so the library is shut down exactly
            // once at process exit.
            std::atexit(enet_deinitialize);
        }
    }
    return _bStarted;
}

bool ReadControl(_ENetPacket const* pPacket, SControl& Control)
{
    // Any packet of fewer than 8 bytes is dropped, so the two header reads below never run past
    // the data; an 8-byte packet is accepted with an empty payload.
    if (pPacket == nullptr || pPacket->dataLength < CONTROL_HEADER_SIZE)
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Short control message of " << (pPacket == nullptr ? 0u : static_cast<unsigned>(pPacket->dataLength))
            << " bytes dropped" << std::endl;
        return false;
    }
    Control.m_nKind = GetLittleEndian(pPacket->data);
    Control.m_nValue = GetLittleEndian(pPacket->data + 4);
    // The payload is not copied: it points into the packet's own bytes and is usable only as long
    // as that packet lives.
    Control.m_pPayload = reinterpret_cast<char const*>(pPacket->data + CONTROL_HEADER_SIZE);
    Control.m_nPayloadSize = static_cast<uint32_t>(pPacket->dataLength - CONTROL_HEADER_SIZE);
    return true;
}

CBlob MakeControl(uint32_t nKind, uint32_t nValue, CBlob const* pPayload)
{
    char Header[CONTROL_HEADER_SIZE];
    PutLittleEndian(Header, nKind);
    PutLittleEndian(Header + 4, nValue);
    CBlob Message;
    Message.Append(Header, CONTROL_HEADER_SIZE);
    // An absent or empty payload gives a message of just the 8 header bytes.
    if (pPayload != nullptr && pPayload->GetSize() != 0)
    {
        Message.Append(*pPayload);
    }
    return Message;
}

bool SendBytes(_ENetHost* pHost, _ENetPeer* pPeer, uint8_t nChannel, void const* pData, uint32_t nSize, bool bReliable)
{
    ENetPacket* const pPacket = enet_packet_create(pData, nSize, bReliable ? static_cast<enet_uint32>(ENET_PACKET_FLAG_RELIABLE) : 0u);
    if (pPacket == nullptr)
    {
        return false;
    }
    // A null peer means a broadcast to every peer of the host; with no host either, the packet is
    // destroyed and nothing is sent.
    if (pPeer == nullptr)
    {
        if (pHost == nullptr)
        {
            enet_packet_destroy(pPacket);
            return false;
        }
        enet_host_broadcast(pHost, nChannel, pPacket);
        return true;
    }
    // The packet is destroyed here when the peer refuses it.
    if (enet_peer_send(pPeer, nChannel, pPacket) != 0)
    {
        enet_packet_destroy(pPacket);
        return false;
    }
    return true;
}

bool SendControl(_ENetHost* pHost, _ENetPeer* pPeer, uint32_t nKind, uint32_t nValue, CBlob const* pPayload,
                 bool bReliable)
{
    CBlob const Message = MakeControl(nKind, nValue, pPayload);
    return SendBytes(pHost, pPeer, CONTROL_CHANNEL, Message.GetData(), Message.GetSize(), bReliable);
}

// The inner scope ends the writer before the blob is returned, so everything it wrote is in the
// blob by then.
CBlob WriteCommand(CCommand const& Command)
{
    CBlob Packet;
    {
        CWriter Writer(new CMemoryFile(&Packet, true, FILETYPE_BINARY));
        Command.WriteCommand(Writer);
    }
    return Packet;
}

std::unique_ptr<CCommand> ReadCommand(void const* pData, uint32_t nSize, CReader::CContext const& Context,
                                      CString const& SessionName)
{
    // The bytes are copied into a blob of their own because the command factory reads from a blob.
    CBlob Packet;
    Packet.Append(pData, nSize);
    return CCommandFactory::ReadPacket(Packet, Context, SessionName);
}

CString AddressText(uint32_t nAddress)
{
    in_addr Address{};
    Address.s_addr = nAddress;
    char Text[INET_ADDRSTRLEN] = {};
    // Yields an empty text when the address cannot be turned into dotted form.
    if (inet_ntop(AF_INET, &Address, Text, sizeof(Text)) == nullptr)
    {
        return CString();
    }
    return CString(Text);
}

uint16_t BoundPort(_ENetHost const* pHost)
{
    if (pHost == nullptr)
    {
        return 0;
    }
    ENetAddress Address{};
    // Asks the socket for the address it is really bound to, which holds the port the system
    // chose; if that fails, the port the host was created with is returned.
    if (enet_socket_get_address(pHost->socket, &Address) != 0)
    {
        return pHost->address.port;
    }
    return Address.port;
}

uint32_t MachineOf(_ENetPeer const* pPeer)
{
    // The machine id is kept in the peer's user-data pointer itself, widened through uintptr_t, so
    // no memory is allocated for it.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pPeer->data));
}

void SetMachineOf(_ENetPeer* pPeer, uint32_t nMachineId)
{
    pPeer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nMachineId));
}

void SendVersionAndType(_ENetHost* pHost, _ENetPeer* pPeer, CSession const& Session)
{
    constexpr uint32_t CONTROL_SESSION_TYPE = 14;
    constexpr uint32_t CONTROL_VERSION = 18;
    CBlob Version;
    {
        CWriter Writer(new CMemoryFile(&Version, true, FILETYPE_BINARY));
        // The version goes in the message's payload as one keyed statement in the binary form; its
        // value field stays 0, while the type goes in the value field with no payload.
        Writer.Write(KEYWORD_VERSION, Session.GetVersion());
    }
    // The version is sent before the type, and each send is tried and logged on its own, so a
    // failed version send does not stop the type.
    if (!SendControl(pHost, pPeer, CONTROL_VERSION, 0, &Version))
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "Failed to send version" << std::endl;
    }
    if (!SendControl(pHost, pPeer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(Session.GetSessionType())))
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Failed to send type to " << AddressText(pPeer->address.host) << " " << pPeer->address.port << std::endl;
    }
}

void ApplyTimeouts(_ENetPeer* pPeer)
{
    SNetworkSettings const& Settings = AccessNetworkSettings();
    // Only the minimum and maximum come from the settings; the first limit is passed as 0.
    enet_peer_timeout(pPeer, 0, static_cast<enet_uint32>(Settings.m_nPeerTimeoutMinimum),
                      static_cast<enet_uint32>(Settings.m_nPeerTimeoutMaximum));
}
} // namespace enetsupport
