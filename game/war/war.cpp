// CWar: the sides of a war, its save form, and its place in the game state's war lists.
#include "game/war/war.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/world/gamestate.h"

CWar::CWar() = default;

CWar::~CWar()
{
    // A war may be deleted from anywhere (clearing, the history database); it
    // must not stay behind in the lists as a dangling pointer.
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        pGameState->GetCurrentWars().Remove(this);
        pGameState->GetPreviousWars().Remove(this);
    }
}

void CWar::Join(CList<CCountryTag>& side, CCountryTag const& tag, bool mayTakeLead)
{
    if (side.Find(tag).IsValid())
    {
        return;
    }
    if (mayTakeLead)
    {
        side.Insert(tag);
    }
    else
    {
        side.Append(tag);
    }
}

void CWar::AddAttacker(CCountryTag const& tag, bool /*recordHistory*/, bool mayTakeLead)
{
    Join(m_Attackers, tag, mayTakeLead);
}

void CWar::AddDefender(CCountryTag const& tag, bool /*recordHistory*/, bool mayTakeLead)
{
    Join(m_Defenders, tag, mayTakeLead);
}

void CWar::RemoveAttacker(CCountryTag const& tag, bool /*recordHistory*/)
{
    m_Attackers.Remove(tag);
}

void CWar::RemoveDefender(CCountryTag const& tag, bool /*recordHistory*/)
{
    m_Defenders.Remove(tag);
}

void CWar::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    for (CCountryTag const& tag : m_Attackers)
    {
        writer.Write(KEYWORD_ATTACKER, tag.GetTagString());
    }
    for (CCountryTag const& tag : m_Defenders)
    {
        writer.Write(KEYWORD_DEFENDER, tag.GetTagString());
    }
    if (IsSuccessionWar())
    {
        writer.Write(KEYWORD_SUCCESSION, m_SuccessionTarget.GetTagString());
    }
    writer.Write(KEYWORD_ACTION, m_LastAction);
}

namespace
{
// The tag of the value, when it names a country of the database; records the
// value as malformed otherwise.
bool ReadCountryTag(CReader& reader, CCountryTag& tag)
{
    CString text;
    reader.Read(text);
    CCountryTag const found = CCountryDataBase::AccessInstance()->GetTag(text.GetCharPtr());
    if (text.GetSize() != 3 || !found.IsValid() || !found.IsTag(text.GetCharPtr()))
    {
        reader.ReportMalformed();
        return false;
    }
    tag = found;
    return true;
}
} // namespace

void CWar::ReadMember(CReader& reader, int key)
{
    CCountryTag tag;
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        break;
    case KEYWORD_ATTACKER:
        if (ReadCountryTag(reader, tag))
        {
            Join(m_Attackers, tag, false);
        }
        break;
    case KEYWORD_DEFENDER:
        if (ReadCountryTag(reader, tag))
        {
            Join(m_Defenders, tag, false);
        }
        break;
    case KEYWORD_SUCCESSION:
        if (ReadCountryTag(reader, tag))
        {
            m_SuccessionTarget = tag;
        }
        break;
    case KEYWORD_ACTION:
        reader.Read(m_LastAction);
        break;
    default:
        CPersistent::ReadMember(reader, key);
        break;
    }
}
