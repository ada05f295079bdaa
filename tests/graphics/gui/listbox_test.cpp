// Plain and scrolling list boxes over stand-in rows: stacking, orientation, priority, ownership, the visible window, variable sizes, maximum and wheel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/gui/listbox.h"
#include "graphics/gui/scrollinglistbox.h"
#include "guisupport.h"

namespace
{
// Defines the scrollbar type list_bar with its slider, track and two step buttons; Scrolling names
// it by default, and the fixture's SetUp reads it before each test.
constexpr char LISTBOX_TYPES[] = R"(guitypes = {
    scrollbarType = {
        name = "list_bar"
        slider = "lb_slider" track = "lb_track" leftButton = "lb_dec" rightButton = "lb_inc"
        size = { x = 16 y = 100 } maxValue = 1 stepSize = 1 horizontal = 0
        guiButtonType = { name = "lb_slider" quadTextureSprite = "pip" }
        guiButtonType = { name = "lb_track" quadTextureSprite = "tall" }
        guiButtonType = { name = "lb_dec" quadTextureSprite = "pip" }
        guiButtonType = { name = "lb_inc" quadTextureSprite = "pip" }
    }
})";

// A row that records what the list box does to it.
class CStandInRow : public COption, public TListboxItem
{
public:
    // Each row raises the shared counter on construction and lowers it in its destructor, so the
    // fixture's m_nAlive shows how many rows still exist and therefore who deleted which.
    CStandInRow(short nWidth, short nHeight, int* pAlive) : m_Size(nWidth, nHeight), m_pAlive(pAlive) { ++*m_pAlive; }
    ~CStandInRow() override { --*m_pAlive; }

    // Only 2D moves are counted; tests use a count of 0 to show that an insertion did not lay the
    // row out at once.
    void MoveTo(CVector2<short> Position) override
    {
        m_Position = Position;
        ++m_nMoves;
    }
    void MoveTo(CVector3<float> /*Position*/) override {}
    // Records the value as given; the priority test expects the list box's own priority plus 0.1
    // here.
    void SetPriority(float fPriority) override { m_fPriority = fPriority; }
    void KillObject() override { m_bKilled = true; }
    // The size is fixed at construction; the list box stacks rows by this height and sizes itself
    // from it.
    CVector2<short> GetSize() override { return m_Size; }
    void UpdateInner(CMouse* /*pMouse*/) override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    void Update(CMouse* /*pMouse*/) override {}
    using COption::Update;
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    CVector2<short> GetOriginalPosition() override { return m_Position; }
    CVector2<short> GetPosition() override { return m_Position; }

    CVector2<short> m_Size;
    // (-1, -1) marks a row that was never moved.
    CVector2<short> m_Position{-1, -1};
    int m_nMoves = 0;
    // -1 marks a priority that the list box never set.
    float m_fPriority = -1.0f;
    bool m_bKilled = false;
    bool m_bShown = false;

private:
    int* m_pAlive;
};

using CPlainList = CSimpleListbox<CStandInRow>;
using CScrollingList = CFixedMaxSizeListbox<CStandInRow>;

// A mouse whose wheel the test turns.
class CWheelMouse : public guitest::CScriptedMouse
{
public:
    // Returns whatever the test stored, so one wheel event can carry any number of notches in
    // either direction.
    int GetRelMouseWheel() const override { return m_nWheel; }
    int m_nWheel = 0;
};

// Counts change notifications, so a test can see that selecting a row reaches the observers
// attached to the list box.
class CChoiceWitness : public CChoiceObserver
{
public:
    void OnChange(TChoiceObservable* /*pChoice*/) override { ++m_nHeard; }
    int m_nHeard = 0;
};

