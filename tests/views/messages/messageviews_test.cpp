// The alert bar and the proposal icons on the sample world: the deficit's look ahead, loans due soon, the revolt and
// building lists, where troops count as abroad, the row of alert icons closing its gaps; proposal icons laid out,
// blinking, expiring, answered by clicks and explained by tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5dialog.h"
#include "views/messages/alertmanager.h"
#include "views/messages/diplomessagehandler.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"

namespace
{
// The bar's first icon sits at the start position (400, 48) and each later one one offset further
// right, so the third lands at 400 + 2 × 36 = 472, the figure the icon-row test checks.
constexpr char const* ALERT_BAR_INTERFACE =
    "guitypes = {\n"
    " windowType = { name = \"alerticon_window\" size = { x = 32 y = 40 }\n"
    "  iconType = { name = \"alerticon\" spriteType = \"btn\" position = { x = 0 y = 0 } }\n"
    "  iconType = { name = \"alerticon_banner\" spriteType = \"btn\" position = { x = 0 y = 30 } }\n"
    " }\n"
    " positionType = { name = \"alerticon_startposition\" position = { x = 400 y = 48 } }\n"
    " positionType = { name = \"alerticon_offset\" position = { x = 36 y = 0 } }\n"
    "}\n";

// The row holds two icons of 36 with a gap of 4: the third starts at 80, beyond the row's 76.
constexpr char const* PROPOSAL_ROW_INTERFACE =
    "guitypes = {\n"
    " windowType = { name = \"diplomessageicons_window\" position = { x = 0 y = 700 } size = { x = 76 y = 36 } }\n"
    " windowType = { name = \"diplomessageicon_entry_window\" size = { x = 36 y = 36 }\n"
    "  guiButtonType = { name = \"diplomessageicon_button\" quadTextureSprite = \"btn\" }\n"
    "  textBoxType = { name = \"flag\" font = \"test\" maxWidth = 30 maxHeight = 20 format = left }\n"
    " }\n"
    " positionType = { name = \"diplomessageicon_offset\" position = { x = 4 y = 0 } }\n"
    "}\n";

// A dialog without a window that counts its answers.
class CCountingDialog final : public CRZ5Dialog
{
public:
    // The decline counter is borrowed, not owned, so it must stay valid for as long as the handler
    // may still decline this dialog.
    explicit CCountingDialog(int* pDeclines) : CRZ5Dialog(nullptr, s_Set, CString("none")), m_pDeclines(pDeclines) {}
    void OnDecline() override
    {
        // The count rises before the base behaviour runs, so every decline the handler triggers is
        // recorded whatever the base does next.
        ++*m_pDeclines;
        CRZ5Dialog::OnDecline();
    }

private:
    // One static set is shared by all counting dialogs, so the set handed to the base constructor
    // exists before any dialog and lasts beyond each one.
    static inline CGraphicsSet s_Set;
    int* m_pDeclines;
};

// An idler that keeps the dialogs handed to it.
class CKeepingIdler final : public CRZ5Idler
{
public:
    // No session and an empty tag are enough here, because the tests only check what the idler
    // accepts through GetNumberOfUpdateables.
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
};

// Copies the characters into a std::string so that EXPECT_EQ can compare them with string literals
// and print them when a test fails.
std::string Plain(CString const& text)
{
    return text.GetCharPtr();
}

class MessageViews : public gameuitest::CGameGuiWorld
{
protected:
    // The sample game is loaded once for the whole suite, and the result is stored rather than
    // asserted, because an assertion in static set-up would not fail the individual tests.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 4, 29));
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        // Each test stops here if the suite's game failed to load, before the base set-up touches
        // the world.
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    // Searches linearly by tag string and returns null when nothing matches; the tests dereference
    // the result, so the sample world must contain each tag they ask for.
    static CCountry* Country(char const* pLetters)
    {
        for (CCountry* pCountry : Game()->GetCountries())
        {
            if (pCountry != nullptr && pCountry->GetCountryTag().GetTagString() == pLetters)
            {
                return pCountry;
            }
        }
        return nullptr;
    }
    // Returns the country's diplomacy entry toward the target, or null when it has none.
    static CDiplomacyStatus* StatusOf(CCountry& country, CCountryTag const& target)
    {
        for (CDiplomacyStatus* pStatus : country.GetDiplomacy())
        {
            if (pStatus != nullptr && pStatus->GetTarget() == target)
            {
                return pStatus;
            }
        }
        return nullptr;
    }

