// Time, waiting and memory figures, as the Win32-style layer offers them.
#include "port/platform/timing.h"

#include <ctime>

#include "port/platform/backend.h"

namespace
{
// Matches the backend's microsecond readings, so the counter can pass them on unscaled.
constexpr int64_t COUNTS_PER_SECOND = 1000000;
// 512 MiB.
constexpr DWORD REPORTED_MEMORY = 0x20000000u;
} // namespace

bool QueryPerformanceFrequency(LARGE_INTEGER* pFrequency)
{
    if (pFrequency == nullptr)
    {
        return false;
    }
    pFrequency->QuadPart = COUNTS_PER_SECOND;
    return true;
}

bool QueryPerformanceCounter(LARGE_INTEGER* pCount)
{
    if (pCount == nullptr)
    {
        return false;
    }
    pCount->QuadPart = AccessPlatformBackend().GetMicroseconds();
    return true;
}

void Sleep(DWORD nMilliseconds)
{
    AccessPlatformBackend().Sleep(nMilliseconds);
}

uint64_t ReadTimeStampCounter()
{
    return AccessPlatformBackend().ReadTimeStampCounter();
}

void GlobalMemoryStatus(MEMORYSTATUS* pStatus)
{
    if (pStatus == nullptr)
    {
        return;
    }
    *pStatus = MEMORYSTATUS{};
    pStatus->dwTotalPhys = REPORTED_MEMORY;
    pStatus->dwAvailPhys = REPORTED_MEMORY;
}

DWORD GetTickCount()
{
    // Truncating division: 1999 µs gives 1 ms.
    int64_t const nMilliseconds = AccessPlatformBackend().GetMicroseconds() / 1000;
    // Going through uint64_t keeps the low 32 bits, so 4,294,967,296 ms reads as 0.
    return static_cast<DWORD>(static_cast<uint64_t>(nMilliseconds));
}

DWORD timeGetTime()
{
    return GetTickCount();
}

void GetSystemTime(SYSTEMTIME* pTime)
{
    if (pTime == nullptr)
    {
        return;
    }
    int64_t const nNow = AccessPlatformBackend().GetCalendarMicroseconds();
    std::time_t const Seconds = static_cast<std::time_t>(nNow / 1000000);
    std::tm Local{};
    // localtime_r fills a local record instead of a shared static one.
    if (::localtime_r(&Seconds, &Local) == nullptr)
    {
        *pTime = SYSTEMTIME{};
        return;
    }
    pTime->wYear = static_cast<WORD>(Local.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(Local.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(Local.tm_wday);
    pTime->wDay = static_cast<WORD>(Local.tm_mday);
    pTime->wHour = static_cast<WORD>(Local.tm_hour);
    pTime->wMinute = static_cast<WORD>(Local.tm_min);
    pTime->wSecond = static_cast<WORD>(Local.tm_sec);
    // For example, 1,234,567 µs leaves 234,567, which gives 234 ms.
    pTime->wMilliseconds = static_cast<WORD>((nNow % 1000000) / 1000);
}
