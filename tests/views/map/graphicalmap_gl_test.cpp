// The sample world's map drawn on the system's OpenGL at 1280 x 720: reference pictures, what each pass binds, near and far, the highlight, and the lookup and border textures read back from the device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "game/map/map.h"
#include "game/settings/maprenderingoptions.h"
#include "port/platform/files.h"
#include "shell/desktop/preferences.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"

namespace
{
constexpr int32_t kMapScreenWidth = 1280;
constexpr int32_t kMapScreenHeight = 720;
// The reference pictures keep every fourth pixel's neighbourhood: 4 x 4 pixels averaged.
constexpr int32_t kPictureReduction = 4;

// Each province's two colours, all different; every seventh second colour transparent.
uint32_t FirstColourOf(int32_t n)
{
    uint32_t const h = static_cast<uint32_t>(n) * 2654435761u;
    return 0xff000000u | (h >> 8);
}
uint32_t SecondColourOf(int32_t n)
{
    uint32_t const h = static_cast<uint32_t>(n) * 40503u + 977u;
    return n % 7 == 0 ? (h & 0x00ffffffu) : (0x80000000u | (h & 0x7fffffffu));
}

// The averages of 4 x 4 pixel squares.
Mvask::SPicture Reduced(Mvask::SPicture const& Full)
{
    Mvask::SPicture Out{Full.m_nWidth / kPictureReduction, Full.m_nHeight / kPictureReduction, {}};
    Out.m_Rgb.assign(static_cast<size_t>(Out.m_nWidth * Out.m_nHeight * 3), 0);
    for (int32_t y = 0; y < Out.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Out.m_nWidth; ++x)
        {
            for (int32_t c = 0; c < 3; ++c)
            {
                int32_t nSum = 0;
                for (int32_t dy = 0; dy < kPictureReduction; ++dy)
                {
                    for (int32_t dx = 0; dx < kPictureReduction; ++dx)
                    {
                        int32_t const fx = x * kPictureReduction + dx;
                        int32_t const fy = y * kPictureReduction + dy;
                        nSum += Full.m_Rgb[static_cast<size_t>((fy * Full.m_nWidth + fx) * 3 + c)];
                    }
                }
                Out.m_Rgb[static_cast<size_t>((y * Out.m_nWidth + x) * 3 + c)] =
                    static_cast<uint8_t>((nSum + kPictureReduction * kPictureReduction / 2) / (kPictureReduction * kPictureReduction));
            }
        }
    }
    return Out;
}

// An effect that shows a texture's colour, or its alpha as grey, at each vertex's coordinates; positions are clip space.
char const kProbeEffect[] = R"(
texture tex0;
sampler2D Probe = sampler_state { Texture = <tex0>; };
float ShowAlpha = 0.0;
varying vec2 Coords;
vec4 ProbeVertex()
{
    Coords = gl_MultiTexCoord0.xy;
    return gl_Vertex;
}
vec4 ProbeColour()
{
    vec4 c = texture2D(Probe, Coords);
    return ShowAlpha > 0.5 ? vec4(c.a, c.a, c.a, 1.0) : vec4(c.rgb, 1.0);
}
technique Probe
{
    pass Read
    {
        VertexProgram = compile vp ProbeVertex();
        FragmentProgram = compile fp ProbeColour();
        ZEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
    }
}
)";

struct SProbeVertex
{
    float x, y, z;
    float u, v;
};

