// Two rz5 programs on one machine over the loopback network, each in its own window, driven by their command lines
// through the multiplayer menu's buttons: one hosts on a port the system chooses and says which, the other joins it
// by address, each takes a country as a click on the setup screen's map takes it, and both list both players with
// their countries in the lobby, and chat through the lobby's chat box. The host ticks a saved game, which reaches the
// joined machine, and starts once both have it loaded; both machines meet again in the in-game lobby, where the host
// starts the game, and play 30 days of the save to the same state, the state the simulator reaches replaying the
// host's command log on the save. Then the joining machine is killed: the host's player-lost window hands its country
// to the computer. Without a display the suite is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "gameprocess.h"
#include "support/display.h"
#include "support/scratchfolder.h"

namespace
{
using gameprocess::CGameProcess;
using gameprocess::FreeLoopbackPort;
using gameprocess::SProcessRun;

// The longest the lobby, the launch, the in-game lobby and the game's days may take together on a machine of two
// slow cores running both programs.
constexpr std::chrono::seconds GAME_DEADLINE(900);

// The host's saved game: a month of a new game, as the simulator saves it.
char const HOSTED_SAVE[] = "month.rz5";
char const HOSTED_SAVE_DATE[] = "1453.6.29";

// The digest of a "last day DATE digest HEX" line, with its date; empty for anything else.
std::string LastDayOf(std::string const& Line)
{
    char const Prefix[] = "last day ";
    return Line.rfind(Prefix, 0) == 0 ? Line.substr(sizeof(Prefix) - 1) : std::string();
}

// The port of a "lobby port N" line; 0 for anything else.
int32_t LobbyPortOf(std::string const& Line)
{
    int nPort = 0;
    return std::sscanf(Line.c_str(), "lobby port %d", &nPort) == 1 && nPort > 0 && nPort < 65536 ? nPort : 0;
}

class TwoProcessGame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bDisplay = support::HasDisplay();
        if (!s_bDisplay)
        {
            return;
        }
        s_Folder = support::ProcessFolderPath("two_process_game");
        std::filesystem::path const Cache = s_Folder / "cache";
        std::filesystem::path const HostSaves = s_Folder / "lobby host" / "saves";
        std::filesystem::create_directories(HostSaves);
        std::string const Simulate = "RZ5_CACHE_DIR='" + Cache.string() + "' " + RZ5_SIMULATOR +
                                     " --play SRN --days 30 --save-text '" + (HostSaves / HOSTED_SAVE).string() +
                                     "' >/dev/null 2>&1";
        if (std::system(Simulate.c_str()) != 0)
        {
            return;
        }
        // The lobby: Alice hosts on a port the system picks and takes Serrance, Bob joins her by address and takes
        // Corvalle. Once the lobby lists both with their countries, Alice starts; both meet in the in-game lobby on a
        // free port, Alice starts there and both play 30 days; Alice's machine posts the computer's Qeshar asking Bob's
        // Corvalle for an alliance, which Bob accepts. Bob is then killed; Alice answers the player-lost window with
        // the computer and ends. Before the start Alice ticks her saved game, which is the game both play. The frames
        // only bound a run that went wrong.
        std::string const IngamePort = std::to_string(FreeLoopbackPort());
        CGameProcess Host(s_Folder / "lobby host", Cache,
                          {"--window", "640x512", "--frames", "20000", "--name", "Alice", "--host", "Loopback game",
                           "--lobby-port", "0", "--ingame-port", IngamePort, "--pick", "SRN", "--until-players", "2",
                           "--play-days", "30", "--alliance-from", "QSH", "--chat", "Hello from Alice",
                           "--save-game", HOSTED_SAVE, "--record-commands",
                           (s_Folder / "host.commands").string()});
        s_nLobbyPort = LobbyPortOf(Host.WaitForLine("lobby port "));
        if (s_nLobbyPort != 0)
        {
            CGameProcess Client(s_Folder / "lobby client", Cache,
                                {"--window", "640x512", "--frames", "20000", "--name", "Bob", "--join",
                                 "127.0.0.1:" + std::to_string(s_nLobbyPort), "--ingame-port", IngamePort, "--pick",
                                 "CRV", "--until-players", "2", "--play-days", "30", "--accept-proposals", "--chat",
                                 "Hello from Bob"});
            s_HostLastDay = LastDayOf(Host.WaitForLine("last day ", GAME_DEADLINE));
            s_ClientLastDay = LastDayOf(Client.WaitForLine("last day ", GAME_DEADLINE));
            // Killed as a crash or a pulled cable would end it: it says nothing to the host.
            Client.Kill();
            Finished(Client, s_Client);
        }
        Finished(Host, s_Host);
        s_ReplayedLastDay = gameprocess::ReplayedLastDay(s_Folder / "replay", Cache, s_Folder / "host.commands", 30,
                                                         s_Replay, HostSaves / HOSTED_SAVE);
    }
    void SetUp() override
    {
        if (!s_bDisplay)
        {
            GTEST_SKIP() << "no display";
        }
    }
    static void Finished(CGameProcess& Process, SProcessRun& Run)
    {
        Run.m_nExit = Process.Finish();
        Run.m_Output = Process.GetOutput();
        Run.m_Errors = Process.GetErrors();
    }
    static std::string Told(SProcessRun const& Run) { return Run.m_Output + "\n--- standard error:\n" + Run.m_Errors; }

    static inline bool s_bDisplay = false;
    static inline std::filesystem::path s_Folder;
    static inline int32_t s_nLobbyPort = 0;
    static inline SProcessRun s_Host;
    static inline SProcessRun s_Client;

    static inline std::string s_HostLastDay;
    static inline std::string s_ClientLastDay;
    // The simulator's last day replaying the host's command log, and what it said.
    static inline std::string s_ReplayedLastDay;
    static inline std::string s_Replay;
};

