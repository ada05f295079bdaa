// The sample world's map drawn on the system's OpenGL at 1280 x 720: reference pictures, what each pass binds, near and far, the highlight, and the lookup and border textures read back from the device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/settings/maprenderingoptions.h"
#include "graphics/text/bitmapfont.h"
#include "port/platform/files.h"
#include "shell/desktop/preferences.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "mapscreen.h"
#include "support/gldriver.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"
#include "views/map/coastbuilder.h"
#include "views/map/flagtexturemap.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"

namespace
{
// The window's size, and the size of the region of the back buffer read back, in pixels.
constexpr int32_t kMapScreenWidth = 1280;
constexpr int32_t kMapScreenHeight = 720;
// The reference pictures keep every fourth pixel's neighbourhood: 4 x 4 pixels averaged.
constexpr int32_t kPictureReduction = 4;

// Each province's two colours, all different; every seventh second colour transparent.
uint32_t FirstColourOf(int32_t n)
{
    // The id is multiplied by an odd constant modulo 2^32, and the product's top 24 bits give red,
    // green and blue, with alpha always 0xff.
    uint32_t const h = static_cast<uint32_t>(n) * 2654435761u;
    return 0xff000000u | (h >> 8);
}
uint32_t SecondColourOf(int32_t n)
{
    uint32_t const h = static_cast<uint32_t>(n) * 40503u + 977u;
    // Ids that are multiples of 7, the first being 7, get alpha 0. Every other id has its top bit
    // set, so its alpha is at least 0x80.
    return n % 7 == 0 ? (h & 0x00ffffffu) : (0x80000000u | (h & 0x7fffffffu));
}

// The averages of 4 x 4 pixel squares.
Mvask::SPicture Reduced(Mvask::SPicture const& Full)
{
    // Integer division drops any partial square at the edges; 1280 x 720 becomes 320 x 180.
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
                // Half of 16 is added before dividing by 16, so each average rounds to the nearest
                // value.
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

// Five floats, a position then a coordinate pair, in the layout that the probe draw's XYZ | TEX1
// format reads.
struct SProbeVertex
{
    float x, y, z;
    float u, v;
};

// The sample world's map on a 1280 x 720 window, made once for the program.
class SampleWorldOnScreen : public testing::Test
{
protected:
    // Without video or a driver this returns at once, and s_pGraphicalMap stays null, so SetUp
    // skips every test. A failed assertion also returns early, and any pointer not yet assigned
    // stays null.
    static void SetUpTestSuite()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            return;
        }
        // Preferences live in a folder for this process, with an empty user file, and Reset drops
        // any preferences loaded earlier.
        std::filesystem::path const Folder =
            support::ProcessFolderPath("screen-prefs");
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
        // The font the names are written with.
        ASSERT_TRUE(s_pGraphics->ReadGraphicsDefinitionFile(CString("interface/fonts.gfx")));
        s_pMap = new CMap();
        std::string const Cache = support::ProcessFolderPath("screen-cache").string();
        s_pMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
        ASSERT_TRUE(s_pMap->IsLoaded());
        s_pGraphicalMap = new CRZ5GraphicalMap(*s_pGraphics, *s_pMap);
        ASSERT_TRUE(s_pGraphicalMap->IsLoaded());
        // Id 0 and ids without a record are skipped; UpdateColorTexture then uploads all the
        // colours at once.
        for (int32_t n = 1; n < s_pMap->GetMaxNumberOfProvinces(); ++n)
        {
            if (CProvinceInterface* const pRecord = s_pGraphicalMap->GetProvince(n))
            {
                pRecord->SetColors(FirstColourOf(n), SecondColourOf(n));
            }
        }
        s_pGraphicalMap->UpdateColorTexture();
        // The pass clock always answers 12.5, so animated passes look the same in every frame and
        // pictures can repeat. The names' clock follows s_fTextTime, which only DrawSettled and
        // the tests move.
        s_pGraphicalMap->GetPasses().SetClock([] { return 12.5; });
        s_pGraphicalMap->SetTextClock([] { return s_fTextTime; });
        s_pOptions = new CMapRenderingOptions();
        s_pGraphicalMap->SetOptions(s_pOptions);
        s_pCamera = new CRZ5Camera(kMapScreenWidth, kMapScreenHeight);
        // This camera is only a starting point; each frame sets the display's camera from
        // s_pCamera.
        s_pDisplay = s_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, kMapScreenWidth, kMapScreenHeight),
                                                      CVector3<float>(0, 110, 0), CVector3<float>(0, 0, 30),
                                                      CVector3<float>(0, 0, 1), false, CRZ5Camera::FIELD_OF_VIEW,
                                                      static_cast<float>(kMapScreenWidth) / kMapScreenHeight,
                                                      CRZ5Camera::NEAR_PLANE, CRZ5Camera::FAR_PLANE, true);
    }
    static void TearDownTestSuite()
    {
        // The display window can be deleted only through the graphics object, so it is skipped
        // when that object was never made. ReleaseMapScreen handles the graphics, settings and
        // window.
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
        maptest::ReleaseMapScreen(s_pGraphics, s_pSettings, s_pWindow);
    }
    void SetUp() override
    {
        if (s_pGraphicalMap == nullptr)
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        // Each test starts from terrain mode, all options on and no province selected, whatever
        // the previous test left.
        s_pOptions->SetMode(CMapRenderingOptions::MODE_TERRAIN);
        s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS);
        s_pGraphicalMap->SetSelectedProvince(0);
        // Trees are drawn slot by slot with blending, and which block holds
        // which slot depends on where the camera has been: every test starts
        // from empty slots, as a freshly loaded map does.
        s_pGraphicalMap->GetScenery().GetTrees().FreeAll();
    }

    // One frame with the camera at the height over the map point (x, row), the picture read back.
    static void DrawFrame(float fHeight, CVector2<float> const& Focus = CVector2<float>(460.0f, 170.0f))
    {
        // Update runs before Render in every frame, so the statistics read afterwards describe
        // this frame.
        s_pCamera->SetHeight(fHeight);
        // The camera's focus is a ground point: world z counts up from the map's south edge.
        s_pCamera->Set2dFocus(CVector2<float>(Focus.x, static_cast<float>(s_pMap->GetHeight()) - Focus.y));
        s_pDisplay->SetCamera(s_pCamera->GetCamera());
        s_pGraphics->BeginScene(true);
        s_pGraphicalMap->Update(*s_pCamera, *s_pDisplay);
        s_pGraphicalMap->Render(*s_pCamera, *s_pDisplay);
        s_pGraphics->EndScene();
    }
    // Frames over the same place, the names' clock 2 s on each, until every
    // discovered name of the blocks in view has its slot and full opacity
    // (one name is laid out a frame). Answers the frames drawn.
    static int32_t DrawSettled(float fHeight, CVector2<float> const& Focus)
    {
        // At or above NEAR_HEIGHT names are not waited for, and one frame is drawn.
        if (fHeight >= CMapPasses::NEAR_HEIGHT)
        {
            DrawFrame(fHeight, Focus);
            return 1;
        }
        int32_t nFrames = 0;
        // At most 400 frames are drawn, each moving the names' clock on by 2 s.
        for (; nFrames < 400; ++nFrames)
        {
            s_fTextTime += 2.0;
            DrawFrame(fHeight, Focus);
            CProvinceTexts const& Texts = s_pGraphicalMap->GetScenery().GetTexts();
            bool bSettled = true;
            for (SMapBlockView const& Block : s_pGraphicalMap->GetBlocks())
            {
                for (SProvinceText const& Text : Texts.GetTexts(Block.nQuad))
                {
                    // Undiscovered names never hold the loop back; a discovered name needs a fade
                    // slot whose alpha has reached 255.
                    bSettled = bSettled && (!Text.bDiscovered || (Text.nFadeSlot >= 0 &&
                                                                  Texts.GetSlots()[static_cast<size_t>(Text.nFadeSlot)].nAlpha == 255));
                }
            }
            if (bSettled)
            {
                break;
            }
        }
        return nFrames;
    }

    // The map's 1280 x 720 at the top left of the back buffer, which is as
    // large as the virtual screen's nearest mode.
    static Mvask::SPicture Screen()
    {
        Mvask::SPicture Picture{kMapScreenWidth, kMapScreenHeight,
                                std::vector<uint8_t>(static_cast<size_t>(kMapScreenWidth * kMapScreenHeight * 3))};
        // With an alignment of 1, each row of 1280 x 3 bytes is packed with no padding, matching
        // the buffer's size.
        Mvask::gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom, so starting at the resolution's height less 720
        // reads the top 720 rows. They arrive bottom row first, which ReadAt undoes.
        Mvask::gGL.ReadPixels(0, s_pGraphics->GetResolution().y - kMapScreenHeight, kMapScreenWidth, kMapScreenHeight,
                              GL_RGB, GL_UNSIGNED_BYTE, Picture.m_Rgb.data());
        return Picture;
    }

    // Draws the texture's texels as quads of the given screen rectangles, each
    // sampling one coordinate, and reads the colours (or the alphas) back.
    static Mvask::SPicture Probe(IDirect3DTexture9* pTexture, std::vector<SProbeVertex> const& Triangles, bool bAlpha)
    {
        IDirect3DDevice9* const pDevice = s_pGraphics->GetDevice();
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        // The length leaves out the closing NUL. If the effect cannot be made, an empty picture is
        // answered.
        EXPECT_EQ(D3DXCreateEffect(pDevice, kProbeEffect, sizeof(kProbeEffect) - 1, nullptr, nullptr, 0, nullptr, &pEffect, &pErrors), 0);
        if (pEffect == nullptr)
        {
            return {};
        }
        // The viewport covers the whole 1280 x 720, so clip coordinates land on the pixels that
        // AddQuad aimed at.
        D3DVIEWPORT9 const Whole{0, 0, kMapScreenWidth, kMapScreenHeight, 0.0f, 1.0f};
        s_pGraphics->BeginScene(true);
        pDevice->SetViewport(&Whole);
        pEffect->SetTechnique("Probe");
        UINT nPasses = 0;
        pEffect->Begin(&nPasses, 0);
        pEffect->BeginPass(0);
        // The texture and the flag are set inside the pass, and CommitChanges makes the open pass
        // use them.
        pEffect->SetTexture("tex0", pTexture);
        pEffect->SetFloat("ShowAlpha", bAlpha ? 1.0f : 0.0f);
        pEffect->CommitChanges();
        pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        // Every three vertices make one triangle.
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
        // Pixels are mapped to clip space: x 0, 640 and 1280 become -1, 0 and 1, and y 0 (the top)
        // becomes 1 while y 720 becomes -1.
        auto X = [](float x) { return -1.0f + 2.0f * x / kMapScreenWidth; };
        auto Y = [](float y) { return 1.0f - 2.0f * y / kMapScreenHeight; };
        SProbeVertex const A{X(x0), Y(y0), 0.5f, u0, v0};
        SProbeVertex const B{X(x1), Y(y0), 0.5f, u1, v0};
        SProbeVertex const C{X(x1), Y(y1), 0.5f, u1, v1};
        SProbeVertex const D{X(x0), Y(y1), 0.5f, u0, v1};
        // Triangles A-B-C and A-C-D cover the rectangle. When u0 equals u1 and v0 equals v1, every
        // pixel samples that one coordinate.
        Out.insert(Out.end(), {A, B, C, A, C, D});
    }
    // The colour read at a screen pixel counted from the top left.
    static uint32_t ReadAt(Mvask::SPicture const& Picture, int32_t x, int32_t y)
    {
        // Row y from the top is row height - 1 - y of the bottom-up buffer, and the colour is
        // packed as 0xRRGGBB.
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
    static double s_fTextTime;
};
double SampleWorldOnScreen::s_fTextTime = 0.0;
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
    // The references are compared at a quarter of the size in each direction, after the names have
    // settled.
    for (SCase const& Case : {SCase{CMapRenderingOptions::MODE_TERRAIN, 40.0f, River, "map_terrain_40"},
                              SCase{CMapRenderingOptions::MODE_TERRAIN, 150.0f, Coast, "map_terrain_150"},
                              SCase{CMapRenderingOptions::MODE_POLITICAL, 40.0f, River, "map_political_40"},
                              SCase{CMapRenderingOptions::MODE_POLITICAL, 150.0f, Coast, "map_political_150"}})
    {
        s_pOptions->SetMode(Case.eMode);
        DrawSettled(Case.fHeight, Case.Focus);
        Mvask::ExpectGolden(Reduced(Screen()), Case.pName, "views/map");
        SMapPassStatistics const& S = s_pGraphicalMap->GetPasses().GetStatistics();
        EXPECT_GT(S.nTerrainDraws, 0) << Case.pName;
        EXPECT_GT(S.nBeachDraws, 0) << Case.pName;
        EXPECT_GT(S.nBorderDraws, 0) << Case.pName;
        EXPECT_GT(S.nRiverStrips, 0) << Case.pName;
        // Over the river the land hides the sea: no block's water can show,
        // nor the borders over water; over the coast both are drawn.
        bool const bSeaInSight = Case.fHeight > 100.0f;
        // The statistics describe the last frame that DrawSettled drew.
        EXPECT_EQ(S.nWaterDraws > 0, bSeaInSight) << Case.pName;
        EXPECT_EQ(S.nWaterBorderDraws, bSeaInSight ? 1 : 0) << Case.pName;
        // Some blocks in view draw no water.
        EXPECT_LT(S.nWaterDraws, static_cast<int32_t>(s_pGraphicalMap->GetBlocks().size())) << Case.pName;
    }
}

