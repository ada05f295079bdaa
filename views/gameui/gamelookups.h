// What the views look up in the running game, range-checked: a country by tag, a province by number, a country
// define.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "game/country/countrytag.h"
#include "game/world/defines.h"

class CCountry;
class CProvince;

namespace gamelookups
{
// The country of a set tag in the current game; null for none, for "XXX" and outside the countries.
CCountry* CountryOf(CCountryTag const& tag);
// The country the local player plays; null without a game or a country.
CCountry* PlayerCountry();
// The province of a number; null outside the provinces.
CProvince* ProvinceOf(int32_t id);
// A country define; 0 without the defines.
CFixedPoint CountryDefine(CDefines::CountryDefines index);
} // namespace gamelookups
