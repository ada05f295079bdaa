// CButton: the input state machine shared by every button.
#include "graphics/gui/button.h"

void CButton::Enable()
{
    // Only a disabled button changes; a button that is up, over or down keeps its state.
    if (m_eState == BUTTON_DISABLED)
    {
        m_eState = BUTTON_UP;
    }
}

bool CButton::ProcessInput(CInputEvent& Event, CMouse* /*pMouse*/)
{
    if (m_eState != BUTTON_DISABLED)
    {
        // Mouse events count only while the cursor is over the button; events elsewhere fall
        // through untaken.
        if (Event.GetType() == CInputEvent::MOUSE_EVENT && m_bMouseOver)
        {
            CInputEvent::EMouseEventType const eType = Event.GetMouseType();
            CInputEvent::EMouseButton const eButton = Event.GetMouseButton();
            if (eType == CInputEvent::MOUSE_BUTTON_PRESSED && eButton == CInputEvent::MOUSE_BUTTON_LEFT)
            {
                m_eState = BUTTON_DOWN;
                NotifyDowned();
                Event.Take();
            }
            else if (eType == CInputEvent::MOUSE_BUTTON_RELEASED && eButton == CInputEvent::MOUSE_BUTTON_LEFT)
            {
                // A click needs a left press on this button first. Releasing a press that began
                // elsewhere is neither a click nor taken.
                if (m_eState == BUTTON_DOWN)
                {
                    m_eState = BUTTON_OVER;
                    // On a click, the order is: both click notifications, then NotifyUpped, then
                    // OnClick.
                    NotifyClicked();
                    NotifyClicked(this);
                    NotifyUpped();
                    OnClick();
                    Event.Take();
                }
            }
            else if (eType == CInputEvent::MOUSE_DOUBLE_CLICK)
            {
                // A double click returns the button to up and runs OnClick, but sends no click
                // notification.
                m_eState = BUTTON_UP;
                NotifyDblClick();
                OnClick();
                Event.Take();
            }
            else if (eType == CInputEvent::MOUSE_BUTTON_PRESSED && eButton == CInputEvent::MOUSE_BUTTON_RIGHT)
            {
                // A right click pairs press and release like the left button, remembered in
                // m_nRightPressPending instead of the state.
                m_nRightPressPending = 1;
                Event.Take();
            }
            else if (eType == CInputEvent::MOUSE_BUTTON_RELEASED && eButton == CInputEvent::MOUSE_BUTTON_RIGHT)
            {
                if (m_nRightPressPending != 0)
                {
                    m_nRightPressPending = 0;
                    NotifyRightClick(this);
                    Event.Take();
                }
            }
        }
        else if (Event.GetType() == CInputEvent::KEY_EVENT && !m_ShortcutKey.IsEmpty() &&
                 (Event.GetKeyEvent().GetKey() & 0xFF) == (m_ShortcutKey.GetKey() & 0xFF))
        {
            // Only the key's low byte counts, not the message: a shortcut is a click without the state.
            NotifyClicked();
            NotifyClicked(this);
            Event.Take();
        }
    }
    // A shown exclusive button takes every event, even when disabled or when the cursor is
    // elsewhere, so nothing behind it gets input.
    if (m_bShown && IsExclusive())
    {
        Event.Take();
    }
    return Event.IsTaken();
}

void CButton::Update(CMouse* pMouse)
{
    if (m_eState != BUTTON_DISABLED)
    {
        if (m_bMouseOver)
        {
            if (m_eState == BUTTON_DOWN)
            {
                // While the left button is held down over the button, NotifyDowned fires every
                // frame.
                NotifyDowned();
            }
            else if (!m_bStateHeld)
            {
                m_eState = BUTTON_OVER;
            }
        }
        else if (!m_bStateHeld)
        {
            // With no mouse, the buttons count as released.
            bool const bLeftUp = pMouse == nullptr || !pMouse->IsPressedLeft();
            // Once the cursor leaves, over drops to up at once. Down stays while the left button
            // is held, so dragging back over the button and releasing still makes a click.
            if (m_eState == BUTTON_OVER || (m_eState == BUTTON_DOWN && bLeftUp))
            {
                m_eState = BUTTON_UP;
            }
            // A right press is forgotten once the right button is released outside, so a later
            // release over the button fires no right click.
            if (m_nRightPressPending != 0 && (pMouse == nullptr || !pMouse->IsPressedRight()))
            {
                m_nRightPressPending = 0;
            }
        }
    }
    ActivateCurrentState(pMouse);
}

void CButton::UpdateInner(CMouse* pMouse)
{
    if (m_eState != BUTTON_DISABLED)
    {
        bool const bLeft = pMouse != nullptr && pMouse->IsPressedLeft();
        bool const bAny = pMouse != nullptr && (bLeft || pMouse->IsPressedRight() || pMouse->IsPressedMiddle());
        if (m_bMouseOver)
        {
            // UpdateInner polls the mouse instead of taking events. Releasing the left button
            // after down gives over and NotifyClicked, but not the notification with this.
            if (!bLeft && m_eState == BUTTON_DOWN)
            {
                m_eState = BUTTON_OVER;
                NotifyClicked();
            }
            if (bLeft)
            {
                m_eState = BUTTON_DOWN;
                NotifyDowned();
            }
            // Over the button with nothing pressed, the state is over; a held left button leaves
            // it down, since bAny is then true.
            if (!bAny)
            {
                m_eState = BUTTON_OVER;
            }
        }
        else
        {
            // Outside the button, NotifyUpped fires every frame and the state is reset to up.
            NotifyUpped();
            m_eState = BUTTON_UP;
        }
    }
    // As in Update, the current state is applied at the end, even when the button is disabled.
    ActivateCurrentState(pMouse);
}
