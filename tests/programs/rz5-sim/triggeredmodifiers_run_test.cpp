// rz5-sim with the triggered modifiers countries carry: a game saved in the middle of a month holds them, so that
// the loaded game runs on as the saved one would have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
using simulatorrun::SRun;

class triggered_modifiers_run : public simulatorrun::CSampleWorldRunTest
{
protected:
    static std::vector<std::string> Ending(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        if (run.m_Output.size() < 4U)
        {
            ADD_FAILURE() << "the run wrote too little";
            return {};
        }
        return std::vector<std::string>(run.m_Output.end() - 4, run.m_Output.end() - 1);
    }
};

// Day 500 lies in the middle of a month after a monthly test that gave countries modifiers whose conditions no
// longer hold on the day of the save: a loaded game that tested them again, or forgot them, would differ.
TEST_F(triggered_modifiers_run, AGameSavedMidMonthCarriesTheModifiersOfTheLastTest)
{
    for (int const split : {500, 1017})
    {
        std::string const days = std::to_string(split);
        ASSERT_EQ(0, Run("--days " + days + " --save-text mid.txt").m_nExitStatus);
        EXPECT_NE(Bytes("mid.txt").find("triggered_modifier"), std::string::npos)
            << "no country carries a triggered modifier on day " << split;
        std::vector<std::string> const loaded = Ending(Run("--load mid.txt --days 40"));
        std::vector<std::string> const whole = Ending(Run("--days " + std::to_string(split + 40)));
        EXPECT_EQ(loaded, whole) << "saved on day " << split;
    }
}
} // namespace
