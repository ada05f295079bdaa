// rz5-sim --ai: the computer opponents' decisions on. A war is fought on both sides; a run checkpointed in the process
// ends as one saved and continued in a second process; the options are checked; without --ai the decisions stay off.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// The lines of a text.
std::vector<std::string> LinesOf(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The country of every army in a text save: the army blocks stand inside their country's block.
std::map<int, std::string> ArmyCountries(std::string const& save)
{
    std::map<int, std::string> countries;
    std::string country;
    std::vector<std::string> const lines = LinesOf(save);
    for (size_t index = 0; index < lines.size(); ++index)
    {
        std::string const& line = lines[index];
        if (line.size() == 5 && line.compare(3, 2, "={") == 0)
        {
            country = line.substr(0, 3);
        }
        else if (line == "    army={" && index + 2 < lines.size() && lines[index + 2].rfind("            id=", 0) == 0)
        {
            countries[std::stoi(lines[index + 2].substr(15))] = country;
        }
    }
    return countries;
}

// The units of the move orders a text command log holds for days before the date ("Y.M.D", compared as numbers).
std::vector<int> MovedUnitsBefore(std::string const& log, int year, int month, int day)
{
    std::vector<int> units;
    std::vector<std::string> const lines = LinesOf(log);
    for (size_t index = 0; index + 3 < lines.size(); ++index)
    {
        int y = 0;
        int m = 0;
        int d = 0;
        int type = 0;
        if (std::sscanf(lines[index].c_str(), "%d.%d.%d %d", &y, &m, &d, &type) != 4 ||
            lines[index + 1] != "move_order={" || lines[index + 2] != "unit={" ||
            lines[index + 3].rfind("    id=", 0) != 0)
        {
            continue;
        }
        if (std::make_pair(y, std::make_pair(m, d)) < std::make_pair(year, std::make_pair(month, day)))
        {
            units.push_back(std::stoi(lines[index + 3].substr(7)));
        }
    }
    return units;
}

// Every numbered province's owner and controller in a text save.
std::map<int, std::pair<std::string, std::string>> Holders(std::string const& save)
{
    std::map<int, std::pair<std::string, std::string>> holders;
    int province = 0;
    for (std::string const& line : LinesOf(save))
    {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && line.size() > 2 && line.compare(line.size() - 2, 2, "={") == 0)
        {
            province = std::stoi(line);
        }
        else if (province != 0 && line.rfind("    owner=\"", 0) == 0)
        {
            holders[province].first = line.substr(11, 3);
        }
        else if (province != 0 && line.rfind("    controller=\"", 0) == 0)
        {
            holders[province].second = line.substr(16, 3);
            province = 0;
        }
    }
    return holders;
}

// The war's battles since the date, from its record in a text save.
int BattlesSince(std::string const& save, std::string const& war, int year, int month, int day)
{
    int battles = 0;
    bool inWar = false;
    int y = 0;
    int m = 0;
    int d = 0;
    for (std::string const& line : LinesOf(save))
    {
        if (line.rfind("    name=", 0) == 0)
        {
            inWar = line == "    name=\"" + war + "\"";
        }
        int a = 0;
        int b = 0;
        int c = 0;
        if (inWar && std::sscanf(line.c_str(), " %d.%d.%d={", &a, &b, &c) == 3)
        {
            y = a;
            m = b;
            d = c;
        }
        if (inWar && line == "            battle={" &&
            std::make_pair(y, std::make_pair(m, d)) >= std::make_pair(year, std::make_pair(month, day)))
        {
            ++battles;
        }
    }
    return battles;
}
} // namespace

TEST_F(simulator_opponents, TheBrevaineWarIsFoughtOnBothSides)
{
    std::set<std::string> const attackers = { "SRN", "SKV" };
    std::set<std::string> const defenders = { "CRV", "VLS" };
    ASSERT_EQ(0, RunOnce("--ai --days 0 --save-text start.txt", "start.txt").m_nExitStatus);
    std::map<int, std::pair<std::string, std::string>> const before = Holders(Bytes("start.txt"));
    ASSERT_GT(before.size(), 50U);
    ASSERT_EQ(0, Run("--ai --days 30 --record-commands-text war.log --save-text month.txt").m_nExitStatus);
    // Both sides' armies march in the first 30 days.
    std::map<int, std::string> const armies = ArmyCountries(Bytes("month.txt"));
    int attackerMoves = 0;
    int defenderMoves = 0;
    for (int unit : MovedUnitsBefore(Bytes("war.log"), 1453, 6, 30))
    {
        auto const found = armies.find(unit);
        if (found != armies.end())
        {
            attackerMoves += attackers.count(found->second) != 0 ? 1 : 0;
            defenderMoves += defenders.count(found->second) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(attackerMoves, 0);
    EXPECT_GT(defenderMoves, 0);
    // Within 80 days a battle of the war is fought and a siege won: a province of one side is held by the other.
    ASSERT_EQ(0, Run("--ai --days 80 --save-text later.txt").m_nExitStatus);
    std::string const later = Bytes("later.txt");
    EXPECT_GT(BattlesSince(later, "The Brevaine War", 1453, 5, 30), 0);
    int taken = 0;
    for (auto const& [province, holder] : Holders(later))
    {
        bool const crossed = (attackers.count(holder.first) != 0 && defenders.count(holder.second) != 0) ||
                             (defenders.count(holder.first) != 0 && attackers.count(holder.second) != 0);
        auto const found = before.find(province);
        taken += crossed && (found == before.end() || found->second != holder) ? 1 : 0;
    }
    EXPECT_GT(taken, 0);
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

// The opponents restart at every load, so a run is compared with the pair that loads where its last checkpoint was,
// also when the days are no multiple of the span (a load elsewhere restarts them on another day).
TEST_F(simulator_opponents, ARunEndingBetweenCheckpointsEndsAsOneSavedAtItsLastCheckpoint)
{
    std::vector<std::string> const checkpointed = Closing(Run("--ai --days 500 --checkpoint-every 200"));
    ASSERT_EQ(0, Run("--ai --days 400 --checkpoint-every 200 --save last.sav").m_nExitStatus);
    std::vector<std::string> const continued = Closing(Run("--ai --load last.sav --days 100"));
    ASSERT_EQ(3U, checkpointed.size());
    EXPECT_EQ("date 1454.10.12", checkpointed[0]);
    EXPECT_EQ(checkpointed, continued);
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
