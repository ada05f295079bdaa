// The calendar date: parts of the count, setting and shifting, names and patterns, and both persistent forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/gregoriandate.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textformatcondition.h"

namespace
{
// BIAS is the count of a default date, day zero at midnight; HOUR is one hour in the microseconds
// that GetMicrosecondOfDay and DAY use.
int64_t const BIAS = CGregorianDate::BIAS;
int64_t const DAY = CGregorianDate::MICROSECONDS_PER_DAY;
int64_t const HOUR = 3600000000LL;

// Starts from a default date, so the time of day is midnight; month and day count from 0, so
// MakeDate(1453, 4, 29) is 30 May 1453.
CGregorianDate MakeDate(int year, int month, int day)
{
    CGregorianDate date;
    date.SetYear(year);
    date.SetMonth(month);
    date.SetDay(day);
    return date;
}

struct SCalendarDay
{
    int year;
    int month;
    int day;
};

// Month and day are compared as the getters return them, counted from 0.
void ExpectCalendarDay(CGregorianDate const& date, SCalendarDay const& expected)
{
    EXPECT_EQ(expected.year, date.GetYear());
    EXPECT_EQ(expected.month, date.GetMonthOfYear());
    EXPECT_EQ(expected.day, date.GetDayOfMonth());
}

// Formats with a default condition and returns the plain characters, so results compare directly
// with string literals.
std::string Format(CGregorianDate const& date, char const* pattern)
{
    return date.GetString(pattern, STextFormatCondition()).GetString();
}

std::string BlobText(CBlob const& blob)
{
    return std::string(blob.GetData(), blob.GetSize());
}

std::string WriteText(CGregorianDate const& date)
{
    // The writer lives in its own block so that it is destroyed before the blob is read.
    CBlob blob;
    {
        CWriter writer(new CMemoryFile(&blob, true, FILETYPE_TEXT));
        writer.WriteTopLevelList(date);
    }
    return BlobText(blob);
}

// Reads the text as the statements of a date at the top of a file.
CGregorianDate ReadText(std::string const& text, CGregorianDate date = CGregorianDate(), bool* pOk = nullptr)
{
    CBlob blob;
    blob.Append(text.data(), static_cast<uint32_t>(text.size()));
    CReader reader(new CTextLexer(new CMemoryFile(&blob, false, FILETYPE_TEXT)), "test");
    // Read changes only the parts the text names, so the passed-in date shows what the input
    // leaves untouched.
    date.Read(reader);
    // The reader's status is handed back only when asked for, since some reads are expected to
    // fail.
    if (pOk != nullptr)
    {
        *pOk = reader.IsOk();
    }
    return date;
}
} // namespace

// Day zero is 1 January of year 0: every part reads 0, while the pattern prints month and day from
// 1.
TEST(GregorianDate, DefaultIsDayZeroAtMidnight)
{
    CGregorianDate const date;
    EXPECT_EQ(BIAS, date.GetValue());
    EXPECT_EQ(0, date.GetJulianDay());
    ExpectCalendarDay(date, {0, 0, 0});
    EXPECT_EQ(0, date.GetDayOfYear());
    EXPECT_EQ(0, date.GetMicrosecondOfDay());
    EXPECT_EQ("1 January 0", Format(date, "d w mw w y"));
    EXPECT_EQ(KEYWORD_GREGORIANDAT, date.GetType());
}

