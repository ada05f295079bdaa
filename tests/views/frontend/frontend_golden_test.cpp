// The main menu and the game setup screen on the sample interface, drawn through the system's OpenGL at 1280 x 1024
// and driven by mouse clicks at their buttons, compared with reference pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/session/headlessgame.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/frontend/credits.h"
#include "views/frontend/frontend.h"
#include "views/frontend/frontendpicture.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/multiplayermenu.h"
#include "views/frontend/settingsscreen.h"
#include "views/frontend/setupbookmarks.h"
#include "views/frontend/setuprows.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"

namespace
{
using frontendpicture::Crop;
using frontendpicture::SCrop;

// The main menu with the map around it; where the setup screen lies, with the bookmark's shields along the bottom.
constexpr SCrop kMenuCrop{320, 256, 640, 512};
constexpr SCrop kSetupCrop{320, 200, 640, 800};
constexpr SCrop kRelationShieldsCrop{1024, 16, 160, 128};
constexpr SCrop kManyEnemiesCrop{1024, 16, 256, 128};

class FrontEndOnScreen : public frontendpicture::FrontEndPicture
{
protected:
    FrontEndOnScreen() : FrontEndPicture("frontend", true) {}

    // A click over the middle of the window's button.
    void ClickAt(char const* pWindow, char const* pButton)
    {
        TWindow* const pFound = m_pFrontEnd->GetSubWindow(pWindow);
        ASSERT_NE(pFound, nullptr) << pWindow;
        TButton* const pTarget = pFound->GetButton(CString(pButton));
        ASSERT_NE(pTarget, nullptr) << pButton;
        ClickObject(pTarget, CPoint<int>(120, 14));
    }
};
} // namespace

// The player opens single player, clicks the Brevaine War bookmark and the shield of Serrane, and starts.
TEST_F(FrontEndOnScreen, TheMainMenuAndTheSetupScreenWithABookmarkAndACountryMatchTheirPictures)
{
    Mvask::ExpectGolden(Crop(Frame(), kMenuCrop), "frontend_main_menu", "views/frontend");
    ClickAt(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_GAME_SETUP);
    auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP));
    ASSERT_NE(pSetup, nullptr);
    Frame();
    CSetupBookmarkEntry* pBrevaine = nullptr;
    for (CSetupBookmarkEntry* pRow : pSetup->GetBookmarkRows())
    {
        pBrevaine = pRow->GetBookmark().GetNameKey() == CString("BM_BREVAINE_WAR") ? pRow : pBrevaine;
    }
    ASSERT_NE(pBrevaine, nullptr);
    ClickObject(pBrevaine->GetButton(), CPoint<int>(20, 10));
    Frame();
    ASSERT_EQ(pSetup->GetShortcutShields().size(), 5u);
    ASSERT_TRUE(pSetup->GetShortcutCountries().front().IsTag("SRN"));
    ClickObject(pSetup->GetShortcutShields().front(), CPoint<int>(18, 18));
    Frame();
    EXPECT_STREQ(pSetup->GetChosenCountry().GetTag(), "SRN");
    Mvask::ExpectGolden(Crop(Frame(), kSetupCrop), "frontend_game_setup", "views/frontend");
    // Serrane's enemies and ally, each shield with its country's flag, at the top right of the screen.
    ASSERT_EQ(pSetup->GetWarShields().size(), 2u);
    ASSERT_EQ(pSetup->GetAllyShields().size(), 1u);
    Mvask::ExpectGolden(Crop(Frame(), kRelationShieldsCrop), "frontend_setup_relation_shields", "views/frontend");
    ClickAt(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    // The start command executes in the session's step of the next frame, whose update launches.
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->ReadyForGameStart());
    EXPECT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_STREQ(m_pFrontEnd->GetLaunchCountry().GetTag(), "SRN");
}

