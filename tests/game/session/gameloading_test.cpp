// The loading sequence: its order, set-up and timing lines, failures, the map once, and the data checksum.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/version.h"
#include "engine/text/textdatabase.h"
#include "game/commands/orders.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/session/gameloading.h"
#include "game/session/headlessgame.h"
#include "game/world/bookmark.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
// The set-up lines the sequence logs, in order, without their line ends.
std::vector<std::string> SetupRows(support::CLogRecorder const& log)
{
    std::vector<std::string> rows;
    for (support::SLoggedLine const& line : log.Lines())
    {
        // Cuts the trailing line ends: "Map Initialized\r\n" becomes "Map Initialized". A line
        // made only of line ends gives npos, and npos + 1 wraps to 0, so the result is empty.
        std::string const text = line.m_Text.substr(0, line.m_Text.find_last_not_of("\r\n") + 1);
        // Keeps lines that contain "Initialized" anywhere or start with "Checksum is ". Other
        // set-up output is left out, so it cannot upset the expected list.
        bool const row = text.find("Initialized") != std::string::npos || text.rfind("Checksum is ", 0) == 0;
        if (line.m_nCategory == GameSetup.GetKey() && row)
        {
            // The checksum row is reduced to its fixed words, so the expected order does not
            // depend on the sum of the data files.
            rows.push_back(text.rfind("Checksum is ", 0) == 0 ? "Checksum is" : text);
        }
    }
    return rows;
}

std::vector<std::string> TimingTexts(support::CLogRecorder const& log)
{
    std::vector<std::string> texts;
    for (support::SLoggedLine const& line : log.Lines())
    {
        // Keeps only timing lines logged from a source path containing "gameloading". Timing lines
        // from other code are dropped.
        if (line.m_nCategory == GameTiming.GetKey() && line.m_File.find("gameloading") != std::string::npos)
        {
            // Cuts each text at its first '<' or digit, so measured durations are dropped.
            // "Loading Flags 12" becomes "Loading Flags ". A text with neither character is kept
            // whole.
            texts.push_back(line.m_Text.substr(0, line.m_Text.find_first_of("<0123456789")));
        }
    }
    return texts;
}

class loading_sequence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test here reads the game's own data folder. The fixture stops at once if that
        // folder cannot be set.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
    }
    void TearDown() override
    {
        // Clears each global the loading fills, so the next test starts with no game state, world
        // data, directory settings, orders or text database.
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        CDirectorySettings::Deinit();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    // Steps that note their names as they run.
    gameloading::SLoadingSteps RecordingSteps()
    {
        gameloading::SLoadingSteps steps;
        // Records the text key, adding " new" when bNew is set. For example, the checksum step
        // becomes "text CREATING_CHKSUM new".
        steps.m_ShowLoadText = [this](char const* pKey, bool bNew) {
            m_Steps.push_back(std::string("text ") + pKey + (bNew ? " new" : ""));
        };
        steps.m_StartApplication = [this]() { m_Steps.push_back("application"); };
        steps.m_LoadCursors = [this](CArray<CString> const& paths) {
            m_Steps.push_back("cursors");
            // Keeps the cursor paths so the first test can check their count and entries.
            m_Cursors = paths;
        };
        steps.m_StartSound = [this]() { m_Steps.push_back("sound"); };
        steps.m_StartGraphics = [this]() { m_Steps.push_back("graphics"); };
        steps.m_ReadMessageTypes = [this]() {
            // The advisor types come after the message types, the triggered modifiers before.
            m_Steps.push_back("message types");
        };
        steps.m_ReadSounds = [this]() { m_Steps.push_back("sounds"); };
        steps.m_LoadFlags = [this]() { m_Steps.push_back("flags"); };
        steps.m_PrepareWorld = [this]() {
            // Notes whether the bookmark database was still empty when the world was prepared. The
            // first test expects the empty case, yet it finds bookmarks after the whole load.
            m_Steps.push_back(CBookmarkDatabase::AccessInstance()->GetBookmarks().GetCount() == 0 ? "world before bookmarks" : "world");
        };
        // The caption becomes a step and the text is kept whole, so a failing test can check both
        // the last step and the message prefix.
        steps.m_ShowError = [this](char const* pCaption, CString const& text) {
            m_Steps.push_back(std::string("error ") + pCaption);
            m_ErrorText = support::TextOf(text);
        };
        return steps;
    }

    std::vector<std::string> m_Steps;
    CArray<CString> m_Cursors;
    std::string m_ErrorText;
};
} // namespace

