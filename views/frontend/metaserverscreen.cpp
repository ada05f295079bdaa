// CMetaserverInterface: login, the panels, creating and joining games, keep-alives and leaving.
#include "views/frontend/metaserverscreen.h"

#include <cstring>
#include <string>

#include "engine/app/input.h"
#include "engine/matchmaking/gamepassword.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/session/sessionconfiguration.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/frontend/multiplayermenu.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"

namespace
{
// The main window's back button is bound by the other name below, which differs only in its
// lower-case b.
constexpr char SCREEN_BACK_BUTTON[] = "BackButton";
constexpr char SCREEN_MAIN_BACK_BUTTON[] = "Backbutton";
constexpr char SCREEN_LOGIN_BUTTON[] = "LoginButton";
constexpr char SCREEN_CREATE_GAME_BUTTON[] = "CreateGame";
constexpr char SCREEN_START_GAME_BUTTON[] = "StartGameButton";
constexpr char SCREEN_JOIN_GAME_BUTTON[] = "JoinGameButton";
constexpr char SCREEN_OK_BUTTON[] = "OK_Button";
// The matchmaking server's session is a client of one peer.
constexpr int32_t SCREEN_SERVER_PEERS = 1;

// Puts a window before the panels made after it, both where it is drawn and where clicks find it: the panel's own move
// reorders only the interface's objects, and the panels made at login would be drawn over it.
void BringToFront(CPanelWindow& Panel)
{
    Panel.MoveToFront();
    if (CFixedWindow const* const pWindow = Panel.Get())
    {
        pWindow->MoveToFront();
    }
}

CButtonObserverGlue<CMetaserverInterface> ScreenGlue(CMetaserverInterface& Owner,
                                                     void (CMetaserverInterface::*pOnClick)())
{
    // Only the click handler is given; the seven arguments after it are null.
    return CButtonObserverGlue<CMetaserverInterface>(Owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
}
} // namespace

// The two handlers

CServerMessagehandler::CServerMessagehandler(CString const& SessionName, CMetaserverInterface* pScreen,
                                             bool /*bOffline*/)
    : CServerInterface(SessionName), m_pScreen(pScreen)
{
}

void CServerMessagehandler::OnNotConnected()
{
    // A lost server connection takes the screen back to its login window through LostConnection.
    m_pScreen->LostConnection();
}

// The message of the day is not shown.
void CServerMessagehandler::OnMotDReceived(CString const& /*Text*/)
{
}

CRZ5GameLauncher::CRZ5GameLauncher(CString const& SessionName, CMetaserverInterface* pScreen, bool /*bOffline*/)
    : CGameLaunchInterface(SessionName), m_pScreen(pScreen)
{
}

void CRZ5GameLauncher::OnGameLaunched(CGameInfo const* pGame)
{
    // The server's launch answer opens the hosted lobby; InitiateLobby ignores a null game and the
    // offline screen.
    m_pScreen->InitiateLobby(pGame);
}

// Construction

CMetaserverInterface::CMetaserverInterface(CFrontEnd* pFrontEnd)
    : CFrontEndView(pFrontEnd),
      m_pGui(pFrontEnd->GetGui()),
      m_pSet(&pFrontEnd->GetSet()),
      m_BackGlue(ScreenGlue(*this, &CMetaserverInterface::Back)),
      m_LoginGlue(ScreenGlue(*this, &CMetaserverInterface::Login)),
      m_DisplayChannelListGlue(ScreenGlue(*this, &CMetaserverInterface::DisplayChannelList)),
      m_GameStartGlue(ScreenGlue(*this, &CMetaserverInterface::OnGameStart)),
      m_CreateGameGlue(ScreenGlue(*this, &CMetaserverInterface::CreateGame)),
      m_ListGamesGlue(ScreenGlue(*this, &CMetaserverInterface::ListGames)),
      m_CloseFailedGlue(ScreenGlue(*this, &CMetaserverInterface::CloseFailedWindow)),
      m_ShowAdminGlue(ScreenGlue(*this, &CMetaserverInterface::ShowAdmin)),
      m_ShowMainGlue(ScreenGlue(*this, &CMetaserverInterface::ShowMain)),
      m_HideCreateGameGlue(ScreenGlue(*this, &CMetaserverInterface::HideCreateGame)),
      m_JoinPassGameGlue(ScreenGlue(*this, &CMetaserverInterface::JoinPassGame))
{
    CGui* const pGui = m_pGui;
    // Seven panels are built here and live until the destructor; each binds its buttons to the
    // glues made in the initializer list.
    m_pMainLoginWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, MAIN_LOGIN_WINDOW);
    m_pMainLoginWindow->Bind(SCREEN_BACK_BUTTON, m_BackGlue);
    m_pLoginWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, LOGIN_WINDOW);
    m_pLoginWindow->Bind(SCREEN_LOGIN_BUTTON, m_LoginGlue);
    m_pLoginWindow->Bind(SCREEN_BACK_BUTTON, m_BackGlue);
    m_pMainWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, MAIN_WINDOW);
    m_pMainWindow->Bind(SCREEN_MAIN_BACK_BUTTON, m_BackGlue);
    m_pMainWindow->Bind(SCREEN_CREATE_GAME_BUTTON, m_CreateGameGlue);
    m_pCreateWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, CREATE_WINDOW);
    m_pCreateWindow->Bind(SCREEN_START_GAME_BUTTON, m_GameStartGlue);
    // The create window's back button does not leave the screen: it closes the create and password
    // windows and shows the lists again.
    m_pCreateWindow->Bind(SCREEN_BACK_BUTTON, m_HideCreateGameGlue);
    m_pPasswordWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, PASSWORD_WINDOW);
    // The password window shares HideCreateGame, which also drops the game waiting for its
    // password.
    m_pPasswordWindow->Bind(SCREEN_BACK_BUTTON, m_HideCreateGameGlue);
    m_pPasswordWindow->Bind(SCREEN_JOIN_GAME_BUTTON, m_JoinPassGameGlue);
    m_pFailedWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, FAILED_WINDOW);
    m_pFailedWindow->Bind(SCREEN_OK_BUTTON, m_CloseFailedGlue);
    m_pNetworkInfoWindow = std::make_unique<CPanelWindow>(pGui, m_pSet, NETWORK_INFO_WINDOW);
    // The network info window's OK leaves the screen as the Back buttons do.
    m_pNetworkInfoWindow->Bind(SCREEN_OK_BUTTON, m_BackGlue);
    // The keep-alive period is counted from construction until a login restarts it.
    m_fLastKeepAlive = MetaserverClockNow();
}

