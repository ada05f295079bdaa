// The calendar of the 64-bit microsecond count: parts, changes, names, the pattern form and the persistent form.
#include "engine/core/gregoriandate.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textformatcondition.h"

namespace
{
constexpr int64_t MICROSECONDS_PER_HOUR = 3600000000LL;
constexpr int64_t MICROSECONDS_PER_MINUTE = 60000000LL;
constexpr int64_t MICROSECONDS_PER_SECOND = 1000000LL;

char const* const SOURCE_NAME = "gregoriandate";

int const DayOfMonthTable[CGregorianDate::NO_OF_MONTHS] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The first day of year of each month, and 365 after December, so that month
// 12 reads as January of the next year.
int const FirstDayOfMonth[CGregorianDate::NO_OF_MONTHS + 1] = {0,   31,  59,  90,  120, 151, 181,
                                                                  212, 243, 273, 304, 334, 365};

char const* const LongMonthKeys[CGregorianDate::NO_OF_MONTHS] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
char const* const ShortMonthKeys[CGregorianDate::NO_OF_MONTHS] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
char const* const LongDayKeys[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
char const* const ShortDayKeys[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The count wraps modulo 2^64 as the original 64-bit arithmetic did; going
// through unsigned arithmetic keeps that defined for every input.
int64_t WrapAdd(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrapSub(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

int64_t WrapMul(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

int64_t Magnitude(int64_t value)
{
    return value < 0 ? WrapSub(0, value) : value;
}

// The sum of the lengths of the months before the month; the sum is empty,
// and so 0, for a month of 0 or below (-1 is the month of a date before day 0).
int64_t GetFirstDayOfMonth(int month)
{
    return month <= 0 ? 0 : FirstDayOfMonth[month < CGregorianDate::NO_OF_MONTHS ? month : CGregorianDate::NO_OF_MONTHS];
}

// A pattern word names a field as written in the table or wholly in capitals.
bool IsWord(std::string const& word, char const* name)
{
    if (word == name)
    {
        return true;
    }
    std::string upper(name);
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word == upper;
}
} // namespace

CDate::CDate()
    : m_nValue(0)
{
}

CDate::CDate(int64_t value)
    : m_nValue(value)
{
}

CString CDate::GetString(CString const& /*pattern*/) const
{
    return CString();
}

void CDate::SetFromString(CString const& /*text*/)
{
}

CGregorianDate::CGregorianDate()
    : CDate(BIAS)
    , m_nLowerWord(0)
    , m_nUpperWord(0)
{
}

CGregorianDate::CGregorianDate(int64_t value)
    : CDate(value)
    , m_nLowerWord(0)
    , m_nUpperWord(0)
{
}

int CGregorianDate::GetType() const
{
    return KEYWORD_GREGORIANDAT;
}

int CGregorianDate::GetMonthSize(int month)
{
    return month >= 0 && month < NO_OF_MONTHS ? DayOfMonthTable[month] : 0;
}

int64_t CGregorianDate::GetOffset() const
{
    return WrapSub(m_nValue, BIAS);
}

int64_t CGregorianDate::GetJulianMinute() const
{
    return GetOffset() / 1000 / 1000 / 60;
}

int64_t CGregorianDate::GetJulianDay() const
{
    return GetJulianMinute() / 60 / 24;
}

int CGregorianDate::GetYear() const
{
    // Any count gives at most about 1.1e8 days, so the year fits an int.
    return static_cast<int>(static_cast<double>(GetJulianDay()) / 365.0);
}

int CGregorianDate::GetDayOfYear() const
{
    return static_cast<int>(GetJulianDay() - DAYS_PER_YEAR * GetYear());
}

int CGregorianDate::GetMonthOfYear() const
{
    // Subtract while the remainder is at or above 0: a day of year below 0
    // (a date before day 0) takes no subtraction and gives the month -1. The
    // walk never passes December, whatever the day of year.
    int remainder = GetDayOfYear();
    int subtractions = 0;
    while (remainder >= 0 && subtractions < NO_OF_MONTHS)
    {
        remainder -= DayOfMonthTable[subtractions];
        ++subtractions;
    }
    return subtractions - 1;
}

int CGregorianDate::GetDayOfMonth() const
{
    return GetDayOfYear() - GetFirstDayOfMonth(GetMonthOfYear());
}

int CGregorianDate::GetTotalMonths() const
{
    return GetYear() * NO_OF_MONTHS + GetMonthOfYear();
}

int CGregorianDate::GetTotalDays() const
{
    return GetYear() * static_cast<int>(DAYS_PER_YEAR) + GetDayOfYear();
}

int64_t CGregorianDate::GetMicrosecondOfDay() const
{
    return std::llabs(GetOffset() % MICROSECONDS_PER_DAY);
}

int CGregorianDate::GetHourOfDay() const
{
    return static_cast<int>(GetMicrosecondOfDay() / MICROSECONDS_PER_HOUR);
}

int CGregorianDate::GetMinuteOfHour() const
{
    return static_cast<int>((GetMicrosecondOfDay() % MICROSECONDS_PER_HOUR) / MICROSECONDS_PER_MINUTE);
}

int CGregorianDate::GetSecondOfMinute() const
{
    return static_cast<int>((GetMicrosecondOfDay() % MICROSECONDS_PER_MINUTE) / MICROSECONDS_PER_SECOND);
}

int CGregorianDate::GetMilisecondOfSecond() const
{
    return static_cast<int>((GetMicrosecondOfDay() % MICROSECONDS_PER_SECOND) / 1000);
}

int CGregorianDate::GetDayOfWeek() const
{
    return static_cast<int>((GetJulianDay() - 1) % 7);
}

void CGregorianDate::SetFromDays(bool negative, int64_t magnitudeInDays, int64_t microsecondOfDay)
{
    int64_t const magnitude = WrapAdd(WrapMul(magnitudeInDays, MICROSECONDS_PER_DAY), microsecondOfDay);
    m_nValue = WrapAdd(negative ? WrapSub(0, magnitude) : magnitude, BIAS);
}

void CGregorianDate::SetJulianDay(int64_t day)
{
    m_nValue = WrapAdd(WrapMul(day, MICROSECONDS_PER_DAY), BIAS);
}

void CGregorianDate::AddDays(int days)
{
    m_nValue = WrapAdd(m_nValue, WrapMul(days, MICROSECONDS_PER_DAY));
}

void CGregorianDate::AddYears(int years)
{
    m_nValue = WrapAdd(m_nValue, WrapMul(years, DAYS_PER_YEAR * MICROSECONDS_PER_DAY));
}

void CGregorianDate::AddMonths(int months)
{
    int64_t const total = static_cast<int64_t>(GetMonthOfYear()) + months;
    int64_t yearChange = total / NO_OF_MONTHS;
    if (total % NO_OF_MONTHS < 0)
    {
        --yearChange; // floor, not truncation
    }
    SetYear(static_cast<int>(GetYear() + yearChange));
    SetMonth(static_cast<int>(total - NO_OF_MONTHS * yearChange));
}

void CGregorianDate::SetYear(int year)
{
    int64_t const dayOfYear = GetDayOfYear();
    int64_t const microsecondOfDay = GetMicrosecondOfDay();
    int64_t const days = WrapAdd(WrapMul(Magnitude(year), DAYS_PER_YEAR), dayOfYear);
    SetFromDays(year < 0, days, microsecondOfDay);
}

void CGregorianDate::SetMonth(int month)
{
    // Beyond the table the month has no first day; 12 is the documented limit.
    if (month < 0)
    {
        month = 0;
    }
    if (month > NO_OF_MONTHS)
    {
        month = NO_OF_MONTHS;
    }
    int const year = GetYear();
    int64_t const dayOfMonth = GetDayOfMonth();
    int64_t const microsecondOfDay = GetMicrosecondOfDay();
    int64_t const days = Magnitude(year) * DAYS_PER_YEAR + GetFirstDayOfMonth(month) + dayOfMonth;
    SetFromDays(year < 0, days, microsecondOfDay);
}

void CGregorianDate::SetDay(int day)
{
    int const year = GetYear();
    int const month = GetMonthOfYear();
    int64_t const microsecondOfDay = GetMicrosecondOfDay();
    int64_t const days = Magnitude(year) * DAYS_PER_YEAR + GetFirstDayOfMonth(month) + day;
    SetFromDays(year < 0, days, microsecondOfDay);
}

CText CGregorianDate::GetMonthString(EMonthFormat format) const
{
    int const month = GetMonthOfYear();
    if (month < 0)
    {
        // A date before day 0 has no month name, as it has no weekday.
        return CCreateText(SOURCE_NAME, __LINE__)(CString());
    }
    char const* const* const keys = format == LONG_NAME ? LongMonthKeys : ShortMonthKeys;
    return CCreateText(SOURCE_NAME, __LINE__)(keys[month]);
}

CText CGregorianDate::GetDayString(EMonthFormat format) const
{
    int const weekday = GetDayOfWeek();
    if (weekday < 0)
    {
        return CCreateText(SOURCE_NAME, __LINE__)(CString());
    }
    char const* const* const keys = format == LONG_NAME ? LongDayKeys : ShortDayKeys;
    return CCreateText(SOURCE_NAME, __LINE__)(keys[weekday]);
}

CString CGregorianDate::GetString(CString const& pattern, STextFormatCondition const& condition) const
{
    std::istringstream words(pattern.GetString());
    words.imbue(std::locale::classic());
    std::string result;
    std::string word;
    while (words >> word)
    {
        if (IsWord(word, "y"))
        {
            result += std::to_string(std::abs(GetYear()));
        }
        else if (IsWord(word, "m"))
        {
            result += std::to_string(GetMonthOfYear());
        }
        else if (IsWord(word, "mw"))
        {
            result += GetMonthString(LONG_NAME).GetString(condition).GetString();
        }
        else if (IsWord(word, "mws"))
        {
            result += GetMonthString(SHORT_NAME).GetString(condition).GetString();
        }
        else if (IsWord(word, "d"))
        {
            result += std::to_string(GetDayOfMonth() + 1);
        }
        else if (IsWord(word, "dw"))
        {
            result += GetDayString(LONG_NAME).GetString(condition).GetString();
        }
        else if (IsWord(word, "dws"))
        {
            result += GetDayString(SHORT_NAME).GetString(condition).GetString();
        }
        else if (IsWord(word, "e"))
        {
            result += GetYear() < 0 ? "BC" : "AD";
        }
        else if (IsWord(word, "h"))
        {
            result += std::to_string(GetHourOfDay());
        }
        else if (IsWord(word, "min"))
        {
            result += std::to_string(GetMinuteOfHour());
        }
        else if (IsWord(word, "sec"))
        {
            result += std::to_string(GetSecondOfMinute());
        }
        else if (IsWord(word, "mil"))
        {
            result += std::to_string(GetMilisecondOfSecond());
        }
        else if (IsWord(word, "mic"))
        {
            result += std::to_string(GetMicrosecondOfDay() % 1000);
        }
        else if (IsWord(word, "p"))
        {
            // Hours 0 to 12 are "AM": the twelfth hour counts as morning.
            result += GetHourOfDay() > 12 ? "PM" : "AM";
        }
        else if (IsWord(word, "w"))
        {
            result += ' ';
        }
        else
        {
            result += word;
        }
    }
    return CString(std::move(result));
}

void CGregorianDate::WriteMembers(CWriter& writer) const
{
    if (writer.IsBinary())
    {
        uint64_t const bits = static_cast<uint64_t>(m_nValue);
        writer.Write(KEYWORD_LOWER, static_cast<unsigned int>(bits & 0xFFFFFFFFu));
        writer.Write(KEYWORD_UPPER, static_cast<unsigned int>(bits >> 32));
    }
    else
    {
        writer.Write(KEYWORD_YEAR, GetYear());
        writer.Write(KEYWORD_MONTH, GetMonthOfYear());
        writer.Write(KEYWORD_DAY, GetDayOfMonth());
    }
}

void CGregorianDate::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_YEAR:
    case KEYWORD_MONTH:
    case KEYWORD_DAY:
    {
        int32_t const errorsBefore = reader.GetErrorList().GetCount();
        int value = 0;
        reader.Read(value);
        if (reader.GetErrorList().GetCount() != errorsBefore)
        {
            break; // recorded as malformed; the date keeps its value
        }
        if (key == KEYWORD_YEAR)
        {
            SetYear(value);
        }
        else if (key == KEYWORD_MONTH)
        {
            SetMonth(value);
        }
        else if (GetYear() < 0 && value < 0 && value != INT_MIN)
        {
            // Before day 0 the day of the month reads back as 0 or negative,
            // counted back from the year's start, while SetDay counts away
            // from day 0: the written day is turned round, so that the date
            // written is the date read.
            SetDay(-value);
        }
        else
        {
            SetDay(value);
        }
        break;
    }
    case KEYWORD_LOWER:
        reader.Read(m_nLowerWord);
        break;
    case KEYWORD_UPPER:
    {
        int32_t const errorsBefore = reader.GetErrorList().GetCount();
        reader.Read(m_nUpperWord);
        if (reader.GetErrorList().GetCount() == errorsBefore)
        {
            // A malformed half joins nothing: the date keeps its value, as for the text keys.
            m_nValue = static_cast<int64_t>((static_cast<uint64_t>(m_nUpperWord) << 32) | m_nLowerWord);
        }
        // Each pair stands on its own: an "upper" without its "lower" joins 0.
        m_nLowerWord = 0;
        break;
    }
    default:
        // Other keys are ignored without an error, but a block value is still
        // passed over whole so that its statements are not taken for the date's.
        reader.SkipToken();
        break;
    }
}
