// CServer: the transport base of a session, holding the command lists the session reads.
#include "engine/session/server.h"

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/session.h"

CServer::CServer(CSession* pSession)
    : m_pSession(pSession)
{
    // Called from the base constructor, this runs CServer's own empty Initialize and not a derived
    // override, because the derived part is not yet built.
    Initialize();
}

CServer::~CServer()
{
    // The server owns the commands in all three lists and deletes them here.
    DeleteAll(m_CommandsBeforeSynch);
    DeleteAll(m_AsynchronousCommands);
    DeleteAll(m_CollectedCommands);
}

void CServer::Initialize()
{
}

bool CServer::Connect(bool /*bUnused*/, unsigned int /*nAddress*/)
{
    return false;
}

void CServer::Disconnect(int /*nTimeout*/)
{
}

CList<CCommand*>& CServer::Collect()
{
    // Returns the live list by reference, so callers see and change the server's own commands.
    return m_CollectedCommands;
}

CArray<CSessionConfiguration> CServer::GetLocalGames()
{
    return CArray<CSessionConfiguration>();
}

void CServer::StartLocalGamesCheck()
{
}

void CServer::StopLocalGamesCheck()
{
}

CList<CSessionConfiguration> CServer::CheckLocalGames()
{
    // Returns a copy of the found sessions.
    return m_FoundSessions;
}

bool CServer::IsChecking()
{
    return false;
}

void CServer::ClearOrderList()
{
    // Deletes the collected commands, so pointers taken earlier from Collect must not be used
    // afterwards.
    DeleteAll(m_CollectedCommands);
}

void CServer::KickUser(unsigned int /*nMachineId*/)
{
}

unsigned int CServer::GetAdress(unsigned int /*nMachineId*/)
{
    return UNKNOWN_ADDRESS;
}

unsigned short CServer::GetPort(unsigned int /*nMachineId*/)
{
    return UNKNOWN_PORT;
}

CList<CCommand*>& CServer::GetCommandsBeforeSynch()
{
    return m_CommandsBeforeSynch;
}

CList<CCommand*>& CServer::AccessAsynchronousCommands()
{
    return m_AsynchronousCommands;
}

bool CServer::HasLatestBatchArrived(int /*nTick*/)
{
    // Without batching, every tick counts as arrived.
    return true;
}

unsigned int CServer::GetServerAdress()
{
    return 0;
}

unsigned short CServer::GetServerPort()
{
    return static_cast<unsigned short>(m_nServerPort);
}

CBlob CServer::MakeGameStateMessage() const
{
    CBlob Message;
    Message.Append(CONTROL_GAME_STATE);
    // A zero word follows the control kind. The command list is written after it only when the
    // session keeps commands.
    Message.Append(static_cast<uint32_t>(0));
    CList<CCommand*> const& Kept = m_pSession->GetKeptCommands();
    if (!Kept.IsEmpty())
    {
        CWriter Writer(new CMemoryFile(&Message, true, FILETYPE_BINARY));
        Writer.Write(KEYWORD_COMMANDLIST, Kept);
    }
    return Message;
}

uint16_t CServer::GetTickStamp(int nTick)
{
    // A tick of -1 or of FIRST_UNSTAMPED_TICK stamps as 0, the same stamp tick 0 gets.
    if (nTick < 0 || nTick >= FIRST_UNSTAMPED_TICK)
    {
        return 0;
    }
    return static_cast<uint16_t>(nTick);
}
