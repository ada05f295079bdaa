// The matchmaking server's live state and its handling of requests: logged-in users, chat channels, announced games,
// the message of the day, the ladder calculations waiting, and the requests of logins, chat, listings, user
// administration, games and the ladder over the database.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "programs/matchmaker/laddercalculator.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "programs/matchmaker/ratelimiter.h"

class CCommand;
class CMetaServerApplication;
class CMetaserverChannel;
class CMetaserverDatabase;
class CQueryResponce;
class CSession;

// One logged-in user, bound to the peer it logged in from.
class CMetaserverUser
{
public:
    CMetaserverUser(CString Name, CString Password, uint32_t nId, uint32_t nAddress, uint16_t nPort, CString Salt);

    CString const& GetName() const { return m_Name; }
    CString const& GetKey() const { return m_Name; }
    CString const& GetPass() const { return m_Password; }
    CString const& GetSalt() const { return m_Salt; }
    uint32_t GetId() const { return m_nId; }
    uint32_t GetAdress() const { return m_nAddress; }
    uint16_t GetPort() const { return m_nPort; }
    EMetaUserType GetUserType() const { return m_eType; }
    void SetUserType(EMetaUserType eType) { m_eType = eType; }
    // Milliseconds of the server's clock when the user was last heard from.
    int64_t GetLastSeen() const { return m_nLastSeenMs; }
    void SetLastSeen(int64_t nNowMs) { m_nLastSeenMs = nNowMs; }
    // The channel the user is in, or null; the application keeps it up to date.
    CMetaserverChannel* GetChannel() const { return m_pChannel; }
    void SetChannel(CMetaserverChannel* pChannel) { m_pChannel = pChannel; }

private:
    CString m_Name;
    CString m_Password;
    uint32_t m_nId;
    uint32_t m_nAddress;
    uint16_t m_nPort;
    CString m_Salt;
    EMetaUserType m_eType = META_USER_NORMAL;
    int64_t m_nLastSeenMs = 0;
    CMetaserverChannel* m_pChannel = nullptr; // not owned
};

// A chat channel on the server: the record that listings carry, and its members in the order they joined.
class CMetaserverChannel
{
public:
    // Creator: the user who made the channel with a join command; empty for a configured channel.
    CMetaserverChannel(CChannel Record, CString Creator);

    CString GetName() const { return m_Record.GetName(); }
    CChannel const& GetRecord() const { return m_Record; }
    CString const& GetCreator() const { return m_Creator; }
    bool IsCreatedByUser() const { return m_Record.IsCreatedByUser(); }
    // The members in join order; not owned.
    std::vector<CMetaserverUser*> const& GetMembers() const { return m_Members; }

    // Admits the user with the exact password: every member (the user included) is told, the user gets the member
    // list. True when admitted or already a member.
    bool Join(CMetaServerApplication& Server, CMetaserverUser& User, CString const& Password);
    // Every member (the user included) is told, then the user leaves; true when the user was a member.
    bool Part(CMetaServerApplication& Server, CMetaserverUser& User);
    // A line from a member, relayed to every member; a command line gets "Illegal Command!".
    void PostMessageA(CMetaServerApplication& Server, CString const& Text, CMetaserverUser const& Sender);

private:
    CChannel m_Record;
    CString m_Creator;
    std::vector<CMetaserverUser*> m_Members;
};

class CMetaServerApplication : public TMetaServerInterface
{
public:
    // The database and the session stay owned by the caller and outlive the application.
    CMetaServerApplication(CMatchmakerSettings const& Settings, CMetaserverDatabase& Database, CSession& Session,
                           CMatchmakerClock Clock);
    ~CMetaServerApplication() override;

    // Start-up: clears the logged-in marks a previous run left and creates the configured channels ("GENERAL" is
    // required). False (logged) when the database cannot be reached or "GENERAL" is missing.
    bool Start();
    // Once per loop: logs out users silent for longer than the idle limit and runs the ladder calculations waiting.
    void Update();
    // A joined client's connection went: every user bound to it is logged out.
    void OnPeerDisconnected(uint32_t nAddress, uint16_t nPort);
    // At shutdown: every user is logged out.
    void LogoutAll();

    void OnRequest(CMetaserverCommand const& Request) override;

