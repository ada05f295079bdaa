// Games through the matchmaking screen: two front ends of one process log in to one server and chat; one creates a
// game with a password and hosts its lobby once the server confirms it; the other lists it, is refused with a wrong
// password and joins with the right one; both reach the lobby. A game without a password is joined at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matchmaking/gamepassword.h"
#include "engine/session/networkserver.h"
#include "graphics/gui/checkbox.h"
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

TEST_F(metaserver_games, a_game_without_a_password_is_joined_at_once)
{
    Open();
    OpenClient();
    LoginToChat(*m_pFrontEnd, "Ada", "pw-ada");
    LoginToChat(*m_pClient, "Brann", "pw-brann");
    ASSERT_NO_FATAL_FAILURE(CreateGameAsHost(""));
    ASSERT_NO_FATAL_FAILURE(ListAsClient());
    WhileTheHostAnswers(m_pFrontEnd->GetSession(),
                        [this] { PressIn(ScreenOf(*m_pClient).GetGameList()->AccessActionWindow(), CGameList::JOIN_BUTTON); });
    EXPECT_FALSE(IsScreenWindowShown(*m_pClient, CMetaserverInterface::PASSWORD_WINDOW));
    ASSERT_TRUE(BothInTheLobby());
}
} // namespace
