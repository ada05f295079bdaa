// The paragraph of a reign: record sentences in their fixed order and limits, the province sentences, the quiet reign
// or the regency, and the paragraph's end.
#include <gtest/gtest.h>

#include <string>

#include "game/chronicle/chroniclerecords.h"
#include "support/text.h"
#include "tests/game/chronicle/chronicletexts.h"

namespace
{
using chronicletest::CSmallWorld;
using chronicletest::CTexts;
using chronicletest::Values;
using chronicletest::Year;

// The end that every paragraph carries: two spaces and a newline, twice.
std::string const END = "  \n  \n";

class chronicle_text : public ::testing::Test
{
protected:
    // Tells a reign with the fixed title "Queen", whatever the sex; the defaults are a reigning
    // queen.
    std::string Tell(CBackEndData& data, char const* name = "Ysmaure II", bool female = true, bool regent = false)
    {
        return support::TextOf(data.GetString(CString(name), CString("Queen"), female, regent, m_World));
    }
    // Counts the occurrences of part, stepping one character past each hit, so overlapping ones
    // are counted too.
    static size_t Count(std::string const& text, std::string const& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        {
            ++count;
        }
        return count;
    }

    CTexts m_Texts;
    CSmallWorld m_World;
};

TEST_F(chronicle_text, a_reign_without_records_is_quiet_and_a_regency_says_so)
{
    struct SCase
    {
        char const* name;
        bool female;
        bool regent;
    };
    SCase const cases[] = {{"Ysmaure II", true, false}, {"Odo", false, false}, {"Berengar IV", false, false},
                           {"(Aldric)", false, true}};
    for (SCase const& c : cases)
    {
        CBackEndData data;
        // A regent gets "REGENCY" only. Anyone else gets one of two quiet forms: the first takes
        // one adjective draw, and the second takes two, plus "her" or "his" by sex. For "Odo", the
        // seed is 3.
        std::string const text = Tell(data, c.name, c.female, c.regent);
        std::string expected;
        if (c.regent)
        {
            expected = "REGENCY";
        }
        else
        {
            // One generator seeded with the length of the name: its first value odd gives the first form.
            std::vector<int> const values = Values(static_cast<uint32_t>(std::string(c.name).size()), 3);
            if (values[0] % 2 == 1)
            {
                expected = std::string("I1:") + c.name + "|bg_idle_afj_1_ " + std::to_string(values[1] % 5 + 1);
            }
            else
            {
                expected = std::string("I2:") + c.name + "|bg_idle_afj_2_ " + std::to_string(values[1] % 5 + 1) +
                           "|bg_idle_afj_3_ " + std::to_string(values[2] % 5 + 1) + "|" + (c.female ? "her" : "his");
            }
        }
        EXPECT_EQ(expected + END, text) << c.name;
        // The same monarch always gets the same quiet sentence.
        CBackEndData again;
        EXPECT_EQ(text, Tell(again, c.name, c.female, c.regent));
    }
}

// The brackets are stripped from a regent's name and the title is left empty; GetString also
// stores both in the data, which is checked below.
TEST_F(chronicle_text, a_regent_is_told_without_brackets_and_title)
{
    CBackEndData data;
    data.MoveCapital(26, 19);
    data.SetIsEmperor(true, Year(1460));
    // The empty title shows as the bare "|" at the end of the emperor sentence.
    EXPECT_EQ("K:P26|Aldric EM:1460|Aldric| " + END, Tell(data, "(Aldric)", false, true));
    EXPECT_EQ(CString("Aldric"), data.monarchName);
    EXPECT_EQ(CString(""), data.monarchTitle);
    CBackEndData crowned;
    crowned.SetIsEmperor(true, Year(1460));
    EXPECT_EQ("EM:1460|Ysmaure II|Queen " + END, Tell(crowned));
}

TEST_F(chronicle_text, records_are_told_kind_by_kind_with_their_limits)
{
    CBackEndData data;
    for (int index = 0; index < 9; ++index)
    {
        data.AddReligionChange(CString(("Faith" + std::to_string(index)).c_str()), CString("Old"), Year(1450 + index));
    }
    data.AddGovernmentChange("Republic", "Monarchy");
    data.AddGovernmentChange("Theocracy", "Republic");
    data.AddGovernmentChange("Despotism", "Theocracy");
    data.SetIsEmperor(true, Year(1461));
    data.SetIsEmperor(true, Year(1462));
    data.AddCulture("Brevish");
    data.RemoveCulture("Dunish");
    data.MoveCapital(26, 19);
    data.SetIsElector(true, Year(1463));
    data.SetIsElector(false, Year(1464));
    data.AddIdea("Wayfinders");
    // Nine religion changes, three government changes, two emperor records and two elector records
    // test the limit each kind has.
    std::string const text = Tell(data);
    // Eight of nine religion changes; the last government; the first emperor record.
    EXPECT_EQ(8u, Count(text, "R2:"));
    EXPECT_EQ(std::string::npos, text.find("Faith8"));
    EXPECT_EQ(1u, Count(text, "G:"));
    EXPECT_NE(std::string::npos, text.find("G:Despotism|Ysmaure II|da1 2"));
    EXPECT_EQ(1u, Count(text, "EM:"));
    EXPECT_NE(std::string::npos, text.find("EM:1461|"));
    // A lost elector status adds no sentence: the next sentence's trim takes its space away again.
    EXPECT_EQ(1u, Count(text, "EL:"));
    EXPECT_NE(std::string::npos, text.find("EL:1463|Serrane EM:"));
    // The fixed order of kinds.
    size_t const order[] = {text.find("R2:"),  text.find("G:"),  text.find("C+:"), text.find("C-:"),
                            text.find("K:"),   text.find("EL:"), text.find("EM:"), text.find("We have a new ideaWayfinders")};
    for (size_t index = 1; index < sizeof(order) / sizeof(order[0]); ++index)
    {
        ASSERT_NE(std::string::npos, order[index]) << index;
        EXPECT_LT(order[index - 1], order[index]) << index;
    }
    EXPECT_EQ(END, text.substr(text.size() - END.size()));
}

TEST_F(chronicle_text, the_religion_sentence_depends_on_the_group_and_the_kept_faith)
{
    struct SCase
    {
        bool christian;
        char const* current;
        char const* expected;
    };
    // The form depends on whether the world's religion is Christian and whether the current faith
    // is the new one: R1 (no title) for Christian and kept, R2 for Christian and not kept, R3 for
    // non-Christian and kept, R4 for non-Christian and not kept.
    SCase const cases[] = {{true, "Reformed", "R1:1500|Ysmaure II|Reformed "},
                           {true, "Catholic", "R2:1500|Ysmaure II|Queen|Reformed "},
                           {false, "Reformed", "R3:1500|Ysmaure II|Queen|Reformed "},
                           {false, "Sun", "R4:1500|Ysmaure II|Queen|Reformed "}};
    for (SCase const& c : cases)
    {
        m_World.m_bChristian = c.christian;
        m_World.m_Religion = CString(c.current);
        CBackEndData data;
        data.AddReligionChange("Reformed", "Catholic", Year(1500, 40));
        EXPECT_EQ(c.expected + END, Tell(data)) << c.current;
    }
}

TEST_F(chronicle_text, policies_take_their_adjective_family_by_the_size_of_the_movement)
{
    struct SCase
    {
        int amount;
        char const* family;
        char const* slider;
    };
    // The family follows the size of the amount: 0 and 1 take family 1, 2 and 3 take 2, and 4
    // takes 3. The side is left for a negative amount, otherwise right, and the slider is followed
    // by its policy ID.
    SCase const cases[] = {{0, "bg_slider_1_", "right4"}, {1, "bg_slider_1_", "right4"}, {-1, "bg_slider_1_", "left4"},
                           {2, "bg_slider_2_", "right4"}, {-2, "bg_slider_2_", "left4"}, {3, "bg_slider_2_", "right4"},
                           {4, "bg_slider_3_", "right4"}, {-4, "bg_slider_3_", "left4"}};
    for (SCase const& c : cases)
    {
        CBackEndData data;
        data.SetPolicy(4, c.amount);
        // The seed is amount plus policy ID plus name length, in unsigned arithmetic: for -2 it
        // wraps back to 12.
        uint32_t const seed = static_cast<uint32_t>(c.amount) + 4u + 10u; // "Ysmaure II" has ten characters
        std::string const expected = std::string("P:Queen|Ysmaure II|") + c.family + " " +
                                     std::to_string(Values(seed, 1)[0] % 3 + 1) + "|" + c.slider + " ";
        EXPECT_EQ(expected + END, Tell(data)) << c.amount;
    }
}

TEST_F(chronicle_text, only_manufactories_are_told_and_their_draws_follow_the_record)
{
    CBackEndData plain;
    plain.AddBuilding(3, 26);
    plain.MoveCapital(26, 19);
    // Building 3 adds no sentence, while the capital move is told.
    EXPECT_EQ("K:P26|Ysmaure II " + END, Tell(plain));
    // Alone it leaves only its space, and the reign counts as quiet.
    CBackEndData alone;
    alone.AddBuilding(3, 26);
    CBackEndData quiet;
    EXPECT_EQ(" " + Tell(quiet), Tell(alone));

    CBackEndData built;
    built.AddBuilding(12, 26);
    // For a manufactory, the seed is province plus building ID, 26 + 12 = 38; the first value odd
    // picks form B1, otherwise B2, and the next two values pick the adjectives.
    std::vector<int> const values = Values(26u + 12u, 3);
    std::string expected;
    if (values[0] % 2 == 1)
    {
        expected = "B1:Ysmaure II|Queen|bg_da_1_ " + std::to_string(values[1] % 5 + 1) + "|bg_ca_1_ " +
                   std::to_string(values[2] % 5 + 1) + "|Bld12|P26 ";
    }
    else
    {
        expected = "B2:Ysmaure II|Queen|bg_da_2_ " + std::to_string(values[1] % 5 + 1) + "|bg_ca_2_ " +
                   std::to_string(values[2] % 5 + 1) + "|Bld12|P26 ";
    }
    EXPECT_EQ(expected + END, Tell(built));
}

TEST_F(chronicle_text, provinces_gained_then_lost_follow_the_records_untrimmed)
{
    CBackEndData data;
    data.gainedProvinceList = {19, 27, 35};
    data.lostProvinceList = {12};
    data.AddCulture("Brevish");
    // The province sentences join directly after the records without a trimmed space: several
    // provinces are listed with commas and a final "and", and the loss sentence takes the
    // possessive by sex.
    EXPECT_EQ("C+:Brevish PG:Ysmaure II|P19, P27 and P35|gainedPL:her|P12|lost" + END, Tell(data));
    CBackEndData lost;
    lost.lostProvinceList = {12, 13};
    // With no gains, only the loss sentence is told.
    EXPECT_EQ("PL:his|P12 and P13|lost" + END, Tell(lost, "Odo", false));
}

TEST_F(chronicle_text, a_fixture_history_reads_the_same_in_every_run)
{
    auto const make = []
    {
        CBackEndData data;
        data.AddWar("The Salt War", Year(1451, 254), Year(1455, 30), {12}, {19, 27}, WAR_BEGUN_AND_ENDED);
        // An end in 9999 stands for a war still being fought.
        data.AddWar("The Brevaine War", Year(1452, 3), Year(9999), {}, {}, WAR_BEGUN_AS_ATTACKER);
        data.AddWar("The Long Feud", Year(1440), Year(9999), {}, {}, WAR_SPANS_REIGN);
        data.AddBuilding(11, 26);
        data.AddReligionChange("Reformed", "Catholic", Year(1460, 100));
        data.AddGovernmentChange("Republic", "Monarchy");
        data.SetPolicy(2, 3);
        data.SetPolicy(2, 1);
        // MergeData turns these into gained {19} and lost {12}, and the slider sum 3 + 1 = 4 gives
        // family 3 on "right2".
        data.gainedProvinceList = {19, 27, 19};
        data.lostProvinceList = {27, 12};
        data.MergeData();
        return data;
    };
    CBackEndData first = make();
    CBackEndData second = make();
    std::string const text = Tell(first);
    EXPECT_EQ(text, Tell(second));
    // The bytes of this history under both compilers: the draws depend on nothing but the records and the name.
    EXPECT_EQ("W11:bg_time_ 1|The Salt War|4|years|bg_result1_ 2 WA2:Ysmaure II|The Brevaine War|"
              "bg_war_A_adj_2_ 2|bg_war_A_adj_3_ 3 W31:Ysmaure II|The Long Feud "
              "B1:Ysmaure II|Queen|bg_da_1_ 5|bg_ca_1_ 3|Bld11|P26 R2:1460|Ysmaure II|Queen|Reformed "
              "G:Republic|Ysmaure II|da1 2 P:Queen|Ysmaure II|bg_slider_3_ 1|right2 "
              "PG:Ysmaure II|P19|gainedPL:her|P12|lost" +
                  END,
              text);
}

// Twenty wars, twenty buildings and twenty policies with amounts -10 to 9 are told against this
// table; the only requirement is that each paragraph still ends with END.
TEST_F(chronicle_text, texts_with_unknown_parameters_and_missing_keys_still_make_a_paragraph)
{
    // A table whose chronicle texts name parameters nobody sets, and which lacks most keys.
    CTexts hostile("#CODE;ENGLISH;\nbg_war_1_1;$NOBODY$ $WARNAME$ $$ $;\nbg_idle_1;$ADJECTIVE9$$$$;\n"
                   "bg_idle_2;$$$MONARCHNAME;\nbg_pl_2;$PROVINCE$ $PROVINCE$ $GAINED$ $X$;\n");
    CBackEndData data;
    for (int index = 0; index < 20; ++index)
    {
        data.AddWar("War", Year(1450 + index), Year(1452 + index), {}, {1}, WAR_BEGUN_AND_ENDED);
        data.AddBuilding(10 + index, index);
        data.SetPolicy(index, index - 10);
    }
    data.gainedProvinceList = {1, 2, 3};
    data.MergeData();
    std::string const text = Tell(data);
    EXPECT_EQ(END, text.substr(text.size() - END.size()));
    CBackEndData quiet;
    std::string const idle = Tell(quiet, "Odo", false);
    EXPECT_EQ(END, idle.substr(idle.size() - END.size()));
}
} // namespace
