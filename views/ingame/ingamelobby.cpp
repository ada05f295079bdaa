// CIngameLobbyView: the players of a launched multiplayer game meeting again, their chat, and the host's start.
#include "views/ingame/ingamelobby.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <utility>

#include "engine/core/reference.h"
#include "engine/data/wellknownids.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "game/session/commandauthority.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "graphics/text/drawingfont.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/panelwindow.h"

namespace
{
using LobbyGlue = CButtonObserverGlue<CIngameLobbyView>;

// Builds a glue that has only the click handler set; the other eight slots are null.
LobbyGlue LobbyClickGlue(CIngameLobbyView& owner, void (CIngameLobbyView::*pOnClick)())
{
    return LobbyGlue(owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Takes the start time once and returns a function giving the seconds since then as a double.
// Called 2.5 s later, it returns 2.5. It is the default for m_Clock.
CIngameLobbyView::TimeSource LobbySteadySeconds()
{
    auto const origin = std::chrono::steady_clock::now();
    return [origin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count(); };
}

CFixedWindow* LobbyRowWindow(CStandardlistboxItem const* pRow)
{
    // Returns null for a null row or for a row whose window is not a CFixedWindow.
    return pRow != nullptr ? dynamic_cast<CFixedWindow*>(pRow->GetWindow()) : nullptr;
}

// Returns true when every character is a space, tab, newline or carriage return. An empty line
// counts as blank too, since std::all_of holds on an empty range, so SendChatMessage sends nothing
// for it.
bool IsBlankLobbyLine(CString const& text)
{
    std::string const bytes = text.GetCharPtr();
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The shield a player shows: his country's, or the rebels' when he has none.
CCountryTag LobbyShieldTag(CHuman const& human)
{
    CCountryTag const& tag = human.GetCountryTag();
    // An ID of 0 and the tag "XXX" both count as having no country.
    if (tag.GetID() != 0 && CString(tag.GetTag()) != CString("XXX"))
    {
        return tag;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    // With no country database, a default tag is returned.
    return pCountries != nullptr ? pCountries->GetTag("REB") : CCountryTag();
}
} // namespace

namespace
{
// A player's row of the list: shown as any row, but without its kick button where this machine may not kick.
class CLobbyHumanRow : public CStandardlistboxItem
{
public:
    // The row is built from the PLAYER_ROW template. It keeps only whether its kick button is to
    // be hidden.
    CLobbyHumanRow(CGui& gui, CGraphicsSet* pSet, bool bHideKick)
        : CStandardlistboxItem(gui, pSet, CString(CIngameLobbyView::PLAYER_ROW)), m_bHideKick(bHideKick)
    {
    }

    void Show() override
    {
        // The kick button is hidden after every show, so showing the row again never brings the
        // button back.
        CStandardlistboxItem::Show();
        CFixedWindow* const pRow = LobbyRowWindow(this);
        TButton* const pKick = pRow != nullptr ? pRow->GetButton(CString(CIngameLobbyView::ROW_KICK)) : nullptr;
        if (m_bHideKick && pKick != nullptr)
        {
            pKick->Hide();
        }
    }

private:
    bool m_bHideKick;
};
} // namespace

// A player's row: the row (the list's), the player's name and which of the humans of that name it stands for.
struct CIngameLobbyView::SRowPlayer
{
    // The row's window; null once the lobby's window (and with it the row) is gone.
    CFixedWindow* Window(CIngameLobbyView const& lobby) const
    {
        // The lobby's window is checked first because the rows belong to it. Callers therefore
        // never reach m_pRow after the window has gone.
        return lobby.GetWindow() != nullptr ? LobbyRowWindow(m_pRow) : nullptr;
    }

    // Not owned here: the list box holds the row after Add. RemovePlayer takes it out of the list
    // and deletes it.
    CStandardlistboxItem* m_pRow = nullptr;
    CString m_Name;
    // Counts the earlier rows with the same name. For humans "Ann", "Bob", "Ann" the values are 0,
    // 0 and 1. PlayerArrived and RemovePlayer use this count to pick the matching CHuman.
    int32_t m_nOccurrence = 0;
    bool m_bHideKick = true;
};

// The chat buffer's lines reach the lobby until the game starts.
class CIngameLobbyView::CChatListener : public CChatMessageObserver
{
public:
    // Attaches when made and detaches when destroyed, so the listener's life is exactly its
    // subscription. It must therefore be destroyed before the buffer it refers to.
    CChatListener(CIngameLobbyView& lobby, CChatBuffer& buffer) : m_Lobby(lobby), m_Buffer(buffer)
    {
        m_Buffer.CChatMessageObservable::Attach(this);
    }
    ~CChatListener() override { m_Buffer.CChatMessageObservable::Detach(this); }
    // Copying is deleted, so one subscription is never detached twice.
    CChatListener(CChatListener const&) = delete;
    CChatListener& operator=(CChatListener const&) = delete;

    void OnNewMessage(CChatMessage const& message) override { m_Lobby.OnChatMessage(message); }

private:
    CIngameLobbyView& m_Lobby;
    CChatBuffer& m_Buffer;
};

// Members are initialised in declaration order. When no clock is passed, m_Clock falls back to
// seconds since construction.
CIngameLobbyView::CIngameLobbyView(CInGameIdler& idler, CMultiplayerConfiguration& configuration,
                                   CVersion const& version, TimeSource clock)
    : CReferenceObject(INGAMELOBBY, CString()),
      m_Idler(idler),
      m_Configuration(configuration),
      m_Version(version),
      m_pChatBuffer(idler.GetChatBuffer()),
      m_pWindow(std::make_unique<CPanelWindow>(idler.GetGui(), &idler.GetSet(), WINDOW)),
      m_EnterGlue(*this, nullptr, nullptr, &CIngameLobbyView::SendChatMessage),
      m_KickGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CIngameLobbyView::OnPlayerKick, nullptr),
      m_StartGlue(LobbyClickGlue(*this, &CIngameLobbyView::Start)),
      m_BackGlue(LobbyClickGlue(*this, &CIngameLobbyView::Back)),
      m_Clock(clock ? std::move(clock) : LobbySteadySeconds())
{
    // The lobby starts hidden and appears only through Show.
    m_pWindow->Hide();
    // The missing window is logged only when a GUI exists.
    if (!m_pWindow->Exists() && idler.GetGui() != nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "The interface has no window " << WINDOW << std::endl;
    }
    // 3. The launched game's session.
    CSessionConfiguration& session = m_Configuration.GetConfiguration();
    // The session uses the in-game port and a fixed name. These are set before MakeSession, so the
    // new session is built with them.
    session.SetConnectionPort(AccessMultiplayerPorts().m_nIngamePort);
    session.SetSessionName(CString(SESSION_NAME));
    MakeSession();
    // 4.
    if (m_pChatBuffer != nullptr)
    {
        m_pChatListener = std::make_unique<CChatListener>(*this, *m_pChatBuffer);
    }
    // 5.
    AddPlayerRows();
    // Update waits RETRY_SECONDS from this reading before a client's first Attempt.
    m_fAttemptStart = m_Clock();
    // 6.
    if (CFixedWindow* const pWindow = GetWindow())
    {
        if (CEditBox* const pEdit = pWindow->GetEditBox(CString(CHAT_EDIT)))
        {
            pEdit->CTextBufferObservable::Attach(&m_EnterGlue);
            // Records the attachment, so the destructor detaches only what was attached.
            m_bEnterBound = true;
        }
    }
    // 7.
    if (m_pSession->IsMaster())
    {
        // The host connects at once, becomes the idler's session and posts its own arrival. Only
        // the host binds the start button.
        m_pSession->Connect(0);
        m_Idler.SetSession(m_pSession.get());
        PostArrival(LocalName(), OwnMachineID(), true);
        Log(__FILE__, __LINE__, LOG_KEY_GAME)
            << "constr: Local player is " << LocalName().GetCharPtr() << " session id is " << OwnMachineID()
            << std::endl;
        m_bStartBound = m_pWindow->Bind(START_BUTTON, m_StartGlue);
        AddLine("WAITING_FOR_PLAYERS");
    }
    else
    {
        // A client does not connect here; Update drives its attempts.
        AddLine("CONNECTING");
    }
    // 8.
    m_pWindow->Bind(BACK_BUTTON, m_BackGlue);
}

CIngameLobbyView::~CIngameLobbyView()
{
    // The listener goes first, so no chat line arrives while the rest is torn down.
    m_pChatListener.reset();
    if (m_bEnterBound)
    {
        if (CFixedWindow* const pWindow = GetWindow())
        {
            if (CEditBox* const pEdit = pWindow->GetEditBox(CString(CHAT_EDIT)))
            {
                pEdit->CTextBufferObservable::Detach(&m_EnterGlue);
            }
        }
    }
    for (std::unique_ptr<SRowPlayer> const& pPlayer : m_Rows)
    {
        CFixedWindow* const pRow = pPlayer->Window(*this);
        if (TButton* const pKick = pRow != nullptr ? pRow->GetButton(CString(ROW_KICK)) : nullptr)
        {
            // Every remaining row's kick button shares m_KickGlue, which dies with the lobby, so
            // each one is detached.
            pKick->Detach(&m_KickGlue);
        }
    }
    if (m_bAttachedToSession && m_pSession != nullptr)
    {
        m_pSession->Detach(this);
    }
    // The game must not run on a session that goes with the lobby.
    if (m_Idler.GetSession() == m_pSession.get() || m_Idler.GetSession() == m_pPlaceholder.get())
    {
        m_Idler.SetSession(nullptr);
    }
    // The window, its rows and the sessions go with the lobby.
}

void CIngameLobbyView::MakeSession()
{
    // The old session is detached before it is replaced. The unique_ptr reset destroys it.
    if (m_pSession != nullptr && m_bAttachedToSession)
    {
        m_pSession->Detach(this);
    }
    m_pSession = std::make_unique<CSession>(m_Configuration.GetConfiguration());
    m_pSession->SetVersion(m_Version);
    // A machine gives commands only for the countries it leads, and speaks only for itself.
    commandauthority::Install(*m_pSession);
    // Attaching routes the session's notices to OnSessionChange.
    m_pSession->Attach(this);
    m_bAttachedToSession = true;
}

CString CIngameLobbyView::LocalName() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetLocalHuman().GetName() : CString();
}

int32_t CIngameLobbyView::OwnMachineID() const
{
    // Returns -1 when there is no session.
    return m_pSession != nullptr ? static_cast<int32_t>(m_pSession->GetInternalSessionID()) : -1;
}

void CIngameLobbyView::LogLocal(char const* pWhere) const
{
    Log(__FILE__, __LINE__, LOG_KEY_GAME) << pWhere << "Local player is " << LocalName().GetCharPtr()
                                          << " session id is " << OwnMachineID() << std::endl;
}

CFixedWindow* CIngameLobbyView::GetWindow() const
{
    return m_pWindow->Get();
}

CStandardlistbox* CIngameLobbyView::ListOf(char const* pName) const
{
    CFixedWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetListbox(CString(pName)) : nullptr;
}

TButton* CIngameLobbyView::ButtonOf(char const* pName) const
{
    CFixedWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
}

// Adds every human to m_Waiting, the local one included. A row record is kept for each human even
// when no list or GUI exists, so m_Rows follows the humans' order.
void CIngameLobbyView::AddPlayerRows()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CStandardlistbox* const pList = ListOf(PLAYER_LIST);
    CGui* const pGui = m_Idler.GetGui();
    if (pGame == nullptr)
    {
        return;
    }
    bool const bHost = m_pSession->IsMaster();
    CString const local = m_Configuration.GetPlayerName();
    for (CHuman const& human : pGame->GetHumans())
    {
        m_Waiting.push_back(human.GetName());
        auto pPlayer = std::make_unique<SRowPlayer>();
        pPlayer->m_Name = human.GetName();
        for (std::unique_ptr<SRowPlayer> const& pOther : m_Rows)
        {
            pPlayer->m_nOccurrence += pOther->m_Name == human.GetName() ? 1 : 0;
        }
        // The host may kick every player but himself.
        pPlayer->m_bHideKick = !(bHost && human.GetName() != local);
        if (pList != nullptr && pGui != nullptr)
        {
            auto pRow = std::make_unique<CLobbyHumanRow>(*pGui, &m_Idler.GetSet(), pPlayer->m_bHideKick);
            if (CFixedWindow* const pRowWindow = LobbyRowWindow(pRow.get()))
            {
                if (CInstantTextBox* const pName = pRowWindow->GetInstantTextBox(CString(ROW_NAME)))
                {
                    pName->ChangeString(human.GetName());
                }
                if (TButton* const pShield = pRowWindow->GetButton(CString(ROW_SHIELD)))
                {
                    // The flag shows the country; the tag stays with the button as its text.
                    CCountryTag const shieldTag = LobbyShieldTag(human);
                    pShield->SetText(shieldTag.GetTagString(), nullptr);
                    pShield->SetCustomValue(static_cast<int>(shieldTag.GetID()));
                    // The shield stays disabled until the player arrives: PlayerArrived sets it up
                    // and PlayerLeft disables it again.
                    pShield->SetState(BUTTON_DISABLED);
                }
                if (TButton* const pKick = pRowWindow->GetButton(CString(ROW_KICK)))
                {
                    // Every kick button shares one glue. OnPlayerKick finds the row by comparing
                    // the clicked object.
                    pKick->Attach(&m_KickGlue);
                }
            }
            pPlayer->m_pRow = pRow.get();
            // The list takes ownership; m_pRow keeps only the raw pointer.
            pList->Add(pRow.release(), true);
        }
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Adding player " << human.GetName().GetCharPtr() << " to list"
                                              << std::endl;
        m_Rows.push_back(std::move(pPlayer));
    }
}

void CIngameLobbyView::AddLine(char const* pKey)
{
    // System lines take the same path as chat, so they are wrapped and listed the same way.
    CSystemMessage const line(KeyString(pKey));
    OnChatMessage(line);
}

void CIngameLobbyView::PostArrival(CString const& name, int32_t machineId, bool arrived)
{
    m_pSession->Post(new CPlayerConnected(name, machineId, arrived, CRef<CIngameLobby>(INGAMELOBBY, CString())));
}

bool CIngameLobbyView::RemoveWaiting(CString const& name)
{
    // Removes only the first match, so a name held by several humans needs one removal for each.
    // Returns whether a match was found.
    auto const found = std::find(m_Waiting.begin(), m_Waiting.end(), name);
    if (found == m_Waiting.end())
    {
        return false;
    }
    m_Waiting.erase(found);
    return true;
}

// Showing

void CIngameLobbyView::Show()
{
    m_pWindow->Show();
    if (TButton* const pBackground = ButtonOf(BACKGROUND))
    {
        // The background is made exclusive while the lobby shows; Hide undoes this.
        pBackground->SetExclusive(true);
    }
    m_pWindow->MoveToFront();
    CFixedWindow* const pWindow = GetWindow();
    CEditBox* const pEdit = pWindow != nullptr ? pWindow->GetEditBox(CString(CHAT_EDIT)) : nullptr;
    if (pEdit != nullptr && m_Idler.GetGui() != nullptr)
    {
        // Focus goes to the chat edit box, so typing goes straight into the chat.
        m_Idler.GetGui()->SetFocus(pEdit);
    }
}

void CIngameLobbyView::Hide()
{
    m_pWindow->Hide();
    if (TButton* const pBackground = ButtonOf(BACKGROUND))
    {
        pBackground->SetExclusive(false);
    }
}

bool CIngameLobbyView::IsShown() const
{
    return m_pWindow->IsShown();
}

// Every frame

void CIngameLobbyView::Update()
{
    bool const bHost = m_pSession->IsMaster();
    // An unconnected client retries once more than RETRY_SECONDS have passed since the last
    // attempt.
    if (!bHost && !m_bConnected && m_Clock() - m_fAttemptStart > RETRY_SECONDS)
    {
        Attempt();
        // The timer restarts after Attempt returns. Since Attempt blocks, the wait is counted from
        // the end of each attempt.
        m_fAttemptStart = m_Clock();
    }
    if (!bHost)
    {
        if (TButton* const pStart = ButtonOf(START_BUTTON))
        {
            // Clients hide the start button on every frame.
            pStart->Hide();
        }
        return;
    }
    // The host's start button is enabled only when no player is waiting.
    SetStartState(m_Waiting.empty() ? BUTTON_UP : BUTTON_DISABLED);
}

int32_t CIngameLobbyView::GetStartState() const
{
    TButton* const pStart = ButtonOf(START_BUTTON);
    return pStart != nullptr ? static_cast<int32_t>(pStart->GetState()) : -1;
}

// Only UP and DISABLED requests act. UP changes only a disabled button, so a button in another
// state keeps that state.
void CIngameLobbyView::SetStartState(int32_t state) const
{
    TButton* const pStart = ButtonOf(START_BUTTON);
    if (pStart == nullptr)
    {
        return;
    }
    bool const bDisabled = pStart->GetState() == BUTTON_DISABLED;
    if (state == BUTTON_UP && bDisabled)
    {
        pStart->SetState(BUTTON_UP);
    }
    else if (state == BUTTON_DISABLED && !bDisabled)
    {
        pStart->SetState(BUTTON_DISABLED);
    }
}

void CIngameLobbyView::Attempt()
{
    // Blocks while the host is asked for its kind of session.
    ESessionType const eType = m_pSession->CheckSessionType();
    AddLine("LOOKING_FOR_HOST");
    // When the host is not a lobby host, or the versions differ, the method returns without
    // connecting; Update tries again later.
    if (eType != SESSION_TYPE_LOBBY_HOST || m_pSession->GetState() == SESSION_STATE_BAD_VERSION)
    {
        return;
    }
    m_Idler.SetSession(m_pSession.get());
    AddLine("CONNECTING");
    bool const bConnected = m_pSession->Connect(0);
    if (bConnected && m_pSession->GetState() != SESSION_STATE_BANNED)
    {
        // On success the client asks for synchronisation, announces itself and stops retrying.
        m_pSession->RequestSynch();
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "ConSucsess: Session id is " << OwnMachineID() << std::endl;
        PostArrival(LocalName(), OwnMachineID(), true);
        AddLine("CONNECTED");
        m_bConnected = true;
    }
    else if (m_pSession->GetState() == SESSION_STATE_BANNED)
    {
        AddLine("BANNED");
        // A ban also sets m_bConnected, which stops further retries.
        m_bConnected = true;
    }
    else
    {
        m_pSession->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
        m_pPlaceholder = std::make_unique<CSession>(CString(PLACEHOLDER_SESSION), CString("NoAdress"),
                                                    SESSION_BASIC_LOCAL, 666, 32, 0, 0, CVersion(CString()), false);
        // The idler is moved to the placeholder before MakeSession destroys the failed session, so
        // it never holds a destroyed session.
        m_Idler.SetSession(m_pPlaceholder.get());
        MakeSession();
    }
}

// Arrivals and departures

void CIngameLobbyView::PlayerArrived(CString const& name, int32_t machineId)
{
    Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Player arrived " << name.GetCharPtr() << " " << machineId << " arrived"
                                          << std::endl;
    LogLocal("PlrArrived: ");
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // An arrival counts only for a name still waiting. Any other arrival with a valid ID is banned
    // and kicked.
    if (pGame != nullptr && std::find(m_Waiting.begin(), m_Waiting.end(), name) != m_Waiting.end())
    {
        // The loop does not stop at the first match; every row carrying the name is handled.
        for (std::unique_ptr<SRowPlayer> const& pPlayer : m_Rows)
        {
            if (pPlayer->m_Name != name)
            {
                continue;
            }
            Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Found " << name.GetCharPtr() << std::endl;
            pGame->ResetHumanId(machineId);
            int32_t occurrence = 0;
            for (CHuman& human : pGame->AccessHumans())
            {
                // occurrence rises only for humans with this name, so the row's occurrence picks
                // its own human. For rows Ann(0) and Ann(1), row 1 matches the second "Ann".
                if (human.GetName() == name && occurrence++ == pPlayer->m_nOccurrence)
                {
                    human.SetSessionID(machineId);
                    // When the arriving machine is this one, the game's player becomes that
                    // human's country.
                    if (machineId == OwnMachineID())
                    {
                        pGame->SetPlayer(human.GetCountryTag());
                        Log(__FILE__, __LINE__, LOG_KEY_GAME)
                            << "PlrArrived2: Local player is " << human.GetCountryTag().GetTag() << std::endl;
                    }
                }
            }
            RemoveWaiting(name);
            CFixedWindow* const pRow = pPlayer->Window(*this);
            if (TButton* const pShield = pRow != nullptr ? pRow->GetButton(CString(ROW_SHIELD)) : nullptr)
            {
                pShield->SetState(BUTTON_UP);
            }
        }
        if (m_Waiting.empty())
        {
            AddLine("ALL_PLAYERS_HERE");
        }
    }
    else
    {
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Not valid player " << name.GetCharPtr() << " " << machineId
                                              << " arrived" << std::endl;
        if (machineId >= 0)
        {
            m_pSession->BanUser(static_cast<uint32_t>(machineId));
            m_pSession->KickUser(static_cast<uint32_t>(machineId));
        }
    }
    LogLocal("PlrArrived3: ");
}

// Puts the name back among the waiting once and disables the row's shield.
void CIngameLobbyView::PlayerLeft(CString const& name, int32_t machineId)
{
    Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Player left " << name.GetCharPtr() << " " << machineId << std::endl;
    LogLocal("PlrLeft:");
    for (std::unique_ptr<SRowPlayer> const& pPlayer : m_Rows)
    {
        if (pPlayer->m_Name != name)
        {
            continue;
        }
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Found player " << name.GetCharPtr() << std::endl;
        if (std::find(m_Waiting.begin(), m_Waiting.end(), name) == m_Waiting.end())
        {
            m_Waiting.push_back(name);
        }
        CFixedWindow* const pRow = pPlayer->Window(*this);
        if (TButton* const pShield = pRow != nullptr ? pRow->GetButton(CString(ROW_SHIELD)) : nullptr)
        {
            pShield->SetState(BUTTON_DISABLED);
        }
        // Returns after the first matching row, so the ALL_PLAYERS_HERE check and the last log run
        // only when no row has the name.
        return;
    }
    if (m_Waiting.empty())
    {
        AddLine("ALL_PLAYERS_HERE");
    }
    LogLocal("PlrLeft:");
}

void CIngameLobbyView::OnPlayerKick(CGuiObject* pClicked)
{
    for (std::unique_ptr<SRowPlayer> const& pPlayer : m_Rows)
    {
        CFixedWindow* const pRow = pPlayer->Window(*this);
        TButton* const pKick = pRow != nullptr ? pRow->GetButton(CString(ROW_KICK)) : nullptr;
        if (pKick != nullptr && static_cast<CGuiObject*>(pKick) == pClicked)
        {
            // The name is copied because RemovePlayer erases the row that holds m_Name. The loop
            // returns at once because that erase invalidates the iteration.
            RemovePlayer(CString(pPlayer->m_Name));
            return;
        }
    }
}

// Finds the first row with the name and that row's human. It then drops the name from the waiting,
// removes and deletes the row, and posts the player's removal and a CStartAICommand for the
// player's country.
void CIngameLobbyView::RemovePlayer(CString const& name)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    auto const row = std::find_if(m_Rows.begin(), m_Rows.end(), [&name](std::unique_ptr<SRowPlayer> const& pPlayer) {
        return pPlayer->m_Name == name;
    });
    // The player's entry in the game: the row's occurrence of the name.
    CHuman player;
    if (pGame != nullptr && row != m_Rows.end())
    {
        int32_t occurrence = 0;
        for (CHuman const& human : pGame->GetHumans())
        {
            if (human.GetName() == name && occurrence++ == (*row)->m_nOccurrence)
            {
                player = human;
            }
        }
    }
    // With no matching human, player stays default-constructed; only an ID of 0 or more leads to a
    // ban and kick.
    int32_t const machineId = player.GetSessionID();
    Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Player removed " << name.GetCharPtr() << " " << machineId << std::endl;
    LogLocal("RemPlr: ");
    if (RemoveWaiting(name) && m_Waiting.empty())
    {
        AddLine("ALL_PLAYERS_HERE");
    }
    if (row != m_Rows.end())
    {
        Log(__FILE__, __LINE__, LOG_KEY_GAME) << "Player " << name.GetCharPtr() << " found" << std::endl;
        std::unique_ptr<SRowPlayer> const pPlayer = std::move(*row);
        m_Rows.erase(row);
        if (CFixedWindow* const pRow = pPlayer->Window(*this))
        {
            if (TButton* const pKick = pRow->GetButton(CString(ROW_KICK)))
            {
                pKick->Detach(&m_KickGlue);
            }
        }
        if (CStandardlistbox* const pList = ListOf(PLAYER_LIST); pList != nullptr && pPlayer->m_pRow != nullptr)
        {
            // The row is taken out of the list before it is deleted, because the list owned it
            // until then.
            pList->Remove(pPlayer->m_pRow, true);
            pPlayer->m_pRow->Hide();
            delete pPlayer->m_pRow;
        }
        if (machineId >= 0)
        {
            m_pSession->BanUser(static_cast<uint32_t>(machineId));
            m_pSession->KickUser(static_cast<uint32_t>(machineId));
        }
        m_pSession->Post(new CAddPlayer(name, machineId, false));
        m_pSession->Post(new CStartAICommand(player.GetCountryTag()));
    }
    LogLocal("RemPlr2: ");
}

