// The version record: file and folder checksums, comparison, display text and its persistent form.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/data/writer.h"
#include "engine/system/version.h"
#include "port/platform/files.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
using support::BytesOf;
using support::CMemoryReader;
using support::TextOf;

// A scratch data folder of the running test with the files it is given.
class version_checksum : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
    }

    // Writes the bytes to a path under the test's folder, including paths inside subfolders.
    void Put(std::string const& Path, std::string const& Bytes) const { support::WriteWholeFile(m_Folder / Path, Bytes); }

    std::filesystem::path m_Folder;
};

std::string Written(CVersion const& Version)
{
    CBlob Blob;
    {
        // The writer lives in its own block, so it is destroyed before BytesOf reads the blob.
        CWriter Writer(new CMemoryFile(&Blob, true, FILETYPE_TEXT));
        Writer.WriteTopLevelList(Version);
    }
    return BytesOf(Blob);
}
} // namespace

TEST(version_record, starts_with_its_name_and_both_numbers_zero)
{
    CVersion const Version("RZ5 v1.3");
    EXPECT_EQ(TextOf(Version.GetName()), "RZ5 v1.3");
    EXPECT_EQ(Version.GetData(), 0);
    EXPECT_EQ(Version.GetExecutable(), 0);
}

TEST(version_record, displays_four_letters_drawn_from_the_sum_of_its_numbers)
{
    struct SCase
    {
        int m_nExecutable;
        int m_nData;
        char const* m_pDisplay;
    };
    SCase const Cases[] = {
        { 0, 1000, "RZ5 v1.3 Mac v1.0 ORNIX (MKDA)" },
        { 0, 0, "RZ5 v1.3 Mac v1.0 ORNIX (AAAA)" },
        { 0, -1, "RZ5 v1.3 Mac v1.0 ORNIX (BBBB)" },
        { 400, 600, "RZ5 v1.3 Mac v1.0 ORNIX (MKDA)" },
        // The sum wraps to -2147483648; remainders keep the sign: 24, 8, 20, 24.
        { 2147483647, 1, "RZ5 v1.3 Mac v1.0 ORNIX (YIUY)" },
    };
    for (SCase const& Case : Cases)
    {
        CVersion Version("RZ5 v1.3");
        Version.SetExecutableValue(Case.m_nExecutable);
        Version.SetDataValue(Case.m_nData);
        EXPECT_EQ(TextOf(Version.GetDisplay()), Case.m_pDisplay) << Case.m_nExecutable << " + " << Case.m_nData;
    }
}

TEST(version_record, equal_only_when_numbers_and_names_agree_byte_for_byte)
{
    CVersion Base("RZ5 v1.3");
    Base.SetExecutableValue(7);
    Base.SetDataValue(99);

    CVersion Same(Base);
    EXPECT_TRUE(Same == Base);

    // The names differ only in the case of one letter, and that is enough to make the records
    // unequal.
    CVersion OtherCase("RZ5 V1.3");
    OtherCase.SetExecutableValue(7);
    OtherCase.SetDataValue(99);
    EXPECT_FALSE(OtherCase == Base);

    CVersion OtherData(Base);
    OtherData.SetDataValue(100);
    EXPECT_FALSE(OtherData == Base);

    CVersion OtherExecutable(Base);
    OtherExecutable.SetExecutableValue(8);
    EXPECT_FALSE(OtherExecutable == Base);

    // Assignment must replace the name as well as the numbers, since "x" differs from Base in all
    // three.
    CVersion Assigned("x");
    Assigned = Base;
    EXPECT_TRUE(Assigned == Base);
}

TEST(version_record, writes_its_three_keys_and_reads_them_back)
{
    CVersion Version("RZ5 v1.3");
    Version.SetExecutableValue(-5);
    Version.SetDataValue(123456);
    std::string const Text = Written(Version);
    // The keys are written in the order executable, data, name, the name quoted and the numbers in
    // plain decimal, e.g. -5.
    EXPECT_EQ(Text, "executable=-5\ndata=123456\nname=\"RZ5 v1.3\"\n");

    CMemoryReader Reader(Text);
    CVersion Read("");
    Read.Read(*Reader);
    EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
    EXPECT_TRUE(Read == Version);
    // Writing the read record again must reproduce the same text, so reading loses nothing.
    EXPECT_EQ(Written(Read), Text);
}

TEST(version_record, an_unknown_key_is_reported_by_the_reader)
{
    std::string const Text = "data = 4 colour = 3 name = \"x\"";
    CMemoryReader Reader(Text);
    CVersion Read("");
    Read.Read(*Reader);
    // The unknown key puts the reader in an error state, but reading goes on. data before it and
    // name after it are still taken.
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_EQ(Read.GetData(), 4);
    EXPECT_EQ(TextOf(Read.GetName()), "x");
}

