// The localisation database: cutting tables, building from them, the field reader, and the bundled tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/memoryfile.h"
#include "engine/text/excelparse.h"
#include "engine/text/table.h"
#include "support/sampletexts.h"
#include "tests/engine/text/textfixture.h"

namespace
{
    using SRow = std::pair<std::string, std::string>;

    // Flattens a table into one pair per row, column 0 as the key and column 1 as the chosen text,
    // so that a whole cut can be compared with a single EXPECT_EQ.
    std::vector<SRow> RowsOf(CTable const& table)
    {
        std::vector<SRow> rows;
        // Only rows the table kept are visited, so blank lines it dropped never show up as empty
        // pairs.
        for (int row = 0; row < table.GetNoOfRows(); ++row)
        {
            rows.emplace_back(table.Get(0, row).GetString(), table.Get(1, row).GetString());
        }
        return rows;
    }

    // Binary mode writes the bytes unchanged, with no line-end conversion. This matters where a
    // file's missing final line end is what a test checks.
    void WriteFile(std::filesystem::path const& path, std::string const& bytes)
    {
        std::ofstream file(path, std::ios::binary);
        file << bytes;
    }
}

TEST(TableTest, CutsRowsIntoKeyAndChosenColumn)
{
    struct SCase
    {
        char const* m_Text;
        int m_Column;
        std::vector<SRow> m_Rows;
    };
    // Each row of a case is the key and the cell at m_Column, or empty when that cell is missing.
    // For example, "A;a1;a2;\nB;b1;\n" at column 2 gives ("A","a2") and ("B",""), because B's line
    // closes only one field after its key. Column 0 gives an empty text for every row. In
    // "A;a;\r\n" the carriage return falls in an unclosed last field, so column 1 is still "a". In
    // "A;a\r\n" the field "a\r" is never closed and reads as empty.
    std::vector<SCase> const cases = {
        {"A;a1;a2;\nB;b1;\n", 1, {{"A", "a1"}, {"B", "b1"}}},
        {"A;a1;a2;\nB;b1;\n", 2, {{"A", "a2"}, {"B", ""}}},
        {"A;a1;a2;\nB;b1;", 1, {{"A", "a1"}, {"B", "b1"}}},
        {"A;a1;a2;\nB;b1;", 2, {{"A", "a2"}, {"B", ""}}},
        {"A;a1;a2;\nB;b1;\n", 0, {{"A", ""}, {"B", ""}}},
        // A last field counts only when a separator closes it.
        {"K;text\nL;l;\n", 1, {{"K", ""}, {"L", "l"}}},
        {"\n\nA;a;\n\n\nB;b;\n\n", 1, {{"A", "a"}, {"B", "b"}}},
        {"KEYONLY\n", 1, {{"KEYONLY", ""}}},
        {";orphan;\n", 1, {{"", "orphan"}}},
        // A carriage return is an ordinary character of the line's last field.
        {"A;a;\r\nB;b;\r\n", 1, {{"A", "a"}, {"B", "b"}}},
        {"A;a\r\n", 1, {{"A", ""}}},
        {"A;a;x\r\n", 2, {{"A", ""}}},
        {"", 1, {}},
    };
    for (SCase const& testCase : cases)
    {
        // Streaming the text and column makes a failing case identifiable among the others.
        EXPECT_EQ(RowsOf(CTable(testCase.m_Text, testCase.m_Column)), testCase.m_Rows)
            << testCase.m_Text << " column " << testCase.m_Column;
    }
}

