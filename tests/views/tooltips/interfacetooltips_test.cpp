// The interface's tooltip texts on a headless game of the sample world (SRN at war with CRV): the top bar, the
// domestic panel, the unit panel and leader rows, the leaders tab, the battle and siege windows, the economy and map
// buttons, the sub-unit rows, the bottom bar and the secondary widgets; hostile scopes; the game left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/distribution.h"
#include "game/country/leader.h"
#include "game/country/ledger.h"
#include "game/country/monarch.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/rules/idea.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/defines.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"
#include "graphics/gui/guiobject.h"
#include "views/ingame/ingameidler.h"
#include "support/samplegame.h"
#include "views/outliner/interfacetooltips.h"

namespace
{
using namespace interfacetooltips;

// A widget of a given name, scope and frame, only ever pointed at.
class CTooltipWidget : public CGuiObject
{
public:
    // A bare object with no parent, given only what the producers read: its name, its scope and
    // its frame.
    CTooltipWidget(char const* pName, char const* pScope = "", int nFrame = 0)
        : CGuiObject(nullptr, nullptr), m_Name(pName), m_nFrame(nFrame)
    {
        SetScope(CString(pScope));
    }
    // The name is what most producers match on, case by case.
    CString GetName() const override { return m_Name; }
    // The frame picks the text for widgets that show one picture per value, such as the leader
    // types.
    int GetFrame() override { return m_nFrame; }
    // The widget is never drawn or handed input; these overrides do nothing, so that the object
    // can be made on the stack.
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "tooltip widget"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }

private:
    CString m_Name;
    int m_nFrame;
};

// Converts a CString to std::string, for finding text within it, comparing it and printing it in
// failure messages.
std::string Std(CString const& Text)
{
    return std::string(Text.GetCharPtr());
}

// Counts occurrences that do not overlap, because each search resumes after the previous match.
// For example, "aaaa" holds "aa" twice.
int CountOf(std::string const& Text, std::string const& Piece)
{
    int n = 0;
    for (size_t at = Text.find(Piece); at != std::string::npos; at = Text.find(Piece, at + Piece.size()))
    {
        ++n;
    }
    return n;
}

// The sample game is loaded once for the whole suite and shared by every test. Each test puts back
// what it changes, so the tests stay independent of their order.
class InterfaceTooltips : public ::testing::Test
{
protected:
    // The load's result is kept, so that each test fails at once if the game never started.
    static void SetUpTestSuite() { s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30)); }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override { ASSERT_TRUE(s_bReady); }

    // Resolves a country tag through the country database and then through the current game state.
    static CCountry& Country(char const* pTag)
    {
        CCountry* const pCountry =
            CCurrentGameState::AccessInstance()->GetCountry(CCountryDataBase::AccessInstance()->GetTag(pTag));
        EXPECT_NE(pCountry, nullptr) << pTag;
        return *pCountry;
    }
    static CCountry& Player() { return Country("SRN"); }

    // The producer's answer for a widget of that name, scope and frame, the player's country asking.
    static CToolTip Ask(TTooltipProducer pProducer, char const* pName, char const* pScope = "", int nFrame = 0,
                        CCountry* pPlayer = nullptr)
    {
        // The widget lives only for this call; the producer reaches it through the request.
        CTooltipWidget Widget(pName, pScope, nFrame);
        STooltipRequest Request;
        Request.m_pObject = &Widget;
        // Without a country given, the request is made as SRN.
        Request.m_pPlayer = pPlayer != nullptr ? pPlayer : &Player();
        return pProducer(Request);
    }

    // The first army of the country and its first regiment.
    static CArmy* FirstArmy(CCountry& Owner)
    {
        // Returns the first army, in the country's unit order, that has at least one sub-unit;
        // returns null if there is none.
        for (CUnit* pUnit : Owner.GetUnits())
        {
            if (pUnit->IsArmy() && pUnit->GetNumSubUnits() > 0)
            {
                return static_cast<CArmy*>(pUnit);
            }
        }
        return nullptr;
    }
    // With bRegiment true, returns the first regiment among all the country's units. With false,
    // returns the first sub-unit that is not a regiment. Returns null when none is found.
    static CSubUnit* FirstSubUnit(CCountry& Owner, bool bRegiment)
    {
        for (CUnit* pUnit : Owner.GetUnits())
        {
            for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
            {
                if (pSubUnit->IsRegiment() == bRegiment)
                {
                    return pSubUnit;
                }
            }
        }
        return nullptr;
    }
    // Writes a sub-unit's type and number after the prefix. For a type of 3 and a number of 17, it
    // gives "regiment.3.17" with the marker's prefix and '.', or "3_17" with an empty prefix and
    // '_'.
    static std::string ScopeOf(CSubUnit const& SubUnit, char const* pPrefix, char Separator)
    {
        return pPrefix + std::to_string(SubUnit.GetID().GetType()) + Separator + std::to_string(SubUnit.GetID().GetID());
    }

    static CHeadlessGame* s_pGame;
    static bool s_bReady;
};
CHeadlessGame* InterfaceTooltips::s_pGame = nullptr;
bool InterfaceTooltips::s_bReady = false;

TEST_F(InterfaceTooltips, StabilityShowsItsTruncatedValueAndTheLinesOfItsSign)
{
    CCountry& Srn = Player();
    CFixedPoint const Before = Srn.GetStability();
    struct SCase
    {
        CFixedPoint m_Stability;
        char const* m_pValue;
        bool m_bZero;
        bool m_bPositive;
    };
    // The value is truncated toward zero, so 0.5 shows +0 and -2.5 shows -2. The sign lines follow
    // the true value, though: 0.5 counts as positive and only exactly 0 takes the zero text.
    for (SCase const& Case : {SCase{CFixedPoint(0), "Stability: +0", true, false},
                              SCase{CFixedPoint(3), "Stability: +3", false, true},
                              SCase{CFixedPoint(0.5), "Stability: +0", false, true},
                              SCase{CFixedPoint(-2.5), "Stability: -2", false, false}})
    {
        Srn.SetStability(Case.m_Stability);
        CToolTip const Tip = Ask(StabilityTooltip, "icon_stability");
        std::string const Main = Std(Tip.m_MainText);
        // A reverse search from position 0 that returns 0 means the text begins with the expected
        // value.
        EXPECT_EQ(Main.rfind(Case.m_pValue, 0), 0u) << Main;
        // The stability slider's progress follows on the next line.
        CDistributionSetting const& Setting = *Srn.GetDistribution()[1];
        // The main text is exactly two lines: the value, then the slider's progress at its current
        // share.
        EXPECT_EQ(Main, std::string(Case.m_pValue) + "\n" +
                            Std(Setting.GetProgressDescription(Setting.GetShare()).m_MainText));
        std::string const Second = Std(Tip.m_SecondText);
        if (Case.m_bZero)
        {
            // At zero, the second text is only the STAB_DRO text, with no modifier lines.
            EXPECT_EQ(Second, Std(KeyString("STAB_DRO")));
            continue;
        }
        CStaticModifier const BySign = Case.m_bPositive ? Srn.GetPosStabilityModifier() : Srn.GetNegStabilityModifier();
        CStaticModifier const Other = Case.m_bPositive ? Srn.GetNegStabilityModifier() : Srn.GetPosStabilityModifier();
        // The modifier for the value's sign appears as a whole line, and the other sign's modifier
        // does not appear at all.
        EXPECT_NE(Second.find("\n" + Std(BySign.GetName()) + "\n"), std::string::npos) << Second;
        EXPECT_EQ(Second.find("\n" + Std(Other.GetName()) + "\n"), std::string::npos) << Second;
    }
    Srn.SetStability(Before);
}

