// The matchmaking database over SQLite: one file, statements prepared with their parameters bound.
#include <sqlite3.h>

#include <memory>

#include "programs/matchmaker/metaserverdatabase.h"

namespace
{
class CSqliteDatabase : public CMetaserverDatabase
{
public:
    explicit CSqliteDatabase(CString const& Path)
    {
        // OPEN_CREATE makes a missing file. NOMUTEX turns off SQLite's own locking of the
        // connection, which relies on statements running on one thread.
        int const nResult = sqlite3_open_v2(Path.GetCharPtr(), &m_pDatabase,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (nResult != SQLITE_OK)
        {
            // A failed open can still hand back a handle, which holds the message and must be
            // closed; the handle is null only when memory ran out.
            CString const Message = m_pDatabase != nullptr ? CString(sqlite3_errmsg(m_pDatabase)) : CString("no memory");
            sqlite3_close(m_pDatabase);
            m_pDatabase = nullptr;
            throw CDatabaseException(__LINE__, __FILE__, "Cannot open " + Path + ": " + Message);
        }
        // A statement waits up to 2000 ms for a lock held by another connection before failing
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_pDatabase, 2000);
        // A write-ahead log synchronised at checkpoints: a login's few updates then cost no disc flush each, and a
        // crash loses at most the last moments, never the file.
        sqlite3_exec(m_pDatabase, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_pDatabase, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    ~CSqliteDatabase() override { sqlite3_close(m_pDatabase); }

    CQueryResponce Query(CString const& Statement, CArray<CString> const& Parameters) override
    {
        sqlite3_stmt* pStatement = nullptr;
        char const* pTail = nullptr;
        // The length includes the terminating NUL, and pTail is set to where the first statement
        // ends.
        if (sqlite3_prepare_v2(m_pDatabase, Statement.GetCharPtr(), Statement.GetSize() + 1, &pStatement, &pTail) !=
            SQLITE_OK)
        {
            throw CDatabaseException(__LINE__, __FILE__, CString(sqlite3_errmsg(m_pDatabase)));
        }
        // Ownership starts right after a successful prepare, so sqlite3_finalize runs on every
        // throw and return below.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> const pOwned(pStatement, sqlite3_finalize);
        // Empty or comment-only text prepares to a null statement, which gives an empty response.
        if (pStatement == nullptr)
        {
            return CQueryResponce();
        }
        // One statement only: anything after it is refused rather than ignored.
        if (pTail != nullptr && !CString(pTail).IsSpaceOnly() && *pTail != '\0')
        {
            throw CDatabaseException(__LINE__, __FILE__, "More than one statement");
        }
        // The number of placeholders SQLite found must equal the number of parameters; a mismatch
        // is refused before anything is bound.
        if (sqlite3_bind_parameter_count(pStatement) != static_cast<int>(Parameters.size()))
        {
            throw CDatabaseException(__LINE__, __FILE__, "Parameters do not match the statement");
        }
        for (size_t i = 0; i < Parameters.size(); ++i)
        {
            CString const& Value = Parameters[i];
            // Placeholders are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the bytes at
            // once, and every value is bound as text.
            sqlite3_bind_text(pStatement, static_cast<int>(i + 1), Value.GetCharPtr(), Value.GetSize(),
                              SQLITE_TRANSIENT);
        }
        CQueryResponce Result;
        for (;;)
        {
            // Steps run until SQLITE_DONE. Any other code, such as SQLITE_BUSY after the timeout
            // or a constraint failure, throws, and the rows gathered so far are discarded.
            int const nStep = sqlite3_step(pStatement);
            if (nStep == SQLITE_DONE)
            {
                break;
            }
            if (nStep != SQLITE_ROW)
            {
                throw CDatabaseException(__LINE__, __FILE__, CString(sqlite3_errmsg(m_pDatabase)));
            }
            CQueryResponce::CRow Row;
            int const nColumns = sqlite3_column_count(pStatement);
            for (int nColumn = 0; nColumn < nColumns; ++nColumn)
            {
                // sqlite3_column_text is called before sqlite3_column_bytes, so the length is that
                // of the text form. A NULL column gives a null pointer, which becomes "".
                auto const* pText = reinterpret_cast<char const*>(sqlite3_column_text(pStatement, nColumn));
                int const nBytes = sqlite3_column_bytes(pStatement, nColumn);
                Row.push_back(pText != nullptr ? CString(std::string(pText, static_cast<size_t>(nBytes))) : CString());
            }
            Result.AppendRow(Row);
        }
        return Result;
    }

    CString GetEngineName() const override { return "sqlite"; }

private:
    sqlite3* m_pDatabase = nullptr;
};
} // namespace

std::unique_ptr<CMetaserverDatabase> OpenSqliteDatabase(CString const& Path)
{
    return std::make_unique<CSqliteDatabase>(Path);
}
