// CTriangleMesh: merging flat squares into rectangles.
#include "views/map/trianglemesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "views/map/provincemanager.h"

namespace
{
// One grid position of Optimize's bounding box. It holds the index of the flat quad there (-1 for
// none, or once emitted), flags that chain it to its neighbours in a merged block, and the merge
// levels it has reached across and down.
struct SMeshCell
{
    int32_t nQuad = -1;
    bool bContinueRight = false;
    bool bFromLeft = false;
    bool bFromAbove = false;
    bool bContinueDown = false;
    // A cell at level p in both directions starts a merged square 2^p cells wide, which is what
    // the next pass requires of each of its four quarters.
    int32_t nHorizontal = 0;
    int32_t nVertical = 0;
};

// Indices into a quad's Heights, in the order AddRectangle emits the vertices.
enum ECorner : int32_t
{
    NW = 0,
    SW = 1,
    SE = 2,
    NE = 3,
};
} // namespace

CTriangleMesh::CTriangleMesh(std::vector<SQuad> Quads)
    : m_Quads(std::move(Quads))
{
}

// Appends one rectangle whose corners may come from four different quads. Each vertex lies half a
// pixel out from its quad's pixel towards that corner, at the quad's height for that corner. For
// example, one quad at pixel (3,7) passed four times gives NW (2.5,6.5), SW (2.5,7.5), SE
// (3.5,7.5) and NE (3.5,6.5).
void CTriangleMesh::AddRectangle(SQuad const& TopLeft, SQuad const& BottomLeft, SQuad const& BottomRight,
                                 SQuad const& TopRight)
{
    auto const n = static_cast<int32_t>(m_Vertices.size());
    auto const Corner = [](SQuad const& Q, int32_t c, float dx, float dz) {
        return std::array<float, 3>{static_cast<float>(Q.Pixel.x) + dx, Q.Heights[c], static_cast<float>(Q.Pixel.y) + dz};
    };
    m_Vertices.push_back(Corner(TopLeft, NW, -0.5f, -0.5f));
    m_Vertices.push_back(Corner(BottomLeft, SW, -0.5f, 0.5f));
    m_Vertices.push_back(Corner(BottomRight, SE, 0.5f, 0.5f));
    m_Vertices.push_back(Corner(TopRight, NE, 0.5f, -0.5f));
    // Two triangles, NW-SW-SE and SE-NE-NW, indexed from the first new vertex so that earlier
    // rectangles' indices stay valid.
    m_Indices.insert(m_Indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
}

// Rebuilds m_Vertices and m_Indices from m_Quads. Each non-flat quad becomes its own rectangle.
// Flat quads are merged into power-of-two blocks up to 32 cells on a side and then emitted as
// rectangles.
void CTriangleMesh::Optimize()
{
    m_Vertices.clear();
    m_Indices.clear();
    if (m_Quads.empty())
    {
        return;
    }
    int32_t nMinX = 100000;
    int32_t nMinY = 10000;
    int32_t nMaxX = -100000;
    int32_t nMaxY = -10000;
    for (SQuad const& Q : m_Quads)
    {
        nMinX = std::min(nMinX, Q.Pixel.x);
        nMinY = std::min(nMinY, Q.Pixel.y);
        nMaxX = std::max(nMaxX, Q.Pixel.x);
        nMaxY = std::max(nMaxY, Q.Pixel.y);
    }
    int32_t const nWidth = nMaxX - nMinX + 1;
    int32_t const nHeight = nMaxY - nMinY + 1;
    std::vector<SMeshCell> Grid(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    auto const Cell = [&Grid, nWidth](int32_t x, int32_t y) -> SMeshCell& {
        return Grid[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    };
    std::vector<int32_t> Singles;
    for (size_t i = 0; i < m_Quads.size(); ++i)
    {
        SQuad const& Q = m_Quads[i];
        // Only quads with four equal corner heights enter the grid. A later flat quad at a pixel
        // that is already taken replaces the earlier index there.
        bool const bFlat = Q.Heights[0] == Q.Heights[1] && Q.Heights[1] == Q.Heights[2] && Q.Heights[2] == Q.Heights[3];
        if (bFlat)
        {
            Cell(Q.Pixel.x - nMinX, Q.Pixel.y - nMinY).nQuad = static_cast<int32_t>(i);
        }
        else
        {
            Singles.push_back(static_cast<int32_t>(i));
        }
    }

    // Pass p joins 2x2 groups of blocks of side h = 2^(p-1) into one block of side s = 2^p, so
    // sides reach 32 after five passes. Blocks that would cross the grid's right or bottom edge
    // are not visited.
    for (int32_t p = 1; p <= 5; ++p)
    {
        int32_t const s = 1 << p;
        int32_t const h = s / 2;
        for (int32_t by = 0; by <= nHeight - s; by += s)
        {
            for (int32_t bx = 0; bx <= nWidth - s; bx += s)
            {
                // The top-left cells of the four quarters: A top-left, B top-right, C bottom-left,
                // D bottom-right.
                SMeshCell& A = Cell(bx, by);
                SMeshCell& B = Cell(bx + h, by);
                SMeshCell& C = Cell(bx, by + h);
                SMeshCell& D = Cell(bx + h, by + h);
                auto const AllAt = [p](SMeshCell const& X, SMeshCell const& Y) {
                    return X.nHorizontal == p - 1 && X.nVertical == p - 1 && Y.nHorizontal == p - 1 && Y.nVertical == p - 1;
                };
                // Two full squares side by side become one run. The last cell of A's top row
                // points right into B, so the emission walk along the row crosses the seam.
                if (A.nQuad >= 0 && B.nQuad >= 0 && AllAt(A, B))
                {
                    A.nHorizontal = p;
                    Cell(bx + h - 1, by).bContinueRight = true;
                    B.bFromLeft = true;
                    ++B.nHorizontal;
                }
                if (C.nQuad >= 0 && D.nQuad >= 0 && AllAt(C, D))
                {
                    C.nHorizontal = p;
                    Cell(bx + h - 1, by + h).bContinueRight = true;
                    D.bFromLeft = true;
                    ++D.nHorizontal;
                }
                // Joining downward. If both halves are already merged across, the whole width s is
                // chained down, forming an s by s square at level p. Otherwise only A and C are
                // stacked.
                if (A.nQuad >= 0 && C.nQuad >= 0)
                {
                    if (A.nHorizontal == p && A.nVertical == p - 1 && C.nHorizontal == p && C.nVertical == p - 1)
                    {
                        A.nVertical = p;
                        for (int32_t k = 0; k < s; ++k)
                        {
                            Cell(bx + k, by + h - 1).bContinueDown = true;
                            Cell(bx + k, by + h).bFromAbove = true;
                            ++Cell(bx + k, by + h).nVertical;
                        }
                    }
                    else if (AllAt(A, C))
                    {
                        A.nVertical = p;
                        Cell(bx, by + h - 1).bContinueDown = true;
                        C.bFromAbove = true;
                    }
                }
                // B and D can stack only when A and B were not merged, since that merge has
                // already raised B's horizontal level to p.
                if (B.nQuad >= 0 && D.nQuad >= 0 && AllAt(B, D))
                {
                    B.nVertical = p;
                    Cell(bx + h, by + h - 1).bContinueDown = true;
                    D.bFromAbove = true;
                }
            }
        }
    }

    // Non-flat quads come first in the output, each as a one-pixel rectangle with all four corners
    // taken from itself.
    for (int32_t const i : Singles)
    {
        SQuad const& Q = m_Quads[static_cast<size_t>(i)];
        AddRectangle(Q, Q, Q, Q);
    }
    // The scan is row-major, so the first unemitted cell of a block is its top-left cell, and that
    // cell's flags lead to the block's bottom and right edges.
    for (int32_t y = 0; y < nHeight; ++y)
    {
        for (int32_t x = 0; x < nWidth; ++x)
        {
            if (Cell(x, y).nQuad < 0)
            {
                continue;
            }
            // Walks down the start column and across the start row along the chain flags, stopping
            // at the grid edge. Example: after pass 1 on a flat 2x2 block at (0,0), cells (0,0)
            // and (1,0) continue down and (0,0) and (0,1) continue right, so the walk gives
            // nBottom = 1 and nRight = 1, and four quads become one rectangle.
            int32_t nBottom = y;
            while (Cell(x, nBottom).bContinueDown && nBottom < nHeight - 1)
            {
                ++nBottom;
            }
            int32_t nRight = x;
            while (Cell(nRight, y).bContinueRight && nRight < nWidth - 1)
            {
                ++nRight;
            }
            // A corner cell without a quad takes the start cell's quad instead, so every corner
            // still has a height.
            auto const QuadAt = [&](int32_t cx, int32_t cy) -> SQuad const& {
                int32_t const n = Cell(cx, cy).nQuad >= 0 ? Cell(cx, cy).nQuad : Cell(x, y).nQuad;
                return m_Quads[static_cast<size_t>(n)];
            };
            AddRectangle(QuadAt(x, y), QuadAt(x, nBottom), QuadAt(nRight, nBottom), QuadAt(nRight, y));
            // Clearing the covered cells keeps the scan from emitting them again as rectangles of
            // their own.
            for (int32_t ry = y; ry <= nBottom; ++ry)
            {
                for (int32_t rx = x; rx <= nRight; ++rx)
                {
                    Cell(rx, ry).nQuad = -1;
                }
            }
        }
    }
}

namespace
{
// One pixel of a fine terrain list: its first vertex and whether a coarse square took it.
struct SLevelPixel
{
    // The pixel's first vertex, which is its group's first index; bTaken is set once a coarse
    // square has absorbed the pixel.
    uint32_t v = 0;
    bool bTaken = false;
};

// Rounds down to a multiple of nStep, negatives included: FloorToStep(5, 2) = 4 and
// FloorToStep(-3, 2) = -4.
int32_t FloorToStep(int32_t a, int32_t nStep)
{
    return (a >= 0 ? a / nStep : -((-a + nStep - 1) / nStep)) * nStep;
}

// True when the six indices starting at i are v, v+1, v+2, v+2, v+3, v and the four vertices form
// a unit square: SW has NW's x and z + 1, and the east corners have x + 1. The caller ensures that
// i + 5 is in range.
bool IsWholePixel(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Fine, size_t i)
{
    uint32_t const v = Fine[i];
    if (Fine[i + 1] != v + 1 || Fine[i + 2] != v + 2 || Fine[i + 3] != v + 2 || Fine[i + 4] != v + 3 || Fine[i + 5] != v ||
        static_cast<size_t>(v) + 3 >= Vertices.size())
    {
        return false;
    }
    SProvinceVertex const& NW = Vertices[v];
    SProvinceVertex const& SW = Vertices[v + 1];
    SProvinceVertex const& SE = Vertices[v + 2];
    SProvinceVertex const& NE = Vertices[v + 3];
    return SW.x == NW.x && SW.z == NW.z + 1.0f && SE.x == NW.x + 1.0f && SE.z == NW.z + 1.0f && NE.x == NW.x + 1.0f &&
           NE.z == NW.z;
}

// No other terrain beside the pixel: the first cell of the alpha atlas, at full size.
bool HasPlainAlpha(SProvinceVertex const* pCorners)
{
    // The comparisons are exact: corner 0 must have au = fLow and av = fHigh, and corner 2 the
    // reverse.
    float const fLow = ALPHA_CELL_INSET;
    float const fHigh = 0.25f - ALPHA_CELL_INSET;
    return pCorners[0].au == fLow && pCorners[0].av == fHigh && pCorners[2].au == fHigh && pCorners[2].av == fLow;
}
} // namespace

// Replaces s by s blocks of fine pixels with one two-triangle square when the block's vertices
// stay within Limits of that square. Steps are tried in the given order, so earlier steps claim
// pixels first. Pixels that fail the whole-pixel test, fail HasPlainAlpha or are listed in
// KeepFine stay fine.
std::vector<uint32_t> CoarseTerrainIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Fine,
                                           std::vector<uint16_t> const& KeepFine, std::vector<int32_t> const& Steps,
                                           STerrainLevelLimits const& Limits)
{
    // A pixel is identified by its group's first index. KeepFine is read six indices at a time, so
    // a trailing partial group is ignored.
    std::set<uint32_t> Kept;
    for (size_t i = 0; i + 6 <= KeepFine.size(); i += 6)
    {
        Kept.insert(KeepFine[i]);
    }
    std::vector<SLevelPixel> Pixels;
    std::map<std::pair<int32_t, int32_t>, size_t> Places;
    // Pixels mirrors Fine group for group, so group k is Pixels[k]; only eligible pixels also get
    // a place.
    for (size_t i = 0; i + 6 <= Fine.size(); i += 6)
    {
        SLevelPixel P;
        P.v = Fine[i];
        if (IsWholePixel(Vertices, Fine, i) && HasPlainAlpha(&Vertices[P.v]) && Kept.count(P.v) == 0)
        {
            SProvinceVertex const& NW = Vertices[P.v];
            // The place is NW plus half a pixel, rounded. emplace keeps the first pixel when two
            // pixels share a place.
            auto const Place = std::make_pair(static_cast<int32_t>(std::lround(NW.x + 0.5f)),
                                              static_cast<int32_t>(std::lround(NW.z + 0.5f)));
            Places.emplace(Place, Pixels.size());
        }
        Pixels.push_back(P);
    }

    std::vector<uint32_t> Out;
    // Steps below 2 would give one-pixel squares, so they are skipped.
    for (int32_t const s : Steps)
    {
        if (s < 2)
        {
            continue;
        }
        // Origins of the s-aligned cells that hold at least one free pixel. The set is rebuilt for
        // each step, so pixels taken by an earlier step no longer count.
        std::set<std::pair<int32_t, int32_t>> Cells;
        for (auto const& [Place, n] : Places)
        {
            if (!Pixels[n].bTaken)
            {
                Cells.emplace(FloorToStep(Place.first, s), FloorToStep(Place.second, s));
            }
        }
        // Members lists the block's pixels row by row (index dz * s + dx). A block is used only if
        // all s*s places exist and are free.
        std::vector<size_t> Members(static_cast<size_t>(s) * static_cast<size_t>(s));
        for (auto const& [ox, oz] : Cells)
        {
            bool bWhole = true;
            for (int32_t dz = 0; dz < s && bWhole; ++dz)
            {
                for (int32_t dx = 0; dx < s && bWhole; ++dx)
                {
                    auto const Found = Places.find({ox + dx, oz + dz});
                    bWhole = Found != Places.end() && !Pixels[Found->second].bTaken;
                    if (bWhole)
                    {
                        Members[static_cast<size_t>(dz * s + dx)] = Found->second;
                    }
                }
            }
            if (!bWhole)
            {
                continue;
            }
            // The square's corners come from the corner pixels: NW of the first, SW (v + 1) of the
            // bottom-left, SE (v + 2) of the last and NE (v + 3) of the top-right. For s = 2, i01
            // therefore uses Members[2] and i10 uses Members[1].
            uint32_t const i00 = Pixels[Members.front()].v;
            uint32_t const i01 = Pixels[Members[static_cast<size_t>((s - 1) * s)]].v + 1;
            uint32_t const i11 = Pixels[Members.back()].v + 2;
            uint32_t const i10 = Pixels[Members[static_cast<size_t>(s - 1)]].v + 3;
            SProvinceVertex const& C00 = Vertices[i00];
            SProvinceVertex const& C01 = Vertices[i01];
            SProvinceVertex const& C11 = Vertices[i11];
            SProvinceVertex const& C10 = Vertices[i10];
            auto const fSize = static_cast<float>(s);
            // Every corner of every member must share C00's pu and pv and lie within Limits of the
            // square's interpolation at its fraction (fx, fz) across the square.
            bool bWithin = true;
            for (size_t m = 0; m < Members.size() && bWithin; ++m)
            {
                for (uint32_t c = 0; c < 4 && bWithin; ++c)
                {
                    SProvinceVertex const& W = Vertices[Pixels[Members[m]].v + c];
                    bWithin = W.pu == C00.pu && W.pv == C00.pv;
                    float const fx = (W.x - C00.x) / fSize;
                    float const fz = (W.z - C00.z) / fSize;
                    // The square's triangles: NW-SW-SE below the diagonal, SE-NE-NW above it.
                    auto const Plane = [fx, fz, &C00, &C01, &C11, &C10](float SProvinceVertex::*pField) {
                        // When fz >= fx the point lies in NW-SW-SE: at (0,1) this gives C01 and at
                        // (1,1) it gives C11. Otherwise NW-NE-SE is used.
                        float const a = C00.*pField;
                        return fz >= fx ? a + fz * (C01.*pField - a) + fx * (C11.*pField - C01.*pField)
                                        : a + fx * (C10.*pField - a) + fz * (C11.*pField - C10.*pField);
                    };
                    // Vertices on the square's edge are held to fRimHeight for y; inner vertices
                    // use fInnerHeight.
                    bool const bRim = fx == 0.0f || fz == 0.0f || fx == 1.0f || fz == 1.0f;
                    float const fHeightLimit = bRim ? Limits.fRimHeight : Limits.fInnerHeight;
                    bWithin = bWithin && std::fabs(W.y - Plane(&SProvinceVertex::y)) <= fHeightLimit &&
                              std::fabs(W.nx - Plane(&SProvinceVertex::nx)) <= Limits.fNormal &&
                              std::fabs(W.ny - Plane(&SProvinceVertex::ny)) <= Limits.fNormal &&
                              std::fabs(W.nz - Plane(&SProvinceVertex::nz)) <= Limits.fNormal;
                }
            }
            if (!bWithin)
            {
                continue;
            }
            // Same winding as a fine pixel: NW-SW-SE, then SE-NE-NW.
            Out.insert(Out.end(), {i00, i01, i11, i11, i10, i00});
            for (size_t const n : Members)
            {
                Pixels[n].bTaken = true;
            }
        }
    }
    // Untaken groups, including ones that were never placed, follow in their Fine order; a
    // trailing partial group is dropped.
    size_t nPixel = 0;
    for (size_t i = 0; i + 6 <= Fine.size(); i += 6, ++nPixel)
    {
        if (!Pixels[nPixel].bTaken)
        {
            Out.insert(Out.end(), Fine.begin() + static_cast<std::ptrdiff_t>(i), Fine.begin() + static_cast<std::ptrdiff_t>(i + 6));
        }
    }
    return Out;
}

// The square sizes tried for each level, largest first; any other level gets none.
std::vector<int32_t> TerrainLevelSteps(int32_t nLevel)
{
    switch (nLevel)
    {
    case 1: return {2};
    case 2: return {4, 2};
    default: return {};
    }
}

STerrainLevelLimits TerrainLevelLimits(int32_t nLevel)
{
    // The rim stays on the pixels' edges (no gaps towards finer neighbours);
    // far squares may smooth more of the ground inside them.
    STerrainLevelLimits Limits;
    Limits.fRimHeight = 0.02f;
    Limits.fInnerHeight = nLevel >= 2 ? 0.25f : 0.1f;
    Limits.fNormal = nLevel >= 2 ? 0.08f : 0.04f;
    return Limits;
}

// A ten-thousandth of a pixel: the rounding of the plane's interpolation, far
// below what a screen pixel can show.
constexpr float PLANAR_LIMIT = 1.0e-4f;

// Merges only blocks whose vertices already lie on the square's triangles to within PLANAR_LIMIT,
// trying steps 8, 4 and then 2.
std::vector<uint32_t> PlanarTerrainIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Fine,
                                           std::vector<uint16_t> const& KeepFine)
{
    STerrainLevelLimits Limits;
    Limits.fRimHeight = PLANAR_LIMIT;
    Limits.fInnerHeight = PLANAR_LIMIT;
    Limits.fNormal = PLANAR_LIMIT;
    return CoarseTerrainIndices(Vertices, Fine, KeepFine, {8, 4, 2}, Limits);
}

// A level without steps returns Planar unchanged. Otherwise Planar's groups are read like fine
// ones, so any group that fails the whole-pixel test is copied through unchanged.
std::vector<uint32_t> TerrainLevelIndices(std::vector<SProvinceVertex> const& Vertices, std::vector<uint32_t> const& Planar,
                                          std::vector<uint16_t> const& KeepFine, int32_t nLevel)
{
    if (TerrainLevelSteps(nLevel).empty())
    {
        return Planar;
    }
    return CoarseTerrainIndices(Vertices, Planar, KeepFine, TerrainLevelSteps(nLevel), TerrainLevelLimits(nLevel));
}