// The session

void CIngameLobbyView::OnSessionChange(ESessionInfoType eType)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (eType == SESSION_INFO_CLIENTS_LOST && pGame != nullptr)
    {
        // Lost machines without a human in the game are skipped. Each one that has a human gets a
        // line, a departure post and a CStartAICommand for its country.
        for (uint32_t nMachine : m_pSession->ReadLostClients())
        {
            CHuman const human = pGame->GetHuman(static_cast<int32_t>(nMachine));
            if (human.GetSessionID() == CHuman::NO_SESSION_ID)
            {
                continue;
            }
            AddLine("LOST_PLAYER");
            PostArrival(human.GetName(), static_cast<int32_t>(nMachine), false);
            m_pSession->Post(new CStartAICommand(human.GetCountryTag()));
        }
    }
    else if (eType == SESSION_INFO_HOST_LOST)
    {
        AddLine("SERVER_LOST");
        // With the host gone, nobody is waited for any more.
        m_Waiting.clear();
    }
    else if (eType == SESSION_INFO_REMOVED)
    {
        AddLine("BANNED");
        // On removal the session disconnects after showing the ban line.
        m_pSession->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
    }
}

// Chat

std::string CIngameLobbyView::WrapChat(CString const& text) const
{
    CGui* const pGui = m_Idler.GetGui();
    if (pGui == nullptr)
    {
        return text.GetCharPtr();
    }
    CFont* pFont = nullptr;
    int32_t width = 0;
    {
        CStandardlistboxItem const measure(*pGui, &m_Idler.GetSet(), CString(CHAT_ROW));
        CFixedWindow* const pRow = LobbyRowWindow(&measure);
        CInstantTextBox* const pText = pRow != nullptr ? pRow->GetInstantTextBox(CString(CHAT_TEXT)) : nullptr;
        if (pText == nullptr)
        {
            return text.GetCharPtr();
        }
        pFont = pGui->GetGraphics().GetFont(pText->GetFontName());
        width = pText->GetMaxWidth();
    }
    if (pFont == nullptr)
    {
        return text.GetCharPtr();
    }
    CTextBuffer wrapper(pGui->ReturnClipboard(), pFont);
    wrapper.SetMultiLineMode(true);
    // The width is at least 1 pixel: a text box narrower than WRAP_MARGIN still gives a width of
    // 1.
    wrapper.SetPixelSize(std::max(width - WRAP_MARGIN, 1), WRAP_HEIGHT);
    return wrapper.GetWrappedString(text).GetCharPtr();
}

