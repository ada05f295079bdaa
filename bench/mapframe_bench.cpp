// The map each frame on the sample world: recolouring the political mode after one ownership change (colours and lookup texels), the map update of one ownership change (border cells and texels), a frame update that moves the camera, the province records' share of a frame, and one name laid out; times and user-space instruction counts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <deque>
#include <memory>
#include <string>

#include "game/country/countrytag.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "benchsupport.h"
#include "sampleworld.h"
#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsset.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapcolours.h"
#include "views/map/maprefresh.h"
#include "views/map/provinceframe.h"
#include "views/map/provinceinterface.h"
#include "views/map/provincemanager.h"
#include "views/map/rz5graphics.h"

namespace
{
// The sample world's game and a map view of it without a device.
struct SFrameBenchWorld
{
    SFrameBenchWorld()
        : World(0)
    {
        if (World.IsReady())
        {
            bReady = Manager.Load(*CMap::AccessInstance());
        }
    }
    benchworld::CSampleWorld World;
    CProvinceManager Manager{nullptr};
    bool bReady = false;
};

// A province that can change hands: the first with an owner, and the first
// other owner found; false when the world holds no two owners.
struct SOwnerChange
{
    int32_t nProvince = 0;
    CCountryTag First;
    CCountryTag Second;
};

bool FindOwnerChange(CMap const& Map, SOwnerChange& Change)
{
    for (int32_t i = 1; i < Map.GetMaxNumberOfProvinces() && !Change.Second.IsValid(); ++i)
    {
        CCountryTag const& Owner = Map.GetProvince(i)->GetOwner();
        if (!Owner.IsValid())
        {
            continue;
        }
        if (!Change.First.IsValid())
        {
            Change.First = Owner;
            Change.nProvince = i;
        }
        else if (Owner.GetID() != Change.First.GetID())
        {
            Change.Second = Owner;
        }
    }
    return Change.Second.IsValid();
}

// The loaded world's province that changes hands, its first owner the player;
// false (the benchmark skipped) without a world or two owners.
bool PrepareOwnerChange(benchmark::State& State, SFrameBenchWorld const& Bench, SOwnerChange& Change)
{
    if (!Bench.bReady)
    {
        State.SkipWithError("the sample world could not be loaded");
        return false;
    }
    if (!FindOwnerChange(*CMap::AccessInstance(), Change))
    {
        State.SkipWithError("no two owners");
        return false;
    }
    CCurrentGameState::AccessInstance()->SetPlayer(Change.First);
    return true;
}

void BM_MapRecolourAfterOwnerChange(benchmark::State& State)
{
    SFrameBenchWorld Bench;
    SOwnerChange Change;
    if (!PrepareOwnerChange(State, Bench, Change))
    {
        return;
    }
    CMap* const pMap = CMap::AccessInstance();
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    bool bSwap = false;
    for (auto _ : State)
    {
        State.PauseTiming();
        pMap->GetProvince(Change.nProvince)->SetController(bSwap ? Change.First : Change.Second);
        bSwap = !bSwap;
        State.ResumeTiming();
        Counter.Start();
        ColourMapFromGame(Bench.Manager, EMapColouring::COUNTRY);
        fInstructions = Counter.Stop();
    }
    State.counters["instructions"] = fInstructions;
    State.counters["provinces"] = static_cast<double>(Bench.Manager.GetProvinces().size());
}
BENCHMARK(BM_MapRecolourAfterOwnerChange)->Unit(benchmark::kMicrosecond)->Iterations(50);

// One ownership change told to the map (the owner bit of the map update): the
// province's box of border cells and directions texels redrawn. Under
// callgrind (the instruction count where the processor's counters are not
// readable): --collect-atstart=no --toggle-collect='CProvinceManager::UpdateMap*'.
void BM_MapUpdateOwner(benchmark::State& State)
{
    SFrameBenchWorld Bench;
    SOwnerChange Change;
    if (!PrepareOwnerChange(State, Bench, Change))
    {
        return;
    }
    CMap* const pMap = CMap::AccessInstance();
    std::deque<int> const Changed{Change.nProvince};
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    size_t nRects = 0;
    double fCells = 0.0;
    bool bSwap = false;
    for (auto _ : State)
    {
        State.PauseTiming();
        pMap->GetProvince(Change.nProvince)->SetOwner(bSwap ? Change.First : Change.Second);
        bSwap = !bSwap;
        State.ResumeTiming();
        Counter.Start();
        SMapRefresh const Refresh = Bench.Manager.UpdateMap(MAP_UPDATE_OWNER, Changed);
        fInstructions = Counter.Stop();
        nRects = Refresh.Rects.size();
        fCells = 0.0;
        for (CRect<int> const& Rect : Refresh.Rects)
        {
            fCells += static_cast<double>(Rect.GetWidth()) * Rect.GetHeight();
        }
    }
    State.counters["instructions"] = fInstructions;
    State.counters["rectangles"] = static_cast<double>(nRects);
    State.counters["cells"] = fCells;
    State.counters["province"] = Change.nProvince;
}
BENCHMARK(BM_MapUpdateOwner)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_MapFrameUpdate(benchmark::State& State)
{
    SFrameBenchWorld Bench;
    if (!Bench.bReady)
    {
        State.SkipWithError("the sample world could not be loaded");
        return;
    }
    CProvinceFrame Frame(Bench.Manager);
    CProvinceFrame::SFrameView View;
    View.fHeight = 60.0f;
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    float x = 0.0f;
    bool const bStill = State.range(0) == 0;
    for (auto _ : State)
    {
        if (!bStill)
        {
            x += 3.0f;
        }
        View.Position = CVector2<float>(x, 300.0f);
        Counter.Start();
        Frame.Update(View, nullptr, false);
        fInstructions = Counter.Stop();
    }
    State.counters["instructions"] = fInstructions;
    State.counters["visible_blocks"] = static_cast<double>(Frame.GetVisibleQuads().size());
}
BENCHMARK(BM_MapFrameUpdate)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond)->Iterations(200);

