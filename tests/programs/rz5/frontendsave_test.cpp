// rz5 in a window without a game asked for: the player clicks his way from the main menu to the saved games of the
// setup screen, ticks a save and starts it. The game the program then plays is the save's, on the save's date, the
// same game as the simulator that wrote the save left. Without a display the test is skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/display.h"
#include "support/scratchfolder.h"
#include "windowedrun.h"

namespace
{
// The clicks at 1280 x 1024, each a move, a press and a release a frame apart once the main menu takes input: the
// menu's Single player, the setup screen's saved-games tab, the box of the first (the only) save, and Start.
char const SAVED_GAME_SCRIPT[] = "# Single player\n"
                                 "20 move 640 420\n21 press left 640 420\n22 release left 640 420\n"
                                 "# the saved games\n"
                                 "26 move 555 267\n27 press left 555 267\n28 release left 555 267\n"
                                 "# the save's box\n"
                                 "32 move 366 301\n33 press left 366 301\n34 release left 366 301\n"
                                 "# Start\n"
                                 "40 move 470 771\n41 press left 470 771\n42 release left 470 771\n";
} // namespace

TEST(front_end_saved_game, AGameStartedFromASaveChosenOnTheSetupScreenIsTheSaveOnItsDate)
{
    if (!support::HasDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    std::filesystem::path const Folder = support::ProcessFolderPath("front_end_saved_game");
    std::filesystem::path const User = Folder / "user";
    std::filesystem::path const Cache = Folder / "cache";
    std::filesystem::create_directories(User / "saves");
    // A month of Serrane's game, saved as text where the program lists its saves.
    std::string const Simulate = "RZ5_CACHE_DIR=" + windowedrun::QuotedPath(Cache) + " " + RZ5_SIMULATOR +
                                 " --play SRN --days 30 --save-text " +
                                 windowedrun::QuotedPath(User / "saves" / "month.rz5") + " 2>&1";
    std::string Simulated;
    if (FILE* const pPipe = popen(Simulate.c_str(), "r"); pPipe != nullptr)
    {
        char Buffer[512];
        while (std::fgets(Buffer, sizeof(Buffer), pPipe) != nullptr)
        {
            Simulated += Buffer;
        }
        ASSERT_EQ(pclose(pPipe), 0) << Simulated;
    }
    std::string const SavedDate = windowedrun::WordAfter(Simulated, "date ");
    std::string const SavedDigest = windowedrun::WordAfter(Simulated, "\ndigest ");
    ASSERT_EQ(SavedDate, "1453.6.29") << Simulated;
    ASSERT_EQ(SavedDigest.size(), 16u) << Simulated;

    support::WriteWholeFile(Folder / "saved_game.script", SAVED_GAME_SCRIPT);
    windowedrun::SWindowedRun const Run = windowedrun::RunWindowed(
        User, Cache, "--window 1280x1024 --frames 60 --input " + windowedrun::QuotedPath(Folder / "saved_game.script"));
    ASSERT_EQ(Run.m_nExit, 0) << Run.m_Output << support::ReadWholeFile(User / "stderr.txt");
    // The front end handed the game over: the program played Serrane from the save, paused on its date.
    EXPECT_EQ(windowedrun::WordAfter(Run.m_Output, "played SRN: date "), SavedDate) << Run.m_Output;
    EXPECT_EQ(windowedrun::WordAfter(Run.m_Output, SavedDate + " digest "), SavedDigest) << Run.m_Output;
}
