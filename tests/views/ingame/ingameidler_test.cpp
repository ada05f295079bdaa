// The screen's idler on a single-player game of the sample world: the interface it builds (the widget tree after
// building, a client's speed buttons, the tutorial's messages), an interface file cut short, the map modes as a table,
// the top bar's texts and blinks, the notices' frames, keys through the input queue, and a session of clicks and keys
// that leaves the game as a game without a screen leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/sound.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/map/map.h"
#include "game/rules/religion.h"
#include "game/messages/messagehandler.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "game/world/digest.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guidump.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "support/logrecorder.h"
#include "support/samplegame.h"
#include "views/country/countryview.h"
#include "views/country/gotobox.h"
#include "views/country/papacyview.h"
#include "views/country/peaceview.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/console.h"
#include "views/ingame/mapcursor.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/unitviews.h"
#include "views/ingame/ingamescreen.h"
#include "views/ledger/statisticsledger.h"
#include "views/map/rz5camera.h"
#include "views/messages/hreview.h"
#include "views/outliner/outliner.h"
#include "views/province/provinceview.h"

namespace
{
using ingamescreen::IngameInterface;
using ingamescreen::IngameScreen;
using ingamescreen::ShownTypes;

TEST_F(IngameScreen, AfterBuildingTheGameIsPausedAndOnlyTheBarsMinimapIconsAndLogButtonShow)
{
    // Build is the fixture's setup of the idler on the default interface text and the shared game.
    Build();
    EXPECT_TRUE(m_pIdler->IsPaused());
    // An empty set means every name the screen looked up in the interface was found; the
    // cut-interface test below shows how names land here when a lookup fails.
    EXPECT_TRUE(m_pIdler->GetMissingNames().empty());
    // ShownTypes flattens the dump to the names of shown widgets; the set drops repeats, so each
    // count below is 0 or 1.
    std::vector<std::string> const shown = ShownTypes(guidump::DumpWidgetTree(*m_pGui));
    std::set<std::string> const windows(shown.begin(), shown.end());
    for (char const* pVisible : {"topbar", "menubar", "minimap_bg", "minimap_pic", "diplomessageicons_window",
                                 "OPENbutton", "mapmode_1", "button_pause"})
    {
        // The name is streamed into the failure message so a failing row says which widget was
        // wrong.
        EXPECT_EQ(windows.count(pVisible), 1U) << pVisible;
    }
    for (char const* pHidden : {"domesticpanel", "menu", "multi_unitpanel", "endgame_dialog", "messagelog_window",
                                "chat_window", "pause_bg", "PauseText", "PauseText_2", "console_edit", "tab_court",
                                "menu_panel", "closebutton", "outliner", "outliner_configuration", "hre_window",
                                "papacy_window", "peace_window", "menu_settings", "goto_box", "ledger"})
    {
        EXPECT_EQ(windows.count(pHidden), 0U) << pHidden;
    }
    // Terrain is marked; the whole map is asked for.
    EXPECT_EQ(MenuButton("mapmode_1")->GetFrame(), 2);
    // Frame 2 marks the current mode's button and frame 1 every other mode button, the convention
    // the map-mode table test checks for all six.
    EXPECT_EQ(MenuButton("mapmode_2")->GetFrame(), 1);
    // Building asks for the full redraw mask and for one province entry of -1, which stands for
    // the whole map rather than a province id.
    EXPECT_EQ(m_pIdler->NeedsUpdate(), CInGameIdler::BUILD_REDRAW_MASK);
    ASSERT_EQ(m_pIdler->GetNeedsUpdateProvinces().size(), 1U);
    EXPECT_EQ(m_pIdler->GetNeedsUpdateProvinces().front(), -1);
    // The same tree after a frame: the pause banner shows.
    m_pIdler->Idle();
    std::vector<std::string> const after = ShownTypes(guidump::DumpWidgetTree(*m_pGui));
    // Only the first pause text line appears once a frame has run; the second stays hidden.
    EXPECT_NE(std::find(after.begin(), after.end(), "pause_bg"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "PauseText"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "PauseText_2"), after.end());
    // Releasing the device objects tears the interface down: IsInterfaceBuilt turns false at once,
    // while the killed widgets stay in the root until its next pass.
    m_pIdler->FreeDeviceObjects();
    EXPECT_FALSE(m_pIdler->IsInterfaceBuilt());
    // Killed objects leave the root at its next pass.
    Frame(-100, -100);
    EXPECT_EQ(ShownTypes(guidump::DumpWidgetTree(*m_pGui)), std::vector<std::string>{});
}

// The text of a file of the sample data.
std::string SampleDataText(char const* pPath)
{
    // Opened in binary mode so the text reaches the interface parser byte for byte; a missing file
    // gives an empty string, which the caller checks only for the main in-game file.
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    // Streaming rdbuf copies every byte up to the end of the file.
    text << file.rdbuf();
    return text.str();
}

// Builds from the sample interface files joined into one text, then drives every panel operation
// so each name the screen looks up is asked for at least once; the missing set must end up empty.
TEST_F(IngameScreen, TheSampleInterfaceDefinesEveryNameTheScreenUses)
{
    std::string const sample = SampleDataText("interface/ingame.gui");
    // Guards against a wrong data folder: without this file every later check would fail for an
    // unrelated reason.
    ASSERT_FALSE(sample.empty());
    Build(SampleDataText("interface/core.gui") + sample + SampleDataText("interface/dialogs.gui") +
          SampleDataText("interface/domestic.gui") + SampleDataText("interface/outliner.gui") +
          SampleDataText("interface/province.gui") + SampleDataText("interface/ledger.gui") +
          SampleDataText("interface/goto.gui") + SampleDataText("interface/papacy.gui") +
          SampleDataText("interface/spies.gui") +
          SampleDataText("interface/peace.gui") +
          SampleDataText("interface/diplomacy.gui") +
          SampleDataText("interface/settings.gui"));
    // Two frames run before the banner is read, since the first test shows the banner appearing
    // only after a frame.
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        m_pIdler->Idle();
    }
    // Built paused: the banner shows its text from the sample localisation.
    ASSERT_NE(m_pIdler->GetPauseText(), nullptr);
    EXPECT_TRUE(m_pIdler->IsPaused());
    EXPECT_TRUE(m_pIdler->GetPauseText()->IsShown());
    EXPECT_STREQ(m_pIdler->GetPauseText()->GetText().GetCharPtr(), "Game Paused");
    // Each call below opens or closes a part of the interface only so that its widget names are
    // looked up; results are not checked one by one but through the missing set at the end.
    m_pIdler->ToggleCountry();
    m_pIdler->OpenIngameMenu();
    m_pIdler->OpenSaveWindow();
    m_pIdler->OpenMessageSettings();
    m_pIdler->OnChatClose();
    m_pIdler->ShowHRE();
    m_pIdler->ShowPapacy();
    m_pIdler->ToggleOutliner();
    m_pIdler->ShowOutlinerConfig(nullptr);
    m_pIdler->GotoButton();
    m_pIdler->OpenSettings();
    m_pIdler->OpenStatisticsLedger();
    ASSERT_NE(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_TRUE(m_pIdler->GetStatisticsLedger()->GetWindow().Exists());
    EXPECT_NE(m_pIdler->GetGotoBox()->GetEditField(), nullptr);
    // The second toggle closes the outliner the first one opened, leaving it as it was at
    // building.
    m_pIdler->ToggleOutliner();
    // The province panel with its background, name and owner, on an own province and a page of it.
    m_pIdler->SetCityView(Player()->GetCapital());
    // The page is forced so the province view's widgets for that page are looked up as well.
    m_pIdler->ForceCoTView();
    CVector2<short> panel;
    EXPECT_TRUE(m_pIdler->GetProvinceView()->GetMainWindowPosition(panel));
    // The province panel must start right under the icons window: the icons' screen y plus their
    // height equals the panel's y.
    EXPECT_EQ(m_pIdler->GetWindow("diplomessageicons_window")->GetScreenPosition().y +
                  m_pIdler->GetWindow("diplomessageicons_window")->GetSize().y,
              panel.y);
    m_pIdler->HideCityView();
    // Checked only after the province view is hidden, so lookups made while hiding count too.
    EXPECT_EQ(m_pIdler->GetMissingNames(), std::set<std::string>{});
    // The mode's name comes from the sample localisation.
    CTextBox* const pName = m_pIdler->GetWindow("menubar")->GetTextBox(CString("mapmode_name"));
    EXPECT_STREQ(pName->GetText().GetCharPtr(), "Terrain");
    m_pIdler->MapModePolitical();
    EXPECT_STREQ(pName->GetText().GetCharPtr(), "Political");
    // Terrain is restored because the rendering mode lives in the global settings, which outlast
    // this screen.
    m_pIdler->MapModeTerrain();
}

TEST_F(IngameScreen, LogButtonTogglesTheLogAndTheOpenButton)
{
    Build();
    // The log sits inside the menu bar, so it is looked up as the bar's sub-window rather than as
    // a top window.
    TWindow* const pLog = m_pIdler->GetWindow("menubar")->GetSubWindow(CString("messagelog_window"));
    TButton* const pOpen = m_pIdler->GetWindow("menubar")->GetButton(CString("OPENbutton"));
    ASSERT_NE(pLog, nullptr);
    EXPECT_FALSE(pLog->IsShown());
    EXPECT_TRUE(pOpen->IsShown());
    // Building toggled the log closed: the next toggle waits for the frame's end.
    m_pIdler->Idle();
    // The click shows the log and hides the open button in one step; the button comes back when
    // the log closes.
    Click(pOpen);
    EXPECT_TRUE(pLog->IsShown());
    EXPECT_FALSE(pOpen->IsShown());
    // The icons window sits on the log.
    CFixedWindow* const pIcons = m_pIdler->GetWindow("diplomessageicons_window");
    // The same alignment rule as the province panel: the icons window's bottom edge meets the
    // log's top.
    EXPECT_EQ(pIcons->GetScreenPosition().y + pIcons->GetSize().y, pLog->GetScreenPosition().y);
    // Another frame before the close button, so the close toggle is not held back by the open one
    // made in this frame.
    m_pIdler->Idle();
    Click(pLog->GetButton(CString("closebutton")));
    EXPECT_FALSE(pLog->IsShown());
    EXPECT_TRUE(pOpen->IsShown());
}

TEST_F(IngameScreen, MenuButtonsOpenAndCloseTheMenuAndItsPages)
{
    Build();
    CFixedWindow* const pMenu = m_pIdler->GetWindow("menu");
    TWindow* const pPanel = pMenu->GetSubWindow(CString("menu_panel"));
    TWindow* const pSave = pMenu->GetSubWindow(CString("menu_save"));
    // MenuButton is the fixture's lookup of a menu bar button; menu_button opens the menu showing
    // its main panel.
    Click(MenuButton("menu_button"));
    EXPECT_TRUE(pMenu->IsShown());
    EXPECT_TRUE(pPanel->IsShown());
    // Opening a page swaps it in for the main panel instead of stacking over it.
    Click(pPanel->GetButton(CString("menu_save_button")));
    EXPECT_TRUE(pSave->IsShown());
    EXPECT_FALSE(pPanel->IsShown());
    // "cancel" is the menu button's glue: from a page it leads back to the main panel, from there it closes.
    Click(pSave->GetButton(CString("cancel")));
    EXPECT_TRUE(pMenu->IsShown());
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_FALSE(pSave->IsShown());
    // With the main panel showing, the menu button closes the whole menu.
    Click(MenuButton("menu_button"));
    EXPECT_FALSE(pMenu->IsShown());
    // Opened once more so that HideAll has a shown menu to close.
    Click(MenuButton("menu_button"));
    m_pIdler->HideAll();
    EXPECT_FALSE(pMenu->IsShown());
}

TEST_F(IngameScreen, DomesticPanelTabsMarkOneTabAndTheShieldTogglesThePanel)
{
    Build();
    CFixedWindow* const pPanel = m_pIdler->GetWindow("domesticpanel");
    // The shield in the top bar is the domestic panel's toggle.
    Click(m_pIdler->GetWindow("topbar")->GetButton(CString("player_shield")));
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_TRUE(m_pIdler->IsDomesticPanelOpen());
    Click(pPanel->GetButton(CString("tab_court")));
    // tab_court sits at index 3 of TAB_BUTTONS, which is the index GetCurrentTab reports.
    EXPECT_EQ(m_pIdler->GetCurrentTab(), 3);
    // TAB_BUTTONS and TAB_WINDOWS run in parallel: only index 3 must carry the marked frame 2 and
    // have its window shown.
    for (size_t i = 0; i < CInGameIdler::TAB_BUTTONS.size(); ++i)
    {
        EXPECT_EQ(pPanel->GetButton(CString(CInGameIdler::TAB_BUTTONS[i]))->GetFrame(), i == 3 ? 2 : 1)
            << CInGameIdler::TAB_BUTTONS[i];
        EXPECT_EQ(pPanel->GetSubWindow(CString(CInGameIdler::TAB_WINDOWS[i]))->IsShown(), i == 3)
            << CInGameIdler::TAB_WINDOWS[i];
    }
    // ResetTabs puts every tab button back to frame 1; whether it also hides the tab windows is
    // not checked here.
    m_pIdler->ResetTabs();
    for (char const* pTab : CInGameIdler::TAB_BUTTONS)
    {
        EXPECT_EQ(pPanel->GetButton(CString(pTab))->GetFrame(), 1) << pTab;
    }
    // HideAll closes the panel and clears the open flag together.
    m_pIdler->HideAll();
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_FALSE(m_pIdler->IsDomesticPanelOpen());
    // A tab's operation opens the panel on that tab, also from closed (the tutorial and the messages call them).
    Click(pPanel->GetButton(CString("tab_overview")));
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_TRUE(m_pIdler->IsDomesticPanelOpen());
    EXPECT_TRUE(pPanel->GetSubWindow(CString("domesticpanel_overview"))->IsShown());
    EXPECT_FALSE(pPanel->GetSubWindow(CString("domesticpanel_court"))->IsShown());
}

// How many logged lines hold the text, whatever their category.
int CountLogged(support::CLogRecorder const& log, std::string const& text)
{
    // A substring match, so a longer line that holds the text counts as well; count_if's
    // difference type is cast to int for the comparisons.
    return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](support::SLoggedLine const& line) {
        return line.m_Text.find(text) != std::string::npos;
    }));
}

