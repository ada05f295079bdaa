// Loading the map: the sample world and a large synthetic one (3,000 provinces on 4096 x 2048, written to a scratch folder), with and without the caches.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/map/map.h"

namespace
{
namespace fs = std::filesystem;

std::string ScratchFolder(std::string const& Name)
{
    // Every name maps to a fixed folder under the system temp directory, so repeated runs reuse
    // and overwrite the same paths.
    return (fs::temp_directory_path() / ("rz5-map-bench-" + Name)).string();
}

// The synthetic world, generated once per run of the benchmarks.
std::string SyntheticFolder()
{
    // The function-local static runs the generator once, on the first call. A failed command
    // leaves an empty path, which LoadMap reports as a skip.
    static std::string const Folder = [] {
        std::string const Path = ScratchFolder("synthetic-world");
        std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic \"" + Path + "\"";
        return std::system(Command.c_str()) == 0 ? Path : std::string();
    }();
    return Folder;
}

void LoadMap(benchmark::State& State, std::string const& MapFolder, bool bCached)
{
    if (MapFolder.empty())
    {
        State.SkipWithError("the map could not be written");
        return;
    }
    // Each map and mode gets its own cache folder, for example rz5-map-bench-synthetic-world-warm.
    // The folder is cleared first, so no earlier run's cache is read.
    std::string const Cache = ScratchFolder(fs::path(MapFolder).filename().string() + (bCached ? "-warm" : "-cold"));
    fs::remove_all(Cache);
    if (bCached)
    {
        // In the cached case, one untimed load fills the cache, so every timed load reads it.
        CMap Map;
        Map.Load(CString(MapFolder.c_str()), CString(Cache.c_str()));
    }
    int64_t nSearches = 0;
    for (auto _ : State)
    {
        if (!bCached)
        {
            // In the cold case, the cache is cleared outside the timing before each load, so every
            // timed load builds it from nothing.
            State.PauseTiming();
            fs::remove_all(Cache);
            State.ResumeTiming();
        }
        CMap Map;
        Map.Load(CString(MapFolder.c_str()), CString(Cache.c_str()));
        // Path searches and sea searches are summed, and only the last load's figures are kept.
        nSearches = Map.GetLoadStatistics().m_nPathSearches + Map.GetLoadStatistics().m_nSeaSearches;
        benchmark::DoNotOptimize(Map.GetNavalCount());
    }
    State.counters["searches"] = static_cast<double>(nSearches);
}

void BM_MapLoadSample(benchmark::State& State)
{
    LoadMap(State, std::string(RZ5_SOURCE_DIR) + "/data/map", State.range(0) != 0);
}
BENCHMARK(BM_MapLoadSample)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

void BM_MapLoadSynthetic(benchmark::State& State)
{
    LoadMap(State, SyntheticFolder(), State.range(0) != 0);
}
// The synthetic map runs exactly two iterations per argument.
BENCHMARK(BM_MapLoadSynthetic)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
