// Localisation tables under hostile input: random rows cut into cells, random field files, and databases built from random tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/memoryfile.h"
#include "engine/text/excelparse.h"
#include "engine/text/table.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/engine/text/textfixture.h"

using fuzzfixture::CFuzzRandom;

namespace
{
// The characters of table text, separators and line ends weighted in.
std::string const TABLE_ALPHABET = "ab;;;\n\n\r #\\n$@~|:%\xA3\xA7\xFF\x01";

CString TableTextOf(std::string const& Text)
{
    return CString(Text.data(), static_cast<int>(Text.size()));
}

std::vector<std::string> Split(std::string const& Text, char cSeparator)
{
    std::vector<std::string> Pieces(1);
    for (char const c : Text)
    {
        if (c == cSeparator)
        {
            Pieces.emplace_back();
        }
        else
        {
            Pieces.back().push_back(c);
        }
    }
    return Pieces;
}

class TextDatabaseRobustness : public CLocalisationTest
{
};
} // namespace

TEST(TableRobustness, RandomTextIsCutIntoOneRowPerLine)
{
    CFuzzRandom Random(0x7AB1'0001);
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        std::string const Text = Random.Text(TABLE_ALPHABET, Random.Below(400));
        int const nColumn = Random.Between(-2, 6);
        CTable const Table(TableTextOf(Text), nColumn);
        // Every non-empty line is a row: its key is the text up to the first
        // separator, its text the cell of the column when a separator closes it.
        std::vector<std::string> Keys;
        std::vector<std::string> Texts;
        for (std::string const& Line : Split(Text, '\n'))
        {
            if (Line.empty())
            {
                continue;
            }
            std::vector<std::string> const Cells = Split(Line, ';');
            Keys.push_back(Cells[0]);
            bool const bClosed = nColumn > 0 && static_cast<size_t>(nColumn) + 1 < Cells.size();
            Texts.push_back(bClosed ? Cells[static_cast<size_t>(nColumn)] : std::string());
        }
        ASSERT_EQ(Table.GetNoOfRows(), static_cast<int>(Keys.size())) << testing::PrintToString(Text);
        for (int nRow = 0; nRow < Table.GetNoOfRows(); ++nRow)
        {
            EXPECT_EQ(Table.Get(0, nRow).GetString(), Keys[static_cast<size_t>(nRow)]);
            EXPECT_EQ(Table.Get(1, nRow).GetString(), Texts[static_cast<size_t>(nRow)]);
            EXPECT_EQ(Table.GetRow(nRow).size(), 2u);
        }
        // Cells outside the table are empty, never read.
        for (int const nRow : {-1, Table.GetNoOfRows(), Table.GetNoOfRows() + 1000, INT32_MIN})
        {
            EXPECT_TRUE(Table.Get(0, nRow).IsEmpty());
            EXPECT_TRUE(Table.GetRow(nRow).empty());
        }
        EXPECT_TRUE(Table.Get(2, 0).IsEmpty());
        EXPECT_TRUE(Table.Get(-1, 0).IsEmpty());
    }
}

TEST(ExcelParseRobustness, RandomBytesAreReadFieldByFieldToTheEnd)
{
    // The fields joined are the input without separators, line ends and zero
    // bytes, up to the first byte 0xFF, which reads as the end of the file.
    CFuzzRandom Random(0x7AB1'0002);
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        std::string const Input = Random.OneIn(2) ? Random.Bytes(Random.Below(300))
                                                  : Random.Text(TABLE_ALPHABET + std::string(1, '\0'), Random.Below(300));
        CBlob Blob;
        Blob.Append(Input.data(), static_cast<uint32_t>(Input.size()));
        CExcelParse Parse(new CMemoryFile(&Blob, false, FILETYPE_TEXT));
        std::string Joined;
        CString Field;
        size_t nFields = 0;
        while (Parse.ReadString(Field))
        {
            Joined += Field.GetString();
            ASSERT_LE(++nFields, Input.size()) << "the reader did not stop";
        }
        // The end gives one zero character, after what the last field held.
        ASSERT_GE(Field.GetSize(), 1);
        EXPECT_EQ(Field[static_cast<unsigned>(Field.GetSize() - 1)], '\0');
        Joined += Field.GetString().substr(0, static_cast<size_t>(Field.GetSize() - 1));
        std::string Expected;
        for (char const c : Input.substr(0, Input.find('\xFF')))
        {
            if (c != ';' && c != '\n' && c != '\0')
            {
                Expected.push_back(c);
            }
        }
        EXPECT_EQ(Joined, Expected);
        // At the real end it stays at the end (after a 0xFF the bytes behind it are still there).
        if (Input.find('\xFF') == std::string::npos)
        {
            int nValue = 17;
            EXPECT_FALSE(Parse.ReadInt(nValue));
            EXPECT_EQ(nValue, 17);
            EXPECT_FALSE(Parse.SkipRows(1));
        }
    }
}

