// The part of the game's digest that covers the rule databases: their counts and key values.
#pragma once

#include <cstdint>

namespace rules
{
// Folds the loaded rule databases into the hash (FNV-1a over fixed-width values and key texts).
uint64_t HashDatabases(uint64_t hash);
} // namespace rules
