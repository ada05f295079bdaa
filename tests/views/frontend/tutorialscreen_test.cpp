// The tutorial screen of the front end on the sample interface over the sample world: the buttons and the chapters
// they start, the chapter's game set up and launched (from the start date or its saved game), a saved game that does
// not load, Back, and the game's digest kept by opening and closing the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/messages/messagehandler.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guisupport.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/tutorialfiles.h"
#include "views/frontend/tutorial.h"
#include "views/frontend/tutorialscreen.h"
#include "views/ingame/panelwindow.h"

namespace
{
// Reads one interface file whole from the source tree's data/interface folder, so the tests run on
// the real interface text.
std::string TutorialSampleText(char const* pName)
{
    return support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data/interface" / pName);
}

// The front end's, the dialogs' and the tutorial's interface with the test graphics' font and sprite.
std::string TutorialScreenInterface()
{
    // The four interface files are joined into one text, and the three replacements below then
    // apply to all of them.
    std::string gui = TutorialSampleText("core.gui") + TutorialSampleText("frontend.gui") +
                      TutorialSampleText("dialogs.gui") + TutorialSampleText("tutorial.gui");
    // Each quoted font, button font or quad texture sprite name made only of letters and
    // underscores is replaced, so those references point at the test graphics' "test" font and
    // "big" sprite. A quoted name containing digits or other characters is left as it is.
    gui = std::regex_replace(gui, std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    return std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
}

// Table check of ChapterOfButton. The eight chapter buttons map to chapters 1 to 8 in the order
// 1a–1d, 3a, 2a–2c. Every other name maps to 0, including the back button, an upper-case variant
// and the empty name.
TEST(TutorialScreenButtons, EachButtonStartsItsChapter)
{
    struct SCase
    {
        char const* pName;
        int32_t nChapter;
    };
    for (SCase const Case : {SCase{"tutorial_button_1a", 1}, SCase{"tutorial_button_1b", 2},
                             SCase{"tutorial_button_1c", 3}, SCase{"tutorial_button_1d", 4},
                             SCase{"tutorial_button_3a", 5}, SCase{"tutorial_button_2a", 6},
                             SCase{"tutorial_button_2b", 7}, SCase{"tutorial_button_2c", 8}, SCase{"back_button", 0},
                             SCase{"tutorial_button_1A", 0}, SCase{"", 0}})
    {
        // The case's name is streamed with a failure so the failing row can be identified.
        EXPECT_EQ(CTutorialScreen::ChapterOfButton(CString(Case.pName)), Case.nChapter) << Case.pName;
    }
}

// Table check of SaveBaseName. Only the part after the last slash, backslash or colon is kept. A
// name that is empty, ends in a separator, or is "." or ".." yields empty. Control characters are
// dropped, so "a\x01b\x7f.rz5" gives "ab.rz5".
TEST(TutorialScreenButtons, ASavedGameIsNamedByItsBaseNameAlone)
{
    struct SCase
    {
        char const* pName;
        char const* pBase;
    };
    // The literal "a\x01" "b\x7f.rz5" is split in two because a hex escape reads every following
    // hex digit, so "\x01b" would form a single character.
    for (SCase const Case : {SCase{"serrane.rz5", "serrane.rz5"}, SCase{"../../settings.txt", "settings.txt"},
                             SCase{"..\\..\\saves\\x.rz5", "x.rz5"}, SCase{"C:x.rz5", "x.rz5"},
                             SCase{"/etc/passwd", "passwd"}, SCase{"folder/", ""}, SCase{"..", ""},
                             SCase{"a/.", ""}, SCase{"a\x01" "b\x7f.rz5", "ab.rz5"}, SCase{"", ""}})
    {
        EXPECT_EQ(std::string(CTutorialScreen::SaveBaseName(CString(Case.pName)).GetCharPtr()), Case.pBase)
            << Case.pName;
    }
}

// Five chapters of SRN in the data folder's tutorial folder; the fourth and fifth load saved games.
class tutorial_screen : public frontendscreen::front_end_on_sample_world
{
protected:
    // Five chapter files are written. Chapter 3 names the country ZZZ. Chapter 4's save path
    // climbs out of the folder. Chapter 5's save stays absent unless a test copies a file in.
    void SetUp() override
    {
        frontendscreen::front_end_on_sample_world::SetUp();
        // The system instance is replaced after the base SetUp, so the tutorial files are read
        // through CTutorialFilesSystem, which receives the fixture's time by pointer.
        CSystem::SetInstance(new tutorialfiles::CTutorialFilesSystem(&m_fNow));
        m_Tutorial = m_Folder / "tutorial";
        std::filesystem::create_directories(m_Tutorial);
        Write("tutorial/1.txt", "t = { title = One country = SRN page = { text1 = TUT1_P1_L1 } }");
        Write("tutorial/2.txt", "t = { title = Two country = SRN page = { } }");
        Write("tutorial/3.txt", "t = { title = Three country = ZZZ page = { } }");
        Write("tutorial/4.txt", "t = { title = Four country = SRN save_game = \"../../broken.rz5\" page = { } }");
        Write("tutorial/5.txt", "t = { title = Five country = SRN save_game = \"missing.rz5\" page = { } }");
        // Recorded before any chapter is pressed, so the chapter 5 tests can check that a launch
        // without a save keeps the game's date.
        m_DateBefore = Game()->GetDate();
    }
    // The game state and message handler are process-wide, so the tutorial flag, the chapter and
    // the messages disabled by a launch are reset before the base TearDown. Without this, they
    // would carry into the next test.
    void TearDown() override
    {
        Game()->SetTutorial(false);
        Game()->SetTutorialChapter(0);
        CMessageHandler::AccessInstance().Enable();
        frontendscreen::front_end_on_sample_world::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    // ASSERT_EQ inside a void helper only returns from the helper. The calling test keeps running
    // after a failure here.
    void Open()
    {
        Build(TutorialScreenInterface());
        Click(CFrontEnd::MAIN_MENU_WINDOW, "tutorial_button");
        ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_TUTORIAL);
    }
    CTutorialScreen& Screen() const
    {
        // The tutorial view is looked up through the front end by its state on every call.
        return *dynamic_cast<CTutorialScreen*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_TUTORIAL));
    }
    // Finds the named button in the screen's window and calls NotifyClicked twice, first with the
    // button as argument and then without.
    void Press(char const* pButton) const
    {
        CFixedWindow* const pWindow = Screen().GetWindow().Get();
        ASSERT_NE(pWindow, nullptr);
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked(pFound);
        pFound->NotifyClicked();
    }
    // True when any human has both the given name and the given country tag.
    bool HasHuman(char const* pName, char const* pTag) const
    {
        for (CHuman const& human : Game()->GetHumans())
        {
            if (human.GetName() == CString(pName) && human.GetCountryTag().GetTagString() == CString(pTag))
            {
                return true;
            }
        }
        return false;
    }

