// The worth of a modifier for computer opponents: for a province (buildings), for a country (advisors,
// religions) and the mean relevance of the kinds it touches.
#include "game/rules/modifierworth.h"

#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// Constants of the weights, exact in thousandths.
CFixedPoint Thousandths(int32_t raw)
{
    // The raw number goes straight into the fixed-point representation, so the weights below can
    // be written exactly; CountryRelevance's threeQuarters is Thousandths(750).
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

bool IsTechnologyKind(ModifierType index)
{
    // True for every index above MODIFIER_GARRISON_GROWTH (81): built-ins 82 to 85 and any kind
    // added later through AddDefinition.
    return index > MODIFIER_GARRISON_GROWTH;
}

// The worth of value v of one kind to a province. Most cases scale v by a constant or by a fact,
// and a negative factor marks kinds where higher values are worse.
CFixedPoint ProvinceWeight(ModifierType index, CFixedPoint v, SModifierProvinceFacts const& facts)
{
    // The owner's few-ports flag cuts naval kinds to a hundredth of v. It is set when ports <
    // cities / 2, so 4 ports with 10 cities counts as few.
    CFixedPoint const naval = facts.m_bOwnerHasFewPorts ? v * Thousandths(10) : v;
    switch (index)
    {
    case MODIFIER_MINIMUM_REVOLT_RISK: return v;
    case MODIFIER_LOCAL_REVOLT_RISK:
    case MODIFIER_GLOBAL_REVOLT_RISK: return -v * CFixedPoint(5);
    case MODIFIER_TAX_INCOME: return v * CFixedPoint(3);
    // The tax modifier scales with base tax: v = 0.1 at base tax 5 gives 20 * 0.1 * 5 = 10.
    case MODIFIER_LOCAL_TAX_MODIFIER: return CFixedPoint(20) * v * facts.m_BaseTax;
    case MODIFIER_STABILITY_COST: return -v * Thousandths(200);
    case MODIFIER_INFLATION_REDUCTION:
    case MODIFIER_INFLATION_REDUCTION_LOCAL: return v * (facts.m_OwnerInflation * CFixedPoint(100));
    case MODIFIER_POPULATION_GROWTH: return v * CFixedPoint(10);
    case MODIFIER_LAND_FORCELIMIT: return v * Thousandths(250);
    case MODIFIER_NAVAL_FORCELIMIT: return naval;
    case MODIFIER_ARMY_TRADITION: return v * CFixedPoint(200);
    case MODIFIER_NAVY_TRADITION: return naval * CFixedPoint(200);
    case MODIFIER_ARMY_TRADITION_DECAY:
    case MODIFIER_NAVY_TRADITION_DECAY: return v * CFixedPoint(-200);
    case MODIFIER_LOCAL_SPY_DEFENCE: return v * CFixedPoint(1);
    case MODIFIER_TRADE_INCOME: return v * facts.m_OwnerTradeEfficiency;
    // Ignores v and returns the province's strategic value.
    case MODIFIER_FORT_LEVEL: return facts.m_StrategicValue;
    case MODIFIER_SHIP_RECRUIT_SPEED: return -naval * Thousandths(1500);
    case MODIFIER_REGIMENT_RECRUIT_SPEED: return -v * Thousandths(1500);
    // Technology kinds count in full; other unlisted kinds count a thousandth of v.
    default: return IsTechnologyKind(index) ? v : v * Thousandths(1);
    }
}

// The worth of a nonzero value v of one kind to a country. Many weights scale with the country's
// power in the matching field (trade, production, land, naval, colonial).
CFixedPoint CountryWeight(CModifierDefinition const& kind, CFixedPoint v, SModifierCountryFacts const& facts)
{
    ModifierType const index = kind.GetIndex();
    if (index == MODIFIER_MINIMUM_REVOLT_RISK || IsTechnologyKind(index))
    {
        // A percent kind's sign is flipped, so +0.1 on a percent kind weighs -2 while +0.1 on a
        // plain kind weighs +2.
        return kind.IsPercent() ? -v * CFixedPoint(20) : v * CFixedPoint(20);
    }
    switch (index)
    {
    case MODIFIER_LOCAL_REVOLT_RISK:
    // A constant half, whatever v is.
    case MODIFIER_GLOBAL_REVOLT_RISK: return Thousandths(500);
    case MODIFIER_TRADE_EFFICIENCY: return v * CFixedPoint(100) * facts.m_TradePower;
    case MODIFIER_PRODUCTION_EFFICIENCY: return v * CFixedPoint(10) * facts.m_ProductionPower;
    case MODIFIER_LOCAL_TAX_MODIFIER:
    case MODIFIER_GLOBAL_TAX_MODIFIER: return v * (CFixedPoint(25) * facts.m_ProductionPower);
    case MODIFIER_STABILITY_COST: return -v * Thousandths(10);
    case MODIFIER_STABILITY_COST_MODIFIER: return -v * CFixedPoint(2);
    // Only countries with stability below 3 value investment.
    case MODIFIER_STABILITY_INVESTMENT: return facts.m_Stability < CFixedPoint(3) ? v * Thousandths(2500) : CFixedPoint();
    case MODIFIER_INFLATION_REDUCTION: return v * (CFixedPoint(1) + CFixedPoint(4) * facts.m_Inflation);
    case MODIFIER_COLONISTS: return facts.m_nPorts == 0 ? CFixedPoint() : v;
    case MODIFIER_MERCHANT_COMPETE_CHANCE: return v * (CFixedPoint(2000) * facts.m_TradePower);
    case MODIFIER_COLONIST_PLACEMENT_CHANCE: return v * (CFixedPoint(2000) * facts.m_ColonialPower);
    case MODIFIER_MISSIONARY_PLACEMENT_CHANCE:
        return facts.m_TotalMissionaries > CFixedPoint() && facts.HasReligiousMinorities() ? v * CFixedPoint(1500) : v;
    case MODIFIER_LAND_MORALE: return v * CFixedPoint(4) * facts.m_LandPower;
    case MODIFIER_NAVAL_MORALE: return v * CFixedPoint(4) * facts.m_NavalPower;
    case MODIFIER_GLOBAL_MANPOWER:
    case MODIFIER_LAND_FORCELIMIT_MODIFIER: return v * CFixedPoint(3) * facts.m_LandPower;
    case MODIFIER_NAVAL_FORCELIMIT_MODIFIER: return v * CFixedPoint(3) * facts.m_NavalPower;
    case MODIFIER_OVERSEAS_INCOME: return v * (CFixedPoint(10) * facts.m_ColonialPower);
    case MODIFIER_ARMY_TRADITION: return v * CFixedPoint(300) * facts.m_LandPower;
    case MODIFIER_NAVY_TRADITION: return facts.HasFewPorts() ? v * CFixedPoint(300) * facts.m_NavalPower : v;
    case MODIFIER_ARMY_TRADITION_DECAY: return -v * CFixedPoint(30) * facts.m_LandPower;
    case MODIFIER_NAVY_TRADITION_DECAY: return -v * CFixedPoint(30) * facts.m_NavalPower;
    case MODIFIER_LEADER_FIRE:
    case MODIFIER_LEADER_SHOCK: return v * CFixedPoint(1);
    case MODIFIER_LEADER_SIEGE: return v * Thousandths(1500);
    case MODIFIER_LEADER_NAVAL_MANUEVER: return v * (facts.m_NavalPower / CFixedPoint(2));
    case MODIFIER_SPY_EFFICIENCY: return v * (CFixedPoint(100) * facts.m_TotalSpies);
    case MODIFIER_BLOCKADE_EFFICIENCY: return v * (CFixedPoint(4) * facts.m_NavalPower);
    case MODIFIER_BADBOY:
        if (v < CFixedPoint())
        {
            // A zero limit would divide by zero: such a country has no badboy room to weigh.
            if (facts.m_Badboy > CFixedPoint() && facts.m_BadboyLimit != CFixedPoint())
            {
                // Reduction scaled by how full the limit is: v = -1, badboy 10, limit 20 gives -1
                // * (-2000 * 10 / 20) = 1000.
                return v * (CFixedPoint(-2000) * facts.m_Badboy / facts.m_BadboyLimit);
            }
            return CFixedPoint();
        }
        // An increase costs half its size: v = 2 gives -1.
        return v / CFixedPoint(-2);
    case MODIFIER_BADBOY_LIMIT: return v / CFixedPoint(2);
    case MODIFIER_PRESTIGE: return v * CFixedPoint(500);
    case MODIFIER_PRESTIGE_FROM_LAND: return v * CFixedPoint(3) * facts.m_LandPower;
    case MODIFIER_PRESTIGE_FROM_NAVAL: return v * CFixedPoint(3) * facts.m_NavalPower;
    default: return v;
    }
}

// How much a kind matters to the country, with the same case layout as CountryWeight.
// GetQualityEven averages these values.
CFixedPoint CountryRelevance(ModifierType index, CFixedPoint v, SModifierCountryFacts const& facts)
{
    CFixedPoint const threeQuarters = Thousandths(750);
    if (index == MODIFIER_MINIMUM_REVOLT_RISK || IsTechnologyKind(index))
    {
        return Thousandths(660);
    }
    switch (index)
    {
    case MODIFIER_LOCAL_REVOLT_RISK:
    case MODIFIER_GLOBAL_REVOLT_RISK:
    case MODIFIER_TOLERANCE: return facts.HasReligiousMinorities() ? threeQuarters : CFixedPoint();
    case MODIFIER_TRADE_EFFICIENCY:
    case MODIFIER_MERCHANT_COMPETE_CHANCE: return facts.m_TradePower;
    case MODIFIER_PRODUCTION_EFFICIENCY:
    case MODIFIER_LOCAL_TAX_MODIFIER:
    case MODIFIER_GLOBAL_TAX_MODIFIER: return facts.m_ProductionPower;
    case MODIFIER_STABILITY_COST: return CFixedPoint(1);
    case MODIFIER_STABILITY_COST_MODIFIER:
        return facts.HasReligiousMinorities() || facts.m_bReligiousGovernment ? threeQuarters : CFixedPoint();
    case MODIFIER_STABILITY_INVESTMENT: return facts.m_Stability < CFixedPoint(3) ? CFixedPoint(1) : CFixedPoint();
    case MODIFIER_INFLATION_REDUCTION: return CFixedPoint();
    case MODIFIER_COLONISTS: return facts.m_nPorts > 0 ? facts.m_ColonialPower : CFixedPoint();
    case MODIFIER_MISSIONARIES:
        if (facts.m_TotalMissionaries + v < CFixedPoint())
        {
            return CFixedPoint();
        }
        // Needs fewer than one missionary, state-religion provinces under 60% of owned ones (5 of
        // 10: 50 < 60) and direct taxes above the threshold.
        if (facts.m_TotalMissionaries < CFixedPoint(1) &&
            facts.m_nStateReligionProvinces * 10 < facts.m_nOwnedProvinces * 6 &&
            facts.m_DirectTaxes > facts.m_DirectTaxThreshold)
        {
            return CFixedPoint(1);
        }
        return facts.m_bReligiousGovernment ? threeQuarters : CFixedPoint();
    case MODIFIER_SPIES:
    case MODIFIER_DIPLOMATS:
    case MODIFIER_PRESTIGE: return Thousandths(500);
    case MODIFIER_MERCHANTS: return facts.m_TotalMerchants < CFixedPoint(4) ? facts.m_TradePower : CFixedPoint();
    case MODIFIER_COLONIST_PLACEMENT_CHANCE: return facts.m_ColonialPower;
    case MODIFIER_MISSIONARY_PLACEMENT_CHANCE:
        return facts.m_TotalMissionaries > CFixedPoint() && facts.HasReligiousMinorities() ? CFixedPoint(1)
                                                                                             : CFixedPoint();
    case MODIFIER_LAND_MORALE:
    case MODIFIER_LAND_FORCELIMIT_MODIFIER:
    case MODIFIER_ARMY_TRADITION:
    case MODIFIER_LEADER_SHOCK:
    case MODIFIER_LEADER_SIEGE:
    case MODIFIER_PRESTIGE_FROM_LAND: return facts.m_LandPower;
    case MODIFIER_NAVAL_MORALE:
    case MODIFIER_NAVAL_FORCELIMIT_MODIFIER:
    case MODIFIER_LEADER_NAVAL_MANUEVER:
    case MODIFIER_PRESTIGE_FROM_NAVAL: return facts.m_NavalPower;
    case MODIFIER_GLOBAL_MANPOWER:
    case MODIFIER_LOCAL_MANPOWER_MODIFIER:
    // Countries with fewer than 6 cities get nothing from manpower.
    case MODIFIER_GLOBAL_MANPOWER_MODIFIER: return facts.m_nCities < 6 ? CFixedPoint() : facts.m_LandPower;
    case MODIFIER_OVERSEAS_INCOME: return facts.m_nOwnerAreas < 2 ? CFixedPoint() : facts.m_ColonialPower;
    case MODIFIER_NAVY_TRADITION: return facts.HasFewPorts() ? facts.m_NavalPower : CFixedPoint();
    case MODIFIER_ARMY_TRADITION_DECAY: return -facts.m_LandPower;
    case MODIFIER_NAVY_TRADITION_DECAY: return -facts.m_NavalPower;
    case MODIFIER_LEADER_FIRE: return facts.m_InfantryFire > CFixedPoint(1) ? facts.m_LandPower : CFixedPoint();
    case MODIFIER_SPY_EFFICIENCY: return facts.m_TotalSpies;
    case MODIFIER_BLOCKADE_EFFICIENCY: return facts.m_bMayBlockade ? facts.m_NavalPower : CFixedPoint();
    case MODIFIER_BADBOY:
        if (v < CFixedPoint())
        {
            if (facts.m_Badboy > CFixedPoint() && facts.m_BadboyLimit != CFixedPoint())
            {
                // Ratio of badboy to its limit: 10 of 20 gives 0.5.
                return facts.m_Badboy / facts.m_BadboyLimit;
            }
            return CFixedPoint();
        }
        // A rise in badboy is always judged fully bad.
        return CFixedPoint(-1);
    default: return CFixedPoint(1);
    }
}
} // namespace

