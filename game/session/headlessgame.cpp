// CHeadlessGame: set-up, the frame loop and the data it reads.
#include "game/session/headlessgame.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "engine/core/random.h"
#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/session/largefile.h"
#include "engine/session/networkserver.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"
#include "engine/system/exception.h"
#include "engine/system/version.h"
#include "game/commands/timecommands.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/rules/ruledatabases.h"
#include "game/commands/setupcommands.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/incomingactions.h"
#include "game/script/eventmanager.h"
#include "game/session/commandauthority.h"
#include "game/session/gameloading.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "port/platform/files.h"

namespace
{
char const DEFINES_FILE[] = "common\\defines.txt";
char const COUNTRIES_FILE[] = "common\\countries.txt";
// The name of the human player a game set up for one local country gives it.
char const LOCAL_PLAYER_NAME[] = "Player";

// A frame that executes no day means the loop is not the master or is
// waiting; a whole run never needs more frames than this per day.
constexpr int32_t FRAMES_PER_DAY_AT_MOST = 4;
// A joining machine waits for the host's next day at most this long.
constexpr std::chrono::seconds HOST_SILENCE(20);
// Milliseconds a joined machine waits for the host to confirm that it left.
constexpr int LEAVING_WAIT = 500;
// Machines a hosted headless game admits.
constexpr int PEERS = 16;
constexpr int64_t SECONDS_PER_DAY = 86400;
// The check a receiver makes of a transferred save: FNV-1a over its bytes.
int32_t SaveChecksum(std::string const& bytes)
{
    uint32_t hash = 2166136261u;
    for (char const c : bytes)
    {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// The file name of a path, without its folders.
CString BaseName(CString const& path)
{
    std::string const text = path.GetCharPtr();
    size_t const slash = text.find_last_of("/\\");
    return CString((slash == std::string::npos ? text : text.substr(slash + 1)).c_str());
}
// A new game's world on its start date: the set-up draws from the seed, as a session's seed command gives it before
// the start, not from where an earlier game left off; the history is executed up to the start date and the idler's
// game steps move it into the game. Whether there was a history to execute.
bool SetUpNewWorld(CGameIdler& idler, CRZ5Date const& start, int32_t seed)
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->RestartRandom(seed, 0);
    pGameState->SetDate(start);
    CHistoryDataBase* const pHistory = CHistoryDataBase::GetInstance();
    if (pHistory != nullptr)
    {
        pHistory->ExecuteToStart(start);
    }
    idler.EnterGame(false);
    idler.PrepareWorld();
    return pHistory != nullptr;
}
} // namespace

// The receiver of transfer events of a headless game: on the host, the sending end of the saved game for each machine,
// sent on one chunk per acknowledgement; on a joining machine, the receiving end the host's start command made.
class CSavedGameTransfers : public CLargefileHandlerInterface
{
public:
    explicit CSavedGameTransfers(CSession& session)
        : m_Session(session)
    {
    }

    void IncomingFileChunkAck(int32_t machine, float /*progress*/, bool done) override
    {
        if (done)
        {
            m_Done.insert(machine);
        }
        auto const sending = m_Sending.find(machine);
        if (sending == m_Sending.end() || !m_Session.IsMaster())
        {
            return;
        }
        if (done)
        {
            sending->second->SetDone();
        }
        else
        {
            sending->second->SendNext();
        }
    }
    void NotifyTransferStarted(CLargefileHandler& handler) override
    {
        if (!handler.IsSending())
        {
            m_pReceiving = &handler;
        }
    }
    CSession* GetSession() override { return &m_Session; }

