// The matchmaking server's application: users, channels, login, logout, keep-alive, chat, bans and the ladder
// calculations waiting.
#include "programs/matchmaker/metaserverapplication.h"

#include <ctime>
#include <iostream>
#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/matchmaking/md5.h"
#include "engine/session/enetsupport.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "programs/matchmaker/metaserversupport.h"
#include "programs/matchmaker/passwords.h"

using metaserversupport::Decimal;
using metaserversupport::MetaLog;
using metaserversupport::UserTypeFromText;
using metaserversupport::Values;

namespace
{
// The prefix keeps an address key and an account key distinct in the drop log, whose keys join the
// kind and this text.
std::string AddressKey(uint32_t nAddress)
{
    return "address " + std::to_string(nAddress);
}

std::string AccountKey(CString const& Name)
{
    return "account " + Name.GetString();
}

// Dotted address and port, used only in log lines.
std::string PeerText(uint32_t nAddress, uint16_t nPort)
{
    return enetsupport::AddressText(nAddress).GetString() + ":" + std::to_string(nPort);
}
} // namespace

// Users

CMetaserverUser::CMetaserverUser(CString Name, CString Password, uint32_t nId, uint32_t nAddress, uint16_t nPort,
                                 CString Salt)
    : m_Name(std::move(Name))
    , m_Password(std::move(Password))
    , m_nId(nId)
    , m_nAddress(nAddress)
    , m_nPort(nPort)
    , m_Salt(std::move(Salt))
{
}

// Channels

CMetaserverChannel::CMetaserverChannel(CChannel Record, CString Creator)
    : m_Record(std::move(Record))
    , m_Creator(std::move(Creator))
{
}

// The password is compared before membership, so even a member who rejoins with a wrong password
// fails; an empty password matches only a channel with an empty password. An existing member gets
// true with no notices sent. A new member is told of everyone, and everyone of the new member. The
// listing of names goes only to the joiner.
bool CMetaserverChannel::Join(CMetaServerApplication& Server, CMetaserverUser& User, CString const& Password)
{
    if (Password != m_Record.GetPassword())
    {
        return false;
    }
    for (CMetaserverUser const* pMember : m_Members)
    {
        if (pMember == &User)
        {
            return true;
        }
    }
    // Appended before the loop, so the joiner also receives its own join notice and appears in
    // Names.
    m_Members.push_back(&User);
    CArray<CString> Names;
    for (CMetaserverUser const* pMember : m_Members)
    {
        Server.Post(new CChatUsersChange(true, User.GetName(), GetName(), pMember->GetAdress(), pMember->GetPort()));
        Names.push_back(pMember->GetName());
    }
    Server.Post(new CSendChannelUsers(GetName(), User.GetAdress(), User.GetPort(), Names,
                                      CRef<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER, CString())));
    MetaLog() << "User " << User.GetName() << " joined channel " << GetName() << std::endl;
    return true;
}

// The notices go out before the removal, so the leaving user is told as well. They are sent even
// when the user was not a member, in which case the result is false.
bool CMetaserverChannel::Part(CMetaServerApplication& Server, CMetaserverUser& User)
{
    MetaLog() << "User " << User.GetName() << " left channel " << GetName() << std::endl;
    for (CMetaserverUser const* pMember : m_Members)
    {
        Server.Post(new CChatUsersChange(false, User.GetName(), GetName(), pMember->GetAdress(), pMember->GetPort()));
    }
    for (auto It = m_Members.begin(); It != m_Members.end(); ++It)
    {
        if (*It == &User)
        {
            m_Members.erase(It);
            return true;
        }
    }
    return false;
}

// A text that starts with '/' is refused with a notice to the sender alone. Any other text is
// sent, after the sender's name and the fixed marker bytes, to every member, the sender included.
void CMetaserverChannel::PostMessageA(CMetaServerApplication& Server, CString const& Text, CMetaserverUser const& Sender)
{
    if (Text.GetSize() > 0 && Text[0u] == '/')
    {
        Server.Post(new CDistributeChatMessage("Illegal Command!", Sender.GetAdress(), Sender.GetPort(), true));
        return;
    }
    CString const Line = CString("\xA7Y") + Sender.GetName() + "\xA7W: " + Text;
    for (CMetaserverUser const* pMember : m_Members)
    {
        Server.Post(new CDistributeChatMessage(Line, pMember->GetAdress(), pMember->GetPort(), false));
    }
}

// The application

CMetaServerApplication::CMetaServerApplication(CMatchmakerSettings const& Settings, CMetaserverDatabase& Database,
                                               CSession& Session, CMatchmakerClock Clock)
    : m_Settings(Settings)
    , m_Database(Database)
    , m_Session(Session)
    , m_Clock(std::move(Clock))
    , m_bTarvosk(Settings.GetConfiguration().GetGame() == "tarvosk")
    , m_AccountsTable(m_bTarvosk ? CString("users") : Settings.GetConfiguration().GetGame() + "_users")
    , m_CountersTable(Settings.GetConfiguration().GetGame() + "_users")
    , m_CreatedGamesTable("created_" + Settings.GetConfiguration().GetGame() + "_games")
    , m_Columns(m_bTarvosk ? SAccountColumns{ 1, 2, 3, 5, -1 } : SAccountColumns{ 5, 6, 9, 8, 10 })
    , m_FailedLoginsByAddress(Settings.GetLimits().m_nFailedLoginsPerMinute, 60000)
    , m_FailedLoginsByAccount(Settings.GetLimits().m_nFailedLoginsPerMinute, 60000)
    , m_ChatLines(Settings.GetLimits().m_nChatLinesPerFiveSeconds, 5000)
{
}

