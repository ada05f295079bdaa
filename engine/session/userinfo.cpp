// CUserInfo: the record of a matchmaking user.
#include "engine/session/userinfo.h"

CUserInfo::CUserInfo()
    : m_nUserId(0)
{
}

CUserInfo::CUserInfo(CString const& Name, CString const& Password, unsigned int nUserId)
    : m_Name(Name)
    , m_Password(Password)
    , m_nUserId(nUserId)
{
}
