// CPapacyView: the papacy window, made hidden with the in-game interface; until its contents are filled it opens,
// closes and counts its frames.
#pragma once

#include <cstdint>

#include "engine/gui/tooltip.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CGuiObject;
class CInGameIdler;

// The papacy window from "papacy_window"; its "close_button" hides it.
class CPapacyView
{
public:
    explicit CPapacyView(CInGameIdler& idler);
    CPapacyView(CPapacyView const&) = delete;
    CPapacyView& operator=(CPapacyView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    void Show();
    void Hide() { m_Window.Hide(); }
    // Once per frame while shown; the frames counted since it was shown.
    void Update() { ++m_nUpdates; }
    int32_t GetUpdates() const { return m_nUpdates; }
    // The tooltip of one of the window's widgets; the window shows none yet.
    CToolTip GetToolTip(CGuiObject const* /*pObject*/) const { return CToolTip(); }
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
    CButtonObserverGlue<CPapacyView> m_CloseGlue;
    int32_t m_nUpdates = 0;
};
