// Intro movies: the player the game's start-up asks for; this platform plays none.
#include "shell/desktop/movieplayer.h"

CMoviePlayer::~CMoviePlayer() = default;

int32_t CMoviePlayer::openFile(char const* /*pPath*/)
{
    return -1;
}

void CMoviePlayer::hideDesktop(bool /*bHide*/)
{
}

void CMoviePlayer::show()
{
}

void CMoviePlayer::showPoster()
{
}

int32_t CMoviePlayer::play(uint32_t /*nSkipMask*/)
{
    return -1;
}

void CMoviePlayer::sizeChanged()
{
}

std::unique_ptr<CMoviePlayer> CMoviePlayer::CreateMoviePlayer()
{
    return std::make_unique<CNoMoviePlayer>();
}

int32_t CNoMoviePlayer::openFile(char const* /*pPath*/)
{
    return 0;
}

bool PlayIntroMovie(char const* pPath)
{
    std::unique_ptr<CMoviePlayer> const pPlayer = CMoviePlayer::CreateMoviePlayer();
    if (pPlayer->openFile(pPath) <= 0)
    {
        return false;
    }
    return pPlayer->play(CMoviePlayer::SKIP_ANY_BUTTON) >= 0;
}
