// CIngameSettingsScreen: the settings screen as the in-game menu opens it.
#pragma once

#include "views/frontend/settingsscreen.h"

class CInGameIdler;

// Made with the in-game idler's device objects and hidden; the in-game menu opens it. A running game's difficulty is
// its host's: the difficulty arrows are disabled each time the screen is shown. Back closes the in-game menu's open
// sub-window.
class CIngameSettingsScreen : public CSettingsScreen
{
public:
    explicit CIngameSettingsScreen(CInGameIdler& idler);

    void Show() override;
    void Back() override;

private:
    CInGameIdler& m_Idler;
};
