// The matchmaking screen on the sample front end with a matchmaking server of the same process on an ephemeral port:
// the accounts "Ada" and "Brann", scripted clocks for the screen and the server, and the steps that pump them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/rz5-matchmaker/matchmakertestkit.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/frontend/multiplayerloopback.h"
#include "views/ingame/panelwindow.h"

namespace metaserverloopback
{
// The log category of the server's request bodies.
constexpr int MATCHMAKING_LOG = 4;

inline std::string MetaText(CString const& text)
{
    return text.GetCharPtr();
}

// The matchmaking screen's interface with the test graphics' font and sprite.
inline std::string MetaserverInterface()
{
    std::ifstream file(RZ5_SOURCE_DIR "/data/interface/metaserver.gui", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string gui = std::regex_replace(text.str(), std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    return std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
}

// The front end and its matchmaking screen; the server answers on the loopback interface. The multiplayer loopback
// fixture gives the second machine and the short network waits.
class metaserver_on_loopback : public multiplayerloopback::multiplayer_menu_on_loopback
{
protected:
    void SetUp() override
    {
        multiplayerloopback::multiplayer_menu_on_loopback::SetUp();
        m_SavedMetaserver = AccessMetaserverSettings();
        AccessMetaserverSettings().m_Clock = [this] { return m_fNow; };
        AccessMetaserverSettings().m_SaveSettings = [this] { ++m_nSaves; };
        AccessMetaserverSettings().m_ServerAddress = CString("127.0.0.1");
        m_Folder = matchmakertestkit::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        CMatchmakerSettings const settings = matchmakertestkit::TestSettings(m_Folder);
        matchmakertestkit::DropPostgresTables(settings);
        m_pServer = std::make_unique<CMatchmakerServer>(settings, [this] { return m_nServerNow.load(); });
        ASSERT_TRUE(m_pServer->Open(true));
        m_pServer->SetServiceTimeout(0);
        AddMatchmakerUser(m_pServer->AccessDatabase(), settings, "Ada", "pw-ada");
        AddMatchmakerUser(m_pServer->AccessDatabase(), settings, "Brann", "pw-brann");
        AccessMetaserverSettings().m_nServerPort = m_pServer->GetPort();
    }
    void TearDown() override
    {
        if (m_pClient != nullptr)
        {
            m_pClient->FreeDeviceObjects();
        }
        m_pClient.reset();
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        m_pServer.reset();
        CMetaserverLink::AccessInstance().SetSession(nullptr);
        AccessMetaserverSettings() = m_SavedMetaserver;
        multiplayerloopback::multiplayer_menu_on_loopback::TearDown();
    }

    static std::string Interface() { return frontendscreen::TestInterface() + MetaserverInterface(); }

    // The front end built on both interfaces, on the matchmaking screen.
    void Open()
    {
        Build(Interface());
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    }
    // The second machine, on the matchmaking screen too.
    void OpenClient()
    {
        BuildClient();
        m_pClient->ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    }

    static CMetaserverInterface& ScreenOf(CFrontEnd& frontEnd)
    {
        return *dynamic_cast<CMetaserverInterface*>(frontEnd.GetView(CFrontEndView::VIEW_MATCHMAKING));
    }
    CMetaserverInterface& Screen() const { return ScreenOf(*m_pFrontEnd); }

    static CFixedWindow* ScreenWindow(CFrontEnd& frontEnd, char const* pName)
    {
        CPanelWindow* const pPanel = ScreenOf(frontEnd).GetWindow(pName);
        return pPanel != nullptr ? pPanel->Get() : nullptr;
    }
    static void Press(CFrontEnd& frontEnd, char const* pWindow, char const* pButton)
    {
        CFixedWindow* const pFound = ScreenWindow(frontEnd, pWindow);
        TButton* const pTarget = pFound != nullptr ? pFound->GetButton(CString(pButton)) : nullptr;
        ASSERT_NE(pTarget, nullptr) << pWindow << "/" << pButton;
        pTarget->NotifyClicked();
    }
    // A button of a panel's window.
    static void PressIn(CPanelWindow& window, char const* pButton)
    {
        CFixedWindow* const pFound = window.Get();
        TButton* const pTarget = pFound != nullptr ? pFound->GetButton(CString(pButton)) : nullptr;
        ASSERT_NE(pTarget, nullptr) << window.GetTypeName() << "/" << pButton;
        pTarget->NotifyClicked();
    }
    static void Enter(CFixedWindow* pWindow, char const* pEdit, std::string const& text)
    {
        CEditBox* const pBox = pWindow != nullptr ? pWindow->GetEditBox(CString(pEdit)) : nullptr;
        ASSERT_NE(pBox, nullptr) << pEdit;
        pBox->SetString(CString(text.c_str()));
    }
    static std::string EditOf(CFixedWindow* pWindow, char const* pEdit)
    {
        CEditBox* const pBox = pWindow != nullptr ? pWindow->GetEditBox(CString(pEdit)) : nullptr;
        return pBox != nullptr ? MetaText(pBox->GetString()) : std::string("(no edit box)");
    }
    static bool IsScreenWindowShown(CFrontEnd& frontEnd, char const* pName)
    {
        CPanelWindow* const pPanel = ScreenOf(frontEnd).GetWindow(pName);
        return pPanel != nullptr && pPanel->IsShown();
    }

    // The server's steps on another thread while the action waits for its answers, as a login's probe and
    // connection do.
    void WhileTheServerAnswers(std::function<void()> const& action)
    {
        if (m_pServer == nullptr)
        {
            action();
            return;
        }
        std::atomic<bool> bDone(false);
        std::thread server([this, &bDone] {
            while (!bDone)
            {
                m_pServer->RunOnce();
            }
        });
        action();
        bDone = true;
        server.join();
    }

    // One frame of everything: the server, each screen's matchmaking session, each front end.
    void Step()
    {
        if (m_pServer != nullptr)
        {
            m_pServer->RunOnce();
        }
        for (CFrontEnd* pFrontEnd : {m_pFrontEnd.get(), m_pClient.get()})
        {
            if (pFrontEnd != nullptr)
            {
                ScreenOf(*pFrontEnd).UpdateSession();
                pFrontEnd->Idle();
            }
        }
    }
    bool Until(std::function<bool()> const& done)
    {
        return matchmakertestkit::PumpUntil([this] { Step(); }, done);
    }
    // Lets whatever is in flight arrive.
    void Settle()
    {
        for (int i = 0; i < 40; ++i)
        {
            Step();
        }
    }

    // Types the credentials into the login window and presses its button, the server answering meanwhile; true when
    // a login result arrived.
    bool LoginAs(CFrontEnd& frontEnd, std::string const& name, std::string const& password)
    {
        CFixedWindow* const pLogin = ScreenWindow(frontEnd, CMetaserverInterface::LOGIN_WINDOW);
        Enter(pLogin, CMetaserverInterface::LOGIN_NAME_EDIT, name);
        Enter(pLogin, CMetaserverInterface::LOGIN_PASSWORD_EDIT, password);
        WhileTheServerAnswers([&] { Press(frontEnd, CMetaserverInterface::LOGIN_WINDOW, "LoginButton"); });
        CMetaserverInterface& screen = ScreenOf(frontEnd);
        return Until([&screen] {
            return screen.GetLoginHandler() != nullptr && screen.GetLoginHandler()->GetLoginStatus() != 0;
        });
    }
    // Logged in with the member list of "GENERAL" shown.
    void LoginToChat(CFrontEnd& frontEnd, std::string const& name, std::string const& password)
    {
        ASSERT_TRUE(LoginAs(frontEnd, name, password));
        ASSERT_EQ(ScreenOf(frontEnd).GetLoginHandler()->GetLoginStatus(), LOGIN_OK);
        CMetaserverInterface& screen = ScreenOf(frontEnd);
        ASSERT_TRUE(Until([&screen] {
            return screen.GetChannelHandler() != nullptr && screen.GetChannelHandler()->GetCurrentChannel() == "GENERAL" &&
                   screen.GetChannelHandler()->GetChannelNames().size() == 2;
        }));
    }

    std::vector<std::string> ChatLines(CFrontEnd& frontEnd)
    {
        CChannelHandler* const pChannels = ScreenOf(frontEnd).GetChannelHandler();
        return pChannels != nullptr ? pChannels->AccessChat().GetLines() : std::vector<std::string>();
    }

    double m_fNow = 1000.0;
    std::atomic<int64_t> m_nServerNow{5000};
    int m_nSaves = 0;
    SMetaserverSettings m_SavedMetaserver;
    std::filesystem::path m_Folder;
    std::unique_ptr<CMatchmakerServer> m_pServer;
};
} // namespace metaserverloopback
