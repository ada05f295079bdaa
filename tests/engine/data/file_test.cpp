// Files: disc, buffered and memory files through the one interface, paths and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/memoryfile.h"
#include "engine/system/exception.h"
#include "port/platform/files.h"
#include "support/text.h"

namespace
{
    using support::BytesOf;
    using support::TextOf;

    // Binary mode, so bytes come back without newline translation; a file that is missing reads as
    // an empty string.
    std::string ReadWholeFile(std::filesystem::path const& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    void WriteWholeFile(std::filesystem::path const& Path, std::string const& Bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disc
        // before the next line opens the file.
        std::ofstream(Path, std::ios::binary) << Bytes;
    }

    // Each test works in a scratch folder of its own, which is also the data folder.
    class files : public ::testing::Test
    {
    protected:
        // The folder is named "suite.test" under the test output directory, and it is wiped and
        // made again so leftovers from an earlier run cannot satisfy a check. The ASSERT stops the
        // test if the data folder cannot be set.
        void SetUp() override
        {
            ::testing::TestInfo const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
            m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR)
                / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
            std::filesystem::remove_all(m_Folder);
            std::filesystem::create_directories(m_Folder);
            ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        }

        // Absolute path of the scratch folder; checks on what reached the disc read through it.
        std::filesystem::path m_Folder;
    };

    // The three kinds of readable file over the same bytes.
    struct SReaderKind
    {
        char const* m_pName;
        // Puts Bytes where the reader will find them and returns the reader. The Blob comes from
        // the caller because the memory kind is given its address, so every test declares the blob
        // before the file that reads it.
        std::function<std::unique_ptr<CFile>(std::string const& Bytes, CBlob& Blob)> m_Open;
    };

    std::vector<SReaderKind> ReaderKinds()
    {
        return {
            { "disc",
              [](std::string const& Bytes, CBlob&) {
                  // The disc and buffered kinds both overwrite data.txt, so each call sees only
                  // its own bytes.
                  WriteWholeFile("data.txt", Bytes);
                  return std::unique_ptr<CFile>(new CDiscFile("data.txt", false));
              } },
            { "buffered",
              [](std::string const& Bytes, CBlob&) {
                  WriteWholeFile("data.txt", Bytes);
                  return std::unique_ptr<CFile>(new CBufferedInputDiscFile("data.txt", false));
              } },
            { "memory",
              [](std::string const& Bytes, CBlob& Blob) {
                  Blob.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
                  return std::unique_ptr<CFile>(new CMemoryFile(&Blob, false, FILETYPE_TEXT));
              } },
        };
    }

    // Reads as the lexers do: until IsValid turns false after a Get.
    std::string ReadUntilInvalid(CFile& File)
    {
        std::string Read;
        while (true)
        {
            // A stored 0xFF byte and the end both return -1, so the loop stops on IsValid after
            // each Get, never on the value.
            char const c = File.Get();
            if (!File.IsValid())
            {
                EXPECT_EQ(c, -1);
                return Read;
            }
            Read += c;
        }
    }
}

// The third Get reads the stored 0xFF byte as -1 while the file is still valid; only the fourth
// Get, past the end, makes it invalid.
TEST_F(files, EveryReaderStaysValidAfterTheLastByteAndEndsOnTheNextGet)
{
    std::string Bytes = "ab\xFF";
    for (SReaderKind const& Kind : ReaderKinds())
    {
        CBlob Blob;
        std::unique_ptr<CFile> pFile = Kind.m_Open(Bytes, Blob);
        EXPECT_EQ(pFile->Get(), 'a') << Kind.m_pName;
        EXPECT_EQ(pFile->Get(), 'b') << Kind.m_pName;
        // A stored 0xFF reads as -1 too; only IsValid tells it from the end.
        EXPECT_EQ(pFile->Get(), -1) << Kind.m_pName;
        EXPECT_TRUE(pFile->IsValid()) << Kind.m_pName;
        EXPECT_EQ(pFile->Get(), -1) << Kind.m_pName;
        EXPECT_FALSE(pFile->IsValid()) << Kind.m_pName;
    }
}

