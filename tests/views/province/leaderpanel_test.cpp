// The leader assignment panel: the leaders a unit may take, their rows, and the command each button posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/commands/leadercommands.h"
#include "views/province/leaderpanel.h"
#include "views/province/unitpanelsworld.h"

namespace
{
using unitpanels::unit_panels_world;

class leader_panel : public unit_panels_world
{
protected:
    // The base world must finish setting up first; on a fatal failure there the method returns
    // before any leader or unit is made, so the fields below stay null.
    void SetUp() override
    {
        unit_panels_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        m_pGeneral = Leader("Ansel Harrow", LEADER_GENERAL, 3);
        m_pAdmiral = Leader("Mira Tolvane", LEADER_ADMIRAL, 0);
        m_pConquistador = Leader("Tomas Vey", LEADER_CONQUISTADOR, 5);
        m_pExplorer = Leader("Ilse Marren", LEADER_EXPLORER, 1);
        m_pBusy = Leader("Oren Daske", LEADER_GENERAL, 2);
        m_pArmy = Army(26, 2);
        m_pFleet = Fleet(18, 2);
        // A second army is given this general so he is already taken; the army test expects the
        // panel to leave him out.
        CArmy* const pOther = Army(27, 1);
        pOther->SetLeader(m_pBusy);
    }
    // The leaders named by the panel's rows, in list order.
    static std::vector<CLeader*> RowLeaders(CLeaderAssignmentPanel const& Panel)
    {
        std::vector<CLeader*> Leaders;
        CStandardlistbox* const pList = Panel.GetWindow()->GetListbox(CString(CLeaderAssignmentPanel::LEADER_LIST));
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            Leaders.push_back(dynamic_cast<CLeaderAssignmentEntry*>(pRow)->GetLeader());
        }
        return Leaders;
    }
    // The country's listed leaders among these, in the country's order.
    std::vector<CLeader*> InCountryOrder(std::vector<CLeader*> const& Wanted) const
    {
        std::vector<CLeader*> Ordered;
        for (CLeader* pLeader : Country("SRN")->GetActiveLeaders())
        {
            if (std::find(Wanted.begin(), Wanted.end(), pLeader) != Wanted.end())
            {
                Ordered.push_back(pLeader);
            }
        }
        return Ordered;
    }

    // Set in SetUp; they stay null if the base setup failed.
    CLeader* m_pGeneral = nullptr;
    CLeader* m_pAdmiral = nullptr;
    CLeader* m_pConquistador = nullptr;
    CLeader* m_pExplorer = nullptr;
    CLeader* m_pBusy = nullptr;
    CArmy* m_pArmy = nullptr;
    CNavy* m_pFleet = nullptr;
};

// The sample country's own leaders of a kind may be listed too: only the ones made here are checked by name.
bool Lists(std::vector<CLeader*> const& Rows, CLeader const* pLeader)
{
    return std::find(Rows.begin(), Rows.end(), pLeader) != Rows.end();
}
} // namespace

// A leader who already commands this army is still offered, while one commanding another army is
// not; every row must be a land type for an army and a sea type for a fleet.
TEST_F(leader_panel, AnArmyListsLandLeadersAndAFleetSeaLeadersFreeOrItsOwn)
{
    m_pArmy->SetLeader(m_pGeneral);
    CLeaderAssignmentPanel const ArmyPanel(m_pArmy, m_pScreen->Views());
    ASSERT_NE(ArmyPanel.GetWindow(), nullptr);
    EXPECT_TRUE(ArmyPanel.IsShown());
    std::vector<CLeader*> const ArmyRows = RowLeaders(ArmyPanel);
    EXPECT_TRUE(Lists(ArmyRows, m_pGeneral)) << "the army's own general";
    EXPECT_TRUE(Lists(ArmyRows, m_pConquistador));
    EXPECT_FALSE(Lists(ArmyRows, m_pBusy)) << "commands another army";
    EXPECT_FALSE(Lists(ArmyRows, m_pAdmiral));
    EXPECT_FALSE(Lists(ArmyRows, m_pExplorer));
    for (CLeader const* pLeader : ArmyRows)
    {
        EXPECT_TRUE(pLeader->GetType() == LEADER_GENERAL || pLeader->GetType() == LEADER_CONQUISTADOR);
    }
    // Equal only if the rows keep the country's order, hold no duplicates and name no leader
    // outside the country.
    EXPECT_EQ(ArmyRows, InCountryOrder(ArmyRows));

    // The fleet has no leader set, so its rows are only the free sea leaders.
    CLeaderAssignmentPanel const FleetPanel(m_pFleet, m_pScreen->Views());
    std::vector<CLeader*> const FleetRows = RowLeaders(FleetPanel);
    EXPECT_TRUE(Lists(FleetRows, m_pAdmiral));
    EXPECT_TRUE(Lists(FleetRows, m_pExplorer));
    for (CLeader const* pLeader : FleetRows)
    {
        EXPECT_TRUE(pLeader->GetType() == LEADER_ADMIRAL || pLeader->GetType() == LEADER_EXPLORER);
    }
}