// Reads LISTBOX_TYPES into a fresh GUI world and builds list boxes and counted rows for each test.
class Listboxes : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(LISTBOX_TYPES));
    }

    // A plain list box owned by the test, spacing 0.
    std::unique_ptr<CPlainList> Plain(CVector2<short> Position, int nBorder, EGuiOrientation eOrientation,
                                      char const* pBackground = "")
    {
        // The plain list box is not registered with the root, so only the unique_ptr deletes it;
        // it is 200 by 100 with priority 100.
        return std::make_unique<CPlainList>(*m_pGraphics, *m_pGui, CString(pBackground), Position,
                                            CVector2<short>(200, 100), 100.0f, CString("unused"), 0, nBorder,
                                            eOrientation, CVector2<int>(1, 1), nullptr);
    }
    // A scrolling list box of the given height, registered with the root.
    CScrollingList* Scrolling(short nHeight, int nBorder, char const* pBar = "list_bar")
    {
        // Placed at the origin, 100 wide and nHeight tall; the border becomes the point's x, and
        // an empty bar name gives no scrollbar.
        auto* const pList = new CScrollingList(*m_pGraphics, *m_pGui, CString(), CVector2<short>(0, 0),
                                               CVector2<short>(100, nHeight), CString(), CString(pBar),
                                               CPoint<unsigned short>(static_cast<unsigned short>(nBorder), 0),
                                               UPPER_LEFT, CVector2<int>(0, 0), nullptr);
        // Registering hands the list box to the root, which deletes it on the frame after it is
        // killed, so tests never delete it themselves.
        m_pGui->AppendGuiObject(pList);
        return pList;
    }
    // Rows are allocated on the heap and counted in m_nAlive; the tests check which list box
    // operations delete them.
    CStandInRow* Row(short nHeight, short nWidth = 80) { return new CStandInRow(nWidth, nHeight, &m_nAlive); }
    template<class List>
    std::vector<CStandInRow*> AddRows(List& Box, std::vector<short> const& Heights)
    {
        std::vector<CStandInRow*> Rows;
        for (short const nHeight : Heights)
        {
            Rows.push_back(Row(nHeight));
            // Rows are added in order, so index i of the returned vector is the ith row from the
            // top.
            Box.Add(Rows.back(), true);
        }
        return Rows;
    }
    // Returns the indices of rows whose last call was Show, so {2, 3, 4, 5, 6} means rows 2
    // through 6 are in view.
    static std::vector<int> ShownRows(std::vector<CStandInRow*> const& Rows)
    {
        std::vector<int> Shown;
        for (size_t i = 0; i < Rows.size(); ++i)
        {
            if (Rows[i]->m_bShown)
            {
                Shown.push_back(static_cast<int>(i));
            }
        }
        return Shown;
    }

    int m_nAlive = 0;
};
} // namespace

TEST_F(Listboxes, RowsStackFromTheBorderOfTheCorner)
{
    std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(100, 50), 5, UPPER_LEFT);
    // An empty list box reports a size of zero.
    EXPECT_EQ(pList->GetSize(), CVector2<short>(0, 0));
    pList->UpdateGraphics();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 30, 10});
    // Rows start at position plus border, (100 + 5, 50 + 5), and stack downward: 55, 55 + 20 = 75,
    // 75 + 30 = 105.
    EXPECT_EQ(Rows[0]->m_Position, CVector2<short>(105, 55));
    EXPECT_EQ(Rows[1]->m_Position, CVector2<short>(105, 75));
    EXPECT_EQ(Rows[2]->m_Position, CVector2<short>(105, 105));
    // The size is the rows' width 80 and their total height 20 + 30 + 10 = 60, without the border.
    EXPECT_EQ(pList->GetSize(), CVector2<short>(80, 60));
    // Changing the spacing moves no row; the following UpdateGraphics lays them out again.
    pList->SetSpacing(4);
    pList->UpdateGraphics();
    // 117 = 55 + 20 + 30 + 3 · 4 and 72 = 60 + 3 · 4, so each of the three rows, the first
    // included, adds one spacing.
    EXPECT_EQ(Rows[2]->m_Position, CVector2<short>(105, 117));
    EXPECT_EQ(pList->GetSize(), CVector2<short>(80, 72));
}

TEST_F(Listboxes, TheOrientationMovesTheStartWithinTheScreen)
{
    struct SCase
    {
        EGuiOrientation m_eOrientation;
        CVector2<short> m_First;
    };
    // Each expectation adds an offset to (105, 55): 1024 across for the right, 768 down for the
    // lower, half of each for CENTER; CENTER_UP and CENTER_DOWN keep the upper-left start.
    std::vector<SCase> const Cases = {
        {UPPER_LEFT, {105, 55}},         {UPPER_RIGHT, {1129, 55}}, {LOWER_LEFT, {105, 823}},
        {LOWER_RIGHT, {1129, 823}},      {CENTER, {617, 439}},      {CENTER_UP, {105, 55}},
        {CENTER_DOWN, {105, 55}},
    };
    for (SCase const& Case : Cases)
    {
        // A new list box for each case, since the orientation is given only at construction.
        std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(100, 50), 5, Case.m_eOrientation);
        std::vector<CStandInRow*> const Rows = AddRows(*pList, {20});
        EXPECT_EQ(Rows[0]->m_Position, Case.m_First) << "orientation " << Case.m_eOrientation;
    }
}

