// CSession: one running session (a local game, a hosted or joined game, or the matchmaking server) that executes posted commands in the same order on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/associativearray.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/session/sessionconfiguration.h"
#include "engine/session/sessioninfo.h"
#include "engine/session/sessiontypes.h"
#include "engine/system/version.h"

class CBlob;
class CCommand;
class CServer;

// The rest of the program posts commands to a session and calls Update once
// per frame; Update executes, in identity order and after IsValid, every
// command this machine must execute. The session owns one transport, chosen by
// its role, that numbers, sends and receives the commands. It keeps the
// machines of the session, the set-up commands a joining machine must replay,
// and tells attached observers when the session changes. The game reaches the
// session, never the other way round: the master's daily tick, for one, is a
// command the game posts like any other.
//
// Sessions register under their name with the identity registries when they
// start (Init) and leave when they end, so that objects read through a
// session's reader can find their session by name. A name can be held by one
// live session only.
class CSession : public CSessionInfoObservable
{
public:
    // The name-to-object map every reader that rebuilds commands for this session gets.
    using CReaderContext = CValueAssociativeArray<CString, void const*>;

    // How many identities of executed commands are remembered to spot doubles.
    static constexpr int32_t RECENT_IDENTITY_CAPACITY = 100;
    // The peers a session built from a configuration accepts.
    static constexpr int32_t CONFIGURATION_PEER_COUNT = 10000;

    // A session that has not started: no name, no transport, not connected.
    CSession();
    // Name, host address text, role, port, peers accepted, incoming and
    // outgoing bandwidth (0 unlimited), the version peers must match, and
    // whether machine ids may be reset (kept in the configuration).
    CSession(CString const& Name, CString const& AddressText, ESessionBasicType eBasicType, int nPort,
             int nPeerCount, int nIncomingBandwidth, int nOutgoingBandwidth, CVersion Version,
             bool bAllowIdReset);
    explicit CSession(CSessionConfiguration const& Configuration);
    CSession(CSession const&) = delete;
    CSession& operator=(CSession const&) = delete;
    // Deletes the transport and every command still held, and leaves the registry.
    ~CSession() override;

    // Starts the session as a local game under the name.
    void Init(CString const& Name);
    // Starts the session under the name with the transport (owned from now
    // on), role and kind: host and local sessions run at once, a host lists
    // itself as machine 1, and the session registers under its name.
    void Init(CString const& Name, CServer* pServer, ESessionBasicType eBasicType, ESessionType eType);

    CString const& GetName() const { return m_Name; }

    // Commands

    // Hands the command over to the transport, which owns it from now on. The flag is not used.
    void Post(CCommand* pCommand, bool bUnused = false);
    // Services the transport and, while running, executes what it collected;
    // false when the host refused this machine (or there is no transport).
    bool Update();
    // A joined machine that has the game state replays the host's kept
    // set-up commands and starts running.
    void RequestSynch();

    // Connection and machines

    bool Connect(unsigned int nAddress);
    void Disconnect(int nTimeout);
    // The next machine id to hand out; advances it.
    unsigned int GetMachineID();
    void ResetMachineID(unsigned int nMachineId);
    void SetNextMachineID(unsigned int nMachineId) { m_nNextMachineId = nMachineId; }
    unsigned int GetInternalSessionID() const { return m_nOwnMachineId; }
    void AddToConnectionList(unsigned int nMachineId);
    // Removes every entry of the id, each one also listed as lost, and answers
    // the first id that remains (0 when none).
    unsigned int RemoveFromConnectionList(unsigned int nMachineId);
    CList<uint32_t> const& GetConnectionList() const { return m_ConnectionList; }
    // The ids lost since the last call; the list starts empty again.
    CList<uint32_t> ReadLostClients();
    void AddDroppedPlayerAdress(unsigned int nMachineId, SAdresspair Address);
    void KickUser(unsigned int nMachineId);
    // Bans the machine's address when the transport knows it.
    void BanUser(unsigned int nMachineId);
    bool IsBanned(unsigned int nAddress) const;
    void SetSuccessorAddress(unsigned int nAddress);
    unsigned int GetSuccessorAddress() const { return m_nSuccessorAddress; }
    void SetServerAdress(unsigned int nAddress);
    unsigned int GetServerAdress();
    unsigned short GetServerPort();
    unsigned int GetClientAdress(unsigned int nMachineId);
    unsigned short GetClientPort(unsigned int nMachineId);
    void SetNoServerTakeover();
    // Set on a joined machine the host named to take its place.
    void SetSuccessor(bool bSuccessor) { m_bSuccessor = bSuccessor; }
    bool IsSuccessor() const { return m_bSuccessor; }
    // Set by a joined machine's transport when the host has gone.
    void SetHostLost();

