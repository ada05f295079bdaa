// A hosted rz5-sim game and a second rz5-sim that joins it over the loopback network execute the same days: both end
// with the digest a game alone ends with.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
using simulatorrun::Quote;
using simulatorrun::SRun;

class simulator_network : public simulatorrun::CSampleWorldRunTest
{
protected:
    std::string DataOption() const { return "--data " + Quote(std::string(RZ5_SOURCE_DIR) + "/data"); }

    // The closing line that starts with the prefix; empty when there is none.
    static std::string LineStarting(std::vector<std::string> const& lines, std::string const& prefix)
    {
        for (std::string const& line : lines)
        {
            if (line.compare(0, prefix.size(), prefix) == 0)
            {
                return line;
            }
        }
        return std::string();
    }

    // A host started in the background with the arguments (after --data and --host 0): its output, line by line.
    class CHost
    {
    public:
        CHost(simulator_network const& test, std::string const& arguments)
        {
            std::string const command = "cd " + Quote(test.m_Folder.string()) + " && " +
                                        simulatorrun::ProcessCacheEnvironment() + Quote(RZ5_SIMULATOR) + " " +
                                        test.DataOption() + " --host 0 " + arguments + " 2>" +
                                        Quote((test.m_Folder / "host.err").string());
            m_pPipe = popen(command.c_str(), "r");
            ReadLine();
        }
        CHost(CHost const&) = delete;
        CHost& operator=(CHost const&) = delete;
        ~CHost()
        {
            if (m_pPipe != nullptr)
            {
                Finish();
            }
        }

        // The port the host printed first; empty when it printed none.
        std::string Port() const
        {
            return m_Lines.size() == 1 && m_Lines[0].compare(0, 5, "port ") == 0 ? m_Lines[0].substr(5) : std::string();
        }
        // Reads the rest of the output and waits for the host: its exit status (-1 when it did not exit).
        int Finish()
        {
            while (ReadLine())
            {
            }
            int const status = pclose(m_pPipe);
            m_pPipe = nullptr;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::vector<std::string> const& Lines() const { return m_Lines; }

    private:
        bool ReadLine()
        {
            char line[256];
            if (m_pPipe == nullptr || std::fgets(line, sizeof(line), m_pPipe) == nullptr)
            {
                return false;
            }
            size_t const length = std::strlen(line);
            m_Lines.emplace_back(line, length - (length > 0 && line[length - 1] == '\n'));
            return true;
        }

        FILE* m_pPipe = nullptr;
        std::vector<std::string> m_Lines;
    };
};
} // namespace

TEST_F(simulator_network, AJoinedMachineEndsWithTheHostsDigest)
{
    char const DAYS[] = "120";
    SRun const alone = Run(std::string("--days ") + DAYS);
    ASSERT_EQ(0, alone.m_nExitStatus) << alone.m_Errors;

    // The host chooses its port and prints it first.
    std::string const hostCommand = "cd " + Quote(m_Folder.string()) + " && " + simulatorrun::ProcessCacheEnvironment() +
                                    Quote(RZ5_SIMULATOR) + " " + DataOption() + " --host 0 --days " + DAYS + " 2>" +
                                    Quote((m_Folder / "host.err").string());
    FILE* const pHost = popen(hostCommand.c_str(), "r");
    ASSERT_NE(nullptr, pHost);
    std::vector<std::string> hostLines;
    char line[256];
    if (std::fgets(line, sizeof(line), pHost) != nullptr)
    {
        hostLines.emplace_back(line, std::strlen(line) - (std::strlen(line) > 0 && line[std::strlen(line) - 1] == '\n'));
    }
    ASSERT_EQ(1u, hostLines.size());
    ASSERT_EQ(0u, hostLines[0].find("port "));
    std::string const port = hostLines[0].substr(5);

    SRun const joined = Run("--join 127.0.0.1:" + port + " --days " + DAYS);
    while (std::fgets(line, sizeof(line), pHost) != nullptr)
    {
        hostLines.emplace_back(line, std::strlen(line) - (std::strlen(line) > 0 && line[std::strlen(line) - 1] == '\n'));
    }
    int const hostStatus = pclose(pHost);
    ASSERT_TRUE(WIFEXITED(hostStatus));
    EXPECT_EQ(0, WEXITSTATUS(hostStatus)) << Bytes("host.err");
    ASSERT_EQ(0, joined.m_nExitStatus) << joined.m_Errors;

    std::string const digest = LineStarting(alone.m_Output, "digest ");
    ASSERT_FALSE(digest.empty());
    EXPECT_EQ(digest, LineStarting(hostLines, "digest "));
    EXPECT_EQ(digest, LineStarting(joined.m_Output, "digest "));
    EXPECT_EQ(LineStarting(alone.m_Output, "date "), LineStarting(joined.m_Output, "date "));
    EXPECT_EQ(LineStarting(alone.m_Output, "seed "), LineStarting(joined.m_Output, "seed "));
}