// Serrane at war with every country it is not allied with: its fifteen enemies' shields close up to a quarter of
// their offset and shrink with it, each drawn whole, a small shield beside the next, not cut to a sliver of a large
// one; its ally's shield keeps the war shields' own scale.
TEST_F(FrontEndOnScreen, ManyEnemiesStandAsWholeSmallShields)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry* const pSerrane = CGameSetup::FindCountry(CCountryDataBase::AccessInstance()->GetTag("SRN"));
    ASSERT_NE(pSerrane, nullptr);
    CWar war;
    std::vector<CDiplomacyStatus*> atWar;
    for (CCountry* pOther : pGame->GetCountries())
    {
        CDiplomacyStatus* const pStatus =
            pOther != nullptr && pOther != pSerrane ? pSerrane->GetRelation(pOther->GetCountryTag()) : nullptr;
        if (pStatus != nullptr && !pStatus->HasWar() && !pStatus->HasAlliance())
        {
            pStatus->SetWar(&war);
            atWar.push_back(pStatus);
        }
    }
    Frame();
    ClickAt(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP));
    ASSERT_NE(pSetup, nullptr);
    pSetup->OnProvinceClicked(pGame->GetProvince(pSerrane->GetCapital()));
    Frame();
    std::vector<CRZIcon*> const shields = pSetup->GetWarShields();
    Mvask::SPicture const picture = Crop(Frame(), kManyEnemiesCrop);
    for (CDiplomacyStatus* pStatus : atWar)
    {
        pStatus->SetWar(nullptr);
    }
    ASSERT_EQ(shields.size(), 15u);
    for (CRZIcon* pShield : shields)
    {
        EXPECT_FLOAT_EQ(pShield->GetScale(), 0.125f) << "half the war shields' scale, halved twice";
    }
    ASSERT_EQ(pSetup->GetAllyShields().size(), 1u);
    EXPECT_FLOAT_EQ(pSetup->GetAllyShields().front()->GetScale(), 0.5f);
    Mvask::ExpectGolden(picture, "frontend_setup_many_enemies", "views/frontend");
}

// The multiplayer menu as its button opens it, the naming window of a join by address, and the connection log after
// a join to an address that names no machine.
TEST_F(FrontEndOnScreen, TheMultiplayerMenuItsNamingWindowAndAFailedJoinMatchTheirPictures)
{
    Frame();
    ClickAt(CFrontEnd::MAIN_MENU_WINDOW, "multi_player_button");
    ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
    Mvask::ExpectGolden(Crop(Frame(), SCrop{440, 272, 400, 480}), "frontend_multiplayer_menu", "views/frontend");
    ClickAt(CMultiplayerMenuView::MENU_WINDOW, "join_direct");
    auto* const pNaming = dynamic_cast<CFixedWindow*>(
        dynamic_cast<CMultiplayerMenuView*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_MULTIPLAYER_MENU))->GetNamingWindow());
    ASSERT_NE(pNaming, nullptr);
    ASSERT_TRUE(pNaming->IsShown());
    CEditBox* const pAddress = pNaming->GetEditBox(CString("edit"));
    ASSERT_NE(pAddress, nullptr);
    pAddress->SetString(CString("no.such.host.invalid"));
    pAddress->UpdateEditSprite();
    Mvask::ExpectGolden(Crop(Frame(), SCrop{440, 412, 400, 200}), "frontend_join_address", "views/frontend");
    // The naming window is no sub window of the background: its button is clicked where it is drawn.
    TButton* const pOk = pNaming->GetButton(CString("ok_host_button"));
    ASSERT_NE(pOk, nullptr);
    ClickObject(pOk, CPoint<int>(40, 14));
    ASSERT_TRUE(m_pFrontEnd->GetSubWindow(CMultiplayerMenuView::CONNECT_WINDOW)->IsShown());
    Mvask::ExpectGolden(Crop(Frame(), SCrop{440, 352, 400, 320}), "frontend_join_failed", "views/frontend");
}

