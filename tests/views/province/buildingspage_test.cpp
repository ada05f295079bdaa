// The buildings page: how its slots fall into rows, which building each stands for and what its button and overlay
// show, the price shown at the treasury exactly, and the one command a slot orders.
#include <gtest/gtest.h>

#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/widgets3d.h"
#include "views/ingame/ingamesample.h"
#include "views/province/buildingspage.h"
#include "views/province/provinceview.h"

namespace
{
// Counts the slots in each of the three rows; rows are numbered from 1, so row r is tallied at
// index r - 1, and a row no slot falls in stays at zero.
std::vector<int32_t> RowSizes(std::vector<CBuildBuildingsView::SSlot> const& slots)
{
    std::vector<int32_t> sizes(3, 0);
    for (CBuildBuildingsView::SSlot const& slot : slots)
    {
        ++sizes[static_cast<size_t>(slot.m_nRow - 1)];
    }
    return sizes;
}

TEST(buildings_page_layout, OrdinaryBuildingsSplitInTwoRowsWithTheFortClosingTheSecond)
{
    struct SCase
    {
        int32_t nRefinery;
        int32_t nFort;
        std::vector<int32_t> Rows;
    };
    // With refinery index R and fort index F, buildings 1 to R - 1 are ordinary, R to F - 1 are
    // manufactories filling row 3, and one fort slot closes row 2; for R = 7 and F = 13, row 1
    // holds 1 to 3, row 2 holds 4 to 6 plus the fort slot, and row 3 holds 7 to 12.
    SCase const cases[] = {
        {10, 14, {5, 5, 4}}, // even: R / 2 in row 1, the fort slot after buildings 6 to 9
        {7, 13, {3, 4, 6}},  // odd: (R - 1) / 2 in row 1
        {1, 1, {0, 1, 0}},   // no ordinary building, no manufactory: the fort slot alone
    };
    for (SCase const& c : cases)
    {
        std::vector<CBuildBuildingsView::SSlot> const slots = CBuildBuildingsView::LayOut(c.nRefinery, c.nFort);
        EXPECT_EQ(RowSizes(slots), c.Rows) << c.nRefinery;
        // F - 1 numbered buildings plus the single fort slot make F slots.
        EXPECT_EQ(static_cast<int32_t>(slots.size()), c.nFort) << "one slot per building up to the first fort";
        // The order check below walks the slots, so an empty layout stops the case here.
        ASSERT_FALSE(slots.empty());
        // Slot order: ordinary buildings, the fort slot, manufactories.
        int32_t expected = 1;
        for (CBuildBuildingsView::SSlot const& slot : slots)
        {
            if (slot.m_nBuilding == CBuildBuildingsView::FORT_SLOT)
            {
                EXPECT_EQ(slot.m_nRow, 2);
                continue;
            }
            EXPECT_EQ(slot.m_nBuilding, expected++);
        }
    }
    // Indices that cannot be rows give no slots.
    EXPECT_TRUE(CBuildBuildingsView::LayOut(0, 5).empty());
    EXPECT_TRUE(CBuildBuildingsView::LayOut(6, 5).empty());
}

// Fixture over the sample in-game screen; its helpers reach the province panel, its buildings
// page, and the player's country and capital through the current game state.
class buildings_page_on_screen : public ingamesample::sample_screen
{
protected:
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CBuildBuildingsView& Page() const
    {
        // The page is fetched by its page id and cast down to the buildings page type.
        return *dynamic_cast<CBuildBuildingsView*>(Panel().GetPageView(CProviceView::PAGE_BUILD_BUILDINGS));
    }
    static CProvince* Capital()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        return pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    }
    static CCountry* Player()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        return pGame->GetCountry(pGame->GetPlayer());
    }
    // Selects the capital, switches the panel to the buildings page, then idles once so the page
    // fills its slots before a test reads them.
    void Open()
    {
        m_pIdler->SelectProvince(Capital());
        Panel().ShowBuildBuildingsView();
        m_pIdler->Idle();
    }
    // The first slot of an ordinary building the player may build in the capital.
    CBuildBuildingsView::SSlot const* BuildableSlot() const
    {
        for (CBuildBuildingsView::SSlot const& slot : Page().GetSlots())
        {
            CBuilding const* const pBuilding = Page().SlotBuilding(slot);
            // The fort slot is skipped, as are slots the page maps to no building, and the
            // building must pass the country's permission check for the capital.
            if (slot.m_nBuilding != CBuildBuildingsView::FORT_SLOT && pBuilding != nullptr &&
                Player()->IsBuildingAllowed(pBuilding, Capital()))
            {
                return &slot;
            }
        }
        return nullptr;
    }
};

