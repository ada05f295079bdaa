// The font's line layouts: single line, word break and plain lines.
#include "shell/d3dx/fontlayout.h"

#include <algorithm>
#include <cctype>

namespace Mvask
{
namespace
{
// std::isspace gets a byte widened to int, so every value from 0 to 255 is a valid argument; in
// the C locale this matches space, tab, line feed, vertical tab, form feed and carriage return.
bool FontLayoutIsSpace(uint8_t c)
{
    return std::isspace(c) != 0;
}

// Appends the lines of one text to Out.m_Lines without clearing any earlier ones. It holds
// references, so the glyphs, the text and the layout must outlive it.
class CLayout
{
public:
    CLayout(FontGlyphs const& Glyphs, uint8_t const* pText, int32_t nCount, STextLayout& Out)
        : m_Glyphs(Glyphs), m_pText(pText), m_nCount(nCount), m_Out(Out)
    {
    }

    int32_t Advance(int32_t i) const
    {
        uint8_t const c = m_pText[i];
        // Codes below 32 have no glyph and advance 0.
        return c >= 32 ? m_Glyphs[c - 32].m_nAdvance : 0;
    }

    // Makes one line from the first to the last printable non-space byte, and line feeds inside it
    // add no width; "  ab " gives start 2, count 2. Text with no such byte gives no line.
    void SingleLine()
    {
        int32_t nFirst = -1;
        int32_t nLast = -1;
        for (int32_t i = 0; i < m_nCount; ++i)
        {
            uint8_t const c = m_pText[i];
            if (!FontLayoutIsSpace(c) && c >= 32)
            {
                nFirst = nFirst < 0 ? i : nFirst;
                nLast = i;
            }
        }
        if (nFirst < 0)
        {
            return;
        }
        SFontLine Line{nFirst, 0, nLast - nFirst + 1};
        for (int32_t i = nFirst; i <= nLast; ++i)
        {
            Line.m_nWidth += Advance(i);
        }
        m_Out.m_Lines.push_back(Line);
    }

    // Greedy wrapping: each word goes on the current line unless the line already holds something
    // and the pending spaces plus the word would pass nWrap. Bytes below 32 other than line feeds,
    // tabs included, are passed over without ending a word.
    void WordBreak(int32_t nWrap)
    {
        bool bOpen = false;
        SFontLine Line;
        int32_t nSpaces = 0;
        int32_t nWordStart = -1;
        int32_t nWordEnd = -1;
        int32_t nWord = 0;
        auto Place = [&] {
            if (nWordStart < 0)
            {
                return;
            }
            if (Line.m_nCount > 0 && Line.m_nWidth + nSpaces + nWord > nWrap)
            {
                m_Out.m_Lines.push_back(Line);
                Line = SFontLine{nWordStart, nWord, nWordEnd - nWordStart + 1};
            }
            else
            {
                Line.m_nWidth += (Line.m_nCount > 0 ? nSpaces : 0) + nWord;
                // The count runs to the word's last byte, so trailing spaces never count.
                Line.m_nCount = nWordEnd - Line.m_nStart + 1;
            }
            nWordStart = -1;
            nWord = 0;
        };
        for (int32_t i = 0; i < m_nCount; ++i)
        {
            uint8_t const c = m_pText[i];
            if (!bOpen)
            {
                if (c == '\n')
                {
                    // A line feed before any text on a line gives an empty line.
                    m_Out.m_Lines.push_back(SFontLine{-1, 0, 0});
                    continue;
                }
                if (FontLayoutIsSpace(c))
                {
                    continue;
                }
                bOpen = true;
                Line = SFontLine{i, 0, 0};
                nSpaces = 0;
            }
            if (c == '\n')
            {
                // A line feed inside a line ends it, as the plain layout does.
                Place();
                m_Out.m_Lines.push_back(Line);
                bOpen = false;
                continue;
            }
            if (c < 32)
            {
                continue;
            }
            if (!FontLayoutIsSpace(c))
            {
                nWordStart = nWordStart < 0 ? i : nWordStart;
                nWordEnd = i;
                nWord += Advance(i);
                continue;
            }
            if (nWordStart >= 0)
            {
                Place();
                // The first space after a word restarts the pending width, and further spaces add
                // to it.
                nSpaces = Advance(i);
            }
            else
            {
                nSpaces += Advance(i);
            }
        }
        if (bOpen)
        {
            Place();
            m_Out.m_Lines.push_back(Line);
        }
    }

