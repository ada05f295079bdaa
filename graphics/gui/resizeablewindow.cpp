// CResizeableWindow: building, moving, resizing, clipping and scrolling.
#include "graphics/gui/resizeablewindow.h"

#include <algorithm>

#include "engine/core/discreterange.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"

namespace
{
// Narrows an int to short with a plain cast; nothing is clamped, so a sum outside the range of
// short does not come out as that sum.
short ResizeableSum(int nValue)
{
    return static_cast<short>(nValue);
}
} // namespace

// Builds the parts in an order later steps rely on: the body is sized before GetSize is read for
// the scroll ranges, and the position is stored before MoveTo and CutContent place and clip
// everything. Only children whose creation succeeded are recorded, so every stored name can be
// looked up later.
CResizeableWindow::CResizeableWindow(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui)
    : TWindow(&Type, Gui),
      m_pGraphics(&Graphics),
      m_pWindowType(&Type),
      m_MoveGlue(*this, nullptr, nullptr, &CResizeableWindow::WindowUp, &CResizeableWindow::WindowMoved, nullptr,
                 nullptr, nullptr, nullptr),
      m_HorizontalGlue(*this, &CResizeableWindow::ChangeScrollbarValue, nullptr, nullptr, nullptr),
      m_VerticalGlue(*this, &CResizeableWindow::VericalScrollbarValueChanged, nullptr, nullptr, nullptr),
      m_ResizeGlue(*this, nullptr, nullptr, &CResizeableWindow::WindowUp, &CResizeableWindow::WindowResized, nullptr,
                   nullptr, nullptr, nullptr),
      m_nMoveable(static_cast<uint16_t>(Type.GetMoveable()))
{
    // The origo spans the whole screen and hangs from the 2D root; buttons and text boxes are
    // created under it.
    CPoint<int> const Screen = Graphics.GetResolution();
    m_pOrigo = std::make_unique<C2dObject>(
        CVector2<unsigned short>(static_cast<unsigned short>(Screen.x), static_cast<unsigned short>(Screen.y)));
    m_pOrigo->AttachTo(&Graphics.Get2dRoot());
    CString const& Main = Type.GetBackground();
    m_pBody = Type.CreateButtonDragResizeable(Main);
    m_pTopBorder = Type.CreateButtonDragResizeable(Type.GetHorizontalBorder());
    m_pBottomBorder = Type.CreateButtonDragResizeable(Type.GetHorizontalBorder());
    m_pRightBorder = Type.CreateButtonDragResizeable(Type.GetVerticalBorder());
    m_pLeftBorder = Type.CreateButtonDragResizeable(Type.GetVerticalBorder());
    // Names already used for the body and the borders are skipped, so they do not also become
    // standard buttons.
    for (CString const& Name : Type.GetNames(CWindowType::KIND_BUTTON))
    {
        if (Name == Main || Name == Type.GetHorizontalBorder() || Name == Type.GetVerticalBorder())
        {
            continue;
        }
        if (CButtonStandard* const pButton = Type.CreateButtonStandard(Name, m_pOrigo.get()))
        {
            // The name list keeps creation order; ForEachChild, MoveTo, Show and the other walks
            // reach the children through it.
            m_ButtonNames.push_back(Name);
            m_Buttons.Add(Name, pButton);
        }
    }
    for (CString const& Name : Type.GetNames(CWindowType::KIND_TEXT_BOX))
    {
        if (CTextBox* const pBox = Type.CreateTextBox(Name, m_pOrigo.get()))
        {
            pBox->Activate();
            m_TextBoxNames.push_back(Name);
            m_TextBoxes.Add(Name, pBox);
        }
    }
    CVector2<int> const Size = Type.GetSize();
    if (m_pBody != nullptr)
    {
        m_pBody->Attach(&m_MoveGlue);
        m_pBody->SetIsWindow(true, this);
        m_pBody->SetSize(ResizeableSum(Size.x), ResizeableSum(Size.y));
    }
    m_Position = CVector2<short>(ResizeableSum(Type.GetPosition().x), ResizeableSum(Type.GetPosition().y));
    // Only the right and bottom borders get the resize glue; the top and left borders have no
    // observer and never resize the window.
    for (CButtonDragResizeable* pBorder : {m_pRightBorder, m_pBottomBorder})
    {
        if (pBorder != nullptr)
        {
            pBorder->Attach(&m_ResizeGlue);
        }
    }
    // GetSize reads the body sized above, or the type's size when there is no body.
    CVector2<int> const Body = GetSize();
    m_pScroll = Type.CreateScrollbar(CString(HORIZONTAL_SCROLLBAR));
    if (m_pScroll != nullptr)
    {
        // The starting range runs from 0 to the body's width in steps of 1; WindowResized replaces
        // it once the window is resized.
        m_pScroll->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(Body.x), CFixedPoint(1)));
        m_pScroll->Attach(&m_HorizontalGlue);
        // The glue is attached first, so it receives the notifications that SetValue sends; bMark
        // true also sets the bar's changed flag.
        m_pScroll->SetValue(0.0f, true);
    }
    m_pScroll2 = Type.CreateScrollbar(CString(VERTICAL_SCROLLBAR));
    if (m_pScroll2 != nullptr)
    {
        m_pScroll2->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(Body.y), CFixedPoint(1)));
        m_pScroll2->Attach(&m_VerticalGlue);
        m_pScroll2->SetValue(0.0f, true);
    }
    // Both bars start hidden; CutContent below shows the ones whose axis has overflowing content.
    for (CScrollbar* pBar : {m_pScroll, m_pScroll2})
    {
        if (pBar != nullptr)
        {
            pBar->Hide();
        }
    }
    // Spreads the base priority to every part with its fixed step, see SetPriority.
    SetPriority(BASE_PRIORITY);
    MoveTo(m_Position);
    CutContent();
}

