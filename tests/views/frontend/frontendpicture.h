// The front end on the sample interface, drawn through the system's OpenGL at 1280 x 1024 on a started sample game,
// for the tests that compare its screens with reference pictures: the window, the device, the interface and the
// front end made in SetUp and taken down in TearDown, frames read back and clicks given as the mouse gives them.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/session/headlessgame.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guisupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/frontend/frontend.h"
#include "game/map/map.h"
#include "views/gameui/rz5gui.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"

namespace frontendpicture
{
constexpr int32_t SCREEN_WIDTH = 1280;
constexpr int32_t SCREEN_HEIGHT = 1024;

// A part of a picture: its top-left corner and size, rows counted from the top.
struct SCrop
{
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

inline Mvask::SPicture Crop(Mvask::SPicture const& Full, SCrop const& crop)
{
    Mvask::SPicture Part{crop.m_nWidth, crop.m_nHeight,
                         std::vector<uint8_t>(static_cast<size_t>(crop.m_nWidth * crop.m_nHeight * 3))};
    for (int32_t y = 0; y < crop.m_nHeight; ++y)
    {
        // Rows count from the bottom in both pictures.
        int32_t const nFrom = Full.m_nHeight - (crop.m_nY + crop.m_nHeight) + y;
        for (int32_t x = 0; x < crop.m_nWidth * 3; ++x)
        {
            Part.m_Rgb[static_cast<size_t>(y * crop.m_nWidth * 3 + x)] =
                Full.m_Rgb[static_cast<size_t>((nFrom * Full.m_nWidth + crop.m_nX) * 3 + x)];
        }
    }
    return Part;
}

class FrontEndPicture : public testing::Test
{
protected:
    // The name keeps the suite's preferences folder and window apart from the others'. With the map, the front end
    // draws the world behind its screens as the program's does, the water and the names standing still.
    explicit FrontEndPicture(char const* pName, bool withMap = false) : m_Name(pName), m_bWithMap(withMap) {}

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
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(CString("1453.5.30"))));
        BeforeScreen();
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
        SFrontEndScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_VersionText = CString("RZ5 test");
        if (m_bWithMap)
        {
            m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
            ASSERT_TRUE(m_pMap->IsLoaded());
            m_pMap->InitialiseFlags();
            m_pMap->GetPasses().SetClock([]() { return 40.0; });
            m_pMap->SetTextClock([]() { return 40.0; });
            Screen.m_pMap = m_pMap.get();
        }
        m_pFrontEnd = std::make_unique<CFrontEnd>(&m_pGame->AccessSession(), Screen);
        // The camera stands still whatever the frames take.
        m_pFrontEnd->SetFrameClock([]() { return 1.0; });
        m_pFrontEnd->InitInput(&m_Mouse, nullptr);
        m_pFrontEnd->RestoreDeviceObjects();
    }
    void TearDown() override
    {
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        m_pMap.reset();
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
    // What a suite installs once the game is started and before the screen is made, and takes away again once the
    // screen is gone and before the game ends.
    virtual void BeforeScreen() {}
    virtual void AfterScreen() {}

    // A few frames with the mouse away from every button, then the screen read back.
    Mvask::SPicture Frame()
    {
        m_Mouse.m_Position = CPoint<int>(4, SCREEN_HEIGHT - 4);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pFrontEnd->Idle();
        }
        return Mvask::ReadBackPicture(SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    // The left button pressed and released over the object at the offset from its top-left corner, a frame each, as
    // the mouse would: the interface picks the object under the pointer among the pictures drawn in the frame before.
    void ClickObject(CGuiObject* pTarget, CPoint<int> const& offset)
    {
        ASSERT_NE(pTarget, nullptr);
        CVector2<short> const At = pTarget->GetPositionAtScreen();
        ClickAt(CPoint<int>(At.x + offset.x, At.y + offset.y));
    }
    // The left button pressed and released at the screen point, a frame each, the mouse resting there a frame first.
    void ClickAt(CPoint<int> const& point)
    {
        m_Mouse.m_Position = point;
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = true;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = false;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
    }

    std::string m_Name;
    bool m_bWithMap;
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
};
} // namespace frontendpicture
