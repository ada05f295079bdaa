// The audible players' rules, over a scripted machine whose clips the test moves through time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/clipsound.h"
#include "engine/app/soundbackend.h"
#include "engine/data/parser.h"
#include "support/scratchfolder.h"
#include "appfixture.h"

namespace
{
// What a scripted clip is and has been through; it outlives the clip, so
// that a test can look at a clip its player has closed.
struct SClipState
{
    // Holds the path exactly as the player passed it to the backend, so a test can check how the
    // player rewrote it before opening.
    std::string m_Path;
    // OpenSound stores the handle here. Songs come through OpenSong, which passes -1, so -1 marks
    // a clip that has no sound slot.
    int32_t m_nSlot = -1;
    int32_t m_nVolume = CSoundClip::FULL_VOLUME;
    int32_t m_nBalance = 0;
    // Advance stops the clip once its position reaches this length, and Start refuses to run it
    // from that point on.
    int32_t m_nLength = 1000; // milliseconds
    int32_t m_nPosition = 0;
    bool m_bRunning = false;
    // Set only by a Start that succeeds and cleared by GoToBeginning, so IsDone answers true only
    // for a clip that was started and has since reached its end.
    bool m_bBegun = false;
    // Counts only the Starts that actually ran the clip. A test uses it to tell a restart of the
    // same clip from a second voice.
    int32_t m_nStarts = 0;
    int32_t m_nTasks = 0;
    // Set when the clip is destroyed. Advance skips closed clips, and tests read this flag to
    // prove that the player let go of a clip.
    bool m_bClosed = false;
};

// Keeps nothing of its own: every call reads or writes the shared state, so whatever the player
// did stays visible after the clip is gone.
class CScriptedClip : public CSoundClip
{
public:
    explicit CScriptedClip(std::shared_ptr<SClipState> pState) : m_pState(std::move(pState)) {}
    ~CScriptedClip() override { m_pState->m_bClosed = true; }

    int32_t GetVolume() const override { return m_pState->m_nVolume; }
    void SetVolume(int32_t nVolume) override { m_pState->m_nVolume = nVolume; }
    void SetBalance(int32_t nBalance) override { m_pState->m_nBalance = nBalance; }
    void Start() override
    {
        // A clip at its end stays put, so the player must call GoToBeginning before it can run a
        // finished clip again. Every extra count in m_nStarts therefore means a rewind happened
        // first.
        if (m_pState->m_nPosition < m_pState->m_nLength)
        {
            m_pState->m_bRunning = true;
            m_pState->m_bBegun = true;
            ++m_pState->m_nStarts;
        }
    }
    void Stop() override { m_pState->m_bRunning = false; }
    // Clears the begun flag as well, so IsDone answers false until the clip is started again.
    void GoToBeginning() override
    {
        m_pState->m_bRunning = false;
        m_pState->m_bBegun = false;
        m_pState->m_nPosition = 0;
    }
    bool IsDone() override { return m_pState->m_bBegun && m_pState->m_nPosition >= m_pState->m_nLength; }
    void Task() override { ++m_pState->m_nTasks; }

private:
    std::shared_ptr<SClipState> m_pState;
};

// Decodes every file whose name does not start with "broken"; the states of
// all clips it made stay readable by path (the newest clip of a path wins).
class CScriptedBackend : public CSoundBackend
{
public:
    explicit CScriptedBackend(std::map<std::string, std::shared_ptr<SClipState>>* pClips) : m_pClips(pClips) {}

    std::unique_ptr<CSoundClip> OpenSound(int32_t nSlot, char const* pPath) override
    {
        return Open(nSlot, pPath);
    }
    std::unique_ptr<CSoundClip> OpenSong(char const* pPath) override { return Open(-1, pPath); }
    // The backend's Task only counts passes, which lets a test check that the player's frame
    // update reaches the backend.
    void Task() override { ++m_nPasses; }

