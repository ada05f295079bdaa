// Test support for province life: modifier kinds, static modifiers, goods, buildings, four countries and a
// row of provinces with templates, all from small texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/tradegoods.h"
#include "testwars.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

// Fixed-point values print as decimals in failure messages.
inline void PrintTo(CFixedPoint const& value, std::ostream* pStream)
{
    *pStream << CString(value, 3).GetString();
}

namespace provincetest
{
using support::Thousandths;

// Every source of the province modifier gets a kind of its own, so a test can see which ones were added.
inline char const STATIC_MODIFIERS[] = "base_values = { }\n"
                                       "land_province = { supply_limit = 2 max_attrition = 5 attrition = 1 }\n"
                                       "sea_zone = { naval_morale = 1 }\n"
                                       "coastal = { leader_fire = 1 }\n"
                                       "non_coastal = { leader_shock = 1 }\n"
                                       "coastal_sea = { leader_siege = 1 }\n"
                                       "no_adjacent_controlled = { local_revolt_risk = 2 }\n"
                                       "looted = { local_tax_modifier = -0.5 }\n"
                                       "has_center_of_trade = { trade_income = 3 }\n"
                                       "non_culture_cot = { local_revolt_risk = 1 }\n"
                                       "under_siege = { local_manpower_modifier = -0.5 }\n"
                                       "occupied = { local_tax_modifier = -0.25 }\n"
                                       "mild_winter = { attrition = 1 }\n"
                                       "normal_winter = { attrition = 2 }\n"
                                       "severe_winter = { attrition = 3 }\n"
                                       "blockaded = { local_trade_income_modifier = -0.5 }\n"
                                       "tolerance = { local_revolt_risk = -1 }\n"
                                       "revolt_risk = { local_spy_defence = 1 }\n"
                                       "provincial_tax_income = { tax_income = 1 }\n"
                                       "manpower = { local_manpower = 0.5 }\n"
                                       "colony_level = { population_growth = 0.01 }\n"
                                       "city = { local_tax_modifier = 1.0 }\n"
                                       "city_population = { tax_income = 0.01 }\n"
                                       "native_aggressiveness = { local_revolt_risk = 0.5 }\n"
                                       "nationalism = { local_revolt_risk = 0.1 }\n"
                                       "core = { minimum_revolt_risk = 0 garrison_growth = 0.1 }\n"
                                       "overseas = { local_tax_modifier = -0.1 }\n"
                                       "tropical = { max_attrition = 1 }\n"
                                       "same_culture_group = { local_revolt_risk = 1 }\n"
                                       "non_accepted_culture = { local_revolt_risk = 3 }\n"
                                       "same_religion_group = { local_revolt_risk = 1 }\n"
                                       "different_religion = { local_revolt_risk = 4 }\n"
                                       "very_easy_player = { } easy_player = { } hard_player = { } very_hard_player = { }\n"
                                       "very_easy_ai = { } easy_ai = { } hard_ai = { } very_hard_ai = { }\n"
                                       "plague = { local_tax_modifier = -0.2 }\n";

// Only fort1 has a fort level here; palace is the one building marked capital, and weavery and
// foundry each name a good from GOODS.
inline char const BUILDINGS[] = "temple = { local_revolt_risk = -1 }\n"
                                "palace = { capital = yes local_tax_modifier = 0.5 }\n"
                                "weavery = { onmap = yes manufactory = { cloth } }\n"
                                "foundry = { onmap = yes manufactory = { iron } }\n"
                                "fort1 = { fort_level = 1 }\n";

// Each good has a base price; salt's is negative and only gold is flagged goldtype.
inline char const GOODS[] = "grain = { base_price = 2.0 }\n"
                            "cloth = { base_price = 3.0 }\n"
                            "iron = { base_price = 2.5 }\n"
                            "gold = { base_price = 1.0 goldtype = yes }\n"
                            "salt = { base_price = -1.0 }\n";

// A world of four countries (REB, SRN, CRV, HRN) and a row of land provinces 1 to 6 (each bordering the next),
// a sea zone 7 beside provinces 1 and 2, and province 0; the date is 1 March 1500.
class province_life : public ::testing::Test
{
protected:
    // Ids run from 0 to 7; the sea zone is the last one.
    static constexpr int32_t NO_OF_PROVINCES = 8;
    static constexpr int32_t SEA_ZONE = 7;

