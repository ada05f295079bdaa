// The matchmaking server's configuration record.
#include "engine/matchmaking/metaserverconfiguration.h"

#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"

// Writes the five members in a fixed order, channel list first. ReadMember takes the same keys in
// whatever order the reader hands them over, because it dispatches on each key separately.
void CMetaserverConfiguration::WriteMembers(CWriter& Writer) const
{
    WriteMemberValue(Writer, KEYWORD_CHANNELLIST, KeyedElements(KEYWORD_CHANNEL, m_Channels));
    WriteMemberValue(Writer, KEYWORD_NAME, m_DatabaseName);
    WriteMemberValue(Writer, KEYWORD_ADDRESS, m_DatabaseAddress);
    WriteMemberValue(Writer, KEYWORD_GAME, m_Game);
    WriteMemberValue(Writer, KEYWORD_PORT, m_nPort);
}

// Each key that is read overwrites only its own member. A member whose key never appears keeps the
// default from its declaration.
void CMetaserverConfiguration::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_CHANNELLIST:
        ReadMemberValue(Reader, KeyedElements(KEYWORD_CHANNEL, m_Channels));
        break;
    case KEYWORD_NAME:
        ReadMemberValue(Reader, m_DatabaseName);
        break;
    case KEYWORD_ADDRESS:
        ReadMemberValue(Reader, m_DatabaseAddress);
        break;
    case KEYWORD_GAME:
        ReadMemberValue(Reader, m_Game);
        break;
    case KEYWORD_PORT:
        ReadMemberValue(Reader, m_nPort);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
