// Cornered tile frames, resizeable tiles and progress bars: the pieces of a build, their limits, frames over time, picking edges and the bar's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/sprites/tiledsprites.h"
#include "spritesupport.h"

namespace
{
using spritetest::EffectValue;

// One rectangle of a build: x and y ranges (y downward) and the size.
struct SPiece
{
    // Edges in pixels with y growing downward, so fTop is less than fBottom for any piece with
    // height.
    float fLeft;
    float fRight;
    float fTop;
    float fBottom;
    float Width() const { return fRight - fLeft; }
    float Height() const { return fBottom - fTop; }
};

// Reads each run of six vertices (two triangles) as one rectangle and takes its edges from the
// first three only, so the other three of each run are not checked; pieces come out in
// vertex-array order.
std::vector<SPiece> PiecesOf(SSpriteVertex const* pVertices, int32_t nCount)
{
    std::vector<SPiece> Pieces;
    // The bound i + 6 <= nCount leaves out a tail of fewer than six vertices, and a count of zero
    // or less gives an empty list.
    for (int32_t i = 0; i + 6 <= nCount; i += 6)
    {
        // (xa, yb), (xa, ya), (xb, ya): stored y is the downward y negated.
        Pieces.push_back({pVertices[i].x, pVertices[i + 2].x, -pVertices[i + 1].y, -pVertices[i].y});
    }
    return Pieces;
}

class TiledSprites : public spritetest::CSpriteGraphics
{
protected:
    // Defines a sprite type named frame with a square border of nBorder pixels and returns it, or
    // nullptr when the type read is not a cornered tile type; EXPECT_TRUE stands here because
    // gtest's fatal assertions only work in functions returning void.
    CCorneredTileSpriteType* Frame(int32_t nBorder)
    {
        EXPECT_TRUE(ReadText("spriteTypes = { corneredTileSpriteType = { name = \"frame\" borderSize = { x = " +
                             std::to_string(nBorder) + " y = " + std::to_string(nBorder) + " } } }"));
        return dynamic_cast<CCorneredTileSpriteType*>(m_pGraphics->GetSpriteType(CString("frame")));
    }
    // Both the texture size and the size are set before InitSprite(0), and the vertex array is
    // read back right after that build.
    std::vector<SPiece> Build(CCorneredTileSpriteType* pType, int32_t nWidth, int32_t nHeight, int32_t nTexture)
    {
        pType->SetTextureSizeForBuild(nTexture, nTexture);
        pType->SetSize(CPoint<int>(nWidth, nHeight));
        pType->InitSprite(0);
        return PiecesOf(pType->GetVertices(), pType->GetVertexCount());
    }
    // Exact float comparison holds because every edge in these builds falls on a whole pixel.
    static int CountSized(std::vector<SPiece> const& Pieces, float fTop, float fWidth, float fHeight)
    {
        return static_cast<int>(std::count_if(Pieces.begin(), Pieces.end(), [&](SPiece const& Piece) {
            return Piece.fTop == fTop && Piece.Width() == fWidth && Piece.Height() == fHeight;
        }));
    }
};

TEST_F(TiledSprites, AFrameOfHundredBySixtyHasItsCornersEdgesAndPartialTiles)
{
    CCorneredTileSpriteType* const pType = Frame(16);
    ASSERT_NE(pType, nullptr);
    // A 48-pixel texture with 16-pixel borders leaves 48 - 2 * 16 = 16 pixels of repeating middle,
    // which is the step of the whole tiles counted below.
    std::vector<SPiece> const Pieces = Build(pType, 100, 60, 48);
    ASSERT_GE(Pieces.size(), 4u);
    // The first four pieces are the corners; Pieces[1] starts at 100 - 16 = 84 and Pieces[3] at 60
    // - 16 = 44.
    EXPECT_EQ(Pieces[0].Width(), 16.0f);
    EXPECT_EQ(Pieces[0].Height(), 17.0f) << "the upper corners start one pixel above";
    EXPECT_EQ(Pieces[0].fTop, -1.0f);
    EXPECT_EQ(Pieces[1].fLeft, 84.0f);
    EXPECT_EQ(Pieces[2].Width(), 16.0f);
    EXPECT_EQ(Pieces[2].Height(), 16.0f);
    EXPECT_EQ(Pieces[3].fTop, 44.0f);
    // Upper edge: four whole tiles and a partial one of 4 pixels; the lower edge the same.
    EXPECT_EQ(CountSized(Pieces, -1.0f, 16.0f, 17.0f), 2 + 4);
    EXPECT_EQ(CountSized(Pieces, -1.0f, 4.0f, 17.0f), 1);
    EXPECT_EQ(CountSized(Pieces, 44.0f, 16.0f, 16.0f), 2 + 4);
    EXPECT_EQ(CountSized(Pieces, 44.0f, 4.0f, 16.0f), 1);
    // Left and right edges: one whole tile and a partial one of 12 pixels each.
    EXPECT_EQ(std::count_if(Pieces.begin(), Pieces.end(), [](SPiece const& Piece) {
                  // Side pieces start at x 0 and 84, the same as the corners' left edges; the
                  // whole tile begins at y 16 and the partial one 16 pixels later at y 32.
                  return (Piece.fLeft == 0.0f || Piece.fLeft == 84.0f) && Piece.fTop == 16.0f && Piece.Height() == 16.0f;
              }),
              2);
    EXPECT_EQ(std::count_if(Pieces.begin(), Pieces.end(), [](SPiece const& Piece) {
                  return (Piece.fLeft == 0.0f || Piece.fLeft == 84.0f) && Piece.fTop == 32.0f && Piece.Height() == 12.0f;
              }),
              2);
    // Middle: one whole row of 4 + 1 tiles, then the partial row of 12 pixels.
    EXPECT_EQ(std::count_if(Pieces.begin(), Pieces.end(), [](SPiece const& Piece) {
                  // The middle box lies between the corners, x 16 to 84 (68 pixels: four tiles of
                  // 16 and one of 4) and y 16 to 44, giving 5 columns times 2 rows.
                  return Piece.fLeft >= 16.0f && Piece.fRight <= 84.0f && Piece.fTop >= 16.0f && Piece.fBottom <= 44.0f;
              }),
              10);
    // 4 corners, 5 + 5 pieces on the upper and lower edges, 2 + 2 on the sides and 10 in the
    // middle make 28 pieces of six vertices each.
    EXPECT_EQ(Pieces.size(), 4u + 10u + 4u + 10u);
    EXPECT_EQ(pType->GetVertexCount(), static_cast<int32_t>(Pieces.size() * 6));
}

TEST_F(TiledSprites, NarrowOrLowFramesLeaveOutTheirEdges)
{
    CCorneredTileSpriteType* const pType = Frame(16);
    // At 40 pixels wide only 40 - 2 * 16 = 8 pixels lie between the corners, less than one
    // 16-pixel tile, and no upper edge piece is expected there; the low frame shows the same for
    // its height.
    std::vector<SPiece> const Narrow = Build(pType, 40, 100, 48);
    EXPECT_EQ(CountSized(Narrow, -1.0f, 16.0f, 17.0f), 2) << "only the upper corners along the top";
    std::vector<SPiece> const Low = Build(pType, 100, 40, 48);
    EXPECT_EQ(std::count_if(Low.begin(), Low.end(), [](SPiece const& Piece) { return Piece.fLeft == 0.0f; }), 2)
        << "only the left corners down the left side";
}

TEST_F(TiledSprites, ABorderOfHalfTheTextureDrawsCornersOnly)
{
    // A 24-pixel border uses all 48 texture pixels for two corners and 30 more than that, so
    // neither leaves a middle to tile, even in a 300 by 200 frame.
    for (int32_t nBorder : {24, 30})
    {
        // Each border gets its own name so the second pass looks up a newly defined type.
        std::string const Name = "half" + std::to_string(nBorder);
        Write("interface/b.gfx", "spriteTypes = { corneredTileSpriteType = { name = \"" + Name +
                                     "\" borderSize = { x = " + std::to_string(nBorder) + " y = " +
                                     std::to_string(nBorder) + " } } }");
        ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/b.gfx")));
        auto* const pType =
            dynamic_cast<CCorneredTileSpriteType*>(m_pGraphics->GetSpriteType(CString(Name.c_str())));
        ASSERT_NE(pType, nullptr);
        std::vector<SPiece> const Pieces = Build(pType, 300, 200, 48);
        EXPECT_EQ(Pieces.size(), 4u) << nBorder;
    }
}

TEST_F(TiledSprites, AHugeFrameStopsAtTheLastWholeRectangle)
{
    CCorneredTileSpriteType* const pType = Frame(1);
    // A 1-pixel border on a 4-pixel texture tiles by 2 pixels, so 3000 by 3000 would ask for about
    // 1499 * 1499 middle pieces alone; the three checks below mean the build fills MAX_VERTICES to
    // within one rectangle without splitting one.
    Build(pType, 3000, 3000, 4);
    EXPECT_LE(pType->GetVertexCount(), CCorneredTileSpriteType::MAX_VERTICES);
    EXPECT_EQ(pType->GetVertexCount() % 6, 0);
    EXPECT_GT(pType->GetVertexCount(), CCorneredTileSpriteType::MAX_VERTICES - 6);
}

TEST_F(TiledSprites, OnlyANewSizeMakesTheNextDrawRebuild)
{
    CCorneredTileSpriteType* const pType = Frame(16);
    Build(pType, 100, 60, 48);
    // 0 marks a built sprite; setting the same size again keeps it, while a changed size marks it
    // -1 for rebuilding.
    EXPECT_EQ(pType->GetBuiltState(), 0);
    pType->SetSize(CPoint<int>(100, 60));
    EXPECT_EQ(pType->GetBuiltState(), 0);
    // A negative width is clamped to 0, and the change from 100 still counts as a new size.
    pType->SetSize(CPoint<int>(-5, 60));
    EXPECT_EQ(pType->GetBuiltState(), -1);
    EXPECT_EQ(pType->GetSize(), CPoint<int>(0, 60));
}

TEST_F(TiledSprites, PickingEdgesDependOnTheKind)
{
    ASSERT_TRUE(ReadText(R"(spriteTypes = {
        corneredTileSpriteType = { name = "frame" size = { x = 20 y = 10 } }
        resizeableSpriteType = { name = "tiles" size = { x = 20 y = 10 } }
        progressbartype = { name = "bar" size = { x = 20 y = 10 } }
    })"));
    // The sprite's position; with a 20 by 10 size its area spans x 100 to 120 and y 50 to 60, and
    // the cases probe its edges and inside.
    CVector2<short> const At(100, 50);
    struct SEdgeCase
    {
        char const* pName;
        unsigned short nX;
        unsigned short nY;
        bool bHit;
    } const Cases[] = {
        {"frame", 100, 55, true}, {"frame", 110, 50, true}, {"frame", 120, 60, true}, {"frame", 121, 55, false},
        {"tiles", 100, 55, false}, {"tiles", 110, 50, false}, {"tiles", 110, 55, true}, {"tiles", 120, 55, false},
        {"bar", 100, 55, false},   {"bar", 110, 50, false},   {"bar", 119, 59, true},   {"bar", 110, 60, false},
    };
    for (SEdgeCase const& Case : Cases)
    {
        C2dObjectType* const pType = m_pGraphics->GetSpriteType(CString(Case.pName));
        ASSERT_NE(pType, nullptr);
        if (auto* const pFrame = dynamic_cast<CCorneredTileSpriteType*>(pType))
        {
            // The frame gets its 20 by 10 size through SetSize before each query; the other two
            // kinds keep the size from the definition.
            pFrame->SetSize(CPoint<int>(20, 10));
        }
        // Taken together the cases show the frame hitting on its outline, far edges at x 120 and y
        // 60 included, but not one pixel beyond even with the 3.0 argument, while tiles and bar
        // hit only points strictly inside.
        EXPECT_EQ(pType->IntersectAt(CVector2<unsigned short>(Case.nX, Case.nY), At, 3.0f), Case.bHit)
            << Case.pName << " at " << Case.nX << ", " << Case.nY;
    }
}

TEST_F(TiledSprites, AResizeableSpriteShowsItsFramesOverTime)
{
    ASSERT_TRUE(ReadText(
        "spriteTypes = { resizeableSpriteType = { name = \"tiles\" noOfFrames = 4 defaultAnimationTime = 2.0 } }"));
    auto* const pType = dynamic_cast<CResizeableSpriteType*>(m_pGraphics->GetSpriteType(CString("tiles")));
    ASSERT_NE(pType, nullptr);
    // The expectations fit frame = time / 2.0 * 4 wrapped to four frames: 1.0 gives 2, 2.0 gives 4
    // wrapped to 0, and 0.6 gives 1.2 taken down to 1.
    EXPECT_EQ(pType->FrameAt(1.0f, 0), 2u);
    EXPECT_EQ(pType->FrameAt(2.0f, 0), 0u);
    EXPECT_EQ(pType->FrameAt(0.6f, 0), 1u);
    // A state of 3 gives frame 2 at any time, so states count from 1, while state 0 lets time
    // choose the frame.
    EXPECT_EQ(pType->FrameAt(9.0f, 3), 2u) << "a state picks its frame";
    EXPECT_EQ(pType->FrameAt(9.0f, 5), 0u) << "a state beyond the frames shows the first";
    // Negative time shows the first frame rather than wrapping backward.
    EXPECT_EQ(pType->FrameAt(-1.0f, 0), 0u);
}

TEST_F(TiledSprites, AResizeableSpriteTilesItsSizeWithOverlappingTiles)
{
    ASSERT_TRUE(ReadText("spriteTypes = { resizeableSpriteType = { name = \"tiles\" size = { x = 100 y = 70 } } }"));
    auto* const pType = dynamic_cast<CResizeableSpriteType*>(m_pGraphics->GetSpriteType(CString("tiles")));
    pType->SetTextureSizeForBuild(32, 32);
    // BuildTiles returns vertices directly, with no InitSprite call, using the definition's size
    // and the 32-pixel picture size set just above.
    std::vector<SSpriteVertex> const Tiles = pType->BuildTiles(0);
    std::vector<SPiece> const Pieces = PiecesOf(Tiles.data(), static_cast<int32_t>(Tiles.size()));
    // Two rows (64 <= 70 < 96) in columns at 0, 32 (100 - 65 >= 32) and 64 (100 - 97 < 32: last).
    ASSERT_EQ(Pieces.size(), 6u);
    // Each tile is 33 pixels, one more than the 32-pixel step, so neighbouring tiles overlap by
    // one pixel.
    EXPECT_EQ(Pieces[0].Width(), 33.0f);
    EXPECT_EQ(Pieces[0].Height(), 33.0f);
    // Pieces go column by column: 0 and 1 fill the first column, and 4 and 5 the third, at x 64.
    EXPECT_EQ(Pieces[4].fLeft, 64.0f);
    EXPECT_EQ(Pieces[1].fTop - Pieces[0].fTop, 32.0f) << "rows go downward";
    // A 100000-pixel square would need millions of tiles, yet the build stays within MAX_VERTICES.
    pType->SetSize(CPoint<int>(100000, 100000));
    EXPECT_LE(pType->BuildTiles(0).size(), static_cast<size_t>(CResizeableSpriteType::MAX_VERTICES));
}

TEST_F(TiledSprites, AResizeableSpriteWithoutTextureDrawsNothing)
{
    ASSERT_TRUE(ReadText("spriteTypes = { resizeableSpriteType = { name = \"tiles\" textureFile = \"gfx/none.tga\" "
                         "size = { x = 100 y = 70 } } }"));
    m_pGraphics->InitGraphics();
    CString Text;
    C2dObject* const pSprite = m_pGraphics->CreateVisible2dObj(CString("tiles"), nullptr, false, Text);
    ASSERT_NE(pSprite, nullptr);
    // Clearing drops the calls recorded during setup, so only this render is counted.
    m_Recording.Clear();
    pSprite->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // Any of the three GL draw entry points counts as a draw.
    auto const Draws = [this] {
        return m_Recording.Count("glDrawElements") + m_Recording.Count("glDrawRangeElements") +
               m_Recording.Count("glDrawArrays");
    };
    EXPECT_EQ(Draws(), 0) << m_Recording.Text();
    // The same sprite with a picture size draws its tiles.
    dynamic_cast<CResizeableSpriteType*>(m_pGraphics->GetSpriteType(CString("tiles")))->SetTextureSizeForBuild(32, 32);
    pSprite->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // The recording is not cleared again, so a count of 1 means no draw from the first render and
    // one from the second.
    EXPECT_EQ(Draws(), 1);
}

TEST_F(TiledSprites, AProgressBarStopsAtAHundredPercent)
{
    ASSERT_TRUE(ReadText(R"(spriteTypes = { progressbartype = { name = "bar" size = { x = 200 y = 16 }
        color = { 255 0 0 } colortwo = { 0 0 255 128 } effectFile = "gfx/FX/progressbar.fx" } })"));
    m_pGraphics->InitGraphics();
    CString Text;
    auto* const pBar = dynamic_cast<CProgressbarSprite*>(m_pGraphics->CreateVisible2dObj(CString("bar"), nullptr, false, Text));
    ASSERT_NE(pBar, nullptr);
    // The handler finds the effect under the path named in effectFile; EffectValue then reads back
    // what each render set on it.
    ID3DXEffect* const pEffect = m_pGraphics->GetEffectHandler().GetEffect(CString("gfx/FX/progressbar.fx"));
    ASSERT_NE(pEffect, nullptr);
    pBar->SetState(150);
    // 150 is clamped to 100.
    EXPECT_EQ(pBar->GetState(), 100);
    pBar->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // CurrentState is passed as a fraction of 100, so 100 becomes 1.0.
    EXPECT_EQ(EffectValue(pEffect, "CurrentState"), std::vector<float>{1.0f});
    // After SetSuperState(40) the next render passes 40 / 100 = 0.4, taking the place of the
    // clamped state.
    pBar->SetSuperState(40);
    pBar->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_EQ(EffectValue(pEffect, "CurrentState"), std::vector<float>{0.4f});
    EXPECT_EQ(pBar->GetSuperState(), 40);
    // colortwo { 0 0 255 128 } arrives as four floats scaled by 255: blue 1.0 and alpha 128 / 255.
    std::vector<float> const Second = EffectValue(pEffect, "vSecondColor");
    ASSERT_EQ(Second.size(), 4u);
    EXPECT_FLOAT_EQ(Second[2], 1.0f);
    EXPECT_NEAR(Second[3], 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(pBar->GetSize(), CVector2<short>(200, 16));
}
} // namespace
