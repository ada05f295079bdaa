// rz5-sim --ai over ten years: the opponents' foreign ministers declare a war, make a peace, an alliance and a royal
// marriage, read from the tokens of the commands the run recorded in text form.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "simulatorrun.h"

namespace
{
// The calendar has no leap days.
constexpr int FOREIGN_AFFAIRS_YEAR = 365;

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

class simulator_foreign_affairs : public simulatorrun::CSampleWorldRunTest
{
};
} // namespace

TEST_F(simulator_foreign_affairs, TenYearsHoldAWarAPeaceAnAllianceAndAMarriageOfTheOpponents)
{
    simulatorrun::SRun const run =
        Run("--ai --days " + std::to_string(10 * FOREIGN_AFFAIRS_YEAR) + " --record-commands-text affairs.log");
    ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
    std::string const log = Bytes("affairs.log");
    ASSERT_EQ(0U, log.rfind("rz5-commands text", 0));
    std::vector<SLoggedAction> const actions = LoggedActions(log);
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