TEST_F(IngameScreen, AResetViewWaitsForAFrameWithThePanelOpen)
{
    Build();
    // One tab view per tab window, in the same order, so GetTabViews()[i] serves TAB_WINDOWS[i].
    ASSERT_EQ(m_pIdler->GetTabViews().size(), CInGameIdler::TAB_WINDOWS.size());
    for (size_t i = 0; i < CInGameIdler::TAB_WINDOWS.size(); ++i)
    {
        EXPECT_EQ(m_pIdler->GetTabViews()[i]->GetWindowName(), CInGameIdler::TAB_WINDOWS[i]);
    }
    CFixedWindow* const pPanel = m_pIdler->GetWindow("domesticpanel");
    TWindow* const pEconomy = pPanel->GetSubWindow(CString("domesticpanel_economy"));
    // Closed: the request waits; ReShowCurrentView changes nothing.
    m_pIdler->ResetView();
    m_pIdler->ReShowCurrentView();
    m_pIdler->Idle();
    EXPECT_TRUE(m_pIdler->IsResetViewRequested());
    EXPECT_FALSE(pEconomy->IsShown());
    // Open on the economy tab: the next frame shows the tab again and clears the request.
    m_pIdler->ToggleCountry();
    m_pIdler->ViewEconomy();
    pEconomy->Hide();
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->IsResetViewRequested());
    EXPECT_TRUE(pEconomy->IsShown());
    // With the panel open, ReShowCurrentView shows the current tab at once, without waiting for a
    // frame.
    pEconomy->Hide();
    m_pIdler->ReShowCurrentView();
    EXPECT_TRUE(pEconomy->IsShown());
}

TEST_F(IngameScreen, AClientsSpeedButtonsAreDisabledAndUnbound)
{
    // A session that is not its master and has no transport: whatever it is given to post, it logs as dropped.
    CSession client(CString("client"), CString("NoAdress"), SESSION_BASIC_CLIENT, 666, 32, 0, 0, CVersion(CString()),
                    false);
    // Not being the master is what the screen reads to disable the speed buttons.
    ASSERT_FALSE(client.IsMaster());
    // IngameInterface() gives the default interface text; the second argument is the session the
    // screen reads.
    Build(IngameInterface(), &client);
    CFixedWindow* const pTopBar = m_pIdler->GetWindow("topbar");
    // The recorder collects log lines from here on, so only the clicks below are counted.
    support::CLogRecorder log;
    for (char const* pName : {"button_speedup", "button_speeddown"})
    {
        TButton* const pButton = pTopBar->GetButton(CString(pName));
        EXPECT_EQ(pButton->GetState(), BUTTON_DISABLED) << pName;
        // A disabled button must not run its operation; had it posted a speed command, this
        // session would log it as dropped.
        Click(pButton);
    }
    // No dropped line proves neither click posted a command.
    EXPECT_EQ(CountLogged(log, "command dropped"), 0);
    // The pause button is bound on every machine.
    Click(pTopBar->GetButton(CString("button_pause")));
    // The screen is built paused, so one click on the pause button resumes the game.
    EXPECT_FALSE(m_pIdler->IsPaused());
}

