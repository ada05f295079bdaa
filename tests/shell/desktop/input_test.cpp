// Mouse and keyboard translation: synthetic SDL events through the SDL backend become the game's window messages.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "port/platform/keyboardcursor.h"
#include "port/platform/window.h"
#include "shellsupport.h"

namespace
{
using shelltest::At;
using shelltest::Drain;
using shelltest::Only;
using shelltest::SMessage;

// The view size given to the backend. Motion outside 0..639 by 0..479 is reported as the centre,
// (320, 240).
constexpr int32_t VIEW_WIDTH = 640;
constexpr int32_t VIEW_HEIGHT = 480;


class InputTranslation : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        // The dummy video driver needs no display, so this fixture asserts instead of skipping.
        m_pBackend = shelltest::InstallSDLBackend("dummy", Error);
        ASSERT_NE(m_pBackend, nullptr) << Error;
        m_pBackend->AccessView().SetViewSize(VIEW_WIDTH, VIEW_HEIGHT);
        // Alt+Enter calls this instead of reaching the game; m_nToggles counts the calls.
        m_pBackend->AccessView().SetFullscreenToggle([this]() { ++m_nToggles; });
        // Messages left over from setting up are discarded, so each test sees only its own.
        Drain();
    }
    void TearDown() override { shelltest::RemoveBackend(); }

    // The key and character messages of what was pushed.
    static std::vector<SMessage> Keys() { return Only(Drain(), {WM_KEYDOWN, WM_KEYUP, WM_CHAR}); }

    Mvask::CSDLBackend* m_pBackend = nullptr;
    int32_t m_nToggles = 0;
};

TEST_F(InputTranslation, TypingALetterGivesItsCharacterThenModifierChangesThenTheKey)
{
    // A key press followed by its text gives WM_CHAR before WM_KEYDOWN. 'a' is 97 as a character
    // and 65, the upper-case code, as the key.
    shelltest::PushKey(true, SDLK_a);
    shelltest::PushText("a");
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_CHAR, 97, 0}, {WM_KEYDOWN, 65, 0}}));

    // With Shift newly held the change comes between the character and the key.
    shelltest::PushKey(true, SDLK_a, KMOD_LSHIFT);
    // The text arrives as the shifted 'A' (65). The carried KMOD_LSHIFT is new compared with the
    // last event, so VK_SHIFT down is reported between the character and the key.
    shelltest::PushText("A");
    // The release gives WM_KEYUP with the same code and no character. Shift is still held, so no
    // modifier change is reported.
    shelltest::PushKey(false, SDLK_a, KMOD_LSHIFT);
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_CHAR, 65, 0},
                                             {WM_KEYDOWN, VK_SHIFT, 0},
                                             {WM_KEYDOWN, 65, 0},
                                             {WM_KEYUP, 65, 0}}));

    // The release of Shift reports it; a later key sees no change.
    shelltest::PushKey(false, SDLK_LSHIFT, KMOD_NONE);
    shelltest::PushKey(true, SDLK_b);
    // Releasing left Shift reports VK_SHIFT up. The following b carries no modifiers, so only its
    // character 98 and key 66 follow, even with no text event.
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_KEYUP, VK_SHIFT, 0}, {WM_CHAR, 98, 0}, {WM_KEYDOWN, 66, 0}}));
}

