// The court tab for SRN on the sample interface: the texts of prices and upkeep, the seats, the selection list and its
// order, the empty-list label, hiring and dismissing through the confirmation, and the tab on interfaces lacking its
// windows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/digest.h"
#include "graphics/gui/button.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/country/courttab.h"
#include "views/country/domesticsample.h"
#include "views/gameui/rz5dialog.h"
#include "views/support/screenharness.h"

namespace
{
using domesticsample::TextOf;

TEST(CourtTexts, PricesShowOneDecimalOnARowAndTwoInTheQuestion)
{
    struct SCase
    {
        float fValue;
        char const* pRow;
        char const* pQuestion;
    };
    SCase const cases[] = {{12.345f, "12.3", "12.35"}, {0.0f, "0.0", "0.00"}, {7.25f, "7.2", "7.25"},
                           {99.96f, "100.0", "99.96"}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(std::string(CCourtView::PriceText(c.fValue).GetCharPtr()), c.pRow) << c.fValue;
        EXPECT_EQ(std::string(CConfirmNewAdvisor::AmountText(c.fValue).GetCharPtr()), c.pQuestion) << c.fValue;
    }
    // MonthlyCostText shows 2.25 as 2.2, like a price row, and puts the COUVIEW_MCOST text after
    // the amount.
    EXPECT_EQ(std::string(CCourtView::MonthlyCostText(2.25f).GetCharPtr()),
              std::string("2.2\xA4 ") + KeyString("COUVIEW_MCOST").GetCharPtr());
}

class CourtTab : public ingamescreen::IngameScreen
{
protected:
    // pLeftOut is a text such as name = "..." naming a window the interface is built without; null
    // builds the full interface. The court tab is opened afterwards.
    void BuildCourt(char const* pLeftOut = nullptr)
    {
        Build(domesticsample::DomesticInterface(pLeftOut));
        m_pIdler->ViewCourt();
    }
    // Index 3 is the court in the idler's tab order.
    CCourtView& Tab() const { return *dynamic_cast<CCourtView*>(m_pIdler->GetTabViews()[3].get()); }
    CFixedWindow* Page() const { return domesticsample::PageOf(*m_pIdler, "domesticpanel_court"); }
    CFixedWindow* Select() const { return Tab().SelectWindow(); }
    CStandardlistbox* List() const { return Select()->GetListbox(CString(CCourtView::SELECT_LIST)); }
    // The advisors offered to the player's country; may be null, which the tests assert against.
    static CAdvisorPool* Pool() { return Game()->AccessAdvisorManagement().GetAvailable(Player()->GetCountryTag()); }
    // The first shown dialog, or null when no dialog is open.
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

TEST_F(CourtTab, TheSeatsShowTheCourtInOrderAndEmptySeatsTheNullAdvisor)
{
    BuildCourt();
    CCountry const& srn = *Player();
    // Always three seats, however large the court is.
    ASSERT_EQ(Tab().GetSlots().size(), 3u);
    EXPECT_EQ(TextOf(Page(), "domestictext_rulername"), srn.GetCurrentMonarch()->GetName().GetCharPtr());
    EXPECT_NE(TextOf(Page(), "domestictext_inaugurationyear"), "");
    EXPECT_FALSE(Select()->IsShown());
    // Seats are filled from the court in order; a seat past the court's end shows the null
    // advisor, with empty effect and cost texts and no skill icon.
    auto court = srn.GetCourt().begin();
    for (auto const& pSlot : Tab().GetSlots())
    {
        CFixedWindow* const pSeat = pSlot->GetWindow();
        ASSERT_NE(pSeat, nullptr);
        EXPECT_TRUE(pSeat->IsShown());
        std::string const name = TextOf(pSeat, "domestictext_greatmen_name");
        if (court != srn.GetCourt().end())
        {
            CAdvisor const& advisor = **court;
            ++court;
            EXPECT_EQ(pSlot->GetAdvisor(), &advisor);
            EXPECT_EQ(name, advisor.GetName().GetCharPtr());
            EXPECT_EQ(TextOf(pSeat, "domestictext_greatmen_effect"), CCourtView::EffectText(advisor).GetCharPtr());
            EXPECT_EQ(TextOf(pSeat, "domestictext_greatmen_value"),
                      CCourtView::MonthlyCostText(advisor.GetMonthlyCost(srn.GetCountryTag()).Get()).GetCharPtr());
            EXPECT_TRUE(pSeat->GetIcon(CString("greatman_skill"))->IsShown());
        }
        else
        {
            EXPECT_FALSE(pSlot->GetAdvisor()->IsValid());
            EXPECT_EQ(name, CNullAdvisor::GetNullAdvisor()->GetName().GetCharPtr());
            EXPECT_EQ(TextOf(pSeat, "domestictext_greatmen_effect"), "");
            EXPECT_EQ(TextOf(pSeat, "domestictext_greatmen_value"), "");
            EXPECT_FALSE(pSeat->GetIcon(CString("greatman_skill"))->IsShown());
        }
    }
    // Switching tabs hides the seats with the page.
    m_pIdler->ViewLeader();
    for (auto const& pSlot : Tab().GetSlots())
    {
        EXPECT_FALSE(pSlot->GetWindow()->IsShown());
    }
}

TEST_F(CourtTab, TheListOffersThePoolHighestSkillFirstEqualSkillsInPoolOrder)
{
    BuildCourt();
    CAdvisorPool* const pPool = Pool();
    ASSERT_NE(pPool, nullptr);
    std::vector<CAdvisor*> expected;
    // The expected rows in pool order: only advisors available to the player.
    for (CAdvisor* pAdvisor : *pPool)
    {
        if (pAdvisor->Availiable(Player()->GetCountryTag()))
        {
            expected.push_back(pAdvisor);
        }
    }
    // With fewer than two rows there would be no order to check.
    ASSERT_GT(expected.size(), 1u) << "the sample pool offers SRN too few advisors";
    // Opening the list for seat 2 shows the selection window, hides all seats and records 2 as the
    // selected seat.
    Tab().OpenSubMenuFor(2);
    EXPECT_TRUE(Select()->IsShown());
    EXPECT_EQ(Tab().GetSelectedSlot(), 2);
    for (auto const& pSlot : Tab().GetSlots())
    {
        EXPECT_FALSE(pSlot->GetWindow()->IsShown());
    }
    std::vector<CAdvisor*> listed;
    for (CStandardlistboxItem* pRow : List()->GetRows())
    {
        listed.push_back(dynamic_cast<CSelectNewAdvisor*>(pRow)->GetAdvisor());
    }
    ASSERT_EQ(listed.size(), expected.size());
    // For each pair of neighbours, skill never rises; on equal skill the advisor earlier in the
    // pool comes first, so the list is a stable sort by skill.
    for (size_t i = 1; i < listed.size(); ++i)
    {
        EXPECT_GE(listed[i - 1]->GetSkill(), listed[i]->GetSkill()) << i;
        if (listed[i - 1]->GetSkill() == listed[i]->GetSkill())
        {
            EXPECT_LT(std::find(expected.begin(), expected.end(), listed[i - 1]),
                      std::find(expected.begin(), expected.end(), listed[i]))
                << "equal skills keep pool order";
        }
    }
    // A row's texts and tooltip.
    CSelectNewAdvisor const& first = *dynamic_cast<CSelectNewAdvisor*>(*List()->GetRows().begin());
    CFixedWindow* const pRow = dynamic_cast<CFixedWindow*>(first.GetWindow());
    CAdvisor const& advisor = *first.GetAdvisor();
    CCountryTag const srn = Player()->GetCountryTag();
    EXPECT_EQ(TextOf(pRow, "purchase_cost"),
              CCourtView::PriceText(advisor.GetPurchaseCost(srn, Game()->GetDate()).Get()).GetCharPtr());
    EXPECT_EQ(TextOf(pRow, "purchase"), KeyString("COUVIEW_PCOST").GetCharPtr());
    // A row's hire button is disabled exactly when the player cannot hire that advisor.
    EXPECT_EQ(pRow->GetButton(CString("greatmen_button"))->GetState() == BUTTON_DISABLED, !advisor.CanHire(srn));
    std::string const tip =
        m_pIdler->GetInterfaceToolTip(pRow->GetButton(CString("greatmen_button"))).m_MainText.GetCharPtr();
    EXPECT_EQ(tip.rfind(KeyString(advisor.CanHire(srn) ? "RECRUIT_ADVISOR" : "RECRUIT_CANT_AFFORD").GetCharPtr(), 0),
              advisor.CanHire(srn) ? 0u : std::string::npos);
    // Back rebuilds the tab on the next frame: the list goes, the seats come back.
    Click(Select()->GetButton(CString("back_button")));
    m_pIdler->Idle();
    EXPECT_FALSE(Select()->IsShown());
    EXPECT_TRUE(Tab().GetSlots().front()->GetWindow()->IsShown());
}

TEST_F(CourtTab, TheNoAdvisorsLabelShowsWheneverTheListIsEmpty)
{
    BuildCourt();
    CAdvisorPool* const pPool = Pool();
    ASSERT_NE(pPool, nullptr);
    CInstantTextBox* const pLabel = Select()->GetInstantTextBox(CString("no_advisors_label"));
    ASSERT_NE(pLabel, nullptr);
    // A copy of the pool, so its advisors can be put back after each emptying.
    CAdvisorPool const kept(*pPool);
    ASSERT_FALSE(kept.IsEmpty());
    // Two rounds show the label comes back after being hidden: each round opens with advisors
    // (label hidden), empties the pool and reopens (label shown), then refills the pool.
    for (int32_t round = 0; round < 2; ++round)
    {
        Tab().OpenSubMenuFor(0);
        EXPECT_FALSE(pLabel->IsShown()) << round;
        pPool->RemoveAll();
        Tab().OpenSubMenuFor(0);
        EXPECT_EQ(List()->GetNumberOfItems(), 0);
        EXPECT_TRUE(pLabel->IsShown()) << "round " << round << ": shown again after it was hidden";
        for (CAdvisor* pAdvisor : kept)
        {
            pPool->Append(pAdvisor);
        }
    }
    // An advisor that leaves the pool while the list is shown rebuilds it on the next frame.
    Tab().OpenSubMenuFor(0);
    int32_t const before = List()->GetNumberOfItems();
    CAdvisor* const pGone = dynamic_cast<CSelectNewAdvisor*>(*List()->GetRows().begin())->GetAdvisor();
    // One listed advisor leaves the pool while the list is shown; the next frame rebuilds the list
    // one row shorter.
    pPool->Remove(pPool->Find(pGone));
    m_pIdler->Idle();
    EXPECT_EQ(List()->GetNumberOfItems(), before - 1);
    // Refills the pool in its original order for the rest of the suite.
    pPool->RemoveAll();
    for (CAdvisor* pAdvisor : kept)
    {
        pPool->Append(pAdvisor);
    }
}

TEST_F(CourtTab, HiringAndDismissingAskFirstAndAcceptingPostsTheChangeOfAdvisor)
{
    BuildCourt();
    screenharness::CCommandWatch watch(*s_pGame, "court");
    Tab().OpenSubMenuFor(1);
    ASSERT_GT(List()->GetNumberOfItems(), 0);
    CSelectNewAdvisor& row = *dynamic_cast<CSelectNewAdvisor*>(*List()->GetRows().begin());
    CAdvisor const& advisor = *row.GetAdvisor();
    // Declining posts nothing and leaves the list open.
    row.Select();
    ASSERT_NE(OpenDialog(), nullptr);
    CCountryTag const srn = Player()->GetCountryTag();
    // The expected question is CONFIRMGMDESC with NAME, the purchase cost as NOW and the monthly
    // cost as LATER, both at AmountText's two decimals.
    CText question = KeyText("CONFIRMGMDESC");
    question.Set(CString("NAME"), advisor.GetName());
    question.Set(CString("NOW"), CConfirmNewAdvisor::AmountText(advisor.GetPurchaseCost(srn, Game()->GetDate()).Get()));
    question.Set(CString("LATER"), CConfirmNewAdvisor::AmountText(advisor.GetMonthlyCost(srn).Get()));
    EXPECT_EQ(std::string(OpenDialog()->GetTextBox(CString("Description"))->GetText().GetCharPtr()),
              TextString(question).GetCharPtr());
    Click(OpenDialog()->GetButton(CString("DeclineButton")));
    // After a decline and one frame, the dialog is gone, the list stays and no rebuild is pending.
    m_pIdler->Idle();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(Select()->IsShown());
    EXPECT_FALSE(m_pIdler->IsResetViewRequested());
    // Accepting posts one change and asks for the tab again.
    row.Select();
    ASSERT_NE(OpenDialog(), nullptr);
    // Agreeing asks for a rebuild at once; the next frame closes the list.
    Click(OpenDialog()->GetButton(CString("AgreeButton")));
    EXPECT_TRUE(m_pIdler->IsResetViewRequested());
    m_pIdler->Idle();
    EXPECT_FALSE(Select()->IsShown());
    // Exactly one command is posted, and its log mentions an advisor.
    EXPECT_EQ(watch.Finish(), 1) << "see " << watch.GetPath();
    std::ifstream log(watch.GetPath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("advisor"), std::string::npos) << text.str();
}

TEST_F(CourtTab, DismissingIsOfferedOnlyForAnOccupiedSeat)
{
    BuildCourt();
    int32_t const nCourt = Player()->GetCourt().GetCount();
    TButton* const pDismiss = Select()->GetButton(CString("dismiss_button"));
    // Seat nCourt is the first empty seat and exists only while the court holds fewer than three;
    // for it, the dismiss button is disabled and the name-and-effect text is empty.
    if (nCourt < 3)
    {
        Tab().OpenSubMenuFor(nCourt);
        EXPECT_EQ(pDismiss->GetState(), BUTTON_DISABLED);
        EXPECT_EQ(TextOf(Select(), "domestictext_greatmen_selection_name_effect"), "");
    }
    // With at least one advisor, seat 0 offers dismissal: the confirmation has the
    // CONFIRMSACKGMTITLE title, and declining posts nothing.
    if (nCourt > 0)
    {
        screenharness::CCommandWatch watch(*s_pGame, "dismiss");
        Tab().OpenSubMenuFor(0);
        EXPECT_NE(pDismiss->GetState(), BUTTON_DISABLED);
        Click(pDismiss);
        ASSERT_NE(OpenDialog(), nullptr);
        EXPECT_EQ(std::string(OpenDialog()->GetTextBox(CString("Title"))->GetText().GetCharPtr()),
                  KeyString("CONFIRMSACKGMTITLE").GetCharPtr());
        Click(OpenDialog()->GetButton(CString("DeclineButton")));
        m_pIdler->Idle();
        EXPECT_EQ(watch.Finish(), 0);
    }
}

TEST_F(CourtTab, OpeningHoveringAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildCourt();
    screenharness::CCommandWatch watch(*s_pGame, "court_hover");
    // Opens the list for every seat and asks for the tooltip of every shown widget; none of this
    // may post or change the game.
    for (int32_t seat = 0; seat < 3; ++seat)
    {
        Tab().OpenSubMenuFor(seat);
        m_pIdler->Idle();
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            m_pIdler->GetInterfaceToolTip(pObject);
        }
    }
    Click(Select()->GetButton(CString("back_button")));
    m_pIdler->Idle();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// A window, widget or position of the court the interface lacks, and the name the screen logs for it.
struct SCourtLeftOut
{
    // A text naming the window or widget the interface is built without.
    char const* pLeftOut;
    // The name the idler must record; for a nested piece it is the path parent/child.
    char const* pMissing;
};

class CourtTabLacking : public CourtTab, public testing::WithParamInterface<SCourtLeftOut>
{
};

TEST_P(CourtTabLacking, IsLoggedAndTheTabStillRuns)
{
    // Even without the piece, every seat, Sack and Back must run; the test then checks that the
    // name is recorded in GetMissingNames.
    BuildCourt(GetParam().pLeftOut);
    for (int32_t seat = 0; seat < 3; ++seat)
    {
        Tab().OpenSubMenuFor(seat);
        m_pIdler->Idle();
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            m_pIdler->GetInterfaceToolTip(pObject);
        }
    }
    Tab().Sack();
    Tab().Back();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    EXPECT_EQ(m_pIdler->GetMissingNames().count(GetParam().pMissing), 1u) << GetParam().pLeftOut;
}

// Leaving out domesticpanel_court_select_slider is recorded under its parent as
// domesticpanel_court_select/domesticpanel_court_select_slider, and leaving out
// domestic_advisor_start is recorded as domestic_advisor_start/domestic_advisor_offset.
INSTANTIATE_TEST_SUITE_P(
    EachName, CourtTabLacking,
    testing::Values(SCourtLeftOut{"name = \"domesticpanel_greatmenentry\"", "domesticpanel_greatmenentry"},
                    SCourtLeftOut{"name = \"domesticpanel_court_select\"", "domesticpanel_court/domesticpanel_court_select"},
                    SCourtLeftOut{"name = \"domesticpanel_court_select_slider\"",
                             "domesticpanel_court_select/domesticpanel_court_select_slider"},
                    SCourtLeftOut{"name = \"domesticpanel_greatmen_selection_entry\"",
                             "domesticpanel_greatmen_selection_entry"},
                    SCourtLeftOut{"name = \"domestic_advisor_start\"", "domestic_advisor_start/domestic_advisor_offset"},
                    SCourtLeftOut{"name = \"dismiss_button\"", "domesticpanel_court_select/dismiss_button"}));
} // namespace
