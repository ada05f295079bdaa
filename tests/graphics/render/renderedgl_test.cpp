// Lines, a pie chart and primitives drawn through the system's OpenGL and compared with a reference picture, each channel within 3.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"

namespace
{
// The window, the back buffer and the picture read back are all this many pixels square.
constexpr int32_t kPictureSize = 128;

// Compares with tests/graphics/render/golden/<name>.bmp; the picture read is
// written to the test output either way.
void ExpectRenderGolden(Mvask::SPicture const& Picture, std::string const& Name)
{
    // Written before the reference is read, so the picture can be inspected even when the
    // reference is missing or differs.
    std::filesystem::path const Output = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (Name + ".bmp");
    Mvask::WriteBmp(Output, Picture);
    Mvask::SPicture Reference;
    std::filesystem::path const Golden =
        std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / "graphics" / "render" / "golden" / (Name + ".bmp");
    ASSERT_TRUE(Mvask::ReadBmp(Golden, Reference)) << "no reference " << Golden << "; the picture read is " << Output;
    // Sizes are checked before the loop so both buffers have the same length when indexed
    // together.
    ASSERT_EQ(Reference.m_nWidth, Picture.m_nWidth);
    ASSERT_EQ(Reference.m_nHeight, Picture.m_nHeight);
    int32_t nOff = 0;
    for (size_t i = 0; i < Picture.m_Rgb.size(); ++i)
    {
        // Counts channels, not pixels: one pixel off in all three channels adds 3.
        nOff += std::abs(static_cast<int>(Picture.m_Rgb[i]) - static_cast<int>(Reference.m_Rgb[i])) > 3 ? 1 : 0;
    }
    EXPECT_EQ(nOff, 0) << Name << ": channels off by more than 3; read " << Output;
}

CMatrix4<float> At(float fX, float fY)
{
    CMatrix4<float> Matrix;
    Matrix.SetTranslation(CVector3<float>(fX, fY, 0));
    return Matrix;
}

class RenderedOnOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips when there is no video subsystem or no GL driver to keep loaded.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kPictureSize, kPictureSize, "render", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kPictureSize, kPictureSize);
        // The graphics object is built windowed at the picture size over the system's own OpenGL.
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
    }
    void TearDown() override
    {
        // The graphics object is released before the window is closed; then no context is left
        // current and preferences are reset, so the next test starts fresh.
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }

    void SetWorld(CMatrix4<float> const& World)
    {
        // Reads CMatrix4's elements as a D3DMATRIX, so both must share the same element layout.
        m_pGraphics->GetDevice()->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX const*>(World.GetElements()));
    }

    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};
} // namespace

TEST_F(RenderedOnOpenGL, LinesAPieChartAndPrimitives)
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    m_pGraphics->BeginScene(true);
    D3DXMATRIX Projection;
    // A 128 x 128 orthographic view around the origin makes one unit one pixel with the origin at
    // the picture's centre; with the identity view set next, the world matrices below place each
    // shape in pixels.
    D3DXMatrixOrthoRH(&Projection, kPictureSize, kPictureSize, -10.0f, 10.0f);
    pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
    pDevice->SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(CMatrix4<float>().GetElements()));
    // Depth, blending and alpha testing are off and no texture is bound, so vertex colours are
    // drawn as they are and later shapes overwrite earlier ones.
    pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    pDevice->SetTexture(0, nullptr);

    CVector2<unsigned short> const Screen(kPictureSize, kPictureSize);
    C2dPieChart Pie(Screen, m_pGraphics.get());
    Pie.SetSize(CVector2<short>(30, 24));
    // Shares of 25, 25 and 50 make up the whole pie in red, green and blue.
    Pie.SetSliceSize({{25, CColor(1, 0, 0, 1)}, {25, CColor(0, 1, 0, 1)}, {50, CColor(0, 0, 1, 1)}});
    // The pie is drawn around (-28, 28), left of and above the centre.
    SetWorld(At(-28, 28));
    Pie.Render(m_pGraphics.get(), pDevice, CMatrix4<float>(), 0, 0, nullptr);

    CArray<CVector3<float>> Corners{CVector3<float>(0, 0, 0), CVector3<float>(40, 0, 0), CVector3<float>(0, 30, 0),
                                    CVector3<float>(40, 30, 0)};
    CArray<CVector2<float>> NoCoordinates;
    // A four-corner strip with one colour per corner and no texture coordinates; the returned
    // primitive is owned and freed here.
    std::unique_ptr<CTriangleStripPrimitive> const pStrip(m_pGraphics->AddTriangleStrip(
        Corners, NoCoordinates, CMatrix4<float>(),
        CArray<int>{static_cast<int>(0xFFFFFF00u), static_cast<int>(0xFFFF00FFu), static_cast<int>(0xFF00FFFFu),
                    static_cast<int>(0xFFFFFFFFu)}));
    ASSERT_NE(pStrip, nullptr);
    SetWorld(At(8, 8));
    pStrip->Render();

    CArray<CVector3<float>> Triangle{CVector3<float>(0, 0, 0), CVector3<float>(30, 0, 0), CVector3<float>(0, 30, 0)};
    CArray<CVector3<float>> Normals;
    std::unique_ptr<CTriangleListPrimitive> const pList(m_pGraphics->AddTriangleList(
        Triangle, Normals, CMatrix4<float>(), static_cast<int>(0xFFFF8000u), CString(""), CString(""), nullptr));
    ASSERT_NE(pList, nullptr);
    // The triangle goes near the lower left corner, its legs 30 pixels long.
    SetWorld(At(-56, -56));
    pList->Render(m_pGraphics->GetTextureHandler());

    C2dLineObject Line(Screen, m_pGraphics.get());
    Line.SetWidth(4.0f);
    Line.SetColor(CColor(1, 1, 1, 1));
    // The line's points are coordinates on the 128 x 128 screen given to its constructor; it is
    // drawn 4 wide in white.
    for (CPoint<int> const Point : {CPoint<int>(70, 76), CPoint<int>(120, 76), CPoint<int>(120, 120), CPoint<int>(70, 110)})
    {
        Line.AddPoint(Point.x, Point.y);
    }
    Line.Render(m_pGraphics.get(), pDevice, CMatrix4<float>(), 0, 0, nullptr);
    m_pGraphics->EndScene();
    // Read back only after the scene has ended.
    ExpectRenderGolden(Mvask::ReadBackPicture(kPictureSize, kPictureSize), "lines_pie_primitives");
}
