// The front end: its main menu's ways to the other screens, the single-player launch over two frames, leaving the
// program, the version label and the launch's log lines, and an interface without the front end's windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/session.h"
#include "engine/session/sessionconfiguration.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/world/bookmark.h"
#include "game/world/digest.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/frontend/multiplayermenu.h"
#include "views/map/rz5camera.h"

namespace
{
using frontendscreen::front_end_on_sample_world;
using frontendscreen::Tag;

std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

TEST(multiplayer_configuration, a_default_one_names_no_session_and_owns_no_game)
{
    CMultiplayerConfiguration const configuration;
    EXPECT_EQ(Text(configuration.GetPlayerName()), "");
    EXPECT_EQ(Text(configuration.GetConfiguration().GetSessionName()), "INVALID");
    EXPECT_EQ(Text(configuration.GetConfiguration().GetName()), "NO_GAME");
    EXPECT_EQ(configuration.GetConfiguration().GetBasicType(), SESSION_BASIC_LOCAL);
    EXPECT_FALSE(configuration.IsGameOwner());
}

TEST(multiplayer_configuration, copies_keep_all_three_parts_and_the_session_can_be_rewritten)
{
    CSessionConfiguration session;
    session.SetSessionName(CString("LobbySession"));
    session.SetConnectionPort(41632);
    CMultiplayerConfiguration const host(CString("Alice"), session, true);
    CMultiplayerConfiguration copy;
    copy = host;
    EXPECT_EQ(Text(copy.GetPlayerName()), "Alice");
    EXPECT_EQ(Text(copy.GetConfiguration().GetSessionName()), "LobbySession");
    EXPECT_EQ(copy.GetConfiguration().GetPort(), 41632);
    EXPECT_TRUE(copy.IsGameOwner());
    copy.GetConfiguration().SetSessionName(CString("ingame_session"));
    EXPECT_EQ(Text(host.GetConfiguration().GetSessionName()), "LobbySession");
}

TEST(front_end_texts, a_start_seed_is_the_clock_seconds_clamped_to_32_bits)
{
    struct SCase
    {
        double fSeconds;
        uint32_t nSeed;
    };
    for (SCase const& c : {SCase{-5.0, 0u}, SCase{0.0, 0u}, SCase{12.75, 12u}, SCase{4294967294.5, 4294967294u},
                           SCase{4294967295.0, 4294967295u}, SCase{1e12, 4294967295u}})
    {
        EXPECT_EQ(CGameSetup::NewSeed(c.fSeconds), c.nSeed) << c.fSeconds;
    }
}

TEST(front_end_texts, the_version_label_names_a_mod_only_when_one_is_used)
{
    struct SCase
    {
        char const* pVersion;
        char const* pMod;
        char const* pExpected;
    };
    for (SCase const& c : {SCase{"RZ5 1.0", "", "RZ5 1.0"}, SCase{"RZ5 1.0", "Northern Lights", "RZ5 1.0    Mod: Northern Lights"}})
    {
        EXPECT_EQ(Text(CFrontEnd::VersionText(CString(c.pVersion), CString(c.pMod))), c.pExpected) << c.pMod;
    }
}

TEST(front_end_texts, the_launch_log_tells_the_kind_of_game_the_server_the_date_and_the_country)
{
    CRZ5Date const start(CString("1453.5.30"));
    EXPECT_EQ(Text(CFrontEnd::LaunchLog(false, false, start, CString("Sarnovia"))),
              "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: 1453.5.30\n\tCountry: Sarnovia\n\n");
    EXPECT_EQ(Text(CFrontEnd::LaunchLog(true, true, start, CString("Sarnovia"))),
              "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: yes\n\tStart-date: 1453.5.30\n\tCountry: Sarnovia\n\n");
    EXPECT_EQ(Text(CFrontEnd::LaunchLog(true, false, start, CString("Sarnovia"))),
              "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: no\n\tStart-date: 1453.5.30\n\tCountry: Sarnovia\n\n");
}

TEST_F(front_end_on_sample_world, installed_it_shows_the_version_and_the_main_menu_without_the_editor_button)
{
    Build();
    ASSERT_NE(Window(CFrontEnd::MAIN_MENU_WINDOW), nullptr);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    EXPECT_FALSE(IsShown(CFrontEnd::SETUP_WINDOW));
    EXPECT_FALSE(Button(CFrontEnd::MAIN_MENU_WINDOW, "nudge_button")->IsShown());
    EXPECT_TRUE(Button(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button")->IsShown());
    CInstantTextBox* const pVersion =
        m_pFrontEnd->GetBackgroundWindow()->GetInstantTextBox(CString(CFrontEnd::VERSION_LABEL));
    ASSERT_NE(pVersion, nullptr);
    EXPECT_EQ(Text(pVersion->GetText()), "RZ5 1.0");
    // The editor's button stays hidden on every frame, even after something showed it.
    Button(CFrontEnd::MAIN_MENU_WINDOW, "nudge_button")->Show();
    m_pFrontEnd->Idle();
    EXPECT_FALSE(Button(CFrontEnd::MAIN_MENU_WINDOW, "nudge_button")->IsShown());
}

// Each menu button: the lobby state it leaves and the screen it opens. The screens this build lacks leave the main
// menu current.
// The camera stands at the front end's point over a world that holds it, else over the world's middle.
TEST(front_end_map, the_camera_stands_over_the_world_at_its_point_or_in_its_middle)
{
    struct SCase
    {
        CVector2<float> point;
        int32_t width;
        int32_t height;
        CVector2<float> expected;
    };
    SCase const cases[] = {
        {{1000.0f, 600.0f}, 1024, 512, {512.0f, 256.0f}},
        {{960.0f, 530.0f}, 1024, 512, {512.0f, 256.0f}},
        {{1000.0f, 600.0f}, 5616, 2160, {1000.0f, 600.0f}},
        {{100.0f, 100.0f}, 1024, 512, {100.0f, 100.0f}},
        {{-1.0f, 100.0f}, 1023, 511, {511.0f, 255.0f}},
        {{1000.0f, 600.0f}, 0, 0, {1000.0f, 600.0f}},
    };
    for (SCase const& c : cases)
    {
        CVector2<float> const at = CFrontEnd::CameraPoint(c.point, c.width, c.height);
        EXPECT_EQ(at.x, c.expected.x) << c.point.x << " " << c.width;
        EXPECT_EQ(at.y, c.expected.y) << c.point.y << " " << c.height;
    }
}

// Only the setup screen lets the camera move over the map; the zoom stays put everywhere.
TEST_F(front_end_on_sample_world, only_the_setup_screen_pans_the_map)
{
    Build();
    EXPECT_TRUE(m_pFrontEnd->GetCamera().IsPanLocked());
    EXPECT_TRUE(m_pFrontEnd->GetCamera().IsZoomLocked());
    for (CFrontEndView::EViewState view :
         {CFrontEndView::VIEW_GAME_SETUP, CFrontEndView::VIEW_MAIN_MENU, CFrontEndView::VIEW_GAME_SETUP,
          CFrontEndView::VIEW_MULTIPLAYER_MENU, CFrontEndView::VIEW_CREDITS, CFrontEndView::VIEW_SETTINGS,
          CFrontEndView::VIEW_TUTORIAL, CFrontEndView::VIEW_MATCHMAKING})
    {
        if (m_pFrontEnd->GetView(view) == nullptr)
        {
            continue;
        }
        m_pFrontEnd->ChangeState(view);
        m_pFrontEnd->Idle();
        EXPECT_EQ(m_pFrontEnd->GetCamera().IsPanLocked(), view != CFrontEndView::VIEW_GAME_SETUP) << view;
    }
}

TEST_F(front_end_on_sample_world, each_menu_button_sets_the_lobby_state_and_opens_its_screen)
{
    struct SCase
    {
        char const* pButton;
        CFrontEndView::ELobbyState eLobbyBefore;
        CFrontEndView::ELobbyState eLobbyAfter;
        CFrontEndView::EViewState eView;
    };
    SCase const cases[] = {
        {"single_player_button", CFrontEndView::LOBBY_JOINED, CFrontEndView::LOBBY_SINGLE_PLAYER,
         CFrontEndView::VIEW_GAME_SETUP},
        {"multi_player_button", CFrontEndView::LOBBY_SINGLE_PLAYER, CFrontEndView::LOBBY_HOSTING,
         CFrontEndView::VIEW_MULTIPLAYER_MENU},
        {"settings_button", CFrontEndView::LOBBY_JOINED, CFrontEndView::LOBBY_JOINED, CFrontEndView::VIEW_SETTINGS},
        {"credits_button", CFrontEndView::LOBBY_HOSTING, CFrontEndView::LOBBY_HOSTING, CFrontEndView::VIEW_CREDITS},
        {"tutorial_button", CFrontEndView::LOBBY_SINGLE_PLAYER, CFrontEndView::LOBBY_SINGLE_PLAYER,
         CFrontEndView::VIEW_TUTORIAL},
    };
    Build();
    for (SCase const& c : cases)
    {
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MAIN_MENU);
        CFrontEndView::SetState(c.eLobbyBefore);
        Click(CFrontEnd::MAIN_MENU_WINDOW, c.pButton);
        EXPECT_EQ(CFrontEndView::GetState(), c.eLobbyAfter) << c.pButton;
        EXPECT_EQ(m_pFrontEnd->GetCurrentState(), c.eView) << c.pButton;
        EXPECT_EQ(IsShown(CFrontEnd::MAIN_MENU_WINDOW), c.eView == CFrontEndView::VIEW_MAIN_MENU) << c.pButton;
        EXPECT_EQ(IsShown(CFrontEnd::SETUP_WINDOW), c.eView == CFrontEndView::VIEW_GAME_SETUP) << c.pButton;
        EXPECT_EQ(IsShown(CMultiplayerMenuView::MENU_WINDOW), c.eView == CFrontEndView::VIEW_MULTIPLAYER_MENU)
            << c.pButton;
    }
    EXPECT_FALSE(m_pFrontEnd->IsNudgeRequested());
    Click(CFrontEnd::MAIN_MENU_WINDOW, "nudge_button");
    EXPECT_TRUE(m_pFrontEnd->IsNudgeRequested());
}

TEST_F(front_end_on_sample_world, changing_to_the_current_screen_shows_it_again)
{
    Build();
    Window(CFrontEnd::MAIN_MENU_WINDOW)->Hide();
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    // A screen this build lacks changes nothing, however often it is asked for.
    for (int32_t i = 0; i < 2; ++i)
    {
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_EMPTY);
        EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
        EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    }
}

// Single player lists the bookmarks and chooses nothing by itself; a bookmark sets its date and offers its countries,
// a shield gives the player its country, and Back leaves the game as it found it.
TEST_F(front_end_on_sample_world, single_player_lists_the_bookmarks_and_the_player_chooses_one_and_its_country)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    ASSERT_NE(pSetup, nullptr);
    ASSERT_EQ(pSetup->GetBookmarkRows().size(), CBookmarkDatabase::AccessInstance()->GetBookmarks().GetCount());
    EXPECT_TRUE(pSetup->GetBookmarkRows().front()->IsRowShown());
    EXPECT_FALSE(pSetup->GetChosenCountry().IsValid());
    EXPECT_EQ(Text(pSetup->GetLocalHuman().GetName()), "MrHuman");
    ASSERT_EQ(CCurrentGameState::AccessInstance()->GetHumans().GetCount(), 1);

