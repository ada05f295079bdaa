// The 3D progress bar and the panel on a recorded device: values, quads, drawing with and without an effect, the billboard and the pick test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/models/scenequads.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/texturehandler.h"
#include "modelsupport.h"

namespace
{
class SceneQuads : public modeltest::CModelGraphics
{
protected:
    // Copies an effect file from the source tree's data/gfx/fx into the test folder's gfx/fx,
    // under the same name.
    void CopyEffect(char const* pName)
    {
        Write(std::string("gfx/fx/") + pName,
              support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data/gfx/fx" / pName));
    }

};

TEST_F(SceneQuads, AProgressBarHoldsAtMostAHundred)
{
    ReadDefinitions("objectTypes = { progressbar3dType = { name = \"bar\" size = { x = 100 y = 10 } } }");
    C3dVisibleObject* const pBar = m_pGraphics->CreateVisible3dObj(CString("bar"), m_Set);
    ASSERT_NE(dynamic_cast<CProgressbar3D*>(pBar), nullptr);
    struct SValueCase
    {
        int nSet;
        bool bSuper;
        unsigned short nShown;
    } const Cases[] = {{40, false, 40}, {150, false, 100}, {-1, true, 100}, {0, true, 0}, {100, false, 100}};
    for (SValueCase const& Case : Cases)
    {
        if (Case.bSuper)
        {
            pBar->SetSuperState(static_cast<short>(Case.nSet));
        }
        else
        {
            pBar->SetState(static_cast<unsigned short>(Case.nSet));
        }
        EXPECT_EQ(pBar->GetState(), Case.nShown) << Case.nSet;
        EXPECT_EQ(pBar->GetSuperState(), static_cast<short>(Case.nShown)) << Case.nSet;
    }
}

TEST_F(SceneQuads, TheBarAndItsFrameAreBuiltFromTheSize)
{
    ReadDefinitions("objectTypes = { progressbar3dType = { name = \"bar\" size = { x = 100 y = 10 } } }");
    auto* const pType = dynamic_cast<CProgressbar3DType*>(m_pGraphics->GetType(CString("bar")));
    ASSERT_NE(pType, nullptr);
    // For size 100 × 10, the bar spans x from -1 to 1 and y from -0.1 to 0.1, which is each size
    // divided by 100. Its four vertices go in strip order (−,−), (−,+), (+,−), (+,+), and u, v run
    // from 0 to 1.
    float const Bar[4][5] = {{-1, -0.1f, 0, 0, 0}, {-1, 0.1f, 0, 0, 1}, {1, -0.1f, 0, 1, 0}, {1, 0.1f, 0, 1, 1}};
    // The frame reaches 0.06 past the bar on every side and sits at z 0.01.
    float const Frame[4][3] = {{-1.06f, -0.16f, 0.01f}, {-1.06f, 0.16f, 0.01f}, {1.06f, -0.16f, 0.01f},
                               {1.06f, 0.16f, 0.01f}};
    for (int i = 0; i < 4; ++i)
    {
        SProgress3dVertex const& B = pType->GetBarQuad()[i];
        EXPECT_FLOAT_EQ(B.x, Bar[i][0]) << i;
        EXPECT_FLOAT_EQ(B.y, Bar[i][1]) << i;
        EXPECT_FLOAT_EQ(B.z, Bar[i][2]) << i;
        EXPECT_FLOAT_EQ(B.u, Bar[i][3]) << i;
        EXPECT_FLOAT_EQ(B.v, Bar[i][4]) << i;
        SProgress3dVertex const& F = pType->GetFrameQuad()[i];
        EXPECT_FLOAT_EQ(F.x, Frame[i][0]) << i;
        EXPECT_FLOAT_EQ(F.y, Frame[i][1]) << i;
        EXPECT_FLOAT_EQ(F.z, Frame[i][2]) << i;
    }
}

TEST_F(SceneQuads, ABarDrawsItsTwoQuadsOnlyThroughItsEffect)
{
    CopyEffect("progressbar.fx");
    ReadDefinitions("objectTypes = { progressbar3dType = { name = \"plain\" size = { x = 100 y = 10 } } "
                    "progressbar3dType = { name = \"bar\" size = { x = 100 y = 10 } "
                    "effectFile = \"gfx/FX/progressbar.fx\" } }");
    C3dVisibleObject* const pPlain = m_pGraphics->CreateVisible3dObj(CString("plain"), m_Set);
    C3dVisibleObject* const pBar = m_pGraphics->CreateVisible3dObj(CString("bar"), m_Set);
    // Counts 4-vertex triangle-strip draws plus any glBegin calls in the recording.
    auto Strips = [this] {
        int nStrips = 0;
        for (std::string const& Line : m_Recording.Lines())
        {
            nStrips += Line.rfind("glDrawRangeElements(GL_TRIANGLE_STRIP, 0, 4, 4", 0) == 0 ? 1 : 0;
        }
        return nStrips + m_Recording.Count("glBegin");
    };
    m_Recording.Clear();
    pPlain->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_EQ(Strips(), 0) << "without an effect nothing is drawn";
    // The recording is not cleared between the two renders, so a total of 2 also confirms that the
    // plain bar added nothing.
    pBar->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_EQ(Strips(), 2) << "the bar, then its frame";
}

TEST_F(SceneQuads, APanelIsPickedOnTheTriangleTheRayMeets)
{
    Write("gfx/white.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    Write("panel.tga", rendertest::TgaBytes(2, 2, 0xFF336699u));
    ReadDefinitions("objectTypes = { panelType = { name = \"panel\" textureFile = \"panel.tga\" } }");
    auto* const pPanel = dynamic_cast<CPanelObject*>(m_pGraphics->CreateVisible3dObj(CString("panel"), m_Set));
    ASSERT_NE(pPanel, nullptr);
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    // Creating the panel takes one reference on gfx/white.tga. Deleting the set at the end must
    // return it, bringing the count to 0.
    EXPECT_EQ(Textures.GetReferences(Textures.GetTextureNumber(CString("gfx/white.tga"))), 1);
    // The eye 5 in front of the panel's plane, looking along +z.
    struct SRayCase
    {
        float fX;
        float fY;
        int32_t nTriangle;
        float fDistance;
    } const Cases[] = {{0.5f, 0.5f, 0, 5.0f}, {0.2f, 0.2f, 0, 5.0f}, {0.8f, 0.8f, 1, 5.0f}, {1.5f, 0.5f, -1, -1.0f}};
    for (SRayCase const& Case : Cases)
    {
        CMatrix4<float> View;
        // The view is shifted by the negative of the point, so the ray cast from the view origin
        // along +z passes through (fX, fY).
        View.TranslateWorld(-Case.fX, -Case.fY, 5.0f);
        CVector3<float> Hit;
        float const fDistance =
            pPanel->IntersectDistance(CVector2<float>(), View, CVector3<float>(0, 0, 1), Hit, false);
        EXPECT_NEAR(fDistance, Case.fDistance, 1e-4f) << Case.fX << ", " << Case.fY;
        EXPECT_EQ(pPanel->GetLastHitTriangle(), Case.nTriangle) << Case.fX << ", " << Case.fY;
    }
    m_Set.DeleteAndRemoveAll();
    EXPECT_EQ(Textures.GetReferences(Textures.GetTextureNumber(CString("gfx/white.tga"))), 0);
}

TEST_F(SceneQuads, APanelTurnsToTheCameraAndTintsOnlyWhenItsColourIsNotWhite)
{
    Write("gfx/white.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    ReadDefinitions("objectTypes = { panelType = { name = \"panel\" } }");
    auto* const pPanel = dynamic_cast<CPanelObject*>(m_pGraphics->CreateVisible3dObj(CString("panel"), m_Set));
    CMatrix4<float> View;
    View.SetRotationY(0.5f);
    View.TranslateWorld(1.0f, 2.0f, 3.0f);
    m_pDevice->SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(View.GetElements()));
    // A value the test sets itself before the render, so any change to the texture factor shows in
    // the comparison.
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678u);
    pPanel->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    DWORD nFactor = 0;
    m_pDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &nFactor);
    EXPECT_EQ(nFactor, 0x12345678u) << "white leaves the texture factor alone";
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The billboard's upper 3 × 3 must be the transpose of the view's, and its last column
            // must be zero in rows 0 to 2.
            EXPECT_FLOAT_EQ(pPanel->GetBillboard()(r, c), View(c, r));
        }
        EXPECT_FLOAT_EQ(pPanel->GetBillboard()(r, 3), 0.0f);
    }
    CMatrix4<float> Place;
    Place.TranslateWorld(4.0f, 0.0f, 0.0f);
    pPanel->SetAbsoluteWorldMatrix(Place);
    // Placing the panel must make its absolute matrix equal the billboard times the placement.
    EXPECT_EQ(pPanel->GetAbsolute(), pPanel->GetBillboard() * Place);
    pPanel->SetModulateColor(CColor(1.0f, 0.0f, 0.0f, 1.0f), true);
    pPanel->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    m_pDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &nFactor);
    // After a render with a red modulate colour, the test expects the factor to differ from the
    // value set before.
    EXPECT_NE(nFactor, 0x12345678u) << "a red panel sets the factor and resets it";
}
} // namespace
