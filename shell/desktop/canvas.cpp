// Pixels drawn in memory: filled and framed rectangles and FreeType text, clipped to the canvas or a chosen rectangle.
#include "shell/desktop/canvas.h"

#include <algorithm>

#include "shell/desktop/fonttext.h"

namespace Mvask
{
namespace
{
// Keeps a row-major vector of 0xAARRGGBB pixels with a clip rectangle that every drawing call
// respects. Fill writes a solid colour into the overlap of its rectangle and the clip. Frame draws
// its outline as four one-pixel fills. Text asks the font face for a coverage image and mixes each
// covered pixel into the canvas through Blend. SetClip clamps the clip into the canvas, and that
// clamping is what keeps Fill's and Text's indexing inside the vector.
uint32_t Blend(uint32_t nBelow, uint32_t nColour, uint32_t nCoverage)
{
    // The result is always fully opaque, whatever the alpha bytes of either input.
    uint32_t nResult = 0xFF000000u;
    // The shifts 0, 8 and 16 mix only the three low colour bytes; the alpha byte is never mixed.
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        uint32_t const nOld = (nBelow >> nShift) & 0xFFu;
        uint32_t const nNew = (nColour >> nShift) & 0xFFu;
        // Adding 127 before dividing by 255 rounds to the nearest value. For example, new 255, old
        // 0 and coverage 128 gives (32640 + 127) / 255 = 128.
        nResult |= ((nNew * nCoverage + nOld * (255u - nCoverage) + 127u) / 255u) << nShift;
    }
    return nResult;
}
} // namespace

// A negative size becomes 0, giving an empty canvas. m_Clip can read m_nWidth here because the
// fields are declared, and so initialised, in the order width, height, clip, pixels.
CCanvas::CCanvas(int32_t nWidth, int32_t nHeight, uint32_t nColour)
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)), m_Clip{0, 0, m_nWidth, m_nHeight},
      m_Pixels(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), nColour)
{
}

uint32_t CCanvas::At(int32_t x, int32_t y) const
{
    // Any read outside the canvas gives 0 instead of touching the vector.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
    {
        return 0;
    }
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

void CCanvas::SetClip(SRect const& Rect)
{
    int32_t const nLeft = std::clamp(Rect.x, 0, m_nWidth);
    int32_t const nTop = std::clamp(Rect.y, 0, m_nHeight);
    // Clamping the right edge from below at nLeft, and the bottom at nTop, keeps the width and
    // height non-negative. On a 100x50 canvas, {-10, 40, 30, 20} becomes {0, 40, 20, 10}.
    int32_t const nRight = std::clamp(Rect.x + std::max(Rect.w, 0), nLeft, m_nWidth);
    int32_t const nBottom = std::clamp(Rect.y + std::max(Rect.h, 0), nTop, m_nHeight);
    m_Clip = SRect{nLeft, nTop, nRight - nLeft, nBottom - nTop};
}

void CCanvas::ResetClip()
{
    m_Clip = SRect{0, 0, m_nWidth, m_nHeight};
}

void CCanvas::Fill(SRect const& Rect, uint32_t nColour)
{
    int32_t const nLeft = std::max(Rect.x, m_Clip.x);
    int32_t const nTop = std::max(Rect.y, m_Clip.y);
    // A rectangle with zero or negative width leaves nRight at or below nLeft, so nothing is
    // drawn.
    int32_t const nRight = std::min(Rect.x + Rect.w, m_Clip.x + m_Clip.w);
    int32_t const nBottom = std::min(Rect.y + Rect.h, m_Clip.y + m_Clip.h);
    for (int32_t y = nTop; y < nBottom; ++y)
    {
        for (int32_t x = nLeft; x < nRight; ++x)
        {
            m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = nColour;
        }
    }
}

void CCanvas::Frame(SRect const& Rect, uint32_t nColour)
{
    // With a width or height of 1, opposite edges land on the same pixels and are simply drawn
    // twice.
    if (Rect.w <= 0 || Rect.h <= 0)
    {
        return;
    }
    Fill(SRect{Rect.x, Rect.y, Rect.w, 1}, nColour);
    Fill(SRect{Rect.x, Rect.y + Rect.h - 1, Rect.w, 1}, nColour);
    Fill(SRect{Rect.x, Rect.y, 1, Rect.h}, nColour);
    Fill(SRect{Rect.x + Rect.w - 1, Rect.y, 1, Rect.h}, nColour);
}

int32_t CCanvas::Text(CFontFace& Face, int32_t x, int32_t y, std::string_view Line, uint32_t nColour)
{
    STextImage const Image = Face.Render(Line);
    for (int32_t nRow = 0; nRow < Image.m_nHeight; ++nRow)
    {
        int32_t const nY = y + nRow;
        // Rows are tested against the clip one at a time, so a line partly above or below the clip
        // still draws its visible rows.
        if (nY < m_Clip.y || nY >= m_Clip.y + m_Clip.h)
        {
            continue;
        }
        for (int32_t nColumn = 0; nColumn < Image.m_nWidth; ++nColumn)
        {
            int32_t const nX = x + nColumn;
            uint8_t const nCoverage = Image.At(nColumn, nRow);
            // Zero coverage leaves the pixel untouched, which spares a Blend call on every empty
            // pixel of the glyph box.
            if (nCoverage == 0 || nX < m_Clip.x || nX >= m_Clip.x + m_Clip.w)
            {
                continue;
            }
            uint32_t& nPixel = m_Pixels[static_cast<size_t>(nY) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(nX)];
            nPixel = Blend(nPixel, nColour, nCoverage);
        }
    }
    // The full image width is returned even when clipping drew none of it, so callers can keep
    // advancing along the line.
    return Image.m_nWidth;
}
} // namespace Mvask
