// CMatchmakingScript: the matchmaking screen driven through its own windows, buttons and edit boxes.
#include "programs/rz5/matchmakingscript.h"

#include <cstdio>

#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/session/networkserver.h"
#include "engine/session/session.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamelistpanel.h"
#include "views/frontend/metaserverscreen.h"
#include "views/frontend/multiplayermenu.h"
#include "views/ingame/panelwindow.h"

namespace
{
// The joining machine asks for the game list again after so many frames while the game is not listed.
constexpr int32_t MATCHMAKING_REFRESH_FRAMES = 30;
// The colour code that starts a chat row of a user's line (notices and a line's later rows have others).
constexpr char MATCHMAKING_NAME_COLOUR[] = "\xA7Y";

// Each line is flushed at once, so a reader of standard output sees every event in the frame it
// happened in, even when the output is piped.
void Tell(std::string const& Line)
{
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}

// The text without its colour codes (the byte 0xA7 and the letter after it).
std::string Uncoloured(std::string const& Text)
{
    std::string Plain;
    for (size_t i = 0; i < Text.size(); ++i)
    {
        // A 0xA7 byte and the byte after it are both dropped; for "ab", 0xA7, 'R', "c" the result
        // is "abc". A 0xA7 as the last byte just ends the loop.
        if (static_cast<unsigned char>(Text[i]) == 0xA7)
        {
            ++i;
            continue;
        }
        Plain += Text[i];
    }
    return Plain;
}

CFixedWindow* WindowOf(CPanelWindow* pPanel)
{
    // These helpers pass null through, so a caller can chain the lookups and test only the widget
    // it ends with.
    return pPanel != nullptr ? pPanel->Get() : nullptr;
}

TButton* ButtonIn(CFixedWindow* pWindow, char const* pName)
{
    return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
}

CEditBox* EditIn(CFixedWindow* pWindow, char const* pName)
{
    return pWindow != nullptr ? pWindow->GetEditBox(CString(pName)) : nullptr;
}

CMetaserverInterface* ScreenOf(CFrontEnd& FrontEnd)
{
    // Null both when the front end has no matchmaking view and when that view is not a
    // CMetaserverInterface.
    return dynamic_cast<CMetaserverInterface*>(FrontEnd.GetView(CFrontEndView::VIEW_MATCHMAKING));
}
} // namespace

// Splits at the first colon: "bob:pw" gives "bob" and "pw", "a:b:c" gives "a" and "b:c", "bob:"
// gives an empty password and true, while ":pw" or text without a colon gives false and leaves
// both outputs untouched.
bool CMatchmakingScript::ReadAccount(std::string const& Text, std::string& Name, std::string& Password)
{
    size_t const nColon = Text.find(':');
    if (nColon == std::string::npos || nColon == 0)
    {
        return false;
    }
    Name = Text.substr(0, nColon);
    Password = Text.substr(nColon + 1);
    return true;
}

bool CMatchmakingScript::Fail(char const* pWhat, std::string const& Detail)
{
    // Always returns false, so each caller can end with "return Fail(...)" and pass the stop
    // straight back through Frame to its caller.
    std::fprintf(stderr, "The scripted matchmaking cannot go on: %s %s\n", pWhat, Detail.c_str());
    return false;
}

