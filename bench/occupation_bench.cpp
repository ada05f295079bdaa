// What the computer opponents' days cost on the map generator's large world besides their own thinking: a province
// taken by an enemy and given back (the controller changes and the allied areas made again), and a recruitment
// checked for identities that no recruitment under way keeps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/data/id.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// A province whose owner's enemy may take it: a land province owned and controlled by a country at war with the
// owner of a neighbour; null when the world has no war at all.
CProvince* ContestedProvince(CCountryTag& enemy)
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    for (CProvince* pProvince : pState->GetProvinces())
    {
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pProvince->GetOwner().IsValid() ||
            pProvince->GetOwner() != pProvince->GetController())
        {
            continue;
        }
        CCountry const* const pOwner = pState->GetCountry(pProvince->GetOwner());
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = pState->GetProvince(adjacency.m_nTo);
            if (pOwner != nullptr && pNeighbour != nullptr && pNeighbour->GetOwner().IsValid() &&
                pOwner->IsEnemy(pNeighbour->GetOwner()))
            {
                enemy = pNeighbour->GetOwner();
                return pProvince;
            }
        }
    }
    return nullptr;
}

// Each iteration is two changes of the controller: the enemy takes the province after a won battle and its owner
// takes it back.
void BM_OccupationAndReliefLargeWorld(benchmark::State& state)
{
    benchworld::CLargeWorld const world("occupation");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    CCountryTag enemy;
    CProvince* const pProvince = ContestedProvince(enemy);
    if (pProvince == nullptr)
    {
        state.SkipWithError("the large world has no war");
        return;
    }
    CCountryTag const owner = pProvince->GetOwner();
    for (auto _ : state)
    {
        pProvince->SetBestOccupier(enemy);
        pProvince->SetBestOccupier(owner);
    }
    if (pProvince->GetController() != owner)
    {
        state.SkipWithError("the owner did not take the province back");
    }
    state.counters["changes"] = benchmark::Counter(2.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OccupationAndReliefLargeWorld)->Unit(benchmark::kMicrosecond);

// A recruitment in the capital of the country with the most provinces, checked as every post and every execution
// checks it, while recruits are under way in every tenth province.
void BM_RecruitmentCheckLargeWorld(benchmark::State& state)
{
    benchworld::CLargeWorld const world("recruitcheck");
    if (!world.IsReady())
    {
        state.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame game(CRZ5Date(1453, 4, 29));
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CCountry* pLargest = nullptr;
    for (CCountry* pCountry : pState->GetCountries())
    {
        if (pCountry != nullptr && pState->GetProvince(pCountry->GetCapital()) != nullptr &&
            (pLargest == nullptr || pCountry->GetOwnedProvinces().GetCount() > pLargest->GetOwnedProvinces().GetCount()))
        {
            pLargest = pCountry;
        }
    }
    CSubUnitDefinition const* const pInfantry =
        pLargest != nullptr ? pLargest->GetSubunitTypePreferred(SUBUNIT_INFANTRY) : nullptr;
    if (pInfantry == nullptr)
    {
        state.SkipWithError("the large world has no country that can recruit");
        return;
    }
    int32_t listed = 0;
    for (size_t id = 10; id < pState->GetProvinces().size(); id += 10)
    {
        CProvince* const pProvince = pState->GetProvince(static_cast<int32_t>(id));
        if (pProvince != nullptr && pProvince->GetOwner().IsValid() && !pProvince->HasConstruction())
        {
            auto* const pRecruits = new CMilitaryConstruction();
            pRecruits->SetUnit(pInfantry);
            pRecruits->SetID(CReferenceObject::GetUniqueID(), CReferenceObject::GetUniqueID());
            pRecruits->SetCountry(pProvince->GetOwner());
            pRecruits->SetDates(CCurrentGameState::Today(), CCurrentGameState::Today());
            pProvince->AddConstruction(pRecruits);
            ++listed;
        }
    }
    pLargest->ChangeTreasury(CFixedPoint(100000));
    CConstructUnitCommand const command(pLargest->GetCountryTag(), pInfantry, CReferenceObject::GetUniqueID(),
                                        CReferenceObject::GetUniqueID(), pLargest->GetCapital(), -1);
    int64_t valid = 0;
    for (auto _ : state)
    {
        valid += command.IsValid() ? 1 : 0;
    }
    if (valid != static_cast<int64_t>(state.iterations()))
    {
        state.SkipWithError("the recruitment was refused");
    }
    state.counters["recruitments under way"] = static_cast<double>(listed);
}
BENCHMARK(BM_RecruitmentCheckLargeWorld)->Unit(benchmark::kMicrosecond);
} // namespace
