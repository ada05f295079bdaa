// The matchmaking server's games: announcing, removing and joining them, their stored states, launching them, their
// status with the ladder it updates, and the change of a game's creator. Every request here comes from a verified
// sender bound to the peer it logged in from; storing, launching and the status need the game's creator, reading a
// stored game one of its players.
#include <memory>
#include <ostream>
#include <set>

#include "engine/matchmaking/gamepassword.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "programs/matchmaker/metaserversupport.h"

using metaserversupport::Decimal;
using metaserversupport::MetaLog;
using metaserversupport::UserTypeFromText;
using metaserversupport::Values;

namespace
{
// The names a game's players hold: joins beyond it are refused, so that nobody grows a listed game without end.
constexpr size_t MAXIMUM_GAME_PLAYERS = 32;
// The rows of a user's created games that one listing carries, the latest first.
constexpr int32_t MAXIMUM_LISTED_USERS_GAMES = 1000;

// Gives the decimal text of a signed number, for binding to a statement's placeholder or for
// appending to a LIMIT clause.
CString Number(int32_t nValue)
{
    return CString(nValue);
}
} // namespace

// The table of games

CGameInfo* CMetaServerApplication::GetGame(CString const& Creator) const
{
    // The table is keyed by the creator's name, so each creator has at most one listed game.
    // Returns nullptr when none is listed. The table owns the object, which is destroyed when its
    // entry is assigned a new game.
    auto const It = m_Games.find(Creator);
    return It == m_Games.end() ? nullptr : It->second.get();
}

// Returns pointers into the table, in the map's key order. They stay owned by m_Games and become
// invalid when an entry is replaced.
std::vector<CGameInfo*> CMetaServerApplication::GetGames() const
{
    std::vector<CGameInfo*> Games;
    Games.reserve(m_Games.size());
    for (auto const& Entry : m_Games)
    {
        Games.push_back(Entry.second.get());
    }
    return Games;
}

// Builds a game from one row of a query. bTarvoskColumns picks the column layout. Rows from other
// tables always get type 1 and never the ladder flag. Players and ports are left at zero.
CGameInfo CMetaServerApplication::GetGameInfo(CQueryResponce const& Rows, int32_t nRow, bool bTarvoskColumns) const
{
    // "created_tarvosk_games": id, name, creator, status, ladder, password, createdon, type; another game's table:
    // id, name, creator, status, password, createdon.
    int32_t const nPassword = bTarvoskColumns ? 5 : 4;
    int32_t const nDate = bTarvoskColumns ? 6 : 5;
    // In the tarvosk layout the type is read from column 7, and ladder is set when column 4 holds
    // any nonzero number. The password and date indexes chosen above are 5 and 6 for tarvosk rows,
    // and 4 and 5 for other rows.
    CGameInfo Game(bTarvoskColumns ? CGameInfo::GetTypeFromString(Rows.GetValue(nRow, 7)) : 1, 0, 0,
                   Rows.GetValue(nRow, 1), Rows.GetValue(nRow, 2),
                   bTarvoskColumns && Rows.GetValue(nRow, 4).GetInt() != 0, Rows.GetValue(nRow, nPassword),
                   CMetaserverDate(Rows.GetValue(nRow, nDate)));
    // The constructor takes no id or status, so both are set afterwards from columns 0 and 3.
    Game.SetId(Rows.GetValue(nRow, 0).GetInt());
    Game.SetStatus(CGameInfo::GetStatusFromString(Rows.GetValue(nRow, 3)));
    return Game;
}

// Returns nullptr when the request is not verified, or when the verified name has no logged-in
// user. Every caller below stops at nullptr.
CMetaserverUser* CMetaServerApplication::VerifiedSender(CMetaserverCommand const& Request)
{
    return IsVerified(Request) ? GetUser(Request.GetVerifiedUser()) : nullptr;
}

