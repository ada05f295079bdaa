// Army and navy maintenance: the monthly cost of a country's regiments and ships, the surcharge above the force limits and the two maintenance sliders.
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/rules/staticmodifier.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// The maintenance defines are divided by this to turn yearly figures into monthly ones.
CFixedPoint const MONTHS(12);

// (total - limit) / total, at least 0; 0 when there is nothing.
CFixedPoint ExtraFactor(CFixedPoint total, CFixedPoint limit)
{
    // For example, 120 men against a limit of 100 give 20 / 120, about 0.17. With no units the
    // difference is not divided, so a positive limit gives a negative value, which becomes 0.
    CFixedPoint extra = total - limit;
    if (total > CFixedPoint())
    {
        extra = extra / total;
    }
    // Units at or below the limit add no surcharge.
    return extra < CFixedPoint() ? CFixedPoint() : extra;
}

// core x (1 + extra) x (0.5 + slider / 2), in that order of operations.
CFixedPoint AtSlider(CFixedPoint core, CFixedPoint extra, CFixedPoint slider)
{
    // Slider 0 gives half the cost and slider 1 the full cost. For example, core 10, extra 0.2 and
    // slider 0.5 give 12 × 0.75 = 9.
    CFixedPoint const scale = slider / CFixedPoint(2) + CFixedPoint(0.5f);
    CFixedPoint const cost = core + core * extra;
    return cost * scale;
}
} // namespace

CFixedPoint CCountry::GetLandMaintenanceCore() const
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    CFixedPoint const factor = pDefines->GetValue(CDefines::LAND_MAINTENANCE_FACTOR) / MONTHS;
    CFixedPoint const mercenaryWeight = pDefines->GetValue(CDefines::LAND_MAINTENANCE_DIVISOR);
    // There is one sum per land type, indexed by the type itself; the range check below keeps the
    // index inside the array.
    CFixedPoint sums[SUBUNIT_ARTILLERY + 1];
    for (CUnit const* pUnit : m_Units)
    {
        if (!pUnit->IsArmy())
        {
            // Navies are left out here; their ships are summed by the naval core.
            continue;
        }
        for (CSubUnit const* pRegiment : *pUnit)
        {
            CSubUnitDefinition const* const pDefinition = pRegiment->GetDefinition();
            if (pDefinition == nullptr)
            {
                // Regiments without a definition, or with a type outside infantry to artillery,
                // cost nothing.
                continue;
            }
            SubUnitType const type = pDefinition->GetType();
            if (type < SUBUNIT_INFANTRY || type > SUBUNIT_ARTILLERY)
            {
                continue;
            }
            CFixedPoint strength = pRegiment->GetStrength();
            if (pRegiment->IsMercenary())
            {
                // A mercenary's strength is multiplied, not divided, by the define named
                // LAND_MAINTENANCE_DIVISOR.
                strength = strength * mercenaryWeight;
            }
            sums[type] += strength;
        }
    }
    CFixedPoint core;
    for (int32_t type = SUBUNIT_INFANTRY; type <= SUBUNIT_ARTILLERY; ++type)
    {
        // Each type's strength is priced at its non-mercenary build cost, so the mercenary
        // surcharge of GetBuildCost does not enter upkeep.
        core += sums[type] * GetBuildCost(static_cast<SubUnitType>(type), false) * factor;
    }
    return core;
}

CFixedPoint CCountry::GetNavalMaintenanceCore() const
{
    CFixedPoint const factor = CDefines::AccessInstance()->GetValue(CDefines::NAVAL_MAINTENANCE_FACTOR) / MONTHS;
    CFixedPoint core;
    for (int32_t type = SUBUNIT_BIG_SHIP; type <= SUBUNIT_TRANSPORT; ++type)
    {
        SubUnitType const kind = static_cast<SubUnitType>(type);
        // Ships are counted from the unit list totals, kind by kind from big ships to transports.
        core += m_Units.GetTotal(kind) * GetBuildCost(kind, false) * factor;
    }
    return core;
}

CFixedPoint CCountry::GetLandMaintenanceExtraFactor() const
{
    // Men and ships are measured against their own force limits, which are at least 1.
    return ExtraFactor(GetTotalMen(), GetLandForceLimit());
}

CFixedPoint CCountry::GetNavalMaintenanceExtraFactor() const
{
    return ExtraFactor(GetTotalShips(), GetNavalForceLimit());
}

CFixedPoint CCountry::GetLandMaintenance(CFixedPoint slider) const
{
    return AtSlider(GetLandMaintenanceCore(), GetLandMaintenanceExtraFactor(), slider);
}

CFixedPoint CCountry::GetNavalMaintenance(CFixedPoint slider) const
{
    return AtSlider(GetNavalMaintenanceCore(), GetNavalMaintenanceExtraFactor(), slider);
}

void CCountry::SetMaintenanceSlidersFromCommand(CFixedPoint land, CFixedPoint naval)
{
    // The values are stored as given; the command's IsValid keeps both sliders within 0 to 1.
    m_LandMaintenanceSlider = land;
    m_NavalMaintenanceSlider = naval;
}

namespace
{
bool IsShare(CFixedPoint value)
{
    return value >= CFixedPoint() && value <= CFixedPoint(1);
}
} // namespace

bool CChangeMaintenanceCommand::IsValid() const
{
    // Both sliders must lie in 0 to 1, the ends included.
    return CountryOfCurrentGame(GetCountry()) != nullptr && IsShare(GetLandMaintenance()) && IsShare(GetNavalMaintenance());
}

void CChangeMaintenanceCommand::Execute()
{
    // This relies on IsValid having found the country.
    CCountry* const pCountry = CCurrentGameState::AccessInstance()->GetCountry(GetCountry());
    pCountry->SetMaintenanceSlidersFromCommand(GetLandMaintenance(), GetNavalMaintenance());
    // The sliders move morale and manpower.
    pCountry->CalculateModifier();
    pCountry->CalcMaxManpower();
}

namespace
{
// The fixed static modifier scaled by the factor, described in full; empty without the modifier.
CString ScaledDescription(EFixedStaticModifier which, CFixedPoint factor)
{
    CStaticModifierDataBase const* const pDatabase = CStaticModifierDataBase::AccessInstance();
    CStaticModifier const* const pModifier = pDatabase != nullptr ? pDatabase->GetFixed(which) : nullptr;
    if (pModifier == nullptr)
    {
        return CString();
    }
    // The database modifier is copied and the copy is scaled, so the shared definition is not
    // changed.
    CStaticModifier scaled(*pModifier);
    scaled *= factor;
    return scaled.GetFullDescription();
}
} // namespace

CString CCountry::GetPredictedLandMaintenanceDesc(CFixedPoint slider) const
{
    return ScaledDescription(STATIC_LAND_MAINTENANCE, slider);
}

CString CCountry::GetPredictedNavalMaintenanceDesc(CFixedPoint slider) const
{
    return ScaledDescription(STATIC_NAVAL_MAINTENANCE, slider);
}

CString CCountry::GetInflationDescription() const
{
    return ScaledDescription(STATIC_INFLATION, m_Inflation);
}
