// The game window on a real display: SDL window and GL context, states, the temporary windowed stack, cursor position.
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/shellapplication.h"

#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "port/platform/keyboardcursor.h"
#include "port/platform/window.h"
#include "shellsupport.h"

namespace
{
using Mvask::BasicHWNDImpOBJC;
using Mvask::ScreenState;
using Mvask::SDisplayMode;

// A display whose modes the test chooses.
class CScriptedDisplays : public Mvask::CDisplayServices
{
public:
    // GetCurrentMode returns this mode for every display. The windowed case in
    // PreparedStatesTakeTheirBitsFromTheDisplay expects its 32 colour bits to come from here, even
    // though 16 was asked.
    SDisplayMode m_Current{1280, 1024, 32, 60};
    // Each mode reads width, height, bits, rate. 1024x768 appears at two rates and also at 16
    // bits, so the best-mode search has to choose among three entries. The full-screen tests
    // replace this list with the single 1280x1024 mode.
    std::vector<SDisplayMode> m_Modes{{1280, 1024, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75},
                                      {1024, 768, 16, 60},  {800, 600, 32, 60},  {640, 480, 32, 60}};

    // The display index is ignored, so every display reports the same current mode and list.
    SDisplayMode GetCurrentMode(int32_t /*nDisplay*/) const override { return m_Current; }
    std::vector<SDisplayMode> ListModes(int32_t /*nDisplay*/) const override { return m_Modes; }
};

// A window object whose making of new windows can be made to fail.
class CFallibleWindow : public BasicHWNDImpOBJC
{
public:
    using BasicHWNDImpOBJC::BasicHWNDImpOBJC;
    // When set, makeToState fails before the base class is asked, so no new SDL window is made.
    bool m_bFailMaking = false;
    // Counts every attempt, failed or not. The stack test compares it before and after to show
    // that nothing was remade.
    int32_t m_nMakes = 0;

protected:
    // The count goes up first. The && then short-circuits, so with m_bFailMaking set the base
    // makeToState is never reached.
    bool makeToState(ScreenState& State, int32_t nDisplay) override
    {
        ++m_nMakes;
        return !m_bFailMaking && BasicHWNDImpOBJC::makeToState(State, nDisplay);
    }
};

TEST(DisplayModes, TheBestModeHoldsTheSizeWithTheWantedBitsAndRate)
{
    CScriptedDisplays const Displays;
    struct SCase
    {
        int32_t m_nBits;
        int32_t m_nWidth;
        int32_t m_nHeight;
        int32_t m_nRate;
        bool m_bFound;
        SDisplayMode m_Best;
    };
    // Each case is bits, width, height, rate, whether a mode is found, and the expected mode. Rate
    // 0 takes the highest rate of a fitting mode, so 1024x768 at 32 bits gives 75, not 60. A named
    // rate must be present: 85 finds nothing. Asking 24 bits at 800x600 accepts the only mode
    // there, at 32 bits. 1600x1200 is larger than every mode.
    SCase const Cases[] = {
        {32, 1024, 768, 0, true, {1024, 768, 32, 75}},
        {32, 1024, 768, 60, true, {1024, 768, 32, 60}},
        {16, 1024, 768, 0, true, {1024, 768, 16, 60}},
        {24, 800, 600, 0, true, {800, 600, 32, 60}},
        // A size between modes takes the next larger one.
        {32, 900, 700, 0, true, {1024, 768, 32, 75}},
        {32, 1024, 768, 85, false, {}},
        {32, 1600, 1200, 0, false, {}},
    };
    for (SCase const& Case : Cases)
    {
        SDisplayMode Best;
        // Best is compared only when a mode was found; its content after a failed search is not
        // checked.
        bool const bFound = Mvask::FindBestMode(Displays.m_Modes, Case.m_nBits, Case.m_nWidth, Case.m_nHeight,
                                                Case.m_nRate, Best);
        // The streamed size and rate name the failing case in the message.
        EXPECT_EQ(bFound, Case.m_bFound) << Case.m_nWidth << "x" << Case.m_nHeight << "@" << Case.m_nRate;
        if (bFound)
        {
            EXPECT_EQ(Best, Case.m_Best) << Case.m_nWidth << "x" << Case.m_nHeight << "@" << Case.m_nRate;
        }
    }
}

// Starting from 8x antialiasing, 8 stencil bits and 24 depth bits, each successful call weakens
// one thing. Antialiasing halves to 4, 2, then 0; stencil then drops to 0; depth then goes from 24
// to 16 to 0.
TEST(DisplayModes, PixelFormatsWeakenStepByStep)
{
    ScreenState State;
    State.mAntiAlias = 8;
    State.mStencilBits = 8;
    State.mDepthBits = 24;
    std::vector<std::vector<int32_t>> Steps;
    // The state is recorded only after a successful step. The call that returns false adds
    // nothing, so the last entry is the fully weakened {0, 0, 0}.
    while (Mvask::DegradePixelFormat(State))
    {
        Steps.push_back({State.mAntiAlias, State.mStencilBits, State.mDepthBits});
    }
    EXPECT_EQ(Steps, (std::vector<std::vector<int32_t>>{
                         {4, 8, 24}, {2, 8, 24}, {0, 8, 24}, {0, 0, 24}, {0, 0, 16}, {0, 0, 0}}));
}

class GameWindow : public testing::Test
{
protected:
    // These tests need a real X11 display. Without one InstallSDLBackend returns null and each
    // test of the fixture is skipped, with the reason taken from Error.
    void SetUp() override
    {
        std::string Error;
        m_pBackend = shelltest::InstallSDLBackend("x11", Error);
        if (m_pBackend == nullptr)
        {
            GTEST_SKIP() << "No display: " << Error;
        }
        // Pointing the backend at the scripted display makes every mode choice depend only on
        // m_Modes and m_Current.
        m_pBackend->SetDisplayServices(&m_Displays);
    }
    void TearDown() override { shelltest::RemoveBackend(); }

