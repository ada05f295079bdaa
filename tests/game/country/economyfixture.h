// The sample world's rules and countries on forty provinces of the tests' own making, with the sample's static
// modifiers and some of the tests' own, and economy defines the tests may set: for the tests of taxes, loans, the
// budget and maintenance.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunitdatabase.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/ruledatabases.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/fixedpoint.h"
#include "support/memoryio.h"

namespace economytest
{
inline constexpr int32_t NO_OF_PROVINCES = 40;
// Provinces from this id on have a port.
inline constexpr int32_t FIRST_PORT = 30;

// A country given one of these as a temporary modifier has its values added
// to its country modifier.
inline constexpr char TEST_MODIFIERS[] = "poor_efficiency = { trade_efficiency = -5 production_efficiency = -5 }\n"
                                         "overseas_ten = { overseas_income = 10 }\n"
                                         "cheap_money = { interest = -0.05 }\n"
                                         "dear_money = { interest = 0.125 }\n"
                                         "stability_help = { stability_investment = 2 }\n"
                                         "reduction = { inflation_reduction = 0.12 inflation_reduction_local = 0.24 }\n";

using support::Thousandths;

class economy_world : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        CDefines::UninitialiseInstance();
        rules::UnloadDatabases();
        rules::LoadDatabases();
        // The sample world's static modifiers with the tests' own after them.
        std::ifstream file(RZ5_SOURCE_DIR "/data/common/static_modifiers.txt", std::ios::binary);
        std::string const sample((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(sample.empty());
        support::CMemoryReader reader(sample + "\n" + TEST_MODIFIERS);
        CStaticModifierDataBase::AccessInstance()->InitFromFile(&*reader);
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, true));
            if (id >= FIRST_PORT)
            {
                m_Templates.back()->SetSeaZoneForPort(1000 + id);
            }
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
        CCurrentGameState::AccessInstance()->Initialise();
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1453, 4, 29));
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            // The effects of the levels reached, as a new game gives them.
            pCountry->GetTechnologyStatus()->ApplyAllTechnologies();
            pCountry->CalculateModifier();
        }
        CSystem::_nSeed = 0;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CCountry::_nStartUnitIndex = 1;
    }
    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->Clear();
        CCurrentGameState::UninitialiseInstance();
        CMap::UninitialiseInstance();
        rules::UnloadDatabases();
        CDefines::UninitialiseInstance();
        CMonarch::DeleteHistoricalMonarchs();
        CLeader::DeleteHistoricalLeaders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    static CProvince& Province(int32_t id) { return *CMap::AccessInstance()->GetProvince(id); }
    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    static CCountry& Country(char const* tag)
    {
        CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
        return *pCountries->GetCountry(pCountries->GetTag(tag));
    }
    static CGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static void SetToday(CRZ5Date const& date) { CCurrentGameState::AccessInstance()->SetDate(date); }
    // The province becomes the country's, owned and controlled.
    static void Own(CCountry& country, int32_t id) { Province(id).SetOwner(country.GetCountryTag()); }
    static void GiveModifier(CCountry& country, char const* name) { country.AddTemporaryModifier(CString(name), 30); }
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
    static CSubUnitDefinition const* Definition(char const* name)
    {
        CSubUnitDefinition const* const pDefinition = CSubUnitDataBase::AccessInstance()->GetSubUnit(CString(name));
        EXPECT_NE(pDefinition, nullptr) << name;
        return pDefinition;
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

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace economytest
