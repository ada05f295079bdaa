// CInGameIdler: construction and teardown, the interface's lookups and the screen's steps of a frame.
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamehosts.h"

#include <ostream>

#include "engine/app/input.h"
#include "shell/d3dx/d3dx9.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/country/countryview.h"
#include "views/country/gotobox.h"
#include "views/country/papacyview.h"
#include "views/country/peaceview.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/frontend/tutorial.h"
#include "views/gameui/iconblink.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/console.h"
#include "views/ingame/ingamelobby.h"
#include "views/ingame/mapcursor.h"
#include "views/ingame/multiplayerhandler.h"
#include "views/ledger/statisticsledger.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/selectionmarkers.h"
#include "views/messages/alertmanager.h"
#include "views/messages/diplomessagehandler.h"
#include "views/messages/hreview.h"
#include "views/messages/messagesettings.h"
#include "views/outliner/outliner.h"
#include "views/province/provinceview.h"

namespace
{
// The camera's screen when there is no graphics object to ask.
constexpr int32_t SCREENLESS_WIDTH = 1024;
constexpr int32_t SCREENLESS_HEIGHT = 768;
// Frames during which input stays discarded after the device came back.
constexpr int32_t INPUT_FRAMES_AFTER_RESET = 10;

std::unique_ptr<CRZ5Camera> MakeIngameCamera(CRZ5Gui* pGui)
{
    if (pGui != nullptr)
    {
        return std::make_unique<CRZ5Camera>(pGui->GetGraphics());
    }
    return std::make_unique<CRZ5Camera>(SCREENLESS_WIDTH, SCREENLESS_HEIGHT);
}
} // namespace

CInGameIdler::CInGameIdler(CSession* pSession, bool multiplayer, SInGameScreen const& screen)
    : CGameIdler(pSession, multiplayer),
      m_pGui(screen.m_pGui),
      m_pGraphics(screen.m_pGui != nullptr ? &screen.m_pGui->GetGraphics() : nullptr),
      m_pRZ5Graphics(dynamic_cast<CRZ5Graphics*>(m_pGraphics)),
      m_pMap(screen.m_pMap),
      m_pCamera(MakeIngameCamera(screen.m_pGui)),
      m_Screenshots(screen.m_UserFolder, m_pGraphics != nullptr ? CScreenshots::FrontBufferCapture(*m_pGraphics)
                                                                 : CScreenshots::CCapture())
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->AddLostDeviceInterface(this);
    }
    if (m_pMap != nullptr)
    {
        m_pMap->SetRZ5Camera(m_pCamera.get());
    }
    MakeSelection();
    // The notice counts the frames of the console line it sees on this screen; a line an earlier screen's console
    // left unshown went with that screen.
    gLastConsoleText[0] = '\0';
    // The game's map asks the screen for what lies under the mouse.
    CMap::AccessInstance()->SetGraphicsOwner(this);
    m_pMapTooltipHost = std::make_unique<CMapTooltipHost>(*this);
    m_pMapTooltip = std::make_unique<CMapTooltip>(*m_pMapTooltipHost);
    m_pTutorialHost = std::make_unique<CTutorialHost>(*this);
    m_pTutorialActions = std::make_unique<CTutorialActions>(*m_pTutorialHost);
    // The tutorial of a tutorial game reads its chapters from the tutorial folder and draws on this screen.
    SetTutorialMaker([this]() -> std::unique_ptr<TTutorial> {
        STutorialScreen screen;
        screen.m_pGui = m_pGui;
        screen.m_pSet = &m_Set;
        screen.m_pIdler = this;
        return std::make_unique<CTutorial>(screen);
    });
}

