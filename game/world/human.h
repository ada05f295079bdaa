// CHuman, one human player of a session, and ControllerType, who runs a country.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "game/country/countrytag.h"

// Who runs a country; stored per country index by the game state.
enum ControllerType : int32_t
{
    CONTROLLER_COMPUTER = 0,
    CONTROLLER_LOCAL_PLAYER = 1,
    CONTROLLER_REMOTE_PLAYER = 2,
};

// A human player: the machine they sit at (its internal session id) and the
// country they lead. Two humans are the same player when they sit at the same
// machine, so the human list finds and removes entries by session id alone.
class CHuman
{
public:
    static constexpr int32_t NO_SESSION_ID = -1;

    // Empty name, no session id, no country.
    CHuman();
    CHuman(CString const& name, int32_t sessionId);
    CHuman(CHuman const& other) = default;
    CHuman& operator=(CHuman const& other) = default;

    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    int32_t GetSessionID() const { return m_nSessionID; }
    void SetSessionID(int32_t sessionId) { m_nSessionID = sessionId; }
    CCountryTag const& GetCountryTag() const { return m_Tag; }
    void SetCountryTag(CCountryTag const& tag) { m_Tag = tag; }
    bool IsPrimary() const { return m_bPrimary; }
    void SetPrimary(bool primary) { m_bPrimary = primary; }
    bool IsActiveInchat() const { return m_bActiveInChat; }
    void SetActiveInChat(bool active) { m_bActiveInChat = active; }

    friend bool operator==(CHuman const& a, CHuman const& b) { return a.m_nSessionID == b.m_nSessionID; }
    friend bool operator!=(CHuman const& a, CHuman const& b) { return !(a == b); }

private:
    CString m_Name;
    int32_t m_nSessionID;
    CCountryTag m_Tag;
    bool m_bPrimary;
    bool m_bActiveInChat;
};
