// The platform's silent players: sound slots, volumes, fades and repeats, and the music player's play list.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/music.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "port/platform/files.h"
#include "engine/app/simplemusic.h"
#include "engine/app/simplesound.h"
#include "support/scratchfolder.h"

namespace
{
// A scratch data folder holding the sample files the players open.
class silent_players : public ::testing::Test
{
protected:
    // Builds a fresh data folder with sound and music subfolders and makes it the data folder.
    // Each sample file holds only a few bytes, since the silent players just need the files to
    // exist and open.
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        ASSERT_TRUE(std::filesystem::create_directories(m_Folder / "sound"));
        std::filesystem::create_directories(m_Folder / "music");
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        for (char const* pName : { "sound/a.wav", "sound/b.wav", "music/a.ogg", "music/b.ogg", "music/c.ogg" })
        {
            std::ofstream(m_Folder / pName, std::ios::binary) << "RIFF";
        }
    }

    // The music tests set a play list into the shared CMusic::_SongNames, so it is cleared here to
    // keep later tests independent.
    void TearDown() override { CMusic::_SongNames = Cfilelist(); }

    std::filesystem::path m_Folder;
};

// A sound loaded into slot 1, playing at full volume.
CSimpleSound& PlayingSound(CSimpleSound& Sound, EPlayType eType = PLAY_ONCE)
{
    // A pan of 128 is the centre: Pan maps 128 to balance 0, as 200 → 72 and 0 → -128 show further
    // down.
    EXPECT_TRUE(Sound.AddSound(1, "sound/a.wav", VOICES_MULTIPLE));
    Sound.Play(1, eType, CSound::FULL_VOLUME, 128);
    return Sound;
}
} // namespace

// Valid slots are 0 to 127. The test expects "Sound\\B.wav" to load from the file written as
// sound/b.wav, so a name with backslashes and different letter case still opens.
TEST_F(silent_players, a_sound_loads_only_into_the_128_slots_and_only_from_a_file_that_opens)
{
    CSimpleSound Sound;
    EXPECT_TRUE(Sound.AddSound(0, "sound/a.wav", VOICES_SINGLE));
    EXPECT_TRUE(Sound.AddSound(127, "Sound\\B.wav", VOICES_MULTIPLE));
    EXPECT_FALSE(Sound.AddSound(5, "sound/missing.wav", VOICES_MULTIPLE));
    EXPECT_FALSE(Sound.AddSound(128, "sound/a.wav", VOICES_MULTIPLE));
    EXPECT_FALSE(Sound.AddSound(-1, "sound/a.wav", VOICES_MULTIPLE));

    // A failed load leaves slot 5 present but unloaded. GetSlot gives nullptr only for ids outside
    // 0 to 127.
    ASSERT_NE(Sound.GetSlot(0), nullptr);
    EXPECT_TRUE(Sound.GetSlot(0)->m_bLoaded);
    EXPECT_EQ(Sound.GetSlot(0)->m_eVoices, VOICES_SINGLE);
    EXPECT_TRUE(Sound.GetSlot(127)->m_bLoaded);
    EXPECT_FALSE(Sound.GetSlot(5)->m_bLoaded);
    EXPECT_EQ(Sound.GetSlot(128), nullptr);
    EXPECT_EQ(Sound.GetSlot(-1), nullptr);

    Sound.RemoveSound(0);
    EXPECT_FALSE(Sound.GetSlot(0)->m_bLoaded);
    // The record still holds the AddSound after RemoveSound. Its last field is the voices value, 0
    // for VOICES_SINGLE.
    EXPECT_EQ(Sound.GetRecord().front(), "AddSound 0 sound/a.wav 0");
}

