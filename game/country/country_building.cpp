// What a country pays for a building, how long it takes, how many it has, and whether it may start one in a
// province.
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/modifier.h"
#include "game/rules/technologystatus.h"

namespace
{
// Each manufactory of the same kind, built or under way, makes the next one dearer by this share of its base cost.
CFixedPoint const MANUFACTORY_STEP(0.2);

// A null building or an index outside the array counts as zero, so a building the counts don't
// cover reads as none.
int32_t CountAt(CArray<int32_t> const& counts, CBuilding const* pBuilding)
{
    if (pBuilding == nullptr)
    {
        return 0;
    }
    int32_t const index = pBuilding->GetIndex();
    return index >= 0 && static_cast<size_t>(index) < counts.size() ? counts[static_cast<size_t>(index)] : 0;
}

bool HasAny(CProvince const& province, CList<CBuilding const*> const& buildings)
{
    for (CBuilding const* pBuilding : buildings)
    {
        if (province.HasBuilding(pBuilding))
        {
            return true;
        }
    }
    return false;
}

bool HasAll(CProvince const& province, CList<CBuilding const*> const& buildings)
{
    for (CBuilding const* pBuilding : buildings)
    {
        if (!province.HasBuilding(pBuilding))
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Base cost × (1 + build-cost modifier). A manufactory is further multiplied by 1 + 0.2 × built +
// 0.2 × under way. For example, base 100 with modifier −0.1, two built and one under way gives 90
// × 1.6 = 144.
CFixedPoint CCountry::GetBuildCost(CBuilding const* pBuilding) const
{
    if (pBuilding == nullptr)
    {
        return CFixedPoint();
    }
    CFixedPoint cost = pBuilding->GetBaseCost() * (CFixedPoint(1) + GetGlobalModifier().GetValue(MODIFIER_BUILD_COST));
    if (pBuilding->IsManufactory())
    {
        CFixedPoint const built = MANUFACTORY_STEP * CFixedPoint(GetNumOfBuildings(pBuilding));
        CFixedPoint const underway = MANUFACTORY_STEP * CFixedPoint(GetNumOfBuildingsUnderConstruction(pBuilding));
        cost = cost * ((CFixedPoint(1) + built) + underway);
    }
    return cost;
}

// The base months only; no modifier changes the time.
int32_t CCountry::GetBuildTimeInMonth(CBuilding const* pBuilding) const
{
    return pBuilding != nullptr ? pBuilding->GetBaseTimeInMonths() : 0;
}

int32_t CCountry::GetNumOfBuildings(CBuilding const* pBuilding) const
{
    return CountAt(m_NumOfBuildings, pBuilding);
}

int32_t CCountry::GetNumOfBuildingsUnderConstruction(CBuilding const* pBuilding) const
{
    return CountAt(m_NumOfBuildingsUnderConstruction, pBuilding);
}

// Every check must pass. The province must not be a colony or occupied (its owner must control it)
// and must lack this building. The technology must be available, and no non-military construction
// may be under way. Capital-only and port-only limits are honoured. No blocker may stand, and
// every prerequisite must be present; an empty prerequisite list passes.
bool CCountry::IsBuildingAllowed(CBuilding const* pBuilding, CProvince const* pProvince) const
{
    if (pBuilding == nullptr || !pBuilding->IsValid() || pProvince == nullptr)
    {
        return false;
    }
    if (pProvince->IsColony())
    {
        return false;
    }
    if (pProvince->GetOwner() != pProvince->GetController())
    {
        return false;
    }
    if (pProvince->HasBuilding(pBuilding))
    {
        return false;
    }
    if (m_pTechnologyStatus == nullptr || !m_pTechnologyStatus->IsBuildingAvailable(pBuilding->GetIndex()))
    {
        return false;
    }
    if (pProvince->HasNonMilitaryConstruction())
    {
        return false;
    }
    if (pBuilding->IsOnlyInCapital() && pProvince->GetID() != m_nCapital)
    {
        return false;
    }
    if (pBuilding->IsOnlyInPort() && !pProvince->HasPort())
    {
        return false;
    }
    if (HasAny(*pProvince, pBuilding->GetBlockers()))
    {
        return false;
    }
    return HasAll(*pProvince, pBuilding->GetPreRequisites());
}
