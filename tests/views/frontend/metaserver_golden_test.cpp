// The matchmaking screen drawn through the system's OpenGL at 1280 x 1024, compared with reference pictures: the main
// window with the channels, a joined channel's members and chat, and a list of games; the login window, the offline
// main window, and the create-game and join-password windows, each reached by the clicks and keys of a player.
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
#include "engine/app/input.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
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
#include "views/frontend/frontendpicture.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/frontend/multiplayermenu.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"
#include "views/map/rz5graphics.h"

namespace
{
class MetaserverOnScreen : public frontendpicture::FrontEndPicture
{
protected:
    MetaserverOnScreen() : FrontEndPicture("metaserver") {}

    // The login stores the name in the settings; the settings file is not written.
    void BeforeScreen() override { AccessMetaserverSettings().m_SaveSettings = nullptr; }
    void TearDown() override
    {
        FrontEndPicture::TearDown();
        AccessMetaserverSettings() = m_SavedMetaserver;
        CSettings::AccessInstance().SetLastName(m_SavedName);
    }

    // A few frames with the mouse away from every button, then the part of the screen where the main window lies.
    Mvask::SPicture MainWindowFrame() { return frontendpicture::Crop(Frame(), frontendpicture::SCrop{130, 152, 1020, 720}); }

    SMetaserverSettings m_SavedMetaserver = AccessMetaserverSettings();
    CString m_SavedName = CSettings::AccessInstance().GetLastName();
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

// The matchmaking screen reached from the main menu as the player reaches it.
class MetaserverWindowsOnScreen : public frontendpicture::FrontEndPicture
{
protected:
    MetaserverWindowsOnScreen() : FrontEndPicture("metaserver-windows") {}

    // The login stores the name in the settings; the settings file is not written. The login window opens with the
    // last name used, here none.
    void BeforeScreen() override
    {
        AccessMetaserverSettings().m_SaveSettings = nullptr;
        CSettings::AccessInstance().SetLastName(CString());
    }
    void TearDown() override
    {
        FrontEndPicture::TearDown();
        AccessMetaserverSettings() = m_SavedMetaserver;
        CSettings::AccessInstance().SetLastName(m_SavedName);
    }

    CMetaserverInterface& Screen()
    {
        return *dynamic_cast<CMetaserverInterface*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_MATCHMAKING));
    }
    CFixedWindow* WindowOf(char const* pName) { return Screen().GetWindow(pName)->Get(); }

    // A click over the middle of a button of the front end's own windows.
    void ClickMenuButton(char const* pWindow, char const* pButton)
    {
        TWindow* const pFound = m_pFrontEnd->GetSubWindow(pWindow);
        ASSERT_NE(pFound, nullptr) << pWindow;
        ClickButton(pFound->GetButton(CString(pButton)));
    }
    void ClickButton(TButton* pButton)
    {
        ASSERT_NE(pButton, nullptr);
        ClickObject(pButton, CPoint<int>(20, 10));
    }
    // A click into the edit box, then its text typed a character at a time.
    void TypeInto(CEditBox* pBox, char const* pText)
    {
        ASSERT_NE(pBox, nullptr);
        ClickObject(pBox, CPoint<int>(8, 8));
        for (char const* p = pText; *p != '\0'; ++p)
        {
            m_pFrontEnd->QueueInput(CInputEvent(CKeyEvent(static_cast<unsigned char>(*p), CKeyEvent::CHARACTER_MESSAGE)));
        }
        m_pFrontEnd->Idle();
        EXPECT_STREQ(pBox->GetString().GetCharPtr(), pText);
    }
    // From the main menu through the multiplayer menu's matchmaking button to the login window.
    void OpenLogin()
    {
        Frame();
        ClickMenuButton(CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
        ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
        Frame();
        ClickMenuButton(CMultiplayerMenuView::MENU_WINDOW, "metaserver");
        ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MATCHMAKING);
        Frame();
        ASSERT_NE(WindowOf(CMetaserverInterface::LOGIN_WINDOW), nullptr);
        ASSERT_TRUE(WindowOf(CMetaserverInterface::LOGIN_WINDOW)->IsShown());
    }
    // The login window with the offline credential of the settings typed in, then its Login button.
    void LogInOffline()
    {
        CFixedWindow* const pLogin = WindowOf(CMetaserverInterface::LOGIN_WINDOW);
        TypeInto(pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_NAME_EDIT)),
                 AccessMetaserverSettings().m_OfflineUser.GetCharPtr());
        TypeInto(pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_PASSWORD_EDIT)),
                 AccessMetaserverSettings().m_OfflinePassword.GetCharPtr());
        ClickButton(pLogin->GetButton(CString("LoginButton")));
        ASSERT_TRUE(Screen().IsOffline());
        Frame();
    }

    SMetaserverSettings m_SavedMetaserver = AccessMetaserverSettings();
    CString m_SavedName = CSettings::AccessInstance().GetLastName();
};