TEST_F(SampleWorldOnScreen, TerrainModeBindsEachTerrainOtherModesStripesAndBothColourTextures)
{
    CViewsTextureManager const& Lookup = *s_pGraphicalMap->GetProvinceManager().GetViewsTextureManager();
    CTextureHandler& Textures = s_pGraphics->GetTextureHandler();
    std::vector<IDirect3DBaseTexture9*> Terrains;
    for (int32_t const nSlot : s_pGraphicalMap->GetProvinceManager().GetTerrainTextures())
    {
        Terrains.push_back(Textures.GetTexture(nSlot));
    }
    ASSERT_GT(Terrains.size(), 3u);
    ASSERT_NE(Lookup.GetWinterTexture(), nullptr);
    DrawFrame(40.0f);
    // This is a copy, since the statistics are refilled by the next frame while S below is only a
    // reference.
    SMapPassStatistics const Terrain = s_pGraphicalMap->GetPasses().GetStatistics();
    EXPECT_EQ(Terrain.TerrainTex1, Terrains) << "each terrain's own texture, once a pass, in terrain order";
    EXPECT_EQ(Terrain.pTerrainTex2, Lookup.GetWinterTexture());
    for (CMapRenderingOptions::MODE eMode : {CMapRenderingOptions::MODE_POLITICAL, CMapRenderingOptions::MODE_RELIGION,
                                             CMapRenderingOptions::MODE_TRADE, CMapRenderingOptions::MODE_EMPIRE,
                                             CMapRenderingOptions::MODE_DIPLOMACY})
    {
        s_pOptions->SetMode(eMode);
        DrawFrame(40.0f);
        SMapPassStatistics const& S = s_pGraphicalMap->GetPasses().GetStatistics();
        ASSERT_EQ(S.TerrainTex1.size(), 1u) << eMode;
        // Outside terrain mode a single stripes texture replaces the per-terrain textures.
        EXPECT_EQ(S.TerrainTex1[0], Textures.GetTexture("map/terrain/stripes.dds")) << eMode;
        EXPECT_EQ(S.pTerrainTex2, Lookup.GetTexture()) << eMode;
        EXPECT_EQ(S.pTerrainTex3, Lookup.GetTexture2()) << eMode;
        // The same height and focus give the same blocks, so the draw counts match terrain mode.
        EXPECT_EQ(S.nTerrainDraws, Terrain.nTerrainDraws) << "the same blocks and terrains";
        for (IDirect3DBaseTexture9* pBound : {S.TerrainTex1[0], S.pTerrainTex2, S.pTerrainTex3})
        {
            EXPECT_NE(pBound, Lookup.GetWinterTexture()) << eMode;
        }
    }
}

