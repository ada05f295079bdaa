// rz5 --play: the game played by one country without the front end, its game steps only with --headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{
struct SPlayRun
{
    int m_nExit = -1;
    std::string m_Output;
};

// The game program with the arguments, its standard output and its exit code; standard error is dropped.
SPlayRun RunGame(std::string const& arguments)
{
    SPlayRun run;
    std::string const command = std::string(RZ5_GAME) + " --headless " + arguments + " 2>/dev/null";
    FILE* const pPipe = popen(command.c_str(), "r");
    if (pPipe == nullptr)
    {
        return run;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pPipe) != nullptr)
    {
        run.m_Output += buffer;
    }
    int const status = pclose(pPipe);
    run.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The "played" line: the country, the date and the digest where the game ended.
std::string PlayedLine(std::string const& output)
{
    size_t const at = output.find("played ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}
} // namespace

TEST(play_entry, AGamePlayedHeadlessRunsItsDaysAlikeEveryTime)
{
    SPlayRun const first = RunGame("--play SRN --frames 40");
    ASSERT_EQ(first.m_nExit, 0) << first.m_Output;
    // Forty frames at the fastest speed: twenty days from the start, 1453.5.30.
    EXPECT_EQ(PlayedLine(first.m_Output).substr(0, 28), "played SRN: date 1453.6.19 d") << first.m_Output;
    SPlayRun const second = RunGame("--play SRN --frames 40");
    EXPECT_EQ(PlayedLine(second.m_Output), PlayedLine(first.m_Output));
    SPlayRun const later = RunGame("--play SRN --start 1460.1.1 --frames 2");
    EXPECT_EQ(later.m_nExit, 0);
    EXPECT_EQ(PlayedLine(later.m_Output).substr(0, 27), "played SRN: date 1460.1.2 d") << later.m_Output;
}

TEST(play_entry, ACountryOrAStartTheDataLacksIsRefused)
{
    struct SCase
    {
        char const* m_pArguments;
        int m_nExit;
    };
    SCase const cases[] = {
        { "--play QQQ --frames 1", 2 },
        { "--play XXX --frames 1", 2 },
        { "--play SRN --start 1100.1.1 --frames 1", 2 },
        { "--play SRN --start NO_SUCH_BOOKMARK --frames 1", 2 },
        { "--play SRN --load /nonexistent/save.rz5 --frames 1", 2 },
        // Exclusive or unpaired options are a usage error.
        { "--play SRN --start 1460.1.1 --load x.rz5", 2 },
        { "--start 1460.1.1", 2 },
    };
    for (SCase const& c : cases)
    {
        SPlayRun const run = RunGame(c.m_pArguments);
        EXPECT_EQ(run.m_nExit, c.m_nExit) << c.m_pArguments;
        EXPECT_EQ(PlayedLine(run.m_Output), "") << c.m_pArguments;
    }
}
