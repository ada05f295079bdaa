// CMapGrid: the map and its geometry cache as flat per-pixel tables for the renderer's builders.
#include "views/map/mapgrid.h"

#include <algorithm>
#include <cmath>

#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"

// Negative sizes become 0. Pixel tables hold width × height entries. The grid tables (heights,
// normals, corners) hold one more in each direction, because grid points are pixel corners: a 4 ×
// 3 map has 12 pixels and 20 grid points. Blank values match the getters' out-of-map answers:
// province -1, river 255, tree density 0.
CMapGrid::CMapGrid(int32_t nWidth, int32_t nHeight)
    : m_nWidth(std::max(nWidth, 0))
    , m_nHeight(std::max(nHeight, 0))
{
    size_t const nPixels = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    size_t const nGrid = static_cast<size_t>(m_nWidth + 1) * static_cast<size_t>(m_nHeight + 1);
    m_ProvinceOf.assign(nPixels, -1);
    m_TerrainOf.assign(nPixels, -1);
    m_Water.assign(nPixels, 0);
    m_River.assign(nPixels, 255);
    m_TreeDensity.assign(nPixels, 0);
    m_PTI.assign(nPixels, 0);
    m_Heights.assign(nGrid, 0.0f);
    m_Normals.assign(nGrid * 3, 0.0f);
    // Each normal starts as (0, 1, 0), three floats per grid point, pointing straight up.
    for (size_t i = 0; i < nGrid; ++i)
    {
        m_Normals[i * 3 + 1] = 1.0f;
    }
    m_Corners.assign(nGrid, 0);
}

// Clamping makes every read, and every SetHeight or SetCorner, outside the grid land on the
// nearest edge point instead of past the table. Rows are width + 1 long.
size_t CMapGrid::GridIndex(int32_t gx, int32_t gy) const
{
    gx = std::clamp(gx, 0, m_nWidth);
    gy = std::clamp(gy, 0, m_nHeight);
    return static_cast<size_t>(gy) * static_cast<size_t>(m_nWidth + 1) + static_cast<size_t>(gx);
}

std::array<float, 3> CMapGrid::GetNormal(int32_t gx, int32_t gy) const
{
    size_t const n = GridIndex(gx, gy) * 3;
    return {m_Normals[n], m_Normals[n + 1], m_Normals[n + 2]};
}

// Pixel coordinates index the grid-sized corner table directly, so only its first width columns
// and height rows are ever read here.
uint8_t CMapGrid::GetCorner(int32_t x, int32_t y) const
{
    return IsInside(x, y) ? m_Corners[GridIndex(x, y)] : uint8_t{0};
}

// The water flag follows the terrain list, so terrains must be filled before terrain is set. An
// index outside the list, -1 included, marks land.
void CMapGrid::SetTerrain(int32_t x, int32_t y, int32_t nTerrain)
{
    m_TerrainOf[Index(x, y)] = static_cast<int16_t>(nTerrain);
    bool const bWater = nTerrain >= 0 && static_cast<size_t>(nTerrain) < m_Terrains.size() &&
                        m_Terrains[static_cast<size_t>(nTerrain)].bWater;
    m_Water[Index(x, y)] = bWater ? 1 : 0;
}

float CMapGrid::GetTopology(float x, float y) const
{
    // The same bilinear reading as the geometry cache's, on this grid.
    float const a = x + 1.5f;
    float const b = y + 1.5f;
    // Shifting by 1.5 and truncating picks the grid cell. At x = 0, y = 0 that gives i = j = 1 and
    // weights of 0.5 each way, the mean of grid points (0,0), (1,0), (0,1) and (1,1). Points below
    // -0.5, or at or beyond width − 0.5 or height − 0.5, read 0.
    float const fi = std::trunc(a);
    float const fj = std::trunc(b);
    if (!(fi >= 1.0f && fj >= 1.0f && fi < static_cast<float>(m_nWidth + 1) && fj < static_cast<float>(m_nHeight + 1)))
    {
        return 0.0f;
    }
    int32_t const i = static_cast<int32_t>(fi);
    int32_t const j = static_cast<int32_t>(fj);
    // fLeft and fRight interpolate down columns i − 1 and i by the fraction in y, and the result
    // blends them by the fraction in x.
    float const fLeft = GetHeight(i - 1, j - 1) + (GetHeight(i - 1, j) - GetHeight(i - 1, j - 1)) * (b - fj);
    float const fRight = GetHeight(i, j - 1) + (GetHeight(i, j) - GetHeight(i, j - 1)) * (b - fj);
    return fLeft + (fRight - fLeft) * (a - fi);
}

