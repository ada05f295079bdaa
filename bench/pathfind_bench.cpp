// Path searches per second: long land paths of an army and long sea paths, on the sample map and on the large
// synthetic map (3,000 provinces, written by the map generator to a scratch folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sampleworld.h"

#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
namespace fs = std::filesystem;

using CPairs = std::vector<std::pair<int32_t, int32_t>>;

// Runs the map generator once per process and caches the folder in a function-local static; an
// exit code other than 0 yields an empty string, which makes both synthetic benchmarks skip.
std::string SyntheticMapFolder()
{
    static std::string const Folder = [] {
        std::string const Path = (fs::temp_directory_path() / "rz5-pathfind-bench-synthetic").string();
        // The generator's path and the folder are quoted, so either may contain spaces.
        std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic \"" + Path + "\"";
        return std::system(Command.c_str()) == 0 ? Path : std::string();
    }();
    return Folder;
}

// The count longest paths from a few starts, as found by the search itself.
template <class TSearch>
CPairs LongestPairs(std::vector<int32_t> const& starts, std::vector<int32_t> const& targets, TSearch const& Search,
                    size_t count)
{
    // Each entry holds the path's step count first and the (from, to) pair second, so sorting can
    // use the count alone.
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> found;
    for (int32_t from : starts)
    {
        for (int32_t to : targets)
        {
            CPath path;
            // Pairs with from equal to to, and searches that find no path, are left out, so only
            // reachable targets can be picked.
            if (from != to && Search(from, to, path))
            {
                found.push_back({path.GetCount(), {from, to}});
            }
        }
    }
    // A stable sort, longest first: paths of equal length keep the order they were found in, start
    // by start and target by target, so the same map gives the same pairs.
    std::stable_sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    CPairs pairs;
    // Fewer than count pairs come back when fewer paths were found, and none at all when no search
    // succeeded.
    for (size_t i = 0; i < found.size() && i < count; ++i)
    {
        pairs.push_back(found[i].second);
    }
    return pairs;
}

template <class TSearch>
void RunSearches(benchmark::State& State, CPairs const& pairs, TSearch const& Search)
{
    // An empty list would make the per-path average below divide by zero.
    if (pairs.empty())
    {
        State.SkipWithError("no paths to search");
        return;
    }
    // Steps add up over every timed search, so dividing by iterations times pairs gives the mean
    // path length.
    int64_t steps = 0;
    for (auto _ : State)
    {
        for (auto const& pair : pairs)
        {
            // A fresh path for each search, so GetCount counts only the path of this search.
            CPath path;
            benchmark::DoNotOptimize(Search(pair.first, pair.second, path));
            steps += path.GetCount();
        }
    }
    // Items are single searches, so the reported rate is searches per second.
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(pairs.size()));
    State.counters["steps per path"] =
        static_cast<double>(steps) / static_cast<double>(State.iterations() * static_cast<int64_t>(pairs.size()));
}

// Every fifth id of the kind, at most count of them.
std::vector<int32_t> Sample(std::vector<int32_t> const& ids, size_t count)
{
    std::vector<int32_t> picked;
    // Takes indices 0, 5, 10 and so on until count ids are picked or the list ends; twelve ids
    // from a list of 100 are those at 0 to 55.
    for (size_t i = 0; i < ids.size() && picked.size() < count; i += 5)
    {
        picked.push_back(ids[i]);
    }
    return picked;
}

void BM_PathSampleLand(benchmark::State& State)
{
    benchworld::CSampleWorld const world(0);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (!world.IsReady() || pGame == nullptr)
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    // The country with the most units searches for a new army of its own.
    CCountry* pCountry = nullptr;
    // Strictly more units is needed to replace the current choice, so on a tie the country listed
    // first stays.
    for (CCountry* pCandidate : pGame->GetCountries())
    {
        if (pCandidate != nullptr && (pCountry == nullptr || pCandidate->GetUnits().GetCount() > pCountry->GetUnits().GetCount()))
        {
            pCountry = pCandidate;
        }
    }
    CArmy army;
    army.SetCountry(pCountry->GetCountryTag());
    std::vector<int32_t> land;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        // Id 0 is left out, as every other list here starts at id 1.
        if (pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand() &&
            pProvince->GetID() > 0)
        {
            land.push_back(pProvince->GetID());
        }
    }
    auto const Search = [&army, pGame](int32_t from, int32_t to, CPath& path) {
        return CPathFind().Find(&army, pGame->GetProvince(from), pGame->GetProvince(to), &path);
    };
    // Twelve starts are searched against every land province once, untimed, to choose the 16
    // longest pairs; only those 16 are searched in the timed loop.
    RunSearches(State, LongestPairs(Sample(land, 12), land, Search, 16), Search);
}
BENCHMARK(BM_PathSampleLand)->Unit(benchmark::kMicrosecond);

