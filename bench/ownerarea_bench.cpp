// Owner areas on a large synthetic grid (3,000 land provinces of eight countries): the full build, and the
// incremental upkeep of one conquest that splits an area and its reconquest that joins it again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "support/memoryio.h"

namespace
{
// The grid is 60 wide and 50 high, 3,000 provinces in all, and Id numbers them from 1, so id 0
// never takes part in a border.
constexpr int32_t WIDTH = 60;
constexpr int32_t HEIGHT = 50;
// One tag per block of 15 x 25: the index is (y / 25) * 4 + x / 15, so the cell at (20, 10) gets 0
// * 4 + 1 = 1, "BBB".
char const* const TAGS[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH"};

// Owns every template and province of the grid and hands them to the game state. The destructor
// clears owner areas, provinces and the game state's list before the vectors free the objects
// those point to.
class CGridWorld
{
public:
    CGridWorld()
    {
        // The country database is read afresh, so the eight tags below are the only countries it
        // holds.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(new CTextDatabase());
        support::CMemoryReader reader("AAA = { } BBB = { } CCC = { } DDD = { } EEE = { } FFF = { } GGG = { } HHH = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        CArray<CProvince*> provinces;
        // The loop runs to WIDTH * HEIGHT inclusive: 3,001 entries, so a province's id equals its
        // index in both vectors.
        for (int32_t id = 0; id <= WIDTH * HEIGHT; ++id)
        {
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, true));
            m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
            provinces.push_back(m_Provinces.back().get());
        }
        // Each cell borders its right and lower neighbour, and Border adds both directions, so
        // every pair of side-by-side cells is linked once each way.
        for (int32_t y = 0; y < HEIGHT; ++y)
        {
            for (int32_t x = 0; x < WIDTH; ++x)
            {
                if (x + 1 < WIDTH)
                {
                    Border(Id(x, y), Id(x + 1, y));
                }
                if (y + 1 < HEIGHT)
                {
                    Border(Id(x, y), Id(x, y + 1));
                }
            }
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
        // Eight blocks of 15 x 25, two rows of four.
        for (int32_t y = 0; y < HEIGHT; ++y)
        {
            for (int32_t x = 0; x < WIDTH; ++x)
            {
                CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(TAGS[(y / 25) * 4 + x / 15]);
                m_Provinces[static_cast<size_t>(Id(x, y))]->Conquer(tag, CRZ5Date(), false);
            }
        }
    }
    ~CGridWorld()
    {
        // Owner areas go first, while the provinces they refer to still exist.
        COwnerArea::CleanupAllOwnerAreas();
        for (auto& pProvince : m_Provinces)
        {
            pProvince->Clear();
        }
        // An empty list leaves the game state with no pointers to the provinces freed on the next
        // line.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
        m_Provinces.clear();
        m_Templates.clear();
        CCountryDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
    }
    CGridWorld(CGridWorld const&) = delete;
    CGridWorld& operator=(CGridWorld const&) = delete;

    // Row-major with an offset of one: (0, 0) is 1, (59, 0) is 60, and (59, 49) is 3,000.
    static int32_t Id(int32_t x, int32_t y) { return 1 + y * WIDTH + x; }
    CProvince& Province(int32_t x, int32_t y) { return *m_Provinces[static_cast<size_t>(Id(x, y))]; }

private:
    void Border(int32_t a, int32_t b)
    {
        m_Templates[static_cast<size_t>(a)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, b, 0});
        m_Templates[static_cast<size_t>(b)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, a, 0});
    }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};

// Each iteration builds every owner area of the grid from scratch; the area of one province is
// passed to DoNotOptimize so the build is not dropped.
void BM_OwnerAreasFullBuild(benchmark::State& state)
{
    CGridWorld world;
    for (auto _ : state)
    {
        COwnerArea::InitAllOwnerAreas();
        benchmark::DoNotOptimize(world.Province(0, 0).GetOwnerArea());
    }
    state.counters["provinces"] = WIDTH * HEIGHT;
}
BENCHMARK(BM_OwnerAreasFullBuild)->Unit(benchmark::kMillisecond);

// A line of provinces across a 15-wide country, taken by its neighbour one by one: the last one cuts the area in
// two. Then all are given back. Each iteration is the whole round of 30 conquests.
void BM_OwnerAreasConquestRound(benchmark::State& state)
{
    CGridWorld world;
    COwnerArea::InitAllOwnerAreas();
    // (20, 10) lies in block 1 and (10, 10) in block 0, so the owner is "BBB" and the conqueror
    // "AAA", its western neighbour.
    CCountryTag const owner = world.Province(20, 10).GetController();
    CCountryTag const conqueror = world.Province(10, 10).GetController();
    for (auto _ : state)
    {
        for (int32_t x = 15; x < 30; ++x)
        {
            // Row 10 from x = 15 to 29 is the block's full width, so after the last step the owner
            // keeps rows 0 to 9 and 11 to 24, which no longer touch.
            world.Province(x, 10).SetController(conqueror);
        }
        // Given back in reverse, so the first return, at x = 29, is the one that joins the two
        // halves again.
        for (int32_t x = 29; x >= 15; --x)
        {
            world.Province(x, 10).SetController(owner);
        }
    }
    // Thirty per iteration: fifteen provinces taken and the same fifteen given back.
    state.counters["conquests"] = benchmark::Counter(30.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OwnerAreasConquestRound)->Unit(benchmark::kMicrosecond);
} // namespace
