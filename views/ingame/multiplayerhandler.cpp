// CMultiplayerHandler: the lost host's and the lost players' dialog, and what the game posts for them.
#include "views/ingame/multiplayerhandler.h"

#include <utility>

#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/panelwindow.h"

namespace
{
using HandlerGlue = CButtonObserverGlue<CMultiplayerHandler>;

HandlerGlue MakeHandlerGlue(CMultiplayerHandler& owner, void (CMultiplayerHandler::*pOnClick)())
{
    // Only the click handler is set; the seven other hooks are left null.
    return HandlerGlue(owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

CHuman LocalHuman()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a game state, the result is a default CHuman.
    return pGame != nullptr ? pGame->GetLocalHuman() : CHuman();
}
} // namespace

CMultiplayerHandler::CMultiplayerHandler(CInGameIdler& idler)
    : m_Idler(idler),
      m_pWindow(std::make_unique<CPanelWindow>(idler.GetGui(), &idler.GetSet(), WINDOW)),
      m_ContinueGlue(MakeHandlerGlue(*this, &CMultiplayerHandler::Continue)),
      m_SaveGlue(MakeHandlerGlue(*this, &CMultiplayerHandler::Save)),
      m_QuitGlue(MakeHandlerGlue(*this, &CMultiplayerHandler::Quit))
{
    m_pWindow->Hide();
    m_pWindow->Bind(CONTINUE_BUTTON, m_ContinueGlue);
    m_pWindow->Bind(SAVE_BUTTON, m_SaveGlue);
    m_pWindow->Bind(QUIT_BUTTON, m_QuitGlue);
    // Get returns null when the window could not be made; the caption is then skipped.
    if (CFixedWindow* const pWindow = m_pWindow->Get())
    {
        if (TButton* const pQuit = pWindow->GetButton(CString(QUIT_BUTTON)))
        {
            pQuit->SetText(CString(QUIT_CAPTION), nullptr);
        }
    }
    // The handler attaches only to the session current at construction; a session set later is not
    // watched.
    m_pObserved = m_Idler.GetSession();
    if (m_pObserved != nullptr)
    {
        m_pObserved->Attach(this);
    }
}

CMultiplayerHandler::~CMultiplayerHandler()
{
    // The session the game runs on now; one the game left is gone with what it watched.
    if (m_pObserved != nullptr && m_pObserved == m_Idler.GetSession())
    {
        m_pObserved->Detach(this);
    }
}

// For example, the names {"A","B","C"} join to "A, B, C"; an empty list gives an empty text.
CString CMultiplayerHandler::JoinNames(std::vector<CString> const& names)
{
    CString joined;
    for (CString const& name : names)
    {
        joined = joined.IsEmpty() ? name : joined + CString(NAME_SEPARATOR) + name;
    }
    return joined;
}

void CMultiplayerHandler::SetText(char const* pBox, CString const& text)
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

void CMultiplayerHandler::ShowContinue(bool bShown)
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    if (TButton* const pContinue = pWindow != nullptr ? pWindow->GetButton(CString(CONTINUE_BUTTON)) : nullptr)
    {
        if (bShown)
        {
            pContinue->Show();
        }
        else
        {
            pContinue->Hide();
        }
    }
}

void CMultiplayerHandler::OnSessionChange(ESessionInfoType eType)
{
    // All other session info types are ignored.
    if (eType == SESSION_INFO_HOST_LOST)
    {
        OnHostLost();
    }
    else if (eType == SESSION_INFO_CLIENTS_LOST)
    {
        OnPlayersLost();
    }
}

void CMultiplayerHandler::OnHostLost()
{
    // Nobody can lift this pause by an ordinary request until the game goes on under its new host.
    SPauseState held;
    // The pause is marked forced so that ordinary requests cannot lift it.
    held.m_bPaused = true;
    held.m_bForced = true;
    held.m_Pauser = LocalHuman().GetName();
    m_Idler.SetPauseState(held);
    SetText(TITLE, KeyString("SERVER_LOST_TITLE"));
    SetText(DESCRIPTION, KeyString("SERVER_LOST_DESC"));
    m_pWindow->Show();
    m_pWindow->MoveToFront();
    // This must come after Show, because showing the window shows the continue button again.
    ShowContinue(false);
}

void CMultiplayerHandler::OnPlayersLost()
{
    CSession* const pSession = m_Idler.GetSession();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a session or a game state, nothing is shown or posted.
    if (pSession == nullptr || pGame == nullptr)
    {
        return;
    }
    SetText(TITLE, KeyString("PLAYER_LOST_TITLE"));
    std::vector<CHuman> lost;
    std::vector<CString> names;
    for (uint32_t nMachine : pSession->ReadLostClients())
    {
        // Each lost machine number is used as the index of a human in the game state.
        lost.push_back(pGame->GetHuman(static_cast<int32_t>(nMachine)));
        names.push_back(lost.back().GetName());
    }
    // The names are the players' own, not keys of the table.
    CText description = KeyText("PLAYER_LOST_DESC");
    description.Set(CString("playername"), JoinNames(names));
    // The text is formatted once and reused for both the dialog and the chat line.
    CString const descriptionText = TextString(description);
    SetText(DESCRIPTION, descriptionText);
    for (CHuman const& human : lost)
    {
        // Two commands are posted for each lost player, and their country is recorded for Quit.
        pSession->Post(new CAddPlayer(human.GetName(), human.GetSessionID(), false));
        pSession->Post(new CSetCountryControllerCommand(CCountryTag(), human.GetCountryTag(), human.GetSessionID()));
        m_ForComputer.push_back(human.GetCountryTag());
    }
    // Showing the window shows its continue button again after a lost host hid it.
    m_pWindow->Show();
    m_pWindow->MoveToFront();
    ShowContinue(true);
    CHuman const local = LocalHuman();
    // This is the same command that Continue posts while the game is paused; here it is posted
    // only while the game is running.
    if (!m_Idler.IsPaused())
    {
        pSession->Post(new CPauseGame(local.GetName(), false, false));
    }
    auto pLine = std::make_unique<CCountryChatMessage>();
    pLine->SetSenderTagID(local.GetCountryTag().GetID());
    pLine->SetCountryName(local.GetCountryTag().GetName());
    pLine->SetText(descriptionText);
    pLine->SetSender(local.GetName());
    pLine->SetToAll(true);
    // Without a chat buffer, no chat line is sent and the prepared message is discarded.
    if (CChatBuffer* const pChat = m_Idler.GetChatBuffer())
    {
        pSession->Post(new CChatBuffer::CSendChatMessage(std::move(pLine), pChat, pSession->GetName()));
    }
}

void CMultiplayerHandler::Continue()
{
    // The window is hidden even when the game was not paused; then no command is posted.
    if (m_Idler.IsPaused())
    {
        if (CSession* const pSession = m_Idler.GetSession())
        {
            pSession->Post(new CPauseGame(LocalHuman().GetName(), false, false));
        }
    }
    m_pWindow->Hide();
}

void CMultiplayerHandler::Save()
{
    // The handler's window stays as it is; the menu is opened first, then its save window.
    m_Idler.OpenIngameMenu();
    m_Idler.OpenSaveWindow();
}

void CMultiplayerHandler::Quit()
{
    if (CSession* const pSession = m_Idler.GetSession())
    {
        for (CCountryTag const& country : m_ForComputer)
        {
            // Each recorded country gets its own command, in the order the countries were lost.
            pSession->Post(new CStartAICommand(country));
        }
    }
    // The list is cleared even without a session, so those countries are dropped without a
    // command.
    m_ForComputer.clear();
    m_pWindow->Hide();
}