TEST_F(SampleWorldOnScreen, HardBordersFromHeightSixtyDown)
{
    CProvinceManager& Manager = s_pGraphicalMap->GetProvinceManager();
    CTextureHandler& Textures = s_pGraphics->GetTextureHandler();
    std::vector<int32_t> const& Borders = Manager.GetBorderTextures();
    struct SCase
    {
        float fHeight;
        bool bHard;
    };
    for (SCase const& Case : {SCase{60.0f, true}, SCase{40.0f, true}, SCase{60.5f, false}, SCase{150.0f, false}})
    {
        DrawFrame(Case.fHeight);
        SMapPassStatistics const& S = s_pGraphicalMap->GetPasses().GetStatistics();
        // Hard borders use border slots 5, 1 and 3, and soft borders use 4, 0 and 2. Height 60
        // exactly still counts as hard, and 60.5 does not.
        EXPECT_EQ(S.BorderTextures[0], Textures.GetTexture(Borders[Case.bHard ? 5 : 4])) << Case.fHeight;
        // Both kinds bind the copy of the directions texture second.
        EXPECT_EQ(S.BorderTextures[1], Manager.GetBorderManager()->GetDirectionsTextureCopy()) << Case.fHeight;
        EXPECT_EQ(S.BorderTextures[2], Textures.GetTexture(Borders[Case.bHard ? 1 : 0])) << Case.fHeight;
        EXPECT_EQ(S.BorderTextures[3], Textures.GetTexture(Borders[Case.bHard ? 3 : 2])) << Case.fHeight;
        EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().bHardBorders, Case.bHard) << Case.fHeight;
    }
}