TEST_F(InterfaceTooltips, ManpowerUsedIsLimitedByTheManpowerAndLeavesItAsItWas)
{
    CCountry& Srn = Player();
    CArmy* const pArmy = FirstArmy(Srn);
    ASSERT_NE(pArmy, nullptr);
    CFixedPoint const ManpowerBefore = Srn.GetManpower();
    // Every regiment of the country at a quarter of its strength.
    std::vector<std::pair<CSubUnit*, CFixedPoint>> StrengthBefore;
    for (CUnit* pUnit : Srn.GetUnits())
    {
        if (!pUnit->IsArmy())
        {
            continue;
        }
        for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
        {
            StrengthBefore.emplace_back(pSubUnit, pSubUnit->GetStrength());
            // At a quarter of its strength, every regiment lacks 0.75, which is more than a single
            // month can refill.
            pSubUnit->SetStrength(CFixedPoint(0.25));
        }
    }
    // Nothing is drawn without manpower; the draw grows with it until every regiment takes its month's share.
    EXPECT_EQ(ManpowerUsedAt(Srn, CFixedPoint(0)), CFixedPoint(0));
    CFixedPoint const Plenty = ManpowerUsedAt(Srn, CFixedPoint(1000));
    EXPECT_GT(Plenty, CFixedPoint(0));
    // A small stock draws no more than a plentiful one; the draw is limited by what is there.
    EXPECT_LE(ManpowerUsedAt(Srn, CFixedPoint(0.001)), Plenty);

    // Manpower 0.001 and a gain of 0.001: the weakened regiments would draw more, USED is the 0.002 there would be.
    ASSERT_GT(StrengthBefore.size(), 2u);
    // The draw is limited by the stock plus the gain, 0.001 + 0.001 = 0.002, since the weakened
    // regiments would take more.
    EXPECT_EQ(ManpowerUsed(Srn, CFixedPoint(0.001), CFixedPoint(0.001)), CFixedPoint(0.002));
    // ManpowerUsedAt agrees with ManpowerUsed at a gain of zero.
    EXPECT_EQ(ManpowerUsed(Srn, CFixedPoint(1000), CFixedPoint(0)), Plenty);
    // A negative gain that would leave less than nothing draws zero, not a negative amount.
    EXPECT_EQ(ManpowerUsed(Srn, CFixedPoint(0), CFixedPoint(-5)), CFixedPoint(0));

    // The tooltip shows the country's own figures as men and leaves the game as it was.
    Srn.SetManpower(CFixedPoint(2));
    CFixedPoint const Monthly = Srn.GetMonthlyManpower();
    // The digest is taken before asking, to prove the tooltip leaves the game unchanged.
    uint64_t const Digest = ComputeDigest(*CCurrentGameState::AccessInstance());
    CToolTip const Tip = Ask(ManpowerTooltip, "icon_manpower");
    EXPECT_EQ(Srn.GetManpower(), CFixedPoint(2));
    EXPECT_EQ(FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())), FormatDigest(Digest));
    std::string const Main = Std(Tip.m_MainText);
    EXPECT_EQ(Main.rfind("Manpower: 2,000 of ", 0), 0u) << Main;
    // The next reinforcement is the draw for this stock and this month's gain, shown as a
    // regiment's visual strength in men.
    EXPECT_NE(Main.find("next reinforcement: " + Std(CRegiment::GetVisualStrength(ManpowerUsed(Srn, CFixedPoint(2), Monthly))) +
                        " men"),
              std::string::npos)
        << Main;
    EXPECT_EQ(Std(Tip.m_SecondText).rfind("Base manpower: ", 0), 0u);

    // An army aboard a fleet draws nothing.
    CNavy* pFleet = nullptr;
    for (CUnit* pUnit : Srn.GetUnits())
    {
        // The ternary keeps the first fleet found and ignores every later one.
        pFleet = pFleet == nullptr && pUnit->IsNavy() ? static_cast<CNavy*>(pUnit) : pFleet;
    }
    ASSERT_NE(pFleet, nullptr) << "the sample world's player needs a fleet";
    CFixedPoint const AllArmies = ManpowerUsedAt(Srn, CFixedPoint(1000));
    // With the army aboard a fleet, its regiments should drop out of the draw.
    pArmy->SetLoadedOn(pFleet);
    CFixedPoint const Aboard = ManpowerUsedAt(Srn, CFixedPoint(1000));
    // The army is unloaded again before the test works out the draw it expects from that army.
    pArmy->SetLoadedOn(nullptr);
    CFixedPoint OwnDraw;
    for (CSubUnit* pSubUnit : pArmy->GetSubUnits())
    {
        // Each regiment's draw is the smaller of its missing strength and the army's monthly
        // share; mercenaries draw nothing. For example, a missing 0.75 with a monthly share of 0.1
        // draws 0.1.
        CFixedPoint const Missing = CFixedPoint(1) - pSubUnit->GetStrength();
        CFixedPoint const Monthly = pArmy->GetMonthlyManpowerForReinforcement();
        OwnDraw += pSubUnit->IsMercenary() ? CFixedPoint(0) : (Missing < Monthly ? Missing : Monthly);
    }
    EXPECT_EQ(AllArmies - Aboard, OwnDraw);
    EXPECT_EQ(Std(Tip.m_SecondText).rfind("Base manpower: ", 0), 0u);

    // Puts every regiment back at its saved strength.
    for (auto const& Entry : StrengthBefore)
    {
        Entry.first->SetStrength(Entry.second);
    }
    Srn.SetManpower(ManpowerBefore);
}

TEST_F(InterfaceTooltips, TreasuryBalanceCountsLastMonthsBookInItsKinds)
{
    // The ledger of a country no other test reads: the sample world's vassal.
    CCountry& Srn = Country("VLS");
    CLedger& Ledger = Srn.GetLedger();
    // Clearing the ledger and closing the month gives an empty baseline to measure each case
    // against.
    Ledger.Clear();
    Ledger.UpdateMonth();
    // The empty balance may not be zero, so each case is measured as a difference from it.
    float const Empty = MonthlyBalance(Srn);
    struct SCase
    {
        bool m_bIncome;
        int32_t m_nKind;
        float m_fChange;
    };
    // Ten of each kind booked last month: counted incomes add, counted expenses subtract, the rest leave it.
    for (SCase const& Case : {SCase{true, INCOME_TAX, 10.0f}, SCase{true, INCOME_VASSAL, 10.0f},
                              SCase{true, INCOME_HARBOR_FEES, 10.0f}, SCase{true, INCOME_TRADE, 10.0f},
                              SCase{true, INCOME_SUBSIDIES, 10.0f}, SCase{true, INCOME_GIFT, 0.0f},
                              SCase{true, INCOME_LOAN, 0.0f}, SCase{false, EXPENSE_ARMY_MAINTENANCE, -10.0f},
                              SCase{false, EXPENSE_INTEREST, -10.0f}, SCase{false, EXPENSE_SUBSIDIES, -10.0f},
                              SCase{false, EXPENSE_ARMY, 0.0f}, SCase{false, EXPENSE_VASSAL, 0.0f}})
    {
        // Each case books its kind alone, so the difference from the baseline comes from that kind
        // only.
        Ledger.Clear();
        if (Case.m_bIncome)
        {
            Ledger.AddIncome(static_cast<IncomeType>(Case.m_nKind), CFixedPoint(10));
        }
        else
        {
            Ledger.AddExpense(static_cast<ExpenseType>(Case.m_nKind), CFixedPoint(10));
        }
        // Closing the month moves the booked amount into last month, which is what the balance
        // reads.
        Ledger.UpdateMonth();
        // Counted incomes of 10 raise the balance by 10 and counted expenses lower it by 10.
        // Gifts, loans, army expenses and vassal expenses leave it unchanged.
        EXPECT_NEAR(MonthlyBalance(Srn) - Empty, Case.m_fChange, 0.01f) << Case.m_bIncome << " " << Case.m_nKind;
    }
    // The treasury tooltip is asked as VLS, the country whose ledger was just filled.
    CToolTip const Tip = Ask(TreasuryTooltip, "icon_gold", "", 0, &Srn);
    // The treasury is shown with one decimal, and last month's balance with two.
    EXPECT_EQ(Std(Tip.m_MainText).rfind("Treasury: " + Std(NumberText("%.1f", Srn.GetTreasury().Get())), 0), 0u);
    EXPECT_NE(Std(Tip.m_MainText).find("Last month's balance: " + Std(NumberText("%.2f", MonthlyBalance(Srn)))),
              std::string::npos);
    EXPECT_EQ(Tip.m_SecondText, KeyString("CASH_DRO"));
}

