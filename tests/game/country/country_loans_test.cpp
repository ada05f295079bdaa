// Inflation and its rates, loans from countries and from the bank, their interest and their settlement when due,
// the loan commands, bankruptcy and war taxes, and the loans in the country's save block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "economyfixture.h"
#include "game/commands/economycommands.h"
#include "game/commands/gamecommand.h"
#include "game/country/loan.h"
#include "game/world/rz5idler.h"
#include "game/rules/advisortype.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"

using namespace economytest;

namespace
{
using support::SavedMembers;

class country_loans : public economy_world
{
protected:
    // A loan of the amount at the interest from the lender, due on the date; owned by the country.
    static CLoan* Lend(CCountry& borrower, CCountryTag const& lender, int32_t interest, int32_t amount,
                       CRZ5Date const& expiry)
    {
        auto* const pLoan = new CLoan(lender, CReferenceObject::GetUniqueID(), interest, amount, 0, true);
        pLoan->SetExpiryDate(expiry);
        borrower.AddLoan(pLoan);
        return pLoan;
    }
    static void SetEstimate(CCountry& country, std::string const& value)
    {
        support::CMemoryReader reader("estimated_monthly_income = " + value + "\n");
        country.Read(*reader);
    }
};
} // namespace

// Each case clears the country, adds two amounts of inflation in thousandths and expects the
// clamped sum. For example, 3 plus -10 would be -7, which is held at 0, while 3 plus 2 stays 5;
// both 0 - 0.001 and 0.001 - 0.001 end at 0.
TEST_F(country_loans, InflationNeverFallsBelowZero)
{
    struct SCase
    {
        int32_t m_nStart;
        int32_t m_nAdded;
        int32_t m_nResult;
    };
    // Fields are start, added and expected result, all in thousandths and turned into fixed point
    // by Thousandths.
    SCase const cases[] = { { 3000, -10000, 0 }, { 3000, 2000, 5000 }, { 0, -1, 0 }, { 1, -1, 0 }, { 0, 250, 250 } };
    for (SCase const& entry : cases)
    {
        CCountry& country = Country("SRN");
        country.Clear();
        country.AddInflation(Thousandths(entry.m_nStart));
        country.AddInflation(Thousandths(entry.m_nAdded));
        EXPECT_EQ(Thousandths(entry.m_nResult), country.GetInflation()) << entry.m_nStart << " " << entry.m_nAdded;
    }
}

TEST_F(country_loans, InflationFromGoldIsTheGoldShareAboveTheThreshold)
{
    // Threshold 0.25, factor 1.
    SetDefines("economy = { 0.1 -0.01 6 20 100 13 0.25 1 }");
    struct SCase
    {
        int32_t m_nGold;
        int32_t m_nTax;
        int32_t m_nProduction;
        int32_t m_nTrade;
        int32_t m_nResult;
    };
    SCase const cases[] = {
        { 50, 30, 20, 0, 250 },  // 0.5 - 0.25
        { 0, 0, 0, 0, 0 },       // no income of the four kinds
        { 10, 90, 0, 0, 0 },     // 0.1 is below the threshold
        { 50, 0, 0, 0, 750 },    // all gold
        { 30, 30, 0, 30, 83 },   // 1/3 is 0.333, less 0.25
        { -10, 5, 0, 0, 0 },     // a total of -5
    };
    // The gift income of 1000 added in each round would dwarf every total if it counted, so an
    // unchanged result shows that only the four listed kinds enter the share.
    for (SCase const& entry : cases)
    {
        CCountry& country = Country("SRN");
        country.Clear();
        country.AddIncome(INCOME_GOLD, CFixedPoint(entry.m_nGold));
        country.AddIncome(INCOME_TAX, CFixedPoint(entry.m_nTax));
        country.AddIncome(INCOME_PRODUCTION, CFixedPoint(entry.m_nProduction));
        country.AddIncome(INCOME_TRADE, CFixedPoint(entry.m_nTrade));
        // Income of other kinds does not count.
        country.AddIncome(INCOME_GIFT, CFixedPoint(1000));
        EXPECT_EQ(Thousandths(entry.m_nResult), country.GetInflationFromGold()) << entry.m_nGold;
    }
    // The sample world's factor of 0.003 on a share of 0.1 truncates to nothing.
    CDefines::UninitialiseInstance();
    // Once the defines are uninitialised, the sample world's own values apply, with a threshold of
    // 0.4 and a factor of 0.003 taken from the comment below.
    CCountry& country = Country("SRN");
    country.Clear();
    country.AddIncome(INCOME_GOLD, CFixedPoint(50));
    country.AddIncome(INCOME_TAX, CFixedPoint(50));
    // Half the income is gold here, and 0.5 - 0.4 = 0.1 times 0.003 is 0.0003, which truncates to
    // zero in thousandths.
    EXPECT_EQ(CFixedPoint(), country.GetInflationFromGold());
    country.AddIncome(INCOME_GOLD, CFixedPoint(400));
    // 450 / 500 = 0.9, less 0.4, times 0.003 = 0.0015, truncated.
    EXPECT_EQ(Thousandths(1), country.GetInflationFromGold());
}

