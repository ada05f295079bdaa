// The matchmaking server as one object: its database, the session "METASESSION" over its transport, and the
// application registered under META_SERVER; the program and the tests drive it by calls.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "programs/matchmaker/ratelimiter.h"

class CMetaServer;
class CMetaServerApplication;
class CMetaserverDatabase;
class CSession;

// Opens the database the settings name; throws CDatabaseException when it cannot.
std::unique_ptr<CMetaserverDatabase> OpenMatchmakerDatabase(CMatchmakerSettings const& Settings);
// Adds an account with the password's digest hashed, or sets the password of an existing one; throws
// CDatabaseException on failure. The name must be 1 to 254 bytes without line feeds.
void AddMatchmakerUser(CMetaserverDatabase& Database, CMatchmakerSettings const& Settings, CString const& Name,
                       CString const& Password);

class CMatchmakerServer
{
public:
    explicit CMatchmakerServer(CMatchmakerSettings Settings, CMatchmakerClock Clock = MatchmakerSteadyMilliseconds);
    ~CMatchmakerServer();
    CMatchmakerServer(CMatchmakerServer const&) = delete;
    CMatchmakerServer& operator=(CMatchmakerServer const&) = delete;

    // Opens the database, creates the schema when asked, starts the session on the configured port and the
    // application. False (logged) when any of it fails.
    bool Open(bool bCreateSchema);
    // One turn of the loop: the session's update (which executes what arrived) and the idle logouts.
    void RunOnce();
    // Milliseconds each turn waits for network events when nothing is waiting.
    void SetServiceTimeout(int32_t nMilliseconds);
    // The port the server listens on.
    uint16_t GetPort() const;

    CMetaServerApplication& AccessApplication() { return *m_pApplication; }
    CMetaserverDatabase& AccessDatabase() { return *m_pDatabase; }
    CSession& AccessSession() { return *m_pSession; }
    CMatchmakerSettings const& GetSettings() const { return m_Settings; }

private:
    CMatchmakerSettings m_Settings;
    CMatchmakerClock m_Clock;
    std::unique_ptr<CMetaserverDatabase> m_pDatabase;
    std::unique_ptr<CSession> m_pSession;
    CMetaServer* m_pTransport = nullptr; // owned by the session
    std::unique_ptr<CMetaServerApplication> m_pApplication;
};