    int32_t m_nPasses = 0;

private:
    // Any file whose name starts with "broken" gives no clip, as if it could not be decoded. The
    // prefix test looks at the filename only, not the folders.
    std::unique_ptr<CSoundClip> Open(int32_t nSlot, char const* pPath)
    {
        std::string const Path = pPath;
        if (std::filesystem::path(Path).filename().string().rfind("broken", 0) == 0)
        {
            return nullptr;
        }
        auto pState = std::make_shared<SClipState>();
        pState->m_Path = Path;
        pState->m_nSlot = nSlot;
        (*m_pClips)[std::filesystem::path(Path).filename().string()] = pState;
        return std::make_unique<CScriptedClip>(pState);
    }

    // Does not own the map. It points at the fixture's m_Clips, which lives until after TearDown
    // has removed the player.
    std::map<std::string, std::shared_ptr<SClipState>>* m_pClips;
};

class clip_players : public ::testing::Test
{
protected:
    // Every test gets a fresh folder, a new scripted backend and a new CClipSound installed as the
    // CSound instance. The music player reaches the sound player through that instance.
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        auto pBackend = std::make_unique<CScriptedBackend>(&m_Clips);
        // Keeps a raw pointer before the move, because the unique_ptr is empty afterwards.
        m_pBackend = pBackend.get();
        m_pSound = new CClipSound(std::move(pBackend));
        CSound::SetInstance(m_pSound);
    }
    void TearDown() override
    {
        // Clearing the instance destroys the player, which closes its clips
        // (ThePlayerClosesEveryClipWhenItGoes relies on this). The song list is static, so it is
        // reset here to stop one test's list from leaking into the next.
        CSound::SetInstance(nullptr);
        CMusic::_SongNames = Cfilelist();
    }

    // Writes a file of the name and answers its path.
    CString File(std::string const& Name)
    {
        // The backend never reads these bytes, but the file has to exist: AddSound fails for a
        // missing path.
        support::WriteWholeFile(m_Folder / Name, "RIFF");
        return CString((m_Folder / Name).c_str());
    }
    // Loads a sound of the name into the slot and answers its clip's state.
    SClipState& Load(int nId, std::string const& Name)
    {
        // EXPECT is used instead of ASSERT because this helper returns a reference. If no clip was
        // opened, at() throws and the test fails anyway.
        EXPECT_TRUE(m_pSound->AddSound(nId, File(Name), VOICES_SINGLE));
        return *m_Clips.at(Name);
    }
    // The machine plays on: every running clip moves on by the milliseconds.
    void Advance(int32_t nMilliseconds)
    {
        // Moves only clips that are running and still open. A clip that reaches its length stops,
        // just as a finished clip would; for example, length 1000 at position 400 plus
        // Advance(700) ends at 1000, not running.
        for (auto& [Name, pState] : m_Clips)
        {
            if (pState->m_bRunning && !pState->m_bClosed)
            {
                pState->m_nPosition = std::min(pState->m_nPosition + nMilliseconds, pState->m_nLength);
                pState->m_bRunning = pState->m_nPosition < pState->m_nLength;
            }
        }
    }

    std::filesystem::path m_Folder;
    std::map<std::string, std::shared_ptr<SClipState>> m_Clips;
    CScriptedBackend* m_pBackend = nullptr;
    CClipSound* m_pSound = nullptr;
};
} // namespace

// Volume maps 0..10000 onto the clip's 0..256 and truncates: 9999 gives 255, not 256, and 1 gives
// 0. Values above 10000 are capped at 256, but negative values are passed through scaled (-10000
// gives -256).
TEST_F(clip_players, VolumesScaleLinearlyToTheClipsRange)
{
    SClipState& Clip = Load(3, "shot.wav");
    struct SCase
    {
        int m_nVolume;
        int32_t m_nExpected;
    };
    SCase const Cases[] = {
        {10000, 256}, {20000, 256}, {9999, 255}, {5000, 128}, {2500, 64}, {1, 0}, {0, 0}, {-10000, -256},
    };
    for (SCase const& Case : Cases)
    {
        m_pSound->Volume(3, Case.m_nVolume);
        EXPECT_EQ(Clip.m_nVolume, Case.m_nExpected) << Case.m_nVolume;
    }
}

