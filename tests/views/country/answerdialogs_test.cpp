// The dialogs that answer the player's mail: how far they grow for their texts, when a request runs out, what each
// answer posts (once), the side a succession war's buttons take, and when a repayment can be paid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "answerdialoginterface.h"
#include "support/samplegame.h"
#include "views/country/diplomacydialogs.h"
#include "views/country/loandialogs.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5gui.h"

namespace
{
// One growth case: the description's height, the threshold it is measured against, the room left
// below the window, and the growth expected. A negative room bounds nothing in these cases.
struct SGrowthCase
{
    int32_t m_nTextHeight;
    int32_t m_nThreshold;
    int32_t m_nRoom;
    int32_t m_nGrowth;
};

TEST(AnswerDialogGrowth, TextsTallerThanTheThresholdGrowTheWindowByTheirHeightLessTheAllowanceWithinTheScreen)
{
    // The expected growths are the text height less 170, once the height passes the threshold. So
    // 401 gives 231 and 201 gives 31, while 400 and 200 sit on their thresholds and give 0. With
    // room 100, the 830 over is cut to 100; room 0 cuts it to 0; room 500 leaves 231 as it is.
    SGrowthCase const cases[] = {
        {400, answerdialogs::REQUEST_GROWTH_THRESHOLD, -1, 0},
        {401, answerdialogs::REQUEST_GROWTH_THRESHOLD, -1, 231},
        {200, answerdialogs::PEACE_GROWTH_THRESHOLD, -1, 0},
        {201, answerdialogs::PEACE_GROWTH_THRESHOLD, -1, 31},
        {0, answerdialogs::PEACE_GROWTH_THRESHOLD, -1, 0},
        // The screen bounds the growth: the window never passes its bottom.
        {1000, answerdialogs::REQUEST_GROWTH_THRESHOLD, 100, 100},
        {1000, answerdialogs::REQUEST_GROWTH_THRESHOLD, 0, 0},
        {401, answerdialogs::REQUEST_GROWTH_THRESHOLD, 500, 231},
        {30000, answerdialogs::REQUEST_GROWTH_THRESHOLD, -5, 29830},
    };
    for (SGrowthCase const& row : cases)
    {
        EXPECT_EQ(answerdialogs::Growth(row.m_nTextHeight, row.m_nThreshold, row.m_nRoom), row.m_nGrowth)
            << row.m_nTextHeight << " over " << row.m_nThreshold << " with room " << row.m_nRoom;
    }
}

TEST(AnswerDialogGrowth, ARequestCanBeAnsweredUntilTwoMonthsAfterItsDate)
{
    struct SDeadlineCase
    {
        CRZ5Date m_Requested;
        CRZ5Date m_Deadline;
    };
    // Two months on keeps the day: 1 March gives 1 May, and 15 November passes into the next year
    // as 15 January.
    SDeadlineCase const cases[] = {
        {CRZ5Date(1453, 3, 1), CRZ5Date(1453, 5, 1)},
        {CRZ5Date(1453, 11, 15), CRZ5Date(1454, 1, 15)},
    };
    for (SDeadlineCase const& row : cases)
    {
        EXPECT_EQ(answerdialogs::Deadline(row.m_Requested), row.m_Deadline);
    }
}

using answerdialogtest::ANSWER_DIALOG_INTERFACE;

// Fixture: one game of Serrane for the suite, read with the answer dialog's own interface string.
// Each test gets a post hook that records what the dialogs post, and its date is put back
// afterwards.
class AnswerDialogs : public gameuitest::CGameGuiWorld
{
protected:
    // The game is loaded once, as Serrane on 29 April 1453. s_bReady lets each SetUp stop its test
    // if the load failed.
    static void SetUpTestSuite() { s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 4, 29)); }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(ANSWER_DIALOG_INTERFACE));
        // Today's date is kept so that tests which move the date, like the deadline test, are
        // undone in TearDown.
        m_Today = Game()->GetDate();
        // What the dialogs post is heard here and kept out of the game, so every test finds the world as it was.
        s_pGame->SetPostHook(
            [this](CCommand const& command)
            {
                if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&command))
                {
                    // The record keeps its own clone of the action, owned by a unique_ptr, rather
                    // than a pointer into the command.
                    m_Answers.push_back(pAnswer->GetAction().Clone());
                }
                if (auto const* const pClaim = dynamic_cast<CCreateSuccessionWarCommand const*>(&command))
                {
                    // A succession war claim keeps its throne, attacker and defender, for
                    // comparing with the button that was pressed.
                    m_Claims.push_back({pClaim->GetThrone(), pClaim->GetAttacker(), pClaim->GetDefender()});
                }
                // Every post is counted whatever its type. Tests that expect no post at all
                // therefore also catch commands that neither cast recognises.
                ++m_nPosted;
                return false;
            });
    }
    void TearDown() override
    {
        // The hook is cleared first, since it captures this fixture and must not outlive it. The
        // date then goes back to the one saved in SetUp.
        s_pGame->SetPostHook({});
        Game()->SetDate(m_Today);
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetCountry(Game()->GetLocalHuman().GetCountryTag()); }
    static CCountryTag TagOf(char const* pLetters) { return samplegame::TagOf(pLetters); }
    // The fourth field is the screen height, which the wheel test sets to 320.
    SAnswerContext Context() { return SAnswerContext{m_pRZ5Gui, &m_Set, &s_pGame->AccessSession(), 0}; }
    static TButton* ButtonOf(CRZ5Dialog const& dialog, char const* pName)
    {
        // Gives null when the dialog has no window, instead of dereferencing one.
        return dialog.GetWindow() != nullptr ? dialog.GetWindow()->GetButton(CString(pName)) : nullptr;
    }
    static void Click(CRZ5Dialog const& dialog, char const* pName)
    {
        TButton* const pButton = ButtonOf(dialog, pName);
        // ASSERT_NE inside this void helper returns from the helper only; the calling test carries
        // on after a missing button.
        ASSERT_NE(pButton, nullptr) << pName;
        pButton->NotifyClicked();
    }

    struct SClaim
    {
        CCountryTag m_Throne;
        CCountryTag m_Attacker;
        CCountryTag m_Defender;
    };

    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    CRZ5Date m_Today;
    std::vector<std::unique_ptr<CDiplomaticAction>> m_Answers;
    std::vector<SClaim> m_Claims;
    int32_t m_nPosted = 0;
};