TEST_F(buildings_page_on_screen, SlotsStandForTheDatabaseAndTheNextFortLevel)
{
    Build();
    Open();
    ASSERT_EQ(Panel().GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    int32_t const fort = pBuildings->GetBuilding(CString("fort1"))->GetIndex();
    // One slot per building index below the first fort, as the layout test requires.
    ASSERT_EQ(static_cast<int32_t>(Page().GetSlots().size()), fort);
    for (CBuildBuildingsView::SSlot const& slot : Page().GetSlots())
    {
        ASSERT_NE(slot.m_pButton, nullptr);
        ASSERT_NE(slot.m_pOverlay, nullptr);
        EXPECT_TRUE(slot.m_pButton->IsShown());
        CBuilding const* const pBuilding = Page().SlotBuilding(slot);
        ASSERT_NE(pBuilding, nullptr);
        // The fort slot stands for the lowest fort level the capital has not built, so every level
        // from the first fort up to it must already stand.
        if (slot.m_nBuilding == CBuildBuildingsView::FORT_SLOT)
        {
            EXPECT_FALSE(Capital()->HasBuilding(pBuilding)) << "the next level the capital lacks";
            EXPECT_GE(pBuilding->GetIndex(), fort);
            for (int32_t level = fort; level < pBuilding->GetIndex(); ++level)
            {
                EXPECT_TRUE(Capital()->HasBuilding(pBuildings->GetBuilding(level))) << level;
            }
        }
        // The slot's shown number and the button's frame are both the building's index.
        EXPECT_EQ(slot.m_nShown, pBuilding->GetIndex());
        EXPECT_EQ(slot.m_pButton->GetFrame(), pBuilding->GetIndex());
        // The built overlay appears exactly when the capital has the building.
        EXPECT_EQ(slot.m_nOverlay == CBuildBuildingsView::OVERLAY_BUILT, Capital()->HasBuilding(pBuilding));
        EXPECT_EQ(slot.m_bEnabled, slot.m_pButton->GetState() != BUTTON_DISABLED);
        EXPECT_FALSE(Page().GetToolTip(slot.m_pButton).IsEmpty());
        EXPECT_EQ(Page().GetToolTip(slot.m_pOverlay).m_MainText, Page().GetToolTip(slot.m_pButton).m_MainText);
    }
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}

TEST_F(buildings_page_on_screen, ACostEqualToTheTreasuryBuildsAndShowsThePrice)
{
    Build();
    Open();
    CBuildBuildingsView::SSlot const* const pSlot = BuildableSlot();
    ASSERT_NE(pSlot, nullptr);
    CBuilding const* const pBuilding = Page().SlotBuilding(*pSlot);
    // Kept so the treasury is put back after the cases.
    CFixedPoint const saved = Player()->GetTreasury();
    struct SCase
    {
        char const* pName;
        CFixedPoint delta;
        bool bEnabled;
        bool bPrice;
    };
    // The button is enabled whenever the treasury covers the cost, equality included; the price
    // appears in the tooltip only once the treasury is not above the cost.
    SCase const cases[] = {
        {"more than the cost", CFixedPoint(1), true, false},
        {"the cost exactly", CFixedPoint(0), true, true},
        {"less than the cost", CFixedPoint(-1), false, true},
    };
    // The expected price line is built as the page is expected to build it: the BUILDPRICE text
    // with PRICE set to the cost at two decimals.
    CText price = KeyText("BUILDPRICE");
    price.Set(CString("PRICE"), NumberText("%.2f", static_cast<double>(Player()->GetBuildCost(pBuilding).Get())));
    std::string const priceText = TextString(price).GetCharPtr();
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // ChangeTreasury takes a difference, so adding cost + delta - treasury sets the treasury
        // to cost + delta; with treasury 500, cost 120 and delta -1 the change is -381, leaving
        // 119.
        Player()->ChangeTreasury(Player()->GetBuildCost(pBuilding) + c.delta - Player()->GetTreasury());
        // Update makes the page recompute the slot from the new treasury.
        Page().Update();
        EXPECT_EQ(pSlot->m_bEnabled, c.bEnabled);
        std::string const main = Page().GetToolTip(pSlot->m_pButton).m_MainText.GetCharPtr();
        EXPECT_EQ(main.find(priceText) != std::string::npos, c.bPrice) << main;
        // rfind from position 0 can only match at the start, so the main text must begin with the
        // building's name followed by a newline.
        EXPECT_EQ(main.rfind(std::string(pBuilding->GetName().GetCharPtr()) + "\n", 0), 0u);
    }
    Player()->ChangeTreasury(saved - Player()->GetTreasury());
}

