// rz5-sim: sets a game up on a data folder, runs it headless through a local session at the fastest speed, and prints where it ended.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/system/exception.h"
#include "engine/system/system.h"
#include "engine/system/version.h"
#include "programs/startup/startup.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "game/script/eventmanager.h"
#include "game/session/commandlog.h"
#include "game/session/gameloading.h"
#include "game/session/headlessgame.h"
#include "programs/rz5-sim/simulatoroptions.h"
#include "game/world/bookmark.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
char const PROGRAM_NAME[] = "rz5-sim";
char const LANGUAGE[] = "l_english";
// The world a game is set up on: without it a folder is not a data folder.
char const COUNTRIES_FILE[] = "common\\countries.txt";
constexpr int LOCAL_MACHINE_ID = 1;
constexpr int EXIT_BAD_USE = 2;
constexpr int EXIT_FAILED = 1;
// A host waits this long for its machines, and after its last day for them to leave.
constexpr int32_t JOIN_WAIT_MILLISECONDS = 60000;
constexpr int32_t LINGER_MILLISECONDS = 10000;
// The simulator runs as fast as it can: its network waits are short.
constexpr int32_t SERVICE_WAIT_MILLISECONDS = 1;

int Refuse(std::string const& problem)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.c_str());
    return EXIT_BAD_USE;
}

// The folder to work in, resolved against the folder the program started in
// before the file layer makes the data folder the working folder.
bool EnterDataFolder(std::string const& given, std::string& problem)
{
    std::string folder = given;
    if (folder.empty())
    {
        folder = FindDataFolderBesideApplication();
        if (folder.empty())
        {
            problem = "no data folder beside the program; name one with --data DIR";
            return false;
        }
    }
    std::error_code error;
    std::filesystem::path const absolute = std::filesystem::absolute(folder, error);
    if (error || !std::filesystem::is_directory(absolute, error) || !SetDataFolder(absolute.c_str()))
    {
        problem = "the data folder \"" + folder + "\" is not a folder that can be entered";
        return false;
    }
    FILE* const pCountries = fopen_fixed(COUNTRIES_FILE, "rb");
    if (pCountries == nullptr)
    {
        problem = "the data folder \"" + folder + "\" holds no common/countries.txt";
        return false;
    }
    std::fclose(pCountries);
    return true;
}

void PrintDigest(char const* label)
{
    std::printf("%s%s\n", label, FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())).GetCharPtr());
}

// A file named on the command line, made absolute before the data folder
// becomes the working folder. A folder where the option's file belongs is
// refused here, before anything runs.
bool MakeAbsolute(std::string& path, char const* option, std::string& problem)
{
    if (path.empty())
    {
        return true;
    }
    std::error_code error;
    std::filesystem::path const absolute = std::filesystem::absolute(path, error);
    if (error)
    {
        problem = "the file \"" + path + "\" cannot be named from here";
        return false;
    }
    if (std::filesystem::is_directory(absolute, error))
    {
        problem = std::string(option) + " needs a file, not the folder \"" + path + "\"";
        return false;
    }
    path = absolute.string();
    return true;
}

// The autosave folder, made absolute before the data folder becomes the working folder, and made when missing.
bool MakeAbsoluteFolder(std::string& folder, std::string& problem)
{
    if (folder.empty())
    {
        return true;
    }
    std::error_code error;
    std::filesystem::path const absolute = std::filesystem::absolute(folder, error);
    if (!error)
    {
        std::filesystem::create_directories(absolute, error);
    }
    if (error || !std::filesystem::is_directory(absolute, error))
    {
        problem = "--autosave needs a folder that can be made, not \"" + folder + "\"";
        return false;
    }
    folder = absolute.string();
    return true;
}

// A start given as a bookmark's name takes the bookmark's date.
bool StartAtBookmark(SSimulatorOptions& options, std::string& problem)
{
    if (options.m_StartBookmark.empty())
    {
        return true;
    }
    CBookmark const* const pBookmark = CBookmarkDatabase::AccessInstance()->Find(CString(options.m_StartBookmark.c_str()));
    if (pBookmark == nullptr)
    {
        problem = "--start names no bookmark of the data folder: \"" + options.m_StartBookmark + "\"";
        return false;
    }
    if (!IsStartDate(pBookmark->GetDate()))
    {
        problem = "--start names the bookmark \"" + options.m_StartBookmark + "\" of " +
                  pBookmark->GetDate().GetRz5String().GetCharPtr() + ", outside the start dates " +
                  GetEarliestStartDate().GetRz5String().GetCharPtr() + " to " +
                  GetLatestStartDate().GetRz5String().GetCharPtr();
        return false;
    }
    options.m_Start = pBookmark->GetDate();
    return true;
}