TEST_F(AnswerDialogs, EachButtonPostsItsAnswerOnceAndOpeningAndClosingUnansweredLeavesTheGameAlone)
{
    CCountryTag const qeshar = TagOf("QSH");
    ASSERT_TRUE(qeshar.IsValid());
    CAllianceAction const request(qeshar, Player()->GetCountryTag(), m_Today);
    uint64_t const before = ComputeDigest(*Game());
    {
        CAskAlliance dialog(Context(), request);
        dialog.Hide();
        dialog.Show();
        dialog.MoveToFront();
        EXPECT_TRUE(dialog.Update());
        EXPECT_TRUE(dialog.Update());
    }
    EXPECT_EQ(m_nPosted, 0) << "nothing is posted without an answer";
    EXPECT_EQ(ComputeDigest(*Game()), before);

    struct SAnswerCase
    {
        char const* m_pButton;
        CDiplomaticAction::EType m_eType;
    };
    // Each row clicks its button twice and then Agree, and only the first click answers. So the
    // Decline row still yields one DECLINED answer, even after Agree is pressed.
    for (SAnswerCase const& row : {SAnswerCase{CRZ5Dialog::AGREE_BUTTON, CDiplomaticAction::ACCEPTED},
                                   SAnswerCase{CRZ5Dialog::DECLINE_BUTTON, CDiplomaticAction::DECLINED}})
    {
        m_Answers.clear();
        CAskAlliance dialog(Context(), request);
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::AGREE_BUTTON)->GetString(), CString("Accept"));
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::DECLINE_BUTTON)->GetString(), CString("Decline"));
        // The asking country stands on the left and the player on the right.
        EXPECT_EQ(dialog.GetLeftCountry(), qeshar);
        EXPECT_EQ(dialog.GetRightCountry(), Player()->GetCountryTag());
        Click(dialog, row.m_pButton);
        Click(dialog, row.m_pButton);
        Click(dialog, CRZ5Dialog::AGREE_BUTTON);
        ASSERT_EQ(m_Answers.size(), 1U) << row.m_pButton << ": one answer however often it is pressed";
        EXPECT_EQ(m_Answers[0]->GetType(), row.m_eType);
        EXPECT_NE(dynamic_cast<CAllianceAction const*>(m_Answers[0].get()), nullptr);
        // After its answer, the dialog's next Update returns false, and the answer is not posted
        // again.
        EXPECT_FALSE(dialog.Update()) << "the answered dialog ends at the next pass";
        EXPECT_EQ(m_Answers.size(), 1U);
    }
}

