// A backend without a screen: keys, cursor position and clock are set by whoever drives it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "port/platform/backend.h"

// Runs the layer without a window system. Keys and the cursor position are
// what its setters last said; the clock is either the steady clock or a
// manual one that only moves when told to (or by a sleep), so that anything
// timed can be driven step by step without waiting.
class CHeadlessBackend : public CPlatformBackend
{
public:
    // Starts on the steady clock, all keys up, the cursor at (0, 0).
    CHeadlessBackend();

    // Keys: Shift (16), Control (17) and Alt (18) are the modifier flags, every
    // other code from 0 to 255 an entry of the key map; other codes are ignored.
    void SetKeyDown(int32_t nCode, bool bDown);
    void ReleaseAllKeys();
    void SetCursorPosition(int32_t x, int32_t y);

    // The manual clock, starting at the given microsecond.
    void UseManualClock(int64_t nMicroseconds = 0);
    // Back to the steady clock, counting from now.
    void UseSteadyClock();
    bool IsManualClock() const;
    // Only on the manual clock; ignored on the steady one.
    void SetMicroseconds(int64_t nMicroseconds);
    void AdvanceMicroseconds(int64_t nMicroseconds);
    // Each reading of the manual clock moves it on by this much afterwards, so
    // that code which waits for the counter to pass a mark finishes. 0 by default.
    void SetAdvancePerReading(int64_t nMicroseconds);
    // The manual clock's cycle counter runs at this many cycles per microsecond
    // (1000 by default, a 1 GHz processor).
    void SetCyclesPerMicrosecond(uint64_t nCycles);

    // The calendar clock: the system's unless a fixed microsecond since 1970
    // is set; a negative value goes back to the system's.
    void SetCalendarMicroseconds(int64_t nMicroseconds);

    // What the layer did to the machine, for the tests that drive it.
    bool IsWindowVisible() const;
    // How deep the temporary windowed modes are nested now.
    int32_t GetTemporaryWindowedDepth() const;
    bool IsCursorVisible() const;
    int32_t GetCursorSelections() const;
    uint64_t GetSleptMilliseconds() const;

    bool IsKeyDown(int32_t nCode) const override;
    POINT GetCursorPosition() const override;
    int64_t GetMicroseconds() const override;
    uint64_t ReadTimeStampCounter() const override;
    // On the manual clock the time jumps ahead instead of waiting.
    void Sleep(uint32_t nMilliseconds) override;
    int64_t GetCalendarMicroseconds() const override;
    void StartTemporaryWindowedMode() override;
    void DoneTemporaryWindowedMode() override;

protected:
    void OnCursorSelected(HCURSOR hCursor) override;

private:
    std::array<bool, VK_CODE_COUNT> m_KeyMap{};
    bool m_bShift = false;
    bool m_bControl = false;
    bool m_bAlt = false;
    POINT m_Cursor{0, 0};

    std::chrono::steady_clock::time_point m_SteadyStart;
    bool m_bManualClock = false;
    // Readings advance the manual clock, and readings are const.
    mutable int64_t m_nManualMicroseconds = 0;
    int64_t m_nAdvancePerReading = 0;
    uint64_t m_nCyclesPerMicrosecond = 1000;

    int32_t m_nCursorSelections = 0;
    uint64_t m_nSleptMilliseconds = 0;
    int64_t m_nCalendarMicroseconds = -1;
    int32_t m_nTemporaryWindowedDepth = 0;
};

// Installs a fresh headless backend (with the manual clock at 0 when asked)
// and returns it; it stays owned by the layer.
CHeadlessBackend& UseHeadlessBackend(bool bManualClock = true);
