// Text drawn by FreeType: a face at one pixel height, Latin-1 text measured, wrapped and turned into coverage images.
#include "shell/desktop/fonttext.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Mvask
{
namespace
{
// The paths FindDefaultFontFile tries, in this order; the first that names an existing regular
// file is returned.
char const* const DEFAULT_FONT_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// A glyph larger than this many times the height is a broken font's; it draws nothing.
constexpr int32_t MAX_GLYPH_SCALE = 4;
// Lines wider than this are cut; nothing on a screen is wider.
constexpr int64_t MAX_LINE_WIDTH = 16384;

// A missing path, a directory or a device gives false, so Open reports "no font file" before
// FreeType ever sees the path.
bool IsFile(char const* pPath)
{
    struct stat Status{};
    return ::stat(pPath, &Status) == 0 && S_ISREG(Status.st_mode);
}

// For example, 640 gives 10 and 641 gives 11, because (641 + 63) >> 6 is 11.
int32_t FromFixed(FT_Pos Value)
{
    // 26.6 fixed point, rounded up to whole pixels.
    return static_cast<int32_t>((Value + 63) >> 6);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

// The result is empty when no listed path exists; callers must check it, because Open fails on an
// empty path.
std::string CFontFace::FindDefaultFontFile()
{
    for (char const* pPath : DEFAULT_FONT_FILES)
    {
        if (IsFile(pPath))
        {
            return pPath;
        }
    }
    return std::string();
}

// Each failing step returns null with Error set, and the unique_ptr destroys the partly built
// face. The destructor frees only handles that are not null, which is why a failed step clears its
// handle first.
std::unique_ptr<CFontFace> CFontFace::Open(std::string const& Path, int32_t nPixelHeight, std::string& Error)
{
    if (nPixelHeight < MIN_PIXEL_HEIGHT || nPixelHeight > MAX_PIXEL_HEIGHT)
    {
        Error = "font height " + std::to_string(nPixelHeight) + " out of range";
        return nullptr;
    }
    if (!IsFile(Path.c_str()))
    {
        Error = "no font file " + Path;
        return nullptr;
    }
    std::unique_ptr<CFontFace> pFace(new CFontFace());
    if (FT_Init_FreeType(&pFace->m_pLibrary) != 0)
    {
        // Cleared so the destructor does not hand a handle from a failed call to FT_Done_FreeType.
        pFace->m_pLibrary = nullptr;
        Error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(pFace->m_pLibrary, Path.c_str(), 0, &pFace->m_pFace) != 0)
    {
        pFace->m_pFace = nullptr;
        Error = "not a font: " + Path;
        return nullptr;
    }
    // A width of 0 lets FreeType derive the width from the height. A face that still has no size
    // object is refused, since the metrics below are read through it.
    if (FT_Set_Pixel_Sizes(pFace->m_pFace, 0, static_cast<FT_UInt>(nPixelHeight)) != 0 ||
        pFace->m_pFace->size == nullptr)
    {
        Error = "the font has no size " + std::to_string(nPixelHeight) + ": " + Path;
        return nullptr;
    }
    // The Latin-1 characters are the first 256 of Unicode.
    FT_Select_Charmap(pFace->m_pFace, FT_ENCODING_UNICODE);
    // Ascender and descender are 26.6 values, and the descender is negative below the baseline, so
    // it is negated. The ascent is held to at least 1, so a line is never 0 rows high; both are
    // capped at 4 times the height. For example, an ascender of 973 (15.2 px) becomes 16.
    FT_Size_Metrics const& Metrics = pFace->m_pFace->size->metrics;
    pFace->m_nPixelHeight = nPixelHeight;
    pFace->m_nAscent = std::clamp(FromFixed(Metrics.ascender), 1, MAX_GLYPH_SCALE * nPixelHeight);
    pFace->m_nDescent = std::clamp(FromFixed(-Metrics.descender), 0, MAX_GLYPH_SCALE * nPixelHeight);
    return pFace;
}

CFontFace::~CFontFace()
{
    if (m_pFace != nullptr)
    {
        FT_Done_Face(m_pFace);
    }
    if (m_pLibrary != nullptr)
    {
        FT_Done_FreeType(m_pLibrary);
    }
}

// Glyphs load lazily, once per character. m_bLoaded is set before loading, so a character that
// fails is not retried and keeps a zero advance and an empty bitmap, which draws nothing. The
// returned reference points into m_Glyphs and stays valid while the face lives.
CFontFace::SGlyph const& CFontFace::Glyph(uint8_t nCharacter)
{
    SGlyph& Glyph = m_Glyphs[nCharacter];
    if (Glyph.m_bLoaded)
    {
        return Glyph;
    }
    Glyph.m_bLoaded = true;
    if (FT_Load_Char(m_pFace, nCharacter, FT_LOAD_RENDER) != 0)
    {
        return Glyph;
    }
    FT_GlyphSlot const pSlot = m_pFace->glyph;
    int32_t const nLimit = MAX_GLYPH_SCALE * m_nPixelHeight;
    // The advance is truncated by >> 6, not rounded up as FromFixed does.
    Glyph.m_nAdvance = std::clamp(static_cast<int32_t>(pSlot->advance.x >> 6), 0, nLimit);
    FT_Bitmap const& Bitmap = pSlot->bitmap;
    bool const bGray = Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    bool const bMono = Bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Only 8-bit gray and 1-bit mono bitmaps are copied. Any other mode, or an oversized bitmap,
    // keeps its advance but draws nothing.
    if ((!bGray && !bMono) || Bitmap.buffer == nullptr || Bitmap.width > static_cast<unsigned>(nLimit) ||
        Bitmap.rows > static_cast<unsigned>(nLimit))
    {
        return Glyph;
    }
    Glyph.m_nLeft = std::clamp(static_cast<int32_t>(pSlot->bitmap_left), -nLimit, nLimit);
    Glyph.m_nTop = std::clamp(static_cast<int32_t>(pSlot->bitmap_top), -nLimit, nLimit);
    Glyph.m_nWidth = static_cast<int32_t>(Bitmap.width);
    Glyph.m_nRows = static_cast<int32_t>(Bitmap.rows);
    Glyph.m_Bitmap.resize(static_cast<size_t>(Glyph.m_nWidth) * static_cast<size_t>(Glyph.m_nRows));
    int32_t const nPitch = Bitmap.pitch;
    // Copied into a tightly packed width-by-rows array, top row first, whatever the source pitch.
    for (int32_t y = 0; y < Glyph.m_nRows; ++y)
    {
        // A negative pitch lists the rows from the bottom.
        unsigned char const* const pRow =
            nPitch >= 0 ? Bitmap.buffer + static_cast<ptrdiff_t>(y) * nPitch
                        : Bitmap.buffer + static_cast<ptrdiff_t>(Glyph.m_nRows - 1 - y) * -nPitch;
        for (int32_t x = 0; x < Glyph.m_nWidth; ++x)
        {
            // A mono byte holds 8 pixels, most significant bit first. Pixel x = 10 reads byte 1,
            // bit 7 - 2 = 5; a set bit becomes full coverage, 255.
            uint8_t const nValue = bGray ? pRow[x] : (((pRow[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0);
            Glyph.m_Bitmap[static_cast<size_t>(y) * static_cast<size_t>(Glyph.m_nWidth) + static_cast<size_t>(x)] =
                nValue;
        }
    }
    return Glyph;
}

// Sums whole-pixel advances and stops at MAX_LINE_WIDTH, so a long text can neither overflow nor
// ask for a huge image. Empty text measures 0.
int32_t CFontFace::Measure(std::string_view Text)
{
    int64_t nWidth = 0;
    for (char const c : Text)
    {
        nWidth += Glyph(static_cast<uint8_t>(c)).m_nAdvance;
        if (nWidth >= MAX_LINE_WIDTH)
        {
            return static_cast<int32_t>(MAX_LINE_WIDTH);
        }
    }
    return static_cast<int32_t>(nWidth);
}

// The image is as wide as Measure, so ink past either edge, or past a cut line, is clipped. Where
// glyphs overlap, the larger coverage is kept rather than the sum, so a pixel never goes past 255.
// Empty text gives width 0 and no coverage.
STextImage CFontFace::Render(std::string_view Text)
{
    STextImage Image;
    Image.m_nWidth = Measure(Text);
    Image.m_nHeight = GetLineHeight();
    Image.m_nBaseline = m_nAscent;
    Image.m_Coverage.assign(static_cast<size_t>(Image.m_nWidth) * static_cast<size_t>(Image.m_nHeight), 0);
    int32_t nPen = 0;
    for (char const c : Text)
    {
        // Once the pen reaches the cut width, no later glyph could land inside the image.
        if (nPen >= Image.m_nWidth)
        {
            break;
        }
        SGlyph const& Glyph = this->Glyph(static_cast<uint8_t>(c));
        int32_t const nLeft = nPen + Glyph.m_nLeft;
        // m_nTop counts upward from the baseline. With baseline 12 and a glyph top of 9, the
        // glyph's first row lands on image row 3.
        int32_t const nTop = Image.m_nBaseline - Glyph.m_nTop;
        for (int32_t y = 0; y < Glyph.m_nRows; ++y)
        {
            int32_t const nY = nTop + y;
            if (nY < 0 || nY >= Image.m_nHeight)
            {
                continue;
            }
            for (int32_t x = 0; x < Glyph.m_nWidth; ++x)
            {
                int32_t const nX = nLeft + x;
                if (nX < 0 || nX >= Image.m_nWidth)
                {
                    continue;
                }
                uint8_t const nValue = Glyph.m_Bitmap[static_cast<size_t>(y) * static_cast<size_t>(Glyph.m_nWidth) +
                                                      static_cast<size_t>(x)];
                uint8_t& nPixel = Image.m_Coverage[static_cast<size_t>(nY) * static_cast<size_t>(Image.m_nWidth) +
                                                   static_cast<size_t>(nX)];
                nPixel = std::max(nPixel, nValue);
            }
        }
        nPen += Glyph.m_nAdvance;
    }
    return Image;
}

// Splits at '\n' and drops a '\r' just before it, so CRLF ends a line once. Each paragraph wraps
// on its own. "a\n\nb" gives three lines, and a trailing newline adds a final empty line.
std::vector<std::string> CFontFace::Wrap(std::string_view Text, int32_t nWidth)
{
    std::vector<std::string> Lines;
    size_t nStart = 0;
    while (true)
    {
        size_t const nEnd = Text.find('\n', nStart);
        std::string_view Paragraph = Text.substr(nStart, nEnd == std::string_view::npos ? std::string_view::npos
                                                                                          : nEnd - nStart);
        if (!Paragraph.empty() && Paragraph.back() == '\r')
        {
            Paragraph.remove_suffix(1);
        }
        std::vector<std::string> Wrapped = WrapParagraph(Paragraph, nWidth);
        Lines.insert(Lines.end(), Wrapped.begin(), Wrapped.end());
        if (nEnd == std::string_view::npos)
        {
            return Lines;
        }
        nStart = nEnd + 1;
    }
}

// Greedy: each word goes on the current line while the line stays within nWidth. The blanks before
// a word count and are kept only when the line already holds text, so a wrapped line never starts
// with blanks.
std::vector<std::string> CFontFace::WrapParagraph(std::string_view Text, int32_t nWidth)
{
    std::vector<std::string> Lines;
    std::string Line;
    int32_t nLineWidth = 0;
    size_t i = 0;
    while (i < Text.size())
    {
        // The next word and the blanks before it.
        size_t nWordStart = i;
        while (nWordStart < Text.size() && IsBlank(Text[nWordStart]))
        {
            ++nWordStart;
        }
        size_t nWordEnd = nWordStart;
        while (nWordEnd < Text.size() && !IsBlank(Text[nWordEnd]))
        {
            ++nWordEnd;
        }
        std::string_view const Blanks = Text.substr(i, nWordStart - i);
        std::string_view const Word = Text.substr(nWordStart, nWordEnd - nWordStart);
        i = nWordEnd;
        int32_t const nWithBlanks = Line.empty() ? 0 : Measure(Blanks);
        int32_t const nWord = Measure(Word);
        if (nLineWidth + nWithBlanks + nWord <= nWidth)
        {
            if (!Line.empty())
            {
                Line += Blanks;
            }
            Line += Word;
            nLineWidth += nWithBlanks + nWord;
            continue;
        }
        // The word does not fit, so the current line is finished first.
        if (!Line.empty())
        {
            Lines.push_back(Line);
            Line.clear();
            nLineWidth = 0;
        }
        // The word starts a line; when it is wider than the line it is broken.
        for (char const c : Word)
        {
            // Each character is measured alone. A character wider than nWidth still goes onto an
            // empty line, so every line gets at least one character and the loop always moves on.
            // With width 20 and 8-pixel characters, "abcde" gives "ab", "cd" and "e".
            int32_t const nCharacter = Measure(std::string_view(&c, 1));
            if (!Line.empty() && nLineWidth + nCharacter > nWidth)
            {
                Lines.push_back(Line);
                Line.clear();
                nLineWidth = 0;
            }
            Line += c;
            nLineWidth += nCharacter;
        }
    }
    // An empty paragraph still yields one empty line, which keeps blank lines in Wrap's output.
    if (!Line.empty() || Lines.empty())
    {
        Lines.push_back(Line);
    }
    return Lines;
}
} // namespace Mvask
