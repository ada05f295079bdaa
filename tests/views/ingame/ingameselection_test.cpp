// The in-game selection over the sample world: the drag threshold, boxes that take armies before fleets, clicks and
// Shift-clicks, stacks cycled by repeated clicks, other countries' units never selected, the deferred and the null
// deselections, units that leave the game, and right clicks that order the selected units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/unitcommands.h"
#include "game/map/map.h"
#include "views/ingame/unitscreen.h"

namespace
{
using unitscreen::unit_screen_world;
using ingame_selection_world = unit_screen_world;

// Press at one point, release at another: how far apart they lie decides between a box and a click.
struct SSelectionDragCase
{
    char const* pWhat;
    CVector3<float> Offset;
    bool bBox;
};
std::vector<SSelectionDragCase> const SELECTION_DRAG_CASES = {
    {"no movement", {0.0f, 0.0f, 0.0f}, false},
    {"just under 1.0 along x", {0.99f, 0.0f, 0.0f}, false},
    {"just under 1.0 along the height", {0.0f, -0.999f, 0.0f}, false},
    {"0.7 and 0.7: under 1.0", {0.7f, 0.0f, 0.7f}, false},
    {"0.75 and 0.75: over 1.0", {0.75f, 0.0f, 0.75f}, true},
    {"1.0 along z", {0.0f, 0.0f, 1.0f}, true},
    {"1.0 backwards", {-1.0f, 0.0f, 0.0f}, true},
    {"1.0 in height alone", {0.0f, 1.0f, 0.0f}, true},
};
} // namespace

TEST_F(ingame_selection_world, ADragUnderOneMapUnitIsAClick)
{
    CUnit* const pArmy = Units("SRN", true)[0];
    CVector3<float> const Start(1.0f, 0.0f, 1.0f);
    for (SSelectionDragCase const& Case : SELECTION_DRAG_CASES)
    {
        m_pScreen->Selection().DeselectAll();
        m_pScreen->m_nPicks = 0;
        m_pScreen->m_Pick = PickOf(pArmy->GetLocation(), {pArmy});
        m_pScreen->m_Mouse = Start;
        m_pScreen->Selection().OnLeftButtonDown();
        EXPECT_TRUE(m_pScreen->Selection().IsDragBoxActive()) << Case.pWhat;
        m_pScreen->m_Mouse = CVector3<float>(Start.x + Case.Offset.x, Start.y + Case.Offset.y, Start.z + Case.Offset.z);
        EXPECT_EQ(m_pScreen->Selection().IsTrulyDragBoxing(), Case.bBox) << Case.pWhat;
        m_pScreen->Selection().OnLeftButtonUp(false);
        EXPECT_FALSE(m_pScreen->Selection().IsDragBoxActive()) << Case.pWhat;
        EXPECT_FALSE(m_pScreen->Selection().IsTrulyDragBoxing()) << Case.pWhat;
        // A click asks the map what is under the mouse and takes the army; the box lies far from it.
        EXPECT_EQ(m_pScreen->m_nPicks, Case.bBox ? 0 : 1) << Case.pWhat;
        EXPECT_EQ(SelectedUnits(), Case.bBox ? std::vector<CUnit*>() : std::vector<CUnit*>{pArmy}) << Case.pWhat;
    }
    // A release without a press on the map selects nothing.
    m_pScreen->m_nPicks = 0;
    m_pScreen->Selection().OnLeftButtonUp(false);
    EXPECT_EQ(m_pScreen->m_nPicks, 0);
}

