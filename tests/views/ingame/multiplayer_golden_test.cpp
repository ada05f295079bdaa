// The windows of a launched multiplayer game on the in-game screen of the sample game played as SRN, drawn through the
// system's OpenGL at 1280 x 1024 on the sample interface and compared with reference pictures: the lobby in which the
// players meet before the game starts, and the dialog of a lost player. Neither window changes the game but through
// the commands it posts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/networksettings.h"
#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "game/session/headlessgame.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamelobby.h"
#include "views/ingame/multiplayerhandler.h"
#include "views/ingame/panelwindow.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

CCountryTag TagOf(char const* pTag)
{
    return CCountryDataBase::AccessInstance()->GetTag(pTag);
}

uint64_t Digest()
{
    return ComputeDigest(*CCurrentGameState::AccessInstance());
}

// The window with a margin of the screen around it.
Mvask::SPicture WindowPicture(Mvask::SPicture const& Full, CFixedWindow& Window)
{
    CVector2<short> const Corner = Window.GetScreenPosition();
    CVector2<int> const Size = Window.GetSize();
    return Crop(Full, Corner.x - 20, Corner.y - 20, Size.x + 40, Size.y + 40);
}

// A multiplayer game of two humans, Alice at this machine (SRN, the host's machine 1) and Bob at machine 2 (CRV),
// whose humans are put back when the screen goes.
class MultiplayerOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    explicit MultiplayerOnScreen(char const* pName) : CInGameOnScreen(pName) { m_bMultiplayer = true; }

    void BeforeBuild() override
    {
        m_bGameChanged = true;
        m_SavedHumans = Game().GetHumans();
        m_SavedPlayer = Game().GetPlayer();
        m_SavedPorts = AccessMultiplayerPorts();
        AccessMultiplayerPorts().m_nIngamePort = 0;
        Game().AccessHumans().RemoveAll();
        for (auto const& [pName, nMachine, pTag] : {std::tuple{"Alice", 1, "SRN"}, std::tuple{"Bob", 2, "CRV"}})
        {
            CHuman Human(CString(pName), nMachine);
            Human.SetCountryTag(TagOf(pTag));
            Game().AccessHumans().Append(Human);
        }
    }
    void FreeScreen() override
    {
        CInGameOnScreen::FreeScreen();
        if (!m_bGameChanged)
        {
            return;
        }
        m_bGameChanged = false;
        m_pGame->SetPostHook({});
        Game().AccessHumans() = m_SavedHumans;
        Game().SetPlayer(m_SavedPlayer);
        AccessMultiplayerPorts() = m_SavedPorts;
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }

    CList<CHuman> m_SavedHumans;
    CCountryTag m_SavedPlayer;
    SMultiplayerPorts m_SavedPorts;
    bool m_bGameChanged = false;
};

// The host's idler as the launch of the game makes it: given the launched game's settings before its interface, it
// opens the lobby over the paused game.
class IngameLobbyOnScreen : public MultiplayerOnScreen
{
protected:
    IngameLobbyOnScreen() : MultiplayerOnScreen("ingamelobby") {}

    void BeforeInterface() override
    {
        CVersion const Version(CString("lobby picture"));
        CSessionConfiguration const Session(CString("LobbySession"), CString("localhost"), 0, CString("game"), 0,
                                            SESSION_TYPE_LOBBY_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN, Version,
                                            true);
        m_pIdler->SetLobbyConfiguration(CMultiplayerConfiguration(CString("Alice"), Session, true), Version);
        m_nDigestBefore = Digest();
    }

    uint64_t m_nDigestBefore = 0;
};