void CMapGrid::DeriveProvinces()
{
    // The table only grows, to the largest id on the map. Entries beyond it are kept, and
    // unassigned pixels (-1) never raise the maximum.
    int32_t nMax = 0;
    for (int32_t const n : m_ProvinceOf)
    {
        nMax = std::max(nMax, n);
    }
    if (m_Provinces.size() < static_cast<size_t>(nMax) + 1)
    {
        m_Provinces.resize(static_cast<size_t>(nMax) + 1);
    }
    std::vector<std::vector<CPixel>> Pixels(m_Provinces.size());
    for (SProvinceInfo& Info : m_Provinces)
    {
        // Adjacency is rebuilt from scratch. Pixel lists are collected per id, skipping id 0 and
        // unassigned pixels.
        Info.Adjacent.clear();
    }
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        for (int32_t x = 0; x < m_nWidth; ++x)
        {
            int32_t const n = GetProvince(x, y);
            if (n <= 0)
            {
                continue;
            }
            Pixels[static_cast<size_t>(n)].emplace_back(x, y);
            // Provinces touching on a side are adjacent.
            for (int32_t const m : {GetProvince(x + 1, y), GetProvince(x, y + 1)})
            {
                auto& A = m_Provinces[static_cast<size_t>(n)].Adjacent;
                // Only the right and lower neighbours are looked at, so each pixel pair is seen
                // once. A new pair enters both lists together, so searching n's list alone keeps
                // both free of duplicates. Neighbours off the map read -1 and are skipped.
                if (m > 0 && m != n && std::find(A.begin(), A.end(), m) == A.end())
                {
                    A.push_back(m);
                    m_Provinces[static_cast<size_t>(m)].Adjacent.push_back(n);
                }
            }
        }
    }
    for (size_t n = 1; n < m_Provinces.size(); ++n)
    {
        SProvinceInfo& Info = m_Provinces[n];
        Info.nID = static_cast<int32_t>(n);
        // A sea start of 0 or below makes every id land; otherwise ids below it are land.
        Info.bLand = m_nSeaStart <= 0 || static_cast<int32_t>(n) < m_nSeaStart;
        if (Pixels[n].empty())
        {
            // A province without pixels keeps its earlier offsets, reference, centre and box; only
            // its id and land flag are set.
            continue;
        }
        int64_t nSumX = 0;
        int64_t nSumY = 0;
        Info.nBoxLeft = Pixels[n].front().x;
        Info.nBoxRight = Pixels[n].front().x;
        Info.nBoxTop = Pixels[n].front().y;
        Info.nBoxBottom = Pixels[n].front().y;
        for (CPixel const& P : Pixels[n])
        {
            nSumX += P.x;
            nSumY += P.y;
            // The box is inclusive: right and bottom are the largest pixel coordinates.
            Info.nBoxLeft = std::min(Info.nBoxLeft, P.x);
            Info.nBoxRight = std::max(Info.nBoxRight, P.x);
            Info.nBoxTop = std::min(Info.nBoxTop, P.y);
            Info.nBoxBottom = std::max(Info.nBoxBottom, P.y);
        }
        auto const nCount = static_cast<int64_t>(Pixels[n].size());
        // The reference is the pixel mean, truncated toward zero: pixels (0,0), (1,0) and (3,0)
        // give (1,0).
        Info.Reference = CPixel(static_cast<int32_t>(nSumX / nCount), static_cast<int32_t>(nSumY / nCount));
        Info.Centre = Pixels[n].front();
        // The centre is the province pixel nearest the mean by |dx| + |dy|. The strict comparison
        // keeps the first in row order on ties. The centre always lies inside the province, even
        // when the mean does not.
        int64_t nBest = INT64_MAX;
        Info.Offsets.clear();
        for (CPixel const& P : Pixels[n])
        {
            CPixel const Offset = P - Info.Reference;
            Info.Offsets.push_back(Offset);
            int64_t const nDistance = std::abs(int64_t{Offset.x}) + std::abs(int64_t{Offset.y});
            if (nDistance < nBest)
            {
                nBest = nDistance;
                Info.Centre = P;
            }
        }
    }
}

