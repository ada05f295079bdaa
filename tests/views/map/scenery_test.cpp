// Scenery: which pixels draw numbers for map objects, how a chance compares with the draw, and trees by density.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "mapfixtures.h"
#include "views/map/provincemanager.h"

namespace
{
// The n-th number (from 1) of the scenery generator.
float SceneryDraw(int32_t n)
{
    CSimpleRandom Random;
    Random.Seed(CProvinceManager::SCENERY_SEED);
    float f = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        f = Random.GetNumber();
    }
    return f;
}

// The first tree shape's first corner tells how many numbers were drawn before it.
float FirstShapeX(CProvinceManager const& Manager)
{
    return Manager.GetTreeShapes().at(0).x;
}

float ShapeXAfter(int32_t nDraws)
{
    return 1.2f * std::sin(SceneryDraw(nDraws + 1) * 2.0f * 3.1415927f);
}

TEST(scenery, PixelsOnRiversDrawNoNumberAndPlacedObjectsDrawTwo)
{
    CMapGrid Grid = maptest::OpenSea(4, 1);
    Grid.AccessTerrains()[maptest::LAND].Objects = {{"rock", 1.0f}};
    maptest::PaintLand(Grid, 1, 0, 0, 4, 1);
    Grid.SetRiver(2, 0, 50);
    Grid.SetRiver(3, 0, 99);
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    std::vector<SOneMapObject> const& Placed = Manager.GetQuad(0).MapObjects;
    ASSERT_EQ(Placed.size(), 2u);
    // The first object turns by the second number: cos of the angle on the diagonal.
    EXPECT_FLOAT_EQ(Placed[0].Placement[0], std::cos(SceneryDraw(2) * 2.0f * 3.1415927f));
    EXPECT_FLOAT_EQ(Placed[1].Placement[12], 1.0f - 25.0f);
    EXPECT_FLOAT_EQ(FirstShapeX(Manager), ShapeXAfter(4));
}

TEST(scenery, AChanceOfZeroDrawsOneNumberAndUsuallyLosesThenTheNextObjectIsTried)
{
    CMapGrid Grid = maptest::OpenSea(3, 1);
    Grid.AccessTerrains()[maptest::LAND].Objects = {{"never", 0.0f}, {"always", 1.0f}};
    maptest::PaintLand(Grid, 1, 0, 0, 3, 1);
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    std::vector<SOneMapObject> const& Placed = Manager.GetQuad(0).MapObjects;
    ASSERT_EQ(Placed.size(), 3u);
    for (SOneMapObject const& Object : Placed)
    {
        EXPECT_EQ(Object.nKind, 1);
    }
    EXPECT_FLOAT_EQ(FirstShapeX(Manager), ShapeXAfter(9));
}

TEST(scenery, TreesFollowDensityAndFillTheirQuadsLists)
{
    CMapGrid Grid = maptest::OpenSea(6, 2);
    Grid.AccessTrees() = {{"oak", "terrain/tree_oak.dds", 1.0f}};
    Grid.AccessTerrains()[maptest::FOREST].nTree = 0;
    maptest::PaintLand(Grid, 1, 0, 0, 3, 2, maptest::FOREST);
    maptest::PaintLand(Grid, 2, 3, 0, 6, 2, maptest::FOREST);
    for (int32_t x = 0; x < 6; ++x)
    {
        Grid.SetTreeDensity(x, 0, 1);
        Grid.SetTreeDensity(x, 1, x == 5 ? 0 : 3);
    }
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    SProvincesQuad const& Quad = Manager.GetQuad(0);
    // Density 1.0 plants on every candidate: eleven pixels, one without density.
    EXPECT_EQ(Quad.nTrees, 11);
    EXPECT_EQ(Manager.GetMaxTreesPerQuad(), 11);
    EXPECT_EQ(Manager.GetTreeIndexCount(), 11 * 24);
    ASSERT_EQ(Quad.TreePositions.size(), 1u);
    ASSERT_EQ(Quad.TreePositions[0].size(), 2u);
    EXPECT_EQ(Quad.TreeProvinces.at(0), 1);
    EXPECT_EQ(Quad.TreeProvinces.at(1), 2);
    EXPECT_EQ(Quad.TreePositions[0][0].size(), 6u);
    EXPECT_EQ(Quad.TreeSizes[0][1].back(), 1);
    EXPECT_EQ(Quad.TreeSizes[0][0].front(), 3);
    EXPECT_FLOAT_EQ(FirstShapeX(Manager), ShapeXAfter(11));
}
} // namespace
