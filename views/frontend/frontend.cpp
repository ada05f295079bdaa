// CFrontEnd: the front end's frame, its views and the launch of a game.
#include "views/frontend/frontend.h"

#include <chrono>

#include "engine/session/session.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/graphicsowner.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/windowmessages.h"
#include "views/frontend/credits.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/metaserverscreen.h"
#include "views/frontend/multiplayermenu.h"
#include "views/frontend/setupsaves.h"
#include "views/frontend/settingsscreen.h"
#include "views/frontend/tutorialscreen.h"
#include "views/gameui/mapdisplaywindow.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/panelwindow.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapaxes.h"
#include "views/map/mapcolours.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"
#include "views/outliner/tooltips.h"

namespace
{
// The camera's screen without a device.
constexpr int32_t SCREENLESS_WIDTH = 1024;
constexpr int32_t SCREENLESS_HEIGHT = 768;
// The map's change flags of the front end's redraw (owners and borders), and the needs-update bits that ask for it.
constexpr uint32_t MAP_REDRAW_FLAGS = 3;
constexpr uint32_t MAP_REDRAW_BITS = 0x1F;
// A player's name in the map's tooltip stands in the highlight colour.
constexpr char const PLAYER_COLOUR[] = "\xA7Y";
constexpr char const TEXT_COLOUR[] = "\xA7W";
} // namespace

// The session passed in is kept as the idle session, which ChangeSession and the destructor go
// back to. Without a graphics device, the camera is made with the fixed screenless size.
CFrontEnd::CFrontEnd(CSession* pSession, SFrontEndScreen const& screen)
    : m_pSession(pSession),
      m_pIdleSession(pSession),
      m_Version(screen.m_Version),
      m_pGui(screen.m_pGui),
      m_pGraphics(screen.m_pGui != nullptr ? &screen.m_pGui->GetGraphics() : nullptr),
      m_VersionText(screen.m_VersionText),
      m_ExitGlue(*this, &CFrontEnd::EndGame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pCamera(m_pGraphics != nullptr ? std::make_unique<CRZ5Camera>(*m_pGraphics)
                                       : std::make_unique<CRZ5Camera>(SCREENLESS_WIDTH, SCREENLESS_HEIGHT)),
      m_pMap(screen.m_pMap),
      m_FrameClock([]() {
          // This is a steady clock in seconds. Only differences between readings matter: the
          // camera's frame time and the tooltip display's time.
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      })
{
    SetSaveFolder(screen.m_SaveFolder);
    // Starting from the shared lobby state lets Idle restore it if another front end changes it
    // later.
    m_eLobbyState = CFrontEndView::GetState();
    // CameraPointOnMap moves the start point to the map's centre when CAMERA_X and CAMERA_Y lie
    // off the map.
    m_pCamera->Set2dPosition(CameraPointOnMap(CVector2<float>(CAMERA_X, CAMERA_Y)));
    m_pCamera->SetHeight(CAMERA_HEIGHT);
    m_pCamera->LockZoom(true);
    // Only the setup screen lets the player move over the map.
    m_pCamera->LockPan(true);
    // The executed set-up commands reach the world's graphics owner.
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        pGame->SetGraphicsOwner(this);
    }
}

// Both the map and the game state report to this front end from here on. ReleaseGraphicsOwnership
// hands them back through graphicsowner::LetGo.
void CFrontEnd::TakeGraphicsOwnership()
{
    if (CMap* const pMap = CMap::AccessInstance())
    {
        pMap->SetGraphicsOwner(this);
    }
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        pGame->SetGraphicsOwner(this);
    }
}

void CFrontEnd::ReleaseGraphicsOwnership()
{
    graphicsowner::LetGo(this);
}

void CFrontEnd::GetMapPositionFromScreen(CVector2<float> const& screen, int32_t mapWidth, int32_t mapHeight,
                                         CVector3<float>& point, CPixel& pixel) const
{
    CPoint<int> const size = GetScreenSize();
    MapPositionFromScreen(*m_pCamera, size.x, size.y, screen, mapWidth, mapHeight, point, pixel);
}

// Records which front end last set the shared lobby state; Idle and the destructor compare against
// it.
CFrontEnd* CFrontEnd::_pLobbyStateOwner = nullptr;