TEST(TableTest, CellsOutsideTheTableAreEmpty)
{
    CTable const table("A;a;\n", 1);
    // A column past the two kept cells, or a negative index on either axis, answers an empty cell
    // rather than failing.
    EXPECT_TRUE(table.Get(2, 0).IsEmpty());
    EXPECT_TRUE(table.Get(-1, 0).IsEmpty());
    EXPECT_TRUE(table.Get(0, 1).IsEmpty());
    EXPECT_TRUE(table.Get(1, -1).IsEmpty());
    // A row holds only the key and the chosen column's cell, here two cells, whatever else the
    // line contained.
    CArray<CString> const row = table.GetRow(0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], CString("A"));
    EXPECT_EQ(row[1], CString("a"));
    // A row index past the end, or any row of an empty table, gives an empty array.
    EXPECT_TRUE(table.GetRow(1).empty());
    EXPECT_TRUE(CTable("", 1).GetRow(0).empty());
}

TEST(ExcelParseTest, ReadsFieldsUntilTheEnd)
{
    CBlob blob;
    // The explicit length of 13 keeps the zero byte inside the string. A plain C-string
    // constructor would stop at it and drop "z;".
    std::string const bytes("12;abc\nx5;\0z;", 13);
    blob.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CExcelParse parse(new CMemoryFile(&blob, false, FILETYPE_TEXT));
    CString field;
    // Both ';' and a line end close a field, so "abc" ends at the newline.
    EXPECT_TRUE(parse.ReadString(field));
    EXPECT_EQ(field, CString("12"));
    EXPECT_TRUE(parse.ReadString(field));
    EXPECT_EQ(field, CString("abc"));
    // The field "x5" does not start with a number, yet ReadInt still reports success and yields 0.
    int value = -1;
    EXPECT_TRUE(parse.ReadInt(value));
    EXPECT_EQ(value, 0);
    // A zero byte adds nothing to the field.
    EXPECT_TRUE(parse.ReadString(field));
    EXPECT_EQ(field, CString("z"));
    // At the end of the data the read fails, and the field is left as a single zero byte.
    EXPECT_FALSE(parse.ReadString(field));
    EXPECT_EQ(field, CString("\0", 1));
    value = 7;
    // A failed integer read leaves the caller's value untouched, so 7 remains.
    EXPECT_FALSE(parse.ReadInt(value));
    EXPECT_EQ(value, 7);
}

TEST(ExcelParseTest, SkipsRowsUnlessTheFileEndsFirst)
{
    CBlob blob;
    blob.Append(CString("header\nrow1\n5;6\n"));
    CExcelParse parse(new CMemoryFile(&blob, false, FILETYPE_TEXT));
    // A count of zero or a negative count succeeds without consuming a row. The later SkipRows(2)
    // therefore still lands on "5;6".
    EXPECT_TRUE(parse.SkipRows(0));
    EXPECT_TRUE(parse.SkipRows(-3));
    EXPECT_TRUE(parse.SkipRows(2));
    int value = 0;
    EXPECT_TRUE(parse.ReadInt(value));
    EXPECT_EQ(value, 5);
    // Only "6\n" is left after the 5 is read, which holds one line end, so skipping two rows runs
    // out and fails.
    EXPECT_FALSE(parse.SkipRows(2));
}

class TextDatabaseTest : public CLocalisationTest
{
};

