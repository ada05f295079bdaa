// The sentence of one war in a reign: the key group by the war's type, the variant never the previous one, the draws
// seeded from the war's start and the monarch's name, the outcome and the year word.
#include <gtest/gtest.h>

#include <set>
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

// The war's name is always "The Salt War". It loses `lost` entries of province 3 and gains
// `gained` entries of province 4; only the counts matter to the text. The defaults (one gained,
// none lost) make gains and losses uneven.
CBackEndWar War(EWARTYPES type, CRZ5Date const& start, CRZ5Date const& end, size_t gained = 1, size_t lost = 0)
{
    return CBackEndWar("The Salt War", start, end, std::vector<int32_t>(lost, 3), std::vector<int32_t>(gained, 4),
                       type);
}

// The short key name before the colon.
std::string KeyOf(std::string const& text)
{
    // If there is no colon, find returns npos and substr keeps the whole text, so "year" stays
    // "year".
    return text.substr(0, text.find(':'));
}

// Each test gets a fresh text table and a fresh small world, and the table is removed again when
// the fixture is destroyed.
class chronicle_war_text : public ::testing::Test
{
protected:
    // The title is fixed to "Queen". lastVariant is passed by reference, so the record can read
    // the previous variant and store the one it used.
    std::string Say(CBackEndWar const& war, int& lastVariant, char const* monarch = "Ysmaure II")
    {
        return support::TextOf(war.GetString(CString(monarch), CString("Queen"), lastVariant, m_World));
    }

    CTexts m_Texts;
    CSmallWorld m_World;
};

TEST_F(chronicle_war_text, the_type_chooses_the_group_and_its_number_of_variants)
{
    struct SCase
    {
        EWARTYPES type;
        int endYear; // the war starts in 1500
        std::set<std::string> keys;
    };
    SCase const cases[] = {
        {WAR_INHERITED_ENDED, 1503, {"W11", "W12", "W13"}},
        {WAR_BEGUN_AND_ENDED, 1501, {"W11", "W12", "W13"}},
        {WAR_BEGUN_AND_ENDED, 1500, {"W11", "W12"}}, // the same calendar year: two variants
        {WAR_SPANS_REIGN, 1530, {"W31", "W32"}},
        {WAR_BEGUN_AS_DEFENDER, 1530, {"W51", "W52", "W53"}},
        {WAR_BEGUN_AS_ATTACKER, 1530, {"WA1", "WA2", "WA3"}},
    };
    for (SCase const& c : cases)
    {
        std::set<std::string> seen;
        // The draws are seeded from the start date, so 120 different start days are enough to
        // reach every variant of a group. The set comparison then demands that each listed key
        // appears and no other.
        for (int day = 0; day < 120; ++day)
        {
            // Starting from 0 excludes no variant.
            int lastVariant = 0;
            seen.insert(KeyOf(Say(War(c.type, Year(1500, day), Year(c.endYear, 200)), lastVariant)));
        }
        EXPECT_EQ(c.keys, seen) << c.type << " to " << c.endYear;
    }
}

TEST_F(chronicle_war_text, a_type_outside_zero_to_four_says_nothing_and_keeps_the_last_variant)
{
    for (int type : {-1, 5, 99})
    {
        // Starting at 2 shows that when no sentence is produced, the stored variant is left
        // untouched.
        int lastVariant = 2;
        EXPECT_EQ("", Say(War(static_cast<EWARTYPES>(type), Year(1500), Year(1503)), lastVariant));
        EXPECT_EQ(2, lastVariant);
    }
}

TEST_F(chronicle_war_text, the_variant_is_never_the_previous_one_and_becomes_the_last)
{
    EWARTYPES const types[] = {WAR_INHERITED_ENDED, WAR_SPANS_REIGN, WAR_BEGUN_AS_DEFENDER, WAR_BEGUN_AS_ATTACKER};
    for (EWARTYPES type : types)
    {
        for (int previous = 1; previous <= 3; ++previous)
        {
            for (int day = 0; day < 40; ++day)
            {
                int lastVariant = previous;
                std::string const key = KeyOf(Say(War(type, Year(1500, day), Year(1540)), lastVariant));
                // The variant is the key's last digit: "W13" gives 3 and "WA2" gives 2.
                int const used = key.back() - '0';
                EXPECT_NE(previous, used) << type << " " << day;
                EXPECT_EQ(used, lastVariant);
            }
        }
    }
}

