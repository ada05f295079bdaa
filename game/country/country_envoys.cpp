// The country's envoys to provinces: the effective distance from the capital, colonists (cost, time, chance,
// destinations and the reason why not), missionaries (the same) and what its units may do to colonies and natives.
#include <cstdint>

#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/envoy.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "engine/data/keywordids.h"
#include "game/province/construction.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// Modifier kinds of the envoy rules beyond those the kind enumeration names.
namespace envoykind
{
// Each kind is a key into the modifier value tables. The global kinds are read through
// GetGlobalModifier and the local ones through the province's modifier, and the cost and chance
// functions below combine the two.
inline constexpr ModifierType COLONIST_COST = 24;
inline constexpr ModifierType COLONIST_PLACEMENT_CHANCE = MODIFIER_COLONIST_PLACEMENT_CHANCE;
inline constexpr ModifierType LOCAL_COLONIST_COST = 26;
inline constexpr ModifierType LOCAL_COLONIST_PLACEMENT_CHANCE = 27;
inline constexpr ModifierType MISSIONARY_COST = 28;
inline constexpr ModifierType MISSIONARY_PLACEMENT_CHANCE = MODIFIER_MISSIONARY_PLACEMENT_CHANCE;
inline constexpr ModifierType LOCAL_MISSIONARY_COST = 30;
inline constexpr ModifierType LOCAL_MISSIONARY_PLACEMENT_CHANCE = 31;
} // namespace envoykind

// A province that cannot be reached over land or by sea counts as this far away.
constexpr int32_t UNREACHABLE_DISTANCE = 2000;

// Sets the raw underlying value directly, with no scaling. The clamp below reads raw 10 and 990 as
// 0.01 and 0.99, so raw 50 is a bonus of 0.05.
CFixedPoint Thousandths(int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

CFixedPoint Clamp(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
    // Both bounds are inclusive: a value equal to either bound is returned unchanged.
    if (value < low)
    {
        return low;
    }
    if (value > high)
    {
        return high;
    }
    return value;
}

// Chances are fractions kept within 0.01..0.99.
CFixedPoint ClampChance(CFixedPoint chance)
{
    // Example: a summed chance of 1.2 comes back as 0.99, and -0.3 comes back as 0.01.
    return Clamp(chance, Thousandths(10), Thousandths(990));
}

CString EnvoysLocalised(char const* key)
{
    // Looks up the localised text for the given key.
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

bool SameTag(CCountryTag const& a, CCountryTag const& b)
{
    // Tags are compared by ID alone.
    return a.GetID() == b.GetID();
}

CFixedPoint LocalValue(CProvince const& province, ModifierType kind)
{
    return province.GetModifier().GetValue(kind);
}

bool IsSeaSide(CProvince const& province)
{
    // A naval index of zero or more marks a seaside province, and a negative index marks an inland
    // one.
    return province.GetTemplate() != nullptr && province.GetTemplate()->GetNavalIndex() >= 0;
}

// The province the area keeps as its port; null without an area.
CProvince* BestPortOf(CProvince const& province)
{
    COwnerArea const* const pArea = province.GetOwnerArea();
    return pArea != nullptr ? ProvinceOfCurrentGame(pArea->GetBestPort()) : nullptr;
}

bool SameContinent(CProvince const& a, CProvince const& b)
{
    CMap const* const pMap = CMap::AccessInstance();
    CContinent const* const pContinent = pMap->GetProvinceContinent(a.GetID());
    // If both provinces lack a continent, they do not count as sharing one.
    return pContinent != nullptr && pContinent == pMap->GetProvinceContinent(b.GetID());
}

CFixedPoint MapDistance(CProvince const& a, CProvince const& b)
{
    return CMap::AccessInstance()->GetDistance(a.GetID(), b.GetID());
}

CFixedPoint NavalDistance(CProvince const& from, CProvince const& to)
{
    return CMap::AccessInstance()->GetNavalDistance(from.GetID(), to.GetID());
}

bool HasNeighbourOwnedBy(CProvince const& province, CCountryTag const& tag)
{
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return false;
    }
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(pTemplate->GetNeighbour(i));
        // Unowned neighbours are skipped, so only provinces actually held by the tag count.
        if (pNeighbour != nullptr && pNeighbour->GetOwner().IsValid() && SameTag(pNeighbour->GetOwner(), tag))
        {
            return true;
        }
    }
    return false;
}