bool CMatchmakingScript::Frame(CFrontEnd& FrontEnd)
{
    // The menu step needs no matchmaking screen yet, so it runs before the screen lookup below.
    if (m_eStep == STEP_MENU)
    {
        return EnterScreen(FrontEnd);
    }
    if (m_eStep == STEP_LOBBY)
    {
        // Once in the lobby this script only returns true; IsInLobby tells the caller to hand over
        // to the lobby script.
        return true;
    }
    // The screen is looked up again on every frame rather than kept, so a view that went away
    // stops the script here.
    CMetaserverInterface* const pScreen = ScreenOf(FrontEnd);
    if (pScreen == nullptr)
    {
        return Fail("no screen", "matchmaking");
    }
    // Hosting and joining are watched before the current-view test below, because success in both
    // means the front end has left the matchmaking screen.
    if (m_eStep == STEP_HOSTING)
    {
        return WatchHosting(FrontEnd);
    }
    if (m_eStep == STEP_JOINING)
    {
        return WatchJoining(FrontEnd);
    }
    if (FrontEnd.GetCurrentState() != CFrontEndView::VIEW_MATCHMAKING)
    {
        return Fail("left the matchmaking screen for another", "screen");
    }
    // From the channel step on, every frame prints the new chat rows, and the flag latches: once
    // another user's line was seen, it stays set for the await step.
    if (m_eStep != STEP_LOGGING_IN && TellChat(*pScreen))
    {
        m_bOthersLineSeen = true;
    }
    switch (m_eStep)
    {
    case STEP_LOGGING_IN:
        return WatchLogin(*pScreen);
    case STEP_CHANNEL:
        return Chat(*pScreen);
    case STEP_AWAIT_CHAT:
        if (m_bOthersLineSeen)
        {
            // The same chat wait leads either to creating a game or to watching the list for the
            // creator named in the options.
            m_eStep = m_Options.m_bCreate ? STEP_CREATE : STEP_LIST;
        }
        return true;
    case STEP_CREATE:
        return CreateGame(*pScreen);
    case STEP_LIST:
        return ListGames(*pScreen);
    default:
        return true;
    }
}

// The main menu's multiplayer button, the menu's matchmaking button, then the account typed into the login window
// and its button pressed.
bool CMatchmakingScript::EnterScreen(CFrontEnd& FrontEnd)
{
    TButton* const pMultiplayer = ButtonIn(dynamic_cast<CFixedWindow*>(FrontEnd.GetSubWindow(CFrontEnd::MAIN_MENU_WINDOW)),
                                           "multi_player_button");
    if (pMultiplayer == nullptr)
    {
        return Fail("no button", "multi_player_button");
    }
    // The clicks act within this call: the multiplayer menu's window must exist right after this
    // click for the next lookup to find its button.
    pMultiplayer->NotifyClicked();
    TWindow* const pMenu = FrontEnd.GetSubWindow(CMultiplayerMenuView::MENU_WINDOW);
    TButton* const pMatchmaking = pMenu != nullptr ? pMenu->GetButton(CString("metaserver")) : nullptr;
    if (pMatchmaking == nullptr)
    {
        return Fail("no button", "metaserver");
    }
    pMatchmaking->NotifyClicked();
    CMetaserverInterface* const pScreen = ScreenOf(FrontEnd);
    // The second click must have switched the front end to the matchmaking view in this same
    // frame, or the script stops.
    if (pScreen == nullptr || FrontEnd.GetCurrentState() != CFrontEndView::VIEW_MATCHMAKING)
    {
        return Fail("no screen", "matchmaking");
    }
    CFixedWindow* const pLogin = WindowOf(pScreen->GetWindow(CMetaserverInterface::LOGIN_WINDOW));
    CEditBox* const pName = EditIn(pLogin, CMetaserverInterface::LOGIN_NAME_EDIT);
    CEditBox* const pPassword = EditIn(pLogin, CMetaserverInterface::LOGIN_PASSWORD_EDIT);
    TButton* const pButton = ButtonIn(pLogin, "LoginButton");
    if (pName == nullptr || pPassword == nullptr || pButton == nullptr)
    {
        return Fail("no login boxes or button in", CMetaserverInterface::LOGIN_WINDOW);
    }
    // The account is typed into the boxes exactly as a user would, and the login button is
    // pressed; its answer is waited for on the following frames.
    pName->SetString(CString(m_Options.m_User.c_str()));
    pPassword->SetString(CString(m_Options.m_Password.c_str()));
    pButton->NotifyClicked();
    m_eStep = STEP_LOGGING_IN;
    return true;
}