TEST_F(IngameScreen, TheHostsSpeedButtonsPostTheSpeedCommands)
{
    Build();
    CFixedWindow* const pTopBar = m_pIdler->GetWindow("topbar");
    int32_t const speed = Game()->GetGamespeed();
    // The first click always moves the speed: up when below 4, down otherwise, taking 4 as the
    // highest speed.
    bool const up = speed < 4;
    Click(pTopBar->GetButton(CString(up ? "button_speedup" : "button_speeddown")));
    // A click only posts the command; the session's Update carries it out before the speed is
    // read.
    s_pGame->AccessSession().Update();
    EXPECT_EQ(Game()->GetGamespeed(), up ? speed + 1 : speed - 1);
    // The opposite button brings the speed back, leaving the shared game as it was found.
    Click(pTopBar->GetButton(CString(up ? "button_speeddown" : "button_speedup")));
    s_pGame->AccessSession().Update();
    EXPECT_EQ(Game()->GetGamespeed(), speed);
}

TEST_F(IngameScreen, TheTutorialLeavesMessagesOff)
{
    // Disabled first so the result shows who enables it: building in the tutorial leaves messages
    // off, building outside it turns them on.
    CMessageHandler::AccessInstance().Disable();
    Game()->SetTutorial(true);
    Build();
    EXPECT_FALSE(CMessageHandler::AccessInstance().IsEnabled());
    Game()->SetTutorial(false);
    // The first screen is released before the second is built.
    m_pIdler.reset();
    Build();
    EXPECT_TRUE(CMessageHandler::AccessInstance().IsEnabled());
}

TEST_F(IngameScreen, AnInterfaceMissingNamesLogsEachOnceAndSkipsItsBindings)
{
    support::CLogRecorder log;
    // Names with a slash stand for a widget inside a window, the others for top windows; each is
    // left out of the generated interface text.
    std::set<std::string> const cut = {"menu",          "multi_unitpanel", "menubar/mapmode_4", "menubar/chat_window",
                                       "topbar/text_gold", "topbar/icon_spy", "minimap_bg",     "endgame_dialog"};
    Build(IngameInterface(cut));
    // Everything else is bound: the other modes still switch, the menu button does nothing.
    Click(MenuButton("mapmode_2"));
    // mapmode_2 still switches to political although another mode button is cut.
    EXPECT_EQ(m_pIdler->GetMapMode(), CInGameIdler::MAP_POLITICAL);
    // The menu window is gone, so this click only has to pass without effect.
    Click(MenuButton("menu_button"));
    Click(MenuButton("mapmode_1"));
    // The top bar asks for its widgets every frame, and for a blinking icon when its number changes.
    CFixedPoint const spies = Player()->GetAmountOfEnvoys(ENVOY_SPIES);
    // Changing the spies from 2 to 3 across frames makes the top bar ask for the cut spy icon to
    // blink it.
    SetEnvoys(ENVOY_SPIES, CFixedPoint(2));
    m_pIdler->Idle();
    SetEnvoys(ENVOY_SPIES, CFixedPoint(3));
    m_pIdler->Idle();
    // A frame with no change still looks up the top bar's widgets, asking again for the same
    // missing names.
    m_pIdler->Idle();
    // The player's spies are put back, leaving the shared game as it was found.
    SetEnvoys(ENVOY_SPIES, spies);
    // These calls reach the settings, the menu's save page and the chat window, names asked for
    // outside the frame.
    m_pIdler->OpenSettings();
    m_pIdler->OpenSaveWindow();
    m_pIdler->OnChatClose();
    std::set<std::string> const missing = m_pIdler->GetMissingNames();
    for (std::string const& name : cut)
    {
        EXPECT_EQ(missing.count(name), 1U) << name;
    }
    // Each missing name is logged once, however often it was asked for.
    for (std::string const& name : cut)
    {
        // The exact log line, with the name in double quotes; exactly one match proves that
        // repeated lookups log once.
        std::string const line = "The interface defines no \"" + name + "\"";
        EXPECT_EQ(CountLogged(log, line), 1) << name;
    }
    // No name outside the cut set is missing, so the rest of the generated interface is complete.
    EXPECT_EQ(missing.size(), cut.size());
}

// The map modes: operation, value, button, rendering mode and option bits.
struct SMapModeCase
{
    // Pointer to the idler's operation for this mode, called with no arguments.
    void (CInGameIdler::*pOperation)();
    // The value GetMapMode must return after the operation.
    int32_t nMode;
    // The menu bar button that must carry frame 2 afterwards.
    char const* pButton;
    // The expected rendering mode, compared as an int with the settings' mode.
    int32_t nRenderingMode;
    // The mask that, applied to the user's options, gives the options in effect.
    uint32_t nOptions;
};

TEST_F(IngameScreen, MapModesSetTheirValueButtonsRenderingAndOptions)
{
    Build();
    std::vector<int> played;
    // The recording sound puts each played sound id into played; "click" is then tied to id 31, so
    // one click shows as {31}.
    CSound::SetInstance(new guitest::CRecordingSound(&played));
    CSound::AddNameIdRelation(CString("click"), 31);
    // Terrain comes last so the screen ends in the mode it was built in; its row still plays a
    // click because diplomacy was current before it.
    SMapModeCase const cases[] = {
        {&CInGameIdler::MapModePolitical, 1, "mapmode_2", 2, 0xffbe},
        {&CInGameIdler::MapModeReligion, 2, "mapmode_3", 3, 0xffba},
        {&CInGameIdler::MapModeEmpire, 3, "mapmode_4", 5, 0xffba},
        {&CInGameIdler::MapModeTrade, 4, "mapmode_5", 4, 0xffba},
        {&CInGameIdler::MapModeDiplomacy, 5, "mapmode_6", 6, 0xffba},
        {&CInGameIdler::MapModeTerrain, 0, "mapmode_1", 0, 0xffff},
    };
    // A reference into the live settings, so after each operation it reads the mode and options
    // just applied.
    CMapRenderingOptions const& options = CSettings::AccessInstance().GetMapRenderOptions();
    for (SMapModeCase const& row : cases)
    {
        SCOPED_TRACE(row.pButton);
        played.clear();
        (m_pIdler.get()->*row.pOperation)();
        EXPECT_EQ(m_pIdler->GetMapMode(), row.nMode);
        EXPECT_EQ(static_cast<int32_t>(options.GetMode()), row.nRenderingMode);
        // The options in effect must equal the user's options masked by the row's bits, so a mode
        // can only turn user options off.
        EXPECT_EQ(options.GetOptions(), options.GetUserOptions() & row.nOptions);
        // Exactly one click sound per change of mode.
        EXPECT_EQ(played, std::vector<int>{31});
        for (int32_t i = 1; i <= 6; ++i)
        {
            std::string const name = "mapmode_" + std::to_string(i);
            EXPECT_EQ(MenuButton(name.c_str())->GetFrame(), name == row.pButton ? 2 : 1) << name;
        }
        // The mode's button itself: the current mode again is silent.
        played.clear();
        // Clicking the current mode's button again plays nothing and keeps the mode.
        Click(MenuButton(row.pButton));
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(m_pIdler->GetMapMode(), row.nMode);
    }
}

TEST_F(IngameScreen, TheRecolourBitReappliesAColourModeAndNothingInTerrain)
{
    Build();
    // One frame runs before the settings are tampered with, so building's own requests are done
    // first.
    m_pIdler->Idle();
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    // Terrain: the bit is cleared and nothing else changes.
    options.SetMode(CMapRenderingOptions::MODE_TRADE);
    MenuButton("mapmode_3")->SetFrame(2);
    // Only the recolour bit is requested.
    m_pIdler->SetNeedsUpdate(CInGameIdler::RECOLOUR_BIT, 0);
    m_pIdler->Idle();
    // The frame consumes the bit even in terrain, where it leaves the tampered mode and frame as
    // they are.
    EXPECT_EQ(m_pIdler->NeedsUpdate(), 0U);
    EXPECT_EQ(options.GetMode(), CMapRenderingOptions::MODE_TRADE);
    EXPECT_EQ(MenuButton("mapmode_3")->GetFrame(), 2);
    // A colour mode is applied again: its frames and rendering come back.
    m_pIdler->MapModeReligion();
    options.SetMode(CMapRenderingOptions::MODE_TRADE);
    MenuButton("mapmode_1")->SetFrame(2);
    m_pIdler->SetNeedsUpdate(CInGameIdler::RECOLOUR_BIT, 0);
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->NeedsUpdate(), 0U);
    EXPECT_EQ(options.GetMode(), CMapRenderingOptions::MODE_RELIGION);
    EXPECT_EQ(MenuButton("mapmode_1")->GetFrame(), 1);
    EXPECT_EQ(MenuButton("mapmode_3")->GetFrame(), 2);
}