TEST(GregorianDate, TheFallOfAMedievalCity)
{
    CGregorianDate const date = MakeDate(1453, 4, 29);
    // 1453 years of 365 days make 530345, January to April add 31 + 28 + 31 + 30 = 120, and day
    // index 29 gives 530494.
    EXPECT_EQ(530494, date.GetJulianDay());
    EXPECT_EQ(4657520700027387903LL, date.GetValue());
    ExpectCalendarDay(date, {1453, 4, 29});
    EXPECT_EQ(1453 * 12 + 4, date.GetTotalMonths());
    EXPECT_EQ(530494, date.GetTotalDays());
    EXPECT_EQ(5, date.GetDayOfWeek());
    EXPECT_EQ("Saturday", date.GetDayString(CGregorianDate::LONG_NAME).GetString().GetString());
    EXPECT_EQ("Sat", date.GetDayString(CGregorianDate::SHORT_NAME).GetString().GetString());
    EXPECT_EQ("May", date.GetMonthString(CGregorianDate::SHORT_NAME).GetString().GetString());
    EXPECT_EQ("Saturday 30, May 1453", Format(date, "dw w d , w mw w y"));
    EXPECT_EQ("May 1453", Format(date, "mw w y"));
    // Spaces only separate words and "w" alone prints one, so without w the words run together;
    // "," is copied as it stands.
    EXPECT_EQ("Saturday30,May1453", Format(date, "dw  d , mw y"));
}

TEST(GregorianDate, EveryDayOfTheYearReadsBackThroughItsMonth)
{
    // A fixed table with a 28-day February: year 7 ends after 365 single-day steps, and the next
    // step lands on year 8.
    int const monthSizes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    CGregorianDate date = MakeDate(7, 0, 0);
    for (int month = 0; month < 12; ++month)
    {
        EXPECT_EQ(monthSizes[month], CGregorianDate::GetMonthSize(month));
        for (int day = 0; day < monthSizes[month]; ++day)
        {
            ExpectCalendarDay(date, {7, month, day});
            date.AddDays(1);
        }
    }
    ExpectCalendarDay(date, {8, 0, 0});
    // Month numbers outside 0 to 11 have a size of 0.
    EXPECT_EQ(0, CGregorianDate::GetMonthSize(12));
    EXPECT_EQ(0, CGregorianDate::GetMonthSize(-1));
}

TEST(GregorianDate, DaysAndYearsShiftTheCount)
{
    CGregorianDate byDays;
    CGregorianDate byYears;
    // From day zero, 365 days and one year reach the same count.
    byDays.AddDays(365);
    byYears.AddYears(1);
    EXPECT_EQ(byDays, byYears);

    CGregorianDate beforeDayZero;
    // One day back from day zero is Julian day -1, still year 0, with every calendar part -1, a
    // negative weekday and no day or month name.
    beforeDayZero.AddDays(-1);
    EXPECT_EQ(-1, beforeDayZero.GetJulianDay());
    EXPECT_EQ(0, beforeDayZero.GetYear());
    EXPECT_EQ(-1, beforeDayZero.GetDayOfYear());
    EXPECT_EQ(-1, beforeDayZero.GetMonthOfYear());
    EXPECT_EQ(-1, beforeDayZero.GetDayOfMonth());
    EXPECT_GT(0, beforeDayZero.GetDayOfWeek());
    EXPECT_EQ("", beforeDayZero.GetDayString(CGregorianDate::LONG_NAME).GetString().GetString());
    EXPECT_EQ("", beforeDayZero.GetMonthString(CGregorianDate::LONG_NAME).GetString().GetString());
    EXPECT_LT(beforeDayZero, CGregorianDate());

    CGregorianDate julian;
    // SetJulianDay places the date straight at a day count, the same day MakeDate reaches from its
    // parts.
    julian.SetJulianDay(530494);
    EXPECT_EQ(MakeDate(1453, 4, 29), julian);
}