TEST_F(files, EveryReaderYieldsAllBytesAcrossBufferBoundaries)
{
    // The sizes fall one short of, exactly on and one past 2048, along with empty and
    // several-thousand-byte inputs, so the end of the data meets each kind of boundary.
    for (size_t nSize : { size_t(0), size_t(300), size_t(2047), size_t(2048), size_t(2049), size_t(5000) })
    {
        std::string Bytes;
        for (size_t i = 0; i < nSize; ++i)
        {
            Bytes += static_cast<char>('a' + i % 26);
        }
        for (SReaderKind const& Kind : ReaderKinds())
        {
            CBlob Blob;
            std::unique_ptr<CFile> pFile = Kind.m_Open(Bytes, Blob);
            EXPECT_EQ(ReadUntilInvalid(*pFile), Bytes) << Kind.m_pName << " " << nSize;
            // Once the end is reached, further Gets keep returning -1.
            EXPECT_EQ(pFile->Get(), -1) << Kind.m_pName << " " << nSize;
        }
    }
}

// The line number goes up on the Get that follows a newline, not on the newline itself. UnGet
// steps back one character without counting the newline twice, and UnGet('x') still gives 'b'
// next, so the character passed is not what comes back.
TEST_F(files, LinesAreCountedAtTheGetAfterANewlineAndUnGetTakesOneBack)
{
    for (SReaderKind const& Kind : ReaderKinds())
    {
        CBlob Blob;
        std::unique_ptr<CFile> pFile = Kind.m_Open("a\nb\n", Blob);
        EXPECT_EQ(pFile->GetLineNo(), 1);
        pFile->Get();
        EXPECT_EQ(pFile->Get(), '\n');
        EXPECT_EQ(pFile->GetLineNo(), 1) << "a newline counts on the line it ends";
        pFile->UnGet('\n');
        EXPECT_EQ(pFile->Get(), '\n') << Kind.m_pName;
        EXPECT_EQ(pFile->GetLineNo(), 1) << Kind.m_pName;
        EXPECT_EQ(pFile->Get(), 'b') << Kind.m_pName;
        EXPECT_EQ(pFile->GetLineNo(), 2) << Kind.m_pName;
        pFile->UnGet('x');
        EXPECT_EQ(pFile->Get(), 'b') << Kind.m_pName;
        EXPECT_EQ(pFile->GetLineNo(), 2) << Kind.m_pName;
    }
}

TEST_F(files, EveryReaderReadsRecordsAndTheWholeContent)
{
    for (SReaderKind const& Kind : ReaderKinds())
    {
        CBlob Blob;
        std::unique_ptr<CFile> pFile = Kind.m_Open(std::string("\x01\x02\x03\x04rest", 8), Blob);
        unsigned char Record[4] = {};
        // Read succeeds only with the full count: 4 of 8 bytes works, and then 5 of the 4 left
        // fails.
        ASSERT_TRUE(pFile->Read(Record, 4)) << Kind.m_pName;
        EXPECT_EQ(Record[3], 4) << Kind.m_pName;
        EXPECT_FALSE(pFile->Read(Record, 5)) << Kind.m_pName;
        // GetSize reports the whole content whatever the position.
        EXPECT_EQ(pFile->GetSize(), 8u) << Kind.m_pName;
    }
}

TEST_F(files, WritesThroughTheInterfaceComeBackByteForByte)
{
    // 4 text bytes (WriteString adds no terminator), 4 bytes of the long low first, one 0xFF byte
    // and 4 raw bytes starting with a zero: 13 in all.
    std::string const Expected = std::string("text\x78\x56\x34\x12\xFF\x00raw", 13);
    auto WriteAll = [](CFile& File) {
        File.WriteString("text");
        File.WriteULong(0x12345678);
        File.WriteByte(0xFF);
        File.WriteData(std::string("\0raw", 4).data(), 4);
        // Flush must succeed on disc files; only a memory file may report false here.
        EXPECT_TRUE(File.Flush() || dynamic_cast<CMemoryFile*>(&File) != nullptr);
    };
    {
        // The inner scopes close the disc files so their bytes are complete before they are read
        // back below. The backslash in the name becomes a folder separator, and the "out" folder
        // is made as the file is opened.
        CDiscFile Binary("out\\binary.dat", FILETYPE_BINARY, true, "");
        EXPECT_TRUE(Binary.IsBinary());
        WriteAll(Binary);
    }
    {
        // Opened with the plain constructor, not as binary, yet the same bytes must reach the
        // disc.
        CDiscFile Text("out/text.txt", true);
        EXPECT_FALSE(Text.IsBinary());
        WriteAll(Text);
    }
    CBlob Memory;
    CMemoryFile MemoryFile(&Memory, true, FILETYPE_BINARY);
    WriteAll(MemoryFile);
    EXPECT_EQ(MemoryFile.GetPosition(), 13);

    EXPECT_EQ(ReadWholeFile(m_Folder / "out" / "binary.dat"), Expected);
    EXPECT_EQ(ReadWholeFile(m_Folder / "out" / "text.txt"), Expected);
    EXPECT_EQ(BytesOf(Memory), Expected);

    // A name with different letter case and a backslash finds the file that was written as
    // out/binary.dat.
    CDiscFile Reread("OUT\\Binary.dat", FILETYPE_BINARY, false, "");
    CBlob Whole;
    ASSERT_TRUE(Reread.ReadData(Whole));
    EXPECT_EQ(BytesOf(Whole), Expected);
}

