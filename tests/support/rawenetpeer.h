// A bare peer of the network library that speaks to a hosted session byte by byte: what a program of another make, or
// a hostile one, would send, with no session of its own to check it.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/blob.h"
#include "engine/session/command.h"
#include "engine/session/enetsupport.h"

namespace support
{
class CRawPeer
{
public:
    explicit CRawPeer(uint16_t nPort, char const* pAddress = "127.0.0.1")
    {
        m_pHost = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress Address{};
        enet_address_set_host(&Address, pAddress);
        Address.port = nPort;
        m_pPeer = enet_host_connect(m_pHost, &Address, 2, 0);
    }
    ~CRawPeer() { enet_host_destroy(m_pHost); }
    CRawPeer(CRawPeer const&) = delete;
    CRawPeer& operator=(CRawPeer const&) = delete;

    // Services once; control messages are kept as (kind, value), command packets counted.
    void Service()
    {
        ENetEvent Event{};
        while (enet_host_service(m_pHost, &Event, 1) > 0)
        {
            if (Event.type == ENET_EVENT_TYPE_CONNECT)
            {
                m_bConnected = true;
            }
            else if (Event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enetsupport::SControl Control;
                if (Event.channelID == enetsupport::CONTROL_CHANNEL && enetsupport::ReadControl(Event.packet, Control))
                {
                    m_Controls.emplace_back(Control.m_nKind, Control.m_nValue);
                }
                else if (Event.channelID == enetsupport::COMMAND_CHANNEL)
                {
                    ++m_nCommands;
                }
                enet_packet_destroy(Event.packet);
            }
        }
    }
    void Send(uint8_t nChannel, std::string const& Bytes)
    {
        enetsupport::SendBytes(m_pHost, m_pPeer, nChannel, Bytes.data(), static_cast<uint32_t>(Bytes.size()), true);
        enet_host_flush(m_pHost);
    }
    void SendControl(uint32_t nKind, uint32_t nValue)
    {
        CBlob const Message = enetsupport::MakeControl(nKind, nValue);
        Send(enetsupport::CONTROL_CHANNEL, std::string(Message.GetData(), Message.GetSize()));
    }
    // The command's written form, as a session would put it on the wire.
    static std::string Packet(CCommand const& Command)
    {
        CBlob const Written = enetsupport::WriteCommand(Command);
        return std::string(Written.GetData(), Written.GetSize());
    }
    void SendCommand(CCommand const& Command) { Send(enetsupport::COMMAND_CHANNEL, Packet(Command)); }
    std::vector<uint32_t> Kinds() const
    {
        std::vector<uint32_t> Result;
        for (auto const& [nKind, nValue] : m_Controls)
        {
            Result.push_back(nKind);
        }
        return Result;
    }

    bool m_bConnected = false;
    std::vector<std::pair<uint32_t, uint32_t>> m_Controls;
    int m_nCommands = 0;

private:
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
};
} // namespace support