TEST_F(country_loans, InflationFromTheBudgetAndItsReduction)
{
    CCountry& country = Country("SRN");
    // Inflation from the budget is expected to equal the share of the budget distributed to the
    // treasury.
    EXPECT_EQ(country.GetDistributionForTreasury(), country.GetInflationFromBudget());
    CFixedPoint const general = ModifierValue(country, MODIFIER_INFLATION_REDUCTION);
    EXPECT_EQ(general, country.GetInflationReduction());
    // The reduction modifier adds 0.120 to the general inflation reduction, checked just below
    // before the local part is tested.
    GiveModifier(country, "reduction");
    CFixedPoint const reduction = ModifierValue(country, MODIFIER_INFLATION_REDUCTION);
    CFixedPoint const local = ModifierValue(country, MODIFIER_INFLATION_REDUCTION_LOCAL);
    ASSERT_EQ(general + Thousandths(120), reduction);
    // Without a controlled province the local part is left out.
    EXPECT_EQ(reduction, country.GetInflationReduction());
    // Three owned provinces make the local reduction count, and the expectation adds a third of it
    // to the general value.
    for (int32_t id = 1; id <= 3; ++id)
    {
        Own(country, id);
    }
    EXPECT_EQ(reduction + local / CFixedPoint(3), country.GetInflationReduction());
}

TEST_F(country_loans, TheBankLendsByTheEstimatedIncome)
{
    struct SCase
    {
        int32_t m_nLoanSize;
        char const* m_pEstimate;
        int32_t m_nMaximum;
    };
    // Each case sets the loan size and the estimated monthly income, then expects the number of
    // bank loans allowed. The comments give the monthly cost of one loan and the estimate divided
    // by it, so 10 / 4.666 = 2.143 expects 3. The tiny or negative estimates still expect one
    // loan, and the last case checks a count far beyond the fixed-point range.
    SCase const cases[] = {
        { 200, "10", 3 },     // 1.666 + 3 = 4.666 a month; 10 / 4.666 = 2.143
        { 200, "-5", 1 },     // a negative estimate still allows one
        { 200, "0.001", 1 },  //
        { 59, "10", 21 },     // 0.491 + 0 a month; 20.366
        { 60, "10", 7 },      // 0.5 + 1; 6.666
        { 1, "10", 1251 },    // 0.008 a month
        { 1200, "100", 4 },   // 10 + 20; 3.333
        { 1, "20000", 2500001 }, // beyond the fixed-point range as a quotient
    };
    for (SCase const& entry : cases)
    {
        CCountry& country = Country("SRN");
        country.Clear();
        country.SetLoanSize(entry.m_nLoanSize);
        SetEstimate(country, entry.m_pEstimate);
        EXPECT_EQ(entry.m_nMaximum, country.GetMaximumBankLoans()) << entry.m_nLoanSize << " " << entry.m_pEstimate;
    }
    // After the table, a fresh country with an estimate of 10 takes bank loans until the limit is
    // reached, which happens after three.
    CCountry& country = Country("SRN");
    country.Clear();
    SetEstimate(country, "10");
    for (int32_t count = 0; count < 3; ++count)
    {
        EXPECT_TRUE(country.CanTakeBankLoan());
        // The empty tag marks a bank loan, so each of these counts against the limit.
        Lend(country, CCountryTag(), 10, 200, CRZ5Date(1458, 0, 0));
    }
    EXPECT_EQ(3, country.GetCurrentNumberOfBankLoans());
    EXPECT_FALSE(country.CanTakeBankLoan());
    // A loan from a country is no bank loan and leaves the limit alone.
    Lend(country, Tag("CRV"), 10, 200, CRZ5Date(1458, 0, 0));
    EXPECT_EQ(3, country.GetCurrentNumberOfBankLoans());
    // A loan size below 1 is kept at 1.
    country.SetLoanSize(0);
    EXPECT_EQ(1, country.GetLoanSize());
}

