// The province panel: the face a province's owner calls for, the city scene's settings, the page switching and the
// way back from the centre of trade, without a screen; with the sample interface, the page buttons by cores and
// ports, the discovery of a foreign capital as the one command it posts, and a game left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/session/headlessgame.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "support/samplegame.h"
#include "views/ingame/ingamesample.h"
#include "views/province/provinceview.h"
#include "views/province/subprovinceview.h"
#include "views/support/screenharness.h"

namespace
{
// The idler the panel asks who plays: the sample game's local player; it keeps no session.
class CPanelPlayerIdler : public CRZ5Idler
{
public:
    // Stands in for the game's idler: no session, the local human's country as player, and
    // HideCityView only counts its calls so tests can see when the panel asks to be closed.
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCurrentGameState::GetInstance()->GetLocalHuman().GetCountryTag(); }
    void HideCityView() override { ++m_nHides; }
    int32_t m_nHides = 0;
};

CCurrentGameState* PanelGame()
{
    return CCurrentGameState::AccessInstance();
}

CCountry* PanelPlayer()
{
    return PanelGame()->GetCountry(PanelGame()->GetLocalHuman().GetCountryTag());
}

CProvince* PanelCapital()
{
    return PanelGame()->GetProvince(PanelPlayer()->GetCapital());
}

// The first land province that fits: of another country and settled, or of nobody.
CProvince* FindPanelProvince(bool owned)
{
    int32_t const player = PanelGame()->GetLocalHuman().GetCountryTag().GetID();
    for (CProvince* pProvince : PanelGame()->GetProvinces())
    {
        if (pProvince == nullptr || pProvince->GetID() <= 0 || pProvince->GetTemplate() == nullptr ||
            !pProvince->GetTemplate()->IsLand())
        {
            continue;
        }
        bool const hasOwner = pProvince->GetOwner().IsValid();
        if (owned && hasOwner && pProvince->GetOwner().GetID() != player && pProvince->IsCity())
        {
            return pProvince;
        }
        if (!owned && !hasOwner)
        {
            return pProvince;
        }
    }
    return nullptr;
}

std::vector<CCountryTag> CoreVector(CList<CCountryTag> const& cores)
{
    std::vector<CCountryTag> tags;
    for (CCountryTag const& core : cores)
    {
        tags.push_back(core);
    }
    return tags;
}

// A second own province beside the capital, or null.
CProvince* OtherOwnProvince()
{
    // The first non-colony province the player owns other than the capital, in the game's province
    // order.
    for (CProvince* pProvince : PanelGame()->GetProvinces())
    {
        if (pProvince != nullptr && pProvince != PanelCapital() && pProvince->GetOwner().IsValid() &&
            pProvince->GetOwner().GetID() == PanelPlayer()->GetCountryTag().GetID() && !pProvince->IsColony())
        {
            return pProvince;
        }
    }
    return nullptr;
}

class province_view_without_screen : public ::testing::Test
{
protected:
    // The world is loaded and the SRN game started once for the whole suite. Every test shares
    // that game state, so tests that change it put it back.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        s_pGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }

    static inline CHeadlessGame* s_pGame = nullptr;
    CPanelPlayerIdler m_Idler;
};

