// Loan offers: the borrower's score, the loan a request makes and what the answers do with it, identities and terms
// from the wire, descriptions and the written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "game/country/loan.h"
#include "game/diplomacy/incomingactions.h"
#include "game/diplomacy/offerloanaction.h"
#include "tests/game/diplomacy/dealsfixture.h"

namespace
{
// Both tags are three characters long. The load test replaces exactly three characters at the
// lender's tag with the borrower's, so it depends on that length.
char const LENDER[] = "EBH";
char const BORROWER[] = "HRN";

// The fixture gives the lender three diplomats and 5000 in its treasury, and starts the borrower
// at zero. That way, money received on acceptance shows up as an exact treasury such as
// CFixedPoint(300).
class loan_offer : public dealstest::deals_game
{
protected:
    void SetUp() override
    {
        dealstest::deals_game::SetUp();
        // Diplomats matter because a lender with none cannot select the offer; the selection test
        // sets this count to zero and back.
        SetDiplomats(LENDER, 3);
        SetTreasury(LENDER, CFixedPoint(5000));
        // Each score row sets the borrower's treasury afresh, so this zero only holds for the
        // tests that hand money over.
        SetTreasury(BORROWER, CFixedPoint(0));
    }

    // The lender is the actor and the borrower the recipient, dated today. Each call returns a
    // fresh request owned by the caller, so rows never share one offer.
    std::unique_ptr<COfferLoan> Offer(int32_t amount, int32_t interest, int32_t duration)
    {
        return std::make_unique<COfferLoan>(Tag(LENDER), Tag(BORROWER), amount, interest, duration,
                                            CCurrentGameState::Today());
    }

    // The borrower's estimated monthly income in thousandths.
    int64_t Income() const { return Country(BORROWER)->GetEstimatedMonthlyIncome().GetUnderlyingValue(); }
    // Whole ducats at least the given multiple of the borrower's monthly income.
    int32_t Months(int32_t times) const { return static_cast<int32_t>((times * Income() + 999) / 1000); }

    // This returns null for any action of another class; the factory test uses that to check which
    // type the keyword produced.
    static COfferLoan* AsLoanOffer(CDiplomaticAction* pAction) { return dynamic_cast<COfferLoan*>(pAction); }

