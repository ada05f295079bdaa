// rz5-sim with save games: a run saved and continued ends as one run does, a saved run loads and saves to the same file, and damaged saves are refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "simulatorrun.h"

#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;


using simulatorrun::SRun;

class simulator_save : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The date, the generator and the digest: the closing lines but the speed.
    static std::vector<std::string> Ending(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        EXPECT_GE(run.m_Output.size(), 4U);
        if (run.m_Output.size() < 4U)
        {
            return {};
        }
        return std::vector<std::string>(run.m_Output.end() - 4, run.m_Output.end() - 1);
    }
};
} // namespace

TEST_F(simulator_save, ARunSavedAndContinuedEndsAsOneRunDoes)
{
    SRun const first = Run("--days 25 --save half.sav");
    SRun const second = Run("--load half.sav --days 25");
    SRun const whole = Run("--days 50");
    std::vector<std::string> const ending = Ending(whole);
    ASSERT_EQ(3U, ending.size());
    EXPECT_EQ("date 1453.7.19", ending[0]);
    EXPECT_EQ(ending, Ending(second));
    // Saving changes nothing of the run that saved.
    EXPECT_EQ(Ending(first), Ending(Run("--days 25")));
    EXPECT_NE(Ending(first), ending);
}

// Ten years of play, saved, loaded and saved again.
TEST_F(simulator_save, ASavedRunLoadsAndSavesToTheSameFileInBothForms)
{
    ASSERT_EQ(0, Run("--days 3650 --save run.sav").m_nExitStatus);
    SRun const binary = Run("--load run.sav --days 0 --save again.sav");
    ASSERT_EQ(0, binary.m_nExitStatus) << binary.m_Errors;
    EXPECT_FALSE(Bytes("run.sav").empty());
    EXPECT_EQ(Bytes("run.sav"), Bytes("again.sav"));
    ASSERT_EQ(0, Run("--load run.sav --days 0 --save-text run.txt").m_nExitStatus);
    ASSERT_EQ(0, Run("--load run.txt --days 0 --save-text again.txt").m_nExitStatus);
    EXPECT_EQ(0U, Bytes("run.txt").find("date=\"1463.5.30\""));
    EXPECT_EQ(Bytes("run.txt"), Bytes("again.txt"));
    // The text form carries the same game as the binary one.
    ASSERT_EQ(0, Run("--load again.txt --days 0 --save from_text.sav").m_nExitStatus);
    EXPECT_EQ(Bytes("run.sav"), Bytes("from_text.sav"));
    // No temporary file stays behind.
    EXPECT_FALSE(fs::exists(m_Folder / "run.sav.tmp"));
    EXPECT_FALSE(fs::exists(m_Folder / "again.txt.tmp"));
}

TEST_F(simulator_save, DamagedOrMissingSavesAreRefusedWithOneLine)
{
    ASSERT_EQ(0, Run("--days 5 --save good.sav").m_nExitStatus);
    std::string const good = Bytes("good.sav");
    std::ofstream(m_Folder / "cut.sav", std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(m_Folder / "garbage.sav", std::ios::binary) << "{{{ = \"\n}}} garbage";
    for (char const* name : {"cut.sav", "garbage.sav", "missing.sav"})
    {
        SRun const run = Run(std::string("--load ") + name + " --days 3 --save out.sav");
        EXPECT_EQ(1, run.m_nExitStatus) << name;
        EXPECT_TRUE(run.m_Output.empty()) << name;
        EXPECT_EQ(1, std::count(run.m_Errors.begin(), run.m_Errors.end(), '\n')) << name << ": " << run.m_Errors;
        EXPECT_EQ(0U, run.m_Errors.find("rz5-sim: Failed to load save file ")) << run.m_Errors;
        EXPECT_FALSE(fs::exists(m_Folder / "out.sav")) << name;
    }
    SRun const both = Run("--load good.sav --start 1460.1.1");
    EXPECT_EQ(2, both.m_nExitStatus);
}

namespace
{
// The statements of one top-level block of a text save ("19={" to its "}"),
// one per line with the indentation taken off.
std::vector<std::string> Block(std::string const& save, std::string const& opening)
{
    std::vector<std::string> statements;
    size_t start = save.find("\n" + opening + "\n");
    if (start == std::string::npos)
    {
        return statements;
    }
    std::istringstream lines(save.substr(start + opening.size() + 2));
    int depth = 1;
    for (std::string line; depth > 0 && std::getline(lines, line);)
    {
        line.erase(0, line.find_first_not_of(" \t"));
        depth += static_cast<int>(std::count(line.begin(), line.end(), '{')) -
                 static_cast<int>(std::count(line.begin(), line.end(), '}'));
        if (depth > 0)
        {
            statements.push_back(line);
        }
    }
    return statements;
}

bool Holds(std::vector<std::string> const& statements, std::string const& statement)
{
    return std::find(statements.begin(), statements.end(), statement) != statements.end();
}
} // namespace

// Castrelle passes from Brevaux to Corvenne in 1447, Sarnwacht occupies it
// in 1452 and takes it in 1455: a new game sees what its start date sees.
TEST_F(simulator_save, ANewGameStartsFromItsHistoryOnItsStartDate)
{
    struct SCase
    {
        char const* m_Start;
        char const* m_Owner;
        char const* m_Controller;
        std::vector<char const*> m_Cores;
    };
    SCase const cases[] = {
        { "1453.5.30", "owner=\"CRV\"", "controller=\"SRN\"", { "core=\"BRV\"", "core=\"CRV\"" } },
        { "1456.1.1", "owner=\"SRN\"", "controller=\"SRN\"", { "core=\"BRV\"", "core=\"CRV\"", "core=\"SRN\"" } },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Start);
        SRun const run = Run(std::string("--start ") + test.m_Start + " --days 1 --save-text new.txt");
        ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        std::string const save = Bytes("new.txt");
        std::vector<std::string> const castrelle = Block(save, "19={");
        ASSERT_FALSE(castrelle.empty());
        EXPECT_TRUE(Holds(castrelle, test.m_Owner));
        EXPECT_TRUE(Holds(castrelle, test.m_Controller));
        for (char const* core : test.m_Cores)
        {
            EXPECT_TRUE(Holds(castrelle, core)) << core;
        }
        EXPECT_TRUE(Holds(castrelle, "culture=\"brevish\""));
        EXPECT_TRUE(Holds(castrelle, "base_tax=4.000"));
        EXPECT_TRUE(Holds(castrelle, "fort2=yes"));
    }
}

