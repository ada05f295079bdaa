// The economy tab of the sample game's screen: the frame's update right after the player moved a budget slider, which
// writes the figures and rebalances the other sliders against it.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "samplescreen.h"
#include "views/country/economytab.h"

namespace
{
void BM_EconomyRebalance(benchmark::State& State)
{
    samplescreen::OnSampleScreen(State, "rz5_economytab_bench", [](benchmark::State& Rounds, CInGameIdler& Idler,
                                                                   CRZ5Gui& /*Gui*/) {
        Idler.ViewEconomy();
        auto* const pTab = dynamic_cast<CEconomyView*>(Idler.GetTabViews()[2].get());
        CEconomySlider* const pMoved = pTab != nullptr ? pTab->GetSlider(pTab->GetNumberOfSliders() - 1) : nullptr;
        CScrollbar* const pScrollbar =
            pMoved != nullptr ? pMoved->GetWindow().GetScrollbar(CString(CEconomySlider::SCROLLBAR)) : nullptr;
        if (pScrollbar == nullptr)
        {
            Rounds.SkipWithError("the interface has no economy sliders");
            return;
        }
        float const fMax = pMoved->GetMax();
        bool bUp = true;
        for (auto _ : Rounds)
        {
            Rounds.PauseTiming();
            // The player drags the slider between a third and two thirds of the income.
            pScrollbar->SetValue(bUp ? fMax * 2.0f / 3.0f : fMax / 3.0f, true);
            bUp = !bUp;
            Rounds.ResumeTiming();
            pTab->Update();
            benchmark::DoNotOptimize(pTab->GetSliderPosition(0));
        }
        Rounds.counters["sliders"] = static_cast<double>(pTab->GetNumberOfSliders());
        Idler.ToggleCountry();
    });
}
} // namespace

BENCHMARK(BM_EconomyRebalance)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMicrosecond);