CMetaserverInterface::~CMetaserverInterface()
{
    // Detached before the reset, so the handler keeps no pointer to this screen while the rest is
    // torn down.
    if (m_pLoginHandler != nullptr)
    {
        m_pLoginHandler->Detach(this);
    }
    m_pLoginHandler.reset();
    m_pChannelHandler.reset();
    m_pGameList.reset();
    m_pServerHandler.reset();
    m_pRetiredServerHandler.reset();
    m_pLauncher.reset();
    // The handlers and lists go before the session they were made on; ReleaseSession then clears
    // every holder of its pointer.
    ReleaseSession();
    // The panels go last, after the lists made over them.
    m_pNetworkInfoWindow.reset();
    m_pFailedWindow.reset();
    m_pPasswordWindow.reset();
    m_pCreateWindow.reset();
    m_pMainWindow.reset();
    m_pLoginWindow.reset();
    m_pMainLoginWindow.reset();
}

// Helpers

CPanelWindow* CMetaserverInterface::GetWindow(char const* pName) const
{
    // Panels are matched by their type name; the first of the seven in this order wins, and an
    // unknown name gives null, which EditText turns into an empty text and SetEditText into no
    // change.
    for (CPanelWindow* pWindow : {m_pMainLoginWindow.get(), m_pLoginWindow.get(), m_pMainWindow.get(),
                                  m_pCreateWindow.get(), m_pPasswordWindow.get(), m_pFailedWindow.get(),
                                  m_pNetworkInfoWindow.get()})
    {
        if (pWindow != nullptr && pWindow->GetTypeName() == pName)
        {
            return pWindow;
        }
    }
    return nullptr;
}

CString CMetaserverInterface::EditText(char const* pWindow, char const* pEdit) const
{
    CPanelWindow* const pPanel = GetWindow(pWindow);
    CFixedWindow* const pFixed = pPanel != nullptr ? pPanel->Get() : nullptr;
    CEditBox* const pBox = pFixed != nullptr ? pFixed->GetEditBox(CString(pEdit)) : nullptr;
    return pBox != nullptr ? pBox->GetString() : CString();
}

