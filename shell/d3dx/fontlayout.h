// Laying text out in lines with a font's glyph metrics: the three layouts, the measured rectangle and the pen positions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "port/platform/win32types.h"

namespace Mvask
{
constexpr uint32_t kDT_CENTER = 0x1;
constexpr uint32_t kDT_RIGHT = 0x2;
constexpr uint32_t kDT_VCENTER = 0x4;
constexpr uint32_t kDT_BOTTOM = 0x8;
constexpr uint32_t kDT_WORDBREAK = 0x10;
constexpr uint32_t kDT_SINGLELINE = 0x20;
constexpr uint32_t kDT_CALCRECT = 0x400;

// One character's cell: texture corners (0 to 1) and pixels.
struct SFontGlyph
{
    float m_fTextureLeft = 0.0f;
    float m_fTextureTop = 0.0f;
    float m_fTextureRight = 0.0f;
    float m_fTextureBottom = 0.0f;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nAdvance = 0; // how far the pen moves
    int32_t m_nLeft = 0;    // the cell's left edge from the pen
    int32_t m_nTop = 0;     // the cell's top edge from the baseline, negative above it
};

// The glyphs of the character codes 32 to 255, in code order.
using FontGlyphs = std::array<SFontGlyph, 224>;

struct SFontLine
{
    int32_t m_nStart = -1; // the first character, -1 for an empty line
    int32_t m_nWidth = 0;
    int32_t m_nCount = 0;  // characters from the start, trailing white space left out
};

struct STextLayout
{
    int32_t m_nTallest = 0;     // the tallest glyph of the text
    int32_t m_nSpacing = 0;     // from one baseline to the next
    int32_t m_nLongestRun = 0;  // the widest run from a white space (or the start) to the next
    std::vector<SFontLine> m_Lines;
};

// The lines of the text (nCount bytes) in the rectangle's width by the format.
STextLayout LayoutText(FontGlyphs const& Glyphs, int32_t nLineMetric, char const* pText, int32_t nCount,
                       RECT const& Rect, uint32_t nFormat);

// DT_CALCRECT: rewrites the rectangle and answers the height.
int32_t MeasureRect(STextLayout const& Layout, RECT& Rect, uint32_t nFormat);

// Where a character's cell goes.
struct SPlacedGlyph
{
    uint8_t m_nCode;
    int32_t m_nX;
    int32_t m_nY;
};

// The cells of every drawn character (codes from 32 up), line by line.
std::vector<SPlacedGlyph> PlaceText(FontGlyphs const& Glyphs, int32_t nLineMetric, STextLayout const& Layout,
                                    char const* pText, RECT const& Rect, uint32_t nFormat);
} // namespace Mvask
