// The matchmaking server and two games, three programs on one machine over the loopback network: the server on an
// ephemeral port with a scratch SQLite database and two accounts; each game, in its own window, logs in through the
// matchmaking screen's widgets and says a line in "GENERAL" that the other sees. Ada creates a game with a password
// and hosts its lobby on a port the system chose for the run (the server's and both games' hosted-game port setting);
// Brann lists it, is refused with a wrong password and joins with the right one. Both take a country, Ada starts, the
// server answers the launch, and both games run five days to the same state; meanwhile the server's tables hold the
// game as launched from its lobby with both players. Without a display the suite is skipped.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/session/gameloading.h"
#include "gameprocess.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "support/display.h"
#include "support/scratchfolder.h"

namespace
{
using gameprocess::CGameProcess;
using gameprocess::FreeLoopbackPort;
using gameprocess::SProcessRun;

// The longest the logins, the lobby, the launch and the game's days may take together on two slow cores.
constexpr std::chrono::seconds MATCHMAKING_DEADLINE(900);

// One column of every row a statement gives, read from the database file without writing to it; "(no database)" or
// "(refused: ...)" when it cannot be read.
std::vector<std::string> MatchmakingColumn(std::filesystem::path const& File, char const* pStatement)
{
    sqlite3* pDatabase = nullptr;
    if (sqlite3_open_v2(File.c_str(), &pDatabase, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(pDatabase);
        return {"(no database)"};
    }
    sqlite3_busy_timeout(pDatabase, 10000);
    std::vector<std::string> Values;
    sqlite3_stmt* pQuery = nullptr;
    if (sqlite3_prepare_v2(pDatabase, pStatement, -1, &pQuery, nullptr) != SQLITE_OK)
    {
        Values.push_back(std::string("(refused: ") + sqlite3_errmsg(pDatabase) + ")");
    }
    while (pQuery != nullptr && sqlite3_step(pQuery) == SQLITE_ROW)
    {
        unsigned char const* const pText = sqlite3_column_text(pQuery, 0);
        Values.push_back(pText != nullptr ? reinterpret_cast<char const*>(pText) : "(null)");
    }
    sqlite3_finalize(pQuery);
    sqlite3_close(pDatabase);
    return Values;
}

class MatchmakingRun : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bDisplay = support::HasDisplay();
        if (!s_bDisplay)
        {
            return;
        }
        s_Folder = support::ProcessFolderPath("matchmaking_run");
        std::filesystem::create_directories(s_Folder);
        std::filesystem::path const Cache = support::SharedMapCacheFolder();
        // The hosted game's port: one the system hands out now, given to the server, which lists it, and both games.
        s_nLobbyPort = FreeLoopbackPort();
        std::string const LobbyPort = std::to_string(s_nLobbyPort);
        std::string const IngamePort = std::to_string(FreeLoopbackPort());
        std::filesystem::path const Config = s_Folder / "matchmaker.txt";
        {
            std::ofstream Settings(Config);
            Settings << "channellist={ channel={ name=\"GENERAL\" type=1 password=\"\" } }\n"
                     << "port=1636\nhosted_game_port=" << LobbyPort << "\n"
                     << "log_file=\"" << (s_Folder / "matchmaker.log").string() << "\"\n"
                     << "database_path=\"" << (s_Folder / "matchmaker.db").string() << "\"\n"
                     << "hash_operations=1\nhash_memory_kb=8\n"
                     // Nobody keeps the login alive while the game runs: the players stay logged in however long its
                     // days take on a loaded machine.
                     << "idle_logout_seconds=3600\n";
        }
        // The tables and the two accounts, as the server's own tests make them.
        std::string const Server = std::string(RZ5_MATCHMAKER) + " --config '" + Config.string() + "'";
        std::string const Quiet = " >/dev/null 2>&1";
        s_bAccounts = std::system((Server + " --init-db" + Quiet).c_str()) == 0 &&
                      std::system(("echo pw-ada | " + Server + " --add-user Ada" + Quiet).c_str()) == 0 &&
                      std::system(("echo pw-brann | " + Server + " --add-user Brann" + Quiet).c_str()) == 0;
        if (!s_bAccounts)
        {
            return;
        }
        CGameProcess Matchmaker(s_Folder / "server", Cache, {"--config", Config.string(), "--port", "0"}, RZ5_MATCHMAKER);
        int nServerPort = 0;
        if (std::sscanf(Matchmaker.WaitForLine("Listening on port ").c_str(), "Listening on port %d", &nServerPort) != 1)
        {
            Finished(Matchmaker, s_Server);
            return;
        }
        std::string const Address = "127.0.0.1:" + std::to_string(nServerPort);
        std::vector<std::string> const Common = {"--window", "640x512", "--frames", "20000", "--matchmaker", Address,
                                                 "--lobby-port", LobbyPort, "--ingame-port", IngamePort,
                                                 "--until-players", "2", "--play-days", "5"};
        std::vector<std::string> AdaArguments = {"--login", "Ada:pw-ada", "--channel-chat", "fair winds from Ada",
                                                 "--create-game", "--game-password", "anchor", "--pick", "SRN"};
        std::vector<std::string> BrannArguments = {"--login", "Brann:pw-brann", "--channel-chat", "ready when you are",
                                                   "--join-game", "Ada", "--wrong-password", "Anchor",
                                                   "--game-password", "anchor", "--pick", "CRV"};
        AdaArguments.insert(AdaArguments.end(), Common.begin(), Common.end());
        BrannArguments.insert(BrannArguments.end(), Common.begin(), Common.end());
        {
            CGameProcess Ada(s_Folder / "ada", Cache, AdaArguments);
            CGameProcess Brann(s_Folder / "brann", Cache, BrannArguments);
            s_AdaLastDay = Ada.WaitForLine("last day ", MATCHMAKING_DEADLINE);
            s_BrannLastDay = Brann.WaitForLine("last day ", MATCHMAKING_DEADLINE);
            // The launched game's rows while both games run.
            std::filesystem::path const Database = s_Folder / "matchmaker.db";
            s_Statuses = MatchmakingColumn(Database, "SELECT status FROM created_tarvosk_games WHERE name = 'Ada''s Game';");
            s_Passwords =
                MatchmakingColumn(Database, "SELECT password FROM created_tarvosk_games WHERE name = 'Ada''s Game';");
            s_Players = MatchmakingColumn(Database, "SELECT u.username FROM users_in_tarvoskgames p JOIN users u ON u.id = "
                                                    "p.\"user\" JOIN created_tarvosk_games g ON g.id = p.game WHERE "
                                                    "g.name = 'Ada''s Game' ORDER BY u.username;");
            // The days are run: the games end as a pulled cable ends them.
            Brann.Kill();
            Ada.Kill();
            Finished(Ada, s_Ada);
            Finished(Brann, s_Brann);
        }
        Matchmaker.Kill();
        Finished(Matchmaker, s_Server);
        s_ServerLog = support::ReadWholeFile(s_Folder / "matchmaker.log");
    }
    void SetUp() override
    {
        if (!s_bDisplay)
        {
            GTEST_SKIP() << "no display";
        }
        ASSERT_TRUE(s_bAccounts) << "the server's tables and accounts could not be made";
    }
    static void Finished(CGameProcess& Process, SProcessRun& Run)
    {
        Run.m_nExit = Process.Finish();
        Run.m_Output = Process.GetOutput();
        Run.m_Errors = Process.GetErrors();
    }
    static std::string Told(SProcessRun const& Run) { return Run.m_Output + "\n--- standard error:\n" + Run.m_Errors; }
    // The positions of the lines in the output, in the order given; npos for a line not found after the one before.
    static std::vector<size_t> InOrder(std::string const& Output, std::vector<std::string> const& Lines)
    {
        std::vector<size_t> Found;
        size_t nFrom = 0;
        for (std::string const& Line : Lines)
        {
            size_t const nAt = nFrom == std::string::npos ? std::string::npos : Output.find(Line + "\n", nFrom);
            Found.push_back(nAt);
            nFrom = nAt == std::string::npos ? std::string::npos : nAt + Line.size();
        }
        return Found;
    }
    static void ExpectInOrder(SProcessRun const& Run, std::vector<std::string> const& Lines)
    {
        std::vector<size_t> const Found = InOrder(Run.m_Output, Lines);
        for (size_t i = 0; i < Lines.size(); ++i)
        {
            EXPECT_NE(Found[i], std::string::npos) << "\"" << Lines[i] << "\" (in this order)\n" << Told(Run);
        }
    }

