// CBorderCellBitmap: one four-byte cell per map pixel with the pixel's province and country borders, diagonal corner and shade.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/rect.h"

class CMap;
class CRZ5MapCache;

// What the cell bitmap reads of the map: the province under each pixel (or
// none), each province's land, discovery, fog and owner, the pixels' corner
// bytes and the local player's view. The border manager fills it from the
// game; tests fill it by hand.
struct SBorderCellInput
{
    struct SProvince
    {
        bool bLand = false;
        bool bTerraIncognita = false;
        bool bFogged = false;
        int32_t nOwner = 0;
    };

    // -1: the pixel has no province template.
    static constexpr int32_t NO_TEMPLATE = -1;

    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // Row-major, nWidth x nHeight: province id or NO_TEMPLATE.
    std::vector<int32_t> PixelProvince;
    // Row-major, nWidth x nHeight: the map cache's corner byte.
    std::vector<uint8_t> Corners;
    // Indexed by province id.
    std::vector<SProvince> Provinces;
    bool bGameStarted = false;
    int32_t nLocalPlayer = 0;
    // The terra incognita and fog of war switches.
    bool bTerraIncognitaShade = true;
    bool bFogShade = true;

    // A map of the size with no templates anywhere.
    static SBorderCellInput Blank(int32_t nWidth, int32_t nHeight);
    // The map's templates, owners, discovery and fog for the local player, and
    // the cache's corner bytes.
    static SBorderCellInput FromMap(CMap const& Map, CRZ5MapCache const& Cache);
    // Re-reads what changes while a game runs (owners, discovery, fog, the
    // switches, the local player and whether the game started).
    void RefreshProvinces(CMap const& Map);

    // Null outside the map and for pixels without a template.
    SProvince const* GetTemplate(int32_t x, int32_t y, int32_t& nID) const;
    // 0 outside the map.
    uint8_t GetCorner(int32_t x, int32_t y) const;
};

// The cell layout, byte by byte: province border directions, shade, country
// border directions, corner code (bits 0-2) with the country-corner flag (8).
// Direction bits: 1 right, 2 left, 4 below, 8 above.
class CBorderCellBitmap
{
public:
    static constexpr int32_t MAX_MAP_WIDTH = 2000;
    static constexpr int32_t MAX_MAP_HEIGHT = 1000;
    static constexpr uint8_t NEUTRAL_SHADE = 64;
    static constexpr uint8_t HIDDEN_SHADE = 255;
    static constexpr uint8_t COUNTRY_CORNER = 8;
    static constexpr uint32_t FLAG_OWNER = 1;
    static constexpr uint32_t FLAG_FOG = 2;
    static constexpr uint32_t FLAG_DISCOVERY = 4;

    using SCell = std::array<uint8_t, 4>;

    CBorderCellBitmap() = default;

    // Sizes the bitmap for the input's map; false (with a logged line, and an
    // empty bitmap) for a map beyond 2000 x 1000 pixels or an empty one.
    bool Create(SBorderCellInput const* pInput);
    bool IsCreated() const { return m_pInput != nullptr; }

    // Every cell from scratch; every cell changed.
    void FillBitmap();
    // The cells inside the rectangles ({x, y, width, height}); with bWhole
    // every cell is marked changed at the end.
    void UpdateBitmap(uint32_t nFlags, std::deque<CRect<int>> const& Rects, bool bWhole);

    // w = map width + 1 and h = map height + 1.
    int32_t GetCellsX() const { return m_nW; }
    int32_t GetCellsY() const { return m_nH; }
    // The bitmap's size: w and h rounded up to multiples of 16.
    int32_t GetStride() const { return m_nStride; }
    int32_t GetRows() const { return m_nRows; }
    // Outside the bitmap: a zero cell.
    SCell GetCell(int32_t x, int32_t y) const;
    SCell const* GetCells() const { return m_Cells.data(); }
    bool IsChanged(int32_t x, int32_t y) const;
    void ClearChanged(int32_t x, int32_t y);
    // Whether row y holds a changed cell: the rows a texture update sends.
    bool IsRowChanged(int32_t y) const;
    void ClearAllChanged();
    void MarkAllChanged();
    int64_t CountChanged() const;

private:
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_nStride && y < m_nRows; }
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nStride) + static_cast<size_t>(x); }
    SCell& Cell(int32_t x, int32_t y) { return m_Cells[Index(x, y)]; }
    // Byte b of a neighbour cell; 0 outside the bitmap.
    uint8_t Byte(int32_t x, int32_t y, int32_t b) const { return Inside(x, y) ? m_Cells[Index(x, y)][static_cast<size_t>(b)] : 0; }
    void MarkChanged(int32_t x, int32_t y);
    // Visits a cell once per pass: false when it was visited already.
    bool Visit(int32_t x, int32_t y);
    template <typename F>
    void ForEachDirtyCell(std::deque<CRect<int>> const& Rects, F&& Fn);

    // Province and template reads around a cell.
    struct SNeighbourhood
    {
        std::array<SBorderCellInput::SProvince const*, 5> Templates{};
        std::array<int32_t, 5> IDs{};
        int32_t nNulls = 0;
    };
    SNeighbourhood Neighbourhood(int32_t x, int32_t y) const;
    int32_t Shade(SNeighbourhood const& N, bool bNullFogged, bool bTI, bool bFog) const;
    // Applies the four diagonal tests to byte nByte (0 or 2) of cell (x, y);
    // returns the corner code of the last test that matched (0 for none).
    int32_t CutCorners(int32_t x, int32_t y, int32_t nByte, uint8_t nCorner);
    void MirrorBorders(int32_t x, int32_t y, int32_t nByte);
    void WrapSeam(bool bMark);

    SBorderCellInput const* m_pInput = nullptr;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_nStride = 0;
    int32_t m_nRows = 0;
    std::vector<SCell> m_Cells;
    std::vector<uint8_t> m_Changed;
    std::vector<uint8_t> m_Visited;
    std::vector<uint8_t> m_RowChanged;
};