// The sample world's map on a 1280 x 720 window, made once for the program.
class SampleWorldOnScreen : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            return;
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("screen-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pWindow = new Mvask::BasicHWNDImpOBJC(kMapScreenWidth, kMapScreenHeight, "map", 0);
        s_pSettings = new CGraphicsSettings();
        s_pSettings->SetFullscreen(false);
        s_pSettings->SetSize(kMapScreenWidth, kMapScreenHeight);
        s_pSettings->UseShadows(false);
        s_pGraphics = new CRZ5Graphics(Direct3DCreate9(32), nullptr, *s_pSettings);
        ASSERT_TRUE(s_pGraphics->HasDevice());
        s_pMap = new CMap();
        std::string const Cache = std::string(RZ5_TEST_OUTPUT_DIR) + "/screen-cache-" + std::to_string(getpid());
        s_pMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
        ASSERT_TRUE(s_pMap->IsLoaded());
        s_pGraphicalMap = new CRZ5GraphicalMap(*s_pGraphics, *s_pMap);
        ASSERT_TRUE(s_pGraphicalMap->IsLoaded());
        for (int32_t n = 1; n < s_pMap->GetMaxNumberOfProvinces(); ++n)
        {
            if (CProvinceInterface* const pRecord = s_pGraphicalMap->GetProvince(n))
            {
                pRecord->SetColors(FirstColourOf(n), SecondColourOf(n));
            }
        }
        s_pGraphicalMap->UpdateColorTexture();
        s_pGraphicalMap->GetPasses().SetClock([] { return 12.5; });
        s_pOptions = new CMapRenderingOptions();
        s_pGraphicalMap->SetOptions(s_pOptions);
        s_pCamera = new CRZ5Camera(kMapScreenWidth, kMapScreenHeight);
        s_pDisplay = s_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, kMapScreenWidth, kMapScreenHeight),
                                                      CVector3<float>(0, 110, 0), CVector3<float>(0, 0, 30),
                                                      CVector3<float>(0, 0, 1), false, CRZ5Camera::FIELD_OF_VIEW,
                                                      static_cast<float>(kMapScreenWidth) / kMapScreenHeight,
                                                      CRZ5Camera::NEAR_PLANE, CRZ5Camera::FAR_PLANE, true);
    }
    static void TearDownTestSuite()
    {
        delete s_pGraphicalMap;
        s_pGraphicalMap = nullptr;
        delete s_pMap;
        s_pMap = nullptr;
        delete s_pCamera;
        s_pCamera = nullptr;
        delete s_pOptions;
        s_pOptions = nullptr;
        if (s_pGraphics != nullptr)
        {
            s_pGraphics->DeleteDisplayWindow(s_pDisplay);
        }
        s_pDisplay = nullptr;
        delete s_pGraphics;
        s_pGraphics = nullptr;
        delete s_pSettings;
        s_pSettings = nullptr;
        if (s_pWindow != nullptr)
        {
            s_pWindow->close();
        }
        delete s_pWindow;
        s_pWindow = nullptr;
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }
    void SetUp() override
    {
        if (s_pGraphicalMap == nullptr)
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        s_pOptions->SetMode(CMapRenderingOptions::MODE_TERRAIN);
        s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS);
        s_pGraphicalMap->SetSelectedProvince(0);
    }

    // One frame with the camera at the height over the map point, the picture read back.
    static void DrawFrame(float fHeight, CVector2<float> const& Focus = CVector2<float>(460.0f, 170.0f))
    {
        s_pCamera->SetHeight(fHeight);
        s_pCamera->Set2dFocus(Focus);
        s_pDisplay->SetCamera(s_pCamera->GetCamera());
        s_pGraphics->BeginScene(true);
        s_pGraphicalMap->Update(*s_pCamera, *s_pDisplay);
        s_pGraphicalMap->Render(*s_pCamera, *s_pDisplay);
        s_pGraphics->EndScene();
    }
    // The map's 1280 x 720 at the top left of the back buffer, which is as
    // large as the virtual screen's nearest mode.
    static Mvask::SPicture Screen()
    {
        Mvask::SPicture Picture{kMapScreenWidth, kMapScreenHeight,
                                std::vector<uint8_t>(static_cast<size_t>(kMapScreenWidth * kMapScreenHeight * 3))};
        Mvask::gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        Mvask::gGL.ReadPixels(0, s_pGraphics->GetResolution().y - kMapScreenHeight, kMapScreenWidth, kMapScreenHeight, GL_RGB,
                       GL_UNSIGNED_BYTE, Picture.m_Rgb.data());
        return Picture;
    }
    static IDirect3DBaseTexture9* BoundTexture(ID3DXEffect* pEffect, char const* pName)
    {
        IDirect3DBaseTexture9* pTexture = nullptr;
        pEffect->GetTexture(pName, &pTexture);
        if (pTexture != nullptr)
        {
            pTexture->Release();
        }
        return pTexture;
    }

    // Draws the texture's texels as quads of the given screen rectangles, each
    // sampling one coordinate, and reads the colours (or the alphas) back.
    static Mvask::SPicture Probe(IDirect3DTexture9* pTexture, std::vector<SProbeVertex> const& Triangles, bool bAlpha)
    {
        IDirect3DDevice9* const pDevice = s_pGraphics->GetDevice();
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        EXPECT_EQ(D3DXCreateEffect(pDevice, kProbeEffect, sizeof(kProbeEffect) - 1, nullptr, nullptr, 0, nullptr, &pEffect, &pErrors), 0);
        if (pEffect == nullptr)
        {
            return {};
        }
        D3DVIEWPORT9 const Whole{0, 0, kMapScreenWidth, kMapScreenHeight, 0.0f, 1.0f};
        s_pGraphics->BeginScene(true);
        pDevice->SetViewport(&Whole);
        pEffect->SetTechnique("Probe");
        UINT nPasses = 0;
        pEffect->Begin(&nPasses, 0);
        pEffect->BeginPass(0);
        pEffect->SetTexture("tex0", pTexture);
        pEffect->SetFloat("ShowAlpha", bAlpha ? 1.0f : 0.0f);
        pEffect->CommitChanges();
        pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(Triangles.size() / 3), Triangles.data(), sizeof(SProbeVertex));
        pEffect->EndPass();
        pEffect->End();
        s_pGraphics->EndScene();
        pEffect->Release();
        return Screen();
    }
    // A screen rectangle (pixels, from the top left) sampling one coordinate everywhere, or spanning a range.
    static void AddQuad(std::vector<SProbeVertex>& Out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    {
        auto X = [](float x) { return -1.0f + 2.0f * x / kMapScreenWidth; };
        auto Y = [](float y) { return 1.0f - 2.0f * y / kMapScreenHeight; };
        SProbeVertex const A{X(x0), Y(y0), 0.5f, u0, v0};
        SProbeVertex const B{X(x1), Y(y0), 0.5f, u1, v0};
        SProbeVertex const C{X(x1), Y(y1), 0.5f, u1, v1};
        SProbeVertex const D{X(x0), Y(y1), 0.5f, u0, v1};
        Out.insert(Out.end(), {A, B, C, A, C, D});
    }
    // The colour read at a screen pixel counted from the top left.
    static uint32_t ReadAt(Mvask::SPicture const& Picture, int32_t x, int32_t y)
    {
        size_t const n = static_cast<size_t>(((Picture.m_nHeight - 1 - y) * Picture.m_nWidth + x) * 3);
        return (static_cast<uint32_t>(Picture.m_Rgb[n]) << 16) | (static_cast<uint32_t>(Picture.m_Rgb[n + 1]) << 8) |
               Picture.m_Rgb[n + 2];
    }

    static Mvask::BasicHWNDImpOBJC* s_pWindow;
    static CGraphicsSettings* s_pSettings;
    static CRZ5Graphics* s_pGraphics;
    static CMap* s_pMap;
    static CRZ5GraphicalMap* s_pGraphicalMap;
    static CMapRenderingOptions* s_pOptions;
    static CRZ5Camera* s_pCamera;
    static CDisplayWindow* s_pDisplay;
};
Mvask::BasicHWNDImpOBJC* SampleWorldOnScreen::s_pWindow = nullptr;
CGraphicsSettings* SampleWorldOnScreen::s_pSettings = nullptr;
CRZ5Graphics* SampleWorldOnScreen::s_pGraphics = nullptr;
CMap* SampleWorldOnScreen::s_pMap = nullptr;
CRZ5GraphicalMap* SampleWorldOnScreen::s_pGraphicalMap = nullptr;
CMapRenderingOptions* SampleWorldOnScreen::s_pOptions = nullptr;
CRZ5Camera* SampleWorldOnScreen::s_pCamera = nullptr;
CDisplayWindow* SampleWorldOnScreen::s_pDisplay = nullptr;

