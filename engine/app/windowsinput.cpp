// The mouse and keyboard fed by the window messages of the Win32-style platform layer.
#include "engine/app/windowsinput.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "engine/system/log.h"
#include "port/platform/keyboardcursor.h"

namespace
{
// The button values index both the point triple and the pressed flags in TakeButtonMessage, so
// they must stay 0, 1 and 2 in left, right, middle order.
enum EButton : int32_t
{
    BUTTON_LEFT = 0,
    BUTTON_RIGHT = 1,
    BUTTON_MIDDLE = 2,
};

enum EButtonChange : int32_t
{
    BUTTON_DOWN,
    BUTTON_UP,
    BUTTON_DOUBLE_CLICK,
};

struct SButtonMessage
{
    int nMessage;
    EButton eButton;
    EButtonChange eChange;
};

// Each button message maps to its button and change; a message inside the handled range that is
// missing here still counts as mouse input but notifies nothing.
constexpr SButtonMessage BUTTON_MESSAGES[] = {
    {WM_LBUTTONDOWN, BUTTON_LEFT, BUTTON_DOWN},     {WM_LBUTTONUP, BUTTON_LEFT, BUTTON_UP},
    {WM_LBUTTONDBLCLK, BUTTON_LEFT, BUTTON_DOUBLE_CLICK}, {WM_RBUTTONDOWN, BUTTON_RIGHT, BUTTON_DOWN},
    {WM_RBUTTONUP, BUTTON_RIGHT, BUTTON_UP},        {WM_RBUTTONDBLCLK, BUTTON_RIGHT, BUTTON_DOUBLE_CLICK},
    {WM_MBUTTONDOWN, BUTTON_MIDDLE, BUTTON_DOWN},   {WM_MBUTTONUP, BUTTON_MIDDLE, BUTTON_UP},
    {WM_MBUTTONDBLCLK, BUTTON_MIDDLE, BUTTON_DOUBLE_CLICK},
};

// The original scaled wheel deltas by 0.1 held in single precision, whose
// value in double is slightly above a tenth.
constexpr double WHEEL_STEP_FACTOR = static_cast<double>(0.1f);

constexpr int MIN_SENSITIVITY = 1;
constexpr int MAX_SENSITIVITY = 4;

struct SKeyName
{
    char const* pName;
    int nKey;
    unsigned int nMessage;
};

// Escape, space and enter are matched by their character message, since they also arrive as
// characters; the arrows, page keys and F1 are matched by key-down.
constexpr SKeyName KEY_NAMES[] = {
    {"RIGHT", VK_RIGHT, CKeyEvent::KEY_DOWN_MESSAGE},    {"LEFT", VK_LEFT, CKeyEvent::KEY_DOWN_MESSAGE},
    {"ESCAPE", VK_ESCAPE, CKeyEvent::CHARACTER_MESSAGE}, {"SPACE", VK_SPACE, CKeyEvent::CHARACTER_MESSAGE},
    {"ENTER", VK_RETURN, CKeyEvent::CHARACTER_MESSAGE},  {"PAGE_UP", VK_PRIOR, CKeyEvent::KEY_DOWN_MESSAGE},
    {"PAGE_DOWN", VK_NEXT, CKeyEvent::KEY_DOWN_MESSAGE}, {"F1", VK_F1, CKeyEvent::KEY_DOWN_MESSAGE},
};

// Key codes index both state tables; wParam is cast to unsigned first, so a negative value lands
// above the table and has no slot.
bool HasSlot(unsigned int nCode)
{
    return nCode < CKeyBoard::NO_OF_KEY_CODES;
}
} // namespace

