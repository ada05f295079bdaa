// CMultiplayerMenuView: hosting, the local-network scan, joining a listed game or an address, and the connection log.
#include "views/frontend/multiplayermenu.h"

#include <ostream>
#include <utility>

#include "engine/app/sound.h"
#include "engine/session/networksettings.h"
#include "engine/session/server.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"

namespace
{
// The menu window's widgets.
constexpr char HOST_BUTTON[] = "host";
constexpr char JOIN_BUTTON[] = "join";
constexpr char BACK_BUTTON[] = "back";
constexpr char METASERVER_BUTTON[] = "metaserver";
// The same button starts and stops a scan: Scan switches its caption to the STOP_SCAN key while a
// scan runs and back to the SCAN key when the scan stops.
constexpr char SCAN_BUTTON[] = "scan";
// Opens the naming window as an address prompt instead of a game-name prompt (see JoinDirect).
constexpr char JOIN_DIRECT_BUTTON[] = "join_direct";
constexpr char GAMES_LIST[] = "games";
// Read only through BoundedPlayerName. Show fills it with the name saved in the settings, and
// hosting and joining save it back.
constexpr char PLAYER_NAME_EDIT[] = "playername";
// The connection window's log and its rows' text.
constexpr char INFO_LIST[] = "info_list";
// Each log row's text box: AddLogLine writes the translated key into it and GetLogLines reads it
// back.
constexpr char LOG_TEXT[] = "text";
// The naming window's widgets.
constexpr char NAMING_TITLE[] = "Title";
constexpr char NAMING_EDIT[] = "edit";
// Hosting and direct join share this button. PrepareNaming rebinds it to the glue of the action
// that opened the window.
constexpr char NAMING_OK[] = "ok_host_button";
constexpr char NAMING_BACK[] = "back_button";
// The idle session the menu returns to is the front end's; a scan and a join put their own in its place.
constexpr int32_t ONLY_LISTED_STATUS = 1;

using MenuGlue = CButtonObserverGlue<CMultiplayerMenuView>;

// Binds the given member as the glue's handler and passes null for all seven other arguments, so
// each menu glue reacts only through that one member.
MenuGlue MakeMenuGlue(CMultiplayerMenuView& owner, void (CMultiplayerMenuView::*pOnClick)())
{
    return MenuGlue(owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// dynamic_cast yields null for a null window or for one that is not a CFixedWindow. Every lookup
// built on it then reports the widget as absent.
CFixedWindow* MenuFixed(TWindow* pWindow)
{
    return dynamic_cast<CFixedWindow*>(pWindow);
}

// A null window yields a null button, so callers may pass windows that failed to load.
TButton* MenuButton(TWindow* pWindow, char const* pName)
{
    return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
}

CEditBox* MenuEdit(TWindow* pWindow, char const* pName)
{
    CFixedWindow* const pFixed = MenuFixed(pWindow);
    return pFixed != nullptr ? pFixed->GetEditBox(CString(pName)) : nullptr;
}

// Does nothing when the window has no such button. The view still works, but that action cannot be
// reached.
void AttachMenuGlue(TWindow* pWindow, char const* pName, MenuGlue& glue)
{
    if (TButton* const pButton = MenuButton(pWindow, pName))
    {
        pButton->Attach(&glue);
    }
}

void DetachMenuGlue(TWindow* pWindow, char const* pName, MenuGlue& glue)
{
    if (TButton* const pButton = MenuButton(pWindow, pName))
    {
        pButton->Detach(&glue);
    }
}

// The caption is the text for the key as resolved by KeyString, not the key itself.
void SetMenuCaption(TWindow* pWindow, char const* pName, char const* pKey)
{
    if (TButton* const pButton = MenuButton(pWindow, pName))
    {
        pButton->SetText(KeyString(pKey), nullptr);
    }
}

// Plays only when the sound system exists, the name resolves to an id of zero or more, and that
// sound is not already playing, so repeated attempts do not stack the sound.
void PlayConnectingSound()
{
    CSound* const pSound = CSound::AccessInstance();
    int const nSound = CSound::GetIdFromName(CString(CMultiplayerMenuView::CONNECTING_SOUND), false);
    if (pSound != nullptr && nSound >= 0 && !pSound->IsPlaying(nSound))
    {
        pSound->Play(nSound);
    }
}
} // namespace

// CGameNameMember

CGameNameMember::CGameNameMember(CSessionConfiguration const& game, CGui& gui, CGraphicsSet* pSet)
    : CStandardlistboxItem(gui, pSet, CString(ROW_TYPE)),
      m_DownGlue(*this, nullptr, &CGameNameMember::ButtonDown, nullptr, nullptr),
      m_UpGlue(*this, nullptr, nullptr, &CGameNameMember::ButtonUp, nullptr),
      m_Configuration(game)
{
    // If the row's window is not fixed or has no GAME_BOX check box, the row still exists but
    // shows no name and gets no down/up handling.
    CFixedWindow* const pRow = MenuFixed(GetWindow());
    if (CCheckBox* const pBox = pRow != nullptr ? pRow->GetCheckbox(CString(GAME_BOX)) : nullptr)
    {
        pBox->SetText(game.GetName(), nullptr);
        pBox->Attach(&m_DownGlue);
        pBox->Attach(&m_UpGlue);
    }
}

CGameNameMember::~CGameNameMember() = default; // the glues leave the check box themselves

// CMultiplayerMenuView

CMultiplayerMenuView::CMultiplayerMenuView(CFrontEnd* pFrontEnd, TWindow* pMenuWindow, TWindow* pConnectWindow)
    : CFrontEndView(pFrontEnd),
      m_pMenuWindow(pMenuWindow),
      m_pConnectWindow(pConnectWindow),
      m_StartHostedGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::StartHosted)),
      m_CancelHostingGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::CancelHosting)),
      m_HostGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::Host)),
      m_JoinGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::Join)),
      m_BackGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::Back)),
      m_BackFromConnectionGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::BackFromConnection)),
      m_ScanGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::Scan)),
      m_JoinDirectGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::JoinDirect)),
      m_DoJoinDirectGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::DoJoinDirect)),
      m_MetaserverGlue(MakeMenuGlue(*this, &CMultiplayerMenuView::Metaserver))
{
    // BACK_BUTTON names a widget in both the menu and the connection window. Each gets its own
    // glue: Back leaves the menu, while BackFromConnection abandons a connection attempt.
    AttachMenuGlue(m_pMenuWindow, HOST_BUTTON, m_HostGlue);
    AttachMenuGlue(m_pMenuWindow, JOIN_BUTTON, m_JoinGlue);
    AttachMenuGlue(m_pMenuWindow, BACK_BUTTON, m_BackGlue);
    AttachMenuGlue(m_pConnectWindow, BACK_BUTTON, m_BackFromConnectionGlue);
    AttachMenuGlue(m_pMenuWindow, METASERVER_BUTTON, m_MetaserverGlue);
    AttachMenuGlue(m_pMenuWindow, SCAN_BUTTON, m_ScanGlue);
    // The caption starts at SCAN, matching the state where no scan is running.
    SetScanCaption("SCAN");
    AttachMenuGlue(m_pMenuWindow, JOIN_DIRECT_BUTTON, m_JoinDirectGlue);
    m_pNamingWindow = std::make_unique<CPanelWindow>(m_pFrontEnd->GetGui(), &m_pFrontEnd->GetSet(), NAMING_WINDOW);
    // A missing naming window is logged only when there is a GUI, so construction without a GUI
    // stays silent.
    if (m_pFrontEnd->GetGui() != nullptr && !m_pNamingWindow->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << NAMING_WINDOW << std::endl;
    }
    // The OK button starts bound to hosting. NAMING_BACK stays bound to CancelHosting for both
    // uses of the window.
    AttachMenuGlue(m_pNamingWindow->Get(), NAMING_OK, m_StartHostedGlue);
    AttachMenuGlue(m_pNamingWindow->Get(), NAMING_BACK, m_CancelHostingGlue);
    // Hidden until Host or JoinDirect shows it.
    m_pNamingWindow->Hide();
}

