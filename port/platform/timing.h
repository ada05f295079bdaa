// Time, waiting and memory figures, as the Win32-style layer offers them.
#pragma once

#include "port/platform/win32types.h"

// The counter counts microseconds: always 1,000,000. False only for a null record.
bool QueryPerformanceFrequency(LARGE_INTEGER* pFrequency);

// Microseconds since the layer's machine started. False only for a null record.
bool QueryPerformanceCounter(LARGE_INTEGER* pCount);

// Lets the machine catch up and, for a value above 0, waits that many
// milliseconds (on a test clock the time moves on instead).
void Sleep(DWORD nMilliseconds);

// The processor's cycle counter as the machine reads it; the test clock
// derives it from its own time, so a measurement against the performance
// counter needs no real waiting.
uint64_t ReadTimeStampCounter();

// Zeroes the record and reports 512 MiB (0x20000000 bytes) as total and as
// available physical memory. A null record is ignored.
void GlobalMemoryStatus(MEMORYSTATUS* pStatus);

// Milliseconds since the layer's machine started, 32 bits wide: it wraps
// after about 49.7 days.
DWORD GetTickCount();
// The same value as GetTickCount.
DWORD timeGetTime();

// The current calendar date and time in the local time zone: year, month
// 1-12, day of the week 0 (Sunday) to 6, day, hour, minute, second and
// milliseconds. A null record is ignored.
void GetSystemTime(SYSTEMTIME* pTime);