TEST_F(TextDatabaseRobustness, RandomTablesBuildADatabaseThatAnswersEveryKey)
{
    CFuzzRandom Random(0x7AB1'0003);
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        std::string const Tables = Random.Text(TABLE_ALPHABET + "KEY", Random.Below(3000));
        int const nLanguage = Random.Between(0, STextFormatCondition::NO_OF_LANGUAGES - 1);
        CTextDatabase& Database = LoadTables(Tables, nLanguage);
        CTable const Table(TableTextOf(Tables), nLanguage);
        for (int nRow = 0; nRow < Table.GetNoOfRows(); ++nRow)
        {
            CString const& Key = Table.Get(0, nRow);
            bool const bEntered = !Key.IsEmpty() && Key[0u] != '#';
            EXPECT_EQ(Database.GetFormat(Key), bEntered) << testing::PrintToString(Key.GetString());
        }
        for (int nRow = 0; nRow < Table.GetNoOfRows(); ++nRow)
        {
            // Whatever the text's forms, formatting it ends with a bounded result.
            CText Text = Database.CreateText(Table.Get(0, nRow));
            Text.Set("a", Random.Between(-5, 5));
            Text.Set("b", CString("value"));
            STextFormatCondition Condition;
            Condition.m_Language = static_cast<STextFormatCondition::ELanguage>(nLanguage);
            EXPECT_LE(Text.GetString(Condition).GetSize(), 1 << 20);
        }
    }
}

TEST_F(TextDatabaseRobustness, PlainTextsComeBackAsWrittenAndLongOnesAreCut)
{
    // Text without any mark of the template language is shown as it stands,
    // with each backslash-n a line break, cut at the cell's limit.
    CFuzzRandom Random(0x7AB1'0004);
    std::string const Plain = "abcXYZ 019.,!?-\r\t\\n\xE5\xFF\x01";
    std::string Tables;
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int nRow = 0; nRow < 200; ++nRow)
    {
        std::string const Key = "KEY" + std::to_string(nRow);
        std::string Text = Random.Text(Plain, Random.OneIn(10) ? 2000 + Random.Below(3000) : 1 + Random.Below(60));
        if (Text == "*")
        {
            Text = "x";
        }
        Tables += Key + ";" + Text + ";\n";
        std::string Shown;
        for (size_t i = 0; i < Text.size(); ++i)
        {
            if (Text[i] == '\\' && i + 1 < Text.size() && Text[i + 1] == 'n')
            {
                Shown.push_back('\n');
                ++i;
            }
            else
            {
                Shown.push_back(Text[i]);
            }
        }
        Shown.resize(std::min(Shown.size(), static_cast<size_t>(CTextDatabase::MAX_TEXT_LENGTH)));
        // A backslash not before n escapes the character after it.
        std::string Unescaped;
        for (size_t i = 0; i < Shown.size(); ++i)
        {
            if (Shown[i] == '\\')
            {
                if (++i >= Shown.size())
                {
                    break;
                }
            }
            Unescaped.push_back(Shown[i]);
        }
        Rows.emplace_back(Key, Unescaped);
    }
    LoadTables(Tables);
    for (auto const& [Key, Expected] : Rows)
    {
        EXPECT_EQ(Show(Key.c_str()), Expected) << Key;
    }
}
