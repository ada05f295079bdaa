// Reader: statements, skipping, value conversions, composites, collections, factories, errors and truncated input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/functors.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/persistent.h"
#include "tests/engine/data/formatfixture.h"

using formatfixture::CLogRecorder;
using formatfixture::CMemoryReader;
using formatfixture::TextOf;

namespace
{
// Collects the info text of every recorded error, in the order the reader holds them, so a test
// can compare the whole list with one expectation. An empty vector means no error was recorded.
std::vector<std::string> ErrorInfos(CReader const& Reader)
{
    std::vector<std::string> Infos;
    for (CReaderErrorEntry const& Entry : Reader.GetErrorList())
    {
        Infos.push_back(TextOf(Entry.GetInfo()));
    }
    return Infos;
}

// Takes every statement of a block but those keyed foo or deep, skipping block
// values; records the keys it took.
class CKeyRecorder : public CPersistent
{
public:
    // Keys foo and deep go to the base ReadMember, which the tests show records an "Unexpected
    // token" error and passes over the whole value. Any other key is remembered and its value is
    // passed over with SkipToken, so nested blocks are never entered and their inner keys never
    // reach m_Keys.
    void ReadMember(CReader& Reader, int nKey) override
    {
        std::string const Key = Reader.GetKey().GetText();
        if (Key == "foo" || Key == "deep")
        {
            CPersistent::ReadMember(Reader, nKey);
            return;
        }
        m_Keys.push_back(Key);
        Reader.SkipToken();
    }
    // The tests expect this flag to be set after a read that recorded no error, and to stay false
    // once an error was recorded while reading the object.
    void InitPostRead() override { m_bCompleted = true; }

    std::vector<std::string> m_Keys;
    bool m_bCompleted = false;
};

TEST(Reader, StatementKeyOperatorAndValue)
{
    CMemoryReader Reader("size = 12");
    Reader->ReadSimpleStatement();
    // The key is resolved to a keyword id, while the value keeps its lexical type and its text.
    // Read(int) then converts that value token.
    EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_SIZE);
    EXPECT_STREQ(Reader->GetOperator().GetText(), "=");
    EXPECT_EQ(Reader->GetValue().GetType(), TOKEN_NUMBER);
    EXPECT_STREQ(Reader->GetValue().GetText(), "12");
    int nValue = 0;
    Reader->Read(nValue);
    EXPECT_EQ(nValue, 12);
    EXPECT_TRUE(Reader->IsAtFileEnd());
    EXPECT_TRUE(Reader->IsOk());
}

TEST(Reader, BareWordSwallowsTheTokenAfterIt)
{
    CMemoryReader Reader("x = 1 a b = d");
    Reader->ReadSimpleStatement();
    // "a" has no "=" after it, so it takes "b" as the token after it and drops it. The value token
    // still holds the previous statement's "1".
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "a");
    EXPECT_STREQ(Reader->GetValue().GetText(), "1");
    Reader->ReadSimpleStatement();
    // The stray "=" is now taken as the next key and in turn swallows "d", which ends the input.
    EXPECT_STREQ(Reader->GetKey().GetText(), "=");
    EXPECT_STREQ(Reader->GetValue().GetText(), "1");
    EXPECT_TRUE(Reader->IsAtFileEnd());
}

// A strict reader (a save game's) records what the lenient one swallows: a
// key without "=" and punctuation standing where a key belongs.
TEST(Reader, StrictReadingRecordsStatementsWithoutEquals)
{
    struct SCase
    {
        char const* m_pText;
        std::vector<std::string> m_Errors;
    };
    // Each case pairs a text with the full list of errors that the strict reader must record for
    // it. The last case is well formed and expects no error.
    SCase const Cases[] = {
        // The rest of the line is out of step: each dropped token is named.
        { "x = 1 a b = d",
          { "Malformed token: b, near line: 1", "Malformed token: =, near line: 1", "Malformed token: d, near line: 1" } },
        { "x = 1\n) treasury = 5",
          { "Malformed token: ), near line: 2", "Malformed token: treasury, near line: 2",
            "Malformed token: =, near line: 2", "Malformed token: 5, near line: 2" } },
        { "x = 1\n, = 5", { "Malformed token: ,, near line: 2" } },
        { "x = 1\ny = 2", {} },
    };
    for (SCase const& Case : Cases)
    {
        // Both readers get the same text. Only the second is made strict, so any difference in
        // their results comes from strictness alone.
        CMemoryReader Lenient(Case.m_pText);
        CMemoryReader Strict(Case.m_pText);
        Strict->SetStrict(true);
        EXPECT_FALSE(Lenient->IsStrict());
        EXPECT_TRUE(Strict->IsStrict());
        // The strict reader's file end drives the loop, and both readers advance one statement per
        // pass.
        while (!Strict->IsAtFileEnd())
        {
            Strict->ReadSimpleStatement();
            Lenient->ReadSimpleStatement();
            // Both walk the same statements: strictness only records.
            EXPECT_STREQ(Strict->GetKey().GetText(), Lenient->GetKey().GetText()) << Case.m_pText;
        }
        // The lenient reader stays OK even where the strict one records errors.
        EXPECT_TRUE(Lenient->IsOk()) << Case.m_pText;
        EXPECT_EQ(ErrorInfos(*Strict), Case.m_Errors) << Case.m_pText;
    }
}

