// The input devices (mouse and keyboard), their null stand-ins, and the key and input events.
#pragma once

#include <cstdint>

#include "engine/app/inputobservers.h"
#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"

class CMouse;

// One keyboard message: a key-down message (256) with its virtual-key code,
// or a character message (258) with its character code. The empty event is
// (0, 0). Modifiers are read from the platform when a query asks, not when
// the message arrived.
class CKeyEvent
{
public:
    static constexpr uint32_t KEY_DOWN_MESSAGE = 256;
    static constexpr uint32_t CHARACTER_MESSAGE = 258;

    CKeyEvent();
    CKeyEvent(int nKey, unsigned int nMessage);

    int GetKey() const { return m_nKey; }
    unsigned int GetMessage() const { return m_nMessage; }
    bool operator==(CKeyEvent const& Other) const = default;

    bool IsCharMsg() const;
    bool IsUniCode() const;
    // The character of a character message (the key's low byte); otherwise empty.
    CString GetString() const;
    bool IsEmpty() const;

    bool IsTab() const;
    bool IsEscape() const;
    bool IsHome() const;
    bool IsEnd() const;
    bool IsPageUp() const;
    bool IsPageDown() const;
    bool IsFunctionKey() const;
    bool IsUp() const;
    bool IsDown() const;
    bool IsShift() const;
    bool IsControl() const;
    bool IsPause() const;
    // Left and right without Control or Shift held.
    bool IsLeft() const;
    bool IsRight() const;
    bool IsLeftAndControll() const;
    bool IsRightAndControll() const;
    bool IsLeftAndShift() const;
    bool IsRightAndShift() const;
    // Insert with Control, Insert with Shift.
    bool IsCopy() const;
    bool IsPaste() const;
    // Delete without Shift.
    bool IsDelete() const;
    // Enter reaches the program as its character message 13, so these never hold.
    bool IsEnter() const;
    bool IsLeftShift() const;

private:
    bool IsKeyMessage(int nKey) const;

    int32_t m_nKey;
    uint32_t m_nMessage;
};

// One queued input event: a key event, or a mouse event with its kind and button.
class CInputEvent
{
public:
    enum EMouseEventType : int32_t
    {
        MOUSE_EVENT_NONE = 0,
        MOUSE_MOVED = 1,
        // A mouse message arrived since the last refresh.
        MOUSE_INPUT = 2,
        MOUSE_BUTTON_PRESSED = 3,
        MOUSE_BUTTON_RELEASED = 4,
        MOUSE_DOUBLE_CLICK = 5,
    };
    enum EMouseButton : int32_t
    {
        MOUSE_BUTTON_NONE = 0,
        MOUSE_BUTTON_LEFT = 1,
        MOUSE_BUTTON_RIGHT = 2,
        MOUSE_BUTTON_MIDDLE = 3,
        MOUSE_BUTTON_WHEEL = 4,
    };
    static constexpr int32_t MOUSE_EVENT = 0;
    static constexpr int32_t KEY_EVENT = 1;

    explicit CInputEvent(CKeyEvent const& KeyEvent);
    // The mouse is not owned.
    CInputEvent(CMouse* pMouse, EMouseEventType eType, EMouseButton eButton);

    CKeyEvent const& GetKeyEvent() const { return m_KeyEvent; }
    int32_t GetType() const { return m_nType; }
    CMouse* GetMouse() const { return m_pMouse; }
    EMouseEventType GetMouseType() const { return m_eMouseType; }
    EMouseButton GetMouseButton() const { return m_eMouseButton; }
    bool IsTaken() const { return m_bTaken; }
    // Marks the event consumed by the handler that took it.
    void Take() { m_bTaken = true; }

    // Keys that reach the program as key-down messages: arrows, editing and
    // navigation keys, modifiers, Escape, Tab, Pause and the function keys.
    // A character message is special only when it is a Tab.
    static bool IsSpecialKey(CKeyEvent const& KeyEvent);

private:
    CKeyEvent m_KeyEvent;
    int32_t m_nType;
    CMouse* m_pMouse;
    EMouseEventType m_eMouseType;
    EMouseButton m_eMouseButton;
    bool m_bTaken;
};