    // The copy of the request that reached the borrower.
    COfferLoan const& ArrivedRequest()
    {
        // The count check is non-fatal. Callers copy the returned action rather than keep the
        // reference into the borrower's incoming list.
        auto const& incoming = Country(BORROWER)->GetIncommingActions();
        EXPECT_EQ(incoming.GetCount(), 1);
        return *dynamic_cast<COfferLoan const*>(*incoming.begin());
    }
};

// The borrower's score, its terms measured in months of its own income.
struct SLoanScoreRow
{
    // This is the case name shown by SCOPED_TRACE when a row fails.
    char const* name;
    // Interest is the percentage the row names, for example 26 for "26 percent never is".
    int32_t interest;
    // The amount is given as a multiple of the borrower's monthly income; Months turns it into
    // whole ducats, rounding up.
    int32_t amountMonths;
    int32_t duration;
    // The treasury is also a multiple of income, but it is set in thousandths without rounding.
    int32_t treasuryMonths;
    // Debts already owed are added as one loan of this many months of income. They are only added
    // when the value is above zero.
    int32_t owedMonths;
    // When true, the lender is given loan income just over a fifth of its own monthly income
    // before scoring.
    bool lenderLivesOffLoans;
    // The expected score is 100 or 0; the table checks only the two ends.
    int32_t expected;
};

TEST_F(loan_offer, borrower_accepts_by_its_income_treasury_debts_and_the_terms)
{
    // Income is in thousandths, so 1000 is one ducat.
    ASSERT_GT(Income(), 1000) << "the table needs a borrower with more than a ducat of income";
    // The rows pair cases on either side of each limit. For example, debts of 200 plus 60 months
    // total 260, past 250, and are refused, while 200 plus 40 total 240 and are taken.
    SLoanScoreRow const rows[] = {
        {"no interest is always taken", 0, 3, 600, 100, 0, false, 100},
        {"one percent is always taken", 1, 3, 600, 100, 0, false, 100},
        {"a fair loan is taken", 10, 10, 10, 0, 0, false, 100},
        {"25 percent may still be taken", 25, 10, 4, 0, 0, false, 100},
        {"26 percent never is", 26, 10, 1, 0, 0, false, 0},
        {"less than four months of income is refused", 10, 3, 10, 0, 0, false, 0},
        {"interest over its whole term beyond the amount is refused", 10, 10, 11, 0, 0, false, 0},
        {"a treasury of 25 months of income refuses two percent", 2, 10, 12, 25, 0, false, 0},
        {"a treasury of 23 months of income takes two percent", 2, 10, 12, 23, 0, false, 100},
        {"a year's interest beyond twelve months of income is refused", 25, 50, 2, 0, 0, false, 0},
        {"a year's interest within twelve months of income is taken", 20, 50, 2, 0, 0, false, 100},
        {"debts beyond 250 months of income are refused", 2, 200, 1, 0, 60, false, 0},
        {"debts within 250 months of income are taken", 2, 200, 1, 0, 40, false, 100},
        {"a lender living off its loans is refused", 10, 10, 10, 0, 0, true, 0},
    };
    for (SLoanScoreRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both treasury and income are in thousandths. With treasuryMonths 25, the borrower holds
        // 25 times its monthly income.
        SetTreasury(BORROWER, CFixedPoint(0) + Thousandths(static_cast<int32_t>(row.treasuryMonths * Income())));
        CCountry* const pBorrower = Country(BORROWER);
        if (row.owedMonths > 0)
        {
            // The old debt has an empty lender tag and identity, 5 interest and 12 months. It is
            // cancelled again at the end of the row.
            pBorrower->AddLoan(new CLoan(CCountryTag(), CID(), 5, Months(row.owedMonths), 12, false));
        }
        CCountry* const pLender = Country(LENDER);
        if (row.lenderLivesOffLoans)
        {
            // Adding one puts the lender's loan income just past a fifth of its estimated monthly
            // income.
            pLender->GetLedger().AddIncome(INCOME_LOAN, pLender->GetEstimatedMonthlyIncome() * CFixedPoint(2) / CFixedPoint(10) + CFixedPoint(1));
            // Closing the month records that income in the ledger the score reads.
            pLender->GetLedger().UpdateMonth();
        }
        std::unique_ptr<COfferLoan> const pOffer = Offer(Months(row.amountMonths), row.interest, row.duration);
        // The real offer is scored from its own terms.
        EXPECT_EQ(pOffer->GetAIAcceptance(), row.expected);
        // The same terms in a loan under test, as the computer's planning asks.
        CLoan const planned(Tag(LENDER), CID(), row.interest, Months(row.amountMonths), row.duration, false);
        // Alone, this offer (1 ducat, 50 interest, 1 month) scores 0, since it is far under four
        // months of income. That makes it a useful host for the planned loan.
        std::unique_ptr<COfferLoan> const pOther = Offer(1, 50, 1);
        // GetTempAIAcceptance scores the given loan instead of the offer's own terms, so it must
        // match the real offer's score.
        EXPECT_EQ(pOther->GetTempAIAcceptance(&planned), row.expected);
        // Afterwards the offer scores its own terms again; a score left over from the planned loan
        // would show as 100 here.
        EXPECT_EQ(pOther->GetAIAcceptance(), 0) << "the loan under test is forgotten";
        // The list is copied first because ExecuteCancelLoan removes each loan from the borrower's
        // list while the loop walks it.
        for (CLoan* pLoan : CList<CLoan*>(pBorrower->GetLoans()))
        {
            pBorrower->ExecuteCancelLoan(pLoan);
        }
        if (row.lenderLivesOffLoans)
        {
            // A second closed month without loan income takes the lender back out of the "lives
            // off loans" case for the next rows.
            pLender->GetLedger().UpdateMonth();
        }
    }
}

TEST_F(loan_offer, a_request_makes_the_loan_and_an_acceptance_hands_it_over_with_the_money)
{
    // The borrower is the player, so its acceptance notice counts as ACCEPTLOAN and the other
    // side's notice is not counted.
    PlayAs(BORROWER);
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    CFixedPoint const lenderBefore = Country(LENDER)->GetTreasury();
    CFixedPoint const prestigeBefore = Country(BORROWER)->GetPrestige();
    // Sending the request alone already creates the loan and holds it at the lender.
    Send(*pOffer);

    CID const id = pOffer->GetLoanID();
    // The loan gets a dynamic identity at send time, and the request records it, so a later answer
    // can find the loan by that identity alone.
    ASSERT_TRUE(id.IsDynamic());
    CLoan* const pLoan = Country(LENDER)->FindOfferedLoan(id);
    ASSERT_NE(pLoan, nullptr);
    // The identity is registered with CReferenceObject, and it maps back to the very loan the
    // lender holds.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(id, CString()), pLoan);
    EXPECT_EQ(pLoan->GetAmount(), 300);
    EXPECT_EQ(pLoan->GetInterest(), 5);
    CRZ5Date due = CCurrentGameState::Today();
    due.AddMonths(24);
    // The expiry date is today plus the duration in months, here 24.
    EXPECT_EQ(pLoan->GetExpiryDate(), due);
    EXPECT_TRUE(Country(BORROWER)->GetLoans().IsEmpty());
    // No money moves while the offer waits for an answer.
    EXPECT_EQ(Country(LENDER)->GetTreasury(), lenderBefore);
    COfferLoan const request = ArrivedRequest();
    EXPECT_EQ(request.GetLoanID(), id);
    // A request needs an answer before anything is handed over.
    EXPECT_TRUE(request.RequireAcceptance());

    // Accepting moves the same loan object from the lender's offered loans to the borrower's
    // loans. It also moves 300 from one treasury to the other.
    Answer(request, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Country(BORROWER)->FindLoan(id), pLoan);
    EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), CFixedPoint(300));
    EXPECT_EQ(Country(LENDER)->GetTreasury(), lenderBefore - CFixedPoint(300));
    // Both ledgers book the 300 this month: as loan income for the borrower and as loan expense
    // for the lender.
    EXPECT_EQ(Country(BORROWER)->GetLedger().GetThisMonthsIncome(INCOME_LOAN), CFixedPoint(300));
    EXPECT_EQ(Country(LENDER)->GetLedger().GetThisMonthsExpense(EXPENSE_LOAN), CFixedPoint(300));
    // The borrower loses 20 thousandths of prestige for taking the loan.
    EXPECT_EQ(Country(BORROWER)->GetPrestige(), prestigeBefore - Thousandths(20));
    EXPECT_EQ(Messages("ACCEPTLOAN"), 1);
    EXPECT_EQ(Messages("ACCEPTLOANOTHER"), 0);

    // A second acceptance finds no loan waiting and changes nothing.
    std::unique_ptr<CDiplomaticAction> const pAgain = request.Clone();
    // The cloned answer names the same identity, but that loan is no longer on offer.
    pAgain->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pAgain));
    // Sending it anyway must not add a second loan or pay out again.
    Send(*pAgain);
    EXPECT_EQ(Country(BORROWER)->GetLoans().GetCount(), 1);
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), CFixedPoint(300));
}

