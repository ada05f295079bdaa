// The unit panels never change the game by themselves: selecting units, opening and closing every panel and asking
// every widget for its unit posts nothing and ends with the digest of the game left alone (a new unit asked for and
// closed untouched posts its creation and its disbanding, nothing else); a rename, a split and a transfer made
// through the panels end where the replay of their command log ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/session/commandlog.h"
#include "game/world/digest.h"
#include "support/scratchfolder.h"
#include "views/province/leaderpanel.h"
#include "views/province/unitpanelsworld.h"

namespace
{
// The number of days each session runs. The replay test runs twice this.
constexpr int32_t PANEL_SESSION_DAYS = 30;

class unit_panel_sessions : public unitpanels::unit_panels_world
{
protected:
    // Advances the headless game by nDays and returns the digest of the whole game state after
    // them.
    uint64_t RunAndDigest(int32_t nDays)
    {
        m_pHeadless->RunDays(nDays);
        return ComputeDigest(*m_pGame);
    }
    // The country's armies, in the country's order. The browsing uses the first and the last.
    std::vector<CUnit*> SampleArmies() const
    {
        std::vector<CUnit*> Armies;
        for (CUnit* pUnit : Country("SRN")->GetUnits())
        {
            if (pUnit->IsArmy())
            {
                Armies.push_back(pUnit);
            }
        }
        return Armies;
    }
    // Every widget of the window asked for its unit, as the tooltips do.
    void Hover(CFixedWindow* pWindow)
    {
        // A view without a window is skipped.
        if (pWindow == nullptr)
        {
            return;
        }
        for (char const* pName : {CUnitView::NAME_BOX, CUnitView::STRENGTH_TEXT, CUnitView::ATTRITION_TEXT,
                                  CUnitView::LEADER_TEXT, CUnitView::MORALE_ICON, CUnitView::LEADER_BUTTON,
                                  CUnitView::DISBAND_BUTTON, CUnitView::NEW_UNIT_BUTTON, CUnitView::TYPE_BUTTON})
        {
            // The results are ignored. Only the lookup itself is exercised, and it must change
            // nothing in the game.
            m_pScreen->Views().GetUnitForToolTip(panelwidgets::Find(nullptr, pWindow, pName));
        }
    }
    // One frame's worth of looking at the panels, none of which orders anything.
    void Browse(int32_t nFrame)
    {
        std::vector<CUnit*> const Armies = SampleArmies();
        CUnitViews& Views = m_pScreen->Views();
        // The browsing cycles through five steps by frame number: select every unit and hover;
        // step to the next unit; open the leader assignment; open reorganisation over two armies;
        // hide it and step back.
        switch (nFrame % 5)
        {
        case 0:
            m_pScreen->Selection().DeselectAll();
            for (CUnit* pUnit : Country("SRN")->GetUnits())
            {
                Select(pUnit);
            }
            for (auto const& pView : Views.GetUnitViews())
            {
                Hover(pView->GetWindow());
            }
            break;
        case 1:
            m_pScreen->Selection().DeselectAll();
            Select(Armies.front());
            Views.GetSingleUnitPanel().Next();
            break;
        case 2:
            if (!Views.GetUnitViews().empty())
            {
                CUnitView& View = *Views.GetUnitViews().front();
                // Leader assignment is opened, backed out of and opened again without anyone being
                // picked, and then the view is centred.
                View.AssignLeader();
                View.GetLeaderPanel()->Back();
                View.AssignLeader();
                View.Center();
            }
            break;
        case 3:
            m_pScreen->Selection().DeselectAll();
            Select(Armies.front());
            Select(Armies.back());
            // Reorganisation is opened over two untouched armies. The next step hides it again,
            // and since neither army was emptied, no disband should be recorded.
            Views.Reorg();
            break;
        default:
            Views.HideReorganise();
            Views.GetSingleUnitPanel().Prev();
            break;
        }
        Frame();
    }
};
} // namespace

TEST_F(unit_panel_sessions, LookingAtThePanelsPostsNothingAndLeavesTheGameAsItWas)
{
    // The digest of the game left to run on its own serves as the baseline.
    uint64_t const nAlone = RunAndDigest(PANEL_SESSION_DAYS);

    // A fresh game, so the watched run starts from the same state as the baseline.
    NewGame();
    ASSERT_GE(SampleArmies().size(), 2u);
    int32_t nFrame = 0;
    // Browse runs at the end of every frame of the headless run, and nFrame counts the frames
    // seen.
    m_pHeadless->SetFrameEndHook([this, &nFrame]() { Browse(nFrame++); });
    uint64_t const nWatched = RunAndDigest(PANEL_SESSION_DAYS);
    // The hook is removed so later frames of this test do not browse.
    m_pHeadless->SetFrameEndHook({});
    m_pScreen->Selection().DeselectAll();
    int32_t nRecorded = 0;
    for (auto const& pCommand : m_Posted)
    {
        // Only commands the log would record are counted.
        nRecorded += commandlog::IsRecorded(*pCommand) ? 1 : 0;
    }
    // More than ten frames means each of the five browsing steps ran at least twice.
    EXPECT_GT(nFrame, 10);
    EXPECT_EQ(nRecorded, 0);
    EXPECT_EQ(nWatched, nAlone);
}

