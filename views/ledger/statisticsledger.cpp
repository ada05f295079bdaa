// CStatisticsLedger: opening the ledger and handing its closing to the idler.
#include "views/ledger/statisticsledger.h"

#include "views/ingame/ingameidler.h"

CStatisticsLedger::CStatisticsLedger(CGui* pGui, CGraphicsObject* /*pGraphics*/, CGraphicsSet& set,
                                     CInGameIdler& idler, int32_t page)
    : m_Window(pGui, &set, "ledger_window"),
      m_pIdler(&idler),
      m_CloseGlue(*this, &CStatisticsLedger::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    SetPage(page);
    m_Window.Bind("close_button", m_CloseGlue);
}

void CStatisticsLedger::Open()
{
    m_Window.Show();
    m_Window.MoveToFront();
}

void CStatisticsLedger::SetPage(int32_t page)
{
    m_nPage = page >= 0 && page < NO_OF_PAGES ? page : 0;
}

void CStatisticsLedger::Close()
{
    m_pIdler->CloseStatisticsLedger(m_nPage);
}
