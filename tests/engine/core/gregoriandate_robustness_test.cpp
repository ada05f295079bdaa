// Dates under hostile input: any count through the binary form, any year, month and day through the text form, random statements and bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/gregoriandate.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/text/textformatcondition.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
// The date is followed by a size statement so that Read can check that nothing after the date was
// consumed.
std::string Write(CGregorianDate const& Date, bool bBinary)
{
    CBlob Blob;
    {
        // bBinary picks the file type, and Read must be given the same flag to choose the matching
        // lexer.
        CWriter Writer(new CMemoryFile(&Blob, true, bBinary ? FILETYPE_BINARY : FILETYPE_TEXT));
        Writer.Write(KEYWORD_DATE, Date);
        Writer.Write(KEYWORD_SIZE, 1);
    }
    return std::string(Blob.GetData(), Blob.GetSize());
}

struct SDateRead
{
    CGregorianDate m_Date;
    bool m_bOk = false;
    // The key of the statement after the date; 0 when there was none.
    int m_nNextKey = 0;
};

// Reads "date = { ... }" into a date that starts at the given count, then the next statement.
SDateRead Read(std::string const& Bytes, bool bBinary, int64_t nStart = CGregorianDate::BIAS)
{
    CBlob Blob;
    Blob.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    CFile* const pFile = new CMemoryFile(&Blob, false, bBinary ? FILETYPE_BINARY : FILETYPE_TEXT);
    // The binary form needs CBinLexer and the text form CTextLexer; both are used through CLexer.
    CLexer* const pLexer = bBinary ? static_cast<CLexer*>(new CBinLexer(pFile)) : new CTextLexer(pFile);
    CReader Reader(pLexer, "test");
    SDateRead Result;
    // The date starts at the caller's count, so a test can tell whether Read changed it.
    Result.m_Date = CGregorianDate(nStart);
    Reader.ReadSimpleStatement();
    // The date's Read is called only when the value is an opening brace; any other value leaves
    // the start count.
    if (Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        Result.m_Date.Read(Reader);
    }
    // IsOk is taken before the next statement is read, so it covers the reading up to the date's
    // end.
    Result.m_bOk = Reader.IsOk();
    if (!Reader.IsAtFileEnd())
    {
        Reader.ReadSimpleStatement();
        Result.m_nNextKey = Reader.GetKey().GetType();
    }
    return Result;
}

// What must hold of any date, whatever count it holds.
void ExpectPartsInRange(CGregorianDate const& Date)
{
    // A date before day 0 whose day of year is negative has the month -1.
    int const nMonth = Date.GetMonthOfYear();
    // The month bounds depend on the day of year: -1 exactly when it is negative, otherwise 0 up
    // to NO_OF_MONTHS - 1.
    ASSERT_GE(nMonth, Date.GetDayOfYear() < 0 ? -1 : 0);
    ASSERT_LT(nMonth, Date.GetDayOfYear() < 0 ? 0 : CGregorianDate::NO_OF_MONTHS);
    // The day of month is checked only from Julian day 0 on.
    if (Date.GetJulianDay() >= 0)
    {
        EXPECT_GE(Date.GetDayOfMonth(), 0);
        EXPECT_LT(Date.GetDayOfMonth(), CGregorianDate::GetMonthSize(nMonth));
    }
    // Minutes, seconds and milliseconds are checked only from above.
    EXPECT_GE(Date.GetHourOfDay(), 0);
    EXPECT_LT(Date.GetHourOfDay(), 24);
    EXPECT_LT(Date.GetMinuteOfHour(), 60);
    EXPECT_LT(Date.GetSecondOfMinute(), 60);
    EXPECT_LT(Date.GetMilisecondOfSecond(), 1000);
    EXPECT_LT(Date.GetDayOfWeek(), 7);
    // Every field the format knows is asked for at once, and the text must not be empty for any
    // count.
    EXPECT_FALSE(Date.GetString("y m d dw e h min sec mil mic p w", STextFormatCondition()).IsEmpty());
}

int64_t RandomCount(CFuzzRandom& Random)
{
    // One draw in four is any 64-bit pattern, one in four an extreme of int64_t, and the other
    // half lie within 2^51 either side of BIAS.
    switch (Random.Below(4))
    {
    case 0:
        return static_cast<int64_t>(Random.Next());
    case 1:
        return Random.OneIn(2) ? INT64_MIN : INT64_MAX;
    default:
        // Near day 0, where the calendar is used.
        return CGregorianDate::BIAS + static_cast<int64_t>(Random.Next() % (uint64_t(1) << 52)) -
               (int64_t(1) << 51);
    }
}
} // namespace

