// rz5-sim on the map generator's large synthetic world: its countries and history are written whole and the simulator runs on them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadText(fs::path const& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// The large world, generated once for the tests of this program.
fs::path const& LargeWorld()
{
    static fs::path const folder = []
    {
        fs::path const path = fs::path(RZ5_TEST_OUTPUT_DIR) / ("large_world_" + std::to_string(getpid()));
        fs::remove_all(path);
        std::string const command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic --world \"" RZ5_SOURCE_DIR
                                    "/data\" \"" + path.string() + "\" > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path;
    }();
    return folder;
}

std::string Digest(simulatorrun::SRun const& run)
{
    for (std::string const& line : run.m_Output)
    {
        if (line.rfind("digest ", 0) == 0)
        {
            return line.substr(7);
        }
    }
    return std::string();
}

simulatorrun::SRun RunOnLargeWorld(std::string const& days)
{
    static int runs = 0;
    fs::path const errors = fs::path(RZ5_TEST_OUTPUT_DIR) /
                            ("large_errors_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt");
    fs::path const cache = LargeWorld() / "cache";
    fs::create_directories(cache);
    return simulatorrun::RunSimulator(LargeWorld(), "--data " + simulatorrun::Quote(LargeWorld().string()) +
                                                        " --days " + days,
                                      errors, "RZ5_CACHE_DIR=" + simulatorrun::Quote(cache.string()) + " ");
}
} // namespace

TEST(large_world, holds_two_hundred_countries_with_their_history)
{
    fs::path const& world = LargeWorld();
    // Every tag of the list names a country file, and each tag stands once.
    std::istringstream list(ReadText(world / "common" / "countries.txt"));
    std::set<std::string> tags;
    for (std::string line; std::getline(list, line);)
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::string const tag = line.substr(0, 3);
        EXPECT_TRUE(tags.insert(tag).second) << tag;
        size_t const open = line.find('"');
        std::string const file = line.substr(open + 1, line.rfind('"') - open - 1);
        EXPECT_TRUE(fs::exists(world / "common" / file)) << file;
    }
    EXPECT_EQ(tags.size(), 204U);
    EXPECT_EQ(tags.count("REB") + tags.count("PAP") + tags.count("NAT") + tags.count("PIR"), 4U);

    // A history file for every generated country, and owned provinces on land only.
    int countries = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(world / "history" / "Countries"))
    {
        EXPECT_EQ(tags.count(entry.path().filename().string().substr(0, 3)), 1U) << entry.path();
        ++countries;
    }
    EXPECT_EQ(countries, 200);
    std::string const map = ReadText(world / "map" / "default.map");
    int const seaStart = std::atoi(map.c_str() + map.find("sea_starts = ") + 13);
    int provinces = 0;
    for (fs::directory_entry const& entry : fs::directory_iterator(world / "history" / "Provinces"))
    {
        int const id = std::atoi(entry.path().filename().string().c_str());
        EXPECT_GT(id, 0);
        EXPECT_LT(id, seaStart) << entry.path();
        std::string const text = ReadText(entry.path());
        EXPECT_EQ(tags.count(text.substr(text.find("owner = ") + 8, 3)), 1U) << entry.path();
        ++provinces;
    }
    EXPECT_GT(provinces, 1000);
    EXPECT_TRUE(fs::exists(world / "history" / "Diplomacy" / "relations.txt"));
    EXPECT_TRUE(fs::exists(world / "history" / "Wars" / "synthetic_war.txt"));
}

TEST(large_world, the_simulator_runs_on_it_the_same_way_twice)
{
    simulatorrun::SRun const first = RunOnLargeWorld("3");
    ASSERT_EQ(first.m_nExitStatus, 0) << first.m_Errors;
    simulatorrun::SRun const second = RunOnLargeWorld("3");
    ASSERT_EQ(second.m_nExitStatus, 0) << second.m_Errors;
    EXPECT_FALSE(Digest(first).empty());
    EXPECT_EQ(Digest(first), Digest(second));
}
