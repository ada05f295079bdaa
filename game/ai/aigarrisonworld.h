// What the garrison minister asks of the world that the world's records do not answer themselves yet, and the
// moving of single regiments between AI views.
#pragma once

#include <cstdint>

#include "engine/data/id.h"
#include "game/country/countrytag.h"

class CAIKing;
class CCountry;
class CProvince;
class CUnit;

namespace garrisonworld
{
// No province is ruled out for its attrition.
inline bool IsBadAttritionProv(CProvince const& /*province*/, CCountryTag const& /*tag*/)
{
    return false;
}
// A neighbour over a border other than an impassable one is controlled by the country.
bool IsAdjacentToControlled(CProvince const& province, CCountryTag const& tag);
// The province has a set owner and a land neighbour (over a border other than an impassable one) controlled by an
// enemy of its controller; with true only neighbours where units stand count.
bool IsFrontProvince(CProvince const& province, bool withUnits);
// A chain of the country's own owner areas joins the two provinces' areas.
bool HaveAreaPath(CCountry const& country, CProvince const* pFrom, CProvince const* pTo);
// The unit's last (or first) regiment of its AI view goes to the unit with the identity; whether the view shrank.
bool MoveRegimentInto(CAIKing& king, CUnit& unit, CID const& id, bool last);
} // namespace garrisonworld
