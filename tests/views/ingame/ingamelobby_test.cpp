// The in-game lobby where the players of a launched multiplayer game meet again: who is awaited, who has arrived,
// the host's start and kicks, its notices and chat, and arrival commands that name the wrong players.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/instanttextbox.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/ingame/ingamelobby.h"
#include "views/ingame/ingamesample.h"

namespace
{
using ingamesample::sample_screen;

std::string Line(char const* pKey)
{
    return KeyString(pKey).GetCharPtr();
}

struct SPlayer
{
    char const* m_pName;
    int32_t m_nMachine;
    char const* m_pTag; // empty: no country
};

class ingame_lobby : public sample_screen
{
protected:
    void SetUp() override
    {
        sample_screen::SetUp();
        Build(true);
        m_SavedPorts = AccessMultiplayerPorts();
        AccessMultiplayerPorts().m_nIngamePort = 0;
        m_SavedHumans = Game().GetHumans();
        m_SavedPlayer = Game().GetPlayer();
    }
    void TearDown() override
    {
        m_pLobby.reset();
        Game().AccessHumans() = m_SavedHumans;
        Game().SetPlayer(m_SavedPlayer);
        AccessMultiplayerPorts() = m_SavedPorts;
        sample_screen::TearDown();
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* pTag)
    {
        return *pTag != 0 ? CCountryDataBase::AccessInstance()->GetTag(pTag) : CCountryTag();
    }

    // The game's humans; the first is the local player (the host has machine 1).
    static void SetHumans(std::vector<SPlayer> const& players)
    {
        Game().AccessHumans().RemoveAll();
        for (SPlayer const& player : players)
        {
            CHuman human(CString(player.m_pName), player.m_nMachine);
            human.SetCountryTag(Tag(player.m_pTag));
            Game().AccessHumans().Append(human);
        }
    }

    void Host(std::vector<SPlayer> const& players)
    {
        SetHumans(players);
        CSessionConfiguration const session(CString("LobbySession"), CString("localhost"), 0, CString("game"), 0,
                                            SESSION_TYPE_LOBBY_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                            CVersion(CString("lobby test")), true);
        m_Configuration = CMultiplayerConfiguration(CString(players.front().m_pName), session, true);
        m_pLobby = std::make_unique<CIngameLobbyView>(*m_pIdler, m_Configuration, CVersion(CString("lobby test")),
                                                      [this] { return m_fNow; });
    }
    // The host's session runs its commands.
    void Pump() const
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pLobby->GetLobbySession()->Update();
        }
        m_pLobby->Update();
    }
    void Arrive(char const* pName, int32_t nMachine, bool bArrived = true) const
    {
        m_pLobby->GetLobbySession()->Post(new CPlayerConnected(CString(pName), nMachine, bArrived,
                                                               CRef<CIngameLobby>(INGAMELOBBY, CString())));
        Pump();
    }

    std::vector<std::string> Lines() const { return m_pLobby->GetChatLines(); }
    CFixedWindow* Row(size_t n) const
    {
        return dynamic_cast<CFixedWindow*>(m_pLobby->GetPlayerRows().at(n)->GetWindow());
    }
    int32_t ShieldState(size_t n) const
    {
        return static_cast<int32_t>(Row(n)->GetButton(CString(CIngameLobbyView::ROW_SHIELD))->GetState());
    }
    std::string ShieldText(size_t n) const
    {
        return Row(n)->GetButton(CString(CIngameLobbyView::ROW_SHIELD))->GetString().GetCharPtr();
    }
    bool KickShown(size_t n) const { return Row(n)->GetButton(CString(CIngameLobbyView::ROW_KICK))->IsShown(); }
    std::vector<int32_t> MachinesOf(char const* pName) const
    {
        std::vector<int32_t> machines;
        for (CHuman const& human : Game().GetHumans())
        {
            if (std::string(human.GetName().GetCharPtr()) == pName)
            {
                machines.push_back(human.GetSessionID());
            }
        }
        return machines;
    }

    SMultiplayerPorts m_SavedPorts;
    CList<CHuman> m_SavedHumans;
    CCountryTag m_SavedPlayer;
    CMultiplayerConfiguration m_Configuration;
    double m_fNow = 0.0;
    std::unique_ptr<CIngameLobbyView> m_pLobby;
};

