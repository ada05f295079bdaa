// Two front ends of one process on the loopback network: a host through the multiplayer menu and a machine that
// joins it by address, their frames pumped in turn until what a test waits for holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/frontend/multiplayermenu.h"

namespace multiplayerloopback
{
using frontendscreen::front_end_on_sample_world;

// Frames a test lets pass before it gives up waiting for something that takes a few on loopback.
constexpr int32_t MULTIPLAYER_PATIENCE = 400;

inline std::string MenuText(CString const& text)
{
    return text.GetCharPtr();
}

// Every machine of a test process runs its set-up commands on the process's one world, so each player stands there
// once per machine: the world's humans, each machine's player once.
inline CList<CHuman> OneHumanPerMachine()
{
    CList<CHuman> players;
    for (CHuman const& human : CCurrentGameState::AccessInstance()->GetHumans())
    {
        bool seen = false;
        for (CHuman const& kept : players)
        {
            seen = seen || kept.GetSessionID() == human.GetSessionID();
        }
        if (!seen)
        {
            players.Append(human);
        }
    }
    return players;
}

class multiplayer_menu_on_loopback : public front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        front_end_on_sample_world::SetUp();
        m_SavedNetwork = AccessNetworkSettings();
        m_SavedPorts = AccessMultiplayerPorts();
        m_SavedHost = CSettings::AccessInstance().GetLastHost();
        m_SavedName = CSettings::AccessInstance().GetLastName();
        SNetworkSettings& network = AccessNetworkSettings();
        network.m_nHostServiceTimeout = 1;
        network.m_nClientServiceTimeout = 1;
        network.m_nConnectWait = 2000;
        network.m_nJoinWait = 2000;
        network.m_nProbeWait = 2000;
        network.m_nDisconnectWait = 100;
        // Both machines run in this one thread: while one loads a save, which takes seconds under sanitizers on a
        // busy machine, the other answers nothing. Only a peer truly gone may time out.
        network.m_nPeerTimeoutMinimum = 30000;
        network.m_nPeerTimeoutMaximum = 60000;
        // The host listens where the system puts it; joins are pointed there once it is known.
        AccessMultiplayerPorts().m_nLobbyPort = 0;
        CSettings::AccessInstance().SetLastHost(CString());
        CSettings::AccessInstance().SetLastName(CString());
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
        if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
        {
            pGame->ClearHumans();
        }
        AccessNetworkSettings() = m_SavedNetwork;
        AccessMultiplayerPorts() = m_SavedPorts;
        CSettings::AccessInstance().SetLastHost(m_SavedHost);
        CSettings::AccessInstance().SetLastName(m_SavedName);
        front_end_on_sample_world::TearDown();
    }

    // A second machine's front end on the same interface, with its own version.
    void BuildClient(char const* pVersion = "")
    {
        SFrontEndScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        screen.m_VersionText = CString("RZ5 1.0");
        screen.m_Version = CVersion(CString(pVersion));
        m_pClient = std::make_unique<CFrontEnd>(&s_pGame->AccessSession(), screen);
        m_pClient->InitInput(&m_Mouse, nullptr);
        m_pClient->RestoreDeviceObjects();
    }

    static CMultiplayerMenuView& MenuOf(CFrontEnd& frontEnd)
    {
        return *dynamic_cast<CMultiplayerMenuView*>(frontEnd.GetView(CFrontEndView::VIEW_MULTIPLAYER_MENU));
    }
    static CFixedWindow* WindowOf(CFrontEnd& frontEnd, char const* pName)
    {
        if (std::string(pName) == CMultiplayerMenuView::NAMING_WINDOW)
        {
            return dynamic_cast<CFixedWindow*>(MenuOf(frontEnd).GetNamingWindow());
        }
        return dynamic_cast<CFixedWindow*>(frontEnd.GetSubWindow(pName));
    }
    static void ClickOn(CFrontEnd& frontEnd, char const* pWindow, char const* pButton)
    {
        CFixedWindow* const pFound = WindowOf(frontEnd, pWindow);
        TButton* const pTarget = pFound != nullptr ? pFound->GetButton(CString(pButton)) : nullptr;
        ASSERT_NE(pTarget, nullptr) << pWindow << "/" << pButton;
        pTarget->NotifyClicked();
    }
    static void Type(CFrontEnd& frontEnd, char const* pWindow, char const* pEdit, char const* pText)
    {
        CFixedWindow* const pFound = WindowOf(frontEnd, pWindow);
        CEditBox* const pBox = pFound != nullptr ? pFound->GetEditBox(CString(pEdit)) : nullptr;
        ASSERT_NE(pBox, nullptr) << pWindow << "/" << pEdit;
        pBox->SetString(CString(pText));
    }
    static bool Shows(CFrontEnd& frontEnd, char const* pWindow)
    {
        CFixedWindow* const pFound = WindowOf(frontEnd, pWindow);
        return pFound != nullptr && pFound->IsShown();
    }
    static std::vector<std::string> LogOf(CFrontEnd& frontEnd)
    {
        std::vector<std::string> lines;
        for (CString const& line : MenuOf(frontEnd).GetLogLines())
        {
            lines.push_back(MenuText(line));
        }
        return lines;
    }
    static std::string Key(char const* pKey) { return MenuText(KeyString(pKey)); }

    // The host: the menu's Host with the game's name, from the main menu, on the interface given.
    void HostThroughTheMenu(char const* pPlayer, char const* pGame, std::string const& gui = frontendscreen::TestInterface())
    {
        Build(gui);
        Click(CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
        Type(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW, "playername", pPlayer);
        ClickOn(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW, "host");
        Type(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW, "edit", pGame);
        ClickOn(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW, "ok_host_button");
        auto const* const pTransport = dynamic_cast<CNetworkServer const*>(m_pFrontEnd->GetSession()->GetServer());
        ASSERT_NE(pTransport, nullptr);
        ASSERT_TRUE(pTransport->IsListening());
        AccessMultiplayerPorts().m_nLobbyPort = pTransport->GetBoundPort();
    }

    // What the menu does on this thread while the host answers from another: a join waits for the host's answers
    // as the program does, and only the host's transport runs meanwhile; the commands it orders wait for the host's
    // own frame, where they reach the host's screens.
    void WhileTheHostAnswers(CSession* pHost, std::function<void()> const& action)
    {
        std::atomic<bool> bDone(false);
        std::thread host([pHost, &bDone] {
            while (!bDone)
            {
                if (pHost != nullptr && pHost->GetServer() != nullptr)
                {
                    pHost->GetServer()->Update(false);
                }
            }
        });
        action();
        bDone = true;
        host.join();
    }

    // Both machines' frames until the condition holds; false when it never did.
    bool PumpBoth(std::function<bool()> const& done)
    {
        for (int32_t i = 0; i < MULTIPLAYER_PATIENCE && !done(); ++i)
        {
            if (m_pFrontEnd != nullptr)
            {
                m_pFrontEnd->Idle();
            }
            if (m_pClient != nullptr)
            {
                m_pClient->Idle();
            }
        }
        return done();
    }

    void PumpFrames(int32_t nFrames)
    {
        int32_t nLeft = nFrames;
        PumpBoth([&nLeft] { return nLeft-- <= 0; });
    }

    // The client's join by address through the menu, the host answering meanwhile.
    void JoinByAddress(char const* pPlayer, char const* pAddress, CSession* pHost)
    {
        ClickOn(*m_pClient, CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
        Type(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "playername", pPlayer);
        ClickOn(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "join_direct");
        Type(*m_pClient, CMultiplayerMenuView::NAMING_WINDOW, "edit", pAddress);
        WhileTheHostAnswers(pHost, [this] {
            ClickOn(*m_pClient, CMultiplayerMenuView::NAMING_WINDOW, "ok_host_button");
        });
    }

    std::unique_ptr<CFrontEnd> m_pClient;
    SNetworkSettings m_SavedNetwork;
    SMultiplayerPorts m_SavedPorts;
    CString m_SavedHost;
    CString m_SavedName;
};
} // namespace multiplayerloopback