// A user with no channel is left as it is. The channel is parted while the user still points at
// it. The user's pointer is cleared before RemoveChannelIfDeserted, which may then find the
// channel empty; pChannel is not used after that call.
void CMetaServerApplication::LeaveChannel(CMetaserverUser& User)
{
    if (CMetaserverChannel* const pChannel = User.GetChannel())
    {
        pChannel->Part(*this, User);
        User.SetChannel(nullptr);
        RemoveChannelIfDeserted(*pChannel);
    }
}

// Goes by the stored row, not the listed game, so it also works for games that are no longer
// listed. An unknown id gives false. A failing query throws CDatabaseException, and every caller
// here catches it.
bool CMetaServerApplication::IsCreatorOf(int32_t nGameId, CString const& Name)
{
    CQueryResponce const Row =
        m_Database.Query("SELECT creator FROM " + m_CreatedGamesTable + " WHERE id = ?;", Values({ Number(nGameId) }));
    return !Row.IsEmpty() && Row.GetValue(0, 0) == Name;
}

// A user counts as a player when it has a row in users_in_tarvoskgames for the game. Failing that,
// it counts when it is the game's stored creator. The second query runs only when the first finds
// nothing.
bool CMetaServerApplication::IsPlayerOf(int32_t nGameId, CMetaserverUser const& User)
{
    CQueryResponce const Row = m_Database.Query("SELECT game FROM users_in_tarvoskgames WHERE game = ? AND \"user\" = ?;",
                                                Values({ Number(nGameId), Decimal(User.GetId()) }));
    return !Row.IsEmpty() || IsCreatorOf(nGameId, User.GetName());
}

// Announcing, removing and joining

void CMetaServerApplication::StoreAnnouncedGame(CGameInfo& Game, CString const& Password)
{
    // The date is set before the insert because the row's createdon is taken from it. Every new
    // row gets status 'created' and an empty password; the real hash is written once the id is
    // known.
    Game.SetDate(GetCurrentDate());
    if (m_bTarvosk)
    {
        m_Database.Query("INSERT INTO created_tarvosk_games (name, creator, status, ladder, password, createdon, type) "
                         "VALUES (?, ?, 'created', ?, '', ?, ?);",
                         Values({ Game.GetName(), Game.GetCreator(), Game.IsLadder() ? CString("1") : CString("0"),
                                  Game.GetCreatedOnString(), CGameInfo::GetStringFromType(Game.GetType()) }));
    }
    else
    {
        m_Database.Query("INSERT INTO " + m_CreatedGamesTable +
                             " (name, creator, status, password, createdon) VALUES (?, ?, 'created', '', ?);",
                         Values({ Game.GetName(), Game.GetCreator(), Game.GetCreatedOnString() }));
    }
    // The new row's id is taken from the last row in ascending id order, that is the largest id
    // the creator owns. For example, if the creator's rows have ids 3, 9 and 14, the game gets id
    // 14.
    CQueryResponce const Ids = m_Database.Query("SELECT id FROM " + m_CreatedGamesTable + " WHERE creator = ? ORDER BY id;",
                                                Values({ Game.GetCreator() }));
    Game.SetId(Ids.GetValue(Ids.GetNumberOfRows() - 1, 0).GetInt());
    // The hash is salted with the id, which the row has only now.
    Game.SetPassword(gamepassword::Hash(Password, Game.GetId()));
    // When the hash is empty, the row keeps the empty password that the insert wrote, so no second
    // statement is run.
    if (!Game.GetPassword().IsEmpty())
    {
        m_Database.Query("UPDATE " + m_CreatedGamesTable + " SET password = ? WHERE id = ?;",
                         Values({ Game.GetPassword(), Number(Game.GetId()) }));
    }
}

