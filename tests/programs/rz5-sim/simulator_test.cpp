// rz5-sim, the headless simulator, run as a program: its last lines, the same digest on every run, its options and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

using simulatorrun::Quote;
using simulatorrun::DATA_FOLDER;
using simulatorrun::SOURCE_DIR;
using simulatorrun::SRun;

// Runs the simulator in the folder with the arguments; its output lines and
// its error output are kept.
SRun RunSimulator(fs::path const& folder, std::string const& arguments)
{
    // The errors file is written into this folder, so it is made first; create_directories leaves
    // an existing folder as it is.
    fs::create_directories(RZ5_TEST_OUTPUT_DIR);
    // Tests of this program may run at the same time: each run its own file.
    static int runs = 0;
    // The process id and a counter kept across calls name the file: the second run in process 4242
    // writes simulator_errors_4242_2.txt. Test processes running at once, and runs within one
    // process, each write a file of their own.
    fs::path const errors = fs::path(RZ5_TEST_OUTPUT_DIR) /
                            ("simulator_errors_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt");
    return simulatorrun::RunSimulator(folder, arguments, errors);
}

// The four closing lines: date, seed and draws, digest, speed.
void ExpectClosingLines(SRun const& run, std::string const& date)
{
    // An assertion in a void helper returns only from the helper. Failing here on a bad status or
    // fewer than four lines keeps the indexing below off lines that are not there.
    ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
    ASSERT_GE(run.m_Output.size(), 4U);
    size_t const last = run.m_Output.size() - 4;
    EXPECT_EQ("date " + date, run.m_Output[last]);
    // Seed and draws may carry a minus sign. The digest is sixteen lowercase hex digits, and the
    // speed has exactly one decimal.
    EXPECT_TRUE(std::regex_match(run.m_Output[last + 1], std::regex("seed -?[0-9]+ draws -?[0-9]+")))
        << run.m_Output[last + 1];
    EXPECT_TRUE(std::regex_match(run.m_Output[last + 2], std::regex("digest [0-9a-f]{16}"))) << run.m_Output[last + 2];
    EXPECT_TRUE(std::regex_match(run.m_Output[last + 3], std::regex("days/s [0-9]+\\.[0-9]"))) << run.m_Output[last + 3];
}

// Everything but the speed, which differs from run to run.
std::vector<std::string> WithoutSpeed(std::vector<std::string> lines)
{
    // The speed is the last line. Empty output comes back unchanged rather than being popped.
    if (!lines.empty())
    {
        lines.pop_back();
    }
    return lines;
}
} // namespace

TEST(simulator, TwoRunsOfTheSameDaysEndWithTheSameDigest)
{
    // --digest-every 30 prints a dated digest every 30 days ahead of the four closing lines. From
    // 1453.5.30 that means 1453.6.29 and 1453.7.29.
    SRun const first = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --days 60 --digest-every 30");
    SRun const second = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --days 60 --digest-every 30");
    ExpectClosingLines(first, "1453.7.29");
    ExpectClosingLines(second, "1453.7.29");
    EXPECT_EQ(WithoutSpeed(first.m_Output), WithoutSpeed(second.m_Output));
    // Two periodic digests and four closing lines make six.
    ASSERT_EQ(6U, first.m_Output.size());
    EXPECT_TRUE(std::regex_match(first.m_Output[0], std::regex("digest 1453\\.6\\.29 [0-9a-f]{16}"))) << first.m_Output[0];
    EXPECT_TRUE(std::regex_match(first.m_Output[1], std::regex("digest 1453\\.7\\.29 [0-9a-f]{16}"))) << first.m_Output[1];
    // The state moves on with the days.
    EXPECT_NE(first.m_Output[0].substr(first.m_Output[0].size() - 16), first.m_Output[1].substr(first.m_Output[1].size() - 16));
    // Index 4 is the closing digest (last = 2, plus 2). The run ends on the day of the second
    // periodic digest, so the two hashes match.
    EXPECT_EQ("digest " + first.m_Output[1].substr(first.m_Output[1].size() - 16), first.m_Output[4]);
}