TEST_F(files, OpeningAMissingFileRaisesAndStillRecordsTheName)
{
    struct
    {
        char const* m_pKind;
        std::function<void()> m_Open;
    } const Cases[] = {
        { "disc", [] { CDiscFile("missing\\one.txt", false); } },
        { "disc binary", [] { CDiscFile("missing\\one.txt", FILETYPE_BINARY, false, ""); } },
        { "buffered", [] { CBufferedInputDiscFile("missing\\one.txt", false); } },
    };
    for (auto const& Case : Cases)
    {
        // Cleared first so the check below proves that the failing open recorded the name itself.
        s_LastFile = "";
        try
        {
            Case.m_Open();
            ADD_FAILURE() << Case.m_pKind << " opened a missing file";
        }
        catch (CFileException const& Error)
        {
            // The description keeps the path exactly as given, backslash included, for all three
            // kinds of opener.
            EXPECT_EQ(TextOf(Error.GetDescription()), "Could not open file: missing\\one.txt") << Case.m_pKind;
            EXPECT_EQ(TextOf(Error.GetFile()), "discfile");
        }
        EXPECT_EQ(TextOf(s_LastFile), "missing\\one.txt") << Case.m_pKind;
    }
}

TEST_F(files, ATooLongPathCannotBeOpened)
{
    std::string const Long(1024, 'x');
    // A 1024-character name is refused with CFileException even when the file is opened for
    // writing.
    EXPECT_THROW(CDiscFile(CString(Long.c_str()), true), CFileException);
}

// Both '/' and '\\' count as separators, the empty part between two slashes makes no folder, and
// the part after the last separator is never created. The cases run one after another in the same
// folder.
TEST_F(files, CreatePathMakesEveryFolderBeforeTheLastSeparator)
{
    struct
    {
        char const* m_pPath;
        std::vector<char const*> m_Made;
        std::vector<char const*> m_NotMade;
    } const Cases[] = {
        { "saves/x/game.txt", { "saves", "saves/x" }, { "saves/x/game.txt" } },
        { "logs//a.log", { "logs" }, { "logs/a.log" } },
        { "a\\b/c.txt", { "a", "a/b" }, { "a/b/c.txt" } },
        { "file.txt", {}, { "file.txt" } },
    };
    for (auto const& Case : Cases)
    {
        CDiscFile::CreatePath(Case.m_pPath);
        for (char const* pMade : Case.m_Made)
        {
            EXPECT_TRUE(std::filesystem::is_directory(m_Folder / pMade)) << Case.m_pPath << ": " << pMade;
        }
        for (char const* pNotMade : Case.m_NotMade)
        {
            EXPECT_FALSE(std::filesystem::exists(m_Folder / pNotMade)) << Case.m_pPath << ": " << pNotMade;
        }
    }
}

// When the path holds a backslash, it splits after the last backslash even if a slash comes later,
// so "gfx\\flags/abc.tga" gives the name "flags/abc.tga". The folder part keeps its separator, a
// path with no separator has an empty folder, and a trailing separator leaves an empty name.
TEST_F(files, PathsSplitAtTheLastBackslashBeforeTheLastSlash)
{
    struct
    {
        char const* m_pPath;
        char const* m_pFileName;
        char const* m_pFolder;
    } const Cases[] = {
        { "gfx\\flags/abc.tga", "flags/abc.tga", "gfx\\" },
        { "gfx/flags/abc.tga", "abc.tga", "gfx/flags/" },
        { "a\\b\\c.txt", "c.txt", "a\\b\\" },
        { "abc.tga", "abc.tga", "" },
        { "dir\\", "", "dir\\" },
    };
    for (auto const& Case : Cases)
    {
        EXPECT_EQ(TextOf(GetFileName(Case.m_pPath)), Case.m_pFileName) << Case.m_pPath;
        EXPECT_EQ(TextOf(GetPath(Case.m_pPath)), Case.m_pFolder) << Case.m_pPath;
    }
}

