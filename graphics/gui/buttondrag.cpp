// CButtonDrag, CButtonDragResizeable and CTrack.
#include "graphics/gui/buttondrag.h"

#include "engine/system/system.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"

namespace
{
// HoverTooltip and the resizeable frame piece compare the hover clock against this many seconds.
// Until then, a button resting in its over state shows no tooltip.
constexpr double DRAG_TOOLTIP_DELAY = 0.5;
// From this many seconds on, HoverTooltip switches to the delayed text. At exactly 2.0 neither
// comparison matches, so the box keeps whatever it last showed.
constexpr double DRAG_DELAYED_TOOLTIP_DELAY = 2.0;
// Pixel offset from the button's stored position to its tooltip box. A button at (100, 40) puts
// its box at (130, 50).
constexpr short DRAG_TOOLTIP_OFFSET_X = 30;
constexpr short DRAG_TOOLTIP_OFFSET_Y = 10;

// A tooltip box is made only when the type name is non-empty and differs from the button type's
// NO_TOOLTIP marker.
bool NamesTooltipBox(CString const& Name)
{
    return !Name.IsEmpty() && Name != CString(CButtonType::NO_TOOLTIP);
}

// A null mouse counts as no button held, so an update without a mouse ends any drag.
bool IsLeftDown(CMouse* pMouse)
{
    return pMouse != nullptr && pMouse->IsPressedLeft();
}

// True when any of the three mouse buttons is held. Callers use a false result to settle a hovered
// button on its over state.
bool IsAnyDown(CMouse* pMouse)
{
    return pMouse != nullptr && (pMouse->IsPressedLeft() || pMouse->IsPressedRight() || pMouse->IsPressedMiddle());
}
} // namespace

// Creates the sprite under the given parent and places it at Position. It registers this button as
// the sprite's collision observer and starts the sprite on frame 1. The tooltip box, when its type
// names one, starts hidden, already placed and holding TooltipText.
CSpriteButton::CSpriteButton(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                             CVector2<short> Position, CString const& TooltipBoxType, CString const& TooltipText,
                             C2dObject* pParent)
    : CButton(pType, &Gui),
      m_pGraphics(&Graphics),
      m_Position(Position),
      m_pParent(pParent)
{
    CString NoText;
    m_pSprite = Graphics.CreateVisible2dObj(SpriteName, pParent, false, NoText);
    if (m_pSprite != nullptr)
    {
        m_pSprite->MoveTo(CPoint<int>(Position.x, Position.y));
        Graphics.Attach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->SetState(1);
    }
    if (NamesTooltipBox(TooltipBoxType))
    {
        m_pTooltipBox = Gui.CreateTextBox(TooltipBoxType);
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
            MoveTooltipBox();
            m_pTooltipBox->SetPriority(10.0f);
            m_pTooltipBox->ChangeString(TooltipText);
        }
    }
    // The clock is owned through m_pClock. A reading of 0.0 is treated as not running, which
    // HoverTooltip and the ActivateCurrentState variants use to start it once per hover.
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
}

// Unregisters the observer before the sprite is deleted, undoing the constructor's steps in
// reverse.
CSpriteButton::~CSpriteButton()
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->Detach();
        m_pGraphics->Delete2dObject(m_pSprite, false);
    }
}

// The sprite is only hidden and detached here; it is deleted in the destructor. The tooltip box is
// killed and its pointer cleared, so later Hide, move and hover calls skip it.
void CSpriteButton::KillObject()
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->Deactivate();
        m_pSprite->Detach();
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
        m_pTooltipBox->KillObject();
        m_pTooltipBox = nullptr;
    }
    CButton::KillObject();
}

// Only the sprite is activated. The tooltip box appears later, from the hover timing.
void CSpriteButton::Show()
{
    m_bShown = true;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
    }
}

void CSpriteButton::Hide()
{
    m_bShown = false;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Deactivate();
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
}

// The float screen position is truncated toward zero and then narrowed to short, so (12.7, 40.2)
// gives (12, 40).
CVector2<short> CSpriteButton::GetPositionAtScreen()
{
    if (m_pSprite == nullptr)
    {
        return CVector2<short>(0, 0);
    }
    CVector2<float> const Screen = m_pSprite->GetScreenPosition();
    return CVector2<short>(static_cast<short>(static_cast<int>(Screen.x)), static_cast<short>(static_cast<int>(Screen.y)));
}

