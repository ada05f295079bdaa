// Instant text objects and map texts: default sizes, fitting, picking, the rise and fade of a map text, and its type.
#include <gtest/gtest.h>

#include <string>

#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/text/maptext.h"
#include "textsupport.h"

namespace
{
class InstantTexts : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        ASSERT_NE(TestFont(), nullptr);
    }
    // Every object is placed at (20, 30) with a zero offset, left-aligned and anchored upper left.
    // Only its text, box, fitting, clickability and font name vary.
    std::unique_ptr<CInstantTextObject> Make(std::string const& Text, int nWidth, int nHeight, bool bFit,
                                             bool bNotClickable, char const* pFont = "test")
    {
        CVector2<int> Parent(0, 0);
        return std::make_unique<CInstantTextObject>(*m_pGraphics, CString(pFont), CVector2<int>(20, 30), nWidth,
                                                    nHeight, CString(Text.c_str()), CVector2<int>(0, 0), FONT_LEFT,
                                                    UPPER_LEFT, Parent, bFit, bNotClickable);
    }
};

TEST_F(InstantTexts, NoMaximumSizeMeansTwoHundredByTwoHundred)
{
    // A maximum width and height of 0 become 200 each, and the size is never smaller than that
    // box.
    auto const pText = Make("word", 0, 0, false, false);
    EXPECT_EQ(pText->GetMaxWidth(), 200);
    EXPECT_EQ(pText->GetMaxHeight(), 200);
    EXPECT_EQ(pText->GetSize(), CVector2<short>(200, 200)) << "at least the box";
}

TEST_F(InstantTexts, FittingShortensATextLongerThanItsBox)
{
    // Sixteen ten-pixel letters are 160 pixels, more than the 100-pixel box, so fitting keeps six
    // letters and appends " ...", ten characters in all. A later ChangeString to "abc" fits and is
    // kept as given. Without fitting, the long text stays whole.
    auto const pText = Make("abcdefghijklmnop", 100, 20, true, false);
    EXPECT_EQ(pText->GetText(), CString("abcdef ..."));
    pText->ChangeString(CString("abc"));
    EXPECT_EQ(pText->GetText(), CString("abc"));
    auto const pLoose = Make("abcdefghijklmnop", 100, 20, false, false);
    EXPECT_EQ(pLoose->GetText(), CString("abcdefghijklmnop"));
}

TEST_F(InstantTexts, ANotClickableObjectIsNeverHit)
{
    auto const pClickable = Make("word", 100, 20, false, false);
    auto const pNot = Make("word", 100, 20, false, true);
    CVector3<float> Hit;
    // The points run from (20, 30) over a 100 by 20 box. A hit returns 1.0 and a miss 0.0: x = 20,
    // x = 121 and y = 50 miss, while y = 49 still hits. The object built as not clickable returns
    // 0.0 at every point.
    for (auto const& [fX, fY, fExpected] : {std::tuple<float, float, float>{50, 40, 1.0f}, {20, 40, 0.0f}, {121, 40, 0.0f},
                                           {50, 49, 1.0f}, {50, 50, 0.0f}})
    {
        EXPECT_EQ(pClickable->IntersectDistance(CVector2<float>(fX, fY), CMatrix4<float>(), CVector3<float>(), Hit, true),
                  fExpected)
            << fX << "," << fY;
        EXPECT_EQ(pNot->IntersectDistance(CVector2<float>(fX, fY), CMatrix4<float>(), CVector3<float>(), Hit, true), 0.0f);
    }
}

TEST_F(InstantTexts, DrawingUsesItsOwnColourAndGivesTheFontItsColourBack)
{
    auto const pText = Make("word", 100, 20, false, false);
    auto* const pFont = dynamic_cast<CBitmapFont*>(pText->GetFont());
    ASSERT_NE(pFont, nullptr);
    uint32_t const nBefore = pFont->GetPackedColor();
    pText->ChangeColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    CBitmapFont::AccessStatistics().bKeepVertices = true;
    // The red set by ChangeColor reaches the vertices, and the font's packed colour afterwards
    // equals the one read before drawing.
    pText->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 1, nullptr);
    ASSERT_FALSE(CBitmapFont::AccessStatistics().DrawnVertices.empty());
    EXPECT_EQ(CBitmapFont::AccessStatistics().DrawnVertices[0].colour, 0xFFFF0000u);
    EXPECT_EQ(pFont->GetPackedColor(), nBefore);
}