    bool IsSendingTo(int32_t machine) const { return m_Sending.count(machine) != 0; }
    // Splits the save, announces it to the machine and sends the first chunk.
    void Send(int32_t machine, std::string const& bytes, CString const& name)
    {
        auto handler = std::make_unique<CLargefileHandler>(CLargefileHandler::TransferIdentity(machine), machine);
        CLargefileHandler& sending = *handler;
        m_Sending[machine] = std::move(handler);
        sending.SetFileSession(&m_Session);
        sending.SetFileInfo(name, SaveChecksum(bytes));
        CBlob file;
        file.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (sending.Startsend(file))
        {
            sending.SendNext();
        }
    }
    // The machine said it has the whole save and loaded it.
    bool HasLoaded(int32_t machine) const { return m_Done.count(machine) != 0; }
    // The receiving end, once the host has announced the save; null before.
    CLargefileHandler* GetReceiving() const { return m_pReceiving; }

private:
    CSession& m_Session;
    std::map<int32_t, std::unique_ptr<CLargefileHandler>> m_Sending;
    std::set<int32_t> m_Done;
    CLargefileHandler* m_pReceiving = nullptr; // kept by this receiver, made by the start command
};

char const* const CHeadlessGame::SESSION_NAME = "simulator";

CHeadlessIdler::CHeadlessIdler(CSession* pSession, bool multiplayer)
    : CGameIdler(pSession, multiplayer)
{
}

bool CHeadlessGame::LoadWorldData(CString& problem)
{
    // Provinces and countries made from here on keep their history.
    history::InstallHooks();
    try
    {
        CDefines::AccessInstance()->Init(CString(DEFINES_FILE));
        rules::LoadDatabases();
        if (CCountryDataBase::AccessInstance()->GetCount() <= 1)
        {
            problem = CString(COUNTRIES_FILE) + CString(" names no country");
            return false;
        }
    }
    catch (CException const& exception)
    {
        problem = exception.GetInfo();
        return false;
    }
    return true;
}

bool CHeadlessGame::LoadMap(CString& problem)
{
    if (CMap::AccessInstance()->GetMaxNumberOfProvinces() > 0)
    {
        // Loaded once: a second call keeps the map, its native types and the history.
        return true;
    }
    try
    {
        gameloading::LoadMap();
        if (CMap::AccessInstance()->GetMaxNumberOfProvinces() == 0)
        {
            return true;
        }
        // The native types name the provinces they live in.
        gameloading::LoadNativeTypes();
        // The history names the map's provinces: it is read once they exist.
        if (CHistoryDataBase::GetInstance() == nullptr)
        {
            gameloading::LoadHistory(gameloading::SLoadingSteps());
        }
    }
    catch (CException const& exception)
    {
        problem = exception.GetDescription();
        return false;
    }
    return true;
}

bool CHeadlessGame::LoadGame(CVersion& version, CString& problem)
{
    try
    {
        gameloading::LoadGameData(gameloading::SLoadingSteps(), &version);
        if (CMap::AccessInstance()->GetMaxNumberOfProvinces() > 0)
        {
            gameloading::LoadNativeTypes();
        }
        if (CCountryDataBase::AccessInstance()->GetCount() <= 1)
        {
            problem = CString(COUNTRIES_FILE) + CString(" names no country");
            return false;
        }
    }
    catch (CException const& exception)
    {
        problem = exception.GetInfo();
        return false;
    }
    return true;
}

void CHeadlessGame::EndGameState()
{
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        // The screens that watched the game have gone.
        pGameState->SetGraphicsOwner(nullptr);
        pGameState->SetGameStarted(false);
        pGameState->Clear();
    }
    CCurrentGameState::UninitialiseInstance();
}

void CHeadlessGame::UnloadWorldData()
{
    _bHistoryMoved = false;
    CHistoryDataBase::UninitialiseInstance();
    CEventManager::UninitialiseInstance();
    rules::UnloadDatabases();
    CMonarch::DeleteHistoricalMonarchs();
    CLeader::DeleteHistoricalLeaders();
    CMap::UninitialiseInstance();
    CDefines::UninitialiseInstance();
}

bool CHeadlessGame::_bOpponentDecisions = false;
CString CHeadlessGame::_LocalCountry;
bool CHeadlessGame::_bHistoryMoved = false;

void CHeadlessGame::AddLocalPlayer()
{
    if (_LocalCountry.IsEmpty())
    {
        return;
    }
    CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(_LocalCountry.GetCharPtr());
    if (!CGameIdler::IsTagSet(tag))
    {
        return;
    }
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    CHuman human(CString(LOCAL_PLAYER_NAME), static_cast<int32_t>(m_pSession->GetInternalSessionID()));
    human.SetCountryTag(tag);
    pGameState->AddHuman(human);
    pGameState->SetController(tag, CONTROLLER_LOCAL_PLAYER);
}
int32_t CHeadlessGame::_nGameDifficulty = CHeadlessGame::NO_DIFFICULTY;