CInGameIdler::~CInGameIdler()
{
    // The lobby gives back the session it made the game's.
    m_pIngameLobby.reset();
    // The updateables go while the idler is whole: the menu's dialogs take their leave of it.
    Deinitialize();
    if (m_bInterfaceBuilt)
    {
        FreeDeviceObjects();
    }
    // The map is the program's: the camera another screen gave it since stays.
    if (m_pMap != nullptr && m_pMap->GetRZ5Camera() == m_pCamera.get())
    {
        m_pMap->SetRZ5Camera(nullptr);
    }
    if (CMap* const pMap = CMap::AccessInstance(); pMap->GetGraphicsOwner() == this)
    {
        pMap->SetGraphicsOwner(nullptr);
    }
    if (m_pDragLine != nullptr)
    {
        m_pDragLine->Release();
        m_pDragLine = nullptr;
    }
    if (m_pGraphics != nullptr && CGraphicsObject::_pGraphics == m_pGraphics)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
    }
}

void CInGameIdler::QueueInput(CInputEvent const& event)
{
    m_InputEvents.Append(event);
}

CInGameIdler::CGlue& CInGameIdler::ClickGlue(CHandler pHandler)
{
    for (SGlueEntry const& entry : m_Glues)
    {
        if (entry.m_pClick == pHandler)
        {
            return *entry.m_pGlue;
        }
    }
    m_Glues.push_back(SGlueEntry{pHandler, nullptr,
                                 std::make_unique<CGlue>(*this, pHandler, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr)});
    return *m_Glues.back().m_pGlue;
}

CInGameIdler::CGlue& CInGameIdler::RightClickGlue(CObjectHandler pHandler)
{
    for (SGlueEntry const& entry : m_Glues)
    {
        if (entry.m_pRightClick == pHandler)
        {
            return *entry.m_pGlue;
        }
    }
    m_Glues.push_back(SGlueEntry{nullptr, pHandler,
                                 std::make_unique<CGlue>(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, pHandler)});
    return *m_Glues.back().m_pGlue;
}

void CInGameIdler::ReportMissing(std::string const& name)
{
    if (m_MissingNames.insert(name).second)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "The interface defines no \"" << name << "\": what uses it is left out." << std::endl;
    }
}

CVector2<int> CInGameIdler::GetScreenSize() const
{
    if (m_pGraphics == nullptr)
    {
        return CVector2<int>(0, 0);
    }
    CPoint<int> const resolution = m_pGraphics->GetResolution();
    return CVector2<int>(resolution.x, resolution.y);
}

CFixedWindow* CInGameIdler::GetWindow(char const* pName) const
{
    for (auto const& [name, pWindow] : m_Windows)
    {
        if (name == pName)
        {
            return pWindow;
        }
    }
    return nullptr;
}

TWindow* CInGameIdler::SubWindow(TWindow* pWindow, char const* pWindowName, char const* pName)
{
    if (pWindow == nullptr)
    {
        return nullptr;
    }
    TWindow* const pSub = pWindow->GetSubWindow(CString(pName));
    if (pSub == nullptr)
    {
        ReportMissing(std::string(pWindowName) + "/" + pName);
    }
    return pSub;
}

TButton* CInGameIdler::Button(TWindow* pWindow, char const* pWindowName, char const* pName)
{
    if (pWindow == nullptr)
    {
        return nullptr;
    }
    TButton* const pButton = pWindow->GetButton(CString(pName));
    if (pButton == nullptr)
    {
        ReportMissing(std::string(pWindowName) + "/" + pName);
    }
    return pButton;
}

CTextBox* CInGameIdler::TextBox(TWindow* pWindow, char const* pWindowName, char const* pName)
{
    if (pWindow == nullptr)
    {
        return nullptr;
    }
    CTextBox* const pBox = pWindow->GetTextBox(CString(pName));
    if (pBox == nullptr)
    {
        ReportMissing(std::string(pWindowName) + "/" + pName);
    }
    return pBox;
}

