// The policies tab for SRN on the sample interface: the idea slots, the sliders' arrows and the command they post,
// the government and idea selections with their confirmations, the tooltips and their previews, and interfaces
// lacking the tab's windows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/commands/policycommands.h"
#include "game/country/country.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "views/country/policiestab.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
// Reads a file under the source tree's data directory as raw bytes, so the newline searches in
// BuildPolicies see the file's own line ends; a file that cannot be read yields an empty string.
std::string PoliciesSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PoliciesRules, TheArrowsStopAtTheEndsOfTheSlider)
{
    struct SCase
    {
        float fValue;
        bool bIncrease, bDecrease;
    };
    // Both arrows are allowed in the middle and stop only near the ends. The cut sits between 4.98
    // and 4.99: at 4.98 increase is still allowed, at 4.99 it is not. Decrease stops the same way
    // between -4.98 and -4.99.
    SCase const cases[] = {{5.0f, false, true},  {4.99f, false, true}, {4.98f, true, true},  {4.0f, true, true},
                           {0.0f, true, true},   {-4.0f, true, true},  {-4.98f, true, true}, {-4.99f, true, false},
                           {-5.0f, true, false}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(policiestab::MayIncrease(c.fValue), c.bIncrease) << c.fValue;
        EXPECT_EQ(policiestab::MayDecrease(c.fValue), c.bDecrease) << c.fValue;
    }
}

// Builds the policies tab on the sample interface and gives the tests short ways to reach its
// buttons, sliders, dialogs and tooltips. Helpers that change the player's last policy change
// leave it to the caller to save and restore that date.
class PoliciesTab : public ingamescreen::IngameScreen
{
protected:
    // The sample interface drawn with the test world's sprites; a line of the domestic file holding pLeftOut is
    // left out.
    void BuildPolicies(char const* pLeftOut = nullptr)
    {
        std::string domestic = PoliciesSampleText("interface/domestic.gui");
        // Only the first match of pLeftOut is removed; when pLeftOut is null the text is kept
        // whole.
        if (size_t const at = pLeftOut != nullptr ? domestic.find(pLeftOut) : std::string::npos; at != std::string::npos)
        {
            // This finds the start of the line holding the match. If no newline comes before it,
            // rfind returns npos and the +1 wraps to 0, the file's start. If the match is on the
            // last line with no newline after it, find's npos plus 1 is 0 and the length wraps to
            // a huge count, which erase clamps to the end of the text.
            size_t const start = domestic.rfind('\n', at) + 1;
            domestic.erase(start, domestic.find('\n', at) + 1 - start);
        }
        // The five interface files are joined into one text in a fixed order, with the possibly
        // shortened domestic file fourth.
        std::string const text = PoliciesSampleText("interface/core.gui") + PoliciesSampleText("interface/ingame.gui") +
                                 PoliciesSampleText("interface/dialogs.gui") + domestic +
                                 PoliciesSampleText("interface/outliner.gui");
        // Every quadTextureSprite or spriteType value is replaced with "btn" and its key is kept
        // through $1, so every widget draws with the same test sprite whatever the data names.
        Build(std::regex_replace(text, std::regex(R"((quadTextureSprite|spriteType) = "[^"]*")"),
                                 "$1 = \"btn\""));
        // One idle frame after opening the tab, before the tests read its widgets.
        m_pIdler->ViewPolicies();
        m_pIdler->Idle();
    }
    // Tab view 1 is the policies view, the same index the golden test casts.
    CPoliciesView& Tab() const { return *dynamic_cast<CPoliciesView*>(m_pIdler->GetTabViews()[1].get()); }
    // Copies the tab's idea buttons into a vector so tests can index and count them.
    std::vector<CButtonStandard*> IdeaButtons() const
    {
        std::vector<CButtonStandard*> buttons;
        for (CButtonStandard* pButton : Tab().GetIdeaButtons())
        {
            buttons.push_back(pButton);
        }
        return buttons;
    }
    CScrollbar* Slider(int32_t k) const
    {
        // The comparison uses i before it is incremented, so k = 0 picks the first slider window.
        // A k past the last window returns nullptr.
        int32_t i = 0;
        for (CFixedWindow* pWindow : Tab().GetSliderWindows())
        {
            if (i++ == k)
            {
                return pWindow->GetScrollbar(CString("policy_slider"));
            }
        }
        return nullptr;
    }
    std::vector<int32_t> Positions() const
    {
        // The player's policy positions in policy order, which is also the slider windows' order,
        // as the first tab test checks.
        std::vector<int32_t> positions;
        for (CPolicy const* pPolicy : Player()->GetPolicies())
        {
            positions.push_back(pPolicy->GetPosition());
        }
        return positions;
    }
    // Presses and releases the left button with the mouse over the widget, a frame each, as the player would (the
    // test world's button pictures are wider than the slots' step: the point is right of the slot before).
    void ClickOver(CGuiObject* pObject)
    {
        CVector2<short> const at = pObject->GetPositionAtScreen();
        int const x = at.x + 20;
        int const y = at.y + 10;
        // The first frame only moves the mouse, so the widget is hovered before the press arrives.
        Frame(x, y);
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
        // Moves the mouse off the screen so no hover carries over into the test's next step.
        Frame(-100, -100);
    }
    CRZ5DialogGui* OpenDialog() const
    {
        // Returns the first shown dialog, or nullptr when none is open.
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            if (auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject))
            {
                return pDialog;
            }
        }
        return nullptr;
    }
    // Returns the tooltip's main text as std::string so EXPECT_EQ compares contents, not pointers.
    static std::string Main(CToolTip const& tip) { return tip.m_MainText.GetCharPtr(); }
    static std::string Second(CToolTip const& tip) { return tip.m_SecondText.GetCharPtr(); }
    // Lets the player change policy from today, or not until next year.
    static void AllowPolicyChange(bool bAllow)
    {
        CRZ5Date date = Game()->GetDate();
        // 400 days either way overwrites the player's last policy change date; callers keep the
        // old date and put it back afterwards.
        date.AddDays(bAllow ? -400 : 400);
        Player()->SetLastPolicyChange(date);
    }
};

