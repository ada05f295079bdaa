// The bitmap font's drawing: the screen-text cache and its keys, flushing, line placement, text into textures, in 3D and into vertex buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "shell/d3d9/d3d9.h"
#include "textsupport.h"

namespace
{
class BitmapFontDrawing : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        m_pFont = TestFont();
        ASSERT_NE(m_pFont, nullptr);
    }
    // Returns a reference to the font class's one statistics record, so assigning to it, as some
    // tests do, resets every counter and the kept vertices at once.
    CBitmapFont::SStatistics& Statistics() { return CBitmapFont::AccessStatistics(); }
    void Draw(std::string const& Text, FontFormatting eFormat = FONT_LEFT, EGuiOrientation eOrientation = UPPER_LEFT,
              CRect<int> Box = CRect<int>(10, 10, 400, 100))
    {
        CVector2<int> Parent;
        // Draws through the screen path with a zero offset and a fresh Parent vector, so the cache
        // key depends only on the text, colour, format, orientation and box.
        m_pFont->RenderToScreen(CString(Text.c_str()), eFormat, eOrientation, Box, CVector2<int>(0, 0), Parent);
    }
    // The left edges of the drawn glyphs, one quad (six vertices) each.
    std::vector<float> GlyphLefts() const
    {
        std::vector<float> Lefts;
        std::vector<SVertexColor> const& Drawn = CBitmapFont::AccessStatistics().DrawnVertices;
        // The condition i + 5 < size drops a trailing partial quad, so a vertex count that is not
        // a multiple of six cannot read past the end.
        for (size_t i = 0; i + 5 < Drawn.size(); i += 6)
        {
            Lefts.push_back(Drawn[i].x);
        }
        return Lefts;
    }

    CBitmapFont* m_pFont = nullptr;
};

TEST_F(BitmapFontDrawing, TheSameTextTwiceIsDrawnTheSecondTimeFromTheCacheInOneCall)
{
    // The first draw builds and stores the text; nDrawCalls is then zeroed so the second draw's
    // single call can be counted alone.
    Draw("Hello");
    EXPECT_EQ(Statistics().nCacheStores, 1);
    EXPECT_EQ(Statistics().nCacheHits, 0);
    Statistics().nDrawCalls = 0;
    Draw("Hello");
    EXPECT_EQ(Statistics().nCacheHits, 1);
    EXPECT_EQ(Statistics().nDrawCalls, 1);
    EXPECT_EQ(Statistics().nCacheStores, 1);
}

TEST_F(BitmapFontDrawing, ARecolouredOrMovedTextIsDrawnAgainNotTakenFromTheCache)
{
    // Each miss stores a new entry: red, the moved box (left 11 instead of 10) and the one-letter
    // change "Hellp" add three stores to the first, four in all. Only the return to the reset
    // colour hits.
    Draw("Hello");
    m_pFont->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    Draw("Hello");
    EXPECT_EQ(Statistics().nCacheHits, 0) << "the colour is part of the key";
    m_pFont->ResetColor();
    Draw("Hello");
    EXPECT_EQ(Statistics().nCacheHits, 1) << "the first colour is still cached";
    Draw("Hello", FONT_LEFT, UPPER_LEFT, CRect<int>(11, 10, 400, 100));
    Draw("Hellp");
    EXPECT_EQ(Statistics().nCacheHits, 1);
    EXPECT_EQ(Statistics().nCacheStores, 4);
}

TEST_F(BitmapFontDrawing, AFortyFirstTextReplacesTheLastEntry)
{
    // CACHE_ENTRIES + 1 distinct texts (text0 to text40) are drawn, each a miss that stores, so
    // the last one must push out an earlier entry.
    for (int i = 0; i < CBitmapFont::CACHE_ENTRIES + 1; ++i)
    {
        Draw("text" + std::to_string(i));
    }
    EXPECT_EQ(Statistics().nCacheStores, CBitmapFont::CACHE_ENTRIES + 1);
    Draw("text40");
    EXPECT_EQ(Statistics().nCacheHits, 1) << "the 41st text is cached";
    // text39 misses because text40 took its slot, while text38 still hits, so only the last entry
    // is replaced and not the oldest.
    Draw("text39");
    EXPECT_EQ(Statistics().nCacheHits, 1) << "the 40th text was replaced";
    Draw("text38");
    EXPECT_EQ(Statistics().nCacheHits, 2);
}