    PickBookmark("BM_SAILS_OVER_THE_DEEP");
    EXPECT_EQ(Text(pSetup->GetBookMarkNameSelected()), "BM_SAILS_OVER_THE_DEEP");
    EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate().GetRz5String()), "1501.3.14");
    EXPECT_EQ(Text(pSetup->GetChosenDate().GetRz5String()), "1501.3.14");
    EXPECT_EQ(Text(Window(CFrontEnd::SETUP_WINDOW)->GetInstantTextBox(CString(CGameSetup::YEAR_LABEL))->GetText()),
              "The world in 1501");
    std::vector<std::string> tags;
    for (CCountryTag const& tag : pSetup->GetShortcutCountries())
    {
        tags.emplace_back(tag.GetTag());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"SRN", "VSR", "VRK", "EBH", "YSK"}));
    EXPECT_EQ(pSetup->GetShortcutShields().size(), 5u);

    PickShield("SRN");
    EXPECT_STREQ(pSetup->GetChosenCountry().GetTag(), "SRN");
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetControllerType(pSetup->GetChosenCountry()), CONTROLLER_LOCAL_PLAYER);
    // A second choice gives the first country back to the computer.
    PickShield("VSR");
    EXPECT_STREQ(pSetup->GetChosenCountry().GetTag(), "VSR");
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetControllerType(Tag("SRN")), CONTROLLER_COMPUTER);

    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    EXPECT_FALSE(IsShown(CFrontEnd::SETUP_WINDOW));
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetHumans().GetCount(), 0);
    EXPECT_TRUE(pSetup->GetShortcutShields().empty());
    s_pGame->AccessSession().Post(new CSetHistoryDate(CRZ5Date(1453, 5, 30)));
    s_pGame->AccessSession().Update();
}

