// CMetaserverInterface: the front end's matchmaking screen (view 5). The player logs in to the matchmaking server,
// chats in its channels, lists the open games, creates a game (hosted once the server confirms it and handed to the
// game setup screen) or joins one (handed to the multiplayer menu). The offline credential opens a session without a
// server in which the panels show without server data.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/session/sessioninfo.h"
#include "engine/system/version.h"
#include "graphics/gui/widgetobservers.h"
#include "views/frontend/frontendview.h"
#include "views/frontend/loginhandler.h"

class CChannelHandler;
class CGameList;
class CGraphicsSet;
class CGui;
class CMetaserverInterface;
class CPanelWindow;
class CSession;

// Tells the screen that the server lost or refused the connection.
class CServerMessagehandler : public CServerInterface
{
public:
    CServerMessagehandler(CString const& SessionName, CMetaserverInterface* pScreen, bool bOffline);
    void OnNotConnected() override;
    void OnMotDReceived(CString const& Text) override;

private:
    CMetaserverInterface* m_pScreen;
};

// Hands the server's confirmation of an announced game to the screen, which hosts its lobby.
class CRZ5GameLauncher : public CGameLaunchInterface
{
public:
    CRZ5GameLauncher(CString const& SessionName, CMetaserverInterface* pScreen, bool bOffline);
    void OnGameLaunched(CGameInfo const* pGame) override;

private:
    CMetaserverInterface* m_pScreen;
};

class CMetaserverInterface : public CLoginObserver, public CSessionInfoObserver, public CFrontEndView
{
public:
    static constexpr char const MAIN_LOGIN_WINDOW[] = "MetaseverMainLoginWindow";
    static constexpr char const LOGIN_WINDOW[] = "MetaserverLoginWindow";
    static constexpr char const MAIN_WINDOW[] = "MetaseverMainWindow";
    static constexpr char const CREATE_WINDOW[] = "CreateMetaGameWindow";
    static constexpr char const PASSWORD_WINDOW[] = "JoinGamePassword";
    static constexpr char const FAILED_WINDOW[] = "ConnectionFailedWindow";
    static constexpr char const NETWORK_INFO_WINDOW[] = "NetworkInfoWindow";
    static constexpr char const LOGIN_NAME_EDIT[] = "LoginNameEditbox";
    static constexpr char const LOGIN_PASSWORD_EDIT[] = "LoginPassEditbox";
    static constexpr char const LOGIN_RESULT[] = "LoginResultText";
    static constexpr char const GAME_NAME_EDIT[] = "HostEditBox";
    static constexpr char const USE_PASSWORD_BOX[] = "UsePasswordCheckBox";
    static constexpr char const GAME_PASSWORD_EDIT[] = "HostPassEditBox";
    static constexpr char const CLIENT_SESSION[] = "METASERVER_CLIENTSESSION";
    static constexpr char const OFFLINE_SESSION[] = "MetaDummy";
    static constexpr char const OFFLINE_NAME[] = "KELP";
    static constexpr char const GAME_NAME_SUFFIX[] = "'s Game";
    // The type of game this screen announces.
    static constexpr int32_t ANNOUNCED_GAME_TYPE = 2;

    explicit CMetaserverInterface(CFrontEnd* pFrontEnd);
    ~CMetaserverInterface() override;
    CMetaserverInterface(CMetaserverInterface const&) = delete;
    CMetaserverInterface& operator=(CMetaserverInterface const&) = delete;

    void OnLoginCompleted() override;
    void Update() override;
    void OnSessionChange(ESessionInfoType eType) override;
    void Show() override;
    void Hide() override;
    void Initialize() override {}

    // Bound actions.
    void Login();
    void Back();
    void CreateGame();
    void OnGameStart() { StartGame(nullptr); }
    void HideCreateGame();
    void JoinPassGame();
    void CloseFailedWindow();
    void DisplayChannelList();
    void ListGames();
    void ShowAdmin();
    void ShowMain();
    void HideAll();