    // Preparing a state asks only the scripted display.
    ScreenState Prepared(bool bFullscreen, int32_t nWidth, int32_t nHeight, int32_t nRate = 0)
    {
        // A throwaway window object built on the scripted display. Only its verdict, kept in
        // m_bPrepared, and the adjusted State outlive the call.
        BasicHWNDImpOBJC Window(nWidth, nHeight, "prepare", 0, &m_Displays);
        ScreenState State;
        State.mFullscreen = bFullscreen;
        State.mWide = nWidth;
        State.mHigh = nHeight;
        // Asking 16 colour bits and depth -1 shows where each value comes from. A full-screen
        // state keeps 16 colour bits but receives 24 depth bits. A windowed state gets the
        // display's 32 colour bits.
        State.mColorBits = 16;
        State.mDepthBits = -1;
        State.mRefreshRate = nRate;
        m_bPrepared = Window.prepareScreenStateForUse(State, 0);
        return State;
    }

    CScriptedDisplays m_Displays;
    Mvask::CSDLBackend* m_pBackend = nullptr;
    // Holds the result of the latest Prepared call; each call overwrites it.
    bool m_bPrepared = false;
};

TEST_F(GameWindow, PreparedStatesTakeTheirBitsFromTheDisplay)
{
    // No mode is exactly 1000x700, so the full-screen state is moved up to the next larger mode,
    // 1024x768, and its size fields are rewritten.
    ScreenState const Full = Prepared(true, 1000, 700);
    EXPECT_TRUE(m_bPrepared);
    EXPECT_TRUE(Full.mHasFullMode);
    EXPECT_EQ(Full.mWide, 1024);
    EXPECT_EQ(Full.mHigh, 768);
    EXPECT_EQ(Full.mColorBits, 16);
    EXPECT_EQ(Full.mDepthBits, 24);

    // A windowed state takes the display's current bits, whatever was asked.
    ScreenState const Windowed = Prepared(false, 640, 480);
    EXPECT_TRUE(m_bPrepared);
    EXPECT_FALSE(Windowed.mHasFullMode);
    EXPECT_EQ(Windowed.mColorBits, 32);

    // The capture is opened before the failing calls so that their log lines can be looked up
    // afterwards.
    shelltest::CKitLogCapture const Capture;
    // 4000x3000 is larger than every scripted mode, so no full-screen mode exists and the failure
    // is logged.
    Prepared(true, 4000, 3000);
    EXPECT_FALSE(m_bPrepared);
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("Cannot find a fullscreen display mode!"));
    // A zero width fails even for a windowed state.
    Prepared(false, 0, 480);
    EXPECT_FALSE(m_bPrepared);
}