// The scroll bars die with the window (KillWindow), so no glue outlives it.
CResizeableWindow::~CResizeableWindow()
{
    // Detaches the screen-sized origo from the 2D root; the unique_ptr then destroys it with the
    // window.
    m_pOrigo->Detach();
}

// The body's current size once there is a body, since resizing changes only the body; the type's
// configured size otherwise.
CVector2<int> CResizeableWindow::GetSize()
{
    if (m_pBody == nullptr)
    {
        return m_pWindowType->GetSize();
    }
    CVector2<short> const Size = m_pBody->GetSize();
    return CVector2<int>(Size.x, Size.y);
}

// Buttons first, then text boxes, each in creation order; a name whose lookup fails is skipped.
// The third argument is a callback that clips that child by right, bottom, left and top amounts.
template<class F>
void CResizeableWindow::ForEachChild(F Visit)
{
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            Visit(pButton->GetPosition(), pButton->GetSize(),
                  [pButton](unsigned short a, unsigned short b, unsigned short c, unsigned short d) {
                      pButton->CutContent(a, b, c, d);
                  });
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            Visit(pBox->GetPosition(), pBox->GetSize(),
                  [pBox](unsigned short a, unsigned short b, unsigned short c, unsigned short d) {
                      pBox->CutContent(a, b, c, d);
                  });
        }
    }
}

// Every child goes to its original position plus the window position minus the scroll offset: a
// button at original (10, 20) in a window at (100, 50) with a horizontal offset of 30 lands at
// (80, 70).
void CResizeableWindow::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    CVector2<int> const Body = GetSize();
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            CVector2<short> const Original = pButton->GetOriginalPosition();
            pButton->MoveTo(CVector2<short>(ResizeableSum(Original.x + Position.x - m_nHorizontalOffset),
                                            ResizeableSum(Original.y + Position.y - m_nVerticalOffset)));
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            CVector2<short> const Original = pBox->GetOriginalPosition();
            pBox->MoveTo(CVector2<short>(ResizeableSum(Original.x + Position.x - m_nHorizontalOffset),
                                         ResizeableSum(Original.y + Position.y - m_nVerticalOffset)));
        }
    }
    // The horizontal bar sits 50 pixels above the body's bottom edge and the vertical bar 50
    // pixels left of its right edge, both measured from the current size.
    if (m_pScroll != nullptr)
    {
        m_pScroll->MoveTo(CVector2<short>(Position.x, ResizeableSum(Position.y + Body.y - 50)));
    }
    if (m_pScroll2 != nullptr)
    {
        m_pScroll2->MoveTo(CVector2<short>(ResizeableSum(Position.x + Body.x - 50), Position.y));
    }
    auto Place = [](CButtonDragResizeable* pPart, int x, int y) {
        if (pPart != nullptr)
        {
            pPart->MoveTo(CVector2<short>(ResizeableSum(x), ResizeableSum(y)));
        }
    };
    // Top and left borders share the corner 6 pixels up and left of the body; CutContent makes the
    // top one wide and the left one tall. The bottom border starts at the body's bottom edge, the
    // right border at its right edge.
    Place(m_pBody, Position.x, Position.y);
    Place(m_pTopBorder, Position.x - 6, Position.y - 6);
    Place(m_pBottomBorder, Position.x - 6, Position.y + Body.y);
    Place(m_pRightBorder, Position.x + Body.x, Position.y - 6);
    Place(m_pLeftBorder, Position.x - 6, Position.y - 6);
}