TEST_F(SampleWorldOnScreen, AtHeightHundredOnlyTheFarSetsAndPassesDraw)
{
    struct SCase
    {
        float fHeight;
        bool bNear;
    };
    // 99.9 still counts as near, while 100 already counts as far.
    for (SCase const& Case : {SCase{99.9f, true}, SCase{100.0f, false}})
    {
        DrawFrame(Case.fHeight, CVector2<float>(668.0f, 250.0f));
        SMapPassStatistics const& S = s_pGraphicalMap->GetPasses().GetStatistics();
        EXPECT_EQ(S.nMapObjectDraws > 0, Case.bNear) << Case.fHeight;
        EXPECT_EQ(S.nTreeDraws, Case.bNear ? 1 : 0) << Case.fHeight;
        EXPECT_EQ(S.nTextDraws, Case.bNear ? 1 : 0) << Case.fHeight;
        // Terrain, coasts, water, rivers and borders are drawn at any height.
        EXPECT_GT(S.nTerrainDraws, 0) << Case.fHeight;
        EXPECT_GT(S.nBeachDraws, 0) << Case.fHeight;
        EXPECT_GT(S.nWaterDraws, 0) << Case.fHeight;
        EXPECT_GT(S.nBorderDraws, 0) << Case.fHeight;
        std::vector<CGraphicsSet const*> const& Sets = s_pGraphicalMap->GetSetsDrawn();
        std::vector<CGraphicsSet const*> const Near = {&s_pGraphicalMap->GetLitManagerSet(), &s_pGraphicalMap->GetObjectSet(),
                                                       &s_pGraphicalMap->GetShieldSet(), &s_pGraphicalMap->GetEffectSet(),
                                                       &s_pGraphicalMap->GetOverlayEffectSet()};
        std::vector<CGraphicsSet const*> const Far = {&s_pGraphicalMap->GetLitManagerSet(), &s_pGraphicalMap->GetFarAvatarSet()};
        // Both the sets drawn and their order must match.
        EXPECT_EQ(Sets, Case.bNear ? Near : Far) << Case.fHeight;
    }
    // Four options are turned off at once, and each of their draw counts must drop to 0.
    s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS & ~(CMapPasses::OPTION_TREES | CMapPasses::OPTION_NAMES |
                                                                    CMapPasses::OPTION_MAP_OBJECTS | CMapPasses::OPTION_BORDERS));
    DrawFrame(40.0f);
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nTreeDraws, 0) << "option bit 1";
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nTextDraws, 0) << "option bit 8";
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nMapObjectDraws, 0) << "option bit 64";
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nBorderDraws, 0) << "option bit 2";
}