TEST_F(province_view_without_screen, TheOwnerChoosesTheFace)
{
    struct SCase
    {
        char const* pName;
        CProvince* pProvince;
        bool bCity;
        bool bColony;
    };
    SCase const cases[] = {
        {"own province", PanelCapital(), true, false},
        {"foreign province", FindPanelProvince(true), false, false},
        {"uncolonised province", FindPanelProvince(false), false, true},
    };
    // Built with the idler and two nulls, the view has no screen to draw on.
    CProviceView view(m_Idler, nullptr, nullptr);
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_NE(c.pProvince, nullptr);
        // The province is set before Show; the view takes its face from the province's owner.
        view.ChangeProvince(c.pProvince);
        view.Show();
        EXPECT_TRUE(view.IsShown());
        EXPECT_EQ(view.GetProvince(), c.pProvince);
        EXPECT_EQ(view.GetNameText(), c.pProvince->GetName());
        EXPECT_EQ(view.IsCityViewShown(), c.bCity);
        EXPECT_EQ(view.IsColonyShown(), c.bColony);
        EXPECT_EQ(view.GetPage(), CProviceView::PAGE_OVERVIEW);
        EXPECT_TRUE(view.GetPageView(CProviceView::PAGE_OVERVIEW)->IsShown());
        EXPECT_EQ(view.GetPageView(CProviceView::PAGE_OVERVIEW)->GetProvince(), c.pProvince);
        view.PreformHide();
        EXPECT_FALSE(view.IsShown());
        EXPECT_FALSE(view.IsCityViewShown());
        EXPECT_FALSE(view.IsColonyShown());
        EXPECT_FALSE(view.GetPageView(CProviceView::PAGE_OVERVIEW)->IsShown());
    }
    // Checked once after all three cases, so none of them looked a name up.
    EXPECT_TRUE(view.GetMissingNames().empty()) << "without a screen nothing is looked up";
}

TEST_F(province_view_without_screen, ShowWithoutAProvinceDoesNothingAndTheCloseButtonAsksTheIdler)
{
    CProviceView view(m_Idler, nullptr, nullptr);
    // Showing with no province set leaves the panel hidden.
    view.Show();
    EXPECT_FALSE(view.IsShown());
    view.ChangeProvince(PanelCapital());
    view.Show();
    // Hide is expected to go to the idler's HideCityView, counted exactly once, and to leave the
    // panel not shown.
    view.Hide();
    EXPECT_EQ(m_Idler.m_nHides, 1);
    EXPECT_FALSE(view.IsShown());
}

TEST_F(province_view_without_screen, ActivityGrowsWithTheTownUpToFortyThousand)
{
    struct SCase
    {
        float fSize;
        float fActivity;
    };
    // Activity is the size over 40000, capped at 1: 10000 gives 0.25, 20000 gives 0.5, and 80000
    // stays at 1.
    SCase const cases[] = {{0.0f, 0.0f}, {10000.0f, 0.25f}, {20000.0f, 0.5f}, {40000.0f, 1.0f}, {80000.0f, 1.0f}};
    for (SCase const& c : cases)
    {
        EXPECT_FLOAT_EQ(CProviceView::ActivityLevel(CFixedPoint(c.fSize)), c.fActivity) << c.fSize;
    }
}

TEST_F(province_view_without_screen, AnOwnProvinceGivesTheSceneTheSameSettingsEachTime)
{
    CProvince* const pCapital = PanelCapital();
    CProvince* const pOther = OtherOwnProvince();
    ASSERT_NE(pOther, nullptr);
    CProviceView view(m_Idler, nullptr, nullptr);
    view.ChangeProvince(pCapital);
    // Capital, then another province, then the capital again: the third reading must match the
    // first, so nothing from the other province carries over.
    SCityScene const first = view.GetCityScene();
    view.ChangeProvince(pOther);
    SCityScene const other = view.GetCityScene();
    view.ChangeProvince(pCapital);
    SCityScene const again = view.GetCityScene();
    EXPECT_EQ(first.m_nProvince, pCapital->GetID());
    EXPECT_EQ(again.m_fLightBlend1, first.m_fLightBlend1);
    EXPECT_EQ(again.m_fLightBlend2, first.m_fLightBlend2);
    EXPECT_EQ(again.m_Buildings, first.m_Buildings);
    EXPECT_NE(other.m_fLightBlend1, first.m_fLightBlend1) << "each province has its own light";
    // Both light blends must lie in the range from 0 up to but not including 1.
    for (float const blend : {first.m_fLightBlend1, first.m_fLightBlend2})
    {
        EXPECT_GE(blend, 0.0f);
        EXPECT_LT(blend, 1.0f);
    }
    EXPECT_FLOAT_EQ(first.m_fActivity, CProviceView::ActivityLevel(pCapital->GetCitySize()));
    EXPECT_EQ(first.m_nFortSize, pCapital->GetFortLevel());
    EXPECT_EQ(first.m_bHarbourWater, pCapital->HasPort());
    // Exactly the building types the province has, in database order.
    std::vector<CString> expected;
    for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
    {
        if (pCapital->HasBuilding(pBuilding))
        {
            expected.push_back(pBuilding->GetKey());
        }
    }
    EXPECT_EQ(first.m_Buildings, expected);
    // A foreign province leaves the scene as it was.
    view.ChangeProvince(FindPanelProvince(true));
    EXPECT_EQ(view.GetCityScene().m_nProvince, pCapital->GetID());
}

