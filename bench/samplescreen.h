// The sample game's in-game screen on the sample interface and a recorded device, for the benchmarks of views.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "benchsupport.h"
#include "scriptedscreen.h"
#include "engine/gui/guisettings.h"
#include "game/world/gamestate.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "sampleworld.h"
#include "shell/d3d9/glcontexts.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace samplescreen
{
// The sample game's screen idler on the sample interface, read from a scratch folder of that name, handed to the
// measure with its root (the game played as the local country when one is named); the game's own idler is the graphics owner again afterwards.
inline void OnSampleScreen(benchmark::State& State, char const* pFolder,
                           std::function<void(benchmark::State&, CInGameIdler&, CRZ5Gui&)> const& Measure,
                           int32_t nWidth = 1280, int32_t nHeight = 1024, char const* pLocalCountry = "")
{
    UseHeadlessBackend(true);
    // The country played on this machine, none by default.
    CHeadlessGame::SetLocalCountry(CString(pLocalCountry));
    benchworld::CSampleWorld World(0);
    CHeadlessGame::SetLocalCountry(CString());
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder(
        pFolder, {"core.gfx", "fonts.gfx", "core.gui", "ingame.gui", "dialogs.gui", "domestic.gui", "military.gui",
                   "peace.gui", "units.gui", "unitpanels.gui", "messagetypes.txt"});
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(nWidth, nHeight);
    {
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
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
            Measure(State, Idler, Gui);
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(&World.GetGame()->AccessIdler());
        }
    }
    Mvask::SetCurrentContext(nullptr);
    SetDataFolder(RZ5_SOURCE_DIR "/data");
}
} // namespace samplescreen
