// The ambient sound: the mixes of the terrain on screen, the fade with height, the dead band, the work on every
// seventh call, the event sounds from the local generator, and unknown terrains and sound names logged once.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/sound.h"
#include "engine/system/system.h"
#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/terrain.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "graphics/render/rendersupport.h"
#include "support/logrecorder.h"
#include "views/ingame/backgroundsound.h"
#include "views/map/rz5camera.h"

namespace
{
// Keeps what the ambient sound asks of the player: starts, stops, pans and the latest volume of each id.
class CRecordingMixer : public CNullSound
{
public:
    // The arguments of one Play call, kept in the order the calls came.
    struct SPlay
    {
        int m_nId;
        EPlayType m_eType;
        int m_nVolume;
        int m_nPan;
    };
    using CNullSound::Play;
    using CNullSound::Volume;
    // Marks the id as playing. Stop never takes it off that set, so once started an id stays
    // playing for the rest of the test.
    void Play(int nId, EPlayType eType, int nVolume, int nPan) override
    {
        m_Plays.push_back({nId, eType, nVolume, nPan});
        m_Playing.insert(nId);
    }
    void Stop(int nId) override { m_Stops.push_back(nId); }
    void Pan(int nId, int nPan) override { m_Pans.push_back({nId, nPan}); }
    // m_Volumes keeps only the latest volume of each id, while m_VolumeOrder keeps every call in
    // turn.
    void Volume(int nId, int nVolume) override
    {
        m_Volumes[nId] = nVolume;
        m_VolumeOrder.push_back(nId);
    }
    bool IsPlaying(int nId) override { return m_Playing.count(nId) > 0; }

    std::vector<SPlay> m_Plays;
    std::vector<int> m_Stops;
    std::vector<std::pair<int, int>> m_Pans;
    std::map<int, int> m_Volumes;
    std::vector<int> m_VolumeOrder;
    std::set<int> m_Playing;
};

// Sound ids: the loops 0 to 6 in SetUp's order, the events 20 + 10 x base + n.
constexpr int AMBIENT_EVENT_ID_BASE = 20;

class AmbientSound : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pMixer = new CRecordingMixer();
        CSound::SetInstance(m_pMixer);
        CSound::ClearNames();
        // Each loop name maps to the id equal to its ELoop index, 0 to 6.
        for (int i = 0; i < CBackgroundSound::NUMBER_OF_LOOPS; ++i)
        {
            CSound::AddNameIdRelation(CString(CBackgroundSound::GetLoopName(static_cast<CBackgroundSound::ELoop>(i))), i);
        }
        char const* const Bases[] = {"forest", "shoresea", "plains"};
        for (int b = 0; b < 3; ++b)
        {
            for (int n = 1; n <= 5; ++n)
            {
                // For example "forest_event_3" gets 20 + 10 x 0 + 3 = 23, and "plains_event_5"
                // gets 20 + 10 x 2 + 5 = 45.
                CSound::AddNameIdRelation(CString((std::string(Bases[b]) + "_event_" + std::to_string(n)).c_str()),
                                          AMBIENT_EVENT_ID_BASE + 10 * b + n);
            }
        }
        for (char const* pTag : {"ocean", "plains", "desert", "jungle", "marsh", "hills", "mountains",
                                 "decidous_forest", "farmland", "steppe", "pti", "glacier", "moon"})
        {
            m_Terrains[pTag] = std::make_unique<CTerrain>(CString(pTag));
        }
        // A second terrain is made for water and marked by MakeWater; tests reach it through the
        // tag "water".
        m_pWater = std::make_unique<CTerrain>(CString("ocean"));
        MakeWater(*m_pWater);
    }
    void TearDown() override
    {
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }

    // A water terrain: the flag is read from the terrain's block.
    static void MakeWater(CTerrain& Terrain);

    // "water" picks the marked terrain. Any other tag must be one made in SetUp, or at() throws
    // std::out_of_range.
    CTerrain const* Terrain(char const* pTag) const
    {
        return std::string(pTag) == "water" ? m_pWater.get() : m_Terrains.at(pTag).get();
    }
    // The thirteen points' terrains: the first tag's count of points, then the next tag's ...
    std::vector<CTerrain const*> Screen(std::vector<std::pair<char const*, int>> const& Parts) const
    {
        // For example {{"plains", 11}, {"water", 2}} gives eleven plains pointers and then two
        // water pointers.
        std::vector<CTerrain const*> Points;
        for (auto const& Part : Parts)
        {
            for (int i = 0; i < Part.second; ++i)
            {
                Points.push_back(Terrain(Part.first));
            }
        }
        return Points;
    }
    // A sampler that hands out the terrains in the order the points are asked for, over and over.
    static CBackgroundSound::CTerrainSampler Sampler(std::vector<CTerrain const*> Points)
    {
        // The counter is shared, so copies of the sampler keep one position. The modulo wraps it,
        // so with thirteen points each working update sees the same screen. An empty list gives
        // nullptr.
        auto pNext = std::make_shared<size_t>(0);
        return [Points, pNext](CVector2<float> const&) -> CTerrain const*
        {
            CTerrain const* const pTerrain = Points.empty() ? nullptr : Points[*pNext % Points.size()];
            ++*pNext;
            return pTerrain;
        };
    }
    // Seven calls: one working update.
    static void WorkingUpdate(CBackgroundSound& Sound, CBackgroundSound::CTerrainSampler const& Look, float fFactor)
    {
        // Every call reports a 1280 x 1024 screen.
        for (int i = 0; i < 7; ++i)
        {
            Sound.Update(1280, 1024, Look, fFactor);
        }
    }

    CRecordingMixer* m_pMixer = nullptr;
    std::map<std::string, std::unique_ptr<CTerrain>> m_Terrains;
    std::unique_ptr<CTerrain> m_pWater;
};
} // namespace