// The type icon's frame is the enum value plus one, and each rating's frame is its rating plus
// one: the expected fire 6, shock 3, maneuver 4 and siege 5 stand for ratings 5, 2, 3 and 4.
TEST_F(leader_panel, ARowShowsTheTypeAndRatingsAsFramesOfValuePlusOne)
{
    CLeaderAssignmentPanel const Panel(m_pArmy, m_pScreen->Views());
    CStandardlistbox* const pList = Panel.GetWindow()->GetListbox(CString(CLeaderAssignmentPanel::LEADER_LIST));
    // Without this flag a missing conquistador row would leave the loop checking nothing, and the
    // test would pass.
    bool bFound = false;
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        if (dynamic_cast<CLeaderAssignmentEntry*>(pRow)->GetLeader() != m_pConquistador)
        {
            continue;
        }
        bFound = true;
        CFixedWindow* const pWindow = RowWindow(pRow);
        EXPECT_EQ(Text(pWindow, "leader_name"), "Tomas Vey");
        struct SFrame
        {
            char const* pIcon;
            int32_t nFrame;
        };
        SFrame const Frames[] = {{"leader_types", static_cast<int32_t>(LEADER_CONQUISTADOR) + 1},
                                 {"leader_fire", 6},
                                 {"leader_shock", 3},
                                 {"leader_maneuever", 4},
                                 {"leader_siege", 5}};
        for (SFrame const& Frame : Frames)
        {
            EXPECT_EQ(panelwidgets::GetFrame(pWindow, Frame.pIcon), Frame.nFrame) << Frame.pIcon;
        }
    }
    EXPECT_TRUE(bFound);
}

TEST_F(leader_panel, EachButtonPostsItsChoiceAndHidesThePanel)
{
    m_pArmy->SetLeader(m_pGeneral);
    CLeaderAssignmentPanel Panel(m_pArmy, m_pScreen->Views());
    CStandardlistbox* const pList = Panel.GetWindow()->GetListbox(CString(CLeaderAssignmentPanel::LEADER_LIST));
    CLeaderAssignmentEntry* pOwnRow = nullptr;
    CLeaderAssignmentEntry* pOtherRow = nullptr;
    // Each pointer keeps the last row naming its leader and is left unchanged by the other rows.
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pEntry = dynamic_cast<CLeaderAssignmentEntry*>(pRow);
        pOwnRow = pEntry->GetLeader() == m_pGeneral ? pEntry : pOwnRow;
        pOtherRow = pEntry->GetLeader() == m_pConquistador ? pEntry : pOtherRow;
    }
    ASSERT_NE(pOwnRow, nullptr);
    ASSERT_NE(pOtherRow, nullptr);

    // Back only hides the panel; no command is posted.
    Panel.Back();
    EXPECT_FALSE(Panel.IsShown());
    EXPECT_TRUE(m_Posted.empty());

    // The general who already commands the army: posted anyway, and executed the army keeps him.
    pOwnRow->Assign();
    EXPECT_FALSE(Panel.IsShown());
    m_pHeadless->ExecutePostedCommands();
    EXPECT_EQ(m_pArmy->GetLeader(), m_pGeneral);

    // A row's button still posts after the panel has been hidden; NoLeader then posts a command
    // for the army with no leader, either null or the null leader.
    pOtherRow->Assign();
    Panel.NoLeader();
    std::vector<CAssignLeaderCommand const*> const Assigned = PostedOf<CAssignLeaderCommand>();
    // Three commands: the own general, the conquistador and the empty choice; Back added none.
    ASSERT_EQ(Assigned.size(), 3u);
    EXPECT_EQ(Assigned[0]->GetLeader().GetPtr(), m_pGeneral);
    EXPECT_EQ(Assigned[1]->GetLeader().GetPtr(), m_pConquistador);
    EXPECT_EQ(Assigned[1]->GetUnit().GetPtr(), m_pArmy);
    EXPECT_EQ(Assigned[2]->GetUnit().GetPtr(), m_pArmy);
    EXPECT_TRUE(Assigned[2]->GetLeader().GetPtr() == nullptr ||
                Assigned[2]->GetLeader().GetPtr() == CNullLeader::GetNullLeader());
    // Run in order, the conquistador is assigned and then removed, so the army ends without a
    // leader.
    m_pHeadless->ExecutePostedCommands();
    EXPECT_FALSE(m_pArmy->HasLeader());
}

