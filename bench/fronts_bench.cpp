// The computer opponents at war on the map generator's large world: one front's tick (its deployment, reserves and
// offensive planning) and one garrison deployment, with the generated war and a few more declared here.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/ai/aifront.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "sampleworld.h"

namespace
{
// Wars declared on top of the generated one.
constexpr int32_t EXTRA_WARS = 6;

// The large world written to a scratch folder and read; a game with the opponents' decisions on, its wars declared
// and a few days run so the kings have built their fronts. The opponents' commands stay out of the game.
class CFrontsLargeWorld : public benchworld::CLargeWorldAtWar
{
public:
    CFrontsLargeWorld()
        : CLargeWorldAtWar("fronts", DeclareWars)
    {
    }

    // The king with the longest fronts.
    static CAIKing* BusiestKing()
    {
        CAIKing* pBest = nullptr;
        int32_t most = 0;
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            CRZ5AI* const pAI = pCountry != nullptr ? pCountry->GetAI() : nullptr;
            CAIKing* const pKing = pAI != nullptr ? pAI->GetKing() : nullptr;
            if (pKing == nullptr)
            {
                continue;
            }
            int32_t length = 0;
            for (CFront const* pFront : pKing->GetFrontList())
            {
                length += pFront->GetNumFrontProvinces();
            }
            if (length > most)
            {
                most = length;
                pBest = pKing;
            }
        }
        return pBest;
    }

    // The garrison minister holding the most armies, a country at war first.
    static CAIGarrisonMinister* BusiestGarrison()
    {
        CAIGarrisonMinister* pBest = nullptr;
        int64_t most = -1;
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            CRZ5AI* const pAI = pCountry != nullptr ? pCountry->GetAI() : nullptr;
            CAIKing* const pKing = pAI != nullptr ? pAI->GetKing() : nullptr;
            CAIGarrisonMinister* const pGarrison = pKing != nullptr ? pKing->GetGarrisonMinister() : nullptr;
            if (pGarrison == nullptr)
            {
                continue;
            }
            int64_t const weight = (pCountry->IsAtWar() ? 1000000 : 0) + pGarrison->GetArmyList()->GetCount();
            if (weight > most)
            {
                most = weight;
                pBest = pGarrison;
            }
        }
        return pBest;
    }

private:
    // Owners of neighbouring provinces not yet at war declare on each other, the first few pairs found.
    static void DeclareWars()
    {
        CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
        int32_t declared = 0;
        for (CProvince* pProvince : pState->GetProvinces())
        {
            if (declared >= EXTRA_WARS)
            {
                return;
            }
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pProvince->GetOwner().IsValid())
            {
                continue;
            }
            CCountry* const pOwner = pState->GetCountry(pProvince->GetOwner());
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                CProvince const* const pNeighbour = pState->GetProvince(adjacency.m_nTo);
                if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid() ||
                    pNeighbour->GetOwner().GetID() == pProvince->GetOwner().GetID() || pOwner == nullptr ||
                    pOwner->IsAtWar() || pState->GetCountry(pNeighbour->GetOwner())->IsAtWar())
                {
                    continue;
                }
                CDeclareWarAction declaration(pProvince->GetOwner(), pNeighbour->GetOwner(), true,
                                              CCurrentGameState::Today());
                declaration.Execute();
                ++declared;
                break;
            }
        }
    }
};

void BM_FrontTickLargeWorld(benchmark::State& state)
{
    CFrontsLargeWorld const world;
    CAIKing* const pKing = world.IsReady() ? CFrontsLargeWorld::BusiestKing() : nullptr;
    if (pKing == nullptr || pKing->GetFrontList().IsEmpty())
    {
        state.SkipWithError("the large world at war could not be set up");
        return;
    }
    CFront* pFront = *pKing->GetFrontList().GetHead();
    for (CFront* pOther : pKing->GetFrontList())
    {
        pFront = pOther->GetNumFrontProvinces() > pFront->GetNumFrontProvinces() ? pOther : pFront;
    }
    int64_t intervals = 0;
    for (auto _ : state)
    {
        intervals += pFront->MainLoop();
    }
    benchmark::DoNotOptimize(intervals);
    state.counters["front provinces"] = static_cast<double>(pFront->GetNumFrontProvinces());
    state.counters["armies"] = static_cast<double>(pFront->GetArmyList()->GetCount());
}
BENCHMARK(BM_FrontTickLargeWorld)->Unit(benchmark::kMicrosecond);

void BM_GarrisonDeploymentLargeWorld(benchmark::State& state)
{
    CFrontsLargeWorld const world;
    CAIGarrisonMinister* const pGarrison = world.IsReady() ? CFrontsLargeWorld::BusiestGarrison() : nullptr;
    if (pGarrison == nullptr)
    {
        state.SkipWithError("the large world at war could not be set up");
        return;
    }
    CAIGarrisonMinister& garrison = *pGarrison;
    CAIKing* const pKing = garrison.GetKing();
    for (auto _ : state)
    {
        garrison.DeployArmies();
    }
    state.counters["armies"] = static_cast<double>(garrison.GetArmyList()->GetCount());
    state.counters["provinces"] = static_cast<double>(pKing->GetOwnCountry()->GetOwnedProvinces().GetCount());
}
BENCHMARK(BM_GarrisonDeploymentLargeWorld)->Unit(benchmark::kMicrosecond);
} // namespace