TEST_F(TextDatabaseTest, BuildsFromTablesAndReportsWhatItSkips)
{
    // The rows cover a '#' header, a '#' comment, a duplicate key, an unclosed text, a blank line,
    // escapes, an empty text, a keyless row and a row of bare separators.
    LoadTables("#CODE;ENGLISH;FRENCH;\n"
               "#comment;whatever;\n"
               "X;first;\n"
               "K;text\n"
               "\n"
               "X;second;\n"
               "L;Line one\\nLine two;\n"
               "P;C:\\path\\file;\n"
               "E;;\n"
               ";orphan;\n"
               ";;;\n");
    // Of the two X rows the first one is kept, and the second is only reported.
    EXPECT_EQ(Show("X"), "first");
    // K's text "text" is never closed by a separator, so K has no text and shows its own key.
    EXPECT_EQ(Show("K"), "K");
    // The two characters backslash and n in a table cell become a real line break.
    EXPECT_EQ(Show("L"), "Line one\nLine two");
    // Other backslashes are escapes of the template language.
    EXPECT_EQ(Show("P"), "C:pathfile");
    // An empty text falls back to the key, just as an unclosed one does.
    EXPECT_EQ(Show("E"), "E");
    // A row without a key gives the empty key no text.
    EXPECT_EQ(Show(""), "");
    // Every report is expected exactly once, so one bad row never produces a second warning.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Duplicate text-key \"X\".\n"), 1);
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Empty key \"K\" found.\n"), 1);
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Empty key \"E\" found.\n"), 1);
    // A blank row of a spreadsheet export is an empty key with an empty text, reported like any other.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Empty key \"\" found.\n"), 1);
    // The log opens with a heading for the language and contains one rule of 59 asterisks.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Text-log for language: ENGLISH\n\n"), 1);
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "\n\n" + std::string(59, '*') + "\n\n\n"), 1);
    // The release log records both the cutting of the table and the building of the database.
    EXPECT_EQ(m_pLog->Count(KernelRelease.GetKey(), "Create table\n"), 1);
    EXPECT_EQ(m_pLog->Count(KernelRelease.GetKey(), "Create text database\n"), 1);

    CTextDatabase const& database = *CTextDatabase::AccessInstance();
    // Rows whose key starts with '#', including the header, are not entered. Neither is the empty
    // key.
    EXPECT_FALSE(database.GetFormat("#comment"));
    EXPECT_FALSE(database.GetFormat("#CODE"));
    EXPECT_FALSE(database.GetFormat(""));
    // The checked report text stops after the key, so whatever the report adds about the current
    // file is not checked.
    s_LastFile = "interface/a.gui";
    EXPECT_EQ(Show("#comment"), "#comment");
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Missing text-key \"#comment\""), 1);
}

TEST_F(TextDatabaseTest, ChosenLanguageColumnIsRead)
{
    std::string const tables = "HELLO;hello;bonjour;hallo;\n";
    struct SCase
    {
        int m_Language;
        char const* m_Expected;
    };
    // The language number is the column read. Columns 1 to 3 hold the three words. Column 4 has no
    // cell, because the line ends after "hallo;". Columns 99 and -1 lie outside the row. All three
    // of these show the key.
    SCase const cases[] = {{1, "hello"}, {2, "bonjour"}, {3, "hallo"}, {4, "HELLO"}, {99, "HELLO"}, {-1, "HELLO"}};
    for (SCase const& testCase : cases)
    {
        // The database is rebuilt for every case, because the column is chosen when the tables are
        // built.
        LoadTables(tables, testCase.m_Language);
        STextFormatCondition condition;
        condition.m_Language = static_cast<STextFormatCondition::ELanguage>(testCase.m_Language);
        EXPECT_EQ(Show("HELLO", condition), testCase.m_Expected) << testCase.m_Language;
    }
}

TEST_F(TextDatabaseTest, CodeLanguageShowsEveryKeyAndKeepsLaterRowsUnchosen)
{
    // Under CODE every key shows itself. The second A row becomes another alternative of A instead
    // of a duplicate.
    CTextDatabase& database = LoadTables("A;a;\nA;b;\nB;c;\n", STextFormatCondition::CODE);
    EXPECT_EQ(Show("A", STextFormatCondition()), "A");
    EXPECT_EQ(Show("B", STextFormatCondition()), "B");
    // The alternatives are A's two rows, a and b, kept in table order.
    EXPECT_EQ(database.AccessFormat("A").GetNoOfAlternatives(), 2);
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Duplicate"), 0);
}

