// CAIKing's invasions over sea: the target, the divisions it needs, the staging port and the armies sent.
#include <cstring>
#include <vector>

#include "game/ai/aifront.h"
#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/airounding.h"
#include "game/ai/aisea.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Scores start here; only a strictly higher one is taken.
constexpr float INVASION_NO_SCORE = -100000.0f;
// Distances from this on shrink what lies there.
constexpr float INVASION_NEAR = 5.0f;
// Adjacencies of this type are never a land move.
constexpr int32_t INVASION_IMPASSABLE = 3;

// Counts AI sub-units of every army in the province, whichever country it belongs to; navies add
// nothing.
int32_t ArmyDivisionsOn(CProvince& province)
{
    int32_t total = 0;
    for (CUnit const* pUnit : province.GetUnits())
    {
        total += pUnit->IsArmy() ? pUnit->GetNumAISubUnits() : 0;
    }
    return total;
}

bool IsRebelTag(CCountryTag const& tag)
{
    return std::strcmp(tag.GetTag(), "REB") == 0;
}

// Without a relation record there is no alliance, so the country is not counted as an ally.
bool CountsAsAlly(CCountry const& own, CCountryTag const& other)
{
    CDiplomacyStatus const* const pRelation = own.FindRelation(other);
    return pRelation != nullptr && pRelation->HasAlliance();
}
} // namespace

// Capacity 0 or below allows no invasions; 1–10 allows 1, 11–20 allows 2, 21–40 allows 3 and 41 or
// more allows 4.
int32_t CAIKing::GetInvasionsAllowed(int32_t capacity)
{
    if (capacity >= 41)
    {
        return 4;
    }
    if (capacity >= 21)
    {
        return 3;
    }
    if (capacity >= 11)
    {
        return 2;
    }
    return capacity >= 1 ? 1 : 0;
}

// Sums the strength of the army's AI sub-units; a null army is worth 0 and the second argument is
// not read.
float CAIKing::CalcInvasionDefenseVal(CArmy const* pArmy, bool /*unused*/)
{
    float total = 0.0f;
    if (pArmy != nullptr)
    {
        for (CSubUnit const* pRegiment : pArmy->GetAISubUnits())
        {
            total += pRegiment->GetStrength().Get();
        }
    }
    return total;
}

float CAIKing::DistanceModifier(float distance)
{
    // Distances under 5 keep full weight. From 5 on the weight is 5 divided by the distance, so a
    // distance of 10 gives 0.5.
    return distance >= INVASION_NEAR ? INVASION_NEAR / distance : 1.0f;
}

float CAIKing::CalcInvasionDistanceModifier(CProvince const& from, CProvince const& to)
{
    return DistanceModifier(aisea::Distance(from.GetID(), to.GetID()));
}

// Takes the larger of the rounded local strength and the rounded defence left after friendly
// support, then forces a floor. For example, local 1.8 rounds to 2 and a net defence of 0.9 rounds
// to 1, so the larger is 2, which is raised to 3. A result of 1 or 2 always becomes 3, and
// anything below 1 becomes 1.
int32_t CAIKing::DivNeedFromEstimate(float local, float defence, float friendly)
{
    int32_t const l = airounding::RoundHalfEven(local);
    int32_t const d = airounding::RoundHalfEven(defence - friendly);
    int32_t const r = l > d ? l : d;
    if (r == 1 || r == 2)
    {
        return 3;
    }
    return r < 1 ? 1 : r;
}

int32_t CAIKing::InvasionDivisions(int32_t need, int32_t areaProvinces, int32_t available, int32_t capacity,
                                   int32_t countryCapacity)
{
    int32_t n = need;
    // A small need is raised to 3 when the area has more than 3 provinces, more than 2 divisions
    // are free and capacity is at least 3. The result is then capped by the country's own
    // capacity. Need 1 with 5 provinces, 4 free, capacity 6 and country capacity 2 becomes 3, then
    // 2.
    if (n < 3 && areaProvinces > 3 && available > 2 && capacity >= 3)
    {
        n = 3;
    }
    return n > countryCapacity ? countryCapacity : n;
}

