// The top bar's tooltips on the map generator's large world: manpower for the country with the most armies, treasury
// and stability, each one whole text per round. RZ5_TOOLTIP_ITERATIONS fixes the rounds for callgrind runs.
#include <benchmark/benchmark.h>

#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guiobject.h"
#include "sampleworld.h"
#include "benchsupport.h"
#include "views/outliner/interfacetooltips.h"

namespace
{
// The top bar's icon, only ever pointed at.
class CTopBarIcon : public CGuiObject
{
public:
    // The base is given two null pointers, and the icon serves only as the request's object: every
    // override is empty, and input is never taken because ProcessInput always returns false.
    CTopBarIcon() : CGuiObject(nullptr, nullptr) {}
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "top bar icon"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
};

// Counts the country's units that are non-null and report IsArmy. Null entries are skipped, and a
// country with no units gives 0.
int32_t ArmiesOf(CCountry const& Country)
{
    int32_t n = 0;
    for (CUnit const* pUnit : Country.GetUnits())
    {
        n += pUnit != nullptr && pUnit->IsArmy() ? 1 : 0;
    }
    return n;
}

// Range 0: 0 manpower, 1 treasury, 2 stability.
void BM_TopBarTooltip(benchmark::State& State)
{
    benchworld::CLargeWorld const World("tooltips");
    if (!World.IsReady())
    {
        State.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame Game(CRZ5Date(1453, 4, 29));
    CCountry* pMost = nullptr;
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        // Only a strictly greater count replaces pMost, so on a tie the first country met is kept.
        // ArmiesOf is counted again for the current best at every comparison.
        if (pCountry != nullptr && (pMost == nullptr || ArmiesOf(*pCountry) > ArmiesOf(*pMost)))
        {
            pMost = pCountry;
        }
    }
    if (pMost == nullptr)
    {
        State.SkipWithError("the large world has no country");
        return;
    }
    TTooltipProducer const Producers[] = {interfacetooltips::ManpowerTooltip, interfacetooltips::TreasuryTooltip,
                                          interfacetooltips::StabilityTooltip};
    // State.range(0) indexes the three-entry table directly, so only the arguments 0, 1 and 2
    // registered below stay in range.
    TTooltipProducer const pProducer = Producers[State.range(0)];
    CTopBarIcon Icon;
    STooltipRequest Request;
    Request.m_pObject = &Icon;
    Request.m_pPlayer = pMost;
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    size_t nLength = 0;
    for (auto _ : State)
    {
        // Only the producer call falls inside the count. fInstructions keeps the last round's
        // value, and reading the text's size is left outside it.
        Counter.Start();
        CToolTip const Tip = pProducer(Request);
        fInstructions = Counter.Stop();
        nLength = static_cast<size_t>(Tip.m_MainText.GetSize());
        // Passing the length keeps the call and its text from being optimised away. nLength
        // reports the size of the last round's text.
        benchmark::DoNotOptimize(nLength);
    }
    State.counters["instructions"] = fInstructions;
    State.counters["armies"] = static_cast<double>(ArmiesOf(*pMost));
    State.counters["text_bytes"] = static_cast<double>(nLength);
}
BENCHMARK(BM_TopBarTooltip)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* pBenchmark)
            { benchsupport::FixIterationsFrom(pBenchmark, "RZ5_TOOLTIP_ITERATIONS"); });
} // namespace