TEST_F(InterfaceTooltips, EnvoyCountsShowTwoDecimalsAndTheirYearlyGain)
{
    CCountry& Srn = Player();
    struct SCase
    {
        TTooltipProducer m_pProducer;
        EnvoyType m_eKind;
        char const* m_pLabel;
    };
    for (SCase const& Case : {SCase{SettlerTooltip, ENVOY_COLONISTS, "Colonists: "},
                              SCase{MerchantTooltip, ENVOY_MERCHANTS, "Merchants: "},
                              SCase{MissionaryTooltip, ENVOY_MISSIONARIES, "Missionaries: "},
                              SCase{SpyTooltip, ENVOY_SPIES, "Spies: "},
                              SCase{DiplomatTooltip, ENVOY_DIPLOMATS, "Diplomats: "}})
    {
        CFixedPoint const Before = Srn.GetAmountOfEnvoys(Case.m_eKind);
        // Adding the difference sets the count to exactly 1.5, whatever it was before.
        Srn.AddEnvoy(Case.m_eKind, CFixedPoint(1.5) - Before);
        std::string const Main = Std(Ask(Case.m_pProducer, "icon").m_MainText);
        // The count is shown with two decimals, 1.50, and the yearly gain follows straight after.
        EXPECT_EQ(Main.rfind(std::string(Case.m_pLabel) + "1.50 (yearly +", 0), 0u) << Main;
        // Adding the opposite difference puts the count back as it was.
        Srn.AddEnvoy(Case.m_eKind, Before - CFixedPoint(1.5));
    }
}

TEST_F(InterfaceTooltips, DomesticPanelShowsMoraleReputationCulturesAndSliders)
{
    CCountry& Srn = Player();
    // Morale: the country's own value, then its technology's.
    std::string const Land = Std(Ask(LandMoraleTooltip, "domestic_military_morale_value").m_MainText);
    EXPECT_EQ(Land, "Land morale: " + Std(NumberText("%.2f", Srn.GetLandMorale().Get())));
    std::string const Naval = Std(Ask(NavalMoraleTooltip, "domestic_military_morale_value_naval").m_MainText);
    EXPECT_EQ(Naval, "Naval morale: " + Std(NumberText("%.2f", Srn.GetNavalMorale().Get())));
    // The second text does not depend on the widget's name, since "x" gets it too.
    EXPECT_EQ(Std(Ask(LandMoraleTooltip, "x").m_SecondText).rfind("From technology: ", 0), 0u);

    // Reputation 12.5: both labels show the figures, only one explains them.
    CFixedPoint const BadboyBefore = Srn.GetBadboy();
    Srn.SetBadboy(CFixedPoint(12.5));
    // A reputation of 12.5 is shown as 12.50 over the limit, also with two decimals.
    std::string const Figures = "12.50/" + Std(CString(Srn.GetBadboyLimit(), 2));
    CToolTip const Reputation = Ask(ReputationTooltip, "domestictext_reputation");
    CToolTip const Label = Ask(ReputationLabelTooltip, "label_reputation");
    EXPECT_EQ(Std(Reputation.m_MainText), Figures);
    EXPECT_EQ(Std(Label.m_MainText), Figures);
    EXPECT_EQ(Std(Reputation.m_SecondText).rfind(Std(KeyString("BADBOY_DRO_1")) + "\xa7Y", 0), 0u);
    // The label repeats the figures but leaves the explanation to the other tooltip.
    EXPECT_TRUE(Label.m_SecondText.IsEmpty());
    Srn.SetBadboy(BadboyBefore);

    // Cultures: one indented line per accepted culture, by its stored name.
    CToolTip const Cultures = Ask(CultureTooltip, "domestictext_culture");
    EXPECT_EQ(Std(Cultures.m_MainText).rfind("Primary culture: ", 0), 0u);
    std::string const Accepted = Std(Cultures.m_SecondText);
    EXPECT_EQ(Accepted.rfind("Accepted cultures:", 0), 0u);
    // Each accepted culture adds one line, starting with a newline and a space, so the count of
    // those equals the number of accepted cultures.
    EXPECT_EQ(CountOf(Accepted, "\n "), Srn.GetAcceptedCultures().GetCount());

    // Inflation: the country's own description, no second text.
    CToolTip const Inflation = Ask(InflationTooltip, "domestictext_inflation");
    EXPECT_EQ(Inflation.m_MainText, Srn.GetInflationDescription());
    EXPECT_TRUE(Inflation.m_SecondText.IsEmpty());
}

TEST_F(InterfaceTooltips, BudgetSliderRowsFollowTheirScope)
{
    // The first technology table is used to check how table keys map to slider settings.
    CTechnologyTable const* const pFirst = CTechnologyDataBase::AccessInstance()->GetTable(0);
    ASSERT_NE(pFirst, nullptr);
    struct SCase
    {
        std::string m_Scope;
        int32_t m_nSetting;
    };
    // "treasury" maps to setting 0 and "stability" to 1. A technology table maps to its index plus
    // 2. Unknown, empty and differently cased scopes map to -1.
    for (SCase const& Case : {SCase{"treasury", 0}, SCase{"stability", 1}, SCase{"no_such_table", -1}, SCase{"", -1},
                              SCase{"Treasury", -1}, SCase{Std(pFirst->GetKey()), pFirst->GetIndex() + 2}})
    {
        EXPECT_EQ(BudgetSettingOfScope(CString(Case.m_Scope.c_str())), Case.m_nSetting) << Case.m_Scope;
        CToolTip const Tip = Ask(BudgetSliderTooltip, "actual_slider", Case.m_Scope.c_str());
        // The tooltip is empty exactly when the scope names no setting.
        EXPECT_EQ(Tip.IsEmpty(), Case.m_nSetting < 0) << Case.m_Scope;
    }
    // A share of no income is none; otherwise the slider's part of it.
    EXPECT_EQ(SliderShare(CFixedPoint(5), CFixedPoint(0)), CFixedPoint(0));
    EXPECT_EQ(SliderShare(CFixedPoint(0), CFixedPoint(0)), CFixedPoint(0));
    EXPECT_EQ(SliderShare(CFixedPoint(5), CFixedPoint(10)), CFixedPoint(0.5));
}

TEST_F(InterfaceTooltips, LeaderRowsAndCloseButtonsShowTheirKeys)
{
    struct SCase
    {
        int m_nFrame;
        char const* m_pKey;
    };
    // Frames 1 to 4 name the four leader types. Frame 0, frame 5 and a negative frame give no
    // text.
    for (SCase const& Case : {SCase{0, nullptr}, SCase{1, "GENERAL"}, SCase{2, "ADMIRAL"}, SCase{3, "CONQUISTADOR"},
                              SCase{4, "EXPLORER"}, SCase{5, nullptr}, SCase{-1, nullptr}})
    {
        CToolTip const Tip = Ask(LeaderTypeTooltip, "leader_types", "", Case.m_nFrame);
        EXPECT_EQ(Std(Tip.m_MainText), Case.m_pKey != nullptr ? Std(KeyString(Case.m_pKey)) : "") << Case.m_nFrame;
        EXPECT_TRUE(Tip.m_SecondText.IsEmpty());
    }
    EXPECT_EQ(Std(Ask(CloseButtonTooltip, "closebutton").m_MainText), "Close");
    // Each attribute row is found by its widget name; any other name gives no text.
    for (auto const& Row : {std::pair<char const*, char const*>{"leader_maneuever", "MANEUEVER"},
                            {"leader_siege", "SIEGE"},
                            {"leader_fire", "FIRE"},
                            {"leader_shock", "SHOCK"},
                            {"leader_other", nullptr}})
    {
        EXPECT_EQ(Std(Ask(LeaderAttributeTooltip, Row.first).m_MainText),
                  Row.second != nullptr ? Std(KeyString(Row.second)) : "")
            << Row.first;
    }
    // Without a screen no unit view holds the widget: the unit values stay empty.
    for (TTooltipProducer const pProducer :
         {UnitStrengthTooltip, UnitAttritionTooltip, UnitLeaderTooltip, UnitMoraleTooltip})
    {
        // These producers find their values through a unit view on the screen, and a request
        // without one gets an empty tooltip.
        EXPECT_TRUE(Ask(pProducer, "unitstrength").IsEmpty());
    }
}

