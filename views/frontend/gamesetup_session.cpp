// CGameSetup: the lobby's session: joining it, the keep-alive of a matchmaking game, what the session tells of lost
// hosts and players and of this machine's removal, going back to a new game, and leaving the screen.
#include <functional>
#include <memory>
#include <string>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/app/input.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/commands/setupcommands.h"
#include "game/session/commandauthority.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/multiplayermenu.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"

namespace
{
// The platform clock's seconds; 0 without a platform.
double PlatformSeconds()
{
    CSystem* const pSystem = CSystem::AccessInstance();
    return pSystem != nullptr ? pSystem->GetTime() : 0.0;
}

void ShowCursor(CFrontEnd& frontEnd, int32_t cursor)
{
    if (CMouse* const pMouse = frontEnd.GetMouse())
    {
        pMouse->SetCursor(cursor);
    }
}

// The dialog of a kicked or banned player: its only answer leaves the lobby.
class CKickedDialog : public CRZ5Dialog
{
public:
    CKickedDialog(CRZ5Gui* pGui, CGraphicsSet& set, std::function<void()> onAgree,
                  std::shared_ptr<CRZ5Dialog*> const& pKept)
        : CRZ5Dialog(pGui, set, CString(CGameSetup::KICKED_DIALOG)),
          m_OnAgree(std::move(onAgree)),
          m_pKept(pKept)
    {
        *pKept = this;
    }
    ~CKickedDialog() override
    {
        std::shared_ptr<CRZ5Dialog*> const pKept = m_pKept.lock();
        if (pKept != nullptr && *pKept == this)
        {
            *pKept = nullptr;
        }
    }
    CKickedDialog(CKickedDialog const&) = delete;
    CKickedDialog& operator=(CKickedDialog const&) = delete;
    void OnAccept() override
    {
        bool const first = !IsAnswered();
        CRZ5Dialog::OnAccept();
        // The screen may have gone before the idler's dialogs.
        if (first && m_OnAgree && !m_pKept.expired())
        {
            m_OnAgree();
        }
    }
    // A dialog the interface cannot show answers as its only button would: the player still leaves.
    void OnDecline() override { OnAccept(); }

private:
    std::function<void()> m_OnAgree;
    // The screen's pointer to the dialog, cleared as the dialog goes; expired once the screen went.
    std::weak_ptr<CRZ5Dialog*> m_pKept;
};
} // namespace

bool CGameSetup::MayLobbyCommand(CCommand const& command, uint32_t machine, uint32_t master)
{
    // A player's name within the bounds the menu gives it.
    if (auto const* const pAdd = dynamic_cast<CAddPlayer const*>(&command))
    {
        if (pAdd->GetName().GetSize() > CMultiplayerMenuView::MAXIMUM_NAME_BYTES)
        {
            return false;
        }
    }
    // The set-up of the game (date, bookmark, save, reset, controllers, pause, seed, difficulty, start) is the host's:
    // another machine gives only the game commands that speak for itself, its player and its player's country.
    bool const speaksForItself = dynamic_cast<CAddPlayer const*>(&command) != nullptr ||
                                 dynamic_cast<CSetCountryControllerCommand const*>(&command) != nullptr;
    if (machine != master && dynamic_cast<CGameCommandBase const*>(&command) != nullptr && !speaksForItself)
    {
        return false;
    }
    CGameState const* const pGame = CCurrentGameState::AccessInstance();
    return pGame == nullptr || commandauthority::MayMachineCommand(*pGame, command, machine, master);
}

void CGameSetup::Observe(CSession* pSession)
{
    if (m_pObserved == pSession)
    {
        return;
    }
    // A session the front end no longer holds is gone with its observers.
    if (m_pObserved != nullptr && m_pObserved == Session())
    {
        m_pObserved->Detach(this);
    }
    m_pObserved = pSession;
    if (m_pObserved != nullptr)
    {
        m_pObserved->Attach(this);
    }
}

