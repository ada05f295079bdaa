// The matchmaking database over PostgreSQL through libpq: each "?" becomes a numbered parameter sent apart from the
// statement.
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "programs/matchmaker/metaserverdatabase.h"

namespace
{
// The statement with its "?" placeholders numbered $1, $2, ...; a "?" inside a quoted literal or identifier stays.
std::string NumberPlaceholders(std::string const& Statement, int& nCount)
{
    // Example: "SELECT '?' , ?" becomes "SELECT '?' , $1" and nCount becomes 1.
    std::string Result;
    char cQuote = 0;
    nCount = 0;
    for (char const c : Statement)
    {
        if (cQuote != 0)
        {
            // Only the same quote character closes a quote. A doubled '' closes the quote and
            // reopens it at once, so the text after it still counts as quoted.
            if (c == cQuote)
            {
                cQuote = 0;
            }
            Result += c;
        }
        else if (c == '\'' || c == '"')
        {
            cQuote = c;
            Result += c;
        }
        else if (c == '?')
        {
            Result += "$" + std::to_string(++nCount);
        }
        else
        {
            Result += c;
        }
    }
    return Result;
}

class CPostgresDatabase : public CMetaserverDatabase
{
public:
    explicit CPostgresDatabase(CString const& ConnectionString)
        : m_pConnection(PQconnectdb(ConnectionString.GetCharPtr()))
    {
        // PQconnectdb returns null only when it cannot allocate; otherwise the failure reason is
        // read from the connection before it is freed.
        if (m_pConnection == nullptr || PQstatus(m_pConnection) != CONNECTION_OK)
        {
            CString const Message = m_pConnection != nullptr ? CString(PQerrorMessage(m_pConnection)) : CString("no memory");
            // A PGconn whose connection failed must still be released with PQfinish.
            PQfinish(m_pConnection);
            m_pConnection = nullptr;
            throw CDatabaseException(__LINE__, __FILE__, "Cannot connect: " + Message);
        }
        PGresult* pQuiet = PQexec(m_pConnection, "SET client_min_messages TO WARNING");
        // The result is freed unread; from here on, the server sends only warnings and worse.
        PQclear(pQuiet);
        // Texts are bytes in Latin-1 (colour codes included): the server converts them to and from the database's
        // own encoding, so that every byte is stored and comes back as it was.
        PQsetClientEncoding(m_pConnection, "LATIN1");
    }
    ~CPostgresDatabase() override { PQfinish(m_pConnection); }

    CQueryResponce Query(CString const& Statement, CArray<CString> const& Parameters) override
    {
        int nCount = 0;
        std::string const Numbered = NumberPlaceholders(Statement.GetString(), nCount);
        // The count is checked before anything is sent, so a mismatch fails without reaching the
        // server.
        if (nCount != static_cast<int>(Parameters.size()))
        {
            throw CDatabaseException(__LINE__, __FILE__, "Parameters do not match the statement");
        }
        std::vector<char const*> Values;
        for (CString const& Value : Parameters)
        {
            // These pointers point into Parameters, which outlives the PQexecParams call below.
            Values.push_back(Value.GetCharPtr());
        }
        // The null type, length and format arrays make every parameter a text value whose type the
        // server infers, and the final 0 asks for text results. PQexecParams also refuses more
        // than one command in the string.
        std::unique_ptr<PGresult, void (*)(PGresult*)> const pResult(
            PQexecParams(m_pConnection, Numbered.c_str(), nCount, nullptr, Values.data(), nullptr, nullptr, 0), PQclear);
        // A null result, from allocation failure, is treated like a fatal error and reported
        // through the connection's message.
        ExecStatusType const eStatus = pResult != nullptr ? PQresultStatus(pResult.get()) : PGRES_FATAL_ERROR;
        // COMMAND_OK covers statements that return no rows, such as CREATE or UPDATE, which then
        // give an empty response.
        if (eStatus != PGRES_TUPLES_OK && eStatus != PGRES_COMMAND_OK)
        {
            throw CDatabaseException(__LINE__, __FILE__, CString(PQerrorMessage(m_pConnection)));
        }
        CQueryResponce Result;
        int const nRows = PQntuples(pResult.get());
        int const nColumns = PQnfields(pResult.get());
        for (int nRow = 0; nRow < nRows; ++nRow)
        {
            CQueryResponce::CRow Row;
            for (int nColumn = 0; nColumn < nColumns; ++nColumn)
            {
                // The length comes from PQgetlength, so no byte is cut off. A NULL value comes
                // back from PQgetvalue as an empty string, which gives "".
                Row.push_back(CString(std::string(PQgetvalue(pResult.get(), nRow, nColumn),
                                                  static_cast<size_t>(PQgetlength(pResult.get(), nRow, nColumn)))));
            }
            Result.AppendRow(Row);
        }
        return Result;
    }

    CString GetEngineName() const override { return "postgresql"; }

private:
    PGconn* m_pConnection;
};
} // namespace

std::unique_ptr<CMetaserverDatabase> OpenPostgresDatabase(CString const& ConnectionString)
{
    return std::make_unique<CPostgresDatabase>(ConnectionString);
}