// The mouse as the engine sees it: buttons, position, wheel and cursor, fed
// with window messages by the application frame and refreshed once a frame.
class CMouse : public CMouseButtonPressedObservable,
               public CMouseButtonReleasedObservable,
               public CMouseDoubleClickObservable,
               public CMouseMovedObservable,
               public CMouseWheelObservable
{
public:
    // A cursor number from 0 to 15; 0 is the normal cursor, 1 the busy one.
    using MOUSE_CURSOR = int32_t;
    static constexpr int32_t NO_OF_CURSORS = 16;

    CMouse();
    CMouse(CMouse const&) = delete;
    CMouse& operator=(CMouse const&) = delete;
    ~CMouse() override;

    // Each observer kind attaches to its own event source.
    using CMouseButtonPressedObservable::Attach;
    using CMouseButtonReleasedObservable::Attach;
    using CMouseDoubleClickObservable::Attach;
    using CMouseMovedObservable::Attach;
    using CMouseWheelObservable::Attach;
    using CMouseButtonPressedObservable::Detach;
    using CMouseButtonReleasedObservable::Detach;
    using CMouseDoubleClickObservable::Detach;
    using CMouseMovedObservable::Detach;
    using CMouseWheelObservable::Detach;

    virtual void SetCursor(MOUSE_CURSOR nCursor) = 0;
    virtual MOUSE_CURSOR GetCursor() const;
    // The cursor files in cursor-number order.
    virtual void LoadCursors(CArray<CString> const& Paths) = 0;
    // The per-frame update; true when the cursor moved.
    virtual bool Refresh() = 0;
    // One window message; true when it was a mouse message.
    virtual bool Refresh(int nMessage, int wParam, int lParam) = 0;
    virtual void SetSensitivity(int nSensitivity) = 0;
    virtual void SetWheelSensitivity(int nSensitivity) = 0;
    virtual bool IsPressedRight() const = 0;
    virtual bool IsPressedLeft() const = 0;
    virtual bool IsPressedMiddle() const = 0;
    virtual void SetAbsolutePosition(CPoint<int> const& Position) = 0;
    virtual void SetConstraint(CPoint<int> const& Constraint) = 0;
    virtual CPoint<int> GetRelPos() const = 0;
    virtual CPoint<int> GetAbsPos() const = 0;
    virtual int GetAbsMouseWheel() const = 0;
    virtual int GetRelMouseWheel() const = 0;
    // True while a mouse message arrived since the last refresh.
    virtual bool KeyInput() const = 0;
    virtual void ConstrainPosToScreen() = 0;

protected:
    MOUSE_CURSOR m_nCursor;
};

// The mouse while no real one exists: nothing pressed, nothing moves.
class CNullMouse : public CMouse
{
public:
    void SetCursor(MOUSE_CURSOR nCursor) override;
    void LoadCursors(CArray<CString> const& Paths) override;
    bool Refresh() override;
    bool Refresh(int nMessage, int wParam, int lParam) override;
    void SetSensitivity(int nSensitivity) override;
    void SetWheelSensitivity(int nSensitivity) override;
    bool IsPressedRight() const override;
    bool IsPressedLeft() const override;
    bool IsPressedMiddle() const override;
    void SetAbsolutePosition(CPoint<int> const& Position) override;
    void SetConstraint(CPoint<int> const& Constraint) override;
    CPoint<int> GetRelPos() const override;
    CPoint<int> GetAbsPos() const override;
    int GetAbsMouseWheel() const override;
    int GetRelMouseWheel() const override;
    bool KeyInput() const override;
    void ConstrainPosToScreen() override;
};

// The keyboard as the engine sees it: which keys are held and which were
// pressed since the last refresh, by virtual-key code (0 to 255).
class CKeyBoard : public CKeyPressedObservable, public CKeyReleasedObservable
{
public:
    static constexpr unsigned int NO_OF_KEY_CODES = 256;

    CKeyBoard();
    CKeyBoard(CKeyBoard const&) = delete;
    CKeyBoard& operator=(CKeyBoard const&) = delete;
    ~CKeyBoard() override;

    using CKeyPressedObservable::Attach;
    using CKeyReleasedObservable::Attach;
    using CKeyPressedObservable::Detach;
    using CKeyReleasedObservable::Detach;

    // The per-frame update.
    virtual bool Refresh() = 0;
    // One window message.
    virtual bool Refresh(int nMessage, int wParam, int lParam) = 0;
    // The flag is not used.
    virtual bool IsKeyPressed(unsigned int nCode, bool bFlag) const = 0;
    virtual bool IsKeyPressed(unsigned int nCode) const = 0;
    virtual bool IsKeyDown(unsigned int nCode) const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual bool IsControlDown() const = 0;
    virtual CArray<unsigned int> GetLastPressed() const = 0;
    // The key event of a shortcut's name; the empty event for an unknown name.
    virtual CKeyEvent GetEventFromName(CString const& Name) const = 0;

protected:
    // Kept for the keyboards that would list their presses; none fills it.
    CArray<unsigned int> m_LastPressed;
};

// The keyboard while no real one exists: no key is ever down.
class CNullKeyBoard : public CKeyBoard
{
public:
    bool Refresh() override;
    bool Refresh(int nMessage, int wParam, int lParam) override;
    bool IsKeyPressed(unsigned int nCode, bool bFlag) const override;
    bool IsKeyPressed(unsigned int nCode) const override;
    bool IsKeyDown(unsigned int nCode) const override;
    bool IsShiftDown() const override;
    bool IsControlDown() const override;
    CArray<unsigned int> GetLastPressed() const override;
    CKeyEvent GetEventFromName(CString const& Name) const override;
};
