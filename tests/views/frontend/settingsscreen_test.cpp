// The settings screen: its arrows wrap, multisampling cycles through the supported levels, gamma and volumes preview
// and Back takes them back, Apply saves (announcing a restart for a new display mode or level, a notice and an open
// screen when the file cannot be written), and settings out of range open a screen that shows and stores values in
// range.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "port/platform/files.h"
#include "support/scratchfolder.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/settingsscreen.h"

namespace settingsscreentest
{
using frontendscreen::front_end_on_sample_world;

std::string SampleText(char const* pPath)
{
    // Reads the named interface file whole, in binary mode; a file that cannot be opened gives an
    // empty string.
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/interface/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The front end's, the dialogs' and the settings' interface with the test graphics' font and sprite.
std::string SettingsInterface()
{
    // The four interfaces are joined in this order into one text, which Build parses in a single
    // pass.
    std::string gui = SampleText("core.gui") + SampleText("frontend.gui") + SampleText("dialogs.gui") +
                      SampleText("settings.gui");
    // Points every font and button font at "test" and every quad sprite at "big", the only font
    // and sprite the test graphics provide.
    gui = std::regex_replace(gui, std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    return std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
}

std::string Text(CString const& text)
{
    // Copies the CString into a std::string, so gtest can compare texts by value and print them in
    // failure messages.
    return text.GetCharPtr();
}

// Marks exactly these sample counts supported.
void SupportMultisampling(std::vector<int32_t> const& counts)
{
    // The table is cleared first, so only the listed counts are marked as supported afterwards; an
    // empty list leaves no level at all.
    CGraphicsSettings::ForgetMultisampling();
    for (int32_t nCount : counts)
    {
        CGraphicsSettings::MarkMultisampling(nCount, 0);
    }
}

// Wrap steps a choice index around a list of m_nCount entries. At either end it wraps: 4 + 1 of 5
// gives 0, and 0 − 1 gives 4. A list of one entry stays at 0, and an empty list gives 0 for any
// step.
TEST(settings_choices, arrows_wrap_over_their_choices)
{
    struct SCase
    {
        int32_t m_nValue;
        int32_t m_nStep;
        int32_t m_nCount;
        int32_t m_nExpected;
    };
    // Values outside the list are brought into range after the step: 7 + 1 = 8 gives 3, and −9 + 1
    // = −8 gives 2, which is −8 mod 5 taken as non-negative.
    SCase const cases[] = {
        {4, 1, 5, 0}, {0, -1, 5, 4}, {2, 1, 5, 3}, {2, -1, 5, 1}, {0, 1, 1, 0}, {0, -1, 1, 0},
        {3, 1, 0, 0}, {0, -1, 0, 0}, {7, 1, 5, 3}, {-9, 1, 5, 2},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(CSettingsScreen::Wrap(c.m_nValue, c.m_nStep, c.m_nCount), c.m_nExpected)
            << c.m_nValue << " " << c.m_nStep << " of " << c.m_nCount;
    }
}

TEST(settings_choices, multisampling_cycles_off_and_the_supported_levels)
{
    // Levels 2 and 4 are supported, so off (0) together with them forms a three-step cycle.
    SupportMultisampling({2, 4});
    // Right: off, 2, 4, off; Left: off, 4, 2, off. A level the table lacks starts from its first entry.
    std::vector<int32_t> right{0};
    std::vector<int32_t> left{0};
    for (int32_t i = 0; i < 3; ++i)
    {
        right.push_back(CSettingsScreen::NextMultisampling(right.back(), true));
        left.push_back(CSettingsScreen::NextMultisampling(left.back(), false));
    }
    EXPECT_EQ(right, (std::vector<int32_t>{0, 2, 4, 0}));
    EXPECT_EQ(left, (std::vector<int32_t>{0, 4, 2, 0}));
    // Levels the table lacks still land in the cycle: 99 going right gives 4, and −3 going left
    // gives 0.
    EXPECT_EQ(CSettingsScreen::NextMultisampling(99, true), 4);
    EXPECT_EQ(CSettingsScreen::NextMultisampling(-3, false), 0);
    EXPECT_TRUE(CSettingsScreen::AnyMultisampling());

    // With a single level, both directions alternate between off and 16.
    SupportMultisampling({16});
    EXPECT_EQ(CSettingsScreen::NextMultisampling(0, true), 16);
    EXPECT_EQ(CSettingsScreen::NextMultisampling(16, true), 0);
    EXPECT_EQ(CSettingsScreen::NextMultisampling(0, false), 16);

    // With an empty table, AnyMultisampling is false and both directions stay at 0.
    SupportMultisampling({});
    EXPECT_FALSE(CSettingsScreen::AnyMultisampling());
    EXPECT_EQ(CSettingsScreen::NextMultisampling(0, true), 0);
    EXPECT_EQ(CSettingsScreen::NextMultisampling(0, false), 0);
}

// The stored gamma is clamped to 0..100, with NaN stored as 0 and +infinity as 100. The device
// gamma is the stored value divided by 50: 25 gives 0.5, and 150 is clamped to 100 and gives 2.0.
TEST(settings_choices, gamma_is_stored_within_its_range_and_previewed_as_a_fiftieth)
{
    struct SCase
    {
        float m_fSlider;
        float m_fStored;
        float m_fDevice;
    };
    SCase const cases[] = {
        {150.0f, 100.0f, 2.0f}, {100.0f, 100.0f, 2.0f}, {50.0f, 50.0f, 1.0f}, {25.0f, 25.0f, 0.5f},
        {0.0f, 0.0f, 0.0f},     {-5.0f, 0.0f, 0.0f},    {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 100.0f, 2.0f},
    };
    for (SCase const& c : cases)
    {
        // Exact float comparison holds because each expected value is a clamp result or a division
        // by 50 that is exact in float.
        EXPECT_EQ(CSettingsScreen::StoredGamma(c.m_fSlider), c.m_fStored) << c.m_fSlider;
        EXPECT_EQ(CSettingsScreen::DeviceGamma(c.m_fSlider), c.m_fDevice) << c.m_fSlider;
    }
}

// The front end with the settings screen on the sample interface; the settings singleton's values the tests change
// are put back afterwards, and the settings file goes to a scratch data folder.
class settings_screen : public front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and the snapshot is taken before any test writes a setting,
        // so TearDown restores what other suites saw.
        front_end_on_sample_world::SetUp();
        CSettings& settings = CSettings::AccessInstance();
        CGraphicsSettings& graphics = settings.AccessGraphicsSettings();
        // Aggregate initialization fills SSaved in field order, so this list must stay in the same
        // order as the struct's fields.
        m_Saved = {settings.GetAutosave(),     settings.GetDifficulty(),   settings.GetMasterVolume(),
                   settings.GetSoundFxVolume(), settings.GetMusicVolume(), settings.GetAmbientVolume(),
                   settings.GetScrollSpeed(),   settings.GetZoomSpeed(),   graphics.GetGamma(),
                   graphics.GetMultisampling(), graphics.GetSizePoint(),   graphics.GetRefreshRate(),
                   graphics.UseShadows()};
        m_DataFolder = GetDataFolder();
        m_Folder = support::FreshTestFolder();
        // Apply writes settings.txt into the data folder; pointing it at a fresh scratch folder
        // lets SavedFile read only what this test wrote.
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        // Every test starts with levels 2 and 4 supported and an empty resolution list, adding its
        // own modes before Open.
        SupportMultisampling({2, 4});
        graphics.ClearResolutions();
    }
    void TearDown() override
    {
        // The front end is torn down first, then each saved value is set back and the resolution
        // and multisampling tables are emptied, so no later suite sees this suite's modes or
        // levels.
        front_end_on_sample_world::TearDown();
        CSettings& settings = CSettings::AccessInstance();
        CGraphicsSettings& graphics = settings.AccessGraphicsSettings();
        settings.SetAutosave(m_Saved.m_eAutosave);
        settings.SetDifficulty(m_Saved.m_eDifficulty);
        settings.SetMasterVolume(m_Saved.m_fMaster);
        settings.SetSoundFxVolume(m_Saved.m_fEffects);
        settings.SetMusicVolume(m_Saved.m_fMusic);
        settings.SetAmbientVolume(m_Saved.m_fAmbient);
        settings.SetScrollSpeed(m_Saved.m_fScroll);
        settings.SetZoomSpeed(m_Saved.m_fZoom);
        graphics.SetGamma(m_Saved.m_fGamma);
        graphics.SetMultisampling(m_Saved.m_nMultisampling);
        graphics.SetSize(m_Saved.m_Size);
        graphics.SetRefreshRate(m_Saved.m_nRefresh);
        graphics.UseShadows(m_Saved.m_bShadows);
        graphics.ClearResolutions();
        CGraphicsSettings::ForgetMultisampling();
        SetDataFolder(m_DataFolder.c_str());
    }

    // The front end built, the settings screen opened from the main menu.
    CSettingsScreen* Open()
    {
        // Parses the settings interface, then opens the screen from the main menu's settings
        // button.
        Build(SettingsInterface());
        Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
        // An EXPECT rather than an ASSERT, because the helper returns a value; callers check the
        // returned pointer themselves.
        EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_SETTINGS);
        return Screen();
    }
    CSettingsScreen* Screen() const
    {
        // Null if the settings view is missing or is not a CFrontendSettingsScreen.
        return dynamic_cast<CFrontendSettingsScreen*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_SETTINGS));
    }
    TWindow* Pane(char const* pPane) const { return Screen()->GetPane(pPane); }
    void Press(char const* pPane, char const* pButton) const
    {
        // A null pane name selects the screen's own window, which holds the tabs and the Back and
        // Apply buttons.
        TWindow* const pWindow = pPane != nullptr ? Pane(pPane) : Screen()->GetWindow().Get();
        ASSERT_NE(pWindow, nullptr) << (pPane != nullptr ? pPane : "menu_settings");
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked();
    }
    std::string Value(char const* pPane, char const* pBox) const
    {
        CInstantTextBox* const pText = Pane(pPane)->GetInstantTextBox(CString(pBox));
        // A missing box gives "<no box>", so a comparison fails with a readable value.
        return pText != nullptr ? Text(pText->GetText()) : std::string("<no box>");
    }
    CScrollbar* Slider(char const* pPane, char const* pName) const
    {
        return Pane(pPane)->GetScrollbar(CString(pName));
    }
    bool IsDisabled(char const* pPane, char const* pButton) const
    {
        TWindow* const pWindow = pPane != nullptr ? Pane(pPane) : Screen()->GetWindow().Get();
        // Only called with buttons every shown pane or window has; a missing name would
        // dereference null.
        return pWindow->GetButton(CString(pButton))->GetState() == BUTTON_DISABLED;
    }
    // The titles of the shown notices.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> titles;
        // Goes through every GUI object in the GUI's order and keeps the dialogs that are shown
        // and not killed. A dialog without a Title box adds an empty title, so the count of
        // notices still comes out right.
        for (CGuiObject* pObject : m_pRZ5Gui->GetObjects())
        {
            auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject);
            if (pDialog != nullptr && pDialog->IsShown() && !pDialog->IsKilled())
            {
                CTextBox* const pTitle = pDialog->GetTextBox(CString("Title"));
                titles.push_back(pTitle != nullptr ? Text(pTitle->GetText()) : std::string());
            }
        }
        return titles;
    }
    std::string SavedFile() const
    {
        // Gives an empty string when nothing was saved, or when a directory stands at the file's
        // path.
        std::ifstream file(m_Folder / "settings.txt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // One field for each value SetUp snapshots and TearDown restores.
    struct SSaved
    {
        CSettings::AUTOSAVE m_eAutosave;
        CSettings::DIFFICULTY m_eDifficulty;
        float m_fMaster;
        float m_fEffects;
        float m_fMusic;
        float m_fAmbient;
        float m_fScroll;
        float m_fZoom;
        float m_fGamma;
        int32_t m_nMultisampling;
        CPoint<int> m_Size;
        int32_t m_nRefresh;
        bool m_bShadows;
    };
    // Value-initialized, so every field is zero until SetUp fills it.
    SSaved m_Saved{};
    std::string m_DataFolder;
    std::filesystem::path m_Folder;
};

TEST_F(settings_screen, the_main_menu_opens_the_video_pane_and_the_tabs_switch_panes)
{
    // The screen opens on the video pane, as the first pane-name check below expects.
    CSettingsScreen* const pScreen = Open();
    ASSERT_NE(pScreen, nullptr);
    ASSERT_TRUE(pScreen->GetWindow().Exists());
    EXPECT_TRUE(pScreen->IsShown());
    EXPECT_TRUE(pScreen->GetWindow().Get()->IsShown());
    EXPECT_FALSE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    struct STab
    {
        char const* m_pTab;
        char const* m_pPane;
    };
    // Goes through game, audio and controls before video, so every pane is both entered and left
    // once, and the loop ends on video.
    STab const tabs[] = {{"settings_tab_1", CSettingsScreen::GAME_PANE},
                         {"settings_tab_3", CSettingsScreen::AUDIO_PANE},
                         {"settings_tab_4", CSettingsScreen::CONTROLS_PANE},
                         {"settings_tab_2", CSettingsScreen::VIDEO_PANE}};
    EXPECT_STREQ(pScreen->GetCurrentPaneName(), CSettingsScreen::VIDEO_PANE);
    for (STab const& tab : tabs)
    {
        Press(nullptr, tab.m_pTab);
        EXPECT_STREQ(pScreen->GetCurrentPaneName(), tab.m_pPane);
        for (char const* pPane : {CSettingsScreen::GAME_PANE, CSettingsScreen::VIDEO_PANE, CSettingsScreen::AUDIO_PANE,
                                  CSettingsScreen::CONTROLS_PANE})
        {
            // Each tab leaves exactly one of the four panes shown.
            EXPECT_EQ(Pane(pPane)->IsShown(), std::string(pPane) == tab.m_pPane) << tab.m_pTab << " " << pPane;
        }
    }
    // The pane last chosen is the one shown next time.
    Press(nullptr, "settings_tab_3");
    // Back returns to the main menu, hides the screen and its window, and shows the main menu
    // again.
    Press(nullptr, CSettingsScreen::BACK_BUTTON);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_FALSE(pScreen->IsShown());
    EXPECT_FALSE(pScreen->GetWindow().Get()->IsShown());
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    // The screen is reopened after audio was chosen, so audio must show in place of the video pane
    // it opened on at first.
    Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
    EXPECT_TRUE(Pane(CSettingsScreen::AUDIO_PANE)->IsShown());
    EXPECT_FALSE(Pane(CSettingsScreen::VIDEO_PANE)->IsShown());
}

TEST_F(settings_screen, autosave_and_difficulty_arrows_wrap_and_show_their_texts)
{
    CSettings::AccessInstance().SetAutosave(CSettings::FIVE_YEAR);
    CSettings::AccessInstance().SetDifficulty(CSettings::VERY_EASY);
    Open();
    Press(nullptr, "settings_tab_1");
    // FIVE_YEAR is the last choice (index 4), so the increase wraps to NEVER at index 0, and the
    // decrease from 0 wraps back to 4.
    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "autosave_value"), Text(KeyString("FIVE_YEAR")));
    Press(CSettingsScreen::GAME_PANE, "increase_autosave_button");
    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "autosave_value"), Text(KeyString("NEVER")));
    EXPECT_EQ(Screen()->GetChosenAutosave(), 0);
    Press(CSettingsScreen::GAME_PANE, "decrease_autosave_button");
    EXPECT_EQ(Screen()->GetChosenAutosave(), 4);

    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "difficulty_value"), Text(KeyString("VERY_EASY")));
    Press(CSettingsScreen::GAME_PANE, "decrease_difficulty_button");
    // Decreasing from VERY_EASY at index 0 wraps to VERY_HARD at index 4. The two increases then
    // go 4 → 0 → 1, which is EASY.
    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "difficulty_value"), Text(KeyString("VERY_HARD")));
    EXPECT_EQ(Screen()->GetCurrentDifficulty(), 4);
    Press(CSettingsScreen::GAME_PANE, "increase_difficulty_button");
    Press(CSettingsScreen::GAME_PANE, "increase_difficulty_button");
    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "difficulty_value"), Text(KeyString("EASY")));
    // Shows that the compared values are looked-up texts, not the key names themselves.
    EXPECT_NE(Text(KeyString("NEVER")), "NEVER") << "the key has a text";

    // Back leaves the settings alone but the choice stays on the screen for the next showing.
    Press(nullptr, CSettingsScreen::BACK_BUTTON);
    // Back did not store the difficulty, yet reopening shows EASY, so the choice lives in the
    // screen object rather than in the settings.
    EXPECT_EQ(CSettings::AccessInstance().GetDifficulty(), CSettings::VERY_EASY);
    Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
    EXPECT_EQ(Value(CSettingsScreen::GAME_PANE, "difficulty_value"), Text(KeyString("EASY")));
}

