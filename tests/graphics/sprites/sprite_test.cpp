// Sprite types and sprites on a recorded device: size, frames and their offset, colour and alpha, rotation, texture by reference, and the transparency test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/sprites/sprite.h"
#include "spritesupport.h"

namespace
{
using spritetest::EffectValue;

class Sprites : public spritetest::CSpriteGraphics
{
protected:
    // A type "strip" of a 96 x 32 texture in three frames, readied.
    CSpriteType* Strip(char const* pExtra = "")
    {
        // A 96-wide texture in three frames makes each frame 32 wide.
        Write("gfx/strip.tga", rendertest::TgaBytes(96, 32, 0xFF336699u));
        // pExtra is placed inside the spriteType block, so extra keys such as norefcount reach the
        // type.
        EXPECT_TRUE(ReadText(std::string("spriteTypes = { spriteType = { name = \"strip\" textureFile = "
                                         "\"gfx/strip.tga\" noOfFrames = 3 ") +
                             pExtra + " } }"));
        m_pGraphics->InitGraphics();
        return dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType(CString("strip")));
    }
    CSprite* Make(CSpriteType* pType)
    {
        CString Text;
        // Created by the name "strip", so pType is only used to check that the sprite has the
        // readied type.
        auto* const pSprite = dynamic_cast<CSprite*>(m_pGraphics->CreateVisible2dObj(CString("strip"), nullptr, false, Text));
        EXPECT_NE(pSprite, nullptr);
        EXPECT_EQ(pSprite->GetType(), pType);
        return pSprite;
    }
    void Draw(CSprite* pSprite, unsigned short nState)
    {
        // Draws at the identity matrix with the given state; the state picks the frame unless the
        // super state overrides it.
        pSprite->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, nState, nullptr);
    }
};

TEST_F(Sprites, AThreeFrameStripIsOneFrameWideAndOffsetsByItsFrame)
{
    CSpriteType* const pType = Strip();
    ASSERT_NE(pType, nullptr);
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    EXPECT_EQ(pSprite->GetSize(), CVector2<short>(32, 32));
    // A super state of -1 leaves the frame to the drawing state.
    pSprite->SetSuperState(-1);
    Draw(pSprite, 2);
    // States count from 1, so state 2 shows frame 1.
    EXPECT_EQ(pType->GetCurrentFrame(), 1);
    std::vector<float> const Offset = EffectValue(pType->GetEffect(), "vXOffset");
    ASSERT_EQ(Offset.size(), 1u);
    // The texture is padded to 128 wide, so its 96 texels span 0.75 of u, and frame 1 starts at 1
    // x 0.75 / 3 = 0.25.
    EXPECT_FLOAT_EQ(Offset[0], 0.25f) << "1 x (96 / 128) / 3";
}

struct SFrameCase
{
    unsigned short nState;
    short nSuperState;
    int32_t nFrame;
};

TEST_F(Sprites, TheSuperStateOverridesTheStatesFrame)
{
    CSpriteType* const pType = Strip();
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    // With super state -1, state n shows frame n - 1, and states 0 and 4 fall back to frame 0;
    // super state 2 shows frame 1 whatever the state, and super state 0 shows frame 0.
    SFrameCase const Cases[] = {
        {1, -1, 0}, {2, -1, 1}, {3, -1, 2}, {4, -1, 0}, {0, -1, 0}, {3, 2, 1}, {1, 2, 1}, {3, 0, 0}, {2, 0, 0},
    };
    for (SFrameCase const& Case : Cases)
    {
        pSprite->SetSuperState(Case.nSuperState);
        Draw(pSprite, Case.nState);
        EXPECT_EQ(pType->GetCurrentFrame(), Case.nFrame) << Case.nState << " / " << Case.nSuperState;
    }
}

TEST_F(Sprites, AColourNotWhiteReplacesTheSpritesAlpha)
{
    CSpriteType* const pType = Strip();
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    pSprite->SetAlpha(0.25f);
    Draw(pSprite, 1);
    // With the colour still white, the sprite's alpha of 0.25 goes into Color's alpha.
    EXPECT_EQ(EffectValue(pType->GetEffect(), "Color"), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.25f}));
    pSprite->SetModulateColor(CColor(0.5f, 0.25f, 1.0f, 0.5f), true);
    Draw(pSprite, 1);
    // A colour that is not white brings its own alpha, 0.5, in place of the sprite's 0.25.
    EXPECT_EQ(EffectValue(pType->GetEffect(), "Color"), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(pType->GetAlpha(), 1.0f) << "the type's alpha goes back after the draw";
}

