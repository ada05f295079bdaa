// CBorderCellBitmap: one four-byte cell per map pixel with the pixel's province and country borders, diagonal corner and shade.
#include "views/map/bordercells.h"

#include <algorithm>

#include "engine/system/log.h"
#include "game/country/countrytag.h"
#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"

namespace
{
// Byte positions inside a cell.
constexpr int32_t BORDER_BYTE = 0;
constexpr int32_t SHADE_BYTE = 1;
constexpr int32_t COUNTRY_BYTE = 2;
constexpr int32_t CORNER_BYTE = 3;

// Each direction bit pairs with its opposite: MirrorBorders answers a right bit with a left bit on
// the cell to the right, and CutCorners keeps an edge only when the cell across it holds the
// opposite bit.
constexpr uint8_t DIR_RIGHT = 1;
constexpr uint8_t DIR_LEFT = 2;
constexpr uint8_t DIR_BELOW = 4;
constexpr uint8_t DIR_ABOVE = 8;

// Neighbourhood slots: the pixel, then right, left, below, above.
constexpr std::array<int32_t, 5> NEIGHBOUR_DX{0, 1, -1, 0, 0};
constexpr std::array<int32_t, 5> NEIGHBOUR_DY{0, 0, 0, 1, -1};
constexpr std::array<uint8_t, 5> NEIGHBOUR_DIR{0, DIR_RIGHT, DIR_LEFT, DIR_BELOW, DIR_ABOVE};
// A neighbour's corner byte with any of these bits keeps the edge free.
constexpr std::array<uint8_t, 5> NEIGHBOUR_CORNER_MASK{0, 14, 11, 10, 15};

// Integer division truncates, so 1 becomes 16, 16 stays 16 and 17 becomes 32.
int32_t RoundUp16(int32_t n)
{
    return (n + 15) / 16 * 16;
}
} // namespace

// Negative sizes clamp to 0 and give empty vectors. Every pixel starts as NO_TEMPLATE with corner
// 0, and Provinces stays empty, so GetTemplate returns null for every pixel.
SBorderCellInput SBorderCellInput::Blank(int32_t nWidth, int32_t nHeight)
{
    SBorderCellInput Input;
    Input.nWidth = std::max(nWidth, 0);
    Input.nHeight = std::max(nHeight, 0);
    size_t const nPixels = static_cast<size_t>(Input.nWidth) * static_cast<size_t>(Input.nHeight);
    Input.PixelProvince.assign(nPixels, NO_TEMPLATE);
    Input.Corners.assign(nPixels, 0);
    return Input;
}

// Pixels are read in row-major order, the layout GetTemplate and GetCorner index. The per-province
// table is then filled through RefreshProvinces.
SBorderCellInput SBorderCellInput::FromMap(CMap const& Map, CRZ5MapCache const& Cache)
{
    SBorderCellInput Input = Blank(Map.GetWidth(), Map.GetHeight());
    for (int32_t y = 0; y < Input.nHeight; ++y)
    {
        for (int32_t x = 0; x < Input.nWidth; ++x)
        {
            size_t const i = static_cast<size_t>(y) * static_cast<size_t>(Input.nWidth) + static_cast<size_t>(x);
            CProvinceTemplate const* pTemplate = Map.GetProvinceTemplate(CPixel(x, y));
            Input.PixelProvince[i] = pTemplate != nullptr ? pTemplate->GetID() : NO_TEMPLATE;
            Input.Corners[i] = Cache.GetCorner(x, y);
        }
    }
    Input.RefreshProvinces(Map);
    return Input;
}

