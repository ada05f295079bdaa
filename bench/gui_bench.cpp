// The GUI root's hot paths: one input pass over 300 widgets with 10 events on a recorded device (instruction counts), and 100 instant text boxes changing their texts every frame on the system's OpenGL at 1280 x 720 (frames per second, draw calls).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "glcounters.h"
#include "scriptedscreen.h"
#include "engine/app/input.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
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
// 1280 x 720 is both the scripted screen and the display window.
constexpr int32_t kGuiScreenWidth = 1280;
constexpr int32_t kGuiScreenHeight = 720;
// The 300 buttons fill 20 columns by 15 rows.
constexpr int32_t kGuiObjects = 300;
// The 10 events are 6 moves, a press, a release and two key events.
constexpr int32_t kGuiEvents = 10;
constexpr int32_t kTextBoxes = 100;

// The game's interface pictures, effects and fonts, and the bench's own widget types.
std::filesystem::path MakeGuiBenchFolder()
{
    // The folder holds the three interface files; bench.gui then adds the widget types that the
    // benchmarks create by name.
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_gui_bench", {"core.gfx", "fonts.gfx", "effects.gfx"});
    // bench_button uses the button_standard sprite and the LEFT shortcut; bench_text uses
    // interface_normal with a maximum width of 120.
    std::ofstream(Folder / "interface" / "bench.gui")
        << "guitypes = {\n"
           " guiButtonType = { name = \"bench_button\" quadTextureSprite = \"button_standard\" shortcut = \"LEFT\" }\n"
           " instantTextBoxType = { name = \"bench_text\" font = \"interface_normal\" maxWidth = 120 }\n"
           "}\n";
    return Folder;
}

// A mouse that stays where it is put.
class CBenchMouse : public CNullMouse
{
public:
    bool IsPressedLeft() const override { return m_bLeft; }
    CPoint<int> GetAbsPos() const override { return m_Position; }

    // The benchmark sets the position directly; m_bLeft stays false, so IsPressedLeft reports no
    // press.
    CPoint<int> m_Position{0, 0};
    bool m_bLeft = false;
};

// 300 buttons in a grid, the mouse over one of them; each pass gets moves,
// a press and a release on it, keys that no button takes and one shortcut.
void BM_GuiInputPass300(benchmark::State& State)
{
    UseHeadlessBackend(true);
    std::filesystem::path const Folder = MakeGuiBenchFolder();
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(kGuiScreenWidth, kGuiScreenHeight);
    {
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        Graphics.CreateDisplayWindow(CRect<unsigned short>(0, 0, kGuiScreenWidth, kGuiScreenHeight),
                                     CVector3<float>(0, 0, -30), CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0),
                                     false, 0.785f, static_cast<float>(kGuiScreenWidth) / kGuiScreenHeight, 1.0f,
                                     200.0f, false);
        CGUISettings GuiSettings;
        CGui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        for (int32_t i = 0; i < kGuiObjects; ++i)
        {
            CButtonStandard* const pButton = Gui.CreateButtonStandard(CString("bench_button"));
            // Button i sits at (20 + (i % 20) * 60, 20 + (i / 20) * 40). Button 0 is at (20, 20),
            // under the mouse at (25, 25), and button 299 is at (1160, 580).
            pButton->MoveTo(CVector2<short>(static_cast<short>(20 + (i % 20) * 60), static_cast<short>(20 + (i / 20) * 40)));
            pButton->Show();
        }
        CBenchMouse Mouse;
        CNullKeyBoard KeyBoard;
        Mouse.m_Position = CPoint<int>(25, 25);
        CVector2<float> const Point(25.0f, 25.0f);
        // A pick and a 2D pass before the loop set the hover state that the timed passes start
        // from.
        Graphics.CheckMouseOver(Point);
        Graphics.Render2dObjectsToScreen(true);
        std::vector<CInputEvent> Events;
        // kGuiEvents - 4 = 6 moves, so with the four events below the list holds 10.
        for (int32_t i = 0; i < kGuiEvents - 4; ++i)
        {
            Events.emplace_back(&Mouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_NONE);
        }
        Events.emplace_back(&Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT);
        Events.emplace_back(&Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT);
        Events.emplace_back(CKeyEvent('x', CKeyEvent::CHARACTER_MESSAGE));
        Events.emplace_back(CKeyEvent(37, CKeyEvent::KEY_DOWN_MESSAGE));
        size_t nLeft = 0;
        for (auto _ : State)
        {
            // The list is rebuilt from Events on every pass, because HandelInput works on it in
            // place; the count left afterwards is reported as events_left.
            CList<CInputEvent> List;
            for (CInputEvent const& Event : Events)
            {
                List.Append(Event);
            }
            Gui.HandelInput(&Mouse, &KeyBoard, List);
            nLeft = static_cast<size_t>(List.GetCount());
            benchmark::DoNotOptimize(nLeft);
        }
        // objects counts everything the GUI holds, which can differ from the 300 buttons made
        // here.
        State.counters["objects"] = static_cast<double>(Gui.GetObjects().size());
        State.counters["events_left"] = static_cast<double>(nLeft);
    }
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GuiInputPass300)->Apply(benchsupport::FixedGuiIterations);

// 100 instant text boxes whose texts change every frame, drawn at 1280 x 720.
void BM_GuiInstantTexts100(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = MakeGuiBenchFolder();
    // Preferences and the data folder are set before the window and graphics object are created.
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    SetDataFolder(Folder.c_str());
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kGuiScreenWidth, kGuiScreenHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kGuiScreenWidth, kGuiScreenHeight);
    {
        // The graphics object lives in an inner block, so it is destroyed before the window is
        // closed below.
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
        std::vector<CInstantTextBox*> Boxes;
        for (int32_t i = 0; i < kTextBoxes; ++i)
        {
            CInstantTextBox* const pBox = Gui.CreateInstantTextBox(CString("bench_text"));
            // Box i sits at (10 + (i % 10) * 125, 10 + (i / 10) * 70); for example, box 37 is at
            // (885, 220).
            pBox->MoveTo(CVector2<int>(10 + (i % 10) * 125, 10 + (i / 10) * 70));
            pBox->Show();
            Boxes.push_back(pBox);
        }
        int32_t nFrame = 0;
        auto const Frame = [&] {
            for (int32_t i = 0; i < kTextBoxes; ++i)
            {
                // The number nFrame * 7 + i changes every frame for every box; for example, frame
                // 2 gives box 5 "Ducats 19".
                Boxes[static_cast<size_t>(i)]->ChangeString(CString(("Ducats " + std::to_string(nFrame * 7 + i)).c_str()));
            }
            ++nFrame;
            Graphics.BeginScene(true);
            Graphics.Render2dObjectsToScreen(false);
            Graphics.EndScene();
            Graphics.PresentScene();
        };
        // The counted frame is frame 0, and the timed loop continues from frame 1.
        glcounters::CountOneFrame(State, Frame);
        for (auto _ : State)
        {
            Frame();
        }
        State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    }
    // The window is closed after the graphics object's block ends, and the context is cleared
    // last.
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GuiInstantTexts100)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