TEST_F(InputTranslation, KeysGiveTheirCharactersAndWin32Codes)
{
    struct SCase
    {
        char const* m_pName;
        SDL_Keycode m_nKey;
        uint16_t m_nModifiers;
        char const* m_pText;
        std::vector<SMessage> m_Expected;
    };
    // Backspace, Return, Escape and Tab give a character equal to their key code with no text
    // event. Keypad digits with Num Lock use the Win32 numpad codes, 96 for 0 through 105 for 9,
    // and 110 for the point. F1 to F12 are 112 to 123, and F13 gives nothing. Help gives 47, the
    // Win32 VK_HELP code.
    std::vector<SCase> const Cases = {
        {"backspace", SDLK_BACKSPACE, KMOD_NONE, nullptr, {{WM_CHAR, 8, 0}, {WM_KEYDOWN, 8, 0}}},
        {"return", SDLK_RETURN, KMOD_NONE, nullptr, {{WM_CHAR, 13, 0}, {WM_KEYDOWN, 13, 0}}},
        {"escape", SDLK_ESCAPE, KMOD_NONE, nullptr, {{WM_CHAR, 27, 0}, {WM_KEYDOWN, 27, 0}}},
        {"tab", SDLK_TAB, KMOD_NONE, nullptr, {{WM_CHAR, 9, 0}, {WM_KEYDOWN, 9, 0}}},
        {"keypad 5", SDLK_KP_5, KMOD_NUM, "5", {{WM_CHAR, 53, 0}, {WM_KEYDOWN, 101, 0}}},
        {"keypad 0", SDLK_KP_0, KMOD_NUM, "0", {{WM_CHAR, 48, 0}, {WM_KEYDOWN, 96, 0}}},
        {"keypad point", SDLK_KP_PERIOD, KMOD_NUM, ".", {{WM_CHAR, 46, 0}, {WM_KEYDOWN, 110, 0}}},
        {"F1", SDLK_F1, KMOD_NONE, nullptr, {{WM_KEYDOWN, 112, 0}}},
        {"F12", SDLK_F12, KMOD_NONE, nullptr, {{WM_KEYDOWN, 123, 0}}},
        {"F13", SDLK_F13, KMOD_NONE, nullptr, {}},
        {"delete", SDLK_DELETE, KMOD_NONE, nullptr, {{WM_KEYDOWN, VK_DELETE, 0}}},
        {"insert", SDLK_INSERT, KMOD_NONE, nullptr, {{WM_KEYDOWN, VK_INSERT, 0}}},
        {"help", SDLK_HELP, KMOD_NONE, nullptr, {{WM_KEYDOWN, 47, 0}}},
        {"up", SDLK_UP, KMOD_NONE, nullptr, {{WM_KEYDOWN, VK_UP, 0}}},
        {"page down", SDLK_PAGEDOWN, KMOD_NONE, nullptr, {{WM_KEYDOWN, VK_NEXT, 0}}},
        {"digit", SDLK_7, KMOD_NONE, "7", {{WM_CHAR, 55, 0}, {WM_KEYDOWN, 55, 0}}},
        {"space", SDLK_SPACE, KMOD_NONE, " ", {{WM_CHAR, 32, 0}, {WM_KEYDOWN, 32, 0}}},
        // Punctuation keys have their own codes: '.' is not Delete, '-' not Insert.
        {"period", SDLK_PERIOD, KMOD_NONE, ".", {{WM_CHAR, 46, 0}, {WM_KEYDOWN, 190, 0}}},
        {"minus", SDLK_MINUS, KMOD_NONE, "-", {{WM_CHAR, 45, 0}, {WM_KEYDOWN, 189, 0}}},
        {"comma", SDLK_COMMA, KMOD_NONE, ",", {{WM_CHAR, 44, 0}, {WM_KEYDOWN, 188, 0}}},
        {"quote", SDLK_QUOTE, KMOD_NONE, "'", {{WM_CHAR, 39, 0}, {WM_KEYDOWN, 222, 0}}},
        // A Latin-1 letter typed through the layout arrives as its single byte.
        {"e acute", SDLK_e, KMOD_NONE, "\xC3\xA9", {{WM_CHAR, 233, 0}, {WM_KEYDOWN, 69, 0}}},
        // Characters beyond Latin-1 are not the game's.
        {"euro", SDLK_e, KMOD_NONE, "\xE2\x82\xAC", {{WM_KEYDOWN, 69, 0}}},
    };
    // Each case is pressed, checked, then released and drained, so no held key or modifier carries
    // into the next case.
    for (SCase const& Case : Cases)
    {
        shelltest::PushKey(true, Case.m_nKey, Case.m_nModifiers);
        if (Case.m_pText != nullptr)
        {
            shelltest::PushText(Case.m_pText);
        }
        EXPECT_EQ(Keys(), Case.m_Expected) << Case.m_pName;
        // The release is drained unchecked; its WM_KEYUP is tested elsewhere.
        shelltest::PushKey(false, Case.m_nKey, Case.m_nModifiers);
        Drain();
    }
}

