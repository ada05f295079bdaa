// CAIRequest and its classes: construction, cancelling, and what each takes from a giver or the king's units.
#include "game/ai/airequest.h"

#include <array>
#include <cmath>

#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"

namespace
{
// A fleet request whose remaining strength falls below this wants nothing more.
constexpr float FLEET_REMAINDER_DROPPED = 0.9f;
// An army request is served once less than this is still wanted.
constexpr float ARMY_REMAINDER_SERVED = 0.5f;
// Scores of a candidate unit beyond its distance to the target.
constexpr float SCORE_ADJACENT_AREA = 250000.0f;
// A unit outside the target's owner area gains 250000 when its area borders the target's and
// 1000000 otherwise. Lower scores are offered first, so an army in the target's area at distance
// 40 (score 40) goes before an army in an adjacent area at distance 5 (score 250005).
constexpr float SCORE_DISTANT_AREA = 1000000.0f;
// Armies held by a front rank after armies held by another plan (10000). Both rank after armies of
// the king or a garrison in the same area class.
constexpr float SCORE_FRONT = 20000.0f;
constexpr float SCORE_OTHER_PLAN = 10000.0f;
// Applies only to a fleet lying in a port while a plan holds it. Such a fleet is offered after
// free fleets at similar distance.
constexpr float SCORE_FLEET_IN_PORT = 250000.0f;

// One unit and its score. The defaults keep the unused slots of the fixed-size array defined; only
// the first count entries are ever read.
struct SRequestCandidate
{
    float m_fScore = 0.0f;
    CUnit* m_pUnit = nullptr;
};
using CRequestCandidates = std::array<SRequestCandidate, CAIKing::MAX_REQUEST_CANDIDATES>;

// Every pair compared once, swapped when the earlier has the higher score: equal scores keep their order.
void SortRequestCandidates(CRequestCandidates& candidates, size_t count)
{
    for (size_t first = 0; first < count; ++first)
    {
        for (size_t second = first + 1; second < count; ++second)
        {
            // Strict comparison, so after the pass for each first the lowest remaining score sits
            // at that position, and the array ends in ascending score.
            if (candidates[first].m_fScore > candidates[second].m_fScore)
            {
                std::swap(candidates[first], candidates[second]);
            }
        }
    }
}

// Map distance between the two provinces' IDs. With no map instance every distance is 0, so scores
// come only from the area and holder additions.
float RequestDistance(CProvince const& target, CProvince const& location)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? static_cast<float>(pMap->GetDistance(target.GetID(), location.GetID()).Get()) : 0.0f;
}

// Unit and build types fall to the default 0. Amount collection therefore gives nothing for them.
float AmountOf(CAIAgent const& agent, AIResourceType type)
{
    switch (type)
    {
    case AI_RESOURCE_MONEY: return agent.GetMoney();
    case AI_RESOURCE_MANPOWER: return agent.GetManPower();
    case AI_RESOURCE_COLONISTS: return agent.GetColonists();
    case AI_RESOURCE_DIPLOMATS: return agent.GetDiplomats();
    case AI_RESOURCE_MERCHANTS: return agent.GetMerchants();
    default: return 0.0f;
    }
}

// Routes the transfer to the giver's Give method for the type; any other type transfers nothing.
void GiveAmount(CAIAgent& giver, CAIAgent& receiver, AIResourceType type, float amount)
{
    switch (type)
    {
    case AI_RESOURCE_MONEY: giver.GiveMoney(receiver, amount); break;
    case AI_RESOURCE_MANPOWER: giver.GiveManPower(receiver, amount); break;
    case AI_RESOURCE_COLONISTS: giver.GiveColonists(receiver, amount); break;
    case AI_RESOURCE_DIPLOMATS: giver.GiveDiplomats(receiver, amount); break;
    case AI_RESOURCE_MERCHANTS: giver.GiveMerchants(receiver, amount); break;
    default: break;
    }
}