TEST_F(leader_panel, ACountryWithoutSuitableLeadersGivesAnEmptyListWhoseButtonsStillWork)
{
    CArmy* const pForeign = Army(26, 1, "CRV");
    // The leaders are copied out first so removing them does not change the list being walked.
    std::vector<CLeader*> Leaders;
    for (CLeader* pLeader : Country("CRV")->GetActiveLeaders())
    {
        Leaders.push_back(pLeader);
    }
    for (CLeader* pLeader : Leaders)
    {
        Country("CRV")->RemoveLeader(pLeader);
    }
    CLeaderAssignmentPanel Panel(pForeign, m_pScreen->Views());
    EXPECT_TRUE(Panel.GetListed().empty());
    EXPECT_EQ(Panel.GetWindow()->GetListbox(CString(CLeaderAssignmentPanel::LEADER_LIST))->GetNumberOfItems(), 0);
    // Even with no rows, NoLeader posts exactly one command and hides the panel.
    Panel.NoLeader();
    EXPECT_EQ(PostedOf<CAssignLeaderCommand>().size(), 1u);
    EXPECT_FALSE(Panel.IsShown());
}

// The leader is listed when the panel opens, then removed from the country and destroyed while the
// row still holds his address; choosing that row must post nothing, not even a no-leader command,
// so the army keeps its general.
TEST_F(leader_panel, ALeaderGoneSinceThePanelOpenedIsNotPostedAsNoLeader)
{
    auto pFleeting = std::make_unique<CLeader>();
    pFleeting->Create();
    pFleeting->SetName(CString("Kel Anvers"));
    pFleeting->SetType(LEADER_GENERAL);
    Country("SRN")->AddLeader(pFleeting.get(), m_pGame->GetDate(), false);
    m_pArmy->SetLeader(m_pGeneral);
    CLeaderAssignmentPanel Panel(m_pArmy, m_pScreen->Views());
    CLeaderAssignmentEntry* pRow = nullptr;
    CStandardlistbox* const pList = Panel.GetWindow()->GetListbox(CString(CLeaderAssignmentPanel::LEADER_LIST));
    for (CStandardlistboxItem* pItem : pList->GetRows())
    {
        auto* const pEntry = dynamic_cast<CLeaderAssignmentEntry*>(pItem);
        pRow = pEntry->GetLeader() == pFleeting.get() ? pEntry : pRow;
    }
    ASSERT_NE(pRow, nullptr);
    Country("SRN")->RemoveLeader(pFleeting.get());
    // Destroys the leader; the unique_ptr owned him since creation.
    pFleeting.reset();
    pRow->Assign();
    EXPECT_FALSE(Panel.IsShown());
    EXPECT_TRUE(PostedOf<CAssignLeaderCommand>().empty());
    m_pHeadless->ExecutePostedCommands();
    EXPECT_EQ(m_pArmy->GetLeader(), m_pGeneral);
}