TEST(GregorianDateRobustness, AnyCountComesBackThroughTheBinaryForm)
{
    CFuzzRandom Random(0xDA7E'0001);
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        CGregorianDate const Date(RandomCount(Random));
        ExpectPartsInRange(Date);
        // The binary form keeps the full count, time of day included; reading starts from 0 so an
        // unread date would show.
        SDateRead const Result = Read(Write(Date, true), true, 0);
        EXPECT_EQ(Result.m_Date.GetValue(), Date.GetValue());
        EXPECT_TRUE(Result.m_bOk);
        EXPECT_EQ(Result.m_nNextKey, KEYWORD_SIZE);
    }
}

TEST(GregorianDateRobustness, CalendarDaysComeBackThroughTheTextForm)
{
    // The text form keeps the day, not the time of day, of any date the count
    // can hold (about 146,000 years either side of day 0).
    CFuzzRandom Random(0xDA7E'0002);
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        CGregorianDate Date;
        // 50,000,000 days is about 136,900 years, inside the span the count can hold.
        Date.SetJulianDay(Random.Between(-50000000, 50000000));
        SDateRead const Result = Read(Write(Date, false), false);
        EXPECT_EQ(Result.m_Date.GetValue(), Date.GetValue()) << Date.GetJulianDay();
        EXPECT_TRUE(Result.m_bOk);
        EXPECT_EQ(Result.m_nNextKey, KEYWORD_SIZE);
    }
}

TEST(GregorianDateRobustness, AnyYearMonthAndDayKeepThePartsInRange)
{
    CFuzzRandom Random(0xDA7E'0003);
    int const Extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 11, 12, 13, 364, 365, INT_MAX - 1, INT_MAX};
    // One number in three is an extreme; the rest are any 32-bit pattern read as a signed int.
    auto const Number = [&]() {
        return Random.OneIn(3) ? Extremes[Random.Below(12)] : static_cast<int32_t>(static_cast<uint32_t>(Random.Next()));
    };
    for (int nRound = 0; nRound < 1000; ++nRound)
    {
        std::string const Text = "date = { year = " + std::to_string(Number()) + " month = " + std::to_string(Number()) +
                                 " day = " + std::to_string(Number()) + " } size = 1";
        // The start count is random too, so the range checks cover whatever the year, month and
        // day do to any starting date.
        SDateRead const Result = Read(Text, false, RandomCount(Random));
        ExpectPartsInRange(Result.m_Date);
        EXPECT_TRUE(Result.m_bOk) << Text;
        EXPECT_EQ(Result.m_nNextKey, KEYWORD_SIZE) << Text;
    }
}

TEST(GregorianDateRobustness, MalformedValuesKeepTheDate)
{
    CFuzzRandom Random(0xDA7E'0004);
    char const* const Values[] = {"\"x\"", "yes", "-", "abc"};
    char const* const Keys[] = {"year", "month", "day", "lower", "upper"};
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        int64_t const nStart = RandomCount(Random);
        std::string const Key = Keys[Random.Below(5)];
        std::string const Text = "date = { " + Key + " = " + Values[Random.Below(4)] + " } size = 1";
        // No value here is a number, so whatever key it follows, the date keeps its start count
        // and the reader is no longer ok, yet the size statement after the block is still found.
        SDateRead const Result = Read(Text, false, nStart);
        EXPECT_EQ(Result.m_Date.GetValue(), nStart) << Text;
        EXPECT_FALSE(Result.m_bOk) << Text;
        EXPECT_EQ(Result.m_nNextKey, KEYWORD_SIZE) << Text;
    }
}

TEST(GregorianDateRobustness, MutatedAndRandomInputIsReadToItsEnd)
{
    CFuzzRandom Random(0xDA7E'0005);
    for (int nRound = 0; nRound < 600; ++nRound)
    {
        bool const bBinary = Random.OneIn(2);
        CGregorianDate const Date(RandomCount(Random));
        // One input in four is random bytes, the rest a written date with random changes; only the
        // ranges are checked, since any date may come out.
        std::string const Bytes = Random.OneIn(4) ? Random.Bytes(Random.Below(200)) : Mutate(Write(Date, bBinary), Random);
        SDateRead const Result = Read(Bytes, bBinary, RandomCount(Random));
        ExpectPartsInRange(Result.m_Date);
    }
}