TEST_F(ingame_selection_world, ABoxTakesArmiesBeforeFleetsAndNeverAnotherCountrysUnits)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    std::vector<CUnit*> const Fleets = Units("SRN", false);
    ASSERT_EQ(Armies.size(), 2u);
    ASSERT_EQ(Fleets.size(), 1u);
    CUnit* const pForeign = Units("CRV", true)[0];
    // One box over the whole map: both armies, not the fleet, no Corvalle army.
    m_pScreen->Drag(CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(2000.0f, 0.0f, 2000.0f));
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_FALSE(m_pScreen->Selection().IsUnitSelected(pForeign));
    EXPECT_EQ(m_pScreen->Selection().GetLastRecalledGroup(), CInGameSelection::NO_GROUP);

    // A box around the fleet alone takes the fleet. The box reaches 2 beyond its edges.
    CVector3<float> const Fleet = BoxPoint(Fleets[0]);
    m_pScreen->Drag(CVector3<float>(Fleet.x + 2.0f, 0.0f, Fleet.z + 2.0f), CVector3<float>(Fleet.x + 5.0f, 0.0f, Fleet.z + 5.0f));
    EXPECT_EQ(SelectedUnits(), Fleets);
    m_pScreen->Drag(CVector3<float>(Fleet.x + 2.5f, 0.0f, Fleet.z), CVector3<float>(Fleet.x + 5.0f, 0.0f, Fleet.z + 5.0f));
    EXPECT_TRUE(SelectedUnits().empty()) << "2.5 beyond the fleet's position is outside";

    // A box around another country's army alone selects nothing.
    CVector3<float> const Foreign = BoxPoint(pForeign);
    m_pScreen->Drag(CVector3<float>(Foreign.x - 1.0f, 0.0f, Foreign.z - 1.0f), CVector3<float>(Foreign.x + 1.0f, 0.0f, Foreign.z + 1.0f));
    EXPECT_TRUE(SelectedUnits().empty());
}

TEST_F(ingame_selection_world, ShiftAndABoxExtendOnlyWithTheKindAlreadySelected)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pFleet = Units("SRN", false)[0];
    CUnit* const pSecondFleet = NewUnit<CNavy>("SRN", 26);
    // Fleets selected first, with their rows listed.
    m_pScreen->Selection().SelectUnit(pFleet);
    ASSERT_EQ(m_pScreen->ListedUnits(), std::vector<CUnit*>{pFleet});
    // Shift and a box over everything: the armies are of the other kind, the second fleet joins.
    m_pScreen->Drag(CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(2000.0f, 0.0f, 2000.0f), true);
    EXPECT_EQ(SelectedUnits(), (std::vector<CUnit*>{pFleet, pSecondFleet}));
    EXPECT_EQ(m_pScreen->CountCalls("ClearSelectionViews"), 0);
    // Without Shift the box starts over: armies only.
    m_pScreen->Drag(CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(2000.0f, 0.0f, 2000.0f));
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_EQ(m_pScreen->CountCalls("ClearSelectionViews"), 1);
}

TEST_F(ingame_selection_world, ClicksSelectReplaceAndShiftToggleOneObject)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pForeign = Units("CRV", true)[0];
    CProvince* const pLand = Armies[0]->GetLocation();
    m_pScreen->Click(PickOf(pLand, {Armies[0]}));
    m_pScreen->Click(PickOf(pLand, {Armies[1]}), true);
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_EQ(m_pScreen->m_Sounds, (std::vector<std::string>{"army_click", "army_click"}));
    // Shift on a selected army takes out that one only.
    m_pScreen->Click(PickOf(pLand, {Armies[0]}), true);
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{Armies[1]});
    EXPECT_EQ(m_pScreen->ListedUnits(), std::vector<CUnit*>{Armies[1]});
    // Shift on a province while an army is selected: another kind, nothing happens.
    m_pScreen->Click(PickOf(pLand), true);
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{Armies[1]});
    // With an army selected, a click on a stack without the player's units takes its province.
    m_pScreen->Click(PickOf(pForeign->GetLocation(), {pForeign}));
    EXPECT_TRUE(m_pScreen->Selection().IsProvinceSelected(pForeign->GetLocation()));
    // Another country's army is never taken; a plain click on it clears the selection.
    m_pScreen->Selection().DeselectAll();
    int32_t const nClears = m_pScreen->CountCalls("ClearSelectionViews");
    m_pScreen->Click(PickOf(pForeign->GetLocation(), {pForeign}));
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    EXPECT_EQ(m_pScreen->CountCalls("ClearSelectionViews"), nClears + 1);
    m_pScreen->Click(PickOf(pForeign->GetLocation(), {pForeign}), true);
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    // A plain click on empty map clears; a plain click on land selects the province and opens its view.
    m_pScreen->Click(PickOf(pLand, {Armies[0]}));
    m_pScreen->Click(PickOf(nullptr));
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    EXPECT_TRUE(m_pScreen->ListedUnits().empty());
    m_pScreen->Click(PickOf(pLand));
    EXPECT_TRUE(m_pScreen->Selection().IsProvinceSelected(pLand));
    EXPECT_EQ(m_pScreen->m_pCityView, pLand);
}