TEST_F(simulator_network, AJoinedMachineReceivesTheHostsSaveAndContinuesItToTheSameDigest)
{
    SRun const saved = Run("--days 45 --save first.sav");
    ASSERT_EQ(0, saved.m_nExitStatus) << saved.m_Errors;
    std::string const save = Bytes("first.sav");
    // More than one chunk of the transfer.
    ASSERT_GT(save.size(), 4096u);
    SRun const alone = Run("--load first.sav --days 40");
    ASSERT_EQ(0, alone.m_nExitStatus) << alone.m_Errors;

    CHost host(*this, "--load first.sav --days 40");
    std::string const port = host.Port();
    ASSERT_FALSE(port.empty()) << Bytes("host.err");
    // The joining machine is told nothing of the save: the host announces and sends it.
    SRun const joined = Run("--join 127.0.0.1:" + port + " --days 40");
    int const hostStatus = host.Finish();
    EXPECT_EQ(0, hostStatus) << Bytes("host.err");
    ASSERT_EQ(0, joined.m_nExitStatus) << joined.m_Errors;

    std::string const digest = LineStarting(alone.m_Output, "digest ");
    ASSERT_FALSE(digest.empty());
    EXPECT_EQ(digest, LineStarting(host.Lines(), "digest "));
    EXPECT_EQ(digest, LineStarting(joined.m_Output, "digest "));
    EXPECT_EQ(LineStarting(alone.m_Output, "date "), LineStarting(joined.m_Output, "date "));
    EXPECT_EQ(LineStarting(alone.m_Output, "seed "), LineStarting(joined.m_Output, "seed "));
    // The save went over as it was.
    EXPECT_EQ(save, Bytes("first.sav"));
}

TEST_F(simulator_network, AJoiningMachineTakesNoSaveOfItsOwn)
{
    SRun const refused = Run("--join 127.0.0.1:1 --load first.sav");
    EXPECT_EQ(2, refused.m_nExitStatus);
    EXPECT_NE(std::string::npos, refused.m_Errors.find("--join takes the host's game: it excludes --load"))
        << refused.m_Errors;
}