    static inline bool s_bDisplay = false;
    static inline bool s_bAccounts = false;
    static inline std::filesystem::path s_Folder;
    static inline int32_t s_nLobbyPort = 0;
    static inline SProcessRun s_Server;
    static inline SProcessRun s_Ada;
    static inline SProcessRun s_Brann;
    static inline std::string s_AdaLastDay;
    static inline std::string s_BrannLastDay;
    static inline std::vector<std::string> s_Statuses;
    static inline std::vector<std::string> s_Passwords;
    static inline std::vector<std::string> s_Players;
    static inline std::string s_ServerLog;
};

// Both log in and each sees the other's line in "GENERAL"; the creator announces its game with a password and hosts
// its lobby on the run's port; the joiner lists it on that port, is refused with the wrong password and joins.
TEST_F(MatchmakingRun, BothLogInChatInGeneralAndTheJoinerGetsInOnlyWithTheGamesPassword)
{
    std::string const Port = std::to_string(s_nLobbyPort);
    // Each says its line and sees the other's, whichever was first, before it goes on to the game.
    ExpectInOrder(s_Ada, {"logged in as Ada", "chat said in GENERAL: fair winds from Ada",
                          "game announced: Ada's Game with a password", "lobby hosted on port " + Port});
    ExpectInOrder(s_Ada, {"logged in as Ada", "chat row: Brann: ready when you are",
                          "game announced: Ada's Game with a password"});
    ExpectInOrder(s_Brann, {"logged in as Brann", "chat said in GENERAL: ready when you are",
                            "game listed: Ada's Game by Ada on port " + Port + " with a password",
                            "password refused: BAD PASSWORD shown", "joined the lobby of Ada"});
    ExpectInOrder(s_Brann, {"logged in as Brann", "chat row: Ada: fair winds from Ada",
                            "game listed: Ada's Game by Ada on port " + Port + " with a password"});
    // Only the creator hosts; the joiner creates nothing.
    EXPECT_EQ(s_Brann.m_Output.find("game announced"), std::string::npos) << Told(s_Brann);
    EXPECT_EQ(s_Brann.m_Output.find("lobby hosted"), std::string::npos) << Told(s_Brann);
    EXPECT_NE(s_ServerLog.find("Ada creates game Ada's Game with id "), std::string::npos) << s_ServerLog;
}