TEST(GregorianDate, DatesBeforeDayZeroReadBackAsZeroOrNegative)
{
    // No month walk starts from a day of year below 0: the month is then -1,
    // and the day of the month is the day of year itself.
    struct SCase
    {
        int64_t julianDay;
        int year;
        int dayOfYear;
        int month;
        int dayOfMonth;
        char const* pattern; // "y w m w d"
    };
    // Year and day of year follow truncating division by 365: -366 gives -1 remainder -1, and -365
    // gives -1 remainder 0. The pattern prints the year unsigned and adds 1 to month and day, so
    // -364 prints as -363.
    SCase const cases[] = {
        {-1, 0, -1, -1, -1, "0 -1 0"},
        {-364, 0, -364, -1, -364, "0 -1 -363"},
        {-365, -1, 0, 0, 0, "1 0 1"}, // the year -1 with day of year 0
        {-366, -1, -1, -1, -1, "1 -1 0"},
        {-400, -1, -35, -1, -35, "1 -1 -34"},
        {-730, -2, 0, 0, 0, "2 0 1"},
    };
    for (SCase const& c : cases)
    {
        CGregorianDate date;
        date.SetJulianDay(c.julianDay);
        SCOPED_TRACE(c.julianDay);
        EXPECT_EQ(c.year, date.GetYear());
        EXPECT_EQ(c.dayOfYear, date.GetDayOfYear());
        EXPECT_EQ(c.month, date.GetMonthOfYear());
        EXPECT_EQ(c.dayOfMonth, date.GetDayOfMonth());
        // Total months are year times 12 plus month, so Julian day -366 gives -1 x 12 - 1 = -13.
        EXPECT_EQ(c.year * 12 + c.month, date.GetTotalMonths());
        EXPECT_EQ(c.pattern, Format(date, "y w m w d"));
    }
}

TEST(GregorianDate, AddingMonthsCarriesYearsAndKeepsTheDay)
{
    struct SCase
    {
        SCalendarDay from;
        int months;
        SCalendarDay to;
    };
    // A day past the end of the new month runs on: 31 January is day 30, and February's 28 days
    // carry it to day 2 of March.
    SCase const cases[] = {
        {{1444, 0, 30}, 1, {1444, 2, 2}},   // 31 January + 1 is 3 March
        {{10, 0, 0}, -1, {9, 11, 0}},       // January of 10 - 1 is December of 9
        {{1500, 5, 14}, 12, {1501, 5, 14}}, // a year
        {{10, 0, 0}, -13, {8, 11, 0}},      // a year and a month back
        {{1600, 11, 5}, 1, {1601, 0, 5}},   // December into January
        {{1600, 7, 30}, 1, {1600, 9, 0}},   // 31 August + 1 is 1 October
        {{1600, 3, 3}, 0, {1600, 3, 3}},
        {{1600, 3, 3}, -120, {1590, 3, 3}},
    };
    for (SCase const& c : cases)
    {
        CGregorianDate date = MakeDate(c.from.year, c.from.month, c.from.day);
        // AddMonths keeps the day index and carries whole years: -13 months from January of 10 is
        // December of 8.
        date.AddMonths(c.months);
        SCOPED_TRACE(testing::Message() << c.from.year << "." << c.from.month << "." << c.from.day << " + "
                                        << c.months);
        ExpectCalendarDay(date, c.to);
    }
}

TEST(GregorianDate, SettingFieldsKeepsTheOthersAndTheTimeOfDay)
{
    CGregorianDate date = MakeDate(1444, 10, 11);
    // Adds 13 hours and 5 microseconds, which each setter below must keep.
    date.SetValue(date.GetValue() + 13 * HOUR + 5);
    date.SetYear(1500);
    ExpectCalendarDay(date, {1500, 10, 11});
    date.SetMonth(1);
    ExpectCalendarDay(date, {1500, 1, 11});
    date.SetDay(27);
    ExpectCalendarDay(date, {1500, 1, 27});
    EXPECT_EQ(13 * HOUR + 5, date.GetMicrosecondOfDay());

    // A day past the month's end runs on; month 12 is January of the next year.
    date = MakeDate(1500, 0, 40);
    // Day index 40 in January is 9 past its 31 days, so day 9 of February.
    ExpectCalendarDay(date, {1500, 1, 9});
    date = MakeDate(1500, 12, 3);
    ExpectCalendarDay(date, {1501, 0, 3});
}

