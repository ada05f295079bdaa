// Ledger data models: cell texts and comparisons, table sorting, and fitting graphs to their pixel area.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/gui/ledgerdata.h"

namespace
{
// The keys of the sorted rows, in order.
std::vector<std::string> LedgerSortedKeys(CTableLedgerData const& Table)
{
    std::vector<std::string> Keys;
    for (CTableLedgerData::Row const& Row : Table.GetSortedRows())
    {
        // A row with no cells shows as "?"; any other row is named by the key of its first cell.
        Keys.push_back(Row.empty() ? std::string("?") : Row.front().GetKey().GetString());
    }
    return Keys;
}

CTableLedgerData::Row LedgerIncomeRow(char const* pName, int nIncome)
{
    // A text cell for the name and a number cell for the income, both with an empty picture.
    return {CTableLedgerItem(CString(pName), CString(), false, false), CTableLedgerItem(nIncome, CString(), false)};
}

CTableLedgerData LedgerIncomeTable()
{
    // Rows are added as b, a, c with incomes 5, 7, 5, so b and c tie on income; true gives every
    // cell of each row the row's key.
    CTableLedgerData Table(std::vector<CString>{CString("Name"), CString("Income")});
    Table.AddDataByKey(CString("b"), LedgerIncomeRow("b", 5), true);
    Table.AddDataByKey(CString("a"), LedgerIncomeRow("a", 7), true);
    Table.AddDataByKey(CString("c"), LedgerIncomeRow("c", 5), true);
    return Table;
}
} // namespace

TEST(LedgerTable, SortingByAColumn)
{
    struct SCase
    {
        char const* m_pColumn;
        bool m_bAscending;
        std::vector<std::string> m_Expected;
    };
    // Ascending income gives b, c, a and descending gives a, b, c, so the tied b and c keep their
    // insertion order in both directions. "Nothing" and the empty name match no column, yet the
    // rows still come out by name, ascending or descending as asked.
    std::vector<SCase> const Cases = {
        {"Income", true, {"b", "c", "a"}},
        {"Income", false, {"a", "b", "c"}},
        {"Name", true, {"a", "b", "c"}},
        {"Name", false, {"c", "b", "a"}},
        {"Nothing", true, {"a", "b", "c"}},
        {"", false, {"c", "b", "a"}},
    };
    for (SCase const& Case : Cases)
    {
        CTableLedgerData Table = LedgerIncomeTable();
        Table.SortByColumns(CString(Case.m_pColumn), Case.m_bAscending);
        EXPECT_EQ(LedgerSortedKeys(Table), Case.m_Expected) << Case.m_pColumn << " " << Case.m_bAscending;
        // The requested name and direction are stored as given, even when no column matched.
        EXPECT_EQ(Table.GetSortColumnName(), CString(Case.m_pColumn));
        EXPECT_EQ(Table.IsAscending(), Case.m_bAscending);
    }
}

TEST(LedgerTable, PictureColumnsAreFoundByTheirPicture)
{
    // Each column is a header with a picture flag; "P" is the picture column.
    CTableLedgerData Table(std::vector<std::pair<CString, bool>>{{CString("Name"), false}, {CString("P"), true}});
    EXPECT_EQ(Table.FindColumn(CString("P")), 1);
    EXPECT_EQ(Table.GetColumnHeader(1), CString("P"));
    EXPECT_EQ(Table.GetColumnHeader(0), CString("Name"));
    // An index past either end gives an empty header.
    EXPECT_EQ(Table.GetColumnHeader(2), CString());
    EXPECT_EQ(Table.GetColumnHeader(-1), CString());
    // An empty name finds the first column whose picture is empty.
    EXPECT_EQ(Table.FindColumn(CString()), 0);
    // The picture column's cells have empty text and the pictures "zeta" and "alpha", so sorting
    // by P ascending puts y ("alpha") before x.
    Table.AddDataByKey(CString("x"), {CTableLedgerItem(CString("x"), CString(), false, false),
                                      CTableLedgerItem(CString(), CString("zeta"), false, false)},
                       true);
    Table.AddDataByKey(CString("y"), {CTableLedgerItem(CString("y"), CString(), false, false),
                                      CTableLedgerItem(CString(), CString("alpha"), false, false)},
                       true);
    Table.SortByColumns(CString("P"), true);
    EXPECT_EQ(LedgerSortedKeys(Table), (std::vector<std::string>{"y", "x"}));
}

