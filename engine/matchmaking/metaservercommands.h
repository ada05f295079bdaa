// Matchmaking messages: the request base and every message that the game and the matchmaking server exchange, with their written forms.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/commandmembers.h"

// Every request from the game to the server carries the name the sender is
// logged in under and the MD5 digest of the password (32 lowercase hex
// digits); the login request and the ban carry neither.
class CMetaserverCommand : public CCommand
{
public:
    // The digest of the empty password, which a request made without one carries.
    static constexpr char EMPTY_PASSWORD_DIGEST[] = "d41d8cd98f00b204e9800998ecf8427e";

    // CCommand's arguments; verifieduser empty, verifiedpass the empty password's digest.
    CMetaserverCommand(unsigned int nTokenType, bool bUnused, bool bAsynchronous, unsigned int nRecipientAddress,
                       unsigned short nRecipientPort);
    ~CMetaserverCommand() override;

    // CCommand's keys, then verifieduser and verifiedpass.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    // On the server: hands the request to the application registered under META_SERVER; nothing without one.
    void Execute() override;
    bool IsValid() const override { return true; }

    CString const& GetVerifiedUser() const { return m_VerifiedUser; }
    CString const& GetVerifiedPass() const { return m_VerifiedPass; }
    // The name the sender is logged in under and the digest of the plain password.
    void SetCredentials(CString const& User, CString const& Password);
    // On the server, the sender's address and port are the request's recipient fields.
    uint32_t GetSenderAddress() const { return GetRecipientAdress(); }
    uint16_t GetSenderPort() const { return GetRecipientPort(); }

private:
    // False for the two requests whose written form has no credentials.
    bool CarriesCredentials() const;

    CString m_VerifiedUser;
    CString m_VerifiedPass;
};

// Every matchmaking message may be executed where it arrives.
template<class TBase>
class CAlwaysValid : public TBase
{
public:
    using TBase::TBase;
    bool IsValid() const override { return true; }
};

// Requests go from the game to the server, answers back; every matchmaking
// message is asynchronous. A request's Execute is the server's handling of it,
// an answer's hands its content to the receiver on the client.
template<class TDerived, int TOKEN>
using CMetaserverRequest = CMembersOf<TDerived, CCommandOf<TDerived, TOKEN, true, true, CMetaserverCommand>>;
template<class TDerived, int TOKEN>
using CMetaserverAnswer = CAlwaysValid<CMembersOf<TDerived, CCommandOf<TDerived, TOKEN, true, true>>>;

// An answer for the peer at the address and port.
template<class TAnswer>
void AddressAnswer(TAnswer& Answer, uint32_t nAddress, uint16_t nPort)
{
    Answer.SetRecipientAdress(nAddress);
    Answer.SetRecipientPort(nPort);
}

// A user's login, with the digest of the password.
class CRequestLogin : public CMetaserverRequest<CRequestLogin, KEYWORD_REQUESTLOGIN>
{
public:
    static constexpr char CLASS_NAME[] = "CRequestLogin";
    CRequestLogin() = default;
    // Credentials "UNLOGGED" (not sent); the password travels as its digest.
    CRequestLogin(CString const& Name, CString const& Password, CRef<TLoginInterface> const& LoginClient);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_PASSWORD, Self.m_Password);
        Visit(KEYWORD_LOGINCLIENT, Self.m_LoginClient);
    }

    CString const& GetName() const { return m_Name; }
    CString const& GetPassword() const { return m_Password; }
    CRef<TLoginInterface> const& GetLoginClient() const { return m_LoginClient; }

private:
    CString m_Name;
    CString m_Password;
    CRef<TLoginInterface> m_LoginClient;
};

// The server's answer to a login.
class CLoginResult : public CMetaserverAnswer<CLoginResult, KEYWORD_LOGINRESPONCE>
{
public:
    static constexpr char CLASS_NAME[] = "CLoginResult";
    CLoginResult() = default;
    CLoginResult(ELoginResponceTypes eResult, CRef<TLoginInterface> const& LoginClient, uint32_t nAddress,
                 uint16_t nPort, uint32_t nUserId, EMetaUserType eUserType);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_LOGINCLIENT, Self.m_LoginClient);
        Visit(KEYWORD_LOGINRESULT, Self.m_nResult);
        Visit(KEYWORD_USER, Self.m_nUserID);
        Visit(KEYWORD_TYPE, Self.m_nUserType);
    }

    CRef<TLoginInterface> const& GetLoginClient() const { return m_LoginClient; }
    uint8_t GetResult() const { return m_nResult; }
    uint32_t GetUserID() const { return m_nUserID; }
    uint8_t GetUserType() const { return m_nUserType; }