TEST_F(InstantTexts, ATextUnderAMovedParentDrawsAtTheParentsPlace)
{
    // A window's origin sits at the translation (x, -y) from the 2D root, y upward.
    auto const DrawnFirstVertex = [this](CMatrix4<float> const& Parent) {
        auto const pText = Make("word", 100, 20, false, false);
        CBitmapFont::AccessStatistics() = CBitmapFont::SStatistics();
        CBitmapFont::AccessStatistics().bKeepVertices = true;
        pText->Render(m_pGraphics.get(), m_pDevice, Parent, 0.0f, 1, nullptr);
        EXPECT_FALSE(CBitmapFont::AccessStatistics().DrawnVertices.empty());
        SVertexColor const First = CBitmapFont::AccessStatistics().DrawnVertices.empty()
                                       ? SVertexColor{}
                                       : CBitmapFont::AccessStatistics().DrawnVertices[0];
        return std::make_pair(First, pText->GetScreenRect());
    };
    auto const [AtRoot, RootBox] = DrawnFirstVertex(CMatrix4<float>());
    CMatrix4<float> Moved;
    // The parent moves 150 right and 60 up in world space, so the vertices shift by (150, -60) at
    // the same y-up scale. The screen rectangle, measured downward, moves from (20, 30) to (170,
    // 90).
    Moved.SetTranslation(CVector3<float>(150.0f, -60.0f, -1.0f));
    auto const [InWindow, WindowBox] = DrawnFirstVertex(Moved);
    EXPECT_FLOAT_EQ(InWindow.x - AtRoot.x, 150.0f);
    EXPECT_FLOAT_EQ(InWindow.y - AtRoot.y, -60.0f) << "60 pixels lower on the screen";
    EXPECT_EQ(RootBox.GetLeft(), 20);
    EXPECT_EQ(RootBox.GetTop(), 30);
    EXPECT_EQ(WindowBox.GetLeft(), 170);
    EXPECT_EQ(WindowBox.GetTop(), 90);
}

TEST_F(InstantTexts, TheDeviceDoesNotMoveAWindowsTextByItsPlaceASecondTime)
{
    // The 2D pass hands every object its own place as the device's world before drawing it; the text's corners
    // already hold that place, so what reaches the screen is the corner under the identity, whatever the window.
    auto const ScreenCorner = [this](CMatrix4<float> const& Parent) {
        auto const pText = Make("word", 100, 20, false, false);
        // The parent is set as the device's world before drawing, and the world read back
        // afterwards is applied to the first vertex as a row vector: x' = x·_11 + y·_21 + _41 and
        // y' = x·_12 + y·_22 + _42.
        m_pDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX const*>(Parent.GetElements()));
        CBitmapFont::AccessStatistics() = CBitmapFont::SStatistics();
        CBitmapFont::AccessStatistics().bKeepVertices = true;
        pText->Render(m_pGraphics.get(), m_pDevice, Parent, 0.0f, 1, nullptr);
        std::vector<SVertexColor> const& Drawn = CBitmapFont::AccessStatistics().DrawnVertices;
        EXPECT_FALSE(Drawn.empty());
        D3DMATRIX World{};
        m_pDevice->GetTransform(D3DTS_WORLD, &World);
        float const fX = Drawn.empty() ? 0.0f : Drawn[0].x;
        float const fY = Drawn.empty() ? 0.0f : Drawn[0].y;
        return std::make_pair(fX * World._11 + fY * World._21 + World._41, fX * World._12 + fY * World._22 + World._42);
    };
    auto const [AtRootX, AtRootY] = ScreenCorner(CMatrix4<float>());
    struct SPlace
    {
        float x, y;
    };
    // For three window places, the screen corner must differ from the root's by exactly the
    // window's offset, which holds only if the offset is applied once.
    for (SPlace const Window : {SPlace{450.0f, -471.0f}, SPlace{150.0f, -60.0f}, SPlace{-30.0f, 12.0f}})
    {
        CMatrix4<float> Moved;
        Moved.SetTranslation(CVector3<float>(Window.x, Window.y, -1.0f));
        auto const [InWindowX, InWindowY] = ScreenCorner(Moved);
        EXPECT_FLOAT_EQ(InWindowX - AtRootX, Window.x) << Window.x;
        EXPECT_FLOAT_EQ(InWindowY - AtRootY, Window.y) << Window.y;
    }
}

TEST_F(InstantTexts, AFontNameThatNamesNoFontIsLoggedOnceAndDrawsNothing)
{
    // Two objects name the same unknown font, yet the error is counted once. The object has no
    // font, and rendering it makes no draw call.
    auto const pFirst = Make("word", 100, 20, true, false, "missing");
    auto const pSecond = Make("word", 100, 20, true, false, "missing");
    EXPECT_EQ(pFirst->GetFont(), nullptr);
    pFirst->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 1, nullptr);
    EXPECT_EQ(CBitmapFont::AccessStatistics().nDrawCalls, 0);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No font named \"missing\""), 1);
}

class MapTexts : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        // "half" carries a text block and speed 0.5. "still" and "backwards" have speeds of 0 and
        // -2. "plain" is a plain map text type, and "broken" has a block that fails to read,
        // giving the single error checked later.
        ASSERT_TRUE(ReadDefinitions(R"(bitmapfonts = { bitmapfont = { name = "AnimatedMapText" fontName = "test" } }
            objectTypes = {
                animatedmaptext = { name = "half" speed = 0.5 textblock = { text = "x" format = centre } }
                animatedmaptext = { name = "still" speed = 0 }
                animatedmaptext = { name = "backwards" speed = -2 }
                mapTextType = { name = "plain" }
                animatedmaptext = { name = "broken" textblock = { position = 5 } }
            })"));
    }
    CAnimatedMapTextType* Type(char const* pName)
    {
        // A type that is not an animated map text, or an unknown name, gives nullptr through the
        // dynamic_cast.
        return dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->GetType(CString(pName)));
    }
    CGraphicsSet m_Set;
};