// Estimates the divisions needed to take a province's owner area from the strength of enemy armies
// in and around it. A province without an area, or with no own country, needs 0, which passes
// every division check in PlanInvasions.
int32_t CAIKing::CalcInvasionAreaDivNeed(CProvince& province)
{
    COwnerArea* const pArea = province.GetOwnerArea();
    CCountry const* const pOwn = GetOwnCountry();
    if (pArea == nullptr || pOwn == nullptr)
    {
        return 0;
    }
    float defence = 0.0f;
    float local = 0.0f;
    float friendly = 0.0f;
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    for (CProvince* pQ : pArea->GetProvinces())
    {
        float s = 0.0f;
        for (CUnit* pUnit : pQ->GetUnits())
        {
            if (pUnit->IsArmy() && pOwn->IsEnemy(pUnit->GetCountry()))
            {
                s += CalcInvasionDefenseVal(pUnit->GetArmy(), false);
            }
        }
        // Enemy strength on the target itself counts double toward both defence and local, a
        // province a move away counts once toward both, and farther ones add only to defence,
        // scaled by distance and divided by 3. For example, strength 30 at distance 10 adds 5.
        if (pQ->GetID() == province.GetID())
        {
            defence += 2.0f * s;
            local += 2.0f * s;
        }
        else if (pTemplate != nullptr && pTemplate->IsMoveAdjacent(pQ->GetID()))
        {
            defence += s;
            local += s;
        }
        else
        {
            defence += s * CalcInvasionDistanceModifier(province, *pQ) / 3.0f;
        }
    }
    CCountryTag const& controller = province.GetController();
    for (CNeighborArea const* pEntry : pArea->GetNeighbors())
    {
        COwnerArea const* const pNeighbour = pEntry != nullptr ? pEntry->m_pArea : nullptr;
        CCountry const* const pOwner = pNeighbour != nullptr ? CountryOfCurrentGame(pNeighbour->GetOwner()) : nullptr;
        if (pOwner == nullptr)
        {
            continue;
        }
        bool const ownArea = pOwner->GetCountryTag().GetID() == GetCountry().GetID();
        bool const fightsController = aisea::AtWar(*pOwner, controller);
        // A neighbouring area whose owner is at war with this country, but neither is this country
        // nor fights the province's controller, adds a quarter of the distance-scaled strength of
        // all armies in its provinces to the defence.
        if (!ownArea && !fightsController && aisea::AtWar(*pOwner, GetCountry()))
        {
            for (CProvince* pR : pNeighbour->GetProvinces())
            {
                float s = 0.0f;
                for (CUnit* pUnit : pR->GetUnits())
                {
                    s += pUnit->IsArmy() ? CalcInvasionDefenseVal(pUnit->GetArmy(), false) : 0.0f;
                }
                defence += 0.25f * CalcInvasionDistanceModifier(province, *pR) * s;
            }
        }
        else if (ownArea || fightsController)
        {
            // In this country's own neighbouring areas, or those of the controller's enemies, each
            // province touching the target area across a passable border adds half its
            // distance-scaled division count to friendly. The break counts each province once,
            // however many borders it shares.
            for (CProvince* pR : pNeighbour->GetProvinces())
            {
                int32_t const f = ArmyDivisionsOn(*pR);
                for (int32_t index = 0; index < aisea::NeighbourCount(*pR); ++index)
                {
                    CProvince const* const pInArea = aisea::ProvinceAt(aisea::Neighbour(*pR, index));
                    if (aisea::NeighbourType(*pR, index) != INVASION_IMPASSABLE && pInArea != nullptr &&
                        pInArea->GetOwnerArea() == pArea)
                    {
                        friendly += 0.5f * CalcInvasionDistanceModifier(province, *pR) * static_cast<float>(f);
                        break;
                    }
                }
            }
        }
    }
    return DivNeedFromEstimate(local, defence, friendly);
}