TEST_F(TextDatabaseTest, LongTextIsCutAtTheCellLimit)
{
    int const limit = CTextDatabase::MAX_TEXT_LENGTH;
    struct SCase
    {
        std::string m_Text;
        std::string m_Expected;
        int m_Reports;
    };
    // The limit itself passes uncut. Both limit + 1 and three times the limit are cut to the
    // limit, and each gives only one report.
    std::vector<SCase> const cases = {
        {std::string(limit, 'a'), std::string(limit, 'a'), 0},
        {std::string(limit + 1, 'b'), std::string(limit, 'b'), 1},
        {std::string(3 * limit, 'c'), std::string(limit, 'c'), 1},
        // Line breaks count once converted: limit - 1 letters and one break fit exactly.
        {std::string(limit - 1, 'd') + "\\n", std::string(limit - 1, 'd') + "\n", 0},
    };
    for (SCase const& testCase : cases)
    {
        // The log is cleared per case, so the report count belongs to this case alone.
        m_pLog->Lines().clear();
        LoadTables("LONG;" + testCase.m_Text + ";\nNEXT;next;\n");
        EXPECT_EQ(Show("LONG"), testCase.m_Expected);
        // Cutting a long cell must not swallow the row after it.
        EXPECT_EQ(Show("NEXT"), "next");
        EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "\"LONG\" is longer than"), testCase.m_Reports);
    }
}

TEST_F(TextDatabaseTest, FormatBytesOfLatin1AreKept)
{
    // 0xA7 is a colour code of the renderer; 0xE9 and 0xF8 are letters.
    LoadTables("COLOUR;\xA7Rred\xA7W and caf\xE9 \xF8;\n");
    // Bytes above 127 pass through building and showing unchanged.
    EXPECT_EQ(Show("COLOUR"), "\xA7Rred\xA7W and caf\xE9 \xF8");
}

TEST_F(TextDatabaseTest, InstanceIsCreatedOnceAndReplacedOnlyByAnother)
{
    // SetUp cleared the instance, so the first access creates one, and every later access returns
    // that same object.
    CTextDatabase* const pFirst = CTextDatabase::AccessInstance();
    EXPECT_EQ(CTextDatabase::AccessInstance(), pFirst);
    // Setting the current instance again keeps it along with its entries, as the KEPT lookup below
    // shows.
    CTextDatabase::SetInstance(pFirst);
    EXPECT_EQ(CTextDatabase::AccessInstance(), pFirst);
    pFirst->AccessFormat("KEPT");
    EXPECT_TRUE(CTextDatabase::AccessInstance()->GetFormat("KEPT"));
    // A different database replaces the instance, and entries of the previous one are no longer
    // found.
    CTextDatabase::SetInstance(new CTextDatabase());
    EXPECT_FALSE(CTextDatabase::AccessInstance()->GetFormat("KEPT"));
}

TEST_F(TextDatabaseTest, AddedFormatIsFoundBeforeAnEarlierOne)
{
    CTextDatabase& database = LoadTables("K;old;\n");
    CConditionalTextFormat format(database);
    format.AddAlternative("new", STextFormatCondition());
    // An entry added after the build, under a key the tables already filled, is what the key shows
    // from then on.
    database.AddFormat("K", format);
    EXPECT_EQ(Show("K"), "new");
}

TEST_F(TextDatabaseTest, BlobWithoutClosingZeroIsReadToItsEnd)
{
    CBlob blob;
    std::string const tables = "A;a;\nB;b;";
    blob.Append(tables.data(), static_cast<uint32_t>(tables.size()));
    // The last row has no line end, and the blob has no closing zero byte after it. B is still
    // read.
    CTextDatabase::InitFromBlob(blob, STextFormatCondition::ENGLISH);
    EXPECT_EQ(Show("B"), "b");
}