TEST_F(silent_players, playing_sets_the_volume_within_range_and_starts_the_sound_again)
{
    struct SCase
    {
        int m_nVolume;
        int m_nStored;
    };
    CSimpleSound Sound;
    ASSERT_TRUE(Sound.AddSound(2, "sound/a.wav", VOICES_MULTIPLE));
    int nStarts = 0;
    // The volume is clamped to 0..10000 (12000 → 10000, -3 → 0). Every Play restarts the slot and
    // bumps m_nStarts. The pan argument 7 leaves the balance at 0.
    for (SCase const Case : { SCase{ 4000, 4000 }, SCase{ 12000, 10000 }, SCase{ -3, 0 } })
    {
        Sound.Play(2, PLAY_ONCE, Case.m_nVolume, 7);
        EXPECT_EQ(Sound.GetSlot(2)->m_nVolume, Case.m_nStored) << Case.m_nVolume;
        EXPECT_EQ(Sound.GetSlot(2)->m_nStarts, ++nStarts);
        EXPECT_EQ(Sound.GetSlot(2)->m_nBalance, 0) << "the pan of a play is not applied";
        EXPECT_TRUE(Sound.IsPlaying(2));
    }
    // Unloaded slots and ids outside the slots play nothing.
    Sound.Play(3, PLAY_ONCE, 100, 128);
    Sound.Play(500, PLAY_ONCE, 100, 128);
    EXPECT_FALSE(Sound.IsPlaying(3));
    EXPECT_FALSE(Sound.IsPlaying(500));
}

TEST_F(silent_players, a_percentage_becomes_the_volume_of_plain_plays_and_of_every_slot)
{
    struct SCase
    {
        int m_nPercent;
        int m_nVolume;
    };
    CSimpleSound Sound;
    ASSERT_TRUE(Sound.AddSound(4, "sound/a.wav", VOICES_MULTIPLE));
    // A percentage is scaled by 100 and clamped, so 50 → 5000 and 150 → 10000. It is written to
    // the player volume and to every slot, loaded (4) or not (90).
    for (SCase const Case : { SCase{ 50, 5000 }, SCase{ 100, 10000 }, SCase{ 150, 10000 }, SCase{ -5, 0 } })
    {
        Sound.Volume(Case.m_nPercent);
        EXPECT_EQ(Sound.GetVolume(), Case.m_nVolume) << Case.m_nPercent;
        EXPECT_EQ(Sound.GetSlot(4)->m_nVolume, Case.m_nVolume) << Case.m_nPercent;
        EXPECT_EQ(Sound.GetSlot(90)->m_nVolume, Case.m_nVolume) << Case.m_nPercent;
    }
    Sound.Volume(30);
    Sound.Play(4);
    // Play with only an id uses the current player volume, 3000 from 30%, and pan 128, which is
    // what the record logs.
    EXPECT_EQ(Sound.GetRecord().back(), "Play 4 0 3000 128");
}

TEST_F(silent_players, the_master_volume_passes_its_fourth_root_and_no_sound_below_zero)
{
    struct SCase
    {
        float m_fMaster;
        int m_nVolume;
    };
    // The stored volume is 10000 times the fourth root of the master value, clamped to 0..10000.
    // For example, 0.5 gives 0.8409, which is expected as 8400. Negatives and NaN give 0, while
    // values above 1 and infinity give 10000.
    SCase const Cases[] = {
        { 1.0f, 10000 },
        { 0.5f, 8400 },     // 0.5 ^ 0.25 = 0.8409
        { 0.0625f, 5000 },  // 0.0625 ^ 0.25 = 0.5
        { 0.0f, 0 },
        { -0.25f, 0 },
        { -1.0f, 0 },
        { 4.0f, 10000 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 10000 },
    };
    for (SCase const& Case : Cases)
    {
        CSimpleSound Sound;
        Sound.Volume(Case.m_fMaster);
        EXPECT_EQ(Sound.GetVolume(), Case.m_nVolume) << Case.m_fMaster;
    }
}

TEST_F(silent_players, volume_changes_pan_and_pitch_act_on_one_slot)
{
    CSimpleSound Sound;
    PlayingSound(Sound);
    // ModifyVolume scales by a percentage and clamps: 50% of 8000 is 4000, 400% of 4000 would be
    // 16000 but gives 10000, and -10% gives 0.
    Sound.Volume(1, 8000);
    Sound.ModifyVolume(50, 1);
    EXPECT_EQ(Sound.GetSlot(1)->m_nVolume, 4000);
    Sound.ModifyVolume(400, 1);
    EXPECT_EQ(Sound.GetSlot(1)->m_nVolume, 10000) << "at most full volume";
    Sound.ModifyVolume(-10, 1);
    EXPECT_EQ(Sound.GetSlot(1)->m_nVolume, 0);
    Sound.Pan(1, 200);
    EXPECT_EQ(Sound.GetSlot(1)->m_nBalance, 72);
    Sound.Pan(1, 0);
    EXPECT_EQ(Sound.GetSlot(1)->m_nBalance, -128);
    Sound.Pitch(1, 3);
    // Slot 300 is outside the slots, so this call only leaves its record entry.
    Sound.ModifyVolume(50, 300);
    EXPECT_EQ(Sound.GetRecord().back(), "ModifyVolume 50 300");
}