TEST(Reader, UnexpectedKeySkipsItsWholeBlock)
{
    CMemoryReader Reader("before = 1\nfoo = { a = 1 c = { b = 2 } }\nafter = 2\n");
    CKeyRecorder Object;
    // The object is read from the top level. foo falls to the base ReadMember, which records one
    // error and passes over the nested block, so "a", "c" and "b" are never recorded.
    Reader->Read(Object);
    EXPECT_EQ(Object.m_Keys, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Unexpected token: foo, near line: 2"}));
    EXPECT_FALSE(Object.m_bCompleted);
    // A skipped block that is properly closed does not count as truncated input.
    EXPECT_FALSE(Reader->IsTruncated());
}

TEST(Reader, SkippingCountsBracesWhateverTheBlockHolds)
{
    // Value lists of any length, one element included, and statements mixed
    // with them are passed over up to their own closing brace.
    char const* const Texts[] = {
        "a = { 1 2 } after = 1",
        "a = { 1 2 3 } after = 1",
        "a = { 1 } after = 1",
        "a = { } after = 1",
        "a = { x = { 1 2 3 } y = \"}\" { 4 } } after = 1",
    };
    for (char const* pText : Texts)
    {
        CMemoryReader Reader(pText);
        // The first statement leaves "{" as its value. SkipToken passes over the block up to the
        // matching brace, so the following statement begins at "after".
        Reader->ReadSimpleStatement();
        Reader->SkipToken();
        Reader->ReadSimpleStatement();
        // In the last text, the quoted "}" is a string token and does not close the block.
        EXPECT_STREQ(Reader->GetKey().GetText(), "after") << pText;
    }
}

TEST(Reader, DeepNestingIsSkippedWithoutRecursion)
{
    // Two hundred thousand nested "{ a = " levels, all passed over when the base ReadMember skips
    // "deep". Only "after" must come back.
    int const nDepth = 200000;
    std::string Text = "deep = ";
    for (int i = 0; i < nDepth; ++i)
    {
        Text += "{ a = ";
    }
    Text += "1";
    for (int i = 0; i < nDepth; ++i)
    {
        Text += " }";
    }
    Text += " after = 5";
    CMemoryReader Reader(Text);
    CKeyRecorder Object;
    Reader->Read(Object);
    EXPECT_EQ(Object.m_Keys, (std::vector<std::string>{"after"}));
    // Only the error for "deep" is recorded. No error is recorded for any of the nested levels.
    EXPECT_EQ(Reader->GetErrorList().GetCount(), 1);
}

// One conversion case: the statement text, the value the target must hold afterwards, and whether
// the read must leave the reader not OK.
struct SValueCase
{
    char const* m_pText;
    int m_nExpected;
    bool m_bMalformed;
};

TEST(Reader, IntValuesFromTheTokenText)
{
    // Integer reads follow "%i". "08" gives 0 because the octal prefix stops at the 8, with no
    // error. "0x10" gives 16. "1453.5.30" stops at the first dot. Text with no leading number
    // records an error and leaves the 99. A quoted number converts like a bare one.
    std::vector<SValueCase> const Cases = {
        {"v = 12", 12, false}, {"v = \"12\"", 12, false}, {"v = -7", -7, false},  {"v = 0x10", 16, false},
        {"v = 08", 0, false},  {"v = abc", 99, true},     {"v = yes", 99, true},  {"v = 1453.5.30", 1453, false},
    };
    for (SValueCase const& Case : Cases)
    {
        CMemoryReader Reader(Case.m_pText);
        Reader->ReadSimpleStatement();
        // 99 marks a target that a failed read leaves untouched.
        int nValue = 99;
        Reader->Read(nValue);
        EXPECT_EQ(nValue, Case.m_nExpected) << Case.m_pText;
        EXPECT_EQ(!Reader->IsOk(), Case.m_bMalformed) << Case.m_pText;
    }
}

TEST(Reader, FixedPointValuesReadTheirWholePartInDecimal)
{
    // m_nExpected is the raw count of thousandths; a malformed value leaves the
    // target's 99 alone.
    std::vector<SValueCase> const Cases = {
        {"v = 08.5", 8500, false},      {"v = 010.250", 10250, false}, {"v = -0.5", -500, false},
        {"v = 1453.5.30", 1453005, false}, {"v = \"2.5\"", 2500, false}, {"v = 0x10.5", 99, true},
        {"v = 12abc", 99, true},        {"v = 1e2", 99, true},         {"v = 1.5e2", 99, true},
    };
    for (SValueCase const& Case : Cases)
    {
        CMemoryReader Reader(Case.m_pText);
        Reader->ReadSimpleStatement();
        CFixedPoint Value;
        Value.SetUnderlyingValue(99);
        Reader->Read(Value);
        EXPECT_EQ(Value.GetUnderlyingValue(), Case.m_nExpected) << Case.m_pText;
        EXPECT_EQ(!Reader->IsOk(), Case.m_bMalformed) << Case.m_pText;
        if (Case.m_bMalformed)
        {
            // substr(4) strips the leading "v = ", leaving the token's own text, which the error
            // message must name.
            std::string const Token = std::string(Case.m_pText).substr(4);
            EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: " + Token + ", near line: 1"}));
        }
    }
}

TEST(Reader, OtherValueConversions)
{
    CMemoryReader Reader("b1 = yes b2 = YES b3 = \"yes\" b4 = no b5 = 1 n = Yes f = 2.5 u = 300 c = 300 s = 70000 "
                         "q = x fp = -1.5 big = 4000000000");
    // The start values differ from the results wherever a read must change them. The fifth starts
    // true, so the failed read of "1" shows up as an unchanged value.
    bool Bools[5] = {false, false, false, true, true};
    for (bool& bValue : Bools)
    {
        Reader->ReadSimpleStatement();
        Reader->Read(bValue);
    }
    EXPECT_TRUE(Bools[0] && Bools[1] && Bools[2]);
    EXPECT_FALSE(Bools[3]);
    EXPECT_TRUE(Bools[4]); // 1 is no boolean: unchanged, and recorded
    Reader->ReadSimpleStatement();
    CString Name;
    Reader->Read(Name);
    // A string target takes the token text as it stands, case kept, with no boolean conversion.
    EXPECT_EQ(TextOf(Name), "Yes");
    Reader->ReadSimpleStatement();
    float fValue = 0.0f;
    Reader->Read(fValue);
    EXPECT_EQ(fValue, 2.5f);
    Reader->ReadSimpleStatement();
    unsigned int nUnsigned = 0;
    Reader->Read(nUnsigned);
    EXPECT_EQ(nUnsigned, 300u);
    Reader->ReadSimpleStatement();
    unsigned char cByte = 0;
    Reader->Read(cByte);
    // 300 stored in a byte keeps its low eight bits: 300 - 256 = 44.
    EXPECT_EQ(cByte, 44);
    Reader->ReadSimpleStatement();
    unsigned short nShort = 0;
    Reader->Read(nShort);
    // 70000 stored in a short keeps its low sixteen bits: 70000 & 0xFFFF = 4464.
    EXPECT_EQ(nShort, 70000 & 0xFFFF);
    Reader->ReadSimpleStatement();
    nShort = 5;
    Reader->Read(nShort);
    // "x" is no number. The short is set to 0 rather than left at 5, and an error is recorded.
    EXPECT_EQ(nShort, 0);
    Reader->ReadSimpleStatement();
    CFixedPoint Fixed;
    Reader->Read(Fixed);
    // -1.5 is stored as -1500 thousandths.
    EXPECT_EQ(Fixed.GetUnderlyingValue(), -1500);
    Reader->ReadSimpleStatement();
    nUnsigned = 0;
    Reader->Read(nUnsigned);
    // 4000000000 is above the signed range but fits an unsigned 32-bit read.
    EXPECT_EQ(nUnsigned, 4000000000u);
    // Only the boolean "1" and the short "x" are recorded. Every other conversion here succeeds.
    EXPECT_EQ(ErrorInfos(*Reader),
              (std::vector<std::string>{"Malformed token: 1, near line: 1", "Malformed token: x, near line: 1"}));
}

TEST(Reader, StringWithLineFeed)
{
    CMemoryReader Reader("name = \"two\nlines\"\ndesc = \"two\nlines\"");
    Reader->ReadSimpleStatement();
    CString Name("old");
    Reader->Read(Name);
    // Without the second argument, a string holding a line feed is refused and the target gets the
    // replacement text instead of its old value.
    EXPECT_EQ(TextOf(Name), "Unreadable String");
    Reader->ReadSimpleStatement();
    CString Desc;
    // Passing true accepts the line feed, so the text comes through whole.
    Reader->Read(Desc, true);
    EXPECT_EQ(TextOf(Desc), "two\nlines");
    // A single error is expected over both reads, naming the refused string's text.
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: two\nlines, near line: 2"}));
}

TEST(Reader, FixedPointInTheBinaryFormIsTheRawCount)
{
    std::string const Packet("\x2E\x00\x01\x00\x0C\x00\x0C\xFE\xFF\xFF", 10);
    // The second argument makes the reader binary. In that form, a fixed-point value arrives as
    // its raw count, not scaled by a thousand.
    CMemoryReader Reader(Packet, true);
    Reader->ReadSimpleStatement();
    CFixedPoint Value;
    Reader->Read(Value);
    EXPECT_EQ(Value.GetUnderlyingValue(), -500);
}

TEST(Reader, PointsInOrderAndOutOfOrder)
{
    CMemoryReader Reader("p = { x = 10 y = 20 }\nq = { y = 20 x = 10 }\nr = { x = 1.5 y = -2 }\nafter = 1");
    Reader->ReadSimpleStatement();
    CPoint<int> P;
    Reader->Read(P);
    EXPECT_EQ(P, CPoint<int>(10, 20));
    EXPECT_TRUE(Reader->IsOk());
    Reader->ReadSimpleStatement();
    CPoint<int> Q;
    Reader->Read(Q);
    // Out of order, the two values are still taken by position, so "y = 20 x = 10" gives (20, 10),
    // and both keys are recorded as malformed.
    EXPECT_EQ(Q, CPoint<int>(20, 10));
    EXPECT_EQ(ErrorInfos(*Reader),
              (std::vector<std::string>{"Malformed token: y, near line: 2", "Malformed token: x, near line: 2"}));
    Reader->ReadSimpleStatement();
    CPoint<float> R;
    Reader->Read(R);
    EXPECT_EQ(R, CPoint<float>(1.5f, -2.0f));
    Reader->ReadSimpleStatement();
    // Each point consumed its own braces, so the next statement starts at "after".
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
}

TEST(Reader, Vectors)
{
    CMemoryReader Reader("v3 = { 1 2.5 -3 } v4 = { 1 2 3 4 } bad = { 1 a 3 }");
    Reader->ReadSimpleStatement();
    CVector3<float> V3;
    Reader->Read(V3);
    EXPECT_EQ(V3, CVector3<float>(1.0f, 2.5f, -3.0f));
    Reader->ReadSimpleStatement();
    CVector4<float> V4;
    Reader->Read(V4);
    EXPECT_EQ(V4, CVector4<float>(1.0f, 2.0f, 3.0f, 4.0f));
    Reader->ReadSimpleStatement();
    CVector3<float> Bad(9.0f, 9.0f, 9.0f);
    Reader->Read(Bad);
    // A failed element keeps its old 9 while the elements around it are still read. Only "a" is
    // recorded.
    EXPECT_EQ(Bad, CVector3<float>(1.0f, 9.0f, 3.0f));
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: a, near line: 1"}));
    // The bad vector's closing brace was consumed too, so nothing is left.
    EXPECT_TRUE(Reader->IsAtFileEnd());
}

TEST(Reader, SurplusValuesInACompositeStayInsideIt)
{
    CMemoryReader Reader("p = { x = 1 y = 2 z = 3 } v3 = { 1 2 3 4 { 5 } 6 } v4 = { 1 2 3 4 5 } after = 7");
    Reader->ReadSimpleStatement();
    CPoint<int> P;
    Reader->Read(P);
    EXPECT_EQ(P, CPoint<int>(1, 2));
    Reader->ReadSimpleStatement();
    CVector3<float> V3;
    Reader->Read(V3);
    EXPECT_EQ(V3, CVector3<float>(1.0f, 2.0f, 3.0f));
    Reader->ReadSimpleStatement();
    CVector4<float> V4;
    Reader->Read(V4);
    EXPECT_EQ(V4, CVector4<float>(1.0f, 2.0f, 3.0f, 4.0f));
    // Three errors are expected in all for the surplus values; their texts are not checked here.
    EXPECT_EQ(ErrorInfos(*Reader).size(), 3u);
    // Each composite consumed its own closing brace: the next statement is whole.
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
    int32_t nAfter = 0;
    Reader->Read(nAfter);
    EXPECT_EQ(nAfter, 7);
}

TEST(Reader, ValueCollections)
{
    CMemoryReader Reader("ints = { 1 x 3 } shorts = { 70000 2 } floats = { 1.5 -2 } names = { a \"b c\" } "
                         "list = { 4 5 } fixed = { 1.5 x -0.25 } empty = { }");
    Reader->ReadSimpleStatement();
    CArray<int> Ints;
    Reader->Read(Ints);
    // The malformed "x" still adds an element, which holds 1 like the element before it.
    EXPECT_EQ(Ints, (CArray<int>{1, 1, 3}));
    Reader->ReadSimpleStatement();
    CArray<unsigned short> Shorts;
    Reader->Read(Shorts);
    // Array elements keep their low sixteen bits, as a single short does.
    EXPECT_EQ(Shorts, (CArray<unsigned short>{70000 & 0xFFFF, 2}));
    Reader->ReadSimpleStatement();
    CArray<float> Floats;
    Reader->Read(Floats);
    EXPECT_EQ(Floats, (CArray<float>{1.5f, -2.0f}));
    Reader->ReadSimpleStatement();
    CArray<CString> Names;
    Reader->Read(Names);
    EXPECT_EQ(Names, (CArray<CString>{CString("a"), CString("b c")}));
    Reader->ReadSimpleStatement();
    CList<int> List;
    // ReadUniform appends each value to the list in order, so the tail is the last value read.
    Reader->ReadUniform(List);
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_EQ(*List.GetTail(), 5);
    Reader->ReadSimpleStatement();
    CArray<CFixedPoint> Fixed;
    Reader->ReadUniform(Fixed);
    ASSERT_EQ(Fixed.size(), 3u);
    EXPECT_EQ(Fixed[0].GetUnderlyingValue(), 1500);
    // Here the failed "x" gives an element of 0, unlike the int array above.
    EXPECT_EQ(Fixed[1].GetUnderlyingValue(), 0);
    EXPECT_EQ(Fixed[2].GetUnderlyingValue(), -250);
    Reader->ReadSimpleStatement();
    CArray<int> Empty;
    Reader->Read(Empty);
    // An empty block gives an empty array and no error.
    EXPECT_TRUE(Empty.empty());
    EXPECT_TRUE(Reader->IsAtFileEnd());
    // One entry is expected for the whole input.
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: x, near line: 1"}));
}

TEST(Reader, ReadUniformIntoArrayOverwritesInOrder)
{
    CMemoryReader Reader("v = { 1 2 3 4 5 } after = 1");
    Reader->ReadSimpleStatement();
    // The array is sized to three beforehand. ReadUniformIntoArray overwrites elements in order,
    // and the surplus 4 and 5 are passed over, so the next statement is "after".
    CArray<CFixedPoint> Values(3);
    Reader->ReadUniformIntoArray(Values);
    EXPECT_EQ(Values[0].GetUnderlyingValue(), 1000);
    EXPECT_EQ(Values[1].GetUnderlyingValue(), 2000);
    EXPECT_EQ(Values[2].GetUnderlyingValue(), 3000);
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");

    CMemoryReader Short("v = { 7 }");
    Short->ReadSimpleStatement();
    // A shorter list overwrites only the front elements. Values[1] keeps the 2000 from the
    // previous read.
    Short->ReadUniformIntoArray(Values);
    EXPECT_EQ(Values[0].GetUnderlyingValue(), 7000);
    EXPECT_EQ(Values[1].GetUnderlyingValue(), 2000);
}

TEST(Reader, CollectionWithoutBlockLeavesTheEnclosingBlockAlone)
{
    CMemoryReader Reader("outer = { ints = 5 inner = 1 } after = 2");
    CKeyRecorder Outer;
    Reader->ReadSimpleStatement();
    // The first read yields "outer = {", and the second reads "ints = 5" inside that block.
    Reader->ReadSimpleStatement();
    CArray<int> Ints;
    // 5 is no block, so the array stays empty and an error names the 5. The reader does not step
    // past anything else.
    Reader->Read(Ints);
    EXPECT_TRUE(Ints.empty());
    // Read(Outer) continues inside the block from "inner" through the closing brace, leaving
    // "after" as the next statement.
    Reader->Read(Outer);
    EXPECT_EQ(Outer.m_Keys, (std::vector<std::string>{"inner"}));
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: 5, near line: 1"}));
}

TEST(Reader, BlobFromBase64Pieces)
{
    CMemoryReader Reader("data = { \"YW\" \"Jj\" } bad = { \"YWJ\" } after = 1");
    CBlob Blob;
    Reader->ReadSimpleStatement();
    // The quoted pieces are joined before decoding, giving the three bytes the test expects.
    Reader->Read(&Blob);
    EXPECT_EQ(formatfixture::BytesOf(Blob), "abc");
    CBlob Bad;
    Reader->ReadSimpleStatement();
    // A malformed piece leaves the blob empty and records the piece's text. The block is still
    // consumed, as the "after" read below shows.
    Reader->Read(&Bad);
    EXPECT_EQ(Bad.GetSize(), 0u);
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: YWJ, near line: 1"}));
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
}

TEST(Reader, InputEndingInsideABlockIsRecorded)
{
    CMemoryReader Reader("a = 1\nb = {\n c = 2\n");
    CKeyRecorder Object;
    Reader->Read(Object);
    EXPECT_TRUE(Reader->IsTruncated());
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Unexpected token: end of file, near line: 4"}));

    CMemoryReader Complete("a = 1\nb = { c = 2 }");
    CKeyRecorder Whole;
    Complete->Read(Whole);
    EXPECT_FALSE(Complete->IsTruncated());
    EXPECT_TRUE(Complete->IsOk());
    // A complete read that records no error runs InitPostRead.
    EXPECT_TRUE(Whole.m_bCompleted);
}

TEST(Reader, TruncatedPacketIsRecorded)
{
    // key = { 1 = 5 ... and the packet ends.
    std::string const Packet("\x2E\x00\x01\x00\x03\x00\x1F\x00\x01\x00\x0C\x00\x05\x00\x00\x00", 16);
    CMemoryReader Reader(Packet, true);
    Reader->ReadSimpleStatement();
    CKeyRecorder Object;
    Reader->Read(Object);
    // Ending inside the block marks the reader both truncated and not OK.
    EXPECT_TRUE(Reader->IsTruncated());
    EXPECT_FALSE(Reader->IsOk());
}

// Objects made by the factories.

class CNamedThing : public CPersistent
{
public:
    // Name and size are read into their fields by keyword id. Any other key goes to the base,
    // which records it as unexpected and passes over its value.
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_NAME:
            Reader.Read(m_Name);
            break;
        case KEYWORD_SIZE:
            Reader.Read(m_nSize);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }
    CString GetName() const { return m_Name; }

    CString m_Name;
    int m_nSize = 0;
};