// The table is rebuilt from scratch. Id 0 and ids with no province keep the defaults: sea,
// discovered, unfogged and owner 0.
void SBorderCellInput::RefreshProvinces(CMap const& Map)
{
    int32_t const nIDs = Map.GetMaxNumberOfProvinces();
    Provinces.assign(static_cast<size_t>(std::max(nIDs, 0)), SProvince{});
    for (int32_t nID = 1; nID < nIDs; ++nID)
    {
        CProvince const* pProvince = Map.GetProvince(nID);
        if (pProvince == nullptr)
        {
            continue;
        }
        SProvince& Entry = Provinces[static_cast<size_t>(nID)];
        Entry.nOwner = pProvince->GetOwner().GetID();
        // A province without a template keeps its owner but reads as sea, discovered and unfogged.
        if (CProvinceTemplate const* pTemplate = pProvince->GetTemplate())
        {
            Entry.bLand = pTemplate->IsLand();
            Entry.bTerraIncognita = pTemplate->IsTerraIncognita();
            Entry.bFogged = pTemplate->IsFogged();
        }
    }
    bTerraIncognitaShade = CProvince::GetTerraIncognitaSwitch();
    bFogShade = CProvince::GetFogOfWarSwitch();
    CCurrentGameState const* pState = CCurrentGameState::GetInstance();
    // Without a game state nLocalPlayer stays 0, which turns off FillBitmap's shading.
    bGameStarted = pState != nullptr && pState->HasGameStarted();
    nLocalPlayer = pState != nullptr ? pState->GetLocalHuman().GetCountryTag().GetID() : 0;
}

// nID is 0 whenever null is returned, so callers can compare ids without checking the pointer
// first.
SBorderCellInput::SProvince const* SBorderCellInput::GetTemplate(int32_t x, int32_t y, int32_t& nID) const
{
    nID = 0;
    if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
    {
        return nullptr;
    }
    int32_t const n = PixelProvince[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    if (n < 0)
    {
        return nullptr;
    }
    // One shared default entry, so the returned pointer stays valid after the call.
    static SProvince const Unknown{};
    nID = n;
    // A template whose id the table does not reach reads as a plain sea pixel.
    return static_cast<size_t>(n) < Provinces.size() ? &Provinces[static_cast<size_t>(n)] : &Unknown;
}

uint8_t SBorderCellInput::GetCorner(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
    {
        return 0;
    }
    return Corners[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
}

// Everything is reset before validation, so a failed call leaves IsCreated false and an empty
// bitmap even after an earlier success. Only the pointer is kept: later changes to the input, such
// as RefreshProvinces, are seen by the next FillBitmap or UpdateBitmap.
bool CBorderCellBitmap::Create(SBorderCellInput const* pInput)
{
    m_pInput = nullptr;
    m_nW = m_nH = m_nStride = m_nRows = 0;
    m_Cells.clear();
    m_Changed.clear();
    m_Visited.clear();
    m_RowChanged.clear();
    if (pInput == nullptr || pInput->nWidth <= 0 || pInput->nHeight <= 0 || pInput->nWidth > MAX_MAP_WIDTH ||
        pInput->nHeight > MAX_MAP_HEIGHT ||
        pInput->PixelProvince.size() != static_cast<size_t>(pInput->nWidth) * static_cast<size_t>(pInput->nHeight) ||
        pInput->Corners.size() != pInput->PixelProvince.size())
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR)
            << "The border cells cannot cover a map of " << (pInput != nullptr ? pInput->nWidth : 0) << " x "
            << (pInput != nullptr ? pInput->nHeight : 0) << " pixels (at most " << MAX_MAP_WIDTH << " x "
            << MAX_MAP_HEIGHT << "); the map draws without borders.";
        return false;
    }
    m_pInput = pInput;
    // One extra column and row beyond the map. For example, a 2000 x 1000 map gives 2001 x 1001
    // cells, padded to a 2016 x 1008 bitmap.
    m_nW = pInput->nWidth + 1;
    m_nH = pInput->nHeight + 1;
    m_nStride = RoundUp16(m_nW);
    m_nRows = RoundUp16(m_nH);
    size_t const nCells = static_cast<size_t>(m_nStride) * static_cast<size_t>(m_nRows);
    m_Cells.assign(nCells, SCell{});
    m_Changed.assign(nCells, 0);
    m_Visited.assign(nCells, 0);
    m_RowChanged.assign(static_cast<size_t>(m_nRows), 0);
    return true;
}

CBorderCellBitmap::SCell CBorderCellBitmap::GetCell(int32_t x, int32_t y) const
{
    return Inside(x, y) ? m_Cells[Index(x, y)] : SCell{};
}