bool HasPortAccess(CProvince const& province, int32_t countryPorts)
{
    // Two things are needed: the province must have a sea zone for a port, and the country must
    // have at least one port in its home area, as counted by CountProvinceKnowledge.
    return province.GetTemplate() != nullptr && province.GetTemplate()->GetSeaZoneForPort() != 0 && countryPorts != 0;
}

bool HasConstructionOfType(CProvince const& province, int32_t type)
{
    for (CConstruction const* pConstruction : province.GetConstructions())
    {
        if (pConstruction->GetToken() == type)
        {
            return true;
        }
    }
    return false;
}

bool EnvoysSameCultureGroup(CCulture const* pA, CCulture const* pB)
{
    // This differs from the empire file's check in that both cultures must also report IsValid.
    return pA != nullptr && pB != nullptr && pA->IsValid() && pB->IsValid() && pA->GetGroup() != nullptr &&
           pA->GetGroup() == pB->GetGroup();
}
} // namespace

// Distance

CFixedPoint CCountry::GetEffectiveDistanceFromCapital(CProvince const* pTarget) const
{
    // The capital pointer is not const because, when the capital is inland, it may be replaced by
    // its area's best port, which then serves as the start of every naval leg.
    CProvince* pCapital = ProvinceOfCurrentGame(m_nCapital);
    if (pTarget == nullptr || pCapital == nullptr)
    {
        // Without a capital nothing can be measured from it: everything is out of reach.
        return CFixedPoint(UNREACHABLE_DISTANCE);
    }
    // A capital without an area never matches a target without an area. In this case the whole
    // trip is measured over land.
    if ((pCapital->GetOwnerArea() != nullptr && pCapital->GetOwnerArea() == pTarget->GetOwnerArea()) ||
        SameContinent(*pCapital, *pTarget))
    {
        return MapDistance(*pTarget, *pCapital);
    }
    if (!IsSeaSide(*pCapital))
    {
        // If the capital has no area port, it is kept as is, and the HasPort check then applies to
        // the capital itself.
        if (CProvince* const pPort = BestPortOf(*pCapital))
        {
            pCapital = pPort;
        }
        if (!pCapital->HasPort())
        {
            return CFixedPoint(UNREACHABLE_DISTANCE);
        }
    }
    // From here on the start point is a port, so a seaside target is one sea leg away.
    if (IsSeaSide(*pTarget))
    {
        return NavalDistance(*pCapital, *pTarget);
    }
    if (pTarget->GetOwner().IsValid())
    {
        // An owned inland target is reached through its area's best port, or through itself when
        // it has no area. Either way the landing point must have a port.
        CProvince const* pLanding = BestPortOf(*pTarget);
        if (pLanding == nullptr)
        {
            pLanding = pTarget;
        }
        if (!pLanding->HasPort())
        {
            return CFixedPoint(UNREACHABLE_DISTANCE);
        }
        return NavalDistance(*pCapital, *pLanding);
    }
    // Unowned inland land is reached by landing in the best port of a neighbouring area of ours.
    CProvinceTemplate const* const pTemplate = pTarget->GetTemplate();
    // The loop returns at the first of our neighbouring provinces whose area port works, in
    // adjacency order, not at the nearest one. A target without a template falls through to
    // unreachable.
    for (int32_t i = 0; pTemplate != nullptr && i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(pTemplate->GetNeighbour(i));
        if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid() || !SameTag(pNeighbour->GetOwner(), m_Tag))
        {
            continue;
        }
        CProvince const* const pLanding = BestPortOf(*pNeighbour);
        if (pLanding == nullptr || !pLanding->HasPort())
        {
            continue;
        }
        // When the landing port is the start point itself, there is no sea leg, so only the land
        // distance counts.
        if (pLanding == pCapital)
        {
            return MapDistance(*pTarget, *pCapital);
        }
        // Example: a land leg of 40 from the landing port plus a sea leg of 300 from the capital
        // gives an effective distance of 340.
        return MapDistance(*pTarget, *pLanding) + NavalDistance(*pCapital, *pLanding);
    }
    return CFixedPoint(UNREACHABLE_DISTANCE);
}

// Colonists

