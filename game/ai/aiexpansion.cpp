// The expansion minister and its colonist plans.
#include "game/ai/aiexpansion.h"

#include <cmath>

#include "game/ai/aiking.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace expansionminister
{
// Turns come every 7 to 13 days.
constexpr int32_t TURN_SPREAD = 7;
// The draw in 0..6 plus this minimum gives the 7 to 13 days between turns.
constexpr int32_t TURN_MIN = 7;
// Direct taxes must reach this many colonist costs.
constexpr int32_t TAXES_PER_COLONIST_COST = 2;
// The effective distance counts in hundreds; a distance below one (the capital itself) counts as one, so that the
// worth stays finite.
constexpr double DISTANCE_UNIT = 100.0;
constexpr double MIN_DISTANCE = 1.0;

bool HasColonistToSend(CCountry const& country)
{
    return country.GetAmountOfEnvoys(ENVOY_COLONISTS) >= CFixedPoint(1);
}

// The tags "---" and "XXX" count as free land, alongside the country's own provinces.
bool IsFreeOrOwn(CCountryTag const& owner, CCountryTag const& own)
{
    return owner.IsTag("---") || owner.IsTag("XXX") || owner == own;
}
} // namespace expansionminister

CAIExpansionMinister::CAIExpansionMinister(CAIKing& king)
    : CAIMinister(king)
{
}

void CAIExpansionMinister::Start()
{
    // The base start comes first, then a plan may be attached at once, and the first turn is
    // scheduled for the next day.
    CAIMinister::Start();
    StartColonistPlan();
    Tick(1);
}

void CAIExpansionMinister::NotifyTick()
{
    // The next turn is scheduled before the started check, so the chain of ticks continues either
    // way.
    Tick(aienvoydraw::Draw(expansionminister::TURN_SPREAD) + expansionminister::TURN_MIN);
    if (!IsStarted())
    {
        return;
    }
    if (GetChildren().IsEmpty())
    {
        StartColonistPlan();
        return;
    }
    // A plan that sends leaves the list at once.
    for (CAIAgent* pChild : CList<CAIAgent*>(GetChildren()))
    {
        CAIPlan* const pPlan = pChild->GetPlan();
        if (pPlan != nullptr && pPlan->GetPlanType() == AI_PLAN_SEND_COLONIST)
        {
            static_cast<CAISendColonistPlan*>(pPlan)->CheckForExecute();
        }
    }
}

void CAIExpansionMinister::Finish()
{
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CAIMinister::Finish();
}

void CAIExpansionMinister::StartColonistPlan()
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        return;
    }
    // Without a whole colonist now, a positive colonists modifier still lets a plan start, since
    // the plan waits for its colonist.
    if (!expansionminister::HasColonistToSend(*pCountry) &&
        pCountry->GetGlobalModifier().GetValue(MODIFIER_COLONISTS) <= CFixedPoint(0))
    {
        return;
    }
    CReligion const* const pReligion = pCountry->GetReligion();
    if (!pCountry->Exists() || (pReligion != nullptr && pReligion->CanBeAnnexed()))
    {
        return;
    }
    CFixedPoint const colonistCost = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_COST);
    if (pCountry->GetDirectTaxes() < colonistCost * CFixedPoint(expansionminister::TAXES_PER_COLONIST_COST))
    {
        return;
    }
    EvaluateList();
    if (m_nTotalWeight <= 0)
    {
        return;
    }
    // The draw lies in 0 .. total - 1, so the pick follows the candidates' weights; a null pick
    // sends nothing.
    if (CProvince* const pChosen = aienvoydraw::Pick(m_Candidates, aienvoydraw::DrawBelow(m_nTotalWeight)))
    {
        SendColonist(pChosen);
    }
}

void CAIExpansionMinister::EvaluateList()
{
    // The list and total are rebuilt from nothing on each call, so they never hold provinces from
    // an earlier evaluation.
    m_Candidates.clear();
    m_nTotalWeight = 0;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const& own = GetCountry();
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
        if (pTemplate == nullptr || !pTemplate->IsLand() || !pProvince->IsDiscovered(own) ||
            !expansionminister::IsFreeOrOwn(pProvince->GetOwner(), own))
        {
            continue;
        }
        // A non-destination's -1, and anything that truncates to 0, gets weight 0 and is left out
        // of the draw.
        int32_t const weight = aienvoydraw::BoundedWeight(EvaluateColonistTo(pProvince));
        if (weight >= 1)
        {
            m_Candidates.push_back({ pProvince, weight });
            m_nTotalWeight += weight;
        }
    }
}

