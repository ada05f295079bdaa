// rz5 in a window: a run of a few frames ends by itself, a played game shown on the screen and left alone while paused
// ends where the same game without a screen ends, and the screen's pictures, taken as F11 takes them, match their
// references; so does a saved game continued on the screen. The game runs once per kind for the whole process; without
// a display the suite is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "shell/d3dx/goldensupport.h"
#include "support/display.h"
#include "support/scratchfolder.h"
#include "windowedrun.h"

namespace
{
using windowedrun::QuotedPath;
using windowedrun::ReadTga;
using windowedrun::RunWindowed;
using windowedrun::SWindowedRun;
using windowedrun::WordAfter;

std::string PlayedDigestLine(std::string const& Output)
{
    size_t const nAt = Output.find("played ");
    return nAt == std::string::npos ? std::string() : Output.substr(nAt, Output.find('\n', nAt) - nAt);
}

// Each block of two by two pixels becomes their rounded mean: the reference stays small.
// Paints the area from (nLeft, nTop) to (nRight, nBottom), counted from the top left, black.
void BlankArea(Mvask::SPicture& Picture, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
{
    for (int32_t y = std::max(nTop, 0); y < std::min(nBottom, Picture.m_nHeight); ++y)
    {
        // Rows count from the bottom.
        int32_t const nRow = Picture.m_nHeight - 1 - y;
        for (int32_t x = std::max(nLeft, 0); x < std::min(nRight, Picture.m_nWidth); ++x)
        {
            for (int32_t c = 0; c < 3; ++c)
            {
                Picture.m_Rgb[static_cast<size_t>((nRow * Picture.m_nWidth + x) * 3 + c)] = 0;
            }
        }
    }
}

Mvask::SPicture HalfSize(Mvask::SPicture const& Full)
{
    Mvask::SPicture Half{Full.m_nWidth / 2, Full.m_nHeight / 2, {}};
    Half.m_Rgb.resize(static_cast<size_t>(Half.m_nWidth * Half.m_nHeight * 3));
    for (int32_t y = 0; y < Half.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Half.m_nWidth; ++x)
        {
            for (int32_t c = 0; c < 3; ++c)
            {
                int32_t nSum = 0;
                for (int32_t d = 0; d < 4; ++d)
                {
                    nSum += Full.m_Rgb[static_cast<size_t>(((2 * y + d / 2) * Full.m_nWidth + 2 * x + d % 2) * 3 + c)];
                }
                Half.m_Rgb[static_cast<size_t>((y * Half.m_nWidth + x) * 3 + c)] = static_cast<uint8_t>((nSum + 2) / 4);
            }
        }
    }
    return Half;
}

// The sample world's game played as SRN from 1453.5.30 on a 1280 x 1024 window, twelve frames, a screenshot asked for
// in the tenth, the map's water and names standing still and the mouse held over the minimap, whatever the desktop's
// pointer does; in terrain mode, in political mode, and with a province selected.
char const SHOWN_GAME[] =
    "--play SRN --start 1453.5.30 --window 1280x1024 --frames 12 --screenshot 10 --still 40 --mouse 1240,990";

// A player's session through the platform's event queue, Serrance's panel open: the pause button clicked (the game
// runs), the wheel turned over the map, the panel's centre-of-trade button and its send-merchant button clicked, '+'
// typed.
char const PLAYER_SCRIPT[] = "# the pause button of the top bar, once the screen takes input\n"
                             "16 move 162 16\n17 press left 162 16\n18 release left 162 16\n"
                             "20 move 900 600\n21 wheel -1\n"
                             "# the centre of trade, then a merchant sent there\n"
                             "24 move 268 872\n25 press left 268 872\n26 release left 268 872\n"
                             "29 move 42 934\n30 press left 42 934\n31 release left 42 934\n"
                             "34 key +\n";

// The days from the start date to the year.month.day text; -1 for a text that is no date.
int32_t DaysSinceStart(std::string const& Date)
{
    int nYear = 0;
    unsigned nMonth = 0;
    unsigned nDay = 0;
    if (std::sscanf(Date.c_str(), "%d.%u.%u", &nYear, &nMonth, &nDay) != 3)
    {
        return -1;
    }
    std::chrono::year_month_day const Day{std::chrono::year{nYear}, std::chrono::month{nMonth}, std::chrono::day{nDay}};
    std::chrono::year_month_day const Start{std::chrono::year{1453}, std::chrono::month{5}, std::chrono::day{30}};
    if (!Day.ok())
    {
        return -1;
    }
    return static_cast<int32_t>((std::chrono::sys_days{Day} - std::chrono::sys_days{Start}).count());
}

// The entries of a text command log whose command has the keyword: each from its keyword to its closing brace at
// the start of a line.
std::vector<std::string> CommandsOf(std::string const& Log, std::string const& Keyword)
{
    std::vector<std::string> Commands;
    std::string const Opening = "\n" + Keyword + "={\n";
    for (size_t nAt = Log.find(Opening); nAt != std::string::npos; nAt = Log.find(Opening, nAt + 1))
    {
        size_t const nEnd = Log.find("\n}\n", nAt + 1);
        Commands.push_back(Log.substr(nAt, nEnd == std::string::npos ? std::string::npos : nEnd + 3 - nAt));
    }
    return Commands;
}

class WindowedGame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bDisplay = support::HasDisplay();
        if (!s_bDisplay)
        {
            return;
        }
        s_Folder = support::ProcessFolderPath("windowed_game");
        std::filesystem::path const Cache = s_Folder / "cache";
        s_Runs["plain"] = RunWindowed(s_Folder / "plain", Cache, "--frames 30");
        s_Runs["terrain"] = RunWindowed(s_Folder / "terrain", Cache, SHOWN_GAME);
        s_Runs["political"] = RunWindowed(s_Folder / "political", Cache, std::string(SHOWN_GAME) + " --map-mode 1");
        // Serrance selected as a click selects it: the province panel opens.
        s_Runs["province"] =
            RunWindowed(s_Folder / "province", Cache, std::string(SHOWN_GAME) + " --select-province 26");
        // Corvalle's guarantee told as its news tells it: the popup over the map with the message log open, which
        // leaves the game as it was.
        s_Runs["message"] =
            RunWindowed(s_Folder / "message", Cache, std::string(SHOWN_GAME) + " --open-log --message GUARATOUS,CRV");
        s_Runs["headless"] =
            RunWindowed(s_Folder / "headless", Cache, "--play SRN --start 1453.5.30 --headless --frames 1");
        // The player's session, its commands recorded.
        support::WriteWholeFile(s_Folder / "player.script", PLAYER_SCRIPT);
        s_Runs["scripted"] = RunWindowed(s_Folder / "scripted", Cache,
                                         "--play SRN --start 1453.5.30 --window 1280x1024 --frames 70 --still 40 --select-province 26 --input " +
                                             QuotedPath(s_Folder / "player.script") + " --record-commands " +
                                             QuotedPath(s_Folder / "player.commands"));
        // The map-object position editor in place of the main menu, left by the ordinary end of the run.
        s_Runs["nudge"] = RunWindowed(s_Folder / "nudge", Cache, "--nudge --window 640x512 --frames 5");
        // A month of the game saved by the simulator, continued on the screen and without one.
        std::filesystem::path const Save = s_Folder / "month.rz5";
        std::string const Simulate = "RZ5_CACHE_DIR=" + QuotedPath(Cache) + " " + RZ5_SIMULATOR + " --days 30 --save " +
                                     QuotedPath(Save) + " >/dev/null 2>&1";
        if (std::system(Simulate.c_str()) == 0)
        {
            std::string const Load = "--play SRN --load " + QuotedPath(Save);
            s_Runs["loaded"] = RunWindowed(s_Folder / "loaded", Cache, Load + " --window 640x512 --frames 6");
            s_Runs["loaded headless"] = RunWindowed(s_Folder / "loaded headless", Cache, Load + " --headless --frames 1");
        }
    }
    void SetUp() override
    {
        if (!s_bDisplay)
        {
            GTEST_SKIP() << "no display";
        }
    }
    static SWindowedRun const& Run(char const* pKind) { return s_Runs[pKind]; }
    static std::filesystem::path Screenshot(char const* pKind, int32_t nNumber)
    {
        return s_Folder / pKind / "Screenshots" / ("RZ5_" + std::to_string(nNumber) + ".tga");
    }

    static inline bool s_bDisplay = false;
    static inline std::filesystem::path s_Folder;
    static inline std::map<std::string, SWindowedRun> s_Runs;
};