TEST_F(country_loans, TheBankInterestIsTenPercentMovedByTheModifierWithAFloor)
{
    CCountry& country = Country("SRN");
    // The check makes sure no modifier of this index is active, so the base value of 10 applies.
    ASSERT_EQ(CFixedPoint(), ModifierValue(country, 14));
    EXPECT_EQ(10, country.GetBankLoanInterest());
    GiveModifier(country, "dear_money");
    // The dear_money modifier adds 12.5, and 10 + 12.5 = 22.5 truncates to 22.
    EXPECT_EQ(22, country.GetBankLoanInterest()); // 10 + 12.5, truncated
    CCountry& other = Country("CRV");
    GiveModifier(other, "cheap_money");
    EXPECT_EQ(5, other.GetBankLoanInterest()); // 10 - 5, the sample's floor is 5
    // Under these defines the same cheap_money modifier gives 7 instead of 5, so the result
    // depends on the defines and not only on the modifier.
    SetDefines("economy = { 0.1 -0.01 6 20 100 13 0.4 0.003 5 12 7 }");
    EXPECT_EQ(7, other.GetBankLoanInterest());
}

TEST_F(country_loans, TheBankIsTheEmptyTagOrXXX)
{
    // Loans built with a 60 and false take their expiry from today rather than from a set date.
    // All three lenders are compared: the empty tag and the XXX tag count as the bank, a real
    // country does not.
    CLoan const empty(CCountryTag(), CID(), 10, 200, 60, false);
    CLoan const unknown(CCountryTag("XXX", 7), CID(), 10, 200, 60, false);
    CLoan const country(Tag("CRV"), CID(), 10, 200, 60, false);
    EXPECT_TRUE(empty.IsBankLoan());
    EXPECT_TRUE(unknown.IsBankLoan());
    EXPECT_FALSE(country.IsBankLoan());
    // Sixty months from today.
    EXPECT_EQ(CRZ5Date(1458, 4, 29), empty.GetExpiryDate());
}

TEST_F(country_loans, InterestIsPaidMonthlyAndALenderReceivesWhatWasPaid)
{
    CCountry& borrower = Country("SRN");
    CCountry& lender = Country("CRV");
    // Both loans go to the same borrower, one with the bank under the XXX tag and one with a
    // country lender.
    CLoan const* const pBank = Lend(borrower, CCountryTag("XXX", 0), 10, 200, CRZ5Date(1458, 0, 0));
    CLoan const* const pCountry = Lend(borrower, lender.GetCountryTag(), 12, 100, CRZ5Date(1458, 0, 0));
    // 10 / 1200 is 0.008 in fixed point, the division first.
    EXPECT_EQ(Thousandths(1600), pBank->GetMonthlyInterest());
    EXPECT_EQ(Thousandths(1000), pCountry->GetMonthlyInterest());

    // With 100 in the treasury both are paid in full: 100 - 1.6 - 1 = 97.4 and 2.6 of interest
    // expense. Only the lending country receives money, 1 booked as loan income.
    borrower.ChangeTreasury(CFixedPoint(100));
    borrower.BookLoanInterest();
    EXPECT_EQ(Thousandths(97400), borrower.GetTreasury());
    EXPECT_EQ(Thousandths(2600), borrower.GetLedger().GetExpense(EXPENSE_INTEREST));
    EXPECT_EQ(CFixedPoint(1), lender.GetTreasury());
    EXPECT_EQ(CFixedPoint(1), lender.GetLedger().GetIncome(INCOME_LOAN));

    // A computer-run borrower with 2 pays the bank 1.6 and its lender the 0.4 left.
    borrower.ChangeTreasury(CFixedPoint(2) - borrower.GetTreasury());
    borrower.BookLoanInterest();
    EXPECT_EQ(CFixedPoint(), borrower.GetTreasury());
    EXPECT_EQ(Thousandths(1400), lender.GetTreasury());
    EXPECT_EQ(Thousandths(4600), borrower.GetLedger().GetExpense(EXPENSE_INTEREST));
}

