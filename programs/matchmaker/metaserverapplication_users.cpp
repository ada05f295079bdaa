// The matchmaking server's listings and user queries: the open games, the registered users, a user's own games and
// the games it plays, the top of the ladder, and the search for one user with or without its ladder figures.
#include <ostream>
#include <string>

#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "programs/matchmaker/metaserversupport.h"

using metaserversupport::Decimal;
using metaserversupport::MetaLog;
using metaserversupport::Values;

namespace
{
// The ladder listing holds the best of the ladder, no more.
constexpr int32_t LADDER_LISTING_SIZE = 20;

// Blanks, tabs and line ends go from both ends.
CString TrimmedName(CString const& Name)
{
    // Works on the underlying std::string. Other whitespace, such as form feeds, is kept. For
    // example, "  bob\t\r\n" gives "bob", and a name made only of blanks gives empty text.
    std::string const& Text = Name.GetString();
    auto const IsBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t nBegin = 0;
    size_t nEnd = Text.size();
    while (nBegin < nEnd && IsBlank(Text[nBegin]))
    {
        ++nBegin;
    }
    // The nEnd > nBegin bound keeps an all-blank name from being scanned twice.
    while (nEnd > nBegin && IsBlank(Text[nEnd - 1]))
    {
        --nEnd;
    }
    return CString(Text.substr(nBegin, nEnd - nBegin));
}

// A row of "users" joined with "tarvosk_ladder": the ladder's columns start at 6 (its user id), then started,
// finnished, won, lost, draw and score.
void SetLadderFigures(CMetaserverUserInfo& User, CQueryResponce const& Rows, int32_t nRow, int32_t nRank)
{
    // Passes the columns in the order 7, 8, 10, 9, 11, 12, then the rank. This is started,
    // finnished, lost, won, draw and score, so lost comes before won.
    User.SetLadderInfo(Rows.GetValue(nRow, 7).GetInt(), Rows.GetValue(nRow, 8).GetInt(), Rows.GetValue(nRow, 10).GetInt(),
                       Rows.GetValue(nRow, 9).GetInt(), Rows.GetValue(nRow, 11).GetInt(),
                       Rows.GetValue(nRow, 12).GetInt(), nRank);
}
} // namespace

// Copies every listed game, whatever its status, in the table's key order. The sender is not
// checked, and an empty table still posts an empty listing.
void CMetaServerApplication::AnswerOpenGames(CSimpleRequest const& Request)
{
    CArray<CGameInfo> Games;
    Games.reserve(m_Games.size());
    for (auto const& Entry : m_Games)
    {
        Games.push_back(*Entry.second);
    }
    Post(new CSendGameListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Games),
                              CSendGameListing::LISTING_OPEN_GAMES));
}

// Every account row is listed, with no limit. A failing query posts nothing.
void CMetaServerApplication::AnswerUsers(CSimpleRequest const& Request)
{
    try
    {
        CQueryResponce const Rows = m_Database.Query("SELECT * FROM " + m_AccountsTable + " ORDER BY id;");
        CArray<CMetaserverUserInfo> Users;
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
        {
            Users.push_back(GetUserInfo(Rows, nRow));
        }
        Post(new CSendUserListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Users),
                                  CSendUserListing::TARGET_ADMIN));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to get userlist: " << Exception.GetInfo() << std::endl;
    }
}

// Lists the sender's saved games. In tarvosk mode it also adds the sender's finished tournament
// games, in two groups, each in ascending id order.
void CMetaServerApplication::AnswerOwnGames(CSimpleRequest const& Request)
{
    CString const Saved = "SELECT * FROM " + m_CreatedGamesTable + " WHERE creator = ? AND status = 'SAVED' ORDER BY id;";
    try
    {
        CArray<CGameInfo> Games;
        CQueryResponce const Rows = m_Database.Query(Saved, Values({ Request.GetVerifiedUser() }));
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
        {
            // m_CreatedGamesTable holds tarvosk rows exactly when m_bTarvosk is set, so the flag
            // picks the layout.
            Games.push_back(GetGameInfo(Rows, nRow, m_bTarvosk));
        }
        if (m_bTarvosk)
        {
            CQueryResponce const Finished =
                m_Database.Query("SELECT * FROM created_tarvosk_games WHERE creator = ? AND status = 'FINNISHED' AND "
                                 "type = 'TARVOSK_TOURNY' ORDER BY id;",
                                 Values({ Request.GetVerifiedUser() }));
            for (int32_t nRow = 0; nRow < Finished.GetNumberOfRows(); ++nRow)
            {
                Games.push_back(GetGameInfo(Finished, nRow, true));
            }
        }
        Post(new CSendGameListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Games),
                                  CSendGameListing::LISTING_OWN_GAMES));
    }
    catch (CDatabaseException const& Exception)
    {
        // The log names the first statement, even when the second query was the one that failed.
        MetaLog() << "Failed own games request. Query " << Saved << ": " << Exception.GetInfo() << std::endl;
    }
}