// Keeps its own copy next to the shared state and claims ownership, so the next Idle does not
// overwrite the new state with an older one.
void CFrontEnd::SetLobbyState(CFrontEndView::ELobbyState state)
{
    m_eLobbyState = state;
    CFrontEndView::SetState(state);
    _pLobbyStateOwner = this;
}

// An empty folder falls back to the mod's save folder, and a trailing slash is added if missing,
// so "saves" becomes "saves/".
void CFrontEnd::SetSaveFolder(std::string const& folder)
{
    m_SaveFolder = folder;
    if (m_SaveFolder.empty())
    {
        m_SaveFolder = setupsaves::SaveFolder(CDirectorySettings::Current().GetModFolderName().GetCharPtr());
    }
    if (m_SaveFolder.back() != '/')
    {
        m_SaveFolder += '/';
    }
}

CFrontEnd::~CFrontEnd()
{
    // Only this front end's own claim is cleared; a claim held by another front end stays.
    if (_pLobbyStateOwner == this)
    {
        _pLobbyStateOwner = nullptr;
    }
    // The map's links to this camera and display window are removed before those objects are
    // destroyed below.
    ReleaseGraphicsOwnership();
    ReleaseMap();
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
        m_pDisplayWindow = nullptr;
    }
    // Views before the windows they look up.
    for (std::unique_ptr<CFrontEndView>& pView : m_Views)
    {
        pView.reset();
    }
    m_pBackground.reset();
    // As in ChangeSession, the current pointer goes back to the idle session before the owned one
    // is deleted.
    m_pSession = m_pIdleSession;
    m_pOwnedSession.reset();
}

void CFrontEnd::ChangeSession(std::unique_ptr<CSession> pSession)
{
    // The old session goes before the new one is installed: its name is free again only once it is gone, and no
    // session is current while it is deleted.
    m_pSession = m_pIdleSession;
    m_pOwnedSession.reset();
    m_pOwnedSession = std::move(pSession);
    if (m_pOwnedSession != nullptr)
    {
        m_pSession = m_pOwnedSession.get();
    }
    // What the new session executes (a joined game's set-up commands replayed at once) reports to this front end.
    if (auto* const pSetup = dynamic_cast<CGameSetup*>(GetView(CFrontEndView::VIEW_GAME_SETUP)))
    {
        pSetup->ClaimReceivers();
    }
}

// An empty mod name gives the version alone; otherwise MOD_SEPARATOR joins the two, version first.
CString CFrontEnd::VersionText(CString const& version, CString const& modName)
{
    if (modName.IsEmpty())
    {
        return version;
    }
    return version + CString(MOD_SEPARATOR) + modName;
}

// Builds the log block for a launch. For example, multiplayer without server gives the MULTIPLAYER
// header, "Server: no", then the start date and country lines, framed by blank lines.
CString CFrontEnd::LaunchLog(bool multiplayer, bool server, CRZ5Date const& start, CString const& countryName)
{
    CString text;
    if (multiplayer)
    {
        text = CString("\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: ") + CString(server ? "yes" : "no") +
               CString("\n");
    }
    else
    {
        text = CString("\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n");
    }
    return text + CString("\tStart-date: ") + start.GetRz5String() + CString("\n\tCountry: ") + countryName +
           CString("\n\n");
}

