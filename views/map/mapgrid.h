// CMapGrid: what the map renderer reads of the map and its geometry cache while it loads, in flat per-pixel tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "game/map/mappixel.h"

class CMap;
class CRZ5MapCache;

// One snapshot of the map for the mesh, scenery, coast and river builders.
// Reading through it keeps the builders testable on small hand-made maps and
// keeps every out-of-map read answered instead of indexing past a table.
class CMapGrid
{
public:
    struct STerrainInfo
    {
        CString Tag;
        bool bWater = false;
        bool bHasTexture = true;
        // Position in the tree list, -1 for none.
        int32_t nTree = -1;
        struct SObject
        {
            CString Name;
            float fChance = 0.0f;
        };
        std::vector<SObject> Objects;
    };
    struct STreeInfo
    {
        CString Name;
        CString Texture;
        float fDensity = 1.0f;
    };
    struct SProvinceInfo
    {
        int32_t nID = 0;
        bool bLand = false;
        uint32_t nColour = 0;
        // Offsets from the reference pixel.
        std::vector<CPixel> Offsets;
        CPixel Reference;
        CPixel Centre;
        int32_t nBoxLeft = 0;
        int32_t nBoxRight = 0;
        int32_t nBoxTop = 0;
        int32_t nBoxBottom = 0;
        std::vector<int32_t> Adjacent;
    };

    CMapGrid() = default;
    // A blank map of the size: no provinces, land everywhere, heights 0.
    CMapGrid(int32_t nWidth, int32_t nHeight);
    static CMapGrid FromMap(CMap const& Map, CRZ5MapCache const& Cache);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

    // -1 outside the map and for unassigned pixels.
    int32_t GetProvince(int32_t x, int32_t y) const { return IsInside(x, y) ? m_ProvinceOf[Index(x, y)] : -1; }
    // Position in the terrain list, -1 outside the map and for none.
    int32_t GetTerrain(int32_t x, int32_t y) const { return IsInside(x, y) ? m_TerrainOf[Index(x, y)] : -1; }
    bool IsWater(int32_t x, int32_t y) const { return IsInside(x, y) && m_Water[Index(x, y)] != 0; }
    // 255 outside the map.
    int32_t GetRiver(int32_t x, int32_t y) const { return IsInside(x, y) ? m_River[Index(x, y)] : 255; }
    int32_t GetTreeDensity(int32_t x, int32_t y) const { return IsInside(x, y) ? m_TreeDensity[Index(x, y)] : 0; }
    bool IsPTI(int32_t x, int32_t y) const { return IsInside(x, y) && m_PTI[Index(x, y)] != 0; }
    // Grid point (gx, gy) is the lower-right corner of pixel (gx, gy); points
    // outside the grid read the nearest one inside.
    float GetHeight(int32_t gx, int32_t gy) const { return m_Heights[GridIndex(gx, gy)]; }
    std::array<float, 3> GetNormal(int32_t gx, int32_t gy) const;
    // The pixel's diagonal byte; 0 outside the map.
    uint8_t GetCorner(int32_t x, int32_t y) const;
    // Bilinear height between grid points.
    float GetTopology(float x, float y) const;

    void SetProvince(int32_t x, int32_t y, int32_t nID) { m_ProvinceOf[Index(x, y)] = nID; }
    void SetTerrain(int32_t x, int32_t y, int32_t nTerrain);
    void SetRiver(int32_t x, int32_t y, int32_t nValue) { m_River[Index(x, y)] = static_cast<uint8_t>(nValue); }
    void SetTreeDensity(int32_t x, int32_t y, int32_t n) { m_TreeDensity[Index(x, y)] = static_cast<uint8_t>(n); }
    void SetPTI(int32_t x, int32_t y, bool b) { m_PTI[Index(x, y)] = b ? 1 : 0; }
    void SetHeight(int32_t gx, int32_t gy, float f) { m_Heights[GridIndex(gx, gy)] = f; }
    void SetCorner(int32_t x, int32_t y, uint8_t n) { m_Corners[GridIndex(x, y)] = n; }

    std::vector<STerrainInfo>& AccessTerrains() { return m_Terrains; }
    std::vector<STerrainInfo> const& GetTerrains() const { return m_Terrains; }
    std::vector<STreeInfo>& AccessTrees() { return m_Trees; }
    std::vector<STreeInfo> const& GetTrees() const { return m_Trees; }
    // Indexed by id; entry 0 and ids without a template are empty (id 0).
    std::vector<SProvinceInfo>& AccessProvinces() { return m_Provinces; }
    std::vector<SProvinceInfo> const& GetProvinces() const { return m_Provinces; }
    std::vector<CPixel>& AccessRiverSources() { return m_RiverSources; }
    std::vector<CPixel> const& GetRiverSources() const { return m_RiverSources; }
    int32_t GetSeaStart() const { return m_nSeaStart; }
    void SetSeaStart(int32_t n) { m_nSeaStart = n; }
    // Fills every province's offsets, reference, centre and box from the pixel table.
    void DeriveProvinces();

private:
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x); }
    size_t GridIndex(int32_t gx, int32_t gy) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nSeaStart = 0;
    std::vector<int32_t> m_ProvinceOf;
    std::vector<int16_t> m_TerrainOf;
    std::vector<uint8_t> m_Water;
    std::vector<uint8_t> m_River;
    std::vector<uint8_t> m_TreeDensity;
    std::vector<uint8_t> m_PTI;
    std::vector<float> m_Heights;
    std::vector<float> m_Normals;
    std::vector<uint8_t> m_Corners;
    std::vector<STerrainInfo> m_Terrains;
    std::vector<STreeInfo> m_Trees;
    std::vector<SProvinceInfo> m_Provinces;
    std::vector<CPixel> m_RiverSources;
};
