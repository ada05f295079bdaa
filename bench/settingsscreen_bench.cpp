// The settings screen over the front end: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720; frames per second of the front end's frame with the
// settings screen open on each of its panes, and with the main menu alone for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/settingsscreen.h"
#include "frontendbench.h"

namespace
{
constexpr int32_t kSettingsWidth = 1280;
constexpr int32_t kSettingsHeight = 720;

// Range 0: the pane's tab (1 game, 2 video, 3 audio, 4 controls), or 0 for the main menu alone.
void BM_SettingsScreenFrame(benchmark::State& State)
{
    frontendbench::CFrontEndBench Bench("rz5_settingsscreen_bench", kSettingsWidth, kSettingsHeight);
    if (!Bench.Start(State))
    {
        return;
    }
    CFrontEnd& FrontEnd = Bench.FrontEnd();
    int64_t const nTab = State.range(0);
    if (nTab > 0)
    {
        FrontEnd.ChangeState(CFrontEndView::VIEW_SETTINGS);
        auto* const pSettings = dynamic_cast<CSettingsScreen*>(FrontEnd.GetView(CFrontEndView::VIEW_SETTINGS));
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
    Bench.Run(State);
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