TEST_F(TwoProcessGame, AHostOnAPortOfTheSystemsChoiceAndAMachineJoiningByAddressBothListBothPlayersWithTheirCountries)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    EXPECT_EQ(s_Host.m_nExit, 0) << Told(s_Host);
    // The host alone first, then with the machine that joined; in the end both machines list both players with the
    // countries each machine asked for on its own.
    size_t const nAlone = s_Host.m_Output.find("lobby players: Alice");
    size_t const nBoth = s_Host.m_Output.find("lobby players: Alice:SRN Bob");
    EXPECT_NE(nAlone, std::string::npos) << Told(s_Host);
    EXPECT_NE(nBoth, std::string::npos) << Told(s_Host);
    EXPECT_LT(nAlone, nBoth) << Told(s_Host);
    for (SProcessRun const* pRun : {&s_Host, &s_Client})
    {
        EXPECT_NE(pRun->m_Output.find("lobby players: Alice:SRN Bob:CRV\n"), std::string::npos) << Told(*pRun);
        // Nobody else ever turned up, and no player held another's country.
        EXPECT_EQ(pRun->m_Output.find("Bob:SRN"), std::string::npos) << Told(*pRun);
        EXPECT_EQ(pRun->m_Output.find("Alice:CRV"), std::string::npos) << Told(*pRun);
    }
    // Only the host listens: the joining machine names no port of its own.
    EXPECT_EQ(s_Client.m_Output.find("lobby port"), std::string::npos) << Told(s_Client);
    // The names typed for the run are not remembered as the player's.
    std::string const Settings = support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "settings.txt");
    EXPECT_EQ(Settings.find("\"Bob\""), std::string::npos);
    EXPECT_EQ(Settings.find("\"Alice\""), std::string::npos);
}

