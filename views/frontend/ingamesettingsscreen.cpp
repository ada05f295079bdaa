// CIngameSettingsScreen: opening and closing the in-game settings.
#include "views/frontend/ingamesettingsscreen.h"

#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

CIngameSettingsScreen::CIngameSettingsScreen(CInGameIdler& idler)
    : m_Window(idler.GetGui(), &idler.GetSet(), "ingame_settings"),
      m_CloseGlue(*this, &CIngameSettingsScreen::Hide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Window.Bind("close_button", m_CloseGlue);
}

void CIngameSettingsScreen::Show()
{
    m_Window.Show();
    m_Window.MoveToFront();
}
