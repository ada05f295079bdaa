// Windows: building the sample dialog with a widget of every kind on a recorded device (instruction counts), and ten sample dialogs open on the system's OpenGL at 1280 x 720 (frames per second, draw calls).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "glcounters.h"
#include "scriptedscreen.h"
#include "engine/app/input.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/standindevice.h"

namespace
{
// Both benchmarks use this size: the first for its scripted screen, the second for the platform
// window and the graphics settings.
constexpr int32_t kWindowScreenWidth = 1280;
constexpr int32_t kWindowScreenHeight = 720;
// Dialogs are laid out five to a row by the MoveTo below, so ten of them fill two rows.
constexpr int32_t kOpenDialogs = 10;

// The sample world's interface pictures, fonts and definitions.
std::filesystem::path MakeWindowBenchFolder()
{
    // The folder is built under this name from the four listed interface files; both benchmarks
    // point the data folder at it before any graphics object reads definitions.
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_window_bench", {"core.gfx", "fonts.gfx", "effects.gfx", "core.gui"});
    return Folder;
}

// Each iteration makes the sample dialog, kills it and lets the root delete it.
void BM_GuiBuildSampleDialog(benchmark::State& State)
{
    // The headless backend is selected before the folder and the scripted screen are set up.
    UseHeadlessBackend(true);
    std::filesystem::path const Folder = MakeWindowBenchFolder();
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(kWindowScreenWidth, kWindowScreenHeight);
    {
        // This inner scope makes the graphics object and the GUI go out of scope before the
        // current context is cleared at the end of the function.
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        CGUISettings GuiSettings;
        CGui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        CNullMouse Mouse;
        CNullKeyBoard KeyBoard;
        size_t nWidgets = 0;
        for (auto _ : State)
        {
            CFixedWindow* const pDialog = Gui.CreateFixedWindow(CString("sample_dialog"));
            pDialog->Show();
            // This is read while the dialog is shown, so the count holds its widgets along with
            // whatever the GUI already held.
            nWidgets = Gui.GetObjects().size();
            pDialog->KillWindow();
            CList<CInputEvent> None;
            // An input pass with no events is the frame in which the root deletes the killed
            // dialog, so each iteration starts from the same set of objects.
            Gui.HandelInput(&Mouse, &KeyBoard, None);
            benchmark::DoNotOptimize(nWidgets);
        }
        // This reports the count from the last iteration only.
        State.counters["widgets"] = static_cast<double>(nWidgets);
    }
    // This runs after the inner scope has closed, so the GUI and graphics destructors run while
    // the context is still set.
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GuiBuildSampleDialog)->Apply(benchsupport::FixedGuiIterations);

// Ten sample dialogs side by side, drawn at 1280 x 720.
void BM_GuiTenDialogs(benchmark::State& State)
{
    // Without a video subsystem there is no OpenGL display, and the benchmark is skipped before
    // any file or window is made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = MakeWindowBenchFolder();
    // The preferences are reset and then pointed at files in the bench folder, so the run reads
    // its settings from there.
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    SetDataFolder(Folder.c_str());
    // The window is made before the graphics object. It is closed only after the inner scope has
    // destroyed the graphics object.
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kWindowScreenWidth, kWindowScreenHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kWindowScreenWidth, kWindowScreenHeight);
    {
        CGraphicsObject Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        CGUISettings GuiSettings;
        CGui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        for (int32_t i = 0; i < kOpenDialogs; ++i)
        {
            CFixedWindow* const pDialog = Gui.CreateFixedWindow(CString("sample_dialog"));
            // For example, dialog 7 sits in column 7 % 5 = 2 and row 7 / 5 = 1, so its corner is
            // at (10 + 2·250, 10 + 1·350) = (510, 360).
            pDialog->MoveTo(CVector2<short>(static_cast<short>(10 + (i % 5) * 250), static_cast<short>(10 + (i / 5) * 350)));
            pDialog->Show();
        }
        CNullMouse Mouse;
        CNullKeyBoard KeyBoard;
        auto const Frame = [&] {
            CList<CInputEvent> None;
            Gui.HandelInput(&Mouse, &KeyBoard, None);
            Graphics.BeginScene(true);
            Graphics.Render2dObjectsToScreen(false);
            Graphics.EndScene();
            Graphics.PresentScene();
        };
        // This runs before the timed loop, so the frame it counts is not part of the timing.
        glcounters::CountOneFrame(State, Frame);
        for (auto _ : State)
        {
            Frame();
        }
        // With kIsRate the iteration count is divided by the elapsed time. Because of UseRealTime
        // below, that time is wall-clock time, which makes the result frames per second.
        State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        State.counters["objects"] = static_cast<double>(Gui.GetObjects().size());
    }
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GuiTenDialogs)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
