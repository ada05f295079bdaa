// The interface's tooltip chain on the screen of a sample game: every test of the chain reached by an object and a
// state, earlier tests winning over later ones, the views asked for their objects and the placement of the result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "graphics/gui/checkbox.h"
#include "support/memoryio.h"
#include "views/country/peaceview.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamesample.h"
#include "views/ingame/ingamescreen.h"
#include "views/ingame/unitviews.h"
#include "views/messages/messagesettings.h"
#include "views/outliner/tooltips.h"

namespace
{
using interfacetooltips::FindTooltipRule;
using interfacetooltips::GetTooltipChain;
using interfacetooltips::MakeInterfaceTooltip;
using interfacetooltips::PlaceTooltip;
using interfacetooltips::STooltipRule;

// An interface object with the name, scope and screen position a case gives it.
class CHoveredObject : public CGuiObject
{
public:
    // The object has no parent, takes the case's scope, and sits at the screen origin unless a
    // position is given.
    CHoveredObject(std::string Name, std::string const& Scope, CVector2<short> At = CVector2<short>(0, 0))
        : CGuiObject(nullptr, nullptr), m_Name(std::move(Name)), m_At(At)
    {
        SetScope(CString(Scope.c_str()));
    }
    CString GetName() const override { return CString(m_Name.c_str()); }
    // The position placement works from, as the placement test's cases show.
    CVector2<short> GetPositionAtScreen() override { return m_At; }
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "hovered"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsExclusive() override { return false; }

private:
    std::string m_Name;
    CVector2<short> m_At;
};

// The name and scope of a hovered object and the chain's test number expected for it; TestFor
// gives -1 when no rule matches.
struct SChainCase
{
    char const* pName;
    char const* pScope;
    int32_t nTest;
};

class TooltipChain : public ingamescreen::IngameScreen
{
protected:
    // The sieges made for the siege window are held for the whole test and released before the
    // screen is torn down.
    void TearDown() override
    {
        m_Sieges.clear();
        IngameScreen::TearDown();
    }

    // Builds a request from a fresh object and the screen's idler and returns the number of the
    // rule that takes it.
    int32_t TestFor(char const* pName, char const* pScope) const
    {
        CHoveredObject Object(pName, pScope);
        STooltipRequest Request;
        Request.m_pObject = &Object;
        Request.m_pIdler = m_pIdler.get();
        STooltipRule const* const pRule = FindTooltipRule(Request);
        return pRule != nullptr ? pRule->m_nTest : -1;
    }
    void ExpectTests(std::vector<SChainCase> const& Cases) const
    {
        for (SChainCase const& Case : Cases)
        {
            EXPECT_EQ(TestFor(Case.pName, Case.pScope), Case.nTest)
                << "name \"" << Case.pName << "\", scope \"" << Case.pScope << "\"";
        }
    }
    // A new siege in the first province with an id above 0 is shown in the siege window; the
    // assertion checks that the window now holds a siege view.
    void OpenSiegeWindow()
    {
        CProvince* pProvince = nullptr;
        for (CProvince* pCandidate : Game()->GetProvinces())
        {
            if (pCandidate != nullptr && pCandidate->GetID() > 0)
            {
                pProvince = pCandidate;
                break;
            }
        }
        ASSERT_NE(pProvince, nullptr);
        auto pSiege = std::make_shared<CSiegeCombat>();
        pSiege->SetLocation(pProvince);
        m_Sieges.push_back(pSiege);
        m_pIdler->GetUnitViews()->OpenSiegeView(pSiege);
        ASSERT_NE(m_pIdler->GetSiegeView(), nullptr);
    }
    // The peace window shown for the owner of a province of another country.
    void ShowPeaceWindow()
    {
        // Only the first province owned by a set tag other than the player's is used; if there is
        // none, the assertion that the peace view shows fails.
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetID() > 0 && CInGameIdler::IsTagSet(pProvince->GetOwner()) &&
                pProvince->GetOwner().GetID() != Player()->GetCountryTag().GetID())
            {
                m_pIdler->SetCityView(pProvince);
                m_pIdler->ShowPeace();
                break;
            }
        }
        ASSERT_TRUE(m_pIdler->GetPeaceView()->IsShown());
    }

    std::vector<std::shared_ptr<CCombat>> m_Sieges;
};

