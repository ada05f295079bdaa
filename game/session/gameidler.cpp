// CGameIdler: one frame's game steps, speed and pause, the monthly autosave and the end of a game.
#include "game/session/gameidler.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <system_error>
#include <filesystem>

#include "engine/app/music.h"
#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/country/country.h"
#include "game/history/historydatabase.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"

namespace
{
// The frame's clock unless one is given: seconds on a steady clock.
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The autosave is written under this name first, so that a failed write leaves the previous autosave whole.
char const NEW_AUTOSAVE_SUFFIX[] = ".new";
char const UNSET_TAG_LETTERS[] = "XXX";

void LogFileProblem(char const* what, std::string const& description)
{
    Log(__FILE__, __LINE__, GameError.GetKey()) << what << "File exception: " << description << std::endl;
}
} // namespace

char const CGameIdler::AUTOSAVE_NAME[] = "autosave.rz5";
char const CGameIdler::OLD_AUTOSAVE_NAME[] = "oldautosave.rz5";

CGameIdler::CGameIdler(CSession* pSession, bool multiplayer)
    : m_pSession(pSession)
{
    SetMultiplayerStatus(multiplayer);
    double const origin = SteadySeconds();
    m_Clock = [origin]() { return SteadySeconds() - origin; };
    // The view's map options are all allowed and the map draws in its first mode, whatever they were.
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    options.SetMapOptions(0xffff);
    options.SetMode(CMapRenderingOptions::MODE_TERRAIN);
}

CGameIdler::~CGameIdler()
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState != nullptr && pGameState->GetGraphicsOwner() == this)
    {
        pGameState->SetGraphicsOwner(nullptr);
    }
}

void CGameIdler::RateBuildings(CGameState const& game)
{
    CBuildingDataBase* const pBuildings = CBuildingDataBase::GetInstance();
    if (pBuildings == nullptr || game.GetProvinces().empty())
    {
        return;
    }
    int32_t capital = 0;
    CCountryTag const player = game.GetLocalHuman().GetCountryTag();
    if (player.GetID() > 0 && static_cast<size_t>(player.GetID()) < game.GetCountries().size())
    {
        capital = game.GetCountries()[static_cast<size_t>(player.GetID())]->GetCapital();
    }
    if (capital < 0 || static_cast<size_t>(capital) >= game.GetProvinces().size())
    {
        capital = 0;
    }
    CProvince const& province = *game.GetProvince(capital);
    for (int32_t index = 0; index < pBuildings->GetNumberOfBuildings(); ++index)
    {
        if (CBuilding* const pBuilding = pBuildings->GetBuilding(index))
        {
            pBuilding->CalculateAIQuality(province);
        }
    }
}

void CGameIdler::EnterGame(bool startOpponents)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    CRandom::SetForBidden(false);
    RateBuildings(*pGameState);
    if (!pGameState->IsSaveGame())
    {
        if (CHistoryDataBase* const pHistory = CHistoryDataBase::GetInstance())
        {
            pHistory->MoveIntoGameState(pGameState->GetDate());
        }
        pGameState->SetUpFromHistory();
        pGameState->StartNewGame();
    }
    pGameState->RefreshKnowledge();
    for (CProvince* pProvince : pGameState->GetProvinces())
    {
        pProvince->CalculateModifier();
    }
    pGameState->SetGraphicsOwner(this);
    for (CCountry* pCountry : pGameState->GetCountries())
    {
        pCountry->ValidateCapital();
    }
    CAlliedArea::RebuildAlliedAreas();
    if (startOpponents)
    {
        pGameState->StartAI();
    }
    // The opponents' start forbids the generator; the world's preparation draws from it.
    CRandom::SetForBidden(false);
}

