// The unit panel of one selected unit: its values, the embarked armies, its button rules, the rename sent when it
// closes, the new unit asked for once, the disband question, deselecting, disembarking and centring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/commands/leadercommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "views/province/leaderpanel.h"
#include "views/province/unitpanelsworld.h"

namespace
{
using unitpanels::unit_panels_world;

// One row of the morale table: the units' average morale, the country's maximum morale, and the
// icon frame MoraleFrame is expected to give for that pair.
struct SMoraleCase
{
    float fAverage;
    float fMaximum;
    int32_t nFrame;
};
} // namespace

TEST(unit_view_morale, TheMoraleFrameIsTheAverageShareOfTheMaximumInHundredthsPlusOne)
{
    // The share is truncated before the one is added, not rounded. For example, 0.25 of 2.0 is
    // 12.5 hundredths, giving 12 plus one, so 13. Likewise 1.999 of 2.0 is 99.95 hundredths,
    // giving 99 plus one, so 100. Shares above the maximum are held at 101 and negative ones at 1.
    // A maximum of zero also gives 101 rather than failing on the division.
    SMoraleCase const Cases[] = {{0.0f, 1.0f, 1},    {0.5f, 1.0f, 51},  {1.0f, 1.0f, 101}, {3.0f, 2.5f, 101},
                                 {0.25f, 2.0f, 13},  {1.999f, 2.0f, 100}, {-0.5f, 1.0f, 1}, {0.5f, 0.0f, 101}};
    for (SMoraleCase const& Case : Cases)
    {
        // The average and maximum are streamed so that a failing row names itself in the test
        // output.
        EXPECT_EQ(CUnitView::MoraleFrame(Case.fAverage, Case.fMaximum), Case.nFrame)
            << Case.fAverage << " of " << Case.fMaximum;
    }
}

TEST_F(unit_panels_world, TheUnitPanelShowsAnArmysAndAFleetsValues)
{
    // The first argument is the province and the second the number of regiments. Two armies made
    // as Army(18, 3) and Army(18, 4) are later counted as 7 regiments aboard.
    CArmy* const pArmy = Army(26, 2);
    Select(pArmy);
    CUnitView* const pView = ViewOf(pArmy);
    ASSERT_NE(pView, nullptr);
    CFixedWindow* const pWindow = pView->GetWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsShown());
    // The name is read from the panel's edit box, so a rename typed there shows up here before it
    // is posted.
    EXPECT_EQ(pView->GetNameText(), pArmy->GetName());
    EXPECT_EQ(Text(pWindow, CUnitView::STRENGTH_TEXT), pArmy->GetVisualStrength().GetCharPtr());
    // Attrition is shown with no decimals, followed by a percent sign.
    EXPECT_EQ(Text(pWindow, CUnitView::ATTRITION_TEXT),
              std::string(CString(pArmy->GetAttritionLevel(), 0).GetCharPtr()) + "%");
    // With no leader, the leader line shows the NO_LEADER_KEY text and the leader type icon stays
    // on frame 1.
    EXPECT_EQ(Text(pWindow, CUnitView::LEADER_TEXT), KeyString(CUnitView::NO_LEADER_KEY).GetCharPtr());
    EXPECT_EQ(Text(pWindow, CUnitView::LOCATION_TEXT), Province(26)->GetName().GetCharPtr());
    EXPECT_EQ(panelwidgets::GetFrame(pWindow, CUnitView::LEADER_TYPE_ICON), 1);
    EXPECT_EQ(panelwidgets::GetFrame(pWindow, CUnitView::TYPE_BUTTON), CUnitView::ARMY_FRAME);
    // The maximum is the land morale of SRN, the owner of the fixture's armies. MoraleFrame
    // divides the army's average by it.
    float const fMaximum = Country("SRN")->GetLandMorale().Get();
    EXPECT_EQ(panelwidgets::GetFrame(pWindow, CUnitView::MORALE_ICON),
              CUnitView::MoraleFrame(pArmy->GetAverageMorale().Get(), fMaximum));

    // Half the morale gone: the bar follows on the next update.
    for (CSubUnit* pRegiment : pArmy->GetSubUnits())
    {
        // Every regiment is set to half the maximum, so the average is half too. That gives 0.5 ×
        // 100 + 1 = 51, and the tolerance of 1 allows for float truncation down to 50.
        pRegiment->SetMorale(CFixedPoint(fMaximum / 2.0f));
    }
    // The panel reads the unit's values on its next update, not when they change.
    Frame();
    EXPECT_EQ(panelwidgets::GetFrame(pWindow, CUnitView::MORALE_ICON),
              CUnitView::MoraleFrame(pArmy->GetAverageMorale().Get(), fMaximum));
    EXPECT_NEAR(panelwidgets::GetFrame(pWindow, CUnitView::MORALE_ICON), 51, 1);

    // A general in command: his name and the general's frame.
    CLeader* const pGeneral = Leader("Ansel Harrow", LEADER_GENERAL);
    pArmy->SetLeader(pGeneral);
    // After the leader is set, one frame is needed before the panel shows the leader's name and
    // type.
    Frame();
    EXPECT_EQ(Text(pWindow, CUnitView::LEADER_TEXT), "Ansel Harrow");
    // The type icon's frame is the leader type's value plus one, so the no-leader frame 1 sits
    // below every type.
    EXPECT_EQ(panelwidgets::GetFrame(pWindow, CUnitView::LEADER_TYPE_ICON), static_cast<int32_t>(LEADER_GENERAL) + 1);

    // Province 18 holds both fleets and armies in these tests, so armies made there can be loaded
    // onto fleets.
    CNavy* const pFleet = Fleet(18, 2);
    Select(pFleet);
    // The same panel shows a fleet's values with the fleet's own frame on the type button.
    EXPECT_EQ(panelwidgets::GetFrame(ViewOf(pFleet)->GetWindow(), CUnitView::TYPE_BUTTON), CUnitView::FLEET_FRAME);
    EXPECT_EQ(Text(ViewOf(pFleet)->GetWindow(), CUnitView::STRENGTH_TEXT), pFleet->GetVisualStrength().GetCharPtr());
}