// The credits as their button opens them, twelve seconds into the scrolling.
TEST_F(FrontEndOnScreen, TheCreditsMatchTheirPicture)
{
    Frame();
    double fNow = 0.0;
    auto* const pCredits = dynamic_cast<CCreditsScreen*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_CREDITS));
    ASSERT_NE(pCredits, nullptr);
    pCredits->SetTimeSource([&fNow] { return fNow; });
    ClickAt(CFrontEnd::MAIN_MENU_WINDOW, "credits_button");
    ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_CREDITS);
    ASSERT_FALSE(pCredits->GetLines().empty());
    fNow = 12.0;
    Mvask::ExpectGolden(Crop(Frame(), SCrop{320, 0, 640, 1024}), "frontend_credits", "views/frontend");
}

// A hosted lobby: Alice's own row and Bob's with kick and ban, each with the flag of the country its player took, the
// count of players, and the chat with the screen's notices and a line of Bob's.
TEST_F(FrontEndOnScreen, TheMultiplayerLobbyWithTwoPlayersAndChatMatchesItsPicture)
{
    Frame();
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(CString("Alice"), CSessionConfiguration(), true));
    m_pFrontEnd->SetLobbyState(CFrontEndView::LOBBY_HOSTING);
    m_pFrontEnd->ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_GAME_SETUP);
    Frame();
    CSession& Session = m_pGame->AccessSession();
    Session.Post(new CAddPlayer(CString("Bob"), 2, true));
    Frame();
    CCountryDataBase const& Countries = *CCountryDataBase::AccessInstance();
    Session.Post(new CSetCountryControllerCommand(Countries.GetTag("SRN"), CCountryTag(), 1));
    Session.Post(new CSetCountryControllerCommand(Countries.GetTag("CRV"), CCountryTag(), 2));
    Frame();
    auto* const pChat = dynamic_cast<CChatBuffer*>(CReferenceObject::GetObjectFromID(CHATBUFFER_ID, CString()));
    ASSERT_NE(pChat, nullptr);
    Session.Post(new CChatBuffer::CSendChatMessage(
        std::make_unique<CStandardChatMessage>(CString("Good morning. I take Corvalle."), CString("Bob")), pChat,
        CString()));
    auto* const pSetup = dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP));
    ASSERT_NE(pSetup, nullptr);
    Frame();
    ASSERT_EQ(pSetup->GetPlayerRows().size(), 2u);
    EXPECT_TRUE(pSetup->GetPlayerRows()[0]->GetHuman().GetCountryTag().IsTag("SRN"));
    EXPECT_TRUE(pSetup->GetPlayerRows()[1]->GetHuman().GetCountryTag().IsTag("CRV"));
    ASSERT_EQ(pSetup->GetChatLines().size(), 5u);
    Mvask::ExpectGolden(Crop(Frame(), kSetupCrop), "frontend_lobby", "views/frontend");
    Session.Post(new CAddPlayer(CString("Bob"), 2, false));
    Session.Post(new CAddPlayer(CString("Alice"), 1, false));
    m_pFrontEnd->Idle();
    m_pFrontEnd->SetLobbyState(CFrontEndView::LOBBY_SINGLE_PLAYER);
}

// The settings screen as the main menu's button opens it, each of its four panes chosen by its tab.
TEST_F(FrontEndOnScreen, EachPaneOfTheSettingsScreenMatchesItsPicture)
{
    Frame();
    ClickAt(CFrontEnd::MAIN_MENU_WINDOW, "settings_button");
    ASSERT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_SETTINGS);
    auto* const pSettings = dynamic_cast<CSettingsScreen*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_SETTINGS));
    ASSERT_NE(pSettings, nullptr);
    CFixedWindow* const pWindow = pSettings->GetWindow().Get();
    ASSERT_NE(pWindow, nullptr);
    struct SPane
    {
        char const* m_pTab;
        char const* m_pPicture;
    };
    SPane const panes[] = {{"settings_tab_1", "settings_game"},
                           {"settings_tab_2", "settings_video"},
                           {"settings_tab_3", "settings_audio"},
                           {"settings_tab_4", "settings_controls"}};
    for (SPane const& pane : panes)
    {
        ClickObject(pWindow->GetButton(CString(pane.m_pTab)), CPoint<int>(60, 14));
        Mvask::ExpectGolden(Crop(Frame(), SCrop{330, 282, 620, 460}), pane.m_pPicture, "views/frontend");
    }
}
