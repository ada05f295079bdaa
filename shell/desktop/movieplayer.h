// Intro movies: the player the game's start-up asks for; this platform plays none.
#pragma once

#include <cstdint>
#include <memory>

// The movie player as the game uses it: one player per movie, opened, played
// when it opened, then deleted. The interface's own answers are those of a
// player that cannot play: -1 from openFile and play.
class CMoviePlayer
{
public:
    // Skip masks of play: which mouse buttons end the movie early.
    static constexpr uint32_t SKIP_ANY_BUTTON = 31;

    CMoviePlayer() = default;
    CMoviePlayer(CMoviePlayer const&) = delete;
    CMoviePlayer& operator=(CMoviePlayer const&) = delete;
    virtual ~CMoviePlayer();

    // 1 when the movie is open, 0 when the file is missing, -1 on any other failure.
    virtual int32_t openFile(char const* pPath);
    virtual void hideDesktop(bool bHide);
    virtual void show();
    virtual void showPoster();
    // 1 when the movie played to its end, 0 when skipped, -1 when it cannot start.
    virtual int32_t play(uint32_t nSkipMask);
    virtual void sizeChanged();

    // The platform's player; the caller owns it.
    static std::unique_ptr<CMoviePlayer> CreateMoviePlayer();
};

// Movies are not played on this platform: every file counts as missing, so
// that the game skips its intro without a word.
class CNoMoviePlayer : public CMoviePlayer
{
public:
    // Always 0, the answer for a missing file.
    int32_t openFile(char const* pPath) override;
};

// What the game's start-up does for each intro movie: makes a player, opens
// the file and plays it when it opened. True when a movie played.
bool PlayIntroMovie(char const* pPath);
