// CLoginHandler: the client's end of a matchmaking login. It sends the login request with a reference to itself, takes
// the server's answer, keeps the result and the user record, and tells its observers.
#pragma once

#include "engine/core/notificationinterface.h"
#include "engine/core/text.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/session/userinfo.h"

class CSession;

class CLoginObserver
{
public:
    virtual ~CLoginObserver() = default;
    virtual void OnLoginCompleted() = 0;
};

class CLoginClassObservable;

// Tells every attached observer, in the order they were attached.
class CLoginObservable : public CObservable<CLoginObserver, CLoginClassObservable>
{
public:
    CLoginObservable() : CObservable<CLoginObserver, CLoginClassObservable>(false) {}
    void NotifyLoginCompleted() { Notify(&CLoginObserver::OnLoginCompleted); }
};

// One login attempt of the matchmaking screen. With a session the handler registers under LOGIN_HANDLER for it, so
// that the server's answer finds it; without one it can only open the offline session. The offline credential
// (AccessMetaserverSettings) is answered by the handler itself with LOGIN_OFFLINE and never reaches the server.
class CLoginHandler : public TLoginInterface, public CLoginObservable
{
public:
    explicit CLoginHandler(CSession* pSession);
    ~CLoginHandler() override;
    CLoginHandler(CLoginHandler const&) = delete;
    CLoginHandler& operator=(CLoginHandler const&) = delete;

    // The record takes name and password with user id 0; the offline credential answers at once, anything else
    // posts the login request.
    void Login(CString const& Name, CString const& Password);
    // A result outside the known ones reads as LOGIN_QUERY_FAILED, a user type outside them as a normal user.
    void OnLoginReturned(ELoginResponceTypes eResult, unsigned int nUserId, EMetaUserType eUserType) override;

    ELoginResponceTypes GetLoginStatus() const { return m_eStatus; }
    EMetaUserType GetUserType() const { return m_eUserType; }
    // Panels keep the reference for their life.
    CUserInfo const& GetUserInfo() const { return m_User; }
    CSession* GetSession() const { return m_pSession; }

    // Whether the name and password are the offline credential.
    static bool IsOfflineCredential(CString const& Name, CString const& Password);

private:
    ELoginResponceTypes m_eStatus = LOGIN_QUERY_FAILED;
    EMetaUserType m_eUserType = META_USER_NORMAL;
    CSession* m_pSession; // not owned
    CUserInfo m_User;
};