SModifierCountryFacts GatherModifierCountryFacts(CCountryTag const& tag)
{
    SModifierCountryFacts facts;
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        // For an unknown tag the facts stay at the struct's defaults. Fields not set below keep
        // those defaults for any country.
        return facts;
    }
    facts.m_Inflation = pCountry->GetInflation();
    facts.m_Stability = pCountry->GetStability();
    facts.m_Badboy = pCountry->GetBadboy();
    facts.m_nPorts = pCountry->GetNumOfPorts();
    facts.m_nCities = pCountry->GetNumOfCities();
    facts.m_nOwnedProvinces = pCountry->GetOwnedProvinces().GetCount();
    facts.m_nOwnerAreas = pCountry->GetOwnerAreaList().GetCount();
    if (CDefines const* const pDefines = CDefines::AccessInstance())
    {
        // Without a defines instance the threshold keeps its default.
        facts.m_DirectTaxThreshold = pDefines->GetValue(CDefines::MISSIONARY_COST);
    }
    return facts;
}

SModifierProvinceFacts GatherModifierProvinceFacts(CProvince const& province)
{
    SModifierProvinceFacts facts;
    facts.m_BaseTax = province.GetBaseTax();
    if (CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner()))
    {
        facts.m_OwnerInflation = pOwner->GetInflation();
        // Integer division: with 5 cities the limit is 2, so 1 port counts as few and 2 do not.
        facts.m_bOwnerHasFewPorts = pOwner->GetNumOfPorts() < pOwner->GetNumOfCities() / 2;
    }
    return facts;
}

