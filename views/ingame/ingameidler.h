// CInGameIdler: the idler of a running game on the screen: the game's steps of a frame with the interface around them
// (building the interface, input, map modes, the top bar and the drawing).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/session/commandchat.h"
#include "game/messages/chatnews.h"
#include "game/province/selectable.h"
#include "game/session/gameidler.h"
#include "game/map/mappixel.h"
#include "game/world/date.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/lostdeviceinterface.h"
#include "views/ingame/backgroundsound.h"
#include "views/ingame/maptooltip.h"
#include "views/ingame/screenshots.h"
#include "views/ingame/selection.h"
#include "views/ingame/tutorialactions.h"
#include "views/outliner/tooltiprequest.h"

struct ID3DXLine;
class CAlertManager;
class CCombatView;
class CSiegeView;
class CUnitViews;
class CClock;
class CConsole;
class CCountryView;
class CDiplomessageHandler;
class CRZ5Dialog;
struct SAnswerContext;
enum EDiplomacyDialogIndex : int32_t;
class CDisplayWindow;
class CFixedWindow;
class CGraphicsObject;
class CGotoBox;
class CGuiObject;
class CDiplomacyStatus;
class CEvent;
class CEventScope;
class CHREView;
class CMessage;
class CMessageSettingWindow;
class CMultiplayerHandler;
class CIngameLobbyView;
class CMultiplayerConfiguration;
class CVersion;
class CRZ5Dialog;
class CStandardlistbox;
class CIngameSettingsScreen;
class CMenuDialog;
class COutLiner;
class CMessageListboxItem;
class CPapacyView;
class CPeaceView;
class CProviceView;
class CStatisticsLedger;
class CRZ5Camera;
class CRZ5GraphicalMap;
class CRZ5Graphics;
class CRZ5Gui;
class CRZ5Minimap;
class CSelectionMarkers;
class CRZIcon;
class CTextBox;
class TButton;
class TUnitAvatars;
class TCheckBox;
class TWindow;

// What the screen's idler draws on and with; every pointer may be null. Without a GUI root the idler runs the game's
// steps alone, as a game without a screen does. Nothing here is owned.
struct SInGameScreen
{
    CRZ5Gui* m_pGui = nullptr;
    // The map of the world; without one the map modes only mark their buttons.
    CRZ5GraphicalMap* m_pMap = nullptr;
    // Where screenshots go ("Screenshots" under it); empty: none are taken.
    std::filesystem::path m_UserFolder;
};

// The frame of CGameIdler with the screen's steps between its game steps. The
// interface exists between RestoreDeviceObjects and FreeDeviceObjects. Every
// window and widget is looked up by name each time: a name that the interface
// files do not define is logged once and what would use it is skipped.
class CInGameIdler : public CGameIdler, public CLostDeviceInterface
{
public:
    // Map modes.
    enum EMapMode : int32_t
    {
        MAP_TERRAIN = 0,
        MAP_POLITICAL = 1,
        MAP_RELIGION = 2,
        MAP_EMPIRE = 3,
        MAP_TRADE = 4,
        MAP_DIPLOMACY = 5,
        NO_OF_MAP_MODES = 6,
    };
    // The recolour request of the map's needs-update mask.
    static constexpr uint32_t RECOLOUR_BIT = 0x100;
    // Owner, fog, discovery, trees and winter, and what a province shows (its records read it).
    static constexpr uint32_t REDRAW_BITS = 0x3f;
    // The whole map's redraw when the interface is built: owner, fog, discovery and winter level.
    static constexpr uint32_t BUILD_REDRAW_MASK = 0x17;
    // Key codes of the frame's second pass (besides '+', '-' and the digits).
    static constexpr int32_t PAUSE_KEY = 0x13;
    static constexpr int32_t CONSOLE_KEY = 163;
    static constexpr int32_t SCREENSHOT_KEY = 0x7a;
    static constexpr int32_t HOME_KEY = 0x24;
    // Frames a notice stays on screen.
    static constexpr int32_t NOTICE_FRAMES = 15;
    // The seven tabs of the domestic panel in their index order: window and button names.
    static constexpr std::array<char const*, 7> TAB_WINDOWS = {
        "domesticpanel_overview", "domesticpanel_policies", "domesticpanel_economy", "domesticpanel_court",
        "domesticpanel_military", "domesticpanel_religion", "domesticpanel_leaders"};
    static constexpr std::array<char const*, 7> TAB_BUTTONS = {"tab_overview", "tab_policies", "tab_economy",
                                                               "tab_court",    "tab_military", "tab_religion",
                                                               "tab_leaders"};