TEST_F(province_view_without_screen, TheCentreOfTradeAndBackReturnToTheProvinceBefore)
{
    CProvince* const pCapital = PanelCapital();
    CCenterOfTrade const* const pCot = pCapital->GetCenterOfTrade();
    ASSERT_NE(pCot, nullptr);
    ASSERT_NE(pCot->GetLocation(), nullptr);
    CProviceView view(m_Idler, nullptr, nullptr);
    view.ChangeProvince(pCapital);
    view.Show();
    // The army page is opened first so the test can check that the trade page replaces it.
    view.ShowBuildArmyView();
    // The trade page moves the panel to the province holding the centre and remembers the capital
    // as the one to return to.
    view.ShowCotView();
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_COT);
    EXPECT_EQ(view.GetProvince(), pCot->GetLocation());
    EXPECT_EQ(view.GetReturnProvince(), pCapital);
    EXPECT_TRUE(view.GetPageView(CProviceView::PAGE_COT)->IsShown());
    EXPECT_EQ(view.GetPageView(CProviceView::PAGE_COT)->GetProvince(), pCot->GetLocation());
    EXPECT_FALSE(view.GetPageView(CProviceView::PAGE_BUILD_ARMY)->IsShown());
    // Back returns to the remembered province on the overview and clears the remembered province.
    view.Back();
    EXPECT_EQ(view.GetProvince(), pCapital);
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_OVERVIEW);
    EXPECT_EQ(view.GetReturnProvince(), nullptr);
    EXPECT_TRUE(view.GetPageView(CProviceView::PAGE_OVERVIEW)->IsShown());
    EXPECT_FALSE(view.GetPageView(CProviceView::PAGE_COT)->IsShown());
    // The spies open beside the current page, which stays.
    view.ShowBuildBuildingsView();
    view.ShowSendSpies();
    EXPECT_TRUE(view.IsSpyShown());
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    EXPECT_TRUE(view.GetPageView(CProviceView::PAGE_BUILD_BUILDINGS)->IsShown());
}

TEST_F(province_view_without_screen, ReopeningKeepsTheRegimentPageOnlyWhereThePlayerHoldsACore)
{
    CProvince* const pCapital = PanelCapital();
    CProvince* const pOther = OtherOwnProvince();
    ASSERT_NE(pOther, nullptr);
    CCountryTag const player = PanelPlayer()->GetCountryTag();
    ASSERT_TRUE(pCapital->IsCore(player));
    // If the other province is a core of the player's, that core is removed for the test and put
    // back at the end.
    bool const otherWasCore = pOther->IsCore(player);
    if (otherWasCore)
    {
        pOther->RemoveAsCore(player, false);
    }
    CProviceView view(m_Idler, nullptr, nullptr);
    view.ChangeProvince(pCapital);
    view.Show();
    view.ShowBuildArmyView();
    // Open already: a province with the player's core keeps the page.
    view.ChangeProvince(pCapital);
    view.Show();
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_BUILD_ARMY);
    EXPECT_EQ(view.GetPageView(CProviceView::PAGE_BUILD_ARMY)->GetProvince(), pCapital);
    // Without it the overview opens.
    view.ChangeProvince(pOther);
    view.Show();
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_OVERVIEW);
    // A closed panel always opens on the overview.
    view.ShowBuildArmyView();
    view.PreformHide();
    view.ChangeProvince(pCapital);
    view.Show();
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_OVERVIEW);
    if (otherWasCore)
    {
        pOther->AddAsCore(player, false);
    }
}

