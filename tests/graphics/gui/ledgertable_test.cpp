// The ledger table widget: visible rows and the slider, scrolling by slider and wheel, header sorts, row clicks,
// shield strips, parked headers and killing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/render/graphicsset.h"
#include "guisupport.h"

namespace
{
constexpr char LEDGER_TABLE_TYPES[] = R"(guitypes = {
    scrollbarType = {
        name = "standardlistbox_slider"
        slider = "ls_slider" track = "ls_track" leftButton = "ls_dec" rightButton = "ls_inc"
        size = { x = 16 y = 100 } maxValue = 1 stepSize = 1 horizontal = 0
        guiButtonType = { name = "ls_slider" quadTextureSprite = "pip" }
        guiButtonType = { name = "ls_track" quadTextureSprite = "tall" }
        guiButtonType = { name = "ls_dec" quadTextureSprite = "pip" }
        guiButtonType = { name = "ls_inc" quadTextureSprite = "pip" }
    }
    instantTextBoxType = { name = "TableHeaderText" font = "test" maxWidth = 100 maxHeight = 20 }
    instantTextBoxType = { name = "TableItemText" font = "test" maxWidth = 100 maxHeight = 20 }
    iconType = { name = "MarketShield" spriteType = "pip" position = { x = 0 y = 0 } }
    iconType = { name = "wide_picture" spriteType = "big" position = { x = 0 y = 0 } }
})";

// A book that keeps the keys of the clicked rows.
class CLedgerKeyBook : public TStatisticsLedger
{
public:
    void KeyHasBeenClicked(CTableLedgerItem Item, CMouse* /*pMouse*/) override
    {
        m_Clicked.push_back(Item.GetKey().GetString());
    }
    void MoveKeysToFront() override { ++m_nRaised; }

    std::vector<std::string> m_Clicked;
    int m_nRaised = 0;
};

class CLedgerWheelMouse : public guitest::CScriptedMouse
{
public:
    int GetRelMouseWheel() const override { return m_nWheel; }
    int m_nWheel = 0;
};

// Rows "r00".."rNN" with a name and a number that falls as the key rises.
CTableLedgerData LedgerNumberedTable(int nRows)
{
    CTableLedgerData Data(std::vector<CString>{CString("Name"), CString("Value")});
    for (int i = 0; i < nRows; ++i)
    {
        char Key[16];
        std::snprintf(Key, sizeof(Key), "r%02d", i);
        Data.AddDataByKey(CString(Key),
                          {CTableLedgerItem(CString(Key), CString(), false, false),
                           CTableLedgerItem(100 - i, CString(), false)},
                          true);
    }
    Data.SortByColumns(CString("Name"), true);
    return Data;
}

class LedgerTables : public guitest::CGuiWorld
{
protected:
    static constexpr int X = 100;
    static constexpr int Y = 50;

    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(LEDGER_TABLE_TYPES));
        // Sprites know their size while a shown sprite of their type holds the texture: these stay off screen.
        for (char const* pName : {"MarketShield", "wide_picture"})
        {
            CRZIcon* const pIcon = m_pGui->CreateIcon(CString(pName), m_Set);
            ASSERT_NE(pIcon, nullptr);
            pIcon->Show();
            pIcon->MoveTo(CVector2<short>(-500, -500));
        }
        Frame(0, 0);
    }

    // Two columns 150 wide; the header 30 high at the top, rows 30 high below it.
    CGraphicalTableLedger* Table(CTableLedgerData& Data, int nHeight = 400)
    {
        auto* const pTable = new CGraphicalTableLedger(
            &Data, *m_pGui, *m_pGraphics, {CVector4<int>(0, 0, 150, 30), CVector4<int>(150, 0, 300, 30)},
            {CVector4<int>(0, 30, 150, 60), CVector4<int>(150, 30, 300, 60)}, m_Set,
            CVector2<int>(300, nHeight), CVector2<int>(X, Y), &m_Book);
        pTable->Show();
        return pTable;
    }
    // The first column's texts now shown, in order.
    static std::vector<std::string> ShownKeys(CGraphicalTableLedger const& Table)
    {
        std::vector<std::string> Keys;
        for (CInstantTextBox const* pText : Table.GetCellTexts())
        {
            if (pText->GetText().GetString()[0] == 'r')
            {
                Keys.push_back(pText->GetText().GetString());
            }
        }
        return Keys;
    }
    CInputEvent Wheel() { return CInputEvent(&m_Wheel, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL); }
    // One input pass with the wheel mouse at the point.
    void WheelFrame(int x, int y, int nWheel)
    {
        m_Wheel.m_Position = CPoint<int>(x, y);
        m_Wheel.m_nWheel = nWheel;
        m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(x), static_cast<float>(y)));
        m_pGraphics->Render2dObjectsToScreen(true);
        CList<CInputEvent> List;
        List.Append(Wheel());
        m_pGui->HandelInput(&m_Wheel, &m_KeyBoard, List);
    }

    CGraphicsSet m_Set;
    CLedgerKeyBook m_Book;
    CLedgerWheelMouse m_Wheel;
};
} // namespace

