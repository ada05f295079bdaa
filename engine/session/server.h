// CServer: the transport base of a session, holding the command lists the session reads.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/session/sessionconfiguration.h"
#include "engine/session/sessiontypes.h"

class CBlob;
class CCommand;
class CSession;

// A session moves its commands through exactly one transport, chosen by its
// role. The transport numbers, writes, sends and receives commands; the
// session takes the collected ones once per Update and executes them.
//
// Every CCommand* in the lists below is owned by the transport until the
// session takes it; whatever is still listed when the transport goes is deleted.
class CServer
{
public:
    // Milliseconds a network transport waits for events per service call.
    static constexpr int32_t DEFAULT_SERVICE_TIMEOUT = 15;
    // Ticks from this value on stamp commands with 0: a stamp has 15 bits.
    static constexpr int32_t FIRST_UNSTAMPED_TICK = 32768;
    // A control message starts with two 32-bit integers, least significant
    // byte first: its kind and a value.
    static constexpr uint32_t CONTROL_HEADER_SIZE = 8;
    // The control message that carries the game state to a joining machine.
    static constexpr uint32_t CONTROL_GAME_STATE = 15;

    explicit CServer(CSession* pSession);
    CServer(CServer const&) = delete;
    CServer& operator=(CServer const&) = delete;
    virtual ~CServer();

    // Prepares what the transport's kind needs; nothing here.
    virtual void Initialize();
    // False here; the address is not used.
    virtual bool Connect(bool bUnused, unsigned int nAddress);
    virtual void Disconnect(int nTimeout);
    // Takes ownership of the command.
    virtual void Post(CCommand* pCommand) = 0;
    // Receives what has arrived into the collected list; the flag is not used.
    virtual void Update(bool bUnused) = 0;
    // The commands ready for the session's next Update, in execution order.
    virtual CList<CCommand*>& Collect();
    // The kind of session found at the transport's address (0 when none).
    virtual ESessionType CheckSessionType() = 0;
    // The local-network scans; nothing is found here.
    virtual CArray<CSessionConfiguration> GetLocalGames();
    virtual void StartLocalGamesCheck();
    virtual void StopLocalGamesCheck();
    virtual CList<CSessionConfiguration> CheckLocalGames();
    virtual bool IsChecking();
    // Deletes every collected command.
    virtual void ClearOrderList();
    virtual void KickUser(unsigned int nMachineId);
    // The address and port of a machine id: UNKNOWN_ADDRESS and UNKNOWN_PORT here.
    virtual unsigned int GetAdress(unsigned int nMachineId);
    virtual unsigned short GetPort(unsigned int nMachineId);
    // Commands a joining machine received before the game state.
    virtual CList<CCommand*>& GetCommandsBeforeSynch();
    // Received asynchronous commands, run by the session outside the ordered stream.
    virtual CList<CCommand*>& AccessAsynchronousCommands();
    virtual bool HasLatestBatchArrived(int nTick);
    virtual unsigned int GetServerAdress();
    virtual unsigned short GetServerPort();

    // The game-state message for a joining machine: the header (kind 15,
    // value 0) and, when the session keeps set-up commands, all of them in the
    // binary form as one "commandlist" block.
    CBlob MakeGameStateMessage() const;

    // The stamp of a command posted at the tick.
    static uint16_t GetTickStamp(int nTick);

    static constexpr unsigned int UNKNOWN_ADDRESS = 0xFFFFFFFFu;
    static constexpr unsigned short UNKNOWN_PORT = 0xFFFFu;

protected:
    CSession* GetSession() const { return m_pSession; }

    CList<CSessionConfiguration> m_FoundSessions;
    int32_t m_nServerPort = 0;
    int32_t m_nServiceTimeout = DEFAULT_SERVICE_TIMEOUT;
    CList<CCommand*> m_CommandsBeforeSynch;
    CList<CCommand*> m_AsynchronousCommands;
    CList<CCommand*> m_CollectedCommands;

private:
    CSession* m_pSession; // the owner, not owned
};