TEST_F(AnswerDialogs, ARequestDatedTheFirstOfMarchIsOpenOnTheFirstOfMayAndDeclinedOnceOnTheSecond)
{
    CAllianceAction const request(TagOf("QSH"), Player()->GetCountryTag(), CRZ5Date(1453, 3, 1));
    CAskAlliance dialog(Context(), request);
    // The request is dated 1 March, so its deadline is 1 May. Update on that day keeps the dialog
    // open and posts nothing. On 2 May, Update returns false and declines, and a second Update
    // declines no more.
    Game()->SetDate(CRZ5Date(1453, 5, 1));
    EXPECT_TRUE(dialog.Update());
    EXPECT_EQ(m_nPosted, 0);
    Game()->SetDate(CRZ5Date(1453, 5, 2));
    EXPECT_FALSE(dialog.Update());
    EXPECT_FALSE(dialog.Update());
    ASSERT_EQ(m_Answers.size(), 1U) << "declined once";
    EXPECT_EQ(m_Answers[0]->GetType(), CDiplomaticAction::DECLINED);
}

TEST_F(AnswerDialogs, TheSuccessionWarsButtonsBackTheClaimantTheyNameOnce)
{
    CCountryTag const first = TagOf("QSH");
    CCountryTag const second = TagOf("CRV");
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    CCountryTag const player = Player()->GetCountryTag();
    struct SSideCase
    {
        char const* m_pButton;
        CCountryTag m_Attacker;
        CCountryTag m_Defender;
    };
    for (SSideCase const& row : {SSideCase{CRZ5Dialog::AGREE_BUTTON, first, second},
                                 SSideCase{CRZ5Dialog::DECLINE_BUTTON, second, first}})
    {
        m_Claims.clear();
        // The Agree button bears the first claimant's name and goes with the right shield; the
        // Decline button bears the second's and goes with the left. Pressing one backs its
        // claimant as attacker against the other as defender, with the player's own throne at
        // stake.
        CSetupSuccessionWar dialog(Context(), player, first, second);
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::AGREE_BUTTON)->GetString(), first.GetName());
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::DECLINE_BUTTON)->GetString(), second.GetName());
        EXPECT_EQ(dialog.GetRightCountry(), first);
        EXPECT_EQ(dialog.GetLeftCountry(), second);
        Click(dialog, row.m_pButton);
        // Either click disables both buttons, and calling OnAccept and OnDecline afterwards posts
        // no second claim.
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::AGREE_BUTTON)->GetState(), BUTTON_DISABLED);
        EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::DECLINE_BUTTON)->GetState(), BUTTON_DISABLED);
        dialog.OnAccept();
        dialog.OnDecline();
        ASSERT_EQ(m_Claims.size(), 1U) << row.m_pButton;
        EXPECT_EQ(m_Claims[0].m_Throne, player);
        EXPECT_EQ(m_Claims[0].m_Attacker, row.m_Attacker);
        EXPECT_EQ(m_Claims[0].m_Defender, row.m_Defender);
        // Because the hook keeps the claim out of the game, no war comes to exist, and Update
        // keeps returning true.
        EXPECT_TRUE(dialog.Update()) << "the dialog stays until the war exists";
    }
}

TEST_F(AnswerDialogs, RepayingNeedsTheWholeAmountInTheTruncatedTreasuryAndALoanGoneClosesWithoutAnAnswer)
{
    CCountry& player = *Player();
    CCountryTag const lender = TagOf("QSH");
    CFixedPoint const treasury = player.GetTreasury();
    // A loan from the lender is added to the player, with its expiry set to today. The cases below
    // treat 200 as the sum to repay.
    auto* const pLoan = new CLoan(lender, CReferenceObject::GetUniqueID(), 10, 200, 0, true);
    pLoan->SetExpiryDate(m_Today);
    player.AddLoan(pLoan);
    struct STreasuryCase
    {
        double m_fTreasury;
        EButtonState m_eAgree;
    };
    {
        CRepayCountryDialog dialog(m_pRZ5Gui, m_Set, *pLoan, player.GetCountryTag(), m_Today);
        // The treasury counts only in whole units. 199.9 is short of 200 and leaves Agree
        // disabled, 200.0 and 200.5 both reach it, and an empty treasury disables it again.
        for (STreasuryCase const& row : {STreasuryCase{199.9, BUTTON_DISABLED}, STreasuryCase{200.0, BUTTON_UP},
                                         STreasuryCase{0.0, BUTTON_DISABLED}, STreasuryCase{200.5, BUTTON_UP}})
        {
            // Changing the treasury by the difference sets it to the row's amount exactly.
            player.ChangeTreasury(CFixedPoint(row.m_fTreasury) - player.GetTreasury());
            EXPECT_TRUE(dialog.Update());
            EXPECT_EQ(ButtonOf(dialog, CRZ5Dialog::AGREE_BUTTON)->GetState(), row.m_eAgree) << row.m_fTreasury;
        }
        // Cancelling the lender's loans removes this one, and the dialog's next Update ends the
        // dialog.
        player.CancelAllLoansFrom(lender);
        EXPECT_FALSE(dialog.Update()) << "the loan is gone";
    }
    // The treasury goes back to what it was, since every test in the suite shares the game.
    player.ChangeTreasury(treasury - player.GetTreasury());
    EXPECT_EQ(m_nPosted, 0) << "a loan that went elsewhere is answered by nobody";
}

