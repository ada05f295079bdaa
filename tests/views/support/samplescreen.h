// A screen of the sample game played as SRN, drawn through the system's OpenGL on the sample interface, for the tests
// that compare screens with reference pictures: the preferences, the started game, the window, the device and the
// interface made in SetUp and taken down in TearDown around the screen each suite builds on them.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/session/headlessgame.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"

namespace samplescreen
{
// How the window and the device of a suite are made.
struct SScreenOptions
{
    int32_t m_nWidth = 1280;
    int32_t m_nHeight = 1024;
    // The first day of the game.
    CRZ5Date m_Start = CRZ5Date(CString("1453.5.30"));
    bool m_bShadows = true;
    // The countries' flags, for the screens that show shields.
    bool m_bFlags = true;
};

// Skips without a display. A suite builds its screen in BuildScreen, once the interface is read, and frees it in
// FreeScreen, before the interface and the device go.
class CSampleScreen : public testing::Test
{
protected:
    // The name keeps the suite's preferences folder and window apart from the others'.
    explicit CSampleScreen(char const* pName, SScreenOptions const& Options = SScreenOptions())
        : m_Name(pName), m_Options(Options)
    {
    }

    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (m_Name + "-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", m_Options.m_Start));
        BeforeScreen();
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(m_Options.m_nWidth, m_Options.m_nHeight, m_Name.c_str(), 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(m_Options.m_nWidth, m_Options.m_nHeight);
        if (!m_Options.m_bShadows)
        {
            m_Settings.UseShadows(false);
        }
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        if (m_Options.m_bFlags)
        {
            m_pGraphics->LoadFlagTextures();
        }
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        BuildScreen();
    }
    void TearDown() override
    {
        FreeScreen();
        m_pGui.reset();
        m_pGraphics.reset();
        AfterScreen();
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

    // What a suite installs once the game is started and before the window is made, and takes away again once the
    // interface is gone and before the game ends.
    virtual void BeforeScreen() {}
    virtual void AfterScreen() {}
    // The suite's own screen on the interface, and its end; FreeScreen also runs after a failed or skipped SetUp.
    virtual void BuildScreen() = 0;
    virtual void FreeScreen() = 0;

    std::string m_Name;
    SScreenOptions m_Options;
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
};
} // namespace samplescreen