    // One mode's row: its button, name key, map option bits and rendering mode.
    struct SMapModeRow
    {
        EMapMode m_eMode;
        char const* m_pButton;
        char const* m_pNameKey;
        uint32_t m_nMapOptions;
        int32_t m_nRenderingMode;
    };
    static SMapModeRow const MAP_MODES[NO_OF_MAP_MODES];

    // The session is not owned. Registers with the GUI's graphics object for device loss.
    CInGameIdler(CSession* pSession, bool multiplayer, SInGameScreen const& screen);
    ~CInGameIdler() override;
    CInGameIdler(CInGameIdler const&) = delete;
    CInGameIdler& operator=(CInGameIdler const&) = delete;

    // The start command of a multiplayer game: from now on lost hosts and players are handled.
    void PreformeGameStart() override;
    // Heard when the start command of a multiplayer game executes, on every machine at the same point of the game,
    // once the lobby has heard of it.
    void SetGameStartHook(std::function<void()> hook) { m_GameStartHook = std::move(hook); }
    // Null before a multiplayer game started.
    CMultiplayerHandler* GetMultiplayerHandler() const { return m_pMultiplayerHandler.get(); }
    // A launched multiplayer game: who plays here and which session to host or join. Given before the interface is
    // built, the in-game lobby is made with it, shown and the game paused; the lobby is kept until the idler goes.
    void SetLobbyConfiguration(CMultiplayerConfiguration const& configuration, CVersion const& version);
    // Null unless a lobby was made.
    CIngameLobbyView* GetIngameLobby() const { return m_pIngameLobby.get(); }

    // The interface: built when the idler is swapped in, released when it leaves.
    void RestoreDeviceObjects() override;
    void FreeDeviceObjects() override;
    bool IsInterfaceBuilt() const { return m_bInterfaceBuilt; }
    void OnLostDevice() override;
    void OnResetDevice() override;
    void QueueInput(CInputEvent const& event) override;

    // Small operations on the interface.
    void ResetTabs();
    void ReShowCurrentView();
    void ResetView() { m_bResetViewRequest = true; }
    bool IsResetViewRequested() const { return m_bResetViewRequest; }
    void HideAll();
    void OpenSettings();

    // Map modes.
    void MapModeTerrain();
    void MapModePolitical();
    void MapModeReligion();
    void MapModeEmpire();
    void MapModeTrade();
    void MapModeDiplomacy();
    int32_t GetMapMode() const override { return m_nMapMode; }

    // The top bar, once per frame.
    void UpdateTopText();
    // The top bar's texts: an envoy count's colour code by its kind, the stability with its sign, and the speed
    // indicator's frame.
    static CString EnvoyColour(int32_t kind, int32_t count);
    static CString StabilityText(CFixedPoint stability);
    static int32_t SpeedFrame(bool paused, int32_t speed);
    // Draws and presents one frame; the notices' counters step on frames that are drawn.
    void Render();
    // The drag box: the selection says whether a box is being dragged and from which map point (x and z used);
    // Render draws it from there to the map point under the mouse. Its closed rectangle lies at height 0.
    void SetDragBox(bool truly, CVector3<float> const& start);
    static std::array<CVector3<float>, 5> DragBoxPoints(CVector3<float> const& start, CVector3<float> const& current);
    // Line width in pixels and colour (opaque white).
    static constexpr float DRAG_BOX_WIDTH = 2.0f;
    static constexpr uint32_t DRAG_BOX_COLOUR = 0xffffffffu;
    // What the last Render drew as notices, in order (localised texts and the console line).
    std::vector<CString> const& GetLastNotices() const { return m_LastNotices; }