// The stored parent is what MoveToFront and MoveToBack later pass to the graphics object when
// reordering the sprite.
void CSpriteButton::AttachTo(C2dObject* pParent)
{
    m_pParent = pParent;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->AttachTo(pParent);
    }
}

void CSpriteButton::SetExclusive(bool bExclusive)
{
    m_bExclusive = bExclusive;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetExclusiveFlag(bExclusive);
    }
}

// Reorders both the drawn sprite among its parent's children and this button in the gui's own
// list.
void CSpriteButton::MoveToFront() const
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Move2dObjectToFront(m_pSprite, m_pParent);
    }
    m_pGui->MoveToFront(this);
}

void CSpriteButton::MoveToBack() const
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Move2dObjectToBack(m_pSprite, m_pParent);
    }
    m_pGui->MoveToBack(this);
}

// Returns 0 without a sprite, a value no ActivateCurrentState in this file shows, since they use
// frames 1 to 4.
int32_t CSpriteButton::GetShownFrame() const
{
    return m_pSprite != nullptr ? m_pSprite->GetState() : 0;
}

void CSpriteButton::ShowFrame(unsigned short nFrame)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetState(nFrame);
    }
}

void CSpriteButton::MoveTooltipBox()
{
    if (m_pTooltipBox != nullptr)
    {
        // Placed from m_Position, the last position given to the constructor or MoveTo.
        m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(m_Position.x + DRAG_TOOLTIP_OFFSET_X),
                                              static_cast<short>(m_Position.y + DRAG_TOOLTIP_OFFSET_Y)));
    }
}

// Starts the clock on the first call of a hover, then picks the text by elapsed time. Below 0.5 s
// nothing changes; at 1.2 s the tooltip text is shown; at 3 s the delayed text is shown. While a
// text applies, every call rewrites, re-places and activates the box. The clock is started even
// when there is no box.
void CSpriteButton::HoverTooltip(CString const& TooltipText, CString const& DelayedTooltipText)
{
    if (m_pClock->GetTime() == 0.0)
    {
        m_pClock->Start();
    }
    if (m_pTooltipBox == nullptr)
    {
        return;
    }
    double const fTime = m_pClock->GetTime();
    CString const* pText = nullptr;
    if (fTime > DRAG_TOOLTIP_DELAY && fTime < DRAG_DELAYED_TOOLTIP_DELAY)
    {
        pText = &TooltipText;
    }
    else if (fTime > DRAG_DELAYED_TOOLTIP_DELAY)
    {
        pText = &DelayedTooltipText;
    }
    if (pText != nullptr)
    {
        m_pTooltipBox->ChangeString(*pText);
        m_pTooltipBox->UpdateTextSprite();
        MoveTooltipBox();
        m_pTooltipBox->Activate();
    }
}

// No tooltip text is passed, so a box made here starts with an empty string.
CButtonDrag::CButtonDrag(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                         CString const& TooltipBoxType, CVector2<short> const& Position, C2dObject* pParent)
    : CSpriteButton(pType, Graphics, Gui, SpriteName, Position, TooltipBoxType, CString(), pParent)
{
}

