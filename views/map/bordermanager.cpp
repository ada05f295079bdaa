// CBorderManager: the border directions texture, one texel per map pixel, drawn from the border cells.
#include "views/map/bordermanager.h"

#include <algorithm>
#include <cstring>

#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/texturefilters.h"
#include "views/map/mapaxes.h"

namespace
{
// Subtracted from vTop in WaterBorderQuads, shifting the whole sampled v range of both quads by
// the same amount.
constexpr float WATER_BORDER_V_EXTRA = 0.0293f;
// The z the water-border quads are centred on: with a culling height of 60 they run from z 0 to z
// 60.
constexpr float WATER_BORDER_Z = 30.0f;
} // namespace

// The order matters. The lost-device callback is registered before anything can fail, so the
// destructor always has one to remove. The texels are sized before FillTexture writes them, and
// the textures exist before it uploads. UpdateTexture then adds green, red and alpha for every
// cell still flagged changed, over the rectangle starting at cell (1, 1). When Create fails,
// m_Texels and m_DirtyRows stay empty and no texture or effect is made.
CBorderManager::CBorderManager(CGraphicsObject* pGraphics, SBorderCellInput Input)
    : m_pGraphics(pGraphics)
    , m_Input(std::move(Input))
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->AddLostDeviceInterface(this);
    }
    if (!m_Cells.Create(&m_Input))
    {
        return;
    }
    m_Cells.FillBitmap();
    m_Texels.assign(static_cast<size_t>(TEXTURE_WIDTH) * TEXTURE_HEIGHT, CLEAR_TEXEL);
    m_DirtyRows.assign(static_cast<size_t>(TEXTURE_HEIGHT), 0);
    CreateTexture();
    FillTexture();
    UpdateTexture({CRect<int>(1, 1, m_Cells.GetCellsX() - 2, m_Cells.GetCellsY() - 2)});
    LoadEffect();
}

CBorderManager::~CBorderManager()
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
    }
    ReleaseEffectTextures();
    ReleaseTextures();
}

uint32_t CBorderManager::GetTexel(int32_t x, int32_t y) const
{
    // The texels are empty only when the cells were refused. Reads then, and reads outside the
    // 2048 x 1024 grid, answer the clear texel instead of indexing.
    if (m_Texels.empty() || x < 0 || y < 0 || x >= TEXTURE_WIDTH || y >= TEXTURE_HEIGHT)
    {
        return CLEAR_TEXEL;
    }
    return m_Texels[static_cast<size_t>(y) * TEXTURE_WIDTH + static_cast<size_t>(x)];
}

