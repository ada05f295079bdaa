// The rows of a statement, and the schema of the matchmaking server.
#include "programs/matchmaker/metaserverdatabase.h"

#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"

// Returns the row by value, so the caller's copy does not change when rows are appended later; a
// negative index or one past the last row gives an empty row instead of throwing.
CQueryResponce::CRow CQueryResponce::GetRow(int32_t nRow) const
{
    if (nRow < 0 || nRow >= GetNumberOfRows())
    {
        return CRow();
    }
    return m_Rows[static_cast<size_t>(nRow)];
}

CString CQueryResponce::GetValue(int32_t nRow, int32_t nColumn) const
{
    if (nRow < 0 || nRow >= GetNumberOfRows())
    {
        return CString();
    }
    CRow const& Row = m_Rows[static_cast<size_t>(nRow)];
    // The column is checked against this row's own size, because rows need not all be the same
    // width. For example, if row 0 holds 3 values, then column 3 gives "", as does row -1.
    if (nColumn < 0 || static_cast<size_t>(nColumn) >= Row.size())
    {
        return CString();
    }
    return Row[static_cast<size_t>(nColumn)];
}

// Each row is written as its own KEYWORD_ROW member, in order, so reading them back through
// ReadMember rebuilds the rows in the same order.
void CQueryResponce::WriteMembers(CWriter& Writer) const
{
    for (CRow const& Row : m_Rows)
    {
        WriteMemberValue(Writer, KEYWORD_ROW, Row);
    }
}

void CQueryResponce::ReadMember(CReader& Reader, int nKey)
{
    // Every KEYWORD_ROW member appends a row, so reading into a response that already holds rows
    // adds to them rather than replacing them.
    if (nKey == KEYWORD_ROW)
    {
        CRow Row;
        ReadMemberValue(Reader, Row);
        m_Rows.push_back(Row);
        return;
    }
    CPersistent::ReadMember(Reader, nKey);
}

CMetaserverDatabase::~CMetaserverDatabase() = default;

// The name is spliced straight into table names in CreateSchema, because identifiers cannot be
// bound as parameters. Only 1 to 32 bytes of a-z, 0-9 and '_' pass: "my_game2" passes, while
// "My-Game" fails at 'M' and any byte outside ASCII fails.
bool IsValidGameName(CString const& Game)
{
    // An empty name, or one longer than 32 bytes, is refused before any character is looked at.
    if (Game.IsEmpty() || Game.GetSize() > 32)
    {
        return false;
    }
    for (char const c : Game.GetString())
    {
        bool const bAllowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!bAllowed)
        {
            return false;
        }
    }
    return true;
}

namespace
{
// The account table of a game: columns 0 and 5 to 10 are read by position, the counters by name.
CString GameUsersTable(CString const& Game, CString const& Key)
{
    // Game is pasted into the identifier unquoted, so callers pass only names that pass
    // IsValidGameName. Key is the engine's auto-increment primary key clause.
    return "CREATE TABLE IF NOT EXISTS " + Game + "_users (id " + Key +
           ", email TEXT NOT NULL DEFAULT '', created TEXT NOT NULL DEFAULT '', lastseen TEXT NOT NULL DEFAULT '', "
           "note TEXT NOT NULL DEFAULT '', username TEXT NOT NULL UNIQUE, password TEXT NOT NULL DEFAULT '', "
           "type TEXT NOT NULL DEFAULT 'normal', status TEXT NOT NULL DEFAULT 'normal', idletime INTEGER NOT NULL "
           "DEFAULT 0, salt TEXT NOT NULL DEFAULT '', loggedin INTEGER NOT NULL DEFAULT 0, started_games INTEGER NOT "
           "NULL DEFAULT 0, joined_games INTEGER NOT NULL DEFAULT 0)";
}
} // namespace

void CreateSchema(CMetaserverDatabase& Database, CString const& Game)
{
    // The name is checked before any statement runs, so an invalid name creates no table at all
    // and leaves the database untouched.
    if (!IsValidGameName(Game))
    {
        throw CDatabaseException(__LINE__, __FILE__, "Game name " + Game + " cannot name tables");
    }
    // Only the exact name "postgresql" selects SERIAL; any other engine name gets SQLite's INTEGER
    // PRIMARY KEY AUTOINCREMENT.
    bool const bPostgres = Database.GetEngineName() == "postgresql";
    CString const Key = bPostgres ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    Database.Query("CREATE TABLE IF NOT EXISTS users (id " + Key +
                   ", username TEXT NOT NULL UNIQUE, password TEXT NOT NULL DEFAULT '', idletime INTEGER NOT NULL "
                   "DEFAULT 0, type TEXT NOT NULL DEFAULT 'normal', status TEXT NOT NULL DEFAULT 'normal')");
    // The "tarvosk" tables are created whatever game is configured, so they exist alongside any
    // other game's tables.
    Database.Query(GameUsersTable("tarvosk", Key));
    Database.Query("CREATE TABLE IF NOT EXISTS created_tarvosk_games (id " + Key +
                   ", name TEXT NOT NULL DEFAULT '', creator TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT "
                   "'created', ladder INTEGER NOT NULL DEFAULT 0, password TEXT NOT NULL DEFAULT '', createdon TEXT NOT "
                   "NULL DEFAULT '', type TEXT NOT NULL DEFAULT 'TARVOSK_NORMAL')");
    // This table uses a plain INTEGER PRIMARY KEY on both engines rather than Key.
    Database.Query("CREATE TABLE IF NOT EXISTS tarvosk_stored_games (id INTEGER PRIMARY KEY, games TEXT NOT NULL "
                   "DEFAULT '')");
    // "user" is quoted because it is a reserved word in PostgreSQL, and the same quoting works in
    // SQLite.
    Database.Query("CREATE TABLE IF NOT EXISTS users_in_tarvoskgames (\"user\" INTEGER NOT NULL, game INTEGER NOT "
                   "NULL)");
    Database.Query("CREATE TABLE IF NOT EXISTS tarvosk_ladder (\"user\" INTEGER PRIMARY KEY, started INTEGER NOT NULL "
                   "DEFAULT 0, finnished INTEGER NOT NULL DEFAULT 0, won INTEGER NOT NULL DEFAULT 0, lost INTEGER NOT "
                   "NULL DEFAULT 0, draw INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 1000)");
    // For "tarvosk" this step is skipped. For other games, the created-games table has no ladder
    // or type columns, unlike created_tarvosk_games.
    if (Game != "tarvosk")
    {
        Database.Query(GameUsersTable(Game, Key));
        Database.Query("CREATE TABLE IF NOT EXISTS created_" + Game + "_games (id " + Key +
                       ", name TEXT NOT NULL DEFAULT '', creator TEXT NOT NULL DEFAULT '', status TEXT NOT NULL "
                       "DEFAULT 'created', password TEXT NOT NULL DEFAULT '', createdon TEXT NOT NULL DEFAULT '')");
    }
}