CRZIcon* CInGameIdler::Icon(TWindow* pWindow, char const* pWindowName, char const* pName)
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
    if (pFixed == nullptr)
    {
        return nullptr;
    }
    CRZIcon* const pIcon = pFixed->GetIcon(CString(pName));
    if (pIcon == nullptr)
    {
        ReportMissing(std::string(pWindowName) + "/" + pName);
    }
    return pIcon;
}

void CInGameIdler::Bind(TWindow* pWindow, char const* pWindowName, char const* pButton, CGlue& glue)
{
    if (TButton* const pFound = Button(pWindow, pWindowName, pButton))
    {
        pFound->Attach(&glue);
    }
}

void CInGameIdler::SetText(TWindow* pWindow, char const* pWindowName, char const* pBox, CString const& text)
{
    if (CTextBox* const pFound = TextBox(pWindow, pWindowName, pBox))
    {
        pFound->ChangeString(text);
    }
}

void CInGameIdler::SetButtonFrame(TWindow* pWindow, char const* pWindowName, char const* pButton, int32_t frame)
{
    if (TButton* const pFound = Button(pWindow, pWindowName, pButton))
    {
        pFound->SetFrame(frame);
    }
}

void CInGameIdler::PlayInterfaceSound(char const* pName)
{
    CSound* const pSound = CSound::AccessInstance();
    int const id = CSound::GetIdFromName(CString(pName), false);
    if (pSound != nullptr && id >= 0 && !pSound->IsPlaying(id))
    {
        pSound->Play(id);
    }
}

void CInGameIdler::SwitchSound(bool on)
{
    if (CSound* const pSound = CSound::AccessInstance())
    {
        pSound->UseSound(on);
    }
}

void CInGameIdler::Blink(char const* pIcon)
{
    if (CRZIcon* const pFound = Icon(GetWindow("topbar"), "topbar", pIcon))
    {
        AddUpdateable(new CRZIconBlink(*pFound, m_pGameClock.get()));
    }
}

bool CInGameIdler::MayPlayMusic() const
{
    return m_pGraphics != nullptr && m_pGraphics->IsDeviceOK() && CSettings::AccessInstance().GetMasterVolume() > 0.0f;
}

void CInGameIdler::RefreshMap(uint32_t mask)
{
    if ((mask & RECOLOUR_BIT) != 0)
    {
        switch (m_nMapMode)
        {
        case MAP_POLITICAL: MapModePolitical(); break;
        case MAP_RELIGION: MapModeReligion(); break;
        case MAP_EMPIRE: MapModeEmpire(); break;
        case MAP_TRADE: MapModeTrade(); break;
        case MAP_DIPLOMACY: MapModeDiplomacy(); break;
        default: break;
        }
    }
    // A mode may have asked for more: the mask is read again.
    uint32_t const now = NeedsUpdate();
    if ((now & REDRAW_BITS) != 0 && m_pMap != nullptr)
    {
        m_pMap->UpdateMap(now, GetNeedsUpdateProvinces());
    }
}