// One object for every test of the chain: a name or scope of each row, first and last string of rows with several.
std::vector<SChainCase> const EVERY_TEST = {
    {"x", "message_setting_item", 1},
    {"leader_type", "", 2},
    {"leader_types", "", 2},
    {"x", "diplo_message", 3},
    {"x", "outliner", 4},
    {"icon_stability", "", 5},
    {"closebutton", "", 6},
    {"remove_unit_from_selection_button", "", 6},
    {"x", "navy_option", 7},
    {"x", "combat_view", 7},
    {"shield", "chatplayer", 8},
    {"x", "hre_window", 9},
    {"x", "papacy_window", 10},
    {"x", "court_view", 11},
    {"x", "country_overview", 11},
    {"x", "religion_view", 11},
    {"x", "policy_view", 11},
    {"x", "military_view", 11},
    {"x", "alert_scope", 12},
    {"icon_manpower", "", 13},
    {"icon_gold", "", 14},
    {"icon_missionary", "", 15},
    {"icon_spy", "", 15},
    {"icon_diplomat", "", 15},
    {"icon_settler", "", 15},
    {"icon_merchant", "", 15},
    {"overview_religion_icon", "", 16},
    {"domestic_military_morale_value", "", 17},
    {"domestic_military_morale_value_naval", "", 18},
    {"domesticpanel_slider_progress", "", 19},
    {"ds_upButton", "", 19},
    {"x", "province_view", 20},
    {"x", "spy_view", 20},
    {"unitstrength", "", 21},
    {"unit_morale", "", 21},
    {"domestictext_reputation", "", 22},
    {"domestictext_inflation", "", 23},
    {"domestictext_inflation_value", "", 23},
    {"label_reputation", "", 24},
    {"domestictext_culture", "", 25},
    {"leader_maneuever", "", 26},
    {"leader_shock", "", 26},
    {"button_makerulergeneral", "", 27},
    {"landtradition_value", "", 27},
    {"counter", "", 28},
    {"EventOptionButton", "", 29},
    {"EventOptionButton3", "", 29},
    {"boost_button", "", 30},
    {"disbandbutton", "", 31},
    {"newunitbuttonremove_unit_from_selection_button", "", 31},
    {"transferbutton", "", 31},
    {"dice", "", 32},
    {"crossing", "", 32},
    {"modifier_icon", "", 33},
    {"province_modifier", "", 33},
    {"mapmode_1", "", 34},
    {"mapmode_6", "", 34},
    {"zoom_out", "", 34},
    {"button_take_loan", "", 36},
    {"button_raise_war_taxes", "", 36},
    {"x", "leader_view", 37},
    {"x", "LEDGER_NATION_STATISTICS_SHILEDS", 38},
    {"x", "HOSTILE_RELATIONLEDGER_TRUCE", 38},
    {"ledger_national_stastistics", "", 38},
    {"ledger_relations", "", 38},
    {"x", "ledger_flags", 38},
    {"subunit_entry", "", 39},
    {"band_mercenary_regiment", "", 39},
    {"button_home", "", 41},
    {"menu_button", "", 41},
    {"x", "", 42},
    // Exact and case-sensitive: near misses fall through to the second half.
    {"CloseButton", "", 42},
    {"EventOptionButto", "", 42},
    {"shield", "", 42},
    {"x", "ledger_flags ", 42},
    {"x", "hostile_relationledger_truce", 42},
    {"has_breach", "", 42},
};