void CIngameLobbyView::OnChatMessage(CChatMessage const& message)
{
    LogLocal("Onchat:");
    CStandardlistbox* const pLog = ListOf(CHAT_LIST);
    CGui* const pGui = m_Idler.GetGui();
    if (pLog == nullptr || pGui == nullptr)
    {
        return;
    }
    std::string const shown = WrapChat(message.GetMsg());
    size_t start = 0;
    // Makes one list row per line of the wrapped text. For "ab\ncd" (size 5): end 2 gives "ab" and
    // start 3; find returns npos, min gives 5, so "cd" follows and start becomes 6. "ab\n" gives
    // "ab" and a blank row; an empty message gives one blank row.
    while (start <= shown.size())
    {
        size_t const end = std::min(shown.find('\n', start), shown.size());
        auto pRow = std::make_unique<CStandardlistboxItem>(*pGui, &m_Idler.GetSet(), CString(CHAT_ROW));
        CFixedWindow* const pRowWindow = LobbyRowWindow(pRow.get());
        if (CInstantTextBox* const pText =
                pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString(CHAT_TEXT)) : nullptr)
        {
            pText->ChangeString(CString(shown.substr(start, end - start).c_str()));
        }
        pLog->Add(pRow.release(), true);
        start = end + 1;
    }
    // Scrolls to the newest line.
    pLog->SetScrollbarToMax();
}

