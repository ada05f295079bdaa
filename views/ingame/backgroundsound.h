// CBackgroundSound: the ambient loops of the terrain under the camera, mixed by what the screen shows and faded with height.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "engine/core/maths.h"
#include "engine/core/random.h"
#include "engine/core/text.h"

class CGraphicsObject;
class CRZ5Camera;
class CTerrain;

// Seven loops play from SetUp to TearDown; Update only changes their
// volumes. The work runs on every seventh call: thirteen points around the
// centre of the screen are counted by terrain class, each class lifts its own
// loop above the base level, and the levels move toward their targets by a
// fixed step. The random event sounds draw from a generator of their own,
// never from the synchronised game generator.
class CBackgroundSound
{
public:
    // The loops, in the order SetUp starts them.
    enum ELoop : int32_t
    {
        LOOP_DESERT = 0,
        LOOP_JUNGLE = 1,
        LOOP_MOUNTAINS = 2,
        LOOP_OPENSEA = 3,
        LOOP_PLAINS = 4,
        LOOP_SHORESEA = 5,
        LOOP_FOREST = 6,
        NUMBER_OF_LOOPS = 7,
    };
    // The terrain classes of the sample points.
    enum EClass : int32_t
    {
        CLASS_SEA = 0,
        CLASS_MOUNTAINS = 1,
        CLASS_DESERT = 2,
        CLASS_JUNGLE = 3,
        CLASS_FOREST = 4,
        CLASS_PLAINS = 5,
        CLASS_NONE = 6,
        NUMBER_OF_CLASSES = 7,
    };

    // The level step of one working update.
    static constexpr float ChangeRate = 200.0f;
    // The most a loop rises above the base level, when its terrain fills the screen.
    static constexpr float vAddVolume = 3500.0f;
    static constexpr float BASE_LEVEL = 10000.0f;
    // Calls that pass before the work runs again.
    static constexpr int32_t SKIPPED_CALLS = 6;
    static constexpr int32_t NUMBER_OF_POINTS = 13;
    // A call starts an event sound with a chance of EVENT_SOUNDS in EVENT_DRAW_RANGE.
    static constexpr int32_t EVENT_DRAW_RANGE = 64;
    static constexpr int32_t EVENT_SOUNDS = 5;

    // The terrain under a screen point, or null when there is none.
    using CTerrainSampler = std::function<CTerrain const*(CVector2<float> const& Screen)>;

    // The event generator seeded with the calendar time.
    CBackgroundSound();

    // Starts every loop repeating at volume 0.
    static void SetUp();
    static void TearDown();
    static char const* GetLoopName(ELoop eLoop);
    // The class a terrain counts into and its weight (desert and jungle 4, the others 1, none 0).
    static EClass ClassOf(CTerrain const& Terrain);
    static int32_t WeightOf(EClass eClass);
    // The overall factor: both settings as percentages, times 1 at the lowest camera and less toward the top.
    static float VolumeFactor(float fAmbientVolume, float fMasterVolume, float fHeight, int32_t nMinHeight,
                              int32_t nMaxHeight);
    // The thirteen sample points around the centre of a screen of that size.
    static std::array<CVector2<float>, NUMBER_OF_POINTS> SamplePoints(int32_t nWidth, int32_t nHeight);

    // One rendered frame: the graphics' resolution, the map's terrain under the points and the settings' volumes.
    void Update(CGraphicsObject const& Graphics, CRZ5Camera const& Camera);
    // The same with the terrain lookup and the overall factor given.
    void Update(int32_t nWidth, int32_t nHeight, CTerrainSampler const& Sampler, float fFactor);
    // May start one event sound of the base name, its volume following the forest loop.
    void PlayRandomSound(CString const& BaseName, float fFactor);

    float GetLevel(ELoop eLoop) const { return m_Levels[static_cast<size_t>(eLoop)]; }
    float GetTarget(ELoop eLoop) const { return m_Targets[static_cast<size_t>(eLoop)]; }
    void SetLevel(ELoop eLoop, float fLevel) { m_Levels[static_cast<size_t>(eLoop)] = fLevel; }
    int32_t GetLastEventSound() const { return m_nLastEventSound; }
    CSimpleRandom& AccessRandom() { return m_Random; }

private:
    // The sample points counted by class, with their weights; an unknown tag is logged the first time only.
    std::array<int32_t, NUMBER_OF_CLASSES> CountClasses(int32_t nWidth, int32_t nHeight,
                                                        CTerrainSampler const& Sampler);
    void SetTargets(std::array<int32_t, NUMBER_OF_CLASSES> const& Counts, int32_t nTotal);
    void StepLevels(float fFactor);
    // The loop's sound id; an unknown name is reported the first time only.
    int LoopId(ELoop eLoop);

    int32_t m_nCalls = 0;
    std::array<float, NUMBER_OF_LOOPS> m_Levels{};
    std::array<float, NUMBER_OF_LOOPS> m_Targets{};
    CSimpleRandom m_Random;
    int32_t m_nLastEventSound = -1;
    std::set<std::string> m_ReportedTags;
    std::array<bool, NUMBER_OF_LOOPS> m_ReportedLoops{};
};
