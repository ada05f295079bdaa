// COutLiner: the outliner panel at the screen's edge and its configuration window; until its groups are filled, the
// panel and the window open and close, and the settings remember whether the panel is open.
#pragma once

#include <memory>

#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CInGameIdler;

class COutLiner
{
public:
    // The settings list's entry that stands for the open panel.
    static constexpr int OPEN_ENTRY = 15;

    // The panel from "outliner" and the configuration window from "outliner_configuration", both hidden.
    explicit COutLiner(CInGameIdler& idler);
    COutLiner(COutLiner const&) = delete;
    COutLiner& operator=(COutLiner const&) = delete;

    bool IsShown() const { return m_Panel.IsShown(); }
    // Shows the panel and records it as open in the settings.
    void Show();
    // Hides the panel and records it as closed.
    void Hide();
    void ShowConfig();
    void HideConfig();
    bool IsConfigShown() const { return m_Config.IsShown(); }
    // Once per frame while the interface exists (the groups have nothing to refresh yet).
    void Update() {}
    CPanelWindow const& GetPanel() const { return m_Panel; }
    CPanelWindow const& GetConfig() const { return m_Config; }

private:
    CPanelWindow m_Panel;
    CPanelWindow m_Config;
    CButtonObserverGlue<COutLiner> m_CloseGlue;
};
