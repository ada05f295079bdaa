// CSession: one running session that executes posted commands in the same order on every machine.
#include "engine/session/session.h"

#include <exception>
#include <ostream>
#include <utility>

#include "engine/core/random.h"
#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/session/command.h"
#include "engine/session/dummyserver.h"
#include "engine/session/networkserver.h"
#include "engine/session/proxyserver.h"
#include "engine/session/server.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"

namespace
{
// Used only by the constructor that takes name, address and role, which puts it into
// m_Configuration; the session's registry name comes from Init instead.
char const DEFAULT_GAME_NAME[] = "Default Game";
// During RequestSynch's replay the transport is serviced after every this many commands.
int32_t const REPLAY_COMMANDS_PER_UPDATE = 5;

// Maps a role to the session kind the role constructor hands to Init, for example
// SESSION_BASIC_HOST to SESSION_TYPE_HOST; local and any value outside the four listed roles give
// the local kind.
ESessionType GetSessionTypeOfRole(ESessionBasicType eBasicType)
{
    switch (eBasicType)
    {
    case SESSION_BASIC_CLIENT:
        return SESSION_TYPE_CLIENT;
    case SESSION_BASIC_HOST:
        return SESSION_TYPE_HOST;
    case SESSION_BASIC_METASERVER:
        return SESSION_TYPE_METASERVER;
    case SESSION_BASIC_LOCAL:
    default:
        return SESSION_TYPE_LOCAL;
    }
}

void LogUpdateWithinExecution()
{
    Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "Update within execution. Skipping." << std::endl;
}

// Shared by the asynchronous and before-synch paths; it logs the command's tick stamp, where the
// collected and replay paths log its token.
void LogInvalidByStamp(CCommand const& Command)
{
    Log(__FILE__, __LINE__, MessagingDebug.GetKey())
        << "Atempted to execute invalid order with stamp " << Command.GetTickStamp() << std::endl;
}
} // namespace

// Raises the executing flag for as long as it lives, so that the flag comes
// down also when a command fails with an exception.
class CSession::CExecutionGuard
{
public:
    // The value found at construction is kept so that the destructor puts back exactly that value,
    // not a plain false, whatever Execute did in between.
    explicit CExecutionGuard(CSession& Session)
        : m_Session(Session)
        , m_bWasExecuting(Session.m_bExecuting)
    {
        m_Session.m_bExecuting = true;
    }
    ~CExecutionGuard() { m_Session.m_bExecuting = m_bWasExecuting; }
    CExecutionGuard(CExecutionGuard const&) = delete;
    CExecutionGuard& operator=(CExecutionGuard const&) = delete;

private:
    CSession& m_Session;
    bool m_bWasExecuting;
};

// Construction and set-up

CSession::CSession()
    : m_Version(CString())
    , m_BadVersion(CString())
{
}

// MakeTransport in the body reads the address, port, peer and bandwidth members, so they must all
// be set first; the body runs only after every initializer has run.
CSession::CSession(CString const& Name, CString const& AddressText, ESessionBasicType eBasicType, int nPort,
                   int nPeerCount, int nIncomingBandwidth, int nOutgoingBandwidth, CVersion Version,
                   bool bAllowIdReset)
    : m_AddressText(AddressText)
    , m_nPort(nPort)
    , m_nPeerCount(nPeerCount)
    , m_nIncomingBandwidth(nIncomingBandwidth)
    , m_nOutgoingBandwidth(nOutgoingBandwidth)
    , m_Configuration(CString(), AddressText, nPort, DEFAULT_GAME_NAME, GAME_STATUS_OPEN, eBasicType,
                      CVersion(CString()), bAllowIdReset)
    , m_Version(std::move(Version))
    , m_BadVersion(CString())
{
    // Init takes ownership of the transport; for the matchmaking role MakeTransport gives null and
    // the session stays unconnected.
    Init(Name, MakeTransport(eBasicType), eBasicType, GetSessionTypeOfRole(eBasicType));
}