// The changed pixels between two pictures.
int64_t ChangedPixels(Mvask::SPicture const& A, Mvask::SPicture const& B)
{
    int64_t n = 0;
    // Pixels are compared up to the end of the shorter picture, and a pixel counts once if any
    // channel differs.
    for (size_t i = 0; i + 2 < A.m_Rgb.size() && i + 2 < B.m_Rgb.size(); i += 3)
    {
        n += A.m_Rgb[i] != B.m_Rgb[i] || A.m_Rgb[i + 1] != B.m_Rgb[i + 1] || A.m_Rgb[i + 2] != B.m_Rgb[i + 2] ? 1 : 0;
    }
    return n;
}

// The centre of the block with the most trees.
CVector2<float> WoodsOf(CProvinceManager const& Manager)
{
    auto const& Quads = Manager.GetQuads();
    size_t nBest = 0;
    for (size_t q = 0; q < Quads.size(); ++q)
    {
        // The strict comparison keeps the first block on ties, and the answer is block 0 when no
        // block has trees.
        nBest = Quads[q].nTrees > Quads[nBest].nTrees ? q : nBest;
    }
    int32_t const Q = CProvinceManager::QUAD_SIZE;
    auto const n = static_cast<int32_t>(nBest);
    // Block n sits at column n mod GetQuadsX and row n div GetQuadsX, and the centre is half a
    // block in. For example, with 4 blocks a row, block 5 is column 1, row 1.
    return CVector2<float>(static_cast<float>(Q * (n % Manager.GetQuadsX()) + Q / 2),
                           static_cast<float>(Q * (n / Manager.GetQuadsX()) + Q / 2));
}

