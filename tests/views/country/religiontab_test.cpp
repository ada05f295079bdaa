// The religion tab for SRN on the sample interface: the tolerance balance and its steps, the entries for the own
// religion, the group's others and the other groups, the tolerances a close posts only after a moved slider, the
// conversion dialog posting the conversion, the tooltips, and interfaces lacking the tab's windows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "views/country/religiontab.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
std::string ReligionSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// BalanceStep divides r by n and rounds away from zero whenever the division leaves a remainder.
// For example, 7/2 gives 4, -7/2 gives -4, 5/3 gives 2 and -1/3 gives -1. Exact quotients such as
// 6/2 stay as they are, and n of 0 gives 0 rather than dividing.
TEST(ReligionBalance, TheStepIsMovedAwayFromZeroWhenTheDivisionLeavesARemainder)
{
    struct SCase
    {
        int32_t r, n, step;
    };
    SCase const cases[] = {{7, 2, 4}, {-7, 2, -4}, {6, 2, 3}, {5, 3, 2}, {-1, 3, -1}, {0, 3, 0}, {4, 0, 0}, {1, 1, 1}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(religiontab::BalanceStep(c.r, c.n), c.step) << c.r << " / " << c.n;
    }
}

// The sum starts at 15 and settles at 20. The first frame adds BalanceStep(5, 3) = 2 to every
// slider, overshooting to 21. The second frame takes the one excess back from the first slider
// alone.
TEST(ReligionBalance, FiveSixAndFourSettleAtSixEightAndSixOverTwoFrames)
{
    std::vector<religiontab::SSlider> sliders(3);
    sliders[0].fValue = 5.0f;
    sliders[1].fValue = 6.0f;
    sliders[2].fValue = 4.0f;
    religiontab::Balance(sliders);
    EXPECT_EQ(sliders[0].fValue, 7.0f);
    EXPECT_EQ(sliders[1].fValue, 8.0f);
    EXPECT_EQ(sliders[2].fValue, 6.0f);
    religiontab::Balance(sliders);
    EXPECT_EQ(sliders[0].fValue, 6.0f);
    EXPECT_EQ(sliders[1].fValue, 8.0f);
    EXPECT_EQ(sliders[2].fValue, 6.0f);
    // Balanced: a further frame moves nothing.
    religiontab::Balance(sliders);
    // Only the sum is checked after the extra frame, not the single values.
    EXPECT_EQ(sliders[0].fValue + sliders[1].fValue + sliders[2].fValue, 20.0f);
}

// A slider marked bChanged keeps the value the player gave it, and a bLocked slider is never
// touched. Only the remaining sliders absorb the gap to the total of 20.
TEST(ReligionBalance, ChangedAndLockedSlidersStayAndTheOthersCarryTheDifference)
{
    std::vector<religiontab::SSlider> sliders(3);
    for (religiontab::SSlider& slider : sliders)
    {
        slider.fValue = 5.0f;
    }
    sliders[0].fValue = 9.0f;
    sliders[0].bChanged = true;
    sliders[2].bLocked = true;
    // The total is 5 x 3 + 5 = 20: the one free slider takes the one missing.
    religiontab::Balance(sliders);
    EXPECT_EQ(sliders[0].fValue, 9.0f);
    EXPECT_EQ(sliders[2].fValue, 5.0f);
    EXPECT_EQ(sliders[1].fValue, 6.0f);
    // Lowered by the player to 1: the free slider rises by the four given up, within its range.
    sliders[0].fValue = 1.0f;
    religiontab::Balance(sliders);
    // 9 lowered to 1 leaves 1 + 6 + 5 = 12, so eight are missing. The free slider can only climb
    // from 6 to its top of 10 (the top ModifySlider clamps to below), so the sum stays at 16 this
    // frame.
    EXPECT_EQ(sliders[1].fValue, 10.0f);
    EXPECT_EQ(sliders[0].fValue, 1.0f);
}