void AmbientSound::MakeWater(CTerrain& Terrain)
{
    // Builds the statement ocean = { is_water = yes } and reads it into the terrain.
    SMapStatement Block;
    Block.m_Key = "ocean";
    Block.m_bBlock = true;
    SMapStatement Flag;
    Flag.m_Key = "is_water";
    Flag.m_Value = "yes";
    Block.m_Children.push_back(Flag);
    Terrain.Read(Block);
    ASSERT_TRUE(Terrain.IsWater());
}

TEST_F(AmbientSound, TheTerrainOnScreenLiftsItsOwnLoopAboveTheBaseLevel)
{
    using B = CBackgroundSound;
    struct SCase
    {
        char const* pName;
        std::vector<std::pair<char const*, int>> Screen;
        // desert, jungle, mountainranges, opensea, plains, shoresea, forest
        std::array<float, B::NUMBER_OF_LOOPS> Targets;
    };
    // Two water points of thirteen give shoresea 10000 + 3500 x 2 / 13, about 10538.5, and the
    // eleven plains points give about 12961.5.
    float const fCoast = 10000.0f + 3500.0f * 2.0f / 13.0f;
    float const fInland = 10000.0f + 3500.0f * 11.0f / 13.0f;
    // The targets work out as a base of 10000 plus 3500 times the loop's share of the counted
    // weight, or 0 for every loop when nothing is counted. Desert and marsh weigh four: one desert
    // and twelve plains make 16, so desert gets 10000 + 3500 x 4 / 16 = 10875 and plains 12625.
    std::vector<SCase> const Cases = {
        {"all water is open sea", {{"water", 13}}, {10000, 10000, 10000, 13500, 10000, 10000, 10000}},
        {"twelve water points are still open sea",
         {{"water", 12}, {"plains", 1}},
         {10000, 10000, 10000, 10000 + 3500.0f * 12 / 13, 10000 + 3500.0f * 1 / 13, 10000, 10000}},
        {"two water points are a coast", {{"plains", 11}, {"water", 2}}, {10000, 10000, 10000, 10000, fInland, fCoast, 10000}},
        {"desert counts four times", {{"desert", 1}, {"plains", 12}}, {10875, 10000, 10000, 10000, 12625, 10000, 10000}},
        {"marsh is jungle, hills and farmland their classes",
         {{"marsh", 1}, {"hills", 4}, {"farmland", 4}, {"steppe", 4}},
         {10000, 10000 + 3500.0f * 4 / 16, 10000 + 3500.0f * 4 / 16, 10000, 10000 + 3500.0f * 8 / 16, 10000, 10000}},
        {"forest", {{"decidous_forest", 13}}, {10000, 10000, 10000, 10000, 10000, 10000, 13500}},
        {"pti counts nothing", {{"pti", 13}}, {0, 0, 0, 0, 0, 0, 0}},
        {"unknown tags count nothing", {{"glacier", 6}, {"moon", 7}}, {0, 0, 0, 0, 0, 0, 0}},
        {"pti beside plains leaves the plains alone", {{"pti", 12}, {"plains", 1}}, {10000, 10000, 10000, 10000, 13500, 10000, 10000}},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        support::CLogRecorder Log;
        CBackgroundSound Sound;
        WorkingUpdate(Sound, Sampler(Screen(Case.Screen)), 1.0f);
        for (int i = 0; i < B::NUMBER_OF_LOOPS; ++i)
        {
            EXPECT_FLOAT_EQ(Sound.GetTarget(static_cast<B::ELoop>(i)), Case.Targets[static_cast<size_t>(i)])
                << B::GetLoopName(static_cast<B::ELoop>(i));
        }
    }
}

