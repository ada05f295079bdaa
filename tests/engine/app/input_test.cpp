// Key and input events, the null devices and the window-message mouse and keyboard on the headless platform.
#include "engine/app/input.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appfixture.h"
#include "engine/app/windowsinput.h"
#include "engine/system/log.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/keyboardcursor.h"
#include "support/cursorbytes.h"
#include "support/scratchfolder.h"

namespace
{
using appfixture::TextOf;

// Installs the headless platform backend for each test. Held keys and the cursor position then
// come from what the test sets on it, and TearDown removes the backend again.
class headless_input : public testing::Test
{
protected:
    void SetUp() override { m_pBackend = &UseHeadlessBackend(); }
    void TearDown() override { SetPlatformBackend(nullptr); }

    CHeadlessBackend& Backend() { return *m_pBackend; }

private:
    CHeadlessBackend* m_pBackend = nullptr;
};

// ---------------------------------------------------------------- key events

using KeyQuery = bool (CKeyEvent::*)() const;

// pQuery is the query's name, used in the generated test name. Query is the CKeyEvent member to
// call, nKey and nMessage build the event, and bShift and bControl are held on the backend before
// the call.
struct SKeyCase
{
    char const* pQuery;
    KeyQuery Query;
    int nKey;
    unsigned int nMessage;
    bool bShift;
    bool bControl;
    bool bExpected;
};

class key_event_queries : public headless_input, public testing::WithParamInterface<SKeyCase>
{
};

TEST_P(key_event_queries, AnswerFromKeyMessageAndHeldModifiers)
{
    SKeyCase const& Case = GetParam();
    Backend().SetKeyDown(VK_SHIFT, Case.bShift);
    Backend().SetKeyDown(VK_CONTROL, Case.bControl);
    CKeyEvent const Event(Case.nKey, Case.nMessage);
    // The query is called through the member pointer, so one test body covers every key predicate
    // in the table.
    EXPECT_EQ((Event.*Case.Query)(), Case.bExpected);
}

// DOWN and CHAR are the numeric values of WM_KEYDOWN and WM_CHAR. key_routing builds events from
// the WM_ names and compares them with events built from these.
constexpr unsigned int DOWN = 256;
constexpr unsigned int CHAR = 258;

// Stringizes the query for the case's name and takes its member pointer, so the name and the
// function called cannot disagree.
#define KEY_CASE(query, key, message, shift, control, expected)                                                       \
    SKeyCase                                                                                                           \
    {                                                                                                                  \
        #query, &CKeyEvent::query, key, message, shift, control, expected                                              \
    }

// Each case is named after its query plus its index. The index keeps names unique when one query
// appears in several cases.
INSTANTIATE_TEST_SUITE_P(
    table, key_event_queries,
    testing::Values(
        KEY_CASE(IsCharMsg, 97, CHAR, false, false, true), KEY_CASE(IsCharMsg, 97, DOWN, false, false, false),
        KEY_CASE(IsUniCode, 97, CHAR, false, false, true), KEY_CASE(IsEmpty, 0, 0, false, false, true),
        KEY_CASE(IsEmpty, 0, DOWN, false, false, false),
        // Tab and Escape answer for any message.
        KEY_CASE(IsTab, 9, CHAR, false, false, true), KEY_CASE(IsTab, 9, DOWN, false, false, true),
        KEY_CASE(IsEscape, 27, CHAR, false, false, true), KEY_CASE(IsEscape, 27, DOWN, false, false, true),
        // Navigation keys only as key-down messages: the same numbers are characters otherwise.
        KEY_CASE(IsHome, 36, DOWN, false, false, true), KEY_CASE(IsHome, 36, CHAR, false, false, false),
        KEY_CASE(IsEnd, 35, DOWN, false, false, true), KEY_CASE(IsPageUp, 33, DOWN, false, false, true),
        KEY_CASE(IsPageDown, 34, DOWN, false, false, true), KEY_CASE(IsPageDown, 34, CHAR, false, false, false),
        KEY_CASE(IsUp, 38, DOWN, false, false, true), KEY_CASE(IsDown, 40, DOWN, false, false, true),
        KEY_CASE(IsDown, 40, CHAR, false, false, false), KEY_CASE(IsShift, 16, DOWN, false, false, true),
        KEY_CASE(IsControl, 17, DOWN, false, false, true), KEY_CASE(IsPause, 19, DOWN, false, false, true),
        KEY_CASE(IsFunctionKey, 112, DOWN, false, false, true), KEY_CASE(IsFunctionKey, 135, DOWN, false, false, true),
        KEY_CASE(IsFunctionKey, 111, DOWN, false, false, false),
        KEY_CASE(IsFunctionKey, 136, DOWN, false, false, false),
        KEY_CASE(IsFunctionKey, 112, CHAR, false, false, false),
        // Arrows with and without modifiers.
        KEY_CASE(IsLeft, 37, DOWN, false, false, true), KEY_CASE(IsLeft, 37, DOWN, true, false, false),
        KEY_CASE(IsLeft, 37, DOWN, false, true, false), KEY_CASE(IsLeft, 37, CHAR, false, false, false),
        KEY_CASE(IsRight, 39, DOWN, false, false, true), KEY_CASE(IsRight, 39, DOWN, false, true, false),
        KEY_CASE(IsLeftAndControll, 37, DOWN, false, true, true),
        KEY_CASE(IsLeftAndControll, 37, DOWN, false, false, false),
        KEY_CASE(IsRightAndControll, 39, DOWN, true, true, true),
        KEY_CASE(IsLeftAndShift, 37, DOWN, true, false, true),
        KEY_CASE(IsRightAndShift, 39, DOWN, true, true, true),
        KEY_CASE(IsRightAndShift, 39, CHAR, true, false, false),
        // Clipboard keys.
        KEY_CASE(IsCopy, 45, DOWN, false, true, true), KEY_CASE(IsCopy, 45, DOWN, false, false, false),
        KEY_CASE(IsPaste, 45, DOWN, true, false, true), KEY_CASE(IsPaste, 45, DOWN, false, true, false),
        KEY_CASE(IsDelete, 46, DOWN, false, false, true), KEY_CASE(IsDelete, 46, DOWN, false, true, true),
        KEY_CASE(IsDelete, 46, DOWN, true, false, false), KEY_CASE(IsDelete, 46, CHAR, false, false, false),
        // Enter reaches the program as its character 13.
        KEY_CASE(IsEnter, 13, DOWN, false, false, false), KEY_CASE(IsEnter, 13, CHAR, false, false, false),
        KEY_CASE(IsLeftShift, 16, DOWN, true, false, false)),
    [](testing::TestParamInfo<SKeyCase> const& Info)
    { return std::string(Info.param.pQuery) + "_" + std::to_string(Info.index); });

TEST_F(headless_input, ModifiersCountWhenAskedNotWhenTheMessageCame)
{
    // The event stores only the key and the message. The modifiers are read from the backend each
    // time a query runs, so the same event answers differently as Control changes.
    CKeyEvent const Left(VK_LEFT, DOWN);
    EXPECT_TRUE(Left.IsLeft());
    Backend().SetKeyDown(VK_CONTROL, true);
    EXPECT_FALSE(Left.IsLeft());
    EXPECT_TRUE(Left.IsLeftAndControll());
    Backend().SetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(Left.IsLeft());
}

TEST_F(headless_input, CharacterMessagesCarryTheirCharacter)
{
    EXPECT_EQ(TextOf(CKeyEvent('a', CHAR).GetString()), "a");
    // Only the low byte counts.
    EXPECT_EQ(TextOf(CKeyEvent(0x141, CHAR).GetString()), "A");
    // Key-down messages carry no text, and a default event has key 0 and message 0.
    EXPECT_EQ(TextOf(CKeyEvent('a', DOWN).GetString()), "");
    EXPECT_TRUE(CKeyEvent().IsEmpty());
    EXPECT_EQ(CKeyEvent().GetKey(), 0);
    EXPECT_EQ(CKeyEvent().GetMessage(), 0u);
}

TEST_F(headless_input, SpecialKeysArriveAsKeyDownMessages)
{
    struct SCase
    {
        int nKey;
        unsigned int nMessage;
        bool bControl;
        bool bSpecial;
    };
    // Insert (45) is special only with Control held, and letters are never special. Control is set
    // on the backend for each case before the check.
    SCase const Cases[] = {
        {9, CHAR, false, true},   // a Tab character
        {9, DOWN, false, true},   {13, CHAR, false, false}, // Enter comes as its character
        {13, DOWN, false, false}, {27, DOWN, false, true},  {37, DOWN, false, true},
        {37, DOWN, true, true},   {37, CHAR, false, false}, // '%' is an ordinary character
        {65, DOWN, false, false}, {65, DOWN, true, false},  // letters are not special, even with Control
        {97, CHAR, false, false}, {16, DOWN, false, true},  {17, DOWN, false, true},
        {45, DOWN, false, false}, {45, DOWN, true, true},   {46, DOWN, false, true},
        {112, DOWN, false, true}, {135, DOWN, false, true}, {136, DOWN, false, false},
        {33, DOWN, false, true},  {34, DOWN, false, true},  {19, DOWN, false, true},
    };
    for (SCase const& Case : Cases)
    {
        Backend().SetKeyDown(VK_CONTROL, Case.bControl);
        EXPECT_EQ(CInputEvent::IsSpecialKey(CKeyEvent(Case.nKey, Case.nMessage)), Case.bSpecial)
            << "key " << Case.nKey << " message " << Case.nMessage << " control " << Case.bControl;
    }
}

TEST_F(headless_input, InputEventsOfKeysAndOfTheMouse)
{
    CInputEvent Key(CKeyEvent(65, DOWN));
    EXPECT_EQ(Key.GetType(), CInputEvent::KEY_EVENT);
    EXPECT_EQ(Key.GetKeyEvent(), CKeyEvent(65, DOWN));
    EXPECT_EQ(Key.GetMouse(), nullptr);
    EXPECT_EQ(Key.GetMouseType(), CInputEvent::MOUSE_EVENT_NONE);
    EXPECT_EQ(Key.GetMouseButton(), CInputEvent::MOUSE_BUTTON_NONE);
    EXPECT_FALSE(Key.IsTaken());
    Key.Take();
    EXPECT_TRUE(Key.IsTaken());

    CNullMouse Mouse;
    CInputEvent const Click(&Mouse, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_MIDDLE);
    EXPECT_EQ(Click.GetType(), CInputEvent::MOUSE_EVENT);
    EXPECT_TRUE(Click.GetKeyEvent().IsEmpty());
    EXPECT_EQ(Click.GetMouse(), &Mouse);
    // The enum values are checked as numbers: MOUSE_DOUBLE_CLICK must stay 5 and
    // MOUSE_BUTTON_MIDDLE 3.
    EXPECT_EQ(Click.GetMouseType(), 5);
    EXPECT_EQ(Click.GetMouseButton(), 3);
    // A mouse event starts untaken, just as a key event does before Take.
    EXPECT_FALSE(Click.IsTaken());
}

// ---------------------------------------------------------------- null devices

TEST_F(headless_input, NullDevicesAnswerWithNothing)
{
    // The backend has a cursor position and Control held, so the zeros and falses below show that
    // the null devices never consult the platform.
    Backend().SetCursorPosition(50, 60);
    Backend().SetKeyDown(VK_CONTROL, true);

    CNullMouse Mouse;
    Mouse.SetCursor(3);
    Mouse.LoadCursors(CArray<CString>{"a.cur"});
    Mouse.SetAbsolutePosition(CPoint<int>(5, 5));
    Mouse.SetConstraint(CPoint<int>(800, 600));
    Mouse.SetSensitivity(3);
    Mouse.SetWheelSensitivity(2);
    Mouse.ConstrainPosToScreen();
    EXPECT_FALSE(Mouse.Refresh(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2)));
    EXPECT_FALSE(Mouse.Refresh());
    EXPECT_EQ(Mouse.GetCursor(), 0);
    EXPECT_FALSE(Mouse.IsPressedLeft());
    EXPECT_FALSE(Mouse.IsPressedRight());
    EXPECT_FALSE(Mouse.IsPressedMiddle());
    EXPECT_EQ(Mouse.GetRelPos(), CPoint<int>(0, 0));
    EXPECT_EQ(Mouse.GetAbsPos(), CPoint<int>(0, 0));
    EXPECT_EQ(Mouse.GetAbsMouseWheel(), 0);
    EXPECT_EQ(Mouse.GetRelMouseWheel(), 0);
    EXPECT_FALSE(Mouse.KeyInput());