TEST_F(WindowedGame, AWindowedRunReachesItsFramesAndEndsByItself)
{
    EXPECT_EQ(Run("plain").m_nExit, 0) << Run("plain").m_Output;
    EXPECT_NE(Run("plain").m_Output.find("ran 30 frames of the application frame in a window"), std::string::npos)
        << Run("plain").m_Output;
    EXPECT_EQ(Run("terrain").m_nExit, 0) << Run("terrain").m_Output;
    EXPECT_NE(Run("terrain").m_Output.find("ran 12 frames of the application frame in a window"), std::string::npos)
        << Run("terrain").m_Output;
}

TEST_F(WindowedGame, ThePositionEditorOpensFromTheCommandLineAndEndsWithTheRun)
{
    EXPECT_EQ(Run("nudge").m_nExit, 0) << Run("nudge").m_Output;
    // The ordinary end: the frames counted and the logs named, as after every run.
    EXPECT_NE(Run("nudge").m_Output.find("ran 5 frames of the application frame in a window"), std::string::npos)
        << Run("nudge").m_Output;
}

TEST_F(WindowedGame, TheShownGameLeftAlonePausedEndsAsTheGameWithoutAScreen)
{
    std::string const Headless = PlayedDigestLine(Run("headless").m_Output);
    ASSERT_EQ(Headless.substr(0, 28), "played SRN: date 1453.5.30 d") << Run("headless").m_Output;
    EXPECT_EQ(PlayedDigestLine(Run("terrain").m_Output), Headless);
    EXPECT_EQ(PlayedDigestLine(Run("political").m_Output), Headless);
    EXPECT_EQ(PlayedDigestLine(Run("province").m_Output), Headless);
    EXPECT_EQ(PlayedDigestLine(Run("message").m_Output), Headless);
    // A saved game continued on the screen.
    std::string const LoadedHeadless = PlayedDigestLine(Run("loaded headless").m_Output);
    ASSERT_EQ(LoadedHeadless.substr(0, 28), "played SRN: date 1453.6.29 d") << Run("loaded headless").m_Output;
    EXPECT_EQ(Run("loaded").m_nExit, 0);
    EXPECT_EQ(PlayedDigestLine(Run("loaded").m_Output), LoadedHeadless) << Run("loaded").m_Output;
}