TEST_F(Sprites, QuarterTurnsRotateTheTextureAndOtherValuesDrawUnturned)
{
    CSpriteType* const pType = Strip();
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    Draw(pSprite, 1);
    // Copies the four vertices written by the last draw.
    std::vector<SSpriteVertex> const Unturned(pType->GetVertexCopy(), pType->GetVertexCopy() + 4);
    EXPECT_FLOAT_EQ(Unturned[1].y, 32.0f);
    EXPECT_FLOAT_EQ(Unturned[2].x, 32.0f);
    EXPECT_FLOAT_EQ(Unturned[0].v, 32.0f / 32.0f) << "V0 takes the bottom";
    EXPECT_FLOAT_EQ(Unturned[2].u, 0.25f) << "R = 96 / 128 / 3";
    // Sets the rotation, draws, and reads one corner's texture coordinate.
    auto const Corner = [&](float fRotation, int32_t nVertex) {
        pSprite->Rotate(fRotation);
        Draw(pSprite, 1);
        return std::pair<float, float>(pType->GetVertexCopy()[nVertex].u, pType->GetVertexCopy()[nVertex].v);
    };
    auto const Of = [&](int32_t nVertex) { return std::pair<float, float>(Unturned[nVertex].u, Unturned[nVertex].v); };
    // 1.5 is not a whole quarter turn, so corners keep their unturned coordinates.
    EXPECT_EQ(Corner(1.5f, 0), Of(0));
    EXPECT_EQ(Corner(1.5f, 2), Of(2));
    // Each quarter turn gives corner 0 the coordinate of the next unturned corner: 1 gives vertex
    // 1's, 2 vertex 2's, 3 vertex 3's.
    EXPECT_EQ(Corner(1.0f, 0), Of(1)) << "(L, T)";
    EXPECT_EQ(Corner(2.0f, 0), Of(2)) << "(R, T)";
    EXPECT_EQ(Corner(3.0f, 0), Of(3)) << "(R, B)";
    EXPECT_EQ(Corner(3.0f, 1), Of(0)) << "(L, B)";
}

TEST_F(Sprites, TheTextureIsHeldWhileASpriteIsActive)
{
    CSpriteType* const pType = Strip();
    // No texture is loaded until a sprite of the type is active.
    EXPECT_EQ(pType->GetTexture(), nullptr);
    CSprite* const pFirst = Make(pType);
    CSprite* const pSecond = Make(pType);
    pFirst->Activate();
    pSecond->Activate();
    EXPECT_NE(pType->GetTexture(), nullptr);
    int const nSlot = pType->GetTextureIndex();
    // Each active sprite holds one reference on the type's texture slot.
    EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferences(nSlot), 2);
    pFirst->Deactivate();
    EXPECT_NE(pType->GetTexture(), nullptr);
    pSecond->Deactivate();
    // The last deactivation releases the texture and resets the size to 0 x 0.
    EXPECT_EQ(pType->GetTexture(), nullptr);
    EXPECT_EQ(pType->GetTextureSize(), CVector2<int>(0, 0));
    EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferences(nSlot), 0);
}

TEST_F(Sprites, NoReferenceCountKeepsTheTextureWithNoSpriteActive)
{
    CSpriteType* const pType = Strip("norefcount = yes");
    // With norefcount the texture is loaded at init, before any sprite exists.
    EXPECT_NE(pType->GetTexture(), nullptr);
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    pSprite->Deactivate();
    EXPECT_NE(pType->GetTexture(), nullptr);
    // The size is the picture's own 96 x 32, not the padded 128.
    EXPECT_EQ(pType->GetTextureSize(), CVector2<int>(96, 32));
    m_pGraphics->DeInitLoadType(CObjectType::LOAD_FRONTEND);
    // Unloading the front-end load type leaves this type's texture in place.
    EXPECT_NE(pType->GetTexture(), nullptr) << "a type of load type 0 stays";
}

