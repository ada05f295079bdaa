// The peace window on the sample game played as SRN, at war with CRV and VLS: the first page's willingness bands and
// leads, the terms editor's modes, cash, force boxes and send button, the term rows' figures and ticks with the map's
// colours, its closing with the war, the war score's tooltip, and that opening and closing it leaves the game alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "game/diplomacy/relation.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/war/war.h"
#include "game/world/digest.h"
#include "views/country/peacesample.h"
#include "views/map/mapwidget.h"
#include "views/support/screenharness.h"

namespace
{
using peacesample::peace_screen;
using peacesample::TagOf;

// The localised text of a key, as a std::string, for building expected texts.
std::string Key(char const* pKey)
{
    return KeyString(pKey).GetCharPtr();
}

// Bands read off the cases: 70 and up, 40 to 69, 10 to 39, -5 to 9, -25 to -6, -60 to -26, -99 to
// -61, and -100. Halving rounds down, as with 99 against 100 giving 49 and 51 against 150 giving
// 25, while 99 against 99 is left whole.
TEST(PeaceWillingness, TheWarScoreIsHalvedAgainstAnUnbrokenTargetAndReadInBands)
{
    struct SCase
    {
        int32_t nScore;
        int32_t nCapacity;
        int32_t nEffective;
        bool bNotBroken;
        char const* pKey;
    };
    for (SCase const& Case : {
             SCase{100, 0, 100, false, "PO_PD_70"},
             SCase{100, 100, 50, true, "PO_PD_40"},
             SCase{99, 100, 49, true, "PO_PD_40"},
             SCase{99, 99, 99, false, "PO_PD_70"},
             SCase{51, 150, 25, true, "PO_PD_10"},
             SCase{70, 0, 70, false, "PO_PD_70"},
             SCase{69, 0, 69, false, "PO_PD_40"},
             SCase{40, 0, 40, false, "PO_PD_40"},
             SCase{39, 0, 39, false, "PO_PD_10"},
             SCase{10, 0, 10, false, "PO_PD_10"},
             SCase{10, 100, 5, true, "PO_PD_NEG_5"},
             SCase{9, 0, 9, false, "PO_PD_NEG_5"},
             SCase{0, 100, 0, false, "PO_PD_NEG_5"},
             SCase{-5, 100, -5, false, "PO_PD_NEG_5"},
             SCase{-6, 0, -6, false, "PO_PD_NEG_25"},
             SCase{-25, 0, -25, false, "PO_PD_NEG_25"},
             SCase{-26, 0, -26, false, "PO_PD_NEG_60"},
             SCase{-60, 0, -60, false, "PO_PD_NEG_60"},
             SCase{-61, 0, -61, false, "PO_PD_NEG_99"},
             SCase{-99, 0, -99, false, "PO_PD_NEG_99"},
             SCase{-100, 500, -100, false, "PO_PD_NEG_100"},
         })
    {
        // The flag starts as the opposite of the expected value, so the check below fails if
        // EffectiveWarScore leaves the flag unwritten in any case.
        bool bNotBroken = !Case.bNotBroken;
        int32_t const effective = CPeaceView::EffectiveWarScore(Case.nScore, Case.nCapacity, bNotBroken);
        EXPECT_EQ(effective, Case.nEffective) << Case.nScore << " against " << Case.nCapacity;
        EXPECT_EQ(bNotBroken, Case.bNotBroken) << Case.nScore << " against " << Case.nCapacity;
        EXPECT_STREQ(CPeaceView::WillingnessKey(effective), Case.pKey) << Case.nScore << " against " << Case.nCapacity;
    }
}

// A war value of 3 costs 12 with the second argument true and 6 with it false; a value of 0 costs
// nothing either way.
TEST(PeaceTermRowFigures, ACededProvinceCostsTwiceItsWarValueAndTwiceAgainWhileItsOwnerHoldsIt)
{
    EXPECT_FLOAT_EQ(CSecedeProvinceItem::ShareOf(3, true), 12.0f);
    EXPECT_FLOAT_EQ(CSecedeProvinceItem::ShareOf(3, false), 6.0f);
    EXPECT_FLOAT_EQ(CSecedeProvinceItem::ShareOf(0, true), 0.0f);
}

TEST_F(peace_screen, TheFirstPageWeighsTheWarAndTellsWhoLeadsEachSide)
{
    Build();
    struct SCase
    {
        char const* pTarget;
        char const* pTheyKey;
    };
    // CRV's side is expected to read as led by the target, VLS's as not.
    for (SCase const& Case : {SCase{"CRV", "PO_THEYLEAD"}, SCase{"VLS", "PO_THEYNOTLEAD"}})
    {
        OpenFor(Case.pTarget);
        CCountryTag const player = TagOf("SRN");
        CCountryTag const target = TagOf(Case.pTarget);
        CWar* const pWar = peace::WarBetween(player, target);
        ASSERT_NE(pWar, nullptr) << Case.pTarget;
        int32_t const score = pWar->GetWarScore(player, target);
        // The expected text is rebuilt from the war's own score and the target's capacity, so it
        // holds whatever the sample war stands at.
        bool bNotBroken = false;
        int32_t const effective =
            CPeaceView::EffectiveWarScore(score, Country(Case.pTarget)->CalcCapacityForWar(), bNotBroken);
        std::string expected = Key(CPeaceView::WillingnessKey(effective));
        // The not-broken line is added only when the score was halved.
        expected += bNotBroken ? Key("NOT_BROKEN") : "";
        expected += "\n\n" + Key("PO_WELEAD") + Key(Case.pTheyKey);
        EXPECT_EQ(TextOf(Pre(), "desc"), expected) << Case.pTarget;
        EXPECT_EQ(TextOf(Pre(), "warscore"), std::to_string(score) + "%");
        // Each shield carries its country's ID as its custom value.
        EXPECT_EQ(Pre()->GetIcon(CString("player_shield"))->GetCustomValue(), player.GetID());
        EXPECT_EQ(Pre()->GetIcon(CString("opponent_shield"))->GetCustomValue(), target.GetID());
        EXPECT_EQ(Peace()->GetIcon(CString("opponent_shield"))->GetCustomValue(), target.GetID());
        EXPECT_TRUE(Pre()->IsShown());
        EXPECT_FALSE(Peace()->IsShown());
        // Cancelling on the first page closes the whole view, not just that window.
        Click(Pre(), "cancel_button");
        EXPECT_FALSE(View().IsShown());
        EXPECT_FALSE(Pre()->IsShown());
    }
    // The second attacker does not lead its side.
    CWar* const pWar = peace::WarBetween(TagOf("SRN"), TagOf("CRV"));
    ASSERT_NE(pWar, nullptr);
    ASSERT_GE(pWar->GetAttackers().GetCount(), 2);
    // The attackers are saved, then reordered so that SKV leads and SRN comes second.
    CList<CCountryTag> const before = pWar->GetAttackers();
    pWar->GetAttackers().RemoveAll();
    pWar->GetAttackers().Append(TagOf("SKV"));
    pWar->GetAttackers().Append(TagOf("SRN"));
    OpenFor("CRV");
    // Restored right after opening, so the description read below must have been composed when the
    // view opened.
    pWar->GetAttackers() = before;
    EXPECT_NE(TextOf(Pre(), "desc").find(Key("PO_WENOTLEAD")), std::string::npos) << TextOf(Pre(), "desc");
    Click(Pre(), "cancel_button");
}

TEST_F(peace_screen, OfferModeDisablesTheForceBoxesAndADemandEnablesThemByTheWarsRules)
{
    Build();
    OpenFor("CRV");
    Click(Pre(), "offer_button");
    EXPECT_FALSE(View().IsDemandMode());
    EXPECT_FALSE(View().GetTerms().IsDemanding());
    EXPECT_TRUE(Peace()->IsShown());
    EXPECT_FALSE(Pre()->IsShown());
    // In offer mode, all three force boxes are disabled.
    for (char const* pBox : {"force_vassal_checkbox", "force_religion_checkbox", "force_union_checkbox"})
    {
        EXPECT_EQ(Box(pBox)->GetState(), CHECKBOX_DISABLED) << pBox;
    }
    Frame();
    EXPECT_FALSE(View().GetTerms().GetBecomeVassal());
    EXPECT_TRUE(View().IsMapShown());
    // The tab that is open shows as a disabled button.
    EXPECT_FALSE(IsEnabled(Peace(), "secede_provinces")) << "the open tab looks disabled";
    EXPECT_TRUE(IsEnabled(Peace(), "give_up_cores"));

    // A demand: vassalage open, no union outside a succession war, conversion by the two religions.
    Click(Peace(), "reset_button");
    // A reset keeps the mode; the view is then reopened by hand to switch to a demand.
    EXPECT_FALSE(View().IsDemandMode()) << "a reset keeps the mode";
    View().SetTarget(TagOf("CRV"));
    View().Show();
    Click(Pre(), "demand_button");
    EXPECT_TRUE(View().IsDemandMode());
    EXPECT_TRUE(View().GetTerms().IsDemanding());
    // UP means enabled but unticked; DISABLED means it cannot be ticked at all.
    EXPECT_EQ(Box("force_vassal_checkbox")->GetState(), CHECKBOX_UP);
    EXPECT_EQ(Box("force_union_checkbox")->GetState(), CHECKBOX_DISABLED);
    EXPECT_EQ(TextOf(Peace(), "force_union_label"), "");
    CReligion* const pOurs = Country("SRN")->GetReligion();
    CReligion* const pTheirs = Country("CRV")->GetReligion();
    // Conversion is open only if the religions differ, ours is on their conversion list, and their
    // government is not religious.
    bool const bConvertible = pOurs != pTheirs && pTheirs->GetConversionList().Find(pOurs).IsValid() &&
                              !Country("CRV")->GetGovernment()->IsReligious();
    EXPECT_EQ(Box("force_religion_checkbox")->GetState() != CHECKBOX_DISABLED, bConvertible);
    Box("force_vassal_checkbox")->SetDown();
    Frame();
    EXPECT_TRUE(View().GetTerms().GetBecomeVassal());
    // Vassalage alone is a term, so the terms are no longer a white peace and can be sent.
    EXPECT_FALSE(View().GetTerms().IsWhitePeace());
    EXPECT_TRUE(IsEnabled(Peace(), "send"));
    // Reset empties the terms and puts the boxes up, staying a demand.
    Click(Peace(), "reset_button");
    Frame();
    EXPECT_TRUE(View().IsDemandMode());
    EXPECT_FALSE(View().GetTerms().GetBecomeVassal());
    EXPECT_TRUE(View().GetTerms().IsWhitePeace());
    EXPECT_FALSE(IsEnabled(Peace(), "send"));
    Click(Peace(), "cancel");
    EXPECT_FALSE(View().IsShown());
}

TEST_F(peace_screen, TheCashRisesWhileTheGiverHoldsTheGoldLessOneStep)
{
    Build();
    CCountry* const pTarget = Country("CRV");
    CFixedPoint const saved = pTarget->GetTreasury();
    // The target's treasury is moved to exactly 60 by adding the difference, and is put back at
    // the end.
    pTarget->ChangeTreasury(CFixedPoint(60) - saved);
    OpenFor("CRV");
    Click(Pre(), "demand_button");
    // Lowering from 0 keeps the gold at 0.
    Click(Peace(), "deccash");
    Frame();
    EXPECT_EQ(View().GetTerms().GetGold(), 0) << "never below 0";
    EXPECT_EQ(TextOf(Peace(), "cash"), "0");
    struct SStep
    {
        int32_t nGold;
        bool bUp;
    };
    // Gold climbs in steps of 25; the raise button stays enabled up to 75 and is disabled at 100.
    for (SStep const& Step : {SStep{0, true}, SStep{25, true}, SStep{50, true}, SStep{75, true}, SStep{100, false}})
    {
        EXPECT_EQ(View().GetTerms().GetGold(), Step.nGold);
        EXPECT_EQ(IsEnabled(Peace(), "inccash"), Step.bUp) << "gold " << Step.nGold;
        EXPECT_EQ(TextOf(Peace(), "cash"), std::to_string(Step.nGold));
        if (Step.bUp)
        {
            Click(Peace(), "inccash");
        }
        Frame();
    }
    EXPECT_TRUE(IsEnabled(Peace(), "send")) << "gold is a term";
    EXPECT_EQ(TextOf(Peace(), "offer_score"), std::to_string(View().GetTerms().GetPeaceScore()));
    Click(Peace(), "deccash");
    Frame();
    // One step down from 100 gives 75.
    EXPECT_EQ(View().GetTerms().GetGold(), 75);
    pTarget->ChangeTreasury(saved - pTarget->GetTreasury());
    Click(Peace(), "cancel");
}

TEST_F(peace_screen, TermRowsShowTheirShareTickTheirTermAndRecolourTheMap)
{
    Build();
    // One occupied and one held row are wanted; occupation is set before claiming, so a claimed
    // province implies both exist.
    peacesample::CTwoProvincesInPlay const inPlay;
    ASSERT_NE(inPlay.GetClaimed(), nullptr);
    OpenFor("CRV");
    Click(Pre(), "demand_button");
    Frame();
    std::vector<CPeaceTermRow*> rows = Rows();
    ASSERT_GE(rows.size(), 3u) << "provinces CRV could cede";
    int32_t held = 0;
    int32_t occupied = 0;
    for (CPeaceTermRow* pRow : rows)
    {
        auto* const pItem = dynamic_cast<CSecedeProvinceItem*>(pRow);
        ASSERT_NE(pItem, nullptr);
        CProvince const* const pProvince = pItem->GetProvince();
        int32_t const value = pProvince->GetWarValue();
        bool const bHeld = pProvince->GetOwner() == pProvince->GetController();
        (bHeld ? held : occupied) += 1;
        // A held province costs four times its war value and an occupied one twice it: a value of
        // 3 shows as 12% held or 6% occupied.
        int32_t const share = bHeld ? 4 * value : 2 * value;
        EXPECT_EQ(pRow->GetShown("score"), std::to_string(share) + "%") << pProvince->GetID();
        // Every row opens unticked.
        EXPECT_EQ(pRow->GetBox()->GetState(), CHECKBOX_UP);
    }
    EXPECT_GE(held, 1);
    EXPECT_GE(occupied, 1);
    CProvince* const pCeded = dynamic_cast<CSecedeProvinceItem*>(rows[0])->GetProvince();
    uint32_t const ceded = CColor(0.0f, 1.0f, 0.0f, 1.0f).GetD3dColor();
    uint32_t const giver = CColor(0.8f, 0.0f, 0.0f, 1.0f).GetD3dColor();
    uint32_t const taker = CColor(0.0f, 0.7f, 0.0f, 1.0f).GetD3dColor();
    uint32_t const sea = CColor(0.0f, 0.5f, 1.0f, 1.0f).GetD3dColor();
    std::vector<uint32_t> const& colours = View().GetProvinceColours();
    ASSERT_GT(colours.size(), 80u);
    // Untaken provinces of the giver show the giver's colour, while every capital on the player's
    // side, not only SRN's, shows the taker's.
    EXPECT_EQ(colours[static_cast<size_t>(pCeded->GetID())], giver);
    EXPECT_EQ(colours[static_cast<size_t>(Country("SRN")->GetCapital())], taker);
    EXPECT_EQ(colours[static_cast<size_t>(Country("SKV")->GetCapital())], taker) << "the whole side takes";
    EXPECT_EQ(colours[70], sea);
    // Province 0 is left at 0 rather than painted.
    EXPECT_EQ(colours[0], 0u) << "id 0 keeps its colour";

    // Ticking updates the terms and the map's colour at once, with no frame needed.
    rows[0]->GetBox()->SetDown();
    EXPECT_TRUE(View().GetTerms().ContainsProvince(pCeded));
    EXPECT_EQ(View().GetProvinceColours()[static_cast<size_t>(pCeded->GetID())], ceded);
    Frame();
    EXPECT_TRUE(IsEnabled(Peace(), "send"));
    EXPECT_EQ(TextOf(Peace(), "offer_score"), std::to_string(View().GetTerms().GetPeaceScore()));

    // Another tab and back: the rows are made again, the ticked one down.
    Click(Peace(), "give_up_cores");
    for (CPeaceTermRow* pRow : Rows())
    {
        auto* const pCore = dynamic_cast<CRenounceCoreItem*>(pRow);
        ASSERT_NE(pCore, nullptr);
        // Core rows cost half the war value, with integer division, so a value of 5 shows as 2%.
        EXPECT_EQ(pRow->GetShown("score"), std::to_string(pCore->GetProvince()->GetWarValue() / 2) + "%");
    }
    Click(Peace(), "release_nations");
    for (CPeaceTermRow* pRow : Rows())
    {
        auto* const pRelease = dynamic_cast<CReleaseCountryItem*>(pRow);
        ASSERT_NE(pRelease, nullptr);
        int32_t const cost = View().GetTerms().GetReleaseCost(TagOf("CRV"), pRelease->GetCountry());
        EXPECT_EQ(pRow->GetShown("desc"), std::to_string(cost) + "%");
    }
    // Back on the province tab, the rows are rebuilt in the same order, and the first keeps its
    // tick from the terms.
    Click(Peace(), "secede_provinces");
    rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(dynamic_cast<CSecedeProvinceItem*>(rows[0])->GetProvince(), pCeded);
    EXPECT_EQ(rows[0]->GetBox()->GetState(), CHECKBOX_DOWN);
    // Unticked again: the terms as they were, a white peace that cannot be sent.
    rows[0]->GetBox()->SetUp();
    EXPECT_FALSE(View().GetTerms().ContainsProvince(pCeded));
    EXPECT_EQ(View().GetProvinceColours()[static_cast<size_t>(pCeded->GetID())], giver);
    Frame();
    EXPECT_TRUE(View().GetTerms().IsWhitePeace());
    EXPECT_FALSE(IsEnabled(Peace(), "send"));
    Click(Peace(), "cancel");
}

TEST_F(peace_screen, TheWarEndingClosesTheWindowOnTheNextFrame)
{
    Build();
    OpenFor("CRV");
    Click(Pre(), "offer_button");
    Frame();
    ASSERT_TRUE(View().IsShown());
    CDiplomacyStatus* const pOurs = Country("SRN")->GetRelation(TagOf("CRV"));
    ASSERT_NE(pOurs, nullptr);
    CWar* const pWar = pOurs->GetWar();
    // The war is detached for one frame only and then put back, because the game is shared by the
    // suite's tests.
    pOurs->SetWar(nullptr);
    m_pIdler->Idle();
    pOurs->SetWar(pWar);
    EXPECT_FALSE(View().IsShown());
    EXPECT_FALSE(Peace()->IsShown());
    EXPECT_FALSE(Pre()->IsShown());
    // Opened against a country at peace: nothing but the shields, and closed by the next frame.
    View().SetTarget(TagOf("QSH"));
    View().Show();
    EXPECT_EQ(Pre()->GetIcon(CString("opponent_shield"))->GetCustomValue(), TagOf("QSH").GetID());
    m_pIdler->Idle();
    EXPECT_FALSE(View().IsShown());
}

TEST_F(peace_screen, ATargetThatVanishesClosesTheWindowOnTheNextFrame)
{
    Build();
    OpenFor("CRV");
    Click(Pre(), "demand_button");
    Frame();
    std::vector<CPeaceTermRow*> const rows = Rows();
    ASSERT_FALSE(rows.empty());
    rows[0]->GetBox()->SetDown();
    Frame();
    // Every province of CRV passes to a country outside the war; the war stays on record.
    std::vector<int32_t> provinces;
    for (int32_t const id : Country("CRV")->GetOwnedProvinces())
    {
        provinces.push_back(id);
    }
    for (int32_t const id : provinces)
    {
        Game()->GetProvince(id)->SetOwner(TagOf("QSH"));
    }
    ASSERT_FALSE(Country("CRV")->Exists());
    // The war is still on record, so only the target's absence can close the window.
    ASSERT_NE(Country("SRN")->GetRelation(TagOf("CRV"))->GetWar(), nullptr);
    m_pIdler->Idle();
    // CRV's provinces are given back after the frame.
    for (int32_t const id : provinces)
    {
        Game()->GetProvince(id)->SetOwner(TagOf("CRV"));
    }
    EXPECT_FALSE(View().IsShown());
    EXPECT_FALSE(Peace()->IsShown());
    EXPECT_FALSE(Pre()->IsShown());
}

TEST_F(peace_screen, TheWarScoreExplainsItselfThroughTheTooltipChain)
{
    Build();
    OpenFor("CRV");
    Click(Pre(), "offer_button");
    CWar* const pWar = peace::WarBetween(TagOf("SRN"), TagOf("CRV"));
    ASSERT_NE(pWar, nullptr);
    for (CFixedWindow* pWindow : {Pre(), Peace()})
    {
        // Both windows' war score boxes give the war's own score description as their tooltip.
        CToolTip const tip = m_pIdler->GetInterfaceToolTip(pWindow->GetInstantTextBox(CString("warscore")));
        EXPECT_STREQ(tip.m_MainText.GetCharPtr(), pWar->GetWarScoreDesc(TagOf("SRN"), TagOf("CRV")).GetCharPtr());
    }
    // The send button has no tooltip of its own.
    EXPECT_TRUE(View().GetToolTip(Peace()->GetButton(CString("send"))).IsEmpty());
    Click(Peace(), "cancel");
}

TEST_F(peace_screen, OpeningEditingAndClosingUnansweredPostsNothingAndKeepsTheDigest)
{
    Build();
    // The watch counts commands posted from here on and keeps the digest to compare at the end.
    screenharness::CCommandWatch watch(*s_pGame, "peace_unanswered");
    OpenFor("CRV");
    Click(Pre(), "demand_button");
    // Every tab is visited with a frame between, then all rows of the last tab are ticked and gold
    // and vassalage are added.
    for (char const* pTab : {"give_up_cores", "cancel_vassals", "release_nations", "secede_provinces"})
    {
        Click(Peace(), pTab);
        m_pIdler->Idle();
    }
    for (CPeaceTermRow* pRow : Rows())
    {
        pRow->GetBox()->SetDown();
    }
    Click(Peace(), "inccash");
    Box("force_vassal_checkbox")->SetDown();
    // A tooltip is asked of each shown object, since tooltips must post nothing either.
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->Idle();
    Click(Peace(), "cancel");
    // VLS is opened and cancelled too, so both paths out of the first page are covered.
    OpenFor("VLS");
    Click(Pre(), "cancel_button");
    m_pIdler->Idle();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // An unchanged digest shows that editing terms leaves the game state alone.
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(watch.GetStartDigest()));
    EXPECT_TRUE(m_pIdler->GetMissingNames().empty()) << *m_pIdler->GetMissingNames().begin();
}

