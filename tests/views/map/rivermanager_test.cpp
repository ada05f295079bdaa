// Rivers: tracing through the river bitmap, the points the trace adds and drops, and the strips.
#include <gtest/gtest.h>

#include <vector>

#include "mapfixtures.h"
#include "views/map/rivermanager.h"

namespace
{
// Land everywhere, river pixels painted with their values.
CMapGrid RiverLand(int32_t nWidth, int32_t nHeight)
{
    CMapGrid Grid = maptest::OpenSea(nWidth, nHeight);
    maptest::PaintLand(Grid, 1, 0, 0, nWidth, nHeight);
    return Grid;
}

std::vector<CPixel> TracedPixels(CRiverManager& Rivers, size_t n)
{
    Rivers.FindRivers();
    std::vector<CPixel> Pixels;
    if (n < Rivers.GetTraces().size())
    {
        for (SRiverPixel const& P : Rivers.GetTraces()[n])
        {
            Pixels.push_back(P.Pixel);
        }
    }
    return Pixels;
}

TEST(river_manager, ARiverReachingWaterGetsOneExtraPoint)
{
    CMapGrid Grid = RiverLand(10, 4);
    Grid.AccessRiverSources().push_back(CPixel(1, 1));
    Grid.SetRiver(1, 1, 0);
    for (int32_t x = 2; x <= 4; ++x)
    {
        Grid.SetRiver(x, 1, 5);
    }
    Grid.SetRiver(5, 1, 5);
    Grid.SetTerrain(5, 1, maptest::WATER);
    CRiverManager Rivers(Grid);
    EXPECT_EQ(TracedPixels(Rivers, 0),
              (std::vector<CPixel>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    EXPECT_EQ(Rivers.GetTraces()[0][1].nWidth, 3);
    ASSERT_EQ(Rivers.GetStrips().size(), 1u);
    // Five segments of seven samples, the first sample of every later segment repeating the last pair.
    EXPECT_EQ(Rivers.GetStrips()[0].size(), 5u * 7u * 2u);
}

TEST(river_manager, AHorizontalToVerticalTurnDropsTheCornerUnlessItIsWater)
{
    for (bool const bWaterBelow : {false, true})
    {
        CMapGrid Grid = RiverLand(8, 8);
        Grid.AccessRiverSources().push_back(CPixel(1, 1));
        Grid.SetRiver(1, 1, 0);
        Grid.SetRiver(2, 1, 4);
        Grid.SetRiver(3, 1, 4);
        Grid.SetRiver(3, 2, 4);
        Grid.SetRiver(3, 3, 4);
        if (bWaterBelow)
        {
            Grid.SetTerrain(3, 2, maptest::WATER);
        }
        CRiverManager Rivers(Grid);
        std::vector<CPixel> const Traced = TracedPixels(Rivers, 0);
        if (bWaterBelow)
        {
            EXPECT_EQ(Traced, (std::vector<CPixel>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}));
        }
        else
        {
            // The corner (3, 1) goes; the dead end at (3, 3) adds one point further down.
            EXPECT_EQ(Traced, (std::vector<CPixel>{{1, 1}, {2, 1}, {3, 2}, {3, 3}, {3, 4}}));
        }
    }
}

TEST(river_manager, AJunctionAddsTwoPointsAndNoEndPoint)
{
    CMapGrid Grid = RiverLand(12, 6);
    // Two rivers flowing right towards the same junction at (5, 2).
    Grid.AccessRiverSources().push_back(CPixel(1, 2));
    Grid.AccessRiverSources().push_back(CPixel(5, 4));
    Grid.SetRiver(1, 2, 0);
    Grid.SetRiver(2, 2, 6);
    Grid.SetRiver(3, 2, 6);
    Grid.SetRiver(4, 2, 6);
    Grid.SetRiver(5, 2, 1);
    Grid.SetRiver(5, 4, 0);
    Grid.SetRiver(5, 3, 1);
    CRiverManager Rivers(Grid);
    EXPECT_EQ(TracedPixels(Rivers, 0), (std::vector<CPixel>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
    EXPECT_EQ(Rivers.GetTraces()[0][5].nWidth, 4);
    // The second river meets (5, 3) above it: onto it, one further up, and the trace stops.
    EXPECT_EQ(TracedPixels(Rivers, 1), (std::vector<CPixel>{{5, 4}, {5, 3}, {5, 2}}));
}

TEST(river_manager, LoopsAndWideRunsEndAndAOnePointRiverMakesNoStrip)
{
    CMapGrid Grid = RiverLand(8, 8);
    Grid.AccessRiverSources().push_back(CPixel(1, 1));
    Grid.AccessRiverSources().push_back(CPixel(6, 6));
    Grid.SetRiver(1, 1, 0);
    // A two-pixel-wide block the walk would circle in for ever.
    for (int32_t y = 1; y <= 3; ++y)
    {
        for (int32_t x = 2; x <= 3; ++x)
        {
            Grid.SetRiver(x, y, 3);
        }
    }
    Grid.SetRiver(6, 6, 0);
    CRiverManager Rivers(Grid);
    Rivers.FindRivers();
    ASSERT_EQ(Rivers.GetTraces().size(), 2u);
    EXPECT_LE(Rivers.GetTraces()[0].size(), 8u);
    EXPECT_EQ(Rivers.GetTraces()[1].size(), 1u);
    EXPECT_EQ(Rivers.GetStrips().size(), 1u);
}

TEST(river_manager, StripsStopAtTheCoastAndRepeatOnEveryLoad)
{
    CMapGrid Grid = RiverLand(20, 6);
    for (int32_t y = 0; y < 6; ++y)
    {
        for (int32_t x = 10; x < 20; ++x)
        {
            Grid.SetTerrain(x, y, maptest::WATER);
        }
    }
    for (int32_t y = 0; y <= 6; ++y)
    {
        for (int32_t x = 0; x <= 10; ++x)
        {
            Grid.SetHeight(x, y, 1.0f);
        }
    }
    Grid.AccessRiverSources().push_back(CPixel(2, 3));
    Grid.SetRiver(2, 3, 0);
    for (int32_t x = 3; x <= 10; ++x)
    {
        Grid.SetRiver(x, 3, 8);
    }
    CRiverManager Rivers(Grid);
    CRiverManager Again(Grid);
    ASSERT_EQ(Rivers.GetStrips().size(), 1u);
    std::vector<SRiverVertex> const& Strip = Rivers.GetStrips()[0];
    ASSERT_GT(Strip.size(), 4u);
    // Out over the water both banks lie at 0.15 and repeat the vertex two places back.
    SRiverVertex const& Last = Strip[Strip.size() - 1];
    SRiverVertex const& Before = Strip[Strip.size() - 3];
    EXPECT_FLOAT_EQ(Last.y, 0.15f);
    EXPECT_FLOAT_EQ(Last.x, Before.x);
    EXPECT_FLOAT_EQ(Last.z, Before.z);
    EXPECT_LT(Last.x, 12.0f);
    ASSERT_EQ(Again.GetStrips()[0].size(), Strip.size());
    for (size_t i = 0; i < Strip.size(); ++i)
    {
        EXPECT_EQ(Again.GetStrips()[0][i].x, Strip[i].x) << i;
        EXPECT_EQ(Again.GetStrips()[0][i].y, Strip[i].y) << i;
    }
    EXPECT_EQ(Rivers.GetBounds()[0].GetLeft(), 2);
    EXPECT_EQ(Rivers.GetBounds()[0].GetRight(), 11);
}
} // namespace
