// What the admiral, the transport minister and the sea plans ask of provinces, fleets and ships.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"

class CCountry;
class CNavy;
class CProvince;
class CSubUnit;
class CUnit;
class CUnitList;

namespace aisea
{
// Whether the province (null: no) is land, or a sea zone.
bool IsLand(CProvince const* pProvince);
bool IsSea(CProvince const* pProvince);
// Straight-line and naval map distances between two provinces; 0 for an unknown one.
float Distance(int32_t from, int32_t to);
float NavalDistance(int32_t from, int32_t to);
// A fleet can sail from one province to the other: the same province, or a naval distance above 0 (the table holds 0
// for provinces no sea path joins, such as ports on two seas that do not meet).
bool HasSeaRoute(int32_t from, int32_t to);
// The sub-unit type of the ship; -1 without definition.
int32_t ShipType(CSubUnit const* pShip);
bool IsTransportShip(CSubUnit const* pShip);
// Ships of the type in the unit's working list.
int32_t CountShips(CUnit const& unit, int32_t type);
// Transports in the unit's working list.
int32_t CountTransports(CUnit const& unit);
// The sum of the base cannons of the working lists' ships of the listed navies (of those at sea owned by an enemy
// of the country, for the enemy power).
float ApproximatePower(CUnitList const& units);
float ApproximatePower(CUnit const& unit);
float ApproximateEnemyPower(CUnitList const& units, CCountry const& own);
// The neighbour ids of the province in adjacency order (a province without template has none).
int32_t NeighbourCount(CProvince const& province);
int32_t Neighbour(CProvince const& province, int32_t index);
int32_t NeighbourType(CProvince const& province, int32_t index);
// A country tag that is set (id not 0, text not "XXX").
bool IsSetTag(CCountryTag const& tag);
// The two countries are at war with each other (the country's relation to the tag holds a war).
bool AtWar(CCountry const& country, CCountryTag const& tag);
// The province whose id it is in the running game; null outside.
CProvince* ProvinceAt(int32_t id);
// The entries of the list from its last to its first.
template<class T>
std::vector<T> Backwards(CList<T> const& list)
{
    std::vector<T> entries;
    for (T const& entry : list)
    {
        entries.push_back(entry);
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}
// The unit still registered under the identity; null once it is gone.
CUnit* UnitWithID(CID const& id);
} // namespace aisea