// Builds the whole front end for the current device. The background window must exist before the
// views, because GetSubWindow looks up their windows inside it; without it every view gets null
// windows.
void CFrontEnd::RestoreDeviceObjects()
{
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        // Each restore starts with no human players in the game state, and the map tooltip lists
        // players from that list.
        pGame->ClearHumans();
    }
    TakeGraphicsOwnership();
    // The view of the screen, in which the interface's pictures are picked.
    if (m_pDisplayWindow == nullptr)
    {
        // The display window is made only once and kept across restores until FreeDeviceObjects
        // deletes it.
        m_pDisplayWindow = mapdisplaywindow::Create(m_pGraphics, *m_pCamera, m_Set);
    }
    if (m_pMap != nullptr)
    {
        m_pMap->SetDisplayWindow(m_pDisplayWindow);
    }
    CRZ5Idler::RestoreDeviceObjects();
    // The floating box of the tooltips, in front of every window.
    if (m_pGui != nullptr && m_pToolTipBox == nullptr)
    {
        m_pToolTipBox = m_pGui->CreateTextBox(CString(TOOLTIP_BOX));
        if (m_pToolTipBox != nullptr)
        {
            m_pToolTipBox->Hide();
            m_pToolTipBox->SetAllwaysToFront();
        }
        else
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no text box " << TOOLTIP_BOX << std::endl;
        }
        m_TooltipDisplay.SetBox(m_pToolTipBox);
    }
    // The background window with the version, its screens hidden.
    m_pBackground = std::make_unique<CPanelWindow>(m_pGui, &m_Set, BACKGROUND_WINDOW);
    // A missing window is logged only when there is a GUI; without one, Exists fails as expected.
    if (m_pGui != nullptr && !m_pBackground->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << BACKGROUND_WINDOW << std::endl;
    }
    if (CFixedWindow* const pBackground = m_pBackground->Get())
    {
        if (CInstantTextBox* const pVersion = pBackground->GetInstantTextBox(CString(VERSION_LABEL)))
        {
            pVersion->ChangeString(m_VersionText);
        }
    }
    m_pBackground->Show();
    if (CFixedWindow* const pBackground = m_pBackground->Get())
    {
        // The sub-windows are hidden after Show, so only the windows the views show themselves
        // appear.
        pBackground->HideAllSubWindows();
    }
    // The views, each hidden when made; the main menu shown instead.
    m_Views[CFrontEndView::VIEW_GAME_SETUP] = std::make_unique<CGameSetup>(this, GetSubWindow(SETUP_WINDOW));
    m_Views[CFrontEndView::VIEW_GAME_SETUP]->Hide();
    m_Views[CFrontEndView::VIEW_MULTIPLAYER_MENU] = std::make_unique<CMultiplayerMenuView>(
        this, GetSubWindow(CMultiplayerMenuView::MENU_WINDOW), GetSubWindow(CMultiplayerMenuView::CONNECT_WINDOW));
    m_Views[CFrontEndView::VIEW_MULTIPLAYER_MENU]->Hide();
    m_Views[CFrontEndView::VIEW_MAIN_MENU] = std::make_unique<CFrontEndState>(this, GetSubWindow(MAIN_MENU_WINDOW));
    // The main menu is set directly rather than through ChangeState, so no earlier view is hidden
    // first.
    m_eCurrent = CFrontEndView::VIEW_MAIN_MENU;
    m_Views[m_eCurrent]->Initialize();
    m_Views[m_eCurrent]->Show();
    m_Views[CFrontEndView::VIEW_CREDITS] = std::make_unique<CCreditsScreen>(this, m_pGui, &m_Set);
    m_Views[CFrontEndView::VIEW_CREDITS]->Hide();
    m_Views[CFrontEndView::VIEW_SETTINGS] = std::make_unique<CFrontendSettingsScreen>(this, this, m_pGui, &m_Set);
    m_Views[CFrontEndView::VIEW_SETTINGS]->Hide();
    // Unlike the others, the matchmaking view is made without a window and gets no Hide call.
    m_Views[CFrontEndView::VIEW_MATCHMAKING] = std::make_unique<CMetaserverInterface>(this);
    m_Views[CFrontEndView::VIEW_TUTORIAL] = std::make_unique<CTutorialScreen>(this, m_pGui, &m_Set);
    m_Views[CFrontEndView::VIEW_TUTORIAL]->Hide();
    if (TWindow* const pMenu = GetSubWindow(MAIN_MENU_WINDOW))
    {
        if (TButton* const pExit = pMenu->GetButton(CString(EXIT_BUTTON)))
        {
            // The exit button calls EndGame through m_ExitGlue.
            pExit->Attach(&m_ExitGlue);
        }
    }
    if (m_pMap != nullptr)
    {
        m_pMap->SetRZ5Camera(m_pCamera.get());
    }
    if (m_pMouse != nullptr)
    {
        m_pMouse->SetCursor(NORMAL_CURSOR);
    }
    // The map in the front end's colours, redrawn whole, no province selected.
    RefreshMap();
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        pGame->SetGameStarted(false);
    }
    // Idle sees these bits on the next frame and redraws the whole map through UpdateMap.
    SetNeedsUpdate(MAP_REDRAW_BITS, WHOLE_MAP);
    if (m_pMap != nullptr)
    {
        m_pMap->SetSelectedProvince(0);
    }
}

