// CIngameSettingsScreen: the settings screen of the in-game menu; until its settings are filled it opens and closes
// by its own button.
#pragma once

#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CInGameIdler;

// The window "ingame_settings"; its "close_button" hides it.
class CIngameSettingsScreen
{
public:
    explicit CIngameSettingsScreen(CInGameIdler& idler);
    CIngameSettingsScreen(CIngameSettingsScreen const&) = delete;
    CIngameSettingsScreen& operator=(CIngameSettingsScreen const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    void Show();
    void Hide() { m_Window.Hide(); }
    void Update() {}
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
    CButtonObserverGlue<CIngameSettingsScreen> m_CloseGlue;
};