// Bandwidths keep their member default of 0, peers are CONFIGURATION_PEER_COUNT, and the kind
// comes from the configuration rather than being derived from the role.
CSession::CSession(CSessionConfiguration const& Configuration)
    : m_AddressText(Configuration.GetAddressAsString())
    , m_nPort(Configuration.GetPort())
    , m_nPeerCount(CONFIGURATION_PEER_COUNT)
    , m_Configuration(Configuration)
    , m_Version(Configuration.GetVersion())
    , m_BadVersion(CString())
{
    Init(Configuration.GetSessionName(), MakeTransport(Configuration.GetBasicType()), Configuration.GetBasicType(),
         Configuration.GetType());
}

// Returns a new transport that the caller (Init) takes ownership of; each one is given this
// session as its owner.
CServer* CSession::MakeTransport(ESessionBasicType eBasicType)
{
    switch (eBasicType)
    {
    case SESSION_BASIC_LOCAL:
        return new CDummyServer(this);
    case SESSION_BASIC_HOST:
        return new CNetworkServer(this, m_AddressText, m_nPort, m_nPeerCount, m_nIncomingBandwidth, m_nOutgoingBandwidth);
    case SESSION_BASIC_CLIENT:
        return new CProxyServer(this, m_AddressText, m_nPort, m_nPeerCount, m_nIncomingBandwidth, m_nOutgoingBandwidth);
    default:
        // The matchmaking server's transport comes with the matchmaking server.
        return nullptr;
    }
}

CSession::~CSession()
{
    // The transport goes first, while the session it points back to is still whole; its own
    // destructor deletes the commands still in its lists.
    m_pServer.reset();
    // The session leaves the registry before its command lists are deleted, so a lookup by name no
    // longer finds it.
    Unregister();
    DeleteAll(m_ExecutionList);
    DeleteAll(m_HeldCommands);
    DeleteAll(m_KeptCommands);
    DeleteAll(m_Messages);
    Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "Terminated session " << m_Name << " after "
                                                     << m_nLastIdentity << " executed commands" << std::endl;
}

void CSession::Init(CString const& Name)
{
    Init(Name, new CDummyServer(this), SESSION_BASIC_LOCAL, SESSION_TYPE_LOCAL);
}

// Resets all run state, and m_pServer.reset deletes any transport from an earlier Init; calling
// Init again moves the registry entry to the new name.
void CSession::Init(CString const& Name, CServer* pServer, ESessionBasicType eBasicType, ESessionType eType)
{
    m_bExecuting = false;
    m_nCapacity = RECENT_IDENTITY_CAPACITY;
    m_bTakeoverAllowed = false;
    m_nServerAddress = 0xFFFFFFFFu;
    m_eState = SESSION_STATE_NOT_CONNECTED;
    m_eBasicType = eBasicType;
    // A client is the only non-master role among those MakeTransport builds; the matchmaking role
    // is not master either.
    m_bMaster = eBasicType == SESSION_BASIC_HOST || eBasicType == SESSION_BASIC_LOCAL;
    m_nTick = 0;
    m_bSuccessor = false;
    m_eSessionType = eType;
    // The session itself is machine 1, so GetMachineID hands out 2, 3, … to the machines that
    // join.
    m_nOwnMachineId = 1;
    m_nNextMachineId = 2;
    m_bHostLost = false;
    m_pServer.reset(pServer);
    if (m_pServer == nullptr)
    {
        // The network transports come with the hosting and joining screens;
        // until then such a session stays unconnected and drops what is posted.
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "No transport for session " << Name << " of role " << static_cast<int>(eBasicType) << std::endl;
    }
    else if (eBasicType == SESSION_BASIC_LOCAL)
    {
        m_eState = SESSION_STATE_RUNNING;
    }
    else if (eBasicType == SESSION_BASIC_HOST)
    {
        m_eState = SESSION_STATE_RUNNING;
        // The host's connection list becomes just [1], dropping entries left from an earlier Init.
        m_ConnectionList.RemoveAll();
        m_ConnectionList.Append(m_nOwnMachineId);
    }
    // The old name is released before the new one is taken; if another live session holds the new
    // name, Register logs it and the session stays unregistered.
    Unregister();
    m_Name = Name;
    Register();
    // Only host and local sessions announce running here; a client reaches running through
    // SetState at the end of RequestSynch.
    if (m_bMaster)
    {
        NotifySessionChange(SESSION_INFO_RUNNING);
    }
}

