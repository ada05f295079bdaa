// The sample world's map as the game loads it: provinces, borders, ports, naval indices, climate and distances.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "mapfixture.h"
#include "support/scratchfolder.h"

namespace
{
// Loaded once for the whole program: the sample world does not change.
class SampleWorld : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test. The cache folder is emptied and recreated so that Load
        // always starts from an empty cache, and whatever it writes there comes from this sample's
        // data.
        s_pMap = new CMap();
        std::filesystem::path const Cache = support::ProcessFolderPath("sample-cache");
        std::filesystem::remove_all(Cache);
        std::filesystem::create_directories(Cache);
        s_pMap->Load(CString(mapfixture::SampleFolder().c_str()), CString(Cache.c_str()));
    }
    static void TearDownTestSuite()
    {
        // Matches the plain new in SetUpTestSuite. Every test reads this one instance, so no test
        // may change the map in a way another test would see.
        delete s_pMap;
        s_pMap = nullptr;
    }
    static CMap* s_pMap;

    // Gathers each adjacency's target into a set, so only which provinces border nID is compared,
    // not their order or duplicates. The template is dereferenced unchecked, so nID must be a
    // valid id.
    static std::set<int32_t> Neighbours(int32_t nID)
    {
        std::set<int32_t> Result;
        for (SAdjacency const& Adjacency : s_pMap->GetTemplate(nID)->GetAdjacencies())
        {
            Result.insert(Adjacency.m_nTo);
        }
        return Result;
    }
    // Finds the adjacency by its neighbour index. Returns -1 when nTo is no neighbour, so a
    // missing border fails the comparison instead of indexing with -1.
    static int32_t TypeOf(int32_t nFrom, int32_t nTo)
    {
        CProvinceTemplate const* pTemplate = s_pMap->GetTemplate(nFrom);
        int32_t const nIndex = pTemplate->GetNeighbourIndex(nTo);
        return nIndex < 0 ? -1 : pTemplate->GetAdjacency(nIndex).m_eType;
    }
};
CMap* SampleWorld::s_pMap = nullptr;
} // namespace

TEST_F(SampleWorld, SizeAndProvinces)
{
    // The map is 1024 × 512 pixels in 64-pixel cells (16 columns, 8 rows), so 64 * col + offset
    // addresses a point inside column col.
    EXPECT_EQ(s_pMap->GetWidth(), 1024);
    EXPECT_EQ(s_pMap->GetHeight(), 512);
    // Ids run from 0 to 87. Id 0 owns no pixels (checked at the end), and ids from the sea start,
    // 70, upward are water.
    EXPECT_EQ(s_pMap->GetMaxNumberOfProvinces(), 88);
    EXPECT_EQ(s_pMap->GetSeaStart(), 70);
    // Every cell of the grid belongs to its province, and no pixel to none.
    EXPECT_EQ(s_pMap->GetProvinceID(64 * 10 + 5, 5), 1);
    EXPECT_EQ(s_pMap->GetProvinceID(64 * 7 + 32, 64 + 32), 4);  // the island disc's centre
    EXPECT_EQ(s_pMap->GetProvinceID(64 * 7 + 2, 64 + 2), 70);   // the island cell's margin
    EXPECT_EQ(s_pMap->GetProvinceID(64 * 11 + 20, 64 + 20), 87);
    // Points off the grid on either axis give -1 rather than wrapping or clamping: x = -1, and y =
    // 512, one past the last row.
    EXPECT_EQ(s_pMap->GetProvinceID(-1, 0), -1);
    EXPECT_EQ(s_pMap->GetProvinceID(0, 512), -1);
    // For ids 1 to 87, each owns pixels, and it is land exactly when its id is below 70.
    for (int32_t nID = 1; nID < 88; ++nID)
    {
        EXPECT_FALSE(s_pMap->GetTemplate(nID)->GetPixels().empty()) << nID;
        EXPECT_EQ(s_pMap->GetTemplate(nID)->IsLand(), nID < 70) << nID;
    }
    EXPECT_TRUE(s_pMap->GetTemplate(0)->GetPixels().empty());
}