float CAIExpansionMinister::EvaluateColonistTo(CProvince* pProvince)
{
    CCountry const* const pOwn = CountryOfCurrentGame(GetCountry());
    if (pOwn == nullptr || pProvince == nullptr || !pOwn->IsPotentialColonistDestination(pProvince))
    {
        return -1.0f;
    }
    bool const own = pProvince->GetOwner() == GetCountry();
    return ScaleColonyWorth(pProvince->GetBaseTax().Get(), pOwn->GetEffectiveDistanceFromCapital(pProvince).Get(),
                            pOwn->GetColonistChance(pProvince).Get(), own, pProvince->IsColony(),
                            pProvince->GetColonyLevel(), !own && IsNextToOwnLand(*pProvince));
}

float CAIExpansionMinister::ScaleColonyWorth(double baseTax, double distance, double chance, bool own, bool colony,
                                             int32_t colonyLevel, bool nextToOwn)
{
    using namespace expansionminister;
    // The negated test also replaces a NaN distance with 1.
    if (!(distance >= MIN_DISTANCE))
    {
        distance = MIN_DISTANCE;
    }
    // Example: base tax 6, distance 300 and chance 0.5 give 6 / 3 x 0.5 = 1; as an own colony of
    // level 2 this becomes 1 x 5000 x 3 = 15000.
    double worth = baseTax / (distance / DISTANCE_UNIT) * chance;
    // A NaN worth fails this comparison as well and is raised to 1.
    if (!(worth >= MIN_COLONY_WORTH))
    {
        worth = MIN_COLONY_WORTH;
    }
    if (own)
    {
        worth *= OWN_LAND_FACTOR;
        if (colony)
        {
            worth *= colonyLevel + 1;
        }
    }
    else if (nextToOwn)
    {
        worth *= NEIGHBOUR_FACTOR;
    }
    // The cap keeps the worth within the largest weight that the draw accepts.
    return static_cast<float>(std::fmin(worth, static_cast<double>(aienvoydraw::MAX_WEIGHT)));
}

bool CAIExpansionMinister::IsNextToOwnLand(CProvince const& province) const
{
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return false;
    }
    CCountryTag const& own = GetCountry();
    // Either neighbour test succeeds at once; neighbours missing from the current game are
    // skipped.
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
        if (pNeighbour == nullptr)
        {
            continue;
        }
        if (pNeighbour->GetOwner() == own)
        {
            return true;
        }
        for (CConstruction const* pConstruction : pNeighbour->GetConstructions())
        {
            if (pConstruction != nullptr && pConstruction->GetCountry() == own)
            {
                return true;
            }
        }
    }
    return false;
}

void CAIExpansionMinister::SendColonist(CProvince* pProvince)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr || pProvince == nullptr)
    {
        return;
    }
    auto* const pPlan = new CAISendColonistPlan(*pKing);
    // The target is stored before attaching to the minister, and the plan starts only after it has
    // been added as an agent.
    pPlan->Create(*this, pProvince);
    AddAgent(*pPlan);
    pPlan->Start();
}

// ---------------------------------------------------------------------------------------------------------------------
// The colonist plan

CAISendColonistPlan::CAISendColonistPlan(CAIKing& king)
    : CAIPlan(king)
{
}

void CAISendColonistPlan::Create(CAIAgent& parent, CProvince* pTarget)
{
    // The target is set before the base creation attaches the plan below its parent.
    m_pTarget = pTarget;
    CAIPlan::Create(parent);
}

void CAISendColonistPlan::Start()
{
    CAIPlan::Start();
    SetValue(COLONIST_PLAN_VALUE);
}

int32_t CAISendColonistPlan::GetCost() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr || m_pTarget == nullptr)
    {
        return 0;
    }
    // Example: a colonist cost of 49.6 gives 50.6, truncated to 50.
    return (pCountry->GetColonistCost(m_pTarget) + CFixedPoint(1)).GetTruncated();
}

int32_t CAISendColonistPlan::GetReserve() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // Example: a cost of 50 needs a treasury of 1 at peace (50 / 50) and 5 at war (50 / 10).
    return ReserveOf(GetCost(), pCountry != nullptr && pCountry->IsAtWar());
}

void CAISendColonistPlan::CheckForExecute()
{
    if (!IsStarted() || m_pTarget == nullptr)
    {
        return;
    }
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr || !expansionminister::HasColonistToSend(*pCountry))
    {
        return;
    }
    // The plan keeps waiting, without giving up, until the treasury reaches the reserve.
    if (CFixedPoint(GetReserve()) > pCountry->GetTreasury())
    {
        return;
    }
    auto* const pCommand = new CSendColonistCommand;
    pCommand->Set(GetCountry(), m_pTarget->GetID());
    PostAICommand(pCommand);
    // The plan finishes right after posting, so it cannot post a second colonist.
    Finish();
}

void CAISendColonistPlan::AddMoney(float amount)
{
    // The money is added first, then a send is attempted at once.
    m_fMoney += amount;
    CheckForExecute();
}