// Holders whose units a request of the given priority bound may not take.
bool IsOutOfReach(CAIAgent* pHolder, float bound, bool armies)
{
    // The king, a minister and a front give up their armies to any plan.
    CAIPlan* const pHolding = pHolder != nullptr ? pHolder->GetPlan() : nullptr;
    // A null holding plan means the king or an agent without a plan, so the unit is reachable.
    // pHolder is non-null past the first test, because pHolding is null whenever pHolder is.
    if (pHolding == nullptr || pHolder->IsFront() || pHolder->IsMinister())
    {
        return false;
    }
    // The bound is the requester's priority minus 1. For a requester at 5, a military plan at 4
    // gives up its units and one at 4.5 keeps them. Armies held by a transport plan and units of
    // any non-military plan are never taken.
    return (armies && pHolding->GetPlanType() == AI_PLAN_TRANSPORT) || !pHolding->IsMilitaryPlan() ||
           pHolding->GetPriority() > bound;
}
} // namespace

// Returns a newly allocated request that the caller must keep; the king's queue owns the requests
// it holds.
CAIRequest* CAIRequest::Construct(CAIPlan* pPlan, int32_t resource)
{
    switch (resource)
    {
    case AI_RESOURCE_MONEY: return new CAIMoneyRequest(pPlan);
    case AI_RESOURCE_MANPOWER: return new CAIManPowerRequest(pPlan);
    case AI_RESOURCE_COLONISTS: return new CAIColonistRequest(pPlan);
    case AI_RESOURCE_DIPLOMATS: return new CAIDiplomatRequest(pPlan);
    case AI_RESOURCE_MERCHANTS: return new CAIMerchantRequest(pPlan);
    case AI_RESOURCE_ARMY: return new CAIArmyRequest(pPlan);
    case AI_RESOURCE_FLEET: return new CAIFleetRequest(pPlan);
    case AI_RESOURCE_BARRACK: return new CAIBarrackRequest(pPlan);
    case AI_RESOURCE_PORT: return new CAIPortRequest(pPlan);
    default: return nullptr;
    }
}

void CAIRequest::SetCanceled()
{
    // The plan's slot is cleared only while it still points at this request, so cancelling a
    // request the plan has already replaced leaves the newer one in place.
    if (m_pPlan != nullptr && m_pPlan->GetRequest(m_Type) == this)
    {
        m_pPlan->SetRequest(m_Type, nullptr);
    }
    // From here GetPlan is null and GetPriority 0; Collect and CollectUnits return early on a null
    // plan.
    m_pPlan = nullptr;
}

void CAIAmountRequest::Collect(CAIAgent& giver)
{
    CAIPlan* const pPlan = GetPlan();
    if (pPlan == nullptr)
    {
        return;
    }
    float const held = AmountOf(giver, GetType());
    // Takes the smaller of wanted and held. Wanting 50 from a giver holding 30 moves 30 and leaves
    // 20 wanted.
    float const amount = GetValue() < held ? GetValue() : held;
    // Written negated so that zero, negative and NaN amounts all give nothing.
    if (!(amount > 0.0f))
    {
        return;
    }
    SetValue(GetValue() - amount);
    GiveAmount(giver, *pPlan, GetType(), amount);
    // A robbed plan queues again with its own priority.
    CAIPlan* const pRobbed = giver.GetPlan();
    CAIKing* const pKing = giver.GetKing();
    if (pRobbed != nullptr && pRobbed->IsStarted() && pKing != nullptr)
    {
        // The giver's own started plan loses what was taken, so it asks the king again for the
        // same amount of the same resource.
        pKing->AddValueRequest(*pRobbed, GetType(), amount, false);
    }
}

CCountry* CAIUnitRequest::CountryToCollectFrom(CAIKing& king, bool hasTarget)
{
    CAIPlan const* const pPlan = GetPlan();
    // A stopped plan cancels the request before the target and unit checks, so it is cancelled
    // even when there is nothing to collect.
    if (pPlan == nullptr || !pPlan->IsStarted())
    {
        SetCanceled();
        return nullptr;
    }
    CCountry* const pCountry = king.GetOwnCountry();
    if (pCountry == nullptr || pCountry->GetUnits().IsEmpty() || !hasTarget)
    {
        return nullptr;
    }
    return pCountry;
}

