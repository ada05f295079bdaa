// The flag atlas: every country's flag in one texture of equal cells, the grid sized from the number of countries.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/maths.h"

struct IDirect3DTexture9;

// Country id k (k >= 1) owns cell k - 1, in rows of `columns` from the top
// left; id 0 (the country "---", which has no flag) shares cell 0.
class CFlagTexturemap
{
public:
    CFlagTexturemap(int32_t nCellWidth, int32_t nCellHeight);
    ~CFlagTexturemap();
    CFlagTexturemap(CFlagTexturemap const&) = delete;
    CFlagTexturemap& operator=(CFlagTexturemap const&) = delete;

    // (columns, rows) of the grid for n countries (id 0 included): at least
    // n - 1 cells, both powers of two.
    static std::pair<int32_t, int32_t> ComputeGrid(int32_t nCountries);
    // The smallest power of two not below x; 1 for x <= 1.
    static int32_t Pow2Ceiling(int32_t x);

    // Sizes the grid and the cell table for n countries.
    void SetGrid(int32_t nCountries);

    // The upper-left texture coordinate of the country's cell. An id whose
    // cell lies outside the grid (or a negative one) answers cell 0.
    CVector2<float> GetFlag(int32_t nId) const;
    // (columns, rows).
    std::pair<int32_t, int32_t> GetMatrixDimesions() const { return {m_nColumns, m_nRows}; }
    // Columns and rows times the cell size, in pixels.
    int32_t GetImageWidth() const { return m_nColumns * m_nCellWidth; }
    int32_t GetImageHeight() const { return m_nRows * m_nCellHeight; }
    int32_t GetCellWidth() const { return m_nCellWidth; }
    int32_t GetCellHeight() const { return m_nCellHeight; }
    // Null until the atlas is built or loaded.
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }

private:
    IDirect3DTexture9* m_pTexture = nullptr;
    std::vector<std::vector<CVector2<float>>> m_Cells;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    int32_t m_nCellWidth;
    int32_t m_nCellHeight;
};