// Derived from CNamedThing, so the factory can hand out a subclass that a CNamedThing collection
// still accepts.
class CBigThing : public CNamedThing
{
};

// Unrelated to CNamedThing, so collections and reads that want a CNamedThing reject it as
// malformed.
class CStranger : public CPersistent
{
};

// Makes things for "object", big things for "group", strangers for "light",
// and nothing (by the default) for every other key.
class CThingFactory : public CFactory
{
public:
    using CFactory::Create;
    // Any other key falls to the base Create. The tests show that it makes nothing, records the
    // key as unexpected and passes over its value.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_OBJECT:
            return std::make_unique<CNamedThing>();
        case KEYWORD_GROUP:
            return std::make_unique<CBigThing>();
        case KEYWORD_LIGHT:
            return std::make_unique<CStranger>();
        default:
            return CFactory::Create(Reader, nKey);
        }
    }
};

// Makes nothing, and does not skip the value either.
class CSilentFactory : public CFactory
{
public:
    using CFactory::Create;
    std::unique_ptr<CPersistent> Create(CReader&, int) override { return nullptr; }
};

TEST(Reader, FactoryCollectionsMakeFileAndSkip)
{
    std::string const Text = "things = {\n"
                             "  object = { name = \"a\" size = 1 }\n"
                             "  unknown = { name = \"x\" }\n"
                             "  group = { name = \"b\" size = 2 }\n"
                             "  light = { }\n"
                             "  object = 7\n"
                             "}\nafter = 1";
    // The same text is read into four collection kinds in turn: array, list, associative array
    // keyed by name, and ternary tree.
    for (int nForm = 0; nForm < 4; ++nForm)
    {
        CMemoryReader Reader(Text);
        CThingFactory Factory;
        Reader->ReadSimpleStatement();
        std::vector<std::string> Names;
        if (nForm == 0)
        {
            CArray<CNamedThing*> Things;
            Reader->Read(Things, Factory);
            for (CNamedThing* pThing : Things)
            {
                Names.push_back(TextOf(pThing->m_Name));
            }
            // The collections hold raw pointers, so each form deletes its objects itself.
            Things.ForEach(Delete<CNamedThing>());
        }
        else if (nForm == 1)
        {
            CList<CNamedThing*> Things;
            Reader->Read(Things, Factory);
            for (CNamedThing* pThing : Things)
            {
                Names.push_back(TextOf(pThing->m_Name));
            }
            DeleteAll(Things);
        }
        else if (nForm == 2)
        {
            CAssociativeArray<CString, CNamedThing*> Things;
            Reader->Read(Things, Factory);
            for (auto const& Pair : Things.GetPairs())
            {
                Names.push_back(TextOf(Pair.m_Key));
                // The associative array is keyed by each object's name.
                EXPECT_EQ(Pair.m_Value->m_Name, Pair.m_Key);
            }
            Things.ForEach(Delete<CNamedThing>());
        }
        else
        {
            CTernary<CNamedThing*> Things;
            Reader->Read(Things, Factory);
            EXPECT_FALSE(Things.IsLocked());
            if (!Things.IsEmpty())
            {
                Things.ForEach(Things.GetRoot(), [&Names](CNamedThing* pThing) { Names.push_back(TextOf(pThing->m_Name)); });
                Things.ForEach(Things.GetRoot(), Delete<CNamedThing>());
            }
        }
        // Only the two objects made for "object" and "group" reach the collection.
        EXPECT_EQ(Names, (std::vector<std::string>{"a", "b"})) << nForm;
        // "unknown" is rejected by the default Create. "light" yields a CStranger, which is not a
        // CNamedThing. "object = 7" has no block. Each is passed over, so "after" follows.
        EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Unexpected token: unknown, near line: 3",
                                                                 "Malformed token: light, near line: 5",
                                                                 "Malformed token: 7, near line: 6"}))
            << nForm;
        Reader->ReadSimpleStatement();
        EXPECT_STREQ(Reader->GetKey().GetText(), "after") << nForm;
    }
}