void CGameSetup::OnConnectionComplete()
{
    CSession* const pSession = Session();
    // A multiplayer lobby hears from its session; the idle local session of a single-player game has nothing to say.
    Observe(GetState() != LOBBY_SINGLE_PLAYER ? pSession : nullptr);
    // The lobby's own session admits a machine's commands only for that machine (the host's for any).
    if (pSession != nullptr && m_pFrontEnd->OwnsSession())
    {
        CSession const* const pLobby = pSession;
        pSession->SetCommandCheck([pLobby](CCommand const& command, uint32_t machine) {
            return MayLobbyCommand(command, machine, commandauthority::MasterMachineOf(*pLobby));
        });
    }
    if (pSession != nullptr)
    {
        pSession->Post(new CAddPlayer(m_LocalHuman.GetName(), m_LocalHuman.GetSessionID(), true));
    }
    m_LocalHuman = CHuman(m_LocalHuman.GetName(), m_LocalHuman.GetSessionID());
    if (m_Matchmaking.m_pSession != nullptr && pSession != nullptr && !pSession->IsMaster())
    {
        m_Matchmaking.m_pSession->Post(new CJoinGame(m_Matchmaking.m_GameCreator, m_Matchmaking.m_User, true,
                                                     m_Matchmaking.m_GamePassword, m_Matchmaking.m_Password));
    }
    ShowNotice(KeyString("CONNECTED"));
    m_bConnected = true;
    // The host sets every machine's difficulty to its own.
    if (GetState() == LOBBY_HOSTING && pSession != nullptr)
    {
        pSession->Post(new CSetDifficulty(static_cast<int32_t>(CSettings::AccessInstance().GetDifficulty())));
    }
}

CString CGameSetup::DifficultyNotice(int32_t difficulty)
{
    CString const key = CSettings::GetDifficultyString(static_cast<CSettings::DIFFICULTY>(difficulty));
    return KeyString("FE_DIFFICULTY") + CString(" ") + KeyString(key.GetCharPtr());
}

void CGameSetup::StartKeepAlive()
{
    m_bKeepAliveRunning = m_Matchmaking.m_pSession != nullptr;
    m_fKeepAliveStart = m_KeepAliveClock ? m_KeepAliveClock() : PlatformSeconds();
    m_fLastKeepAlive = 0.0;
}

void CGameSetup::KeepAlive()
{
    if (!m_bKeepAliveRunning || m_Matchmaking.m_pSession == nullptr)
    {
        return;
    }
    double const now = (m_KeepAliveClock ? m_KeepAliveClock() : PlatformSeconds()) - m_fKeepAliveStart;
    if (now - m_fLastKeepAlive > KEEP_ALIVE_SECONDS)
    {
        m_Matchmaking.m_pSession->Post(new CKeepAlive(m_Matchmaking.m_User, m_Matchmaking.m_Password));
        m_fLastKeepAlive = now;
    }
}

bool CGameSetup::RequestMatchmakingLaunch()
{
    if (m_Matchmaking.m_pSession == nullptr)
    {
        return false;
    }
    m_Matchmaking.m_pSession->Post(
        new CLaunchRequest(m_Matchmaking.m_nGameID, nullptr, m_Matchmaking.m_User, m_Matchmaking.m_Password));
    return true;
}

void CGameSetup::LeaveMatchmakingGame()
{
    if (m_Matchmaking.m_pSession != nullptr)
    {
        m_Matchmaking.m_pSession->Post(new CJoinGame(m_Matchmaking.m_GameCreator, m_Matchmaking.m_User, false,
                                                     m_Matchmaking.m_GamePassword, m_Matchmaking.m_Password));
    }
}

void CGameSetup::OnSessionChange(ESessionInfoType eType)
{
    switch (eType)
    {
    case SESSION_INFO_RUNNING:
    case SESSION_INFO_GAME_STATE_ARRIVED:
    case SESSION_INFO_CLIENT_JOINED:
        break;
    case SESSION_INFO_HOST_LOST:
        // Told once: a kicked player has already left.
        if (m_bConnected)
        {
            ShowNotice(KeyString("SERVER_LOST"));
            m_bConnected = false;
            LeaveMatchmakingGame();
        }
        break;
    case SESSION_INFO_CLIENTS_LOST:
        if (m_pObserved != nullptr)
        {
            CList<uint32_t> const lost = m_pObserved->ReadLostClients();
            CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
            for (uint32_t machine : lost)
            {
                if (pGame == nullptr)
                {
                    break;
                }
                for (CHuman const& human : pGame->GetHumans())
                {
                    if (human.GetSessionID() != CHuman::NO_SESSION_ID &&
                        static_cast<uint32_t>(human.GetSessionID()) == machine)
                    {
                        m_pObserved->Post(new CAddPlayer(human.GetName(), human.GetSessionID(), false));
                        PostSystemMessage(KeyString("LOST_PLR") + CString(" ") + human.GetName());
                        break;
                    }
                }
            }
        }
        break;
    case SESSION_INFO_REMOVED:
        ShowNotice(KeyString("YOUKICKED"));
        m_bConnected = false;
        OpenKickedDialog(m_pObserved != nullptr && m_pObserved->GetState() == SESSION_STATE_BANNED);
        LeaveMatchmakingGame();
        break;
    default:
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Unhandled network notification " << static_cast<int32_t>(eType) << std::endl;
        break;
    }
}