// Both machines pass the in-game lobby: the host waits for both, starts once nobody is awaited (on the joined machine
// too, where the host had arrived before it joined), and both run 30 days of the lobby's saved game to the same date
// and the same state, which the host's command log alone gives the simulator too, on the same save.
TEST_F(TwoProcessGame, BothMachinesMeetInTheInGameLobbyAndPlayThirtyDaysToTheSameState)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    for (SProcessRun const* pRun : {&s_Host, &s_Client})
    {
        std::string const& Output = pRun->m_Output;
        size_t const nLaunched = Output.find("game launched\n");
        size_t const nMet = Output.find("in-game lobby awaits ");
        size_t const nStarted = Output.find("game started\n");
        EXPECT_NE(nLaunched, std::string::npos) << Told(*pRun);
        EXPECT_NE(nMet, std::string::npos) << Told(*pRun);
        EXPECT_NE(nStarted, std::string::npos) << Told(*pRun);
        EXPECT_LT(nLaunched, nMet) << Told(*pRun);
        EXPECT_LT(nMet, nStarted) << Told(*pRun);
    }
    size_t const nClientNobody = s_Client.m_Output.find("in-game lobby awaits 0\n");
    EXPECT_NE(nClientNobody, std::string::npos) << Told(s_Client);
    EXPECT_LT(nClientNobody, s_Client.m_Output.find("game started\n")) << Told(s_Client);
    // Only the host starts, in the setup and in the in-game lobby, once nobody is awaited there.
    size_t const nNobody = s_Host.m_Output.find("in-game lobby awaits 0\n");
    size_t const nStart = s_Host.m_Output.find("in-game start\n");
    EXPECT_NE(nNobody, std::string::npos) << Told(s_Host);
    EXPECT_NE(nStart, std::string::npos) << Told(s_Host);
    EXPECT_LT(nNobody, nStart) << Told(s_Host);
    EXPECT_EQ(s_Client.m_Output.find("in-game start"), std::string::npos) << Told(s_Client);
    EXPECT_EQ(s_Client.m_Output.find("lobby start"), std::string::npos) << Told(s_Client);
    // The save's date and 30 days on.
    EXPECT_EQ(s_HostLastDay.substr(0, 10), "1453.7.29 ") << Told(s_Host);
    EXPECT_EQ(s_HostLastDay, s_ClientLastDay) << Told(s_Host) << Told(s_Client);
    // The host's command log alone, from the launch's set-up on, replays to the same state.
    EXPECT_EQ(s_ReplayedLastDay, s_HostLastDay) << s_Replay;
}

// The host's ticked save reaches the joined machine; both have it loaded, on its date, before the game is launched.
TEST_F(TwoProcessGame, TheHostsTickedSaveIsLoadedOnBothMachinesBeforeTheLaunch)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    EXPECT_NE(s_Host.m_Output.find(std::string("lobby save ticked: ") + HOSTED_SAVE + "\n"), std::string::npos)
        << Told(s_Host);
    for (SProcessRun const* pRun : {&s_Host, &s_Client})
    {
        size_t const nLoaded = pRun->m_Output.find(std::string("lobby save loaded: ") + HOSTED_SAVE_DATE + "\n");
        EXPECT_NE(nLoaded, std::string::npos) << Told(*pRun);
        EXPECT_LT(nLoaded, pRun->m_Output.find("game launched\n")) << Told(*pRun);
    }
}

// Each machine's chat log shows both players' lines, its own and the other's, before the game is launched; the line
// of blanks each typed first sent nothing.
TEST_F(TwoProcessGame, BothMachinesShowEachOthersChatLinesAndBlankLinesSendNothing)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    for (SProcessRun const* pRun : {&s_Host, &s_Client})
    {
        std::string const& Output = pRun->m_Output;
        size_t const nLaunched = Output.find("game launched\n");
        EXPECT_NE(Output.find("lobby chat blank line kept\n"), std::string::npos) << Told(*pRun);
        for (char const* pLine : {"lobby chat: Alice: Hello from Alice\n", "lobby chat: Bob: Hello from Bob\n"})
        {
            size_t const nShown = Output.find(pLine);
            EXPECT_NE(nShown, std::string::npos) << pLine << Told(*pRun);
            EXPECT_LT(nShown, nLaunched) << pLine << Told(*pRun);
            EXPECT_EQ(Output.find(pLine, nShown + 1), std::string::npos) << "shown twice: " << pLine << Told(*pRun);
        }
        // Every player's line says something.
        for (size_t nAt = Output.find("lobby chat: "); nAt != std::string::npos; nAt = Output.find("lobby chat: ", nAt + 1))
        {
            std::string const Line = Output.substr(nAt, Output.find('\n', nAt) - nAt);
            size_t const nColon = Line.find(": ", sizeof("lobby chat: ") - 1);
            if (nColon != std::string::npos)
            {
                EXPECT_NE(Line.find_first_not_of(" \t", nColon + 2), std::string::npos) << Line;
            }
        }
    }
}

