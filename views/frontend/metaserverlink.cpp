// The matchmaking client's settings and its link to the program.
#include "views/frontend/metaserverlink.h"

#include <chrono>

#include "game/settings/settings.h"

SMetaserverSettings& AccessMetaserverSettings()
{
    // Built once, on first use; the default save hook calls the settings' own save, and a program
    // may replace or clear it.
    static SMetaserverSettings s_Settings = [] {
        SMetaserverSettings Settings;
        Settings.m_SaveSettings = [] { CSettings::AccessInstance().SaveSettings(); };
        return Settings;
    }();
    return s_Settings;
}

double MetaserverClockNow()
{
    SMetaserverSettings const& Settings = AccessMetaserverSettings();
    if (Settings.m_Clock)
    {
        return Settings.m_Clock();
    }
    // Without a clock hook this is the steady clock's seconds since its epoch: only differences
    // between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CMetaserverLink& CMetaserverLink::AccessInstance()
{
    static CMetaserverLink s_Link;
    return s_Link;
}

void CMetaserverLink::SetSession(CSession* pSession)
{
    m_pSession = pSession;
    // The hook runs after the field is set, so a hook that reads back through the link sees the
    // new value.
    if (m_OnSession)
    {
        m_OnSession(pSession);
    }
}

void CMetaserverLink::SetUser(CString const& User)
{
    m_User = User;
    if (m_OnUser)
    {
        m_OnUser(User);
    }
}

void CMetaserverLink::SetPassword(CString const& Password)
{
    m_Password = Password;
    if (m_OnPassword)
    {
        m_OnPassword(Password);
    }
}

void CMetaserverLink::SetGame(CGameInfo const* pGame)
{
    // The game is copied, so the caller's record may go right after the call; null clears the
    // game.
    m_pGame = pGame != nullptr ? std::make_unique<CGameInfo>(*pGame) : nullptr;
}

CString BoundedServerText(CString const& Text, size_t nMaximumBytes)
{
    std::string Bounded = Text.GetCharPtr();
    // Cut by bytes, not characters: with a bound of 5, "abcdefg" becomes "abcde"; a bound of 0
    // leaves an empty text.
    if (Bounded.size() > nMaximumBytes)
    {
        Bounded.resize(nMaximumBytes);
    }
    // The colour byte takes the letter after it; one left last would read past the text's end in a font's eyes.
    while (!Bounded.empty() && static_cast<unsigned char>(Bounded.back()) == 0xA7)
    {
        // Several colour bytes in a row at the end all go, one by one.
        Bounded.pop_back();
    }
    return CString(Bounded.c_str());
}
