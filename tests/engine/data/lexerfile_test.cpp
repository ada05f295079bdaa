// The text lexer over each kind of file: the buffered file's bytes scanned in place cut the same tokens, on the same lines, as one Get per character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "port/platform/files.h"

namespace
{
struct SLexedToken
{
    int m_nType;
    std::string m_Text;
    int32_t m_nLine;

    bool operator==(SLexedToken const& Other) const = default;
};

void PrintTo(SLexedToken const& Token, std::ostream* pStream)
{
    *pStream << "(" << Token.m_nType << ", \"" << Token.m_Text << "\", line " << Token.m_nLine << ")";
}

// Every token with the line the lexer stands on after it, then the line at the end.
std::vector<SLexedToken> LexWholeFile(CFile* pFile)
{
    CTextLexer Lexer(pFile);
    std::vector<SLexedToken> Tokens;
    while (Lexer.GetTok() == 1)
    {
        Tokens.push_back({Lexer.Tok()->GetType(), Lexer.Tok()->GetText(), Lexer.LineNumber()});
    }
    EXPECT_EQ(Lexer.GetTok(), 0);
    Tokens.push_back({TOKEN_END_OF_INPUT, "", Lexer.LineNumber()});
    return Tokens;
}

class lexer_over_files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::testing::TestInfo const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
    }

    static void WriteData(std::string const& Bytes)
    {
        std::ofstream(DATA_FILE, std::ios::binary) << Bytes;
    }

    static constexpr char const* DATA_FILE = "data.txt";
    std::filesystem::path m_Folder;
};

// Every form of the text format, with line ends inside strings, a carriage
// return, a stored 0xFF, words cut at the token's bound and comments of all
// three kinds.
std::string const EVERY_FORM = "key=value;comment\n"
                               "name=\"Two\r\nlines\" yes {a b}\t(c),d\n"
                               "# whole-line comment\n"
                               "!other\n"
                               "1453.5.30 -x .5 3rd\r\n"
                               "\xff\"\xff\"word\xff next\n"
                               + std::string(300, 'w') + "=\"" + std::string(260, 'q') + "\"\n\n"
                               "  \v\f culture = SWE}\n";

TEST_F(lexer_over_files, BufferedDiscAndMemoryFilesCutTheSameTokensAtEveryBufferOffset)
{
    // Each shift moves every form one byte further across the buffer's edges.
    std::string Repeated;
    while (Repeated.size() < 2 * CBufferedInputDiscFile::BUFFER_SIZE + EVERY_FORM.size())
    {
        Repeated += EVERY_FORM;
    }
    for (std::size_t nShift = 0; nShift <= EVERY_FORM.size(); ++nShift)
    {
        std::string const Bytes = std::string(nShift, nShift % 2 == 0 ? ' ' : '\n') + Repeated;
        CBlob Blob;
        Blob.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        std::vector<SLexedToken> const Expected = LexWholeFile(new CMemoryFile(&Blob, false, FILETYPE_TEXT));
        WriteData(Bytes);
        ASSERT_EQ(LexWholeFile(new CBufferedInputDiscFile(DATA_FILE, false)), Expected) << "shift " << nShift;
        ASSERT_EQ(LexWholeFile(new CDiscFile(DATA_FILE, false)), Expected) << "shift " << nShift;
    }
}

TEST_F(lexer_over_files, EndsOfInputAtABufferEdgeCloseTheLastToken)
{
    struct SCase
    {
        std::string m_Tail;
        std::vector<SLexedToken> m_Expected;
    };
    int32_t const nLastLine = 2;
    std::vector<SCase> const Cases = {
        {"word", {{TOKEN_STRING, "word", nLastLine}}},
        {"\"open string", {{TOKEN_STRING, "open string", nLastLine}}},
        {"#comment", {}},
        {"}", {{TOKEN_CLOSE_BRACE, "}", nLastLine}}},
        {"yes\n", {{KEYWORD_YES, "yes", nLastLine}}},
    };
    for (SCase const& Case : Cases)
    {
        // The input ends exactly at the end of the first and of the second buffer.
        for (int32_t nBuffers : {1, 2})
        {
            std::size_t const nSize = static_cast<std::size_t>(nBuffers * CBufferedInputDiscFile::BUFFER_SIZE);
            std::string const Bytes = std::string(nSize - Case.m_Tail.size() - 1, ' ') + "\n" + Case.m_Tail;
            WriteData(Bytes);
            std::vector<SLexedToken> Expected = Case.m_Expected;
            int32_t const nEndLine = Case.m_Tail.back() == '\n' ? nLastLine + 1 : nLastLine;
            Expected.push_back({TOKEN_END_OF_INPUT, "", nEndLine});
            EXPECT_EQ(LexWholeFile(new CBufferedInputDiscFile(DATA_FILE, false)), Expected) << Case.m_Tail << " " << nBuffers;
        }
    }
}

