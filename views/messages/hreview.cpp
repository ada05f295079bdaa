// CHREView: the empire window's opening and closing.
#include "views/messages/hreview.h"

#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

CHREView::CHREView(CInGameIdler& idler)
    : m_Window(idler.GetGui(), &idler.GetSet(), "hre_window"),
      m_CloseGlue(*this, &CHREView::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Window.Bind("close_button", m_CloseGlue);
}

void CHREView::Show()
{
    Hide();
    ++m_nRebuilds;
    m_Window.Show();
    m_Window.MoveToFront();
}
