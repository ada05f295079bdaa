// The map geometry cache: vertex heights and normals, water, river pixels and corners, and its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "mapfixture.h"

namespace
{
class MapGeometry : public testing::Test
{
protected:
    void SetUp() override
    {
        mapfixture::SSampleCopy const Copy = mapfixture::CopyAgedSampleForThisTest();
        m_Map = Copy.m_Map;
        m_Cache = Copy.m_Cache;
        m_Loaded.Load(CString(m_Map.c_str()), CString(m_Cache.c_str()));
    }
    std::string m_Map;
    std::string m_Cache;
    CMap m_Loaded;
};
} // namespace

TEST_F(MapGeometry, ComputedOnceThenReadBackIdentically)
{
    CRZ5MapCache First(m_Loaded);
    EXPECT_FALSE(First.WasRead());
    EXPECT_EQ(CRZ5MapCache::Get(), &First);
    ASSERT_EQ(First.GetGridWidth(), 1025);
    ASSERT_EQ(First.GetGridHeight(), 513);
    ASSERT_TRUE(std::filesystem::exists(m_Cache + "/map.bin"));
    CRZ5MapCache Second(m_Loaded);
    EXPECT_TRUE(Second.WasRead());
    EXPECT_EQ(Second.GetHeights(), First.GetHeights());
    EXPECT_EQ(Second.GetNormals(), First.GetNormals());
    EXPECT_EQ(Second.GetCorners(), First.GetCorners());
    // The sources of the Sarne and of its tributary the Lenna, in row order.
    ASSERT_EQ(Second.GetRiverPixels().size(), 2u);
    EXPECT_EQ(Second.GetRiverPixels()[0], CPixel(640, 150));
    EXPECT_EQ(Second.GetRiverPixels()[1], CPixel(634, 200));
    // Water is worked out from the terrain, never read.
    EXPECT_TRUE(Second.IsWater(6 * 64 + 5, 5));
    EXPECT_FALSE(Second.IsWater(10 * 64 + 5, 5));
    // The right column repeats the left one except at the corners.
    for (int32_t y = 1; y < 512; ++y)
    {
        EXPECT_EQ(First.GetVertexHeight(1024, y), First.GetVertexHeight(0, y));
    }
    EXPECT_EQ(First.GetVertexHeight(1024, 0), m_Loaded.GetTopology(CPixel(1023, 0)));
    // Mountains stand higher than the sea in the vertex grid too; normals are unit length.
    EXPECT_GT(First.GetTopology(12 * 64 + 32, 32), First.GetTopology(6 * 64 + 32, 32));
    std::array<float, 3> const Normal = First.GetLowerRightNormal(700, 200);
    EXPECT_NEAR(Normal[0] * Normal[0] + Normal[1] * Normal[1] + Normal[2] * Normal[2], 1.0f, 1e-4f);
    // Four cells meet at every corner of the grid, so no corner is marked.
    for (uint8_t c : First.GetCorners())
    {
        ASSERT_EQ(c, 0);
    }
}

TEST(MapGeometryFlat, CornersWhereOneProvinceWrapsAnother)
{
    mapfixture::SMiniMap Mini;
    // 1 wraps around 2 above and to the left; 5 and 6 are sea.
    Mini.m_Rows = {"11", "12", "56"};
    Mini.m_nMaxProvinces = 7;
    Mini.m_nSeaStart = 5;
    Mini.m_nScale = 3;
    std::string const Folder = mapfixture::WriteMiniMap(Mini, "corners");
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    CRZ5MapCache const Cache(Map);
    EXPECT_EQ(Cache.GetCorner(3, 3) & 0x0F, 2);
    EXPECT_EQ(Cache.GetCorner(2, 3) & 0x20, 0x20);
    // Land against sea marks nothing.
    EXPECT_EQ(Cache.GetCorner(3, 6), 0);
}

