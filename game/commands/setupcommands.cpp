// Game set-up and session-control commands: the human players and the countries they lead, the start, the
// bookmark, the save to load, the difficulty, the start date, the seed, pause and autosave.
#include "game/commands/setupcommands.h"

#include <ostream>

#include "engine/core/random.h"
#include "engine/data/blob.h"
#include "engine/data/wellknownids.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/commands/lobby.h"
#include "game/history/historydatabase.h"
#include "game/country/country.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/rz5idler.h"

namespace
{
constexpr int32_t FIRST_MACHINE_ID = 1;

// Resolves a tag to the game's country by using its id as an index into the country array. An
// invalid tag, id 0 or an id at or past the array's size gives null. For example, with 10 entries,
// id 10 gives null and id 9 gives entry 9, which may itself be null.
CCountry* CountryOfGame(CGameState const& Game, CCountryTag const& Tag)
{
    int32_t const nIndex = Tag.GetID();
    if (!Tag.IsValid() || nIndex <= 0 || static_cast<size_t>(nIndex) >= Game.GetCountries().size())
    {
        return nullptr;
    }
    return Game.GetCountries()[static_cast<size_t>(nIndex)];
}

// Linear search that returns the first human whose session id equals the machine id, or null. The
// pointer points into the game's human list.
CHuman* FindHuman(CGameState& Game, int32_t nMachineID)
{
    for (CHuman& Human : Game.AccessHumans())
    {
        if (Human.GetSessionID() == nMachineID)
        {
            return &Human;
        }
    }
    return nullptr;
}

// The id of this machine in its session; none without one.
int32_t OwnMachineID(CGameState const& Game)
{
    CRZ5Idler* const pIdler = Game.GetGraphicsOwner();
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    // The session's internal id is cast to int32_t so it can be compared with the machine ids that
    // commands carry.
    return pSession != nullptr ? static_cast<int32_t>(pSession->GetInternalSessionID()) : CHuman::NO_SESSION_ID;
}

// The set-up screen, when one is registered as the lobby.
CLobbyInterface* Lobby()
{
    // Looks up the object registered under the lobby-handler id. The dynamic_cast yields null when
    // nothing is registered or the object is not a lobby interface, so every caller checks the
    // result.
    return dynamic_cast<CLobbyInterface*>(CReferenceObject::GetObjectFromID(METASERVER_LOBBYHANDLER, CString()));
}

CRZ5Idler* Idler()
{
    return CCurrentGameState::AccessInstance()->GetGraphicsOwner();
}

// Process-wide state behind CSetDifficulty::GetCurrent. It holds NORMAL until a CSetDifficulty
// command executes, and after that the last executed value.
int32_t g_nDifficulty = CSetDifficulty::NORMAL;
} // namespace

// CSetCountryControllerCommand

CSetCountryControllerCommand::CSetCountryControllerCommand(CCountryTag const& Country, CCountryTag const& Other,
                                                           int32_t nMachineID)
    : m_nMachineID(nMachineID)
    , m_Country(Country)
    , m_Other(Other)
{
}

bool CSetCountryControllerCommand::IsValid() const
{
    CGameState const& Game = *CCurrentGameState::AccessInstance();
    // The other country is optional: an invalid tag passes, but a valid one must resolve to a
    // country.
    return CountryOfGame(Game, m_Country) != nullptr && (!m_Other.IsValid() || CountryOfGame(Game, m_Other) != nullptr);
}

void CSetCountryControllerCommand::Execute()
{
    CCurrentGameState& Game = *CCurrentGameState::AccessInstance();
    CHuman* const pHuman = FindHuman(Game, m_nMachineID);
    CHuman NoHuman;
    CHuman& Human = pHuman != nullptr ? *pHuman : NoHuman;
    // Dropping primary first lets the search below re-grant it. A human who already was primary
    // for the country he takes back gets it again.
    if (Human.IsPrimary())
    {
        Human.SetPrimary(false);
        Log(__FILE__, __LINE__, GameRelease.GetKey()) << "Human " << Human.GetName() << " unset as primary local" << std::endl;
    }
    if (CCountry const* const pOther = CountryOfGame(Game, m_Other))
    {
        bool bLedElsewhere = false;
        // Any human of another machine leading the same country id keeps it from the computer. For
        // example, if machines 1 and 2 both lead country 5 and machine 1 gives it up, the human at
        // 2 keeps it off the computer.
        for (CHuman const& Other : Game.GetHumans())
        {
            bLedElsewhere = bLedElsewhere ||
                            (Other.GetSessionID() != m_nMachineID && Other.GetCountryTag().GetID() == m_Other.GetID());
        }
        if (!bLedElsewhere)
        {
            Game.SetController(m_Other, CONTROLLER_COMPUTER);
            Log(__FILE__, __LINE__, GameAI.GetKey()) << "AI will control " << pOther->GetName() << std::endl;
        }
    }
    if (Human.GetSessionID() == CHuman::NO_SESSION_ID || CountryOfGame(Game, m_Country) == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Attempted to assign " << m_Country.GetTagString()
                                                    << " to nonextistant human " << m_nMachineID << std::endl;
        return;
    }
    // The human becomes primary only if no human is primary for the new country yet, so the first
    // human to take a country leads it as primary.
    bool bHasPrimary = false;
    for (CHuman const& Other : Game.GetHumans())
    {
        bHasPrimary = bHasPrimary || (Other.IsPrimary() && Other.GetCountryTag().GetID() == m_Country.GetID());
    }
    if (!bHasPrimary)
    {
        Human.SetPrimary(true);
        Log(__FILE__, __LINE__, GameRelease.GetKey()) << "Human " << Human.GetName() << " set as primary local" << std::endl;
    }
    Human.SetCountryTag(m_Country);
    // Each machine compares the command's machine with its own. The same command therefore records
    // a local player on one machine and a remote player on every other.
    if (m_nMachineID == OwnMachineID(Game))
    {
        Game.SetController(m_Country, CONTROLLER_LOCAL_PLAYER);
        Log(__FILE__, __LINE__, GameAI.GetKey()) << "Local player will control " << Human.GetName() << std::endl;
    }
    else
    {
        Log(__FILE__, __LINE__, GameAI.GetKey()) << "Remote player will control " << Human.GetName() << std::endl;
        Game.SetController(m_Country, CONTROLLER_REMOTE_PLAYER);
    }
    if (CLobbyInterface* const pLobby = Lobby())
    {
        pLobby->ContollerSet(Human);
    }
}