TEST_F(InputTranslation, KeysWithoutTheirTextStandForTheirCharacter)
{
    struct SCase
    {
        SDL_Keycode m_nKey;
        uint16_t m_nModifiers;
        WPARAM m_nCharacter;
        WPARAM m_nCode;
    };
    // Without a text event, the character is worked out from the key and modifiers. Caps Lock or
    // Shift gives the shifted form ('A', '_', '!'). Keypad 5 gives '5' even without Num Lock, and
    // Control with c gives 3.
    SCase const Cases[] = {
        {SDLK_a, KMOD_NONE, 'a', 'A'},
        {SDLK_a, KMOD_CAPS, 'A', 'A'},
        {SDLK_MINUS, KMOD_LSHIFT, '_', 189},
        {SDLK_1, KMOD_RSHIFT, '!', '1'},
        {SDLK_KP_5, KMOD_NONE, '5', 101},
        // Control with a letter is the control character, at once.
        {SDLK_c, KMOD_LCTRL, 3, 'C'},
    };
    for (SCase const& Case : Cases)
    {
        shelltest::PushKey(true, Case.m_nKey, Case.m_nModifiers);
        std::vector<SMessage> const Messages = Keys();
        // Exactly one WM_CHAR is expected per press. The key message is always last, after any
        // modifier change that comes before it.
        EXPECT_EQ(Only(Messages, {WM_CHAR}), (std::vector<SMessage>{{WM_CHAR, Case.m_nCharacter, 0}}))
            << Case.m_nKey;
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.back(), (SMessage{WM_KEYDOWN, Case.m_nCode, 0})) << Case.m_nKey;
        // Releasing with no modifiers returns to nothing held; Drain discards whatever the release
        // reports.
        shelltest::PushKey(false, Case.m_nKey, KMOD_NONE);
        Drain();
    }

    // A text event that comes after its key went out is not typed twice.
    shelltest::PushKey(true, SDLK_x);
    // No text has been pushed yet, so the character 'x' is worked out from the key and goes out
    // with it.
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_CHAR, 'x', 0}, {WM_KEYDOWN, 'X', 0}}));
    shelltest::PushText("x");
    EXPECT_EQ(Keys(), std::vector<SMessage>{});
    // Composed text on its own still arrives.
    shelltest::PushText("\xC3\xBC");
    // The two UTF-8 bytes arrive as the single character 252.
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_CHAR, 252, 0}}));
}

