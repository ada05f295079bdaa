// The espionage page on the sample interface, for a province of Corvalle seen by Serrane: one row per spy action with
// its cost and chance written as the row shows them, buttons following what the player can send, the tooltip of a
// row's button only, the confirmation posting one spy command and hiding the page, a declined or invalid dialog
// posting nothing, the way back, an unchanged game, and interfaces that lack the page's names.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/spyaction.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/spiespage.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamesample.h"
#include "views/province/provinceview.h"

namespace
{
// The cost shows one decimal followed by a single byte, and the chance shows a whole number with a
// percent sign. Neither is capped, so 1234 stays 1234%.
TEST(spy_row_texts, CostsHaveOneDecimalAndChancesNone)
{
    struct SCase
    {
        int32_t nValue;
        char const* pCost;
        char const* pChance;
    };
    for (SCase const c : {SCase{50, "50.0\xA4", "50%"}, SCase{37, "37.0\xA4", "37%"}, SCase{0, "0.0\xA4", "0%"},
                          SCase{1234, "1234.0\xA4", "1234%"}})
    {
        EXPECT_STREQ(CSpyActionItem::CostText(c.nValue).GetCharPtr(), c.pCost) << c.nValue;
        EXPECT_STREQ(CSpyActionItem::ChanceText(c.nValue).GetCharPtr(), c.pChance) << c.nValue;
    }
}

class spies_page_on_screen : public ingamesample::sample_screen
{
protected:
    // Spies and treasury are put back by difference, since AddEnvoy and ChangeTreasury take
    // amounts to add. The hook is cleared first because it captures this fixture.
    void TearDown() override
    {
        s_pMenuGame->SetPostHook({});
        if (m_bEnvoysChanged)
        {
            Player().AddEnvoy(ENVOY_SPIES, m_Spies - Player().GetAmountOfEnvoys(ENVOY_SPIES));
            Player().ChangeTreasury(m_Treasury - Player().GetTreasury());
        }
        ingamesample::sample_screen::TearDown();
    }

    // Opens the panel on a Corvalle province that is not its capital, and the spy page on it.
    void OpenOn(CProvince* pProvince)
    {
        // A failed assertion here returns only from this helper; the calling test goes on.
        ASSERT_NE(pProvince, nullptr);
        m_pIdler->SelectProvince(pProvince);
        m_pIdler->Idle();
        ASSERT_EQ(Panel().GetProvince(), pProvince);
        Panel().ShowSendSpies();
        ASSERT_TRUE(Page().IsShown());
    }
    // Returns the first province owned by CRV that is, or is not, its capital as asked, comparing
    // tag IDs. It returns nullptr when none matches.
    static CProvince* TargetProvince(bool capital)
    {
        CCountry const* const pCorvalle = Game()->GetCountry(samplegame::TagOf("CRV"));
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetOwner().GetID() == pCorvalle->GetCountryTag().GetID() &&
                (pProvince->GetID() == pCorvalle->GetCapital()) == capital)
            {
                return pProvince;
            }
        }
        return nullptr;
    }
    // The player's spies and purse, given back at the end.
    void SetMeans(int32_t spies, int32_t treasury)
    {
        // The originals are saved only on the first call, so TearDown restores the starting values
        // rather than those of an earlier SetMeans.
        if (!m_bEnvoysChanged)
        {
            m_Spies = Player().GetAmountOfEnvoys(ENVOY_SPIES);
            m_Treasury = Player().GetTreasury();
            m_bEnvoysChanged = true;
        }
        // Both amounts are set absolutely by adding the difference to the current value.
        Player().AddEnvoy(ENVOY_SPIES, CFixedPoint(spies) - Player().GetAmountOfEnvoys(ENVOY_SPIES));
        Player().ChangeTreasury(CFixedPoint(treasury) - Player().GetTreasury());
    }
    std::vector<CSpyActionItem*> Rows() const
    {
        std::vector<CSpyActionItem*> rows;
        // A page without its list yields no rows instead of failing.
        if (Page().GetList() == nullptr)
        {
            return rows;
        }
        for (CStandardlistboxItem* pRow : Page().GetList()->GetRows())
        {
            // Rows of another type come out as nullptr, which the tests assert against.
            rows.push_back(dynamic_cast<CSpyActionItem*>(pRow));
        }
        return rows;
    }
    static std::string Text(CSpyActionItem const* pRow, char const* pBox)
    {
        auto* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        return pWindow->GetTextBox(CString(pBox))->GetText().GetCharPtr();
    }
    // Looks for an icon of that name first and falls back to a text box, since a row holds both
    // kinds.
    static CGuiObject* Widget(CSpyActionItem const* pRow, char const* pName)
    {
        auto* const pWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        if (CRZIcon* const pIcon = pWindow->GetIcon(CString(pName)))
        {
            return pIcon;
        }
        return pWindow->GetTextBox(CString(pName));
    }
    // The spy commands posted, as (country, province, action); every other command counted apart.
    void Record()
    {
        s_pMenuGame->SetPostHook(
            [this](CCommand const& command)
            {
                if (auto const* const pSpy = dynamic_cast<CSpyCommand const*>(&command))
                {
                    // Each spy command is recorded as "country-id province-id action-key", which
                    // tests compare as whole strings. Returning false keeps the command out of the
                    // game.
                    m_Sent.push_back(std::to_string(pSpy->GetCountry().GetID()) + " " +
                                     std::to_string(pSpy->GetProvince()) + " " + pSpy->GetAction().GetCharPtr());
                }
                else
                {
                    ++m_nOthers;
                }
                return false;
            });
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry& Player() { return *Game()->GetCountry(Game()->GetPlayer()); }
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CSpyView& Page() const { return *Panel().GetSpyView(); }
    // The database's action order is the order the page lists its rows, so rows and actions match
    // index for index.
    static std::vector<CSpyAction*> Actions()
    {
        std::vector<CSpyAction*> actions;
        for (CSpyAction* pAction : CSpyActionDataBase::GetInstance()->GetSpyActions())
        {
            actions.push_back(pAction);
        }
        return actions;
    }

    // This flag tells TearDown whether SetMeans changed anything that must be restored.
    bool m_bEnvoysChanged = false;
    CFixedPoint m_Spies;
    CFixedPoint m_Treasury;
    std::vector<std::string> m_Sent;
    int32_t m_nOthers = 0;
};
} // namespace