void CMetaserverInterface::SetEditText(char const* pWindow, char const* pEdit, CString const& Text)
{
    CPanelWindow* const pPanel = GetWindow(pWindow);
    CFixedWindow* const pFixed = pPanel != nullptr ? pPanel->Get() : nullptr;
    if (CEditBox* const pBox = pFixed != nullptr ? pFixed->GetEditBox(CString(pEdit)) : nullptr)
    {
        pBox->SetString(Text);
        // The edit's sprite is updated after its string so that the new text shows.
        pBox->UpdateEditSprite();
    }
}

void CMetaserverInterface::SetLoginResult(CString const& Text)
{
    CFixedWindow* const pFixed = m_pLoginWindow->Get();
    if (CInstantTextBox* const pBox = pFixed != nullptr ? pFixed->GetInstantTextBox(CString(LOGIN_RESULT)) : nullptr)
    {
        pBox->ChangeString(Text);
    }
}

CString CMetaserverInterface::GetLoginResult() const
{
    CFixedWindow* const pFixed = m_pLoginWindow->Get();
    CInstantTextBox* const pBox = pFixed != nullptr ? pFixed->GetInstantTextBox(CString(LOGIN_RESULT)) : nullptr;
    return pBox != nullptr ? pBox->GetText() : CString();
}

void CMetaserverInterface::SetCursor(int32_t nCursor)
{
    if (CMouse* const pMouse = m_pFrontEnd->GetMouse())
    {
        pMouse->SetCursor(nCursor);
    }
}

CVersion CMetaserverInterface::MatchmakingVersion(CVersion const& GameVersion)
{
    // The matchmaking session gets a version made from the game version's name alone, whatever
    // else the game version holds.
    return CVersion(GameVersion.GetName());
}

CString CMetaserverInterface::AddressText(uint32_t nAddress)
{
    // The record holds the address as the network delivered it: its bytes in the order of the dotted form.
    unsigned char Bytes[4] = {};
    // The integer is copied as stored and never read as a number: bytes a, b, c, d in memory give
    // "a.b.c.d" whatever the host's byte order.
    std::memcpy(Bytes, &nAddress, sizeof(Bytes));
    std::string const Text = std::to_string(Bytes[0]) + "." + std::to_string(Bytes[1]) + "." +
                             std::to_string(Bytes[2]) + "." + std::to_string(Bytes[3]);
    return CString(Text.c_str());
}

void CMetaserverInterface::LinkSetupScreen(CGameInfo const* pGame)
{
    auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(VIEW_GAME_SETUP));
    // Without a setup screen nothing is linked.
    if (pSetup == nullptr)
    {
        return;
    }
    SMatchmakingLink Link;
    // Offline, without a session or without a game the setup screen gets an empty link, which
    // clears an earlier one; otherwise it gets the session, the credentials and the game's
    // creator, password and id for its keep-alives, launch request and join or leave messages.
    if (pGame != nullptr && !m_bOffline && m_pSession != nullptr)
    {
        Link.m_pSession = m_pSession.get();
        Link.m_User = m_UserName;
        Link.m_Password = m_Password;
        Link.m_GameCreator = pGame->GetCreator();
        Link.m_GamePassword = pGame->GetPassword();
        Link.m_nGameID = pGame->GetId();
    }
    pSetup->SetMatchmaking(Link);
}

void CMetaserverInterface::ReleaseSession()
{
    // The setup screen forgets a session that goes.
    if (m_pSession != nullptr)
    {
        auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(VIEW_GAME_SETUP));
        if (pSetup != nullptr && pSetup->GetMatchmaking().m_pSession == m_pSession.get())
        {
            pSetup->SetMatchmaking(SMatchmakingLink());
        }
    }
    // Detached only while the observed session is still the one held here.
    if (m_pObserved != nullptr && m_pObserved == m_pSession.get())
    {
        m_pObserved->Detach(this);
    }
    m_pObserved = nullptr;
    CMetaserverLink& Link = CMetaserverLink::AccessInstance();
    // The link is cleared only while it still points at this session, so a session set there by
    // others stays.
    if (m_pSession != nullptr && Link.GetSession() == m_pSession.get())
    {
        Link.SetSession(nullptr);
    }
    // The session is destroyed last, after each holder of its pointer here was cleared.
    m_pSession.reset();
}