TEST_F(buildings_page_on_screen, ASlotOrdersItsBuildingWithOneCommand)
{
    Build();
    Open();
    CBuildBuildingsView::SSlot const* const pSlot = BuildableSlot();
    ASSERT_NE(pSlot, nullptr);
    CBuilding const* const pBuilding = Page().SlotBuilding(*pSlot);
    std::vector<std::pair<int32_t, int32_t>> ordered;
    int32_t others = 0;
    s_pMenuGame->SetPostHook(
        [&](CCommand const& Command)
        {
            if (auto const* pOrder = dynamic_cast<CConstructBuildingCommand const*>(&Command))
            {
                ordered.emplace_back(pOrder->GetBuilding(), pOrder->GetProvince());
            }
            else
            {
                ++others;
            }
            return false;
        });
    size_t const index = static_cast<size_t>(pSlot - Page().GetSlots().data());
    // A confirming building opens a dialog, which shows as one more updateable on the idler.
    int32_t const dialogs = m_pIdler->GetNumberOfUpdateables();
    Page().BuildSlot(index);
    // Buildings that need confirmation post nothing yet; the others post one construction command
    // for the capital straight away.
    if (pBuilding->Confirm())
    {
        EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), dialogs + 1) << "asked first";
        EXPECT_TRUE(ordered.empty());
    }
    else
    {
        EXPECT_EQ(ordered, (std::vector<std::pair<int32_t, int32_t>>{{pBuilding->GetIndex(), Capital()->GetID()}}));
    }
    // The question, answered yes, orders the same; answered no, nothing.
    ordered.clear();
    {
        // The dialogs are built directly here; declining posts nothing, accepting posts the order,
        // and a dialog without a building is invalid and posts nothing when accepted.
        CConfirmBuilding no(*m_pIdler, pBuilding, Capital(), m_pRZ5Gui, m_pIdler->GetSet());
        EXPECT_NE(std::string(no.GetDescriptionText().GetCharPtr()).find(pBuilding->GetName().GetCharPtr()),
                  std::string::npos);
        no.OnDecline();
        CConfirmBuilding yes(*m_pIdler, pBuilding, Capital(), m_pRZ5Gui, m_pIdler->GetSet());
        yes.OnAccept();
        CConfirmBuilding none(*m_pIdler, nullptr, Capital(), m_pRZ5Gui, m_pIdler->GetSet());
        EXPECT_FALSE(none.IsValid());
        none.OnAccept();
    }
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(ordered, (std::vector<std::pair<int32_t, int32_t>>{{pBuilding->GetIndex(), Capital()->GetID()}}));
    // No command of any other kind was posted through the whole test.
    EXPECT_EQ(others, 0);
}
} // namespace
