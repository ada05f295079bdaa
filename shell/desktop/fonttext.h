// Text drawn by FreeType: a face at one pixel height, Latin-1 text measured, wrapped and turned into coverage images.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Mvask
{
// A line of text as coverage, one byte a pixel (0 nothing, 255 full), rows
// from the top; the baseline lies m_nBaseline rows down.
struct STextImage
{
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBaseline = 0;
    std::vector<uint8_t> m_Coverage;

    uint8_t At(int32_t x, int32_t y) const
    {
        return m_Coverage[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
    }
};

// One font face at one pixel height. Every byte of a text is one character
// (Latin-1); characters the face lacks take its missing-glyph box.
class CFontFace
{
public:
    static constexpr int32_t MIN_PIXEL_HEIGHT = 4;
    static constexpr int32_t MAX_PIXEL_HEIGHT = 256;

    // The system's DejaVu Sans (fonts-dejavu-core), or empty when it is not installed.
    static std::string FindDefaultFontFile();

    // The face of the file at the height, or null with the reason (no such
    // file, not a font, a height outside MIN_PIXEL_HEIGHT..MAX_PIXEL_HEIGHT).
    static std::unique_ptr<CFontFace> Open(std::string const& Path, int32_t nPixelHeight, std::string& Error);
    ~CFontFace();
    CFontFace(CFontFace const&) = delete;
    CFontFace& operator=(CFontFace const&) = delete;

    int32_t GetPixelHeight() const { return m_nPixelHeight; }
    // Rows above and below the baseline; a line takes their sum.
    int32_t GetAscent() const { return m_nAscent; }
    int32_t GetDescent() const { return m_nDescent; }
    int32_t GetLineHeight() const { return m_nAscent + m_nDescent; }

    // The width in pixels that the text advances.
    int32_t Measure(std::string_view Text);
    // The text as one line: as wide as Measure, GetLineHeight high.
    STextImage Render(std::string_view Text);
    // The text broken into lines of at most nWidth pixels: at line ends,
    // else at blanks, and inside a word that is wider than the line.
    std::vector<std::string> Wrap(std::string_view Text, int32_t nWidth);

private:
    struct SGlyph
    {
        bool m_bLoaded = false;
        int32_t m_nAdvance = 0;
        int32_t m_nLeft = 0;
        int32_t m_nTop = 0;
        int32_t m_nWidth = 0;
        int32_t m_nRows = 0;
        std::vector<uint8_t> m_Bitmap;
    };

    CFontFace() = default;
    SGlyph const& Glyph(uint8_t nCharacter);
    std::vector<std::string> WrapParagraph(std::string_view Text, int32_t nWidth);

    FT_LibraryRec_* m_pLibrary = nullptr;
    FT_FaceRec_* m_pFace = nullptr;
    int32_t m_nPixelHeight = 0;
    int32_t m_nAscent = 0;
    int32_t m_nDescent = 0;
    std::array<SGlyph, 256> m_Glyphs;
};
} // namespace Mvask