TEST_F(InputTranslation, ModifierKeysAloneReportInTheirOrder)
{
    // Each event carries the modifier state from before its key: pressing right Control carries
    // none, and releasing it carries only the Alt still held. Even so, each press and release is
    // reported once, in event order. Left and right share VK_SHIFT, VK_CONTROL and VK_MENU.
    shelltest::PushKey(true, SDLK_LSHIFT, KMOD_LSHIFT);
    shelltest::PushKey(false, SDLK_LSHIFT, KMOD_NONE);
    shelltest::PushKey(true, SDLK_RCTRL, KMOD_NONE);
    shelltest::PushKey(true, SDLK_LALT, KMOD_RCTRL);
    shelltest::PushKey(false, SDLK_RCTRL, KMOD_LALT);
    shelltest::PushKey(false, SDLK_LALT, KMOD_NONE);
    EXPECT_EQ(Keys(), (std::vector<SMessage>{{WM_KEYDOWN, VK_SHIFT, 0},
                                             {WM_KEYUP, VK_SHIFT, 0},
                                             {WM_KEYDOWN, VK_CONTROL, 0},
                                             {WM_KEYDOWN, VK_MENU, 0},
                                             {WM_KEYUP, VK_CONTROL, 0},
                                             {WM_KEYUP, VK_MENU, 0}}));
    // Control and Shift changing in one event: Control first.
    shelltest::PushKey(true, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
    std::vector<SMessage> const Messages = Keys();
    // Only the last three messages are checked; whatever comes before them is not.
    ASSERT_GE(Messages.size(), 3u);
    EXPECT_EQ(Messages[Messages.size() - 3], (SMessage{WM_KEYDOWN, VK_CONTROL, 0}));
    EXPECT_EQ(Messages[Messages.size() - 2], (SMessage{WM_KEYDOWN, VK_SHIFT, 0}));
    EXPECT_EQ(Messages.back(), (SMessage{WM_KEYDOWN, 'Z', 0}));
}

TEST_F(InputTranslation, AsyncKeyStateHasTheHighBitWhileTheKeyIsDown)
{
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    shelltest::PushKey(true, SDLK_a);
    shelltest::PushText("a");
    Drain();
    // The cast is needed because the value is a signed short. Exactly 0x8000 means the key is down
    // with no other bit set.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState('A')), 0x8000u);
    EXPECT_EQ(static_cast<uint16_t>(GetKeyState('A')), 0x8000u);
    shelltest::PushKey(true, SDLK_LSHIFT, KMOD_LSHIFT);
    Drain();
    // Left Shift sets both VK_SHIFT and VK_LSHIFT, but never VK_RSHIFT.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)), 0x8000u);
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_LSHIFT)), 0x8000u);
    EXPECT_EQ(GetAsyncKeyState(VK_RSHIFT), 0);
    shelltest::PushKey(false, SDLK_a, KMOD_LSHIFT);
    shelltest::PushKey(false, SDLK_LSHIFT, KMOD_NONE);
    Drain();
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Keys that send no message can still be asked for.
    shelltest::PushKey(true, SDLK_PAUSE);
    // Pause sends no window message, yet its state is still tracked.
    Drain();
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_PAUSE)), 0x8000u);
    // Losing the keyboard forgets what was held.
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Focus loss clears every held key, so VK_PAUSE reads 0 without a release event.
    Drain();
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), 0);
    // With nothing held each code answers 0, including the negative code and the codes past 255.
    for (int32_t const nCode : {-1, 0, 255, 256, INT32_MAX})
    {
        EXPECT_EQ(GetAsyncKeyState(nCode), 0) << nCode;
    }
}

TEST_F(InputTranslation, AltEnterAsksForFullScreenOncePerPressAndReachesTheGameAsNothing)
{
    // Alt is pressed and drained first, so Return arrives with Alt already held.
    shelltest::PushKey(true, SDLK_LALT, KMOD_LALT);
    Drain();
    shelltest::PushKey(true, SDLK_RETURN, KMOD_LALT);
    // The second press, marked by the extra true, must not toggle again. Its release does nothing
    // either, so one press gives one toggle and no key messages at all.
    shelltest::PushKey(true, SDLK_RETURN, KMOD_LALT, true);
    shelltest::PushKey(false, SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(Keys(), std::vector<SMessage>{});
    EXPECT_EQ(m_nToggles, 1);
    // A fresh press while Alt is still held toggles again, bringing the count to 2.
    shelltest::PushKey(true, SDLK_RETURN, KMOD_LALT);
    Drain();
    EXPECT_EQ(m_nToggles, 2);
}

TEST_F(InputTranslation, TheMousePositionIsTheViewsInsideAndTheCentreOutside)
{
    // (-3, 50) and y = 480 lie outside 0..639 by 0..479 and are reported as the centre. (639, 479)
    // is the last pixel inside and is reported as is. The leave event also reports the centre.
    shelltest::PushMotion(100, 50);
    shelltest::PushMotion(-3, 50);
    shelltest::PushMotion(100, VIEW_HEIGHT);
    shelltest::PushMotion(VIEW_WIDTH - 1, VIEW_HEIGHT - 1);
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    // 640 / 2 and 480 / 2 give (320, 240).
    LPARAM const Centre = At(VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEMOVE, 0, At(100, 50)},
                                              {WM_MOUSEMOVE, 0, Centre},
                                              {WM_MOUSEMOVE, 0, Centre},
                                              {WM_MOUSEMOVE, 0, At(VIEW_WIDTH - 1, VIEW_HEIGHT - 1)},
                                              {WM_MOUSEMOVE, 0, Centre}}));
    EXPECT_FALSE(m_pBackend->AccessView().ownMouse());

    // While another program is the active one the game sees the centre too.
    shelltest::PushMotion(10, 20);
    // Losing focus reports the centre, and motion while focus is lost is the centre too. Regaining
    // focus then reports the last real position, (30, 40).
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    shelltest::PushMotion(30, 40);
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEMOVE, 0, At(10, 20)},
                                              {WM_MOUSEMOVE, 0, Centre},
                                              {WM_MOUSEMOVE, 0, Centre},
                                              {WM_MOUSEMOVE, 0, At(30, 40)}}));
    // After focus comes back, the backend counts as the frontmost program again.
    EXPECT_TRUE(m_pBackend->IsFrontmost());
}

