// The empire window's rebuild on the sample world and its interface, on a recorded device: every elector and member
// entry made, laid out and attached anew, the old ones killed and deleted by the root.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "benchsupport.h"
#include "engine/app/input.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/world/gamestate.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "sampleworld.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "support/standindevice.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/hreview.h"

namespace
{
void BM_EmpireWindowRebuild(benchmark::State& State)
{
    UseHeadlessBackend(true);
    benchworld::CSampleWorld World(0);
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    std::filesystem::path const Folder =
        benchsupport::MakeInterfaceFolder("rz5_hreview_bench", {"core.gfx", "fonts.gfx", "core.gui", "ingame.gui"});
    SetDataFolder(Folder.c_str());
    support::CFixedAdapter Adapters{{1280, 1024, 24, 60}, {{1280, 1024, 32, 60}}};
    Mvask::CScriptedGLCard Card;
    Mvask::CGLRecording Recording{&Card};
    Recording.SetKeepLines(false);
    support::CStandInWindow Window;
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(1280, 1024);
    auto* const pDirect3D = new Mvask::IDirect3DImp(&Adapters);
    pDirect3D->SetDeviceWindow(&Window);
    {
        CGraphicsObject Graphics(pDirect3D, nullptr, Settings);
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        CGUISettings GuiSettings;
        CRZ5Gui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        SInGameScreen Screen;
        Screen.m_pGui = &Gui;
        {
            CInGameIdler Idler(&World.GetGame()->AccessSession(), false, Screen);
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(&Idler);
            Idler.RestoreDeviceObjects();
            CHREView* const pView = Idler.GetHREView();
            CNullMouse Mouse;
            CNullKeyBoard KeyBoard;
            for (auto _ : State)
            {
                pView->Show();
                // The root deletes the entries' old widgets on its next pass.
                CList<CInputEvent> None;
                Gui.HandelInput(&Mouse, &KeyBoard, None);
                benchmark::DoNotOptimize(pView->GetMembers().size());
            }
            State.counters["members"] = static_cast<double>(pView->GetMembers().size());
            State.counters["electors"] = static_cast<double>(pView->GetElectors().size());
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(&World.GetGame()->AccessIdler());
        }
    }
    Mvask::SetCurrentContext(nullptr);
    SetDataFolder(RZ5_SOURCE_DIR "/data");
}
} // namespace

BENCHMARK(BM_EmpireWindowRebuild)->Apply(benchsupport::FixedGuiIterations);