TEST_F(PoliciesTab, TenSlotsOfWhichThoseTheTechnologyAllowsAreEnabledAndHeldIdeasShowTheirFrames)
{
    BuildPolicies();
    std::vector<CButtonStandard*> const buttons = IdeaButtons();
    ASSERT_EQ(buttons.size(), 10u);
    int32_t const allowed = Player()->GetTechnologyStatus()->GetAllowedIdeas();
    std::vector<CIdea const*> const shown = policiestab::ShownIdeas(*Player());
    int32_t const empty = CIdeaDataBase::GetInstance()->GetNumberOfIdeas() + 1;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Slot i is disabled exactly when i is at least the allowed count. For example, with 3
        // ideas allowed, slots 3 to 9 are disabled.
        EXPECT_EQ(buttons[i]->GetState() == BUTTON_DISABLED, static_cast<int32_t>(i) >= allowed) << i;
        // A held idea shows the frame of its index. An empty slot shows one past the number of
        // ideas; with 20 ideas that is frame 21.
        EXPECT_EQ(buttons[i]->GetFrame(), shown[i] != nullptr ? shown[i]->GetIndex() : empty) << i;
        // Each button must be the very object named idea_button0 to idea_button9 in the tab
        // window.
        EXPECT_EQ(buttons[i], Tab().Window()->GetGuiObject(CString("idea_button") + NumberText("%d", int32_t(i))));
    }
    // The two rows of five.
    EXPECT_EQ(buttons[0]->GetPosition().y, buttons[4]->GetPosition().y);
    // Button 5 starts the second row, in the same column as button 0.
    EXPECT_EQ(buttons[0]->GetPosition().x, buttons[5]->GetPosition().x);
    EXPECT_GT(buttons[5]->GetPosition().y, buttons[0]->GetPosition().y);
    // One slider window per policy, each at its policy's position, with the policy's end names.
    ASSERT_EQ(Tab().GetSliderWindows().GetCount(), static_cast<int32_t>(Player()->GetPolicies().size()));
    for (int32_t k = 0; k < Tab().GetSliderWindows().GetCount(); ++k)
    {
        // The slider value is cut to an integer and must equal the policy's position.
        EXPECT_EQ(static_cast<int32_t>(Slider(k)->GetValue()), Player()->GetPolicy(k)->GetPosition()) << k;
    }
    CFixedWindow* const pFirst = *Tab().GetSliderWindows().begin();
    EXPECT_EQ(std::string(pFirst->GetInstantTextBox(CString("policy_left"))->GetText().GetCharPtr()),
              Player()->GetPolicy(0)->GetPolicyDefinition()->GetLeftName().GetCharPtr());
    EXPECT_EQ(std::string(Tab().Window()->GetButton(CString("FOG_button"))->GetName().GetCharPtr()), "FOG_button");
    // Both selection windows start hidden after the tab is built.
    EXPECT_FALSE(Tab().IdeaSelection()->IsShown());
    EXPECT_FALSE(Tab().FogSelection()->IsShown());
}