void CSession::Register()
{
    CSession const* const pHolder = CReferenceObject::GetSession(m_Name);
    // Only another session under the name blocks registration; finding this same session registers
    // it again.
    if (pHolder != nullptr && pHolder != this)
    {
        // A second entry under the name would outlive one of the two sessions
        // in the registry; the name stays with the session that has it.
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Session name " << m_Name << " is in use already: not registered" << std::endl;
        return;
    }
    CReferenceObject::AddSession(this);
    m_bRegistered = true;
}

void CSession::Unregister()
{
    // A session that never got its name, because the name was taken, must not remove the entry of
    // the session that holds it.
    if (!m_bRegistered)
    {
        return;
    }
    m_bRegistered = false;
    // The registries may have been made afresh since, and the name taken by
    // another session then.
    if (CReferenceObject::GetSession(m_Name) == this)
    {
        CReferenceObject::RemoveSession(m_Name);
    }
}

// Commands

void CSession::Post(CCommand* pCommand, bool /*bUnused*/)
{
    if (m_pServer == nullptr)
    {
        // Post always takes ownership: with no transport the command is deleted at once, so the
        // caller must not use the pointer afterwards.
        std::unique_ptr<CCommand> const pDropped(pCommand);
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Session " << m_Name << " has no transport: command dropped" << std::endl;
        return;
    }
    // This machine's own commands are checked before the transport numbers them, so a refused one
    // never gets an identity or leaves the machine.
    if (!MayCommand(*pCommand, m_nOwnMachineId))
    {
        std::unique_ptr<CCommand> const pRefused(pCommand);
        LogRefusedCommand(*pRefused, m_nOwnMachineId);
        return;
    }
    m_pServer->Post(pCommand);
}

void CSession::LogRefusedCommand(CCommand const& Command, uint32_t nMachineId) const
{
    Log(__FILE__, __LINE__, MessagingDebug.GetKey())
        << "Command with token " << Command.GetSpecificTokenType() << " from machine " << nMachineId
        << " refused: that machine may not give it" << std::endl;
}

bool CSession::Update()
{
    // The flag is cleared before the notification, so a loss reported while observers handle it is
    // taken up on the next Update.
    if (m_bHostLost)
    {
        m_bHostLost = false;
        NotifySessionChange(SESSION_INFO_HOST_LOST);
        HandleHostLoss();
    }
    // While the state stays refused, every Update notifies again and returns false, before the
    // transport is serviced.
    if (m_eState == SESSION_STATE_REFUSED)
    {
        NotifySessionChange(SESSION_INFO_REFUSED);
        return false;
    }
    if (m_pServer == nullptr)
    {
        return false;
    }
    // The transport is serviced even on a nested call, so commands that arrive while a command
    // executes wait in its lists for a later update.
    m_pServer->Update(false);
    if (m_bExecuting)
    {
        // A call from inside Execute would run commands in the middle of another.
        LogUpdateWithinExecution();
        return true;
    }
    // In any other state the transport is serviced but nothing executes.
    if (m_eState == SESSION_STATE_RUNNING)
    {
        ExecuteCollectedCommands();
        ExecuteAsynchronousCommands();
    }
    else if (m_eState == SESSION_STATE_GAME_STATE_RECEIVED)
    {
        // This catches a loss that the transport reported during its Update above.
        if (m_bHostLost)
        {
            m_bHostLost = false;
            NotifySessionChange(SESSION_INFO_HOST_LOST);
            HandleHostLoss();
        }
        // Before synch only asynchronous commands run; collected ones wait until RequestSynch sets
        // the running state.
        ExecuteAsynchronousCommands();
    }
    return true;
}

