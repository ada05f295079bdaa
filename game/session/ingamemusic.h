// CInGameMusic: the running game's choice of music tracks, made without waiting and without retrying a track that
// failed to load too soon.
#pragma once

#include <array>
#include <cstdint>

class CMusic;

// One track at a time: when the music is not running or has finished, the
// next track is the clock's whole seconds modulo the number of tracks, or
// the first after it that differs from the last one played; tracks that
// failed to load are passed over for RETRY_SECONDS. With no track loadable
// the step does nothing.
class CInGameMusic
{
public:
    static constexpr int32_t TRACK_COUNT = 21;
    static constexpr double RETRY_SECONDS = 60.0;
    // The track files, by number; two titles occur twice.
    static char const* const TRACK_FILES[TRACK_COUNT];
    // Before the first in-game frame.
    static constexpr int32_t NO_FRAME_YET = -1;
    // After it, until a track is chosen.
    static constexpr int32_t NONE_CHOSEN = -2;

    // One frame: the first stops what the front end played; then, when the music may play (sound on and a usable
    // device) and nothing runs, the next track is loaded and played.
    void Step(double now, CMusic& music, bool mayPlay);
    // The track to try at the time; -1 when every track failed within the retry time.
    int32_t ChooseTrack(double now) const;
    int32_t GetLastTrack() const { return m_nLastTrack; }

private:
    bool IsResting(int32_t track, double now) const;

    int32_t m_nLastTrack = NO_FRAME_YET;
    std::array<bool, TRACK_COUNT> m_bFailed{};
    std::array<double, TRACK_COUNT> m_fFailedAt{};
};