void CInGameIdler::InterfaceBeforeAutosave()
{
    if (!m_bInterfaceBuilt)
    {
        return;
    }
    // The players of a launched multiplayer game meet in its lobby until it starts.
    StepIngameLobby();
    // 5. The tutorial of a tutorial game.
    StepTutorial();
    // 6. The frame's time for the camera.
    float const now = static_cast<float>(GetClockTime());
    m_fElapsed = m_fLastFrameTime > 0.0f ? now - m_fLastFrameTime : 0.0f;
    m_fLastFrameTime = now;
    // 3. Windows in front.
    if (m_pConsole != nullptr && m_pConsole->IsShown())
    {
        m_pConsole->MoveToFront();
    }
    // 8. The end of time shows its dialog (the game steps paused the game).
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState != nullptr && pGameState->GetDate().GetYear() > LAST_YEAR)
    {
        CFixedWindow* const pDialog = GetWindow("endgame_dialog");
        if (pDialog != nullptr && !pDialog->IsShown())
        {
            pDialog->Show();
        }
    }
    // 9. The screenshot asked for on an earlier frame.
    m_Screenshots.HandleScreenshot();
    // 11. to 13. The peace and papacy windows, the unit panels, the battle and siege windows and the reorganise
    // button.
    UpdatePanelViews();
    UpdateUnitPanels();
    // The proposal icons tick; the alert bar recomputes when its interval has passed.
    UpdateMessageViews();
    // 7. The log trimmed by a row.
    MaintainLog();
    // 14. The device is back: input resumes after a few frames.
    if (m_pGraphics != nullptr && m_pGraphics->HasResetOccured())
    {
        m_pGraphics->SetResetOccured(false);
        m_bInputEnabled = true;
        m_nInputCountdown = INPUT_FRAMES_AFTER_RESET;
        m_fElapsed = 0.0f;
    }
    // 15. Input discarded while the device is lost and for the frames after.
    if (m_nInputCountdown > 0 || !m_bInputEnabled)
    {
        --m_nInputCountdown;
        m_InputEvents.RemoveAll();
        if (m_nInputCountdown == 0)
        {
            m_pCamera->LockPan(m_bSavedPanLock);
            m_pCamera->LockZoom(false);
        }
        m_fElapsed = 0.0f;
    }
}

void CInGameIdler::InterfaceInput()
{
    if (!m_bInterfaceBuilt)
    {
        m_InputEvents.RemoveAll();
        return;
    }
    // 17. The province panel with the game clock's time.
    if (m_pProvinceView != nullptr)
    {
        m_pProvinceView->Update(GetClockTime());
    }
    // 18. The frame's own events: the pointer's moves and button changes, and an empty key.
    if (m_pMouse != nullptr)
    {
        if (m_pMouse->Refresh())
        {
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_LEFT));
        }
        if (m_pMouse->KeyInput())
        {
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_INPUT, CInputEvent::MOUSE_BUTTON_LEFT));
        }
    }
    m_InputEvents.Append(CInputEvent(CKeyEvent()));
    // 19. F11 and Tab are taken before the interface sees them: Tab opens or closes the chat even while its edit box
    // holds the keys.
    CList<CInputEvent> kept;
    for (CInputEvent const& event : m_InputEvents)
    {
        if (event.GetType() == CInputEvent::KEY_EVENT && !event.GetKeyEvent().IsCharMsg() &&
            event.GetKeyEvent().GetKey() == SCREENSHOT_KEY)
        {
            m_Screenshots.Request();
            continue;
        }
        if (event.GetType() == CInputEvent::KEY_EVENT && !event.GetKeyEvent().IsCharMsg() &&
            event.GetKeyEvent().GetKey() == TAB_KEY)
        {
            ToggleChat();
            continue;
        }
        kept.Append(event);
    }
    m_InputEvents.Swap(kept);
    // 20. The interface takes what it handles.
    if (m_bInputEnabled && m_nInputCountdown == 0)
    {
        m_pGui->HandelInput(m_pMouse, m_pKeyBoard, m_InputEvents);
    }
}

void CInGameIdler::HandleKeys()
{
    for (CInputEvent const& event : m_InputEvents)
    {
        if (event.GetType() == CInputEvent::MOUSE_EVENT)
        {
            HandleMapMouse(event);
            if (event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_WHEEL)
            {
                m_pCamera->UpdateZoom();
            }
            continue;
        }
        CKeyEvent const& key = event.GetKeyEvent();
        if (key.IsEmpty())
        {
            continue;
        }
        if (key.GetKey() == PAUSE_KEY && !key.IsCharMsg())
        {
            PauseGameSpeed();
            continue;
        }
        switch (key.GetKey() & 0xff)
        {
        case '+': IncreaseGameSpeed(); break;
        case '-': DecreaseGameSpeed(); break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            if (m_pUnitViews != nullptr)
            {
                bool const ctrl = m_pKeyBoard != nullptr && m_pKeyBoard->IsControlDown();
                m_pUnitViews->PerformGroupAction(static_cast<int32_t>((key.GetKey() & 0xff) - '0'), ctrl);
            }
            break;
        case CONSOLE_KEY:
            if (m_pConsole != nullptr)
            {
                if (m_pConsole->IsShown())
                {
                    m_pConsole->Hide();
                }
                else
                {
                    m_pConsole->Show();
                }
            }
            break;
        default:
            if (key.GetKey() == HOME_KEY)
            {
                HomeButton();
            }
            else if (key.IsEscape())
            {
                DeselectAll();
            }
            break;
        }
    }
}