// m_UsersByName holds pointers into m_UsersById, so it is cleared first. Unlike LogoutAll, this
// sends no notices and writes nothing to the database.
CMetaServerApplication::~CMetaServerApplication()
{
    // Users leave their channels before the channels go.
    for (auto& Entry : m_UsersById)
    {
        Entry.second->SetChannel(nullptr);
    }
    m_UsersByName.clear();
    m_UsersById.clear();
}

// The table names come from the game name and are pasted into SQL, so the name is checked first.
// At start no one is logged in, so every login mark is cleared; ProcessLogin refuses any account
// whose mark is 1.
bool CMetaServerApplication::Start()
{
    if (!IsValidGameName(GetConfig().GetGame()))
    {
        MetaLog() << "Game name " << GetConfig().GetGame() << " cannot name tables" << std::endl;
        return false;
    }
    try
    {
        m_Database.Query("UPDATE " + m_AccountsTable + " SET idletime = 0 WHERE idletime <> 0");
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Executing exception: " << Exception.GetInfo() << std::endl;
        return false;
    }
    // A configured channel whose name already exists is skipped, so among duplicate names the
    // first one wins.
    for (CChannel const& Channel : GetConfig().GetChannels())
    {
        if (GetChannel(Channel.GetName()) == nullptr)
        {
            // Rebuilt with an empty creator and marked as not created by a user, so
            // RemoveChannelIfDeserted never removes a configured channel.
            CChannel Record(Channel.GetName(), Channel.GetType(), false);
            Record.SetPassword(Channel.GetPassword());
            AddChannel(std::make_unique<CMetaserverChannel>(Record, CString()));
        }
    }
    CMetaserverChannel const* pGeneral = GetChannel("GENERAL");
    if (pGeneral == nullptr || !pGeneral->GetRecord().GetPassword().IsEmpty())
    {
        MetaLog() << "The configuration needs the channel GENERAL without password" << std::endl;
        return false;
    }
    return true;
}

// Idle users are collected first and logged out afterwards, because LogoutUser erases from
// m_UsersById while the loop would still be iterating it. With the default 60 seconds the limit is
// 60000 ms: a user last seen at 10000 is logged out once the clock passes 70000.
void CMetaServerApplication::Update()
{
    int64_t const nNow = m_Clock();
    int64_t const nLimit = static_cast<int64_t>(m_Settings.GetLimits().m_nIdleLogoutSeconds) * 1000;
    std::vector<CMetaserverUser*> Idle;
    for (auto const& Entry : m_UsersById)
    {
        if (nNow - Entry.second->GetLastSeen() > nLimit)
        {
            Idle.push_back(Entry.second.get());
        }
    }
    for (CMetaserverUser* pUser : Idle)
    {
        MetaLog() << "User " << pUser->GetName() << " silent too long" << std::endl;
        LogoutUser(pUser);
    }
    // The calculations are swapped out before they run, so a calculation that queues another one
    // adds it for the next update; every swapped-out calculator is destroyed when Update returns.
    std::vector<std::unique_ptr<CLadderCalculator>> Calculations;
    Calculations.swap(m_Calculations);
    for (auto const& pCalculator : Calculations)
    {
        pCalculator->Calculate();
    }
}

// A null calculator is ignored.
void CMetaServerApplication::AddCalculation(std::unique_ptr<CLadderCalculator> pCalculator)
{
    if (pCalculator != nullptr)
    {
        m_Calculations.push_back(std::move(pCalculator));
    }
}

// Every user whose login came from exactly this address and port is logged out. They are collected
// first because LogoutUser erases from the map being searched.
void CMetaServerApplication::OnPeerDisconnected(uint32_t nAddress, uint16_t nPort)
{
    std::vector<CMetaserverUser*> Gone;
    for (auto const& Entry : m_UsersById)
    {
        if (Entry.second->GetAdress() == nAddress && Entry.second->GetPort() == nPort)
        {
            Gone.push_back(Entry.second.get());
        }
    }
    for (CMetaserverUser* pUser : Gone)
    {
        MetaLog() << "User " << pUser->GetName() << " lost the connection" << std::endl;
        LogoutUser(pUser);
    }
}

// Each LogoutUser call erases the first entry by its id, which is also its key, so the loop always
// shrinks the map and ends.
void CMetaServerApplication::LogoutAll()
{
    while (!m_UsersById.empty())
    {
        LogoutUser(m_UsersById.begin()->second.get());
    }
}

// The server's local time; tm_year counts from 1900 and tm_mon from 0, hence the corrections.
CMetaserverDate CMetaServerApplication::GetCurrentDate() const
{
    std::time_t const Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return CMetaserverDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min);
}

void CMetaServerApplication::Post(CCommand* pCommand)
{
    m_Session.Post(pCommand);
}

// Resets the idle timer that Update compares with m_nIdleLogoutSeconds.
void CMetaServerApplication::TouchUser(CMetaserverUser& User)
{
    User.SetLastSeen(m_Clock());
}

