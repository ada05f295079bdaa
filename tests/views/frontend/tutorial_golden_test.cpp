// A tutorial page of the second sample chapter with its hint window opened by a mouse click on the Hint button,
// drawn over the front end through the system's OpenGL at 1280 x 1024 and compared with a reference picture.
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
#include "views/frontend/frontend.h"
#include "views/frontend/tutorial.h"
#include "views/frontend/tutorialfiles.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"

namespace
{
constexpr int32_t kTutorialScreenWidth = 1280;
constexpr int32_t kTutorialScreenHeight = 1024;

class TutorialOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("tutorial-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(CString("1453.5.30"))));
        // The sample data folder's chapters, listed as the platform lists them.
        CSystem::SetInstance(new tutorialfiles::CTutorialFilesSystem(&m_fNow));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kTutorialScreenWidth, kTutorialScreenHeight, "tutorial", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kTutorialScreenWidth, kTutorialScreenHeight);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        SFrontEndScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_VersionText = CString("RZ5 test");
        m_pFrontEnd = std::make_unique<CFrontEnd>(&m_pGame->AccessSession(), Screen);
        m_pFrontEnd->InitInput(&m_Mouse, nullptr);
        m_pFrontEnd->RestoreDeviceObjects();
    }
    void TearDown() override
    {
        m_pTutorial.reset();
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        m_pGui.reset();
        m_pGraphics.reset();
        CSystem::SetInstance(nullptr);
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

    // The left button pressed and released over the button, a frame each, as the mouse would.
    void ClickAt(TButton* pTarget)
    {
        ASSERT_NE(pTarget, nullptr);
        CVector2<short> const At = pTarget->GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + 20, At.y + 10);
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = true;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
        m_Mouse.m_bLeft = false;
        m_pFrontEnd->QueueInput(CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT));
        m_pFrontEnd->Idle();
    }
    // A few frames with the mouse away from every button, then the screen read back.
    Mvask::SPicture Frame()
    {
        m_Mouse.m_Position = CPoint<int>(4, kTutorialScreenHeight - 4);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pFrontEnd->Idle();
        }
        return Mvask::ReadBackPicture(kTutorialScreenWidth, kTutorialScreenHeight);
    }

    double m_fNow = 0.0;
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
    std::unique_ptr<CTutorial> m_pTutorial;
};

TEST_F(TutorialOnScreen, AnInteractivePageWithItsHintWindow)
{
    // Only the page's windows over the map: the front end's screens are put away.
    m_pFrontEnd->HideBackground();
    STutorialScreen screen;
    screen.m_pGui = m_pGui.get();
    screen.m_pSet = &m_pFrontEnd->GetSet();
    m_pTutorial = std::make_unique<CTutorial>(screen);
    ASSERT_EQ(m_pTutorial->GetNumChapters(), 3);
    m_pTutorial->StartChapter(1);
    CTutorialPage const* const pPage = m_pTutorial->GetChapter(2)->GetShownPage();
    ASSERT_NE(pPage, nullptr);
    CFixedWindow* const pInstruction = pPage->GetOpenedWindow(0);
    ASSERT_NE(pInstruction, nullptr);
    Frame();
    ClickAt(pInstruction->GetButton(CString(CTutorialPage::HINT_BUTTON)));
    ASSERT_TRUE(pPage->GetOpenedWindow(1)->IsShown());
    Mvask::ExpectGolden(Mvask::CropPicture(Frame(), 400, 520, 480, 380), "tutorial_page_with_hint", "views/frontend");
}
} // namespace