TEST_F(SampleWorld, LandNeighboursMatchTheAdjacencyPlan)
{
    // Entries have the form "id: neighbours;", one for each land province 1 to 69, and they list
    // sea neighbours as well as land ones.
    std::string const Plan =
        "1: 2 7 70; 2: 1 3 87; 3: 2 8 71; 4: 70 10; 5: 6 11 70; 6: 5 7 12 70; 7: 1 6 13 87; 8: 3 9 15 87;"
        "9: 8 16 71; 10: 11 18 70 73 4; 11: 5 10 12 19; 12: 6 11 13 20; 13: 7 12 14 21; 14: 13 15 22 87;"
        "15: 8 14 16 23; 16: 9 15 17 24; 17: 16 25 71 72; 18: 10 19 26 73; 19: 11 18 20 27; 20: 12 19 21 28;"
        "21: 13 20 22 29; 22: 14 21 23 30; 23: 15 22 24 31; 24: 16 23 25 32; 25: 17 24 33 74; 26: 18 27 34 73;"
        "27: 19 26 28 35; 28: 20 27 29 36; 29: 21 28 30 37; 30: 22 29 31 85; 31: 23 30 32 86; 32: 24 31 33 38;"
        "33: 25 32 39 74; 34: 26 35 75 76; 35: 27 34 36 40; 36: 28 35 37 41; 37: 29 36 42 85; 38: 32 39 45 86;"
        "39: 33 38 74 77; 40: 35 41 76; 41: 36 40 42 76; 42: 37 41 43 46; 43: 42 44 47 85; 44: 43 45 77 86;"
        "45: 38 44 77; 46: 42 47 76; 47: 43 46 77; 48: 49 51 78; 49: 48 52 79; 50: 51 54 78; 51: 48 50 52 55;"
        "52: 49 51 53 56; 53: 52 79 80; 54: 50 55 57 78; 55: 51 54 56 58; 56: 52 55 59 80; 57: 54 58 81;"
        "58: 55 57 59 60; 59: 56 58 61 80; 60: 58 61 63 81; 61: 59 60 62 64; 62: 61 65 80 83; 63: 60 64 81 82;"
        "64: 61 63 65 66; 65: 62 64 67 83; 66: 64 67 68 82; 67: 65 66 83; 68: 66 82 83; 69: 83";
    std::stringstream Input(Plan);
    std::string Entry;
    int32_t nChecked = 0;
    // Splitting on ';' yields one entry per province. The last entry, "69: 83", has no trailing
    // ';', but getline still returns it.
    while (std::getline(Input, Entry, ';'))
    {
        std::stringstream Line(Entry);
        int32_t nID = 0;
        char cColon = 0;
        // Reads the id, then swallows the colon, so the loop below reads only neighbour ids until
        // the entry runs out.
        Line >> nID >> cColon;
        std::set<int32_t> Expected;
        for (int32_t n = 0; Line >> n;)
        {
            Expected.insert(n);
        }
        // The sets must be equal, so both an extra border and a missing one fail.
        EXPECT_EQ(Neighbours(nID), Expected) << "province " << nID;
        ++nChecked;
    }
    // 69 entries proves every land province was read once. A plan that lost an entry to a stray
    // separator would fail here.
    EXPECT_EQ(nChecked, 69);
}

TEST_F(SampleWorld, SeaNeighboursWrapAroundTheEdge)
{
    // Only neighbours with id 70 or more are compared, because land borders are covered by the
    // plan test. An empty set, as for 87, means no sea zone touches it.
    struct SCase
    {
        int32_t m_nSea;
        std::set<int32_t> m_Seas;
    };
    std::vector<SCase> const Cases = {
        {70, {73, 79}}, {72, {71, 74, 78}}, {74, {72, 77, 81}}, {77, {74, 82}}, {78, {72, 81}},
        {81, {74, 78, 82}}, {82, {77, 81}}, {84, {73, 79, 80, 83}}, {85, {86}}, {87, {}},
    };
    for (SCase const& Case : Cases)
    {
        std::set<int32_t> Seas;
        for (int32_t n : Neighbours(Case.m_nSea))
        {
            if (n >= 70)
            {
                Seas.insert(n);
            }
        }
        EXPECT_EQ(Seas, Case.m_Seas) << Case.m_nSea;
    }
    // Distances across the edge are measured across it.
    EXPECT_LT(s_pMap->GetDistance(78, 72).Get(), 200.0f);
}

