// List box and drop-down menu types: their keys, inheritance and damaged blocks; standard list boxes of window rows made from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/gui/scrollbartype.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "guisupport.h"
#include "support/logrecorder.h"

namespace
{
// Holds every type these tests read: a scrollbar; list box types for key order, full keys,
// inheritance, transparency and broken parent chains; drop-down menus; the row window row20; and a
// holder window with two list boxes, one transparent.
constexpr char LIST_TYPES[] = R"(guitypes = {
    scrollbarType = {
        name = "types_bar"
        slider = "tb_slider" track = "tb_track" leftButton = "tb_dec" rightButton = "tb_inc"
        size = { x = 16 y = 100 } maxValue = 1 stepSize = 1 horizontal = 0
        guiButtonType = { name = "tb_slider" quadTextureSprite = "pip" }
        guiButtonType = { name = "tb_track" quadTextureSprite = "tall" }
        guiButtonType = { name = "tb_dec" quadTextureSprite = "pip" }
        guiButtonType = { name = "tb_inc" quadTextureSprite = "pip" }
    }
    listBoxType = { name = "steps" step = 5 spacing = 2 }
    listBoxType = { name = "spacings" spacing = 2 step = 5 }
    listBoxType = {
        name = "full" position = { x = 10 y = 20 } size = { x = 200 y = 100 } borderSize = { x = 3 y = 3 }
        offset = { x = 4 y = 6 } background = "big" orientation = "LOWER_RIGHT" priority = 12.5 horizontal = yes
        scrollbarType = "types_bar" membername = "member" dropDown = "menu" heading = "head" step = 7
    }
    listBoxType = { name = "heir" parent = "full" position = { x = 0 y = 5 } orientation = "CENTER" }
    listBoxType = { name = "grandchild" parent = "heir" size = { x = 50 y = 60 } }
    listBoxType = { name = "clear" allwaystransparent = yes }
    listBoxType = { name = "orphan" parent = "nobody" }
    listBoxType = { name = "stranger" parent = "types_bar" }
    listBoxType = { name = "loop_a" parent = "loop_b" }
    listBoxType = { name = "loop_b" parent = "loop_a" }
    dropDownMenuType = {
        name = "menu_base" position = { x = 1 y = 2 } size = { x = 30 y = 40 } background = "big"
    }
    dropDownMenuType = {
        name = "menu" parent = "menu_base" position = { x = 5 y = 6 } priority = 3 dropDown = "open"
        heading = "title" orientation = "LOWER_RIGHT"
    }
    dropDownMenuType = { name = "menu_plain" }
    dropDownMenuType = { name = "menu_child" parent = "menu" }
    windowType = { name = "row20" size = { x = 80 y = 20 } position = { x = 1 y = 1 } background = "row20_bg"
        guiButtonType = { name = "row20_bg" quadTextureSprite = "btn" }
        guiButtonType = { name = "row20_mark" quadTextureSprite = "pip" position = { x = 2 y = 2 } }
    }
    windowType = { name = "holder" size = { x = 300 y = 200 } position = { x = 100 y = 50 }
        listBoxType = { name = "held_list" position = { x = 10 y = 10 } size = { x = 100 y = 100 }
            borderSize = { x = 5 y = 5 } scrollbarType = "types_bar" }
        listBoxType = { name = "held_clear" position = { x = 150 y = 10 } size = { x = 100 y = 100 }
            scrollbarType = "types_bar" allwaystransparent = yes }
    }
    windowType = { name = "holder_heir" parent = "holder" }
})";

// Reads an expected dump from under the source tree; a file that cannot be opened gives an empty
// string, so the comparison fails.
std::string ListboxExpectedFile(char const* pName)
{
    std::ifstream File(std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / "graphics" / "gui" / "expected" / pName);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

class ListboxTypes : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(LIST_TYPES));
    }
    // dynamic_cast yields null when the named type belongs to another class.
    CListboxType* List(char const* pName) { return dynamic_cast<CListboxType*>(m_pGui->GetGuiType(CString(pName))); }
    CDropDownMenuType* Menu(char const* pName)
    {
        return dynamic_cast<CDropDownMenuType*>(m_pGui->GetGuiType(CString(pName)));
    }
};
} // namespace