void CSession::ExecuteCollectedCommands()
{
    // The execution list is empty between updates; commands that reach the
    // collected list while these run (a nested update services the transport)
    // stay there for the next update. Commands a hold kept back come first.
    m_ExecutionList.Swap(m_HeldCommands);
    // Collected commands go after the held ones, so a hold never lets later arrivals overtake
    // earlier ones.
    CList<CCommand*>& Collected = m_pServer->Collect();
    m_ExecutionList.Merge(Collected);
    // The list is emptied so the transport does not hand out the same pointers again; the
    // execution list now holds them.
    Collected.RemoveAll();
    CList<CCommand*>::Iterator It = m_ExecutionList.GetHead();
    while (It.IsValid())
    {
        // The hold is asked before each command, the current one included; once it says true, that
        // command and all after it move to the held list in order, and the loop ends.
        if (m_HoldCondition && m_HoldCondition())
        {
            while (It.IsValid())
            {
                // The iterator is advanced before Remove, so it never refers to an entry that has
                // gone.
                CList<CCommand*>::Iterator const Held = It++;
                m_HeldCommands.Append(*Held);
                m_ExecutionList.Remove(Held);
            }
            break;
        }
        ExecuteCollectedCommand(**It);
        ++It;
    }
    // Every command still listed is deleted whether it ran, was dropped or failed; held ones were
    // taken off the list, and kept ones are copies made by KeepCopy.
    DeleteAll(m_ExecutionList);
}

void CSession::ExecuteCollectedCommand(CCommand& Command)
{
    uint32_t const nIdentity = Command.GetIdentity();
    bool const bNumbered = !Command.IsAsynchronous() && nIdentity != 0;
    // Asynchronous commands and identity 0 skip the sequence check, and so does the first numbered
    // one (last identity 0). Example: last 7, identity 9 is logged and dropped, last stays 7, and
    // 8 is then accepted.
    if (bNumbered && m_nLastIdentity != 0 && nIdentity != m_nLastIdentity + 1)
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Out of order message with id " << nIdentity << " Last id processed was " << m_nLastIdentity << std::endl;
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Order token was " << Command.GetSpecificTokenType() << std::endl;
        return;
    }
    if (bNumbered)
    {
        // The identity counts as processed before validity and the run, so an invalid or failing
        // command does not block the next one in sequence.
        m_nLastIdentity = nIdentity;
    }
    if (!Command.IsValid())
    {
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Atempted to execute invalid order with token " << Command.GetSpecificTokenType() << std::endl;
        return;
    }
    // A failed command is not remembered, not kept and not reported to the hook.
    if (!Run(Command))
    {
        return;
    }
    RememberIdentity(nIdentity);
    // A copy is kept because the original is deleted at the end of ExecuteCollectedCommands.
    if (Command.MustSynch())
    {
        KeepCopy(Command);
    }
    if (m_ExecutedHook)
    {
        m_ExecutedHook(Command);
    }
}

void CSession::ExecuteAsynchronousCommands()
{
    CList<CCommand*> Commands;
    // All pending asynchronous commands are taken at once; any that arrive while these run stay
    // with the transport until the next update.
    Commands.Swap(m_pServer->AccessAsynchronousCommands());
    for (CCommand* pCommand : Commands)
    {
        uint32_t const nIdentity = pCommand->GetIdentity();
        // A double is an identity among the last RECENT_IDENTITY_CAPACITY remembered ones,
        // collected or asynchronous; identity 0 is never treated as a double.
        if (nIdentity != 0 && IsRecentIdentity(nIdentity))
        {
            Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "Command double! Skipping." << std::endl;
        }
        else if (pCommand->IsValid())
        {
            if (Run(*pCommand))
            {
                RememberIdentity(nIdentity);
                if (m_ExecutedHook)
                {
                    m_ExecutedHook(*pCommand);
                }
            }
        }
        else
        {
            LogInvalidByStamp(*pCommand);
        }
    }
    // Asynchronous commands are never kept, so each one is deleted here, run or not.
    DeleteAll(Commands);
}

bool CSession::Run(CCommand& Command)
{
    // The guard lowers the flag again even when an exception of another type leaves this method
    // past both catch clauses.
    CExecutionGuard const Guard(*this);
    if (CRandom::IsLogging())
    {
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Executing command " << Command.GetSpecificTokenType() << std::endl;
    }
    try
    {
        Command.Execute();
        return true;
    }
    catch (CException const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Command with token " << Command.GetSpecificTokenType()
                                                          << " failed: " << Exception.GetInfo() << std::endl;
    }
    catch (std::exception const& Exception)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Command with token " << Command.GetSpecificTokenType()
                                                          << " failed: " << Exception.what() << std::endl;
    }
    return false;
}