TEST(IngameTopBarTexts, StabilityEnvoyColoursAndSpeedFrames)
{
    struct SStability
    {
        double fValue;
        char const* pText;
    };
    for (SStability const& row : {SStability{0.0, "+0"}, SStability{-0.5, "0"}, SStability{2.0, "+2"},
                                  SStability{-2.0, "-2"}, SStability{2.9, "+2"}, SStability{-2.9, "-2"}})
    {
        // The shown number drops the fraction and keeps a sign: 2.9 shows +2 and -2.9 shows -2,
        // while -0.5 comes out as 0 without a sign and an exact 0 as +0.
        EXPECT_EQ(std::string(CInGameIdler::StabilityText(CFixedPoint(row.fValue)).GetCharPtr()), row.pText)
            << row.fValue;
    }
    struct SColour
    {
        int32_t nKind;
        int32_t nCount;
        char cCode;
    };
    // The rows pin the colour letter per kind and count: merchants at 0, -1 and 6 give g, at 1 and
    // 3 W and at 5 G, while colonists at 0, 5 and 9 give G.
    SColour const colours[] = {{ENVOY_MERCHANTS, 5, 'G'},  {ENVOY_MERCHANTS, 6, 'g'},  {ENVOY_MERCHANTS, 3, 'W'},
                               {ENVOY_MERCHANTS, 0, 'g'},  {ENVOY_MERCHANTS, -1, 'g'}, {ENVOY_MERCHANTS, 1, 'W'},
                               {ENVOY_COLONISTS, 5, 'G'},  {ENVOY_COLONISTS, 0, 'G'},  {ENVOY_COLONISTS, 3, 'W'},
                               {ENVOY_COLONISTS, 9, 'G'},  {ENVOY_DIPLOMATS, 4, 'W'},  {ENVOY_SPIES, 5, 'G'},
                               {ENVOY_MISSIONARIES, 7, 'g'}};
    for (SColour const& row : colours)
    {
        std::string const code = CInGameIdler::EnvoyColour(row.nKind, row.nCount).GetCharPtr();
        // The expected code is the prefix byte followed by the row's letter, compared as a
        // std::string.
        EXPECT_EQ(code, std::string("\xa7") + row.cCode) << row.nKind << " " << row.nCount;
    }
    // Paused gives frame 1 whatever the speed; running speeds 0 to 4 give frames 2 to 6.
    EXPECT_EQ(CInGameIdler::SpeedFrame(true, 4), 1);
    EXPECT_EQ(CInGameIdler::SpeedFrame(true, 0), 1);
    for (int32_t speed = 0; speed <= 4; ++speed)
    {
        EXPECT_EQ(CInGameIdler::SpeedFrame(false, speed), 2 + speed);
    }
}

TEST_F(IngameScreen, TopBarWritesTheCountryAndBlinksOnlyFromTheSecondCall)
{
    Build();
    CCountry& player = *Player();
    CFixedPoint const treasury = player.GetTreasury();
    CFixedPoint const stability = player.GetStability();
    // Treasury 12.7 shows 12, -3.5 shows -3.
    player.ChangeTreasury(CFixedPoint(12.7) - treasury);
    player.SetStability(CFixedPoint(2));
    // The count of updateables serves as the count of running blinks.
    int32_t const blinksBefore = m_pIdler->GetNumberOfUpdateables();
    m_pIdler->UpdateTopText();
    EXPECT_EQ(TopText("text_gold"), "12");
    EXPECT_EQ(TopText("text_stability"), "+2");
    // The nation text is the name of the local human's country tag.
    EXPECT_EQ(TopText("PlayerNationText"), std::string(Game()->GetLocalHuman().GetCountryTag().GetName().GetCharPtr()));
    EXPECT_FALSE(TopText("DateText").empty());
    int32_t const merchants = player.GetAmountOfEnvoys(ENVOY_MERCHANTS).GetTruncated();
    // The merchants text is the colour code for the count, the count, then the W code; with 5
    // merchants that is the G code, "5" and the W code.
    EXPECT_EQ(TopText("text_merchants"), CInGameIdler::EnvoyColour(ENVOY_MERCHANTS, merchants).GetCharPtr() +
                                             std::to_string(merchants) + "\xa7W");
    // The first call blinks nothing, whatever it shows.
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), blinksBefore);
    // The same values again: nothing blinks; a fraction of an envoy neither.
    CFixedPoint const spies = player.GetAmountOfEnvoys(ENVOY_SPIES);
    CFixedPoint const diplomats = player.GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    // A quarter added to the whole spies count leaves the shown number the same, so it must not
    // blink.
    SetEnvoys(ENVOY_SPIES, CFixedPoint(spies.GetTruncated()) + CFixedPoint(0.25));
    m_pIdler->UpdateTopText();
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), blinksBefore);
    // A whole change blinks its icon once each.
    player.ChangeTreasury(CFixedPoint(-3.5) - player.GetTreasury());
    player.SetStability(CFixedPoint(-2));
    // Diplomats go to 2, or to 3 when already 2, so the whole count always changes.
    SetEnvoys(ENVOY_DIPLOMATS, CFixedPoint(diplomats.GetTruncated() == 2 ? 3 : 2));
    m_pIdler->UpdateTopText();
    EXPECT_EQ(TopText("text_gold"), "-3");
    EXPECT_EQ(TopText("text_stability"), "-2");
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), blinksBefore + 2);
    // Everything changed above is put back for the shared game.
    SetEnvoys(ENVOY_SPIES, spies);
    SetEnvoys(ENVOY_DIPLOMATS, diplomats);
    player.ChangeTreasury(treasury - player.GetTreasury());
    player.SetStability(stability);
    // The speed indicator: paused shows frame 1.
    CRZIcon* const pSpeed = m_pIdler->GetWindow("topbar")->GetIcon(CString("speed_indicator"));
    ASSERT_TRUE(m_pIdler->IsPaused());
    EXPECT_EQ(pSpeed->GetFrame(), 1);
    // Once running, the indicator follows the game speed as 2 plus the speed, the same as
    // SpeedFrame gives.
    m_pIdler->SetPaused(false);
    m_pIdler->UpdateTopText();
    EXPECT_EQ(pSpeed->GetFrame(), 2 + Game()->GetGamespeed());
}

TEST(IngameDragBox, TheBoxIsAClosedRectangleFlatAtHeightZero)
{
    // Start and current points given with heights (the terrain's), in every direction of the drag.
    struct SDrag
    {
        CVector3<float> start;
        CVector3<float> current;
    };
    // The second drag runs the other way round and the third has no size; each must still give the
    // same order of points.
    SDrag const drags[] = {{{10.0f, 3.5f, 20.0f}, {40.0f, 7.0f, 50.0f}},
                           {{40.0f, -2.0f, 50.0f}, {10.0f, 1.0f, 20.0f}},
                           {{5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}}};
    for (SDrag const& drag : drags)
    {
        // Five points: the four corners, then the start again, closing the outline.
        std::array<CVector3<float>, 5> const points = CInGameIdler::DragBoxPoints(drag.start, drag.current);
        EXPECT_EQ(points.front().x, points.back().x);
        EXPECT_EQ(points.front().z, points.back().z);
        // The order runs from the start corner along x at the start's z, to the far corner, back
        // along x at the current z, then to the start.
        float const xs[] = {drag.start.x, drag.current.x, drag.current.x, drag.start.x, drag.start.x};
        float const zs[] = {drag.start.z, drag.start.z, drag.current.z, drag.current.z, drag.start.z};
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The heights given are dropped: every point lies at y 0.
            EXPECT_EQ(points[i].y, 0.0f) << i;
            EXPECT_EQ(points[i].x, xs[i]) << i;
            EXPECT_EQ(points[i].z, zs[i]) << i;
        }
    }
}

TEST_F(IngameScreen, NoticesShowTheirFramesAndTheConsoleLineAfterItAppears)
{
    Build();
    // The notices are copied to std::string so the vectors compare and print in gtest.
    auto notices = [this]() {
        std::vector<std::string> texts;
        for (CString const& text : m_pIdler->GetLastNotices())
        {
            texts.emplace_back(text.GetCharPtr());
        }
        return texts;
    };
    // The console's line: nothing on the frame that first sees it, then 15 frames, then gone.
    std::strcpy(gLastConsoleText, "Invalid province.");
    // The first render only takes note of the line and shows nothing.
    m_pIdler->Render();
    EXPECT_TRUE(notices().empty());
    // The line shows on each of the NOTICE_FRAMES renders that follow, after which it is gone.
    for (int32_t frame = 0; frame < CInGameIdler::NOTICE_FRAMES; ++frame)
    {
        m_pIdler->Render();
        EXPECT_EQ(notices(), std::vector<std::string>{"Invalid province."}) << frame;
    }
    // The screen empties the global buffer, so the same line cannot come back.
    EXPECT_EQ(gLastConsoleText[0], '\0');
    m_pIdler->Render();
    EXPECT_TRUE(notices().empty());
}

