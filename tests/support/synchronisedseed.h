// Puts the synchronised generator at the start of a seed, as a new game does, so that a test's draws do not depend on
// the tests that ran before it in the same process.
#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "engine/system/system.h"

namespace support
{
inline void SeedSynchronised(int32_t seed)
{
    CSystem::_nSeed = seed;
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
}
} // namespace support