bool CBorderCellBitmap::IsChanged(int32_t x, int32_t y) const
{
    return Inside(x, y) && m_Changed[Index(x, y)] != 0;
}

void CBorderCellBitmap::ClearChanged(int32_t x, int32_t y)
{
    if (Inside(x, y))
    {
        m_Changed[Index(x, y)] = 0;
    }
}

bool CBorderCellBitmap::IsRowChanged(int32_t y) const
{
    return y >= 0 && y < m_nRows && m_RowChanged[static_cast<size_t>(y)] != 0;
}

void CBorderCellBitmap::ClearAllChanged()
{
    // A changed cell's row is marked with it, so only marked rows hold marks:
    // one ownership change clears its few rows, not the whole map's cells.
    for (int32_t y = 0; y < m_nRows; ++y)
    {
        uint8_t& nRow = m_RowChanged[static_cast<size_t>(y)];
        if (nRow != 0)
        {
            std::fill_n(m_Changed.begin() + static_cast<ptrdiff_t>(Index(0, y)), m_nStride, uint8_t{0});
            nRow = 0;
        }
    }
}

void CBorderCellBitmap::MarkAllChanged()
{
    std::fill(m_Changed.begin(), m_Changed.end(), 1);
    std::fill(m_RowChanged.begin(), m_RowChanged.end(), 1);
}

// Marks are only ever 0 or 1, so counting ones counts the changed cells.
int64_t CBorderCellBitmap::CountChanged() const
{
    return static_cast<int64_t>(std::count(m_Changed.begin(), m_Changed.end(), uint8_t{1}));
}

// Bounds are checked against the padded bitmap, not the map, so padding cells can be marked too.
void CBorderCellBitmap::MarkChanged(int32_t x, int32_t y)
{
    if (Inside(x, y))
    {
        m_Changed[Index(x, y)] = 1;
        m_RowChanged[static_cast<size_t>(y)] = 1;
    }
}

// No bounds check: ForEachDirtyCell passes only cells already clipped to the bitmap.
bool CBorderCellBitmap::Visit(int32_t x, int32_t y)
{
    uint8_t& n = m_Visited[Index(x, y)];
    if (n != 0)
    {
        return false;
    }
    n = 1;
    return true;
}

// Overlapping rectangles would reach a cell twice, so the visited marks make Fn run once per cell
// per pass. The second loop clears exactly the range the first loop set.
template <typename F>
void CBorderCellBitmap::ForEachDirtyCell(std::deque<CRect<int>> const& Rects, F&& Fn)
{
    // The visited marks are all clear between passes: each pass clears its own.
    auto Clip = [this](CRect<int> const& Rect, int32_t& nLeft, int32_t& nTop, int32_t& nRight, int32_t& nBottom) {
        nLeft = std::max(Rect.GetLeft(), 0);
        nTop = std::max(Rect.GetTop(), 0);
        // The right and bottom edges are summed in 64 bits, so a huge width cannot overflow before
        // clamping. A rectangle {-5, 0, 3, 2} clips to left 0 and right -2, which covers no cells.
        nRight = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Rect.GetLeft()) + Rect.GetWidth(), m_nStride));
        nBottom = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Rect.GetTop()) + Rect.GetHeight(), m_nRows));
    };
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    for (CRect<int> const& Rect : Rects)
    {
        // Cells outside the bitmap have nothing to recompute.
        Clip(Rect, nLeft, nTop, nRight, nBottom);
        for (int32_t y = nTop; y < nBottom; ++y)
        {
            for (int32_t x = nLeft; x < nRight; ++x)
            {
                if (Visit(x, y))
                {
                    Fn(x, y);
                }
            }
        }
    }
    for (CRect<int> const& Rect : Rects)
    {
        Clip(Rect, nLeft, nTop, nRight, nBottom);
        // An empty horizontal clip skips the row loop entirely.
        for (int32_t y = nTop; y < nBottom && nLeft < nRight; ++y)
        {
            std::fill_n(m_Visited.begin() + static_cast<ptrdiff_t>(Index(nLeft, y)), nRight - nLeft, uint8_t{0});
        }
    }
}

