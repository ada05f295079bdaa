// The unit views over the sample world: the unit list and its panels as units are selected and deselected, the count
// of the multi-unit panel, the control groups (store, recall, centre, skipped identities), reorganise, merge and
// reinforce as posted commands, and the battle and siege windows following the selection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/commands/unitcommands.h"
#include "game/military/combat.h"
#include "views/ingame/unitscreen.h"

namespace
{
using unitscreen::unit_screen_world;
using unit_views_world = unit_screen_world;

// A battle or siege of the province that names the unit among its attackers, as the combat code would.
std::shared_ptr<CCombat> UnitFightOf(ECombatType eKind, CUnit* pUnit)
{
    auto pFight = std::make_shared<CCombat>(eKind, pUnit->GetLocation());
    pFight->GetAttacker().GetUnits().Append(pUnit);
    if (eKind == COMBAT_SIEGE)
    {
        pUnit->SetSiege(pFight);
    }
    else
    {
        pUnit->SetCombat(pFight);
    }
    return pFight;
}
} // namespace

TEST_F(unit_views_world, TwoArmiesGiveCountTwoAndArmiesAndTheListFollowsTheSelection)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnitViews& Views = m_pScreen->Views();
    m_pScreen->Selection().SelectUnit(Armies[0]);
    EXPECT_TRUE(Views.GetSingleUnitPanel().IsShown());
    EXPECT_EQ(Views.GetSingleUnitPanel().GetUnit(), Armies[0]);
    EXPECT_FALSE(Views.IsMultiUnitPanelShown());
    EXPECT_TRUE(m_pScreen->m_bChatBeside);
    EXPECT_EQ(Views.GetMultiUnitText(), CString("1 Armies"));

    m_pScreen->Selection().SelectUnit(Armies[1]);
    EXPECT_FALSE(Views.GetSingleUnitPanel().IsShown());
    EXPECT_TRUE(Views.IsMultiUnitPanelShown());
    EXPECT_EQ(Views.GetMultiUnitText(), CString("2 Armies"));
    EXPECT_EQ(m_pScreen->ListedUnits(), Armies);

    // A third, then the middle one deselected: the two others stay in their order, counted again.
    CUnit* const pThird = NewUnit<CArmy>("SRN", 27);
    m_pScreen->Selection().SelectUnit(pThird);
    EXPECT_EQ(Views.GetMultiUnitText(), CString("3 Armies"));
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(Armies[1]));
    EXPECT_EQ(m_pScreen->ListedUnits(), (std::vector<CUnit*>{Armies[0], pThird}));
    EXPECT_EQ(Views.GetMultiUnitText(), CString("2 Armies"));
    EXPECT_TRUE(Views.IsMultiUnitPanelShown());

    // Down to one: the single-unit panel shows the one left; none: everything hides and the chat list returns.
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(Armies[0]));
    EXPECT_FALSE(Views.IsMultiUnitPanelShown());
    EXPECT_TRUE(Views.GetSingleUnitPanel().IsShown());
    EXPECT_EQ(Views.GetSingleUnitPanel().GetUnit(), pThird);
    m_pScreen->Selection().DeselectAll();
    EXPECT_FALSE(Views.GetSingleUnitPanel().IsShown());
    EXPECT_FALSE(m_pScreen->m_bChatBeside);
    EXPECT_TRUE(Views.GetUnitViews().empty());

    // Fleets are counted as navies.
    CUnit* const pFleet = Units("SRN", false)[0];
    m_pScreen->Selection().SelectUnit(pFleet);
    m_pScreen->Selection().SelectUnit(NewUnit<CNavy>("SRN", 18));
    EXPECT_EQ(Views.GetMultiUnitText(), CString("2 Navies"));
}

TEST_F(unit_views_world, AViewIsAddedForEveryCallAndRemovedWithAllItsTwins)
{
    CUnit* const pArmy = Units("SRN", true)[0];
    CUnitViews& Views = m_pScreen->Views();
    Views.AddUnitView(pArmy);
    Views.AddUnitView(pArmy);
    EXPECT_EQ(m_pScreen->ListedUnits(), (std::vector<CUnit*>{pArmy, pArmy}));
    EXPECT_TRUE(Views.IsMultiUnitPanelShown());
    Views.RemoveUnitView(pArmy);
    EXPECT_TRUE(Views.GetUnitViews().empty());
    EXPECT_FALSE(Views.IsMultiUnitPanelShown());
    Views.RemoveUnitView(nullptr);
    Views.AddUnitView(nullptr);
    EXPECT_TRUE(Views.GetUnitViews().empty());
}