TEST_F(MapGeometry, StaleOrDamagedFilesAreMadeAgain)
{
    CRZ5MapCache const First(m_Loaded);
    std::string const Valid = mapfixture::ReadBytes(m_Cache + "/map.bin");
    // The rivers are among the map files: touching them invalidates the file.
    mapfixture::Touch(m_Map + "/river_map.bmp", 100);
    EXPECT_FALSE(CRZ5MapCache(m_Loaded).WasRead());
    mapfixture::Touch(m_Map + "/river_map.bmp", -100);
    EXPECT_TRUE(CRZ5MapCache(m_Loaded).WasRead());
    std::string OtherVersion = Valid;
    OtherVersion[12] = 4;
    std::string HugeCount = Valid;
    HugeCount[20] = '\x7F';
    std::string RiverCount = Valid;
    size_t const nRiverAt = 20 + 4 + 1025 * 513 * 4 + 4 + 1025 * 513 * 12;
    RiverCount[nRiverAt + 3] = '\x10';
    std::string RiverOutside = Valid;
    RiverOutside[nRiverAt + 4 + 3] = '\x10';
    for (std::string const& Damaged : {OtherVersion, HugeCount, RiverCount, RiverOutside, Valid.substr(0, Valid.size() - 1),
                                       Valid + "x", std::string("MAP_CACHE")})
    {
        mapfixture::WriteBytes(m_Cache + "/map.bin", Damaged);
        CRZ5MapCache const Again(m_Loaded);
        EXPECT_FALSE(Again.WasRead());
        EXPECT_EQ(Again.GetHeights(), First.GetHeights());
        EXPECT_EQ(mapfixture::ReadBytes(m_Cache + "/map.bin"), Valid);
    }
}

TEST(MapGeometryFlat, AFlatMapHasFlatNormalsAndZeroHeights)
{
    mapfixture::SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    Mini.m_nScale = 3;
    std::string const Folder = mapfixture::WriteMiniMap(Mini, "flat");
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    CRZ5MapCache const Cache(Map);
    for (float f : Cache.GetHeights())
    {
        EXPECT_EQ(f, 0.0f);
    }
    for (int32_t y = 1; y < 12; ++y)
    {
        for (int32_t x = 1; x < 12; ++x)
        {
            std::array<float, 3> const Normal = Cache.GetLowerRightNormal(x, y);
            EXPECT_EQ(Normal[0], 0.0f);
            EXPECT_EQ(Normal[1], 1.0f);
            EXPECT_EQ(Normal[2], 0.0f);
        }
    }
}

TEST(MapGeometryFlat, WaterCoversMapsWiderThanTwoThousandPixels)
{
    mapfixture::SMiniMap Mini;
    Mini.m_Rows = {std::string(1100, '1') + std::string(1100, '5')};
    Mini.m_nMaxProvinces = 6;
    Mini.m_nSeaStart = 5;
    std::string const Folder = mapfixture::WriteMiniMap(Mini, "wide");
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    CRZ5MapCache const Cache(Map);
    EXPECT_FALSE(Cache.IsWater(5, 0));
    EXPECT_TRUE(Cache.IsWater(2150, 0));
    EXPECT_FALSE(Cache.IsWater(2200, 0));
}

TEST(MapGeometryFlat, TheLastColumnAndRowReadOnlyPixelsOfTheMap)
{
    // Every pixel stands at the same height, so every vertex must too: a vertex of the last column or row
    // that took in a pixel past the right or bottom edge would sink towards 0.
    mapfixture::SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    Mini.m_nScale = 2;
    Mini.m_nHeight = 120;
    std::string const Folder = mapfixture::WriteMiniMap(Mini, "level");
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    CRZ5MapCache const Cache(Map);
    float const fLevel = Map.GetTopology(CPixel(0, 0));
    ASSERT_GT(fLevel, 1.0f);
    for (int32_t y = 0; y <= 6; ++y)
    {
        for (int32_t x = 0; x <= 8; ++x)
        {
            EXPECT_FLOAT_EQ(Cache.GetVertexHeight(x, y), fLevel) << x << "," << y;
        }
    }
}