    // Bound operations (their effects on the interface).
    void ToggleCountry();
    void ToggleOutliner();
    void ShowOutlinerConfig(CGuiObject* pObject);
    void OpenIngameMenu();
    void CloseIngameMenu();
    void OpenSaveWindow();
    void SaveGame();
    void OpenMessageSettings();
    void CloseMessageSettings();
    void ResetMessageSettings();
    void OpenStatisticsLedger();
    void ShowHRE();
    void ShowPapacy();
    void HomeButton();
    void GotoButton();
    void ZoomIn();
    void ZoomOut();
    void OpenLog();
    void OnChatClose();
    void OnChatAllies();
    void OnChatEnemies();
    void OnChatAll();
    void OnChatNone();
    void Resign();
    void Quit();
    // The in-game menu's saving: a save row's check box chosen, the closing and reopening of the menu, and the
    // write of the game to the path (false when it failed, which the player is shown).
    void SaveGameSelect(TCheckBox* pBox);
    void ResetIngameMenu();
    bool DoSave(std::string const& path);
    // The save window's first name: the player's country and the date ("mp_" in front in a multiplayer game).
    std::string DefaultSaveName() const;
    // The chat of a multiplayer game: its window, recipients, sending, received lines and their fading.
    static constexpr int32_t TAB_KEY = 0x09;
    static constexpr int32_t CHAT_ROWS = 10;
    static constexpr int32_t CHAT_TIMEOUT = 10;
    void OpenChat();
    // Tab: opens the chat or closes it; nothing while the in-game menu is open.
    void ToggleChat();
    void OnChatName(CGuiObject* pObject);
    void OnChatshieldDown() { UpdateChatRecipients(); }
    void OnChatshieldUp() { UpdateChatRecipients(); }
    void SendChatMessage();
    void OnChatMessage(CChatMessage const& message);
    void MaintainChat();
    CToolTip GetChatTooltip(CGuiObject* pObject) const;
    // The tooltip of an interface object: the first test of the interface's chain that knows the object makes it,
    // placed by the object; an object nobody knows gets an empty one, still placed.
    CToolTip GetInterfaceToolTip(CGuiObject* pObject);
    // What the chain asks when none of its earlier tests knows the object (nothing yet).
    CToolTip GetToolTipPartTwo(CGuiObject* pObject);
    // The request a producer of an interface tooltip is given for the object on this screen.
    STooltipRequest TooltipRequestFor(CGuiObject* pObject);
    // The open domestic-panel tab's tooltip for the object; empty while the panel has no tabs.
    CToolTip GetViewStateToolTip(CGuiObject* pObject) const;
    // Null while the interface is not built.
    CChatBuffer* GetChatBuffer() const { return m_pChatBuffer.get(); }
    // The player entries of the chat window, in the order of the game's humans.
    std::vector<CFixedWindow*> const& GetChatEntries() const { return m_ChatEntries; }
    // The menu's dialogs that are open, oldest first; each notes itself while it lives.
    std::vector<CMenuDialog*> const& GetMenuDialogs() const { return m_MenuDialogs; }
    void NoteMenuDialog(CMenuDialog* pDialog, bool open);
    void Merge();
    void Reorg();
    void EndGame() { DoResign(); }
    void ViewOverview() { ViewTab(0); }
    void ViewPolicies() { ViewTab(1); }
    void ViewEconomy() { ViewTab(2); }
    void ViewCourt() { ViewTab(3); }
    void ViewMilitary() { ViewTab(4); }
    void ViewReligion() { ViewTab(5); }
    void ViewLeader() { ViewTab(6); }
    void IncreaseSpeedButton() { IncreaseGameSpeed(); }
    void DecreaseSpeedButton() { DecreaseGameSpeed(); }
    void PauseButton() { PauseGameSpeed(); }

    // The selection: the one list of the running game, its drag box and the mouse's picks.
    void Select(CSelectable* pSelectable) override;
    void Deselect(CSelectable* pSelectable) override;
    void DeselectAll() override;
    void DeselectAsSoonAsPossible(CSelectable* pSelectable) override;
    int32_t GetAmountSelected() override;
    bool IsSelected(CSelectable const* pSelectable) const override;
    bool IsProvinceSelected(CProvince const* pProvince) const override;
    void SelectProvince(CProvince* pProvince) override;
    void SelectUnit(CUnit* pUnit) override;
    bool IsTrulyDragBoxing();
    CInGameSelection& AccessSelection() { return *m_pSelection; }
    // The rows of the selected units, their panels, control groups and battle and siege windows; null while the
    // interface is not built.
    CUnitViews* GetUnitViews() const { return m_pUnitViews.get(); }
    // The markers of the selection on the map; null without a map.
    CSelectionMarkers const* GetSelectionMarkers() const { return m_pMarkers.get(); }
    void AddUnitView(CUnit* pUnit) override;
    void RemoveUnitView(CUnit* pUnit) override;
    void ShowReorganise() override;
    void HideReorganise() override;
    int32_t GetGroup(CUnit* pUnit) override;
    void UpdateCombatView();
    CCombatView* GetCombatView() const;
    // Fog of war for the local player.
    void DetermineFogOfWar() override;
    // The camera over the province's centre; nothing for no province.
    void CenterToProvince(CProvince const* pProvince) const override;
    // The map camera's ground point and map pixel under a screen position.
    void GetMapPositionFromScreen(CVector2<float> const& screen, int32_t mapWidth, int32_t mapHeight,
                                  CVector3<float>& point, CPixel& pixel) const override;
    // The mouse's screen position, its map point and what the map shows there.
    CVector2<float> MouseScreenPosition() const;
    CVector3<float> MouseMapPoint() const;
    SMapPick PickUnderMouse() const;
    // The province the last frame had the map highlight (0: none).
    int32_t GetHighlightedProvince() const { return m_nHighlightedProvince; }
    // The units whose figures the mouse is over, in the province and its neighbours: armies first, nearest first.
    std::vector<CUnit*> FiguresUnderMouse(CProvince& province, TUnitAvatars& avatars) const;