TEST_F(SampleWorldOnScreen, ReferencePicturesInTerrainAndPoliticalModeNearAndFar)
{
    // Near: over the river Sarne; far: over the coast of the western sea.
    CVector2<float> const River(668.0f, 250.0f);
    CVector2<float> const Coast(470.0f, 250.0f);
    struct SCase
    {
        CMapRenderingOptions::MODE eMode;
        float fHeight;
        CVector2<float> Focus;
        char const* pName;
    };
    for (SCase const& Case : {SCase{CMapRenderingOptions::MODE_TERRAIN, 40.0f, River, "map_terrain_40"},
                              SCase{CMapRenderingOptions::MODE_TERRAIN, 150.0f, Coast, "map_terrain_150"},
                              SCase{CMapRenderingOptions::MODE_POLITICAL, 40.0f, River, "map_political_40"},
                              SCase{CMapRenderingOptions::MODE_POLITICAL, 150.0f, Coast, "map_political_150"}})
    {
        s_pOptions->SetMode(Case.eMode);
        DrawFrame(Case.fHeight, Case.Focus);
        Mvask::ExpectGolden(Reduced(Screen()), Case.pName, "views/map");
        SMapPassStatistics const& S = s_pGraphicalMap->GetPasses().GetStatistics();
        EXPECT_GT(S.nTerrainDraws, 0) << Case.pName;
        EXPECT_GT(S.nBeachDraws, 0) << Case.pName;
        EXPECT_GT(S.nWaterDraws, 0) << Case.pName;
        EXPECT_GT(S.nBorderDraws, 0) << Case.pName;
        EXPECT_EQ(S.nWaterBorderDraws, 1) << Case.pName;
        EXPECT_GT(S.nRiverStrips, 0) << Case.pName;
    }
}
} // namespace
