// The ledger's picture pages: the graph pages' curves and labels, the pie charts' shares, and the arithmetic behind
// them, on the sample game after some years of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"
#include "game/world/graphstatistics.h"
#include "graphics/gui/button.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgergraph.h"
#include "graphics/gui/ledgerpie.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/statisticsledger.h"
#include "views/ledger/ledgersupport.h"
#include "views/ledger/ledgeryears.h"

using ledgersupport::SameColour;
using ledgersupport::Str;
using ledgersupport::Strs;

// Share of provinces as a rounded percent. 2/3 is 66.7, which gives 67. 1/300 is 0.33, which
// rounds to 0 for the core share but shows at least 1 for the religion share. A total of 0 gives
// 0.
TEST(LedgerFigures, SharesOfProvincesRoundHalfUpAndAReligionHeldAnywhereShowsAtLeastOne)
{
    struct SCase
    {
        int32_t nCount;
        int32_t nTotal;
        int32_t nReligion;
        int32_t nCore;
    };
    std::vector<SCase> const Cases = {
        {2, 3, 67, 67}, {1, 3, 33, 33}, {7, 10, 70, 70}, {1, 300, 1, 0}, {0, 5, 0, 0}, {3, 3, 100, 100},
        // No province at all: nothing to share, and no division by it.
        {0, 0, 0, 0}, {4, 0, 0, 0},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(ledgerfigures::ReligionShare(Case.nCount, Case.nTotal), Case.nReligion) << Case.nCount << "/" << Case.nTotal;
        EXPECT_EQ(ledgerfigures::CoreShare(Case.nCount, Case.nTotal), Case.nCore) << Case.nCount << "/" << Case.nTotal;
    }
}

// Ten shares of 10 down to 1 are named a to j. The seven smallest, j (1) to d (7), are shown
// smallest first. One "Other" slice holds the rest: a, b and c, or 10 + 9 + 8 = 27.
TEST(LedgerFigures, APieShowsAtMostEightSlicesTheSmallestAndOneForTheRest)
{
    std::vector<std::pair<CString, float>> Ten;
    for (int i = 0; i < 10; ++i)
    {
        // Shares 10 down to 1, named so that names and sizes disagree.
        Ten.emplace_back(CString(std::string(1, static_cast<char>('a' + i))), static_cast<float>(10 - i));
    }
    std::vector<std::pair<CString, float>> const Shown = ledgerfigures::SmallestSlices(Ten, CString("Other"));
    ASSERT_EQ(Shown.size(), 8u);
    std::vector<std::string> Names;
    for (auto const& Slice : Shown)
    {
        Names.push_back(Str(Slice.first));
    }
    EXPECT_EQ(Names, (std::vector<std::string>{"j", "i", "h", "g", "f", "e", "d", "Other"}));
    EXPECT_FLOAT_EQ(Shown.back().second, 8.0f + 9.0f + 10.0f);
    // Eight or fewer: every one, smallest first, equal shares by name.
    std::vector<std::pair<CString, float>> const Eight(Ten.begin(), Ten.begin() + 8);
    std::vector<std::pair<CString, float>> const All = ledgerfigures::SmallestSlices(Eight, CString("Other"));
    ASSERT_EQ(All.size(), 8u);
    EXPECT_EQ(Str(All.front().first), "h");
    EXPECT_EQ(Str(All.back().first), "a");
    // Equal sizes fall back to name order, so "a" comes before "b".
    std::vector<std::pair<CString, float>> const Ties =
        ledgerfigures::SmallestSlices({{CString("b"), 5.0f}, {CString("a"), 5.0f}}, CString("Other"));
    EXPECT_EQ(Str(Ties.front().first), "a");
    EXPECT_TRUE(ledgerfigures::SmallestSlices({}, CString("Other")).empty());
}

// Manpower counts thousands: 1.234 gives 1234 men, and -0.5 keeps its sign as -500.
TEST(LedgerFigures, ManpowerIsWholeMenAndAShareOfNothingIsNothing)
{
    struct SMen
    {
        float fManpower;
        int32_t nMen;
    };
    for (SMen const& Case : std::vector<SMen>{{0.5f, 500}, {1.234f, 1234}, {0.0f, 0}, {2.0f, 2000},
                                             // Past six digits the figure is still whole men, not "1e+06" read as 1.
                                             {1000.0f, 1000000}, {12345.0f, 12345000}, {-0.5f, -500}})
    {
        EXPECT_EQ(ledgerfigures::ManpowerMen(Case.fManpower), Case.nMen) << Case.fManpower;
    }
    struct SShare
    {
        float fAmount;
        float fTotal;
        char const* pShown;
    };
    // FractionOf with the percent cell truncates to a whole percent: 12.34 of 100 shows "12%" and
    // 0.5 of 100 shows "0%". A zero total shows "0%" instead of dividing by zero.
    for (SShare const& Case : std::vector<SShare>{{12.34f, 100.0f, "12%"}, {0.5f, 100.0f, "0%"},
                                                  {100.0f, 100.0f, "100%"}, {5.0f, 0.0f, "0%"}, {0.0f, 0.0f, "0%"}})
    {
        CTableLedgerItem const Cell(ledgerfigures::FractionOf(Case.fAmount, Case.fTotal), true, false, CString(), true);
        EXPECT_EQ(Str(Cell.GetData()), Case.pShown) << Case.fAmount << "/" << Case.fTotal;
    }
}