// True when any child pokes past the body's left or right edge. Children are compared at their
// placed positions, which already include the scroll offset: a body at x 100 with width 200 spans
// 100 to 300, so a child at x 280 with width 40 ends at 320 and needs the bar.
bool CResizeableWindow::NeedsHorizontalScrollbar()
{
    bool bNeeded = false;
    int const nLeft = m_Position.x;
    int const nRight = m_Position.x + GetSize().x;
    ForEachChild([&](CVector2<short> Position, CVector2<short> Size, auto) {
        bNeeded = bNeeded || Position.x < nLeft || Position.x + Size.x > nRight;
    });
    return bNeeded;
}

bool CResizeableWindow::NeedsVerticalScrollbar()
{
    bool bNeeded = false;
    int const nTop = m_Position.y;
    int const nBottom = m_Position.y + GetSize().y;
    ForEachChild([&](CVector2<short> Position, CVector2<short> Size, auto) {
        bNeeded = bNeeded || Position.y < nTop || Position.y + Size.y > nBottom;
    });
    return bNeeded;
}

// Shows or hides each bar by overflow, then clips each child by how far it sticks out of the body
// on each side. With the body at (100, 50) sized (200, 150), a child at (280, 190) sized (40, 30)
// is cut 20 on the right, 20 at the bottom and 0 on the left and top; a child wholly inside gets
// all zeros.
void CResizeableWindow::CutContent()
{
    for (auto [pBar, bNeeded] : {std::pair{m_pScroll, NeedsHorizontalScrollbar()},
                                 std::pair{m_pScroll2, NeedsVerticalScrollbar()}})
    {
        if (pBar != nullptr)
        {
            bNeeded ? pBar->Show() : pBar->Hide();
        }
    }
    CVector2<int> const Body = GetSize();
    int const nRightEdge = m_Position.x + Body.x;
    int const nBottomEdge = m_Position.y + Body.y;
    ForEachChild([&](CVector2<short> Position, CVector2<short> Size, auto Cut) {
        int nRight = 0;
        int nBottom = 0;
        int nLeft = 0;
        int nTop = 0;
        if (Position.y + Size.y > nBottomEdge || Position.x + Size.x > nRightEdge)
        {
            // std::max with 0 keeps the side that does not overflow at zero when only the other
            // one does.
            nRight = std::max(Position.x + Size.x - nRightEdge, 0);
            nBottom = std::max(Position.y + Size.y - nBottomEdge, 0);
        }
        if (m_Position.y > Position.y || m_Position.x > Position.x)
        {
            nTop = std::max(m_Position.y - Position.y, 0);
            nLeft = std::max(m_Position.x - Position.x, 0);
        }
        Cut(static_cast<unsigned short>(nRight), static_cast<unsigned short>(nBottom),
            static_cast<unsigned short>(nLeft), static_cast<unsigned short>(nTop));
    });
    if (m_pScroll != nullptr)
    {
        // The -1 leaves the bar's other dimension as it is, see CScrollbar::SetSize; each bar is
        // 40 pixels shorter than the body side it runs along.
        m_pScroll->SetSize(ResizeableSum(Body.x - 40), -1);
    }
    if (m_pScroll2 != nullptr)
    {
        m_pScroll2->SetSize(-1, ResizeableSum(Body.y - 40));
    }
    // Borders are 5 pixels thick and 10 pixels longer than the body side they follow.
    for (CButtonDragResizeable* pBorder : {m_pTopBorder, m_pBottomBorder})
    {
        if (pBorder != nullptr)
        {
            pBorder->SetSize(ResizeableSum(Body.x + 10), 5);
        }
    }
    for (CButtonDragResizeable* pBorder : {m_pRightBorder, m_pLeftBorder})
    {
        if (pBorder != nullptr)
        {
            pBorder->SetSize(5, ResizeableSum(Body.y + 10));
        }
    }
}