TEST_F(Listboxes, PriorityReachesTheRowsOnlyWhenSet)
{
    std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(0, 0), 0, UPPER_LEFT);
    // The constructor was given 100, yet 94 is reported; rows added before any SetPriority keep
    // their -1.
    EXPECT_FLOAT_EQ(pList->GetPriority(), 94.0f);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20});
    EXPECT_FLOAT_EQ(Rows[0]->m_fPriority, -1.0f);
    pList->SetPriority(50.0f);
    for (CStandInRow const* pRow : Rows)
    {
        // Each row receives the list's priority plus 0.1, here 50.1.
        EXPECT_FLOAT_EQ(pRow->m_fPriority, 50.1f);
    }
}

TEST_F(Listboxes, InsertingAndRemovingKeepTheRowsAndTheChoiceInStep)
{
    std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(0, 0), 0, UPPER_LEFT);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20});
    CStandInRow* const pFirst = Row(10);
    // Insert puts the row at the front without moving it.
    pList->Insert(pFirst, false);
    EXPECT_EQ(pFirst->m_nMoves, 0);
    CStandInRow* const pMiddle = Row(10);
    // Find gives Rows[1]'s option position; InsertBefore puts pMiddle just ahead of it, again
    // without a move.
    pList->InsertBefore(pMiddle, pList->GetOptions().Find(Rows[1]), true);
    EXPECT_EQ(pMiddle->m_nMoves, 0);
    int const nMovesBefore = Rows[1]->m_nMoves;
    // The rows and the choice options both count the two inserted rows, so the two lists stay the
    // same length.
    EXPECT_EQ(pList->GetNumberOfItems(), 4);
    EXPECT_EQ(pList->GetNoOfOptions(), 4);
    // The relayout gives pFirst (10 high) y 0, Rows[0] (20) y 10, pMiddle (10) y 30 and Rows[1] y
    // 40; Rows[1] is moved again because its place changed.
    pList->UpdateGraphics();
    EXPECT_EQ(pFirst->m_Position.y, 0);
    EXPECT_EQ(Rows[0]->m_Position.y, 10);
    EXPECT_EQ(pMiddle->m_Position.y, 30);
    EXPECT_EQ(Rows[1]->m_Position.y, 40);
    EXPECT_GT(Rows[1]->m_nMoves, nMovesBefore);
    std::vector<CStandInRow*> Order;
    for (CStandInRow* pRow : pList->GetOptions())
    {
        Order.push_back(pRow);
    }
    EXPECT_EQ(Order, (std::vector<CStandInRow*>{pFirst, Rows[0], pMiddle, Rows[1]}));

    // A position in no option of this list box appends, unlaid.
    CStandInRow* const pLast = Row(10);
    // A default iterator belongs to no option of this list box, so pLast lands at the tail.
    pList->InsertBefore(pLast, CList<CStandInRow*>::Iterator(), true);
    EXPECT_EQ(*pList->GetRows().GetTail(), pLast);
    EXPECT_EQ(pLast->m_nMoves, 0);
    // Remove detaches the row without deleting it, hence the explicit delete.
    pList->Remove(pLast, false);
    delete pLast;

    // Removed rows stay alive and are the caller's.
    std::unique_ptr<CStandInRow> pRemoved(pMiddle);
    // pRemoved already holds pMiddle, so the row is deleted at the end; afterwards 4 rows live:
    // the two originals, pFirst and pMiddle.
    pList->Remove(pMiddle, true);
    EXPECT_EQ(m_nAlive, 4);
    CStandInRow Stranger(5, 5, &m_nAlive);
    // Removing a row the list box never held changes nothing, so the counts stay 3.
    pList->Remove(&Stranger, true);
    EXPECT_EQ(pList->GetNumberOfItems(), 3);
    EXPECT_EQ(pList->GetNoOfOptions(), 3);
    std::vector<std::unique_ptr<CStandInRow>> Kept;
    for (CStandInRow* pRow : pList->GetOptions())
    {
        // The three remaining rows go into unique_ptrs, because RemoveAll only detaches them.
        Kept.emplace_back(pRow);
    }
    pList->RemoveAll();
    EXPECT_EQ(pList->GetNumberOfItems(), 0);
    // 5 alive: the three kept rows, pMiddle and Stranger.
    EXPECT_EQ(m_nAlive, 5);
    Kept.clear();
    pRemoved.reset();

    AddRows(*pList, {20, 20, 20});
    // Stranger plus three new rows.
    EXPECT_EQ(m_nAlive, 4);
    // DeleteAndRemoveAll deletes the rows too, leaving only Stranger; Stranger is destroyed before
    // pList, which by then holds nothing.
    pList->DeleteAndRemoveAll();
    EXPECT_EQ(m_nAlive, 1);
    EXPECT_EQ(pList->GetNoOfOptions(), 0);
}

