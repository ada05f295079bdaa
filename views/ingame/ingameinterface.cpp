// CInGameIdler: building and releasing the in-game interface, its window tree and bindings, and the operations that
// open and close its windows.
#include "views/ingame/ingameidler.h"

#include <ostream>

#include "engine/app/sound.h"
#include "engine/system/log.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "game/messages/messagehandler.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3dx/d3dx9.h"
#include "views/country/countryview.h"
#include "views/country/courttab.h"
#include "views/country/economytab.h"
#include "views/country/leaderstab.h"
#include "views/country/overviewtab.h"
#include "views/country/militarytab.h"
#include "views/country/policiestab.h"
#include "views/country/religiontab.h"
#include "views/country/gotobox.h"
#include "views/country/papacyview.h"
#include "views/country/peaceview.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/gameui/mapdisplaywindow.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/console.h"
#include "views/ingame/multiplayerhandler.h"
#include "views/ingame/ingamelobby.h"
#include "views/ledger/statisticsledger.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5minimap.h"
#include "views/messages/hreview.h"
#include "views/messages/messagesettings.h"
#include "views/outliner/outliner.h"

void CInGameIdler::RestoreDeviceObjects()
{
    // Returns with nothing done when there is no GUI or when the interface already exists.
    // m_bInterfaceBuilt is set only near the end and cleared only by FreeDeviceObjects, so each
    // build is paired with one teardown and a second restore in between builds nothing twice.
    if (m_pGui == nullptr || m_bInterfaceBuilt)
    {
        return;
    }
    // 1. The in-game graphics replace the front end's; sound waits until the world is ready.
    if (m_pRZ5Graphics != nullptr)
    {
        m_pRZ5Graphics->ShowLoadText(KeyString("LOAD_GFX"), true, false);
    }
    if (m_pGraphics != nullptr)
    {
        // The front end's objects are unloaded before the in-game ones are loaded, so the two sets
        // are never loaded at the same time.
        m_pGraphics->DeInitLoadType(CObjectType::LOAD_FRONTEND);
        m_pGraphics->InitLoadType(CObjectType::LOAD_INGAME);
    }
    SwitchSound(false);
    // 2. The world made ready for its first frame.
    if (m_pRZ5Graphics != nullptr)
    {
        m_pRZ5Graphics->ShowLoadText(KeyString("ADAPTING_HISTORY"), true, false);
    }
    PrepareWorld();
    // 3. Paused, looking at the player's capital.
    SetPaused(true);
    // HomeButton and LockPan dereference m_pCamera without a check, so the camera must exist
    // before the interface is built.
    HomeButton();
    m_pCamera->LockPan(false);
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        pGameState->SetGameStarted(true);
    }
    // 4. The drag box's line, once; the ambient sound's loops.
    if (m_pDragLine == nullptr && m_pGraphics != nullptr && m_pGraphics->GetDevice() != nullptr)
    {
        if (FAILED(D3DXCreateLine(m_pGraphics->GetDevice(), &m_pDragLine)))
        {
            m_pDragLine = nullptr;
        }
    }
    // Sound is switched on only around CBackgroundSound::SetUp and off again at once. It stays off
    // until step 14 turns it on for good.
    SwitchSound(true);
    CBackgroundSound::SetUp();
    SwitchSound(false);
    // 5. The map's three-dimensional view, made once.
    if (m_pDisplayWindow == nullptr)
    {
        // The map view is made only when there is none. FreeDeviceObjects deletes it and nulls the
        // pointer, so a rebuild after a teardown makes a fresh one.
        m_pDisplayWindow = mapdisplaywindow::Create(m_pGraphics, *m_pCamera, m_Set);
    }
    if (m_pMap != nullptr)
    {
        // The map is handed the window on every build, including when the window was kept from
        // before.
        m_pMap->SetDisplayWindow(m_pDisplayWindow);
    }
    // 6. The base's part.
    CGameIdler::RestoreDeviceObjects();
    // 7. The game clock from 0.
    if (CSystem* const pSystem = CSystem::AccessInstance())
    {
        // The clock is replaced only when the system exists. The new clock is owned by
        // m_pGameClock; without a system, any earlier clock is kept.
        m_pGameClock.reset(pSystem->CreateClock());
    }
    if (m_pGameClock != nullptr)
    {
        m_pGameClock->Start();
        // The game time is counted from this reading, which is why the clock is started before it
        // is read.
        m_fGameClockStart = m_pGameClock->GetTime();
        ::CClock* const pClock = m_pGameClock.get();
        // The lambda holds the raw pointer of the clock owned at this moment. Anyone who replaces
        // m_pGameClock must call RestartClock again, or the lambda reads a destroyed clock.
        RestartClock([pClock]() { return pClock->GetTime(); });
    }
    // 9. and 10. The pause banner, then the window tree.
    BuildPauseBanner();
    BuildToolTipBox();
    BuildWindows();
    // 13. to 17. (with row 14 of the tree) the empire, papacy and peace windows, the settings screen and the
    // outliner, hidden.
    MakePanelViews();
    // The proposal icons' row and the alert bar.
    MakeMessageViews();
    MakeChat();
    // The flag is set after every view exists and before the lobby opens. From here on,
    // FreeDeviceObjects tears the whole interface down instead of only the base's part.
    m_bInterfaceBuilt = true;
    OpenIngameLobby();
    // 14. Sound on.
    SwitchSound(true);
    // SetUp runs a second time, now with sound left on.
    CBackgroundSound::SetUp();
    // 18. Messages reach the player, but in the tutorial.
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    // With no game state at all, messages are enabled as in a normal game.
    if (pGameState == nullptr || !pGameState->IsTutorial())
    {
        CMessageHandler::AccessInstance().Enable();
    }
    // 19. The whole map redrawn on the first frame.
    ResetNeedsUpdate();
    SetNeedsUpdate(BUILD_REDRAW_MASK, -1);
}