    // Shared by every test in the suite; tests that change the world, such as the date, a loan or
    // military access, put it back so that later tests see the same state.
    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
};

TEST_F(MessageViews, TheDeficitShowsWhenTheTreasuryRunsOutWithinTheYear)
{
    struct SCase
    {
        double m_fBalance;
        int32_t m_nTreasury;
        int32_t m_nMonth; // from 0
        bool m_bShown;
    };
    // Traced: a balance of -1 on a treasury of 2 in January runs out two months later, still this
    // year, so it is shown; the same in December runs out next year, so it is not; -2 on 22 lasts
    // eleven months and still ends in this year; -0.05 is exactly at the threshold and is not
    // shown.
    SCase const cases[] = {
        {-1.0, 30, 0, false},      // money for 30 months
        {-1.0, 2, 0, true},        // two months ahead, still this year
        {-1.0, 2, 11, false},      // two months ahead is next year
        {-1.0, 0, 11, true},       // nothing left
        {-1.0, 0, 0, true},
        {-0.05, 0, 0, false},      // exactly the threshold
        {1.0, 0, 0, false},        // no deficit
        {-0.06, 30000, 0, false},  // a small deficit on a large treasury looks at most a year ahead
        {-2.0, 22, 0, true},       // eleven months from January is still this year
        {-2.0, 24, 0, false},      // twelve are not
    };
    for (SCase const& entry : cases)
    {
        CRZ5Date const today(1460, entry.m_nMonth, 14);
        CRZ5Date when;
        // When the deficit is shown, when receives the date the money runs out.
        bool const shown = CAlertManager::IsDeficitShown(CFixedPoint(entry.m_fBalance), CFixedPoint(entry.m_nTreasury),
                                                         today, when);
        EXPECT_EQ(shown, entry.m_bShown) << entry.m_fBalance << " " << entry.m_nTreasury << " " << entry.m_nMonth;
        if (shown)
        {
            // A deficit is shown only when the run-out date falls in the current year.
            EXPECT_EQ(when.GetYear(), today.GetYear());
        }
    }
}

TEST_F(MessageViews, ALoanDueExactlyThreeMonthsAheadCountsAndOneDayLaterDoesNot)
{
    CCountry& player = *Country("SRN");
    CRZ5Date const today = Game()->GetDate();
    CRZ5Date due = today;
    // The due date is exactly three months ahead, which lies inside the window.
    due.AddMonths(3);
    auto* const pLoan = new CLoan(CCountryTag(), CReferenceObject::GetUniqueID(), 10, 100, 0, true);
    pLoan->SetExpiryDate(due);
    player.AddLoan(pLoan);
    EXPECT_TRUE(CAlertManager::IsLoanDueSoon(player, today));
    // One day more moves the due date just outside the three-month window.
    due.AddDays(1);
    pLoan->SetExpiryDate(due);
    EXPECT_FALSE(CAlertManager::IsLoanDueSoon(player, today));
    // Paying the loan takes it out of the reckoning and also leaves the shared player country
    // without the added loan for later tests.
    ASSERT_TRUE(player.ExecutePayLoan(pLoan));
    EXPECT_FALSE(CAlertManager::IsLoanDueSoon(player, today));
}

TEST_F(MessageViews, TheRevoltListColoursByRiskAndNamesTheHighest21)
{
    std::string const sign = "\xA7";
    // Lines are sorted from highest to lowest risk, and each percentage is wrapped in a colour
    // code chosen by its risk and closed by the W code.
    EXPECT_EQ(Plain(CAlertManager::RevoltList({{CString("Low"), CFixedPoint(0.5)},
                                               {CString("Mid"), CFixedPoint(2.0)},
                                               {CString("High"), CFixedPoint(4.0)}})),
              "High: +" + sign + "R4.0%" + sign + "W\n" + "Mid: +" + sign + "Y2.0%" + sign + "W\n" + "Low: +" + sign +
                  "g0.5%" + sign + "W\n");
    // Builds 25 entries whose risks rise from 0.1 to 2.5; only the 21 highest are listed, so P0 to
    // P3 are dropped and P4 to P24 remain, each line ending in a newline.
    std::vector<std::pair<CString, CFixedPoint>> many;
    for (int32_t index = 0; index < 25; ++index)
    {
        many.emplace_back(CString(("P" + std::to_string(index)).c_str()), CFixedPoint(0.1 * (index + 1)));
    }
    std::string const list = Plain(CAlertManager::RevoltList(many));
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 21);
    // rfind with a start of 0 checks only for a prefix, so this asserts that P24 comes first.
    EXPECT_EQ(list.rfind("P24: ", 0), 0U) << "highest first";
    EXPECT_EQ(list.find("P3: "), std::string::npos) << "the four lowest are left out";
    EXPECT_NE(list.find("P4: "), std::string::npos);
    // Equal risks keep their order.
    EXPECT_EQ(Plain(CAlertManager::RevoltList({{CString("A"), CFixedPoint(1)}, {CString("B"), CFixedPoint(1)}}))
                  .find("A"),
              0U);
}