void CCountry::AddColonistConstruction(CColonyConstruction* pConstruction)
{
    // Null pointers and duplicates are ignored, so each construction is listed at most once.
    if (pConstruction != nullptr && !m_CurrentColonists.Find(pConstruction).IsValid())
    {
        m_CurrentColonists.Append(pConstruction);
    }
}

void CCountry::RemoveColonistConstruction(CColonyConstruction* pConstruction)
{
    m_CurrentColonists.Remove(pConstruction);
}

CFixedPoint CCountry::GetColonistCost(CProvince const* pProvince) const
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    // Example: a base of 10 with a global modifier of -0.2 gives 8. A local modifier of +0.5
    // raises it to 12. A distance of 250 at 100 per step gives a factor of 2.5, so the cost is 30.
    CFixedPoint cost = pDefines->GetValue(CDefines::COLONIST_COST) *
                       (CFixedPoint(1) + GetGlobalModifier().GetValue(envoykind::COLONIST_COST));
    if (pProvince != nullptr)
    {
        cost = cost * (CFixedPoint(1) + LocalValue(*pProvince, envoykind::LOCAL_COLONIST_COST));
    }
    // A null province measures as unreachable, so it takes the highest distance factor.
    CFixedPoint const distance = GetEffectiveDistanceFromCapital(pProvince);
    CFixedPoint const perStep = pDefines->GetValue(CDefines::COLONIST_COST_DISTANCE);
    // The distance factor lies in 1..3, so a far province costs at most three times a near one.
    // Without a positive step size, any positive distance takes the full factor of 3.
    CFixedPoint factor(3);
    if (perStep > CFixedPoint())
    {
        factor = Clamp(distance / perStep, CFixedPoint(1), CFixedPoint(3));
    }
    else if (distance <= CFixedPoint())
    {
        factor = CFixedPoint(1);
    }
    cost = cost * factor;
    // The final cost never drops below 5, however large the discounts are.
    if (cost < CFixedPoint(5))
    {
        cost = CFixedPoint(5);
    }
    return cost;
}

int32_t CCountry::GetColonistTime(CProvince const* pProvince) const
{
    CFixedPoint const perDistance = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_TIME_PER_DISTANCE);
    // The +1 means a province at zero distance still takes 1. Example: a distance of 120 at 0.05
    // per unit gives 6, plus 1 makes 7.
    return (GetEffectiveDistanceFromCapital(pProvince) * perDistance).GetTruncated() + 1;
}

CFixedPoint CCountry::GetColonistChance(CProvince const* pProvince) const
{
    CFixedPoint chance = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_CHANCE) +
                         GetGlobalModifier().GetValue(envoykind::COLONIST_PLACEMENT_CHANCE);
    if (pProvince != nullptr)
    {
        chance += LocalValue(*pProvince, envoykind::LOCAL_COLONIST_PLACEMENT_CHANCE);
        // A province whose culture is our primary culture with a group also passes the
        // culture-group test, so it earns both culture bonuses: +0.10 in all, or +0.15 together
        // with a shared faith.
        CFixedPoint const bonus = Thousandths(50);
        // The null faith and culture stand for none: they share nothing with anybody.
        if (pProvince->GetReligion() != nullptr && pProvince->GetReligion()->IsValid() &&
            pProvince->GetReligion() == m_pReligion)
        {
            chance += bonus;
        }
        if (pProvince->GetCulture() != nullptr && pProvince->GetCulture()->IsValid() &&
            pProvince->GetCulture() == m_pPrimaryCulture)
        {
            chance += bonus;
        }
        if (EnvoysSameCultureGroup(pProvince->GetCulture(), m_pPrimaryCulture))
        {
            chance += bonus;
        }
    }
    return ClampChance(chance);
}

bool CCountry::IsPotentialColonistDestination(CProvince const* pProvince) const
{
    // A destination must be land, discovered by us and not under siege. It must be either unowned
    // or our own province that is not yet a city, and it must have no non-military construction.
    // It must also be reachable through a home port or from one of our neighbouring provinces.
    if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pProvince->GetTemplate()->IsLand())
    {
        return false;
    }
    if (!pProvince->IsDiscovered(m_Tag) || pProvince->HasSiege())
    {
        return false;
    }
    CCountryTag const& owner = pProvince->GetOwner();
    if (owner.IsValid() && (pProvince->IsCity() || !SameTag(owner, m_Tag)))
    {
        return false;
    }
    if (pProvince->HasNonMilitaryConstruction())
    {
        return false;
    }
    return HasPortAccess(*pProvince, m_nNumOfPorts) || HasNeighbourOwnedBy(*pProvince, m_Tag);
}