// The view detaches only while the session it observes is still the front end's current session.
CMultiplayerMenuView::~CMultiplayerMenuView()
{
    // The glues leave their buttons themselves; the session is told this view is gone.
    if (m_pObserved != nullptr && m_pObserved == m_pFrontEnd->GetSession())
    {
        m_pObserved->Detach(this);
    }
    m_FoundGames.RemoveAll();
}

TWindow* CMultiplayerMenuView::GetNamingWindow() const
{
    // m_pNamingWindow is always created by the constructor, but Get can still give null when the
    // layout has no such window.
    return m_pNamingWindow->Get();
}

CStandardlistbox* CMultiplayerMenuView::GamesList() const
{
    CFixedWindow* const pMenu = MenuFixed(m_pMenuWindow);
    return pMenu != nullptr ? pMenu->GetListbox(CString(GAMES_LIST)) : nullptr;
}

void CMultiplayerMenuView::SetCursor(int32_t nCursor)
{
    if (CMouse* const pMouse = m_pFrontEnd->GetMouse())
    {
        pMouse->SetCursor(nCursor);
    }
}

void CMultiplayerMenuView::SetScanCaption(char const* pKey)
{
    SetMenuCaption(m_pMenuWindow, SCAN_BUTTON, pKey);
}

// The name is trimmed, cut to MAXIMUM_NAME_BYTES as counted by GetSize, and trimmed again because
// the cut can end on a space. An all-space or empty entry becomes DEFAULT_PLAYER_NAME, so the
// result is never empty.
CString CMultiplayerMenuView::BoundedPlayerName(CString const& typed)
{
    CString name = typed.Trim();
    if (name.GetSize() > MAXIMUM_NAME_BYTES)
    {
        name = name.GetSubstring(0, MAXIMUM_NAME_BYTES).Trim();
    }
    return name.IsEmpty() ? CString(DEFAULT_PLAYER_NAME) : name;
}

