// The system clock over the platform's performance counter.
#include "engine/system/highprefwinclock.h"

#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "port/platform/timing.h"

namespace
{
// The name under which the clock's exceptions report their source.
char const* const CLOCK_SOURCE_FILE = "highprefwinclock";

// Logs under the clock's coarse category, then raises. The log stream is a temporary that is
// destroyed at the end of its statement, so the line is handed to the logger before the throw.
[[noreturn]] void Fail(int nLine, char const* pLogged, char const* pRaised)
{
    Log(CLOCK_SOURCE_FILE, static_cast<unsigned int>(nLine), ClockCoarse.GetKey()) << pLogged;
    throw CClockException(nLine, CLOCK_SOURCE_FILE, pRaised);
}
} // namespace

CHighPreformanceWinClock::CHighPreformanceWinClock()
    : m_nStartCount(0),
      m_nBankedCounts(0),
      m_fSecondsPerCount(0.0),
      m_bStopped(true)
{
    LARGE_INTEGER Frequency{};
    if (!QueryPerformanceFrequency(&Frequency))
    {
        Fail(__LINE__, "No clock found!", "Could not find clock!");
    }
    // A successful query is not enough: a zero rate would make the division below yield infinity.
    if (Frequency.QuadPart == 0)
    {
        Fail(__LINE__, "Clock rate is zero!", "Clock rate is zero!");
    }
    // A rate of 1,000,000 counts per second gives 0.000001 seconds per count.
    m_fSecondsPerCount = 1.0 / static_cast<double>(Frequency.QuadPart);
    // The clock is registered only after both checks pass, so one whose constructor throws never
    // enters the list; the destructor removes it again.
    AccessClockList().Append(this);
}

CHighPreformanceWinClock::~CHighPreformanceWinClock()
{
    AccessClockList().Remove(this);
}

int64_t CHighPreformanceWinClock::ReadCounter() const
{
    LARGE_INTEGER Count{};
    if (!QueryPerformanceCounter(&Count))
    {
        Fail(__LINE__, "Failed to get value of clock!", "Failed to get value of clock!");
    }
    return Count.QuadPart;
}

void CHighPreformanceWinClock::Start()
{
    // Starting again while running would throw away the time since the last start.
    if (!m_bStopped)
    {
        return;
    }
    m_nStartCount = ReadCounter();
    m_bStopped = false;
}

void CHighPreformanceWinClock::Stop()
{
    m_nBankedCounts = 0;
    m_bStopped = true;
}

void CHighPreformanceWinClock::Pause()
{
    if (!m_bStopped)
    {
        // Pausing a stopped clock leaves the bank as it is.
        m_nBankedCounts += ReadCounter() - m_nStartCount;
    }
    m_bStopped = true;
}

void CHighPreformanceWinClock::Resume()
{
    Start();
}

double CHighPreformanceWinClock::GetTime() const
{
    double const fBanked = static_cast<double>(m_nBankedCounts) * m_fSecondsPerCount;
    if (m_bStopped)
    {
        return fBanked;
    }
    // With 2,000,000 counts banked and 500,000 run since the last start at 0.000001 seconds per
    // count, this gives 0.5 + 2.0 = 2.5 seconds.
    return static_cast<double>(ReadCounter() - m_nStartCount) * m_fSecondsPerCount + fBanked;
}

bool CHighPreformanceWinClock::IsRunning() const
{
    return !m_bStopped;
}

CList<CHighPreformanceWinClock*> const& CHighPreformanceWinClock::GetClockList()
{
    return AccessClockList();
}

CList<CHighPreformanceWinClock*>& CHighPreformanceWinClock::AccessClockList()
{
    // The list is made on the first call, so clocks constructed during static initialisation still
    // find it.
    static CList<CHighPreformanceWinClock*> _ClockList;
    return _ClockList;
}