// The snapshot is built in this order: trees, terrains, per-pixel tables, items, cache geometry,
// then province templates.
CMapGrid CMapGrid::FromMap(CMap const& Map, CRZ5MapCache const& Cache)
{
    CMapGrid Grid(Map.GetWidth(), Map.GetHeight());
    Grid.m_nSeaStart = Map.GetSeaStart();
    std::vector<CTree const*> const TreeList = Map.GetTreeList();
    for (CTree const* pTree : TreeList)
    {
        Grid.m_Trees.push_back({pTree->GetName(), pTree->GetTexture(), pTree->GetDensity()});
    }
    std::vector<CTerrain const*> const TerrainList = Map.GetTerrainList();
    for (CTerrain const* pTerrain : TerrainList)
    {
        STerrainInfo Info;
        Info.Tag = pTerrain->GetTag();
        Info.bWater = pTerrain->IsWater();
        Info.bHasTexture = pTerrain->HasTexture();
        // A terrain's tree is the first tree of the same name; an empty tree name leaves -1.
        for (size_t t = 0; t < TreeList.size(); ++t)
        {
            if (!pTerrain->GetTree().IsEmpty() && TreeList[t]->GetName() == pTerrain->GetTree())
            {
                Info.nTree = static_cast<int32_t>(t);
                break;
            }
        }
        for (CTerrain::SMapObject const& Object : pTerrain->GetMapObjects())
        {
            Info.Objects.push_back({Object.m_Name, Object.m_fValue});
        }
        Grid.m_Terrains.push_back(std::move(Info));
    }
    for (int32_t y = 0; y < Grid.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Grid.m_nWidth; ++x)
        {
            CPixel const Pixel(x, y);
            size_t const i = Grid.Index(x, y);
            Grid.m_ProvinceOf[i] = Map.GetProvinceID(x, y);
            CTerrain const* const pTerrain = Map.GetTerrain(Pixel);
            // Each pixel's terrain pointer is found by a linear search of the terrain list, so the
            // index matches GetTerrains. A terrain not in the list becomes -1.
            auto const Found = std::find(TerrainList.begin(), TerrainList.end(), pTerrain);
            Grid.m_TerrainOf[i] = Found == TerrainList.end() ? int16_t{-1} : static_cast<int16_t>(Found - TerrainList.begin());
            // Water comes from the geometry cache here, not from the terrain's water flag as
            // SetTerrain takes it.
            Grid.m_Water[i] = Cache.IsWater(x, y) ? 1 : 0;
            // River and tree values are clamped into a byte.
            Grid.m_River[i] = static_cast<uint8_t>(std::clamp(Map.GetRiver(Pixel), 0, 255));
            Grid.m_TreeDensity[i] = static_cast<uint8_t>(std::clamp(Map.GetTreeDensity(Pixel), 0, 255));
        }
    }
    for (CPixel const& Pixel : Map.GetPTI(0, 0, Grid.m_nWidth, Grid.m_nHeight))
    {
        Grid.m_PTI[Grid.Index(Pixel.x, Pixel.y)] = 1;
    }
    // Cache geometry whose size differs from this map's grid is ignored, and the blank values
    // stay.
    if (Cache.GetHeights().size() == Grid.m_Heights.size())
    {
        Grid.m_Heights = Cache.GetHeights();
    }
    if (Cache.GetNormals().size() == Grid.m_Normals.size())
    {
        Grid.m_Normals = Cache.GetNormals();
    }
    if (Cache.GetCorners().size() == Grid.m_Corners.size())
    {
        Grid.m_Corners = Cache.GetCorners();
    }
    Grid.m_RiverSources = Cache.GetRiverPixels();
    // The table has one entry per possible id, at least one. Ids without a template keep id 0 and
    // no pixels.
    Grid.m_Provinces.resize(static_cast<size_t>(std::max(Map.GetMaxNumberOfProvinces(), 1)));
    for (int32_t n = 1; n < Map.GetMaxNumberOfProvinces(); ++n)
    {
        CProvinceTemplate const* const pTemplate = Map.GetTemplate(n);
        if (pTemplate == nullptr)
        {
            continue;
        }
        SProvinceInfo& Info = Grid.m_Provinces[static_cast<size_t>(n)];
        Info.nID = n;
        Info.bLand = pTemplate->IsLand();
        Info.nColour = pTemplate->GetColour();
        Info.Offsets = pTemplate->GetPixels();
        Info.Reference = pTemplate->GetCentre();
        Info.Centre = pTemplate->GetAnchor();
        CRect<int> const Box = pTemplate->GetBoundingBox();
        Info.nBoxLeft = Box.GetLeft();
        // Here right and bottom are left and top plus the box's width and height.
        Info.nBoxRight = Box.GetLeft() + Box.GetWidth();
        Info.nBoxTop = Box.GetTop();
        Info.nBoxBottom = Box.GetTop() + Box.GetHeight();
        for (int32_t a = 0; a < pTemplate->GetNumberOfAdjacencies(); ++a)
        {
            Info.Adjacent.push_back(pTemplate->GetNeighbour(a));
        }
    }
    return Grid;
}