    CMetaserverDatabase& GetDatabase() { return m_Database; }
    CMetaserverConfiguration const& GetConfig() const { return m_Settings.GetConfiguration(); }
    CString const& GetMessageOfTheDay() const { return m_Settings.GetMessageOfTheDay(); }
    CMetaserverDate GetCurrentDate() const;
    int64_t Now() const { return m_Clock(); }

    void TouchUser(CMetaserverUser& User);
    CMetaserverUser* GetUser(uint32_t nId) const;
    CMetaserverUser* GetUser(CString const& Name) const;
    CMetaserverChannel* GetChannel(CString const& Name) const;
    std::vector<CMetaserverChannel*> GetChannelsArray() const;
    int32_t GetUserCount() const { return static_cast<int32_t>(m_UsersById.size()); }
    // Adds the channel (owned from now on) under its name.
    CMetaserverChannel* AddChannel(std::unique_ptr<CMetaserverChannel> pChannel);
    // Takes a user-made channel out of the table once its last member has left.
    void RemoveChannelIfDeserted(CMetaserverChannel& Channel);
    // A second entry for a name already logged in is discarded; the first stays.
    bool SetUserLoggedIn(std::unique_ptr<CMetaserverUser> pUser);
    void LogoutUser(CMetaserverUser* pUser);
    void LogoutUser(uint32_t nId);
    // Deletes the creator's announced games from the table of created games.
    void RemoveGame(CString const& Creator);
    // The game announced by the creator, or null.
    CGameInfo* GetGame(CString const& Creator) const;
    // The announced games in table order; not owned.
    std::vector<CGameInfo*> GetGames() const;
    int32_t GetGameCount() const { return static_cast<int32_t>(m_Games.size()); }
    // Queues a finished game's ladder calculation (owned from now on) for the next loop.
    void AddCalculation(std::unique_ptr<CLadderCalculator> pCalculator);
    int32_t GetPendingCalculations() const { return static_cast<int32_t>(m_Calculations.size()); }

    // The login check: an ELoginResponceTypes; the user id is set on success.
    ELoginResponceTypes ProcessLogin(CString const& Name, CString const& Digest, uint32_t& nUserId, uint32_t nAddress,
                                     uint16_t nPort);
    // Whether the request comes from the peer a user logged in from, with that login's credentials; a logged-in
    // name with wrong credentials or from another peer is answered with notconnected.
    bool IsVerified(CMetaserverCommand const& Request);

    // The record of a row of the accounts table ("SELECT *"), without ladder figures.
    CMetaserverUserInfo GetUserInfo(CQueryResponce const& Rows, int32_t nRow) const;
    // The same from a row of the table "users" (true) or of the game's own accounts table (false).
    CMetaserverUserInfo GetUserInfo(CQueryResponce const& Rows, int32_t nRow, bool bUsersColumns) const;
    // A game record from a row of a table of created games ("SELECT *"): the columns of "created_tarvosk_games"
    // (true) or of another game's table (false). Address and port 0; status from the status column's text.
    CGameInfo GetGameInfo(CQueryResponce const& Rows, int32_t nRow, bool bTarvoskColumns) const;

    // Hands an answer (owned from now on) to the session.
    void Post(CCommand* pCommand);

    // The tables the statements name.
    CString const& GetAccountsTable() const { return m_AccountsTable; }
    CString const& GetCountersTable() const { return m_CountersTable; }
    bool IsTarvoskMode() const { return m_bTarvosk; }

private:
    struct SAccountColumns
    {
        int32_t m_nName;
        int32_t m_nPassword;
        int32_t m_nMark;
        int32_t m_nStatus;
        int32_t m_nSalt;
    };

    void HandleLogin(CRequestLogin const& Request);
    void HandleInGameLogin(CInGameLogin const& Request);
    void HandleLogout(CLogout const& Request);
    void HandleJoinChannel(CJoinChannel const& Request);
    void HandleMessage(CSendMessage const& Request);
    void HandleSimpleRequest(CSimpleRequest const& Request);
    void HandleBanUser(CBanUser const& Request);
    void HandleFindUser(CFindUser const& Request);
    // The listings of the simple request.
    void AnswerChannels(CSimpleRequest const& Request);
    void AnswerOpenGames(CSimpleRequest const& Request);
    void AnswerUsers(CSimpleRequest const& Request);
    void AnswerOwnGames(CSimpleRequest const& Request);
    void AnswerGamesPlayed(CSimpleRequest const& Request);
    void AnswerLadder(CSimpleRequest const& Request);
    // A statement of a user search; its failure is logged and reads as no row.
    CQueryResponce FindUserRows(CString const& Statement, CString const& Name);