TEST_F(province_view_without_screen, AHoveredHouseExplainsItsBuilding)
{
    // Building 1 serves as a known building key that can be clicked.
    CBuilding const* const pBuilding = CBuildingDataBase::GetInstance()->GetBuilding(1);
    ASSERT_NE(pBuilding, nullptr);
    CProviceView view(m_Idler, nullptr, nullptr);
    EXPECT_TRUE(view.GetToolTip().IsEmpty());
    EXPECT_TRUE(CProviceView::IsClickale(pBuilding->GetKey()));
    EXPECT_FALSE(CProviceView::IsClickale(CString("house_3")));
    view.SetMouseOver(pBuilding->GetKey());
    EXPECT_TRUE(view.IsMouseOver());
    EXPECT_EQ(view.GetToolTip().m_MainText, pBuilding->GetName());
    EXPECT_EQ(view.GetToolTip().m_SecondText, pBuilding->GetFullDescription());
    // A name that matches no building becomes the main text as it stands, with no second text, and
    // does not count as hovering a building.
    view.SetMouseOver(CString("house_3"));
    EXPECT_FALSE(view.IsMouseOver());
    EXPECT_EQ(view.GetToolTip().m_MainText, CString("house_3"));
    EXPECT_TRUE(view.GetToolTip().m_SecondText.IsEmpty());
    view.ResetMouseOver();
    EXPECT_TRUE(view.GetToolTip().IsEmpty());
    // A clicked house shows its building's information; an unknown one nothing.
    view.BuildingClicked(CString("house_3"));
    EXPECT_FALSE(view.IsBuildingInfoShown());
    view.BuildingClicked(pBuilding->GetKey());
    EXPECT_TRUE(view.IsBuildingInfoShown());
    EXPECT_EQ(view.GetBuildingInfo()[0], pBuilding->GetName());
    // Resetting the town closes the building information and returns the panel to the overview.
    view.ResetCityView();
    EXPECT_FALSE(view.IsBuildingInfoShown());
    EXPECT_EQ(view.GetPage(), CProviceView::PAGE_OVERVIEW);
}

// With the sample interface on the in-game screen.
class province_panel_on_screen : public ingamesample::sample_screen
{
protected:
    // These helpers dereference the panel and the looked-up button without checks; a name the
    // panel does not know would fail here.
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    EButtonState State(char const* pButton) const { return Panel().GetPageButton(pButton)->GetState(); }
    bool Visible(char const* pButton) const { return Panel().GetPageButton(pButton)->IsShown(); }
};

