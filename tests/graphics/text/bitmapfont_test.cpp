// The bitmap font's description file, colour codes, measuring and shortening, and its hostile input.
#include <gtest/gtest.h>

#include <string>

#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "textsupport.h"

namespace
{
using texttest::FntText;
using texttest::StandardGlyphs;
using texttest::StandardKerning;

// Adds nothing to texttest::CTextGraphics; the name only groups the tests that read description
// files.
class BitmapFontFile : public texttest::CTextGraphics
{
};

TEST_F(BitmapFontFile, AStandardFileGivesEveryGlyphTheLineHeightAndTheKerning)
{
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetLineHeight(), 20);
    EXPECT_GE(pFont->GetFontTexture(), 0);
    ASSERT_NE(pFont->GetCharacter('A'), nullptr);
    // A advances 10 and B 12; the widths below are sums of such advances plus kerning.
    EXPECT_EQ(pFont->GetCharacter('A')->nXAdvance, 10);
    EXPECT_EQ(pFont->GetCharacter('B')->nXAdvance, 12);
    EXPECT_EQ(pFont->GetCharacter(' ')->nHeight, 0);
    EXPECT_EQ(pFont->GetCharacter('~'), nullptr);
    EXPECT_EQ(pFont->GetHeight(), 0) << "a bitmap font gives the text buffer no line height";
    // A and V each advance 10 (VA is 20), so the A-V pair kerns by -2: 10 + 10 - 2 = 18; pairs are
    // held on their first character, so VA gets none.
    EXPECT_EQ(pFont->GetWidthOfString(CString("AV")), 18) << "the pair kerns";
    EXPECT_EQ(pFont->GetWidthOfString(CString("VA")), 20);
    EXPECT_EQ(pFont->GetWidthOfString(CString("A")), 10) << "a glyph that ends the text gets no kerning";
}

TEST_F(BitmapFontFile, OneExtraPairOnTheFirstLineLoadsNoGlyphs)
{
    // The final true asks FntText for one extra pair on the first line, after which none of the
    // 256 character slots holds a glyph.
    WriteFontFiles("test", FntText(20, StandardGlyphs(), StandardKerning(), true));
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    for (int c = 0; c < 256; ++c)
    {
        EXPECT_EQ(pFont->GetCharacter(static_cast<unsigned char>(c)), nullptr) << c;
    }
    EXPECT_EQ(pFont->GetWidthOfString(CString("AB")), 0);
}

TEST_F(BitmapFontFile, ARecordMetTwiceKeepsTheLaterOne)
{
    std::vector<texttest::SGlyphLine> Glyphs = StandardGlyphs();
    // A second record for A, placed after the standard ones, with an advance of 33.
    Glyphs.push_back({'A', 0, 0, 8, 10, 0, 0, 33});
    WriteFontFiles("test", FntText(20, Glyphs, {}));
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetCharacter('A')->nXAdvance, 33);
}

TEST_F(BitmapFontFile, RecordsOutOfRangeAndKerningWithoutAFirstCharacterAreSkippedAndLogged)
{
    std::vector<texttest::SGlyphLine> Glyphs = StandardGlyphs();
    // 256, -1 and 1000000 lie outside 0..255; 256 and -1 would land on 0 and 255 if cut to a byte,
    // which the checks on those two slots rule out.
    Glyphs.push_back({256, 0, 0, 8, 10, 0, 0, 10});
    Glyphs.push_back({-1, 0, 0, 8, 10, 0, 0, 10});
    Glyphs.push_back({1000000, 0, 0, 8, 10, 0, 0, 10});
    std::vector<texttest::SKerningLine> Kerning = {{'~', 'A', 5}, {300, 'A', 5}, {'A', 'V', -2}};
    // More pairs on one character than its record holds.
    for (int i = 0; i < CBitmapFont::MAX_KERNING_PAIRS + 3; ++i)
    {
        // Second characters from 1000 upward are accepted; only the number of pairs per first
        // character is limited, so the three past MAX_KERNING_PAIRS are dropped.
        Kerning.push_back({'B', 1000 + i, 1});
    }
    WriteFontFiles("test", FntText(20, Glyphs, Kerning));
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetCharacter(0), nullptr);
    EXPECT_EQ(pFont->GetCharacter(255), nullptr);
    EXPECT_EQ(pFont->GetCharacter('B')->Kerning.size(), static_cast<size_t>(CBitmapFont::MAX_KERNING_PAIRS));
    EXPECT_EQ(pFont->GetWidthOfString(CString("AV")), 18) << "records after the skipped ones are read";
    // Each skipped record is logged once: three glyphs out of range, two pairs whose first
    // character has no record, and three surplus pairs on B.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "out of range"), 3);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "without a record"), 2);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "kerning pairs"), 3);
}