TEST_F(loan_offer, a_declined_loan_is_freed_once_and_answers_after_it_change_nothing)
{
    // The lender is the player, so the borrower's refusal reaches it as DECLINELOANOTHER.
    PlayAs(LENDER);
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    Send(*pOffer);
    CID const id = pOffer->GetLoanID();
    COfferLoan const request = ArrivedRequest();
    // The lender's treasury is read after sending, so this check also shows that no money moves at
    // send time.
    CFixedPoint const lenderBefore = Country(LENDER)->GetTreasury();

    // Declining unregisters the loan's identity and empties the lender's offered loans.
    Answer(request, CDiplomaticAction::DECLINED);
    EXPECT_EQ(CReferenceObject::GetObjectFromID(id, CString()), nullptr);
    EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
    EXPECT_EQ(Messages("DECLINELOANOTHER"), 1);

    // Both late answers name the freed identity. Neither may execute, and the message count
    // afterwards shows that neither sends another notice.
    for (CDiplomaticAction::EType const type : {CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
    {
        std::unique_ptr<CDiplomaticAction> const pLate = request.Clone();
        pLate->SetType(type);
        EXPECT_FALSE(WouldExecute(*pLate));
        Send(*pLate);
    }
    EXPECT_TRUE(Country(BORROWER)->GetLoans().IsEmpty());
    EXPECT_EQ(Country(LENDER)->GetTreasury(), lenderBefore);
    // The borrower's treasury is still the zero set in SetUp.
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), CFixedPoint(0));
    EXPECT_EQ(Messages("DECLINELOANOTHER"), 1);
}