CString CMultiplayerMenuView::PlayerName() const
{
    CEditBox* const pEdit = MenuEdit(m_pMenuWindow, PLAYER_NAME_EDIT);
    // Without the edit box the empty string falls through to the default name.
    return BoundedPlayerName(pEdit != nullptr ? pEdit->GetString() : CString());
}

CString CMultiplayerMenuView::EditText() const
{
    CEditBox* const pEdit = MenuEdit(m_pNamingWindow->Get(), NAMING_EDIT);
    // Returned untrimmed; StartHosted and DoJoinDirect trim it themselves.
    return pEdit != nullptr ? pEdit->GetString() : CString();
}

// The port is read from AccessMultiplayerPorts at each call, so a changed setting applies to the
// next configuration built.
CSessionConfiguration CMultiplayerMenuView::HostingConfiguration(CString const& gameName, CVersion const& version)
{
    return CSessionConfiguration(CString(LOBBY_SESSION), CString("localhost"), AccessMultiplayerPorts().m_nLobbyPort,
                                 gameName, 0, SESSION_TYPE_LOBBY_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN, version,
                                 true);
}

// The typed host serves as both the address and the game name. The version is empty and the last
// flag is false, unlike the hosting and scanning configurations.
CSessionConfiguration CMultiplayerMenuView::DirectJoinConfiguration(CString const& host)
{
    return CSessionConfiguration(CString(LOBBY_SESSION), host, AccessMultiplayerPorts().m_nLobbyPort, host, 0,
                                 SESSION_TYPE_LOBBY_CLIENT, SESSION_BASIC_CLIENT, GAME_STATUS_OPEN, CVersion(CString()),
                                 false);
}

CSessionConfiguration CMultiplayerMenuView::ScanningConfiguration(CVersion const& version)
{
    // The address is a single space and the game name is SCAN_GAME_NAME. This configuration only
    // drives StartLocalGamesCheck.
    return CSessionConfiguration(CString(LOBBY_SESSION), CString(" "), AccessMultiplayerPorts().m_nLobbyPort,
                                 CString(SCAN_GAME_NAME), 0, SESSION_TYPE_LOBBY_CLIENT, SESSION_BASIC_CLIENT,
                                 GAME_STATUS_OPEN, version, true);
}

void CMultiplayerMenuView::Show()
{
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Show();
    }
    if (m_pConnectWindow != nullptr)
    {
        m_pConnectWindow->Hide();
    }
    CString const& lastName = CSettings::AccessInstance().GetLastName();
    // The saved name is written only when one exists, so an empty setting leaves the box as it
    // was.
    if (!lastName.IsEmpty())
    {
        if (CEditBox* const pName = MenuEdit(m_pMenuWindow, PLAYER_NAME_EDIT))
        {
            pName->SetString(lastName);
            pName->UpdateEditSprite();
        }
    }
}