TEST_F(spies_page_on_screen, EveryActionHasARowWithItsCostChanceAndButtonForTheProvince)
{
    Build();
    // Two spies and 100000 in the treasury make every action affordable. Which buttons are enabled
    // then depends on the rules alone.
    SetMeans(2, 100000);
    CProvince* const pProvince = TargetProvince(false);
    OpenOn(pProvince);
    std::vector<CSpyAction*> const actions = Actions();
    std::vector<CSpyActionItem*> const rows = Rows();
    ASSERT_EQ(rows.size(), actions.size());
    ASSERT_GE(actions.size(), 4U);
    bool sawCapitalOnly = false;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        CSpyAction const& action = *actions[i];
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(&rows[i]->GetAction(), &action) << i;
        EXPECT_EQ(rows[i]->GetButton()->GetString(), action.GetName()) << i;
        EXPECT_EQ(Text(rows[i], "Cost"), CSpyActionItem::CostText(Player().GetSpyCost(action)).GetCharPtr()) << i;
        int32_t const chance = Player().GetSpySuccessChance(action, *pProvince);
        EXPECT_EQ(Text(rows[i], "Chance"), CSpyActionItem::ChanceText(chance).GetCharPtr()) << i;
        bool const canSend = Player().CanSendSpy(&action, *pProvince);
        // A button is up exactly when CanSendSpy allows the action against this province, and
        // disabled otherwise.
        EXPECT_EQ(rows[i]->GetButton()->GetState(), canSend ? BUTTON_UP : BUTTON_DISABLED) << i;
        // A capital-only action against a province that is no capital: no chance and no button.
        if (action.IsOnlyInCapital())
        {
            sawCapitalOnly = true;
            EXPECT_EQ(Text(rows[i], "Chance"), "0%");
            EXPECT_EQ(rows[i]->GetButton()->GetState(), BUTTON_DISABLED);
        }
        EXPECT_EQ(rows[i]->GetButton()->GetScope(), CString(CSpyView::SCOPE));
    }
    EXPECT_TRUE(sawCapitalOnly);
    // The title names the province and the country spied on.
    CText title = KeyText("SPY_SEND_TITLE");
    title.Set(CString("WHO"), pProvince->GetName() + CString(", ") + samplegame::TagOf("CRV").GetName());
    auto* const pWindow = dynamic_cast<CFixedWindow*>(Page().GetWindow());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->GetTextBox(CString("label_sendspyto"))->GetText(), TextString(title));
    EXPECT_EQ(Page().GetTarget().GetID(), samplegame::TagOf("CRV").GetID());
    // Without spies every button is disabled, once the rows are made again.
    SetMeans(0, 100000);
    // Changing the means does not update existing rows. RefreshActionList rebuilds them for the
    // same target.
    Page().RefreshActionList(Page().GetTarget());
    for (CSpyActionItem const* pRow : Rows())
    {
        EXPECT_EQ(pRow->GetButton()->GetState(), BUTTON_DISABLED);
    }
    // With the full interface, the page records no missing names.
    EXPECT_TRUE(Page().GetMissingNames().empty());
}