TEST_F(loan_offer, a_loan_on_offer_waits_through_a_save_and_the_answer_after_the_load_finds_it)
{
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    Send(*pOffer);
    CID const id = pOffer->GetLoanID();
    COfferLoan const request = ArrivedRequest();
    CLoan const* const pOffered = Country(LENDER)->FindOfferedLoan(id);
    ASSERT_NE(pOffered, nullptr);
    CRZ5Date const due = pOffered->GetExpiryDate();
    // The text save writes the waiting loan as an offered_loan block; the damaged-load test edits
    // that block.
    EXPECT_NE(Saved(false).find("offered_loan"), std::string::npos);
    // Each format is loaded from its own bytes. Saving again must give the same bytes, so a load
    // neither adds to nor drops the offer.
    for (bool const binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string const bytes = Saved(binary);
        CString problem;
        ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("offered"), problem)) << problem.GetCharPtr();
        // Byte equality also shows that reloading does not duplicate the offered loan.
        EXPECT_EQ(Saved(binary), bytes);
        CLoan const* const pLoaded = Country(LENDER)->FindOfferedLoan(id);
        ASSERT_NE(pLoaded, nullptr);
        // After a load, the identity must again map to the loaded loan, not to an object from
        // before the load.
        EXPECT_EQ(CReferenceObject::GetObjectFromID(id, CString()), pLoaded);
        EXPECT_EQ(pLoaded->GetAmount(), 300);
        EXPECT_EQ(pLoaded->GetInterest(), 5);
        EXPECT_EQ(pLoaded->GetExpiryDate(), due);
        // The borrower still awaits the request, so an answer is accepted after the loads.
        EXPECT_EQ(Country(BORROWER)->GetAwaitedRequests().GetCount(), 1);
    }
    std::unique_ptr<CDiplomaticAction> const pAcceptance = request.Clone();
    pAcceptance->SetType(CDiplomaticAction::ACCEPTED);
    // The request was cloned before the loads, yet its identity still finds the reloaded loan.
    ASSERT_TRUE(WouldExecute(*pAcceptance));
    Send(*pAcceptance);
    EXPECT_NE(Country(BORROWER)->FindLoan(id), nullptr);
    EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), CFixedPoint(300));
}

TEST_F(loan_offer, a_saved_offer_that_is_not_the_lenders_own_or_is_doubled_is_left_out_of_a_load)
{
    Send(*Offer(300, 5, 24));
    std::string const text = Saved(false);
    // The block runs from "offered_loan" to the first closing brace after the line holding
    // expiry_date.
    std::size_t const at = text.find("offered_loan");
    ASSERT_NE(at, std::string::npos);
    // The first occurrence of the lender's tag after the block start is taken to be its lender
    // field.
    std::size_t const lender = text.find(LENDER, at);
    ASSERT_NE(lender, std::string::npos);
    std::size_t const lineEnd = text.find('\n', text.find("expiry_date", at));
    std::size_t const blockEnd = text.find('}', lineEnd) + 1;
    std::string const block = text.substr(at, blockEnd - at);
    // The four damaged forms are the lender replaced by the borrower, the block written twice, the
    // block replaced by a number, and a block missing its other fields.
    std::string const cases[] = {
        std::string(text).replace(lender, 3, BORROWER),
        text.substr(0, blockEnd) + "\n" + block + text.substr(blockEnd),
        text.substr(0, at) + "offered_loan = 7\n" + text.substr(blockEnd),
        text.substr(0, at) + "offered_loan = { lender = " + LENDER + " amount = 300 }\n" + text.substr(blockEnd),
    };
    for (std::string const& damaged : cases)
    {
        CString problem;
        // Whether the load reports success is not checked. Only the countries' state afterwards
        // matters.
        m_pGame->LoadFromBytes(damaged, CString("damaged"), problem);
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            int32_t held = 0;
            for (CLoan const* pLoan : pCountry->GetOfferedLoans())
            {
                // Every loan that survives the load must be held by its own lender, be dynamic and
                // registered under its identity, and at most one may remain per country.
                EXPECT_EQ(pLoan->GetLender().GetID(), pCountry->GetCountryTag().GetID());
                EXPECT_TRUE(pLoan->GetID().IsDynamic());
                EXPECT_EQ(CReferenceObject::GetObjectFromID(pLoan->GetID(), CString()), pLoan);
                ++held;
            }
            EXPECT_LE(held, 1) << pCountry->GetCountryTag().GetTag();
        }
    }
}

