// CLobbyScript: a scripted multiplayer run of the front end: the multiplayer menu's own buttons host a game or join one
// by address under a player's name, the game setup screen's own map click takes a country, and its chat box sends a
// line. What it sees goes to standard output, a line at a time, for the program that started it: the port the host
// listens on, the players of the lobby with their countries, and the lines of the lobby's chat log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFrontEnd;
class CGameSetup;
class CInGameIdler;

struct SLobbyScriptOptions
{
    // The player's name typed into the menu.
    std::string m_Name;
    // Hosting: the game's name typed into the naming window; empty: no hosting.
    std::string m_HostedGame;
    // Joining: the host's address typed into the naming window (its port is the lobby port setting); empty: none.
    std::string m_JoinAddress;
    // The country taken in the lobby, by its tag; empty: none.
    std::string m_Country;
    // The run ends once the lobby lists so many players, each with a country; 0: it does not end for that.
    int32_t m_nUntilPlayers = 0;
    // Instead of ending there, the game is played: the host starts it, every machine meets the others in the in-game
    // lobby, the host starts the game there and lets its days run at the fastest speed.
    bool m_bPlay = false;
    // The host, once the game runs: the alliance request of this country (the computer's) to the joined player's
    // country, posted as its computer opponent would post it; empty: none.
    std::string m_AllianceFrom;
    // A joined machine accepts every proposal that reaches its player, through the icon and the dialog's button.
    bool m_bAcceptProposals = false;
    // Typed into the lobby's chat box and sent with Enter once the players the run waits for are listed, after a
    // line of blanks that must send nothing; empty: no chat. A host starts only once every listed player's line is
    // in its chat log.
    std::string m_Chat;
    // The host, once the players the run waits for are in and have chatted: the saved game of this file name ticked on
    // the setup screen's saved-games tab, which sends it to every machine; the game starts once every machine has it
    // loaded. Empty: a new game.
    std::string m_SaveGame;

    bool IsWanted() const { return !m_HostedGame.empty() || !m_JoinAddress.empty(); }
};

class CLobbyScript
{
public:
    explicit CLobbyScript(SLobbyScriptOptions Options) : m_Options(std::move(Options)) {}

    // A frame of the front end, before its own: the next step that is due. False once the script cannot go on (a
    // window or button missing, a join that failed): the problem is on standard error.
    bool Frame(CFrontEnd& FrontEnd);
    // The lobby listed the players the run waits for, each with a country (and the game is not to be played).
    bool IsDone() const { return m_bDone; }
    // A frame of the launched game's screen, before its own: the in-game lobby's start and then the days' speed, on
    // the host. False once the script cannot go on (the problem is on standard error).
    bool GameFrame(CInGameIdler& Idler);
    // A frame after the game's last day: a joined machine stays until the host has gone; the host, once its player-lost
    // window shows, lifts the hold on the days (ReleaseDays), answers it with the computer and ends once the lost
    // countries are the computer's. Done tells when the run may end.
    bool AfterLastDay(CInGameIdler& Idler, std::function<void()> const& ReleaseDays);
    // On the last day, before the program tells its digest: each player's country and its allies.
    void TellAllies() const;

    // The lobby reached another way (the matchmaking screen hosted or joined it): the script starts there.
    void StartInLobby() { m_eStep = STEP_LOBBY; }

    // "HOST:PORT" split; false for a text without both parts or a port outside 1 to 65535.
    static bool ReadAddress(std::string const& Text, std::string& Host, int32_t& nPort);

private:
    enum EStep
    {
        STEP_MENU,
        STEP_LOBBY,
        STEP_LEFT,
        STEP_INGAME_LOBBY,
        STEP_PLAYING,
    };

    bool EnterMenu(CFrontEnd& FrontEnd);
    bool RequestAlliance(CInGameIdler& Idler);
    void AcceptProposals(CInGameIdler& Idler);

    bool WatchLobby(CFrontEnd& FrontEnd);
    void TellChat(CGameSetup const& Setup);
    bool Chat(CFrontEnd& FrontEnd);
    bool IsChatComplete() const;
    bool TickSave(CFrontEnd& FrontEnd, CGameSetup const& Setup);
    bool IsSaveReady(CGameSetup const& Setup);
    bool Fail(char const* pWhat, char const* pName);

    SLobbyScriptOptions m_Options;
    EStep m_eStep = STEP_MENU;
    std::vector<std::string> m_ShownPlayers;
    bool m_bCountryAsked = false;
    bool m_bStartPressed = false;
    bool m_bLostAnswered = false;

    // The players the lobby lists, and the chat log's lines told so far (without colour codes).
    std::vector<std::string> m_ListedNames;
    std::vector<std::string> m_ChatLines;
    size_t m_nChatLinesTold = 0;
    bool m_bChatSent = false;
    bool m_bSaveTicked = false;
    bool m_bSaveLoadedTold = false;

    std::vector<std::string> m_LostCountries;
    int32_t m_nWaitingShown = -1;
    bool m_bDone = false;
};