    // What the views and tests read.
    CRZ5Gui* GetGui() const { return m_pGui; }
    CRZ5Camera* GetCamera() const { return m_pCamera.get(); }
    CGraphicsSet& GetSet() { return m_Set; }
    CConsole* GetConsole() const { return m_pConsole.get(); }
    // The pause banner's first text; null while the interface is not built or lacks it.
    CTextBox* GetPauseText() const { return m_pPauseText; }
    CScreenshots& AccessScreenshots() { return m_Screenshots; }
    CBackgroundSound& AccessBackgroundSound() { return m_BackgroundSound; }
    CDisplayWindow* GetDisplayWindow() const { return m_pDisplayWindow; }
    bool IsDomesticPanelOpen() const { return m_bDomesticPanelOpen; }
    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    // The domestic panel's tab views in their index order; empty while the interface is not built.
    std::vector<std::unique_ptr<CCountryView>> const& GetTabViews() const { return m_TabViews; }
    bool IsInputEnabled() const { return m_bInputEnabled; }
    // Top-level windows of the interface by name; null before it is built or when the files lack the name.
    CFixedWindow* GetWindow(char const* pName) const;
    // The names the interface lacked, as they were logged ("window" or "window/widget").
    std::set<std::string> const& GetMissingNames() const { return m_MissingNames; }
    // Logs a name the interface lacks, once.
    void ReportMissingName(std::string const& name) { ReportMissing(name); }
    // The screen's size in pixels; 0 by 0 without graphics.
    CVector2<int> GetScreenSize() const;

    // What reaches the player and waits for an answer: a request of another country becomes its answer dialog
    // parked behind a proposal icon (a peace the player cannot refuse is accepted at once); a loan that fell due
    // opens its repayment dialog, once per loan and due date. Nothing while the interface is not built.
    void OnIncomingRequest(CDiplomaticAction const& request) override;
    void OnLoanDue(CCountry& debtor, CLoan& loan) override;
    // The player chooses the claimant to back in the dialog of the succession war.
    void OnSuccessionClaim(CCountryTag const& first, CCountryTag const& second) override;
    // What the answer dialogs are made with: the root, set, session and the screen's height.
    SAnswerContext AnswerContext();
    // Parks the dialog behind an icon when the local human is the primary controller of the country; otherwise, or
    // without the icons' row, the dialog is deleted unanswered.
    void AddDiploIcon(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind, CCountryTag const& country);
    // The icon kind of a request; 0 for a kind that parks under no icon of its own.
    static EDiplomacyDialogIndex DialogKindOf(CDiplomaticAction const& request);
    // Whether the request is a peace the recipient accepts without being asked: it controls no province, and the
    // actor is run by the computer or demands terms worth at most 100 points.
    static bool AcceptsPeaceAtOnce(CDiplomaticAction const& request);
    // Whether the request is a call to arms between the two crowns of a personal union, either leading: accepted
    // without being asked.
    static bool AcceptsCallAtOnce(CDiplomaticAction const& request);
    // The click on an alert of the alert bar, by its kind.
    void OnAlertAction(int32_t alert);
    // The row of proposal icons and the alert bar; null while the interface is not built.
    CDiplomessageHandler* GetDiploMessages() const { return m_pDiploMessages.get(); }
    CAlertManager* GetAlertManager() const { return m_pAlertManager.get(); }