// Slot 0 is the pixel itself and slots 1-4 follow the neighbour tables. Cell (x, y) reads map
// pixel (x, y), so the extra last column and row, and any pixel off the map, count as nulls.
CBorderCellBitmap::SNeighbourhood CBorderCellBitmap::Neighbourhood(int32_t x, int32_t y) const
{
    SNeighbourhood N;
    for (size_t k = 0; k < 5; ++k)
    {
        N.Templates[k] = m_pInput->GetTemplate(x + NEIGHBOUR_DX[k], y + NEIGHBOUR_DY[k], N.IDs[k]);
        if (N.Templates[k] == nullptr)
        {
            ++N.nNulls;
        }
    }
    return N;
}

// Terra incognita shading, when on, gives 128 for an undiscovered pixel or 64 otherwise, plus 32
// per undiscovered neighbour. A fully undiscovered neighbourhood gives 256, clamped to 255. Fog
// applies only when that result is neutral: 40 for a fogged pixel or 64 otherwise, minus 10 per
// fogged neighbour, down to 0. bNullFogged decides whether a null neighbour counts as fogged.
int32_t CBorderCellBitmap::Shade(SNeighbourhood const& N, bool bNullFogged, bool bTI, bool bFog) const
{
    int32_t nTI = NEUTRAL_SHADE;
    if (bTI)
    {
        nTI = N.Templates[0] != nullptr && N.Templates[0]->bTerraIncognita ? 128 : 64;
        for (size_t k = 1; k < 5; ++k)
        {
            if (N.Templates[k] != nullptr && N.Templates[k]->bTerraIncognita)
            {
                nTI += 32;
            }
        }
    }
    int32_t nShade = nTI;
    if (nTI == NEUTRAL_SHADE)
    {
        nShade = NEUTRAL_SHADE;
        if (bFog)
        {
            auto Fogged = [&](size_t k) { return N.Templates[k] != nullptr ? N.Templates[k]->bFogged : bNullFogged; };
            nShade = Fogged(0) ? 40 : 64;
            for (size_t k = 1; k < 5; ++k)
            {
                if (Fogged(k))
                {
                    nShade -= 10;
                }
            }
        }
    }
    return std::min(nShade, 255);
}

// Each test fires when a border lies on one of the two sides meeting at a diagonal and the
// matching corner bit is set: 1 for right/below, 2 for left/above, 8 for right/above, 4 for
// left/below. It then drops each of those edge bits unless the neighbour across holds the opposite
// bit. Later tests see the earlier clears. For example, byte 5 (right and below) with corner 1,
// where only the right neighbour has a left bit, becomes 1 and returns code 2.
int32_t CBorderCellBitmap::CutCorners(int32_t x, int32_t y, int32_t nByte, uint8_t nCorner)
{
    size_t const b = static_cast<size_t>(nByte);
    uint8_t& n = Cell(x, y)[b];
    int32_t nCode = 0;
    if ((n & (DIR_RIGHT | DIR_BELOW)) != 0 && (nCorner & 1) != 0)
    {
        nCode = 2;
        if ((Byte(x, y + 1, nByte) & DIR_ABOVE) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_BELOW);
        }
        if ((Byte(x + 1, y, nByte) & DIR_LEFT) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_RIGHT);
        }
    }
    if ((n & (DIR_LEFT | DIR_ABOVE)) != 0 && (nCorner & 2) != 0)
    {
        nCode = 2;
        if ((Byte(x, y - 1, nByte) & DIR_BELOW) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_ABOVE);
        }
        if ((Byte(x - 1, y, nByte) & DIR_RIGHT) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_LEFT);
        }
    }
    if ((n & (DIR_RIGHT | DIR_ABOVE)) != 0 && (nCorner & 8) != 0)
    {
        nCode = 1;
        if ((Byte(x, y - 1, nByte) & DIR_BELOW) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_ABOVE);
        }
        if ((Byte(x + 1, y, nByte) & DIR_LEFT) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_RIGHT);
        }
    }
    if ((n & (DIR_LEFT | DIR_BELOW)) != 0 && (nCorner & 4) != 0)
    {
        nCode = 1;
        if ((Byte(x, y + 1, nByte) & DIR_ABOVE) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_BELOW);
        }
        if ((Byte(x - 1, y, nByte) & DIR_RIGHT) == 0)
        {
            n = static_cast<uint8_t>(n & ~DIR_LEFT);
        }
    }
    return nCode;
}