TEST_F(spies_page_on_screen, OnlyARowsButtonHasATooltipAndItTellsWhyOrWhatItCosts)
{
    Build();
    SetMeans(2, 100000);
    CProvince* const pProvince = TargetProvince(false);
    OpenOn(pProvince);
    for (CSpyActionItem const* pRow : Rows())
    {
        CSpyAction const& action = pRow->GetAction();
        CToolTip const tip = Panel().GetToolTip(pRow->GetButton());
        // The main text is the reason or cost from CanSendSpyDescription, the second text is the
        // action's effect, and the main text is never empty.
        EXPECT_EQ(tip.m_MainText, Player().CanSendSpyDescription(&action, *pProvince));
        EXPECT_EQ(tip.m_SecondText, action.GetDescriptionOfEffect());
        EXPECT_FALSE(tip.m_MainText.IsEmpty());
        for (char const* pName : {"Cost", "Chance", "banner"})
        {
            CGuiObject* const pObject = Widget(pRow, pName);
            ASSERT_NE(pObject, nullptr) << pName;
            EXPECT_TRUE(pRow->HasObject(pObject));
            // Cost, chance and banner widgets belong to the row but have no tooltip of their own.
            EXPECT_TRUE(Panel().GetToolTip(pObject).m_MainText.IsEmpty()) << pName;
        }
    }
    EXPECT_TRUE(Page().GetToolTip(nullptr).m_MainText.IsEmpty());
}

TEST_F(spies_page_on_screen, AgreeingPostsOneSpyAndHidesThePageDecliningRebuildsTheRows)
{
    Build();
    SetMeans(2, 100000);
    CProvince* const pProvince = TargetProvince(false);
    OpenOn(pProvince);
    Record();
    uint64_t const before = ComputeDigest(*Game());
    CSpyActionItem* pSendable = nullptr;
    for (CSpyActionItem* pRow : Rows())
    {
        if (pRow->GetButton()->GetState() != BUTTON_DISABLED && pSendable == nullptr)
        {
            pSendable = pRow;
        }
    }
    ASSERT_NE(pSendable, nullptr);
    CSpyAction const& action = pSendable->GetAction();
    // The row's button opens the dialog over the panel; declining it posts nothing and makes the rows anew.
    int32_t const updateables = m_pIdler->GetNumberOfUpdateables();
    pSendable->GetButton()->NotifyClicked();
    ASSERT_EQ(m_pIdler->GetNumberOfUpdateables(), updateables + 1);
    // The qualified call runs CRZ5Idler's own Idle, not any override in the idler's dynamic type.
    m_pIdler->CRZ5Idler::Idle();
    ASSERT_EQ(m_pIdler->GetNumberOfUpdateables(), updateables + 1);
    auto* const pRowWas = Rows().front();
    // A second dialog for the same action is built directly, so decline and accept can be driven
    // without clicks.
    CStandadSpyDialogue dialog(*m_pIdler, action, Page());
    ASSERT_FALSE(dialog.IsBroken());
    EXPECT_TRUE(dialog.IsValid());
    EXPECT_EQ(dialog.GetLeftCountry().GetID(), Game()->GetPlayer().GetID());
    EXPECT_EQ(dialog.GetRightCountry().GetID(), samplegame::TagOf("CRV").GetID());
    dialog.OnDecline();
    EXPECT_TRUE(dialog.IsAnswered());
    // Declining rebuilds the list, so the first row is a new object while the page stays open.
    EXPECT_NE(Rows().front(), pRowWas);
    EXPECT_TRUE(Page().IsShown());
    EXPECT_TRUE(m_Sent.empty());
    // Digests are compared as formatted strings so a failure prints readable values.
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
    // Agreeing: one command, the player's, against the province, naming the action; the page closes.
    CStandadSpyDialogue agreed(*m_pIdler, action, Page());
    agreed.OnAccept();
    EXPECT_EQ(m_Sent, (std::vector<std::string>{std::to_string(Game()->GetPlayer().GetID()) + " " +
                                                std::to_string(pProvince->GetID()) + " " +
                                                action.GetKey().GetCharPtr()}));
    EXPECT_EQ(m_nOthers, 0);
    EXPECT_FALSE(Page().IsShown());
    // The dialog the button opened ends unanswered once no spy is left to send.
    SetMeans(0, 100000);
    m_pIdler->CRZ5Idler::Idle();
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), updateables);
    EXPECT_EQ(m_Sent.size(), 1U);
}