// Both lobbies list both players with their countries; the creator's start goes through the server, whose answer
// launches the game on both machines, which then run five days to the same state.
TEST_F(MatchmakingRun, TheCreatorsStartLaunchesTheGameThroughTheServerAndBothGamesRun)
{
    for (SProcessRun const* pRun : {&s_Ada, &s_Brann})
    {
        ExpectInOrder(*pRun, {"lobby players: Ada:SRN Brann:CRV", "game launched", "game started"});
    }
    ExpectInOrder(s_Ada, {"lobby players: Ada:SRN Brann:CRV", "lobby start", "game launched", "in-game lobby awaits 0",
                          "in-game start", "game started"});
    EXPECT_EQ(s_Brann.m_Output.find("lobby start"), std::string::npos) << Told(s_Brann);
    // The setup's first start date, 1453.5.30, and five days on, on both machines alike.
    EXPECT_EQ(s_AdaLastDay.substr(0, 19), "last day 1453.6.4 d") << Told(s_Ada);
    EXPECT_EQ(s_AdaLastDay, s_BrannLastDay) << Told(s_Ada) << Told(s_Brann);
}

// While the games run, the server's tables hold the game as launched from its lobby, with both players and only a hash
// of its password.
TEST_F(MatchmakingRun, TheTablesHoldTheGameLaunchedFromItsLobbyWithBothPlayers)
{
    EXPECT_EQ(s_Statuses, std::vector<std::string>{"RUNNING_LOBBY"}) << Told(s_Ada) << s_ServerLog;
    EXPECT_EQ(s_Players, (std::vector<std::string>{"Ada", "Brann"})) << Told(s_Ada) << s_ServerLog;
    ASSERT_EQ(s_Passwords.size(), 1u);
    EXPECT_NE(s_Passwords[0], "anchor");
    EXPECT_FALSE(s_Passwords[0].empty());
}
// The server's default version is the game's name, which the game's matchmaking session tells it without its data
// checksum: a server as shipped serves the game as shipped.
TEST(matchmaking_versions, TheServerTellsTheGamesVersionName)
{
    EXPECT_EQ(std::string(CMatchmakerSettings().GetClientVersion().GetCharPtr()), gameloading::VERSION_NAME);
}
} // namespace