void CHeadlessGame::SetOpponentDecisions(bool on)
{
    _bOpponentDecisions = on;
}

CHeadlessGame::CHeadlessGame(SHeadlessNetwork const& network)
    : m_nStartDay(0)
    , m_bOpponentsWaitForMachines(network.m_eRole == SHeadlessNetwork::ROLE_HOST)
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    // A game moves the history's wars and people into its state, and a world shown before any game (the front end's)
    // has executed it: a game then reads the history again before the game state is set up, so that it starts as a
    // program's first game on freshly read data does.
    CHistoryDataBase const* const pHistory = CHistoryDataBase::GetInstance();
    if (pHistory != nullptr && (_bHistoryMoved || pHistory->HasExecuted()))
    {
        gameloading::ClearGameAndReloadHistory(false);
        _bHistoryMoved = false;
    }
    pGameState->Initialise();
    pGameState->ClearHumans();
    pGameState->SetAIDecisions(_bOpponentDecisions);
    // Every game starts at the normal difficulty on every machine, whatever an earlier game in this process chose;
    // the set-up's command changes it for all of them.
    CSetDifficulty(CSetDifficulty::NORMAL).Execute();
    ESessionBasicType const role = network.m_eRole == SHeadlessNetwork::ROLE_HOST   ? SESSION_BASIC_HOST
                                   : network.m_eRole == SHeadlessNetwork::ROLE_JOIN ? SESSION_BASIC_CLIENT
                                                                                    : SESSION_BASIC_LOCAL;
    CString const address = role == SESSION_BASIC_LOCAL ? CString() : CString(network.m_Address.c_str());
    m_pSession = std::make_unique<CSession>(CString(SESSION_NAME), address, role,
                                            role == SESSION_BASIC_LOCAL ? 0 : network.m_nPort, PEERS, 0, 0,
                                            CVersion(CString(SESSION_NAME)), false);
    // A machine gives commands only for the countries it controls.
    // The post hook hears of this machine's own commands once the machine may give them.
    CSession const* const pSession = m_pSession.get();
    m_pSession->SetCommandCheck([this, pSession](CCommand const& command, uint32_t machine) {
        CGameState const* const pGame = CCurrentGameState::AccessInstance();
        bool const ownActingForAll = m_bActingForEveryMachine && machine == pSession->GetInternalSessionID();
        bool const allowed = pGame == nullptr || ownActingForAll ||
                             commandauthority::MayMachineCommand(*pGame, command, machine,
                                                                 commandauthority::MasterMachineOf(*pSession));
        return allowed && (machine != pSession->GetInternalSessionID() || !m_PostHook || m_PostHook(command));
    });
    m_pIdler = std::make_unique<CHeadlessIdler>(m_pSession.get(), role != SESSION_BASIC_LOCAL);
    m_pIdler->SetClock([this]() { return m_fClockSeconds; });
    m_pTransfers = std::make_unique<CSavedGameTransfers>(*m_pSession);
    pGameState->SetGraphicsOwner(m_pIdler.get());
    // The computer opponents' choices of event options run by the game's own
    // clock, its date, so that a headless game runs alike every time.
    CEventManager::AccessInstance().SetChoiceClock([]() {
        return static_cast<uint32_t>(CCurrentGameState::Today().GetJulianDay() * SECONDS_PER_DAY);
    });
    // Deciding opponents answer by their own generator. Otherwise their
    // answers to diplomatic requests draw from the date and the countries, so
    // that a run and its loaded continuation agree.
    incoming::SetAcceptanceDraw([](CDiplomaticAction const& request) {
        if (CCurrentGameState::AccessInstance()->DrawsAIRandom())
        {
            return DrawComputerChoice(100);
        }
        uint32_t nMix = static_cast<uint32_t>(CCurrentGameState::Today().GetJulianDay());
        nMix = nMix * 2654435761u ^ static_cast<uint32_t>(request.GetActor().GetID()) * 40503u ^
               static_cast<uint32_t>(request.GetRecipient().GetID()) * 69069u ^
               static_cast<uint32_t>(request.GetToken());
        nMix ^= nMix >> 15;
        nMix *= 2246822519u;
        nMix ^= nMix >> 13;
        return static_cast<int32_t>(nMix % 100u);
    });
}

