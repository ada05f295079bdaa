// rz5-sim --ai over ten years of the sample world: the opponents' builders, religion ministers and spy ministers at
// work, counted from the recorded commands.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "simulatorrun.h"

namespace
{
constexpr int MINISTERS_YEAR = 365;

class simulator_ministers : public simulatorrun::CSampleWorldRunTest
{
protected:
    // How often each command of the text record opens a block ("keyword={" alone on its line).
    static std::map<std::string, int> CountCommands(std::string const& record)
    {
        std::map<std::string, int> counts;
        std::istringstream lines(record);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.size() > 2 && line.compare(line.size() - 2, 2, "={") == 0 && line.find(' ') == std::string::npos &&
                line.find('\t') == std::string::npos)
            {
                ++counts[line.substr(0, line.size() - 2)];
            }
        }
        return counts;
    }
};
} // namespace

// The missionary and the spy are not reached in ten years of the sample world: its opponents' treasuries stay near
// a ducat once their budget has gone to research (no missionary's price is ever at hand), and its rules levy no
// direct taxes, so that no spy action is within twice them.
TEST_F(simulator_ministers, TenYearsHoldBuildingsAndTheReligiousPolicyOfTheOpponents)
{
    simulatorrun::SRun const run =
        Run("--ai --days " + std::to_string(10 * MINISTERS_YEAR) + " --record-commands-text commands.txt");
    ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
    std::map<std::string, int> const counts = CountCommands(Bytes("commands.txt"));
    auto const count = [&counts](char const* keyword) {
        auto const found = counts.find(keyword);
        return found != counts.end() ? found->second : 0;
    };
    EXPECT_GE(count("constructbuilding"), 1) << "a building";
    EXPECT_GE(count("changetolerance"), 1) << "the tolerance of the faiths";
    EXPECT_GE(count("convert"), 1) << "a faith given up for a better one";
    EXPECT_GE(count("move_order"), 1) << "the record counts other families too";
}