TEST_F(peace_screen, TheMapWidgetStandsWhereItsMarkerWasAndIsReleasedWithTheView)
{
    Build();
    CMapWidget const* const pWidget = View().GetMapWidget();
    ASSERT_NE(pWidget, nullptr);
    // The widget takes the view's fixed size; the marker icon that places it stays hidden.
    EXPECT_EQ(pWidget->GetWidth(), CPeaceView::MAP_WIDTH);
    EXPECT_EQ(pWidget->GetHeight(), CPeaceView::MAP_HEIGHT);
    EXPECT_FALSE(Peace()->GetIcon(CString("mapwidget_start"))->IsShown());
    size_t const objects = m_pRZ5Gui->GetObjects().size();
    EXPECT_GT(objects, 0u);
    // The idler frees its views with the interface: the view's windows go with it.
    m_pIdler->FreeDeviceObjects();
    EXPECT_EQ(m_pIdler->GetPeaceView(), nullptr);
}

// Each name the view uses, left out of the interface in turn: it is logged, and a session of the window goes on.
class peace_screen_without : public peace_screen, public testing::WithParamInterface<char const*>
{
};

TEST_P(peace_screen_without, TheMissingNameIsLoggedAndTheRestWorks)
{
    // The named block is left out of the interface; a missing window is skipped below, and missing
    // buttons are not pressed.
    Build(GetParam());
    screenharness::CCommandWatch watch(*s_pGame, "peace_hostile");
    OpenFor("CRV");
    View().Update();
    for (CFixedWindow* pWindow : {Pre(), Peace()})
    {
        if (pWindow == nullptr)
        {
            continue;
        }
        for (char const* pButton : {"demand_button", "offer_button", "secede_provinces", "give_up_cores",
                                    "cancel_vassals", "release_nations", "inccash", "deccash", "reset_button"})
        {
            if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
            {
                pFound->NotifyClicked();
                pFound->NotifyClicked(pFound);
                View().Update();
            }
        }
    }
    // A tooltip is asked with no object, too.
    View().GetToolTip(nullptr);
    m_pIdler->Idle();
    m_pIdler->HidePeace();
    EXPECT_EQ(watch.Finish(), 0);
    std::string const name = GetParam();
    bool bLogged = false;
    for (std::string const& missing : m_pIdler->GetMissingNames())
    {
        // A logged name matches exactly or as a path ending in "/name", so "peace_window/send"
        // counts for "send"; the size check keeps the offset from underflowing.
        bool const bEndsWithIt = missing.size() > name.size() &&
                                 missing.compare(missing.size() - name.size() - 1, name.size() + 1, "/" + name) == 0;
        bLogged = bLogged || missing == name || bEndsWithIt;
    }
    EXPECT_TRUE(bLogged) << name;
}

// Each value is cut whole from the peace interface, together with the block its line opens.
INSTANTIATE_TEST_SUITE_P(EachName, peace_screen_without,
                         testing::Values("pre_peace_window", "peace_window", "player_shield", "desc", "warscore",
                                         "annex_button", "demand_button", "whitepeace_button", "offer_button",
                                         "cancel_button", "secede_provinces", "release_nations", "peace_list",
                                         "cash", "offer_score", "inccash", "force_vassal_checkbox",
                                         "force_union_label", "send", "cancel", "reset_button", "mapwidget_start",
                                         "peace_gfx_view", "secede_province_entry", "select", "score"));
} // namespace