// Runs at most once between two Update calls, since m_bHandled is cleared only there, and not
// while a resize drag is on. It moves the window by the mouse travel since the last Update, which
// set m_Anchor; an anchor of exactly (0, 0) is replaced by the mouse position, giving no movement.
void CResizeableWindow::WindowMoved()
{
    if (m_bHandled || m_bResizing)
    {
        return;
    }
    m_bHandled = true;
    // A window that is not moveable still marks the pass as handled.
    if (m_nMoveable == 0 || m_pMouse == nullptr)
    {
        return;
    }
    CPoint<int> const Mouse = m_pMouse->GetAbsPos();
    if (m_Anchor.x == 0 && m_Anchor.y == 0)
    {
        m_Anchor = Mouse;
    }
    CPoint<int> const Screen = m_pGraphics->GetResolution();
    int x = m_Position.x + (Mouse.x - m_Anchor.x);
    int y = m_Position.y + (Mouse.y - m_Anchor.y);
    // Clamps the top-left corner, not the whole window, into 0 to the screen size minus
    // SCREEN_MARGIN: at x 100 with the mouse 1020 pixels past the anchor on a 1024-wide screen, x
    // becomes 1120 and then 1019.
    x = std::min(x, Screen.x - SCREEN_MARGIN);
    y = std::min(y, Screen.y - SCREEN_MARGIN);
    x = x <= 0 ? 0 : x;
    y = y <= 0 ? 0 : y;
    MoveTo(CVector2<short>(ResizeableSum(x), ResizeableSum(y)));
    CutContent();
}

void CResizeableWindow::WindowResized()
{
    // Set before the handled check, so a body move is blocked from here until WindowUp clears it
    // on release.
    m_bResizing = true;
    if (m_bHandled)
    {
        return;
    }
    m_bHandled = true;
    if (m_pMouse != nullptr && m_pBody != nullptr)
    {
        CPoint<int> const Mouse = m_pMouse->GetAbsPos();
        if (m_Anchor.x == 0 && m_Anchor.y == 0)
        {
            m_Anchor = Mouse;
        }
        // Both axes take the mouse travel whichever border is dragged, so dragging the right
        // border also changes the height when the mouse moves vertically.
        CPoint<int> const Delta(Mouse.x - m_Anchor.x, Mouse.y - m_Anchor.y);
        CVector2<int> const Body = GetSize();
        CPoint<int> const Screen = m_pGraphics->GetResolution();
        int const nWidth = Body.x + Delta.x;
        int const nHeight = Body.y + Delta.y;
        // The new size is taken only if both sides exceed MINIMUM_SIZE and the far edges stay
        // SCREEN_MARGIN inside the screen; otherwise the size stays, but the parts are still
        // placed and clipped again below.
        if (nWidth > MINIMUM_SIZE && nHeight > MINIMUM_SIZE && m_Position.x + nWidth < Screen.x - SCREEN_MARGIN &&
            m_Position.y + nHeight < Screen.y - SCREEN_MARGIN)
        {
            m_pBody->SetSize(ResizeableSum(nWidth), ResizeableSum(nHeight));
            int32_t const nCanvasHeight = GetMinimumVerticalCanvasSize();
            if (m_pScroll2 != nullptr)
            {
                // The range covers the part of the canvas that does not fit: a canvas of 500 in a
                // body 300 high gives 0 to 200, while a canvas of 250 gives 0 to the body height,
                // 300.
                int32_t const nMax = nCanvasHeight > nHeight ? nCanvasHeight - nHeight : nHeight;
                m_pScroll2->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(nMax), CFixedPoint(1)));
            }
            int32_t const nCanvasWidth = GetMinimumHorizontalCanvasSize();
            if (m_pScroll != nullptr)
            {
                int32_t const nMax = nCanvasWidth > nWidth ? nCanvasWidth - nWidth : nWidth;
                m_pScroll->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(nMax), CFixedPoint(1)));
            }
        }
    }
    MoveTo(m_Position);
    CutContent();
}

// Width from the leftmost child's left edge to the rightmost child's right edge, at their placed
// positions: children at x 120 width 50 and at x 300 width 80 give 380 minus 120, 260. With no
// children the result is -64000, which WindowResized treats as fitting.
int32_t CResizeableWindow::GetMinimumHorizontalCanvasSize()
{
    int32_t nRight = -32000;
    int32_t nLeft = 32000;
    ForEachChild([&](CVector2<short> Position, CVector2<short> Size, auto) {
        nRight = std::max<int32_t>(nRight, Position.x + Size.x);
        nLeft = std::min<int32_t>(nLeft, Position.x);
    });
    return nRight - nLeft;
}

