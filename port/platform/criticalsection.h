// Win32-style critical sections over a POSIX mutex.
#pragma once

#include <memory>

class CPlatformCriticalRegion;

// The critical-section record. It holds a handle to the region, so it may be
// copied by value after InitializeCriticalSection: every copy names the same
// region, which lives until the last copy is gone.
struct CRITICAL_SECTION
{
    std::shared_ptr<CPlatformCriticalRegion> m_Region;
};

// Creates a new region in the record (a previous one is let go).
void InitializeCriticalSection(CRITICAL_SECTION* section);

// Enters the region, waiting without limit. A thread that holds it may enter
// again; it must leave as often as it entered.
void EnterCriticalSection(CRITICAL_SECTION* section);

// Enters the region when that needs no waiting; true when entered.
bool TryEnterCriticalSection(CRITICAL_SECTION* section);

// Leaves the region once. A thread that does not hold it changes nothing.
void LeaveCriticalSection(CRITICAL_SECTION* section);

// Lets go of the record's region; copies made earlier keep it alive.
void DeleteCriticalSection(CRITICAL_SECTION* section);

// A null record, and a record that was never initialised or already deleted,
// are ignored by every call (TryEnterCriticalSection answers false).