TEST(simulator, DifferentRunsEndDifferently)
{
    // Without --digest-every, each run prints only the four closing lines, and index 2 is the
    // digest. One day more must change it.
    SRun const shorter = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --days 10");
    SRun const longer = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --days 11");
    ExpectClosingLines(shorter, "1453.6.9");
    ExpectClosingLines(longer, "1453.6.10");
    EXPECT_NE(shorter.m_Output[2], longer.m_Output[2]);
}

TEST(simulator, StartsOnTheGivenDateAndRunsAYearByDefault)
{
    // With no --days the run lasts a year, 1501.3.14 to 1502.3.14.
    SRun const run = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --start 1501.3.14");
    ExpectClosingLines(run, "1502.3.14");
}

TEST(simulator, StartsOnAnyBookmarkNamedInAnyCase)
{
    struct SCase
    {
        char const* m_Bookmark;
        char const* m_DayAfter;
    };
    // Each run lasts one day, so the expected date is the day after the bookmark's start. The
    // mixed case checks that bookmark names match regardless of case.
    for (SCase const& c : {SCase{"bm_brevaine_war", "1453.5.31"}, SCase{"BM_SAILS_OVER_THE_DEEP", "1501.3.15"},
                           SCase{"Bm_Kindled_Schism", "1588.9.2"}})
    {
        SRun const run = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --days 1 --start " + c.m_Bookmark);
        ExpectClosingLines(run, c.m_DayAfter);
    }
    // An unknown bookmark is refused before any day runs: status 2, nothing on standard output,
    // and exactly the quoted message on error output.
    SRun const unknown = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --start bm_golden_age");
    EXPECT_EQ(2, unknown.m_nExitStatus);
    EXPECT_TRUE(unknown.m_Output.empty());
    EXPECT_EQ("rz5-sim: --start names no bookmark of the data folder: \"bm_golden_age\"\n", unknown.m_Errors);
}

TEST(simulator, ARelativeDataFolderIsTakenFromTheFolderItStartedIn)
{
    // Started in the tests folder, ../data names the same folder as DATA_FOLDER. Matching the
    // absolute run started elsewhere shows the relative path is resolved against the starting
    // folder.
    SRun const relative = RunSimulator(SOURCE_DIR + "/tests", "--data ../data --days 3");
    SRun const absolute = RunSimulator(fs::temp_directory_path(), "--data " + Quote(DATA_FOLDER) + " --days 3");
    ExpectClosingLines(relative, "1453.6.2");
    ExpectClosingLines(absolute, "1453.6.2");
    EXPECT_EQ(WithoutSpeed(relative.m_Output), WithoutSpeed(absolute.m_Output));
}

TEST(simulator, BadOptionsAreRefusedWithOneLineAndStatusTwo)
{
    // Each entry follows a valid --data, so its own arguments cause the refusal. 1460.2.29 is off
    // a calendar without leap days. 1453.5.29 is a day before the first start, and 1789.7.15 a day
    // after the last.
    char const* const badCommandLines[] = {
        "--frobnicate",
        "--days",
        "--days -5",
        "--days ten",
        "--days 99999999999999",
        "--days 12x",
        "--digest-every 0",
        "--start 1453.13",
        "--start yesterday",
        // Dates off the calendar or outside the start dates.
        "--start 1453.13.40",
        "--start 1460.2.29",
        "--start 1460.0.5",
        "--start 1460.6.0",
        "--start -5.1.1",
        "--start 9999.12.31",
        "--start 1453.5.29",
        "--start 1789.7.15",
        "--data ''",
        "--days 3 extra",
        // Pause requests and clock rates that are no such thing.
        "--pause-request 5",
        "--pause-request 5:0",
        "--pause-request 5:0:",
        "--pause-request :0:Anna",
        "--pause-request -1:0:Anna",
        "--pause-request 5:x:Anna",
        "--pause-request 99999999999:0:Anna",
        "--clock-rate 0",
        "--clock-rate 1000001",
        "--clock-rate fast",
        // A played country named by no tag of the data, or with a network game.
        "--play",
        "--play QQQ",
        "--play srnx",
        "--play SRN --host 0",
        "--play SRN --join localhost:1632",
    };
    for (char const* arguments : badCommandLines)
    {
        SRun const run = RunSimulator(SOURCE_DIR, std::string("--data ") + Quote(DATA_FOLDER) + " " + arguments);
        EXPECT_EQ(2, run.m_nExitStatus) << arguments;
        EXPECT_TRUE(run.m_Output.empty()) << arguments;
        // Exactly one newline means a single line of errors, and it must begin with the program's
        // prefix.
        EXPECT_EQ(1, std::count(run.m_Errors.begin(), run.m_Errors.end(), '\n')) << arguments << ": " << run.m_Errors;
        EXPECT_EQ(0U, run.m_Errors.find("rz5-sim: ")) << run.m_Errors;
    }
}