// Setting the options marks them as taken, so ReleaseMap later puts the terrain mode back.
void CFrontEnd::RefreshMap()
{
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        pGame->RefreshKnowledge();
    }
    if (m_pMap != nullptr)
    {
        m_pMap->SetFrontendColors();
        m_pMap->UpdateColorTexture();
    }
    SMapModeSettings const frontEnd = FrontendMapModeSettings();
    CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
    m_bMapOptionsTaken = true;
    options.SetMapOptions(frontEnd.nOptionMask);
    options.SetMode(static_cast<CMapRenderingOptions::MODE>(frontEnd.nRenderMode));
}

void CFrontEnd::ReleaseMap()
{
    // The map is the program's: what it holds of the front end goes, what another screen gave it stays.
    if (m_pMap != nullptr)
    {
        // Only this front end's camera and display window are removed; ones set by another screen
        // stay on the map.
        if (m_pMap->GetRZ5Camera() == m_pCamera.get())
        {
            m_pMap->SetRZ5Camera(nullptr);
        }
        if (m_pDisplayWindow != nullptr && m_pMap->GetDisplayWindow() == m_pDisplayWindow)
        {
            m_pMap->SetDisplayWindow(nullptr);
        }
    }
    // The game's screen starts in the terrain mode and sets the options only when its mode changes.
    if (m_bMapOptionsTaken)
    {
        // Clearing the flag after restoring makes a second ReleaseMap, as from FreeDeviceObjects
        // and then the destructor, change nothing.
        SMapModeSettings const terrain = MapModeSettings(0);
        CMapRenderingOptions& options = CSettings::AccessInstance().GetMapRenderOptions();
        options.SetMapOptions(terrain.nOptionMask);
        options.SetMode(static_cast<CMapRenderingOptions::MODE>(terrain.nRenderMode));
        m_bMapOptionsTaken = false;
    }
}

// On a 2000 × 1000 map, (-5, 300) becomes (1000, 500), while (100, 100) stays as it is. A map
// without size returns the point unchanged, and an odd width rounds down: 2001 gives 1000.
CVector2<float> CFrontEnd::CameraPoint(CVector2<float> const& point, int32_t mapWidth, int32_t mapHeight)
{
    bool const onMap = point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(mapWidth) &&
                       point.y < static_cast<float>(mapHeight);
    if (onMap || mapWidth <= 0 || mapHeight <= 0)
    {
        return point;
    }
    return CVector2<float>(static_cast<float>(mapWidth / 2), static_cast<float>(mapHeight / 2));
}

CVector2<float> CFrontEnd::CameraPointOnMap(CVector2<float> const& point) const
{
    if (m_pMap == nullptr)
    {
        return point;
    }
    return CameraPoint(point, m_pMap->GetWidth(), m_pMap->GetHeight());
}

// Only these two views draw the map, take province clicks and show map tooltips.
bool CFrontEnd::DrawsMap(CFrontEndView::EViewState state)
{
    return state == CFrontEndView::VIEW_MAIN_MENU || state == CFrontEndView::VIEW_GAME_SETUP;
}

void CFrontEnd::CenterToProvince(CProvince const* pProvince) const
{
    // A null province, a province without a template, or no map leaves the camera where it is.
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    CMap const* const pMap = CMap::AccessInstance();
    if (pTemplate == nullptr || pMap == nullptr)
    {
        return;
    }
    // The camera's ground counts up from the south edge, the map's rows down from the north.
    CPixel const& centre = pTemplate->GetCentre();
    // The focus takes the centre's column and its row moved CENTRE_ROWS_UP rows north, converted
    // into the camera's ground axis using the map's height.
    m_pCamera->Set2dFocus(CVector2<float>(
        static_cast<float>(centre.x),
        mapaxes::WorldZOfRow(static_cast<float>(centre.y) - CENTRE_ROWS_UP, pMap->GetHeight())));
}

// An interface object under the mouse gives its own tooltip. The map's tooltip is used only when
// that tooltip is empty and the object is the background window, so a button without a tooltip
// shows nothing.
CToolTip CFrontEnd::GetCurrentTooltip() const
{
    if (m_pMouse == nullptr)
    {
        return CToolTip();
    }
    CGuiObject* const pObject = m_pGui != nullptr ? m_pGui->GetMouseOverObject() : nullptr;
    if (pObject != nullptr)
    {
        // GetInterfaceToolTip is not const, hence the cast.
        CToolTip const own = const_cast<CFrontEnd*>(this)->GetInterfaceToolTip(pObject);
        if (!own.IsEmpty() || pObject != GetBackgroundWindow())
        {
            return own;
        }
    }
    return MapTooltipAt(m_pMouse->GetAbsPos());
}