TEST_F(PoliciesTab, ACountryHoldingMoreIdeasThanSlotsShowsTheLastOnTheTenthButton)
{
    std::vector<CIdea const*> added;
    for (CIdeaGroup const* pGroup : CIdeaDataBase::GetInstance()->GetGroups())
    {
        for (CIdea const* pIdea : pGroup->GetIdeas())
        {
            // Only ideas that were missing and that AddIdea accepted are recorded, so the clean-up
            // removes nothing the player held before.
            if (!Player()->HasIdea(pIdea) && Player()->AddIdea(pIdea, false))
            {
                added.push_back(pIdea);
            }
        }
    }
    std::vector<CIdea const*> held;
    for (CIdea const* pIdea : Player()->GetIdeas())
    {
        if (pIdea != nullptr && pIdea->IsValid())
        {
            held.push_back(pIdea);
        }
    }
    std::vector<CIdea const*> const shown = policiestab::ShownIdeas(*Player());
    // The added ideas are removed before the ASSERTs run, because an ASSERT returns early and
    // would otherwise leave the shared game changed.
    for (CIdea const* pIdea : added)
    {
        Player()->RemoveIdea(pIdea, false);
    }
    ASSERT_GT(held.size(), 10u) << "the sample world has more than ten ideas";
    ASSERT_EQ(shown.size(), 10u);
    // The first nine slots show the first nine held ideas in order, and the tenth shows the last
    // held idea. With 12 held ideas, the slots show held[0] to held[8] and then held[11].
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(shown[i], held[i]) << i;
    }
    EXPECT_EQ(shown[9], held.back());
}

TEST_F(PoliciesTab, AnArrowPostsEveryPositionWithOnlyTheClickedSliderMoved)
{
    BuildPolicies();
    std::vector<std::vector<int>> posted;
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pChange = dynamic_cast<CChangePolicies const*>(&command))
        {
            posted.emplace_back(pChange->GetPositions().begin(), pChange->GetPositions().end());
        }
        // Kept out: the suite's game stays as it was.
        return false;
    });
    // The date is saved because AllowPolicyChange overwrites it, and the suite's game is shared
    // between tests.
    CRZ5Date const kept = Player()->GetLastPolicyChange();
    AllowPolicyChange(true);
    m_pIdler->Idle();
    std::vector<int32_t> const before = Positions();
    ASSERT_GE(before.size(), 2u);
    CScrollbar* const pSecond = Slider(1);
    // The direction is chosen by the slider's current value, so the click always lands on an arrow
    // the rules allow.
    bool const bUp = policiestab::MayIncrease(pSecond->GetValue());
    Click(bUp ? pSecond->GetIncButton() : pSecond->GetDecButton());
    // The hook is removed and the date restored before the ASSERTs, so an early return cannot
    // leave them in place for later tests.
    s_pGame->SetPostHook(nullptr);
    Player()->SetLastPolicyChange(kept);
    ASSERT_EQ(posted.size(), 1u);
    // Only the second position changes, by one step. For example, before {2, -1, 0} and up gives
    // {2, 0, 0}.
    std::vector<int> expected(before.begin(), before.end());
    expected[1] += bUp ? 1 : -1;
    EXPECT_EQ(posted[0], expected);
    // Nothing executed it: the next frame puts the slider back.
    m_pIdler->Idle();
    EXPECT_EQ(static_cast<int32_t>(pSecond->GetValue()), before[1]);
}