// The computer's alliance request reaches the joined player as a proposal, whose acceptance makes the alliance on
// both machines.
TEST_F(TwoProcessGame, AnAllianceTheJoinedPlayerAcceptsHoldsOnBothMachines)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    EXPECT_NE(s_Host.m_Output.find("alliance asked: QSH of CRV\n"), std::string::npos) << Told(s_Host);
    EXPECT_NE(s_Client.m_Output.find("accepted the proposal of QSH\n"), std::string::npos) << Told(s_Client);
    // Each machine's players' allies on the last day.
    auto const AlliesOf = [](std::string const& Output) {
        std::string Lines;
        for (size_t nAt = Output.find("allies of "); nAt != std::string::npos; nAt = Output.find("allies of ", nAt + 1))
        {
            Lines += Output.substr(nAt, Output.find('\n', nAt) - nAt + 1);
        }
        return Lines;
    };
    std::string const HostAllies = AlliesOf(s_Host.m_Output);
    EXPECT_EQ(HostAllies, AlliesOf(s_Client.m_Output));
    size_t const nCorvalle = HostAllies.find("allies of CRV:");
    ASSERT_NE(nCorvalle, std::string::npos) << HostAllies;
    EXPECT_NE(HostAllies.substr(nCorvalle, HostAllies.find('\n', nCorvalle) - nCorvalle).find(" QSH"), std::string::npos)
        << HostAllies;
}

// The joined machine killed, the host's player-lost window names its country, and answering it with the computer
// gives that country to the computer.
TEST_F(TwoProcessGame, AKilledMachinesCountryGoesToTheComputerWhenTheHostAnswersItsLoss)
{
    ASSERT_NE(s_nLobbyPort, 0) << Told(s_Host);
    size_t const nLost = s_Host.m_Output.find("players lost: CRV\n");
    size_t const nComputer = s_Host.m_Output.find("computer leads: CRV\n");
    EXPECT_NE(nLost, std::string::npos) << Told(s_Host);
    EXPECT_NE(nComputer, std::string::npos) << Told(s_Host);
    EXPECT_LT(nLost, nComputer) << Told(s_Host);
    EXPECT_NE(s_Client.m_nExit, 0) << "the joined machine ended on its own, not killed";
}

TEST(two_process_game_options, TheMultiplayerOptionsRefuseWhatTheyCannotMean)
{
    char const* const Refused[] = {
        "--host G --join 127.0.0.1:5000", "--join 127.0.0.1", "--join :5000", "--join 127.0.0.1:0",
        "--join 127.0.0.1:65536", "--join 127.0.0.1:x", "--name Bob", "--pick SRN", "--until-players 2",
        "--lobby-port 70000", "--host G --lobby-port -1", "--host G --until-players 0",
        "--host G --play SRN", "--host G --headless", "--host G --nudge", "--host", "--host G --play-days 30",
        "--host G --until-players 2 --play-days 0", "--ingame-port 1633", "--host G --ingame-port 70000",
        "--host G --until-players 2 --alliance-from QSH", "--join 127.0.0.1:5000 --until-players 2 --play-days 3 --alliance-from QSH",
        "--host G --until-players 2 --play-days 3 --accept-proposals", "--host G --until-players 2 --save-game s.rz5",
        "--join 127.0.0.1:5000 --until-players 2 --play-days 3 --save-game s.rz5",
        "--chat Hi", "--host G --chat Hi", "--host G --until-players 2 --chat", "--host G --until-players 2 --chat ''",
        // A lobby's commands are recorded only for the game it plays.
        "--host G --until-players 2 --record-commands x.log", "--host G --until-players 2 --play-days 3 --record-commands",
        // A matchmaking run: a server, an account, a line to say and one way to a game.
        "--matchmaker 127.0.0.1", "--matchmaker 127.0.0.1:0", "--matchmaker 127.0.0.1:1636",
        "--login Ada:pw --channel-chat hi --create-game", "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi",
        "--matchmaker 127.0.0.1:1636 --login Ada --channel-chat hi --create-game",
        "--matchmaker 127.0.0.1:1636 --login :pw --channel-chat hi --create-game",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --create-game",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --create-game --join-game Bob",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --create-game --wrong-password x",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --join-game Bob --wrong-password x",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --join-game Bob --game-password x --wrong-password x",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --create-game --host G",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --create-game --name Bob",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --create-game --headless",
        "--matchmaker 127.0.0.1:1636 --login Ada:pw --channel-chat hi --join-game",
    };
    std::filesystem::path const Folder = support::ProcessFolderPath("two_process_game_options");
    for (char const* pArguments : Refused)
    {
        std::string const Command = "RZ5_USER_DIR='" + Folder.string() + "' " + RZ5_GAME + " " + pArguments +
                                    " >'" + (Folder / "out.txt").string() + "' 2>/dev/null";
        std::filesystem::create_directories(Folder);
        int const nStatus = std::system(Command.c_str());
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << pArguments;
        EXPECT_EQ(support::ReadWholeFile(Folder / "out.txt"), "") << pArguments;
    }
}
} // namespace
