// The in-game menu on the sample interface and a single-player game of the sample world: save-game names as tables
// (the default name, the extension rule, hostile typed names, the folder's list), the save window's rows and name,
// saving with and without an overwrite question, a save that fails, pausing, the menu's pages, quitting and
// resigning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "support/logrecorder.h"
#include "support/samplegame.h"
#include "support/scratchfolder.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamesample.h"
#include "views/ingame/menudialogs.h"
#include "views/ingame/savegames.h"

namespace
{

// Reads the whole file in binary mode, so the bytes compare exactly with what the test wrote; a
// file that cannot be opened yields an empty string.
std::string FileBytes(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The plain files of the folder and its sub-folders, relative to it, sorted.
std::vector<std::string> FilesUnder(std::filesystem::path const& folder)
{
    std::vector<std::string> files;
    // recursive_directory_iterator throws if the folder does not exist, so callers pass only
    // folders that exist.
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            // generic_string uses forward slashes, so expected lists compare the same on every
            // platform.
            files.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
        }
    }
    // Directory iteration order is unspecified, so the list is sorted before it is compared.
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

// The default name is the country with only its first blank turned into an underscore, then the
// date, with an "mp_" prefix for multiplayer games.
TEST(SaveGameNames, TheDefaultNameTurnsOnlyTheFirstBlankAndMarksMultiplayer)
{
    struct SCase
    {
        char const* pCountry;
        bool multiplayer;
        char const* pExpected;
    };
    // The month and day in each name are one higher than the date's constructor arguments and are
    // zero padded: (1453, 4, 29) becomes 1453_05_30.
    SCase const cases[] = {
        {"Serrane", false, "Serrane1453_05_30"},
        {"Holy Roman Empire", false, "Holy_Roman Empire1453_05_30"},
        {"Holy Roman Empire", true, "mp_Holy_Roman Empire1453_05_30"},
        {"Serrane", true, "mp_Serrane1453_05_30"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(savegames::DefaultName(c.pCountry, CRZ5Date(1453, 4, 29), c.multiplayer), c.pExpected)
            << c.pCountry;
    }
    // Same rule with other numbers: (1602, 10, 2) becomes 1602_11_03.
    EXPECT_EQ(savegames::DefaultName("Aragon", CRZ5Date(1602, 10, 2), false), "Aragon1602_11_03");
}

TEST(SaveGameNames, TheExtensionIsKeptOnlyWhenTheNameEndsInItExactly)
{
    // Only a lowercase ".rz5" at the very end counts; "game.RZ5" and "x.rz5.bak" gain another one,
    // and a name that is only ".rz5" or only "rz5" gets one appended.
    std::pair<char const*, char const*> const cases[] = {
        {"game", "game.rz5"},           {"game.rz5", "game.rz5"},   {"game.RZ5", "game.RZ5.rz5"},
        {".rz5", ".rz5.rz5"},           {"a.b", "a.b.rz5"},         {"x.rz5.bak", "x.rz5.bak.rz5"},
        {"my game.rz5", "my game.rz5"}, {"dots..rz5", "dots..rz5"}, {"rz5", "rz5.rz5"},
    };
    for (auto const& [pTyped, pExpected] : cases)
    {
        EXPECT_EQ(savegames::WithExtension(pTyped), pExpected) << pTyped;
    }
}

TEST(SaveGameNames, ATypedNameIsReducedToAPlainNameInsideTheFolder)
{
    // Blanks around the name are trimmed, only the part after the last "/", "\\" or ":" is kept,
    // and control bytes such as \x01 and \x7f are removed. Bytes of 0x80 and above stay. Names
    // that end up as ".", "..", or nothing become empty.
    std::pair<char const*, char const*> const cases[] = {
        {"  campaign  ", "campaign"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\windows\\save", "save"},
        {"C:\\Games\\mine", "mine"},
        {"C:mine", "mine"},
        {"/tmp/absolute.rz5", "absolute.rz5"},
        {"folder/", ""},
        {"..", ""},
        {".", ""},
        {"sub/..", ""},
        {" \t\n ", ""},
        {"na\x01me\x7f", "name"},
        {"line\nbreak", "linebreak"},
        {"\x1b[31m", "[31m"},
        {"my game", "my game"},
        {"...x", "...x"},
        {"\xe9t\xe9", "\xe9t\xe9"},
    };
    for (auto const& [pTyped, pExpected] : cases)
    {
        std::string const base = savegames::BaseName(pTyped);
        EXPECT_EQ(base, pExpected) << pTyped;
        // Whatever the table expects, no path separator or drive colon may survive in the result.
        EXPECT_EQ(base.find_first_of("/\\:"), std::string::npos) << pTyped;
    }
}

TEST(SaveGameNames, TheFolderListsItsSaveGamesSortedWithoutTheirExtension)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    for (char const* pName : {"b.rz5", "a.rz5", "c.rz5.bak", "notes.txt", "plainrz5"})
    {
        std::ofstream(folder / pName) << "x";
    }
    // A directory whose name ends in ".rz5" is not a save game and must not be listed.
    std::filesystem::create_directories(folder / "d.rz5");
    // "c.rz5.bak" and "notes.txt" are left out because they do not end in ".rz5".
    EXPECT_EQ(savegames::List(folder.string()), (std::vector<std::string>{"a", "b", "plainrz5"}));
    // A missing folder and an empty path both give an empty list rather than an error.
    EXPECT_TRUE(savegames::List((folder / "missing").string()).empty());
    EXPECT_TRUE(savegames::List("").empty());
}

namespace
{
using IngameMenu = ingamesample::sample_screen;
} // namespace

TEST_F(IngameMenu, TheSaveWindowListsTheFolderAndOffersTheDefaultName)
{
    Build();
    // "alpha.rz5.old" is written to show that files with a longer suffix stay out of the rows.
    for (char const* pName : {"zeta.rz5", "alpha.rz5", "alpha.rz5.old"})
    {
        std::ofstream(m_SaveFolder / pName) << "x";
    }
    m_pIdler->OpenIngameMenu();
    // The panel's save button swaps the visible page: the save page is shown and the panel is
    // hidden.
    Menu()->GetSubWindow(CString("menu_panel"))->GetButton(CString("menu_save_button"))->NotifyClicked();
    EXPECT_TRUE(Page("menu_save")->IsShown());
    EXPECT_FALSE(Page("menu_panel")->IsShown());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"alpha", "zeta"}));
    // The name is built from the sample game's country and current date, and it is also placed in
    // the name box.
    std::string const expected = "Serrane1453_07_01";
    EXPECT_EQ(m_pIdler->DefaultSaveName(), expected);
    EXPECT_EQ(NameBox()->GetString().GetCharPtr(), expected);
    // Choosing a row names the save after it and raises the other rows.
    CStandardlistboxItem* const pFirst = Games()->GetRows().GetHead().operator*();
    CStandardlistboxItem* const pSecond = Games()->GetRows().GetTail().operator*();
    // Both rows are pressed first, so selecting the second row shows that it releases every other
    // row.
    RowBox(pFirst)->SetDown();
    RowBox(pSecond)->SetDown();
    m_pIdler->SaveGameSelect(RowBox(pSecond));
    EXPECT_STREQ(NameBox()->GetString().GetCharPtr(), "zeta");
    EXPECT_FALSE(RowBox(pFirst)->IsDown());
    EXPECT_TRUE(RowBox(pSecond)->IsDown());
    // Opening again builds the rows anew.
    std::ofstream(m_SaveFolder / "beta.rz5") << "x";
    // Reopening reads the folder again, so the file written after the first opening appears in
    // order.
    m_pIdler->OpenSaveWindow();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"alpha", "beta", "zeta"}));
    EXPECT_TRUE(m_pIdler->GetMissingNames().empty());
}

