// The province panel's town: a frame of the sample scene drawn at 1280 x 720 on the system's OpenGL (draw calls and
// objects per frame), and the loading of each culture's scene on a recorded device.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "glcounters.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/system/mswinsystem.h"
#include "graphics/render/graphicsobject.h"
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
#include "views/province/cityscene.h"

namespace
{
constexpr int32_t kSceneScreenWidth = 1280;
constexpr int32_t kSceneScreenHeight = 720;
// Four cultures, indexed 0 to 3 by the load benchmark's DenseRange.
char const* const kSceneCultures[] = {"dozavere", "skerrin", "qesharic", "isquenic"};

std::vector<CString> SceneCultureNames()
{
    return std::vector<CString>(std::begin(kSceneCultures), std::end(kSceneCultures));
}

void BM_CitySceneFrame(benchmark::State& State)
{
    // Without a video subsystem there is no OpenGL display to draw on, so the benchmark is
    // skipped.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    // A scratch folder with the sample pictures and map.gfx; preferences and data are both pointed
    // at it.
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_cityscene_bench", {"map.gfx"});
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    SetDataFolder(Folder.c_str());
    // The system instance set here is uninitialised at the very end, after the window and context
    // are released.
    CSystem::SetInstance(new CMSWIN_DX_System());
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kSceneScreenWidth, kSceneScreenHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kSceneScreenWidth, kSceneScreenHeight);
    {
        CGraphicsObject Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        {
            CCityView Scene(Graphics, SceneCultureNames());
            Scene.LoadViews(0);
            Scene.SetCurrentCulture(0);
            Scene.DeactivateOcean();
            Scene.SetActivityLevel(0.8f, 7);
            Scene.SetFortSize(3);
            Scene.Show();
            Scene.ResetCamera();
            float fTime = 0.0f;
            // One frame: begin, update the scene at the running time, render, end and present,
            // then advance the time by 0.016 seconds.
            auto const Frame = [&Graphics, &Scene, &fTime] {
                Graphics.BeginScene(true);
                Scene.Update(fTime);
                Scene.Render();
                Graphics.EndScene();
                Graphics.PresentScene();
                fTime += 0.016f;
            };
            {
                // One frame is counted by the GL counters before timing, and the objects counter
                // reads what that frame drew.
                glcounters::CountOneFrame(State, Frame);
                State.counters["objects"] = Scene.GetLastDrawnObjects();
            }
            for (auto _ : State)
            {
                Frame();
            }
            // The iterations as a rate, which with real time gives frames per wall-clock second.
            State.counters["fps"] =
                benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        }
    }
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
    CSystem::UninitialiseInstance();
}
BENCHMARK(BM_CitySceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds one culture's scene (its locators, meshes and objects) and tears it down again, on a recorded device.
void BM_CitySceneLoad(benchmark::State& State)
{
    auto const nCulture = static_cast<int32_t>(State.range(0));
    // The headless backend and a scripted card with a recording replace a real display, so loading
    // is measured without drawing.
    UseHeadlessBackend(true);
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_cityscene_load_bench", {"map.gfx"});
    SetDataFolder(Folder.c_str());
    support::CFixedAdapter Adapters{{1280, 1024, 24, 60}, {{kSceneScreenWidth, kSceneScreenHeight, 32, 60}}};
    Mvask::CScriptedGLCard Card;
    Mvask::CGLRecording Recording{&Card};
    // Lines are not kept, so the recording does not grow over the iterations.
    Recording.SetKeepLines(false);
    support::CStandInWindow Window;
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    auto* const pDirect3D = new Mvask::IDirect3DImp(&Adapters);
    pDirect3D->SetDeviceWindow(&Window);
    {
        CGraphicsObject Graphics(pDirect3D, nullptr, Settings);
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        size_t nObjects = 0;
        for (auto _ : State)
        {
            // Each iteration builds and destroys a whole scene; only the chosen culture's views
            // are loaded.
            CCityView Scene(Graphics, SceneCultureNames());
            Scene.LoadViews(nCulture);
            // Overwritten every round, so the counter shows the last load's object count.
            nObjects = Scene.GetObjects(nCulture).size();
        }
        State.SetLabel(kSceneCultures[nCulture]);
        State.counters["objects"] = static_cast<double>(nObjects);
    }
    Mvask::SetCurrentContext(nullptr);
}
// The four cultures run as separate cases, and RZ5_RENDER_ITERATIONS, when set, fixes their
// iteration count.
BENCHMARK(BM_CitySceneLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Apply(benchsupport::FixedRenderIterations);
} // namespace
