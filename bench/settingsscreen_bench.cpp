// The settings screen over the front end: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720; frames per second of the front end's frame with the
// settings screen open on each of its panes, and with the main menu alone for comparison.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/map/map.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/frontend/frontend.h"
#include "views/frontend/settingsscreen.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"
#include "sampleworld.h"

namespace
{
constexpr int32_t kSettingsWidth = 1280;
constexpr int32_t kSettingsHeight = 720;

// Range 0: the pane's tab (1 game, 2 video, 3 audio, 4 controls), or 0 for the main menu alone.
void BM_SettingsScreenFrame(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_settingsscreen_bench";
    std::filesystem::create_directories(Folder);
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
    benchworld::CSampleWorld World;
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
    CHeadlessGame::SetLocalCountry(CString());
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kSettingsWidth, kSettingsHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kSettingsWidth, kSettingsHeight);
    CGUISettings GuiSettings;
    {
        CRZ5Graphics Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        auto pGui = std::make_unique<CRZ5Gui>(Graphics, GuiSettings);
        pGui->ReadInterfaceFiles();
        pGui->InitGUI();
        SFrontEndScreen Screen;
        Screen.m_pGui = pGui.get();
        Screen.m_VersionText = CString("RZ5 bench");
        auto pFrontEnd = std::make_unique<CFrontEnd>(&pGame->AccessSession(), Screen);
        pFrontEnd->RestoreDeviceObjects();
        int64_t const nTab = State.range(0);
        if (nTab > 0)
        {
            pFrontEnd->ChangeState(CFrontEndView::VIEW_SETTINGS);
            auto* const pSettings =
                dynamic_cast<CSettingsScreen*>(pFrontEnd->GetView(CFrontEndView::VIEW_SETTINGS));
            CFixedWindow* const pSettingsWindow = pSettings != nullptr ? pSettings->GetWindow().Get() : nullptr;
            TButton* const pTab = pSettingsWindow != nullptr
                                      ? pSettingsWindow->GetButton(CString("settings_tab_") + CString(static_cast<int>(nTab)))
                                      : nullptr;
            if (pTab == nullptr)
            {
                State.SkipWithError("the settings screen was not built");
            }
            else
            {
                pTab->NotifyClicked();
            }
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            pFrontEnd->Idle();
        }
        for (auto _ : State)
        {
            pFrontEnd->Idle();
        }
        State.counters["fps"] =
            benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        pFrontEnd->FreeDeviceObjects();
        pFrontEnd.reset();
        pGui.reset();
    }
    pGame.reset();
    CCurrentGameState::UninitialiseInstance();
    CMap::UninitialiseInstance();
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_SettingsScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
