// The running game's music: a track chosen without waiting, failed tracks rested, and nothing at all to play.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/app/music.h"
#include "game/session/ingamemusic.h"

namespace
{
// A player whose tracks load when their file is in the set, and which runs a track until told it finished.
class CScriptedMusic : public CNullMusic
{
public:
    bool LoadSong(CString Name) override
    {
        m_Loads.push_back(Name.GetCharPtr());
        return m_Loadable.count(Name.GetCharPtr()) != 0;
    }
    bool Play() override
    {
        m_bRunning = true;
        ++m_nPlays;
        return true;
    }
    bool Stop() override
    {
        m_bRunning = false;
        ++m_nStops;
        return true;
    }
    bool IsRunning() override { return m_bRunning; }
    bool HasFinishedPlaying() override { return !m_bRunning; }

    std::set<std::string> m_Loadable;
    std::vector<std::string> m_Loads;
    bool m_bRunning = false;
    int m_nPlays = 0;
    int m_nStops = 0;
};
} // namespace

TEST(ingame_music, TheFirstFrameStopsTheMusicAndATrackIsChosenAtOnceNeverTheLastAgain)
{
    CScriptedMusic music;
    for (char const* pFile : CInGameMusic::TRACK_FILES)
    {
        music.m_Loadable.insert(pFile);
    }
    CInGameMusic choice;
    // The same whole second every frame: the choice moves on instead of waiting for the clock.
    choice.Step(42.25, music, true);
    EXPECT_EQ(music.m_nStops, 1);
    EXPECT_EQ(choice.GetLastTrack(), 42 % CInGameMusic::TRACK_COUNT);
    EXPECT_EQ(music.m_nPlays, 1);
    choice.Step(42.5, music, true);
    EXPECT_EQ(music.m_nPlays, 1);
    music.m_bRunning = false;
    choice.Step(42.75, music, true);
    EXPECT_EQ(choice.GetLastTrack(), 42 % CInGameMusic::TRACK_COUNT + 1);
    EXPECT_EQ(music.m_nStops, 1);
    // Sound off or no device: nothing loads.
    music.m_bRunning = false;
    choice.Step(50.0, music, false);
    EXPECT_EQ(music.m_Loads.size(), 2u);
}

TEST(ingame_music, AFailedTrackRestsAndWithNoTrackLoadableTheStepIdles)
{
    CScriptedMusic music;
    CInGameMusic choice;
    // Nothing loads: one attempt per frame until every track rests, then none.
    for (int32_t frame = 0; frame < 3 * CInGameMusic::TRACK_COUNT; ++frame)
    {
        choice.Step(10.0 + frame * 0.01, music, true);
    }
    EXPECT_EQ(music.m_Loads.size(), static_cast<size_t>(CInGameMusic::TRACK_COUNT));
    EXPECT_EQ(choice.ChooseTrack(20.0), -1);
    EXPECT_EQ(music.m_nPlays, 0);
    // A while later the tracks are tried again; one that loads now plays.
    music.m_Loadable.insert(CInGameMusic::TRACK_FILES[5]);
    for (int32_t frame = 0; frame < CInGameMusic::TRACK_COUNT && music.m_nPlays == 0; ++frame)
    {
        choice.Step(10.0 + CInGameMusic::RETRY_SECONDS + 1.0, music, true);
    }
    EXPECT_EQ(music.m_nPlays, 1);
    EXPECT_EQ(choice.GetLastTrack(), 5);
    // The only loadable track plays again when it has finished.
    music.m_bRunning = false;
    for (int32_t frame = 0; frame < CInGameMusic::TRACK_COUNT + 1 && music.m_nPlays == 1; ++frame)
    {
        choice.Step(200.0 + frame, music, true);
    }
    EXPECT_EQ(music.m_nPlays, 2);
    EXPECT_EQ(choice.GetLastTrack(), 5);
}

TEST(ingame_music, ClockValuesOutsideTheDayStillChooseATrack)
{
    CInGameMusic choice;
    for (double const now : { -5.0, 0.0, 1e300, std::numeric_limits<double>::quiet_NaN() })
    {
        int32_t const track = choice.ChooseTrack(now);
        EXPECT_GE(track, 0) << now;
        EXPECT_LT(track, CInGameMusic::TRACK_COUNT) << now;
    }
}