TEST_F(country_loans, AComputerRunCountrySettlesLoansOnOrAfterTheirExpiry)
{
    CCountry& borrower = Country("SRN");
    // Loans are placed nine days before today, on today and one day after, so both a passed date
    // and an exact match count as due.
    CRZ5Date const today = Game().GetDate();
    CRZ5Date before = today;
    before.AddDays(-9);
    CRZ5Date after = today;
    after.AddDays(1);
    Lend(borrower, CCountryTag(), 10, 200, before); // the exact day passed by
    Lend(borrower, CCountryTag(), 10, 200, today);
    CLoan* const pLater = Lend(borrower, CCountryTag(), 10, 200, after);
    // The country loan of 300 is due too, but the treasury of 50 set below could not pay it; the
    // treasury must stay at 50 afterwards.
    CLoan* const pCountry = Lend(borrower, Tag("CRV"), 10, 300, before);
    borrower.ChangeTreasury(CFixedPoint(50));

    borrower.SettleDueLoans();
    // Bank loans due disappear unpaid; the country's loan waits for its
    // command, asked for once and creating no money.
    ASSERT_EQ(2, borrower.GetLoans().GetCount());
    // Of the two loans left, the later bank loan stays at the head, so removing due loans keeps
    // the remaining ones in the order they were added.
    EXPECT_EQ(pLater, *borrower.GetLoans().GetHead());
    EXPECT_TRUE(pCountry->IsSettling());
    EXPECT_FALSE(pLater->IsSettling());
    EXPECT_EQ(CFixedPoint(50), borrower.GetTreasury());
    // A second pass asks nothing new: the country loan is already settling, and the count and the
    // treasury do not change.
    borrower.SettleDueLoans();
    EXPECT_EQ(2, borrower.GetLoans().GetCount());
    EXPECT_EQ(CFixedPoint(50), borrower.GetTreasury());

    // The next day the later loan falls due too.
    SetToday(after);
    // After today moves one day on, the later bank loan is removed, leaving only the settling
    // country loan.
    borrower.SettleDueLoans();
    ASSERT_EQ(1, borrower.GetLoans().GetCount());
    EXPECT_EQ(pCountry, *borrower.GetLoans().GetHead());

    // A country a person leads settles its loans itself.
    CCountry& human = Country("CRV");
    // Under a remote player's control, SettleDueLoans leaves the bank loan that is already past
    // due in place.
    Game().SetController(human.GetCountryTag(), CONTROLLER_REMOTE_PLAYER);
    Lend(human, CCountryTag(), 10, 200, before);
    human.SettleDueLoans();
    EXPECT_EQ(1, human.GetLoans().GetCount());
}

// The screen of the player of one country: notes the loans it is asked to settle.
class CLoanNotingIdler final : public CRZ5Idler
{
public:
    // Stands in for a player's screen: it reports a fixed player tag and no session, and records
    // each due loan it is told about instead of showing anything.
    explicit CLoanNotingIdler(CCountryTag const& player) : m_Player(player) {}
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return m_Player; }
    // The pairs are kept in call order, so a test can compare the exact sequence of requests.
    void OnLoanDue(CCountry& debtor, CLoan& loan) override { m_Asked.emplace_back(&debtor, &loan); }

    CCountryTag m_Player;
    // Filled only by OnLoanDue and never cleared, so it holds every request since the screen was
    // made.
    std::vector<std::pair<CCountry*, CLoan*>> m_Asked;
};

TEST_F(country_loans, TheLocalPlayersDueLoansAreHandedToTheScreenAndStayUntilAnswered)
{
    CCountry& borrower = Country("SRN");
    CRZ5Date const today = Game().GetDate();
    CRZ5Date later = today;
    later.AddDays(1);
    CLoan* const pBank = Lend(borrower, CCountryTag(), 10, 200, today);
    CLoan* const pCountry = Lend(borrower, Tag("CRV"), 10, 300, today);
    Lend(borrower, CCountryTag(), 10, 200, later);
    borrower.ChangeTreasury(CFixedPoint(50));
    // The fixture's owner is saved and put back after each use of a test screen, so nothing later
    // keeps a pointer to a local object that goes out of scope.
    CRZ5Idler* const pOwner = borrower.GetGraphicsOwner();
    CLoanNotingIdler screen(borrower.GetCountryTag());
    borrower.SetGraphicsOwner(&screen);
    borrower.SettleDueLoans();
    borrower.SetGraphicsOwner(pOwner);
    using SAsked = std::pair<CCountry*, CLoan*>;
    // Both loans due today are handed over, bank first and in the order they were added; the loan
    // due tomorrow is not.
    EXPECT_EQ(screen.m_Asked, (std::vector<SAsked>{{&borrower, pBank}, {&borrower, pCountry}}));
    EXPECT_EQ(3, borrower.GetLoans().GetCount()) << "nothing is settled before the player answers";
    EXPECT_EQ(CFixedPoint(50), borrower.GetTreasury());

    // Another machine's screen, whose player leads another country, is never asked.
    CLoanNotingIdler elsewhere(Tag("CRV"));
    borrower.SetGraphicsOwner(&elsewhere);
    // The borrower is now marked as remote, and the screen installed belongs to another country's
    // player, so no request may reach it and no loan is settled.
    Game().SetController(borrower.GetCountryTag(), CONTROLLER_REMOTE_PLAYER);
    borrower.SettleDueLoans();
    borrower.SetGraphicsOwner(pOwner);
    EXPECT_TRUE(elsewhere.m_Asked.empty());
    EXPECT_EQ(3, borrower.GetLoans().GetCount());
}