TEST_F(BitmapFontDrawing, AfterADeviceLossEveryTextIsBuiltAgain)
{
    Draw("Hello");
    Draw("World");
    // Losing the device empties the cache: both texts miss and are stored again, making four
    // stores, and only the next draw hits.
    m_pFont->OnLostDevice();
    Draw("Hello");
    Draw("World");
    EXPECT_EQ(Statistics().nCacheHits, 0);
    EXPECT_EQ(Statistics().nCacheStores, 4);
    Draw("Hello");
    EXPECT_EQ(Statistics().nCacheHits, 1);
}

TEST_F(BitmapFontDrawing, TextsWithAFlagOrIconEscapeAreNeverStored)
{
    // Each text holds one escape byte, 0x40 or 0xA4, as in the test's name. Two draws of each give
    // four draw calls and neither stores nor hits.
    for (std::string const& Text :
         {std::string("at ") + static_cast<char>(0x40) + "SWE", std::string("cost ") + static_cast<char>(0xA4) + "5"})
    {
        Draw(Text);
        Draw(Text);
    }
    EXPECT_EQ(Statistics().nCacheStores, 0);
    EXPECT_EQ(Statistics().nCacheHits, 0);
    EXPECT_EQ(Statistics().nDrawCalls, 4) << "drawn every time";
}

TEST_F(BitmapFontDrawing, LongTextsAreFlushedAtTheVertexLimitAndNotStored)
{
    // The box is 100000 pixels wide so no line breaks. 193 glyphs make 1158 vertices, below the
    // limit, so one call draws them and they are stored. 194 glyphs make exactly 1164, which
    // flushes with nothing left over and is not stored. 300 glyphs make 1800, which takes two
    // calls.
    Draw(std::string(193, 'a'), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100000, 100));
    EXPECT_EQ(Statistics().nDrawCalls, 1);
    EXPECT_EQ(Statistics().nCacheStores, 1) << "193 glyphs fit one buffer";
    Statistics() = CBitmapFont::SStatistics();
    Draw(std::string(194, 'a'), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100000, 100));
    EXPECT_EQ(Statistics().nDrawCalls, 1) << "flushed at 1164 vertices, nothing left over";
    EXPECT_EQ(Statistics().nCacheStores, 0);
    Statistics() = CBitmapFont::SStatistics();
    Draw(std::string(300, 'a'), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100000, 100));
    EXPECT_EQ(Statistics().nDrawCalls, 2);
    EXPECT_EQ(Statistics().nCacheStores, 0);
}

TEST_F(BitmapFontDrawing, CentredLinesShareTheFirstLinesCentre)
{
    Statistics().bKeepVertices = true;
    // Lines of 10, 4 and 8 ten-pixel glyphs are 100, 40 and 80 pixels wide, so their halves are
    // 50, 20 and 40. Glyph 10 starts the second line and glyph 14 the third.
    Draw(std::string(10, 'a') + "\n" + std::string(4, 'a') + "\n" + std::string(8, 'a'), FONT_CENTRE);
    std::vector<float> const Lefts = GlyphLefts();
    ASSERT_EQ(Lefts.size(), 22u);
    // Each glyph's picture starts one pixel into its 10-pixel cell.
    float const fFirstCentre = Lefts[0] - 1.0f + 50.0f;
    EXPECT_FLOAT_EQ(Lefts[10] - 1.0f + 20.0f, fFirstCentre);
    EXPECT_FLOAT_EQ(Lefts[14] - 1.0f + 40.0f, fFirstCentre);
}