// Creates the two pause texts and the background icon, all hidden, with the second text blank.
// Only a missing background is reported; missing text boxes are just skipped.
void CInGameIdler::BuildPauseBanner()
{
    m_pPauseText = m_pGui->CreateTextBox(CString("PauseText"));
    m_pPauseText2 = m_pGui->CreateTextBox(CString("PauseText_2"));
    m_pPauseBackground = m_pGui->CreateIcon(CString("pause_bg"), m_Set);
    if (m_pPauseBackground == nullptr)
    {
        ReportMissing("pause_bg");
    }
    for (CGuiObject* pObject : std::initializer_list<CGuiObject*>{m_pPauseText, m_pPauseText2, m_pPauseBackground})
    {
        if (pObject != nullptr)
        {
            pObject->Hide();
        }
    }
    if (m_pPauseText2 != nullptr)
    {
        m_pPauseText2->ChangeString(CString());
    }
    // Each MoveToFront lands in front of the one before, so the texts end up in front of the
    // background, and the second text in front of the first.
    for (CGuiObject* pObject : std::initializer_list<CGuiObject*>{m_pPauseBackground, m_pPauseText, m_pPauseText2})
    {
        if (pObject != nullptr)
        {
            m_pGui->MoveToFront(pObject);
        }
    }
}

// Creates a fixed window by name and records it with that name in m_Windows, the list
// KillInterface destroys. On failure it reports the name and returns null, and the caller skips
// that window's bindings.
CFixedWindow* CInGameIdler::MakeWindow(char const* pName)
{
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString(pName), &m_Set);
    if (pWindow == nullptr)
    {
        ReportMissing(pName);
        return nullptr;
    }
    m_Windows.emplace_back(pName, pWindow);
    return pWindow;
}