bool CCountry::CanPlaceColonist(CProvince const* pProvince) const
{
    if (!IsPotentialColonistDestination(pProvince))
    {
        return false;
    }
    // The computer opponents may colonise on credit.
    if (!IsComputerRun() && GetColonistCost(pProvince) > m_Treasury)
    {
        return false;
    }
    // At least one whole colonist must be available; a fraction of one is not enough.
    return GetAmountOfEnvoys(ENVOY_COLONISTS) >= CFixedPoint(1);
}

CString CCountry::GetNoColonistReason(CProvince const* pProvince) const
{
    // The reasons are tested in a fixed order and the first match wins. An empty string means
    // nothing blocks the colonist.
    if (pProvince == nullptr)
    {
        return EnvoysLocalised("NOTOWN");
    }
    CCountryTag const& owner = pProvince->GetOwner();
    if (owner.IsValid() && !SameTag(owner, m_Tag))
    {
        return EnvoysLocalised("NOTOWN");
    }
    if (pProvince->HasNonMilitaryConstruction())
    {
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            // If a colony construction is already in place, its own tooltip text explains the
            // refusal. The const_cast is there only because GetTooltip takes a non-const province.
            if (pConstruction->GetToken() == KEYWORD_COLONY_CONSTRUCTION)
            {
                return pConstruction->GetTooltip(const_cast<CProvince*>(pProvince)).m_MainText;
            }
        }
        return EnvoysLocalised("UNDERCONSTR");
    }
    if (GetColonistCost(pProvince) > m_Treasury)
    {
        return EnvoysLocalised("NOMONEY");
    }
    if (GetAmountOfEnvoys(ENVOY_COLONISTS) < CFixedPoint(1))
    {
        return EnvoysLocalised("NOCOLONISTS");
    }
    if (HasPortAccess(*pProvince, m_nNumOfPorts) || HasNeighbourOwnedBy(*pProvince, m_Tag))
    {
        return CString();
    }
    return EnvoysLocalised("NOPORTOTHERCONTINENT");
}

// Missionaries

CFixedPoint CCountry::GetMissionaryCost(CProvince const* pProvince) const
{
    // Unlike the colonist cost, this cost has no distance factor and no lower floor.
    CFixedPoint cost = CDefines::AccessInstance()->GetValue(CDefines::MISSIONARY_COST) *
                       (CFixedPoint(1) + GetGlobalModifier().GetValue(envoykind::MISSIONARY_COST));
    if (pProvince != nullptr)
    {
        cost = cost * (CFixedPoint(1) + LocalValue(*pProvince, envoykind::LOCAL_MISSIONARY_COST));
    }
    return cost;
}

int32_t CCountry::GetMissionaryTime(CProvince const* pProvince) const
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    CFixedPoint const perDistance = pDefines->GetValue(CDefines::MISSIONARY_TIME_PER_DISTANCE);
    // The base and the distance term are truncated separately. Example: a base of 4.8 gives 4, and
    // a distance of 150 at 0.03 gives 4.5, which becomes 4, for a total of 8.
    return pDefines->GetValue(CDefines::MISSIONARY_TIME_BASE).GetTruncated() +
           (GetEffectiveDistanceFromCapital(pProvince) * perDistance).GetTruncated();
}

CFixedPoint CCountry::GetMissionaryChance(CProvince const* pProvince) const
{
    // There is no base chance from the defines: the chance starts from the global modifier, and
    // the province's local modifier is added.
    CFixedPoint chance = GetGlobalModifier().GetValue(envoykind::MISSIONARY_PLACEMENT_CHANCE);
    if (pProvince != nullptr)
    {
        chance += LocalValue(*pProvince, envoykind::LOCAL_MISSIONARY_PLACEMENT_CHANCE);
    }
    return ClampChance(chance);
}