    // Breaks only at line feeds. Spaces wait in nSpaces and are added only when a printable byte
    // follows, so trailing spaces add no width.
    void Plain()
    {
        bool bOpen = false;
        bool bLineStart = true;
        SFontLine Line;
        int32_t nSpaces = 0;
        for (int32_t i = 0; i < m_nCount; ++i)
        {
            uint8_t const c = m_pText[i];
            if (!bOpen)
            {
                if (bLineStart)
                {
                    if (c == '\n')
                    {
                        m_Out.m_Lines.push_back(SFontLine{-1, 0, 0});
                        continue;
                    }
                    if (FontLayoutIsSpace(c))
                    {
                        continue;
                    }
                }
                bOpen = true;
                Line = SFontLine{i, 0, 0};
                nSpaces = 0;
            }
            if (c == '\n')
            {
                m_Out.m_Lines.push_back(Line);
                // If the line ended in spaces, leading white space and line feeds are skipped
                // next, as at the start of the text. Otherwise the next line opens just after the
                // line feed and keeps its leading spaces.
                bLineStart = nSpaces > 0;
                bOpen = false;
                if (!bLineStart)
                {
                    bOpen = true;
                    Line = SFontLine{i + 1, 0, 0};
                    nSpaces = 0;
                }
                continue;
            }
            if (c < 32)
            {
                continue;
            }
            if (FontLayoutIsSpace(c))
            {
                nSpaces += Advance(i);
                continue;
            }
            Line.m_nWidth += nSpaces + Advance(i);
            nSpaces = 0;
            Line.m_nCount = i - Line.m_nStart + 1;
        }
        if (bOpen)
        {
            m_Out.m_Lines.push_back(Line);
        }
    }

private:
    FontGlyphs const& m_Glyphs;
    uint8_t const* m_pText;
    int32_t m_nCount;
    STextLayout& m_Out;
};
} // namespace

STextLayout LayoutText(FontGlyphs const& Glyphs, int32_t nLineMetric, char const* pText, int32_t nCount,
                       RECT const& Rect, uint32_t nFormat)
{
    STextLayout Layout;
    auto const* const pBytes = reinterpret_cast<uint8_t const*>(pText);
    // The spacing is 1.5 times the metric, truncated: 16 gives 24, and 15 gives 22.
    Layout.m_nSpacing = static_cast<int32_t>(static_cast<double>(nLineMetric) * 1.5);
    int32_t nRun = 0;
    for (int32_t i = 0; i < nCount; ++i)
    {
        uint8_t const c = pBytes[i];
        // A run restarts at white space and then counts that byte's own advance if it is 32 or
        // more. With 10-pixel letters and a 6-pixel space, "ab cd" gives runs of 10, 20, 6, 16 and
        // 26.
        if (FontLayoutIsSpace(c))
        {
            nRun = 0;
        }
        if (c >= 32)
        {
            // The tallest cell is taken over every printable byte, including bytes SingleLine
            // leaves off its line.
            Layout.m_nTallest = std::max(Layout.m_nTallest, Glyphs[c - 32].m_nHeight);
            nRun += Glyphs[c - 32].m_nAdvance;
        }
        Layout.m_nLongestRun = std::max(Layout.m_nLongestRun, nRun);
    }
    CLayout Lines(Glyphs, pBytes, nCount, Layout);
    // Single line wins over word break when both bits are set.
    if ((nFormat & kDT_SINGLELINE) != 0)
    {
        Lines.SingleLine();
    }
    else if ((nFormat & kDT_WORDBREAK) != 0)
    {
        // The wrap width is at least the longest run, so any run fits on a line of its own.
        Lines.WordBreak(std::max(Rect.right - Rect.left, Layout.m_nLongestRun));
    }
    else
    {
        Lines.Plain();
    }
    return Layout;
}

int32_t MeasureRect(STextLayout const& Layout, RECT& Rect, uint32_t nFormat)
{
    // With kDT_SINGLELINE only the right edge moves, and the tallest glyph is returned as the
    // height.
    if ((nFormat & kDT_SINGLELINE) != 0)
    {
        Rect.right = Rect.left + (Layout.m_Lines.empty() ? 0 : Layout.m_Lines[0].m_nWidth);
        return Layout.m_nTallest;
    }
    if (Layout.m_Lines.empty())
    {
        Rect.right = Rect.left;
        Rect.bottom = Rect.top;
        return 0;
    }
    if ((nFormat & kDT_WORDBREAK) != 0)
    {
        // Word break shrinks the rectangle to a single line narrower than it and widens it to a
        // longer run; in any other case the width stays.
        if (Layout.m_Lines.size() == 1 && Layout.m_Lines[0].m_nWidth < Rect.right - Rect.left)
        {
            Rect.right = Rect.left + Layout.m_Lines[0].m_nWidth;
        }
        else if (Layout.m_nLongestRun > Rect.right - Rect.left)
        {
            Rect.right = Rect.left + Layout.m_nLongestRun;
        }
    }
    else
    {
        int32_t nWidest = 0;
        for (SFontLine const& Line : Layout.m_Lines)
        {
            nWidest = std::max(nWidest, Line.m_nWidth);
        }
        Rect.right = Rect.left + nWidest;
    }
    // The bottom is the top plus the tallest glyph plus one spacing for each further line,
    // computed in 64 bits and clamped: 3 lines, tallest 20 and spacing 24 give 68.
    int64_t const nBottom = static_cast<int64_t>(Rect.top) + Layout.m_nTallest +
                            static_cast<int64_t>(Layout.m_Lines.size() - 1) * Layout.m_nSpacing;
    Rect.bottom = static_cast<LONG>(std::clamp<int64_t>(nBottom, INT32_MIN, INT32_MAX));
    return Rect.bottom - Rect.top;
}

std::vector<SPlacedGlyph> PlaceText(FontGlyphs const& Glyphs, int32_t nLineMetric, STextLayout const& Layout,
                                    char const* pText, RECT const& Rect, uint32_t nFormat)
{
    std::vector<SPlacedGlyph> Placed;
    auto const* const pBytes = reinterpret_cast<uint8_t const*>(pText);
    int32_t const nLines = static_cast<int32_t>(Layout.m_Lines.size());
    int32_t nOffset = 0;
    // nFree is the vertical room left over by the text and can be negative; bottom wins over
    // vcenter.
    int32_t const nFree = (Rect.bottom - Rect.top) - Layout.m_nTallest - (nLines - 1) * Layout.m_nSpacing;
    if ((nFormat & kDT_BOTTOM) != 0)
    {
        nOffset = nFree;
    }
    else if ((nFormat & kDT_VCENTER) != 0)
    {
        nOffset = nFree / 2;
    }
    // The first baseline sits the line metric below the top, shifted by the vertical offset.
    int32_t nBaseline = Rect.top + nLineMetric + nOffset;
    for (SFontLine const& Line : Layout.m_Lines)
    {
        int32_t nPen = Rect.left;
        // Right wins over center. A line wider than the rectangle gives negative room and starts
        // left of it.
        int32_t const nRoom = (Rect.right - Rect.left) - Line.m_nWidth;
        if ((nFormat & kDT_RIGHT) != 0)
        {
            nPen += nRoom;
        }
        else if ((nFormat & kDT_CENTER) != 0)
        {
            nPen += nRoom / 2;
        }
        // Empty lines place nothing but still move the baseline down.
        for (int32_t i = 0; Line.m_nStart >= 0 && i < Line.m_nCount; ++i)
        {
            uint8_t const c = pBytes[Line.m_nStart + i];
            // Control bytes neither draw nor move the pen, which matches their zero advance in the
            // layout.
            if (c < 32)
            {
                continue;
            }
            SFontGlyph const& Glyph = Glyphs[c - 32];
            Placed.push_back({c, nPen + Glyph.m_nLeft, nBaseline + Glyph.m_nTop});
            nPen += Glyph.m_nAdvance;
        }
        nBaseline += Layout.m_nSpacing;
    }
    return Placed;
}
} // namespace Mvask