TEST_F(Sprites, PickingTakesTheFrameAndBothEdges)
{
    CSpriteType* const pType = Strip();
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    CVector2<short> const At(10, 20);
    auto const Hit = [&](unsigned short nX, unsigned short nY, float fScale) {
        return pType->IntersectAt(CVector2<unsigned short>(nX, nY), At, fScale);
    };
    // At (10, 20) with a 32-pixel frame both 10 and 42 are inside, so both edges count, while 43
    // and 9 miss; at scale 2 the far edge moves to 10 + 64 = 74 and 20 + 64 = 84.
    EXPECT_TRUE(Hit(10, 20, 1.0f));
    EXPECT_TRUE(Hit(42, 52, 1.0f));
    EXPECT_FALSE(Hit(43, 30, 1.0f));
    EXPECT_FALSE(Hit(9, 30, 1.0f));
    EXPECT_TRUE(Hit(74, 84, 2.0f));
}

TEST_F(Sprites, TheTransparencyTestReadsTheFramesTexels)
{
    // Frame 1 opaque, frame 2 clear, frame 3 opaque, as one 96 x 32 picture.
    std::string Bytes = rendertest::TgaBytes(96, 32, 0xFF00FF00u);
    for (int32_t y = 0; y < 32; ++y)
    {
        for (int32_t x = 32; x < 64; ++x)
        {
            // Offset 18 skips the header, and byte 3 of each 4-byte pixel is alpha, so only frame
            // 2's texels become clear.
            Bytes[18 + (y * 96 + x) * 4 + 3] = '\0';
        }
    }
    Write("gfx/strip.tga", Bytes);
    ASSERT_TRUE(ReadText("spriteTypes = { spriteType = { name = \"strip\" textureFile = \"gfx/strip.tga\" "
                         "noOfFrames = 3 transparencecheck = yes norefcount = yes } }"));
    m_pGraphics->InitGraphics();
    auto* const pType = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType(CString("strip")));
    ASSERT_NE(pType, nullptr);
    EXPECT_FALSE(pType->TransparenteAt(CVector2<short>(5, 5), 1));
    // State 0 is read as frame 1, which is opaque.
    EXPECT_FALSE(pType->TransparenteAt(CVector2<short>(5, 5), 0)) << "state 0 tests frame 1";
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(5, 5), 2));
    EXPECT_FALSE(pType->TransparenteAt(CVector2<short>(5, 5), 9)) << "beyond the last frame: the last";
    // y = 32 is one past the last row and counts as transparent.
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(5, 32), 1)) << "y at the level's height";
    // x = 32 is past frame 1's width; it is not read from frame 2's texels.
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(32, 5), 1)) << "x at the frame's width";
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(-1, 5), 1));
    pType->TransparanceCheck(false);
    // Turning the check off afterwards does not change what the file enabled.
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(5, 5), 2)) << "fixed by the file";
    pType->SetAllwaysTransparent();
    EXPECT_TRUE(pType->TransparenteAt(CVector2<short>(5, 5), 1));
}

TEST_F(Sprites, WithoutATextureTheTransparencyTestAnswersOpaque)
{
    // The texture file does not exist, so the type has no texels to test.
    ASSERT_TRUE(ReadText("spriteTypes = { spriteType = { name = \"strip\" textureFile = \"gfx/none.tga\" "
                         "transparencecheck = yes } }"));
    m_pGraphics->InitGraphics();
    auto* const pType = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType(CString("strip")));
    EXPECT_FALSE(pType->TransparenteAt(CVector2<short>(0, 0), 1));
    CSprite* const pSprite = Make(pType);
    pSprite->Activate();
    EXPECT_FALSE(pType->TransparenteAt(CVector2<short>(0, 0), 1));
    Draw(pSprite, 1);
    // Without a texture the sprite's size stays 0 x 0.
    EXPECT_EQ(pSprite->GetSize(), CVector2<short>(0, 0));
}

// One 4 x 4 block of each compressed kind, then the 32-bit layout.
std::vector<uint8_t> Dxt1Block(bool bThreeColours, uint32_t nIndices)
{
    // Only the order of the two endpoint colours differs, and the case names tell which order
    // gives the three-colour block.
    std::vector<uint8_t> Block = bThreeColours ? std::vector<uint8_t>{0x00, 0x10, 0x00, 0x20}
                                               : std::vector<uint8_t>{0x00, 0x20, 0x00, 0x10};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The index word is written low byte first, two bits per texel, so texel (3, 0) takes the
        // top two bits of the first byte: 0xC0 gives index 3 and 0x80 index 2.
        Block.push_back(static_cast<uint8_t>(nIndices >> (8 * i)));
    }
    return Block;
}

