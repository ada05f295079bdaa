// The sample world's rules, countries and land provinces with its texts in place, and country modifiers of the
// tests' own making: for the tests of leaders, military strength and unit names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/system/system.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "support/fixedpoint.h"
#include "tests/game/country/countryworld.h"

namespace militarytest
{
inline constexpr int32_t NO_OF_PROVINCES = countryworld::NO_OF_PROVINCES;

// The static modifiers of the tests: a country given one of them as a
// temporary modifier has exactly its values in its country modifier.
inline constexpr char TEST_MODIFIERS[] = "limits = { land_forcelimit = 3 land_forcelimit_modifier = 0.5 "
                                         "naval_forcelimit = 1 naval_forcelimit_modifier = -0.5 }\n"
                                         "tiny_limits = { land_forcelimit = -10 naval_forcelimit = -10 }\n"
                                         "manpower = { global_manpower = 2.5 }\n"
                                         "morale = { land_morale = 0.75 naval_morale = -3 }\n"
                                         "cheap_foot = { infantry_cost = -0.5 cavalry_cost = -1 transport_cost = 0.25 }\n"
                                         "great_leaders = { leader_fire = 9 leader_siege = 2 leader_shock = -8 "
                                         "leader_naval_manuever = 2 }\n"
                                         "envoys = { diplomats = 6 colonists = 1.2 }\n"
                                         "non_coastal = { local_tax_modifier = 1 direct_tax_percentage = 0.5 }\n";

class military_world : public countryworld::country_world
{
protected:
    // The tests' modifiers alone, in place of the sample's.
    std::string StaticModifiers() const override { return TEST_MODIFIERS; }
    void ShapeTemplate(CProvinceTemplate& provinceTemplate) const override
    {
        provinceTemplate.SetName(CString("Vale ") + CString(static_cast<int>(provinceTemplate.GetID())));
    }

    // Owned and controlled, with the base tax; the fixture's inland provinces
    // pay half their base tax as direct taxes.
    static void OwnTaxed(CCountry& country, int32_t id, CFixedPoint baseTax)
    {
        Own(country, id);
        Province(id).SetBaseTax(baseTax, false);
        Province(id).CalculateModifier();
    }
    static CFixedPoint Thousandths(int32_t raw) { return support::Thousandths(raw); }
    static int32_t Draws() { return static_cast<int32_t>(CSystem::_nRandomCount); }
};
} // namespace militarytest