TEST_F(ListboxTypes, KeysAreReadAndStepAndSpacingAreOneValue)
{
    // step and spacing share one value, and whichever key comes last wins: 2 for steps, 5 for
    // spacings.
    EXPECT_EQ(List("steps")->GetStep(), 2);
    EXPECT_EQ(List("spacings")->GetStep(), 5);
    CListboxType* const pFull = List("full");
    ASSERT_NE(pFull, nullptr);
    EXPECT_EQ(pFull->GetPosition(), CPoint<int>(10, 20));
    EXPECT_EQ(pFull->GetSize(), CPoint<int>(200, 100));
    EXPECT_EQ(pFull->GetBorderSize(), CPoint<int>(3, 3));
    EXPECT_EQ(pFull->GetScrollbarOffset(), CPoint<int>(4, 6));
    EXPECT_EQ(pFull->GetBackground(), CString("big"));
    EXPECT_EQ(pFull->GetOrientation(), LOWER_RIGHT);
    EXPECT_FLOAT_EQ(pFull->GetPriority(), 12.5f);
    EXPECT_TRUE(pFull->IsHorizontal());
    EXPECT_EQ(pFull->GetScrollbarType(), CString("types_bar"));
    EXPECT_EQ(pFull->GetMemberName(), CString("member"));
    EXPECT_EQ(pFull->GetDropDown(), CString("menu"));
    EXPECT_EQ(pFull->GetHeading(), CString("head"));
    // CheckMouseOver is true for an ordinary type and false for one with allwaystransparent.
    EXPECT_TRUE(pFull->CheckMouseOver());
    EXPECT_FALSE(List("clear")->CheckMouseOver());
    EXPECT_EQ(List("steps")->GetStep(), 2);
    // Absent keys give step 1, priority 0 and UPPER_LEFT.
    EXPECT_EQ(List("clear")->GetStep(), 1);
    EXPECT_FLOAT_EQ(List("clear")->GetPriority(), 0.0f);
    EXPECT_EQ(List("clear")->GetOrientation(), UPPER_LEFT);
    EXPECT_STREQ(pFull->GetClassName(), "listBoxType");
}

TEST_F(ListboxTypes, UnsetMembersComeFromTheParentChain)
{
    struct SCase
    {
        char const* m_pName;
        CPoint<int> m_Position;
        CPoint<int> m_Size;
        CPoint<int> m_Border;
        char const* m_pBackground;
        EGuiOrientation m_eOrientation;
        int m_nStep;
    };
    std::vector<SCase> const Cases = {
        // A position (0, 5) counts as unset; the orientation always counts as set; "step" is not inherited.
        {"heir", {10, 20}, {200, 100}, {3, 3}, "big", CENTER, 1},
        {"grandchild", {10, 20}, {50, 60}, {3, 3}, "big", UPPER_LEFT, 1},
        {"orphan", {0, 0}, {0, 0}, {0, 0}, "", UPPER_LEFT, 1},
        {"stranger", {0, 0}, {0, 0}, {0, 0}, "", UPPER_LEFT, 1},
        {"loop_a", {0, 0}, {0, 0}, {0, 0}, "", UPPER_LEFT, 1},
    };
    for (SCase const& Case : Cases)
    {
        // heir takes size, border and background from full but keeps CENTER; grandchild reaches
        // full's position through heir and keeps its own UPPER_LEFT; the broken chains resolve
        // nothing and keep the defaults.
        CListboxType* const pType = List(Case.m_pName);
        ASSERT_NE(pType, nullptr) << Case.m_pName;
        EXPECT_EQ(pType->GetPosition(), Case.m_Position) << Case.m_pName;
        EXPECT_EQ(pType->GetSize(), Case.m_Size) << Case.m_pName;
        EXPECT_EQ(pType->GetBorderSize(), Case.m_Border) << Case.m_pName;
        EXPECT_EQ(pType->GetBackground(), CString(Case.m_pBackground)) << Case.m_pName;
        EXPECT_EQ(pType->GetOrientation(), Case.m_eOrientation) << Case.m_pName;
        EXPECT_EQ(pType->GetStep(), Case.m_nStep) << Case.m_pName;
    }
    // The scroll bar type and the rest are never inherited.
    EXPECT_EQ(List("heir")->GetScrollbarType(), CString());
}

