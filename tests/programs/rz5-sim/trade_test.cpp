// Ten years of trade in rz5-sim: the sample world's centres of trade, their merchants and the countries' trade
// ledgers after the run are plausible, and the run repeats itself exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

// 1453.5.30 to 1463.5.30.
char const TEN_YEARS[] = "3653";
// The highest level one country's record may reach in a centre, and also the cap on the sum of all
// records' levels in one centre.
constexpr int32_t MAX_MERCHANTS = 20;
// A record at this level or above counts as a monopoly; the test allows at most one per centre.
constexpr int32_t MONOPOLY = 6;
// The income categories' places in the ledger's lists: trade from a centre is
// booked as gold where the province's goods are of the gold type.
constexpr size_t TRADE_INCOME = 1;
// The test asserts a ledger list is longer than this index before it reads entries 1 and 3.
constexpr size_t GOLD_INCOME = 3;

// One country's standing in a centre, filled from the level= and value= lines inside that
// country's three-letter block.
struct SRecord
{
    int32_t m_nLevel = 0;
    double m_fValue = 0.0;
};

// One cot={ block of the save; m_Records is keyed by country tag, and m_Members gets one entry per
// province= line, duplicates included, so a province listed twice can be caught.
struct SCentre
{
    int32_t m_nLocation = 0;
    double m_fStagnation = 0.0;
    double m_fValue = 0.0;
    int32_t m_nLevel = 0;
    std::map<std::string, SRecord> m_Records;
    std::vector<int32_t> m_Members;
};

