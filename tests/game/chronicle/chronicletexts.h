// The chronicle's text tests: a table whose texts name their key and show their parameters, and a small world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/blob.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/chronicle/chronicleworld.h"
#include "game/world/date.h"

namespace chronicletest
{
// Each key's text is its short name, a colon and its parameters joined by "|"; numbered adjectives are "<family> n".
inline std::string TableRows()
{
    // One table row: the database key and its English text.
    struct SRow
    {
        char const* key;
        char const* text;
    };
    // The keys written out by hand. The numbered families are generated below. "bg_da_1_2" is
    // listed here with its own text, which is why the family loop skips it.
    SRow const rows[] = {
        {"bg_war_1_1", "W11:$WARADJECTIVE1$|$WARNAME$|$NUMBEROF$|$YEARS$|$RESULT1$"},
        {"bg_war_1_2", "W12:$MONARCHTITLE$|$MONARCHNAME$|$WARADJECTIVE2$|$WARADJECTIVE1$|$WARNAME$|$RESULT2$"},
        {"bg_war_1_3", "W13:$RESULT3$|$WARNAME$|$STARTYEAR$|$NUMBEROF$|$YEARS$"},
        {"bg_war_3_1", "W31:$MOANRCHNAME$|$WARNAME$"},
        {"bg_war_3_2", "W32:$MONARCHNAME$|$WARNAME$"},
        {"bg_war_5_1", "W51:$YEAR$|$ADJECTIVE1$|$ADJECTIVE2$"},
        {"bg_war_5_2", "W52:$COUNTRY$|$YEAR$|$ADJECTIVE2$|$WARNAME$"},
        {"bg_war_5_3", "W53:$MORNACHNAME$|$ADJECTIVE1$|$ADJECITVE2$|$WARNAME$"},
        {"bg_war_A_1", "WA1:$MONRACHNAME$|$WARNAME$|$ADJECTIVE1$|$ADJECTIVE2$"},
        {"bg_war_A_2", "WA2:$MONARCHNAME$|$WARNAME$|$ADJECTIVE2$|$ADJECTIVE3$"},
        {"bg_war_A_3", "WA3:$AJECTIVE1$|$ADJECTIVE2$|$WARNAME$|$YEAR$"},
        {"bg_year", "year"},
        {"bg_years", "years"},
        {"bg_sbuilding_1", "B1:$MONARCHNAME$|$MONARCHTITLE$|$DESCRIPTIVEADJECTIVE$|$CONSTRUCTIONADJECTIVE$|"
                           "$SBUILDINGNAME$|$PROVINCE$"},
        {"bg_sbuilding_2", "B2:$MONARCHNAME$|$MONARCHTITLE$|$DESCRIPTIVEAJECTIVE2$|$CONSTRUCTIONADJECTIVE2$|"
                           "$SBUILDINGNAME$|$PROVINCE$"},
        {"bg_rel1", "R1:$YEAR$|$MONARCHNAME$|$RELIGION$"},
        {"bg_rel2", "R2:$YEAR$|$MONARCHNAME$|$MONRACHTITLE$|$RELIGION$"},
        {"bg_rel3", "R3:$YEAR$|$MONARCHNAME$|$MONRACHTITLE$|$RELIGION$"},
        {"bg_rel4", "R4:$YEAR$|$MONARCHNAME$|$MONRACHTITLE$|$RELIGION$"},
        {"bg_new_gov", "G:$GOVERNMENT$|$MONARCHNAME$|$ADJECTIVE2$"},
        {"bg_new_culture", "C+:$CULTURE$"},
        {"bg_lost_culture", "C-:$CULTURE$"},
        {"bg_move_capital", "K:$PROVINCE$|$MONARCHNAME$"},
        {"bg_elector", "EL:$YEAR$|$COUNTRY$"},
        {"bg_emperor", "EM:$YEAR$|$MONARCHNAME$|$MONRACHTITLE$"},
        {"bg_slider_1", "P:$MONARCHTITLE$|$MONARCHNAME$|$ADJECTIVE$|$SLIDERNAME$"},
        {"bg_pl_2", "PG:$MONARCHNAME$|$PROVINCE$|$GAINED$"},
        {"bg_pl_1", "PL:$PRONOUN$|$PROVINCE$|$GAINED$"},
        {"bg_pl_gained", "gained"},
        {"bg_pl_lost", "lost"},
        {"bg_pl_her", "her"},
        {"bg_pl_his", "his"},
        {"bg_regent", "REGENCY"},
        {"bg_idle_1", "I1:$MONARCHNAME$|$ADJECTIVE1$"},
        {"bg_idle_2", "I2:$MONARCHNAME$|$ADJECTIVE2$|$ADJECTIVE3$|$PRONOUN2$"},
        {"bg_da_1_2", "da1 2"},
    };
    // The first line is the header naming the key column and the English column. Each row then
    // follows as "key;text;" on its own line. For example, {"bg_year", "year"} becomes
    // "bg_year;year;".
    std::string table = "#CODE;ENGLISH;\n";
    for (SRow const& row : rows)
    {
        table += std::string(row.key) + ";" + row.text + ";\n";
    }
    // One family of numbered keys: the key prefix and how many members it has, numbered from 1 to
    // count.
    struct SFamily
    {
        char const* prefix;
        int count;
    };
    SFamily const families[] = {
        {"bg_time_", 7},        {"bg_part_1_", 7},      {"bg_result1_", 4},     {"bg_result2_", 4},
        {"bg_result3_", 4},     {"bg_war_5_adj_1_", 4}, {"bg_war_5_adj_2_", 4}, {"bg_war_A_adj_1_", 4},
        {"bg_war_A_adj_2_", 4}, {"bg_war_A_adj_3_", 4}, {"bg_da_1_", 5},        {"bg_da_2_", 5},
        {"bg_ca_1_", 5},        {"bg_ca_2_", 5},        {"bg_slider_1_", 3},    {"bg_slider_2_", 3},
        {"bg_slider_3_", 3},    {"bg_idle_afj_1_", 5},  {"bg_idle_afj_2_", 5},  {"bg_idle_afj_3_", 5},
    };
    // Each member gets the text "<prefix> <n>". For example, n = 3 of "bg_time_" yields the row
    // "bg_time_3;bg_time_ 3;". A test can then read which member a draw picked from the digit
    // after the space.
    for (SFamily const& family : families)
    {
        for (int n = 1; n <= family.count; ++n)
        {
            // "bg_da_1_2" already has a row with the text "da1 2". Skipping it here keeps that key
            // to a single row.
            if (std::string(family.prefix) == "bg_da_1_" && n == 2)
            {
                continue;
            }
            table += std::string(family.prefix) + std::to_string(n) + ";" + family.prefix + " " + std::to_string(n) +
                     ";\n";
        }
    }
    return table;
}

// The table installed for the length of a test.
class CTexts
{
public:
    // The default argument rebuilds the whole table for each instance. A test can instead install
    // a table of its own.
    explicit CTexts(std::string const& table = TableRows())
    {
        CBlob blob;
        // The table reaches the database only through a blob, and InitFromBlob reads it under the
        // English condition.
        blob.Append(CString(table.data(), static_cast<int>(table.size())));
        CTextDatabase::InitFromBlob(blob, STextFormatCondition::ENGLISH);
    }
    // Clearing the instance on destruction keeps the next test from finding this table. Copying is
    // deleted because each copy's destructor would clear the shared instance while another copy
    // still expects it.
    ~CTexts() { CTextDatabase::SetInstance(nullptr); }
    CTexts(CTexts const&) = delete;
    CTexts& operator=(CTexts const&) = delete;
};

// Provinces are "P<id>", buildings "Bld<id>" (manufactories from 10 on), policies "left<id>" and "right<id>".
class CSmallWorld : public TChronicleWorld
{
public:
    // For example, province 7 is named "P7".
    CString ProvinceName(int32_t province) const override { return CString(("P" + std::to_string(province)).c_str()); }
    CString ProvinceList(std::vector<int32_t> const& provinces) const override
    {
        std::string list;
        for (size_t index = 0; index < provinces.size(); ++index)
        {
            // The first name has no separator, the last is preceded by " and ", and all others by
            // ", ". So {1, 2, 3} gives "P1, P2 and P3", {1, 2} gives "P1 and P2", {5} gives "P5",
            // and an empty list gives an empty string.
            list += (index == 0 ? "" : index + 1 == provinces.size() ? " and " : ", ") + std::string("P") +
                    std::to_string(provinces[index]);
        }
        return CString(list.c_str());
    }
    // Building ids from 10 upward count as manufactories; lower ids do not.
    bool IsManufactory(int32_t building) const override { return building >= 10; }
    CString BuildingName(int32_t building) const override
    {
        return CString(("Bld" + std::to_string(building)).c_str());
    }
    CString PolicyName(int32_t policy, bool left) const override
    {
        return CString(((left ? "left" : "right") + std::to_string(policy)).c_str());
    }
    CString CountryName() const override { return CString("Serrane"); }
    CString CurrentReligion() const override { return m_Religion; }
    bool IsReligionChristian() const override { return m_bChristian; }

    // These fields are public so that a test can change the religion, and whether it is Christian,
    // before asking for text.
    CString m_Religion = CString("Catholic");
    bool m_bChristian = true;
};

// The given day of the year (from 0).
inline CRZ5Date Year(int year, int day = 0)
{
    // The month argument is always 0, and the day is passed through unchanged.
    return CRZ5Date(year, 0, day);
}

// The values a generator seeded so gives, in order (what the chronicle's draws must follow).
inline std::vector<int> Values(uint32_t seed, int count)
{
    std::vector<int> values;
    for (int index = 0; index < count; ++index)
    {
        // The seed is stepped before each conversion, so the first value comes from Step(seed),
        // not from seed itself. For example, Values(s, 2) is {ToInteger(Step(s)),
        // ToInteger(Step(Step(s)))}.
        seed = random_rules::Step(seed);
        values.push_back(random_rules::ToInteger(seed));
    }
    return values;
}
} // namespace chronicletest