TEST_F(PoliciesTab, ArrowsAreEnabledOnlyWhileAChangeIsAllowedAndNeverPastTheEnds)
{
    BuildPolicies();
    CRZ5Date const kept = Player()->GetLastPolicyChange();
    std::vector<int32_t> const before = Positions();
    ASSERT_GE(before.size(), 3u);
    struct SCase
    {
        int32_t nPosition;
        EButtonState eDecrease, eIncrease;
    };
    // The first three policies are set to the upper end, the lower end and one below the upper
    // end: 5 disables increase, -5 disables decrease, and 4 leaves both arrows up.
    SCase const cases[] = {{5, BUTTON_UP, BUTTON_DISABLED}, {-5, BUTTON_DISABLED, BUTTON_UP}, {4, BUTTON_UP, BUTTON_UP}};
    for (int32_t k = 0; k < 3; ++k)
    {
        Player()->GetPolicy(k)->SetPosition(cases[k].nPosition);
    }
    AllowPolicyChange(true);
    m_pIdler->Idle();
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Slider(k)->GetDecButton()->GetState(), cases[k].eDecrease) << k;
        EXPECT_EQ(Slider(k)->GetIncButton()->GetState(), cases[k].eIncrease) << k;
    }
    // While a change is not allowed, every slider's arrows are disabled, not just the first three.
    AllowPolicyChange(false);
    m_pIdler->Idle();
    for (int32_t k = 0; k < Tab().GetSliderWindows().GetCount(); ++k)
    {
        EXPECT_EQ(Slider(k)->GetDecButton()->GetState(), BUTTON_DISABLED) << k;
        EXPECT_EQ(Slider(k)->GetIncButton()->GetState(), BUTTON_DISABLED) << k;
    }
    // The positions and the date are put back at the end; the EXPECTs above do not return early,
    // so these lines always run.
    for (int32_t k = 0; k < 3; ++k)
    {
        Player()->GetPolicy(k)->SetPosition(before[static_cast<size_t>(k)]);
    }
    Player()->SetLastPolicyChange(kept);
}

TEST_F(PoliciesTab, TheArrowTooltipsPreviewTheNextPositionWithoutMovingThePolicy)
{
    BuildPolicies();
    CRZ5Date const kept = Player()->GetLastPolicyChange();
    CPolicy* const pPolicy = Player()->GetPolicy(0);
    int32_t const position = pPolicy->GetPosition();
    CString const description = pPolicy->GetFullDescription();
    // The digest is taken before any tooltip is asked for, to show that hovering leaves the game
    // untouched.
    uint64_t const digest = ComputeDigest(*Game());
    AllowPolicyChange(false);
    CScrollbar* const pSlider = Slider(0);
    // The tooltips are asked for three times over; if a preview moved the policy, a later pass
    // would differ from the first.
    for (int32_t repeat = 0; repeat < 3; ++repeat)
    {
        for (bool const bUp : {false, true})
        {
            CToolTip const tip = m_pIdler->GetInterfaceToolTip(bUp ? pSlider->GetIncButton() : pSlider->GetDecButton());
            CString const preview = policiestab::PreviewDescription(*pPolicy, position + (bUp ? 1 : -1));
            // With an empty preview the main text is the neutral key alone. Otherwise it is the
            // increase/decrease line, a newline, then the preview.
            std::string const expected = preview.IsEmpty()
                                             ? KeyString("DOMESTIC_NEUTRAL").GetCharPtr()
                                             : std::string(KeyString("DOMESTIC_INCDEC").GetCharPtr()) + "\n" +
                                                   preview.GetCharPtr();
            EXPECT_EQ(Main(tip), expected) << bUp;
            // While a change is not allowed, the second text is the CANT_CHANGE note with the last
            // change date in its long form.
            CText note = KeyText("CANT_CHANGE");
            note.Set(CString("DATE"), Player()->GetLastPolicyChange().GetLongRZ5String());
            EXPECT_EQ(Second(tip), TextString(note).GetCharPtr());
        }
    }
    EXPECT_EQ(pPolicy->GetPosition(), position);
    EXPECT_EQ(std::string(pPolicy->GetFullDescription().GetCharPtr()), description.GetCharPtr());
    // The date is restored before the digest is compared, because AllowPolicyChange itself changed
    // the game.
    Player()->SetLastPolicyChange(kept);
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // While a change is allowed the note is left out; the thumb shows the policy as it stands.
    AllowPolicyChange(true);
    // The thumb's tooltip is taken from the tab directly, and its main text falls back to
    // NO_EFFECT when the description is empty.
    CToolTip const thumb = Tab().GetToolTip(pSlider->GetSliderButton());
    EXPECT_EQ(Main(thumb), description.IsEmpty() ? KeyString("NO_EFFECT").GetCharPtr() : description.GetCharPtr());
    EXPECT_EQ(Second(thumb), "");
    Player()->SetLastPolicyChange(kept);
    // The end names explain nothing.
    EXPECT_TRUE(Tab().GetToolTip((*Tab().GetSliderWindows().begin())->GetInstantTextBox(CString("policy_left"))).IsEmpty());
}

