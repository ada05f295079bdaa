// rz5-sim on the map generator's large synthetic world: its countries and history are written whole and the simulator runs on them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadText(fs::path const& path)
{
    return support::ReadWholeFile(path);
}

// The large world, generated once for the tests of this process and removed when it ends.
fs::path const& LargeWorld()
{
    static fs::path const folder = []
    {
        fs::path const path = support::ProcessFolderPath("large_world");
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

// Every generated province, sea zones included, owns its own pixels, so every neighbour found on the bitmap is reached
// by a pixel path and fleets find sea paths between the zones and the ports on them.
TEST(large_world, every_province_owns_its_cell_and_reaches_its_neighbours)
{
    // The caches of the simulator's runs on this world are read when they ran first, else written there.
    CString const mapFolder((LargeWorld() / "map").c_str());
    char const* const pCacheBefore = std::getenv("RZ5_CACHE_DIR");
    std::string const cacheBefore = pCacheBefore != nullptr ? pCacheBefore : "";
    setenv("RZ5_CACHE_DIR", (LargeWorld() / "cache").c_str(), 1);
    CString const cache = CMap::DefaultCacheFolder(mapFolder);
    if (pCacheBefore != nullptr)
    {
        setenv("RZ5_CACHE_DIR", cacheBefore.c_str(), 1);
    }
    else
    {
        unsetenv("RZ5_CACHE_DIR");
    }
    CMap map;
    map.Load(mapFolder, cache);
    ASSERT_TRUE(map.IsLoaded());
    int32_t const provinces = map.GetNumberOfTemplates();
    ASSERT_EQ(provinces, 3001);
    int32_t seaZones = 0;
    int32_t ports = 0;
    int32_t seaNeighbours = 0;
    for (int32_t id = 1; id < provinces; ++id)
    {
        CProvinceTemplate const& province = *map.GetTemplate(id);
        // A cell of the 75 x 40 grid on 4096 x 2048 pixels: 54 or 55 by 51 or 52 pixels.
        ASSERT_GE(province.GetPixels().size(), 54U * 51U) << id;
        ASSERT_LE(province.GetPixels().size(), 55U * 52U) << id;
        EXPECT_GT(province.GetNumberOfAdjacencies(), 0) << id;
        EXPECT_LE(province.GetNumberOfAdjacencies(), 4) << id;
        for (int32_t n = 0; n < province.GetNumberOfAdjacencies(); ++n)
        {
            EXPECT_FALSE(province.GetVisiblePaths()[static_cast<size_t>(n)].m_Pixels.empty())
                << id << " to " << province.GetAdjacency(n).m_nTo;
            CProvinceTemplate const& neighbour = *map.GetTemplate(province.GetAdjacency(n).m_nTo);
            if (!province.IsLand() && !neighbour.IsLand() && map.GetNavalDistance(id, neighbour.GetID()).Get() > 0.0f)
            {
                ++seaNeighbours;
            }
        }
        seaZones += province.IsLand() ? 0 : 1;
        // A port on open sea (a lake has no row of the distance table) is a step from its zone.
        if (province.HasPort() && map.GetTemplate(province.GetSeaZoneForPort())->GetNavalIndex() >= 0)
        {
            ++ports;
            EXPECT_GT(map.GetNavalDistance(id, province.GetSeaZoneForPort()).Get(), 0.0f) << id;
        }
    }
    EXPECT_EQ(seaZones, provinces - map.GetSeaStart());
    EXPECT_GT(seaZones, 900);
    EXPECT_GT(ports, 700);
    EXPECT_GT(seaNeighbours, 500);
    // The table holds a distance exactly where a sea path is found, also for the pairs no sea joins.
    int32_t joined = 0;
    int32_t apart = 0;
    for (int32_t from = 1; from < provinces; from += 37)
    {
        for (int32_t to = 2; to < provinces; to += 41)
        {
            if (map.GetTemplate(from)->GetNavalIndex() < 0 || map.GetTemplate(to)->GetNavalIndex() < 0 || from == to)
            {
                continue;
            }
            CPath path;
            bool const found = CPathFind::FindSeaPath(map, from, to, &path);
            EXPECT_EQ(found, map.GetNavalDistance(from, to).Get() > 0.0f) << from << " to " << to;
            joined += found ? 1 : 0;
            apart += found ? 0 : 1;
        }
    }
    EXPECT_GT(joined, 0);
    EXPECT_GT(apart, 0);
}