TEST_F(IngameMenu, AMultiplayerGamesDefaultNameStartsWithMpAndItsMenuDoesNotPause)
{
    Build(true);
    // The game is unpaused first, so the later check proves that opening the menu did not pause
    // it.
    m_pIdler->SetPaused(false);
    m_pIdler->OpenIngameMenu();
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_FALSE(m_pIdler->IsPaused());
    m_pIdler->OpenSaveWindow();
    EXPECT_STREQ(NameBox()->GetString().GetCharPtr(), "mp_Serrane1453_07_01");
}

TEST_F(IngameMenu, ASinglePlayerMenuPausesAndItsPagesLeadBackToThePanel)
{
    Build();
    m_pIdler->SetPaused(false);
    // The menu bar button toggles the menu. In a single-player game, opening the menu pauses the
    // game.
    TButton* const pMenuButton = m_pIdler->GetWindow("menubar")->GetButton(CString("menu_button"));
    pMenuButton->NotifyClicked();
    EXPECT_TRUE(m_pIdler->IsPaused());
    EXPECT_TRUE(Page("menu_panel")->IsShown());
    Page("menu_panel")->GetButton(CString("menu_save_button"))->NotifyClicked();
    EXPECT_TRUE(Page("menu_save")->IsShown());
    // The menu button and the save page's "cancel" both go back to the panel; the panel's close closes the menu.
    pMenuButton->NotifyClicked();
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_TRUE(Page("menu_panel")->IsShown());
    EXPECT_FALSE(Page("menu_save")->IsShown());
    m_pIdler->OpenSaveWindow();
    SavePage()->GetButton(CString("cancel"))->NotifyClicked();
    EXPECT_TRUE(Page("menu_panel")->IsShown());
    Page("menu_panel")->GetButton(CString("menu_close_button"))->NotifyClicked();
    EXPECT_FALSE(Menu()->IsShown());
    // Closing the menu leaves the game paused.
    EXPECT_TRUE(m_pIdler->IsPaused());
    // The first click opens the menu and the second closes it again.
    pMenuButton->NotifyClicked();
    pMenuButton->NotifyClicked();
    EXPECT_FALSE(Menu()->IsShown());
}

