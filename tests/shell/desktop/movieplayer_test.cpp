// Intro movies on this platform: every movie counts as missing, so the intro is skipped without a word.
#include <gtest/gtest.h>

#include "shell/desktop/movieplayer.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

TEST(movie_player, EveryMovieIsSkippedSilentlyAsIfItsFileWereMissing)
{
    // The file is written first so that Existing names a real file; the loop then demands the same
    // answers for it as for Missing.
    support::WriteWholeFile(support::FreshTestFolder() / "intro.mov", "moov");
    std::string const Existing = (support::TestFolder() / "intro.mov").string();
    std::string const Missing = (support::TestFolder() / "missing.mov").string();
    support::CLogRecorder Recorder;
    // Standard error is captured alongside the log recorder so the last two checks prove that no
    // path printed or logged anything.
    testing::internal::CaptureStderr();
    for (std::string const& Path : {Existing, Missing})
    {
        std::unique_ptr<CMoviePlayer> const pPlayer = CMoviePlayer::CreateMoviePlayer();
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPlayer->openFile(Path.c_str()), 0) << Path;
        EXPECT_FALSE(PlayIntroMovie(Path.c_str())) << Path;
    }
    EXPECT_FALSE(PlayIntroMovie(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Recorder.Lines().empty());
}

TEST(movie_player, ThePlayerInterfaceAloneCannotPlay)
{
    // The interface class used on its own: openFile and play answer -1, and the remaining calls
    // must simply return.
    CMoviePlayer Player;
    EXPECT_EQ(Player.openFile("intro.mov"), -1);
    EXPECT_EQ(Player.play(CMoviePlayer::SKIP_ANY_BUTTON), -1);
    Player.hideDesktop(true);
    Player.show();
    Player.showPoster();
    Player.sizeChanged();
}
