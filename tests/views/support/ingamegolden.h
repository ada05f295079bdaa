// The in-game screen of the sample game played as SRN from 1453.5.30, drawn through the system's OpenGL at
// 1280 x 1024 on the sample interface, for the views' reference pictures: the screen per test, parts of its frame cut
// out for comparison.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "graphics/gui/button.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/rz5graphics.h"

namespace ingamegolden
{
constexpr int32_t SCREEN_WIDTH = 1280;
constexpr int32_t SCREEN_HEIGHT = 1024;

// A part of a picture read from the screen: x from the left, y from the top.
inline Mvask::SPicture Crop(Mvask::SPicture const& Full, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight)
{
    Mvask::SPicture Part{nWidth, nHeight, std::vector<uint8_t>(static_cast<size_t>(nWidth * nHeight * 3))};
    for (int32_t y = 0; y < nHeight; ++y)
    {
        // Rows count from the bottom in both pictures.
        int32_t const nFrom = Full.m_nHeight - (nY + nHeight) + y;
        for (int32_t x = 0; x < nWidth * 3; ++x)
        {
            Part.m_Rgb[static_cast<size_t>(y * nWidth * 3 + x)] =
                Full.m_Rgb[static_cast<size_t>((nFrom * Full.m_nWidth + nX) * 3 + x)];
        }
    }
    return Part;
}

// A mouse the test places.
class CPlacedMouse : public CNullMouse
{
public:
    CPoint<int> GetAbsPos() const override { return m_Position; }
    bool IsPressedLeft() const override { return m_bLeft; }
    CPoint<int> m_Position{-100, -100};
    bool m_bLeft = false;
};

// Skips without a display. The screen's clock and mouse are the test's: the clock stands at m_fNow, the mouse at
// m_Mouse.m_Position (off the screen until moved). BeforeBuild runs once the game and the interface are read, before the screen is built.
class CInGameOnScreen : public testing::Test
{
protected:
    explicit CInGameOnScreen(char const* pName) : m_Name(pName) {}

    virtual void BeforeBuild() {}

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
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(1453, 5, 30)));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(SCREEN_WIDTH, SCREEN_HEIGHT, m_Name.c_str(), 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        BeforeBuild();
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, Screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        // Set after the device objects, which start the screen's own clock.
        m_pIdler->SetClock([this]() { return m_fNow; });
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
    }
    void TearDown() override
    {
        if (m_pIdler != nullptr)
        {
            m_pIdler->FreeDeviceObjects();
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        }
        m_pIdler.reset();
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
    // The left button pressed and released over a button, a frame each, as the mouse would: the interface picks
    // the button under the pointer among the pictures drawn in the frame before. The mouse then leaves the screen.
    void ClickAt(TButton& Button)
    {
        CVector2<short> const At = Button.GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + 8, At.y + 8);
        m_pIdler->Idle();
        m_Mouse.m_bLeft = true;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
        m_Mouse.m_bLeft = false;
        m_pIdler->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pIdler->Idle();
        m_Mouse.m_Position = CPoint<int>(-100, -100);
    }
    // The screen after three frames.
    Mvask::SPicture Frame()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pIdler->Idle();
        }
        return Mvask::ReadBackPicture(SCREEN_WIDTH, SCREEN_HEIGHT);
    }

    std::string m_Name;
    double m_fNow = 100.0;
    CPlacedMouse m_Mouse;
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CInGameIdler> m_pIdler;
};
} // namespace ingamegolden