void CSession::RememberIdentity(uint32_t nIdentity)
{
    // Duplicates are appended again. Once the count passes m_nCapacity, the oldest entries go:
    // with 100, the 101st identity pushes out the first.
    m_RecentIdentities.Append(nIdentity);
    while (m_RecentIdentities.GetCount() > m_nCapacity)
    {
        m_RecentIdentities.RemoveHead();
    }
}

bool CSession::IsRecentIdentity(uint32_t nIdentity) const
{
    // A linear search over at most m_nCapacity entries.
    return m_RecentIdentities.Find(nIdentity).IsValid();
}

void CSession::KeepCopy(CCommand const& Command)
{
    // The copy belongs to this session whether or not its class keeps names.
    std::unique_ptr<CCommand> pCopy = Command.Clone(m_Name);
    pCopy->SetSessionName(m_Name);
    // The kept list owns the copy from here; the destructor deletes it.
    m_KeptCommands.Append(pCopy.release());
}

void CSession::HandleHostLoss()
{
    // No machine takes the host's place: the session cannot go on.
    if (!m_bTakeoverAllowed)
    {
        NotifySessionChange(SESSION_INFO_CANNOT_CONTINUE);
    }
}

// Joining

void CSession::RequestSynch()
{
    // This is refused when called from inside a command, where it would replay and run commands in
    // the middle of another.
    if (m_bExecuting)
    {
        return;
    }
    Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "REQUESTING SYNCH" << std::endl;
    // Both the state and the payload are needed; ReadGameState consumes the payload, so a second
    // call returns here.
    if (m_eState != SESSION_STATE_GAME_STATE_RECEIVED || m_pGameState == nullptr)
    {
        return;
    }
    ReadGameState();
    // The state is still game-state-received, so this Update services the transport and runs only
    // asynchronous commands.
    Update();
    ReplayKeptCommands();
    // Commands received before the game state run after the host's set-up, keeping their order
    // behind it.
    ExecuteCommandsBeforeSynch();
    // SetState announces running, and the Update that follows then executes the collected
    // commands.
    SetState(SESSION_STATE_RUNNING);
    Update();
    Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "REQUESTING SYNCHED" << std::endl;
}

void CSession::ReadGameState()
{
    // The payload is moved out, so HasGameState is false from here on, even if reading fails.
    std::unique_ptr<CBlob> const pGameState = std::move(m_pGameState);
    if (pGameState->GetSize() != 0)
    {
        CReader Reader(new CBinLexer(new CMemoryFile(pGameState.get(), false, FILETYPE_BINARY)), m_ReaderContext,
                       m_Name);
        Reader.ReadSimpleStatement();
        // The first statement must open the "commandlist" block that MakeGameStateMessage writes;
        // anything else is logged and nothing is read.
        if (Reader.GetKey().Match(KEYWORD_COMMANDLIST) && Reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            // Every command takes several bytes: a damaged list cannot hold more
            // statements than that, whatever the reader makes of it.
            uint32_t nStatementsLeft = pGameState->GetSize();
            while (!Reader.IsAtListEnd() && !Reader.IsTruncated() && nStatementsLeft-- > 0)
            {
                // Statements that give no command are skipped; the rest are appended after any
                // commands already kept through AppendKeptCommand.
                std::unique_ptr<CCommand> pCommand = CCommandFactory::ReadCommand(Reader);
                if (pCommand != nullptr)
                {
                    m_KeptCommands.Append(pCommand.release());
                }
            }
        }
        else
        {
            Log(__FILE__, __LINE__, MessagingDebug.GetKey())
                << "Game state of session " << m_Name << " holds no command list" << std::endl;
        }
    }
    Log(__FILE__, __LINE__, MessagingDebug.GetKey())
        << "Executing " << m_KeptCommands.GetCount() << " commands." << std::endl;
}