CMetaserverUser* CMetaServerApplication::GetUser(uint32_t nId) const
{
    auto const It = m_UsersById.find(nId);
    return It == m_UsersById.end() ? nullptr : It->second.get();
}

CMetaserverUser* CMetaServerApplication::GetUser(CString const& Name) const
{
    // The name map does not own its users; the id map does.
    auto const It = m_UsersByName.find(Name);
    return It == m_UsersByName.end() ? nullptr : It->second;
}

// Linear search with an exact name comparison; the first channel with that name is returned.
CMetaserverChannel* CMetaServerApplication::GetChannel(CString const& Name) const
{
    for (auto const& pChannel : m_Channels)
    {
        if (pChannel->GetName() == Name)
        {
            return pChannel.get();
        }
    }
    return nullptr;
}

std::vector<CMetaserverChannel*> CMetaServerApplication::GetChannelsArray() const
{
    std::vector<CMetaserverChannel*> Result;
    for (auto const& pChannel : m_Channels)
    {
        Result.push_back(pChannel.get());
    }
    return Result;
}

// The returned pointer stays valid until the channel is erased, because the vector moves only the
// unique_ptrs and never the channels themselves.
CMetaserverChannel* CMetaServerApplication::AddChannel(std::unique_ptr<CMetaserverChannel> pChannel)
{
    m_Channels.push_back(std::move(pChannel));
    return m_Channels.back().get();
}

// Only a channel created by a user and left without members is removed. Erasing destroys the
// channel, so no caller may use the reference afterwards.
void CMetaServerApplication::RemoveChannelIfDeserted(CMetaserverChannel& Channel)
{
    if (!Channel.IsCreatedByUser() || !Channel.GetMembers().empty())
    {
        return;
    }
    for (auto It = m_Channels.begin(); It != m_Channels.end(); ++It)
    {
        if (It->get() == &Channel)
        {
            MetaLog() << "Channel " << Channel.GetName() << " removed: its last member left" << std::endl;
            m_Channels.erase(It);
            return;
        }
    }
}

// A duplicate name or id is refused with both maps unchanged, and the passed user is destroyed
// when the function returns.
bool CMetaServerApplication::SetUserLoggedIn(std::unique_ptr<CMetaserverUser> pUser)
{
    if (m_UsersByName.count(pUser->GetName()) != 0 || m_UsersById.count(pUser->GetId()) != 0)
    {
        return false;
    }
    pUser->SetLastSeen(m_Clock());
    // The pointer and the id are taken before the move that empties pUser.
    m_UsersByName[pUser->GetName()] = pUser.get();
    uint32_t const nId = pUser->GetId();
    m_UsersById[nId] = std::move(pUser);
    return true;
}

// Returns true on success. A database failure is logged with the given text and swallowed, and any
// result rows are discarded.
bool CMetaServerApplication::RunGuarded(CString const& Statement, CArray<CString> const& Parameters,
                                        CString const& Failure)
{
    try
    {
        m_Database.Query(Statement, Parameters);
        return true;
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << Failure << ": " << Exception.GetInfo() << std::endl;
        return false;
    }
}

// Acts only when m_Games has an entry for the creator, and deletes only rows still in the
// 'created' status. The entry is erased even when the delete failed.
void CMetaServerApplication::RemoveGame(CString const& Creator)
{
    auto const It = m_Games.find(Creator);
    if (It == m_Games.end())
    {
        return;
    }
    RunGuarded("delete from " + m_CreatedGamesTable + " where creator = ? AND status='created';", Values({ Creator }),
               "Failed to remove games created by " + Creator);
    m_Games.erase(It);
}

// Deletes the user's 'created' games one by one, together with their stored copies; the first
// database failure stops the loop and is logged. The status updates follow in a fixed order:
// RUNNING becomes SAVED before RUNNING_LOBBY becomes RUNNING, so a lobby game ends as RUNNING and
// not as SAVED in the same pass.
void CMetaServerApplication::RemoveMyGames(CString const& Name)
{
    try
    {
        CQueryResponce const Games = m_Database.Query(
            "SELECT * FROM created_tarvosk_games WHERE creator = ? AND status = 'created';", Values({ Name }));
        for (int32_t nRow = 0; nRow < Games.GetNumberOfRows(); ++nRow)
        {
            // Column 0 holds the game's id.
            CString const Id = Games.GetValue(nRow, 0);
            m_Database.Query("DELETE FROM created_tarvosk_games WHERE id = ?;", Values({ Id }));
            m_Database.Query("DELETE FROM tarvosk_stored_games WHERE id = ?;", Values({ Id }));
        }
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "failed to remove games of user " << Name << ": " << Exception.GetInfo() << std::endl;
    }
    CString const Failure = "failed to set games for user " + Name;
    RunGuarded("UPDATE created_tarvosk_games set status='SAVED' where creator = ? AND status='RUNNING';",
               Values({ Name }), Failure);
    RunGuarded("UPDATE created_tarvosk_games set status='RUNNING' where creator = ? AND status='RUNNING_LOBBY';",
               Values({ Name }), Failure);
    RunGuarded("UPDATE created_tarvosk_games set status='SAVED' where creator = ? AND status='SAVED_LOBBY';",
               Values({ Name }), Failure);
}

