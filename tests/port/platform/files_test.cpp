// The file shims: backslashes, names found ignoring case, Latin-1 names, the length limit and the data folder.
#include "port/platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;
using support::WriteWholeFile;

// Reads in 64-byte pieces until fread returns 0, then closes the file, so the caller must not use
// it afterwards.
std::string ReadAll(FILE* file)
{
    std::string text;
    char buffer[64];
    size_t nRead = 0;
    while ((nRead = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        text.append(buffer, nRead);
    }
    std::fclose(file);
    return text;
}

// Turns every '/' into a backslash to build paths as Windows code would.
std::string Backslashed(std::string path)
{
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// A small data tree: gfx/Flags/ABC.tga, a Latin-1 named file and an empty folder.
class Files : public testing::Test
{
protected:
    // Folder names in mixed case let the tests show case folding; the accented name is stored as
    // its file system bytes, C3 A9 for each é.
    void SetUp() override
    {
        m_Root = support::FreshTestFolder();
        WriteWholeFile(m_Root / "Gfx" / "Flags" / "ABC.tga", "flag");
        WriteWholeFile(m_Root / "Gfx" / "\xC3\xA9t\xC3\xA9.txt", "summer");
        fs::create_directories(m_Root / "Empty");
    }

    std::string Root() const { return m_Root.string(); }

    fs::path m_Root;
};

TEST(ConvertBackslashToSlash, TurnsEveryBackslashInPlace)
{
    // Doubled backslashes become doubled slashes, not one; an empty string and null are accepted.
    char Path[] = "gfx\\flags\\\\abc.tga";
    ConvertBackslashToSlash(Path);
    EXPECT_STREQ(Path, "gfx/flags//abc.tga");
    char Empty[] = "";
    ConvertBackslashToSlash(Empty);
    EXPECT_STREQ(Empty, "");
    ConvertBackslashToSlash(nullptr);
}

TEST_F(Files, OpensWhateverTheSeparatorsAndCase)
{
    // Mixed separators, other case, a doubled slash and a "." part must all find the one file.
    for (char const* Relative : {"/Gfx/Flags/ABC.tga", "\\gfx\\flags\\abc.tga", "/GFX\\FLAGS/abc.TGA", "/gfx//flags/./Abc.tga"})
    {
        std::string const Path = Root() + Relative;
        FILE* file = fopen_fixed(Path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << Path;
        EXPECT_EQ(ReadAll(file), "flag") << Path;
    }
}

TEST_F(Files, NewFilesGoIntoTheExistingFolders)
{
    // Existing folders are matched ignoring case, so the new file lands in Gfx/Flags and no GFX
    // folder is made.
    std::string const Path = Backslashed(Root() + "/GFX/flags/new.txt");
    FILE* file = fopen_fixed(Path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("written", file);
    std::fclose(file);
    FILE* written = std::fopen((m_Root / "Gfx" / "Flags" / "new.txt").c_str(), "rb");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(ReadAll(written), "written");
    EXPECT_FALSE(fs::exists(m_Root / "GFX"));
}

TEST_F(Files, MissingFilesAndFoldersGiveNull)
{
    // The last path treats a file as a folder.
    for (char const* Relative : {"/Gfx/Flags/missing.tga", "/nowhere/ABC.tga", "/Gfx/Flags/ABC.tga/x"})
    {
        std::string const Path = Root() + Relative;
        EXPECT_EQ(fopen_fixed(Path.c_str(), "rb"), nullptr) << Path;
    }
    std::string const Missing = Root() + "/nowhere/new.txt";
    // Writing into a missing folder fails; folders are not created, and a null path or mode gives
    // null.
    EXPECT_EQ(fopen_fixed(Missing.c_str(), "wb"), nullptr);
    EXPECT_EQ(fopen_fixed(nullptr, "rb"), nullptr);
    std::string const Existing = Root() + "/Gfx/Flags/ABC.tga";
    EXPECT_EQ(fopen_fixed(Existing.c_str(), nullptr), nullptr);
}

TEST_F(Files, Latin1NamesFindTheirFiles)
{
    // "été" as ISO Latin-1 bytes, and as the file system's own bytes (a name
    // that came from a folder listing).
    for (char const* Name : {"/gfx/\xE9t\xE9.txt", "/gfx/\xC3\xA9t\xC3\xA9.txt", "/gfx/\xC9T\xC9.TXT"})
    {
        std::string const Path = Root() + Name;
        FILE* file = fopen_fixed(Path.c_str(), "rb");
        if (std::string(Name).find('\xC9') != std::string::npos)
        {
            // Only A to Z are folded: an upper-case accented letter is another name.
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr) << Path;
        EXPECT_EQ(ReadAll(file), "summer");
    }
    // The new file's Latin-1 byte E9 is stored as C3 A9.
    std::string const Created = Root() + "/Empty/\xE9.txt";
    FILE* file = fopen_fixed(Created.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(m_Root / "Empty" / "\xC3\xA9.txt"));
}

TEST_F(Files, PathsBeyondTheLimitAreRefused)
{
    // Pads the path with extra separators up to the wanted length.
    auto const PathOfLength = [this](size_t nLength) {
        std::string const Tail = "/Gfx/Flags/ABC.tga";
        std::string const Head = Root();
        return Head + std::string(nLength - Head.size() - Tail.size(), '/') + Tail;
    };
    std::string const Longest = PathOfLength(MAX_FIXED_PATH_LENGTH);
    // The limit is 1027 characters, and a path of exactly that length still opens.
    ASSERT_EQ(Longest.size(), 1027u);
    FILE* file = fopen_fixed(Longest.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "flag");

    std::string const TooLong = PathOfLength(MAX_FIXED_PATH_LENGTH + 1);
    // errno is cleared first so that a stale ENAMETOOLONG cannot pass the check.
    errno = 0;
    EXPECT_EQ(fopen_fixed(TooLong.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(opendir_fixed(TooLong.c_str()), nullptr);
    EXPECT_FALSE(DeleteFileA(TooLong.c_str()));
    // Every entry point refuses the long path, and the file it names is left in place.
    EXPECT_TRUE(PrepareFixedPath(TooLong.c_str()).empty());
    EXPECT_TRUE(fs::exists(m_Root / "Gfx" / "Flags" / "ABC.tga"));
}

TEST_F(Files, FolderListingsOpenLikeFiles)
{
    // A trailing separator, backslashes and other case still open the listing.
    for (char const* Relative : {"/gfx\\flags/", "\\GFX\\FLAGS", "/empty/"})
    {
        std::string const Path = Root() + Relative;
        DIR* listing = opendir_fixed(Path.c_str());
        ASSERT_NE(listing, nullptr) << Path;
        closedir(listing);
    }
    std::string const Missing = Root() + "/nowhere/";
    EXPECT_EQ(opendir_fixed(Missing.c_str()), nullptr);
    EXPECT_EQ(opendir_fixed(nullptr), nullptr);
}

TEST_F(Files, DeleteFileRemovesFilesOnly)
{
    std::string const Path = Root() + "\\gfx\\flags\\abc.TGA";
    EXPECT_TRUE(DeleteFileA(Path.c_str()));
    EXPECT_FALSE(fs::exists(m_Root / "Gfx" / "Flags" / "ABC.tga"));
    // The second delete fails because the file is gone; a folder is never deleted, and null fails.
    EXPECT_FALSE(DeleteFileA(Path.c_str()));
    std::string const Folder = Root() + "/Empty";
    EXPECT_FALSE(DeleteFileA(Folder.c_str()));
    EXPECT_TRUE(fs::exists(m_Root / "Empty"));
    EXPECT_FALSE(DeleteFileA(nullptr));
}

TEST_F(Files, SetFileAttributesDoesNothing)
{
    std::string const Path = Root() + "/Gfx/Flags/ABC.tga";
    // Returns 0 and leaves the file as it was.
    EXPECT_EQ(SetFileAttributesA(Path.c_str(), 0x80), 0);
    EXPECT_TRUE(fs::exists(Path));
}

TEST_F(Files, DataFolderIsTheNearestFolderNamedData)
{
    // The search walks upwards from the start: from build/tests it reaches game, whose data child
    // wins; starting at game finds its own child.
    fs::create_directories(m_Root / "game" / "data");
    fs::create_directories(m_Root / "game" / "build" / "tests");
    EXPECT_EQ(fs::path(FindDataFolderFrom((m_Root / "game" / "build" / "tests").string())), m_Root / "game" / "data");
    EXPECT_EQ(fs::path(FindDataFolderFrom((m_Root / "game").string())), m_Root / "game" / "data");

    // A file named data is no data folder; the search goes on upwards.
    WriteWholeFile(m_Root / "game" / "build" / "data", "not a folder");
    EXPECT_EQ(fs::path(FindDataFolderFrom((m_Root / "game" / "build").string())), m_Root / "game" / "data");
}

TEST(DataFolder, ApplicationFindsTheDataFolderOfTheRepository)
{
    // Both sides are made canonical, so links or ".." in either path cannot make equal folders
    // differ.
    fs::path const Expected = fs::canonical(fs::path(RZ5_SOURCE_DIR) / "data");
    EXPECT_EQ(fs::canonical(FindDataFolderBesideApplication()), Expected);
}

TEST(DataFolder, FirstUseMakesTheDataFolderCurrent)
{
    // A fresh process, so that no earlier test has chosen the folder yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fs::path const Expected = fs::canonical(fs::path(RZ5_SOURCE_DIR) / "data");
            bool const bNoneBefore = GetDataFolder().empty();
            FILE* file = fopen_fixed("no such file.txt", "rb");
            bool const bMoved = fs::current_path() == Expected && fs::path(GetDataFolder()) == Expected;
            std::exit(bNoneBefore && file == nullptr && bMoved ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Files, SetDataFolderSelectsWhereRelativePathsLead)
{
    fs::path const Before = fs::current_path();
    // Choosing the data folder also makes it current; failed calls keep both, and the old current
    // folder is restored at the end.
    ASSERT_TRUE(SetDataFolder(Root().c_str()));
    EXPECT_EQ(fs::path(GetDataFolder()), m_Root);
    FILE* file = fopen_fixed("gfx\\flags\\abc.tga", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "flag");

    std::string const Missing = Root() + "/nowhere";
    EXPECT_FALSE(SetDataFolder(Missing.c_str()));
    EXPECT_FALSE(SetDataFolder(nullptr));
    EXPECT_EQ(fs::path(GetDataFolder()), m_Root);
    EXPECT_EQ(fs::current_path(), m_Root);
    ASSERT_TRUE(SetDataFolder(Before.c_str()));
}
}

TEST_F(Files, ReadFileBytesTakesFilesAndRefusesFoldersAndMissingOnes)
{
    // A NUL, CR LF and 0xFF must come back byte for byte, and an empty file reads as empty.
    std::string const Binary("a\0b\r\n\xff", 6);
    WriteWholeFile(m_Root / "binary.dat", Binary);
    WriteWholeFile(m_Root / "empty.dat", "");
    // "left over" shows the bytes are replaced, not appended to, and emptied on refusal.
    std::string Bytes = "left over";
    std::string Reason;
    EXPECT_TRUE(ReadFileBytes((m_Root / "binary.dat").c_str(), Bytes, Reason));
    EXPECT_EQ(Bytes, Binary);
    EXPECT_TRUE(ReadFileBytes((m_Root / "empty.dat").c_str(), Bytes, Reason));
    EXPECT_EQ(Bytes, "");

    struct SRefused
    {
        std::string m_Path;
        char const* m_pReason;
    };
    // Folders get the reason "it is a folder"; a missing file gets the system's text for it.
    for (SRefused const& Refused : {SRefused{Root() + "/Empty", "it is a folder"},
                                    SRefused{Root(), "it is a folder"},
                                    SRefused{Root() + "/missing.dat", "No such file or directory"}})
    {
        Bytes = "left over";
        EXPECT_FALSE(ReadFileBytes(Refused.m_Path.c_str(), Bytes, Reason)) << Refused.m_Path;
        EXPECT_EQ(Reason, Refused.m_pReason) << Refused.m_Path;
        EXPECT_EQ(Bytes, "") << Refused.m_Path;
    }
    EXPECT_FALSE(ReadFileBytes(nullptr, Bytes, Reason));
}

TEST_F(Files, WriteFileReplacingNeverSharesATemporaryAndKeepsTheOldFileOnFailure)
{
    // Writers of one path in several threads (as test processes share a
    // cache) each finish, and the file is always one writer's whole text.
    std::string const Path = Root() + "/shared.bin";
    std::vector<std::thread> Writers;
    std::atomic<int32_t> nFailed{0};
    for (int32_t i = 0; i < 8; ++i)
    {
        Writers.emplace_back([&, i] {
            // Each writer's text has its own length and letter, 4096 + i copies of 'a' + i, e.g.
            // 4099 'd's for writer 3, written in two parts.
            std::string const Text(4096 + i, static_cast<char>('a' + i));
            for (int32_t nRound = 0; nRound < 20; ++nRound)
            {
                std::string Why;
                nFailed += WriteFileReplacing(Path.c_str(), {Text.substr(0, 10), Text.substr(10)}, Why) ? 0 : 1;
            }
        });
    }
    for (std::thread& Writer : Writers)
    {
        Writer.join();
    }
    EXPECT_EQ(nFailed.load(), 0);
    std::string Bytes;
    std::string Reason;
    ASSERT_TRUE(ReadFileBytes(Path.c_str(), Bytes, Reason));
    ASSERT_GE(Bytes.size(), 4096u);
    // One letter throughout and a length matching that letter prove the file is one writer's whole
    // text, not a mix.
    EXPECT_EQ(Bytes, std::string(Bytes.size(), Bytes[0]));
    EXPECT_EQ(Bytes.size(), 4096u + static_cast<size_t>(Bytes[0] - 'a'));

    // A path in a missing folder fails with the reason and leaves nothing;
    // one that names a folder keeps the folder.
    EXPECT_FALSE(WriteFileReplacing((Root() + "/missing/file.bin").c_str(), {"x"}, Reason));
    EXPECT_EQ(Reason, "No such file or directory");
    EXPECT_FALSE(WriteFileReplacing((Root() + "/Empty").c_str(), {"x"}, Reason));
    EXPECT_TRUE(fs::is_directory(Root() + "/Empty"));
    EXPECT_FALSE(WriteFileReplacing(nullptr, {"x"}, Reason));
    int32_t nLeft = 0;
    // Files ending in .part count as leftover temporaries; none may remain after these writes.
    for (auto const& Entry : fs::directory_iterator(Root()))
    {
        nLeft += Entry.path().extension() == ".part" ? 1 : 0;
    }
    EXPECT_EQ(nLeft, 0);
}