TEST_F(ingame_selection_world, ASeaZoneClickedEmptiesTheSelectionAgain)
{
    CProvince* pSea = nullptr;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetTemplate() != nullptr && !pProvince->GetTemplate()->IsLand())
        {
            pSea = pProvince;
            break;
        }
    }
    ASSERT_NE(pSea, nullptr);
    m_pScreen->Click(PickOf(pSea));
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    EXPECT_EQ(m_pScreen->CountCalls("SetCityView"), 0);
}

TEST_F(ingame_selection_world, RepeatedClicksOnAStackCycleThroughTheSelectedUnitsCountry)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pThird = NewUnit<CArmy>("SRN", 27);
    CUnit* const pForeign = Units("CRV", true)[0];
    CProvince* const pHere = Armies[1]->GetLocation();
    // The figures under the mouse, in the map's order.
    SMapPick const Stack = PickOf(pHere, {pForeign, Armies[1], pThird, Armies[0]});
    // Nothing selected: the first figure hit, whoever's it is (and the foreign army is then not selected).
    EXPECT_EQ(m_pScreen->Selection().GetSelectable(Stack), m_pScreen->Selection().GetUnitSelectable(pForeign));
    m_pScreen->Selection().SelectUnit(Armies[1]);
    std::vector<CUnit*> Taken;
    for (int i = 0; i < 4; ++i)
    {
        m_pScreen->Click(Stack);
        std::vector<CUnit*> const Now = SelectedUnits();
        ASSERT_EQ(Now.size(), 1u);
        Taken.push_back(Now[0]);
    }
    EXPECT_EQ(Taken, (std::vector<CUnit*>{pThird, Armies[0], Armies[1], pThird}));
    // The selected unit not in the stack: the last of its country's units there.
    m_pScreen->Selection().DeselectAll();
    CUnit* const pFleet = Units("SRN", false)[0];
    m_pScreen->Selection().SelectUnit(pFleet);
    EXPECT_EQ(m_pScreen->Selection().GetSelectable(Stack), m_pScreen->Selection().GetUnitSelectable(Armies[0]));
    // No unit of its country there: the province.
    EXPECT_EQ(m_pScreen->Selection().GetSelectable(PickOf(pHere, {pForeign})),
              m_pScreen->Selection().GetProvinceSelectable(pHere));
    EXPECT_EQ(m_pScreen->Selection().GetSelectable(PickOf(nullptr)), nullptr);
}

TEST_F(ingame_selection_world, NullDeselectionsGoThroughEveryObjectAndTheDeferredOnesWaitForTheFrame)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pThird = NewUnit<CArmy>("SRN", 27);
    for (CUnit* pUnit : {Armies[0], Armies[1], pThird})
    {
        m_pScreen->Selection().SelectUnit(pUnit);
    }
    ASSERT_EQ(m_pScreen->ListedUnits().size(), 3u);
    m_pScreen->Selection().Deselect(nullptr);
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    EXPECT_TRUE(m_pScreen->ListedUnits().empty()) << "each unit's row went with it";

    // Queued: the old selection stays until the frame's step, the new one is there at once; then only the new.
    m_pScreen->Selection().SelectUnit(Armies[0]);
    m_pScreen->Selection().SelectUnit(Armies[1]);
    m_pScreen->Selection().DeselectAsSoonAsPossible(nullptr);
    m_pScreen->Selection().SelectUnit(pThird);
    EXPECT_EQ(SelectedUnits(), (std::vector<CUnit*>{Armies[0], Armies[1], pThird}));
    m_pScreen->Selection().ApplyPendingDeselections();
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{pThird});
    EXPECT_EQ(m_pScreen->ListedUnits(), std::vector<CUnit*>{pThird});
    // An object queued but deselected meanwhile is skipped; the queue is empty afterwards.
    m_pScreen->Selection().DeselectAsSoonAsPossible(m_pScreen->Selection().GetUnitSelectable(pThird));
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(pThird));
    m_pScreen->Selection().SelectUnit(pThird);
    m_pScreen->Selection().DropVanishedUnits();
    m_pScreen->Selection().ApplyPendingDeselections();
    EXPECT_TRUE(SelectedUnits().empty()) << "queued while selected, selected again: deselected at the frame";
    m_pScreen->Selection().SelectUnit(pThird);
    m_pScreen->Selection().ApplyPendingDeselections();
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{pThird});
}