// The order matters. The mark is cleared and the games are removed first, then the user leaves its
// channel while its entry still exists, since channels keep pointers to their members. Erasing the
// id last destroys the user, so pUser is invalid afterwards. Name is a copy, so it stays valid for
// both erases.
void CMetaServerApplication::LogoutUser(CMetaserverUser* pUser)
{
    if (pUser == nullptr)
    {
        return;
    }
    CString const Name = pUser->GetName();
    RunGuarded("UPDATE " + m_AccountsTable + " SET idletime = 0 WHERE username = ?", Values({ Name }),
               "Failed to clear the login mark of " + Name);
    std::cout << "User " << Name.GetString() << " logged out." << std::endl;
    MetaLog() << "User " << Name << " logged out." << std::endl;
    RemoveGame(Name);
    LeaveChannel(*pUser);
    RemoveMyGames(Name);
    uint32_t const nId = pUser->GetId();
    m_UsersByName.erase(Name);
    m_UsersById.erase(nId);
}

void CMetaServerApplication::LogoutUser(uint32_t nId)
{
    LogoutUser(GetUser(nId));
}

// Each kind and key is logged at most once a minute.
void CMetaServerApplication::LogDropped(char const* Kind, std::string const& Key)
{
    if (m_DropLog.MayLog(std::string(Kind) + "@" + Key, m_Clock()))
    {
        MetaLog() << Kind << " from " << Key << " dropped (further ones for a minute not logged)" << std::endl;
    }
}

// Login

bool CMetaServerApplication::MayTryLogin(CString const& Name, uint32_t nAddress)
{
    // This only checks: failures are counted by NoteFailedLogin once the result is known. Both the
    // address and the account must be under the limit.
    int64_t const nNow = m_Clock();
    if (!m_FailedLoginsByAddress.IsWithin(AddressKey(nAddress), nNow))
    {
        LogDropped("Login over the failed-login limit", AddressKey(nAddress));
        return false;
    }
    if (!m_FailedLoginsByAccount.IsWithin(AccountKey(Name), nNow))
    {
        LogDropped("Login over the failed-login limit", AccountKey(Name));
        return false;
    }
    return true;
}

// Every failure counts against the address. The account is counted only for a non-empty name;
// HandleLogin passes an empty name for an unknown user, so unknown names never get account
// counters.
void CMetaServerApplication::NoteFailedLogin(CString const& Name, uint32_t nAddress)
{
    int64_t const nNow = m_Clock();
    m_FailedLoginsByAddress.Note(AddressKey(nAddress), nNow);
    if (!Name.IsEmpty())
    {
        m_FailedLoginsByAccount.Note(AccountKey(Name), nNow);
    }
}