TEST_F(settings_screen, resolution_refresh_and_multisampling_arrows_cycle_what_the_machine_offers)
{
    CGraphicsSettings& graphics = CSettings::AccessInstance().AccessGraphicsSettings();
    CPoint<int> const running = m_pGraphics->GetResolution();
    // The running resolution has two rates, 60 and 75; 640x480 and 1600x1200 have one each. The
    // stored rate 75 is shown first.
    graphics.AddResolution(640, 480, 60);
    graphics.AddResolution(running.x, running.y, 60);
    graphics.AddResolution(running.x, running.y, 75);
    graphics.AddResolution(1600, 1200, 85);
    graphics.SetRefreshRate(75);
    graphics.SetMultisampling(0);
    Open();
    std::string const runningText = std::to_string(running.x) + "x" + std::to_string(running.y);
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "resolution_value"), runningText);
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "refreshrate_value"), "75 Hz");
    // From 75, the next of the running mode's two rates wraps to 60.
    Press(CSettingsScreen::VIDEO_PANE, "increase_refreshrate_button");
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "refreshrate_value"), "60 Hz");
    // A new resolution brings in its own rate list; 1600x1200 has only 85.
    Press(CSettingsScreen::VIDEO_PANE, "increase_resolution_button");
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "resolution_value"), "1600x1200");
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "refreshrate_value"), "85 Hz");
    Press(CSettingsScreen::VIDEO_PANE, "increase_resolution_button");
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "resolution_value"), "640x480");
    Press(CSettingsScreen::VIDEO_PANE, "decrease_resolution_button");
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "resolution_value"), "1600x1200");
    // After going back to 1600x1200, the chosen rate index is 0, the first entry of its one-rate
    // list.
    EXPECT_EQ(Screen()->GetChosenRefreshRate(), 0);

    // The stored level is 0, so the list starts at "0"; three increases go round the cycle 0, 2,
    // 4, 0.
    std::vector<std::string> shown{Value(CSettingsScreen::VIDEO_PANE, "multisample_value")};
    for (int32_t i = 0; i < 3; ++i)
    {
        Press(CSettingsScreen::VIDEO_PANE, CSettingsScreen::INCREASE_MULTISAMPLE);
        shown.push_back(Value(CSettingsScreen::VIDEO_PANE, "multisample_value"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "2", "4", "0"}));
    // A decrease from off wraps to the highest supported level, 4.
    Press(CSettingsScreen::VIDEO_PANE, CSettingsScreen::DECREASE_MULTISAMPLE);
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "multisample_value"), "4");
    EXPECT_FALSE(IsDisabled(CSettingsScreen::VIDEO_PANE, CSettingsScreen::INCREASE_MULTISAMPLE));
}

