// The settings screen in a running game: the in-game menu opens it, its difficulty arrows are disabled each time it is
// shown, Back returns to the menu with the volumes taken back, and opening, using and closing it leaves the game's
// digest alone.
#include <gtest/gtest.h>

#include "game/settings/settings.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamesample.h"

namespace ingamesettingstest
{
// Each test changes the shared CSettings instance, so the fixture saves the master volume and the
// difficulty before the test and puts them back afterwards; later tests then start from the same
// values.
class IngameSettings : public ingamesample::sample_screen
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the saved values are the ones the screen starts
        // from.
        ingamesample::sample_screen::SetUp();
        CSettings& settings = CSettings::AccessInstance();
        m_fMaster = settings.GetMasterVolume();
        m_eDifficulty = settings.GetDifficulty();
    }
    void TearDown() override
    {
        ingamesample::sample_screen::TearDown();
        // The values are restored after the base teardown, so whatever the test or the screen left
        // in CSettings is replaced by the values read in SetUp.
        CSettings::AccessInstance().SetMasterVolume(m_fMaster);
        CSettings::AccessInstance().SetDifficulty(m_eDifficulty);
    }

    // Opens the screen the way a player would: the in-game menu first, then a click on its options
    // button. It returns the idler's settings screen, which the tests check against null.
    CIngameSettingsScreen* OpenFromMenu()
    {
        m_pIdler->OpenIngameMenu();
        Page("menu_panel")->GetButton(CString("menu_options_button"))->NotifyClicked();
        return m_pIdler->GetSettingsScreen();
    }
    // A null pane means the screen's top window, which holds the tabs and the Back button. It
    // returns null when the named pane is missing.
    TButton* Button(char const* pPane, char const* pName) const
    {
        TWindow* const pWindow = pPane != nullptr ? m_pIdler->GetSettingsScreen()->GetPane(pPane)
                                                  : m_pIdler->GetSettingsScreen()->GetWindow().Get();
        return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
    }

    // The defaults are only placeholders, because SetUp overwrites both values before any test
    // runs.
    float m_fMaster = 0.0f;
    CSettings::DIFFICULTY m_eDifficulty = CSettings::NORMAL;
};

TEST_F(IngameSettings, TheMenuOpensTheScreenWithTheDifficultyArrowsDisabledEveryTime)
{
    Build();
    // The volume is set to 70 before the screen opens, so the Back check can tell 70 apart from
    // the 20 that the slider sets.
    CSettings::AccessInstance().SetMasterVolume(70.0f);
    CIngameSettingsScreen* const pScreen = OpenFromMenu();
    ASSERT_NE(pScreen, nullptr);
    ASSERT_TRUE(pScreen->GetWindow().Exists());
    EXPECT_TRUE(pScreen->IsShown());
    EXPECT_TRUE(m_pIdler->GetMissingNames().empty());
    // Two passes: the second one runs after Back and a reopen from the menu, so the arrows must be
    // disabled again on each showing, not only the first.
    for (int32_t nShowing = 0; nShowing < 2; ++nShowing)
    {
        for (char const* pName : {CSettingsScreen::DECREASE_DIFFICULTY, CSettingsScreen::INCREASE_DIFFICULTY})
        {
            TButton* const pArrow = Button(CSettingsScreen::GAME_PANE, pName);
            ASSERT_NE(pArrow, nullptr) << pName;
            EXPECT_EQ(pArrow->GetState(), BUTTON_DISABLED) << pName << " showing " << nShowing;
            // The frame after enables nothing again.
            m_pIdler->Idle();
            EXPECT_EQ(pArrow->GetState(), BUTTON_DISABLED) << pName << " after a frame";
        }
        // The autosave arrow on the same pane stays enabled, which shows that the difficulty
        // arrows are disabled one by one and not as a whole pane.
        TButton* const pAutosave = Button(CSettingsScreen::GAME_PANE, "increase_autosave_button");
        ASSERT_NE(pAutosave, nullptr);
        EXPECT_NE(pAutosave->GetState(), BUTTON_DISABLED);
        // The volume plays while shown; Back takes it back and shows the menu's panel again.
        CScrollbar* const pMaster =
            pScreen->GetPane(CSettingsScreen::AUDIO_PANE)->GetScrollbar(CString("mastervolume_slider"));
        ASSERT_NE(pMaster, nullptr);
        pMaster->SetValue(20.0f, true);
        m_pIdler->Idle();
        // After one frame CSettings already holds the slider's value, so the volume plays while
        // the screen is shown.
        EXPECT_FLOAT_EQ(CSettings::AccessInstance().GetMasterVolume(), 20.0f);
        Button(nullptr, CSettingsScreen::BACK_BUTTON)->NotifyClicked();
        EXPECT_FALSE(pScreen->IsShown());
        EXPECT_FALSE(pScreen->GetWindow().Get()->IsShown());
        EXPECT_FLOAT_EQ(CSettings::AccessInstance().GetMasterVolume(), 70.0f);
        EXPECT_TRUE(Page("menu_panel")->IsShown());
        Page("menu_panel")->GetButton(CString("menu_options_button"))->NotifyClicked();
        EXPECT_TRUE(pScreen->IsShown());
    }
}

TEST_F(IngameSettings, OpeningUsingAndClosingTheScreenKeepsTheDigest)
{
    Build();
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // The digest is taken before the screen opens, so any change to the game state from the tabs
    // or buttons shows up in the final comparison.
    uint64_t const nDigest = ComputeDigest(*pGame);
    CIngameSettingsScreen* const pScreen = OpenFromMenu();
    ASSERT_NE(pScreen, nullptr);
    for (char const* pTab : {"settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4"})
    {
        Button(nullptr, pTab)->NotifyClicked();
        m_pIdler->Idle();
    }
    Button(CSettingsScreen::GAME_PANE, "increase_autosave_button")->NotifyClicked();
    Button(CSettingsScreen::VIDEO_PANE, "increase_resolution_button")->NotifyClicked();
    Button(nullptr, CSettingsScreen::BACK_BUTTON)->NotifyClicked();
    // The menu is closed too, so the whole round trip is finished before the digest is compared.
    m_pIdler->CloseIngameMenu();
    EXPECT_EQ(ComputeDigest(*pGame), nDigest);
}
} // namespace ingamesettingstest