TEST_F(unit_views_world, ControlGroupsStoreRecallAndCentre)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnitViews& Views = m_pScreen->Views();
    CInGameSelection& Selection = m_pScreen->Selection();
    // Ctrl+3 with no unit shown leaves the group as it was.
    Views.PerformGroupAction(3, true);
    EXPECT_TRUE(Views.GetGroupIdentities(3).empty());
    Selection.SelectUnit(Armies[0]);
    Selection.SelectUnit(Armies[1]);
    Views.PerformGroupAction(3, true);
    EXPECT_EQ(Views.GetGroupIdentities(3), (std::vector<CID>{Armies[0]->GetID(), Armies[1]->GetID()}));
    EXPECT_EQ(Views.GetGroup(Armies[1]), 3);
    EXPECT_EQ(Views.GetGroup(Units("SRN", false)[0]), -1);
    Views.PerformGroupAction(3, true);
    EXPECT_EQ(Views.GetGroupIdentities(3).size(), 2u) << "stored again, not appended";
    Selection.DeselectAll();
    Views.PerformGroupAction(3, true);
    EXPECT_EQ(Views.GetGroupIdentities(3).size(), 2u);

    // 3 recalls; 3 again centres on the first selected army; a mouse selection forgets the group.
    Views.PerformGroupAction(3, false);
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_EQ(Selection.GetLastRecalledGroup(), 3);
    EXPECT_TRUE(m_pScreen->m_Centred.empty());
    Views.PerformGroupAction(3, false);
    EXPECT_EQ(m_pScreen->m_Centred, std::vector<CProvince const*>{Armies[0]->GetLocation()});
    EXPECT_EQ(SelectedUnits(), Armies);
    m_pScreen->Click(PickOf(Armies[0]->GetLocation(), {Armies[0]}));
    EXPECT_EQ(Selection.GetLastRecalledGroup(), CInGameSelection::NO_GROUP);
    Views.PerformGroupAction(3, false);
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_EQ(m_pScreen->m_Centred.size(), 1u);
    // After the selection was cleared, 3 recalls again instead of centring.
    Selection.DeselectAll();
    Views.PerformGroupAction(3, false);
    EXPECT_EQ(SelectedUnits(), Armies);
    EXPECT_EQ(m_pScreen->m_Centred.size(), 1u);
    // A key outside 0 to 9 does nothing; other groups are empty and recall nothing.
    Views.PerformGroupAction(10, true);
    Views.PerformGroupAction(-1, false);
    EXPECT_EQ(SelectedUnits(), Armies);
    Views.PerformGroupAction(4, false);
    EXPECT_TRUE(SelectedUnits().empty());
}

TEST_F(unit_views_world, ARecalledGroupSkipsDestroyedUnitsAndIdentitiesOfOtherObjects)
{
    CUnit* const pKept = Units("SRN", true)[0];
    CUnit* const pGone = NewUnit<CArmy>("SRN", 27);
    CUnit* const pRenamed = NewUnit<CArmy>("SRN", 27);
    for (CUnit* pUnit : {pKept, pGone, pRenamed})
    {
        m_pScreen->Selection().SelectUnit(pUnit);
    }
    m_pScreen->Views().PerformGroupAction(5, true);
    CID const GoneID = pGone->GetID();
    CID const RenamedID = pRenamed->GetID();
    m_pScreen->Selection().DeselectAll();
    for (CUnit* pUnit : {pGone, pRenamed})
    {
        Country("SRN")->RemoveUnit(pUnit);
        delete pUnit;
    }
    // A later object registered under the identity of a unit that is gone (as a loaded game may do) is no unit.
    auto pShip = std::make_unique<CShip>();
    pShip->Create(RenamedID, CString());
    m_pScreen->Views().PerformGroupAction(5, false);
    EXPECT_EQ(SelectedUnits(), std::vector<CUnit*>{pKept});
    EXPECT_EQ(m_pScreen->Views().GetGroupIdentities(5), (std::vector<CID>{pKept->GetID(), GoneID, RenamedID}))
        << "the group keeps what it could not recall";
}

