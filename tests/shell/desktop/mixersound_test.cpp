// The players over SDL2_mixer on its dummy driver: effects, MP3 and OGG songs play, pause and resume.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>

#include "engine/app/clipsound.h"
#include "shell/desktop/mixersound.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"

namespace
{
// Appends the low nBytes bytes of nValue, least significant first, as WAV header fields need. For
// example, 16 in 4 bytes appends 10 00 00 00.
void PutLittleEndian(std::string& Bytes, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        Bytes.push_back(static_cast<char>((nValue >> (8 * i)) & 0xFFu));
    }
}

// A WAV of 8-bit mono samples at 8 kHz: a quiet square wave of the seconds.
std::string SquareWaveWav(int nSeconds)
{
    uint32_t const nRate = 8000;
    // At 8000 samples a second, 10 seconds is 80000 one-byte samples.
    uint32_t const nSamples = nRate * static_cast<uint32_t>(nSeconds);
    std::string Bytes = "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus the sample data.
    PutLittleEndian(Bytes, 36 + nSamples, 4);
    Bytes += "WAVEfmt ";
    // The fmt chunk is 16 bytes long.
    PutLittleEndian(Bytes, 16, 4);
    PutLittleEndian(Bytes, 1, 2); // PCM
    PutLittleEndian(Bytes, 1, 2); // mono
    PutLittleEndian(Bytes, nRate, 4);
    PutLittleEndian(Bytes, nRate, 4); // bytes a second
    PutLittleEndian(Bytes, 1, 2);     // bytes a frame
    PutLittleEndian(Bytes, 8, 2);     // bits a sample
    Bytes += "data";
    PutLittleEndian(Bytes, nSamples, 4);
    for (uint32_t i = 0; i < nSamples; ++i)
    {
        // The level flips every 20 samples between two values 8 either side of the 8-bit midpoint
        // 0x80. A 40-sample period at 8 kHz is 200 Hz.
        Bytes.push_back(static_cast<char>((i / 20) % 2 == 0 ? 0x88 : 0x78));
    }
    return Bytes;
}

// An MPEG-1 layer III stream of silent frames (32 kbit/s, 32 kHz, mono): a
// frame whose side information is all zero decodes to silence.
std::string SilentMp3(int nFrames)
{
    // At 32 kbit/s and 32 kHz a layer III frame is 144 × 32000 / 32000 = 144 bytes, so the frames
    // are simply put end to end.
    std::string Frame(144, '\0');
    Frame[0] = static_cast<char>(0xFF);
    Frame[1] = static_cast<char>(0xFB);
    Frame[2] = static_cast<char>(0x18);
    Frame[3] = static_cast<char>(0xC0);
    std::string Bytes;
    for (int i = 0; i < nFrames; ++i)
    {
        Bytes += Frame;
    }
    return Bytes;
}

class mixer_players : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test writes its files into a fresh folder.
        m_Folder = support::FreshTestFolder();
        // The dummy audio driver needs no sound hardware.
        std::unique_ptr<CMixerBackend> pBackend = CMixerBackend::Open("dummy");
        ASSERT_NE(pBackend, nullptr);
        // The sound player is installed as the global instance; CClipMusic in the song test
        // reaches it there.
        m_pSound = new CClipSound(std::move(pBackend));
        CSound::SetInstance(m_pSound);
    }
    void TearDown() override
    {
        CSound::SetInstance(nullptr);
        // Only a full quit lets SDL release what it holds of D-Bus.
        SDL_Quit();
    }

    CString Write(std::string const& Name, std::string const& Bytes)
    {
        support::WriteWholeFile(m_Folder / Name, Bytes);
        // Returns the full path of the written file as the game's string type.
        return CString((m_Folder / Name).c_str());
    }

    std::filesystem::path m_Folder;
    CClipSound* m_pSound = nullptr;
};
} // namespace

// The device itself, opened and closed by each test.
class mixer_device : public ::testing::Test
{
protected:
    // These tests open the backend themselves, so TearDown only clears the instance and quits SDL.
    void TearDown() override
    {
        CSound::SetInstance(nullptr);
        SDL_Quit();
    }
};