TEST(Reader, TernaryCollectionKeepsOneObjectPerName)
{
    CLogRecorder Log;
    CMemoryReader Reader("t = { object = { name = \"Button\" size = 1 } object = { name = \"BUTTON\" size = 2 } "
                         "object = { size = 3 } }");
    CThingFactory Factory;
    Reader->ReadSimpleStatement();
    CTernary<CNamedThing*> Things;
    Reader->Read(Things, Factory);
    // Looking up "button" in lower case finds "Button", so names are compared without case. The
    // first object with that name is kept.
    ASSERT_NE(Things.Get("button"), nullptr);
    EXPECT_EQ(Things.Get("button")->m_nSize, 1);
    Things.ForEach(Things.GetRoot(), Delete<CNamedThing>());
    // Two log lines are expected for the two objects that follow, while the reader itself stays
    // OK.
    ASSERT_EQ(Log.Lines().size(), 2u);
    EXPECT_EQ(Log.Lines()[0].m_nCategory, KorvenhaldError.GetKey());
    EXPECT_TRUE(Reader->IsOk());
}

TEST(Reader, SimpleFactoryMakesItsClassForAnyId)
{
    CMemoryReader Reader("l = { a = { name = \"x\" } b = { name = \"y\" } }");
    // CSimpleFactory makes a CNamedThing whatever the key, here for both "a" and "b".
    CSimpleFactory<CNamedThing> Factory;
    Reader->ReadSimpleStatement();
    CArray<CNamedThing*> Things;
    Reader->Read(Things, Factory);
    ASSERT_EQ(Things.size(), 2u);
    EXPECT_EQ(TextOf(Things[1]->m_Name), "y");
    Things.ForEach(Delete<CNamedThing>());
}