    CNullKeyBoard KeyBoard;
    EXPECT_FALSE(KeyBoard.Refresh(WM_KEYDOWN, VK_CONTROL, 0));
    EXPECT_FALSE(KeyBoard.Refresh());
    EXPECT_FALSE(KeyBoard.IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(KeyBoard.IsKeyPressed(VK_CONTROL));
    EXPECT_FALSE(KeyBoard.IsKeyPressed(VK_CONTROL, true));
    EXPECT_FALSE(KeyBoard.IsShiftDown());
    EXPECT_FALSE(KeyBoard.IsControlDown());
    EXPECT_TRUE(KeyBoard.GetLastPressed().empty());
    // Even a name the window keyboard knows gives an empty event here.
    EXPECT_TRUE(KeyBoard.GetEventFromName("RIGHT").IsEmpty());
}

// ---------------------------------------------------------------- window-message mouse

// Records every notification of the mouse.
class CMouseWatcher : public CMouseButtonPressedObserver,
                      public CMouseButtonReleasedObserver,
                      public CMouseDoubleClickObserver,
                      public CMouseMovedObserver,
                      public CMouseWheelObserver
{
public:
    // Each notification becomes one line. A button notification lists its points in the order
    // left, right, middle, with (-1,-1) for every button the message is not about.
    void OnMouseButtonPressed(CMouseButtonPoints const& Points) override { Record("pressed", Points); }
    void OnMouseButtonReleased(CMouseButtonPoints const& Points) override { Record("released", Points); }
    void OnMouseDoubleClick(CMouseButtonPoints const& Points) override { Record("double", Points); }
    void OnMouseMoved(CPoint<int> const& Position) override
    {
        m_Events.push_back("moved " + std::to_string(Position.x) + "," + std::to_string(Position.y));
    }
    void OnMouseWheel(int nSteps) override { m_Events.push_back("wheel " + std::to_string(nSteps)); }

    // Each cast picks the base-class subobject that matches one Attach overload, so the watcher is
    // registered once per kind of notification.
    void AttachTo(CMouse& Mouse)
    {
        Mouse.Attach(static_cast<CMouseButtonPressedObserver*>(this));
        Mouse.Attach(static_cast<CMouseButtonReleasedObserver*>(this));
        Mouse.Attach(static_cast<CMouseDoubleClickObserver*>(this));
        Mouse.Attach(static_cast<CMouseMovedObserver*>(this));
        Mouse.Attach(static_cast<CMouseWheelObserver*>(this));
    }

    std::vector<std::string> m_Events;

private:
    void Record(std::string const& Kind, CMouseButtonPoints const& Points)
    {
        std::string Text = Kind;
        for (CPoint<int> const& Point : Points)
        {
            Text += " (" + std::to_string(Point.x) + "," + std::to_string(Point.y) + ")";
        }
        m_Events.push_back(Text);
    }
};

class windows_mouse : public headless_input
{
protected:
    // As the system factory makes it: at (0, 0), constrained to (0, 0).
    CWindowsMouse m_Mouse{nullptr, false, 0, 0, 0, 0};
    CMouseWatcher m_Watcher;
};

// The cases run in order on one mouse: each down message sets its button's flag, double clicks
// leave the flags as they were, and each up message clears only its own button.
TEST_F(windows_mouse, ButtonMessagesSetFlagsAndTellTheButtonsPoint)
{
    struct SCase
    {
        UINT nMessage;
        char const* pEvent;
        bool bLeft;
        bool bRight;
        bool bMiddle;
    };
    // Applied in order: the flags accumulate.
    SCase const Cases[] = {
        {WM_LBUTTONDOWN, "pressed (10,20) (-1,-1) (-1,-1)", true, false, false},
        {WM_RBUTTONDOWN, "pressed (-1,-1) (10,20) (-1,-1)", true, true, false},
        {WM_MBUTTONDOWN, "pressed (-1,-1) (-1,-1) (10,20)", true, true, true},
        {WM_LBUTTONDBLCLK, "double (10,20) (-1,-1) (-1,-1)", true, true, true},
        {WM_RBUTTONDBLCLK, "double (-1,-1) (10,20) (-1,-1)", true, true, true},
        {WM_MBUTTONDBLCLK, "double (-1,-1) (-1,-1) (10,20)", true, true, true},
        {WM_LBUTTONUP, "released (10,20) (-1,-1) (-1,-1)", false, true, true},
        {WM_RBUTTONUP, "released (-1,-1) (10,20) (-1,-1)", false, false, true},
        {WM_MBUTTONUP, "released (-1,-1) (-1,-1) (10,20)", false, false, false},
    };
    m_Watcher.AttachTo(m_Mouse);
    for (SCase const& Case : Cases)
    {
        m_Watcher.m_Events.clear();
        // MAKELPARAM puts x in the low word and y in the high word, and the notification reports
        // both back as the button's point.
        EXPECT_TRUE(m_Mouse.Refresh(static_cast<int>(Case.nMessage), 0, MAKELPARAM(10, 20)));
        EXPECT_EQ(m_Watcher.m_Events, std::vector<std::string>{Case.pEvent}) << Case.nMessage;
        EXPECT_EQ(m_Mouse.IsPressedLeft(), Case.bLeft) << Case.nMessage;
        EXPECT_EQ(m_Mouse.IsPressedRight(), Case.bRight) << Case.nMessage;
        EXPECT_EQ(m_Mouse.IsPressedMiddle(), Case.bMiddle) << Case.nMessage;
    }
}

TEST_F(windows_mouse, ButtonCoordinatesAreUnsignedWords)
{
    m_Watcher.AttachTo(m_Mouse);
    // 0xFFFF comes back as 65535 and 0x8000 as 32768, so the coordinates are not sign-extended.
    m_Mouse.Refresh(static_cast<int>(WM_LBUTTONDOWN), 0, MAKELPARAM(0xFFFF, 0x8000));
    EXPECT_EQ(m_Watcher.m_Events, std::vector<std::string>{"pressed (65535,32768) (-1,-1) (-1,-1)"});
}

TEST_F(windows_mouse, MouseInputHoldsUntilTheNextRefresh)
{
    EXPECT_FALSE(m_Mouse.KeyInput());
    EXPECT_TRUE(m_Mouse.Refresh(static_cast<int>(WM_LBUTTONDOWN), 0, MAKELPARAM(10, 20)));
    EXPECT_TRUE(m_Mouse.KeyInput());
    // A Refresh without a message ends the input flag but keeps the button flag, which only an up
    // message clears.
    m_Mouse.Refresh();
    EXPECT_FALSE(m_Mouse.KeyInput());
    EXPECT_TRUE(m_Mouse.IsPressedLeft());
}

TEST_F(windows_mouse, OtherMessagesChangeNothing)
{
    m_Watcher.AttachTo(m_Mouse);
    // The wParam carries a wheel-sized high word of 120, so a message wrongly treated as a wheel
    // message would show up in GetAbsMouseWheel.
    for (UINT nMessage : {WM_NCLBUTTONDOWN, WM_NCMBUTTONDBLCLK, WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR, 523u, 512u})
    {
        EXPECT_FALSE(m_Mouse.Refresh(static_cast<int>(nMessage), MAKEWPARAM(0, 120), MAKELPARAM(1, 2))) << nMessage;
    }
    EXPECT_FALSE(m_Mouse.KeyInput());
    EXPECT_FALSE(m_Mouse.IsPressedLeft());
    EXPECT_EQ(m_Mouse.GetAbsMouseWheel(), 0);
    EXPECT_TRUE(m_Watcher.m_Events.empty());
}

TEST_F(windows_mouse, WheelStepsRoundUpAwayFromZero)
{
    struct SCase
    {
        int nDelta;
        int nSteps;
    };
    // The steps are the delta divided by 10 and truncated, plus one more step away from zero for
    // any non-zero delta: 120 gives 12+1=13, 10 gives 2, 1 gives 1, and -32768 gives
    // -3276-1=-3277. Zero stays 0.
    SCase const Cases[] = {
        {120, 13}, {-120, -13}, {10, 2}, {-10, -2}, {1, 1}, {0, 0}, {240, 25}, {32767, 3277}, {-32768, -3277},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(CWindowsMouse::WheelSteps(Case.nDelta), Case.nSteps) << Case.nDelta;
    }
}

TEST_F(windows_mouse, AWheelNotchLastsOneFrameAfterItsMessage)
{
    m_Watcher.AttachTo(m_Mouse);
    // Casting -120 to WORD gives the high word the platform sends for one notch down.
    WPARAM const Notch = MAKEWPARAM(0, static_cast<WORD>(-120));
    EXPECT_TRUE(m_Mouse.Refresh(static_cast<int>(WM_MOUSEWHEEL), static_cast<int>(Notch), 0));
    EXPECT_EQ(m_Watcher.m_Events, std::vector<std::string>{"wheel -13"});
    EXPECT_EQ(m_Mouse.GetRelMouseWheel(), -13);
    EXPECT_EQ(m_Mouse.GetAbsMouseWheel(), -13);
    EXPECT_TRUE(m_Mouse.KeyInput());

    m_Mouse.Refresh();
    // The relative wheel survives the first plain Refresh after its message and is cleared by the
    // second. The absolute wheel keeps its sum.
    EXPECT_EQ(m_Mouse.GetRelMouseWheel(), -13);
    m_Mouse.Refresh();
    EXPECT_EQ(m_Mouse.GetRelMouseWheel(), 0);
    EXPECT_EQ(m_Mouse.GetAbsMouseWheel(), -13);

    // Two notches up, read through a wheel sensitivity of 3.
    m_Mouse.SetWheelSensitivity(3);
    m_Mouse.Refresh(static_cast<int>(WM_MOUSEWHEEL), static_cast<int>(MAKEWPARAM(0, 240)), 0);
    EXPECT_EQ(m_Mouse.GetRelMouseWheel(), 75);
    // The sensitivity scales at read time: 240 gives 25 steps, read as 75, and the stored sum
    // -13+25 is multiplied too, giving 36.
    EXPECT_EQ(m_Mouse.GetAbsMouseWheel(), (-13 + 25) * 3);
}

TEST_F(windows_mouse, WithAZeroConstraintEveryCursorAwayFromTheCornerIsAMove)
{
    m_Watcher.AttachTo(m_Mouse);
    // With the cursor in the corner there is no move, so Refresh answers false.
    EXPECT_FALSE(m_Mouse.Refresh());

    Backend().SetCursorPosition(30, 40);
    EXPECT_TRUE(m_Mouse.Refresh());
    EXPECT_EQ(m_Mouse.GetRelPos(), CPoint<int>(30, 40));
    // The stored position is clamped to the zero constraint. Each refresh therefore measures from
    // (0,0) again and reports the same move every time.
    EXPECT_EQ(m_Mouse.GetStoredPosition(), CPoint<int>(0, 0));
    EXPECT_TRUE(m_Mouse.Refresh());
    EXPECT_EQ(m_Mouse.GetRelPos(), CPoint<int>(30, 40));
    EXPECT_EQ(m_Watcher.m_Events, (std::vector<std::string>{"moved 30,40", "moved 30,40"}));
    EXPECT_EQ(m_Mouse.GetAbsPos(), CPoint<int>(30, 40));
}

TEST_F(windows_mouse, MovesAreMeasuredFromTheStoredPositionWithinTheScreen)
{
    m_Mouse.SetConstraint(CPoint<int>(800, 600));
    m_Mouse.SetAbsolutePosition(CPoint<int>(100, 100));
    m_Watcher.AttachTo(m_Mouse);

    Backend().SetCursorPosition(130, 90);
    EXPECT_TRUE(m_Mouse.Refresh());
    // The move is the cursor minus the stored position: (130,90) minus (100,100) gives (30,-10).
    // The stored position then takes the cursor's value.
    EXPECT_EQ(m_Mouse.GetRelPos(), CPoint<int>(30, -10));
    EXPECT_EQ(m_Mouse.GetStoredPosition(), CPoint<int>(130, 90));
    EXPECT_FALSE(m_Mouse.Refresh());
    EXPECT_EQ(m_Mouse.GetRelPos(), CPoint<int>(0, 0));

    // Off the screen: the move is reported as it is, the position is clamped.
    Backend().SetCursorPosition(-20, 900);
    EXPECT_TRUE(m_Mouse.Refresh());
    // The move is measured from (130,90) to (-20,900), but the stored position is clamped into
    // 0..800 by 0..600, with 600 itself allowed. Observers get the raw cursor position.
    EXPECT_EQ(m_Mouse.GetRelPos(), CPoint<int>(-150, 810));
    EXPECT_EQ(m_Mouse.GetStoredPosition(), CPoint<int>(0, 600));
    EXPECT_EQ(m_Watcher.m_Events, (std::vector<std::string>{"moved 130,90", "moved -20,900"}));

    m_Mouse.SetAbsolutePosition(CPoint<int>(1000, -5));
    // SetAbsolutePosition clamps in the same way.
    EXPECT_EQ(m_Mouse.GetStoredPosition(), CPoint<int>(800, 0));

    // The platform is read at the moment of the call, not at the last refresh.
    Backend().SetCursorPosition(7, 8);
    EXPECT_EQ(m_Mouse.GetAbsPos(), CPoint<int>(7, 8));
}

TEST_F(windows_mouse, DetachedObserversHearNothing)
{
    m_Watcher.AttachTo(m_Mouse);
    // Detaching one interface leaves the others attached, so only the release still arrives.
    m_Mouse.Detach(static_cast<CMouseButtonPressedObserver*>(&m_Watcher));
    m_Mouse.Detach(static_cast<CMouseWheelObserver*>(&m_Watcher));
    m_Mouse.Refresh(static_cast<int>(WM_LBUTTONDOWN), 0, MAKELPARAM(1, 2));
    m_Mouse.Refresh(static_cast<int>(WM_MOUSEWHEEL), static_cast<int>(MAKEWPARAM(0, 120)), 0);
    m_Mouse.Refresh(static_cast<int>(WM_LBUTTONUP), 0, MAKELPARAM(1, 2));
    EXPECT_EQ(m_Watcher.m_Events, std::vector<std::string>{"released (1,2) (-1,-1) (-1,-1)"});
}

TEST_F(windows_mouse, SensitivityTakesOneToFour)
{
    // The mouse starts with a sensitivity of 5.
    EXPECT_EQ(m_Mouse.GetSensitivity(), 5);
    struct SCase
    {
        int nValue;
        int nStored;
    };
    // 1, 3 and 4 are taken as given, while 0, -2 and 100 leave the previous value in place (5
    // first, then 4).
    SCase const Cases[] = {{0, 5}, {5, 5}, {3, 3}, {1, 1}, {4, 4}, {-2, 4}, {100, 4}};
    for (SCase const& Case : Cases)
    {
        m_Mouse.SetSensitivity(Case.nValue);
        EXPECT_EQ(m_Mouse.GetSensitivity(), Case.nStored) << Case.nValue;
    }
}

// Cursor files in the test's own folder.
class windows_mouse_cursors : public windows_mouse
{
protected:
    // Writes a cursor resource built by the support code into the test's folder. An invalid one is
    // cut to 8 bytes so that loading it fails.
    std::string WriteCursor(std::string const& Name, bool bValid)
    {
        std::filesystem::path const Folder = support::TestFolder();
        std::vector<uint8_t> Bytes = support::CursorResource(support::SCursorSpec());
        if (!bValid)
        {
            Bytes.resize(8);
        }
        std::ofstream(Folder / Name, std::ios::binary)
            .write(reinterpret_cast<char const*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return (Folder / Name).string();
    }
};

TEST_F(windows_mouse_cursors, UnloadableCursorsAreLoggedAndGetTheArrow)
{
    appfixture::CLogRecorder Recorder;
    std::string const Normal = WriteCursor("normal.cur", true);
    std::string const Broken = WriteCursor("broken.cur", false);
    std::string const Busy = WriteCursor("busy.cur", true);
    m_Mouse.LoadCursors(CArray<CString>{CString(Normal.c_str()), CString(Broken.c_str()), CString(),
                                        CString(Busy.c_str())});

    // Each path fills the slot of its index, so the failed and empty entries keep their places and
    // Busy still lands in slot 3.
    ASSERT_NE(m_Mouse.GetCursorHandle(0), nullptr);
    EXPECT_EQ(m_Mouse.GetCursorHandle(0)->Path, Normal);
    EXPECT_EQ(m_Mouse.GetCursorHandle(1), nullptr); // the arrow of this platform
    EXPECT_EQ(m_Mouse.GetCursorHandle(2), nullptr);
    ASSERT_NE(m_Mouse.GetCursorHandle(3), nullptr);
    EXPECT_EQ(m_Mouse.GetCursorHandle(3)->Path, Busy);
    for (int nCursor = 4; nCursor < CMouse::NO_OF_CURSORS; ++nCursor)
    {
        EXPECT_EQ(m_Mouse.GetCursorHandle(nCursor), nullptr) << nCursor;
    }
    // Only the broken file is logged: an empty path gets the arrow without a log line.
    ASSERT_EQ(Recorder.Lines().size(), 1u);
    EXPECT_EQ(Recorder.Lines()[0].m_nCategory, KernelRelease.GetKey());
    EXPECT_EQ(Recorder.Lines()[0].m_Text, "Error loading cursor: " + Broken + "\n");

    // Loading again starts from nothing.
    m_Mouse.LoadCursors(CArray<CString>());
    EXPECT_EQ(m_Mouse.GetCursorHandle(0), nullptr);
}

TEST_F(windows_mouse_cursors, TheNormalCursorIsAppliedAgainOthersOnlyWhenTheyChange)
{
    // Sixteen valid cursors fill slots 0 to 15.
    CArray<CString> Paths(16);
    for (size_t i = 0; i < Paths.size(); ++i)
    {
        Paths[i] = CString(WriteCursor("cursor" + std::to_string(i) + ".cur", true).c_str());
    }
    m_Mouse.LoadCursors(Paths);
    // Loaded outside the mouse to stand for some other code changing the platform's cursor.
    HCURSOR const hForeign = LoadCursorFromFileA(WriteCursor("foreign.cur", true).c_str());

    m_Mouse.SetCursor(3);
    EXPECT_EQ(m_Mouse.GetCursor(), 3);
    EXPECT_EQ(GetCursor(), m_Mouse.GetCursorHandle(3));
    // Something else changes the platform's cursor: setting 3 again does not restore it...
    ::SetCursor(hForeign);
    // Setting a non-zero cursor that is already current does nothing, so the foreign cursor stays.
    m_Mouse.SetCursor(3);
    EXPECT_EQ(GetCursor(), hForeign);

    // ...but the normal cursor is applied every time it is set.
    m_Mouse.SetCursor(0);
    EXPECT_EQ(GetCursor(), m_Mouse.GetCursorHandle(0));
    ::SetCursor(hForeign);
    m_Mouse.SetCursor(0);
    EXPECT_EQ(GetCursor(), m_Mouse.GetCursorHandle(0));

    // Numbers without a slot are ignored.
    for (int nCursor : {16, -1, 1000, INT_MIN, INT_MAX})
    {
        // An out-of-range number changes neither the current number nor the platform's cursor.
        m_Mouse.SetCursor(nCursor);
        EXPECT_EQ(m_Mouse.GetCursor(), 0) << nCursor;
        EXPECT_EQ(m_Mouse.GetCursorHandle(nCursor), nullptr) << nCursor;
    }
    EXPECT_EQ(GetCursor(), m_Mouse.GetCursorHandle(0));
}

// ---------------------------------------------------------------- window-message keyboard

class windows_keyboard : public headless_input
{
protected:
    CWindowsKeyBoard m_KeyBoard{nullptr};
};

TEST_F(windows_keyboard, APressLastsUntilTheNextRefreshAndAHeldKeyStaysDown)
{
    // A key-down message marks the key as both down and pressed until the next Refresh.
    EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_KEYDOWN), 'A', 0));
    EXPECT_TRUE(m_KeyBoard.IsKeyDown('A'));
    EXPECT_TRUE(m_KeyBoard.IsKeyPressed('A'));
    EXPECT_TRUE(m_KeyBoard.IsKeyPressed('A', false));

    // Still held on the platform: down stays, the press is over.
    Backend().SetKeyDown('A', true);
    // After a plain Refresh the down state comes from the platform, where 'A' is held, while the
    // press is over.
    EXPECT_TRUE(m_KeyBoard.Refresh());
    EXPECT_TRUE(m_KeyBoard.IsKeyDown('A'));
    EXPECT_FALSE(m_KeyBoard.IsKeyPressed('A'));

    Backend().SetKeyDown('A', false);
    m_KeyBoard.Refresh();
    EXPECT_FALSE(m_KeyBoard.IsKeyDown('A'));
}