// A console line still pending when a screen goes (the game left right after a reply) belongs to that screen: the
// next screen starts without it.
TEST_F(IngameScreen, AConsoleLineLeftBeforeTheScreenWasMadeIsNeverShown)
{
    // The line is placed before the screen exists.
    std::strcpy(gLastConsoleText, "No help for you!");
    Build();
    // One render more than NOTICE_FRAMES covers the whole span in which a taken line would show.
    for (int32_t frame = 0; frame <= CInGameIdler::NOTICE_FRAMES; ++frame)
    {
        m_pIdler->Render();
        EXPECT_TRUE(m_pIdler->GetLastNotices().empty()) << frame;
    }
    // The buffer still ends empty: the new screen clears a line it never showed.
    EXPECT_EQ(gLastConsoleText[0], '\0');
}

TEST_F(IngameScreen, KeysThroughTheInputQueueShowTheConsoleAndPause)
{
    Build();
    m_pIdler->Idle();
    ASSERT_TRUE(m_pIdler->IsPaused());
    // KeyEvent is the fixture's key message; queued events are handled at the next Idle.
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::PAUSE_KEY));
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->IsPaused());
    // The console key acts as a character message rather than a key press; the same key again
    // hides the console.
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::CONSOLE_KEY, CKeyEvent::CHARACTER_MESSAGE));
    m_pIdler->Idle();
    EXPECT_TRUE(m_pIdler->GetConsole()->IsShown());
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::CONSOLE_KEY, CKeyEvent::CHARACTER_MESSAGE));
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->GetConsole()->IsShown());
    // F11 asks for a screenshot, which a screen without a user folder does not take.
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::SCREENSHOT_KEY));
    m_pIdler->Idle();
    // Either a pending request or a running cool-down passes, since which one holds after the key
    // depends on the screenshot's handling.
    EXPECT_TRUE(m_pIdler->AccessScreenshots().IsRequested() || m_pIdler->AccessScreenshots().GetCoolDown() > 0);
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::PAUSE_KEY));
    m_pIdler->Idle();
    EXPECT_TRUE(m_pIdler->IsPaused());
}
TEST_F(IngameScreen, ClicksAndKeysThatPostNoCommandLeaveTheGameAsItWas)
{
    // Digest and date are taken before building, so anything the screen did to the game would show
    // as a difference.
    uint64_t const before = ComputeDigest(*Game());
    CRZ5Date const date = Game()->GetDate();
    Build();
    // Every mode, the panels and menus opened and closed, the log, the console, a screenshot request and the camera.
    for (char const* pMode : {"mapmode_2", "mapmode_3", "mapmode_4", "mapmode_5", "mapmode_6", "mapmode_1"})
    {
        Click(MenuButton(pMode));
        m_pIdler->Idle();
    }
    Click(m_pIdler->GetWindow("topbar")->GetButton(CString("player_shield")));
    for (char const* pTab : CInGameIdler::TAB_BUTTONS)
    {
        Click(m_pIdler->GetWindow("domesticpanel")->GetButton(CString(pTab)));
        m_pIdler->Idle();
    }
    Click(MenuButton("menu_button"));
    // OPENbutton opens the message log.
    Click(MenuButton("OPENbutton"));
    // The zoom and home buttons move only the camera.
    Click(MenuButton("zoom_in"));
    Click(MenuButton("button_home"));
    // The large windows opened and closed, each over the others.
    for (char const* pButton : {"hre_button", "vatican_button", "ledger_button", "button_goto", "hre_button",
                                "ledger_button", "vatican_button", "button_goto"})
    {
        Click(MenuButton(pButton));
        m_pIdler->Idle();
    }
    TButton* const pOutliner = m_pIdler->GetWindow("topbar")->GetButton(CString("button_outliner"));
    Click(pOutliner);
    // The right click opens the outliner's configuration, between the click that opens the
    // outliner and the one that closes it.
    pOutliner->NotifyRightClick(pOutliner);
    Click(pOutliner);
    // Peace and settings are opened by their operations directly, not through buttons.
    m_pIdler->ShowPeace();
    m_pIdler->OpenSettings();
    m_pIdler->Idle();
    // The recolour bit and one more bit are requested; the frames below carry them out.
    m_pIdler->SetNeedsUpdate(CInGameIdler::RECOLOUR_BIT | 0x1, 1);
    // The console key twice: once to show the console, once to hide it.
    for (int key : {CInGameIdler::CONSOLE_KEY, CInGameIdler::CONSOLE_KEY})
    {
        m_pIdler->QueueInput(KeyEvent(key, CKeyEvent::CHARACTER_MESSAGE));
        m_pIdler->Idle();
    }
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::SCREENSHOT_KEY));
    m_pIdler->QueueInput(KeyEvent(CInGameIdler::HOME_KEY));
    // Five frames handle the screenshot and home keys and any request left pending.
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        m_pIdler->Idle();
    }
    // Nothing above resumed the game, which was built paused.
    EXPECT_TRUE(m_pIdler->IsPaused());
    m_pIdler->FreeDeviceObjects();
    Game()->SetGameStarted(true);
    EXPECT_EQ(Game()->GetDate(), date);
    // Both digests are compared formatted, so a failure prints them readably.
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}
} // namespace

namespace
{
// Two armies of the player's country, or fewer when it has not two.
std::vector<CUnit*> PlayersArmies(CCountry& country, size_t count)
{
    // Null entries and units that are not armies are skipped; once count armies are taken the rest
    // are passed over, in the order GetUnits gives.
    std::vector<CUnit*> armies;
    for (CUnit* pUnit : country.GetUnits())
    {
        if (pUnit != nullptr && pUnit->IsArmy() && armies.size() < count)
        {
            armies.push_back(pUnit);
        }
    }
    return armies;
}

TEST_F(IngameScreen, SelectedArmiesGetTheirRowsAndTheCountAndEscapeTakesThemAway)
{
    Build();
    std::vector<CUnit*> const armies = PlayersArmies(*Player(), 2);
    ASSERT_EQ(armies.size(), 2U) << "the sample world's player needs two armies";
    for (CUnit* pArmy : armies)
    {
        // Each call adds to the selection rather than replacing it, so two calls select two
        // armies.
        m_pIdler->SelectUnit(pArmy);
    }
    EXPECT_EQ(m_pIdler->GetAmountSelected(), 2);
    ASSERT_NE(m_pIdler->GetUnitViews(), nullptr);
    EXPECT_EQ(m_pIdler->GetUnitViews()->GetUnitViews().size(), 2U);
    EXPECT_TRUE(m_pIdler->GetUnitViews()->IsMultiUnitPanelShown());
    // The multi-unit text must start with the count and a space; rfind at position 0 checks that
    // prefix.
    EXPECT_EQ(std::string(m_pIdler->GetUnitViews()->GetMultiUnitText().GetCharPtr()).rfind("2 ", 0), 0U);
    m_pIdler->Idle();
    // 0x1B is the escape character; it is queued and handled in the next frame.
    m_pIdler->QueueInput(KeyEvent(0x1B));
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->GetAmountSelected(), 0);
    EXPECT_TRUE(m_pIdler->GetUnitViews()->GetUnitViews().empty());
    EXPECT_FALSE(m_pIdler->GetUnitViews()->IsMultiUnitPanelShown());
    // The interface goes and with it the rows; the selection stays usable.
    m_pIdler->SelectUnit(armies.front());
    m_pIdler->FreeDeviceObjects();
    EXPECT_EQ(m_pIdler->GetUnitViews(), nullptr);
    EXPECT_EQ(m_pIdler->GetAmountSelected(), 0);
    Game()->SetGameStarted(true);
}

