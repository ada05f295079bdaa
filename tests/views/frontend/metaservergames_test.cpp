// Games through the matchmaking screen: two front ends of one process log in to one server and chat; one creates a
// game with a password and hosts its lobby once the server confirms it; the other lists it, is refused with a wrong
// password and joins with the right one; both reach the lobby. A game without a password is joined at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/matchmaking/gamepassword.h"
#include "engine/session/networkserver.h"
#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "graphics/gui/checkbox.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/metaserverloopback.h"
#include "views/frontend/metaserverscreen.h"

namespace
{
using metaserverloopback::MetaText;

class metaserver_games : public metaserverloopback::metaserver_on_loopback
{
protected:
    static int32_t GameRows(CFrontEnd& frontEnd)
    {
        CGameList* const pList = ScreenOf(frontEnd).GetGameList();
        return pList != nullptr && pList->GetList() != nullptr ? pList->GetList()->GetNumberOfItems() : -1;
    }
    static void PickFirstGame(CFrontEnd& frontEnd)
    {
        CStandardlistboxItem* const pFirst = *ScreenOf(frontEnd).GetGameList()->GetList()->GetRows().begin();
        auto* const pRow = dynamic_cast<CFixedWindow*>(pFirst->GetWindow());
        ASSERT_NE(pRow, nullptr);
        pRow->GetCheckbox(CString(CGameSelectionOption::ROW_BUTTON))->SetDown();
    }
    // Ada creates a game with the password (none when empty) and hosts its lobby once the server confirms it.
    void CreateGameAsHost(std::string const& password)
    {
        Press(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW, "CreateGame");
        CFixedWindow* const pCreate = ScreenWindow(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW);
        EXPECT_EQ(EditOf(pCreate, CMetaserverInterface::GAME_NAME_EDIT), "Ada's Game");
        EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW));
        if (!password.empty())
        {
            pCreate->GetCheckbox(CString(CMetaserverInterface::USE_PASSWORD_BOX))->SetDown();
            Enter(pCreate, CMetaserverInterface::GAME_PASSWORD_EDIT, password);
        }
        Press(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW, "StartGameButton");
        ASSERT_TRUE(Until([this] { return m_pFrontEnd->GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP; }));
        EXPECT_TRUE(m_pFrontEnd->GetMultiplayerConfiguration().IsGameOwner());
        EXPECT_EQ(MetaText(m_pFrontEnd->GetMultiplayerConfiguration().GetPlayerName()), "Ada");
        auto const* const pTransport = dynamic_cast<CNetworkServer const*>(m_pFrontEnd->GetSession()->GetServer());
        ASSERT_NE(pTransport, nullptr);
        ASSERT_TRUE(pTransport->IsListening());
        AccessMultiplayerPorts().m_nLobbyPort = pTransport->GetBoundPort();
        // The matchmaking session stays open while the game is set up.
        EXPECT_NE(Screen().GetSession(), nullptr);
    }
    // Brann's list shows the game after a refresh.
    void ListAsClient()
    {
        PressIn(ScreenOf(*m_pClient).GetGameList()->AccessActionWindow(), CGameList::REFRESH_BUTTON);
        ASSERT_TRUE(Until([this] { return GameRows(*m_pClient) == 1; }));
        PickFirstGame(*m_pClient);
    }
    static CGameSetup& SetupOf(CFrontEnd& frontEnd)
    {
        return *dynamic_cast<CGameSetup*>(frontEnd.GetView(CFrontEndView::VIEW_GAME_SETUP));
    }
    // Both log in, Ada creates a game without a password, and Brann lists it and presses Join while Ada's session
    // answers.
    void JoinAnOpenGame()
    {
        Open();
        OpenClient();
        LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
        LoginToChat(*m_pClient, "Brann", "pw-brann");
        ASSERT_NO_FATAL_FAILURE(CreateGameAsHost(""));
        ASSERT_NO_FATAL_FAILURE(ListAsClient());
        WhileTheHostAnswers(m_pFrontEnd->GetSession(), [this] {
            PressIn(ScreenOf(*m_pClient).GetGameList()->AccessActionWindow(), CGameList::JOIN_BUTTON);
        });
    }
    bool BothInTheLobby()
    {
        return Until([this] {
            return m_pClient->GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP &&
                   m_pFrontEnd->GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP;
        });
    }
};