TEST_F(province_panel_on_screen, BuildButtonsFollowTheCoresAndTheNavyThePort)
{
    Build();
    CProvince* const pCapital = PanelCapital();
    CCountryTag const player = PanelPlayer()->GetCountryTag();
    CCountryTag const other = FindPanelProvince(true)->GetOwner();
    // The capital's cores are saved before the cases and restored after them.
    std::vector<CCountryTag> const saved = CoreVector(pCapital->GetCores());
    // Every current core is removed, walking a copy, then the given ones are added; the false flag
    // is passed through as it stands.
    auto setCores = [&](std::vector<CCountryTag> const& cores)
    {
        for (CCountryTag const& core : CoreVector(pCapital->GetCores()))
        {
            pCapital->RemoveAsCore(core, false);
        }
        for (CCountryTag const& core : cores)
        {
            pCapital->AddAsCore(core, false);
        }
    };
    struct SCase
    {
        char const* pName;
        std::vector<CCountryTag> Cores;
        EButtonState eArmy;
        EButtonState eNavy;
    };
    // With the player's core both build buttons are up; with others' cores only, army stays up and
    // navy is disabled; with none, both are disabled. The building button is up in every case.
    SCase const cases[] = {
        {"the player's core", {player}, BUTTON_UP, BUTTON_UP},
        {"others' cores only", {other}, BUTTON_UP, BUTTON_DISABLED},
        {"no core", {}, BUTTON_DISABLED, BUTTON_DISABLED},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        setCores(c.Cores);
        // Opening the capital again applies the cores just set to the buttons.
        m_pIdler->SetCityView(pCapital);
        EXPECT_EQ(State(CProviceView::BUILD_ARMY_BUTTON), c.eArmy);
        EXPECT_EQ(State(CProviceView::BUILD_NAVY_BUTTON), c.eNavy);
        EXPECT_EQ(State(CProviceView::BUILD_BUILDING_BUTTON), BUTTON_UP);
        // The navy button shows when the capital has a port and the player may build ships,
        // whatever the cores.
        EXPECT_EQ(Visible(CProviceView::BUILD_NAVY_BUTTON), pCapital->HasPort() && PanelPlayer()->AllowedToBuildShips());
    }
    setCores(saved);
    // A foreign province disables and hides all three.
    m_pIdler->SetCityView(FindPanelProvince(true));
    for (char const* pButton : {CProviceView::BUILD_ARMY_BUTTON, CProviceView::BUILD_NAVY_BUTTON,
                                CProviceView::BUILD_BUILDING_BUTTON})
    {
        EXPECT_EQ(State(pButton), BUTTON_DISABLED) << pButton;
        EXPECT_FALSE(Visible(pButton)) << pButton;
    }
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}

TEST_F(province_panel_on_screen, PageButtonsSwitchPagesAndOpeningAndClosingLeaveTheGameAsItWas)
{
    Build();
    uint64_t const before = ComputeDigest(*PanelGame());
    int32_t posted = 0;
    s_pMenuGame->SetPostHook(
        [&posted](CCommand const&)
        {
            ++posted;
            return false;
        });
    m_pIdler->SetCityView(PanelCapital());
    ASSERT_TRUE(Panel().IsShown());
    // NotifyClicked runs the button's click handling with no mouse, so the page change alone is
    // tested.
    Panel().GetPageButton(CProviceView::BUILD_BUILDING_BUTTON)->NotifyClicked();
    EXPECT_EQ(Panel().GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    Panel().GetPageButton(CProviceView::BUILD_ARMY_BUTTON)->NotifyClicked();
    EXPECT_EQ(Panel().GetPage(), CProviceView::PAGE_BUILD_ARMY);
    // Three idle frames give the open pages a chance to post commands or change the game before
    // the check.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    m_pIdler->SetCityView(FindPanelProvince(false));
    EXPECT_TRUE(Panel().IsColonyShown());
    m_pIdler->HideCityView();
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(posted, 0);
    // Equal digests mean the game state is as it was before the panel opened.
    EXPECT_EQ(FormatDigest(ComputeDigest(*PanelGame())), FormatDigest(before));
}

TEST_F(province_panel_on_screen, AnUndiscoveredForeignCapitalIsDiscoveredOncePerOpening)
{
    Build();
    CProvince* const pForeign = FindPanelProvince(true);
    CCountry const* const pOwner = PanelGame()->GetCountry(pForeign->GetOwner());
    CProvince* const pCapital = PanelGame()->GetProvince(pOwner->GetCapital());
    CCountryTag const player = PanelPlayer()->GetCountryTag();
    bool const wasDiscovered = pCapital->IsDiscovered(player);
    // The capital is made unknown for the test; the end of the test puts its discovery back as it
    // was.
    pCapital->UnDiscover(player);
    std::vector<std::pair<int32_t, int32_t>> discoveries;
    int32_t others = 0;
    // Discovery commands are recorded as (country id, province id) pairs; every other command is
    // counted apart.
    s_pMenuGame->SetPostHook(
        [&](CCommand const& Command)
        {
            if (auto const* pDiscover = dynamic_cast<CDiscoverCommand const*>(&Command))
            {
                discoveries.emplace_back(pDiscover->GetCountry().GetID(), pDiscover->GetProvince());
            }
            else
            {
                ++others;
            }
            return false;
        });
    // The capital stays unknown between the two openings, so each opening is expected to post one
    // discovery command.
    m_pIdler->SetCityView(pForeign);
    EXPECT_FALSE(Panel().IsDiplomacyShown()) << "not before the capital is known";
    m_pIdler->SetCityView(pForeign);
    s_pMenuGame->SetPostHook({});
    // Two identical pairs are expected: the player's id with the foreign capital's id, once per
    // opening.
    std::vector<std::pair<int32_t, int32_t>> const expected(2, {player.GetID(), pCapital->GetID()});
    EXPECT_EQ(discoveries, expected);
    EXPECT_EQ(others, 0);
    // Once the capital is known by hand, the diplomacy page shows for the foreign province.
    pCapital->Discover(player);
    m_pIdler->SetCityView(pForeign);
    EXPECT_TRUE(Panel().IsDiplomacyShown());
    if (!wasDiscovered)
    {
        pCapital->UnDiscover(player);
    }
}
} // namespace

