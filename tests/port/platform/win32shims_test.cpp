// The Win32-style shims over the headless backend: queue helpers, event pumping for a while, clocks, message boxes.
#include "port/platform/win32.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"

namespace
{
// Each test gets a new headless backend before it runs, and the backend is cleared afterwards, so
// queued messages, clocks and windows do not carry into the next test. A test that installs a
// different backend uses its own reference, because Backend() still points at the one made in
// SetUp.
class Win32Shims : public testing::Test
{
protected:
    void SetUp() override { m_pBackend = &UseHeadlessBackend(); }
    void TearDown() override { SetPlatformBackend(nullptr); }

    CHeadlessBackend& Backend() { return *m_pBackend; }

    // Removes every queued message through PeekMessageA with PM_REMOVE until it reports false and
    // returns their codes oldest first, so the queue is empty afterwards.
    std::vector<UINT> DrainCodes()
    {
        std::vector<UINT> Codes;
        MSG Msg{};
        while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
        {
            Codes.push_back(Msg.message);
        }
        return Codes;
    }

private:
    CHeadlessBackend* m_pBackend = nullptr;
};

// Counts the pumps and the dropped clicks, and queues one message per pump.
class CCountingBackend : public CHeadlessBackend
{
public:
    int32_t m_nPumps = 0;
    int32_t m_nDiscards = 0;
    // Records the order in which the two overrides run, which the first check of the
    // timed-processing test compares.
    std::vector<std::string> m_Calls;

protected:
    // Each pump queues one WM_MOUSEMOVE whose lParam is the running pump count, so the queue
    // length afterwards equals the number of pumps.
    void PumpEvents() override
    {
        ++m_nPumps;
        m_Calls.push_back("pump");
        addWindowMessage(nullptr, WM_MOUSEMOVE, 0, m_nPumps);
    }
    void DiscardMouseButtonEvents() override
    {
        ++m_nDiscards;
        m_Calls.push_back("discard");
    }
};

// The queue holds WM_KEYDOWN, WM_QUIT and WM_CHAR in that order; clearing removes only the head,
// WM_KEYDOWN, which shows that PostQuitMessage goes through the same queue in posting order.
TEST_F(Win32Shims, AddedMessagesQueueBehindOthersAndClearingRemovesOnlyTheOldest)
{
    addWindowMessage(nullptr, WM_KEYDOWN, 65, 0);
    PostQuitMessage(0);
    addWindowMessage(nullptr, WM_CHAR, 97, 3);
    clearWindowMessages();
    MSG Msg{};
    ASSERT_TRUE(PeekMessageA(&Msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(Msg.message, WM_QUIT);
    EXPECT_EQ(Backend().GetWindowMessageCount(), 2u);
    EXPECT_EQ(DrainCodes(), (std::vector<UINT>{WM_QUIT, WM_CHAR}));
    // On an empty queue it does nothing.
    clearWindowMessages();
    EXPECT_EQ(Backend().GetWindowMessageCount(), 0u);
}

// A manual clock starting at zero moves only when the shim itself rests, so the counts of pumps
// and discards below are fixed.
TEST_F(Win32Shims, ProcessingEventsForAWhileDropsClicksFirstAndPumpsUntilTheTimeIsUp)
{
    auto pOwned = std::make_unique<CCountingBackend>();
    CCountingBackend& Counting = *pOwned;
    Counting.UseManualClock(0);
    SetPlatformBackend(std::move(pOwned));

    ProcessEventsForMs(0);
    // At least once, even for no time at all, and the clicks go first.
    EXPECT_EQ(Counting.m_Calls, (std::vector<std::string>{"discard", "pump"}));

    Counting.m_Calls.clear();
    // Moving the clock to 5 s checks that the 300 ms are measured from the current time: the call
    // must end at 5.3 s or later.
    Counting.SetMicroseconds(5000000);
    ProcessEventsForMs(300);
    // Two discards in total: the counter is not reset after the first call, so one comes from each
    // call.
    EXPECT_EQ(Counting.m_nDiscards, 2);
    EXPECT_GE(Counting.GetMicroseconds(), 5300000);
    // Short rests: several pumps within the 300 ms, never many more than the rests allow.
    EXPECT_GE(Counting.m_nPumps, 1 + 30);
    EXPECT_LE(Counting.m_nPumps, 1 + 32);
    // Every pump queued one message and nothing drained the queue, so the message count equals the
    // total number of pumps.
    EXPECT_EQ(Counting.GetWindowMessageCount(), static_cast<size_t>(Counting.m_nPumps));
}

// Ticks are the microseconds divided by 1000 and truncated, modulo 2^32: 999 gives 0, 6000100
// gives 6000, and 4294967296000 is exactly 2^32 ms, so it wraps to 0 and adding 1234000 gives
// 1234. Both tick functions must agree.
TEST_F(Win32Shims, TickCountIsMillisecondsOfTheMachinesClockAndWraps)
{
    struct SCase
    {
        int64_t m_nMicroseconds;
        DWORD m_nTicks;
    };
    SCase const Cases[] = {
        {0, 0},
        {999, 0},
        {1000, 1},
        {6000100, 6000},
        {4294967295999LL, 4294967295u},
        {4294967296000LL, 0},
        {4294967296000LL + 1234000, 1234},
    };
    for (SCase const& Case : Cases)
    {
        Backend().SetMicroseconds(Case.m_nMicroseconds);
        EXPECT_EQ(GetTickCount(), Case.m_nTicks) << Case.m_nMicroseconds;
        EXPECT_EQ(timeGetTime(), Case.m_nTicks) << Case.m_nMicroseconds;
    }
}

// TZ is set to UTC so local time equals UTC; the old zone, or its absence, is saved first and put
// back at the end. Only EXPECT checks are used, so a failed check cannot skip the restore.
TEST_F(Win32Shims, SystemTimeIsTheLocalCalendarDate)
{
    char const* pOldZone = std::getenv("TZ");
    std::string const OldZone = pOldZone != nullptr ? pOldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2021-03-14 15:09:26.535 UTC, a Sunday.
    Backend().SetCalendarMicroseconds(1615734566535897LL);
    SYSTEMTIME Time{};
    GetSystemTime(&Time);
    EXPECT_EQ(Time.wYear, 2021);
    EXPECT_EQ(Time.wMonth, 3);
    EXPECT_EQ(Time.wDayOfWeek, 0);
    EXPECT_EQ(Time.wDay, 14);
    EXPECT_EQ(Time.wHour, 15);
    EXPECT_EQ(Time.wMinute, 9);
    EXPECT_EQ(Time.wSecond, 26);
    EXPECT_EQ(Time.wMilliseconds, 535);

    // Local time, not UTC: an hour east the hour moves on.
    ::setenv("TZ", "UTC-1", 1);
    ::tzset();
    // In POSIX TZ syntax "UTC-1" is one hour ahead of UTC, so 15 becomes 16.
    GetSystemTime(&Time);
    EXPECT_EQ(Time.wHour, 16);
    // A null output pointer must be accepted without writing anything.
    GetSystemTime(nullptr);

    if (pOldZone != nullptr)
    {
        ::setenv("TZ", OldZone.c_str(), 1);
    }
    else
    {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The responder returns the index of the pressed button and copies the box, the windowed depth and
// the cursor visibility while the box is up. The index picks from the type's buttons; extra bits
// beside the button type leave the buttons unchanged, and MB_OKCANCEL shows a single "unsupported"
// button that still answers IDOK.
TEST_F(Win32Shims, MessageBoxButtonsAndAnswersFollowTheType)
{
    struct SCase
    {
        UINT m_nType;
        int32_t m_nPressed;
        std::vector<std::string> m_Buttons;
        int32_t m_nAnswer;
    };
    SCase const Cases[] = {
        {MB_OK, 0, {"ok"}, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, 0, {"ok"}, IDOK},
        {MB_YESNOCANCEL, 0, {"yes", "no", "cancel"}, IDYES},
        {MB_YESNOCANCEL, 1, {"yes", "no", "cancel"}, IDNO},
        {MB_YESNOCANCEL, 2, {"yes", "no", "cancel"}, IDCANCEL},
        {MB_YESNO | 0x40, 0, {"yes", "no"}, IDYES},
        {MB_YESNO, 1, {"yes", "no"}, IDNO},
        {MB_OKCANCEL, 0, {"unsupported"}, IDOK},
        // An answer naming no button counts as the default one.
        {MB_YESNO, 7, {"yes", "no"}, IDYES},
        {MB_YESNO, -1, {"yes", "no"}, IDYES},
    };
    for (SCase const& Case : Cases)
    {
        SMessageBox Shown;
        int32_t nDepthDuring = -1;
        bool bCursorDuring = false;
        Backend().SetMessageBoxResponder([&](SMessageBox const& Box) {
            Shown = Box;
            nDepthDuring = Backend().GetTemporaryWindowedDepth();
            bCursorDuring = Backend().IsCursorVisible();
            return Case.m_nPressed;
        });
        // The cursor is hidden first so the test can see the box force it visible and then restore
        // the hidden state; ShowCursor(true) at the end of the loop undoes this for the next case.
        ShowCursor(false);
        EXPECT_EQ(MessageBoxA(nullptr, "Really?", "Question", Case.m_nType), Case.m_nAnswer) << Case.m_nType;
        EXPECT_EQ(Shown.Buttons, Case.m_Buttons) << Case.m_nType;
        EXPECT_EQ(Shown.Caption, "Question");
        EXPECT_EQ(Shown.Text, "Really?");
        // Windowed and with a cursor while the box shows; back as before afterwards.
        EXPECT_EQ(nDepthDuring, 1);
        EXPECT_TRUE(bCursorDuring);
        EXPECT_EQ(Backend().GetTemporaryWindowedDepth(), 0);
        EXPECT_FALSE(Backend().IsCursorVisible());
        ShowCursor(true);
    }
}

// Without a responder the answer is the first button of the type, and null text and caption are
// accepted.
TEST_F(Win32Shims, MessageBoxWithoutAResponderTakesTheDefaultButtonAndNullTexts)
{
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDOK);
}

TEST_F(Win32Shims, WindowRectangleAndClassCalls)
{
    // Without a window the call still succeeds and overwrites the rectangle: right goes from 3 to
    // 0.
    RECT Rect{1, 2, 3, 4};
    EXPECT_TRUE(GetWindowRect(nullptr, &Rect));
    EXPECT_EQ(Rect.right, 0);
    HWND const hWnd = CreateWindowExA(0, "RZ5", "RZ5", 0, 30, 40, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(GetWindowRect(hWnd, &Rect));
    EXPECT_EQ(Rect.left, 30);
    EXPECT_EQ(Rect.top, 40);
    // The right edge is x plus width, 30 + 800 = 830, and the bottom is y plus height, 40 + 600 =
    // 640.
    EXPECT_EQ(Rect.right, 830);
    EXPECT_EQ(Rect.bottom, 640);
    EXPECT_FALSE(GetWindowRect(hWnd, nullptr));
    EXPECT_TRUE(UnregisterClassA("RZ5", nullptr));
    UnhideOpenGL();
    EXPECT_TRUE(CloseWindow(hWnd));
    EXPECT_EQ(Backend().GetGameWindow(), nullptr);
    // The first close removed the game window, so closing the same handle again fails.
    EXPECT_FALSE(CloseWindow(hWnd));
}
} // namespace
