// The answer dialogs in a world they change: a war whose peace offer is shown with its leaders and terms and then
// loses a side, an alliance made while its request waited, a loan offer answered or given elsewhere, and the dialog
// each kind of request opens. The world is the suite's own: these tests declare war and make treaties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/offermilitaryaccessaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/settings/gametext.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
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
using answerdialogtest::ANSWER_DIALOG_INTERFACE;

// Fixture sharing one loaded sample game across the whole suite; each test gets a fresh GUI world
// with the answer dialog interface and a post hook that records every diplomatic answer sent while
// the test runs.
class AnswersAtWar : public gameuitest::CGameGuiWorld
{
protected:
    // A failed load is not asserted here: the result is kept in s_bReady, and each test's SetUp
    // asserts it, so every test reports the failure on its own.
    static void SetUpTestSuite() { s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 4, 29)); }
    // Ends the shared game once, after the last test; wars and treaties a test makes stay in the
    // world for later tests unless the test undoes them, as the peace test does by restoring the
    // defenders.
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        // The answer dialog's interface must be read before any dialog is built, since the dialogs
        // look their buttons and text boxes up by name.
        ASSERT_TRUE(ReadGui(ANSWER_DIALOG_INTERFACE));
        // Every command posted through the game passes this hook; only diplomatic action commands
        // are recorded, so a test can count how many answers a dialog posted and check their type.
        s_pGame->SetPostHook(
            [this](CCommand const& command)
            {
                if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&command))
                {
                    // m_Answers owns the result of Clone through unique_ptr, so the recorded
                    // action can still be read after the post has returned.
                    m_Answers.push_back(pAnswer->GetAction().Clone());
                }
                return false;
            });
    }
    void TearDown() override
    {
        // The hook captures this, so it is cleared before the fixture goes away; otherwise a later
        // post would call into a destroyed fixture.
        s_pGame->SetPostHook({});
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Player() { return Game()->GetLocalHuman().GetCountryTag(); }
    static CCountryTag TagOf(char const* pLetters) { return samplegame::TagOf(pLetters); }
    // Returns null when a holds no relation record for b, so a test can assert that a war exists
    // before it touches it.
    static CWar* WarBetween(CCountryTag const& a, CCountryTag const& b)
    {
        CDiplomacyStatus const* const pStatus = Game()->GetCountry(a)->FindRelation(b);
        return pStatus != nullptr ? pStatus->GetWar() : nullptr;
    }
    SAnswerContext Context() { return SAnswerContext{m_pRZ5Gui, &m_Set, &s_pGame->AccessSession(), 0}; }
    // Looks a button up by name on the dialog's window; with no window or no such button, the
    // assertion fails the test and returns from Click without clicking.
    static void Click(CRZ5Dialog const& dialog, char const* pName)
    {
        TButton* const pButton = dialog.GetWindow() != nullptr ? dialog.GetWindow()->GetButton(CString(pName)) : nullptr;
        ASSERT_NE(pButton, nullptr) << pName;
        pButton->NotifyClicked();
    }
    // Find gives a negative position when part does not occur, so any position from zero on means
    // the text contains part.
    static bool Contains(CString const& text, CString const& part)
    {
        return text.Find(part) >= 0;
    }

    // Static because SetUpTestSuite is static and runs before any fixture object exists.
    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    // Per fixture object, so each test starts with no recorded answers.
    std::vector<std::unique_ptr<CDiplomaticAction>> m_Answers;
};