// The frame update with the province records of a graphical map (no device)
// near the first country's capital, the camera still. Argument 0: every
// record reads its province each frame, as when every province is queued;
// 1: records read only what the game queued (nothing here).
void BM_MapFrameRecords(benchmark::State& State)
{
    benchworld::CSampleWorld World(0);
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world could not be loaded");
        return;
    }
    CGraphicsSettings Settings;
    CRZ5Graphics Graphics(nullptr, nullptr, Settings);
    Graphics.ReadGraphicsDefinitions(CString("interface"));
    CRZ5GraphicalMap GraphicalMap(Graphics, *CMap::AccessInstance());
    if (!GraphicalMap.IsLoaded())
    {
        State.SkipWithError("the map could not be loaded");
        return;
    }
    GraphicalMap.InitialiseFlags();
    CProvinceManager& Manager = GraphicalMap.GetProvinceManager();
    CProvinceFrame Frame(Manager);
    CGraphicsSet& Set = GraphicalMap.GetObjectSet();
    Frame.SetRecordUpdateHandler([&](CProvinceInterface& Record, bool bFar, int32_t nVisibility) {
        Record.Update(Graphics, Set, GraphicalMap, bFar, nVisibility, nullptr);
    });
    CMap* const pMap = CMap::AccessInstance();
    CVector2<float> Position(300.0f, 300.0f);
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
    {
        CProvince const* const pProvince = pMap->GetProvince(i);
        if (pProvince != nullptr && pProvince->GetController().IsValid() && pProvince->GetTemplate() != nullptr)
        {
            Position = CVector2<float>(static_cast<float>(pProvince->GetTemplate()->GetCentre().x),
                                       static_cast<float>(pProvince->GetTemplate()->GetCentre().y));
            break;
        }
    }
    CProvinceFrame::SFrameView View;
    View.fHeight = 60.0f;
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    View.Position = Position;
    Frame.Update(View, nullptr, true);
    bool const bEveryFrame = State.range(0) == 0;
    std::deque<int> const Whole{-1};
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    for (auto _ : State)
    {
        if (bEveryFrame)
        {
            MarkStaleRecords(Manager.GetProvinces(), MAP_UPDATE_PROVINCE, Whole);
        }
        Counter.Start();
        Frame.Update(View, nullptr, false);
        fInstructions = Counter.Stop();
    }
    int32_t nInView = 0;
    for (auto const& pRecord : Manager.GetProvinces())
    {
        nInView += pRecord != nullptr && pRecord->GetCollisionObject() != nullptr &&
                           pRecord->GetCollisionObject()->GetInFrustum()
                       ? 1
                       : 0;
    }
    State.counters["instructions"] = fInstructions;
    State.counters["records_in_view"] = static_cast<double>(nInView);
}
BENCHMARK(BM_MapFrameRecords)->Arg(0)->Arg(1)->ArgName("queued_only")->Unit(benchmark::kMicrosecond)->Iterations(300);
} // namespace