TEST_F(TooltipChain, EveryTestIsReachedByItsObjectAndTheStateItAsksFor)
{
    Build();
    ExpectTests(EVERY_TEST);
    // The siege pictures count only while a siege window shows a siege.
    OpenSiegeWindow();
    // With a siege shown, has_breach and siege_town go to test 35, while the neighbouring 34 and
    // 36 answer as before.
    ExpectTests({{"has_breach", "", 35}, {"siege_town", "", 35}, {"zoom_out", "", 34}, {"button_take_loan", "", 36}});
    // While the peace window shows, everything later in the chain is its.
    ShowPeaceWindow();
    // With the peace window shown, objects that would fall to 41 or 42 go to 40, while earlier
    // tests such as 39 and 2 still win.
    ExpectTests({{"x", "", 40}, {"button_home", "", 40}, {"subunit_entry", "", 39}, {"leader_type", "", 2}});
    // Every number of the chain appears, in rising order.
    int32_t nLast = 0;
    // The numbers never fall and never skip: starting from 0, each rule's number equals the last
    // one or is one more, and the chain ends at 42.
    for (STooltipRule const& Rule : GetTooltipChain())
    {
        EXPECT_TRUE(Rule.m_nTest == nLast || Rule.m_nTest == nLast + 1) << "after " << nLast;
        nLast = Rule.m_nTest;
    }
    EXPECT_EQ(nLast, 42);
}

TEST_F(TooltipChain, AnObjectTwoTestsKnowGoesToTheEarlierOne)
{
    Build();
    // Each object matches two tests by name and by scope; the lower number wins, such as
    // leader_type in a message settings row going to 1 rather than 2.
    ExpectTests({
        {"leader_type", "message_setting_item", 1},
        {"leader_type", "diplo_message", 2},
        {"icon_stability", "diplo_message", 3},
        {"closebutton", "outliner", 4},
        {"closebutton", "combat_view", 6},
        {"icon_manpower", "combat_view", 7},
        {"shield", "hre_window", 9},
        {"icon_gold", "alert_scope", 12},
        {"ds_upButton", "province_view", 19},
        {"unitstrength", "province_view", 20},
        {"mapmode_1", "leader_view", 34},
        {"ledger_economics", "leader_view", 37},
        {"subunit_entry", "COTLEDGER_COT_CHANCE", 38},
        {"button_goto", "ledger_flags", 38},
        {"EventOptionButton1", "leader_view", 29},
    });
    ShowPeaceWindow();
    // With the peace window, 39 still wins over 40 and 6 still wins, while button_goto with no
    // scope goes to 40.
    ExpectTests({{"band_regiment", "", 39}, {"button_goto", "", 40}, {"closebutton", "", 6}});
}

TEST_F(TooltipChain, ResultsArePlacedByTheirObjectExceptTheChatShields)
{
    Build();
    int32_t const nHeight = m_pIdler->GetScreenSize().y;
    ASSERT_GT(nHeight, 0);
    // Four fifths of the screen height: a height of 720 gives 576.
    short const nLow = static_cast<short>(nHeight * 4 / 5);
    struct SCase
    {
        char const* pName;
        char const* pScope;
        CVector2<short> At;
        CVector2<short> Expected;
        bool bBelow;
    };
    // An object at or above four fifths gets its tooltip 64 below it, with m_bBelow set; one lower
    // down keeps its own position and gets m_bBelow cleared.
    std::vector<SCase> const Cases = {
        // Nobody knows it: empty, still placed.
        {"x", "", {30, 40}, {30, 104}, true},
        {"x", "", {30, nLow}, {30, static_cast<short>(nLow + 64)}, true},
        {"x", "", {30, static_cast<short>(nLow + 1)}, {30, static_cast<short>(nLow + 1)}, false},
        // No battle window: empty, and the chain ends there, placed.
        {"icon_manpower", "combat_view", {7, 8}, {7, 72}, true},
        // A shield in the chat keeps what the chat made of it.
        {"shield", "chatplayer", {500, static_cast<short>(nLow + 50)}, {0, 0}, true},
    };
    for (SCase const& Case : Cases)
    {
        CHoveredObject Object(Case.pName, Case.pScope, Case.At);
        CToolTip const Tooltip = m_pIdler->GetInterfaceToolTip(&Object);
        EXPECT_TRUE(Tooltip.IsEmpty()) << Case.pName;
        EXPECT_EQ(Tooltip.m_Position.x, Case.Expected.x) << Case.pName;
        EXPECT_EQ(Tooltip.m_Position.y, Case.Expected.y) << Case.pName;
        EXPECT_EQ(Tooltip.m_bBelow, Case.bBelow) << Case.pName;
    }
    // No object gives an empty tooltip.
    EXPECT_TRUE(m_pIdler->GetInterfaceToolTip(nullptr).IsEmpty());
}

