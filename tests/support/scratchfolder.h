// Test support: a folder of the running test's own under the test output, and whole-file reading and writing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

inline std::string ReadWholeFile(std::filesystem::path const& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Writes the bytes as the whole file, making its folders first.
inline void WriteWholeFile(std::filesystem::path const& Path, std::string const& Bytes)
{
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}
} // namespace support