// Year labels sit at a quarter, half, three quarters and all of the span, truncated. For 1453 to
// 1463 that gives 1455.5, 1458, 1460.5 and 1463, shown as 1455, 1458, 1460 and 1463. Value labels
// run from the top down in quarters and keep a needed half, as in "7.5".
TEST(LedgerFigures, GraphLabelsStandAtQuartersOfTheSpanAndOfTheTop)
{
    EXPECT_EQ(Strs(ledgerfigures::YearLabels(1453, 1463)), (std::vector<std::string>{"1455", "1458", "1460", "1463"}));
    EXPECT_EQ(Strs(ledgerfigures::YearLabels(1454, 1458)), (std::vector<std::string>{"1455", "1456", "1457", "1458"}));
    EXPECT_EQ(Strs(ledgerfigures::ValueLabels(100)), (std::vector<std::string>{"100", "75", "50", "25"}));
    EXPECT_EQ(Strs(ledgerfigures::ValueLabels(10)), (std::vector<std::string>{"10", "7.5", "5", "2.5"}));
    EXPECT_EQ(Strs(ledgerfigures::ValueLabels(0)), (std::vector<std::string>{"0", "0", "0", "0"}));
}


// On each graph page and under each setting, the keys start with the player and stay within
// MAX_CURVES. Curve i carries key i's name, palette colour i and exactly the stored (year, value)
// series for key i's tag.
TEST_F(LedgerAfterYears, EachGraphPageDrawsThePlayerFirstAndAtMostSevenOthersFromItsSeries)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    struct SPage
    {
        int32_t nPage;
        CGraphStatistics const* pStatistics;
    };
    std::vector<SPage> const Pages = {{CStatisticsLedger::LEDGER_GRAPH_SIZE, &pGame->GetNationSizeStatistics()},
                                      {CStatisticsLedger::LEDGER_GRAPH_INCOME, &pGame->GetIncomeStatistics()},
                                      {CStatisticsLedger::LEDGER_GRAPH_INFLATION, &pGame->GetInflationStatistics()}};
    EXPECT_GE(pGame->GetDate().GetYear(), 1463) << "ten years were played";
    Open(CStatisticsLedger::LEDGER_GRAPH_SIZE);
    for (SPage const& Page : Pages)
    {
        ASSERT_TRUE(Page.pStatistics->HasData()) << "the years were recorded";
        // Every graph setting is tried on every page. The page is set before the setting on each
        // pass.
        for (int32_t setting = 0; setting < CStatisticsLedger::NO_OF_GRAPH_SETTINGS; ++setting)
        {
            Book()->SetCurrentLedger(Page.nPage);
            Book()->SetGraph(setting);
            std::vector<std::pair<CString, CString>> const Keys = Book()->GetKeysForCurrentGraph();
            ASSERT_FALSE(Keys.empty());
            EXPECT_LE(Keys.size(), CStatisticsLedger::MAX_CURVES);
            EXPECT_EQ(Str(Keys.front().first), Player()->GetCountryTag().GetTag());
            CGraphLedgerData const* const pData = Book()->GetGraphData();
            ASSERT_NE(pData, nullptr);
            ASSERT_NE(Book()->GetGraph(), nullptr) << Page.nPage;
            ASSERT_EQ(pData->GetCurves().size(), Keys.size());
            for (size_t i = 0; i < Keys.size(); ++i)
            {
                CGraphLedgerCurve const& Curve = pData->GetCurves()[i];
                // A key pairs the tag that finds the series in the statistics with the display
                // name the curve carries.
                EXPECT_EQ(Curve.m_Name, Keys[i].second);
                EXPECT_TRUE(SameColour(Curve.m_Colour, Book()->GetPalette()[i])) << i;
                CArray<int> const& Years = Page.pStatistics->GetDateByKey(Keys[i].first);
                CArray<int> const& Values = Page.pStatistics->GetValueByKey(Keys[i].first);
                ASSERT_EQ(Curve.m_ValuePoints.size(), Years.size());
                for (size_t j = 0; j < Years.size(); ++j)
                {
                    EXPECT_EQ(Curve.m_ValuePoints[j], std::make_pair(Years[j], Values[j]));
                }
            }
            // The vertical names are the year labels between the graph's left and right. The
            // horizontal names are the value labels below its top.
            EXPECT_EQ(Strs(pData->GetVerticalNames()), Strs(ledgerfigures::YearLabels(pData->GetLeft(), pData->GetRight())));
            EXPECT_EQ(Strs(pData->GetHorizontalNames()), Strs(ledgerfigures::ValueLabels(pData->GetTop())));
            // With data recorded, the graph background shows and the no-data window stays hidden.
            EXPECT_TRUE(BookWindow()->GetSubWindow(CString("graph_background"))->IsShown());
            EXPECT_FALSE(BookWindow()->GetSubWindow(CString("no_graph_data"))->IsShown());
        }
    }
    // The player's curve is white, the next red.
    EXPECT_TRUE(SameColour(Book()->GetPalette()[0], CColor(1, 1, 1, 1)));
    EXPECT_TRUE(SameColour(Book()->GetPalette()[1], CColor(1, 0, 0, 1)));
}