// Cursor handles start null until LoadCursors fills them; sensitivity starts at 5 and wheel
// sensitivity at 1.
CWindowsMouse::CWindowsMouse(HWND hWnd, bool bFullScreen, int x, int y, int32_t nConstraintX, int32_t nConstraintY)
    : m_nRelativeX(0),
      m_nRelativeY(0),
      m_nRelativeWheel(0),
      m_nPositionX(x),
      m_nPositionY(y),
      m_nTotalWheel(0),
      m_bLeftPressed(false),
      m_bRightPressed(false),
      m_bMiddlePressed(false),
      m_nSensitivity(5),
      m_nWheelSensitivity(1),
      m_nConstraintX(nConstraintX),
      m_nConstraintY(nConstraintY),
      m_bWheelPending(false),
      m_bMouseInput(false),
      m_hWnd(hWnd),
      m_bFullScreen(bFullScreen),
      m_Cursors{}
{
}

void CWindowsMouse::SetCursor(MOUSE_CURSOR nCursor)
{
    if (nCursor < 0 || nCursor >= NO_OF_CURSORS)
    {
        return;
    }
    // The normal cursor is applied again every time: the frame re-applies the
    // current cursor when the window is activated or asks for its cursor.
    if (nCursor == m_nCursor && nCursor != 0)
    {
        return;
    }
    m_nCursor = nCursor;
    ::SetCursor(m_Cursors[static_cast<size_t>(nCursor)]);
}

void CWindowsMouse::LoadCursors(CArray<CString> const& Paths)
{
    m_Cursors.fill(nullptr);
    for (size_t i = 0; i < m_Cursors.size(); ++i)
    {
        if (i < Paths.size() && !Paths[i].IsEmpty())
        {
            m_Cursors[i] = LoadCursorFromFileA(Paths[i].GetCharPtr());
            if (m_Cursors[i] == nullptr)
            {
                m_Cursors[i] = LoadCursorA(nullptr, IDC_ARROW);
                Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Error loading cursor: " << Paths[i] << std::endl;
            }
        }
        else
        {
            m_Cursors[i] = LoadCursorA(nullptr, IDC_ARROW);
        }
    }
}

bool CWindowsMouse::Refresh()
{
    // Mouse input is true only from a handled message until the next frame refresh.
    m_bMouseInput = false;
    POINT Cursor{0, 0};
    GetCursorPos(&Cursor);
    // Motion is measured from the stored, clamped position, not from the last cursor reading. With
    // constraint 800, stored 800 and the cursor at 810, the motion is 10 and the stored position
    // stays 800.
    m_nRelativeX = Cursor.x - m_nPositionX;
    m_nRelativeY = Cursor.y - m_nPositionY;
    bool const bMoved = m_nRelativeX != 0 || m_nRelativeY != 0;
    if (bMoved)
    {
        NotifyMouseMoved(CPoint<int>(Cursor.x, Cursor.y));
    }
    m_nPositionX += m_nRelativeX;
    m_nPositionY += m_nRelativeY;
    ConstrainPosToScreen();
    // A wheel message's steps stay visible for the frame after it, then go.
    if (m_bWheelPending)
    {
        m_bWheelPending = false;
    }
    else
    {
        m_nRelativeWheel = 0;
    }
    return bMoved;
}

bool CWindowsMouse::Refresh(int nMessage, int wParam, int lParam)
{
    // Only the wheel and button messages count as mouse input; any other message answers false and
    // leaves the flag as it was.
    if (nMessage == static_cast<int>(WM_MOUSEWHEEL))
    {
        TakeWheelMessage(wParam);
    }
    else if (nMessage >= static_cast<int>(WM_LBUTTONDOWN) && nMessage <= static_cast<int>(WM_MBUTTONDBLCLK))
    {
        TakeButtonMessage(nMessage, lParam);
    }
    else
    {
        return false;
    }
    m_bMouseInput = true;
    return true;
}