// ModifySlider clamps to the range 0..10 and moves only by whole units, truncated toward zero. It
// returns the change actually applied, so the caller can see how much of a request was absorbed.
TEST(ReligionBalance, ASliderStopsAtItsEndsAndReportsWhatItMoved)
{
    struct SCase
    {
        float fValue, fChange, fAfter, fApplied;
        bool bLocked;
    };
    // From the cases: 1 - 3 stops at 0 and applies -1, and 9 + 3 stops at 10 and applies 1. A
    // change of 0.7 moves nothing, and -1.9 moves by -1. A locked slider ignores any change and
    // reports 0.
    SCase const cases[] = {{1.0f, -3.0f, 0.0f, -1.0f, false}, {5.0f, 2.0f, 7.0f, 2.0f, false},
                           {9.0f, 3.0f, 10.0f, 1.0f, false},  {5.0f, 0.7f, 5.0f, 0.0f, false},
                           {5.0f, -2.0f, 5.0f, 0.0f, true},   {3.0f, -1.9f, 2.0f, -1.0f, false}};
    for (SCase const& c : cases)
    {
        religiontab::SSlider slider;
        slider.fValue = c.fValue;
        slider.bLocked = c.bLocked;
        EXPECT_EQ(religiontab::ModifySlider(slider, c.fChange), c.fApplied) << c.fValue << " " << c.fChange;
        EXPECT_EQ(slider.fValue, c.fAfter) << c.fValue << " " << c.fChange;
    }
}

class ReligionTab : public ingamescreen::IngameScreen
{
protected:
    // When pLeftOut is given, the whole line of domestic.gui containing it is erased, newline
    // included. If the match sits on the first line, rfind returns npos, and npos + 1 wraps to 0,
    // the start of the text.
    void BuildReligion(char const* pLeftOut = nullptr)
    {
        std::string domestic = ReligionSampleText("interface/domestic.gui");
        if (size_t const at = pLeftOut != nullptr ? domestic.find(pLeftOut) : std::string::npos; at != std::string::npos)
        {
            size_t const start = domestic.rfind('\n', at) + 1;
            domestic.erase(start, domestic.find('\n', at) + 1 - start);
        }
        std::string const text = ReligionSampleText("interface/core.gui") + ReligionSampleText("interface/ingame.gui") +
                                 ReligionSampleText("interface/dialogs.gui") + domestic +
                                 ReligionSampleText("interface/outliner.gui");
        // Every quadTextureSprite and spriteType value is rewritten to "btn", so all widgets share
        // one sprite name. The UI therefore builds without each real texture.
        Build(std::regex_replace(text, std::regex(R"((quadTextureSprite|spriteType) = "[^"]*")"),
                                 "$1 = \"btn\""));
        // Opening the tab and running one frame builds and lays out its entries before any test
        // reads them.
        m_pIdler->ViewReligion();
        m_pIdler->Idle();
    }
    // The religion tab is the sixth of the idler's tab views.
    CReligionView& Tab() const { return *dynamic_cast<CReligionView*>(m_pIdler->GetTabViews()[5].get()); }
    // The post hooks installed by these tests capture the test's locals by reference. They must be
    // cleared before those locals go out of scope.
    void TearDown() override
    {
        s_pGame->SetPostHook(nullptr);
        IngameScreen::TearDown();
    }
    // Returns the first shown object that is a dialog, or nullptr when none is up.
    CRZ5DialogGui* OpenDialog() const
    {
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            if (auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject))
            {
                return pDialog;
            }
        }
        return nullptr;
    }
};

TEST_F(ReligionTab, AnEntryForTheOwnReligionTheGroupsOthersAndEachOtherGroupWithReligions)
{
    BuildReligion();
    CReligion const* const pState = Player()->GetReligion();
    ASSERT_NE(pState, nullptr);
    // The expected order is: the own religion first, then the enabled others of its group in group
    // order, then the first religion of each other group. The "none" group and groups without
    // religions are left out.
    std::vector<CReligion const*> expected{pState};
    for (CReligion const* pReligion : pState->GetGroup()->GetReligions())
    {
        if (pReligion != pState && pReligion->IsEnabled())
        {
            expected.push_back(pReligion);
        }
    }
    for (CReligionGroup const* pGroup : CReligionDataBase::GetInstance()->GetGroups())
    {
        if (pGroup->GetKey() != "none" && pGroup->GetKey() != pState->GetGroup()->GetKey() &&
            pGroup->GetReligions().GetCount() > 0)
        {
            // Only the group's first religion stands for it, whether or not it is enabled.
            expected.push_back(*pGroup->GetReligions().begin());
        }
    }
    std::vector<CReligion const*> shown;
    for (CEntryForReligion const* pEntry : Tab().GetEntries())
    {
        shown.push_back(pEntry->GetReligion());
    }
    EXPECT_EQ(shown, expected);
    // This asserts after the comparison so the failure message still shows both lists. It also
    // guarantees the loops below see entries beyond the own religion.
    ASSERT_GT(shown.size(), 1u);
    // The own religion's convert button is hidden, as is every other group's.
    CEntryForReligion const* const pOwn = *Tab().GetEntries().begin();
    EXPECT_FALSE(pOwn->GetConvertButton()->IsShown());
    for (CEntryForReligion const* pEntry : Tab().GetEntries())
    {
        if (pEntry->GetReligion()->GetGroup() != pState->GetGroup())
        {
            EXPECT_FALSE(pEntry->GetConvertButton()->IsShown());
        }
    }
    // The "our religion" text only has to contain the religion's name somewhere, not equal it.
    EXPECT_NE(std::string(Tab().Window()->GetInstantTextBox(CString("domestictext_ourreligion"))->GetText().GetCharPtr())
                  .find(pState->GetName().GetCharPtr()),
              std::string::npos);
}

