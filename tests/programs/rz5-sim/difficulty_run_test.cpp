// rz5-sim --difficulty: a game at another difficulty than normal runs alike twice and apart from the default one;
// normal given on the command line ends as the default; bad values and the networked roles are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
using simulatorrun::SRun;

class simulator_difficulty : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The closing "date", "seed" and "digest" lines of a run that succeeded.
    static std::vector<std::string> Ending(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        std::vector<std::string> ending;
        for (std::string const& line : run.m_Output)
        {
            bool const digest = line.rfind("digest ", 0) == 0 && line.find(' ', 7) == std::string::npos;
            if (line.rfind("date ", 0) == 0 || line.rfind("seed ", 0) == 0 || digest)
            {
                ending.push_back(line);
            }
        }
        EXPECT_EQ(3U, ending.size());
        return ending;
    }
};
} // namespace

TEST_F(simulator_difficulty, VeryEasyRunsAlikeTwiceAndApartFromTheDefault)
{
    std::vector<std::string> const first = Ending(Run("--days 730 --difficulty 0"));
    std::vector<std::string> const second = Ending(Run("--days 730 --difficulty 0"));
    std::vector<std::string> const normal = Ending(Run("--days 730"));
    ASSERT_EQ(3U, first.size());
    ASSERT_EQ(3U, normal.size());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], normal[0]);
    EXPECT_NE(first[2], normal[2]);
}

TEST_F(simulator_difficulty, NormalOnTheCommandLineEndsAsTheDefault)
{
    EXPECT_EQ(Ending(Run("--days 200 --difficulty 2")), Ending(Run("--days 200")));
}

TEST_F(simulator_difficulty, ASavedGameContinuesAtTheDifficultyGivenAgain)
{
    std::vector<std::string> const whole = Ending(Run("--days 400 --difficulty 4"));
    ASSERT_EQ(0, Run("--days 200 --difficulty 4 --save hard.sav").m_nExitStatus);
    EXPECT_EQ(whole, Ending(Run("--load hard.sav --days 200 --difficulty 4")));
}

TEST_F(simulator_difficulty, BadDifficultiesAndNetworkedRolesAreRefused)
{
    for (char const* arguments : { "--difficulty 5", "--difficulty -1", "--difficulty x", "--difficulty",
                                   "--difficulty 99999999999", "--difficulty 1 --host 0",
                                   "--difficulty 1 --join localhost:4000" })
    {
        SRun const run = Run(std::string("--days 1 ") + arguments);
        EXPECT_EQ(2, run.m_nExitStatus) << arguments;
        EXPECT_NE(std::string::npos, run.m_Errors.find("rz5-sim: ")) << arguments;
    }
}
