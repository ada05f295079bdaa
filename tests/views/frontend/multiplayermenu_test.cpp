// The multiplayer menu over the loopback network: a host and a joining machine in one process reach the game setup
// screen through the menu's buttons; failed joins are logged with their reason and leave the idle session; the
// local-network scan lists the hosted game; the names players play under are bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/networkserver.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/standardlistbox.h"
#include "views/frontend/multiplayerloopback.h"

namespace
{
using multiplayerloopback::MenuText;
using multiplayerloopback::multiplayer_menu_on_loopback;

TEST(multiplayer_menu_names, a_player_name_is_trimmed_bounded_and_never_blank)
{
    std::string const longName(300, 'x');
    struct SCase
    {
        std::string m_Typed;
        std::string m_Played;
    };
    for (SCase const& c : {SCase{"  Alice  ", "Alice"}, SCase{"", "Player"}, SCase{" \t ", "Player"},
                           SCase{longName, std::string(254, 'x')}, SCase{"Bob the Bold", "Bob the Bold"}})
    {
        CString const played = CMultiplayerMenuView::BoundedPlayerName(CString(c.m_Typed.c_str()));
        EXPECT_EQ(MenuText(played), c.m_Played) << c.m_Typed;
    }
}

TEST(multiplayer_menu_names, the_menu_builds_the_lobby_sessions_on_the_configured_port)
{
    SMultiplayerPorts const saved = AccessMultiplayerPorts();
    AccessMultiplayerPorts().m_nLobbyPort = 41632;
    CVersion const version(CString("RZ5 1.0"));
    CSessionConfiguration const hosting = CMultiplayerMenuView::HostingConfiguration(CString("Brevaine"), version);
    CSessionConfiguration const joining = CMultiplayerMenuView::DirectJoinConfiguration(CString("10.0.0.7"));
    CSessionConfiguration const scanning = CMultiplayerMenuView::ScanningConfiguration(version);
    AccessMultiplayerPorts() = saved;
    EXPECT_EQ(SMultiplayerPorts().m_nLobbyPort, 1632);
    EXPECT_EQ(SMultiplayerPorts().m_nIngamePort, 1633);
    for (CSessionConfiguration const* pConfiguration : {&hosting, &joining, &scanning})
    {
        EXPECT_EQ(MenuText(pConfiguration->GetSessionName()), "LobbySession");
        EXPECT_EQ(pConfiguration->GetPort(), 41632);
        EXPECT_EQ(pConfiguration->GetStatus(), GAME_STATUS_OPEN);
    }
    EXPECT_EQ(MenuText(hosting.GetName()), "Brevaine");
    EXPECT_EQ(MenuText(hosting.GetAddressAsString()), "localhost");
    EXPECT_EQ(hosting.GetType(), SESSION_TYPE_LOBBY_HOST);
    EXPECT_EQ(hosting.GetBasicType(), SESSION_BASIC_HOST);
    EXPECT_TRUE(hosting.AllowIdReset());
    EXPECT_EQ(MenuText(joining.GetName()), "10.0.0.7");
    EXPECT_EQ(MenuText(joining.GetAddressAsString()), "10.0.0.7");
    EXPECT_EQ(joining.GetType(), SESSION_TYPE_LOBBY_CLIENT);
    EXPECT_EQ(joining.GetBasicType(), SESSION_BASIC_CLIENT);
    EXPECT_FALSE(joining.AllowIdReset());
    EXPECT_EQ(MenuText(scanning.GetName()), "scaning_session");
    EXPECT_EQ(MenuText(scanning.GetAddressAsString()), " ");
    EXPECT_EQ(scanning.GetBasicType(), SESSION_BASIC_CLIENT);
}

// Alice hosts "Brevaine"; Bob joins by a typed address with blanks around it. Both end on the game setup screen; the
// host knows two machines and Bob's address is remembered trimmed.
TEST_F(multiplayer_menu_on_loopback, a_host_and_a_joining_machine_reach_the_setup_screen_through_the_menu)
{
    HostThroughTheMenu("Alice", "Brevaine");
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_GAME_SETUP);
    EXPECT_FALSE(Shows(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW));
    EXPECT_FALSE(Shows(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW));
    CMultiplayerConfiguration const& hosted = m_pFrontEnd->GetMultiplayerConfiguration();
    EXPECT_EQ(MenuText(hosted.GetPlayerName()), "Alice");
    EXPECT_TRUE(hosted.IsGameOwner());
    EXPECT_EQ(MenuText(hosted.GetConfiguration().GetName()), "Brevaine");
    CSession* const pHost = m_pFrontEnd->GetSession();
    ASSERT_TRUE(m_pFrontEnd->OwnsSession());
    EXPECT_TRUE(pHost->IsMaster());
    EXPECT_EQ(pHost->GetSessionType(), SESSION_TYPE_LOBBY_HOST);
    EXPECT_EQ(CFrontEndView::GetState(), CFrontEndView::LOBBY_HOSTING);

