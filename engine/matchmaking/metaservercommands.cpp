// Matchmaking messages: the credentials that every request carries, the constructors that fill a message for sending, and the hand-over of each message to its receiver.
#include "engine/matchmaking/metaservercommands.h"

#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/matchmaking/md5.h"

// The password digest starts as EMPTY_PASSWORD_DIGEST and stays that way until SetCredentials
// replaces it, so a message without set credentials still writes a digest; the user starts empty.
CMetaserverCommand::CMetaserverCommand(unsigned int nTokenType, bool bUnused, bool bAsynchronous,
                                       unsigned int nRecipientAddress, unsigned short nRecipientPort)
    : CCommand(nTokenType, bUnused, bAsynchronous, nRecipientAddress, nRecipientPort)
    , m_VerifiedPass(EMPTY_PASSWORD_DIGEST)
{
}

CMetaserverCommand::~CMetaserverCommand() = default;

// Only KEYWORD_REQUESTLOGIN and KEYWORD_BANUSER skip the verified user and password. WriteMembers
// and ReadMember both ask this, so the writing side and the reading side agree on which keys a
// message has.
bool CMetaserverCommand::CarriesCredentials() const
{
    return GetTokenType() != KEYWORD_REQUESTLOGIN && GetTokenType() != KEYWORD_BANUSER;
}

// The base members go first, then the two credential keys for every token type that carries them.
void CMetaserverCommand::WriteMembers(CWriter& Writer) const
{
    CCommand::WriteMembers(Writer);
    if (CarriesCredentials())
    {
        WriteMemberValue(Writer, KEYWORD_VERIFIEDUSER, m_VerifiedUser);
        WriteMemberValue(Writer, KEYWORD_VERIFIEDPASS, m_VerifiedPass);
    }
}

// The two credential keys are taken here only when this token type carries them. For a login or
// ban message, those keys, like every other key, go on to CCommand::ReadMember.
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

// The user is kept as given, but the password is kept only as its MD5 hex digest, so the plain
// password never goes into the message.
void CMetaserverCommand::SetCredentials(CString const& User, CString const& Password)
{
    m_VerifiedUser = User;
    m_VerifiedPass = MD5::HexOf(Password);
}

// On the receiving side, the whole command goes to the handler registered as META_SERVER; if none
// is registered, the command does nothing.
void CMetaserverCommand::Execute()
{
    if (TMetaServerInterface* const pServer = FindMetaserverHandler<TMetaServerInterface>(META_SERVER))
    {
        pServer->OnRequest(*this);
    }
}

// Constructors for sending

CRequestLogin::CRequestLogin(CString const& Name, CString const& Password, CRef<TLoginInterface> const& LoginClient)
    : m_Name(Name)
    , m_Password(MD5::HexOf(Password))
    , m_LoginClient(LoginClient)
{
    // The login name and password travel in m_Name and m_Password, and this fixed placeholder
    // fills the credential fields; its password is hashed like any other.
    SetCredentials("UNLOGGED", "UNLOGGED");
}

CLoginResult::CLoginResult(ELoginResponceTypes eResult, CRef<TLoginInterface> const& LoginClient, uint32_t nAddress,
                           uint16_t nPort, uint32_t nUserId, EMetaUserType eUserType)
    : m_LoginClient(LoginClient)
    , m_nResult(eResult)
    , m_nUserID(nUserId)
    , m_nUserType(eUserType)
{
    // Like every answer below, the constructor hands the recipient's address and port to
    // AddressAnswer.
    AddressAnswer(*this, nAddress, nPort);
}

CLogout::CLogout(CString const& Name, CString const& Password)
    : m_Name(Name)
{
    SetCredentials(Name, Password);
}

CKeepAlive::CKeepAlive(CString const& Name, CString const& Password)
{
    SetCredentials(Name, Password);
}

CNotConnected::CNotConnected(uint32_t nAddress, uint16_t nPort)
{
    AddressAnswer(*this, nAddress, nPort);
}

CSendMessageOfTheDay::CSendMessageOfTheDay(CString const& Text, uint32_t nAddress, uint16_t nPort)
    : m_Text{ Text }
{
    AddressAnswer(*this, nAddress, nPort);
}

CJoinChannel::CJoinChannel(CString const& Channel, uint32_t nUserId, CString const& ChannelPassword,
                           CString const& User, CString const& Password,
                           CRef<TChannelHandlerInterface> const& Handler)
    : m_nUserID(nUserId)
    , m_Channel(Channel)
    , m_Handler(Handler)
    , m_ChannelPassword(ChannelPassword)
{
    SetCredentials(User, Password);
}