void CInGameIdler::BuildWindows()
{
    // 1. The domestic panel and its tabs.
    if (CFixedWindow* const pPanel = MakeWindow("domesticpanel"))
    {
        pPanel->Hide();
        // The handlers are indexed by the same i as TAB_BUTTONS, so both must list the tabs in the
        // same order, and TAB_BUTTONS may have at most seven entries.
        CHandler const tabs[] = {&CInGameIdler::ViewOverview, &CInGameIdler::ViewPolicies, &CInGameIdler::ViewEconomy,
                                 &CInGameIdler::ViewCourt,    &CInGameIdler::ViewMilitary, &CInGameIdler::ViewReligion,
                                 &CInGameIdler::ViewLeader};
        for (size_t i = 0; i < TAB_BUTTONS.size(); ++i)
        {
            Bind(pPanel, "domesticpanel", TAB_BUTTONS[i], ClickGlue(tabs[i]));
        }
        // The views are pushed in the handlers' order: overview 0, policies 1, economy 2, court 3,
        // military 4, religion 5, leaders 6. ReShowCurrentView picks a view by m_nCurrentTab as an
        // index into this vector.
        m_TabViews.push_back(std::make_unique<COverviewView>(*this));
        m_TabViews.push_back(std::make_unique<CPoliciesView>(*this));
        m_TabViews.push_back(std::make_unique<CEconomyView>(*this));
        m_TabViews.push_back(std::make_unique<CCourtView>(*this));
        m_TabViews.push_back(std::make_unique<CMilitaryView>(*this));
        m_TabViews.push_back(std::make_unique<CReligionView>(*this));
        m_TabViews.push_back(std::make_unique<CLeadersView>(*this));
        for (std::unique_ptr<CCountryView> const& pView : m_TabViews)
        {
            pView->Hide();
        }
    }
    // 2. The top bar; only the session master changes the speed.
    if (CFixedWindow* const pTopBar = MakeWindow("topbar"))
    {
        pTopBar->Show();
        Bind(pTopBar, "topbar", "player_shield", ClickGlue(&CInGameIdler::ToggleCountry));
        Bind(pTopBar, "topbar", "button_outliner", ClickGlue(&CInGameIdler::ToggleOutliner));
        Bind(pTopBar, "topbar", "button_outliner", RightClickGlue(&CInGameIdler::ShowOutlinerConfig));
        Bind(pTopBar, "topbar", "button_pause", ClickGlue(&CInGameIdler::PauseButton));
        // With no session (a single game), this machine counts as master. A non-master gets both
        // speed buttons disabled and never bound.
        bool const master = GetSession() == nullptr || GetSession()->IsMaster();
        if (master)
        {
            Bind(pTopBar, "topbar", "button_speedup", ClickGlue(&CInGameIdler::IncreaseSpeedButton));
            Bind(pTopBar, "topbar", "button_speeddown", ClickGlue(&CInGameIdler::DecreaseSpeedButton));
        }
        else
        {
            for (char const* pName : {"button_speedup", "button_speeddown"})
            {
                if (TButton* const pButton = Button(pTopBar, "topbar", pName))
                {
                    pButton->Disable();
                }
            }
        }
    }
    // 3. The menu bar.
    CFixedWindow* const pMenuBar = MakeWindow("menubar");
    if (pMenuBar != nullptr)
    {
        pMenuBar->Show();
        // Sent to the back so that other windows are drawn over the menu bar.
        m_pGui->MoveToBack(pMenuBar);
        Bind(pMenuBar, "menubar", "menu_button", ClickGlue(&CInGameIdler::OpenIngameMenu));
        Bind(pMenuBar, "menubar", "ledger_button", ClickGlue(&CInGameIdler::OpenStatisticsLedger));
        Bind(pMenuBar, "menubar", "hre_button", ClickGlue(&CInGameIdler::ShowHRE));
        Bind(pMenuBar, "menubar", "vatican_button", ClickGlue(&CInGameIdler::ShowPapacy));
        Bind(pMenuBar, "menubar", "button_home", ClickGlue(&CInGameIdler::HomeButton));
        Bind(pMenuBar, "menubar", "button_goto", ClickGlue(&CInGameIdler::GotoButton));
        CHandler const modes[] = {&CInGameIdler::MapModeTerrain, &CInGameIdler::MapModePolitical,
                                  &CInGameIdler::MapModeReligion, &CInGameIdler::MapModeEmpire,
                                  &CInGameIdler::MapModeTrade,   &CInGameIdler::MapModeDiplomacy};
        for (SMapModeRow const& row : MAP_MODES)
        {
            // modes is indexed by row.m_eMode, so the map mode values must run from 0 to 5 in the
            // order of the array.
            Bind(pMenuBar, "menubar", row.m_pButton, ClickGlue(modes[row.m_eMode]));
            // The terrain mode, which is the starting mode, gets frame 2 and every other mode
            // frame 1. The mode label is set to terrain's name to match.
            SetButtonFrame(pMenuBar, "menubar", row.m_pButton, row.m_eMode == MAP_TERRAIN ? 2 : 1);
        }
        SetText(pMenuBar, "menubar", "mapmode_name", KeyString(MAP_MODES[MAP_TERRAIN].m_pNameKey));
        Bind(pMenuBar, "menubar", "zoom_in", ClickGlue(&CInGameIdler::ZoomIn));
        Bind(pMenuBar, "menubar", "zoom_out", ClickGlue(&CInGameIdler::ZoomOut));
    }
    // 4. The in-game menu and its pages.
    if (CFixedWindow* const pMenu = MakeWindow("menu"))
    {
        pMenu->Hide();
        TWindow* const pPanel = SubWindow(pMenu, "menu", "menu_panel");
        Bind(pPanel, "menu/menu_panel", "menu_close_button", ClickGlue(&CInGameIdler::CloseIngameMenu));
        Bind(pPanel, "menu/menu_panel", "menu_resign_button", ClickGlue(&CInGameIdler::Resign));
        Bind(pPanel, "menu/menu_panel", "menu_quit_button", ClickGlue(&CInGameIdler::Quit));
        Bind(pPanel, "menu/menu_panel", "menu_save_button", ClickGlue(&CInGameIdler::OpenSaveWindow));
        Bind(pPanel, "menu/menu_panel", "menu_message_button", ClickGlue(&CInGameIdler::OpenMessageSettings));
        Bind(pPanel, "menu/menu_panel", "menu_options_button", ClickGlue(&CInGameIdler::OpenSettings));
        TWindow* const pSave = SubWindow(pMenu, "menu", "menu_save");
        // Cancel on the save page goes back to the menu's main page through OpenIngameMenu.
        Bind(pSave, "menu/menu_save", "cancel", ClickGlue(&CInGameIdler::OpenIngameMenu));
        Bind(pSave, "menu/menu_save", "save", ClickGlue(&CInGameIdler::SaveGame));
        TWindow* const pSettings = SubWindow(pMenu, "menu", "menu_message_settings");
        Bind(pSettings, "menu/menu_message_settings", "close", ClickGlue(&CInGameIdler::CloseMessageSettings));
        Bind(pSettings, "menu/menu_message_settings", "reset", ClickGlue(&CInGameIdler::ResetMessageSettings));
    }
    // 5. and 6. The unit panels and the panel of several selected units.
    MakeUnitViews();
    // 7. The minimap.
    m_pMinimapBackground = m_pGui->CreateIcon(CString("minimap_bg"), m_Set);
    if (m_pMinimapBackground != nullptr)
    {
        m_pMinimapBackground->Show();
    }
    else
    {
        // A missing minimap background or picture is only reported; the rest of the tree is still
        // built.
        ReportMissing("minimap_bg");
    }
    m_pMinimap = m_pGui->CreateRZ5MinimapIcon(CString("minimap_pic"), m_Set);
    if (m_pMinimap != nullptr)
    {
        m_pMinimap->Show();
    }
    else
    {
        ReportMissing("minimap_pic");
    }
    // 8. The message log's and the chat's buttons.
    if (pMenuBar != nullptr)
    {
        TWindow* const pLog = SubWindow(pMenuBar, "menubar", "messagelog_window");
        Bind(pLog, "menubar/messagelog_window", "closebutton", ClickGlue(&CInGameIdler::OpenLog));
        TWindow* const pChat = SubWindow(pMenuBar, "menubar", "chat_window");
        Bind(pChat, "menubar/chat_window", "closebutton", ClickGlue(&CInGameIdler::OnChatClose));
        Bind(pChat, "menubar/chat_window", "allies", ClickGlue(&CInGameIdler::OnChatAllies));
        Bind(pChat, "menubar/chat_window", "enemies", ClickGlue(&CInGameIdler::OnChatEnemies));
        Bind(pChat, "menubar/chat_window", "all", ClickGlue(&CInGameIdler::OnChatAll));
        Bind(pChat, "menubar/chat_window", "none", ClickGlue(&CInGameIdler::OnChatNone));
        Bind(pMenuBar, "menubar", "OPENbutton", ClickGlue(&CInGameIdler::OpenLog));
        // The menu bar is shown and sent to the back again after its sub-windows are bound, as in
        // step 3.
        pMenuBar->Show();
        m_pGui->MoveToBack(pMenuBar);
    }
    // 9. The icons of diplomatic proposals, above the log.
    if (CFixedWindow* const pIcons = MakeWindow("diplomessageicons_window"))
    {
        // The icons are placed before the window is first shown.
        PlaceDiploIcons();
        pIcons->Show();
    }
    // 10. The end of time's dialog.
    if (CFixedWindow* const pEnd = MakeWindow("endgame_dialog"))
    {
        // The dialog's texts are set once here. It stays hidden until it is needed.
        Bind(pEnd, "endgame_dialog", "quit_button", ClickGlue(&CInGameIdler::EndGame));
        SetText(pEnd, "endgame_dialog", "headline", KeyString("ENDOFTIME_TITLE"));
        SetText(pEnd, "endgame_dialog", "bodytext", KeyString("ENDOFTIME_BODY"));
        pEnd->Hide();
    }
    // 11. and 12. The log's open button hidden; the console made hidden.
    if (TButton* const pOpen = Button(pMenuBar, "menubar", "OPENbutton"))
    {
        pOpen->Hide();
    }
    // The console is owned by m_pConsole and is released in FreeDeviceObjects.
    m_pConsole = std::make_unique<CConsole>(m_pGraphics, m_pGui);
    m_pConsole->Hide();
    // 13. The chat hidden, the log shown and then closed once.
    if (pMenuBar != nullptr)
    {
        if (TWindow* const pChat = SubWindow(pMenuBar, "menubar", "chat_window"))
        {
            pChat->Hide();
        }
        if (TWindow* const pLog = SubWindow(pMenuBar, "menubar", "messagelog_window"))
        {
            pLog->Show();
        }
        // OpenLog is the same handler that the log's close button and OPENbutton call. It runs
        // once here, after the log has been shown.
        OpenLog();
    }
}

