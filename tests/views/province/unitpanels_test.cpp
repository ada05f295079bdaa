// The single-unit panel (rows, transport capacity, colony actions, next and previous) and the reorganisation panel
// (rows that move a regiment or ship, closing when the units part or go, disbanding what it emptied).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "graphics/gui/scrollbar.h"
#include "views/outliner/interfacetooltips.h"
#include "views/province/unitpanelsworld.h"

namespace
{
using unitpanels::unit_panels_world;

// The sub-units a list's rows stand for, in list order.
std::vector<CSubUnit*> RowSubUnits(CStandardlistbox const* pList)
{
    // Each row is matched against both row kinds. A row that is neither a reorganisation entry nor
    // a single-unit entry adds nothing, so a stray row shows up as a shorter vector in the
    // comparisons.
    std::vector<CSubUnit*> SubUnits;
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        if (auto const* const pReorg = dynamic_cast<CReorgEntry const*>(pRow))
        {
            SubUnits.push_back(pReorg->GetSubUnit());
        }
        else if (auto const* const pSingle = dynamic_cast<CSubUnitEntry const*>(pRow))
        {
            SubUnits.push_back(pSingle->GetSubUnit());
        }
    }
    return SubUnits;
}

// Copies the unit's sub-units in the unit's own order, so comparing the result with RowSubUnits
// checks both which rows exist and their order.
std::vector<CSubUnit*> SubUnitsOf(CUnit const* pUnit)
{
    std::vector<CSubUnit*> SubUnits;
    for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
    {
        SubUnits.push_back(pSubUnit);
    }
    return SubUnits;
}