TEST_F(Listboxes, TheDestructorDeletesTheRows)
{
    {
        std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(0, 0), 0, UPPER_LEFT, "big");
        AddRows(*pList, {20, 20});
        EXPECT_EQ(m_nAlive, 2);
    }
    // Both rows were deleted by the list box's destructor.
    EXPECT_EQ(m_nAlive, 0);
}

TEST_F(Listboxes, SelectionGoesThroughTheChoice)
{
    std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(0, 0), 0, UPPER_LEFT);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20, 20});
    CChoiceWitness Witness;
    // Witness is declared after pList and so is destroyed first, which is why it is detached at
    // the end.
    pList->Attach(&Witness);
    Rows[0]->Select();
    Rows[2]->Select();
    // Both selections reach the observer, and two rows can be selected while single choice is off.
    EXPECT_EQ(Witness.m_nHeard, 2);
    EXPECT_EQ(pList->GetSelected().GetCount(), 2);
    // Single choice is refused while two rows are selected, and the exception leaves the mode
    // unchanged.
    EXPECT_THROW(pList->SetSingleChoice(true), CChoiceException);
    EXPECT_FALSE(pList->IsSingleChoice());
    Rows[2]->Unselect();
    pList->SetSingleChoice(true);
    // In single-choice mode, selecting Rows[1] unselects Rows[0].
    Rows[1]->Select();
    EXPECT_FALSE(Rows[0]->IsSelected());
    EXPECT_EQ(pList->GetSelected().GetCount(), 1);
    pList->Detach(&Witness);
}

TEST_F(Listboxes, CentringUsesTheBackgroundElseTheRowsElseStays)
{
    std::unique_ptr<CPlainList> pEmpty = Plain(CVector2<short>(30, 40), 0, UPPER_LEFT);
    // With no background and no rows there is nothing to centre, so the position stays (30, 40).
    pEmpty->CenterTo(CVector2<short>(500, 400));
    EXPECT_EQ(pEmpty->GetPosition(), CVector2<short>(30, 40));

    std::unique_ptr<CPlainList> pRows = Plain(CVector2<short>(30, 40), 0, UPPER_LEFT);
    AddRows(*pRows, {20, 30});
    pRows->CenterTo(CVector2<short>(500, 400));
    // The rows span 80 by 50, so the corner becomes (500 − 40, 400 − 25) = (460, 375).
    EXPECT_EQ(pRows->GetPosition(), CVector2<short>(460, 375));

    std::unique_ptr<CPlainList> pBackground = Plain(CVector2<short>(30, 40), 0, UPPER_LEFT, "big");
    ASSERT_NE(pBackground->GetBackground(), nullptr);
    pBackground->CenterTo(CVector2<short>(500, 400));
    // A background takes precedence over rows; the expectation centres a 200 by 100 box: (500 −
    // 100, 400 − 50).
    EXPECT_EQ(pBackground->GetPosition(), CVector2<short>(400, 350));
}

TEST_F(Listboxes, ShowHideAndKillReachTheRows)
{
    std::unique_ptr<CPlainList> pList = Plain(CVector2<short>(0, 0), 0, UPPER_LEFT, "big");
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20});
    // Show reaches the rows and activates the background, Hide undoes both, and KillObject marks
    // the list box and every row killed.
    pList->Show();
    EXPECT_TRUE(pList->IsShownObject());
    EXPECT_TRUE(Rows[1]->m_bShown);
    EXPECT_TRUE(pList->GetBackground()->IsActive());
    pList->Hide();
    EXPECT_FALSE(Rows[0]->m_bShown);
    EXPECT_FALSE(pList->GetBackground()->IsActive());
    pList->KillObject();
    EXPECT_TRUE(pList->IsKilled());
    EXPECT_TRUE(Rows[0]->m_bKilled && Rows[1]->m_bKilled);
}