void CBorderManager::CreateTexture()
{
    IDirect3DDevice9* const pDevice = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
    if (pDevice == nullptr || !HasBorders())
    {
        return;
    }
    for (IDirect3DTexture9** ppTexture : {&m_pTexture, &m_pCopy})
    {
        *ppTexture = nullptr;
        // Both textures are dynamic in the default pool, which a device reset drops, so
        // OnResetDevice remakes them here. If either creation fails both are released, so the two
        // exist together or not at all.
        if (pDevice->CreateTexture(TEXTURE_WIDTH, TEXTURE_HEIGHT, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   ppTexture, nullptr) != 0 ||
            *ppTexture == nullptr)
        {
            *ppTexture = nullptr;
            Log(__FILE__, __LINE__, LOG_KEY_ERROR)
                << "Error in CBorderManager::CreateTexture. D3DFMT_A8R8G8B8 doesn't seem to be supported by your "
                   "graphics-card, or you are out of gfx memory. The map draws without borders.";
            ReleaseTextures();
            return;
        }
    }
    // Only the copy is set to point sampling; the main texture's filters are not touched here.
    Mvask::SetTextureFilters(m_pCopy, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
}

void CBorderManager::ReleaseTextures()
{
    for (IDirect3DTexture9** ppTexture : {&m_pCopy, &m_pTexture})
    {
        if (*ppTexture != nullptr)
        {
            (*ppTexture)->Release();
            *ppTexture = nullptr;
        }
    }
}

// Rebuilds every texel. Each one is cleared to green 64, then each cell with a nonzero first byte
// gets blue C[0] x 16 and alpha (C[3] & 15) x 16. For C[0] = 3 and C[3] = 2 that is 0x30 | 0x4000
// | 0x20000000 = 0x20004030. Rows and columns stop two short of the cell counts and at the
// texture's size.
void CBorderManager::FillTexture()
{
    std::fill(m_Texels.begin(), m_Texels.end(), CLEAR_TEXEL);
    m_nTexelsDrawn = 0;
    int32_t const nRows = std::min(m_Cells.GetCellsY() - 2, TEXTURE_HEIGHT);
    int32_t const nColumns = std::min(m_Cells.GetCellsX() - 2, TEXTURE_WIDTH);
    CBorderCellBitmap::SCell const* pCells = m_Cells.GetCells();
    for (int32_t y = 0; y < nRows; ++y)
    {
        CBorderCellBitmap::SCell const* pRow = pCells + static_cast<size_t>(y) * static_cast<size_t>(m_Cells.GetStride());
        uint32_t* pTexels = &m_Texels[static_cast<size_t>(y) * TEXTURE_WIDTH];
        for (int32_t x = 0; x < nColumns; ++x)
        {
            CBorderCellBitmap::SCell const& C = pRow[x];
            if (C[0] != 0)
            {
                pTexels[x] = (static_cast<uint32_t>(C[0]) * 16u) | CLEAR_TEXEL | (static_cast<uint32_t>(C[3] & 15u) << 28);
                ++m_nTexelsDrawn;
            }
        }
    }
    std::fill(m_DirtyRows.begin(), m_DirtyRows.end(), 1);
    UploadChangedRows();
}

// Rewrites only cells flagged changed, clearing each flag so a cell under two rectangles is
// written once. Green is C[1] once the game has started and 64 before it. Red is C[2] x 16 and
// alpha (C[3] & 15) x 16. For a started game with C[1] = 200, C[2] = 5 and C[3] = 1, the top three
// bytes become 0x10, 0x50 and 0xC8 above the kept blue.
void CBorderManager::UpdateTexture(std::deque<CRect<int>> const& Rects)
{
    bool const bStarted = m_Input.bGameStarted;
    uint32_t const g = bStarted ? 1u : 0u;
    uint32_t const nBase = bStarted ? 0u : 64u;
    m_nTexelsDrawn = 0;
    for (CRect<int> const& Rect : Rects)
    {
        // Rows run from top to top + height, exclusive. Columns are widened by one to the left and
        // run to left + width inclusive, capped at the last column. The sums are taken in 64 bits
        // so they cannot overflow.
        int32_t const nTop = std::max(Rect.GetTop(), 0);
        int32_t const nBottom = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Rect.GetTop()) + Rect.GetHeight(), TEXTURE_HEIGHT));
        int32_t const nLeft = std::max(Rect.GetLeft() - 1, 0);
        int32_t const nRight = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Rect.GetLeft()) + Rect.GetWidth(), TEXTURE_WIDTH - 1));
        for (int32_t y = nTop; y < nBottom; ++y)
        {
            for (int32_t x = nLeft; x <= nRight; ++x)
            {
                if (!m_Cells.IsChanged(x, y))
                {
                    continue;
                }
                m_Cells.ClearChanged(x, y);
                CBorderCellBitmap::SCell const C = m_Cells.GetCell(x, y);
                uint32_t const nColour = ((nBase + C[1] * g) << 8) | (static_cast<uint32_t>(C[2]) << 20) |
                                         (static_cast<uint32_t>(C[3] & 15u) << 28);
                uint32_t& nTexel = m_Texels[static_cast<size_t>(y) * TEXTURE_WIDTH + static_cast<size_t>(x)];
                // Blue (the province borders) is kept.
                nTexel = (nTexel & 0xffu) | (nColour & 0xffffff00u);
                m_DirtyRows[static_cast<size_t>(y)] = 1;
                ++m_nTexelsDrawn;
            }
        }
    }
    UploadChangedRows();
}

// Writes rows nFirst up to nLast, exclusive, at full width into each texture that exists. A
// texture that cannot be locked is logged and skipped, while the other is still written.
void CBorderManager::UploadRows(int32_t nFirst, int32_t nLast)
{
    for (IDirect3DTexture9* pTexture : {m_pTexture, m_pCopy})
    {
        if (pTexture == nullptr)
        {
            continue;
        }
        RECT const Area{0, nFirst, TEXTURE_WIDTH, nLast};
        D3DLOCKED_RECT Locked{};
        if (pTexture->LockRect(0, &Locked, &Area, 0) != 0 || Locked.pBits == nullptr)
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The border directions texture could not be written.";
            continue;
        }
        auto* pBytes = static_cast<uint8_t*>(Locked.pBits);
        for (int32_t y = nFirst; y < nLast; ++y)
        {
            // The locked pitch may be wider than an 8192-byte row, so each row is copied on its
            // own at that pitch.
            std::memcpy(pBytes + static_cast<ptrdiff_t>(y - nFirst) * Locked.Pitch, &m_Texels[static_cast<size_t>(y) * TEXTURE_WIDTH],
                        TEXTURE_WIDTH * sizeof(uint32_t));
        }
        pTexture->UnlockRect(0);
    }
}

// Sends each run of consecutive dirty rows with one lock per texture. The loop goes one past the
// last row, which counts as clean, so a run reaching the bottom is closed too. Dirty rows 3, 4, 5
// and 9 upload [3, 6) and [9, 10) and leave m_nRowsUploaded at 4.
void CBorderManager::UploadChangedRows()
{
    m_nRowsUploaded = 0;
    int32_t nFirst = -1;
    for (int32_t y = 0; y <= TEXTURE_HEIGHT; ++y)
    {
        bool const bDirty = y < TEXTURE_HEIGHT && m_DirtyRows[static_cast<size_t>(y)] != 0;
        if (bDirty && nFirst < 0)
        {
            nFirst = y;
        }
        if (!bDirty && nFirst >= 0)
        {
            // One upload for the run of changed rows.
            UploadRows(nFirst, y);
            m_nRowsUploaded += y - nFirst;
            nFirst = -1;
        }
    }
    // The flags are cleared even where an upload failed or no texture existed; the texels stay on
    // the processor for a later full re-upload.
    std::fill(m_DirtyRows.begin(), m_DirtyRows.end(), 0);
}

