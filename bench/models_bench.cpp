// Animated models at 1280 x 720 on the system's OpenGL (200 figures and 50 smoke effects in view, updated and drawn each frame) and 20 frame-animated models loaded from their text and from their caches on a recorded device.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "glcounters.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/system/mswinsystem.h"
#include "graphics/models/particles.h"
#include "graphics/models/smallavatar.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/standindevice.h"

namespace
{
// The same size sets the window and display window of the frame benchmark and the adapter mode
// offered in the load benchmark.
constexpr int32_t kModelScreenWidth = 1280;
constexpr int32_t kModelScreenHeight = 720;
// Figures stand on a grid 20 wide, so the 200 make 10 rows; the 50 smokes stand on a grid 10 wide,
// making 5 rows.
constexpr int32_t kAvatars = 200;
constexpr int32_t kSmokes = 50;
constexpr int32_t kLoadedModels = 20;

// A data folder of its own with the sample world's graphics and 20 copies of a figure; caches beside it.
std::filesystem::path MakeModelBenchFolder()
{
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_models_bench", {"core.gfx", "effects.gfx"});
    std::filesystem::create_directories(Folder / "loaded");
    for (int32_t i = 0; i < kLoadedModels; ++i)
    {
        std::filesystem::copy(Folder / "gfx" / "anims" / "dozavere_1_walk.vqxa",
                              Folder / "loaded" / ("figure" + std::to_string(i) + ".vqxa"));
    }
    // Every model cache goes under the folder's cache subfolder, which the text-load benchmark
    // deletes each round to force loads from text.
    setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
    return Folder;
}

void BM_ModelsFiguresAndSmoke(benchmark::State& State)
{
    // Skipped when SDL cannot start video, as no OpenGL window can then be made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = MakeModelBenchFolder();
    // The preferences are reset and given file names inside the bench folder before the system and
    // window are made.
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    SetDataFolder(Folder.c_str());
    CSystem::SetInstance(new CMSWIN_DX_System());
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kModelScreenWidth, kModelScreenHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kModelScreenWidth, kModelScreenHeight);
    {
        // The inner block destroys the graphics object, the set and the figures before the window
        // is closed and the system uninitialised below.
        CGraphicsObject Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        // Order matters: definitions first, then the figure repository read with this graphics
        // object, then InitGraphics.
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        CSmallAvatarRepository Repository;
        Repository.ReadFromFolder(CString("gfx/anims"), Graphics);
        Graphics.InitGraphics();
        CDisplayWindow* const pWindow3d = Graphics.CreateDisplayWindow(
            CRect<unsigned short>(0, 0, kModelScreenWidth, kModelScreenHeight), CVector3<float>(0, 12, -16),
            CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f,
            static_cast<float>(kModelScreenWidth) / kModelScreenHeight, 1.0f, 200.0f, true);
        CGraphicsSet Set;
        std::vector<std::unique_ptr<CSmallAvatar>> Avatars;
        for (int32_t i = 0; i < kAvatars; ++i)
        {
            // Even indices make "dozavere_1" figures and odd ones "seige".
            auto pAvatar = std::make_unique<CSmallAvatar>(CString(i % 2 == 0 ? "dozavere_1" : "seige"), &Graphics,
                                                          &Set, &Set);
            // x = (i % 20) * 1.6 - 15.2 and z = (i / 20) * 1.6 - 7.2 centre the grid on the
            // origin: i = 0 stands at (-15.2, -7.2), i = 199 at (15.2, 7.2); the turn 0.3 * (i %
            // 7) varies within each run of seven.
            pAvatar->SetWorldMatrix(0.0f, 0.3f * static_cast<float>(i % 7), 0.0f,
                                    CVector3<float>(static_cast<float>(i % 20) * 1.6f - 15.2f, 0.0f,
                                                    static_cast<float>(i / 20) * 1.6f - 7.2f));
            pAvatar->AttachTo(&Set.GetRoot());
            // Animations cycle by i % 3, so i = 4 walks and i = 5 fires; all loop.
            pAvatar->SetAnimation(CString(i % 3 == 0 ? "idle" : (i % 3 == 1 ? "walk" : "fire")), true);
            pAvatar->Activate();
            // The visible list gets the avatar's current object, not the avatar itself.
            Set.AddToVisibleList(pAvatar->GetCurrent());
            Avatars.push_back(std::move(pAvatar));
        }
        for (int32_t i = 0; i < kSmokes; ++i)
        {
            // Smokes take a 10 x 5 grid from (-14.4, -6.4) to (14.4, 6.4) in steps of 3.2, each
            // with 48 particles and 0.6 passed as the share shown.
            auto* const pSmoke =
                dynamic_cast<CParticleObject*>(Graphics.CreateVisible3dObj(CString("siege_smoke"), Set));
            pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 48, CMatrix4<float>());
            pSmoke->SetPercentageToShow(0.6f);
            pSmoke->SetWorldMatrix(0.0f, 0.0f, 0.0f,
                                   CVector3<float>(static_cast<float>(i % 10) * 3.2f - 14.4f, 0.5f,
                                                   static_cast<float>(i / 10) * 3.2f - 6.4f));
            pSmoke->Activate();
            Set.AddToVisibleList(pSmoke);
        }
        // Constraints are maintained once, before any frame is drawn.
        Set.MaintainConstraints();
        // The same lambda serves the counted frame and every timed frame, so both do identical
        // work.
        auto const Frame = [&Graphics, pWindow3d, &Set] {
            Graphics.BeginScene(true);
            Graphics.RenderToDisplayWindow(pWindow3d, Set);
            Graphics.EndScene();
            Graphics.PresentScene();
        };
        // This frame runs before the timed loop and is not part of its timing.
        glcounters::CountOneFrame(State, Frame);
        for (auto _ : State)
        {
            Frame();
        }
        // With UseRealTime below, the rate is iterations per second of wall time.
        State.counters["fps"] =
            benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        // The avatars go first; then the set deletes what remains on it, including the smokes,
        // which this code keeps no pointer to.
        Avatars.clear();
        Set.DeleteAndRemoveAll();
    }
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
    CSystem::UninitialiseInstance();
}
BENCHMARK(BM_ModelsFiguresAndSmoke)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads the 20 figures of the bench folder; without caches each load reads the text and writes its cache.
void LoadTwentyModels(benchmark::State& State, bool bFromCache)
{
    // The load benchmark draws nothing on screen: a scripted GL card under a recording, with its
    // lines not kept, stands in for the device.
    UseHeadlessBackend(true);
    std::filesystem::path const Folder = MakeModelBenchFolder();
    SetDataFolder(Folder.c_str());
    support::CFixedAdapter Adapters{{1280, 1024, 24, 60}, {{kModelScreenWidth, kModelScreenHeight, 32, 60}}};
    Mvask::CScriptedGLCard Card;
    Mvask::CGLRecording Recording{&Card};
    Recording.SetKeepLines(false);
    support::CStandInWindow Window;
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    auto* const pDirect3D = new Mvask::IDirect3DImp(&Adapters);
    pDirect3D->SetDeviceWindow(&Window);
    {
        CGraphicsObject Graphics(pDirect3D, nullptr, Settings);
        std::vector<std::unique_ptr<CVqxaType>> Types;
        // All 20 types load once outside the timed loop, which for the cache variant leaves their
        // caches written before round one.
        for (int32_t i = 0; i < kLoadedModels; ++i)
        {
            Types.push_back(std::make_unique<CVqxaType>(Graphics, Graphics.GetEffectPool(), &Graphics.GetEffectHandler()));
            Types.back()->SetXFile(CString(("loaded/figure" + std::to_string(i) + ".vqxa").c_str()));
            Types.back()->LoadModel();
        }
        size_t nFrames = 0;
        for (auto _ : State)
        {
            if (!bFromCache)
            {
                // Deleting the cache folder is untimed; each of the 20 distinct files then rereads
                // its text and writes its cache again.
                State.PauseTiming();
                std::filesystem::remove_all(Folder / "cache");
                State.ResumeTiming();
            }
            for (auto& pType : Types)
            {
                // Each type is released from the device before reloading, so every round performs
                // a full load of each model.
                pType->DeInitForDevice(Graphics);
                pType->LoadModel();
                // The frame counts are summed and passed to DoNotOptimize so the loads cannot be
                // dropped.
                nFrames += pType->GetModel().GetFrames().size();
            }
        }
        benchmark::DoNotOptimize(nFrames);
        State.counters["models"] = kLoadedModels;
    }
    // The current context is cleared only after the graphics object has been destroyed at the
    // block's end.
    Mvask::SetCurrentContext(nullptr);
}

void BM_ModelsLoadTwentyFromText(benchmark::State& State)
{
    LoadTwentyModels(State, false);
}
BENCHMARK(BM_ModelsLoadTwentyFromText)->Unit(benchmark::kMillisecond)->Apply(benchsupport::FixedRenderIterations);

void BM_ModelsLoadTwentyFromCache(benchmark::State& State)
{
    LoadTwentyModels(State, true);
}
BENCHMARK(BM_ModelsLoadTwentyFromCache)->Unit(benchmark::kMillisecond)->Apply(benchsupport::FixedRenderIterations);
} // namespace