void BM_PathSampleSea(benchmark::State& State)
{
    benchworld::CSampleWorld const world;
    CMap const* const pMap = CMap::AccessInstance();
    if (!world.IsReady() || pMap == nullptr)
    {
        State.SkipWithError("the sample map did not load");
        return;
    }
    std::vector<int32_t> sea;
    // A template that is neither land nor lake counts as sea.
    for (int32_t id = 1; id < pMap->GetNumberOfTemplates(); ++id)
    {
        if (!pMap->GetTemplate(id)->IsLand() && !pMap->GetTemplate(id)->IsLake())
        {
            sea.push_back(id);
        }
    }
    // The sea search works on the map alone, with no army and no game state.
    auto const Search = [pMap](int32_t from, int32_t to, CPath& path) { return CPathFind::FindSeaPath(*pMap, from, to, &path); };
    RunSearches(State, LongestPairs(Sample(sea, 12), sea, Search, 16), Search);
}
BENCHMARK(BM_PathSampleSea)->Unit(benchmark::kMicrosecond);

void BM_PathSyntheticLand(benchmark::State& State)
{
    std::string const folder = SyntheticMapFolder();
    if (folder.empty())
    {
        State.SkipWithError("the synthetic map could not be written");
        return;
    }
    CMap Map;
    // The cache goes to a sibling folder named after the map folder with "-cache" appended.
    Map.Load(CString(folder.c_str()), CString((folder + "-cache").c_str()));
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // The land search reaches provinces through the game state, so the map's provinces are handed
    // to it here and taken back at the end.
    pGame->AssignProvincesFromMap(Map.GetProvinces());
    // An explorer's army may enter any land it has not seen.
    CLeader explorer;
    explorer.SetType(LEADER_CONQUISTADOR);
    CArmy army;
    army.SetCountry(CCountryTag("SRN", 1));
    army.SetLeader(&explorer);
    std::vector<int32_t> land;
    for (int32_t id = 1; id < Map.GetNumberOfTemplates(); ++id)
    {
        if (Map.GetTemplate(id)->IsLand())
        {
            land.push_back(id);
        }
    }
    auto const Search = [&army, pGame](int32_t from, int32_t to, CPath& path) {
        return CPathFind().Find(&army, pGame->GetProvince(from), pGame->GetProvince(to), &path);
    };
    // Only four starts here: each start is searched against every land province of the larger map,
    // which makes the untimed selection much longer.
    RunSearches(State, LongestPairs(Sample(land, 4), land, Search, 16), Search);
    // The army lets go of the local leader and the game state of the map's provinces before both
    // go out of scope; the game state instance is then uninitialised.
    army.SetLeader(nullptr);
    pGame->AssignProvincesFromMap(CArray<CProvince*>());
    CCurrentGameState::UninitialiseInstance();
}
BENCHMARK(BM_PathSyntheticLand)->Unit(benchmark::kMicrosecond);

void BM_PathSyntheticSea(benchmark::State& State)
{
    std::string const folder = SyntheticMapFolder();
    if (folder.empty())
    {
        State.SkipWithError("the synthetic map could not be written");
        return;
    }
    CMap Map;
    Map.Load(CString(folder.c_str()), CString((folder + "-cache").c_str()));
    std::vector<int32_t> sea;
    for (int32_t id = 1; id < Map.GetNumberOfTemplates(); ++id)
    {
        if (!Map.GetTemplate(id)->IsLand() && !Map.GetTemplate(id)->IsLake())
        {
            sea.push_back(id);
        }
    }
    auto const Search = [&Map](int32_t from, int32_t to, CPath& path) { return CPathFind::FindSeaPath(Map, from, to, &path); };
    // Six sea starts, against four land starts on the same map.
    RunSearches(State, LongestPairs(Sample(sea, 6), sea, Search, 16), Search);
}
BENCHMARK(BM_PathSyntheticSea)->Unit(benchmark::kMicrosecond);
} // namespace