TEST_F(loan_offer, a_computer_run_borrower_answers_by_its_score)
{
    struct SRow
    {
        int32_t interest;
        bool taken;
    };
    for (SRow const row : {SRow{1, true}, SRow{26, false}})
    {
        SCOPED_TRACE(row.interest);
        // This runs each round before the request is sent.
        Status(LENDER, BORROWER).SendDiplomat(CRZ5Date());
        std::unique_ptr<COfferLoan> const pOffer = Offer(300, row.interest, 24);
        Send(*pOffer);
        ASSERT_NE(Country(LENDER)->FindOfferedLoan(pOffer->GetLoanID()), nullptr);
        // The highest draw: only a score of 100 accepts.
        incoming::AnswerByComputer(*Country(BORROWER), &Session(), [] { return 99; });
        // The computer answers by emptying the borrower's incoming list and posting its answer.
        // ExecutePosted then carries the answer out.
        EXPECT_TRUE(Country(BORROWER)->GetIncommingActions().IsEmpty());
        ExecutePosted();
        // At 1 percent the score is 100 and the loan is taken. At 26 percent it is refused, and
        // its identity is freed.
        EXPECT_EQ(Country(BORROWER)->FindLoan(pOffer->GetLoanID()) != nullptr, row.taken);
        EXPECT_EQ(CReferenceObject::GetObjectFromID(pOffer->GetLoanID(), CString()) != nullptr, row.taken);
        // Either answer leaves nothing on offer at the lender.
        EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
        // The lender's incoming actions are cleared so the next round starts from an empty list.
        Country(LENDER)->ClearIncomingActions();
    }
}

TEST_F(loan_offer, an_answer_after_war_broke_out_changes_nothing)
{
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    Send(*pOffer);
    COfferLoan const request = ArrivedRequest();
    // War breaks out after the request arrived but before it is answered.
    AtWar(LENDER, BORROWER);
    // At war, the request can no longer be selected.
    EXPECT_FALSE(request.IsSelecable());
    std::unique_ptr<CDiplomaticAction> const pAnswer = request.Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pAnswer));
    Send(*pAnswer);
    EXPECT_TRUE(Country(BORROWER)->GetLoans().IsEmpty());
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), CFixedPoint(0));
    // A refused late answer neither hands the loan over nor frees it.
    EXPECT_EQ(Country(LENDER)->GetOfferedLoans().GetCount(), 1) << "the lender still holds the offer";
}