TEST_F(windows_keyboard, CharacterMessagesMarkTheCharactersCode)
{
    // A character message marks the character's own code, 97, and not the key code 65 that 'A'
    // has.
    EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_CHAR), 'a', 0));
    EXPECT_TRUE(m_KeyBoard.IsKeyDown(97));
    EXPECT_TRUE(m_KeyBoard.IsKeyPressed(97));
    EXPECT_FALSE(m_KeyBoard.IsKeyDown('A'));

    // Other messages are taken and change nothing.
    EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_KEYUP), 'a', 0));
    EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_LBUTTONDOWN), 'B', 0));
    EXPECT_TRUE(m_KeyBoard.IsKeyDown(97));
    EXPECT_FALSE(m_KeyBoard.IsKeyDown('B'));
}

TEST_F(windows_keyboard, CodesWithoutASlotAreIgnored)
{
    for (int nCode : {256, 0x141, -1, 100000, INT_MIN, INT_MAX})
    {
        // Refresh still answers true for these codes, but no slot is written: 0x141 is not cut
        // down to 0x41 here.
        EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_KEYDOWN), nCode, 0)) << nCode;
        EXPECT_TRUE(m_KeyBoard.Refresh(static_cast<int>(WM_CHAR), nCode, 0)) << nCode;
    }
    for (unsigned int nCode : {256u, 0x141u, 100000u, UINT_MAX})
    {
        EXPECT_FALSE(m_KeyBoard.IsKeyDown(nCode)) << nCode;
        EXPECT_FALSE(m_KeyBoard.IsKeyPressed(nCode)) << nCode;
        EXPECT_FALSE(m_KeyBoard.IsKeyPressed(nCode, true)) << nCode;
    }
    // No slot of a real code was touched on the way.
    for (unsigned int nCode = 0; nCode < CKeyBoard::NO_OF_KEY_CODES; ++nCode)
    {
        EXPECT_FALSE(m_KeyBoard.IsKeyDown(nCode)) << nCode;
        EXPECT_FALSE(m_KeyBoard.IsKeyPressed(nCode)) << nCode;
    }
}

