// CBackgroundSound: the ambient loops of the terrain under the camera, mixed by what the screen shows and faded with height.
#include "views/ingame/backgroundsound.h"

#include "engine/app/sound.h"
#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "graphics/render/graphicsobject.h"
#include "views/map/rz5camera.h"

namespace
{
// GetLoopName indexes this table by the loop's value. SetUp and TearDown walk it in full.
constexpr char const* AMBIENT_LOOP_NAMES[CBackgroundSound::NUMBER_OF_LOOPS] = {
    "desert", "jungle", "mountainranges", "opensea", "plains", "shoresea", "forest",
};

// The order in which a working update moves the levels and sets the volumes.
constexpr CBackgroundSound::ELoop AMBIENT_STEP_ORDER[CBackgroundSound::NUMBER_OF_LOOPS] = {
    CBackgroundSound::LOOP_DESERT, CBackgroundSound::LOOP_JUNGLE, CBackgroundSound::LOOP_MOUNTAINS,
    CBackgroundSound::LOOP_OPENSEA, CBackgroundSound::LOOP_FOREST, CBackgroundSound::LOOP_PLAINS,
    CBackgroundSound::LOOP_SHORESEA,
};

// Offsets from the centre of the screen, in pixels; the centre first.
constexpr int32_t AMBIENT_POINT_OFFSETS[CBackgroundSound::NUMBER_OF_POINTS][2] = {
    {0, 0},     {-50, -50}, {-50, 50}, {50, 50},  {50, -50}, {-50, -25}, {-50, 25},
    {50, 25},   {50, -25},  {-25, -50}, {-25, 50}, {25, 50}, {25, -50},
};

// The ambient pan of an event, -10000 (left) to 10000 (right), on the player's scale of 0 to 255.
constexpr int32_t AMBIENT_PAN_RANGE = 10000;
// Scales a balance of ±10000 to an offset of ±127 around the centre pan; for example, 5000 gives
// 5000*127/10000 = 63.
constexpr int32_t AMBIENT_PAN_SPREAD = 127;

// Tried in this order on each qualifying update. At most one event plays at a time, so a later
// base only gets a turn when the earlier drew nothing.
char const* const AMBIENT_EVENT_BASES[] = {"forest", "shoresea", "plains"};

// Compares the whole tag exactly against each name.
bool TagIsOneOf(CString const& Tag, std::initializer_list<char const*> Names)
{
    for (char const* pName : Names)
    {
        if (Tag == CString(pName))
        {
            return true;
        }
    }
    return false;
}

// A volume in the player's units: the factor times the level, truncated toward zero.
int ScaledVolume(float fFactor, float fLevel)
{
    return static_cast<int>(fFactor * fLevel);
}
} // namespace

CBackgroundSound::CBackgroundSound()
{
    m_Random.Seed();
}

char const* CBackgroundSound::GetLoopName(ELoop eLoop)
{
    return AMBIENT_LOOP_NAMES[static_cast<size_t>(eLoop)];
}

// Every loop starts repeating at volume 0, centred. After that, Update changes only the volumes.
void CBackgroundSound::SetUp()
{
    CSound* const pSound = CSound::AccessInstance();
    for (char const* pName : AMBIENT_LOOP_NAMES)
    {
        pSound->Play(CSound::GetIdFromName(CString(pName), true), PLAY_REPEAT, 0, CSound::CENTRE_PAN);
    }
}

void CBackgroundSound::TearDown()
{
    CSound* const pSound = CSound::AccessInstance();
    for (char const* pName : AMBIENT_LOOP_NAMES)
    {
        pSound->Stop(CSound::GetIdFromName(CString(pName), true));
    }
}

// Water is tested first, so any water terrain is sea whatever its tag. A tag matching no list is
// CLASS_NONE.
CBackgroundSound::EClass CBackgroundSound::ClassOf(CTerrain const& Terrain)
{
    CString const& Tag = Terrain.GetTag();
    if (Terrain.IsWater())
    {
        return CLASS_SEA;
    }
    if (TagIsOneOf(Tag, {"hills", "mountains", "impassable_mountains"}))
    {
        return CLASS_MOUNTAINS;
    }
    if (TagIsOneOf(Tag, {"desert"}))
    {
        return CLASS_DESERT;
    }
    if (TagIsOneOf(Tag, {"jungle", "marsh"}))
    {
        return CLASS_JUNGLE;
    }
    if (TagIsOneOf(Tag, {"decidous_forest", "coniferous_forest"}))
    {
        return CLASS_FOREST;
    }
    if (TagIsOneOf(Tag, {"steppe", "plains", "farmland"}))
    {
        return CLASS_PLAINS;
    }
    return CLASS_NONE;
}