TEST_F(BitmapFontFile, AMissingDescriptionIsLoggedAndTheRestOfTheDefinitionIsRead)
{
    // The first font names a description that does not exist; it is still created, with no glyphs,
    // and reading goes on to the second.
    ASSERT_TRUE(ReadDefinitions(R"(bitmapfonts = {
        bitmapfont = { name = "lost" fontName = "nowhere" }
        bitmapfont = { name = "test" fontName = "test" }
    })"));
    auto* const pLost = dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont(CString("lost")));
    ASSERT_NE(pLost, nullptr);
    EXPECT_EQ(pLost->GetCharacter('A'), nullptr);
    EXPECT_EQ(pLost->GetWidthOfString(CString("AB")), 0);
    EXPECT_NE(m_pGraphics->GetFont(CString("test")), nullptr);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Font lost has no glyphs"), 1);
}

TEST_F(BitmapFontFile, DamagedAndCutDescriptionsNeverCrash)
{
    std::string const Whole = FntText(20, StandardGlyphs(), StandardKerning());
    // One font object is parsed again and again, so each parse starts from whatever the previous,
    // possibly broken, parse left.
    CBitmapFont Font(*m_pGraphics);
    // Cuts every 37 bytes, from the empty text up to at most the whole length, each followed by a
    // measure across a blank, a line break and a kerning pair.
    for (size_t nCut = 0; nCut <= Whole.size(); nCut += 37)
    {
        Write("cut.fnt", Whole.substr(0, nCut));
        Font.ParseFontFile(CString("cut.fnt"));
        Font.GetWidthOfString(CString("AB V\nA"));
    }
    for (char const* pDamaged :
         {"", "info", "info = = = = {}", "char char char char", "kerning", "{{{{{{", "\"unterminated", "char id=65 x",
          "info a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 p=1,2,3,4 s=1,2 common lineHeight=-5 a=1 b=2 c=3 d=4 char id=65 x=1 "
          "y=1 width=-100 height=-3 xoffset=99999999 yoffset=-99999999 xadvance=-7 page=0"})
    {
        Write("damaged.fnt", pDamaged);
        Font.ParseFontFile(CString("damaged.fnt"));
        Font.GetWidthOfString(CString("AAAA"));
        CVector2<short> Size;
        // A 30 by 30 box with 2-pixel borders also runs the line-breaking path on whatever glyphs
        // the damaged file left.
        Font.GetActualRequiredSize(CString("A A A"), 30, 30, CVector2<unsigned int>(2, 2), Size);
    }
    SUCCEED();
}

TEST_F(BitmapFontFile, CutAndDamagedDefinitionsNeverCrash)
{
    std::string const Whole = R"(bitmapfonts = {
        bitmapfont = { name = "test" fontName = "test" color = 0xFF00FF00
            colorcodes = { R = { 255 0 0 } G = { 0 255 0 128 } } }
    }
    fonts = { font = { name = "sys" fontName = "arial" height = 12 } }
    objectTypes = { animatedmaptext = { name = "t" speed = 0.5 textblock = { text = "x" format = centre } } })";
    // Every 5-byte prefix of the definitions is read; the results are ignored, since most prefixes
    // end mid-block.
    for (size_t nCut = 0; nCut <= Whole.size(); nCut += 5)
    {
        ReadDefinitions(Whole.substr(0, nCut));
    }
    for (char const* pDamaged :
         {"bitmapfonts = { bitmapfont = { colorcodes = 5 } }", "bitmapfonts = { bitmapfont = { colorcodes = { = = } } }",
          "bitmapfonts = { bitmapfont = { colorcodes = { R } } }", "bitmapfonts = { bitmapfont = { color = x } }",
          "bitmapfonts = { bitmapfont = { fontName = { } } }", "fonts = { font = { height = -4 fontName = \"\" } }",
          "bitmapfonts = { font = { name = \"mixed\" } }", "fonts = 3", "bitmapfonts = { { } }"})
    {
        ReadDefinitions(pDamaged);
    }
    // Every bitmap font that any of those reads created is measured, including fonts left without
    // glyphs.
    for (auto const& Pair : m_pGraphics->GetBitmapFonts().GetPairs())
    {
        Pair.m_Value->GetWidthOfString(CString("AV B"));
    }
    // However many partial colorcodes blocks were read, the shared table stays within its limit.
    EXPECT_LE(CBitmapFont::GetNumColorCodes(), CBitmapFont::MAX_COLOR_CODES);
}

