// What the battle and siege code asks of units, countries and the game state, in one place.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"

class CCombatManager;
class CCountry;
class CProvince;
class CSubUnit;
class CUnit;
class CUnitList;

namespace combatsupport
{
// Call-site labels of the synchronised generator's draws.
inline constexpr int32_t RANDOM_DICE = 5;
inline constexpr int32_t RANDOM_NAVAL = 6;
inline constexpr int32_t RANDOM_TERRAIN = 7;
inline constexpr int32_t RANDOM_SIEGE = 8;
inline constexpr int32_t RANDOM_POSITIONING = 31;

// The country of the first tag counts the second as an enemy; false when the first has no country.
bool IsEnemy(CCountryTag const& of, CCountryTag const& about);
CCombatManager* Manager();
CString Localise(char const* key);
CFixedPoint MilitaryDefine(int32_t index);
bool IsSea(CProvince const& province);
// The two units may fight each other.
bool IsValidOpponent(CUnit const& unit, CUnit const& other);
// The unit may besiege: no path, not retreating, strength above 0.001.
bool CanSiege(CUnit const& unit);
// The neighbour a beaten unit falls back to, or null.
CProvince* RetreatProvince(CUnit const& unit);
// The owner's technology value for the sub-unit's kind, shock or fire.
CFixedPoint WeaponEffect(CSubUnit const& subUnit, bool shock);
bool IsValidOpponent(CUnitList const& units, CUnit const& unit);
CFixedPoint TotalStrength(CUnitList const& units);
CFixedPoint AverageMorale(CUnitList const& units);
CFixedPoint MercenaryFraction(CUnitList const& units);
int32_t NumberOfRegiments(CUnitList const& units);
int32_t NumberOfShips(CUnitList const& units);
// Deletes the ships that can no longer fight, telling the unit's combat first; regiments stay.
void DeleteEmptySubUnits(CUnitList& units);
} // namespace combatsupport
