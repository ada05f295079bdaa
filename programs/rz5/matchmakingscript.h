// CMatchmakingScript: a scripted run of the matchmaking screen. From the main menu the multiplayer menu's button opens
// the screen, whose own widgets log in to the server given, say a line in the channel "GENERAL" once another user is
// there, and then either create a game (with a password when one is given) or list the games until one of the
// creator named shows, join it, typing a wrong password first when asked to, and then the right one. Once the
// program's front end shows the game's lobby the lobby script takes over with the options it is handed. What it sees
// goes to standard output, a line at a time: the login, every chat row, the game announced or listed, the password
// refused, the lobby reached.
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "programs/rz5/lobbyscript.h"

class CFrontEnd;
class CMetaserverInterface;

struct SMatchmakingScriptOptions
{
    // The matchmaking server's address and port; port 0: no matchmaking run.
    std::string m_ServerHost;
    int32_t m_nServerPort = 0;
    // The account typed into the login window.
    std::string m_User;
    std::string m_Password;
    // The line said in "GENERAL" once another user is there; the run goes on once another user's line arrived.
    std::string m_Chat;
    // Creating: a game is created; its password when not empty.
    bool m_bCreate = false;
    // Joining: the game of this creator is joined.
    std::string m_JoinCreator;
    // The game's password typed when joining; a wrong one typed before it when not empty.
    std::string m_GamePassword;
    std::string m_WrongPassword;

    bool IsWanted() const { return m_nServerPort > 0; }
};

class CMatchmakingScript
{
public:
    CMatchmakingScript(SMatchmakingScriptOptions Options, SLobbyScriptOptions Lobby)
        : m_Options(std::move(Options)), m_Lobby(std::move(Lobby))
    {
    }

    // A frame of the front end, before its own: the next step that is due. False once the script cannot go on (a
    // window or button missing, a login refused, a join that failed): the problem is on standard error.
    bool Frame(CFrontEnd& FrontEnd);
    // The front end shows the game's lobby: the lobby script takes over from here, with these options (the player's
    // name the account's).
    bool IsInLobby() const { return m_eStep == STEP_LOBBY; }
    SLobbyScriptOptions const& GetLobbyOptions() const { return m_Lobby; }

    // "NAME:PASSWORD" split at its first colon; false without a name.
    static bool ReadAccount(std::string const& Text, std::string& Name, std::string& Password);

private:
    enum EStep
    {
        STEP_MENU,
        STEP_LOGGING_IN,
        STEP_CHANNEL,
        STEP_AWAIT_CHAT,
        STEP_CREATE,
        STEP_HOSTING,
        STEP_LIST,
        STEP_JOINING,
        STEP_LOBBY,
    };

    bool EnterScreen(CFrontEnd& FrontEnd);
    bool WatchLogin(CMetaserverInterface& Screen);
    bool Chat(CMetaserverInterface& Screen);
    bool CreateGame(CMetaserverInterface& Screen);
    bool WatchHosting(CFrontEnd& FrontEnd);
    bool ListGames(CMetaserverInterface& Screen);
    bool WatchJoining(CFrontEnd& FrontEnd);
    // Tells every chat row not told yet; true once a row of another user's line arrived.
    bool TellChat(CMetaserverInterface& Screen);
    bool Fail(char const* pWhat, std::string const& Detail);

    SMatchmakingScriptOptions m_Options;
    SLobbyScriptOptions m_Lobby;
    EStep m_eStep = STEP_MENU;
    size_t m_nChatRowsTold = 0;
    bool m_bOthersLineSeen = false;
    int32_t m_nFramesSinceRefresh = 0;
};