TEST_F(AnswersAtWar, APeaceOfferNamesTheLeadersAndTermsAndIsDeclinedOnceWhenTheWarLosesASide)
{
    CCountryTag const enemy = TagOf("QSH");
    CCountryTag const player = Player();
    // The enemy declares war on the player, so each side of the new war is led by one of the two
    // countries.
    CDeclareWarAction(enemy, player, true, Game()->GetDate()).Execute();
    CWar* const pWar = WarBetween(enemy, player);
    ASSERT_NE(pWar, nullptr);
    ASSERT_TRUE(pWar->IsActive());

    // A demanding offer: the enemy takes and the player gives, so its description is the one
    // CreateDescription builds with the enemy first.
    CPeaceOffer demand;
    demand.SetIsDemanding(true);
    demand.SetGold(50);
    CRequestPeaceAction const request(enemy, player, demand, Game()->GetDate());
    CAskPeaceOffer dialog(Context(), request);
    // With each side led by its own country, the description carries both leadership lines
    // together, with a line break on each side.
    CString const leaders = KeyString("PO_WELEAD") + KeyString("PO_THEYLEAD");
    EXPECT_TRUE(Contains(dialog.GetDescriptionText(), CString("\n") + leaders + CString("\n")))
        << "both lead their sides, the two texts between the line breaks: " << dialog.GetDescriptionText().GetString();
    EXPECT_TRUE(Contains(dialog.GetDescriptionText(), demand.CreateDescription(enemy, player)))
        << "a demand: the enemy takes, we give";
    EXPECT_EQ(dialog.GetLeftCountry(), enemy);
    EXPECT_EQ(dialog.GetRightCountry(), player);
    // While the war stands, Update returns true and keeps the dialog open without posting an
    // answer.
    EXPECT_TRUE(dialog.Update());
    EXPECT_TRUE(m_Answers.empty());

    // Not demanding, so the roles swap: the description is built with the player taking and the
    // enemy giving.
    CPeaceOffer offer;
    offer.SetGold(50);
    CAskPeaceOffer offered(Context(), CRequestPeaceAction(enemy, player, offer, Game()->GetDate()));
    EXPECT_TRUE(Contains(offered.GetDescriptionText(), offer.CreateDescription(player, enemy)))
        << "an offer: we take, the enemy gives";
    EXPECT_FALSE(Contains(offered.GetDescriptionText(), KeyString("PEACEBETTER")));

    // The war still stands between the two but one side is empty: the offer is declined once, and closes.
    CList<CCountryTag> const defenders = pWar->GetDefenders();
    // GetDefenders hands back the war's own list, so emptying it makes the war inactive while the
    // relation still points to it.
    pWar->GetDefenders().RemoveAll();
    ASSERT_FALSE(pWar->IsActive());
    // The first Update after the war lost a side posts a decline and closes; the second must post
    // nothing more, which the count of one checks.
    EXPECT_FALSE(dialog.Update());
    EXPECT_FALSE(dialog.Update());
    ASSERT_EQ(m_Answers.size(), 1U);
    EXPECT_EQ(m_Answers[0]->GetType(), CDiplomaticAction::DECLINED);
    m_Answers.clear();
    // A dialog opened on the already inactive war leaves its description empty.
    CAskPeaceOffer bare(Context(), request);
    EXPECT_TRUE(bare.GetDescriptionText().IsEmpty()) << "not filled for a war that lost a side";
    EXPECT_FALSE(bare.Update());
    // Its Update also declines once, the only answer recorded since the clear above.
    EXPECT_EQ(m_Answers.size(), 1U);
    // Puts the defenders back so later tests in the shared world find this war active again.
    pWar->GetDefenders() = defenders;
}

TEST_F(AnswersAtWar, AnAllianceRequestIsDeclinedOnceTheTwoAreAlliedMeanwhile)
{
    // Any country that may ally with the player now.
    CCountryTag ally;
    // Takes the first existing country other than the player for which an alliance action towards
    // the player is valid; the loop stops at the first match.
    for (CCountry const* pCountry : Game()->GetCountries())
    {
        if (pCountry != nullptr && pCountry->Exists() && pCountry->GetCountryTag().GetID() != Player().GetID() &&
            CAllianceAction(pCountry->GetCountryTag(), Player(), Game()->GetDate()).IsValid())
        {
            ally = pCountry->GetCountryTag();
            break;
        }
    }
    // ally stays default-constructed, and so invalid, when no country qualifies.
    ASSERT_TRUE(ally.IsValid());
    CAllianceAction const request(ally, Player(), Game()->GetDate());
    CAskAlliance dialog(Context(), request);
    EXPECT_TRUE(dialog.Update());
    // Executing an ACCEPTED alliance action makes the alliance directly, as another answer would
    // while the request waits.
    CAllianceAction made(ally, Player(), Game()->GetDate());
    made.SetType(CDiplomaticAction::ACCEPTED);
    made.Execute();
    ASSERT_NE(Game()->GetCountry(ally)->FindRelation(Player())->GetAlliance(), nullptr);
    // Once the two are allied, the waiting request's Update posts one decline and closes.
    EXPECT_FALSE(dialog.Update());
    ASSERT_EQ(m_Answers.size(), 1U);
    EXPECT_EQ(m_Answers[0]->GetType(), CDiplomaticAction::DECLINED);
}