    void StartGame(CGameInfo const* pGame);
    // From the game list's join: a game without a password at once, one with a password after it is typed.
    void OnGameJoin(CGameInfo const* pGame);
    void StartJoined(CGameInfo const& Game);
    // From the launcher: the server confirmed the announced game.
    void InitiateLobby(CGameInfo const* pGame);
    void LostConnection();

    // The matchmaking session's step. Where several screens share one process (tests of two machines), the screen
    // first takes its handlers' identities back, so that the answers its session executes reach its own handlers.
    void UpdateSession();

    CSession* GetSession() const { return m_pSession.get(); }
    CLoginHandler* GetLoginHandler() const { return m_pLoginHandler.get(); }
    CChannelHandler* GetChannelHandler() const { return m_pChannelHandler.get(); }
    CGameList* GetGameList() const { return m_pGameList.get(); }
    CGameInfo const* GetPendingGame() const { return m_pPendingGame.get(); }
    bool IsOffline() const { return m_bOffline; }
    CString const& GetUserName() const { return m_UserName; }
    CPanelWindow* GetWindow(char const* pName) const;
    // The login window's result text.
    CString GetLoginResult() const;

    // The version the matchmaking session tells the server: the game's version name without its data checksum, so that
    // one server serves every data set of a version.
    static CVersion MatchmakingVersion(CVersion const& GameVersion);
    // The numeric address of a game record as the text a session's address is given in.
    static CString AddressText(uint32_t nAddress);

private:
    using CGlue = CButtonObserverGlue<CMetaserverInterface>;

    void SetCursor(int32_t nCursor);
    void SetLoginResult(CString const& Text);
    void ReleaseSession();
    // Hands the game setup screen the matchmaking session, the login and the game it sets up (none: nothing).
    void LinkSetupScreen(CGameInfo const* pGame);
    void ClaimHandlers();
    void EnterMain();
    CString EditText(char const* pWindow, char const* pEdit) const;
    void SetEditText(char const* pWindow, char const* pEdit, CString const& Text);

    CGui* m_pGui;
    CGraphicsSet* m_pSet;
    CGlue m_BackGlue;
    CGlue m_LoginGlue;
    CGlue m_DisplayChannelListGlue;
    CGlue m_GameStartGlue;
    CGlue m_CreateGameGlue;
    CGlue m_ListGamesGlue;
    CGlue m_CloseFailedGlue;
    CGlue m_ShowAdminGlue;
    CGlue m_ShowMainGlue;
    CGlue m_HideCreateGameGlue;
    CGlue m_JoinPassGameGlue;
    std::unique_ptr<CPanelWindow> m_pMainLoginWindow;
    std::unique_ptr<CPanelWindow> m_pLoginWindow;
    std::unique_ptr<CPanelWindow> m_pMainWindow;
    std::unique_ptr<CPanelWindow> m_pCreateWindow;
    std::unique_ptr<CPanelWindow> m_pPasswordWindow;
    std::unique_ptr<CPanelWindow> m_pFailedWindow;
    std::unique_ptr<CPanelWindow> m_pNetworkInfoWindow;
    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<CLoginHandler> m_pLoginHandler;
    std::unique_ptr<CChannelHandler> m_pChannelHandler;
    std::unique_ptr<CGameList> m_pGameList;
    std::unique_ptr<CRZ5GameLauncher> m_pLauncher;
    // The server's handler, and one retired while its own answer ran, freed on the next frame.
    std::unique_ptr<CServerMessagehandler> m_pServerHandler;
    std::unique_ptr<CServerMessagehandler> m_pRetiredServerHandler;
    bool m_bOffline = false;
    double m_fLastKeepAlive = 0.0;
    // A copy of the game whose password is asked for: a refresh of the list frees the row's.
    std::unique_ptr<CGameInfo> m_pPendingGame;
    CString m_UserName;
    CString m_Password;
    // The session this screen observes, while it does.
    CSession* m_pObserved = nullptr;
};