    // The tutorial folder under the fixture's folder, which holds the chapter files and any save a
    // test copies in.
    std::filesystem::path m_Tutorial;
    CRZ5Date m_DateBefore;
};

// Only five chapters exist, so the buttons for chapters 6 to 8 launch nothing and leave the
// tutorial flag off.
TEST_F(tutorial_screen, TheMenuOpensTheScreenAndButtonsPastTheChaptersDoNothing)
{
    Open();
    EXPECT_TRUE(Screen().GetWindow().IsShown());
    EXPECT_FALSE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    ASSERT_EQ(Screen().GetTutorial().GetNumChapters(), 5);
    for (char const* pButton : {"tutorial_button_2a", "tutorial_button_2b", "tutorial_button_2c"})
    {
        Press(pButton);
        EXPECT_FALSE(m_pFrontEnd->IsLaunching()) << pButton;
        EXPECT_FALSE(Game()->IsTutorial()) << pButton;
    }
}

// Chapter 1 launches SRN on the tutorial's date, turns the tutorial flag on and disables messages
// before anything runs.
TEST_F(tutorial_screen, AChapterWithoutASavedGameStartsOnTheTutorialDateAsMrHuman)
{
    Open();
    // The history moves back to the tutorial's date through the session.
    Game()->SetDate(CRZ5Date(1453, 9, 1));
    Press("tutorial_button_1a");
    EXPECT_TRUE(Game()->IsTutorial());
    EXPECT_EQ(Game()->GetTutorialChapter(), 1);
    EXPECT_EQ(Game()->GetPlayer().GetTagString(), CString("SRN"));
    EXPECT_FALSE(CMessageHandler::AccessInstance().IsEnabled());
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_EQ(m_pFrontEnd->GetLaunchCountry().GetTagString(), CString("SRN"));
    // The launch date comes from the tutorial, not from the game's date of 1453.9.1 set above.
    EXPECT_EQ(m_pFrontEnd->GetLaunchDate(), CRZ5Date(1453, 5, 30));
    // The launch takes effect on the next Idle, which moves the game to 1453.5.30, adds the human
    // PLAYER_NAME for SRN and makes the hand-over due.
    m_pFrontEnd->Idle();
    EXPECT_EQ(Game()->GetDate(), CRZ5Date(1453, 5, 30));
    EXPECT_TRUE(HasHuman(CTutorialScreen::PLAYER_NAME, "SRN"));
    EXPECT_TRUE(m_pFrontEnd->IsHandOverDue());
}

