// rz5-fontgen: renders the Latin-1 characters of a font face through the shell's FreeType face into a glyph texture and a bitmap-font description.
//
//   rz5-fontgen FONTFILE PIXELHEIGHT OUTPUT [ascii]
//
// writes OUTPUT.tga (white, coverage as alpha, run-length packed, top row
// first) and OUTPUT.fnt: a line of the face's settings, a line of the common
// metrics, one "char" record per glyph and one "kerning" record per pair the
// face kerns. With "ascii" only the printable ASCII characters are rendered.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "shell/desktop/fonttext.h"

namespace
{
// Renders each chosen character of the face on its own, crops it to its inked pixels and
// shelf-packs the crops into one texture. The texture's width doubles from 128 until everything
// fits in a square at most, and it is written as a run-length TGA beside a text description of
// each glyph's place, offsets and advance. The glyph records carry data from cutting through
// packing into both outputs, so the description's x and y are those of the last packing pass.
// Kerning comes from a second, direct FreeType open of the same file at the same pixel height.
constexpr int32_t GLYPH_PADDING = 1;
// Codes 32 to 126 are always rendered and 160 to 255 only without "ascii", so 127 to 159 never
// are: 95 characters, or 191 with Latin-1.
constexpr int32_t FIRST_CHARACTER = 32;
constexpr int32_t LAST_ASCII = 126;
constexpr int32_t FIRST_LATIN1 = 160;
constexpr int32_t LAST_CHARACTER = 255;

// One character's crop. x and y are its place in the texture, set by PackGlyphs. The offsets are
// the crop's top-left corner within the rendered image, and Coverage holds nWidth × nHeight alpha
// values row by row.
struct SGlyphRecord
{
    int32_t nCode = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nXOffset = 0;
    int32_t nYOffset = 0;
    int32_t nXAdvance = 0;
    std::vector<uint8_t> Coverage;
};

// One kerning pair by character code, with the whole-pixel amount written to the description.
struct SKerningRecord
{
    int32_t nFirst;
    int32_t nSecond;
    int32_t nAmount;
};

// The character's picture cut to its inked rows and columns; a blank keeps only its advance.
SGlyphRecord CutGlyph(Mvask::CFontFace& Face, int32_t nCode)
{
    SGlyphRecord Record;
    Record.nCode = nCode;
    std::string const Text(1, static_cast<char>(nCode));
    Mvask::STextImage const Image = Face.Render(Text);
    // The advance is the whole rendered width, blank columns included, so a character with no ink
    // still moves the pen.
    Record.nXAdvance = Image.m_nWidth;
    // The bounds start inverted (left at the width, right at -1) so the first inked pixel sets all
    // four; right still at -1 after the scan means no pixel had coverage.
    int32_t nLeft = Image.m_nWidth;
    int32_t nRight = -1;
    int32_t nTop = Image.m_nHeight;
    int32_t nBottom = -1;
    for (int32_t y = 0; y < Image.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Image.m_nWidth; ++x)
        {
            if (Image.At(x, y) != 0)
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    // A blank character keeps zero size, zero offsets and empty coverage; PackGlyphs skips it and
    // main copies nothing for it.
    if (nRight < 0)
    {
        return Record;
    }
    Record.nWidth = nRight - nLeft + 1;
    Record.nHeight = nBottom - nTop + 1;
    // Example: ink in columns 3 to 9 and rows 5 to 20 gives width 7, height 16, xoffset 3, yoffset
    // 5.
    Record.nXOffset = nLeft;
    Record.nYOffset = nTop;
    // Entry y·nWidth + x is pixel (nLeft + x, nTop + y) of the image; main reads Coverage with the
    // same stride.
    for (int32_t y = nTop; y <= nBottom; ++y)
    {
        for (int32_t x = nLeft; x <= nRight; ++x)
        {
            Record.Coverage.push_back(Image.At(x, y));
        }
    }
    return Record;
}

// Shelves of glyphs left to right, top to bottom, in a texture of the given
// width; answers the height used, or -1 when a glyph is wider than the texture.
int32_t PackGlyphs(std::vector<SGlyphRecord>& Glyphs, int32_t nTextureWidth)
{
    // Placement starts one padding in from the edge and each glyph is followed by one padding, so
    // neighbours never touch and the texture border stays empty.
    int32_t x = GLYPH_PADDING;
    int32_t y = GLYPH_PADDING;
    int32_t nShelf = 0;
    for (SGlyphRecord& Glyph : Glyphs)
    {
        // Blank glyphs take no space and their x and y are left as they are.
        if (Glyph.nHeight == 0)
        {
            continue;
        }
        // If a glyph with padding on both sides cannot fit even on an empty shelf, no packing can
        // succeed at this width, and main then doubles it.
        if (Glyph.nWidth + 2 * GLYPH_PADDING > nTextureWidth)
        {
            return -1;
        }
        // Wrap when the glyph and its trailing padding would pass the right edge. At width 128
        // with x = 120, a 10-pixel glyph needs 131 > 128, so it opens a new shelf at x = 1, below
        // the last shelf's tallest glyph plus padding.
        if (x + Glyph.nWidth + GLYPH_PADDING > nTextureWidth)
        {
            x = GLYPH_PADDING;
            y += nShelf + GLYPH_PADDING;
            nShelf = 0;
        }
        Glyph.x = x;
        Glyph.y = y;
        x += Glyph.nWidth + GLYPH_PADDING;
        nShelf = std::max(nShelf, Glyph.nHeight);
    }
    // The result includes the last shelf and the bottom padding: one shelf of height 20 gives 1 +
    // 20 + 1 = 22.
    return y + nShelf + GLYPH_PADDING;
}

// Smallest power of two not below n, found by doubling from 1: 22 gives 32, 64 gives 64, and 0 or
// less gives 1.
int32_t PowerOfTwo(int32_t n)
{
    int32_t nPower = 1;
    while (nPower < n)
    {
        nPower <<= 1;
    }
    return nPower;
}

// Appends the low nCount bytes of the value, least significant first, as the TGA header's 16-bit
// fields need.
void PutLittle(std::string& Bytes, uint32_t nValue, int32_t nCount)
{
    for (int32_t i = 0; i < nCount; ++i)
    {
        Bytes += static_cast<char>((nValue >> (8 * i)) & 0xFF);
    }
}

// A 32-bit run-length TGA, top row first: white, the coverage as alpha.
std::string TgaBytes(std::vector<uint8_t> const& Alpha, int32_t nWidth, int32_t nHeight)
{
    // The TGA header opens with no image id, no colour map and image type 10 (run-length true
    // colour), followed by nine zero bytes for the colour-map fields and the origin.
    std::string Bytes(2, '\0');
    Bytes += '\x0A';
    Bytes.append(9, '\0');
    PutLittle(Bytes, static_cast<uint32_t>(nWidth), 2);
    PutLittle(Bytes, static_cast<uint32_t>(nHeight), 2);
    // 32 bits per pixel; descriptor 0x28 declares 8 alpha bits and a top-left origin, which is why
    // rows are written top first.
    Bytes += '\x20';
    Bytes += '\x28';
    // Each pixel is written as BGRA with full white and the coverage as alpha, so only alpha ever
    // varies.
    auto const Pixel = [&Bytes](uint8_t nAlpha)
    {
        Bytes.append(3, '\xFF');
        Bytes += static_cast<char>(nAlpha);
    };
    for (int32_t y = 0; y < nHeight; ++y)
    {
        size_t const nRow = static_cast<size_t>(y) * static_cast<size_t>(nWidth);
        int32_t x = 0;
        while (x < nWidth)
        {
            // A packet never crosses a row and holds at most 128 pixels.
            int32_t nRun = 1;
            while (x + nRun < nWidth && nRun < 128 && Alpha[nRow + static_cast<size_t>(x + nRun)] == Alpha[nRow + static_cast<size_t>(x)])
            {
                ++nRun;
            }
            // Two or more equal values become one run packet: bit 7 set and count − 1 in the low
            // bits, then the pixel once.
            if (nRun > 1)
            {
                Bytes += static_cast<char>(0x80 | (nRun - 1));
                Pixel(Alpha[nRow + static_cast<size_t>(x)]);
                x += nRun;
                continue;
            }
            // Otherwise a raw packet grows while the next pixel is last in the row or differs from
            // the one after it, so it stops just before a run of two. Example: alpha 5, 6, 7, 7
            // gives a raw packet of 5 and 6, then a run of the two 7s.
            int32_t nRaw = 1;
            while (x + nRaw < nWidth && nRaw < 128 &&
                   (x + nRaw + 1 >= nWidth ||
                    Alpha[nRow + static_cast<size_t>(x + nRaw)] != Alpha[nRow + static_cast<size_t>(x + nRaw + 1)]))
            {
                ++nRaw;
            }
            // A raw header is count − 1 with bit 7 clear, followed by that many pixels.
            Bytes += static_cast<char>(nRaw - 1);
            for (int32_t k = 0; k < nRaw; ++k)
            {
                Pixel(Alpha[nRow + static_cast<size_t>(x + k)]);
            }
            x += nRaw;
        }
    }
    return Bytes;
}

// The pairs among the rendered characters that the face's kerning table moves, in whole pixels.
std::vector<SKerningRecord> KerningPairs(std::string const& FontFile, int32_t nPixelHeight,
                                         std::vector<SGlyphRecord> const& Glyphs)
{
    // A failing FreeType step leaves the list empty, and the description then has no kerning
    // lines.
    std::vector<SKerningRecord> Pairs;
    FT_Library pLibrary = nullptr;
    FT_Face pFace = nullptr;
    if (FT_Init_FreeType(&pLibrary) != 0)
    {
        return Pairs;
    }
    // The face is sized to the rendering pixel height so amounts match the glyph metrics; a face
    // without kerning data yields no pairs.
    if (FT_New_Face(pLibrary, FontFile.c_str(), 0, &pFace) == 0 &&
        FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(nPixelHeight)) == 0 && FT_HAS_KERNING(pFace))
    {
        // With the Unicode charmap, codes up to 255 are looked up as their Latin-1 characters.
        FT_Select_Charmap(pFace, FT_ENCODING_UNICODE);
        // Every ordered pair of rendered glyphs is tried, blanks included: 191 glyphs mean 191 ×
        // 191 lookups.
        for (SGlyphRecord const& First : Glyphs)
        {
            FT_UInt const nLeft = FT_Get_Char_Index(pFace, static_cast<FT_ULong>(First.nCode));
            for (SGlyphRecord const& Second : Glyphs)
            {
                FT_UInt const nRight = FT_Get_Char_Index(pFace, static_cast<FT_ULong>(Second.nCode));
                FT_Vector Delta{};
                // Glyph index 0 means the face has no glyph for that code, so such pairs are
                // skipped.
                if (nLeft != 0 && nRight != 0 && FT_Get_Kerning(pFace, nLeft, nRight, FT_KERNING_DEFAULT, &Delta) == 0)
                {
                    // FreeType gives 26.6 fixed point. Dividing by 64 truncates toward zero, so
                    // −100 becomes −1 and 63 becomes 0, and moves under a whole pixel are dropped.
                    auto const nAmount = static_cast<int32_t>(Delta.x / 64);
                    if (nAmount != 0)
                    {
                        Pairs.push_back(SKerningRecord{First.nCode, Second.nCode, nAmount});
                    }
                }
            }
        }
    }
    if (pFace != nullptr)
    {
        FT_Done_Face(pFace);
    }
    FT_Done_FreeType(pLibrary);
    return Pairs;
}

// Base name without folder or last extension: "fonts/Serif.Bold.ttf" gives "Serif.Bold"; only '/'
// counts as a separator.
std::string FaceName(std::string const& FontFile)
{
    size_t const nSlash = FontFile.find_last_of('/');
    std::string Name = nSlash == std::string::npos ? FontFile : FontFile.substr(nSlash + 1);
    size_t const nDot = Name.find_last_of('.');
    return nDot == std::string::npos ? Name : Name.substr(0, nDot);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: rz5-fontgen FONTFILE PIXELHEIGHT OUTPUT [ascii]\n";
        return 2;
    }
    std::string const FontFile = argv[1];
    int32_t const nPixelHeight = std::atoi(argv[2]);
    std::string const Output = argv[3];
    // A fourth argument other than exactly "ascii" is ignored.
    bool const bAsciiOnly = argc > 4 && std::string(argv[4]) == "ascii";
    std::string Error;
    std::unique_ptr<Mvask::CFontFace> pFace = Mvask::CFontFace::Open(FontFile, nPixelHeight, Error);
    if (pFace == nullptr)
    {
        std::cerr << "rz5-fontgen: " << Error << "\n";
        return 1;
    }
    std::vector<SGlyphRecord> Glyphs;
    for (int32_t nCode = FIRST_CHARACTER; nCode <= LAST_CHARACTER; ++nCode)
    {
        if (nCode > LAST_ASCII && (bAsciiOnly || nCode < FIRST_LATIN1))
        {
            continue;
        }
        Glyphs.push_back(CutGlyph(*pFace, nCode));
    }
    // Each pass repacks every glyph from scratch. Passes continue until no glyph is too wide and
    // the used height fits within the width.
    int32_t nTextureWidth = 128;
    int32_t nUsedHeight = PackGlyphs(Glyphs, nTextureWidth);
    while (nUsedHeight < 0 || nUsedHeight > nTextureWidth)
    {
        nTextureWidth *= 2;
        nUsedHeight = PackGlyphs(Glyphs, nTextureWidth);
    }
    // A used height of 90 in a 128-wide texture gives a 128 × 128 texture.
    int32_t const nTextureHeight = PowerOfTwo(nUsedHeight);
    // The texture starts with zero alpha, so padding and unused area stay transparent.
    std::vector<uint8_t> Alpha(static_cast<size_t>(nTextureWidth) * static_cast<size_t>(nTextureHeight), 0);
    for (SGlyphRecord const& Glyph : Glyphs)
    {
        for (int32_t y = 0; y < Glyph.nHeight; ++y)
        {
            for (int32_t x = 0; x < Glyph.nWidth; ++x)
            {
                Alpha[static_cast<size_t>(Glyph.y + y) * static_cast<size_t>(nTextureWidth) +
                      static_cast<size_t>(Glyph.x + x)] =
                    Glyph.Coverage[static_cast<size_t>(y) * static_cast<size_t>(Glyph.nWidth) + static_cast<size_t>(x)];
            }
        }
    }
    std::ofstream Texture(Output + ".tga", std::ios::binary);
    Texture << TgaBytes(Alpha, nTextureWidth, nTextureHeight);
    std::ofstream Description(Output + ".fnt");
    // The spacing field repeats the padding kept between packed glyphs; the other info fields are
    // fixed.
    Description << "info face=\"" << FaceName(FontFile) << "\" size=" << nPixelHeight
                << " bold=0 italic=0 charset=0 unicode=0 stretchH=100 smooth=1 padding=0,0,0,0 spacing="
                << GLYPH_PADDING << "," << GLYPH_PADDING << "\n";
    // Line height and base come from the rendering face, and the scale from the texture size; the
    // TGA is the single page.
    Description << "common lineHeight=" << pFace->GetLineHeight() << " base=" << pFace->GetAscent()
                << " scaleW=" << nTextureWidth << " scaleH=" << nTextureHeight << " pages=1\n";
    for (SGlyphRecord const& Glyph : Glyphs)
    {
        // Each rendered character gets a line; blank ones show zero size and position but keep
        // their advance.
        Description << "char id=" << Glyph.nCode << " x=" << Glyph.x << " y=" << Glyph.y << " width=" << Glyph.nWidth
                    << " height=" << Glyph.nHeight << " xoffset=" << Glyph.nXOffset << " yoffset=" << Glyph.nYOffset
                    << " xadvance=" << Glyph.nXAdvance << " page=0\n";
    }
    for (SKerningRecord const& Pair : KerningPairs(FontFile, nPixelHeight, Glyphs))
    {
        Description << "kerning first=" << Pair.nFirst << " second=" << Pair.nSecond << " amount=" << Pair.nAmount
                    << "\n";
    }
    // Both streams are checked after all writes: exit 1 if either failed, 0 on success, and 2 was
    // used for bad usage.
    if (!Texture || !Description)
    {
        std::cerr << "rz5-fontgen: cannot write " << Output << "\n";
        return 1;
    }
    return 0;
}
