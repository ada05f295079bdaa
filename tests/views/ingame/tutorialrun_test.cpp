// The sample tutorial chapters played on the in-game screen over the sample world by clicks on their pages' buttons,
// each to its end and back to the front end; and the pause, which only interactive pages allow.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "support/scratchfolder.h"
#include "views/frontend/tutorial.h"
#include "views/frontend/tutorialfiles.h"
#include "views/ingame/ingamescreen.h"

namespace
{
// The in-game test interface with the tutorial's windows, in the test graphics' font and sprites.
std::string TutorialRunInterface()
{
    // The real tutorial windows are read from the source tree and then made to use the test
    // graphics.
    std::string gui = support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data/interface/tutorial.gui");
    // Only names made of letters and underscores are matched, so every such font, button font and
    // quad sprite becomes the test one.
    gui = std::regex_replace(gui, std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    gui = std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"btn\"");
    // The tutorial windows come after the in-game interface, in one text built together.
    return ingamescreen::IngameInterface() + gui;
}

class tutorial_run : public ingamescreen::IngameScreen
{
protected:
    // The file system, with its clock, and the sample chapters in the scratch folder are put in
    // place before the screen is built.
    void SetUp() override
    {
        ingamescreen::IngameScreen::SetUp();
        CSystem::SetInstance(new tutorialfiles::CTutorialFilesSystem(&m_fNow));
        tutorialfiles::CopySampleChapters(m_Folder);
        Build(TutorialRunInterface());
    }
    // Both tutorial settings of the game state are reset before the base tear-down, so that no
    // later test starts inside a tutorial.
    void TearDown() override
    {
        Game()->SetTutorial(false);
        Game()->SetTutorialChapter(0);
        ingamescreen::IngameScreen::TearDown();
    }

    // Null when no tutorial runs or when the running one is not a CTutorial.
    CTutorial* Running() const { return dynamic_cast<CTutorial*>(m_pIdler->AccessRunningTutorial().GetTutorial()); }
    CTutorialPage* ShownPage() const
    {
        CTutorial* const pTutorial = Running();
        // GetCurrentChapter counts from zero while GetChapter takes a chapter number from one,
        // hence the + 1.
        CTutorialChapter* const pChapter =
            pTutorial != nullptr ? pTutorial->GetChapter(pTutorial->GetCurrentChapter() + 1) : nullptr;
        return pChapter != nullptr ? pChapter->GetShownPage() : nullptr;
    }
    // The Next button a player sees on the page: the plain page's window, or the interactive page's completion
    // window once shown, else its instruction window.
    static TButton* VisibleNext(CTutorialPage const& page)
    {
        // The plain page's window is tried first, then the completion window and then the
        // instruction window; the first one shown gives the button.
        for (CFixedWindow* pWindow : {page.GetTutorialWindowObject(), page.GetOpenedWindow(2), page.GetOpenedWindow(0)})
        {
            if (pWindow != nullptr && pWindow->IsShown())
            {
                return pWindow->GetButton(CString(CTutorialPage::NEXT_BUTTON));
            }
        }
        return nullptr;
    }
};

TEST_F(tutorial_run, EachSampleChapterRunsToItsEndByItsNextButtons)
{
    for (int32_t const chapter : {1, 2, 3})
    {
        SCOPED_TRACE(chapter);
        Game()->SetTutorial(true);
        Game()->SetTutorialChapter(chapter);
        m_pIdler->Idle();
        ASSERT_NE(Running(), nullptr);
        ASSERT_EQ(Running()->GetNumChapters(), 3);
        EXPECT_EQ(Running()->GetCurrentChapter(), chapter - 1);
        int32_t const pages = Running()->GetChapter(chapter)->GetNumPages();
        int32_t clicks = 0;
        // One Next click and one frame per step; the 40-frame cap ends the loop if a chapter never
        // finishes.
        for (int32_t frame = 0; frame < 40 && Running() != nullptr; ++frame)
        {
            CTutorialPage* const pPage = ShownPage();
            ASSERT_NE(pPage, nullptr);
            TButton* const pNext = VisibleNext(*pPage);
            ASSERT_NE(pNext, nullptr);
            pNext->NotifyClicked();
            ++clicks;
            m_pIdler->Idle();
        }
        EXPECT_EQ(Running(), nullptr);
        // One click per page is expected: no page may need two clicks or be skipped.
        EXPECT_EQ(clicks, pages);
        EXPECT_TRUE(m_pIdler->IsFrontEndRequested());
        // The idler is dropped and the screen rebuilt, so that each chapter starts on a fresh
        // screen.
        m_pIdler.reset();
        Game()->SetTutorial(false);
        Build(TutorialRunInterface());
    }
}

TEST_F(tutorial_run, TheSecondChaptersPagesChangeTheRealmOnceAndShowTheirCompletionWindows)
{
    CCountry* const pPlayer = Game()->GetCountry(samplegame::TagOf("SRN"));
    ASSERT_NE(pPlayer, nullptr);
    CFixedPoint const treasury = pPlayer->GetTreasury();
    Game()->SetTutorial(true);
    Game()->SetTutorialChapter(2);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    CTutorialPage* const pPage = ShownPage();
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(pPage->IsInteractive());
    EXPECT_TRUE(pPlayer->GetFlags().IsFlagSet(CString("tutorial_treasury_granted")));
    EXPECT_EQ(pPlayer->GetTreasury(), treasury + CFixedPoint(100));
    EXPECT_FALSE(pPage->GetOpenedWindow(0)->IsShown());
    EXPECT_TRUE(pPage->GetOpenedWindow(2)->IsShown());
    // The player may pause on an interactive page.
    bool const paused = m_pIdler->IsPaused();
    // Pausing twice restores the game speed as it was.
    m_pIdler->PauseGameSpeed();
    EXPECT_NE(m_pIdler->IsPaused(), paused);
    m_pIdler->PauseGameSpeed();
    // Takes back the treasury grant and both flags, so the player's country is as it was before
    // the chapter ran.
    pPlayer->ChangeTreasury(CFixedPoint(-100));
    pPlayer->GetFlags().ClearFlag(CString("tutorial_treasury_granted"));
    pPlayer->GetFlags().ClearFlag(CString("tutorial_council_heard"));
}

TEST_F(tutorial_run, APlainPageKeepsThePauseAsItIs)
{
    Game()->SetTutorial(true);
    Game()->SetTutorialChapter(1);
    m_pIdler->Idle();
    ASSERT_NE(ShownPage(), nullptr);
    EXPECT_FALSE(ShownPage()->IsInteractive());
    bool const paused = m_pIdler->IsPaused();
    m_pIdler->PauseGameSpeed();
    EXPECT_EQ(m_pIdler->IsPaused(), paused);
    // Once the tutorial ends the player pauses as ever.
    m_pIdler->SetTutorial(false, 0);
    Game()->SetTutorial(false);
    m_pIdler->PauseGameSpeed();
    EXPECT_NE(m_pIdler->IsPaused(), paused);
}
} // namespace