    BuildClient();
    JoinByAddress("Bob", "  127.0.0.1 ", pHost);
    ASSERT_TRUE(PumpBoth([this, pHost] {
        return m_pClient->GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP &&
               pHost->GetConnectionList().GetCount() == 2;
    }));
    EXPECT_EQ(CFrontEndView::GetState(), CFrontEndView::LOBBY_JOINED);
    EXPECT_EQ(m_pClient->GetSession()->GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(m_pClient->GetSession()->GetInternalSessionID(), 2u);
    CMultiplayerConfiguration const& joined = m_pClient->GetMultiplayerConfiguration();
    EXPECT_EQ(MenuText(joined.GetPlayerName()), "Bob");
    EXPECT_FALSE(joined.IsGameOwner());
    EXPECT_EQ(MenuText(joined.GetConfiguration().GetAddressAsString()), "127.0.0.1");
    EXPECT_EQ(MenuText(CSettings::AccessInstance().GetLastHost()), "127.0.0.1");
    EXPECT_EQ(LogOf(*m_pClient), (std::vector<std::string>{Key("CONNECTING")}));
    EXPECT_FALSE(Shows(*m_pClient, CMultiplayerMenuView::CONNECT_WINDOW));
    EXPECT_EQ(m_Mouse.GetCursor(), CFrontEnd::NORMAL_CURSOR);
}

// A name already played in the game ends the join after the synchronisation: the log tells why, the connection
// window stays, and its back returns to the menu with the idle session.
TEST_F(multiplayer_menu_on_loopback, joining_under_a_name_in_the_game_is_refused_after_the_synchronisation)
{
    HostThroughTheMenu("Alice", "Brevaine");
    CSession* const pHost = m_pFrontEnd->GetSession();
    BuildClient();
    // The host's setup screen adds its own player as it opens.
    ASSERT_TRUE(PumpBoth([] { return CCurrentGameState::AccessInstance()->GetHumans().GetCount() == 1; }));
    JoinByAddress("Alice", "127.0.0.1", pHost);
    EXPECT_EQ(LogOf(*m_pClient), (std::vector<std::string>{Key("CONNECTING"), Key("NAME_TAKEN")}));
    EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
    EXPECT_TRUE(Shows(*m_pClient, CMultiplayerMenuView::CONNECT_WINDOW));
    ClickOn(*m_pClient, CMultiplayerMenuView::CONNECT_WINDOW, "back");
    EXPECT_FALSE(m_pClient->OwnsSession());
    EXPECT_EQ(m_pClient->GetSession(), &s_pGame->AccessSession());
    EXPECT_TRUE(Shows(*m_pClient, CMultiplayerMenuView::MENU_WINDOW));
    EXPECT_FALSE(Shows(*m_pClient, CMultiplayerMenuView::CONNECT_WINDOW));
    EXPECT_TRUE(CCurrentGameState::AccessInstance()->GetHumans().IsEmpty());
}

// Joins that cannot succeed: each ends with its reason in the log, the idle session back and the normal cursor.
TEST_F(multiplayer_menu_on_loopback, a_failed_join_logs_its_reason_and_returns_to_the_idle_session)
{
    AccessNetworkSettings().m_nProbeWait = 150;
    HostThroughTheMenu("Alice", "Brevaine");
    CSession* const pLobby = m_pFrontEnd->GetSession();
    uint16_t const nLobbyPort = static_cast<uint16_t>(AccessMultiplayerPorts().m_nLobbyPort);
    // A game of another kind listening on this machine.
    CSession other(CString("other"), CString("127.0.0.1"), SESSION_BASIC_HOST, 0, 4, 0, 0, CVersion(CString()), false);
    auto const* const pOtherTransport = dynamic_cast<CNetworkServer const*>(other.GetServer());
    ASSERT_NE(pOtherTransport, nullptr);
    // A port nobody listens on: a game's that has gone.
    uint16_t nDeadPort = 0;
    {
        CSession gone(CString("gone"), CString("127.0.0.1"), SESSION_BASIC_HOST, 0, 4, 0, 0, CVersion(CString()),
                      false);
        nDeadPort = dynamic_cast<CNetworkServer const*>(gone.GetServer())->GetBoundPort();
    }

    struct SCase
    {
        char const* m_pAddress;
        uint16_t m_nPort;
        CSession* m_pAnswering;
        char const* m_pVersion;
        char const* m_pReason;
    };
    SCase const cases[] = {
        {"no.such.host.invalid", nLobbyPort, nullptr, "", "GAME_NOT_FOUND"},
        {"", nLobbyPort, nullptr, "", "GAME_NOT_FOUND"},
        {"127.0.0.1", nDeadPort, nullptr, "", "GAME_NOT_FOUND"},
        {"127.0.0.1", pOtherTransport->GetBoundPort(), &other, "", "GAME_NOT_FOUND"},
        {"127.0.0.1", nLobbyPort, pLobby, "RZ5 9.9", "BAD_VERSION"},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pAddress) + " " + c.m_pReason);
        AccessMultiplayerPorts().m_nLobbyPort = c.m_nPort;
        if (m_pClient != nullptr)
        {
            m_pClient->FreeDeviceObjects();
        }
        BuildClient(c.m_pVersion);
        JoinByAddress("Bob", c.m_pAddress, c.m_pAnswering);
        EXPECT_EQ(LogOf(*m_pClient), (std::vector<std::string>{Key("CONNECTING"), Key(c.m_pReason)}));
        EXPECT_FALSE(m_pClient->OwnsSession());
        EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
        EXPECT_TRUE(Shows(*m_pClient, CMultiplayerMenuView::CONNECT_WINDOW));
        EXPECT_EQ(m_Mouse.GetCursor(), CFrontEnd::NORMAL_CURSOR);
        // The typed address is remembered as typed, trimmed, even when the join fails.
        EXPECT_EQ(MenuText(CSettings::AccessInstance().GetLastHost()), c.m_pAddress);
    }
    EXPECT_EQ(pLobby->GetConnectionList().GetCount(), 1);
}

