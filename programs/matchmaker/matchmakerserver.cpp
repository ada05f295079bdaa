// The matchmaking server as one object.
#include "programs/matchmaker/matchmakerserver.h"

#include <ostream>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/matchmaking/md5.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "programs/matchmaker/metaserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "programs/matchmaker/passwords.h"

namespace
{
// Each call returns a fresh stream, so each statement makes its own log entry; the file and line
// recorded are this helper's.
CLogStream ServerLog()
{
    return Log(__FILE__, __LINE__, MetaserverRelease.GetKey());
}
} // namespace

std::unique_ptr<CMetaserverDatabase> OpenMatchmakerDatabase(CMatchmakerSettings const& Settings)
{
    // PostgreSQL is opened from the connection setting and SQLite from the path; any other engine
    // name throws, and the message includes that name.
    if (Settings.GetDatabaseEngine() == "postgresql")
    {
        return OpenPostgresDatabase(Settings.GetDatabaseConnection());
    }
    if (Settings.GetDatabaseEngine() != "sqlite")
    {
        throw CDatabaseException(__LINE__, __FILE__, "Unknown database engine " + Settings.GetDatabaseEngine());
    }
    return OpenSqliteDatabase(Settings.GetDatabasePath());
}

void AddMatchmakerUser(CMetaserverDatabase& Database, CMatchmakerSettings const& Settings, CString const& Name,
                       CString const& Password)
{
    // Find returns a negative index when the character is absent, so any CR or LF rejects the name
    // before the database is touched.
    if (Name.IsEmpty() || Name.GetSize() > 254 || Name.Find('\n') >= 0 || Name.Find('\r') >= 0)
    {
        throw CDatabaseException(__LINE__, __FILE__, "A user name is 1 to 254 bytes on one line");
    }
    // The library must be started before Hash is called; Open makes the same check.
    if (!passwords::Start())
    {
        throw CDatabaseException(__LINE__, __FILE__, "The password library cannot start");
    }
    // The stored value is the hash of the password's MD5 hex digest, not of its raw text, with the
    // cost and memory taken from the settings.
    CString const Hash = passwords::Hash(MD5::HexOf(Password), Settings.GetHashOperations(), Settings.GetHashMemory());
    CString const Game = Settings.GetConfiguration().GetGame();
    CArray<CString> ByName;
    ByName.push_back(Name);
    // For this game the account lives in the shared users table, with a matching row in
    // tarvosk_users; other games keep a single table of their own.
    if (Game == "tarvosk")
    {
        // Looking the name up first decides between inserting a new account and updating the
        // password of an existing one.
        CQueryResponce const Existing = Database.Query("SELECT id FROM users WHERE username = ?", ByName);
        if (Existing.IsEmpty())
        {
            CArray<CString> Row;
            Row.push_back(Name);
            Row.push_back(Hash);
            Database.Query("INSERT INTO users (username, password, idletime, type, status) VALUES (?, ?, 0, 'normal', "
                           "'normal')",
                           Row);
        }
        else
        {
            CArray<CString> Row;
            Row.push_back(Hash);
            Row.push_back(Name);
            Database.Query("UPDATE users SET password = ? WHERE username = ?", Row);
        }
        // The id is read back after the write, so it is found both for a new account and for an
        // existing one; (0, 0) is the first row's first column.
        CString const Id = Database.Query("SELECT id FROM users WHERE username = ?", ByName).GetValue(0, 0);
        CArray<CString> Counter;
        Counter.push_back(Id);
        if (Database.Query("SELECT id FROM tarvosk_users WHERE id = ?", Counter).IsEmpty())
        {
            // Counter becomes (id, name), the order of the INSERT's placeholders.
            Counter.push_back(Name);
            Database.Query("INSERT INTO tarvosk_users (id, username) VALUES (?, ?)", Counter);
        }
        return;
    }
    // For game "foo" the table is foo_users, which holds the password itself.
    CString const Table = Game + "_users";
    if (Database.Query("SELECT id FROM " + Table + " WHERE username = ?", ByName).IsEmpty())
    {
        CArray<CString> Row;
        Row.push_back(Name);
        Row.push_back(Hash);
        Database.Query("INSERT INTO " + Table + " (username, password) VALUES (?, ?)", Row);
    }
    else
    {
        // The hash comes first and the name second, matching the placeholder order of the UPDATE.
        CArray<CString> Row;
        Row.push_back(Hash);
        Row.push_back(Name);
        Database.Query("UPDATE " + Table + " SET password = ? WHERE username = ?", Row);
    }
}