TEST_F(unit_panels_world, OnlyAFleetCarryingArmiesShowsHowManyArmiesAndRegimentsAreAboard)
{
    CNavy* const pEmpty = Fleet(18, 1);
    CNavy* const pCarrier = Fleet(18, 4);
    CArmy* const pArmy = Army(18, 2);
    CArmy* const pThree = Army(18, 3);
    CArmy* const pFour = Army(18, 4);
    // Loading order matters: the disembark check at the end expects the passengers in the order
    // they were loaded here.
    pCarrier->Load(pThree);
    pCarrier->Load(pFour);
    ASSERT_TRUE(pCarrier->HasTroopsOn());
    struct SCase
    {
        CUnit* pUnit;
        bool bShown;
        char const* pArmies;
        char const* pRegiments;
    };
    // Only the carrier shows its cargo: 2 armies, and 3 + 4 = 7 regiments. An empty fleet and a
    // lone army keep the window hidden.
    SCase const Cases[] = {{pEmpty, false, "", ""}, {pArmy, false, "", ""}, {pCarrier, true, "2", "7"}};
    for (SCase const& Case : Cases)
    {
        // The selection is cleared each time so that each case looks at the panel of one unit
        // alone.
        m_pScreen->Selection().DeselectAll();
        Select(Case.pUnit);
        // The embarked window exists in every unit's panel, even when it is hidden; only its
        // visibility differs.
        TWindow* const pEmbarked = ViewOf(Case.pUnit)->GetWindow()->GetSubWindow(CString(CUnitView::EMBARKED_WINDOW));
        ASSERT_NE(pEmbarked, nullptr);
        EXPECT_EQ(pEmbarked->IsShown(), Case.bShown) << Case.pUnit->GetName().GetCharPtr();
        if (Case.bShown)
        {
            EXPECT_EQ(Text(pEmbarked, CUnitView::EMBARKED_UNITS), Case.pArmies);
            EXPECT_EQ(Text(pEmbarked, CUnitView::EMBARKED_REGIMENTS), Case.pRegiments);
        }
    }
    // The carrier's switch: the fleet leaves the selection, its passengers join it, in the order they were loaded.
    ViewOf(pCarrier)->Disembark();
    // The disembark takes effect on the next frame, not inside the call.
    Frame();
    EXPECT_EQ(m_pScreen->Selection().GetSelectedUnits(), (std::vector<CUnit*>{pThree, pFour}));
    // A carried army deselected while its fleet is not selected brings the fleet back.
    Deselect(pThree);
    // Deselecting pThree leaves pFour selected, yet the carrier comes back into the selection.
    EXPECT_TRUE(m_pScreen->Selection().IsUnitSelected(pCarrier));
}