TEST_F(TextDatabaseTest, FolderTablesAreJoinedInNameOrder)
{
    std::filesystem::path const folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "h7_localisation";
    std::filesystem::remove_all(folder);
    // A directory named nested.csv checks that directories are not joined, whatever their name,
    // and that neither is their content.
    std::filesystem::create_directories(folder / "nested.csv");
    // b.csv is listed after a.csv whatever the file system says, so a.csv's row of SHARED wins;
    // a.csv's last row has no line end and must not run into b.csv's first row.
    WriteFile(folder / "b.csv", "B_FIRST;b first;\nSHARED;from b;\n");
    WriteFile(folder / "a.csv", "SHARED;from a;\nA_LAST;a last;");
    WriteFile(folder / "c.csv.bak", "BACKUP;backup;\n");
    WriteFile(folder / "notes.txt", "NOTES;notes;\n");
    WriteFile(folder / "nested.csv" / "d.csv", "NESTED;nested;\n");

    CBlob blob;
    // Three files are joined: a.csv, b.csv and c.csv.bak. The file notes.txt, the nested.csv
    // directory and the d.csv inside it are not.
    EXPECT_EQ(CTextDatabase::JoinTables(CString(folder.string()), blob), 3);
    ASSERT_TRUE(CTextDatabase::InitFromFolder(CString(folder.string()), STextFormatCondition::ENGLISH));
    // SHARED takes a.csv's text because a.csv is joined first, and the first row of a duplicate
    // key wins.
    EXPECT_EQ(Show("SHARED"), "from a");
    // A_LAST being read whole, and B_FIRST being found, shows that the two files are kept apart at
    // the join.
    EXPECT_EQ(Show("A_LAST"), "a last");
    EXPECT_EQ(Show("B_FIRST"), "b first");
    EXPECT_EQ(Show("BACKUP"), "backup");
    EXPECT_EQ(Show("NOTES"), "NOTES");
    EXPECT_EQ(Show("NESTED"), "NESTED");

    std::filesystem::path const empty = folder / "empty";
    std::filesystem::create_directories(empty);
    CTextDatabase* const pBefore = CTextDatabase::AccessInstance();
    // An empty folder and a missing folder both fail, and the instance stays exactly as it was.
    EXPECT_FALSE(CTextDatabase::InitFromFolder(CString(empty.string()), STextFormatCondition::ENGLISH));
    EXPECT_FALSE(CTextDatabase::InitFromFolder(CString((folder / "missing").string()), STextFormatCondition::ENGLISH));
    EXPECT_EQ(CTextDatabase::AccessInstance(), pBefore);
    std::filesystem::remove_all(folder);
}

class BundledTablesTest : public CLocalisationTest
{
protected:
    // The path is made from a build-time directory macro by string literal concatenation.
    static CString Folder()
    {
        return CString(RZ5_SOURCE_DIR "/data/localisation");
    }
};

TEST_F(BundledTablesTest, EveryLanguageHasEveryCalendarName)
{
    // "May" appears once, because its short form is the same word.
    char const* const keys[] = {
        "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
        "November", "December", "Jan", "Feb", "Mar", "Apr", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
        "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun",
    };
    // The database is built again for every language from ENGLISH up to NO_OF_LANGUAGES, each from
    // its own column.
    for (int language = STextFormatCondition::ENGLISH; language < STextFormatCondition::NO_OF_LANGUAGES; ++language)
    {
        // The log is cleared per language, so the zero counts below belong to that language only.
        m_pLog->Lines().clear();
        ASSERT_TRUE(CTextDatabase::InitFromFolder(Folder(), language));
        CTextDatabase const& database = *CTextDatabase::AccessInstance();
        for (char const* key : keys)
        {
            EXPECT_TRUE(database.GetFormat(key)) << key << " in language " << language;
        }
        // Every cell is filled and every key is written once.
        EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Empty key"), 0) << language;
        EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Duplicate"), 0) << language;
        EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "TEXT ERROR"), 0) << language;
    }
}