// The country --play names is one of the data's; its machine's player is set for the game about to start.
bool PlayCountry(SSimulatorOptions const& options, std::string& problem)
{
    if (options.m_PlayTag.empty())
    {
        return true;
    }
    CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(options.m_PlayTag.c_str());
    if (!CGameIdler::IsTagSet(tag))
    {
        problem = "--play names no country of the data folder: \"" + options.m_PlayTag + "\"";
        return false;
    }
    CHeadlessGame::SetLocalCountry(CString(options.m_PlayTag.c_str()));
    return true;
}

// The data's mistakes are logged one line each as the data is read; the
// user hears how many there were and where to read them.
void ReportDataProblems(int32_t count)
{
    if (count <= 0)
    {
        return;
    }
    std::fprintf(stderr, "%s: %d %s in the data, see %s\n", PROGRAM_NAME, static_cast<int>(count),
                 count == 1 ? "problem" : "problems", program::GetDebugLogPath().c_str());
}

// Posts the pause requests as their days and frames come, in that order.
class CPauseRequests
{
public:
    CPauseRequests(CHeadlessGame& game, std::vector<SSimulatorPauseRequest> requests)
        : m_Game(game)
        , m_Requests(std::move(requests))
    {
        std::stable_sort(m_Requests.begin(), m_Requests.end(),
                         [](SSimulatorPauseRequest const& a, SSimulatorPauseRequest const& b) {
                             return a.m_nDay != b.m_nDay ? a.m_nDay < b.m_nDay : a.m_nFrames < b.m_nFrames;
                         });
    }

    // At the end of each frame.
    void OnFrame()
    {
        int32_t const day = m_Game.GetDaysRun();
        m_nFramesOfDay = day == m_nDay ? m_nFramesOfDay + 1 : 0;
        m_nDay = day;
        while (m_nNext < m_Requests.size() &&
               (day > m_Requests[m_nNext].m_nDay ||
                (day == m_Requests[m_nNext].m_nDay && m_nFramesOfDay >= m_Requests[m_nNext].m_nFrames)))
        {
            m_Game.AccessSession().Post(new CPauseGame(CString(m_Requests[m_nNext].m_Player.c_str()), false, false));
            ++m_nNext;
        }
    }

private:
    CHeadlessGame& m_Game;
    std::vector<SSimulatorPauseRequest> m_Requests;
    size_t m_nNext = 0;
    int32_t m_nDay = -1;
    int32_t m_nFramesOfDay = 0;
};

// "pause", whether the game ends running, paused or under a forced pause, and who paused it last ("-": nobody).
void PrintPauseState(CGameIdler const& idler)
{
    char const* const state = !idler.IsPaused() ? "running" : (idler.IsForcedPause() ? "forced" : "paused");
    std::printf("pause %s %s\n", state, idler.GetPauserName().IsEmpty() ? "-" : idler.GetPauserName().GetCharPtr());
}

// The days of the run, with the game saved and loaded back every so many days when asked.
bool RunAllDays(CHeadlessGame& game, SSimulatorOptions const& options, std::function<void(int32_t)> const& onDay)
{
    int32_t left = options.m_nDays;
    int32_t const leg = options.m_nCheckpointEvery > 0 ? options.m_nCheckpointEvery : left;
    while (left > 0)
    {
        int32_t const days = left < leg ? left : leg;
        int32_t const before = game.GetDaysRun();
        game.RunDays(days, onDay);
        left -= days;
        if (game.GetDaysRun() - before < days)
        {
            return true;
        }
        if (left > 0 && options.m_nCheckpointEvery > 0)
        {
            CString problem;
            if (!game.Checkpoint(problem))
            {
                std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.GetCharPtr());
                return false;
            }
        }
    }
    return true;
}

// The game a command log of a lobby's launch sets up: its start (or the save given), seed, difficulty and players,
// its computer opponents deciding as every launched game's do. False when the log holds no launch (or is none).
bool ReadLaunch(SSimulatorOptions const& options, SLaunchedGame& launched)
{
    if (options.m_CommandsFile.empty() || options.m_bHost || options.m_bJoin)
    {
        return false;
    }
    commandlog::SLog log;
    std::string problem;
    if (!commandlog::ReadFile(options.m_CommandsFile, GetEarliestStartDate(), log, problem) ||
        !commandlog::TakeLaunch(log, launched))
    {
        return false;
    }
    launched.m_SavePath = options.m_LoadFile;
    return true;
}

