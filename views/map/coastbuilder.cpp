// The coast builder: skirt pieces and wave pieces of the land pixels next to water.
#include "views/map/coastbuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "views/map/mapgrid.h"

// The low byte of the province number picks one of 256 columns, and 1/512 lands on that column's
// centre. Province 300 gives 44/256 + 1/512, about 0.174.
float ProvinceColourU(int32_t nProvince)
{
    return static_cast<float>(nProvince & 255) / 256.0f + 1.0f / 512.0f;
}

// The next byte picks a row in steps of 1/16, with 1/32 for its centre: province 300 gives 1/16 +
// 1/32 = 0.09375.
float ProvinceColourV(int32_t nProvince)
{
    return static_cast<float>((nProvince >> 8) & 255) / 16.0f + 1.0f / 32.0f;
}

namespace
{
// The four start values a wave piece stores as they are: the a pair and the b pair, filled from
// corner heights by the callers.
struct SCoastStart
{
    float a0, a1, b0, b1;
};

float Clamped(float h)
{
    return std::max(h, 0.0f);
}

// The wave of one side from its start values, or none (shape -1).
struct SSideRule
{
    int32_t nAll;      // D1, D2, L1, L2 water
    int32_t nL1;       // D1, D2, L1 water, L2 not
    int32_t nL2;       // D1, D2, L2 water, L1 not
    int32_t nDiagonals; // D1, D2 water, L1, L2 not
    int32_t nNone;     // neither diagonal
    int32_t nD1;       // only D1, L1 not: all from b (below, above) or from a (right, left)
    int32_t nD2;       // only D2, L2 not
};

enum ESide : int32_t
{
    SIDE_BELOW = 0,
    SIDE_ABOVE = 1,
    SIDE_RIGHT = 2,
    SIDE_LEFT = 3,
};

// Indexed by ESide, so the rows are below, above, right and left, each holding seven shape numbers
// in SSideRule's field order.
constexpr std::array<SSideRule, 4> SIDE_RULES = {{
    {9, 11, 10, 7, 8, 12, 13},
    {2, 4, 3, 0, 1, 5, 6},
    {16, 17, 18, 14, 15, 20, 19},
    {23, 24, 25, 21, 22, 27, 26},
}};

// The change of the "L1 water" case and of the "L2 water" case of each side;
// the all-water case makes both (ApplyAllChange).
void ApplyL1Change(ESide eSide, SCoastStart& s)
{
    // Copies one value over its partner, negated on some sides, in the pair the water lateral
    // touches: b for below and above, a for right and left.
    switch (eSide)
    {
    case SIDE_BELOW: s.b0 = s.b1; break;
    case SIDE_ABOVE: s.b0 = -s.b1; break;
    case SIDE_RIGHT: s.a1 = s.a0; break;
    case SIDE_LEFT: s.a1 = -s.a0; break;
    }
}

void ApplyL2Change(ESide eSide, SCoastStart& s)
{
    switch (eSide)
    {
    case SIDE_BELOW: s.a0 = -s.a1; break;
    case SIDE_ABOVE: s.a0 = s.a1; break;
    case SIDE_RIGHT: s.b1 = -s.b0; break;
    case SIDE_LEFT: s.b1 = s.a0; break;
    }
}

void ApplyAllChange(ESide eSide, SCoastStart& s)
{
    // In the order the cases write them: the a pair first, then the b pair.
    switch (eSide)
    {
    case SIDE_BELOW:
        s.a0 = -s.a1;
        s.b0 = s.b1;
        break;
    case SIDE_ABOVE:
        s.a0 = s.a1;
        s.b0 = -s.b1;
        break;
    case SIDE_RIGHT:
        s.a1 = s.a0;
        s.b1 = -s.b0;
        break;
    case SIDE_LEFT:
        s.a1 = -s.a0;
        s.b1 = s.b0;
        break;
    }
}

// Picks one shape from the side's two diagonal (D1, D2) and two lateral (L1, L2) neighbours,
// adjusting the start values where the case requires. The wave is added on the water pixel beside
// the land. When only one diagonal is water and its lateral is water too, no branch matches,
// nShape stays -1 and nothing is added.
void AddSideWave(ESide eSide, bool D1, bool D2, bool L1, bool L2, CPixel const& Water, SCoastStart s,
                 std::vector<SWavePiece>& Waves)
{
    SSideRule const& Rule = SIDE_RULES[static_cast<size_t>(eSide)];
    bool const bFromB = eSide == SIDE_BELOW || eSide == SIDE_ABOVE;
    int32_t nShape = -1;
    if (D1 && D2)
    {
        if (L1 && L2)
        {
            nShape = Rule.nAll;
            ApplyAllChange(eSide, s);
        }
        else if (L1)
        {
            nShape = Rule.nL1;
            ApplyL1Change(eSide, s);
        }
        else if (L2)
        {
            nShape = Rule.nL2;
            ApplyL2Change(eSide, s);
        }
        else
        {
            nShape = Rule.nDiagonals;
        }
    }
    else if (!D1 && !D2)
    {
        nShape = Rule.nNone;
    }
    else if (D1 && !L1)
    {
        nShape = Rule.nD1;
        // Both pairs become copies of one pair. For below with a = (0, 1) and b = (0, 1.5), the
        // piece gets (0, 1.5, 0, 1.5).
        s = bFromB ? SCoastStart{s.b0, s.b1, s.b0, s.b1} : SCoastStart{s.a0, s.a1, s.a0, s.a1};
    }
    else if (D2 && !L2)
    {
        nShape = Rule.nD2;
        s = bFromB ? SCoastStart{s.a0, s.a1, s.a0, s.a1} : SCoastStart{s.b0, s.b1, s.b0, s.b1};
    }
    if (nShape >= 0)
    {
        Waves.push_back({Water, nShape, s.a0, s.a1, s.b0, s.b1});
    }
}

void AddWave(std::vector<SWavePiece>& Waves, CPixel const& Pixel, int32_t nShape, SCoastStart const& s)
{
    Waves.push_back({Pixel, nShape, s.a0, s.a1, s.b0, s.b1});
}

// One corner: whether its piece was added.
struct SCornerRule
{
    int32_t dx, dy;          // the diagonal pixel
    int32_t s1x, s1y;        // the two sides
    int32_t s2x, s2y;
    int32_t nPiece;
    int32_t ax1, ay1, ax2, ay2; // A: both water
    int32_t bx1, by1, bx2, by2; // B: both water
    int32_t nAB1, nAB2, nA1, nA2, nB1, nB2, nNeither;
    int32_t nLone;           // neither side water
};

constexpr std::array<SCornerRule, 4> CORNER_RULES = {{
    // upper-left
    {-1, -1, 0, -1, -1, 0, 7, 0, 1, -1, 1, 1, -1, 1, 0, 35, 37, 35, 38, 36, 37, 34, 39},
    // upper-right
    {1, -1, 0, -1, 1, 0, 6, 0, 1, 1, 1, -1, 0, -1, -1, 29, 31, 29, 32, 30, 31, 28, 33},
    // lower-left
    {-1, 1, -1, 0, 0, 1, 5, 1, 1, 1, 0, -1, -1, 0, -1, 47, 49, 47, 50, 48, 49, 46, 51},
    // lower-right
    {1, 1, 1, 0, 0, 1, 4, -1, 1, -1, 0, 0, -1, 1, -1, 41, 43, 41, 44, 42, 43, 40, 45},
}};
} // namespace