CHeadlessGame::CHeadlessGame(CRZ5Date const& start)
    : CHeadlessGame(start, SHeadlessNetwork())
{
}

CHeadlessGame::CHeadlessGame(CRZ5Date const& start, SHeadlessNetwork const& network)
    : CHeadlessGame(network)
{
    m_nStartDay = start.GetJulianDay();
    if (network.m_eRole != SHeadlessNetwork::ROLE_JOIN)
    {
        PostGameDifficulty();
    }
    // The players are chosen before the world is set up, as the set-up screen chooses them.
    AddLocalPlayer();
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    // The set-up draws from the game's own seed, as a session's seed command
    // gives it before the start, not from where an earlier game left off.
    _bHistoryMoved = SetUpNewWorld(*m_pIdler, start, NEW_GAME_SEED) || _bHistoryMoved;
    // The opponents start once the set-up's commands have run, alone as on a host, whose opponents wait for its
    // machines: both then begin from the same world.
    bool const alone = network.m_eRole == SHeadlessNetwork::ROLE_ALONE;
    m_bOpponentsWaitForMachines = m_bOpponentsWaitForMachines || alone;
    StartPlay();
    // A new game's first frame runs one monthly update.
    pGameState->MonthlyUpdate();
    m_bOpponentsOweFirstMonth = m_bOpponentsWaitForMachines;
    // A host asks for the speed once its machines are in, so that they execute the request too.
    if (alone)
    {
        PostFastestSpeed();
    }
    m_pSession->Update();
    if (alone)
    {
        StartWaitingOpponents();
    }
}

std::unique_ptr<CHeadlessGame> CHeadlessGame::LoadSave(CString const& path, CString& problem)
{
    return LoadSave(path, problem, SHeadlessNetwork());
}

std::unique_ptr<CHeadlessGame> CHeadlessGame::LoadSave(CString const& path, CString& problem,
                                                       SHeadlessNetwork const& network)
{
    std::unique_ptr<CHeadlessGame> pGame(new CHeadlessGame(network));
    if (network.m_eRole == SHeadlessNetwork::ROLE_JOIN)
    {
        problem = "a joining machine takes the host's game, never a save of its own";
        return nullptr;
    }
    pGame->PostGameDifficulty();
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    std::string bytes;
    if (!pGame->ReadSave(path, bytes, problem))
    {
        return nullptr;
    }
    if (!_LocalCountry.IsEmpty())
    {
        // The saved game's players give way to this machine's.
        pGameState->ClearHumans();
        pGame->AddLocalPlayer();
    }
    // A loaded game runs no extra monthly update: the saved one already did.
    pGame->m_pIdler->EnterGame(false);
    pGame->m_pIdler->PrepareWorld();
    pGame->StartPlay();
    if (network.m_eRole == SHeadlessNetwork::ROLE_HOST)
    {
        // Every machine that joins hears of the save with the set-up commands and gets it before the first day.
        pGame->m_SaveBytes = std::move(bytes);
        pGame->m_SaveName = BaseName(path);
        pGame->m_pSession->Post(new CLoadGameStart(), false);
    }
    else
    {
        pGame->PostFastestSpeed();
    }
    pGame->m_pSession->Update();
    return pGame;
}

bool CHeadlessGame::ReadSave(CString const& path, std::string& bytes, CString& problem)
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    std::string reason;
    if (!ReadFileBytes(path.GetCharPtr(), bytes, reason))
    {
        problem = CString("Failed to load save file ") + path + CString(": the file cannot be read (") +
                  CString(reason.c_str()) + CString(")");
        return false;
    }
    if (!pGameState->LoadFromBytes(bytes, path, problem))
    {
        return false;
    }
    pGameState->SetGraphicsOwner(m_pIdler.get());
    m_nStartDay = pGameState->GetDate().GetJulianDay();
    return true;
}