void CSession::ReplayKeptCommands()
{
    // The host executed these after IsValid said yes; they came over the wire
    // all the same, so each is asked again, and one that is refused is neither
    // run nor passed on.
    int32_t nReplayed = 0;
    CList<CCommand*>::Iterator It = m_KeptCommands.GetHead();
    while (It.IsValid())
    {
        // The iterator is advanced before a possible Remove, so it stays on an entry that is still
        // listed.
        CList<CCommand*>::Iterator const Current = It++;
        CCommand* const pCommand = *Current;
        if (pCommand->IsValid())
        {
            // A failure is logged by Run but the command stays kept; the executed hook is not told
            // of replays.
            Run(*pCommand);
        }
        else
        {
            Log(__FILE__, __LINE__, RandomDebug.GetKey())
                << "Atempted to execute invalid order with token " << pCommand->GetSpecificTokenType() << std::endl;
            m_KeptCommands.Remove(Current);
            delete pCommand;
        }
        // The count includes refused commands; with 12 commands, Update runs after the 5th and the
        // 10th. The state is still game-state-received, so only asynchronous commands run there.
        if (++nReplayed % REPLAY_COMMANDS_PER_UPDATE == 0)
        {
            Update();
        }
    }
}

void CSession::ExecuteCommandsBeforeSynch()
{
    CList<CCommand*> Commands;
    Commands.Swap(m_pServer->GetCommandsBeforeSynch());
    for (CCommand* pCommand : Commands)
    {
        if (pCommand->IsValid())
        {
            Run(*pCommand);
            // Valid commands are kept after running, whether or not the run succeeded, so the kept
            // list owns them from now on.
            m_KeptCommands.Append(pCommand);
        }
        else
        {
            LogInvalidByStamp(*pCommand);
            delete pCommand;
        }
    }
    // Every pointer now belongs to the kept list or has been deleted, so the local list is only
    // emptied.
    Commands.RemoveAll();
}

// Connection and machines

bool CSession::Connect(unsigned int nAddress)
{
    // With no transport this is false and nothing is tried.
    return m_pServer != nullptr && m_pServer->Connect(false, nAddress);
}

void CSession::Disconnect(int nTimeout)
{
    if (m_pServer != nullptr)
    {
        m_pServer->Disconnect(nTimeout);
    }
}

unsigned int CSession::GetMachineID()
{
    // Ids count up from 2 unless SetNextMachineID moves the counter; nothing here stops an id from
    // being handed out twice.
    return m_nNextMachineId++;
}

void CSession::ResetMachineID(unsigned int nMachineId)
{
    // The new id is the one Post checks this machine's commands against.
    m_nOwnMachineId = nMachineId;
    Log(__FILE__, __LINE__, MessagingDebug.GetKey()) << "Machine id " << nMachineId << " assigned" << std::endl;
}

void CSession::AddToConnectionList(unsigned int nMachineId)
{
    m_ConnectionList.Append(nMachineId);
}

unsigned int CSession::RemoveFromConnectionList(unsigned int nMachineId)
{
    // The list is locked while entries are removed during the walk, and entries already marked as
    // removed are passed over. Example: [1,3,3,4] with 3 gives [1,4], lists 3 as lost twice, and
    // returns 1.
    m_ConnectionList.Lock();
    for (CList<uint32_t>::Iterator It = m_ConnectionList.GetHead(); It.IsValid(); ++It)
    {
        if (!It.IsRemoved() && *It == nMachineId)
        {
            m_ConnectionList.Remove(It);
            m_LostMachines.Append(nMachineId);
        }
    }
    m_ConnectionList.Unlock();
    return m_ConnectionList.IsEmpty() ? 0 : *m_ConnectionList.GetHead();
}

CList<uint32_t> CSession::ReadLostClients()
{
    CList<uint32_t> Lost;
    // The swap hands over the lost ids and leaves the member list empty.
    Lost.Swap(m_LostMachines);
    return Lost;
}

void CSession::AddDroppedPlayerAdress(unsigned int nMachineId, SAdresspair Address)
{
    // This adds the entry, or overwrites the address of a machine id already listed.
    m_DroppedAddresses.Access(nMachineId) = Address;
}

void CSession::KickUser(unsigned int nMachineId)
{
    if (m_pServer != nullptr)
    {
        m_pServer->KickUser(nMachineId);
    }
}

void CSession::BanUser(unsigned int nMachineId)
{
    unsigned int const nAddress = GetClientAdress(nMachineId);
    // An address the transport does not know is not banned; banning the same address twice lists
    // it twice.
    if (nAddress != CServer::UNKNOWN_ADDRESS)
    {
        m_BanList.Append(nAddress);
    }
}