int32_t CResizeableWindow::GetMinimumVerticalCanvasSize()
{
    int32_t nBottom = -32000;
    int32_t nTop = 32000;
    ForEachChild([&](CVector2<short> Position, CVector2<short> Size, auto) {
        nBottom = std::max<int32_t>(nBottom, Position.y + Size.y);
        nTop = std::min<int32_t>(nTop, Position.y);
    });
    return nBottom - nTop;
}

// The bar's value is truncated to a whole number and stored as the offset that MoveTo subtracts
// from every child's x: a value of 37.8 shifts the children 37 pixels left.
void CResizeableWindow::ChangeScrollbarValue()
{
    if (m_pScroll != nullptr)
    {
        m_nHorizontalOffset = static_cast<short>(static_cast<int>(m_pScroll->GetValue()));
    }
    MoveTo(m_Position);
    CutContent();
}

// Same as for the horizontal bar, along y.
void CResizeableWindow::VericalScrollbarValueChanged()
{
    if (m_pScroll2 != nullptr)
    {
        m_nVerticalOffset = static_cast<short>(static_cast<int>(m_pScroll2->GetValue()));
    }
    MoveTo(m_Position);
    CutContent();
}

void CResizeableWindow::SetPriority(float fPriority)
{
    CGuiObject::SetPriority(fPriority);
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            pButton->SetPriority(fPriority + 0.1f);
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            pBox->SetPriority(fPriority + 0.1f);
        }
    }
    for (CScrollbar* pBar : {m_pScroll, m_pScroll2})
    {
        if (pBar != nullptr)
        {
            pBar->SetPriority(fPriority + 0.2f);
        }
    }
    if (m_pBody != nullptr)
    {
        m_pBody->SetPriority(fPriority);
    }
    for (CButtonDragResizeable* pBorder : {m_pTopBorder, m_pBottomBorder, m_pRightBorder, m_pLeftBorder})
    {
        if (pBorder != nullptr)
        {
            pBorder->SetPriority(fPriority + 0.01f);
        }
    }
}

// Drag handlers fired while the parts are polled read the anchor of the previous Update; only
// after that is the anchor moved to the current mouse position and m_bHandled cleared for the next
// pass.
void CResizeableWindow::Update(CMouse* pMouse)
{
    m_pMouse = pMouse;
    for (CButtonDragResizeable* pPart : {m_pBody, m_pRightBorder, m_pBottomBorder})
    {
        if (pPart != nullptr && pPart->IsShownObject())
        {
            pPart->UpdateInner(pMouse);
        }
    }
    if (pMouse != nullptr)
    {
        m_Anchor = pMouse->GetAbsPos();
    }
    m_bHandled = false;
}

// Borders and scroll bars are left as they are; the bars' visibility comes from CutContent.
void CResizeableWindow::Show()
{
    m_bShown = true;
    if (m_pBody != nullptr)
    {
        m_pBody->Show();
    }
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            pButton->Show();
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            pBox->Show();
        }
    }
}

// Observers are notified before the parts are hidden; as in Show, borders and scroll bars are not
// touched.
void CResizeableWindow::Hide()
{
    m_bShown = false;
    NotifyValueChange();
    if (m_pBody != nullptr)
    {
        m_pBody->Hide();
    }
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            pButton->Hide();
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            pBox->Hide();
        }
    }
}

// Kills every child and part; the origo stays until the destructor.
void CResizeableWindow::KillWindow()
{
    m_bKilled = true;
    for (CString const& Name : m_ButtonNames)
    {
        if (CButtonStandard* const pButton = m_Buttons.Get(Name))
        {
            pButton->KillObject();
        }
    }
    for (CString const& Name : m_TextBoxNames)
    {
        if (CTextBox* const pBox = m_TextBoxes.Get(Name))
        {
            pBox->KillObject();
        }
    }
    // The scroll bars and the borders are the window's too, and die with it.
    for (CGuiObject* pPart : std::initializer_list<CGuiObject*>{m_pBody, m_pTopBorder, m_pBottomBorder, m_pRightBorder,
                                                                m_pLeftBorder, m_pScroll, m_pScroll2})
    {
        if (pPart != nullptr)
        {
            pPart->KillObject();
        }
    }
}

// Buttons are searched before text boxes, so a name held by both gives the button.
CGuiObject* CResizeableWindow::GetGuiObject(CString const& Name)
{
    if (CButtonStandard* const pButton = m_Buttons.Get(Name))
    {
        return pButton;
    }
    return m_TextBoxes.Get(Name);
}

TButton* CResizeableWindow::GetButton(CString const& Name)
{
    return m_Buttons.Get(Name);
}