// Lists a game under the sender's name. With IsStore, the game first gets a database row and its
// id; otherwise it keeps the id the sender gave. The creator then leaves its channel and becomes
// the game's first player.
void CMetaServerApplication::HandleAnnounce(CAnnounceGame const& Request)
{
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    CGameInfo const& Offered = Request.GetGame();
    // A user offers its own games only: a game under another name would replace that user's.
    if (Offered.GetCreator() != pSender->GetName())
    {
        MetaLog() << "Game of " << Offered.GetCreator() << " announced by " << pSender->GetName() << " refused"
                  << std::endl;
        return;
    }
    // The listed record starts afresh: no players, state or status that the sender put in.
    auto pGame = std::make_unique<CGameInfo>(Offered.GetType(), 0, 0, Offered.GetName(), Offered.GetCreator(),
                                             Offered.IsLadder(), CString(), CMetaserverDate());
    // If storing fails, the function returns before anything is listed, so the table never holds a
    // stored game without its row.
    if (Request.IsStore())
    {
        try
        {
            StoreAnnouncedGame(*pGame, Offered.GetPassword());
        }
        catch (CDatabaseException const& Exception)
        {
            MetaLog() << "Failed to store the game " << Offered.GetName() << " of " << pSender->GetName()
                      << ", game not announced: " << Exception.GetInfo() << std::endl;
            return;
        }
    }
    else
    {
        // An unstored game keeps the sender's id, and its password is hashed with that id rather
        // than with one from the database.
        pGame->SetId(Offered.GetId());
        pGame->SetDate(GetCurrentDate());
        pGame->SetPassword(gamepassword::Hash(Offered.GetPassword(), Offered.GetId()));
    }
    // The address comes from the request, but the port is always the server's configured
    // hosted-game port, never the sender's.
    pGame->SetAdress(Request.GetSenderAddress());
    pGame->SetGamePort(m_Settings.GetHostedGamePort());
    // The reference is taken before the move. The object itself stays where it is inside the
    // unique_ptr, so Game stays valid once the map owns it.
    CGameInfo& Game = *pGame;
    // An older game of the creator goes; its row stays.
    m_Games[pSender->GetName()] = std::move(pGame);
    // The creator leaves its channel before it is added as a player of its own game.
    LeaveChannel(*pSender);
    Game.AddPlayer(pSender->GetName());
    // Only a stored game is announced back to the sender, carrying the id the database gave it.
    if (Request.IsStore())
    {
        Post(new CGameAnnounced(Game, Request.GetSenderAddress(), Request.GetSenderPort()));
    }
    MetaLog() << Game.GetCreator() << " creates game " << Game.GetName() << " with id " << Game.GetId() << std::endl;
}

// The key is a creator's name. An unknown key is logged as a warning whoever sent it. After that,
// only the creator may remove its own game.
void CMetaServerApplication::HandleRemoveGame(CRemoveGame const& Request)
{
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    CString const& Key = Request.GetGameKey();
    CGameInfo* const pGame = GetGame(Key);
    if (pGame == nullptr)
    {
        MetaLog() << "Warning: Tried to remove non existand game " << Key << std::endl;
        return;
    }
    if (Key != pSender->GetName())
    {
        MetaLog() << "Removal of the game of " << Key << " by " << pSender->GetName() << " refused" << std::endl;
        return;
    }
    // The game is flagged before its key is handed to RemoveGame, so the flag is set on the object
    // while it is still listed.
    pGame->SetToBeRemoved(true);
    RemoveGame(Key);
}

// The same request either joins or leaves, depending on IsJoin. Leaving is not subject to the size
// limit.
void CMetaServerApplication::HandleJoinGame(CJoinGame const& Request)
{
    if (!IsVerified(Request))
    {
        return;
    }
    CGameInfo* const pGame = GetGame(Request.GetGameKey());
    if (pGame == nullptr)
    {
        MetaLog() << "Warning: Atempt to join non-existant game " << Request.GetGameKey() << std::endl;
        return;
    }
    CMetaserverUser* const pUser = GetUser(Request.GetVerifiedUser());
    if (pUser == nullptr)
    {
        return;
    }
    if (!Request.IsJoin())
    {
        // Leaving does not touch the user's channel.
        pGame->Leave(pUser->GetName());
        return;
    }
    // The count includes the creator. For example, a game with 31 names accepts one more join and
    // reaches 32; the next join is refused.
    if (pGame->GetPlayers().size() >= MAXIMUM_GAME_PLAYERS)
    {
        MetaLog() << "Join of " << pUser->GetName() << " refused: the game of " << pGame->GetCreator() << " holds "
                  << MAXIMUM_GAME_PLAYERS << " players" << std::endl;
        return;
    }
    // Like the creator in HandleAnnounce, a joining user leaves its channel first.
    LeaveChannel(*pUser);
    pGame->AddPlayer(pUser->GetName());
}