class BitmapFontLayout : public texttest::CTextGraphics
{
};

TEST_F(BitmapFontLayout, AColourCodeTakesNoWidthAndTheFirstFontsCodeWins)
{
    ASSERT_TRUE(ReadDefinitions(R"(bitmapfonts = {
        bitmapfont = { name = "test" fontName = "test" colorcodes = { R = { 255 0 0 } G = { 0 1 0 } } }
        bitmapfont = { name = "second" fontName = "test" colorcodes = { R = { 0 0 255 } } }
    })"));
    auto* const pFont = dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont(CString("test")));
    ASSERT_NE(pFont, nullptr);
    // Codes from every font land in one shared table: R and G from the first font plus R again
    // from the second make 3.
    EXPECT_EQ(CBitmapFont::GetNumColorCodes(), 3);
    CColor Colour;
    ASSERT_TRUE(CBitmapFont::FindColorCode('R', Colour));
    EXPECT_EQ(Colour.GetD3dColor(), 0xFFFF0000u) << "the code read first";
    ASSERT_TRUE(CBitmapFont::FindColorCode('G', Colour));
    EXPECT_EQ(Colour.GetD3dColor(), 0xFF00FF00u) << "components of 1 or less are intensities";
    // The byte 0xA7 followed by the letter R is a colour code, so the coded text must measure the
    // same as AB.
    std::string const Coded = std::string("A") + static_cast<char>(0xA7) + "RB";
    EXPECT_EQ(pFont->GetWidthOfString(CString(Coded.c_str())), pFont->GetWidthOfString(CString("AB")));
}

TEST_F(BitmapFontLayout, MoreColourCodesThanTheTableHoldsAreSkippedAndLogged)
{
    for (int i = 0; i < CBitmapFont::MAX_COLOR_CODES; ++i)
    {
        // Letters cycle through a to t, so codes repeat; duplicates are accepted and fill the
        // table just as new ones do.
        EXPECT_TRUE(CBitmapFont::AddColorCode(static_cast<char>('a' + i % 20), CColor()));
    }
    // With the table full, the next code is refused and logged once.
    EXPECT_FALSE(CBitmapFont::AddColorCode('Z', CColor()));
    EXPECT_EQ(CBitmapFont::GetNumColorCodes(), CBitmapFont::MAX_COLOR_CODES);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Colour code Z skipped"), 1);
}

TEST_F(BitmapFontLayout, WidthsOfLinesEscapesAndKerning)
{
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    struct SCase
    {
        std::string Text;
        int nWidth;
    };
    std::string const Flag = std::string(1, static_cast<char>(0x40)) + "SWE";
    std::string const Icon(1, static_cast<char>(0xA4));
    // Lowercase letters and the blank advance 10: a line break leaves the widest line (cdef or
    // abcd, 40); a blank between A and V drops the -2 kerning (30); the Flag text adds 24 and the
    // Icon byte 16 before the a; '~' has no glyph and adds nothing; and \r is no line break, so
    // ab\rcd measures as abcd.
    for (SCase const& Case : {SCase{"", 0}, SCase{"ab\ncdef", 40}, SCase{"abcd\nab", 40}, SCase{"A V", 30},
                              SCase{"AV", 18}, SCase{Flag + "a", 34}, SCase{Icon + "a", 26}, SCase{"a~b", 20},
                              SCase{"ab\rcd", 40}})
    {
        EXPECT_EQ(pFont->GetWidthOfString(CString(Case.Text.c_str())), Case.nWidth) << Case.Text;
    }
}