    // Messages on screen: the message log, popups, the settings of message types and the views messages and alerts
    // open.
public:
    // The log keeps this many rows; a message of several lines leaves it over by its lines until the frames after
    // have trimmed it, one row a frame.
    static constexpr int32_t LOG_CAPACITY = 100;
    // The message's log text as rows of the log, each with its own copy of the message; the log follows the new
    // rows only when its last row was in view, and a closed log stays closed.
    void LogMessage(std::unique_ptr<CMessage> pMessage) override;
    // Removes the oldest row while the log is over its capacity: at most one row a call.
    void MaintainLog();
    // The popup dialog of the message, among the updateables.
    bool ShowMessagePopup(std::unique_ptr<CMessage> pMessage) override;
    void OnLogMessageClick(CGuiObject* pObject);
    void OnLogMessageRightClick(CGuiObject* pObject);
    void OnMessageSelect(CGuiObject* pObject);
    void OnMessageChange();
    void OnMessageAction(CMessage const& message) override;
    void AddEventInWindow(CEvent const* pEvent) override;
    void RemoveEventInWindow(CEvent const* pEvent) override;
    bool IsEventInWindow(CEvent const* pEvent) const override;
    // Opens the event's window for the player, kept among the updateables; nothing before the interface is built.
    void ShowEventWindow(CEvent const* pEvent, CEventScope const& scope) override;
    void ShowInfoDialog(CString const& type, CString const& title, CString const& description) override;
    // The list box "messagelog"; null without the interface or when the files lack it.
    CStandardlistbox* GetMessageLog() const;
    bool IsLogOpen() const;
    // Whether the player left the log open; the chat hides the log and, when it was, opens it again as it closes.
    bool WasLogOpen() const { return m_bLogWasOpen; }
    // The settings window opened from the in-game menu's list of types; null when none.
    CMessageSettingWindow* GetMessageSettingWindow() const { return m_pMessageSettingWindow.get(); }
    // The mouse's absolute position ((0, 0) without a mouse).
    CPoint<int> GetMouseAbsolute() const;

private:
    using CGlue = CButtonObserverGlue<CInGameIdler>;
    // The log shown with the open button hidden, or the other way round, as the log window is.
    void ReassertLogLook();
    void AddLogRow(CStandardlistbox& log, CString const& line, CMessage const& message);
    void OnBuildingDone(CMessage const& message);
    CMessageListboxItem* FindLogRow(CGuiObject const* pObject) const;
    void ClearMessageSettingsRows();

    bool m_bLogToggledThisFrame = false;
    bool m_bLogWasOpen = false;
    CList<CEvent const*> m_EventsInWindows; // not owned
    CGlue m_LogRowGlue{*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CInGameIdler::OnLogMessageClick,
                       &CInGameIdler::OnLogMessageRightClick};
    CGlue m_MessageSelectGlue{*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &CInGameIdler::OnMessageSelect, nullptr};
    CGlue m_MessageChangeGlue{*this, &CInGameIdler::OnMessageChange, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr};
    std::unique_ptr<CMessageSettingWindow> m_pMessageSettingWindow;

    // Panel navigation: the large windows, what opening one closes, the ledger's closing on the next frame and the
    // camera's moves. The views exist while the interface does (null otherwise); the go-to box lives with the idler.
public:
    void HidePapacy();
    // The papacy window, when shown, hidden and shown again: rebuilt on the curia the bribe left.
    void OnPlayersBribeExecuted() override;
    void HideHRE();
    // The peace window for the owner of the province the province view shows; nothing while that view is closed.
    void ShowPeace();
    void HidePeace();
    // Asks the next frame to close the ledger, which then opens at the page next time.
    void CloseStatisticsLedger(int32_t page);
    void UpdateStatisticsLedger();
    bool IsLedgerCloseRequested() const { return m_bLedgerCloseRequest; }
    int32_t GetLedgerPage() const { return m_nLedgerPage; }
    // The camera over a province of the game state; nothing for an id that names none.
    void CenterToProvince(int32_t id) const;
    COutLiner* GetOutLiner() const { return m_pOutLiner.get(); }
    CPapacyView* GetPapacyView() const { return m_pPapacyView.get(); }
    CPeaceView* GetPeaceView() const { return m_pPeaceView.get(); }
    CHREView* GetHREView() const { return m_pHREView.get(); }
    CIngameSettingsScreen* GetSettingsScreen() const { return m_pSettingsScreen.get(); }
    CStatisticsLedger* GetStatisticsLedger() const { return m_pLedger.get(); }
    CGotoBox* GetGotoBox() const { return m_pGotoBox.get(); }