void CMetaserverInterface::ClaimHandlers()
{
    CReferenceObject* const Handlers[] = {m_pLoginHandler.get(), m_pChannelHandler.get(), m_pGameList.get(),
                                          m_pServerHandler.get(), m_pLauncher.get()};
    // Every handler that was created, and the channel handler's chat, is stored again before each
    // session update; handlers not made yet are skipped.
    for (CReferenceObject* pHandler : Handlers)
    {
        if (pHandler != nullptr && pHandler->IsCreated())
        {
            pHandler->StoreObject();
        }
    }
    if (m_pChannelHandler != nullptr)
    {
        m_pChannelHandler->AccessChat().StoreObject();
    }
    // The lobby of this session's game receives the server's launch answer.
    auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(VIEW_GAME_SETUP));
    if (pSetup != nullptr && m_pSession != nullptr && pSetup->GetMatchmaking().m_pSession == m_pSession.get())
    {
        pSetup->ClaimReceivers();
    }
}

void CMetaserverInterface::UpdateSession()
{
    if (m_pSession != nullptr)
    {
        // Handlers are claimed before every Update of the session.
        ClaimHandlers();
        m_pSession->Update();
    }
}

// View operations

void CMetaserverInterface::Show()
{
    HideAll();
    // A login that already succeeded on a live session goes straight to the lists; otherwise the
    // login window shows with the last name used and an empty result.
    if (m_pSession != nullptr && m_pLoginHandler != nullptr && m_pLoginHandler->GetLoginStatus() == LOGIN_OK)
    {
        ShowMain();
        return;
    }
    m_pLoginWindow->Show();
    SetEditText(LOGIN_WINDOW, LOGIN_NAME_EDIT, CSettings::AccessInstance().GetLastName());
    SetLoginResult(CString());
}

void CMetaserverInterface::Hide()
{
    HideAll();
}

void CMetaserverInterface::Update()
{
    // A server handler retired during the last frame is destroyed here, once the call that retired
    // it has returned.
    m_pRetiredServerHandler.reset();
    // Keep-alives go only while a server session and a login handler exist, never offline.
    if (m_bOffline || m_pLoginHandler == nullptr || m_pSession == nullptr)
    {
        return;
    }
    double const fNow = MetaserverClockNow();
    // With the default 10 seconds: last sent at 100, a frame at 110 sends nothing, a frame at
    // 110.5 sends and records 110.5.
    if (fNow - m_fLastKeepAlive > AccessMetaserverSettings().m_fKeepAliveSeconds)
    {
        CUserInfo const& User = m_pLoginHandler->GetUserInfo();
        m_pSession->Post(new CKeepAlive(User.GetName(), User.GetPass()));
        m_fLastKeepAlive = fNow;
    }
}

void CMetaserverInterface::OnSessionChange(ESessionInfoType eType)
{
    // Only a session that cannot continue is acted on; every other notice is ignored.
    if (eType == SESSION_INFO_CANNOT_CONTINUE)
    {
        LostConnection();
    }
}

// Login