// Non-mouse events, and mouse events while the pointer is away, matter only during a drag. Then
// the event is taken so nothing else reacts, and a released left button ends the drag with an up
// notification. Otherwise the result only reports whether something else already took the event.
bool CButtonDrag::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    if (Event.GetType() != CInputEvent::MOUSE_EVENT || !m_bMouseOver)
    {
        if (m_eState == BUTTON_DRAGGED)
        {
            Event.Take();
            if (!IsLeftDown(pMouse))
            {
                NotifyUpped();
                m_eState = BUTTON_UP;
            }
        }
        return Event.IsTaken();
    }
    CInputEvent::EMouseEventType const eType = Event.GetMouseType();
    CInputEvent::EMouseButton const eButton = Event.GetMouseButton();
    if (eType == CInputEvent::MOUSE_DOUBLE_CLICK)
    {
        NotifyDblClick();
        OnClick();
    }
    else if (eType == CInputEvent::MOUSE_BUTTON_PRESSED && eButton == CInputEvent::MOUSE_BUTTON_RIGHT)
    {
        // A right press only arms the pending flag; the right click is reported on the matching
        // release over the button.
        m_nRightPressPending = 1;
    }
    else if (eType == CInputEvent::MOUSE_BUTTON_RELEASED && eButton == CInputEvent::MOUSE_BUTTON_RIGHT)
    {
        if (m_nRightPressPending == 0)
        {
            // A right release with no press recorded over this button is left untaken for other
            // objects.
            return false;
        }
        m_nRightPressPending = 0;
        NotifyRightClick(this);
    }
    else if (eType == CInputEvent::MOUSE_BUTTON_PRESSED || eType == CInputEvent::MOUSE_BUTTON_RELEASED)
    {
        // A left release over an idle drag button starts a drag as a press does.
        if (m_eState != BUTTON_DISABLED && m_eState != BUTTON_DRAGGED && eButton == CInputEvent::MOUSE_BUTTON_LEFT)
        {
            // A left press goes straight to dragged, never through down.
            m_eState = BUTTON_DRAGGED;
            NotifyDowned();
        }
    }
    else
    {
        // Any other mouse event type, such as movement. A press or drag that finds the left button
        // up counts as a click. Then, with no button held at all, the state settles on over.
        if (!IsLeftDown(pMouse) && (m_eState == BUTTON_DOWN || m_eState == BUTTON_DRAGGED))
        {
            m_eState = BUTTON_OVER;
            NotifyClicked();
        }
        if (m_eState != BUTTON_DISABLED && !IsAnyDown(pMouse))
        {
            m_eState = BUTTON_OVER;
        }
    }
    // Every mouse event that reaches this point while over the button is consumed.
    Event.Take();
    return true;
}

// The per-frame pass. A drag ends when the left button is up. A non-dragging state ends when the
// pointer leaves. While dragging, each moved frame reports a click so observers can follow the
// slider or window.
void CButtonDrag::Update(CMouse* pMouse)
{
    // Without a mouse the pointer reads as (0, 0).
    CPoint<int> const Pointer = pMouse != nullptr ? pMouse->GetAbsPos() : CPoint<int>(0, 0);
    if (m_eState != BUTTON_DISABLED)
    {
        if (!IsLeftDown(pMouse) || (m_eState != BUTTON_DRAGGED && !m_bMouseOver))
        {
            // NotifyUpped fires only on the change to up, not on every idle update.
            if (m_eState != BUTTON_UP)
            {
                NotifyUpped();
            }
            m_eState = BUTTON_UP;
        }
        // A step is any change of the pointer, compared coordinate by coordinate.
        if (m_eState == BUTTON_DRAGGED && (Pointer.x != m_LastPointer.x || Pointer.y != m_LastPointer.y))
        {
            NotifyClicked();
        }
        // A pending right press is dropped once the pointer has left and the right button is up,
        // unless the state is held.
        if (!m_bMouseOver && m_nRightPressPending != 0 && (pMouse == nullptr || !pMouse->IsPressedRight()) &&
            !m_bStateHeld)
        {
            m_nRightPressPending = 0;
        }
    }
    // Recorded even while disabled, so the first update after enabling compares against a fresh
    // pointer.
    m_LastPointer = Pointer;
    ActivateCurrentState(pMouse);
}