void CHeadlessGame::AddLaunchedPlayers(SLaunchedGame const& launched)
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->ClearHumans();
    for (CHuman const& human : launched.m_Humans)
    {
        pGameState->AddHuman(human);
        CCountryTag const& tag = human.GetCountryTag();
        if (CGameIdler::IsTagSet(tag) && static_cast<size_t>(tag.GetID()) < pGameState->GetCountries().size())
        {
            pGameState->SetController(tag, human.GetSessionID() == launched.m_nLocalMachine ? CONTROLLER_LOCAL_PLAYER
                                                                                             : CONTROLLER_REMOTE_PLAYER);
        }
    }
}

std::unique_ptr<CHeadlessGame> CHeadlessGame::Launch(SLaunchedGame const& launched, CString& problem)
{
    std::unique_ptr<CHeadlessGame> pGame(new CHeadlessGame(SHeadlessNetwork()));
    // This machine's player is found by its lobby id until the game's own session takes over.
    pGame->m_pSession->ResetMachineID(static_cast<unsigned int>(launched.m_nLocalMachine));
    pGame->m_bOpponentsWaitForMachines = true;
    CSetDifficulty(launched.m_nDifficulty).Execute();
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    if (!launched.m_SavePath.empty())
    {
        std::string bytes;
        if (!pGame->ReadSave(CString(launched.m_SavePath.c_str()), bytes, problem))
        {
            return nullptr;
        }
        // The saved game's players give way to the lobby's; a loaded game runs no extra monthly update.
        AddLaunchedPlayers(launched);
        pGame->m_pIdler->EnterGame(false);
        pGame->m_pIdler->PrepareWorld();
        pGame->StartPlay();
        return pGame;
    }
    pGame->m_nStartDay = launched.m_Start.GetJulianDay();
    AddLaunchedPlayers(launched);
    _bHistoryMoved = SetUpNewWorld(*pGame->m_pIdler, launched.m_Start, launched.m_nSeed) || _bHistoryMoved;
    pGame->StartPlay();
    // A new game's first frame runs one monthly update; the opponents take theirs when they start.
    pGameState->MonthlyUpdate();
    pGame->m_bOpponentsOweFirstMonth = true;
    return pGame;
}

void CHeadlessIdler::AddSave(CBlob const& save)
{
    m_Save.assign(static_cast<char const*>(save.GetData()), save.GetSize());
}

void CHeadlessGame::StartPlay()
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    // The opponents start after the world's preparation, not with the idler's construction: a hosted game's start
    // only once its machines are in, after it, and a game alone must start them where a hosted one does.
    if (!m_bOpponentsWaitForMachines)
    {
        pGameState->StartAI();
    }
    pGameState->SetGameStarted(true);
    // Every machine starts from the same generator state and records it.
    CRandom::SynchronisedSeed();
    pGameState->ClearSynchChecks();
}

void CHeadlessGame::PostGameDifficulty()
{
    if (_nGameDifficulty == NO_DIFFICULTY)
    {
        return;
    }
    // Kept by the session for the machines that join later, which replay it.
    m_pSession->Post(new CSetDifficulty(_nGameDifficulty), false);
    m_pSession->Update();
}

void CHeadlessGame::PostFastestSpeed()
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    for (int32_t speed = pGameState->GetGamespeed(); speed < CGameState::MAX_GAME_SPEED; ++speed)
    {
        m_pSession->Post(new CIncreaseGameSpeedCommand(), false);
    }
}

CHeadlessGame::~CHeadlessGame()
{
    if (m_pSession->GetBasicType() == SESSION_BASIC_CLIENT)
    {
        // The host hears at once that this machine has gone.
        m_pSession->Disconnect(LEAVING_WAIT);
    }
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->SetGameStarted(false);
    pGameState->Clear();
    pGameState->SetGraphicsOwner(nullptr);
    // The databases may go before the game state does.
    pGameState->AssignCountriesFromWorld(CArray<CCountry*>());
    pGameState->AssignProvincesFromMap(CArray<CProvince*>());
}