TEST(simulator, TheLastStartDateIsTakenWithAMonthByName)
{
    // The month may be given by its short name: jul for 7.
    SRun const run = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " --start 1789.jul.14 --days 1");
    ExpectClosingLines(run, "1789.7.15");
}

// A folder where a file belongs is refused before anything runs, not met by the file's reader or writer.
TEST(simulator, AFolderWhereAFileBelongsIsRefusedWithOneLineAndStatusTwo)
{
    // The path is quoted for the command line, but the expected message shows it unquoted inside
    // double quotes.
    std::string const folder = Quote(SOURCE_DIR + "/tests");
    // Every option that takes a file is handed the same folder, and each must be refused with its
    // own option named.
    for (char const* option : {"--load", "--commands", "--save", "--save-text", "--record-commands"})
    {
        SRun const run = RunSimulator(SOURCE_DIR, "--data " + Quote(DATA_FOLDER) + " " + option + " " + folder);
        EXPECT_EQ(2, run.m_nExitStatus) << option;
        EXPECT_TRUE(run.m_Output.empty()) << option;
        EXPECT_EQ("rz5-sim: " + std::string(option) + " needs a file, not the folder \"" + SOURCE_DIR + "/tests\"\n",
                  run.m_Errors);
    }
}

TEST(simulator, ABadDataFolderIsRefusedWithOneLineAndStatusTwo)
{
    // A folder private to this test process, left empty so the check below can see whether
    // anything was written there.
    fs::path const empty = support::ProcessFolderPath("empty_data");
    fs::create_directories(empty);
    // Three kinds of bad folder: one that does not exist, one that is empty, and a plain file.
    std::string const badFolders[] = { Quote((fs::path(RZ5_TEST_OUTPUT_DIR) / "no_such_folder").string()),
                                       Quote(empty.string()), Quote(SOURCE_DIR + "/README.md") };
    for (std::string const& folder : badFolders)
    {
        SRun const run = RunSimulator(SOURCE_DIR, "--data " + folder + " --days 3");
        EXPECT_EQ(2, run.m_nExitStatus) << folder;
        EXPECT_TRUE(run.m_Output.empty()) << folder;
        EXPECT_EQ(1, std::count(run.m_Errors.begin(), run.m_Errors.end(), '\n')) << folder << ": " << run.m_Errors;
    }
    // Nothing was written into the refused folder.
    EXPECT_TRUE(fs::is_empty(empty));
}

TEST(simulator, AFolderWhoseWorldCannotBeReadIsRefused)
{
    // The folder has the expected layout, but countries.txt cannot be parsed. Reading the world
    // must fail with status 2 and one line of errors.
    fs::path const broken = support::ProcessFolderPath("broken_data");
    fs::create_directories(broken / "common");
    std::ofstream(broken / "common" / "countries.txt") << "{{{ = \"\n}}} garbage";
    SRun const run = RunSimulator(SOURCE_DIR, "--data " + Quote(broken.string()) + " --days 3");
    EXPECT_EQ(2, run.m_nExitStatus);
    EXPECT_TRUE(run.m_Output.empty());
    EXPECT_EQ(1, std::count(run.m_Errors.begin(), run.m_Errors.end(), '\n')) << run.m_Errors;
}