// The host bans a machine that joined; its next join is told so.
TEST_F(multiplayer_menu_on_loopback, a_banned_machine_is_told_so_when_it_joins_again)
{
    HostThroughTheMenu("Alice", "Brevaine");
    CSession* const pHost = m_pFrontEnd->GetSession();
    BuildClient();
    JoinByAddress("Bob", "127.0.0.1", pHost);
    ASSERT_TRUE(PumpBoth([pHost] { return pHost->GetConnectionList().GetCount() == 2; }));
    pHost->BanUser(2);
    pHost->KickUser(2);
    m_pClient->FreeDeviceObjects();
    BuildClient();
    JoinByAddress("Bob", "127.0.0.1", pHost);
    EXPECT_EQ(LogOf(*m_pClient), (std::vector<std::string>{Key("CONNECTING"), Key("BANNED")}));
    EXPECT_FALSE(m_pClient->OwnsSession());
    EXPECT_EQ(pHost->GetConnectionList().GetCount(), 1);
}

// The scan lists the hosted game by its name; "join" works only while a row is ticked; stopping the scan keeps the
// rows, and joining the ticked one reaches the setup screen.
TEST_F(multiplayer_menu_on_loopback, the_scan_lists_the_hosted_game_and_a_ticked_row_can_be_joined)
{
    AccessNetworkSettings().m_ScanBase = "127.0.0.";
    HostThroughTheMenu("Alice", "Brevaine");
    CSession* const pHost = m_pFrontEnd->GetSession();
    BuildClient();
    ClickOn(*m_pClient, CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
    Type(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "playername", "Bob");
    CFixedWindow* const pMenu = WindowOf(*m_pClient, CMultiplayerMenuView::MENU_WINDOW);
    ASSERT_NE(pMenu, nullptr);
    CStandardlistbox* const pGames = pMenu->GetListbox(CString("games"));
    ASSERT_NE(pGames, nullptr);
    ClickOn(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "scan");
    EXPECT_TRUE(m_pClient->GetSession()->IsChecking());
    EXPECT_EQ(MenuText(pMenu->GetButton(CString("scan"))->GetString()), Key("STOP_SCAN"));
    ASSERT_TRUE(PumpBoth([pGames] { return pGames->GetNumberOfItems() == 1; }));
    auto* const pRow = dynamic_cast<CGameNameMember*>(*pGames->GetRows().GetHead());
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(MenuText(pRow->GetConfiguration().GetName()), "Brevaine");
    EXPECT_EQ(pMenu->GetButton(CString("join"))->GetState(), BUTTON_DISABLED);
    // Nothing is ticked: join does nothing.
    ClickOn(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "join");
    EXPECT_TRUE(m_pClient->GetSession()->IsChecking());
    auto* const pBox = dynamic_cast<CFixedWindow*>(pRow->GetWindow())->GetCheckbox(CString("game"));
    ASSERT_NE(pBox, nullptr);
    pBox->SetDown();
    EXPECT_TRUE(pRow->IsSelected());
    PumpFrames(20); // later frames of the scan keep the row and its tick
    EXPECT_EQ(pGames->GetNumberOfItems(), 1);
    EXPECT_EQ(*pGames->GetRows().GetHead(), pRow);
    EXPECT_NE(pMenu->GetButton(CString("join"))->GetState(), BUTTON_DISABLED);
    ClickOn(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "scan");
    EXPECT_FALSE(m_pClient->OwnsSession());
    EXPECT_EQ(MenuText(pMenu->GetButton(CString("scan"))->GetString()), Key("SCAN"));
    EXPECT_EQ(pGames->GetNumberOfItems(), 1);
    WhileTheHostAnswers(pHost, [this] { ClickOn(*m_pClient, CMultiplayerMenuView::MENU_WINDOW, "join"); });
    ASSERT_TRUE(PumpBoth([this] { return m_pClient->GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP; }));
    EXPECT_EQ(MenuText(m_pClient->GetMultiplayerConfiguration().GetConfiguration().GetName()), "Brevaine");
}

// Back from the menu: to the main menu, a running scan stopped and the idle session back.
TEST_F(multiplayer_menu_on_loopback, back_stops_a_scan_and_returns_to_the_main_menu)
{
    AccessNetworkSettings().m_ScanBase = "127.0.0.";
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
    ClickOn(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW, "scan");
    ASSERT_TRUE(m_pFrontEnd->OwnsSession());
    ClickOn(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW, "back");
    EXPECT_FALSE(m_pFrontEnd->OwnsSession());
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    EXPECT_FALSE(Shows(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW));
    // Host's cancel returns from the naming window to the menu.
    Click(CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
    ClickOn(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW, "host");
    EXPECT_TRUE(Shows(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW));
    EXPECT_FALSE(Shows(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW));
    ClickOn(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW, "back_button");
    EXPECT_FALSE(Shows(*m_pFrontEnd, CMultiplayerMenuView::NAMING_WINDOW));
    EXPECT_TRUE(Shows(*m_pFrontEnd, CMultiplayerMenuView::MENU_WINDOW));
    EXPECT_FALSE(m_pFrontEnd->OwnsSession());
}
} // namespace