// The host alone: his own arrival empties the waiting list, the notice follows the first one, and he may start.
TEST_F(ingame_lobby, a_host_alone_arrives_at_once_and_may_start)
{
    Host({{"Anna", 1, "SRN"}});
    ASSERT_NE(m_pLobby->GetWindow(), nullptr);
    EXPECT_EQ(m_pIdler->GetSession(), m_pLobby->GetLobbySession());
    EXPECT_EQ(m_pLobby->GetLobbySession()->GetName(), CString(CIngameLobbyView::SESSION_NAME));
    EXPECT_EQ(m_Configuration.GetConfiguration().GetSessionName(), CString(CIngameLobbyView::SESSION_NAME));
    EXPECT_EQ(m_pLobby->GetWaiting().size(), 1U);
    EXPECT_EQ(ShieldState(0), BUTTON_DISABLED);
    m_pLobby->Show();
    EXPECT_FALSE(KickShown(0));
    Pump();
    EXPECT_TRUE(m_pLobby->GetWaiting().empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("WAITING_FOR_PLAYERS"), Line("ALL_PLAYERS_HERE")}));
    EXPECT_EQ(ShieldState(0), BUTTON_UP);
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_UP);
    EXPECT_EQ(MachinesOf("Anna"), (std::vector<int32_t>{1}));
    EXPECT_EQ(Game().GetPlayer().GetTagString(), CString("SRN"));
}

// The launched game's session lets a machine speak only for itself (the host for anyone), and lead only its
// player's country.
TEST_F(ingame_lobby, its_session_lets_a_machine_speak_only_for_itself)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}});
    CSession const& session = *m_pLobby->GetLobbySession();
    CCountryDataBase const& countries = *CCountryDataBase::AccessInstance();
    CSetCountryControllerCommand const forAnna(countries.GetTag("SRN"), CCountryTag(), 1);
    CSetCountryControllerCommand const forBob(countries.GetTag("CRV"), CCountryTag(), 2);
    EXPECT_FALSE(session.MayCommand(forAnna, 2));
    EXPECT_TRUE(session.MayCommand(forBob, 2));
    EXPECT_TRUE(session.MayCommand(forAnna, 1));
    EXPECT_TRUE(session.MayCommand(forBob, 1));
}

// Rows, shields and kick buttons as the host sees them, and the start button through arrivals and departures.
TEST_F(ingame_lobby, the_host_may_start_exactly_while_nobody_is_awaited)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}, {"Carl", 3, ""}});
    ASSERT_EQ(m_pLobby->GetPlayerRows().size(), 3U);
    m_pLobby->Show();
    struct SRow
    {
        size_t m_nRow;
        char const* m_pShield;
        bool m_bKick;
    };
    for (SRow const& row : {SRow{0, "SRN", false}, SRow{1, "CRV", true}, SRow{2, "REB", true}})
    {
        SCOPED_TRACE(row.m_nRow);
        EXPECT_EQ(ShieldText(row.m_nRow), row.m_pShield);
        EXPECT_EQ(KickShown(row.m_nRow), row.m_bKick);
    }
    struct SStep
    {
        char const* m_pName;
        int32_t m_nMachine;
        bool m_bArrived;
        size_t m_nWaiting;
        int32_t m_nStart;
    };
    Pump();
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_DISABLED);
    for (SStep const& step : {SStep{"Bob", 7, true, 1, BUTTON_DISABLED}, SStep{"Carl", 8, true, 0, BUTTON_UP},
                              SStep{"Bob", 7, false, 1, BUTTON_DISABLED}, SStep{"Bob", 9, true, 0, BUTTON_UP}})
    {
        SCOPED_TRACE(std::string(step.m_pName) + (step.m_bArrived ? " arrives" : " leaves"));
        Arrive(step.m_pName, step.m_nMachine, step.m_bArrived);
        EXPECT_EQ(m_pLobby->GetWaiting().size(), step.m_nWaiting);
        EXPECT_EQ(m_pLobby->GetStartState(), step.m_nStart);
        EXPECT_EQ(ShieldState(1), std::string(step.m_pName) == "Bob" && !step.m_bArrived ? BUTTON_DISABLED : BUTTON_UP);
    }
    EXPECT_EQ(MachinesOf("Bob"), (std::vector<int32_t>{9}));
    EXPECT_EQ(MachinesOf("Carl"), (std::vector<int32_t>{8}));
    // The local player's country stays his own.
    EXPECT_EQ(Game().GetPlayer().GetTagString(), CString("SRN"));
    std::vector<std::string> const lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Line("ALL_PLAYERS_HERE")), 2);
}

