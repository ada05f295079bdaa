// Loading the world map view: mesh building, collision objects, scenery, coasts and rivers of the sample world and of a synthetic world of 2000 x 1000 pixels and 3,000 provinces, with the geometry cache computed (cold) or read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "views/map/provincemanager.h"

namespace
{
namespace fs = std::filesystem;

// Every scratch path sits in the system's temporary folder under the "rz5-mapview-bench-" prefix,
// so the synthetic map and the geometry caches share one naming scheme.
std::string MapViewScratch(std::string const& Name)
{
    return (fs::temp_directory_path() / ("rz5-mapview-bench-" + Name)).string();
}

// The synthetic world at the largest size the map view draws, generated once per run.
std::string MapViewSyntheticFolder()
{
    // The static local runs the generator once per process; later calls and both cached arguments
    // reuse the same folder. A non-zero exit from the command yields an empty string, which
    // LoadMapView reports as a skipped benchmark.
    static std::string const Folder = [] {
        std::string const Path = MapViewScratch("synthetic-2000");
        std::string const Command =
            std::string("\"") + RZ5_MAPGEN + "\" --synthetic --size 2000 1000 \"" + Path + "\" > /dev/null";
        return std::system(Command.c_str()) == 0 ? Path : std::string();
    }();
    return Folder;
}

void LoadMapView(benchmark::State& State, std::string const& MapFolder, bool bCached)
{
    if (MapFolder.empty())
    {
        State.SkipWithError("the map could not be written");
        return;
    }
    // The cache folder is named after the map folder's last component, for example ".../data/map"
    // uncached gives "rz5-mapview-bench-map-cold", so cold and warm runs never share a cache.
    std::string const Cache = MapViewScratch(fs::path(MapFolder).filename().string() + (bCached ? "-warm" : "-cold"));
    fs::remove_all(Cache);
    CMap Map;
    Map.Load(CString(MapFolder.c_str()), CString(Cache.c_str()));
    if (!Map.IsLoaded())
    {
        State.SkipWithError("the map did not load");
        return;
    }
    CProvinceManager::SLoadFigures Figures;
    for (auto _ : State)
    {
        if (!bCached)
        {
            State.PauseTiming();
            // With timing paused, the cold case deletes the cache file before every load so each
            // Load computes the geometry again; the warm case keeps whatever cache earlier loads
            // left.
            fs::remove(fs::path(Cache) / CRZ5MapCache::FILE_NAME);
            State.ResumeTiming();
        }
        // The manager is built inside the loop, so its construction and destruction are timed
        // along with Load.
        CProvinceManager Manager(nullptr);
        benchmark::DoNotOptimize(Manager.Load(Map));
        Figures = Manager.GetLoadFigures();
    }
    State.counters["vertices"] = static_cast<double>(Figures.nVertices);
    State.counters["terrain"] = static_cast<double>(Figures.nTerrainVertices);
    State.counters["coast"] = static_cast<double>(Figures.nCoastVertices);
    State.counters["indices"] = static_cast<double>(Figures.nIndices);
    // Converts bytes to mebibytes, for example 3,145,728 bytes gives 3.0.
    State.counters["MiB"] = static_cast<double>(Figures.nBytes) / (1024.0 * 1024.0);
}

void BM_MapViewLoadSample(benchmark::State& State)
{
    LoadMapView(State, std::string(RZ5_SOURCE_DIR) + "/data/map", State.range(0) != 0);
}
BENCHMARK(BM_MapViewLoadSample)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

void BM_MapViewLoadSynthetic(benchmark::State& State)
{
    LoadMapView(State, MapViewSyntheticFolder(), State.range(0) != 0);
}
// The large synthetic world is fixed at three iterations instead of the library's automatic count.
BENCHMARK(BM_MapViewLoadSynthetic)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