TEST_F(AmbientSound, TheWorkRunsOnEverySeventhCallAndSetsEveryLoopInItsOrder)
{
    CBackgroundSound Sound;
    auto const Look = Sampler(Screen({{"plains", 13}}));
    // Six calls do no work, so no volume is set.
    for (int i = 0; i < 6; ++i)
    {
        Sound.Update(1280, 1024, Look, 1.0f);
    }
    EXPECT_TRUE(m_pMixer->m_VolumeOrder.empty());
    Sound.Update(1280, 1024, Look, 1.0f);
    // desert, jungle, mountainranges, opensea, forest, plains, shoresea
    EXPECT_EQ(m_pMixer->m_VolumeOrder, (std::vector<int>{0, 1, 2, 3, 6, 4, 5}));
    for (int i = 0; i < 6; ++i)
    {
        Sound.Update(1280, 1024, Look, 1.0f);
    }
    // The next six calls again set nothing, and the seventh adds a full round of seven.
    EXPECT_EQ(m_pMixer->m_VolumeOrder.size(), 7u);
    Sound.Update(1280, 1024, Look, 1.0f);
    EXPECT_EQ(m_pMixer->m_VolumeOrder.size(), 14u);
}

TEST_F(AmbientSound, TheSamplePointsLieAroundTheHalvedCentre)
{
    // Halving with integers gives the centre: 1281 / 2 = 640 and 1023 / 2 = 511.
    auto const Points = CBackgroundSound::SamplePoints(1281, 1023);
    EXPECT_EQ(Points[0].x, 640.0f);
    EXPECT_EQ(Points[0].y, 511.0f);
    std::set<std::pair<int, int>> Offsets;
    for (auto const& Point : Points)
    {
        Offsets.insert({static_cast<int>(Point.x) - 640, static_cast<int>(Point.y) - 511});
    }
    // The centre, the four corners at plus or minus 50, and eight more points at 25 from the
    // corners along the square's edges.
    std::set<std::pair<int, int>> const Expected = {{0, 0},     {-50, -50}, {-50, 50},  {50, 50},  {50, -50},
                                                    {-50, -25}, {-50, 25},  {50, 25},   {50, -25}, {-25, -50},
                                                    {-25, 50},  {25, 50},   {25, -50}};
    EXPECT_EQ(Offsets, Expected);
}