bool CMatchmakingScript::WatchLogin(CMetaserverInterface& Screen)
{
    CLoginHandler const* const pLogin = Screen.GetLoginHandler();
    // A missing login handler is treated like a query that has not yet succeeded.
    ELoginResponceTypes const eStatus = pLogin != nullptr ? pLogin->GetLoginStatus() : LOGIN_QUERY_FAILED;
    if (eStatus == LOGIN_OK)
    {
        Tell("logged in as " + std::string(Screen.GetUserName().GetCharPtr()));
        // The name the screen reports becomes the player's name handed to the lobby script.
        m_Lobby.m_Name = Screen.GetUserName().GetCharPtr();
        m_eStep = STEP_CHANNEL;
        return true;
    }
    // A refused login, or no server to ask: the result text says which.
    std::string const Result = Screen.GetLoginResult().GetCharPtr();
    // Any status other than OK and LOGIN_QUERY_FAILED stops the script. LOGIN_QUERY_FAILED with a
    // handler keeps waiting. With no handler, the script stops only if the result text is not
    // empty; with an empty text it waits for another frame.
    if (eStatus != LOGIN_QUERY_FAILED || (pLogin == nullptr && !Result.empty()))
    {
        return Fail("the login failed:", Result);
    }
    return true;
}

// The line typed into the chat window and sent with its button once another user is in "GENERAL".
bool CMatchmakingScript::Chat(CMetaserverInterface& Screen)
{
    CChannelHandler* const pChannels = Screen.GetChannelHandler();
    // Until the chat has joined "GENERAL", each frame just returns true and the check is repeated
    // on the next one.
    if (pChannels == nullptr || pChannels->GetCurrentChannel() != "GENERAL" || !pChannels->AccessChat().IsInChannel())
    {
        return true;
    }
    bool bOther = false;
    // Names are compared without colour codes; one member whose name differs from the account's is
    // enough. With members "me" and "me" and our own name "me", bOther stays false and the script
    // keeps waiting.
    for (std::string const& Member : pChannels->GetMemberNames())
    {
        bOther = bOther || Uncoloured(Member) != m_Lobby.m_Name;
    }
    if (!bOther)
    {
        return true;
    }
    CChatMessagehandler& ChatPanel = pChannels->AccessChat();
    CFixedWindow* const pWindow = ChatPanel.AccessWindow().Get();
    CEditBox* const pEdit = EditIn(pWindow, CChatMessagehandler::EDIT_BOX);
    TButton* const pSend = ButtonIn(pWindow, CChatMessagehandler::SEND_BUTTON);
    if (pEdit == nullptr || pSend == nullptr)
    {
        return Fail("no chat box or button in", CChatMessagehandler::CHAT_WINDOW);
    }
    // The line goes through the chat window's own box and send button, so it takes the same path
    // as a typed line.
    pEdit->SetString(CString(m_Options.m_Chat.c_str()));
    pSend->NotifyClicked();
    Tell("chat said in GENERAL: " + m_Options.m_Chat);
    m_eStep = STEP_AWAIT_CHAT;
    return true;
}

bool CMatchmakingScript::TellChat(CMetaserverInterface& Screen)
{
    CChannelHandler* const pChannels = Screen.GetChannelHandler();
    if (pChannels == nullptr)
    {
        return false;
    }
    // The rows are copied, and only those past m_nChatRowsTold are printed. If the list has shrunk
    // below that count, nothing is printed and the count drops to the new size.
    std::vector<std::string> const Rows = pChannels->AccessChat().GetLines();
    bool bOthers = false;
    for (size_t i = m_nChatRowsTold; i < Rows.size(); ++i)
    {
        Tell("chat row: " + Uncoloured(Rows[i]));
        // A row counts as another user's line only if it starts with the name colour code and does
        // not contain our own chat text. That keeps the echo of our own line, or its first row,
        // from counting.
        bool const bLine = Rows[i].rfind(MATCHMAKING_NAME_COLOUR, 0) == 0;
        bOthers = bOthers || (bLine && Rows[i].find(m_Options.m_Chat) == std::string::npos);
    }
    m_nChatRowsTold = Rows.size();
    return bOthers;
}