    void SetUp() override
    {
        // Modifier definitions come first and the text database before any data is read; the
        // databases are then loaded in the order static modifiers, buildings, goods.
        CModifier::InitDefinitions();
        CTextDatabase::SetInstance(new CTextDatabase());
        Load<CStaticModifierDataBase>(STATIC_MODIFIERS);
        Load<CBuildingDataBase>(BUILDINGS);
        Load<CTradeGoodsDataBase>(GOODS);
        // The country database and directory settings are reset, so the countries come only from
        // the four in the reader below.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        support::CMemoryReader reader("REB = { } SRN = { } CRV = { } HRN = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        // The game state knows the countries: their relations hold the wars.
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CCountryDataBase::AccessInstance()->GetCountries());
        // Raw pointers only: the provinces stay owned by m_Provinces.
        CArray<CProvince*> provinces;
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            // The third argument is false only for SEA_ZONE, so 7 is the one province made as a
            // non-land province.
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, static_cast<uint32_t>(id), id != SEA_ZONE));
        }
        // For ids 1 to 5 this links 1-2, 2-3, 3-4, 4-5 and 5-6; province 0 borders nothing.
        for (int32_t id = 1; id + 1 < SEA_ZONE; ++id)
        {
            Border(id, id + 1, ADJACENCY_PLAIN);
        }
        Border(1, SEA_ZONE, ADJACENCY_SEA);
        Border(2, SEA_ZONE, ADJACENCY_SEA);
        for (int32_t const coastal : { 1, 2, SEA_ZONE })
        {
            Template(coastal).SetCoastal();
        }
        // Provinces are built only after every template has its borders and coast, and each keeps
        // a pointer to its template, so templates must outlive provinces.
        for (auto const& pTemplate : m_Templates)
        {
            m_Provinces.push_back(std::make_unique<CProvince>(pTemplate->GetID(), pTemplate.get()));
            provinces.push_back(m_Provinces.back().get());
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
        // Months and days count from 0, so this is 1 March 1500.
        SetToday(CRZ5Date(1500, 2, 0));
    }
    void TearDown() override
    {
        // Wars end first, while the countries they bind are still alive.
        m_Wars.Peace();
        // The game state lets go of provinces and countries before they are destroyed, then the
        // databases are taken down.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CArray<CCountry*>());
        m_Provinces.clear();
        m_Templates.clear();
        CCountryDataBase::UninitialiseInstance();
        CTradeGoodsDataBase::UninitialiseInstance();
        CBuildingDataBase::UninitialiseInstance();
        CStaticModifierDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
        CDefines::UninitialiseInstance();
        CModifier::DeinitDefinitions();
    }

    // Replaces any earlier instance of the database with one read from the given text.
    template<class TDataBase>
    static void Load(char const* text)
    {
        support::CMemoryReader reader(text);
        TDataBase::UninitialiseInstance();
        TDataBase::AccessInstance()->InitFromFile(reader.get());
    }

    // Adds the border both ways with the same type; calling it twice for one pair would add it
    // twice.
    void Border(int32_t a, int32_t b, int32_t type)
    {
        SAdjacency adjacency;
        adjacency.m_eType = type;
        adjacency.m_nTo = b;
        m_Templates[static_cast<size_t>(a)]->AddAdjacency(adjacency);
        adjacency.m_nTo = a;
        m_Templates[static_cast<size_t>(b)]->AddAdjacency(adjacency);
    }

    // The date is global game state, so it stays set for the rest of the test.
    static void SetToday(CRZ5Date const& date) { CCurrentGameState::AccessInstance()->SetDate(date); }
    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    static CCountry& Country(char const* text) { return *Tag(text).GetCountry(); }
    static CBuilding const* Building(char const* name)
    {
        return CBuildingDataBase::AccessInstance()->GetBuilding(CString(name));
    }
    static CTradeGoods const* Goods(char const* name)
    {
        return CTradeGoodsDataBase::AccessInstance()->GetTradeGoods(CString(name));
    }
    static CStaticModifier const* Static(char const* name)
    {
        return CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(name));
    }
    // Both index by id with no check; valid ids are 0 to NO_OF_PROVINCES - 1.
    CProvince& Province(int32_t id) { return *m_Provinces[static_cast<size_t>(id)]; }
    CProvinceTemplate& Template(int32_t id) { return *m_Templates[static_cast<size_t>(id)]; }

    // An owned, controlled city of the given size, its modifier rebuilt.
    CProvince& OwnedCity(int32_t id, char const* owner, CFixedPoint size)
    {
        // The modifier is rebuilt after owner and size change, so modifiers that depend on them
        // are in place before the test reads anything.
        CProvince& province = Province(id);
        province.SetOwner(Tag(owner), CRZ5Date(), false, false);
        province.SetCitySize(size, false, false);
        province.CalculateModifier();
        return province;
    }

    // A war between the two, bound into both statuses as the game binds one; Peace ends every war.
    void War(char const* attacker, char const* defender) { m_Wars.War(Tag(attacker), Tag(defender)); }
    // Ends every war made by War, not only the last one.
    void Peace() { m_Wars.Peace(); }

    // Kept for the whole test; it is never read here.
    support::CLogRecorder m_Log;
    CTestWars m_Wars;
    // Declared before m_Provinces, so even without TearDown the provinces would be destroyed
    // before the templates they point to.
    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
} // namespace provincetest