private:
    CRef<TLoginInterface> m_LoginClient;
    uint8_t m_nResult = 0;
    uint32_t m_nUserID = 0;
    uint8_t m_nUserType = 0;
};

// A user logs out.
class CLogout : public CMetaserverRequest<CLogout, KEYWORD_LOGOUT>
{
public:
    static constexpr char CLASS_NAME[] = "CLogout";
    CLogout() = default;
    CLogout(CString const& Name, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
    }

    CString const& GetName() const { return m_Name; }

private:
    CString m_Name;
};

// The kinds of the simple request, each with its listing as the answer; any other kind is not answered.
enum ESimpleRequestType : int32_t
{
    SIMPLE_REQUEST_NONE = 0,
    SIMPLE_REQUEST_CHANNELS = 1,
    SIMPLE_REQUEST_GAMES = 2,
    SIMPLE_REQUEST_USERS = 3,
    SIMPLE_REQUEST_OWN_GAMES = 4,
    SIMPLE_REQUEST_USERS_GAMES = 5,
    SIMPLE_REQUEST_LADDER = 6,
};

// A request without arguments: channels, games, users, own games, a user's games or the ladder.
class CSimpleRequest : public CMetaserverRequest<CSimpleRequest, KEYWORD_REQUEST>
{
public:
    static constexpr char CLASS_NAME[] = "CSimpleRequest";
    CSimpleRequest() = default;
    // An ESimpleRequestType with the sender's credentials.
    CSimpleRequest(int32_t nRequest, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_TYPE, Self.m_nRequest);
    }

    int32_t GetRequest() const { return m_nRequest; }

private:
    int32_t m_nRequest = 0;
};

// The server's channels.
class CSendChannelListing : public CMetaserverAnswer<CSendChannelListing, KEYWORD_CHANNELLISTREPLY>
{
public:
    static constexpr char CLASS_NAME[] = "CSendChannelListing";
    CSendChannelListing() = default;
    CSendChannelListing(uint32_t nAddress, uint16_t nPort, CArray<CChannel> const& Channels);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_CHANNELLIST, KeyedElements(KEYWORD_CHANNEL, Self.m_Channels));
    }

    CArray<CChannel> const& GetChannels() const { return m_Channels; }

private:
    CArray<CChannel> m_Channels;
};

// The members of a channel, for the channel handler of the receiving machine.
class CSendChannelUsers : public CMetaserverAnswer<CSendChannelUsers, KEYWORD_CHANNELUSERLIST>
{
public:
    static constexpr char CLASS_NAME[] = "CSendChannelUsers";
    CSendChannelUsers() = default;
    CSendChannelUsers(CString const& Channel, uint32_t nAddress, uint16_t nPort, CArray<CString> const& Users,
                      CRef<TChannelHandlerInterface> const& Handler);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_HANDLER, Self.m_Handler);
        Visit(KEYWORD_USERSLIST, Self.m_Users);
        Visit(KEYWORD_CHANNEL, Self.m_Channel);
    }

    CRef<TChannelHandlerInterface> const& GetHandler() const { return m_Handler; }
    CArray<CString> const& GetUsers() const { return m_Users; }
    CString const& GetChannel() const { return m_Channel; }

private:
    CRef<TChannelHandlerInterface> m_Handler;
    CArray<CString> m_Users;
    CString m_Channel;
};

// A user joins a channel (made when it does not exist).
class CJoinChannel : public CMetaserverRequest<CJoinChannel, KEYWORD_JOINCHANNEL>
{
public:
    static constexpr char CLASS_NAME[] = "CJoinChannel";
    CJoinChannel() = default;
    CJoinChannel(CString const& Channel, uint32_t nUserId, CString const& ChannelPassword, CString const& User,
                 CString const& Password, CRef<TChannelHandlerInterface> const& Handler);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_nUserID);
        Visit(KEYWORD_CHANNEL, Self.m_Channel);
        Visit(KEYWORD_HANDLER, Self.m_Handler);
        Visit(KEYWORD_PASSWORD, Self.m_ChannelPassword);
    }

    uint32_t GetUserID() const { return m_nUserID; }
    CString const& GetChannel() const { return m_Channel; }
    CRef<TChannelHandlerInterface> const& GetHandler() const { return m_Handler; }
    CString const& GetChannelPassword() const { return m_ChannelPassword; }