TEST_F(loan_offer, a_loan_identity_from_the_wire_names_the_offered_loan_or_nothing_happens)
{
    // Another country's bank loan is registered under a dynamic identity.
    CLoan* const pBankLoan = Country(BORROWER)->ExecuteTakeBankLoan(CReferenceObject::GetUniqueID());
    // The bank loan registers a dynamic identity that belongs to a loan the borrower holds, not to
    // any offer.
    ASSERT_NE(pBankLoan, nullptr);
    CID const taken = pBankLoan->GetID();
    CReferenceObject stranger(CReferenceObject::GetUniqueID(), CString());
    CFixedPoint const borrowerBefore = Country(BORROWER)->GetTreasury();

    struct SIdentityRow
    {
        char const* name;
        CID id;
    };
    // A request arriving with an identity already set is always invalid, whatever that identity
    // is; only sending assigns one.
    SIdentityRow const requests[] = {
        {"no identity", CID()},
        {"a static identity", CID(17, 3)},
        {"the identity of a registered loan", taken},
        {"the identity of an object of another class", stranger.GetID()},
    };
    for (SIdentityRow const& row : requests)
    {
        SCOPED_TRACE(row.name);
        COfferLoan request(Tag(LENDER), Tag(BORROWER), 300, 5, 24, CCurrentGameState::Today());
        request.SetLoanID(row.id);
        auto const pCommand = std::make_unique<CDiplomaticActionCommand>(request.Clone());
        EXPECT_FALSE(pCommand->IsValid());
        // Both the command and the bare action are executed, so the refusal is checked on both
        // paths.
        pCommand->Execute();
        request.Execute();
        EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
    }
    // A request carrying an existing identity must not replace that object in the registry.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(taken, CString()), pBankLoan) << "a registered object is never replaced";
    EXPECT_EQ(CReferenceObject::GetObjectFromID(stranger.GetID(), CString()), &stranger);

    // Each answer names an identity that no offered loan holds. The bank loan's identity is among
    // them, so an answer must not take a loan the lender never offered.
    SIdentityRow const answers[] = {
        {"an identity nothing holds", CReferenceObject::GetUniqueID()},
        {"the borrower's own bank loan", taken},
        {"an object of another class", stranger.GetID()},
    };
    for (CDiplomaticAction::EType const type : {CDiplomaticAction::ACCEPTED, CDiplomaticAction::DECLINED})
    {
        for (SIdentityRow const& row : answers)
        {
            SCOPED_TRACE(row.name);
            COfferLoan answer(Tag(LENDER), Tag(BORROWER), 300, 5, 24, CCurrentGameState::Today());
            answer.SetType(type);
            answer.SetLoanID(row.id);
            auto const pCommand = std::make_unique<CDiplomaticActionCommand>(answer.Clone());
            EXPECT_FALSE(pCommand->IsValid());
            pCommand->Execute();
            answer.Execute();
        }
    }
    EXPECT_EQ(CReferenceObject::GetObjectFromID(taken, CString()), pBankLoan);
    EXPECT_EQ(Country(BORROWER)->GetLoans().GetCount(), 1);
    // The borrower still has only its bank loan, and its treasury has not changed.
    EXPECT_EQ(Country(BORROWER)->GetTreasury(), borrowerBefore);
}

TEST_F(loan_offer, terms_outside_their_ranges_are_refused)
{
    struct STermsRow
    {
        int32_t amount;
        int32_t interest;
        int32_t duration;
        bool valid;
    };
    // The accepted ranges are inclusive: amount 1 to 99999, interest 0 to 100, duration 1 to 600.
    // Each refused row sits one step past an end or below zero.
    STermsRow const rows[] = {
        {1, 0, 1, true},        {99999, 100, 600, true}, {0, 5, 12, false},     {-300, 5, 12, false},
        {100000, 5, 12, false}, {300, -1, 12, false},    {300, 101, 12, false}, {300, 5, 0, false},
        {300, 5, -12, false},   {300, 5, 601, false},
    };
    for (STermsRow const& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.amount << " at " << row.interest << "% for " << row.duration);
        std::unique_ptr<COfferLoan> const pOffer = Offer(row.amount, row.interest, row.duration);
        EXPECT_EQ(pOffer->HasValidTerms(), row.valid);
        // WouldExecute follows HasValidTerms, so invalid terms never execute.
        EXPECT_EQ(WouldExecute(*pOffer), row.valid);
    }
    // Terms read from the wire outside their ranges are logged and refused.
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    // The command is written in text form so its interest field can be edited as a string.
    std::string text = actiontest::Written(*actiontest::CommandOf(*pOffer), false);
    std::string const interest = "interest=5";
    std::size_t const at = text.find(interest);
    ASSERT_NE(at, std::string::npos) << text;
    // An interest of -7 is below the range's zero.
    text.replace(at, interest.size(), "interest=-7");
    std::unique_ptr<CCommand> const pRead = actiontest::ReadBack(text, false);
    ASSERT_NE(pRead, nullptr);
    EXPECT_FALSE(pRead->IsValid());
    // Reading the command logs exactly one game error whose text contains "outside".
    EXPECT_EQ(Log().Count(GameError.GetKey(), "outside"), 1);
    pRead->Execute();
    // Even when forced to execute, the invalid command offers no loan.
    EXPECT_TRUE(Country(LENDER)->GetOfferedLoans().IsEmpty());
}