TEST_F(clip_players, ThePercentVolumeSetsTheBaseAndEveryLoadedClip)
{
    // Slots 0 and 127 are the two ends of the handle range, so both must follow the base volume.
    SClipState& First = Load(0, "a.wav");
    SClipState& Last = Load(127, "b.wav");
    struct SCase
    {
        int m_nPercent;
        int32_t m_nBase;
        int32_t m_nClip;
    };
    // 99 % is nearly full volume, not half of it.
    SCase const Cases[] = {{50, 5000, 128}, {99, 9900, 253}, {100, 10000, 256}, {120, 12000, 256}, {0, 0, 0}};
    for (SCase const& Case : Cases)
    {
        // The base volume is the percent times 100. Each clip gets the truncated share of 256: 99
        // gives 9900 and 9900*256/10000 is 253.44, so 253. At 120 the base is 12000 but the clip
        // is capped at 256.
        m_pSound->Volume(Case.m_nPercent);
        EXPECT_EQ(m_pSound->GetVolume(), Case.m_nBase) << Case.m_nPercent;
        EXPECT_EQ(First.m_nVolume, Case.m_nClip) << Case.m_nPercent;
        EXPECT_EQ(Last.m_nVolume, Case.m_nClip) << Case.m_nPercent;
    }
}

