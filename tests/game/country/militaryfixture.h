// The sample world's rules, countries and land provinces with its texts in place, and country modifiers of the
// tests' own making: for the tests of leaders, military strength and unit names.
#pragma once

#include <gtest/gtest.h>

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
#include "game/province/province.h"
#include "game/rules/ruledatabases.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/memoryio.h"

namespace militarytest
{
inline constexpr int32_t NO_OF_PROVINCES = 40;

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

class military_world : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        rules::UnloadDatabases();
        rules::LoadDatabases();
        support::CMemoryReader reader(TEST_MODIFIERS);
        CStaticModifierDataBase::AccessInstance()->InitFromFile(&*reader);
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, true));
            m_Templates.back()->SetName(CString("Vale ") + CString(static_cast<int>(id)));
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
        CCurrentGameState::AccessInstance()->Initialise();
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1453, 4, 29));
        // The effects of the levels reached, as a new game gives them.
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            pCountry->GetTechnologyStatus()->ApplyAllTechnologies();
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
    static CSubUnitDefinition const* Definition(char const* name)
    {
        CSubUnitDefinition const* const pDefinition = CSubUnitDataBase::AccessInstance()->GetSubUnit(CString(name));
        EXPECT_NE(pDefinition, nullptr) << name;
        return pDefinition;
    }
    // The country's modifier is exactly the test modifier of that name.
    static void GiveModifier(CCountry& country, char const* name) { country.AddTemporaryModifier(CString(name), 30); }
    // The province becomes the country's, owned and controlled.
    static void Own(CCountry& country, int32_t id) { Province(id).SetOwner(country.GetCountryTag()); }
    // Owned and controlled, with the base tax; the fixture's inland provinces
    // pay half their base tax as direct taxes.
    static void OwnTaxed(CCountry& country, int32_t id, CFixedPoint baseTax)
    {
        Own(country, id);
        Province(id).SetBaseTax(baseTax, false);
        Province(id).CalculateModifier();
    }
    static CFixedPoint Thousandths(int32_t raw)
    {
        CFixedPoint value;
        value.SetUnderlyingValue(raw);
        return value;
    }
    static int32_t Draws() { return static_cast<int32_t>(CSystem::_nRandomCount); }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace militarytest
