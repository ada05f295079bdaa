// The sample world's rules, countries and provinces with the game's defines, for the tests of a country's
// day, month and year.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/history/historyfixture.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "support/memoryio.h"

namespace countrylife
{
// The text of the key in the game's language.
inline std::string Text(std::string const& key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key.c_str())).GetString().GetString();
}

// The sample world's country defines, spelled out so the tests can compute with them.
inline constexpr char COUNTRY_DEFINES[] =
    "country = { 20 30 0.1 0.2 10 30 0.1 50 25 100 0.125 100 0.03 }\n";

class country_life : public historytest::sample_world
{
protected:
    // The countries take their names from the texts when they are loaded.
    bool WithTexts() const override { return true; }

    void SetUp() override
    {
        historytest::sample_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        support::CMemoryReader reader(COUNTRY_DEFINES);
        CDefines::AccessInstance()->Read(*reader);
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1453, 4, 29));
    }

    static CCulture* Culture(char const* tag) { return CCultureDataBase::AccessInstance()->GetCulture(CString(tag)); }
    static CReligion* Religion(char const* name)
    {
        return CReligionDataBase::AccessInstance()->GetReligion(CString(name));
    }
    // A province of the given owner, culture, religion and base tax.
    static CProvince& Give(int32_t id, char const* owner, char const* culture, char const* religion, int32_t tax)
    {
        CProvince& province = Province(id);
        province.SetOwner(Country(owner).GetCountryTag(), CRZ5Date(), false);
        province.SetCulture(Culture(culture), false);
        province.SetReligion(Religion(religion), false);
        province.SetBaseTax(CFixedPoint(tax), false);
        return province;
    }
};
} // namespace countrylife