TEST_F(MessageViews, TheBuildingLineNamesUpToThreeProvincesAndSaysMoreBeyond)
{
    std::string const sign = "\xA7";
    std::string const head = sign + "YDock" + sign + "W in ";
    // Two provinces are joined by "and", three by commas and a final "and", and every list ends
    // with a full stop.
    EXPECT_EQ(Plain(CAlertManager::BuildingLine(CString("Dock"), {CString("P"), CString("Q")})), head + "P and Q.");
    EXPECT_EQ(Plain(CAlertManager::BuildingLine(CString("Dock"), {CString("P")})), head + "P.");
    EXPECT_EQ(Plain(CAlertManager::BuildingLine(CString("Dock"), {CString("P"), CString("Q"), CString("R")})),
              head + "P, Q and R.");
    // With four or more names the list is replaced by a fixed phrase that has no full stop.
    EXPECT_EQ(Plain(CAlertManager::BuildingLine(CString("Dock"),
                                                {CString("P"), CString("Q"), CString("R"), CString("S")})),
              head + "more than three provinces");
}

TEST_F(MessageViews, TroopsCountAsAbroadOnlyInANeutralsProvince)
{
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    CCountry& qeshar = *Country("QSH");
    CDiplomacyStatus* const pToQeshar = StatusOf(serrane, qeshar.GetCountryTag());
    ASSERT_NE(pToQeshar, nullptr);
    // This precondition makes QSH a neutral to SRN: there is neither an alliance nor military
    // access between them.
    ASSERT_FALSE(pToQeshar->HasAlliance() || pToQeshar->HasMilitaryAccess());
    EXPECT_TRUE(CAlertManager::IsForeignForTroops(serrane, qeshar.GetCountryTag())) << "a neutral's";
    EXPECT_FALSE(CAlertManager::IsForeignForTroops(serrane, corvalle.GetCountryTag())) << "an enemy's";
    EXPECT_FALSE(CAlertManager::IsForeignForTroops(serrane, serrane.GetCountryTag())) << "its own";
    EXPECT_FALSE(CAlertManager::IsForeignForTroops(serrane, CCountryTag())) << "nobody's";
    EXPECT_FALSE(CAlertManager::IsForeignForTroops(corvalle, Country("VLS")->GetCountryTag())) << "a vassal's";
    // Military access alone removes the abroad status; it is switched off again afterwards to
    // restore the shared world.
    pToQeshar->SetMilitaryAccess(true);
    EXPECT_FALSE(CAlertManager::IsForeignForTroops(serrane, qeshar.GetCountryTag())) << "with military access";
    pToQeshar->SetMilitaryAccess(false);
    // An ally of the sample world, wherever one is.
    for (CCountry* pCountry : Game()->GetCountries())
    {
        // For a null country the loop runs over an empty temporary array, which the range-for
        // keeps alive for the loop.
        for (CDiplomacyStatus const* pStatus : pCountry != nullptr ? pCountry->GetDiplomacy()
                                                                   : CArray<CDiplomacyStatus*>())
        {
            // Only allies that are not also enemies of the country are checked.
            if (pStatus != nullptr && pStatus->HasAlliance() && !pCountry->IsEnemy(pStatus->GetTarget()))
            {
                EXPECT_FALSE(CAlertManager::IsForeignForTroops(*pCountry, pStatus->GetTarget())) << "an ally's";
            }
        }
    }
}