// The host has arrived and Bob is awaited: the start button stays disabled. Alice types a line into the chat. Once
// Bob arrives the host starts the game with a click, and the lobby goes; the game's digest stays as it was.
TEST_F(IngameLobbyOnScreen, TheHostWaitingForOnePlayerMatchesItsPicture)
{
    CIngameLobbyView* const pLobby = m_pIdler->GetIngameLobby();
    ASSERT_NE(pLobby, nullptr);
    ASSERT_TRUE(pLobby->IsShown());
    EXPECT_TRUE(m_pIdler->IsPaused());
    CFixedWindow* const pWindow = pLobby->GetWindow();
    ASSERT_NE(pWindow, nullptr);
    Frame();
    ASSERT_EQ(pLobby->GetWaiting(), (std::vector<CString>{CString("Bob")}));
    for (char const c : std::string("Good evening, Bob."))
    {
        m_pIdler->QueueInput(CInputEvent(CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::CHARACTER_MESSAGE)));
    }
    int32_t const nChatBefore = m_pIdler->GetChatBuffer()->GetMessages().GetCount();
    m_pIdler->QueueInput(CInputEvent(CKeyEvent('\r', CKeyEvent::CHARACTER_MESSAGE)));
    Frame();
    EXPECT_EQ(m_pIdler->GetChatBuffer()->GetMessages().GetCount(), nChatBefore + 1);
    std::vector<std::string> const Lines = pLobby->GetChatLines();
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0], KeyString("WAITING_FOR_PLAYERS").GetCharPtr());
    EXPECT_NE(Lines[1].find("Good evening, Bob."), std::string::npos) << Lines[1];
    ASSERT_EQ(pLobby->GetPlayerRows().size(), 2u);
    struct SRow
    {
        char const* m_pName;
        int32_t m_nShieldState;
        bool m_bKick;
    };
    SRow const Rows[] = {{"Alice", BUTTON_UP, false}, {"Bob", BUTTON_DISABLED, true}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(Rows[i].m_pName);
        auto* const pRow = dynamic_cast<CFixedWindow*>(pLobby->GetPlayerRows()[i]->GetWindow());
        ASSERT_NE(pRow, nullptr);
        EXPECT_EQ(std::string(pRow->GetInstantTextBox(CString(CIngameLobbyView::ROW_NAME))->GetText().GetCharPtr()),
                  Rows[i].m_pName);
        EXPECT_EQ(static_cast<int32_t>(pRow->GetButton(CString(CIngameLobbyView::ROW_SHIELD))->GetState()),
                  Rows[i].m_nShieldState);
        EXPECT_EQ(pRow->GetButton(CString(CIngameLobbyView::ROW_KICK))->IsShown(), Rows[i].m_bKick);
    }
    EXPECT_EQ(pLobby->GetStartState(), BUTTON_DISABLED);
    Mvask::ExpectGolden(WindowPicture(Frame(), *pWindow), "ingame_lobby", "views/ingame");
    EXPECT_EQ(Digest(), m_nDigestBefore);

    // Bob's machine announces him; the host may start.
    pLobby->GetLobbySession()->Post(
        new CPlayerConnected(CString("Bob"), 2, true, CRef<CIngameLobby>(INGAMELOBBY, CString())));
    Frame();
    EXPECT_TRUE(pLobby->GetWaiting().empty());
    ASSERT_EQ(pLobby->GetStartState(), BUTTON_UP);
    TButton* const pStart = pWindow->GetButton(CString(CIngameLobbyView::START_BUTTON));
    ASSERT_NE(pStart, nullptr);
    ClickAt(*pStart);
    Frame();
    EXPECT_TRUE(pLobby->GameStarted());
    EXPECT_FALSE(pLobby->IsShown());
    EXPECT_NE(m_pIdler->GetMultiplayerHandler(), nullptr);
    EXPECT_EQ(Digest(), m_nDigestBefore);
}

// The running game of the two, started as the start command starts it; the game's own commands are heard and held
// back, so that only the windows could change the game.
class PlayerLostOnScreen : public MultiplayerOnScreen
{
protected:
    PlayerLostOnScreen() : MultiplayerOnScreen("playerlost") {}

    void BeforeInterface() override
    {
        m_pGame->AccessSession().AddToConnectionList(2);
        m_pGame->SetPostHook(
            [this](CCommand const& Command)
            {
                if (auto const* const pAdd = dynamic_cast<CAddPlayer const*>(&Command))
                {
                    m_Heard.push_back(std::string("addplayer ") + pAdd->GetName().GetCharPtr() +
                                      (pAdd->IsAdd() ? " joins" : " leaves"));
                }
                else if (auto const* const pComputer = dynamic_cast<CStartAICommand const*>(&Command))
                {
                    m_Heard.push_back(std::string("ai_will_do ") + pComputer->GetCountry().GetTag());
                }
                return false;
            });
    }

    std::vector<std::string> m_Heard;
};

// Bob's machine drops out: the handler shows the dialog naming him; a click on its computer button hands Corvalle to
// the computer and closes it. The game's digest is the same before the loss and after the answer.
TEST_F(PlayerLostOnScreen, OneLostPlayerMatchesItsPictureAndAIHandsHisCountryToTheComputer)
{
    m_pIdler->PreformeGameStart();
    CMultiplayerHandler* const pHandler = m_pIdler->GetMultiplayerHandler();
    ASSERT_NE(pHandler, nullptr);
    Frame();
    uint64_t const nBefore = Digest();
    m_pGame->AccessSession().RemoveFromConnectionList(2);
    m_pGame->AccessSession().NotifySessionChange(SESSION_INFO_CLIENTS_LOST);
    CFixedWindow* const pDialog = pHandler->GetWindow().Get();
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(pHandler->GetWindow().IsShown());
    EXPECT_EQ(pHandler->GetCountriesForComputer(), std::vector<CCountryTag>{TagOf("CRV")});
    CText Expected = KeyText("PLAYER_LOST_DESC");
    Expected.Set(CString("playername"), CString("Bob"));
    EXPECT_EQ(std::string(pDialog->GetInstantTextBox(CString(CMultiplayerHandler::DESCRIPTION))->GetText().GetCharPtr()),
              TextString(Expected).GetCharPtr());
    Mvask::ExpectGolden(WindowPicture(Frame(), *pDialog), "ingame_player_lost", "views/ingame");
    EXPECT_EQ(m_Heard, std::vector<std::string>{"addplayer Bob leaves"});
    EXPECT_EQ(Digest(), nBefore);

    TButton* const pComputer = pDialog->GetButton(CString(CMultiplayerHandler::QUIT_BUTTON));
    ASSERT_NE(pComputer, nullptr);
    EXPECT_EQ(std::string(pComputer->GetString().GetCharPtr()), CMultiplayerHandler::QUIT_CAPTION);
    ClickAt(*pComputer);
    Frame();
    EXPECT_FALSE(pHandler->GetWindow().IsShown());
    EXPECT_TRUE(pHandler->GetCountriesForComputer().empty());
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"addplayer Bob leaves", "ai_will_do CRV"}));
    EXPECT_EQ(Digest(), nBefore);
}
} // namespace