TEST_F(GameWindow, OpeningMakesAVisibleWindowWithAContext)
{
    // Creating a window of the game's "RZ5" class is what gives the backend a game window object.
    // That object is also the global wrapper, but it has no SDL window until openOnAdapter.
    HWND const hWnd =
        CreateWindowExA(0, "RZ5", "RZ5", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    BasicHWNDImpOBJC* const pWindow = m_pBackend->AccessGameWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(BasicHWNDImpOBJC::getGameWindowWrapper(), pWindow);
    EXPECT_EQ(pWindow->getWindow(), nullptr);

    // Asked for 16 bits windowed, the window is expected to report the display's 32 colour bits.
    // It should also have a shown SDL window of the asked size and a GL context that is current.
    ASSERT_TRUE(pWindow->openOnAdapter(0, 640.0f, 480.0f, 16, false));
    ASSERT_NE(pWindow->getWindow(), nullptr);
    EXPECT_NE(pWindow->getContext(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), pWindow->getContext());
    EXPECT_FALSE(pWindow->isFullscreen());
    EXPECT_EQ(pWindow->getNow().mColorBits, 32);
    EXPECT_NE(SDL_GetWindowFlags(pWindow->getWindow()) & SDL_WINDOW_SHOWN, 0u);
    int nWidth = 0;
    int nHeight = 0;
    SDL_GetWindowSize(pWindow->getWindow(), &nWidth, &nHeight);
    EXPECT_EQ(nWidth, 640);
    EXPECT_EQ(nHeight, 480);
    pWindow->present();

    // Showing and hiding a windowed window answer what it was.
    EXPECT_EQ(ShowWindow(hWnd, SW_HIDE), 1);
    // Hiding through the Win32 call clears SDL_WINDOW_SHOWN on the SDL window itself.
    EXPECT_EQ(SDL_GetWindowFlags(pWindow->getWindow()) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(ShowWindow(hWnd, SW_SHOW), 0);

    // A second reset of the same pixel format keeps the window and changes its size.
    SDL_Window* const pFirst = pWindow->getWindow();
    // The asked bits change from 16 to 32. A windowed state takes the display's 32 bits either
    // way, so the pixel format does not change and only the size differs.
    ASSERT_TRUE(pWindow->openOnAdapter(0, 800.0f, 600.0f, 32, false));
    EXPECT_EQ(pWindow->getWindow(), pFirst);
    SDL_GetWindowSize(pWindow->getWindow(), &nWidth, &nHeight);
    EXPECT_EQ(nWidth, 800);

    // Destroying the HWND clears both the backend's game window and the global wrapper.
    EXPECT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(m_pBackend->AccessGameWindow(), nullptr);
    EXPECT_EQ(BasicHWNDImpOBJC::getGameWindowWrapper(), nullptr);
}

TEST_F(GameWindow, AResetThatMakesNoWindowFailsAndKeepsThePreviousOne)
{
    CFallibleWindow Window(640, 480, "fallible", WS_VISIBLE, &m_Displays);
    ASSERT_TRUE(Window.openOnAdapter(0, 640.0f, 480.0f, 32, false));
    SDL_Window* const pFirst = Window.getWindow();
    void* const pContext = Window.getContext();
    // Window, context and state are captured here so the failed reset can be shown to leave all
    // three unchanged.
    ScreenState const Before = Window.getNow();

    shelltest::CKitLogCapture const Capture;
    Window.m_bFailMaking = true;
    // A new pixel format needs a new window, which cannot be made.
    EXPECT_FALSE(Window.openOnAdapter(0, 800.0f, 600.0f, 32, false, 0, true, 4));
    EXPECT_EQ(Window.getWindow(), pFirst);
    EXPECT_EQ(Window.getContext(), pContext);
    EXPECT_EQ(Window.getNow(), Before);
    // Apart from the false return, this log line is the only sign that the reset failed.
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("the previous window stays"));

    // When it can be made, the new window replaces the old one.
    Window.m_bFailMaking = false;
    // With making allowed again, the same call succeeds and the state takes the new 800 width.
    EXPECT_TRUE(Window.openOnAdapter(0, 800.0f, 600.0f, 32, false, 0, true, 4));
    EXPECT_NE(Window.getWindow(), nullptr);
    EXPECT_EQ(Window.getNow().mWide, 800);
}

TEST_F(GameWindow, TheTemporaryWindowedStackHoldsThreeStates)
{
    CFallibleWindow Window(640, 480, "stack", WS_VISIBLE, &m_Displays);
    ASSERT_TRUE(Window.openOnAdapter(0, 640.0f, 480.0f, 32, false));
    // Counted after the window is open, so only remakes caused by the stack show up in the final
    // comparison.
    int32_t const nMakes = Window.m_nMakes;
    shelltest::CKitLogCapture const Capture;
    for (int32_t i = 1; i <= 3; ++i)
    {
        // Each push of a temporary windowed state raises getStateUsed by one, up to 3.
        Window.startTemporaryWindowedMode();
        EXPECT_EQ(Window.getStateUsed(), i);
    }
    // Checked before the fourth push, so the error that follows can come only from that push.
    EXPECT_FALSE(shelltest::CKitLogCapture::Contains("push() called when stack full"));
    Window.startTemporaryWindowedMode();
    EXPECT_EQ(Window.getStateUsed(), 3);
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("ERROR [gamewindow.cpp] push() called when stack full"));
    for (int32_t i = 2; i >= 0; --i)
    {
        Window.doneTemporaryWindowedMode();
        EXPECT_EQ(Window.getStateUsed(), i);
    }
    EXPECT_FALSE(shelltest::CKitLogCapture::Contains("pop() called on empty stack"));
    Window.doneTemporaryWindowedMode();
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("pop() called on empty stack"));
    // Windowed, nothing had to be remade.
    EXPECT_EQ(Window.m_nMakes, nMakes);
    EXPECT_FALSE(Window.isFullscreen());
}