TEST_F(silent_players, a_fading_sound_loses_a_third_of_half_the_scale_a_second_and_then_stops)
{
    // Update(10) sets the clock before Fadeout starts. The fade level drops from 256 at 256/6 per
    // second, so 3 s reaches 128 at time 13, 5 s leaves about 42.7 at time 15, and 6.5 s passes
    // zero at 16.5, which stops the sound. The stop also cancels the repeat.
    CSimpleSound Sound;
    PlayingSound(Sound, PLAY_REPEAT);
    Sound.Update(10.0f);
    Sound.Fadeout(1);
    EXPECT_TRUE(Sound.IsFading(1));
    Sound.Update(13.0f);
    EXPECT_FLOAT_EQ(Sound.GetSlot(1)->m_fFadeLevel, 128.0f);
    EXPECT_TRUE(Sound.IsPlaying(1));
    Sound.Update(15.0f);
    EXPECT_TRUE(Sound.IsFading(1));
    Sound.Update(16.5f);
    EXPECT_FALSE(Sound.IsPlaying(1));
    EXPECT_FALSE(Sound.IsFading(1));
    Sound.Update(20.0f);
    EXPECT_FALSE(Sound.IsPlaying(1)) << "a faded-out repeating sound does not come back";
}

TEST_F(silent_players, the_clock_going_back_or_no_number_lowers_nothing)
{
    // The step back from 10 to 5 lowers nothing but moves the reference to 5, and NaN changes
    // neither the reference nor the level. The 3 s from 5 to 8 then halves the level to 128. All
    // four Update calls are counted, including the ignored ones.
    CSimpleSound Sound;
    PlayingSound(Sound);
    Sound.Update(10.0f);
    Sound.Fadeout(1);
    Sound.Update(5.0f);
    Sound.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Sound.GetSlot(1)->m_fFadeLevel, 256.0f);
    Sound.Update(8.0f);
    EXPECT_FLOAT_EQ(Sound.GetSlot(1)->m_fFadeLevel, 128.0f);
    EXPECT_EQ(Sound.GetUpdateCount(), 4);
}

TEST_F(silent_players, a_repeating_sound_starts_again_when_it_ends_and_a_single_play_stays_ended)
{
    // EndSound stands in for a sound reaching its end. The next Update restarts a PLAY_REPEAT
    // slot, so its start count becomes 2, while a PLAY_ONCE slot stays ended. Stop clears the
    // repeat, so later updates do not restart it.
    CSimpleSound Sound;
    ASSERT_TRUE(Sound.AddSound(1, "sound/a.wav", VOICES_MULTIPLE));
    ASSERT_TRUE(Sound.AddSound(2, "sound/b.wav", VOICES_MULTIPLE));
    Sound.Play(1, PLAY_REPEAT);
    Sound.Play(2, PLAY_ONCE);
    Sound.EndSound(1);
    Sound.EndSound(2);
    EXPECT_FALSE(Sound.IsPlaying(1));
    EXPECT_FALSE(Sound.IsPlaying(2));
    Sound.Update(1.0f);
    EXPECT_TRUE(Sound.IsPlaying(1));
    EXPECT_EQ(Sound.GetSlot(1)->m_nStarts, 2);
    EXPECT_FALSE(Sound.IsPlaying(2));

    Sound.Stop(1);
    Sound.Update(2.0f);
    EXPECT_FALSE(Sound.IsPlaying(1)) << "a stopped sound does not repeat";
}

TEST_F(silent_players, a_paused_sound_is_not_playing_until_resumed)
{
    CSimpleSound Sound;
    PlayingSound(Sound);
    Sound.Pause(1);
    EXPECT_FALSE(Sound.IsPlaying(1));
    Sound.Resume(1);
    EXPECT_TRUE(Sound.IsPlaying(1));
}

