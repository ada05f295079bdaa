// CFrontEnd: the idler that runs the program while no game runs: the main menu and the screens behind it, drawn as
// windows of one full-screen background window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/system/version.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicsset.h"
#include "views/frontend/frontendview.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/ingame/maptooltip.h"

class CDisplayWindow;
class CMouse;
class CGraphicsObject;
class CInGameIdler;
class CRZ5Camera;
class CRZ5GraphicalMap;
class CPanelWindow;
class CProvince;
class CRZ5Gui;
class CSession;
class CTextBox;
class TWindow;

// What the front end draws on; nothing is owned. Without a GUI root the front end keeps its views' states alone
// (tests of the transitions).
struct SFrontEndScreen
{
    CRZ5Gui* m_pGui = nullptr;
    // The version label's text: the application's version, and the mod's name when one is in use.
    CString m_VersionText;
    // The application's version: sessions of multiplayer games are made with it, and peers must match it.
    CVersion m_Version = CVersion(CString());
    // The folder of the save games, ending in its separator; empty: "save games/" of the working folder (under
    // "mod/<mod>/" while a mod is in use).
    std::string m_SaveFolder;
    // The program's one graphical map, shared with the game's screen; null: the front end draws no map.
    CRZ5GraphicalMap* m_pMap = nullptr;
};

// The front end owns the views of its slots (EViewState) and shows one at a time; views change only through
// ChangeState. A launch runs over two frames: LaunchGame stops the drawing, the next frame logs the launch and marks
// the hand-over due, after which the program replaces the front end by the game's idler. A slot whose screen this
// build lacks stays empty: switching to it is logged once and ignored.
class CFrontEnd : public CRZ5Idler
{
public:
    static constexpr char const BACKGROUND_WINDOW[] = "country_selection_panel";
    static constexpr char const VERSION_LABEL[] = "version_label";
    static constexpr char const MAIN_MENU_WINDOW[] = "mainmenu_panel";
    static constexpr char const SETUP_WINDOW[] = "lobby";
    static constexpr char const EXIT_BUTTON[] = "exit_button";
    static constexpr char const TOOLTIP_BOX[] = "ToolTip";
    // The main menu's buttons that EndGame disables.
    static constexpr std::array<char const*, 6> MENU_BUTTONS = {"exit_button",          "settings_button",
                                                                "single_player_button", "multi_player_button",
                                                                "credits_button",       "tutorial_button"};
    static constexpr char const MOD_SEPARATOR[] = "    Mod: ";
    // Mouse cursors.
    static constexpr int32_t NORMAL_CURSOR = 0;
    static constexpr int32_t BUSY_CURSOR = 1;
    // The camera over the map: its position and height as the front end starts.
    static constexpr float CAMERA_X = 1000.0f;
    static constexpr float CAMERA_Y = 600.0f;
    static constexpr float CAMERA_HEIGHT = 187.0f;
    // The province of a map redraw request that stands for every province.
    static constexpr int WHOLE_MAP = -1;
    // Where the camera goes whenever the screens' background shows again.
    static constexpr float BACKGROUND_CAMERA_X = 960.0f;
    static constexpr float BACKGROUND_CAMERA_Y = 530.0f;
    // A province is centred with the camera this many map rows further north.
    static constexpr float CENTRE_ROWS_UP = 20.0f;

    // The session is not owned: the application's idle local session while the front end runs.
    CFrontEnd(CSession* pSession, SFrontEndScreen const& screen);
    ~CFrontEnd() override;
    CFrontEnd(CFrontEnd const&) = delete;
    CFrontEnd& operator=(CFrontEnd const&) = delete;

    // One frame: the session's step, input to the interface, the current view's update (or the launch), drawing.
    void Idle() override;
    // The background window and the views, the main menu shown.
    void RestoreDeviceObjects() override;
    // The views and the background window go.
    void FreeDeviceObjects() override;
    void QueueInput(CInputEvent const& event) override;