// Does nothing once the tooltip box is missing or the GUI no longer knows it.
void CFrontEnd::UpdateTooltip()
{
    if (m_pToolTipBox == nullptr || m_pGui == nullptr || !m_pGui->IsValid(m_pToolTipBox))
    {
        return;
    }
    CPoint<int> const mouse = m_pMouse != nullptr ? m_pMouse->GetAbsPos() : CPoint<int>(0, 0);
    m_TooltipDisplay.Show(GetCurrentTooltip(), CVector2<float>(static_cast<float>(mouse.x), static_cast<float>(mouse.y)),
                          m_FrameClock ? m_FrameClock() : 0.0, GetScreenSize());
}

CProvince const* CFrontEnd::ProvinceAt(CPoint<int> const& screen) const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (m_pMap == nullptr || pGame == nullptr)
    {
        return nullptr;
    }
    bool offMap = false;
    // The screen position goes to the map's lookup, which flags positions that miss the map.
    CProvinceInterface const* const pRecord = m_pMap->GetProvince(
        CVector2<float>(static_cast<float>(screen.x), static_cast<float>(screen.y)), offMap);
    if (pRecord == nullptr || offMap)
    {
        return nullptr;
    }
    int32_t const id = pRecord->GetProvinceID();
    // With 100 provinces, id 99 is accepted, while 100 and 0 give null.
    if (id <= 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(id);
}

// Gives the province's name, then one line in the highlight colour for each human whose country
// owns it. Two humans on the same country give two extra lines.
CToolTip CFrontEnd::MapTooltipAt(CPoint<int> const& screen) const
{
    CToolTip tooltip;
    if (!DrawsMap(m_eCurrent))
    {
        return tooltip;
    }
    CProvince const* const pProvince = ProvinceAt(screen);
    if (pProvince == nullptr)
    {
        return tooltip;
    }
    tooltip.m_MainText = pProvince->GetName();
    CCountryTag const& owner = pProvince->GetOwner();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr && CGameSetup::IsCountrySet(owner))
    {
        for (CHuman const& human : pGame->GetHumans())
        {
            if (human.GetCountryTag().GetID() == owner.GetID())
            {
                // The text colour follows the name, so anything after it is back in the normal
                // colour.
                tooltip.m_MainText += CString("\n") + CString(PLAYER_COLOUR) + human.GetName() + CString(TEXT_COLOUR);
            }
        }
    }
    tooltip.m_Position = CVector2<short>(static_cast<short>(screen.x), static_cast<short>(screen.y));
    return tooltip;
}

// Undoes RestoreDeviceObjects. The tooltip display lets go of its box before the box is killed,
// and the views go before the background window whose sub-windows they use.
void CFrontEnd::FreeDeviceObjects()
{
    ReleaseGraphicsOwnership();
    ReleaseMap();
    m_TooltipDisplay.SetBox(nullptr);
    if (m_pToolTipBox != nullptr && m_pGui != nullptr && m_pGui->IsValid(m_pToolTipBox))
    {
        m_pToolTipBox->KillObject();
    }
    m_pToolTipBox = nullptr;
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
        m_pDisplayWindow = nullptr;
    }
    for (std::unique_ptr<CFrontEndView>& pView : m_Views)
    {
        pView.reset();
    }
    if (m_pBackground != nullptr)
    {
        m_pBackground->Hide();
    }
    m_pBackground.reset();
    CRZ5Idler::FreeDeviceObjects();
}

void CFrontEnd::QueueInput(CInputEvent const& event)
{
    // Queued events join this frame's mouse and key events in HandleInput and are removed once the
    // camera has seen them.
    m_InputEvents.Append(event);
}

TWindow* CFrontEnd::GetBackgroundWindow() const
{
    return m_pBackground != nullptr ? m_pBackground->Get() : nullptr;
}