    // The province panel and the siege window of a picked province. A province
    // under a valid siege that the player's country controls opens the siege
    // window, any other the province panel; the proposal icons follow the
    // window that opened. Ids name provinces of the game state; others do nothing.
    void SetCityView(CProvince* pProvince) override;
    void SetCityView(int32_t id) override;
    // Closes the province panel, and the siege window of a province the player's country controls.
    void HideCityView() override;
    void ShowProvinceView();
    void HideProvinceView();
    // The province panel on its centre-of-trade page, opened when closed; a siege window closes.
    void ForceCoTView() override;
    // Made with the interface; null while it is not built.
    CProviceView* GetProvinceView() const override { return m_pProvinceView.get(); }
    CSiegeView* GetSiegeView() const;
    // Whose allies the diplomacy mode colours: the shown province's owner while the province panel is open.
    CCountryTag DiplomacyColoursCountry();
    // Where the proposal icons window goes: above the log (or chat) when either is shown, else the bottom-left
    // corner; the same by the log alone; beside a window of a width; above the province panel.
    enum EIconPlacement : int32_t
    {
        ICONS_BASE = 0,
        ICONS_LOG_ONLY = 1,
        ICONS_BESIDE = 2,
        ICONS_ABOVE_PROVINCE_VIEW = 3,
    };
    void PlaceDiploIconsBy(EIconPlacement rule, int32_t besideWidth = 0);

    // The floating tooltip: what is under the mouse, placed and shown once a frame in the box "ToolTip".
    CToolTip GetCurrentTooltip();
    void UpdateTooltip();
    CTextBox* GetToolTipBox() const { return m_pToolTipBox; }
    CMapTooltip* GetMapTooltip() const { return m_pMapTooltip.get(); }
    CTooltipDisplay const& GetTooltipDisplay() const { return m_TooltipDisplay; }
    static constexpr char TOOLTIP_BOX[] = "ToolTip";

    // The tutorial the idler runs: its actions act on the idler's own views. The maker makes the tutorial of a
    // tutorial game; until there is one it makes none.
    void TutorialAction(CString const& word, CString const& first, CString const& second, int32_t number) override;
    void SetTutorial(bool on, int32_t chapter) override;
    bool InTutorial() const override;
    void SetTutorialMaker(CRunningTutorial::CMaker maker);
    CRunningTutorial& AccessRunningTutorial() { return *m_pRunningTutorial; }
    // Whether the idler asked to return to the front end (a finished tutorial).
    bool IsFrontEndRequested() const { return m_bFrontEndRequest; }

private:
    void MakePanelViews();
    void FreePanelViews();
    // The frame's steps for the panels: their updates; the papacy and empire buttons; the ledger's closing.
    void UpdatePanelViews();
    void EnableTopButtons();
    void HandleLedgerCloseRequest();

    std::unique_ptr<COutLiner> m_pOutLiner;
    std::unique_ptr<CPapacyView> m_pPapacyView;
    std::unique_ptr<CPeaceView> m_pPeaceView;
    std::unique_ptr<CHREView> m_pHREView;
    std::unique_ptr<CIngameSettingsScreen> m_pSettingsScreen;
    std::unique_ptr<CStatisticsLedger> m_pLedger;
    std::unique_ptr<CGotoBox> m_pGotoBox;
    bool m_bLedgerCloseRequest = false;
    int32_t m_nLedgerPage = 0;
    // Whether the ledger paused the game when it opened.
    bool m_bLedgerPaused = false;

protected:
    void RefreshMap(uint32_t mask) override;
    bool MayPlayMusic() const override;
    void InterfaceBeforeAutosave() override;
    void InterfaceInput() override;
    void InterfaceBeforeMusic() override;
    void InterfaceAtEnd() override;

private:
    class CSelectionHost;
    class CUnitViewsHost;
    class CMapTooltipHost;
    class CTutorialHost;
    using CHandler = void (CInGameIdler::*)();
    using CObjectHandler = void (CInGameIdler::*)(CGuiObject*);