// Two rows of one name: each binding first clears the machine from every entry, so it ends on the last of them.
TEST_F(ingame_lobby, a_name_on_two_rows_binds_the_last_of_them)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}, {"Bob", 3, "PAP"}});
    Pump();
    Arrive("Bob", 5);
    EXPECT_EQ(MachinesOf("Bob"), (std::vector<int32_t>{-1, 5}));
    EXPECT_EQ(ShieldState(1), BUTTON_UP);
    EXPECT_EQ(ShieldState(2), BUTTON_UP);
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_UP);
}

// A kicked player who has not arrived is no longer awaited: the host can start without him, and he leaves the game.
TEST_F(ingame_lobby, kicking_an_awaited_player_lets_the_host_start_without_him)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}});
    Pump();
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_DISABLED);
    TButton* const pKick = Row(1)->GetButton(CString(CIngameLobbyView::ROW_KICK));
    ASSERT_NE(pKick, nullptr);
    pKick->NotifyClicked(pKick);
    EXPECT_TRUE(m_pLobby->GetWaiting().empty());
    EXPECT_EQ(m_pLobby->GetPlayerRows().size(), 1U);
    Pump();
    EXPECT_TRUE(MachinesOf("Bob").empty());
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_UP);
    EXPECT_EQ(Lines().back(), Line("ALL_PLAYERS_HERE"));
    // A click on something that is no row's kick button removes nobody.
    m_pLobby->OnPlayerKick(nullptr);
    EXPECT_EQ(m_pLobby->GetPlayerRows().size(), 1U);
}

// What the session reports: the host lost, this machine removed, players lost.
TEST_F(ingame_lobby, the_sessions_reports_become_notices)
{
    struct SCase
    {
        ESessionInfoType m_eType;
        char const* m_pLine; // null: none
        size_t m_nWaiting;
    };
    for (SCase const& c : {SCase{SESSION_INFO_HOST_LOST, "SERVER_LOST", 0}, SCase{SESSION_INFO_REMOVED, "BANNED", 1},
                           SCase{SESSION_INFO_RUNNING, nullptr, 1}, SCase{SESSION_INFO_CLIENTS_LOST, nullptr, 1}})
    {
        SCOPED_TRACE(static_cast<int32_t>(c.m_eType));
        m_pLobby.reset();
        Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}});
        Pump();
        size_t const before = Lines().size();
        m_pLobby->OnSessionChange(c.m_eType);
        std::vector<std::string> const lines = Lines();
        ASSERT_EQ(lines.size(), before + (c.m_pLine != nullptr ? 1 : 0));
        if (c.m_pLine != nullptr)
        {
            EXPECT_EQ(lines.back(), Line(c.m_pLine));
        }
        EXPECT_EQ(m_pLobby->GetWaiting().size(), c.m_nWaiting);
    }
}

// A lost player who had arrived goes back on the waiting list on every machine and his country to the computer.
TEST_F(ingame_lobby, a_lost_player_is_awaited_again)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}});
    Pump();
    Arrive("Bob", 2);
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_UP);
    m_pLobby->GetLobbySession()->AddToConnectionList(2);
    m_pLobby->GetLobbySession()->RemoveFromConnectionList(2);
    m_pLobby->OnSessionChange(SESSION_INFO_CLIENTS_LOST);
    EXPECT_EQ(Lines().back(), Line("LOST_PLAYER"));
    Pump();
    EXPECT_EQ(m_pLobby->GetWaiting(), (std::vector<CString>{CString("Bob")}));
    EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_DISABLED);
    EXPECT_EQ(ShieldState(1), BUTTON_DISABLED);
}

// The chat: a blank line is not sent; a line reaches the log through the game's session; notices are only local.
TEST_F(ingame_lobby, chat_lines_reach_the_log_and_blank_ones_are_not_sent)
{
    Host({{"Anna", 1, "SRN"}});
    Pump();
    CEditBox* const pEdit = m_pLobby->GetWindow()->GetEditBox(CString(CIngameLobbyView::CHAT_EDIT));
    ASSERT_NE(pEdit, nullptr);
    size_t const before = Lines().size();
    int32_t const messages = m_pIdler->GetChatBuffer()->GetMessages().GetCount();
    EXPECT_EQ(messages, 0) << "notices are not in the chat buffer";
    for (char const* pBlank : {"", "   ", "\t"})
    {
        pEdit->SetString(CString(pBlank));
        m_pLobby->SendChatMessage();
        Pump();
    }
    EXPECT_EQ(Lines().size(), before);
    pEdit->SetString(CString("Hello"));
    m_pLobby->SendChatMessage();
    EXPECT_EQ(pEdit->GetString(), CString());
    Pump();
    ASSERT_EQ(Lines().size(), before + 1);
    EXPECT_NE(Lines().back().find("Hello"), std::string::npos);
    EXPECT_NE(Lines().back().find("Anna"), std::string::npos);
    // After the start the lobby hears no chat any more.
    m_pLobby->OnGameStart();
    EXPECT_TRUE(m_pLobby->GameStarted());
    pEdit->SetString(CString("Later"));
    m_pLobby->SendChatMessage();
    Pump();
    EXPECT_EQ(Lines().size(), before + 1);
}

