// Per-address and per-account limits of the matchmaking server: token buckets and sliding counts over a clock the
// caller passes in, so that tests script the time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

// Milliseconds of a steady clock.
using CMatchmakerClock = std::function<int64_t()>;
// The platform's steady clock in milliseconds.
int64_t MatchmakerSteadyMilliseconds();

// A bucket per key: it holds up to the burst, refills at the rate per second, and every allowed event takes one.
class CTokenBuckets
{
public:
    CTokenBuckets(int32_t nRatePerSecond, int32_t nBurst);
    // Takes a token for the key; false when the key's bucket is empty.
    bool Take(std::string const& Key, int64_t nNowMs);

private:
    struct SBucket
    {
        double m_dTokens = 0.0;
        int64_t m_nLastMs = 0;
    };
    int32_t m_nRatePerSecond;
    int32_t m_nBurst;
    std::map<std::string, SBucket> m_Buckets;
};

// At most a number of events per key within a window of time.
class CWindowCounter
{
public:
    CWindowCounter(int32_t nLimit, int64_t nWindowMs);
    // Whether another event of the key would stay within the limit.
    bool IsWithin(std::string const& Key, int64_t nNowMs);
    // Notes an event of the key.
    void Note(std::string const& Key, int64_t nNowMs);
    // Notes one when within the limit; false (nothing noted) otherwise.
    bool TakeIfWithin(std::string const& Key, int64_t nNowMs);

private:
    void Forget(std::deque<int64_t>& Events, int64_t nNowMs) const;

    int32_t m_nLimit;
    int64_t m_nWindowMs;
    std::map<std::string, std::deque<int64_t>> m_Events;
};

// At most one log line a minute per key: true when a line may be written now.
class CLogThrottle
{
public:
    bool MayLog(std::string const& Key, int64_t nNowMs);

private:
    std::map<std::string, int64_t> m_LastMs;
};
