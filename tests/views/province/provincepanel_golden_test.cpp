// The province panel on the overview page of the capital of the sample game played as SRN, drawn through the system's
// OpenGL at 1280 x 1024 and compared with a reference picture of the panel; the centre-of-trade page opened by the
// mouse.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/settings/settings.h"
#include "game/trade/trademanagement.h"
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
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/rz5graphics.h"
#include "views/province/provinceview.h"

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

class ProvincePanelOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("province-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(1453, 5, 30)));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kWidth, kHeight, "province", 0);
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
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, Screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        ASSERT_NE(m_pIdler->GetProvinceView(), nullptr);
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
    Mvask::SPicture Frame()
    {
        m_Mouse.m_Position = CPoint<int>(kWidth - 4, 4);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pIdler->Idle();
        }
        return Mvask::ReadBackPicture(kWidth, kHeight);
    }

    // The left button pressed and released over a button, a frame each, as the mouse would: the interface picks
    // the button under the pointer among the pictures drawn in the frame before.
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
    }

    CHeadlessGame* m_pGame = nullptr;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CInGameIdler> m_pIdler;
};
} // namespace

TEST_F(ProvincePanelOnScreen, TheOverviewPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsShown());
    EXPECT_EQ(Panel.GetPage(), CProviceView::PAGE_OVERVIEW);
    EXPECT_TRUE(Panel.GetMissingNames().empty());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_overview", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheBuildingsPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    Panel.ShowBuildBuildingsView();
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_buildings", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheColonyFaceOfAnUnsettledProvince)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* pUnsettled = nullptr;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
            pProvince->GetTemplate()->IsLand() && !pProvince->GetOwner().IsValid())
        {
            pUnsettled = pProvince;
            break;
        }
    }
    ASSERT_NE(pUnsettled, nullptr);
    m_pIdler->SelectProvince(pUnsettled);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsColonyShown());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_colony", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheCentreOfTradeWithMerchantsOfSeveralCountries)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    CCenterOfTrade* const pCenter = pCapital->GetCenterOfTrade();
    ASSERT_NE(pCenter, nullptr);
    // Merchants of six countries: one holds the monopoly, the player two, the others one each.
    int32_t placed = 0;
    for (auto const& pRecord : pCenter->GetMerchants())
    {
        if (pRecord == nullptr || !pRecord->GetCountry().IsValid() || placed == 6)
        {
            continue;
        }
        bool const player = pRecord->GetCountry().GetID() == pGame->GetPlayer().GetID();
        pRecord->SetLevel(player ? 2 : placed == 0 ? 6 : 1);
        ++placed;
    }
    pCenter->CalculateTotalLevel();
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    Frame();
    TButton* const pCotButton = Panel.GetPageButton(CProviceView::COT_BUTTON);
    ASSERT_NE(pCotButton, nullptr);
    ClickAt(*pCotButton);
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_COT);
    EXPECT_EQ(Panel.GetProvince(), pCenter->GetLocation());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_cot", "views/province");
}
