// CSubProvinceView: showing and hiding a page's sub-window.
#include "views/province/subprovinceview.h"

#include "graphics/gui/window.h"

void CSubProvinceView::Show()
{
    m_bShown = true;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CSubProvinceView::Hide()
{
    m_bShown = false;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}
