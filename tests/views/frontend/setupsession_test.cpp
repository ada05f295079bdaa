// The setup screen's session without a network: the keep-alive of a lobby arranged through matchmaking and what the
// screen tells the matchmaking server as it joins and leaves, Back from a single-player setup, the notices of a
// connection, and session notifications the screen does not handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/session.h"
#include "engine/session/sessionconfiguration.h"
#include "game/commands/setupcommands.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/multiplayerconfiguration.h"

namespace setupsessiontest
{
using frontendscreen::front_end_on_sample_world;

// What a stand-in matchmaking server was sent, in order: "keepalive", "join", "leave" or "remove".
class matchmaking_lobby : public front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        front_end_on_sample_world::SetUp();
        m_Server.Init(CString("matchmaking_stand_in"));
        // Every request is heard and kept out of the stand-in's own execution.
        m_Server.SetCommandCheck([this](CCommand const& command, uint32_t /*machine*/) {
            if (auto const* pKeep = dynamic_cast<CKeepAlive const*>(&command))
            {
                m_Sent.push_back(std::string("keepalive ") + pKeep->GetVerifiedUser().GetCharPtr());
            }
            else if (auto const* pJoin = dynamic_cast<CJoinGame const*>(&command))
            {
                m_Sent.push_back(std::string(pJoin->IsJoin() ? "join " : "leave ") + pJoin->GetGameKey().GetCharPtr());
            }
            else if (auto const* pRemove = dynamic_cast<CRemoveGame const*>(&command))
            {
                m_Sent.push_back(std::string("remove ") + pRemove->GetGameKey().GetCharPtr());
            }
            return false;
        });
    }
    void TearDown() override
    {
        front_end_on_sample_world::TearDown();
        CFrontEndView::SetState(CFrontEndView::LOBBY_SINGLE_PLAYER);
    }

    // The setup screen opened as the matchmaking screen opens its own game's lobby, at the clock's time.
    CGameSetup& OpenHostedLobby()
    {
        Build();
        m_pFrontEnd->SetMultiplayerConfiguration(
            CMultiplayerConfiguration(CString("Alice"), CSessionConfiguration(), true));
        m_pFrontEnd->SetLobbyState(CFrontEndView::LOBBY_HOSTING);
        CGameSetup& setup = *SetupScreen();
        SMatchmakingLink link;
        link.m_pSession = &m_Server;
        link.m_User = CString("alice");
        link.m_Password = CString("secret");
        link.m_GameCreator = CString("alice");
        link.m_nGameID = 7;
        setup.SetMatchmaking(link);
        setup.SetKeepAliveClock([this] { return m_fNow; });
        m_pFrontEnd->ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_GAME_SETUP);
        return setup;
    }

    CSession m_Server;
    std::vector<std::string> m_Sent;
    double m_fNow = 100.0;
};

// The keep-alive goes at the first update after ten seconds of the lobby, not at ten exactly, and then ten seconds
// after the last one; leaving the hosted lobby withdraws the game and stops the keep-alives.
TEST_F(matchmaking_lobby, the_keep_alive_goes_after_ten_seconds_and_the_host_withdraws_the_game_as_it_leaves)
{
    CGameSetup& setup = OpenHostedLobby();
    struct SStep
    {
        double m_fAt;
        size_t m_nSent;
    };
    for (SStep const& step : {SStep{100.0, 0}, SStep{105.0, 0}, SStep{110.0, 0}, SStep{110.25, 1}, SStep{115.0, 1},
                              SStep{120.25, 1}, SStep{120.5, 2}, SStep{120.75, 2}})
    {
        m_fNow = step.m_fAt;
        m_pFrontEnd->Idle();
        EXPECT_EQ(m_Sent.size(), step.m_nSent) << step.m_fAt;
    }
    EXPECT_EQ(m_Sent, (std::vector<std::string>{"keepalive alice", "keepalive alice"}));
    m_Sent.clear();
    setup.Back();
    EXPECT_EQ(m_Sent, (std::vector<std::string>{"remove alice"}));
    EXPECT_EQ(setup.GetMatchmaking().m_pSession, nullptr);
    EXPECT_FALSE(setup.IsConnected());
    m_fNow = 200.0;
    setup.Update();
    EXPECT_EQ(m_Sent.size(), 1u);
}

// Joining as the host, the screen says it is connected and at which difficulty every machine plays, and posts the
// host's difficulty for every machine.
TEST_F(matchmaking_lobby, the_host_tells_of_the_connection_and_sets_its_difficulty_for_every_machine)
{
    CSettings::DIFFICULTY const saved = CSettings::AccessInstance().GetDifficulty();
    CSettings::AccessInstance().SetDifficulty(CSettings::HARD);
    CSetDifficulty(CSettings::EASY).Execute();
    CGameSetup& setup = OpenHostedLobby();
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    CSettings::AccessInstance().SetDifficulty(saved);
    EXPECT_EQ(CSetDifficulty::GetCurrent(), CSettings::HARD);
    CText connect = KeyText("PLR_CONNECT");
    connect.Set("NAME", CString("Alice"));
    std::vector<CString> const expected = {KeyString("CONNECTED"), TextString(connect),
                                           KeyString("FE_DIFFICULTY") + CString(" ") + KeyString("HARD")};
    EXPECT_EQ(setup.GetNotices(), expected);
    EXPECT_EQ(CGameSetup::DifficultyNotice(CSettings::VERY_EASY),
              KeyString("FE_DIFFICULTY") + CString(" ") + KeyString("VERY_EASY"));
    CSetDifficulty(CSettings::NORMAL).Execute();
}

// Back from a single-player setup: the player leaves the game, the humans go, the main menu is shown, and the
// program's idle session stays in place.
TEST_F(front_end_on_sample_world, back_from_a_single_player_setup_returns_to_the_main_menu_without_players)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    CGameSetup& setup = *SetupScreen();
    ASSERT_TRUE(setup.GetChosenCountry().IsTag("SRN"));
    CSession* const pIdle = m_pFrontEnd->GetSession();
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(CCurrentGameState::AccessInstance()->GetHumans().IsEmpty());
    EXPECT_EQ(m_pFrontEnd->GetSession(), pIdle);
    EXPECT_TRUE(setup.GetBookMarkNameSelected().IsEmpty());
    EXPECT_TRUE(setup.GetShortcutShields().empty());
    EXPECT_FALSE(setup.IsConnected());
    // Notifications the screen has no use for are logged and change nothing.
    setup.OnSessionChange(static_cast<ESessionInfoType>(42));
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
}
} // namespace setupsessiontest