TEST_F(unit_views_world, ReorganiseOnlyForTwoUnitsWhichStayTogether)
{
    std::vector<CID> Disbanded;
    m_pHeadless->SetPostHook(
        [&Disbanded](CCommand const& Command)
        {
            if (auto const* pDisband = dynamic_cast<CDisbandCommand const*>(&Command))
            {
                Disbanded.push_back(pDisband->GetUnit().GetID());
            }
            return true;
        });
    std::vector<CUnit*> const Armies = Units("SRN", true);
    // Without regiments, as a reorganisation may leave a unit.
    CUnit* const pBeside = NewUnit<CArmy>("SRN", Armies[1]->GetLocation()->GetID());
    CUnitViews& Views = m_pScreen->Views();
    m_pScreen->Selection().SelectUnit(Armies[1]);
    Views.Reorg();
    EXPECT_FALSE(Views.GetReorgPanel().IsShown()) << "one unit";
    m_pScreen->Selection().SelectUnit(pBeside);
    m_pScreen->Selection().SelectUnit(Armies[0]);
    Views.ShowReorganise();
    EXPECT_FALSE(Views.GetReorgPanel().IsShown()) << "three units";
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(Armies[0]));
    Views.Reorg();
    ASSERT_TRUE(Views.GetReorgPanel().IsShown());
    EXPECT_EQ(Views.GetReorgPanel().GetFirst(), Armies[1]);
    EXPECT_EQ(Views.GetReorgPanel().GetSecond(), pBeside);
    Views.UpdatePanels();
    EXPECT_TRUE(Views.GetReorgPanel().IsShown()) << "both stand in one province";
    pBeside->SetLocation(Armies[0]->GetLocation());
    Views.UpdatePanels();
    EXPECT_FALSE(Views.GetReorgPanel().IsShown()) << "parted";
    // Hiding the panel disbands the unit left empty, not the other; hiding it again posts nothing.
    EXPECT_EQ(Disbanded, std::vector<CID>{pBeside->GetID()});
    Views.HideReorganise();
    EXPECT_EQ(Disbanded.size(), 1u);
    // A new row hides a shown panel.
    pBeside->SetLocation(Armies[1]->GetLocation());
    Views.Reorg();
    m_pScreen->Selection().SelectUnit(Armies[0]);
    EXPECT_FALSE(Views.GetReorgPanel().IsShown());
}

TEST_F(unit_views_world, MergeAndReinforcePostTheSelectedUnitsInSelectionOrder)
{
    std::vector<std::string> Posted;
    m_pHeadless->SetPostHook(
        [&Posted](CCommand const& Command)
        {
            auto const Names = [](CList<CRef<CUnit>> const& Units)
            {
                std::string Text;
                for (CRef<CUnit> const& Unit : Units)
                {
                    Text += " " + std::to_string(Unit.GetID().GetID());
                }
                return Text;
            };
            if (auto const* pMerge = dynamic_cast<CMergeCommand const*>(&Command))
            {
                Posted.push_back("merge" + Names(pMerge->GetUnits()));
            }
            else if (auto const* pReinforce = dynamic_cast<CReinforceCommand const*>(&Command))
            {
                Posted.push_back("reinforce" + Names(pReinforce->GetUnits()));
            }
            return true;
        });
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pFleet = Units("SRN", false)[0];
    m_pScreen->Selection().SelectUnit(Armies[1]);
    m_pScreen->Selection().SelectUnit(Armies[0]);
    m_pScreen->m_Sounds.clear();
    m_pScreen->Views().Merge();
    m_pScreen->Views().Reinforce();
    m_pScreen->Selection().DeselectAll();
    m_pScreen->Selection().SelectUnit(pFleet);
    m_pScreen->Views().Reinforce();
    std::string const First = std::to_string(Armies[1]->GetID().GetID());
    std::string const Second = std::to_string(Armies[0]->GetID().GetID());
    std::string const Fleet = std::to_string(pFleet->GetID().GetID());
    EXPECT_EQ(Posted, (std::vector<std::string>{"merge " + First + " " + Second, "reinforce " + First + " " + Second,
                                                "reinforce " + Fleet}));
    EXPECT_EQ(m_pScreen->m_Sounds,
              (std::vector<std::string>{"mergearmynavy", "reinforce_army", "boat_click", "reinforce_navy"}));
}