private:
    uint32_t m_nUserID = 0;
    CString m_Channel;
    CRef<TChannelHandlerInterface> m_Handler;
    CString m_ChannelPassword;
};

// A line typed into a channel.
class CSendMessage : public CMetaserverRequest<CSendMessage, KEYWORD_MESSAGE>
{
public:
    static constexpr char CLASS_NAME[] = "CSendMessage";
    CSendMessage() = default;
    CSendMessage(CString const& Text, uint32_t nUserId, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_CHATTEXT, Self.m_Text);
        Visit(KEYWORD_USER, Self.m_nUserID);
    }

    CString const& GetText() const { return m_Text; }
    uint32_t GetUserID() const { return m_nUserID; }

private:
    CString m_Text;
    uint32_t m_nUserID = 0;
};

// A channel's line for each of its members. The server sends standard lines; a client reads any kind of chat line
// in its place (a system line arrives as a standard line without sender, a personal or a country line as itself).
class CDistributeChatMessage : public CMetaserverAnswer<CDistributeChatMessage, KEYWORD_DISTRIBUTECHAT>
{
public:
    static constexpr char CLASS_NAME[] = "CDistributeChatMessage";
    // No line: a message read without one is dropped on the client.
    CDistributeChatMessage() = default;
    // The text in a standard chat message without a sender name.
    CDistributeChatMessage(CString const& Text, uint32_t nAddress, uint16_t nPort, bool bNotice);
    // Takes the line.
    CDistributeChatMessage(std::unique_ptr<CChatMessage> pMessage, uint32_t nAddress, uint16_t nPort, bool bNotice);
    // The line is copied with the message.
    CDistributeChatMessage(CDistributeChatMessage const& Other);
    CDistributeChatMessage& operator=(CDistributeChatMessage const&) = delete;
    ~CDistributeChatMessage() override;

    // The command's keys, the line as a block under its kind's keyword, then type.
    void WriteMembers(CWriter& Writer) const override;
    // A key that names a chat kind makes a new line of that kind, which reads the block and replaces any line read
    // before; other keys are the command's.
    void ReadMember(CReader& Reader, int nKey) override;
    // Hands the line to its receiver on the client; dropped without a line or a receiver of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_TYPE, Self.m_bServerNotice);
    }

    // Null when the message came without a line.
    CChatMessage const* GetMessage() const { return m_pMessage.get(); }
    bool IsServerNotice() const { return m_bServerNotice; }

private:
    using CAnswerBase = CMetaserverAnswer<CDistributeChatMessage, KEYWORD_DISTRIBUTECHAT>;

    std::unique_ptr<CChatMessage> m_pMessage;
    bool m_bServerNotice = false;
};

// A user joined or left a channel.
class CChatUsersChange : public CMetaserverAnswer<CChatUsersChange, KEYWORD_CHATUSERSCHANGE>
{
public:
    static constexpr char CLASS_NAME[] = "CChatUsersChange";
    CChatUsersChange() = default;
    CChatUsersChange(bool bJoined, CString const& User, CString const& Channel, uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_User);
        Visit(KEYWORD_TYPE, Self.m_bJoined);
        Visit(KEYWORD_CHANNEL, Self.m_Channel);
    }

    CString const& GetUser() const { return m_User; }
    bool IsJoined() const { return m_bJoined; }
    CString const& GetChannel() const { return m_Channel; }

private:
    CString m_User;
    bool m_bJoined = false;
    CString m_Channel;
};

// Game records: the user's games (0), the open games (1) or a named user's games (2).
class CSendGameListing : public CMetaserverAnswer<CSendGameListing, KEYWORD_GAMELIST>
{
public:
    static constexpr char CLASS_NAME[] = "CSendGameListing";
    enum EListingType : int32_t
    {
        LISTING_OWN_GAMES = 0,
        LISTING_OPEN_GAMES = 1,
        LISTING_USERS_GAMES = 2,
    };
    CSendGameListing() = default;
    // The records are copied; the listing type tells the receiver (0 own games, 1 open games, 2 a user's games).
    CSendGameListing(uint32_t nAddress, uint16_t nPort, CArray<CGameInfo> Games, int32_t nListingType);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAMELIST, KeyedElements(KEYWORD_GAME, Self.m_Games));
        Visit(KEYWORD_TYPE, Self.m_nListingType);
    }

    CArray<CGameInfo> const& GetGames() const { return m_Games; }
    int32_t GetListingType() const { return m_nListingType; }