TEST(tooltip_placement, TheProducersAnchorMovesByTheObjectInSixteenBitsAndFourFifthsDownDecideAboveOrBelow)
{
    struct SCase
    {
        CVector2<short> Anchor;
        bool bBelow;
        CVector2<short> Object;
        int32_t nHeight;
        CVector2<short> Expected;
        bool bExpectedBelow;
    };
    // The position is the producer's anchor plus the object's position, plus 64 in height when
    // placed below: {10, -20} and {100, 200} give {110, 244}. With 720 the limit is 576 and 577
    // goes above; with 1024 it is 819, so 820 goes above. When the object is low enough to go
    // above, the 64 is not added.
    std::vector<SCase> const Cases = {
        {{0, 0}, true, {100, 200}, 720, {100, 264}, true},
        {{10, -20}, true, {100, 200}, 720, {110, 244}, true},
        {{0, 0}, true, {0, 576}, 720, {0, 640}, true},
        {{0, 0}, true, {0, 577}, 720, {0, 577}, false},
        {{0, 0}, true, {0, 819}, 1024, {0, 883}, true},
        {{0, 0}, true, {0, 820}, 1024, {0, 820}, false},
        // A producer that asks to stand above keeps asking wherever the object is.
        {{0, 0}, false, {5, 5}, 720, {5, 69}, false},
        // Sums past the 16 bits wrap around.
        {{32767, 0}, true, {1, 0}, 720, {-32768, 64}, true},
        {{0, 32767}, true, {0, 1}, 720, {0, -32704}, true},
        {{0, -1}, true, {0, 0}, 720, {0, 63}, true},
    };
    for (SCase const& Case : Cases)
    {
        CToolTip Tooltip;
        Tooltip.m_MainText = CString("main");
        Tooltip.m_SecondText = CString("second");
        Tooltip.m_Position = Case.Anchor;
        Tooltip.m_bBelow = Case.bBelow;
        CToolTip const Placed = PlaceTooltip(Tooltip, Case.Object, Case.nHeight);
        EXPECT_EQ(Placed.m_Position.x, Case.Expected.x) << Case.Object.y << " of " << Case.nHeight;
        EXPECT_EQ(Placed.m_Position.y, Case.Expected.y) << Case.Object.y << " of " << Case.nHeight;
        EXPECT_EQ(Placed.m_bBelow, Case.bExpectedBelow) << Case.Object.y << " of " << Case.nHeight;
        // Placement leaves both texts as the producer made them.
        EXPECT_STREQ(Placed.m_MainText.GetCharPtr(), "main");
        EXPECT_STREQ(Placed.m_SecondText.GetCharPtr(), "second");
    }
}

TEST(tooltip_chain_without_screen, WithoutAScreenEveryRowAnswersAndTheChainPlacesExactlyWhatItsProducerSaid)
{
    // Each rule is tried with an object whose name and scope are both the rule's first string, or
    // "x" when it has none; the request has no idler.
    for (STooltipRule const& Rule : GetTooltipChain())
    {
        char const* const pName = Rule.m_Strings[0] != nullptr ? Rule.m_Strings[0] : "x";
        CHoveredObject Object(pName, pName, CVector2<short>(3, 4));
        STooltipRequest Request;
        Request.m_pObject = &Object;
        // Producers that need the screen or the player's country have nothing to say; fixed texts still speak.
        CToolTip const Produced = Rule.m_pProducer(Request);
        STooltipRule const* const pMatched = FindTooltipRule(Request);
        ASSERT_NE(pMatched, nullptr) << "test " << Rule.m_nTest;
        // The chain's text is compared with the producer's only when this rule is the one that
        // matched; rules whose object an earlier rule takes are skipped.
        CToolTip const Tooltip = MakeInterfaceTooltip(Request, 720);
        if (pMatched == &Rule)
        {
            EXPECT_STREQ(Tooltip.m_MainText.GetCharPtr(), Produced.m_MainText.GetCharPtr()) << "test " << Rule.m_nTest;
            EXPECT_STREQ(Tooltip.m_SecondText.GetCharPtr(), Produced.m_SecondText.GetCharPtr())
                << "test " << Rule.m_nTest;
        }
    }
}
} // namespace