void CAIArmyRequest::CollectUnits(CAIKing& king)
{
    CAIPlan* const pPlan = GetPlan();
    CCountry* const pCountry = CountryToCollectFrom(king, m_pTarget != nullptr);
    if (pCountry == nullptr)
    {
        return;
    }
    float const bound = GetPriority() - 1.0f;
    CRequestCandidates pUnits{};
    size_t count = 0;
    for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
    {
        // At most MAX_REQUEST_CANDIDATES units are looked at per call; the rest of the country's
        // units wait for a later call.
        if (count >= pUnits.size())
        {
            break;
        }
        CAIAgent* const pHolder = pUnit->GetAgent();
        if (pHolder == nullptr)
        {
            // A unit with no agent is handed to the king and is not a candidate this round.
            pUnit->SetAgent(&king);
            continue;
        }
        CProvince* const pLocation = pUnit->GetLocation();
        CArmy* const pArmy = pUnit->GetArmy();
        if (pHolder == pPlan || pLocation == nullptr || pArmy == nullptr || !pArmy->CanMove() ||
            pArmy->IsRetreating() || pArmy->InCombat() || IsOutOfReach(pHolder, bound, true) ||
            pPlan->HasRejectedUnit(*pArmy))
        {
            continue;
        }
        COwnerArea* const pArea = pLocation->GetOwnerArea();
        // Armies standing in a war-zone owner area are left where they are.
        if (pArea != nullptr && pArea->IsWarZone())
        {
            continue;
        }
        if (pHolder->IsGarrison())
        {
            // A negative deficit is a surplus of divisions in the area. A garrison army on its own
            // soil stays when the area wants divisions and still lacks some.
            bool const ownSoil = pLocation->GetOwner().GetID() == pArmy->GetCountry().GetID();
            int32_t const deficit = king.GetAreaDivisionDeficit(pArea);
            if (ownSoil && king.GetAreaWantedDivisions(pArea) > 0 && deficit > 0)
            {
                continue;
            }
            // Otherwise a garrison army with more sub-units than the surplus, and more than one,
            // has regiments split off. With a deficit of -2 and 5 sub-units, 2 regiments are split
            // off; with a deficit of 0 and 3 sub-units, 1 is.
            if (ownSoil && pArmy->GetNumAISubUnits() > -deficit && pArmy->GetNumAISubUnits() > 1)
            {
                king.SplitOffRegiments(*pArmy, -deficit > 1 ? -deficit : 1);
            }
        }
        // The score is taken after any split, from the army as it now stands.
        pUnits[count++] = SRequestCandidate{ Score(*pArmy), pArmy };
    }
    SortRequestCandidates(pUnits, count);
    for (size_t index = 0; index < count; ++index)
    {
        // Assigning can fulfil or cancel the request, so both are checked before each candidate.
        if (IsFullfilled() || GetPlan() == nullptr)
        {
            break;
        }
        if (!pPlan->IsStarted())
        {
            SetCanceled();
            break;
        }
        CArmy* const pArmy = pUnits[index].m_pUnit->GetArmy();
        // Strength is read before AssignArmy, which may change the army or its holder.
        float const strength = static_cast<float>(pArmy->GetTotalStrength().Get());
        if (pPlan->AssignArmy(*pArmy))
        {
            // Only an accepted army lowers the wanted strength, and its sub-units are credited to
            // the deficit of the area it stands in.
            SetValue(GetValue() - strength);
            CProvince const* const pLocation = pArmy->GetLocation();
            king.ChangeAreaDivisionDeficit(pLocation != nullptr ? pLocation->GetOwnerArea() : nullptr,
                                           pArmy->GetNumAISubUnits());
            // A remainder under 0.5 counts as served. Wanting 10 and getting an army of 9.6 leaves
            // 0.4, which is fulfilled.
            if (GetValue() < ARMY_REMAINDER_SERVED)
            {
                SetFullfilled();
            }
        }
    }
}

