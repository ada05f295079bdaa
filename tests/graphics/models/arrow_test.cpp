// Multipart arrows on a recorded device: ribbon vertices and reveal slices along the spline, look-back legs, the head, revealing and dropping parts, and arrows that cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/models/arrow.h"
#include "graphics/render/graphicsset.h"
#include "modelsupport.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// An arrow over a sloping terrain: the height at (x, z) is x + z.
class CSlopeArrow : public CMultipartArrow
{
public:
    // Initialise runs in this constructor rather than in the base one, so any virtual call it
    // makes already reaches this class's overrides, such as GetHeight below.
    CSlopeArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                CList<CList<CVector3<float>>> const& Points, CList<CVector3<float>> const& Origins, int32_t nLookBack)
        : CMultipartArrow(pType, pGraphics, pSet, Points, Origins, nLookBack, false)
    {
        Initialise();
    }
    // With this height the ground under the point (1, 0, 0.5) stands at 1.5, so heights vary
    // across the ribbon's width as well as along it.
    float GetHeight(float fX, float fZ) override { return fX + fZ; }
};

// Builds nPoints points that step 1 along x and 0.5 along z from x = fStart, all with y = 0; for
// example, Leg(3, 0) gives (0,0,0), (1,0,0.5) and (2,0,1), and a count of zero or less gives an
// empty leg.
CList<CVector3<float>> Leg(int nPoints, float fStart)
{
    CList<CVector3<float>> Points;
    for (int i = 0; i < nPoints; ++i)
    {
        Points.Append(CVector3<float>(fStart + static_cast<float>(i), 0.0f, 0.5f * static_cast<float>(i)));
    }
    return Points;
}