TEST(LedgerTableGeometry, WithInIsStrictOnEveryEdge)
{
    CVector4<int> const r(10, 20, 30, 40);
    CVector2<int> const Offset(100, 200);
    struct SCase
    {
        int x;
        int y;
        bool bInside;
    };
    for (SCase const& Case : std::vector<SCase>{{115, 225, true}, {110, 225, false}, {130, 225, false},
                                                {115, 220, false}, {115, 240, false}, {111, 221, true},
                                                {129, 239, true}})
    {
        EXPECT_EQ(WithIn(CPoint<int>(Case.x, Case.y), r, Offset), Case.bInside) << Case.x << "," << Case.y;
    }
}

TEST(LedgerTableGeometry, TheFirstRowIsTheSliderValueRoundedHalfUp)
{
    EXPECT_EQ(CGraphicalTableLedger::FirstRowOf(2.5f), 3);
    EXPECT_EQ(CGraphicalTableLedger::FirstRowOf(2.4f), 2);
    EXPECT_EQ(CGraphicalTableLedger::FirstRowOf(0.0f), 0);
    EXPECT_EQ(CGraphicalTableLedger::FirstRowOf(8.0f), 8);
}

TEST_F(LedgerTables, TheHeightDecidesTheVisibleRowsAndTheSliderRange)
{
    struct SCase
    {
        int nRows;
        int nHeight;
        int nVisible;
        bool bSliderShown;
        float fMax;
        size_t nShown;
    };
    std::vector<SCase> const Cases = {
        {20, 400, 12, true, 8.0f, 12}, {12, 400, 12, false, 1.0f, 12}, {5, 400, 12, false, 1.0f, 5},
        {0, 400, 12, false, 1.0f, 0},  {3, 20, 0, true, 3.0f, 1},
    };
    for (SCase const& Case : Cases)
    {
        CTableLedgerData Data = LedgerNumberedTable(Case.nRows);
        CGraphicalTableLedger* const pTable = Table(Data, Case.nHeight);
        EXPECT_EQ(pTable->GetVisibleRows(), Case.nVisible) << Case.nRows << " rows, height " << Case.nHeight;
        ASSERT_NE(pTable->GetSlider(), nullptr);
        EXPECT_EQ(pTable->GetSlider()->IsShownObject(), Case.bSliderShown) << Case.nRows;
        EXPECT_FLOAT_EQ(pTable->GetSlider()->GetMin(), 0.0f);
        EXPECT_FLOAT_EQ(pTable->GetSlider()->GetMax(), Case.fMax) << Case.nRows;
        // A table less than one row high still shows its first row.
        EXPECT_EQ(ShownKeys(*pTable).size(), Case.nShown) << Case.nRows << " rows, height " << Case.nHeight;
        EXPECT_EQ(pTable->GetRowAreas().size(), Case.nShown);
        EXPECT_EQ(pTable->GetHeaderTexts().size(), 2u);
        pTable->KillObject();
    }
}

TEST_F(LedgerTables, TheSliderAndTheWheelScrollWholeRows)
{
    CTableLedgerData Data = LedgerNumberedTable(20);
    CGraphicalTableLedger* const pTable = Table(Data);
    ASSERT_EQ(ShownKeys(*pTable).front(), "r00");

    pTable->GetSlider()->SetValue(8.0f, true);
    // Until the next update the table shows no cells.
    EXPECT_TRUE(pTable->GetCellTexts().empty());
    pTable->Update(nullptr);
    std::vector<std::string> Keys = ShownKeys(*pTable);
    ASSERT_EQ(Keys.size(), 12u);
    EXPECT_EQ(Keys.front(), "r08");
    EXPECT_EQ(Keys.back(), "r19");

    // A wheel turn toward the user moves the slider one step back, clamped at the ends.
    WheelFrame(X + 50, Y + 100, 1);
    EXPECT_FLOAT_EQ(pTable->GetSlider()->GetValue(), 7.0f);
    pTable->Update(nullptr);
    EXPECT_EQ(ShownKeys(*pTable).front(), "r07");
    WheelFrame(X + 50, Y + 100, -5);
    EXPECT_FLOAT_EQ(pTable->GetSlider()->GetValue(), 8.0f);
    WheelFrame(X + 50, Y + 100, 20);
    EXPECT_FLOAT_EQ(pTable->GetSlider()->GetValue(), 0.0f);
    pTable->Update(nullptr);
    EXPECT_EQ(ShownKeys(*pTable).front(), "r00");
}

