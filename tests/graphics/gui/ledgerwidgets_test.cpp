// The ledger's row, pie and graph widgets: column flow of label lines, pie legends and placement, graph legends
// with check boxes that hide curves, long series and killing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgergraph.h"
#include "graphics/gui/ledgerpie.h"
#include "graphics/gui/ledgerrow.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/primitives.h"
#include "guisupport.h"

namespace
{
// Read in SetUp. The row tests use row_heading and row_entry. graph_background supplies the axis
// label boxes that a graph fills. Its graph_entry sub-window, 150 × 30 at (20, 460), is the
// template each legend entry is placed from.
constexpr char LEDGER_WIDGET_TYPES[] = R"(guitypes = {
    instantTextBoxType = { name = "row_heading" font = "test" maxWidth = 100 maxHeight = 20 }
    instantTextBoxType = { name = "row_entry" font = "test" maxWidth = 80 maxHeight = 20 }
    instantTextBoxType = { name = "pie_heading" font = "test" maxWidth = 200 maxHeight = 20 }
    instantTextBoxType = { name = "pie_text" font = "test" maxWidth = 150 maxHeight = 15 }
    windowType = {
        name = "graph_background" position = { x = 100 y = 50 } size = { x = 700 y = 600 }
        instantTextBoxType = { name = "horizontal_2" font = "test" position = { x = 0 y = 420 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "horizontal_3" font = "test" position = { x = 160 y = 420 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "horizontal_4" font = "test" position = { x = 320 y = 420 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "horizontal_5" font = "test" position = { x = 480 y = 420 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "vertical_1" font = "test" position = { x = 650 y = 0 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "vertical_2" font = "test" position = { x = 650 y = 100 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "vertical_3" font = "test" position = { x = 650 y = 200 } maxWidth = 60 maxHeight = 20 }
        instantTextBoxType = { name = "vertical_4" font = "test" position = { x = 650 y = 300 } maxWidth = 60 maxHeight = 20 }
        windowType = { name = "graph_entry" position = { x = 20 y = 460 } size = { x = 150 y = 30 }
            instantTextBoxType = { name = "legend_label" font = "test" position = { x = 80 y = 5 } maxWidth = 70 maxHeight = 20 }
            checkboxType = { name = "checkbox" quadTextureSprite = "btn" position = { x = 0 y = 5 } }
        }
    }
})";

// Ignores row clicks and only counts MoveKeysToFront calls, so the tests can see when a widget
// raises the ledger's keys on Show.
class CRaisingBook : public TStatisticsLedger
{
public:
    void KeyHasBeenClicked(CTableLedgerItem /*Item*/, CMouse* /*pMouse*/) override {}
    void MoveKeysToFront() override { ++m_nRaised; }
    int m_nRaised = 0;
};

class LedgerWidgets : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // Every widget looks up its text, window and checkbox types by name, so they must be read
        // first. A heading type that cannot be found leaves a row widget with no texts at all.
        ASSERT_TRUE(ReadGui(LEDGER_WIDGET_TYPES));
    }

    // Compares absolute screen places, so a text's parent offset is already included.
    static CVector2<short> At(CInstantTextBox* pText) { return pText->GetPositionAtScreen(); }

    // A graph of the curves, each a straight line from (1500, 0) to (1500 + n - 1, 8 * (n - 1)), on a 640 x 400 plot.
    CGraphLedgerData GraphOf(std::vector<std::pair<char const*, int>> const& Curves)
    {
        CGraphLedgerData Data(640, 400);
        // Colours go by curve index modulo 3: the first curve is white, the second red, the third
        // green, and a fourth would be white again.
        CColor const Palette[] = {CColor(1, 1, 1, 1), CColor(1, 0, 0, 1), CColor(0, 1, 0, 1)};
        size_t nColour = 0;
        for (auto const& [pName, nPoints] : Curves)
        {
            CGraphLedgerCurve::Points Points;
            for (int i = 0; i < nPoints; ++i)
            {
                // Eleven points run over the years 1500..1510 with values 0..80.
                Points.emplace_back(1500 + i, 8 * i);
            }
            Data.AddCurve(CGraphLedgerCurve(Points, Palette[nColour++ % 3], CString(pName)));
        }
        // The names added as vertical end up in the window's horizontal_2..horizontal_5 boxes, in
        // this order. The horizontal names fill vertical_1..vertical_4, as
        // GraphLabelsLegendRowsAndCurves checks.
        for (char const* pLabel : {"1500", "1510", "1520", "1530"})
        {
            Data.AddVerticalNames(CString(pLabel));
        }
        for (char const* pLabel : {"40", "30", "20", "10"})
        {
            Data.AddHorizontalNames(CString(pLabel));
        }
        // Called once, after every curve and name has been added.
        Data.AdjustData();
        return Data;
    }
    CFixedWindow* Background()
    {
        CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("graph_background"), &m_Set);
        // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function returning
        // void. Callers get the null and check it themselves.
        EXPECT_NE(pWindow, nullptr);
        if (pWindow != nullptr)
        {
            pWindow->Show();
        }
        return pWindow;
    }
    CGraphLedgerGraphics* Graph(CGraphLedgerData& Data, CFixedWindow* pWindow)
    {
        // No header or cell rectangles. A size of 640 × 380 at screen (120, 60), which is the
        // plot's upper left corner where curves are drawn. The window gives the label boxes and
        // the legend template; with a null window no legend is built.
        auto* const pGraph = new CGraphLedgerGraphics(&Data, *m_pGui, *m_pGraphics, {}, {}, m_Set,
                                                      CVector2<int>(640, 380), CVector2<int>(120, 60), pWindow,
                                                      &m_Book);
        pGraph->Show();
        return pGraph;
    }

    CGraphicsSet m_Set;
    CRaisingBook m_Book;
};
} // namespace

TEST_F(LedgerWidgets, RowBlocksFlowDownAndOnIntoTheNextColumn)
{
    // Heading type, entry type, heading text, then the entries read as label, value, label, value.
    SRowLedgerData Block{CString("row_heading"), CString("row_entry"), CString("Heading"), {}};
    for (char const* pLine : {"a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "f", "6"})
    {
        Block.m_Entries.push_back(CString(pLine));
    }
    // A block area 300 wide and 100 high at (50, 40). Lines step by the entry type's maxHeight of
    // 20.
    auto* const pRows = new CRowLedgerGraphics({Block}, *m_pGui, *m_pGraphics, {}, {}, m_Set, CVector2<int>(300, 100),
                                               CVector2<int>(50, 40));
    std::vector<CInstantTextBox*> const& Texts = pRows->GetTexts();
    // One heading plus the twelve entry texts.
    ASSERT_EQ(Texts.size(), 13u);
    EXPECT_EQ(At(Texts[0]), CVector2<short>(50, 40));
    // Label and value of each line; the value stands at the label box's width - 30. The line at +100 still fits
    // (5 x 20 is not more than 100); after it the next column starts one column (100 + 75) to the right.
    std::vector<CVector2<short>> const Expected = {{50, 60},  {100, 60},  {50, 80},  {100, 80},
                                                   {50, 100}, {100, 100}, {50, 120}, {100, 120},
                                                   {50, 140}, {100, 140}, {225, 40}, {275, 40}};
    // Texts[0] is the heading, so Expected[i] is compared with Texts[i + 1].
    for (size_t i = 0; i < Expected.size(); ++i)
    {
        EXPECT_EQ(At(Texts[i + 1]), Expected[i]) << i << " " << Texts[i + 1]->GetText().GetString();
    }
    EXPECT_EQ(Texts[12]->GetText(), CString("6"));
    EXPECT_TRUE(pRows->IsShownObject());
    pRows->KillObject();
    // Right after KillObject the widget can still be read, and its text list is already empty.
    EXPECT_TRUE(pRows->GetTexts().empty());
}

TEST_F(LedgerWidgets, RowWidgetsWithoutBlocksOrTypesDrawNothing)
{
    auto* const pEmpty = new CRowLedgerGraphics({}, *m_pGui, *m_pGraphics, {}, {}, m_Set, CVector2<int>(300, 100),
                                                CVector2<int>(50, 40));
    // With no blocks nothing is created.
    EXPECT_TRUE(pEmpty->GetTexts().empty());
    SRowLedgerData Missing{CString("no_such_type"), CString("row_entry"), CString("H"), {CString("a"), CString("1")}};
    auto* const pMissing = new CRowLedgerGraphics({Missing}, *m_pGui, *m_pGraphics, {}, {}, m_Set,
                                                  CVector2<int>(300, 100), CVector2<int>(50, 40));
    // The heading type is unknown, so the label and value are skipped too, even though row_entry
    // exists.
    EXPECT_TRUE(pMissing->GetTexts().empty());
    // A label without its value still gets its line.
    SRowLedgerData Odd{CString("row_heading"), CString("row_entry"), CString("H"), {CString("alone")}};
    auto* const pOdd = new CRowLedgerGraphics({Odd}, *m_pGui, *m_pGraphics, {}, {}, m_Set, CVector2<int>(300, 100),
                                              CVector2<int>(50, 40));
    // Heading, the label "alone", and a value box whose text is empty.
    ASSERT_EQ(pOdd->GetTexts().size(), 3u);
    EXPECT_EQ(pOdd->GetTexts()[2]->GetText(), CString());
    // One render pass over widgets that are never killed must still go through.
    Frame(0, 0);
}

TEST_F(LedgerWidgets, PieLegendsRunDownFromAboveThePie)
{
    // The slice amounts 67 and 33 add up to the 100 given here.
    CPieChartData Data(100);
    Data.m_Slices.emplace_back(CColor(1, 0, 0, 1), CString("Catholic"), 67);
    Data.m_Slices.emplace_back(CColor(0, 0, 1, 1), CString("Orthodox"), 33);
    CVector2<int> const P(300, 400);
    CVector2<int> const Z(100, 100);
    // Size comes before position, the same order as the row and graph widgets.
    auto* const pPie = new CPieChartLedgerGraphical(&Data, *m_pGui, *m_pGraphics, {}, {}, m_Set, Z, P, &m_Book);
    ASSERT_NE(pPie->GetHeading(), nullptr);
    EXPECT_EQ(pPie->GetHeading()->GetText(), CString("Test"));
    EXPECT_EQ(At(pPie->GetHeading()), CVector2<short>(230, 230));
    pPie->SetHeaderName(CString("Religions"));
    EXPECT_EQ(pPie->GetHeading()->GetText(), CString("Religions"));
    ASSERT_EQ(pPie->GetLegendTexts().size(), 2u);
    // Legend lines are 15 apart, which is pie_text's maxHeight. The first line is 30 below the
    // heading.
    EXPECT_EQ(At(pPie->GetLegendTexts()[0]), CVector2<short>(230, 260));
    EXPECT_EQ(At(pPie->GetLegendTexts()[1]), CVector2<short>(230, 275));
    ASSERT_EQ(pPie->GetSwatches().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        C2dLineObject const* const pBar = pPie->GetSwatches()[i];
        // Each bar sits 8 below its legend line, 268 against 260. It runs from x 210 to 215, left
        // of the text at 230, and is 10 thick.
        int const y = 268 + 15 * static_cast<int>(i);
        EXPECT_EQ(pBar->GetPoint(0), CPoint<int>(210, y));
        EXPECT_EQ(pBar->GetPoint(1), CPoint<int>(215, y));
        EXPECT_EQ(pBar->GetColor().GetD3dColor(), Data.m_Slices[i].m_Colour.GetD3dColor());
        EXPECT_FLOAT_EQ(pBar->GetWidth(), 10.0f);
        EXPECT_FALSE(pBar->IsActive()) << "the bars wait for the first Show";
    }
    ASSERT_EQ(pPie->GetPie()->GetSlices().size(), 2u);
    EXPECT_EQ(pPie->GetPie()->GetSlices()[0].first, 67);
    // The pie itself is inactive until Show as well.
    EXPECT_FALSE(pPie->GetPie()->IsActive());

    pPie->Show();
    EXPECT_TRUE(pPie->GetPie()->IsActive());
    EXPECT_TRUE(pPie->GetSwatches()[1]->IsActive());
    // The first Show raises the ledger's keys once.
    EXPECT_EQ(m_Book.m_nRaised, 1);
    pPie->Hide();
    EXPECT_FALSE(pPie->GetPie()->IsActive());
    EXPECT_FALSE(pPie->GetSwatches()[0]->IsActive());
    // Hide switches off the pie, every bar and every legend text.
    EXPECT_FALSE(pPie->GetLegendTexts()[0]->IsShownObject());
    EXPECT_TRUE(pPie->GetHeading()->IsShownObject()) << "the heading keeps its state";
    pPie->Show();
    EXPECT_TRUE(pPie->GetPie()->IsActive());
    EXPECT_TRUE(pPie->GetLegendTexts()[0]->IsShownObject());
    Frame(0, 0);
    pPie->KillObject();
    // KillObject clears the pie pointer and the bar list, and the widget object can still be
    // queried.
    EXPECT_EQ(pPie->GetPie(), nullptr);
    EXPECT_TRUE(pPie->GetSwatches().empty());
    Frame(0, 0);
}

TEST_F(LedgerWidgets, APieWithOneSliceOrNoneDrawsWithoutHarm)
{
    // Unsigned literals so they compare with the size_t counts below.
    for (size_t nSlices : {0u, 1u})
    {
        CPieChartData Data(100);
        if (nSlices == 1)
        {
            Data.m_Slices.emplace_back(CColor(1, 0, 0, 1), CString("Core"), 100);
        }
        auto* const pPie = new CPieChartLedgerGraphical(&Data, *m_pGui, *m_pGraphics, {}, {}, m_Set,
                                                        CVector2<int>(80, 80), CVector2<int>(300, 300), nullptr);
        pPie->Show();
        EXPECT_EQ(pPie->GetLegendTexts().size(), nSlices);
        EXPECT_EQ(pPie->GetSwatches().size(), nSlices);
        EXPECT_EQ(pPie->GetPie()->GetSlices().size(), nSlices);
        Frame(0, 0);
        pPie->KillObject();
        Frame(0, 0);
    }
}

TEST_F(LedgerWidgets, GraphLabelsLegendRowsAndCurves)
{
    CGraphLedgerData Data = GraphOf({{"Castile", 11}, {"France", 11}, {"England", 11}, {"Aragon", 11},
                                     {"Portugal", 11}});
    CFixedWindow* const pWindow = Background();
    ASSERT_NE(pWindow, nullptr);
    CGraphLedgerGraphics* const pGraph = Graph(Data, pWindow);
    // The first and last of each label set land in the first and last box of their axis.
    EXPECT_EQ(pWindow->GetInstantTextBox(CString("horizontal_2"))->GetText(), CString("1500"));
    EXPECT_EQ(pWindow->GetInstantTextBox(CString("horizontal_5"))->GetText(), CString("1530"));
    EXPECT_EQ(pWindow->GetInstantTextBox(CString("vertical_1"))->GetText(), CString("40"));
    EXPECT_EQ(pWindow->GetInstantTextBox(CString("vertical_4"))->GetText(), CString("10"));

    // Four entries fill the first row from the template's place + 10; the fifth starts the second row.
    std::vector<CFixedWindow*> const& Entries = pGraph->GetLegendEntries();
    ASSERT_EQ(Entries.size(), 5u);
    // Entries step by the template's width of 150, starting at its x of 20 plus 10. Four fit in a
    // row; the fifth wraps one entry height of 30 lower.
    std::vector<CVector2<short>> const Places = {{30, 460}, {180, 460}, {330, 460}, {480, 460}, {30, 490}};
    for (size_t i = 0; i < Places.size(); ++i)
    {
        EXPECT_EQ(Entries[i]->GetPosition(), Places[i]) << i;
        // Each checkbox starts down, so every curve begins shown.
        EXPECT_TRUE(Entries[i]->GetCheckbox(CString("checkbox"))->IsDown());
    }
    EXPECT_EQ(Entries[4]->GetInstantTextBox(CString("legend_label"))->GetText(), CString("Portugal"));
    ASSERT_EQ(pGraph->GetSwatches().size(), 5u);
    // Swatch of the fifth entry: screen place of the template (120, 510) + 10, second row, middle of the entry.
    EXPECT_EQ(pGraph->GetSwatches()[4]->GetPoint(0), CPoint<int>(120 + 10 + 43, 510 + 30 + 15));
    EXPECT_EQ(pGraph->GetSwatches()[4]->GetPoint(1), CPoint<int>(120 + 10 + 73, 510 + 30 + 15));

    ASSERT_EQ(pGraph->GetCurveLines().size(), 5u);
    C2dLineObject const* const pFirst = pGraph->GetCurveLines()[0];
    // One line point per data point, drawn 2 thick in the first palette colour.
    EXPECT_EQ(pFirst->GetPointCount(), 11);
    EXPECT_FLOAT_EQ(pFirst->GetWidth(), 2.0f);
    EXPECT_EQ(pFirst->GetColor().GetD3dColor(), CColor(1, 1, 1, 1).GetD3dColor());
    // Years 1500..1512 span the 640 pixels; values 0..80 the 400: the curve starts at the plot's lower left.
    EXPECT_EQ(pFirst->GetPoint(0), CPoint<int>(120, 60 + 400));
    // The last point, year 1510, lands at 640 × 10 / 12 = 533.3, truncated to 533. Its value of 80
    // reaches the plot's top edge at y 60.
    EXPECT_EQ(pFirst->GetPoint(10), CPoint<int>(120 + 533, 60));
    EXPECT_TRUE(pFirst->IsActive());
    // Only a lower bound: building and showing the graph may raise the keys more than once.
    EXPECT_GE(m_Book.m_nRaised, 1);
    Frame(0, 0);
}

TEST_F(LedgerWidgets, LegendCheckBoxesHideAndShowTheirCurve)
{
    CGraphLedgerData Data = GraphOf({{"Castile", 5}, {"France", 5}, {"England", 5}});
    CFixedWindow* const pWindow = Background();
    CGraphLedgerGraphics* const pGraph = Graph(Data, pWindow);
    CCheckBox* const pFrance = pGraph->GetLegendEntries()[1]->GetCheckbox(CString("checkbox"));
    // Raising France's box removes its line. The remaining lines keep their order, so index 1 is
    // now England in green.
    pFrance->SetUp();
    EXPECT_EQ(pGraph->GetShownCurves(), (std::vector<CString>{CString("Castile"), CString("England")}));
    ASSERT_EQ(pGraph->GetCurveLines().size(), 2u);
    EXPECT_EQ(pGraph->GetCurveLines()[1]->GetColor().GetD3dColor(), CColor(0, 1, 0, 1).GetD3dColor());
    // Pressing it again puts France back at its own index, with its own colour and active.
    pFrance->SetDown();
    ASSERT_EQ(pGraph->GetCurveLines().size(), 3u);
    EXPECT_EQ(pGraph->GetCurveLines()[1]->GetColor().GetD3dColor(), CColor(1, 0, 0, 1).GetD3dColor()) << "back in its colour";
    EXPECT_TRUE(pGraph->GetCurveLines()[1]->IsActive());
    for (CFixedWindow* const pEntry : pGraph->GetLegendEntries())
    {
        pEntry->GetCheckbox(CString("checkbox"))->SetUp();
    }
    EXPECT_TRUE(pGraph->GetCurveLines().empty());
    // The curves are gone, but each legend entry keeps its swatch.
    EXPECT_EQ(pGraph->GetSwatches().size(), 3u) << "the legend stays";
    // Hiding leaves the curves; only killing removes them and the legend.
    pFrance->SetDown();
    pGraph->Hide();
    EXPECT_TRUE(pGraph->GetCurveLines()[0]->IsActive());
    pGraph->KillObject();
    EXPECT_TRUE(pGraph->GetCurveLines().empty());
    EXPECT_TRUE(pGraph->GetLegendEntries().empty());
    // Killing also removes the legend sub-windows, named graph_entry_0 and so on, from the
    // background window.
    EXPECT_EQ(pWindow->GetSubWindow(CString("graph_entry_0")), nullptr);
    Frame(0, 0);
}

TEST_F(LedgerWidgets, LongSeriesKeepTheirLatestPointsAndFlatSeriesDraw)
{
    CGraphLedgerData Data = GraphOf({{"Old", 700}});
    CGraphLedgerGraphics* const pGraph = Graph(Data, Background());
    ASSERT_EQ(pGraph->GetCurveLines().size(), 1u);
    C2dLineObject const* const pLine = pGraph->GetCurveLines()[0];
    // Only 500 of the 700 points are drawn, and they are the latest ones.
    EXPECT_EQ(pLine->GetPointCount(), 500);
    // The final point, year 2199, sits at 120 + 640 × 699 / 700 = 120 + 639. Its top value of 5592
    // reaches y 60.
    EXPECT_EQ(pLine->GetPoint(499), CPoint<int>(120 + 640 * 699 / 700, 60));

    // One year and one value: the model widens the span, and the curve is one point inside the plot.
    CGraphLedgerData Flat = GraphOf({{"Still", 1}});
    CGraphLedgerGraphics* const pFlat = Graph(Flat, Background());
    ASSERT_EQ(pFlat->GetCurveLines().size(), 1u);
    CPoint<int> const Point = pFlat->GetCurveLines()[0]->GetPoint(0);
    // The bounds are inclusive on every side of the 640 × 400 plot at (120, 60).
    EXPECT_GE(Point.x, 120);
    EXPECT_LE(Point.x, 120 + 640);
    EXPECT_GE(Point.y, 60);
    EXPECT_LE(Point.y, 60 + 400);
    Frame(0, 0);
}

TEST_F(LedgerWidgets, AGraphWithoutItsWindowDrawsItsCurvesAlone)
{
    CGraphLedgerData Data = GraphOf({{"Castile", 5}, {"France", 5}});
    CGraphLedgerGraphics* const pGraph = Graph(Data, nullptr);
    // With no window there is no legend template, so no entries are made.
    EXPECT_TRUE(pGraph->GetLegendEntries().empty());
    // Both curves are still drawn.
    EXPECT_EQ(pGraph->GetCurveLines().size(), 2u);
    pGraph->KillObject();
    Frame(0, 0);
}