TEST_F(version_checksum, a_file_sums_its_bytes_as_unsigned_values)
{
    Put("abc.txt", "abc");
    Put("empty.txt", "");
    Put("high.bin", std::string("\xFF\x80\x01", 3));
    // More than one buffer of 1024 bytes.
    Put("long.bin", std::string(2500, '\x02'));
    CVersion const Version("v");
    // 'a' + 'b' + 'c' = 97 + 98 + 99 = 294.
    EXPECT_EQ(Version.GetFileChecksum("abc.txt"), 294);
    EXPECT_EQ(Version.GetFileChecksum("empty.txt"), 0);
    // Bytes are summed as unsigned, so 0xFF counts 255 and 0x80 counts 128, not negative values.
    EXPECT_EQ(Version.GetFileChecksum("high.bin"), 255 + 128 + 1);
    // 2500 bytes of 2 give 5000 across three reads of up to 1024 bytes.
    EXPECT_EQ(Version.GetFileChecksum("long.bin"), 5000);
    // A file that cannot be opened sums to 0 rather than failing.
    EXPECT_EQ(Version.GetFileChecksum("missing.txt"), 0);
    EXPECT_EQ(Version.GetData(), 0) << "asking for a sum changes nothing";
}

TEST_F(version_checksum, adding_files_accumulates_and_wraps)
{
    Put("abc.txt", "abc");
    Put("one.bin", std::string("\x01", 1));
    CVersion Version("v");
    EXPECT_EQ(Version.AddFile("abc.txt"), 294);
    EXPECT_EQ(Version.AddFile("missing.txt"), 0);
    EXPECT_EQ(Version.GetData(), 294);

    Version.SetDataValue(2147483647);
    EXPECT_EQ(Version.AddFile("one.bin"), 1);
    // 2147483647 + 1 wraps to the smallest int instead of stopping at the maximum.
    EXPECT_EQ(Version.GetData(), -2147483647 - 1);
}

TEST_F(version_checksum, a_folder_pattern_sums_every_entry_whose_name_holds_the_filter)
{
    Put("folder/a.txt", "a");           // 97
    Put("folder/notes.txt.bak", "b");   // 98
    Put("folder/c.TXT", "c");           // left out: the test is case-sensitive
    Put("folder/d.csv", "d");           // left out
    Put("folder/sub.txt/inner.txt", "zzz"); // a folder is tried like a file and counts 0
    CVersion Version("v");
    Version.SetDataValue(5);
    // The filter is taken from the text after the star and matched anywhere in the name, so
    // "notes.txt.bak" counts. The folder part may use a backslash or a slash, and the starting
    // value of 5 is kept.
    Version.AddDirectory("folder\\*.txt");
    EXPECT_EQ(Version.GetData(), 5 + 97 + 98);

    CVersion Forward("v");
    Forward.AddDirectory("folder/*.txt");
    EXPECT_EQ(Forward.GetData(), 97 + 98);
}

TEST_F(version_checksum, a_pattern_without_a_star_sums_the_whole_folder)
{
    Put("folder/a.txt", "a");
    Put("folder/d.csv", "d");
    CVersion Version("v");
    // Without a star there is no filter, so every entry counts: 'a' 97 plus 'd' 100.
    Version.AddDirectory("folder/");
    EXPECT_EQ(Version.GetData(), 97 + 100);
}

TEST_F(version_checksum, a_folder_that_cannot_be_opened_or_a_pattern_too_long_adds_nothing)
{
    Put("folder/a.txt", "a");
    CVersion Version("v");
    Version.AddDirectory("nowhere\\*.txt");
    // Without a separator the whole text is taken as the folder.
    Version.AddDirectory("*.txt");
    // A pattern of more than 2100 characters is too long and adds nothing.
    Version.AddDirectory(CString((std::string(2100, 'x') + "/*.txt").c_str()));
    EXPECT_EQ(Version.GetData(), 0);
}

TEST_F(version_checksum, the_filter_is_cut_to_nine_characters)
{
    Put("folder/a.abcdefghijk", "a");  // holds ".abcdefgh"
    Put("folder/b.abcdefgh", "b");     // holds ".abcdefgh" too
    Put("folder/c.abcdefg", "c");      // does not
    CVersion Version("v");
    // Only ".abcdefgh" is kept, so both a longer and an exact extension match, while a shorter one
    // does not.
    Version.AddDirectory("folder/*.abcdefghijk");
    EXPECT_EQ(Version.GetData(), 97 + 98);
}