TEST_F(LedgerTables, AWheelOverATableThatFitsKeepsItsFirstRow)
{
    CTableLedgerData Data = LedgerNumberedTable(5);
    CGraphicalTableLedger* const pTable = Table(Data);
    WheelFrame(X + 50, Y + 100, -1);
    EXPECT_FLOAT_EQ(pTable->GetSlider()->GetValue(), 0.0f);
    pTable->Update(nullptr);
    EXPECT_EQ(ShownKeys(*pTable).front(), "r00");
}

TEST_F(LedgerTables, HeaderClicksSortOneWayAndThenTheOther)
{
    CTableLedgerData Data = LedgerNumberedTable(5);
    CGraphicalTableLedger* const pTable = Table(Data);
    CInputEvent const Press = MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED);
    CInputEvent const Release = MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED);
    struct SStep
    {
        int x;
        char const* pColumn;
        bool bAscending;
        char const* pFirst;
    };
    // Name was sorted ascending by the page: the first click turns it, the Value column is then taken the other
    // way of the last sort, and so on.
    std::vector<SStep> const Steps = {{X + 50, "Name", false, "r04"},
                                      {X + 50, "Name", true, "r00"},
                                      {X + 200, "Value", false, "r00"},
                                      {X + 200, "Value", true, "r04"},
                                      {X + 50, "Name", false, "r04"}};
    for (SStep const& Step : Steps)
    {
        Frame(Step.x, Y + 15, {Press});
        Frame(Step.x, Y + 15, {Release});
        EXPECT_EQ(Data.GetSortColumnName(), CString(Step.pColumn));
        EXPECT_EQ(Data.IsAscending(), Step.bAscending);
        EXPECT_EQ(ShownKeys(*pTable).front(), Step.pFirst) << Step.pColumn;
    }
    EXPECT_TRUE(m_Book.m_Clicked.empty());
}

TEST_F(LedgerTables, RowClicksReportTheKeyAndEdgesAreOutside)
{
    CTableLedgerData Data = LedgerNumberedTable(5);
    Table(Data);
    CInputEvent const Press = MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED);
    // The second row lies at y 60..90 below the table's top; a click in the last column reaches the book as well.
    Frame(X + 20, Y + 75, {Press});
    Frame(X + 250, Y + 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED), Press});
    EXPECT_EQ(m_Book.m_Clicked, (std::vector<std::string>{"r01", "r02"}));
    // On the line between two rows, and on the header's lower edge.
    Frame(X + 20, Y + 90, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED), Press});
    Frame(X + 20, Y + 30, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED), Press});
    EXPECT_EQ(m_Book.m_Clicked.size(), 2u);
    EXPECT_TRUE(Data.IsAscending());
    EXPECT_EQ(Data.GetSortColumnName(), CString("Name"));
}

TEST_F(LedgerTables, ShieldStripsSqueezeWhenTheyDoNotFit)
{
    // Column 90 wide: eight 20-pixel shields overflow the 80 pixels and step by 80 / 9; four just fit.
    struct SCase
    {
        int nShields;
        std::vector<int> Offsets;
    };
    for (SCase const& Case : std::vector<SCase>{{8, {0, 8, 16, 24, 32, 40, 48, 56}}, {4, {0, 20, 40, 60}}})
    {
        CTableLedgerData Data(std::vector<CString>{CString("Allies"), CString("Name")});
        std::vector<int> Countries;
        for (int i = 0; i < Case.nShields; ++i)
        {
            Countries.push_back(i + 1);
        }
        Data.AddDataByKey(CString("k"),
                          {CTableLedgerItem(Countries), CTableLedgerItem(CString("k"), CString(), false, false)},
                          true);
        Data.AddDataByKey(CString("m"), {CTableLedgerItem(std::vector<int>{99})}, true);
        Data.SortByColumns(CString("Name"), true);
        auto* const pTable = new CGraphicalTableLedger(
            &Data, *m_pGui, *m_pGraphics, {CVector4<int>(0, 0, 90, 30), CVector4<int>(90, 0, 200, 30)},
            {CVector4<int>(0, 30, 90, 60), CVector4<int>(90, 30, 200, 60)}, m_Set,
            CVector2<int>(200, 300), CVector2<int>(X, Y), &m_Book);
        std::vector<int> Offsets;
        for (CRZIcon* const pShield : pTable->GetCellIcons())
        {
            EXPECT_EQ(pShield->GetScope(), CString(CGraphicalTableLedger::SHIELD_SCOPE));
            if (pShield->GetCustomValue() != 99)
            {
                Offsets.push_back(pShield->GetPosition().x - X);
            }
        }
        EXPECT_EQ(Offsets, Case.Offsets) << Case.nShields;
        // The row made only of a shield strip has no click area; the other one starts at its first text cell.
        ASSERT_EQ(pTable->GetRowAreas().size(), 1u);
        EXPECT_EQ(pTable->GetRowAreas().front().first.x, X + 90);
        EXPECT_EQ(pTable->GetRowAreas().front().second.GetKey(), CString("k"));
        pTable->KillObject();
    }
}

