// The sample world's rules and countries on forty land provinces of the tests' own making, with its texts, as a new
// game gives the countries to play on 1453.4.29: the base of the economy and military fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/country/country.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"
#include "tests/game/world/rulesworld.h"

namespace countryworld
{
inline constexpr int32_t NO_OF_PROVINCES = 40;

// The generator starts from seed 0 with no draws and the units are numbered from 1.
class country_world : public rulesworld::rules_world
{
protected:
    int32_t NumberOfProvinces() const override { return NO_OF_PROVINCES; }
    bool WithTexts() const override { return true; }

    void SetUp() override
    {
        rules_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1453, 4, 29));
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            // The effects of the levels reached, as a new game gives them.
            pCountry->GetTechnologyStatus()->ApplyAllTechnologies();
            StartCountry(*pCountry);
        }
        CSystem::_nSeed = 0;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CCountry::_nStartUnitIndex = 1;
    }

    // Whatever the fixture does to each country once its technologies are applied.
    virtual void StartCountry(CCountry& /*country*/) {}

    static CSubUnitDefinition const* Definition(char const* name)
    {
        CSubUnitDefinition const* const pDefinition = CSubUnitDataBase::AccessInstance()->GetSubUnit(CString(name));
        EXPECT_NE(pDefinition, nullptr) << name;
        return pDefinition;
    }
    // The country is given the static modifier of the name as a temporary modifier.
    static void GiveModifier(CCountry& country, char const* name) { country.AddTemporaryModifier(CString(name), 30); }
    // The province becomes the country's, owned and controlled.
    static void Own(CCountry& country, int32_t id) { Province(id).SetOwner(country.GetCountryTag()); }
};
} // namespace countryworld
