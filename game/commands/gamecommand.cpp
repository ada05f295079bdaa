// The game's commands: written forms of country tags and of the bookmark, scope and leader records.
#include "game/commands/gamecommand.h"

#include <ostream>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"

namespace
{
// Source name under which this file's errors are logged.
char const GAME_COMMAND_LOG_SOURCE[] = "gamecommand";

struct SLeaderTypeWord
{
    int32_t m_nType;
    int m_nKeyword;
};

// Pairs each leader type with the keyword of its written form. WriteMembers and ReadMember both
// search this table, so a type that is not listed is never written, and its word is logged as
// unknown when read.
SLeaderTypeWord const LEADER_TYPE_WORDS[] = {
    { SLeaderBlock::GENERAL, KEYWORD_GENERAL },
    { SLeaderBlock::ADMIRAL, KEYWORD_ADMIRAL },
    { SLeaderBlock::CONQUISTADOR, KEYWORD_CONQUISTADOR },
    { SLeaderBlock::EXPLORER, KEYWORD_EXPLORER },
};

// The date read, when it is one of the calendar; otherwise refused.
void TakeCalendarDate(CReader& Reader, CRZ5Date const& Read, CRZ5Date& Date)
{
    // Refusing leaves the target date at its earlier value and makes the reader reject the read.
    if (!Read.IsInCalendar())
    {
        Reader.ReportRefused();
        return;
    }
    Date = Read;
}

CCountryTag LookUpTag(CString const& Text)
{
    return CCountryDataBase::AccessInstance()->GetTag(Text.GetCharPtr());
}
} // namespace

CCountryTag CGameCommandBase::GetActingCountry() const
{
    return CCountryTag();
}

bool CGameCommandBase::ActsForACountry() const
{
    return false;
}

int32_t CGameCommandBase::GetActingMachine() const
{
    return NO_MACHINE;
}

bool IsRegistered(CID const& Identity)
{
    // A null identity counts as unregistered without any lookup.
    return !Identity.IsNull() && CReferenceObject::GetObjectFromID(Identity, CString()) != nullptr;
}

void WriteMemberValue(CWriter& Writer, int nKey, CRZ5Date const& Date)
{
    // Goes through the date's CPersistent form, its own member form.
    WriteMemberValue(Writer, nKey, static_cast<CPersistent const&>(Date));
}

void ReadMemberValue(CReader& Reader, CRZ5Date& Date)
{
    // Reads into a copy so that a date outside the calendar never reaches Date. TakeCalendarDate
    // then either copies it over or refuses it.
    CRZ5Date Read = Date;
    ReadMemberValue(Reader, static_cast<CPersistent&>(Read));
    TakeCalendarDate(Reader, Read, Date);
}

void WriteDateText(CWriter& Writer, int nKey, CRZ5Date const& Date)
{
    WriteMemberValue(Writer, nKey, Date.GetRz5String());
}

void ReadDateText(CReader& Reader, CRZ5Date& Date)
{
    CString Text;
    ReadMemberValue(Reader, Text);
    CRZ5Date Read = Date;
    // The copy starts from Date's current value, so a text that is no date leaves Read equal to
    // Date before the calendar test.
    Read.SetFromString(Text);
    TakeCalendarDate(Reader, Read, Date);
}

void WriteMemberValue(CWriter& Writer, int nKey, CCountryTag const& Tag)
{
    Writer.Write(nKey, Tag.GetTagString());
}

void ReadMemberValue(CReader& Reader, CCountryTag& Tag)
{
    CString Text;
    ReadMemberValue(Reader, Text);
    // An unknown text gives an invalid tag, not a read error, so callers must test IsValid
    // themselves.
    Tag = LookUpTag(Text);
}

// SBookmarkBlock

void SBookmarkBlock::WriteMembers(CWriter& Writer) const
{
    WriteMemberValue(Writer, KEYWORD_NAME, m_NameKey);
    WriteMemberValue(Writer, KEYWORD_DESC, m_DescriptionKey);
    // Short text form, matching ReadDateText on KEYWORD_DATE when read back.
    WriteDateText(Writer, KEYWORD_DATE, m_Date);
    // One country entry per tag. Reading appends each entry in turn, which keeps the order and any
    // duplicates.
    for (CCountryTag const& Tag : m_Countries)
    {
        WriteMemberValue(Writer, KEYWORD_COUNTRY, Tag);
    }
}