// Adds the beach and wave pieces of land pixel (x, y) and returns the count of beach pieces, at
// most eight. Each side facing water gets a quad skirt (types 0 to 3, 4 vertices, 6 indices). Each
// water corner whose two sides are water gets a triangle (types 4 to 7, 3 and 3). The counts go
// into Pieces for BuildCoastMesh's reserve; the heights are the grid points (x - 1, y - 1) to (x,
// y) around the pixel.
int32_t AddCoastPixel(CMapGrid const& Grid, int32_t x, int32_t y, int32_t nProvince, SBeachPieces& Pieces,
                      std::vector<SWavePiece>& Waves)
{
    auto const W = [&Grid](int32_t px, int32_t py) { return Grid.IsWater(px, py); };
    auto const h = [&Grid](int32_t gx, int32_t gy) { return Grid.GetHeight(gx, gy); };
    float const hNW = h(x - 1, y - 1);
    float const hNE = h(x, y - 1);
    float const hSW = h(x - 1, y);
    float const hSE = h(x, y);
    CPixel const Pixel(x, y);
    int32_t nAdded = 0;
    auto const AddPiece = [&](int32_t nType) {
        Pieces.Pieces.push_back({Pixel, nType, nProvince});
        bool const bSide = nType < 4;
        Pieces.nVertices += bSide ? 4 : 3;
        Pieces.nIndices += bSide ? 6 : 3;
        ++nAdded;
    };

    // Below is y + 1. Each side's wave starts from the two grid heights along that edge, clamped
    // at zero and negated for above and left.
    if (W(x, y + 1))
    {
        AddPiece(2);
        AddSideWave(SIDE_BELOW, W(x + 1, y + 1), W(x - 1, y + 1), W(x + 1, y), W(x - 1, y), CPixel(x, y + 1),
                    {0.0f, Clamped(hSW), 0.0f, Clamped(hSE)}, Waves);
    }
    if (W(x, y - 1))
    {
        AddPiece(3);
        AddSideWave(SIDE_ABOVE, W(x + 1, y - 1), W(x - 1, y - 1), W(x + 1, y), W(x - 1, y), CPixel(x, y - 1),
                    {0.0f, -Clamped(hNW), 0.0f, -Clamped(hNE)}, Waves);
    }
    if (W(x + 1, y))
    {
        AddPiece(0);
        AddSideWave(SIDE_RIGHT, W(x + 1, y + 1), W(x + 1, y - 1), W(x, y + 1), W(x, y - 1), CPixel(x + 1, y),
                    {Clamped(hSE), 0.0f, Clamped(hNE), 0.0f}, Waves);
    }
    if (W(x - 1, y))
    {
        AddPiece(1);
        AddSideWave(SIDE_LEFT, W(x - 1, y + 1), W(x - 1, y - 1), W(x, y + 1), W(x, y - 1), CPixel(x - 1, y),
                    {-Clamped(hSW), 0.0f, -Clamped(hNW), 0.0f}, Waves);
    }

    // Corners run upper-left, upper-right, lower-left, lower-right, matching both switches below;
    // a corner whose diagonal pixel is land adds nothing.
    for (size_t c = 0; c < CORNER_RULES.size(); ++c)
    {
        SCornerRule const& R = CORNER_RULES[c];
        CPixel const Diagonal(x + R.dx, y + R.dy);
        if (!W(Diagonal.x, Diagonal.y))
        {
            continue;
        }
        SCoastStart Start{};
        switch (c)
        {
        // Each corner starts from its own grid height with signs set per corner, or all zero when
        // that height is not above zero.
        case 0: Start = hNW > 0.0f ? SCoastStart{-hNW, -hNW, -hNW, -hNW} : SCoastStart{}; break;
        case 1: Start = hNE > 0.0f ? SCoastStart{hNE, -hNE, hNE, -hNE} : SCoastStart{}; break;
        case 2: Start = hSW > 0.0f ? SCoastStart{-hSW, hSW, -hSW, hSW} : SCoastStart{}; break;
        default: Start = hSE > 0.0f ? SCoastStart{hSE, hSE, hSE, hSE} : SCoastStart{}; break;
        }
        bool const bSide1 = W(x + R.s1x, y + R.s1y);
        bool const bSide2 = W(x + R.s2x, y + R.s2y);
        // Both sides water: a triangle piece fills the corner, and one or two waves go on the
        // diagonal pixel, chosen by which further pixel pairs (A, B) are water. With exactly one
        // side water, neither branch runs and the corner adds nothing.
        if (bSide1 && bSide2)
        {
            AddPiece(R.nPiece);
            bool const A = W(x + R.ax1, y + R.ay1) && W(x + R.ax2, y + R.ay2);
            bool const B = W(x + R.bx1, y + R.by1) && W(x + R.bx2, y + R.by2);
            if (A && B)
            {
                AddWave(Waves, Diagonal, R.nAB1, Start);
                AddWave(Waves, Diagonal, R.nAB2, Start);
            }
            else if (A)
            {
                AddWave(Waves, Diagonal, R.nA1, Start);
                AddWave(Waves, Diagonal, R.nA2, Start);
            }
            else if (B)
            {
                AddWave(Waves, Diagonal, R.nB1, Start);
                AddWave(Waves, Diagonal, R.nB2, Start);
            }
            else
            {
                AddWave(Waves, Diagonal, R.nNeither, Start);
            }
        }
        else if (!bSide1 && !bSide2)
        {
            // No side water: a wave but no piece, started from grid heights next to the diagonal
            // pixel. For the upper-left corner a pair is replaced only where its height is above
            // zero.
            SCoastStart Lone = Start;
            switch (c)
            {
            case 0:
                if (h(x - 2, y - 1) > 0.0f)
                {
                    Lone.a0 = Lone.a1 = -h(x - 2, y - 1);
                }
                if (h(x - 1, y - 2) > 0.0f)
                {
                    Lone.b0 = Lone.b1 = -h(x - 1, y - 2);
                }
                break;
            case 1: Lone = {h(x, y - 2), -h(x, y - 2), h(x + 1, y - 1), -h(x + 1, y - 1)}; break;
            case 2: Lone = {-h(x - 1, y + 1), h(x - 1, y + 1), -h(x - 2, y), h(x - 2, y)}; break;
            default: Lone = {h(x + 1, y), h(x + 1, y), h(x, y + 1), h(x, y + 1)}; break;
            }
            AddWave(Waves, Diagonal, R.nLone, Lone);
        }
    }
    return nAdded;
}