// The main window's create button, the password box ticked and filled when there is a password, the start button.
bool CMatchmakingScript::CreateGame(CMetaserverInterface& Screen)
{
    // The create window is looked up only after this click, because the click is what opens it.
    TButton* const pCreate = ButtonIn(WindowOf(Screen.GetWindow(CMetaserverInterface::MAIN_WINDOW)), "CreateGame");
    if (pCreate == nullptr)
    {
        return Fail("no button", "CreateGame");
    }
    pCreate->NotifyClicked();
    CFixedWindow* const pWindow = WindowOf(Screen.GetWindow(CMetaserverInterface::CREATE_WINDOW));
    CEditBox* const pName = EditIn(pWindow, CMetaserverInterface::GAME_NAME_EDIT);
    TButton* const pStart = ButtonIn(pWindow, "StartGameButton");
    if (pName == nullptr || pStart == nullptr)
    {
        return Fail("no game name box or start button in", CMetaserverInterface::CREATE_WINDOW);
    }
    if (!m_Options.m_GamePassword.empty())
    {
        // pWindow is not null here, since pName was found in it.
        CCheckBox* const pUse = pWindow->GetCheckbox(CString(CMetaserverInterface::USE_PASSWORD_BOX));
        CEditBox* const pPassword = EditIn(pWindow, CMetaserverInterface::GAME_PASSWORD_EDIT);
        if (pUse == nullptr || pPassword == nullptr)
        {
            return Fail("no password box in", CMetaserverInterface::CREATE_WINDOW);
        }
        pUse->SetDown();
        pPassword->SetString(CString(m_Options.m_GamePassword.c_str()));
    }
    // The script types no game name; it reports whatever the name box already holds, read before
    // the start click.
    std::string const Name = pName->GetString().GetCharPtr();
    pStart->NotifyClicked();
    Tell("game announced: " + Name + (m_Options.m_GamePassword.empty() ? "" : " with a password"));
    m_eStep = STEP_HOSTING;
    return true;
}

// The server's confirmation opens the lobby this machine hosts.
bool CMatchmakingScript::WatchHosting(CFrontEnd& FrontEnd)
{
    // The script waits as long as needed for the server's confirmation to switch the front end to
    // game setup with a session.
    if (FrontEnd.GetCurrentState() != CFrontEndView::VIEW_GAME_SETUP || FrontEnd.GetSession() == nullptr)
    {
        return true;
    }
    // A session whose server is not a listening CNetworkServer stops the run, because no one could
    // join it.
    auto const* const pServer = dynamic_cast<CNetworkServer const*>(FrontEnd.GetSession()->GetServer());
    if (pServer == nullptr || !pServer->IsListening())
    {
        return Fail("the host does not listen on its", "port");
    }
    Tell("lobby hosted on port " + std::to_string(pServer->GetBoundPort()));
    m_eStep = STEP_LOBBY;
    return true;
}