// Arrivals that name nobody awaited, or carry machine ids out of any range, change nothing and break nothing.
TEST_F(ingame_lobby, arrivals_of_strangers_and_bad_machines_are_refused_harmlessly)
{
    Host({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}});
    Pump();
    size_t const before = Lines().size();
    struct SCase
    {
        char const* m_pName;
        int32_t m_nMachine;
        bool m_bArrived;
    };
    std::string const longName(5000, 'x');
    for (SCase const& c : {SCase{"Mallory", 4, true}, SCase{"Mallory", -7, true}, SCase{"", 2147483647, true},
                           SCase{longName.c_str(), 5, true}, SCase{"Mallory", 4, false}, SCase{"", -1, false}})
    {
        SCOPED_TRACE(std::string(c.m_pName).substr(0, 16) + " " + std::to_string(c.m_nMachine));
        Arrive(c.m_pName, c.m_nMachine, c.m_bArrived);
        EXPECT_EQ(m_pLobby->GetWaiting(), (std::vector<CString>{CString("Bob")}));
        EXPECT_EQ(m_pLobby->GetStartState(), BUTTON_DISABLED);
        EXPECT_EQ(MachinesOf("Bob"), (std::vector<int32_t>{2}));
    }
    EXPECT_EQ(Lines().size(), before);
    // Bob himself still gets in, with an id no session would give.
    Arrive("Bob", -3);
    EXPECT_TRUE(m_pLobby->GetWaiting().empty());
}

// Showing and hiding the lobby, and its back button, which asks the game to end.
TEST_F(ingame_lobby, back_asks_the_game_to_end)
{
    Host({{"Anna", 1, "SRN"}});
    EXPECT_FALSE(m_pIdler->IsGameOver());
    m_pLobby->Show();
    EXPECT_TRUE(m_pLobby->IsShown());
    m_pLobby->GetWindow()->GetButton(CString(CIngameLobbyView::BACK_BUTTON))->NotifyClicked();
    EXPECT_TRUE(m_pIdler->IsGameOver());
    m_pLobby->Hide();
    EXPECT_FALSE(m_pLobby->IsShown());
}
} // namespace

// The idler of a launched multiplayer game makes its lobby with its interface, shows it over the paused game, keeps it
// through a rebuilt interface, and hides it once the start command has run.
TEST_F(ingame_lobby, the_idler_shows_its_lobby_until_the_game_starts)
{
    SetHumans({{"Anna", 1, "SRN"}});
    EXPECT_EQ(m_pIdler->GetIngameLobby(), nullptr);
    CSessionConfiguration const session(CString("LobbySession"), CString("localhost"), 0, CString("game"), 0,
                                        SESSION_TYPE_LOBBY_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                        CVersion(CString("lobby test")), true);
    m_pIdler->FreeDeviceObjects();
    m_pIdler->SetLobbyConfiguration(CMultiplayerConfiguration(CString("Anna"), session, true),
                                    CVersion(CString("lobby test")));
    m_pIdler->SetPaused(false);
    m_pIdler->RestoreDeviceObjects();
    CIngameLobbyView* const pLobby = m_pIdler->GetIngameLobby();
    ASSERT_NE(pLobby, nullptr);
    EXPECT_TRUE(pLobby->IsShown());
    EXPECT_TRUE(m_pIdler->IsPaused());
    EXPECT_EQ(m_pIdler->GetSession(), pLobby->GetLobbySession());
    pLobby->GetLobbySession()->Update();
    EXPECT_TRUE(pLobby->GetWaiting().empty());
    // A rebuilt interface keeps the one lobby.
    m_pIdler->FreeDeviceObjects();
    m_pIdler->RestoreDeviceObjects();
    EXPECT_EQ(m_pIdler->GetIngameLobby(), pLobby);
    // The program hears of the start once the lobby has.
    int32_t nStartsHeard = 0;
    m_pIdler->SetGameStartHook([&nStartsHeard, pLobby] { nStartsHeard += pLobby->GameStarted() ? 1 : 100; });
    m_pIdler->PreformeGameStart();
    EXPECT_TRUE(pLobby->GameStarted());
    EXPECT_EQ(nStartsHeard, 1);
    m_pIdler->SetGameStartHook({});
    m_pIdler->Idle();
    EXPECT_FALSE(pLobby->IsShown());
}

