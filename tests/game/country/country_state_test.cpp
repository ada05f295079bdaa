// The country's book of income and expenses, its capital and its save block: booking, closing months and years,
// byte-identical round trips in both forms, and hostile ledger blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/fuzzfixture.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "support/fixedpoint.h"
#include "support/memoryio.h"

namespace
{
using support::Thousandths;

using support::SavedMembers;

template<class T>
bool ReadInto(T& object, std::string const& bytes, bool bBinary = false)
{
    // The second argument picks the text or binary form of the reader.
    support::CMemoryReader reader(bytes, bBinary);
    object.Read(*reader);
    // The reader's state after Read tells a refused block from an accepted one.
    return reader->IsOk();
}

class country_state : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CArray<CProvince*> provinces;
        // Ids 0 to 29 are handed to the game state, which is why 29 is a valid capital and 30 is
        // not.
        for (int32_t id = 0; id < 30; ++id)
        {
            m_Provinces.push_back(std::make_unique<CProvince>(id, nullptr));
            provinces.push_back(m_Provinces.back().get());
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
    }
    // The empty array clears the game state's pointers before m_Provinces is destroyed, which
    // happens after TearDown returns.
    void TearDown() override { CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>()); }

    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
} // namespace

TEST(Ledger, IncomeGoesToTheMonthOrTheTreasuryByKind)
{
    CCountry country(CCountryTag("SRN", 2));
    // Tax goes to the current month and leaves the treasury alone. The gift below goes straight to
    // the treasury, and both count in the ledger total: 10 + 7 = 17.
    country.AddIncome(INCOME_TAX, CFixedPoint(10));
    EXPECT_EQ(CFixedPoint(), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(10), country.GetCurrentIncome());
    country.AddIncome(INCOME_GIFT, CFixedPoint(7));
    EXPECT_EQ(CFixedPoint(7), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(10), country.GetLedger().GetIncome(INCOME_TAX));
    EXPECT_EQ(CFixedPoint(17), country.GetLedger().GetTotalIncome());
    // A country led by a person may pay more than it has.
    country.AddExpense(EXPENSE_GIFT, CFixedPoint(50));
    // The expense of 50 is not capped: 7 - 50 gives -43.
    EXPECT_EQ(CFixedPoint(-43), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(50), country.GetLedger().GetExpense(EXPENSE_GIFT));
}

TEST(Ledger, TheComputerOpponentObjectAloneDoesNotCapAnExpense)
{
    // Only the session master holds computer opponents: whether a country pays
    // at most its treasury is the game's table of controllers, alike on every
    // machine (a country outside the table is not computer-run).
    CCountry country(CCountryTag("SRN", 2));
    // A real opponent: the treasury's changes reach its king's pool.
    CRZ5AI opponent(CCountryTag("SRN", 2));
    // Linking the opponent routes treasury changes to its king, so +30 shows up as 30 money.
    country.SetAI(&opponent);
    country.ChangeTreasury(CFixedPoint(30));
    EXPECT_FLOAT_EQ(30.0f, opponent.GetKing()->GetMoney());
    country.AddExpense(EXPENSE_GIFT, CFixedPoint(50));
    // 30 - 50 gives -20, so the linked object alone does not limit the payment.
    EXPECT_EQ(CFixedPoint(-20), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(50), country.GetLedger().GetExpense(EXPENSE_GIFT));
    // opponent is destroyed before country at the end of the scope, so the link is cleared first.
    country.SetAI(nullptr);
}

TEST(Ledger, ClosingTheMonthAndTheYear)
{
    CLedger ledger;
    ledger.AddIncome(INCOME_TRADE, CFixedPoint(4));
    ledger.AddExpense(EXPENSE_COURT, CFixedPoint(3));
    // Closing the month copies this month's amounts to last month and zeroes this month. The
    // running total from GetIncome keeps the 4.
    ledger.UpdateMonth();
    EXPECT_EQ(CFixedPoint(4), ledger.GetLastMonthsIncome(INCOME_TRADE));
    EXPECT_EQ(CFixedPoint(4), ledger.GetLastMonthsTotalIncome());
    EXPECT_EQ(CFixedPoint(3), ledger.GetLastMonthsTotalExpense());
    EXPECT_EQ(CFixedPoint(), ledger.GetThisMonthsIncome(INCOME_TRADE));
    EXPECT_EQ(CFixedPoint(4), ledger.GetIncome(INCOME_TRADE));
    ledger.AddIncome(INCOME_DIRECT_TAX, CFixedPoint(2));
    // Closing the year zeroes the running totals and keeps last year's: trade 4 + direct tax 2 =
    // 6.
    ledger.UpdateYear();
    EXPECT_EQ(CFixedPoint(), ledger.GetTotalIncome());
    EXPECT_EQ(CFixedPoint(6), ledger.GetLastYearsIncome(INCOME_TRADE) + ledger.GetLastYearsIncome(INCOME_DIRECT_TAX));
    EXPECT_EQ(CFixedPoint(3), ledger.GetLastYearsExpense(EXPENSE_COURT));
    for (CLedger const* pLedger : {&ledger})
    {
        EXPECT_EQ(CFixedPoint(), pLedger->GetExpense(EXPENSE_TRADE));
        // A type never booked and the out-of-range type 99 both read as zero.
        EXPECT_EQ(CFixedPoint(), pLedger->GetIncome(static_cast<IncomeType>(99)));
    }
}