TEST_F(lexer_over_files, TakingReadyBytesCountsLinesAsGetDoes)
{
    std::string Bytes;
    for (int i = 0; i < 3000; ++i)
    {
        Bytes += i % 7 == 0 ? '\n' : static_cast<char>('a' + i % 26);
    }
    WriteData(Bytes);
    CBufferedInputDiscFile ByGet(DATA_FILE, false);
    CBufferedInputDiscFile InRuns(DATA_FILE, false);
    std::size_t nRun = 1;
    std::size_t nRead = 0;
    while (nRead < Bytes.size())
    {
        std::span<unsigned char const> const Ready = InRuns.GetReadyBytes();
        if (Ready.empty())
        {
            // Nothing held yet, or the buffer used up: one Get fills it.
            EXPECT_EQ(InRuns.Get(), ByGet.Get());
            ++nRead;
        }
        else
        {
            std::size_t const nTaken = std::min(nRun, Ready.size());
            for (std::size_t i = 0; i < nTaken; ++i)
            {
                ASSERT_EQ(static_cast<char>(Ready[i]), ByGet.Get());
            }
            InRuns.TakeReadyBytes(nTaken);
            nRead += nTaken;
            nRun = nRun % 13 + 1;
        }
        ASSERT_EQ(InRuns.GetLineNo(), ByGet.GetLineNo()) << "after " << nRead;
        // An UnGet hides the ready bytes until the character is read again.
        if (nRead % 5 == 0)
        {
            InRuns.UnGet(0);
            ByGet.UnGet(0);
            EXPECT_TRUE(InRuns.GetReadyBytes().empty());
            EXPECT_EQ(InRuns.Get(), ByGet.Get());
            ASSERT_EQ(InRuns.GetLineNo(), ByGet.GetLineNo()) << "after " << nRead;
        }
    }
    EXPECT_EQ(InRuns.Get(), -1);
    EXPECT_FALSE(InRuns.IsValid());
    EXPECT_TRUE(InRuns.GetReadyBytes().empty());
}

TEST_F(lexer_over_files, AWordReadBeforeItBecomesADynamicKeywordIsThatKeywordAfterwards)
{
    CLexer::DestroyTokens();
    WriteData("galician galician");
    EXPECT_EQ(LexWholeFile(new CBufferedInputDiscFile(DATA_FILE, false)).front().m_nType, TOKEN_STRING);
    int const nId = CLexer::AddDynamicToken("Galician");
    EXPECT_EQ(LexWholeFile(new CBufferedInputDiscFile(DATA_FILE, false)).front().m_nType, nId);
    CLexer::DestroyTokens();
    EXPECT_EQ(LexWholeFile(new CBufferedInputDiscFile(DATA_FILE, false)).front().m_nType, TOKEN_STRING);
    CLexer::DestroyTokens();
}

TEST_F(lexer_over_files, AFileOpenedForWideReadingEndsItsInput)
{
    WriteData("key=value\nname=\"a b\" {1}\n");
    {
        // The characters come from the wide stream, and its end is the file's end.
        CDiscFile File(DATA_FILE, FILETYPE_WIDE, false, "");
        std::string Read;
        for (int i = 0; i < 100 && File.IsValid(); ++i)
        {
            char const c = File.Get();
            if (File.IsValid())
            {
                Read.push_back(c);
            }
        }
        ASSERT_FALSE(File.IsValid());
        EXPECT_EQ(Read, "key=value\nname=\"a b\" {1}\n");
        EXPECT_EQ(File.Get(), -1);
    }
    std::vector<SLexedToken> const Expected = {
        {KEYWORD_KEY, "key", 1},  {TOKEN_EQUALS, "=", 1},      {KEYWORD_VALUE, "value", 1},
        {KEYWORD_NAME, "name", 2}, {TOKEN_EQUALS, "=", 2},     {TOKEN_STRING, "a b", 2},
        {TOKEN_OPEN_BRACE, "{", 2}, {TOKEN_NUMBER, "1", 2},    {TOKEN_CLOSE_BRACE, "}", 2},
        {TOKEN_END_OF_INPUT, "", 3},
    };
    EXPECT_EQ(LexWholeFile(new CDiscFile(DATA_FILE, FILETYPE_WIDE, false, "")), Expected);
    // So do a missing file and bytes that the wide stream cannot read.
    EXPECT_EQ(LexWholeFile(new CDiscFile("missing.txt", FILETYPE_WIDE, false, "")).size(), 1u);
    WriteData("a \xFE\xFF\xFF b c d");
    std::vector<SLexedToken> const Damaged = LexWholeFile(new CDiscFile(DATA_FILE, FILETYPE_WIDE, false, ""));
    ASSERT_FALSE(Damaged.empty());
    EXPECT_EQ(Damaged.back().m_nType, TOKEN_END_OF_INPUT);
}

TEST(lexer_over_read_errors, AFileThatCannotBeReadEndsTheInputAtOnce)
{
    // A folder opens for reading but every read of it fails.
    ASSERT_TRUE(SetDataFolder(RZ5_TEST_OUTPUT_DIR));
    std::filesystem::create_directories(std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "a_folder");
    auto* pFile = new CBufferedInputDiscFile("a_folder", false);
    CTextLexer Lexer(pFile);
    EXPECT_EQ(Lexer.GetTok(), 0);
    EXPECT_FALSE(pFile->IsValid());
    EXPECT_TRUE(pFile->GetReadyBytes().empty());
    EXPECT_EQ(Lexer.GetTok(), 0);
}
} // namespace