    CSession* GetSession() override { return m_pSession; }
    void SetSession(CSession* pSession) { m_pSession = pSession; }
    // Installs a session of the front end's own in place of the current one, which is deleted when it is the front
    // end's; null returns to the session given to the constructor, the program's idle one.
    void ChangeSession(std::unique_ptr<CSession> pSession);
    // Whether the current session is one the front end installed (hosting, scanning or joining).
    bool OwnsSession() const { return m_pOwnedSession != nullptr; }
    CVersion const& GetVersion() const { return m_Version; }
    // The folder the setup screen lists, loads and stores saves in, ending in its separator.
    std::string const& GetSaveFolder() const { return m_SaveFolder; }
    void SetSaveFolder(std::string const& folder);
    CMouse* GetMouse() const { return m_pMouse; }
    // The front end plays no country.
    CCountryTag GetPlayer() override { return CCountryTag(); }
    bool IsFrontend() const override { return true; }
    // The executed start command: the game setup screen launches on its next update.
    void PreformeGameStart() override { m_bGameStart = true; }
    // The tooltip of the interface object under the mouse: the game setup screen's objects explain themselves, the
    // difficulty value what the settings' difficulty does; placed at the object.
    CToolTip GetInterfaceToolTip(CGuiObject* pObject);
    // The executed bookmark commands reach the game setup screen.
    void ApplyBookmark(SBookmarkBlock const& bookmark) override;
    void ClearBookmark() override;
    bool ReadyForGameStart() const { return m_bGameStart; }
    // The game to launch: the local player's country, the start date and, for a game continued from a save, the
    // save's path on this machine (empty: a new game).
    void LaunchGame(CCountryTag const& country, CRZ5Date const& start, std::string const& savePath = std::string());
    bool IsLaunching() const { return m_bLaunch; }
    // The launched game's idler takes over what the lobby settled: whether the game is a multiplayer one and, for
    // one, who plays here and which session to host or join, with this program's version.
    void HandOver(CInGameIdler& idler) const;
    // Set on the frame after LaunchGame: the program replaces the front end by the game's idler.
    bool IsHandOverDue() const { return m_bHandOver; }
    CCountryTag const& GetLaunchCountry() const { return m_LaunchCountry; }
    CRZ5Date const& GetLaunchDate() const { return m_LaunchDate; }
    std::string const& GetLaunchSave() const { return m_LaunchSave; }
    // The map-object editor's request; the program decides what follows it.
    void Nudge() { m_bNudge = true; }
    bool IsNudgeRequested() const { return m_bNudge; }
    // Leaves the program: the menu's buttons disabled, the quit message posted now and on every later frame.
    void EndGame();
    void DoQuit() { EndGame(); }
    bool IsQuitRequested() const { return m_bQuit; }

    CMultiplayerConfiguration& GetMultiplayerConfiguration() { return m_Configuration; }
    void SetMultiplayerConfiguration(CMultiplayerConfiguration const& configuration) { m_Configuration = configuration; }

    // The lobby state of this front end's views (CFrontEndView::GetState). Where several front ends share one process
    // (tests of two machines), each takes its own state back for its frame when another's ran since.
    void SetLobbyState(CFrontEndView::ELobbyState state);

    // Hides the current view, makes the new one current, initialises and shows it.
    void ChangeState(CFrontEndView::EViewState state);
    CFrontEndView::EViewState GetCurrentState() const { return m_eCurrent; }
    // The view of the slot; null for an empty slot or before RestoreDeviceObjects.
    CFrontEndView* GetView(CFrontEndView::EViewState state) const;
    void ResetScreen(CFrontEndView::EViewState state);
    void HideBackground();
    void ShowBackground();
    // The background window's sub window; null without one.
    TWindow* GetSubWindow(char const* pName) const;
    CGraphicsSet& GetSet() { return m_Set; }
    // The interface root; null without one.
    CRZ5Gui* GetGui() const { return m_pGui; }
    // The screen's resolution; a fixed size without a device.
    CPoint<int> GetScreenSize() const;
    // The full-screen window of the screens; null without one.
    TWindow* GetBackgroundWindow() const;
    CRZ5Camera& GetCamera() const { return *m_pCamera; }
    // The map drawn behind the screens; null without one.
    CRZ5GraphicalMap* GetGraphicalMap() const { return m_pMap; }
    // Seconds of the clock the camera scrolls by; a steady clock unless given (pictures hold it still).
    void SetFrameClock(std::function<double()> clock) { m_FrameClock = std::move(clock); }
    // Where the camera stands for a point of the screens' background: the point while it lies on a map of that size,
    // else the map's middle (a world smaller than the point would show nothing but sky). No map: the point.
    static CVector2<float> CameraPoint(CVector2<float> const& point, int32_t mapWidth, int32_t mapHeight);
    // Whether the map is drawn behind the view: the main menu's and the game setup's; the other screens cover it.
    static bool DrawsMap(CFrontEndView::EViewState state);
    // The map in the front end's colours for the world as it stands now: every province in its owner's colour,
    // discovered or not, with the front end's map options.
    void RefreshMap();
    // The camera looks at the province's centre from a little further south; nothing without the province's map data.
    void CenterToProvince(CProvince const* pProvince) const override;
    // While installed the front end is the game map's graphics owner: the map's screen questions (the ground point and
    // pixel under a screen position) are answered with the front end's camera on its screen, as the game's screen
    // answers them with its own.
    void GetMapPositionFromScreen(CVector2<float> const& screen, int32_t mapWidth, int32_t mapHeight,
                                  CVector3<float>& point, CPixel& pixel) const override;
    // The tooltip of the frame: the interface's for an object under the mouse that explains itself, else the map's
    // for the province under the mouse when the mouse is over no window but the screens' background.
    CToolTip GetCurrentTooltip() const;
    // The floating box of the tooltips; null without an interface.
    CTextBox* GetToolTipBox() const { return m_pToolTipBox; }
    CTooltipDisplay const& GetTooltipDisplay() const { return m_TooltipDisplay; }
    // The province of the map under the screen point, null over water, off the map or without a map.
    CProvince const* ProvinceAt(CPoint<int> const& screen) const;
    // What hovering the map shows: the province's name and, in the highlight colour, each player whose country owns
    // it; empty off the map, over water or while the view draws no map.
    CToolTip MapTooltipAt(CPoint<int> const& screen) const;
    // The view of the screen the interface's pictures are picked in; null without a device.
    CDisplayWindow* GetDisplayWindow() const { return m_pDisplayWindow; }

