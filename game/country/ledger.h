// CLedger: a country's book of income and expenses by category, for this month, last month, this year and last year.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;
class CWriter;

// Where a country's money comes from.
enum IncomeType : int32_t
{
    INCOME_TAX = 0,
    INCOME_TRADE = 1,
    INCOME_MANUFACTORY = 2,
    INCOME_GOLD = 3,
    INCOME_PRODUCTION = 4,
    INCOME_VASSAL = 5,
    INCOME_LOAN = 6,
    INCOME_GIFT = 7,
    INCOME_EVENT = 8,
    INCOME_SUBSIDIES = 9,
    INCOME_PEACE = 10,
    INCOME_EXPORT_DUTIES = 11,
    INCOME_HARBOR_FEES = 12,
    INCOME_DIRECT_TAX = 13,
    NO_OF_INCOME_TYPES = 14,
};

// Where a country's money goes.
enum ExpenseType : int32_t
{
    EXPENSE_ARMY_MAINTENANCE = 0,
    EXPENSE_FLEET_MAINTENANCE = 1,
    EXPENSE_ARMY = 2,
    EXPENSE_FLEET = 3,
    EXPENSE_FORT = 4,
    EXPENSE_COLONISTS = 5,
    EXPENSE_TRADE = 6,
    EXPENSE_MISSIONARIES = 7,
    EXPENSE_MERCHANTS = 8,
    EXPENSE_SPIES = 9,
    EXPENSE_RESEARCH = 10,
    EXPENSE_STABILITY = 11,
    EXPENSE_PE = 12,
    EXPENSE_MANUFACTORY = 13,
    EXPENSE_LOAN = 14,
    EXPENSE_INTEREST = 15,
    EXPENSE_GIFT = 16,
    EXPENSE_COURT = 17,
    EXPENSE_ADVISOR_HIRE = 18,
    EXPENSE_LEADERS = 19,
    EXPENSE_EVENTS = 20,
    EXPENSE_BRIBES = 21,
    EXPENSE_PEACE = 22,
    EXPENSE_SUBSIDIES = 23,
    EXPENSE_VASSAL = 24,
    NO_OF_EXPENSE_TYPES = 25,
};

class CLedger : public CPersistent
{
public:
    CLedger();

    // Both add the amount to this year's and this month's entry of the category;
    // a category outside its range books nothing.
    void AddIncome(IncomeType type, CFixedPoint amount);
    void AddExpense(ExpenseType type, CFixedPoint amount);
    // This year so far, last month and last year; 0 for a category outside its range.
    CFixedPoint GetIncome(IncomeType type) const;
    CFixedPoint GetExpense(ExpenseType type) const;
    CFixedPoint GetThisMonthsIncome(IncomeType type) const;
    CFixedPoint GetThisMonthsExpense(ExpenseType type) const;
    CFixedPoint GetLastMonthsIncome(IncomeType type) const;
    CFixedPoint GetLastMonthsExpense(ExpenseType type) const;
    CFixedPoint GetLastYearsIncome(IncomeType type) const;
    CFixedPoint GetLastYearsExpense(ExpenseType type) const;
    CFixedPoint GetTotalIncome() const;
    CFixedPoint GetTotalExpense() const;
    CFixedPoint GetLastMonthsTotalIncome() const { return m_LastMonthIncome; }
    CFixedPoint GetLastMonthsTotalExpense() const { return m_LastMonthExpense; }

    // Closes the month: this month's tables become last month's and are emptied.
    void UpdateMonth();
    // Closes the year: this year's tables become last year's; this year's and this month's are emptied.
    void UpdateYear();
    void Clear();

    // The category's localised name; "NONE" localised outside the range.
    static CString GetIncomeName(int32_t type);
    static CString GetExpenseName(int32_t type);

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CArray<CFixedPoint> m_Income;
    CArray<CFixedPoint> m_Expense;
    CArray<CFixedPoint> m_ThisMonthIncome;
    CArray<CFixedPoint> m_ThisMonthExpense;
    CArray<CFixedPoint> m_LastMonthIncomeTable;
    CArray<CFixedPoint> m_LastMonthExpenseTable;
    CArray<CFixedPoint> m_LastYearIncome;
    CArray<CFixedPoint> m_LastYearExpense;
    CFixedPoint m_LastMonthIncome;
    CFixedPoint m_LastMonthExpense;
};