TEST_F(WindowedGame, APlayersScriptedSessionRunsTheGameAndItsCommandsReplayInTheSimulator)
{
    SWindowedRun const& Scripted = Run("scripted");
    ASSERT_EQ(Scripted.m_nExit, 0) << Scripted.m_Output;
    // The pause button let the days run, and what the game executed was written down.
    std::string const Date = WordAfter(Scripted.m_Output, "played SRN: date ");
    int32_t const nDays = DaysSinceStart(Date);
    EXPECT_GT(nDays, 0) << Scripted.m_Output;
    int32_t nCommands = -1;
    ASSERT_EQ(std::sscanf(WordAfter(Scripted.m_Output, "recorded ").c_str(), "%d", &nCommands), 1) << Scripted.m_Output;
    EXPECT_GT(nCommands, 0) << Scripted.m_Output;
    // The simulator takes every command of the log on its day and reaches the same date; what it took it writes
    // again as text.
    std::filesystem::path const Replayed = s_Folder / "replayed.commands";
    std::string const Simulate = "RZ5_CACHE_DIR=" + QuotedPath(s_Folder / "cache") + " " + RZ5_SIMULATOR +
                                 " --ai --play SRN --start 1453.5.30 --days " + std::to_string(std::max(nDays, 0)) +
                                 " --commands " + QuotedPath(s_Folder / "player.commands") +
                                 " --record-commands-text " + QuotedPath(Replayed) + " 2>&1";
    std::string Simulated;
    if (FILE* const pPipe = popen(Simulate.c_str(), "r"); pPipe != nullptr)
    {
        char Buffer[512];
        while (std::fgets(Buffer, sizeof(Buffer), pPipe) != nullptr)
        {
            Simulated += Buffer;
        }
        EXPECT_EQ(pclose(pPipe), 0) << Simulated;
    }
    EXPECT_EQ(WordAfter(Simulated, "date "), Date) << Simulated;
    EXPECT_EQ(Simulated.find("command log entry"), std::string::npos) << Simulated;
    // Both programs computed the same game: the screen changed it only through the commands it recorded.
    std::string const Played = WordAfter(Scripted.m_Output, Date + " digest ");
    EXPECT_EQ(Played.size(), 16u) << Scripted.m_Output;
    EXPECT_EQ(WordAfter(Simulated, "\ndigest "), Played) << Simulated;
    // The send-merchant button's click is in the log: one merchant of Serrance sent to the centre of trade seated in
    // the province its panel shows (26); nobody but the script plays Serrance.
    std::vector<std::string> const Sent = CommandsOf(support::ReadWholeFile(Replayed), "send_merchant");
    EXPECT_EQ(std::count_if(Sent.begin(), Sent.end(),
                            [](std::string const& Command) {
                                return Command.find("\ncountry=\"SRN\"\n") != std::string::npos &&
                                       Command.find("\nlocation=26\n") != std::string::npos;
                            }),
              1)
        << Sent.size() << " merchants sent in " << Replayed;
}

