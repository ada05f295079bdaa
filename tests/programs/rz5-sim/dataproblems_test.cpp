// rz5-sim on a copy of the sample world with mistakes put in: every mistake is logged with its file and line, the
// error output counts them in one line, and a bookmark outside the start dates is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "simulatorrun.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;

// The text with the addition put in right after the first occurrence of the anchor.
void InsertAfter(fs::path const& file, std::string const& anchor, std::string const& addition)
{
    // ASSERT_NE in this void helper ends only the helper, not the test, so a missing anchor leaves
    // the file unchanged and the test goes on to fail on its expectations. The addition goes after
    // the anchor's newline; with the anchor "\tid = 5001\n" it starts a line of its own.
    std::string text = support::ReadWholeFile(file);
    size_t const at = text.find(anchor);
    ASSERT_NE(std::string::npos, at) << anchor << " in " << file;
    text.insert(at + anchor.size(), addition);
    support::WriteWholeFile(file, text);
}

void Append(fs::path const& file, std::string const& addition)
{
    support::WriteWholeFile(file, support::ReadWholeFile(file) + addition);
}

// The line (from 1) of the first occurrence of the text in the file.
std::string LineOf(fs::path const& file, std::string const& text)
{
    std::string const whole = support::ReadWholeFile(file);
    size_t const at = whole.find(text);
    EXPECT_NE(std::string::npos, at) << text << " in " << file;
    // The count of newlines before the offset plus one gives the line number; text after two
    // newlines yields "3". std::min caps an npos offset at the text's end, so absent text counts
    // every newline instead of running past the end.
    return std::to_string(1 + std::count(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(at, whole.size())), '\n'));
}

// The error output's count line: "rz5-sim: N problems in the data, see PATH"; -1 when there is none.
int CountedProblems(std::string const& errors, std::string& logPath)
{
    std::smatch match;
    // "problems?" accepts the singular too; the path is everything up to the line's newline.
    static std::regex const line("rz5-sim: ([0-9]+) problems? in the data, see ([^\n]+)\n");
    if (!std::regex_search(errors, match, line))
    {
        return -1;
    }
    // logPath is set only when the count line matched.
    logPath = match[2];
    return std::stoi(match[1]);
}

class data_problems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test works on its own copy, so the edits below never touch the shared sample world.
        m_Folder = support::FreshTestFolder();
        m_Data = m_Folder / "data";
        fs::copy(simulatorrun::DATA_FOLDER, m_Data, fs::copy_options::recursive);
        // Removing the copied logs means the debug.log read later can only have been written by
        // these runs.
        fs::remove_all(m_Data / "logs");
    }

    simulatorrun::SRun Run(fs::path const& data, std::string const& arguments)
    {
        // Each run gets its own error file, numbered from 1 (errors_1.txt, errors_2.txt), so a
        // later run does not overwrite an earlier one's output.
        return simulatorrun::RunSimulator(m_Folder, "--data " + simulatorrun::Quote(data.string()) + " " + arguments,
                                          m_Folder / ("errors_" + std::to_string(++m_nRuns) + ".txt"));
    }

    fs::path m_Folder;
    fs::path m_Data;
    int m_nRuns = 0;
};
} // namespace

TEST_F(data_problems, EveryMistakeIsLoggedWithItsLineAndCounted)
{
    // The sample world itself has none.
    simulatorrun::SRun const clean = Run(m_Data, "--days 0");
    // Baseline: the undamaged copy prints no count line at all.
    ASSERT_EQ(0, clean.m_nExitStatus) << clean.m_Errors;
    EXPECT_EQ("", clean.m_Errors);

    // Seven mistakes follow, one for each expected log line below: a missing country file, an
    // unclosed block, a stray closing brace, an unknown key, trigger and effect, and a leading
    // brace.
    fs::remove(m_Data / "common" / "countries" / "qeshar.txt");
    Append(m_Data / "common" / "countries" / "serrane.txt", "\nleader_notes = {\n");
    Append(m_Data / "history" / "Countries" / "srn_serrane.txt", "\n}\n1470.1.1 = { capital = 26 }\n");
    fs::path const events = m_Data / "events" / "known_shores.txt";
    InsertAfter(events, "\tid = 5001\n", "\tno_such_key = 5\n");
    InsertAfter(events, "\ttrigger = {\n", "\t\tno_such_trigger = yes\n");
    InsertAfter(events, "\t\tname = \"EVT5001_A\"\n", "\t\tno_such_effect = 3\n");
    support::WriteWholeFile(events, "}\n" + support::ReadWholeFile(events));

    simulatorrun::SRun const damaged = Run(m_Data, "--days 0");
    ASSERT_EQ(0, damaged.m_nExitStatus) << damaged.m_Errors;
    std::string logPath;
    int const count = CountedProblems(damaged.m_Errors, logPath);
    // At least seven, one per mistake, so that follow-on problems do not fail the test.
    EXPECT_GE(count, 7) << damaged.m_Errors;
    // The details go only to the log; the error output is the single count line.
    EXPECT_EQ(1, std::count(damaged.m_Errors.begin(), damaged.m_Errors.end(), '\n')) << damaged.m_Errors;
    // canonical needs both paths to exist and resolves differing spellings of the same file.
    EXPECT_EQ(fs::canonical(m_Data / "logs" / "debug.log"), fs::canonical(logPath));
    std::string const log = support::ReadWholeFile(logPath);
    std::string const countries = LineOf(m_Data / "common" / "countries.txt", "QSH = ");
    // The entries are regular expressions, hence the escaped parentheses and brace.
    std::vector<std::string> const expected = {
        "The country file countries/qeshar.txt of QSH cannot be read \\(.*\\) in .*countries.txt line " + countries + "\n",
        "serrane.txt line [0-9]+: Unexpected token \"end of file\"",
        "srn_serrane.txt line [0-9]+: a closing brace closes nothing; the rest is not read",
        "Unknown event key 'no_such_key' in .*known_shores.txt line " + LineOf(events, "no_such_key") + "\n",
        "Unknown trigger-type no_such_trigger in .*known_shores.txt line " + LineOf(events, "no_such_trigger") + "\n",
        "Unknown effect-type 'no_such_effect' in .*known_shores.txt line " + LineOf(events, "no_such_effect") + "\n",
        "Corrupt Event Table Entry - \\} in .*known_shores.txt line 1\n",
    };
    for (std::string const& line : expected)
    {
        EXPECT_TRUE(std::regex_search(log, std::regex(line))) << line;
    }
}

TEST_F(data_problems, ABookmarkOutsideTheStartDatesIsRefused)
{
    Append(m_Data / "common" / "bookmarks.txt", "\nbm_far_future = {\n\tname = \"BM_FAR_FUTURE\"\n\tdate = 1800.1.1\n}\n");
    simulatorrun::SRun const run = Run(m_Data, "--start bm_far_future --days 1");
    // Status 2 with no output means the bookmark is refused before any day is simulated.
    EXPECT_EQ(2, run.m_nExitStatus);
    EXPECT_TRUE(run.m_Output.empty());
    EXPECT_EQ("rz5-sim: --start names the bookmark \"bm_far_future\" of 1800.1.1, outside the start dates 1453.5.30 "
              "to 1789.7.14\n",
              run.m_Errors);
}