TEST_F(InterfaceTooltips, ConvertRulerTakesItsReasonsInOrder)
{
    CCountry& Srn = Player();
    CMonarch* const pRuler = Srn.GetCurrentMonarch();
    ASSERT_TRUE(pRuler != nullptr && pRuler->IsValid());
    // The ruler's state is saved here and restored after the loop.
    bool const bFemale = pRuler->IsFemale();
    bool const bRegent = pRuler->IsRegent();
    CLeader* const pLeader = pRuler->GetLeader();
    CLeader* const pSomeLeader = reinterpret_cast<CLeader*>(&Srn);
    struct SCase
    {
        bool m_bLeads;
        bool m_bFemale;
        bool m_bRegent;
        char const* m_pKey;
    };
    // The rows fix the order of the checks. A ruler who leads wins over being female. Being female
    // wins over being a regent.
    for (SCase const& Case : {SCase{false, false, false, "CONVERT_RULER"},
                              SCase{true, true, false, "CONVERT_RULER_NOT_POSSIBLE"},
                              SCase{false, true, true, "CONVERT_RULER_NOT_POSSIBLE_2"},
                              SCase{false, false, true, "CONVERT_RULER_NOT_POSSIBLE_3"}})
    {
        // The leader record is only compared with null, never followed.
        pRuler->SetLeader(Case.m_bLeads ? pSomeLeader : nullptr);
        pRuler->SetFemale(Case.m_bFemale);
        pRuler->SetRegent(Case.m_bRegent);
        CToolTip const Tip = Ask(ConvertRulerTooltip, "button_makerulergeneral");
        // Each reason is a key with _IRO for the main text and _DRO for the second text.
        EXPECT_EQ(Tip.m_MainText, KeyString(std::string(Case.m_pKey).append("_IRO").c_str())) << Case.m_pKey;
        EXPECT_EQ(Tip.m_SecondText, KeyString(std::string(Case.m_pKey).append("_DRO").c_str())) << Case.m_pKey;
    }
    pRuler->SetLeader(pLeader);
    pRuler->SetFemale(bFemale);
    pRuler->SetRegent(bRegent);
    // The junior crown of a union: its reason comes first.
    CCountry& Junior = Country("HLV");
    // HLV is the junior member of a union. That reason is given before any of the ruler's own.
    ASSERT_TRUE(Junior.IsLesserInUnion());
    EXPECT_EQ(Ask(ConvertRulerTooltip, "button_makerulergeneral", "", 0, &Junior).m_MainText,
              KeyString("CONVERT_RULER_NOT_POSSIBLE_4_IRO"));
}

TEST_F(InterfaceTooltips, RecruitButtonsCheckIdeasEnvoysAndTreasuryInThatOrder)
{
    CCountry& Srn = Player();
    CFixedPoint const TreasuryBefore = Srn.GetTreasury();
    CFixedPoint const ColonistsBefore = Srn.GetAmountOfEnvoys(ENVOY_COLONISTS);
    CFixedPoint const DiplomatsBefore = Srn.GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    // Every idea that allows exploring is removed, and all of them are added back at the end.
    std::vector<CIdea const*> Exploring;
    for (CIdea const* pIdea : Srn.GetIdeas())
    {
        if (pIdea->MayExplore())
        {
            Exploring.push_back(pIdea);
        }
    }
    for (CIdea const* pIdea : Exploring)
    {
        Srn.RemoveIdea(pIdea, false);
    }
    // No idea to explore and no colonists: the idea comes first, and only for the colonial leaders.
    Srn.AddEnvoy(ENVOY_COLONISTS, CFixedPoint(0.9) - ColonistsBefore);
    Srn.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(0.9) - DiplomatsBefore);
    // With neither the idea nor the colonists, the explorer and conquistador name the missing idea
    // first. The admiral and general name the missing diplomats.
    EXPECT_EQ(Ask(RecruitExplorerTooltip, "button_recruit_explorer").m_MainText, KeyString("RECRUIT_NO_IDEA"));
    EXPECT_EQ(Ask(RecruitConquistadorTooltip, "button_recruit_conquistador").m_MainText,
              KeyString("RECRUIT_NO_IDEA"));
    EXPECT_EQ(Ask(RecruitAdmiralTooltip, "button_recruit_admiral").m_MainText, KeyString("RECRUIT_NO_DIPLOMATS"));
    EXPECT_EQ(Ask(RecruitGeneralTooltip, "button_recruit_general").m_MainText, KeyString("RECRUIT_NO_DIPLOMATS"));
    CIdea const* const pExplore = CIdeaDataBase::AccessInstance()->GetIdea(CString("wayfinders_charter"));
    ASSERT_NE(pExplore, nullptr);
    // With an exploring idea back, the explorer's next check is its colonists.
    Srn.AddIdea(pExplore, false);
    // 0.9 colonists count as none.
    EXPECT_EQ(Ask(RecruitExplorerTooltip, "button_recruit_explorer").m_MainText, KeyString("RECRUIT_NO_COLONISTS"));

    // A treasury equal to the price affords it; one thousandth less does not. The price has one decimal.
    Srn.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(1.0) - CFixedPoint(0.9));
    // The general's price for SRN; the affordability cases below are built around it.
    CFixedPoint const Price = CLeader::GetRecruitPrice(LEADER_GENERAL, Srn.GetCountryTag());
    std::string const Cost = Std(NumberText("%.1f", Price.Get()));
    ASSERT_NE(Cost.find('.'), std::string::npos);
    // Exactly one digit follows the point. For "12.5", the size is 4 and the point is at 2,
    // leaving 2.
    EXPECT_EQ(Cost.size() - Cost.find('.'), 2u) << Cost;
    // Changing the treasury by the difference makes it exactly the price.
    Srn.ChangeTreasury(Price - Srn.GetTreasury());
    CToolTip const Affords = Ask(RecruitGeneralTooltip, "button_recruit_general");
    EXPECT_EQ(Std(Affords.m_MainText), "Recruit a general for " + Cost + "\xa4");
    EXPECT_EQ(Affords.m_SecondText, KeyString("RECRUIT_GENERAL_DRO"));
    // One thousandth below the price is already too little, and the short text has no second line.
    Srn.ChangeTreasury(CFixedPoint(-0.001));
    CToolTip const Short = Ask(RecruitGeneralTooltip, "button_recruit_general");
    EXPECT_EQ(Std(Short.m_MainText), "We cannot afford the " + Cost + "\xa4 this leader costs");
    EXPECT_TRUE(Short.m_SecondText.IsEmpty());

    Srn.RemoveIdea(pExplore, false);
    for (CIdea const* pIdea : Exploring)
    {
        Srn.AddIdea(pIdea, false);
    }
    // Envoys and the treasury are put back by adding the difference from their saved values.
    Srn.AddEnvoy(ENVOY_COLONISTS, ColonistsBefore - Srn.GetAmountOfEnvoys(ENVOY_COLONISTS));
    Srn.AddEnvoy(ENVOY_DIPLOMATS, DiplomatsBefore - Srn.GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    Srn.ChangeTreasury(TreasuryBefore - Srn.GetTreasury());
}