TEST_F(LedgerTables, PictureColumnsShowTheirIconAndParkTheEmptyText)
{
    CTableLedgerData Data(std::vector<std::pair<CString, bool>>{{CString("Name"), false},
                                                                 {CString("wide_picture"), true}});
    Data.SetScope(CString("ledger_test_"));
    Data.AddDataByKey(CString("a"),
                      {CTableLedgerItem(CString("a"), 4, false), CTableLedgerItem(CString("x"), CString("wide_picture"), false, false)},
                      true);
    Data.SortByColumns(CString("Name"), true);
    CGraphicalTableLedger* const pTable = Table(Data);
    ASSERT_EQ(pTable->GetHeaderPictures().size(), 1u);
    EXPECT_EQ(pTable->GetHeaderPictures()[0]->GetScope(), CString("LEDGER_TEST_WIDE_PICTURE"));
    EXPECT_EQ(pTable->GetHeaderPictures()[0]->GetPosition(), CVector2<short>(X + 150, Y));
    ASSERT_EQ(pTable->GetHeaderTexts().size(), 2u);
    EXPECT_EQ(pTable->GetHeaderTexts()[1]->GetText(), CString());
    // A flag cell draws the country's shield before its text; a picture cell its picture.
    ASSERT_EQ(pTable->GetCellIcons().size(), 2u);
    EXPECT_EQ(pTable->GetCellIcons()[0]->GetCustomValue(), 4);
    EXPECT_EQ(pTable->GetCellIcons()[1]->GetPosition(), CVector2<short>(X + 150, Y + 30));
    // Header clicks find a picture column by its picture name.
    Frame(X + 200, Y + 15, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(Data.GetSortColumnName(), CString("wide_picture"));
}

TEST_F(LedgerTables, KillingRemovesEveryChildAndTheTableStopsListening)
{
    CTableLedgerData Data = LedgerNumberedTable(20);
    int32_t const nBefore = CGuiObject::gui_obj_count;
    CGraphicalTableLedger* const pTable = Table(Data);
    EXPECT_GT(CGuiObject::gui_obj_count, nBefore);
    pTable->KillObject();
    Frame(X + 20, Y + 75, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(X + 20, Y + 75);
    EXPECT_EQ(CGuiObject::gui_obj_count, nBefore);
    EXPECT_TRUE(m_Book.m_Clicked.empty());
}

TEST_F(LedgerTables, HeadersAndCellsOfHostileTextsAreDrawnAndSortedWithoutHarm)
{
    // A header 64 KB long ending in a lone colour mark, a header that is only a colour mark, and cells of the same.
    std::string const Long = std::string(64 * 1024, 'A') + "\xA7";
    CTableLedgerData Data(std::vector<CString>{CString(Long.c_str()), CString("\xA7")});
    for (int i = 0; i < 3; ++i)
    {
        std::string const Key = "r" + std::to_string(i);
        Data.AddDataByKey(CString(Key.c_str()),
                          {CTableLedgerItem(CString((Key + "\xA7").c_str()), CString(), false, false),
                           CTableLedgerItem(CString(i == 0 ? Long.c_str() : "\xA7"), CString(), false, false)},
                          true);
    }
    Data.SortByColumns(CString(Long.c_str()), true);
    CGraphicalTableLedger* const pTable = Table(Data);
    ASSERT_EQ(pTable->GetHeaderTexts().size(), 2u);
    EXPECT_EQ(pTable->GetRowAreas().size(), 3u);
    // The first header's click sorts by it, both ways, and the rows stay whole.
    for (bool bAscending : {true, false})
    {
        Data.SortByColumns(CString(Long.c_str()), bAscending);
        pTable->ClearText();
        pTable->CreatPrintText();
        pTable->Show();
        Frame(X + 20, Y + 45);
        EXPECT_EQ(pTable->GetRowAreas().size(), 3u);
    }
    pTable->KillObject();
}
