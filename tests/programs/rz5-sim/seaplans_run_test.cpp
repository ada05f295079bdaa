// rz5-sim --ai over a year of the sample world: the opponents' fleets at sea. A mainland country with a fleet and an
// explorer sails for the coast of Isquen, unknown to it at the start, and discovers land there.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "simulatorrun.h"

namespace
{
// The calendar has no leap days.
constexpr int SEAPLANS_YEAR = 365;
// The provinces of Isquen, the second continent of the sample world.
constexpr int ISQUEN_FIRST = 48;
constexpr int ISQUEN_LAST = 69;

class simulator_seaplans : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The countries that discovered each province of Isquen, from a text save.
    static std::map<int, std::set<std::string>> IsquenDiscoveries(std::string const& save)
    {
        std::map<int, std::set<std::string>> discoveries;
        static std::regex const head("\\n(\\d+)=\\{\\n");
        static std::regex const discovered("discovered_by=\"(\\w+)\"");
        for (auto match = std::sregex_iterator(save.begin(), save.end(), head); match != std::sregex_iterator(); ++match)
        {
            int const province = std::stoi((*match)[1].str());
            if (province < ISQUEN_FIRST || province > ISQUEN_LAST)
            {
                continue;
            }
            size_t const start = static_cast<size_t>(match->position() + match->length());
            size_t const end = save.find("\n}\n", start);
            std::string const block = save.substr(start, end == std::string::npos ? std::string::npos : end - start);
            for (auto tag = std::sregex_iterator(block.begin(), block.end(), discovered); tag != std::sregex_iterator(); ++tag)
            {
                discoveries[province].insert((*tag)[1].str());
            }
        }
        return discoveries;
    }
};
} // namespace

TEST_F(simulator_seaplans, AMainlandCountryDiscoversIsquenWithinAYear)
{
    ASSERT_EQ(0, RunOnce("--ai --days 0 --save-text start.txt", "start.txt").m_nExitStatus);
    std::map<int, std::set<std::string>> const before = IsquenDiscoveries(Bytes("start.txt"));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(0, Run("--ai --days " + std::to_string(SEAPLANS_YEAR) +
                     " --record-commands-text sea.log --save-text year.txt")
                     .m_nExitStatus);
    std::map<int, std::set<std::string>> const after = IsquenDiscoveries(Bytes("year.txt"));
    // Serrane, on the mainland, knows no province of Isquen at the start and some after the year.
    int known = 0;
    for (auto const& [province, tags] : before)
    {
        known += tags.count("SRN") != 0 ? 1 : 0;
    }
    EXPECT_EQ(0, known);
    std::set<int> discovered;
    for (auto const& [province, tags] : after)
    {
        if (tags.count("SRN") != 0)
        {
            discovered.insert(province);
        }
    }
    EXPECT_FALSE(discovered.empty()) << "no province of Isquen discovered by Serrane";
    // An explorer was put in command of a fleet.
    std::string const log = Bytes("sea.log");
    EXPECT_NE(std::string::npos, log.find("assign_leader={")) << "no leader assigned";
}