TEST_F(InterfaceTooltips, TraditionLabelsFrameTheirTextWithGainAndDecay)
{
    CCountry& Srn = Player();
    CModifier const& Global = Srn.GetGlobalModifier();
    CToolTip const Army = Ask(LandTraditionTooltip, "landtradition_value");
    // The main text is three parts in order: the description of the gain, the ARMY_TRADITION_IRO
    // text, then the description of the decay.
    EXPECT_EQ(Army.m_MainText, Global.GetDescriptionFor(MODIFIER_ARMY_TRADITION, CFixedPoint(1)) +
                                   KeyString("ARMY_TRADITION_IRO") +
                                   Global.GetDescriptionFor(MODIFIER_ARMY_TRADITION_DECAY, CFixedPoint(1)));
    EXPECT_EQ(Army.m_SecondText, KeyString("ARMY_TRADITION_DRO"));
    CToolTip const Navy = Ask(NavalTraditionTooltip, "navaltradition_value");
    // The naval tooltip only needs to contain its own key; its modifier parts are not checked.
    EXPECT_NE(Std(Navy.m_MainText).find(Std(KeyString("NAVY_TRADITION_IRO"))), std::string::npos);
    EXPECT_EQ(Navy.m_SecondText, KeyString("NAVY_TRADITION_DRO"));
}

TEST_F(InterfaceTooltips, HostileScopesNameNoSubUnit)
{
    CCountry& Srn = Player();
    CArmy* const pArmy = FirstArmy(Srn);
    CSubUnit* const pRegiment = FirstSubUnit(Srn, true);
    ASSERT_TRUE(pArmy != nullptr && pRegiment != nullptr);
    // These build an army's identity in both scope forms. An army is a unit, not a sub-unit, so
    // these scopes must name no row either.
    std::string const ArmyIdentity =
        std::to_string(pArmy->GetID().GetType()) + "." + std::to_string(pArmy->GetID().GetID());
    std::string const ArmyRow =
        std::to_string(pArmy->GetID().GetType()) + "_" + std::to_string(pArmy->GetID().GetID());
    uint64_t const Digest = ComputeDigest(*CCurrentGameState::AccessInstance());
    // Cut-short, non-numeric, overflowing, unknown, extra-part, signed and blank scopes all give
    // empty tooltips, as do the army's own identities.
    for (std::string const& Scope :
         {std::string("regiment."), std::string("regiment.x.9"), std::string("regiment.1.99999999999"),
          std::string("regiment.0.0"), std::string("regiment.1"), std::string("regiment.1.2.3"),
          std::string("regiment.-1.2"), std::string("regiment. 1.2"), std::string("regiment.99999.1"),
          "regiment." + ArmyIdentity, std::string("_"), std::string("3_"), std::string("_3"), std::string("1_2_3"),
          std::string("x_y"), std::string("4294967296_1"), ArmyRow, std::string("")})
    {
        EXPECT_TRUE(Ask(RegimentMarkerTooltip, "counter", Scope.c_str()).IsEmpty()) << Scope;
        for (char const* pName : {"subunit_entry", "band_regiment", "band_mercenary_regiment"})
        {
            EXPECT_TRUE(Ask(SubUnitRowTooltip, pName, Scope.c_str()).IsEmpty()) << Scope;
        }
    }
    // Both scope forms resolve back to the regiment they were built from.
    EXPECT_EQ(SubUnitOfScope(CString(ScopeOf(*pRegiment, "regiment.", '.').c_str()), "regiment.", '.'), pRegiment);
    EXPECT_EQ(SubUnitOfScope(CString(ScopeOf(*pRegiment, "", '_').c_str()), "", '_'), pRegiment);
    // The marker of a live regiment shows its men first.
    CToolTip const Marker = Ask(RegimentMarkerTooltip, "counter", ScopeOf(*pRegiment, "regiment.", '.').c_str());
    // A live regiment's marker starts with its strength in men, on a line of its own.
    EXPECT_EQ(Std(Marker.m_MainText).rfind(Std(pRegiment->GetVisualStrength()) + "\n", 0), 0u);
    // Asking with every one of these scopes leaves the game's digest unchanged.
    EXPECT_EQ(FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())), FormatDigest(Digest));
}

TEST_F(InterfaceTooltips, SubUnitRowsListTheirTypesValuesAndUpkeep)
{
    CCountry& Srn = Player();
    CSubUnit* const pRegiment = FirstSubUnit(Srn, true);
    ASSERT_NE(pRegiment, nullptr);
    CSubUnitDefinition const& Type = *pRegiment->GetDefinition();
    std::string const Scope = ScopeOf(*pRegiment, "", '_');
    CToolTip const Row = Ask(SubUnitRowTooltip, "subunit_entry", Scope.c_str());
    std::string const Lines = Std(Row.m_MainText);
    // A regiment's row has exactly seven line breaks. It starts with the attack and defence fire
    // lines and reaches manoeuvre and upkeep later.
    EXPECT_EQ(CountOf(Lines, "\n"), 7) << Lines;
    EXPECT_EQ(Lines.rfind("Fire in attack " + std::to_string(Type.GetOffensiveFire()) + "\nFire in defence " +
                              std::to_string(Type.GetDefensiveFire()) + "\n",
                          0),
              0u)
        << Lines;
    EXPECT_NE(Lines.find("\nManoeuvre: " + std::to_string(Type.GetManeuver()) + "\nUpkeep: "), std::string::npos);
    EXPECT_TRUE(Row.m_SecondText.IsEmpty());
    // The mercenary band gives the same text as the plain entry for the same regiment.
    EXPECT_EQ(Ask(SubUnitRowTooltip, "band_mercenary_regiment", Scope.c_str()).m_MainText, Row.m_MainText);

    // Upkeep in thousandths, each step truncated: define / 12, times strength, times the type's cost.
    CFixedPoint const StrengthBefore = pRegiment->GetStrength();
    pRegiment->SetStrength(CFixedPoint(0.5));
    // Both values are the fixed-point numbers' underlying integers, where 1000 stands for 1.
    int64_t const Define = CDefines::AccessInstance()->GetValue(CDefines::LAND_MAINTENANCE_FACTOR).GetUnderlyingValue();
    int64_t const Cost = Srn.GetBuildCost(Type.GetType(), false).GetUnderlyingValue();
    // Dividing by 12000 after multiplying by 1000 truncates the monthly factor. For example, a
    // define of 600 gives 600 × 1000 / 12000 = 50.
    int64_t const Factor = Define * 1000 / 12000;
    // Half strength is 500. Continuing the example, 50 × 500 / 1000 = 25, and with a cost of
    // 10000, 25 × 10000 / 1000 = 250, which is 0.25 a month.
    int64_t const Figure = (Factor * 500 / 1000) * Cost / 1000;
    EXPECT_EQ(SubUnitMaintenance(*pRegiment).GetUnderlyingValue(), Figure);
    // The row shows this upkeep with two decimals, followed by the fixed text " a month".
    EXPECT_NE(Std(Ask(SubUnitRowTooltip, "band_regiment", Scope.c_str()).m_MainText)
                  .find("Upkeep: " + Std(CString(CFixedPoint(0) + SubUnitMaintenance(*pRegiment), 2)) + "\xa4 a month"),
              std::string::npos);
    pRegiment->SetStrength(StrengthBefore);

    // A ship: its type's name, then cannons, hull and sails, then upkeep.
    CSubUnit* const pShip = FirstSubUnit(Srn, false);
    // The player may own no ship, and then the ship checks are skipped.
    if (pShip != nullptr)
    {
        std::string const Ship = Std(Ask(SubUnitRowTooltip, "subunit_entry", ScopeOf(*pShip, "", '_').c_str()).m_MainText);
        // A ship's row has four line breaks, starting with its type's name and then its cannons.
        EXPECT_EQ(CountOf(Ship, "\n"), 4) << Ship;
        EXPECT_EQ(Ship.rfind(Std(pShip->GetDefinition()->GetTypeName()) + "\nCannons: ", 0), 0u) << Ship;
    }
}