bool CAIKing::IsLandingTargetOf(CCountryTag const& enemy, CProvince const& province) const
{
    // A rebel enemy's province is a target only when this country owns it; provinces of any other
    // enemy always pass.
    return !IsRebelTag(enemy) || province.GetOwner().GetID() == GetCountry().GetID();
}

// Returns true when a passable land neighbour with a set owner is controlled by this country or by
// a country allied with it, since a landing there is not an invasion. Each neighbour whose
// controller is at war with this country lowers the score by 20 per army division on the landing
// province itself. For example, two such neighbours and 3 divisions give −120. A null own country
// bars every landing.
bool CAIKing::IsLandingBarred(CProvince& province, float& score)
{
    CCountry const* const pOwn = GetOwnCountry();
    if (pOwn == nullptr)
    {
        return true;
    }
    for (int32_t index = 0; index < aisea::NeighbourCount(province); ++index)
    {
        CProvince const* const pN = aisea::ProvinceAt(aisea::Neighbour(province, index));
        if (aisea::NeighbourType(province, index) == INVASION_IMPASSABLE || !aisea::IsLand(pN) ||
            !aisea::IsSetTag(pN->GetOwner()))
        {
            continue;
        }
        CCountryTag const& controller = pN->GetController();
        CCountry const* const pController = CountryOfCurrentGame(controller);
        if (aisea::AtWar(*pOwn, controller))
        {
            score -= 20.0f * static_cast<float>(ArmyDivisionsOn(province));
        }
        else if (controller.GetID() == GetCountry().GetID() ||
                 (pController != nullptr && CountsAsAlly(*pController, GetCountry())))
        {
            return true;
        }
    }
    return false;
}