TEST_F(BitmapFontDrawing, AColourCodeColoursTheRestOfTheText)
{
    ASSERT_TRUE(CBitmapFont::AddColorCode('R', CColor(1.0f, 0.0f, 0.0f, 1.0f)));
    Statistics().bKeepVertices = true;
    // The byte 0xA7 followed by R switches to the colour registered above. The code itself draws
    // nothing, which leaves two glyphs and 12 vertices.
    Draw(std::string("A") + static_cast<char>(0xA7) + "RB");
    std::vector<SVertexColor> const& Drawn = Statistics().DrawnVertices;
    ASSERT_EQ(Drawn.size(), 12u);
    EXPECT_EQ(Drawn[0].colour, m_pFont->GetPackedColor());
    // The second glyph, B, is in the red registered for R, packed, while A keeps the font's own
    // packed colour.
    EXPECT_EQ(Drawn[6].colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(Drawn[6].x - Drawn[0].x, 10.0f) << "the code takes no room";
}

TEST_F(BitmapFontDrawing, OrientationsAnchorAtTheirCornerOfTheScreen)
{
    Statistics().bKeepVertices = true;
    struct SCase
    {
        EGuiOrientation eOrientation;
        float fLeft;
        float fTop;
    };
    // A 1024 x 768 screen, centred, y up; the box at (10, 10), the glyph 1 right and 2 down in its cell.
    for (SCase const& Case : {SCase{UPPER_LEFT, -512 + 10 + 1, 384 - 10 - 2}, SCase{UPPER_RIGHT, 512 + 10 + 1, 384 - 10 - 2},
                              SCase{LOWER_RIGHT, 512 + 10 + 1, -384 - 10 - 2}, SCase{CENTER_UP, 10 + 1, 384 - 10 - 2},
                              SCase{CENTER_DOWN, 10 + 1, -384 - 10 - 2}, SCase{LOWER_LEFT, -512 + 10 + 1, -384 - 10 - 2}})
    {
        Statistics().DrawnVertices.clear();
        Draw("a", FONT_LEFT, Case.eOrientation, CRect<int>(10, 10, 400, 100));
        ASSERT_EQ(Statistics().DrawnVertices.size(), 6u);
        EXPECT_FLOAT_EQ(Statistics().DrawnVertices[0].x, Case.fLeft) << Case.eOrientation;
        EXPECT_FLOAT_EQ(Statistics().DrawnVertices[2].y, Case.fTop) << Case.eOrientation;
    }
}

TEST_F(BitmapFontDrawing, OverlongTextsWordsAndLineCountsAreCutInsideTheBuffers)
{
    Statistics().bKeepVertices = true;
    // 3000 glyphs are cut to MAX_SCREEN_TEXT quads, and 80 one-glyph lines to MAX_LINES quads.
    Draw(std::string(3000, 'a'), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100000, 100));
    EXPECT_EQ(Statistics().DrawnVertices.size(), 6u * CBitmapFont::MAX_SCREEN_TEXT);
    Statistics().DrawnVertices.clear();
    std::string Lines;
    for (int i = 0; i < 80; ++i)
    {
        Lines += "a\n";
    }
    Draw(Lines);
    EXPECT_EQ(Statistics().DrawnVertices.size(), 6u * CBitmapFont::MAX_LINES);
    Statistics().DrawnVertices.clear();
    // 600 b's, a blank and 300 c's: the blank draws no quad, so all 900 letters are drawn uncut.
    Draw(std::string(600, 'b') + " " + std::string(300, 'c'), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100000, 100));
    EXPECT_EQ(Statistics().DrawnVertices.size(), 6u * 900) << "a word longer than its buffer is kept whole";
}

TEST_F(BitmapFontDrawing, TextIntoATextureBreaksBeforeTheWordThatCrossesTheWidth)
{
    CVector2<int> TextureSize;
    CVector2<int> Size;
    // Six words of 40 pixels and a blank each: 300 pixels.
    IDirect3DTexture9* const pTexture =
        m_pFont->RenderToTexture(nullptr, TextureSize, Size, CString("aaaa aaaa aaaa aaaa aaaa aaaa"), nullptr, 200, 0,
                                 CVector2<unsigned int>(10, 10), FONT_LEFT, false, 1, true);
    ASSERT_NE(pTexture, nullptr);
    // Each word with its blank is 50 pixels, so three fill 150. The expected size adds 20 to each
    // side's total, which fits the (10, 10) margins on both sides: 150 + 20 by two 20-pixel lines
    // + 20. The texture is 256 by 64, the powers of two at or above 170 and 60.
    EXPECT_EQ(Size, CVector2<int>(150 + 20, 2 * 20 + 20)) << "three words on the first line, two lines";
    EXPECT_EQ(TextureSize, CVector2<int>(256, 64));
    pTexture->Release();
}