TEST_F(ingame_selection_world, AUnitThatLeavesTheGameLeavesTheSelectionAndItsRow)
{
    CUnit* const pArmy = Units("SRN", true)[0];
    CUnit* const pGone = NewUnit<CArmy>("SRN", 27);
    m_pScreen->Selection().SelectUnit(pArmy);
    m_pScreen->Selection().SelectUnit(pGone);
    CSelectable* const pGoneSelectable = m_pScreen->Selection().GetUnitSelectable(pGone);
    ASSERT_EQ(m_pScreen->ListedUnits().size(), 2u);
    Country("SRN")->RemoveUnit(pGone);
    delete pGone;
    // Until the frame notices, the selectable answers without following the unit.
    EXPECT_FALSE(pGoneSelectable->IsSelectable());
    EXPECT_FALSE(pGoneSelectable->PerformAction(pArmy->GetLocation(), false));
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{pArmy});
    m_pScreen->Selection().DropVanishedUnits();
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 1);
    EXPECT_EQ(m_pScreen->ListedUnits(), std::vector<CUnit*>{pArmy});
}

TEST_F(ingame_selection_world, ARightClickOrdersEverySelectedUnitAsItsOwnOrderWould)
{
    std::vector<std::string> Posted;
    m_pHeadless->SetPostHook(
        [&Posted](CCommand const& Command)
        {
            if (auto const* pMove = dynamic_cast<CMoveOrderCommand const*>(&Command))
            {
                Posted.push_back("move " + std::to_string(pMove->GetTarget()));
            }
            else if (dynamic_cast<CCancelMovementCommand const*>(&Command) != nullptr)
            {
                Posted.emplace_back("stop");
            }
            return true;
        });
    CUnit* const pArmy = Units("SRN", true)[1];
    CProvince* const pHome = pArmy->GetLocation();
    CProvince* pTarget = nullptr;
    CProvinceTemplate const* const pTemplate = pHome->GetTemplate();
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies() && pTarget == nullptr; ++i)
    {
        CProvince* const pNeighbour = Province(pTemplate->GetNeighbour(i));
        pTarget = pNeighbour != nullptr && pArmy->CanMoveTo(pNeighbour) ? pNeighbour : nullptr;
    }
    ASSERT_NE(pTarget, nullptr);
    // A province the army may not enter, for a refused order.
    CProvince* pOutOfReach = nullptr;
    for (int32_t nID = 1; nID < CMap::AccessInstance()->GetMaxNumberOfProvinces() && pOutOfReach == nullptr; ++nID)
    {
        CProvince* const pProvince = Province(nID);
        pOutOfReach = pProvince != nullptr && pProvince != pHome && !pArmy->CanMoveTo(pProvince) ? pProvince : nullptr;
    }
    ASSERT_NE(pOutOfReach, nullptr);
    using EOrder = CInGameSelection::EOrder;
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(pTarget, false), EOrder::NONE);
    EXPECT_TRUE(Posted.empty()) << "nothing selected, nothing ordered";
    m_pScreen->Click(PickOf(pHome, {pArmy}));
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(pTarget, false), EOrder::LEGAL);
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(pHome, false), EOrder::LEGAL);
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(nullptr, false), EOrder::NONE);
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(pOutOfReach, false), EOrder::ILLEGAL);
    EXPECT_EQ(Posted, (std::vector<std::string>{"move " + std::to_string(pTarget->GetID()), "stop"}));
    // A selected province takes no order: nothing for the map to mark.
    m_pScreen->Selection().DeselectAll();
    m_pScreen->Selection().SelectProvince(pHome);
    EXPECT_EQ(m_pScreen->Selection().OnRightButtonUp(pTarget, false), EOrder::NONE);
}