TEST_F(files, GetSizeOfADiscFileKeepsThePosition)
{
    WriteWholeFile("data.txt", "0123456789");
    CDiscFile File("data.txt", false);
    File.Get();
    File.Get();
    // GetSize measures the file without moving the read position, so the next Get still gives '2'.
    EXPECT_EQ(File.GetSize(), 10u);
    EXPECT_EQ(File.Get(), '2');
    ASSERT_TRUE(File.Reset());
    EXPECT_EQ(File.Get(), '0');
    // SeekStart counts from the start of the file, not from the current position.
    ASSERT_TRUE(File.SeekStart(7));
    EXPECT_EQ(File.Get(), '7');
    CBlob Rest;
    // ReadData takes only the bytes from the current position on, unlike the memory file, which
    // copies from the blob's start.
    ASSERT_TRUE(File.ReadData(Rest));
    EXPECT_EQ(BytesOf(Rest), "89");
}

// A buffered reader becomes invalid once it runs past the end, and Reset makes it valid again. It
// has no FILE pointer, both writes raise, and the file on disc keeps its ten bytes.
TEST_F(files, ABufferedFileRewindsAndRefusesWrites)
{
    WriteWholeFile("data.txt", "0123456789");
    CBufferedInputDiscFile File("data.txt", false);
    EXPECT_EQ(File.Get(), '0');
    CBlob Rest;
    ASSERT_TRUE(File.ReadData(Rest));
    EXPECT_EQ(BytesOf(Rest), "123456789");
    EXPECT_EQ(File.Get(), -1);
    EXPECT_FALSE(File.IsValid());
    ASSERT_TRUE(File.Reset());
    EXPECT_TRUE(File.IsValid());
    EXPECT_EQ(File.Get(), '0');
    ASSERT_TRUE(File.SeekStart(9));
    EXPECT_EQ(File.Get(), '9');
    EXPECT_EQ(File.GetFilePointer(), nullptr);
    EXPECT_THROW(File.WriteString("x"), CFileException);
    EXPECT_THROW(File.WriteByte('x'), CFileException);
    EXPECT_EQ(ReadWholeFile(m_Folder / "data.txt"), "0123456789");
}

TEST_F(files, AMemoryFileReadsFromWhereItStandsAndKeepsItsPlaceOnShortReads)
{
    CBlob Blob(std::vector<uint8_t>{ 1, 2, 3, 4, 5 });
    CMemoryFile File(&Blob, false, FILETYPE_BINARY);
    EXPECT_TRUE(File.IsBinary());
    EXPECT_EQ(File.Get(), 1);
    unsigned char Out[8] = {};
    // A read asking for more than is left fails and leaves the position at 1; the four bytes that
    // are left can then still be read.
    EXPECT_FALSE(File.Read(Out, 5));
    EXPECT_EQ(File.GetPosition(), 1);
    EXPECT_TRUE(File.Read(Out, 4));
    EXPECT_EQ(Out[3], 5);
    // A read of zero bytes succeeds.
    EXPECT_TRUE(File.Read(Out, 0));
    CBlob Copy;
    ASSERT_TRUE(File.ReadData(Copy));
    EXPECT_EQ(Copy.GetSize(), 5u) << "the copy starts at the blob's start";
    // After ReadData the file reads as invalid until Reset.
    EXPECT_FALSE(File.IsValid());
    ASSERT_TRUE(File.Reset());
    EXPECT_TRUE(File.IsValid());
}

// A memory file with no blob is invalid from the start, reads fail, and writes raise even though
// it was opened for writing. Opening it as a wide reader goes further and raises in the
// constructor.
TEST_F(files, AMemoryFileWithoutABlobReadsNothingAndRefusesWrites)
{
    CMemoryFile File(nullptr, true, FILETYPE_BINARY);
    EXPECT_FALSE(File.IsValid());
    EXPECT_EQ(File.Get(), -1);
    EXPECT_EQ(File.GetSize(), 0u);
    unsigned char Out[1];
    EXPECT_FALSE(File.Read(Out, 1));
    CBlob Target;
    EXPECT_FALSE(File.ReadData(Target));
    EXPECT_THROW(File.WriteByte(1), CFileException);
    EXPECT_THROW(File.WriteString("x"), CFileException);
    try
    {
        CMemoryFile Wide(nullptr, false, FILETYPE_WIDE);
        ADD_FAILURE() << "a wide memory file without a blob was made";
    }
    catch (CFileException const& Error)
    {
        EXPECT_EQ(TextOf(Error.GetDescription()), "Could not open file Memfile");
    }
}

