// The terrain of a quad: pixel halves on diagonals, the alpha atlas cell, border pixels, province slots, capacities.
#include <gtest/gtest.h>

#include <vector>

#include "engine/system/log.h"
#include "mapfixtures.h"
#include "support/logrecorder.h"
#include "views/map/provincemanager.h"

namespace
{
// A manager loaded from the grid, without a device.
struct STerrainWorld
{
    explicit STerrainWorld(CMapGrid Grid)
    {
        Grid.DeriveProvinces();
        bLoaded = Manager.LoadGrid(std::move(Grid));
    }
    CProvinceManager Manager{nullptr};
    bool bLoaded = false;
};

TEST(terrain_mesh, ADiagonalPixelIsTheSouthEastHalfAndItsRightNeighbourTheOther)
{
    CMapGrid Grid = maptest::OpenSea(10, 10);
    maptest::PaintLand(Grid, 1, 2, 2, 5, 5);
    // (4, 3) keeps its south-east half; its right neighbour (5, 3), water, is cut the other way.
    Grid.SetCorner(4, 3, 0x02 | 0x20);
    Grid.SetCorner(5, 3, 0x02);
    STerrainWorld World(std::move(Grid));
    ASSERT_TRUE(World.bLoaded);
    SQuadTerrain const Built = World.Manager.BuildQuadTerrain(0, {1});
    // Nine pixels and the neighbour's half: ten pixels of four vertices.
    ASSERT_EQ(Built.Vertices.size(), 40u);
    ASSERT_EQ(Built.TerrainIndices[maptest::LAND].size(), 60u);
    // Pixels in offset order: (4, 3) is the sixth, its half the seventh point.
    SProvinceVertex const* pHalf = &Built.Vertices[5 * 4];
    // South-east: SW, SE, NE, NE.
    EXPECT_FLOAT_EQ(pHalf[0].x - pHalf[1].x, -1.0f);
    EXPECT_FLOAT_EQ(pHalf[0].z, pHalf[1].z);
    EXPECT_FLOAT_EQ(pHalf[2].x, pHalf[3].x);
    EXPECT_FLOAT_EQ(pHalf[2].z, pHalf[3].z);
    SProvinceVertex const* pOther = &Built.Vertices[6 * 4];
    // North-west on (5, 3): NW, SW, NE, NE, one pixel to the right.
    EXPECT_FLOAT_EQ(pOther[0].x, pHalf[0].x + 1.0f);
    EXPECT_FLOAT_EQ(pOther[1].x, pOther[0].x);
    EXPECT_FLOAT_EQ(pOther[2].x, pOther[3].x);
}

TEST(terrain_mesh, AnInnerPixelUsesTheFirstAtlasCell)
{
    CMapGrid Grid = maptest::OpenSea(10, 10);
    maptest::PaintLand(Grid, 1, 2, 2, 5, 5);
    STerrainWorld World(std::move(Grid));
    SQuadTerrain const Built = World.Manager.BuildQuadTerrain(0, {1});
    ASSERT_EQ(Built.Vertices.size(), 36u);
    // The centre pixel (3, 3) is the fifth: NW, SW, SE, NE, half a texel
    // inside the cell's edges.
    SProvinceVertex const* p = &Built.Vertices[4 * 4];
    EXPECT_FLOAT_EQ(p[0].au, ALPHA_CELL_INSET);
    EXPECT_FLOAT_EQ(p[0].av, 0.25f - ALPHA_CELL_INSET);
    EXPECT_FLOAT_EQ(p[2].au, 0.25f - ALPHA_CELL_INSET);
    EXPECT_FLOAT_EQ(p[2].av, ALPHA_CELL_INSET);
    // The corner pixel (2, 2) differs to the left and above: mask 6, cell (0.5, 0.25).
    EXPECT_FLOAT_EQ(Built.Vertices[0].au, 0.5f + ALPHA_CELL_INSET);
    EXPECT_FLOAT_EQ(Built.Vertices[0].av, 0.5f - ALPHA_CELL_INSET);
}

TEST(terrain_mesh, BordersMarkBothSidesDiagonalContactIncludedButNotTheSea)
{
    CMapGrid Grid = maptest::OpenSea(12, 12);
    maptest::PaintLand(Grid, 1, 1, 1, 4, 4);
    // Province 2 touches province 1 only at the corner (4, 4).
    maptest::PaintLand(Grid, 2, 4, 4, 7, 7);
    maptest::PaintLand(Grid, 3, 8, 8, 10, 10);
    STerrainWorld World(std::move(Grid));
    SQuadTerrain const Alone = World.Manager.BuildQuadTerrain(0, {3});
    EXPECT_TRUE(Alone.BorderIndices.empty());
    SQuadTerrain const Pair = World.Manager.BuildQuadTerrain(0, {1, 2});
    // One pixel of each: (3, 3) and (4, 4).
    EXPECT_EQ(Pair.BorderIndices.size(), 12u);
}

TEST(terrain_mesh, FiveProvincesThreeWithLandUseSlotsZeroToTwo)
{
    CMapGrid Grid = maptest::OpenSea(30, 30);
    maptest::PaintLand(Grid, 1, 1, 1, 3, 3);
    maptest::PaintLand(Grid, 2, 5, 5, 7, 7);
    maptest::PaintLand(Grid, 3, 9, 9, 11, 11);
    maptest::PaintLand(Grid, 201, 20, 20, 25, 25);
    STerrainWorld World(std::move(Grid));
    SQuadTerrain const Built = World.Manager.BuildQuadTerrain(0, {200, 1, 201, 2, 3});
    EXPECT_EQ(Built.ProvinceIds[0], 0);
    EXPECT_EQ(Built.ProvinceIds[1], 1);
    EXPECT_EQ(Built.ProvinceIds[3], 2);
    EXPECT_EQ(Built.ProvinceIds[4], 3);
    EXPECT_TRUE(Built.ProvinceIndices[0].empty());
    EXPECT_EQ(Built.ProvinceIndices[1].size(), 24u);
    EXPECT_TRUE(Built.ProvinceIndices[2].empty());
}

TEST(terrain_mesh, ProvincesAndPixelsPastTheQuadsCapacityAreLeftOutAndNamed)
{
    std::vector<support::SLoggedLine> Lines;
    CLogger::SetInstance(new support::CLineKeeper(&Lines));
    {
        CMapGrid Grid = maptest::OpenSea(140, 170);
        // 70 one-pixel land provinces, all built into quad 0.
        std::vector<int32_t> Ids;
        for (int32_t n = 1; n <= 70; ++n)
        {
            maptest::PaintLand(Grid, n, (n % 10) * 3, (n / 10) * 3, (n % 10) * 3 + 1, (n / 10) * 3 + 1);
            Ids.push_back(n);
        }
        // One province of 130 × 130 pixels: more than a quad's 16,384.
        maptest::PaintLand(Grid, 80, 5, 35, 135, 165);
        STerrainWorld World(std::move(Grid));
        SQuadTerrain const Many = World.Manager.BuildQuadTerrain(0, Ids);
        EXPECT_EQ(Many.Vertices.size(), 60u * 4u);
        SQuadTerrain const Big = World.Manager.BuildQuadTerrain(7, {80});
        EXPECT_EQ(Big.Vertices.size(), 16384u * 4u);
        EXPECT_EQ(Big.ProvinceIndices[0].size(), 19998u);
    }
    CLogger::UninitialiseInstance();
    // Once while loading (all 70 lie in quad 0), once for the call.
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "Quad 0 holds more than 60 land provinces"), 2);
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "Quad 7 holds 16900 land pixels"), 1);
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "Quad 7: province 80 has more than 20000 indices"), 1);
}
} // namespace

namespace
{
TEST(terrain_mesh, ALakeInsideALandProvinceGetsSkirtsOnlyFromItsLandPixels)
{
    CMapGrid Grid = maptest::OpenSea(12, 12);
    maptest::PaintLand(Grid, 1, 0, 0, 12, 12);
    Grid.SetTerrain(5, 5, maptest::WATER);
    STerrainWorld World(std::move(Grid));
    SQuadTerrain const Built = World.Manager.BuildQuadTerrain(0, {1});
    // The four side neighbours of the lake each add a skirt; the lake pixel itself none.
    EXPECT_EQ(Built.Pieces.Pieces.size(), 4u);
    EXPECT_EQ(Built.Vertices.size(), 144u * 4u);
}
} // namespace