TEST_F(AmbientSound, LevelsClimbAndFadeByTheStepAndKeepTheDeadBand)
{
    using B = CBackgroundSound;
    CBackgroundSound Sound;
    auto const Plains = Sampler(Screen({{"plains", 13}}));
    // On plains the desert target is the base 10000. From 0 the level climbs 200 per working
    // update whatever the factor, so after i updates it is 200 x i.
    for (int i = 1; i <= 50; ++i)
    {
        WorkingUpdate(Sound, Plains, 0.5f);
        ASSERT_FLOAT_EQ(Sound.GetLevel(B::LOOP_DESERT), 200.0f * static_cast<float>(i));
    }
    // After 50 updates the level reaches 10000, and at factor 0.5 id 0 gets 5000.
    EXPECT_EQ(m_pMixer->m_Volumes[0], 5000);
    // Every loop fades together to silence when nothing counted is on screen.
    auto const Nothing = Sampler(Screen({{"pti", 13}}));
    Sound.SetLevel(B::LOOP_PLAINS, 300.0f);
    WorkingUpdate(Sound, Nothing, 1.0f);
    // The target is now 0, so both levels drop one step of 200: desert from 10000 to 9800 and
    // plains from 300 to 100.
    EXPECT_FLOAT_EQ(Sound.GetLevel(B::LOOP_DESERT), 9800.0f);
    EXPECT_FLOAT_EQ(Sound.GetLevel(B::LOOP_PLAINS), 100.0f);
    WorkingUpdate(Sound, Nothing, 1.0f);
    // Below the step above the target nothing moves any more: 100 stays above 0.
    EXPECT_FLOAT_EQ(Sound.GetLevel(B::LOOP_PLAINS), 100.0f);

    struct SBand
    {
        float fLevel;
        float fExpected;
    };
    // Target 10000 for the desert loop on a screen of plains.
    for (SBand const& Band : {SBand{10150.0f, 10150.0f}, SBand{10000.0f, 10000.0f}, SBand{10200.0f, 10200.0f},
                              SBand{10201.0f, 10001.0f}, SBand{9999.0f, 10199.0f}})
    {
        CBackgroundSound Banded;
        Banded.SetLevel(B::LOOP_DESERT, Band.fLevel);
        WorkingUpdate(Banded, Plains, 1.0f);
        EXPECT_FLOAT_EQ(Banded.GetLevel(B::LOOP_DESERT), Band.fExpected) << Band.fLevel;
    }
}

TEST_F(AmbientSound, TheFactorFallsWithTheCameraAndFollowsBothSettings)
{
    // With these numbers the factor is the first two settings read as percentages times a height
    // term. That term is 1 at the lowest height and 0.1 at the highest: 0.5 x 0.8 = 0.4, and 0.5 x
    // 1 x 0.1 = 0.05.
    EXPECT_FLOAT_EQ(CBackgroundSound::VolumeFactor(100.0f, 100.0f, 20.0f, 20, 200), 1.0f);
    EXPECT_FLOAT_EQ(CBackgroundSound::VolumeFactor(100.0f, 100.0f, 200.0f, 20, 200), 0.1f);
    EXPECT_FLOAT_EQ(CBackgroundSound::VolumeFactor(50.0f, 80.0f, 20.0f, 20, 200), 0.4f);
    EXPECT_FLOAT_EQ(CBackgroundSound::VolumeFactor(50.0f, 100.0f, 200.0f, 20, 200), 0.05f);
    EXPECT_FLOAT_EQ(CBackgroundSound::VolumeFactor(100.0f, 0.0f, 20.0f, 20, 200), 0.0f);

    // The volume is the factor times the level, truncated; a master volume of 0 still sets every volume, to 0.
    CBackgroundSound Sound;
    Sound.SetLevel(CBackgroundSound::LOOP_PLAINS, 999.0f);
    // Plains climbs from 999 to 1199 toward its target of 13500, and 1199 x 0.1 = 119.9 is
    // truncated to 119.
    WorkingUpdate(Sound, Sampler(Screen({{"plains", 13}})), 0.1f);
    EXPECT_EQ(m_pMixer->m_Volumes[4], 119);
    WorkingUpdate(Sound, Sampler(Screen({{"plains", 13}})), 0.0f);
    // All seven loop ids got a volume.
    ASSERT_EQ(m_pMixer->m_Volumes.size(), 7u);
    for (auto const& Volume : m_pMixer->m_Volumes)
    {
        EXPECT_EQ(Volume.second, 0) << Volume.first;
    }
}

TEST_F(AmbientSound, UnknownTerrainsAndSoundNamesAreLoggedOnceEach)
{
    support::CLogRecorder Log;
    // Only the desert name is known now, so the other six loop names fail to resolve.
    CSound::ClearNames();
    CSound::AddNameIdRelation(CString("desert"), 0);
    CBackgroundSound Sound;
    // No tag here is counted. glacier and moon are unknown, while pti is known but adds nothing.
    auto const Look = Sampler(Screen({{"glacier", 5}, {"moon", 4}, {"pti", 4}}));
    for (int i = 0; i < 5; ++i)
    {
        WorkingUpdate(Sound, Look, 1.0f);
    }
    // Twenty-five glacier samples over five working updates still give a single message.
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Unhandled terrain glacier found when processing sounds"), 1);
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Unhandled terrain moon found when processing sounds"), 1);
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Unhandled terrain pti"), 0);
    // One message for each of the six unresolved loop names across all five working updates.
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "not found"), 6);
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "Sound opensea not found."), 1);
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "Sound desert"), 0);
    // The volumes of unknown names go to id -1, which plays nothing.
    EXPECT_EQ(m_pMixer->m_Volumes.count(0), 1u);
}