TEST(PoliciesPreview, APositionPastTheEndPreviewsTheEnd)
{
    CPolicyDefinition definition(CString("preview_test"), 1);
    CPolicy const policy(&definition, -5);
    // A policy already at -5 previews -6 as if it were -5, and previewing does not move it.
    EXPECT_EQ(std::string(policiestab::PreviewDescription(policy, -6).GetCharPtr()),
              policiestab::PreviewDescription(policy, -5).GetCharPtr());
    EXPECT_EQ(policy.GetPosition(), -5);
}

TEST_F(PoliciesTab, SlotTooltipsNameTheIdeaTheMissingTechnologyOrNoIdea)
{
    BuildPolicies();
    std::vector<CButtonStandard*> const buttons = IdeaButtons();
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(CString("government_tech"));
    ASSERT_NE(pTable, nullptr);
    int32_t const allowed = Player()->GetTechnologyStatus()->GetAllowedIdeas();
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        CToolTip const tip = m_pIdler->GetInterfaceToolTip(buttons[i]);
        CIdea const* const pIdea = policiestab::IdeaInSlot(*Player(), static_cast<int32_t>(i));
        // Slots past the allowed count name the missing technology, held slots name the idea, and
        // free allowed slots say there is no idea.
        if (static_cast<int32_t>(i) >= allowed)
        {
            CText more = KeyText("NOTECH_MORE_ADVANCED");
            // NEWLEVEL is the first level of the government table that allows more ideas than now;
            // LEVEL is the player's current level in that table.
            more.Set(CString("NEWLEVEL"), NumberText("%d", policiestab::FirstLevelAllowingMore(*pTable, allowed)));
            more.Set(CString("LEVEL"), NumberText("%d", Player()->GetTechnologyStatus()->GetLevel(*pTable)));
            EXPECT_EQ(Main(tip), TextString(more).GetCharPtr()) << i;
        }
        else if (pIdea != nullptr)
        {
            EXPECT_EQ(Main(tip), pIdea->GetName().GetCharPtr()) << i;
            EXPECT_EQ(Second(tip), pIdea->GetFullDescription().GetCharPtr()) << i;
        }
        else
        {
            EXPECT_EQ(Main(tip), KeyString("NOIDEA").GetCharPtr()) << i;
        }
    }
}

TEST_F(PoliciesTab, TheLevelNamedForMoreIdeasIsTheFirstThatAllowsMore)
{
    // The sample table allows 0, then 1 from level 1, 2 from level 5, 3 from level 9 ...
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(CString("government_tech"));
    ASSERT_NE(pTable, nullptr);
    ASSERT_GT(pTable->GetNumberOfLevels(), 13);
    struct SCase
    {
        int32_t nAllowed, nLevel;
    };
    // Each case traces the table: 2 allowed asks for the first level allowing 3, which is 9; -1
    // gives level 0. For 1000, which no level reaches, the table's number of levels is returned.
    SCase const cases[] = {{-1, 0}, {0, 1}, {1, 5}, {2, 9}, {3, 13}, {1000, pTable->GetNumberOfLevels()}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(policiestab::FirstLevelAllowingMore(*pTable, c.nAllowed), c.nLevel) << c.nAllowed;
    }
}