// Stored states

void CMetaServerApplication::HandleUpdateGame(CUpdateGame const& Request)
{
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    MetaLog() << "Storing update." << std::endl;
    // The creator check reads the database, so this works for any game id the sender stored,
    // listed or not.
    int32_t const nId = Request.GetGameID();
    try
    {
        if (!IsCreatorOf(nId, pSender->GetName()))
        {
            MetaLog() << "Update of game " << nId << " refused: " << pSender->GetName() << " is not its creator"
                      << std::endl;
            return;
        }
        // A request without a blob writes empty text. An id with no row in tarvosk_stored_games is
        // changed by nothing here, because those rows are made in LaunchTarvoskGame.
        CBlob const* const pState = Request.GetGame().Get();
        m_Database.Query("UPDATE tarvosk_stored_games SET games = ? WHERE id = ?;",
                         Values({ pState != nullptr ? pState->GetBase64() : CString(), Number(nId) }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to store game. " << Exception.GetInfo() << std::endl;
    }
}

// Any verified user may list any user's created tarvosk games, at most MAXIMUM_LISTED_USERS_GAMES
// rows. When no rows are found, nothing is posted, so the sender gets no answer at all.
void CMetaServerApplication::HandleRequestUsersGames(CRequestUsersGames const& Request)
{
    if (!IsVerified(Request))
    {
        return;
    }
    // The latest rows first: the reverse of the order they were made in.
    CString const Statement = "SELECT * FROM created_tarvosk_games WHERE creator = ? ORDER BY id DESC LIMIT " +
                              Number(MAXIMUM_LISTED_USERS_GAMES) + ";";
    try
    {
        CQueryResponce const Rows = m_Database.Query(Statement, Values({ Request.GetUser() }));
        if (Rows.IsEmpty())
        {
            return;
        }
        CArray<CGameInfo> Games;
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
        {
            // The rows come from created_tarvosk_games, so the tarvosk column layout always
            // applies.
            Games.push_back(GetGameInfo(Rows, nRow, true));
        }
        Post(new CSendGameListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Games),
                                  CSendGameListing::LISTING_USERS_GAMES));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "User " << Request.GetVerifiedUser() << "failed get games of " << Request.GetUser() << ": "
                  << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
    }
}

// Sends a stored game's state to one of its players. bOwn picks CStartOwn rather than CSendGame.
// The id comes from the Game passed in, and everything else in the answer is copied from it.
void CMetaServerApplication::HandleStoredGameRequest(CMetaserverCommand const& Request, CGameInfo const& Game, bool bOwn)
{
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    int32_t const nId = Game.GetId();
    CString const Statement = "SELECT * FROM tarvosk_stored_games WHERE id = ?;";
    try
    {
        // Both the player check and the read below may throw; either failure is logged with the
        // read's statement.
        if (!IsPlayerOf(nId, *pSender))
        {
            MetaLog() << "Stored game " << nId << " refused to " << pSender->GetName() << ": not one of its players"
                      << std::endl;
            return;
        }
        CQueryResponce const Rows = m_Database.Query(Statement, Values({ Number(nId) }));
        auto pState = std::make_unique<CBlob>();
        try
        {
            // Column 1 holds the Base64 text that LaunchTarvoskGame and HandleUpdateGame write
            // beside the id.
            pState->AppendBase64(Rows.GetValue(0, 1));
        }
        catch (CBlobException const&)
        {
            MetaLog() << "Stored game " << nId << " is no Base64 text: sent empty" << std::endl;
            // A fresh blob replaces whatever the failed append left, so the answer is still sent,
            // with an empty state.
            pState = std::make_unique<CBlob>();
        }
        // The answer is a copy, so the caller's const game stays unchanged when the state is
        // attached.
        CGameInfo Answer(Game);
        Answer.SetGame(std::move(pState));
        if (bOwn)
        {
            Post(new CStartOwn(Answer, Request.GetSenderAddress(), Request.GetSenderPort()));
        }
        else
        {
            Post(new CSendGame(Answer, Request.GetSenderAddress(), Request.GetSenderPort()));
        }
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "User " << Request.GetVerifiedUser()
                  << (bOwn ? "Failed to start own game " : "Failed to collect game ") << nId << ": "
                  << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
    }
}