TEST_F(unit_panels_world, TheButtonsFollowTheirRules)
{
    CArmy* const pTwo = Army(26, 2);
    CArmy* const pOne = Army(26, 1);
    CNavy* const pInPort = Fleet(18, 2);
    CProvince* const pSea = SeaBeside(18);
    ASSERT_NE(pSea, nullptr);
    // This fleet lies in the sea province beside port 18, not in the port itself.
    CNavy* const pAtSea = Fleet(pSea->GetID(), 2);
    CArmy* const pCarried = Army(18, 2);
    // The loaded army is the last case below. It is carried, so none of its three buttons is
    // enabled.
    pInPort->Load(pCarried);
    struct SCase
    {
        std::vector<CUnit*> Selected;
        CUnit* pShown;
        bool bLeader;
        bool bDisband;
        bool bNewUnit;
    };
    // The expected rules, row by row. A two-regiment army alone gets all three buttons. A
    // one-regiment army, or an army sharing the selection, loses only the new-unit button. A fleet
    // at sea has no leader button but can split. A fleet in port carrying an army cannot split.
    SCase const Cases[] = {
        {{pTwo}, pTwo, true, true, true},
        {{pOne}, pOne, true, true, false},
        {{pTwo, pOne}, pTwo, true, true, false},
        {{pAtSea}, pAtSea, false, true, true},
        {{pInPort}, pInPort, true, true, false},
        {{pCarried}, pCarried, false, false, false},
    };
    for (SCase const& Case : Cases)
    {
        // Each case starts from an empty selection, so pShown is the panel of the first unit
        // selected.
        m_pScreen->Selection().DeselectAll();
        for (CUnit* pUnit : Case.Selected)
        {
            Select(pUnit);
        }
        // Button states are refreshed during the frame, so they are read only after it.
        Frame();
        CUnitView* const pView = ViewOf(Case.pShown);
        ASSERT_NE(pView, nullptr);
        CFixedWindow* const pWindow = pView->GetWindow();
        // The unit's name labels a failing expectation.
        std::string const Name = Case.pShown->GetName().GetCharPtr();
        EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CUnitView::LEADER_BUTTON), Case.bLeader) << Name;
        EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CUnitView::DISBAND_BUTTON), Case.bDisband) << Name;
        EXPECT_EQ(panelwidgets::IsButtonEnabled(pWindow, CUnitView::NEW_UNIT_BUTTON), Case.bNewUnit) << Name;
    }
}

TEST_F(unit_panels_world, ARenameIsPostedWhenThePanelClosesOnlyForANameTheOrderTakes)
{
    struct SCase
    {
        std::string Typed;
        char const* pPosted; // null: nothing posted
    };
    // The limit lies between these two lengths: 65 bytes are refused and 64 are taken.
    std::string const Long(65, 'a');
    // The typed text is trimmed of blanks, tabs and newlines first. Empty text, blank text, the
    // unit's current name (even with leading spaces) and text with double quotes post nothing.
    SCase const Cases[] = {
        {"  Iron Column \t\n", "Iron Column"},
        {"", nullptr},
        {"   \t", nullptr},
        {"", nullptr}, // replaced below by the unit's own name
        {"Bad \"quoted\" name", nullptr},
        {Long, nullptr},
        {std::string(64, 'b'), nullptr}, // replaced below: 64 bytes are taken
    };
    for (size_t i = 0; i < std::size(Cases); ++i)
    {
        // A fresh army is made for each case, so the same-name case compares against the name of
        // its own unit.
        CArmy* const pArmy = Army(26, 1);
        Select(pArmy);
        std::string Typed = Cases[i].Typed;
        char const* pPosted = Cases[i].pPosted;
        if (i == 3)
        {
            Typed = std::string("  ") + pArmy->GetName().GetCharPtr();
        }
        // pPosted points into Typed, which lives until the end of this pass, after the last check
        // that reads it.
        if (i == 6)
        {
            pPosted = Typed.c_str();
        }
        ViewOf(pArmy)->SetNameText(CString(Typed.c_str()));
        // Clearing the posted list drops commands from earlier passes, so exactly the closing's
        // rename is counted.
        m_Posted.clear();
        // Deselecting closes the panel, and the closing is what posts the rename; no rename is
        // sent while the panel is open.
        Deselect(pArmy);
        EXPECT_EQ(ViewOf(pArmy), nullptr);
        std::vector<CRenameUnitCommand const*> const Renames = PostedOf<CRenameUnitCommand>();
        if (pPosted == nullptr)
        {
            EXPECT_TRUE(Renames.empty()) << "case " << i;
            continue;
        }
        ASSERT_EQ(Renames.size(), 1u) << "case " << i;
        // The posted name is the trimmed text, and the command refers to the army whose panel
        // closed.
        EXPECT_EQ(Renames[0]->GetName(), CString(pPosted));
        EXPECT_EQ(Renames[0]->GetUnit().GetPtr(), pArmy);
    }
    // Executed, the order renames the unit.
    CArmy* const pArmy = Army(26, 1);
    Select(pArmy);
    ViewOf(pArmy)->SetNameText(CString("The Old Guard"));
    // Clearing the whole selection closes the panel the same way a single deselect does, and posts
    // the rename.
    m_pScreen->Selection().DeselectAll();
    // The name changes only when the posted command runs, not when it is posted.
    m_pHeadless->ExecutePostedCommands();
    EXPECT_EQ(pArmy->GetName(), CString("The Old Guard"));
}