bool CCountry::IsPotentialMissionaryDestination(CProvince const* pProvince) const
{
    // The province must be a city that we both own and control, with no siege and no non-military
    // construction. Its religion pointer must differ from ours, so a province with no religion
    // qualifies whenever we have one.
    return pProvince != nullptr && SameTag(pProvince->GetController(), m_Tag) &&
           SameTag(pProvince->GetOwner(), m_Tag) && !pProvince->HasSiege() &&
           !pProvince->HasNonMilitaryConstruction() && pProvince->GetReligion() != m_pReligion && pProvince->IsCity();
}

bool CCountry::CanPlaceMissionary(CProvince const* pProvince) const
{
    // There is no computer-run exception here: the cost must fit in the treasury for every
    // country.
    return IsPotentialMissionaryDestination(pProvince) && GetMissionaryCost(pProvince) <= m_Treasury &&
           GetAmountOfEnvoys(ENVOY_MISSIONARIES) >= CFixedPoint(1);
}

CString CCountry::GetNoMissionaryChance(CProvince const* pProvince) const
{
    // This follows the same first-match order as the colonist reasons. The construction check
    // tells a building in progress apart from any other non-military work.
    if (pProvince == nullptr || !SameTag(pProvince->GetController(), m_Tag) ||
        !SameTag(pProvince->GetOwner(), m_Tag))
    {
        return EnvoysLocalised("NOTYOURS");
    }
    if (pProvince->HasNonMilitaryConstruction())
    {
        if (HasConstructionOfType(*pProvince, KEYWORD_BUILDING_CONSTRUCTION))
        {
            return EnvoysLocalised("MISS_BUILD");
        }
        return EnvoysLocalised("EXPENROUTE");
    }
    if (pProvince->GetReligion() == m_pReligion)
    {
        return EnvoysLocalised("OURRELIGION");
    }
    if (!pProvince->IsCity())
    {
        return EnvoysLocalised("MISCOLONY");
    }
    if (GetMissionaryCost(pProvince) > m_Treasury)
    {
        return EnvoysLocalised("NOMONEY");
    }
    if (GetAmountOfEnvoys(ENVOY_MISSIONARIES) < CFixedPoint(1))
    {
        return EnvoysLocalised("NOMISS");
    }
    return CString();
}

// Units against colonies and natives

bool CCountry::CanBurnColony(CUnit const* pUnit) const
{
    // Every unit action below first requires a unit that exists, is not in combat and has a
    // location.
    if (pUnit == nullptr || pUnit->InCombat() || pUnit->GetLocation() == nullptr)
    {
        return false;
    }
    CProvince const* const pLocation = pUnit->GetLocation();
    // The colony's owner must be our enemy, while we already control the province.
    return pLocation->IsColony() && IsEnemy(pLocation->GetOwner()) && SameTag(pLocation->GetController(), m_Tag);
}

bool CCountry::CanSeizeColony(CUnit const* pUnit) const
{
    if (pUnit == nullptr || pUnit->InCombat() || pUnit->GetLocation() == nullptr)
    {
        return false;
    }
    CProvince const* const pLocation = pUnit->GetLocation();
    // A settled province can be seized only if its owner has a religion that allows annexation. A
    // colony skips that test.
    if (!pLocation->IsColony())
    {
        CCountry const* const pOwner = CountryOfCurrentGame(pLocation->GetOwner());
        if (pOwner == nullptr || pOwner->GetReligion() == nullptr || !pOwner->GetReligion()->CanBeAnnexed())
        {
            return false;
        }
    }
    // The owner's capital can never be seized, even when it is enemy-owned and under our control.
    return !pLocation->IsOwnersCapital() && IsEnemy(pLocation->GetOwner()) &&
           SameTag(pLocation->GetController(), m_Tag);
}

bool CCountry::CanAttackNatives(CUnit const* pUnit) const
{
    if (pUnit == nullptr || pUnit->InCombat() || pUnit->GetLocation() == nullptr)
    {
        return false;
    }
    CProvince const* const pLocation = pUnit->GetLocation();
    // A province must have natives, meaning a positive native size, and be either unowned or ours.
    if (pLocation->GetNativeSize() <= CFixedPoint())
    {
        return false;
    }
    CCountryTag const& owner = pLocation->GetOwner();
    if (owner.IsValid() && !SameTag(owner, m_Tag))
    {
        return false;
    }
    // The unit must be standing still: a unit that is moving or retreating cannot attack.
    return !pUnit->IsMoving() && !pUnit->IsRetreating();
}
