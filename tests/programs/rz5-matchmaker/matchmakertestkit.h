// Test kit of the matchmaking server's tests: settings in a temporary folder, a scripted clock, and scripted clients
// that talk to the server over the loopback interface and keep every answer instead of executing it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/command.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "support/text.h"

namespace matchmakertestkit
{
// A fresh folder under the test output folder.
inline std::filesystem::path FreshFolder(std::string const& Name)
{
    // The process id keeps the SQLite run and the PostgreSQL run of the same suite, which ctest may start side by
    // side, out of each other's folders.
    std::filesystem::path const Folder =
        std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (Name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    return Folder;
}

// Settings of a server on an ephemeral port with SQLite in the folder (PostgreSQL when RZ5_MATCHMAKER_POSTGRES holds a
// connection string), "GENERAL" and "Harbour" (password "salt"),
// and the cheapest password hash.
inline CMatchmakerSettings TestSettings(std::filesystem::path const& Folder)
{
    CMatchmakerSettings Settings;
    CArray<CChannel> Channels;
    Channels.push_back(CChannel("GENERAL", 1, false));
    CChannel Harbour("Harbour", 1, false);
    Harbour.SetPassword("salt");
    Channels.push_back(Harbour);
    Settings.AccessConfiguration().SetChannels(Channels);
    Settings.AccessConfiguration().SetPort(0);
    Settings.SetDatabase("sqlite", CString((Folder / "matchmaker.db").string()));
    if (char const* pPostgres = std::getenv("RZ5_MATCHMAKER_POSTGRES"))
    {
        Settings.SetDatabase("postgresql", CString(pPostgres));
    }
    Settings.SetHashCost(1, 8192);
    // The test front ends and scripted clients run a version without a name.
    Settings.SetClientVersion(CString());
    return Settings;
}

// With PostgreSQL, whose database outlives each test, every table of the server goes first, so that each test
// starts from none as it does with a fresh SQLite file.
inline void DropPostgresTables(CMatchmakerSettings const& Settings)
{
    if (Settings.GetDatabaseEngine() != "postgresql")
    {
        return;
    }
    std::unique_ptr<CMetaserverDatabase> const pDatabase = OpenMatchmakerDatabase(Settings);
    for (char const* Table : { "users", "tarvosk_users", "created_tarvosk_games", "tarvosk_stored_games",
                               "users_in_tarvoskgames", "tarvosk_ladder", "skirmish_users", "created_skirmish_games" })
    {
        pDatabase->Query(CString("DROP TABLE IF EXISTS ") + Table);
    }
}

// One client of the server, connected over the loopback interface. Answers are kept, not executed.
class CScriptedClient
{
public:
    CScriptedClient(std::string const& SessionName, uint16_t nPort)
        : m_Session(CString(SessionName), CString("127.0.0.1"), SESSION_BASIC_CLIENT, nPort, 1, 0, 0, CVersion(CString("RZ5")), false)
    {
        if (auto* pProxy = dynamic_cast<CProxyServer*>(m_Session.GetServer()))
        {
            pProxy->StartJoining();
        }
    }

    // Services the connection and keeps what arrived.
    void Poll()
    {
        CServer* const pServer = m_Session.GetServer();
        if (pServer == nullptr)
        {
            return;
        }
        pServer->Update(false);
        Take(pServer->Collect());
        Take(pServer->AccessAsynchronousCommands());
    }
    bool IsJoined() const
    {
        ESessionState const eState = m_Session.GetState();
        return eState == SESSION_STATE_GAME_STATE_RECEIVED || eState == SESSION_STATE_RUNNING;
    }
    ESessionState GetState() const { return m_Session.GetState(); }

    // Sends a request (owned from now on).
    void Send(CCommand* pCommand) { m_Session.Post(pCommand); }

    std::vector<std::unique_ptr<CCommand>>& Inbox() { return m_Inbox; }
    // The answers of the class received so far.
    template<class T>
    std::vector<T const*> Received() const
    {
        std::vector<T const*> Result;
        for (auto const& pCommand : m_Inbox)
        {
            if (auto const* pTyped = dynamic_cast<T const*>(pCommand.get()))
            {
                Result.push_back(pTyped);
            }
        }
        return Result;
    }
    // The texts of the chat lines received, notices marked with "!".
    std::vector<std::string> ChatLines() const
    {
        std::vector<std::string> Lines;
        for (CDistributeChatMessage const* pChat : Received<CDistributeChatMessage>())
        {
            CChatMessage const* const pLine = pChat->GetMessage();
            Lines.push_back((pChat->IsServerNotice() ? "!" : "") +
                            (pLine != nullptr ? support::TextOf(pLine->GetText()) : std::string("(no line)")));
        }
        return Lines;
    }
    void Clear() { m_Inbox.clear(); }
    CSession& AccessSession() { return m_Session; }

private:
    void Take(CList<CCommand*>& Commands)
    {
        for (CCommand* pCommand : Commands)
        {
            m_Inbox.emplace_back(pCommand);
        }
        Commands.RemoveAll();
    }

    CSession m_Session;
    std::vector<std::unique_ptr<CCommand>> m_Inbox;
};

// Runs the steps (one turn of server and clients each) until the condition holds; false when it did not within
// five seconds of the platform clock.
inline bool PumpUntil(std::function<void()> const& Step, std::function<bool()> const& Done)
{
    auto const Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Done())
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return false;
        }
        Step();
    }
    return true;
}

// Network waits of zero: every service call returns at once.
inline void UseImmediateNetworkWaits()
{
    AccessNetworkSettings().m_nHostServiceTimeout = 0;
    AccessNetworkSettings().m_nClientServiceTimeout = 0;
}
} // namespace matchmakertestkit