void CMultiplayerMenuView::Hide()
{
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Hide();
    }
    if (m_pConnectWindow != nullptr)
    {
        m_pConnectWindow->Hide();
    }
    // The naming window is hidden too, so leaving the view mid-prompt does not leave it on screen.
    m_pNamingWindow->Hide();
}

// Hosting

void CMultiplayerMenuView::PrepareNaming(char const* pTitleKey, char const* pButtonKey, MenuGlue& glue)
{
    // The title comes from a text key. Both possible glues are detached before the requested one
    // is attached, so OK never carries hosting and joining at once.
    CFixedWindow* const pNaming = m_pNamingWindow->Get();
    if (CInstantTextBox* const pTitle = pNaming != nullptr ? pNaming->GetInstantTextBox(CString(NAMING_TITLE)) : nullptr)
    {
        pTitle->ChangeString(KeyString(pTitleKey));
    }
    DetachMenuGlue(pNaming, NAMING_OK, m_StartHostedGlue);
    DetachMenuGlue(pNaming, NAMING_OK, m_DoJoinDirectGlue);
    AttachMenuGlue(pNaming, NAMING_OK, glue);
    SetMenuCaption(pNaming, NAMING_OK, pButtonKey);
}

void CMultiplayerMenuView::Host()
{
    // The window is prepared before it is shown, so the title, caption and OK binding are already
    // for hosting when it appears.
    PrepareNaming("HOST_TITLE", "HOST_BUTTON", m_StartHostedGlue);
    m_pNamingWindow->Show();
    if (CEditBox* const pEdit = MenuEdit(m_pNamingWindow->Get(), NAMING_EDIT))
    {
        pEdit->TakeFocus();
    }
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Hide();
    }
}

// Also handles Back in the address prompt, since NAMING_BACK is never rebound: both prompts return
// to the menu this way.
void CMultiplayerMenuView::CancelHosting()
{
    m_pNamingWindow->Hide();
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Show();
    }
}

void CMultiplayerMenuView::StartHosted()
{
    // The game name is the trimmed naming text, and the version is the front end's.
    CSessionConfiguration const configuration = HostingConfiguration(EditText().Trim(), m_pFrontEnd->GetVersion());
    CString const name = PlayerName();
    CSettings::AccessInstance().SetLastName(name);
    // The configuration marks this player as game owner. Join and DoJoinDirect pass false.
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(name, configuration, true));
    // The current session, such as a running scan, is dropped before the hosting session is
    // created.
    m_pFrontEnd->ChangeSession(nullptr);
    auto pSession = std::make_unique<CSession>(configuration);
    pSession->SetVersion(m_pFrontEnd->GetVersion());
    pSession->SetNoServerTakeover();
    pSession->Connect(0);
    m_pFrontEnd->ChangeSession(std::move(pSession));
    m_pFrontEnd->SetLobbyState(LOBBY_HOSTING);
    m_pNamingWindow->Hide();
    // The setup screen is reset before the front end switches to it, with the lobby state already
    // set to hosting.
    m_pFrontEnd->ResetScreen(VIEW_GAME_SETUP);
    m_pFrontEnd->ChangeState(VIEW_GAME_SETUP);
}

// Scanning

void CMultiplayerMenuView::Scan()
{
    CSession* const pCurrent = m_pFrontEnd->GetSession();
    // While a scan runs, the scan button stops it: the check ends, the scanning session is
    // dropped, and nothing new starts.
    if (pCurrent != nullptr && pCurrent->IsChecking())
    {
        SetScanCaption("SCAN");
        pCurrent->StopLocalGamesCheck();
        m_pFrontEnd->ChangeSession(nullptr);
        return;
    }
    if (CStandardlistbox* const pGames = GamesList())
    {
        pGames->DeleteAndRemoveAll();
    }
    m_pFrontEnd->ChangeSession(nullptr);
    auto pScanner = std::make_unique<CSession>(ScanningConfiguration(m_pFrontEnd->GetVersion()));
    // Looks only for sessions of the lobby host type.
    pScanner->StartLocalGamesCheck(SESSION_TYPE_LOBBY_HOST);
    // Emptied so results left from an earlier scan cannot leak into the first refresh.
    m_FoundGames.RemoveAll();
    m_pFrontEnd->ChangeSession(std::move(pScanner));
    SetScanCaption("STOP_SCAN");
}

