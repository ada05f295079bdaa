// rz5-sim and the map: loaded before the first day, covered by the digest, its caches in a writable folder, a damaged map refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

struct SMapRun
{
    int m_nStatus = -1;
    std::string m_Output;
};

// Runs the simulator on the data folder with its caches in the cache folder;
// the output is its standard output followed by its error output.
SMapRun RunSimulatorOn(fs::path const& Data, fs::path const& Cache, std::string const& Days)
{
    static int nRuns = 0;
    fs::create_directories(RZ5_TEST_OUTPUT_DIR);
    fs::path const Errors = fs::path(RZ5_TEST_OUTPUT_DIR) /
                            ("map_errors_" + std::to_string(getpid()) + "_" + std::to_string(++nRuns) + ".txt");
    simulatorrun::SRun const Run =
        simulatorrun::RunSimulator(Data, "--data " + simulatorrun::Quote(Data.string()) + " --days " + Days, Errors,
                                   "RZ5_CACHE_DIR=" + simulatorrun::Quote(Cache.string()) + " ");
    SMapRun Result;
    Result.m_nStatus = Run.m_nExitStatus;
    for (std::string const& Line : Run.m_Output)
    {
        Result.m_Output += Line + "\n";
    }
    Result.m_Output += Run.m_Errors;
    return Result;
}

std::string MapDigest(SMapRun const& Run)
{
    size_t const nAt = Run.m_Output.rfind("\ndigest ");
    return nAt == std::string::npos ? std::string() : Run.m_Output.substr(nAt + 8, 16);
}

// A data folder of the repository's countries and texts, with a copy of its
// map (or none).
fs::path MakeData(std::string const& Name, bool bWithMap)
{
    fs::path const Folder = support::ProcessFolderPath(Name);
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    fs::path const Source = fs::path(RZ5_SOURCE_DIR) / "data";
    fs::create_directory_symlink(Source / "common", Folder / "common");
    fs::create_directory_symlink(Source / "localisation", Folder / "localisation");
    if (bWithMap)
    {
        fs::copy(Source / "map", Folder / "map");
    }
    return Folder;
}
} // namespace

TEST(simulator_map, TheMapIsLoadedCachedAndDigested)
{
    fs::path const Cache = support::ProcessFolderPath("map_cache");
    fs::remove_all(Cache);
    fs::path const Data = MakeData("with_map", true);
    SMapRun const First = RunSimulatorOn(Data, Cache, "10");
    ASSERT_EQ(First.m_nStatus, 0) << First.m_Output;
    // The caches and the time file go to the cache folder, not into the data.
    ASSERT_TRUE(fs::exists(Cache));
    fs::path Made;
    for (auto const& Entry : fs::directory_iterator(Cache))
    {
        Made = Entry.path();
    }
    EXPECT_TRUE(fs::exists(Made / "time"));
    EXPECT_TRUE(fs::exists(Made / "navaldist.bin"));
    EXPECT_FALSE(fs::exists(Data / "map" / "cache"));
    // Read back from the caches, the world is the same.
    SMapRun const Second = RunSimulatorOn(Data, Cache, "10");
    EXPECT_EQ(MapDigest(First).size(), 16u);
    EXPECT_EQ(MapDigest(Second), MapDigest(First));
    // Without the map the digest differs: the map is part of it.
    SMapRun const Without = RunSimulatorOn(MakeData("without_map", false), Cache, "10");
    ASSERT_EQ(Without.m_nStatus, 0) << Without.m_Output;
    EXPECT_NE(MapDigest(Without), MapDigest(First));
}

TEST(simulator_map, ADamagedMapIsRefusedWithItsReason)
{
    fs::path const Data = MakeData("damaged_map", true);
    fs::path const Cache = support::ProcessFolderPath("damaged_cache");
    // A terrain bitmap of another size.
    fs::copy_file(Data / "map" / "province_map.bmp", Data / "map" / "terrain_map.bmp", fs::copy_options::overwrite_existing);
    SMapRun const Refused = RunSimulatorOn(Data, Cache, "10");
    EXPECT_EQ(Refused.m_nStatus, 2);
    EXPECT_NE(Refused.m_Output.find("terrain_map.bmp"), std::string::npos) << Refused.m_Output;
    EXPECT_NE(Refused.m_Output.find("bits per pixel"), std::string::npos) << Refused.m_Output;
}
