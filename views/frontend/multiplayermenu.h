// CMultiplayerMenuView: the multiplayer menu, from which the player hosts a game, scans the local network, joins a
// listed game or a host by address; CGameNameMember: a row of the found games.
#pragma once

#include <memory>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/session/sessionconfiguration.h"
#include "engine/session/sessioninfo.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/frontend/frontendview.h"

class CGraphicsSet;
class CGui;
class CPanelWindow;
class CSession;
class CStandardlistbox;
class TWindow;

// A found game in the list "games": a window of the type "local_game_entry" whose check box "game" shows the game's
// name and selects the row while it is ticked.
class CGameNameMember : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "local_game_entry";
    static constexpr char const GAME_BOX[] = "game";

    CGameNameMember(CSessionConfiguration const& game, CGui& gui, CGraphicsSet* pSet);
    ~CGameNameMember() override;

    CSessionConfiguration const& GetConfiguration() const { return m_Configuration; }
    // The check box's handlers: ticked selects the row, unticked unselects it.
    void ButtonDown() { Select(); }
    void ButtonUp() { Unselect(); }

private:
    CCheckBoxObserverGlue<CGameNameMember> m_DownGlue;
    CCheckBoxObserverGlue<CGameNameMember> m_UpGlue;
    CSessionConfiguration m_Configuration;
};

// The menu shows one of three windows at a time: the menu window "multiplayer_menu" (idle or scanning), the naming
// window "naming_window" (the game's name to host, or the address to join) and the connection window
// "multiplayer_connect_menu", whose list "info_list" logs how a join went. The front end's session is in turn its
// idle session, a scanning client, a hosting session (the game setup screen then owns the lobby) or a joining client.
// A join that is synchronised and whose player's name is free hands over to the game setup screen.
class CMultiplayerMenuView : public CFrontEndView, public CSessionInfoObserver
{
public:
    static constexpr char const MENU_WINDOW[] = "multiplayer_menu";
    static constexpr char const CONNECT_WINDOW[] = "multiplayer_connect_menu";
    static constexpr char const NAMING_WINDOW[] = "naming_window";
    static constexpr char const LOG_ROW_TYPE[] = "connection_log_text";
    static constexpr char const LOBBY_SESSION[] = "LobbySession";
    static constexpr char const SCAN_GAME_NAME[] = "scaning_session";
    static constexpr char const CONNECTING_SOUND[] = "connecting";
    // Bounds of a player's name: those of the names the set-up commands carry.
    static constexpr int32_t MAXIMUM_NAME_BYTES = 254;
    static constexpr char const DEFAULT_PLAYER_NAME[] = "Player";

    // The windows are the GUI's; a null window, or a widget missing from it, is skipped.
    CMultiplayerMenuView(CFrontEnd* pFrontEnd, TWindow* pMenuWindow, TWindow* pConnectWindow);
    ~CMultiplayerMenuView() override;

    void Initialize() override {}
    void Show() override;
    void Hide() override;
    void Update() override;
    void OnSessionChange(ESessionInfoType eType) override;

    // The buttons' handlers.
    void Host();
    void CancelHosting();
    void StartHosted();
    void Scan();
    void Join();
    void JoinDirect();
    void DoJoinDirect();
    void Back();
    void BackFromConnection();
    void Metaserver();

    // Joins the game of the front end's multiplayer configuration; the log tells how far it got.
    void ConnectToGame();
    // Lets go of any session but the front end's idle one.
    void ResetSession();

    // The configurations the menu builds: hosting under the game's name, joining the typed host, scanning.
    static CSessionConfiguration HostingConfiguration(CString const& gameName, CVersion const& version);
    static CSessionConfiguration DirectJoinConfiguration(CString const& host);
    static CSessionConfiguration ScanningConfiguration(CVersion const& version);
    // The name a player plays under: trimmed, cut to the bounds of the set-up commands' names, and a default one
    // for a blank name.
    static CString BoundedPlayerName(CString const& typed);

    // The texts of the connection log, in order.
    std::vector<CString> GetLogLines() const;
    TWindow* GetNamingWindow() const;

private:
    void AddLogLine(char const* pKey);
    CString PlayerName() const;
    CString EditText() const;
    void SetScanCaption(char const* pKey);
    // The naming window's confirm button in one of its two uses.
    void PrepareNaming(char const* pTitleKey, char const* pButtonKey, CButtonObserverGlue<CMultiplayerMenuView>& glue);
    void RefreshFoundGames();
    void SetCursor(int32_t nCursor);
    CStandardlistbox* GamesList() const;

    TWindow* m_pMenuWindow;    // the GUI's
    TWindow* m_pConnectWindow; // the GUI's
    std::unique_ptr<CPanelWindow> m_pNamingWindow;
    CList<CSessionConfiguration> m_FoundGames;
    // The session this view observes, while it does.
    CSession* m_pObserved = nullptr;
    CButtonObserverGlue<CMultiplayerMenuView> m_StartHostedGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_CancelHostingGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_HostGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_JoinGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_BackGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_BackFromConnectionGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_ScanGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_JoinDirectGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_DoJoinDirectGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_MetaserverGlue;
};
