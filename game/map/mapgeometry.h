// CRZ5MapCache: what the map renderer derives from the bitmaps — vertex heights, normals, water, river pixels and border corners — kept in "map.bin".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "game/map/mappixel.h"

class CMap;

class CRZ5MapCache
{
public:
    static constexpr char const* FILE_NAME = "map.bin";
    static constexpr int32_t HEADER_SIZE = 20;

    // Reads "map.bin" from the map's cache folder when it is valid and newer
    // than the map files; otherwise computes everything and writes it.
    explicit CRZ5MapCache(CMap const& Map);
    CRZ5MapCache(CRZ5MapCache const&) = delete;
    CRZ5MapCache& operator=(CRZ5MapCache const&) = delete;
    ~CRZ5MapCache();

    // The cache made last, or null.
    static CRZ5MapCache* Get();

    void CalculateData();
    // False when the file is missing, of another version, or its counts do
    // not fit the map or the file; nothing is then kept from it.
    bool ReadFile();
    bool WriteFile() const;
    // Frees the normals and the river pixels once the meshes are built.
    void FreeData();

    bool WasRead() const { return m_bRead; }
    int32_t GetGridWidth() const { return m_nGridWidth; }
    int32_t GetGridHeight() const { return m_nGridHeight; }
    float GetVertexHeight(int32_t x, int32_t y) const { return m_Heights[Index(x, y)]; }
    std::array<float, 3> GetLowerRightNormal(int32_t x, int32_t y) const;
    uint8_t GetCorner(int32_t x, int32_t y) const { return m_Corners[Index(x, y)]; }
    bool IsWater(int32_t x, int32_t y) const;
    std::vector<CPixel> const& GetRiverPixels() const { return m_RiverPixels; }
    std::vector<float> const& GetHeights() const { return m_Heights; }
    std::vector<float> const& GetNormals() const { return m_Normals; }
    std::vector<uint8_t> const& GetCorners() const { return m_Corners; }
    // Bilinear height from the vertex grid.
    float GetTopology(float x, float y) const;
    CString const& GetFileName() const { return m_FileName; }

private:
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nGridWidth) + static_cast<size_t>(x); }
    void CalculateWater();
    bool IsValid() const;

    CMap const& m_Map;
    std::vector<float> m_Heights;
    std::vector<float> m_Normals;
    // One bit per pixel of the map, whatever its size.
    std::vector<bool> m_Water;
    std::vector<uint8_t> m_Corners;
    std::vector<CPixel> m_RiverPixels;
    int32_t m_nGridWidth = 0;
    int32_t m_nGridHeight = 0;
    CString m_FileName;
    bool m_bRead = false;

    static CRZ5MapCache* _pMapCache;
};
