// The performance-counter clock driven by the headless platform's manual clock.
#include "engine/system/highprefwinclock.h"

#include <memory>

#include <gtest/gtest.h>

#include "port/platform/headlessbackend.h"

namespace
{
// One second in microseconds, the unit in which the headless clock is advanced.
constexpr int64_t SECOND = 1000000;

class performance_clock : public testing::Test
{
protected:
    // The headless backend's time moves only through Advance; TearDown clears the backend so that
    // later tests don't inherit it.
    void SetUp() override { m_pBackend = &UseHeadlessBackend(); }
    void TearDown() override { SetPlatformBackend(nullptr); }

    void Advance(int64_t nMicroseconds) { m_pBackend->AdvanceMicroseconds(nMicroseconds); }

private:
    CHeadlessBackend* m_pBackend = nullptr;
};

// Time that passes before construction or while the clock was never started is not counted.
TEST_F(performance_clock, ANewClockIsStoppedAtZero)
{
    Advance(5 * SECOND);
    CHighPreformanceWinClock Clock;
    EXPECT_FALSE(Clock.IsRunning());
    Advance(SECOND);
    EXPECT_EQ(Clock.GetTime(), 0.0);
}

// Readings count from Start, so the three seconds before it never appear: 1 µs reads 0.000001, and
// 2 s − 1 µs more brings it to exactly 2.0.
TEST_F(performance_clock, CountsSecondsFromItsStartToTheMicrosecond)
{
    Advance(3 * SECOND);
    CHighPreformanceWinClock Clock;
    Clock.Start();
    EXPECT_TRUE(Clock.IsRunning());
    EXPECT_EQ(Clock.GetTime(), 0.0);
    Advance(1);
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 0.000001);
    Advance(2 * SECOND - 1);
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 2.0);
}

TEST_F(performance_clock, PauseKeepsTheFractionAndResumeContinuesFromIt)
{
    CHighPreformanceWinClock Clock;
    Clock.Start();
    // The 2.7 s run before Pause stay banked through ten paused seconds.
    Advance(2700000);
    Clock.Pause();
    EXPECT_FALSE(Clock.IsRunning());
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 2.7);
    Advance(10 * SECOND);
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 2.7);
    // Pausing a paused clock banks nothing more.
    Clock.Pause();
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 2.7);

    Clock.Resume();
    Advance(SECOND);
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 3.7);
    // Many short pauses lose nothing either.
    for (int i = 0; i < 10; ++i)
    {
        // Each round spends a second paused, which is not counted; Start then continues rather
        // than restarting and adds 0.1 s, so 3.7 + 10 × 0.1 = 4.7.
        Clock.Pause();
        Advance(SECOND);
        Clock.Start();
        Advance(100000);
    }
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 4.7);
}

// Stop resets to zero even after a Pause and a Start, and the next Start counts from there: half a
// second reads 0.5.
TEST_F(performance_clock, StopThenStartRestartsFromZero)
{
    CHighPreformanceWinClock Clock;
    Clock.Start();
    Advance(4 * SECOND);
    Clock.Pause();
    Clock.Start();
    Clock.Stop();
    EXPECT_EQ(Clock.GetTime(), 0.0);
    Advance(SECOND);
    Clock.Start();
    Advance(SECOND / 2);
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 0.5);
}

// Neither Start nor Resume on a running clock resets or drops the three seconds already counted.
TEST_F(performance_clock, StartingARunningClockLosesNoTime)
{
    CHighPreformanceWinClock Clock;
    Clock.Start();
    Advance(3 * SECOND);
    Clock.Start();
    Clock.Resume();
    EXPECT_DOUBLE_EQ(Clock.GetTime(), 3.0);
}

// Clocks join the shared list on construction, in creation order, and leave it on destruction; the
// reference obtained once keeps reflecting these changes.
TEST_F(performance_clock, EveryLiveClockIsListed)
{
    EXPECT_TRUE(CHighPreformanceWinClock::GetClockList().IsEmpty());
    auto pFirst = std::make_unique<CHighPreformanceWinClock>();
    auto pSecond = std::make_unique<CHighPreformanceWinClock>();
    CList<CHighPreformanceWinClock*> const& Clocks = CHighPreformanceWinClock::GetClockList();
    ASSERT_EQ(Clocks.GetCount(), 2);
    EXPECT_EQ(*Clocks.GetHead(), pFirst.get());
    EXPECT_EQ(*Clocks.GetTail(), pSecond.get());
    pFirst.reset();
    ASSERT_EQ(Clocks.GetCount(), 1);
    EXPECT_EQ(*Clocks.GetHead(), pSecond.get());
    pSecond.reset();
    EXPECT_TRUE(Clocks.IsEmpty());
}
} // namespace