TEST_F(MessageViews, RemovingTheMiddleOfThreeIconsClosesTheGapAndClicksNameTheKind)
{
    ASSERT_TRUE(ReadGui(ALERT_BAR_INTERFACE));
    std::vector<int32_t> clicked;
    // The callback records the kind of each clicked alert so that the click path can be checked
    // later.
    CAlertManager bar(m_pRZ5Gui, m_Set, [&](int32_t alert) { clicked.push_back(alert); });
    bar.AddAlert(CAlertManager::ALERT_DEFICITS);
    bar.AddAlert(CAlertManager::ALERT_CAN_CHANGE_SLIDER);
    bar.AddAlert(CAlertManager::ALERT_LOAN_DUE);
    EXPECT_EQ(bar.GetAlertPosition(CAlertManager::ALERT_LOAN_DUE), CVector2<short>(472, 48));
    // Removing the middle icon shifts the later ones left by one offset, so LOAN_DUE moves from
    // 472 to 436.
    bar.RemoveAlert(CAlertManager::ALERT_CAN_CHANGE_SLIDER);
    EXPECT_FALSE(bar.IsShown(CAlertManager::ALERT_CAN_CHANGE_SLIDER));
    EXPECT_EQ(bar.GetAlertPosition(CAlertManager::ALERT_DEFICITS), CVector2<short>(400, 48));
    EXPECT_EQ(bar.GetAlertPosition(CAlertManager::ALERT_LOAN_DUE), CVector2<short>(436, 48));
    // The icon's window is moved as well, not only its computed position.
    EXPECT_EQ(bar.GetWindow(CAlertManager::ALERT_LOAN_DUE)->GetPosition(), CVector2<short>(436, 48));
    // With two icons left, the next one takes the third slot at 472.
    bar.AddAlert(CAlertManager::ALERT_IDEA_SLOT);
    EXPECT_EQ(bar.GetAlertPosition(CAlertManager::ALERT_IDEA_SLOT), CVector2<short>(472, 48))
        << "the next icon goes where the third was";

    CRZIcon* const pIcon = bar.GetWindow(CAlertManager::ALERT_LOAN_DUE)->GetIcon(CString("alerticon"));
    ASSERT_NE(pIcon, nullptr);
    // The icon's frame is the alert kind plus one.
    EXPECT_EQ(pIcon->GetFrame(), CAlertManager::ALERT_LOAN_DUE + 1);
    pIcon->NotifyClicked(pIcon);
    EXPECT_EQ(clicked, std::vector<int32_t>{CAlertManager::ALERT_LOAN_DUE});
    EXPECT_EQ(Plain(bar.GetToolTip(pIcon).m_MainText), "Loan falls due");
    // A null object gives an empty tooltip instead of failing.
    EXPECT_TRUE(bar.GetToolTip(nullptr).IsEmpty());
}

