// Lexers: every token form of the text and binary formats, cut bounds, look-ahead and the keyword tree.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/system/system.h"
#include "tests/engine/data/formatfixture.h"

using formatfixture::CInput;
using formatfixture::SToken;

namespace
{

// Lexes the whole input in the given form, collecting the type and text of each token while GetTok
// returns 1. It then checks that one more GetTok call returns 0, so the end stays reported. The
// returned list holds no end-of-input entry.
std::vector<SToken> AllTokens(std::string const& Bytes, bool bBinary)
{
    CInput const Input(Bytes);
    std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(bBinary);
    std::vector<SToken> Tokens;
    while (pLexer->GetTok() == 1)
    {
        Tokens.push_back({pLexer->Tok()->GetType(), pLexer->Tok()->GetText()});
    }
    // The end is reported for good.
    EXPECT_EQ(pLexer->GetTok(), 0);
    return Tokens;
}

// One table row: a name that becomes the test name, the input bytes, and the tokens expected in
// order.
struct SLexCase
{
    char const* m_pName;
    std::string m_Input;
    std::vector<SToken> m_Expected;
};

// Longer than a token can hold, so a case using it shows what happens to the rest of the word.
std::string const LONG_WORD(300, 'w');
// What survives of an overlong word: exactly CToken::MAX_TEXT_LENGTH characters.
std::string const CUT_WORD(CToken::MAX_TEXT_LENGTH, 'w');

// Expected text-lexer results. A leading minus starts a number even before a letter or alone, so
// "-x -5 - 3rd" gives four numbers. A digit-led word is a number even when its text is in the
// keyword table. In the overlong-number row, "1" plus 400 zeros keeps "1" and MAX_TEXT_LENGTH-1
// zeros. The dropped zeros make no token of their own, and "=" follows directly.
std::vector<SLexCase> const TEXT_CASES = {
    {"statement then comment", "key=value;comment",
     {{KEYWORD_KEY, "key"}, {TOKEN_EQUALS, "="}, {KEYWORD_VALUE, "value"}}},
    {"braces cut words", "a{b}\n", {{TOKEN_STRING, "a"}, {TOKEN_OPEN_BRACE, "{"}, {TOKEN_STRING, "b"}, {TOKEN_CLOSE_BRACE, "}"}}},
    {"quoted string then word", "\"a b\"c\n", {{TOKEN_STRING, "a b"}, {TOKEN_STRING, "c"}}},
    {"date is one number", "1453.5.30", {{TOKEN_NUMBER, "1453.5.30"}}},
    {"leading point is a number", ".5", {{TOKEN_NUMBER, ".5"}}},
    {"minus starts a number", "-x -5 - 3rd", {{TOKEN_NUMBER, "-x"}, {TOKEN_NUMBER, "-5"}, {TOKEN_NUMBER, "-"}, {TOKEN_NUMBER, "3rd"}}},
    {"keyword ignores case, keeps text", "YES", {{KEYWORD_YES, "YES"}}},
    {"quoted keyword is a string", "\"yes\"", {{TOKEN_STRING, "yes"}}},
    {"digit-led keyword is a number", "3dButtonType", {{TOKEN_NUMBER, "3dButtonType"}}},
    {"last word without line end", "x = abc", {{KEYWORD_X, "x"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, "abc"}}},
    {"last brace without line end", "{}", {{TOKEN_OPEN_BRACE, "{"}, {TOKEN_CLOSE_BRACE, "}"}}},
    {"unterminated string runs to the end", "\"abc\ndef", {{TOKEN_STRING, "abc\ndef"}}},
    {"carriage return is whitespace", "a\r\nb", {{TOKEN_STRING, "a"}, {TOKEN_STRING, "b"}}},
    {"quoted string keeps line ends", "\"x\r\ny\"", {{TOKEN_STRING, "x\r\ny"}}},
    {"three comment characters", "# one\n! two\n; three\nz", {{TOKEN_STRING, "z"}}},
    {"comment at the end", "a # tail", {{TOKEN_STRING, "a"}}},
    {"only comments", "#a\n#b", {}},
    {"empty input", "", {}},
    {"parentheses and comma", "f(a),b",
     {{TOKEN_STRING, "f"}, {TOKEN_OPEN_PARENTHESIS, "("}, {TOKEN_STRING, "a"}, {TOKEN_CLOSE_PARENTHESIS, ")"}, {TOKEN_COMMA, ","}, {TOKEN_STRING, "b"}}},
    {"special character ends a word", "name=\"Sweden\"",
     {{KEYWORD_NAME, "name"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, "Sweden"}}},
    {"empty quoted string", "\"\"", {{TOKEN_STRING, ""}}},
    {"tabs, vertical tabs and form feeds", "\ta\vb\fc", {{TOKEN_STRING, "a"}, {TOKEN_STRING, "b"}, {TOKEN_STRING, "c"}}},
    {"a high byte is part of a word", "\xe5sa", {{TOKEN_STRING, "\xe5sa"}}},
    {"a byte 0xFF is data, not the end", "a\xff\"\xff\" \xff", {{TOKEN_STRING, "a\xff"}, {TOKEN_STRING, "\xff"}, {TOKEN_STRING, "\xff"}}},
    {"overlong word is cut, not split", LONG_WORD + " next", {{TOKEN_STRING, CUT_WORD}, {TOKEN_STRING, "next"}}},
    {"overlong quoted string is cut at the token", "\"" + LONG_WORD + "\" next", {{TOKEN_STRING, CUT_WORD}, {TOKEN_STRING, "next"}}},
    {"overlong number is cut", "1" + std::string(400, '0') + "=", {{TOKEN_NUMBER, "1" + std::string(CToken::MAX_TEXT_LENGTH - 1, '0')}, {TOKEN_EQUALS, "="}}},
};

// Empty fixture; each instance receives one SLexCase as its parameter.
class TextLexerCases : public testing::TestWithParam<SLexCase>
{
};

// Lexes the row's input in text form and compares the full token list, so both extra and missing
// tokens fail.
TEST_P(TextLexerCases, CutsTheExpectedTokens)
{
    EXPECT_EQ(AllTokens(GetParam().m_Input, false), GetParam().m_Expected);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// For example, "date is one number" becomes "date_is_one_number". Rows must keep distinct names
// after this mapping.
INSTANTIATE_TEST_SUITE_P(Forms, TextLexerCases, testing::ValuesIn(TEXT_CASES),
                         [](testing::TestParamInfo<SLexCase> const& Info) {
                             std::string Name;
                             for (char const c : std::string(Info.param.m_pName))
                             {
                                 // The cast keeps isalnum defined for high bytes, which are
                                 // negative as plain char.
                                 Name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             }
                             return Name;
                         });

using formatfixture::Bytes;

// Each binary token is a two-byte little-endian code, then a payload. 0x0C is a signed 32-bit
// number, 0x14 unsigned, 0x0E a one-byte boolean, and 0x0F a two-byte length with that many bytes.
// 0x2E 0 then 1 0 is two codes, the keyword size and then equals. An unknown code gives its own
// number as type with empty text. Short payloads still deliver what arrived, while half a code
// delivers nothing.
std::vector<SLexCase> const BINARY_CASES = {
    {"signed number", Bytes({0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {{TOKEN_NUMBER, "-1"}}},
    {"unsigned number arrives as number", Bytes({0x14, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {{TOKEN_NUMBER, "4294967295"}}},
    {"boolean yes", Bytes({0x0E, 0, 1}), {{TOKEN_BOOLEAN, "yes"}}},
    {"boolean no", Bytes({0x0E, 0, 0}), {{TOKEN_BOOLEAN, "no"}}},
    {"boolean of another byte keeps its number", Bytes({0x0E, 0, 7}), {{TOKEN_BOOLEAN, "7"}}},
    {"string", Bytes({0x0F, 0, 3, 0, 'a', 'b', 'c'}), {{TOKEN_STRING, "abc"}}},
    {"empty string", Bytes({0x0F, 0, 0, 0}), {{TOKEN_STRING, ""}}},
    {"opening brace", Bytes({3, 0}), {{TOKEN_OPEN_BRACE, "{"}}},
    {"keyword code", Bytes({0x2E, 0, 1, 0}), {{KEYWORD_SIZE, "size"}, {TOKEN_EQUALS, "="}}},
    {"unknown code", Bytes({0xFF, 0xFF}), {{0xFFFF, ""}}},
    {"float keeps nine digits", Bytes({0x0D, 0, 0x9A, 0x99, 0x99, 0x3F}), {{TOKEN_FLOAT, "1.20000005"}}},
    {"payload cut short still delivers", Bytes({0x0C, 0, 0x05, 0}), {{TOKEN_NUMBER, "5"}}},
    {"half a code is the end", Bytes({0x0C}), {}},
    {"string cut short by the end", Bytes({0x0F, 0, 9, 0, 'a', 'b'}), {{TOKEN_STRING, "ab"}}},
    {"string length cut short", Bytes({0x0F, 0, 9}), {{TOKEN_STRING, ""}}},
};

class BinLexerCases : public testing::TestWithParam<SLexCase>
{
};

// The same comparison as the text cases, with the lexer made in binary form.
TEST_P(BinLexerCases, CutsTheExpectedTokens)
{
    EXPECT_EQ(AllTokens(GetParam().m_Input, true), GetParam().m_Expected);
}

// Same name mapping as the text suite, so names must be unique here too.
INSTANTIATE_TEST_SUITE_P(Forms, BinLexerCases, testing::ValuesIn(BINARY_CASES),
                         [](testing::TestParamInfo<SLexCase> const& Info) {
                             std::string Name;
                             for (char const c : std::string(Info.param.m_pName))
                             {
                                 Name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             }
                             return Name;
                         });

TEST(BinLexer, OverlongStringPayloadIsCutAndTheStreamStaysInStep)
{
    // A peer's packet must not be able to write past the token: 300 bytes of
    // payload keep 255, and the token after them is read where it begins.
    std::string Packet = Bytes({0x0F, 0, 0x2C, 0x01});
    // The string's length bytes 0x2C 0x01 read little-endian as 300, matching these 300 payload
    // bytes.
    Packet += std::string(300, 'p');
    // A close-brace code placed right after the payload. It is read correctly only if all 300
    // bytes were consumed, not just the kept ones.
    Packet += Bytes({4, 0});
    std::vector<SToken> const Tokens = AllTokens(Packet, true);
    ASSERT_EQ(Tokens.size(), 2u);
    EXPECT_EQ(Tokens[0], (SToken{TOKEN_STRING, std::string(CToken::MAX_TEXT_LENGTH, 'p')}));
    EXPECT_EQ(Tokens[1], (SToken{TOKEN_CLOSE_BRACE, "}"}));
}

// A length of 0xFFFF with only 1000 bytes behind it. The token keeps MAX_TEXT_LENGTH bytes and the
// string swallows the rest, so exactly one token comes out.
TEST(BinLexer, LargestStringLengthBeyondTheStreamEndsIt)
{
    std::string Packet = Bytes({0x0F, 0, 0xFF, 0xFF});
    Packet += std::string(1000, 'q');
    std::vector<SToken> const Tokens = AllTokens(Packet, true);
    ASSERT_EQ(Tokens.size(), 1u);
    EXPECT_EQ(Tokens[0].m_Text.size(), static_cast<size_t>(CToken::MAX_TEXT_LENGTH));
}

// Each float is sent as a float token, and both ReadValue and GetFloat must return its exact bits.
// Comparing bits rather than values also separates -0.0 from 0.0 and checks the denormal, the
// largest value and infinity.
TEST(BinLexer, FloatTextReadsBackAsTheSameBits)
{
    // Six significant digits would turn 1234.5678 into 1234.57 and 201326848 into 201327008.
    float const Values[] = {0.1234567f, 1234.5678f, 201326848.0f, 1e-9f, -0.0f, 16777217.0f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::min(), std::numeric_limits<float>::infinity()};
    for (float const fValue : Values)
    {
        SCOPED_TRACE(fValue);
        uint32_t nBits = 0;
        std::memcpy(&nBits, &fValue, sizeof(nBits));
        // The four bytes go least significant first, the order the binary lexer reads.
        std::string const Packet =
            Bytes({0x0D, 0, int(nBits & 0xFF), int((nBits >> 8) & 0xFF), int((nBits >> 16) & 0xFF), int(nBits >> 24)});
        CInput const Input(Packet);
        std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(true);
        ASSERT_EQ(pLexer->GetTok(), 1);
        CToken const Token = *pLexer->Tok();
        EXPECT_EQ(Token.GetType(), TOKEN_FLOAT);
        // Starts at a value not in the list, so a ReadValue that left it untouched cannot pass.
        float fRead = 0.5f;
        ASSERT_TRUE(Token.ReadValue(fRead));
        uint32_t nReadBits = 0;
        std::memcpy(&nReadBits, &fRead, sizeof(nReadBits));
        // On a mismatch, the token text is printed to show which digits failed to read back.
        EXPECT_EQ(nReadBits, nBits) << Token.GetText();
        float const fConverted = Token.GetFloat();
        std::memcpy(&nReadBits, &fConverted, sizeof(nReadBits));
        EXPECT_EQ(nReadBits, nBits) << Token.GetText();
    }
}

// Peek shows the next token without consuming it, so two Peeks agree and the following GetTok
// delivers that same token. After the last token, Peek reports end of input and GetTok returns 0.
TEST(Lexer, PeekHoldsTheNextTokenUntilFetched)
{
    CInput const Input("a = b");
    std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(false);
    ASSERT_EQ(pLexer->GetTok(), 1);
    EXPECT_STREQ(pLexer->Peek()->GetText(), "=");
    EXPECT_STREQ(pLexer->Peek()->GetText(), "=");
    ASSERT_EQ(pLexer->GetTok(), 1);
    EXPECT_EQ(pLexer->Tok()->GetType(), TOKEN_EQUALS);
    ASSERT_EQ(pLexer->GetTok(), 1);
    EXPECT_STREQ(pLexer->Tok()->GetText(), "b");
    EXPECT_EQ(pLexer->Peek()->GetType(), TOKEN_END_OF_INPUT);
    EXPECT_EQ(pLexer->GetTok(), 0);
}

// The line number read after each token is the token's line. The blank line is counted, so
// "a\nb\n\nc" gives 1, 2 and 4. IsBinary follows the form asked for, even on empty input.
TEST(Lexer, CountsLinesAndKnowsItsForm)
{
    CInput const Input("a\nb\n\nc");
    std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(false);
    EXPECT_FALSE(pLexer->IsBinary());
    std::vector<int32_t> Lines;
    while (pLexer->GetTok() == 1)
    {
        Lines.push_back(pLexer->LineNumber());
    }
    EXPECT_EQ(Lines, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_TRUE(CInput("").MakeLexer(true)->IsBinary());
}

// With no file, both lexers construct, deliver no token, and Peek reports end of input.
TEST(Lexer, LexerWithoutFileHasNoTokens)
{
    CTextLexer Text(static_cast<CFile*>(nullptr));
    CBinLexer Binary(nullptr);
    EXPECT_EQ(Text.GetTok(), 0);
    EXPECT_EQ(Binary.GetTok(), 0);
    EXPECT_EQ(Text.Peek()->GetType(), TOKEN_END_OF_INPUT);
}

// Each of the three comment characters maps to TOKEN_COMMENT. Characters that are not
// single-character tokens map to 0, including '-', which instead starts a number.
TEST(Lexer, SingleCharacterClassification)
{
    std::vector<std::pair<char, int>> const Expected = {
        {'!', TOKEN_COMMENT}, {'#', TOKEN_COMMENT}, {';', TOKEN_COMMENT}, {'"', TOKEN_QUOTE}, {'=', TOKEN_EQUALS},
        {'{', TOKEN_OPEN_BRACE}, {'}', TOKEN_CLOSE_BRACE}, {'(', TOKEN_OPEN_PARENTHESIS},
        {')', TOKEN_CLOSE_PARENTHESIS}, {',', TOKEN_COMMA}, {'a', 0}, {'-', 0}, {' ', 0}};
    for (auto const& [c, nType] : Expected)
    {
        EXPECT_EQ(CLexer::isSingleCharTok(c), nType) << c;
    }
}

// GetString gives each type's written form: four spaces for an indent, "\n" for a line end, and
// keyword text with the table's case, such as "noOfFrames". Unassigned ids (7, 194) and ids out of
// range (-3, 70000) give empty text.
TEST(Lexer, GetStringOfTypes)
{
    std::vector<std::pair<int, std::string>> const Expected = {
        {TOKEN_EQUALS, "="}, {TOKEN_QUOTE, "\""}, {TOKEN_OPEN_BRACE, "{"}, {TOKEN_CLOSE_BRACE, "}"},
        {TOKEN_OPEN_PARENTHESIS, "("}, {TOKEN_CLOSE_PARENTHESIS, ")"}, {TOKEN_COMMA, ","}, {TOKEN_COMMENT, "#"},
        {TOKEN_LINE_END, "\n"}, {TOKEN_INDENT, "    "}, {TOKEN_BLANK, " "}, {TOKEN_END_OF_INPUT, ""}, {7, ""},
        {TOKEN_ID, "id"}, {KEYWORD_IDTYPE, "idtype"}, {KEYWORD_YES, "yes"}, {KEYWORD_ARGS, "args"},
        {KEYWORD_NO_OF_FRAMES, "noOfFrames"}, {194, ""}, {-3, ""}, {70000, ""}};
    for (auto const& [nType, Text] : Expected)
    {
        EXPECT_EQ(formatfixture::TextOf(CLexer::GetString(nType)), Text) << nType;
    }
}

TEST(Lexer, DynamicKeywordsFollowTheTable)
{
    // The keyword table is global. Clearing it first keeps the dynamic ids below independent of
    // earlier tests.
    CLexer::DestroyTokens();
    // A word already in the table returns its existing id instead of a new one.
    EXPECT_EQ(CLexer::AddDynamicToken("yes"), KEYWORD_YES);
    EXPECT_EQ(CLexer::AddDynamicToken("swedish"), TOKEN_FIRST_DYNAMIC);
    // Matching ignores case, so this is a duplicate and gets the same id.
    EXPECT_EQ(CLexer::AddDynamicToken("SWEDISH"), TOKEN_FIRST_DYNAMIC);
    EXPECT_EQ(CLexer::AddDynamicToken("catholic"), TOKEN_FIRST_DYNAMIC + 1);
    // An empty word gets 0 instead of an id.
    EXPECT_EQ(CLexer::AddDynamicToken(""), 0);
    EXPECT_EQ(formatfixture::TextOf(CLexer::GetString(TOKEN_FIRST_DYNAMIC + 1)), "catholic");

    // Later files name them like keywords.
    EXPECT_EQ(AllTokens("culture = Swedish", false),
              (std::vector<SToken>{{KEYWORD_CULTURE, "culture"}, {TOKEN_EQUALS, "="}, {TOKEN_FIRST_DYNAMIC, "Swedish"}}));

    // Destroying forgets them; the next lexer builds the table again.
    CLexer::DestroyTokens();
    // After destroying, nothing is built until a lexer is made. That lexer rebuilds only the fixed
    // table, so "swedish" is a plain string again and the first dynamic id has no text.
    EXPECT_FALSE(CLexer::IsInitialised());
    EXPECT_EQ(AllTokens("swedish yes", false), (std::vector<SToken>{{TOKEN_STRING, "swedish"}, {KEYWORD_YES, "yes"}}));
    EXPECT_TRUE(CLexer::IsInitialised());
    EXPECT_EQ(formatfixture::TextOf(CLexer::GetString(TOKEN_FIRST_DYNAMIC)), "");
}

// Every nonempty table entry must classify back to its own type, except entries starting with a
// digit, which classify as numbers, as in the "3dButtonType" text case.
TEST(Lexer, EveryKeywordOfTheTableIsFound)
{
    for (int i = 0; i < GetNoOfTokenTypes(); ++i)
    {
        CToken const& Entry = *GetTokenType(i);
        std::string const Text = Entry.GetText();
        if (Text.empty())
        {
            continue;
        }
        bool const bDigitFirst = Text[0] >= '0' && Text[0] <= '9';
        EXPECT_EQ(CLexer::ClassifyWord(Entry.GetText()), bDigitFirst ? TOKEN_NUMBER : Entry.GetType()) << Text;
    }
}

// Records how the lexer uses the named critical section.
class CRecordingSystem : public CNullSystem
{
public:
    // Appends one event for each creation, plain Acquire, Release and destruction to the shared
    // list. Acquire and Release also record whether the keyword table was built at that moment.
    // The timed Acquire returns true and records nothing.
    class CRecordingMutex : public TMutex
    {
    public:
        CRecordingMutex(CString const& Name, std::vector<std::string>* pEvents)
            : m_Name(Name)
            , m_pEvents(pEvents)
        {
            m_pEvents->push_back("create " + formatfixture::TextOf(Name));
        }
        ~CRecordingMutex() override { m_pEvents->push_back("delete"); }
        void Close() override {}
        void Acquire() override
        {
            m_pEvents->push_back(CLexer::IsInitialised() ? "acquire after build" : "acquire");
        }
        bool Acquire(int) override { return true; }
        void Release() override
        {
            m_pEvents->push_back(CLexer::IsInitialised() ? "release after build" : "release");
        }
        CString GetName() const override { return m_Name; }

    private:
        CString m_Name;
        std::vector<std::string>* m_pEvents;
    };

    // Events is borrowed, not owned, and must outlive every mutex this system creates.
    explicit CRecordingSystem(std::vector<std::string>* pEvents)
        : m_pEvents(pEvents)
    {
    }
    // Each call makes a fresh recording mutex, so a second creation would show up as a second
    // "create" event.
    TMutex* CreateMutexA(CString Name) override { return new CRecordingMutex(Name, m_pEvents); }

private:
    std::vector<std::string>* m_pEvents;
};

TEST(Lexer, FirstLexerBuildsTheTreeUnderTheNamedSection)
{
    std::vector<std::string> Events;
    // Empty the table so the first lexer below has to build it.
    CLexer::DestroyTokens();
    CSystem::SetInstance(new CRecordingSystem(&Events));
    {
        CInput const Input("a");
        // The lexer is discarded at once, since only what its construction does is checked.
        Input.MakeLexer(false);
        // The table is already built, so this second lexer adds no events.
        Input.MakeLexer(true);
    }
    // Removes the recording system so nothing later records into Events after this test ends.
    CSystem::SetInstance(nullptr);
    EXPECT_EQ(Events, (std::vector<std::string>{"create KORVENHALD_LEXER_MUTEX", "acquire", "release after build",
                                                "delete"}));
}
} // namespace
