// CPeaceView: the window of a peace offer, made hidden with the in-game interface; until its contents are filled it
// opens, closes and keeps the country the offer goes to.
#pragma once

#include <cstdint>

#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CInGameIdler;

// The peace window from "peace_window" for an offer to its target country; its "close_button" hides it.
class CPeaceView
{
public:
    explicit CPeaceView(CInGameIdler& idler);
    CPeaceView(CPeaceView const&) = delete;
    CPeaceView& operator=(CPeaceView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    void Show();
    void Hide() { m_Window.Hide(); }
    void Update() { ++m_nUpdates; }
    int32_t GetUpdates() const { return m_nUpdates; }
    // The country the offer goes to.
    void SetTarget(CCountryTag const& target) { m_Target = target; }
    CCountryTag const& GetTarget() const { return m_Target; }
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
    CButtonObserverGlue<CPeaceView> m_CloseGlue;
    CCountryTag m_Target;
    int32_t m_nUpdates = 0;
};
