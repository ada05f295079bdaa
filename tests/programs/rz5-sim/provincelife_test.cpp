// Twenty years of province life in rz5-sim: cities grow, winters come and go within each province's climate, and
// every year ends as in another run of the same days.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

// 1453.5.30 to 1474.2.4: twenty years and a winter.
char const TWENTY_YEARS[] = "7550";

using simulatorrun::DATA_FOLDER;
using simulatorrun::SOURCE_DIR;
using simulatorrun::SRun;

struct SProvinceState
{
    double m_fCitySize = 0.0;
    int m_nWinter = 0;
    std::string m_Owner;
    std::string m_RevoltRisk = "0.000"; // absent from the save while 0
};

// The province blocks of a saved game: the top-level "<id>={" blocks and their own (not nested) values.
std::map<int, SProvinceState> Provinces(fs::path const& save)
{
    std::ifstream input(save);
    std::regex const block(R"(^(\d+)=\{\s*$)");
    std::regex const value(R"(^    (citysize|winter|owner|revolt_risk)=\"?([^"]*)\"?\s*$)");
    std::map<int, SProvinceState> provinces;
    int current = -1;
    for (std::string line; std::getline(input, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, block))
        {
            current = std::stoi(match[1].str());
            provinces[current];
        }
        else if (line == "}")
        {
            current = -1;
        }
        else if (current >= 0 && std::regex_match(line, match, value))
        {
            SProvinceState& state = provinces[current];
            if (match[1] == "citysize")
            {
                state.m_fCitySize = std::stod(match[2].str());
            }
            else if (match[1] == "winter")
            {
                state.m_nWinter = std::stoi(match[2].str());
            }
            else if (match[1] == "revolt_risk")
            {
                state.m_RevoltRisk = match[2].str();
            }
            else
            {
                state.m_Owner = match[2].str();
            }
        }
    }
    return provinces;
}

// The climate of every province the climate file names: 3 severe, 2 normal, 1 mild.
std::map<int, int> Climates()
{
    std::ifstream input(DATA_FOLDER + "/map/climate.txt");
    std::map<int, int> climates;
    std::map<std::string, int> const levels = { { "severe_winter", 3 }, { "normal_winter", 2 }, { "mild_winter", 1 } };
    for (std::string line; std::getline(input, line);)
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        auto const level = levels.find(name);
        if (level == levels.end())
        {
            continue;
        }
        for (std::string word; words >> word;)
        {
            if (word != "=" && word != "{" && word != "}")
            {
                climates[std::stoi(word)] = level->second;
            }
        }
    }
    return climates;
}

class province_life_run : public simulatorrun::CSampleWorldRunTest
{
};
} // namespace

TEST_F(province_life_run, TwentyYearsGrowCitiesBringWintersAndRunAlike)
{
    SRun const start = RunOnce("--days 0 --save-text start.txt", "start.txt");
    SRun const first = Run(std::string("--days ") + TWENTY_YEARS + " --digest-every 365 --save-text first.txt");
    ASSERT_EQ(0, start.m_nExitStatus) << start.m_Errors;
    ASSERT_EQ(0, first.m_nExitStatus) << first.m_Errors;
    ASSERT_GE(first.m_Output.size(), 4U);
    EXPECT_EQ("date 1474.2.4", first.m_Output[first.m_Output.size() - 4]);
    // Every year ends in the state another run of the process passed through at the end of the same year.
    simulatorrun::ExpectYearsAsInHundredYears(first, 20);

    std::map<int, SProvinceState> const before = Provinces(m_Folder / "start.txt");
    std::map<int, SProvinceState> const after = Provinces(m_Folder / "first.txt");
    ASSERT_FALSE(before.empty());
    int grown = 0;
    for (auto const& [id, state] : before)
    {
        auto const later = after.find(id);
        ASSERT_NE(after.end(), later) << id;
        if (state.m_fCitySize >= 1000.0 && later->second.m_Owner == state.m_Owner)
        {
            // Every owned city grows each month and never passes the largest size.
            EXPECT_GT(later->second.m_fCitySize, state.m_fCitySize) << "province " << id;
            EXPECT_LE(later->second.m_fCitySize, 999999.0) << "province " << id;
            ++grown;
        }
        if (state.m_fCitySize >= 1000.0)
        {
            EXPECT_GE(later->second.m_fCitySize, 1000.0) << "a city stays a city, province " << id;
        }
    }
    EXPECT_GT(grown, 0);

    std::map<int, int> const climates = Climates();
    int wintry = 0;
    for (auto const& [id, state] : after)
    {
        auto const climate = climates.find(id);
        int const limit = climate == climates.end() ? 0 : climate->second;
        EXPECT_LE(state.m_nWinter, limit) << "province " << id;
        wintry += state.m_nWinter != 0 ? 1 : 0;
    }
    EXPECT_GT(wintry, 0) << "February finds some provinces in winter";
    // Late in May every winter has thawed.
    for (auto const& [id, state] : before)
    {
        EXPECT_EQ(0, state.m_nWinter) << "province " << id;
    }
}

TEST_F(province_life_run, TemporaryRevoltRiskFadesByATwelfthEachMonthAndStopsAtZero)
{
    // Unrest put into a saved game by hand: 3 in Ebersholt (15) on 1453.5.30.
    SRun const start = RunOnce("--days 0 --save-text start.txt", "start.txt");
    ASSERT_EQ(0, start.m_nExitStatus) << start.m_Errors;
    std::string save = Bytes("start.txt");
    size_t const block = save.find("\n15={\n");
    ASSERT_NE(std::string::npos, block);
    size_t const tax = save.find("\n    base_tax=", block);
    ASSERT_NE(std::string::npos, tax);
    save.insert(tax, "\n    revolt_risk=3.000");
    std::ofstream(m_Folder / "unrest.txt", std::ios::binary) << save;
    ASSERT_EQ("0.000", Provinces(m_Folder / "start.txt")[15].m_RevoltRisk);
    ASSERT_EQ("3.000", Provinces(m_Folder / "unrest.txt")[15].m_RevoltRisk);

    // A twelfth is 0.083 in thousandths: 1 June to 1 January are 8 monthly steps; the 36th, on 1 May 1456, leaves
    // 0.012 and the 37th, on 1 June 1456, would go below 0.
    // Each step goes on from the save the one before left.
    struct SStep
    {
        char const* m_Days;
        char const* m_Expected;
    };
    std::string from = "unrest.txt";
    int total = 0;
    for (SStep const& step : {SStep{"2", "2.917"}, SStep{"214", "2.336"}, SStep{"850", "0.012"}, SStep{"30", "0.012"},
                              SStep{"1", "0.000"}, SStep{"400", "0.000"}})
    {
        total += std::stoi(step.m_Days);
        std::string const to = "later" + std::to_string(total) + ".txt";
        SRun const later = Run("--load " + from + " --days " + step.m_Days + " --save-text " + to);
        ASSERT_EQ(0, later.m_nExitStatus) << later.m_Errors;
        EXPECT_EQ(step.m_Expected, Provinces(m_Folder / to)[15].m_RevoltRisk) << total << " days";
        from = to;
    }
}