// CClearAllControllersCommand

void CClearAllControllersCommand::Execute()
{
    CCurrentGameState& Game = *CCurrentGameState::AccessInstance();
    for (CCountry const* pCountry : Game.GetCountries())
    {
        // Null slots in the country array are skipped.
        if (pCountry != nullptr)
        {
            Game.SetController(pCountry->GetCountryTag(), CONTROLLER_COMPUTER);
        }
    }
    for (CHuman& Human : Game.AccessHumans())
    {
        // Humans stay in the game but lead no country, because the default tag is set.
        Human.SetCountryTag(CCountryTag());
    }
}

// CAddPlayer

CAddPlayer::CAddPlayer(CString const& Name, int32_t nMachineID, bool bAdd)
    : m_Name(Name)
    , m_nMachineID(nMachineID)
    , m_bAdd(bAdd)
{
}

// A leaving player needs only a name, whatever machine id is carried.
bool CAddPlayer::IsValid() const
{
    // Machines are numbered from 1: a player who joins sits at one of them.
    return !m_Name.IsEmpty() && (!m_bAdd || m_nMachineID >= FIRST_MACHINE_ID);
}

void CAddPlayer::Execute()
{
    CCurrentGameState& Game = *CCurrentGameState::AccessInstance();
    // The same name-and-machine human is used both to add and to remove. The lobby receives its
    // own fresh copy.
    CHuman const Human(m_Name, m_nMachineID);
    if (m_bAdd)
    {
        Game.AddHuman(Human);
        if (CLobbyInterface* const pLobby = Lobby())
        {
            pLobby->HumanAdded(CHuman(m_Name, m_nMachineID));
        }
    }
    else
    {
        Game.RemoveHuman(Human);
        if (CLobbyInterface* const pLobby = Lobby())
        {
            pLobby->HumanRemoved(CHuman(m_Name, m_nMachineID));
        }
    }
}

// CLoadGameStart

void CLoadGameStart::Execute()
{
    if (CRZ5Idler* const pIdler = CCurrentGameState::AccessInstance()->GetGraphicsOwner())
    {
        pIdler->NotifyLoadStart();
    }
}

// CStartGame

void CStartGame::Execute()
{
    if (CRZ5Idler* const pIdler = Idler())
    {
        pIdler->PreformeGameStart();
    }
}

// CSelectBookmark, CClearBookmark

void CSelectBookmark::Execute()
{
    if (CRZ5Idler* const pIdler = Idler())
    {
        pIdler->ApplyBookmark(m_Bookmark);
    }
}

void CClearBookmark::Execute()
{
    if (CRZ5Idler* const pIdler = Idler())
    {
        pIdler->ClearBookmark();
    }
}

// CLoadGame

CLoadGame::CLoadGame(CBlob const& game)
    : m_Game(std::make_unique<CBlob>(game))
{
}

bool CLoadGame::IsValid() const
{
    // Null when the command was default-built and no save was read into it.
    return m_Game.Get() != nullptr;
}

void CLoadGame::Execute()
{
    CRZ5Idler* const pIdler = Idler();
    if (pIdler != nullptr && m_Game.Get() != nullptr)
    {
        pIdler->AddSave(*m_Game.Get());
    }
}

// CResetGame

void CResetGame::Execute()
{
    if (CLobbyInterface* const pLobby = Lobby())
    {
        pLobby->ResetGame(m_bClear);
    }
}

// CSetDifficulty

