// CPanelWindow: making, showing and killing a panel's window.
#include "views/ingame/panelwindow.h"

#include "engine/core/text.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"

// Whatever the GUI does with a new window, this one starts hidden so that it agrees with m_bShown,
// which starts false, until Show is called.
CPanelWindow::CPanelWindow(CGui* pGui, CGraphicsSet* pSet, char const* pType) : m_pGui(pGui), m_Type(pType)
{
    if (m_pGui != nullptr)
    {
        m_pWindow = m_pGui->CreateFixedWindow(CString(pType), pSet);
    }
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

CPanelWindow::~CPanelWindow()
{
    // Get is used rather than m_pWindow: once the GUI root has been replaced or has killed the
    // window, the buttons are not touched and the window is not killed a second time.
    CFixedWindow* const pWindow = Get();
    if (pWindow == nullptr)
    {
        return;
    }
    for (auto const& [pButton, pObserver] : m_Bindings)
    {
        pButton->Detach(pObserver);
    }
    pWindow->KillObject();
}

CFixedWindow* CPanelWindow::Get() const
{
    // The stored pointer is used only while it belongs to the current GUI root, that root still
    // knows it and it is not killed; in every other case callers see no window.
    if (m_pWindow == nullptr || m_pGui == nullptr || CGui::_pGui != m_pGui || !m_pGui->IsValid(m_pWindow) ||
        m_pWindow->IsKilled())
    {
        return nullptr;
    }
    return m_pWindow;
}

void CPanelWindow::Show()
{
    // The flag is set before the window check, so IsShown follows Show and Hide even when there is
    // no window.
    m_bShown = true;
    if (CFixedWindow* const pWindow = Get())
    {
        pWindow->Show();
    }
}

void CPanelWindow::Hide()
{
    m_bShown = false;
    if (CFixedWindow* const pWindow = Get())
    {
        pWindow->Hide();
    }
}

void CPanelWindow::MoveToFront()
{
    if (CFixedWindow* const pWindow = Get())
    {
        m_pGui->MoveToFront(pWindow);
    }
}

bool CPanelWindow::Bind(char const* pButton, CButtonObserver& observer)
{
    CFixedWindow* const pWindow = Get();
    TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr;
    if (pFound == nullptr)
    {
        return false;
    }
    pFound->Attach(&observer);
    // The pair is kept so the destructor can detach the observer; binding the same button and
    // observer twice keeps two pairs.
    m_Bindings.emplace_back(pFound, &observer);
    return true;
}
