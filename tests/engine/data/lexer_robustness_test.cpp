// Lexers under hostile input: random and mutated bytes, overlong words, strings and payloads, unterminated strings, deep nesting, cut streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/writer.h"
#include "tests/engine/data/formatfixture.h"
#include "tests/engine/data/fuzzfixture.h"

using formatfixture::BytesOf;
using formatfixture::CInput;
using formatfixture::SToken;
using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{

// Every token up to the end, checking what must hold of each one whatever the
// input: the lexer stops within as many tokens as there are bytes (plus the
// end), no text runs past the token's room, and the end is final.
std::vector<SToken> LexAll(CLexer& Lexer, size_t nInputSize)
{
    std::vector<SToken> Tokens;
    // One token per byte plus the end, so a 2-byte input may give at most 3 tokens.
    size_t const nLimit = nInputSize + 1;
    // Stopping one past the limit keeps a runaway lexer from looping forever; the check below then
    // reports it.
    while (Tokens.size() <= nLimit && Lexer.GetTok() == 1)
    {
        char const* const pText = Lexer.Tok()->GetText();
        // strlen stops at the first zero byte, which is also where the token's text ends.
        EXPECT_LE(std::strlen(pText), static_cast<size_t>(CToken::MAX_TEXT_LENGTH));
        Tokens.push_back({Lexer.Tok()->GetType(), pText});
    }
    EXPECT_LE(Tokens.size(), nLimit) << "the lexer did not stop";
    // The end is final: two more calls both give 0, and Peek still shows the end-of-input token.
    EXPECT_EQ(Lexer.GetTok(), 0);
    EXPECT_EQ(Lexer.GetTok(), 0);
    EXPECT_EQ(Lexer.Peek()->GetType(), TOKEN_END_OF_INPUT);
    return Tokens;
}

std::vector<SToken> LexBytes(std::string const& Bytes, bool bBinary)
{
    CInput const Input(Bytes);
    // bBinary picks the binary or text lexer over the same bytes, and LexAll bounds the count by
    // their size.
    std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(bBinary);
    return LexAll(*pLexer, Bytes.size());
}

bool IsTextWhitespace(char c)
{
    // These six characters separate words in the expected split; any other byte that is not
    // structural joins a word.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The tokens the text form must give for input without quotes and comments:
// every structural character on its own, every run of other characters one
// word cut to the token's room.
std::vector<std::string> ExpectedTextPieces(std::string const& Input)
{
    // Worked example: "ab {c\td" gives "ab", "{", "c", "d". A run of 300 'w' gives one piece of
    // MAX_TEXT_LENGTH of them, and the rest is dropped rather than starting a second word.
    std::vector<std::string> Pieces;
    std::string Word;
    bool bInWord = false;
    auto const EndWord = [&]() {
        // Pushes only when a word is open, so runs of separators and structural characters add no
        // empty pieces.
        if (bInWord)
        {
            Pieces.push_back(Word.substr(0, CToken::MAX_TEXT_LENGTH));
        }
        Word.clear();
        bInWord = false;
    };
    for (char const c : Input)
    {
        if (IsTextWhitespace(c))
        {
            EndWord();
        }
        else if (CLexer::isSingleCharTok(c) != 0)
        {
            EndWord();
            // A structural character ends the word before it and stands as its own piece.
            Pieces.push_back(std::string(1, c));
        }
        else
        {
            Word.push_back(c);
            bInWord = true;
        }
    }
    EndWord();
    return Pieces;
}

// A binary stream written by the writer, with the tokens the lexer must give back.
struct SBinaryStream
{
    // The writer's output, exactly as BytesOf copies it from the blob.
    std::string m_Bytes;
    // One entry per written token, in order, with the type and text the lexer should report.
    std::vector<SToken> m_Expected;
};

SBinaryStream RandomBinaryStream(CFuzzRandom& Random, int nTokens)
{
    CBlob Blob;
    SBinaryStream Stream;
    {
        // The writer lives in this block, so the bytes are taken only after it is gone.
        CWriter Writer(new CMemoryFile(&Blob, true, FILETYPE_BINARY));
        for (int i = 0; i < nTokens; ++i)
        {
            switch (Random.Below(7))
            {
            case 0:
            {
                // Any 32-bit pattern read as signed, so negatives occur; the expected text is the
                // decimal form.
                int const nValue = static_cast<int32_t>(static_cast<uint32_t>(Random.Next()));
                Writer.Write(CToken(nValue));
                Stream.m_Expected.push_back({TOKEN_NUMBER, std::to_string(nValue)});
                break;
            }
            case 1:
            {
                // The same range read as unsigned, so large values come back as their unsigned
                // decimal rather than negative.
                unsigned int const nValue = static_cast<uint32_t>(Random.Next());
                Writer.Write(CToken(nValue));
                Stream.m_Expected.push_back({TOKEN_NUMBER, std::to_string(nValue)});
                break;
            }
            case 2:
            {
                // Eighths print exactly in the writer's six decimals; the lexer's text holds every digit.
                float const fValue = static_cast<float>(Random.Between(-80000, 80000)) / 8.0f;
                // Values run from -10000 to 10000 in steps of 0.125; for example, Between giving 3
                // makes 0.375.
                Writer.Write(CToken(fValue));
                Stream.m_Expected.push_back({TOKEN_FLOAT, CToken::ExactFloat(fValue).GetText()});
                break;
            }
            case 3:
            {
                // Half of the booleans are yes; the expected text is the word the lexer reports.
                bool const bValue = Random.OneIn(2);
                Writer.Write(CToken(bValue));
                Stream.m_Expected.push_back({TOKEN_BOOLEAN, bValue ? "yes" : "no"});
                break;
            }
            case 4:
            {
                // Any byte but zero (which ends a token's text), 0xFF included.
                std::string Text = Random.Bytes(Random.Below(CToken::MAX_CUT_LENGTH + 1));
                // Lengths run from 0 to MAX_CUT_LENGTH, so an empty string token occurs too.
                for (char& c : Text)
                {
                    c = c == '\0' ? '\x01' : c;
                }
                Writer.Write(CToken(CString(Text.data(), static_cast<int>(Text.size()))));
                Stream.m_Expected.push_back({TOKEN_STRING, Text});
                break;
            }
            case 5:
            {
                // Any keyword from first to last may appear; it is written by type only, and its
                // text comes from GetString.
                int const nKeyword = Random.Between(TOKEN_FIRST_KEYWORD, TOKEN_LAST_KEYWORD);
                Writer.WriteTokenType(nKeyword);
                Stream.m_Expected.push_back({nKeyword, CLexer::GetString(nKeyword).GetString()});
                break;
            }
            default:
            {
                // Only these four structural types are drawn.
                int const Structural[] = {TOKEN_EQUALS, TOKEN_OPEN_BRACE, TOKEN_CLOSE_BRACE, TOKEN_COMMA};
                int const nType = Structural[Random.Below(4)];
                Writer.WriteTokenType(nType);
                Stream.m_Expected.push_back({nType, CLexer::GetString(nType).GetString()});
                break;
            }
            }
        }
    }
    Stream.m_Bytes = BytesOf(Blob);
    return Stream;
}
} // namespace

TEST(TextLexerRobustness, RandomBytesEndWithBoundedTokens)
{
    CFuzzRandom Random(0x7E57'0001);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        // Up to 1999 random bytes, empty input included; only LexAll's own checks apply.
        std::string const Input = Random.Bytes(Random.Below(2000));
        LexBytes(Input, false);
    }
}

TEST(TextLexerRobustness, MutatedFilesEndWithBoundedTokens)
{
    // Files as the writer makes them, with a few bytes changed, inserted, lost or cut off.
    CFuzzRandom Random(0x7E57'0007);
    // The file holds strings, a negative float, a comment, nested lists and a boolean, so
    // mutations hit each of these kinds of token.
    std::string const File = "name = \"Sweden\"\nsize = { x = 12 y = -3.5 }\n# a comment\n"
                             "list = { \"a b\" c 1 2 }\nflag = yes\n";
    for (int nRound = 0; nRound < 1000; ++nRound)
    {
        // 1000 rounds, each with one to four edits of the same file.
        LexBytes(Mutate(File, Random), false);
    }
}

TEST(TextLexerRobustness, WordsAndStructureAreCutExactlyWhereTheFormSays)
{
    // Without quotes and comments every input is a plain sequence of words and
    // structural characters, high bytes and 0xFF included.
    CFuzzRandom Random(0x7E57'0002);
    // The doubled space makes separators more frequent. \r sits with the other separators, while
    // 0xE5 and 0xFF are high bytes that the expected split puts into words.
    std::string const Alphabet = "ab-.09xyz{}=(),  \n\t\r\xe5\xff";
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        std::string Input = Random.Text(Alphabet, Random.Below(600));
        // In one round of four, a word of 300 to 2299 'w', spaced off on both sides, is inserted
        // at any position.
        if (Random.OneIn(4))
        {
            // A word longer than any token, somewhere in the middle.
            Input.insert(Random.Below(static_cast<uint32_t>(Input.size()) + 1),
                         " " + std::string(300 + Random.Below(2000), 'w') + " ");
        }
        std::vector<std::string> Texts;
        for (SToken const& Token : LexBytes(Input, false))
        {
            Texts.push_back(Token.m_Text);
            // A one-character structural token must carry isSingleCharTok's type; every other text
            // must be typed as ClassifyWord types it.
            if (Token.m_Text.size() == 1 && CLexer::isSingleCharTok(Token.m_Text[0]) != 0)
            {
                EXPECT_EQ(Token.m_nType, CLexer::isSingleCharTok(Token.m_Text[0]));
            }
            else
            {
                EXPECT_EQ(Token.m_nType, CLexer::ClassifyWord(Token.m_Text.c_str())) << Token.m_Text;
            }
        }
        // The texts in order must equal the split that ExpectedTextPieces computes on its own.
        EXPECT_EQ(Texts, ExpectedTextPieces(Input)) << "round " << nRound;
    }
}

TEST(TextLexerRobustness, QuotedStringsOfAnyBytesKeepTheTokensAfterThemInStep)
{
    CFuzzRandom Random(0x7E57'0003);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        // Any byte but the quote, line ends, zero bytes and 0xFF included.
        std::string Body = Random.Bytes(Random.Below(700));
        // Quotes become apostrophes, so the only quote after the opening one closes the string.
        for (char& c : Body)
        {
            c = c == '"' ? '\'' : c;
        }
        std::vector<SToken> const Tokens = LexBytes("key = \"" + Body + "\" after = 1", false);
        // key, =, the string, after, = and 1.
        ASSERT_EQ(Tokens.size(), 6u) << "round " << nRound;
        // The kept text is the first MAX_TEXT_LENGTH bytes, then cut at any zero byte: a body
        // "ab\0cd" comes back as "ab".
        std::string const Kept = Body.substr(0, CToken::MAX_TEXT_LENGTH);
        EXPECT_EQ(Tokens[2], (SToken{TOKEN_STRING, Kept.substr(0, Kept.find('\0'))}));
        // The word after the closing quote arrives as its own token, so the string did not swallow
        // it.
        EXPECT_EQ(Tokens[3], (SToken{TOKEN_STRING, "after"}));
        EXPECT_EQ(Tokens[5], (SToken{TOKEN_NUMBER, "1"}));
    }
}

TEST(TextLexerRobustness, CommentsOfAnyBytesEndAtTheLineEnd)
{
    CFuzzRandom Random(0x7E57'0004);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        std::string Comment = Random.Bytes(Random.Below(500));
        // Line ends become spaces, so the comment can end only at the appended line end.
        for (char& c : Comment)
        {
            c = c == '\n' ? ' ' : c;
        }
        // Each of the three comment marks is drawn.
        std::string const Marks = "#;!";
        std::vector<SToken> const Tokens =
            LexBytes("a " + std::string(1, Random.From(Marks)) + Comment + "\nb", false);
        EXPECT_EQ(Tokens, (std::vector<SToken>{{TOKEN_STRING, "a"}, {TOKEN_STRING, "b"}})) << "round " << nRound;
    }
}

TEST(TextLexerRobustness, UnterminatedInputEndsWithWhatWasRead)
{
    struct SCase
    {
        std::string m_Input;
        std::vector<SToken> m_Expected;
    };
    std::string const Long(100000, 'q');
    // Unterminated strings and words are both cut to their first 255 bytes of the 100000. A lone
    // quote gives an empty string. x is typed KEYWORD_X. A comment with no line end gives no
    // token, and open braces that never close are only tokens.
    SCase const Cases[] = {
        {"a = \"" + Long, {{TOKEN_STRING, "a"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, Long.substr(0, 255)}}},
        {"\"", {{TOKEN_STRING, ""}}},
        {"x = " + Long, {{KEYWORD_X, "x"}, {TOKEN_EQUALS, "="}, {TOKEN_STRING, Long.substr(0, 255)}}},
        {"# only a comment without its line end" + Long, {}},
        {"{ a = { b = {", {{TOKEN_OPEN_BRACE, "{"}, {TOKEN_STRING, "a"}, {TOKEN_EQUALS, "="}, {TOKEN_OPEN_BRACE, "{"},
                           {TOKEN_STRING, "b"}, {TOKEN_EQUALS, "="}, {TOKEN_OPEN_BRACE, "{"}}},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(LexBytes(Case.m_Input, false), Case.m_Expected) << Case.m_Input.substr(0, 40);
    }
}

TEST(TextLexerRobustness, DeepNestingIsJustTokens)
{
    int const nDepth = 100000;
    std::string const Input = std::string(nDepth, '{') + std::string(nDepth, '}');
    std::vector<SToken> const Tokens = LexBytes(Input, false);
    // 200000 tokens stay within LexAll's bound of one per byte plus the end.
    ASSERT_EQ(Tokens.size(), 2u * nDepth);
    EXPECT_EQ(Tokens.front().m_nType, TOKEN_OPEN_BRACE);
    EXPECT_EQ(Tokens.back().m_nType, TOKEN_CLOSE_BRACE);
}

TEST(TextLexerRobustness, LineNumbersOnlyMoveOnAndStayWithinTheInput)
{
    CFuzzRandom Random(0x7E57'0005);
    // The line end appears twice in the alphabet, with quotes and # beside it, so line ends also
    // fall inside strings and comments.
    std::string const Alphabet = "ab=\n\n\"#{} ";
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        std::string const Input = Random.Text(Alphabet, Random.Below(400));
        // An input with n line ends has at most n + 1 lines.
        int32_t const nLines = 1 + static_cast<int32_t>(std::count(Input.begin(), Input.end(), '\n'));
        CInput const Bytes(Input);
        std::unique_ptr<CLexer> const pLexer = Bytes.MakeLexer(false);
        int32_t nLast = pLexer->LineNumber();
        // Numbering starts at 1 before any token is read.
        EXPECT_EQ(nLast, 1);
        while (pLexer->GetTok() == 1)
        {
            EXPECT_GE(pLexer->LineNumber(), nLast);
            EXPECT_LE(pLexer->LineNumber(), nLines);
            nLast = pLexer->LineNumber();
        }
    }
}

TEST(TextLexerRobustness, DiscFileGivesTheTokensOfTheSameBytesInMemory)
{
    // Data files are read through the buffered disc file: its buffer seams and
    // the bytes 0xFF, which read like its end, must not change a token.
    std::filesystem::path const Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "lexer_robustness";
    std::filesystem::create_directories(Folder);
    CFuzzRandom Random(0x7E57'0006);
    std::string const Alphabet = "a\xff\"#=\n {}";
    for (int nRound = 0; nRound < 12; ++nRound)
    {
        // Even rounds are raw bytes; odd rounds draw on an alphabet dense in 0xFF, quotes, comment
        // marks and line ends. Each input is 5000 to 7999 bytes.
        std::string const Input = nRound % 2 == 0 ? Random.Bytes(5000 + Random.Below(3000))
                                                  : Random.Text(Alphabet, 5000 + Random.Below(3000));
        std::filesystem::path const Path = Folder / ("input" + std::to_string(nRound) + ".txt");
        {
            // Binary mode writes the bytes unchanged, so both lexers see the same input.
            std::ofstream Out(Path, std::ios::binary);
            Out << Input;
        }
        CTextLexer Disc(new CBufferedInputDiscFile(CString(Path.string().c_str()), false));
        // The disc lexer must pass LexAll's own checks and give exactly the tokens of the memory
        // lexer.
        EXPECT_EQ(LexAll(Disc, Input.size()), LexBytes(Input, false)) << "round " << nRound;
    }
}

TEST(BinLexerRobustness, RandomBytesEndWithBoundedTokens)
{
    CFuzzRandom Random(0xB1A5'0001);
    for (int nRound = 0; nRound < 150; ++nRound)
    {
        std::string const Input = Random.Bytes(Random.Below(2000));
        // For example, 7 random bytes may give at most 3 tokens.
        std::vector<SToken> const Tokens = LexBytes(Input, true);
        // Every token costs its two code bytes, except that a cut payload reads as zeros.
        EXPECT_LE(Tokens.size(), Input.size() / 2);
    }
}

TEST(BinLexerRobustness, WrittenStreamsComeBackTokenForToken)
{
    CFuzzRandom Random(0xB1A5'0002);
    for (int nRound = 0; nRound < 100; ++nRound)
    {
        // Between 1 and 60 tokens, and each must come back with its type and text.
        SBinaryStream const Stream = RandomBinaryStream(Random, Random.Between(1, 60));
        EXPECT_EQ(LexBytes(Stream.m_Bytes, true), Stream.m_Expected) << "round " << nRound;
    }
}

TEST(BinLexerRobustness, CutStreamsGiveAPrefixOfTheirTokens)
{
    // A packet cut short anywhere: every token before the cut is what was sent,
    // the one the cut falls into arrives at most once, and nothing follows.
    CFuzzRandom Random(0xB1A5'0003);
    for (int nRound = 0; nRound < 25; ++nRound)
    {
        SBinaryStream const Stream = RandomBinaryStream(Random, Random.Between(1, 20));
        // Every cut from 0 bytes up to one byte short of the whole stream.
        for (size_t nCut = 0; nCut < Stream.m_Bytes.size(); ++nCut)
        {
            std::vector<SToken> const Tokens = LexBytes(Stream.m_Bytes.substr(0, nCut), true);
            ASSERT_LE(Tokens.size(), Stream.m_Expected.size());
            // All but the last token must match exactly.
            for (size_t i = 0; i + 1 < Tokens.size(); ++i)
            {
                ASSERT_EQ(Tokens[i], Stream.m_Expected[i]) << "cut at " << nCut;
            }
            if (!Tokens.empty())
            {
                // The last token may be the one the cut fell into, whose payload reads as zeros,
                // so only its type is checked.
                EXPECT_EQ(Tokens.back().m_nType, Stream.m_Expected[Tokens.size() - 1].m_nType) << "cut at " << nCut;
            }
        }
    }
}

TEST(BinLexerRobustness, MutatedStreamsEndWithBoundedTokens)
{
    CFuzzRandom Random(0xB1A5'0004);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        SBinaryStream const Stream = RandomBinaryStream(Random, Random.Between(1, 30));
        LexBytes(Mutate(Stream.m_Bytes, Random), true);
    }
}

TEST(BinLexerRobustness, OverlongStringPayloadsAreCutAndTheStreamStaysInStep)
{
    CFuzzRandom Random(0xB1A5'0005);
    for (int nRound = 0; nRound < 50; ++nRound)
    {
        // Lengths run from TEXT_SIZE to 65535, the most the two length bytes hold.
        uint32_t const nLength = CToken::TEXT_SIZE + Random.Below(65536 - CToken::TEXT_SIZE);
        // 0xFF bytes in the payload must not read as the end.
        std::string Payload = Random.Text("abcdefghij\xff", nLength);
        // The length goes in low byte first: 300 gives 0x2C, then 0x01.
        std::string Packet = {'\x0F', '\0', static_cast<char>(nLength & 0xFF), static_cast<char>(nLength >> 8)};
        Packet += Payload;
        // These two bytes must come back as the open brace, which shows that the whole payload was
        // skipped.
        Packet += std::string{'\x03', '\0'};
        std::vector<SToken> const Tokens = LexBytes(Packet, true);
        // Exactly the cut string and the brace, with nothing from the payload's tail.
        ASSERT_EQ(Tokens.size(), 2u);
        EXPECT_EQ(Tokens[0], (SToken{TOKEN_STRING, Payload.substr(0, CToken::MAX_TEXT_LENGTH)}));
        EXPECT_EQ(Tokens[1], (SToken{TOKEN_OPEN_BRACE, "{"}));
    }
}