void SBookmarkBlock::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_NameKey);
        break;
    case KEYWORD_DESC:
        ReadMemberValue(Reader, m_DescriptionKey);
        break;
    case KEYWORD_DATE:
        ReadDateText(Reader, m_Date);
        break;
    case KEYWORD_COUNTRY:
    {
        CString Text;
        ReadMemberValue(Reader, Text);
        CCountryTag const Tag = LookUpTag(Text);
        // An invalid tag is logged and dropped while reading goes on, so one bad letter code does
        // not spoil the bookmark.
        if (Tag.IsValid())
        {
            m_Countries.Append(Tag);
            break;
        }
        Log(GAME_COMMAND_LOG_SOURCE, __LINE__, LOG_KEY_ERROR)
            << "Bad tag " << Text << " in bookmark " << m_NameKey << std::endl;
        break;
    }
    default:
        // Unknown keys fall to the base class handling.
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

// SLeaderBlock

void SLeaderBlock::WriteMembers(CWriter& Writer) const
{
    WriteMemberValue(Writer, KEYWORD_NAME, m_Name);
    for (SLeaderTypeWord const& Word : LEADER_TYPE_WORDS)
    {
        if (Word.m_nType == m_nType)
        {
            // The table's types are distinct, so this writes at most one type entry.
            Writer.WriteTokenValue(KEYWORD_TYPE, Word.m_nKeyword);
        }
    }
    WriteMemberValue(Writer, KEYWORD_MANUEVER, m_nManeuver);
    WriteMemberValue(Writer, KEYWORD_FIRE, m_nFire);
    WriteMemberValue(Writer, KEYWORD_SHOCK, m_nShock);
    WriteMemberValue(Writer, KEYWORD_SIEGE, m_nSiege);
    // Activation is written only for a year above 1. Otherwise it is left out, and a reader keeps
    // its default value.
    if (m_Activation.GetYear() > 1)
    {
        WriteDateText(Writer, KEYWORD_ACTIVATION, m_Activation);
    }
    // A null identity is left out, so a reader keeps its default identity.
    if (!m_Identity.IsNull())
    {
        WriteMemberValue(Writer, KEYWORD_ID, m_Identity);
    }
}

void SLeaderBlock::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_Name);
        return;
    case KEYWORD_TYPE:
    {
        // When no single value follows, the type is left as it was.
        if (!ExpectSingleValue(Reader))
        {
            return;
        }
        for (SLeaderTypeWord const& Word : LEADER_TYPE_WORDS)
        {
            // A type word is matched by its keyword token, not by its text.
            if (Reader.GetValue().GetType() == Word.m_nKeyword)
            {
                m_nType = Word.m_nType;
                return;
            }
        }
        // The file name is logged with the word, and the type keeps its previous value.
        Log(GAME_COMMAND_LOG_SOURCE, __LINE__, LOG_KEY_ERROR)
            << "unknown leader-type '" << Reader.GetValue().GetText() << "' in file " << Reader.GetFileName()
            << std::endl;
        return;
    }
    case KEYWORD_RANK:
        // Rank is consumed here so that it never reaches the base handler; no member holds it.
        Reader.SkipToken();
        return;
    case KEYWORD_SIEGE:
        ReadMemberValue(Reader, m_nSiege);
        return;
    case KEYWORD_FIRE:
        ReadMemberValue(Reader, m_nFire);
        return;
    case KEYWORD_SHOCK:
        ReadMemberValue(Reader, m_nShock);
        return;
    case KEYWORD_MANUEVER:
        ReadMemberValue(Reader, m_nManeuver);
        return;
    case KEYWORD_ACTIVATION:
        ReadDateText(Reader, m_Activation);
        return;
    case KEYWORD_DEATH_DATE:
        // Read, but WriteMembers never writes it back.
        ReadDateText(Reader, m_DeathDate);
        return;
    case KEYWORD_ID:
        ReadMemberValue(Reader, m_Identity);
        return;
    default:
        CPersistent::ReadMember(Reader, nKey);
        return;
    }
}
