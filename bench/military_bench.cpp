// A country's military figures on the sample world: every country's military rating (each ranks itself against
// all others), the capacity for war, and the naming of a new army among many.
#include <benchmark/benchmark.h>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/unit.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace
{
// The sample world's databases and map and a game ten days in, for the length of one benchmark.
class CMilitaryWorld
{
public:
    CMilitaryWorld()
    {
        m_bReady = SetDataFolder(RZ5_SOURCE_DIR "/data");
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
        if (m_bReady)
        {
            m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
            m_pGame->RunDays(10);
        }
    }
    CMilitaryWorld(CMilitaryWorld const&) = delete;
    CMilitaryWorld& operator=(CMilitaryWorld const&) = delete;
    ~CMilitaryWorld()
    {
        m_pGame.reset();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    bool IsReady() const { return m_bReady; }

private:
    bool m_bReady = false;
    std::unique_ptr<CHeadlessGame> m_pGame;
};

// Every country's rating once per iteration: quadratic in the number of countries.
void BM_MilitaryRatings(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t sum = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            if (pCountry != nullptr)
            {
                sum += pCountry->GetMilitaryRating();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
    int32_t provinces = 0;
    for (CCountry const* pCountry : countries)
    {
        provinces += pCountry != nullptr ? pCountry->GetControlledProvinces().GetCount() : 0;
    }
    state.counters["controlled"] = static_cast<double>(provinces);
}
BENCHMARK(BM_MilitaryRatings);

// Every country's capacity for war once per iteration.
void BM_CapacityForWar(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CArray<CCountry*> const& countries = CCurrentGameState::AccessInstance()->GetCountries();
    int32_t sum = 0;
    for (auto _ : state)
    {
        for (CCountry const* pCountry : countries)
        {
            if (pCountry != nullptr)
            {
                sum += pCountry->CalcCapacityForWar();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["countries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * countries.size()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CapacityForWar);

// The name of a new army for a country that already has the given number of armies numbered from 1:
// each candidate is checked against every unit.
void BM_NewArmyName(benchmark::State& state)
{
    CMilitaryWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    CCountry* const pCountry = pCountries->GetCountry(pCountries->GetTag("SRN"));
    for (int64_t index = 0; index < state.range(0); ++index)
    {
        CArmy* const pArmy = new CArmy;
        pArmy->SetName(pCountry->GenerateUnitName(false));
        pCountry->AddUnit(pArmy);
    }
    for (auto _ : state)
    {
        CString const name = pCountry->GenerateUnitName(false);
        benchmark::DoNotOptimize(name.GetCharPtr());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NewArmyName)->Arg(10)->Arg(100)->Complexity();
} // namespace
