// rz5-sim with events: the sample world's events fire and two runs agree, and a game saved on a day its events fired continues as one run does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulatorrun.h"

namespace
{
namespace fs = std::filesystem;

using simulatorrun::SRun;

// Every country decides every odd day: its choice is still a posted command
// when the day ends.
char const DAILY_EVENTS[] = R"(country_event = {
	id = 9901
	title = "EVT5001_TITLE"
	desc = "EVT5001_DESC"
	option = { name = "EVT5001_A" treasury = 1 set_country_flag = took_the_coin }
	option = { name = "EVT5001_B" ai_chance = { factor = 3 } set_country_flag = left_the_coin }
}
)";

class simulator_events : public simulatorrun::CSampleWorldRunTest
{
protected:
    // The closing date, generator and digest lines of a run.
    static std::vector<std::string> Ending(SRun const& run)
    {
        EXPECT_EQ(0, run.m_nExitStatus) << run.m_Errors;
        if (run.m_Output.size() < 4U)
        {
            ADD_FAILURE() << "too few lines";
            return {};
        }
        return std::vector<std::string>(run.m_Output.end() - 4, run.m_Output.end() - 1);
    }

    // A copy of the sample world with the daily events added, as the data folder of RunOn.
    void MakeWorldWithDailyEvents()
    {
        fs::path const source = fs::path(RZ5_SOURCE_DIR) / "data";
        m_World = m_Folder / "world";
        fs::create_directories(m_World);
        for (fs::directory_entry const& entry : fs::directory_iterator(source))
        {
            // The logs of other runs are no data.
            if (entry.path().filename() != "logs")
            {
                fs::copy(entry.path(), m_World / entry.path().filename(), fs::copy_options::recursive);
            }
        }
        std::ofstream(m_World / "events" / "daily.txt", std::ios::binary) << DAILY_EVENTS;
    }

    SRun RunOnWorld(std::string const& arguments)
    {
        fs::path const errors = m_Folder / ("world_errors_" + std::to_string(++m_nRuns) + ".txt");
        return simulatorrun::RunSimulator(m_Folder, "--data " + simulatorrun::Quote(m_World.string()) + " " + arguments,
                                          errors);
    }

    fs::path m_World;
};
} // namespace

TEST_F(simulator_events, TheSampleWorldsEventsFireAndTwoRunsAgree)
{
    SRun const first = Run("--days 3650 --save-text first.txt");
    SRun const second = Run("--days 3650 --save-text second.txt");
    std::vector<std::string> const ending = Ending(first);
    ASSERT_EQ(3U, ending.size());
    EXPECT_EQ(ending, Ending(second));
    std::string const save = Bytes("first.txt");
    EXPECT_EQ(save, Bytes("second.txt"));
    // Ten years leave a mark of some event: a flag, a lasting modifier or a reform.
    bool const marked = save.find("wayfinders_returned=yes") != std::string::npos ||
                        save.find("ashmari_shrines") != std::string::npos ||
                        save.find("royal_garrison") != std::string::npos ||
                        save.find("synod_blessing") != std::string::npos ||
                        save.find("\"kindled\"") != std::string::npos;
    EXPECT_TRUE(marked);
}

TEST_F(simulator_events, EveryCountryDecidesAndTheDecisionsAreExecuted)
{
    MakeWorldWithDailyEvents();
    ASSERT_EQ(0, RunOnWorld("--days 60 --save-text sixty.txt").m_nExitStatus);
    std::string const save = Bytes("sixty.txt");
    // Both options are chosen by some country over two months (weights 1 and 3).
    EXPECT_NE(save.find("took_the_coin=yes"), std::string::npos);
    EXPECT_NE(save.find("left_the_coin=yes"), std::string::npos);
    std::vector<std::string> const again = Ending(RunOnWorld("--days 5"));
    EXPECT_EQ(Ending(RunOnWorld("--days 5")), again);
}

TEST_F(simulator_events, AGameSavedOnADayItsEventsFiredContinuesAsOneRunDoes)
{
    MakeWorldWithDailyEvents();
    std::vector<std::string> const whole = Ending(RunOnWorld("--days 40"));
    ASSERT_EQ(3U, whole.size());
    // One of two consecutive days rolls the country events: its choices are
    // still posted commands when the day ends and the game is saved.
    for (int days : { 19, 20 })
    {
        SCOPED_TRACE(days);
        std::string const name = "at" + std::to_string(days) + ".sav";
        ASSERT_EQ(0, RunOnWorld("--days " + std::to_string(days) + " --save " + name).m_nExitStatus);
        EXPECT_EQ(whole, Ending(RunOnWorld("--load " + name + " --days " + std::to_string(40 - days))));
    }
}