    // The glue that calls the operation on a click (one per operation, made once).
    CGlue& ClickGlue(CHandler pHandler);
    CGlue& RightClickGlue(CObjectHandler pHandler);
    // Lookups that log a missing name once and answer null.
    CFixedWindow* MakeWindow(char const* pName);
    TWindow* SubWindow(TWindow* pWindow, char const* pWindowName, char const* pName);
    TButton* Button(TWindow* pWindow, char const* pWindowName, char const* pName);
    CTextBox* TextBox(TWindow* pWindow, char const* pWindowName, char const* pName);
    CRZIcon* Icon(TWindow* pWindow, char const* pWindowName, char const* pName);
    void ReportMissing(std::string const& name);
    // Attaches the glue to the named button; skipped (logged once) when the button is missing.
    void Bind(TWindow* pWindow, char const* pWindowName, char const* pButton, CGlue& glue);
    void SetText(TWindow* pWindow, char const* pWindowName, char const* pBox, CString const& text);
    void SetButtonFrame(TWindow* pWindow, char const* pWindowName, char const* pButton, int32_t frame);
    static void PlayInterfaceSound(char const* pName);
    static void SwitchSound(bool on);
    // The notices of a drawn frame, stepping their counters: autosave, screenshot, console line.
    void StepNotices();

    // The interface's window tree and bindings, row by row.
    void BuildWindows();
    void BuildPauseBanner();
    void KillInterface();
    // The proposal icons by the base rule, or beside a window of the width.
    void PlaceDiploIcons(int32_t besideWidth = 0);
    // The province panel made and freed with the interface, the tooltip box, and the tutorial's frame step.
    void MakeProvinceView();
    void BuildToolTipBox();
    void StepTutorial();
    void CloseSiegeView();
    bool IsAnyProvinceSelected() const;
    // The selection's and the unit views' parts of building, freeing and the frame.
    void MakeSelection();
    void MakeUnitViews();
    void FreeUnitViews();
    void HandleMapMouse(CInputEvent const& event);
    void UpdateUnitPanels();
    void UpdateUnitList();
    void ViewTab(int32_t index);
    // A colour mode's steps and the marking common to every mode.
    void ApplyColourMode(EMapMode mode);
    void MarkMapMode(EMapMode mode);
    // One icon's blink in the idler's updateables.
    void Blink(char const* pIcon);
    void UpdatePauseBanner();
    // The map's highlighted province and the mouse cursor for the selection and what lies under the mouse.
    void UpdateCursor();
    // The markers under the selected units' figures follow the selection.
    void UpdateSelectionMarkers();
    void DrawDragBox();
    void HandleKeys();

    CRZ5Gui* m_pGui;
    CGraphicsObject* m_pGraphics;
    CRZ5Graphics* m_pRZ5Graphics;
    CRZ5GraphicalMap* m_pMap;
    std::unique_ptr<CRZ5Camera> m_pCamera;
    CGraphicsSet m_Set;
    CDisplayWindow* m_pDisplayWindow = nullptr;
    ID3DXLine* m_pDragLine = nullptr;
    bool m_bTrulyDragBoxing = false;
    CVector3<float> m_DragStart{0.0f, 0.0f, 0.0f};
    std::unique_ptr<::CClock> m_pGameClock;
    double m_fGameClockStart = 0.0;
    CBackgroundSound m_BackgroundSound;
    CScreenshots m_Screenshots;
    std::unique_ptr<CConsole> m_pConsole;
    std::unique_ptr<CMultiplayerHandler> m_pMultiplayerHandler;
    std::unique_ptr<CMultiplayerConfiguration> m_pLobbyConfiguration;
    std::unique_ptr<CVersion> m_pLobbyVersion;
    std::unique_ptr<CIngameLobbyView> m_pIngameLobby;
    std::function<void()> m_GameStartHook;
    // Makes the lobby once, when the configuration is there; its frame step.
    void OpenIngameLobby();
    void StepIngameLobby();
    struct SGlueEntry
    {
        CHandler m_pClick;
        CObjectHandler m_pRightClick;
        std::unique_ptr<CGlue> m_pGlue;
    };
    std::vector<SGlueEntry> m_Glues;
    // The save window's rows: choosing one names the save.
    std::vector<CMenuDialog*> m_MenuDialogs;
    // The chat: its buffer and the listeners on it, the player entries and the time of the last change of the list.
    class CChatListener;
    void MakeChat();
    void FreeChat();
    void KillChatEntries();
    void UpdateChatRecipients();
    // Sets every entry's shield by the rule for its human (with notification).
    // Every human whose country the player's relation marks so (allies, enemies); the player's own always.
    void ChooseChatByRelation(bool (CDiplomacyStatus::*pHas)() const);
    template<class TRule>
    void ChooseChatRecipients(TRule const& isRecipient);
    double ChatNow() const;
    // The text wrapped with the font of a received row's text box, 10 pixels inside its width; unwrapped without
    // that row or box.
    std::string WrapChatText(CString const& text);
    std::unique_ptr<CChatBuffer> m_pChatBuffer;
    std::unique_ptr<CChatNews> m_pChatNews;
    std::unique_ptr<CChatMessageObserver> m_pChatListener;
    std::vector<CFixedWindow*> m_ChatEntries;
    double m_fLastChatChange = 0.0;
    CCheckBoxObserverGlue<CInGameIdler> m_ChatShieldGlue{*this, nullptr, &CInGameIdler::OnChatshieldDown,
                                                          &CInGameIdler::OnChatshieldUp, nullptr};
    CButtonObserverGlue<CInGameIdler> m_ChatNameGlue{*this,   nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, &CInGameIdler::OnChatName, nullptr};
    CCheckBoxObserverGlue<CInGameIdler> m_SaveRowGlue{*this, nullptr, nullptr, nullptr, &CInGameIdler::SaveGameSelect};

