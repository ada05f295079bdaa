// Text sprites and text blocks: drawing on activation, sizes from the background, crops, background references, techniques, and making them by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/discfile.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/textsprite.h"
#include "textsupport.h"

namespace
{
// Fixture with a 100 by 40 grey background, the bitmap font "test", and a text sprite type
// "caption" drawn over that background with the click sound "click". Each test works through at
// most one sprite, held in m_pSprite.
class TextSprites : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        // The button-state effect is copied from the source tree's data folder, so RZ5_SOURCE_DIR
        // must name that tree when the tests are built.
        std::filesystem::path const Source = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / "buttonstate.fx";
        Write("gfx/fx/buttonstate.fx", support::ReadWholeFile(Source));
        Write("gfx/back.tga", rendertest::TgaBytes(100, 40, 0xFF808080u));
        ASSERT_TRUE(ReadDefinitions(R"(bitmapfonts = { bitmapfont = { name = "test" fontName = "test" } }
            spriteTypes = { textSpriteType = { name = "caption" textureFile = "gfx/back.tga" clicksound = "click" } })"));
        m_pType = dynamic_cast<CTextSpriteType*>(m_pGraphics->GetSpriteType(CString("caption")));
        ASSERT_NE(m_pType, nullptr);
        // Graphics are initialised only after the definitions are read, so the "caption" type
        // already exists.
        m_pGraphics->InitGraphics();
    }
    void TearDown() override
    {
        // The sprite is destroyed before the base fixture's teardown runs.
        m_pSprite.reset();
        texttest::CTextGraphics::TearDown();
    }
    CTextSprite* NewSprite()
    {
        // The sprite is instantiated for a 1024 by 768 screen. reset deletes any sprite made
        // earlier in the same test.
        m_pSprite.reset(static_cast<CTextSprite*>(m_pType->Instantiate(CVector2<unsigned short>(1024, 768))));
        return m_pSprite.get();
    }
    int BackgroundReferences() const
    {
        CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
        int const nSlot = Textures.GetTextureNumber(CString("gfx/back.tga"));
        // A background that was never loaded has a negative slot and counts as zero references.
        return nSlot < 0 ? 0 : Textures.GetReferences(nSlot);
    }

    CTextSpriteType* m_pType = nullptr;
    std::unique_ptr<CTextSprite> m_pSprite;
};

TEST_F(TextSprites, TextSetWhileInactiveIsDrawnOnlyOnActivation)
{
    CTextSprite* const pSprite = NewSprite();
    // While the sprite is inactive, SetText only stores the text. No texture is drawn and no
    // background reference is taken until Activate.
    pSprite->SetText(m_pGraphics.get(), CString("Hello"), CString("test"), CString(), 0, 0,
                     CVector2<unsigned int>(2, 2), FONT_LEFT, false);
    EXPECT_EQ(pSprite->GetTextTexture(), nullptr);
    EXPECT_EQ(BackgroundReferences(), 0);
    pSprite->Activate();
    EXPECT_NE(pSprite->GetTextTexture(), nullptr);
    EXPECT_EQ(BackgroundReferences(), 1);
    EXPECT_EQ(pSprite->GetDefaultClickSound(), CString("click"));
}

TEST_F(TextSprites, AFixedSizeWithoutWidthTakesTheBackgroundLessTheBorder)
{
    CTextSprite* const pSprite = NewSprite();
    pSprite->Activate();
    // A width of 0 with the final flag true asks for a fixed size, and the width then comes from
    // the 100-pixel background.
    pSprite->SetText(m_pGraphics.get(), CString("Hi"), CString("test"), CString(), 0, 30, CVector2<unsigned int>(6, 2),
                     FONT_CENTRE, true);
    ASSERT_NE(pSprite->GetTextTexture(), nullptr);
    // The box is 100 - 6 wide; the size shown leaves one border.
    EXPECT_EQ(pSprite->GetTextBoxSize().x, 100 - 6 - 6);
    EXPECT_EQ(pSprite->GetSize().x, 100 - 6 - 6);
}