struct STexelCase
{
    char const* pWhat;
    D3DFORMAT eFormat;
    std::vector<uint8_t> Bits;
    int32_t nPitch;
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t nX;
    uint32_t nY;
    bool bTransparent;
};

TEST(SpriteTexels, EachLayoutIsDecodedAndNothingIsReadPastTheLevel)
{
    std::vector<uint8_t> Dxt3(16, 0xFF);
    Dxt3[2] = 0xF0; // texels 4 (low nibble, 0) and 5 (high, 15)
    std::vector<uint8_t> Dxt5FirstAbove = {200, 100, 0x02, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    std::vector<uint8_t> Dxt5FirstBelow = {100, 200, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> Dxt5ZeroEnd = {0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> Argb(2 * 2 * 4, 0xFF);
    // Pixel 1 of the 2 x 2 level, at (1, 0), has alpha 0; the others are opaque.
    Argb[4 + 3] = 0;
    STexelCase const Cases[] = {
        {"DXT1 four colours never clear", D3DFMT_DXT1, Dxt1Block(false, 0xFFFFFFFFu), 8, 4, 4, 1, 1, false},
        {"DXT1 three colours, index 3", D3DFMT_DXT1, Dxt1Block(true, 0x000000C0u), 8, 4, 4, 3, 0, true},
        {"DXT1 three colours, index 2", D3DFMT_DXT1, Dxt1Block(true, 0x00000080u), 8, 4, 4, 3, 0, false},
        {"DXT3 nibble 0", D3DFMT_DXT3, Dxt3, 16, 4, 4, 0, 1, true},
        {"DXT3 nibble 15", D3DFMT_DXT3, Dxt3, 16, 4, 4, 1, 1, false},
        {"DXT5 index 0 of 0", D3DFMT_DXT5, Dxt5ZeroEnd, 16, 4, 4, 2, 2, true},
        {"DXT5 index 1 of 255", D3DFMT_DXT5, std::vector<uint8_t>{0, 255, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 16, 4, 4, 0, 0, false},
        {"DXT5 eight levels, interpolated", D3DFMT_DXT5, Dxt5FirstAbove, 16, 4, 4, 0, 0, false},
        {"DXT5 six levels, index 6 is 0", D3DFMT_DXT5, Dxt5FirstBelow, 16, 4, 4, 0, 0, true},
        {"32 bits clear", D3DFMT_A8R8G8B8, Argb, 8, 2, 2, 1, 0, true},
        {"32 bits opaque", D3DFMT_A8R8G8B8, Argb, 8, 2, 2, 0, 1, false},
        {"outside the level", D3DFMT_A8R8G8B8, Argb, 8, 2, 2, 2, 0, true},
        {"a pitch shorter than the row", D3DFMT_A8R8G8B8, Argb, 4, 2, 2, 1, 1, true},
        {"a block past the pitch", D3DFMT_DXT5, Dxt5ZeroEnd, 8, 8, 4, 5, 0, true},
    };
    for (STexelCase const& Case : Cases)
    {
        // A copy of exactly the level's bytes, so the sanitizer sees any read beyond.
        std::vector<uint8_t> const Level(Case.Bits.begin(), Case.Bits.end());
        EXPECT_EQ(IsTexelTransparent(Case.eFormat, Level.data(), Case.nPitch, Case.nWidth, Case.nHeight, Case.nX,
                                     Case.nY),
                  Case.bTransparent)
            << Case.pWhat;
    }
    // A null level counts as transparent.
    EXPECT_TRUE(IsTexelTransparent(D3DFMT_A8R8G8B8, nullptr, 8, 2, 2, 0, 0));
}

TEST(SpriteTexels, PowersOfTwo)
{
    // 0 gives 1, exact powers such as 128 stay, and 129 moves up to 256.
    for (auto const& [n, nPower] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 4}, {96, 128}, {128, 128}, {129, 256}})
    {
        EXPECT_EQ(NextPowerOfTwo(n), nPower) << n;
    }
}
} // namespace