void CMetaserverInterface::Login()
{
    SetCursor(CFrontEnd::BUSY_CURSOR);
    // Both fields are trimmed; the name is stored as the last name and the settings are saved
    // before the attempt, even one that fails.
    CString const Name = EditText(LOGIN_WINDOW, LOGIN_NAME_EDIT).Trim();
    CString const Password = EditText(LOGIN_WINDOW, LOGIN_PASSWORD_EDIT).Trim();
    CSettings::AccessInstance().SetLastName(Name);
    if (AccessMetaserverSettings().m_SaveSettings)
    {
        AccessMetaserverSettings().m_SaveSettings();
    }
    // The offline credential makes a fresh handler on whatever session is held, possibly none, and
    // is answered at once without connecting.
    if (CLoginHandler::IsOfflineCredential(Name, Password))
    {
        if (m_pLoginHandler != nullptr)
        {
            m_pLoginHandler->Detach(this);
        }
        m_pLoginHandler.reset();
        m_pLoginHandler = std::make_unique<CLoginHandler>(m_pSession.get());
        m_pLoginHandler->Attach(this);
        m_pLoginHandler->Login(Name, Password);
        return;
    }
    // The panels and handlers of an earlier session go with it.
    m_pChannelHandler.reset();
    m_pGameList.reset();
    if (m_pLoginHandler != nullptr)
    {
        m_pLoginHandler->Detach(this);
    }
    m_pLoginHandler.reset();
    // Any earlier session goes before the new one is made, clearing the setup screen's link and
    // the program's link to it.
    ReleaseSession();
    m_bOffline = false;
    CString const& Address = AccessMetaserverSettings().m_ServerAddress;
    // The address setting overrides the settings' matchmaking address when it is not empty.
    m_pSession = std::make_unique<CSession>(CString(CLIENT_SESSION),
                                            Address.IsEmpty() ? CSettings::AccessInstance().GetMetaserverAdress() : Address,
                                            SESSION_BASIC_CLIENT, AccessMetaserverSettings().m_nServerPort,
                                            SCREEN_SERVER_PEERS, 0, 0, MatchmakingVersion(m_pFrontEnd->GetVersion()),
                                            false);
    CMetaserverLink::AccessInstance().SetSession(m_pSession.get());
    // The previous server handler is kept until the next Update rather than destroyed here.
    m_pRetiredServerHandler = std::move(m_pServerHandler);
    m_pServerHandler = std::make_unique<CServerMessagehandler>(m_pSession->GetName(), this, false);
    m_pSession->SetNoServerTakeover();
    ESessionType const eType = m_pSession->CheckSessionType();
    // A server that is not a matchmaking server fails the login: the new handler and session go
    // and the cursor returns to normal.
    if (eType != SESSION_TYPE_METASERVER)
    {
        SetLoginResult(KeyString("MS_CONNECTION_FAILED"));
        SetCursor(CFrontEnd::NORMAL_CURSOR);
        m_pServerHandler.reset();
        ReleaseSession();
        return;
    }
    // The screen observes the session whether or not Connect succeeded, so a later loss of it
    // still reaches OnSessionChange.
    bool const bConnected = m_pSession->Connect(0);
    m_pSession->Attach(this);
    m_pObserved = m_pSession.get();
    // A bad version can show even after Connect returned true, so the state is checked as well as
    // the result.
    if (bConnected && m_pSession->GetState() != SESSION_STATE_BAD_VERSION)
    {
        m_pLoginHandler = std::make_unique<CLoginHandler>(m_pSession.get());
        m_pLoginHandler->Attach(this);
        m_pLoginHandler->Login(Name, Password);
        return;
    }
    if (m_pSession->GetState() == SESSION_STATE_BAD_VERSION)
    {
        // The server's version name is shown on the line under the message.
        SetLoginResult(KeyString("MS_BAD_VERSION") + CString("\n") + m_pSession->GetBadVersion().GetName());
    }
    else
    {
        SetLoginResult(KeyString("MS_CONNECTION_FAILED"));
    }
    SetCursor(CFrontEnd::NORMAL_CURSOR);
}

void CMetaserverInterface::EnterMain()
{
    SetLoginResult(KeyString("Login Successfull"));
    m_pLoginWindow->Hide();
    m_pMainLoginWindow->Hide();
    m_pMainWindow->Show();
    ShowMain();
}