// Launching

void CMetaServerApplication::HandleLaunch(CLaunchRequest const& Request)
{
    // The launch runs only for the stored creator. Any database failure in the check or the launch
    // returns before CLaunchGame, so the sender is told of a launch only after it has been
    // recorded.
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    int32_t const nId = Request.GetGameID();
    try
    {
        if (!IsCreatorOf(nId, pSender->GetName()))
        {
            MetaLog() << "Launch of game " << nId << " refused: " << pSender->GetName() << " is not its creator"
                      << std::endl;
            return;
        }
        if (m_bTarvosk)
        {
            LaunchTarvoskGame(Request, *pSender);
        }
        else
        {
            LaunchOtherGame(Request, *pSender);
        }
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to store game, game not launched. " << Exception.GetInfo() << std::endl;
        return;
    }
    Post(new CLaunchGame(Request.GetSenderAddress(), Request.GetSenderPort()));
}

// Looks only at the launcher's own listed game, and only when its id matches. Any other case is
// logged and gives nullptr.
CGameInfo* CMetaServerApplication::GetLaunchedGame(CMetaserverUser const& Launcher, int32_t nGameId) const
{
    // The launcher's own listed game: another user's listing may carry the same id.
    CGameInfo* const pGame = GetGame(Launcher.GetName());
    if (pGame == nullptr || pGame->GetId() != nGameId)
    {
        MetaLog() << "failed to find launched game " << nGameId << std::endl;
        return nullptr;
    }
    return pGame;
}

// Stores the state sent with the launch, when there is one, and marks the game RUNNING_LOBBY. It
// then records the listed game's players. Unlike LaunchOtherGame, the listed game stays in the
// table.
void CMetaServerApplication::LaunchTarvoskGame(CLaunchRequest const& Request, CMetaserverUser const& Launcher)
{
    CString const Id = Number(Request.GetGameID());
    if (CBlob const* const pState = Request.GetGame().Get())
    {
        CString const Text = pState->GetBase64();
        // The existence check picks between INSERT and UPDATE, so a game launched again gets its
        // state overwritten rather than a second row.
        if (m_Database.Query("SELECT id FROM tarvosk_stored_games WHERE id = ?;", Values({ Id })).IsEmpty())
        {
            m_Database.Query("INSERT INTO tarvosk_stored_games (id, games) VALUES (?, ?);", Values({ Id, Text }));
        }
        else
        {
            m_Database.Query("UPDATE tarvosk_stored_games SET games = ? WHERE id = ?;", Values({ Text, Id }));
        }
    }
    m_Database.Query("UPDATE created_tarvosk_games SET status = 'RUNNING_LOBBY' WHERE id = ?;", Values({ Id }));
    // Without the listed game nobody's name is at hand: no players are recorded.
    if (CGameInfo const* const pGame = GetLaunchedGame(Launcher, Request.GetGameID()))
    {
        RecordPlayers(*pGame);
    }
}