// The game list's refresh until the creator's game is listed; its row picked, the join button, and in the password
// window the wrong password and then the right one.
bool CMatchmakingScript::ListGames(CMetaserverInterface& Screen)
{
    CGameList* const pGames = Screen.GetGameList();
    if (pGames == nullptr)
    {
        return true;
    }
    CFixedWindow* const pActions = pGames->AccessActionWindow().Get();
    CStandardlistbox* const pList = pGames->GetList();
    TButton* const pRefresh = ButtonIn(pActions, CGameList::REFRESH_BUTTON);
    TButton* const pJoin = ButtonIn(pActions, CGameList::JOIN_BUTTON);
    if (pList == nullptr || pRefresh == nullptr || pJoin == nullptr)
    {
        return Fail("no game list or its buttons in", CGameList::ACTION_WINDOW);
    }
    CGameSelectionOption* pFound = nullptr;
    // The loop does not break, so when several rows have the wanted creator the last one is
    // picked.
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pOption = dynamic_cast<CGameSelectionOption*>(pRow);
        if (pOption != nullptr && pOption->GetGame() != nullptr &&
            std::string(pOption->GetGame()->GetCreator().GetCharPtr()) == m_Options.m_JoinCreator)
        {
            pFound = pOption;
        }
    }
    if (pFound == nullptr)
    {
        // The counter is tested before it is decremented. It starts at 0, so the first frame
        // without a match clicks refresh and sets it to 30. The next 30 frames see 30 down to 1
        // and do not click; the 31st sees 0 and clicks again.
        if (m_nFramesSinceRefresh-- <= 0)
        {
            m_nFramesSinceRefresh = MATCHMAKING_REFRESH_FRAMES;
            pRefresh->NotifyClicked();
        }
        return true;
    }
    CGameInfo const& Game = *pFound->GetGame();
    Tell("game listed: " + std::string(Game.GetName().GetCharPtr()) + " by " + Game.GetCreator().GetCharPtr() +
         " on port " + std::to_string(Game.GetGamePort()) + (Game.GetPassword().IsEmpty() ? "" : " with a password"));
    auto* const pRowWindow = dynamic_cast<CFixedWindow*>(pFound->GetWindow());
    CCheckBox* const pPick = pRowWindow != nullptr ? pRowWindow->GetCheckbox(CString(CGameSelectionOption::ROW_BUTTON))
                                                   : nullptr;
    if (pPick == nullptr)
    {
        return Fail("no button", CGameSelectionOption::ROW_BUTTON);
    }
    // The row is selected through its own checkbox, as a click on the row would do.
    pPick->SetDown();
    // The step changes before the join clicks, so from the next frame WatchJoining judges the
    // outcome.
    m_eStep = STEP_JOINING;
    // The password window's widgets are looked up before the join click; they are only used when
    // the game has a password.
    CFixedWindow* const pPassword = WindowOf(Screen.GetWindow(CMetaserverInterface::PASSWORD_WINDOW));
    CEditBox* const pTyped = EditIn(pPassword, CMetaserverInterface::GAME_NAME_EDIT);
    TButton* const pConfirm = ButtonIn(pPassword, "JoinGameButton");
    if (Game.GetPassword().IsEmpty())
    {
        // Joined at once: the join waits here for the host's answers, as the button does.
        pJoin->NotifyClicked();
        return true;
    }
    // For a game with a password, the join click opens the password window instead of joining.
    pJoin->NotifyClicked();
    if (pTyped == nullptr || pConfirm == nullptr || !Screen.GetWindow(CMetaserverInterface::PASSWORD_WINDOW)->IsShown())
    {
        return Fail("no password window shown:", CMetaserverInterface::PASSWORD_WINDOW);
    }
    // When a wrong password is given, it is tried first and must be refused before the right one
    // is typed.
    if (!m_Options.m_WrongPassword.empty())
    {
        pTyped->SetString(CString(m_Options.m_WrongPassword.c_str()));
        pConfirm->NotifyClicked();
        // The window stays, its box telling the refusal.
        std::string const Told = pTyped->GetString().GetCharPtr();
        // The refusal is checked in this same frame: the box must now hold the text of
        // KeyString("BAD PASSWORD"), and the window must still be shown.
        if (Told != KeyString("BAD PASSWORD").GetCharPtr() || !Screen.GetWindow(CMetaserverInterface::PASSWORD_WINDOW)->IsShown())
        {
            return Fail("the wrong password was not refused:", Told);
        }
        Tell("password refused: BAD PASSWORD shown");
    }
    // After the right password is confirmed, WatchJoining sees whether the lobby opened.
    pTyped->SetString(CString(m_Options.m_GamePassword.c_str()));
    pConfirm->NotifyClicked();
    return true;
}

// The multiplayer menu connected to the game's host: its lobby shows.
bool CMatchmakingScript::WatchJoining(CFrontEnd& FrontEnd)
{
    if (FrontEnd.GetCurrentState() == CFrontEndView::VIEW_GAME_SETUP && FrontEnd.GetSession() != nullptr)
    {
        Tell("joined the lobby of " + m_Options.m_JoinCreator);
        m_eStep = STEP_LOBBY;
        return true;
    }
    // A return to the matchmaking view means the password was refused or the join did not happen.
    if (FrontEnd.GetCurrentState() == CFrontEndView::VIEW_MATCHMAKING)
    {
        return Fail("the join was not made:", "the password was refused or the game not joined");
    }
    auto* const pMenu = dynamic_cast<CMultiplayerMenuView*>(FrontEnd.GetView(CFrontEndView::VIEW_MULTIPLAYER_MENU));
    // A multiplayer menu with no session means the connection to the host failed; the menu's log
    // lines, joined with spaces, become the detail on standard error.
    if (FrontEnd.GetCurrentState() == CFrontEndView::VIEW_MULTIPLAYER_MENU && pMenu != nullptr &&
        FrontEnd.GetSession() == nullptr)
    {
        std::string Log;
        for (CString const& Line : pMenu->GetLogLines())
        {
            Log += std::string(" ") + Line.GetCharPtr();
        }
        return Fail("joining failed:", Log);
    }
    // Any other view keeps the script waiting for a later frame.
    return true;
}
