// rz5-sim --ai: the computer opponents' decisions on. Ten years run alike twice; a run checkpointed in the process
// ends as one saved and continued in a second process; the options are checked; without --ai the decisions stay off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
using simulatorrun::SRun;

// The calendar has no leap days.
constexpr int OPPONENT_YEAR = 365;

class simulator_opponents : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The closing "date", "seed" and "digest" lines.
    static std::vector<std::string> Closing(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        std::vector<std::string> closing;
        for (std::string const& line : run.m_Output)
        {
            bool const digest = line.rfind("digest ", 0) == 0 && line.find(' ', 7) == std::string::npos;
            if (line.rfind("date ", 0) == 0 || line.rfind("seed ", 0) == 0 || digest)
            {
                closing.push_back(line);
            }
        }
        EXPECT_EQ(3U, closing.size());
        return closing;
    }
};
} // namespace

TEST_F(simulator_opponents, TenYearsWithDecisionsRunAlikeTwice)
{
    std::string const arguments = "--ai --days " + std::to_string(10 * OPPONENT_YEAR);
    std::vector<std::string> const first = Closing(Run(arguments));
    std::vector<std::string> const second = Closing(Run(arguments));
    ASSERT_EQ(3U, first.size());
    EXPECT_EQ("date 1463.5.30", first[0]);
    EXPECT_EQ(first, second);
}

TEST_F(simulator_opponents, ACheckpointedRunEndsAsASavedAndContinuedOne)
{
    int const leg = 2 * OPPONENT_YEAR;
    std::vector<std::string> const checkpointed =
        Closing(Run("--ai --days " + std::to_string(2 * leg) + " --checkpoint-every " + std::to_string(leg)));
    ASSERT_EQ(0, Run("--ai --days " + std::to_string(leg) + " --save leg.sav").m_nExitStatus);
    std::vector<std::string> const continued = Closing(Run("--ai --load leg.sav --days " + std::to_string(leg)));
    ASSERT_EQ(3U, checkpointed.size());
    EXPECT_EQ(continued, checkpointed);
    // Several checkpoints on the way end alike too.
    std::vector<std::string> const often =
        Closing(Run("--ai --days " + std::to_string(2 * leg) + " --checkpoint-every " + std::to_string(leg / 2)));
    ASSERT_EQ(0, Run("--ai --days " + std::to_string(leg + leg / 2) + " --checkpoint-every " + std::to_string(leg / 2) +
                     " --save often.sav")
                     .m_nExitStatus);
    EXPECT_EQ(often, Closing(Run("--ai --load often.sav --days " + std::to_string(leg / 2))));
}

TEST_F(simulator_opponents, WithoutDecisionsACheckpointChangesNothing)
{
    std::vector<std::string> const whole = Closing(Run("--days 400"));
    EXPECT_EQ(whole, Closing(Run("--days 400 --checkpoint-every 150")));
}

TEST_F(simulator_opponents, BadCheckpointOptionsAreRefused)
{
    for (char const* arguments : { "--checkpoint-every 0", "--checkpoint-every -3", "--checkpoint-every x",
                                   "--checkpoint-every", "--checkpoint-every 10 --host 0" })
    {
        SRun const run = Run(std::string("--days 1 ") + arguments);
        EXPECT_EQ(2, run.m_nExitStatus) << arguments;
        EXPECT_NE(std::string::npos, run.m_Errors.find("rz5-sim: ")) << arguments;
    }
}
