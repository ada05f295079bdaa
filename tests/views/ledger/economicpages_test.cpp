// The ledger's economic pages: the yearly books with their shares, the loans both ways, the trade goods and the
// centres of trade, and the merchant a centre's row sends.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/province/province.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/ingame/ingamesample.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/ledgersupport.h"
#include "views/ledger/ledgeryears.h"
#include "views/ledger/statisticsledger.h"

using ledgersupport::Money;
using ledgersupport::Str;

// Checks both yearly books. For each category, last year's and this year's amounts are summed
// under the category's name. Each name must have one row that shows both sums and this year's
// share of the total.
TEST_F(LedgerAfterYears, TheBooksHaveARowPerCategoryNameWithThisYearsShareAndCourtAndAdvisorsSummed)
{
    Open(CStatisticsLedger::LEDGER_INCOME);
    CLedger const& Book2 = Player()->GetLedger();
    struct SPage
    {
        int32_t nPage;
        int32_t nCategories;
        bool bIncome;
    };
    for (SPage const& Page : {SPage{CStatisticsLedger::LEDGER_INCOME, NO_OF_INCOME_TYPES, true},
                              SPage{CStatisticsLedger::LEDGER_EXPENSES, NO_OF_EXPENSE_TYPES, false}})
    {
        Book()->SetCurrentLedger(Page.nPage);
        CTableLedgerData const* const pData = Book()->GetTableData();
        ASSERT_NE(pData, nullptr);
        // Four columns: name, last year, this year, and share.
        ASSERT_EQ(pData->GetColumns().size(), 4u);
        // Keyed by display name, so categories that share a name add into one entry.
        std::map<std::string, std::pair<float, float>> Expected;
        for (int32_t i = 0; i < Page.nCategories; ++i)
        {
            std::string const Name = Str(Page.bIncome ? CLedger::GetIncomeName(i) : CLedger::GetExpenseName(i));
            float const Last = Page.bIncome ? Book2.GetLastYearsIncome(static_cast<IncomeType>(i)).Get()
                                            : Book2.GetLastYearsExpense(static_cast<ExpenseType>(i)).Get();
            float const This = Page.bIncome ? Book2.GetIncome(static_cast<IncomeType>(i)).Get()
                                            : Book2.GetExpense(static_cast<ExpenseType>(i)).Get();
            // The += makes a name used by two categories show the sum of both, as the table's
            // single row for it does.
            Expected[Name].first += Last;
            Expected[Name].second += This;
        }
        // The share's denominator is this year's total, not last year's.
        float const Total = Page.bIncome ? Book2.GetTotalIncome().Get() : Book2.GetTotalExpense().Get();
        // The income categories all differ; two expense categories share their name and are one row.
        EXPECT_EQ(Expected.size(), static_cast<size_t>(Page.bIncome ? 14 : 24));
        ASSERT_EQ(pData->GetSortedRows().size(), Expected.size());
        float fLastSeen = 0.0f;
        for (auto const& [Name, Amounts] : Expected)
        {
            CTableLedgerData::Row const Row = pData->GetDataByKey(CString(Name));
            ASSERT_EQ(Row.size(), 4u) << Name;
            EXPECT_EQ(Str(Row[1].GetData()), Money(Amounts.first)) << Name;
            EXPECT_EQ(Str(Row[2].GetData()), Money(Amounts.second)) << Name;
            // The share column holds the raw fraction as a float, compared with the same
            // FractionOf the page is expected to use.
            EXPECT_FLOAT_EQ(Row[3].GetFloatValue(), ledgerfigures::FractionOf(Amounts.second, Total)) << Name;
            // Without a non-zero last year, rows of all zeros would pass the money checks
            // trivially.
            fLastSeen += Amounts.first;
        }
        EXPECT_GT(fLastSeen, 0.0f) << "ten years have filled last year's book";
        // The sorted rows must run in ascending order of the name in column 0.
        for (size_t i = 1; i < pData->GetSortedRows().size(); ++i)
        {
            EXPECT_LE(pData->GetSortedRows()[i - 1][0].GetData().GetString(),
                      pData->GetSortedRows()[i][0].GetData().GetString());
        }
    }
}

