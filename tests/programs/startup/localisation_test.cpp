// The localisation tables at start: the game's and a mod's, joined in order, each ending its last line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/window.h"
#include "programs/startup/startup.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

namespace
{
// Each test gets a scratch data folder holding the game's localisation tables and a mod's tables,
// with the directory settings set up over that folder; each test then chooses through SetDirectory
// how the two folders combine.
class localisation_tables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = support::MakeScratchDataFolder();
        // The game's first table has no line end after its last row.
        support::WriteWholeFile(m_Root / "localisation/a.csv", "SHARED;game a;\nONLY_GAME;game only;");
        // The cases show b.csv.bak read whenever the game's folder is read, while notes.txt never
        // is: NOTES always shows as its bare key.
        support::WriteWholeFile(m_Root / "localisation/b.csv.bak", "BAK;bak;\n");
        support::WriteWholeFile(m_Root / "localisation/notes.txt", "NOTES;notes;\n");
        support::WriteWholeFile(m_Root / "mod/m/localisation/a.csv", "SHARED;mod a;\n");
        support::WriteWholeFile(m_Root / "mod/m/localisation/c.csv", "MOD_C;mod c;\n");
        // Init runs after the files are written, so the folders it sets up already hold the
        // tables.
        CDirectorySettings::Init();
    }
    void TearDown() override
    {
        // Tearing down the directory settings and the text database stops tables loaded here from
        // reaching the next test.
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(nullptr);
    }

    // A key with no loaded text comes back as the key itself, so a result equal to the key shows
    // that no joined table defined it.
    static std::string Show(char const* pKey)
    {
        STextFormatCondition condition;
        condition.m_Language = STextFormatCondition::ENGLISH;
        return CCreateText("localisation_test", __LINE__)(pKey).GetString(condition).GetString();
    }

    std::filesystem::path m_Root;
};
} // namespace

TEST_F(localisation_tables, TheModsActionDecidesWhichTablesAreJoined)
{
    struct SCase
    {
        int32_t m_nAction;
        char const* m_pShared;
        char const* m_pOnlyGame;
        char const* m_pBak;
        char const* m_pModC;
        // Counts of the "Collecting files (GAME_REPLACE)" and "Collecting files (GAME_NOTHING)"
        // log lines one load writes under this action.
        int m_nGameLines;
        int m_nModLines;
    };
    // Action 0 reads only the game's folder, so MOD_C stays a key; action 1 reads only the mod's,
    // so ONLY_GAME and BAK stay keys; action 2 reads both. In case 0, ONLY_GAME still shows "game
    // only" although its row is the last line and has no line end.
    SCase const cases[] = {
        {0, "game a", "game only", "bak", "MOD_C", 1, 0},
        {1, "mod a", "ONLY_GAME", "BAK", "mod c", 0, 1},
        // The game's a.csv gives way to the mod's of the same name; the game's tables come first.
        {2, "mod a", "ONLY_GAME", "bak", "mod c", 1, 1},
    };
    for (SCase const& c : cases)
    {
        // The mod folder is given with backslashes, yet cases 1 and 2 show its tables being found.
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::LOCALISATION, CString("localisation"),
                                                           CString("mod\\m\\localisation"), c.m_nAction);
        support::CLogRecorder log;
        CString problem;
        // On success the problem text stays empty. The ASSERT ends the test at once, so the
        // lookups never run against a table that failed to load.
        ASSERT_TRUE(program::LoadLocalisation(CString("l_english"), problem)) << c.m_nAction;
        EXPECT_TRUE(problem.IsEmpty());
        EXPECT_EQ(Show("SHARED"), c.m_pShared) << c.m_nAction;
        EXPECT_EQ(Show("ONLY_GAME"), c.m_pOnlyGame) << c.m_nAction;
        EXPECT_EQ(Show("BAK"), c.m_pBak) << c.m_nAction;
        EXPECT_EQ(Show("MOD_C"), c.m_pModC) << c.m_nAction;
        EXPECT_EQ(Show("NOTES"), "NOTES") << c.m_nAction;
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Collecting files (GAME_REPLACE)"), c.m_nGameLines) << c.m_nAction;
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Collecting files (GAME_NOTHING)"), c.m_nModLines) << c.m_nAction;
        // Whatever the action, each load writes one blob line, one done line and one timing line.
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Blobing files"), 1);
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Text Database Done"), 1);
        EXPECT_EQ(log.Count(LOG_KEY_TIMING, "Loading text.csv took "), 1);
    }
}