TEST_F(AnswersAtWar, ALoanOfferIsAnsweredOnceAndClosesUnansweredWhenItsLoanGoesElsewhere)
{
    CCountryTag const lender = TagOf("CRV");
    // A fresh unique loan ID is set before Execute; FindOfferedLoan then looks up the loan that
    // execution put on offer, and the test asserts it is found.
    COfferLoan offer(lender, Player(), 300, 5, 24, Game()->GetDate());
    offer.SetLoanID(CReferenceObject::GetUniqueID());
    offer.Execute();
    CLoan* const pLoan = offer.FindOfferedLoan();
    ASSERT_NE(pLoan, nullptr);

    // Each pass opens a new dialog on the same offer, once accepting and once declining.
    for (bool const bAccept : {true, false})
    {
        m_Answers.clear();
        COfferLoanDialog dialog(m_pRZ5Gui, m_Set, &s_pGame->AccessSession(), offer);
        EXPECT_EQ(dialog.GetLeftCountry(), lender);
        // Both country slots of a loan dialog show the lender.
        EXPECT_EQ(dialog.GetRightCountry(), lender);
        EXPECT_TRUE(dialog.Update());
        Click(dialog, bAccept ? CRZ5Dialog::AGREE_BUTTON : CRZ5Dialog::DECLINE_BUTTON);
        // A second click on the same button must not post again: the count stays at one.
        Click(dialog, bAccept ? CRZ5Dialog::AGREE_BUTTON : CRZ5Dialog::DECLINE_BUTTON);
        ASSERT_EQ(m_Answers.size(), 1U);
        EXPECT_EQ(m_Answers[0]->GetType(), bAccept ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED);
        // After its answer, Update returns false and the dialog closes.
        EXPECT_FALSE(dialog.Update());
    }

    m_Answers.clear();
    COfferLoanDialog waiting(m_pRZ5Gui, m_Set, &s_pGame->AccessSession(), offer);
    // The lender takes its offered loan back, as if the loan had gone elsewhere; once that
    // succeeds, the test deletes the loan itself.
    ASSERT_TRUE(Game()->GetCountry(lender)->TakeOfferedLoan(pLoan));
    delete pLoan;
    // With the loan gone, Update closes the waiting dialog without posting any answer.
    EXPECT_FALSE(waiting.Update());
    EXPECT_TRUE(m_Answers.empty()) << "a loan gone elsewhere closes the dialog without an answer";
}

TEST_F(AnswersAtWar, EachKindOfRequestOpensItsDialogBehindItsIcon)
{
    CCountryTag const actor = TagOf("CRV");
    CRZ5Date const today = Game()->GetDate();
    // One request of each kind, all from CRV to the player, each paired below with the dialog
    // index and dialog class the factory must produce.
    CMilitaryAccessAction const asked(actor, Player(), today);
    COfferMilitaryAccessAction const offered(actor, Player(), today);
    CAllianceAction const alliance(actor, Player(), today);
    CSellProvince const sale(actor, Player(), today, 120, 1);
    // A row: the request, the index CreateDiplomaticDialog must report, and a check of the
    // dialog's class.
    struct SKindCase
    {
        CDiplomaticAction const* m_pRequest;
        EDiplomacyDialogIndex m_eKind;
        bool (*m_pIsDialog)(CRZ5Dialog const*);
    };
    // Offered military access opens the same CAskMilitaryAccess class as asked access; the two
    // differ only in the reported index.
    SKindCase const cases[] = {
        {&asked, ASK_MILITARY_ACCESS_DIALOG,
         [](CRZ5Dialog const* p) { return dynamic_cast<CAskMilitaryAccess const*>(p) != nullptr; }},
        {&offered, OFFER_MILITARY_ACCESS_DIALOG,
         [](CRZ5Dialog const* p) { return dynamic_cast<CAskMilitaryAccess const*>(p) != nullptr; }},
        {&alliance, ALLIANCE_DIALOG,
         [](CRZ5Dialog const* p) { return dynamic_cast<CAskAlliance const*>(p) != nullptr; }},
        {&sale, PROVINCE_SALE_DIALOG,
         [](CRZ5Dialog const* p) { return dynamic_cast<CSellProvinceRequest const*>(p) != nullptr; }},
    };
    for (SKindCase const& row : cases)
    {
        // The factory returns the dialog, owned by m_pDialog, together with the index of its kind.
        SRequestDialog const made = CreateDiplomaticDialog(Context(), *row.m_pRequest);
        ASSERT_NE(made.m_pDialog, nullptr) << row.m_eKind;
        EXPECT_EQ(made.m_eKind, row.m_eKind);
        EXPECT_TRUE(row.m_pIsDialog(made.m_pDialog.get())) << row.m_eKind;
        ASSERT_NE(made.m_pDialog->GetWindow(), nullptr);
        // The title box must show the request's own name.
        CTextBox const* const pTitle = made.m_pDialog->GetWindow()->GetTextBox(CString(CRZ5Dialog::TITLE_BOX));
        ASSERT_NE(pTitle, nullptr);
        EXPECT_EQ(pTitle->GetText(), row.m_pRequest->GetName()) << "the title of the kind's tag";
    }
    // An answer is no request: no dialog.
    CAllianceAction answered(actor, Player(), today);
    // An ACCEPTED alliance is an answer, not a request: the factory returns no dialog and posts
    // nothing.
    answered.SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(CreateDiplomaticDialog(Context(), answered).m_pDialog, nullptr);
    EXPECT_TRUE(m_Answers.empty());
}
} // namespace