private:
    CArray<CGameInfo> m_Games;
    int32_t m_nListingType = 1;
};

// A game offered to the other users.
class CAnnounceGame : public CMetaserverRequest<CAnnounceGame, KEYWORD_ANNOUNCE>
{
public:
    static constexpr char CLASS_NAME[] = "CAnnounceGame";
    CAnnounceGame() = default;
    // The game offered (copied); store: the server keeps it in its table of created games and confirms it.
    CAnnounceGame(CGameInfo const& Game, CString const& User, CString const& Password, bool bStore);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
        Visit(KEYWORD_TYPE, Self.m_bStore);
    }

    CGameInfo const& GetGame() const { return m_Game; }
    bool IsStore() const { return m_bStore; }

private:
    CGameInfo m_Game;
    bool m_bStore = true;
};

// The stored record of an announced game.
class CGameAnnounced : public CMetaserverAnswer<CGameAnnounced, KEYWORD_ANNOUNCEDONE>
{
public:
    static constexpr char CLASS_NAME[] = "CGameAnnounced";
    CGameAnnounced() = default;
    CGameAnnounced(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    CGameInfo const& GetGame() const { return m_Game; }

private:
    CGameInfo m_Game;
};

// The creator withdraws a game.
class CRemoveGame : public CMetaserverRequest<CRemoveGame, KEYWORD_REMOVEGAME>
{
public:
    static constexpr char CLASS_NAME[] = "CRemoveGame";
    CRemoveGame() = default;
    // The key is the creator's user name.
    CRemoveGame(CString const& GameKey, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_GameKey);
    }

    CString const& GetGameKey() const { return m_GameKey; }

private:
    CString m_GameKey = "0";
};

// A user joins or leaves a game.
class CJoinGame : public CMetaserverRequest<CJoinGame, KEYWORD_JOINGAME>
{
public:
    static constexpr char CLASS_NAME[] = "CJoinGame";
    CJoinGame() = default;
    // The key is the creator's user name; join true when the sender joined, false when it left.
    CJoinGame(CString const& GameKey, CString const& User, bool bJoin, CString const& GamePassword,
              CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_GameKey);
        Visit(KEYWORD_PASSWORD, Self.m_GamePassword);
        Visit(KEYWORD_TYPE, Self.m_bJoin);
    }

    CString const& GetGameKey() const { return m_GameKey; }
    CString const& GetGamePassword() const { return m_GamePassword; }
    bool IsJoin() const { return m_bJoin; }

private:
    CString m_GameKey;
    CString m_GamePassword;
    bool m_bJoin = true;
};

// The host starts a game. The game id travels under identity, after the command's own identity, and is what a reader keeps.
class CLaunchRequest : public CMetaserverRequest<CLaunchRequest, KEYWORD_LAUNCH>
{
public:
    static constexpr char CLASS_NAME[] = "CLaunchRequest";
    CLaunchRequest() = default;
    // The game's state, when given, travels bzip2-compressed; a state that cannot be compressed is left out.
    CLaunchRequest(int32_t nGameID, std::unique_ptr<CBlob> pGame, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
        Visit(KEYWORD_IDENTITY, Self.m_nGameID);
    }

    COwnedBlob const& GetGame() const { return m_Game; }
    int32_t GetGameID() const { return m_nGameID; }

private:
    COwnedBlob m_Game;
    int32_t m_nGameID = 0;
};

// The server's go to launch.
class CLaunchGame : public CMetaserverAnswer<CLaunchGame, KEYWORD_GAMELAUNCHED>
{
public:
    static constexpr char CLASS_NAME[] = "CLaunchGame";
    CLaunchGame() = default;
    CLaunchGame(uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }
};

// A login from a running game.
class CInGameLogin : public CMetaserverRequest<CInGameLogin, KEYWORD_INGAMELOGIN>
{
public:
    static constexpr char CLASS_NAME[] = "CInGameLogin";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_PASSWORD, Self.m_Password);
    }

    CString const& GetName() const { return m_Name; }
    CString const& GetPassword() const { return m_Password; }

private:
    CString m_Name;
    CString m_Password;
};

// A logged-in user is still there.
class CKeepAlive : public CMetaserverRequest<CKeepAlive, KEYWORD_KEEPALIVE>
{
public:
    static constexpr char CLASS_NAME[] = "CKeepAlive";
    CKeepAlive() = default;
    CKeepAlive(CString const& Name, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }
};