void CInGameIdler::InterfaceBeforeMusic()
{
    if (!m_bInterfaceBuilt)
    {
        return;
    }
    // 23. The deselections asked for during the game's steps; units that left the game leave the selection.
    m_pSelection->ApplyPendingDeselections();
    m_pSelection->DropVanishedUnits();
    // 26. The domestic panel's current tab, shown again when a change asked for it; else the unit list.
    if (!m_bDomesticPanelOpen)
    {
        UpdateUnitList();
    }
    if (m_bDomesticPanelOpen && static_cast<size_t>(m_nCurrentTab) < m_TabViews.size())
    {
        CCountryView& view = *m_TabViews[static_cast<size_t>(m_nCurrentTab)];
        view.Update();
        if (m_bResetViewRequest)
        {
            view.AtClose();
            view.Hide();
            view.Show();
            m_bResetViewRequest = false;
        }
    }
    // 28. The pause banner.
    UpdatePauseBanner();
    // 29. Keys and the wheel that the interface left; the chat's received lines fade.
    HandleKeys();
    // 30. The highlighted province and the cursor.
    UpdateCursor();
    MaintainChat();
    // 31. The camera, and the display window looks through it; the ledger covers the map and holds it still.
    if (m_pMap != nullptr && m_pLedger == nullptr)
    {
        m_pCamera->Update(m_pKeyBoard, m_pMouse, m_pMap->GetWidth(), m_InputEvents, m_fElapsed);
    }
    // 32. The tooltip and the top bar.
    UpdateTooltip();
    UpdateTopText();
    // 33. The frame's input is used up.
    m_InputEvents.RemoveAll();
    if (m_pKeyBoard != nullptr)
    {
        m_pKeyBoard->Refresh();
    }
    // 34. The drawing, with the drag box where the selection has it and the markers where its units stand.
    UpdateSelectionMarkers();
    SetDragBox(m_pSelection->IsTrulyDragBoxing(), m_pSelection->GetDragStart());
    Render();
    // The log may be toggled again from the next frame.
    m_bLogToggledThisFrame = false;
}

void CInGameIdler::InterfaceAtEnd()
{
    if (!m_bInterfaceBuilt)
    {
        return;
    }
    // 40. The papacy and empire buttons follow the player's country.
    EnableTopButtons();
    // 41. The province panel closes with its province's selection.
    if (m_pProvinceView != nullptr && m_pProvinceView->IsShown() && !IsAnyProvinceSelected())
    {
        HideCityView();
    }
    // 42. The siege window closes once nothing is selected.
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->CloseSiegeViewWhenNothingSelected();
    }
    // 43. The ledger closes when it was asked to.
    HandleLedgerCloseRequest();
}

void CInGameIdler::UpdatePauseBanner()
{
    if (IsPaused())
    {
        if (m_pPauseBackground != nullptr)
        {
            m_pPauseBackground->Show();
        }
        if (IsMultiplayer() && m_pPauseText2 != nullptr)
        {
            m_pPauseText2->Show();
        }
        if (m_pPauseText != nullptr)
        {
            m_pPauseText->Show();
        }
        return;
    }
    for (CGuiObject* pObject : std::initializer_list<CGuiObject*>{m_pPauseText, m_pPauseText2, m_pPauseBackground})
    {
        if (pObject != nullptr)
        {
            pObject->Hide();
        }
    }
}