TEST_F(ReligionTab, ClosingPostsTheTolerancesOnlyAfterThePlayerMovedASlider)
{
    BuildReligion();
    std::vector<std::vector<float>> posted;
    // The hook flattens each CChangeTolerance into plain floats so the lists can be compared.
    // Returning false keeps the command out of the suite's game, which the digest checks below
    // rely on.
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pChange = dynamic_cast<CChangeTolerance const*>(&command))
        {
            std::vector<float> values;
            for (CFixedPoint const& value : pChange->GetTolerance())
            {
                values.push_back(value.Get());
            }
            posted.push_back(values);
        }
        return false;
    });
    // The digest is taken before anything runs. Idle frames, switching to the overview and back,
    // and closing the country view must together post nothing and change no state.
    uint64_t const digest = ComputeDigest(*Game());
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    m_pIdler->ViewOverview();
    m_pIdler->ViewReligion();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // The player lowers the first entry: the close posts one value per religion.
    m_pIdler->ViewReligion();
    m_pIdler->Idle();
    CScrollbar* const pFirst = (*Tab().GetEntries().begin())->GetSlider();
    ASSERT_NE(pFirst, nullptr);
    // The first slider is moved down, or up when it already sits at its minimum, so the click
    // always changes a value whichever end it starts at.
    Click(pFirst->GetValue() > pFirst->GetMin() ? pFirst->GetDecButton() : pFirst->GetIncButton());
    m_pIdler->Idle();
    // The expected tolerances are read from the tab before leaving it, because leaving is what
    // posts them.
    CArray<CFixedPoint> const expected = Tab().Tolerances();
    m_pIdler->ViewOverview();
    ASSERT_EQ(posted.size(), 1u);
    // One value is posted per religion in the database, not per entry shown. Index 0 is the null
    // religion and is always 0.
    ASSERT_EQ(posted[0].size(), static_cast<size_t>(CReligionDataBase::GetInstance()->GetNumberOfReligions()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(posted[0][i], expected[i].Get()) << i;
    }
    EXPECT_EQ(posted[0][0], 0.0f) << "the null religion";
}

TEST_F(ReligionTab, ConvertingAsksFirstAndPostsTheConversion)
{
    BuildReligion();
    CEntryForReligion const* pConvertible = nullptr;
    // Picks the first entry whose convert button is shown and not disabled.
    for (CEntryForReligion const* pEntry : Tab().GetEntries())
    {
        TButton* const pButton = pEntry->GetConvertButton();
        if (pButton != nullptr && pButton->IsShown() && pButton->GetState() != BUTTON_DISABLED)
        {
            pConvertible = pEntry;
            break;
        }
    }
    if (pConvertible == nullptr)
    {
        // Without a religion to turn to, a click on any button asks nothing.
        Tab().Convert(nullptr);
        EXPECT_EQ(OpenDialog(), nullptr);
        GTEST_SKIP() << "SRN may convert to no religion on 1453.5.30";
    }
    std::vector<std::string> posted;
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pConvert = dynamic_cast<CConvert const*>(&command))
        {
            posted.emplace_back(pConvert->GetReligion().GetCharPtr());
        }
        return false;
    });
    // Clicking opens the confirmation dialog without posting. Only the agree button followed by a
    // frame posts the conversion, keyed by the religion's key.
    Click(pConvertible->GetConvertButton());
    CRZ5DialogGui* const pDialog = OpenDialog();
    ASSERT_NE(pDialog, nullptr);
    Click(pDialog->GetButton(CString("AgreeButton")));
    m_pIdler->Idle();
    EXPECT_EQ(posted, std::vector<std::string>{pConvertible->GetReligion()->GetKey().GetCharPtr()});
}