TEST_F(SampleWorldOnScreen, NamesAndTreesAreDrawnOnTheDeviceFromTheirSlots)
{
    CProvinceScenery const& Scenery = s_pGraphicalMap->GetScenery();
    CProvinceManager const& Manager = s_pGraphicalMap->GetProvinceManager();
    CVector2<float> const Woods = WoodsOf(Manager);
    CTextureHandler& Textures = s_pGraphics->GetTextureHandler();
    EXPECT_GT(DrawSettled(40.0f, Woods), 1) << "names are laid out one a frame";
    Mvask::SPicture const Everything = Screen();
    Mvask::ExpectGolden(Reduced(Everything), "map_terrain_40_woods", "views/map");
    // This is a copy, so the later checks compare against this frame's counts.
    SSceneryStatistics const S = Scenery.GetStatistics();

    // Trees: the tree technique's textures type by type, each draw a slot's range of one type over a block drawn.
    std::vector<IDirect3DBaseTexture9*> TreeTextures;
    for (int32_t const nSlot : Manager.GetTreeTextures())
    {
        TreeTextures.push_back(Textures.GetTexture(nSlot));
    }
    ASSERT_EQ(TreeTextures.size(), 3u) << "broadleaf, conifer, palm";
    EXPECT_EQ(S.TreeTextures, TreeTextures);
    EXPECT_EQ(S.nTreeAlpha, 223) << "int((10 / -80 + 1) * 255) at height 40";
    EXPECT_EQ(S.pTreeDirections, Manager.GetBorderManager()->GetDirectionsTexture());
    ASSERT_FALSE(S.TreeDraws.empty());
    CTreeSlots const& Trees = const_cast<CProvinceScenery&>(Scenery).GetTrees();
    int32_t nLastType = 0;
    for (STreeDraw const& Draw : S.TreeDraws)
    {
        // The draws must come grouped by tree type, never going back to a lower type.
        EXPECT_GE(Draw.nTreeType, nLastType) << "type by type";
        nLastType = Draw.nTreeType;
        // Each draw's slot must be the slot for that block, and the draw must use that slot's
        // vertex range for its tree type.
        STreeQuad const& Slot = Trees.GetSlots()[static_cast<size_t>(Draw.nSlot)];
        EXPECT_EQ(Slot.nQuad, Draw.nQuad);
        EXPECT_EQ(Slot.FirstVertex[static_cast<size_t>(Draw.nTreeType)], Draw.nFirstVertex);
        EXPECT_EQ(Slot.VertexCount[static_cast<size_t>(Draw.nTreeType)], Draw.nVertexCount);
        EXPECT_EQ(Draw.nVertexCount % CTreeSlots::VERTICES_PER_TREE, 0);
        auto const& Blocks = s_pGraphicalMap->GetBlocks();
        // Trees are drawn only over blocks that are in view.
        EXPECT_TRUE(std::any_of(Blocks.begin(), Blocks.end(), [&](SMapBlockView const& B) { return B.nQuad == Draw.nQuad; }));
    }

    // Names: the font's texture, each draw a slot's glyphs at full opacity, uploaded once.
    ASSERT_FALSE(S.TextDraws.empty());
    auto const* pFont = dynamic_cast<CBitmapFont*>(s_pGraphics->GetFont(CProvinceScenery::FONT));
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(S.pFontTexture, Textures.GetTexture(pFont->GetFontTexture()));
    for (STextDraw const& Draw : S.TextDraws)
    {
        // Every settled name is drawn at full opacity, with the slot its text holds.
        EXPECT_EQ(Draw.nTextureFactor, 0xffffffffu) << Draw.pText->Name.GetCharPtr();
        EXPECT_EQ(Draw.nSlot, Draw.pText->nFadeSlot);
        EXPECT_GT(Draw.nVertices, 0) << Draw.pText->Name.GetCharPtr();
        EXPECT_EQ(Draw.nVertices % 6, 0);
    }
    // Each drawn name was uploaded at least once.
    EXPECT_GE(S.nGlyphUploads, static_cast<int32_t>(S.TextDraws.size()));
    // A frame 1 s later fills nothing again and must give the same pixels.
    s_fTextTime += 1.0;
    DrawFrame(40.0f, Woods);
    EXPECT_EQ(Scenery.GetStatistics().nGlyphUploads, S.nGlyphUploads) << "nothing laid out again";
    EXPECT_EQ(Scenery.GetStatistics().nTreeUploads, S.nTreeUploads) << "no slot filled again";
    EXPECT_EQ(ChangedPixels(Screen(), Everything), 0) << "the same picture";

    // Each shows on the screen: without it, pixels change.
    struct SCase
    {
        uint32_t nOption;
        int64_t nAtLeast;
        char const* pName;
    };
    // Turning each option off must change more than 2000 pixels for trees and more than 300 for
    // names.
    for (SCase const& Case : {SCase{CMapPasses::OPTION_TREES, 2000, "trees"}, SCase{CMapPasses::OPTION_NAMES, 300, "names"}})
    {
        s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS & ~Case.nOption);
        DrawFrame(40.0f, Woods);
        EXPECT_GT(ChangedPixels(Screen(), Everything), Case.nAtLeast) << Case.pName;
    }
    s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS);

    // A name that gets its slot starts transparent and is not drawn; 0.5 s later at alpha 85.
    CProvinceTexts& Texts = const_cast<CProvinceScenery&>(Scenery).GetTexts();
    // The first drawn name is moved to the river point.
    SProvinceText const* pMoved = S.TextDraws.front().pText;
    Texts.SetTextPositionRotation(pMoved->nProvince, CMapPoint(668.0f, 250.0f), 0.0f, 1.0f);
    DrawFrame(40.0f, Woods);
    // The lambda answers the factor of that text's draw in the last frame, or 0 when the text was
    // not drawn.
    auto const Drawn = [&Scenery](SProvinceText const* pText) {
        auto const& D = Scenery.GetStatistics().TextDraws;
        auto const Found = std::find_if(D.begin(), D.end(), [pText](STextDraw const& d) { return d.pText == pText; });
        return Found != D.end() ? Found->nTextureFactor : 0u;
    };
    EXPECT_EQ(Drawn(pMoved), 0xffffffffu) << "after a move names appear at once, laid out again";
    EXPECT_GT(Scenery.GetStatistics().nGlyphUploads, S.nGlyphUploads);

    // Far: neither is drawn.
    DrawFrame(150.0f, Woods);
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nTreeDraws, 0);
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nTextDraws, 0);
}

TEST_F(SampleWorldOnScreen, TheSelectedProvinceIsDrawnAgainAddingTwentyFour)
{
    CVector2<float> const Focus(668.0f, 250.0f);
    DrawFrame(40.0f, Focus);
    Mvask::SPicture const Plain = Screen();
    // The province under the focus point is the one to select.
    int32_t const nProvince = s_pMap->GetProvinceID(668, 250);
    ASSERT_GT(nProvince, 0);
    s_pGraphicalMap->SetSelectedProvince(nProvince);
    DrawFrame(40.0f, Focus);
    Mvask::SPicture const Selected = Screen();
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nHighlightDraws, 1);
    int64_t nRaised = 0;
    int64_t nOther = 0;
    for (size_t i = 0; i < Plain.m_Rgb.size(); i += 3)
    {
        // The uint8 values are promoted to int, so a delta can go below zero.
        int32_t const d[3] = {Selected.m_Rgb[i] - Plain.m_Rgb[i], Selected.m_Rgb[i + 1] - Plain.m_Rgb[i + 1],
                              Selected.m_Rgb[i + 2] - Plain.m_Rgb[i + 2]};
        if (d[0] == 0 && d[1] == 0 && d[2] == 0)
        {
            continue;
        }
        // A pixel counts as raised when each of its channels rose by 24, give or take 1.
        bool const bRaised = std::abs(d[0] - 24) <= 1 && std::abs(d[1] - 24) <= 1 && std::abs(d[2] - 24) <= 1;
        nRaised += bRaised ? 1 : 0;
        // Pixels near white cannot rise by the whole step, and the province's edge is shared.
        nOther += bRaised || Plain.m_Rgb[i] > 230 || Plain.m_Rgb[i + 1] > 230 || Plain.m_Rgb[i + 2] > 230 ? 0 : 1;
    }
    EXPECT_GT(nRaised, 20000) << "a province seen from near covers much of the screen";
    EXPECT_LT(nOther, nRaised / 50) << "only the province's pixels change, and by 24";
    // Out of view: nothing drawn.
    s_pGraphicalMap->SetSelectedProvince(nProvince);
    // Rendering id 4095 directly draws nothing, so the count stays at the 1 from the last frame.
    s_pGraphicalMap->GetPasses().RenderOneProvince(4095, true);
    EXPECT_EQ(s_pGraphicalMap->GetPasses().GetStatistics().nHighlightDraws, 1) << "an id without a record draws nothing";
}