TEST_F(IngameMenu, ANameWithOrWithoutTheExtensionSavesOneFileAndOverwritingAsksFirst)
{
    Build();
    m_pIdler->OpenSaveWindow();
    SaveAs("campaign");
    ASSERT_EQ(FilesUnder(m_SaveFolder), std::vector<std::string>{"campaign.rz5"});
    std::string const written = FileBytes(m_SaveFolder / "campaign.rz5");
    EXPECT_FALSE(written.empty());
    // The file was new, so no overwrite question was asked.
    EXPECT_TRUE(m_pIdler->GetMenuDialogs().empty());
    // Back on the main panel after the write.
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_TRUE(Page("menu_panel")->IsShown());
    // The same name with the extension finds the file: a question, and declining leaves the file as it was.
    std::ofstream(m_SaveFolder / "campaign.rz5", std::ios::binary | std::ios::trunc) << "kept";
    m_pIdler->OpenSaveWindow();
    SaveAs("campaign.rz5");
    ASSERT_NE(LastDialog(), nullptr);
    auto const* const pConfirm = dynamic_cast<CConfirmSave const*>(LastDialog());
    ASSERT_NE(pConfirm, nullptr);
    EXPECT_EQ(pConfirm->GetFileName(), "campaign.rz5");
    EXPECT_TRUE(pConfirm->GetWindow()->IsShown());
    EXPECT_NE(std::string(pConfirm->GetBoxText("Description").GetCharPtr()).find("campaign.rz5"), std::string::npos);
    EXPECT_TRUE(Page("menu_save")->IsShown());
    Answer("DeclineButton");
    EXPECT_TRUE(m_pIdler->GetMenuDialogs().empty());
    EXPECT_EQ(FileBytes(m_SaveFolder / "campaign.rz5"), "kept");
    EXPECT_TRUE(Page("menu_save")->IsShown());
    // Accepting writes the game over it.
    SaveAs("  campaign  ");
    Answer("AgreeButton");
    EXPECT_EQ(FileBytes(m_SaveFolder / "campaign.rz5"), written);
    EXPECT_EQ(FilesUnder(m_SaveFolder), std::vector<std::string>{"campaign.rz5"});
    EXPECT_TRUE(Page("menu_panel")->IsShown());
}

TEST_F(IngameMenu, HostileNamesSaveOnlyInsideTheFolderOrNotAtAll)
{
    Build();
    // The parent folder is listed before and after, to detect any file written outside the save
    // folder.
    std::filesystem::path const outside = m_SaveFolder.parent_path();
    std::vector<std::string> const before = FilesUnder(outside);
    struct SCase
    {
        char const* pTyped;
        char const* pFile; // empty: nothing saved
    };
    SCase const cases[] = {
        {"../escape", "escape.rz5"}, {"..\\..\\up", "up.rz5"}, {"C:\\drive", "drive.rz5"},
        {"/etc/absolute", "absolute.rz5"}, {"..", ""}, {"   ", ""}, {"sub/", ""}, {"\x01\x02", ""},
    };
    for (SCase const& c : cases)
    {
        // The folder is emptied for each case, so each expectation sees only that case's file.
        std::filesystem::remove_all(m_SaveFolder);
        std::filesystem::create_directories(m_SaveFolder);
        m_pIdler->OpenSaveWindow();
        SaveAs(c.pTyped);
        // An empty expected file name means the name reduced to nothing and no file may appear. In
        // either case, no dialog may be left open.
        std::vector<std::string> const expected =
            *c.pFile == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.pFile};
        EXPECT_EQ(FilesUnder(m_SaveFolder), expected) << c.pTyped;
        EXPECT_TRUE(m_pIdler->GetMenuDialogs().empty()) << c.pTyped;
    }
    std::filesystem::remove_all(m_SaveFolder);
    // With the save folder removed, the parent must list exactly what it listed before.
    EXPECT_EQ(FilesUnder(outside), before);
}