TEST_F(clip_players, TheMasterVolumeIsTakenByItsFourthRoot)
{
    struct SCase
    {
        float m_fMaster;
        int32_t m_nBase;
    };
    // The expected bases are whole hundreds of the fourth root: 0.5 has a root of about 0.841 and
    // gives 8400, 0.25 has about 0.707 and gives 7000. NaN and values at or below zero give 0, and
    // values above 1 give 10000.
    SCase const Cases[] = {{1.0f, 10000}, {0.5f, 8400}, {0.25f, 7000}, {0.0f, 0}, {-1.0f, 0}, {4.0f, 10000},
                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (SCase const& Case : Cases)
    {
        m_pSound->Volume(Case.m_fMaster);
        EXPECT_EQ(m_pSound->GetVolume(), Case.m_nBase) << Case.m_fMaster;
    }
}

TEST_F(clip_players, AFadeLowersBy128ThirdsASecondAndStopsAtSilence)
{
    SClipState& Clip = Load(5, "wind.wav");
    Clip.m_nLength = 100000;
    // This first update sets the clock the fade measures its seconds from. Without it, the first
    // fading step would not cover exactly half a second.
    m_pSound->Update(10.0f);
    m_pSound->Play(5, PLAY_ONCE, 5000, 128);
    ASSERT_EQ(Clip.m_nVolume, 128);
    m_pSound->Fadeout(5);
    EXPECT_TRUE(m_pSound->IsFading(5));
    // A fade lowers the volume by 128/3, about 42.67, per second. Each half-second update
    // therefore takes 21 (21.33 truncated), and after six updates 128 has dropped to 2.
    for (int nUpdate = 1; nUpdate <= 6; ++nUpdate)
    {
        m_pSound->Update(10.0f + 0.5f * static_cast<float>(nUpdate));
        EXPECT_EQ(Clip.m_nVolume, 128 - 21 * nUpdate) << nUpdate;
        EXPECT_TRUE(m_pSound->IsPlaying(5)) << nUpdate;
    }
    // One more second would take another 42, which is below silence, so the player stops the clip
    // and drops the fade.
    m_pSound->Update(13.5f);
    EXPECT_FALSE(m_pSound->IsPlaying(5));
    EXPECT_FALSE(m_pSound->IsFading(5));
    EXPECT_FALSE(Clip.m_bRunning);
    EXPECT_EQ(m_pSound->CountFading(5), 0);
}

TEST_F(clip_players, AFadeAskedTwiceGoesTwiceAsFastAndOneStopEndsBoth)
{
    SClipState& Clip = Load(5, "wind.wav");
    m_pSound->Update(1.0f);
    m_pSound->Play(5, PLAY_ONCE, 10000, 128);
    m_pSound->Fadeout(5);
    m_pSound->Fadeout(5);
    EXPECT_EQ(m_pSound->CountFading(5), 2);
    // Two fades on one handle each take 21 in the same half second, so 256 drops by 42.
    m_pSound->Update(1.5f);
    EXPECT_EQ(Clip.m_nVolume, 256 - 42);
    m_pSound->Stop(5);
    EXPECT_EQ(m_pSound->CountFading(5), 0);
    m_pSound->Update(2.0f);
    EXPECT_EQ(Clip.m_nVolume, 256 - 42) << "a stopped sound fades no more";
}

TEST_F(clip_players, PlayingAFadingSoundRestartsItLoudWhileTheFadeGoesOn)
{
    SClipState& Clip = Load(7, "horn.wav");
    Clip.m_nLength = 100000;
    m_pSound->Update(0.0f);
    m_pSound->Play(7, PLAY_ONCE, 10000, 128);
    m_pSound->Fadeout(7);
    Advance(300);
    // 1.5 s of fading at 128/3 per second takes exactly 64, leaving 192. Advance(300) beforehand
    // moves the position, so the replay's return to 0 proves a rewind.
    m_pSound->Update(1.5f);
    ASSERT_EQ(Clip.m_nVolume, 256 - 64);
    m_pSound->Play(7, PLAY_ONCE, 10000, 128);
    EXPECT_EQ(Clip.m_nVolume, 256);
    EXPECT_EQ(Clip.m_nPosition, 0);
    EXPECT_TRUE(Clip.m_bRunning);
    EXPECT_TRUE(m_pSound->IsFading(7));
    // The replayed clip starts again at 256, but the fade that is still going takes another 1.5 s
    // worth, 64, and leaves it at 192 again.
    m_pSound->Update(3.0f);
    EXPECT_EQ(Clip.m_nVolume, 256 - 64);
}

TEST_F(clip_players, PauseAndResumeGoOnWherePlayStartsAgain)
{
    SClipState& Clip = Load(9, "march.wav");
    m_pSound->Play(9, PLAY_ONCE, 10000, 128);
    Advance(400);
    m_pSound->Pause(9);
    EXPECT_FALSE(Clip.m_bRunning);
    EXPECT_FALSE(m_pSound->IsPlaying(9));
    // While paused the clip does not run, so Advance leaves its position at 400. Resume then
    // continues from there, while Play rewinds to 0.
    Advance(300);
    EXPECT_EQ(Clip.m_nPosition, 400);
    m_pSound->Resume(9);
    EXPECT_TRUE(Clip.m_bRunning);
    EXPECT_TRUE(m_pSound->IsPlaying(9));
    Advance(100);
    EXPECT_EQ(Clip.m_nPosition, 500);
    m_pSound->Play(9, PLAY_ONCE, 10000, 128);
    EXPECT_EQ(Clip.m_nPosition, 0);
    EXPECT_TRUE(Clip.m_bRunning);
}

TEST_F(clip_players, EachHandleHasOneVoiceAndEveryHandleSoundsAtOnce)
{
    // Every handle from 0 to NO_OF_SLOTS-1 gets its own clip, opened with the handle as its slot.
    for (int nId = 0; nId < CClipSound::NO_OF_SLOTS; ++nId)
    {
        Load(nId, "s" + std::to_string(nId) + ".wav");
        m_pSound->Play(nId, PLAY_ONCE, 10000, 128);
    }
    Advance(200);
    for (int nId = 0; nId < CClipSound::NO_OF_SLOTS; ++nId)
    {
        SClipState const& Clip = *m_Clips.at("s" + std::to_string(nId) + ".wav");
        EXPECT_EQ(Clip.m_nSlot, nId);
        EXPECT_TRUE(Clip.m_bRunning) << nId;
    }
    // Playing a sound that still plays starts it again instead of a second voice.
    SClipState& First = *m_Clips.at("s0.wav");
    m_pSound->Play(0, PLAY_ONCE, 10000, 128);
    EXPECT_EQ(First.m_nPosition, 0);
    // Two starts on one clip, with the position back at 0, show that the player rewound and
    // restarted the one voice instead of opening another.
    EXPECT_EQ(First.m_nStarts, 2);
}

TEST_F(clip_players, FinishedSoundsStopOrStartAgainByTheirPlayType)
{
    SClipState& Once = Load(1, "once.wav");
    SClipState& Loop = Load(2, "loop.wav");
    m_pSound->Play(1, PLAY_ONCE, 10000, 128);
    m_pSound->Play(2, PLAY_REPEAT, 10000, 128);
    EXPECT_EQ(m_pSound->CountLooping(2), 1);
    Advance(1000);
    // The PLAY_ONCE clip ran its 1000 ms and stays stopped. The IsPlaying query on the repeating
    // clip is what rewinds and restarts it, which is why its position is back to 0 right
    // afterwards.
    EXPECT_FALSE(m_pSound->IsPlaying(1));
    EXPECT_TRUE(m_pSound->IsPlaying(2)) << "a finished repeating sound starts again when asked";
    EXPECT_TRUE(Loop.m_bRunning);
    EXPECT_EQ(Loop.m_nPosition, 0);
    EXPECT_EQ(Once.m_nStarts, 1);

    // The frame update starts it again as well.
    Advance(1000);
    m_pSound->Update(1.0f);
    EXPECT_TRUE(Loop.m_bRunning);
    // Three starts: Play, the restart done by the IsPlaying query, and this restart done by Update
    // after the second Advance finished the clip.
    EXPECT_EQ(Loop.m_nStarts, 3);
    EXPECT_GT(m_pBackend->m_nPasses, 0);

    // Played once after repeating, it ends for good.
    m_pSound->Play(2, PLAY_ONCE, 10000, 128);
    EXPECT_FALSE(m_pSound->IsLooping(2));
    EXPECT_EQ(m_pSound->CountLooping(2), 0);
    Advance(1000);
    EXPECT_FALSE(m_pSound->IsPlaying(2));
    // Resuming a finished PLAY_ONCE sound does not put it back in the loop, even though it
    // repeated before.
    m_pSound->Resume(2);
    EXPECT_EQ(m_pSound->CountLooping(2), 0);
}

TEST_F(clip_players, ResumeOfARepeatingSoundPutsItBackInTheLoop)
{
    Load(4, "drum.wav");
    m_pSound->Play(4, PLAY_REPEAT, 10000, 128);
    m_pSound->Pause(4);
    // Pause takes the sound out of the looping count but keeps its play type, so IsLooping still
    // answers true.
    EXPECT_EQ(m_pSound->CountLooping(4), 0);
    EXPECT_TRUE(m_pSound->IsLooping(4));
    m_pSound->Resume(4);
    m_pSound->Resume(4);
    // The second Resume adds no duplicate: the loop holds a handle at most once.
    EXPECT_EQ(m_pSound->CountLooping(4), 1);
}

TEST_F(clip_players, PanAndModifyVolumeWorkOnTheClip)
{
    SClipState& Clip = Load(6, "bird.wav");
    struct SCase
    {
        int m_nPan;
        int32_t m_nBalance;
    };
    // Balance is the pan minus 128, so 0..255 maps to -128..127 with 128 as the centre.
    SCase const Cases[] = {{0, -128}, {128, 0}, {255, 127}};
    for (SCase const& Case : Cases)
    {
        m_pSound->Pan(6, Case.m_nPan);
        EXPECT_EQ(Clip.m_nBalance, Case.m_nBalance) << Case.m_nPan;
    }
    m_pSound->Volume(6, 5000);
    // ModifyVolume takes a percent: 50 halves the clip's 128 to 64. Huge values, even INT_MAX,
    // stop at full volume without wrapping.
    m_pSound->ModifyVolume(50, 6);
    EXPECT_EQ(Clip.m_nVolume, 64);
    m_pSound->ModifyVolume(1000, 6);
    EXPECT_EQ(Clip.m_nVolume, 256) << "capped at full volume";
    m_pSound->ModifyVolume(std::numeric_limits<int>::max(), 6);
    EXPECT_EQ(Clip.m_nVolume, 256);
}

TEST_F(clip_players, HandlesWithoutASoundAreIgnored)
{
    // The valid handles are 0..127, so -1 and 128 are refused before any file is touched. A
    // missing file and an overlong path are refused as well.
    EXPECT_FALSE(m_pSound->AddSound(-1, File("a.wav"), VOICES_SINGLE));
    EXPECT_FALSE(m_pSound->AddSound(128, File("a.wav"), VOICES_SINGLE));
    EXPECT_FALSE(m_pSound->AddSound(3, CString((m_Folder / "missing.wav").c_str()), VOICES_SINGLE));
    EXPECT_FALSE(m_pSound->AddSound(3, CString(std::string(2000, 'x').c_str()), VOICES_SINGLE));
    EXPECT_EQ(m_pSound->GetClip(3), nullptr);
    // A file the machine cannot decode is there, but leaves the slot empty.
    EXPECT_TRUE(m_pSound->AddSound(3, File("broken.wav"), VOICES_SINGLE));
    EXPECT_EQ(m_pSound->GetClip(3), nullptr);
    // Every command on a handle without a clip must do nothing and leave every query at false or
    // zero, even for INT_MAX.
    for (int nId : {-5, 3, 128, std::numeric_limits<int>::max()})
    {
        m_pSound->Play(nId, PLAY_REPEAT, 10000, 128);
        m_pSound->Fadeout(nId);
        m_pSound->Resume(nId);
        m_pSound->Pan(nId, 0);
        m_pSound->ModifyVolume(50, nId);
        EXPECT_FALSE(m_pSound->IsPlaying(nId));
        EXPECT_FALSE(m_pSound->IsFading(nId));
        EXPECT_EQ(m_pSound->CountLooping(nId), 0);
        EXPECT_EQ(m_pSound->CountFading(nId), 0);
    }
    // Update must survive an infinite or NaN clock without moving any fade.
    m_pSound->Update(std::numeric_limits<float>::infinity());
    m_pSound->Update(std::numeric_limits<float>::quiet_NaN());
}

TEST_F(clip_players, BackslashesInSoundPathsBecomeSlashes)
{
    support::WriteWholeFile(m_Folder / "sfx" / "bell.wav", "RIFF");
    std::string const Path = m_Folder.string() + "\\sfx\\bell.wav";
    EXPECT_TRUE(m_pSound->AddSound(8, CString(Path.c_str()), VOICES_SINGLE));
    ASSERT_NE(m_pSound->GetClip(8), nullptr);
    // Lookup by "bell.wav" only works if the backend received forward slashes. With backslashes
    // left in, the extracted filename on this platform would be the whole string.
    EXPECT_EQ(m_Clips.at("bell.wav")->m_Path, (m_Folder / "sfx" / "bell.wav").string());
}

TEST_F(clip_players, ThePlayerClosesEveryClipWhenItGoes)
{
    SClipState& Clip = Load(0, "a.wav");
    CClipMusic Music;
    ASSERT_TRUE(Music.LoadSong(File("song.ogg")));
    SClipState& Song = *m_Clips.at("song.ogg");
    m_pSound->Play(0, PLAY_REPEAT, 10000, 128);
    Music.Play();
    // Removing the instance destroys the sound player, which closes its own clip and also the song
    // held by CClipMusic, even though CClipMusic itself is still alive.
    CSound::SetInstance(nullptr);
    EXPECT_TRUE(Clip.m_bClosed);
    EXPECT_FALSE(Clip.m_bRunning);
    EXPECT_TRUE(Song.m_bClosed);
    EXPECT_FALSE(Song.m_bRunning);
    // The music player finds no audible sound player any more.
    EXPECT_TRUE(Music.HasFinishedPlaying());
    EXPECT_FALSE(Music.IsRunning());
}

TEST_F(clip_players, ASongPlaysFromItsStartAtTheMusicVolumeAndPausesByToggling)
{
    CClipMusic Music;
    EXPECT_TRUE(Music.HasFinishedPlaying()) << "no song";
    // The music volume is kept even with no song loaded: 0.5 of 256 is 128, and Play later applies
    // it to the song.
    Music.SetVolume(0.5f);
    EXPECT_EQ(Music.GetVolume(), 128);
    ASSERT_TRUE(Music.LoadSong(File("theme.ogg")));
    SClipState& Song = *m_Clips.at("theme.ogg");
    EXPECT_FALSE(Song.m_bRunning) << "loading does not start it";
    EXPECT_TRUE(Music.HasFinishedPlaying()) << "loaded, not playing";

    Music.Play();
    EXPECT_TRUE(Song.m_bRunning);
    EXPECT_EQ(Song.m_nVolume, 128);
    EXPECT_TRUE(Music.IsRunning());
    Advance(250);
    Music.Pause();
    EXPECT_FALSE(Song.m_bRunning);
    EXPECT_FALSE(Music.IsRunning());
    EXPECT_FALSE(Music.HasFinishedPlaying()) << "paused";
    // A second Pause resumes the song from where it stopped, at 250 ms.
    Music.Pause();
    EXPECT_TRUE(Song.m_bRunning);
    EXPECT_EQ(Song.m_nPosition, 250);
    // 250 plus 1000 reaches the 1000 ms length, so the clip ends and the music counts as finished.
    Advance(1000);
    EXPECT_TRUE(Music.HasFinishedPlaying());
    EXPECT_FALSE(Music.IsRunning());

    Music.Play();
    EXPECT_EQ(Song.m_nPosition, 0);
    Music.Stop();
    EXPECT_FALSE(Song.m_bRunning);
    EXPECT_TRUE(Music.HasFinishedPlaying());
}

TEST_F(clip_players, MusicVolumeIsClampedAndBalanceIsCentredOn128)
{
    CClipMusic Music;
    ASSERT_TRUE(Music.LoadSong(File("theme.ogg")));
    SClipState& Song = *m_Clips.at("theme.ogg");
    struct SCase
    {
        float m_fVolume;
        int32_t m_nExpected;
    };
    // The float volume is clamped to 0..1 and scaled to 256, so 0.25 gives 64. NaN and negative
    // values give 0.
    SCase const Cases[] = {{1.0f, 256}, {2.0f, 256}, {0.25f, 64}, {-1.0f, 0},
                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (SCase const& Case : Cases)
    {
        Music.SetVolume(Case.m_fVolume);
        EXPECT_EQ(Music.GetVolume(), Case.m_nExpected) << Case.m_fVolume;
        EXPECT_EQ(Song.m_nVolume, Case.m_nExpected) << Case.m_fVolume;
    }
    // Balance uses the same offset as Pan: 0 gives -128.
    Music.SetBalance(0);
    EXPECT_EQ(Song.m_nBalance, -128);

    testing::internal::CaptureStderr();
    // The integer overloads only write their "Unimplemented code" line to stderr. The volume reads
    // 0 afterwards, as it did after the NaN case.
    Music.SetVolume(int32_t{-500});
    EXPECT_EQ(Music.GetBalance(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unimplemented code: Music_SetVolume\nUnimplemented code: Music_GetBalance\n");
    EXPECT_EQ(Music.GetVolume(), 0);
}

TEST_F(clip_players, AMissingSongLeavesNoSong)
{
    CClipMusic Music;
    ASSERT_TRUE(Music.LoadSong(File("first.ogg")));
    SClipState& First = *m_Clips.at("first.ogg");
    Music.Play();
    // The old song is closed before the new one is opened, so a failed load leaves no song at all,
    // and Play has nothing to start.
    EXPECT_FALSE(Music.LoadSong(CString((m_Folder / "missing.ogg").c_str())));
    EXPECT_TRUE(First.m_bClosed) << "the previous song goes first";
    EXPECT_TRUE(Music.HasFinishedPlaying());
    Music.Play();
    EXPECT_FALSE(Music.IsRunning());
}

TEST_F(clip_players, ThePlayListLoadsItsSongsWithoutStartingThem)
{
    File("one.ogg");
    File("two.ogg");
    // One statement sets the folder and two name the songs. The folder string ends with a slash,
    // so joining it with each file name gives a full path.
    std::string const Statements =
        "dir = \"" + m_Folder.string() + "/\" file = \"one.ogg\" file = \"two.ogg\"";
    appfixture::CTextReader Reader(Statements);
    Cfilelist List;
    List.Read(*Reader);
    ASSERT_TRUE(Reader->IsOk());
    CMusic::_SongNames = List;
    CClipMusic Music;
    Music.LoadFirst();
    ASSERT_EQ(m_Clips.count("one.ogg"), 1u);
    EXPECT_FALSE(m_Clips.at("one.ogg")->m_bRunning);
    Music.SwitchSong();
    Music.SwitchSong();
    // Only the two names in the list are ever opened. The map is keyed by filename, so it holds
    // two entries however often they are reopened.
    EXPECT_EQ(m_Clips.size(), 2u);
    EXPECT_FALSE(Music.IsRunning());
}