TEST_F(settings_screen, without_multisampling_both_arrows_are_disabled_and_the_value_is_zero)
{
    SupportMultisampling({});
    // With no level supported, the stored 4 cannot be shown; the box reads "0" and neither arrow
    // can change it.
    CSettings::AccessInstance().AccessGraphicsSettings().SetMultisampling(4);
    Open();
    EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "multisample_value"), "0");
    EXPECT_TRUE(IsDisabled(CSettingsScreen::VIDEO_PANE, CSettingsScreen::INCREASE_MULTISAMPLE));
    EXPECT_TRUE(IsDisabled(CSettingsScreen::VIDEO_PANE, CSettingsScreen::DECREASE_MULTISAMPLE));
}

TEST_F(settings_screen, volumes_and_gamma_play_while_shown_and_back_takes_them_back)
{
    CSettings& settings = CSettings::AccessInstance();
    settings.SetMasterVolume(80.0f);
    settings.SetMusicVolume(60.0f);
    settings.AccessGraphicsSettings().SetGamma(50.0f);
    Open();
    // Stored gamma 50 gives a device gamma of 50 / 50 = 1.0 on opening.
    EXPECT_FLOAT_EQ(Screen()->GetDeviceGamma(), 1.0f);
    Slider(CSettingsScreen::AUDIO_PANE, "mastervolume_slider")->SetValue(30.0f, true);
    Slider(CSettingsScreen::AUDIO_PANE, "musicvolume_slider")->SetValue(10.0f, true);
    // Passing true makes each slider report its change, as a drag would.
    Slider(CSettingsScreen::VIDEO_PANE, "gamma_slider")->SetValue(90.0f, true);
    // The gamma preview is applied at once: 90 / 50 = 1.8. Volumes reach the settings only on the
    // next frame.
    EXPECT_FLOAT_EQ(Screen()->GetDeviceGamma(), 1.8f) << "previewed at once";
    EXPECT_FLOAT_EQ(settings.GetMasterVolume(), 80.0f) << "until the frame";
    m_pFrontEnd->Idle();
    EXPECT_FLOAT_EQ(settings.GetMasterVolume(), 30.0f);
    EXPECT_FLOAT_EQ(settings.GetMusicVolume(), 10.0f);
    // Gamma is previewed on the device but not stored until Apply.
    EXPECT_FLOAT_EQ(settings.GetGraphicsSettings().GetGamma(), 50.0f) << "not stored";
    // Back restores the volumes and the device gamma to their values at opening, and writes no
    // file.
    Press(nullptr, CSettingsScreen::BACK_BUTTON);
    EXPECT_FLOAT_EQ(settings.GetMasterVolume(), 80.0f);
    EXPECT_FLOAT_EQ(settings.GetMusicVolume(), 60.0f);
    EXPECT_FLOAT_EQ(Screen()->GetDeviceGamma(), 1.0f) << "Back restores the device gamma";
    EXPECT_TRUE(SavedFile().empty()) << "Back saves nothing";

    // Apply keeps them.
    Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
    Slider(CSettingsScreen::AUDIO_PANE, "mastervolume_slider")->SetValue(30.0f, true);
    Slider(CSettingsScreen::VIDEO_PANE, "gamma_slider")->SetValue(90.0f, true);
    // Apply stores both the volume and the gamma, and leaves the device at the applied gamma.
    Press(nullptr, CSettingsScreen::APPLY_BUTTON);
    EXPECT_FLOAT_EQ(settings.GetMasterVolume(), 30.0f);
    EXPECT_FLOAT_EQ(settings.GetGraphicsSettings().GetGamma(), 90.0f);
    EXPECT_FLOAT_EQ(Screen()->GetDeviceGamma(), 1.8f);
}

