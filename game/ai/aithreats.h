// The threats the computer opponents see, as the diplomatic scores read them.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "game/country/countrytag.h"

class CCountry;

// Only the machine that runs the opponents has their lists: a score reading them is evaluated there alone, and its
// outcome reaches the other machines as a command.
namespace aithreats
{
// The threat list of the country's opponent; null when the computer does not run it or it has no opponent.
CList<CCountryTag> const* ThreatsOf(CCountry const& country);
// Whether the country's opponent sees the tag as a threat.
bool Sees(CCountry const& country, CCountryTag const& tag);
// The countries both opponents see as threats.
int32_t CountShared(CCountry const& first, CCountry const& second);
} // namespace aithreats
