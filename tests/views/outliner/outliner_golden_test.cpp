// The outliner with every group shown and its configuration window, and the manpower tooltip with its second text
// over the top bar, on the in-game screen of the sample game played as SRN, drawn through the system's OpenGL at
// 1280 x 1024 and compared with reference pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/input.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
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
#include "views/outliner/outliner.h"

namespace
{
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 1024;

// A part of a picture read from the screen: x from the left, y from the top.
Mvask::SPicture Crop(Mvask::SPicture const& Full, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight)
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
    CPoint<int> m_Position{-100, -100};
};

class OutlinerOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("outliner-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(1453, 5, 30)));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kWidth, kHeight, "outliner", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kWidth, kHeight);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        CList<int>& Outliner = CSettings::AccessInstance().GetVisibleOutlinerTypes();
        Outliner.RemoveAll();
        for (int nEntry = 1; nEntry <= 15; ++nEntry)
        {
            Outliner.Append(nEntry);
        }
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, Screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        // The screen's clock is the test's (made after the device objects, which start the game clock).
        m_pIdler->SetClock([this]() { return m_fNow; });
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        ASSERT_NE(m_pIdler->GetOutLiner(), nullptr);
        m_pIdler->GetOutLiner()->SetSettingsSaver([]() {});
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
        CSettings::AccessInstance().GetVisibleOutlinerTypes().RemoveAll();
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
    Mvask::SPicture Frame()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pIdler->Idle();
        }
        return Mvask::ReadBackPicture(kWidth, kHeight);
    }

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
} // namespace

TEST_F(OutlinerOnScreen, EveryGroupShownAndTheConfigurationWindow)
{
    COutLiner& OutLiner = *m_pIdler->GetOutLiner();
    ASSERT_TRUE(OutLiner.IsShown());
    EXPECT_EQ(COutLiner::HeightLimit(kHeight), OutLiner.GetHeightLimit());
    EXPECT_FALSE(OutLiner.GetRows().empty());
    Mvask::ExpectGolden(Crop(Frame(), kWidth - 260, 60, 260, 480), "outliner_all_groups", "views/outliner");
    OutLiner.ShowConfig();
    Mvask::ExpectGolden(Crop(Frame(), kWidth - 540, 60, 260, 400), "outliner_configuration", "views/outliner");
}

TEST_F(OutlinerOnScreen, TheManpowerTooltipWithItsSecondTextOverTheTopBar)
{
    CFixedWindow* const pTopBar = m_pIdler->GetWindow("topbar");
    ASSERT_NE(pTopBar, nullptr);
    CRZIcon* const pIcon = pTopBar->GetIcon(CString("icon_manpower"));
    ASSERT_NE(pIcon, nullptr);
    // The screen takes input a few frames after its device is made; the icon stands where it was drawn.
    for (int32_t i = 0; i < 12; ++i)
    {
        m_pIdler->Idle();
    }
    CVector2<short> const At = pIcon->GetPositionAtScreen();
    m_Mouse.m_Position = CPoint<int>(At.x + 4, At.y + 4);
    Frame();
    CToolTip const Shown = m_pIdler->GetCurrentTooltip();
    ASSERT_FALSE(Shown.m_MainText.IsEmpty());
    ASSERT_FALSE(Shown.m_SecondText.IsEmpty());
    // After more than a second's rest the rule and the second text follow the figures.
    m_fNow += 1.5;
    Mvask::SPicture const Picture = Frame();
    EXPECT_EQ(m_pIdler->GetTooltipDisplay().GetShownText(), CTooltipDisplay::ComposeText(Shown, true));
    Mvask::ExpectGolden(Crop(Picture, 600, 0, 480, 300), "manpower_tooltip", "views/outliner");
}
