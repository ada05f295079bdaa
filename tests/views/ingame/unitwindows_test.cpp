// The unit windows of the sample interface: every window and position type the unit views look up, the unit list
// laid out from "unitlist_start" in steps of "unitlist_offset", the count in "desc", the buttons of
// "multi_unitpanel", the tooltip's unit of a row's widget, and rows' windows killed with their views.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/textdatabase.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "port/platform/files.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/unitscreen.h"

namespace
{
using unitscreen::CScriptedUnitScreen;

// Fixture that loads the sample interface and its English texts into the GUI world, builds one
// scripted unit screen over that GUI and m_Set, and creates three armies named "Army 1" to "Army
// 3" for the tests to select.
class unit_windows : public gameuitest::CGameGuiWorld
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because m_pGui and m_pGraphics, used by every later step,
        // come from it.
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        // The graphics definitions are read before InitGraphics. The assertion needs at least one
        // definition file, so an empty data folder stops the test here rather than in a later
        // lookup.
        ASSERT_GE(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
        m_pGraphics->InitGraphics();
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        // Paired with TotalCleanup in TearDown.
        CReferenceObject::TotalInit(0, 1);
        SViewWindows Windows;
        Windows.m_pGui = m_pGui.get();
        Windows.m_pSet = &m_Set;
        // The screen is built last, once the GUI types and texts are loaded. The first test
        // expects its multi-unit, single-unit and reorganise windows to exist straight after
        // construction, before anything is selected.
        m_pScreen = std::make_unique<CScriptedUnitScreen>(CCountryTag(), nullptr, Windows);
        for (int i = 0; i < 3; ++i)
        {
            m_Armies.push_back(std::make_unique<CArmy>());
            m_Armies.back()->Create();
            // These names are what each row's name box must show.
            m_Armies.back()->SetName(CString(("Army " + std::to_string(i + 1)).c_str()));
        }
    }
    void TearDown() override
    {
        // The screen goes before the armies because its views hold the armies as their units
        // (GetUnit, GetUnitForToolTip). Clearing the armies first would leave views pointing at
        // freed units.
        m_pScreen.reset();
        m_Armies.clear();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
        gameuitest::CGameGuiWorld::TearDown();
    }

    // Looks the name up among the GUI types and gives its position, or (-1, -1) when the name is
    // missing or is not a position type.
    CVector2<int> Position(char const* pName) const
    {
        auto const* const pType = dynamic_cast<CPositionType const*>(m_pGui->GetGuiType(CString(pName)));
        return pType != nullptr ? CVector2<int>(pType->GetPosition().x, pType->GetPosition().y) : CVector2<int>(-1, -1);
    }
    // The rows' window positions, in list order.
    std::vector<CVector2<short>> RowPositions() const
    {
        std::vector<CVector2<short>> Positions;
        // One view per selected unit, in the order the units were selected.
        for (auto const& pView : m_pScreen->Views().GetUnitViews())
        {
            Positions.push_back(pView->GetWindow()->GetPosition());
        }
        return Positions;
    }
    // Handed out as the base CUnit the selection takes. The index must be 0, 1 or 2.
    CUnit* Army(size_t i) const { return m_Armies[i].get(); }

    std::unique_ptr<CScriptedUnitScreen> m_pScreen;
    std::vector<std::unique_ptr<CArmy>> m_Armies;
};

// Window types that the first test requires to be CWindowType entries of the loaded interface.
std::vector<char const*> const UNIT_WINDOW_TYPES = {CUnitView::WINDOW_TYPE, CSingleUnitPanel::WINDOW_TYPE,
                                                    CUnitViews::MULTI_UNIT_WINDOW, CReorgPanel::WINDOW_TYPE,
                                                    CCombatView::WINDOW_TYPE, CSiegeView::WINDOW_TYPE};
} // namespace

TEST_F(unit_windows, TheSampleInterfaceDefinesEveryUnitWindowAndPosition)
{
    for (char const* pName : UNIT_WINDOW_TYPES)
    {
        EXPECT_NE(dynamic_cast<CWindowType*>(m_pGui->GetGuiType(CString(pName))), nullptr) << pName;
    }
    for (char const* pName : {CUnitViews::LIST_START, CUnitViews::LIST_OFFSET})
    {
        EXPECT_NE(dynamic_cast<CPositionType*>(m_pGui->GetGuiType(CString(pName))), nullptr) << pName;
    }
    CFixedWindow* const pMulti = m_pScreen->Views().GetMultiUnitWindow();
    ASSERT_NE(pMulti, nullptr);
    // With nothing selected, the multi-unit window exists but is hidden.
    EXPECT_FALSE(pMulti->IsShown());
    EXPECT_NE(pMulti->GetButton(CString(CUnitViews::MERGE_BUTTON)), nullptr);
    EXPECT_NE(pMulti->GetButton(CString(CUnitViews::REORGANISE_BUTTON)), nullptr);
    EXPECT_NE(pMulti->GetTextBox(CString(CUnitViews::COUNT_TEXT)), nullptr);
    EXPECT_NE(m_pScreen->Views().GetSingleUnitPanel().GetWindow(), nullptr);
    EXPECT_NE(m_pScreen->Views().GetReorgPanel().GetWindow(), nullptr);
    // Any window or position name the interface lacked would have been logged under this message.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No interface type"), 0);
}