float CAIArmyRequest::Score(CUnit& army) const
{
    CProvince const* const pLocation = army.GetLocation();
    if (m_pTarget == nullptr || pLocation == nullptr)
    {
        // With no target or no location the score is 0, so such a unit sorts ahead of every unit
        // at a real distance.
        return 0.0f;
    }
    float score = RequestDistance(*m_pTarget, *pLocation);
    COwnerArea const* const pTargetArea = m_pTarget->GetOwnerArea();
    COwnerArea const* const pArea = pLocation->GetOwnerArea();
    if (pTargetArea != nullptr && pArea != nullptr && pTargetArea != pArea)
    {
        score += pArea->IsAdjacent(pTargetArea) ? SCORE_ADJACENT_AREA : SCORE_DISTANT_AREA;
    }
    CAIAgent const* const pHolder = army.GetAgent();
    // Only one of the two holder additions applies. An army of the king, a minister or a garrison
    // gets neither.
    if (pHolder != nullptr && pHolder->IsFront())
    {
        score += SCORE_FRONT;
    }
    else if (pHolder != nullptr && pHolder->IsPlan() && !pHolder->IsGarrison())
    {
        score += SCORE_OTHER_PLAN;
    }
    return score;
}

float CAIFleetRequest::Score(CUnit& fleet) const
{
    CProvince const* const pLocation = fleet.GetLocation();
    if (m_pTarget == nullptr || pLocation == nullptr)
    {
        return 0.0f;
    }
    float score = RequestDistance(*m_pTarget, *pLocation);
    CAIAgent const* const pHolder = fleet.GetAgent();
    // The port addition applies only to plan-held fleets; a fleet of the king in port is scored by
    // distance alone.
    if (pLocation->GetPort() != nullptr && pHolder != nullptr && pHolder->IsPlan())
    {
        score += SCORE_FLEET_IN_PORT;
    }
    return score;
}

void CAIFleetRequest::CollectUnits(CAIKing& king)
{
    CAIPlan* const pPlan = GetPlan();
    CCountry* const pCountry = CountryToCollectFrom(king, m_pTarget != nullptr);
    if (pCountry == nullptr)
    {
        return;
    }
    float const bound = GetPriority() - 1.0f;
    CRequestCandidates pUnits{};
    size_t count = 0;
    for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
    {
        if (count >= pUnits.size())
        {
            break;
        }
        CAIAgent* const pHolder = pUnit->GetAgent();
        if (pHolder == nullptr)
        {
            pUnit->SetAgent(&king);
            // An unheld fleet is given to the king, kept by it, and skipped this round.
            king.KeepFleet(*pUnit);
            continue;
        }
        CProvince* const pLocation = pUnit->GetLocation();
        CNavy* const pNavy = pUnit->GetNavy();
        // Fleets carrying troops are never taken. While transport capacity is still wanted, a
        // fleet without capacity is skipped.
        if (pHolder == pPlan || pLocation == nullptr || pNavy == nullptr || !pNavy->CanMove() ||
            pNavy->HasTroopsOn() || (m_nCapacity > 0 && pNavy->GetTPC() <= 0) ||
            IsOutOfReach(pHolder, bound, false) || pPlan->HasRejectedUnit(*pNavy))
        {
            continue;
        }
        pUnits[count++] = SRequestCandidate{ Score(*pNavy), pNavy };
    }
    SortRequestCandidates(pUnits, count);
    for (size_t index = 0; index < count; ++index)
    {
        if (IsFullfilled() || GetPlan() == nullptr)
        {
            break;
        }
        if (!pPlan->IsStarted())
        {
            SetCanceled();
            break;
        }
        CNavy* const pNavy = pUnits[index].m_pUnit->GetNavy();
        CUnitList const* const pFleets = pPlan->GetFleetList();
        // Strength is measured on the plan's whole fleet list before and after assigning, so the
        // wanted value drops by what the list actually gained.
        float const before = pFleets != nullptr ? static_cast<float>(pFleets->GetTotalStrength().Get()) : 0.0f;
        // Capacity is read before AssignFleet, which may change the navy.
        int32_t const capacity = pNavy->GetTPC();
        if (pPlan->AssignFleet(*pNavy))
        {
            float const after = pFleets != nullptr ? static_cast<float>(pFleets->GetTotalStrength().Get()) : 0.0f;
            SetValue(GetValue() - (after - before));
            // A remainder under 0.9 is dropped to 0 so that a tiny leftover does not keep the
            // request open.
            if (GetValue() < FLEET_REMAINDER_DROPPED)
            {
                SetValue(0.0f);
            }
            // Clamped at 0: wanting 5 and getting capacity 3 leaves 2, and then getting 4 leaves
            // 0.
            m_nCapacity = m_nCapacity > capacity ? m_nCapacity - capacity : 0;
        }
    }
}
