// The loading sequence: defines, the screen's steps, the databases, the map, the history, events, the checksum and the bookmarks.
#include "game/session/gameloading.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <ostream>

#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/version.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/province/ownerarea.h"
#include "game/rules/ruledatabases.h"
#include "game/script/eventmanager.h"
#include "game/world/advisor.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "game/world/revoltmanager.h"
#include "port/platform/files.h"

// The index in this array is the cursor's number, so entry 1, the busy animation, is the one
// BUSY_CURSOR selects. Moving an entry changes which file every number loads.
char const* const gameloading::CURSOR_FILES[10] = {
    "/cursors/normal.cur",         "/cursors/busy.ani",          "/cursors/cant_move.cur",
    "/cursors/dragselect.ani",     "/cursors/selected.cur",      "/cursors/no_move.ani",
    "/cursors/friendly_move.ani",  "/cursors/attack_move.ani",   "/cursors/embark.cur",
    "/cursors/exploration.cur",
};
// The name of the version record that the checksum is written into.
char const gameloading::VERSION_NAME[] = "RZ5 v1.3";

namespace
{
// A path under the common folder, resolved by ReadDefines; the leading separator joins it to the
// folder.
char const DEFINES_IN_COMMON[] = "\\defines.txt";
char const MAP_DEFINITION_FILE[] = "\\default.map";

// Seconds since the mark, the mark moved on: the timing lines count each step from the end of the one before.
class CStepClock
{
public:
    double Lap()
    {
        // Each lap returns the time since the previous lap and restarts the count. For example, a
        // clock made at 0 s and lapped at 2.5 s and 3.0 s returns 2.5 and then 0.5.
        auto const now = std::chrono::steady_clock::now();
        std::chrono::duration<double> const seconds = now - m_Mark;
        m_Mark = now;
        return seconds.count();
    }

private:
    // The mark is set when the clock is constructed, so the first Lap counts from the clock's
    // creation, not from the start of the process.
    std::chrono::steady_clock::time_point m_Mark = std::chrono::steady_clock::now();
};

void LogSetupLine(char const* pLine)
{
    Log(__FILE__, __LINE__, GameSetup.GetKey()) << pLine << std::endl;
}

void LogTiming(char const* pText, double seconds)
{
    // The texts end in "<" and the closing ">" is added here, giving lines such as "Loading Events
    // <0.42>".
    Log(__FILE__, __LINE__, GameTiming.GetKey()) << pText << seconds << ">" << std::endl;
}

void ShowLoadText(gameloading::SLoadingSteps const& Steps, char const* pKey, bool bNewPicture)
{
    // An empty hook is skipped, so the headless game's default SLoadingSteps runs the sequence
    // without a screen.
    if (Steps.m_ShowLoadText)
    {
        Steps.m_ShowLoadText(pKey, bNewPicture);
    }
}

void RunStep(std::function<void()> const& Step)
{
    if (Step)
    {
        Step();
    }
}

bool DoesFileExist(CString const& Path)
{
    // The file is opened in binary read mode only to test that it exists, then closed at once.
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The folder of a path that ends in a file name ("mod\m\map\default.map" -> "mod\m\map").
CString FolderOf(CString const& Path)
{
    std::string const Text = Path.GetCharPtr();
    // Both separators are searched for. When there is none, the folder is the empty string, e.g.
    // "default.map" -> "".
    size_t const Separator = Text.find_last_of("/\\");
    return CString(Separator == std::string::npos ? "" : Text.substr(0, Separator).c_str());
}

void ReadDefines()
{
    CString const Path = CDirectorySettings::Current().ResolveFile(CDirectorySettings::COMMON, CString(DEFINES_IN_COMMON));
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Initialise Defines" << std::endl;
    // The defines come first in LoadGameData, before the application, sound or any database
    // starts.
    CDefines::AccessInstance()->Init(Path);
}

void LoadCursors(gameloading::SLoadingSteps const& Steps)
{
    if (!Steps.m_LoadCursors)
    {
        // Without a hook the cursor paths are never resolved, so a headless run does no gfx folder
        // lookups.
        return;
    }
    CArray<CString> Paths;
    for (char const* pFile : gameloading::CURSOR_FILES)
    {
        Paths.push_back(CDirectorySettings::Current().ResolveFile(CDirectorySettings::GFX, CString(pFile)));
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Cursors Defines" << std::endl;
    Steps.m_LoadCursors(Paths);
}

void ReportLoadingFailure(gameloading::SLoadingSteps const& Steps, char const* pCaption, CString const& Text)
{
    // The failure is logged before anything is shown, so it is still recorded when no m_ShowError
    // hook is set.
    Log(__FILE__, __LINE__, GameError.GetKey()) << Text << std::endl;
    if (Steps.m_ShowError)
    {
        Steps.m_ShowError(pCaption, Text);
    }
}

void LoadDatabasesInOrder(gameloading::SLoadingSteps const& Steps)
{
    // The clock starts just before the rule files, so the "Loading Databases" timing covers only
    // LoadRuleFiles.
    CStepClock Clock;
    ShowLoadText(Steps, "LOADING_DATABASES", false);
    // Provinces and countries made from here on keep their history.
    history::InstallHooks();
    rules::LoadRuleFiles(Steps.m_ReadMessageTypes);
    LogTiming("Loading Databases <", Clock.Lap());
    ShowLoadText(Steps, "INIT_MAP_LOGIC", false);
    // When the map is skipped, the spy actions and the history are still read.
    if (Steps.m_bReadMap)
    {
        gameloading::LoadMap();
        LogSetupLine("Map Initialized");
    }
    // The history is read after the map, because it names the map's provinces.
    rules::LoadSpyActions();
    gameloading::LoadHistory(Steps);
}

// The game's and the mod's files of one pattern of a folder, as its action says.
void AddFolderPatterns(CVersion& Version, int32_t nDirectory, std::initializer_list<char const*> Patterns)
{
    CDirectorySettings const& Folders = CDirectorySettings::Current();
    // Under MOD_REPLACE only the mod folder is added, under MOD_NONE only the game's, and
    // otherwise both, the game's first. For example, the four COMMON patterns under extend add
    // eight directories.
    int32_t const nAction = Folders.GetModAction(nDirectory);
    if (nAction != CDirectorySettings::MOD_REPLACE)
    {
        for (char const* pPattern : Patterns)
        {
            Version.AddDirectory(Folders.GetOriginalDirectory(nDirectory) + pPattern);
        }
    }
    if (nAction != CDirectorySettings::MOD_NONE)
    {
        for (char const* pPattern : Patterns)
        {
            Version.AddDirectory(Folders.GetModDirectory(nDirectory) + pPattern);
        }
    }
}
} // namespace

void gameloading::LoadMap()
{
    CString const Definition =
        CDirectorySettings::Current().ResolveFile(CDirectorySettings::MAP, CString(MAP_DEFINITION_FILE));
    // A missing definition returns with no map. Callers such as CHeadlessGame::LoadMap then see
    // zero provinces and skip the native types.
    if (!DoesFileExist(Definition))
    {
        // A world of rules only, as tests and tools use.
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "No map definition " << Definition << std::endl;
        return;
    }
    // CreateFromFile is given the definition's folder, not the file itself.
    CMap::CreateFromFile(FolderOf(Definition));
}

void gameloading::LoadHistory(SLoadingSteps const& Steps)
{
    CStepClock Clock;
    ShowLoadText(Steps, "LOADING_HISTORY", false);
    history::InstallHooks();
    history::LoadHistory();
    LogTiming("Loading History Database <", Clock.Lap());
}

void gameloading::DeleteHistoricalPersons()
{
    CMonarch::DeleteHistoricalMonarchs();
    // The papacy owns its cardinals and deletes them when the game is cleared; their numbers start again.
    CCardinal::SetHistoricalCardinalIndex(1);
    CLeader::DeleteHistoricalLeaders();
    CAdvisor::DeleteHistoricalAdvisors();
    // The rebel and unit numbers restart at 1, like the cardinal index, so a later game numbers
    // them as a program's first game does.
    CRevoltManager::AccessInstance().SetRebelIDIndex(1);
    CCountry::_nStartUnitIndex = 1;
}

void gameloading::ClearGameAndReloadHistory(bool bRemoveHumans)
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->Clear();
    if (bRemoveHumans)
    {
        // The humans are removed only on request; CHeadlessGame's constructor passes false.
        pGameState->ClearHumans();
    }
    DeleteHistoricalPersons();
    // The allied areas hang on the owner areas: they go first.
    CAlliedArea::CleanupAllAlliedAreas();
    COwnerArea::CleanupAllOwnerAreas();
    // The history instance is dropped before LoadHistory, which reinstalls the hooks and reads it
    // again. Empty steps mean no loading screen text is shown.
    pGameState->RemoveSaveGameStatus();
    CHistoryDataBase::UninitialiseInstance();
    LoadHistory(SLoadingSteps());
}

void gameloading::LoadNativeTypes()
{
    rules::LoadNativeTypes();
}

void gameloading::LoadDatabases(SLoadingSteps const& Steps)
{
    try
    {
        LoadDatabasesInOrder(Steps);
    }
    catch (CFileException const& Exception)
    {
        // Both handlers rethrow after reporting, so the exception still reaches LoadGameData's
        // caller. The catch-all must stay after the CFileException handler.
        ReportLoadingFailure(Steps, "File exception!", CString("File exception:\n") + Exception.GetInfo());
        throw;
    }
    catch (...)
    {
        ReportLoadingFailure(Steps, "Unknown exception!", CString("Unknown error while loading files!\n"));
        throw;
    }
}

void gameloading::CalculateChecksum(CVersion& Version, SLoadingSteps const& Steps)
{
    // True moves the loading screen's picture on. The clock starts after this, so the screen
    // update is left out of the timing.
    ShowLoadText(Steps, "CREATING_CHKSUM", true);
    CStepClock Clock;
    AddFolderPatterns(Version, CDirectorySettings::COMMON,
                      {"\\*.txt", "\\countries\\*.txt", "\\technologies\\*.txt", "\\units\\*.txt"});
    AddFolderPatterns(Version, CDirectorySettings::EVENTS, {"\\*.txt"});
    AddFolderPatterns(Version, CDirectorySettings::HISTORY,
                      {"\\advisors\\*.txt", "\\countries\\*.txt", "\\diplomacy\\*.txt", "\\provinces\\*.txt",
                       "\\wars\\*.txt"});
    CDirectorySettings const& Folders = CDirectorySettings::Current();
    int32_t const nMapAction = Folders.GetModAction(CDirectorySettings::MAP);
    // The map contributes two single files rather than folder patterns, chosen by the same
    // MOD_REPLACE and MOD_NONE rule as AddFolderPatterns.
    for (char const* pFile : {"\\default.map", "\\cache\\time"})
    {
        if (nMapAction != CDirectorySettings::MOD_REPLACE)
        {
            Version.AddFile(Folders.GetOriginalDirectory(CDirectorySettings::MAP) + pFile);
        }
        if (nMapAction != CDirectorySettings::MOD_NONE)
        {
            Version.AddFile(Folders.GetModDirectory(CDirectorySettings::MAP) + pFile);
        }
    }
    // The sum is done in uint32_t so that it wraps modulo 2^32 instead of overflowing a signed
    // int. For example, a data value of -1 becomes BUILD_CONSTANT - 1.
    Version.SetDataValue(static_cast<int32_t>(static_cast<uint32_t>(Version.GetData()) +
                                              static_cast<uint32_t>(BUILD_CONSTANT)));
    Log(__FILE__, __LINE__, GameTiming.GetKey())
        << "Creating checksum for all files took " << Clock.Lap() << " seconds." << std::endl;
    Log(__FILE__, __LINE__, GameSetup.GetKey())
        << "Checksum is " << Version.GetDisplay() << "    " << Version.GetData() << std::endl;
}

void gameloading::LoadGameData(SLoadingSteps const& Steps, CVersion* pVersion)
{
    ReadDefines();
    // This clock is created after the defines, so the sound timing below covers application start,
    // cursors and sound only.
    CStepClock Clock;
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "App Init" << std::endl;
    RunStep(Steps.m_StartApplication);
    LoadCursors(Steps);
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Sound..." << std::endl;
    RunStep(Steps.m_StartSound);
    LogTiming("Initiliasing Music & Sound<", Clock.Lap());
    RunStep(Steps.m_StartGraphics);
    LoadDatabases(Steps);
    // The lap's result is discarded: it only moves the mark past graphics and the databases, which
    // LoadDatabases times itself, so "Loading Events" counts the events alone.
    Clock.Lap();
    ShowLoadText(Steps, "LOAD_EVENTS", false);
    CEventManager::AccessInstance().ReadEvents();
    LogTiming("Loading Events <", Clock.Lap());
    ShowLoadText(Steps, "LOADING_SOUNDS", false);
    RunStep(Steps.m_ReadSounds);
    LogTiming("Loading Soundeffects <", Clock.Lap());
    RunStep(Steps.m_LoadFlags);
    LogTiming("Loading Flags <", Clock.Lap());
    // The world is prepared before the checksum and the bookmarks.
    RunStep(Steps.m_PrepareWorld);
    // A null version skips the checksum entirely; the bookmarks are still loaded last.
    if (pVersion != nullptr)
    {
        CalculateChecksum(*pVersion, Steps);
    }
    rules::LoadBookmarks();
}
