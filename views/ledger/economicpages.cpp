// CStatisticsLedger's economic pages: the yearly income and expense books, the loans, the trade goods and the
// centres of trade, and the merchant a centre's row sends.
#include <map>
#include <memory>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/province/province.h"
#include "game/rules/tradegoods.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/date.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/ledgercells.h"
#include "views/ledger/ledgerfigures.h"
#include "views/ledger/statisticsledger.h"

namespace lc = ledgercells;

namespace
{
// The scope given to the centres-of-trade table; the other ledger tables here set none.
constexpr char COT_SCOPE[] = "CoT";

// One income or expense category: its localised name with last year's and this year's amounts as
// plain floats.
struct SCategory
{
    CString m_Name;
    float m_LastYear = 0.0f;
    float m_ThisYear = 0.0f;
};

// One row per category name: two categories of one name (court and advisors share theirs) are summed.
std::unique_ptr<CTableLedgerData> BookPage(std::vector<SCategory> const& categories, float total)
{
    // Four header keys, so each book row carries four cells in this order.
    std::vector<CString> const columns =
        lc::Headers({"LEDGER_CATEGORY", "LEDGER_LAST_YEAR", "LEDGER_THIS_YEAR", "LEDGER_PRECENT_OF_TOTAL"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    // Keyed and ordered by name; operator[] creates a zeroed entry on a name's first visit, and
    // later categories of that name add onto it. For example, two categories named alike with 3
    // and 5 last year give one row showing 8.
    std::map<CString, SCategory> named;
    for (SCategory const& category : categories)
    {
        SCategory& sum = named[category.m_Name];
        sum.m_Name = category.m_Name;
        sum.m_LastYear += category.m_LastYear;
        sum.m_ThisYear += category.m_ThisYear;
    }
    for (auto const& [name, sum] : named)
    {
        // The row key is the merged name, so each name yields one row; the percent cell is this
        // year's sum against the total the caller passes, not against the sum of the rows.
        pData->AddDataByKey(name,
                            {lc::Text(name), lc::Money(sum.m_LastYear), lc::Money(sum.m_ThisYear),
                             lc::Percent(ledgerfigures::FractionOf(sum.m_ThisYear, total))},
                            true);
    }
    // Rows are ordered by the category column, whatever order the map produced.
    pData->SortByColumns(columns.front(), true);
    return pData;
}

// The horizontal spans of the book tables' columns, shared by the income and expense pages so both
// books line up.
lc::SColumns BookColumns()
{
    return lc::Columns({{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 550}});
}
} // namespace

// With no player country the categories stay empty and the total zero, so the page shows the
// headers over an empty table.
void CStatisticsLedger::SetupIncomeOverView()
{
    std::vector<SCategory> categories;
    float total = 0.0f;
    if (CCountry const* const pPlayer = lc::Player())
    {
        CLedger const& book = pPlayer->GetLedger();
        // One category per income index from 0 to NO_OF_INCOME_TYPES - 1, cast straight to
        // IncomeType, so the enumerators must run contiguously from 0.
        for (int32_t i = 0; i < NO_OF_INCOME_TYPES; ++i)
        {
            auto const type = static_cast<IncomeType>(i);
            categories.push_back(
                {CLedger::GetIncomeName(i), book.GetLastYearsIncome(type).Get(), book.GetIncome(type).Get()});
        }
        // The percent column divides by the ledger's own total income, not by the sum of the
        // listed categories.
        total = book.GetTotalIncome().Get();
    }
    lc::SColumns const rects = BookColumns();
    SetupTable(BookPage(categories, total), rects.m_Headers, rects.m_Items);
}

// Built exactly like the income page, with the expense types, names and totals in their place.
void CStatisticsLedger::SetupCostOverView()
{
    std::vector<SCategory> categories;
    float total = 0.0f;
    if (CCountry const* const pPlayer = lc::Player())
    {
        CLedger const& book = pPlayer->GetLedger();
        for (int32_t i = 0; i < NO_OF_EXPENSE_TYPES; ++i)
        {
            auto const type = static_cast<ExpenseType>(i);
            categories.push_back(
                {CLedger::GetExpenseName(i), book.GetLastYearsExpense(type).Get(), book.GetExpense(type).Get()});
        }
        // As with income, the percent base is the ledger's total expense.
        total = book.GetTotalExpense().Get();
    }
    lc::SColumns const rects = BookColumns();
    SetupTable(BookPage(categories, total), rects.m_Headers, rects.m_Items);
}

// Two kinds of row go into one table: loans the player owes, with the player as borrower, and
// loans other countries owe to the player, with the player as lender.
void CStatisticsLedger::SetupLoans()
{
    std::vector<CString> const columns = lc::Headers({"LEDGER_LENDER", "LEDGER_BORROWER", "LEDGER_EXPIRY_DATE",
                                                  "LEDGER_AMOUNT", "LEDGER_INTREST", "LEDGER_YEARLY_COST"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = lc::Player();
    if (pPlayer != nullptr && pGame != nullptr)
    {
        for (CLoan const* pLoan : pPlayer->GetLoans())
        {
            if (pLoan == nullptr)
            {
                continue;
            }
            // Divided, not multiplied by 0.01, whose float is a little short: 10 percent shows 10%, not 9%.
            float const interest = static_cast<float>(pLoan->GetInterest()) / 100.0f;
            // Amount times interest is taken in 64 bits before the division, so a large amount
            // cannot overflow an int; for example, 500 at 10 gives 5000 / 100 = 50.
            float const yearly =
                static_cast<float>(static_cast<int64_t>(pLoan->GetAmount()) * pLoan->GetInterest()) / 100.0f;
            // Loans the player owes are keyed by their loan id's text.
            pData->AddDataByKey(lc::IdText(pLoan->GetID().GetID()),
                                {lc::Text(pLoan->GetLender().GetName()), lc::Text(pPlayer->GetName()),
                                 lc::Text(pLoan->GetExpiryDate().GetRz5String()),
                                 lc::Money(static_cast<float>(pLoan->GetAmount())), lc::Percent(interest), lc::Money(yearly)},
                                true);
        }
        // Every loan owed to the player has the player as lender, so the lender's name alone would
        // repeat; this counter, bumped after each such row, keeps their keys apart.
        int32_t debtor = 0;
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            if (pCountry == nullptr)
            {
                continue;
            }
            for (CLoan const* pLoan : pCountry->GetLoans())
            {
                // Only loans whose lender id matches the player's tag id are taken; the player's
                // own loans turn up here too if the player lends to itself.
                if (pLoan == nullptr || pLoan->GetLender().GetID() != pPlayer->GetCountryTag().GetID())
                {
                    continue;
                }
                float const interest = static_cast<float>(pLoan->GetInterest()) / 100.0f;
                // Here the yearly cost goes through fixed point: the interest fraction times the
                // amount, e.g. 0.1 × 500 = 50.
                float const yearly = (CFixedPoint(interest) * CFixedPoint(pLoan->GetAmount())).Get();
                pData->AddDataByKey(CString(debtor) + pLoan->GetLender().GetName(),
                                    {lc::Text(pPlayer->GetName()), lc::Text(pCountry->GetName()),
                                     lc::Text(pLoan->GetExpiryDate().GetRz5String()),
                                     lc::Money(static_cast<float>(pLoan->GetAmount())), lc::Percent(interest), lc::Money(yearly)},
                                    true);
                ++debtor;
            }
        }
    }
    // Both kinds of row end up ordered together by the lender column.
    pData->SortByColumns(columns.front(), true);
    lc::SColumns const rects = lc::Columns({{0, 150}, {150, 300}, {300, 400}, {400, 470}, {470, 520}, {520, 600}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupTradeGoods()
{
    std::vector<CString> const columns = lc::Headers(
        {"LEDGER_NAME", "LEDGER_BASE_PRICE", "LEDGER_SUPPLY", "LEDGER_DEMAND", "LEDGER_CURRENT_PRICE"});
    auto pData = std::make_unique<CTableLedgerData>(columns);
    if (CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::AccessInstance())
    {
        // The loop starts at index 1, so goods index 0 is never listed.
        for (int32_t i = 1; i < pGoods->GetNumberOfTradeGoods(); ++i)
        {
            CTradeGoods const* const pTradeGoods = pGoods->GetTradeGoods(i);
            if (pTradeGoods == nullptr)
            {
                continue;
            }
            // Goods are keyed by their name, and their supply and demand are shown as percent
            // cells.
            pData->AddDataByKey(pTradeGoods->GetName(),
                                {lc::Text(pTradeGoods->GetName()), lc::Money(pTradeGoods->GetBasePrice().Get()),
                                 lc::Percent(pTradeGoods->GetSupply().Get()), lc::Percent(pTradeGoods->GetDemand().Get()),
                                 lc::Money(pTradeGoods->GetCurrentPrice().Get())},
                                true);
        }
    }
    pData->SortByColumns(columns.front(), true);
    lc::SColumns const rects = lc::Columns({{0, 150}, {150, 300}, {300, 400}, {400, 500}, {500, 600}});
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::SetupCOTOverView()
{
    // The first five headers are localised through KeyString with the flag cleared; the last five
    // are raw keys passed with the flag set.
    std::vector<std::pair<CString, bool>> const columns = {
        {KeyString("LEDGER_OWNER"), false},
        {KeyString("LEDGER_LOCATION"), false},
        {KeyString("LEDGER_VALUE"), false},
        {KeyString("LEDGER_OUR_INCOME"), false},
        {KeyString("LEDGER_MONOPOLY"), false},
        {CString("ledger_COT_free_slot"), true},
        {CString("ledger_COT_number_merchants"), true},
        {CString("ledger_COT_placement_cost"), true},
        {CString("ledger_COT_chance"), true},
        {CString("ledger_COT_merchant_enroute"), true}};
    auto pData = std::make_unique<CTableLedgerData>(columns);
    pData->SetScope(CString(COT_SCOPE));
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = lc::Player();
    CDefines* const pDefines = CDefines::AccessInstance();
    // Without the defines the slot count is 0, so the free-slot cell can go negative.
    int32_t const places = pDefines != nullptr ? pDefines->GetValue(CDefines::MAX_MERCHANTS).GetTruncated() : 0;
    if (pPlayer != nullptr && pGame != nullptr)
    {
        CCountryTag const player = pPlayer->GetCountryTag();
        for (CCenterOfTrade const* pCenter : pGame->AccessTrade().GetCenters())
        {
            CProvince const* const pLocation = pCenter != nullptr ? pCenter->GetLocation() : nullptr;
            // Centres are left out when missing, when their province is undiscovered by the
            // player, or when the owner's name is empty.
            if (pLocation == nullptr || !pLocation->IsDiscovered(player) || pLocation->GetOwner().GetName().IsEmpty())
            {
                continue;
            }
            // Holds the country-array index of the first country holding the monopoly, or -1 when
            // the centre has none; the monopoly flag cell receives that index.
            int32_t monopolist = -1;
            if (pCenter->HasAMonopoly())
            {
                CArray<CCountry*> const& countries = pGame->GetCountries();
                for (size_t i = 0; i < countries.size() && monopolist < 0; ++i)
                {
                    if (countries[i] != nullptr && pCenter->HasMonopoly(countries[i]->GetCountryTag()))
                    {
                        monopolist = static_cast<int32_t>(i);
                    }
                }
            }
            // Null when the player has no merchant here; the income, merchant-count and en-route
            // cells then show 0.
            CCoTMerchant const* const pOurs = pCenter->GetMerchant(player);
            // The key is the province id's text; MerchantClicked parses a row's key back into that
            // id. The free-slot cell is the slot count minus the centre's total level, e.g. 5 − 3
            // = 2.
            pData->AddDataByKey(
                lc::IdText(static_cast<uint32_t>(pLocation->GetID())),
                {lc::Flag(pLocation->GetOwner().GetName(), pLocation->GetOwner().GetID()), lc::Text(pLocation->GetName()),
                 lc::Money(pCenter->GetTotalValue().Get()), lc::Money(pOurs != nullptr ? pOurs->GetValue().Get() : 0.0f),
                 lc::Flag(CString(), monopolist), lc::Number(places - pCenter->GetTotalLevel()),
                 lc::Number(pOurs != nullptr ? pOurs->GetLevel() : 0), lc::Money(pPlayer->GetMerchantCost(pCenter).Get()),
                 lc::Percent(pPlayer->GetPlacementChance(pCenter).Get() / 100.0f),
                 lc::Number(pOurs != nullptr ? pOurs->GetEnroutes().GetCount() : 0)},
                true);
        }
    }
    pData->SortByColumns(columns.front().first, true);
    lc::SColumns rects = lc::Columns({{0, 150}, {150, 250}, {250, 310}, {310, 395}, {395, 475}, {475, 510}, {510, 555},
                              {555, 600}, {600, 630}, {630, 660}});
    // A header rectangle with no item span follows the ten columns, so this table has one more
    // header rectangle than item rectangles.
    rects.m_Headers.emplace_back(660, 0, 690, lc::ROW_HEIGHT);
    SetupTable(std::move(pData), rects.m_Headers, rects.m_Items);
}

void CStatisticsLedger::MerchantClicked(CString const& key)
{
    // An id outside 0 to INT32_MAX, including a negative result from IdOf, gives no province, and
    // the click does nothing.
    int64_t const id = lc::IdOf(key);
    CProvince const* const pProvince = id >= 0 && id <= INT32_MAX ? lc::ProvinceOf(static_cast<int32_t>(id)) : nullptr;
    CCenterOfTrade const* const pCenter = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
    CCountry const* const pPlayer = lc::Player();
    CSession* const pSession = m_pIdler->GetSession();
    // Any missing link, or a player who may not place a merchant at this centre, ends the click
    // without posting anything.
    if (pCenter == nullptr || pCenter->GetLocation() == nullptr || pPlayer == nullptr || pSession == nullptr ||
        !pPlayer->CanPlaceMerchant(pCenter))
    {
        return;
    }
    // The command names the player and the centre's province, and is posted to the idler's session
    // with false as the second argument.
    auto* const pCommand = new CSendMerchantCommand();
    pCommand->Set(pPlayer->GetCountryTag(), pCenter->GetLocation()->GetID());
    pSession->Post(pCommand, false);
}