// Rebuilds the game's rows in users_in_tarvoskgames from the listed names. Deleting first means a
// launch that runs again replaces the set rather than adding to it.
void CMetaServerApplication::RecordPlayers(CGameInfo const& Game)
{
    CString const Id = Number(Game.GetId());
    RunGuarded("DELETE FROM users_in_tarvoskgames WHERE game = ?;", Values({ Id }), "Failed to remove users from game.");
    std::set<CString> Recorded;
    for (CString const& Name : Game.GetPlayers())
    {
        // A name that stands twice is one player, counted once.
        if (!Recorded.insert(Name).second)
        {
            continue;
        }
        // The user id comes from the logged-in user, so a player who has logged out gets neither a
        // row nor a ladder start.
        CMetaserverUser const* const pUser = GetUser(Name);
        if (pUser == nullptr)
        {
            MetaLog() << "Player " << Name << " of game " << Game.GetId() << " is not logged in: not recorded"
                      << std::endl;
            continue;
        }
        RunGuarded("INSERT INTO users_in_tarvoskgames (\"user\", game) VALUES (?, ?);",
                   Values({ Decimal(pUser->GetId()), Id }), "Failed to store user in game. User allready in.");
        // In ladder games each recorded player's start is counted once.
        if (Game.IsLadder())
        {
            CountLadderStart(Name, pUser->GetId(), Game.GetId());
        }
    }
}