void CMultiplayerMenuView::RefreshFoundGames()
{
    CSession* const pSession = m_pFrontEnd->GetSession();
    if (pSession == nullptr || !pSession->IsChecking())
    {
        return;
    }
    // Replaced with the session's current results on every call.
    m_FoundGames = pSession->CheckLocalGames();
    CStandardlistbox* const pGames = GamesList();
    CGui* const pGui = m_pFrontEnd->GetGui();
    if (pGames == nullptr || pGui == nullptr)
    {
        return;
    }
    // Rows of games still found keep their place and selection; the others go.
    CList<CStandardlistboxItem*> const rows = pGames->GetRows();
    // rows is a copy, so rows can be removed from the list box inside the loop without disturbing
    // the walk.
    for (CStandardlistboxItem* pRow : rows)
    {
        // A row that is not a CGameNameMember gets an invalid iterator and is removed like a game
        // no longer found.
        auto* const pGame = dynamic_cast<CGameNameMember*>(pRow);
        CList<CSessionConfiguration>::Iterator const found =
            pGame != nullptr ? m_FoundGames.Find(pGame->GetConfiguration()) : CList<CSessionConfiguration>::Iterator();
        if (found.IsValid())
        {
            // A game that still has a row is taken out of m_FoundGames, so only new games remain
            // for the second loop. Example: rows A and B with found games B and C leave B in
            // place, delete A, and add a row for C.
            m_FoundGames.Remove(pGame->GetConfiguration());
            continue;
        }
        pRow->Hide();
        pGames->Remove(pRow, false);
        // The list box is told not to delete the row (false), so the row is deleted here.
        delete pRow;
    }
    for (CSessionConfiguration const& game : m_FoundGames)
    {
        // Found games with a status below ONLY_LISTED_STATUS get no row: status 0 is skipped,
        // while 1 or more is listed.
        if (game.GetStatus() < ONLY_LISTED_STATUS)
        {
            continue;
        }
        pGames->Add(new CGameNameMember(game, *pGui, &m_pFrontEnd->GetSet()), false);
    }
    pGames->Show();
}

void CMultiplayerMenuView::Update()
{
    // The list is refreshed before the join button is judged, so the button reflects this frame's
    // rows and selection.
    RefreshFoundGames();
    CStandardlistbox* const pGames = GamesList();
    if (TButton* const pJoin = MenuButton(m_pMenuWindow, JOIN_BUTTON))
    {
        // Join is enabled only while some row is selected.
        if (pGames != nullptr && !pGames->GetSelected().IsEmpty())
        {
            pJoin->Enable();
        }
        else
        {
            pJoin->Disable();
        }
    }
}

// Joining

void CMultiplayerMenuView::Join()
{
    CStandardlistbox* const pGames = GamesList();
    if (pGames == nullptr || pGames->GetSelected().IsEmpty())
    {
        return;
    }
    // Only the first selected row counts. If it is not a game row, Join does nothing.
    auto const* const pGame = dynamic_cast<CGameNameMember const*>(*pGames->GetSelected().GetHead());
    if (pGame == nullptr)
    {
        return;
    }
    CString const name = PlayerName();
    CSettings::AccessInstance().SetLastName(name);
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(name, pGame->GetConfiguration(), false));
    // The lobby state is set before ConnectToGame, which builds its session from the configuration
    // just stored.
    m_pFrontEnd->SetLobbyState(LOBBY_JOINED);
    ConnectToGame();
}

void CMultiplayerMenuView::JoinDirect()
{
    PrepareNaming("JOIN_IP_TITLE", "JOIN_BUTTON", m_DoJoinDirectGlue);
    if (CEditBox* const pEdit = MenuEdit(m_pNamingWindow->Get(), NAMING_EDIT))
    {
        // Prefilled with the last host used, saved by DoJoinDirect.
        pEdit->SetString(CSettings::AccessInstance().GetLastHost());
        pEdit->UpdateEditSprite();
        pEdit->TakeFocus();
    }
    m_pNamingWindow->Show();
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Hide();
    }
}

