// The terrain's coarser levels: squares over the fine pixels' vertices, what stays fine, gap-free rims, the level by distance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "mapfixtures.h"
#include "views/map/mappasses.h"
#include "views/map/provincemanager.h"
#include "views/map/trianglemesh.h"

namespace
{
// A block's fine terrain made by hand: pixels (x, y) in row order, each with
// its four corners NW, SW, SE, NE and the six indices of a whole pixel.
struct SLevelGrid
{
    std::vector<SProvinceVertex> Vertices;
    std::vector<uint32_t> Fine;
};

using LevelHeight = std::function<float(int32_t, int32_t)>;

SLevelGrid LevelGrid(int32_t nWidth, int32_t nHeight, LevelHeight const& Height = [](int32_t, int32_t) { return 1.0f; })
{
    SLevelGrid Grid;
    for (int32_t y = 0; y < nHeight; ++y)
    {
        for (int32_t x = 0; x < nWidth; ++x)
        {
            auto const v = static_cast<uint32_t>(Grid.Vertices.size());
            auto const Corner = [&](int32_t cx, int32_t cy, float au, float av) {
                return SProvinceVertex{static_cast<float>(cx) - 0.5f, Height(cx, cy), static_cast<float>(cy) - 0.5f,
                                       0.0f, 1.0f, 0.0f, au, av, 0.5f, 0.25f};
            };
            // The atlas's first cell, as the map's builder gives it.
            float const fLow = ALPHA_CELL_INSET;
            float const fHigh = 0.25f - ALPHA_CELL_INSET;
            Grid.Vertices.push_back(Corner(x, y, fLow, fHigh));
            Grid.Vertices.push_back(Corner(x, y + 1, fLow, fLow));
            Grid.Vertices.push_back(Corner(x + 1, y + 1, fHigh, fLow));
            Grid.Vertices.push_back(Corner(x + 1, y, fHigh, fHigh));
            Grid.Fine.insert(Grid.Fine.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
        }
    }
    return Grid;
}

uint32_t LevelPixel(int32_t nWidth, int32_t x, int32_t y)
{
    return static_cast<uint32_t>((y * nWidth + x) * 4);
}

std::vector<uint32_t> LevelIndices(SLevelGrid const& Grid, int32_t nLevel, std::vector<uint16_t> const& KeepFine = {})
{
    return CoarseTerrainIndices(Grid.Vertices, Grid.Fine, KeepFine, TerrainLevelSteps(nLevel), TerrainLevelLimits(nLevel));
}

// The area the triangles cover, in pixels (seen from above).
double LevelArea(SLevelGrid const& Grid, std::vector<uint32_t> const& Indices)
{
    double f = 0.0;
    for (size_t i = 0; i + 3 <= Indices.size(); i += 3)
    {
        SProvinceVertex const& A = Grid.Vertices[Indices[i]];
        SProvinceVertex const& B = Grid.Vertices[Indices[i + 1]];
        SProvinceVertex const& C = Grid.Vertices[Indices[i + 2]];
        f += std::fabs((B.x - A.x) * (C.z - A.z) - (C.x - A.x) * (B.z - A.z)) / 2.0;
    }
    return f;
}

// The winding of a triangle seen from above: the sign of its area.
float LevelWinding(SLevelGrid const& Grid, uint32_t a, uint32_t b, uint32_t c)
{
    SProvinceVertex const& A = Grid.Vertices[a];
    SProvinceVertex const& B = Grid.Vertices[b];
    SProvinceVertex const& C = Grid.Vertices[c];
    return (B.x - A.x) * (C.z - A.z) - (C.x - A.x) * (B.z - A.z);
}

TEST(terrain_levels, EachLevelSquaresAFlatBlockOverTheCornerPixelsVertices)
{
    int32_t const w = 8;
    SLevelGrid const Grid = LevelGrid(w, 8);
    EXPECT_EQ(LevelIndices(Grid, 0), Grid.Fine);

    std::vector<uint32_t> const Level1 = LevelIndices(Grid, 1);
    ASSERT_EQ(Level1.size(), 16u * 6u);
    // The first square: NW of (0, 0), SW of (0, 1), SE of (1, 1), NE of (1, 0).
    EXPECT_EQ(std::vector<uint32_t>(Level1.begin(), Level1.begin() + 6),
              (std::vector<uint32_t>{LevelPixel(w, 0, 0), LevelPixel(w, 0, 1) + 1, LevelPixel(w, 1, 1) + 2,
                                     LevelPixel(w, 1, 1) + 2, LevelPixel(w, 1, 0) + 3, LevelPixel(w, 0, 0)}));

    std::vector<uint32_t> const Level2 = LevelIndices(Grid, 2);
    ASSERT_EQ(Level2.size(), 4u * 6u);
    EXPECT_EQ(std::vector<uint32_t>(Level2.begin() + 18, Level2.end()),
              (std::vector<uint32_t>{LevelPixel(w, 4, 4), LevelPixel(w, 4, 7) + 1, LevelPixel(w, 7, 7) + 2,
                                     LevelPixel(w, 7, 7) + 2, LevelPixel(w, 7, 4) + 3, LevelPixel(w, 4, 4)}));
    for (auto const* pList : {&Level1, &Level2})
    {
        EXPECT_DOUBLE_EQ(LevelArea(Grid, *pList), 64.0);
        for (size_t i = 0; i < pList->size(); i += 3)
        {
            // The fine pixels' winding, so culling keeps the same faces.
            EXPECT_LT(LevelWinding(Grid, (*pList)[i], (*pList)[i + 1], (*pList)[i + 2]), 0.0f);
        }
    }
}

TEST(terrain_levels, LevelTwoFallsBackToPairsWhereFourDoNotFit)
{
    // Six by six: one square of four, the rest in squares of two.
    SLevelGrid const Grid = LevelGrid(6, 6);
    std::vector<uint32_t> const Level2 = LevelIndices(Grid, 2);
    EXPECT_EQ(Level2.size(), (1u + 5u) * 6u);
    EXPECT_DOUBLE_EQ(LevelArea(Grid, Level2), 36.0);
    // Five by five: the odd row and column stay fine.
    SLevelGrid const Odd = LevelGrid(5, 5);
    std::vector<uint32_t> const OddLevel = LevelIndices(Odd, 2);
    EXPECT_EQ(OddLevel.size(), (1u + 9u) * 6u);
    EXPECT_DOUBLE_EQ(LevelArea(Odd, OddLevel), 25.0);
}

// What keeps the pixel (1, 1) of a 4 × 4 block fine, and so its square of two
// and of four: at level 2 three squares of two and four fine pixels remain.
TEST(terrain_levels, PixelsThatStayFine)
{
    struct SCase
    {
        char const* pName;
        std::function<void(SLevelGrid&, std::vector<uint16_t>&)> Change;
    };
    int32_t const w = 4;
    uint32_t const v = LevelPixel(w, 1, 1);
    std::vector<SCase> const Cases = {
        {"another province", [v](SLevelGrid& G, std::vector<uint16_t>&) {
             for (uint32_t c = 0; c < 4; ++c)
             {
                 G.Vertices[v + c].pu = 0.75f;
             }
         }},
        {"another terrain beside it", [v](SLevelGrid& G, std::vector<uint16_t>&) {
             for (uint32_t c = 0; c < 4; ++c)
             {
                 G.Vertices[v + c].au += 0.25f;
             }
         }},
        {"a border pixel", [v](SLevelGrid&, std::vector<uint16_t>& Keep) {
             Keep = {static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                     static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v)};
         }},
        {"a half pixel", [v](SLevelGrid& G, std::vector<uint16_t>&) { G.Vertices[v + 3] = G.Vertices[v + 2]; }},
        {"indices of another shape", [](SLevelGrid& G, std::vector<uint16_t>&) {
             std::swap(G.Fine[static_cast<size_t>(5 * 6) + 1], G.Fine[static_cast<size_t>(5 * 6) + 5]);
         }},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        SLevelGrid Grid = LevelGrid(w, 4);
        std::vector<uint16_t> Keep;
        Case.Change(Grid, Keep);
        std::vector<uint32_t> const Level2 = LevelIndices(Grid, 2, Keep);
        ASSERT_EQ(Level2.size(), (3u + 4u) * 6u);
        // The fine ones come last, in their order, the changed pixel among them.
        std::vector<uint32_t> const Tail(Level2.end() - 24, Level2.end());
        std::vector<uint32_t> Expected;
        for (int32_t const n : {0, 1, 4, 5})
        {
            Expected.insert(Expected.end(), Grid.Fine.begin() + n * 6, Grid.Fine.begin() + n * 6 + 6);
        }
        EXPECT_EQ(Tail, Expected);
    }
}

// The squares of the size in the list.
int32_t LevelSquares(SLevelGrid const& Grid, std::vector<uint32_t> const& Indices, int32_t nSize)
{
    int32_t n = 0;
    for (size_t i = 0; i + 6 <= Indices.size(); i += 6)
    {
        n += Grid.Vertices[Indices[i + 2]].x - Grid.Vertices[Indices[i]].x == static_cast<float>(nSize) ? 1 : 0;
    }
    return n;
}

TEST(terrain_levels, HeightsDecideWhereSquaresMayStand)
{
    struct SCase
    {
        char const* pName;
        LevelHeight Height;
        int32_t nLevel1Twos;
        int32_t nLevel2Fours;
        int32_t nLevel2Twos;
    };
    // Corners of a 4 × 4 block: (2, 2) its middle, where the rims of all four
    // squares of two meet (a bump there bends them); (1, 1) inside the first
    // square of two; (1, 0) on the rim of the first square of two and of the
    // square of four.
    auto const At = [](int32_t cx, int32_t cy, float h) {
        return [cx, cy, h](int32_t x, int32_t y) { return x == cx && y == cy ? h : 1.0f; };
    };
    std::vector<SCase> const Cases = {
        {"a slope", [](int32_t x, int32_t y) { return 0.37f * static_cast<float>(x) - 0.21f * static_cast<float>(y); }, 4, 1, 0},
        {"a low bump in the middle", At(2, 2, 1.2f), 0, 1, 0},
        {"a high bump in the middle", At(2, 2, 2.0f), 0, 0, 0},
        {"a bump inside a square of two", At(1, 1, 1.2f), 3, 1, 0},
        {"a step on the rim", At(1, 0, 1.05f), 3, 0, 3},
        {"a dent within the rim's limit", At(1, 0, 1.01f), 4, 1, 0},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        SLevelGrid const Grid = LevelGrid(4, 4, Case.Height);
        std::vector<uint32_t> const Level1 = LevelIndices(Grid, 1);
        std::vector<uint32_t> const Level2 = LevelIndices(Grid, 2);
        EXPECT_EQ(LevelSquares(Grid, Level1, 2), Case.nLevel1Twos);
        EXPECT_EQ(LevelSquares(Grid, Level2, 4), Case.nLevel2Fours);
        EXPECT_EQ(LevelSquares(Grid, Level2, 2), Case.nLevel2Twos);
        EXPECT_DOUBLE_EQ(LevelArea(Grid, Level1), 16.0);
        EXPECT_DOUBLE_EQ(LevelArea(Grid, Level2), 16.0);
    }
}

// Every corner of the fine mesh that lies on a coarse square's edge lies on
// that edge within the rim limit: a finer neighbour's vertices meet it.
TEST(terrain_levels, SquareRimsCarryTheirFineNeighboursEdges)
{
    // A plane on the left, waves along y on the right.
    LevelHeight const Hills = [](int32_t x, int32_t y) {
        return 0.1f * static_cast<float>(x) + (x >= 8 ? 0.5f * std::sin(0.9f * static_cast<float>(y)) : 0.0f);
    };
    SLevelGrid const Grid = LevelGrid(16, 16, Hills);
    for (int32_t nLevel = 1; nLevel < TERRAIN_LEVELS; ++nLevel)
    {
        SCOPED_TRACE(nLevel);
        std::vector<uint32_t> const Indices = LevelIndices(Grid, nLevel);
        EXPECT_DOUBLE_EQ(LevelArea(Grid, Indices), 256.0);
        int32_t nSquares = 0;
        int32_t nChecked = 0;
        for (size_t i = 0; i + 6 <= Indices.size(); i += 6)
        {
            SProvinceVertex const& NW = Grid.Vertices[Indices[i]];
            SProvinceVertex const& SE = Grid.Vertices[Indices[i + 2]];
            if (SE.x - NW.x < 1.5f)
            {
                continue;
            }
            ++nSquares;
            // The square's rim: NW-SW, SW-SE, SE-NE, NE-NW.
            uint32_t const Rim[4][2] = {{Indices[i], Indices[i + 1]},
                                        {Indices[i + 1], Indices[i + 2]},
                                        {Indices[i + 2], Indices[i + 4]},
                                        {Indices[i + 4], Indices[i]}};
            for (auto const& Edge : Rim)
            {
                SProvinceVertex const& A = Grid.Vertices[Edge[0]];
                SProvinceVertex const& B = Grid.Vertices[Edge[1]];
                float const fLength = std::fabs(B.x - A.x) + std::fabs(B.z - A.z);
                for (SProvinceVertex const& P : Grid.Vertices)
                {
                    bool const bOnLine = A.x == B.x ? P.x == A.x : P.z == A.z;
                    float const t = (std::fabs(P.x - A.x) + std::fabs(P.z - A.z)) / fLength;
                    bool const bBetween = std::min(A.x, B.x) <= P.x && P.x <= std::max(A.x, B.x) &&
                                          std::min(A.z, B.z) <= P.z && P.z <= std::max(A.z, B.z);
                    if (!bOnLine || !bBetween)
                    {
                        continue;
                    }
                    ++nChecked;
                    EXPECT_NEAR(P.y, A.y + t * (B.y - A.y), TerrainLevelLimits(nLevel).fRimHeight + 1e-5f);
                }
            }
        }
        // The plane holds squares.
        EXPECT_GT(nSquares, 0);
        EXPECT_GT(nChecked, nSquares * 8);
    }
}

// What a block draws at each level: squares only where the pixels lie on them
// (8, 4 and 2 pixels wide, exact to a rounding), then the level's own coarser
// squares over what is left.
TEST(terrain_levels, PlanarSquaresComeFirstAtEveryLevel)
{
    using SSquares = std::array<int32_t, 4>; // squares of 8, 4, 2 and fine pixels
    struct SCase
    {
        char const* pName;
        LevelHeight Height;
        // The normals' x: what bends the light across the block.
        std::function<float(float)> NormalX;
        std::array<SSquares, TERRAIN_LEVELS> Levels;
    };
    auto const Flat = [](int32_t, int32_t) { return 1.0f; };
    auto const Upright = [](float) { return 0.0f; };
    std::vector<SCase> const Cases = {
        {"flat", Flat, Upright, {SSquares{1, 0, 0, 0}, SSquares{1, 0, 0, 0}, SSquares{1, 0, 0, 0}}},
        {"a slope", [](int32_t x, int32_t y) { return 0.37f * static_cast<float>(x) - 0.21f * static_cast<float>(y); },
         Upright, {SSquares{1, 0, 0, 0}, SSquares{1, 0, 0, 0}, SSquares{1, 0, 0, 0}}},
        // Corner (1, 1) lies inside the first square of two only: planar
        // squares stand around it, the coarser levels take its square too.
        {"a thousandth's bump", [](int32_t x, int32_t y) { return x == 1 && y == 1 ? 1.001f : 1.0f; }, Upright,
         {SSquares{0, 3, 3, 4}, SSquares{0, 3, 4, 0}, SSquares{0, 3, 4, 0}}},
        {"light turning along the ground", Flat, [](float x) { return 0.001f * x * x; },
         {SSquares{0, 0, 0, 64}, SSquares{0, 0, 16, 0}, SSquares{0, 4, 0, 0}}},
    };
    int32_t const w = 8;
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        SLevelGrid Grid = LevelGrid(w, w, Case.Height);
        for (SProvinceVertex& V : Grid.Vertices)
        {
            V.nx = Case.NormalX(V.x);
        }
        for (int32_t nLevel = 0; nLevel < TERRAIN_LEVELS; ++nLevel)
        {
            SCOPED_TRACE(nLevel);
            std::vector<uint32_t> const Drawn =
                TerrainLevelIndices(Grid.Vertices, PlanarTerrainIndices(Grid.Vertices, Grid.Fine, {}), {}, nLevel);
            EXPECT_DOUBLE_EQ(LevelArea(Grid, Drawn), 64.0);
            for (size_t i = 0; i < Drawn.size(); i += 3)
            {
                EXPECT_LT(LevelWinding(Grid, Drawn[i], Drawn[i + 1], Drawn[i + 2]), 0.0f);
            }
            SSquares const Found = {LevelSquares(Grid, Drawn, 8), LevelSquares(Grid, Drawn, 4), LevelSquares(Grid, Drawn, 2),
                                    LevelSquares(Grid, Drawn, 1)};
            EXPECT_EQ(Found, Case.Levels[static_cast<size_t>(nLevel)]);
        }
    }
    // The flat block's one square stands on the corner pixels' outer vertices.
    SLevelGrid const Flat8 = LevelGrid(w, w);
    EXPECT_EQ(PlanarTerrainIndices(Flat8.Vertices, Flat8.Fine, {}),
              (std::vector<uint32_t>{LevelPixel(w, 0, 0), LevelPixel(w, 0, 7) + 1, LevelPixel(w, 7, 7) + 2,
                                     LevelPixel(w, 7, 7) + 2, LevelPixel(w, 7, 0) + 3, LevelPixel(w, 0, 0)}));
}