TEST(Ledger, SavedTablesKeepTheirSize)
{
    struct SCase
    {
        char const* block;
        int32_t filled;
    };
    SCase const cases[] = {
        {"income = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 }", 14},
        {"income = { 1 2 3 4 5 6 7 8 9 10 }", 10},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.block);
        CLedger ledger;
        ASSERT_TRUE(ReadInto(ledger, c.block));
        for (int32_t type = 0; type < NO_OF_INCOME_TYPES; ++type)
        {
            EXPECT_EQ(type < c.filled ? CFixedPoint(type + 1) : CFixedPoint(),
                      ledger.GetIncome(static_cast<IncomeType>(type)));
        }
    }
}

TEST(Ledger, ABookReadsBackWithTheSameBytesInBothForms)
{
    CLedger ledger;
    // Extremes of plus or minus 2147483647 thousandths test the width of both forms.
    CFixedPoint const amounts[] = {Thousandths(1), Thousandths(-1), Thousandths(2147483647), Thousandths(-2147483647),
                                   Thousandths(123456)};
    int32_t type = 0;
    for (CFixedPoint const amount : amounts)
    {
        ledger.AddIncome(static_cast<IncomeType>(type % NO_OF_INCOME_TYPES), amount);
        ledger.AddExpense(static_cast<ExpenseType>((type * 7) % NO_OF_EXPENSE_TYPES), amount);
        ++type;
        // The month closes after every booking, so last month holds only the fifth round's
        // amounts.
        ledger.UpdateMonth();
    }
    // This income is booked after the last close, so it is still this month's when saved.
    ledger.AddIncome(INCOME_GOLD, Thousandths(999));
    for (bool bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary);
        std::string const bytes = SavedMembers(ledger, bBinary);
        CLedger copy;
        ASSERT_TRUE(ReadInto(copy, bytes, bBinary));
        EXPECT_EQ(bytes, SavedMembers(copy, bBinary));
        // Round 1 booked -0.001 as expense type 1 x 7 = 7.
        EXPECT_EQ(Thousandths(-1), copy.GetExpense(static_cast<ExpenseType>(7)));
        EXPECT_EQ(Thousandths(2147483647), copy.GetIncome(INCOME_MANUFACTORY));
        // Round 4's expense type is 4 x 7 = 28, reduced modulo the type count.
        EXPECT_EQ(Thousandths(123456), copy.GetLastMonthsExpense(static_cast<ExpenseType>(28 % NO_OF_EXPENSE_TYPES)));
        EXPECT_EQ(Thousandths(999), copy.GetThisMonthsIncome(INCOME_GOLD));
    }
}

TEST(Ledger, MutatedAndCutBlocksAreReadWithoutFault)
{
    CLedger ledger;
    ledger.AddIncome(INCOME_TAX, CFixedPoint(3));
    ledger.AddExpense(EXPENSE_VASSAL, CFixedPoint(2));
    ledger.UpdateMonth();
    std::string const forms[] = {SavedMembers(ledger, false), SavedMembers(ledger, true)};
    fuzzfixture::CFuzzRandom random(0x1ED6E7ull);
    for (int round = 0; round < 300; ++round)
    {
        bool const bBinary = round % 2 == 1;
        std::string input = fuzzfixture::Mutate(forms[bBinary ? 1 : 0], random);
        if (round % 7 == 0)
        {
            // Every seventh round the input is replaced by a prefix of the chosen form, cut at a
            // random length below the text form's size.
            input = forms[bBinary ? 1 : 0].substr(0, random.Below(static_cast<uint32_t>(forms[0].size())));
        }
        CLedger copy;
        ReadInto(copy, input, bBinary);
        SavedMembers(copy, bBinary);
        copy.UpdateMonth();
        copy.UpdateYear();
        // Whatever was read, closing the month and then the year must leave the running income at
        // zero.
        EXPECT_EQ(CFixedPoint(), copy.GetTotalIncome());
    }
}

TEST_F(country_state, TheCapitalIsAProvinceOfTheGame)
{
    struct SCase
    {
        char const* block;
        int32_t capital;
        bool ok;
    };
    SCase const cases[] = {
        {"capital = 29", 29, true},      {"capital = 0", 0, true},      {"capital = 30", 7, false},
        {"capital = -1", 7, false},      {"capital = 99999999999", 7, false},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.block);
        CCountry country(CCountryTag("SRN", 2));
        // The capital is 7 before each read, so a refused value shows up as 7 unchanged.
        ASSERT_TRUE(country.SetCapital(7, false));
        EXPECT_EQ(c.ok, ReadInto(country, c.block));
        EXPECT_EQ(c.capital, country.GetCapital());
    }
}

TEST_F(country_state, TheCountrysBookIsPartOfItsSaveBlock)
{
    CCountry country(CCountryTag("SRN", 2));
    country.AddIncome(INCOME_TAX, Thousandths(12345));
    // A negative expense of -7 thousandths raises the treasury to 0.007.
    country.AddExpense(EXPENSE_LEADERS, Thousandths(-7));
    // After the close the tax sits in last month, which the copy must reproduce.
    country.GetLedger().UpdateMonth();
    for (bool bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary);
        std::string const bytes = SavedMembers(country, bBinary);
        CCountry copy(CCountryTag("SRN", 2));
        ASSERT_TRUE(ReadInto(copy, bytes, bBinary));
        // The ledger is written inside the country's block, so the whole block must come back byte
        // for byte in each form.
        EXPECT_EQ(bytes, SavedMembers(copy, bBinary));
        EXPECT_EQ(Thousandths(12345), copy.GetLedger().GetLastMonthsIncome(INCOME_TAX));
        EXPECT_EQ(Thousandths(-7), copy.GetLedger().GetExpense(EXPENSE_LEADERS));
        EXPECT_EQ(Thousandths(7), copy.GetTreasury());
    }
}