TEST_F(GameWindow, AMessageBoxOverAFullScreenGameDropsToWindowedAndBack)
{
    // A single mode that matches the asked 1280x1024 at 32 bits.
    m_Displays.m_Modes = {{1280, 1024, 32, 60}};
    HWND const hWnd = CreateWindowExA(0, "RZ5", "RZ5", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    BasicHWNDImpOBJC* const pWindow = m_pBackend->AccessGameWindow();
    // A display that refuses full screen skips the test instead of failing it.
    if (!pWindow->openOnAdapter(0, 1280.0f, 1024.0f, 32, true))
    {
        GTEST_SKIP() << "This display cannot go full screen";
    }
    ASSERT_TRUE(pWindow->isFullscreen());
    bool bFullscreenDuring = true;
    // The responder runs while the box is up. It records whether the window was full screen at
    // that moment and answers 1.
    m_pBackend->SetMessageBoxResponder([&](SMessageBox const&) {
        bFullscreenDuring = pWindow->isFullscreen();
        return 1;
    });
    // The responder answers 1, and MessageBoxA is expected to report that as IDNO for a
    // Yes/No/Cancel box.
    EXPECT_EQ(MessageBoxA(hWnd, "Save first?", "RZ5", MB_YESNOCANCEL), IDNO);
    EXPECT_FALSE(bFullscreenDuring);
    EXPECT_TRUE(pWindow->isFullscreen());
    // After the box the window is full screen again and the temporary stack is back to empty.
    EXPECT_EQ(pWindow->getStateUsed(), 0);
    // Showing a full-screen window changes nothing and answers true.
    EXPECT_TRUE(pWindow->showIt(false));
}

TEST_F(GameWindow, MinimisingAFullScreenGameStopsFramesUntilItIsRestored)
{
    m_Displays.m_Modes = {{1280, 1024, 32, 60}};
    CreateWindowExA(0, "RZ5", "RZ5", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr, nullptr, nullptr);
    BasicHWNDImpOBJC* const pWindow = m_pBackend->AccessGameWindow();
    if (!pWindow->openOnAdapter(0, 1280.0f, 1024.0f, 32, true))
    {
        GTEST_SKIP() << "This display cannot go full screen";
    }
    // Drain handles the pushed event, so its effects can be checked straight after.
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, pWindow->getWindowID());
    shelltest::Drain();
    // Minimising while full screen stops the game and leaves full screen. Restoring brings both
    // back, with the temporary stack empty.
    EXPECT_FALSE(Mvask::isGameActive());
    EXPECT_FALSE(pWindow->isFullscreen());
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_RESTORED, pWindow->getWindowID());
    shelltest::Drain();
    EXPECT_TRUE(Mvask::isGameActive());
    EXPECT_TRUE(pWindow->isFullscreen());
    EXPECT_EQ(pWindow->getStateUsed(), 0);

    // Minimising a windowed game changes nothing.
    pWindow->toggleFullscreen();
    ASSERT_FALSE(pWindow->isFullscreen());
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, pWindow->getWindowID());
    shelltest::Drain();
    EXPECT_TRUE(Mvask::isGameActive());
}