TEST_F(WindowedGame, TheScreenAtTheStartMatchesItsPicturesInTerrainAndPoliticalModeAndWithTheProvincePanel)
{
    for (char const* pKind : {"terrain", "political", "province"})
    {
        Mvask::SPicture Picture;
        ASSERT_TRUE(ReadTga(Screenshot(pKind, 1), Picture)) << pKind << ": " << Run(pKind).m_Output;
        EXPECT_EQ(Picture.m_nWidth, 1280);
        EXPECT_EQ(Picture.m_nHeight, 1024);
        // One request, one picture.
        EXPECT_FALSE(std::filesystem::exists(Screenshot(pKind, 2))) << pKind;
        Mvask::SPicture Half = HalfSize(Picture);
        if (std::string(pKind) == "province")
        {
            // The town under the province panel moves with the program's own clock (its camera and water): its
            // window is left out here; its pictures are compared on the test's clock with the panel's.
            BlankArea(Half, 8, 160, 252, 336);
        }
        Mvask::ExpectGolden(Half, std::string("ingame_start_") + pKind, "programs/rz5");
    }
}

TEST_F(WindowedGame, TheMessagePopupOverTheMapWithTheLogOpenMatchesItsPicture)
{
    // The popup's header and line inside its frame, the log's rows with their texts.
    Mvask::SPicture Picture;
    ASSERT_TRUE(ReadTga(Screenshot("message", 1), Picture)) << Run("message").m_Output;
    EXPECT_EQ(Picture.m_nWidth, 1280);
    EXPECT_EQ(Picture.m_nHeight, 1024);
    Mvask::ExpectGolden(HalfSize(Picture), "ingame_message_popup_log", "programs/rz5");
}

TEST(windowed_game_options, TheScreenOptionsRefuseWhatTheyCannotMean)
{
    char const* const Refused[] = {
        "--window 1280", "--window 0x1024", "--window 1280x", "--window x1024", "--window 99999x100",
        "--screenshot 0", "--screenshot -3", "--screenshot ten", "--map-mode 6", "--map-mode -1",
        "--still -1",     "--still 1.5",     "--frames 3 --window", "--select-province 0", "--select-province x",
        "--select-province -26", "--mouse 10", "--mouse 10,", "--mouse -1,5", "--mouse a,b",
        "--message GUARATOUS", "--message ,CRV", "--message GUARATOUS,", "--message",
        // Scripted input plays a game on a screen, and a played game records commands.
        "--play SRN --input /dev/null", "--record-commands /dev/null", "--input",
    };
    std::filesystem::path const Folder = support::ProcessFolderPath("windowed_game_options");
    for (char const* pArguments : Refused)
    {
        SWindowedRun const Run = RunWindowed(Folder, Folder / "cache", std::string("--headless ") + pArguments);
        EXPECT_EQ(Run.m_nExit, 2) << pArguments;
        EXPECT_EQ(Run.m_Output, "") << pArguments;
    }
    // A script with a bad line is refused before anything runs, saying where.
    support::WriteWholeFile(Folder / "bad.script", "1 move 1 2\n2 fly 3 4\n");
    SWindowedRun const Bad =
        RunWindowed(Folder, Folder / "cache", "--play SRN --input " + QuotedPath(Folder / "bad.script"));
    EXPECT_EQ(Bad.m_nExit, 2);
    EXPECT_NE(support::ReadWholeFile(Folder / "stderr.txt").find("--input: line 2: "), std::string::npos);
}
} // namespace