TEST_F(AmbientSound, TheLoopsStartRepeatingSilentAndStopInOneOrder)
{
    // Starts every loop in id order, repeating, silent and panned to the centre. TearDown then
    // stops them in the same order.
    CBackgroundSound::SetUp();
    ASSERT_EQ(m_pMixer->m_Plays.size(), 7u);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(m_pMixer->m_Plays[static_cast<size_t>(i)].m_nId, i);
        EXPECT_EQ(m_pMixer->m_Plays[static_cast<size_t>(i)].m_eType, PLAY_REPEAT);
        EXPECT_EQ(m_pMixer->m_Plays[static_cast<size_t>(i)].m_nVolume, 0);
        EXPECT_EQ(m_pMixer->m_Plays[static_cast<size_t>(i)].m_nPan, CSound::CENTRE_PAN);
    }
    CBackgroundSound::TearDown();
    EXPECT_EQ(m_pMixer->m_Stops, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

namespace
{
// The first seed whose next draws give the event numbers wanted (0 for any), and the state it starts from.
uint32_t AmbientSeedFor(int nFirstEvent)
{
    // Tries seeds from 1 upward until the first draw, taken modulo 64 and plus 1, equals the
    // wanted event number. Numbers range from 1 to 64, while only events 1 to 5 have names in
    // SetUp.
    for (uint32_t nSeed = 1;; ++nSeed)
    {
        CSimpleRandom Random;
        Random.Seed(nSeed);
        if (Random.GetInteger() % 64 + 1 == nFirstEvent)
        {
            return nSeed;
        }
    }
}
} // namespace

TEST_F(AmbientSound, WoodedCountryStartsOneEventAtATimeFromTheLocalGenerator)
{
    // Kept so the end of the test can show the shared generator was not touched.
    int32_t const nSeedBefore = CSystem::_nSeed;
    int32_t const nCountBefore = CSystem::_nRandomCount;
    CBackgroundSound Sound;
    uint32_t const nSeed = AmbientSeedFor(3);
    // Only the sound's own generator is seeded, so the event number and pan come from it alone.
    Sound.AccessRandom().Seed(nSeed);
    Sound.SetLevel(CBackgroundSound::LOOP_FOREST, 4000.0f);
    // Five forest points of thirteen: more than a third.
    WorkingUpdate(Sound, Sampler(Screen({{"decidous_forest", 5}, {"plains", 8}})), 0.5f);
    ASSERT_EQ(m_pMixer->m_Plays.size(), 1u);
    CRecordingMixer::SPlay const& Play = m_pMixer->m_Plays[0];
    // Event 3 of the forest base is id 23.
    EXPECT_EQ(Play.m_nId, AMBIENT_EVENT_ID_BASE + 3);
    EXPECT_EQ(Play.m_eType, PLAY_ONCE);
    // The event follows the forest loop's level after its step: (4000 + 200) x 0.5.
    EXPECT_EQ(Play.m_nVolume, 2100);
    EXPECT_EQ(m_pMixer->m_Volumes[AMBIENT_EVENT_ID_BASE + 3], 2100);
    ASSERT_EQ(m_pMixer->m_Pans.size(), 1u);
    // Replays the same seed: the first draw picked the event and the second gives the balance. For
    // example a balance of 5000 pans to 128 + 635000 / 10000 = 191.
    CSimpleRandom Replay;
    Replay.Seed(nSeed);
    Replay.GetInteger();
    int const nBalance = Replay.GetInteger() % 20000 - 10000;
    EXPECT_EQ(m_pMixer->m_Pans[0].second, 128 + nBalance * 127 / 10000);
    EXPECT_EQ(Sound.GetLastEventSound(), AMBIENT_EVENT_ID_BASE + 3);

    // While it plays no other starts, whatever the draws.
    for (int i = 0; i < 20; ++i)
    {
        // The recording mixer still reports id 23 as playing, so these updates must start nothing,
        // even with a full screen of forest.
        WorkingUpdate(Sound, Sampler(Screen({{"decidous_forest", 13}})), 0.5f);
    }
    EXPECT_EQ(m_pMixer->m_Plays.size(), 1u);
    // The synchronised generator is never drawn.
    EXPECT_EQ(CSystem::_nSeed, nSeedBefore);
    EXPECT_EQ(CSystem::_nRandomCount, nCountBefore);
}

TEST_F(AmbientSound, OpenCountryAndUnknownEventNamesStartNothing)
{
    CBackgroundSound Sound;
    // Event 1 is defined, so only the share of forest keeps it from starting.
    Sound.AccessRandom().Seed(AmbientSeedFor(1));
    // Four forest points of thirteen are not more than a third.
    WorkingUpdate(Sound, Sampler(Screen({{"decidous_forest", 4}, {"plains", 9}})), 1.0f);
    EXPECT_TRUE(m_pMixer->m_Plays.empty());

    // A draw naming an event the definitions lack ends the attempt, quietly.
    support::CLogRecorder Log;
    // Only the loop names are set again, so no event name resolves any more.
    CSound::ClearNames();
    for (int i = 0; i < CBackgroundSound::NUMBER_OF_LOOPS; ++i)
    {
        CSound::AddNameIdRelation(CString(CBackgroundSound::GetLoopName(static_cast<CBackgroundSound::ELoop>(i))), i);
    }
    CBackgroundSound Quiet;
    // A seed whose first draw names event 2, which is now undefined.
    Quiet.AccessRandom().Seed(AmbientSeedFor(2));
    Quiet.PlayRandomSound(CString("forest"), 1.0f);
    EXPECT_TRUE(m_pMixer->m_Plays.empty());
    // -1 means no event has been started.
    EXPECT_EQ(Quiet.GetLastEventSound(), -1);
    EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), "not found"), 0);
}

