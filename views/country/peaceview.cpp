// CPeaceView: the peace window's opening and closing.
#include "views/country/peaceview.h"

#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

CPeaceView::CPeaceView(CInGameIdler& idler)
    : m_Window(idler.GetGui(), &idler.GetSet(), "peace_window"),
      m_CloseGlue(*this, &CPeaceView::Hide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Window.Bind("close_button", m_CloseGlue);
}

void CPeaceView::Show()
{
    m_nUpdates = 0;
    m_Window.Show();
    m_Window.MoveToFront();
}
