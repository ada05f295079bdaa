// CLedger: booking, closing the month and the year, names of the categories and the ledger block of the country's save.
#include "game/country/ledger.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/fixedlist.h"

namespace
{
// These are the localisation keys of the income categories, indexed by IncomeType; the array is
// sized by NO_OF_INCOME_TYPES, so the enum and this list must stay in the same order.
char const* const INCOME_NAMES[NO_OF_INCOME_TYPES] = {
    "INCOMETAX",  "INCOMETRADE", "INCOMEMANUFAC", "INCOMEGOLD", "INCOMEPROD",         "INCOMEVASSAL",     "INCOMELOAN",
    "INCOMEGIFT", "INCOMEEVENT", "INCOMESUBS",    "INCOMESOW",  "INCOMEEXPORTDUTIES", "INCOMEHARBORFEES", "INCOMEDTAX",
};

// These are the localisation keys of the expense categories, indexed by ExpenseType in the same
// order as the enum.
char const* const EXPENSE_NAMES[NO_OF_EXPENSE_TYPES] = {
    "EXPENSEAM",      "EXPENSEFM",      "EXPENSEARMY",  "EXPENSEFLEET",    "EXPENSEFORT",    "EXPENSECOL",
    "EXPENSETRA",     "EXPENSEMIS",     "EXPENSEMER",   "EXPENSESPIES",    "EXPENSERSR",     "EXPENSESTAB",
    "EXPENSEPE",      "EXPENSEMAN",     "EXPENSELOAN",  "EXPENSEINTEREST", "EXPENSEGIFT",    "EXPENSECOURT",
    "EXPENSECOURT",   "EXPENSELEADERS", "EXPENSEEVENTS", "EXPENSEBRIBES",  "EXPENSEPEACE",   "EXPENSESUBS",
    "EXPENSEVASSAL",
};

bool InRange(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

// A read out of range gives zero instead of failing, so income type 14 or -1 returns 0.
CFixedPoint At(CArray<CFixedPoint> const& table, int32_t index)
{
    return InRange(index, static_cast<int32_t>(table.size())) ? table[static_cast<size_t>(index)] : CFixedPoint();
}

// Each entry is set to zero, but the table keeps its size, which the range checks and
// ReadFixedListInto rely on.
void Zero(CArray<CFixedPoint>& table)
{
    for (CFixedPoint& value : table)
    {
        value = CFixedPoint();
    }
}

CFixedPoint Sum(CArray<CFixedPoint> const& table)
{
    CFixedPoint sum;
    for (CFixedPoint const value : table)
    {
        sum += value;
    }
    return sum;
}

CString LedgerLocalised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace

// Every table is sized to its category count here; reading a save only overwrites entries, so
// these sizes stay fixed.
CLedger::CLedger()
    : m_Income(NO_OF_INCOME_TYPES)
    , m_Expense(NO_OF_EXPENSE_TYPES)
    , m_ThisMonthIncome(NO_OF_INCOME_TYPES)
    , m_ThisMonthExpense(NO_OF_EXPENSE_TYPES)
    , m_LastMonthIncomeTable(NO_OF_INCOME_TYPES)
    , m_LastMonthExpenseTable(NO_OF_EXPENSE_TYPES)
    , m_LastYearIncome(NO_OF_INCOME_TYPES)
    , m_LastYearExpense(NO_OF_EXPENSE_TYPES)
{
}

void CLedger::AddIncome(IncomeType type, CFixedPoint amount)
{
    // A type out of range is dropped, so a booking with a bad category changes no table.
    if (!InRange(type, NO_OF_INCOME_TYPES))
    {
        return;
    }
    // A booking goes to this year's and this month's tables at once; last month's and last year's
    // tables change only when a month or a year closes.
    m_Income[static_cast<size_t>(type)] += amount;
    m_ThisMonthIncome[static_cast<size_t>(type)] += amount;
}

void CLedger::AddExpense(ExpenseType type, CFixedPoint amount)
{
    if (!InRange(type, NO_OF_EXPENSE_TYPES))
    {
        return;
    }
    m_Expense[static_cast<size_t>(type)] += amount;
    m_ThisMonthExpense[static_cast<size_t>(type)] += amount;
}

CFixedPoint CLedger::GetIncome(IncomeType type) const
{
    return At(m_Income, type);
}
CFixedPoint CLedger::GetExpense(ExpenseType type) const
{
    return At(m_Expense, type);
}
CFixedPoint CLedger::GetThisMonthsIncome(IncomeType type) const
{
    return At(m_ThisMonthIncome, type);
}
CFixedPoint CLedger::GetThisMonthsExpense(ExpenseType type) const
{
    return At(m_ThisMonthExpense, type);
}
CFixedPoint CLedger::GetLastMonthsIncome(IncomeType type) const
{
    return At(m_LastMonthIncomeTable, type);
}
CFixedPoint CLedger::GetLastMonthsExpense(ExpenseType type) const
{
    return At(m_LastMonthExpenseTable, type);
}
CFixedPoint CLedger::GetLastYearsIncome(IncomeType type) const
{
    return At(m_LastYearIncome, type);
}
CFixedPoint CLedger::GetLastYearsExpense(ExpenseType type) const
{
    return At(m_LastYearExpense, type);
}
CFixedPoint CLedger::GetTotalIncome() const
{
    return Sum(m_Income);
}
CFixedPoint CLedger::GetTotalExpense() const
{
    return Sum(m_Expense);
}

void CLedger::UpdateMonth()
{
    // The totals are rebuilt from zero: this month's tax 3 and trade 5 make last month's income
    // total 8, and both entries start the new month at 0.
    m_LastMonthIncome = CFixedPoint();
    m_LastMonthExpense = CFixedPoint();
    for (size_t i = 0; i < m_ThisMonthExpense.size(); ++i)
    {
        // Each entry is copied before it is zeroed; with the order reversed, last month's table
        // would come out all zero.
        m_LastMonthExpenseTable[i] = m_ThisMonthExpense[i];
        m_LastMonthExpense += m_ThisMonthExpense[i];
        m_ThisMonthExpense[i] = CFixedPoint();
    }
    for (size_t i = 0; i < m_ThisMonthIncome.size(); ++i)
    {
        m_LastMonthIncomeTable[i] = m_ThisMonthIncome[i];
        m_LastMonthIncome += m_ThisMonthIncome[i];
        m_ThisMonthIncome[i] = CFixedPoint();
    }
}

void CLedger::UpdateYear()
{
    // Last month's tables and totals are left as they are, but this month's tables are emptied
    // without being copied. When a month and a year close together, UpdateMonth must therefore run
    // first, or that month's entries never reach last month's tables.
    m_LastYearIncome = m_Income;
    m_LastYearExpense = m_Expense;
    Zero(m_Income);
    Zero(m_Expense);
    Zero(m_ThisMonthIncome);
    Zero(m_ThisMonthExpense);
}

void CLedger::Clear()
{
    // All eight tables are zeroed in place and keep their sizes, and both monthly totals are
    // reset.
    for (CArray<CFixedPoint>* pTable : {&m_Income, &m_Expense, &m_ThisMonthIncome, &m_ThisMonthExpense,
                                        &m_LastMonthIncomeTable, &m_LastMonthExpenseTable, &m_LastYearIncome,
                                        &m_LastYearExpense})
    {
        Zero(*pTable);
    }
    m_LastMonthIncome = CFixedPoint();
    m_LastMonthExpense = CFixedPoint();
}

CString CLedger::GetIncomeName(int32_t type)
{
    // An index outside the enum falls back to the key NONE instead of reading past the array.
    return LedgerLocalised(InRange(type, NO_OF_INCOME_TYPES) ? INCOME_NAMES[type] : "NONE");
}

CString CLedger::GetExpenseName(int32_t type)
{
    return LedgerLocalised(InRange(type, NO_OF_EXPENSE_TYPES) ? EXPENSE_NAMES[type] : "NONE");
}

void CLedger::WriteMembers(CWriter& writer) const
{
    // Each table is written as a list under its own keyword, and the two monthly totals follow as
    // single values.
    WriteFixedList(writer, KEYWORD_INCOME, m_Income);
    WriteFixedList(writer, KEYWORD_EXPENSE, m_Expense);
    WriteFixedList(writer, KEYWORD_THISMONTHINCOME, m_ThisMonthIncome);
    WriteFixedList(writer, KEYWORD_THISMONTHEXPENSE, m_ThisMonthExpense);
    WriteFixedList(writer, KEYWORD_LASTMONTHINCOMETABLE, m_LastMonthIncomeTable);
    WriteFixedList(writer, KEYWORD_LASTMONTHEXPENSETABLE, m_LastMonthExpenseTable);
    WriteFixedList(writer, KEYWORD_LASTYEARINCOME, m_LastYearIncome);
    WriteFixedList(writer, KEYWORD_LASTYEAREXPENSE, m_LastYearExpense);
    writer.Write(KEYWORD_LASTMONTHINCOME, m_LastMonthIncome);
    writer.Write(KEYWORD_LASTMONTHEXPENSE, m_LastMonthExpense);
}

void CLedger::ReadMember(CReader& reader, int key)
{
    // A table key picks the table to fill, the two totals are read directly, and any other key
    // goes to the base class.
    CArray<CFixedPoint>* pTable = nullptr;
    switch (key)
    {
    case KEYWORD_INCOME: pTable = &m_Income; break;
    case KEYWORD_EXPENSE: pTable = &m_Expense; break;
    case KEYWORD_THISMONTHINCOME: pTable = &m_ThisMonthIncome; break;
    case KEYWORD_THISMONTHEXPENSE: pTable = &m_ThisMonthExpense; break;
    case KEYWORD_LASTMONTHINCOMETABLE: pTable = &m_LastMonthIncomeTable; break;
    case KEYWORD_LASTMONTHEXPENSETABLE: pTable = &m_LastMonthExpenseTable; break;
    case KEYWORD_LASTYEARINCOME: pTable = &m_LastYearIncome; break;
    case KEYWORD_LASTYEAREXPENSE: pTable = &m_LastYearExpense; break;
    case KEYWORD_LASTMONTHINCOME:
    case KEYWORD_LASTMONTHEXPENSE:
        // A total is a single value, so a block in its place is reported and skipped rather than
        // read.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        reader.Read(key == KEYWORD_LASTMONTHINCOME ? m_LastMonthIncome : m_LastMonthExpense);
        return;
    default:
        CPersistent::ReadMember(reader, key);
        return;
    }
    // The table keeps its size: surplus values are dropped, missing ones leave the entry.
    ReadFixedListInto(reader, *pTable);
}