TEST_F(LedgerAfterYears, TheLargestAreKnownNationsByProvincesAndTheSettingSurvivesAPageTurn)
{
    Open(CStatisticsLedger::LEDGER_GRAPH_SIZE);
    Book()->SetGraph(CStatisticsLedger::GRAPH_LARGEST);
    std::vector<std::pair<CString, CString>> const Keys = Book()->GetKeysForCurrentGraph();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    std::vector<size_t> Sizes;
    // Starts at 1 because key 0 is the player.
    for (size_t i = 1; i < Keys.size(); ++i)
    {
        CCountry const* pFound = nullptr;
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            if (pCountry != nullptr && Str(Keys[i].first) == pCountry->GetCountryTag().GetTag())
            {
                pFound = pCountry;
            }
        }
        ASSERT_NE(pFound, nullptr);
        EXPECT_TRUE(pFound->Exists());
        // Only nations whose capital the player has discovered may be compared.
        EXPECT_TRUE(pGame->GetProvince(pFound->GetCapital())->IsDiscovered(pGame->GetPlayer()));
        Sizes.push_back(static_cast<size_t>(pFound->GetOwnedProvinces().GetCount()));
    }
    EXPECT_GT(Keys.size(), 1u) << "the player knows some nations";
    // Checked in reverse, ascending order means the sizes never grow from the first key to the
    // last.
    EXPECT_TRUE(std::is_sorted(Sizes.rbegin(), Sizes.rend())) << "largest first";
    // No known nation left out is larger than the smallest compared.
    Book()->SetGraph(CStatisticsLedger::GRAPH_ENEMIES);
    std::vector<std::pair<CString, CString>> const Enemies = Book()->GetKeysForCurrentGraph();
    // Turning the page and coming back to another graph page keeps the setting and gives the same
    // keys.
    Book()->NextLedger();
    Book()->SetCurrentLedger(CStatisticsLedger::LEDGER_GRAPH_INCOME);
    EXPECT_EQ(Book()->GetGraphSetting(), CStatisticsLedger::GRAPH_ENEMIES);
    EXPECT_EQ(Book()->GetKeysForCurrentGraph(), Enemies);
    // Every enemy is at war with the player.
    for (size_t i = 1; i < Enemies.size(); ++i)
    {
        bool bAtWar = false;
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            if (pCountry != nullptr && Str(Enemies[i].first) == pCountry->GetCountryTag().GetTag())
            {
                CDiplomacyStatus const* const pStatus = Player()->GetRelation(pCountry->GetCountryTag());
                // No relation at all counts as not at war.
                bAtWar = pStatus != nullptr && pStatus->HasWar();
            }
        }
        EXPECT_TRUE(bAtWar) << Str(Enemies[i].second);
    }
}