void CInGameIdler::UpdateCursor()
{
    m_nHighlightedProvince = 0;
    CSelectionList const& selection = m_pSelection->GetSelection();
    mapcursor::SSelectionState state;
    state.bTrulyDragBoxing = m_pSelection->IsTrulyDragBoxing();
    state.bDragBoxActive = m_pSelection->IsDragBoxActive();
    state.nSelected = selection.GetCount();
    state.nFirstKind = selection.IsEmpty() ? -1 : (*selection.GetHead())->GetType();
    CProvince const* const pOnlyProvince = m_pSelection->GetOnlySelectedProvince();
    if (!state.bTrulyDragBoxing && !state.bDragBoxActive && pOnlyProvince != nullptr)
    {
        m_nHighlightedProvince = pOnlyProvince->GetID();
    }
    if (m_pMap != nullptr)
    {
        m_pMap->SetSelectedProvince(m_nHighlightedProvince);
    }
    mapcursor::SMoveFacts facts;
    std::vector<CUnit*> const units = m_pSelection->GetSelectedUnits();
    if (mapcursor::WantsMoveCursor(state) && !units.empty())
    {
        SMapPick const pick = PickUnderMouse();
        bool const overGui = m_pGui != nullptr && m_pGui->GetMouseOverObject() != nullptr;
        facts = mapcursor::MoveFactsFromGame(*units.front(), pick.m_Units.empty() ? nullptr : pick.m_Units.front(),
                                             pick.m_pProvince, GetPlayer(), overGui);
    }
    if (m_pMouse != nullptr)
    {
        m_pMouse->SetCursor(mapcursor::FrameCursor(state, facts));
    }
}

void CInGameIdler::OnLostDevice()
{
    if (m_pDragLine != nullptr)
    {
        m_pDragLine->OnLostDevice();
    }
}

void CInGameIdler::OnResetDevice()
{
    if (m_pDragLine != nullptr)
    {
        m_pDragLine->OnResetDevice();
    }
    if (CMusic* const pMusic = CMusic::AccessInstance())
    {
        pMusic->Play();
    }
    SwitchSound(true);
    CBackgroundSound::SetUp();
}

void CInGameIdler::PreformeGameStart()
{
    if (!IsMultiplayer())
    {
        CGameIdler::PreformeGameStart();
        return;
    }
    if (m_pIngameLobby != nullptr)
    {
        m_pIngameLobby->OnGameStart();
    }
    if (m_GameStartHook)
    {
        m_GameStartHook();
    }
    if (m_pMultiplayerHandler == nullptr)
    {
        m_pMultiplayerHandler = std::make_unique<CMultiplayerHandler>(*this);
    }
}

void CInGameIdler::SetLobbyConfiguration(CMultiplayerConfiguration const& configuration, CVersion const& version)
{
    m_pLobbyConfiguration = std::make_unique<CMultiplayerConfiguration>(configuration);
    m_pLobbyVersion = std::make_unique<CVersion>(version);
}

void CInGameIdler::OpenIngameLobby()
{
    if (!IsMultiplayer() || m_pLobbyConfiguration == nullptr)
    {
        return;
    }
    if (m_pIngameLobby != nullptr)
    {
        // Back after the interface was rebuilt: the new chat.
        m_pIngameLobby->SetChatBuffer(m_pChatBuffer.get());
        return;
    }
    m_pIngameLobby = std::make_unique<CIngameLobbyView>(*this, *m_pLobbyConfiguration, *m_pLobbyVersion);
    m_pIngameLobby->Show();
    SetPaused(true);
}

void CInGameIdler::StepIngameLobby()
{
    if (m_pIngameLobby == nullptr)
    {
        return;
    }
    m_pIngameLobby->Update();
    if (m_pIngameLobby->GameStarted() && m_pIngameLobby->IsShown())
    {
        m_pIngameLobby->Hide();
    }
}