TEST_F(MessageViews, WithoutItsWindowTypeTheBarComputesButShowsNothing)
{
    // The interface has no alerticon_window type, so the bar has nothing to create windows from.
    ASSERT_TRUE(ReadGui("guitypes = {\n}\n"));
    CAlertManager bar(m_pRZ5Gui, m_Set, {});
    // Recomputing with no window types must still run without failing.
    bar.Recompute();
    bar.AddAlert(CAlertManager::ALERT_DEFICITS);
    EXPECT_FALSE(bar.IsShown(CAlertManager::ALERT_DEFICITS));
    for (int32_t kind = 0; kind < CAlertManager::NO_OF_ALERTS; ++kind)
    {
        EXPECT_EQ(bar.GetWindow(kind), nullptr) << kind;
    }
}
TEST_F(MessageViews, ProposalIconsBlinkFromDay25To30AndDeclineOnDay32EvenUnplaced)
{
    ASSERT_TRUE(ReadGui(PROPOSAL_ROW_INTERFACE));
    CRZ5Date const start = Game()->GetDate();
    CKeepingIdler idler;
    // The proposal row is created at y 700 and is 76 wide, as defined in PROPOSAL_ROW_INTERFACE.
    CFixedWindow* const pRow = m_pGui->CreateFixedWindow(CString("diplomessageicons_window"), &m_Set);
    ASSERT_NE(pRow, nullptr);
    CDiplomessageHandler handler(m_pRZ5Gui, m_Set, idler, pRow, 0.0);
    int declines = 0;
    for (int32_t index = 0; index < 3; ++index)
    {
        handler.AddMessage(std::make_unique<CCountingDialog>(&declines), ALLIANCE_DIALOG, Country("QSH")->GetCountryTag());
    }
    std::vector<CDiploIcon*> const icons = handler.GetIcons();
    ASSERT_EQ(icons.size(), 3U);
    EXPECT_TRUE(icons[0]->IsPlaced());
    EXPECT_TRUE(icons[1]->IsPlaced());
    // Each slot takes 36 + 4 = 40, so the third icon would start at x 80, past the row's width of
    // 76.
    EXPECT_FALSE(icons[2]->IsPlaced()) << "the third starts beyond the row";
    // The second icon sits one slot in, at x 40, and takes the row's y of 700.
    EXPECT_EQ(icons[1]->GetWindow()->GetPosition(), CVector2<short>(40, 700));
    // The placed first icon blinks only on days 25 to 30 inclusive; an unplaced icon never blinks.
    for (int32_t day = 0; day <= 33; ++day)
    {
        CRZ5Date today = start;
        today.AddDays(day);
        bool const blinks = day >= 25 && day <= 30;
        EXPECT_EQ(icons[0]->IsBlinking(today), blinks) << day;
        EXPECT_FALSE(icons[2]->IsBlinking(today)) << day;
    }
    CRZ5Date day31 = start;
    day31.AddDays(31);
    Game()->SetDate(day31);
    // On day 31 nothing has expired yet, so no dialog is declined.
    handler.Update(1.0);
    EXPECT_EQ(declines, 0);
    EXPECT_EQ(handler.GetIcons().size(), 3U);
    CRZ5Date day32 = start;
    day32.AddDays(32);
    Game()->SetDate(day32);
    // By day 32 every icon's dialog has been declined and every icon removed.
    handler.Update(2.0);
    EXPECT_EQ(declines, 3) << "placed or not, every icon declines on day 32";
    EXPECT_TRUE(handler.GetIcons().empty());
    // The date is restored so that later tests start from the suite's date.
    Game()->SetDate(start);
}

TEST_F(MessageViews, AnIconThatGoesLetsAHiddenOneIntoItsPlace)
{
    ASSERT_TRUE(ReadGui(PROPOSAL_ROW_INTERFACE));
    CKeepingIdler idler;
    CFixedWindow* const pRow = m_pGui->CreateFixedWindow(CString("diplomessageicons_window"), &m_Set);
    CDiplomessageHandler handler(m_pRZ5Gui, m_Set, idler, pRow, 0.0);
    int declines = 0;
    for (int32_t index = 0; index < 3; ++index)
    {
        // The kinds 1, 2 and 3 are used so that the three proposals differ.
        handler.AddMessage(std::make_unique<CCountingDialog>(&declines), static_cast<EDiplomacyDialogIndex>(index + 1),
                           Country("QSH")->GetCountryTag());
    }
    std::vector<CDiploIcon*> const icons = handler.GetIcons();
    ASSERT_EQ(icons.size(), 3U);
    // A right click declines the first; a left click hands the second's dialog to the idler.
    TButton* const pFirst = icons[0]->GetWindow()->GetButton(CString(CDiploIcon::BUTTON));
    ASSERT_NE(pFirst, nullptr);
    // The right click declines at once, but the icon stays in the list until the next Update.
    pFirst->NotifyRightClick(pFirst);
    EXPECT_EQ(declines, 1);
    handler.Update(0.5);
    ASSERT_EQ(handler.GetIcons().size(), 2U);
    // Once the first icon is gone, the second moves into the first slot and the hidden third takes
    // the freed slot at x 40.
    EXPECT_TRUE(icons[2]->IsPlaced());
    EXPECT_EQ(icons[2]->GetWindow()->GetPosition(), CVector2<short>(40, 700));
    // The left click hands the dialog to the idler and clears it from the icon, so a repeated
    // click has nothing to hand over.
    icons[1]->IconClicked();
    EXPECT_EQ(icons[1]->GetDialog(), nullptr);
    EXPECT_EQ(idler.GetNumberOfUpdateables(), 1);
    icons[1]->IconClicked();
    EXPECT_EQ(idler.GetNumberOfUpdateables(), 1) << "a second click before the update does nothing";
    // The clicked icon is removed without a decline, so the count stays at 1.
    handler.Update(0.6);
    EXPECT_EQ(handler.GetIcons().size(), 1U);
    EXPECT_EQ(declines, 1);
}