namespace
{
// The mixing step as the render step calls it: the graphics' resolution, the one map and the player's settings.
class AmbientSoundOnTheGraphics : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        m_pMixer = new CRecordingMixer();
        CSound::SetInstance(m_pMixer);
        CSound::ClearNames();
        // Only "plains" has an id, 4; the other loops do not resolve.
        CSound::AddNameIdRelation(CString("plains"), 4);
        // No map is loaded, so nothing on screen is counted.
        CMap::UninitialiseInstance();
        CSettings& Settings = CSettings::AccessInstance();
        // The player's settings are saved here and put back in TearDown. The test sets ambient to
        // 40 and master to 50, which gives a factor of 0.4 x 0.5.
        m_fAmbient = Settings.GetAmbientVolume();
        m_fMaster = Settings.GetMasterVolume();
        Settings.SetAmbientVolume(40.0f);
        Settings.SetMasterVolume(50.0f);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse order and runs the base tear-down last.
        CSettings::AccessInstance().SetAmbientVolume(m_fAmbient);
        CSettings::AccessInstance().SetMasterVolume(m_fMaster);
        CMap::UninitialiseInstance();
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
        rendertest::CRecordedGraphics::TearDown();
    }

    CRecordingMixer* m_pMixer = nullptr;
    float m_fAmbient = 0.0f;
    float m_fMaster = 0.0f;
};
} // namespace

TEST_F(AmbientSoundOnTheGraphics, TheSettingsAndTheCameraSetTheFactorOverAMapWithoutTerrain)
{
    CRZ5Camera Camera(*m_pGraphics);
    CBackgroundSound Sound;
    Sound.SetLevel(CBackgroundSound::LOOP_PLAINS, 1000.0f);
    // At the lowest height the height term is 1.
    Camera.SetHeight(static_cast<float>(Camera.GetMinHeight()));
    for (int i = 0; i < 7; ++i)
    {
        // This overload takes the screen size from the graphics and the height from the camera.
        Sound.Update(*m_pGraphics, Camera);
    }
    // Nothing counted: every target 0, the level one step down, times 0.4 x 0.5.
    EXPECT_FLOAT_EQ(Sound.GetTarget(CBackgroundSound::LOOP_PLAINS), 0.0f);
    // 1000 drops one step to 800, and 800 x 0.2 = 160.
    EXPECT_EQ(m_pMixer->m_Volumes[4], 160);
    Camera.SetHeight(static_cast<float>(Camera.GetMaxHeight()));
    for (int i = 0; i < 7; ++i)
    {
        Sound.Update(*m_pGraphics, Camera);
    }
    // At the top a tenth of that: 600 x 0.02.
    EXPECT_EQ(m_pMixer->m_Volumes[4], 12);
}