TEST_F(unit_panels_world, TwoQuickClicksAskForOneNewUnitWhichIsSelectedBesideItsParentAndDisbandedUntouched)
{
    CArmy* const pArmy = Army(26, 3);
    Select(pArmy);
    Frame();
    CUnitView* const pView = ViewOf(pArmy);
    // The second click comes while the first new unit is still pending, so it asks for nothing
    // more.
    pView->NewUnit();
    pView->NewUnit();
    std::vector<CCreateUnitCommand const*> const Creates = PostedOf<CCreateUnitCommand>();
    ASSERT_EQ(Creates.size(), 1u);
    EXPECT_EQ(Creates[0]->GetCountry(), Tag("SRN"));
    EXPECT_EQ(Creates[0]->GetProvince(), 26);
    EXPECT_FALSE(Creates[0]->IsNavy());
    // The view keeps the identity it sent in the command, so it can find the unit once the command
    // has run.
    EXPECT_EQ(Creates[0]->GetUnitIdentity(), pView->GetPendingUnit());
    // Not there yet: nothing happens, frame after frame.
    Frame();
    Frame();
    EXPECT_EQ(m_pScreen->Selection().GetAmountSelected(), 1);
    m_pHeadless->ExecutePostedCommands();
    // The unit now exists under the identity the view asked for.
    CUnit* const pNew = ResolveUnitIdentity(Creates[0]->GetUnitIdentity());
    ASSERT_NE(pNew, nullptr);
    // On this frame the view finds the new unit. It clears its pending identity and adds the unit
    // to the selection after its parent.
    Frame();
    EXPECT_TRUE(ViewOf(pArmy)->GetPendingUnit().IsNull());
    EXPECT_EQ(m_pScreen->Selection().GetSelectedUnits(), (std::vector<CUnit*>{pArmy, pNew}));
    // The reorganisation panel opens on the pair, with the parent first and the new unit second.
    CReorgPanel& Reorg = m_pScreen->Views().GetReorgPanel();
    EXPECT_TRUE(Reorg.IsShown());
    EXPECT_EQ(Reorg.GetFirst(), pArmy);
    EXPECT_EQ(Reorg.GetSecond(), pNew);
    // Closed without moving anything: the empty new unit is disbanded, the parent is not.
    m_Posted.clear();
    // Closing with the new unit still empty posts one disband, for the new unit only.
    Reorg.Close();
    std::vector<CDisbandCommand const*> const Disbands = PostedOf<CDisbandCommand>();
    ASSERT_EQ(Disbands.size(), 1u);
    EXPECT_EQ(Disbands[0]->GetUnit().GetPtr(), pNew);
}

TEST_F(unit_panels_world, OnlyAUnitCountsAsTheAwaitedNewUnit)
{
    CArmy* const pArmy = Army(26, 2);
    // An identity that was never given to anything resolves to nothing.
    EXPECT_EQ(ResolveUnitIdentity(CID()), nullptr);
    EXPECT_EQ(ResolveUnitIdentity(pArmy->GetID()), pArmy);
    CSubUnit const* pRegiment = nullptr;
    // The loop keeps the last sub-unit; any one of them would serve.
    for (CSubUnit const* pSubUnit : pArmy->GetSubUnits())
    {
        pRegiment = pSubUnit;
    }
    ASSERT_NE(pRegiment, nullptr);
    // A sub-unit's own identity does not resolve, so a pending identity can only be met by a whole
    // unit.
    EXPECT_EQ(ResolveUnitIdentity(pRegiment->GetID()), nullptr);
}