// Fixture for the reorganisation panel. It opens the panel over two selected units and reaches
// each row by side and position.
class reorg_panel : public unit_panels_world
{
protected:
    void Open(CUnit* pFirst, CUnit* pSecond)
    {
        // The selection is cleared first so the panel opens over exactly these two units, whatever
        // an earlier step of the test left selected.
        m_pScreen->Selection().DeselectAll();
        Select(pFirst);
        Select(pSecond);
        m_pScreen->Views().Reorg();
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failure here, though the failure is still recorded.
        ASSERT_TRUE(Panel().IsShown());
    }
    CReorgPanel& Panel() { return m_pScreen->Views().GetReorgPanel(); }
    // bLeft picks the first unit's list (true) or the second unit's list (false). nIndex counts
    // rows from the top.
    CReorgEntry* Row(bool bLeft, size_t nIndex)
    {
        // The rows are walked rather than indexed. An index past the end gives null, and so does a
        // row of another kind, through the cast.
        size_t i = 0;
        for (CStandardlistboxItem* pRow : Panel().GetList(bLeft)->GetRows())
        {
            if (i++ == nIndex)
            {
                return dynamic_cast<CReorgEntry*>(pRow);
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(unit_panels_world, TheSingleUnitPanelListsTheRegimentsWithTheirTextsScopesAndBands)
{
    CArmy* const pArmy = Army(26, 2);
    // A half-strength mercenary cavalry regiment joins the infantry army, so one row differs from
    // the others in name, type, strength and band.
    CSubUnit* const pMercenary = new CRegiment();
    pMercenary->Create();
    pMercenary->SetDefinition(Country("SRN")->GetSubunitTypePreferred(SUBUNIT_CAVALRY));
    pMercenary->SetStrength(CFixedPoint(0.5f));
    pMercenary->SetMercenary(true);
    pMercenary->SetName(CString("Free Lances"));
    pArmy->AddSubUnit(pMercenary);
    Select(pArmy);
    CSingleUnitPanel& Panel = m_pScreen->Views().GetSingleUnitPanel();
    ASSERT_TRUE(Panel.IsShown());
    CStandardlistbox* const pList =
        Panel.GetWindow()->GetListbox(CString(CSingleUnitPanel::SUB_UNIT_LIST));
    ASSERT_NE(pList, nullptr);
    // The rows must match the army's sub-units one for one and in the same order, the added
    // regiment included.
    EXPECT_EQ(RowSubUnits(pList), SubUnitsOf(pArmy));
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        CSubUnit const* const pSubUnit = dynamic_cast<CSubUnitEntry*>(pRow)->GetSubUnit();
        CFixedWindow* const pWindow = RowWindow(pRow);
        std::string const Name = pSubUnit->GetName().GetCharPtr();
        EXPECT_EQ(Text(pWindow, "subunit_name"), Name);
        EXPECT_EQ(Text(pWindow, "subunit_amount"), pSubUnit->GetVisualStrength().GetCharPtr()) << Name;
        EXPECT_EQ(Text(pWindow, "subunit_type"), pSubUnit->GetDefinition()->GetName().GetCharPtr()) << Name;
        // The type icon's frame is the sub-unit type's value plus one, so a type of value 0 shows
        // frame 1.
        EXPECT_EQ(panelwidgets::GetFrame(pWindow, "icon_type"),
                  static_cast<int32_t>(pSubUnit->GetDefinition()->GetType()) + 1)
            << Name;
        // The mercenary band is shown only on the row whose sub-unit is a mercenary.
        EXPECT_EQ(panelwidgets::IsWidgetShown(pWindow, CSubUnitEntry::MERCENARY_BAND), pSubUnit->IsMercenary())
            << Name;
        // The row and its widgets carry the sub-unit's identity, which the tooltips read back.
        for (CGuiObject* pHovered : {static_cast<CGuiObject*>(pWindow),
                                     panelwidgets::Find(nullptr, pWindow, CSubUnitEntry::MERCENARY_BAND)})
        {
            // Both the row window and its mercenary band must lead the tooltip back to the
            // sub-unit, so each one gives non-empty text.
            STooltipRequest Request;
            Request.m_pObject = pHovered;
            EXPECT_FALSE(interfacetooltips::SubUnitRowTooltip(Request).m_MainText.IsEmpty()) << Name << " " << pHovered->GetName();
        }
        ASSERT_NE(panelwidgets::Find(nullptr, pWindow, "subunit_name"), nullptr);
        // The name widget's scope is the sub-unit's ID type and number joined by an underscore.
        // For example, type 3 and ID 17 give "3_17".
        EXPECT_EQ(panelwidgets::Find(nullptr, pWindow, "subunit_name")->GetScope(), CString((std::to_string(pSubUnit->GetID().GetType()) + "_" +
                                                std::to_string(pSubUnit->GetID().GetID()))
                                                   .c_str()));
    }
    // An army: no capacity; its colony buttons follow the country's own tests.
    CFixedWindow* const pWindow = Panel.GetWindow();
    EXPECT_FALSE(panelwidgets::IsWidgetShown(pWindow, CSingleUnitPanel::LOAD_CAPACITY));
    CCountry const* const pOwner = Country("SRN");
    // Each colony button's enabled state must equal the country's own check for this army,
    // whatever that check answers.
    EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CSingleUnitPanel::ATTACK_NATIVES_BUTTON),
              pOwner->CanAttackNatives(pArmy));
    EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CSingleUnitPanel::BURN_COLONY_BUTTON),
              pOwner->CanBurnColony(pArmy));
    EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CSingleUnitPanel::SEIZE_COLONY_BUTTON),
              pOwner->CanSeizeColony(pArmy));
    // For an army the burn button is shown even when it is disabled, unlike a fleet, which gets
    // none of the buttons.
    EXPECT_TRUE(panelwidgets::IsWidgetShown(pWindow, CSingleUnitPanel::BURN_COLONY_BUTTON));

    // A regiment gone elsewhere: one row fewer on the next update.
    int32_t const nRebuilds = Panel.GetRebuilds();
    // The regiment is taken out of the army before it is deleted, so the army holds no pointer to
    // freed memory when the frame runs.
    pArmy->RemoveSubUnit(pMercenary);
    delete pMercenary;
    Frame();
    // The smaller sub-unit count forces one rebuild, and the rebuilt list matches the army again.
    EXPECT_EQ(Panel.GetRebuilds(), nRebuilds + 1);
    EXPECT_EQ(RowSubUnits(pList), SubUnitsOf(pArmy));
}