TEST(PoliciesRules, TheGovernmentCostIsTwiceTheFactorAtLeastOneAndNothingWhenNotAllowed)
{
    struct SCase
    {
        float fFactor, fCost;
    };
    // Zero and negative factors cost nothing. Any other factor costs twice the factor, raised to
    // at least 1: 0.25 gives 0.5, which becomes 1; 0.75 gives 1.5; 2 gives 4.
    SCase const cases[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 1.0f},
                           {0.75f, 1.5f}, {1.0f, 2.0f},  {2.0f, 4.0f}};
    for (SCase const& c : cases)
    {
        EXPECT_FLOAT_EQ(policiestab::CostOfFactor(CFixedPoint(c.fFactor)), c.fCost) << c.fFactor;
    }
}

TEST_F(PoliciesTab, TheGovernmentListShowsCostsAndItsConfirmationPostsTheChange)
{
    BuildPolicies();
    CGovernment const* const pCurrent = Player()->GetGovernment();
    ASSERT_NE(pCurrent, nullptr);
    Click(Tab().Window()->GetButton(CString("FOG_button")));
    ASSERT_TRUE(Tab().FogSelection()->IsShown());
    CStandardlistbox* const pList = Tab().FogSelection()->GetListbox(CString("domesticpanel_fog_select_list"));
    ASSERT_GT(pList->GetNumberOfItems(), 0);
    CSelectNewFoG* pAllowed = nullptr;
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pEntry = dynamic_cast<CSelectNewFoG*>(pRow);
        ASSERT_NE(pEntry, nullptr);
        CGovernment const* const pGovernment = pEntry->GetGovernment();
        // The list never offers the current government, and every row must be available by
        // technology.
        EXPECT_NE(pGovernment, pCurrent);
        EXPECT_TRUE(Player()->GetTechnologyStatus()->IsGovernmentAvailable(pGovernment->GetIndex()));
        bool const bAllowed = pCurrent->IsConversionAllowed(pGovernment);
        float const fCost = policiestab::ConversionCost(pCurrent, pGovernment);
        auto* const pWindow = dynamic_cast<CFixedWindow*>(pEntry->GetWindow());
        // The circle shows the conversion cost rounded to a whole number by %.0f; the same rounded
        // number follows STABILITY_COST in the circle's tooltip.
        EXPECT_EQ(std::string(pWindow->GetInstantTextBox(CString("circle_text"))->GetText().GetCharPtr()),
                  NumberText("%.0f", static_cast<double>(fCost)).GetCharPtr());
        // A row whose conversion is not allowed has a disabled select button, and its tooltip says
        // so instead of describing the government.
        EXPECT_EQ(pEntry->GetSelectButton()->GetState() == BUTTON_DISABLED, !bAllowed);
        CToolTip const tip = m_pIdler->GetInterfaceToolTip(pEntry->GetSelectButton());
        EXPECT_EQ(Main(tip), bAllowed ? pGovernment->GetDesc().GetCharPtr() : KeyString("NOT_FROM_THIS_GOV").GetCharPtr());
        EXPECT_EQ(Main(m_pIdler->GetInterfaceToolTip(pWindow->GetInstantTextBox(CString("circle_text")))),
                  std::string(KeyString("STABILITY_COST").GetCharPtr()) + ": " +
                      NumberText("%.0f", static_cast<double>(fCost)).GetCharPtr());
        // The first allowed row is kept for the decline and agree steps below.
        if (bAllowed && pAllowed == nullptr)
        {
            pAllowed = pEntry;
        }
    }
    ASSERT_NE(pAllowed, nullptr) << "the sample government converts to some other";
    std::vector<std::string> posted;
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pChange = dynamic_cast<CChangeFoG const*>(&command))
        {
            posted.emplace_back(pChange->GetGovernment().GetCharPtr());
        }
        return false;
    });
    // Declined: the list stays open; accepted: the change is posted and the tab shown again.
    Click(pAllowed->GetSelectButton());
    CRZ5DialogGui* pDialog = OpenDialog();
    ASSERT_NE(pDialog, nullptr);
    Click(pDialog->GetButton(CString("DeclineButton")));
    m_pIdler->Idle();
    EXPECT_TRUE(Tab().FogSelection()->IsShown());
    EXPECT_TRUE(posted.empty());
    Click(pAllowed->GetSelectButton());
    pDialog = OpenDialog();
    ASSERT_NE(pDialog, nullptr);
    Click(pDialog->GetButton(CString("AgreeButton")));
    // Two idle frames pass after agreeing before the post and the hidden list are checked.
    m_pIdler->Idle();
    m_pIdler->Idle();
    s_pGame->SetPostHook(nullptr);
    // Exactly one change is posted, and it carries the chosen government's key.
    EXPECT_EQ(posted, std::vector<std::string>{pAllowed->GetGovernment()->GetKey().GetCharPtr()});
    EXPECT_FALSE(Tab().FogSelection()->IsShown());
}

