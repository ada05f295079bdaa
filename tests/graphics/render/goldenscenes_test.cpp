// Scenes drawn through the system's OpenGL and compared with reference pictures, each channel within 3: a cornered tile frame with buttons in four states, a lit textured mesh, and a shadow; and every technique of the interface and shadow effects compiles.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/meshtype.h"
#include "graphics/sprites/sprite.h"
#include "graphics/sprites/tiledsprites.h"
#include "meshfixtures.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/effect.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"
#include "support/scratchfolder.h"

namespace
{
// An uncompressed 32-bit TGA of 8 x 8 squares of two colours, top row first.
std::string CheckerTga(int32_t nSize, uint32_t nFirst, uint32_t nSecond)
{
    // Every pixel starts as the first colour; the loops then overwrite the squares whose 8-pixel
    // column and row indices add up to an odd number.
    std::string Bytes = rendertest::TgaBytes(nSize, nSize, nFirst);
    for (int32_t y = 0; y < nSize; ++y)
    {
        for (int32_t x = 0; x < nSize; ++x)
        {
            // Example: pixel (9, 0) lies in square column 1, row 0; 1 + 0 is odd, so it takes the
            // second colour, at byte 18 + 9 * 4 = 54.
            if (((x / 8) + (y / 8)) % 2 == 1)
            {
                for (int32_t i = 0; i < 4; ++i)
                {
                    // Byte i holds bits 8*i to 8*i+7 of the colour, so the lowest byte is written
                    // first; 18 is the size of the TGA header before the pixels.
                    Bytes[18 + (y * nSize + x) * 4 + i] = static_cast<char>((nSecond >> (8 * i)) & 0xFF);
                }
            }
        }
    }
    return Bytes;
}

CMatrix4<float> Placed(float fTurn, float fScale, CVector3<float> const& Position)
{
    CMatrix4<float> Matrix;
    Matrix.SetRotationY(fTurn);
    Matrix.Scale(fScale, fScale, fScale);
    Matrix.TranslateWorld(Position.x, Position.y, Position.z);
    return Matrix;
}

// A window of the scene's size on the system's OpenGL; the data folder is
// the scratch folder unless a test chooses the game's own.
class ScenesOnOpenGL : public testing::Test
{
protected:
    // The window; the test's folder is emptied, and its "data" folder becomes the data folder.
    void SetUp() override
    {
        // Skipping from SetUp still runs TearDown, which is why TearDown checks the window for
        // null before closing it.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        // Every scene file a test writes lands under this folder, so the paths in definition files
        // are relative to it.
        m_Folder = support::TestFolder() / "data";
        std::filesystem::create_directories(m_Folder);
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
    }
    // The size is kept for SceneWindow and for reading back the picture; the window is made before
    // the graphics object that draws into it.
    void Open(int32_t nWidth, int32_t nHeight, bool bShadows)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(nWidth, nHeight, "scene", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(nWidth, nHeight);
        m_Settings.UseShadows(bShadows);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        // A fatal assertion in a helper only returns from the helper, so a test calling Open goes
        // on even when no device was made.
        ASSERT_TRUE(m_pGraphics->HasDevice());
    }
    void TearDown() override
    {
        // The graphics object goes first, while the window it was made for still exists; the
        // current context is then cleared so no later test sees a context of a closed window.
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }
    void WriteData(std::string const& Name, std::string const& Bytes)
    {
        support::WriteWholeFile(m_Folder / Name, Bytes);
    }
    void CopyEffect(char const* pName)
    {
        // Copies one of the game's own effect files from the source tree into the scratch data
        // folder, keeping its name under "gfx/fx/".
        WriteData(std::string("gfx/fx/") + pName,
                  support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName));
    }
    CDisplayWindow* SceneWindow(CVector3<float> const& Eye)
    {
        // The rectangle covers the whole window and the camera looks from Eye at the origin with
        // +y up; width over height is 1.0 for the 128 x 128 scenes.
        return m_pGraphics->CreateDisplayWindow(
            CRect<unsigned short>(0, 0, static_cast<unsigned short>(m_nWidth), static_cast<unsigned short>(m_nHeight)),
            Eye, CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f,
            static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight), 1.0f, 100.0f, true);
    }
    C3dVisibleObject* Placed3d(char const* pType, CGraphicsSet& Set, CMatrix4<float> const& World)
    {
        // The object is positioned, activated and put on the set's visible list, which is what the
        // render calls draw from.
        C3dVisibleObject* const pObject = m_pGraphics->CreateVisible3dObj(CString(pType), Set);
        EXPECT_NE(pObject, nullptr);
        pObject->SetWorldMatrix(World);
        pObject->Activate();
        Set.AddToVisibleList(pObject);
        return pObject;
    }

    std::filesystem::path m_Folder;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};

