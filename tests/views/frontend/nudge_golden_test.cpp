// The position editor over the sample world's map, drawn through the system's OpenGL at 1280 x 720 with a province
// picked and its city raised and moved by the window's buttons, compared with a reference picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/session/headlessgame.h"
#include "game/settings/maprenderingoptions.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/frontend/nudgeidler.h"
#include "views/gameui/rz5gui.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"

namespace nudgegoldentest
{
constexpr int32_t kEditorWidth = 1280;
constexpr int32_t kEditorHeight = 720;
constexpr int32_t kBufferHeight = 1024;

class PositionEditorOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("nudge-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(CString("1453.5.30"))));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kEditorWidth, kEditorHeight, "nudge", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kEditorWidth, kEditorHeight);
        m_Settings.UseShadows(false);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
        ASSERT_TRUE(m_pMap->IsLoaded());
        m_pMap->InitialiseFlags();
        m_pMap->SetOptions(&m_Options);
        // The water and the names stand still.
        m_pMap->GetPasses().SetClock([]() { return 40.0; });
        m_pMap->SetTextClock([]() { return 40.0; });
        SNudgeScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_pMap = m_pMap.get();
        m_pEditor = std::make_unique<CNudgeIdler>(Screen);
        m_pEditor->InitInput(&m_Mouse, nullptr);
        m_pEditor->RestoreDeviceObjects();
    }
    void TearDown() override
    {
        for (auto const& [nID, saved] : m_Saved)
        {
            *CMap::AccessInstance()->GetTemplate(nID) = saved;
        }
        if (m_pEditor != nullptr)
        {
            m_pEditor->FreeDeviceObjects();
        }
        m_pEditor.reset();
        m_pMap.reset();
        m_pGui.reset();
        m_pGraphics.reset();
        if (m_pGame != nullptr)
        {
            samplegame::EndGame(m_pGame);
        }
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }

    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    CMapRenderingOptions m_Options;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CNudgeIdler> m_pEditor;
    std::map<int32_t, CProvinceTemplate> m_Saved;
};

// Serrance (26) picked, its city raised twice and moved five steps east by the window's buttons.
TEST_F(PositionEditorOnScreen, TheEditorWindowOverTheMapMatchesItsPicture)
{
    CMap* const pMap = CMap::AccessInstance();
    CProvinceTemplate* const pProvince = pMap->GetTemplate(26);
    ASSERT_NE(pProvince, nullptr);
    m_Saved.emplace(26, *pProvince);
    // The mouse rests in the middle: at an edge the camera would scroll.
    m_Mouse.m_Position = CPoint<int>(kEditorWidth / 2, kEditorHeight / 2);
    CMapPoint const city = pProvince->GetCity();
    m_pEditor->GetCamera().SetHeight(60.0f);
    m_pEditor->GetCamera().Set2dFocus(
        CVector2<float>(city.x, static_cast<float>(pMap->GetHeight()) - city.y));
    m_pEditor->PickProvince(pProvince);
    CFixedWindow* const pWindow = m_pEditor->GetWindow()->Get();
    ASSERT_NE(pWindow, nullptr);
    for (char const* pButton : {"nudge_up", "nudge_up", "nudge_x_plus", "nudge_x_plus", "nudge_x_plus",
                                "nudge_x_plus", "nudge_x_plus"})
    {
        pWindow->GetButton(CString(pButton))->NotifyClicked();
    }
    EXPECT_NEAR(pProvince->GetCity().x, city.x + 0.5f, 1e-3f);
    for (int32_t i = 0; i < 4; ++i)
    {
        m_pEditor->Idle();
    }
    // The window at the top left and the map around the city in the middle.
    // The back buffer is as tall as the virtual screen's nearest mode; the window's picture is its top.
    Mvask::SPicture const Full = Mvask::ReadBackPicture(kEditorWidth, kBufferHeight);
    constexpr int32_t kCropWidth = 800;
    constexpr int32_t kCropHeight = 540;
    Mvask::SPicture Part{kCropWidth, kCropHeight, std::vector<uint8_t>(static_cast<size_t>(kCropWidth * kCropHeight * 3))};
    for (int32_t y = 0; y < kCropHeight; ++y)
    {
        // Rows count from the bottom; the crop is the top left.
        int32_t const nFrom = Full.m_nHeight - kCropHeight + y;
        for (int32_t x = 0; x < kCropWidth * 3; ++x)
        {
            Part.m_Rgb[static_cast<size_t>(y * kCropWidth * 3 + x)] =
                Full.m_Rgb[static_cast<size_t>(nFrom * Full.m_nWidth * 3 + x)];
        }
    }
    Mvask::ExpectGolden(Part, "nudge_editor_over_map", "views/frontend");
}
} // namespace nudgegoldentest