TEST_F(MapTexts, ATextOfSpeedHalfEndsAfterTwoSecondsGrowingAndFadingOverTheLastQuarter)
{
    ASSERT_NE(Type("half"), nullptr);
    CTextBlock Block;
    Block.SetText(CString("+5"));
    // Speed 0.5 gives a run of 1 / 0.5 = 2 seconds. At 1.75, halfway through the last quarter from
    // 1.5 to 2.0, the scale has grown to 1.5 and the alpha fallen to 0.5. Only time past 2.0
    // finishes the text and sets the position to END.
    CAnimatedMapText Text(*m_pGraphics, m_Set, Block, Type("half"), nullptr, 0.0f);
    EXPECT_FLOAT_EQ(Text.GetTime(), 0.0f);
    Text.AdvanceTime(1.0f);
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), 1.0f);
    EXPECT_FLOAT_EQ(Text.GetTextScale(), 1.0f);
    EXPECT_FLOAT_EQ(Text.GetTextAlpha(), 1.0f);
    Text.AdvanceTime(0.75f);
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), 1.75f);
    EXPECT_FLOAT_EQ(Text.GetTextScale(), 1.5f);
    EXPECT_FLOAT_EQ(Text.GetTextAlpha(), 0.5f);
    EXPECT_FALSE(Text.HasFinished());
    Text.AdvanceTime(0.25f);
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), 2.0f);
    Text.AdvanceTime(0.01f);
    EXPECT_TRUE(Text.HasFinished());
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), CAnimatedMapText::END);
}

TEST_F(MapTexts, ATextStartedHalfWayBeginsAtItsTime)
{
    CTextBlock Block;
    // A start value of 1.0 becomes time 1 / (0.5 × 2) = 1.0, halfway through the 2-second run.
    // SetTime then places the position directly at the given time.
    CAnimatedMapText Text(*m_pGraphics, m_Set, Block, Type("half"), nullptr, 1.0f);
    EXPECT_FLOAT_EQ(Text.GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), 1.0f);
    Text.SetTime(0.5f);
    EXPECT_FLOAT_EQ(Text.GetCurrentPos(), 0.5f);
}

TEST_F(MapTexts, SpeedsAtOrBelowZeroAreTakenAsTheDefault)
{
    // Speeds 0 and -2 are both replaced by DEFAULT_SPEED, each with a logged error containing "is
    // taken as". A start value of 1.0 then maps to 1 / (DEFAULT_SPEED × 2).
    for (char const* pName : {"still", "backwards"})
    {
        ASSERT_NE(Type(pName), nullptr) << pName;
        EXPECT_FLOAT_EQ(Type(pName)->GetSpeed(), CAnimatedMapTextType::DEFAULT_SPEED) << pName;
        CAnimatedMapText Text(*m_pGraphics, m_Set, CTextBlock(), Type(pName), nullptr, 1.0f);
        EXPECT_FLOAT_EQ(Text.GetTime(), 1.0f / (CAnimatedMapTextType::DEFAULT_SPEED * 2.0f));
    }
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "is taken as"), 2);
}

TEST_F(MapTexts, TheTypesReadTheirBlocksAndMakeNoObjectsByName)
{
    ASSERT_NE(Type("half"), nullptr);
    EXPECT_EQ(Type("half")->GetTextBlock().GetText(), CString("x"));
    EXPECT_EQ(Type("half")->GetTextBlock().GetFormat(), FONT_CENTRE);
    // Neither Instantiate nor CreateVisible3dObj produces an object for this type, so map texts
    // are built only through the CAnimatedMapText constructor.
    EXPECT_EQ(Type("half")->Instantiate(), nullptr);
    EXPECT_NE(dynamic_cast<CMapTextType*>(m_pGraphics->GetType(CString("plain"))), nullptr);
    EXPECT_EQ(m_pGraphics->CreateVisible3dObj(CString("half"), m_Set), nullptr);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Error reading textblock in file"), 1);
}

TEST_F(MapTexts, DrawingRisesInThreeDWithTheFontOfMapTexts)
{
    CTextBlock Block;
    Block.SetText(CString("ab"));
    Block.SetColor(CColor(0.0f, 1.0f, 0.0f, 1.0f));
    CAnimatedMapText Text(*m_pGraphics, m_Set, Block, Type("half"), nullptr, 1.0f);
    CBitmapFont::AccessStatistics().bKeepVertices = true;
    Text.Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 1, nullptr);
    std::vector<SVertexColor> const& Drawn = CBitmapFont::AccessStatistics().DrawnVertices;
    ASSERT_EQ(Drawn.size(), 12u);
    EXPECT_EQ(Drawn[0].colour, 0xFF00FF00u);
    // Position 1 rises 3 units; the line's top is 15 pixels of 0.05 units above, the glyph 2 pixels lower.
    EXPECT_FLOAT_EQ(Drawn[2].y, 3.0f + (15.0f - 2.0f) * 0.05f);
}
} // namespace
