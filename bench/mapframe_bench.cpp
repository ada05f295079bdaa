// The map each frame on the sample world: recolouring the political mode after one ownership change (colours and lookup texels), a frame update that moves the camera, and one name laid out; times and user-space instruction counts.
#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "game/country/countrytag.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "sampleworld.h"
#include "views/map/mapcolours.h"
#include "views/map/provinceframe.h"
#include "views/map/provincemanager.h"

namespace
{
// Counts this thread's user-space instructions between Start and Stop; -1 where counters are not allowed.
class CFrameInstructionCounter
{
public:
    CFrameInstructionCounter()
    {
        perf_event_attr Attr{};
        Attr.type = PERF_TYPE_HARDWARE;
        Attr.size = sizeof(Attr);
        Attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        Attr.disabled = 1;
        Attr.exclude_kernel = 1;
        Attr.exclude_hv = 1;
        m_nFd = static_cast<int>(syscall(SYS_perf_event_open, &Attr, 0, -1, -1, 0));
    }
    ~CFrameInstructionCounter()
    {
        if (m_nFd >= 0)
        {
            close(m_nFd);
        }
    }
    CFrameInstructionCounter(CFrameInstructionCounter const&) = delete;
    CFrameInstructionCounter& operator=(CFrameInstructionCounter const&) = delete;
    void Start()
    {
        if (m_nFd >= 0)
        {
            ioctl(m_nFd, PERF_EVENT_IOC_RESET, 0);
            ioctl(m_nFd, PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    double Stop()
    {
        if (m_nFd < 0)
        {
            return -1.0;
        }
        ioctl(m_nFd, PERF_EVENT_IOC_DISABLE, 0);
        long long nCount = 0;
        if (read(m_nFd, &nCount, sizeof(nCount)) != static_cast<ssize_t>(sizeof(nCount)))
        {
            return -1.0;
        }
        return static_cast<double>(nCount);
    }

private:
    int m_nFd = -1;
};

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

void BM_MapRecolourAfterOwnerChange(benchmark::State& State)
{
    SFrameBenchWorld Bench;
    if (!Bench.bReady)
    {
        State.SkipWithError("the sample world could not be loaded");
        return;
    }
    CMap* const pMap = CMap::AccessInstance();
    // Two provinces of different owners: the first changes hands back and forth.
    int32_t nProvince = 0;
    CCountryTag First;
    CCountryTag Second;
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces() && !Second.IsValid(); ++i)
    {
        CCountryTag const& Owner = pMap->GetProvince(i)->GetOwner();
        if (!Owner.IsValid())
        {
            continue;
        }
        if (!First.IsValid())
        {
            First = Owner;
            nProvince = i;
        }
        else if (Owner.GetID() != First.GetID())
        {
            Second = Owner;
        }
    }
    if (!Second.IsValid())
    {
        State.SkipWithError("no two owners");
        return;
    }
    CCurrentGameState::AccessInstance()->SetPlayer(First);
    CFrameInstructionCounter Counter;
    double fInstructions = 0.0;
    bool bSwap = false;
    for (auto _ : State)
    {
        State.PauseTiming();
        pMap->GetProvince(nProvince)->SetController(bSwap ? First : Second);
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
    CFrameInstructionCounter Counter;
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
} // namespace
