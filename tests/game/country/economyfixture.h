// The sample world's rules and countries on forty provinces of the tests' own making, with the sample's static
// modifiers and some of the tests' own, and economy defines the tests may set: for the tests of taxes, loans, the
// budget and maintenance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunitdatabase.h"
#include "game/military/unit.h"
#include "game/rules/staticmodifier.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "support/fixedpoint.h"
#include "support/memoryio.h"
#include "tests/game/country/countryworld.h"

namespace economytest
{
inline constexpr int32_t NO_OF_PROVINCES = countryworld::NO_OF_PROVINCES;
// Provinces from this id on have a port.
inline constexpr int32_t FIRST_PORT = 30;

// A country given one of these as a temporary modifier has its values added
// to its country modifier.
inline constexpr char TEST_MODIFIERS[] = "poor_efficiency = { trade_efficiency = -5 production_efficiency = -5 }\n"
                                         "overseas_ten = { overseas_income = 10 }\n"
                                         "cheap_money = { interest = -0.05 }\n"
                                         "dear_money = { interest = 0.125 }\n"
                                         "stability_help = { stability_investment = 2 }\n"
                                         "reduction = { inflation_reduction = 0.12 inflation_reduction_local = 0.24 }\n"
                                         "dear_research = { land_tech_cost_modifier = 0.25 technology_cost = 0.5 }\n";

using support::Thousandths;

class economy_world : public countryworld::country_world
{
protected:
    // The sample world's static modifiers, the economy tests' own and those the fixture adds after them.
    std::string StaticModifiers() const override
    {
        return rulesworld::SampleStaticModifiers() + "\n" + TEST_MODIFIERS + ExtraModifiers();
    }
    virtual std::string ExtraModifiers() const { return std::string(); }
    void ShapeTemplate(CProvinceTemplate& provinceTemplate) const override
    {
        int32_t const id = provinceTemplate.GetID();
        if (id >= FIRST_PORT)
        {
            provinceTemplate.SetSeaZoneForPort(1000 + id);
        }
    }
    void StartCountry(CCountry& country) override { country.CalculateModifier(); }

    static CGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static void SetToday(CRZ5Date const& date) { CCurrentGameState::AccessInstance()->SetDate(date); }
    static CFixedPoint ModifierValue(CCountry const& country, ModifierType kind)
    {
        return country.GetGlobalModifier().GetValue(kind);
    }
    // Reads the text as the defines file ("economy = { ... }").
    static void SetDefines(std::string const& text)
    {
        support::CMemoryReader reader(text);
        CDefines::AccessInstance()->Read(*reader);
    }
    // An army or fleet of the country in its capital or province 1, with one
    // sub-unit per definition at the strength given, mercenary when marked.
    struct SPart
    {
        char const* m_pDefinition;
        CFixedPoint m_Strength;
        bool m_bMercenary;
    };
    static CUnit* AddUnit(CCountry& country, bool army, std::vector<SPart> const& parts)
    {
        CUnit* pUnit = nullptr;
        if (army)
        {
            pUnit = new CArmy();
        }
        else
        {
            pUnit = new CNavy();
        }
        pUnit->Create();
        for (SPart const& part : parts)
        {
            CSubUnit* pSubUnit = nullptr;
            if (army)
            {
                pSubUnit = new CRegiment();
            }
            else
            {
                pSubUnit = new CShip();
            }
            pSubUnit->SetDefinition(Definition(part.m_pDefinition));
            pSubUnit->SetStrength(part.m_Strength);
            pSubUnit->SetMercenary(part.m_bMercenary);
            pUnit->AddSubUnit(pSubUnit);
        }
        country.AddUnit(pUnit);
        return pUnit;
    }
};
} // namespace economytest