TEST_F(loading_sequence, TheSampleWorldLoadsInTheGamesOrderWithItsRows)
{
    support::CLogRecorder log;
    // The version starts from the name alone. LoadGameData stores the checksum in it as its data
    // value, which is checked further down.
    CVersion version{CString(gameloading::VERSION_NAME)};
    // The log recorder exists before the call, so every set-up and timing line of this load is
    // captured.
    gameloading::LoadGameData(RecordingSteps(), &version);
    std::vector<std::string> const expectedSteps = {
        "application", "cursors", "sound", "graphics", "text LOADING_DATABASES", "message types",
        "text INIT_MAP_LOGIC", "text LOADING_HISTORY", "text LOAD_EVENTS", "text LOADING_SOUNDS", "sounds", "flags",
        "world before bookmarks", "text CREATING_CHKSUM new",
    };
    // The callbacks must run in exactly this order; the text steps fall between the engine steps.
    EXPECT_EQ(m_Steps, expectedSteps);
    std::vector<std::string> const rows = {
        "GraphicalCultureTypeDatabase Initialized",
        "TechnologyDatabase Phase #1 Initialized", "Static Modifiers Initialized", "PolicyDatabase Initialized",
        "CultureDatabase Initialized", "ReligionDatabase Initialized", "BuildingDatabase Initialized",
        "TradeGoodsDatabase Initialized", "GovernmentDatabase Initialized", "IdeaDatabase Initialized",
        "TechnologyDatabase Phase #2 Initialized", "CountryDatabase Initialized", "Triggered Modifiers Initialized",
        "AdvisorTypeDatabase Initialized", "Map Initialized", "SpyActionDatabase Initialized", "History Initialized",
        "Checksum is",
    };
    EXPECT_EQ(SetupRows(log), rows);
    std::vector<std::string> const timings = {
        "Initiliasing Music & Sound", "Loading Databases ", "Loading History Database ", "Loading Events ",
        "Loading Soundeffects ", "Loading Flags ", "Creating checksum for all files took ",
    };
    EXPECT_EQ(TimingTexts(log), timings);
    // Ten cursor paths are handed over. The busy cursor sits at BUSY_CURSOR, between the first and
    // the last.
    ASSERT_EQ(m_Cursors.size(), 10u);
    EXPECT_EQ(support::TextOf(m_Cursors[0]), "gfx/cursors/normal.cur");
    EXPECT_EQ(support::TextOf(m_Cursors[gameloading::BUSY_CURSOR]), "gfx/cursors/busy.ani");
    EXPECT_EQ(support::TextOf(m_Cursors[9]), "gfx/cursors/exploration.cur");
    EXPECT_GT(CMap::AccessInstance()->GetMaxNumberOfProvinces(), 1);
    ASSERT_NE(CHistoryDataBase::GetInstance(), nullptr);
    EXPECT_GT(CBookmarkDatabase::AccessInstance()->GetBookmarks().GetCount(), 0);
    EXPECT_NE(version.GetData(), 0);
    // The defines and the cursor defines are each read exactly once during the whole sequence.
    EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Initialise Defines"), 1);
    EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Cursors Defines"), 1);
}

TEST_F(loading_sequence, AReplacedCommonFolderMissingARuleFileStopsTheStart)
{
    // A new empty folder is used, so only the copied technology file is there.
    std::filesystem::path const folder = support::FreshTestFolder();
    // The mod's common folder holds the technology file only.
    std::filesystem::copy_file(RZ5_SOURCE_DIR "/data/common/technology.txt", folder / "technology.txt");
    CDirectorySettings::Init();
    // MOD_REPLACE makes the mod folder stand in for the game's common folder, so every other rule
    // file is missing.
    CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::COMMON, CString("common"),
                                                       CString(folder.string().c_str()), CDirectorySettings::MOD_REPLACE);
    support::CLogRecorder log;
    // The failure is shown through m_ShowError and then thrown on as CFileException.
    EXPECT_THROW(gameloading::LoadDatabases(RecordingSteps()), CFileException);
    ASSERT_FALSE(m_Steps.empty());
    EXPECT_EQ(m_Steps.back(), "error File exception!");
    EXPECT_EQ(m_ErrorText.rfind("File exception:\n", 0), 0u) << m_ErrorText;
    EXPECT_EQ(log.Count(GameError.GetKey(), "File exception:\n"), 1);
    // Loading stops before the static modifiers row, which follows the technology row in the full
    // order.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Static Modifiers Initialized"), 0);
}