void CWindowsMouse::TakeButtonMessage(int nMessage, int lParam)
{
    for (SButtonMessage const& Button : BUTTON_MESSAGES)
    {
        if (Button.nMessage != nMessage)
        {
            continue;
        }
        // Buttons other than the one changed get (-1, -1); the low word of lParam is x and the
        // high word is y, both read as unsigned 16-bit values.
        CMouseButtonPoints Points{CPoint<int>(-1, -1), CPoint<int>(-1, -1), CPoint<int>(-1, -1)};
        uint32_t const nParameter = static_cast<uint32_t>(lParam);
        Points[static_cast<size_t>(Button.eButton)] = CPoint<int>(LOWORD(nParameter), HIWORD(nParameter));

        bool* const pPressed[] = {&m_bLeftPressed, &m_bRightPressed, &m_bMiddlePressed};
        switch (Button.eChange)
        {
        case BUTTON_DOWN:
            *pPressed[Button.eButton] = true;
            NotifyMouseButtonPressed(Points);
            break;
        case BUTTON_UP:
            *pPressed[Button.eButton] = false;
            NotifyMouseButtonReleased(Points);
            break;
        // A double click notifies but leaves the pressed flag as the down and up messages set it.
        case BUTTON_DOUBLE_CLICK:
            NotifyMouseDoubleClick(Points);
            break;
        }
        return;
    }
}

void CWindowsMouse::TakeWheelMessage(int wParam)
{
    int const nSteps = WheelSteps(GET_WHEEL_DELTA_WPARAM(static_cast<WPARAM>(wParam)));
    m_nRelativeWheel = nSteps;
    NotifyMouseWheel(nSteps);
    m_nTotalWheel += nSteps;
    // The next frame refresh clears this flag and keeps the steps; the refresh after that zeroes
    // them.
    m_bWheelPending = true;
}

int CWindowsMouse::WheelSteps(int nDelta)
{
    // Rounding is upward on the magnitude, so any nonzero delta gives at least one step. A delta
    // of -240 gives 24.0000004, which ceils to 25 and so returns -25; a delta of 1 gives 1, and 0
    // gives 0.
    int const nSteps = static_cast<int>(std::ceil(std::abs(static_cast<double>(nDelta)) * WHEEL_STEP_FACTOR));
    return nDelta < 0 ? -nSteps : nSteps;
}

void CWindowsMouse::SetSensitivity(int nSensitivity)
{
    if (nSensitivity >= MIN_SENSITIVITY && nSensitivity <= MAX_SENSITIVITY)
    {
        m_nSensitivity = nSensitivity;
    }
}

void CWindowsMouse::SetWheelSensitivity(int nSensitivity)
{
    m_nWheelSensitivity = nSensitivity;
}

bool CWindowsMouse::IsPressedRight() const
{
    return m_bRightPressed;
}

bool CWindowsMouse::IsPressedLeft() const
{
    return m_bLeftPressed;
}

bool CWindowsMouse::IsPressedMiddle() const
{
    return m_bMiddlePressed;
}

void CWindowsMouse::SetAbsolutePosition(CPoint<int> const& Position)
{
    m_nPositionX = Position.x;
    m_nPositionY = Position.y;
    ConstrainPosToScreen();
}

void CWindowsMouse::SetConstraint(CPoint<int> const& Constraint)
{
    m_nConstraintX = Constraint.x;
    m_nConstraintY = Constraint.y;
}

CPoint<int> CWindowsMouse::GetRelPos() const
{
    return CPoint<int>(m_nRelativeX, m_nRelativeY);
}

CPoint<int> CWindowsMouse::GetAbsPos() const
{
    POINT Cursor{0, 0};
    GetCursorPos(&Cursor);
    return CPoint<int>(Cursor.x, Cursor.y);
}

int CWindowsMouse::GetAbsMouseWheel() const
{
    // Total steps times wheel sensitivity: two notches of 120 make 26 steps, and with sensitivity
    // 2 the result is 52.
    return m_nTotalWheel * m_nWheelSensitivity;
}

int CWindowsMouse::GetRelMouseWheel() const
{
    return m_nRelativeWheel * m_nWheelSensitivity;
}

bool CWindowsMouse::KeyInput() const
{
    return m_bMouseInput;
}