TEST_F(Listboxes, TheDefaultModeShowsAWindowOfRowsOfTheFirstHeight)
{
    // Border 5 on a list box 100 high; the capacity stays 0 until a row gives a height.
    CScrollingList* const pList = Scrolling(100, 5);
    EXPECT_EQ(pList->GetVisibleCapacity(), 0);
    pList->Show();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20, 20, 20, 20, 20, 20});
    // The capacity is 100 / 20 = 5 rows, which the border does not reduce, and the scrollbar range
    // is 7 − 5 = 2.
    EXPECT_EQ(pList->GetVisibleCapacity(), 5);
    ASSERT_NE(pList->GetScrollbar(), nullptr);
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 2.0f);
    EXPECT_TRUE(pList->GetScrollbar()->IsShownObject());
    // Scrolling to the maximum shows rows 2 to 6, laid out from the border at y = 5, 25, …, 85.
    pList->GetScrollbar()->SetValue(2.0f, true);
    EXPECT_EQ(ShownRows(Rows), (std::vector<int>{2, 3, 4, 5, 6}));
    for (int i = 2; i <= 6; ++i)
    {
        EXPECT_EQ(Rows[static_cast<size_t>(i)]->m_Position, CVector2<short>(5, static_cast<short>(5 + 20 * (i - 2))));
    }
    // The element count covers all seven rows, not only the five visible.
    EXPECT_EQ(pList->GetElementCount(), 7);
}

TEST_F(Listboxes, AllRowsFittingHideTheScrollbar)
{
    CScrollingList* const pList = Scrolling(100, 0);
    pList->Show();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20, 20, 20, 20});
    // Five rows of 20 fill exactly 100, so the range is 0 and the scrollbar is hidden.
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 0.0f);
    EXPECT_FALSE(pList->GetScrollbar()->IsShownObject());
    EXPECT_EQ(ShownRows(Rows), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Listboxes, AHiddenListLeavesItsRowsUntilShown)
{
    CScrollingList* const pList = Scrolling(100, 0);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20, 20, 20, 20, 20});
    // Rows added to a hidden list box are neither moved nor shown; Show lays out and shows the
    // first five and the scrollbar, and Hide hides them again.
    EXPECT_EQ(Rows[5]->m_nMoves, 0);
    EXPECT_TRUE(ShownRows(Rows).empty());
    pList->Show();
    EXPECT_EQ(ShownRows(Rows), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(pList->GetScrollbar()->IsShownObject());
    pList->Hide();
    EXPECT_FALSE(pList->GetScrollbar()->IsShownObject());
    EXPECT_TRUE(ShownRows(Rows).empty());
}

TEST_F(Listboxes, ARowWithoutHeightFitsNone)
{
    CScrollingList* const pList = Scrolling(100, 0);
    pList->Show();
    // A first row 0 high gives capacity 0, a range of 1 − 0 = 1, and no row shown.
    std::vector<CStandInRow*> Rows = AddRows(*pList, {0});
    EXPECT_EQ(pList->GetVisibleCapacity(), 0);
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 1.0f);
    EXPECT_TRUE(ShownRows(Rows).empty());
    // A later row's height counts when it is added; the size counts the first row's.
    std::vector<CStandInRow*> const More = AddRows(*pList, {20, 20});
    // The capacity is 100 / 20 = 5, taken from the added row's height.
    EXPECT_EQ(pList->GetVisibleCapacity(), 5);
    // SetSize counts again from the first row's height, 0, so the capacity returns to 0 and the
    // range becomes 3 − 0 = 3.
    pList->SetSize(CVector2<short>(100, 60));
    EXPECT_EQ(pList->GetVisibleCapacity(), 0);
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 3.0f);
    Rows.insert(Rows.end(), More.begin(), More.end());
    EXPECT_TRUE(ShownRows(Rows).empty());
}