// The tests' worlds build their texts from the sample tables joined once per process: the same texts as a build
// from the folder, in every language, however often; a folder of other tables is read from its own files.
TEST_F(BundledTablesTest, TheSharedJoinBuildsWhatTheFolderBuildsAndOtherFoldersAreReadAfresh)
{
    // The last key is missing everywhere, so the fallback text is compared as well.
    char const* const keys[] = { "January", "Monday", "Dec", "STABHIT_FROM_NO_CB", "NO_SUCH_KEY_ANYWHERE" };
    std::filesystem::path const before = std::filesystem::current_path();
    // The working directory is moved into the data folder, so the relative spellings below resolve
    // to the bundled folder.
    std::filesystem::current_path(RZ5_SOURCE_DIR "/data");
    for (int const language : { STextFormatCondition::ENGLISH, STextFormatCondition::GERMAN })
    {
        STextFormatCondition condition = English();
        condition.m_Language = static_cast<STextFormatCondition::ELanguage>(language);
        ASSERT_TRUE(CTextDatabase::InitFromFolder(Folder(), language));
        std::vector<std::string> expected;
        for (char const* key : keys)
        {
            // The expected texts come from a direct folder build in this language.
            expected.push_back(Show(key, condition));
        }
        // The same folder is written three ways: absolute, relative, and relative with a trailing
        // slash. Each must give the same texts.
        for (char const* folder : { RZ5_SOURCE_DIR "/data/localisation", "localisation", "../data/localisation/" })
        {
            SCOPED_TRACE(folder);
            // The instance is cleared before each build, so a stale database cannot answer in
            // place of the new one.
            CTextDatabase::SetInstance(nullptr);
            ASSERT_TRUE(support::InitTextsFromFolder(CString(folder), language));
            for (size_t i = 0; i < std::size(keys); ++i)
            {
                EXPECT_EQ(Show(keys[i], condition), expected[i]) << keys[i] << " in language " << language;
            }
        }
    }
    std::filesystem::current_path(before);

    std::filesystem::path const own = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "shared_join_own_tables";
    std::filesystem::remove_all(own);
    std::filesystem::create_directories(own / "empty");
    // own.csv holds only January. The results show that the folder's own file is read and that the
    // bundled tables are not mixed in.
    WriteFile(own / "own.csv", "January;January!;\n");
    ASSERT_TRUE(support::InitTextsFromFolder(CString(own.string()), STextFormatCondition::ENGLISH));
    EXPECT_EQ(Show("January"), "January!");
    // Monday is absent from own.csv, so it shows its key.
    EXPECT_EQ(Show("Monday"), "Monday");
    CTextDatabase* const pBefore = CTextDatabase::AccessInstance();
    // An empty folder fails and leaves the database built from own.csv in place.
    EXPECT_FALSE(support::InitTextsFromFolder(CString((own / "empty").string()), STextFormatCondition::ENGLISH));
    EXPECT_EQ(CTextDatabase::AccessInstance(), pBefore);
    std::filesystem::remove_all(own);
}

TEST_F(BundledTablesTest, NamesReadInTheirLanguage)
{
    struct SCase
    {
        STextFormatCondition::ELanguage m_Language;
        char const* m_Key;
        char const* m_Expected;
    };
    SCase const cases[] = {
        {STextFormatCondition::ENGLISH, "January", "January"},
        {STextFormatCondition::ENGLISH, "May", "May"},
        {STextFormatCondition::ENGLISH, "Sun", "Sun"},
        {STextFormatCondition::FRENCH, "February", "f\xE9vrier"},
        {STextFormatCondition::GERMAN, "March", "M\xE4rz"},
        {STextFormatCondition::SPANISH, "Wednesday", "mi\xE9rcoles"},
        {STextFormatCondition::ITALIAN, "Friday", "venerd\xEC"},
        {STextFormatCondition::SWEDISH, "Saturday", "l\xF6rdag"},
        {STextFormatCondition::PORTUGESE, "March", "mar\xE7o"},
        {STextFormatCondition::FINNISH, "June", "kes\xE4kuu"},
    };
    for (SCase const& testCase : cases)
    {
        // Each case builds from its own language column before the lookup.
        ASSERT_TRUE(CTextDatabase::InitFromFolder(Folder(), testCase.m_Language));
        STextFormatCondition condition;
        condition.m_Language = testCase.m_Language;
        EXPECT_EQ(Show(testCase.m_Key, condition), testCase.m_Expected) << testCase.m_Key;
    }
}