TEST_F(windows_keyboard, ShiftAndControlAreTheirKeyCodes)
{
    m_KeyBoard.Refresh(static_cast<int>(WM_KEYDOWN), VK_SHIFT, 0);
    EXPECT_TRUE(m_KeyBoard.IsShiftDown());
    EXPECT_FALSE(m_KeyBoard.IsControlDown());
    m_KeyBoard.Refresh(static_cast<int>(WM_KEYDOWN), VK_CONTROL, 0);
    EXPECT_TRUE(m_KeyBoard.IsControlDown());
    // The platform reports both up: the next refresh releases them.
    m_KeyBoard.Refresh();
    EXPECT_FALSE(m_KeyBoard.IsShiftDown());
    EXPECT_FALSE(m_KeyBoard.IsControlDown());
    EXPECT_TRUE(m_KeyBoard.GetLastPressed().empty());
}

TEST_F(windows_keyboard, ShortcutNames)
{
    struct SCase
    {
        char const* pName;
        int nKey;
        unsigned int nMessage;
    };
    // Single characters map to character messages with their own code, and the names are
    // case-sensitive: "right" gives an empty event. "HOME", "F2" and the empty name also give an
    // empty event.
    SCase const Cases[] = {
        {"RIGHT", 39, DOWN},     {"LEFT", 37, DOWN},      {"ESCAPE", 27, CHAR}, {"SPACE", 32, CHAR},
        {"ENTER", 13, CHAR},     {"PAGE_UP", 33, DOWN},   {"PAGE_DOWN", 34, DOWN}, {"F1", 112, DOWN},
        {"x", 120, CHAR},        {"X", 88, CHAR},         {"1", 49, CHAR},
        {"\xE9", -23, CHAR}, // a Latin-1 letter: the character as a signed byte
        {"HOME", 0, 0},          {"right", 0, 0},         {"F2", 0, 0},         {"", 0, 0},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(m_KeyBoard.GetEventFromName(Case.pName), CKeyEvent(Case.nKey, Case.nMessage)) << Case.pName;
    }
}

