// The matchmaking client's settings and its link to the program: the offline credential, the server's port, the
// keep-alive period and the clock the screen measures it on; and the matchmaking session, user and game that the
// screen hands to whoever polls and uses them (the application in the program, a test's frame loop).
#pragma once

#include <cstdint>
#include <functional>
#include <cstddef>
#include <memory>

#include "engine/core/text.h"
#include "engine/matchmaking/matchmakingrecords.h"

class CSession;

struct SMetaserverSettings
{
    // A built-in credential that opens the offline session instead of a login; kept a setting so that a program can
    // change or disable it (an empty name never matches).
    CString m_OfflineUser = CString("kelp");
    CString m_OfflinePassword = CString("kelp");
    // Where the matchmaking server listens; an empty address: the settings' matchmaking address.
    CString m_ServerAddress;
    int32_t m_nServerPort = 1636;
    // Keep-alives leave when more than this many seconds passed since the last.
    double m_fKeepAliveSeconds = 10.0;
    // Seconds on the screen's clock; empty: the platform's steady clock.
    std::function<double()> m_Clock;
    // Saves the settings file after a login stored the user's name (the settings' own save by default); empty: nothing
    // is saved.
    std::function<void()> m_SaveSettings;
};
SMetaserverSettings& AccessMetaserverSettings();
// The seconds of the settings' clock.
double MetaserverClockNow();

// What the screen tells the program: the session to poll each frame (null when there is none), the logged-in user's
// name and password, and the game the matchmaking session is about. The hooks, when set, forward each change.
class CMetaserverLink
{
public:
    static CMetaserverLink& AccessInstance();

    CSession* GetSession() const { return m_pSession; }
    void SetSession(CSession* pSession);
    CString const& GetUser() const { return m_User; }
    void SetUser(CString const& User);
    CString const& GetPassword() const { return m_Password; }
    void SetPassword(CString const& Password);
    // Null when no game was announced or joined.
    CGameInfo const* GetGame() const { return m_pGame.get(); }
    void SetGame(CGameInfo const* pGame);

    std::function<void(CSession*)> m_OnSession;
    std::function<void(CString const&)> m_OnUser;
    std::function<void(CString const&)> m_OnPassword;

private:
    CSession* m_pSession = nullptr; // not owned
    CString m_User;
    CString m_Password;
    std::unique_ptr<CGameInfo> m_pGame;
};

// A text from the server cut to at most the bytes given, with no colour code left open at its end.
CString BoundedServerText(CString const& Text, size_t nMaximumBytes);
