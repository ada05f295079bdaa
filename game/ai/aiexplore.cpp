// CAIExploreSeaZonePlan and the king's management of exploration by sea.
#include "game/ai/aiexplore.h"

#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/aisea.h"
#include "game/commands/leadercommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/rules/tradegoods.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Days between the exploration fleet's looks at its course.
constexpr int32_t EXPLORE_TICK_DAYS = 8;
// A discovered sea neighbour adds this much.
constexpr float EXPLORE_SEA_NEIGHBOUR = 5.0f;

// Any missing link (no province or no template) counts as not land.
bool IsLandTemplate(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}
} // namespace

void CAIExplorePlan::Create(CAIAgent& parent, int32_t target)
{
    // The base creation runs first, then the target is set.
    CAIPlan::Create(parent);
    m_nTarget = target;
}

CAIExploreSeaZonePlan::CAIExploreSeaZonePlan(CAIKing& king)
    : CAIExplorePlan(king)
{
}

CAIExploreSeaZonePlan::~CAIExploreSeaZonePlan() = default;

float CAIExploreSeaZonePlan::ExplorationValue(CProvince const& zone, CCountryTag const& country)
{
    // A zone with no undiscovered land next to it is worth nothing, whatever else lies around it.
    int32_t undiscovered = 0;
    for (int32_t index = 0; index < aisea::NeighbourCount(zone); ++index)
    {
        CProvince const* const pNeighbour = aisea::ProvinceAt(aisea::Neighbour(zone, index));
        undiscovered += IsLandTemplate(pNeighbour) && !pNeighbour->IsDiscovered(country) ? 1 : 0;
    }
    if (undiscovered == 0)
    {
        return 0.0f;
    }
    // An undiscovered zone starts at 1. Undiscovered sea neighbours and discovered land neighbours
    // add nothing.
    float v = zone.IsDiscovered(country) ? 0.0f : 1.0f;
    for (int32_t index = 0; index < aisea::NeighbourCount(zone); ++index)
    {
        CProvince const* const pNeighbour = aisea::ProvinceAt(aisea::Neighbour(zone, index));
        if (pNeighbour == nullptr)
        {
            continue;
        }
        bool const land = IsLandTemplate(pNeighbour);
        bool const discovered = pNeighbour->IsDiscovered(country);
        if (discovered && !land)
        {
            v += EXPLORE_SEA_NEIGHBOUR;
        }
        else if (!discovered && land)
        {
            float w = pNeighbour->GetBaseTax().Get();
            w += pNeighbour->GetTradeGoods() != nullptr ? pNeighbour->GetTradeGoods()->GetBasePrice().Get() : 0.0f;
            if (!aisea::IsSetTag(pNeighbour->GetOwner()))
            {
                w *= 2.0f;
            }
            // Each undiscovered land neighbour adds at least 1. Example: an undiscovered zone with
            // one discovered sea neighbour and one undiscovered ownerless land of tax 3 and price
            // 2 (doubled to 10) is worth 1 + 5 + 10 = 16 before distance.
            v += w > 1.0f ? w : 1.0f;
        }
    }
    CCountry const* const pOwn = CountryOfCurrentGame(country);
    // Without the country the distance counts as 0.
    float const d = pOwn != nullptr ? pOwn->GetEffectiveDistanceFromCapital(&zone).Get() : 0.0f;
    return ValueAtDistance(v, d);
}

void CAIExploreSeaZonePlan::Evaluate(CProvince& zone)
{
    CAIPlan::Evaluate();
    SetValue(ExplorationValue(zone, GetCountry()));
}

void CAIExploreSeaZonePlan::Start()
{
    CAIExplorePlan::Start();
    // The first course check comes the day after the start.
    Tick(1);
}

bool CAIExploreSeaZonePlan::AssignFleet(CNavy& navy)
{
    AcceptUnit(navy);
    return true;
}

void CAIExploreSeaZonePlan::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

void CAIExploreSeaZonePlan::NotifyTick()
{
    CProvince* const pTarget = aisea::ProvinceAt(GetTargetProvince());
    for (CUnit* pFleet : CList<CUnit*>(m_Fleets))
    {
        // Only fleets that are idle and away from the target get a new move order.
        if (pTarget != nullptr && !pFleet->IsMoving() &&
            (pFleet->GetLocation() == nullptr || pFleet->GetLocation()->GetID() != pTarget->GetID()))
        {
            MoveUnit(*pFleet, *pTarget, 0);
        }
    }
    // Later checks come every 8 days.
    Tick(EXPLORE_TICK_DAYS);
}

bool CAIExploreSeaZonePlan::AtDestination() const
{
    for (CUnit const* pFleet : m_Fleets)
    {
        if (pFleet->GetLocation() != nullptr && pFleet->GetLocation()->GetID() == GetTargetProvince())
        {
            return true;
        }
    }
    return false;
}