TEST_F(Listboxes, SettingTheSizeRecountsTheWindow)
{
    CScrollingList* const pList = Scrolling(100, 0);
    pList->Show();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20, 20, 20, 20, 20});
    // 40 / 20 = 2 visible rows, a range of 6 − 2 = 4, and only rows 0 and 1 shown.
    pList->SetSize(CVector2<short>(100, 40));
    EXPECT_EQ(pList->GetVisibleCapacity(), 2);
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 4.0f);
    EXPECT_EQ(ShownRows(Rows), (std::vector<int>{0, 1}));
    // 200 / 20 = 10 exceeds the 6 rows, so all are shown and the scrollbar hides.
    pList->SetSize(CVector2<short>(100, 200));
    EXPECT_FALSE(pList->GetScrollbar()->IsShownObject());
    EXPECT_EQ(ShownRows(Rows).size(), 6u);
}

TEST_F(Listboxes, VariableSizeRowsScrollOverTheWholeContent)
{
    CScrollingList* const pList = Scrolling(60, 0);
    // In variable-size mode the range runs from 0 to 1, a share of the content, even before any
    // row is added.
    pList->UseVariableSizeItems();
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetMax(), 1.0f);
    pList->Show();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {30, 50, 40});
    // The content is 30 + 50 + 40 = 120 in a window of 60; 0.5 of the 60 excess scrolls by 30, so
    // row 1 (at 30) lands at 0 and row 2 (at 80) at 50, and row 2 stays hidden since 50 + 40
    // exceeds 60.
    pList->GetScrollbar()->SetValue(0.5f, true);
    EXPECT_FALSE(Rows[0]->m_bShown);
    EXPECT_TRUE(Rows[1]->m_bShown);
    EXPECT_EQ(Rows[1]->m_Position, CVector2<short>(0, 0));
    EXPECT_FALSE(Rows[2]->m_bShown);
    EXPECT_EQ(Rows[2]->m_Position, CVector2<short>(0, 50));
    std::vector<CStandInRow*> Hidden;
    for (CStandInRow* pRow : pList->GetHiddenRows())
    {
        Hidden.push_back(pRow);
    }
    // GetHiddenRows holds only the row scrolled off above, not row 2 below.
    EXPECT_EQ(Hidden, (std::vector<CStandInRow*>{Rows[0]}));
    EXPECT_TRUE(pList->GetScrollbar()->IsShownObject());
}

TEST_F(Listboxes, VariableSizeRowsThatFitKeepTheScrollbarWithoutAutoHide)
{
    for (bool const bAutoHide : {true, false})
    {
        CScrollingList* const pList = Scrolling(200, 0);
        pList->UseVariableSizeItems();
        pList->SetAutoHide(bAutoHide);
        pList->Show();
        // The bar is shown by hand so the test sees whether fitting content hides it: 120 fits in
        // 200, the rows stack at 0, 30 and 80, and only auto-hide hides the bar.
        pList->GetScrollbar()->Show();
        std::vector<CStandInRow*> const Rows = AddRows(*pList, {30, 50, 40});
        EXPECT_EQ(ShownRows(Rows), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(Rows[2]->m_Position, CVector2<short>(0, 80));
        EXPECT_EQ(pList->GetScrollbar()->IsShownObject(), !bAutoHide);
    }
}

TEST_F(Listboxes, AMaximumKeepsOneRowMoreAndDeletesTheOldest)
{
    CScrollingList* const pList = Scrolling(100, 0);
    pList->UseVariableSizeItems();
    // With a maximum of 10, the list box keeps 11 rows; adding a twelfth deletes the oldest,
    // Rows[0], so the live count stays 11 and Rows[1] becomes first.
    pList->SetMaxNumberOfElements(10);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, std::vector<short>(11, 10));
    EXPECT_EQ(pList->GetNumberOfItems(), 11);
    EXPECT_EQ(m_nAlive, 11);
    CStandInRow* const pTwelfth = Row(10);
    pList->Add(pTwelfth, true);
    EXPECT_EQ(pList->GetNumberOfItems(), 11);
    EXPECT_EQ(m_nAlive, 11);
    EXPECT_EQ(*pList->GetOptions().begin(), Rows[1]);
    EXPECT_EQ(pList->GetNumberOfElements(), 11);
    EXPECT_EQ(pList->GetElementCount(), 11);
}