TEST_F(unit_panel_sessions, ANewUnitClosedUntouchedPostsItsCreationAndItsDisbandingOnly)
{
    std::vector<CUnit*> const Armies = SampleArmies();
    CUnit* pParent = nullptr;
    for (CUnit* pArmy : Armies)
    {
        // This picks the last army, in order, that has at least two regiments.
        pParent = pArmy->GetNumSubUnits() >= 2 ? pArmy : pParent;
    }
    ASSERT_NE(pParent, nullptr) << "an army of two regiments or more";
    int32_t const nUnits = Country("SRN")->GetUnits().GetCount();
    Select(pParent);
    Frame();
    // NewUnit posts the creation. One day of running executes it, and the frame then shows the
    // reorganisation panel.
    ViewOf(pParent)->NewUnit();
    m_pHeadless->RunDays(1);
    Frame();
    ASSERT_TRUE(m_pScreen->Views().GetReorgPanel().IsShown());
    // Closing while the new unit is still empty posts its disband.
    m_pScreen->Views().GetReorgPanel().Close();
    m_pScreen->Selection().DeselectAll();
    m_pHeadless->RunDays(1);
    std::vector<std::string> Recorded;
    for (auto const& pCommand : m_Posted)
    {
        if (commandlog::IsRecorded(*pCommand))
        {
            // Each recorded command is labelled by its class, so the check below fixes both which
            // commands were recorded and their order.
            Recorded.emplace_back(dynamic_cast<CCreateUnitCommand const*>(pCommand.get()) != nullptr ? "create"
                                  : dynamic_cast<CDisbandCommand const*>(pCommand.get()) != nullptr ? "disband"
                                                                                                     : "other");
        }
    }
    EXPECT_EQ(Recorded, (std::vector<std::string>{"create", "disband"}));
    // The creation and the disbanding cancel out, leaving the unit count where it started.
    EXPECT_EQ(Country("SRN")->GetUnits().GetCount(), nUnits);
}

TEST_F(unit_panel_sessions, ARenameASplitAndATransferEndWhereTheirCommandLogsReplayEnds)
{
    // The command log is written into a fresh folder, so no earlier run's file is read back.
    std::filesystem::path const Log = support::FreshTestFolder() / "panel-orders.txt";
    std::string Problem;
    // The baseline covers the same sixty days as the ordered run and the replay.
    uint64_t const nAlone = RunAndDigest(2 * PANEL_SESSION_DAYS);

    NewGame();
    uint64_t nOrdered = 0;
    {
        commandlog::CRecorder Recorder(*m_pHeadless, false);
        ASSERT_TRUE(Recorder.Open(Log.string(), Problem)) << Problem;
        CUnit* pParent = nullptr;
        for (CUnit* pArmy : SampleArmies())
        {
            pParent = pArmy->GetNumSubUnits() >= 2 ? pArmy : pParent;
        }
        ASSERT_NE(pParent, nullptr);
        Select(pParent);
        Frame();
        // The name is given with spaces around it, and the check below expects them trimmed.
        ViewOf(pParent)->SetNameText(CString("  The Serrane Guard "));
        ViewOf(pParent)->NewUnit();
        m_pHeadless->RunDays(1);
        Frame();
        CReorgPanel& Reorg = m_pScreen->Views().GetReorgPanel();
        ASSERT_TRUE(Reorg.IsShown());
        auto* const pRow = dynamic_cast<CReorgEntry*>(*Reorg.GetList(true)->GetRows().begin());
        ASSERT_NE(pRow, nullptr);
        // The first row on the left is transferred to the other unit.
        pRow->Transfer();
        m_pHeadless->RunDays(1);
        Frame();
        Reorg.Close();
        m_pScreen->Selection().DeselectAll();
        // The rest of the sixty days: two single days were already run, so the total matches both
        // the baseline and the replay.
        nOrdered = RunAndDigest(2 * PANEL_SESSION_DAYS - 2);
        EXPECT_EQ(pParent->GetName(), CString("The Serrane Guard"));
        EXPECT_GE(Recorder.GetCount(), 3);
        ASSERT_TRUE(Recorder.Close(false));
    }
    // The digests must differ, or the replay comparison below would prove nothing.
    EXPECT_NE(nOrdered, nAlone) << "the orders changed the game";

    commandlog::SLog Replayed;
    ASSERT_TRUE(commandlog::ReadFile(Log.string(), CRZ5Date(1453, 4, 29), Replayed, Problem)) << Problem;
    EXPECT_TRUE(Replayed.m_Problems.empty());
    // The screen is dropped before the game is replaced.
    m_pScreen.reset();
    NewGame();
    // The replay posts the logged commands into the new game as its days run.
    commandlog::CReplay Replay(*m_pHeadless, Replayed);
    EXPECT_EQ(RunAndDigest(2 * PANEL_SESSION_DAYS), nOrdered);
    // Every logged entry must have been posted during the replay.
    EXPECT_EQ(Replay.GetPosted(), static_cast<int32_t>(Replayed.m_Entries.size()));
}