void CGameIdler::PrepareWorld()
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    bool const savedGame = pGameState->IsSaveGame();
    // A game is marked as started only after its preparation: a started game's ran already, and a loaded game's
    // own steps ran as it was loaded.
    if (!savedGame && !pGameState->HasGameStarted())
    {
        pGameState->PrepareNewWorld();
    }
    for (CCountry* pCountry : pGameState->GetCountries())
    {
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (savedGame)
            {
                RebuildUnitFigure(*pUnit);
            }
            if (std::shared_ptr<CCombat> const pBattle = pUnit->GetCombat())
            {
                StartBattleAnimation(*pUnit, pBattle->GetAttacker().GetUnits().Find(pUnit).IsValid());
            }
            else if (std::shared_ptr<CCombat> const pSiege = pUnit->GetSiege())
            {
                auto const* const pSiegeCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get());
                if (pSiegeCombat != nullptr && pSiegeCombat->IsAssault())
                {
                    StartAssaultAnimation(*pUnit);
                }
            }
        }
    }
    for (CProvince* pProvince : pGameState->GetProvinces())
    {
        UpdateTerraIncognita(*pProvince);
    }
}

void CGameIdler::SetClock(CClock clock)
{
    if (clock)
    {
        m_Clock = std::move(clock);
    }
}

void CGameIdler::RestartClock(CClock clock)
{
    if (clock)
    {
        m_Clock = std::move(clock);
        m_fLastTickTime = 0.0;
    }
}

double CGameIdler::GetClockTime() const
{
    return m_Clock();
}

bool CGameIdler::IsTagSet(CCountryTag const& tag)
{
    return tag.GetID() != 0 && !(tag.GetTagString() == UNSET_TAG_LETTERS);
}

int32_t CGameIdler::GetStars(int32_t value)
{
    int32_t const stars = value < INT32_MIN + 3 ? 0 : value - 3;
    return stars < 0 ? 0 : (stars > 6 ? 6 : stars);
}

CCountryTag CGameIdler::GetPlayer()
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || m_pSession == nullptr)
    {
        return CCountryTag();
    }
    return pGameState->GetLocalHuman().GetCountryTag();
}

void CGameIdler::Idle()
{
    ++m_nFrames;
    // 1. The sessions: what was posted is executed.
    if (m_SessionStep)
    {
        m_SessionStep();
    }
    else if (m_pSession != nullptr)
    {
        m_pSession->Update();
    }
    // 2. The base: updateables and the player's incoming requests.
    CRZ5Idler::Idle();
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    // 8. The end of time: paused from the first day after the last year on.
    if (pGameState->GetDate().GetYear() > LAST_YEAR)
    {
        m_bPaused = true;
    }
    InterfaceBeforeAutosave();
    // 10. The autosave: noted one frame, written the next, on the session master only.
    if (m_bAutosaveRequested)
    {
        if (!m_bAutosaveDue)
        {
            m_bAutosaveDue = true;
        }
        else if (m_pSession != nullptr && m_pSession->IsMaster())
        {
            m_bAutosaveRequested = false;
            m_bAutosaveDue = false;
            if (!m_SaveFolder.empty())
            {
                WriteAutosave(m_SaveFolder);
            }
            if (IsMultiplayer())
            {
                m_pSession->Post(new CAutosave(false));
            }
        }
    }
    // 16. The map's requests: redrawn by the screen, cleared here.
    if (NeedsUpdate() != 0)
    {
        RefreshMap(NeedsUpdate());
        ResetNeedsUpdate();
    }
    InterfaceInput();
    // 21. The game's time, not while paused; a pause gathers no time.
    double const now = m_Clock();
    if (!m_bPaused)
    {
        pGameState->Tick(static_cast<float>(now - m_fLastTickTime));
    }
    m_fLastTickTime = now;
    // 22. The computer opponents, paused or not.
    pGameState->ProcessAI();
    // 24. The provinces discovered by spreading knowledge, in one message.
    ReportSpreadDiscoveries();
    // 28. The pause countdown of a multiplayer game.
    if (m_bPaused && IsMultiplayer() && m_nPauseCountdown > 0)
    {
        double const since = now - m_fPauseStart;
        if (static_cast<int64_t>(since) > PAUSE_GRACE_SECONDS - m_nPauseCountdown)
        {
            --m_nPauseCountdown;
        }
    }
    InterfaceBeforeMusic();
    // 35. The music, where there is something to play it on.
    if (MayPlayMusic())
    {
        if (CMusic* const pMusic = CMusic::AccessInstance())
        {
            m_Music.Step(now, *pMusic, true);
        }
    }
    // 36. A game with a local player ends when the player's country owns no province; a game without one goes on.
    CCountryTag const player = GetPlayer();
    if (IsTagSet(player))
    {
        CCountry const* const pCountry = pGameState->GetCountry(player);
        if (pCountry == nullptr || pCountry->GetOwnedProvinces().GetCount() == 0)
        {
            m_bGameOverRequest = true;
        }
    }
    // 37. The game over, once.
    if (m_bGameOverRequest && !m_bGameOverHandled)
    {
        m_bGameOverHandled = true;
        OnGameOver();
    }
    InterfaceAtEnd();
}