namespace
{
// A machine that joins the launched game: its lobby looks for a host listening on loopback.
class ingame_lobby_joining : public ingame_lobby
{
protected:
    void SetUp() override
    {
        ingame_lobby::SetUp();
        m_SavedNetwork = AccessNetworkSettings();
        SNetworkSettings& network = AccessNetworkSettings();
        network.m_nHostServiceTimeout = 1;
        network.m_nClientServiceTimeout = 1;
        network.m_nConnectWait = 2000;
        network.m_nJoinWait = 2000;
        network.m_nProbeWait = 2000;
        network.m_nDisconnectWait = 100;
    }
    void TearDown() override
    {
        m_pLobby.reset();
        m_pHost.reset();
        AccessNetworkSettings() = m_SavedNetwork;
        ingame_lobby::TearDown();
    }

    // A host listening where the system puts it, of the kind and version given; the lobby's port follows it.
    void Listen(ESessionType eType, char const* pVersion)
    {
        m_pHost = std::make_unique<CSession>(CSessionConfiguration(
            CString(CIngameLobbyView::SESSION_NAME), CString("localhost"), 0, CString("game"), 0, eType,
            SESSION_BASIC_HOST, GAME_STATUS_OPEN, CVersion(CString(pVersion)), true));
        m_pHost->SetVersion(CVersion(CString(pVersion)));
        m_pHost->SetNoServerTakeover();
        ASSERT_TRUE(m_pHost->Connect(0));
        auto const* const pTransport = dynamic_cast<CNetworkServer const*>(m_pHost->GetServer());
        ASSERT_NE(pTransport, nullptr);
        AccessMultiplayerPorts().m_nIngamePort = pTransport->GetBoundPort();
    }
    void Join(std::vector<SPlayer> const& players, char const* pName)
    {
        SetHumans(players);
        CSessionConfiguration const session(CString("LobbySession"), CString("127.0.0.1"), 1, CString("game"), 0,
                                            SESSION_TYPE_LOBBY_CLIENT, SESSION_BASIC_CLIENT, GAME_STATUS_OPEN,
                                            CVersion(CString("lobby test")), false);
        m_Configuration = CMultiplayerConfiguration(CString(pName), session, false);
        m_pLobby = std::make_unique<CIngameLobbyView>(*m_pIdler, m_Configuration, CVersion(CString("lobby test")),
                                                      [this] { return m_fNow; });
    }
    // The lobby's frame while the host answers from another thread, as the blocking probe and join need.
    void UpdateWhileTheHostAnswers()
    {
        std::atomic<bool> bDone(false);
        CSession* const pHost = m_pHost.get();
        std::thread host([pHost, &bDone] {
            while (!bDone)
            {
                pHost->Update();
            }
        });
        m_pLobby->Update();
        bDone = true;
        host.join();
    }
    // Both machines' frames until the condition holds; false when it never did.
    bool PumpBoth(std::function<bool()> const& done) const
    {
        for (int32_t i = 0; i < 400 && !done(); ++i)
        {
            m_pHost->Update();
            m_pLobby->GetLobbySession()->Update();
            m_pLobby->Update();
        }
        return done();
    }