TEST_F(LedgerAfterYears, TheTradeGoodsPageListsEveryGoodsButTheNullOneWithSupplyAndDemandAsShares)
{
    Open(CStatisticsLedger::LEDGER_TRADE_GOODS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    ASSERT_NE(pData, nullptr);
    CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::AccessInstance();
    ASSERT_GT(pGoods->GetNumberOfTradeGoods(), 1);
    // Goods 0 is the null entry. It either has no row, or has no name at all, so a lookup by its
    // name proves nothing.
    EXPECT_TRUE(pData->GetDataByKey(pGoods->GetTradeGoods(0)->GetName()).empty() ||
                pGoods->GetTradeGoods(0)->GetName().IsEmpty());
    std::set<std::string> Names;
    // Starts at 1 to skip the null goods.
    for (int32_t i = 1; i < pGoods->GetNumberOfTradeGoods(); ++i)
    {
        CTradeGoods const* const pTradeGoods = pGoods->GetTradeGoods(i);
        Names.insert(Str(pTradeGoods->GetName()));
        CTableLedgerData::Row const Row = pData->GetDataByKey(pTradeGoods->GetName());
        // Five columns. Column 3 is not checked here.
        ASSERT_EQ(Row.size(), 5u) << i;
        EXPECT_EQ(Str(Row[1].GetData()), Money(pTradeGoods->GetBasePrice().Get()));
        // Supply is shown as a whole percent, truncated by the int cast. For example, 1.234
        // becomes 123.4, which shows as "123%".
        EXPECT_EQ(Str(Row[2].GetData()),
                  std::to_string(static_cast<int>(pTradeGoods->GetSupply().Get() * 100.0f)) + "%");
        EXPECT_EQ(Str(Row[4].GetData()), Money(pTradeGoods->GetCurrentPrice().Get()));
    }
    // Goods that share a name collapse into one row, so rows are counted against distinct names.
    EXPECT_EQ(pData->GetSortedRows().size(), Names.size());
    // Supply 1.75 shows 175%, 0.75 shows 75%.
    EXPECT_EQ(Str(CTableLedgerItem(1.75f, true, false, CString(), true).GetData()), "175%");
    EXPECT_EQ(Str(CTableLedgerItem(0.75f, true, false, CString(), true).GetData()), "75%");
}

namespace
{
// Fixture over the sample screen that opens the statistics ledger at a given page. Open builds the
// screen each time, so game changes made between calls appear in the next book.
class LedgerEconomicPages : public ingamesample::sample_screen
{
protected:
    CStatisticsLedger* Book() const { return m_pIdler->GetStatisticsLedger(); }
    void Open(int32_t page)
    {
        Build();
        m_pIdler->OpenStatisticsLedger();
        ASSERT_NE(Book(), nullptr);
        Book()->SetCurrentLedger(page);
        // Every page opened through here must produce table data. Graph and pie pages are opened
        // through the other fixture.
        ASSERT_NE(Book()->GetTableData(), nullptr);
    }
    // Linear search of the game's countries by tag text. Returns nullptr when no country has that
    // tag.
    static CCountry* CountryOf(char const* pTag)
    {
        for (CCountry* pCountry : CCurrentGameState::GetInstance()->GetCountries())
        {
            if (pCountry != nullptr && Str(CString(pCountry->GetCountryTag().GetTag())) == pTag)
            {
                return pCountry;
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(LedgerEconomicPages, LoansShowTheirFiguresBothWaysAndDebtorsAreNumberedAcrossBorrowers)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry* const pPlayer = pGame->GetCountry(pGame->GetPlayer());
    ASSERT_TRUE(pPlayer->GetLoans().IsEmpty());
    Open(CStatisticsLedger::LEDGER_LOANS);
    EXPECT_TRUE(Book()->GetTableData()->GetSortedRows().empty()) << "no loans, no debtors: the header line only";
    // The screen is dropped so that the next Open builds a fresh book that reads the loans added
    // below.
    m_pIdler.reset();

    // The player borrows 200 at 10 percent; two other nations owe it, one of them twice.
    std::vector<CCountry*> Others;
    // The first two existing countries other than the player, in the game's country order. That
    // order also fixes the debt numbering below.
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr && pCountry != pPlayer && pCountry->Exists() && Others.size() < 2)
        {
            Others.push_back(pCountry);
        }
    }
    ASSERT_EQ(Others.size(), 2u);
    CCountryTag const Player = pPlayer->GetCountryTag();
    // A country holds the loans it owes, tagged with its lender. Here the player owes Others[0].
    // The 10 and 200 are the interest and amount that the row shows as "10%" and "200.0".
    auto* const pTaken = new CLoan(Others[0]->GetCountryTag(), CID(7, 4000001), 10, 200, 12, false);
    pPlayer->AddLoan(pTaken);
    // These three loans are owed to the player: one by Others[0] and two by Others[1].
    Others[0]->AddLoan(new CLoan(Player, CID(7, 4000002), 10, 200, 12, false));
    Others[1]->AddLoan(new CLoan(Player, CID(7, 4000003), 5, 300, 24, false));
    Others[1]->AddLoan(new CLoan(Player, CID(7, 4000004), 10, 200, 12, false));
    Open(CStatisticsLedger::LEDGER_LOANS);
    CTableLedgerData const* const pData = Book()->GetTableData();
    std::string const PlayerName = Str(pPlayer->GetName());
    // A loan the player took is keyed by its ID number, written as an unsigned integer.
    CTableLedgerData::Row const Taken =
        pData->GetDataByKey(CString(static_cast<unsigned int>(pTaken->GetID().GetID())));
    ASSERT_EQ(Taken.size(), 6u);
    // Column 0 names the lender and column 1 the borrower. Column 2 is not checked. Column 5 is
    // the yearly interest: 200 at 10% gives 20.0.
    EXPECT_EQ(Str(Taken[0].GetData()), Str(Others[0]->GetCountryTag().GetName()));
    EXPECT_EQ(Str(Taken[1].GetData()), PlayerName);
    EXPECT_EQ(Str(Taken[3].GetData()), "\xA4" "200.0");
    EXPECT_EQ(Str(Taken[4].GetData()), "10%");
    EXPECT_EQ(Str(Taken[5].GetData()), "\xA4" "20.0");
    struct SDebt
    {
        std::string Key;
        CCountry const* pBorrower;
        char const* pAmount;
        char const* pInterest;
        char const* pYearly;
    };
    std::string const LenderName = Str(Player.GetName());
    // Debts owed to the player are keyed by a running index plus the lender's name. The index
    // counts across all borrowers, so Others[1]'s second loan is "2", not "1". Its 300 at 5%
    // yields 15.0 a year.
    for (SDebt const& Debt : {SDebt{"0" + LenderName, Others[0], "\xA4" "200.0", "10%", "\xA4" "20.0"},
                              SDebt{"1" + LenderName, Others[1], "\xA4" "300.0", "5%", "\xA4" "15.0"},
                              SDebt{"2" + LenderName, Others[1], "\xA4" "200.0", "10%", "\xA4" "20.0"}})
    {
        CTableLedgerData::Row const Row = pData->GetDataByKey(CString(Debt.Key));
        ASSERT_EQ(Row.size(), 6u) << Debt.Key;
        EXPECT_EQ(Str(Row[0].GetData()), PlayerName);
        EXPECT_EQ(Str(Row[1].GetData()), Str(Debt.pBorrower->GetName()));
        EXPECT_EQ(Str(Row[3].GetData()), Debt.pAmount);
        EXPECT_EQ(Str(Row[4].GetData()), Debt.pInterest);
        EXPECT_EQ(Str(Row[5].GetData()), Debt.pYearly);
    }
    // One loan taken plus three owed gives four rows.
    EXPECT_EQ(pData->GetSortedRows().size(), 4u);
    // Removes the loans added above from both sides.
    pPlayer->CancelAllLoansFrom(Others[0]->GetCountryTag());
    Others[0]->CancelAllLoansFrom(Player);
    Others[1]->CancelAllLoansFrom(Player);
}

TEST_F(LedgerEconomicPages, CentresOfTradeTheyKnowOfAreListedAndAClickSendsAMerchantWhenOneMayGo)
{
    Open(CStatisticsLedger::LEDGER_CENTRES_OF_TRADE);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pPlayer = pGame->GetCountry(pGame->GetPlayer());
    CTableLedgerData const* const pData = Book()->GetTableData();
    // Ten columns in the "CoT" scope.
    ASSERT_EQ(pData->GetColumns().size(), 10u);
    EXPECT_EQ(Str(pData->GetScope()), "CoT");
    // Column 5 shows the free merchant places: the maximum minus the centre's total level. For
    // example, a maximum of 5 and a level of 3 leave 2.
    int32_t const Places = CDefines::AccessInstance()->GetValue(CDefines::MAX_MERCHANTS).GetTruncated();
    size_t Known = 0;
    CCenterOfTrade const* pOpen = nullptr;
    for (CCenterOfTrade const* pCenter : pGame->AccessTrade().GetCenters())
    {
        CProvince const* const pLocation = pCenter->GetLocation();
        CTableLedgerData::Row const Row = pData->GetDataByKey(CString(static_cast<int>(pLocation->GetID())));
        // Centres the player has not discovered, or whose province has no named owner, get no row.
        if (!pLocation->IsDiscovered(pPlayer->GetCountryTag()) || pLocation->GetOwner().GetName().IsEmpty())
        {
            EXPECT_TRUE(Row.empty());
            continue;
        }
        ++Known;
        ASSERT_EQ(Row.size(), 10u);
        EXPECT_EQ(Row[0].GetFlagId(), pLocation->GetOwner().GetID());
        EXPECT_EQ(Row[5].GetIntValue(), Places - pCenter->GetTotalLevel());
        // Column 4 carries no flag (-1) exactly when the centre has no monopoly.
        EXPECT_EQ(Row[4].GetFlagId() == -1, !pCenter->HasAMonopoly());
        // The first centre the player may send a merchant to becomes the one clicked below.
        if (pOpen == nullptr && pPlayer->CanPlaceMerchant(pCenter))
        {
            pOpen = pCenter;
        }
    }
    ASSERT_GT(Known, 0u);
    EXPECT_EQ(pData->GetSortedRows().size(), Known);
    ASSERT_NE(pOpen, nullptr) << "the sample player may send a merchant somewhere";

    std::vector<int32_t> Sent;
    int32_t Others = 0;
    // The hook counts every command posted during the clicks. Sends record their centre's ID and
    // anything else counts as an error.
    s_pMenuGame->SetPostHook([&Sent, &Others](CCommand const& Command) {
        if (auto const* pSend = dynamic_cast<CSendMerchantCommand const*>(&Command))
        {
            Sent.push_back(pSend->GetCenterOfTrade());
        }
        else
        {
            ++Others;
        }
        return false;
    });
    // Clicks the row's key cell, its first item.
    Book()->KeyHasBeenClicked(pData->GetDataByKey(CString(static_cast<int>(pOpen->GetLocation()->GetID()))).front(),
                              nullptr);
    // Keys of no centre send nothing.
    for (char const* pKey : {"-3", "abc", "4294967296", ""})
    {
        // The bad keys cover a negative number, text, 2^32 (one past the unsigned 32-bit range)
        // and an empty key.
        Book()->KeyHasBeenClicked(CTableLedgerItem(CString(pKey), CString(), true, false), nullptr);
    }
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    s_pMenuGame->SetPostHook({});
    // Only the one valid click sent anything, and it named the clicked centre's province.
    EXPECT_EQ(Sent, std::vector<int32_t>{pOpen->GetLocation()->GetID()});
    EXPECT_EQ(Others, 0);
    EXPECT_FALSE(m_pIdler->IsLedgerCloseRequested()) << "the book stays open";
}