TEST_F(chronicle_war_text, the_draws_follow_the_seed_of_the_start_and_the_name_length)
{
    // Ended in the reign, over three years, provinces uneven: variant, then the time adjective, then the outcome.
    CRZ5Date const start = Year(1500, 17);
    CString const monarch("Ysmaure II");
    // The seed is the low 32 bits of the start date's value plus the monarch name's size in
    // characters.
    uint32_t const seed =
        static_cast<uint32_t>(static_cast<uint64_t>(start.GetValue()) & 0xFFFFFFFFu) + uint32_t(monarch.GetSize());
    // Six values are more than any variant consumes: the variant draw plus at most three more.
    std::vector<int> const values = Values(seed, 6);
    // For example, if values[0] is 8, the variant is 8 % 3 + 1 = 3.
    int const variant = values[0] % 3 + 1;
    int lastVariant = 0;
    std::string const text = Say(War(WAR_INHERITED_ENDED, start, Year(1503), 3, 1), lastVariant, "Ysmaure II");
    std::string expected;
    if (variant == 1)
    {
        // Variant 1 uses the next value for the time adjective (1 to 7) and the one after for the
        // outcome. With 3 gained and 1 lost the outcome is uneven, so only members 1 and 2 are
        // possible.
        expected = "W11:bg_time_ " + std::to_string(values[1] % 7 + 1) + "|The Salt War|3|years|bg_result1_ " +
                   std::to_string(values[2] % 2 + 1);
    }
    else if (variant == 2)
    {
        // Variant 2 takes three draws after the variant, in this order: part, time, outcome.
        expected = "W12:Queen|Ysmaure II|bg_part_1_ " + std::to_string(values[1] % 7 + 1) + "|bg_time_ " +
                   std::to_string(values[2] % 7 + 1) + "|The Salt War|bg_result2_ " + std::to_string(values[3] % 2 + 1);
    }
    else
    {
        // Variant 3 takes a single draw for the outcome. It then shows the start in its long date
        // form and the 3 calendar years from 1500 to 1503.
        expected = "W13:bg_result3_ " + std::to_string(values[1] % 2 + 1) + "|The Salt War|" +
                   support::TextOf(start.GetLongRZ5String()) + "|3|years";
    }
    EXPECT_EQ(expected, text);
    EXPECT_EQ(variant, lastVariant);
    // The same record, name and last variant give the same sentence.
    int again = 0;
    EXPECT_EQ(text, Say(War(WAR_INHERITED_ENDED, start, Year(1503), 3, 1), again));
}

TEST_F(chronicle_war_text, equal_gains_and_losses_take_the_variant_s_fixed_outcome)
{
    std::set<std::string> even;
    std::set<std::string> uneven;
    for (int day = 0; day < 60; ++day)
    {
        int lastVariant = 0;
        // Both records start on the same day. The first gains and loses 3 provinces each; the
        // second gains 3 and loses 1.
        std::string const same = Say(War(WAR_BEGUN_AND_ENDED, Year(1500, day), Year(1504), 3, 3), lastVariant);
        lastVariant = 0;
        std::string const other = Say(War(WAR_BEGUN_AND_ENDED, Year(1500, day), Year(1504), 3, 1), lastVariant);
        // The outcome family comes from the variant digit. For example, "W12" gives "bg_result2_
        // ".
        std::string const outcome = "bg_result" + KeyOf(same).substr(2, 1) + "_ ";
        size_t const at = same.find(outcome);
        ASSERT_NE(std::string::npos, at) << same;
        even.insert(same.substr(at + outcome.size(), 1));
        size_t const otherAt = other.find("bg_result");
        ASSERT_NE(std::string::npos, otherAt) << other;
        // Every outcome prefix "bg_resultN_ " has the same length, so the even record's prefix
        // size also locates the digit in the uneven record's text.
        uneven.insert(other.substr(otherAt + outcome.size(), 1));
    }
    EXPECT_EQ(std::set<std::string>({"4"}), even);
    EXPECT_EQ(std::set<std::string>({"1", "2"}), uneven);
}

TEST_F(chronicle_war_text, the_year_word_and_number_follow_the_calendar_years)
{
    struct SCase
    {
        int from;
        int to;
        char const* number;
        char const* word;
    };
    SCase const cases[] = {{1500, 1500, "0", "year"}, {1500, 1501, "1", "year"}, {1500, 1503, "3", "years"}};
    for (SCase const& c : cases)
    {
        bool checked = false;
        for (int day = 0; day < 60 && !checked; ++day)
        {
            int lastVariant = 0;
            // From the last day of a year to the first of another: calendar years, not elapsed time.
            std::string const text = Say(War(WAR_BEGUN_AND_ENDED, Year(c.from, 300 + day % 60), Year(c.to, 1)),
                                         lastVariant);
            // Only W11 shows the number and the year word between bars ("|n|word|"), so the loop
            // waits for a start that draws it.
            if (KeyOf(text) == "W11")
            {
                EXPECT_NE(std::string::npos, text.find(std::string("|") + c.number + "|" + c.word + "|")) << text;
                checked = true;
            }
        }
        // At least one of the 60 start days must draw W11.
        EXPECT_TRUE(checked) << c.from << " to " << c.to;
    }
}

TEST_F(chronicle_war_text, consecutive_wars_of_a_reign_share_one_last_variant_across_groups)
{
    // A single lastVariant carries over from war to war even when the key group changes. The first
    // previous value, 0, never matches a digit from 1 to 3.
    int lastVariant = 0;
    int previous = 0;
    EWARTYPES const types[] = {WAR_BEGUN_AND_ENDED, WAR_BEGUN_AS_ATTACKER, WAR_SPANS_REIGN, WAR_BEGUN_AS_DEFENDER,
                               WAR_INHERITED_ENDED, WAR_BEGUN_AS_ATTACKER};
    int day = 0;
    for (EWARTYPES type : types)
    {
        // Incrementing the day gives each war a seed of its own.
        std::string const key = KeyOf(Say(War(type, Year(1500, day++), Year(1510)), lastVariant));
        EXPECT_NE(previous, key.back() - '0');
        previous = key.back() - '0';
    }
}
} // namespace
