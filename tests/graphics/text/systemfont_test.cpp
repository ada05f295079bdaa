// System fonts: measuring through the font engine, shortening, drawing into textures with frames, and a face the engine cannot make.
#include <gtest/gtest.h>

#include <string>

#include "graphics/render/graphicsobject.h"
#include "graphics/text/systemfont.h"
#include "shell/d3d9/d3d9.h"
#include "textsupport.h"

namespace
{
// Fixture that reads one system font definition under the name "sys" and hands the font back as a
// CD3dFont, or null when "sys" resolves to any other kind of font.
class SystemFonts : public texttest::CTextGraphics
{
protected:
    CD3dFont* ReadSystemFont(char const* pFace, int nHeight)
    {
        // The face and height are spliced into the definition, with charset "ANSI" and packed
        // colour 0xFF00FF00. The result of ReadDefinitions is ignored, so a face the engine cannot
        // make still leaves a font object to inspect.
        ReadDefinitions(std::string("fonts = { font = { name = \"sys\" fontName = \"") + pFace +
                        "\" height = " + std::to_string(nHeight) + " charSet = \"ANSI\" color = 0xFF00FF00 } }");
        return dynamic_cast<CD3dFont*>(m_pGraphics->GetFont(CString("sys")));
    }
};

// The height, charset and colour read back exactly as defined. Making any system font also creates
// the shared sprite. An empty string measures zero wide, while "Hello" has a positive width and
// height.
TEST_F(SystemFonts, ADefinitionMakesTheFontAndTheSharedSprite)
{
    CD3dFont* const pFont = ReadSystemFont("arial", 20);
    ASSERT_NE(pFont, nullptr);
    EXPECT_TRUE(pFont->HasFontObject());
    EXPECT_NE(CD3dFont::GetGlobalSprite(), nullptr);
    EXPECT_EQ(pFont->GetHeight(), 20);
    EXPECT_EQ(pFont->GetCharSet(), CString("ANSI"));
    EXPECT_EQ(pFont->GetPackedColor(), 0xFF00FF00u);
    EXPECT_GT(pFont->GetWidthOfString(CString("Hello")), 0);
    EXPECT_GT(pFont->GetHeightOfString(CString("Hello")), 0);
    EXPECT_EQ(pFont->GetWidthOfString(CString("")), 0);
}

TEST_F(SystemFonts, TrailingSpacesWidenAText)
{
    CD3dFont* const pFont = ReadSystemFont("arial", 20);
    ASSERT_NE(pFont, nullptr);
    // Measuring counts trailing blanks, so "word" followed by two spaces must be strictly wider
    // than "word" alone.
    EXPECT_GT(pFont->GetWidthOfString(CString("word  ")), pFont->GetWidthOfString(CString("word")));
}

TEST_F(SystemFonts, ShorteningKeepsWhatFitsAndWhatNothingCanFit)
{
    CD3dFont* const pFont = ReadSystemFont("arial", 20);
    ASSERT_NE(pFont, nullptr);
    CString Fitted("untouched");
    // GetRequiredSize writes the second argument only when it has to shorten the text. "short"
    // fits a 300 by 100 box, so the sentinel "untouched" survives.
    pFont->GetRequiredSize(CString("short"), Fitted, 300, 100, CVector2<unsigned int>(0, 0));
    EXPECT_EQ(Fitted, CString("untouched")) << "a text that fits writes nothing";
    // A box 4 pixels tall is below one line of this 20-pixel font, so no shortened form fits
    // either, and Fitted is left as it was.
    pFont->GetRequiredSize(CString("a text far too tall for its box"), Fitted, 300, 4, CVector2<unsigned int>(0, 0));
    EXPECT_EQ(Fitted, CString("untouched")) << "not even two characters and the ellipsis fit";
    std::string const Long = "a long line of words that wraps onto many lines in a narrow box";
    // The sentence wraps past 30 pixels in a 120-wide box, so it is cut and ends in "...".
    // Requiring at least 5 characters means at least two kept characters plus the three dots.
    pFont->GetRequiredSize(CString(Long.c_str()), Fitted, 120, 30, CVector2<unsigned int>(0, 0));
    ASSERT_GE(Fitted.GetSize(), 5);
    EXPECT_EQ(Fitted.GetSubstring(Fitted.GetSize() - 3, Fitted.GetSize()), CString("..."));
    EXPECT_LT(Fitted.GetSize(), static_cast<int>(Long.size()));
}

TEST_F(SystemFonts, ABackgroundTiledOverThreeFramesDrawsTheTextThreeTimes)
{
    CD3dFont* const pFont = ReadSystemFont("arial", 16);
    ASSERT_NE(pFont, nullptr);
    Write("gfx/back.tga", rendertest::TgaBytes(32, 32, 0xFF808080u));
    int const nSlot = m_pGraphics->GetTextureHandler().AddTexture(CString("gfx/back.tga"), true);
    IDirect3DTexture9* const pBackground = m_pGraphics->GetTextureHandler().GetTexture(nSlot);
    ASSERT_NE(pBackground, nullptr);
    CVector2<int> TextureSize;
    CVector2<int> Size(32, 32);
    int32_t const nBefore = CD3dFont::GetDrawnTexts();
    // The 3 is the frame count that the checks below rely on. The frame size passed in is 32 by
    // 32, and the background is the 32 by 32 grey texture loaded above.
    IDirect3DTexture9* const pTexture = pFont->RenderToTexture(nullptr, TextureSize, Size, CString("Go"), pBackground,
                                                               50, 32, CVector2<unsigned int>(2, 2), FONT_CENTRE,
                                                               true, 3, true);
    ASSERT_NE(pTexture, nullptr);
    // The static counter of drawn texts rises once per frame, so the difference across the call is
    // 3.
    EXPECT_EQ(CD3dFont::GetDrawnTexts() - nBefore, 3);
    // The frames lie side by side, so the texture is at least three frame widths wide. Its level-0
    // width must equal the width reported back through TextureSize.
    EXPECT_GE(TextureSize.x, 3 * Size.x);
    D3DSURFACE_DESC Description{};
    pTexture->GetLevelDesc(0, &Description);
    EXPECT_EQ(static_cast<int>(Description.Width), TextureSize.x);
    // The returned texture belongs to the caller, which releases it here.
    pTexture->Release();
}

TEST_F(SystemFonts, AFaceTheEngineCannotMakeIsLoggedMeasuresNothingAndDrawsNothing)
{
    CD3dFont* const pFont = ReadSystemFont("no such face", 20);
    ASSERT_NE(pFont, nullptr);
    EXPECT_FALSE(pFont->HasFontObject());
    // The failure to make the face is logged once, when the definition is read, and the font then
    // measures nothing.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "cannot be made"), 1);
    EXPECT_EQ(pFont->GetWidthOfString(CString("Hello")), 0);
    CVector2<int> Parent;
    int32_t const nBefore = CD3dFont::GetDrawnTexts();
    // Two draws change neither the drawn-text counter nor the log beyond one "not drawn" message.
    // The (0, 0) parent size passed in comes back filled with the 1024 by 768 screen size.
    pFont->RenderToScreen(CString("Hello"), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100, 20), CVector2<int>(0, 0), Parent);
    pFont->RenderToScreen(CString("Hello"), FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 100, 20), CVector2<int>(0, 0), Parent);
    EXPECT_EQ(CD3dFont::GetDrawnTexts(), nBefore);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "its text is not drawn"), 1) << "told once";
    EXPECT_EQ(Parent, CVector2<int>(1024, 768)) << "an empty parent size becomes the screen's";
}

TEST_F(SystemFonts, GetFontFindsTheSystemFontBeforeABitmapFontOfTheSameName)
{
    // A bitmap font and a system font share the name "both". GetFont must return the system one,
    // and give null for a name that neither kind defines.
    ASSERT_TRUE(ReadDefinitions(R"(bitmapfonts = { bitmapfont = { name = "both" fontName = "test" } }
        fonts = { font = { name = "both" fontName = "arial" height = 12 } })"));
    EXPECT_NE(dynamic_cast<CD3dFont*>(m_pGraphics->GetFont(CString("both"))), nullptr);
    EXPECT_EQ(m_pGraphics->GetFont(CString("neither")), nullptr);
}
} // namespace