TEST_F(ListboxTypes, BrokenParentChainsAreLoggedAndEnd)
{
    support::CLogRecorder Log;
    // The block is read under its own name, and the logged lines are joined so each message can be
    // searched.
    ReadGui(R"(guitypes = {
        listBoxType = { name = "late_orphan" parent = "nobody" }
        listBoxType = { name = "late_stranger" parent = "types_bar" }
        listBoxType = { name = "late_self" parent = "late_self" }
        dropDownMenuType = { name = "late_menu" parent = "late_stranger" }
    })",
            "brokenchains");
    std::string All;
    for (support::SLoggedLine const& Line : Log.Lines())
    {
        All += Line.m_Text + "\n";
    }
    EXPECT_NE(All.find("late_orphan names the missing parent nobody"), std::string::npos) << All;
    EXPECT_NE(All.find("late_stranger names a parent of another class types_bar"), std::string::npos) << All;
    EXPECT_NE(All.find("late_self has a parent loop at late_self"), std::string::npos) << All;
    // A list box type's parent counts as another class for a drop-down menu type.
    EXPECT_NE(All.find("late_menu names a parent of another class late_stranger"), std::string::npos) << All;
}

TEST_F(ListboxTypes, DropDownMenusReadTheirKeysAndInheritThePosition)
{
    CDropDownMenuType* const pMenu = Menu("menu");
    ASSERT_NE(pMenu, nullptr);
    // menu's own position wins over menu_base's; menu_child inherits (5, 6) but not the
    // orientation, which stays UPPER_LEFT.
    EXPECT_EQ(pMenu->GetPosition(), CPoint<int>(5, 6));
    EXPECT_EQ(pMenu->GetDropDown(), CString("open"));
    EXPECT_EQ(pMenu->GetHeading(), CString("title"));
    EXPECT_FLOAT_EQ(pMenu->GetPriority(), 3.0f);
    EXPECT_EQ(pMenu->GetOrientation(), LOWER_RIGHT);
    EXPECT_EQ(pMenu->GetParent(), CString("menu_base"));
    EXPECT_EQ(Menu("menu_plain")->GetOrientation(), UPPER_LEFT);
    EXPECT_EQ(Menu("menu_child")->GetPosition(), CPoint<int>(5, 6));
    EXPECT_EQ(Menu("menu_child")->GetOrientation(), UPPER_LEFT);
    // The file gives no drop-down menu a size or a background, so no parent has one to give.
    for (char const* pName : {"menu_base", "menu", "menu_child"})
    {
        EXPECT_EQ(Menu(pName)->GetSize(), CPoint<int>(0, 0)) << pName;
        EXPECT_EQ(Menu(pName)->GetBackground(), CString()) << pName;
    }
}

TEST_F(ListboxTypes, ChildTypesAreLookedUpInTheOwnTreeThenTheParents)
{
    support::CLogRecorder Log;
    EXPECT_EQ(List("full")->FindChildType<CGuiType>(CString("anything")), nullptr);
    EXPECT_EQ(Menu("menu")->FindChildType<CGuiType>(CString("anything")), nullptr);
    // Each failed lookup logs one line, two in all.
    EXPECT_EQ(Log.Lines().size(), 2u);
    auto* const pHeir = dynamic_cast<CWindowType*>(m_pGui->GetGuiType(CString("holder_heir")));
    ASSERT_NE(pHeir, nullptr);
    // holder_heir has no list boxes of its own; held_list is found through its parent holder, and
    // only when asked for the list box class.
    EXPECT_NE(pHeir->FindChildType<CListboxType>(CString("held_list")), nullptr);
    EXPECT_EQ(pHeir->FindChildType<CButtonType>(CString("held_list")), nullptr);
    auto* const pBar = dynamic_cast<CScrollbarType*>(m_pGui->GetGuiType(CString("types_bar")));
    // FindButtonType searches the scrollbar type's own buttons.
    EXPECT_NE(pBar->FindButtonType(CString("tb_track")), nullptr);
    EXPECT_EQ(pBar->FindButtonType(CString("tb_none")), nullptr);
}

