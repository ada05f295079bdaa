// The receivers of matchmaking answers: abstract interfaces registered under fixed identities, and the server's
// receiver of requests.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/wellknownids.h"

class CChannel;
class CChatMessage;
class CGameInfo;
class CHuman;
class CMetaserverCommand;
class CMetaserverUserInfo;

// What an answer of a login carries back.
enum ELoginResponceTypes : uint8_t
{
    LOGIN_QUERY_FAILED = 0,
    LOGIN_OK = 1,
    LOGIN_BAD_PASSWORD = 2,
    LOGIN_BAD_USERNAME = 3,
    LOGIN_OFFLINE = 4,
    LOGIN_BANNED = 5,
    LOGIN_ALREADY_LOGGED_IN = 6,
};

enum EMetaUserType : uint8_t
{
    META_USER_NORMAL = 0,
    META_USER_STAFF = 1,
    META_USER_ADMINISTRATOR = 2,
};

// An answer finds its receiver by a fixed identity or by the reference its request carried, and calls it only when
// the object found is of the interface expected: any other object, or none, and the answer is dropped.
template<class TInterface>
TInterface* FindMetaserverHandler(CID const& Identity)
{
    return dynamic_cast<TInterface*>(CReferenceObject::GetObjectFromID(Identity, CString()));
}

// The receiver of a login's answer; registered by its owner under LOGIN_HANDLER.
class TLoginInterface : public CReferenceObject
{
public:
    TLoginInterface() = default;
    virtual void OnLoginReturned(ELoginResponceTypes eResult, unsigned int nUserId, EMetaUserType eUserType) = 0;
};

// Registers under METASERVER_CHANNELHANDLER.
class TChannelHandlerInterface : public CReferenceObject
{
public:
    explicit TChannelHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_CHANNELHANDLER, SessionName)
    {
    }
    // The records belong to the answer; a handler copies what it keeps.
    virtual void OnChannelListReceived(CArray<CChannel*> const& Channels) = 0;
    virtual void OnUserListReceived(CArray<CString> const& Users, CString const& Channel) = 0;
    virtual void OnUserChange(CString const& User, CString const& Channel, bool bJoined) = 0;
};

// Registers under METASERVER_CHATMESSAGEHANDLER.
class CMessageHandlerInterface : public CReferenceObject
{
public:
    explicit CMessageHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_CHATMESSAGEHANDLER, SessionName)
    {
    }
    virtual void OnIncommingMessage(CString const& Text, bool bNotice) = 0;
    virtual void OnIncommingMessage(CChatMessage const* pMessage, bool bNotice) = 0;
};

// Registers under METASERVER_GAMEHANDLER.
class CGameHandlerInterface : public CReferenceObject
{
public:
    explicit CGameHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_GAMEHANDLER, SessionName)
    {
    }
    virtual void OnGameListReceived(CArray<CGameInfo*> const& Games) = 0;
};

// Registers under METASERVER_SERVERHANDLER.
class CServerInterface : public CReferenceObject
{
public:
    explicit CServerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_SERVERHANDLER, SessionName)
    {
    }
    virtual void OnNotConnected() = 0;
    virtual void OnMotDReceived(CString const& Text) = 0;
};

// Registers under METASERVER_GAMELAUNCHHANDLER.
class CGameLaunchInterface : public CReferenceObject
{
public:
    explicit CGameLaunchInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_GAMELAUNCHHANDLER, SessionName)
    {
    }
    virtual void OnGameLaunched(CGameInfo const* pGame) = 0;
};

// The game setup screen's part that the launch answers; it registers itself under METASERVER_LOBBYHANDLER.
class CLobbyInterface : public CReferenceObject
{
public:
    CLobbyInterface() = default;
    CLobbyInterface(CID const& id, CString const& name)
        : CReferenceObject(id, name)
    {
    }
    virtual void OnStartAccepted() = 0;
    // The set-up commands tell the screen of the players and controllers they change.
    virtual void HumanAdded(CHuman const& Human) = 0;
    virtual void HumanRemoved(CHuman const& Human) = 0;
    virtual void ContollerSet(CHuman const& Human) = 0;
    // The set-up resets its world, and forgets its human players when clear is set.
    virtual void ResetGame(bool bReset) = 0;
};

// The receiver under METASERVER_ADMINHANDLER.
class TAdminHandlerInterface : public CReferenceObject
{
public:
    explicit TAdminHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_ADMINHANDLER, SessionName)
    {
    }
    virtual void OnUsersReceived(CArray<CMetaserverUserInfo> const& Users) = 0;
    virtual void OnUserFound(CMetaserverUserInfo const& User) = 0;
};

// The receiver under METASERVER_LADDERHANDLER.
class TLadderHandlerInterface : public CReferenceObject
{
public:
    explicit TLadderHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_LADDERHANDLER, SessionName)
    {
    }
    virtual void OnUsersReceived(CArray<CMetaserverUserInfo> const& Users) = 0;
    virtual void OnUserFound(CMetaserverUserInfo const& User) = 0;
    virtual void OnUsersGamesReceived(CArray<CGameInfo*> const& Games) = 0;
    virtual void OnGameReceived(CGameInfo const& Game) = 0;
};

// The receiver under METASERVER_MYGAMESHANDLER.
class TMyGamesHandlerInterface : public CReferenceObject
{
public:
    explicit TMyGamesHandlerInterface(CString const& SessionName)
        : CReferenceObject(METASERVER_MYGAMESHANDLER, SessionName)
    {
    }
    virtual void OnOwnGamesReceived(CArray<CGameInfo*> const& Games) = 0;
    virtual void OnOwnGameReceived(CGameInfo const& Game) = 0;
};

// The matchmaking server's application registers under META_SERVER; every request executed on the server is handed
// to it.
class TMetaServerInterface : public CReferenceObject
{
public:
    TMetaServerInterface()
        : CReferenceObject(META_SERVER, CString())
    {
    }
    virtual void OnRequest(CMetaserverCommand const& Request) = 0;
};