TEST_F(loading_sequence, AMapIsReadOnceAndTheHistoryInOnePlace)
{
    CString problem;
    ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
    ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
    CMap const* const pMap = CMap::AccessInstance();
    CHistoryDataBase const* const pHistory = CHistoryDataBase::GetInstance();
    ASSERT_NE(pHistory, nullptr);
    // Recording starts after the first map load, so only the second load's lines are counted.
    support::CLogRecorder log;
    // A second map load leaves the history as it was.
    ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
    // The history database object is the same one, and no new history row is logged.
    EXPECT_EQ(CHistoryDataBase::GetInstance(), pHistory);
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "History Initialized"), 0);
    EXPECT_GT(pMap->GetMaxNumberOfProvinces(), 1);
}

TEST_F(loading_sequence, TheHeadlessGameLoadsThroughTheSequence)
{
    support::CLogRecorder log;
    CVersion version{CString(gameloading::VERSION_NAME)};
    CString problem;
    ASSERT_TRUE(CHeadlessGame::LoadGame(version, problem)) << problem.GetCharPtr();
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "History Initialized"), 1);
    // This row is missing from the first test's list, yet it appears once when the headless game
    // loads.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "NativeTypeDatabase Initialized"), 1);
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Checksum is RZ5 v1.3"), 1);
}

namespace
{
// A small data folder of the test's own for the checksum.
class data_checksum : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own scratch data tree. The checksum reads only what is written here.
        m_Root = support::MakeScratchDataFolder();
        Write("common/a.txt", "alpha");
        Write("common/b.txt", "bravo!");
        Write("common/units/u.txt", "unit");
        Write("common/countries/c.txt", "country");
        Write("common/technologies/t.txt", "tech");
        Write("common/other/x.txt", "other");
        Write("events/e.txt", "event");
        // A file whose name does not end in ".txt" still counts, as the cases below show.
        Write("events/old.txt.bak", "older");
        Write("history/Provinces/1_p.txt", "province");
        Write("history/Wars/w.txt", "war");
        Write("map/default.map", "map");
        // Removing this file lowers the checksum by exactly the sum of its bytes.
        Write("map/cache/time", "1234");
    }
    void TearDown() override { CDirectorySettings::Deinit(); }

    void Write(std::string const& path, std::string const& text) { support::WriteWholeFile(m_Root / path, text); }
    static int32_t Checksum()
    {
        // A fresh version each time, so no earlier sum carries over. No loading steps are set.
        CVersion version{CString(gameloading::VERSION_NAME)};
        gameloading::CalculateChecksum(version, gameloading::SLoadingSteps());
        return version.GetData();
    }

    std::filesystem::path m_Root;
};
} // namespace

TEST_F(data_checksum, ChangesThatCountAndChangesThatDoNot)
{
    // Most cases below change one byte by one, for example "alpha" to "alphb". Files under
    // common/other and a new map/terrain.txt are expected to leave the sum unchanged.
    int32_t const base = Checksum();
    struct SCase
    {
        char const* m_pFile;
        char const* m_pText;
        bool m_bCounts;
    };
    SCase const cases[] = {
        {"common/a.txt", "alphb", true},
        {"common/units/u.txt", "uniu", true},
        {"common/countries/c.txt", "countrz", true},
        {"common/technologies/t.txt", "tecj", true},
        {"common/other/x.txt", "otheR", false},
        {"events/e.txt", "evenu", true},
        {"events/old.txt.bak", "oldes", true},
        {"history/Provinces/1_p.txt", "provincf", true},
        {"history/Wars/w.txt", "waR", true},
        {"map/default.map", "maq", true},
        {"map/cache/time", "1235", true},
        {"map/terrain.txt", "unsummed", false},
    };
    for (SCase const& c : cases)
    {
        std::string const before = support::ReadWholeFile(m_Root / c.m_pFile);
        Write(c.m_pFile, c.m_pText);
        EXPECT_EQ(Checksum() != base, c.m_bCounts) << c.m_pFile;
        // An empty read stands for a file the case created, so that file is deleted rather than
        // rewritten.
        if (before.empty())
        {
            std::filesystem::remove(m_Root / c.m_pFile);
        }
        else
        {
            Write(c.m_pFile, before);
        }
        // The sum must return to base after each case, so the cases do not affect each other.
        EXPECT_EQ(Checksum(), base) << c.m_pFile;
    }
}

