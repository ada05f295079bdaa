// A small world for the province map tests: countries from a country list and land provinces on a grid, each
// bordering its four neighbours, with controllers painted from rows of letters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testwars.h"

#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "support/memoryio.h"

namespace gridworld
{
// Letters of the pictures and the countries they paint; '.' is no controller.
struct SLetter
{
    // Letter as it appears in the rows given to Paint.
    char m_cLetter;
    // Tag text looked up with Tag(); every tag here is also in the country list that MakeWorld
    // reads, so each lookup finds a country.
    char const* m_pTag;
};
// A character not in this table, such as '.', makes TagOfLetter return a default tag, and Paint
// then leaves that province untouched.
inline constexpr SLetter LETTERS[] = {{'S', "SRN"}, {'C', "CRV"}, {'H', "HRN"}, {'K', "KRS"}, {'R', "REB"}};

class grid_world : public ::testing::Test
{
protected:
    // Provinces 1 .. width x height row by row; sea zones follow the land ids.
    void MakeWorld(int32_t width, int32_t height, int32_t seaZones = 0)
    {
        // Stored before the borders are laid, because Id() reads m_nWidth, and Paint walks
        // m_nWidth by m_nHeight cells.
        m_nWidth = width;
        m_nHeight = height;
        // The country database, directory settings and text database are reset first, so a test
        // never sees countries left over from an earlier fixture.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(new CTextDatabase());
        // Five empty country blocks, one for each tag in LETTERS.
        support::CMemoryReader reader("REB = { } SRN = { } CRV = { } HRN = { } KRS = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        // For example, MakeWorld(6, 3, 1) gives land ids 1 to 18 and sea zone 19.
        int32_t const land = width * height;
        CArray<CProvince*> provinces;
        // Starts at id 0, so the vectors hold one entry per id and can be indexed by id directly.
        // The last argument is true for ids up to land, id 0 included, and false for the sea
        // zones.
        for (int32_t id = 0; id <= land + seaZones; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, id <= land));
            m_Templates.back()->SetName(CString("Prov") + CString(static_cast<int>(id)));
            m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
            provinces.push_back(m_Provinces.back().get());
        }
        // Each cell borders only its right and lower neighbour, so each grid pair is bordered once
        // and Border adds both directions. Sea zones get no borders here; a test adds them with
        // Border.
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                if (x + 1 < width)
                {
                    Border(Id(x, y), Id(x + 1, y));
                }
                if (y + 1 < height)
                {
                    Border(Id(x, y), Id(x, y + 1));
                }
            }
        }
        // The province array includes id 0 and the sea zones.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CCountryDataBase::AccessInstance()->GetCountries());
    }

    void TearDown() override
    {
        // Wars end and owner areas are cleaned up before the provinces are cleared and destroyed
        // below.
        m_Wars.Peace();
        COwnerArea::CleanupAllOwnerAreas();
        for (auto& pProvince : m_Provinces)
        {
            pProvince->Clear();
        }
        // The game state is handed empty arrays and no player before the province and template
        // objects are freed.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CArray<CCountry*>());
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        // Provinces are cleared before the templates they were built on.
        m_Provinces.clear();
        m_Templates.clear();
        CCountryDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
    }

    // Both ways, as the map's adjacency tables are.
    void Border(int32_t a, int32_t b, int32_t type = ADJACENCY_PLAIN, int32_t through = 0)
    {
        // Indexes the template vector by id without a bounds check, so a and b must be ids created
        // by MakeWorld.
        m_Templates[static_cast<size_t>(a)]->AddAdjacency(SAdjacency{type, b, through});
        m_Templates[static_cast<size_t>(b)]->AddAdjacency(SAdjacency{type, a, through});
    }

    // Row-major and 1-based, for example width 6 and (2, 1) gives 1 + 6 + 2 = 9.
    int32_t Id(int32_t x, int32_t y) const { return 1 + y * m_nWidth + x; }
    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    // A war between the two, bound into both statuses as the game binds one.
    void War(char const* attacker, char const* defender) { m_Wars.War(Tag(attacker), Tag(defender)); }
    provincetest::CTestWars m_Wars;
    static CCountry& Country(char const* text) { return *Tag(text).GetCountry(); }
    CProvince& Province(int32_t id) { return *m_Provinces[static_cast<size_t>(id)]; }
    CProvinceTemplate& Template(int32_t id) { return *m_Templates[static_cast<size_t>(id)]; }
    // Counts id 0 too, so loops from 1 to below this value cover every land province and sea zone.
    int32_t NumberOfProvinces() const { return static_cast<int32_t>(m_Provinces.size()); }

    // Linear search through LETTERS, taking the first entry with a matching letter.
    static CCountryTag TagOfLetter(char letter)
    {
        for (SLetter const& entry : LETTERS)
        {
            if (entry.m_cLetter == letter)
            {
                return Tag(entry.m_pTag);
            }
        }
        return CCountryTag();
    }

    // Owner and controller of every land province from the rows (one letter per province).
    void Paint(std::vector<std::string> const& rows)
    {
        // rows needs at least m_nHeight strings of at least m_nWidth characters; indexing is
        // unchecked.
        for (int32_t y = 0; y < m_nHeight; ++y)
        {
            for (int32_t x = 0; x < m_nWidth; ++x)
            {
                CCountryTag const tag = TagOfLetter(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
                if (tag.IsValid())
                {
                    // Conquer with a default date; only painted provinces get an owner and
                    // controller, the others keep whatever they had.
                    Province(Id(x, y)).Conquer(tag, CRZ5Date(), false);
                }
            }
        }
    }

    // Owning storage, indexed by id; TearDown empties m_Provinces before m_Templates.
    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
} // namespace gridworld