TEST(LedgerTable, CellTextsAndComparisons)
{
    // Ints show as decimals; a percent float is multiplied by 100 and truncated, so 0.999 gives
    // 99% and 0.256 gives 25%; a money float gets a leading byte; a vector cell shows its element
    // count, here 10.
    EXPECT_EQ(CTableLedgerItem(1453, CString(), false).GetData(), CString("1453"));
    EXPECT_EQ(CTableLedgerItem(0.5f, true, false, CString(), false).GetData(), CString("50%"));
    EXPECT_EQ(CTableLedgerItem(0.999f, true, false, CString(), false).GetData(), CString("99%"));
    EXPECT_EQ(CTableLedgerItem(0.256f, true, false, CString(), false).GetData(), CString("25%"));
    EXPECT_EQ(CTableLedgerItem(12.5f, false, true, CString(), false).GetData(), CString("\xA4" "12.5"));
    EXPECT_EQ(CTableLedgerItem(2.5f, false, false, CString(), false).GetData(), CString("2.5"));
    EXPECT_EQ(CTableLedgerItem(std::vector<int>(10, 1)).GetData(), CString("10"));
    EXPECT_TRUE(CTableLedgerItem(0.5f, true, false, CString(), false).IsPercent());
    EXPECT_TRUE(CTableLedgerItem(0.5f, false, true, CString(), false).IsMoney());
    EXPECT_TRUE(CTableLedgerItem(std::vector<int>{4, 5}).IsMultiple());

    struct SCase
    {
        char const* m_pName;
        CTableLedgerItem m_Left;
        CTableLedgerItem m_Right;
        bool m_bLess;
    };
    // Texts compare as strings, so "10" comes before "9"; vector cells compare by count; flag
    // cells with empty text compare by id (12 is below 13 but not below 9) and named ones by text
    // whatever the id; numbers compare as numbers; empty texts compare by picture.
    std::vector<SCase> const Cases = {
        {"text 10 before text 9", CTableLedgerItem(CString("10"), CString(), false, false),
         CTableLedgerItem(CString("9"), CString(), false, false), true},
        {"10 numbers before 9", CTableLedgerItem(std::vector<int>(10, 0)), CTableLedgerItem(std::vector<int>(9, 0)),
         true},
        {"an empty flag cell sorts by its id", CTableLedgerItem(CString(), 12, false),
         CTableLedgerItem(CString(), 13, false), true},
        {"id 12 is not below id 9", CTableLedgerItem(CString(), 12, false), CTableLedgerItem(CString(), 9, false),
         false},
        {"a named flag cell sorts by its text", CTableLedgerItem(CString("Anjou"), 40, false),
         CTableLedgerItem(CString("Brie"), 2, false), true},
        {"ints compare as numbers", CTableLedgerItem(9, CString(), false), CTableLedgerItem(10, CString(), false),
         true},
        {"floats compare as numbers", CTableLedgerItem(0.75f, true, false, CString(), false),
         CTableLedgerItem(0.5f, true, false, CString(), false), false},
        {"an empty text sorts by its picture", CTableLedgerItem(CString(), CString("a"), false, false),
         CTableLedgerItem(CString(), CString("b"), false, false), true},
    };
    for (SCase const& Case : Cases)
    {
        // Each case also checks that > mirrors <.
        EXPECT_EQ(Case.m_Left < Case.m_Right, Case.m_bLess) << Case.m_pName;
        EXPECT_EQ(Case.m_Right > Case.m_Left, Case.m_bLess) << Case.m_pName;
    }
}

TEST(LedgerTable, RowsAreReplacedByKeyAndKeyedOnRequest)
{
    CTableLedgerData Table = LedgerIncomeTable();
    // Replacing "a" with false stores the new row and leaves its cells without a key, whereas "b",
    // added with true, has its key on every cell, the second included.
    Table.AddDataByKey(CString("a"), LedgerIncomeRow("a2", 1), false);
    CTableLedgerData::Row const Row = Table.GetDataByKey(CString("a"));
    ASSERT_EQ(Row.size(), 2u);
    EXPECT_EQ(Row[0].GetData(), CString("a2"));
    EXPECT_EQ(Row[0].GetKey(), CString());
    EXPECT_EQ(Table.GetDataByKey(CString("b"))[1].GetKey(), CString("b"));
    // An unknown key gives an empty row.
    EXPECT_TRUE(Table.GetDataByKey(CString("none")).empty());
    // Later rows wait for the next sort.
    Table.SortByColumns(CString("Income"), true);
    Table.AddDataByKey(CString("d"), LedgerIncomeRow("d", 0), true);
    EXPECT_EQ(Table.GetSortedRows().size(), 3u);
    Table.SetScope(CString("FRA"));
    EXPECT_EQ(Table.GetScope(), CString("FRA"));
}