TEST_F(IngameMenu, AFailedSaveIsLoggedAndShownToThePlayer)
{
    Build();
    // A save folder that is a file: nothing can be written under it.
    std::filesystem::path const blocked = m_SaveFolder / "blocked";
    std::ofstream(blocked) << "x";
    m_pIdler->SetSaveFolder(blocked.string());
    // The recorder is created before the save, so it captures the error that the save logs.
    support::CLogRecorder log;
    m_pIdler->OpenSaveWindow();
    SaveAs("lost");
    // Exactly one error with this prefix is expected for one failed save.
    EXPECT_EQ(log.Count(GameError.GetKey(), "Failed to write save file File exception: "), 1);
    ASSERT_NE(dynamic_cast<CSaveFailedDialog*>(LastDialog()), nullptr);
    EXPECT_TRUE(LastDialog()->GetWindow()->IsShown());
    EXPECT_NE(std::string(LastDialog()->GetBoxText("Description").GetCharPtr()).find("lost.rz5"), std::string::npos);
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_TRUE(Page("menu_panel")->IsShown());
    // Calling DoSave directly also fails and returns false, and it stacks a second failure dialog
    // on the first.
    EXPECT_FALSE(m_pIdler->DoSave((blocked / "again.rz5").string()));
    EXPECT_EQ(m_pIdler->GetMenuDialogs().size(), 2U);
    // Answering both dialogs empties the list and leaves no updateables behind.
    Answer("AgreeButton");
    Answer("DeclineButton");
    EXPECT_TRUE(m_pIdler->GetMenuDialogs().empty());
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), 0);
}

TEST_F(IngameMenu, ResigningAndQuittingAskFirstAndRequestOnlyTheirOwnEnd)
{
    struct SCase
    {
        char const* pButton;
        char const* pTitle;
        char const* pAnswer;
        bool quit;
        bool resign;
    };
    SCase const cases[] = {
        {"menu_quit_button", "Quit", "AgreeButton", true, false},
        {"menu_resign_button", "Resign", "AgreeButton", false, true},
        {"menu_quit_button", "Quit", "DeclineButton", false, false},
        {"menu_resign_button", "Resign", "DeclineButton", false, false},
    };
    for (SCase const& c : cases)
    {
        // Each case builds a fresh screen, because agreeing to quit or resign changes the idler's
        // state.
        Build();
        m_pIdler->OpenIngameMenu();
        Page("menu_panel")->GetButton(CString(c.pButton))->NotifyClicked();
        ASSERT_NE(dynamic_cast<CQuitDialog*>(LastDialog()), nullptr) << c.pButton;
        EXPECT_STREQ(LastDialog()->GetBoxText("Title").GetCharPtr(), c.pTitle);
        EXPECT_EQ(LastDialog()->GetTypeName(), "DefaultDialog");
        // Nothing is requested until the question is answered.
        EXPECT_FALSE(m_pIdler->IsQuitRequested());
        EXPECT_FALSE(m_pIdler->IsGameOver());
        Answer(c.pAnswer);
        // Agreeing to quit requests only a quit, agreeing to resign only ends the game, and
        // declining requests neither.
        EXPECT_EQ(m_pIdler->IsQuitRequested(), c.quit) << c.pButton << " " << c.pAnswer;
        EXPECT_EQ(m_pIdler->IsGameOver(), c.resign) << c.pButton << " " << c.pAnswer;
        EXPECT_TRUE(m_pIdler->GetMenuDialogs().empty());
        // The idler is dropped and graphics ownership is given back to the menu game's idler
        // before the next case builds again.
        m_pIdler.reset();
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(&s_pMenuGame->AccessIdler());
    }
}