CSendMessage::CSendMessage(CString const& Text, uint32_t nUserId, CString const& User, CString const& Password)
    : m_Text(Text)
    , m_nUserID(nUserId)
{
    SetCredentials(User, Password);
}

// A bare text becomes a standard chat line with an empty user.
CDistributeChatMessage::CDistributeChatMessage(CString const& Text, uint32_t nAddress, uint16_t nPort, bool bNotice)
    : CDistributeChatMessage(std::make_unique<CStandardChatMessage>(Text, CString()), nAddress, nPort, bNotice)
{
}

CDistributeChatMessage::CDistributeChatMessage(std::unique_ptr<CChatMessage> pMessage, uint32_t nAddress,
                                               uint16_t nPort, bool bNotice)
    : m_pMessage(std::move(pMessage))
    , m_bServerNotice(bNotice)
{
    AddressAnswer(*this, nAddress, nPort);
}

// The chat message is cloned, so each copy owns its own line; a null message stays null in the
// copy.
CDistributeChatMessage::CDistributeChatMessage(CDistributeChatMessage const& Other)
    : CAnswerBase(Other)
    , m_pMessage(Other.m_pMessage != nullptr ? Other.m_pMessage->Clone() : nullptr)
    , m_bServerNotice(Other.m_bServerNotice)
{
}

CDistributeChatMessage::~CDistributeChatMessage() = default;

// The members of CCommand are written here, then the chat line under its own specific token type
// as the key, then the remaining members through VisitMembers. Using the line's type as its key is
// what lets ReadMember recognise it.
void CDistributeChatMessage::WriteMembers(CWriter& Writer) const
{
    CCommand::WriteMembers(Writer);
    if (m_pMessage != nullptr)
    {
        Writer.Write(m_pMessage->GetSpecificTokenType(), static_cast<CPersistent const&>(*m_pMessage));
    }
    CMemberWriter Visit(Writer);
    VisitMembers(*this, Visit);
}

void CDistributeChatMessage::ReadMember(CReader& Reader, int nKey)
{
    // Any key for which the factory creates a message is taken as a chat line; every other key
    // goes to CAnswerBase. If several line keys arrive, the last well-formed one replaces the
    // earlier ones.
    if (std::unique_ptr<CChatMessage> pMessage = CChatMessageFactory::CreateMessage(nKey))
    {
        TakeSessionName(Reader);
        // A value that is no block is recorded as malformed and leaves the line read before.
        if (ExpectBlockValue(Reader))
        {
            pMessage->Read(Reader);
            m_pMessage = std::move(pMessage);
        }
        return;
    }
    CAnswerBase::ReadMember(Reader, nKey);
}

CChatUsersChange::CChatUsersChange(bool bJoined, CString const& User, CString const& Channel, uint32_t nAddress,
                                   uint16_t nPort)
    : m_User(User)
    , m_bJoined(bJoined)
    , m_Channel(Channel)
{
    AddressAnswer(*this, nAddress, nPort);
}

CSendChannelListing::CSendChannelListing(uint32_t nAddress, uint16_t nPort, CArray<CChannel> const& Channels)
    : m_Channels(Channels)
{
    AddressAnswer(*this, nAddress, nPort);
}

CSendChannelUsers::CSendChannelUsers(CString const& Channel, uint32_t nAddress, uint16_t nPort,
                                     CArray<CString> const& Users, CRef<TChannelHandlerInterface> const& Handler)
    : m_Handler(Handler)
    , m_Users(Users)
    , m_Channel(Channel)
{
    AddressAnswer(*this, nAddress, nPort);
}

CFindUserResponce::CFindUserResponce(CMetaserverUserInfo const& User, uint32_t nAddress, uint16_t nPort,
                                     uint8_t nSource)
    : m_User(User)
    , m_nSource(nSource)
{
    AddressAnswer(*this, nAddress, nPort);
}

CBanUser::CBanUser(CString const& User, bool bBan)
    : m_User(User)
    , m_bBan(bBan)
{
}

CSimpleRequest::CSimpleRequest(int32_t nRequest, CString const& User, CString const& Password)
    : m_nRequest(nRequest)
{
    SetCredentials(User, Password);
}

CSendGameListing::CSendGameListing(uint32_t nAddress, uint16_t nPort, CArray<CGameInfo> Games, int32_t nListingType)
    : m_Games(std::move(Games))
    , m_nListingType(nListingType)
{
    AddressAnswer(*this, nAddress, nPort);
}

CAnnounceGame::CAnnounceGame(CGameInfo const& Game, CString const& User, CString const& Password, bool bStore)
    : m_Game(Game)
    , m_bStore(bStore)
{
    SetCredentials(User, Password);
}

