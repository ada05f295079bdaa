// The game date's text forms and its parser.
#include "game/world/date.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/array.h"
#include "engine/text/internationalizedtext.h"

namespace
{
// Indexed by month counted from 0; MapMonth compares against these exactly.
char const* const MonthKeywords[CGregorianDate::NO_OF_MONTHS] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                   "jul", "aug", "sep", "oct", "nov", "dec"};

// Pads only 0..9, so 5 gives "05"; 12 and negative values stay as they are.
std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

// A number read from the text lowered by one, kept inside int: the extreme
// numbers of a hostile text must not overflow on the way to the setters.
int LessOne(int value)
{
    return value == INT_MIN ? INT_MIN : value - 1;
}
} // namespace

CRZ5Date::CRZ5Date()
    : CRZ5Date(1, 0, 0)
{
}

CRZ5Date::CRZ5Date(int64_t value)
    : CGregorianDate(value)
{
}

CRZ5Date::CRZ5Date(CString const& text)
    : CRZ5Date()
{
    SetFromString(text);
}

CRZ5Date::CRZ5Date(int year, int month, int day)
{
    SetYear(year);
    SetMonth(month);
    SetDay(day);
}

CRZ5Date::~CRZ5Date() = default;

CString CRZ5Date::GetRz5String() const
{
    // The stored month and day count from 0, so both are raised by one for the text.
    std::string const text = std::to_string(GetYear()) + "." + std::to_string(GetMonthOfYear() + 1) + "." +
                             std::to_string(GetDayOfMonth() + 1);
    return CString(text);
}

CString CRZ5Date::GetDashRz5String() const
{
    // With padded month and day, names of the same year sort in date order.
    std::string const text =
        std::to_string(GetYear()) + "_" + TwoDigits(GetMonthOfYear() + 1) + "_" + TwoDigits(GetDayOfMonth() + 1);
    return CString(text);
}

CString CRZ5Date::GetLongRZ5String() const
{
    std::string const month = GetMonthString(LONG_NAME).GetString().GetString();
    return CString(std::to_string(GetDayOfMonth() + 1) + " " + month + ", " + std::to_string(GetYear()));
}

CString CRZ5Date::GetLongRZ5StringYearFirst() const
{
    std::string const month = GetMonthString(LONG_NAME).GetString().GetString();
    return CString(std::to_string(GetYear()) + " " + month + " " + std::to_string(GetDayOfMonth() + 1));
}

// Traced with "1453.5.29": the year is 1453, month 5 becomes 4 and day 29 becomes 28, both counted
// from 0. A month part that reads as the number 0 is looked up as a keyword. A failed lookup gives
// -1, and a month of -3 gives -4; either one leaves the date unchanged. A month of 13 passes on as
// 12.
void CRZ5Date::SetFromString(CString const& text)
{
    CArray<CString> const parts = text.Split('.');
    if (parts.size() != 3)
    {
        return;
    }
    int const year = parts[0].GetInt();
    int const day = LessOne(parts[2].GetInt());
    int month = parts[1].GetInt();
    month = month != 0 ? LessOne(month) : MapMonth(parts[1]);
    if (month < 0)
    {
        return;
    }
    SetYear(year);
    SetMonth(month);
    SetDay(day);
}

bool CRZ5Date::IsInCalendar() const
{
    return GetMicrosecondOfDay() == 0 && GetJulianDay() >= 0;
}

int CRZ5Date::MapMonth(CString const& text)
{
    // A linear comparison with the keywords; case must match.
    for (int month = 0; month < NO_OF_MONTHS; ++month)
    {
        if (text == MonthKeywords[month])
        {
            return month;
        }
    }
    return -1;
}
