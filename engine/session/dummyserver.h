// CDummyServer: the transport of a local (single-player) game.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/data/parser.h"
#include "engine/session/server.h"

class CBlob;

// Has no network, yet writes every posted command in the binary token form and
// reads it back, so that a local game runs each command through the same
// serialisation as a network game. Every post reaches every live local
// session, each copy named after its own session, for the next Update.
class CDummyServer : public CServer
{
public:
    // Registers the transport with the live local transports.
    explicit CDummyServer(CSession* pSession);
    ~CDummyServer() override;

    // Sets the session running; true.
    bool Connect(bool bUnused, unsigned int nAddress) override;
    // The session is no longer connected.
    void Disconnect(int nTimeout) override;
    // An invalid command is deleted unsent. A valid one is stamped with the
    // session's tick, numbered unless asynchronous (1 for the first), written
    // and read back into every live local transport; then deleted.
    void Post(CCommand* pCommand) override;
    // Moves what was read back into the collected list and advances the
    // session's tick: a post executes in the session update after it.
    void Update(bool bUnused) override;
    // A local game reports itself as a host.
    ESessionType CheckSessionType() override;

    // Reads one command in the binary token form back into every live local
    // transport, each copy named after its transport's session and read with
    // the given reader context. A packet that is not exactly one clean command
    // of a known token is logged and reaches nobody.
    static void Deliver(CBlob& Packet, CReader::CContext const& Context);

    // The commands read back and waiting for the next Update.
    CList<CCommand*> const& GetIncoming() const { return m_Incoming; }
    static CList<CDummyServer*> const& GetAllDummyServers() { return _sAllDummyServers; }

private:
    CList<CCommand*> m_Incoming; // owned
    uint32_t m_nIdentityCounter = 1;

    // The live local transports in order of creation; not owned.
    static CList<CDummyServer*> _sAllDummyServers;
};
