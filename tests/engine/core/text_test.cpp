// CString: number conversion, searching, splitting, editing, hashing and comparison.
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// Turns the pieces into std::string so the vectors compare and print in test failures.
std::vector<std::string> Pieces(const CArray<CString>& pieces)
{
    std::vector<std::string> result;
    for (const CString& piece : pieces)
    {
        result.push_back(piece.GetString());
    }
    return result;
}

// The length-taking constructor keeps embedded zero bytes.
CString RawBytes(const std::string& bytes)
{
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

// The raw value is scaled by 1000 in the cases below: raw 12345 prints as 12.35 and raw 125 as
// 0.12.
CFixedPoint FixedFromRaw(const int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

TEST(String, IntegerText)
{
    EXPECT_EQ(CString(-5), "-5");
    EXPECT_EQ(CString(0u), "0");
    // The unsigned constructor covers the full 32-bit range, and INT_MIN prints without overflow.
    EXPECT_EQ(CString(4294967295u), "4294967295");
    EXPECT_EQ(CString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(CString(123), "123");
}

// Six significant digits, like printf's "%g": 1234567 becomes 1.23457e+06, and 0.00001 switches to
// exponent form while 0.0001 does not.
TEST(String, FloatInDefaultNotation)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},         {100.0f, "100"},          {7654321.0f, "7.65432e+06"}, {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},   {-0.0f, "-0"},            {10000000.0f, "1e+07"},      {0.1f, "0.1"},
        {123456.0f, "123456"}, {1234567.0f, "1.23457e+06"}, {-2.25f, "-2.25"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CString(c.value), c.text) << "value " << c.value;
    }
}

TEST(String, FloatInFixedNotation)
{
    const struct
    {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.5f, 0, "2"}, {1.0f, 3, "1.000"}, {-1.5f, 1, "-1.5"}, {3.5f, 0, "4"}, {0.125f, 2, "0.12"},
        {-0.0f, 2, "-0.00"}, {1.0f / 3.0f, 4, "0.3333"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CString(c.value, c.decimals), c.text) << "value " << c.value << ", " << c.decimals;
    }
    // printf takes a negative precision as the default of six.
    EXPECT_EQ(CString(1.5f, -1), "1.500000");
}

TEST(String, FixedPointPrintsItsFloat)
{
    // 1.005 becomes the float 1.00499999..., which rounds down.
    EXPECT_EQ(CString(FixedFromRaw(1005), 2), "1.00");
    EXPECT_EQ(CString(FixedFromRaw(12345), 2), "12.35");
    EXPECT_EQ(CString(FixedFromRaw(125), 2), "0.12");
    // 2147483647 / 1000 = 2147483.647, but a float near 2^21 has a step of 0.25, so the nearest
    // float is 2147483.75.
    EXPECT_EQ(CString(FixedFromRaw(std::numeric_limits<int32_t>::max()), 3), "2147483.750");
    EXPECT_EQ(CString(FixedFromRaw(std::numeric_limits<int32_t>::max())), "2.14748e+06");
    EXPECT_EQ(CString(CFixedPoint(2.5f)), "2.5");
    EXPECT_EQ(CString(CFixedPoint(-3)), "-3");
}

TEST(String, ReadsNumbersFromTheStart)
{
    // GetInt skips leading whitespace, takes a sign and decimal digits and stops at anything else:
    // "0x1A" gives 0, "1,000" gives 1, "3.9" gives 3.
    EXPECT_EQ(CString("").GetInt(), 0);
    EXPECT_EQ(CString(" -42x").GetInt(), -42);
    EXPECT_EQ(CString("12abc").GetInt(), 12);
    EXPECT_EQ(CString(" 7").GetInt(), 7);
    EXPECT_EQ(CString("+8").GetInt(), 8);
    EXPECT_EQ(CString("0x1A").GetInt(), 0);
    EXPECT_EQ(CString("abc").GetInt(), 0);
    EXPECT_EQ(CString("1,000").GetInt(), 1);
    EXPECT_EQ(CString("\t\n3.9").GetInt(), 3);

    // GetFloat and GetDouble also read only the leading number, exponent included, and give 0 when
    // there is none.
    EXPECT_EQ(CString("abc").GetFloat(), 0.0f);
    EXPECT_EQ(CString("2.5kg").GetFloat(), 2.5f);
    EXPECT_EQ(CString("-1e-2").GetFloat(), -0.01f);
    EXPECT_EQ(CString("0.1").GetFloat(), 0.1f);

    EXPECT_EQ(CString("1.5e2").GetDouble(), 150.0);
    EXPECT_EQ(CString(" .25").GetDouble(), 0.25);
    EXPECT_EQ(CString("").GetDouble(), 0.0);
}