TEST_F(unit_panels_world, AFleetShowsItsTransportCapacityAndNoColonyButtons)
{
    // The fleet starts with one big ship, then gets two transports, so the capacity counts only
    // part of the ships.
    CNavy* const pFleet = Fleet(18, 1);
    for (int32_t i = 0; i < 2; ++i)
    {
        CSubUnit* const pTransport = new CShip();
        pTransport->Create();
        pTransport->SetDefinition(Country("SRN")->GetSubunitTypePreferred(SUBUNIT_TRANSPORT));
        pTransport->SetStrength(CFixedPoint(1));
        pFleet->AddSubUnit(pTransport);
    }
    // The transport count must be 2 here, because the capacity text below is built from that
    // number.
    ASSERT_EQ(pFleet->GetTPC(), 2);
    Select(pFleet);
    CSingleUnitPanel& Panel = m_pScreen->Views().GetSingleUnitPanel();
    CFixedWindow* const pWindow = Panel.GetWindow();
    // The expected text is the panel's capacity key with NUM set to 2, rendered the same way the
    // panel's text is compared.
    CText Capacity = KeyText(CSingleUnitPanel::LOAD_CAPACITY_KEY);
    Capacity.Set(CString("NUM"), CString("2"));
    EXPECT_EQ(Text(pWindow, CSingleUnitPanel::LOAD_CAPACITY), TextString(Capacity).GetCharPtr());
    EXPECT_TRUE(panelwidgets::IsWidgetShown(pWindow, CSingleUnitPanel::LOAD_CAPACITY));
    // A fleet shows none of the three colony buttons, not even disabled ones.
    for (char const* pButton : {CSingleUnitPanel::ATTACK_NATIVES_BUTTON, CSingleUnitPanel::BURN_COLONY_BUTTON,
                                CSingleUnitPanel::SEIZE_COLONY_BUTTON})
    {
        EXPECT_FALSE(panelwidgets::IsWidgetShown(pWindow, pButton)) << pButton;
    }
    // There are three rows: the big ship and the two transports.
    EXPECT_EQ(Panel.GetRows().size(), 3u);
}

TEST_F(unit_panels_world, TheColonyButtonsPostTheirOrdersWithTheirSounds)
{
    CArmy* const pArmy = Army(26, 2);
    Select(pArmy);
    CSingleUnitPanel& Panel = m_pScreen->Views().GetSingleUnitPanel();
    // The sounds are cleared so that only the four button presses are compared.
    m_pScreen->m_Sounds.clear();
    Panel.AttackNatives();
    Panel.BurnColony();
    // Burn is pressed twice. Each press posts its own command and plays its own sound, and repeats
    // are not merged.
    Panel.BurnColony();
    Panel.SeizeColony();
    ASSERT_EQ(PostedOf<CAttackNativesCommand>().size(), 1u);
    ASSERT_EQ(PostedOf<CBurnColonyCommand>().size(), 2u);
    ASSERT_EQ(PostedOf<CSeizeColonyCommand>().size(), 1u);
    // The second burn order names the selected army.
    EXPECT_EQ(PostedOf<CBurnColonyCommand>()[1]->GetUnit().GetPtr(), pArmy);
    EXPECT_EQ(m_pScreen->m_Sounds,
              (std::vector<std::string>{"attacknatives", "burncolony", "burncolony", "seizecolony"}));
}

TEST_F(unit_panels_world, NextAndPreviousStepThroughTheCountrysUnitsAndWrap)
{
    // The country's units are taken in the country's own order. The cases below expect Next and
    // Prev to follow that order.
    std::vector<CUnit*> Units;
    for (CUnit* pUnit : Country("SRN")->GetUnits())
    {
        Units.push_back(pUnit);
    }
    ASSERT_GE(Units.size(), 2u);
    CSingleUnitPanel& Panel = m_pScreen->Views().GetSingleUnitPanel();
    struct SCase
    {
        size_t nFrom;
        bool bNext;
        size_t nTo;
    };
    size_t const nLast = Units.size() - 1;
    // Each case is a start index, a direction and the expected index. 0 next gives 1, the last
    // next wraps to 0, 0 previous wraps to the last, and 1 previous gives 0.
    SCase const Cases[] = {{0, true, 1}, {nLast, true, 0}, {0, false, nLast}, {1, false, 0}};
    for (SCase const& Case : Cases)
    {
        m_pScreen->Selection().DeselectAll();
        Select(Units[Case.nFrom]);
        ASSERT_EQ(Panel.GetUnit(), Units[Case.nFrom]);
        Case.bNext ? Panel.Next() : Panel.Prev();
        // The frame lets the selection and the panel catch up before the results are checked.
        Frame();
        EXPECT_EQ(m_pScreen->Selection().GetSelectedUnits(), (std::vector<CUnit*>{Units[Case.nTo]}))
            << Case.nFrom << (Case.bNext ? " next" : " previous");
        // Stepping also centres the view on the new unit's location, which is the last entry of
        // m_Centred.
        EXPECT_EQ(m_pScreen->m_Centred.back(), Units[Case.nTo]->GetLocation());
        EXPECT_EQ(Panel.GetUnit(), Units[Case.nTo]);
    }
    // A country with one unit: nothing happens.
    CArmy* const pLone = Army(26, 1, "CRV");
    std::vector<CUnit*> Others;
    for (CUnit* pUnit : Country("CRV")->GetUnits())
    {
        if (pUnit != pLone)
        {
            Others.push_back(pUnit);
        }
    }
    for (CUnit* pUnit : Others)
    {
        Country("CRV")->RemoveUnit(pUnit);
    }
    m_pScreen->Selection().DeselectAll();
    // The unit is set directly with nothing selected, so any selection after stepping could only
    // come from Next or Prev.
    Panel.SetUnit(pLone);
    size_t const nCentred = m_pScreen->m_Centred.size();
    Panel.Next();
    Panel.Prev();
    // No centring and no selection follow: with a single unit, stepping does nothing.
    EXPECT_EQ(m_pScreen->m_Centred.size(), nCentred);
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 0);
    // The units that were taken out are given back to their country after the check.
    for (CUnit* pUnit : Others)
    {
        Country("CRV")->AddUnit(pUnit);
    }
}

