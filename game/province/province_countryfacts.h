// What the province rules read of countries: the country of a tag, its global modifier, efficiencies and relations.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "game/rules/modifier.h"

class CCountry;
class CHistoryEntry;
class CRZ5Date;
class CCountryTag;
class CProvince;

// Built-in modifier kinds the province rules read that the kind enumeration does not name.
namespace provincekind
{
inline constexpr ModifierType LOCAL_MANPOWER = 35;
inline constexpr ModifierType ATTRITION = 50;
inline constexpr ModifierType MAX_ATTRITION = 51;
inline constexpr ModifierType SUPPLY_LIMIT = 52;
inline constexpr ModifierType LOCAL_TRADE_INCOME_MODIFIER = 79;
inline constexpr ModifierType GLOBAL_TRADE_INCOME_MODIFIER = 80;
inline constexpr ModifierType DIRECT_TAX_PERCENTAGE = 82;
} // namespace provincekind

namespace provincecountry
{
// The value of one kind in the country's global modifier; 0 without a country.
CFixedPoint GlobalValue(CCountryTag const& tag, ModifierType kind);
// The global modifier itself; null without a country.
CModifier const* GlobalModifier(CCountryTag const& tag);
CFixedPoint ProductionEfficiency(CCountryTag const& tag);
CFixedPoint TradeEfficiency(CCountryTag const& tag);
// The relation of the first country towards the second.
bool HasAlliance(CCountryTag const& from, CCountryTag const& to);
bool HasMilitaryAccess(CCountryTag const& from, CCountryTag const& to);
// True when either country counts the other as an enemy (at war, or a rebel, pirate or native tag).
bool IsEnemy(CCountryTag const& country, CCountryTag const& other);
} // namespace provincecountry

// Look-ups in a province's dated history.
namespace provincehistory
{
// The date of the newest change that made the tag's country the owner; year 1 when none.
CRZ5Date FindLastOwnerChange(CHistoryEntry const& entry, CCountryTag const& tag);
// The date of the newest change that gave the tag's country control of the province; year 1 when none.
CRZ5Date FindLastControllerChange(CHistoryEntry const& entry, CCountryTag const& tag);
// How many times the province passed to a country since it was last without an owner.
int32_t GetAmountOfRecentOwnerChanges(CHistoryEntry const& entry);
} // namespace provincehistory
