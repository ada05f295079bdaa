// CDummyServer: the transport of a local (single-player) game.
#include "engine/session/dummyserver.h"

#include <memory>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

CList<CDummyServer*> CDummyServer::_sAllDummyServers;


CDummyServer::CDummyServer(CSession* pSession)
    : CServer(pSession)
{
    _sAllDummyServers.Append(this);
}

CDummyServer::~CDummyServer()
{
    _sAllDummyServers.Remove(this);
    DeleteAll(m_Incoming);
}

bool CDummyServer::Connect(bool /*bUnused*/, unsigned int /*nAddress*/)
{
    GetSession()->SetState(SESSION_STATE_RUNNING);
    return true;
}

void CDummyServer::Disconnect(int /*nTimeout*/)
{
    GetSession()->SetState(SESSION_STATE_NOT_CONNECTED);
}

void CDummyServer::Post(CCommand* pCommand)
{
    std::unique_ptr<CCommand> const pPosted(pCommand);
    if (pPosted == nullptr || !pPosted->IsValid())
    {
        return;
    }
    pPosted->SetTickStamp(GetTickStamp(GetSession()->GetTick()));
    if (!pPosted->IsAsynchronous())
    {
        // A local game's session is its own master.
        pPosted->OnOrdered();
        pPosted->SetIdentity(m_nIdentityCounter++);
    }
    CBlob Packet;
    {
        CWriter Writer(new CMemoryFile(&Packet, true, FILETYPE_BINARY));
        pPosted->WriteCommand(Writer);
    }
    Deliver(Packet, GetSession()->GetReaderContext());
}

void CDummyServer::Deliver(CBlob& Packet, CReader::CContext const& Context)
{
    // Every copy is read before any is handed over: a packet reaches all live
    // local sessions or none of them.
    std::vector<std::unique_ptr<CCommand>> Copies;
    for (CDummyServer* pServer : _sAllDummyServers)
    {
        std::unique_ptr<CCommand> pCommand = CCommandFactory::ReadPacket(Packet, Context, pServer->GetSession()->GetName());
        if (pCommand == nullptr)
        {
            return;
        }
        Copies.push_back(std::move(pCommand));
    }
    std::size_t nCopy = 0;
    for (CDummyServer* pServer : _sAllDummyServers)
    {
        pServer->m_Incoming.Append(Copies[nCopy++].release());
    }
}

void CDummyServer::Update(bool /*bUnused*/)
{
    // The copies were read under this session's name already, identity and all.
    for (CCommand* pCommand : m_Incoming)
    {
        m_CollectedCommands.Append(pCommand);
    }
    m_Incoming.RemoveAll();
    GetSession()->SetTick(GetSession()->GetTick() + 1);
}

ESessionType CDummyServer::CheckSessionType()
{
    return SESSION_TYPE_HOST;
}