TEST_F(files, WideFilesStartWithTheMarkAndWriteFourBytesACharacter)
{
    // The two-byte mark, then each character as four bytes low first. 0xE9 comes out as E9 00 00
    // 00, taken as an unsigned value and not sign-extended, so "A\xE9" gives 2 + 4 + 4 = 10 bytes.
    std::string const Expected = std::string("\xFE\xFF" "A\0\0\0" "\xE9\0\0\0", 10);
    CBlob Memory;
    {
        CMemoryFile File(&Memory, true, FILETYPE_WIDE);
        File.WriteString("A\xE9");
        EXPECT_EQ(File.GetPosition(), 10);
    }
    EXPECT_EQ(BytesOf(Memory), Expected);
    {
        // A wide disc file writes the same bytes as the wide memory file.
        CDiscFile File("wide.txt", FILETYPE_WIDE, true, "");
        File.WriteString("A\xE9");
    }
    EXPECT_EQ(ReadWholeFile(m_Folder / "wide.txt"), Expected);
}

// A wide memory reader starts at 2 when the first two bytes are the mark in either order, and at 0
// otherwise, including blobs of one byte and none.
TEST_F(files, AWideMemoryFileSkipsAMarkEitherWayRoundAndReadsPlainBytesOtherwise)
{
    struct
    {
        std::string m_Bytes;
        int32_t m_nStart;
    } const Cases[] = {
        { "\xFE\xFFxy", 2 },
        { "\xFF\xFExy", 2 },
        { "xyz", 0 },
        { "x", 0 },
        { "", 0 },
    };
    for (auto const& Case : Cases)
    {
        CBlob Blob;
        Blob.Append(Case.m_Bytes.data(), static_cast<uint32_t>(Case.m_Bytes.size()));
        CMemoryFile File(&Blob, false, FILETYPE_WIDE);
        EXPECT_EQ(File.GetPosition(), Case.m_nStart) << Case.m_Bytes;
    }
}

TEST_F(files, AWideDiscFileReadsLinesUpToTheFirstEmptyOne)
{
    WriteWholeFile("table.txt", "first\nsecond\n\nafter");
    CDiscFile File("table.txt", FILETYPE_WIDE, false, "");
    CBlob Blob;
    // Lines are gathered into the data string, newlines kept, up to the first empty line; that
    // line and "after" are left out.
    ASSERT_TRUE(File.ReadString(Blob));
    EXPECT_EQ(TextOf(Blob.GetDataString()), "first\nsecond\n");

    // Opening a missing wide file raises nothing, unlike the openers tried earlier: the file is
    // invalid and Get returns -1.
    CDiscFile Missing("missing.txt", FILETYPE_WIDE, false, "");
    EXPECT_FALSE(Missing.IsValid());
    EXPECT_EQ(Missing.Get(), -1);
    // ReadString still succeeds and replaces the data string left from the first file with an
    // empty one, rather than adding to it.
    ASSERT_TRUE(Missing.ReadString(Blob));
    EXPECT_TRUE(Blob.GetDataString().IsEmpty());
}

TEST_F(files, AFailedWriteRaisesWithItsOwnText)
{
    struct
    {
        char const* m_pText;
        std::function<void(CFile&)> m_Write;
    } const Cases[] = {
        { "Error while writing string: abc", [](CFile& File) { File.WriteString("abc"); } },
        { "Error while writing long", [](CFile& File) { File.WriteULong(1); } },
        { "Error while writing byte", [](CFile& File) { File.WriteByte(1); } },
        { "Error while writing data", [](CFile& File) { File.WriteData("abc", 3); } },
    };
    for (auto const& Case : Cases)
    {
        // /dev/full takes no byte; unbuffered so the error shows at the write.
        CDiscFile Full("/dev/full", FILETYPE_BINARY, true, "");
        // setvbuf has to come before any other I/O on the stream, which holds because the file has
        // only just been opened.
        std::setvbuf(Full.GetFilePointer(), nullptr, _IONBF, 0);
        try
        {
            Case.m_Write(Full);
            ADD_FAILURE() << Case.m_pText << " did not raise";
        }
        catch (CFileException const& Error)
        {
            // Each write names its own kind, and the string write adds the string it was given.
            EXPECT_EQ(TextOf(Error.GetDescription()), Case.m_pText);
        }
    }
}
