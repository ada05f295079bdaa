// Test support: the sample world's rules and countries on provinces of the test's own making, without its map, for
// the tests that build a small world by hand. What a fixture adds (texts, its own static modifiers, names and ports
// of provinces, history) it says through the hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/ruledatabases.h"
#include "game/rules/staticmodifier.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/memoryio.h"
#include "support/sampletexts.h"

namespace rulesworld
{
// The sample world's static modifiers as its data folder holds them.
inline std::string SampleStaticModifiers()
{
    std::ifstream file(RZ5_SOURCE_DIR "/data/common/static_modifiers.txt", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(file), (std::istreambuf_iterator<char>()));
    EXPECT_FALSE(text.empty()) << "the sample's static modifiers";
    return text;
}

// Provinces 0 up to the fixture's number, land unless the fixture says
// otherwise, plain templates of no terrain; the game state initialised on
// them. The defines start from the built-in values and are left so.
class rules_world : public ::testing::Test
{
protected:
    // How many provinces the world has.
    virtual int32_t NumberOfProvinces() const = 0;
    virtual bool IsLand(int32_t /*id*/) const { return true; }
    // Whatever the fixture gives the province's template (a name, a port) before the province is made.
    virtual void ShapeTemplate(CProvinceTemplate& /*provinceTemplate*/) const {}
    // The static modifiers read in place of the sample's; none keeps the sample's.
    virtual std::string StaticModifiers() const { return std::string(); }
    // The game's texts in English, for the countries' names and the texts the tests read.
    virtual bool WithTexts() const { return false; }
    // Called before the rules are read, for whatever reads along with them.
    virtual void BeforeRules() {}
    // Called when the game state is gone and the map and rules are still there.
    virtual void AfterGame() {}

    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        if (WithTexts())
        {
            ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        }
        CReferenceObject::TotalInit(0, 1);
        CDefines::UninitialiseInstance();
        BeforeRules();
        rules::UnloadDatabases();
        rules::LoadDatabases();
        std::string const modifiers = StaticModifiers();
        if (!modifiers.empty())
        {
            support::CMemoryReader reader(modifiers);
            CStaticModifierDataBase::AccessInstance()->InitFromFile(&*reader);
        }
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NumberOfProvinces(); ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, IsLand(id)));
            ShapeTemplate(*m_Templates.back());
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
        CCurrentGameState::AccessInstance()->Initialise();
    }

    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->Clear();
        CCurrentGameState::UninitialiseInstance();
        AfterGame();
        CMap::UninitialiseInstance();
        rules::UnloadDatabases();
        CDefines::UninitialiseInstance();
        CMonarch::DeleteHistoricalMonarchs();
        CLeader::DeleteHistoricalLeaders();
        CReferenceObject::TotalCleanup();
        if (WithTexts())
        {
            CTextDatabase::SetInstance(nullptr);
        }
    }

    static CProvince& Province(int32_t id) { return *CMap::AccessInstance()->GetProvince(id); }
    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    static CCountry& Country(char const* tag)
    {
        CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
        return *pCountries->GetCountry(pCountries->GetTag(tag));
    }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace rulesworld
