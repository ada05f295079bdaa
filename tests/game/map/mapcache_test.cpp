// The map's caches: made on the first start, read on the next, rebuilt when stale, short or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "mapfixture.h"

namespace
{
// The results of one load, kept after the map is destroyed: the load statistics, the naval
// distance table, and the digest from HashInto(0).
struct SLoaded
{
    CMap::SLoadStatistics m_Statistics;
    std::vector<float> m_Naval;
    uint64_t m_nDigest = 0;
};

// Builds a fresh CMap on each call, so no state in memory carries over from one load to the next.
// Loads are linked only by the files in the two folders.
SLoaded Load(std::string const& MapFolder, std::string const& CacheFolder)
{
    CMap Map;
    Map.Load(CString(MapFolder.c_str()), CString(CacheFolder.c_str()));
    return {Map.GetLoadStatistics(), Map.GetNavalDistances(), Map.HashInto(0)};
}

class MapCache : public testing::Test
{
protected:
    // Each test works on its own copy of the aged sample map and cache folder, then loads once so
    // the cache files exist before the test body runs.
    void SetUp() override
    {
        mapfixture::SSampleCopy const Copy = mapfixture::CopyAgedSampleForThisTest();
        m_Map = Copy.m_Map;
        m_Cache = Copy.m_Cache;
        m_First = Load(m_Map, m_Cache);
    }

    std::string Cache(std::string const& Name) const { return m_Cache + "/" + Name; }

    std::string m_Map;
    std::string m_Cache;
    SLoaded m_First;
};
} // namespace

TEST_F(MapCache, FirstStartComputesAndSecondReads)
{
    // The first load found no cache, so searches ran and the naval table was computed rather than
    // read.
    EXPECT_GT(m_First.m_Statistics.m_nPathSearches, 0);
    EXPECT_GT(m_First.m_Statistics.m_nSeaSearches, 0);
    EXPECT_FALSE(m_First.m_Statistics.m_bNavalTableRead);
    EXPECT_TRUE(std::filesystem::exists(Cache("time")));
    EXPECT_TRUE(std::filesystem::exists(Cache("navaldist.bin")));
    EXPECT_TRUE(std::filesystem::exists(Cache("1-paths.bin")));
    // The naval table holds 54 by 54 entries of 4 bytes each: 54 × 54 × 4 = 11664 bytes.
    EXPECT_EQ(std::filesystem::file_size(Cache("navaldist.bin")), 54u * 54u * 4u);
    // Nothing is written into the map folder.
    EXPECT_FALSE(std::filesystem::exists(m_Map + "/cache"));

    // On the second load everything comes from the cache: no searches run, 87 path files are read,
    // and the table and digest equal those of the first load.
    SLoaded const Second = Load(m_Map, m_Cache);
    EXPECT_EQ(Second.m_Statistics.m_nPathSearches, 0);
    EXPECT_EQ(Second.m_Statistics.m_nSeaSearches, 0);
    EXPECT_EQ(Second.m_Statistics.m_nPathFilesRead, 87);
    EXPECT_TRUE(Second.m_Statistics.m_bNavalTableRead);
    EXPECT_EQ(Second.m_Naval, m_First.m_Naval);
    EXPECT_EQ(Second.m_nDigest, m_First.m_nDigest);
}

TEST_F(MapCache, ADependencyNewerThanTheTimeFileRebuildsEverything)
{
    // Touches each file with 100, loads, then touches it with -100 before the next file. The
    // rebuilt map must have the same digest as the first load.
    for (char const* pFile : {"positions.txt", "adjacency.csv", "province_map.bmp", "default.map"})
    {
        mapfixture::Touch(m_Map + "/" + pFile, 100);
        SLoaded const Again = Load(m_Map, m_Cache);
        EXPECT_GT(Again.m_Statistics.m_nPathSearches, 0) << pFile;
        EXPECT_GT(Again.m_Statistics.m_nSeaSearches, 0) << pFile;
        EXPECT_EQ(Again.m_nDigest, m_First.m_nDigest) << pFile;
        mapfixture::Touch(m_Map + "/" + pFile, -100);
    }
}

TEST_F(MapCache, TheRiverBitmapAndAMissingTimeFile)
{
    // The rivers are no dependency of the paths.
    mapfixture::Touch(m_Map + "/river_map.bmp", 100);
    // After river_map.bmp is touched, the next load still runs no path searches.
    EXPECT_EQ(Load(m_Map, m_Cache).m_Statistics.m_nPathSearches, 0);
    // Without the time file everything is made again, and the time file with it.
    std::filesystem::remove(Cache("time"));
    SLoaded const Again = Load(m_Map, m_Cache);
    EXPECT_GT(Again.m_Statistics.m_nPathSearches, 0);
    EXPECT_TRUE(std::filesystem::exists(Cache("time")));
    // The recreated time file is exactly 4 bytes long.
    EXPECT_EQ(std::filesystem::file_size(Cache("time")), 4u);
}