// Reads the account row and refuses it when the name does not match, the login mark is set, the
// password is wrong or the account is banned. It then rehashes a legacy password, sets the mark,
// reads the id and adds the user entry. nUserId is set to 0 only after the first query succeeds.
ELoginResponceTypes CMetaServerApplication::ProcessLogin(CString const& Name, CString const& Digest, uint32_t& nUserId,
                                                         uint32_t nAddress, uint16_t nPort)
{
    CString const AccountQuery = "SELECT * FROM " + m_AccountsTable + " WHERE username = ?" + (m_bTarvosk ? "" : ";");
    CQueryResponce Account;
    try
    {
        Account = m_Database.Query(AccountQuery, Values({ Name }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Executing exception: " << Exception.GetInfo() << std::endl;
        MetaLog() << "Query was: " << AccountQuery << std::endl;
        return LOGIN_QUERY_FAILED;
    }
    nUserId = 0;
    // The row's name is compared again, so only an exact match passes.
    if (Account.IsEmpty() || Account.GetValue(0, m_Columns.m_nName) != Name)
    {
        return LOGIN_BAD_USERNAME;
    }
    // The mark is set to 1 at every login, and cleared at logout and at Start.
    if (Account.GetValue(0, m_Columns.m_nMark) == "1")
    {
        return LOGIN_ALREADY_LOGGED_IN;
    }
    CString const Stored = Account.GetValue(0, m_Columns.m_nPassword);
    CString const Salt = m_Columns.m_nSalt >= 0 ? Account.GetValue(0, m_Columns.m_nSalt) : CString();
    bool bRight = false;
    bool bLegacy = false;
    // Digest is the value the client sent. A stored hash is verified against it; an older row is
    // checked by the rules of the column layout in use.
    if (passwords::IsHash(Stored))
    {
        bRight = passwords::Verify(Stored, Digest);
    }
    else if (m_bTarvosk)
    {
        // An older row holds the plain password or its digest.
        bLegacy = bRight = !Stored.IsEmpty() && (MD5::HexOf(Stored) == Digest || Stored == Digest);
    }
    else
    {
        // An older row holds the salted digest or the plain password.
        bLegacy = bRight = !Stored.IsEmpty() && (MD5::HexOf(Digest + Salt) == Stored || MD5::HexOf(Stored) == Digest);
    }
    CString const Status = Account.GetValue(0, m_Columns.m_nStatus);
    // The ban is looked at only together with the password: a banned account with a wrong password
    // gets LOGIN_BAD_PASSWORD, and LOGIN_BANNED only comes with the right one.
    if (!bRight || Status == "ban")
    {
        return Status == "ban" ? LOGIN_BANNED : LOGIN_BAD_PASSWORD;
    }
    // A failed rehash is only logged; the login goes on.
    if (bLegacy)
    {
        // Accepted once: from now on the row holds the hash.
        try
        {
            m_Database.Query("UPDATE " + m_AccountsTable + " SET password = ? WHERE id = ?",
                             Values({ passwords::Hash(Digest, m_Settings.GetHashOperations(), m_Settings.GetHashMemory()),
                                      Account.GetValue(0, 0) }));
            MetaLog() << "Password of " << Name << " rehashed" << std::endl;
        }
        catch (CDatabaseException const& Exception)
        {
            MetaLog() << "Failed to rehash the password of " << Name << ": " << Exception.GetInfo() << std::endl;
        }
    }
    CQueryResponce Id;
    try
    {
        // The mark is set before the id is read. If either query fails, the mark is cleared again
        // so the account is not locked out.
        m_Database.Query("UPDATE " + m_AccountsTable + " SET idletime = 1 WHERE username = ?", Values({ Name }));
        Id = m_Database.Query("SELECT id FROM " + m_AccountsTable + " WHERE username = ?", Values({ Name }));
    }
    catch (CDatabaseException const& Exception)
    {
        // Without an id there is no user entry: the login failed.
        MetaLog() << "Executing exception: " << Exception.GetInfo() << std::endl;
        RunGuarded("UPDATE " + m_AccountsTable + " SET idletime = 0 WHERE username = ?", Values({ Name }),
                   "Failed to clear the login mark of " + Name);
        return LOGIN_QUERY_FAILED;
    }
    int const nId = Id.GetValue(0, 0).GetInt();
    // An id of zero or below is treated as a failed query.
    if (nId <= 0)
    {
        return LOGIN_QUERY_FAILED;
    }
    nUserId = static_cast<uint32_t>(nId);
    // A user entry that already holds this name or id makes the login fail as already logged in.
    if (!SetUserLoggedIn(std::make_unique<CMetaserverUser>(Name, Digest, nUserId, nAddress, nPort, Salt)))
    {
        return LOGIN_ALREADY_LOGGED_IN;
    }
    MetaLog() << "User " << Name << " logged in." << std::endl;
    return LOGIN_OK;
}

// The user is found by its verified name. The password given at login and the sender's address and
// port must all match that login. A mismatch gets CNotConnected; an unknown name gets no answer at
// all.
bool CMetaServerApplication::IsVerified(CMetaserverCommand const& Request)
{
    CMetaserverUser* const pUser = GetUser(Request.GetVerifiedUser());
    if (pUser == nullptr)
    {
        return false;
    }
    if (pUser->GetPass() == Request.GetVerifiedPass() && pUser->GetAdress() == Request.GetSenderAddress() &&
        pUser->GetPort() == Request.GetSenderPort())
    {
        TouchUser(*pUser);
        return true;
    }
    Post(new CNotConnected(Request.GetSenderAddress(), Request.GetSenderPort()));
    return false;
}

// A try refused by the failed-login limit gets no answer. Every other try gets a CLoginResult, and
// only a successful one is followed by the message of the day.
void CMetaServerApplication::HandleLogin(CRequestLogin const& Request)
{
    uint32_t const nAddress = Request.GetSenderAddress();
    uint16_t const nPort = Request.GetSenderPort();
    if (!MayTryLogin(Request.GetName(), nAddress))
    {
        return;
    }
    uint32_t nUserId = 0;
    ELoginResponceTypes const eResult = ProcessLogin(Request.GetName(), Request.GetPassword(), nUserId, nAddress, nPort);
    if (eResult == LOGIN_BAD_PASSWORD || eResult == LOGIN_BAD_USERNAME)
    {
        // An unknown name counts only against the address; a wrong password counts against both
        // the address and the account.
        NoteFailedLogin(eResult == LOGIN_BAD_PASSWORD ? Request.GetName() : CString(), nAddress);
    }
    EMetaUserType eType = META_USER_NORMAL;
    try
    {
        // The type query runs whatever the result; a failure only logs, and the type stays normal.
        CQueryResponce const Type = m_Database.Query("SELECT type FROM " + m_AccountsTable + " WHERE id = ?;",
                                                     Values({ Decimal(nUserId) }));
        eType = UserTypeFromText(Type.GetValue(0, 0));
    }
    catch (CDatabaseException const&)
    {
        MetaLog() << "Error: failed to get usertype for user id: " << nUserId << std::endl;
    }
    if (eResult == LOGIN_OK)
    {
        if (CMetaserverUser* const pUser = GetUser(nUserId))
        {
            pUser->SetUserType(eType);
        }
        try
        {
            CQueryResponce const Count = m_Database.Query("SELECT loggedin FROM " + m_CountersTable + " WHERE id = ?;",
                                                          Values({ Decimal(nUserId) }));
            if (!Count.IsEmpty())
            {
                // The counter is read and then written back plus one, in the counters table and
                // not the accounts table.
                m_Database.Query("UPDATE " + m_CountersTable + " SET loggedin=? WHERE id = ?;",
                                 Values({ CString(Count.GetValue(0, 0).GetInt() + 1), Decimal(nUserId) }));
            }
        }
        catch (CDatabaseException const& Exception)
        {
            MetaLog() << "Failed to count the login of user id " << nUserId << ": " << Exception.GetInfo() << std::endl;
        }
    }
    Post(new CLoginResult(eResult, Request.GetLoginClient(), nAddress, nPort, nUserId, eType));
    if (eResult == LOGIN_OK)
    {
        Post(new CSendMessageOfTheDay(GetMessageOfTheDay(), nAddress, nPort));
    }
}

// Runs the same limits, checks and failure counts as HandleLogin, and a success creates the user
// entry. It sends no answer, sets no user type, counts no login and sends no message of the day.
void CMetaServerApplication::HandleInGameLogin(CInGameLogin const& Request)
{
    uint32_t const nAddress = Request.GetSenderAddress();
    if (!MayTryLogin(Request.GetName(), nAddress))
    {
        return;
    }
    uint32_t nUserId = 0;
    ELoginResponceTypes const eResult =
        ProcessLogin(Request.GetName(), Request.GetPassword(), nUserId, nAddress, Request.GetSenderPort());
    if (eResult == LOGIN_BAD_PASSWORD || eResult == LOGIN_BAD_USERNAME)
    {
        NoteFailedLogin(eResult == LOGIN_BAD_PASSWORD ? Request.GetName() : CString(), nAddress);
    }
}

// The id is read from the database by name. An id of zero or below, or a user with no entry, leads
// to a null user, and LogoutUser then does nothing.
void CMetaServerApplication::HandleLogout(CLogout const& Request)
{
    // Only the user's own login may end it.
    if (Request.GetName() != Request.GetVerifiedUser() || !IsVerified(Request))
    {
        return;
    }
    try
    {
        CQueryResponce const Id = m_Database.Query("SELECT id FROM " + m_AccountsTable + " WHERE username = ?",
                                                   Values({ Request.GetName() }));
        int const nId = Id.GetValue(0, 0).GetInt();
        LogoutUser(nId > 0 ? static_cast<uint32_t>(nId) : 0u);
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Executing exception: " << Exception.GetInfo() << std::endl;
        // The user entry goes all the same: the login it names has ended.
        LogoutUser(GetUser(Request.GetName()));
    }
}

// Channels and chat

bool CMetaServerApplication::JoinChannel(CMetaserverUser& User, CMetaserverChannel& Channel, CString const& Password)
{
    // When the join fails, the user stays in its old channel.
    if (!Channel.Join(*this, User, Password))
    {
        Post(new CDistributeChatMessage("Bad password, very bad.", User.GetAdress(), User.GetPort(), true));
        return false;
    }
    CMetaserverChannel* const pOld = User.GetChannel();
    // Rejoining the channel the user is already in changes nothing. The user is moved to the new
    // channel before the old one may be removed, so the user never points at a destroyed channel.
    if (pOld != nullptr && pOld != &Channel)
    {
        pOld->Part(*this, User);
        User.SetChannel(&Channel);
        RemoveChannelIfDeserted(*pOld);
    }
    User.SetChannel(&Channel);
    return true;
}

// For "/join Lobby my pass" the word is join, the name Lobby and the password "my pass":
// everything after the name's blank. A plain "/j" leaves the name and the password empty.
void CMetaServerApplication::PostChatMessage(CMetaserverUser& User, CString const& Text)
{
    CString const Line = Text.Trim();
    if (Line.GetSize() > 0 && Line[0u] == '/')
    {
        int const nBlank = Line.Find(' ');
        CString const Word = nBlank < 0 ? Line.GetSubstring(1, Line.GetSize()) : Line.GetSubstring(1, nBlank);
        CString Name;
        CString Password;
        if (nBlank >= 0 && nBlank + 1 < Line.GetSize())
        {
            CString const Argument = Line.GetSubstring(nBlank + 1, Line.GetSize());
            int const nSplit = Argument.Find(' ');
            Name = nSplit < 0 ? Argument : Argument.GetSubstring(0, nSplit);
            Password = nSplit < 0 ? CString() : Argument.GetSubstring(nSplit + 1, Argument.GetSize());
        }
        // A channel's password stays out of the log.
        MetaLog() << "Command: " << Word << " " << Name << " " << (Password.IsEmpty() ? "" : "(password)") << std::endl;
        // Only these four spellings mean join.
        if (Word == "join" || Word == "Join" || Word == "J" || Word == "j")
        {
            if (CMetaserverChannel* const pChannel = GetChannel(Name))
            {
                JoinChannel(User, *pChannel, Password);
                return;
            }
            // Configured channels have an empty creator, so only channels this user created are
            // counted.
            int32_t nOwn = 0;
            for (auto const& pChannel : m_Channels)
            {
                nOwn += pChannel->GetCreator() == User.GetName() ? 1 : 0;
            }
            SMatchmakerLimits const& Limits = m_Settings.GetLimits();
            // With the defaults of 3 and 1000, a user who owns three channels is refused a fourth,
            // as is anyone once the server holds 1000 channels.
            if (nOwn >= Limits.m_nChannelsPerUser || static_cast<int32_t>(m_Channels.size()) >= Limits.m_nChannelsOnServer)
            {
                MetaLog() << "User " << User.GetName() << " may create no further channel" << std::endl;
                Post(new CDistributeChatMessage("No further channel can be created.", User.GetAdress(), User.GetPort(),
                                                true));
                return;
            }
            // A password typed for a new channel is not used.
            CMetaserverChannel* const pNew =
                AddChannel(std::make_unique<CMetaserverChannel>(CChannel(Name, 0, true), User.GetName()));
            JoinChannel(User, *pNew, CString());
            return;
        }
        // Any other slash command goes to the channel, where PostMessageA refuses it with a notice
        // to the sender alone.
        if (CMetaserverChannel* const pChannel = User.GetChannel())
        {
            pChannel->PostMessageA(*this, Line, User);
        }
        return;
    }
    // A user in no channel has the line dropped without a notice.
    if (CMetaserverChannel* const pChannel = User.GetChannel())
    {
        pChannel->PostMessageA(*this, Line, User);
    }
}

void CMetaServerApplication::HandleJoinChannel(CJoinChannel const& Request)
{
    if (!IsVerified(Request))
    {
        return;
    }
    CMetaserverUser* const pUser = GetUser(Request.GetUserID());
    CMetaserverChannel* const pChannel = GetChannel(Request.GetChannel());
    // A user acts only for itself.
    if (pUser == nullptr || pChannel == nullptr || pUser->GetName() != Request.GetVerifiedUser())
    {
        return;
    }
    JoinChannel(*pUser, *pChannel, Request.GetChannelPassword());
}

void CMetaServerApplication::HandleMessage(CSendMessage const& Request)
{
    if (!IsVerified(Request))
    {
        return;
    }
    CMetaserverUser* const pUser = GetUser(Request.GetUserID());
    if (pUser == nullptr || pUser->GetName() != Request.GetVerifiedUser())
    {
        return;
    }
    // The chat limit is checked after verification, so requests that fail verification never draw
    // on it; its key is the sender's address alone.
    if (!m_ChatLines.TakeIfWithin(AddressKey(Request.GetSenderAddress()), m_Clock()))
    {
        LogDropped("Chat line over the limit", AddressKey(Request.GetSenderAddress()));
        return;
    }
    PostChatMessage(*pUser, Request.GetText());
}

// Every simple request needs a verified sender; the answers go to the sender's address and port.
void CMetaServerApplication::HandleSimpleRequest(CSimpleRequest const& Request)
{
    if (!IsVerified(Request))
    {
        return;
    }
    switch (Request.GetRequest())
    {
    case SIMPLE_REQUEST_CHANNELS:
        AnswerChannels(Request);
        return;
    case SIMPLE_REQUEST_GAMES:
        AnswerOpenGames(Request);
        return;
    case SIMPLE_REQUEST_USERS:
        AnswerUsers(Request);
        return;
    case SIMPLE_REQUEST_OWN_GAMES:
        AnswerOwnGames(Request);
        return;
    case SIMPLE_REQUEST_USERS_GAMES:
        AnswerGamesPlayed(Request);
        return;
    case SIMPLE_REQUEST_LADDER:
        AnswerLadder(Request);
        return;
    default:
        MetaLog() << "Request of kind " << Request.GetRequest() << " is not served by this server" << std::endl;
        return;
    }
}

// Lists every channel in the order it was added, password channels included, with the user-created
// flag.
void CMetaServerApplication::AnswerChannels(CSimpleRequest const& Request)
{
    CArray<CChannel> Channels;
    for (auto const& pChannel : m_Channels)
    {
        // Listings never carry a channel's password.
        CChannel Listed(pChannel->GetName(), pChannel->GetRecord().GetType(), pChannel->IsCreatedByUser());
        Channels.push_back(Listed);
    }
    Post(new CSendChannelListing(Request.GetSenderAddress(), Request.GetSenderPort(), Channels));
}

// User administration

CMetaserverUserInfo CMetaServerApplication::GetUserInfo(CQueryResponce const& Rows, int32_t nRow) const
{
    return GetUserInfo(Rows, nRow, m_bTarvosk);
}

// The column numbers follow the chosen table layout. The user counts as logged in when the mark is
// 1, and the ban flag is 1 only for the status "ban".
CMetaserverUserInfo CMetaServerApplication::GetUserInfo(CQueryResponce const& Rows, int32_t nRow,
                                                        bool bUsersColumns) const
{
    int32_t const nName = bUsersColumns ? 1 : 5;
    int32_t const nMark = bUsersColumns ? 3 : 9;
    int32_t const nType = bUsersColumns ? 4 : 7;
    int32_t const nStatus = bUsersColumns ? 5 : 8;
    int const nId = Rows.GetValue(nRow, 0).GetInt();
    return CMetaserverUserInfo(nId > 0 ? static_cast<uint32_t>(nId) : 0u, Rows.GetValue(nRow, nName),
                               UserTypeFromText(Rows.GetValue(nRow, nType)),
                               Rows.GetValue(nRow, nMark).GetInt() == 1,
                               Rows.GetValue(nRow, nStatus) == "ban" ? 1 : 0);
}

// The first logged-in user at exactly this address and port whose type is administrator.
CMetaserverUser* CMetaServerApplication::GetAdministratorAt(uint32_t nAddress, uint16_t nPort) const
{
    for (auto const& Entry : m_UsersById)
    {
        CMetaserverUser* const pUser = Entry.second.get();
        if (pUser->GetAdress() == nAddress && pUser->GetPort() == nPort &&
            pUser->GetUserType() == META_USER_ADMINISTRATOR)
        {
            return pUser;
        }
    }
    return nullptr;
}

// The sender's peer must belong to an administrator's login. When the status update succeeds, the
// named user is logged out, whether the request bans or lifts the ban; a user who is not logged in
// gives null, and nothing happens. The account row is then sent back to the administrator's peer.
void CMetaServerApplication::HandleBanUser(CBanUser const& Request)
{
    // The request carries no credentials: the peer it came from must be an administrator's login.
    CString const& Name = Request.GetUser();
    uint32_t const nAddress = Request.GetSenderAddress();
    uint16_t const nPort = Request.GetSenderPort();
    CMetaserverUser* const pAdministrator = GetAdministratorAt(nAddress, nPort);
    if (pAdministrator == nullptr)
    {
        MetaLog() << "Ban of " << Name << " refused: no administrator is logged in from " << PeerText(nAddress, nPort)
                  << std::endl;
        return;
    }
    TouchUser(*pAdministrator);
    MetaLog() << "User " << pAdministrator->GetName() << (Request.IsBan() ? " bans " : " lifts the ban of ") << Name
              << std::endl;
    // The administrator may be the one banned: nothing below uses the entry.
    if (RunGuarded("UPDATE " + m_AccountsTable + " SET status = ? WHERE username = ?;",
                   Values({ Request.IsBan() ? CString("ban") : CString("normal"), Name }), "Failed to ban user " + Name))
    {
        LogoutUser(GetUser(Name));
    }
    CString const Query = "SELECT * FROM " + m_AccountsTable + " WHERE username = ?;";
    CQueryResponce Rows;
    try
    {
        Rows = m_Database.Query(Query, Values({ Name }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Query " << Query << " cause exception: " << Exception.GetInfo() << std::endl;
        return;
    }
    if (!Rows.IsEmpty())
    {
        Post(new CFindUserResponce(GetUserInfo(Rows, 0), nAddress, nPort, 0));
    }
}

// The kinds are tried in this order and the first match wins, so a command type that derives from
// one tested earlier goes to the earlier handler. An unmatched request is only logged.
void CMetaServerApplication::OnRequest(CMetaserverCommand const& Request)
{
    if (auto const* pLogin = dynamic_cast<CRequestLogin const*>(&Request))
    {
        HandleLogin(*pLogin);
    }
    else if (auto const* pInGame = dynamic_cast<CInGameLogin const*>(&Request))
    {
        HandleInGameLogin(*pInGame);
    }
    else if (auto const* pLogout = dynamic_cast<CLogout const*>(&Request))
    {
        HandleLogout(*pLogout);
    }
    else if (dynamic_cast<CKeepAlive const*>(&Request) != nullptr)
    {
        // A keep-alive only verifies the sender, which refreshes its last-seen time. Success gets
        // no answer; a mismatch gets CNotConnected.
        IsVerified(Request);
    }
    else if (auto const* pJoin = dynamic_cast<CJoinChannel const*>(&Request))
    {
        HandleJoinChannel(*pJoin);
    }
    else if (auto const* pMessage = dynamic_cast<CSendMessage const*>(&Request))
    {
        HandleMessage(*pMessage);
    }
    else if (auto const* pSimple = dynamic_cast<CSimpleRequest const*>(&Request))
    {
        HandleSimpleRequest(*pSimple);
    }
    else if (auto const* pBan = dynamic_cast<CBanUser const*>(&Request))
    {
        HandleBanUser(*pBan);
    }
    else if (auto const* pFind = dynamic_cast<CFindUser const*>(&Request))
    {
        HandleFindUser(*pFind);
    }
    else if (auto const* pAnnounce = dynamic_cast<CAnnounceGame const*>(&Request))
    {
        HandleAnnounce(*pAnnounce);
    }
    else if (auto const* pRemove = dynamic_cast<CRemoveGame const*>(&Request))
    {
        HandleRemoveGame(*pRemove);
    }
    else if (auto const* pJoinGame = dynamic_cast<CJoinGame const*>(&Request))
    {
        HandleJoinGame(*pJoinGame);
    }
    else if (auto const* pUpdate = dynamic_cast<CUpdateGame const*>(&Request))
    {
        HandleUpdateGame(*pUpdate);
    }
    else if (auto const* pUsersGames = dynamic_cast<CRequestUsersGames const*>(&Request))
    {
        HandleRequestUsersGames(*pUsersGames);
    }
    else if (auto const* pLaunch = dynamic_cast<CLaunchRequest const*>(&Request))
    {
        HandleLaunch(*pLaunch);
    }
    else if (auto const* pStatus = dynamic_cast<CUpdateGameStatus const*>(&Request))
    {
        HandleUpdateGameStatus(*pStatus);
    }
    else if (auto const* pStartOwn = dynamic_cast<CReqestStartOwn const*>(&Request))
    {
        // The own-game request is tested before CRequestGame; both go to the same handler, told
        // apart by the flag.
        HandleStoredGameRequest(*pStartOwn, pStartOwn->GetGame(), true);
    }
    else if (auto const* pGame = dynamic_cast<CRequestGame const*>(&Request))
    {
        HandleStoredGameRequest(*pGame, pGame->GetGame(), false);
    }
    else if (auto const* pOwner = dynamic_cast<CChangeOwner const*>(&Request))
    {
        HandleChangeOwner(*pOwner);
    }
    else
    {
        MetaLog() << "Request with token " << Request.GetSpecificTokenType() << " is not served by this server"
                  << std::endl;
    }
}
