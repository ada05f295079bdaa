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
};
} // namespace

TEST_F(simulator_network, AJoinedMachineEndsWithTheHostsDigest)
{
    char const DAYS[] = "120";
    SRun const alone = Run(std::string("--days ") + DAYS);
    ASSERT_EQ(0, alone.m_nExitStatus) << alone.m_Errors;

    // The host chooses its port and prints it first.
    std::string const hostCommand = "cd " + Quote(m_Folder.string()) + " && " + Quote(RZ5_SIMULATOR) + " " + DataOption() +
                                    " --host 0 --days " + DAYS + " 2>" + Quote((m_Folder / "host.err").string());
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
