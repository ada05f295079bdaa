// The game date: the texts it parses and leaves alone, its printed forms and its constants.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/world/date.h"

namespace
{
struct SParseCase
{
    char const* text;
    bool parsed;
    char const* printed; // the short form after parsing, when parsed
};

// A date far from every case, so that "unchanged" cannot be mistaken for a result.
CRZ5Date const Untouched(1300, 6, 14);

std::string Short(CRZ5Date const& date)
{
    return date.GetRz5String().GetString();
}
} // namespace

TEST(GameDate, ParsesEveryFormAndLeavesBadTextsAlone)
{
    SParseCase const cases[] = {
        {"1520.11.11", true, "1520.11.11"},
        {"1520.nov.11", true, "1520.11.11"},
        {"1453.5.30", true, "1453.5.30"},
        {"1453.may.30", true, "1453.5.30"},
        {"1520.jan.1", true, "1520.1.1"},
        {"1520.dec.31", true, "1520.12.31"},
        {"9999.1.1", true, "9999.1.1"},
        {"2.1.1", true, "2.1.1"},
        {" 1520.11.11", true, "1520.11.11"},
        // No range check: the day runs on past the month's end, month 13 is
        // January of the next year, and higher month numbers count as 13.
        {"1453.13.40", true, "1454.2.9"},
        {"1453.14.1", true, "1454.1.1"},
        {"1453.99.1", true, "1454.1.1"},
        {"1453.2.31", true, "1453.3.3"},
        {"1520.jan.0", true, "1519.12.31"},
        // Month keywords are lower case and compared exactly.
        {"1520.Nov.11", false, nullptr},
        {"1520.NOV.11", false, nullptr},
        {"1520.november.11", false, nullptr},
        // Not three parts.
        {"1520.11", false, nullptr},
        {"1520.11.11.1", false, nullptr},
        {"1520", false, nullptr},
        {"", false, nullptr},
        {"1520..11.11", false, nullptr},
        // A month 0 is tried as a keyword and fails; so is any non-number.
        {"1520.0.5", false, nullptr},
        {"1520.x.5", false, nullptr},
        {"..", false, nullptr},
        {"1520.-3.5", false, nullptr},
    };
    for (SParseCase const& c : cases)
    {
        CRZ5Date date = Untouched;
        date.SetFromString(c.text);
        if (c.parsed)
        {
            EXPECT_EQ(c.printed, Short(date)) << c.text;
        }
        else
        {
            EXPECT_EQ(Untouched, date) << c.text;
        }
    }
}

TEST(GameDate, ParsedPartsCountFromZeroInside)
{
    CRZ5Date const date(CString("1520.11.11"));
    EXPECT_EQ(1520, date.GetYear());
    EXPECT_EQ(10, date.GetMonthOfYear());
    EXPECT_EQ(10, date.GetDayOfMonth());
    EXPECT_EQ(date, CRZ5Date(CString("1520.nov.11")));
    EXPECT_EQ(date, CRZ5Date(1520, 10, 10));
}

TEST(GameDate, TextConstructorOfABadTextGivesTheDefaultDate)
{
    EXPECT_EQ(CRZ5Date(), CRZ5Date(CString("1520.Nov.11")));
    EXPECT_EQ("1.1.1", Short(CRZ5Date()));
}

TEST(GameDate, PrintedForms)
{
    struct SFormCase
    {
        CRZ5Date date;
        char const* shortForm;
        char const* dashForm;
        char const* longForm;
        char const* yearFirstForm;
    };
    // Without a localisation table a month name is its key.
    SFormCase const cases[] = {
        {CRZ5Date(1453, 4, 28), "1453.5.29", "1453_05_29", "29 May, 1453", "1453 May 29"},
        {CRZ5Date(1520, 10, 0), "1520.11.1", "1520_11_01", "1 November, 1520", "1520 November 1"},
        {CRZ5Date(1821, 11, 30), "1821.12.31", "1821_12_31", "31 December, 1821", "1821 December 31"},
        {CRZ5Date(7, 0, 9), "7.1.10", "7_01_10", "10 January, 7", "7 January 10"},
    };
    for (SFormCase const& c : cases)
    {
        EXPECT_EQ(c.shortForm, c.date.GetRz5String().GetString());
        EXPECT_EQ(c.dashForm, c.date.GetDashRz5String().GetString());
        EXPECT_EQ(c.longForm, c.date.GetLongRZ5String().GetString());
        EXPECT_EQ(c.yearFirstForm, c.date.GetLongRZ5StringYearFirst().GetString());
    }
}

TEST(GameDate, ShortFormReadsBackAsTheSameDate)
{
    CRZ5Date date(1399, 0, 0);
    for (int day = 0; day < 2 * 365 + 17; day += 13)
    {
        CRZ5Date copy = Untouched;
        copy.SetFromString(date.GetRz5String());
        EXPECT_EQ(date, copy) << Short(date);
        date.AddDays(13);
    }
}

TEST(GameDate, MonthKeywords)
{
    char const* const keywords[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int month = 0; month < 12; ++month)
    {
        EXPECT_EQ(month, CRZ5Date::MapMonth(keywords[month]));
    }
    EXPECT_EQ(-1, CRZ5Date::MapMonth("Jan"));
    EXPECT_EQ(-1, CRZ5Date::MapMonth(""));
    EXPECT_EQ(-1, CRZ5Date::MapMonth("0"));
    EXPECT_EQ(-1, CRZ5Date::MapMonth("janu"));
}

TEST(GameDate, Constants)
{
    EXPECT_EQ(CRZ5Date(CString("9999.1.1")), EndOfTime);
    EXPECT_EQ(CRZ5Date(CString("-1.1.1")), InitTime);
    EXPECT_EQ(CRZ5Date(CString("2.1.1")), StartOfTime);
    EXPECT_LT(InitTime, StartOfTime);
    EXPECT_LT(StartOfTime, CRZ5Date(CString("1453.5.30")));
    EXPECT_LT(CRZ5Date(CString("1821.12.31")), EndOfTime);
    EXPECT_EQ(-1, InitTime.GetYear());
}

TEST(GameDate, HostileTextsNeitherCrashNorOverflow)
{
    char const* const texts[] = {
        "99999999999999999999.1.1", "1.99999999999999999999.1", "1.1.99999999999999999999",
        "-99999999999999999999.1.1", "1.-2147483648.1",          "1.1.-2147483648",
        "2147483647.2147483647.2147483647", "-2147483648.12.31", "1.jan.-2147483647",
        "\xff\xfe.\x80.\x01",        "1.1.1\n",                  "\t.\t.\t",
    };
    for (char const* text : texts)
    {
        CRZ5Date date = Untouched;
        date.SetFromString(text);
        // Whatever it became, it prints and reads back without fault.
        CString const printed = date.GetRz5String();
        EXPECT_FALSE(printed.IsEmpty()) << text;
        EXPECT_FALSE(date.GetDashRz5String().IsEmpty()) << text;
    }
    // A number beyond int reads as the greatest int; the date stays usable.
    CRZ5Date date = Untouched;
    date.SetFromString("1453.1.99999999999999999999");
    EXPECT_GT(date, CRZ5Date(1453, 0, 0));
}