// Null when there is no background window or it lacks the name.
TWindow* CFrontEnd::GetSubWindow(char const* pName) const
{
    CFixedWindow* const pBackground = m_pBackground != nullptr ? m_pBackground->Get() : nullptr;
    return pBackground != nullptr ? pBackground->GetSubWindow(CString(pName)) : nullptr;
}

// Out-of-range states give null, as do views already reset by FreeDeviceObjects.
CFrontEndView* CFrontEnd::GetView(CFrontEndView::EViewState state) const
{
    if (state < 0 || state >= CFrontEndView::NO_OF_VIEWS)
    {
        return nullptr;
    }
    return m_Views[static_cast<size_t>(state)].get();
}

void CFrontEnd::LogMissingView(CFrontEndView::EViewState state)
{
    // The set's insert fails for a state already logged, so each missing screen is logged once.
    if (m_LoggedMissingViews.insert(state).second)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The front end has no screen " << static_cast<int32_t>(state)
                                                    << std::endl;
    }
}

// A missing view leaves the current one shown. Otherwise the old view is hidden, then the new one
// is initialized and shown.
void CFrontEnd::ChangeState(CFrontEndView::EViewState state)
{
    CFrontEndView* const pNew = GetView(state);
    if (pNew == nullptr)
    {
        LogMissingView(state);
        return;
    }
    if (state == CFrontEndView::VIEW_GAME_SETUP)
    {
        // ShowBackground locks panning again.
        m_pCamera->LockPan(false);
    }
    if (CFrontEndView* const pCurrent = GetView(m_eCurrent))
    {
        pCurrent->Hide();
    }
    m_eCurrent = state;
    pNew->Initialize();
    pNew->Show();
}

void CFrontEnd::ResetScreen(CFrontEndView::EViewState state)
{
    if (CFrontEndView* const pView = GetView(state))
    {
        pView->ResetScreen();
    }
}

void CFrontEnd::HideBackground()
{
    if (m_pBackground != nullptr)
    {
        m_pBackground->Hide();
    }
}

void CFrontEnd::ShowBackground()
{
    if (m_pBackground == nullptr)
    {
        return;
    }
    m_pBackground->Show();
    if (CFixedWindow* const pBackground = m_pBackground->Get())
    {
        pBackground->HideAllSubWindows();
    }
    m_pCamera->LockPan(true);
    m_pCamera->Set2dPosition(CameraPointOnMap(CVector2<float>(BACKGROUND_CAMERA_X, BACKGROUND_CAMERA_Y)));
}

CPoint<int> CFrontEnd::GetScreenSize() const
{
    return m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(SCREENLESS_WIDTH, SCREENLESS_HEIGHT);
}

CToolTip CFrontEnd::GetInterfaceToolTip(CGuiObject* pObject)
{
    CFrontEndView* const pSetup = GetView(CFrontEndView::VIEW_GAME_SETUP);
    auto setupTooltip = [pSetup](CGuiObject* pSetupObject) {
        return pSetup != nullptr ? pSetup->GetToolTip(pSetupObject) : CToolTip();
    };
    return interfacetooltips::MakeFrontEndTooltip(pObject, setupTooltip, CSettings::AccessInstance().GetDifficulty(),
                                                  GetScreenSize().y);
}

void CFrontEnd::ApplyBookmark(SBookmarkBlock const& bookmark)
{
    if (CFrontEndView* const pSetup = GetView(CFrontEndView::VIEW_GAME_SETUP))
    {
        pSetup->OnBookMarkSelected(bookmark);
    }
}

void CFrontEnd::ClearBookmark()
{
    if (CFrontEndView* const pSetup = GetView(CFrontEndView::VIEW_GAME_SETUP))
    {
        pSetup->ClearBookmark();
    }
}

// Only records the request; the next Idle's UpdateStuff logs the launch, and from then on clicks,
// tooltips and drawing stop.
void CFrontEnd::LaunchGame(CCountryTag const& country, CRZ5Date const& start, std::string const& savePath)
{
    m_LaunchCountry = country;
    m_LaunchDate = start;
    m_LaunchSave = savePath;
    m_bLaunch = true;
}

// The lobby configuration and version are passed on only for a multiplayer game.
void CFrontEnd::HandOver(CInGameIdler& idler) const
{
    idler.SetMultiplayerStatus(IsMultiplayer());
    if (IsMultiplayer())
    {
        idler.SetLobbyConfiguration(m_Configuration, m_Version);
    }
}