// Each river border is checked in both directions, so both provinces' records must carry the type.
TEST_F(SampleWorld, SpecialBordersFromTheAdjacencyFile)
{
    int32_t const Rivers[][2] = {{12, 13}, {20, 21}, {28, 29}, {29, 37}, {36, 37}};
    for (auto const& Pair : Rivers)
    {
        EXPECT_EQ(TypeOf(Pair[0], Pair[1]), ADJACENCY_RIVER) << Pair[0] << "-" << Pair[1];
        EXPECT_EQ(TypeOf(Pair[1], Pair[0]), ADJACENCY_RIVER) << Pair[1] << "-" << Pair[0];
    }
    // The impassable border is checked from 24 and from 33, once each way round.
    EXPECT_EQ(TypeOf(24, 32), ADJACENCY_IMPASSABLE);
    EXPECT_EQ(TypeOf(33, 25), ADJACENCY_IMPASSABLE);
    // An impassable border still makes the provinces adjacent; it only blocks movement between
    // them.
    EXPECT_FALSE(s_pMap->GetTemplate(24)->IsMoveAdjacent(32));
    EXPECT_TRUE(s_pMap->GetTemplate(24)->IsAdjacent(32));
    // Province 4's only land neighbour, 10, is reached by a sea crossing through 70. That crossing
    // is why 70 counts as on a strait while 73 does not.
    EXPECT_EQ(TypeOf(4, 10), ADJACENCY_SEA);
    EXPECT_EQ(s_pMap->GetTemplate(4)->GetAdjacency(s_pMap->GetTemplate(4)->GetNeighbourIndex(10)).m_nThrough, 70);
    EXPECT_TRUE(s_pMap->GetTemplate(70)->IsOnStrait());
    EXPECT_FALSE(s_pMap->GetTemplate(73)->IsOnStrait());
    // Borders the river does not cross stay plain.
    EXPECT_EQ(TypeOf(13, 14), ADJACENCY_PLAIN);
    EXPECT_EQ(TypeOf(11, 12), ADJACENCY_PLAIN);
    EXPECT_FALSE(s_pMap->GetTemplate(4)->IsIsland()); // the strait's record counts
    // Province 69 borders only sea zone 83 in the plan, with no land and no crossing.
    EXPECT_TRUE(s_pMap->GetTemplate(69)->IsIsland());
    EXPECT_TRUE(s_pMap->GetTemplate(87)->IsLake());
    // Sea zone 85 borders only 86, yet it is still not a lake.
    EXPECT_FALSE(s_pMap->GetTemplate(85)->IsLake());
}