TEST_F(ScenesOnOpenGL, ACorneredTileFrameWithButtonsInFourStates)
{
    // This test reads the game's real interface definitions, so it points the data folder at the
    // source tree instead of the scratch folder.
    ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
    Open(256, 128, false);
    ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
    m_pGraphics->InitGraphics();
    CString Text;
    C2dObject* const pFrame = m_pGraphics->CreateVisible2dObj(CString("window_frame"), nullptr, false, Text);
    ASSERT_NE(pFrame, nullptr);
    // A 240 x 112 frame placed at (8, 8) leaves an 8-pixel margin on each side of the 256 x 128
    // window.
    pFrame->SetSize(CVector2<short>(240, 112));
    pFrame->MoveTo(CPoint<int>(8, 8));
    pFrame->Activate();
    for (unsigned short nState = 1; nState <= 4; ++nState)
    {
        C2dObject* const pButton = m_pGraphics->CreateVisible2dObj(CString("button_standard"), nullptr, false, Text);
        ASSERT_NE(pButton, nullptr);
        // The buttons sit at x = 20, 76, 132 and 188, one 56 pixels after another, all at y = 52.
        pButton->MoveTo(CPoint<int>(20 + (nState - 1) * 56, 52));
        pButton->SetState(nState);
        pButton->Activate();
    }
    m_pGraphics->BeginScene(true);
    // Statistics are reset after BeginScene so that only the 2D render is counted: four buttons in
    // four different states are expected to begin four effects.
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->EndScene();
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nEffectBegins, 4) << "one technique per state";
    Mvask::ExpectGolden(Mvask::ReadBackPicture(m_nWidth, m_nHeight), "frame_and_buttons", "graphics/render");
}

TEST_F(ScenesOnOpenGL, ALitTexturedMesh)
{
    // Both texture names point at the same checker file, so a single texture bind is expected when
    // rendering.
    WriteData("gfx/models/square.x", meshfixture::SquareModel("checker.tga", "checker.tga"));
    // 32 x 32 pixels make a 4 x 4 board of 8-pixel squares.
    WriteData("gfx/models/checker.tga", CheckerTga(32, 0xFFE0C080u, 0xFF4060A0u));
    WriteData("gfx/fx/lit.fx", meshfixture::LIT_MESH_EFFECT);
    WriteData("interface/scene.gfx", "objectTypes = { meshType = { name = \"square\" xFile = \"gfx/models/square.x\" "
                                     "effectFile = \"gfx/FX/lit.fx\" } }\n"
                                     "lightTypes = { lightType = { name = \"sun\" light = \"DirectionalLight\" "
                                     "diffuse = { 1.0 0.9 0.8 1.0 } ambient = { 0.2 0.2 0.3 1.0 } "
                                     "direction = { 0.6 -0.3 1.0 } } }");
    Open(128, 128, false);
    // Only scene.gfx sits in the scratch interface folder, so exactly one file is read.
    ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
    m_pGraphics->InitGraphics();
    CDisplayWindow* const pWindow = SceneWindow(CVector3<float>(0, 0, -4));
    CGraphicsSet Set;
    // The square is turned 0.7 about Y and shifted slightly off centre, four units in front of the
    // eye.
    Placed3d("square", Set, Placed(0.7f, 1.0f, CVector3<float>(-0.2f, 0.1f, 0.0f)));
    CLight* const pSun = m_pGraphics->CreateLight(CString("sun"), Set);
    ASSERT_NE(pSun, nullptr);
    pSun->Activate();
    Set.MaintainConstraints();
    m_pGraphics->BeginScene(true);
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->RenderToDisplayWindow(pWindow, Set);
    m_pGraphics->EndScene();
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nTextureBinds, 1);
    Mvask::ExpectGolden(Mvask::ReadBackPicture(m_nWidth, m_nHeight), "lit_textured_mesh", "graphics/render");
}

