// Tokens: the texts made from values, the conversions of texts back into values, and the text bounds.
#include "engine/data/token.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace
{
// Builds a fixed-point value from its raw count of thousandths, with no conversion.
CFixedPoint FromRaw(int32_t nRaw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(nRaw);
    return value;
}

// Checks the type and the text, the text through both the char accessor and the string accessor.
void ExpectToken(CToken const& token, int32_t nType, char const* Text)
{
    EXPECT_EQ(token.GetType(), nType) << Text;
    EXPECT_STREQ(token.GetText(), Text);
    EXPECT_STREQ(token.GetString().GetCharPtr(), Text);
}

TEST(Token, ValuesBecomeTypedTexts)
{
    char Writable[] = "written";
    ExpectToken(CToken(-5), TOKEN_NUMBER, "-5");
    ExpectToken(CToken(INT_MIN), TOKEN_NUMBER, "-2147483648");
    ExpectToken(CToken(0u), TOKEN_UNSIGNED, "0");
    ExpectToken(CToken(4294967295u), TOKEN_UNSIGNED, "4294967295");
    // Floats are written with six decimals.
    ExpectToken(CToken(1.5f), TOKEN_FLOAT, "1.500000");
    ExpectToken(CToken(-0.25f), TOKEN_FLOAT, "-0.250000");
    ExpectToken(CToken(true), TOKEN_BOOLEAN, "yes");
    ExpectToken(CToken(false), TOKEN_BOOLEAN, "no");
    ExpectToken(CToken(CString("a b")), TOKEN_STRING, "a b");
    ExpectToken(CToken("const"), TOKEN_STRING, "const");
    ExpectToken(CToken(Writable), TOKEN_STRING, "written");
    // An explicit type is kept as given, even though the text reads like a boolean.
    ExpectToken(CToken(426, CString("yes")), 426, "yes");
    // A default token has type TOKEN_NONE and empty text.
    ExpectToken(CToken(), TOKEN_NONE, "");
}

TEST(Token, InitReplacesTypeAndText)
{
    CToken token(12345);
    // Init replaces both type and text, and Match then compares against the new type.
    token.Init(TOKEN_STRING, CString("x"));
    ExpectToken(token, TOKEN_STRING, "x");
    EXPECT_TRUE(token.Match(TOKEN_STRING));
    EXPECT_FALSE(token.Match(TOKEN_NUMBER));
}

TEST(Token, FixedPointTextHasAlwaysThreeDecimals)
{
    struct SCase
    {
        int32_t nRaw;
        char const* Text;
    };
    SCase const cases[] = {
        {1500, "1.500"},        {-1500, "-1.500"}, {-500, "-0.500"}, {0, "0.000"},
        {1, "0.001"},           {-1, "-0.001"},    {1000, "1.000"},  {-999, "-0.999"},
        {-1001, "-1.001"},      {123456, "123.456"},
        {INT_MIN, "-2147483.648"}, {INT_MAX, "2147483.647"},
    };
    for (SCase const& c : cases)
    {
        ExpectToken(CToken(FromRaw(c.nRaw)), TOKEN_FLOAT, c.Text);
    }
}

TEST(Token, FixedPointTextReadsBackInThousandths)
{
    struct SCase
    {
        char const* Text;
        int32_t nRaw;
    };
    SCase const cases[] = {
        {"-1.5", -1500}, {"-0.5", -500},  {"2", 2000},     {"1.2345", 1234}, {"1.", 1000},
        {"1.5", 1500},   {"-0.05", -50},  {"0.05", 50},    {"0.005", 5},     {"12.34", 12340},
        {"-2147483.648", INT_MIN},        {"2147483.647", INT_MAX},
        {"1453.5.30", 1453005},
    };
    for (SCase const& c : cases)
    {
        CFixedPoint value = FromRaw(777);
        EXPECT_TRUE(CToken(c.Text).ReadValue(value)) << c.Text;
        EXPECT_EQ(value.GetUnderlyingValue(), c.nRaw) << c.Text;
    }
}

TEST(Token, FixedPointWholePartIsDecimalAndTrailingTextFails)
{
    // Leading zeros are no base prefix here: the float reading and the
    // fixed-point reading of one text agree. Only the integer targets read "%i".
    struct SCase
    {
        char const* Text;
        bool bRead;
        int32_t nRaw; // 777 when the target is left alone
    };
    SCase const cases[] = {
        {"08.5", true, 8500},       {"010.250", true, 10250},  {"007", true, 7000},
        {"-08.5", true, -8500},     {"09", true, 9000},        {"+3.25", true, 3250},
        {" -0.5", true, -500},      {"1.5 ", true, 1500},      {"1.", true, 1000},
        {"1453.5.30", true, 1453005}, {"1.05.30", true, 1005}, {"0.999", true, 999},
        {"0x10.5", false, 777},     {"0x10", false, 777},      {"12abc", false, 777},
        {"1e2", false, 777},        {"1.5e2", false, 777},     {"1.5x", false, 777},
        {"1.x", false, 777},        {"1..5", false, 777},      {"1.5.", false, 777},
        {"1.-5", false, 777},       {"1.5.x", false, 777},     {"1 2", false, 777},
        {"--1", false, 777},        {"1-", false, 777},        {"3rd", false, 777},
        // Out of range, the count of thousandths keeps its low 32 bits, as the integers do.
        {"4294967.296", true, 0},   {"-4294967.297", true, -1},
    };
    for (SCase const& c : cases)
    {
        CFixedPoint value = FromRaw(777);
        EXPECT_EQ(CToken(c.Text).ReadValue(value), c.bRead) << c.Text;
        EXPECT_EQ(value.GetUnderlyingValue(), c.nRaw) << c.Text;
    }
    // A token full of digits is one number, read without running past it.
    CFixedPoint longValue;
    // MAX_CUT_LENGTH nines read as one number. The same length ending in "x" fails, so the
    // trailing check reaches the last character.
    EXPECT_TRUE(CToken(CString(std::string(CToken::MAX_CUT_LENGTH, '9').c_str())).ReadValue(longValue));
    EXPECT_FALSE(CToken(CString((std::string(CToken::MAX_CUT_LENGTH - 1, '9') + "x").c_str())).ReadValue(longValue));
    for (char const* Text : {"08.5", "010.250", "-08.5", "09"})
    {
        CFixedPoint fixedValue;
        float fValue = 0.0f;
        ASSERT_TRUE(CToken(Text).ReadValue(fixedValue));
        ASSERT_TRUE(CToken(Text).ReadValue(fValue));
        // For these leading-zero texts, the fixed-point count equals the float read times 1000,
        // truncated.
        EXPECT_EQ(fixedValue.GetUnderlyingValue(), static_cast<int32_t>(fValue * 1000.0f)) << Text;
    }
}

TEST(Token, FixedPointTextRoundTripsEveryRawValue)
{
    // Steps through the whole range, with the edges and the values around zero.
    for (int64_t nRaw = INT_MIN; nRaw <= INT_MAX; nRaw += 65537 * 7)
    {
        // Each step probes the raw value itself and its remainder by 2000, which keeps a second
        // probe between -1999 and 1999, near zero.
        for (int32_t const nProbe : {static_cast<int32_t>(nRaw), static_cast<int32_t>(nRaw % 2000)})
        {
            // The start value differs from the probe, so a read that left the target alone would
            // fail the check.
            CFixedPoint read = FromRaw(nProbe == 0 ? 1 : 0);
            ASSERT_TRUE(CToken(FromRaw(nProbe)).ReadValue(read)) << nProbe;
            // The printed text of each count must read back to the same count.
            ASSERT_EQ(read.GetUnderlyingValue(), nProbe) << CToken(FromRaw(nProbe)).GetText();
        }
    }
    for (int32_t const nEdge : {INT_MIN, INT_MIN + 1, -1000, -1, 0, 1, 999, INT_MAX})
    {
        CFixedPoint read;
        ASSERT_TRUE(CToken(FromRaw(nEdge)).ReadValue(read));
        EXPECT_EQ(read.GetUnderlyingValue(), nEdge);
    }
}

TEST(Token, TextsThatAreNoNumberLeaveTheTargetsAlone)
{
    // None of these texts begin with a number, so the fixed-point, int and unsigned reads fail and
    // their targets keep 777.
    for (char const* Text : {"abc", "-", "- 5", ".5", "x1"})
    {
        CFixedPoint fixedValue = FromRaw(777);
        int nValue = 777;
        unsigned int nUnsigned = 777;
        float fValue = 7.0f;
        CToken const token(Text);
        EXPECT_FALSE(token.ReadValue(fixedValue)) << Text;
        EXPECT_FALSE(token.ReadValue(nValue)) << Text;
        EXPECT_FALSE(token.ReadValue(nUnsigned)) << Text;
        EXPECT_EQ(fixedValue.GetUnderlyingValue(), 777);
        EXPECT_EQ(nValue, 777);
        EXPECT_EQ(nUnsigned, 777u);
        // ".5" is still a number to the float read, so the float check skips it.
        if (Text[0] != '.')
        {
            EXPECT_FALSE(token.ReadValue(fValue)) << Text;
            EXPECT_EQ(fValue, 7.0f);
        }
    }
}

TEST(Token, EmptyTextsSucceedWithoutAValue)
{
    for (char const* Text : {"", "  ", "\t\n"})
    {
        CToken const token(Text);
        CFixedPoint fixedValue = FromRaw(777);
        int nValue = 777;
        unsigned int nUnsigned = 777;
        float fValue = 7.0f;
        unsigned short nShort = 777;
        unsigned char nByte = 77;
        // Empty or blank texts read as success, but leave the larger targets unchanged.
        EXPECT_TRUE(token.ReadValue(fixedValue));
        EXPECT_TRUE(token.ReadValue(nValue));
        EXPECT_TRUE(token.ReadValue(nUnsigned));
        EXPECT_TRUE(token.ReadValue(fValue));
        EXPECT_TRUE(token.ReadValue(nShort));
        EXPECT_TRUE(token.ReadValue(nByte));
        EXPECT_EQ(fixedValue.GetUnderlyingValue(), 777);
        EXPECT_EQ(nValue, 777);
        EXPECT_EQ(nUnsigned, 777u);
        EXPECT_EQ(fValue, 7.0f);
        // The short and the byte are set to 0 instead.
        EXPECT_EQ(nShort, 0);
        EXPECT_EQ(nByte, 0);
    }
}

TEST(Token, IntegersReadAsPercentI)
{
    struct SCase
    {
        char const* Text;
        int nValue;
    };
    SCase const cases[] = {
        {"08", 0},          {"-12", -12},      {"0x10", 16},  {"0X1f", 31},  {"010", 8},
        {" 7z", 7},         {"+3", 3},         {"0x", 0},     {"0xg", 0},    {"-0x10", -16},
        {"2147483647", INT_MAX},               {"-2147483648", INT_MIN},
        {"4294967297", 1},  {"1e5", 1},        {"1453.5.30", 1453},
    };
    for (SCase const& c : cases)
    {
        int nValue = 777;
        EXPECT_TRUE(CToken(c.Text).ReadValue(nValue)) << c.Text;
        EXPECT_EQ(nValue, c.nValue) << c.Text;
    }
}

TEST(Token, LongsReadAsThirtyTwoBitIntegers)
{
    // The stored width is 32 bits on every machine: a long takes the int read,
    // so a number out of that range keeps its low 32 bits, sign included.
    struct SCase
    {
        char const* Text;
        bool bRead;
        long nValue;
    };
    SCase const cases[] = {
        {"08", true, 0},        {"-12", true, -12},      {"0x10", true, 16},       {"010", true, 8},
        {" 7z", true, 7},       {"+3", true, 3},         {"-0x10", true, -16},     {"1453.5.30", true, 1453},
        {"2147483647", true, 2147483647L},              {"-2147483648", true, -2147483648L},
        {"2147483648", true, -2147483648L},             {"-2147483649", true, 2147483647L},
        {"4294967297", true, 1},                        {"99999999999", true, 1215752191L},
        {"", true, 777},        {"  ", true, 777},       {"abc", false, 777},      {"-", false, 777},
    };
    for (SCase const& c : cases)
    {
        long nValue = 777;
        int nInt = 777;
        EXPECT_EQ(CToken(c.Text).ReadValue(nValue), c.bRead) << c.Text;
        EXPECT_EQ(nValue, c.nValue) << c.Text;
        EXPECT_EQ(CToken(c.Text).ReadValue(nInt), c.bRead) << c.Text;
        // The long and int reads agree on every text.
        EXPECT_EQ(static_cast<long>(nInt), nValue) << c.Text;
    }
}

TEST(Token, UnsignedIntegersReadAsPercentU)
{
    struct SCase
    {
        char const* Text;
        unsigned int nValue;
    };
    SCase const cases[] = {
        {"4294967295", 4294967295u}, {"-1", 4294967295u}, {"08", 8u}, {"0x10", 0u}, {"17", 17u},
    };
    for (SCase const& c : cases)
    {
        unsigned int nValue = 777;
        EXPECT_TRUE(CToken(c.Text).ReadValue(nValue)) << c.Text;
        EXPECT_EQ(nValue, c.nValue) << c.Text;
    }
}

TEST(Token, SmallUnsignedTargetsKeepTheLowBits)
{
    unsigned char nByte = 1;
    unsigned short nShort = 1;
    EXPECT_TRUE(CToken("300").ReadValue(nByte));
    // 300 keeps its low eight bits, 44. 65537 keeps its low sixteen bits, 1.
    EXPECT_EQ(nByte, 44);
    EXPECT_TRUE(CToken("65537").ReadValue(nShort));
    EXPECT_EQ(nShort, 1);
    EXPECT_TRUE(CToken("255").ReadValue(nByte));
    EXPECT_EQ(nByte, 255);

    nByte = 9;
    nShort = 9;
    EXPECT_FALSE(CToken("abc").ReadValue(nByte));
    EXPECT_FALSE(CToken("abc").ReadValue(nShort));
    // A failed read still zeroes these small targets.
    EXPECT_EQ(nByte, 0);
    EXPECT_EQ(nShort, 0);
}

TEST(Token, BooleansReadYesAndNoInAnyCase)
{
    struct SCase
    {
        char const* Text;
        bool bRead;
        bool bValue;
    };
    SCase const cases[] = {
        {"yes", true, true}, {"Yes", true, true}, {"YES", true, true}, {"no", true, false},
        {"No", true, false}, {"nO", true, false}, {"1", false, true},  {"0", false, true},
        {"yess", false, true}, {"", false, true}, {"true", false, true},
    };
    for (SCase const& c : cases)
    {
        bool bValue = true;
        EXPECT_EQ(CToken(c.Text).ReadValue(bValue), c.bRead) << c.Text;
        EXPECT_EQ(bValue, c.bValue) << c.Text;
    }
    bool bValue = true;
    // A token made from false reads back as false.
    EXPECT_TRUE(CToken(false).ReadValue(bValue));
    EXPECT_FALSE(bValue);
}

TEST(Token, FloatsAndStringsRead)
{
    float fValue = 0.0f;
    EXPECT_TRUE(CToken("1.5").ReadValue(fValue));
    EXPECT_EQ(fValue, 1.5f);
    // The float read takes the leading number with its exponent, -2.25e1 = -22.5, and ignores the
    // trailing "x".
    EXPECT_TRUE(CToken("-2.25e1x").ReadValue(fValue));
    EXPECT_EQ(fValue, -22.5f);
    CString Text("old");
    // A string read takes the whole text, space included.
    EXPECT_TRUE(CToken("new text").ReadValue(Text));
    EXPECT_STREQ(Text.GetCharPtr(), "new text");
}

TEST(Token, GetIntAndGetFloatReadTheLeadingNumber)
{
    struct SCase
    {
        char const* Text;
        int nInt;
        float fFloat;
    };
    // GetInt reads decimal digits only, so "0x10" gives 0 and "08" gives 8. GetFloat reads "0x10"
    // as hex 16. Text with no number gives 0, with no failure reported.
    SCase const cases[] = {
        {"12abc", 12, 12.0f}, {"abc", 0, 0.0f}, {"-7", -7, -7.0f}, {" 2.5", 2, 2.5f},
        {"0x10", 0, 16.0f},   {"08", 8, 8.0f},  {"", 0, 0.0f},
    };
    for (SCase const& c : cases)
    {
        CToken const token(c.Text);
        EXPECT_EQ(token.GetInt(), c.nInt) << c.Text;
        EXPECT_EQ(token.GetFloat(), c.fFloat) << c.Text;
    }
}

TEST(Token, StringTextsAreCutTo254Characters)
{
    std::string const Long(300, 'k');
    std::string const Cut(254, 'k');
    CToken initialised;
    initialised.Init(TOKEN_STRING, CString(Long.c_str()));
    // Every constructor path and Init cut the text to 254 characters.
    for (CToken const& token : {CToken(CString(Long.c_str())), CToken(Long.c_str()), CToken(16, Long.c_str()),
                                CToken(TOKEN_STRING, CString(Long.c_str())), initialised})
    {
        EXPECT_EQ(std::string(token.GetText()), Cut);
    }
    std::string const Exact(254, 'e');
    // A text of exactly 254 characters is kept whole.
    EXPECT_EQ(std::string(CToken(Exact.c_str()).GetText()), Exact);
}

TEST(Token, LexerTextsHoldAtMost255Characters)
{
    std::string const Long(300, 'w');
    CToken token;
    token.SetText(Long.c_str(), static_cast<int32_t>(Long.size()));
    // SetText keeps at most 255 characters, one more than the constructors.
    EXPECT_EQ(std::string(token.GetText()), std::string(255, 'w'));
    // AppendCharacter refuses to grow a full text and leaves it unchanged.
    EXPECT_FALSE(token.AppendCharacter('x'));
    EXPECT_EQ(std::string(token.GetText()), std::string(255, 'w'));

    // The length argument counts the characters taken, so "ab" with 1 gives "a".
    token.SetText("ab", 1);
    EXPECT_STREQ(token.GetText(), "a");
    EXPECT_TRUE(token.AppendCharacter('c'));
    EXPECT_STREQ(token.GetText(), "ac");
    // A null text gives empty text whatever the length.
    token.SetText(nullptr, 5);
    EXPECT_STREQ(token.GetText(), "");
}

TEST(Token, CopiesAreWholeAndIndependent)
{
    CToken original(TOKEN_STRING, CString("first"));
    CToken const copy = original;
    // Re-initialising the original leaves the copy with its own type and text.
    original.Init(TOKEN_NUMBER, CString("2"));
    ExpectToken(copy, TOKEN_STRING, "first");
    ExpectToken(original, TOKEN_NUMBER, "2");
}
}