TEST_F(unit_views_world, BattleWindowsOpenSwitchAndCloseWithTheSelection)
{
    std::vector<CUnit*> const Armies = Units("SRN", true);
    CUnit* const pBesieger = NewUnit<CArmy>("SRN", Armies[0]->GetLocation()->GetID());
    CUnitViews& Views = m_pScreen->Views();
    std::shared_ptr<CCombat> const pFirst = UnitFightOf(COMBAT_LAND, Armies[0]);
    std::shared_ptr<CCombat> const pSecond = UnitFightOf(COMBAT_LAND, Armies[1]);
    std::shared_ptr<CCombat> const pSiege = UnitFightOf(COMBAT_SIEGE, pBesieger);
    pBesieger->GetLocation()->SetSiege(pSiege);

    m_pScreen->Selection().SelectUnit(Armies[0]);
    ASSERT_NE(Views.GetCombatView(), nullptr);
    EXPECT_EQ(Views.GetCombatView()->GetCombat(), pFirst.get());
    EXPECT_FALSE(Views.GetSingleUnitPanel().IsShown());
    EXPECT_EQ(m_pScreen->CountCalls("HideViewsForFight"), 1);
    EXPECT_EQ(m_pScreen->CountCalls("PlaceProposalIconsBeside"), 1);

    // A second army in another battle keeps the first battle's window; without the first army it switches.
    m_pScreen->Selection().SelectUnit(Armies[1]);
    EXPECT_EQ(Views.GetCombatView()->GetCombat(), pFirst.get());
    m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(Armies[0]));
    ASSERT_NE(Views.GetCombatView(), nullptr);
    EXPECT_EQ(Views.GetCombatView()->GetCombat(), pSecond.get());
    EXPECT_FALSE(Views.GetSingleUnitPanel().IsShown()) << "one unit, but a battle window is open";

    // The last army deselected: the window closes and the icons go back.
    int32_t const nPlaced = m_pScreen->CountCalls("PlaceProposalIcons");
    m_pScreen->Selection().DeselectAll();
    EXPECT_EQ(Views.GetCombatView(), nullptr);
    EXPECT_EQ(m_pScreen->CountCalls("PlaceProposalIcons"), nPlaced + 1);

    // A besieging army alone: the siege window, which stays while its siege goes on.
    m_pScreen->Selection().SelectUnit(pBesieger);
    ASSERT_NE(Views.GetSiegeView(), nullptr);
    EXPECT_EQ(Views.GetSiegeView()->GetSiege(), pSiege.get());
    EXPECT_EQ(Views.GetCombatView(), nullptr);
    Views.UpdatePanels();
    EXPECT_NE(Views.GetSiegeView(), nullptr);
    // Attacked while besieging: the battle window only.
    std::shared_ptr<CCombat> const pAttacked = UnitFightOf(COMBAT_LAND, pBesieger);
    Views.UpdatePanels();
    ASSERT_NE(Views.GetCombatView(), nullptr);
    EXPECT_EQ(Views.GetCombatView()->GetCombat(), pAttacked.get());
    EXPECT_EQ(Views.GetSiegeView(), nullptr);
    // The battle over: back to the siege window.
    pBesieger->ResetCombat();
    Views.UpdatePanels();
    EXPECT_EQ(Views.GetCombatView(), nullptr);
    ASSERT_NE(Views.GetSiegeView(), nullptr);
    // The siege over: its window closes and the single-unit panel returns.
    pBesieger->GetLocation()->ResetSiege();
    pBesieger->ResetSiege();
    Views.UpdatePanels();
    EXPECT_EQ(Views.GetSiegeView(), nullptr);
    EXPECT_TRUE(Views.GetSingleUnitPanel().IsShown());
}

TEST_F(unit_views_world, TheSiegeWindowOfTheProvinceViewsClosesWhenNothingIsSelected)
{
    CUnit* const pBesieger = NewUnit<CArmy>("SRN", 26);
    std::shared_ptr<CCombat> const pSiege = UnitFightOf(COMBAT_SIEGE, pBesieger);
    pBesieger->GetLocation()->SetSiege(pSiege);
    CUnitViews& Views = m_pScreen->Views();
    ASSERT_NE(Views.OpenSiegeView(pSiege), nullptr);
    m_pScreen->Selection().SelectProvince(pBesieger->GetLocation());
    Views.UpdatePanels();
    Views.CloseSiegeViewWhenNothingSelected();
    EXPECT_NE(Views.GetSiegeView(), nullptr) << "the province is selected";
    m_pScreen->Selection().DeselectAll();
    Views.CloseSiegeViewWhenNothingSelected();
    EXPECT_EQ(Views.GetSiegeView(), nullptr);
    // Open again for the selected province, until the siege is no longer the province's.
    m_pScreen->Selection().SelectProvince(pBesieger->GetLocation());
    ASSERT_NE(Views.OpenSiegeView(pSiege), nullptr);
    int32_t const nPlaced = m_pScreen->CountCalls("PlaceProposalIcons");
    pBesieger->GetLocation()->ResetSiege();
    Views.UpdatePanels();
    EXPECT_EQ(Views.GetSiegeView(), nullptr);
    EXPECT_EQ(m_pScreen->CountCalls("PlaceProposalIcons"), nPlaced + 1);
    EXPECT_EQ(Views.OpenSiegeView(nullptr), nullptr);
}