void CMetaserverInterface::OnLoginCompleted()
{
    // A handler that is gone reads as a failed query, which reaches the default case and only
    // restores the cursor.
    switch (m_pLoginHandler != nullptr ? m_pLoginHandler->GetLoginStatus() : LOGIN_QUERY_FAILED)
    {
    case LOGIN_OK:
    {
        // The handler's credentials are kept for keep-alives, announcing games and the setup
        // screen's link.
        m_bOffline = false;
        CUserInfo const& User = m_pLoginHandler->GetUserInfo();
        m_UserName = User.GetName();
        m_Password = User.GetPass();
        CSettings::AccessInstance().SetLastName(m_UserName);
        CString const SessionName = m_pSession != nullptr ? m_pSession->GetName() : CString();
        // The launcher is made only after login, so that the server's launch answer reaches
        // InitiateLobby.
        m_pLauncher = std::make_unique<CRZ5GameLauncher>(SessionName, this, false);
        // The keep-alive period restarts at login.
        m_fLastKeepAlive = MetaserverClockNow();
        CMetaserverLink::AccessInstance().SetPassword(m_Password);
        CMetaserverLink::AccessInstance().SetUser(m_UserName);
        EnterMain();
        break;
    }
    case LOGIN_BAD_PASSWORD:
        SetLoginResult(KeyString("Bad password!"));
        break;
    case LOGIN_BAD_USERNAME:
        SetLoginResult(KeyString("Bad username!"));
        break;
    case LOGIN_BANNED:
        SetLoginResult(KeyString("You have been banned!"));
        break;
    case LOGIN_ALREADY_LOGGED_IN:
        SetLoginResult(KeyString("User allready logged in."));
        break;
    case LOGIN_OFFLINE:
    {
        // The panels of a server's session go with it.
        m_pChannelHandler.reset();
        m_pGameList.reset();
        ReleaseSession();
        // The offline session is local, with no address or port; the launcher and the lists made
        // on it get the offline flag.
        m_pSession = std::make_unique<CSession>(CSessionConfiguration(
            CString(OFFLINE_SESSION), CString(), 0, CString(), 0, SESSION_TYPE_NONE, SESSION_BASIC_LOCAL,
            GAME_STATUS_OPEN, m_pFrontEnd->GetVersion(), false));
        m_pSession->SetNoServerTakeover();
        CMetaserverLink::AccessInstance().SetSession(m_pSession.get());
        m_bOffline = true;
        m_UserName = CString(OFFLINE_NAME);
        m_Password = CString(OFFLINE_NAME);
        m_pLauncher = std::make_unique<CRZ5GameLauncher>(m_pSession->GetName(), this, true);
        EnterMain();
        break;
    }
    default:
        break;
    }
    SetCursor(CFrontEnd::NORMAL_CURSOR);
}

// Panels

void CMetaserverInterface::HideAll()
{
    m_pMainLoginWindow->Hide();
    m_pLoginWindow->Hide();
    m_pMainWindow->Hide();
    // The lists exist only after login, so they are hidden only once made.
    if (m_pChannelHandler != nullptr)
    {
        m_pChannelHandler->Hide();
    }
    if (m_pGameList != nullptr)
    {
        m_pGameList->Hide();
    }
    m_pCreateWindow->Hide();
    m_pFailedWindow->Hide();
    m_pPasswordWindow->Hide();
}

void CMetaserverInterface::ShowMain()
{
    HideAll();
    m_pMainWindow->Show();
    // Before any login the main window shows alone.
    if (m_pLoginHandler == nullptr)
    {
        return;
    }
    // The lists are made on first showing and reused after; they keep the handler's user record by
    // reference, so the handler must outlive them.
    if (m_pGameList == nullptr)
    {
        m_pGameList = std::make_unique<CGameList>(this, m_pSession.get(), m_pGui, m_pSet,
                                                  m_pLoginHandler->GetUserInfo(), m_bOffline);
    }
    if (m_pChannelHandler == nullptr)
    {
        m_pChannelHandler = std::make_unique<CChannelHandler>(m_pSession.get(), m_pGui, m_pSet,
                                                              m_pLoginHandler->GetUserInfo(), m_pFrontEnd, m_bOffline);
    }
    m_pChannelHandler->Show();
    m_pGameList->Show();
}

void CMetaserverInterface::DisplayChannelList()
{
    HideAll();
    m_pMainWindow->Show();
    // The channels may be shown before the games list, so they are made here too.
    if (m_pChannelHandler == nullptr && m_pLoginHandler != nullptr)
    {
        m_pChannelHandler = std::make_unique<CChannelHandler>(m_pSession.get(), m_pGui, m_pSet,
                                                              m_pLoginHandler->GetUserInfo(), m_pFrontEnd, m_bOffline);
    }
    if (m_pChannelHandler != nullptr)
    {
        m_pChannelHandler->Show();
    }
}

void CMetaserverInterface::ListGames()
{
    HideAll();
    m_pMainWindow->Show();
    if (m_pGameList == nullptr && m_pLoginHandler != nullptr)
    {
        m_pGameList = std::make_unique<CGameList>(this, m_pSession.get(), m_pGui, m_pSet,
                                                  m_pLoginHandler->GetUserInfo(), m_bOffline);
    }
    if (m_pGameList != nullptr)
    {
        m_pGameList->Show();
    }
    if (m_pChannelHandler != nullptr)
    {
        // The channel list is hidden while the games show.
        m_pChannelHandler->HideChannelList();
    }
}

void CMetaserverInterface::ShowAdmin()
{
    // No user-administration panel is built: the channels show alone.
    DisplayChannelList();
    // DisplayChannelList shows the channels, then the channel list is hidden.
    if (m_pChannelHandler != nullptr)
    {
        m_pChannelHandler->HideChannelList();
    }
}