TEST_F(ScenesOnOpenGL, AShadowOnAWall)
{
    CopyEffect("shadowmap.fx");
    // Empty texture names give an untextured square for both the caster and the wall.
    WriteData("gfx/models/square.x", meshfixture::SquareModel("", ""));
    WriteData("interface/scene.gfx", "objectTypes = { meshType = { name = \"square\" xFile = \"gfx/models/square.x\" } }");
    Open(128, 128, true);
    // Without float render targets no shadow can be drawn, so the test stops here.
    ASSERT_TRUE(m_pGraphics->AreShadowsAvailable()) << "Mesa's float targets";
    ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
    m_pGraphics->InitGraphics();
    CDisplayWindow* const pWindow = SceneWindow(CVector3<float>(0, 0, -8));
    CGraphicsSet Casters;
    CGraphicsSet Receivers;
    // The small caster sits between the eye at z = -8 and the wall, which is scaled 3 times and
    // placed at z = 3.
    Placed3d("square", Casters, Placed(0.0f, 0.8f, CVector3<float>(0.4f, 0.4f, 0.0f)));
    C3dVisibleObject* const pWall = Placed3d("square", Receivers, Placed(0.0f, 3.0f, CVector3<float>(0, 0, 3.0f)));
    // The sun is built directly rather than from a definition, and only the caster set receives
    // it.
    CLight Sun;
    Sun.SetType(D3DLIGHT_DIRECTIONAL);
    Sun.SetDirection(CVector3<float>(0.3f, -0.3f, 1.0f));
    Sun.Activate();
    Casters.AddLight(&Sun);
    Casters.MaintainConstraints();
    Receivers.MaintainConstraints();

    // The shadow texture is rendered from the casters before the scene is begun.
    m_pGraphics->RenderShadowTexture(pWindow, Casters, CVector3<float>(), 0.0f);
    m_pGraphics->BeginScene(false);
    // The scene is begun with false and the target and depth are then cleared explicitly to
    // 0xFFC0C0C0 and depth 1.
    m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC0C0C0u, 1.0f, 0);
    // The wall is drawn normally first; the shadow pass below then draws it again with the shadow
    // effect.
    m_pGraphics->RenderToDisplayWindow(pWindow, Receivers);
    ASSERT_TRUE(m_pGraphics->RenderShadowBegin(&pWindow->GetCamera(), &Sun));
    ID3DXEffect* const pShadow = m_pGraphics->GetShadowEffect();
    // The wall's absolute matrix times the camera's view matrix; CommitChanges makes the new value
    // reach the shader inside the already begun pass.
    D3DXMATRIX const WorldView((pWall->GetAbsolute() * pWindow->GetCamera().GetViewMatrix()).GetElements());
    pShadow->SetMatrix(pShadow->GetParameterByName(nullptr, "WorldViewMatrix"), &WorldView);
    pShadow->CommitChanges();
    for (CRenderBlock* pBlock : *pWall->GetRenderBlocks())
    {
        // Drawn plainly so that only the shadow effect set up by RenderShadowBegin applies.
        pBlock->RenderPlain(m_pGraphics->GetDevice());
    }
    m_pGraphics->RenderShadowEnd();
    m_pGraphics->EndScene();
    Mvask::ExpectGolden(Mvask::ReadBackPicture(m_nWidth, m_nHeight), "shadow_on_wall", "graphics/render");
}

TEST_F(ScenesOnOpenGL, EveryTechniqueOfTheEnginesEffectsCompiles)
{
    Open(64, 64, false);
    // These are the game's own effect files, read straight from the source tree.
    for (char const* pName : {"buttonstate.fx", "progressbar.fx", "shadowmap.fx"})
    {
        std::filesystem::path const Path = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName;
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        HRESULT const Result = D3DXCreateEffectFromFileA(m_pGraphics->GetDevice(), Path.c_str(), nullptr, nullptr, 0,
                                                         nullptr, &pEffect, &pErrors);
        // The error text is copied before the buffer is released so the assertion can still print
        // it.
        std::string const Errors = pErrors != nullptr ? static_cast<char const*>(pErrors->GetBufferPointer()) : "";
        if (pErrors != nullptr)
        {
            pErrors->Release();
        }
        ASSERT_EQ(Result, 0) << pName << ": " << Errors;
        auto* const pImp = dynamic_cast<Mvask::ID3DXEffectImp*>(pEffect);
        ASSERT_NE(pImp, nullptr);
        int32_t nTechniques = 0;
        // The loop stops at the first null technique handle; only the first pass of each technique
        // is checked.
        for (UINT i = 0; D3DXHANDLE const hTechnique = pEffect->GetTechnique(i); ++i)
        {
            GLuint const nProgram = pImp->GetPassProgram(pEffect->GetPass(hTechnique, 0));
            EXPECT_NE(nProgram, 0u) << pName << " technique " << i;
            GLint nLinked = GL_FALSE;
            // A nonzero program must also have linked successfully in the driver.
            Mvask::gGL.GetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
            EXPECT_EQ(nLinked, GL_TRUE) << pName << " technique " << i;
            ++nTechniques;
        }
        // An effect with no techniques would pass the loop silently, so at least one is required.
        EXPECT_GE(nTechniques, 1) << pName;
        pEffect->Release();
    }
}
} // namespace
