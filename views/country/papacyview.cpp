// CPapacyView: the papacy window's opening and closing.
#include "views/country/papacyview.h"

#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

CPapacyView::CPapacyView(CInGameIdler& idler)
    : m_Window(idler.GetGui(), &idler.GetSet(), "papacy_window"),
      m_CloseGlue(*this, &CPapacyView::Hide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Window.Bind("close_button", m_CloseGlue);
}

void CPapacyView::Show()
{
    m_nUpdates = 0;
    m_Window.Show();
    m_Window.MoveToFront();
}
