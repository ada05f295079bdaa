// CLoginHandler: the matchmaking login's request and answer on the client.
#include "views/frontend/loginhandler.h"

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/session.h"
#include "views/frontend/metaserverlink.h"

CLoginHandler::CLoginHandler(CSession* pSession) : m_pSession(pSession)
{
    // Without a session nothing is created under LOGIN_HANDLER, and Login then posts nothing, so
    // only the offline credential can be answered.
    if (m_pSession != nullptr)
    {
        Create(LOGIN_HANDLER, m_pSession->GetName());
    }
}

CLoginHandler::~CLoginHandler() = default;

bool CLoginHandler::IsOfflineCredential(CString const& Name, CString const& Password)
{
    SMetaserverSettings const& Settings = AccessMetaserverSettings();
    // An empty offline name matches nothing, not even an empty typed name with an empty password.
    return !Settings.m_OfflineUser.IsEmpty() && Name == Settings.m_OfflineUser &&
           Password == Settings.m_OfflinePassword;
}

void CLoginHandler::Login(CString const& Name, CString const& Password)
{
    // The record is reset with user id 0 before either path, so OnLoginReturned reads this
    // attempt's name and password.
    m_User = CUserInfo(Name, Password, 0);
    if (IsOfflineCredential(Name, Password))
    {
        OnLoginReturned(LOGIN_OFFLINE, 0, META_USER_NORMAL);
        return;
    }
    if (m_pSession != nullptr)
    {
        m_pSession->Post(new CRequestLogin(Name, Password, CRef<TLoginInterface>(this)));
    }
}

void CLoginHandler::OnLoginReturned(ELoginResponceTypes eResult, unsigned int nUserId, EMetaUserType eUserType)
{
    // The server never answers "offline": only this handler does.
    bool const bOffline = eResult == LOGIN_OFFLINE && IsOfflineCredential(m_User.GetName(), m_User.GetPass());
    // The known results are those up to LOGIN_ALREADY_LOGGED_IN in the enumeration; LOGIN_OFFLINE
    // counts only when the recorded credential is the offline one, so a server that sends it reads
    // as LOGIN_QUERY_FAILED.
    bool const bKnown = eResult <= LOGIN_ALREADY_LOGGED_IN && (eResult != LOGIN_OFFLINE || bOffline);
    m_User = CUserInfo(m_User.GetName(), m_User.GetPass(), nUserId);
    m_eUserType = eUserType <= META_USER_ADMINISTRATOR ? eUserType : META_USER_NORMAL;
    m_eStatus = bKnown ? eResult : LOGIN_QUERY_FAILED;
    NotifyLoginCompleted();
}
