// Test support: a folder of the running test's own under the test output, and whole-file reading and writing.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "port/platform/files.h"

namespace support
{
// The running test's folder under the test output. Tests run side by side in
// separate processes, so each test has one of its own.
inline std::filesystem::path TestFolderPath()
{
    ::testing::TestInfo const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
}

// The running test's folder, made when missing; what it holds stays.
inline std::filesystem::path TestFolder()
{
    std::filesystem::path const Folder = TestFolderPath();
    std::filesystem::create_directories(Folder);
    return Folder;
}

// The running test's folder, emptied of what an earlier run left.
inline std::filesystem::path FreshTestFolder()
{
    std::filesystem::path const Folder = TestFolderPath();
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    return Folder;
}

// A fresh folder of the running test, made the data folder.
inline std::filesystem::path MakeScratchDataFolder()
{
    std::filesystem::path const Folder = FreshTestFolder();
    EXPECT_TRUE(SetDataFolder(Folder.c_str()));
    return Folder;
}

// The folders of this test process, removed with all they hold when the
// process ends (not by a forked child that ends: they are its parent's).
class CProcessFolders
{
public:
    CProcessFolders() = default;
    CProcessFolders(CProcessFolders const&) = delete;
    CProcessFolders& operator=(CProcessFolders const&) = delete;
    ~CProcessFolders()
    {
        if (getpid() != m_nOwner)
        {
            return;
        }
        for (std::filesystem::path const& Folder : m_Folders)
        {
            std::error_code Error;
            std::filesystem::remove_all(Folder, Error);
        }
    }
    void Add(std::filesystem::path const& Folder)
    {
        if (std::find(m_Folders.begin(), m_Folders.end(), Folder) == m_Folders.end())
        {
            m_Folders.push_back(Folder);
        }
    }

private:
    pid_t const m_nOwner = getpid();
    std::vector<std::filesystem::path> m_Folders;
};

inline CProcessFolders& ProcessFolders()
{
    static CProcessFolders Folders;
    return Folders;
}

// A folder of this test process under the test output: the process id in its
// name keeps processes that run side by side apart, and it is removed when the
// process ends, so that runs leave nothing behind. Not made here.
inline std::filesystem::path ProcessFolderPath(std::string const& Name)
{
    std::filesystem::path Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (Name + "_" + std::to_string(getpid()));
    ProcessFolders().Add(Folder);
    return Folder;
}

// The map cache that the processes of one test program share for the
// repository's own data folder. Its files are keyed by the data they come from
// and written beside and renamed, so processes side by side may share it; it
// stays in the test output, where the next run finds it made.
inline std::filesystem::path SharedMapCacheFolder()
{
    return std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "shared_map_cache";
}

// The file's bytes; empty when it cannot be read. Read in blocks: the tests are built without optimisation, where
// reading a large file a character at a time through stream iterators takes a noticeable share of a test's time.
inline std::string ReadWholeFile(std::filesystem::path const& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::string Bytes;
    char Block[65536];
    while (In.read(Block, sizeof(Block)) || In.gcount() > 0)
    {
        Bytes.append(Block, static_cast<size_t>(In.gcount()));
    }
    return Bytes;
}

// Writes the bytes as the whole file, making its folders first.
inline void WriteWholeFile(std::filesystem::path const& Path, std::string const& Bytes)
{
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}
} // namespace support