TEST(GregorianDate, MonthsBeyondTheTableAreClamped)
{
    struct SCase
    {
        int month;
        SCalendarDay to;
    };
    // Months above 12 act as 12, January of the next year, and negative months act as 0, even at
    // the int limits.
    SCase const cases[] = {{13, {1501, 0, 3}}, {INT_MAX, {1501, 0, 3}}, {-1, {1500, 0, 3}}, {INT_MIN, {1500, 0, 3}}};
    for (SCase const& c : cases)
    {
        CGregorianDate date = MakeDate(1500, 6, 3);
        date.SetMonth(c.month);
        SCOPED_TRACE(c.month);
        ExpectCalendarDay(date, c.to);
    }
}

TEST(GregorianDate, ExtremeCountsAndArgumentsStayWithinTheTables)
{
    // Counts from a save or a peer may be anything; every part must still be
    // readable and every name found without leaving a table.
    int64_t const values[] = {INT64_MIN, INT64_MIN + 1, -1, 0, BIAS - 1, BIAS, INT64_MAX};
    for (int64_t value : values)
    {
        CGregorianDate date(value);
        // The month is -1 exactly when the day of year is negative, and 0 or more otherwise.
        EXPECT_EQ(date.GetDayOfYear() < 0 ? -1 : 0, std::min(date.GetMonthOfYear(), 0)) << value;
        EXPECT_LE(date.GetMonthOfYear(), 11) << value;
        EXPECT_LT(date.GetMicrosecondOfDay(), DAY) << value;
        EXPECT_FALSE(Format(date, "dw dws mw mws y m d e h min sec mil mic p").empty()) << value;
        // Each shift and setter is driven to an int limit, after which the month must still lie
        // between -1 and 11.
        date.AddMonths(INT_MAX);
        date.AddMonths(INT_MIN);
        date.AddYears(INT_MAX);
        date.AddDays(INT_MIN);
        date.SetYear(INT_MIN);
        date.SetDay(INT_MAX);
        EXPECT_GE(date.GetMonthOfYear(), -1) << value;
        EXPECT_LE(date.GetMonthOfYear(), 11) << value;
    }
}

TEST(GregorianDate, PatternWords)
{
    CGregorianDate halfPastTwelve = MakeDate(1600, 2, 4);
    // Adds 12 hours, 30 minutes, 15 seconds and 123456 microseconds, which "mil" and "mic" split
    // into 123 and 456.
    halfPastTwelve.SetValue(halfPastTwelve.GetValue() + 12 * HOUR + 30 * 60000000LL + 15 * 1000000LL + 123456);
    CGregorianDate thirteen = MakeDate(1600, 2, 4);
    thirteen.SetValue(thirteen.GetValue() + 13 * HOUR);
    CGregorianDate beforeChrist;
    // Year -44 is printed by "y" without its sign and marked BC by "e".
    beforeChrist.SetYear(-44);

    struct SCase
    {
        CGregorianDate const* date;
        char const* pattern;
        char const* text;
    };
    // Words match in all lower or all upper case; mixed-case or unknown words such as "Mw" and
    // "y,m" are copied as text, and tabs, newlines and outer spaces only separate words.
    SCase const cases[] = {
        {&halfPastTwelve, "h p", "12AM"},
        {&thirteen, "h p", "13PM"},
        {&halfPastTwelve, "h w min w sec w mil w mic", "12 30 15 123 456"},
        {&halfPastTwelve, "y,m", "y,m"},
        {&halfPastTwelve, "Y w M w D w MW w MWS w E", "1600 2 5 March Mar AD"},
        {&halfPastTwelve, "Mw mW", "MwmW"},
        {&halfPastTwelve, "  d\tw\nm  ", "5 2"},
        {&halfPastTwelve, "", ""},
        {&beforeChrist, "y w e", "44 BC"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.text, Format(*c.date, c.pattern)) << c.pattern;
    }
}

TEST(GregorianDate, CopiesCompareByTheirCount)
{
    // Copies and assignment carry the count, and every comparison orders dates by it.
    CGregorianDate const early = MakeDate(1444, 10, 11);
    CGregorianDate late = early;
    EXPECT_EQ(early, late);
    late.AddDays(1);
    EXPECT_NE(early, late);
    EXPECT_LT(early, late);
    EXPECT_LE(early, late);
    EXPECT_GT(late, early);
    EXPECT_GE(late, early);
    CGregorianDate assigned;
    assigned = late;
    EXPECT_EQ(late.GetValue(), assigned.GetValue());
}