void CBorderManager::UpdateBorders(uint32_t nFlags, std::deque<CRect<int>> const& Rects, bool bWhole)
{
    if (!HasBorders())
    {
        return;
    }
    m_Cells.UpdateBitmap(nFlags, Rects, bWhole);
    UpdateTexture(Rects);
}

void CBorderManager::Update()
{
    if (!m_bResetPending)
    {
        return;
    }
    // OnResetDevice sets the countdown to 2 and calls this once, taking it to 1. The next call
    // takes it to 0 and re-uploads every row.
    if (--m_nResetCountdown <= 0)
    {
        m_bResetPending = false;
        m_nResetCountdown = 0;
        if (HasBorders())
        {
            // The kept texels go back as they were: the cells are not recomputed.
            std::fill(m_DirtyRows.begin(), m_DirtyRows.end(), 1);
            UploadChangedRows();
        }
    }
}

void CBorderManager::OnLostDevice()
{
    ReleaseTextures();
}

void CBorderManager::OnResetDevice()
{
    // Releases first in case the lost-device call did not come, then makes empty textures whose
    // contents wait for the countdown in Update.
    ReleaseTextures();
    CreateTexture();
    m_bResetPending = true;
    m_nResetCountdown = RESET_COUNTDOWN;
    Update();
}

// Builds quads around the camera in camera-relative x, reaching hw each way unless a map edge is
// nearer. If an edge is nearer, the main quad stops at it and a wrap quad fills the rest from the
// map's other end; when both edges are near, the left one wins. Example: width 100, cx = 30, w =
// 2000 gives hw = 50, r = 50, l = 30 and bLeft. The main quad then spans x -30 to 50 with u
// 0.5/2048 to 80.5/2048. The wrap quad spans x -50 to -30 with u 1980/2048 to 2000/2048.
CBorderManager::SWaterQuads CBorderManager::WaterBorderQuads(int32_t nCullingWidth, int32_t nCullingHeight, float cx, float cy, int32_t w,
                                                             int32_t h)
{
    int32_t const hw = nCullingWidth / 2;
    int32_t const hh = nCullingHeight / 2;
    int32_t r = hw;
    int32_t l = hw;
    bool bRight = false;
    bool bLeft = false;
    if (cx + static_cast<float>(hw) >= static_cast<float>(w))
    {
        r = static_cast<int32_t>(static_cast<float>(w) - cx);
        bRight = true;
    }
    if (cx - static_cast<float>(hw) <= 0.0f)
    {
        l = static_cast<int32_t>(cx);
        bLeft = true;
        bRight = false;
    }
    float const fW = static_cast<float>(TEXTURE_WIDTH);
    float const fH = static_cast<float>(TEXTURE_HEIGHT);
    float const uLeft = (cx + 0.5f) / fW - static_cast<float>(l) / fW;
    float const uRight = uLeft + static_cast<float>(l + r) / fW;
    // The texture's rows are the map's, from the north edge, while z runs north:
    // v falls as z grows. A cell is taken at its world z rounded, as from the south edge.
    float const vTop = (mapaxes::RowOfWorldZ(cy, h) - 0.5f) / fH + static_cast<float>(hh) / fH - WATER_BORDER_V_EXTRA;
    float const vBottom = vTop - static_cast<float>(nCullingHeight) / fH;
    float const zTop = WATER_BORDER_Z - static_cast<float>(hh);
    float const zBottom = WATER_BORDER_Z + static_cast<float>(hh);
    auto Quad = [&](SWaterVertex* p, float x0, float x1, float u0, float u1) {
        p[0] = {x0, WATER_BORDER_HEIGHT, zTop, u0, vTop};
        p[1] = {x0, WATER_BORDER_HEIGHT, zBottom, u0, vBottom};
        p[2] = {x1, WATER_BORDER_HEIGHT, zBottom, u1, vBottom};
        p[3] = {x0, WATER_BORDER_HEIGHT, zTop, u0, vTop};
        p[4] = {x1, WATER_BORDER_HEIGHT, zBottom, u1, vBottom};
        p[5] = {x1, WATER_BORDER_HEIGHT, zTop, u1, vTop};
    };
    // Value-initialised, so without a wrap quad its six vertices are all zero: degenerate
    // triangles the caller still draws.
    SWaterQuads Quads{};
    Quad(Quads.data(), static_cast<float>(-l), static_cast<float>(r), uLeft, uRight);
    if (bRight)
    {
        Quad(Quads.data() + 6, static_cast<float>(r), static_cast<float>(hw), 0.0f, static_cast<float>(hw - r) / fW);
    }
    else if (bLeft)
    {
        float const uEnd = static_cast<float>(w) / fW;
        Quad(Quads.data() + 6, static_cast<float>(-hw), static_cast<float>(-l), uEnd - static_cast<float>(hw - l) / fW, uEnd);
    }
    return Quads;
}
