// CMessageType: how messages of one kind reach the player (log, map, popup, pause), and the null type of unknown names.
#include "game/messages/messagetype.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

CMessageType::CMessageType(CString const& Name)
    : m_Name(Name)
{
}

CMessageType::~CMessageType() = default;

void CMessageType::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_LOG, m_bLog);
    Writer.Write(KEYWORD_ONMAP, m_bOnmap);
    Writer.Write(KEYWORD_POPUP, m_bPopup);
    Writer.Write(KEYWORD_IDLE, m_bIdle);
    Writer.Write(KEYWORD_OPTION, m_bOption);
    Writer.Write(KEYWORD_PAUSEPOPUP, m_bPausepopup);
}

void CMessageType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_LOG:
        Reader.Read(m_bLog);
        break;
    case KEYWORD_ONMAP:
        Reader.Read(m_bOnmap);
        break;
    case KEYWORD_POPUP:
        Reader.Read(m_bPopup);
        break;
    case KEYWORD_IDLE:
        Reader.Read(m_bIdle);
        break;
    case KEYWORD_OPTION:
        Reader.Read(m_bOption);
        break;
    case KEYWORD_PAUSEPOPUP:
        Reader.Read(m_bPausepopup);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

CNullMessageType::CNullMessageType()
    : CMessageType(CString(NAME))
{
}

CNullMessageType* CNullMessageType::GetType()
{
    // Never freed before the process ends: messages may point to it until then.
    static CNullMessageType Type;
    return &Type;
}
