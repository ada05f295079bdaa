// The map's borders: a full border fill (cells and directions texels) and one ownership change, on the synthetic world of 2000 x 1000 pixels and 3,000 provinces; times and user-space instruction counts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "benchsupport.h"
#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "views/map/bordermanager.h"

namespace
{
namespace fs = std::filesystem;

// A world's border input, owners spread over 60 countries: the synthetic
// world of 2000 x 1000 pixels, or the sample world.
std::unique_ptr<SBorderCellInput> LoadBorderBenchInput(bool bSynthetic)
{
    {
        // The sample map is the default. For the synthetic world, the generator writes a 2000 x
        // 1000 map into a fixed temp folder, and a failed command returns null.
        std::string Folder = std::string(RZ5_SOURCE_DIR) + "/data/map";
        if (bSynthetic)
        {
            Folder = (fs::temp_directory_path() / "rz5-borders-bench-synthetic-2000").string();
            std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic --size 2000 1000 \"" + Folder + "\" > /dev/null";
            if (std::system(Command.c_str()) != 0)
            {
                return nullptr;
            }
        }
        CMap Map;
        // The two worlds use different cache folders, so neither reads the other's cache.
        std::string const CacheFolder = (fs::temp_directory_path() / (bSynthetic ? "rz5-borders-bench-cache-synthetic" : "rz5-borders-bench-cache-sample")).string();
        Map.Load(CString(Folder.c_str()), CString(CacheFolder.c_str()));
        if (!Map.IsLoaded())
        {
            return nullptr;
        }
        CRZ5MapCache const Cache(Map);
        auto pResult = std::make_unique<SBorderCellInput>(SBorderCellInput::FromMap(Map, Cache));
        for (size_t n = 1; n < pResult->Provinces.size(); ++n)
        {
            // Province 0 is left as it is, and province n gets (n mod 60) + 1, so owners run from
            // 1 to 60. For example, province 61 gets owner 2.
            pResult->Provinces[n].nOwner = static_cast<int32_t>(n % 60) + 1;
        }
        pResult->bGameStarted = true;
        // The local player is owner 1, one of the sixty owners assigned above.
        pResult->nLocalPlayer = 1;
        return pResult;
    }
}

SBorderCellInput const* BorderBenchInput()
{
    // The input is built once, on the first call, and kept for the rest of the run. It is null if
    // the map could not be generated or loaded, and the benchmarks turn that into a skip.
    static std::unique_ptr<SBorderCellInput> const pInput = LoadBorderBenchInput(true);
    return pInput.get();
}

SBorderCellInput const* SampleBorderBenchInput()
{
    static std::unique_ptr<SBorderCellInput> const pInput = LoadBorderBenchInput(false);
    return pInput.get();
}

void BM_MapBorderFill(benchmark::State& State)
{
    SBorderCellInput const* pInput = BorderBenchInput();
    if (pInput == nullptr)
    {
        State.SkipWithError("the synthetic world could not be made");
        return;
    }
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    for (auto _ : State)
    {
        State.PauseTiming();
        // The copy is made outside the timing and then moved into the manager, so only
        // construction is timed.
        SBorderCellInput Copy = *pInput;
        State.ResumeTiming();
        Counter.Start();
        // Construction does the full fill. The instruction count covers only the construction and
        // keeps the last round's value.
        CBorderManager Borders(nullptr, std::move(Copy));
        fInstructions = Counter.Stop();
        // Reading one texel keeps the fill from being optimised away.
        benchmark::DoNotOptimize(Borders.GetTexel(100, 100));
    }
    State.counters["instructions"] = fInstructions;
}
BENCHMARK(BM_MapBorderFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapBorderOwnerChange(benchmark::State& State)
{
    // Range 0 picks the world: 1 uses the synthetic world and 0 uses the sample world.
    SBorderCellInput const* pInput = State.range(0) != 0 ? BorderBenchInput() : SampleBorderBenchInput();
    if (pInput == nullptr)
    {
        State.SkipWithError("the synthetic world could not be made");
        return;
    }
    // This manager is built once, before the loop, so each round measures only the update.
    CBorderManager Borders(nullptr, *pInput);
    // The box of the first land province right of the map's centre.
    int32_t nProvince = 0;
    // The scan starts at the centre of the middle row and moves right. It stops at the first land
    // pixel whose province id is above 0. If it reaches the right edge without finding one, the
    // benchmark is skipped.
    for (int32_t x = pInput->nWidth / 2; x < pInput->nWidth && nProvince == 0; ++x)
    {
        int32_t nID = 0;
        SBorderCellInput::SProvince const* pProvince = pInput->GetTemplate(x, pInput->nHeight / 2, nID);
        if (pProvince != nullptr && pProvince->bLand && nID > 0)
        {
            nProvince = nID;
        }
    }
    if (nProvince == 0)
    {
        State.SkipWithError("no land province right of the centre");
        return;
    }
    // The box starts inverted, with left and top at the far edges and right and bottom at -1, so
    // the first matching pixel sets all four bounds.
    int32_t nLeft = pInput->nWidth, nTop = pInput->nHeight, nRight = -1, nBottom = -1;
    for (int32_t y = 0; y < pInput->nHeight; ++y)
    {
        for (int32_t x = 0; x < pInput->nWidth; ++x)
        {
            // Pixels are stored row by row, so pixel (x, y) is at index y * width + x.
            if (pInput->PixelProvince[static_cast<size_t>(y * pInput->nWidth + x)] == nProvince)
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    // The rectangle grows the province's box by one pixel on every side. A box spanning x 10 to 19
    // becomes a rectangle starting at 9 and 19 - 10 + 3 = 12 wide.
    std::deque<CRect<int>> const Rects{CRect<int>(nLeft - 1, nTop - 1, nRight - nLeft + 3, nBottom - nTop + 3)};
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    int32_t nOwner = 1;
    for (auto _ : State)
    {
        // Starting from 1, owners cycle 2, 3, ..., 60, 1, so every round sets a different owner
        // from the round before.
        nOwner = nOwner % 60 + 1;
        Borders.AccessInput().Provinces[static_cast<size_t>(nProvince)].nOwner = nOwner;
        Counter.Start();
        // Only the owner flag is updated, and only inside the one rectangle. The instruction count
        // covers just this call.
        Borders.UpdateBorders(CBorderCellBitmap::FLAG_OWNER, Rects, false);
        fInstructions = Counter.Stop();
    }
    State.counters["instructions"] = fInstructions;
    // The cell count is the rectangle's area, its width times its height, which includes the
    // one-pixel margin.
    State.counters["cells"] = static_cast<double>(Rects.front().GetWidth()) * Rects.front().GetHeight();
    State.counters["province"] = nProvince;
}
BENCHMARK(BM_MapBorderOwnerChange)->Arg(0)->Arg(1)->ArgName("synthetic")->Unit(benchmark::kMicrosecond)->Iterations(20);
} // namespace