void CAIKing::PlanInvasions()
{
    CCountry* const pOwn = GetOwnCountry();
    CAITransportMinister* const pTransport = m_pTransportMinister;
    if (pOwn == nullptr || pTransport == nullptr)
    {
        return;
    }
    COwnerArea* const pHome = pOwn->GetHomeArea();
    // No invasion is planned while any front lies in the home area.
    for (CFront const* pFront : m_Fronts)
    {
        if (pFront->GetOwnerArea() == pHome)
        {
            return;
        }
    }
    // Running invasions are capped by the transport fleet's capacity through GetInvasionsAllowed.
    int32_t const capacity = pTransport->GetFleetList()->GetTPC();
    int32_t const invasions = pTransport->GetCurrentInvasions();
    if (invasions >= GetInvasionsAllowed(capacity))
    {
        return;
    }
    // Available armies, the last of the unit list first.
    CUnitList available;
    std::vector<CUnit*> const units = aisea::Backwards<CUnit*>(pOwn->GetUnits());
    for (auto position = units.begin(); position != units.end(); ++position)
    {
        CArmy* const pArmy = (*position)->GetArmy();
        CProvince const* const pLocation = pArmy != nullptr ? pArmy->GetLocation() : nullptr;
        CAIAgent const* const pHolder = pArmy != nullptr ? pArmy->GetAgent() : nullptr;
        // Armies that are fighting, retreating, unplaced, on a front province or already held by a
        // front or transport agent are not offered for invasion.
        if (pArmy == nullptr || pArmy->InCombat() || pArmy->IsRetreating() || pLocation == nullptr ||
            pLocation->GetID() <= 0 || pLocation->IsFrontProvince(false) ||
            (pHolder != nullptr && (pHolder->IsFront() || pHolder->IsTransport())))
        {
            continue;
        }
        float score = 0.0f;
        if (COwnerArea const* const pArea = pLocation->GetOwnerArea())
        {
            // The score prefers areas short of divisions and the home area, but it only filters
            // out armies scoring at or below INVASION_NO_SCORE; the list keeps the backwards unit
            // order. An army whose location has no owner area scores 0 and is kept.
            score = -10.0f * static_cast<float>(GetAreaDivisionDeficit(pArea)) - aisea::Distance(pLocation->GetID(), 0);
            score += pArea == pHome ? 150.0f : 0.0f;
        }
        if (score > INVASION_NO_SCORE)
        {
            available.Append(pArmy);
        }
    }
    // Every target must be reachable by sea from the home area's best port, so without a port
    // there nothing is planned.
    CProvince* const pHomePort = pHome != nullptr ? ProvinceOfCurrentGame(pHome->GetBestPort()) : nullptr;
    if (pHomePort == nullptr || !pHomePort->HasPort())
    {
        return;
    }
    int32_t const availableDivisions = available.GetTotalSize();
    CProvince* pTarget = nullptr;
    float bestScore = INVASION_NO_SCORE;
    for (CCountryTag const& enemyTag : m_Enemies)
    {
        CCountry const* const pEnemy = CountryOfCurrentGame(enemyTag);
        if (pEnemy == nullptr || !pEnemy->IsEnemy(GetCountry()))
        {
            continue;
        }
        for (COwnerArea* pArea : pEnemy->GetOwnerAreaList())
        {
            if (pArea == nullptr || pArea->GetNumberOfProvinces() < 1 || pTransport->IsInvadingArea(pArea))
            {
                continue;
            }
            for (CProvince* pP : pArea->GetProvinces())
            {
                CProvinceTemplate const* const pTemplate = pP->GetTemplate();
                // Islands pass only when CalcIslandValue is at least 50; provinces already being
                // invaded, uncharted, or with no sea route from the home port are also skipped.
                if (pTemplate == nullptr || !pP->HasPort() ||
                    (pTemplate->IsIsland() && CalcIslandValue(*pP) < 50.0f) || pTransport->IsInvading(pP->GetID()) ||
                    !IsLandingTargetOf(enemyTag, *pP) ||
                    !CAITransportMinister::IsChartedLanding(GetCountry(), pP->GetID()) ||
                    !aisea::HasSeaRoute(pHomePort->GetID(), pP->GetID()))
                {
                    continue;
                }
                int32_t const need = CalcInvasionAreaDivNeed(*pP);
                // Integer division matters here: with capacity 12 and one invasion running, the
                // limit is 6, so need 14 (14/2 = 7) is rejected and need 13 (13/2 = 6) passes.
                if (availableDivisions < need || need / 2 > capacity / (invasions + 1))
                {
                    continue;
                }
                // A random term plus one, minus ten per unit of naval distance from the home port.
                // Garrisoned provinces lose 100, islands and single-province areas gain 1000 each,
                // and each division present costs 1.
                float score = static_cast<float>(DrawComputerChoice(10) + 1) -
                              10.0f * aisea::NavalDistance(pP->GetID(), pHomePort->GetID());
                score -= pP->GetUnits().GetTotalStrength().Get() > 0.0f ? 100.0f : 0.0f;
                score += pTemplate->IsIsland() ? 1000.0f : 0.0f;
                score += pArea->GetNumberOfProvinces() == 1 ? 1000.0f : 0.0f;
                score -= static_cast<float>(ArmyDivisionsOn(*pP));
                // Called after scoring because it also subtracts its penalty; a barred province is
                // dropped whatever its score.
                bool const passed = IsLandingBarred(*pP, score);
                if (!passed && score > bestScore)
                {
                    pTarget = pP;
                    bestScore = score;
                }
            }
        }
    }
    if (pTarget == nullptr)
    {
        return;
    }
    COwnerArea const* const pTargetArea = pTarget->GetOwnerArea();
    // The need is computed again for the chosen target and turned into the number of divisions to
    // send.
    int32_t const n = InvasionDivisions(CalcInvasionAreaDivNeed(*pTarget),
                                        pTargetArea != nullptr ? pTargetArea->GetNumberOfProvinces() : 0,
                                        availableDivisions, capacity, pOwn->GetUnits().GetTPC());
    // Allies: the own country and every country allied with it, in id order.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CList<CCountry*> allies;
    allies.Append(pOwn);
    CArray<CCountry*> const& countries = pGame->GetCountries();
    // Index 0 of the country array is never considered.
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry* const pOther = countries[index];
        if (pOther != nullptr && pOther != pOwn && CountsAsAlly(*pOwn, pOther->GetCountryTag()))
        {
            allies.Append(pOther);
        }
    }
    // A target load zone of 0 or less makes every port fail the test below, so no staging port is
    // found and no army is sent.
    int32_t const targetZone = CAITransportMinister::GetLoadZone(pTarget->GetID());
    CProvince* pStaging = nullptr;
    float bestStaging = INVASION_NO_SCORE;
    for (CCountry const* pAlly : allies)
    {
        for (COwnerArea* pArea : pAlly->GetOwnerAreaList())
        {
            if (pArea == nullptr)
            {
                continue;
            }
            for (CProvince* pQ : pArea->GetProvinces())
            {
                if (!pQ->HasPort() || pQ->GetPort() == nullptr || pTransport->IsStagingProv(pQ->GetID()) ||
                    pQ->GetPort()->GetSeaZone() <= 0 || targetZone <= 0 ||
                    !aisea::HasSeaRoute(pQ->GetID(), pTarget->GetID()))
                {
                    continue;
                }
                // Nearer ports score higher. Each available army's division counts twice when it
                // stands on the port and once when it is elsewhere in the same area; the home area
                // adds 3 and a single-province area costs 4. For example, a home port at distance
                // 4 holding 3 divisions scores 5.
                float score = -aisea::NavalDistance(pQ->GetID(), pTarget->GetID());
                for (CUnit const* pArmy : available)
                {
                    CProvince const* const pAt = pArmy->GetLocation();
                    if (pAt == pQ)
                    {
                        score += 2.0f * static_cast<float>(pArmy->GetNumAISubUnits());
                    }
                    else if (pAt != nullptr && pAt->GetOwnerArea() == pArea)
                    {
                        score += static_cast<float>(pArmy->GetNumAISubUnits());
                    }
                }
                score += pArea == pHome ? 3.0f : 0.0f;
                score -= pArea->GetNumberOfProvinces() == 1 ? 4.0f : 0.0f;
                if (score > bestStaging)
                {
                    pStaging = pQ;
                    bestStaging = score;
                }
            }
        }
    }
    if (pStaging == nullptr)
    {
        return;
    }
    int32_t sent = 0;
    for (CUnit* pUnit : CList<CUnit*>(available))
    {
        // Armies are sent in the available list's order until n divisions are committed.
        if (sent >= n)
        {
            break;
        }
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy == nullptr)
        {
            continue;
        }
        int32_t const still = n - sent;
        // An army larger than the remaining need is split: a new army is created at its location
        // and its least needed sub-units move there until exactly the remaining count stays. For
        // example, n = 5 with 3 sent and an army of 4 moves 2 away. If no sub-unit is offered, the
        // army goes whole.
        if (pArmy->GetNumAISubUnits() > still && pArmy->GetLeastNeededSubUnitAI() != nullptr)
        {
            CProvince const* const pAt = pArmy->GetLocation();
            CID const id = CreateNewArmy(pAt != nullptr ? pAt->GetID() : 0, pOwn);
            while (pArmy->GetNumAISubUnits() > still)
            {
                CSubUnit* const pLeast = pArmy->GetLeastNeededSubUnitAI();
                if (pLeast == nullptr)
                {
                    break;
                }
                AssignSubUnitProperly(id, pLeast);
            }
        }
        sent += pArmy->GetNumAISubUnits();
        pArmy->SetTarget(pTarget->GetID());
        pArmy->SetStagingProvince(pStaging->GetID());
        CProvince const* const pAt = pArmy->GetLocation();
        // Only armies already in the staging port's area march there by land; the others are left
        // for the transport minister, to which every sent army is assigned.
        if (pAt != nullptr && pAt->GetID() != pStaging->GetID() && pAt->GetOwnerArea() == pStaging->GetOwnerArea())
        {
            MoveUnit(*pArmy, *pStaging, 0);
        }
        pTransport->AssignArmy(*pArmy);
    }
}