TEST(LedgerTable, ShortRowsSortTheirMissingCellAsTheLeast)
{
    CTableLedgerData Table = LedgerIncomeTable();
    Table.AddDataByKey(CString("short"), {CTableLedgerItem(CString("short"), CString(), false, false)}, true);
    Table.AddDataByKey(CString("empty"), {}, true);
    Table.SortByColumns(CString("Income"), true);
    // Ascending, the row with no cells ("?") comes first, then the one-cell row that lacks an
    // income, then the full rows; descending puts the full rows first, yet "?" still comes before
    // "short".
    EXPECT_EQ(LedgerSortedKeys(Table), (std::vector<std::string>{"?", "short", "b", "c", "a"}));
    Table.SortByColumns(CString("Income"), false);
    EXPECT_EQ(LedgerSortedKeys(Table), (std::vector<std::string>{"a", "b", "c", "?", "short"}));
}

TEST(LedgerGraph, AdjustingFitsTheRangeToStepsOfFour)
{
    struct SCase
    {
        char const* m_pName;
        std::vector<CGraphLedgerCurve::Points> m_Curves;
        int m_nTop;
        int m_nBottom;
        int m_nLeft;
        int m_nRight;
    };
    // First case: y runs from 3 to 13, and rounding out to multiples of four gives bottom 0 and
    // top 16; x keeps its left at 1 and widens the span of 5 to 8, so right is 9. A zero span, as
    // with one point, widens by 4.
    std::vector<SCase> const Cases = {
        {"y 3-13, x 1-6", {{{1, 3}, {6, 13}}}, 16, 0, 1, 9},
        {"already on steps", {{{0, 4}, {8, 12}}}, 12, 4, 0, 8},
        {"over two curves", {{{2, 5}}, {{3, 9}, {7, -2}}}, 12, -4, 2, 10},
        {"negative values", {{{-7, -13}, {-2, -5}}}, -4, -16, -7, 1},
        {"one point widens both spans by 4", {{{3, 8}}}, 12, 8, 3, 7},
        {"a curve without points seeds nothing", {{}, {{5, 6}, {9, 10}}}, 12, 4, 5, 9},
        {"no points at all", {{}}, 4, 0, 0, 4},
    };
    for (SCase const& Case : Cases)
    {
        CGraphLedgerData Graph(400, 200);
        for (CGraphLedgerCurve::Points const& Points : Case.m_Curves)
        {
            Graph.AddCurve(CGraphLedgerCurve(Points, CColor(), CString("curve")));
        }
        Graph.AdjustData();
        EXPECT_EQ(Graph.GetTop(), Case.m_nTop) << Case.m_pName;
        EXPECT_EQ(Graph.GetBottom(), Case.m_nBottom) << Case.m_pName;
        EXPECT_EQ(Graph.GetLeft(), Case.m_nLeft) << Case.m_pName;
        EXPECT_EQ(Graph.GetRight(), Case.m_nRight) << Case.m_pName;
    }
}

TEST(LedgerGraph, PointsMapToPixelsWithYDownward)
{
    CGraphLedgerData Graph(400, 200);
    // After adjustment x spans 0 to 8 and y 0 to 16 over 400 by 200 pixels, so each x unit is 50
    // pixels and each y unit 12.5 pixels down from 200; the point 3, 7 maps to x 150 and y 200 -
    // 87.5, kept as 112.
    Graph.AddCurve(CGraphLedgerCurve({{0, 0}, {2, 4}, {8, 16}, {3, 7}}, CColor(1, 0, 0, 1), CString("income")));
    Graph.AddVerticalNames(CString("0"));
    Graph.AddHorizontalNames(CString("1453"));
    Graph.AdjustData();
    ASSERT_EQ(Graph.GetCurves().size(), 1u);
    EXPECT_EQ(Graph.GetCurves()[0].m_PixelPoints,
              (CGraphLedgerCurve::Points{{0, 200}, {100, 150}, {400, 0}, {150, 112}}));
    EXPECT_EQ(Graph.GetVerticalNames().size(), 1u);
    EXPECT_EQ(Graph.GetHorizontalNames().front(), CString("1453"));
    // A second adjustment appends a second set.
    Graph.AdjustData();
    // The curve's four points appear twice, giving 8.
    EXPECT_EQ(Graph.GetCurves()[0].m_PixelPoints.size(), 8u);
}

TEST(LedgerPie, SlicesAreAppendedDirectly)
{
    // The total is fixed at construction; slices are pushed straight into the public vector.
    CPieChartData Pie(100);
    Pie.m_Slices.emplace_back(CColor(), CString("land"), 60);
    Pie.m_Slices.emplace_back(CColor(), CString("sea"), 40);
    EXPECT_EQ(Pie.m_nTotal, 100);
    EXPECT_EQ(Pie.m_Slices[1].m_nValue, 40);
}
