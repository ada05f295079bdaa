// CInGameMusic: choosing, loading and playing the running game's tracks.
#include "game/session/ingamemusic.h"

#include <cmath>

#include "engine/app/music.h"
#include "engine/core/text.h"

char const* const CInGameMusic::TRACK_FILES[TRACK_COUNT] = {
    "music\\battleofdamascus.mp3",        "music\\chooseyourpath.mp3",       "music\\cityofjerusalem.mp3",
    "music\\mood_asongformerchants.mp3",  "music\\einekleinecourtmusik.mp3", "music\\emperoroftheselands.mp3",
    "music\\highlandwanderer.mp3",        "music\\mareatlanticum.mp3",       "music\\highlandwanderer.mp3",
    "music\\mood_discovernewland.mp3",    "music\\mood_nightoverourempire.mp3", "music\\parabellum.mp3",
    "music\\mood_landofglory.mp3",        "music\\swashbucklingprivateers.mp3", "music\\war_acrucevictoria.mp3",
    "music\\war_eastvswest.mp3",          "music\\war_acrucevictoria.mp3",   "music\\war_toconstantinople.mp3",
    "music\\prologue_zenovarium.mp3",     "music\\travelsouth.mp3",          "music\\somewhere.mp3",
};

// A track whose load failed is passed over until RETRY_SECONDS have gone by since that failure.
bool CInGameMusic::IsResting(int32_t track, double now) const
{
    size_t const index = static_cast<size_t>(track);
    return m_bFailed[index] && now - m_fFailedAt[index] < RETRY_SECONDS;
}

int32_t CInGameMusic::ChooseTrack(double now) const
{
    double const seconds = std::floor(now);
    // The search starts at the whole seconds of the clock modulo TRACK_COUNT: with now 45.7 and
    // TRACK_COUNT 21, it starts at 45 mod 21 = 3 and tries 3, 4, … wrapping round. A negative or
    // non-finite clock starts at 0.
    int32_t const start =
        std::isfinite(seconds) && seconds >= 0.0 ? static_cast<int32_t>(std::fmod(seconds, TRACK_COUNT)) : 0;
    for (int32_t step = 0; step < TRACK_COUNT; ++step)
    {
        int32_t const track = (start + step) % TRACK_COUNT;
        // The track just played is skipped, so the same track does not play twice running while
        // another can.
        if (track != m_nLastTrack && !IsResting(track, now))
        {
            return track;
        }
    }
    // Only the last one can play: it plays again.
    return m_nLastTrack >= 0 && !IsResting(m_nLastTrack, now) ? m_nLastTrack : -1;
}

void CInGameMusic::Step(double now, CMusic& music, bool mayPlay)
{
    // The first step stops whatever music is already playing before any track is chosen.
    if (m_nLastTrack == NO_FRAME_YET)
    {
        music.Stop();
        m_nLastTrack = NONE_CHOSEN;
    }
    // Nothing new starts while play is not allowed or the current song is still playing.
    if (!mayPlay || (music.IsRunning() && !music.HasFinishedPlaying()))
    {
        return;
    }
    int32_t const track = ChooseTrack(now);
    // -1 means every track is resting after a failed load.
    if (track < 0)
    {
        return;
    }
    size_t const index = static_cast<size_t>(track);
    if (!music.LoadSong(CString(TRACK_FILES[index])))
    {
        // The failure time starts this track's rest.
        m_bFailed[index] = true;
        m_fFailedAt[index] = now;
        return;
    }
    m_bFailed[index] = false;
    // Recording the track keeps the next choice from repeating it.
    m_nLastTrack = track;
    music.Play();
}
