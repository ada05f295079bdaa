// The economy tab for SRN on the sample interface: rounding, rebalancing steps and shares as tables; the figures and
// sliders of the open tab; the boost buttons at the treasury's threshold; opening and closing posting nothing; a moved
// slider posting the shares once; and the tab on interfaces lacking its windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/world/digest.h"
#include "graphics/gui/button.h"
#include "graphics/gui/scrollbar.h"
#include "views/country/domesticsample.h"
#include "views/country/economytab.h"
#include "views/support/screenharness.h"

namespace
{
// The cases pin one-decimal rounding with halves going away from zero on either sign: 0.25 becomes
// 0.3 and -0.05 becomes -0.1, 2.449 stays 2.4 as a positive or a negative value, and 7.95 carries
// into the units as 8.0.
TEST(EconomyNumbers, ValuesRoundToOneDecimalWithHalvesAwayFromZero)
{
    struct SCase
    {
        float fValue;
        float fRounded;
    };
    SCase const cases[] = {{2.449f, 2.4f}, {0.25f, 0.3f}, {-0.05f, -0.1f}, {10.04f, 10.0f},
                           {0.0f, 0.0f},   {-2.449f, -2.4f}, {7.95f, 8.0f}};
    for (SCase const& c : cases)
    {
        EXPECT_FLOAT_EQ(CEconomyView::RoundToTenth(c.fValue), c.fRounded) << c.fValue;
    }
}

TEST(EconomyNumbers, FiguresShowOneDecimalAndModifiersWholePercentages)
{
    struct SCase
    {
        float fValue;
        char const* pFigure;
        char const* pPercentage;
    };
    // Figure always prints one decimal and Percentage a whole number in parentheses. The 1.25f *
    // 100.0f case checks that a product made in single precision prints the same as a literal 125,
    // and -3.26 gives "-3.3" and "(-3%)".
    SCase const cases[] = {{125.0f, "125.0", "(125%)"}, {1.25f * 100.0f, "125.0", "(125%)"}, {-3.26f, "-3.3", "(-3%)"},
                           {0.0f, "0.0", "(0%)"}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(std::string(CEconomyView::Figure(c.fValue).GetCharPtr()), c.pFigure) << c.fValue;
        EXPECT_EQ(std::string(CEconomyView::Percentage(c.fValue).GetCharPtr()), c.pPercentage) << c.fValue;
    }
}

TEST(EconomyNumbers, ARebalancingStepIsAtLeastOneTenthWhileADifferenceRemains)
{
    struct SCase
    {
        float r;
        int32_t n;
        float fStep;
    };
    // The cases read as a difference r spread over n sliders: -0.5 over 2 gives -0.25 and 3 over 2
    // gives 1.5. A share below a tenth is raised to a tenth of r's sign, so 0.1 over 4 steps 0.1,
    // not 0.025. A difference that is itself below a tenth is divided plainly (0.004 over 4 gives
    // 0.001). No difference, or no sliders, gives a step of 0.
    SCase const cases[] = {{0.1f, 4, 0.1f},   {-0.5f, 2, -0.25f}, {-0.1f, 4, -0.1f}, {0.004f, 4, 0.001f},
                           {3.0f, 2, 1.5f},   {0.0f, 3, 0.0f},    {1.0f, 0, 0.0f}};
    for (SCase const& c : cases)
    {
        EXPECT_FLOAT_EQ(CEconomyView::RebalanceStep(c.r, c.n), c.fStep) << c.r << " among " << c.n;
    }
}

TEST(EconomyNumbers, AMoveTakesWhatFitsBetweenZeroAndTheMaximum)
{
    struct SCase
    {
        float fValue, fMax, fChange;
        float fNew, fApplied;
    };
    // A difference of -0.5 over two sliders at 0.2 and 3: the first drops to 0, the second takes the rest.
    SCase const cases[] = {{0.2f, 10.0f, -0.25f, 0.0f, -0.2f}, {3.0f, 10.0f, -0.25f, 2.7f, -0.3f},
                           {9.9f, 10.0f, 0.3f, 10.0f, 0.1f},   {5.0f, 10.0f, 0.04f, 5.0f, 0.0f},
                           {5.0f, 10.0f, 0.1f, 5.1f, 0.1f}};
    for (SCase const& c : cases)
    {
        // Move clamps value plus change into [0, max] and reports the change it actually made. For
        // example, 9.9 by 0.3 stops at 10 with 0.1 applied. The result stays on tenths, so 5 by
        // 0.04 stays at 5 and applies nothing.
        CEconomyView::SMove const move = CEconomyView::Move(c.fValue, c.fMax, c.fChange);
        // Single precision: 10 - 9.9 is a tenth within a few units of the last place.
        EXPECT_NEAR(move.fValue, c.fNew, 1e-5) << c.fValue << " by " << c.fChange;
        EXPECT_NEAR(move.fApplied, c.fApplied, 1e-5) << c.fValue << " by " << c.fChange;
    }
}

TEST(EconomyNumbers, SharesAreCutWhereTheRunningTotalPassesOne)
{
    struct SCase
    {
        std::vector<float> headToTail;
        float fIncome;
        std::vector<float> shares;
    };
    // The values are taken head first, and each gets what still fits under the income. For {8, 4,
    // 4} of 10 the first fits whole, the second only 2 and the third 0. The shares come back tail
    // first as fractions of the income, giving {0, 0.2, 0.8}. All-zero values give all-zero
    // shares.
    SCase const cases[] = {
        // Two tables at 4 and 4, stability at 1 and the treasury at 3 of 10: the treasury takes what is left.
        {{4.0f, 4.0f, 1.0f, 3.0f}, 10.0f, {0.1f, 0.1f, 0.4f, 0.4f}},
        {{2.0f, 3.0f, 5.0f}, 10.0f, {0.5f, 0.3f, 0.2f}},
        {{8.0f, 4.0f, 4.0f}, 10.0f, {0.0f, 0.2f, 0.8f}},
        {{0.0f, 0.0f}, 5.0f, {0.0f, 0.0f}},
    };
    for (SCase const& c : cases)
    {
        CArray<CFixedPoint> shares;
        ASSERT_TRUE(CEconomyView::Shares(c.headToTail, c.fIncome, shares));
        ASSERT_EQ(shares.size(), c.shares.size());
        for (size_t i = 0; i < shares.size(); ++i)
        {
            EXPECT_NEAR(shares[i].Get(), c.shares[i], 1e-5) << i;
        }
    }
    // Without income nothing is shared out.
    for (float const fIncome : {0.0f, -5.0f})
    {
        CArray<CFixedPoint> shares;
        // With no positive income, Shares returns false and leaves the output array untouched and
        // empty.
        EXPECT_FALSE(CEconomyView::Shares({1.0f, 2.0f}, fIncome, shares)) << fIncome;
        EXPECT_TRUE(shares.empty());
    }
}

// The fixture builds the in-game screen on the sample interface, optionally with one block cut
// out, and reaches the economy tab's view, page and slider scrollbars.
class EconomyTab : public ingamescreen::IngameScreen
{
protected:
    // The economy tab is opened only after the screen is built from the interface, so a block cut
    // out here is already missing when the tab looks up its windows.
    void BuildEconomy(char const* pLeftOut = nullptr)
    {
        Build(domesticsample::DomesticInterface(pLeftOut));
        m_pIdler->ViewEconomy();
    }
    // The economy view is the third entry of the idler's tab views.
    CEconomyView& Tab() const { return *dynamic_cast<CEconomyView*>(m_pIdler->GetTabViews()[2].get()); }
    CFixedWindow* Page() const { return domesticsample::PageOf(*m_pIdler, "domesticpanel_economy"); }
    static CScrollbar* ScrollbarOf(CEconomySlider& slider)
    {
        // A slider's scrollbar is found by the name CEconomySlider::SCROLLBAR inside that slider's
        // own window.
        return slider.GetWindow().GetScrollbar(CString(CEconomySlider::SCROLLBAR));
    }
};

TEST_F(EconomyTab, ShowsTheFiguresAndOneSliderPerSettingFromTheCommittedShares)
{
    BuildEconomy();
    CCountry const& srn = *Player();
    float const fIncome = srn.GetEstimatedMonthlyIncome().Get();
    // Each slider's maximum is the income rounded to a tenth, so the checks below need an income
    // above zero.
    ASSERT_GT(fIncome, 0.0f);
    ASSERT_EQ(Tab().GetNumberOfSliders(), static_cast<int32_t>(srn.GetDistribution().size()));
    EXPECT_EQ(domesticsample::TextOf(Page(), "domestictext_inflation_value"),
              CEconomyView::Figure(srn.GetInflation().Get()).GetCharPtr());
    EXPECT_EQ(domesticsample::TextOf(Page(), "domestictext_trading_modifier"),
              CEconomyView::Percentage(srn.GetTradeEfficiency().Get() * 100.0f).GetCharPtr());
    EXPECT_EQ(domesticsample::TextOf(Page(), "domestictext_taxes"), KeyString("TAX").GetCharPtr());
    float fReleased = 0.0f;
    for (int32_t i = 0; i < Tab().GetNumberOfSliders(); ++i)
    {
        CEconomySlider& slider = *Tab().GetSlider(i);
        // Slider i is bound to distribution entry i, the very same setting object, not a copy.
        EXPECT_EQ(&slider.GetSetting(), srn.GetDistribution()[static_cast<size_t>(i)]);
        EXPECT_TRUE(slider.GetWindow().IsShown());
        EXPECT_FLOAT_EQ(slider.GetMax(), CEconomyView::RoundToTenth(fIncome));
        // A maxed setting shows 0 and is locked. What it released is summed here so the treasury
        // check below can account for it.
        if (slider.GetSetting().IsMaxed())
        {
            EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
            EXPECT_TRUE(slider.IsLocked());
            fReleased += slider.GetReleasedValue();
        }
        else if (i > 0)
        {
            // Sliders other than the treasury (index 0) show max times committed share, rounded to
            // a tenth. The 0.051 tolerance allows one rounding step.
            EXPECT_NEAR(slider.GetValue(),
                        CEconomyView::RoundToTenth(slider.GetMax() * slider.GetSetting().GetShare().Get()), 0.051f)
                << i;
        }
        EXPECT_FLOAT_EQ(Tab().GetSliderPosition(i), slider.GetValue());
    }
    // What the maxed settings gave up stands on the treasury's slider.
    CEconomySlider const& treasury = *Tab().GetSlider(0);
    // The tolerance grows by 0.051 per slider because each released value added to the treasury
    // carries its own rounding.
    EXPECT_NEAR(treasury.GetValue(),
                CEconomyView::RoundToTenth(treasury.GetMax() * treasury.GetSetting().GetShare().Get()) + fReleased,
                0.051f + 0.051f * static_cast<float>(Tab().GetNumberOfSliders()));
    // Positions asked for outside 0..n-1 read as 0 rather than failing.
    EXPECT_FLOAT_EQ(Tab().GetSliderPosition(Tab().GetNumberOfSliders()), 0.0f);
    EXPECT_FLOAT_EQ(Tab().GetSliderPosition(-1), 0.0f);
    // The treasury slider, last on the page, has no boost button.
    EXPECT_FALSE(Tab().GetSlider(0)->GetWindow().GetButton(CString("boost_button"))->IsShown());
    // Switching tabs hides the sliders with the page.
    m_pIdler->ViewOverview();
    EXPECT_FALSE(Tab().GetSlider(1)->GetWindow().IsShown());
}

TEST_F(EconomyTab, TheBoostButtonsNeedTwoHundredInTheTreasury)
{
    BuildEconomy();
    CCountry& srn = *Player();
    // The treasury is kept here and restored at the end, because the cases below overwrite it.
    CFixedPoint const kept = srn.GetTreasury();
    struct SCase
    {
        double fTreasury;
        bool bEnabled;
    };
    for (SCase const c : {SCase{200.0, true}, SCase{199.999, false}, SCase{5000.0, true}, SCase{0.0, false}})
    {
        // Changing the treasury by the difference to the current amount sets it to exactly
        // c.fTreasury. The following Idle lets the tab refresh the button's state.
        srn.ChangeTreasury(CFixedPoint(c.fTreasury) - srn.GetTreasury());
        m_pIdler->Idle();
        TButton* const pBoost = Tab().GetSlider(1)->GetWindow().GetButton(CString("boost_button"));
        EXPECT_EQ(pBoost->GetState() != BUTTON_DISABLED, c.bEnabled) << c.fTreasury;
    }
    srn.ChangeTreasury(kept - srn.GetTreasury());
}

TEST_F(EconomyTab, OpeningRebalancingAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildEconomy();
    // The watch counts commands posted from this point on and records the game's digest at its
    // start.
    screenharness::CCommandWatch watch(*s_pGame, "economy_open");
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        m_pIdler->Idle();
    }
    // A tooltip is asked for every shown object so that their read paths run too. None of them may
    // post or change the game.
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    EXPECT_FALSE(Tab().WasMovedByPlayer());
    m_pIdler->ViewCourt();
    m_pIdler->ViewEconomy();
    m_pIdler->ResetView();
    m_pIdler->Idle();
    // ToggleCountry closes the panel. This is where a moved tab would post, so a count of 0 shows
    // that nothing was moved.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// A suite of its own: its game receives the new shares.
class EconomyMoved : public EconomyTab
{
};

TEST_F(EconomyMoved, AMovedSliderIsRebalancedAgainstTheOthersAndPostsTheSharesOnceAtClose)
{
    BuildEconomy();
    screenharness::CCommandWatch watch(*s_pGame, "economy_moved");
    m_pIdler->Idle();
    // The player drags the last technology table's slider up by a fifth of the income.
    CEconomySlider& moved = *Tab().GetSlider(Tab().GetNumberOfSliders() - 1);
    ASSERT_FALSE(moved.IsLocked());
    float const fMax = moved.GetMax();
    // The target is capped at the maximum, so a slider already near the top simply goes to its
    // maximum.
    float const fTarget = std::fmin(fMax, moved.GetValue() + fMax / 5.0f);
    ScrollbarOf(moved)->SetValue(fTarget, true);
    // Rebalancing runs across frames, one step at a time, so thirty passes give it time to settle.
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        m_pIdler->Idle();
    }
    EXPECT_TRUE(Tab().WasMovedByPlayer());
    float fSum = 0.0f;
    for (int32_t i = 0; i < Tab().GetNumberOfSliders(); ++i)
    {
        fSum += Tab().GetSliderPosition(i);
    }
    // After rebalancing the positions add up to the maximum again. 0.15 allows the tenth-rounding
    // of several sliders.
    EXPECT_NEAR(fSum, fMax, 0.15f) << "the others make room";
    m_pIdler->ToggleCountry();
    // Opening and closing again hands over nothing more.
    m_pIdler->ViewEconomy();
    m_pIdler->ToggleCountry();
    // One command in total: the first close posts the shares, and the reopen and close after it
    // post nothing more.
    EXPECT_EQ(watch.Finish(), 1) << "see " << watch.GetPath();
}