// Makes each edge two-sided by setting the opposite bit on the neighbour across it. Bits are only
// added; neighbours outside the padded bitmap are skipped.
void CBorderCellBitmap::MirrorBorders(int32_t x, int32_t y, int32_t nByte)
{
    size_t const b = static_cast<size_t>(nByte);
    uint8_t const n = Cell(x, y)[b];
    auto Set = [&](int32_t nx, int32_t ny, uint8_t nBit) {
        if (Inside(nx, ny))
        {
            Cell(nx, ny)[b] = static_cast<uint8_t>(Cell(nx, ny)[b] | nBit);
        }
    };
    if ((n & DIR_LEFT) != 0)
    {
        Set(x - 1, y, DIR_RIGHT);
    }
    if ((n & DIR_RIGHT) != 0)
    {
        Set(x + 1, y, DIR_LEFT);
    }
    if ((n & DIR_BELOW) != 0)
    {
        Set(x, y + 1, DIR_ABOVE);
    }
    if ((n & DIR_ABOVE) != 0)
    {
        Set(x, y - 1, DIR_BELOW);
    }
}

// Columns 0 and 1 take column 3's shade, and columns w-3 and w-2 take column w-4's. For a map 100
// wide (w = 101), columns 98 and 99 copy column 97. With bMark a row is rewritten and marked only
// when column 0 (or w-2) differs; without it every row is written.
void CBorderCellBitmap::WrapSeam(bool bMark)
{
    // Below 4 columns, column 3 or column w-4 would not exist.
    if (m_nW < 4)
    {
        return;
    }
    for (int32_t y = 1; y <= m_nH - 2; ++y)
    {
        uint8_t const nLeft = Cell(3, y)[SHADE_BYTE];
        if (!bMark || Cell(0, y)[SHADE_BYTE] != nLeft)
        {
            Cell(0, y)[SHADE_BYTE] = nLeft;
            Cell(1, y)[SHADE_BYTE] = nLeft;
            if (bMark)
            {
                MarkChanged(0, y);
                MarkChanged(1, y);
            }
        }
        uint8_t const nRight = Cell(m_nW - 4, y)[SHADE_BYTE];
        if (!bMark || Cell(m_nW - 2, y)[SHADE_BYTE] != nRight)
        {
            Cell(m_nW - 2, y)[SHADE_BYTE] = nRight;
            Cell(m_nW - 3, y)[SHADE_BYTE] = nRight;
            if (bMark)
            {
                MarkChanged(m_nW - 2, y);
                MarkChanged(m_nW - 3, y);
            }
        }
    }
}