TEST(terrain_levels, TheLevelFollowsTheDistanceToTheCamera)
{
    struct SCase
    {
        float fDistance;
        int32_t nLevel;
    };
    SCase const Cases[] = {
        {0.0f, 0},
        {CMapPasses::TERRAIN_LEVEL_1_DISTANCE - 0.01f, 0},
        {CMapPasses::TERRAIN_LEVEL_1_DISTANCE, 1},
        {CMapPasses::TERRAIN_LEVEL_2_DISTANCE - 0.01f, 1},
        {CMapPasses::TERRAIN_LEVEL_2_DISTANCE, 2},
        {5000.0f, 2},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(CMapPasses::TerrainLevel(Case.fDistance), Case.nLevel) << Case.fDistance;
    }
    EXPECT_LT(CMapPasses::TERRAIN_LEVEL_1_DISTANCE, CMapPasses::TERRAIN_LEVEL_2_DISTANCE);
}

// A loaded map keeps the coarse lists of every terrain type beside the fine ones.
TEST(terrain_levels, ALoadedBlockHasCoarseListsWithBordersKeptFine)
{
    CMapGrid Grid = maptest::OpenSea(50, 50);
    maptest::PaintLand(Grid, 1, 0, 0, 24, 50);
    maptest::PaintLand(Grid, 2, 24, 0, 48, 50);
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    SProvincesQuad const& Quad = Manager.GetQuad(0);
    std::vector<uint32_t> const& Fine = Quad.TerrainIndexLists[maptest::LAND];
    ASSERT_EQ(Fine.size(), 48u * 50u * 6u);
    for (size_t l = 0; l < Quad.CoarseTerrainIndexLists.size(); ++l)
    {
        SCOPED_TRACE(l);
        ASSERT_EQ(Quad.CoarseTerrainIndexLists[l].size(), Quad.TerrainIndexLists.size());
        std::vector<uint32_t> const& Coarse = Quad.CoarseTerrainIndexLists[l][maptest::LAND];
        EXPECT_LT(Coarse.size() * (l == 0 ? 2 : 4), Fine.size());
        for (uint32_t const v : Coarse)
        {
            ASSERT_LT(v, Quad.TerrainVertices.size());
        }
        // Every border pixel is still drawn as it is in the fine list.
        std::set<uint32_t> Drawn;
        for (size_t i = 0; i + 6 <= Coarse.size(); i += 6)
        {
            if (Coarse[i + 1] == Coarse[i] + 1 && Coarse[i + 2] == Coarse[i] + 2)
            {
                Drawn.insert(Coarse[i]);
            }
        }
        ASSERT_FALSE(Quad.BorderIndexList.empty());
        for (size_t i = 0; i < Quad.BorderIndexList.size(); i += 6)
        {
            EXPECT_EQ(Drawn.count(Quad.BorderIndexList[i]), 1u) << Quad.BorderIndexList[i];
        }
    }
}
} // namespace