// When neither folder exists, every action fails. The problem text stays empty, so the missing
// folder is the only thing the failure points to.
TEST_F(localisation_tables, NoTableAtAllIsAFailureWithNothingToShowButTheMissingFolder)
{
    std::filesystem::remove_all(m_Root / "localisation");
    // A mod that replaces the folder but has no tables either.
    std::filesystem::remove_all(m_Root / "mod");
    for (int32_t action : {0, 1, 2})
    {
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::LOCALISATION, CString("localisation"),
                                                           CString("mod\\m\\localisation"), action);
        CString problem;
        EXPECT_FALSE(program::LoadLocalisation(CString("l_english"), problem)) << action;
        EXPECT_TRUE(problem.IsEmpty()) << action;
    }
}

// Until a table gives them a title, button titles fall back to their lower-case names. Loading a
// table with MESSAGEBOX_BUTTON_ keys replaces only the titles it defines.
TEST_F(localisation_tables, MessageBoxButtonsShowTheirTitlesOnceTheTablesAreRead)
{
    UseHeadlessBackend(true);
    std::vector<std::string> shown;
    AccessPlatformBackend().SetMessageBoxResponder([&shown](SMessageBox const& box) {
        shown = box.Buttons;
        return 0;
    });
    // Clearing the titles first means the box shows the defaults even if an earlier test set
    // titles.
    SetMessageBoxButtonTitles(nullptr);
    MessageBoxA(nullptr, "text", "caption", MB_YESNOCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"yes", "no", "cancel"}));
    support::WriteWholeFile(m_Root / "localisation/buttons.csv",
                            "MESSAGEBOX_BUTTON_yes;Yes;\nMESSAGEBOX_BUTTON_cancel;Cancel;\n");
    // Here LoadLocalisation is called without a problem argument. The box shown after it carries
    // the titles from buttons.csv, and SetMessageBoxButtonTitles(nullptr) clears them again
    // afterwards.
    ASSERT_TRUE(program::LoadLocalisation(CString("l_english")));
    MessageBoxA(nullptr, "text", "caption", MB_YESNOCANCEL);
    // A key without a text keeps its key.
    EXPECT_EQ(shown, (std::vector<std::string>{"Yes", "no", "Cancel"}));
    SetMessageBoxButtonTitles(nullptr);
    SetPlatformBackend(nullptr);
}

// With no user folder, the save folder is empty. Once a user folder is set, the save folder is its
// "saves" subfolder with a trailing slash, and that folder is created. Loading a mod adds the
// mod's own subfolder.
TEST_F(localisation_tables, SavesGoToTheUsersFolderAndAModsIntoItsOwnSubfolder)
{
    program::SetUserFolder(std::string());
    EXPECT_TRUE(program::GetSaveFolder().empty());
    std::filesystem::path const user = m_Root / "user";
    program::SetUserFolder(user.string());
    EXPECT_EQ(program::GetSaveFolder(), (user / "saves").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(user / "saves"));
    // The subfolder is "shores", from the name passed to LoadMod, and not "Shores" from the name
    // field inside the file.
    support::WriteWholeFile(m_Root / "mod/shores.mod", "name = \"Shores\" extend = common");
    ASSERT_TRUE(CDirectorySettings::AccessInstance()->LoadMod(CString("shores")));
    EXPECT_EQ(program::GetSaveFolder(), (user / "saves" / "shores").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(user / "saves" / "shores"));
    // A user folder that cannot be made gives no save folder.
    support::WriteWholeFile(m_Root / "plainfile", "x");
    // A plain file stands where the user folder should be, so no folder can be made there and the
    // save folder comes back empty.
    program::SetUserFolder((m_Root / "plainfile").string());
    EXPECT_TRUE(program::GetSaveFolder().empty());
    // Resetting the user folder keeps later tests from saving into this test's scratch folder.
    program::SetUserFolder(std::string());
}