void CHeadlessGame::RunFrame()
{
    if (m_FrameStartHook)
    {
        m_FrameStartHook();
    }
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    m_fClockSeconds += static_cast<double>(CGameState::GetSecondsPerDay(pGameState->GetGamespeed())) * m_nClockRate;
    m_pIdler->Idle();
}

void CHeadlessGame::RunDays(int32_t days, std::function<void(int32_t)> const& onDay)
{
    bool const master = m_pSession->IsMaster();
    // A joining machine counts the host's days from the start: some may have run while it joined.
    int32_t const target = (master ? GetDaysRun() : 0) + (days > 0 ? days : 0);
    int64_t framesLeft = static_cast<int64_t>(target - GetDaysRun()) * FRAMES_PER_DAY_AT_MOST + FRAMES_PER_DAY_AT_MOST;
    auto lastDay = std::chrono::steady_clock::now();
    // The run ends with the last day's tick: what was numbered after it (the opponents' turns of that day, on a
    // machine that received them with the tick) waits for a later update, so that every machine ends on one state.
    struct SHoldAtTarget
    {
        CSession& m_Session;
        ~SHoldAtTarget() { m_Session.SetHoldCondition({}); }
    } const hold{ *m_pSession };
    m_pSession->SetHoldCondition([this, target]() { return GetDaysRun() >= target; });
    // A paused game runs its frames (the requests that lift the pause come in them) without using up the days'.
    int32_t pausedFramesLeft = PAUSED_FRAMES_AT_MOST;
    while (GetDaysRun() < target)
    {
        bool const paused = m_pIdler->IsPaused();
        if (master && paused ? pausedFramesLeft-- <= 0
                             : (master ? framesLeft-- <= 0 : std::chrono::steady_clock::now() - lastDay > HOST_SILENCE))
        {
            break;
        }
        if (!master && m_pSession->GetState() != SESSION_STATE_RUNNING)
        {
            break;
        }
        int32_t const before = GetDaysRun();
        RunFrame();
        if (m_FrameEndHook)
        {
            m_FrameEndHook();
        }
        int32_t const after = GetDaysRun();
        if (after != before)
        {
            lastDay = std::chrono::steady_clock::now();
            if (onDay)
            {
                onDay(after);
            }
        }
    }
}

uint16_t CHeadlessGame::GetHostPort() const
{
    auto const* const pHost = dynamic_cast<CNetworkServer const*>(m_pSession->GetServer());
    return pHost != nullptr && pHost->IsListening() ? pHost->GetBoundPort() : 0;
}

bool CHeadlessGame::WaitForMachines(int32_t count, int32_t waitMilliseconds)
{
    auto const start = std::chrono::steady_clock::now();
    while (m_pSession->GetConnectionList().GetCount() < count)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(waitMilliseconds))
        {
            return false;
        }
        m_pSession->Update();
        SendSaveToNewMachines();
    }
    // A saved game: every machine has it loaded before the first day.
    while (!m_SaveBytes.empty())
    {
        bool loaded = true;
        for (uint32_t const machine : m_pSession->GetConnectionList())
        {
            loaded = loaded && (machine == m_pSession->GetInternalSessionID() ||
                                m_pTransfers->HasLoaded(static_cast<int32_t>(machine)));
        }
        if (loaded)
        {
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(waitMilliseconds))
        {
            return false;
        }
        m_pSession->Update();
        SendSaveToNewMachines();
    }
    // The joined machines ask for the fastest speed once they run: the first day waits for them.
    CCurrentGameState const* const pGameState = CCurrentGameState::AccessInstance();
    while (pGameState->GetGamespeed() < CGameState::MAX_GAME_SPEED)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(waitMilliseconds))
        {
            return false;
        }
        m_pSession->Update();
    }
    StartWaitingOpponents();
    return true;
}

void CHeadlessGame::StartWaitingOpponents()
{
    if (!m_bOpponentsWaitForMachines)
    {
        return;
    }
    m_bOpponentsWaitForMachines = false;
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->StartAI();
    if (m_bOpponentsOweFirstMonth)
    {
        m_bOpponentsOweFirstMonth = false;
        pGameState->RunMonthlyComputerOpponents();
    }
}

