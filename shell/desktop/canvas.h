// Pixels drawn in memory: filled and framed rectangles and FreeType text, clipped to the canvas or a chosen rectangle.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Mvask
{
class CFontFace;

struct SRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    bool Contains(int32_t nX, int32_t nY) const { return nX >= x && nY >= y && nX < x + w && nY < y + h; }
    bool operator==(SRect const&) const = default;
};

// 0xAARRGGBB pixels, rows from the top. Drawing outside the clip rectangle
// (the whole canvas unless narrowed) changes nothing.
class CCanvas
{
public:
    CCanvas(int32_t nWidth, int32_t nHeight, uint32_t nColour = 0xFF000000u);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    uint32_t const* GetPixels() const { return m_Pixels.data(); }
    uint32_t At(int32_t x, int32_t y) const;

    // Narrows drawing to the rectangle (within the canvas); ResetClip widens it again.
    void SetClip(SRect const& Rect);
    void ResetClip();

    void Fill(SRect const& Rect, uint32_t nColour);
    // A one-pixel outline inside the rectangle.
    void Frame(SRect const& Rect, uint32_t nColour);
    // The text with its top-left corner at (x, y), one line, blended by its
    // coverage; returns the width it advanced.
    int32_t Text(CFontFace& Face, int32_t x, int32_t y, std::string_view Line, uint32_t nColour);

private:
    int32_t m_nWidth;
    int32_t m_nHeight;
    SRect m_Clip;
    std::vector<uint32_t> m_Pixels;
};
} // namespace Mvask