void CMultiplayerMenuView::DoJoinDirect()
{
    CString const host = EditText().Trim();
    CSessionConfiguration const configuration = DirectJoinConfiguration(host);
    m_pNamingWindow->Hide();
    // The host is saved before the connection is tried, so even an unreachable address is
    // remembered.
    CSettings::AccessInstance().SetLastHost(host);
    CString const name = PlayerName();
    CSettings::AccessInstance().SetLastName(name);
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(name, configuration, false));
    m_pFrontEnd->SetLobbyState(LOBBY_JOINED);
    ConnectToGame();
}

void CMultiplayerMenuView::ConnectToGame()
{
    PlayConnectingSound();
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Hide();
    }
    if (m_pConnectWindow != nullptr)
    {
        m_pConnectWindow->Show();
    }
    SetCursor(CFrontEnd::BUSY_CURSOR);
    m_pFrontEnd->ChangeSession(nullptr);
    // Built from the front end's stored multiplayer configuration, so Join and DoJoinDirect must
    // store it first.
    auto pOwned = std::make_unique<CSession>(m_pFrontEnd->GetMultiplayerConfiguration().GetConfiguration());
    pOwned->SetVersion(m_pFrontEnd->GetVersion());
    CSession* const pSession = pOwned.get();
    m_pFrontEnd->ChangeSession(std::move(pOwned));
    // An address that names no machine is not probed: the probe would reach whatever listens on this one.
    bool const bResolved = pSession->GetServer() != nullptr && pSession->GetServer()->GetServerAdress() != 0;
    // Without a resolved address the type is SESSION_TYPE_NONE, which leads straight to
    // GAME_NOT_FOUND.
    ESessionType const eType = bResolved ? pSession->CheckSessionType() : SESSION_TYPE_NONE;
    AddLogLine("CONNECTING");
    char const* pFailure = nullptr;
    // Any answer other than a lobby host counts as not found: a launched game, a client or
    // nothing.
    if (eType != SESSION_TYPE_LOBBY_HOST)
    {
        pFailure = "GAME_NOT_FOUND";
    }
    else if (pSession->GetState() == SESSION_STATE_BAD_VERSION)
    {
        pFailure = "BAD_VERSION";
    }
    else
    {
        // The setup screen is reset before connecting, while this view observes the session for
        // its running notice.
        m_pFrontEnd->ResetScreen(VIEW_GAME_SETUP);
        pSession->Attach(this);
        // Recorded so ResetSession and the destructor detach from exactly this session.
        m_pObserved = pSession;
        // Success needs both a true Connect and a state that is not banned; a ban can arrive with
        // a successful connect.
        if (pSession->Connect(0) && pSession->GetState() != SESSION_STATE_BANNED)
        {
            // The rest follows the synchronisation's notice.
            pSession->RequestSynch();
            return;
        }
        pFailure = pSession->GetState() == SESSION_STATE_BANNED ? "BANNED" : "CONNECTION_FAILED";
    }
    // On every failure the key is logged, the session dropped and the cursor restored. The
    // connection window stays open so its log can be read.
    AddLogLine(pFailure);
    ResetSession();
    SetCursor(CFrontEnd::NORMAL_CURSOR);
}

void CMultiplayerMenuView::OnSessionChange(ESessionInfoType eType)
{
    // Only the running notice, sent after synchronisation, is acted on; every other notice is
    // ignored.
    if (eType != SESSION_INFO_RUNNING)
    {
        return;
    }
    CString const& name = m_pFrontEnd->GetMultiplayerConfiguration().GetPlayerName();
    bool bTaken = false;
    if (CCurrentGameState const* const pGame = CCurrentGameState::GetInstance())
    {
        for (CHuman const& human : pGame->GetHumans())
        {
            // Compares the stored player name with every human in the synchronised game state; a
            // single match marks it taken.
            bTaken = bTaken || human.GetName() == name;
        }
    }
    if (bTaken)
    {
        AddLogLine("NAME_TAKEN");
        if (CSession* const pSession = m_pFrontEnd->GetSession())
        {
            // On a clash the session is disconnected and updated once. The view stays on the
            // connection log, and the cursor is restored either way.
            pSession->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
            pSession->Update();
        }
    }
    else
    {
        m_pFrontEnd->ChangeState(VIEW_GAME_SETUP);
    }
    SetCursor(CFrontEnd::NORMAL_CURSOR);
}