void CMetaserverInterface::CloseFailedWindow()
{
    m_pFailedWindow->Hide();
}

// Creating a game

void CMetaserverInterface::CreateGame()
{
    HideAll();
    // The game's name starts as the user's name followed by the suffix.
    SetEditText(CREATE_WINDOW, GAME_NAME_EDIT, m_UserName + CString(GAME_NAME_SUFFIX));
    m_pCreateWindow->Show();
    // Brought to front so that the lists made at login are not drawn over it.
    BringToFront(*m_pCreateWindow);
}

void CMetaserverInterface::HideCreateGame()
{
    // Also the way back from the password window: a game waiting for its password is dropped
    // there.
    m_pCreateWindow->Hide();
    m_pPasswordWindow->Hide();
    m_pPendingGame.reset();
    m_pMainWindow->Show();
    if (m_pChannelHandler != nullptr)
    {
        m_pChannelHandler->Show();
    }
    if (m_pGameList != nullptr)
    {
        m_pGameList->Show();
    }
}

void CMetaserverInterface::StartGame(CGameInfo const* /*pGame*/)
{
    // Offline or without a session no game is announced; the create window just closes.
    if (m_bOffline || m_pSession == nullptr)
    {
        m_pCreateWindow->Hide();
        return;
    }
    CString Password;
    CPanelWindow* const pPanel = m_pCreateWindow.get();
    CFixedWindow* const pFixed = pPanel->Get();
    CCheckBox* const pUse = pFixed != nullptr ? pFixed->GetCheckbox(CString(USE_PASSWORD_BOX)) : nullptr;
    // The typed password counts only with its box ticked; otherwise the game is announced with an
    // empty password.
    if (pUse != nullptr && pUse->IsDown())
    {
        Password = EditText(CREATE_WINDOW, GAME_PASSWORD_EDIT);
    }
    // The announced record takes the server session's address and port, the typed name and this
    // user as its creator.
    CGameInfo const Game(ANNOUNCED_GAME_TYPE, m_pSession->GetServerAdress(), m_pSession->GetServerPort(),
                         EditText(CREATE_WINDOW, GAME_NAME_EDIT), m_UserName, false, Password, CMetaserverDate());
    m_pSession->Post(new CAnnounceGame(Game, m_UserName, m_Password, true));
    // The link keeps a copy, since Game goes at the end of this call.
    CMetaserverLink::AccessInstance().SetGame(&Game);
}

void CMetaserverInterface::InitiateLobby(CGameInfo const* pGame)
{
    if (pGame == nullptr || m_bOffline)
    {
        return;
    }
    SetCursor(CFrontEnd::BUSY_CURSOR);
    HideAll();
    CMetaserverLink::AccessInstance().SetGame(pGame);
    // The hosting configuration is named by the text still in the create window.
    CSessionConfiguration const Configuration = CMultiplayerMenuView::HostingConfiguration(
        EditText(CREATE_WINDOW, GAME_NAME_EDIT), m_pFrontEnd->GetVersion());
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(m_UserName, Configuration, true));
    // The setup screen is linked to this session and game before it is reset and shown.
    LinkSetupScreen(pGame);
    // Any earlier front-end session is replaced by none before the new lobby is made and
    // connected.
    m_pFrontEnd->ChangeSession(nullptr);
    auto pLobby = std::make_unique<CSession>(Configuration);
    pLobby->SetVersion(m_pFrontEnd->GetVersion());
    pLobby->SetNoServerTakeover();
    pLobby->Connect(0);
    m_pFrontEnd->ChangeSession(std::move(pLobby));
    m_pFrontEnd->SetLobbyState(LOBBY_HOSTING);
    m_pFrontEnd->ResetScreen(VIEW_GAME_SETUP);
    m_pFrontEnd->ChangeState(VIEW_GAME_SETUP);
    SetCursor(CFrontEnd::NORMAL_CURSOR);
}

// Joining a game

