// The peace window on the sample game's screen at 1280 x 720, the game played as SRN (at war with CRV): the frame with
// the terms editor of a demand against CRV open, and one tick of a term row, which recolours and frames the small map.
// Without a player the window would close on its first frame: no war of the player's to end.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "game/country/country.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "samplescreen.h"
#include "views/country/peaceterms.h"
#include "views/country/peaceview.h"

namespace
{
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// The demand opened against CRV; false when the interface lacks the window.
bool OpenDemand(CInGameIdler& Idler)
{
    CPeaceView* const pView = Idler.GetPeaceView();
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry* pTarget = nullptr;
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr && pCountry->GetCountryTag().GetTagString() == "CRV")
        {
            pTarget = pCountry;
        }
    }
    if (pView == nullptr || pTarget == nullptr || pView->GetPrePeaceWindow().Get() == nullptr)
    {
        return false;
    }
    pView->SetTarget(pTarget->GetCountryTag());
    pView->Show();
    TButton* const pDemand = pView->GetPrePeaceWindow().Get()->GetButton(CString("demand_button"));
    if (pDemand == nullptr)
    {
        return false;
    }
    pDemand->NotifyClicked();
    return pView->GetWindow().IsShown();
}

CCheckBox* FirstRowBox(CPeaceView const& View)
{
    CFixedWindow* const pWindow = View.GetWindow().Get();
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString("peace_list")) : nullptr;
    if (pList == nullptr || pList->GetRows().GetCount() == 0)
    {
        return nullptr;
    }
    auto* const pRow = dynamic_cast<CPeaceTermRow*>(*pList->GetRows().begin());
    return pRow != nullptr ? pRow->GetBox() : nullptr;
}

void BM_PeaceWindowFrame(benchmark::State& State)
{
    samplescreen::OnSampleScreen(
        State, "rz5_peacewindow_bench",
        [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& /*Gui*/)
        {
            if (!OpenDemand(Idler))
            {
                Rounds.SkipWithError("the interface has no peace window");
                return;
            }
            if (CCheckBox* const pBox = FirstRowBox(*Idler.GetPeaceView()))
            {
                pBox->SetDown();
            }
            for (int32_t i = 0; i < 3; ++i)
            {
                Idler.Idle();
            }
            for (auto _ : Rounds)
            {
                Idler.Idle();
            }
            Rounds.counters["fps"] =
                benchmark::Counter(static_cast<double>(Rounds.iterations()), benchmark::Counter::kIsRate);
            Rounds.counters["shown"] = Idler.GetPeaceView()->IsShown() ? 1 : 0;
            Idler.HidePeace();
        },
        kWidth, kHeight, "SRN");
}

void BM_PeaceTermTick(benchmark::State& State)
{
    samplescreen::OnSampleScreen(
        State, "rz5_peaceterm_bench",
        [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& /*Gui*/)
        {
            CCheckBox* const pBox = OpenDemand(Idler) ? FirstRowBox(*Idler.GetPeaceView()) : nullptr;
            if (pBox == nullptr)
            {
                Rounds.SkipWithError("no term row to tick");
                return;
            }
            bool bDown = false;
            for (auto _ : Rounds)
            {
                bDown = !bDown;
                bDown ? pBox->SetDown() : pBox->SetUp();
                benchmark::DoNotOptimize(Idler.GetPeaceView()->GetProvinceColours().data());
            }
            Idler.HidePeace();
        },
        kWidth, kHeight, "SRN");
}
} // namespace

BENCHMARK(BM_PeaceWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeaceTermTick)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMicrosecond);