CGameAnnounced::CGameAnnounced(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort)
    : m_Game(Game)
{
    AddressAnswer(*this, nAddress, nPort);
}

CRemoveGame::CRemoveGame(CString const& GameKey, CString const& User, CString const& Password)
    : m_GameKey(GameKey)
{
    SetCredentials(User, Password);
}

CJoinGame::CJoinGame(CString const& GameKey, CString const& User, bool bJoin, CString const& GamePassword,
                     CString const& Password)
    : m_GameKey(GameKey)
    , m_GamePassword(GamePassword)
    , m_bJoin(bJoin)
{
    SetCredentials(User, Password);
}

// The game blob is compressed into a fresh blob. If pGame is null or compression fails, m_Game
// keeps its default, and the uncompressed blob is released when the constructor ends.
CLaunchRequest::CLaunchRequest(int32_t nGameID, std::unique_ptr<CBlob> pGame, CString const& User,
                               CString const& Password)
    : m_nGameID(nGameID)
{
    if (pGame != nullptr)
    {
        auto pCompressed = std::make_unique<CBlob>();
        if (CZip::Compress(pGame.get(), pCompressed.get()))
        {
            m_Game = COwnedBlob(std::move(pCompressed));
        }
    }
    SetCredentials(User, Password);
}

CLaunchGame::CLaunchGame(uint32_t nAddress, uint16_t nPort)
{
    AddressAnswer(*this, nAddress, nPort);
}

// A null game is replaced by an empty blob, so m_Game always holds one; unlike CLaunchRequest,
// nothing is compressed here.
CUpdateGame::CUpdateGame(int32_t nGameID, std::unique_ptr<CBlob> pGame, CString const& User, CString const& Password)
    : m_Game(pGame != nullptr ? std::move(pGame) : std::make_unique<CBlob>())
    , m_nGameID(nGameID)
{
    SetCredentials(User, Password);
}

CSendUserListing::CSendUserListing(uint32_t nAddress, uint16_t nPort, CArray<CMetaserverUserInfo> Users,
                                   uint8_t nTarget)
    : m_Users(std::move(Users))
    , m_nTarget(nTarget)
{
    AddressAnswer(*this, nAddress, nPort);
}

CFindUser::CFindUser(CString const& Name, uint8_t nSource, CString const& User, CString const& Password)
    : m_User(Name)
    , m_nSource(nSource)
{
    SetCredentials(User, Password);
}

CUpdateGameStatus::CUpdateGameStatus(int32_t nGameID, uint8_t nStatus, CString const& Winner,
                                     CArray<CString> const& Drawers, CString const& User, CString const& Password)
    : m_nStatus(nStatus)
    , m_nGameID(nGameID)
    , m_Winner(Winner)
    , m_Drawers(Drawers)
{
    SetCredentials(User, Password);
}

CReqestStartOwn::CReqestStartOwn(CGameInfo const& Game, CString const& User, CString const& Password)
    : m_Game(Game)
{
    SetCredentials(User, Password);
}

CStartOwn::CStartOwn(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort)
    : m_Game(Game)
{
    AddressAnswer(*this, nAddress, nPort);
}

CChangeOwner::CChangeOwner(uint32_t nGameID, CString const& NewOwner, CString const& User, CString const& Password)
    : m_NewOwner(NewOwner)
    , m_nGameID(nGameID)
{
    SetCredentials(User, Password);
}

CRequestUsersGames::CRequestUsersGames(CString const& Name, CString const& User, CString const& Password)
    : m_User(Name)
{
    SetCredentials(User, Password);
}

CRequestGame::CRequestGame(CGameInfo const& Game, CString const& User, CString const& Password)
    : m_Game(Game)
{
    SetCredentials(User, Password);
}

CSendGame::CSendGame(CGameInfo const& Game, uint32_t nAddress, uint16_t nPort)
    : m_Game(Game)
{
    AddressAnswer(*this, nAddress, nPort);
}

// Answers on the client

namespace
{
// The pointers point into Records itself and stay valid only while that array is neither resized
// nor destroyed. Handlers get them during Execute, while the command still owns the records.
template<class T>
CArray<T*> PointersTo(CArray<T>& Records)
{
    CArray<T*> Pointers;
    for (T& Record : Records)
    {
        Pointers.push_back(&Record);
    }
    return Pointers;
}
} // namespace

// The login client is reached through the reference the message carries. If GetPtr yields null,
// the result is dropped, and the stored result and user type are cast back to their enums.
void CLoginResult::Execute()
{
    if (TLoginInterface* const pLogin = m_LoginClient.GetPtr())
    {
        pLogin->OnLoginReturned(static_cast<ELoginResponceTypes>(m_nResult), m_nUserID,
                                static_cast<EMetaUserType>(m_nUserType));
    }
}