// Destroys every window recorded by MakeWindow, then the loose objects. The IsValid checks skip
// objects the GUI no longer holds. Every pointer is then nulled and the tooltip display loses its
// box, so nothing keeps a destroyed object.
void CInGameIdler::KillInterface()
{
    for (auto const& [name, pWindow] : m_Windows)
    {
        if (m_pGui->IsValid(pWindow))
        {
            pWindow->KillObject();
        }
    }
    m_Windows.clear();
    for (CGuiObject* pObject : std::initializer_list<CGuiObject*>{m_pMinimap, m_pMinimapBackground, m_pPauseText,
                                                                   m_pPauseText2, m_pPauseBackground, m_pToolTipBox})
    {
        if (pObject != nullptr && m_pGui->IsValid(pObject))
        {
            pObject->KillObject();
        }
    }
    m_pMinimap = nullptr;
    m_pMinimapBackground = nullptr;
    m_pPauseText = nullptr;
    m_pPauseText2 = nullptr;
    m_pPauseBackground = nullptr;
    m_pToolTipBox = nullptr;
    m_TooltipDisplay.SetBox(nullptr);
}

void CInGameIdler::FreeDeviceObjects()
{
    // When the interface was never built, only the base frees its part.
    if (!m_bInterfaceBuilt)
    {
        CGameIdler::FreeDeviceObjects();
        return;
    }
    // 1. and 2. The ambient sound and the map's view.
    CBackgroundSound::TearDown();
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        if (m_pMap != nullptr)
        {
            // The map is unlinked before the window it points to is deleted.
            m_pMap->SetDisplayWindow(nullptr);
        }
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
        m_pDisplayWindow = nullptr;
    }
    // The lost players' dialog before the windows and the chat it uses.
    m_pMultiplayerHandler.reset();
    // 5. The tab views; 3. the windows; 6. the base's part (the updateables, blinks of the top bar among them).
    m_TabViews.clear();
    FreeUnitViews();
    FreeMessageViews();
    if (m_pIngameLobby != nullptr)
    {
        // SetChatBuffer(nullptr) destroys the lobby's chat listener, which detaches it from the
        // buffer. This must happen before FreeChat destroys that buffer.
        m_pIngameLobby->SetChatBuffer(nullptr);
    }
    FreeChat();
    CGameIdler::FreeDeviceObjects();
    // The windows go after the base has freed its part.
    KillInterface();
    // 7. The console, the settings screen and the outliner, with the other views of the panels.
    m_pConsole.reset();
    m_pMessageSettingWindow.reset();
    FreePanelViews();
    // Both flags are reset, so the next RestoreDeviceObjects builds everything anew and the
    // domestic panel starts closed.
    m_bInterfaceBuilt = false;
    m_bDomesticPanelOpen = false;
    // 8. The game is no longer on screen.
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        pGameState->SetGameStarted(false);
    }
}