// A host whose computer opponents decide, and the machine that joins it: both end on the digest of the same game run
// alone, taken once the last day's tick has run and before anything numbered after it. The days cross two monthly
// turns of the opponents, with their daily orders between.
TEST_F(simulator_network, AJoinedMachineEndsWithTheDigestOfAHostWhoseOpponentsDecide)
{
    struct SDecidingCase
    {
        char const* m_Name;
        // Before the host's own options; the joining machine's.
        char const* m_HostOptions;
        char const* m_JoinOptions;
    };
    SDecidingCase const cases[] = {
        { "new game", "", "" },
        { "new game, joiner asked to decide too", "", "--ai " },
        { "saved game", "--load deciding.sav ", "" },
    };
    SRun const saved = Run("--ai --days 20 --save deciding.sav");
    ASSERT_EQ(0, saved.m_nExitStatus) << saved.m_Errors;
    char const DAYS[] = "40";
    for (SDecidingCase const& deciding : cases)
    {
        SCOPED_TRACE(deciding.m_Name);
        SRun const alone = Run(std::string("--ai ") + deciding.m_HostOptions + "--days " + DAYS);
        ASSERT_EQ(0, alone.m_nExitStatus) << alone.m_Errors;

        CHost host(*this, std::string("--ai ") + deciding.m_HostOptions + "--days " + DAYS);
        std::string const port = host.Port();
        ASSERT_FALSE(port.empty()) << Bytes("host.err");
        SRun const joined = Run("--join 127.0.0.1:" + port + " " + deciding.m_JoinOptions + "--days " + DAYS);
        int const hostStatus = host.Finish();
        EXPECT_EQ(0, hostStatus) << Bytes("host.err");
        ASSERT_EQ(0, joined.m_nExitStatus) << joined.m_Errors;

        std::string const digest = LineStarting(alone.m_Output, "digest ");
        ASSERT_FALSE(digest.empty());
        EXPECT_EQ(digest, LineStarting(host.Lines(), "digest "));
        EXPECT_EQ(digest, LineStarting(joined.m_Output, "digest "));
        EXPECT_EQ(LineStarting(alone.m_Output, "date "), LineStarting(joined.m_Output, "date "));
        EXPECT_EQ(LineStarting(alone.m_Output, "seed "), LineStarting(host.Lines(), "seed "));
        EXPECT_EQ(LineStarting(alone.m_Output, "seed "), LineStarting(joined.m_Output, "seed "));
    }
}

// The host pauses; the joining machine asks to resume while only the host may (the host's clock says the grace is
// not over) or once anyone may (the host's clock says it is). The session master judges the request as it orders it
// and both machines take its outcome, whichever machine's clock runs ahead: they end on one pause state and one game.
TEST_F(simulator_network, HostAndJoinerEndOnThePauseStateTheHostJudged)
{
    struct SPauseCase
    {
        char const* m_Name;
        char const* m_HostOptions;
        char const* m_JoinOptions;
        char const* m_Expected;
    };
    SPauseCase const cases[] = {
        // The joiner's clock says the grace is over, the host's that it is not: refused; the host resumes later.
        { "the joiner's clock runs ahead", "--pause-request 5:0:Host --pause-request 5:1000:Host",
          "--pause-request 5:100:Joiner --clock-rate 1000", "pause running Host" },
        // The host's clock says the grace is over, the joiner's that it is not: the joiner's request resumes.
        { "the host's clock runs ahead", "--pause-request 5:0:Host --clock-rate 1000", "--pause-request 5:100:Joiner",
          "pause running Host" },
    };
    char const DAYS[] = "12";
    SRun const alone = Run(std::string("--days ") + DAYS);
    ASSERT_EQ(0, alone.m_nExitStatus) << alone.m_Errors;
    for (SPauseCase const& pause : cases)
    {
        SCOPED_TRACE(pause.m_Name);
        CHost host(*this, std::string("--days ") + DAYS + " " + pause.m_HostOptions);
        std::string const port = host.Port();
        ASSERT_FALSE(port.empty()) << Bytes("host.err");
        SRun const joined = Run("--join 127.0.0.1:" + port + " --days " + DAYS + " " + pause.m_JoinOptions);
        int const hostStatus = host.Finish();
        EXPECT_EQ(0, hostStatus) << Bytes("host.err");
        ASSERT_EQ(0, joined.m_nExitStatus) << joined.m_Errors;

        EXPECT_EQ(pause.m_Expected, LineStarting(host.Lines(), "pause "));
        EXPECT_EQ(pause.m_Expected, LineStarting(joined.m_Output, "pause "));
        EXPECT_EQ(LineStarting(host.Lines(), "digest "), LineStarting(joined.m_Output, "digest "));
        EXPECT_EQ(LineStarting(host.Lines(), "date "), LineStarting(joined.m_Output, "date "));
        // A pause that was lifted leaves the game the one run alone.
        EXPECT_EQ(LineStarting(alone.m_Output, "digest "), LineStarting(host.Lines(), "digest "));
    }
}