TEST_F(BitmapFontLayout, TheActualSizeOfTheEmptyTextIsTheBorderAndOneLine)
{
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    CVector2<short> Size;
    // The border (7, 5) counts on both sides: width 2 * 7 = 14, and height one 20-pixel line plus
    // 2 * 5 = 30.
    pFont->GetActualRequiredSize(CString(""), 0, 0, CVector2<unsigned int>(7, 5), Size);
    EXPECT_EQ(Size, CVector2<short>(14, 30));
    // Two lines of two 10-pixel characters give 20 by 40.
    pFont->GetActualRequiredSize(CString("ab\ncd"), 0, 0, CVector2<unsigned int>(0, 0), Size);
    EXPECT_EQ(Size, CVector2<short>(20, 40));
    // Blanks break a line that has grown past the width.
    pFont->GetActualRequiredSize(CString("aaaa aaaa aaaa"), 60, 0, CVector2<unsigned int>(0, 0), Size);
    EXPECT_EQ(Size.y, 40);
    // Thousands of lines need more than 16 bits: the most they hold, never a wrapped-around small or negative size.
    std::string Lines;
    for (int32_t i = 0; i < 20000; ++i)
    {
        Lines += "ab\n";
    }
    pFont->GetActualRequiredSize(CString(Lines.c_str()), 0, 0, CVector2<unsigned int>(0, 0), Size);
    // 20000 lines of 20 pixels make 400000, which is clamped to 32767, the largest short.
    EXPECT_EQ(Size.y, 32767);
}

TEST_F(BitmapFontLayout, AnOverflowingOneLineBoxEndsInAnEllipsis)
{
    CBitmapFont* const pFont = TestFont();
    ASSERT_NE(pFont, nullptr);
    CString Fitted;
    // A 100 by 20 box holds one line of ten 10-pixel characters; the result keeps six letters and
    // adds the four characters of " ...", ten in all.
    pFont->GetRequiredSize(CString("abcdefghijklmnop"), Fitted, 100, 20, CVector2<unsigned int>(0, 0));
    EXPECT_EQ(Fitted, CString("abcdef ...")) << "cut at the character that overflows";
    pFont->GetRequiredSize(CString("abc"), Fitted, 100, 20, CVector2<unsigned int>(0, 0));
    EXPECT_EQ(Fitted, CString("abc")) << "a text that fits stays";
    // The 20-pixel height holds only the first line, so the text is cut at the line break.
    pFont->GetRequiredSize(CString("ab\ncd"), Fitted, 100, 20, CVector2<unsigned int>(0, 0));
    EXPECT_EQ(Fitted, CString(" ...")) << "a cut before the fourth character keeps the ellipsis whole";
}

TEST_F(BitmapFontLayout, ColoursAreKeptAsBytesAndRestored)
{
    // The extra definition text gives the font its own colour, which ResetColor returns to below.
    CBitmapFont* const pFont = TestFont("color = 0xFF102030");
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetPackedColor(), 0xFF102030u);
    pFont->SetColor(CColor(1.0f, 0.5f, 0.0f, 1.0f));
    CColor const Colour = pFont->GetColor();
    EXPECT_FLOAT_EQ(Colour.GetRed(), 1.0f);
    // 0.5 is stored as the byte 127 (0.5 * 255 = 127.5, cut down) and read back as 127 / 255,
    // about 0.498.
    EXPECT_NEAR(Colour.GetGreen(), 0.498f, 0.001f);
    EXPECT_FLOAT_EQ(Colour.GetBlue(), 0.0f);
    EXPECT_FLOAT_EQ(Colour.GetAlpha(), 1.0f);
    // ResetColor brings back the colour from the definition, not the one set last.
    pFont->ResetColor();
    EXPECT_EQ(pFont->GetPackedColor(), 0xFF102030u);
}
} // namespace
