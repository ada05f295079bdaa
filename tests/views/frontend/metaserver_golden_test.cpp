// The matchmaking screen's main window drawn through the system's OpenGL at 1280 x 1024: the offline session's
// panels with the channels, a joined channel's members and chat, and a list of games, compared with its picture.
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
#include "engine/session/commandchat.h"
#include "game/session/headlessgame.h"
#include "game/settings/settings.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"
#include "views/map/rz5graphics.h"

namespace
{
constexpr int32_t kMetaserverWidth = 1280;
constexpr int32_t kMetaserverHeight = 1024;

class MetaserverOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        // The login stores the name in the settings; the settings file is not written.
        AccessMetaserverSettings().m_SaveSettings = nullptr;
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("metaserver-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(CString("1453.5.30"))));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kMetaserverWidth, kMetaserverHeight, "metaserver", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kMetaserverWidth, kMetaserverHeight);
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
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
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
        AccessMetaserverSettings() = m_SavedMetaserver;
        CSettings::AccessInstance().SetLastName(m_SavedName);
    }

    // A few frames with the mouse away from every button, then the part of the screen where the main window lies.
    Mvask::SPicture MainWindowFrame()
    {
        m_Mouse.m_Position = CPoint<int>(4, kMetaserverHeight - 4);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pFrontEnd->Idle();
        }
        Mvask::SPicture const Full = Mvask::ReadBackPicture(kMetaserverWidth, kMetaserverHeight);
        int32_t const nLeft = 130;
        int32_t const nTop = 152;
        int32_t const nWidth = 1020;
        int32_t const nHeight = 720;
        Mvask::SPicture Part{nWidth, nHeight, std::vector<uint8_t>(static_cast<size_t>(nWidth * nHeight * 3))};
        for (int32_t y = 0; y < nHeight; ++y)
        {
            // Rows count from the bottom in both pictures.
            int32_t const nFrom = Full.m_nHeight - (nTop + nHeight) + y;
            for (int32_t x = 0; x < nWidth * 3; ++x)
            {
                Part.m_Rgb[static_cast<size_t>(y * nWidth * 3 + x)] =
                    Full.m_Rgb[static_cast<size_t>((nFrom * Full.m_nWidth + nLeft) * 3 + x)];
            }
        }
        return Part;
    }

    SMetaserverSettings m_SavedMetaserver = AccessMetaserverSettings();
    CString m_SavedName = CSettings::AccessInstance().GetLastName();
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    guitest::CScriptedMouse m_Mouse;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
};

// The offline session opened from the login window, then the answers a server would give: two channels, the members
// of one, a line in its chat and three games, the second selected.
TEST_F(MetaserverOnScreen, TheMainWindowWithAChannelItsChatAndTheGameListMatchesItsPicture)
{
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    auto* const pScreen = dynamic_cast<CMetaserverInterface*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_MATCHMAKING));
    ASSERT_NE(pScreen, nullptr);
    CFixedWindow* const pLogin = pScreen->GetWindow(CMetaserverInterface::LOGIN_WINDOW)->Get();
    ASSERT_NE(pLogin, nullptr);
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_NAME_EDIT))->SetString(CString("kelp"));
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_PASSWORD_EDIT))->SetString(CString("kelp"));
    pScreen->Login();
    ASSERT_TRUE(pScreen->IsOffline());
    CChannelHandler* const pChannels = pScreen->GetChannelHandler();
    ASSERT_NE(pChannels, nullptr);
    CChannel general(CString("GENERAL"), 1, false);
    CChannel harbour(CString("Harbour"), 1, false);
    pChannels->OnChannelListReceived(CArray<CChannel*>{&general, &harbour});
    pChannels->OnUserListReceived(CArray<CString>{CString("Ada"), CString("Brann"), CString("Cato")}, CString("GENERAL"));
    // The server's form of a line: the sender's name, then the text in the text colour.
    CSystemMessage const line(CString("Ada\xA7W: \xA7Wfair winds"));
    pChannels->AccessChat().OnIncommingMessage(&line, false);
    CGameInfo northern(2, 0, 1632, CString("Northern Sea"), CString("Brann"), false, CString(), CMetaserverDate());
    CGameInfo open(2, 0, 1632, CString("Open Waters"), CString("Cato"), false, CString(), CMetaserverDate());
    CGameInfo unnamed(2, 0, 1632, CString(), CString("Dara"), false, CString(), CMetaserverDate());
    CGameList* const pGames = pScreen->GetGameList();
    ASSERT_NE(pGames, nullptr);
    pGames->OnGameListReceived(CArray<CGameInfo*>{&northern, &open, &unnamed});
    ASSERT_EQ(pGames->GetList()->GetNumberOfItems(), 3);
    (*(++pGames->GetList()->GetRows().begin()))->Select();
    Mvask::ExpectGolden(MainWindowFrame(), "metaserver_main_window", "views/frontend");
}
} // namespace
