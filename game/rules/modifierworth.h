// What computer opponents need to know of a province or a country to weigh a modifier.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"

class CCountryTag;
class CProvince;

// The owner of the province and the province itself, as the worth of a building sees them.
struct SModifierProvinceFacts
{
    CFixedPoint m_BaseTax;
    CFixedPoint m_StrategicValue;
    CFixedPoint m_OwnerInflation;
    CFixedPoint m_OwnerTradeEfficiency;
    // Fewer ports than half the cities.
    bool m_bOwnerHasFewPorts = false;
};

// A country as the worth of an advisor, idea or religion sees it.
struct SModifierCountryFacts
{
    CFixedPoint m_Inflation;
    CFixedPoint m_Stability;
    CFixedPoint m_Badboy;
    CFixedPoint m_BadboyLimit;
    int32_t m_nPorts = 0;
    int32_t m_nCities = 0;
    int32_t m_nOwnedProvinces = 0;
    int32_t m_nStateReligionProvinces = 0;
    int32_t m_nOwnerAreas = 0;
    bool m_bReligiousGovernment = false;
    CFixedPoint m_DirectTaxes;
    // Economy define 23, against which the direct taxes are weighed.
    CFixedPoint m_DirectTaxThreshold;
    CFixedPoint m_InfantryFire;
    bool m_bMayBlockade = false;
    // The country's totals of the kinds missionaries, spies and merchants.
    CFixedPoint m_TotalMissionaries;
    CFixedPoint m_TotalSpies;
    CFixedPoint m_TotalMerchants;
    CFixedPoint m_TradePower;
    CFixedPoint m_ProductionPower;
    CFixedPoint m_LandPower;
    CFixedPoint m_NavalPower;
    CFixedPoint m_ColonialPower;

    bool HasFewPorts() const { return m_nPorts < m_nCities / 2; }
    bool HasReligiousMinorities() const { return m_nStateReligionProvinces < m_nOwnedProvinces; }
};

// The facts the world holds today: what the country and province records keep.
SModifierCountryFacts GatherModifierCountryFacts(CCountryTag const& tag);
SModifierProvinceFacts GatherModifierProvinceFacts(CProvince const& province);