// Disables the menu buttons and shows the busy cursor. m_bQuit makes every later Idle post the
// quit message again.
void CFrontEnd::EndGame()
{
    if (TWindow* const pMenu = GetSubWindow(MAIN_MENU_WINDOW))
    {
        for (char const* pName : MENU_BUTTONS)
        {
            if (TButton* const pButton = pMenu->GetButton(CString(pName)))
            {
                pButton->Disable();
            }
        }
    }
    m_bQuit = true;
    if (m_pMouse != nullptr)
    {
        m_pMouse->SetCursor(BUSY_CURSOR);
    }
    PostQuitMessage(0);
}

void CFrontEnd::Idle()
{
    // If another front end changed the shared lobby state, this front end's own copy is put back
    // before the frame.
    if (_pLobbyStateOwner != this)
    {
        if (_pLobbyStateOwner != nullptr)
        {
            CFrontEndView::SetState(m_eLobbyState);
        }
        _pLobbyStateOwner = this;
    }
    CRZ5Idler::Idle();
    // The map-object editor's button stays hidden.
    if (TWindow* const pMenu = GetSubWindow(MAIN_MENU_WINDOW))
    {
        if (TButton* const pNudge = pMenu->GetButton(CString(CFrontEndState::NUDGE_BUTTON)))
        {
            pNudge->Hide();
        }
    }
    // After a device reset the cursor is set again.
    if (m_pGraphics != nullptr && m_pGraphics->HasResetOccured())
    {
        if (m_pMouse != nullptr)
        {
            // Setting the cursor to its own value applies it again after the reset.
            m_pMouse->SetCursor(m_pMouse->GetCursor());
        }
        m_pGraphics->SetResetOccured(false);
    }
    // Once the game is handed over, the world reports to its screen, not to this front end.
    auto* const pSetup = dynamic_cast<CGameSetup*>(GetView(CFrontEndView::VIEW_GAME_SETUP));
    // Until the hand-over, the setup view claims the receivers again each frame.
    if (pSetup != nullptr && !m_bHandOver)
    {
        pSetup->ClaimReceivers();
    }
    if (m_pSession != nullptr)
    {
        // The session runs before the redraw check, so set-up commands it executes this frame are
        // drawn in the same frame.
        m_pSession->Update();
    }
    // The map's redraw the front end or the executed set-up commands asked for.
    if (NeedsUpdate() != 0)
    {
        if ((NeedsUpdate() & MAP_REDRAW_BITS) != 0 && m_pMap != nullptr)
        {
            m_pMap->UpdateMap(MAP_REDRAW_FLAGS, GetNeedsUpdateProvinces());
        }
        // Resetting after the redraw means each request is handled once.
        ResetNeedsUpdate();
    }
    HandleInput();
    UpdateStuff();
    if (!m_bLaunch)
    {
        ClickProvinces();
        UpdateTooltip();
    }
    Render();
    // The state is saved after the frame, so the next Idle can tell whether another front end has
    // changed it.
    m_eLobbyState = CFrontEndView::GetState();
    if (m_bQuit)
    {
        PostQuitMessage(0);
    }
}

// Mouse movement and button input become events, and an empty key event is always added. The GUI
// handles them all first, and only left presses it leaves become map clicks.
void CFrontEnd::HandleInput()
{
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
    if (m_pGui != nullptr)
    {
        m_pGui->HandelInput(m_pMouse, m_pKeyBoard, m_InputEvents);
    }
    // What the interface left: the camera's, and the map's clicks once the view has updated.
    m_FrameClicks.clear();
    for (CInputEvent const& event : m_InputEvents)
    {
        if (event.GetType() == CInputEvent::MOUSE_EVENT && event.GetMouseType() == CInputEvent::MOUSE_BUTTON_PRESSED &&
            event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_LEFT)
        {
            m_FrameClicks.push_back(event);
        }
    }
    // The camera scrolls by the time since the last frame (none before the first).
    double const now = m_FrameClock ? m_FrameClock() : 0.0;
    // The first frame scrolls by zero; frames at 10.00 and 10.02 give 0.02 seconds.
    float const elapsed = m_fLastFrame > 0.0 ? static_cast<float>(now - m_fLastFrame) : 0.0f;
    m_fLastFrame = now;
    if (m_pMap != nullptr)
    {
        m_pCamera->Update(m_pKeyBoard, m_pMouse, m_pMap->GetWidth(), m_InputEvents, elapsed);
    }
    // Events are removed after the camera has seen them, so none carry over to the next frame.
    m_InputEvents.RemoveAll();
    if (m_pKeyBoard != nullptr)
    {
        m_pKeyBoard->Refresh();
    }
}