TEST_F(country_loans, PayingALoanGivesTheLenderWhatWasPaid)
{
    CCountry& borrower = Country("SRN");
    CCountry& lender = Country("CRV");
    // The loan of 100 is paid from a treasury of only 40.
    CLoan* const pLoan = Lend(borrower, lender.GetCountryTag(), 10, 100, CRZ5Date(1458, 0, 0));
    borrower.ChangeTreasury(CFixedPoint(40));
    // A computer-run borrower pays only what it has. The loan is still removed, and the lender is
    // credited exactly the 40 paid, as both treasury and loan income.
    EXPECT_TRUE(borrower.ExecutePayLoan(pLoan));
    EXPECT_TRUE(borrower.GetLoans().IsEmpty());
    EXPECT_EQ(CFixedPoint(), borrower.GetTreasury());
    EXPECT_EQ(CFixedPoint(40), borrower.GetLedger().GetExpense(EXPENSE_LOAN));
    EXPECT_EQ(CFixedPoint(40), lender.GetTreasury());
    EXPECT_EQ(CFixedPoint(40), lender.GetLedger().GetIncome(INCOME_LOAN));

    // A person's country pays in full, into debt.
    Game().SetController(borrower.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    // Under a local player the full 100 is paid from an empty treasury, leaving -100 and taking
    // the lender from 40 to 140.
    CLoan* const pSecond = Lend(borrower, lender.GetCountryTag(), 10, 100, CRZ5Date(1458, 0, 0));
    EXPECT_TRUE(borrower.ExecutePayLoan(pSecond));
    EXPECT_EQ(CFixedPoint(-100), borrower.GetTreasury());
    EXPECT_EQ(CFixedPoint(140), lender.GetTreasury());
    // A loan the country does not hold is not paid.
    CLoan stranger(lender.GetCountryTag(), CID(), 10, 100, 1, false);
    // A loan that is not in the borrower's list is refused, and the treasury stays as it was.
    EXPECT_FALSE(borrower.ExecutePayLoan(&stranger));
    EXPECT_EQ(CFixedPoint(-100), borrower.GetTreasury());
}

TEST_F(country_loans, TheLoanCommandsCheckTheirCountryAndLoan)
{
    CCountry& country = Country("SRN");
    SetEstimate(country, "10");
    // The command carries the new loan's identity, so the loan can be looked up and registered
    // under it after Execute.
    CID const identity = CReferenceObject::GetUniqueID();
    CTakeBankLoanCommand take;
    take.Set(country.GetCountryTag(), identity);
    ASSERT_TRUE(take.IsValid());
    take.Execute();
    CLoan* const pLoan = country.FindLoan(identity);
    ASSERT_NE(pLoan, nullptr);
    EXPECT_TRUE(IsRegistered(identity));
    EXPECT_TRUE(pLoan->IsBankLoan());
    EXPECT_EQ(200, pLoan->GetAmount());
    EXPECT_EQ(country.GetBankLoanInterest(), pLoan->GetInterest());
    // The taken loan has the default size of 200, the current bank interest, and an expiry sixty
    // months from today, the same as a loan built directly.
    EXPECT_EQ(CRZ5Date(1458, 4, 29), pLoan->GetExpiryDate());
    EXPECT_EQ(CFixedPoint(200), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(200), country.GetLedger().GetIncome(INCOME_LOAN));
    // The same identity twice, no identity, no country, a full limit: refused.
    EXPECT_FALSE(take.IsValid());
    take.Set(country.GetCountryTag(), CID());
    EXPECT_FALSE(take.IsValid());
    take.Set(CCountryTag("QQQ", 9999), CReferenceObject::GetUniqueID());
    EXPECT_FALSE(take.IsValid());
    take.Set(CCountryTag(), CReferenceObject::GetUniqueID());
    EXPECT_FALSE(take.IsValid());
    // Two more bank loans bring the count to three, the limit for an estimate of 10 seen earlier,
    // so even a fresh identity is refused.
    Lend(country, CCountryTag(), 10, 200, CRZ5Date(1458, 0, 0));
    Lend(country, CCountryTag(), 10, 200, CRZ5Date(1458, 0, 0));
    take.Set(country.GetCountryTag(), CReferenceObject::GetUniqueID());
    EXPECT_FALSE(take.IsValid());

    // Extending: five years past the old expiry, whatever the day, at three points more.
    SetToday(CRZ5Date(1455, 1, 1));
    // Today is moved first to show that the new expiry is counted from the old expiry and not from
    // today.
    int32_t const interest = pLoan->GetInterest();
    CExtendLoanCommand extend;
    extend.Set(country.GetCountryTag(), CRef<CLoan>(pLoan));
    ASSERT_TRUE(extend.IsValid());
    extend.Execute();
    // The old expiry plus five years, with the interest three points higher than before.
    EXPECT_EQ(CRZ5Date(1463, 4, 29), pLoan->GetExpiryDate());
    EXPECT_EQ(interest + 3, pLoan->GetInterest());

    // Another country cannot pay or cancel this country's loan.
    CPayLoanCommand pay;
    // The loan belongs to the other country, so a payment command set for CRV is invalid.
    pay.Set(Tag("CRV"), CRef<CLoan>(pLoan));
    EXPECT_FALSE(pay.IsValid());
    CCancelLoanCommand cancel;
    cancel.Set(country.GetCountryTag(), CRef<CLoan>(pLoan));
    ASSERT_TRUE(cancel.IsValid());
    // Cancelling removes the loan from the country and adds one to the count of cancelled loans.
    cancel.Execute();
    EXPECT_EQ(nullptr, country.FindLoan(identity));
    EXPECT_EQ(1, country.GetCancelledLoans());
    // Gone: a second command for it is refused.
    EXPECT_FALSE(cancel.IsValid());
    EXPECT_FALSE(extend.IsValid());
}

TEST_F(country_loans, CancellingEveryLoanOfALender)
{
    CCountry& country = Country("SRN");
    Lend(country, Tag("CRV"), 10, 100, CRZ5Date(1458, 0, 0));
    Lend(country, CCountryTag(), 10, 100, CRZ5Date(1458, 0, 0));
    Lend(country, Tag("CRV"), 10, 100, CRZ5Date(1458, 0, 0));
    Lend(country, Tag("VLS"), 10, 100, CRZ5Date(1458, 0, 0));
    // Only the two CRV loans are removed. The bank loan and the VLS loan remain in their original
    // order, as the head and tail checks show.
    country.CancelAllLoansFrom(Tag("CRV"));
    ASSERT_EQ(2, country.GetLoans().GetCount());
    EXPECT_TRUE((*country.GetLoans().GetHead())->IsBankLoan());
    EXPECT_EQ(Tag("VLS"), (*country.GetLoans().GetTail())->GetLender());
}

TEST_F(country_loans, BankruptcyAndWarTaxesLastTheirDefinedTime)
{
    CCountry& country = Country("SRN");
    SetToday(CRZ5Date(1450, 2, 3));
    // The bankruptcy is dated by today, so the checks below measure its length from this date.
    country.GoBankrupt();
    // Five years in the sample world.
    SetToday(CRZ5Date(1455, 2, 3));
    // The last day five years on is still inside the bankruptcy, and the day after is not.
    EXPECT_TRUE(country.IsDuringBankruptcy());
    SetToday(CRZ5Date(1455, 2, 4));
    EXPECT_FALSE(country.IsDuringBankruptcy());

    SetToday(CRZ5Date(1452, 11, 30));
    EXPECT_FALSE(country.HasWartaxes());
    // Enabling war taxes also adds a full point of war exhaustion.
    country.EnableWartaxes();
    EXPECT_EQ(CFixedPoint(1), country.GetWarExhaustion());
    // Twelve months.
    SetToday(CRZ5Date(1453, 11, 30));
    EXPECT_TRUE(country.HasWartaxes());
    SetToday(CRZ5Date(1454, 0, 0));
    // Twelve months after enabling they are still on, and at the next date shown they have ended.
    EXPECT_FALSE(country.HasWartaxes());
    // A country at peace cannot raise them, whatever the date.
    EXPECT_FALSE(country.IsAtWar());
    // Neither the query nor the command allows war taxes at peace, so the command's validation
    // agrees with the country's check.
    EXPECT_FALSE(country.CanTakeWartaxes());
    CTakeWartaxesCommand wartaxes;
    wartaxes.SetCountry(country.GetCountryTag());
    EXPECT_FALSE(wartaxes.IsValid());
}

TEST_F(country_loans, GoingBankrupt)
{
    CCountry& country = Country("SRN");
    for (int32_t count = 0; count < 3; ++count)
    {
        // The middle loan is from CRV and the other two are from the bank, so three loans are
        // lost, and the lender makes no difference to the added inflation.
        Lend(country, count == 1 ? Tag("CRV") : CCountryTag(), 10, 100, CRZ5Date(1458, 0, 0));
    }
    country.AddInflation(CFixedPoint(1));
    country.ChangeTreasury(CFixedPoint(-50));
    country.SetStability(CFixedPoint(1));
    country.SetPrestige(Thousandths(200));
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(0);
    ASSERT_NE(pTable, nullptr);
    country.GetTechnologyStatus()->SetProgress(*pTable, CFixedPoint(90));
    // One unit mixes a regular and a mercenary sub-unit; the other holds only a mercenary
    // sub-unit.
    CUnit* const pMixed = AddUnit(country, true,
                                  { { "hl_foot_1", CFixedPoint(1), false }, { "hl_horse_1", CFixedPoint(1), true } });
    CUnit* const pMercenaries = AddUnit(country, true, { { "hl_foot_1", CFixedPoint(1), true } });

    CGoBankruptCommand command;
    command.SetCountry(country.GetCountryTag());
    ASSERT_TRUE(command.IsValid());
    // Going bankrupt adds 5 and 1 per loan to inflation, 1 + 5 + 3 = 9, and drops every loan. It
    // raises the treasury from -50 to 0, takes stability from 1 to -2 and prestige from 0.2 to -1,
    // and halves technology progress from 90 to 45.
    command.Execute();

    EXPECT_EQ(CFixedPoint(9), country.GetInflation()); // 1 + 5 + 3 loans
    EXPECT_TRUE(country.GetLoans().IsEmpty());
    EXPECT_EQ(CFixedPoint(), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(-2), country.GetStability());
    EXPECT_EQ(CFixedPoint(-1), country.GetPrestige());
    EXPECT_EQ(CFixedPoint(45), country.GetTechnologyStatus()->GetProgress(*pTable));
    EXPECT_EQ(Game().GetDate(), country.GetLastBankruptDate());
    EXPECT_TRUE(country.IsDuringBankruptcy());
    // Mercenaries are dismissed; a unit left empty goes at the next update.
    EXPECT_EQ(1, pMixed->GetNumSubUnits());
    EXPECT_EQ(0, pMercenaries->GetNumSubUnits());
    EXPECT_TRUE(Game().GetUnitsToDelete().Find(pMercenaries->GetID()).IsValid());
    EXPECT_FALSE(Game().GetUnitsToDelete().Find(pMixed->GetID()).IsValid());
    // Bankrupt again at once: nothing to lose but five more points of inflation.
    command.Execute();
    EXPECT_EQ(CFixedPoint(14), country.GetInflation());

    // An unknown country tag makes the command invalid.
    command.SetCountry(CCountryTag("QQQ", 4444));
    EXPECT_FALSE(command.IsValid());
}

TEST_F(country_loans, ABankruptCourtGoesBackToTheAdvisorPools)
{
    CCountry& country = Country("SRN");
    // Owning a province gives the advisors a home province, whose group's pool receives them on
    // bankruptcy.
    Own(country, 1);
    std::vector<CAdvisor*> advisors;
    for (char const* type : {"coin_warden", "factor"})
    {
        CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
        pAdvisor->Set(CString("Courtier"), CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString(type)), 2, 1,
                      CRZ5Date(1440, 0, 0));
        // Advisors marked historical are freed together by DeleteHistoricalAdvisors at the end of
        // the test.
        pAdvisor->SetHistoricalID();
        country.AddAdvisor(pAdvisor);
        advisors.push_back(pAdvisor);
    }
    CAdvisorManagement& pools = Game().AccessAdvisorManagement();
    ASSERT_EQ(2, country.GetCourt().GetCount());
    // Before bankruptcy a court advisor is not in any pool, so finding both in a pool afterwards
    // shows that GoBankrupt moved them there.
    ASSERT_FALSE(pools.IsAvailable(advisors[0]));

    country.GoBankrupt();

    EXPECT_TRUE(country.GetCourt().IsEmpty());
    // The pool is looked up by the country's tag and receives the court in its order, head first.
    CAdvisorPool const* const pPool = pools.GetAvailable(country.GetCountryTag());
    ASSERT_NE(nullptr, pPool);
    // Head first, into the pool of the group of the province where they live.
    ASSERT_EQ(2, pPool->GetCount());
    EXPECT_EQ(advisors[0], *pPool->GetHead());
    EXPECT_EQ(advisors[1], *pPool->GetTail());
    // The advisors are taken out of the pools before the historical advisors are deleted, so no
    // pool keeps a pointer to a freed advisor.
    for (CAdvisor* pAdvisor : advisors)
    {
        pools.RemoveAdvisor(pAdvisor);
    }
    CAdvisor::DeleteHistoricalAdvisors();
}