TEST_F(reorg_panel, ARowMovesItsRegimentToTheOtherUnitAndTheListsFollow)
{
    // Three regiments face one, so moves in both directions leave neither list empty.
    CArmy* const pFirst = Army(26, 3);
    CArmy* const pSecond = Army(26, 1);
    Open(pFirst, pSecond);
    EXPECT_EQ(Text(Panel().GetWindow(), CReorgPanel::FIRST_NAME), pFirst->GetName().GetCharPtr());
    EXPECT_EQ(Text(Panel().GetWindow(), CReorgPanel::SECOND_NAME), pSecond->GetName().GetCharPtr());
    EXPECT_EQ(RowSubUnits(Panel().GetList(true)), SubUnitsOf(pFirst));
    EXPECT_EQ(RowSubUnits(Panel().GetList(false)), SubUnitsOf(pSecond));
    // Rows in the left list use the left row window type, and rows in the right list use the right
    // type.
    EXPECT_EQ(Row(true, 0)->GetWindow()->GetName(), CString(CReorgEntry::LEFT_TYPE));
    EXPECT_EQ(Row(false, 0)->GetWindow()->GetName(), CString(CReorgEntry::RIGHT_TYPE));

    m_pScreen->m_Sounds.clear();
    // Each moved sub-unit is noted first, so its new owner can be checked after the posted
    // commands run.
    CSubUnit* const pMoved = Row(true, 1)->GetSubUnit();
    // Transfer only posts a command. The sub-units stay where they are until the posted commands
    // are executed.
    Row(true, 1)->Transfer();
    CSubUnit* const pBack = Row(false, 0)->GetSubUnit();
    Row(false, 0)->Transfer();
    std::vector<CTransferSubUnitCommand const*> const Transfers = PostedOf<CTransferSubUnitCommand>();
    ASSERT_EQ(Transfers.size(), 2u);
    EXPECT_EQ(m_pScreen->m_Sounds,
              (std::vector<std::string>{CReorgEntry::TRANSFER_SOUND, CReorgEntry::TRANSFER_SOUND}));
    m_pHeadless->ExecutePostedCommands();
    EXPECT_EQ(pMoved->GetUnit(), pSecond);
    EXPECT_EQ(pBack->GetUnit(), pFirst);
    int32_t const nRebuilds = Panel().GetRebuilds();
    // Update returns true while both units are still there.
    EXPECT_TRUE(Panel().Update());
    // Both counts came back to what they were: the lists stand as they are until a count differs.
    EXPECT_EQ(Panel().GetRebuilds(), nRebuilds);
    // One more move from left to right turns the counts from 3 and 1 into 2 and 2, so the next
    // update rebuilds once.
    Row(true, 0)->Transfer();
    m_pHeadless->ExecutePostedCommands();
    EXPECT_TRUE(Panel().Update());
    EXPECT_EQ(Panel().GetRebuilds(), nRebuilds + 1);
    EXPECT_EQ(RowSubUnits(Panel().GetList(true)), SubUnitsOf(pFirst));
    EXPECT_EQ(RowSubUnits(Panel().GetList(false)), SubUnitsOf(pSecond));
    // Closed with regiments on both sides: nothing disbanded.
    m_Posted.clear();
    // Neither unit is empty, so closing must post nothing, not even a disband.
    Panel().Close();
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(reorg_panel, EmptyingAUnitDisbandsItWhenThePanelCloses)
{
    CArmy* const pFirst = Army(26, 2);
    CArmy* const pSecond = Army(26, 1);
    Open(pFirst, pSecond);
    // Each pass moves the current top row, executes the command and updates, so row 0 is a fresh
    // row on the second pass.
    for (int32_t i = 0; i < 2; ++i)
    {
        Row(true, 0)->Transfer();
        m_pHeadless->ExecutePostedCommands();
        ASSERT_TRUE(Panel().Update());
    }
    EXPECT_EQ(pFirst->GetNumSubUnits(), 0);
    EXPECT_EQ(Panel().GetList(true)->GetNumberOfItems(), 0);
    m_Posted.clear();
    // Hiding the panel is what posts the disband for the emptied first army.
    m_pScreen->Views().HideReorganise();
    std::vector<CDisbandCommand const*> const Disbands = PostedOf<CDisbandCommand>();
    ASSERT_EQ(Disbands.size(), 1u);
    EXPECT_EQ(Disbands[0]->GetUnit().GetPtr(), pFirst);
    // Hidden twice: nothing more.
    m_pScreen->Views().HideReorganise();
    EXPECT_EQ(PostedOf<CDisbandCommand>().size(), 1u);
}

TEST_F(reorg_panel, UnitsThatPartOrGoCloseThePanelWithoutBeingRead)
{
    CArmy* const pFirst = Army(26, 1);
    CArmy* const pSecond = Army(26, 1);
    Open(pFirst, pSecond);
    // Moving the second army to another province parts the pair, and the next frame closes the
    // panel.
    pSecond->SetLocation(Province(27));
    Frame();
    EXPECT_FALSE(Panel().IsShown());

    CArmy* const pThird = Army(26, 2);
    CArmy* const pDoomed = Army(26, 1);
    Open(pThird, pDoomed);
    // The unit leaves the game (a battle lost, a merge) while the panel shows it.
    Country("SRN")->RemoveUnit(pDoomed);
    delete pDoomed;
    EXPECT_EQ(Panel().GetSecond(), nullptr);
    // Update reports false once one of its units is gone, and the next frame closes the panel.
    EXPECT_FALSE(Panel().Update());
    m_Posted.clear();
    Frame();
    EXPECT_FALSE(Panel().IsShown());
    // This close posts no disband, because the remaining unit still has its regiments.
    EXPECT_TRUE(PostedOf<CDisbandCommand>().empty());
    // A row whose target is gone moves nothing.
    pFirst->SetLocation(Province(26));
    Open(pThird, pFirst);
    // The row is taken before its target unit is deleted.
    CReorgEntry* const pRow = Row(true, 0);
    Country("SRN")->RemoveUnit(pFirst);
    delete pFirst;
    m_Posted.clear();
    // A transfer to a unit that no longer exists posts nothing.
    pRow->Transfer();
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(reorg_panel, AMercenaryRowShowsOnlyTheMercenaryBandAndAScrolledListKeepsItsPlace)
{
    // Twelve mercenary regiments on the left give enough rows to need a scroll bar.
    CArmy* const pFirst = Raise<CArmy>("SRN", 26, 12, SUBUNIT_INFANTRY, true);
    CArmy* const pSecond = Army(26, 1);
    Open(pFirst, pSecond);
    // The bands are checked twice, with the window hidden and shown in between, so they must still
    // be right after the panel is shown again.
    for (int32_t nShow = 0; nShow < 2; ++nShow)
    {
        CFixedWindow* const pMercenary = RowWindow(Row(true, 0));
        CFixedWindow* const pOrdinary = RowWindow(Row(false, 0));
        EXPECT_TRUE(panelwidgets::IsWidgetShown(pMercenary, "band_reorg_mercenary_regiment"));
        EXPECT_FALSE(panelwidgets::IsWidgetShown(pMercenary, "band_reorg_regiment"));
        EXPECT_TRUE(panelwidgets::IsWidgetShown(pOrdinary, "band_reorg_regiment"));
        EXPECT_FALSE(panelwidgets::IsWidgetShown(pOrdinary, "band_reorg_mercenary_regiment"));
        Panel().GetWindow()->Hide();
        Panel().GetWindow()->Show();
    }
    CScrollbar* const pScrollbar = Panel().GetList(true)->GetScrollbar();
    ASSERT_NE(pScrollbar, nullptr);
    ASSERT_GT(pScrollbar->GetMax(), 1.0f) << "twelve rows need a scroll bar";
    // The list is scrolled to the end, and then the last of the twelve rows (index 11) is moved
    // away.
    pScrollbar->SetValue(1.0f, true);
    Row(true, 11)->Transfer();
    m_pHeadless->ExecutePostedCommands();
    ASSERT_TRUE(Panel().Update());
    EXPECT_EQ(Panel().GetList(true)->GetNumberOfItems(), 11);
    // After the rebuild to eleven rows, the scroll bar still reads 1.0 instead of jumping back to
    // the top.
    EXPECT_FLOAT_EQ(Panel().GetList(true)->GetScrollbar()->GetValue(), 1.0f);
}
