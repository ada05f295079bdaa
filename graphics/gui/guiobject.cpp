// CGuiObject: the state and operations every window and widget shares.
#include "graphics/gui/guiobject.h"

#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"

// Raised by every constructor and lowered by every destructor, so it counts the objects alive at
// the moment.
int32_t CGuiObject::gui_obj_count = 0;

CGuiObject::CGuiObject(CGuiType* pType, CGui* pGui)
    : m_pType(pType),
      m_pGui(pGui != nullptr ? pGui : CGui::_pGui)
{
    ++gui_obj_count;
}

CGuiObject::~CGuiObject()
{
    --gui_obj_count;
    if (m_pGui != nullptr)
    {
        // The root must not keep this object as its mouse-over once it is gone.
        m_pGui->ForgetMouseOver(this);
    }
}

void CGuiObject::OnCollideWithMouseLine()
{
    m_bMouseOver = true;
    if (m_pGui != nullptr)
    {
        m_pGui->SetMouseOverObject(this);
    }
}

CString CGuiObject::GetName() const
{
    return m_pType != nullptr ? m_pType->GetName() : CString();
}

void CGuiObject::GuiUpdate(CMouse* pMouse)
{
    Update(pMouse);
    m_bMouseOverBefore = m_bMouseOver;
    m_bMouseOver = false;
}

void CGuiObject::TakeFocus()
{
    m_bWantsFocus = true;
    // A plain request drops any lock set earlier.
    m_bFocusLock = false;
}

void CGuiObject::LockFocus()
{
    m_bWantsFocus = true;
    m_bFocusLock = true;
}

bool CGuiObject::CheckWantFocus()
{
    // Read and cleared in one step, so each request is answered once.
    bool const bWanted = m_bWantsFocus;
    m_bWantsFocus = false;
    return bWanted;
}