TEST_F(metaserver_games, a_passworded_game_is_created_listed_refused_and_joined_by_a_second_machine)
{
    Open();
    OpenClient();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    LoginToChat(*m_pClient, "Brann", "pw-brann");
    // A line of one reaches the other's chat.
    CChatMessagehandler& adaChat = Screen().GetChannelHandler()->AccessChat();
    Enter(adaChat.AccessWindow().Get(), CChatMessagehandler::EDIT_BOX, "ready when you are");
    adaChat.SendChatMessage();
    ASSERT_TRUE(Until([this] {
        std::vector<std::string> const lines = ChatLines(*m_pClient);
        return !lines.empty() && lines.back().find("ready when you are") != std::string::npos;
    }));

    ASSERT_NO_FATAL_FAILURE(CreateGameAsHost("anchor"));
    ASSERT_NO_FATAL_FAILURE(ListAsClient());
    CGameInfo const* const pListed =
        dynamic_cast<CGameSelectionOption const*>(*ScreenOf(*m_pClient).GetGameList()->GetList()->GetRows().begin())
            ->GetGame();
    EXPECT_EQ(MetaText(pListed->GetName()), "Ada's Game");
    EXPECT_EQ(MetaText(pListed->GetCreator()), "Ada");
    // The listing carries the password's hash, never the password.
    EXPECT_EQ(MetaText(pListed->GetPassword()), MetaText(gamepassword::Hash(CString("anchor"), pListed->GetId())));

    PressIn(ScreenOf(*m_pClient).GetGameList()->AccessActionWindow(), CGameList::JOIN_BUTTON);
    EXPECT_TRUE(IsScreenWindowShown(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW));
    ASSERT_NE(ScreenOf(*m_pClient).GetPendingGame(), nullptr);
    // A refresh while the password is asked for frees the rows, not the game asked about.
    PressIn(ScreenOf(*m_pClient).GetGameList()->AccessActionWindow(), CGameList::REFRESH_BUTTON);
    CFixedWindow* const pPassword = ScreenWindow(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW);
    for (char const* pWrong : {"Anchor", "anchor ", ""})
    {
        Enter(pPassword, CMetaserverInterface::GAME_NAME_EDIT, pWrong);
        Press(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW, "JoinGameButton");
        EXPECT_EQ(EditOf(pPassword, CMetaserverInterface::GAME_NAME_EDIT), MetaText(KeyString("BAD PASSWORD")));
        EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MATCHMAKING);
    }
    Enter(pPassword, CMetaserverInterface::GAME_NAME_EDIT, "anchor");
    WhileTheHostAnswers(m_pFrontEnd->GetSession(),
                        [this] { Press(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW, "JoinGameButton"); });
    EXPECT_FALSE(m_pClient->GetMultiplayerConfiguration().IsGameOwner());
    EXPECT_EQ(MetaText(m_pClient->GetMultiplayerConfiguration().GetPlayerName()), "Brann");
    ASSERT_TRUE(BothInTheLobby());
    EXPECT_NE(ScreenOf(*m_pClient).GetSession(), nullptr);
}

// The lobby of a matchmaking game knows the matchmaking session, the login and the game on both machines; the host's
// start asks the server to launch the game, which it records as launched from its lobby, and only its answer starts
// the game.
// The launch leaves the process's one world with the launched game's players and countries: a process of its own.
class metaserver_launch : public metaserver_games
{
};

TEST_F(metaserver_launch, the_hosts_start_is_launched_by_the_server_and_its_answer_starts_the_game)
{
    ASSERT_NO_FATAL_FAILURE(JoinAnOpenGame());
    ASSERT_TRUE(BothInTheLobby());
    CQueryResponce const Created = m_pServer->AccessDatabase().Query("SELECT id FROM created_tarvosk_games;");
    ASSERT_EQ(Created.GetNumberOfRows(), 1);
    int32_t const nGame = std::atoi(Created.GetValue(0, 0).GetCharPtr());
    for (CFrontEnd* pMachine : {m_pFrontEnd.get(), m_pClient.get()})
    {
        SMatchmakingLink const& link = SetupOf(*pMachine).GetMatchmaking();
        EXPECT_EQ(link.m_pSession, ScreenOf(*pMachine).GetSession());
        EXPECT_EQ(MetaText(link.m_User), MetaText(ScreenOf(*pMachine).GetUserName()));
        EXPECT_EQ(MetaText(link.m_GameCreator), "Ada");
        EXPECT_EQ(link.m_nGameID, nGame);
    }
    // The joined player is one of the game's players on the server.
    ASSERT_TRUE(Until([this] {
        CGameInfo const* const pGame = m_pServer->AccessApplication().GetGame(CString("Ada"));
        return pGame != nullptr && pGame->GetPlayers().size() == 2;
    }));

    // Each machine's country, taken on one world that both machines' set-up commands run on: each player once.
    CList<CHuman> const players = multiplayerloopback::OneHumanPerMachine();
    CCurrentGameState::AccessInstance()->AccessHumans() = players;
    using frontendscreen::CapitalOf;
    ASSERT_NE(CapitalOf("SRN"), nullptr);
    ASSERT_NE(CapitalOf("CRV"), nullptr);
    SetupOf(*m_pFrontEnd).OnProvinceClicked(CapitalOf("SRN"));
    SetupOf(*m_pClient).OnProvinceClicked(CapitalOf("CRV"));
    ASSERT_TRUE(Until([this] { return SetupOf(*m_pFrontEnd).CanStart(); }));
    auto status = [this] {
        CQueryResponce const rows =
            m_pServer->AccessDatabase().Query("SELECT status FROM created_tarvosk_games WHERE creator = 'Ada';");
        return rows.GetNumberOfRows() == 1 ? MetaText(rows.GetValue(0, 0)) : std::string("(no row)");
    };
    EXPECT_EQ(status(), "created");
    // Without the server's answer nothing starts.
    SetupOf(*m_pFrontEnd).Start();
    EXPECT_FALSE(m_pFrontEnd->ReadyForGameStart());
    ASSERT_TRUE(Until([this] { return m_pFrontEnd->IsHandOverDue() && m_pClient->IsHandOverDue(); }));
    EXPECT_EQ(status(), "RUNNING_LOBBY");
    CQueryResponce const recorded = m_pServer->AccessDatabase().Query(
        "SELECT u.username FROM users_in_tarvoskgames p JOIN users u ON u.id = p.\"user\" ORDER BY u.username;");
    ASSERT_EQ(recorded.GetNumberOfRows(), 2);
    EXPECT_EQ(MetaText(recorded.GetValue(0, 0)), "Ada");
    EXPECT_EQ(MetaText(recorded.GetValue(1, 0)), "Brann");
}

TEST_F(metaserver_games, a_game_without_a_password_is_joined_at_once)
{
    ASSERT_NO_FATAL_FAILURE(JoinAnOpenGame());
    EXPECT_FALSE(IsScreenWindowShown(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW));
    ASSERT_TRUE(BothInTheLobby());
}
} // namespace