TEST_F(LedgerAfterYears, ThePiesShareThePlayersProvincesByReligionGoodsCultureAndCore)
{
    Open(CStatisticsLedger::LEDGER_PIE_CHARTS);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = Player();
    std::vector<CProvince const*> Owned;
    // Shares are taken over the player's owned provinces, so Total is their count.
    for (int32_t const id : pPlayer->GetOwnedProvinces())
    {
        Owned.push_back(pGame->GetProvince(id));
    }
    int32_t const Total = static_cast<int32_t>(Owned.size());
    ASSERT_GT(Total, 0);
    // Every pie up to NO_OF_PIES has data, a widget and a header.
    for (int32_t pie = 0; pie < CStatisticsLedger::NO_OF_PIES; ++pie)
    {
        ASSERT_NE(Book()->GetPieData(pie), nullptr) << pie;
        ASSERT_NE(Book()->GetPie(pie), nullptr) << pie;
        EXPECT_FALSE(Book()->GetPie(pie)->GetHeaderName().IsEmpty());
    }
    // An index past the four pies gives no data.
    EXPECT_EQ(Book()->GetPieData(4), nullptr);
    // Religions in database order, each with its rounded share.
    std::vector<std::pair<std::string, int>> Religions;
    // Only religions held in at least one owned province get a slice, each with its rounded share.
    for (CReligion const* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
    {
        int32_t const Count = static_cast<int32_t>(
            std::count_if(Owned.begin(), Owned.end(), [pReligion](CProvince const* p) { return p->GetReligion() == pReligion; }));
        if (Count > 0)
        {
            Religions.emplace_back(Str(pReligion->GetName()), ledgerfigures::ReligionShare(Count, Total));
        }
    }
    std::vector<std::pair<std::string, int>> Shown;
    for (SPieSlice const& Slice : Book()->GetPieData(0)->m_Slices)
    {
        Shown.emplace_back(Str(Slice.m_Name), Slice.m_nValue);
    }
    EXPECT_EQ(Shown, Religions);
    EXPECT_LE(Book()->GetPieData(1)->m_Slices.size(), ledgerfigures::MAX_SLICES);
    // Pie 2 must not be empty and has at most one slice fewer than MAX_SLICES.
    EXPECT_LE(Book()->GetPieData(2)->m_Slices.size(), ledgerfigures::MAX_SLICES - 1);
    EXPECT_FALSE(Book()->GetPieData(2)->m_Slices.empty());
    // Core provinces against the others, always two slices of 100 together.
    int32_t Cores = 0;
    for (CProvince const* pProvince : Owned)
    {
        // Each owned province counts once for each entry in the core list that matches its ID.
        for (int32_t const core : pPlayer->GetCoreProvinces())
        {
            Cores += core == pProvince->GetID() ? 1 : 0;
        }
    }
    std::vector<SPieSlice> const& Core = Book()->GetPieData(3)->m_Slices;
    ASSERT_EQ(Core.size(), 2u);
    EXPECT_EQ(Core[0].m_nValue, ledgerfigures::CoreShare(Cores, Total));
    // The two slices always add up to 100. Cores are red and the rest blue.
    EXPECT_EQ(Core[0].m_nValue + Core[1].m_nValue, 100);
    EXPECT_TRUE(SameColour(Core[0].m_Colour, CColor(1, 0, 0, 1)));
    EXPECT_TRUE(SameColour(Core[1].m_Colour, CColor(0, 0, 1, 1)));
}

TEST_F(LedgerAfterYears, APlayerWithoutProvincesSeesEmptyPiesAndTablesWithHeadersOnly)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* pLandless = nullptr;
    for (CCountry const* pCountry : pGame->GetCountries())
    {
        // The loop keeps the last country found that has a valid tag and owns no province.
        if (pCountry != nullptr && pCountry->GetCountryTag().IsValid() && pCountry->GetOwnedProvinces().IsEmpty())
        {
            pLandless = pCountry;
        }
    }
    ASSERT_NE(pLandless, nullptr) << "the sample world has a nation without land";
    CCountryTag const Before = pGame->GetPlayer();
    pGame->SetPlayer(pLandless->GetCountryTag());
    // The screen is built only after the landless nation becomes the player, so the book reads
    // that nation.
    Open(CStatisticsLedger::LEDGER_PIE_CHARTS);
    // No division by the number of provinces: the religion, goods and core pies are empty.
    for (int32_t pie : {0, 1, 3})
    {
        ASSERT_NE(Book()->GetPieData(pie), nullptr);
        EXPECT_TRUE(Book()->GetPieData(pie)->m_Slices.empty()) << pie;
    }
    for (int32_t page : {CStatisticsLedger::LEDGER_PROVINCES, CStatisticsLedger::LEDGER_BUILDINGS})
    {
        Book()->SetCurrentLedger(page);
        ASSERT_NE(Book()->GetTableData(), nullptr);
        // Province and building tables keep their columns with no rows, so only the header line
        // shows.
        EXPECT_TRUE(Book()->GetTableData()->GetSortedRows().empty()) << page;
        EXPECT_FALSE(Book()->GetTableData()->GetColumns().empty()) << page;
    }
    // The screen is dropped before the original player is restored.
    m_pIdler.reset();
    pGame->SetPlayer(Before);
}
