// The map widget drawn on the system's OpenGL through its effect file: the uploaded colours land on the widget's screen rectangle, magnified about its centre by the zoom.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "mapscreen.h"
#include "support/gldriver.h"
#include "support/scratchfolder.h"
#include "views/map/mapwidget.h"
#include "views/map/rz5graphics.h"

namespace
{
constexpr int32_t kWidgetScreenWidth = 1280;
constexpr int32_t kWidgetScreenHeight = 720;

// An 80 x 20 map of eight provinces, each ten columns wide, below a northern
// strip (rows 0 to 4) of province 6.
int32_t BandedProvince(int32_t x, int32_t y)
{
    return y < 5 ? 6 : 1 + x / 10;
}
std::vector<uint32_t> const BAND_COLOURS = {0u,          0xFF200000u, 0xFF004000u, 0xFF000060u, 0x00808000u,
                                            0xFF00A0A0u, 0xFFC000C0u, 0xFFE0E0E0u, 0x80FF4020u};

class MapWidgetOnScreen : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            return;
        }
        std::filesystem::path const Folder =
            support::ProcessFolderPath("widget-prefs");
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pWindow = new Mvask::BasicHWNDImpOBJC(kWidgetScreenWidth, kWidgetScreenHeight, "widget", 0);
        s_pSettings = new CGraphicsSettings();
        s_pSettings->SetFullscreen(false);
        s_pSettings->SetSize(kWidgetScreenWidth, kWidgetScreenHeight);
        s_pSettings->UseShadows(false);
        s_pGraphics = new CRZ5Graphics(Direct3DCreate9(32), nullptr, *s_pSettings);
        ASSERT_TRUE(s_pGraphics->HasDevice());
    }
    static void TearDownTestSuite()
    {
        maptest::ReleaseMapScreen(s_pGraphics, s_pSettings, s_pWindow);
    }
    void SetUp() override
    {
        if (s_pGraphics == nullptr)
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
    }

    // One frame with only the widget, the screen read back.
    static Mvask::SPicture Draw(CMapWidget& Widget)
    {
        s_pGraphics->BeginScene(true);
        Widget.Render();
        s_pGraphics->EndScene();
        Mvask::SPicture Picture{kWidgetScreenWidth, kWidgetScreenHeight,
                                std::vector<uint8_t>(static_cast<size_t>(kWidgetScreenWidth * kWidgetScreenHeight * 3))};
        Mvask::gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        Mvask::gGL.ReadPixels(0, s_pGraphics->GetResolution().y - kWidgetScreenHeight, kWidgetScreenWidth,
                              kWidgetScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, Picture.m_Rgb.data());
        return Picture;
    }
    // The colour at a screen pixel counted from the top left, as 0xRRGGBB.
    static uint32_t ColourAt(Mvask::SPicture const& Picture, int32_t x, int32_t y)
    {
        size_t const n = static_cast<size_t>(((Picture.m_nHeight - 1 - y) * Picture.m_nWidth + x) * 3);
        return (static_cast<uint32_t>(Picture.m_Rgb[n]) << 16) | (static_cast<uint32_t>(Picture.m_Rgb[n + 1]) << 8) |
               Picture.m_Rgb[n + 2];
    }

    static Mvask::BasicHWNDImpOBJC* s_pWindow;
    static CGraphicsSettings* s_pSettings;
    static CRZ5Graphics* s_pGraphics;
};
Mvask::BasicHWNDImpOBJC* MapWidgetOnScreen::s_pWindow = nullptr;
CGraphicsSettings* MapWidgetOnScreen::s_pSettings = nullptr;
CRZ5Graphics* MapWidgetOnScreen::s_pGraphics = nullptr;

TEST_F(MapWidgetOnScreen, TheColoursLandOnTheWidgetsRectangle)
{
    // 40 x 30 at (100, 50): the map's columns 70 to 79 (wrapped) and 0 to 29, rows -6 to 23 from the top
    // down; the origin's row, 25, counts up from the southern edge (row 19).
    CMapWidget Widget(*s_pGraphics, 100, 50, 40, 30, -10, 25, BAND_COLOURS, 80, 20, BandedProvince);
    ASSERT_NE(Widget.GetTexture(), nullptr);
    Widget.SetZoom(1.0f);
    Mvask::SPicture const Picture = Draw(Widget);
    struct SProbe
    {
        int32_t x;
        int32_t y;
        uint32_t nColour;
    };
    for (SProbe const Probe : {
             SProbe{105, 65, 0xFFFF4020u}, // province 8 across the seam, its alpha forced opaque
             SProbe{115, 65, 0xFF200000u}, SProbe{125, 70, 0xFF004000u}, SProbe{135, 63, 0xFF000060u},
             SProbe{115, 52, CMapWidget::OFF_MAP_COLOUR}, // rows north of the map's top
             SProbe{125, 58, 0xFFC000C0u},                // the northern strip, just below them
             SProbe{125, 78, CMapWidget::OFF_MAP_COLOUR}, // rows south of its bottom
             SProbe{95, 65, 0xFF000000u}, SProbe{145, 65, 0xFF000000u}, SProbe{120, 45, 0xFF000000u},
             SProbe{120, 85, 0xFF000000u}, // the cleared screen around it
         })
    {
        EXPECT_EQ(ColourAt(Picture, Probe.x, Probe.y), Probe.nColour & 0xFFFFFFu)
            << Probe.x << ", " << Probe.y << std::hex << ": read " << ColourAt(Picture, Probe.x, Probe.y);
    }
}

TEST_F(MapWidgetOnScreen, TheZoomMagnifiesAboutTheCentre)
{
    // 40 x 20 over the map's columns 0 to 39: at zoom 2 the middle 20 columns (10 to 29) fill it.
    CMapWidget Widget(*s_pGraphics, 200, 100, 40, 20, 0, 19, BAND_COLOURS, 80, 20, BandedProvince);
    Widget.SetZoom(2.0f);
    Mvask::SPicture const Picture = Draw(Widget);
    EXPECT_EQ(ColourAt(Picture, 205, 110), 0x004000u) << "column 12: province 2";
    EXPECT_EQ(ColourAt(Picture, 235, 110), 0x000060u) << "column 27: province 3";
    EXPECT_EQ(ColourAt(Picture, 202, 110), 0x004000u);
}
} // namespace