TEST_F(country_loans, LoansGoThroughTheSaveBlockUnchanged)
{
    CCountry& country = Country("SRN");
    Lend(country, Tag("CRV"), 12, 150, CRZ5Date(1457, 3, 9));
    Lend(country, CCountryTag(), 10, 200, CRZ5Date(1458, 0, 0));
    // The same round trip is run for the text and binary forms, each read into a cleared VLS.
    for (bool const binary : { false, true })
    {
        std::string const bytes = SavedMembers(country, binary);
        CCountry& copy = Country("VLS");
        copy.Clear();
        support::CMemoryReader reader(bytes, binary);
        copy.Read(*reader);
        // The reader must report no error, and the lender, interest, amount and expiry of the
        // country loan come back as written.
        EXPECT_TRUE(reader->IsOk());
        ASSERT_EQ(2, copy.GetLoans().GetCount());
        CLoan const* const pFirst = *copy.GetLoans().GetHead();
        EXPECT_EQ(Tag("CRV"), pFirst->GetLender());
        EXPECT_EQ(12, pFirst->GetInterest());
        EXPECT_EQ(150, pFirst->GetAmount());
        EXPECT_EQ(CRZ5Date(1457, 3, 9), pFirst->GetExpiryDate());
        EXPECT_TRUE((*copy.GetLoans().GetTail())->IsBankLoan());
        // The read loan is found under its identity.
        EXPECT_EQ(pFirst, copy.FindLoan(pFirst->GetID()));
        // Saving the copy must give the same bytes, so nothing is lost or added in reading.
        EXPECT_EQ(bytes, SavedMembers(copy, binary)) << binary;
    }
}

