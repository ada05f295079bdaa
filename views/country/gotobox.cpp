// CGotoBox: opening the go-to box with the focus on its edit field.
#include "views/country/gotobox.h"

#include "engine/core/text.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"

CGotoBox::CGotoBox(CGui* pGui, CGraphicsSet& set) : m_Window(pGui, &set, "goto_box") {}

void CGotoBox::Show()
{
    m_Window.Show();
    m_Window.MoveToFront();
    if (CEditBox* const pEdit = GetEditField())
    {
        pEdit->TakeFocus();
    }
}

CEditBox* CGotoBox::GetEditField() const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetEditBox(CString(EDIT_FIELD)) : nullptr;
}