    // The version label's text as RestoreDeviceObjects writes it: the version, then the mod's name after the
    // separator when there is one.
    static CString VersionText(CString const& version, CString const& modName);
    // The launch's lines of the game log.
    static CString LaunchLog(bool multiplayer, bool server, CRZ5Date const& start, CString const& countryName);

private:
    void UpdateStuff();
    void HandleInput();
    void Render();
    void LogMissingView(CFrontEndView::EViewState state);
    void ClickProvinces();
    void UpdateTooltip();
    CVector2<float> CameraPointOnMap(CVector2<float> const& point) const;
    void ReleaseMap();
    void RenderMap();
    // The game's map and world ask this front end for what lies under the screen and report their changes to it; let
    // go again, where it still is this front end's, when the game launches or the front end goes.
    void TakeGraphicsOwnership();
    void ReleaseGraphicsOwnership();

    CSession* m_pSession; // the idle session or the owned one
    CSession* m_pIdleSession; // not owned
    std::unique_ptr<CSession> m_pOwnedSession;
    CVersion m_Version;
    std::string m_SaveFolder;
    CRZ5Gui* m_pGui;      // not owned
    CGraphicsObject* m_pGraphics;
    CString m_VersionText;
    CMultiplayerConfiguration m_Configuration;
    CButtonObserverGlue<CFrontEnd> m_ExitGlue;
    CGraphicsSet m_Set;
    std::unique_ptr<CRZ5Camera> m_pCamera;
    CRZ5GraphicalMap* m_pMap; // the program's
    // The clicks of the frame, for the map once the interface has had them.
    std::vector<CInputEvent> m_FrameClicks;
    CTextBox* m_pToolTipBox = nullptr; // the GUI's, killed by the front end
    CTooltipDisplay m_TooltipDisplay;
    std::function<double()> m_FrameClock;
    double m_fLastFrame = 0.0;
    // Whether the settings' map options are the front end's: the terrain mode's are put back when it leaves.
    bool m_bMapOptionsTaken = false;
    CDisplayWindow* m_pDisplayWindow = nullptr; // the graphics'
    std::unique_ptr<CPanelWindow> m_pBackground;
    std::array<std::unique_ptr<CFrontEndView>, CFrontEndView::NO_OF_VIEWS> m_Views;
    CFrontEndView::EViewState m_eCurrent = CFrontEndView::VIEW_MAIN_MENU;
    CList<CInputEvent> m_InputEvents;
    CCountryTag m_LaunchCountry;
    CRZ5Date m_LaunchDate;
    std::string m_LaunchSave;
    std::set<int32_t> m_LoggedMissingViews;
    bool m_bGameStart = false;
    bool m_bLaunch = false;
    bool m_bHandOver = false;
    bool m_bNudge = false;
    bool m_bQuit = false;
    CFrontEndView::ELobbyState m_eLobbyState;
    // The front end whose lobby state the views' shared state holds.
    static CFrontEnd* _pLobbyStateOwner;
};