TEST_F(settings_screen, a_silent_machine_keeps_its_volumes_locked)
{
    CSettings& settings = CSettings::AccessInstance();
    // A negative master volume marks a machine without sound; every volume slider is locked, and a
    // frame leaves all the stored volumes as they were.
    settings.SetMasterVolume(-1.0f);
    settings.SetMusicVolume(40.0f);
    Open();
    for (char const* pName : {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"})
    {
        EXPECT_TRUE(Slider(CSettingsScreen::AUDIO_PANE, pName)->IsLocked()) << pName;
    }
    m_pFrontEnd->Idle();
    EXPECT_FLOAT_EQ(settings.GetMasterVolume(), -1.0f);
    EXPECT_FLOAT_EQ(settings.GetMusicVolume(), 40.0f);
}

TEST_F(settings_screen, apply_saves_and_closes_announcing_a_restart_only_for_a_new_mode_or_level)
{
    CSettings& settings = CSettings::AccessInstance();
    CGraphicsSettings& graphics = settings.AccessGraphicsSettings();
    CPoint<int> const running = m_pGraphics->GetResolution();
    graphics.AddResolution(running.x, running.y, 60);
    graphics.AddResolution(1600, 1200, 85);
    graphics.SetRefreshRate(60);
    graphics.SetMultisampling(2);
    settings.SetAutosave(CSettings::YEARLY);
    Open();
    Press(nullptr, "settings_tab_1");
    // Autosave goes from YEARLY to FIVE_YEAR, a change that needs no restart.
    Press(CSettingsScreen::GAME_PANE, "increase_autosave_button");
    Press(nullptr, CSettingsScreen::APPLY_BUTTON);
    EXPECT_EQ(settings.GetAutosave(), CSettings::FIVE_YEAR);
    EXPECT_NE(SavedFile().find("FIVE_YEAR"), std::string::npos) << SavedFile();
    // Apply saves, closes to the main menu and shows no notice, and the display size stays as it
    // was.
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(Screen()->IsShown());
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_EQ(graphics.GetSizePoint(), m_Saved.m_Size) << "the mode is unchanged";

    struct SCase
    {
        char const* m_pButton;
        bool m_bMode;
    };
    // One case changes the display mode and the other the multisampling level; each must be saved
    // and must bring exactly one restart notice.
    SCase const cases[] = {{"increase_resolution_button", true}, {CSettingsScreen::INCREASE_MULTISAMPLE, false}};
    for (SCase const& c : cases)
    {
        // The previous file is removed, so a non-empty file proves that this Apply wrote it.
        std::filesystem::remove(m_Folder / "settings.txt");
        Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
        Press(CSettingsScreen::VIDEO_PANE, c.m_pButton);
        Press(nullptr, CSettingsScreen::APPLY_BUTTON);
        EXPECT_FALSE(SavedFile().empty()) << c.m_pButton;
        EXPECT_EQ(Notices(), std::vector<std::string>{Text(KeyString("RESTART_REQ"))}) << c.m_pButton;
        EXPECT_FALSE(Screen()->IsShown());
        // The front end is torn down after each case, so the next case's reopened screen sees that
        // case's notice alone.
        m_pFrontEnd->Deinitialize();
    }
    // The resolution press chose 1600x1200 with its only rate, 85, and the level press went from 2
    // to 4. Both are stored, but the device keeps its running resolution.
    EXPECT_EQ(graphics.GetSizePoint(), CPoint<int>(1600, 1200));
    EXPECT_EQ(graphics.GetRefreshRate(), 85);
    EXPECT_EQ(graphics.GetMultisampling(), 4);
    EXPECT_EQ(m_pGraphics->GetResolution(), running) << "the running mode stays until a restart";
}

TEST_F(settings_screen, a_settings_file_that_cannot_be_written_keeps_the_screen_open_with_a_notice)
{
    // A directory stands at the settings file's path, so Apply's write fails.
    std::filesystem::create_directories(m_Folder / "settings.txt");
    Open();
    Press(nullptr, "settings_tab_1");
    Press(CSettingsScreen::GAME_PANE, "increase_difficulty_button");
    Press(nullptr, CSettingsScreen::APPLY_BUTTON);
    // The failure shows the alert notice, keeps the screen open, and leaves Apply and Back usable
    // for another try or for leaving.
    EXPECT_EQ(Notices(), std::vector<std::string>{Text(KeyString("SM_ALERT"))});
    EXPECT_TRUE(Screen()->IsShown());
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_SETTINGS);
    EXPECT_FALSE(IsDisabled(nullptr, CSettingsScreen::APPLY_BUTTON));
    EXPECT_FALSE(IsDisabled(nullptr, CSettingsScreen::BACK_BUTTON));
    // What was stored stays in memory.
    EXPECT_EQ(CSettings::AccessInstance().GetDifficulty(), Screen()->GetCurrentDifficulty());
}

TEST_F(settings_screen, settings_out_of_range_open_in_range_and_store_in_range)
{
    // Each case stores values far outside their ranges, opens the screen, presses arrows, applies,
    // and checks that both the shown and the stored values are back in range.
    CSettings& settings = CSettings::AccessInstance();
    CGraphicsSettings& graphics = settings.AccessGraphicsSettings();
    struct SCase
    {
        int32_t m_nAutosave;
        int32_t m_nDifficulty;
        float m_fGamma;
        float m_fVolume;
        int32_t m_nMultisampling;
        int32_t m_nRefresh;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The cases cover large, negative, extreme-integer, NaN and infinite values. Only 800x600 at
    // 60 Hz is offered, so the resolution and refresh boxes must show that mode whatever rate is
    // stored.
    SCase const cases[] = {
        {99, -7, 150.0f, 1.0e9f, 99, 12345},
        {-1, 5, -5.0f, -0.005f, 3, -60},
        {2147483647, -2147483647, nan, nan, -2, 0},
        {4, 0, std::numeric_limits<float>::infinity(), 250.0f, 1, 60},
    };
    graphics.AddResolution(800, 600, 60);
    for (SCase const& c : cases)
    {
        settings.SetAutosave(static_cast<CSettings::AUTOSAVE>(c.m_nAutosave));
        settings.SetDifficulty(static_cast<CSettings::DIFFICULTY>(c.m_nDifficulty));
        graphics.SetGamma(c.m_fGamma);
        graphics.SetMultisampling(c.m_nMultisampling);
        graphics.SetRefreshRate(c.m_nRefresh);
        settings.SetMusicVolume(c.m_fVolume);
        // The front end's views are made anew, the settings screen with them.
        if (m_pFrontEnd == nullptr)
        {
            // The first case builds the front end. Later cases re-create its views through Free
            // and RestoreDeviceObjects, so the new screen reads the newly stored out-of-range
            // values.
            Open();
        }
        else
        {
            m_pFrontEnd->FreeDeviceObjects();
            m_pFrontEnd->RestoreDeviceObjects();
            Click(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
        }
        ASSERT_NE(Screen(), nullptr);
        EXPECT_GE(Screen()->GetChosenAutosave(), 0);
        EXPECT_LE(Screen()->GetChosenAutosave(), 4);
        EXPECT_GE(Screen()->GetCurrentDifficulty(), 0);
        EXPECT_LE(Screen()->GetCurrentDifficulty(), 4);
        EXPECT_GE(Screen()->GetDeviceGamma(), 0.0f);
        EXPECT_LE(Screen()->GetDeviceGamma(), 2.0f);
        EXPECT_NE(Value(CSettingsScreen::GAME_PANE, "autosave_value"), "");
        EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "resolution_value"), "800x600");
        EXPECT_EQ(Value(CSettingsScreen::VIDEO_PANE, "refreshrate_value"), "60 Hz");
        for (char const* pPane : {CSettingsScreen::GAME_PANE, CSettingsScreen::VIDEO_PANE})
        {
            TWindow* const pWindow = Pane(pPane);
            // Arrow buttons are split between the game and video panes, so each name is tried in
            // both panes and skipped where a pane lacks it.
            for (char const* pButton :
                 {"increase_autosave_button", "decrease_difficulty_button", "increase_resolution_button",
                  "decrease_refreshrate_button", "increase_multisample_button", "decrease_multisample_button"})
            {
                if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
                {
                    pFound->NotifyClicked();
                }
            }
        }
        // Apply then stores what the screen holds. The checks below show that every stored value
        // is in range, whatever the case began with.
        Press(nullptr, CSettingsScreen::APPLY_BUTTON);
        EXPECT_GE(graphics.GetGamma(), 0.0f);
        EXPECT_LE(graphics.GetGamma(), 100.0f);
        EXPECT_GE(settings.GetMusicVolume(), 0.0f);
        EXPECT_LE(settings.GetMusicVolume(), 100.0f);
        EXPECT_GE(static_cast<int32_t>(settings.GetAutosave()), 0);
        EXPECT_LE(static_cast<int32_t>(settings.GetAutosave()), 4);
        EXPECT_GE(static_cast<int32_t>(settings.GetDifficulty()), 0);
        EXPECT_LE(static_cast<int32_t>(settings.GetDifficulty()), 4);
        // The level must be off or one of the two supported levels, 2 or 4.
        int32_t const nLevel = graphics.GetMultisamplingLevel();
        EXPECT_TRUE(nLevel == 0 || nLevel == 2 || nLevel == 4) << nLevel;
        m_pFrontEnd->Deinitialize();
    }
}
} // namespace settingsscreentest
