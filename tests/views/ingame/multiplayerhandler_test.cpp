// The lost host's and lost players' dialog of a running multiplayer game: what it shows, what it posts, and what its
// buttons do, on the sample interface over a game of the sample world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "views/ingame/ingamesample.h"
#include "views/ingame/multiplayerhandler.h"
#include "views/ingame/panelwindow.h"

namespace
{
using ingamesample::sample_screen;

std::string LostText(CString const& text)
{
    return text.GetCharPtr();
}

class lost_players_dialog : public sample_screen
{
protected:
    void SetUp() override
    {
        sample_screen::SetUp();
        Build(true);
        m_pHandler = std::make_unique<CMultiplayerHandler>(*m_pIdler);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        for (CHuman const& human : Game().GetHumans())
        {
            if (human.GetName() != Game().GetLocalHuman().GetName())
            {
                Session().Post(new CAddPlayer(human.GetName(), human.GetSessionID(), false));
            }
        }
        Session().Update();
        sample_screen::TearDown();
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CSession& Session() { return s_pMenuGame->AccessSession(); }
    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }

    // A player of another machine leading the country, connected to the session.
    static void Joined(char const* pName, int32_t nMachine, char const* pTag)
    {
        Session().Post(new CAddPlayer(CString(pName), nMachine, true));
        Session().Post(new CSetCountryControllerCommand(Tag(pTag), CCountryTag(), nMachine));
        Session().Update();
        Session().AddToConnectionList(static_cast<uint32_t>(nMachine));
    }
    static void Lose(int32_t nMachine) { Session().RemoveFromConnectionList(static_cast<uint32_t>(nMachine)); }

