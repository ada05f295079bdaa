// A hundred years of rz5-sim on the sample world: one uninterrupted run and a second one saved and loaded in its first
// year, halfway and in its last year pass through the same state at the turn of every year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
using simulatorrun::SRun;

// The calendar has no leap days: a year is 365 days.
constexpr int DAYS_PER_YEAR = 365;
constexpr int YEARS = 100;

class simulator_century : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The "digest DATE VALUE" lines a run printed on the way, in order.
    static std::vector<std::string> Digests(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        return simulatorrun::DigestsOnTheWay(run);
    }

    // Years of play from a save game (or a new game when the load is empty), a digest at the end of every year, and
    // the game saved at the end when a file is named.
    SRun Years(int years, std::string const& load, std::string const& save)
    {
        std::string arguments = "--days " + std::to_string(years * DAYS_PER_YEAR) + " --digest-every " +
                                std::to_string(DAYS_PER_YEAR);
        if (!load.empty())
        {
            arguments += " --load " + load;
        }
        if (!save.empty())
        {
            arguments += " --save " + save;
        }
        return Run(arguments);
    }
};
} // namespace

TEST_F(simulator_century, AHundredYearsRunAlikeWithAndWithoutSavesOnTheWay)
{
    // The uninterrupted run is the one the process shares.
    std::vector<std::string> const whole = Digests(simulatorrun::HundredYears());
    ASSERT_EQ(static_cast<size_t>(YEARS), whole.size());
    EXPECT_EQ(0U, whole.front().find("digest 1454.5.30 "));
    EXPECT_EQ(0U, whole.back().find("digest 1553.5.30 "));
    // The world moves: no two years end in the same state.
    for (size_t year = 1; year < whole.size(); ++year)
    {
        EXPECT_NE(whole[year - 1].substr(17), whole[year].substr(17)) << whole[year];
    }

    // The second run stops and is loaded again after its first year, its fiftieth and its ninety-ninth.
    std::vector<std::string> pieced;
    struct SLeg
    {
        int m_nYears;
        char const* m_Load;
        char const* m_Save;
    };
    SLeg const legs[] = {
        { 1, "", "first.sav" },
        { 49, "first.sav", "middle.sav" },
        { 49, "middle.sav", "last.sav" },
        { 1, "last.sav", "" },
    };
    for (SLeg const& leg : legs)
    {
        SCOPED_TRACE(leg.m_Load);
        std::vector<std::string> const digests = Digests(Years(leg.m_nYears, leg.m_Load, leg.m_Save));
        ASSERT_EQ(static_cast<size_t>(leg.m_nYears), digests.size());
        pieced.insert(pieced.end(), digests.begin(), digests.end());
    }
    ASSERT_EQ(whole.size(), pieced.size());
    for (size_t year = 0; year < whole.size(); ++year)
    {
        EXPECT_EQ(whole[year], pieced[year]) << "year " << year + 1;
    }
}