// A file that cannot be opened gives an empty vector, so the parsers find nothing and the
// expectations fail instead of crashing.
std::vector<std::string> Lines(fs::path const& file)
{
    std::ifstream input(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// Strips spaces and tabs at the front and also '\r' at the end; for example "  level=3\r" becomes
// "level=3", and a blank line becomes empty.
std::string Trim(std::string const& text)
{
    size_t const first = text.find_first_not_of(" \t");
    size_t const last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The centres of the save's top-level trade block.
std::vector<SCentre> Centres(std::vector<std::string> const& lines)
{
    std::vector<SCentre> centres;
    bool inTrade = false;
    std::string record;
    // Only bare numbers match, so quoted values such as tags are skipped.
    std::regex const keyValue(R"(^([A-Za-z_]+)=(-?[0-9.]+)$)");
    std::regex const recordOpen(R"(^([A-Z]{3})=\{$)");
    for (std::string const& raw : lines)
    {
        std::string const line = Trim(raw);
        // The untrimmed line is compared, so only an unindented trade={ opens the block; an
        // indented block of the same name elsewhere is ignored.
        if (raw == "trade={")
        {
            inTrade = true;
            continue;
        }
        if (!inTrade)
        {
            continue;
        }
        // An unindented closing brace ends the top-level block, and parsing stops there, so only
        // the first top-level trade block is read.
        if (raw == "}")
        {
            break;
        }
        std::smatch match;
        if (line == "cot={")
        {
            centres.emplace_back();
        }
        else if (std::regex_match(line, match, recordOpen))
        {
            // The tag stays current until the next closing brace, so the level and value keys in
            // between go to that country's record.
            record = match[1].str();
        }
        else if (line == "}")
        {
            // After a record closes, later keys belong to the centre itself again.
            record.clear();
        }
        else if (std::regex_match(line, match, keyValue) && !centres.empty())
        {
            std::string const key = match[1].str();
            double const value = std::atof(match[2].str().c_str());
            SCentre& centre = centres.back();
            if (!record.empty())
            {
                SRecord& entry = centre.m_Records[record];
                if (key == "level")
                {
                    entry.m_nLevel = static_cast<int32_t>(value);
                }
                else if (key == "value")
                {
                    entry.m_fValue = value;
                }
            }
            else if (key == "location")
            {
                centre.m_nLocation = static_cast<int32_t>(value);
            }
            else if (key == "stagnation")
            {
                centre.m_fStagnation = value;
            }
            else if (key == "value")
            {
                centre.m_fValue = value;
            }
            else if (key == "level")
            {
                centre.m_nLevel = static_cast<int32_t>(value);
            }
            else if (key == "province")
            {
                centre.m_Members.push_back(static_cast<int32_t>(value));
            }
        }
    }
    return centres;
}

// Each country's last month of income by category, from its ledger.
std::map<std::string, std::vector<double>> LastMonthIncome(std::vector<std::string> const& lines)
{
    // A country opens with an unindented "TAG={" line; its income list is the single line after
    // lastmonthincometable={, read as numbers up to the first word that is not a number.
    std::map<std::string, std::vector<double>> incomes;
    std::regex const countryOpen(R"(^([A-Z]{3})=\{$)");
    std::string country;
    bool next = false;
    for (std::string const& line : lines)
    {
        std::smatch match;
        if (std::regex_match(line, match, countryOpen))
        {
            country = match[1].str();
        }
        else if (!country.empty() && Trim(line) == "lastmonthincometable={")
        {
            next = true;
        }
        else if (next)
        {
            std::istringstream numbers(line);
            // A country with a second such table gets its numbers appended to the same list.
            std::vector<double>& values = incomes[country];
            for (double value = 0.0; numbers >> value;)
            {
                values.push_back(value);
            }
            next = false;
        }
    }
    return incomes;
}

// Adds nothing to the base fixture; the suite name gives the run folder its name.
class trade_run : public simulatorrun::CSampleWorldRunTest
{
};

TEST_F(trade_run, ten_years_leave_the_sample_worlds_centres_whole_and_their_merchants_paid)
{
    // The text form of the save is what Centres and LastMonthIncome parse.
    simulatorrun::SRun const run = Run(std::string("--days ") + TEN_YEARS + " --save-text trade.txt");
    ASSERT_EQ(run.m_nExitStatus, 0) << run.m_Errors;
    std::vector<std::string> const lines = Lines(m_Folder / "trade.txt");
    std::vector<SCentre> const centres = Centres(lines);

    // The four centres of the history, each once; no more are needed without colonies.
    std::set<int32_t> seats;
    for (SCentre const& centre : centres)
    {
        // insert reports false for a location already seen, which means two centres share a seat.
        EXPECT_TRUE(seats.insert(centre.m_nLocation).second) << "a second centre in " << centre.m_nLocation;
    }
    EXPECT_EQ(seats, (std::set<int32_t>{9, 26, 30, 40}));

    std::set<int32_t> members;
    // Each tag's record values, summed over every centre.
    std::map<std::string, double> shares;
    int32_t placed = 0;
    for (SCentre const& centre : centres)
    {
        // Stagnation stays below the removal mark while merchants trade there.
        EXPECT_GE(centre.m_fStagnation, -0.01) << centre.m_nLocation;
        EXPECT_LT(centre.m_fStagnation, 100.0) << centre.m_nLocation;
        EXPECT_GT(centre.m_fValue, 0.0) << centre.m_nLocation;
        int32_t total = 0;
        int32_t monopolies = 0;
        for (auto const& [tag, record] : centre.m_Records)
        {
            EXPECT_GE(record.m_nLevel, 0) << tag;
            EXPECT_LE(record.m_nLevel, MAX_MERCHANTS) << tag;
            EXPECT_GE(record.m_fValue, 0.0) << tag;
            // A record's yearly income is a share of the centre's value at most.
            EXPECT_LE(record.m_fValue, centre.m_fValue) << tag << " in " << centre.m_nLocation;
            total += record.m_nLevel;
            monopolies += record.m_nLevel >= MONOPOLY ? 1 : 0;
            shares[tag] += record.m_fValue;
        }
        placed += total;
        // The centre's own level must equal the sum of its records' levels; for example, records
        // at levels 3 and 4 require a centre level of 7.
        EXPECT_EQ(centre.m_nLevel, total) << centre.m_nLocation;
        EXPECT_LE(total, MAX_MERCHANTS) << centre.m_nLocation;
        EXPECT_LE(monopolies, 1) << centre.m_nLocation;
        for (int32_t const member : centre.m_Members)
        {
            EXPECT_TRUE(members.insert(member).second) << "province " << member << " in two centres";
            // Seats were all collected in the loop above, so any member found among them is a seat
            // listed in some centre's members.
            EXPECT_EQ(seats.count(member), 0U) << "a seat belongs to its own centre: " << member;
        }
    }
    EXPECT_GT(placed, 0) << "merchants placed";
    // Counts distinct provinces across all centres, since members rejects repeats.
    EXPECT_GT(members.size(), 40U) << "the owned provinces are assigned";

    // Every country with merchants booked their share of last month as trade income.
    std::map<std::string, std::vector<double>> const incomes = LastMonthIncome(lines);
    for (auto const& [tag, share] : shares)
    {
        auto const found = incomes.find(tag);
        ASSERT_NE(found, incomes.end()) << tag;
        // Asserting here keeps the index reads below in range.
        ASSERT_GT(found->second.size(), GOLD_INCOME) << tag;
        // The share is twelve months' worth, rounded to thousandths per centre.
        EXPECT_GE(found->second[TRADE_INCOME] + found->second[GOLD_INCOME] + 0.01, share / 12.0) << tag;
        // A positive yearly share must show up as positive trade income specifically, not only as
        // gold.
        if (share > 0.0)
        {
            EXPECT_GT(found->second[TRADE_INCOME], 0.0) << tag;
        }
    }
}

TEST_F(trade_run, ten_years_of_trade_repeat_themselves_exactly)
{
    simulatorrun::SRun const first = Run(std::string("--days ") + TEN_YEARS + " --save-text one.txt");
    simulatorrun::SRun const second = Run(std::string("--days ") + TEN_YEARS + " --save-text two.txt");
    ASSERT_EQ(first.m_nExitStatus, 0) << first.m_Errors;
    ASSERT_EQ(second.m_nExitStatus, 0) << second.m_Errors;
    // Compares the next-to-last output line of both runs, the one just before the closing speed
    // line; a run with fewer than four lines contributes an empty string.
    EXPECT_EQ(first.m_Output.size() >= 4 ? first.m_Output[first.m_Output.size() - 2] : std::string(),
              second.m_Output.size() >= 4 ? second.m_Output[second.m_Output.size() - 2] : std::string());
    // EXPECT_TRUE instead of EXPECT_EQ means a failure does not print both saves in full.
    EXPECT_TRUE(Bytes("one.txt") == Bytes("two.txt"));
    // Two missing or empty saves would also compare equal, so the save must contain at least one
    // centre.
    EXPECT_FALSE(Centres(Lines(m_Folder / "one.txt")).empty());
}
} // namespace
