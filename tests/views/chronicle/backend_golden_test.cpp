// The chronicle of Serrane drawn through the system's OpenGL at 1280 x 720 with the game's own interface, pictures and
// texts, compared with a reference picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/session/headlessgame.h"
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
#include "views/chronicle/backendidler.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"

namespace
{
constexpr int32_t kChronicleWidth = 1280;
constexpr int32_t kChronicleHeight = 720;
constexpr int32_t kChronicleBufferHeight = 1024;

class chronicle_on_screen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("chronicle-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(CString("1453.5.30"))));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kChronicleWidth, kChronicleHeight, "chronicle", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kChronicleWidth, kChronicleHeight);
        m_Settings.UseShadows(false);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        SBackEndScreen screen;
        screen.m_pGui = m_pGui.get();
        m_pChronicle = std::make_unique<CBackEndIdler>(screen);
        m_pChronicle->InitInput(&m_Mouse, nullptr);
        m_pChronicle->RestoreDeviceObjects();
    }
    void TearDown() override
    {
        if (m_pChronicle != nullptr)
        {
            m_pChronicle->FreeDeviceObjects();
        }
        m_pChronicle.reset();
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
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CBackEndIdler> m_pChronicle;
};

TEST_F(chronicle_on_screen, the_chronicle_of_serrane_matches_its_picture)
{
    ASSERT_NE(nullptr, m_pChronicle->GetWindow()->Get());
    TButton* const pExit = m_pChronicle->GetWindow()->Get()->GetButton(CString("Exit"));
    ASSERT_NE(nullptr, pExit);
    EXPECT_TRUE(pExit->IsShown());
    // The mouse rests away from the window.
    m_Mouse.m_Position = CPoint<int>(4, 4);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pChronicle->Idle();
    }
    Mvask::SPicture const full = Mvask::ReadBackPicture(kChronicleWidth, kChronicleBufferHeight);
    // The window of 800 x 600 centred on the back buffer the interface takes for the screen.
    Mvask::SPicture const part = Mvask::CropPicture(full, (kChronicleWidth - 800) / 2 - 10,
                                                    (kChronicleBufferHeight - 600) / 2 - 10, 820, 620);
    Mvask::ExpectGolden(part, "chronicle_of_serrane", "views/chronicle");
}
} // namespace