CMatchmakerServer::CMatchmakerServer(CMatchmakerSettings Settings, CMatchmakerClock Clock)
    : m_Settings(std::move(Settings))
    , m_Clock(std::move(Clock))
{
}

CMatchmakerServer::~CMatchmakerServer()
{
    // The application goes first, then the session with the transport it owns; the database, which
    // the application was built on, is destroyed last as the first-declared member.
    m_pApplication.reset();
    m_pSession.reset();
}

bool CMatchmakerServer::Open(bool bCreateSchema)
{
    // Checked before anything is opened, so this failure leaves no database behind.
    if (!passwords::Start())
    {
        ServerLog() << "The password library cannot start" << std::endl;
        return false;
    }
    try
    {
        // A CDatabaseException from opening or from creating the schema is caught below, logged,
        // and turned into false.
        m_pDatabase = OpenMatchmakerDatabase(m_Settings);
        if (bCreateSchema)
        {
            CreateSchema(*m_pDatabase, m_Settings.GetConfiguration().GetGame());
        }
    }
    catch (CDatabaseException const& Exception)
    {
        ServerLog() << "Database: " << Exception.GetInfo() << std::endl;
        return false;
    }
    // The messages are registered once per process; checking one prototype keeps a second server
    // in the same process from registering them again.
    if (CCommandFactory::FindPrototype(KEYWORD_REQUESTLOGIN) == nullptr)
    {
        RegisterMetaserverMessages();
    }
    m_pSession = std::make_unique<CSession>();
    // Clients compare the server's version with their own matchmaking version: the game's name without its data.
    m_pSession->SetVersion(CVersion(m_Settings.GetClientVersion()));
    // The transport is made and checked while this function still owns it, so on a listen failure
    // the unique_ptr frees it.
    auto pTransport = std::make_unique<CMetaServer>(m_pSession.get(), "localhost", m_Settings.GetConfiguration().GetPort(),
                                                    CMetaServer::PEER_COUNT, m_Settings.GetLimits(), m_Clock);
    if (!pTransport->IsListening())
    {
        ServerLog() << "Cannot listen on port " << m_Settings.GetConfiguration().GetPort() << std::endl;
        return false;
    }
    // The raw pointer is kept before ownership passes to the session at Init.
    m_pTransport = pTransport.get();
    m_pSession->Init("METASESSION", pTransport.release(), SESSION_BASIC_METASERVER, SESSION_TYPE_METASERVER);
    m_pSession->SetState(SESSION_STATE_RUNNING);
    m_pApplication = std::make_unique<CMetaServerApplication>(m_Settings, *m_pDatabase, *m_pSession, m_Clock);
    CMetaServerApplication* const pApplication = m_pApplication.get();
    // The handler captures the application pointer, not this, and forwards each peer disconnect to
    // it.
    m_pTransport->SetDisconnectHandler(
        [pApplication](uint32_t nAddress, uint16_t nPort) { pApplication->OnPeerDisconnected(nAddress, nPort); });
    return m_pApplication->Start();
}

void CMatchmakerServer::RunOnce()
{
    // The session runs first, so what arrived is executed before the application's idle logouts
    // run.
    m_pSession->Update();
    m_pApplication->Update();
}

void CMatchmakerServer::SetServiceTimeout(int32_t nMilliseconds)
{
    // Valid only after a successful Open; until then m_pTransport is null.
    m_pTransport->SetServiceTimeout(nMilliseconds);
}

uint16_t CMatchmakerServer::GetPort() const
{
    // Gives 0 while no transport exists, before Open or when it failed early.
    return m_pTransport != nullptr ? m_pTransport->GetBoundPort() : 0;
}