// Lists the sender's recorded games that are still listed. The answer uses the own-games listing
// type.
void CMetaServerApplication::AnswerGamesPlayed(CSimpleRequest const& Request)
{
    CMetaserverUser const* const pUser = GetUser(Request.GetVerifiedUser());
    if (pUser == nullptr)
    {
        return;
    }
    try
    {
        CQueryResponce const Rows = m_Database.Query(
            "SELECT creator, id FROM created_tarvosk_games, users_in_tarvoskgames WHERE users_in_tarvoskgames.game = "
            "created_tarvosk_games.id AND users_in_tarvoskgames.\"user\" = ?;",
            Values({ Decimal(pUser->GetId()) }));
        // The live games, listed under their creators, that the user's rows name.
        CArray<CGameInfo> Games;
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
        {
            CGameInfo const* const pGame = GetGame(Rows.GetValue(nRow, 0));
            // A recorded game whose creator now lists a different id has gone, so it is left out.
            if (pGame != nullptr && pGame->GetId() == Rows.GetValue(nRow, 1).GetInt())
            {
                Games.push_back(*pGame);
            }
        }
        Post(new CSendGameListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Games),
                                  CSendGameListing::LISTING_OWN_GAMES));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to find users games: " << Exception.GetInfo() << std::endl;
    }
}

void CMetaServerApplication::AnswerLadder(CSimpleRequest const& Request)
{
    // Equal scores stand in the order the accounts were made, so that a listing is the same each time.
    CString const Statement = "SELECT * FROM users, tarvosk_ladder WHERE users.id = tarvosk_ladder.\"user\" ORDER BY "
                              "tarvosk_ladder.score DESC, users.id LIMIT " +
                              CString(LADDER_LISTING_SIZE) + ";";
    try
    {
        // LIMIT and the loop bound both stop at LADDER_LISTING_SIZE.
        CQueryResponce const Rows = m_Database.Query(Statement);
        CArray<CMetaserverUserInfo> Users;
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows() && nRow < LADDER_LISTING_SIZE; ++nRow)
        {
            // The row carries the users columns first, then the ladder columns that
            // SetLadderFigures reads from column 6 on.
            CMetaserverUserInfo User = GetUserInfo(Rows, nRow, true);
            // The rank is the place in the listing: equal scores get consecutive ranks.
            SetLadderFigures(User, Rows, nRow, nRow + 1);
            Users.push_back(User);
        }
        Post(new CSendUserListing(Request.GetSenderAddress(), Request.GetSenderPort(), std::move(Users),
                                  CSendUserListing::TARGET_LADDER));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "Failed to get ladder: " << Exception.GetInfo() << std::endl;
        MetaLog() << "Query: " << Statement << std::endl;
    }
}

// On failure it returns an empty response, so the caller treats it like an unknown name.
CQueryResponce CMetaServerApplication::FindUserRows(CString const& Statement, CString const& Name)
{
    try
    {
        return m_Database.Query(Statement, Values({ Name }));
    }
    catch (CDatabaseException const& Exception)
    {
        MetaLog() << "CFindUser Query: " << Statement << " caused exception, " << Exception.GetInfo() << std::endl;
        return CQueryResponce();
    }
}

// Looks up one name in the table the source asks for and always answers. A source other than admin
// or ladder, or a name that is not found, gets a default record.
void CMetaServerApplication::HandleFindUser(CFindUser const& Request)
{
    CString const Name = TrimmedName(Request.GetUser());
    uint8_t const nSource = Request.GetSource();
    CString const InUsers = "SELECT * FROM users WHERE username = ?;";
    CQueryResponce Rows;
    // Which table the row comes from decides its columns.
    bool bUsersColumns = m_bTarvosk;
    bool bLadder = false;
    if (nSource == CFindUser::SOURCE_ADMIN)
    {
        // The accounts table has the users columns only in tarvosk mode, so bUsersColumns keeps
        // m_bTarvosk here.
        Rows = FindUserRows("SELECT * FROM " + m_AccountsTable + " WHERE username = ?;", Name);
    }
    else if (nSource == CFindUser::SOURCE_LADDER)
    {
        // The rank counts the ladder rows with a higher score: equal scores share a rank.
        Rows = FindUserRows("SELECT *, (SELECT COUNT(score) FROM tarvosk_ladder WHERE score > x.score) AS position "
                            "FROM users, tarvosk_ladder x WHERE x.\"user\" = users.id AND users.username = ?;",
                            Name);
        bUsersColumns = true;
        // A registered user with no ladder row is looked up again in users, and is answered
        // without ladder figures.
        bLadder = !Rows.IsEmpty();
        if (!bLadder)
        {
            Rows = FindUserRows(InUsers, Name);
        }
    }
    CMetaserverUserInfo Record;
    if (!Rows.IsEmpty())
    {
        Record = GetUserInfo(Rows, 0, bUsersColumns);
        if (bLadder)
        {
            // Column 13 is the computed position. For example, with scores 1200, 1100 and 1100,
            // each 1100 has one higher score, so both are ranked 2.
            SetLadderFigures(Record, Rows, 0, Rows.GetValue(0, 13).GetInt() + 1);
        }
    }
    // The source is echoed back with the record.
    Post(new CFindUserResponce(Record, Request.GetSenderAddress(), Request.GetSenderPort(), nSource));
}
