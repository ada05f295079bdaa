// CViewWindow: a view's window on the GUI root.
#include "views/province/viewwindow.h"

#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"

// Without a root the window stays null, so the view keeps its state with no window and every
// method below checks for null first.
CViewWindow::CViewWindow(SViewWindows const& Windows, char const* pType)
    : m_pGui(Windows.m_pGui)
{
    if (m_pGui != nullptr)
    {
        m_pWindow = m_pGui->CreateFixedWindow(CString(pType), Windows.m_pSet);
    }
}

CViewWindow::~CViewWindow()
{
    // The window is killed only while this view's root is still the current root, still knows the
    // window and has not killed it already, as KillAll does at the end of a game.
    if (m_pWindow != nullptr && CGui::_pGui == m_pGui && m_pGui->IsValid(m_pWindow) && !m_pWindow->IsKilled())
    {
        m_pWindow->KillWindow();
    }
}

bool CViewWindow::IsShown() const
{
    return m_pWindow != nullptr && m_pWindow->IsShown();
}

void CViewWindow::Show()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CViewWindow::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

void CViewWindow::MoveToFront()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveToFront();
    }
}