    CFixedWindow* Dialog() const { return m_pHandler->GetWindow().Get(); }
    std::string TextOf(char const* pBox) const
    {
        CInstantTextBox* const pText = Dialog()->GetInstantTextBox(CString(pBox));
        return pText != nullptr ? LostText(pText->GetText()) : "(none)";
    }
    TButton* ButtonOf(char const* pName) const { return Dialog()->GetButton(CString(pName)); }
    bool IsHuman(char const* pName) const
    {
        for (CHuman const& human : Game().GetHumans())
        {
            if (LostText(human.GetName()) == pName)
            {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CMultiplayerHandler> m_pHandler;
};

TEST(lost_players_names, names_are_joined_with_a_separator_as_they_are)
{
    struct SCase
    {
        std::vector<CString> m_Names;
        char const* m_pJoined;
    };
    for (SCase const& c : {SCase{{}, ""}, SCase{{CString("Bob")}, "Bob"},
                           SCase{{CString("Alice"), CString("Bob")}, "Alice, Bob"},
                           SCase{{CString("FE_BACK"), CString("")}, "FE_BACK, "}})
    {
        EXPECT_EQ(LostText(CMultiplayerHandler::JoinNames(c.m_Names)), c.m_pJoined);
    }
}

// Two players lost in one event: one description naming both, both leave the game, the game pauses, every machine
// reads the line; their countries go to the computer with one answer of "AI".
TEST_F(lost_players_dialog, two_lost_players_leave_pause_the_game_and_go_to_the_computer_on_one_answer)
{
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(m_pHandler->GetWindow().IsShown());
    EXPECT_EQ(LostText(ButtonOf(CMultiplayerHandler::QUIT_BUTTON)->GetString()), "AI");
    Joined("Bob", 2, "CRV");
    Joined("FE_BACK", 3, "PAP");
    ASSERT_TRUE(IsHuman("Bob"));
    ASSERT_EQ(Game().GetControllerType(Tag("CRV")), CONTROLLER_REMOTE_PLAYER);
    // The game runs when they drop out.
    m_pIdler->SetPauseState(SPauseState());
    Lose(2);
    Lose(3);
    int32_t const nLinesBefore = m_pIdler->GetChatBuffer()->GetMessages().GetCount();
    Session().NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    EXPECT_TRUE(m_pHandler->GetWindow().IsShown());
    EXPECT_TRUE(ButtonOf(CMultiplayerHandler::CONTINUE_BUTTON)->IsShown());
    EXPECT_EQ(TextOf(CMultiplayerHandler::TITLE), LostText(KeyString("PLAYER_LOST_TITLE")));
    // A name that is also a key of the table stays the player's name.
    CText expected = KeyText("PLAYER_LOST_DESC");
    expected.Set(CString("playername"), CString("Bob, FE_BACK"));
    EXPECT_EQ(TextOf(CMultiplayerHandler::DESCRIPTION), LostText(TextString(expected)));
    EXPECT_NE(TextOf(CMultiplayerHandler::DESCRIPTION).find("Bob, FE_BACK"), std::string::npos);
    EXPECT_EQ(m_pHandler->GetCountriesForComputer(), (std::vector<CCountryTag>{Tag("CRV"), Tag("PAP")}));
    EXPECT_FALSE(m_pIdler->IsPaused());
    Session().Update();
    EXPECT_FALSE(IsHuman("Bob"));
    EXPECT_FALSE(IsHuman("FE_BACK"));
    EXPECT_TRUE(m_pIdler->IsPaused());
    ASSERT_EQ(m_pIdler->GetChatBuffer()->GetMessages().GetCount(), nLinesBefore + 1);
    EXPECT_NE(LostText((*m_pIdler->GetChatBuffer()->GetMessages().GetTail())->GetMsg()).find("Bob, FE_BACK"),
              std::string::npos);
    ButtonOf(CMultiplayerHandler::QUIT_BUTTON)->NotifyClicked();
    EXPECT_FALSE(m_pHandler->GetWindow().IsShown());
    EXPECT_TRUE(m_pHandler->GetCountriesForComputer().empty());
    Session().Update();
    EXPECT_EQ(Game().GetControllerType(Tag("CRV")), CONTROLLER_COMPUTER);
    EXPECT_EQ(Game().GetControllerType(Tag("PAP")), CONTROLLER_COMPUTER);
    // Continue lifts the pause through the session.
    Session().NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    ButtonOf(CMultiplayerHandler::CONTINUE_BUTTON)->NotifyClicked();
    Session().Update();
    EXPECT_FALSE(m_pHandler->GetWindow().IsShown());
}

// A lost host: the pause is held and the dialog has no continue; with nobody lost before, "AI" only closes it. A
// later players' event shows continue again. Continue on a running game posts nothing.
TEST_F(lost_players_dialog, a_lost_host_holds_the_pause_and_hides_continue)
{
    Session().NotifySessionChange(SESSION_INFO_HOST_LOST);
    EXPECT_TRUE(m_pIdler->IsPaused());
    EXPECT_TRUE(m_pIdler->IsForcedPause());
    EXPECT_TRUE(m_pHandler->GetWindow().IsShown());
    EXPECT_FALSE(ButtonOf(CMultiplayerHandler::CONTINUE_BUTTON)->IsShown());
    EXPECT_EQ(TextOf(CMultiplayerHandler::TITLE), LostText(KeyString("SERVER_LOST_TITLE")));
    EXPECT_EQ(TextOf(CMultiplayerHandler::DESCRIPTION), LostText(KeyString("SERVER_LOST_DESC")));
    // An ordinary request leaves a held pause.
    Session().Post(new CPauseGame(CString("Bob"), false, false));
    Session().Update();
    EXPECT_TRUE(m_pIdler->IsPaused());
    ButtonOf(CMultiplayerHandler::QUIT_BUTTON)->NotifyClicked();
    Session().Update();
    EXPECT_FALSE(m_pHandler->GetWindow().IsShown());
    EXPECT_TRUE(m_pIdler->IsPaused());
    Session().NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    EXPECT_TRUE(ButtonOf(CMultiplayerHandler::CONTINUE_BUTTON)->IsShown());
    m_pIdler->SetPauseState(SPauseState());
    ButtonOf(CMultiplayerHandler::CONTINUE_BUTTON)->NotifyClicked();
    Session().Update();
    EXPECT_FALSE(m_pIdler->IsPaused());
}

// A lost machine without a player, and every other kind of event: nothing breaks, the dialog shows only for losses.
TEST_F(lost_players_dialog, unknown_machines_and_other_events_are_harmless)
{
    for (ESessionInfoType eType : {SESSION_INFO_RUNNING, SESSION_INFO_REFUSED, SESSION_INFO_CLIENT_JOINED,
                                   SESSION_INFO_GAME_STATE_ARRIVED, SESSION_INFO_REMOVED, SESSION_INFO_CANNOT_CONTINUE,
                                   static_cast<ESessionInfoType>(-7), static_cast<ESessionInfoType>(99)})
    {
        Session().NotifySessionChange(eType);
        EXPECT_FALSE(m_pHandler->GetWindow().IsShown()) << eType;
    }
    int32_t const nHumans = Game().GetHumans().GetCount();
    Session().AddToConnectionList(41);
    Lose(41);
    Session().NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    EXPECT_TRUE(m_pHandler->GetWindow().IsShown());
    Session().Update();
    EXPECT_EQ(Game().GetHumans().GetCount(), nHumans);
    EXPECT_EQ(m_pHandler->GetCountriesForComputer(), (std::vector<CCountryTag>{CCountryTag()}));
    ButtonOf(CMultiplayerHandler::QUIT_BUTTON)->NotifyClicked();
    Session().Update();
    EXPECT_FALSE(m_pHandler->GetWindow().IsShown());
}
} // namespace

namespace
{
// The start command of a multiplayer game gives the game its handler of lost players; a single-player game has none.
TEST_F(lost_players_dialog, the_start_command_of_a_multiplayer_game_installs_the_handler)
{
    EXPECT_EQ(m_pIdler->GetMultiplayerHandler(), nullptr);
    Session().Post(new CStartGame());
    Session().Update();
    ASSERT_NE(m_pIdler->GetMultiplayerHandler(), nullptr);
    CMultiplayerHandler* const pInstalled = m_pIdler->GetMultiplayerHandler();
    Session().Post(new CStartGame());
    Session().Update();
    EXPECT_EQ(m_pIdler->GetMultiplayerHandler(), pInstalled);
    // The installed one hears of losses.
    Session().NotifySessionChange(SESSION_INFO_HOST_LOST);
    EXPECT_TRUE(pInstalled->GetWindow().IsShown());
    m_pIdler->SetPauseState(SPauseState());

    m_pHandler.reset();
    Build(false);
    Session().Post(new CStartGame());
    Session().Update();
    EXPECT_EQ(m_pIdler->GetMultiplayerHandler(), nullptr);
}
} // namespace