bool CSetDifficulty::IsValid() const
{
    // The range is inclusive: 0 and 4 pass, while -1 and 5 are refused.
    return m_nDifficulty >= LOWEST && m_nDifficulty <= HIGHEST;
}

void CSetDifficulty::Execute()
{
    // Only the game's difficulty changes here. Every machine that replays the command ends with
    // the same value.
    g_nDifficulty = m_nDifficulty;
}

int32_t CSetDifficulty::GetCurrent()
{
    return g_nDifficulty;
}

// CSetHistoryDate

void CSetHistoryDate::Execute()
{
    CCurrentGameState& Game = *CCurrentGameState::AccessInstance();
    // The history between the current date and the new one is applied before the date changes,
    // because the old date is still needed as the start of that span. Knowledge is refreshed last
    // so it sees the new date.
    CHistoryDataBase::AccessInstance()->Execute(Game.GetDate(), m_Date);
    Game.SetDate(m_Date);
    Game.RefreshKnowledge();
}

// CStartAICommand

bool CStartAICommand::IsValid() const
{
    return CountryOfGame(*CCurrentGameState::AccessInstance(), m_Country) != nullptr;
}

void CStartAICommand::Execute()
{
    CCurrentGameState::AccessInstance()->StartAIAfterDrop(m_Country);
}

int32_t CStartAICommand::GetActingMachine() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::AccessInstance();
    // Only humans with a session count. A dropped player's country therefore falls to the session
    // master, as does any country when the tag is invalid.
    for (CHuman const& Human : pGame->GetHumans())
    {
        if (m_Country.IsValid() && Human.GetSessionID() != CHuman::NO_SESSION_ID &&
            Human.GetCountryTag().GetID() == m_Country.GetID())
        {
            return Human.GetSessionID();
        }
    }
    return SESSION_MASTER_ONLY;
}

// CPlayerConnected

CPlayerConnected::CPlayerConnected(CString const& name, int32_t machineId, bool arrived, CRef<CIngameLobby> const& lobby)
    : m_Name(name)
    , m_nMachineID(machineId)
    , m_bArrived(arrived)
    , m_Lobby(lobby)
{
}

bool CPlayerConnected::IsValid() const
{
    return m_Lobby.GetPtr() != nullptr;
}

void CPlayerConnected::Execute()
{
    // The reference is checked again because the lobby may have gone between validation and
    // execution.
    CIngameLobby* const pLobby = m_Lobby.GetPtr();
    if (pLobby == nullptr)
    {
        return;
    }
    if (m_bArrived)
    {
        pLobby->PlayerArrived(m_Name, m_nMachineID);
    }
    else
    {
        pLobby->PlayerLeft(m_Name, m_nMachineID);
    }
}

// CSetRandomSeed

void CSetRandomSeed::Execute()
{
    CCurrentGameState::AccessInstance()->RestartRandom(m_nSeed, m_nCount);
}

// CPauseGame

bool CPauseGame::IsValid() const
{
    return m_nOutcome >= OUTCOME_NOT_JUDGED && m_nOutcome <= OUTCOME_FORCED;
}

void CPauseGame::OnOrdered()
{
    CRZ5Idler* const pIdler = Idler();
    SPauseState outcome;
    // Runs on the master as it orders the command. With no idler, or when the idler declines to
    // judge, the carried outcome and pauser are overwritten, so each machine falls back to judging
    // in Execute.
    if (pIdler == nullptr || !pIdler->JudgePauseRequest(m_bHard, m_Name, m_bOnlyWhenRunning, outcome))
    {
        // What a sender wrote in is never the master's word.
        m_nOutcome = OUTCOME_NOT_JUDGED;
        m_Pauser = CString();
        return;
    }
    // Not paused maps to RUNNING, paused and forced maps to FORCED, and any other pause maps to
    // PAUSED.
    m_nOutcome = !outcome.m_bPaused ? OUTCOME_RUNNING : (outcome.m_bForced ? OUTCOME_FORCED : OUTCOME_PAUSED);
    m_Pauser = outcome.m_Pauser;
}

void CPauseGame::Execute()
{
    CRZ5Idler* const pIdler = Idler();
    if (pIdler == nullptr)
    {
        return;
    }
    // Fallback for an unjudged request: each machine decides with its own idler's state.
    if (m_nOutcome == OUTCOME_NOT_JUDGED)
    {
        if (!(m_bOnlyWhenRunning && pIdler->IsPaused()))
        {
            pIdler->Pause(m_bHard, m_Name);
        }
        return;
    }
    SPauseState state;
    // The state is rebuilt from the carried outcome alone. For example, PAUSED gives paused and
    // not forced, with the master's pauser name.
    state.m_bPaused = m_nOutcome != OUTCOME_RUNNING;
    state.m_bForced = m_nOutcome == OUTCOME_FORCED;
    state.m_Pauser = m_Pauser;
    pIdler->SetPauseState(state);
}

// CAutosave

void CAutosave::Execute()
{
    if (CRZ5Idler* const pIdler = Idler())
    {
        pIdler->Autosave(m_bStart);
    }
}