    ESessionState GetState() const { return m_eState; }
    // Entering running or game-state-received from another state, and every
    // kick, is told to the observers; the state is stored in every case.
    void SetState(ESessionState eState);

    // Scanning and probing
    void StartLocalGamesCheck(ESessionType eType);
    // The games found so far of the kind asked for.
    CList<CSessionConfiguration> CheckLocalGames();
    bool IsChecking();
    void StopLocalGamesCheck();
    ESessionType CheckSessionType();

    // Version and messages
    CVersion const& GetVersion() const { return m_Version; }
    void SetVersion(CVersion const& Version);
    CVersion const& GetBadVersion() const { return m_BadVersion; }
    void SetBadVersion(CVersion const& Version);
    // Takes ownership of the message and tells the observers.
    void AppendNewMessage(CApplicationInitializationMessage* pMessage);
    CList<CApplicationInitializationMessage*> const& RetrieveApplicationMessages() const { return m_Messages; }

    // Whether a command from the machine may enter the game: the program decides (a machine may act only for the
    // countries it controls); every command may while no check is set. Post asks it for this machine's own commands
    // before the transport numbers or sends them, a host for each command a peer sends before numbering it; a
    // refused command is logged (LogRefusedCommand) and dropped.
    using CCommandCheck = std::function<bool(CCommand const& Command, uint32_t nMachineId)>;
    void SetCommandCheck(CCommandCheck Check) { m_CommandCheck = std::move(Check); }
    bool MayCommand(CCommand const& Command, uint32_t nMachineId) const
    {
        return !m_CommandCheck || m_CommandCheck(Command, nMachineId);
    }
    void LogRefusedCommand(CCommand const& Command, uint32_t nMachineId) const;

    // Asked before each numbered or collected command an update would run: true makes it and the rest wait, in their
    // order and ahead of any collected later, for an update where it is false. A machine that stops at a given day so
    // runs nothing numbered after that day's tick, whatever arrived with it. None: nothing waits.
    using CHoldCondition = std::function<bool()>;
    void SetHoldCondition(CHoldCondition Condition) { m_HoldCondition = std::move(Condition); }
    int32_t GetHeldCommandCount() const { return m_HeldCommands.GetCount(); }

    // Heard after each command an update ran, in the order they ran, whichever machine posted it: what this machine's
    // game went through. Not a command that was refused or failed, nor the set-up commands a joining machine replays
    // from the host's game state. None: nobody hears.
    using CExecutedHook = std::function<void(CCommand const& Command)>;
    void SetExecutedHook(CExecutedHook Hook) { m_ExecutedHook = std::move(Hook); }
    bool HasExecutedHook() const { return static_cast<bool>(m_ExecutedHook); }

    CReaderContext& GetReaderContext() { return m_ReaderContext; }
    CReaderContext const& GetReaderContext() const { return m_ReaderContext; }
    CSessionConfiguration const& GetSessionConfiguration() const { return m_Configuration; }

    // The session's state as its transport and the game see it

