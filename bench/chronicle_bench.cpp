// The end-of-game chronicle's build on the large world: the records of a 400-year history filed by reign and told as
// paragraphs, and the readers that walk the game's province, country and war histories.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/sampleworld.h"
#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chronicleworld.h"

namespace
{
// The length of one day in CRZ5Date values, as BenchDay adds it once for each day of offset.
constexpr int64_t BENCH_DAY = 86400000000LL;

// Counts days from the start of the year; offsets past a year's end run into later years, e.g.
// BenchDay(1400, 487) falls in 1401.
CRZ5Date BenchDay(int32_t year, int32_t day)
{
    return CRZ5Date(CRZ5Date(year, 0, 0).GetValue() + int64_t(day) * BENCH_DAY);
}

// Four hundred years from 1400: a reign every sixteen years, a war every sixteen months, a province changing hands
// every fortnight and a country change every month.
struct SBenchHistory
{
    std::vector<SChronicleReign> reigns;
    std::vector<SChronicleWar> wars;
    // Province changes keyed by the value of the date they happen on.
    CProvinceChanges provinces;
    // Country changes keyed by the value of their date.
    CCountryChanges country;
};

SBenchHistory MakeHistory(CCountryTag const& player, int32_t provinceCount)
{
    SBenchHistory history;
    std::vector<std::pair<uint32_t, CRZ5Date>> monarchs;
    // Twenty-five monarchs with ids 1000 to 1024, crowned on day 40 of every sixteenth year from
    // 1400 up to 1784; MakeReigns ends the last reign in 1800.
    for (int32_t reign = 0; reign < 25; ++reign)
    {
        monarchs.emplace_back(uint32_t(1000 + reign), BenchDay(1400 + reign * 16, 40));
    }
    history.reigns = MakeReigns(monarchs, BenchDay(1800, 0));
    // The opposing country takes the player's tag id plus one.
    CCountryTag const other("OTH", player.GetID() + 1);
    // War n starts 487 days after war n-1; every seventh war (0, 7, 14...) ends the day it starts,
    // the others 900 days later, and even wars are the player's attacks.
    for (int32_t war = 0; war < 300; ++war)
    {
        SChronicleWar record;
        record.name = "The Long War";
        record.start = BenchDay(1400, war * 487);
        record.end = war % 7 == 0 ? record.start : BenchDay(1400, war * 487 + 900);
        record.playerAttacks = war % 2 == 0;
        record.leaveDates = {record.end};
        history.wars.push_back(record);
        // Each war's end also hands a province from the other country to the player; ids run from
        // 1 to provinceCount-1, so provinceCount must be at least 2.
        history.provinces.emplace(record.end.GetValue(),
                                  SProvinceHistory{1 + war % (provinceCount - 1), other, player, {}});
    }
    for (int32_t change = 0; change < 400 * 26; ++change)
    {
        bool const gained = change % 2 == 0;
        // Changes alternate gaining and losing, and the multiplier 37 spreads them over provinces,
        // e.g. change 3 with 100 provinces gives 1 + 111 % 99 = 13.
        history.provinces.emplace(BenchDay(1400, change * 14).GetValue(),
                                  SProvinceHistory{1 + (change * 37) % (provinceCount - 1), gained ? other : player,
                                                   gained ? player : other, {}});
    }
    for (int32_t change = 0; change < 400 * 12; ++change)
    {
        SHistoryBlob blob;
        blob.date = BenchDay(1400, change * 30);
        // Monthly blobs cycle through a policy shift (amount from -2 to 2), a capital move and a
        // religion change.
        if (change % 3 == 0)
        {
            blob.policy = true;
            blob.policyId = change % 6;
            blob.amount = change % 5 - 2;
        }
        else if (change % 3 == 1)
        {
            blob.capital = true;
            blob.newCapital = 1 + change % (provinceCount - 1);
        }
        else
        {
            blob.SetReligon("Reformed", "Catholic", blob.date);
        }
        history.country.emplace(blob.date.GetValue(), blob);
    }
    return history;
}

void BM_ChronicleBuildOf400Years(benchmark::State& state)
{
    benchworld::CLargeWorld const world("chronicle");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world did not load");
        return;
    }
    // The game is reset explicitly, so it is destroyed before the chronicle world and the history.
    std::unique_ptr<CHeadlessGame> pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
    CCountry const* const pCountry = benchworld::LargestCountry();
    CCountryTag const player = pCountry->GetCountryTag();
    SBenchHistory const history =
        MakeHistory(player, static_cast<int32_t>(CCurrentGameState::AccessInstance()->GetProvinces().size()));
    CGameChronicleWorld const chronicleWorld(player);
    size_t characters = 0;
    for (auto _ : state)
    {
        // Each iteration files the whole history anew, merges each reign and tells it, summing the
        // text lengths so that no work can be dropped.
        std::map<uint32_t, CBackEndData> data =
            FileChronicle(history.reigns, history.wars, history.provinces, history.country, player);
        for (auto& [id, reign] : data)
        {
            reign.MergeData();
            characters += static_cast<size_t>(
                reign.GetString(CString("Aldric IV"), CString("King"), false, false, chronicleWorld).GetSize());
        }
    }
    benchmark::DoNotOptimize(characters);
    pGame.reset();
}
BENCHMARK(BM_ChronicleBuildOf400Years)->Unit(benchmark::kMillisecond);

void BM_ChronicleReadsTheGameHistories(benchmark::State& state)
{
    benchworld::CLargeWorld const world("chronicle_read");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world did not load");
        return;
    }
    std::unique_ptr<CHeadlessGame> pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    // The player is set before the histories are read, as BuildKingData reads the game state
    // passed to it.
    pState->SetPlayer(benchworld::LargestCountry()->GetCountryTag());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(BuildKingData(*pState));
    }
    pGame.reset();
}
BENCHMARK(BM_ChronicleReadsTheGameHistories)->Unit(benchmark::kMillisecond);
} // namespace