namespace
{
// One corner of a skirt piece relative to the pixel centre, with the source of its normal.
struct SCoastPoint
{
    float x, y, z;
    // A grid normal at (gx, gy) when bGrid, else the tilted normal (nx, ny, nz).
    bool bGrid;
    int32_t gx, gy;
    float nx, ny, nz;
};

// Only called with the fixed tilted normals below, none of them zero: (2, 1, 0) has length √5 and
// becomes about (0.894, 0.447, 0).
std::array<float, 3> Unit(float x, float y, float z)
{
    float const l = std::sqrt(x * x + y * y + z * z);
    return {x / l, y / l, z / l};
}
} // namespace

// Turns the pieces into one triangle list centred on (nCentreX, nCentreY). Each piece's points are
// shifted by its pixel's offset from the centre and coloured by province. Indices start from the
// vertex count before the piece, so they stay valid as pieces append. The reserves use AddPiece's
// counts: 4 and 6 for types below 4, 3 and 3 otherwise, as the switch yields.
void BuildCoastMesh(CMapGrid const& Grid, SBeachPieces const& Pieces, int32_t nCentreX, int32_t nCentreY,
                    std::vector<SCoastVertex>& Vertices, std::vector<uint32_t>& Indices)
{
    Vertices.clear();
    Indices.clear();
    if (Pieces.nVertices <= 0)
    {
        return;
    }
    Vertices.reserve(static_cast<size_t>(Pieces.nVertices));
    Indices.reserve(static_cast<size_t>(Pieces.nIndices));
    // The skirt's outer edge sits at this height whatever the land's; its inner edge follows the
    // grid heights.
    float const d = -2.1f;
    for (SBeachPiece const& Piece : Pieces.Pieces)
    {
        int32_t const x = Piece.Pixel.x;
        int32_t const y = Piece.Pixel.y;
        float const hNW = Grid.GetHeight(x - 1, y - 1);
        float const hNE = Grid.GetHeight(x, y - 1);
        float const hSW = Grid.GetHeight(x - 1, y);
        float const hSE = Grid.GetHeight(x, y);
        std::vector<SCoastPoint> P;
        // Inner points lie on the pixel edge at ±0.5, with grid heights and normals. Outer points
        // lie 3 units from the centre, with normals tilted two parts outward to one up. Types 0 to
        // 3 are the right, left, below (z +) and above sides; 4 to 7 are the lower-right,
        // lower-left, upper-right and upper-left corners.
        switch (Piece.nType)
        {
        case 0:
            P = {{0.5f, hNE, -0.5f, true, x, y - 1, 0, 0, 0}, {0.5f, hSE, 0.5f, true, x, y, 0, 0, 0},
                 {3.0f, d, 0.5f, false, 0, 0, 2, 1, 0}, {3.0f, d, -0.5f, false, 0, 0, 2, 1, 0}};
            break;
        case 1:
            P = {{-0.5f, hSW, 0.5f, true, x - 1, y, 0, 0, 0}, {-0.5f, hNW, -0.5f, true, x - 1, y - 1, 0, 0, 0},
                 {-3.0f, d, -0.5f, false, 0, 0, -2, 1, 0}, {-3.0f, d, 0.5f, false, 0, 0, -2, 1, 0}};
            break;
        case 2:
            P = {{0.5f, hSE, 0.5f, true, x, y, 0, 0, 0}, {-0.5f, hSW, 0.5f, true, x - 1, y, 0, 0, 0},
                 {-0.5f, d, 3.0f, false, 0, 0, 0, 1, 2}, {0.5f, d, 3.0f, false, 0, 0, 0, 1, 2}};
            break;
        case 3:
            P = {{-0.5f, hNW, -0.5f, true, x - 1, y - 1, 0, 0, 0}, {0.5f, hNE, -0.5f, true, x, y - 1, 0, 0, 0},
                 {0.5f, d, -3.0f, false, 0, 0, 0, 1, -2}, {-0.5f, d, -3.0f, false, 0, 0, 0, 1, -2}};
            break;
        case 4:
            P = {{0.5f, hSE, 0.5f, true, x, y, 0, 0, 0}, {0.5f, d, 3.0f, false, 0, 0, 0, 1, 2},
                 {3.0f, d, 0.5f, false, 0, 0, 2, 1, 0}};
            break;
        case 5:
            P = {{-0.5f, hSW, 0.5f, true, x - 1, y, 0, 0, 0}, {-0.5f, d, 3.0f, false, 0, 0, 0, 1, 2},
                 {-3.0f, d, 0.5f, false, 0, 0, -2, 1, 0}};
            break;
        case 6:
            P = {{0.5f, hNE, -0.5f, true, x, y - 1, 0, 0, 0}, {0.5f, d, -3.0f, false, 0, 0, 0, 1, -2},
                 {3.0f, d, -0.5f, false, 0, 0, 2, 1, 0}};
            break;
        default:
            P = {{-0.5f, hNW, -0.5f, true, x - 1, y - 1, 0, 0, 0}, {-0.5f, d, -3.0f, false, 0, 0, 0, 1, -2},
                 {-3.0f, d, -0.5f, false, 0, 0, -2, 1, 0}};
            break;
        }
        auto const v = static_cast<uint32_t>(Vertices.size());
        float const ox = static_cast<float>(x - nCentreX);
        float const oz = static_cast<float>(y - nCentreY);
        for (SCoastPoint const& Point : P)
        {
            std::array<float, 3> const N = Point.bGrid ? Grid.GetNormal(Point.gx, Point.gy) : Unit(Point.nx, Point.ny, Point.nz);
            Vertices.push_back({Point.x + ox, Point.y, Point.z + oz, N[0], N[1], N[2], ProvinceColourU(Piece.nProvince),
                                ProvinceColourV(Piece.nProvince)});
        }
        // Every piece's first triangle; quads add a second one sharing the diagonal from v to v +
        // 2.
        Indices.insert(Indices.end(), {v, v + 1, v + 2});
        if (P.size() == 4)
        {
            Indices.insert(Indices.end(), {v, v + 2, v + 3});
        }
    }
}
