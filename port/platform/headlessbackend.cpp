// A backend without a screen: keys, cursor position and clock are set by whoever drives it.
#include "port/platform/headlessbackend.h"

#include <thread>

CHeadlessBackend::CHeadlessBackend()
    : m_SteadyStart(std::chrono::steady_clock::now())
{
}

// Shift, Control and Alt only set their flags; their entries in the key map are never touched.
void CHeadlessBackend::SetKeyDown(int32_t nCode, bool bDown)
{
    switch (nCode)
    {
    case VK_SHIFT:
        m_bShift = bDown;
        break;
    case VK_CONTROL:
        m_bControl = bDown;
        break;
    case VK_MENU:
        m_bAlt = bDown;
        break;
    default:
        // Codes outside 0 to 255 are dropped, so writes to the array stay in range.
        if (nCode >= 0 && nCode < VK_CODE_COUNT)
        {
            m_KeyMap[static_cast<size_t>(nCode)] = bDown;
        }
        break;
    }
}

void CHeadlessBackend::ReleaseAllKeys()
{
    m_KeyMap.fill(false);
    m_bShift = false;
    m_bControl = false;
    m_bAlt = false;
}

void CHeadlessBackend::SetCursorPosition(int32_t x, int32_t y)
{
    m_Cursor = POINT{x, y};
}

void CHeadlessBackend::UseManualClock(int64_t nMicroseconds)
{
    m_bManualClock = true;
    m_nManualMicroseconds = nMicroseconds;
}

void CHeadlessBackend::UseSteadyClock()
{
    m_bManualClock = false;
    // The steady readings restart at 0 from this moment.
    m_SteadyStart = std::chrono::steady_clock::now();
}

bool CHeadlessBackend::IsManualClock() const
{
    return m_bManualClock;
}

void CHeadlessBackend::SetMicroseconds(int64_t nMicroseconds)
{
    if (m_bManualClock)
    {
        m_nManualMicroseconds = nMicroseconds;
    }
}

void CHeadlessBackend::AdvanceMicroseconds(int64_t nMicroseconds)
{
    if (m_bManualClock)
    {
        m_nManualMicroseconds += nMicroseconds;
    }
}

void CHeadlessBackend::SetAdvancePerReading(int64_t nMicroseconds)
{
    m_nAdvancePerReading = nMicroseconds;
}

void CHeadlessBackend::SetCyclesPerMicrosecond(uint64_t nCycles)
{
    m_nCyclesPerMicrosecond = nCycles;
}

void CHeadlessBackend::SetCalendarMicroseconds(int64_t nMicroseconds)
{
    m_nCalendarMicroseconds = nMicroseconds;
}

int64_t CHeadlessBackend::GetCalendarMicroseconds() const
{
    // The default of -1 falls back to the base backend's calendar clock.
    return m_nCalendarMicroseconds >= 0 ? m_nCalendarMicroseconds : CPlatformBackend::GetCalendarMicroseconds();
}

void CHeadlessBackend::StartTemporaryWindowedMode()
{
    // Each start adds one and each done takes one away, so balanced calls bring the depth back to
    // 0.
    ++m_nTemporaryWindowedDepth;
}

void CHeadlessBackend::DoneTemporaryWindowedMode()
{
    --m_nTemporaryWindowedDepth;
}

int32_t CHeadlessBackend::GetTemporaryWindowedDepth() const
{
    return m_nTemporaryWindowedDepth;
}

bool CHeadlessBackend::IsWindowVisible() const
{
    HWND const hWnd = GetGameWindow();
    // True only when a game window exists and carries the visible flag.
    return hWnd != nullptr && hWnd->bVisible;
}

bool CHeadlessBackend::IsCursorVisible() const
{
    return IsCursorShown();
}

int32_t CHeadlessBackend::GetCursorSelections() const
{
    return m_nCursorSelections;
}

uint64_t CHeadlessBackend::GetSleptMilliseconds() const
{
    return m_nSleptMilliseconds;
}

bool CHeadlessBackend::IsKeyDown(int32_t nCode) const
{
    switch (nCode)
    {
    case VK_SHIFT:
        return m_bShift;
    case VK_CONTROL:
        return m_bControl;
    case VK_MENU:
        return m_bAlt;
    default:
        // Mirrors SetKeyDown: modifiers come from their flags, and any other code in range comes
        // from the map.
        return nCode >= 0 && nCode < VK_CODE_COUNT && m_KeyMap[static_cast<size_t>(nCode)];
    }
}

POINT CHeadlessBackend::GetCursorPosition() const
{
    return m_Cursor;
}

int64_t CHeadlessBackend::GetMicroseconds() const
{
    // The reading returned is the one from before the advance. With an advance of 10, readings go
    // 0, 10, 20.
    if (m_bManualClock)
    {
        int64_t const nNow = m_nManualMicroseconds;
        m_nManualMicroseconds += m_nAdvancePerReading;
        return nNow;
    }
    auto const Elapsed = std::chrono::steady_clock::now() - m_SteadyStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(Elapsed).count();
}

uint64_t CHeadlessBackend::ReadTimeStampCounter() const
{
    if (m_bManualClock)
    {
        // This reading does not advance the clock. At 2500 µs and the default 1000 cycles per
        // microsecond it gives 2,500,000.
        return static_cast<uint64_t>(m_nManualMicroseconds) * m_nCyclesPerMicrosecond;
    }
    auto const Elapsed = std::chrono::steady_clock::now() - m_SteadyStart;
    // Without a portable cycle counter the steady clock's nanoseconds stand in,
    // which reads as a 1 GHz processor.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Elapsed).count());
}

void CHeadlessBackend::Sleep(uint32_t nMilliseconds)
{
    // Counted on both clocks, so tests can check the total waited without really waiting.
    m_nSleptMilliseconds += nMilliseconds;
    if (m_bManualClock)
    {
        // For example, Sleep(5) moves the manual clock on by 5000 µs.
        m_nManualMicroseconds += static_cast<int64_t>(nMilliseconds) * 1000;
        return;
    }
    if (nMilliseconds > 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
    }
}

void CHeadlessBackend::OnCursorSelected(HCURSOR /*hCursor*/)
{
    // Only counts selections; the chosen cursor itself is tracked by the base backend.
    ++m_nCursorSelections;
}

CHeadlessBackend& UseHeadlessBackend(bool bManualClock)
{
    auto pBackend = std::make_unique<CHeadlessBackend>();
    if (bManualClock)
    {
        pBackend->UseManualClock(0);
    }
    // The reference is taken before the move, because pBackend is null afterwards.
    CHeadlessBackend& Backend = *pBackend;
    SetPlatformBackend(std::move(pBackend));
    return Backend;
}
