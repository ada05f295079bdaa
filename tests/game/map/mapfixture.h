// Helpers of the map tests: scratch folders, copies of the sample world and small maps drawn from text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/text.h"

namespace mapfixture
{
inline std::string SampleFolder()
{
    return std::string(RZ5_SOURCE_DIR) + "/data/map";
}

// An empty folder of the test's own output.
inline std::string Scratch(std::string const& Name)
{
    std::filesystem::path const Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / Name;
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    return Folder.string();
}

// A copy of the sample world's map files (not the pictures in its subfolders).
inline std::string CopySample(std::string const& Name)
{
    std::string const Folder = Scratch(Name);
    for (auto const& Entry : std::filesystem::directory_iterator(SampleFolder()))
    {
        if (!Entry.is_regular_file())
        {
            continue;
        }
        std::filesystem::copy_file(Entry.path(), std::filesystem::path(Folder) / Entry.path().filename());
    }
    return Folder;
}

inline std::string ReadBytes(std::string const& Path)
{
    std::ifstream Input(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Input), std::istreambuf_iterator<char>());
}

inline void WriteBytes(std::string const& Path, std::string const& Bytes)
{
    std::ofstream Output(Path, std::ios::binary | std::ios::trunc);
    Output << Bytes;
}

// Moves a file's modification time the given seconds away from now.
inline void Touch(std::string const& Path, int nSeconds)
{
    std::filesystem::last_write_time(Path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(nSeconds));
}

// A small map folder drawn from rows of characters: '1'..'9' and 'a'..'z'
// are provinces 1.. 35 (their colour: the id times 7 in each channel), '.'
// a black pixel. Land below nSeaStart. Every pixel has terrain 0 ("plains")
// for land and 15 ("ocean") for sea. Files not given get empty defaults.
// A copy of the sample map and an empty cache folder, both named for the
// running test (tests may run at the same time), with the map's files made
// older than any cache written from now on.
struct SSampleCopy
{
    std::string m_Map;
    std::string m_Cache;
};

inline SSampleCopy CopyAgedSampleForThisTest()
{
    std::string const Name = testing::UnitTest::GetInstance()->current_test_info()->name();
    SSampleCopy Copy{CopySample(Name + "-map"), Scratch(Name + "-cache")};
    for (auto const& Entry : std::filesystem::directory_iterator(Copy.m_Map))
    {
        Touch(Entry.path().string(), -100);
    }
    return Copy;
}

struct SMiniMap
{
    std::vector<std::string> m_Rows;
    int32_t m_nMaxProvinces = 10;
    int32_t m_nSeaStart = 5;
    std::string m_Adjacencies = "From;To;Type;Through\n-1;-1;;\n";
    std::string m_Positions;
    std::string m_Climate;
    std::string m_Continents;
    std::string m_ExtraDefinition;
    std::vector<uint8_t> m_Rivers; // empty: all 255
    // Each character becomes a square of this many pixels.
    int32_t m_nScale = 1;
    uint8_t m_nHeight = 0; // the same height byte under every pixel
};

std::string WriteMiniMap(SMiniMap const& Map, std::string const& Name);
// The province id a grid character stands for, -1 for black.
int32_t MiniId(char c);
} // namespace mapfixture