TEST(String, ConstructionFromBytesCharactersAndWideText)
{
    // The length is kept, so the text differs from "a" although it prints the same.
    const CString withZero("a\0b", 3);
    EXPECT_EQ(withZero.GetSize(), 3);
    EXPECT_EQ(withZero[1], '\0');
    EXPECT_EQ(withZero[2], 'b');
    EXPECT_NE(withZero, CString("a"));

    EXPECT_EQ(CString('x'), "x");
    // A zero character still counts as one character.
    EXPECT_EQ(CString('\0').GetSize(), 1);
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");

    const wchar_t wide[] = L"hello world";
    EXPECT_EQ(CString(wide, 5), "hello");
    EXPECT_EQ(CString(wide, 0), "");
    EXPECT_EQ(CString::ToAnsiString(L"plain ASCII"), "plain ASCII");
    // The conversion stops at a wide zero.
    EXPECT_EQ(CString::ToAnsiString(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(String, WideCharactersBeyondAsciiBecomeOneByteEach)
{
    // A character outside ASCII turns into exactly one byte; the test does not pin which byte.
    const std::string latin = CString::ToAnsiString(L"caf\u00e9");
    EXPECT_EQ(latin.size(), 4u);
    EXPECT_EQ(latin.substr(0, 3), "caf");
    const std::string beyond = CString::ToAnsiString(L"x\u4e2dy");
    EXPECT_EQ(beyond.size(), 3u);
    EXPECT_EQ(beyond.front(), 'x');
    EXPECT_EQ(beyond.back(), 'y');
}

TEST(String, SizeEmptinessAndSpaces)
{
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString("abc").GetSize(), 3);
    // Only the space counts: a tab or newline fails, while the empty text passes.
    EXPECT_TRUE(CString().IsSpaceOnly());
    EXPECT_TRUE(CString("   ").IsSpaceOnly());
    EXPECT_FALSE(CString(" \t").IsSpaceOnly());
    EXPECT_FALSE(CString(" \n").IsSpaceOnly());
    EXPECT_FALSE(CString(" a ").IsSpaceOnly());
    EXPECT_STREQ(CString("abc").GetCharPtr(), "abc");
    EXPECT_STREQ(CString("abc").GetTCharPtr(), "abc");
    EXPECT_EQ(CString("abc").GetString(), std::string("abc"));
    EXPECT_TRUE(CString::Null().IsEmpty());
    // Null returns the same object on every call.
    EXPECT_EQ(&CString::Null(), &CString::Null());
    EXPECT_TRUE(EmptyString.IsEmpty());
}

TEST(String, IndexOutsideTheTextIsHarmless)
{
    CString text("ab");
    text[0] = 'x';
    EXPECT_EQ(text, "xb");
    // Reading at or past the size gives '\0' instead of reading past the text.
    EXPECT_EQ(static_cast<const CString&>(text)[2], '\0');
    EXPECT_EQ(static_cast<const CString&>(text)[1000], '\0');
    // Writes past the end are dropped: the text stays "xb" and its size is unchanged.
    text[2] = 'z';
    text[1000] = 'z';
    EXPECT_EQ(text, "xb");
    EXPECT_EQ(text[5], '\0');
}

TEST(String, HashOfSignedCharacters)
{
    // The hash is h = (h + signed byte) * 61 from 0: "a" gives 97 * 61 = 5917, "ab" gives (5917 +
    // 98) * 61 = 366915.
    EXPECT_EQ(CString().GetHashValue(), 0u);
    EXPECT_EQ(CString("a").GetHashValue(), 5917u);
    EXPECT_EQ(CString("ab").GetHashValue(), 366915u);
    // 0xE9 counts as -23.
    EXPECT_EQ(CString("\xE9").GetHashValue(), static_cast<uint32_t>(-23 * 61));
    // The text is hashed as it is: case matters.
    EXPECT_NE(CString("A").GetHashValue(), CString("a").GetHashValue());

    // Long texts wrap modulo 2^32.
    uint32_t expected = 0;
    const std::string text = "The quick brown fox jumps over the lazy dog \xC4\xD6\xDC";
    for (const char c : text)
    {
        expected = (expected + static_cast<uint32_t>(static_cast<signed char>(c))) * 61u;
    }
    EXPECT_EQ(CString(text.c_str()).GetHashValue(), expected);
    // std::hash gives the same value, so the unordered container below uses this hash.
    EXPECT_EQ(std::hash<CString>()(CString("ab")), 366915u);
}

TEST(String, Find)
{
    const CString text("abcabc");
    // A start at or past the end gives -1, and a negative start searches from 0.
    EXPECT_EQ(text.Find('b', 0), 1);
    EXPECT_EQ(text.Find('b', 2), 4);
    EXPECT_EQ(text.Find('b', 5), -1);
    EXPECT_EQ(text.Find('b', 6), -1);
    EXPECT_EQ(text.Find('b', 100), -1);
    EXPECT_EQ(text.Find('z', 0), -1);
    EXPECT_EQ(text.Find('a', -3), 0);

    EXPECT_EQ(text.Find(CString("ca"), 0), 2);
    EXPECT_EQ(text.Find(CString("bc"), 2), 4);
    EXPECT_EQ(text.Find(CString("cb"), 0), -1);
    // The empty text is found at the start position itself.
    EXPECT_EQ(text.Find(CString(""), 3), 3);
    // Only the characters before the sought text's first zero byte count.
    EXPECT_EQ(text.Find(CString("ca\0x", 4), 0), 2);
}

TEST(String, FindLast)
{
    const CString text("aXa");
    // FindLast searches strictly before the given position: from 2 it finds only index 0, from 0
    // nothing; -1 or any position past the end searches the whole text.
    EXPECT_EQ(text.FindLast('a', 2), 0);
    EXPECT_EQ(text.FindLast('a', -1), 2);
    EXPECT_EQ(text.FindLast('a', 3), 2);
    EXPECT_EQ(text.FindLast('a', 100), 2);
    EXPECT_EQ(text.FindLast('a', 0), -1);
    EXPECT_EQ(text.FindLast('z', -1), -1);
}

TEST(String, FindTopLevel)
{
    // Depth starts at 0 at the start position; any opener raises it, any closer lowers it, and the
    // sought character counts only at depth 0. In "(a[b)~]~" the depth runs 1, 2, 1, so the first
    // '~' is skipped, ']' returns to 0, and the match is 7. With "$" as both opener and closer,
    // the second "$" closes.
    const struct
    {
        const char* text;
        char sought;
        int start;
        const char* openers;
        const char* closers;
        int position;
    } cases[] = {
        {"a[b~c]~d", '~', 0, "[", "]", 6},
        {"]~a", '~', 0, "[", "]", -1},
        {"$x~y$~z", '~', 0, "$", "$", 5},
        {"a~b", '~', 2, "[", "]", -1},
        {"a~b", '~', 1, "[", "]", 1},
        {"[[~]~]~", '~', 0, "[", "]", 6},
        {"(a[b)~]~", '~', 0, "([", ")]", 7},
        {"~", '~', 5, "[", "]", -1},
        {"~", '~', -2, "[", "]", 0},
        // The sought character is found at depth 0 even when it is also an opener.
        {"x[a]", '[', 0, "[", "]", 1},
        {"[a][", '[', 1, "[", "]", -1},
        {"a]b", ']', 0, "[", "]", 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CString(c.text).FindTopLevel(c.sought, c.start, CString(c.openers), CString(c.closers)),
                  c.position)
            << c.text << " from " << c.start;
    }
}

TEST(String, GetSubstring)
{
    const CString text("hello");
    // The end is exclusive and clamped to the size; an end below the start, as in (3, 1), takes
    // the rest of the text.
    EXPECT_EQ(text.GetSubstring(1, 3), "el");
    EXPECT_EQ(text.GetSubstring(1, 100), "ello");
    EXPECT_EQ(text.GetSubstring(3, 1), "lo");
    EXPECT_EQ(text.GetSubstring(5, 5), "");
    EXPECT_EQ(text.GetSubstring(0, 5), "hello");
    // A start beyond the text gives the empty string instead of reading past it.
    EXPECT_EQ(text.GetSubstring(9, 12), "");
    // The piece stops at the first zero byte.
    EXPECT_EQ(RawBytes(std::string("ab\0cd", 5)).GetSubstring(0, 5), "ab");
}

TEST(String, Trim)
{
    // Trim removes spaces, tabs and newlines at both ends but keeps '\r'.
    EXPECT_EQ(CString(" \tabc\n").Trim(), "abc");
    EXPECT_EQ(CString("abc\r\n").Trim(), "abc\r");
    EXPECT_EQ(CString("   ").Trim(), "");
    EXPECT_EQ(CString("").Trim(), "");
    EXPECT_EQ(CString("a b").Trim(), "a b");
    EXPECT_EQ(CString("\n\t x y \t\n").Trim(), "x y");
}

TEST(String, Split)
{
    const struct
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b", ""}}, {"", {""}}, {";", {"", ""}}, {"abc", {"abc"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Pieces(CString(c.text).Split(';')), c.pieces) << c.text;
    }
}

TEST(String, SplitTopLevel)
{
    EXPECT_EQ(Pieces(CString("a;[b;c];d").SplitTopLevel(';', CString("["), CString("]"))),
              (std::vector<std::string>{"a", "[b;c]", "d"}));
    // With "$" as both opener and closer, the ';' between the two "$" is hidden.
    EXPECT_EQ(Pieces(CString("$a;b$;c;").SplitTopLevel(';', CString("$"), CString("$"))),
              (std::vector<std::string>{"$a;b$", "c", ""}));
    // Each search starts again at depth 0, so a stray closer hides only the rest of its piece.
    EXPECT_EQ(Pieces(CString("x;];y").SplitTopLevel(';', CString("["), CString("]"))),
              (std::vector<std::string>{"x", "];y"}));
}

TEST(String, Replace)
{
    CString text("axbx");
    // Only the first match is replaced, and the return tells whether anything changed.
    EXPECT_TRUE(text.Replace(CString("x"), CString("y")));
    EXPECT_EQ(text, "aybx");
    CString unchanged("abc");
    EXPECT_FALSE(unchanged.Replace(CString("x"), CString("y")));
    EXPECT_EQ(unchanged, "abc");
    CString front("abc");
    // An empty pattern matches at index 0, so the replacement is inserted at the front.
    EXPECT_TRUE(front.Replace(CString(""), CString(">")));
    EXPECT_EQ(front, ">abc");
    CString longer("a%1b");
    EXPECT_TRUE(longer.Replace(CString("%1"), CString("value")));
    EXPECT_EQ(longer, "avalueb");
}

TEST(String, CaseChangesTouchAsciiLettersOnly)
{
    CString upper("abc XYZ 1\xE9\xC9");
    upper.ToUpper();
    EXPECT_EQ(upper, "ABC XYZ 1\xE9\xC9");
    CString lower("ABC xyz 1\xE9\xC9");
    lower.ToLower();
    EXPECT_EQ(lower, "abc xyz 1\xE9\xC9");

    const struct
    {
        const char* text;
        const char* words;
    } cases[] = {
        {"new york city", "New York City"}, {"a  b", "A  B"}, {"\xE9t\xE9", "\xE9t\xE9"},
        {"tab\tsep", "Tab\tsep"},          {"mIxED case", "MIxED Case"}, {"", ""},
    };
    for (const auto& c : cases)
    {
        CString text(c.text);
        text.FirstToUpperInAllWords();
        EXPECT_EQ(text, c.words) << c.text;
    }
}

TEST(String, ComparisonAndConcatenation)
{
    EXPECT_TRUE(CString("abc") == CString("abc"));
    EXPECT_TRUE(CString("abc") != CString("Abc"));
    EXPECT_TRUE(CString("ab") != CString("abc"));
    // Comparison is byte-wise: a prefix orders first, and "B" (0x42) orders before "a" (0x61).
    EXPECT_TRUE(CString("ab") < CString("abc"));
    EXPECT_FALSE(CString("abc") < CString("ab"));
    EXPECT_TRUE(CString("B") < CString("a"));
    // Bytes compare unsigned: 0xE9 orders after every ASCII byte.
    EXPECT_TRUE(CString("z") < CString("\xE9"));

    CString text("ab");
    EXPECT_EQ(text + CString("cd"), "abcd");
    EXPECT_EQ(text, "ab");
    // += returns the string itself, so calls can chain.
    EXPECT_EQ(&(text += CString("!")), &text);
    EXPECT_EQ(text, "ab!");
    EXPECT_EQ("<" + text, "<ab!");
}

TEST(String, StreamOutputStopsAtTheFirstZeroByte)
{
    std::ostringstream stream;
    stream << RawBytes(std::string("ab\0cd", 5)) << '|' << CString("x");
    EXPECT_EQ(stream.str(), "ab|x");
}

TEST(String, UsableAsAStandardHashKey)
{
    // The set relies on std::hash<CString> and == together.
    std::unordered_set<CString> keys{CString("a"), CString("b")};
    EXPECT_EQ(keys.count(CString("a")), 1u);
    EXPECT_EQ(keys.count(CString("c")), 0u);
}
} // namespace