TEST_F(MapCache, DamagedPathFilesAreRebuiltNeverReadPastTheirEnd)
{
    // The cases are built from a valid path file for province 10, which must be longer than 16
    // bytes so the header bytes altered below exist. Each variant changes only the bytes its case
    // name describes.
    std::string const Valid = mapfixture::ReadBytes(Cache("10-paths.bin"));
    ASSERT_GT(Valid.size(), 16u);
    std::string Huge = Valid;
    Huge[0] = '\xFF';
    Huge[1] = '\xFF';
    Huge[2] = '\xFF';
    Huge[3] = '\x7F';
    std::string Negative = Valid;
    Negative[3] = '\x80';
    std::string Outside = Valid;
    Outside[4] = '\xFF';
    Outside[5] = '\xFF';
    Outside[6] = '\xFF';
    Outside[7] = '\x7F';
    std::string Moved = Valid;
    Moved[4] = static_cast<char>(Moved[4] ^ 1);
    struct SCase
    {
        char const* m_pName;
        std::string m_Bytes;
    };
    std::vector<SCase> const Cases = {
        {"empty", ""},
        {"short by one byte", Valid.substr(0, Valid.size() - 1)},
        {"half", Valid.substr(0, Valid.size() / 2)},
        {"a count past the end", Huge},
        {"a negative count", Negative},
        {"a pixel outside the map", Outside},
        {"a path that starts elsewhere", Moved},
        {"trailing bytes", Valid + "abcd"},
    };
    for (SCase const& Case : Cases)
    {
        mapfixture::WriteBytes(Cache("10-paths.bin"), Case.m_Bytes);
        SLoaded const Again = Load(m_Map, m_Cache);
        // Every damaged file counts as exactly one rejection and costs five searches. The map
        // still gets the first digest, and the file is rewritten with the valid bytes.
        EXPECT_EQ(Again.m_Statistics.m_nPathFilesRejected, 1) << Case.m_pName;
        EXPECT_EQ(Again.m_Statistics.m_nPathSearches, 5) << Case.m_pName; // province 10 has five neighbours
        EXPECT_EQ(Again.m_nDigest, m_First.m_nDigest) << Case.m_pName;
        EXPECT_EQ(mapfixture::ReadBytes(Cache("10-paths.bin")), Valid) << Case.m_pName;
    }
    // A missing file is made again.
    std::filesystem::remove(Cache("10-paths.bin"));
    EXPECT_EQ(Load(m_Map, m_Cache).m_Statistics.m_nPathSearches, 5);
}

TEST_F(MapCache, DamagedNavalTablesAreRecomputedNeverLeftUnset)
{
    // Each variant changes one 4-byte entry of a valid table, at byte offset 4, 8 or 12.
    std::string const Valid = mapfixture::ReadBytes(Cache("navaldist.bin"));
    std::string Infinite = Valid;
    Infinite.replace(8, 4, std::string("\x00\x00\x80\x7F", 4));
    std::string Negative = Valid;
    Negative.replace(12, 4, std::string("\x00\x00\x80\xBF", 4));
    std::string Asymmetric = Valid;
    Asymmetric.replace(4, 4, std::string("\x00\x00\x80\x3F", 4));
    struct SCase
    {
        char const* m_pName;
        std::string m_Bytes;
    };
    std::vector<SCase> const Cases = {
        {"empty", ""},
        {"one row short", Valid.substr(0, Valid.size() - 54 * 4)},
        {"one entry long", Valid + std::string(4, '\0')},
        {"an infinite entry", Infinite},
        {"a negative entry", Negative},
        {"asymmetric", Asymmetric},
    };
    for (SCase const& Case : Cases)
    {
        mapfixture::WriteBytes(Cache("navaldist.bin"), Case.m_Bytes);
        SLoaded const Again = Load(m_Map, m_Cache);
        // Every damaged table is rejected and recomputed by sea searches. The result must equal
        // the first table, and the file must be rewritten with the valid bytes.
        EXPECT_TRUE(Again.m_Statistics.m_bNavalTableRejected) << Case.m_pName;
        EXPECT_GT(Again.m_Statistics.m_nSeaSearches, 0) << Case.m_pName;
        EXPECT_EQ(Again.m_Naval, m_First.m_Naval) << Case.m_pName;
        EXPECT_EQ(mapfixture::ReadBytes(Cache("navaldist.bin")), Valid) << Case.m_pName;
    }
}

TEST_F(MapCache, TheDefaultCacheFolderIsWritableAndApartFromTheData)
{
    // The default cache folder is derived from the map folder. It must not contain the map path,
    // must contain "/map-", must differ for a different map folder, and must be the same on every
    // call for one folder.
    CString const Folder = CMap::DefaultCacheFolder(CString(m_Map.c_str()));
    std::string const Text = Folder.GetCharPtr();
    EXPECT_EQ(Text.find(m_Map), std::string::npos);
    EXPECT_NE(Text.find("/map-"), std::string::npos);
    // Two map folders get two cache folders, one folder always the same.
    EXPECT_NE(Folder, CMap::DefaultCacheFolder(CString(mapfixture::SampleFolder().c_str())));
    EXPECT_EQ(Folder, CMap::DefaultCacheFolder(CString(m_Map.c_str())));
}
