// CHuman: a human player of a session.
#include "game/world/human.h"

CHuman::CHuman()
    : m_nSessionID(NO_SESSION_ID)
    , m_bPrimary(false)
    , m_bActiveInChat(true)
{
}

CHuman::CHuman(CString const& name, int32_t sessionId)
    : m_Name(name)
    , m_nSessionID(sessionId)
    , m_bPrimary(false)
    , m_bActiveInChat(true)
{
}