// A desert or jungle point counts as four points, and an unclassed one adds nothing, not even to
// the total.
int32_t CBackgroundSound::WeightOf(EClass eClass)
{
    switch (eClass)
    {
    case CLASS_DESERT:
    case CLASS_JUNGLE:
        return 4;
    case CLASS_NONE:
    case NUMBER_OF_CLASSES:
        return 0;
    default:
        return 1;
    }
}

// The height share divides by the maximum height, not by the span. With ambient 80, master 50,
// height 300, minimum 100 and maximum 1000, the share is 0.2 and the factor is 0.8*0.5*0.8 = 0.32.
// A zero maximum gives a share of 0.
float CBackgroundSound::VolumeFactor(float fAmbientVolume, float fMasterVolume, float fHeight, int32_t nMinHeight,
                                     int32_t nMaxHeight)
{
    float const fHeightShare =
        nMaxHeight != 0 ? (fHeight - static_cast<float>(nMinHeight)) / static_cast<float>(nMaxHeight) : 0.0f;
    return (fAmbientVolume / 100.0f) * (fMasterVolume / 100.0f) * (1.0f - fHeightShare);
}

// Uses integer halves of the size as the centre. At 1024x768 the centre is (512, 384) and the
// second point is (462, 334).
std::array<CVector2<float>, CBackgroundSound::NUMBER_OF_POINTS> CBackgroundSound::SamplePoints(int32_t nWidth,
                                                                                                  int32_t nHeight)
{
    int32_t const cx = nWidth / 2;
    int32_t const cy = nHeight / 2;
    std::array<CVector2<float>, NUMBER_OF_POINTS> Points;
    for (size_t i = 0; i < Points.size(); ++i)
    {
        Points[i] = CVector2<float>(static_cast<float>(cx + AMBIENT_POINT_OFFSETS[i][0]),
                                    static_cast<float>(cy + AMBIENT_POINT_OFFSETS[i][1]));
    }
    return Points;
}

void CBackgroundSound::Update(CGraphicsObject const& Graphics, CRZ5Camera const& Camera)
{
    CSettings const& Settings = CSettings::AccessInstance();
    float const fFactor = VolumeFactor(Settings.GetAmbientVolume(), Settings.GetMasterVolume(), Camera.GetHeight(),
                                       Camera.GetMinHeight(), Camera.GetMaxHeight());
    CMap const* const pMap = CMap::AccessInstance();
    // Each screen point is turned into a map pixel and looked up as terrain there.
    CTerrainSampler const MapTerrain = [pMap](CVector2<float> const& Screen)
    { return pMap->GetTerrain(pMap->GetPixelFromPosition(Screen)); };
    CPoint<int> const Resolution = Graphics.GetResolution();
    Update(Resolution.x, Resolution.y, MapTerrain, fFactor);
}

// Calls that find the counter below SKIPPED_CALLS only count. The next call does the work and
// resets it, so one call in every SKIPPED_CALLS + 1 updates the sound.
void CBackgroundSound::Update(int32_t nWidth, int32_t nHeight, CTerrainSampler const& Sampler, float fFactor)
{
    if (m_nCalls < SKIPPED_CALLS)
    {
        ++m_nCalls;
        return;
    }
    m_nCalls = 0;

    std::array<int32_t, NUMBER_OF_CLASSES> const Counts = CountClasses(nWidth, nHeight, Sampler);
    int32_t const nTotal = Counts[CLASS_DESERT] + Counts[CLASS_JUNGLE] + Counts[CLASS_MOUNTAINS] + Counts[CLASS_SEA] +
                           Counts[CLASS_FOREST] + Counts[CLASS_PLAINS];
    SetTargets(Counts, nTotal);
    StepLevels(fFactor);

    // Over wooded country an event may start; the forest has the first chance.
    if (static_cast<float>(Counts[CLASS_FOREST]) > static_cast<float>(nTotal) / 3.0f)
    {
        for (char const* pBase : AMBIENT_EVENT_BASES)
        {
            PlayRandomSound(CString(pBase), fFactor);
        }
    }
}

std::array<int32_t, CBackgroundSound::NUMBER_OF_CLASSES> CBackgroundSound::CountClasses(int32_t nWidth,
                                                                                       int32_t nHeight,
                                                                                       CTerrainSampler const& Sampler)
{
    // A point with no terrain, or any point when the sampler is empty, is skipped and counts for
    // no class.
    std::array<int32_t, NUMBER_OF_CLASSES> Counts{};
    for (CVector2<float> const& Point : SamplePoints(nWidth, nHeight))
    {
        CTerrain const* const pTerrain = Sampler ? Sampler(Point) : nullptr;
        if (pTerrain == nullptr)
        {
            continue;
        }
        EClass const eClass = ClassOf(*pTerrain);
        // The set insert succeeds only the first time, so each unknown tag is logged once. "pti"
        // is never logged, but it still adds nothing, like every unclassed terrain.
        if (eClass == CLASS_NONE && pTerrain->GetTag() != CString("pti") &&
            m_ReportedTags.insert(pTerrain->GetTag().GetCharPtr()).second)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Unhandled terrain " << pTerrain->GetTag() << " found when processing sounds" << std::endl;
        }
        Counts[static_cast<size_t>(eClass)] += WeightOf(eClass);
    }
    return Counts;
}