// Button 3a maps to chapter 5, whose save missing.rz5 is not in the tutorial folder here. The
// launch therefore keeps the game's date and uses it as the launch date.
TEST_F(tutorial_screen, TheFifthChapterFromButton3aWithAMissingSaveStartsFromTheGameAsItIs)
{
    Open();
    Press("tutorial_button_3a");
    EXPECT_EQ(Game()->GetTutorialChapter(), 5);
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_EQ(Game()->GetDate(), m_DateBefore);
    EXPECT_EQ(m_pFrontEnd->GetLaunchDate(), m_DateBefore);
}

TEST_F(tutorial_screen, ASavedGameThatDoesNotLoadShowsANoticeAndLaunchesNothing)
{
    // The save's name is cut to its base name inside the tutorial folder, where a broken file lies.
    Write("tutorial/broken.rz5", "date = \"1460.1.1\"\nplayer = {{{ \x01\x02");
    // A file with the same base name outside the tutorial folder. It must stay unread, since the
    // save name is cut to broken.rz5 inside the tutorial folder.
    Write("broken.rz5", "never read");
    Open();
    // Counted before the press, so the notice can be seen as one more updateable and the human
    // count can be checked after an Idle.
    int32_t const humans = Game()->GetHumans().GetCount();
    int32_t const updateables = m_pFrontEnd->GetNumberOfUpdateables();
    Press("tutorial_button_1d");
    EXPECT_FALSE(m_pFrontEnd->IsLaunching());
    EXPECT_FALSE(Game()->IsTutorial());
    EXPECT_EQ(Game()->GetTutorialChapter(), 0);
    EXPECT_TRUE(CMessageHandler::AccessInstance().IsEnabled());
    EXPECT_EQ(m_pFrontEnd->GetNumberOfUpdateables(), updateables + 1);
    // The load error is written to GameError's log at least once.
    EXPECT_GE(Count(GameError.GetKey(), "Error loading the tutorial's saved game"), 1);
    m_pFrontEnd->Idle();
    EXPECT_EQ(Game()->GetHumans().GetCount(), humans);
}

TEST_F(tutorial_screen, OpeningAndLeavingByBackKeepTheGameAndClearTheTutorialFlag)
{
    Build(TutorialScreenInterface());
    // The digest is taken before the screen opens, so it covers the opening and the three idle
    // frames.
    uint64_t const digest = ComputeDigest(*Game());
    Click(CFrontEnd::MAIN_MENU_WINDOW, "tutorial_button");
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pFrontEnd->Idle();
    }
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // The flag and chapter are set by hand so that Back can be seen clearing them.
    Game()->SetTutorial(true);
    Game()->SetTutorialChapter(2);
    Press(CTutorialScreen::BACK_BUTTON);
    EXPECT_FALSE(Game()->IsTutorial());
    EXPECT_EQ(Game()->GetTutorialChapter(), 0);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    EXPECT_FALSE(Screen().GetWindow().IsShown());
    m_pFrontEnd->Idle();
    EXPECT_EQ(ComputeDigest(*Game()), digest);
}

// A suite of its own: the saved game replaces the suite's game.
class tutorial_screen_save : public tutorial_screen
{
};

// The sample save is copied in as missing.rz5, so chapter 5 now finds its save. Loading it sets
// the game's date and the launch date to the save's date, 1454.2.4.
TEST_F(tutorial_screen_save, AChapterWithASavedGameLoadsItFromTheTutorialFolder)
{
    std::filesystem::copy_file(std::filesystem::path(RZ5_SOURCE_DIR) / "data/tutorial/serrane_1454.rz5",
                               m_Tutorial / "missing.rz5");
    Open();
    Press("tutorial_button_3a");
    EXPECT_EQ(std::string(Game()->GetDate().GetRz5String().GetCharPtr()), "1454.2.4");
    EXPECT_TRUE(Game()->IsTutorial());
    EXPECT_EQ(Game()->GetTutorialChapter(), 5);
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_EQ(std::string(m_pFrontEnd->GetLaunchDate().GetRz5String().GetCharPtr()), "1454.2.4");
    m_pFrontEnd->Idle();
    EXPECT_TRUE(HasHuman(CTutorialScreen::PLAYER_NAME, "SRN"));
}
} // namespace