TEST_F(IngameScreen, TheCursorFollowsTheSelectionAndALoneProvinceIsHighlighted)
{
    Build();
    m_pIdler->Idle();
    // m_Mouse is the fixture's mouse, whose cursor the idler sets in each frame.
    EXPECT_EQ(m_Mouse.GetCursor(), mapcursor::NORMAL) << "nothing selected";
    EXPECT_EQ(m_pIdler->GetHighlightedProvince(), 0);

    CProvince* const pCapital = CMap::AccessInstance()->GetProvince(Player()->GetCapital());
    ASSERT_NE(pCapital, nullptr);
    m_pIdler->SelectProvince(pCapital);
    m_pIdler->Idle();
    EXPECT_EQ(m_Mouse.GetCursor(), mapcursor::NORMAL) << "a province selected";
    // A lone selected province becomes the highlight; 0 stands for none.
    EXPECT_EQ(m_pIdler->GetHighlightedProvince(), pCapital->GetID());

    // An army: the cursor the move table gives for what lies under the mouse; no province is highlighted.
    m_pIdler->DeselectAll();
    std::vector<CUnit*> const armies = PlayersArmies(*Player(), 1);
    ASSERT_EQ(armies.size(), 1U);
    m_pIdler->SelectUnit(armies.front());
    std::set<int32_t> seen;
    // Four positions, one of them off screen, chosen so at least two different cursors come up.
    for (CPoint<int> const at : {CPoint<int>(-100, -100), CPoint<int>(512, 384), CPoint<int>(600, 300), CPoint<int>(300, 600)})
    {
        m_Mouse.m_Position = at;
        m_pIdler->Idle();
        SMapPick const pick = m_pIdler->PickUnderMouse();
        // The expected cursor comes from the same move table, given the army, the first unit under
        // the mouse if any, the province, the player's tag and whether a widget lies under the
        // mouse.
        int32_t const expected = mapcursor::MoveCursor(mapcursor::MoveFactsFromGame(
            *armies.front(), pick.m_Units.empty() ? nullptr : pick.m_Units.front(), pick.m_pProvince,
            Game()->GetLocalHuman().GetCountryTag(), m_pRZ5Gui->GetMouseOverObject() != nullptr));
        EXPECT_EQ(m_Mouse.GetCursor(), expected) << at.x << ", " << at.y;
        seen.insert(m_Mouse.GetCursor());
        EXPECT_EQ(m_pIdler->GetHighlightedProvince(), 0);
    }
    EXPECT_GE(seen.size(), 2U) << "the positions lie over the army's own stack and elsewhere";
    // The left button held on the map: the normal cursor until the box is dragged far enough.
    m_Mouse.m_Position = CPoint<int>(400, 500);
    // A left press at (400, 500) starts the drag box, which counts as a real drag only once the
    // mouse has moved far enough.
    m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
    m_pIdler->Idle();
    ASSERT_TRUE(m_pIdler->AccessSelection().IsDragBoxActive());
    EXPECT_EQ(m_Mouse.GetCursor(), m_pIdler->IsTrulyDragBoxing() ? mapcursor::DRAG_SELECT : mapcursor::NORMAL);
    // Moved to (700, 300), 300 across and 200 up from the press.
    m_Mouse.m_Position = CPoint<int>(700, 300);
    m_pIdler->Idle();
    // Checked only when the move was far enough to count as a drag.
    if (m_pIdler->IsTrulyDragBoxing())
    {
        EXPECT_EQ(m_Mouse.GetCursor(), mapcursor::DRAG_SELECT);
    }
    // The release ends the box on the next frame.
    m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->AccessSelection().IsDragBoxActive());
    Game()->SetGameStarted(true);
}

TEST_F(IngameScreen, TheCameraStartsOverTheCapitalWithNorthUpAndFogFollowsThePlayer)
{
    Build();
    CProvince const* const pCapital = Game()->GetProvince(Player()->GetCapital());
    ASSERT_NE(pCapital, nullptr);
    // The province's centre in map pixels, whose y counts down from the map's top.
    CPixel const centre = pCapital->GetTemplate()->GetCentre();
    CVector2<float> const at = m_pIdler->GetCamera()->Get2dPosition();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(centre.x));
    // The camera's ground counts up from the south edge.
    EXPECT_FLOAT_EQ(at.y, static_cast<float>(CMap::AccessInstance()->GetHeight() - centre.y));
    // Fog is worked out directly; the owner sees its own capital.
    m_pIdler->DetermineFogOfWar();
    EXPECT_FALSE(pCapital->HasFOW());
    Game()->SetGameStarted(true);
}
} // namespace