TEST_F(SampleWorld, PortsNavalIndicesAndCoasts)
{
    // nNextIndex runs on through both loops. The 37 land ports take indices 0 to 36, and sea zones
    // 70 to 86 continue from 37 to 53, which gives 37 + 17 = 54 naval entries.
    int32_t nPorts = 0;
    int32_t nNextIndex = 0;
    // Each port is paired with the sea zone its port opens on.
    std::map<int32_t, int32_t> const SomePorts = {{1, 70}, {4, 70}, {10, 73}, {17, 72}, {30, 85}, {44, 86}, {69, 83}, {48, 78}};
    for (int32_t nID = 1; nID < 70; ++nID)
    {
        CProvinceTemplate const& T = *s_pMap->GetTemplate(nID);
        if (T.HasPort())
        {
            ++nPorts;
            // Ports are numbered in the positions file's order, which is id order here.
            EXPECT_EQ(T.GetNavalIndex(), nNextIndex++) << nID;
            // The null check comes first, so a missing port terrain fails the test without being
            // dereferenced.
            EXPECT_TRUE(T.GetPortTerrain() != nullptr && T.GetPortTerrain()->IsWater()) << nID;
        }
        else
        {
            EXPECT_EQ(T.GetNavalIndex(), -1) << nID;
        }
    }
    EXPECT_EQ(nPorts, 37);
    for (auto const& [nID, nSea] : SomePorts)
    {
        EXPECT_EQ(s_pMap->GetTemplate(nID)->GetSeaZoneForPort(), nSea) << nID;
    }
    for (int32_t nID = 70; nID < 87; ++nID)
    {
        EXPECT_EQ(s_pMap->GetTemplate(nID)->GetNavalIndex(), nNextIndex++) << nID;
    }
    // The lake, id 87, is past the sea start but gets no naval index.
    EXPECT_EQ(s_pMap->GetTemplate(87)->GetNavalIndex(), -1);
    EXPECT_EQ(s_pMap->GetNavalCount(), 54);
    // Coasts come from the map: land beside a sea zone, sea zones beside land; the open sea has none.
    EXPECT_TRUE(s_pMap->GetTemplate(1)->IsCoastal());
    EXPECT_FALSE(s_pMap->GetTemplate(20)->IsCoastal());
    EXPECT_TRUE(s_pMap->GetTemplate(70)->IsCoastal());
    EXPECT_FALSE(s_pMap->GetTemplate(84)->IsCoastal());
    EXPECT_TRUE(s_pMap->GetTemplate(2)->IsCoastal()); // on Lake Mirrow
}

TEST_F(SampleWorld, NavalDistances)
{
    // The table is a flat N × N matrix indexed by naval index, where entry a * N + b is the
    // distance from a to b.
    std::vector<float> const& Table = s_pMap->GetNavalDistances();
    size_t const N = static_cast<size_t>(s_pMap->GetNavalCount());
    // This is an ASSERT, because the loop below indexes up to N * N - 1 and must not run on a
    // short table.
    ASSERT_EQ(Table.size(), N * N);
    for (size_t a = 0; a < N; ++a)
    {
        for (size_t b = 0; b < N; ++b)
        {
            EXPECT_EQ(Table[a * N + b], Table[b * N + a]);
        }
    }
    // Open seas reach each other; the inland sea reaches only its own ports.
    EXPECT_GT(s_pMap->GetNavalDistance(70, 84).Get(), 0.0f);
    EXPECT_GT(s_pMap->GetNavalDistance(1, 69).Get(), 0.0f);   // Frostvik to Saffa
    EXPECT_GT(s_pMap->GetNavalDistance(30, 44).Get(), 0.0f);  // Kolvitz to Qeshar on the Amber Sea
    // Port 30 opens on 85, and 85 borders only 86, so this enclosed pair never reaches 70 or 73.
    EXPECT_EQ(s_pMap->GetNavalDistance(30, 70).Get(), 0.0f);
    EXPECT_EQ(s_pMap->GetNavalDistance(85, 73).Get(), 0.0f);
    EXPECT_EQ(s_pMap->GetNavalDistance(20, 70).Get(), 0.0f); // no naval index
    // A longer route is no shorter than the straight line.
    EXPECT_GE(s_pMap->GetNavalDistance(1, 69).Get(), s_pMap->GetDistance(1, 69).Get());
}