// A game's state; the blob is always present. The game id travels under identity, after the command's own identity, and is what a reader keeps.
class CUpdateGame : public CMetaserverRequest<CUpdateGame, KEYWORD_UPDATEGAME>
{
public:
    static constexpr char CLASS_NAME[] = "CUpdateGame";
    CUpdateGame() = default;
    // The state as given (no blob: an empty one).
    CUpdateGame(int32_t nGameID, std::unique_ptr<CBlob> pGame, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
        Visit(KEYWORD_IDENTITY, Self.m_nGameID);
    }

    COwnedBlob const& GetGame() const { return m_Game; }
    int32_t GetGameID() const { return m_nGameID; }

private:
    COwnedBlob m_Game = COwnedBlob(std::make_unique<CBlob>());
    int32_t m_nGameID = 0;
};

// User records for the administration (0) or the ladder (1) handler.
class CSendUserListing : public CMetaserverAnswer<CSendUserListing, KEYWORD_ALLUSERLIST>
{
public:
    static constexpr char CLASS_NAME[] = "CSendUserListing";
    enum ETarget : uint8_t
    {
        TARGET_ADMIN = 0,
        TARGET_LADDER = 1,
    };
    CSendUserListing() = default;
    // Target 0 for the administration handler, 1 for the ladder handler.
    CSendUserListing(uint32_t nAddress, uint16_t nPort, CArray<CMetaserverUserInfo> Users, uint8_t nTarget);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USERSLIST, KeyedElements(KEYWORD_USER, Self.m_Users));
        Visit(KEYWORD_TYPE, Self.m_nTarget);
    }

    CArray<CMetaserverUserInfo> const& GetUsers() const { return m_Users; }
    uint8_t GetTarget() const { return m_nTarget; }

private:
    CArray<CMetaserverUserInfo> m_Users;
    uint8_t m_nTarget = 0;
};

// A search for a user by name.
class CFindUser : public CMetaserverRequest<CFindUser, KEYWORD_FINDUSER>
{
public:
    static constexpr char CLASS_NAME[] = "CFindUser";
    enum ESource : uint8_t
    {
        SOURCE_ADMIN = 0,
        SOURCE_LADDER = 1,
    };
    CFindUser() = default;
    // Source 0 looks the name up plainly, 1 with its ladder figures.
    CFindUser(CString const& Name, uint8_t nSource, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_User);
        Visit(KEYWORD_TYPE, Self.m_nSource);
    }

    CString const& GetUser() const { return m_User; }
    uint8_t GetSource() const { return m_nSource; }

private:
    CString m_User;
    uint8_t m_nSource = 0;
};

// The user found.
class CFindUserResponce : public CMetaserverAnswer<CFindUserResponce, KEYWORD_FINDUSERRESPONCE>
{
public:
    static constexpr char CLASS_NAME[] = "CFindUserResponce";
    CFindUserResponce() = default;
    // Source 0 for the administration handler, 1 for the ladder handler.
    CFindUserResponce(CMetaserverUserInfo const& User, uint32_t nAddress, uint16_t nPort, uint8_t nSource);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_User);
        Visit(KEYWORD_TYPE, Self.m_nSource);
    }

    CMetaserverUserInfo const& GetUser() const { return m_User; }
    uint8_t GetSource() const { return m_nSource; }

private:
    CMetaserverUserInfo m_User;
    uint8_t m_nSource = 0;
};

// A ban, or the lifting of one.
class CBanUser : public CMetaserverRequest<CBanUser, KEYWORD_BANUSER>
{
public:
    static constexpr char CLASS_NAME[] = "CBanUser";
    CBanUser() = default;
    // The name as the server is to look it up; true bans, false lifts a ban. No credentials travel with it: the
    // server accepts it only from a peer an administrator is logged in from.
    CBanUser(CString const& User, bool bBan);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_User);
        Visit(KEYWORD_TYPE, Self.m_bBan);
    }

    CString const& GetUser() const { return m_User; }
    bool IsBan() const { return m_bBan; }

private:
    CString m_User;
    bool m_bBan = false;
};

// The sender is not logged in.
class CNotConnected : public CMetaserverAnswer<CNotConnected, KEYWORD_NOTCONNECTED>
{
public:
    static constexpr char CLASS_NAME[] = "CNotConnected";
    CNotConnected() = default;
    CNotConnected(uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& /*Self*/, TVisitor& /*Visit*/)
    {
    }
};