void CAIExploreSeaZonePlan::Cleanup()
{
    // The fleets go back to the parent before the base cleanup runs.
    if (CAIAgent* const pParent = GetParent())
    {
        GiveUnits(*pParent, CList<CUnit*>(m_Fleets));
    }
    CAIExplorePlan::Cleanup();
}

void CAIKing::EndSeaExploration()
{
    CAIExploreSeaZonePlan* const pPlan = m_pSeaExploration;
    // The king's pointer is cleared before the plan ends, so the king does not point at a
    // cancelled or killed plan; an unstarted plan is killed without a cancel.
    m_pSeaExploration = nullptr;
    if (pPlan == nullptr)
    {
        return;
    }
    if (pPlan->IsStarted())
    {
        pPlan->Cancel();
    }
    pPlan->Kill();
}

CLeader* CAIExploreSeaZonePlan::BestExplorer(CList<CLeader*> const& leaders)
{
    CLeader* pExplorer = nullptr;
    for (CLeader* pLeader : leaders)
    {
        // Only a strictly higher maneuver replaces the pick, so the first of equal explorers is
        // kept.
        if (pLeader != nullptr && pLeader->GetType() == LEADER_EXPLORER &&
            (pExplorer == nullptr || pLeader->GetManuever() > pExplorer->GetManuever()))
        {
            pExplorer = pLeader;
        }
    }
    return pExplorer;
}

void CAIKing::ManageExploration()
{
    CCountry* const pOwn = GetOwnCountry();
    CMap const* const pMap = CMap::AccessInstance();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pOwn == nullptr || pMap == nullptr || pGame == nullptr)
    {
        return;
    }
    // With no explorer, one is recruited if possible and this turn ends there; if none can be
    // recruited, any running exploration stops.
    if (pOwn->GetNumOfLeaders(LEADER_EXPLORER) <= 0)
    {
        if (!pOwn->CanRecruit(LEADER_EXPLORER))
        {
            EndSeaExploration();
            return;
        }
        pOwn->Recruit(LEADER_EXPLORER);
        return;
    }
    if (m_pSeaExploration != nullptr)
    {
        CUnitList const* const pFleets = m_pSeaExploration->GetFleetList();
        CUnit const* const pFirst = pFleets->IsEmpty() ? nullptr : *pFleets->GetHead();
        CLeader const* const pLeader = pFirst != nullptr ? pFirst->GetLeader() : nullptr;
        // A running plan continues while its fleets have a ship, none has arrived and the first
        // fleet's leader can explore; otherwise it ends, and a later call picks a new zone.
        if (pFleets->GetTotalNumOfShips() >= 1 && !m_pSeaExploration->AtDestination() && pLeader != nullptr &&
            pLeader->CanExplore())
        {
            return;
        }
        EndSeaExploration();
        return;
    }
    auto* const pPlan = new CAIExploreSeaZonePlan(*this);
    CProvince* pBest = nullptr;
    float bestValue = 0.0f;
    // Lakes and the zone explored last are skipped, so the same zone is not picked twice in a row.
    for (int32_t id = pMap->GetSeaStart(); id < pGame->GetMaxNumberOfProvinces(); ++id)
    {
        CProvince* const pZone = ProvinceOfCurrentGame(id);
        if (pZone == nullptr || id == m_nLastExploredZone || pZone->GetTemplate() == nullptr ||
            pZone->GetTemplate()->IsLake())
        {
            continue;
        }
        float const value = CAIExploreSeaZonePlan::ExplorationValue(*pZone, GetCountry());
        // Only a value above 0 counts, so zones worth 0 are never chosen.
        if (value > bestValue)
        {
            pBest = pZone;
            bestValue = value;
        }
    }
    if (pBest == nullptr)
    {
        delete pPlan;
        return;
    }
    // The zone becomes the last explored one before a fleet is asked for, even if no fleet comes.
    m_nLastExploredZone = pBest->GetID();
    CNavy* const pFleet = m_pAdmiral != nullptr ? m_pAdmiral->RequestExploreFleet(pBest->GetID()) : nullptr;
    if (pFleet == nullptr)
    {
        delete pPlan;
        return;
    }
    // The plan is valued, attached, started and given its fleet before the king records it and
    // adds it as an agent.
    pPlan->Evaluate(*pBest);
    pPlan->Create(*this, pBest->GetID());
    pPlan->Start();
    pPlan->AssignFleet(*pFleet);
    m_pSeaExploration = pPlan;
    AddAgent(*pPlan);
    if (pFleet->GetLeader() != nullptr && pFleet->GetLeader()->CanExplore())
    {
        return;
    }
    // An explorer is assigned only when the fleet lacks a leader able to explore; the assignment
    // is a posted command.
    if (CLeader* const pExplorer = CAIExploreSeaZonePlan::BestExplorer(pOwn->GetActiveLeaders()))
    {
        PostAICommand(new CAssignLeaderCommand(pFleet, pExplorer));
    }
}
