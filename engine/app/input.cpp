// The input devices (mouse and keyboard), their null stand-ins, and the key and input events.
#include "engine/app/input.h"

#include "port/platform/keyboardcursor.h"

namespace
{
// Virtual-key codes the key events name.
constexpr int KEY_TAB = 9;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_CONTROL = 17;
constexpr int KEY_PAUSE = 19;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_PAGE_UP = 33;
constexpr int KEY_PAGE_DOWN = 34;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_INSERT = 45;
constexpr int KEY_DELETE = 46;
// F1 to F24 are consecutive codes, so IsFunctionKey can test one range.
constexpr int KEY_F1 = 112;
constexpr int KEY_F24 = 135;

// GetKeyState returns a 16-bit signed value whose top bit is set while the key is down; the cast
// to unsigned keeps the mask test free of sign extension.
constexpr uint16_t KEY_HELD_BIT = 0x8000u;

// Read when asked, not when the message came: a modifier released since then no longer counts.
bool IsHeld(int nCode)
{
    return (static_cast<uint16_t>(GetKeyState(nCode)) & KEY_HELD_BIT) != 0;
}

bool IsControlHeld()
{
    return IsHeld(KEY_CONTROL);
}

bool IsShiftHeld()
{
    return IsHeld(KEY_SHIFT);
}
} // namespace

CKeyEvent::CKeyEvent()
    : m_nKey(0),
      m_nMessage(0)
{
}

CKeyEvent::CKeyEvent(int nKey, unsigned int nMessage)
    : m_nKey(nKey),
      m_nMessage(nMessage)
{
}

bool CKeyEvent::IsKeyMessage(int nKey) const
{
    // Any message other than a character one counts, not only 256. The character test is needed
    // because character codes overlap key codes: the character '%' is 37, the same as KEY_LEFT.
    return m_nKey == nKey && m_nMessage != CHARACTER_MESSAGE;
}

bool CKeyEvent::IsCharMsg() const
{
    return m_nMessage == CHARACTER_MESSAGE;
}

bool CKeyEvent::IsUniCode() const
{
    // This is the same test as IsCharMsg, so every character message is taken as Unicode.
    return m_nMessage == CHARACTER_MESSAGE;
}

CString CKeyEvent::GetString() const
{
    if (!IsCharMsg())
    {
        return CString();
    }
    // Only the low byte is kept: a character code of 321 (0x141) gives the character 65 (0x41).
    return CString(static_cast<char>(static_cast<uint32_t>(m_nKey) & 0xFFu));
}

bool CKeyEvent::IsEmpty() const
{
    return m_nKey == 0 && m_nMessage == 0;
}

bool CKeyEvent::IsTab() const
{
    // Unlike the other key tests, Tab and Escape compare only the code, so they also match the
    // character messages 9 and 27.
    return m_nKey == KEY_TAB;
}

bool CKeyEvent::IsEscape() const
{
    return m_nKey == KEY_ESCAPE;
}

bool CKeyEvent::IsHome() const
{
    return IsKeyMessage(KEY_HOME);
}

bool CKeyEvent::IsEnd() const
{
    return IsKeyMessage(KEY_END);
}

bool CKeyEvent::IsPageUp() const
{
    return IsKeyMessage(KEY_PAGE_UP);
}

bool CKeyEvent::IsPageDown() const
{
    return IsKeyMessage(KEY_PAGE_DOWN);
}

bool CKeyEvent::IsFunctionKey() const
{
    return m_nKey >= KEY_F1 && m_nKey <= KEY_F24 && m_nMessage != CHARACTER_MESSAGE;
}

bool CKeyEvent::IsUp() const
{
    return IsKeyMessage(KEY_UP);
}

bool CKeyEvent::IsDown() const
{
    return IsKeyMessage(KEY_DOWN);
}

bool CKeyEvent::IsShift() const
{
    return IsKeyMessage(KEY_SHIFT);
}

bool CKeyEvent::IsControl() const
{
    return IsKeyMessage(KEY_CONTROL);
}

bool CKeyEvent::IsPause() const
{
    return IsKeyMessage(KEY_PAUSE);
}

bool CKeyEvent::IsLeft() const
{
    // The modifiers are sampled now, so an event queued while Control was held reads as plain Left
    // once Control is released.
    return IsKeyMessage(KEY_LEFT) && !IsControlHeld() && !IsShiftHeld();
}

bool CKeyEvent::IsRight() const
{
    return IsKeyMessage(KEY_RIGHT) && !IsControlHeld() && !IsShiftHeld();
}

bool CKeyEvent::IsLeftAndControll() const
{
    // Shift is not excluded here, so Left with Control and Shift both held matches this and
    // IsLeftAndShift alike.
    return IsKeyMessage(KEY_LEFT) && IsControlHeld();
}

bool CKeyEvent::IsRightAndControll() const
{
    return IsKeyMessage(KEY_RIGHT) && IsControlHeld();
}

bool CKeyEvent::IsLeftAndShift() const
{
    return IsKeyMessage(KEY_LEFT) && IsShiftHeld();
}

bool CKeyEvent::IsRightAndShift() const
{
    return IsKeyMessage(KEY_RIGHT) && IsShiftHeld();
}

bool CKeyEvent::IsCopy() const
{
    return IsKeyMessage(KEY_INSERT) && IsControlHeld();
}

bool CKeyEvent::IsPaste() const
{
    return IsKeyMessage(KEY_INSERT) && IsShiftHeld();
}

bool CKeyEvent::IsDelete() const
{
    // Control is not excluded, so Control+Delete counts as Delete.
    return IsKeyMessage(KEY_DELETE) && !IsShiftHeld();
}

bool CKeyEvent::IsEnter() const
{
    return false;
}