// pLeftOut is the text whose line, and the block that line opens, DomesticInterface cuts out.
// pMissing is the name the idler should report, as a path from the parent window to the child.
struct SEconomyLeftOut
{
    char const* pLeftOut;
    char const* pMissing;
};

class EconomyTabLacking : public EconomyTab, public testing::WithParamInterface<SEconomyLeftOut>
{
};

TEST_P(EconomyTabLacking, IsLoggedAndTheTabStillRunsPostingNothing)
{
    // The interface is built without the block, so the tab must cope with the windows it lacks.
    BuildEconomy(GetParam().pLeftOut);
    screenharness::CCommandWatch watch(*s_pGame, "economy_lacking");
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->ToggleCountry();
    // The missing name is recorded exactly once, even though frames and tooltips run several
    // times.
    EXPECT_EQ(m_pIdler->GetMissingNames().count(GetParam().pMissing), 1u) << GetParam().pLeftOut;
    EXPECT_EQ(watch.Finish(), 0);
}

// One case per window the tab looks up. For example, leaving out actual_slider is reported as
// "domesticpanel_slider/actual_slider".
INSTANTIATE_TEST_SUITE_P(
    EachName, EconomyTabLacking,
    testing::Values(SEconomyLeftOut{"name = \"domesticpanel_slider\"", "domesticpanel_slider"},
                    SEconomyLeftOut{"name = \"actual_slider\"", "domesticpanel_slider/actual_slider"},
                    SEconomyLeftOut{"name = \"domestic_eco_slider_start\"",
                                    "domestic_eco_slider_start/domestic_eco_slider_offset"},
                    SEconomyLeftOut{"name = \"button_take_loan\"", "domesticpanel_economy/button_take_loan"}));
} // namespace