TEST_F(loan_offer, names_descriptions_and_selection)
{
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    EXPECT_EQ(std::string(pOffer->GetName().GetCharPtr()), "Offer a loan");
    EXPECT_EQ(std::string(pOffer->GetDescription().GetCharPtr()),
              "Lend them money at interest, for them to accept or decline.");
    EXPECT_EQ(std::string(pOffer->GetRequestDescription().GetCharPtr()), "Do you wish to offer them this loan?");
    EXPECT_EQ(pOffer->GetToken(), KEYWORD_OFFERLOAN);
    EXPECT_TRUE(pOffer->IsSelecable());
    // With no diplomats the offer cannot be selected. With one it can again, until war blocks it.
    SetDiplomats(LENDER, 0);
    EXPECT_FALSE(pOffer->IsSelecable());
    SetDiplomats(LENDER, 1);
    AtWar(LENDER, BORROWER);
    EXPECT_FALSE(pOffer->IsSelecable());
    // At war the description changes to explain why the offer cannot be made.
    EXPECT_EQ(std::string(pOffer->GetDescription().GetCharPtr()),
              "We cannot lend money to a country we are at war with.");
    pOffer->SetType(CDiplomaticAction::DECLINED);
    // A declined offer needs no further answer.
    EXPECT_FALSE(pOffer->RequireAcceptance());
}

TEST_F(loan_offer, the_factory_makes_an_empty_offer_and_its_command_round_trips)
{
    std::unique_ptr<CDiplomaticAction> pEmpty = CCountry::CreateEmptyAction(KEYWORD_OFFERLOAN);
    ASSERT_NE(AsLoanOffer(pEmpty.get()), nullptr);
    // The factory's empty offer is a request with a true value.
    EXPECT_TRUE(pEmpty->IsRequest());
    EXPECT_TRUE(pEmpty->GetValue());

    std::unique_ptr<COfferLoan> const pOffer = Offer(1234, 7, 36);
    // The written form must round-trip both as a request and as an acceptance.
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pOffer));
    pOffer->SetType(CDiplomaticAction::ACCEPTED);
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pOffer));
    std::unique_ptr<CDiplomaticAction> const pCopy = pOffer->Clone();
    auto const* const pCopied = AsLoanOffer(pCopy.get());
    ASSERT_NE(pCopied, nullptr);
    EXPECT_EQ(pCopied->GetAmount(), 1234);
    EXPECT_EQ(pCopied->GetInterest(), 7);
    EXPECT_EQ(pCopied->GetDuration(), 36);
    // A clone keeps the loan identity, so an answer made from a clone still finds the loan.
    EXPECT_EQ(pCopied->GetLoanID(), pOffer->GetLoanID());
}

TEST_F(loan_offer, damaged_commands_never_harm)
{
    std::unique_ptr<COfferLoan> const pOffer = Offer(300, 5, 24);
    // Damaged forms of a request and of a refusal are both tried.
    actiontest::ExpectDamagedFormsAreHarmless(*pOffer);
    pOffer->SetType(CDiplomaticAction::DECLINED);
    actiontest::ExpectDamagedFormsAreHarmless(*pOffer);
    // Whatever was read, every loan the lender holds is the one registered under its identity.
    for (CLoan const* pLoan : Country(LENDER)->GetOfferedLoans())
    {
        // Whatever damaged commands did, the registry must still map each offered loan's identity
        // to that loan.
        EXPECT_EQ(CReferenceObject::GetObjectFromID(pLoan->GetID(), CString()), pLoan);
    }
}
} // namespace
