// A click from the desktop to the widget: SDL mouse events under the display server become window messages in the shell, input events in the application frame, and a click of the sample button in the GUI root.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/app/application.h"
#include "engine/app/idler.h"
#include "engine/gui/guisettings.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/systemsettings.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/rendersupport.h"
#include "guisupport.h"
#include "shell/desktop/shellsupport.h"

namespace
{
// The idler of a screen that is nothing but its interface: each frame the
// pictures are drawn, then the frame's events go through the root.
class CInterfaceIdler : public CIdler
{
public:
    CInterfaceIdler(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui) {}

    // Each frame marks what lies under the pointer, draws, then hands the root the events queued
    // since the last frame. The queue is copied into a CList and emptied first, so each event
    // reaches the root exactly once. m_pMouse is set only by InitInput, so InitInput must run
    // before the first Idle.
    void Idle() override
    {
        CPoint<int> const Position = m_pMouse->GetAbsPos();
        m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(Position.x), static_cast<float>(Position.y)));
        m_pGraphics->Render2dObjectsToScreen(true);
        CList<CInputEvent> Events;
        for (CInputEvent const& Event : m_Queued)
        {
            Events.Append(Event);
        }
        m_Queued.clear();
        m_pGui->HandelInput(m_pMouse, m_pKeyBoard, Events);
    }
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override
    {
        m_pMouse = pMouse;
        m_pKeyBoard = pKeyBoard;
    }
    void RestoreDeviceObjects() override {}
    void FreeDeviceObjects() override {}
    // Events arrive from the application between frames and wait here until the next Idle.
    void QueueInput(CInputEvent const& Event) override { m_Queued.push_back(Event); }

private:
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CMouse* m_pMouse = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;
    std::vector<CInputEvent> m_Queued;
};

class DesktopClick : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        std::string Error;
        // Without an X11 display the whole fixture is skipped, and TearDown then skips removing
        // the backend.
        m_pBackend = shelltest::InstallSDLBackend("x11", Error);
        if (m_pBackend == nullptr)
        {
            GTEST_SKIP() << "no display server: " << Error;
        }
        // The view size of 1024 x 768 matches the display window made below.
        m_pBackend->AccessView().SetViewSize(1024, 768);
        CSystem::SetInstance(new CMSWIN_DX_System());
        m_GraphicsSettings.SetFullscreen(false);
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_GraphicsSettings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
        m_pGraphics->InitGraphics();
        m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                         CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f, 1.33f,
                                         1.0f, 1000.0f, false);
        m_pGui = std::make_unique<CGui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        m_pApplication = std::make_unique<CApplication>(CSystem::AccessInstance(), m_SystemSettings, "RZ5", "RZ5 test");
        m_pApplication->Init();
        m_pApplication->PreRun();
        // The idler is installed before the first MidRun, so that run's events already go through
        // the root.
        m_pApplication->SetIdler(std::make_unique<CInterfaceIdler>(*m_pGraphics, *m_pGui));
        ASSERT_TRUE(m_pApplication->MidRun());
    }
    void TearDown() override
    {
        // Objects are destroyed in reverse order of creation. The process-wide pointers are then
        // cleared, so the next test starts with none of them set.
        m_pApplication.reset();
        m_pGui.reset();
        m_pGraphics.reset();
        CGraphics::pGraphics = nullptr;
        Mvask::SetCurrentContext(nullptr);
        CSystem::SetInstance(nullptr);
        if (m_pBackend != nullptr)
        {
            shelltest::RemoveBackend();
        }
    }

    Mvask::CSDLBackend* m_pBackend = nullptr;
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    support::CStandInWindow m_Window;
    CGraphicsSettings m_GraphicsSettings;
    CGUISettings m_GuiSettings;
    CSystemSettings m_SystemSettings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    std::unique_ptr<CGui> m_pGui;
    std::unique_ptr<CApplication> m_pApplication;
};

TEST_F(DesktopClick, AnSDLClickPressesTheSampleButton)
{
    CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString(interfacenames::SAMPLE_BUTTON));
    ASSERT_NE(pButton, nullptr);
    pButton->Show();
    std::vector<std::string> Heard;
    guitest::CHeard Recorder(&Heard);
    auto Glue = Recorder.ButtonGlue();
    pButton->Attach(&Glue);
    // The sample button is 48 x 24 at (20, 40).
    shelltest::PushMotion(30, 50);
    // The motion is followed by two frames before the press.
    ASSERT_TRUE(m_pApplication->MidRun());
    ASSERT_TRUE(m_pApplication->MidRun());
    // (30, 50) lies inside the button, since 20 ≤ 30 < 68 and 40 ≤ 50 < 64.
    shelltest::PushButton(true, SDL_BUTTON_LEFT, 30, 50);
    ASSERT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(pButton->GetState(), BUTTON_DOWN);
    shelltest::PushButton(false, SDL_BUTTON_LEFT, 30, 50);
    ASSERT_TRUE(m_pApplication->MidRun());
    // The pointer never leaves the button, so the log runs hover, the press, then on release the
    // click notices, up, and hover again.
    EXPECT_EQ(Heard, (std::vector<std::string>{"over", "down", "down", "click", "click(obj)", "up", "over"}));
    EXPECT_EQ(pButton->GetState(), BUTTON_OVER);
}
} // namespace