// The application frame's rule for the two key messages, written against the
// devices alone: a letter arrives once, as its character, unless Control is held.
class key_routing : public windows_keyboard
{
protected:
    // A key-down message is queued when it is special or Control is held, and a character message
    // only when neither is true. For Control+C, the Control key-down and the 'C' key-down are
    // queued and the character 3 is dropped.
    void Deliver(UINT nMessage, int nKey)
    {
        CKeyEvent const Event(nKey, nMessage);
        bool const bQueue = nMessage == WM_KEYDOWN
                                ? CInputEvent::IsSpecialKey(Event) || m_KeyBoard.IsControlDown()
                                : !m_KeyBoard.IsControlDown() && !CInputEvent::IsSpecialKey(Event);
        if (bQueue)
        {
            m_Queued.push_back(Event);
            // Only queued events reach the keyboard, which is how it learns that Control went down
            // from Control's own key-down message.
            m_KeyBoard.Refresh(static_cast<int>(nMessage), nKey, 0);
        }
    }

    std::vector<CKeyEvent> m_Queued;
};

TEST_F(key_routing, ALetterComesAsItsCharacterUnlessControlIsHeld)
{
    Deliver(WM_KEYDOWN, 'A');
    Deliver(WM_CHAR, 'a');
    EXPECT_EQ(m_Queued, std::vector<CKeyEvent>{CKeyEvent('a', CHAR)});
    EXPECT_TRUE(m_KeyBoard.IsKeyPressed('a'));
    // Ends the press of 'a' before the next part, as a frame would.
    m_KeyBoard.Refresh();
    m_Queued.clear();

    // Control goes down: the keyboard learns it from its own key-down message.
    Backend().SetKeyDown(VK_CONTROL, true);
    Deliver(WM_KEYDOWN, VK_CONTROL);
    Deliver(WM_KEYDOWN, 'C');
    Deliver(WM_CHAR, 3); // the control character the platform makes of Control+C
    EXPECT_EQ(m_Queued, (std::vector<CKeyEvent>{CKeyEvent(VK_CONTROL, DOWN), CKeyEvent('C', DOWN)}));
    // Held through a frame, Control keeps routing letters as key-down messages.
    m_KeyBoard.Refresh();
    EXPECT_TRUE(m_KeyBoard.IsControlDown());
    m_Queued.clear();

    // Released: the refresh finds it up and letters come as characters again.
    Backend().SetKeyDown(VK_CONTROL, false);
    m_KeyBoard.Refresh();
    Deliver(WM_KEYDOWN, 'B');
    Deliver(WM_CHAR, 'b');
    // Tab is special, so its key-down message is queued and its character message is dropped.
    Deliver(WM_KEYDOWN, VK_TAB);
    Deliver(WM_CHAR, VK_TAB);
    Deliver(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(m_Queued, (std::vector<CKeyEvent>{CKeyEvent('b', CHAR), CKeyEvent(VK_TAB, DOWN),
                                                CKeyEvent(VK_LEFT, DOWN)}));
}
} // namespace
