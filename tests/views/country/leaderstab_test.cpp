// The leaders tab for SRN on the sample interface: the traditions as percentages, one row per active leader, the
// buttons following what the country may do, a recruitment posting its command, the tooltips, and the tab on
// interfaces lacking its windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/country/domesticsample.h"
#include "views/country/leaderstab.h"
#include "views/support/screenharness.h"

namespace
{
// The tradition fraction is shown as a whole percentage rounded to the nearest unit: 0.234 gives
// 23.4 and shows "23%", and 0.999 gives 99.9 and shows "100%".
TEST(LeadersTexts, TraditionsShowAsWholePercentages)
{
    struct SCase
    {
        double fTradition;
        char const* pShown;
    };
    SCase const cases[] = {{0.5, "50%"}, {0.0, "0%"}, {1.0, "100%"}, {0.234, "23%"}, {0.999, "100%"}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(std::string(CLeadersView::TraditionText(CFixedPoint(c.fTradition)).GetCharPtr()), c.pShown)
            << c.fTradition;
    }
}

// The fixture for the leaders tab. Each test builds the screen on the domestic sample interface
// and then opens the leaders view.
class LeadersTab : public ingamescreen::IngameScreen
{
protected:
    // With no argument the whole sample interface is built. Any text given is passed to
    // DomesticInterface as the part to leave out. ViewLeader then runs on the screen that Build
    // made.
    void BuildLeaders(char const* pLeftOut = nullptr)
    {
        Build(domesticsample::DomesticInterface(pLeftOut));
        m_pIdler->ViewLeader();
    }
    // The seventh tab view, at index 6, is taken to be the leaders view.
    CLeadersView& Tab() const { return *dynamic_cast<CLeadersView*>(m_pIdler->GetTabViews()[6].get()); }
    CFixedWindow* Page() const { return domesticsample::PageOf(*m_pIdler, "domesticpanel_leaders"); }
    CStandardlistbox* List() const { return Page()->GetListbox(CString(CLeadersView::LEADER_LIST)); }
};

TEST_F(LeadersTab, ListsEveryActiveLeaderWithTypeNameCommandAndRatings)
{
    // The fixture leaders are added before the build so that their rows exist from the first
    // frame. They are removed again further down.
    std::vector<CLeader*> const fixtures = domesticsample::AddFixtureLeaders(*Player());
    BuildLeaders();
    CCountry const& srn = *Player();
    EXPECT_EQ(std::string(Page()->GetTextBox(CString("landtradition_value"))->GetText().GetCharPtr()),
              CLeadersView::TraditionText(srn.GetArmyTradition()).GetCharPtr());
    EXPECT_EQ(std::string(Page()->GetTextBox(CString("navaltradition_value"))->GetText().GetCharPtr()),
              CLeadersView::TraditionText(srn.GetNavyTradition()).GetCharPtr());
    EXPECT_EQ(domesticsample::TextOf(Page(), "landtradition_label"), KeyString("ARMY_TRADITION").GetCharPtr());
    // The row count is checked before the non-empty check. If the country had no leaders, the loop
    // below would check nothing, so the next line fails the test instead.
    ASSERT_EQ(List()->GetNumberOfItems(), srn.GetActiveLeaders().GetCount());
    ASSERT_GT(srn.GetActiveLeaders().GetCount(), 0) << "SRN has no leader on the day";
    // This iterator walks the active leaders alongside the rows, so each row must stand in the
    // same order as GetActiveLeaders.
    auto leader = srn.GetActiveLeaders().begin();
    for (CStandardlistboxItem* pItem : List()->GetRows())
    {
        CLeader const& expected = **leader;
        ++leader;
        auto const* const pRow = dynamic_cast<CLeaderEntry*>(pItem);
        ASSERT_NE(pRow, nullptr);
        EXPECT_EQ(pRow->GetLeader(), &expected);
        CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        EXPECT_EQ(domesticsample::TextOf(pWindow, "leader_name"), expected.GetName().GetCharPtr());
        EXPECT_EQ(domesticsample::TextOf(pWindow, "leader_assignment"),
                  CLeaderEntry::AssignmentText(expected).GetCharPtr());
        // Icon frames count from 1, so each value is shifted by one. A fire rating of 3 shows
        // frame 4, and the first leader type shows frame 1.
        EXPECT_EQ(pWindow->GetIcon(CString("leader_types"))->GetFrame(), static_cast<int>(expected.GetType()) + 1);
        EXPECT_EQ(pWindow->GetIcon(CString("leader_fire"))->GetFrame(), expected.GetFire() + 1);
        EXPECT_EQ(pWindow->GetIcon(CString("leader_shock"))->GetFrame(), expected.GetShock() + 1);
        EXPECT_EQ(pWindow->GetIcon(CString("leader_siege"))->GetFrame(), expected.GetSiege() + 1);
        EXPECT_EQ(pWindow->GetIcon(CString("leader_maneuever"))->GetFrame(), expected.GetManuever() + 1);
        // The type icon explains the type; a leader without a unit shows "---".
        EXPECT_EQ(std::string(Tab().GetToolTip(pWindow->GetIcon(CString("leader_types"))).m_MainText.GetCharPtr()),
                  expected.GetTypeName().GetCharPtr());
        if (expected.GetUnit() == nullptr)
        {
            EXPECT_EQ(domesticsample::TextOf(pWindow, "leader_assignment"), "---");
        }
    }
    // A list that no longer matches the number of leaders is rebuilt on the next frame.
    List()->DeleteAndRemoveAll();
    // The emptied list no longer matches the leader count, so this frame rebuilds it.
    m_pIdler->Idle();
    EXPECT_EQ(List()->GetNumberOfItems(), srn.GetActiveLeaders().GetCount());
    // A leader leaving takes his row with him on the next frame.
    for (CLeader* pLeader : fixtures)
    {
        // Removing the fixtures changes the leader count, which makes the next frame rebuild the
        // list with fewer rows.
        Player()->RemoveLeader(pLeader);
    }
    m_pIdler->Idle();
    EXPECT_EQ(List()->GetNumberOfItems(), srn.GetActiveLeaders().GetCount());
}

// A suite of its own: its game receives a recruitment.
class LeadersRecruit : public LeadersTab
{
};

TEST_F(LeadersRecruit, TheButtonsFollowWhatTheCountryMayDoFrameByFrame)
{
    BuildLeaders();
    CCountry& srn = *Player();
    struct SButton
    {
        char const* pName;
        LeaderType eType;
    };
    SButton const buttons[] = {{"button_recruit_general", LEADER_GENERAL},
                               {"button_recruit_admiral", LEADER_ADMIRAL},
                               {"button_recruit_explorer", LEADER_EXPLORER},
                               {"button_recruit_conquistador", LEADER_CONQUISTADOR}};
    // The treasury is saved here and restored at the end, so later tests in this game see the same
    // money.
    CFixedPoint const kept = srn.GetTreasury();
    for (CFixedPoint const treasury : {CFixedPoint(0), CFixedPoint(100000)})
    {
        // ChangeTreasury takes a difference, so subtracting the current amount sets the target.
        // With 250 held and a target of 0, it changes by -250.
        srn.ChangeTreasury(treasury - srn.GetTreasury());
        // The buttons are refreshed on a frame, so one frame runs before their states are read for
        // each amount of money.
        m_pIdler->Idle();
        for (SButton const& button : buttons)
        {
            // Each button must be disabled exactly when the country may not recruit that type,
            // both without money and with plenty.
            EXPECT_EQ(Page()->GetButton(CString(button.pName))->GetState() == BUTTON_DISABLED,
                      !srn.CanRecruit(button.eType))
                << button.pName << " at " << treasury.Get();
        }
        EXPECT_EQ(Page()->GetButton(CString("button_makerulergeneral"))->GetState() == BUTTON_DISABLED,
                  !srn.CanConvertRuler());
    }
    // With the money a general can be recruited: the button asks the country, which posts one command.
    ASSERT_TRUE(srn.CanRecruit(LEADER_GENERAL)) << "SRN lacks what a general needs besides money";
    // The watch counts the commands posted from here until Finish. Its path is printed on failure
    // to locate the log.
    screenharness::CCommandWatch watch(*s_pGame, "recruit");
    Click(Page()->GetButton(CString("button_recruit_general")));
    EXPECT_EQ(watch.Finish(), 1) << "see " << watch.GetPath();
    // The original treasury is put back through the same difference rule.
    srn.ChangeTreasury(kept - srn.GetTreasury());
}

TEST_F(LeadersTab, TheRatingCaptionsExplainThemselvesThroughTheInterfaceTooltips)
{
    BuildLeaders();
    struct SCaption
    {
        char const* pIcon;
        char const* pKey;
    };
    SCaption const captions[] = {
        {"maneuver_icon", "MANEUEVER"}, {"siege_icon", "SIEGE"}, {"fire_icon", "FIRE"}, {"shock_icon", "SHOCK"}};
    for (SCaption const& caption : captions)
    {
        CRZIcon* const pIcon = Page()->GetIcon(CString(caption.pIcon));
        ASSERT_NE(pIcon, nullptr) << caption.pIcon;
        EXPECT_EQ(std::string(m_pIdler->GetInterfaceToolTip(pIcon).m_MainText.GetCharPtr()),
                  KeyString(caption.pKey).GetCharPtr());
    }
    // The tab gives no tooltip of its own for the recruit buttons.
    EXPECT_TRUE(Tab().GetToolTip(Page()->GetButton(CString("button_recruit_general"))).IsEmpty());
}

TEST_F(LeadersTab, OpeningHoveringAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildLeaders();
    // The watch starts before the first frame, so its start digest is the game before the tab has
    // drawn anything.
    screenharness::CCommandWatch watch(*s_pGame, "leaders_hover");
    m_pIdler->Idle();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        // A tooltip is requested from every shown object and the result discarded. Only the
        // absence of commands and the unchanged digest are checked.
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    // Closing the country view is part of what must post nothing.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// Holds the interface text to leave out, and the name the screen is expected to log as missing.
struct SLeadersLeftOut
{
    char const* pLeftOut;
    char const* pMissing;
};

class LeadersTabLacking : public LeadersTab, public testing::WithParamInterface<SLeadersLeftOut>
{
};

TEST_P(LeadersTabLacking, IsLoggedAndTheTabStillRuns)
{
    // Rows are made only for leaders.
    std::vector<CLeader*> const fixtures = domesticsample::AddFixtureLeaders(*Player());
    // The tab is built without the given part, then runs three frames, tooltips, a view reset,
    // another frame and a close, all without stopping.
    BuildLeaders(GetParam().pLeftOut);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->ResetView();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    // Only the expected missing name is checked. Other entries in the missing names are not
    // examined.
    EXPECT_EQ(m_pIdler->GetMissingNames().count(GetParam().pMissing), 1u) << GetParam().pLeftOut;
    for (CLeader* pLeader : fixtures)
    {
        // The fixture leaders are removed so the shared game returns to its earlier leaders.
        Player()->RemoveLeader(pLeader);
    }
}

// There are four cases. The row window leader_list_entry is logged under its own name, and widgets
// on the page are logged under the "domesticpanel_leaders/" path.
INSTANTIATE_TEST_SUITE_P(
    EachName, LeadersTabLacking,
    testing::Values(SLeadersLeftOut{"name = \"leaderlist\"", "domesticpanel_leaders/leaderlist"},
                    SLeadersLeftOut{"name = \"leader_list_entry\"", "leader_list_entry"},
                    SLeadersLeftOut{"name = \"button_makerulergeneral\"",
                                    "domesticpanel_leaders/button_makerulergeneral"},
                    SLeadersLeftOut{"name = \"button_recruit_explorer\"",
                                    "domesticpanel_leaders/button_recruit_explorer"}));
} // namespace