namespace
{
// The sample interface's message settings over the sample world's message types, opened from the in-game menu.
class MessageSettingsTooltips : public ingamesample::sample_screen
{
protected:
    // The sample screen is set up first; then the message types are read from the sample interface
    // text and the message handler is started again with them. The input is kept for the whole
    // suite.
    static void SetUpTestSuite()
    {
        ingamesample::sample_screen::SetUpTestSuite();
        s_pTypes = std::make_unique<support::CInput>(ingamesample::MenuSampleText("interface/messagetypes.txt"));
        CMessageHandler::UninitialiseInstance();
        CMessageHandler::AccessInstance().InitTypes(s_pTypes->MakeReader(false).release());
    }
    // The screen is torn down, then the handler, and only then is the message types' input
    // released.
    static void TearDownTestSuite()
    {
        ingamesample::sample_screen::TearDownTestSuite();
        CMessageHandler::UninitialiseInstance();
        s_pTypes.reset();
    }

    static inline std::unique_ptr<support::CInput> s_pTypes;
};

TEST_F(MessageSettingsTooltips, ABoxOfAMessageSettingsRowShowsTheRowsTooltipPlacedByTheBox)
{
    Build();
    m_pIdler->OpenMessageSettings();
    CStandardlistbox* const pList =
        dynamic_cast<CFixedWindow*>(Page("menu_message_settings"))->GetListbox(CString("settings"));
    ASSERT_NE(pList, nullptr);
    ASSERT_GT(pList->GetNoOfOptions(), 1);
    // The last row, so that a chain stopping at the first owner of nothing would show.
    CMessageSettingsItem* pRow = nullptr;
    // The loop leaves pRow at the last option, which is null if that option is not a message
    // settings row.
    for (CStandardlistboxItem* pOption : pList->GetOptions())
    {
        pRow = dynamic_cast<CMessageSettingsItem*>(pOption);
    }
    ASSERT_NE(pRow, nullptr);
    CCheckBox* const pBox = pRow->GetWindow()->GetCheckbox(CString("messageicon_log"));
    ASSERT_NE(pBox, nullptr);
    // The log box carries the message settings rows' scope, which the chain's first test matches.
    ASSERT_EQ(std::string(pBox->GetScope().GetCharPtr()), CMessageSettingsItem::SCOPE);
    std::string const Expected = pRow->GetTooltip(pBox).GetCharPtr();
    ASSERT_FALSE(Expected.empty());
    CToolTip const Tooltip = m_pIdler->GetInterfaceToolTip(pBox);
    EXPECT_EQ(std::string(Tooltip.m_MainText.GetCharPtr()), Expected);
    EXPECT_TRUE(Tooltip.m_SecondText.IsEmpty());
    // The expected placement is what PlaceTooltip makes of the box's own screen position, with the
    // text put into an otherwise default tooltip.
    CToolTip Unplaced;
    Unplaced.m_MainText = CString(Expected.c_str());
    CToolTip const Placed = PlaceTooltip(Unplaced, pBox->GetPositionAtScreen(), m_pIdler->GetScreenSize().y);
    EXPECT_EQ(Tooltip.m_Position.x, Placed.m_Position.x);
    EXPECT_EQ(Tooltip.m_Position.y, Placed.m_Position.y);
    EXPECT_EQ(Tooltip.m_bBelow, Placed.m_bBelow);
    // The pause box is no box the rows answer for: in the chain's first test, and empty.
    CCheckBox* const pPause = pRow->GetWindow()->GetCheckbox(CString("messageicon_pause"));
    ASSERT_NE(pPause, nullptr);
    EXPECT_TRUE(m_pIdler->GetInterfaceToolTip(pPause).IsEmpty());
}
} // namespace