TEST_F(data_checksum, SwappedContentsAndAMissingTimeFile)
{
    int32_t const base = Checksum();
    Write("common/a.txt", "bravo!");
    Write("common/b.txt", "alpha");
    // Swapping two files' contents keeps the sum, so which file holds which bytes does not matter.
    EXPECT_EQ(Checksum(), base);
    std::filesystem::remove(m_Root / "map/cache/time");
    // In ASCII this is 49 + 50 + 51 + 52 = 202.
    int32_t const timeBytes = '1' + '2' + '3' + '4';
    // Subtraction is done in unsigned 32-bit arithmetic, so a wrap past zero matches the
    // checksum's own wrapping.
    EXPECT_EQ(Checksum(), static_cast<int32_t>(static_cast<uint32_t>(base) - static_cast<uint32_t>(timeBytes)));
    // Nothing at all: the build constant alone.
    std::filesystem::remove_all(m_Root / "common");
    std::filesystem::remove_all(m_Root / "events");
    std::filesystem::remove_all(m_Root / "history");
    std::filesystem::remove_all(m_Root / "map");
    // With every data folder gone, only BUILD_CONSTANT remains.
    EXPECT_EQ(Checksum(), gameloading::BUILD_CONSTANT);
}

TEST_F(data_checksum, AModsFoldersCountAsTheirActionsSay)
{
    int32_t const base = Checksum();
    Write("mod/m/history/Provinces/1_p.txt", "modded");
    Write("mod/m/common/a.txt", "mine");
    int32_t const modHistory = 'm' + 'o' + 'd' + 'd' + 'e' + 'd';
    // These are the bytes of the game's history files "province" and "war".
    int32_t const gameHistory = 'p' + 'r' + 'o' + 'v' + 'i' + 'n' + 'c' + 'e' + 'w' + 'a' + 'r';
    int32_t const modCommon = 'm' + 'i' + 'n' + 'e';
    struct SCase
    {
        int32_t m_nHistoryAction;
        int32_t m_nCommonAction;
        int32_t m_nDifference;
    };
    // Action 0 ignores the mod, and action 2 adds the mod's files to the game's. Action 1 for
    // history drops both game history files and keeps the mod's, so "modded" replaces "province"
    // and "war" together.
    SCase const cases[] = {
        {0, 0, 0},
        {2, 0, modHistory},
        {1, 0, modHistory - gameHistory},
        {0, 2, modCommon},
    };
    for (SCase const& c : cases)
    {
        // Settings are rebuilt for each case, so one case's actions do not leak into the next. The
        // mod paths use backslashes even though the files were written under mod/m.
        CDirectorySettings::Init();
        CDirectorySettings& folders = *CDirectorySettings::AccessInstance();
        folders.SetDirectory(CDirectorySettings::HISTORY, CString("history"), CString("mod\\m\\history"),
                             c.m_nHistoryAction);
        folders.SetDirectory(CDirectorySettings::COMMON, CString("common"), CString("mod\\m\\common"), c.m_nCommonAction);
        // The expected value is base plus the case's difference, added in unsigned arithmetic to
        // allow wrapping.
        EXPECT_EQ(Checksum(), static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(c.m_nDifference)))
            << c.m_nHistoryAction << " " << c.m_nCommonAction;
    }
}

TEST(data_checksum_display, LettersFollowTheSumOfBothNumbers)
{
    struct SCase
    {
        int32_t m_nExecutable;
        int32_t m_nData;
        char const* m_pLetters;
    };
    // The second and third cases both sum to 0x1234 (0x1000 + 0x0234) and give the same letters.
    // Only the sum is shown, not which part holds it.
    SCase const cases[] = {
        {0, 0, "(AAAA)"},
        {0, 0x1234, "(GFSB)"},
        {0x1000, 0x0234, "(GFSB)"},
        {0, -1, "(BBBB)"},
    };
    for (SCase const& c : cases)
    {
        CVersion version{CString(gameloading::VERSION_NAME)};
        version.SetExecutableValue(c.m_nExecutable);
        version.SetDataValue(c.m_nData);
        // The name, platform and ORNIX part stay fixed; only the bracketed letters vary with the
        // values.
        EXPECT_EQ(support::TextOf(version.GetDisplay()), std::string("RZ5 v1.3 Mac v1.0 ORNIX ") + c.m_pLetters);
    }
}
