// The two random generators over one linear congruential rule.
#include "engine/core/random.h"

#include <ctime>

#include "engine/system/system.h"

int32_t CRandom::_Random = 1;
bool CRandom::_bForbiddenZone = false;
bool CRandom::_bLog = false;

float random_rules::ToNumber(uint32_t state)
{
    // Rounding the 31-bit value to single precision first is part of the rule:
    // values of 2^31 - 64 and above become 2^31 and give exactly 1.0.
    float const value = static_cast<float>(state & 0x7FFFFFFFu);
    return value * (1.0f / 2147483648.0f);
}

uint32_t random_rules::StepMany(uint32_t state, uint32_t steps)
{
    // s -> a * s + c composed with itself by squaring, all modulo 2^32.
    uint32_t jumpMultiplier = 214013u;
    uint32_t jumpIncrement = 2531011u;
    for (; steps != 0; steps >>= 1)
    {
        if ((steps & 1u) != 0)
        {
            state = jumpMultiplier * state + jumpIncrement;
        }
        jumpIncrement = jumpMultiplier * jumpIncrement + jumpIncrement;
        jumpMultiplier *= jumpMultiplier;
    }
    return state;
}

namespace
{
uint32_t StepSynchronisedState(int32_t& state)
{
    uint32_t const next = random_rules::Step(static_cast<uint32_t>(state));
    state = static_cast<int32_t>(next);
    return next;
}

void CountDraw()
{
    CSystem::_nRandomCount = static_cast<int32_t>(static_cast<uint32_t>(CSystem::_nRandomCount) + 1u);
}
} // namespace

int CRandom::GetInteger(EDebugRandom /*site*/)
{
    CountDraw();
    return random_rules::ToInteger(StepSynchronisedState(_Random));
}

float CRandom::GetNumber(EDebugRandom /*site*/)
{
    CountDraw();
    return random_rules::ToNumber(StepSynchronisedState(_Random));
}

void CRandom::SynchronisedSeed()
{
    // The count is taken as the unsigned number of draws modulo 2^32; a jump of
    // the affine step makes a received count of billions as cheap as a small one.
    uint32_t const draws = static_cast<uint32_t>(CSystem::_nRandomCount);
    _Random = static_cast<int32_t>(random_rules::StepMany(static_cast<uint32_t>(CSystem::_nSeed), draws));
}

void CRandom::SetForBidden(bool forbidden)
{
    _bForbiddenZone = forbidden;
}

bool CRandom::IsForbidden()
{
    return _bForbiddenZone;
}

bool CRandom::IsLogging()
{
    return _bLog;
}

int32_t CRandom::GetState()
{
    return _Random;
}

CSimpleRandom::CSimpleRandom()
    : m_nState(1)
{
}

void CSimpleRandom::Seed(uint32_t seed)
{
    m_nState = seed;
}

uint32_t CSimpleRandom::Seed()
{
    m_nState = static_cast<uint32_t>(std::time(nullptr));
    return m_nState;
}

int CSimpleRandom::GetInteger()
{
    m_nState = random_rules::Step(m_nState);
    return random_rules::ToInteger(m_nState);
}

float CSimpleRandom::GetNumber()
{
    m_nState = random_rules::Step(m_nState);
    return random_rules::ToNumber(m_nState);
}