void CGameIdler::IncreaseGameSpeed()
{
    if ((IsMultiplayer() && (m_pSession == nullptr || !m_pSession->IsMaster())) || m_pSession == nullptr)
    {
        return;
    }
    m_pSession->Post(new CIncreaseGameSpeedCommand());
}

void CGameIdler::DecreaseGameSpeed()
{
    if ((IsMultiplayer() && (m_pSession == nullptr || !m_pSession->IsMaster())) || m_pSession == nullptr)
    {
        return;
    }
    m_pSession->Post(new CDecreaseGameSpeedCommand());
}

void CGameIdler::PauseGameSpeed()
{
    if (m_TutorialCanPause && !m_TutorialCanPause())
    {
        return;
    }
    if (IsMultiplayer())
    {
        if (m_pSession != nullptr)
        {
            CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
            CString const name = pGameState != nullptr ? pGameState->GetLocalHuman().GetName() : CString();
            m_pSession->Post(new CPauseGame(name, false, false));
        }
        return;
    }
    m_bPaused = !m_bPaused;
}

SPauseState CGameIdler::JudgePause(SPauseState const& current, int32_t countdown, bool forced, CString const& who)
{
    SPauseState next = current;
    if (!current.m_bPaused)
    {
        next.m_Pauser = who;
        countdown = PAUSE_GRACE_SECONDS;
    }
    if (current.m_bForced)
    {
        // Only a forced request lifts a forced pause.
        if (forced)
        {
            next.m_bPaused = !current.m_bPaused;
            next.m_bForced = next.m_bPaused;
        }
    }
    else if (forced)
    {
        next.m_bPaused = true;
        next.m_bForced = true;
    }
    else if (countdown <= 0 || who == next.m_Pauser)
    {
        next.m_bPaused = !current.m_bPaused;
    }
    return next;
}

SPauseState CGameIdler::GetPauseState() const
{
    SPauseState state;
    state.m_bPaused = m_bPaused;
    state.m_bForced = m_bForcedPause;
    state.m_Pauser = m_PauserName;
    return state;
}

void CGameIdler::Pause(bool forced, CString const& who)
{
    ApplyPauseState(JudgePause(GetPauseState(), m_nPauseCountdown, forced, who));
}

bool CGameIdler::JudgePauseRequest(bool forced, CString const& who, bool onlyWhenRunning, SPauseState& outcome)
{
    // Requests ordered earlier execute first: this one is judged on what they leave.
    bool const pending = m_nPauseOrdersPending > 0;
    SPauseState const current = pending ? m_OrderedPause : GetPauseState();
    int32_t countdown = pending ? m_nOrderedCountdown : m_nPauseCountdown;
    outcome = onlyWhenRunning && current.m_bPaused ? current : JudgePause(current, countdown, forced, who);
    if (!current.m_bPaused && outcome.m_bPaused)
    {
        countdown = PAUSE_GRACE_SECONDS;
    }
    m_OrderedPause = outcome;
    m_nOrderedCountdown = countdown;
    ++m_nPauseOrdersPending;
    return true;
}

