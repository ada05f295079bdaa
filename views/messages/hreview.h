// CHREView: the empire window, made hidden with the in-game interface; until its electors and members are filled it
// opens, closes by its own button and counts how often it was rebuilt.
#pragma once

#include <cstdint>

#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CInGameIdler;

// The window "hre_window"; its "close_button" closes it.
class CHREView
{
public:
    explicit CHREView(CInGameIdler& idler);
    CHREView(CHREView const&) = delete;
    CHREView& operator=(CHREView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    // Rebuilds and shows the window.
    void Show();
    void Hide() { m_Window.Hide(); }
    void Close() { Hide(); }
    int32_t GetRebuilds() const { return m_nRebuilds; }
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
    CButtonObserverGlue<CHREView> m_CloseGlue;
    int32_t m_nRebuilds = 0;
};