TEST(GregorianDatePersistence, TextFormWritesYearMonthAndDayFromZero)
{
    CGregorianDate date = MakeDate(1453, 4, 29);
    date.SetValue(date.GetValue() + 5 * HOUR);
    // The five added hours are not written; the text form holds year, month and day, the last two
    // counted from 0.
    EXPECT_EQ("year=1453\nmonth=4\nday=29\n", WriteText(date));

    // Only the calendar day comes back, in whatever order the keys stand.
    CGregorianDate const midnight = MakeDate(1453, 4, 29);
    char const* const orders[] = {"year=1453 month=4 day=29", "day=29 month=4 year=1453", "month=4 year=1453 day=29"};
    for (char const* text : orders)
    {
        bool ok = false;
        EXPECT_EQ(midnight, ReadText(text, CGregorianDate(), &ok)) << text;
        EXPECT_TRUE(ok) << text;
    }
}

TEST(GregorianDatePersistence, BinaryFormRestoresTheExactCount)
{
    // A count past BIAS, the sign bit alone, all bits set and a mixed pattern, so both halves are
    // checked.
    int64_t const values[] = {BIAS + 12345678901LL, INT64_MIN, -1, 0x0123456789ABCDEFLL};
    for (int64_t value : values)
    {
        CBlob blob;
        {
            CWriter writer(new CMemoryFile(&blob, true, FILETYPE_BINARY));
            writer.WriteTopLevelList(CGregorianDate(value));
        }
        // The count is split into its low and high 32 bits, each written least significant byte
        // first at offsets 6 and 16.
        uint32_t const lower = static_cast<uint32_t>(static_cast<uint64_t>(value));
        uint32_t const upper = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
        // lower: key, "=", an unsigned of 4 bytes; then upper alike.
        unsigned char expected[20] = {0x66, 0x01, 0x01, 0x00, 0x14, 0x00, 0, 0, 0, 0,
                                      0x65, 0x01, 0x01, 0x00, 0x14, 0x00, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
        {
            expected[6 + i] = static_cast<unsigned char>(lower >> (8 * i));
            expected[16 + i] = static_cast<unsigned char>(upper >> (8 * i));
        }
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(expected), sizeof(expected)), BlobText(blob));

        CReader reader(new CBinLexer(new CMemoryFile(&blob, false, FILETYPE_BINARY)), "test");
        CGregorianDate read;
        read.Read(reader);
        EXPECT_TRUE(reader.IsOk());
        // Reading the binary record back restores the whole count, time of day included.
        EXPECT_EQ(value, read.GetValue());
    }
}

TEST(GregorianDatePersistence, OddInputKeepsTheDateAndTheReaderInStep)
{
    CGregorianDate const start = MakeDate(1444, 10, 11);
    // An unknown key is ignored, its block passed over whole.
    bool ok = false;
    // The day inside "other" is passed over; only the later day = 2 is applied to the start date.
    EXPECT_EQ(MakeDate(1444, 10, 2), ReadText("other = { day = 5 } day = 2", start, &ok));
    EXPECT_TRUE(ok);
    // A value that is no number is recorded and changes nothing.
    EXPECT_EQ(start, ReadText("year = abc", start, &ok));
    EXPECT_FALSE(ok);
    // A month out of range from a file is clamped, never read past the table.
    EXPECT_EQ(MakeDate(1445, 0, 11), ReadText("month = 40", start, &ok));
    // "upper" without "lower" joins a lower half of 0.
    EXPECT_EQ(static_cast<int64_t>(0x0000000700000000LL), ReadText("upper = 7", start).GetValue());
    EXPECT_EQ(static_cast<int64_t>(0x0000000700000009LL), ReadText("lower = 9 upper = 7", start).GetValue());
}