TEST_F(TextSprites, ACropMovesTheEdgeAndItsTextureCoordinate)
{
    CTextSprite* const pSprite = NewSprite();
    pSprite->Activate();
    pSprite->SetText(m_pGraphics.get(), CString("Hello"), CString("test"), CString(), 0, 0, CVector2<unsigned int>(0, 0),
                     FONT_LEFT, false);
    CTextSpriteVertex const Before = pSprite->GetVertexCopy()[0];
    // Cropping 10 pixels off the left moves vertex 0 right by 10. It also moves its u so that 10
    // texels are skipped.
    pSprite->SetUpperLeftCorner(10, 0);
    CTextSpriteVertex const After = pSprite->GetVertexCopy()[0];
    EXPECT_FLOAT_EQ(After.x - Before.x, 10.0f);
    // u is normalised, so multiplying the shift by the texture width turns it back into pixels.
    // For a texture 64 wide, u would move by 10/64.
    EXPECT_FLOAT_EQ((After.u - Before.u) * static_cast<float>(pSprite->GetTextureSize().x), 10.0f);
    // Vertex 2 is on the right edge, which keeps its place at the old left x plus the text box
    // width.
    EXPECT_FLOAT_EQ(pSprite->GetVertexCopy()[2].x, Before.x + static_cast<float>(pSprite->GetTextBoxSize().x))
        << "the right edge stays";
}

TEST_F(TextSprites, TwoDeactivateActivateCyclesLeaveOneBackgroundReference)
{
    CTextSprite* const pSprite = NewSprite();
    pSprite->Activate();
    pSprite->SetText(m_pGraphics.get(), CString("Hello"), CString("test"), CString(), 0, 0, CVector2<unsigned int>(0, 0),
                     FONT_LEFT, false);
    // Each Deactivate drops the texture and the background reference, and each Activate takes
    // exactly one back. References therefore never pile up across cycles.
    for (int i = 0; i < 2; ++i)
    {
        pSprite->Deactivate();
        EXPECT_EQ(pSprite->GetTextTexture(), nullptr);
        EXPECT_EQ(BackgroundReferences(), 0);
        pSprite->Activate();
    }
    EXPECT_EQ(BackgroundReferences(), 1);
    EXPECT_NE(pSprite->GetTextTexture(), nullptr);
    // Destroying the sprite releases its last background reference.
    m_pSprite.reset();
    EXPECT_EQ(BackgroundReferences(), 0) << "the sprite's end releases its background";
}

TEST_F(TextSprites, TheStateChoosesTheTechnique)
{
    CTextSprite* const pSprite = NewSprite();
    // States 1 to 4 map to up, down, over and disable. State 9, outside that range, falls back to
    // "up".
    for (auto const& [nState, pTechnique] : {std::pair<unsigned short, char const*>{1, "up"}, {2, "down"}, {3, "over"},
                                              {4, "disable"}, {9, "up"}})
    {
        pSprite->SetState(nState);
        pSprite->UpdateTechnique();
        EXPECT_EQ(pSprite->GetTechnique(), CString(pTechnique)) << nState;
    }
}

TEST_F(TextSprites, AFontNameThatNamesNoFontIsLoggedOnceAndDrawsNothing)
{
    CTextSprite* const pSprite = NewSprite();
    pSprite->Activate();
    // A font name that matches no font leaves the sprite without a texture. The two renders below
    // produce one log entry, not two.
    pSprite->SetText(m_pGraphics.get(), CString("Hello"), CString("nofont"), CString(), 0, 0,
                     CVector2<unsigned int>(0, 0), FONT_LEFT, false);
    EXPECT_EQ(pSprite->GetTextTexture(), nullptr);
    pSprite->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 1, nullptr);
    pSprite->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 1, nullptr);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No font named \"nofont\""), 1);
}