TEST_F(InputTranslation, ButtonsGiveTheirMessagesAndTheMovesCarryTheButtonsHeld)
{
    // A left press first reports a move to its position, then the button with wParam 1 for left
    // held. Moves carry the held buttons, so the release at (9, 10) comes after a move with 1 and
    // gives WM_LBUTTONUP with 0.
    shelltest::PushButton(true, SDL_BUTTON_LEFT, 5, 6);
    shelltest::PushMotion(7, 8);
    shelltest::PushButton(false, SDL_BUTTON_LEFT, 9, 10);
    // With a click count of 2, the second left press becomes WM_LBUTTONDBLCLK, still after its own
    // move.
    shelltest::PushButton(true, SDL_BUTTON_LEFT, 9, 10, 2);
    shelltest::PushButton(false, SDL_BUTTON_LEFT, 9, 10, 2);
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEMOVE, 0, At(5, 6)},
                                              {WM_LBUTTONDOWN, 1, At(5, 6)},
                                              {WM_MOUSEMOVE, 1, At(7, 8)},
                                              {WM_MOUSEMOVE, 1, At(9, 10)},
                                              {WM_LBUTTONUP, 0, At(9, 10)},
                                              {WM_MOUSEMOVE, 0, At(9, 10)},
                                              {WM_LBUTTONDBLCLK, 1, At(9, 10)},
                                              {WM_MOUSEMOVE, 1, At(9, 10)},
                                              {WM_LBUTTONUP, 0, At(9, 10)}}));

    // Right and other buttons: no move first, never a double click.
    shelltest::PushButton(true, SDL_BUTTON_RIGHT, 1, 2, 2);
    shelltest::PushMotion(3, 4);
    shelltest::PushButton(false, SDL_BUTTON_RIGHT, 3, 4);
    shelltest::PushButton(true, SDL_BUTTON_MIDDLE, 3, 4, 2);
    shelltest::PushMotion(5, 4);
    shelltest::PushButton(false, SDL_BUTTON_MIDDLE, 5, 4);
    shelltest::PushButton(true, SDL_BUTTON_X1, 5, 4);
    // Right carries 2 and middle 16, the Win32 MK_RBUTTON and MK_MBUTTON flags, and neither is
    // preceded by a move. A click count of 2 still gives a plain down. X1 is reported as a middle
    // press.
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_RBUTTONDOWN, 2, At(1, 2)},
                                              {WM_MOUSEMOVE, 2, At(3, 4)},
                                              {WM_RBUTTONUP, 0, At(3, 4)},
                                              {WM_MBUTTONDOWN, 16, At(3, 4)},
                                              {WM_MOUSEMOVE, 16, At(5, 4)},
                                              {WM_MBUTTONUP, 0, At(5, 4)},
                                              {WM_MBUTTONDOWN, 16, At(5, 4)}}));
}

TEST_F(InputTranslation, ControlWithTheLeftButtonStaysALeftClick)
{
    // The button messages must stay left ones while Control is held; only button messages are
    // compared, so Control's own key message is ignored.
    shelltest::PushKey(true, SDLK_LCTRL, KMOD_LCTRL);
    shelltest::PushButton(true, SDL_BUTTON_LEFT, 5, 6);
    shelltest::PushButton(false, SDL_BUTTON_LEFT, 5, 6);
    EXPECT_EQ(Only(Drain(), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}),
              (std::vector<SMessage>{{WM_LBUTTONDOWN, 1, At(5, 6)}, {WM_LBUTTONUP, 0, At(5, 6)}}));
}