    // Games.
    void HandleAnnounce(CAnnounceGame const& Request);
    void HandleRemoveGame(CRemoveGame const& Request);
    void HandleJoinGame(CJoinGame const& Request);
    void HandleUpdateGame(CUpdateGame const& Request);
    void HandleRequestUsersGames(CRequestUsersGames const& Request);
    void HandleLaunch(CLaunchRequest const& Request);
    void HandleUpdateGameStatus(CUpdateGameStatus const& Request);
    // requeststartown (own) and requestgame: the stored state of the game the record names.
    void HandleStoredGameRequest(CMetaserverCommand const& Request, CGameInfo const& Game, bool bOwn);
    void HandleChangeOwner(CChangeOwner const& Request);
    // The row in the table of created games and its id; throws CDatabaseException.
    void StoreAnnouncedGame(CGameInfo& Game, CString const& Password);
    // The launch of each table flavour; they throw CDatabaseException.
    void LaunchTarvoskGame(CLaunchRequest const& Request, CMetaserverUser const& Launcher);
    // The launcher's listed game of the id, or null (logged).
    CGameInfo* GetLaunchedGame(CMetaserverUser const& Launcher, int32_t nGameId) const;
    void LaunchOtherGame(CLaunchRequest const& Request, CMetaserverUser const& Launcher);
    // The players of a launched game and, for a ladder game, a started game on each one's ladder row.
    void RecordPlayers(CGameInfo const& Game);
    void CountLadderStart(CString const& Name, uint32_t nUserId, int32_t nGameId);
    // The finished game's results on its players' ladder rows, and its calculation queued.
    void UpdateLadder(int32_t nGameId, CString const& Winner, CArray<CString> const& Drawers);
    // Whether the row of the game in the table of created games names the user as its creator; throws
    // CDatabaseException.
    bool IsCreatorOf(int32_t nGameId, CString const& Name);
    // Whether the user plays the game or created it; throws CDatabaseException.
    bool IsPlayerOf(int32_t nGameId, CMetaserverUser const& User);
    // The logged-in user the verified request comes from; null when it is not verified.
    CMetaserverUser* VerifiedSender(CMetaserverCommand const& Request);
    // The user leaves its chat channel, when it is in one.
    void LeaveChannel(CMetaserverUser& User);
    // An administrator logged in from the peer, or null.
    CMetaserverUser* GetAdministratorAt(uint32_t nAddress, uint16_t nPort) const;
    // A login that may be tried: the failed-login limits of the address and of the account.
    bool MayTryLogin(CString const& Name, uint32_t nAddress);
    void NoteFailedLogin(CString const& Name, uint32_t nAddress);
    // The user's side of a channel join, and of a chat line.
    bool JoinChannel(CMetaserverUser& User, CMetaserverChannel& Channel, CString const& Password);
    void PostChatMessage(CMetaserverUser& User, CString const& Text);
    void RemoveMyGames(CString const& Name);
    void LogDropped(char const* Kind, std::string const& Key);
    // Runs a statement whose failure is only logged; false when it failed.
    bool RunGuarded(CString const& Statement, CArray<CString> const& Parameters, CString const& Failure);

    CMatchmakerSettings const& m_Settings;
    CMetaserverDatabase& m_Database;
    CSession& m_Session;
    CMatchmakerClock m_Clock;
    bool m_bTarvosk;
    CString m_AccountsTable;
    CString m_CountersTable;
    CString m_CreatedGamesTable;
    SAccountColumns m_Columns;
    std::map<uint32_t, std::unique_ptr<CMetaserverUser>> m_UsersById;
    std::map<CString, CMetaserverUser*> m_UsersByName;
    // In order of creation.
    std::vector<std::unique_ptr<CMetaserverChannel>> m_Channels;
    // The announced games by creator.
    std::map<CString, std::unique_ptr<CGameInfo>> m_Games;
    // In order of arrival.
    std::vector<std::unique_ptr<CLadderCalculator>> m_Calculations;
    CWindowCounter m_FailedLoginsByAddress;
    CWindowCounter m_FailedLoginsByAccount;
    CWindowCounter m_ChatLines;
    CLogThrottle m_DropLog;
};