void CBackgroundSound::SetTargets(std::array<int32_t, NUMBER_OF_CLASSES> const& Counts, int32_t nTotal)
{
    // With nothing counted, every target is 0, so all loops fade out.
    if (nTotal < 1)
    {
        m_Targets.fill(0.0f);
        return;
    }
    float const fTotal = static_cast<float>(nTotal);
    // Each target is BASE_LEVEL plus vAddVolume times the class's share of the total weight.
    auto const Lifted = [fTotal](int32_t nCount) { return BASE_LEVEL + vAddVolume * static_cast<float>(nCount) / fTotal; };
    m_Targets[LOOP_DESERT] = Lifted(Counts[CLASS_DESERT]);
    m_Targets[LOOP_JUNGLE] = Lifted(Counts[CLASS_JUNGLE]);
    m_Targets[LOOP_MOUNTAINS] = Lifted(Counts[CLASS_MOUNTAINS]);
    m_Targets[LOOP_FOREST] = Lifted(Counts[CLASS_FOREST]);
    m_Targets[LOOP_PLAINS] = Lifted(Counts[CLASS_PLAINS]);
    // The open sea is lifted only when nearly every point is water; a few water points are a coast.
    bool const bOpenSea = Counts[CLASS_SEA] >= nTotal - 2;
    m_Targets[LOOP_SHORESEA] = bOpenSea ? BASE_LEVEL : Lifted(Counts[CLASS_SEA]);
    m_Targets[LOOP_OPENSEA] = bOpenSea ? Lifted(Counts[CLASS_SEA]) : BASE_LEVEL;
}

// Each working update moves a level one ChangeRate step toward its target. A level rises whenever
// it is below the target, and falls only when it is more than one step above it, clamped at 0. It
// therefore settles within a step of the target instead of swinging around it. Every loop's volume
// is reapplied each time.
void CBackgroundSound::StepLevels(float fFactor)
{
    CSound* const pSound = CSound::AccessInstance();
    for (ELoop const eLoop : AMBIENT_STEP_ORDER)
    {
        float& fLevel = m_Levels[static_cast<size_t>(eLoop)];
        float const fTarget = m_Targets[static_cast<size_t>(eLoop)];
        if (fTarget > fLevel)
        {
            fLevel += ChangeRate;
        }
        else if (fLevel > fTarget + ChangeRate)
        {
            fLevel -= ChangeRate;
            if (fLevel < 0.0f)
            {
                fLevel = 0.0f;
            }
        }
        pSound->Volume(LoopId(eLoop), ScaledVolume(fFactor, fLevel));
    }
}

int CBackgroundSound::LoopId(ELoop eLoop)
{
    // The second argument is true only until the loop's name has once failed to resolve.
    bool& bReported = m_ReportedLoops[static_cast<size_t>(eLoop)];
    int const nId = CSound::GetIdFromName(CString(GetLoopName(eLoop)), !bReported);
    if (nId == -1)
    {
        bReported = true;
    }
    return nId;
}

// Returns while the last event is still playing. Otherwise it draws n from 1 to EVENT_DRAW_RANGE
// and plays only when n is at most EVENT_SOUNDS.
void CBackgroundSound::PlayRandomSound(CString const& BaseName, float fFactor)
{
    CSound* const pSound = CSound::AccessInstance();
    if (pSound->IsPlaying(m_nLastEventSound))
    {
        return;
    }
    int32_t const n = m_Random.GetInteger() % EVENT_DRAW_RANGE + 1;
    if (n > EVENT_SOUNDS)
    {
        return;
    }
    // The name is the base, "_event_" and the number, for example "forest_event_3". A name with no
    // sound leaves nothing playing.
    m_nLastEventSound = CSound::GetIdFromName(BaseName + CString("_event_") + CString(n), false);
    if (m_nLastEventSound == -1)
    {
        return;
    }
    // Every base, not only the forest, plays at the forest loop's level scaled by the factor.
    int const nVolume = ScaledVolume(fFactor, m_Levels[LOOP_FOREST]);
    pSound->Play(m_nLastEventSound, PLAY_ONCE, nVolume, CSound::CENTRE_PAN);
    // The balance is drawn across the full range, then panned and the volume set again on the
    // playing event.
    int32_t const nBalance = m_Random.GetInteger() % (2 * AMBIENT_PAN_RANGE) - AMBIENT_PAN_RANGE;
    pSound->Pan(m_nLastEventSound, CSound::CENTRE_PAN + nBalance * AMBIENT_PAN_SPREAD / AMBIENT_PAN_RANGE);
    pSound->Volume(m_nLastEventSound, nVolume);
}