TEST_F(GameWindow, TheCursorPositionIsInWindowPixels)
{
    HWND const hWnd =
        CreateWindowExA(0, "RZ5", "RZ5", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    BasicHWNDImpOBJC* const pWindow = m_pBackend->AccessGameWindow();
    ASSERT_TRUE(pWindow->openOnAdapter(0, 640.0f, 480.0f, 32, false));
    // After the mouse is warped to (100, 50) inside the window, GetCursorPos reports the same
    // numbers, which are window pixels.
    SDL_WarpMouseInWindow(pWindow->getWindow(), 100, 50);
    POINT Point{-1, -1};
    ASSERT_TRUE(GetCursorPos(&Point));
    EXPECT_EQ(Point.x, 100);
    EXPECT_EQ(Point.y, 50);

    RECT Frame{};
    // The rectangle is expected to be exactly the 640x480 asked of openOnAdapter, with nothing
    // added for a WS_OVERLAPPEDWINDOW frame.
    ASSERT_TRUE(GetWindowRect(hWnd, &Frame));
    EXPECT_EQ(Frame.right - Frame.left, 640);
    EXPECT_EQ(Frame.bottom - Frame.top, 480);
}

TEST_F(GameWindow, ClosingTheGameWindowQueuesDestroyAndOtherWindowsAreNotTheGames)
{
    CreateWindowExA(0, "RZ5", "RZ5", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    BasicHWNDImpOBJC* const pWindow = m_pBackend->AccessGameWindow();
    ASSERT_TRUE(pWindow->openOnAdapter(0, 640.0f, 480.0f, 32, false));
    // Draining first leaves only the messages caused by the close events below.
    shelltest::Drain();
    // An ID 1000 past the game window's names no game window, so its close must give no
    // WM_DESTROY.
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_CLOSE, pWindow->getWindowID() + 1000);
    EXPECT_EQ(shelltest::Only(shelltest::Drain(), {WM_DESTROY}), std::vector<shelltest::SMessage>{});
    shelltest::PushWindowEvent(SDL_WINDOWEVENT_CLOSE, pWindow->getWindowID());
    EXPECT_EQ(shelltest::Only(shelltest::Drain(), {WM_DESTROY}),
              (std::vector<shelltest::SMessage>{{WM_DESTROY, 0, 0}}));
}
} // namespace