std::vector<std::string> CIngameLobbyView::GetChatLines() const
{
    std::vector<std::string> lines;
    if (CStandardlistbox* const pLog = ListOf(CHAT_LIST))
    {
        for (CStandardlistboxItem* pRow : pLog->GetRows())
        {
            CFixedWindow* const pRowWindow = LobbyRowWindow(pRow);
            CInstantTextBox* const pText =
                pRowWindow != nullptr ? pRowWindow->GetInstantTextBox(CString(CHAT_TEXT)) : nullptr;
            // A row without a text box gives an empty string.
            lines.emplace_back(pText != nullptr ? pText->GetText().GetCharPtr() : "");
        }
    }
    return lines;
}

std::vector<CStandardlistboxItem*> CIngameLobbyView::GetPlayerRows() const
{
    std::vector<CStandardlistboxItem*> rows;
    for (std::unique_ptr<SRowPlayer> const& pPlayer : m_Rows)
    {
        // Gives one entry per player record, with nulls once the window has gone.
        rows.push_back(GetWindow() != nullptr ? pPlayer->m_pRow : nullptr);
    }
    return rows;
}

void CIngameLobbyView::SendChatMessage()
{
    CFixedWindow* const pWindow = GetWindow();
    CEditBox* const pEdit = pWindow != nullptr ? pWindow->GetEditBox(CString(CHAT_EDIT)) : nullptr;
    // Posts on the idler's current session, which may be the placeholder, not on m_pSession.
    CSession* const pSession = m_Idler.GetSession();
    if (pEdit == nullptr || pSession == nullptr || m_pChatBuffer == nullptr)
    {
        return;
    }
    CString const text = pEdit->GetString();
    if (IsBlankLobbyLine(text))
    {
        // Blank input is dropped, and the edit box keeps it.
        return;
    }
    auto pMessage = std::make_unique<CStandardChatMessage>(text, m_Configuration.GetPlayerName());
    // The message's ownership moves into the command.
    pSession->Post(new CChatBuffer::CSendChatMessage(std::move(pMessage), m_pChatBuffer, pSession->GetName()));
    pEdit->SetString(CString());
}

void CIngameLobbyView::Start()
{
    // After posting the start, the lobby detaches, so no further session notices reach it.
    m_pSession->Post(new CStartGame());
    if (m_bAttachedToSession)
    {
        m_pSession->Detach(this);
        m_bAttachedToSession = false;
    }
}

void CIngameLobbyView::Back()
{
    m_Idler.DoResign();
}

void CIngameLobbyView::SetChatBuffer(CChatBuffer* pBuffer)
{
    // The old listener is dropped first, so it detaches from the old buffer. A new one is made
    // only before the game starts; a null buffer leaves none.
    m_pChatListener.reset();
    m_pChatBuffer = pBuffer;
    if (m_pChatBuffer != nullptr && !m_bGameStarted)
    {
        m_pChatListener = std::make_unique<CChatListener>(*this, *m_pChatBuffer);
    }
}

void CIngameLobbyView::OnGameStart()
{
    // With this flag set, a later SetChatBuffer no longer attaches a listener.
    m_bGameStarted = true;
    m_pChatListener.reset();
}
