// The chronicle of Serrane drawn through the system's OpenGL at 1280 x 720 with the game's own interface, pictures and
// texts, compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "graphics/gui/button.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/chronicle/backendidler.h"
#include "views/support/samplescreen.h"

namespace
{
constexpr int32_t kChronicleWidth = 1280;
constexpr int32_t kChronicleHeight = 720;
constexpr int32_t kChronicleBufferHeight = 1024;

class chronicle_on_screen : public samplescreen::CSampleScreen
{
protected:
    chronicle_on_screen() : CSampleScreen("chronicle", ChronicleOptions()) {}

    static samplescreen::SScreenOptions ChronicleOptions()
    {
        samplescreen::SScreenOptions Options;
        Options.m_nWidth = kChronicleWidth;
        Options.m_nHeight = kChronicleHeight;
        Options.m_bShadows = false;
        return Options;
    }
    void BuildScreen() override
    {
        SBackEndScreen screen;
        screen.m_pGui = m_pGui.get();
        m_pChronicle = std::make_unique<CBackEndIdler>(screen);
        m_pChronicle->InitInput(&m_Mouse, nullptr);
        m_pChronicle->RestoreDeviceObjects();
    }
    void FreeScreen() override
    {
        if (m_pChronicle != nullptr)
        {
            m_pChronicle->FreeDeviceObjects();
        }
        m_pChronicle.reset();
    }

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