TEST_F(InterfaceTooltips, ButtonsOfTheUnitsBattleMapAndBottomBarShowTheirKeys)
{
    struct SCase
    {
        TTooltipProducer m_pProducer;
        char const* m_pName;
        char const* m_pMain;
        char const* m_pSecond;
    };
    // Names are matched exactly: "mergebuttons", "Dice", "mapmode_7" and "button_menu" are near
    // misses that give no text.
    for (SCase const& Case : {
             SCase{UnitButtonTooltip, "disbandbutton", "DISBAND_UNIT", "DISBAND_UNIT_DRO"},
             SCase{UnitButtonTooltip, "newunitbutton", "NEW_UNIT", "NEW_UNIT_DRO"},
             SCase{UnitButtonTooltip, "newunitbuttonremove_unit_from_selection_button", "DESELECT_UNIT",
                   "DESELECT_UNIT_DRO"},
             SCase{UnitButtonTooltip, "mergebutton", "MERGE_UNITS", "MERGE_UNITS_DRO"},
             SCase{UnitButtonTooltip, "reinforcebutton", "REINFORCE_UNITS", "REINFORCE_UNITS_DRO"},
             SCase{UnitButtonTooltip, "reorganizebutton", "REORGANISE_UNITS", "REORGANISE_UNITS_DRO"},
             SCase{UnitButtonTooltip, "transferbutton", "TRANSFER_SUB", "TRANSFER_SUB_DRO"},
             SCase{UnitButtonTooltip, "mergebuttons", nullptr, nullptr},
             SCase{BattleModifierTooltip, "dice", "COMBAT_DICE", nullptr},
             SCase{BattleModifierTooltip, "shock", "COMBAT_SHOCK", nullptr},
             SCase{BattleModifierTooltip, "fire", "COMBAT_FIRE", nullptr},
             SCase{BattleModifierTooltip, "terrain", "COMBAT_TERRAIN", nullptr},
             SCase{BattleModifierTooltip, "crossing", "COMBAT_CROSSING", nullptr},
             SCase{BattleModifierTooltip, "Dice", nullptr, nullptr},
             SCase{MapModeTooltip, "mapmode_1", "MAPMODE_TER", nullptr},
             SCase{MapModeTooltip, "mapmode_2", "MAPMODE_POL", nullptr},
             SCase{MapModeTooltip, "mapmode_3", "MAPMODE_REL", nullptr},
             SCase{MapModeTooltip, "mapmode_4", "MAPMODE_EMP", nullptr},
             SCase{MapModeTooltip, "mapmode_5", "MAPMODE_TRA", nullptr},
             SCase{MapModeTooltip, "mapmode_6", "MAPMODE_DIP", nullptr},
             SCase{MapModeTooltip, "mapmode_7", nullptr, nullptr},
             SCase{MapModeTooltip, "zoom_in", "ZOOM_IN", nullptr},
             SCase{MapModeTooltip, "zoom_out", "ZOOM_OUT", nullptr},
             SCase{BottomBarTooltip, "button_home", "M_HOME_BUTTON", nullptr},
             SCase{BottomBarTooltip, "button_goto", "M_GOTO_BUTTON", nullptr},
             SCase{BottomBarTooltip, "ledger_button", "M_LEDGER_BUTTON", nullptr},
             SCase{BottomBarTooltip, "menu_button", "M_MENU_BUTTON", nullptr},
             SCase{BottomBarTooltip, "button_menu", nullptr, nullptr},
             SCase{SecondaryTooltip, "hre_button", "M_HRE_BUTTON", nullptr},
             SCase{SecondaryTooltip, "vatican_button", "M_VATICAN_BUTTON", nullptr},
             SCase{SecondaryTooltip, "maneuver_icon", "MANEUEVER", nullptr},
             SCase{SecondaryTooltip, "siege_icon", "SIEGE", nullptr},
             SCase{SecondaryTooltip, "fire_icon", "FIRE", nullptr},
             SCase{SecondaryTooltip, "shock_icon", "SHOCK", nullptr},
             SCase{SecondaryTooltip, "button_speedup", nullptr, nullptr},
             SCase{SecondaryTooltip, "button_speeddown", nullptr, nullptr},
             SCase{SecondaryTooltip, "unknown_widget", nullptr, nullptr},
         })
    {
        CToolTip const Tip = Ask(Case.m_pProducer, Case.m_pName);
        EXPECT_EQ(Tip.m_MainText, Case.m_pMain != nullptr ? KeyString(Case.m_pMain) : CString()) << Case.m_pName;
        EXPECT_EQ(Tip.m_SecondText, Case.m_pSecond != nullptr ? KeyString(Case.m_pSecond) : CString())
            << Case.m_pName;
    }
    // Without a siege window the siege pictures explain nothing; the peace window is not open either.
    STooltipRequest NoScreen;
    CTooltipWidget Town("siege_town");
    NoScreen.m_pObject = &Town;
    NoScreen.m_pPlayer = &Player();
    EXPECT_FALSE(HasOpenSiege(NoScreen));
    EXPECT_TRUE(SiegePictureTooltip(NoScreen).IsEmpty());
    EXPECT_FALSE(IsPeaceWindowOpen(NoScreen));
}

TEST_F(InterfaceTooltips, SiegeProgressPicksItsTownText)
{
    // Progress below 1 takes the first text. Progress 1 and 2 share the second text. Progress 3 to
    // 5 each have their own text. Progress 6 and above take the last.
    for (auto const& Row : {std::pair<int32_t, char const*>{-3, "CRBSIEGE1"},
                            {0, "CRBSIEGE1"},
                            {1, "CRBSIEGE2"},
                            {2, "CRBSIEGE2"},
                            {3, "CRBSIEGE3"},
                            {4, "CRBSIEGE4"},
                            {5, "CRBSIEGE5"},
                            {6, "CRBSIEGE6"},
                            {14, "CRBSIEGE6"}})
    {
        EXPECT_STREQ(SiegeProgressKey(Row.first), Row.second) << Row.first;
    }
}

TEST_F(InterfaceTooltips, EconomyButtonsShowBoostLoanAndWarTaxes)
{
    CCountry& Srn = Player();
    EXPECT_EQ(Std(Ask(BoostTooltip, "boost_button").m_MainText),
              "Boost: spend 200\xa4 to add 100\xa4 to this slider's progress");

    int32_t const LoanBefore = Srn.GetLoanSize();
    // A loan size of 200 is what the borrow text quotes; the size is restored afterwards.
    Srn.SetLoanSize(200);
    std::string const Loan = Std(Ask(BankLoanTooltip, "button_take_loan").m_MainText);
    EXPECT_EQ(Loan, "Borrow 200\xa4 from the bankers: our income carries " +
                        std::to_string(Srn.GetMaximumBankLoans()) + " such loans\nInterest: " +
                        std::to_string(Srn.GetBankLoanInterest()) + " %");
    Srn.SetLoanSize(LoanBefore);

    // SRN is at war without war taxes; CRV's vassal at peace is told it is not.
    ASSERT_TRUE(Srn.IsAtWar());
    CToolTip const AtWar = Ask(WarTaxTooltip, "button_raise_war_taxes");
    // The main text depends on whether SRN already has war taxes.
    EXPECT_EQ(AtWar.m_MainText, KeyString(Srn.HasWartaxes() ? "WT_HAS_TAX" : "WARTAX_TIP"));
    CStaticModifier const* const pWarTaxes = CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("war_taxes"));
    ASSERT_NE(pWarTaxes, nullptr);
    // The duration in months is shown with no decimals, so the text holds no point.
    std::string const Months = Std(CString(CDefines::AccessInstance()->GetValue(CDefines::WAR_TAX_MONTHS), 0));
    EXPECT_EQ(Months.find('.'), std::string::npos);
    EXPECT_EQ(Std(AtWar.m_SecondText), Std(pWarTaxes->GetFullDescription()) + "\nThey last " + Months + " months.");
    // Only the countries of this list that are at peace are checked. A country at peace gets the
    // not-at-war text with the same second text.
    for (char const* pTag : {"PAP", "VRK", "QSH"})
    {
        if (!Country(pTag).IsAtWar())
        {
            CToolTip const AtPeace = Ask(WarTaxTooltip, "button_raise_war_taxes", "", 0, &Country(pTag));
            EXPECT_EQ(AtPeace.m_MainText, KeyString("WT_NOT_AT_WAR"));
            EXPECT_EQ(AtPeace.m_SecondText, AtWar.m_SecondText);
        }
    }
}

