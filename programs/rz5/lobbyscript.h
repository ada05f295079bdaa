// CLobbyScript: a scripted multiplayer run of the front end: the multiplayer menu's own buttons host a game or join one
// by address under a player's name, and the game setup screen's own map click takes a country. What it sees goes to
// standard output, a line at a time, for the program that started it: the port the host listens on and the players
// of the lobby with their countries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFrontEnd;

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

    bool IsWanted() const { return !m_HostedGame.empty() || !m_JoinAddress.empty(); }
};

class CLobbyScript
{
public:
    explicit CLobbyScript(SLobbyScriptOptions Options) : m_Options(std::move(Options)) {}

    // A frame of the front end, before its own: the next step that is due. False once the script cannot go on (a
    // window or button missing, a join that failed): the problem is on standard error.
    bool Frame(CFrontEnd& FrontEnd);
    // The lobby listed the players the run waits for, each with a country.
    bool IsDone() const { return m_bDone; }

    // "HOST:PORT" split; false for a text without both parts or a port outside 1 to 65535.
    static bool ReadAddress(std::string const& Text, std::string& Host, int32_t& nPort);

private:
    enum EStep
    {
        STEP_MENU,
        STEP_LOBBY,
        STEP_LEFT,
    };

    bool EnterMenu(CFrontEnd& FrontEnd);
    bool WatchLobby(CFrontEnd& FrontEnd);
    bool Fail(char const* pWhat, char const* pName);

    SLobbyScriptOptions m_Options;
    EStep m_eStep = STEP_MENU;
    std::vector<std::string> m_ShownPlayers;
    bool m_bCountryAsked = false;
    bool m_bDone = false;
};
