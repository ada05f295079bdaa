// What the admiral, the transport minister and the sea plans ask of provinces, fleets and ships.
#include "game/ai/aisea.h"

#include <cstring>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

// A province without a template is neither land nor sea, so IsLand and IsSea both return false for
// it, as they do for null.
bool aisea::IsLand(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

bool aisea::IsSea(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && !pProvince->GetTemplate()->IsLand();
}

// Without a map instance the result is 0, the same value the naval table holds for places that no
// sea path joins.
float aisea::Distance(int32_t from, int32_t to)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetDistance(from, to).Get() : 0.0f;
}

float aisea::NavalDistance(int32_t from, int32_t to)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetNavalDistance(from, to).Get() : 0.0f;
}

// A province counts as reachable from itself without consulting the table; any other pair needs a
// naval distance above 0.
bool aisea::HasSeaRoute(int32_t from, int32_t to)
{
    return from == to || NavalDistance(from, to) > 0.0f;
}

// Because a ship without a definition gives -1, CountShips with type -1 counts exactly those
// ships.
int32_t aisea::ShipType(CSubUnit const* pShip)
{
    return pShip != nullptr && pShip->GetDefinition() != nullptr ? static_cast<int32_t>(pShip->GetDefinition()->GetType())
                                                                 : -1;
}

// A ship counts as a transport when it has a definition and a transport capacity (TPC) above 0;
// its type plays no part.
bool aisea::IsTransportShip(CSubUnit const* pShip)
{
    return pShip != nullptr && pShip->GetDefinition() != nullptr && pShip->GetTPC() > 0;
}

// Only the unit's AI working list (GetAISubUnits) is counted, not every sub-unit it has.
int32_t aisea::CountShips(CUnit const& unit, int32_t type)
{
    int32_t count = 0;
    for (CSubUnit const* pShip : unit.GetAISubUnits())
    {
        count += ShipType(pShip) == type ? 1 : 0;
    }
    return count;
}

int32_t aisea::CountTransports(CUnit const& unit)
{
    int32_t count = 0;
    for (CSubUnit const* pShip : unit.GetAISubUnits())
    {
        count += IsTransportShip(pShip) ? 1 : 0;
    }
    return count;
}

// A unit that is not a navy adds nothing; each ship adds its definition's base cannons, or 0
// without a definition. Example: ships of 20, 20 and 40 cannons give 80.
float aisea::ApproximatePower(CUnit const& unit)
{
    if (!unit.IsNavy())
    {
        return 0.0f;
    }
    float power = 0.0f;
    for (CSubUnit const* pShip : unit.GetAISubUnits())
    {
        power += pShip->GetDefinition() != nullptr ? static_cast<float>(pShip->GetDefinition()->GetBaseCannons()) : 0.0f;
    }
    return power;
}

float aisea::ApproximatePower(CUnitList const& units)
{
    float power = 0.0f;
    for (CUnit const* pUnit : units)
    {
        power += ApproximatePower(*pUnit);
    }
    return power;
}

// Navies in land provinces (in port) and those of non-enemies are skipped; a navy with no location
// passes the land test, since IsLand is false for null. This sum walks every sub-unit
// (GetSubUnits), not the AI working list.
float aisea::ApproximateEnemyPower(CUnitList const& units, CCountry const& own)
{
    float power = 0.0f;
    for (CUnit const* pUnit : units)
    {
        if (!pUnit->IsNavy() || IsLand(pUnit->GetLocation()) || !own.IsEnemy(pUnit->GetCountry()))
        {
            continue;
        }
        for (CSubUnit const* pShip : pUnit->GetSubUnits())
        {
            power += pShip->GetDefinition() != nullptr ? static_cast<float>(pShip->GetDefinition()->GetBaseCannons())
                                                       : 0.0f;
        }
    }
    return power;
}

int32_t aisea::NeighbourCount(CProvince const& province)
{
    return province.GetTemplate() != nullptr ? province.GetTemplate()->GetNumberOfAdjacencies() : 0;
}

// The template is read without a check: callers keep the index below NeighbourCount, which is 0
// without a template, so a loop bounded by it never gets here then.
int32_t aisea::Neighbour(CProvince const& province, int32_t index)
{
    return province.GetTemplate()->GetAdjacency(index).m_nTo;
}

int32_t aisea::NeighbourType(CProvince const& province, int32_t index)
{
    return province.GetTemplate()->GetAdjacency(index).m_eType;
}

// Both conditions must hold: an id of 0 or the text "XXX" counts as unset.
bool aisea::IsSetTag(CCountryTag const& tag)
{
    return tag.GetID() != 0 && std::strcmp(tag.GetTag(), "XXX") != 0;
}

CProvince* aisea::ProvinceAt(int32_t id)
{
    return ProvinceOfCurrentGame(id);
}

CUnit* aisea::UnitWithID(CID const& id)
{
    // The dynamic_cast yields null when the identity resolves to no object or to one that is not a
    // CUnit.
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(id, CString()));
}

// A country with no relation record towards the tag is never at war with it here.
bool aisea::AtWar(CCountry const& country, CCountryTag const& tag)
{
    CDiplomacyStatus const* const pRelation = country.FindRelation(tag);
    return pRelation != nullptr && pRelation->HasWar();
}