// The four passes must run in this order: edge borders, then per-cell province borders and shade,
// then CutCorners on those borders, then mirroring and corner codes. Because cutting finishes for
// every cell before any mirroring, a cut cannot drop a mirrored bit. The country byte is only
// zeroed here; its edges come from UpdateBitmap with FLAG_OWNER.
void CBorderCellBitmap::FillBitmap()
{
    if (m_pInput == nullptr)
    {
        return;
    }
    SBorderCellInput const& In = *m_pInput;
    // Without a running game and a local player, inner cells keep NEUTRAL_SHADE, though cells with
    // three or more null slots still become HIDDEN_SHADE.
    bool const bShade = In.bGameStarted && In.nLocalPlayer != 0;
    // The passes below OR bits into zeroed cells, and padding cells past w-2 and h-2 stay zero.
    std::fill(m_Cells.begin(), m_Cells.end(), SCell{});
    std::fill(m_Changed.begin(), m_Changed.end(), 1);
    std::fill(m_RowChanged.begin(), m_RowChanged.end(), 1);

    // The edge columns.
    for (int32_t y = 1; y <= m_nH - 2; ++y)
    {
        // Columns 0 and 1 get a facing pair of edge bits on every row from 1 to h-2.
        Cell(0, y)[BORDER_BYTE] |= DIR_RIGHT;
        Cell(1, y)[BORDER_BYTE] |= DIR_LEFT;
        // In columns 0 and w-2, a change of province id between the pixel above and this one, both
        // land or both sea, sets a bit on both cells of the pair.
        for (int32_t x : {0, m_nW - 2})
        {
            int32_t nUpper = 0;
            int32_t nLower = 0;
            SBorderCellInput::SProvince const* pUpper = In.GetTemplate(x, y - 1, nUpper);
            SBorderCellInput::SProvince const* pLower = In.GetTemplate(x, y, nLower);
            if (pUpper != nullptr && pLower != nullptr && pUpper->bLand == pLower->bLand && nUpper != nLower)
            {
                Cell(x, y - 1)[BORDER_BYTE] |= DIR_ABOVE;
                Cell(x, y)[BORDER_BYTE] |= DIR_BELOW;
            }
        }
    }

    // Province borders and shade.
    for (int32_t y = 1; y <= m_nH - 3; ++y)
    {
        for (int32_t x = 1; x <= m_nW - 3; ++x)
        {
            SCell& C = Cell(x, y);
            C[SHADE_BYTE] = NEUTRAL_SHADE;
            SNeighbourhood const N = Neighbourhood(x, y);
            // A hidden cell skips the border reset below, so it keeps any bits the edge pass gave
            // it.
            if (N.nNulls >= 3)
            {
                C[SHADE_BYTE] = HIDDEN_SHADE;
                continue;
            }
            C[BORDER_BYTE] = 0;
            if (N.Templates[0] != nullptr && N.IDs[0] != 0)
            {
                for (size_t k = 1; k < 5; ++k)
                {
                    SBorderCellInput::SProvince const* pN = N.Templates[k];
                    // An edge joins two different nonzero ids of the same kind, land with land or
                    // sea with sea, and only when the neighbour's corner byte shares no bit with
                    // that direction's mask. A pixel with id 0 gets no edges.
                    if (pN != nullptr && N.IDs[k] != 0 && pN->bLand == N.Templates[0]->bLand && N.IDs[k] != N.IDs[0] &&
                        (In.GetCorner(x + NEIGHBOUR_DX[k], y + NEIGHBOUR_DY[k]) & NEIGHBOUR_CORNER_MASK[k]) == 0)
                    {
                        C[BORDER_BYTE] |= NEIGHBOUR_DIR[k];
                    }
                }
            }
            if (bShade)
            {
                C[SHADE_BYTE] = static_cast<uint8_t>(Shade(N, false, true, true));
            }
            C[COUNTRY_BYTE] = 0;
        }
    }

    // Diagonal corners of the borders.
    for (int32_t y = 1; y <= m_nH - 3; ++y)
    {
        for (int32_t x = 1; x <= m_nW - 3; ++x)
        {
            // Cells without a province border keep corner byte 0 from the fill.
            if (Cell(x, y)[BORDER_BYTE] == 0)
            {
                continue;
            }
            Cell(x, y)[CORNER_BYTE] = 0;
            // Only the low four bits of the map corner byte select diagonals.
            uint8_t const nCorner = static_cast<uint8_t>(In.GetCorner(x, y) & 15);
            if (nCorner != 0)
            {
                int32_t const nCode = CutCorners(x, y, BORDER_BYTE, nCorner);
                if (nCode != 0)
                {
                    Cell(x, y)[CORNER_BYTE] = static_cast<uint8_t>(nCode);
                }
            }
        }
    }

    // Mirrored borders and the corners beside a cut.
    for (int32_t y = 1; y <= m_nH - 3; ++y)
    {
        for (int32_t x = 1; x <= m_nW - 3; ++x)
        {
            uint8_t& nCornerByte = Cell(x, y)[CORNER_BYTE];
            // At this point the corner byte holds only 0, 1 or 2, since CutCorners returns no
            // other code. A cut cell mirrors its remaining borders. An uncut cell takes a code
            // from 3 to 6 from the first neighbour, checked above, right, left, then below, whose
            // map corner byte has a bit in 3 or 12. For example, corner bit 1 above gives 4.
            if ((nCornerByte & 3) != 0)
            {
                MirrorBorders(x, y, BORDER_BYTE);
            }
            else if (nCornerByte == 0)
            {
                uint8_t const nAbove = In.GetCorner(x, y - 1);
                uint8_t const nRight = In.GetCorner(x + 1, y);
                uint8_t const nLeft = In.GetCorner(x - 1, y);
                uint8_t const nBelow = In.GetCorner(x, y + 1);
                if ((nAbove & 3) != 0)
                {
                    nCornerByte = 4;
                }
                else if ((nAbove & 12) != 0)
                {
                    nCornerByte = 5;
                }
                else if ((nRight & 3) != 0)
                {
                    nCornerByte = 6;
                }
                else if ((nRight & 12) != 0)
                {
                    nCornerByte = 5;
                }
                else if ((nLeft & 3) != 0)
                {
                    nCornerByte = 4;
                }
                else if ((nLeft & 12) != 0)
                {
                    nCornerByte = 3;
                }
                else if ((nBelow & 3) != 0)
                {
                    nCornerByte = 6;
                }
                else if ((nBelow & 12) != 0)
                {
                    nCornerByte = 3;
                }
            }
        }
    }

    // No marks are needed: every cell was already marked changed.
    WrapSeam(false);
}

