// Fifty years of country life in rz5-sim: every year ends as in another run of the same days, and the final state
// shows rulers who came to the throne during the run, named from their countries' tables with regnal numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

// 1453.5.30 to 1503.6.11.
char const FIFTY_YEARS[] = "18262";

using simulatorrun::SRun;

// The value of a Roman numeral of I, V, X and L; 0 for any other text.
int32_t Arabic(std::string const& text)
{
    int32_t result = 0;
    int32_t previous = 0;
    for (char const symbol : text)
    {
        int32_t const value = symbol == 'I' ? 1 : symbol == 'V' ? 5 : symbol == 'X' ? 10 : symbol == 'L' ? 50 : 0;
        if (value == 0)
        {
            return 0;
        }
        result += previous != 0 && previous < value ? value - 2 * previous : value;
        previous = value;
    }
    return result;
}

struct SRuler
{
    int32_t m_nYear = 0;
    std::string m_Name;
};

// Every ruler the saved histories install, with the year of the dated block he stands in.
std::vector<SRuler> Rulers(fs::path const& save)
{
    std::ifstream input(save);
    std::regex const dated(R"(^\s*(-?\d+)\.\d+\.\d+=\{\s*$)");
    std::regex const name(R"re(^\s*name="([^"]*)"\s*$)re");
    std::vector<SRuler> rulers;
    int32_t year = 0;
    bool inMonarch = false;
    for (std::string line; std::getline(input, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, dated))
        {
            year = std::stoi(match[1].str());
        }
        else if (line.find("monarch={") != std::string::npos)
        {
            inMonarch = true;
        }
        else if (inMonarch && std::regex_match(line, match, name))
        {
            rulers.push_back({year, match[1].str()});
            inMonarch = false;
        }
    }
    return rulers;
}

class country_life_run : public simulatorrun::CSampleWorldRunTest
{
};
} // namespace

TEST_F(country_life_run, FiftyYearsBringNewRulersWithRegnalNumbersAndRunAlike)
{
    SRun const first = Run(std::string("--days ") + FIFTY_YEARS + " --digest-every 365 --save-text first.txt");
    ASSERT_EQ(0, first.m_nExitStatus) << first.m_Errors;
    ASSERT_GE(first.m_Output.size(), 4U);
    EXPECT_EQ("date 1503.6.11", first.m_Output[first.m_Output.size() - 4]);
    // Every year ends in the state another run of the process passed through at the end of the same year.
    simulatorrun::ExpectYearsAsInHundredYears(first, 50);

    std::vector<SRuler> const rulers = Rulers(m_Folder / "first.txt");
    int32_t crowned = 0;
    int32_t numbered = 0;
    int32_t beyondFirst = 0;
    for (SRuler const& ruler : rulers)
    {
        if (ruler.m_nYear < 1453)
        {
            continue;
        }
        ++crowned;
        std::string const last = ruler.m_Name.substr(ruler.m_Name.rfind(' ') + 1);
        int32_t const number = Arabic(last);
        numbered += number > 0 ? 1 : 0;
        beyondFirst += number > 1 ? 1 : 0;
    }
    // Every country of the sample world names its rulers with "#" entries or
    // is a republic; regencies are named by the council.
    EXPECT_GE(crowned, 20) << "rulers crowned during the run";
    EXPECT_GE(numbered * 2, crowned) << numbered << " of " << crowned;
    EXPECT_GT(beyondFirst, 0);
}