TEST_F(InputTranslation, TheWheelSendsTwentyUnitsALineInTheHighWord)
{
    struct SCase
    {
        float m_fDelta;
        bool m_bFlipped;
        int32_t m_nUnits;
    };
    // Each line of delta is 20 units, so 1.5 gives 30 and 3 gives 60; a flipped direction negates
    // the result.
    SCase const Cases[] = {
        {1.0f, false, 20}, {-1.0f, false, -20}, {1.5f, false, 30}, {1.0f, true, -20}, {3.0f, false, 60},
    };
    for (SCase const& Case : Cases)
    {
        shelltest::PushWheel(Case.m_fDelta, Case.m_bFlipped);
        // The units sit in the high word of wParam. Shifting through uint32_t turns -20 into
        // 0xFFEC0000.
        WPARAM const nExpected = static_cast<WPARAM>(static_cast<uint32_t>(Case.m_nUnits) << 16);
        EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEWHEEL, nExpected, 0}})) << Case.m_fDelta;
    }
    // 1310720 is 20 << 16, so the macro reads 20 back from the high word.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(static_cast<WPARAM>(1310720u)), 20);
    // Sideways scrolling is not the game's; nor is a huge delta allowed to overflow.
    shelltest::PushWheel(0.0f);
    // A zero vertical delta sends no message.
    EXPECT_EQ(Drain(), std::vector<SMessage>{});
    // A delta of 1e30 is clamped to 32767, the largest positive high word.
    shelltest::PushWheel(1.0e30f);
    EXPECT_EQ(Drain(), (std::vector<SMessage>{{WM_MOUSEWHEEL, static_cast<WPARAM>(32767u << 16), 0}}));
}

TEST_F(InputTranslation, PositionsArePackedWithNegativeCoordinatesAsZero)
{
    // A negative coordinate is clamped to 0 on its own axis, and the other axis is left unchanged.
    EXPECT_EQ(Mvask::GameOpenGLView::PackPosition(3, 4), At(3, 4));
    EXPECT_EQ(Mvask::GameOpenGLView::PackPosition(-5, 4), At(0, 4));
    EXPECT_EQ(Mvask::GameOpenGLView::PackPosition(3, -4), At(3, 0));
}

TEST_F(InputTranslation, ClosingTheWindowQueuesDestroy)
{
    // A window close and an SDL_QUIT each queue their own WM_DESTROY, so two are expected.
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    SDL_PushEvent(&Quit);
    EXPECT_EQ(Only(Drain(), {WM_DESTROY}), (std::vector<SMessage>{{WM_DESTROY, 0, 0}, {WM_DESTROY, 0, 0}}));
}

TEST_F(InputTranslation, TheCursorFollowsTheGamesWishWhileTheMouseIsTheGames)
{
    Mvask::GameOpenGLView& View = m_pBackend->AccessView();
    shelltest::PushMotion(10, 10);
    Drain();
    // With the mouse inside the view and no wish from the game, the system cursor is chosen.
    EXPECT_EQ(View.GetCursorChoice(), Mvask::ECursorChoice::SystemCursor);
    // ShowCursor(false) answers -1, one step below the starting count of 0.
    EXPECT_EQ(ShowCursor(false), -1);
    // Hiding through setCursorVisibleDX chooses Hidden. Making it visible again with a device
    // cursor present chooses DeviceCursor.
    View.setCursorVisibleDX(false);
    EXPECT_EQ(View.GetCursorChoice(), Mvask::ECursorChoice::Hidden);
    View.setCursorVisibleDX(true);
    View.setHasDeviceCursor(true);
    EXPECT_EQ(View.GetCursorChoice(), Mvask::ECursorChoice::DeviceCursor);
    // Once the mouse is outside the view, the plain arrow is chosen despite the device cursor.
    shelltest::PushMotion(-1, 10);
    Drain();
    EXPECT_EQ(View.GetCursorChoice(), Mvask::ECursorChoice::Arrow);
}
} // namespace