void CFrontEnd::ClickProvinces()
{
    // A left press on the map that the interface left gives the current view the province under the mouse when a
    // country owns it.
    std::vector<CInputEvent> const clicks = std::move(m_FrameClicks);
    m_FrameClicks.clear();
    if (!DrawsMap(m_eCurrent) || m_pMouse == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < clicks.size(); ++i)
    {
        // Each click is looked up at the mouse's current position, so several clicks in one frame
        // give the same province.
        CProvince const* const pProvince = ProvinceAt(m_pMouse->GetAbsPos());
        CFrontEndView* const pCurrent = GetView(m_eCurrent);
        if (pProvince != nullptr && pCurrent != nullptr && CGameSetup::IsCountrySet(pProvince->GetOwner()))
        {
            pCurrent->OnProvinceClicked(pProvince);
        }
    }
}

void CFrontEnd::UpdateStuff()
{
    if (m_bLaunch)
    {
        // The launch is handled only once: the next frames return here without updating any view.
        if (m_bHandOver)
        {
            return;
        }
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        // The country is looked up only for a valid tag within the country list; otherwise the log
        // gets an empty name.
        CCountry const* const pCountry =
            pGame != nullptr && m_LaunchCountry.IsValid() &&
                    static_cast<size_t>(m_LaunchCountry.GetID()) < pGame->GetCountries().size()
                ? pGame->GetCountry(m_LaunchCountry)
                : nullptr;
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << LaunchLog(IsMultiplayer(), m_Configuration.IsGameOwner(), m_LaunchDate,
                                                           pCountry != nullptr ? pCountry->GetName() : CString());
        if (CFrontEndView* const pCurrent = GetView(m_eCurrent))
        {
            pCurrent->Hide();
        }
        // The launched game's screen becomes the owner; until then nothing asks the front end.
        ReleaseGraphicsOwnership();
        m_bHandOver = true;
        return;
    }
    if (m_bNudge)
    {
        // While m_bNudge is set, the current view gets no updates.
        return;
    }
    if (CFrontEndView* const pCurrent = GetView(m_eCurrent))
    {
        pCurrent->Update();
    }
}

void CFrontEnd::Render()
{
    // The launch frame draws nothing.
    if (m_bLaunch)
    {
        return;
    }
    m_Set.MaintainConstraints();
    if (m_pDisplayWindow != nullptr)
    {
        m_pDisplayWindow->SetCamera(m_pCamera->GetCamera());
        m_pDisplayWindow->UpdateFrustum();
    }
    bool const drawMap = m_pMap != nullptr && m_pDisplayWindow != nullptr && DrawsMap(m_eCurrent);
    // The map's Update needs the device to be OK, and PreRender comes only after CheckDevice has
    // passed.
    if (drawMap && m_pGraphics != nullptr && m_pGraphics->IsDeviceOK())
    {
        m_pMap->Update(*m_pCamera, *m_pDisplayWindow);
    }
    // Without graphics, or with a failing device, nothing is drawn this frame.
    if (m_pGraphics == nullptr || !m_pGraphics->CheckDevice())
    {
        return;
    }
    if (drawMap)
    {
        m_pMap->PreRender(*m_pCamera, *m_pDisplayWindow);
    }
    // The map is drawn first, then the display window's objects, then the 2D interface and finally
    // the always-in-front objects such as the tooltip box.
    m_pGraphics->BeginScene(false);
    m_pGraphics->ClearScene();
    if (drawMap)
    {
        m_pMap->Render(*m_pCamera, *m_pDisplayWindow);
    }
    if (m_pDisplayWindow != nullptr)
    {
        m_pGraphics->RenderToDisplayWindow(m_pDisplayWindow, m_Set);
    }
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->RenderAlwaysInFrontObjectsToScreen(false);
    m_pGraphics->EndScene();
    m_pGraphics->PresentScene();
}