TEST_F(ListboxTypes, DamagedBlocksAreReadWithoutHarm)
{
    char const* const Cases[] = {
        "guitypes = { listBoxType = { name = \"cut\" size = { x = 10 ",
        "guitypes = { listBoxType = { name = \"odd\" size = \"big\" position = 7 borderSize = { } offset = { y = 1 } "
        "step = \"many\" spacing = { x = 1 } horizontal = 9 allwaystransparent = { } orientation = { } "
        "scrollbarType = { name = \"nested\" } guiButtonType = { name = \"n\" } priority = yes } }",
        "guitypes = { listBoxType = { name = \"huge\" size = { x = 99999 y = -70000 } borderSize = { x = 70000 y = 5 } "
        "position = { x = -99999 y = 99999 } step = -5 scrollbarType = \"no_such_bar\" background = \"no_sprite\" } }",
        "guitypes = { dropDownMenuType = { name = \"odd_menu\" size = { x = 1 y = 1 } orientation = \"SIDEWAYS\" "
        "position = \"x\" listBoxType = { } } }",
        "guitypes = { dropDownMenuType = ",
        "guitypes = { listBoxType = { listBoxType = { listBoxType = { } } } }",
        "guitypes = { windowType = { name = \"odd_holder\" size = { x = 9 y = 9 } position = { x = 1 y = 1 } "
        "listBoxType = { name = \"odd_held\" parent = \"odd_holder\" } listBoxType = { name = \"\" } } }",
    };
    int nCase = 0;
    for (char const* pText : Cases)
    {
        // Each damaged text is read under its own name: cut-off blocks, keys of the wrong shape,
        // out-of-range numbers, unknown references, and nested or nameless blocks.
        ReadGui(pText, "damagedlist" + std::to_string(nCase++));
    }
    for (char const* pName : {"cut", "odd", "huge"})
    {
        // Only the types that were created are built, given a row, shown and laid out.
        if (CListboxType* const pType = List(pName))
        {
            CStandardlistbox* const pList = pType->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
            m_pGui->AppendGuiObject(pList);
            pList->Add(new CStandardlistboxItem(*m_pGui, nullptr, CString("row20")), true);
            pList->Show();
            pList->UpdateGraphics();
        }
    }
    // An unknown orientation string leaves UPPER_LEFT.
    EXPECT_EQ(Menu("odd_menu")->GetOrientation(), UPPER_LEFT);
    if (CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("odd_holder")))
    {
        pWindow->Show();
        pWindow->KillWindow();
    }
    // Two frames run over everything built; the test asserts only that reading, building and these
    // frames complete.
    Frame(10, 10);
    Frame(10, 10);
}

TEST_F(ListboxTypes, AWindowBuildsItsListBoxesAndTheirRowsAreWindows)
{
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("holder"));
    ASSERT_NE(pWindow, nullptr);
    CStandardlistbox* const pList = pWindow->GetListbox(CString("held_list"));
    ASSERT_NE(pList, nullptr);
    for (int i = 0; i < 7; ++i)
    {
        pList->Add(new CStandardlistboxItem(*m_pGui, nullptr, CString("row20")), true);
    }
    pWindow->Show();
    // The capacity is 100 / 20 = 5, so the range is 7 − 5 = 2; at 2, rows 2 to 6 show, row 2 at
    // the border (5, 5) and row 6 at 5 + 4 · 20 = 85, each taking row20's 80 by 20 size.
    pList->GetScrollbar()->SetValue(2.0f, true);
    EXPECT_EQ(pList->GetVisibleCapacity(), 5);
    std::vector<CStandardlistboxItem*> Rows;
    for (CStandardlistboxItem* pRow : pList->GetOptions())
    {
        Rows.push_back(pRow);
    }
    EXPECT_FALSE(Rows[1]->IsRowShown());
    EXPECT_TRUE(Rows[2]->IsRowShown());
    EXPECT_EQ(Rows[2]->GetPosition(), CVector2<short>(5, 5));
    EXPECT_EQ(Rows[6]->GetPosition(), CVector2<short>(5, 85));
    EXPECT_EQ(Rows[2]->GetSize(), CVector2<short>(80, 20));
    Frame(600, 600);
    // Compares the whole dumped scene with the stored expectation.
    EXPECT_EQ(Dump(), ListboxExpectedFile("window_rows.txt"));
}

TEST_F(ListboxTypes, TheScopeReachesEveryRowsWindow)
{
    CStandardlistbox* const pList = List("full")->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
    m_pGui->AppendGuiObject(pList);
    std::vector<CStandardlistboxItem*> Rows;
    for (int i = 0; i < 3; ++i)
    {
        Rows.push_back(new CStandardlistboxItem(*m_pGui, nullptr, CString("row20")));
        pList->Add(Rows.back(), true);
    }
    // The scope passes down to the buttons of each row's window, while the list box's own scope
    // stays empty.
    pList->SetScope(CString("FRA"));
    for (CStandardlistboxItem* pRow : Rows)
    {
        auto* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        ASSERT_NE(pWindow, nullptr);
        EXPECT_EQ(pWindow->GetButton(CString("row20_mark"))->GetScope(), CString("FRA"));
    }
    EXPECT_EQ(pList->GetScope(), CString());
}