TEST_F(unit_windows, RowsAreLaidOutFromTheStartInStepsAndCloseUpWhenOneGoes)
{
    CVector2<int> const Start = Position(CUnitViews::LIST_START);
    CVector2<int> const Step = Position(CUnitViews::LIST_OFFSET);
    // A zero step would stack every row at the start, and the position check could not tell the
    // rows apart.
    ASSERT_NE(Step, CVector2<int>(0, 0));
    // Row n is Start + n * Step, cut to short like window positions. For example, a start of (10,
    // 100) and a step of (0, 40) put Row(2) at (10, 180).
    auto const Row = [&Start, &Step](int n)
    { return CVector2<short>(static_cast<short>(Start.x + n * Step.x), static_cast<short>(Start.y + n * Step.y)); };
    for (size_t i = 0; i < 3; ++i)
    {
        // Each selection adds a row at the end of the list.
        m_pScreen->Selection().SelectUnit(Army(i));
    }
    EXPECT_EQ(RowPositions(), (std::vector<CVector2<short>>{Row(0), Row(1), Row(2)}));
    for (auto const& pView : m_pScreen->Views().GetUnitViews())
    {
        EXPECT_TRUE(pView->GetWindow()->IsShown());
        CEditBox* const pName = pView->GetWindow()->GetEditBox(CString(CUnitView::NAME_BOX));
        ASSERT_NE(pName, nullptr);
        EXPECT_EQ(pName->GetString(), pView->GetUnit()->GetName());
    }
    CFixedWindow* const pMulti = m_pScreen->Views().GetMultiUnitWindow();
    EXPECT_TRUE(pMulti->IsShown());
    // The count text comes from the English localisation loaded in SetUp.
    EXPECT_EQ(pMulti->GetTextBox(CString(CUnitViews::COUNT_TEXT))->GetText(), CString("3 Armies"));

    // The second row's widget names its unit for the tooltips; a widget of no row names none.
    CFixedWindow* const pSecondRow = m_pScreen->Views().GetUnitViews()[1]->GetWindow();
    // GetUnitForToolTip maps a child widget of a row back to that row's unit.
    EXPECT_EQ(m_pScreen->Views().GetUnitForToolTip(pSecondRow->GetTextBox(CString(CUnitView::STRENGTH_TEXT))),
              Army(1));
    EXPECT_EQ(m_pScreen->Views().GetUnitForToolTip(pMulti->GetTextBox(CString(CUnitViews::COUNT_TEXT))), nullptr);
    EXPECT_EQ(m_pScreen->Views().GetUnitForToolTip(nullptr), nullptr);

    // The middle one deselected: the last moves up, its old window dies with its view.
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(Army(1)));
    EXPECT_EQ(RowPositions(), (std::vector<CVector2<short>>{Row(0), Row(1)}));
    // IsValid is tested first, so pSecondRow is never dereferenced once the GUI no longer knows
    // it. The check passes whether the window is gone or only marked killed.
    EXPECT_FALSE(m_pGui->IsValid(pSecondRow) && !pSecondRow->IsKilled());
    EXPECT_EQ(pMulti->GetTextBox(CString(CUnitViews::COUNT_TEXT))->GetText(), CString("2 Armies"));
}

TEST_F(unit_windows, TheReorganiseButtonFollowsTwoSelectedObjects)
{
    // The button is fetched again on each call, so every read sees its current state.
    auto const State = [this]()
    {
        return m_pScreen->Views().GetMultiUnitWindow()->GetButton(CString(CUnitViews::REORGANISE_BUTTON))->GetState();
    };
    m_pScreen->Selection().SelectUnit(Army(0));
    // Called explicitly after each selection change, so the state read next belongs to the current
    // selection.
    m_pScreen->Views().EnableReorganiseBySelection();
    EXPECT_EQ(State(), BUTTON_DISABLED);
    m_pScreen->Selection().SelectUnit(Army(1));
    m_pScreen->Views().EnableReorganiseBySelection();
    EXPECT_NE(State(), BUTTON_DISABLED);
    m_pScreen->Selection().SelectUnit(Army(2));
    m_pScreen->Views().EnableReorganiseBySelection();
    // One unit disables the button, two enable it, and three disable it again: only exactly two
    // objects allow a reorganisation.
    EXPECT_EQ(State(), BUTTON_DISABLED);
    // Units of no country may not be merged: both buttons off.
    m_pScreen->Views().UpdateUnitViewsAndButtons(nullptr);
    EXPECT_EQ(m_pScreen->Views().GetMultiUnitWindow()->GetButton(CString(CUnitViews::MERGE_BUTTON))->GetState(),
              BUTTON_DISABLED);
}
