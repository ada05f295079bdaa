// The system clock over the platform's performance counter.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/system/system.h"

// Counts seconds on the platform's performance counter (microseconds in this
// build). Pausing banks the time run so far, to the counter's resolution;
// starting again continues from the bank, stopping empties it.
class CHighPreformanceWinClock : public CClock
{
public:
    // Stopped at 0. Raises CClockException (after logging) when the platform
    // has no performance counter or it does not run.
    CHighPreformanceWinClock();
    CHighPreformanceWinClock(CHighPreformanceWinClock const&) = delete;
    CHighPreformanceWinClock& operator=(CHighPreformanceWinClock const&) = delete;
    ~CHighPreformanceWinClock() override;

    // Runs on from the banked time; a running clock is left as it is.
    // Raises CClockException (after logging) when the counter cannot be read.
    void Start() override;
    // Stops and forgets the banked time, so that the next start begins at 0.
    void Stop() override;
    // Stops and banks the time run so far.
    void Pause() override;
    // The same as Start.
    void Resume() override;
    double GetTime() const override;
    bool IsRunning() const override;

    // Every live clock of this kind, oldest first.
    static CList<CHighPreformanceWinClock*> const& GetClockList();

private:
    int64_t ReadCounter() const;
    static CList<CHighPreformanceWinClock*>& AccessClockList();

    int64_t m_nStartCount;
    // Counts run before the last start; kept in counts so a pause loses no fraction.
    int64_t m_nBankedCounts;
    double m_fSecondsPerCount;
    bool m_bStopped;
};