// A left button already held while the pointer arrives gives pressed-elsewhere, so sliding onto
// the button never starts a drag. For example, outside with left held, then over with left held,
// gives pressed-elsewhere. The state stays so while held, and becomes over on release. Both early
// returns skip ActivateCurrentState, so the picture keeps its last frame.
void CButtonDrag::UpdateInner(CMouse* pMouse)
{
    bool const bLeft = IsLeftDown(pMouse);
    if (m_eState != BUTTON_DRAGGED && !m_bWasOver && m_bMouseOver && bLeft)
    {
        m_eState = BUTTON_PRESSED_ELSEWHERE;
        m_bWasOver = m_bMouseOver;
        return;
    }
    if (m_eState == BUTTON_PRESSED_ELSEWHERE)
    {
        if (!bLeft)
        {
            m_eState = BUTTON_OVER;
        }
        m_bWasOver = m_bMouseOver;
        return;
    }
    if (m_bMouseOver)
    {
        if (!bLeft && (m_eState == BUTTON_DOWN || m_eState == BUTTON_DRAGGED))
        {
            m_eState = BUTTON_OVER;
            NotifyClicked();
        }
        if (m_bWasOver && bLeft)
        {
            // Dragging starts only if the pointer was over the button on the previous call as
            // well.
            m_eState = BUTTON_DRAGGED;
        }
        if (!IsAnyDown(pMouse))
        {
            m_eState = BUTTON_OVER;
        }
    }
    else if (m_eState == BUTTON_DOWN)
    {
        m_eState = BUTTON_UP;
    }
    if (!bLeft)
    {
        // With the left button up, every call ends in up, overriding the over set just above. A
        // click has still been notified.
        m_eState = BUTTON_UP;
    }
    else if (m_eState == BUTTON_DRAGGED)
    {
        // Unlike Update, a held drag reports a click on every call, whether the pointer moved or
        // not.
        NotifyClicked();
    }
    m_bWasOver = m_bMouseOver;
    ActivateCurrentState(pMouse);
}

// Frames 1 up, 2 down or dragged, 3 over, 4 disabled. Over only starts the clock. Up, down and
// dragged hide the box and stop the clock. Disabled stops the clock but leaves the box alone.
// Pressed-elsewhere changes nothing.
void CButtonDrag::ActivateCurrentState(CMouse* /*pMouse*/)
{
    switch (m_eState)
    {
    case BUTTON_UP:
        ShowFrame(1);
        break;
    case BUTTON_DOWN:
    case BUTTON_DRAGGED:
        ShowFrame(2);
        break;
    case BUTTON_OVER:
        ShowFrame(3);
        if (m_pClock->GetTime() == 0.0)
        {
            m_pClock->Start();
        }
        return;
    case BUTTON_DISABLED:
        ShowFrame(4);
        m_pClock->Stop();
        return;
    default:
        return;
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
    m_pClock->Stop();
}

// Unlike the resizeable and track MoveTo, this one leaves the tooltip box where it was.
void CButtonDrag::MoveTo(CVector2<short> const& Position)
{
    m_Position = Position;
    if (m_pSprite != nullptr)
    {
        m_pSprite->MoveTo(CPoint<int>(Position.x, Position.y));
    }
}

void CButtonDrag::SetSize(CVector2<short> Size)
{
    // From here on GetSize answers m_Size, even if the sprite keeps its own size.
    m_Size = Size;
    m_bSized = true;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetSize(Size);
    }
}

CVector2<short> CButtonDrag::GetSize()
{
    if (m_bSized)
    {
        return m_Size;
    }
    return m_pSprite != nullptr ? m_pSprite->GetSize() : CVector2<short>(0, 0);
}

void CButtonDrag::SetIsWindow(bool bIsWindow, TWindow* pWindow)
{
    m_bIsWindow = bIsWindow;
    m_pWindow = pWindow;
}

// ParentTypeName is ignored. The tooltip strings are kept as copies besides the text given to the
// box.
CButtonDragResizeable::CButtonDragResizeable(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui,
                                             CString const& SpriteName, CVector2<short> Position,
                                             CString /*ParentTypeName*/, CString TooltipBoxType, CString TooltipText,
                                             CString DelayedTooltipText, C2dObject* pParent)
    : CSpriteButton(pType, Graphics, Gui, SpriteName, Position, TooltipBoxType, TooltipText, pParent),
      m_TooltipBoxType(TooltipBoxType),
      m_TooltipText(TooltipText),
      m_DelayedTooltipText(DelayedTooltipText)
{
}

// Also re-places the tooltip box at its offset from the new position.
void CButtonDragResizeable::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    if (m_pSprite != nullptr)
    {
        m_pSprite->MoveTo(CPoint<int>(Position.x, Position.y));
    }
    MoveTooltipBox();
}

void CButtonDragResizeable::SetSize(short nWidth, short nHeight)
{
    // No sized flag is set. GetSize always answers m_Size, which is (0, 0) until this is called.
    m_Size = CVector2<short>(nWidth, nHeight);
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetSize(m_Size);
    }
}

void CButtonDragResizeable::SetIsWindow(bool bIsWindow, TWindow* pWindow)
{
    m_bIsWindow = bIsWindow;
    m_pWindow = pWindow;
}

