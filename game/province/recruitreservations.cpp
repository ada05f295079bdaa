// The identities that recruitments under way keep: an index over every province's military constructions.
#include "game/province/recruitreservations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/data/id.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The identity as one ordered number: type, then number.
uint64_t RecruitKeyOf(CID const& identity)
{
    return (static_cast<uint64_t>(identity.GetType()) << 32) | identity.GetID();
}

// The kept identities, sorted, of the game and the lists' version they were gathered from.
struct SKeptIdentities
{
    CCurrentGameState const* m_pGame = nullptr;
    uint64_t m_nVersion = 0;
    bool m_bGathered = false;
    std::vector<uint64_t> m_Keys;
};

SKeptIdentities& KeptIdentities()
{
    static SKeptIdentities kept;
    return kept;
}

void GatherKeptIdentities(SKeptIdentities& kept, CCurrentGameState const& game)
{
    kept.m_Keys.clear();
    for (CProvince const* pProvince : game.GetProvinces())
    {
        if (pProvince == nullptr)
        {
            continue;
        }
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            // Most constructions are buildings: the cheap test spares them the cast.
            auto const* const pRecruits = pConstruction != nullptr && pConstruction->IsMilitary()
                                              ? dynamic_cast<CMilitaryConstruction const*>(pConstruction)
                                              : nullptr;
            if (pRecruits != nullptr)
            {
                kept.m_Keys.push_back(RecruitKeyOf(pRecruits->GetUnitID()));
                kept.m_Keys.push_back(RecruitKeyOf(pRecruits->GetSubUnitID()));
            }
        }
    }
    std::sort(kept.m_Keys.begin(), kept.m_Keys.end());
    kept.m_pGame = &game;
    kept.m_nVersion = CProvince::GetConstructionListsVersion();
    kept.m_bGathered = true;
}
} // namespace

bool IsKeptForRecruits(CID const& identity)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    SKeptIdentities& kept = KeptIdentities();
    if (!kept.m_bGathered || kept.m_pGame != pGame || kept.m_nVersion != CProvince::GetConstructionListsVersion())
    {
        GatherKeptIdentities(kept, *pGame);
    }
    return std::binary_search(kept.m_Keys.begin(), kept.m_Keys.end(), RecruitKeyOf(identity));
}
