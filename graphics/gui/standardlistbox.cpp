// CStandardlistboxItem and CStandardlistbox: window rows and the list box made from list box types.
#include "graphics/gui/standardlistbox.h"

#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"

// CStandardlistboxItem

CStandardlistboxItem::CStandardlistboxItem(CGui& Gui, CGraphicsSet* pSet, CString const& WindowTypeName)
    : m_pGui(&Gui), m_pWindow(Gui.CreateFixedWindow(WindowTypeName, pSet))
{
}

// A row that was killed first has a null window, so the window is never killed twice.
CStandardlistboxItem::~CStandardlistboxItem()
{
    // A window the root has already deleted is no longer in its list.
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
}

void CStandardlistboxItem::KillObject()
{
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
    // Setting the pointer to null makes the destructor skip the window and turns the other calls
    // into no-ops.
    m_pWindow = nullptr;
}

void CStandardlistboxItem::MoveTo(CVector2<short> Position)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveTo(Position);
    }
}

CVector2<short> CStandardlistboxItem::GetSize()
{
    if (m_pWindow == nullptr)
    {
        // A killed row measures 0 by 0. As a list box's first row that gives a capacity of 0.
        return CVector2<short>(0, 0);
    }
    CVector2<int> const Size = m_pWindow->GetSize();
    // The window's int size is narrowed to short.
    return CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y));
}

void CStandardlistboxItem::Show()
{
    // The flag is set even when there is no window, so IsRowShown reports the request.
    m_bShown = true;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CStandardlistboxItem::Hide()
{
    m_bShown = false;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

CVector2<short> CStandardlistboxItem::GetOriginalPosition()
{
    // A window row keeps no separate original position, so this is the current one.
    return GetPosition();
}

CVector2<short> CStandardlistboxItem::GetPosition()
{
    return m_pWindow != nullptr ? m_pWindow->GetPosition() : CVector2<short>(0, 0);
}

void CStandardlistboxItem::AttachTo(C2dObject* pParent)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->AttachTo(pParent);
    }
}

void CStandardlistboxItem::SetScope(CString const& Scope)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->SetScope(Scope);
    }
}

// CStandardlistbox

CStandardlistbox::CStandardlistbox(CGraphicsObject& Graphics, CGui& Gui, CString const& Background,
                                   CVector2<short> Position, CVector2<short> Size, CString const& ParentName,
                                   CString const& ScrollbarName, CPoint<unsigned short> BorderSize,
                                   EGuiOrientation eOrientation, CVector2<int> Extent, CListboxType* pType)
    : CFixedMaxSizeListbox(Graphics, Gui, Background, Position, Size, ParentName, ScrollbarName, BorderSize,
                           eOrientation, Extent, pType)
{
    if (m_pBackground != nullptr)
    {
        // The background covers the whole box size that was passed in.
        m_pBackground->SetSize(Size);
    }
}

void CStandardlistbox::SetScope(CString const& Scope)
{
    // Each option of the choice is a window row, so the scope reaches every row's window.
    for (CStandardlistboxItem* pRow : m_Choice.GetOptions())
    {
        pRow->SetScope(Scope);
    }
}