// Looking through the screens leaves the game as it was: frames of the menu change nothing, and the setup screen
// changes the game only through the commands of its player joining and leaving, which the session keeps (their
// copies count in the digest's identity counters, so the digest itself moves with them).
TEST_F(front_end_on_sample_world, opening_and_closing_the_screens_leaves_the_game_alone)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    Build();
    uint64_t const digest = ComputeDigest(*pGame);
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    EXPECT_EQ(ComputeDigest(*pGame), digest);
    CRZ5Date const date = pGame->GetDate();
    int32_t const kept = s_pGame->AccessSession().GetKeptCommands().GetCount();
    for (int32_t i = 0; i < 2; ++i)
    {
        Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
        m_pFrontEnd->Idle();
        EXPECT_EQ(pGame->GetHumans().GetCount(), 1);
        Click(CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
        m_pFrontEnd->Idle();
        EXPECT_EQ(pGame->GetHumans().GetCount(), 0);
    }
    EXPECT_EQ(pGame->GetDate(), date);
    int32_t index = 0;
    int32_t players = 0;
    for (CCommand const* pCommand : s_pGame->AccessSession().GetKeptCommands())
    {
        if (index++ >= kept)
        {
            EXPECT_NE(dynamic_cast<CAddPlayer const*>(pCommand), nullptr) << pCommand->GetSpecificTokenType();
            ++players;
        }
    }
    EXPECT_EQ(players, 4);
}

