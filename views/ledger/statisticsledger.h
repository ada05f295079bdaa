// CStatisticsLedger: the statistics ledger opened over the map at a page; until its pages are filled it opens, turns
// to a page and asks its idler to close it.
#pragma once

#include <cstdint>

#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CGraphicsObject;
class CGraphicsSet;
class CGui;
class CInGameIdler;

// The window "ledger_window"; its "close_button" asks the idler to close the ledger on its next frame, keeping the
// page to open at next time. Deleting the ledger closes its window.
class CStatisticsLedger
{
public:
    // Pages beyond the last are turned to the first.
    static constexpr int32_t NO_OF_PAGES = 5;

    CStatisticsLedger(CGui* pGui, CGraphicsObject* pGraphics, CGraphicsSet& set, CInGameIdler& idler, int32_t page);
    CStatisticsLedger(CStatisticsLedger const&) = delete;
    CStatisticsLedger& operator=(CStatisticsLedger const&) = delete;

    void Open();
    bool IsShown() const { return m_Window.IsShown(); }
    // Rebuilds the current page, keeping its place.
    void Update() { ++m_nUpdates; }
    int32_t GetUpdates() const { return m_nUpdates; }
    int32_t GetPage() const { return m_nPage; }
    void SetPage(int32_t page);
    void Close();
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
    CInGameIdler* m_pIdler; // not owned
    CButtonObserverGlue<CStatisticsLedger> m_CloseGlue;
    int32_t m_nPage = 0;
    int32_t m_nUpdates = 0;
};
