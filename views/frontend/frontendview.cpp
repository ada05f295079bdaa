// CFrontEndView and the main menu: the shared lobby state and the menu's ways to the other screens.
#include "views/frontend/frontendview.h"

#include <utility>

#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"

// One lobby state is shared by every view. It starts as single player until a menu button sets it
// through the front end.
CFrontEndView::ELobbyState CFrontEndView::_State = CFrontEndView::LOBBY_SINGLE_PLAYER;

namespace
{
using Glue = CButtonObserverGlue<CFrontEndState>;

// The glue reacts only to a click. Its other seven handler slots stay null.
Glue MakeGlue(CFrontEndState& owner, void (CFrontEndState::*pOnClick)())
{
    return Glue(owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
} // namespace

CFrontEndState::CFrontEndState(CFrontEnd* pFrontEnd, TWindow* pWindow)
    : CFrontEndView(pFrontEnd),
      m_pWindow(pWindow),
      m_SettingsGlue(MakeGlue(*this, &CFrontEndState::OpenSettings)),
      m_SinglePlayerGlue(MakeGlue(*this, &CFrontEndState::SinglePlayer)),
      m_MultiPlayerGlue(MakeGlue(*this, &CFrontEndState::MultiPlayer)),
      m_NudgeGlue(MakeGlue(*this, &CFrontEndState::Nudge)),
      m_EndGameGlue(MakeGlue(*this, &CFrontEndState::EndGame)),
      m_CreditsGlue(MakeGlue(*this, &CFrontEndState::Credits)),
      m_TutorialGlue(MakeGlue(*this, &CFrontEndState::Tutorial))
{
    // Each main-menu button name from BUTTONS is paired with the glue whose handler it triggers,
    // so the order here must follow BUTTONS.
    std::pair<char const*, Glue*> const bindings[] = {
        {BUTTONS[0], &m_SettingsGlue}, {BUTTONS[1], &m_SinglePlayerGlue}, {BUTTONS[2], &m_MultiPlayerGlue},
        {BUTTONS[3], &m_NudgeGlue},    {BUTTONS[4], &m_CreditsGlue},      {BUTTONS[5], &m_TutorialGlue},
        {BUTTONS[6], &m_EndGameGlue}};
    for (auto const& [pName, pGlue] : bindings)
    {
        // A button the window lacks, or every button when there is no window, is skipped, and its
        // glue stays attached to nothing.
        if (TButton* const pButton = FindButton(pName))
        {
            pButton->Attach(pGlue);
        }
    }
}

CFrontEndState::~CFrontEndState()
{
    // The glues detach themselves from whatever they are still attached to.
}

TButton* CFrontEndState::FindButton(char const* pName) const
{
    return m_pWindow != nullptr ? m_pWindow->GetButton(CString(pName)) : nullptr;
}

void CFrontEndState::Show()
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    m_pWindow->Show();
    // The nudge button is hidden again every time the menu is shown, after the window itself is
    // shown.
    if (TButton* const pNudge = FindButton(NUDGE_BUTTON))
    {
        pNudge->Hide();
    }
}

void CFrontEndState::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

void CFrontEndState::OpenSettings()
{
    m_pFrontEnd->ChangeState(VIEW_SETTINGS);
}

void CFrontEndState::SinglePlayer()
{
    // The lobby state is set before the setup screen is reset and made current, so both steps see
    // single player.
    m_pFrontEnd->SetLobbyState(LOBBY_SINGLE_PLAYER);
    m_pFrontEnd->ResetScreen(VIEW_GAME_SETUP);
    m_pFrontEnd->ChangeState(VIEW_GAME_SETUP);
}

void CFrontEndState::MultiPlayer()
{
    // The multiplayer menu is entered with the shared lobby state set to hosting.
    m_pFrontEnd->SetLobbyState(LOBBY_HOSTING);
    m_pFrontEnd->ChangeState(VIEW_MULTIPLAYER_MENU);
}

void CFrontEndState::Nudge()
{
    m_pFrontEnd->Nudge();
}

void CFrontEndState::EndGame()
{
    m_pFrontEnd->EndGame();
}

void CFrontEndState::Credits()
{
    m_pFrontEnd->ChangeState(VIEW_CREDITS);
}

void CFrontEndState::Tutorial()
{
    m_pFrontEnd->ChangeState(VIEW_TUTORIAL);
}