TEST_F(spies_page_on_screen, BackReturnsToThePanelsFirstPageAndLookingChangesNothing)
{
    Build();
    SetMeans(2, 100000);
    Record();
    // The digest is taken before opening the page, so opening, hovering, going back and moving to
    // another province are all covered.
    uint64_t const before = ComputeDigest(*Game());
    OpenOn(TargetProvince(true));
    for (CSpyActionItem const* pRow : Rows())
    {
        Panel().GetToolTip(pRow->GetButton());
    }
    auto* const pWindow = dynamic_cast<CFixedWindow*>(Page().GetWindow());
    pWindow->GetButton(CString("back_button"))->NotifyClicked();
    EXPECT_FALSE(Page().IsShown());
    EXPECT_FALSE(pWindow->IsShown());
    // Back hides both the page and its window and returns the panel to its overview page.
    EXPECT_EQ(Panel().GetPage(), CProviceView::PAGE_OVERVIEW);
    // Open again and leave for another province: the page closes with the panel's change.
    Panel().ShowSendSpies();
    EXPECT_TRUE(Page().IsShown());
    // Selecting another province and running a frame closes the page along with the panel's
    // change.
    m_pIdler->SelectProvince(TargetProvince(false));
    m_pIdler->Idle();
    EXPECT_FALSE(Page().IsShown());
    EXPECT_TRUE(m_Sent.empty());
    EXPECT_EQ(m_nOthers, 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}

TEST_F(spies_page_on_screen, ANameTheInterfaceLacksIsLoggedOnceAndItsPartLeftOut)
{
    std::string const sample =
        ingamesample::MenuSampleText("interface/core.gui") + ingamesample::MenuSampleText("interface/ingame.gui") +
        ingamesample::MenuSampleText("interface/dialogs.gui") + ingamesample::MenuSampleText("interface/domestic.gui") +
        ingamesample::MenuSampleText("interface/outliner.gui") + ingamesample::MenuSampleText("interface/province.gui") +
        ingamesample::MenuSampleText("interface/spies.gui");
    for (char const* pName : {"back_button", "label_sendspyto", "countryshield", "spies_action_list", "Cost", "Chance",
                              "button_diploaction", "actionentry", "DefaultSpyDialog"})
    {
        // The widget's line (or the row's or the dialog's whole block) taken out.
        std::string text = sample;
        std::string const named = std::string("name = \"") + pName + "\"";
        // The page's widgets within the panel's "spies", the row's within "actionentry".
        std::string const page = pName == std::string("Cost") || pName == std::string("Chance") ||
                                         pName == std::string("button_diploaction")
                                     ? "name = \"actionentry\""
                                 : pName == std::string("actionentry") || pName == std::string("DefaultSpyDialog")
                                     ? ""
                                     : "name = \"spies\"";
        size_t const at = text.find(named, page.empty() ? 0 : text.find(page));
        ASSERT_NE(at, std::string::npos) << pName;
        size_t start = text.rfind('\n', at) + 1;
        size_t end = text.find('\n', at) + 1;
        if (std::string(pName) == "actionentry" || std::string(pName) == "DefaultSpyDialog")
        {
            // For a whole block, removal starts at the line holding the block's opening brace. It
            // ends after the next "\n\t}\n", whose four characters the + 4 includes.
            start = text.rfind('\n', text.rfind('{', at)) + 1;
            end = text.find("\n\t}\n", at) + 4;
        }
        text.erase(start, end - start);
        ASSERT_TRUE(ReadGui(text));
        m_bGuiRead = true;
        Build();
        SetMeans(2, 100000);
        Record();
        uint64_t const before = ComputeDigest(*Game());
        OpenOn(TargetProvince(false));
        // Hovering and choosing every row, then two frames and Back, must neither post a spy
        // command nor change the digest.
        for (CSpyActionItem* pRow : Rows())
        {
            Panel().GetToolTip(pRow->GetButton());
            pRow->Choose();
        }
        m_pIdler->CRZ5Idler::Idle();
        m_pIdler->CRZ5Idler::Idle();
        Panel().Back();
        EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before)) << pName;
        EXPECT_TRUE(m_Sent.empty()) << pName;
        // The dialog's absence is not checked in the page's missing names.
        if (std::string(pName) != "DefaultSpyDialog")
        {
            bool logged = false;
            for (std::string const& missing : Page().GetMissingNames())
            {
                std::string const tail = std::string("/") + pName;
                // A logged name counts only if it ends in "/" plus the name with something before
                // the slash.
                logged = logged ||
                         (missing.size() > tail.size() && missing.compare(missing.size() - tail.size(), tail.size(), tail) == 0);
            }
            EXPECT_TRUE(logged) << pName;
        }
        // Tearing down and setting up by hand gives each removed name a fresh screen and game in
        // the same test.
        TearDown();
        SetUp();
    }
}
