// rz5-sim --ai: ten years on the sample world in which the opponents send merchants, raise regiments and ships and
// recruit leaders, as the executed commands recorded in text show.
#include <gtest/gtest.h>

#include <string>

#include "simulatorrun.h"

namespace
{
constexpr int RECRUITMENT_RUN_DAYS = 10 * 365;

class simulator_opponent_recruitment : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The entries of the recorded log whose command has the token.
    static int CountEntries(std::string const& log, std::string const& token)
    {
        std::string const opening = "\n" + token + "={\n";
        int count = 0;
        for (size_t at = log.find(opening); at != std::string::npos; at = log.find(opening, at + 1))
        {
            ++count;
        }
        return count;
    }
};
} // namespace

TEST_F(simulator_opponent_recruitment, TenYearsHoldMerchantsRecruitmentsAndLeadersOfTheOpponents)
{
    simulatorrun::SRun const run =
        Run("--ai --days " + std::to_string(RECRUITMENT_RUN_DAYS) + " --record-commands-text opponents.log");
    ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
    std::string const log = Bytes("opponents.log");
    ASSERT_EQ(0U, log.rfind("rz5-commands text\n", 0));
    EXPECT_GE(CountEntries(log, "send_merchant"), 1);
    EXPECT_GE(CountEntries(log, "buildunit"), 1);
    EXPECT_GE(CountEntries(log, "create_leader"), 1);
    // Colonists are not looked for: the sample world's provinces pay no direct taxes, and an opponent colonises only
    // with direct taxes of twice the colonist cost.
}