    // Only the master (a host or a local game) posts daily ticks, runs the
    // computer opponents and writes autosaves.
    bool IsMaster() const { return m_bMaster; }
    ESessionBasicType GetBasicType() const { return m_eBasicType; }
    ESessionType GetSessionType() const { return m_eSessionType; }
    // The session tick; the transports advance it.
    int GetTick() const { return m_nTick; }
    void SetTick(int nTick) { m_nTick = nTick; }
    // True only while a command's Execute runs.
    bool IsExecuting() const { return m_bExecuting; }
    uint32_t GetLastIdentity() const { return m_nLastIdentity; }
    CList<uint32_t> const& GetRecentIdentities() const { return m_RecentIdentities; }
    // Copies of the executed set-up commands, in execution order, for joining machines.
    CList<CCommand*> const& GetKeptCommands() const { return m_KeptCommands; }
    // A set-up command that reached a joining machine before its game state: replayed with the kept ones. Owned.
    void AppendKeptCommand(CCommand* pCommand) { m_KeptCommands.Append(pCommand); }
    // The payload of the game-state message (the kept commands of the host);
    // owned from now on. Read by RequestSynch.
    void SetGameState(CBlob* pGameState);
    bool HasGameState() const { return m_pGameState != nullptr; }
    CServer* GetServer() const { return m_pServer.get(); }

private:
    class CExecutionGuard;

    // The transport of the role, over the address, port, peers and bandwidths given to the session.
    CServer* MakeTransport(ESessionBasicType eBasicType);

    // Update's part while running: the collected commands in order, then the asynchronous ones.
    void ExecuteCollectedCommands();
    // One command of the update: in sequence, valid, run, kept when the set-up needs it.
    void ExecuteCollectedCommand(CCommand& Command);
    void ExecuteAsynchronousCommands();
    // Runs the command with the executing flag raised; false when it failed
    // with an exception (logged).
    bool Run(CCommand& Command);
    void RememberIdentity(uint32_t nIdentity);
    bool IsRecentIdentity(uint32_t nIdentity) const;
    void KeepCopy(CCommand const& Command);
    void HandleHostLoss();
    // RequestSynch's steps.
    void ReadGameState();
    void ReplayKeptCommands();
    void ExecuteCommandsBeforeSynch();
    void Register();
    void Unregister();

    ESessionType m_eScanType = SESSION_TYPE_NONE;
    CReaderContext m_ReaderContext;
    ESessionState m_eState = SESSION_STATE_NOT_CONNECTED;
    ESessionType m_eSessionType = SESSION_TYPE_NONE;
    ESessionBasicType m_eBasicType = SESSION_BASIC_LOCAL;
    bool m_bMaster = false;
    std::unique_ptr<CServer> m_pServer;
    bool m_bSuccessor = false;
    uint32_t m_nSuccessorAddress = 0;
    // The commands of the current Update; owned.
    CList<CCommand*> m_ExecutionList;
    // The commands a hold left for the next Update, in order; owned.
    CList<CCommand*> m_HeldCommands;
    CHoldCondition m_HoldCondition;
    int32_t m_nTick = 0;
    CList<uint32_t> m_ConnectionList;
    uint32_t m_nNextMachineId = 2;
    uint32_t m_nOwnMachineId = 1;
    CList<uint32_t> m_LostMachines;
    CValueAssociativeArray<uint32_t, SAdresspair> m_DroppedAddresses;
    CString m_AddressText;
    int32_t m_nPort = 0;
    int32_t m_nPeerCount = 0;
    int32_t m_nIncomingBandwidth = 0;
    int32_t m_nOutgoingBandwidth = 0;
    CString m_Name;
    // Owned copies.
    CList<CCommand*> m_KeptCommands;
    CList<uint32_t> m_BanList;
    uint32_t m_nServerAddress = 0xFFFFFFFFu;
    // Owned.
    CList<CApplicationInitializationMessage*> m_Messages;
    std::unique_ptr<CBlob> m_pGameState;
    CSessionConfiguration m_Configuration;
    bool m_bTakeoverAllowed = false;
    CList<uint32_t> m_RecentIdentities;
    int32_t m_nCapacity = RECENT_IDENTITY_CAPACITY;
    bool m_bExecuting = false;
    uint32_t m_nLastIdentity = 0;
    bool m_bHostLost = false;
    CVersion m_Version;
    CVersion m_BadVersion;
    bool m_bRegistered = false;
    CCommandCheck m_CommandCheck;
    CExecutedHook m_ExecutedHook;
};
