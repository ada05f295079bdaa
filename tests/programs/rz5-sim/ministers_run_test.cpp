// rz5-sim --ai over ten years of the sample world: the run and its decisions repeat themselves exactly, and the
// opponents' ministers are at work, read from the commands the run recorded in text form. One run serves every
// family: the foreign ministers' war, peace, alliance and marriage; the recruit, financial and expansion ministers'
// merchants, regiments and leaders; the builders' buildings and the religion ministers' tolerance and conversions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "simulatorrun.h"

namespace
{
// The calendar has no leap days.
constexpr int MINISTERS_RUN_DAYS = 10 * 365;

// One diplomatic action of the log: its kind's block, the answer's type and the two countries.
struct SLoggedAction
{
    std::string m_Kind;
    int m_nType = 0;
    std::string m_Actor;
    std::string m_Recipient;
};

// Every diplomatic action command of a recorded text log, in order.
std::vector<SLoggedAction> LoggedActions(std::string const& log)
{
    static std::regex const pattern(
        "diplomaticactioncommand=\\{[^{]*\\n(\\w+)=\\{\\s*type=(\\d+)\\s*actor=\"(\\w+)\"\\s*recipient=\"(\\w+)\"");
    std::vector<SLoggedAction> actions;
    for (auto match = std::sregex_iterator(log.begin(), log.end(), pattern); match != std::sregex_iterator(); ++match)
    {
        actions.push_back(SLoggedAction{ (*match)[1].str(), std::stoi((*match)[2].str()), (*match)[3].str(),
                                         (*match)[4].str() });
    }
    return actions;
}

// How often each command of the text record opens a block ("keyword={" alone on its line).
std::map<std::string, int> CountCommands(std::string const& record)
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

class simulator_ministers : public ::testing::Test
{
protected:
    // The ten years run once for the suite.
    static void SetUpTestSuite()
    {
        STenYears const run = RunTenYears();
        s_nExitStatus = run.m_Run.m_nExitStatus;
        s_Errors = run.m_Run.m_Errors;
        s_Closing = ClosingLines(run.m_Run);
        s_Log = run.m_Log;
    }
    void SetUp() override
    {
        ASSERT_EQ(0, s_nExitStatus) << s_Errors;
        ASSERT_EQ(0U, s_Log.rfind("rz5-commands text\n", 0));
    }
    static int Count(char const* keyword)
    {
        static std::map<std::string, int> const counts = CountCommands(s_Log);
        auto const found = counts.find(keyword);
        return found != counts.end() ? found->second : 0;
    }

    // A run of the ten years and the commands it recorded in text form.
    struct STenYears
    {
        simulatorrun::SRun m_Run;
        std::string m_Log;
    };
    static STenYears RunTenYears()
    {
        std::filesystem::path const folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("simulator_ministers_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::string const arguments = "--data " + simulatorrun::Quote(std::string(RZ5_SOURCE_DIR) + "/data") +
                                      " --ai --days " + std::to_string(MINISTERS_RUN_DAYS) +
                                      " --record-commands-text commands.txt";
        STenYears run;
        run.m_Run = simulatorrun::RunSimulator(folder, arguments, folder / "errors.txt");
        run.m_Log = support::ReadWholeFile(folder / "commands.txt");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        return run;
    }

    // The closing "date", "seed" and "digest" lines of a run.
    static std::vector<std::string> ClosingLines(simulatorrun::SRun const& run)
    {
        std::vector<std::string> closing;
        for (std::string const& line : run.m_Output)
        {
            bool const digest = line.rfind("digest ", 0) == 0 && line.find(' ', 7) == std::string::npos;
            if (line.rfind("date ", 0) == 0 || line.rfind("seed ", 0) == 0 || digest)
            {
                closing.push_back(line);
            }
        }
        return closing;
    }

    static inline int s_nExitStatus = -1;
    static inline std::string s_Errors;
    static inline std::vector<std::string> s_Closing;
    static inline std::string s_Log;
};
} // namespace

// The opponents' decisions are part of the lockstep: a second run of the same ten years ends in the same state and
// records the same commands on the same days.
TEST_F(simulator_ministers, TenYearsWithDecisionsRunAlikeTwice)
{
    STenYears const second = RunTenYears();
    ASSERT_EQ(0, second.m_Run.m_nExitStatus) << second.m_Run.m_Errors;
    ASSERT_EQ(3U, s_Closing.size());
    EXPECT_EQ("date 1463.5.30", s_Closing[0]);
    EXPECT_EQ(s_Closing, ClosingLines(second.m_Run));
    EXPECT_TRUE(second.m_Log == s_Log) << "the second run recorded other commands";
}

TEST_F(simulator_ministers, TenYearsHoldAWarAPeaceAnAllianceAndAMarriageOfTheOpponents)
{
    std::vector<SLoggedAction> const actions = LoggedActions(s_Log);
    ASSERT_FALSE(actions.empty());
    // Requests (type 0) that need no answer, and accepted answers (type 2) of those that do.
    std::map<std::tuple<std::string, int>, int> counts;
    for (SLoggedAction const& action : actions)
    {
        ++counts[{ action.m_Kind, action.m_nType }];
        EXPECT_NE(action.m_Actor, action.m_Recipient) << action.m_Kind;
    }
    EXPECT_GE((counts[{ "declarewar", 0 }]), 1) << "a declaration of war";
    EXPECT_GE((counts[{ "requestpeace", 2 }]), 1) << "a peace accepted";
    EXPECT_GE((counts[{ "allianceaction", 2 }]), 1) << "an alliance accepted";
    EXPECT_GE((counts[{ "royal_marriage", 2 }]), 1) << "a royal marriage accepted";
}

// Colonists are not looked for: the sample world's provinces pay no direct taxes, and an opponent colonises only
// with direct taxes of twice the colonist cost.
TEST_F(simulator_ministers, TenYearsHoldMerchantsRecruitmentsAndLeadersOfTheOpponents)
{
    EXPECT_GE(Count("send_merchant"), 1) << "a merchant";
    EXPECT_GE(Count("buildunit"), 1) << "a regiment or ship";
    EXPECT_GE(Count("create_leader"), 1) << "a leader";
}

// The missionary and the spy are not reached in ten years of the sample world: its opponents' treasuries stay near
// a ducat once their budget has gone to research (no missionary's price is ever at hand), and its rules levy no
// direct taxes, so that no spy action is within twice them.
TEST_F(simulator_ministers, TenYearsHoldBuildingsAndTheReligiousPolicyOfTheOpponents)
{
    EXPECT_GE(Count("constructbuilding"), 1) << "a building";
    EXPECT_GE(Count("changetolerance"), 1) << "the tolerance of the faiths";
    EXPECT_GE(Count("convert"), 1) << "a faith given up for a better one";
    EXPECT_GE(Count("move_order"), 1) << "the record counts other families too";
}
