// Fonts: face choice, sizes, the glyph texture, the three layouts and the text drawn on a recorded device.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "d3dxsupport.h"
#include "shell/d3dx/font.h"
#include "support/scratchfolder.h"

namespace Mvask
{
namespace
{
// A 12-point DejaVu Sans without a device: glyphs and layout only.
ID3DXFontImp* MakeFont(int32_t nHeight = -12, char const* pFace = "Arial")
{
    ID3DXFont* pFont = nullptr;
    // A null device is enough for glyphs and layout; if creation fails pFont stays null and each
    // caller's ASSERT_NE stops the test.
    EXPECT_EQ(D3DXCreateFontA(nullptr, nHeight, 0, 400, 1, 0, 0, 0, 0, 0, pFace, &pFont), 0);
    return static_cast<ID3DXFontImp*>(pFont);
}

int32_t Advance(ID3DXFontImp const& Font, char c)
{
    // The table starts at character 32, and the uint8_t cast keeps characters above 127, such as
    // 0xE9, from indexing with a negative value; only characters from 32 up may be passed.
    return Font.GetGlyphs()[static_cast<uint8_t>(c) - 32].m_nAdvance;
}

int32_t Width(ID3DXFontImp const& Font, std::string const& Text)
{
    // A plain sum of advances with nothing added between pairs; the layout tests compare measured
    // widths against this sum.
    int32_t n = 0;
    for (char c : Text)
    {
        n += Advance(Font, c);
    }
    return n;
}

int32_t Measure(ID3DXFontImp* pFont, char const* pText, uint32_t nFormat, RECT& Rect, int32_t nCount = -1)
{
    // kDT_CALCRECT makes DrawTextA fit Rect to the text instead of drawing it and answer the
    // height; the default count of -1 reads up to the NUL.
    return pFont->DrawTextA(nullptr, pText, nCount, &Rect, nFormat | kDT_CALCRECT, 0xFFFFFFFFu);
}
} // namespace

TEST(FontChoice, FaceNamesAndSizes)
{
    // Negative heights are used as points directly, while positive ones are cell heights scaled by
    // 55/64: 16 gives 13.75 and 64 gives 55.0. The bold suffix is matched in any case, the italic
    // flag picks the oblique or italic file, Arial maps to DejaVu Sans and Garamond to DejaVu
    // Serif.
    struct SCase
    {
        char const* pName;
        int32_t nHeight;
        bool bItalic;
        char const* pFile;
        bool bBold;
        double fPoints;
    } const Cases[] = {
        {"Arial", -12, false, "DejaVuSans.ttf", false, 12.0},
        {"ARIAL BOLD", 16, false, "DejaVuSans-Bold.ttf", true, 13.75},
        {"arial bOLD", -9, true, "DejaVuSans-BoldOblique.ttf", true, 9.0},
        {"Arial", 64, true, "DejaVuSans-Oblique.ttf", false, 55.0},
        {"Garamond", -14, false, "DejaVuSerif.ttf", false, 14.0},
        {"garamond bold", -14, true, "DejaVuSerif-BoldItalic.ttf", true, 14.0},
    };
    for (SCase const& Case : Cases)
    {
        SFontChoice Choice;
        ASSERT_TRUE(ChooseFont(Case.pName, Case.nHeight, Case.bItalic, Choice)) << Case.pName;
        EXPECT_EQ(std::filesystem::path(Choice.m_Path).filename(), Case.pFile) << Case.pName;
        EXPECT_EQ(Choice.m_bBold, Case.bBold);
        // Every case has a real file for its style, so nothing is synthesised.
        EXPECT_FALSE(Choice.m_bSynthesiseBold);
        EXPECT_DOUBLE_EQ(Choice.m_fPoints, Case.fPoints);
    }
}

TEST(FontChoice, OtherFacesComeFromTheFontFolder)
{
    // Faces outside the built-in names are looked up as .ttf files in the fonts folder of the data
    // folder; the copy needs DejaVu Sans Mono at this system path.
    std::filesystem::path const Folder = support::MakeScratchDataFolder();
    std::filesystem::create_directories(Folder / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", Folder / "fonts" / "plain.ttf");
    SFontChoice Choice;
    // Only one file exists for the face, so asking for bold and italic sets both synthesise flags;
    // the name matches the lower-case file name.
    ASSERT_TRUE(ChooseFont("Plain Bold", -10, true, Choice));
    EXPECT_EQ(std::filesystem::path(Choice.m_Path).filename(), "plain.ttf");
    EXPECT_TRUE(Choice.m_bSynthesiseBold);
    EXPECT_TRUE(Choice.m_bSynthesiseItalic);
    ID3DXFont* pFont = nullptr;
    ASSERT_EQ(D3DXCreateFontA(nullptr, -10, 0, 0, 1, 1, 0, 0, 0, 0, "PLAIN bold", &pFont), 0);
    pFont->Release();

    CErrorStream Errors;
    // Refused names: an unknown face, a path with a parent step or a separator, a leading dot, an
    // empty name and a 3000-character name.
    for (std::string const& Name : {std::string("missing"), std::string("../fonts/plain"), std::string("fonts/plain"),
                                    std::string(".hidden"), std::string(), std::string(3000, 'p')})
    {
        EXPECT_FALSE(ChooseFont(Name.c_str(), -10, false, Choice)) << Name;
        // Set non-null first, so the later check proves that a failed creation writes null.
        pFont = reinterpret_cast<ID3DXFont*>(1);
        EXPECT_EQ(D3DXCreateFontA(nullptr, -10, 0, 0, 1, 0, 0, 0, 0, 0, Name.c_str(), &pFont), -2020);
        EXPECT_EQ(pFont, nullptr);
    }
    // A null name is refused as well.
    EXPECT_FALSE(ChooseFont(nullptr, -10, false, Choice));
}

TEST(FontGlyphs, CellsAreGrownBoundsWithAdvancesOneLess)
{
    ID3DXFontImp* const pFont = MakeFont();
    ASSERT_NE(pFont, nullptr);
    FontGlyphs const& Glyphs = pFont->GetGlyphs();
    SFontGlyph const& A = Glyphs['A' - 32];
    EXPECT_GT(A.m_nWidth, 2);
    // Each cell is one pixel wider than the glyph's advance.
    EXPECT_EQ(A.m_nAdvance, A.m_nWidth - 1);
    // Tops are offsets from the baseline, negative above it.
    EXPECT_LT(A.m_nTop, 0);
    // The line metric is the distance from A's top down to j's bottom (its height plus its top),
    // less 4.
    EXPECT_EQ(pFont->GetLineMetric(), Glyphs['j' - 32].m_nHeight + Glyphs['j' - 32].m_nTop - A.m_nTop - 4);
    // The space moves as far as "j" does, and one more.
    EXPECT_EQ(Glyphs[0].m_nAdvance, Glyphs['j' - 32].m_nAdvance + 1);
    // 0xE9 is the Latin-1 e with an acute accent: taller than the plain e.
    EXPECT_LT(Glyphs[0xE9 - 32].m_nTop, Glyphs['e' - 32].m_nTop);
    // The accent raises the top only; the width equals the plain e's.
    EXPECT_EQ(Glyphs[0xE9 - 32].m_nWidth, Glyphs['e' - 32].m_nWidth);
    for (SFontGlyph const& Glyph : Glyphs)
    {
        EXPECT_GE(Glyph.m_fTextureLeft, 0.0f);
        EXPECT_LE(Glyph.m_fTextureRight, 1.0f);
        EXPECT_LE(Glyph.m_fTextureBottom, 1.0f);
    }
    // A 12-point font fits all its glyphs in a texture 256 wide.
    EXPECT_EQ(pFont->GetTextureWidth(), 256);
    pFont->Release();
}

TEST(FontGlyphs, TexturesAbove2048AreRefused)
{
    CErrorStream Errors;
    ID3DXFont* pFont = reinterpret_cast<ID3DXFont*>(1);
    // Texture sizes above 2048 fail with -2020 and a null font; -400 points is far past that.
    EXPECT_EQ(D3DXCreateFontA(nullptr, -400, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont), -2020);
    EXPECT_EQ(pFont, nullptr);
    EXPECT_EQ(D3DXCreateFontA(nullptr, 100000, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont), -2020);
    // A height of 0 is refused too.
    EXPECT_EQ(D3DXCreateFontA(nullptr, 0, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont), -2020);
    EXPECT_NE(Errors.Take().find("2048"), std::string::npos);
}

TEST(FontLayout, CalcRectMeasuresWhatIsDrawn)
{
    ID3DXFontImp* const pFont = MakeFont();
    ASSERT_NE(pFont, nullptr);
    // Height of the tallest glyph in "word", which is also the height of a one-line "word".
    int32_t const nTallest = [&] {
        int32_t n = 0;
        for (char c : std::string("word"))
        {
            n = std::max(n, pFont->GetGlyphs()[c - 32].m_nHeight);
        }
        return n;
    }();
    // Trailing spaces are not measured, in any layout.
    for (uint32_t nFormat : {0u, kDT_WORDBREAK, kDT_SINGLELINE})
    {
        // The rectangle is wide enough in every layout, so the width comes out as "word" alone,
        // with its two trailing spaces dropped.
        RECT Rect{10, 20, 500, 400};
        EXPECT_GT(Measure(pFont, "word  ", nFormat, Rect), 0);
        EXPECT_EQ(Rect.right - Rect.left, Width(*pFont, "word")) << nFormat;
    }
    // Word break widens a narrow rectangle to the longest word.
    RECT Narrow{0, 0, 5, 0};
    // Five pixels is narrower than any word, so each word takes a line of its own and the
    // rectangle widens to the widest line.
    int32_t const nHeight = Measure(pFont, "a longestword b", kDT_WORDBREAK, Narrow);
    // The widest line is " longestword": the break space before that word is measured with it.
    EXPECT_EQ(Narrow.right, Width(*pFont, " longestword"));
    // Lines are 1.5 line metrics apart, truncated to whole pixels.
    int32_t const nSpacing = static_cast<int32_t>(pFont->GetLineMetric() * 1.5);
    EXPECT_EQ(nHeight, Narrow.bottom);
    EXPECT_GE(nHeight, 2 * nSpacing);
    // A leading line feed makes an empty first line: two in all.
    RECT Two{0, 0, 300, 0};
    // The height is one spacing for each line before the last plus the tallest glyph on the last
    // line: here nTallest plus one spacing.
    EXPECT_EQ(Measure(pFont, "\nword", 0, Two), nTallest + nSpacing);
    // Spaces alone make no line and answer 0 whatever the layout.
    for (uint32_t nFormat : {0u, kDT_WORDBREAK})
    {
        RECT Blank{5, 5, 300, 300};
        // The answer is 0 and the rectangle's right and bottom collapse onto its left and top.
        EXPECT_EQ(Measure(pFont, "    ", nFormat, Blank), 0);
        EXPECT_EQ(Blank.right, 5);
        EXPECT_EQ(Blank.bottom, 5);
        RECT Draw{5, 5, 300, 300};
        EXPECT_EQ(pFont->DrawTextA(nullptr, "    ", -1, &Draw, nFormat, 0xFFFFFFFFu), 0);
    }
    RECT Draw{5, 5, 300, 300};
    // The single-line layout also answers 0 when drawing spaces.
    EXPECT_EQ(pFont->DrawTextA(nullptr, "    ", -1, &Draw, kDT_SINGLELINE, 0xFFFFFFFFu), 0);
    // Control characters make one empty line: drawing answers the height.
    for (uint32_t nFormat : {0u, kDT_WORDBREAK})
    {
        RECT Box{0, 10, 100, 60};
        // The box is 50 pixels tall (10 to 60); drawing answers the box height, not the text's.
        EXPECT_EQ(pFont->DrawTextA(nullptr, "\x01\x02", -1, &Box, nFormat, 0xFFFFFFFFu), 50);
    }
    pFont->Release();
}

TEST(FontLayout, WordBreakFillsLinesAndKeepsLineFeeds)
{
    ID3DXFontImp* const pFont = MakeFont();
    ASSERT_NE(pFont, nullptr);
    // One pixel wider than "one two", so those two words share a line and "three" wraps.
    RECT Rect{0, 0, Width(*pFont, "one two") + 1, 0};
    STextLayout const Layout =
        LayoutText(pFont->GetGlyphs(), pFont->GetLineMetric(), "one two three\nfour", 18, Rect, kDT_WORDBREAK);
    ASSERT_EQ(Layout.m_Lines.size(), 3u);
    EXPECT_EQ(Layout.m_Lines[0].m_nStart, 0);
    EXPECT_EQ(Layout.m_Lines[0].m_nCount, 7);
    EXPECT_EQ(Layout.m_Lines[0].m_nWidth, Width(*pFont, "one two"));
    EXPECT_EQ(Layout.m_Lines[1].m_nStart, 8);
    EXPECT_EQ(Layout.m_Lines[1].m_nCount, 5);
    EXPECT_EQ(Layout.m_Lines[2].m_nStart, 14);
    // The plain layout breaks only at line feeds; leading spaces after a
    // line feed count unless spaces came before it.
    STextLayout const Plain =
        LayoutText(pFont->GetGlyphs(), pFont->GetLineMetric(), "ab\n  cd \n  ef", 13, Rect, 0);
    ASSERT_EQ(Plain.m_Lines.size(), 3u);
    EXPECT_EQ(Plain.m_Lines[1].m_nStart, 3);
    EXPECT_EQ(Plain.m_Lines[1].m_nWidth, Width(*pFont, "  cd"));
    EXPECT_EQ(Plain.m_Lines[2].m_nStart, 11);
    EXPECT_EQ(Plain.m_Lines[2].m_nWidth, Width(*pFont, "ef"));
    pFont->Release();
}

TEST(FontLayout, ManyLinesAndCountsPastTheText)
{
    ID3DXFontImp* const pFont = MakeFont();
    ASSERT_NE(pFont, nullptr);
    std::string Text;
    for (int i = 0; i < 150; ++i)
    {
        Text += "line\n";
    }
    RECT Rect{0, 0, 400, 0};
    int32_t const nSpacing = static_cast<int32_t>(pFont->GetLineMetric() * 1.5);
    int32_t const nTallest = pFont->GetGlyphs()['l' - 32].m_nHeight;
    // The text ends with a line feed, so 150 spacings are added before the last line, plus the
    // height of 'l'.
    EXPECT_EQ(Measure(pFont, Text.c_str(), 0, Rect), nTallest + 150 * nSpacing);
    // The count says 100 but the text ends after two characters.
    char const Short[] = "ab\0cdefgh";
    RECT Two{0, 0, 400, 0};
    // The count runs past the NUL at index 2, but measuring stops there.
    Measure(pFont, Short, kDT_SINGLELINE, Two, 100);
    EXPECT_EQ(Two.right, Width(*pFont, "ab"));
    RECT Counted{0, 0, 400, 0};
    // A count of 3 cuts the text after 'c'.
    Measure(pFont, "abcdef", kDT_SINGLELINE, Counted, 3);
    EXPECT_EQ(Counted.right, Width(*pFont, "abc"));
    // A null text or a null rectangle answers 0.
    EXPECT_EQ(pFont->DrawTextA(nullptr, nullptr, 3, &Counted, 0, 0), 0);
    EXPECT_EQ(pFont->DrawTextA(nullptr, "abc", 3, nullptr, 0, 0), 0);
    pFont->Release();
}

TEST(FontLayout, AlignmentMovesThePen)
{
    ID3DXFontImp* const pFont = MakeFont();
    ASSERT_NE(pFont, nullptr);
    // 200 wide and 100 tall, with its corner at (10, 20).
    RECT const Rect{10, 20, 210, 120};
    STextLayout const Layout = LayoutText(pFont->GetGlyphs(), pFont->GetLineMetric(), "ab", 2, Rect, 0);
    int32_t const nWidth = Width(*pFont, "ab");
    SFontGlyph const& A = pFont->GetGlyphs()['a' - 32];
    // Each case gives the pen's start and the baseline: right aligns the text's end to the right
    // edge, centre halves the spare width with integer division, bottom and vcenter move the
    // baseline down by all or half of the height left over after the tallest glyph, and the
    // baseline otherwise sits one line metric below the top.
    struct SCase
    {
        uint32_t nFormat;
        int32_t nX;
        int32_t nBaseline;
    } const Cases[] = {
        {0, 10, 20 + pFont->GetLineMetric()},
        {kDT_RIGHT, 10 + 200 - nWidth, 20 + pFont->GetLineMetric()},
        {kDT_CENTER, 10 + (200 - nWidth) / 2, 20 + pFont->GetLineMetric()},
        {kDT_BOTTOM, 10, 20 + pFont->GetLineMetric() + 100 - Layout.m_nTallest},
        {kDT_VCENTER, 10, 20 + pFont->GetLineMetric() + (100 - Layout.m_nTallest) / 2},
    };
    for (SCase const& Case : Cases)
    {
        std::vector<SPlacedGlyph> const Placed =
            PlaceText(pFont->GetGlyphs(), pFont->GetLineMetric(), Layout, "ab", Rect, Case.nFormat);
        ASSERT_EQ(Placed.size(), 2u);
        // A glyph is placed at the pen plus its own left bearing, and at the baseline plus its top
        // offset.
        EXPECT_EQ(Placed[0].m_nX, Case.nX + A.m_nLeft) << Case.nFormat;
        EXPECT_EQ(Placed[0].m_nY, Case.nBaseline + A.m_nTop) << Case.nFormat;
        // The pen moves on by 'a''s advance before 'b' is placed.
        EXPECT_EQ(Placed[1].m_nX, Case.nX + A.m_nAdvance + pFont->GetGlyphs()['b' - 32].m_nLeft);
    }
    pFont->Release();
}

// The fixture supplies m_pDevice and m_Recording, the log of GL calls made.
class RecordedFonts : public RecordedDevice
{
};

TEST_F(RecordedFonts, TextIsOneQuadBatchWithTheColourAndNoAlphaEffect)
{
    ID3DXFont* pFont = nullptr;
    ASSERT_EQ(D3DXCreateFontA(m_pDevice, -12, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont), 0);
    // With a device, creation also makes the glyph texture.
    ASSERT_NE(static_cast<ID3DXFontImp*>(pFont)->GetTexture(), nullptr);
    RECT Rect{0, 0, 200, 40};
    std::vector<std::string> Drawn[2];
    for (int i = 0; i < 2; ++i)
    {
        m_Recording.Clear();
        // "Hi \xE9" is four characters, drawn once with alpha 0xFF and once with 0x00; the
        // rectangle is 40 tall and drawing answers 40.
        EXPECT_EQ(pFont->DrawTextA(nullptr, "Hi \xE9", -1, &Rect, 0, i == 0 ? 0xFFFF0000u : 0x00FF0000u), 40);
        // The whole string goes out inside a single glBegin.
        EXPECT_EQ(m_Recording.Count("glBegin"), 1) << m_Recording.Text();
        // 16 vertices make four quads, one per character, the space included.
        EXPECT_EQ(m_Recording.Count("glVertex3f"), 16);
        // The colour is ARGB and goes out as RGBA bytes: 0xFFFF0000 gives (255, 0, 0, 255).
        EXPECT_TRUE(m_Recording.Contains(i == 0 ? "glColor4ub(255, 0, 0, 255)" : "glColor4ub(255, 0, 0, 0)"));
        // Blending is required only on the opaque pass.
        EXPECT_TRUE(m_Recording.Contains("glEnable(GL_BLEND)") || i == 1) << m_Recording.Text();
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.starts_with("glVertex3f") || Line.starts_with("glTexCoord2f"))
            {
                Drawn[i].push_back(Line);
            }
        }
    }
    // The colour changes neither positions nor texture coordinates.
    EXPECT_EQ(Drawn[0], Drawn[1]);
    // Depth is switched off for the text and back on after it.
    DWORD nDepth = 0;
    m_pDevice->GetRenderState(D3DRS_ZENABLE, &nDepth);
    EXPECT_EQ(nDepth, 1u);
    pFont->Release();
}
} // namespace Mvask
