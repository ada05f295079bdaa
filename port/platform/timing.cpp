// Time, waiting and memory figures, as the Win32-style layer offers them.
#include "port/platform/timing.h"

#include "port/platform/backend.h"

namespace
{
constexpr int64_t COUNTS_PER_SECOND = 1000000;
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