TEST_F(unit_panels_world, TheDisbandQuestionPostsTheDisbandOnlyWhenAgreedAndWhileTheUnitExists)
{
    CArmy* const pArmy = Army(26, 2);
    Select(pArmy);
    // Each call opens its own question, even for the same unit.
    ViewOf(pArmy)->Disband();
    ViewOf(pArmy)->Disband();
    ASSERT_EQ(m_pScreen->m_Dialogs.size(), 2u);
    auto* const pDeclined = dynamic_cast<CConfirmDisband*>(m_pScreen->m_Dialogs[0].get());
    auto* const pAgreed = dynamic_cast<CConfirmDisband*>(m_pScreen->m_Dialogs[1].get());
    ASSERT_NE(pAgreed, nullptr);
    ASSERT_NE(pDeclined, nullptr);
    EXPECT_EQ(pAgreed->GetTitleText(), KeyString(CConfirmDisband::TITLE_KEY));
    // The question's description names the unit it asks about.
    EXPECT_NE(std::string(pAgreed->GetDescriptionText().GetCharPtr()).find(pArmy->GetName().GetCharPtr()),
              std::string::npos);
    EXPECT_TRUE(pAgreed->IsValid());
    // Declining one question posts nothing, and leaves the other question open.
    pDeclined->OnDecline();
    EXPECT_TRUE(PostedOf<CDisbandCommand>().empty());
    pAgreed->OnAccept();
    std::vector<CDisbandCommand const*> const Disbands = PostedOf<CDisbandCommand>();
    ASSERT_EQ(Disbands.size(), 1u);
    EXPECT_EQ(Disbands[0]->GetUnit().GetPtr(), pArmy);
    // After one decline and one accept, the screen has been asked to reset its view once.
    EXPECT_EQ(m_pScreen->CountCalls("ResetView"), 1);

    // A question about a unit that has gone is no longer valid, and agreeing to it posts nothing.
    ViewOf(pArmy)->Disband();
    auto* const pLate = dynamic_cast<CConfirmDisband*>(m_pScreen->m_Dialogs.back().get());
    // Running the posted disband removes the army. The question opened just before now refers to a
    // unit that has gone.
    m_pHeadless->ExecutePostedCommands();
    EXPECT_EQ(ResolveUnitIdentity(Disbands[0]->GetUnit().GetID()), nullptr);
    EXPECT_FALSE(pLate->IsValid());
    m_Posted.clear();
    // Agreeing to a question that is no longer valid posts no disband.
    pLate->OnAccept();
    EXPECT_TRUE(PostedOf<CDisbandCommand>().empty());
}

TEST_F(unit_panels_world, DeselectCentreAndTheLeaderButtonAskTheScreen)
{
    CArmy* const pArmy = Army(26, 2);
    CArmy* const pOther = Army(27, 2);
    Select(pArmy);
    Select(pOther);
    // Centring asks the screen to centre on the unit's province, recorded here as the last centred
    // province.
    ViewOf(pArmy)->Center();
    ASSERT_FALSE(m_pScreen->m_Centred.empty());
    EXPECT_EQ(m_pScreen->m_Centred.back(), Province(26));
    // The deselect is applied on the next frame, so the army is still selected right after the
    // call.
    ViewOf(pArmy)->Deselect();
    EXPECT_TRUE(m_pScreen->Selection().IsUnitSelected(pArmy));
    Frame();
    EXPECT_FALSE(m_pScreen->Selection().IsUnitSelected(pArmy));
    // Once the army leaves the selection, its panel is gone as well.
    EXPECT_EQ(ViewOf(pArmy), nullptr);
    // Each click on the leader button makes a new panel in place of the last.
    CUnitView* const pView = ViewOf(pOther);
    pView->AssignLeader();
    // The first panel's window is kept so the test can check that it is gone after the second
    // click.
    CLeaderAssignmentPanel const* const pFirst = pView->GetLeaderPanel();
    ASSERT_NE(pFirst, nullptr);
    CFixedWindow* const pFirstWindow = pFirst->GetWindow();
    pView->AssignLeader();
    ASSERT_NE(pView->GetLeaderPanel(), nullptr);
    EXPECT_TRUE(pView->GetLeaderPanel()->IsShown());
    ASSERT_NE(pFirstWindow, nullptr);
    // The first window has either left the interface or been marked killed; opening a second panel
    // ends the first.
    EXPECT_FALSE(m_pGui->IsValid(pFirstWindow) && !pFirstWindow->IsKilled());
    // Opening the leader panel only shows choices; no assignment is posted until a leader is
    // picked.
    EXPECT_TRUE(PostedOf<CAssignLeaderCommand>().empty());
}