TEST_F(TextSprites, ADeviceLossDropsTheTextureAndTheResetDrawsItAgain)
{
    CTextSprite* const pSprite = NewSprite();
    pSprite->Activate();
    pSprite->SetText(m_pGraphics.get(), CString("Hello"), CString("test"), CString(), 0, 0, CVector2<unsigned int>(0, 0),
                     FONT_LEFT, false);
    // Losing the device drops the drawn texture, and the reset draws it again from the stored
    // text.
    pSprite->OnLostDevice();
    EXPECT_EQ(pSprite->GetTextTexture(), nullptr);
    pSprite->OnResetDevice();
    EXPECT_NE(pSprite->GetTextTexture(), nullptr);
}

TEST_F(TextSprites, CreateTextSpriteTwiceMakesOneTypeAndTwoSprites)
{
    std::size_t const nTypes = m_pGraphics->Get2dTypes().GetPairs().size();
    // Both calls name the type "made". The first call creates the type and the second reuses it,
    // so the type count rises by one while two distinct sprites result.
    C2dObject* const pFirst = m_pGraphics->CreateTextSprite(CString("made"), CString("one"), CString("test"), CString(),
                                                            0, 0, CVector2<unsigned int>(0, 0), nullptr, FONT_LEFT, false);
    C2dObject* const pSecond = m_pGraphics->CreateTextSprite(CString("made"), CString("two"), CString("test"), CString(),
                                                             0, 0, CVector2<unsigned int>(0, 0), nullptr, FONT_LEFT, false);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(m_pGraphics->Get2dTypes().GetPairs().size(), nTypes + 1);
    auto* const pType = dynamic_cast<CTextSpriteType*>(m_pGraphics->GetSpriteType(CString("made")));
    ASSERT_NE(pType, nullptr);
    // The type made on the first call reports 120 by 200, and the second sprite keeps its own text
    // "two".
    EXPECT_EQ(pType->GetSize(), CVector2<unsigned int>(120, 200));
    EXPECT_EQ(static_cast<CTextSprite*>(pSecond)->GetText(), CString("two"));
}

class TextBlocks : public texttest::CTextGraphics
{
protected:
    CTextBlock ReadBlock(std::string const& Text)
    {
        Write("block.txt", Text);
        // The block is parsed from a file written on the spot, through a text lexer over a
        // buffered disc file.
        CReader Reader(new CTextLexer(new CBufferedInputDiscFile(CString("block.txt"), false)), CString("test"));
        CTextBlock Block;
        Block.Read(Reader);
        return Block;
    }
};

TEST_F(TextBlocks, KeysAreReadAndOnlyTheThreeFormatNamesCount)
{
    CTextBlock const Block = ReadBlock(
        R"(font = "f" text = "t" position = { x = 3 y = 4 } size = { x = 50 y = 60 } color = { 255 0 0 } format = right odd = 5)");
    EXPECT_EQ(Block.GetFontName(), CString("f"));
    EXPECT_EQ(Block.GetText(), CString("t"));
    EXPECT_EQ(Block.GetRect(), CRect<int>(3, 4, 50, 60));
    EXPECT_EQ(Block.GetColor().GetD3dColor(), 0xFFFF0000u);
    EXPECT_EQ(Block.GetFormat(), FONT_RIGHT);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "odd"), 0) << "other keys pass without a report";
    // Only "left", "centre" and "right" select a format. The spellings "center" and "middle" fall
    // back to FONT_LEFT.
    for (auto const& [pFormat, eFormat] : {std::pair<char const*, FontFormatting>{"left", FONT_LEFT},
                                          {"centre", FONT_CENTRE}, {"center", FONT_LEFT}, {"middle", FONT_LEFT}})
    {
        EXPECT_EQ(ReadBlock(std::string("format = ") + pFormat).GetFormat(), eFormat) << pFormat;
    }
}
} // namespace