bool CSession::IsBanned(unsigned int nAddress) const
{
    return m_BanList.Find(nAddress).IsValid();
}

void CSession::SetSuccessorAddress(unsigned int nAddress)
{
    m_nSuccessorAddress = nAddress;
}

void CSession::SetServerAdress(unsigned int nAddress)
{
    m_nServerAddress = nAddress;
}

unsigned int CSession::GetServerAdress()
{
    // Without a transport these getters answer CServer's UNKNOWN_ADDRESS or UNKNOWN_PORT.
    return m_pServer != nullptr ? m_pServer->GetServerAdress() : CServer::UNKNOWN_ADDRESS;
}

unsigned short CSession::GetServerPort()
{
    return m_pServer != nullptr ? m_pServer->GetServerPort() : CServer::UNKNOWN_PORT;
}

unsigned int CSession::GetClientAdress(unsigned int nMachineId)
{
    return m_pServer != nullptr ? m_pServer->GetAdress(nMachineId) : CServer::UNKNOWN_ADDRESS;
}

unsigned short CSession::GetClientPort(unsigned int nMachineId)
{
    return m_pServer != nullptr ? m_pServer->GetPort(nMachineId) : CServer::UNKNOWN_PORT;
}

void CSession::SetNoServerTakeover()
{
    m_bTakeoverAllowed = false;
}

void CSession::SetHostLost()
{
    m_bHostLost = true;
}

void CSession::SetState(ESessionState eState)
{
    ESessionState const eOld = m_eState;
    m_eState = eState;
    // Example: running to running tells no one, while kicked to kicked notifies again; any other
    // state is stored silently.
    if (eState == SESSION_STATE_RUNNING && eOld != SESSION_STATE_RUNNING)
    {
        NotifySessionChange(SESSION_INFO_RUNNING);
    }
    else if (eState == SESSION_STATE_GAME_STATE_RECEIVED && eOld != SESSION_STATE_GAME_STATE_RECEIVED)
    {
        NotifySessionChange(SESSION_INFO_GAME_STATE_ARRIVED);
    }
    else if (eState == SESSION_STATE_KICKED)
    {
        NotifySessionChange(SESSION_INFO_REMOVED);
    }
}

// Scanning and probing

void CSession::StartLocalGamesCheck(ESessionType eType)
{
    // The kind is stored even without a transport; CheckLocalGames filters on it.
    m_eScanType = eType;
    if (m_pServer != nullptr)
    {
        m_pServer->StartLocalGamesCheck();
    }
}

CList<CSessionConfiguration> CSession::CheckLocalGames()
{
    CList<CSessionConfiguration> Games;
    if (m_pServer == nullptr)
    {
        return Games;
    }
    for (CSessionConfiguration const& Game : m_pServer->CheckLocalGames())
    {
        // Only games of the kind given to StartLocalGamesCheck are passed on; before any start
        // that kind is SESSION_TYPE_NONE.
        if (Game.GetType() == m_eScanType)
        {
            Games.Append(Game);
        }
    }
    return Games;
}

bool CSession::IsChecking()
{
    return m_pServer != nullptr && m_pServer->IsChecking();
}

void CSession::StopLocalGamesCheck()
{
    if (m_pServer != nullptr)
    {
        m_pServer->StopLocalGamesCheck();
    }
}

ESessionType CSession::CheckSessionType()
{
    // Without a transport the answer is SESSION_TYPE_NONE.
    return m_pServer != nullptr ? m_pServer->CheckSessionType() : SESSION_TYPE_NONE;
}

// Version and messages

void CSession::SetVersion(CVersion const& Version)
{
    m_Version = Version;
}

void CSession::SetBadVersion(CVersion const& Version)
{
    m_BadVersion = Version;
}

void CSession::AppendNewMessage(CApplicationInitializationMessage* pMessage)
{
    // The session owns the message until its destructor, and observers are told after it is
    // listed.
    m_Messages.Append(pMessage);
    NotifyMessageReceived();
}

void CSession::SetGameState(CBlob* pGameState)
{
    // Any earlier payload is deleted, and null clears it, so HasGameState is then false.
    m_pGameState.reset(pGameState);
}
