// The weighted string table of monarch names: reading entries, the full and the restricted draw, the plain pick.
#include <gtest/gtest.h>

#include <string>

#include "game/country/weightedstringtable.h"
#include "support/memoryio.h"

namespace
{
// Parses the text through a memory reader without checking its state, so each test judges the
// table by its contents.
CWeightedStringTable ReadTable(std::string const& text)
{
    CWeightedStringTable table;
    support::CMemoryReader reader(text);
    table.Read(*reader);
    return table;
}

std::string Drawn(CWeightedString const* pEntry)
{
    return pEntry == nullptr ? "<none>" : pEntry->m_Text.GetString();
}
} // namespace

// A negative weight is kept as its size with m_bNegative set, 2.9 truncates to 2, and a word gives
// 0. The total counts every entry, 10 + 5 + 5 + 2 + 0 = 22, while the restricted weight leaves out
// the negative one, giving 17.
TEST(WeightedStringTable, WeightsAndTheirSigns)
{
    CWeightedStringTable const table = ReadTable("P = 10 \"Q name\" = -5 R = 5 S = 2.9 T = word\n");
    ASSERT_EQ(5, table.GetSize());
    EXPECT_EQ(22, table.GetTotalWeight());
    EXPECT_EQ(17, table.GetRestrictedWeight());
    EXPECT_EQ("Q name", table.GetEntries()[1].m_Text.GetString());
    EXPECT_EQ(5, table.GetEntries()[1].m_nWeight);
    EXPECT_TRUE(table.GetEntries()[1].m_bNegative);
    EXPECT_EQ(2, table.GetEntries()[3].m_nWeight);
    EXPECT_EQ(0, table.GetEntries()[4].m_nWeight);
}

// With all entries, P holds 0–9, Q 10–14 and R 15–19, and 20 wraps round to P. The restricted draw
// skips Q, so R holds 10–14 and 15 wraps to P.
TEST(WeightedStringTable, TheDraws)
{
    CWeightedStringTable const table = ReadTable("P = 10 Q = -5 R = 5\n");
    struct SCase
    {
        int32_t number;
        bool all;
        char const* drawn;
    };
    SCase const cases[] = {
        {12, true, "Q"}, {12, false, "R"}, {0, true, "P"},   {9, true, "P"},   {10, true, "Q"},
        {15, true, "R"}, {20, true, "P"},  {14, false, "R"}, {15, false, "P"}, {9, false, "P"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.drawn, Drawn(table.GetEntry(c.number, c.all))) << c.number << " " << c.all;
    }
}

// The restricted weight is 0, so nothing is drawn. The full draw of 5 passes A's 3 and lands in B.
TEST(WeightedStringTable, OnlyNegativeEntriesHaveNoRestrictedDraw)
{
    CWeightedStringTable const table = ReadTable("A = -3 B = -4\n");
    EXPECT_EQ("<none>", Drawn(table.GetEntry(5, false)));
    EXPECT_EQ("B", Drawn(table.GetEntry(5, true)));
}

// The plain pick ignores the weights and indexes by position with wrap-around: 7 among three
// entries is B, and −1 wraps to the last, C.
TEST(WeightedStringTable, ThePlainPick)
{
    CWeightedStringTable const table = ReadTable("A = 1 B = 100 C = 0\n");
    EXPECT_EQ("B", Drawn(table.GetNonWeightedEntry(7)));
    EXPECT_EQ("A", Drawn(table.GetNonWeightedEntry(0)));
    EXPECT_EQ("C", Drawn(table.GetNonWeightedEntry(-1)));
}

TEST(WeightedStringTable, AnEmptyTableDrawsNothing)
{
    CWeightedStringTable const table;
    EXPECT_EQ(0, table.GetSize());
    EXPECT_EQ("<none>", Drawn(table.GetEntry(3, true)));
    EXPECT_EQ("<none>", Drawn(table.GetEntry(3, false)));
    EXPECT_EQ("<none>", Drawn(table.GetNonWeightedEntry(3)));
}

// Oversized weights are held to the int32 maximum, and the total stops there instead of
// overflowing. Even the most extreme numbers still draw an entry.
TEST(WeightedStringTable, HostileWeightsStayInRange)
{
    CWeightedStringTable const table =
        ReadTable("A = 99999999999999999999 B = -99999999999999999999 C = 2147483647 D = { E = 5 } F = 1\n");
    EXPECT_EQ(5, table.GetSize());
    EXPECT_EQ(2147483647, table.GetTotalWeight());
    EXPECT_GE(table.GetRestrictedWeight(), 0);
    for (CWeightedString const& entry : table.GetEntries())
    {
        EXPECT_GE(entry.m_nWeight, 0);
    }
    // The block of D was passed over whole: F is an entry of the table, E is not.
    EXPECT_EQ("F", table.GetEntries()[4].m_Text.GetString());
    EXPECT_NE(nullptr, table.GetEntry(2147483647, true));
    EXPECT_NE(nullptr, table.GetEntry(-2147483647 - 1, true));
}

// Keywords, numbers and quoted text all become entry names, and their weights add up to 10.
TEST(WeightedStringTable, AnyKeyIsANameKeywordsAndNumbersIncluded)
{
    CWeightedStringTable const table = ReadTable("color = 3 Yes = 2 1453 = 4 \"Aubrel #1\" = 1\n");
    ASSERT_EQ(4, table.GetSize());
    EXPECT_EQ("color", table.GetEntries()[0].m_Text.GetString());
    EXPECT_EQ("Yes", table.GetEntries()[1].m_Text.GetString());
    EXPECT_EQ("1453", table.GetEntries()[2].m_Text.GetString());
    EXPECT_EQ("Aubrel #1", table.GetEntries()[3].m_Text.GetString());
    EXPECT_EQ(10, table.GetTotalWeight());
}