TEST_F(InterfaceTooltips, OnlyAClientOfAMultiplayerGameIsToldWhoSetsTheSpeed)
{
    // A client that joined a host on this machine, numbered by it.
    SNetworkSettings const SavedSettings = AccessNetworkSettings();
    // Short timeouts keep the join loop below quick; all the settings are put back at the end.
    AccessNetworkSettings().m_nHostServiceTimeout = 1;
    AccessNetworkSettings().m_nClientServiceTimeout = 1;
    AccessNetworkSettings().m_nDisconnectWait = 200;
    CSession Host(CString("host"), CString("127.0.0.1"), SESSION_BASIC_HOST, 0, 4, 0, 0, CVersion(CString("v")), false);
    auto const* const pHostTransport = dynamic_cast<CNetworkServer const*>(Host.GetServer());
    ASSERT_NE(pHostTransport, nullptr);
    ASSERT_TRUE(pHostTransport->IsListening());
    // The client connects to the port the host actually bound.
    CSession ClientSession(CString("client"), CString("127.0.0.1"), SESSION_BASIC_CLIENT,
                           pHostTransport->GetBoundPort(), 4, 0, 0, CVersion(CString("v")), false);
    dynamic_cast<CProxyServer&>(*ClientSession.GetServer()).StartJoining();
    auto const Joined = [&ClientSession]() {
        return ClientSession.GetState() == SESSION_STATE_NUMBERED ||
               ClientSession.GetState() == SESSION_STATE_GAME_STATE_RECEIVED;
    };
    // Both sessions are pumped in turns, up to 2000 rounds, until the client is numbered or has
    // received the game state.
    for (int32_t i = 0; i < 2000 && !Joined(); ++i)
    {
        Host.Update();
        ClientSession.Update();
    }
    ASSERT_TRUE(Joined());
    ASSERT_TRUE(Host.IsMaster());
    // The graphics owners are saved and put back at the end, so the suite's shared game is left as
    // it was.
    auto* const pMapOwnerBefore = CMap::AccessInstance()->GetGraphicsOwner();
    auto* const pGameOwnerBefore = CCurrentGameState::AccessInstance()->GetGraphicsOwner();
    struct SCase
    {
        CSession* m_pSession;
        bool m_bMultiplayer;
        bool m_bTold;
    };
    // Only a client of a multiplayer game is told. The shared game is not told, whether or not it
    // is marked multiplayer, and neither is the host.
    for (SCase const& Case : {SCase{&s_pGame->AccessSession(), false, false},
                              SCase{&s_pGame->AccessSession(), true, false}, SCase{&Host, true, false},
                              SCase{&ClientSession, true, true}})
    {
        // This checks the case's premise: every session that is not told is its game's master.
        ASSERT_EQ(Case.m_pSession->IsMaster(), !Case.m_bTold || !Case.m_bMultiplayer);
        // Each case gets its own idler, which the request hands to the producer.
        CInGameIdler Idler(Case.m_pSession, Case.m_bMultiplayer, SInGameScreen());
        for (char const* pName : {"button_speedup", "button_speeddown"})
        {
            CTooltipWidget Widget(pName);
            STooltipRequest Request;
            Request.m_pObject = &Widget;
            Request.m_pIdler = &Idler;
            Request.m_pPlayer = &Player();
            EXPECT_EQ(SecondaryTooltip(Request).m_MainText,
                      Case.m_bTold ? KeyString("ONLY_HOST_SPEED") : CString())
                << pName << " " << Case.m_bMultiplayer;
        }
    }
    CMap::AccessInstance()->SetGraphicsOwner(pMapOwnerBefore);
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(pGameOwnerBefore);
    AccessNetworkSettings() = SavedSettings;
}

TEST_F(InterfaceTooltips, DifficultyShowsTheModifiersOfBothSides)
{
    // Difficulty 2 has no effect. Difficulties 5 and -1 lie outside the known levels and give no
    // text.
    EXPECT_EQ(DifficultyText(2), KeyString("NO_EFFECT"));
    EXPECT_TRUE(DifficultyText(5).IsEmpty());
    EXPECT_TRUE(DifficultyText(-1).IsEmpty());
    CStaticModifierDataBase const& Base = *CStaticModifierDataBase::AccessInstance();
    std::string const VeryHard = Std(DifficultyText(4));
    std::string const Last = Std(Base.GetStaticModifier(CString("very_hard_ai"))->GetFullDescription());
    // The text starts with the part for human players and ends with the full description of
    // very_hard_ai, which is the AI's part.
    EXPECT_EQ(VeryHard.rfind("For human players:\n", 0), 0u) << VeryHard;
    EXPECT_EQ(VeryHard.substr(VeryHard.size() - Last.size()), Last);
    EXPECT_NE(VeryHard.find(Std(Base.GetStaticModifier(CString("very_hard_player"))->GetFullDescription())),
              std::string::npos);
    // The label follows the chosen difficulty.
    CSettings& Settings = CSettings::AccessInstance();
    CSettings::DIFFICULTY const Before = Settings.GetDifficulty();
    // The label's text follows the difficulty in the settings; EASY gives the same text as
    // DifficultyText(1).
    Settings.SetDifficulty(CSettings::EASY);
    EXPECT_EQ(Ask(SecondaryTooltip, "difficulty_value").m_MainText, DifficultyText(1));
    Settings.SetDifficulty(Before);
}

