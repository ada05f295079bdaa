// The test programs' main: GoogleTest's, with a program's cases split between the processes of its shards by whole
// test suites. GoogleTest's own sharding deals the cases out one by one, so a suite's fixture built once per process
// (SetUpTestSuite, a suite's sample game) was built again in nearly every shard; here every suite runs in one
// process. RZ5_TEST_SHARDS names the number of shards and RZ5_TEST_SHARD (from 0) this process's; without them, or
// in the child process of a death test, the cases the filter selects all run.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The patterns of a filter's part (separated by ':').
std::vector<std::string> Patterns(std::string const& part)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= part.size())
    {
        size_t const end = std::min(part.find(':', start), part.size());
        if (end > start)
        {
            patterns.push_back(part.substr(start, end - start));
        }
        start = end + 1;
    }
    return patterns;
}

bool MatchesAny(std::vector<std::string> const& patterns, std::string const& name)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&name](std::string const& pattern) { return fnmatch(pattern.c_str(), name.c_str(), 0) == 0; });
}

// A whole number from the environment; -1 when it is missing or no number.
int EnvironmentNumber(char const* name)
{
    char const* const pValue = std::getenv(name);
    if (pValue == nullptr || *pValue == '\0')
    {
        return -1;
    }
    char* pEnd = nullptr;
    long const value = std::strtol(pValue, &pEnd, 10);
    return *pEnd == '\0' && value >= 0 && value < 100000 ? static_cast<int>(value) : -1;
}

// Narrows the filter to the cases of the suites that fall to this shard: the suites (with the cases the filter
// selects) are dealt out largest first, each to the shard with the fewest cases so far.
void KeepThisShardsSuites()
{
    int const shards = EnvironmentNumber("RZ5_TEST_SHARDS");
    int const shard = EnvironmentNumber("RZ5_TEST_SHARD");
    if (shards <= 1 || shard < 0 || shard >= shards || !GTEST_FLAG_GET(internal_run_death_test).empty())
    {
        return;
    }
    std::string const filter = GTEST_FLAG_GET(filter);
    size_t const dash = filter.find('-');
    std::vector<std::string> positive = Patterns(filter.substr(0, dash));
    if (positive.empty())
    {
        positive.push_back("*");
    }
    std::vector<std::string> const negative =
        dash == std::string::npos ? std::vector<std::string>() : Patterns(filter.substr(dash + 1));

    ::testing::UnitTest const& unit = *::testing::UnitTest::GetInstance();
    std::vector<std::vector<std::string>> suites;
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
    {
        ::testing::TestSuite const& suite = *unit.GetTestSuite(i);
        std::vector<std::string> cases;
        for (int j = 0; j < suite.total_test_count(); ++j)
        {
            std::string const name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
            if (MatchesAny(positive, name) && !MatchesAny(negative, name))
            {
                cases.push_back(name);
            }
        }
        if (!cases.empty())
        {
            suites.push_back(cases);
        }
    }
    std::stable_sort(suites.begin(), suites.end(),
                     [](std::vector<std::string> const& a, std::vector<std::string> const& b) { return a.size() > b.size(); });
    std::vector<size_t> load(static_cast<size_t>(shards), 0);
    std::string kept;
    for (std::vector<std::string> const& cases : suites)
    {
        size_t const to = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[to] += cases.size();
        if (to != static_cast<size_t>(shard))
        {
            continue;
        }
        for (std::string const& name : cases)
        {
            kept += (kept.empty() ? "" : ":") + name;
        }
    }
    // A shard left without a suite runs no case.
    GTEST_FLAG_SET(filter, kept.empty() ? std::string("-*") : kept);
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KeepThisShardsSuites();
    return RUN_ALL_TESTS();
}
