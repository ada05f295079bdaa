// The computer opponents' navies on the map generator's large world with its coastal countries at war: one admiral
// tick and one transport minister tick, with the sea paths the generated seas give fleets within each body of sea.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "sampleworld.h"

namespace
{
// Wars declared between coastal neighbours, at most.
constexpr int32_t COASTAL_WARS = 64;

// Runs the large world at war with DeclareCoastalWars as the step that starts its wars, so the
// navies of both benchmarks below have coastal enemies.
class CSeaLargeWorld : public benchworld::CLargeWorldAtWar
{
public:
    CSeaLargeWorld()
        : CLargeWorldAtWar("navies", DeclareCoastalWars)
    {
    }

    // The king whose admiral holds the most fleets (its transport minister's fleets counted too).
    static CAIKing* BusiestNavy()
    {
        // The count starts at -1 so that the first eligible king is taken even when it has no
        // fleets at all; a strict comparison keeps the earliest king on a tie, e.g. fleet counts
        // 3, 5, 5 pick the second country.
        CAIKing* pBest = nullptr;
        int32_t most = -1;
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            // A country without an AI, king, admiral or transport minister is passed over, since
            // both benchmarks dereference the admiral and the minister of the king returned.
            CRZ5AI* const pAI = pCountry != nullptr ? pCountry->GetAI() : nullptr;
            CAIKing* const pKing = pAI != nullptr ? pAI->GetKing() : nullptr;
            if (pKing == nullptr || pKing->GetAdmiral() == nullptr || pKing->GetTransportMinister() == nullptr)
            {
                continue;
            }
            int32_t const fleets = pKing->GetAdmiral()->GetFleetList()->GetCount() +
                                   pKing->GetTransportMinister()->GetFleetList()->GetCount();
            if (fleets > most)
            {
                most = fleets;
                pBest = pKing;
            }
        }
        // Null only when no country has a king with both an admiral and a transport minister.
        return pBest;
    }

private:
    static bool HasPortProvince(CCountry const& country)
    {
        return country.GetNumOfPorts() > 0;
    }
    // Owners with ports of neighbouring provinces declare on each other.
    static void DeclareCoastalWars()
    {
        // Provinces are visited in the game state's order, and each one declares at most one war,
        // so the limit checked at the top of the loop caps the total at COASTAL_WARS.
        CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
        int32_t declared = 0;
        for (CProvince* pProvince : pState->GetProvinces())
        {
            if (declared >= COASTAL_WARS)
            {
                return;
            }
            // A province needs a template for its adjacencies and a valid owner to take part.
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pProvince->GetOwner().IsValid())
            {
                continue;
            }
            CCountry* const pOwner = pState->GetCountry(pProvince->GetOwner());
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                // A neighbour that is missing or unowned gives a null owner, which the test below
                // skips.
                CProvince const* const pNeighbour = pState->GetProvince(adjacency.m_nTo);
                CCountry* const pOther = pNeighbour != nullptr && pNeighbour->GetOwner().IsValid()
                                             ? pState->GetCountry(pNeighbour->GetOwner())
                                             : nullptr;
                // Both owners must differ, both must have a port, and neither may already be at
                // war, so a pair is only declared on when both countries are free.
                if (pOwner == nullptr || pOther == nullptr || pOther == pOwner || !HasPortProvince(*pOwner) ||
                    !HasPortProvince(*pOther) || pOwner->IsAtWar() || pOther->IsAtWar())
                {
                    continue;
                }
                CDeclareWarAction declaration(pOwner->GetCountryTag(), pOther->GetCountryTag(), true,
                                              CCurrentGameState::Today());
                declaration.Execute();
                ++declared;
                // Stops after this province's first declaration and moves on to the next province.
                break;
            }
        }
    }
};

void BM_AdmiralTickLargeWorld(benchmark::State& state)
{
    CSeaLargeWorld const world;
    // The world object lives until the function returns, so the king found here stays set up
    // through the timing loop.
    CAIKing* const pKing = world.IsReady() ? CSeaLargeWorld::BusiestNavy() : nullptr;
    if (pKing == nullptr)
    {
        state.SkipWithError("the large world at war could not be set up");
        return;
    }
    CAIAdmiral& admiral = *pKing->GetAdmiral();
    for (auto _ : state)
    {
        // The same admiral ticks every iteration, so each tick starts from the state the previous
        // one left.
        admiral.NotifyTick();
    }
    // Read after the loop, so the counter is the admiral's fleet count after the last tick.
    state.counters["fleets"] = static_cast<double>(admiral.GetFleetList()->GetCount());
}
BENCHMARK(BM_AdmiralTickLargeWorld)->Unit(benchmark::kMicrosecond);

void BM_TransportMinisterTickLargeWorld(benchmark::State& state)
{
    CSeaLargeWorld const world;
    CAIKing* const pKing = world.IsReady() ? CSeaLargeWorld::BusiestNavy() : nullptr;
    if (pKing == nullptr)
    {
        state.SkipWithError("the large world at war could not be set up");
        return;
    }
    CAITransportMinister& minister = *pKing->GetTransportMinister();
    for (auto _ : state)
    {
        // Each iteration is one pass of the minister's main loop over the same fleets and armies.
        minister.MainLoop();
    }
    state.counters["fleets"] = static_cast<double>(minister.GetFleetList()->GetCount());
    // Armies are counted alongside fleets because the minister works with both lists.
    state.counters["armies"] = static_cast<double>(minister.GetArmyList()->GetCount());
}
BENCHMARK(BM_TransportMinisterTickLargeWorld)->Unit(benchmark::kMicrosecond);
} // namespace