CFixedPoint CModifier::GetQualityFor(SModifierProvinceFacts const& facts) const
{
    CFixedPoint result;
    // Every index is weighed, zero values included. Most weights are 0 at v = 0, but the
    // fort-level case adds the strategic value regardless of v.
    for (ModifierType index = 0; index < GetEntryCount(); ++index)
    {
        result += ProvinceWeight(index, GetValue(index), facts);
    }
    return result;
}

CFixedPoint CModifier::GetQualityFor(SModifierCountryFacts const& facts) const
{
    CFixedPoint result;
    for (ModifierType index = 0; index < GetEntryCount(); ++index)
    {
        CFixedPoint const v = GetValue(index);
        // Zero values are skipped, so CountryWeight's constant cases apply only to kinds this
        // modifier changes.
        if (v != CFixedPoint())
        {
            result += CountryWeight(*GetEntry(index).GetDefinition(), v, facts);
        }
    }
    return result;
}

CFixedPoint CModifier::GetQualityEven(SModifierCountryFacts const& facts) const
{
    CFixedPoint sum;
    int32_t count = 0;
    for (ModifierType index = 0; index < GetEntryCount(); ++index)
    {
        CFixedPoint const v = GetValue(index);
        if (v != CFixedPoint())
        {
            sum += CountryRelevance(index, v, facts);
            ++count;
        }
    }
    // The mean over changed kinds only: relevances 1 and 0.5 give 0.75. With no changed kinds the
    // result is 0 rather than a division by zero.
    return count == 0 ? CFixedPoint() : sum / CFixedPoint(count);
}

CFixedPoint CModifier::GetQualityFor(CProvince const& province) const
{
    // Gathers the facts anew on every call.
    return GetQualityFor(GatherModifierProvinceFacts(province));
}

CFixedPoint CModifier::GetQualityFor(CCountryTag const& tag) const
{
    return GetQualityFor(GatherModifierCountryFacts(tag));
}

CFixedPoint CModifier::GetQualityEven(CCountryTag const& tag) const
{
    return GetQualityEven(GatherModifierCountryFacts(tag));
}