// Like the other answers, nothing happens when no handler is registered under the key.
void CSendChannelListing::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER))
    {
        pHandler->OnChannelListReceived(PointersTo(m_Channels));
    }
}

void CSendChannelUsers::Execute()
{
    // This handler comes from the one carried in the message, not from the handler registry.
    if (TChannelHandlerInterface* const pHandler = m_Handler.GetPtr())
    {
        pHandler->OnUserListReceived(m_Users, m_Channel);
    }
}

void CDistributeChatMessage::Execute()
{
    // A message whose chat line was never read is dropped; the server-notice flag becomes the
    // handler's bNotice.
    if (m_pMessage == nullptr)
    {
        return;
    }
    if (auto* const pHandler = FindMetaserverHandler<CMessageHandlerInterface>(METASERVER_CHATMESSAGEHANDLER))
    {
        pHandler->OnIncommingMessage(m_pMessage.get(), m_bServerNotice);
    }
}

void CChatUsersChange::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER))
    {
        pHandler->OnUserChange(m_User, m_Channel, m_bJoined);
    }
}

void CSendGameListing::Execute()
{
    // The listing type selects the receiver: 0 goes to own games, 1 to the game list and 2 to a
    // user's games on the ladder handler; any other value is dropped.
    switch (m_nListingType)
    {
    case 0:
        if (auto* const pHandler = FindMetaserverHandler<TMyGamesHandlerInterface>(METASERVER_MYGAMESHANDLER))
        {
            pHandler->OnOwnGamesReceived(PointersTo(m_Games));
        }
        return;
    case 1:
        if (auto* const pHandler = FindMetaserverHandler<CGameHandlerInterface>(METASERVER_GAMEHANDLER))
        {
            pHandler->OnGameListReceived(PointersTo(m_Games));
        }
        return;
    case 2:
        if (auto* const pHandler = FindMetaserverHandler<TLadderHandlerInterface>(METASERVER_LADDERHANDLER))
        {
            pHandler->OnUsersGamesReceived(PointersTo(m_Games));
        }
        return;
    default:
        return;
    }
}

void CGameAnnounced::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<CGameLaunchInterface>(METASERVER_GAMELAUNCHHANDLER))
    {
        pHandler->OnGameLaunched(&m_Game);
    }
}

void CLaunchGame::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<CLobbyInterface>(METASERVER_LOBBYHANDLER))
    {
        pHandler->OnStartAccepted();
    }
}

void CSendUserListing::Execute()
{
    // Target 0 goes to the admin handler and 1 to the ladder handler; any other value is dropped.
    if (m_nTarget == 0)
    {
        if (auto* const pHandler = FindMetaserverHandler<TAdminHandlerInterface>(METASERVER_ADMINHANDLER))
        {
            pHandler->OnUsersReceived(m_Users);
        }
    }
    else if (m_nTarget == 1)
    {
        if (auto* const pHandler = FindMetaserverHandler<TLadderHandlerInterface>(METASERVER_LADDERHANDLER))
        {
            pHandler->OnUsersReceived(m_Users);
        }
    }
}

void CFindUserResponce::Execute()
{
    // The source sends the search result back where it came from: 0 to the admin handler, 1 to the
    // ladder handler; any other value is dropped.
    if (m_nSource == 0)
    {
        if (auto* const pHandler = FindMetaserverHandler<TAdminHandlerInterface>(METASERVER_ADMINHANDLER))
        {
            pHandler->OnUserFound(m_User);
        }
    }
    else if (m_nSource == 1)
    {
        if (auto* const pHandler = FindMetaserverHandler<TLadderHandlerInterface>(METASERVER_LADDERHANDLER))
        {
            pHandler->OnUserFound(m_User);
        }
    }
}

void CNotConnected::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<CServerInterface>(METASERVER_SERVERHANDLER))
    {
        pHandler->OnNotConnected();
    }
}

void CSendMessageOfTheDay::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<CServerInterface>(METASERVER_SERVERHANDLER))
    {
        // Only the text held inside m_Text is passed on.
        pHandler->OnMotDReceived(m_Text.m_Text);
    }
}

void CStartOwn::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<TMyGamesHandlerInterface>(METASERVER_MYGAMESHANDLER))
    {
        pHandler->OnOwnGameReceived(m_Game);
    }
}

void CSendGame::Execute()
{
    if (auto* const pHandler = FindMetaserverHandler<TLadderHandlerInterface>(METASERVER_LADDERHANDLER))
    {
        pHandler->OnGameReceived(m_Game);
    }
}