void CWindowsMouse::ConstrainPosToScreen()
{
    // Bounds are inclusive, so with constraint 799 the position runs from 0 to 799; the upper test
    // comes second, so a negative constraint wins over the zero floor.
    if (m_nPositionX < 0)
    {
        m_nPositionX = 0;
    }
    if (m_nPositionX > m_nConstraintX)
    {
        m_nPositionX = m_nConstraintX;
    }
    if (m_nPositionY < 0)
    {
        m_nPositionY = 0;
    }
    if (m_nPositionY > m_nConstraintY)
    {
        m_nPositionY = m_nConstraintY;
    }
}

// Same range as SetCursor; a number outside it answers null instead of a handle.
HCURSOR CWindowsMouse::GetCursorHandle(MOUSE_CURSOR nCursor) const
{
    if (nCursor < 0 || nCursor >= NO_OF_CURSORS)
    {
        return nullptr;
    }
    return m_Cursors[static_cast<size_t>(nCursor)];
}

CWindowsKeyBoard::CWindowsKeyBoard(HWND /*hWnd*/)
    : m_Down{},
      m_Pressed{}
{
}

bool CWindowsKeyBoard::Refresh()
{
    for (size_t nCode = 0; nCode < NO_OF_KEY_CODES; ++nCode)
    {
        // A nonzero state leaves the key as it was, so a key becomes down only through a message;
        // polling can only release it.
        if (GetAsyncKeyState(static_cast<int32_t>(nCode)) == 0)
        {
            m_Down[nCode] = false;
        }
        // Presses last from the messages of one frame until the next refresh.
        m_Pressed[nCode] = false;
    }
    return true;
}

bool CWindowsKeyBoard::Refresh(int nMessage, int wParam, int /*lParam*/)
{
    // Key-down and character codes share one table, so a character marks the slot of its own code;
    // the function answers true for every message.
    bool const bKeyMessage = nMessage == static_cast<int>(CKeyEvent::KEY_DOWN_MESSAGE) ||
                             nMessage == static_cast<int>(CKeyEvent::CHARACTER_MESSAGE);
    unsigned int const nCode = static_cast<unsigned int>(wParam);
    if (bKeyMessage && HasSlot(nCode))
    {
        m_Down[nCode] = true;
        m_Pressed[nCode] = true;
    }
    return true;
}

// The flag has no effect here.
bool CWindowsKeyBoard::IsKeyPressed(unsigned int nCode, bool /*bFlag*/) const
{
    return IsKeyPressed(nCode);
}

bool CWindowsKeyBoard::IsKeyPressed(unsigned int nCode) const
{
    return HasSlot(nCode) && m_Pressed[nCode];
}

bool CWindowsKeyBoard::IsKeyDown(unsigned int nCode) const
{
    return HasSlot(nCode) && m_Down[nCode];
}

bool CWindowsKeyBoard::IsShiftDown() const
{
    // VK_SHIFT and VK_CONTROL are below 256, so these index the table without the slot check.
    return m_Down[VK_SHIFT];
}

bool CWindowsKeyBoard::IsControlDown() const
{
    return m_Down[VK_CONTROL];
}

CArray<unsigned int> CWindowsKeyBoard::GetLastPressed() const
{
    return CArray<unsigned int>();
}

CKeyEvent CWindowsKeyBoard::GetEventFromName(CString const& Name) const
{
    for (SKeyName const& Key : KEY_NAMES)
    {
        // Table names are tried first; a one-character name not among them, such as "a", becomes a
        // character event for code 97, and anything else gives the default event.
        if (Name == CString(Key.pName))
        {
            return CKeyEvent(Key.nKey, Key.nMessage);
        }
    }
    if (Name.GetSize() == 1)
    {
        // The character is taken as signed char, so a byte above 127 gives a negative code.
        return CKeyEvent(static_cast<signed char>(Name[0u]), CKeyEvent::CHARACTER_MESSAGE);
    }
    return CKeyEvent();
}