// Unlike CButtonDrag there is no pressed-elsewhere guard, so a left press over the piece enters
// dragged at once. Each call with left held while dragged reports NotifyDragged. Each call with
// left up sets up and calls NotifyUpped, even when the state was already up.
void CButtonDragResizeable::UpdateInner(CMouse* pMouse)
{
    bool const bLeft = IsLeftDown(pMouse);
    if (m_bMouseOver)
    {
        if (!bLeft && (m_eState == BUTTON_DOWN || m_eState == BUTTON_DRAGGED))
        {
            m_eState = BUTTON_OVER;
            NotifyDragged();
        }
        if (bLeft)
        {
            m_eState = BUTTON_DRAGGED;
        }
        if (!IsAnyDown(pMouse))
        {
            m_eState = BUTTON_OVER;
        }
    }
    else if (m_eState == BUTTON_DOWN && !bLeft)
    {
        m_eState = BUTTON_UP;
    }
    if (!bLeft)
    {
        m_eState = BUTTON_UP;
        NotifyUpped();
    }
    else if (m_eState == BUTTON_DRAGGED)
    {
        NotifyDragged();
    }
    ActivateCurrentState(pMouse);
}

// Both over and the default case show frame 1, so only disabled, with frame 4, changes the
// picture. In over, the box is activated between 0.5 and 2 s with the string it was given at
// construction. Neither the delayed text nor any later text change is used here.
void CButtonDragResizeable::ActivateCurrentState(CMouse* /*pMouse*/)
{
    switch (m_eState)
    {
    case BUTTON_OVER:
        ShowFrame(1);
        if (m_pClock->GetTime() == 0.0)
        {
            m_pClock->Start();
        }
        if (m_pTooltipBox != nullptr && m_pClock->GetTime() > DRAG_TOOLTIP_DELAY &&
            m_pClock->GetTime() < DRAG_DELAYED_TOOLTIP_DELAY)
        {
            m_pTooltipBox->Activate();
        }
        break;
    case BUTTON_DISABLED:
        ShowFrame(4);
        m_pClock->Stop();
        break;
    default:
        ShowFrame(1);
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
        }
        m_pClock->Stop();
        break;
    }
}

CTrack::CTrack(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
               CVector2<short> Position, CString /*ParentTypeName*/, CString TooltipBoxType, CString TooltipText,
               CString DelayedTooltipText, C2dObject* pParent)
    : CSpriteButton(pType, Graphics, Gui, SpriteName, Position, TooltipBoxType, TooltipText, pParent),
      m_TooltipBoxType(TooltipBoxType),
      m_TooltipText(TooltipText),
      m_DelayedTooltipText(DelayedTooltipText)
{
    // Activated at construction, so the track is drawn before any Show, although m_bShown stays
    // false.
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
    }
}

void CTrack::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    if (m_pSprite != nullptr)
    {
        m_pSprite->MoveTo(CPoint<int>(Position.x, Position.y));
    }
    MoveTooltipBox();
}

CVector2<short> CTrack::GetSize()
{
    // Without a sprite this falls back to m_Size, which is (0, 0) unless SetSize was called.
    if (m_bSized || m_pSprite == nullptr)
    {
        return m_Size;
    }
    return m_pSprite->GetSize();
}

void CTrack::SetSize(short nWidth, short nHeight)
{
    m_Size = CVector2<short>(nWidth, nHeight);
    m_bSized = true;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetSize(CVector2<short>(nWidth, nHeight));
    }
}

// Frames match CButtonDrag except that dragged is left to the default. Over hands the tooltip
// timing to HoverTooltip. Up, down and disabled hide the box and stop the clock.
void CTrack::ActivateCurrentState(CMouse* /*pMouse*/)
{
    switch (m_eState)
    {
    case BUTTON_UP:
        ShowFrame(1);
        break;
    case BUTTON_DOWN:
        ShowFrame(2);
        break;
    case BUTTON_OVER:
        ShowFrame(3);
        HoverTooltip(m_TooltipText, m_DelayedTooltipText);
        return;
    case BUTTON_DISABLED:
        ShowFrame(4);
        break;
    default:
        return;
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
    m_pClock->Stop();
}