bool CKeyEvent::IsLeftShift() const
{
    return false;
}

// A key event has no mouse: the pointer is null and the mouse kind and button are NONE.
CInputEvent::CInputEvent(CKeyEvent const& KeyEvent)
    : m_KeyEvent(KeyEvent),
      m_nType(KEY_EVENT),
      m_pMouse(nullptr),
      m_eMouseType(MOUSE_EVENT_NONE),
      m_eMouseButton(MOUSE_BUTTON_NONE),
      m_bTaken(false)
{
}

// A mouse event carries the empty key event (0, 0), so all its key tests fail.
CInputEvent::CInputEvent(CMouse* pMouse, EMouseEventType eType, EMouseButton eButton)
    : m_KeyEvent(0, 0),
      m_nType(MOUSE_EVENT),
      m_pMouse(pMouse),
      m_eMouseType(eType),
      m_eMouseButton(eButton),
      m_bTaken(false)
{
}

bool CInputEvent::IsSpecialKey(CKeyEvent const& KeyEvent)
{
    // Character messages stop here, so only Tab counts among them: a character 27 is not treated
    // as Escape even though IsEscape matches it.
    if (KeyEvent.IsCharMsg())
    {
        return KeyEvent.IsTab();
    }
    // Every Left or Right key message qualifies through one of its three modifier variants. Insert
    // qualifies only with Control or Shift, and Delete only without Shift, since those are the
    // only forms the tests accept. IsEnter and IsLeftShift never add a match.
    return KeyEvent.IsDown() || KeyEvent.IsUp() || KeyEvent.IsLeft() || KeyEvent.IsRight() || KeyEvent.IsCopy() ||
           KeyEvent.IsDelete() || KeyEvent.IsEnter() || KeyEvent.IsHome() || KeyEvent.IsLeftAndControll() ||
           KeyEvent.IsLeftAndShift() || KeyEvent.IsRightAndShift() || KeyEvent.IsLeftShift() || KeyEvent.IsShift() ||
           KeyEvent.IsControl() || KeyEvent.IsPaste() || KeyEvent.IsPause() || KeyEvent.IsRightAndControll() ||
           KeyEvent.IsEnd() || KeyEvent.IsEscape() || KeyEvent.IsFunctionKey() || KeyEvent.IsPageDown() ||
           KeyEvent.IsPageUp() || KeyEvent.IsTab();
}

CMouse::CMouse()
    : CMouseButtonPressedObservable(true),
      CMouseButtonReleasedObservable(true),
      CMouseDoubleClickObservable(true),
      CMouseMovedObservable(true),
      CMouseWheelObservable(true),
      m_nCursor(0)
{
}

CMouse::~CMouse() = default;

CMouse::MOUSE_CURSOR CMouse::GetCursor() const
{
    return m_nCursor;
}

void CNullMouse::SetCursor(MOUSE_CURSOR /*nCursor*/)
{
}

void CNullMouse::LoadCursors(CArray<CString> const& /*Paths*/)
{
}

// There is no movement, so the per-frame update reports the cursor as unmoved.
bool CNullMouse::Refresh()
{
    return false;
}

// Every window message is answered as not being a mouse message.
bool CNullMouse::Refresh(int /*nMessage*/, int /*wParam*/, int /*lParam*/)
{
    return false;
}

void CNullMouse::SetSensitivity(int /*nSensitivity*/)
{
}

void CNullMouse::SetWheelSensitivity(int /*nSensitivity*/)
{
}

bool CNullMouse::IsPressedRight() const
{
    return false;
}

bool CNullMouse::IsPressedLeft() const
{
    return false;
}

bool CNullMouse::IsPressedMiddle() const
{
    return false;
}

void CNullMouse::SetAbsolutePosition(CPoint<int> const& /*Position*/)
{
}

void CNullMouse::SetConstraint(CPoint<int> const& /*Constraint*/)
{
}

CPoint<int> CNullMouse::GetRelPos() const
{
    return CPoint<int>(0, 0);
}

CPoint<int> CNullMouse::GetAbsPos() const
{
    return CPoint<int>(0, 0);
}

int CNullMouse::GetAbsMouseWheel() const
{
    return 0;
}

int CNullMouse::GetRelMouseWheel() const
{
    return 0;
}

// No mouse message ever arrives, so this stays false.
bool CNullMouse::KeyInput() const
{
    return false;
}

void CNullMouse::ConstrainPosToScreen()
{
}

CKeyBoard::CKeyBoard()
    : CKeyPressedObservable(true),
      CKeyReleasedObservable(true)
{
}

CKeyBoard::~CKeyBoard() = default;

bool CNullKeyBoard::Refresh()
{
    return false;
}

bool CNullKeyBoard::Refresh(int /*nMessage*/, int /*wParam*/, int /*lParam*/)
{
    return false;
}

// Every key query answers false, whatever the code.
bool CNullKeyBoard::IsKeyPressed(unsigned int /*nCode*/, bool /*bFlag*/) const
{
    return false;
}

bool CNullKeyBoard::IsKeyPressed(unsigned int /*nCode*/) const
{
    return false;
}

bool CNullKeyBoard::IsKeyDown(unsigned int /*nCode*/) const
{
    return false;
}

bool CNullKeyBoard::IsShiftDown() const
{
    return false;
}

bool CNullKeyBoard::IsControlDown() const
{
    return false;
}

// This returns a fresh empty array, not the inherited m_LastPressed.
CArray<unsigned int> CNullKeyBoard::GetLastPressed() const
{
    return CArray<unsigned int>();
}

// Every name gives the empty event, which IsEmpty recognises as unknown.
CKeyEvent CNullKeyBoard::GetEventFromName(CString const& /*Name*/) const
{
    return CKeyEvent();
}