// The relations and the war of the history: in 1453 the Brevaine War is under
// way and the old alliance of Serrane and Vellise is over; by 1456 the peace
// of 1455 has ended the war.
TEST_F(simulator_save, ANewGameHoldsTheRelationsAndWarsOfItsHistory)
{
    SRun const run = Run("--start 1453.5.30 --days 1 --save-text new.txt");
    ASSERT_EQ(0, run.m_nExitStatus) << run.m_Errors;
    std::string const save = Bytes("new.txt");
    std::vector<std::string> const diplomacy = Block(save, "diplomacy={");
    EXPECT_EQ(12, std::count_if(diplomacy.begin(), diplomacy.end(),
                                [](std::string const& line) { return line.rfind("first=", 0) == 0; }));
    for (char const* kind : {"union={", "vassal={", "royal_marriage={", "alliance={", "casus_belli={"})
    {
        EXPECT_TRUE(Holds(diplomacy, kind)) << kind;
    }
    EXPECT_FALSE(Holds(diplomacy, "start_date=\"1430.1.1\""));
    std::vector<std::string> const war = Block(save, "active_war={");
    EXPECT_TRUE(Holds(war, "name=\"The Brevaine War\""));
    for (char const* side : {"attacker=\"SRN\"", "attacker=\"SKV\"", "defender=\"CRV\"", "defender=\"VLS\""})
    {
        EXPECT_TRUE(Holds(war, side)) << side;
    }
    EXPECT_FALSE(Holds(war, "rem_attacker=\"SRN\""));
    EXPECT_TRUE(Holds(Block(save, "previous_war={"), "name=\"The Salt Quarrel\""));

    SRun const later = Run("--start 1456.1.1 --days 1 --save-text later.txt");
    ASSERT_EQ(0, later.m_nExitStatus) << later.m_Errors;
    std::string const laterSave = Bytes("later.txt");
    EXPECT_TRUE(Block(laterSave, "active_war={").empty());
    size_t previous = 0;
    for (size_t at = laterSave.find("\nprevious_war={\n"); at != std::string::npos;
         at = laterSave.find("\nprevious_war={\n", at + 1))
    {
        ++previous;
    }
    EXPECT_EQ(2U, previous);
}

// Two new years: the second autosave keeps the first as the backup; the run ends as one without autosaves does.
TEST_F(simulator_save, AutosavesAreWrittenOnlyWhenAskedAndChangeNothingOfTheRun)
{
    SRun const plain = Run("--days 600");
    EXPECT_FALSE(fs::exists(m_Folder / "autosave.rz5"));
    SRun const saving = Run("--days 600 --autosave auto");
    EXPECT_EQ(Ending(saving), Ending(plain));
    std::string const autosave = Bytes("auto/autosave.rz5");
    std::string const backup = Bytes("auto/oldautosave.rz5");
    ASSERT_FALSE(autosave.empty());
    ASSERT_FALSE(backup.empty());
    EXPECT_NE(autosave, backup);
    // Nothing else is left in the folder, and the autosave loads as a save.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder / "auto"), fs::directory_iterator()), 2);
    EXPECT_EQ(Run("--load auto/autosave.rz5 --days 2").m_nExitStatus, 0);
    EXPECT_EQ(Run("--load auto/oldautosave.rz5 --days 2").m_nExitStatus, 0);
    // A folder that cannot be made is refused before anything runs.
    std::ofstream(m_Folder / "file") << "x";
    SRun const refused = Run("--days 1 --autosave file/auto");
    EXPECT_EQ(refused.m_nExitStatus, 2);
    EXPECT_NE(refused.m_Errors.find("--autosave needs a folder that can be made"), std::string::npos) << refused.m_Errors;
}
