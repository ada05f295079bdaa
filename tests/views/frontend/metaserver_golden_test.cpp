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
#include "views/frontend/frontendpicture.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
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
} // namespace
