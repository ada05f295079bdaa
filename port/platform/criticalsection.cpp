// Win32-style critical sections: a recursive region owned by one thread at a time.
#include "port/platform/criticalsection.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A recursive lock that knows its owner, so that a stray leave by a thread
// that does not hold it cannot unlock someone else's region.
class CPlatformCriticalRegion
{
public:
    // Re-entry by the owner only deepens the count; any other thread sleeps on the condition until
    // the depth falls to zero. The owner check comes before the wait, because the owner would
    // otherwise wait on itself.
    void Enter()
    {
        std::thread::id const self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_Guard);
        if (m_nDepth > 0 && m_Owner == self)
        {
            ++m_nDepth;
            return;
        }
        m_Free.wait(lock, [this] { return m_nDepth == 0; });
        m_Owner = self;
        m_nDepth = 1;
    }

    // Never waits. It succeeds when the region is free (depth zero) or already held by this
    // thread; for a free region the depth goes from 0 to 1.
    bool TryEnter()
    {
        std::thread::id const self = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_Guard);
        if (m_nDepth > 0 && m_Owner != self)
        {
            return false;
        }
        m_Owner = self;
        ++m_nDepth;
        return true;
    }

    void Leave()
    {
        std::thread::id const self = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_Guard);
        if (m_nDepth == 0 || m_Owner != self)
        {
            return;
        }
        --m_nDepth;
        // Only the final leave frees the region. The owner is reset so that a stale id cannot
        // match, and one waiter in Enter is woken to take the region.
        if (m_nDepth == 0)
        {
            m_Owner = std::thread::id();
            m_Free.notify_one();
        }
    }

private:
    std::mutex m_Guard;
    std::condition_variable m_Free;
    std::thread::id m_Owner;
    // Zero means free; m_Owner only means something while the depth is above zero.
    int32_t m_nDepth = 0;
};

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    if (section != nullptr)
    {
        section->m_Region = std::make_shared<CPlatformCriticalRegion>();
    }
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    if (section != nullptr && section->m_Region)
    {
        section->m_Region->Enter();
    }
}

bool TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return section != nullptr && section->m_Region && section->m_Region->TryEnter();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    if (section != nullptr && section->m_Region)
    {
        section->m_Region->Leave();
    }
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    if (section != nullptr)
    {
        section->m_Region.reset();
    }
}