// Recomputes only the cells inside the rectangles and marks a cell only when one of its bytes
// differs. Province border bytes are left as FillBitmap wrote them. With FLAG_OWNER three full
// passes run, so the diagonal pass sees every neighbour's new country byte and the last pass sees
// every neighbour's new corner byte.
void CBorderCellBitmap::UpdateBitmap(uint32_t nFlags, std::deque<CRect<int>> const& Rects, bool bWhole)
{
    if (m_pInput == nullptr)
    {
        return;
    }
    SBorderCellInput const& In = *m_pInput;
    // Fog and discovery both recompute the shade; without either, the old shade stays.
    bool const bShade = (nFlags & (FLAG_FOG | FLAG_DISCOVERY)) != 0;
    bool const bOwner = (nFlags & FLAG_OWNER) != 0;
    // Earlier marks are dropped first, so the marks after the call describe this update only.
    ClearAllChanged();

    ForEachDirtyCell(Rects, [&](int32_t x, int32_t y) {
        SCell& C = Cell(x, y);
        uint8_t const nOldShade = C[SHADE_BYTE];
        uint8_t const nOldCountry = C[COUNTRY_BYTE];
        if (bShade)
        {
            C[SHADE_BYTE] = NEUTRAL_SHADE;
        }
        SNeighbourhood const N = Neighbourhood(x, y);
        // A hidden cell returns before the owner work, so its country byte keeps its old value.
        if (N.nNulls >= 3)
        {
            if (bShade)
            {
                C[SHADE_BYTE] = HIDDEN_SHADE;
            }
            if (nOldShade != HIDDEN_SHADE)
            {
                MarkChanged(x, y);
            }
            return;
        }
        if (bShade)
        {
            // Unlike FillBitmap, null neighbours count as fogged, and both switches come from the
            // input rather than being forced on.
            C[SHADE_BYTE] = static_cast<uint8_t>(Shade(N, true, In.bTerraIncognitaShade, In.bFogShade));
            if (C[SHADE_BYTE] != nOldShade)
            {
                MarkChanged(x, y);
            }
            if (C[SHADE_BYTE] == HIDDEN_SHADE)
            {
                return;
            }
        }
        if (bOwner)
        {
            C[COUNTRY_BYTE] = 0;
            SBorderCellInput::SProvince const* pP = N.Templates[0];
            // Country edges join only land pixels with different owners, so two provinces of one
            // owner share no country edge. Sea pixels and id 0 get none.
            if (pP != nullptr && N.IDs[0] != 0 && pP->bLand)
            {
                for (size_t k = 1; k < 5; ++k)
                {
                    SBorderCellInput::SProvince const* pN = N.Templates[k];
                    if (pN != nullptr && N.IDs[k] != 0 && pN->bLand && pN->nOwner != pP->nOwner &&
                        (In.GetCorner(x + NEIGHBOUR_DX[k], y + NEIGHBOUR_DY[k]) & NEIGHBOUR_CORNER_MASK[k]) == 0)
                    {
                        C[COUNTRY_BYTE] |= NEIGHBOUR_DIR[k];
                    }
                }
            }
        }
        // A cell is marked when its shade changed, or when its shade stays visible and its country
        // byte changed. A cell hidden both before and after is not marked for a country change.
        bool const bSameShade = C[SHADE_BYTE] == nOldShade;
        if (!(bSameShade && (C[SHADE_BYTE] == HIDDEN_SHADE || C[COUNTRY_BYTE] == nOldCountry)))
        {
            MarkChanged(x, y);
        }
    });

    if (bOwner)
    {
        // Country borders cut at the diagonals.
        ForEachDirtyCell(Rects, [&](int32_t x, int32_t y) {
            SCell& C = Cell(x, y);
            uint8_t const nOldCountry = C[COUNTRY_BYTE];
            uint8_t const nOldCorner = C[CORNER_BYTE];
            // A cell with no country edges or no corner code only loses its country-corner flag.
            // Otherwise CutCorners trims its country edges with the same map corner byte.
            if (C[COUNTRY_BYTE] == 0 || C[CORNER_BYTE] == 0)
            {
                if (C[CORNER_BYTE] != 0)
                {
                    C[CORNER_BYTE] = static_cast<uint8_t>(C[CORNER_BYTE] & ~COUNTRY_CORNER);
                }
            }
            else
            {
                uint8_t const nCorner = static_cast<uint8_t>(In.GetCorner(x, y) & 15);
                if (nCorner != 0 && CutCorners(x, y, COUNTRY_BYTE, nCorner) != 0)
                {
                    C[CORNER_BYTE] = static_cast<uint8_t>(C[CORNER_BYTE] | COUNTRY_CORNER);
                }
            }
            if (C[COUNTRY_BYTE] != nOldCountry || C[CORNER_BYTE] != nOldCorner)
            {
                MarkChanged(x, y);
            }
        });

        // Mirrored country borders and the country corners beside a cut.
        ForEachDirtyCell(Rects, [&](int32_t x, int32_t y) {
            uint8_t& nCornerByte = Cell(x, y)[CORNER_BYTE];
            uint8_t const nOld = nCornerByte;
            // The flag bit 8 lies outside bits 0-2, so a byte of 9 still lands in case 1.
            int32_t const nCode = nCornerByte & 7;
            // The flag turns on when either named neighbour holds exactly nValue: 9 is code 1 with
            // the flag, and 10 is code 2 with the flag.
            auto Flag = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by, uint8_t nValue) {
                bool const bOn = Byte(ax, ay, CORNER_BYTE) == nValue || Byte(bx, by, CORNER_BYTE) == nValue;
                nCornerByte = static_cast<uint8_t>(bOn ? (nCornerByte | COUNTRY_CORNER) : (nCornerByte & ~COUNTRY_CORNER));
            };
            switch (nCode)
            {
            // Cut cells mirror their country edges onto neighbours and return before the mark
            // check below.
            case 1:
            case 2:
                MirrorBorders(x, y, COUNTRY_BYTE);
                return;
            case 3:
                Flag(x - 1, y, x, y + 1, 9);
                break;
            case 4:
                Flag(x - 1, y, x, y - 1, 10);
                break;
            case 5:
                Flag(x + 1, y, x, y - 1, 9);
                break;
            case 6:
                Flag(x + 1, y, x, y + 1, 10);
                break;
            default:
                return;
            }
            if (nCornerByte != nOld)
            {
                MarkChanged(x, y);
            }
        });
    }

    // With marks, so seam cells whose shade moved are reported as changed.
    WrapSeam(true);
    if (bWhole)
    {
        // bWhole overrides the selective marks after all passes, so every row reads as changed.
        MarkAllChanged();
    }
}