TEST_F(MessageViews, TheTooltipNamesKindProposerAndDateAndAnOwnRepaymentNoNation)
{
    ASSERT_TRUE(ReadGui(PROPOSAL_ROW_INTERFACE));
    CKeepingIdler idler;
    CFixedWindow* const pRow = m_pGui->CreateFixedWindow(CString("diplomessageicons_window"), &m_Set);
    CDiplomessageHandler handler(m_pRZ5Gui, m_Set, idler, pRow, 0.0);
    int declines = 0;
    CCountryTag const qeshar = Country("QSH")->GetCountryTag();
    handler.AddMessage(std::make_unique<CCountingDialog>(&declines), REPAY_LOAN_DIALOG, qeshar);
    handler.AddMessage(std::make_unique<CCountingDialog>(&declines), REPAY_LOAN_DIALOG, Game()->GetPlayer());
    // Kind 13 is used because it has no text for the tooltip.
    handler.AddMessage(std::make_unique<CCountingDialog>(&declines), static_cast<EDiplomacyDialogIndex>(13), qeshar);
    std::vector<CDiploIcon*> const icons = handler.GetIcons();
    ASSERT_EQ(icons.size(), 3U);
    std::string const expiry = Plain(icons[0]->GetExpiryDate().GetLongRZ5String());
    TButton* const pButton = icons[0]->GetWindow()->GetButton(CString(CDiploIcon::BUTTON));
    // A proposal from another country names that country in its tooltip.
    EXPECT_EQ(Plain(handler.GetTooltip(pButton).m_MainText),
              "Loan repayment from " + Plain(qeshar.GetName()) + ", to be answered by " + expiry + ".");
    // The flag box gives the same tooltip as the button, and the player's own repayment leaves out
    // "from" and the nation.
    EXPECT_EQ(Plain(handler.GetTooltip(icons[1]->GetWindow()->GetTextBox(CString(CDiploIcon::FLAG_BOX))).m_MainText),
              "Loan repayment, to be answered by " + expiry + ".");
    EXPECT_TRUE(handler.GetTooltip(icons[2]->GetWindow()->GetButton(CString(CDiploIcon::BUTTON))).IsEmpty())
        << "a kind outside the table";
    // The row window itself is not an icon, so its tooltip is empty.
    EXPECT_TRUE(handler.GetTooltip(pRow).IsEmpty());
}

TEST_F(MessageViews, WithoutTheIconWindowTypeProposalsStillExpire)
{
    ASSERT_TRUE(ReadGui("guitypes = {\n}\n"));
    CKeepingIdler idler;
    // With no row window the handler still keeps proposals, but their icons have no window.
    CDiplomessageHandler handler(m_pRZ5Gui, m_Set, idler, nullptr, 0.0);
    int declines = 0;
    handler.AddMessage(std::make_unique<CCountingDialog>(&declines), ALLIANCE_DIALOG, Country("QSH")->GetCountryTag());
    ASSERT_EQ(handler.GetIcons().size(), 1U);
    EXPECT_EQ(handler.GetIcons()[0]->GetWindow(), nullptr);
    CRZ5Date const start = Game()->GetDate();
    CRZ5Date later = start;
    // 40 days lies past the 32-day expiry.
    later.AddDays(40);
    Game()->SetDate(later);
    handler.Update(1.0);
    // The date is restored before the checks, so the shared world is already back in place
    // whatever they find.
    Game()->SetDate(start);
    EXPECT_EQ(declines, 1);
    EXPECT_TRUE(handler.GetIcons().empty());
}
} // namespace
