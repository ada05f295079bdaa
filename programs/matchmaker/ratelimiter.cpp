// Rate limits of the matchmaking server.
#include "programs/matchmaker/ratelimiter.h"

#include <algorithm>
#include <chrono>

int64_t MatchmakerSteadyMilliseconds()
{
    // A steady clock cannot jump when the wall clock is set; its epoch is unspecified, so only
    // differences between readings mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CTokenBuckets::CTokenBuckets(int32_t nRatePerSecond, int32_t nBurst)
    : m_nRatePerSecond(nRatePerSecond)
    , m_nBurst(nBurst)
{
}

bool CTokenBuckets::Take(std::string const& Key, int64_t nNowMs)
{
    // A key seen for the first time starts with a full bucket at its burst size.
    auto [It, bNew] = m_Buckets.try_emplace(Key);
    SBucket& Bucket = It->second;
    if (bNew)
    {
        Bucket.m_dTokens = m_nBurst;
        Bucket.m_nLastMs = nNowMs;
    }
    // If the clock has not moved forward, nothing is refilled and the last time is kept.
    if (nNowMs > Bucket.m_nLastMs)
    {
        // Example: with rate 2 and burst 5, an empty bucket holds 3 tokens 1500 ms later, and
        // never more than 5.
        Bucket.m_dTokens = std::min<double>(m_nBurst, Bucket.m_dTokens + static_cast<double>(nNowMs - Bucket.m_nLastMs) *
                                                                            m_nRatePerSecond / 1000.0);
        Bucket.m_nLastMs = nNowMs;
    }
    if (Bucket.m_dTokens < 1.0)
    {
        return false;
    }
    Bucket.m_dTokens -= 1.0;
    return true;
}

CWindowCounter::CWindowCounter(int32_t nLimit, int64_t nWindowMs)
    : m_nLimit(nLimit)
    , m_nWindowMs(nWindowMs)
{
}

void CWindowCounter::Forget(std::deque<int64_t>& Events, int64_t nNowMs) const
{
    // An event exactly one window old counts as expired, since the test is >=.
    while (!Events.empty() && nNowMs - Events.front() >= m_nWindowMs)
    {
        Events.pop_front();
    }
}

bool CWindowCounter::IsWithin(std::string const& Key, int64_t nNowMs)
{
    auto const It = m_Events.find(Key);
    if (It == m_Events.end())
    {
        return true;
    }
    Forget(It->second, nNowMs);
    // A key with no recent events is dropped, so the map holds only keys that are still active.
    if (It->second.empty())
    {
        m_Events.erase(It);
        return true;
    }
    // Example: with limit 3, window 1000 and events at 0, 100 and 200, a check at 999 gives false
    // and one at 1000 gives true.
    return static_cast<int32_t>(It->second.size()) < m_nLimit;
}

void CWindowCounter::Note(std::string const& Key, int64_t nNowMs)
{
    // Note records an event even when over the limit; only TakeIfWithin checks first.
    std::deque<int64_t>& Events = m_Events[Key];
    Forget(Events, nNowMs);
    Events.push_back(nNowMs);
}

bool CWindowCounter::TakeIfWithin(std::string const& Key, int64_t nNowMs)
{
    if (!IsWithin(Key, nNowMs))
    {
        return false;
    }
    Note(Key, nNowMs);
    return true;
}

bool CLogThrottle::MayLog(std::string const& Key, int64_t nNowMs)
{
    auto const It = m_LastMs.find(Key);
    // The first call for a key is always allowed. The time is stored only when a line is allowed,
    // so suppressed calls do not push the minute back.
    if (It != m_LastMs.end() && nNowMs - It->second < 60000)
    {
        return false;
    }
    m_LastMs[Key] = nNowMs;
    return true;
}