int Run(SSimulatorOptions const& options)
{
    CHeadlessGame::SetOpponentDecisions(options.m_bAI);
    CHeadlessGame::SetGameDifficulty(options.m_nDifficulty);
    std::unique_ptr<CHeadlessGame> pGame;
    SLaunchedGame launched;
    bool const isLaunch = ReadLaunch(options, launched);
    if (isLaunch)
    {
        if (launched.m_SavePath.empty() && !IsStartDate(launched.m_Start))
        {
            std::fprintf(stderr, "%s: the command log's game starts on %s, outside the start dates\n", PROGRAM_NAME,
                         launched.m_Start.GetRz5String().GetCharPtr());
            return EXIT_FAILED;
        }
        CHeadlessGame::SetOpponentDecisions(true);
        CString problem;
        pGame = CHeadlessGame::Launch(launched, problem);
        if (!pGame)
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.GetCharPtr());
            return EXIT_FAILED;
        }
        // The launched game waits paused in the in-game lobby until its players lift the pause; the log's requests
        // are judged against that.
        pGame->AccessIdler().SetPaused(true);
    }
    else if (options.m_bHost || options.m_bJoin)
    {
        AccessNetworkSettings().m_nHostServiceTimeout = SERVICE_WAIT_MILLISECONDS;
        AccessNetworkSettings().m_nClientServiceTimeout = SERVICE_WAIT_MILLISECONDS;
        SHeadlessNetwork network;
        network.m_eRole = options.m_bHost ? SHeadlessNetwork::ROLE_HOST : SHeadlessNetwork::ROLE_JOIN;
        network.m_Address = options.m_bHost ? "localhost" : options.m_JoinAddress;
        network.m_nPort = options.m_nPort;
        CString problem;
        if (options.m_LoadFile.empty())
        {
            pGame = std::make_unique<CHeadlessGame>(options.m_Start, network);
        }
        else
        {
            // The host sends its save to every machine that joins.
            pGame = CHeadlessGame::LoadSave(CString(options.m_LoadFile.c_str()), problem, network);
            if (!pGame)
            {
                std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.GetCharPtr());
                return EXIT_FAILED;
            }
        }
        if (options.m_bHost)
        {
            if (pGame->GetHostPort() == 0)
            {
                std::fprintf(stderr, "%s: cannot host on port %d\n", PROGRAM_NAME, static_cast<int>(options.m_nPort));
                return EXIT_FAILED;
            }
            // The port first, for whoever started this host and waits to join it.
            std::printf("port %u\n", static_cast<unsigned>(pGame->GetHostPort()));
            std::fflush(stdout);
            if (!pGame->WaitForMachines(options.m_nPlayers, JOIN_WAIT_MILLISECONDS))
            {
                std::fprintf(stderr, "%s: fewer than %d machines joined in time\n", PROGRAM_NAME,
                             static_cast<int>(options.m_nPlayers));
                return EXIT_FAILED;
            }
        }
        else if (!pGame->Join(problem))
        {
            std::fprintf(stderr, "%s: cannot join %s:%d: %s\n", PROGRAM_NAME, options.m_JoinAddress.c_str(),
                         static_cast<int>(options.m_nPort), problem.GetCharPtr());
            return EXIT_FAILED;
        }
    }
    else if (options.m_LoadFile.empty())
    {
        pGame = std::make_unique<CHeadlessGame>(options.m_Start);
    }
    else
    {
        CString problem;
        pGame = CHeadlessGame::LoadSave(CString(options.m_LoadFile.c_str()), problem);
        if (!pGame)
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.GetCharPtr());
            return EXIT_FAILED;
        }
    }
    CHeadlessGame& game = *pGame;
    game.AccessIdler().SetSaveFolder(options.m_AutosaveFolder);
    game.SetClockRate(options.m_nClockRate);
    CPauseRequests pauseRequests(game, options.m_PauseRequests);
    if (!options.m_PauseRequests.empty())
    {
        game.SetFrameEndHook([&pauseRequests]() { pauseRequests.OnFrame(); });
    }
    std::unique_ptr<commandlog::CRecorder> pRecorder;
    if (!options.m_RecordFile.empty())
    {
        pRecorder = std::make_unique<commandlog::CRecorder>(game, !options.m_bRecordText);
        std::string problem;
        if (!pRecorder->Open(options.m_RecordFile, problem))
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.c_str());
            return EXIT_FAILED;
        }
    }
    // The command log to replay, and the one to record (a replayed run records what it replays).
    std::unique_ptr<commandlog::CReplay> pReplay;
    if (!options.m_CommandsFile.empty())
    {
        commandlog::SLog log;
        std::string problem;
        if (!commandlog::ReadFile(options.m_CommandsFile, CCurrentGameState::AccessInstance()->GetDate(), log, problem))
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.c_str());
            return EXIT_FAILED;
        }
        if (isLaunch)
        {
            // The launch's set-up made the game: the rest of the log is played into it.
            commandlog::TakeLaunch(log, launched);
        }
        for (std::string const& line : log.m_Problems)
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, line.c_str());
        }
        pReplay = std::make_unique<commandlog::CReplay>(game, std::move(log), pRecorder.get());
    }
    auto const onDay = [&options](int32_t days) {
        if (options.m_nDigestEvery > 0 && days % options.m_nDigestEvery == 0)
        {
            CString const date = CCurrentGameState::AccessInstance()->GetDate().GetRz5String();
            std::printf("digest %s %s\n", date.GetCharPtr(),
                        FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())).GetCharPtr());
        }
    };
    auto const start = std::chrono::steady_clock::now();
    if (!RunAllDays(game, options, onDay))
    {
        return EXIT_FAILED;
    }
    if (pReplay != nullptr)
    {
        // The recording game stopped after what it executed on its last day: the log's entries of that day too.
        game.ExecutePostedCommands();
    }
    std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
    CCurrentGameState const& gameState = *CCurrentGameState::AccessInstance();
    std::printf("date %s\n", gameState.GetDate().GetRz5String().GetCharPtr());
    std::printf("seed %d draws %d\n", static_cast<int>(CSystem::_nSeed), static_cast<int>(CSystem::_nRandomCount));
    PrintDigest("digest ");
    if (!options.m_PauseRequests.empty() || game.AccessIdler().IsPaused())
    {
        PrintPauseState(game.AccessIdler());
    }
    std::fflush(stdout);
    if (options.m_bHost)
    {
        game.Linger(LINGER_MILLISECONDS);
    }
    double const seconds = elapsed.count() > 0.0 ? elapsed.count() : 1e-9;
    std::printf("days/s %.1f\n", static_cast<double>(game.GetDaysRun()) / seconds);
    bool const executeLeftovers = !options.m_SaveFile.empty();
    if (executeLeftovers)
    {
        // A save holds no commands: those the last day posted are executed first.
        game.ExecutePostedCommands();
    }
    if (pRecorder != nullptr && !pRecorder->Close(executeLeftovers))
    {
        std::fprintf(stderr, "%s: the command log \"%s\" could not be written whole\n", PROGRAM_NAME,
                     options.m_RecordFile.c_str());
        return EXIT_FAILED;
    }
    if (executeLeftovers)
    {
        CString problem;
        if (!CCurrentGameState::AccessInstance()->Save(CString(options.m_SaveFile.c_str()), !options.m_bSaveText, problem))
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.GetCharPtr());
            return EXIT_FAILED;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    SSimulatorOptions options;
    std::string problem;
    if (!ReadSimulatorOptions(argc, argv, options, problem))
    {
        return Refuse(problem);
    }
    char const* const saveOption = options.m_bSaveText ? "--save-text" : "--save";
    char const* const recordOption = options.m_bRecordText ? "--record-commands-text" : "--record-commands";
    if (!MakeAbsoluteFolder(options.m_AutosaveFolder, problem) || !MakeAbsolute(options.m_LoadFile, "--load", problem) || !MakeAbsolute(options.m_SaveFile, saveOption, problem) ||
        !MakeAbsolute(options.m_CommandsFile, "--commands", problem) ||
        !MakeAbsolute(options.m_RecordFile, recordOption, problem) || !EnterDataFolder(options.m_DataFolder, problem))
    {
        return Refuse(problem);
    }
    program::StartServices(LOCAL_MACHINE_ID);
    if (!program::StartDataFolders(CString(options.m_ModName.c_str())))
    {
        std::fprintf(stderr, "%s: the mod \"%s\" could not be loaded (see logs/system_error.log); running without it\n",
                     PROGRAM_NAME, options.m_ModName.c_str());
    }
    program::LoadLocalisation(CString(LANGUAGE));
    int result = 0;
    CString dataProblem;
    int32_t const errorsBefore = program::GetGameErrorLines();
    // The data checksum a desktop game of these data would show; the headless sessions keep their own record.
    CVersion dataVersion{CString(gameloading::VERSION_NAME)};
    if (!CHeadlessGame::LoadGame(dataVersion, dataProblem))
    {
        result = Refuse("bad data folder \"" + GetDataFolder() + "\": " + dataProblem.GetCharPtr());
    }
    else if (!StartAtBookmark(options, problem) || !PlayCountry(options, problem))
    {
        result = Refuse(problem);
    }
    else
    {
        ReportDataProblems(program::GetGameErrorLines() - errorsBefore);
        try
        {
            result = Run(options);
        }
        catch (CException const& exception)
        {
            std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, exception.GetInfo().GetCharPtr());
            result = EXIT_FAILED;
        }
    }
    // The game before the data it holds.
    CCurrentGameState::UninitialiseInstance();
    CHeadlessGame::UnloadWorldData();
    program::StopServices();
    return result;
}