TEST_F(silent_players, the_music_player_walks_the_play_list_and_keeps_what_it_was_asked)
{
    // With an empty play list, LoadFirst and SwitchSong load nothing and leave the record empty.
    CSimpleMusic Music;
    Music.LoadFirst();
    Music.SwitchSong();
    EXPECT_TRUE(Music.GetRecord().empty()) << "an empty play list loads nothing";

    std::ofstream(m_Folder / "songs.txt") << "dir = \"music/\" file = \"a.ogg\" file = \"b.ogg\" file = \"c.ogg\"\n";
    Cfilelist List;
    {
        // The list is read from songs.txt in the data folder through a lexer, and the reader's
        // state is checked before the list is handed to the player.
        CReader Reader(new CTextLexer(CString("songs.txt")), CString("UNNAMED_SESSION"));
        List.Read(Reader);
        ASSERT_TRUE(Reader.IsOk());
    }
    Music.SetPlayList(List);
    // LoadFirst loads name 0, then each SwitchSong takes the next name and wraps after the last
    // one: b, c, a, b.
    Music.LoadFirst();
    EXPECT_EQ(std::string(Music.GetSong().GetCharPtr()), "music/a.ogg");
    std::vector<std::string> Songs;
    for (int i = 0; i < 4; ++i)
    {
        Music.SwitchSong();
        Songs.push_back(Music.GetSong().GetCharPtr());
    }
    EXPECT_EQ(Songs, (std::vector<std::string>{ "music/b.ogg", "music/c.ogg", "music/a.ogg", "music/b.ogg" }));
    EXPECT_EQ(Music.GetRecord().front(), "LoadSong music/a.ogg");
    EXPECT_TRUE(Music.IsLoaded());
}

TEST_F(silent_players, a_song_plays_once_loaded_and_reports_its_end)
{
    CSimpleMusic Music;
    // A song that fails to load cannot play. After a successful load, the song is still not
    // running until Play. EndSong marks it finished and not running, and a later Play clears the
    // finished flag again.
    EXPECT_FALSE(Music.LoadSong("music/missing.ogg"));
    EXPECT_FALSE(Music.Play());
    EXPECT_FALSE(Music.IsRunning());

    ASSERT_TRUE(Music.LoadSong("music/a.ogg"));
    EXPECT_FALSE(Music.IsRunning());
    EXPECT_TRUE(Music.Play());
    EXPECT_TRUE(Music.IsRunning());
    EXPECT_TRUE(Music.Pause());
    EXPECT_FALSE(Music.IsRunning());
    EXPECT_TRUE(Music.Play());
    EXPECT_FALSE(Music.HasFinishedPlaying());
    Music.EndSong();
    EXPECT_TRUE(Music.HasFinishedPlaying());
    EXPECT_FALSE(Music.IsRunning());
    EXPECT_TRUE(Music.Play());
    EXPECT_FALSE(Music.HasFinishedPlaying());
    EXPECT_TRUE(Music.Stop());
    EXPECT_FALSE(Music.IsRunning());
}

TEST_F(silent_players, the_music_volume_follows_the_loudness_from_silent_to_full)
{
    struct SCase
    {
        float m_fVolume;
        int32_t m_nVolume;
    };
    // The float volume maps to 2000·log10(v), so 0.1 → -2000 and 0.01 → -4000. The result is
    // clamped to -10000..0, so 1e-9 (which would be -18000), 0, negatives and NaN give -10000, and
    // values above 1 give 0.
    SCase const Cases[] = {
        { 1.0f, 0 },
        { 0.1f, -2000 },
        { 0.01f, -4000 },
        { 0.0f, -10000 },
        { -0.5f, -10000 },
        { 1e-9f, -10000 },
        { 3.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), -10000 },
    };
    for (SCase const& Case : Cases)
    {
        CSimpleMusic Music;
        EXPECT_TRUE(Music.SetVolume(Case.m_fVolume));
        EXPECT_NEAR(Music.GetVolume(), Case.m_nVolume, 1) << Case.m_fVolume;
    }
    CSimpleMusic Music;
    // The integer overload stores the value directly but clamps above 0, so 300 becomes 0. The
    // balance is clamped too, here -20000 to -10000.
    Music.SetVolume(int32_t(-2500));
    EXPECT_EQ(Music.GetVolume(), -2500);
    Music.SetVolume(int32_t(300));
    EXPECT_EQ(Music.GetVolume(), 0);
    Music.SetBalance(-20000);
    EXPECT_EQ(Music.GetBalance(), -10000);
}
