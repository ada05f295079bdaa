// The renderer's frame costs on a recording over a scripted card (the engine's own work, no GL): an empty frame, texture-cache hits and primitive draws.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchsupport.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/standindevice.h"

namespace
{
// Each timed iteration does this many add, get and remove rounds.
constexpr int kCacheHits = 10000;
constexpr int kPrimitiveDraws = 1000;
// The rounds cycle through 100 names, so with 10000 rounds each name is hit 100 times per
// iteration.
constexpr int kCachedTextures = 100;
// The recording keeps every call as a line; it is emptied before it grows large.
constexpr size_t kRecordingLimit = 100000;

// A 1280 x 720 graphics object over a recorded device.
class CRecordedScreen
{
public:
    CRecordedScreen()
    {
        // The headless backend is chosen before the Direct3D and graphics objects are built on it.
        UseHeadlessBackend(true);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(1280, 720);
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_Settings);
    }
    // The graphics object is destroyed first, while the card and recording members still exist,
    // because members are destroyed only after this body. Only then is the current context
    // cleared.
    ~CRecordedScreen()
    {
        m_pGraphics.reset();
        Mvask::SetCurrentContext(nullptr);
    }
    CRecordedScreen(CRecordedScreen const&) = delete;
    CRecordedScreen& operator=(CRecordedScreen const&) = delete;

    CGraphicsObject& Graphics() { return *m_pGraphics; }
    // Timing is paused while the recording is cleared, so the clearing does not count as frame
    // cost.
    void Trim(benchmark::State& State)
    {
        if (m_Recording.Lines().size() > kRecordingLimit)
        {
            State.PauseTiming();
            m_Recording.Clear();
            State.ResumeTiming();
        }
    }

private:
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1280, 720, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    // m_Card is declared before m_Recording, so it is already built when the recording takes its
    // address.
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};

void BM_RenderEmptyFrame(benchmark::State& State)
{
    CRecordedScreen Screen;
    CGraphicsObject& Graphics = Screen.Graphics();
    for (auto _ : State)
    {
        // When CheckDevice fails, the iteration draws nothing but is still counted.
        if (Graphics.CheckDevice())
        {
            Graphics.BeginScene(true);
            Graphics.EndScene();
            Graphics.PresentScene();
        }
        Screen.Trim(State);
    }
    // The frame number is read once after the loop, so this is the total over the whole run, not a
    // per-iteration figure.
    State.counters["frames"] = static_cast<double>(Graphics.GetFrameNumber());
}
BENCHMARK(BM_RenderEmptyFrame)->Apply(benchsupport::FixedRenderIterations);

void BM_RenderTextureCacheHits(benchmark::State& State)
{
    CRecordedScreen Screen;
    CTextureHandler& Textures = Screen.Graphics().GetTextureHandler();
    CString Names[kCachedTextures];
    for (int i = 0; i < kCachedTextures; ++i)
    {
        // Missing files take their slots without loading: the hits are the cost measured.
        Names[i] = CString(("gfx/interface/picture" + std::to_string(i) + ".tga").c_str());
        // The untimed first add gives each of the 100 names its slot before measuring begins.
        Textures.AddTexture(Names[i], false);
    }
    for (auto _ : State)
    {
        for (int i = 0; i < kCacheHits; ++i)
        {
            int const nSlot = Textures.AddTexture(Names[i % kCachedTextures], false);
            benchmark::DoNotOptimize(Textures.GetTexture(nSlot));
            // Each hit is undone by its RemoveTexture before the next hit.
            Textures.RemoveTexture(nSlot);
        }
    }
    // Items are the individual cache hits, 10000 per iteration.
    State.SetItemsProcessed(State.iterations() * kCacheHits);
    State.counters["texture_bytes"] = static_cast<double>(Textures.GetMemoryCount());
    State.counters["textures"] = Textures.GetTextureCount();
}
BENCHMARK(BM_RenderTextureCacheHits)->Apply(benchsupport::FixedRenderIterations);

void BM_RenderPrimitiveDraws(benchmark::State& State)
{
    CRecordedScreen Screen;
    CGraphicsObject& Graphics = Screen.Graphics();
    CArray<CVector3<float>> Positions{CVector3<float>(0, 0, 0), CVector3<float>(1, 0, 0), CVector3<float>(0, 1, 0),
                                      CVector3<float>(1, 0, 0), CVector3<float>(1, 1, 0), CVector3<float>(0, 1, 0)};
    CArray<CVector3<float>> Normals;
    // The six positions make two triangles covering the unit square in the z = 0 plane. The
    // unique_ptr deletes the returned primitive when the benchmark ends.
    std::unique_ptr<CTriangleListPrimitive> const pList(Graphics.AddTriangleList(
        Positions, Normals, CMatrix4<float>(), static_cast<int>(0xFF808080u), CString(""), CString(""), nullptr));
    for (auto _ : State)
    {
        for (int i = 0; i < kPrimitiveDraws; ++i)
        {
            pList->Render(Graphics.GetTextureHandler());
        }
        // The recording is checked once per 1000 draws, outside the inner loop.
        Screen.Trim(State);
    }
    State.SetItemsProcessed(State.iterations() * kPrimitiveDraws);
    State.counters["texture_bytes"] = static_cast<double>(Graphics.GetTextureHandler().GetMemoryCount());
}
BENCHMARK(BM_RenderPrimitiveDraws)->Apply(benchsupport::FixedRenderIterations);
} // namespace
