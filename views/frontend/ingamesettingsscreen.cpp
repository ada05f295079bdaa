// CIngameSettingsScreen: opening and leaving the settings in a running game.
#include "views/frontend/ingamesettingsscreen.h"

#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

// The base gets the idler as its owner and takes the idler's gui and graphics set; the idler is
// kept so that Back can close the in-game menu.
CIngameSettingsScreen::CIngameSettingsScreen(CInGameIdler& idler)
    : CSettingsScreen(&idler, idler.GetGui(), &idler.GetSet()), m_Idler(idler)
{
}

void CIngameSettingsScreen::Show()
{
    CSettingsScreen::Show();
    // The arrows are disabled after the base's Show has run, on every showing; a missing pane or
    // button is skipped.
    if (TWindow* const pGame = GetPane(GAME_PANE))
    {
        for (char const* pName : {DECREASE_DIFFICULTY, INCREASE_DIFFICULTY})
        {
            if (TButton* const pButton = pGame->GetButton(CString(pName)))
            {
                pButton->Disable();
            }
        }
    }
}

void CIngameSettingsScreen::Back()
{
    RestorePreview();
    m_Idler.CloseIngameMenu();
}
