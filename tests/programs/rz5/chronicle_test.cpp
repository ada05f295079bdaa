// rz5 in a window over a century of the sample world: the save of a hundred years played by the computer opponents
// (tools/make-century-save.sh), loaded as Serrane and resigned by the player's clicks through the in-game menu and its
// dialog. The chronicle of Serrane's reigns shows and matches its pictures, taken as F11 takes them, at the top of its
// list and scrolled to its end; its Exit resets the game and leads back to the main menu, whose own exit button ends
// the run. The program runs once for the process;
// without a display the suite is skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/d3dx/goldensupport.h"
#include "support/display.h"
#include "support/scratchfolder.h"
#include "windowedrun.h"

namespace
{
// The frames of the run at most; the main menu's exit button ends it before.
constexpr int32_t RESIGN_RUN_FRAMES = 120;
// The frame whose click on the main menu's exit button ends the run.
constexpr int32_t RESIGN_RUN_LAST_CLICK = 92;
constexpr int32_t RESIGN_WINDOW_WIDTH = 1280;
constexpr int32_t RESIGN_WINDOW_HEIGHT = 1024;

// The player's clicks on a window of 1280 x 1024, once the screen takes input: the menu bar's menu button, the menu's
// resign button, the resign dialog's agree button; the chronicle's picture with the pointer away from its window, the
// wheel turned down over its list to the last reign and a second picture; the chronicle's Exit; the main menu's exit
// button.
char const RESIGN_SCRIPT[] = "# the in-game menu, its resign button and the dialog's agreement\n"
                             "20 move 24 980\n21 press left 24 980\n22 release left 24 980\n"
                             "30 move 764 552\n31 press left 764 552\n32 release left 764 552\n"
                             "40 move 550 744\n41 press left 550 744\n42 release left 550 744\n"
                             "# the chronicle's first reigns, then its last ones\n"
                             "50 move 4 4\n55 key F11\n"
                             "57 move 600 600\n58 wheel -100\n62 move 4 4\n68 key F11\n"
                             "# its Exit, then the main menu's exit button\n"
                             "75 move 640 782\n76 press left 640 782\n77 release left 640 782\n"
                             "90 move 640 636\n91 press left 640 636\n92 release left 640 636\n";

// The frames the program reports it ran; -1 without its closing line.
int32_t FramesRun(std::string const& Output)
{
    size_t const nAt = Output.find("ran ");
    int nFrames = -1;
    if (nAt == std::string::npos || std::sscanf(Output.c_str() + nAt, "ran %d frames", &nFrames) != 1)
    {
        return -1;
    }
    return nFrames;
}

class ChronicleAfterResign : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bResignDisplay = support::HasDisplay();
        if (!s_bResignDisplay)
        {
            return;
        }
        s_ResignFolder = support::ProcessFolderPath("chronicle_after_resign");
        std::filesystem::create_directories(s_ResignFolder);
        support::WriteWholeFile(s_ResignFolder / "resign.script", RESIGN_SCRIPT);
        std::filesystem::path const Save =
            std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / "programs" / "rz5" / "data" / "century.rz5";
        s_ResignRun = windowedrun::RunWindowed(
            s_ResignFolder / "user", support::SharedMapCacheFolder(),
            "--play SRN --load " + windowedrun::QuotedPath(Save) + " --window " + std::to_string(RESIGN_WINDOW_WIDTH) +
                "x" + std::to_string(RESIGN_WINDOW_HEIGHT) + " --frames " + std::to_string(RESIGN_RUN_FRAMES) +
                " --still 40 --input " + windowedrun::QuotedPath(s_ResignFolder / "resign.script"));
    }
    void SetUp() override
    {
        if (!s_bResignDisplay)
        {
            GTEST_SKIP() << "no display";
        }
    }
    static std::filesystem::path ResignScreenshot(int32_t nNumber)
    {
        return s_ResignFolder / "user" / "Screenshots" / ("RZ5_" + std::to_string(nNumber) + ".tga");
    }

    static inline bool s_bResignDisplay = false;
    static inline std::filesystem::path s_ResignFolder;
    static inline windowedrun::SWindowedRun s_ResignRun;
};

TEST_F(ChronicleAfterResign, TheChronicleOfAResignedCenturyMatchesItsPicturesAtItsFirstAndItsLastReigns)
{
    // The chronicle's window of 800 x 600 centred on the screen, with a margin around it, in the window's full size:
    // the reigns of a century, its monarchs, regents and wars, from the first shown to the one that goes on.
    char const* const Goldens[] = {"chronicle_after_resign", "chronicle_after_resign_last_reigns"};
    for (int32_t nNumber = 1; nNumber <= 2; ++nNumber)
    {
        Mvask::SPicture Picture;
        ASSERT_TRUE(windowedrun::ReadTga(ResignScreenshot(nNumber), Picture))
            << nNumber << ": " << s_ResignRun.m_Output
            << support::ReadWholeFile(s_ResignFolder / "user" / "stderr.txt");
        ASSERT_EQ(Picture.m_nWidth, RESIGN_WINDOW_WIDTH);
        ASSERT_EQ(Picture.m_nHeight, RESIGN_WINDOW_HEIGHT);
        Mvask::SPicture const Window = Mvask::CropPicture(Picture, (RESIGN_WINDOW_WIDTH - 800) / 2 - 10,
                                                          (RESIGN_WINDOW_HEIGHT - 600) / 2 - 10, 820, 620);
        Mvask::ExpectGolden(Window, Goldens[nNumber - 1], "programs/rz5");
    }
    // One request, one picture.
    EXPECT_FALSE(std::filesystem::exists(ResignScreenshot(3)));
}

TEST_F(ChronicleAfterResign, ExitResetsTheGameAndTheMainMenuThatFollowsEndsTheRun)
{
    EXPECT_EQ(s_ResignRun.m_nExit, 0) << s_ResignRun.m_Output;
    // The main menu took the last click: the run ended there, before its frames were spent.
    int32_t const nFrames = FramesRun(s_ResignRun.m_Output);
    EXPECT_GE(nFrames, RESIGN_RUN_LAST_CLICK) << s_ResignRun.m_Output;
    EXPECT_LT(nFrames, RESIGN_RUN_FRAMES) << s_ResignRun.m_Output;
    EXPECT_NE(s_ResignRun.m_Output.find("in a window"), std::string::npos) << s_ResignRun.m_Output;
    // The played game was reset by the chronicle's Exit: no played game is left to report.
    EXPECT_EQ(s_ResignRun.m_Output.find("played SRN"), std::string::npos) << s_ResignRun.m_Output;
}
} // namespace