// The message of the day; it may hold line feeds.
class CSendMessageOfTheDay : public CMetaserverAnswer<CSendMessageOfTheDay, KEYWORD_MOTD>
{
public:
    static constexpr char CLASS_NAME[] = "CSendMessageOfTheDay";
    CSendMessageOfTheDay() = default;
    CSendMessageOfTheDay(CString const& Text, uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_CHATTEXT, Self.m_Text);
    }

    SMultiLineText const& GetText() const { return m_Text; }

private:
    SMultiLineText m_Text;
};

// A game's new status, its winner and the players who drew. The game id travels under identity, after the command's own identity, and is what a reader keeps.
class CUpdateGameStatus : public CMetaserverRequest<CUpdateGameStatus, KEYWORD_UPDATEGAMESTATUS>
{
public:
    static constexpr char CLASS_NAME[] = "CUpdateGameStatus";
    CUpdateGameStatus() = default;
    // A CGameInfo::GAMESTATUS; the winner's name (empty: none) and the names of the players who drew.
    CUpdateGameStatus(int32_t nGameID, uint8_t nStatus, CString const& Winner, CArray<CString> const& Drawers,
                      CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_STATUS, Self.m_nStatus);
        Visit(KEYWORD_IDENTITY, Self.m_nGameID);
        Visit(KEYWORD_WINNER, Self.m_Winner);
        Visit(KEYWORD_USERSLIST, Self.m_Drawers);
    }

    uint8_t GetStatus() const { return m_nStatus; }
    int32_t GetGameID() const { return m_nGameID; }
    CString const& GetWinner() const { return m_Winner; }
    CArray<CString> const& GetDrawers() const { return m_Drawers; }

private:
    uint8_t m_nStatus = 0;
    int32_t m_nGameID = 0;
    CString m_Winner;
    CArray<CString> m_Drawers;
};

// Asks for a stored game to start it again.
class CReqestStartOwn : public CMetaserverRequest<CReqestStartOwn, KEYWORD_REQUESTSTARTOWN>
{
public:
    static constexpr char CLASS_NAME[] = "CReqestStartOwn";
    CReqestStartOwn() = default;
    // Only the record's id is used.
    CReqestStartOwn(CGameInfo const& Game, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    CGameInfo const& GetGame() const { return m_Game; }

private:
    CGameInfo m_Game;
};

// A stored game with its state, to start it again.
class CStartOwn : public CMetaserverAnswer<CStartOwn, KEYWORD_STARTOWN>
{
public:
    static constexpr char CLASS_NAME[] = "CStartOwn";
    CStartOwn() = default;
    CStartOwn(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    CGameInfo const& GetGame() const { return m_Game; }

private:
    CGameInfo m_Game;
};

// A game gets a new creator.
class CChangeOwner : public CMetaserverRequest<CChangeOwner, KEYWORD_CHANGEOWNER>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeOwner";
    CChangeOwner() = default;
    CChangeOwner(uint32_t nGameID, CString const& NewOwner, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_NEWOWNER, Self.m_NewOwner);
        Visit(KEYWORD_GAME, Self.m_nGameID);
    }

    CString const& GetNewOwner() const { return m_NewOwner; }
    uint32_t GetGameID() const { return m_nGameID; }

private:
    CString m_NewOwner;
    uint32_t m_nGameID = 0;
};

// Asks for the games a user created.
class CRequestUsersGames : public CMetaserverRequest<CRequestUsersGames, KEYWORD_REQUESTUSERSGAMES>
{
public:
    static constexpr char CLASS_NAME[] = "CRequestUsersGames";
    CRequestUsersGames() = default;
    CRequestUsersGames(CString const& Name, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_User);
    }

    CString const& GetUser() const { return m_User; }

private:
    CString m_User;
};

// Asks for a stored game.
class CRequestGame : public CMetaserverRequest<CRequestGame, KEYWORD_REQUESTGAME>
{
public:
    static constexpr char CLASS_NAME[] = "CRequestGame";
    CRequestGame() = default;
    // Only the record's id is used.
    CRequestGame(CGameInfo const& Game, CString const& User, CString const& Password);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    CGameInfo const& GetGame() const { return m_Game; }

private:
    CGameInfo m_Game;
};

// A stored game with its state.
class CSendGame : public CMetaserverAnswer<CSendGame, KEYWORD_SENDGAME>
{
public:
    static constexpr char CLASS_NAME[] = "CSendGame";
    CSendGame() = default;
    CSendGame(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort);

    // Hands the content to its receiver on the client; dropped when there is none of the interface expected.
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_GAME, Self.m_Game);
    }

    CGameInfo const& GetGame() const { return m_Game; }

private:
    CGameInfo m_Game;
};