namespace
{
// What is open on the screen around a panel operation.
constexpr uint32_t PANEL_DOMESTIC = 1;
constexpr uint32_t PANEL_PAPACY = 2;
constexpr uint32_t PANEL_EMPIRE = 4;
constexpr uint32_t PANEL_PEACE = 8;
constexpr uint32_t PANEL_MENU = 16;
constexpr uint32_t PANEL_LEDGER = 32;
// Observe sets this bit when at least one unit is selected.
constexpr uint32_t PANEL_ARMY_SELECTED = 64;
// Only as a result: the ledger's closing asked for.
constexpr uint32_t PANEL_LEDGER_CLOSE = 128;

// One row of the panel table: for example, ToggleCountry opening with papacy, empire, peace, menu
// and an army leaves only the domestic panel and a ledger close request, the selection cleared.
struct SPanelCase
{
    // Streamed into failure messages to name the row.
    char const* pName;
    void (CInGameIdler::*pOperation)();
    // Bits that Arrange opens; never the close request, which Arrange cannot make.
    uint32_t nBefore;
    // The full reading Observe must return after the operation, close request included.
    uint32_t nAfter;
};

// Each operation from a screen with some windows open and an army selected: what it leaves open and selected.
SPanelCase const PANEL_CASES[] = {
    {"ToggleCountry opens", &CInGameIdler::ToggleCountry,
     PANEL_PAPACY | PANEL_EMPIRE | PANEL_PEACE | PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_DOMESTIC | PANEL_LEDGER_CLOSE},
    {"ToggleCountry closes", &CInGameIdler::ToggleCountry,
     PANEL_DOMESTIC | PANEL_PAPACY | PANEL_MENU | PANEL_ARMY_SELECTED, PANEL_PAPACY | PANEL_MENU},
    {"ShowPapacy opens", &CInGameIdler::ShowPapacy,
     PANEL_DOMESTIC | PANEL_EMPIRE | PANEL_PEACE | PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_PAPACY | PANEL_PEACE | PANEL_LEDGER_CLOSE},
    {"ShowPapacy closes", &CInGameIdler::ShowPapacy, PANEL_PAPACY | PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_MENU | PANEL_ARMY_SELECTED},
    {"ShowHRE opens", &CInGameIdler::ShowHRE, PANEL_DOMESTIC | PANEL_PAPACY | PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_EMPIRE | PANEL_LEDGER_CLOSE},
    {"ShowHRE closes", &CInGameIdler::ShowHRE, PANEL_EMPIRE | PANEL_PAPACY | PANEL_ARMY_SELECTED,
     PANEL_PAPACY | PANEL_ARMY_SELECTED},
    {"HideAll", &CInGameIdler::HideAll, PANEL_DOMESTIC | PANEL_PAPACY | PANEL_EMPIRE | PANEL_MENU | PANEL_PEACE,
     PANEL_PEACE},
    {"OpenStatisticsLedger opens", &CInGameIdler::OpenStatisticsLedger,
     PANEL_DOMESTIC | PANEL_PAPACY | PANEL_EMPIRE | PANEL_MENU | PANEL_ARMY_SELECTED, PANEL_MENU | PANEL_LEDGER},
    {"OpenStatisticsLedger closes", &CInGameIdler::OpenStatisticsLedger, PANEL_LEDGER | PANEL_ARMY_SELECTED,
     PANEL_LEDGER | PANEL_LEDGER_CLOSE | PANEL_ARMY_SELECTED},
    {"ShowPeace without the province view", &CInGameIdler::ShowPeace, PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_MENU | PANEL_ARMY_SELECTED},
    {"HidePeace", &CInGameIdler::HidePeace, PANEL_PEACE | PANEL_PAPACY | PANEL_ARMY_SELECTED,
     PANEL_PAPACY | PANEL_ARMY_SELECTED},
    {"OpenIngameMenu opens", &CInGameIdler::OpenIngameMenu,
     PANEL_DOMESTIC | PANEL_PAPACY | PANEL_EMPIRE | PANEL_PEACE | PANEL_ARMY_SELECTED,
     PANEL_MENU | PANEL_PEACE | PANEL_LEDGER_CLOSE},
    {"OpenIngameMenu closes", &CInGameIdler::OpenIngameMenu, PANEL_MENU | PANEL_PAPACY | PANEL_ARMY_SELECTED,
     PANEL_PAPACY | PANEL_ARMY_SELECTED},
    {"ViewEconomy", &CInGameIdler::ViewEconomy, PANEL_PAPACY | PANEL_PEACE | PANEL_MENU | PANEL_ARMY_SELECTED,
     PANEL_DOMESTIC | PANEL_PAPACY | PANEL_MENU | PANEL_ARMY_SELECTED},
};

// A fixture that arranges open windows by bits, reads them back into the same bits, and closes
// everything between rows.
class IngamePanels : public IngameScreen
{
protected:
    // Opens what the bits name, in an order in which none closes another, and selects an army.
    void Arrange(uint32_t bits, CUnit* pArmy)
    {
        // The ledger goes first because opening it closes the domestic panel, papacy and empire
        // and clears the selection.
        if ((bits & PANEL_LEDGER) != 0)
        {
            m_pIdler->OpenStatisticsLedger();
        }
        if ((bits & PANEL_DOMESTIC) != 0)
        {
            // ToggleCountry closes papacy, empire, peace and the menu and deselects, so it runs
            // before they are opened.
            m_pIdler->ToggleCountry();
        }
        if ((bits & PANEL_PAPACY) != 0)
        {
            // The view is shown directly, since ShowPapacy would close the domestic panel and
            // others.
            m_pIdler->GetPapacyView()->Show();
        }
        if ((bits & PANEL_EMPIRE) != 0)
        {
            // Likewise shown directly, since ShowHRE closes other windows.
            m_pIdler->GetHREView()->Show();
        }
        if ((bits & PANEL_PEACE) != 0)
        {
            // With a country the player's is at war with: the frame closes it otherwise.
            m_pIdler->GetPeaceView()->SetTarget(samplegame::TagOf("CRV"));
            m_pIdler->GetPeaceView()->Show();
        }
        if ((bits & PANEL_MENU) != 0)
        {
            // Shown directly on its main panel: opening the menu closes the other windows.
            CFixedWindow* const pMenu = m_pIdler->GetWindow("menu");
            pMenu->Show();
            pMenu->HideAllSubWindows();
            pMenu->GetSubWindow(CString("menu_panel"))->Show();
        }
        if ((bits & PANEL_ARMY_SELECTED) != 0)
        {
            // The selection comes last, since opening panels can clear it.
            m_pIdler->SelectUnit(pArmy);
        }
        // The requests the opening made are carried out by a frame.
        m_pIdler->CloseStatisticsLedger(m_pIdler->GetLedgerPage());
        if ((bits & PANEL_LEDGER) == 0)
        {
            m_pIdler->Idle();
        }
        else
        {
            // With a ledger, the frame would close it, so it is closed on purpose, the frame run,
            // and the ledger reopened without a frame; the selection, which opening clears, is
            // made again.
            m_pIdler->CloseStatisticsLedger(0);
            m_pIdler->Idle();
            m_pIdler->OpenStatisticsLedger();
            if ((bits & PANEL_ARMY_SELECTED) != 0)
            {
                m_pIdler->SelectUnit(pArmy);
            }
        }
    }
    uint32_t Observe() const
    {
        CFixedWindow* const pMenu = m_pIdler->GetWindow("menu");
        uint32_t bits = 0;
        bits |= m_pIdler->IsDomesticPanelOpen() ? PANEL_DOMESTIC : 0;
        bits |= m_pIdler->GetPapacyView()->IsShown() ? PANEL_PAPACY : 0;
        bits |= m_pIdler->GetHREView()->IsShown() ? PANEL_EMPIRE : 0;
        bits |= m_pIdler->GetPeaceView()->IsShown() ? PANEL_PEACE : 0;
        bits |= pMenu->IsShown() ? PANEL_MENU : 0;
        // The ledger counts as open while its object exists, even with a close requested.
        bits |= m_pIdler->GetStatisticsLedger() != nullptr ? PANEL_LEDGER : 0;
        bits |= m_pIdler->GetAmountSelected() > 0 ? PANEL_ARMY_SELECTED : 0;
        bits |= m_pIdler->IsLedgerCloseRequested() ? PANEL_LEDGER_CLOSE : 0;
        return bits;
    }
    // Everything closed again, the pause as it was at building.
    void CloseEverything()
    {
        if (m_pIdler->IsDomesticPanelOpen())
        {
            // Toggled only when open, since a toggle on the closed panel would open it.
            m_pIdler->ToggleCountry();
        }
        m_pIdler->HideAll();
        m_pIdler->HidePeace();
        m_pIdler->CloseStatisticsLedger(0);
        m_pIdler->DeselectAll();
        // The frame carries out the ledger's close request.
        m_pIdler->Idle();
        // Closing the ledger on a frame can resume a game it paused, so the pause is set back as
        // at building.
        m_pIdler->SetPaused(true);
    }
};

TEST_F(IngamePanels, EachOperationClosesWhatItListsAndClearsTheSelectionOrNot)
{
    Build();
    std::vector<CUnit*> const armies = PlayersArmies(*Player(), 1);
    ASSERT_EQ(armies.size(), 1U);
    for (SPanelCase const& row : PANEL_CASES)
    {
        Arrange(row.nBefore, armies.front());
        // The close bit is masked out, as no nBefore holds it.
        ASSERT_EQ(Observe() & ~PANEL_LEDGER_CLOSE, row.nBefore) << row.pName;
        (m_pIdler.get()->*row.pOperation)();
        EXPECT_EQ(Observe(), row.nAfter) << row.pName;
        CloseEverything();
        // A zero reading guards the next row against leftovers of this one.
        ASSERT_EQ(Observe(), 0U) << row.pName;
    }
    // The views are made with the interface and go with it.
    m_pIdler->FreeDeviceObjects();
    EXPECT_EQ(m_pIdler->GetPapacyView(), nullptr);
    EXPECT_EQ(m_pIdler->GetHREView(), nullptr);
    EXPECT_EQ(m_pIdler->GetOutLiner(), nullptr);
    EXPECT_EQ(m_pIdler->GetGotoBox(), nullptr);
    Game()->SetGameStarted(true);
}

TEST_F(IngamePanels, ReopeningThePanelHandsTheTabOverAgainBeforeShowingIt)
{
    Build();
    CFixedWindow* const pPanel = m_pIdler->GetWindow("domesticpanel");
    m_pIdler->ViewEconomy();
    // Index 2 of the tab views is the economy tab, which GetCurrentTab also reports below.
    CCountryView const& economy = *m_pIdler->GetTabViews()[2];
    // GetClosings counts hand-overs of the view; this count is the baseline.
    int32_t const opened = economy.GetClosings();
    // Closing the panel hands the current tab over once.
    m_pIdler->ToggleCountry();
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_EQ(economy.GetClosings(), opened + 1);
    // Reopening hands it over again before showing it, so the count grows by one more and economy
    // is current and marked.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(economy.GetClosings(), opened + 2);
    EXPECT_EQ(m_pIdler->GetCurrentTab(), 2);
    EXPECT_TRUE(pPanel->GetSubWindow(CString("domesticpanel_economy"))->IsShown());
    EXPECT_EQ(pPanel->GetButton(CString("tab_economy"))->GetFrame(), 2);
    // The tab already open is handed over and shown again; the others are not touched.
    int32_t const court = m_pIdler->GetTabViews()[3]->GetClosings();
    m_pIdler->ViewEconomy();
    EXPECT_EQ(economy.GetClosings(), opened + 3);
    EXPECT_EQ(m_pIdler->GetTabViews()[3]->GetClosings(), court);
    EXPECT_TRUE(pPanel->GetSubWindow(CString("domesticpanel_economy"))->IsShown());
}

TEST_F(IngamePanels, TheLedgerPausesARunningGameAndItsClosingOnTheNextFrameResumesIt)
{
    Build();
    // Running, so the ledger's pause can be seen.
    m_pIdler->SetPaused(false);
    Click(MenuButton("ledger_button"));
    ASSERT_NE(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_TRUE(m_pIdler->GetStatisticsLedger()->IsShown());
    EXPECT_TRUE(m_pIdler->IsPaused());
    // The second click only asks; the frame closes it and gives the pause back.
    Click(MenuButton("ledger_button"));
    EXPECT_NE(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_TRUE(m_pIdler->IsLedgerCloseRequested());
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_FALSE(m_pIdler->IsLedgerCloseRequested());
    // The game resumes because the ledger had paused it.
    EXPECT_FALSE(m_pIdler->IsPaused());
    // The ledger's own close button keeps its page for the next opening.
    Click(MenuButton("ledger_button"));
    // Page 3 is set so the next opening can show the page was kept.
    m_pIdler->GetStatisticsLedger()->SetPage(3);
    CFixedWindow* const pLedger = m_pIdler->GetStatisticsLedger()->GetWindow().Get();
    ASSERT_NE(pLedger, nullptr);
    // The close button only asks, like the second click; the frame carries it out.
    Click(pLedger->GetButton(CString("close_button")));
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_FALSE(m_pIdler->IsPaused());
    // Paused by hand before the next opening.
    m_pIdler->SetPaused(true);
    // A game paused before stays paused.
    Click(MenuButton("ledger_button"));
    // The page outlives the ledger object.
    EXPECT_EQ(m_pIdler->GetStatisticsLedger()->GetPage(), 3);
    m_pIdler->CloseStatisticsLedger(1);
    m_pIdler->Idle();
    EXPECT_TRUE(m_pIdler->IsPaused());
    // A request with no ledger open is dropped by the frame.
    m_pIdler->CloseStatisticsLedger(1);
    m_pIdler->Idle();
    EXPECT_FALSE(m_pIdler->IsLedgerCloseRequested());
    EXPECT_TRUE(m_pIdler->IsPaused());
}

TEST_F(IngamePanels, PastTheLastYearClosingTheLedgerDoesNotResume)
{
    Build();
    CRZ5Date const date = Game()->GetDate();
    m_pIdler->SetPaused(false);
    m_pIdler->OpenStatisticsLedger();
    // A date one year past LAST_YEAR keeps the game paused when the ledger closes, although the
    // ledger paused a running game.
    Game()->SetDate(CRZ5Date(CGameIdler::LAST_YEAR + 1, 1, 1));
    m_pIdler->CloseStatisticsLedger(0);
    m_pIdler->Idle();
    // The date is put back before the checks, so a failing check leaves the shared game as it was.
    Game()->SetDate(date);
    EXPECT_EQ(m_pIdler->GetStatisticsLedger(), nullptr);
    EXPECT_TRUE(m_pIdler->IsPaused());
}

TEST_F(IngamePanels, ZoomKeepsTheCameraBetweenItsLowestAndHighestHeight)
{
    Build();
    struct SZoomCase
    {
        float fStart;
        bool bIn;
        float fEnd;
    };
    // Each click moves by 20, held between 20 and 200: 100 in gives 80, 190 out gives 200 rather
    // than 210, 24 in gives 20 rather than 4, and the limits stay put.
    for (SZoomCase const& row : {SZoomCase{20.0f, true, 20.0f}, SZoomCase{190.0f, false, 200.0f},
                                 SZoomCase{100.0f, true, 80.0f}, SZoomCase{100.0f, false, 120.0f},
                                 SZoomCase{24.0f, true, 20.0f}, SZoomCase{200.0f, false, 200.0f}})
    {
        m_pIdler->GetCamera()->SetHeight(row.fStart);
        Click(MenuButton(row.bIn ? "zoom_in" : "zoom_out"));
        EXPECT_FLOAT_EQ(m_pIdler->GetCamera()->GetHeight(), row.fEnd) << row.fStart << (row.bIn ? " in" : " out");
    }
}

TEST_F(IngamePanels, HomeAndCentringIgnoreProvincesThatDoNotExist)
{
    Build();
    CRZ5Camera& camera = *m_pIdler->GetCamera();
    // A known position, so any move shows in x.
    camera.Set2dPosition(CVector2<float>(3.0f, 4.0f));
    int32_t const provinces = static_cast<int32_t>(Game()->GetProvinces().size());
    // Ids out of range: negative, 0, equal to the count, far above it and the lowest int; each
    // leaves the camera where it was.
    for (int32_t id : {-1, 0, provinces, provinces + 1000, std::numeric_limits<int32_t>::min()})
    {
        m_pIdler->CenterToProvince(id);
        EXPECT_FLOAT_EQ(camera.Get2dPosition().x, 3.0f) << id;
    }
    // A country without a capital stays where it is; with one the camera goes there.
    int32_t const capital = Player()->GetCapital();
    // A capital of 0 counts as none, the same id CenterToProvince ignores.
    Player()->SetCapital(0, false);
    Click(MenuButton("button_home"));
    EXPECT_FLOAT_EQ(camera.Get2dPosition().x, 3.0f);
    Player()->SetCapital(capital, false);
    ASSERT_EQ(Player()->GetCapital(), capital);
    Click(MenuButton("button_home"));
    EXPECT_FLOAT_EQ(camera.Get2dPosition().x,
                    static_cast<float>(Game()->GetProvince(capital)->GetTemplate()->GetCentre().x));
}

TEST_F(IngamePanels, TheOutlinerTheGotoBoxAndTheSettingsOpenAndClose)
{
    Build();
    // A reference into the settings, so it reflects each click.
    CList<int> const& visible = CSettings::AccessInstance().GetVisibleOutlinerTypes();
    TButton* const pOutliner = m_pIdler->GetWindow("topbar")->GetButton(CString("button_outliner"));
    Click(pOutliner);
    EXPECT_TRUE(m_pIdler->GetOutLiner()->IsShown());
    EXPECT_TRUE(m_pIdler->GetOutLiner()->GetPanel().Get()->IsShown());
    // Opening the outliner adds OPEN_ENTRY to the visible types; closing removes it.
    EXPECT_TRUE(visible.Find(COutLiner::OPEN_ENTRY).IsValid());
    Click(pOutliner);
    EXPECT_FALSE(m_pIdler->GetOutLiner()->IsShown());
    EXPECT_FALSE(visible.Find(COutLiner::OPEN_ENTRY).IsValid());
    // The right click opens the configuration, which its own button closes.
    pOutliner->NotifyRightClick(pOutliner);
    EXPECT_TRUE(m_pIdler->GetOutLiner()->IsConfigShown());
    Click(m_pIdler->GetOutLiner()->GetConfig().Get()->GetButton(CString("close_button")));
    EXPECT_FALSE(m_pIdler->GetOutLiner()->IsConfigShown());
    // The go-to box asks the focus for its edit field.
    Click(MenuButton("button_goto"));
    EXPECT_TRUE(m_pIdler->GetGotoBox()->IsShown());
    ASSERT_NE(m_pIdler->GetGotoBox()->GetEditField(), nullptr);
    // The edit field must report that it wants the keyboard focus.
    EXPECT_TRUE(m_pIdler->GetGotoBox()->GetEditField()->CheckWantFocus());
    Click(MenuButton("button_goto"));
    EXPECT_FALSE(m_pIdler->GetGotoBox()->IsShown());
    // The menu's options page opens the settings screen over the hidden pages.
    m_pIdler->OpenIngameMenu();
    // The options button sits on the menu's main panel.
    Click(m_pIdler->GetWindow("menu")->GetSubWindow(CString("menu_panel"))->GetButton(CString("menu_options_button")));
    EXPECT_TRUE(m_pIdler->GetSettingsScreen()->IsShown());
    EXPECT_FALSE(m_pIdler->GetWindow("menu")->GetSubWindow(CString("menu_panel"))->IsShown());
}

TEST_F(IngamePanels, TheFrameUpdatesOpenWindowsAndEnablesThePapacyAndEmpireButtonsByTheirRules)
{
    Build();
    // Papacy shown and peace left closed: each of two frames updates the shown view once and the
    // hidden one not at all.
    m_pIdler->GetPapacyView()->Show();
    m_pIdler->Idle();
    m_pIdler->Idle();
    EXPECT_EQ(m_pIdler->GetPapacyView()->GetUpdates(), 2);
    EXPECT_EQ(m_pIdler->GetPeaceView()->GetUpdates(), 0);
    // The papacy button follows the player's religion.
    CReligion* const pReligion = Player()->GetReligion();
    ASSERT_NE(pReligion, nullptr);
    CButtonStandard* const pVatican = MenuButton("vatican_button");
    EXPECT_EQ(pVatican->GetState() == BUTTON_DISABLED, !pReligion->CanPlayWithPapacy());
    CReligion* pOther = nullptr;
    // Searches the religions for one whose papacy flag differs from the player's; the last match
    // is kept.
    for (CReligion* pCandidate : CReligionDataBase::GetInstance()->GetReligions())
    {
        if (pCandidate != nullptr && pCandidate->CanPlayWithPapacy() != pReligion->CanPlayWithPapacy())
        {
            pOther = pCandidate;
        }
    }
    ASSERT_NE(pOther, nullptr) << "the sample world needs a religion of each kind";
    // The other religion holds for one frame only; the button keeps that frame's state after the
    // religion is put back.
    Player()->SetReligion(pOther, false);
    m_pIdler->Idle();
    Player()->SetReligion(pReligion, false);
    EXPECT_EQ(pVatican->GetState() == BUTTON_DISABLED, !pOther->CanPlayWithPapacy());
    // The empire button follows whether the player knows the emperor's capital.
    CCountryTag const emperor = Game()->AccessEmpire().GetEmperor();
    bool known = false;
    // With no emperor, known stays false and the button must be disabled.
    if (CGameIdler::IsTagSet(emperor))
    {
        int32_t const capital = Game()->GetCountry(emperor)->GetCapital();
        // A capital above 0 that the player's tag has discovered enables the button.
        known = capital > 0 && Game()->GetProvince(capital)->IsDiscovered(Player()->GetCountryTag());
    }
    EXPECT_EQ(MenuButton("hre_button")->GetState() == BUTTON_DISABLED, !known);
}
} // namespace