// Plays the click and sets each of the seven tab buttons back to frame 1.
void CInGameIdler::ResetTabs()
{
    PlayInterfaceSound("court_click");
    CFixedWindow* const pPanel = GetWindow("domesticpanel");
    for (char const* pName : {"tab_court", "tab_religion", "tab_overview", "tab_policies", "tab_military",
                              "tab_economy", "tab_leaders"})
    {
        SetButtonFrame(pPanel, "domesticpanel", pName, 1);
    }
}

void CInGameIdler::ReShowCurrentView()
{
    CFixedWindow* const pPanel = GetWindow("domesticpanel");
    // A negative m_nCurrentTab becomes huge once cast to size_t, so it fails the range check too.
    // For example, -1 becomes SIZE_MAX, which is at least 7, and the method returns.
    if (pPanel == nullptr || !pPanel->IsShown() || static_cast<size_t>(m_nCurrentTab) >= m_TabViews.size())
    {
        return;
    }
    // The panel shows its pages with it: only the current one stays.
    for (size_t i = 0; i < m_TabViews.size(); ++i)
    {
        if (static_cast<int32_t>(i) != m_nCurrentTab)
        {
            m_TabViews[i]->Hide();
        }
    }
    m_TabViews[static_cast<size_t>(m_nCurrentTab)]->Show();
}

// ToggleCountry runs only while the panel is open, so here it closes the panel and never opens it.
// The other windows are closed unconditionally.
void CInGameIdler::HideAll()
{
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    HidePapacy();
    CloseIngameMenu();
    HideHRE();
}

// Shows the settings screen and hides every page of the in-game menu, so no menu page stays under
// the screen. The menu window itself is not hidden.
void CInGameIdler::OpenSettings()
{
    if (m_pSettingsScreen != nullptr)
    {
        m_pSettingsScreen->Show();
    }
    if (CFixedWindow* const pMenu = GetWindow("menu"))
    {
        pMenu->HideAllSubWindows();
    }
}