TEST_F(ListboxTypes, RowsKillTheirWindowsWhenKilledOrDeleted)
{
    CStandardlistbox* const pList = List("full")->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
    m_pGui->AppendGuiObject(pList);
    auto* const pKept = new CStandardlistboxItem(*m_pGui, nullptr, CString("row20"));
    auto* const pDropped = new CStandardlistboxItem(*m_pGui, nullptr, CString("row20"));
    pList->Add(pKept, true);
    pList->Add(pDropped, true);
    TWindow* const pKeptWindow = pKept->GetWindow();
    TWindow* const pDroppedWindow = pDropped->GetWindow();
    // Deleting a removed row kills its window; the other row's window stays alive.
    pList->Remove(pDropped, true);
    delete pDropped;
    EXPECT_TRUE(pDroppedWindow->IsKilled());
    EXPECT_FALSE(pKeptWindow->IsKilled());
    // KillObject kills the row's window and forgets it, so the row's size falls to 0 by 0; the
    // next frame deletes the window.
    pKept->KillObject();
    EXPECT_TRUE(pKeptWindow->IsKilled());
    EXPECT_EQ(pKept->GetWindow(), nullptr);
    EXPECT_EQ(pKept->GetSize(), CVector2<short>(0, 0));
    Frame(10, 10);
    EXPECT_FALSE(m_pGui->IsValid(pKeptWindow));
    // A row whose type makes no window is an empty row.
    auto* const pEmpty = new CStandardlistboxItem(*m_pGui, nullptr, CString("no_such_row"));
    EXPECT_EQ(pEmpty->GetWindow(), nullptr);
    // A row without a window can still be added, shown and deleted along with the rest.
    pList->Add(pEmpty, true);
    pList->Show();
    pList->DeleteAndRemoveAll();
    Frame(10, 10);
}

TEST_F(ListboxTypes, OnlyListBoxesTheMouseCanHitTakeTheWheel)
{
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("holder"));
    ASSERT_NE(pWindow, nullptr);
    for (char const* pName : {"held_list", "held_clear"})
    {
        CStandardlistbox* const pList = pWindow->GetListbox(CString(pName));
        ASSERT_NE(pList, nullptr);
        // Seven rows of 20 exceed 100, so each list box has something to scroll.
        for (int i = 0; i < 7; ++i)
        {
            pList->Add(new CStandardlistboxItem(*m_pGui, nullptr, CString("row20")), true);
        }
    }
    pWindow->Show();
    Frame(600, 600);
    struct SCase
    {
        char const* m_pName;
        int m_nX;
        bool m_bTaken;
    };
    // held_list takes the wheel even over its bare canvas, while held_clear, set
    // allwaystransparent, lets it through; neither value moves from 0.
    for (SCase const Case : {SCase{"held_list", 200, true}, SCase{"held_clear", 340, false}})
    {
        // Over the list box's right edge, beside its rows, where only its canvas lies.
        std::vector<CInputEvent> const Left =
            Frame(Case.m_nX, 150, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL)});
        // Frame returns the events no object took.
        EXPECT_EQ(Left.empty(), Case.m_bTaken) << Case.m_pName;
        EXPECT_FLOAT_EQ(pWindow->GetListbox(CString(Case.m_pName))->GetScrollbar()->GetValue(), 0.0f);
    }
}

TEST_F(ListboxTypes, AListOrientedLowerLeftIsPlacedFromTheScreensBottom)
{
    // The console list's keys of the sample data.
    ReadGui(R"(guitypes = {
        listBoxType = { name = "sample_like" position = { x = 20 y = -240 } size = { x = 600 y = 200 }
            borderSize = { x = 4 y = 4 } orientation = "LOWER_LEFT" scrollbarType = "types_bar" spacing = 0 }
    })",
            "samplelike");
    CStandardlistbox* const pList = List("sample_like")->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
    m_pGui->AppendGuiObject(pList);
    // "LOWER_LEFT" moves the position by the screen's height.
    EXPECT_EQ(pList->GetPosition(), CVector2<short>(20, 528));
    // The border comes from borderSize's x, and the spacing from spacing.
    EXPECT_EQ(pList->GetBorder(), 4);
    EXPECT_EQ(pList->GetSpacing(), 0);
}
