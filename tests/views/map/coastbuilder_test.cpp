// The coast builder: skirt pieces, their mesh, and the waves along the shore.
#include <gtest/gtest.h>

#include <vector>

#include "mapfixtures.h"
#include "views/map/coastbuilder.h"

namespace
{
// Collects the shapes in the order the builder appended the waves, so one comparison checks both
// which waves were made and their order.
std::vector<int32_t> WaveShapes(std::vector<SWavePiece> const& Waves)
{
    std::vector<int32_t> Shapes;
    for (SWavePiece const& Wave : Waves)
    {
        Shapes.push_back(Wave.nShape);
    }
    return Shapes;
}

TEST(coast_builder, OnePixelRingedByWaterHasEveryPieceAndWave)
{
    CMapGrid Grid = maptest::OpenSea(9, 9);
    // Land only at the single pixel (4, 4), with sea on all eight sides and well clear of the 9 by
    // 9 grid's border.
    maptest::PaintLand(Grid, 1, 4, 4, 5, 5);
    SBeachPieces Pieces;
    std::vector<SWavePiece> Waves;
    // The return value is the number of beach pieces added, eight here, one for each type in the
    // list below.
    EXPECT_EQ(AddCoastPixel(Grid, 4, 4, 1, Pieces, Waves), 8);
    EXPECT_EQ(Pieces.nVertices, 28);
    EXPECT_EQ(Pieces.nIndices, 36);
    // The pieces must come in exactly this order, not just as this set.
    std::vector<int32_t> const Types = {2, 3, 0, 1, 7, 6, 5, 4};
    ASSERT_EQ(Pieces.Pieces.size(), Types.size());
    for (size_t i = 0; i < Types.size(); ++i)
    {
        EXPECT_EQ(Pieces.Pieces[i].nType, Types[i]) << i;
    }
    // Twelve waves for eight pieces; the indices 0, 3, 4 and 11 checked below pick from this list,
    // so they depend on its order.
    EXPECT_EQ(WaveShapes(Waves), (std::vector<int32_t>{9, 2, 16, 23, 35, 37, 29, 31, 47, 49, 41, 43}));
    // The side waves lie on the water pixel next to the side, the corner waves on the diagonal.
    EXPECT_EQ(Waves[0].Pixel, CPixel(4, 5));
    EXPECT_EQ(Waves[3].Pixel, CPixel(3, 4));
    EXPECT_EQ(Waves[4].Pixel, CPixel(3, 3));
    EXPECT_EQ(Waves[11].Pixel, CPixel(5, 5));

    std::vector<SCoastVertex> Vertices;
    std::vector<uint32_t> Indices;
    // The last two arguments give the quad centre that every vertex is made relative to, which is
    // why 25 is taken from the expected coordinates.
    BuildCoastMesh(Grid, Pieces, 25, 25, Vertices, Indices);
    EXPECT_EQ(Vertices.size(), 28u);
    // 36 indices make 12 triangles; the first six draw the first piece's four vertices as the two
    // triangles 0-1-2 and 0-2-3.
    EXPECT_EQ(Indices.size(), 36u);
    // The first piece (below) starts at the pixel's south-east corner, relative to the quad centre.
    EXPECT_FLOAT_EQ(Vertices[0].x, 4.5f - 25.0f);
    EXPECT_FLOAT_EQ(Vertices[0].z, 4.5f - 25.0f);
    EXPECT_FLOAT_EQ(Vertices[2].y, -2.1f);
    EXPECT_FLOAT_EQ(Vertices[0].u, 1.0f / 256.0f + 1.0f / 512.0f);
    EXPECT_EQ((std::vector<uint32_t>(Indices.begin(), Indices.begin() + 6)), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(coast_builder, StraightCoastGivesShapeSevenOnInnerPixels)
{
    CMapGrid Grid = maptest::OpenSea(12, 6);
    // Land fills rows 0 to 2 across the whole width, so row 2 is a straight shore with sea
    // directly below.
    maptest::PaintLand(Grid, 1, 0, 0, 12, 3);
    // Only x from 1 to 10: the two end pixels lie on the grid's border and are left out.
    for (int32_t x = 1; x < 11; ++x)
    {
        // Fresh outputs for each pixel, so the single piece and single wave belong to that pixel
        // alone.
        SBeachPieces Pieces;
        std::vector<SWavePiece> Waves;
        EXPECT_EQ(AddCoastPixel(Grid, x, 2, 1, Pieces, Waves), 1) << x;
        ASSERT_EQ(Waves.size(), 1u) << x;
        EXPECT_EQ(Waves[0].nShape, 7) << x;
    }
}

TEST(coast_builder, WaterOnlyAtTheLowerRightDiagonalGivesAWaveButNoPiece)
{
    CMapGrid Grid = maptest::OpenSea(8, 8);
    // Everything is land except the one water pixel at (5, 5), diagonal to the pixel under test.
    maptest::PaintLand(Grid, 1, 0, 0, 8, 8);
    Grid.SetTerrain(5, 5, maptest::WATER);
    // The two side neighbours get distinct heights so a0 and b1 can be told apart: 0.7 from (5,
    // 4), 0.3 from (4, 5).
    Grid.SetHeight(5, 4, 0.7f);
    Grid.SetHeight(4, 5, 0.3f);
    SBeachPieces Pieces;
    std::vector<SWavePiece> Waves;
    // No side touches water, so no piece is made, yet the diagonal alone still yields one wave.
    EXPECT_EQ(AddCoastPixel(Grid, 4, 4, 1, Pieces, Waves), 0);
    EXPECT_TRUE(Pieces.Pieces.empty());
    ASSERT_EQ(Waves.size(), 1u);
    EXPECT_EQ(Waves[0].nShape, 45);
    EXPECT_EQ(Waves[0].Pixel, CPixel(5, 5));
    EXPECT_FLOAT_EQ(Waves[0].a0, 0.7f);
    EXPECT_FLOAT_EQ(Waves[0].b1, 0.3f);
}

TEST(coast_builder, StartValuesClampNegativeHeightsButSkirtsDoNot)
{
    CMapGrid Grid = maptest::OpenSea(8, 8);
    maptest::PaintLand(Grid, 1, 0, 0, 8, 4);
    // The pixel (3, 3) has water below; its lower corners lie under sea level.
    Grid.SetHeight(2, 3, -0.4f);
    Grid.SetHeight(3, 3, 0.6f);
    SBeachPieces Pieces;
    std::vector<SWavePiece> Waves;
    ASSERT_EQ(AddCoastPixel(Grid, 3, 3, 1, Pieces, Waves), 1);
    ASSERT_EQ(Waves.size(), 1u);
    EXPECT_EQ(Waves[0].nShape, 7);
    // One start value comes out as 0 where its corner lies at -0.4, the other keeps 0.6; the mesh
    // below keeps -0.4 unclamped.
    EXPECT_FLOAT_EQ(Waves[0].a1, 0.0f);
    EXPECT_FLOAT_EQ(Waves[0].b1, 0.6f);
    std::vector<SCoastVertex> Vertices;
    std::vector<uint32_t> Indices;
    // A quad centre of (0, 0) leaves the coordinates unshifted.
    BuildCoastMesh(Grid, Pieces, 0, 0, Vertices, Indices);
    ASSERT_EQ(Vertices.size(), 4u);
    EXPECT_FLOAT_EQ(Vertices[1].y, -0.4f);
    EXPECT_FLOAT_EQ(Vertices[0].y, 0.6f);
}

// The side cases, one row each: the land pixel at (4, 4) with water below,
// and the listed extra water pixels.
struct SSideCase
{
    char const* pName;
    std::vector<CPixel> Water;
    int32_t nShape;
};

TEST(coast_builder, SideBelowCasesPickTheirShapes)
{
    std::vector<SSideCase> const Cases = {
        {"both diagonals, no land-side water", {{3, 5}, {5, 5}}, 7},
        {"no diagonal", {}, 8},
        {"both diagonals and both land sides", {{3, 5}, {5, 5}, {3, 4}, {5, 4}}, 9},
        {"both diagonals and the left land side", {{3, 5}, {5, 5}, {3, 4}}, 10},
        {"both diagonals and the right land side", {{3, 5}, {5, 5}, {5, 4}}, 11},
        {"only the right diagonal", {{5, 5}}, 12},
        {"only the left diagonal", {{3, 5}}, 13},
    };
    for (SSideCase const& Case : Cases)
    {
        CMapGrid Grid = maptest::OpenSea(9, 9);
        // Starting from all land, each case adds water directly below (4, 4) and then its extra
        // pixels, so only the listed neighbours differ between rows.
        maptest::PaintLand(Grid, 1, 0, 0, 9, 9);
        Grid.SetTerrain(4, 5, maptest::WATER);
        for (CPixel const& P : Case.Water)
        {
            Grid.SetTerrain(P.x, P.y, maptest::WATER);
        }
        SBeachPieces Pieces;
        std::vector<SWavePiece> Waves;
        // The piece count is not checked here; only the first wave's shape is.
        AddCoastPixel(Grid, 4, 4, 1, Pieces, Waves);
        ASSERT_FALSE(Waves.empty()) << Case.pName;
        EXPECT_EQ(Waves[0].nShape, Case.nShape) << Case.pName;
    }
}
} // namespace
