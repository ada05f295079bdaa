// Matchmaking messages: the credentials that every request carries.
#include "engine/matchmaking/metaservercommands.h"

#include "engine/data/parser.h"
#include "engine/data/writer.h"

CMetaserverCommand::CMetaserverCommand(unsigned int nTokenType, bool bUnused, bool bAsynchronous,
                                       unsigned int nRecipientAddress, unsigned short nRecipientPort)
    : CCommand(nTokenType, bUnused, bAsynchronous, nRecipientAddress, nRecipientPort)
    , m_VerifiedPass(EMPTY_PASSWORD_DIGEST)
{
}

CMetaserverCommand::~CMetaserverCommand() = default;

bool CMetaserverCommand::CarriesCredentials() const
{
    return GetTokenType() != KEYWORD_REQUESTLOGIN && GetTokenType() != KEYWORD_BANUSER;
}

void CMetaserverCommand::WriteMembers(CWriter& Writer) const
{
    CCommand::WriteMembers(Writer);
    if (CarriesCredentials())
    {
        WriteMemberValue(Writer, KEYWORD_VERIFIEDUSER, m_VerifiedUser);
        WriteMemberValue(Writer, KEYWORD_VERIFIEDPASS, m_VerifiedPass);
    }
}

void CMetaserverCommand::ReadMember(CReader& Reader, int nKey)
{
    if (CarriesCredentials())
    {
        if (nKey == KEYWORD_VERIFIEDUSER)
        {
            TakeSessionName(Reader);
            ReadMemberValue(Reader, m_VerifiedUser);
            return;
        }
        if (nKey == KEYWORD_VERIFIEDPASS)
        {
            TakeSessionName(Reader);
            ReadMemberValue(Reader, m_VerifiedPass);
            return;
        }
    }
    CCommand::ReadMember(Reader, nKey);
}
