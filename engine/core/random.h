// CRandom, the synchronised game generator, and CSimpleRandom, a local generator; both step s * 214013 + 2531011.
#pragma once

#include <cstdint>

// One state for the whole process. The seed and the number of draws live in
// the system object, so that every machine of a lockstep game that seeded
// alike and drew alike holds the same state, and the daily tick can compare
// and repair them. Callers draw through a temporary (CRandom().GetInteger(n))
// or through the class; both reach the same state.
class CRandom
{
public:
    // Names the place that draws; each caller passes its own number. It does
    // not change the value drawn.
    using EDebugRandom = int32_t;

    // Counts the draw, steps the state and returns (s >> 16) & 0x7FFF.
    static int GetInteger(EDebugRandom site);
    // Counts the draw, steps the state and returns (s & 0x7FFFFFFF) * 2^-31 in
    // single precision, 0 to 1 inclusive.
    static float GetNumber(EDebugRandom site);

    // Rebuilds the state from the system's seed, stepped once per counted draw;
    // the count itself is left as it is.
    static void SynchronisedSeed();

    // Marks code that must not draw from this generator; the draws do not
    // consult it, the callers do.
    static void SetForBidden(bool forbidden);
    static bool IsForbidden();
    // No operation turns logging on; it stays false for the whole run.
    static bool IsLogging();

    // The current state, for checks of agreement between machines.
    static int32_t GetState();

private:
    static int32_t _Random;
    static bool _bForbiddenZone;
    static bool _bLog;
};

// Marks a stretch that only the session master runs as forbidden ground for
// the synchronised generator, and puts back what the mark was.
class CForbiddenZone
{
public:
    CForbiddenZone()
        : m_bWasForbidden(CRandom::IsForbidden())
    {
        CRandom::SetForBidden(true);
    }
    CForbiddenZone(CForbiddenZone const&) = delete;
    CForbiddenZone& operator=(CForbiddenZone const&) = delete;
    ~CForbiddenZone() { CRandom::SetForBidden(m_bWasForbidden); }

private:
    bool m_bWasForbidden;
};

// A generator of its own, for effects and views whose outcome need not agree
// between machines; it counts nothing.
class CSimpleRandom
{
public:
    CSimpleRandom();

    void Seed(uint32_t seed);
    // Seeds with the calendar time in whole seconds and returns that seed.
    uint32_t Seed();

    int GetInteger();
    float GetNumber();

    uint32_t GetState() const { return m_nState; }

private:
    uint32_t m_nState;
};

namespace random_rules
{
// One step of the linear congruential rule, modulo 2^32.
constexpr uint32_t Step(uint32_t state)
{
    return state * 214013u + 2531011u;
}

// The integer and real results of a state that has just been stepped.
constexpr int ToInteger(uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

float ToNumber(uint32_t state);

// The state after the given number of steps, as that many calls of Step give it.
uint32_t StepMany(uint32_t state, uint32_t steps);
} // namespace random_rules