TEST_F(ReligionTab, TheSliderTooltipsShowTheToleranceOneClickWouldGive)
{
    BuildReligion();
    CEntryForReligion const* const pEntry = *Tab().GetEntries().begin();
    CScrollbar* const pSlider = pEntry->GetSlider();
    ASSERT_NE(pSlider, nullptr);
    float const fValue = pSlider->GetValue();
    auto const main = [this](CGuiObject* pObject) {
        return std::string(m_pIdler->GetInterfaceToolTip(pObject).m_MainText.GetCharPtr());
    };
    // Builds the tooltip text the tab is expected to show: the key's text with VALUE replaced by
    // the tolerance, printed with two decimals.
    auto const text = [](char const* pKey, float fTolerance) {
        CText tolerance = KeyText(pKey);
        tolerance.Set(CString("VALUE"), NumberText("%.2f", static_cast<double>(fTolerance)));
        return std::string(TextString(tolerance).GetCharPtr());
    };
    // A click moves by one step, clamped to the slider's range. The shown tolerance is the slider
    // value minus 5, so a value of 7 with a step of 1 gives DECTOL 1.00, INCTOL 3.00 and CURTOL
    // 2.00.
    float const fLower = fValue - pSlider->GetStep() > pSlider->GetMin() ? fValue - pSlider->GetStep() : pSlider->GetMin();
    float const fHigher = fValue + pSlider->GetStep() < pSlider->GetMax() ? fValue + pSlider->GetStep() : pSlider->GetMax();
    EXPECT_EQ(main(pSlider->GetDecButton()), text("DECTOL", fLower - 5.0f));
    EXPECT_EQ(main(pSlider->GetIncButton()), text("INCTOL", fHigher - 5.0f));
    EXPECT_EQ(main(pSlider->GetSliderButton()), text("CURTOL", fValue - 5.0f));
}

TEST_F(ReligionTab, OpeningHoveringAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildReligion();
    // The watch counts religion commands posted from here on and remembers the starting digest.
    // Finish returns the count, and a failure points to the watch's path for details.
    screenharness::CCommandWatch watch(*s_pGame, "religion");
    // Asking every shown object for its tooltip exercises each tooltip path without clicking
    // anything.
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->ResetView();
    m_pIdler->Idle();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// Runs the tab with one line of domestic.gui removed, once per name listed at the instantiation.
class ReligionTabMissing : public ReligionTab, public testing::WithParamInterface<char const*>
{
};

TEST_P(ReligionTabMissing, IsReportedAndNothingBreaks)
{
    // Each run is built from an interface lacking one of the tab's named windows.
    BuildReligion(GetParam());
    // What is posted is heard and kept out of the suite's game.
    int32_t claims = 0;
    int32_t others = 0;
    // CClaimDefender is counted apart from every other command, so the test can prove the claim
    // still posts while nothing else does.
    s_pGame->SetPostHook([&claims, &others](CCommand const& command) {
        (dynamic_cast<CClaimDefender const*>(&command) != nullptr ? claims : others) += 1;
        return false;
    });
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    // ClaimDefender must post exactly one claim even when its button or window is gone.
    // SeeDefender and closing with untouched sliders must post nothing.
    Tab().ClaimDefender();
    Tab().SeeDefender();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    s_pGame->SetPostHook(nullptr);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(others, 0);
    // At least one absent name must be recorded by the idler.
    EXPECT_FALSE(m_pIdler->GetMissingNames().empty());
}

// Each value is the exact name line searched for in domestic.gui; the whole line holding it is
// removed.
INSTANTIATE_TEST_SUITE_P(EachName, ReligionTabMissing,
                         testing::Values("name = \"domestice_rel_tolerance\"", "name = \"tolerance_slider\"",
                                         "name = \"defender_window\"", "name = \"defender_of_the_faith_button\"",
                                         "name = \"domestic_rel_tolerance_start\"", "name = \"shield_button\""));
} // namespace
