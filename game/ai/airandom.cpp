// CAIRandom: a 64-bit mixing generator giving 31-bit draws.
#include "game/ai/airandom.h"

namespace
{
// One step of the splitmix64 sequence: a fixed increment mixed through two
// multiply-xorshift rounds, well spread even from neighbouring seeds.
uint64_t MixedStep(uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}

void CAIRandom::Seed(int32_t gameSeed, int64_t day)
{
    m_nState = (static_cast<uint64_t>(static_cast<uint32_t>(gameSeed)) << 32) ^ static_cast<uint64_t>(day);
    // One step so that seeds differing only in the day spread at once.
    MixedStep(m_nState);
}

int32_t CAIRandom::Next()
{
    return static_cast<int32_t>(MixedStep(m_nState) >> 33);
}

int32_t CAIRandom::Draw(int32_t range)
{
    if (range <= 0)
    {
        return 0;
    }
    return Next() % range;
}