void CHeadlessGame::Linger(int32_t waitMilliseconds)
{
    auto const start = std::chrono::steady_clock::now();
    while (m_pSession->GetConnectionList().GetCount() > 1 &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(waitMilliseconds))
    {
        m_pSession->Update();
    }
}

bool CHeadlessGame::Join(CString& problem)
{
    if (!m_pSession->Connect(0))
    {
        problem = "the host did not answer";
        return false;
    }
    switch (m_pSession->GetState())
    {
    case SESSION_STATE_BANNED:
        problem = "the host has banned this machine";
        return false;
    case SESSION_STATE_BAD_VERSION:
        problem = "the host runs another version";
        return false;
    default:
        break;
    }
    m_pSession->RequestSynch();
    if (m_pSession->GetState() != SESSION_STATE_RUNNING)
    {
        problem = "the host's game state could not be taken over";
        return false;
    }
    if (m_pIdler->IsSaveAnnounced() && !ReceiveSave(problem))
    {
        return false;
    }
    // Running now: the host starts its days once it has this request, so that none passes before this machine.
    PostFastestSpeed();
    m_pSession->Update();
    return true;
}

void CHeadlessGame::SendSaveToNewMachines()
{
    if (m_SaveBytes.empty())
    {
        return;
    }
    for (uint32_t const machine : m_pSession->GetConnectionList())
    {
        if (machine != m_pSession->GetInternalSessionID() && !m_pTransfers->IsSendingTo(static_cast<int32_t>(machine)))
        {
            m_pTransfers->Send(static_cast<int32_t>(machine), m_SaveBytes, m_SaveName);
        }
    }
}

bool CHeadlessGame::ReceiveSave(CString& problem)
{
    // The host sends one chunk per acknowledgement: the wait is for silence, not for the whole save.
    auto lastProgress = std::chrono::steady_clock::now();
    float progress = -1.0f;
    while (true)
    {
        CLargefileHandler const* const pReceiving = m_pTransfers->GetReceiving();
        if (pReceiving != nullptr && pReceiving->IsDone())
        {
            break;
        }
        float const now = pReceiving != nullptr ? pReceiving->GetProgress() : 0.0f;
        if (now != progress)
        {
            progress = now;
            lastProgress = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - lastProgress > HOST_SILENCE)
        {
            problem = "the host's saved game did not arrive";
            return false;
        }
        if (m_pSession->GetState() != SESSION_STATE_RUNNING)
        {
            problem = "the host left while sending its saved game";
            return false;
        }
        m_pSession->Update();
    }
    CLargefileHandler& received = *m_pTransfers->GetReceiving();
    CBlob const& file = received.GetFile();
    std::string const bytes(file.GetData(), file.GetSize());
    if (SaveChecksum(bytes) != received.GetChecksum())
    {
        problem = "the host's saved game arrived damaged";
        return false;
    }
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    if (!pGameState->LoadFromBytes(bytes, received.GetSafeFileName(), problem))
    {
        return false;
    }
    m_nStartDay = pGameState->GetDate().GetJulianDay();
    m_pIdler->EnterGame(false);
    m_pIdler->PrepareWorld();
    StartPlay();
    // The host starts its days once every machine has said so.
    received.PostDone();
    return true;
}

void CHeadlessGame::ExecutePostedCommands()
{
    if (m_pSession->IsMaster())
    {
        if (m_FrameStartHook)
        {
            m_FrameStartHook();
        }
        m_pSession->Update();
    }
}

bool CHeadlessGame::Checkpoint(CString& problem)
{
    ExecutePostedCommands();
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    std::string const bytes = pGameState->SaveToBytes();
    if (!pGameState->LoadFromBytes(bytes, CString("checkpoint"), problem))
    {
        return false;
    }
    m_pIdler->EnterGame(false);
    m_pIdler->PrepareWorld();
    StartPlay();
    PostFastestSpeed();
    m_pSession->Update();
    return true;
}

int32_t CHeadlessGame::GetDaysRun() const
{
    return static_cast<int32_t>(CCurrentGameState::AccessInstance()->GetDate().GetJulianDay() - m_nStartDay);
}