TEST_F(mixer_players, AnEffectPlaysOnItsSlotsChannelPausesAndResumes)
{
    ASSERT_TRUE(m_pSound->AddSound(5, Write("march.wav", SquareWaveWav(10)), VOICES_SINGLE));
    ASSERT_NE(m_pSound->GetClip(5), nullptr);
    // Slot 5 plays on mixer channel 5, and a volume of 5000 on the sound scale becomes 64 of the
    // mixer's 128.
    m_pSound->Play(5, PLAY_ONCE, 5000, 128);
    EXPECT_EQ(Mix_Playing(5), 1);
    EXPECT_EQ(Mix_Paused(5), 0);
    EXPECT_EQ(Mix_Volume(5, -1), 64) << "half of the sound scale is half of the mixer's";
    EXPECT_EQ(Mix_Playing(6), 0) << "other slots stay quiet";
    EXPECT_TRUE(m_pSound->IsPlaying(5));

    m_pSound->Pause(5);
    EXPECT_EQ(Mix_Paused(5), 1);
    EXPECT_FALSE(m_pSound->IsPlaying(5));
    m_pSound->Resume(5);
    EXPECT_EQ(Mix_Paused(5), 0);
    EXPECT_EQ(Mix_Playing(5), 1);
    EXPECT_TRUE(m_pSound->IsPlaying(5));

    // 10000 gives MIX_MAX_VOLUME and a negative volume gives 0.
    m_pSound->Volume(5, 10000);
    EXPECT_EQ(Mix_Volume(5, -1), MIX_MAX_VOLUME);
    m_pSound->Volume(5, -3);
    EXPECT_EQ(Mix_Volume(5, -1), 0);
    m_pSound->Pan(5, 0);
    m_pSound->Update(0.1f);

    // Playing it again starts the same channel from the beginning.
    m_pSound->Play(5, PLAY_REPEAT, 10000, 128);
    EXPECT_EQ(Mix_Playing(5), 1);
    // Channel -1 counts every playing channel, so exactly one voice plays after the replay.
    EXPECT_EQ(Mix_Playing(-1), 1) << "one voice for the slot";
}

TEST_F(mixer_players, SongsInMp3AndOggPlayPauseAndResume)
{
    struct SCase
    {
        std::string m_Path;
        Mix_MusicType m_eType;
    };
    // The MP3 is generated into the test folder; the OGG is read from the source tree.
    SCase const Cases[] = {
        {Write("silence.mp3", SilentMp3(400)).GetString(), MUS_MP3},
        {std::string(RZ5_SOURCE_DIR) + "/tests/shell/desktop/data/quiet.ogg", MUS_OGG},
    };
    CClipMusic Music;
    for (SCase const& Case : Cases)
    {
        ASSERT_TRUE(Music.LoadSong(CString(Case.m_Path.c_str()))) << Case.m_Path;
        ASSERT_NE(m_pSound->GetSongClip(), nullptr) << Case.m_Path;
        EXPECT_EQ(Mix_PlayingMusic(), 0) << "loading does not start it";
        Music.SetVolume(0.5f);
        Music.Play();
        EXPECT_EQ(Mix_PlayingMusic(), 1) << Case.m_Path;
        EXPECT_EQ(Mix_GetMusicType(nullptr), Case.m_eType) << Case.m_Path;
        // SetVolume(0.5) gives 64, half of the mixer's 128.
        EXPECT_EQ(Mix_VolumeMusic(-1), 64) << Case.m_Path;
        EXPECT_TRUE(Music.IsRunning());

        Music.Pause();
        EXPECT_EQ(Mix_PausedMusic(), 1) << Case.m_Path;
        EXPECT_FALSE(Music.IsRunning());
        EXPECT_FALSE(Music.HasFinishedPlaying());
        // A second Pause resumes the song, so Pause toggles.
        Music.Pause();
        EXPECT_EQ(Mix_PausedMusic(), 0) << Case.m_Path;
        EXPECT_EQ(Mix_PlayingMusic(), 1) << Case.m_Path;
        EXPECT_TRUE(Music.IsRunning());

        // Stop leaves the music paused where it stands rather than halted, yet it counts as
        // finished.
        Music.Stop();
        EXPECT_EQ(Mix_PausedMusic(), 1) << "stopped where it stands";
        EXPECT_TRUE(Music.HasFinishedPlaying());
    }
    // Loading another song closes the one before.
    ASSERT_TRUE(Music.LoadSong(Write("again.mp3", SilentMp3(50))));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(mixer_players, FilesTheMixerCannotDecodeLeaveTheSlotEmptyAndAreLogged)
{
    support::CLogRecorder Recorder;
    // AddSound still returns true for data that cannot be decoded. The slot just holds no clip,
    // and playing it starts nothing.
    EXPECT_TRUE(m_pSound->AddSound(9, Write("noise.wav", "this is no sound"), VOICES_SINGLE));
    EXPECT_EQ(m_pSound->GetClip(9), nullptr);
    m_pSound->Play(9, PLAY_ONCE, 10000, 128);
    EXPECT_EQ(Mix_Playing(9), 0);
    EXPECT_TRUE(m_pSound->LoadSong(Write("noise.ogg", std::string(300, 'x'))));
    EXPECT_EQ(m_pSound->GetSongClip(), nullptr);
    // Each decoding failure is logged exactly once under the release key.
    EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), "Cannot decode sound"), 1);
    EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), "Cannot decode song"), 1);
}