class MultipartArrows : public modeltest::CModelGraphics
{
protected:
    // Copies the source tree's arrow effect into the fixture's files before reading the
    // definition, so a type naming that effect can load it; the dynamic_cast yields nullptr when
    // no arrow type of that name was read.
    CArrowType* ReadArrow(char const* pName, std::string const& Keys)
    {
        Write("gfx/fx/arrow.fx", support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data/gfx/fx/arrow.fx"));
        // For "moveArrow" this reads objectTypes = { arrowType = { name = "moveArrow" size = 0.5
        // ... } }.
        ReadDefinitions(std::string("objectTypes = { arrowType = { name = \"") + pName + "\" " + Keys + " } }");
        return dynamic_cast<CArrowType*>(m_pGraphics->GetType(CString(pName)));
    }
    CArrowType* Arrow()
    {
        // A size of 0.5 is what the first test measures as a half-width of 0.25, so size acts as
        // the ribbon's full width.
        return ReadArrow("moveArrow", "size = 0.5 effect = \"gfx/FX/arrow.fx\" bodytexture = \"body.tga\"");
    }
    // Appends one leg per count, each starting 10 further along x with an origin at its start;
    // Path({3, 2, 4}) gives legs from x = 0, 10 and 20 with origins (0,0,0), (10,0,0) and
    // (20,0,0).
    void Path(std::initializer_list<int> Counts)
    {
        float fStart = 0.0f;
        for (int const nCount : Counts)
        {
            m_Points.Append(Leg(nCount, fStart));
            m_Origins.Append(CVector3<float>(fStart, 0.0f, 0.0f));
            fStart += 10.0f;
        }
    }
    // A strip colour packs the alpha in its top byte and the slice index in the low 24 bits; for
    // example, 0xFF000003 is alpha 255, slice 3.
    static unsigned Alpha(int nColour) { return static_cast<uint32_t>(nColour) >> 24; }
    static int Slice(int nColour) { return static_cast<int>(static_cast<uint32_t>(nColour) & 0xFFFFFFu); }

    CList<CList<CVector3<float>>> m_Points;
    CList<CVector3<float>> m_Origins;
};

TEST_F(MultipartArrows, OneLegOfThreePointsIsTwentyVerticesInTenSlicesWithAHead)
{
    CArrowType* const pType = Arrow();
    ASSERT_NE(pType, nullptr);
    ASSERT_NE(pType->GetEffect(), nullptr);
    Path({3});
    CSlopeArrow Arrow(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
    ASSERT_EQ(Arrow.GetParts().GetCount(), 1);
    CArrowPart const& Part = **Arrow.GetParts().GetHead();
    ASSERT_EQ(Part.GetStripVertices().size(), 20u);
    ASSERT_EQ(Part.GetStripColours().size(), 20u);
    // Vertices come in left/right pairs, so vertex i lies in slice i / 2 and the 20 vertices cover
    // slices 0 to 9.
    for (int i = 0; i < 20; ++i)
    {
        int const nColour = Part.GetStripColours()[static_cast<size_t>(i)];
        EXPECT_EQ(Slice(nColour), i / 2) << i;
        EXPECT_EQ(Alpha(nColour), i < 12 ? 0u : 255u) << "the first part fades in over 12 vertices: " << i;
    }
    EXPECT_EQ(Part.GetSliceCount(), 10);
    EXPECT_TRUE(Part.HasStrip());
    EXPECT_TRUE(Part.HasHead());
    ASSERT_EQ(Part.GetHeadVertices().size(), 6u);
    // Each join repeats the pair before it.
    EXPECT_EQ(Part.GetStripVertices()[10], Part.GetStripVertices()[8]);
    EXPECT_EQ(Part.GetStripVertices()[11], Part.GetStripVertices()[9]);
    // The first pair straddles the first point, lifted above the higher edge.
    CVector3<float> const Left = Part.GetStripVertices()[0];
    CVector3<float> const Right = Part.GetStripVertices()[1];
    // The pair's midpoint is the leg's first point (0, 0, 0), and half the distance between its
    // two vertices is half the 0.5 size.
    EXPECT_NEAR((Left.x + Right.x) / 2.0f, 0.0f, 1e-5f);
    EXPECT_NEAR((Left.z + Right.z) / 2.0f, 0.0f, 1e-5f);
    float const fHalfWidth = std::hypot(Left.x - Right.x, Left.z - Right.z) / 2.0f;
    EXPECT_NEAR(fHalfWidth, 0.25f, 1e-5f);
    // Under the x + z slope the two edges stand at different heights; both vertices share one
    // height, 0.6 above the higher edge.
    EXPECT_NEAR(Left.y, std::max(Left.x + Left.z, Right.x + Right.z) + 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Left.y, Right.y);
}

TEST_F(MultipartArrows, LookBackPointsOnlyShapeTheCurve)
{
    CArrowType* const pType = Arrow();
    struct SLookBackCase
    {
        int nLookBack;
        size_t nVertices;
    } const Cases[] = {{3, 20}, {0, 40}, {-2, 40}, {1, 40}, {2, 30}};
    for (SLookBackCase const& Case : Cases)
    {
        // The fixture's lists outlive each case, so they are cleared before each arrow is built;
        // otherwise each case would add another leg.
        m_Points.RemoveAll();
        m_Origins.RemoveAll();
        Path({5});
        CSlopeArrow Arrow(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, Case.nLookBack);
        CArrowPart const& Part = **Arrow.GetParts().GetHead();
        ASSERT_EQ(Part.GetStripVertices().size(), Case.nVertices) << Case.nLookBack;
    }
    m_Points.RemoveAll();
    m_Origins.RemoveAll();
    Path({5});
    CSlopeArrow Arrow(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 3);
    CArrowPart const& Part = **Arrow.GetParts().GetHead();
    // The first emitted pair is fresh: it straddles the third point, not a repeat.
    CVector3<float> const Left = Part.GetStripVertices()[0];
    CVector3<float> const Right = Part.GetStripVertices()[1];
    // The third point of Leg(5, 0) is (2, 0, 1).
    EXPECT_NEAR((Left.x + Right.x) / 2.0f, 2.0f, 1e-5f);
    EXPECT_NEAR((Left.z + Right.z) / 2.0f, 1.0f, 1e-5f);
}

TEST_F(MultipartArrows, RevealingDroppingAndLegsWithoutOrigins)
{
    CArrowType* const pType = Arrow();
    // Three legs get origins while the fourth gets none; only the three legs with origins become
    // parts.
    Path({3, 2, 4});
    m_Points.Append(Leg(3, 40.0f));
    CSlopeArrow Arrow(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
    ASSERT_EQ(Arrow.GetParts().GetCount(), 3) << "the fourth leg has no origin";
    auto Percentages = [&Arrow] {
        std::vector<int> Shown;
        for (CArrowPart* pPart : Arrow.GetParts())
        {
            Shown.push_back(pPart->GetShownPercentage());
        }
        return Shown;
    };
    // The state accumulates across calls: 150 fills the first part and half of the second, and the
    // next 50 brings the total to 200, yet the third part still shows nothing.
    Arrow.Advance(150);
    EXPECT_EQ(Percentages(), (std::vector<int>{100, 50, 0}));
    Arrow.Advance(50);
    EXPECT_EQ(Percentages(), (std::vector<int>{100, 100, 0}));
    EXPECT_EQ(Arrow.GetState(), 200);
    int nSecondAlpha = 0;
    // The second part's strip is fully opaque, unlike the first part's, whose first 12 vertices
    // start transparent.
    for (int const nColour : (*++Arrow.GetParts().begin())->GetStripColours())
    {
        nSecondAlpha += Alpha(nColour) == 255u ? 1 : 0;
    }
    EXPECT_EQ(static_cast<size_t>(nSecondAlpha), (*++Arrow.GetParts().begin())->GetStripColours().size())
        << "only the first part fades in";
    // Only the last part carries the arrowhead.
    EXPECT_FALSE((*Arrow.GetParts().GetHead())->HasHead());
    EXPECT_TRUE((*Arrow.GetParts().GetTail())->HasHead());
    // After activation each DeactivateNextPart removes the front part and sets the state back to
    // 0, and the parts left show nothing again; this call returns nullptr here.
    Arrow.Activate();
    EXPECT_EQ(Arrow.DeactivateNextPart(), nullptr);
    EXPECT_EQ(Arrow.GetParts().GetCount(), 2);
    EXPECT_EQ(Arrow.GetState(), 0);
    EXPECT_EQ(Percentages(), (std::vector<int>{0, 0}));
    EXPECT_EQ(m_Set.Get3dObjects().size(), 2u);
    // Three calls on two remaining parts leave none, and the extra call on an empty arrow still
    // leaves the count and the state at zero.
    Arrow.DeactivateNextPart();
    Arrow.DeactivateNextPart();
    Arrow.DeactivateNextPart();
    EXPECT_EQ(Arrow.GetParts().GetCount(), 0);
    EXPECT_EQ(Arrow.GetState(), 0);
}

TEST_F(MultipartArrows, ArrowsThatCannotBeDrawnBuildNothing)
{
    CArrowType* const pPlain = ReadArrow("plainArrow", "bodytexture = \"body.tga\"");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_FLOAT_EQ(pPlain->GetWidth(), 1.0f) << "the width's default";
    Path({3});
    {
        CSlopeArrow Arrow(pPlain, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
        EXPECT_EQ(Arrow.GetParts().GetCount(), 0);
        EXPECT_EQ(Count(ERROR_CATEGORY, "An arrow type without an effect"), 1);
    }
    CArrowType* const pType = Arrow();
    m_Points.RemoveAll();
    m_Origins.RemoveAll();
    // Two empty legs, each with an origin, still build no part and log one error.
    Path({0, 0});
    CSlopeArrow Empty(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
    EXPECT_EQ(Empty.GetParts().GetCount(), 0);
    EXPECT_EQ(Count(ERROR_CATEGORY, "An arrow without a non-empty leg"), 1);
    m_Points.RemoveAll();
    m_Origins.RemoveAll();
    // One-point legs each become a part, but with neither a ribbon nor a head.
    Path({1, 1});
    CSlopeArrow Short(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
    ASSERT_EQ(Short.GetParts().GetCount(), 2);
    for (CArrowPart* pPart : Short.GetParts())
    {
        EXPECT_FALSE(pPart->HasStrip());
        EXPECT_FALSE(pPart->HasHead());
    }
}

TEST_F(MultipartArrows, APartDrawsOnlyInADisplayWindowThroughTheEffect)
{
    CArrowType* const pType = Arrow();
    Path({3});
    CSlopeArrow Arrow(pType, m_pGraphics.get(), &m_Set, m_Points, m_Origins, 0);
    Arrow.Activate();
    Arrow.Advance(100);
    CArrowPart* const pPart = *Arrow.GetParts().GetHead();
    // After Activate and Advance the part reports itself in the frustum, yet rendering it directly
    // with no display window binds no shader program.
    EXPECT_TRUE(pPart->GetInFrustum());
    m_Recording.Clear();
    pPart->Render(m_pGraphics.get(), m_pDevice, pPart->GetAbsolute(), 0.0f, 0, nullptr);
    EXPECT_EQ(m_Recording.Count("glUseProgram"), 0) << "no display window";
    CDisplayWindow* const pWindow = m_pGraphics->CreateDisplayWindow(
        CRect<unsigned short>(0, 0, 256, 256), CVector3<float>(0, 10, -10), CVector3<float>(0, 0, 0),
        CVector3<float>(0, 1, 0), false, 0.785f, 1.0f, 1.0f, 100.0f, true);
    // The part draws only once it is in the set's visible list and the set is rendered into a
    // window.
    m_Set.AddToVisibleList(pPart);
    m_pGraphics->RenderToDisplayWindow(pWindow, m_Set);
    EXPECT_GE(m_Recording.Count("glUseProgram"), 1);
    Arrow.Deactivate();
    // Deactivate clears the part's in-frustum flag.
    EXPECT_FALSE(pPart->GetInFrustum());
}
} // namespace