    SNetworkSettings m_SavedNetwork;
    std::unique_ptr<CSession> m_pHost;
};

// The client looks for the host only once its clock shows more than five seconds, connects, announces itself and
// stops looking; it never shows the start button.
TEST_F(ingame_lobby_joining, a_client_reaches_the_host_on_loopback_and_arrives)
{
    Listen(SESSION_TYPE_LOBBY_HOST, "lobby test");
    Join({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}}, "Bob");
    EXPECT_FALSE(m_pLobby->GetLobbySession()->IsMaster());
    EXPECT_EQ(m_Configuration.GetConfiguration().GetPort(), AccessMultiplayerPorts().m_nIngamePort);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("CONNECTING")}));
    m_fNow = CIngameLobbyView::RETRY_SECONDS;
    m_pLobby->Update();
    EXPECT_EQ(Lines().size(), 1U) << "no attempt before the time is over";
    EXPECT_FALSE(m_pLobby->GetWindow()->GetButton(CString(CIngameLobbyView::START_BUTTON))->IsShown());
    m_fNow = CIngameLobbyView::RETRY_SECONDS + 0.5;
    UpdateWhileTheHostAnswers();
    EXPECT_TRUE(m_pLobby->IsConnected());
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("CONNECTING"), Line("LOOKING_FOR_HOST"), Line("CONNECTING"),
                                                 Line("CONNECTED")}));
    EXPECT_EQ(m_pIdler->GetSession(), m_pLobby->GetLobbySession());
    int32_t const nClient = static_cast<int32_t>(m_pLobby->GetLobbySession()->GetInternalSessionID());
    EXPECT_NE(nClient, 1);
    ASSERT_TRUE(PumpBoth([this] { return m_pLobby->GetWaiting().size() == 1; }));
    EXPECT_EQ(m_pLobby->GetWaiting(), (std::vector<CString>{CString("Anna")}));
    EXPECT_EQ(MachinesOf("Bob"), (std::vector<int32_t>{nClient}));
    EXPECT_EQ(Game().GetPlayer().GetTagString(), CString("CRV"));
    // Connected: no further attempts.
    size_t const lines = Lines().size();
    m_fNow = 60.0;
    m_pLobby->Update();
    EXPECT_EQ(Lines().size(), lines);
}

// The host announced itself before this machine joined: its arrival reaches the newcomer with the host's kept
// commands, so that once this machine has arrived too nobody is awaited here either.
TEST_F(ingame_lobby_joining, a_client_joining_after_the_hosts_arrival_awaits_nobody_once_it_arrived)
{
    Listen(SESSION_TYPE_LOBBY_HOST, "lobby test");
    // What the host's own lobby posted and executed as it opened, kept for the machines that join later.
    m_pHost->AppendKeptCommand(
        new CPlayerConnected(CString("Anna"), 1, true, CRef<CIngameLobby>(INGAMELOBBY, CString())));
    Join({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}}, "Bob");
    EXPECT_EQ(m_pLobby->GetWaiting(), (std::vector<CString>{CString("Anna"), CString("Bob")}));
    m_fNow = CIngameLobbyView::RETRY_SECONDS + 0.5;
    UpdateWhileTheHostAnswers();
    ASSERT_TRUE(m_pLobby->IsConnected());
    EXPECT_EQ(m_pLobby->GetWaiting(), (std::vector<CString>{CString("Bob")})) << "the host arrived before";
    EXPECT_EQ(MachinesOf("Anna"), (std::vector<int32_t>{1}));
    ASSERT_TRUE(PumpBoth([this] { return m_pLobby->GetWaiting().empty(); }));
    EXPECT_EQ(Lines().back(), Line("ALL_PLAYERS_HERE"));
    EXPECT_EQ(ShieldState(0), BUTTON_UP);
    EXPECT_EQ(ShieldState(1), BUTTON_UP);
}

// A host of another kind, or of another version, is only looked for, again at every attempt.
TEST_F(ingame_lobby_joining, a_host_of_another_kind_or_version_is_looked_for_again)
{
    struct SCase
    {
        ESessionType m_eType;
        char const* m_pVersion;
    };
    for (SCase const& c : {SCase{SESSION_TYPE_LOBBY_CLIENT, "lobby test"}, SCase{SESSION_TYPE_LOBBY_HOST, "other"}})
    {
        SCOPED_TRACE(c.m_pVersion);
        m_pLobby.reset();
        m_pHost.reset();
        m_fNow = 0.0;
        Listen(c.m_eType, c.m_pVersion);
        Join({{"Anna", 1, "SRN"}, {"Bob", 2, "CRV"}}, "Bob");
        for (double fNow : {6.0, 12.0})
        {
            m_fNow = fNow;
            UpdateWhileTheHostAnswers();
        }
        EXPECT_FALSE(m_pLobby->IsConnected());
        EXPECT_EQ(Lines(), (std::vector<std::string>{Line("CONNECTING"), Line("LOOKING_FOR_HOST"),
                                                     Line("LOOKING_FOR_HOST")}));
    }
}
} // namespace
