// Test support: running rz5-sim as a program in a folder and keeping its exit status, output lines and error output.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratchfolder.h"

namespace simulatorrun
{
// The source tree and its sample world.
inline std::string const SOURCE_DIR = RZ5_SOURCE_DIR;
inline std::string const DATA_FOLDER = SOURCE_DIR + "/data";

struct SRun
{
    int m_nExitStatus = -1;
    std::vector<std::string> m_Output;
    std::string m_Errors;
};

// The text in single quotes for the shell.
inline std::string Quote(std::string const& text)
{
    std::string quoted = "'";
    for (char const c : text)
    {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The environment ("NAME=value ") that sends the map caches of a run away
// from the user's cache: a run on a data folder of its own (--data) to a
// folder of this test process, removed when it ends, since every copy of a
// data folder is a map folder of its own; a run on the repository's data to
// the cache the test program's processes share.
inline std::string ProcessCacheEnvironment(std::string const& arguments = std::string())
{
    std::filesystem::path const folder = arguments.find("--data") == std::string::npos
                                             ? support::SharedMapCacheFolder()
                                             : support::ProcessFolderPath("simulator_cache");
    return "RZ5_CACHE_DIR=" + Quote(folder.string()) + " ";
}

// Runs the simulator in the folder with the arguments; the error output goes
// through the given file, which is removed afterwards. The environment
// ("NAME=value ", quoted) comes before the program on the command line; the
// map caches go to the process's folder unless it names a cache folder itself.
inline SRun RunSimulator(std::filesystem::path const& folder, std::string const& arguments,
                         std::filesystem::path const& errors, std::string const& environment = std::string())
{
    std::string const cache =
        environment.find("RZ5_CACHE_DIR=") == std::string::npos ? ProcessCacheEnvironment(arguments) : std::string();
    std::string const command = "cd " + Quote(folder.string()) + " && " + cache + environment +
                                Quote(RZ5_SIMULATOR) + " " + arguments + " 2>" + Quote(errors.string());
    SRun run;
    FILE* const pPipe = popen(command.c_str(), "r");
    if (pPipe == nullptr)
    {
        return run;
    }
    std::string output;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pPipe)) > 0)
    {
        output.append(buffer, read);
    }
    int const status = pclose(pPipe);
    run.m_nExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        run.m_Output.push_back(line);
    }
    run.m_Errors = support::ReadWholeFile(errors);
    std::error_code error;
    std::filesystem::remove(errors, error);
    return run;
}

// The "digest DATE VALUE" lines a run printed on the way (--digest-every), in order; the closing digest line has no
// date.
inline std::vector<std::string> DigestsOnTheWay(SRun const& run)
{
    std::vector<std::string> digests;
    for (std::string const& line : run.m_Output)
    {
        if (line.rfind("digest ", 0) == 0 && line.find(' ', 7) != std::string::npos)
        {
            digests.push_back(line);
        }
    }
    return digests;
}

// A hundred years of the sample world from its first start date, a digest at the end of every year. The long run
// is played once per test process: the suites that compare shorter runs of their own with it share a process.
inline SRun const& HundredYears()
{
    static SRun const run = []
    {
        std::filesystem::path const folder = support::ProcessFolderPath("hundred_years");
        std::filesystem::create_directories(folder);
        return RunSimulator(folder, "--data " + Quote(DATA_FOLDER) + " --days 36500 --digest-every 365",
                            folder / "errors.txt");
    }();
    return run;
}

// Expects a run of the sample world from its first start date with a digest every 365 days to end each of its
// first years in the state the hundred years passed through at the end of the same year.
inline void ExpectYearsAsInHundredYears(SRun const& run, size_t years)
{
    SRun const& other = HundredYears();
    ASSERT_EQ(0, other.m_nExitStatus) << other.m_Errors;
    std::vector<std::string> const digests = DigestsOnTheWay(run);
    std::vector<std::string> const others = DigestsOnTheWay(other);
    ASSERT_EQ(years, digests.size());
    ASSERT_GE(others.size(), digests.size());
    for (size_t year = 0; year < digests.size(); ++year)
    {
        EXPECT_EQ(others[year], digests[year]) << "year " << year + 1;
    }
}

// A test that runs the simulator on the sample world from a folder of its
// own, named for the test suite and removed afterwards.
class CSampleWorldRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string const suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (suite + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Runs the simulator on the sample world with the arguments.
    SRun Run(std::string const& arguments)
    {
        std::filesystem::path const errors = m_Folder / ("errors_" + std::to_string(++m_nRuns) + ".txt");
        return RunSimulator(m_Folder, "--data " + Quote(std::string(RZ5_SOURCE_DIR) + "/data") + " " + arguments, errors);
    }

    // Runs the simulator on the sample world with the arguments, which write the named file into the folder. The
    // same arguments run once per test process: a later test gets the first run's result and a copy of its file.
    SRun RunOnce(std::string const& arguments, char const* written)
    {
        struct SRecorded
        {
            SRun m_Run;
            std::string m_Bytes;
        };
        static std::map<std::string, SRecorded> recorded;
        auto found = recorded.find(arguments);
        if (found == recorded.end())
        {
            SRun const run = Run(arguments);
            found = recorded.emplace(arguments, SRecorded{run, Bytes(written)}).first;
            return run;
        }
        std::ofstream output(m_Folder / written, std::ios::binary);
        output << found->second.m_Bytes;
        return found->second.m_Run;
    }

    // The bytes of a file the runs wrote into the folder.
    std::string Bytes(char const* name) const
    {
        return support::ReadWholeFile(m_Folder / name);
    }

    std::filesystem::path m_Folder;
    int m_nRuns = 0;
};
} // namespace simulatorrun