namespace
{
// Every shown widget of the screen asked for its tooltip through the interface's chain, with the panel open on an
// own, a foreign and an uncolonised province, and the scene's houses hovered.
TEST_F(province_panel_on_screen, HoveringThePanelPostsNothingAndKeepsTheDigest)
{
    Build();
    // The watch records the commands posted under this name; Finish returns their count and
    // GetPath tells where they were written.
    screenharness::CCommandWatch watch(*s_pMenuGame, "province_hover");
    int32_t explained = 0;
    for (CProvince* pProvince : {PanelCapital(), FindPanelProvince(true), FindPanelProvince(false)})
    {
        ASSERT_NE(pProvince, nullptr);
        // Only owned provinces have an owner's capital; the uncolonised one gets null, which
        // passes the check below.
        CProvince* const pOwnerCapital =
            pProvince->GetOwner().IsValid()
                ? PanelGame()->GetProvince(PanelGame()->GetCountry(pProvince->GetOwner())->GetCapital())
                : nullptr;
        // Known capitals only: an unknown one is discovered by a command of its own.
        ASSERT_TRUE(pOwnerCapital == nullptr || pOwnerCapital->IsDiscovered(PanelPlayer()->GetCountryTag()));
        m_pIdler->SelectProvince(pProvince);
        m_pIdler->Idle();
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            // Each shown widget is asked for its tooltip through the idler, and every non-empty
            // answer is counted.
            explained += m_pIdler->GetInterfaceToolTip(pObject).IsEmpty() ? 0 : 1;
        }
        for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
        {
            // Every building key in the database is hovered, whether or not the province has that
            // building.
            Panel().SetMouseOver(pBuilding->GetKey());
            explained += Panel().GetToolTip().IsEmpty() ? 0 : 1;
        }
        // The hover is cleared and the selection dropped, with a frame to apply both, before the
        // next province opens.
        Panel().ResetMouseOver();
        m_pIdler->DeselectAll();
        m_pIdler->Idle();
    }
    // More than ten non-empty tooltips in total shows the loops really reached widgets and
    // buildings.
    EXPECT_GT(explained, 10);
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // The digest at the end must match the one the watch took when it started.
    EXPECT_EQ(ComputeDigest(*PanelGame()), watch.GetStartDigest());
}
} // namespace