TEST_F(AnswerDialogs, TheSalePriceIsAWholeNumber)
{
    // A sale at 250: the price parameter of its description must format as "250", with no
    // fraction.
    CSellProvince const sale(TagOf("QSH"), Player()->GetCountryTag(), m_Today, 250, 1);
    CText const text = CSellProvinceRequest::DescriptionText(sale);
    CTextPart const* const pPrice = text.GetParameters().Find(CString("PRICE"));
    ASSERT_NE(pPrice, nullptr);
    EXPECT_EQ(pPrice->GetString(STextFormatCondition()), CString("250"));
}
// A request whose description the test writes, as long as it likes.
class CAskWithText final : public CAskDialog
{
public:
    // A request dialog whose description is filled, after the base is built, with whatever text
    // the test gives.
    CAskWithText(SAnswerContext const& context, CDiplomaticAction const& request, CString const& description)
        : CAskDialog(context, request, "a test request")
    {
        Fill(description);
    }
};

// A mouse at a point whose wheel turned by some notches.
class CWheelAt : public guitest::CScriptedMouse
{
public:
    // Returns the notches the test sets, so a wheel event can turn by any amount.
    int GetRelMouseWheel() const override { return m_nWheel; }
    int m_nWheel = 0;
};

TEST_F(AnswerDialogs, ADescriptionTallerThanTheScreenAllowsScrollsLineByLineUnderTheWheel)
{
    std::string long_text;
    for (int32_t i = 0; i < 120; ++i)
    {
        long_text += "Line " + std::to_string(i) + (i < 119 ? "\n" : "");
    }
    CAllianceAction const request(TagOf("QSH"), Player()->GetCountryTag(), m_Today);
    // The stand-in window stands at y 100 and is 200 high: on a screen of 320 it may grow by 20 at most.
    SAnswerContext context = Context();
    context.m_nScreenHeight = 320;
    CAskWithText dialog(context, request, CString(long_text.c_str()));
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_EQ(dialog.GetGrowth(), 20);
    ASSERT_TRUE(dialog.DescriptionScrolls());
    dialog.Show();
    CTextBox* const pBox = dialog.GetWindow()->GetTextBox(CString(CRZ5Dialog::DESCRIPTION_BOX));
    ASSERT_NE(pBox, nullptr);
    // The first line the box shows, cut at its first newline.
    auto const firstShown = [pBox]
    {
        std::string const shown = pBox->GetText().GetCharPtr();
        return shown.substr(0, shown.find('\n'));
    };
    EXPECT_EQ(firstShown(), "Line 0");

    // Notches towards the reader go down, away from the reader back up; the first and last lines bound the turn.
    CVector2<short> const corner = dialog.GetWindow()->GetScreenPosition();
    CWheelAt mouse;
    mouse.m_Position = CPoint<int>(corner.x + 20, corner.y + 20);
    struct SCase
    {
        int m_nWheel;
        char const* m_pFirst;
    };
    for (SCase const row : {SCase{-3, "Line 3"}, SCase{1, "Line 2"}, SCase{5, "Line 0"}, SCase{-200, "Line 119"}})
    {
        mouse.m_nWheel = row.m_nWheel;
        CInputEvent wheel(&mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
        // A turn over the window is handled and marks the event taken.
        EXPECT_TRUE(dialog.GetWindow()->ProcessInput(wheel, &mouse)) << row.m_nWheel;
        EXPECT_TRUE(wheel.IsTaken());
        EXPECT_EQ(firstShown(), row.m_pFirst) << row.m_nWheel;
    }
    EXPECT_EQ(dialog.GetDescriptionText(), CString(long_text.c_str())) << "the whole text is kept";

    // Beside the window the wheel passes on.
    mouse.m_Position = CPoint<int>(corner.x - 5, corner.y + 20);
    mouse.m_nWheel = 1;
    CInputEvent beside(&mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL);
    EXPECT_FALSE(dialog.GetWindow()->ProcessInput(beside, &mouse));
    EXPECT_EQ(firstShown(), "Line 119");

    // A description that fits does not scroll.
    CAskWithText short_dialog(context, request, CString("One line"));
    EXPECT_FALSE(short_dialog.DescriptionScrolls());
    EXPECT_EQ(m_nPosted, 0);
}
} // namespace