    // The interface's top-level objects (the GUI root's; killed with the interface).
    std::vector<std::pair<std::string, CFixedWindow*>> m_Windows;
    CRZIcon* m_pMinimapBackground = nullptr;
    CRZ5Minimap* m_pMinimap = nullptr;
    CTextBox* m_pPauseText = nullptr;
    CTextBox* m_pPauseText2 = nullptr;
    CRZIcon* m_pPauseBackground = nullptr;
    bool m_bInterfaceBuilt = false;
    std::set<std::string> m_MissingNames;

    CList<CInputEvent> m_InputEvents;
    int32_t m_nMapMode = MAP_TERRAIN;
    bool m_bDomesticPanelOpen = false;
    std::vector<std::unique_ptr<CCountryView>> m_TabViews;
    int32_t m_nCurrentTab = 0;
    bool m_bResetViewRequest = false;
    bool m_bInputEnabled = true;
    bool m_bSavedPanLock = false;
    int32_t m_nInputCountdown = 0;
    // The game clock at the previous frame (not above 0: none yet) and this frame's seconds since.
    float m_fLastFrameTime = -1.0f;
    float m_fElapsed = 0.0f;
    // The top bar's last shown values: the date, stability and the five envoy kinds.
    CRZ5Date m_ShownDate;
    bool m_bDateShown = false;
    std::array<int32_t, 6> m_ShownValues = {-1, -1, -1, -1, -1, -1};
    bool m_bTopBarShownOnce = false;
    // The notices' frame counters and what the last drawn frame showed.
    int32_t m_nScreenshotCounter = 0;
    int32_t m_nConsoleCounter = 0;
    std::vector<CString> m_LastNotices;
    // The proposal icons and the alert bar live with the interface; the loans whose repayment was asked, by identity
    // and due date.
    std::unique_ptr<CDiplomessageHandler> m_pDiploMessages;
    std::unique_ptr<CAlertManager> m_pAlertManager;
    std::vector<std::pair<CID, CRZ5Date>> m_AskedLoans;
    void MakeMessageViews();
    void FreeMessageViews();
    void UpdateMessageViews();
    // The selection lives with the idler, the unit views with the interface (declared last: they go first).
    std::unique_ptr<CSelectionHost> m_pSelectionHost;
    std::unique_ptr<CInGameSelection> m_pSelection;
    std::unique_ptr<CUnitViewsHost> m_pUnitViewsHost;
    std::unique_ptr<CUnitViews> m_pUnitViews;
    // The markers of the selection on the map; made with the first frame that has a map, gone with the unit views.
    std::unique_ptr<CSelectionMarkers> m_pMarkers;
    int32_t m_nHighlightedProvince = 0;
    // The province panel (with the interface), the tooltip and its box, the tutorial and its actions.
    std::unique_ptr<CProviceView> m_pProvinceView;
    std::unique_ptr<CMapTooltipHost> m_pMapTooltipHost;
    std::unique_ptr<CMapTooltip> m_pMapTooltip;
    CTextBox* m_pToolTipBox = nullptr;
    CTooltipDisplay m_TooltipDisplay;
    std::unique_ptr<CTutorialHost> m_pTutorialHost;
    std::unique_ptr<CTutorialActions> m_pTutorialActions;
    std::unique_ptr<CRunningTutorial> m_pRunningTutorial;
    bool m_bFrontEndRequest = false;
};
