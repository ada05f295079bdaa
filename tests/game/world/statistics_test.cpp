// The ledger's statistics: series per key, the fallback to the first series, the save form and hostile saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/graphstatistics.h"
#include "support/memoryio.h"

namespace
{
std::vector<int> Values(CArray<int> const& values)
{
    return std::vector<int>(values.begin(), values.end());
}

// Writes only the statistics' members to an in-memory output and returns the bytes, in text form
// unless bBinary is set, so that two saves can be compared byte for byte.
std::string SavedStatistics(CGraphStatistics const& statistics, bool bBinary = false)
{
    support::COutput output(bBinary);
    statistics.WriteMembers(*output);
    return output.Bytes();
}
} // namespace

// Each key gets its own series: SRN takes year minus 1400, giving 53 and 54, and CRV takes year
// minus 1450, giving 3 and 4, while both date lists hold the years 1453 and 1454.
TEST(GraphStatistics, PointsGoToTheSeriesOfTheirKey)
{
    CGraphStatistics statistics;
    EXPECT_FALSE(statistics.HasData());
    for (int year = 1453; year < 1455; ++year)
    {
        statistics.AddDataByKey("SRN", year - 1400, year);
        statistics.AddDataByKey("CRV", year - 1450, year);
    }
    ASSERT_TRUE(statistics.HasData());
    EXPECT_EQ((std::vector<int>{53, 54}), Values(statistics.GetValueByKey("SRN")));
    EXPECT_EQ((std::vector<int>{1453, 1454}), Values(statistics.GetDateByKey("SRN")));
    EXPECT_EQ((std::vector<int>{3, 4}), Values(statistics.GetValueByKey("CRV")));
    // Two keys make two items, and SRN, the first key added, is item 0.
    ASSERT_EQ(2u, statistics.GetItems().size());
    EXPECT_EQ("SRN", statistics.GetItems()[0].m_Name.GetString());
}

TEST(GraphStatistics, AnUnknownKeyGivesTheFirstSeries)
{
    CGraphStatistics statistics;
    // With no series at all, a lookup of any key gives an empty list.
    EXPECT_TRUE(statistics.GetValueByKey("SRN").empty());
    statistics.AddDataByKey("SRN", 7, 1453);
    statistics.AddDataByKey("CRV", 9, 1453);
    // PAP matches no key and falls back to SRN, the first series. The lowercase "srn" also yields
    // SRN's date, whether by a match or by that fallback.
    EXPECT_EQ((std::vector<int>{7}), Values(statistics.GetValueByKey("PAP")));
    EXPECT_EQ((std::vector<int>{1453}), Values(statistics.GetDateByKey("srn")));
}

TEST(GraphStatistics, ClearRemovesEverySeries)
{
    CGraphStatistics statistics;
    statistics.AddDataByKey("SRN", 1, 1);
    statistics.Clear();
    EXPECT_FALSE(statistics.HasData());
}

TEST(GraphStatistics, AnEmptySeriesWritesOnlyItsName)
{
    // A series built from a name alone has no points, so its save holds the name and no
    // ledger_data lists; a default-built series is named "Empty".
    SGraphStatisticsItem const item(CString("VSR"));
    support::COutput output(false);
    item.WriteMembers(*output);
    std::string const text = output.Bytes();
    EXPECT_EQ(std::string::npos, text.find("ledger_data"));
    EXPECT_NE(std::string::npos, text.find("name=\"VSR\"")) << text;
    EXPECT_EQ("Empty", SGraphStatisticsItem().m_Name.GetString());
}

// The values cover a negative, a zero and a three-digit number, across two series of unequal
// length. Reading each form back and saving again must reproduce the same bytes.
TEST(GraphStatistics, SaveFormReadsBackInBothForms)
{
    CGraphStatistics statistics;
    statistics.AddDataByKey("SRN", -5, 1453);
    statistics.AddDataByKey("SRN", 120, 1454);
    statistics.AddDataByKey("PAP", 0, 1454);
    for (bool bBinary : {false, true})
    {
        std::string const bytes = SavedStatistics(statistics, bBinary);
        CGraphStatistics copy;
        support::CMemoryReader reader(bytes, bBinary);
        copy.Read(*reader);
        EXPECT_TRUE(reader->IsOk()) << support::TextOf(reader->GetErrors());
        EXPECT_EQ(bytes, SavedStatistics(copy, bBinary));
        EXPECT_EQ((std::vector<int>{-5, 120}), Values(copy.GetValueByKey("SRN")));
    }
    std::string const text = SavedStatistics(statistics);
    // The text save writes the y list, then the x list, then the name.
    EXPECT_LT(text.find("ledger_data_y"), text.find("ledger_data_x"));
    EXPECT_LT(text.find("ledger_data_x"), text.find("name"));
}

TEST(GraphStatistics, KeysOfASeriesMayComeInAnyOrder)
{
    CGraphStatistics statistics;
    // The unknown "other" key is skipped, and the name comes before the lists, which arrive x
    // first.
    support::CMemoryReader reader("other = { 1 } ledger_data = { name = \"HRN\" ledger_data_x = { 1453 1454 } "
                                  "ledger_data_y = { 10 20 } }\n");
    statistics.Read(*reader);
    EXPECT_EQ((std::vector<int>{10, 20}), Values(statistics.GetValueByKey("HRN")));
    EXPECT_EQ((std::vector<int>{1453, 1454}), Values(statistics.GetDateByKey("HRN")));
}

TEST(GraphStatistics, ListsOfDifferentLengthAreCutToTheirPoints)
{
    CGraphStatistics statistics;
    // A has three values but one date and is cut to one point. B has dates but no values, so it
    // keeps no dates either.
    support::CMemoryReader reader("ledger_data = { ledger_data_y = { 1 2 3 } ledger_data_x = { 1453 } name = \"A\" }\n"
                                  "ledger_data = { ledger_data_x = { 1 2 } name = \"B\" }\n");
    statistics.Read(*reader);
    EXPECT_EQ((std::vector<int>{1}), Values(statistics.GetValueByKey("A")));
    EXPECT_EQ((std::vector<int>{1453}), Values(statistics.GetDateByKey("A")));
    EXPECT_TRUE(statistics.GetDateByKey("B").empty());
}

TEST(GraphStatistics, HostileSavesAreReadWithoutFault)
{
    // Builds 3000 nested blocks that never close.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
    {
        deep += "ledger_data = { ";
    }
    // The inputs are a list cut off mid-way, a number where a block belongs, a block where the
    // name belongs, an overlong number, a word and a float in the lists, blocks nested inside a
    // list, the deep nesting, and raw bytes that include a NUL.
    std::string const inputs[] = {
        "ledger_data = { ledger_data_y = { 1 2",
        "ledger_data = 5 ledger_data = { name = { } }",
        "ledger_data = { ledger_data_y = { 99999999999999999999 x -1 } ledger_data_x = { 1e9 2 3 } }",
        "ledger_data = { ledger_data_y = { { { } } } }",
        deep,
        std::string("\xff\xfe\x00\x01", 4),
    };
    for (std::string const& input : inputs)
    {
        CGraphStatistics statistics;
        support::CMemoryReader reader(input);
        statistics.Read(*reader);
        // Whatever each input yields, every series keeps as many dates as values.
        for (SGraphStatisticsItem const& item : statistics.GetItems())
        {
            EXPECT_EQ(item.m_XValues.size(), item.m_YValues.size());
        }
        // Saving the result must also finish without fault.
        SavedStatistics(statistics);
    }
}