void CMultiplayerMenuView::ResetSession()
{
    CSession* const pSession = m_pFrontEnd->GetSession();
    // Only a session the front end owns is torn down here; otherwise nothing happens.
    if (pSession == nullptr || !m_pFrontEnd->OwnsSession())
    {
        return;
    }
    // Detaching first stops the disconnect from reaching this view as a session change.
    if (m_pObserved == pSession)
    {
        pSession->Detach(this);
        m_pObserved = nullptr;
    }
    pSession->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
    m_pFrontEnd->ChangeSession(nullptr);
}

// The connection log

void CMultiplayerMenuView::AddLogLine(char const* pKey)
{
    CFixedWindow* const pConnect = MenuFixed(m_pConnectWindow);
    CStandardlistbox* const pLog = pConnect != nullptr ? pConnect->GetListbox(CString(INFO_LIST)) : nullptr;
    CGui* const pGui = m_pFrontEnd->GetGui();
    // The key goes to the game log even when the connection window or GUI is missing.
    Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Multiplayer: " << pKey << std::endl;
    if (pLog == nullptr || pGui == nullptr)
    {
        return;
    }
    auto pRow = std::make_unique<CStandardlistboxItem>(*pGui, &m_pFrontEnd->GetSet(), CString(LOG_ROW_TYPE));
    CFixedWindow* const pRowWindow = MenuFixed(pRow->GetWindow());
    if (CInstantTextBox* const pText = pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString(LOG_TEXT)) : nullptr)
    {
        pText->ChangeString(KeyString(pKey));
    }
    // The unique_ptr holds the row until the list box takes it, with true.
    pLog->Add(pRow.release(), true);
}

std::vector<CString> CMultiplayerMenuView::GetLogLines() const
{
    std::vector<CString> lines;
    CFixedWindow* const pConnect = MenuFixed(m_pConnectWindow);
    CStandardlistbox* const pLog = pConnect != nullptr ? pConnect->GetListbox(CString(INFO_LIST)) : nullptr;
    if (pLog == nullptr)
    {
        return lines;
    }
    for (CStandardlistboxItem* pRow : pLog->GetRows())
    {
        CFixedWindow* const pRowWindow = MenuFixed(pRow->GetWindow());
        CInstantTextBox* const pText =
            pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString(LOG_TEXT)) : nullptr;
        // A row without a text box contributes an empty string, so the result has one entry per
        // row.
        lines.push_back(pText != nullptr ? pText->GetText() : CString());
    }
    return lines;
}

// Leaving

void CMultiplayerMenuView::Back()
{
    CSession* const pSession = m_pFrontEnd->GetSession();
    // A running scan is stopped and its session dropped before leaving, so it does not outlive the
    // menu.
    if (pSession != nullptr && pSession->IsChecking())
    {
        pSession->StopLocalGamesCheck();
        SetScanCaption("SCAN");
        m_pFrontEnd->ChangeSession(nullptr);
    }
    m_pFrontEnd->ChangeState(VIEW_MAIN_MENU);
}

void CMultiplayerMenuView::Metaserver()
{
    CSession* const pSession = m_pFrontEnd->GetSession();
    if (pSession != nullptr && pSession->IsChecking())
    {
        pSession->StopLocalGamesCheck();
        SetScanCaption("SCAN");
        m_pFrontEnd->ChangeSession(nullptr);
    }
    // As in Back, a running scan is stopped first, then the matchmaking view is entered.
    m_pFrontEnd->ChangeState(VIEW_MATCHMAKING);
}

void CMultiplayerMenuView::BackFromConnection()
{
    if (m_pMenuWindow != nullptr)
    {
        m_pMenuWindow->Show();
    }
    if (m_pConnectWindow != nullptr)
    {
        m_pConnectWindow->Hide();
    }
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        // Clears the humans that OnSessionChange checks names against, so the next attempt starts
        // without them.
        pGame->ClearHumans();
    }
    ResetSession();
}

SMultiplayerPorts& AccessMultiplayerPorts()
{
    // A function-local static, created on first use and shared by every caller, so a test can
    // change the ports before any configuration is built.
    static SMultiplayerPorts s_Ports;
    return s_Ports;
}