void CGameSetup::OpenKickedDialog(bool banned)
{
    CRZ5Gui* const pGui = m_pFrontEnd->GetGui();
    if (pGui == nullptr)
    {
        return;
    }
    auto* const pDialog = new CKickedDialog(pGui, m_pFrontEnd->GetSet(), [this] { Back(); }, m_pKickedDialog);
    pDialog->SetTitle(CString());
    pDialog->SetDescription(KeyString(banned ? "BANNED" : "YOUKICKED"));
    pDialog->MoveToFront();
    m_pFrontEnd->AddUpdateable(pDialog);
}

void CGameSetup::ResetSession()
{
    if (m_pFrontEnd->OwnsSession())
    {
        Observe(nullptr);
        m_pFrontEnd->GetSession()->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
        m_pFrontEnd->ChangeSession(nullptr);
    }
}

void CGameSetup::ResetGame(bool clear)
{
    ShowCursor(*m_pFrontEnd, CFrontEnd::BUSY_CURSOR);
    if (m_WorldReset)
    {
        m_WorldReset(clear);
    }
    else if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        if (clear)
        {
            pGame->ClearHumans();
        }
        pGame->RemoveSaveGameStatus();
    }
    ShowCursor(*m_pFrontEnd, CFrontEnd::NORMAL_CURSOR);
    // A save still on its way belongs to the game just left: it must not complete into the next one.
    DropIncoming();
    m_ReadBytes.clear();
    m_ChosenSave.clear();
    m_nChosenChecksum = -1;
    m_bBusy = false;
    m_bDateTextChanged = true;
    ShowNotice(KeyString("REVERT_SAVE_CAL"));
}

void CGameSetup::Back()
{
    CSession* const pSession = Session();
    if (m_Matchmaking.m_pSession != nullptr)
    {
        m_bKeepAliveRunning = false;
        if (pSession != nullptr && pSession->IsMaster())
        {
            m_Matchmaking.m_pSession->Post(
                new CRemoveGame(m_Matchmaking.m_User, m_Matchmaking.m_User, m_Matchmaking.m_Password));
        }
        else
        {
            LeaveMatchmakingGame();
        }
    }
    if (pSession != nullptr)
    {
        pSession->Post(new CAddPlayer(m_LocalHuman.GetName(), m_LocalHuman.GetSessionID(), false));
        pSession->Update();
    }
    m_LocalHuman = CHuman(m_LocalHuman.GetName(), m_LocalHuman.GetSessionID());
    Observe(nullptr);
    if (GetState() != LOBBY_SINGLE_PLAYER)
    {
        ResetSession();
    }
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        pGame->ClearHumans();
    }
    ResetGame(true);
    ClearBookmark();
    m_bConnected = false;
    bool const matchmaking = m_Matchmaking.m_pSession != nullptr;
    m_Matchmaking = SMatchmakingLink();
    m_pFrontEnd->ChangeState(matchmaking ? VIEW_MATCHMAKING : VIEW_MAIN_MENU);
}

void CGameSetup::LaunchGame()
{
    // The game runs on a session of its own: a multiplayer game's machines meet again in the in-game lobby. The
    // lobby's session stays until the front end goes: a host that left it now would take the start away from the
    // machines that have not run it yet.
    Observe(nullptr);
    bool const multiplayer = GetState() != LOBBY_SINGLE_PLAYER;
    m_pFrontEnd->SetMultiplayerStatus(multiplayer);
    // A game loaded from a save continues it; every machine of a lobby holds that save under the chosen name.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    bool const fromSave = !m_ChosenSave.empty() && pGame != nullptr && pGame->IsSaveGame();
    m_pFrontEnd->LaunchGame(GetChosenCountry(), m_Date, fromSave ? SaveFolder() + m_ChosenSave : std::string());
}