TEST_F(PoliciesTab, AnIdeaSlotOpensTheSelectionWhereHeldIdeasAreDisabledAndTheConfirmationPostsTheIdea)
{
    BuildPolicies();
    int32_t const allowed = Player()->GetTechnologyStatus()->GetAllowedIdeas();
    // Without any allowed idea, slot 0 is disabled and nothing below could run.
    if (allowed == 0)
    {
        GTEST_SKIP() << "SRN may hold no idea";
    }
    CButtonStandard* const pSlot = IdeaButtons()[0];
    ClickOver(IdeaButtons()[1]);
    // A click on slot 1 selects it only if at least two ideas are allowed; otherwise the current
    // slot stays -1.
    EXPECT_EQ(Tab().GetCurrentSlot(), allowed >= 2 ? 1 : -1) << "the slot under the mouse, when enabled";
    // Any selection is closed before slot 0 is clicked, so the checks start from the tab.
    Tab().BackFromSelection();
    ClickOver(pSlot);
    EXPECT_EQ(Tab().GetCurrentSlot(), 0);
    ASSERT_TRUE(Tab().IdeaSelection()->IsShown());
    CIdea const* const pHeld = policiestab::IdeaInSlot(*Player(), 0);
    // Stability of exactly zero counts as stable; only a negative value is not.
    bool const bStable = !(Player()->GetStability() < CFixedPoint());
    CSelectNewIdea* pFree = nullptr;
    size_t columns = 0;
    for (std::vector<CSelectNewIdea*> const& column : Tab().GetIdeaGrid())
    {
        columns += column.empty() ? 0 : 1;
        for (CSelectNewIdea* pEntry : column)
        {
            // An entry is enabled when its idea is not held and either the slot is empty or the
            // country is stable. For example, a held slot with stability -1 disables every entry.
            bool const bEnabled = !Player()->HasIdea(pEntry->GetIdea()) && (pHeld == nullptr || bStable);
            EXPECT_EQ(pEntry->GetButton()->GetState() != BUTTON_DISABLED, bEnabled)
                << pEntry->GetIdea()->GetKey().GetCharPtr();
            EXPECT_EQ(pEntry->GetButton()->GetFrame(), pEntry->GetIdea()->GetIndex());
            EXPECT_EQ(pEntry->GetSlot(), 0);
            if (Player()->HasIdea(pEntry->GetIdea()))
            {
                EXPECT_NE(Main(pEntry->GetToolTip()).find(KeyString("IDEA_ALLREADY_SELECTED").GetCharPtr()),
                          std::string::npos);
            }
            if (bEnabled && pFree == nullptr)
            {
                pFree = pEntry;
            }
        }
    }
    // Only non-empty columns are counted.
    EXPECT_EQ(columns, 3u) << "one column per group of the sample ideas";
    ASSERT_NE(pFree, nullptr);
    // The tooltip the interface gives for an entry's button is the entry's own tooltip.
    EXPECT_EQ(Main(m_pIdler->GetInterfaceToolTip(pFree->GetButton())), Main(pFree->GetToolTip()));
    std::vector<std::pair<std::string, int32_t>> posted;
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pChange = dynamic_cast<CChangeIdea const*>(&command))
        {
            posted.emplace_back(pChange->GetIdea().GetCharPtr(), pChange->GetSlot());
        }
        return false;
    });
    Click(pFree->GetButton());
    CRZ5DialogGui* const pDialog = OpenDialog();
    ASSERT_NE(pDialog, nullptr);
    // The dialog's description is built the same way as the static Description, from the idea in
    // the slot and the new one.
    EXPECT_EQ(std::string(pDialog->GetTextBox(CString("Description"))->GetText().GetCharPtr()),
              CConfirmNewIdea::Description(pHeld, pFree->GetIdea()).GetCharPtr());
    Click(pDialog->GetButton(CString("AgreeButton")));
    m_pIdler->Idle();
    m_pIdler->Idle();
    s_pGame->SetPostHook(nullptr);
    // One idea change is posted, with the new idea's key and slot 0.
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, int32_t>>{{pFree->GetIdea()->GetKey().GetCharPtr(), 0}}));
    EXPECT_FALSE(Tab().IdeaSelection()->IsShown()) << "the tab was shown again";
}