TEST_F(SampleWorld, ClimateContinentsTerrainAndHeights)
{
    // Winter falls from 3 to 0 going south through 1, 10, 18 and 26, which sit one row apart.
    EXPECT_EQ(s_pMap->GetTemplate(1)->GetWinter(), 3);
    EXPECT_EQ(s_pMap->GetTemplate(10)->GetWinter(), 2);
    EXPECT_EQ(s_pMap->GetTemplate(18)->GetWinter(), 1);
    EXPECT_EQ(s_pMap->GetTemplate(26)->GetWinter(), 0);
    EXPECT_TRUE(s_pMap->GetTemplate(40)->IsTropical());
    EXPECT_FALSE(s_pMap->GetTemplate(39)->IsTropical());
    // This is an ASSERT because the comparison below would pass with two nulls if the continent
    // were missing.
    ASSERT_NE(s_pMap->GetContinent("velmara"), nullptr);
    EXPECT_EQ(s_pMap->GetProvinceContinent(47), s_pMap->GetContinent("velmara"));
    EXPECT_EQ(s_pMap->GetProvinceContinent(48), s_pMap->GetContinent("isquen"));
    EXPECT_EQ(s_pMap->GetProvinceContinent(70), nullptr);
    EXPECT_EQ(s_pMap->GetNumberOfTerrains(), 15);
    // Asserted first, because the next line dereferences the terrain to read its tag.
    ASSERT_NE(s_pMap->GetTerrain(CPixel(64 * 10 + 3, 3)), nullptr);
    EXPECT_EQ(s_pMap->GetTerrain(CPixel(64 * 10 + 3, 3))->GetTag(), CString("coniferous_forest"));
    EXPECT_EQ(s_pMap->GetTerrain(CPixel(64 * 13 + 10, 4 * 64 - 2))->GetTag(), CString("impassable_mountains"));
    // Looking a terrain up by tag must return the same object as the terrain at a lake pixel, here
    // inside province 87's cell.
    EXPECT_EQ(s_pMap->GetTerrain(CString("lake")), s_pMap->GetTerrain(CPixel(64 * 11 + 20, 64 + 20)));
    EXPECT_EQ(s_pMap->GetTree(CString("palm"))->GetDensity(), 1.0f);
    EXPECT_TRUE(s_pMap->GetPTI(0, 0, 1024, 512).empty());
    // Tree density: a forest's first index is the densest.
    int32_t nDense = 0;
    int32_t nSparse = 0;
    // Scans row y = 10 across province 1's cell, x from 640 to 703. Both density 4 and density 3
    // must occur at least once.
    for (int32_t x = 64 * 10; x < 64 * 11; ++x)
    {
        int32_t const nDensity = s_pMap->GetTreeDensity(CPixel(x, 10));
        nDense += nDensity == 4 ? 1 : 0;
        nSparse += nDensity == 3 ? 1 : 0;
    }
    EXPECT_GT(nDense, 0);
    EXPECT_GT(nSparse, 0);
    // Mountains stand higher than the sea; the river starts at its source.
    EXPECT_GT(s_pMap->GetTopology(CPixel(64 * 12 + 32, 32)), s_pMap->GetTopology(CPixel(64 * 6 + 32, 32)));
    // Two horizontally adjacent pixels give different values: 0 at x = 640 and 255 at x = 641.
    EXPECT_EQ(s_pMap->GetRiver(CPixel(640, 150)), 0);
    EXPECT_EQ(s_pMap->GetRiver(CPixel(641, 150)), 255);
}

TEST_F(SampleWorld, NeighbourPathsJoinTheirProvinces)
{
    for (int32_t nID = 1; nID < 88; ++nID)
    {
        CProvinceTemplate const& T = *s_pMap->GetTemplate(nID);
        // There is one visible path per adjacency, and path i belongs to neighbour i. This is
        // asserted because the loop below indexes both by the same i.
        ASSERT_EQ(T.GetVisiblePaths().size(), T.GetAdjacencies().size()) << nID;
        for (int32_t i = 0; i < T.GetNumberOfAdjacencies(); ++i)
        {
            CVisiblePath const& Path = T.GetVisiblePath(i);
            ASSERT_FALSE(Path.m_Pixels.empty()) << nID << " to " << T.GetNeighbour(i);
            EXPECT_GT(Path.m_Cost, CFixedPoint(0)) << nID << " to " << T.GetNeighbour(i);
            for (size_t n = 1; n < Path.m_Pixels.size(); ++n)
            {
                // Consecutive path pixels must be 8-connected. The x step is measured the short
                // way round the 1024-wide map, so a step from x = 1023 to x = 0 counts as 1.
                int32_t dx = std::abs(Path.m_Pixels[n].x - Path.m_Pixels[n - 1].x);
                dx = std::min(dx, 1024 - dx);
                EXPECT_LE(dx, 1);
                EXPECT_LE(std::abs(Path.m_Pixels[n].y - Path.m_Pixels[n - 1].y), 1);
            }
        }
    }
}