TEST_F(BitmapFontDrawing, TextIntoATextureOfTheEmptyTextDrawsOnlyTheBackground)
{
    Write("gfx/back.tga", rendertest::TgaBytes(32, 32, 0xFF808080u));
    int const nSlot = m_pGraphics->GetTextureHandler().AddTexture(CString("gfx/back.tga"), true);
    IDirect3DTexture9* const pBackground = m_pGraphics->GetTextureHandler().GetTexture(nSlot);
    ASSERT_NE(pBackground, nullptr);
    CVector2<int> TextureSize;
    CVector2<int> Size(32, 32);
    // Only blanks and a background are given, so the single draw call is the frame. A request of
    // 64 by 32 with (4, 4) yields a size of 60 by 28.
    IDirect3DTexture9* const pTexture = m_pFont->RenderToTexture(nullptr, TextureSize, Size, CString("   "), pBackground,
                                                                 64, 32, CVector2<unsigned int>(4, 4), FONT_CENTRE,
                                                                 true, 1, true);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(Statistics().nDrawCalls, 1) << "the nine-slice frame in one call, no glyph";
    EXPECT_EQ(Size, CVector2<int>(60, 28));
    pTexture->Release();
    CVector2<int> EmptySize;
    // A blank with no background returns nullptr instead of a texture.
    EXPECT_EQ(m_pFont->RenderToTexture(nullptr, TextureSize, EmptySize, CString(" "), nullptr, 64, 32,
                                       CVector2<unsigned int>(4, 4), FONT_LEFT, true, 1, true),
              nullptr)
        << "no text and no background: nothing to show";
}

TEST_F(BitmapFontDrawing, ThreeDTextPutsALineFeedsTextOnOneLine)
{
    Statistics().bKeepVertices = true;
    // The line feed does not start a new line, so all four glyphs share one y. Alpha 0.5 is packed
    // as 127, and the fourth glyph (vertex 18) sits three 10-pixel cells to the right at 0.05
    // units per pixel.
    m_pFont->Render3d(CString("ab\ncd"), FONT_LEFT, 0, CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0),
                      CVector3<float>(1, 0, 0), 1.0f, 0.5f);
    std::vector<SVertexColor> const& Drawn = Statistics().DrawnVertices;
    ASSERT_EQ(Drawn.size(), 24u);
    for (size_t i = 0; i < Drawn.size(); i += 6)
    {
        EXPECT_FLOAT_EQ(Drawn[i].y, Drawn[0].y) << i;
        EXPECT_EQ(Drawn[i].colour >> 24, 127u) << "alpha 0.5";
    }
    EXPECT_FLOAT_EQ(Drawn[18].x - Drawn[0].x, 30.0f * 0.05f) << "four glyphs side by side";
}

TEST_F(BitmapFontDrawing, FillingAVertexBufferWritesSixVerticesAVisibleGlyphUpToTheCapacity)
{
    std::vector<SVertex> Buffer(64);
    CVector3<float> const Origin(0, 0, 0);
    CVector3<float> const Up(0, 1, 0);
    CVector3<float> const Right(1, 0, 0);
    // Six vertices are written for each non-blank glyph: "ab cd" has four, giving 24, and the
    // empty text gives 0. A capacity of 13 leaves room for only two whole glyphs, 12 vertices.
    EXPECT_EQ(m_pFont->FillVertexBuffer(Buffer.data(), 64, CString("ab cd"), Origin, Up, Right, 1.0f), 24);
    EXPECT_EQ(m_pFont->FillVertexBuffer(Buffer.data(), 64, CString(""), Origin, Up, Right, 1.0f), 0);
    EXPECT_EQ(m_pFont->FillVertexBuffer(Buffer.data(), 13, CString("abcd"), Origin, Up, Right, 1.0f), 12)
        << "stops at the caller's capacity";
    // Centred on the position: "ab cd" is 50 pixels wide.
    m_pFont->FillVertexBuffer(Buffer.data(), 64, CString("ab cd"), Origin, Up, Right, 2.0f);
    EXPECT_FLOAT_EQ(Buffer[0].x, (-25.0f + 1.0f) * 0.1f);
}
} // namespace