TEST(PoliciesConfirmation, ReplacingAnIdeaNamesBothAndTheLossAFreeSlotOnlyTheNewIdea)
{
    CIdeaGroup group(CString("confirm_group"));
    CIdea const older(CString("confirm_old"), &group, 1);
    CIdea const newer(CString("confirm_new"), &group, 2);
    CText change = KeyText("IDEADESCCHANGE");
    change.Set(CString("OLDIDEA"), older.GetName());
    change.Set(CString("NEWIDEA"), newer.GetName());
    // The loss text is expected as 3 for these two ideas.
    change.Set(CString("LOSS"), CString("3"));
    EXPECT_EQ(std::string(CConfirmNewIdea::Description(&older, &newer).GetCharPtr()), TextString(change).GetCharPtr());
    CText fresh = KeyText("IDEADESCNEW");
    fresh.Set(CString("IDEA"), newer.GetName());
    // With no idea in the slot, only the new idea is named.
    EXPECT_EQ(std::string(CConfirmNewIdea::Description(nullptr, &newer).GetCharPtr()), TextString(fresh).GetCharPtr());
}

TEST_F(PoliciesTab, OpeningHoveringBothSelectionsAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildPolicies();
    // The watch starts from the game as it is; Finish must return zero, and on failure the message
    // points to the watch's path.
    screenharness::CCommandWatch watch(*s_pGame, "policies");
    m_pIdler->Idle();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        // Asking for every shown object's tooltip is part of what must post nothing.
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Click(Tab().Window()->GetButton(CString("FOG_button")));
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Click(Tab().FogSelection()->GetButton(CString("back_button")));
    ClickOver(IdeaButtons()[0]);
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Click(Tab().IdeaSelection()->GetButton(CString("back_button")));
    m_pIdler->Idle();
    // Toggling the country view closes the panel as the last step before the watch finishes.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // The digest must equal the one taken when the watch started.
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// One interface per missing name: the name is reported, and opening, hovering, both selections and closing
// post nothing.
class PoliciesTabMissing : public PoliciesTab, public testing::WithParamInterface<char const*>
{
};

TEST_P(PoliciesTabMissing, IsReportedAndNothingBreaks)
{
    // The domestic file loses the line with this parameter's name before the interface is built.
    BuildPolicies(GetParam());
    screenharness::CCommandWatch watch(*s_pGame, "policies_missing");
    m_pIdler->Idle();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    // The selections are opened through the tab's own methods, since the removed line may be the
    // very button that opens them.
    Tab().OpenFogChange();
    Tab().Change();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Tab().BackFromSelection();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0);
    // The removed name must be reported as missing.
    EXPECT_FALSE(m_pIdler->GetMissingNames().empty());
}

// Thirteen names, one interface each. Each pattern ends with the closing quote, so
// "domesticpanel_fog_select" matches only that name and not the _list or _selection_entry names.
INSTANTIATE_TEST_SUITE_P(
    EachName, PoliciesTabMissing,
    testing::Values("name = \"FOG_button\"", "name = \"domesticpanel_idea_select\"",
                    "name = \"domesticpanel_fog_select\"", "name = \"domesticpanel_fog_select_list\"",
                    "name = \"idea_button\"", "name = \"idea_start\"", "name = \"domestic_policy_slider_start\"",
                    "name = \"domestic_policy_slider_window\"", "name = \"restriction_button\"",
                    "name = \"idea_selection_button\"", "name = \"policy_slider\"",
                    "name = \"fog_selection_button\"", "name = \"domesticpanel_fog_selection_entry\""));
} // namespace
