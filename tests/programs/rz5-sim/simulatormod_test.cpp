// rz5-sim with a mod of the data folder: the mod's files replace or extend the game's, and a name that is not a plain
// mod name loads nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/scratchfolder.h"
#include "tests/programs/rz5-sim/simulatorrun.h"

namespace
{
using simulatorrun::Quote;
using simulatorrun::SRun;

// The sample world copied with the fixture mods into the test's own folder (its logs left behind).
class simulator_mod : public ::testing::Test
{
protected:
    // Runs once before the suite's tests. It builds _Root/data as a copy of the sample data folder
    // without its logs folder, then copies the fixture mods over data/mod, replacing files of the
    // same name. Because of this, Log reads only what this suite's runs write.
    static void SetUpTestSuite()
    {
        _Root = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("simulator_mod_" + std::to_string(getpid()));
        // Clears any folder left under the same process id, so every suite starts from a fresh
        // copy.
        std::filesystem::remove_all(_Root);
        std::filesystem::path const data = _Root / "data";
        std::filesystem::create_directories(data);
        for (auto const& entry : std::filesystem::directory_iterator(simulatorrun::DATA_FOLDER))
        {
            if (entry.path().filename() != "logs")
            {
                std::filesystem::copy(entry.path(), data / entry.path().filename(),
                                      std::filesystem::copy_options::recursive);
            }
        }
        std::filesystem::copy(simulatorrun::SOURCE_DIR + "/tests/programs/rz5-sim/fixtures/mod", data / "mod",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite()
    {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code error;
        std::filesystem::remove_all(_Root, error);
    }

    SRun Run(std::string const& arguments)
    {
        // Runs inside _Root, so the relative "--data data" names the copied folder. The counter is
        // shared by every test of the suite, so each run gets its own errors file.
        return simulatorrun::RunSimulator(_Root, "--data data " + arguments,
                                          _Root / ("errors_" + std::to_string(++_nRuns) + ".txt"));
    }
    // Returns the whole "digest ..." line, or empty when no such line was printed; equal lines
    // mean equal digests.
    static std::string Digest(SRun const& run)
    {
        for (std::string const& line : run.m_Output)
        {
            if (line.rfind("digest ", 0) == 0)
            {
                return line;
            }
        }
        return std::string();
    }
    // Reads the named log under the copied data folder as the runs so far have left it.
    static std::string Log(char const* name) { return support::ReadWholeFile(_Root / "data" / "logs" / name); }

    static std::filesystem::path _Root;
    static int _nRuns;
};

std::filesystem::path simulator_mod::_Root;
int simulator_mod::_nRuns = 0;
} // namespace

TEST_F(simulator_mod, AnExtendingModAddsAndReplacesFilesOfItsFolders)
{
    SRun const plain = Run("--days 20");
    ASSERT_EQ(plain.m_nExitStatus, 0) << plain.m_Errors;
    // The mod's bookmark exists only with the mod.
    EXPECT_EQ(Run("--start bm_fixture_day --days 1").m_nExitStatus, 2);
    SRun const modded = Run("--mod fixture_extend --start bm_fixture_day --days 20");
    ASSERT_EQ(modded.m_nExitStatus, 0) << modded.m_Errors;
    EXPECT_NE(std::find(modded.m_Output.begin(), modded.m_Output.end(), "date 1460.1.21"), modded.m_Output.end());
    SRun const extended = Run("--mod fixture_extend --days 20");
    ASSERT_EQ(extended.m_nExitStatus, 0) << extended.m_Errors;
    EXPECT_NE(Digest(extended), Digest(plain));
    std::string const setup = Log("setup.log");
    // The mod's province file in place of the game's; the game's other files beside it.
    EXPECT_NE(setup.find("filename = mod\\fixture_extend\\history/Provinces/12_orlenne.txt"), std::string::npos);
    // The game's own path for the same province file must be absent, so the mod's file replaced it
    // rather than being added beside it.
    EXPECT_EQ(setup.find("filename = history/Provinces/12_orlenne.txt"), std::string::npos);
    EXPECT_NE(setup.find("filename = history/Provinces/11_brannholm.txt"), std::string::npos);
    EXPECT_NE(Log("system.log").find("\tMod: fixture_extend"), std::string::npos);
}

TEST_F(simulator_mod, AReplacingModLeavesOnlyItsOwnFiles)
{
    SRun const replaced = Run("--mod fixture_replace --days 20");
    ASSERT_EQ(replaced.m_nExitStatus, 0) << replaced.m_Errors;
    std::string const setup = Log("setup.log");
    EXPECT_NE(setup.find("filename = mod\\fixture_replace\\history/Provinces/12_orlenne.txt"), std::string::npos);
    // No file at all under the game's history/Provinces is read, only the mod's.
    EXPECT_EQ(setup.find("filename = history/Provinces/"), std::string::npos);
    EXPECT_NE(Digest(replaced), Digest(Run("--days 20")));
}

TEST_F(simulator_mod, NamesThatAreNotPlainModNamesLoadNoMod)
{
    std::string const plain = Digest(Run("--days 10"));
    ASSERT_FALSE(plain.empty());
    // Each name is a path that climbs or descends folders, has a control byte, or names no mod
    // file; each must fall back to the plain game.
    char const* const names[] = {"../data/mod/fixture_extend", "mod/fixture_extend", "fixture_extend/..", "..",
                                 "fixture\x01extend", "absent"};
    for (char const* pName : names)
    {
        SRun const run = Run("--mod " + Quote(pName) + " --days 10");
        EXPECT_EQ(run.m_nExitStatus, 0) << pName << run.m_Errors;
        EXPECT_NE(run.m_Errors.find("could not be loaded"), std::string::npos) << pName;
        // Equal to the plain run's digest, so nothing of the mod took effect.
        EXPECT_EQ(Digest(run), plain) << pName;
        // The name is put unchanged between "mod\" and ".mod" when the mod file is opened.
        EXPECT_NE(Log("system_error.log").find(std::string("Modfile mod\\") + pName + ".mod couldn't be opened."),
                  std::string::npos)
            << pName;
        EXPECT_NE(Log("system.log").find(std::string("\tFailed to load mod: ") + pName), std::string::npos) << pName;
    }
}