TEST(Reader, ArrayOfValueObjectsReadsOneBlockEach)
{
    CMemoryReader Reader("l = { { size = 1 } 5 { size = 2 } } after = 1");
    Reader->ReadSimpleStatement();
    CArray<CNamedThing> Things;
    // Each block is read into a new element. The bare 5 is not a block, so it is recorded and
    // passed over.
    Reader->Read(Things);
    ASSERT_EQ(Things.size(), 2u);
    EXPECT_EQ(Things[0].m_nSize, 1);
    EXPECT_EQ(Things[1].m_nSize, 2);
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: 5, near line: 1"}));
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
}

TEST(Reader, ReadObjectMakesReadsAndHandsOver)
{
    CMemoryReader Reader("object = { name = \"a\" size = 4 }");
    CThingFactory Factory;
    CNamedThing* pThing = nullptr;
    // ReadObject reads the statement, asks the factory for an object, reads its block and hands
    // the pointer over.
    EXPECT_TRUE(Reader->ReadObject(&pThing, Factory));
    // The caller now owns the object, so it is held here to be deleted.
    std::unique_ptr<CNamedThing> const pOwned(pThing);
    ASSERT_NE(pThing, nullptr);
    EXPECT_EQ(pThing->m_nSize, 4);
    EXPECT_TRUE(Reader->IsOk());
}

