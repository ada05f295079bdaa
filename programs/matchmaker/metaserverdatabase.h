// The matchmaking server's database: the rows of one statement, its failure, and the one query operation every
// statement goes through, over SQLite or PostgreSQL.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/system/exception.h"

// The rows of one statement, each a row of texts in the statement's column order. A missing value reads as "".
class CQueryResponce : public CPersistent
{
public:
    using CRow = CArray<CString>;

    CQueryResponce() = default;

    bool IsEmpty() const { return m_Rows.empty(); }
    int32_t GetNumberOfRows() const { return static_cast<int32_t>(m_Rows.size()); }
    // A copy of the row; an empty row past the end.
    CRow GetRow(int32_t nRow) const;
    // The value; "" when the row or the column does not exist.
    CString GetValue(int32_t nRow, int32_t nColumn) const;
    void AppendRow(CRow const& Row) { m_Rows.push_back(Row); }

    // Each row as one list of strings under "row".
    void WriteMembers(CWriter& Writer) const override;
    // "row" appends a row; other keys go to the base.
    void ReadMember(CReader& Reader, int nKey) override;

private:
    CArray<CRow> m_Rows;
};

// A statement that fails raises the engine's CDatabaseException; its GetInfo is what callers log.

// One connection; statements run one at a time on the server's thread.
class CMetaserverDatabase
{
public:
    CMetaserverDatabase() = default;
    CMetaserverDatabase(CMetaserverDatabase const&) = delete;
    CMetaserverDatabase& operator=(CMetaserverDatabase const&) = delete;
    virtual ~CMetaserverDatabase();

    // Runs one complete statement. Each "?" in it takes the next parameter as a bound text value, so that no value
    // is ever read as part of the statement. Throws CDatabaseException when the statement fails or the parameters
    // do not match its placeholders.
    virtual CQueryResponce Query(CString const& Statement, CArray<CString> const& Parameters = CArray<CString>()) = 0;
    // "sqlite" or "postgresql": the schema differs in its key columns.
    virtual CString GetEngineName() const = 0;
};

// Opens (creating) the SQLite file; throws CDatabaseException when it cannot.
std::unique_ptr<CMetaserverDatabase> OpenSqliteDatabase(CString const& Path);
// Connects to PostgreSQL with a libpq connection string; throws CDatabaseException when it cannot.
std::unique_ptr<CMetaserverDatabase> OpenPostgresDatabase(CString const& ConnectionString);

// Whether a game name can stand in table names: 1 to 32 lowercase letters, digits and underscores.
bool IsValidGameName(CString const& Game);
// Creates every table the server's statements name for the game, when missing: the shared tables and, for a game
// other than "tarvosk", its own account and game tables.
void CreateSchema(CMetaserverDatabase& Database, CString const& Game);