// Adds one started game to the user's ladder row. A user with no row gets one with started 1 and
// score 1000. If the lookup fails, nothing is counted.
void CMetaServerApplication::CountLadderStart(CString const& Name, uint32_t nUserId, int32_t nGameId)
{
    CString const Statement = "SELECT * FROM tarvosk_ladder WHERE \"user\" = ?;";
    CQueryResponce Row;
    try
    {
        Row = m_Database.Query(Statement, Values({ Decimal(nUserId) }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to access ladder_table: " << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
        return;
    }
    if (Row.IsEmpty())
    {
        RunGuarded("INSERT INTO tarvosk_ladder (\"user\", started, finnished, won, lost, draw, score) VALUES (?, 1, 0, "
                   "0, 0, 0, 1000);",
                   Values({ Decimal(nUserId) }), "Failed to access ladder_table");
        return;
    }
    // Column 1 is started, right after the user column. For example, a row with started 4 is set
    // to 5.
    RunGuarded("UPDATE tarvosk_ladder SET started = ? WHERE \"user\" = ?;",
               Values({ Number(Row.GetValue(0, 1).GetInt() + 1), Decimal(nUserId) }),
               "Failed to enter user " + Name + " in game " + Number(nGameId));
}

// Marks the game RUNNING, adds one to a counter for each logged-in player, then removes the
// launcher's listing even when no matching game was found.
void CMetaServerApplication::LaunchOtherGame(CLaunchRequest const& Request, CMetaserverUser const& Launcher)
{
    m_Database.Query("UPDATE " + m_CreatedGamesTable + " SET status = 'RUNNING' WHERE id = ?;",
                     Values({ Number(Request.GetGameID()) }));
    if (CGameInfo const* const pGame = GetLaunchedGame(Launcher, Request.GetGameID()))
    {
        std::set<CString> Counted;
        for (CString const& Name : pGame->GetPlayers())
        {
            CMetaserverUser const* const pUser = GetUser(Name);
            // The name goes into Counted only once its user is found, so a name that has logged
            // out is never counted.
            if (pUser == nullptr || !Counted.insert(Name).second)
            {
                continue;
            }
            // The launcher started a game, everybody else joined one.
            CString const Column = Name == Launcher.GetName() ? "started_games" : "joined_games";
            CString const Id = Decimal(pUser->GetId());
            CQueryResponce const Count =
                m_Database.Query("SELECT " + Column + " FROM " + m_CountersTable + " WHERE id = ?;", Values({ Id }));
            // The count is read, then written back one higher. For example, joined_games 7 becomes
            // 8.
            m_Database.Query("UPDATE " + m_CountersTable + " SET " + Column + " = ? WHERE id = ?;",
                             Values({ Number(Count.GetValue(0, 0).GetInt() + 1), Id }));
        }
    }
    RemoveGame(Launcher.GetName());
}

// Status and the ladder

void CMetaServerApplication::HandleUpdateGameStatus(CUpdateGameStatus const& Request)
{
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        return;
    }
    MetaLog() << "Changing state..." << std::endl;
    int32_t const nId = Request.GetGameID();
    int32_t const nStatus = Request.GetStatus();
    // An empty text means the status number has no name. It is refused before any query is run.
    CString const Text = CGameInfo::GetStringFromStatus(nStatus);
    if (Text.IsEmpty())
    {
        MetaLog() << "Failed to store game. Gamewithout proper status. ID: " << nId << std::endl;
        return;
    }
    // One read gives both the creator, for the check, and the previous status, for the repeat
    // check further down. Statement is reassigned at each step so that the log names the statement
    // that failed.
    CString Statement = "SELECT creator, status FROM " + m_CreatedGamesTable + " WHERE id = ?;";
    bool bFinishedBefore = false;
    try
    {
        CQueryResponce const Row = m_Database.Query(Statement, Values({ Number(nId) }));
        if (Row.IsEmpty() || Row.GetValue(0, 0) != pSender->GetName())
        {
            MetaLog() << "Status of game " << nId << " refused: " << pSender->GetName() << " is not its creator"
                      << std::endl;
            return;
        }
        bFinishedBefore = Row.GetValue(0, 1) == CGameInfo::GetStringFromStatus(CGameInfo::GAMESTATUS_FINNISHED);
        Statement = "UPDATE " + m_CreatedGamesTable + " SET status = ? WHERE id = ?;";
        m_Database.Query(Statement, Values({ Text, Number(nId) }));
        // The listed copy is updated only when the sender's listed game is this id. A game that is
        // not listed is changed only in the database.
        if (CGameInfo* const pGame = GetGame(pSender->GetName()); pGame != nullptr && pGame->GetId() == nId)
        {
            pGame->SetStatus(nStatus);
        }
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to store game. " << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
        return;
    }
    // Only a report of the finished status goes on to the ladder.
    if (nStatus != CGameInfo::GAMESTATUS_FINNISHED)
    {
        return;
    }
    // A second report of the same end would count the results again.
    if (bFinishedBefore)
    {
        MetaLog() << "Game " << nId << " was finished before: the ladder stays as it is" << std::endl;
        return;
    }
    UpdateLadder(nId, Request.GetWinner(), Request.GetDrawers());
}

// Counts a finished game for every recorded player, matched by name against the winner and the
// drawers. It then hands the ids to a CLadderCalculator.
void CMetaServerApplication::UpdateLadder(int32_t nGameId, CString const& Winner, CArray<CString> const& Drawers)
{
    CString const Players = "SELECT users.id, users.username FROM users, users_in_tarvoskgames WHERE "
                            "users_in_tarvoskgames.\"user\" = users.id AND users_in_tarvoskgames.game = ? ORDER BY "
                            "users.id;";
    CQueryResponce Rows;
    try
    {
        // The players are the game's rows in users_in_tarvoskgames, which RecordPlayers wrote at
        // launch, in ascending user id order.
        Rows = m_Database.Query(Players, Values({ Number(nGameId) }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed find users. " << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Players << std::endl;
        return;
    }
    // The winner stays NO_WINNER when no player's name equals Winner.
    uint32_t nWinner = CLadderCalculator::NO_WINNER;
    CArray<uint32_t> Losers;
    CArray<uint32_t> Drawn;
    for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
    {
        auto const nUserId = static_cast<uint32_t>(Rows.GetValue(nRow, 0).GetInt());
        CString const Name = Rows.GetValue(nRow, 1);
        CQueryResponce Ladder;
        try
        {
            Ladder = m_Database.Query("SELECT * FROM tarvosk_ladder WHERE \"user\" = ?;", Values({ Decimal(nUserId) }));
        }
        catch (CDatabaseException const& Exception)
        {
            MetaLog() << "Failed to access ladder_table: " << Exception.GetInfo() << std::endl;
            // A player whose ladder row cannot be read is skipped. It is neither updated nor
            // passed on to the calculator.
            continue;
        }
        // Columns 2 to 5 are finnished, won, lost and draw, after user and started.
        int32_t const nFinished = Ladder.GetValue(0, 2).GetInt() + 1;
        int32_t nWon = Ladder.GetValue(0, 3).GetInt();
        int32_t nLost = Ladder.GetValue(0, 4).GetInt();
        int32_t nDraw = Ladder.GetValue(0, 5).GetInt();
        bool bPlaced = false;
        if (Name == Winner)
        {
            ++nWon;
            nWinner = nUserId;
            bPlaced = true;
        }
        for (CString const& Drawer : Drawers)
        {
            if (Drawer == Name)
            {
                ++nDraw;
                Drawn.push_back(nUserId);
                bPlaced = true;
            }
        }
        // A player who is neither the winner nor a drawer loses. For example, with players 3, 5
        // and 8 and winner 3, Losers becomes {5, 8}.
        if (!bPlaced)
        {
            ++nLost;
            Losers.push_back(nUserId);
        }
        CString const Results = "UPDATE tarvosk_ladder SET finnished = ?, won = ?, draw = ?, lost = ? WHERE \"user\" = ?;";
        try
        {
            m_Database.Query(Results,
                             Values({ Number(nFinished), Number(nWon), Number(nDraw), Number(nLost), Decimal(nUserId) }));
        }
        catch (CDatabaseException const& Exception)
        {
            MetaLog() << "Failed to enter user " << Name << " in game " << nGameId << ": " << Exception.GetInfo()
                      << std::endl;
            MetaLog() << "Query: " << Results << std::endl;
        }
    }
    // The calculator is queued even when some players' updates failed, and it gets the ids
    // gathered above.
    AddCalculation(std::make_unique<CLadderCalculator>(nWinner, Losers, Drawn));
}

// A new creator

void CMetaServerApplication::HandleChangeOwner(CChangeOwner const& Request)
{
    // Gives a stored tarvosk game a new creator. The new owner must be a registered user. An
    // unknown name returns without a log line or an answer.
    CMetaserverUser* const pSender = VerifiedSender(Request);
    if (pSender == nullptr)
    {
        MetaLog() << "Change of the creator of game " << Request.GetGameID() << " refused: the sender is not logged in"
                  << std::endl;
        return;
    }
    CString const& NewOwner = Request.GetNewOwner();
    CString const GameId = Decimal(Request.GetGameID());
    CString Statement = "SELECT * FROM users WHERE username = ?;";
    try
    {
        CQueryResponce const Owner = m_Database.Query(Statement, Values({ NewOwner }));
        if (Owner.IsEmpty())
        {
            return;
        }
        Statement = "SELECT * FROM users_in_tarvoskgames WHERE game = ? AND \"user\" = ?;";
        // Column 0 of the users row is the id matched against users_in_tarvoskgames. Column 4 is
        // the type text read below.
        bool const bPlays = !m_Database.Query(Statement, Values({ GameId, Owner.GetValue(0, 0) })).IsEmpty();
        // A game goes to one of its players, or by staff and administrators (or to them) to anybody.
        if (!bPlays && pSender->GetUserType() == META_USER_NORMAL &&
            UserTypeFromText(Owner.GetValue(0, 4)) == META_USER_NORMAL)
        {
            MetaLog() << "Change of the creator of game " << GameId << " to " << NewOwner << " by " << pSender->GetName()
                      << " refused" << std::endl;
            return;
        }
        // Only the stored row changes. A listed game stays under the key of its previous creator.
        Statement = "UPDATE created_tarvosk_games SET creator = ? WHERE id = ?;";
        m_Database.Query(Statement, Values({ NewOwner, GameId }));
        MetaLog() << "User " << pSender->GetName() << " gave game " << GameId << " to " << NewOwner << std::endl;
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "User " << Request.GetVerifiedUser() << "failed to set gameowner to " << NewOwner << ": "
                  << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
    }
}