// The login window with a name and password typed; the main window once logged in offline: the offline session's
// channel members and an empty game list.
TEST_F(MetaserverWindowsOnScreen, TheLoginWindowAndTheOfflineMainWindowMatchTheirPictures)
{
    OpenLogin();
    CFixedWindow* const pLogin = WindowOf(CMetaserverInterface::LOGIN_WINDOW);
    TypeInto(pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_NAME_EDIT)), "Ada");
    TypeInto(pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_PASSWORD_EDIT)), "sea");
    Mvask::ExpectGolden(frontendpicture::Crop(Frame(), frontendpicture::SCrop{420, 342, 440, 320}),
                        "metaserver_login_window", "views/frontend");
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_NAME_EDIT))->SetString(CString());
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_PASSWORD_EDIT))->SetString(CString());
    LogInOffline();
    ASSERT_NE(Screen().GetChannelHandler(), nullptr);
    ASSERT_NE(Screen().GetGameList(), nullptr);
    EXPECT_EQ(Screen().GetGameList()->GetList()->GetNumberOfItems(), 0);
    EXPECT_TRUE(Screen().GetWindow(CMetaserverInterface::MAIN_WINDOW)->IsShown());
    EXPECT_FALSE(Screen().GetWindow(CMetaserverInterface::LOGIN_WINDOW)->IsShown());
    Mvask::ExpectGolden(frontendpicture::Crop(Frame(), frontendpicture::SCrop{130, 152, 1020, 720}),
                        "metaserver_offline_main_window", "views/frontend");
}

// Offline, the main window's Create Game opens the create-game window with the user's game name, where the player
// asks for a password and types it; Back closes it and the game list's Join opens the join-password window in front
// of the panels.
TEST_F(MetaserverWindowsOnScreen, TheCreateGameAndJoinPasswordWindowsMatchTheirPictures)
{
    OpenLogin();
    LogInOffline();
    ClickButton(WindowOf(CMetaserverInterface::MAIN_WINDOW)->GetButton(CString("CreateGame")));
    CFixedWindow* const pCreate = WindowOf(CMetaserverInterface::CREATE_WINDOW);
    ASSERT_NE(pCreate, nullptr);
    ASSERT_TRUE(pCreate->IsShown());
    EXPECT_STREQ(pCreate->GetEditBox(CString(CMetaserverInterface::GAME_NAME_EDIT))->GetString().GetCharPtr(),
                 "KELP's Game");
    // The player asks for a password and types it.
    Frame();
    CCheckBox* const pUse = pCreate->GetCheckbox(CString(CMetaserverInterface::USE_PASSWORD_BOX));
    ASSERT_NE(pUse, nullptr);
    ClickObject(pUse, CPoint<int>(10, 10));
    EXPECT_TRUE(pUse->IsDown());
    TypeInto(pCreate->GetEditBox(CString(CMetaserverInterface::GAME_PASSWORD_EDIT)), "harbour");
    Mvask::ExpectGolden(frontendpicture::Crop(Frame(), frontendpicture::SCrop{430, 382, 420, 260}),
                        "metaserver_create_game_window", "views/frontend");
    ClickButton(pCreate->GetButton(CString("BackButton")));
    EXPECT_FALSE(pCreate->IsShown());
    Frame();
    ClickButton(Screen().GetGameList()->AccessActionWindow().Get()->GetButton(CString(CGameList::JOIN_BUTTON)));
    CFixedWindow* const pPassword = WindowOf(CMetaserverInterface::PASSWORD_WINDOW);
    ASSERT_NE(pPassword, nullptr);
    ASSERT_TRUE(pPassword->IsShown());
    Frame();
    TypeInto(pPassword->GetEditBox(CString(CMetaserverInterface::GAME_NAME_EDIT)), "tide");
    Mvask::ExpectGolden(frontendpicture::Crop(Frame(), frontendpicture::SCrop{440, 407, 400, 210}),
                        "metaserver_join_password_window", "views/frontend");
}
} // namespace