TEST_F(country_loans, HostileLoanBlocksAreReadWithoutHarm)
{
    CCountry& country = Country("SRN");
    Lend(country, Tag("CRV"), 12, 150, CRZ5Date(1457, 3, 9));
    std::string const valid = SavedMembers(country, false);
    // Wrong types, an unknown lender, missing fields, nested blocks and out-of-range values are
    // each read into a cleared country. No particular result is required beyond what the checks
    // below ask.
    std::string const inputs[] = {
        "loan = 5",
        "loan = { lender = \"QQQ\" interest = 7 amount = 30 }",
        "loan = { lender = { } interest = { 1 } amount = 99999999999 expiry_date = \"x.y.z\" }",
        "loan = { id = { id = 1 idtype = 99999 } lender = XXX }",
        "loan = { loan = { loan = { } } }",
        "loan = { expiry_date = { year = 2147483647 month = 99 day = -5 } }",
    };
    for (std::string const& input : inputs)
    {
        CCountry& target = Country("VLS");
        target.Clear();
        support::CMemoryReader reader(input);
        target.Read(*reader);
        // Whatever loans are created must have either a valid lender or the bank as lender.
        for (CLoan const* pLoan : target.GetLoans())
        {
            // An unknown lender reads as the bank.
            EXPECT_TRUE(pLoan->IsBankLoan() || pLoan->GetLender().IsValid()) << input;
        }
        // Saving in both formats after a bad read must complete.
        SavedMembers(target, false);
        SavedMembers(target, true);
    }
    // Every cut of a valid block.
    for (size_t length = 0; length < valid.size(); length += 7)
    {
        CCountry& target = Country("VLS");
        target.Clear();
        support::CMemoryReader reader(valid.substr(0, length));
        target.Read(*reader);
        EXPECT_LE(target.GetLoans().GetCount(), 1);
    }
}