void CGameIdler::SetPauseState(SPauseState const& state)
{
    if (m_nPauseOrdersPending > 0)
    {
        --m_nPauseOrdersPending;
    }
    ApplyPauseState(state);
}

void CGameIdler::ApplyPauseState(SPauseState const& state)
{
    if (!m_bPaused && state.m_bPaused)
    {
        m_fPauseStart = m_Clock();
        m_nPauseCountdown = PAUSE_GRACE_SECONDS;
    }
    m_bPaused = state.m_bPaused;
    m_bForcedPause = state.m_bForced;
    m_PauserName = state.m_Pauser;
}

void CGameIdler::PassPausedSeconds(int32_t seconds)
{
    if (m_bPaused && seconds > 0)
    {
        m_nPauseCountdown = seconds >= m_nPauseCountdown ? 0 : m_nPauseCountdown - seconds;
    }
}

bool CGameIdler::OnMonthlyUpdate()
{
    m_bAutosaveRequested = false;
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || pGameState->IsTutorial())
    {
        return true;
    }
    int const month = pGameState->GetDate().GetMonthOfYear();
    int const year = pGameState->GetDate().GetYear();
    bool due = false;
    switch (CSettings::AccessInstance().GetAutosave())
    {
    case CSettings::MONTHLY: due = true; break;
    case CSettings::HALFYEAR: due = month == 0 || month == 6; break;
    case CSettings::YEARLY: due = month == 0; break;
    case CSettings::FIVE_YEAR: due = month == 0 && year % 5 == 0; break;
    default: break;
    }
    // Without a save folder (a headless game not asked to autosave) no autosave is ever scheduled.
    if (due && !m_SaveFolder.empty())
    {
        RequestAutosave();
    }
    return true;
}

bool CGameIdler::OnYearlyUpdate()
{
    return true;
}

void CGameIdler::RequestAutosave()
{
    if (!IsMultiplayer())
    {
        m_bAutosaveRequested = true;
        return;
    }
    if (m_pSession != nullptr && m_pSession->IsMaster())
    {
        m_pSession->Post(new CAutosave(true));
    }
}

void CGameIdler::Autosave(bool start)
{
    m_bAutosaveRequested = start;
    if (!start)
    {
        m_bAutosaveDue = false;
    }
}

bool CGameIdler::WriteAutosave(std::string const& folder)
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return false;
    }
    std::filesystem::path const autosave = std::filesystem::path(folder) / AUTOSAVE_NAME;
    std::filesystem::path const backup = std::filesystem::path(folder) / OLD_AUTOSAVE_NAME;
    std::filesystem::path const written = autosave.string() + NEW_AUTOSAVE_SUFFIX;
    CString problem;
    if (!pGameState->Save(CString(written.c_str()), false, problem))
    {
        LogFileProblem("Failed to write save file ", problem.GetCharPtr());
        return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(autosave, error))
    {
        LogFileProblem("Can not find an old autosave ", "no file " + autosave.string());
    }
    else
    {
        std::filesystem::rename(autosave, backup, error);
        if (error)
        {
            // The new autosave still takes the name: the backup keeps what it held before.
            LogFileProblem("Failed to make backup of autosave ", error.message());
        }
    }
    std::filesystem::rename(written, autosave, error);
    if (error)
    {
        LogFileProblem("Failed to write save file ", autosave.string() + ": " + error.message());
        return false;
    }
    return true;
}

void CGameIdler::PreformeGameStart()
{
    // Only the lobby of a multiplayer game starts a game; a single-player game is running already.
    Log(__FILE__, __LINE__, GameError.GetKey())
        << "A start command reached a game without a lobby; it is ignored." << std::endl;
}