TEST_F(mixer_device, OnlyOneDeviceOpensAndAMissingDriverIsLoggedAndSilent)
{
    support::CLogRecorder Recorder;
    // While one backend is open a second Open returns null; resetting the first closes it.
    std::unique_ptr<CMixerBackend> pFirst = CMixerBackend::Open("dummy");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(CMixerBackend::Open("dummy"), nullptr);
    pFirst.reset();

    // An unknown driver logs both the missing device and the silence that follows.
    EXPECT_EQ(CMixerBackend::Open("no-such-driver"), nullptr);
    EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), "No audio device (no-such-driver)"), 1);
    EXPECT_EQ(Recorder.Count(KernelRelease.GetKey(), "sounds and music are silent"), 1);

    // The device can be opened again once the failure is over.
    EXPECT_NE(CMixerBackend::Open("dummy"), nullptr);
}

TEST_F(mixer_device, TheMusicMakerServesOnlyTheAudibleSoundPlayer)
{
    CSound::SetInstance(nullptr);
    // With no sound instance installed there is nothing to make music for.
    EXPECT_EQ(MakeMixerMusic(), nullptr);
    CSound::SetInstance(new CClipSound(CMixerBackend::Open("dummy")));
    CMusic* const pMusic = MakeMixerMusic();
    // The music object belongs to the caller and is deleted here.
    EXPECT_NE(dynamic_cast<CClipMusic*>(pMusic), nullptr);
    delete pMusic;
    CSound::SetInstance(nullptr);
}

TEST(mixer_scales, VolumesAndBalancesMapToTheMixersScales)
{
    struct SVolume
    {
        int32_t m_nClip;
        int32_t m_nMixer;
    };
    // Clip volumes run 0..256 and mixer volumes 0..128. The value is halved with truncation and
    // clamped, so 255 gives 127, 1 gives 0, 300 gives 128 and -40 gives 0.
    SVolume const Volumes[] = {{256, 128}, {300, 128}, {128, 64}, {255, 127}, {1, 0}, {0, 0}, {-40, 0}};
    for (SVolume const& Case : Volumes)
    {
        EXPECT_EQ(CMixerBackend::MixerVolumeOf(Case.m_nClip), Case.m_nMixer) << Case.m_nClip;
    }
    struct SBalance
    {
        int32_t m_nBalance;
        uint8_t m_nLeft;
        uint8_t m_nRight;
    };
    // Balance runs from -256 (left) to 256 (right). The near side stays at 255, and the far side
    // is 255 minus the balance's magnitude, floored at 0. So -128 leaves right at 127, 127 leaves
    // left at 128, and -100000 gives 0.
    SBalance const Balances[] = {{0, 255, 255},    {-256, 255, 0}, {256, 0, 255},
                                 {-128, 255, 127}, {127, 128, 255}, {-100000, 255, 0}};
    for (SBalance const& Case : Balances)
    {
        uint8_t nLeft = 0;
        uint8_t nRight = 0;
        CMixerBackend::PanningOf(Case.m_nBalance, nLeft, nRight);
        EXPECT_EQ(nLeft, Case.m_nLeft) << Case.m_nBalance;
        EXPECT_EQ(nRight, Case.m_nRight) << Case.m_nBalance;
    }
}
