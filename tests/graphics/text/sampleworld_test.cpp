// The sample world's fonts: every font and map text type the game names loads from interface/fonts.gfx, and the generator's output reads back.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/maptext.h"
#include "graphics/text/systemfont.h"
#include "textsupport.h"

namespace
{
class SampleWorldFonts : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        // The data folder comes from the source tree, and reading "interface" must load exactly
        // four definition files.
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
    }
    CBitmapFont* BitmapFont(char const* pName) const
    {
        // A system font or an unknown name gives nullptr here.
        return dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont(CString(pName)));
    }
};

TEST_F(SampleWorldFonts, EveryFontLoadsWithoutAnError)
{
    // Each of the six bitmap fonts needs a texture slot of 0 or more, a positive line height and a
    // positive width for a sample word. Loading_Font must instead be a system font on the arial
    // face with a font object.
    for (char const* pName : {"tahoma_60", "AnimatedMapText", "fps", "interface_normal", "interface_small",
                              "interface_title"})
    {
        CBitmapFont* const pFont = BitmapFont(pName);
        ASSERT_NE(pFont, nullptr) << pName;
        EXPECT_GE(pFont->GetFontTexture(), 0) << pName;
        EXPECT_GT(pFont->GetLineHeight(), 0) << pName;
        EXPECT_GT(pFont->GetWidthOfString(CString("Stockholm")), 0) << pName;
    }
    auto* const pLoading = dynamic_cast<CD3dFont*>(m_pGraphics->GetFont(CString("Loading_Font")));
    ASSERT_NE(pLoading, nullptr);
    EXPECT_EQ(pLoading->GetFaceName(), CString("arial"));
    EXPECT_TRUE(pLoading->HasFontObject());
    // An empty substring matches every error message, so this count covers all errors.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, ""), 0) << "nothing at all is reported";
}

TEST_F(SampleWorldFonts, TheGeneratorsOutputReadsBack)
{
    CBitmapFont* const pFont = BitmapFont("interface_normal");
    ASSERT_NE(pFont, nullptr);
    int nGlyphs = 0;
    // Every code from 0 to 255 is tried, and only codes with a glyph are counted: 95 + 96 = 191.
    for (int c = 0; c < 256; ++c)
    {
        nGlyphs += pFont->GetCharacter(static_cast<unsigned char>(c)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(nGlyphs, 95 + 96) << "printable ASCII and the upper half of Latin-1";
    EXPECT_EQ(pFont->GetLineHeight(), 19);
    ASSERT_NE(pFont->GetCharacter('A'), nullptr);
    // The pair's width is one pixel less than the sum of the two advances.
    EXPECT_EQ(pFont->GetWidthOfString(CString("AV")),
              pFont->GetCharacter('A')->nXAdvance + pFont->GetCharacter('V')->nXAdvance - 1)
        << "the face kerns A before V by one pixel at this size";
    EXPECT_EQ(pFont->GetCharacter(' ')->nHeight, 0) << "the blank is a word boundary";
    CBitmapFont* const pDigits = BitmapFont("fps");
    ASSERT_NE(pDigits, nullptr);
    EXPECT_EQ(pDigits->GetCharacter(0xE9), nullptr) << "the frame counter's font is ASCII only";
}

TEST_F(SampleWorldFonts, TheInterfaceFontBringsTheColourCodes)
{
    // Reading the interface definitions registers eight colour codes, among them R with the packed
    // value checked below.
    EXPECT_EQ(CBitmapFont::GetNumColorCodes(), 8);
    CColor Red;
    ASSERT_TRUE(CBitmapFont::FindColorCode('R', Red));
    EXPECT_EQ(Red.GetD3dColor(), 0xFFDC2828u);
}

TEST_F(SampleWorldFonts, TheMapTextTypesTheSimulationAsksForExist)
{
    // Each type must have a positive speed and draw with the AnimatedMapText bitmap font.
    for (char const* pName : {"ProvinceTaxText", "CombatLoss", "siegeinfo"})
    {
        auto* const pType = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->GetType(CString(pName)));
        ASSERT_NE(pType, nullptr) << pName;
        EXPECT_GT(pType->GetSpeed(), 0.0f) << pName;
        EXPECT_EQ(pType->GetTextBlock().GetFontName(), CString("AnimatedMapText")) << pName;
    }
}

TEST_F(SampleWorldFonts, FontFilesAreLowerCaseAndComeInPairs)
{
    std::filesystem::path const Folder = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fonts";
    int nDescriptions = 0;
    // Only .fnt files are counted. Each needs a lower-case name and a .tga of the same stem, and
    // exactly six must exist alongside the licence file.
    for (auto const& Entry : std::filesystem::directory_iterator(Folder))
    {
        std::string const Name = Entry.path().filename().string();
        if (Entry.path().extension() != ".fnt")
        {
            continue;
        }
        ++nDescriptions;
        for (char c : Name)
        {
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << Name;
        }
        std::filesystem::path Texture = Entry.path();
        Texture.replace_extension(".tga");
        EXPECT_TRUE(std::filesystem::exists(Texture)) << Name;
    }
    EXPECT_EQ(nDescriptions, 6);
    EXPECT_TRUE(std::filesystem::exists(Folder / "LICENSE-DejaVu.txt"));
}
} // namespace
