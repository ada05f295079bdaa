// The matchmaking server's settings file: the configuration record in the engine's text form, followed by the
// server's own settings (database, message of the day, log, limits and password hashing cost).
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/matchmaking/metaserverconfiguration.h"

// How much a single address may ask of the server; what goes beyond is dropped.
struct SMatchmakerLimits
{
    // Requests per second from one address, and the burst it may save up.
    int32_t m_nRequestsPerSecond = 20;
    int32_t m_nRequestBurst = 40;
    // Failed logins a minute, from one address and for one account.
    int32_t m_nFailedLoginsPerMinute = 5;
    // Chat lines from one address in five seconds.
    int32_t m_nChatLinesPerFiveSeconds = 5;
    // Connections at a time from one address.
    int32_t m_nConnectionsPerAddress = 8;
    // Seconds without a verified request after which a user is logged out.
    int32_t m_nIdleLogoutSeconds = 60;
    // Channels a user may create, and channels the server holds.
    int32_t m_nChannelsPerUser = 3;
    int32_t m_nChannelsOnServer = 1000;
};

class CMatchmakerSettings : public CPersistent
{
public:
    CMatchmakerSettings() = default;

    // Reads a settings file; false (with the reader's errors in Errors) when it cannot be read or holds errors.
    bool Load(CString const& FileName, CString& Errors);
    // Every statement: the configuration record's keys, then database_engine, database_path,
    // database_connection, motd, log_file, client_version, the limits, hosted_game_port and the hashing cost.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

    CMetaserverConfiguration& AccessConfiguration() { return m_Configuration; }
    CMetaserverConfiguration const& GetConfiguration() const { return m_Configuration; }
    // "sqlite" (the default) or "postgresql".
    CString const& GetDatabaseEngine() const { return m_DatabaseEngine; }
    // The SQLite file; relative paths are taken from the working folder.
    CString const& GetDatabasePath() const { return m_DatabasePath; }
    // The libpq connection string of PostgreSQL.
    CString const& GetDatabaseConnection() const { return m_DatabaseConnection; }
    CString const& GetMessageOfTheDay() const { return m_MessageOfTheDay; }
    CString const& GetLogFile() const { return m_LogFile; }
    SMatchmakerLimits const& GetLimits() const { return m_Limits; }
    SMatchmakerLimits& AccessLimits() { return m_Limits; }
    // The version name of the game its clients run, which the server tells every client as its own: a client of
    // another version refuses the server.
    CString const& GetClientVersion() const { return m_ClientVersion; }
    void SetClientVersion(CString const& Name) { m_ClientVersion = Name; }
    // The port that listings give for a hosted game (the game's own lobby port).
    uint16_t GetHostedGamePort() const { return m_nHostedGamePort; }
    void SetHostedGamePort(uint16_t nPort) { m_nHostedGamePort = nPort; }
    // libsodium's operations and memory limits of the Argon2id hash.
    uint64_t GetHashOperations() const { return m_nHashOperations; }
    uint64_t GetHashMemory() const { return m_nHashMemory; }
    void SetHashCost(uint64_t nOperations, uint64_t nMemory)
    {
        m_nHashOperations = nOperations;
        m_nHashMemory = nMemory;
    }
    void SetDatabase(CString const& Engine, CString const& PathOrConnection);

private:
    CMetaserverConfiguration m_Configuration;
    CString m_DatabaseEngine = "sqlite";
    CString m_DatabasePath = "matchmaker.db";
    CString m_DatabaseConnection;
    CString m_MessageOfTheDay;
    CString m_LogFile;
    // The game's version name.
    CString m_ClientVersion = "RZ5 v1.3";
    SMatchmakerLimits m_Limits;
    uint16_t m_nHostedGamePort = 1632;
    uint64_t m_nHashOperations = 3;
    uint64_t m_nHashMemory = 16u * 1024u * 1024u;
};