// Start posts the seed and the start command; the session executes them in the next frame, whose update launches
// (nothing drawn), and the frame after hands over with the choice.
TEST_F(front_end_on_sample_world, start_launches_over_two_frames_and_hands_over_the_choice)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    // Without a country the game does not start.
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    EXPECT_EQ(Button(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON)->GetState(), BUTTON_DISABLED);
    m_pFrontEnd->Idle();
    EXPECT_FALSE(m_pFrontEnd->ReadyForGameStart());
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    EXPECT_EQ(Button(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON)->GetState(), BUTTON_UP);
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    EXPECT_FALSE(m_pFrontEnd->ReadyForGameStart());
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->ReadyForGameStart());
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_FALSE(m_pFrontEnd->IsHandOverDue());
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->IsHandOverDue());
    EXPECT_STREQ(m_pFrontEnd->GetLaunchCountry().GetTag(), "SRN");
    EXPECT_EQ(Text(m_pFrontEnd->GetLaunchDate().GetRz5String()), "1453.5.30");
    EXPECT_EQ(m_pFrontEnd->GetLaunchSave(), "") << "a new game";
    EXPECT_FALSE(IsShown(CFrontEnd::SETUP_WINDOW));
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->IsHandOverDue());
}

// A start command executed while another screen is current launches nothing until the setup screen updates.
TEST_F(front_end_on_sample_world, a_start_outside_the_setup_screen_waits_for_it)
{
    Build();
    m_pFrontEnd->PreformeGameStart();
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    EXPECT_FALSE(m_pFrontEnd->IsLaunching());
    // On the screen the player chooses a country; the update after the choice launches.
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    EXPECT_FALSE(m_pFrontEnd->IsLaunching());
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_STREQ(m_pFrontEnd->GetLaunchCountry().GetTag(), "SRN");
}

TEST_F(front_end_on_sample_world, exit_disables_the_menu_and_asks_to_quit_once_or_twice_alike)
{
    Build();
    for (int32_t i = 0; i < 2; ++i)
    {
        Click(CFrontEnd::MAIN_MENU_WINDOW, CFrontEnd::EXIT_BUTTON);
        EXPECT_TRUE(m_pFrontEnd->IsQuitRequested());
        for (char const* pName : CFrontEnd::MENU_BUTTONS)
        {
            EXPECT_EQ(Button(CFrontEnd::MAIN_MENU_WINDOW, pName)->GetState(), BUTTON_DISABLED) << pName;
        }
        EXPECT_EQ(m_Mouse.GetCursor(), CFrontEnd::BUSY_CURSOR);
    }
}

// An interface without the front end's windows: the front end runs, its screens do nothing, nothing crashes.
TEST_F(front_end_on_sample_world, without_its_windows_the_front_end_still_runs_and_launches)
{
    Build("guitypes = {\n}\n");
    EXPECT_EQ(m_pFrontEnd->GetBackgroundWindow(), nullptr);
    EXPECT_EQ(Window(CFrontEnd::MAIN_MENU_WINDOW), nullptr);
    m_pFrontEnd->Idle();
    auto* const pMenu = dynamic_cast<CFrontEndState*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_MAIN_MENU));
    ASSERT_NE(pMenu, nullptr);
    pMenu->SinglePlayer();
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_GAME_SETUP);
    m_pFrontEnd->Idle();
    // Without shields the player's choice comes from the map.
    CGameSetup* const pSetup = SetupScreen();
    pSetup->SelectBookmark(*CBookmarkDatabase::AccessInstance()->Find(CString("BM_BREVAINE_WAR")));
    m_pFrontEnd->Idle();
    EXPECT_TRUE(pSetup->GetShortcutShields().empty());
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    pSetup->OnProvinceClicked(pGame->GetProvince(pGame->GetCountry(Tag("SRN"))->GetCapital()));
    m_pFrontEnd->Idle();
    pSetup->Start();
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->IsHandOverDue());
    EXPECT_STREQ(m_pFrontEnd->GetLaunchCountry().GetTag(), "SRN");
    pMenu->EndGame();
    EXPECT_TRUE(m_pFrontEnd->IsQuitRequested());
}
} // namespace