void CMetaserverInterface::OnGameJoin(CGameInfo const* pGame)
{
    // A game without a password is joined at once.
    if (!m_bOffline && pGame != nullptr && pGame->GetPassword().IsEmpty())
    {
        StartJoined(*pGame);
        return;
    }
    // A game with a password waits in m_pPendingGame until JoinPassGame opens it.
    if (!m_bOffline && pGame != nullptr)
    {
        m_pPendingGame = std::make_unique<CGameInfo>(*pGame);
    }
    // Offline the password window still opens but with no game pending, so its join button does
    // nothing; a null game online opens nothing.
    if (m_bOffline || pGame != nullptr)
    {
        SetEditText(PASSWORD_WINDOW, GAME_NAME_EDIT, CString());
        m_pPasswordWindow->Show();
        BringToFront(*m_pPasswordWindow);
    }
}

void CMetaserverInterface::JoinPassGame()
{
    if (m_pPendingGame == nullptr)
    {
        return;
    }
    CString const Typed = EditText(PASSWORD_WINDOW, GAME_NAME_EDIT);
    // The typed text is checked by gamepassword::Opens against the game's id and stored password.
    if (gamepassword::Opens(Typed, m_pPendingGame->GetId(), m_pPendingGame->GetPassword()))
    {
        // The pending game is taken out before joining, so none stays pending afterwards.
        std::unique_ptr<CGameInfo> const pGame = std::move(m_pPendingGame);
        StartJoined(*pGame);
        return;
    }
    // A wrong password replaces the typed text with the message and leaves the game pending for
    // another try.
    SetEditText(PASSWORD_WINDOW, GAME_NAME_EDIT, KeyString("BAD PASSWORD"));
}

void CMetaserverInterface::StartJoined(CGameInfo const& Game)
{
    SetCursor(CFrontEnd::BUSY_CURSOR);
    HideAll();
    CMetaserverLink::AccessInstance().SetGame(&Game);
    // The game's stored address is written as dotted text for the lobby's address, while its raw
    // value also goes into the configuration.
    CString const Address = AddressText(Game.GetAdress());
    // The game's name is cut to the list's byte bound before it names the session.
    CSessionConfiguration const Configuration(
        CString(CMultiplayerMenuView::LOBBY_SESSION), Address, AccessMultiplayerPorts().m_nLobbyPort,
        BoundedServerText(Game.GetName(), CGameList::MAXIMUM_TEXT_BYTES), Game.GetAdress(),
        SESSION_TYPE_LOBBY_CLIENT, SESSION_BASIC_CLIENT, GAME_STATUS_OPEN, m_pFrontEnd->GetVersion(), true);
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(m_UserName, Configuration, false));
    m_pFrontEnd->SetLobbyState(LOBBY_JOINED);
    LinkSetupScreen(&Game);
    // The multiplayer menu then connects with the configuration set above; the setup screen is
    // already linked for the join and keep-alive messages.
    m_pFrontEnd->ChangeState(VIEW_MULTIPLAYER_MENU);
    if (auto* const pMenu = dynamic_cast<CMultiplayerMenuView*>(m_pFrontEnd->GetView(VIEW_MULTIPLAYER_MENU)))
    {
        pMenu->ConnectToGame();
    }
}

// Leaving

void CMetaserverInterface::Back()
{
    HideAll();
    if (m_pSession != nullptr)
    {
        // A logout is posted only to a real server, and the session is updated before its release
        // so that it can send the logout.
        if (m_pLoginHandler != nullptr && !m_bOffline)
        {
            CUserInfo const& User = m_pLoginHandler->GetUserInfo();
            m_pSession->Post(new CLogout(User.GetName(), User.GetPass()));
        }
        m_pSession->Update();
        ReleaseSession();
    }
    m_pNetworkInfoWindow->Hide();
    m_pFrontEnd->ChangeState(VIEW_MULTIPLAYER_MENU);
    m_pChannelHandler.reset();
    m_pGameList.reset();
    // The server handler is retired, to be destroyed on the next Update.
    m_pRetiredServerHandler = std::move(m_pServerHandler);
}

void CMetaserverInterface::LostConnection()
{
    HideAll();
    // The lists go, but the session and the login handler are kept.
    m_pChannelHandler.reset();
    m_pGameList.reset();
    // The handler may be the one whose answer runs now: it goes on the next frame.
    m_pRetiredServerHandler = std::move(m_pServerHandler);
    m_pLoginWindow->Show();
    SetLoginResult(KeyString("MS_CONNECTION_LOST"));
    // The failed window tells it above the login window until its OK closes it.
    m_pFailedWindow->Show();
    BringToFront(*m_pFailedWindow);
}