TEST_F(InterfaceTooltips, TaxRowsShowTributeRatherThanVassalIncome)
{
    CCountry& Vassal = Country("VLS");
    CLedger& Ledger = Vassal.GetLedger();
    std::string const Tax = Std(CLedger::GetIncomeName(INCOME_TAX));
    std::string const Tribute = Std(CLedger::GetExpenseName(EXPENSE_VASSAL));
    std::string const FromVassals = Std(CLedger::GetIncomeName(INCOME_VASSAL));
    struct SCase
    {
        int32_t m_nTax;
        int32_t m_nTribute;
        int32_t m_nVassalIncome;
        std::string m_Expected;
    };
    // The tax row is always shown. Tribute paid takes the second row, even when vassal income
    // exists. Vassal income is shown only when no tribute is paid.
    for (SCase const& Case :
         {SCase{10000, 3500, 0, Tax + " \xa7G" "10.00\xa7W\n" + Tribute + " \xa7R-3.50\xa7W\n"},
          SCase{10000, 3500, 2000, Tax + " \xa7G" "10.00\xa7W\n" + Tribute + " \xa7R-3.50\xa7W\n"},
          SCase{10000, 0, 2000, Tax + " \xa7G" "10.00\xa7W\n" + FromVassals + " \xa7G" "2.00\xa7W\n"},
          SCase{0, 0, 0, Tax + " \xa7G" "0.00\xa7W\n"}})
    {
        Ledger.Clear();
        // Amounts are given in thousandths, so 10000 books 10.00 and 3500 books 3.50.
        Ledger.AddIncome(INCOME_TAX, CFixedPoint(0) + CFixedPoint(Case.m_nTax) / CFixedPoint(1000));
        Ledger.AddExpense(EXPENSE_VASSAL, CFixedPoint(Case.m_nTribute) / CFixedPoint(1000));
        Ledger.AddIncome(INCOME_VASSAL, CFixedPoint(Case.m_nVassalIncome) / CFixedPoint(1000));
        Ledger.UpdateMonth();
        // The tax rows' text and the tooltip for the taxes modifier give the same result.
        EXPECT_EQ(Std(TaxRowsText(Vassal)), Case.m_Expected);
        EXPECT_EQ(Std(Ask(SecondaryTooltip, "domestictext_taxes_modifier", "", 0, &Vassal).m_MainText),
                  Case.m_Expected);
    }
    // Harbour fees show once they accrued this year, with last month's amount.
    Ledger.Clear();
    // After this month closes, harbour fees booked in the new month appear in the rows. They show
    // last month's amount, 0.00.
    Ledger.UpdateMonth();
    Ledger.AddIncome(INCOME_HARBOR_FEES, CFixedPoint(1));
    EXPECT_EQ(Std(TaxRowsText(Vassal)),
              Tax + " \xa7G" "0.00\xa7W\n" + Std(CLedger::GetIncomeName(INCOME_HARBOR_FEES)) + " \xa7G" "0.00\xa7W\n");
}

TEST_F(InterfaceTooltips, NoProducerChangesTheGame)
{
    uint64_t const Digest = ComputeDigest(*CCurrentGameState::AccessInstance());
    CSubUnit* const pRegiment = FirstSubUnit(Player(), true);
    ASSERT_NE(pRegiment, nullptr);
    std::string const Row = ScopeOf(*pRegiment, "", '_');
    std::string const Marker = ScopeOf(*pRegiment, "regiment.", '.');
    // Every producer is run, with several scopes and two frames, to show that none of them changes
    // the game.
    TTooltipProducer const Producers[] = {
        StabilityTooltip, ManpowerTooltip, TreasuryTooltip, MissionaryTooltip, SpyTooltip, DiplomatTooltip,
        SettlerTooltip, MerchantTooltip, ReligionTooltip, LandMoraleTooltip, NavalMoraleTooltip, BudgetSliderTooltip,
        ReputationTooltip, InflationTooltip, ReputationLabelTooltip, CultureTooltip, LeaderTypeTooltip,
        CloseButtonTooltip, UnitStrengthTooltip, UnitAttritionTooltip, UnitLeaderTooltip, UnitMoraleTooltip,
        LeaderAttributeTooltip, ConvertRulerTooltip, RecruitExplorerTooltip, RecruitConquistadorTooltip,
        RecruitAdmiralTooltip, RecruitGeneralTooltip, NavalTraditionTooltip, LandTraditionTooltip,
        RegimentMarkerTooltip, UnitButtonTooltip, BattleModifierTooltip, SiegePictureTooltip, BoostTooltip,
        MapModeTooltip, BankLoanTooltip, WarTaxTooltip, LeadersTabTooltip, SubUnitRowTooltip, PeaceWindowTooltip,
        BottomBarTooltip, SecondaryTooltip};
    for (TTooltipProducer const pProducer : Producers)
    {
        for (char const* pScope : {"", "treasury", Row.c_str(), Marker.c_str(), "regiment.1.99999999999"})
        {
            Ask(pProducer, "widget", pScope, 1);
            Ask(pProducer, "domestictext_taxes_modifier", pScope, 2);
        }
        // Without a player's country nothing is explained that needs one, and nothing breaks.
        CTooltipWidget Widget("icon_stability");
        // A request with no player's country.
        STooltipRequest Nobody;
        Nobody.m_pObject = &Widget;
        pProducer(Nobody);
    }
    // After all these requests, the game's digest is the same as before them.
    EXPECT_EQ(FormatDigest(ComputeDigest(*CCurrentGameState::AccessInstance())), FormatDigest(Digest));
}
} // namespace

namespace
{
// A ledger shield: the tag id of its country in the custom value.
class CLedgerShieldWidget : public CTooltipWidget
{
public:
    // The widget's name and scope are those of the ledger's country shields, so the flag producer
    // treats it as one.
    explicit CLedgerShieldWidget(int nTag) : CTooltipWidget("MarketShield", "ledger_flags"), m_nTag(nTag) {}
    // The producer reads the country's tag id from the custom value.
    int GetCustomValue() override { return m_nTag; }

private:
    int m_nTag;
};
} // namespace

TEST_F(InterfaceTooltips, LedgerHeadersChaptersAndShieldsExplainThemselves)
{
    struct SHeader
    {
        char const* pScope;
        char const* pMainKey;
        char const* pSecondKey;
    };
    // Each header scope maps to its own pair of keys. The suffixes differ between rows, such as
    // _S, _T and _L.
    for (SHeader const& Header : std::vector<SHeader>{
             {"HOSTILE_RELATIONLEDGER_CB_LEFT", "HOSTILE_RELATIONLEDGER_CB_LEFT_S", "HOSTILE_RELATIONLEDGER_CB_LEFT_L"},
             {"HOSTILE_RELATIONLEDGER_EMBARGO_LEFT", "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT_T",
              "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT_L"},
             {"HOSTILE_RELATIONLEDGER_TRUCE", "LEDGER_TRUCE_S", "LEDGER_TRUCE_L"},
             {"COTLEDGER_COT_CHANCE", "COTLEDGER_COT_CHANCE_S", "COTLEDGER_COT_CHANCE_L"},
             {"BUILDINGSLEDGER_BUILDINGS_TEMPLE", "BUILDINGSLEDGER_BUILDINGS_TEMPLE_S",
              "BUILDINGSLEDGER_BUILDINGS_TEMPLE_L"}})
    {
        CToolTip const Tip = Ask(LedgerHeaderTooltip, "any_icon", Header.pScope);
        EXPECT_EQ(Std(Tip.m_MainText), Std(KeyString(Header.pMainKey))) << Header.pScope;
        EXPECT_EQ(Std(Tip.m_SecondText), Std(KeyString(Header.pSecondKey))) << Header.pScope;
        EXPECT_FALSE(Tip.m_MainText.IsEmpty());
    }
    CToolTip const Chapter = Ask(LedgerChapterTooltip, "ledger_economics", "whatever");
    EXPECT_EQ(Std(Chapter.m_MainText), Std(KeyString("LEDGER_ECONOMICS")));
    EXPECT_TRUE(Chapter.m_SecondText.IsEmpty());
    // Chapter names are matched case by case, so "ledger_Economics" gives nothing.
    EXPECT_TRUE(Ask(LedgerChapterTooltip, "ledger_Economics").IsEmpty());

    // A shield names its country as it is, without colours; the placeholder tag and ids past the countries none.
    CCountry const& Other = Country("CRV");
    int const nTag = Other.GetCountryTag().GetID();
    int const nPast = static_cast<int>(CCurrentGameState::AccessInstance()->GetCountries().size());
    // Only the real tag names a country. Zero, a negative value, the first id past the countries
    // and a very large value give no text.
    for (int const nValue : {nTag, 0, -1, nPast, 1 << 30})
    {
        CLedgerShieldWidget Shield(nValue);
        STooltipRequest Request;
        Request.m_pObject = &Shield;
        Request.m_pPlayer = &Player();
        CToolTip const Tip = LedgerFlagTooltip(Request);
        // The shield shows the country's name exactly, with nothing added.
        EXPECT_EQ(Std(Tip.m_MainText), nValue == nTag ? Std(Other.GetName()) : std::string()) << nValue;
        EXPECT_TRUE(Tip.m_SecondText.IsEmpty());
    }
}