TEST(Reader, ReadObjectWithoutAnObjectLogsAndSkips)
{
    CLogRecorder Log;
    for (bool const bSilent : {false, true})
    {
        CMemoryReader Reader("unknown = { name = \"x\" inner = { a = 1 } }\nobject = { size = 2 }");
        CThingFactory Things;
        CSilentFactory Silent;
        CFactory& Factory = bSilent ? static_cast<CFactory&>(Silent) : static_cast<CFactory&>(Things);
        // A non-null start shows that a failed ReadObject writes null into the pointer.
        CNamedThing* pThing = reinterpret_cast<CNamedThing*>(&Log);
        EXPECT_FALSE(Reader->ReadObject(&pThing, Factory));
        EXPECT_EQ(pThing, nullptr);
        // The next statement is read where it begins.
        Reader->ReadSimpleStatement();
        EXPECT_STREQ(Reader->GetKey().GetText(), "object") << bSilent;
    }
    // Two log lines over the two passes. The first names the unknown key.
    ASSERT_EQ(Log.Lines().size(), 2u);
    EXPECT_EQ(Log.Lines()[0].m_nCategory, KorvenhaldError.GetKey());
    EXPECT_NE(Log.Lines()[0].m_Text.find("unknown"), std::string::npos);
}

TEST(Reader, ReadObjectOfAForeignClassIsMalformed)
{
    CLogRecorder Log;
    CMemoryReader Reader("light = { a = 1 } object = { }");
    CThingFactory Factory;
    CBigThing* pThing = nullptr;
    // The factory makes a CStranger, which is no CBigThing. The read fails, the pointer is nulled,
    // and the key is recorded as malformed.
    EXPECT_FALSE(Reader->ReadObject(&pThing, Factory));
    EXPECT_EQ(pThing, nullptr);
    EXPECT_EQ(ErrorInfos(*Reader), (std::vector<std::string>{"Malformed token: light, near line: 1"}));
    Reader->ReadSimpleStatement();
    // The foreign object's block was passed over, so the next statement starts at "object".
    EXPECT_STREQ(Reader->GetKey().GetText(), "object");
}

TEST(Reader, ContextAndSessionAreKept)
{
    CReader::CContext Context;
    int const nMarker = 5;
    // The context maps a name to a pointer, which the reader must hand back unchanged.
    Context.Add("marker", &nMarker);
    formatfixture::CInput const Input("a = 1");
    // The raw lexer pointer released from its unique_ptr is handed to the reader, along with the
    // context and a session name.
    CReader Reader(Input.MakeLexer(false).release(), Context, "session");
    EXPECT_EQ(Reader.GetContext().Get("marker"), &nMarker);
    EXPECT_EQ(TextOf(Reader.GetSessionName()), "session");
    // The lexer was made with false, and the reader reports it is not binary.
    EXPECT_FALSE(Reader.IsBinary());
}
} // namespace
