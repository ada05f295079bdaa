// CTriangleMesh: flat pixel squares merged into as few rectangles as the grid allows, for the province terrain items.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/mappixel.h"

struct SProvinceVertex;

// One pixel square: its offset and its corner heights NW, SW, SE, NE.
struct SQuad
{
    CPixel Pixel;
    float Heights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CTriangleMesh
{
public:
    explicit CTriangleMesh(std::vector<SQuad> Quads);

    // Squares with four equal heights merge in blocks of 2, 4, ... 32; every
    // other square stays alone and comes first.
    void Optimize();
    std::vector<std::array<float, 3>> const& GetVertices() const { return m_Vertices; }
    std::vector<int32_t> const& GetIndices() const { return m_Indices; }

private:
    void AddRectangle(SQuad const& TopLeft, SQuad const& BottomLeft, SQuad const& BottomRight, SQuad const& TopRight);

    std::vector<SQuad> m_Quads;
    std::vector<std::array<float, 3>> m_Vertices;
    std::vector<int32_t> m_Indices;
};

// How far a coarse terrain square may stray from the pixels it stands for:
// heights of the pixel corners on its rim and inside it, and each normal
// component, measured against the square's two triangles.
struct STerrainLevelLimits
{
    float fRimHeight = 0.0f;
    float fInnerHeight = 0.0f;
    float fNormal = 0.0f;
};

// A coarser index list over a block's terrain vertices for one terrain type.
// Fine is that type's list, six indices {v, v+1, v+2, v+2, v+3, v} a pixel
// with its corners NW, SW, SE, NE at v … v+3. Aligned squares of Steps[0]
// pixels (then Steps[1], …) become two triangles over the corner pixels'
// outer vertices where every pixel in them is whole, of one province, with
// no other terrain beside it, not in KeepFine (a list of the same shape,
// the border pixels) and within the limits. Coarse squares come first, then
// the pixels left, in their order. Every corner lying on a square's rim is
// within fRimHeight of its edge, so neighbours at any level meet without gaps.
std::vector<uint32_t> CoarseTerrainIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Fine,
                                           std::vector<uint16_t> const& KeepFine, std::vector<int32_t> const& Steps,
                                           STerrainLevelLimits const& Limits);

// The terrain's levels of detail beyond the planar squares: 0 every pixel,
// 1 squares of 2 × 2 pixels, 2 squares of 4 × 4 pixels where they fit and of
// 2 × 2 elsewhere.
constexpr int32_t TERRAIN_LEVELS = 3;
// The square sizes tried at a level, largest first (none at level 0).
std::vector<int32_t> TerrainLevelSteps(int32_t nLevel);
STerrainLevelLimits TerrainLevelLimits(int32_t nLevel);

// The planar squares over a terrain type's fine list, then its pixels left:
// squares of 8, 4 and 2 pixels whose pixels lie on the square's two
// triangles within a rounding's width (heights and normals), which draw as
// their pixels do with a fraction of the triangles, at every level.
std::vector<uint32_t> PlanarTerrainIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Fine,
                                           std::vector<uint16_t> const& KeepFine);
// The list a block draws at a level, from its planar list: that list at
// level 0; at levels 1 and 2 that level's coarser squares over the pixels left.
std::vector<uint32_t> TerrainLevelIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Planar,
                                          std::vector<uint16_t> const& KeepFine, int32_t nLevel);