TEST_F(Listboxes, TheWheelScrollsByStepsWithinTheRange)
{
    CScrollingList* const pList = Scrolling(100, 0);
    pList->Show();
    // Eight rows of 20 in 100 give a capacity of 5 and a range of 0 to 3.
    AddRows(*pList, std::vector<short>(8, 20));
    CWheelMouse Mouse;
    struct SCase
    {
        int m_nWheel;
        float m_fExpected;
    };
    // A negative wheel value scrolls down one step per notch, clamped to the range: +1 at 0 stays
    // 0, −1 gives 1, −5 gives 1 + 5 = 6 clamped to 3, +2 gives 3 − 2 = 1.
    for (SCase const Case : {SCase{1, 0.0f}, SCase{-1, 1.0f}, SCase{-5, 3.0f}, SCase{2, 1.0f}})
    {
        Mouse.m_nWheel = Case.m_nWheel;
        // Marks the list box as under the mouse before each event; without this the wheel is taken
        // but ignored, as shown below.
        pList->OnCollideWithMouseLine();
        CInputEvent Wheel(&Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
        EXPECT_TRUE(pList->ProcessInput(Wheel, &Mouse));
        EXPECT_TRUE(Wheel.IsTaken());
        EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetValue(), Case.m_fExpected) << "wheel " << Case.m_nWheel;
    }
    // Not under the mouse: taken, not scrolled.
    pList->ClearMouseOver();
    Mouse.m_nWheel = -1;
    CInputEvent Wheel(&Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
    pList->ProcessInput(Wheel, &Mouse);
    EXPECT_TRUE(Wheel.IsTaken());
    // The event was consumed, yet the value stays 1.
    EXPECT_FLOAT_EQ(pList->GetScrollbar()->GetValue(), 1.0f);
    // Key events pass.
    CInputEvent Key = KeyEvent(65);
    // Input other than the wheel is left for other objects.
    EXPECT_FALSE(pList->ProcessInput(Key, &Mouse));
    EXPECT_FALSE(Key.IsTaken());
}

TEST_F(Listboxes, VariableSizeWheelStepsByTheShareOfOneRow)
{
    CScrollingList* const pList = Scrolling(60, 0);
    pList->UseVariableSizeItems();
    pList->Show();
    AddRows(*pList, {30, 50, 40, 20});
    CWheelMouse Mouse;
    Mouse.m_nWheel = -1;
    pList->OnCollideWithMouseLine();
    CInputEvent Wheel(&Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
    pList->ProcessInput(Wheel, &Mouse);
    // Four rows, so one notch scrolls by 1 / 4 = 0.25 of the range, whatever the rows' heights.
    EXPECT_NEAR(pList->GetScrollbar()->GetValue(), 0.25f, 0.001f);
}

TEST_F(Listboxes, WithoutAScrollbarNothingIsTakenOrCounted)
{
    // An empty bar name builds no scrollbar; rows still fill the window by capacity, the first
    // five of seven, and wheel events are not taken.
    CScrollingList* const pList = Scrolling(100, 0, "");
    EXPECT_EQ(pList->GetScrollbar(), nullptr);
    pList->Show();
    std::vector<CStandInRow*> const Rows = AddRows(*pList, std::vector<short>(7, 20));
    EXPECT_EQ(ShownRows(Rows), (std::vector<int>{0, 1, 2, 3, 4}));
    CWheelMouse Mouse;
    CInputEvent Wheel(&Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
    EXPECT_FALSE(pList->ProcessInput(Wheel, &Mouse));
    EXPECT_FALSE(Wheel.IsTaken());
}

TEST_F(Listboxes, KillingTheListKillsItsScrollbarAndRows)
{
    CScrollingList* const pList = Scrolling(100, 0);
    std::vector<CStandInRow*> const Rows = AddRows(*pList, {20, 20});
    CScrollbar* const pBar = pList->GetScrollbar();
    // KillObject kills the bar, drops the list box's pointer to it and kills the rows, but deletes
    // nothing yet.
    pList->KillObject();
    EXPECT_TRUE(pBar->IsKilled());
    EXPECT_EQ(pList->GetScrollbar(), nullptr);
    EXPECT_TRUE(Rows[0]->m_bKilled);
    // The next pass deletes the list box, its rows and the scroll bar.
    Frame(10, 10);
    EXPECT_EQ(m_nAlive, 0);
    EXPECT_FALSE(m_pGui->IsValid(pBar));
}
