// The flag atlas's grid and cells.
#include "views/map/flagtexturemap.h"

#include <cmath>

#include "shell/d3d9/d3d9.h"

CFlagTexturemap::CFlagTexturemap(int32_t nCellWidth, int32_t nCellHeight)
    : m_nCellWidth(nCellWidth)
    , m_nCellHeight(nCellHeight)
{
}

CFlagTexturemap::~CFlagTexturemap()
{
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

int32_t CFlagTexturemap::Pow2Ceiling(int32_t x)
{
    int32_t nPower = 1;
    while (nPower < x && nPower < (1 << 30))
    {
        nPower <<= 1;
    }
    return nPower;
}

std::pair<int32_t, int32_t> CFlagTexturemap::ComputeGrid(int32_t nCountries)
{
    int32_t const n = nCountries > 0 ? nCountries : 0;
    int32_t const r = static_cast<int32_t>(std::sqrt(static_cast<float>(n)));
    bool const bPowerOfTwo = r >= 1 && (r & (r - 1)) == 0;
    if (bPowerOfTwo)
    {
        int32_t const nColumns = static_cast<int64_t>(n) <= static_cast<int64_t>(r) * r ? r : Pow2Ceiling(r + 1);
        return {nColumns, r};
    }
    int32_t const nRows = Pow2Ceiling(r);
    return {Pow2Ceiling(nRows - 1), nRows};
}

void CFlagTexturemap::SetGrid(int32_t nCountries)
{
    std::pair<int32_t, int32_t> const Grid = ComputeGrid(nCountries);
    m_nColumns = Grid.first;
    m_nRows = Grid.second;
    m_Cells.assign(static_cast<size_t>(m_nRows), std::vector<CVector2<float>>(static_cast<size_t>(m_nColumns)));
    for (int32_t nRow = 0; nRow < m_nRows; ++nRow)
    {
        for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn)
        {
            m_Cells[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)] =
                CVector2<float>(static_cast<float>(nColumn) / static_cast<float>(m_nColumns),
                                static_cast<float>(nRow) / static_cast<float>(m_nRows));
        }
    }
}

CVector2<float> CFlagTexturemap::GetFlag(int32_t nId) const
{
    if (m_nColumns <= 0 || m_nRows <= 0)
    {
        return CVector2<float>(0.0f, 0.0f);
    }
    int64_t nIndex = nId >= 1 ? static_cast<int64_t>(nId) - 1 : 0;
    if (nIndex >= static_cast<int64_t>(m_nColumns) * m_nRows)
    {
        nIndex = 0;
    }
    return m_Cells[static_cast<size_t>(nIndex / m_nColumns)][static_cast<size_t>(nIndex % m_nColumns)];
}