TEST_F(SampleWorldOnScreen, LookupTexturesReadBackAtEachProvincesColourCode)
{
    CViewsTextureManager const& Lookup = *s_pGraphicalMap->GetProvinceManager().GetViewsTextureManager();
    // Province i at the 64 x 64 grid cell (i mod 64, i div 64), each cell a 2 x 2 pixel square.
    std::vector<SProbeVertex> Quads;
    // Province i takes the 2 x 2 square at pixels (2(i mod 64), 2(i div 64)) and is read at that
    // square's inner corner. For example, i = 65 is read at (3, 3).
    for (int32_t i = 0; i < CViewsTextureManager::TEXELS; ++i)
    {
        float const x = static_cast<float>(2 * (i % 64));
        float const y = static_cast<float>(2 * (i / 64));
        float const u = ProvinceColourU(i);
        float const v = ProvinceColourV(i);
        AddQuad(Quads, x, y, x + 2.0f, y + 2.0f, u, v, u, v);
    }
    struct STexture
    {
        IDirect3DTexture9* pTexture;
        CViewsTextureManager::STexels const* pTexels;
        char const* pName;
    };
    int32_t nColoured = 0;
    for (STexture const& T : {STexture{Lookup.GetTexture(), &Lookup.GetTexels(), "first colours"},
                              STexture{Lookup.GetTexture2(), &Lookup.GetTexels2(), "second colours"},
                              STexture{Lookup.GetWinterTexture(), &Lookup.GetWinterTexels(), "winter"}})
    {
        ASSERT_NE(T.pTexture, nullptr) << T.pName;
        // Each texture is drawn twice, once for its colour and once for its alpha as grey, and the
        // two reads are joined as 0xAARRGGBB.
        Mvask::SPicture const Colours = Probe(T.pTexture, Quads, false);
        Mvask::SPicture const Alphas = Probe(T.pTexture, Quads, true);
        for (int32_t i = 0; i < CViewsTextureManager::TEXELS; ++i)
        {
            int32_t const x = 2 * (i % 64) + 1;
            int32_t const y = 2 * (i / 64) + 1;
            uint32_t const nExpected = (*T.pTexels)[static_cast<size_t>(i)];
            // In the grey picture all three channels hold the alpha, so the low byte is enough.
            uint32_t const nRead = (ReadAt(Alphas, x, y) & 0xffu) << 24 | ReadAt(Colours, x, y);
            ASSERT_EQ(nRead, nExpected) << T.pName << ", province " << i << std::hex << ": read " << nRead;
            // The count runs over all three textures.
            nColoured += nExpected != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(nColoured, 100) << "the fixture's colours";
}

TEST_F(SampleWorldOnScreen, BorderDirectionsReadBackTexelForTexel)
{
    CBorderManager const& Borders = *s_pGraphicalMap->GetProvinceManager().GetBorderManager();
    // The map's texels in tiles of 512 x 512, each screen pixel at one texel's centre.
    int64_t nBordered = 0;
    // The directions texture and its copy must hold the same texels.
    for (IDirect3DTexture9* pTexture : {Borders.GetDirectionsTexture(), Borders.GetDirectionsTextureCopy()})
    {
        ASSERT_NE(pTexture, nullptr);
        // Texels run from 0 to the map's width and height inclusive, in 512 x 512 tiles.
        for (int32_t x0 = 0; x0 < s_pMap->GetWidth() + 1; x0 += 512)
        {
            for (int32_t y0 = 0; y0 < s_pMap->GetHeight() + 1; y0 += 512)
            {
                std::vector<SProbeVertex> Quad;
                // 512 pixels span 512 texels of the 2048 x 1024 texture, so pixel x, with its
                // centre at x + 0.5, samples u = (x0 + x + 0.5) / 2048, the centre of texel x0 +
                // x.
                AddQuad(Quad, 0.0f, 0.0f, 512.0f, 512.0f, static_cast<float>(x0) / 2048.0f, static_cast<float>(y0) / 1024.0f,
                        static_cast<float>(x0 + 512) / 2048.0f, static_cast<float>(y0 + 512) / 1024.0f);
                Mvask::SPicture const Colours = Probe(pTexture, Quad, false);
                Mvask::SPicture const Alphas = Probe(pTexture, Quad, true);
                // In the last tiles, texels past the map's edge are left unchecked.
                for (int32_t y = 0; y < 512 && y0 + y <= s_pMap->GetHeight(); ++y)
                {
                    for (int32_t x = 0; x < 512 && x0 + x <= s_pMap->GetWidth(); ++x)
                    {
                        uint32_t const nExpected = Borders.GetTexel(x0 + x, y0 + y);
                        uint32_t const nRead = (ReadAt(Alphas, x, y) & 0xffu) << 24 | ReadAt(Colours, x, y);
                        ASSERT_EQ(nRead, nExpected) << "texel " << x0 + x << ", " << y0 + y << std::hex << ": read " << nRead;
                        // A texel whose low byte is not 0 counts as bordered.
                        nBordered += (nExpected & 0xffu) != 0 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(nBordered, 1000) << "province borders are in the picture";
}
} // namespace

namespace
{
// The sample world's flags built into the atlas on the device, and the atlas loaded back from its cache: a few
// texels of every country's cell, drawn from the device's texture, are the texels the build composed.
TEST_F(SampleWorldOnScreen, TheFlagAtlasReadsBackFromTheDeviceBuiltAndCached)
{
    std::string const Cache = support::ProcessFolderPath("flag-cache").string();
    // The cache goes to a folder for this process and is removed at the end.
    setenv("RZ5_CACHE_DIR", Cache.c_str(), 1);
    support::CMemoryReader Tags(std::string("REB = { } SRN = { } CRV = { } VLS = { } HRN = { } EBH = { } KLV = { }"
                                            " PAP = { } SKV = { } HLV = { } VRK = { } QSH = { } VSR = { } YSK = { }"
                                            " BRV = { } NAT = { } PIR = { }\n"));
    CCountryDataBase::UninitialiseInstance();
    CCountryDataBase::AccessInstance()->InitFromFile(Tags.get(), nullptr);
    CCountryDataBase const& Countries = *CCountryDataBase::AccessInstance();
    CFlagTexturemap& Atlas = s_pGraphics->GetFlagTexturemap();
    // true forces a build, and GetBuiltImage answers the image that build composed.
    Atlas.CreatTexturesFromDisc("gfx\\flags", Countries, *s_pGraphics, true);
    std::vector<uint32_t> const Built = Atlas.GetBuiltImage();
    int32_t const nWidth = Atlas.GetImageWidth();
    int32_t const nHeight = Atlas.GetImageHeight();
    ASSERT_EQ(Built.size(), static_cast<size_t>(nWidth) * nHeight);
    // Three texels of each cell, each drawn as a 2 x 2 square in a row of squares.
    struct SProbe
    {
        int32_t x, y;
    };
    std::vector<SProbe> Probes;
    std::vector<SProbeVertex> Quads;
    // Id n uses cell n - 1, each cell 64 texels square. For example, with 8 columns, id 10 is cell
    // 9, whose corner is texel (64, 64).
    for (int32_t nId = 1; nId < Countries.GetCount(); ++nId)
    {
        int32_t const nCell = nId - 1;
        int32_t const x0 = nCell % Atlas.GetMatrixDimesions().first * 64;
        int32_t const y0 = nCell / Atlas.GetMatrixDimesions().first * 64;
        for (SProbe const Offset : {SProbe{3, 5}, SProbe{31, 31}, SProbe{60, 58}})
        {
            SProbe const Texel{x0 + Offset.x, y0 + Offset.y};
            // Half a texel is added so that the sample falls on the texel's centre.
            float const u = (static_cast<float>(Texel.x) + 0.5f) / static_cast<float>(nWidth);
            float const v = (static_cast<float>(Texel.y) + 0.5f) / static_cast<float>(nHeight);
            // Probe i is a square at pixels 2i to 2i + 2 of the top row and is read at (2i + 1,
            // 1).
            float const sx = static_cast<float>(2 * static_cast<int32_t>(Probes.size()));
            AddQuad(Quads, sx, 0.0f, sx + 2.0f, 2.0f, u, v, u, v);
            Probes.push_back(Texel);
        }
    }
    // The first pass draws the texture just built; the second reloads it with false, which must
    // come from the cache and not rebuild.
    for (bool const bRebuild : {true, false})
    {
        if (!bRebuild)
        {
            Atlas.CreatTexturesFromDisc("gfx\\flags", Countries, *s_pGraphics, false);
            ASSERT_FALSE(Atlas.WasRebuilt());
        }
        ASSERT_NE(Atlas.GetTexture(), nullptr);
        Mvask::SPicture const Colours = Probe(Atlas.GetTexture(), Quads, false);
        for (size_t i = 0; i < Probes.size(); ++i)
        {
            // Only the colour is read back, so the alpha is masked off.
            uint32_t const nExpected = Built[static_cast<size_t>(Probes[i].y) * nWidth + Probes[i].x] & 0x00ffffffu;
            EXPECT_EQ(ReadAt(Colours, static_cast<int32_t>(2 * i) + 1, 1), nExpected)
                << (bRebuild ? "built" : "cached") << " texel " << Probes[i].x << ", " << Probes[i].y;
        }
    }
    // The database, the variable and the cache folder are all cleared, so later tests do not see
    // these countries.
    CCountryDataBase::UninitialiseInstance();
    unsetenv("RZ5_CACHE_DIR");
    std::filesystem::remove_all(Cache);
}
} // namespace
