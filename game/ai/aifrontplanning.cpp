// CFront's planning: deployment, reserves, balancing inside a front province, donors, and the offensive.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "game/ai/aifront.h"
#include "game/ai/aiking.h"
#include "game/ai/airounding.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
CProvince* PlanningNeighbour(SAdjacency const& adjacency)
{
    return adjacency.m_eType == ADJACENCY_IMPASSABLE ? nullptr : ProvinceOfCurrentGame(adjacency.m_nTo);
}

bool HasSetOwner(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetOwner().IsValid();
}

CDiplomacyStatus const* RelationOf(CCountry const* pFrom, CCountryTag const& to)
{
    return pFrom != nullptr ? pFrom->FindRelation(to) : nullptr;
}

bool AlliedWithUs(CCountryTag const& other, CCountryTag const& us)
{
    CDiplomacyStatus const* const pRelation = RelationOf(CountryOfCurrentGame(other), us);
    return pRelation != nullptr && pRelation->HasAlliance();
}

float MoraleShare(CUnit const& unit)
{
    CCountry const* const pCountry = CountryOfCurrentGame(unit.GetCountry());
    CFixedPoint const land = pCountry != nullptr ? pCountry->GetLandMorale() : CFixedPoint(1);
    return land != CFixedPoint(0) ? (unit.GetAverageMorale() / land).Get() : 0.0f;
}
} // namespace

// Rebuilds the front's picture and acts on it in one pass. It hands back misplaced armies,
// refreshes reserves, recounts every front province and rebuilds the enemy records, and doubles
// needs beside exposed provinces. It may then ask the king for divisions, send deployable armies
// forward, cover the capital, even out strength between linked provinces, and finally decide
// whether to hold back. m_bPlannedOnce becomes true on every pass that gets past the first check.
void CFront::PlanDeployment()
{
    CCountry* const pOwn = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    // Without the own country or the king nothing is planned, and busy is cleared so the front is
    // not left marked busy.
    if (pOwn == nullptr || pKing == nullptr)
    {
        m_bBusy = false;
        return;
    }
    CCountryTag const own = GetCountry();
    // Handing back armies that stand in another front's province.
    for (CUnit* pUnit : CUnitList(m_Armies))
    {
        // Only a stationary army gets handed to the king: one in a province that this front lists
        // as its own but whose front pointer names another front. The loop walks a copy of the
        // army list, so a handover that changes m_Armies leaves the iteration intact.
        CProvince const* const pLocation = pUnit->GetLocation();
        CFront const* const pOther = pLocation != nullptr ? pLocation->GetAIFront() : nullptr;
        if (pOther != nullptr && pOther != this && !pUnit->IsMoving() && IsFrontProvince(pLocation->GetID()) &&
            pUnit->GetArmy() != nullptr)
        {
            pKing->AssignArmy(*pUnit->GetArmy());
        }
    }
    m_bBusy = true;
    // The enemy count, the hold-back flag and the human-enemy flag are rebuilt from scratch below;
    // hold back is set again only by the check at the end of the pass.
    m_nEnemyDivisions = 0;
    m_bHoldBack = false;
    m_bHumanEnemy = false;
    // m_EnemyProvinces still holds the previous pass's records here, because they are cleared
    // further down. So reserves are reworked when the last pass saw enemies or when no pass has
    // completed yet, and are dropped otherwise.
    if (!m_EnemyProvinces.IsEmpty() || !m_bPlannedOnce)
    {
        AllocateReserves();
    }
    else
    {
        m_Reserves.RemoveAll();
    }
    // Deployable armies are fixed before the recount: the own-country armies of the list that are
    // not reserves. Allied armies in the list never deploy from here.
    CUnitList deployable;
    for (CUnit* pUnit : m_Armies)
    {
        if (pUnit->GetCountry().GetID() == own.GetID() && !m_Reserves.Find(pUnit->GetID()).IsValid())
        {
            deployable.Append(pUnit);
        }
    }
    // The neighbour scan below looks for an existing enemy record before making one, so the old
    // records must go first.
    ClearEnemyProvinces();
    float totalEnemy = 0.0f;
    for (CFrontProvince* pRecord : m_FrontProvinces)
    {
        CProvince* const pProvince = pRecord->GetProvince();
        // Reset comes before the skip, so a province without a template keeps an all-zero record
        // for the rest of the pass.
        pRecord->Reset();
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
        {
            continue;
        }
        int32_t const id = pProvince->GetID();
        // Fort power is twice the fort level and damps the need at the end of this loop: level 5
        // gives 10, a divisor of 1.1.
        float const fortPower = 2.0f * static_cast<float>(pProvince->GetFortLevel());
        pRecord->m_fFortPower = fortPower;
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            bool standing = false;
            CDiplomacyStatus const* const pRelation = RelationOf(pOwn, pUnit->GetCountry());
            // This front's own armies add strength. A still one counts where it stands; a moving
            // one counts at the front province it is heading to, or nowhere if the destination is
            // not a front province. Reserves are skipped entirely. Enemy armies at war add to the
            // enemy count, other own units only count as standing, and allied units add strength
            // only while neither moving nor retreating.
            if (pUnit->IsArmy() && pUnit->GetAgent() == this && pUnit->GetCountry().GetID() == own.GetID())
            {
                if (m_Reserves.Find(pUnit->GetID()).IsValid())
                {
                    continue;
                }
                pRecord->m_fOwnStrength += ArmyStrengthIn(*pUnit, id);
                if (pUnit->IsMoving())
                {
                    CProvince const* const pDestination = pUnit->GetFinalDestination();
                    if (CFrontProvince* const pTo = pDestination != nullptr ? GetFrontProvince(pDestination->GetID()) : nullptr)
                    {
                        pTo->m_nDivisions += pUnit->GetNumAISubUnits();
                        pTo->m_Armies.Append(pUnit);
                    }
                }
                else
                {
                    pRecord->m_Armies.Append(pUnit);
                    pRecord->m_nDivisions += pUnit->GetNumAISubUnits();
                }
                standing = true;
            }
            else if (pUnit->IsArmy() && pRelation != nullptr && pRelation->HasWar())
            {
                // Enemy armies are counted with GetNumSubUnits, while own ones use the AI sub-unit
                // count.
                m_nEnemyDivisions += pUnit->GetNumSubUnits();
            }
            else if (pUnit->GetCountry().GetID() == own.GetID())
            {
                standing = true;
            }
            else if (pRelation != nullptr && pRelation->HasAlliance())
            {
                if (!pUnit->IsMoving() && !pUnit->IsRetreating())
                {
                    pRecord->m_fOwnStrength += ArmyStrengthIn(*pUnit, id);
                    standing = true;
                }
            }
            // Standing divisions include only units neither moving nor retreating, so an own army
            // on the move adds divisions to its destination but standing divisions nowhere.
            if (standing && !pUnit->IsMoving() && !pUnit->IsRetreating())
            {
                pRecord->m_nStandingDivisions += pUnit->GetNumAISubUnits();
            }
        }
        // quiet stays true only if every enemy neighbour is a bad-attrition province for its
        // controller. friends counts own or allied neighbours. safe is raised at each friendly
        // neighbour and lowered by any province at war with us beside it.
        bool quiet = true;
        int32_t friends = 0;
        bool safe = false;
        CList<int32_t> handled;
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            CProvince* const pNeighbour = PlanningNeighbour(adjacency);
            if (!HasSetOwner(pNeighbour))
            {
                continue;
            }
            CCountryTag const controller = pNeighbour->GetAreaController();
            if (pOwn->IsEnemy(controller))
            {
                // A neighbour reached through more than one adjacency is handled once.
                if (handled.Find(pNeighbour->GetID()).IsValid())
                {
                    continue;
                }
                handled.Append(pNeighbour->GetID());
                CFrontProvince* pEnemy = nullptr;
                bool made = false;
                // All front provinces of the pass share the enemy records, so a record made for an
                // earlier front province is found here and not filled again. This front province's
                // enemy strength still takes every enemy army next door, so one enemy army can
                // count for several front provinces.
                for (CFrontProvince* pKnown : m_EnemyProvinces)
                {
                    if (pKnown->m_nProvince == pNeighbour->GetID())
                    {
                        pEnemy = pKnown;
                    }
                }
                if (pEnemy == nullptr)
                {
                    pEnemy = new CFrontProvince(pNeighbour->GetID());
                    made = true;
                }
                for (CUnit* pUnit : pNeighbour->GetUnits())
                {
                    if (!pUnit->IsArmy() || !pOwn->IsEnemy(pUnit->GetCountry()))
                    {
                        continue;
                    }
                    // The enemy army's strength is weighed for the front province, not for the
                    // enemy one it stands in.
                    float const strength = CalcStrengthFactor(pUnit->GetSubUnits(), true, false, true, id, false);
                    pRecord->m_fEnemyStrength += strength;
                    if (made)
                    {
                        pEnemy->m_Armies.Append(pUnit);
                        pEnemy->m_fOwnStrength += strength;
                        pEnemy->m_nDivisions += pUnit->GetNumSubUnits();
                    }
                }
                if (!pNeighbour->IsBadAttritionProv(controller))
                {
                    quiet = false;
                }
                // Each enemy province's divisions enter the enemy total once, when its record is
                // made; a controller that is not AI-run marks the front as facing a human.
                if (made)
                {
                    m_EnemyProvinces.Append(pEnemy);
                    m_nEnemyDivisions += pEnemy->m_nDivisions;
                    CCountry const* const pController = CountryOfCurrentGame(controller);
                    if (pController != nullptr && !pController->IsAI())
                    {
                        m_bHumanEnemy = true;
                    }
                }
            }
            else if (controller.GetID() == own.GetID() || AlliedWithUs(controller, own))
            {
                // A friendly neighbour that is also a front province of this front becomes a link,
                // once; links feed the need doubling and the donor walk.
                ++friends;
                CFrontProvince* const pLinked = GetFrontProvince(pNeighbour->GetID());
                if (pLinked != nullptr && pLinked != pRecord && !pRecord->m_LinkedProvinces.Find(pLinked).IsValid())
                {
                    pRecord->m_LinkedProvinces.Append(pLinked);
                }
                safe = true;
                for (SAdjacency const& further : pNeighbour->GetTemplate()->GetAdjacencies())
                {
                    CProvince const* const pFar = PlanningNeighbour(further);
                    CDiplomacyStatus const* const pFarRelation =
                        HasSetOwner(pFar) ? RelationOf(pOwn, pFar->GetAreaController()) : nullptr;
                    if (pFarRelation != nullptr && pFarRelation->HasWar())
                    {
                        safe = false;
                    }
                }
            }
        }
        // With no friendly neighbour a province is always exposed; with one, it is exposed when
        // that neighbour borders a province at war with us.
        pRecord->m_bExposed = friends <= 1 && !safe;
        pRecord->m_bQuiet = quiet;
        // Need is enemy strength over fort damping: enemy 22 behind a level-5 fort gives 22 / 1.1
        // = 20.
        pRecord->m_fNeed = pRecord->m_fEnemyStrength / (fortPower / 100.0f + 1.0f);
        totalEnemy += pRecord->m_fEnemyStrength;
        // Each province is balanced as soon as its own record is filled, before later provinces
        // are counted.
        BalanceArmies(pRecord);
    }
    // Doubling the need next to exposed provinces of a large allied area.
    COwnerArea const* const pArea = GetOwnerArea();
    CAlliedArea const* const pAllied = pArea != nullptr ? pArea->GetAlliedArea() : nullptr;
    // The doubling applies once per exposed linked province, so two exposed links quadruple the
    // need.
    if (pAllied != nullptr && pAllied->GetSize() > 3)
    {
        for (CFrontProvince* pRecord : m_FrontProvinces)
        {
            for (CFrontProvince const* pLinked : pRecord->m_LinkedProvinces)
            {
                if (pLinked->m_bExposed)
                {
                    pRecord->m_fNeed *= 2.0f;
                    pRecord->m_bNeedDoubled = true;
                }
            }
        }
    }
    // Asking the king for divisions.
    int32_t const total = m_Armies.GetTotalSize();
    // Only a front with an age above 10 that has planned before or faces a human asks for more.
    // While enemy divisions per own army-list size stay under the limit (1 against a human, 1.5
    // otherwise), the delay resets. For example, 12 enemy against 10 own gives 1.2, which goes on
    // to ask only when facing a human. An empty front always goes on.
    if (m_nAge > 10 && (m_bPlannedOnce || m_bHumanEnemy))
    {
        float const limit = m_bHumanEnemy ? 1.0f : 1.5f;
        if (total != 0 && static_cast<float>(m_nEnemyDivisions) / static_cast<float>(total) < limit)
        {
            m_nReinforcementDelay = 0;
        }
        else
        {
            int32_t const n = CalcRequestSize(total, GetNumFrontProvinces());
            // Against computer enemies the first qualifying pass only raises the delay to 1 and
            // the request waits for the next pass; against a human it is sent at once.
            if (m_nReinforcementDelay <= 0 && !m_bHumanEnemy)
            {
                ++m_nReinforcementDelay;
            }
            else
            {
                // The request names the front province with the highest supply limit for us,
                // skipping bad-attrition ones, with ties keeping the earlier. Without such a
                // province the delay stays as it is.
                CFrontProvince const* pTarget = nullptr;
                CFixedPoint best;
                for (CFrontProvince const* pRecord : m_FrontProvinces)
                {
                    CProvince const* const pProvince = pRecord->GetProvince();
                    if (pProvince == nullptr || pProvince->IsBadAttritionProv(own))
                    {
                        continue;
                    }
                    CFixedPoint const supply = pProvince->GetSupplyLimit(own);
                    if (pTarget == nullptr || supply > best)
                    {
                        pTarget = pRecord;
                        best = supply;
                    }
                }
                if (pTarget != nullptr)
                {
                    pKing->RequestDivisions(n, this, pTarget->m_nProvince);
                    m_nReinforcementDelay = 0;
                }
            }
        }
    }
    // Sending deployable armies forward.
    for (CUnit* pUnit : deployable)
    {
        // Armies that left the list since it was fixed stay put, as do those fighting, besieging
        // or retreating, and those below half their country's land morale.
        CProvince* const pLocation = pUnit->GetLocation();
        if (!m_Armies.Find(pUnit).IsValid() || pLocation == nullptr || pUnit->IsRetreating() ||
            pLocation->HasCombat() || pUnit->InCombat() || pUnit->InSiege() || MoraleShare(*pUnit) < 0.5f)
        {
            continue;
        }
        // A moving army already bound for a front province or for enemy-controlled ground keeps
        // its orders, and a still army already in a front province stays.
        if (pUnit->IsMoving())
        {
            CProvince const* const pDestination = pUnit->GetFinalDestination();
            if (pDestination != nullptr &&
                (GetFrontProvince(pDestination->GetID()) != nullptr ||
                 (HasSetOwner(pDestination) && pOwn->IsEnemy(pDestination->GetAreaController()))))
            {
                continue;
            }
        }
        else if (IsFrontProvince(pLocation->GetID()))
        {
            continue;
        }
        // Candidates are the neighbouring front provinces without bad attrition, plus the army's
        // own province if it is one; with none, the whole front.
        CList<CFrontProvince*> pool;
        for (SAdjacency const& adjacency : pLocation->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
            CFrontProvince* const pRecord = pNeighbour != nullptr ? GetFrontProvince(pNeighbour->GetID()) : nullptr;
            if (pRecord != nullptr && !pNeighbour->IsBadAttritionProv(own))
            {
                pool.Append(pRecord);
            }
        }
        if (CFrontProvince* const pHere = GetFrontProvince(pLocation->GetID()))
        {
            pool.Append(pHere);
        }
        if (pool.IsEmpty())
        {
            pool = m_FrontProvinces;
        }
        CFrontProvince* pChosen = nullptr;
        float best = -100000.0f;
        for (CFrontProvince* pRecord : pool)
        {
            CProvince const* const pProvince = pRecord->GetProvince();
            if (pProvince == nullptr || pProvince->IsBadAttritionProv(own))
            {
                continue;
            }
            // The widest gap of enemy over own strength wins, with ties keeping the earlier: enemy
            // 8 against own 3 (gap 5) beats enemy 2 against nothing (gap 2). m_fOwnStrength is not
            // raised as armies are sent, so each army ranks candidates by the gaps from the
            // recount.
            float const score = pRecord->m_fEnemyStrength - pRecord->m_fOwnStrength;
            if (score > best)
            {
                best = score;
                pChosen = pRecord;
            }
        }
        // If every candidate had bad attrition, the first front province is taken unless it has
        // bad attrition too.
        if (pChosen == nullptr && !m_FrontProvinces.IsEmpty())
        {
            CFrontProvince* const pFirst = *m_FrontProvinces.GetHead();
            CProvince const* const pProvince = pFirst->GetProvince();
            if (pProvince != nullptr && !pProvince->IsBadAttritionProv(own))
            {
                pChosen = pFirst;
            }
        }
        CProvince* const pTarget = pChosen != nullptr ? pChosen->GetProvince() : nullptr;
        if (pTarget == nullptr)
        {
            continue;
        }
        // An army moving away from the chosen province it stands in is stopped; otherwise it is
        // ordered there. Either way the chosen record counts it at once.
        if (pTarget == pLocation)
        {
            if (pUnit->IsMoving() && !pUnit->IsRetreating())
            {
                StopUnit(*pUnit);
            }
        }
        else
        {
            MoveUnit(*pUnit, *pTarget, 0);
        }
        pChosen->m_nDivisions += pUnit->GetNumAISubUnits();
        pChosen->m_Armies.Append(pUnit);
    }
    // Covering the capital.
    int32_t const deployed = deployable.GetTotalSize();
    // This applies when the capital is a front province with no army and the deployable size is
    // below the number of front provinces. The capital then gets the first deployable army that is
    // still, idle and not standing among enemies; only one is sent.
    if (CFrontProvince* const pCapital = GetFrontProvince(pOwn->GetCapital());
        pCapital != nullptr && pCapital->m_Armies.IsEmpty() && deployed < GetNumFrontProvinces())
    {
        for (CUnit* pUnit : deployable)
        {
            if (!m_Armies.Find(pUnit).IsValid() || pUnit->IsRetreating() || pUnit->IsMoving() || pUnit->InCombat() ||
                pUnit->InSiege() || pUnit->GetLocation() == nullptr || EnemiesPresent(pUnit->GetLocation()->GetID()))
            {
                continue;
            }
            if (CProvince* const pTarget = pCapital->GetProvince())
            {
                MoveUnit(*pUnit, *pTarget, 0);
            }
            break;
        }
    }
    // Evening out.
    if ((!m_bPlannedOnce || m_nHoldBackCounter > 0) && deployed > 0 && totalEnemy > 0.0f)
    {
        // Evening out runs on the first pass or after an offensive pass has raised the hold-back
        // counter, and only with deployed armies and enemy strength; quiet, besieged and
        // bad-attrition provinces are skipped. A weak province wants one minus its share of enemy
        // strength. With total enemy 20 and 5 here it wants 0.75; holding 2 of 8 deployed (0.25),
        // it asks for trunc(0.5 × 8) = 4, cut to 3 if its maximum is 5.
        for (CFrontProvince* pWeak : m_FrontProvinces)
        {
            CProvince* const pWeakProvince = pWeak->GetProvince();
            if (pWeakProvince == nullptr || pWeakProvince->IsBadAttritionProv(own) || pWeak->m_bQuiet ||
                pWeakProvince->HasSiege())
            {
                continue;
            }
            float const want = 1.0f - pWeak->m_fEnemyStrength / totalEnemy;
            float const have = static_cast<float>(pWeak->m_nDivisions) / static_cast<float>(deployed);
            if (want <= have)
            {
                continue;
            }
            int32_t n = airounding::Truncate((want - have) * static_cast<float>(deployed));
            if (n == 0)
            {
                continue;
            }
            int32_t const maximum = pWeak->GetMaximum(own);
            if (maximum < pWeak->m_nDivisions + n)
            {
                n = maximum - pWeak->m_nDivisions;
            }
            // Donors come from a walk of the links that starts at depth 1 with the weak province
            // already visited, so it never donates to itself; donors arrive ordered from the
            // nearest outward.
            CList<CFrontProvince*> donors;
            CList<CFrontProvince*> visited;
            visited.Append(pWeak);
            for (CFrontProvince* pLinked : CList<CFrontProvince*>(pWeak->m_LinkedProvinces))
            {
                CalcFromProvinces(pLinked, donors, visited, totalEnemy, deployed, 1);
            }
            for (CFrontProvince* pDonor : donors)
            {
                if (n <= 0)
                {
                    break;
                }
                CProvince* const pDonorProvince = pDonor->GetProvince();
                if (pDonorProvince == nullptr || pDonorProvince->HasCombat())
                {
                    continue;
                }
                // A donor gives its standing share beyond one minus its need share: 6 of 10
                // deployed with a need of 10 of 20 gives trunc((0.6 − 0.5) × 10) = 1. A negative
                // result picks nothing. The donor side uses need where the want above uses enemy
                // strength.
                float const share =
                    static_cast<float>(std::min(GetNrOfDivs(pDonor->m_nProvince), pDonor->m_nStandingDivisions)) /
                    static_cast<float>(deployed);
                int32_t give = airounding::Truncate((share - (1.0f - pDonor->m_fNeed / totalEnemy)) *
                                                    static_cast<float>(deployed));
                // Fronts with many deployed armies give less: with 4 provinces the bar is 10.6, so
                // 11 deployed cuts a give of 5 to 4.
                if (static_cast<float>(deployed) > 1.4f * static_cast<float>(GetNumFrontProvinces()) + 5.0f)
                {
                    give = airounding::Truncate(static_cast<float>(give) * 0.8f);
                }
                int32_t const donorMaximum = pDonor->GetMaximum(own);
                // A donor above its maximum gives exactly its excess instead, whatever the share
                // said.
                if (donorMaximum < pDonor->m_nDivisions)
                {
                    give = pDonor->m_nDivisions - donorMaximum;
                }
                std::vector<CSubUnit*> picked;
                // Sub-units are picked one at a time, each time the one with the highest morale as
                // a percentage of its default among the donor's still armies standing there.
                // Picking stops when the give or the need n runs out.
                while (give > 0 && n > static_cast<int32_t>(picked.size()))
                {
                    CSubUnit* pBest = nullptr;
                    float bestMorale = -1.0f;
                    for (CUnit const* pUnit : pDonor->m_Armies)
                    {
                        if (pUnit->IsMoving() || pUnit->InCombat() || pUnit->IsRetreating() || pUnit->InSiege() ||
                            pUnit->GetLocation() != pDonorProvince)
                        {
                            continue;
                        }
                        for (CSubUnit* pSubUnit : pUnit->GetAISubUnits())
                        {
                            if (std::find(picked.begin(), picked.end(), pSubUnit) != picked.end())
                            {
                                continue;
                            }
                            CFixedPoint const norm = pSubUnit->GetDefaultMorale();
                            float const morale =
                                norm != CFixedPoint(0) ? (pSubUnit->GetMorale() * 100 / norm).Get() : 0.0f;
                            if (morale > bestMorale)
                            {
                                bestMorale = morale;
                                pBest = pSubUnit;
                            }
                        }
                    }
                    if (pBest == nullptr)
                    {
                        break;
                    }
                    picked.push_back(pBest);
                    --give;
                }
                // Picks that reach the count GetNrOfDivs gives for the donor province lose their
                // last one, keeping the picks below that count.
                if (!picked.empty() && static_cast<int32_t>(picked.size()) >= GetNrOfDivs(pDonor->m_nProvince))
                {
                    picked.pop_back();
                }
                // An army whose every AI sub-unit was picked moves whole, and its sub-units leave
                // the pick list; an army without AI sub-units never counts as wholly picked.
                CUnitList movers;
                for (CUnit* pUnit : pDonor->m_Armies)
                {
                    bool all = !pUnit->GetAISubUnits().IsEmpty();
                    for (CSubUnit* pSubUnit : pUnit->GetAISubUnits())
                    {
                        all = all && std::find(picked.begin(), picked.end(), pSubUnit) != picked.end();
                    }
                    if (all)
                    {
                        movers.Append(pUnit);
                        for (CSubUnit* pSubUnit : pUnit->GetAISubUnits())
                        {
                            picked.erase(std::find(picked.begin(), picked.end(), pSubUnit));
                        }
                    }
                }
                // What is left are parts of armies. Each owner's unpicked sub-units go to a new
                // army in the donor province, then all of that owner's picks leave the list; a
                // pick whose owner is missing or empty is dropped alone.
                while (!picked.empty())
                {
                    CSubUnit* const pFirst = picked.front();
                    CUnit* const pOwner = pFirst->GetAIUnit() != nullptr ? pFirst->GetAIUnit() : pFirst->GetUnit();
                    if (pOwner == nullptr || pOwner->GetAISubUnits().IsEmpty())
                    {
                        picked.erase(picked.begin());
                        continue;
                    }
                    // The unpicked regiments stay in a new army; the unit keeps the picked ones and moves.
                    CID const id = CreateNewArmy(pDonor->m_nProvince, CountryOfCurrentGame(pOwner->GetCountry()));
                    for (CSubUnit* pSubUnit : CList<CSubUnit*>(pOwner->GetAISubUnits()))
                    {
                        if (std::find(picked.begin(), picked.end(), pSubUnit) == picked.end())
                        {
                            pKing->AssignSubUnitProperly(id, pSubUnit);
                        }
                    }
                    for (auto position = picked.begin(); position != picked.end();)
                    {
                        if ((*position)->GetAIUnit() == pOwner || (*position)->GetUnit() == pOwner)
                        {
                            position = picked.erase(position);
                        }
                        else
                        {
                            ++position;
                        }
                    }
                    if (!movers.Find(pOwner).IsValid())
                    {
                        movers.Append(pOwner);
                    }
                }
                // Both records are updated at once, so later weak provinces of the loop see the
                // move; n falls by each mover's AI sub-units.
                for (CUnit* pMover : movers)
                {
                    int32_t const divisions = pMover->GetNumAISubUnits();
                    pDonor->m_nDivisions -= divisions;
                    pDonor->m_nStandingDivisions -= divisions;
                    n -= divisions;
                    pDonor->m_fOwnStrength -= ArmyStrengthIn(*pMover, pDonor->m_nProvince);
                    pDonor->m_Armies.Remove(pMover);
                    pWeak->m_nDivisions += divisions;
                    pWeak->m_fOwnStrength += ArmyStrengthIn(*pMover, pWeak->m_nProvince);
                    MoveUnit(*pMover, *pWeakProvince, 0);
                    pWeak->m_Armies.Append(pMover);
                }
            }
        }
    }
    // Holding back.
    if (!deployable.IsEmpty())
    {
        // Holding back needs a wide front: more than 3 enemy provinces, a deployable size above
        // the front provinces plus 5, at least two deployable armies moving after this pass's
        // orders, and a counter of at most 6. Then, for example, 2 empty of 10 front provinces (20
        // %) is enough.
        int32_t moving = 0;
        for (CUnit const* pUnit : deployable)
        {
            moving += pUnit->IsMoving() ? 1 : 0;
        }
        if (m_EnemyProvinces.GetCount() > 3 && deployable.GetTotalSize() > GetNumFrontProvinces() + 5 && moving >= 2 &&
            GetNumFrontProvinces() > 0 && m_nHoldBackCounter <= 6)
        {
            int32_t empty = 0;
            for (CFrontProvince const* pRecord : m_FrontProvinces)
            {
                empty += GetNrOfArmies(pRecord->m_nProvince) == 0 ? 1 : 0;
            }
            if (ShouldHoldBack(empty, GetNumFrontProvinces()))
            {
                m_bHoldBack = true;
            }
        }
    }
    m_bPlannedOnce = true;
    m_bBusy = false;
}

// Splits low-morale sub-units off the still armies of one front province. It then merges armies
// when the front has more armies than provinces, or otherwise tops up small armies. Returns false
// without a record or king, or when EnemiesPresent reports enemies in the province, and true
// otherwise.
bool CFront::BalanceArmies(CFrontProvince* pRecord)
{
    CAIKing* const pKing = GetKing();
    if (pRecord == nullptr || pKing == nullptr || EnemiesPresent(pRecord->m_nProvince))
    {
        return false;
    }
    // armies tracks the size of the army list as this method splits and merges, and decides
    // between merging and topping up for each army.
    int32_t const length = GetNumFrontProvinces();
    int32_t armies = m_Armies.GetCount();
    CCountryTag const own = GetCountry();
    for (CUnit* pUnit : CUnitList(pRecord->m_Armies))
    {
        // The walk is over a copy; an army no longer in the record's list, or one fighting, moving
        // or retreating, is left alone.
        if (!pRecord->m_Armies.Find(pUnit).IsValid() || pUnit->InCombat() || pUnit->IsMoving() ||
            pUnit->IsRetreating())
        {
            continue;
        }
        float average = pUnit->GetAverageMorale().Get();
        // A sub-unit below half the army's average morale goes to a new army in the province, and
        // the average is taken again: with average 0.6, a sub-unit at 0.25 splits off, as 0.25 <
        // 0.3. Splitting stops when one AI sub-unit remains, and a split from a reserve is a
        // reserve too.
        for (CSubUnit* pSubUnit : CList<CSubUnit*>(pUnit->GetAISubUnits()))
        {
            if (pUnit->GetNumAISubUnits() <= 1)
            {
                break;
            }
            if (pSubUnit->GetMorale().Get() < 0.5f * average)
            {
                CID const id = CreateNewArmy(pRecord->m_nProvince, CountryOfCurrentGame(pUnit->GetCountry()));
                pKing->AssignSubUnitProperly(id, pSubUnit);
                average = pUnit->GetAverageMorale().Get();
                if (m_Reserves.Find(pUnit->GetID()).IsValid())
                {
                    m_Reserves.Append(id);
                }
                ++armies;
            }
        }
        // room is what the province's maximum still allows beside this army.
        int32_t room = pRecord->GetMaximum(own) - pUnit->GetNumAISubUnits();
        // With more armies than front provinces, other armies of the record are merged into this
        // one until the counts match. They must be still, outside combat and siege, fit the room,
        // move within 1 of this army's speed and have morale within 0.25 of its average. For
        // example, 5 armies on 3 provinces allow two merges.
        if (length < armies)
        {
            CUnitList pool;
            for (CUnit* pOther : pRecord->m_Armies)
            {
                if (room <= 0 || length >= armies)
                {
                    break;
                }
                if (!pOther->IsArmy() || pOther == pUnit || pOther->IsMoving() || pOther->InCombat() ||
                    pOther->InSiege() || pOther->GetNumAISubUnits() > room ||
                    (pUnit->GetMovementSpeed() - pOther->GetMovementSpeed()).Abs() > CFixedPoint(1) ||
                    std::abs(average - pOther->GetAverageMorale().Get()) >= 0.25f)
                {
                    continue;
                }
                pool.Append(pOther);
                --armies;
                room -= pOther->GetNumAISubUnits();
            }
            if (!pool.IsEmpty())
            {
                MergeTheseUnits(*pUnit, &pool, false);
            }
        }
        else
        {
            // Otherwise every other still, unengaged army here is filled up to 4 AI sub-units with
            // this army's least needed ones, until it has none to give.
            for (CUnit* pOther : pRecord->m_Armies)
            {
                if (pOther == pUnit || pOther->IsMoving() || pOther->InCombat())
                {
                    continue;
                }
                while (pOther->GetNumAISubUnits() < 4)
                {
                    CSubUnit* const pLeast = pUnit->GetLeastNeededSubUnitAI();
                    int32_t const before = pOther->GetNumAISubUnits();
                    if (pLeast == nullptr)
                    {
                        break;
                    }
                    pKing->AssignSubUnitProperly(pOther->GetID(), pLeast);
                    // A step that moves nothing ends the topping up.
                    if (pOther->GetNumAISubUnits() == before)
                    {
                        break;
                    }
                }
            }
        }
    }
    return true;
}

// A depth-first walk over linked front provinces that collects donors ordered by depth, nearest
// first. A donor reached again more shallowly is taken out of both lists and weighed afresh at the
// new depth. Any other province already visited ends the walk there.
void CFront::CalcFromProvinces(CFrontProvince* pRecord, CList<CFrontProvince*>& donors,
                               CList<CFrontProvince*>& visited, float totalEnemy, int32_t totalDivisions, int32_t depth)
{
    // Deeper than the front has provinces no walk can go without repeating itself.
    if (pRecord == nullptr || depth > GetNumFrontProvinces() || totalDivisions <= 0)
    {
        return;
    }
    if (donors.Find(pRecord).IsValid())
    {
        if (depth >= pRecord->m_nDepth)
        {
            return;
        }
        donors.Remove(pRecord);
        visited.Remove(pRecord);
    }
    else if (visited.Find(pRecord).IsValid())
    {
        return;
    }
    // Excess is the standing share above one minus the need share; without enemy strength the bar
    // is a full share of 1. For example, 4 of 10 deployed against a need of 12 of 20 gives 0.4 −
    // 0.4 = 0, so it is not a donor.
    float const excess =
        static_cast<float>(std::min(GetNrOfDivs(pRecord->m_nProvince), pRecord->m_nStandingDivisions)) /
            static_cast<float>(totalDivisions) -
        (1.0f - (totalEnemy > 0.0f ? pRecord->m_fNeed / totalEnemy : 0.0f));
    if (excess > 0.0f && pRecord->m_nDivisions > 0)
    {
        // Spare is the excess in divisions, or the excess over the maximum when the record is
        // above it; only a positive spare makes a donor.
        int32_t spare = airounding::Truncate(static_cast<float>(totalDivisions) * excess);
        int32_t const maximum = pRecord->GetMaximum(GetCountry());
        if (maximum < pRecord->m_nDivisions)
        {
            spare = pRecord->m_nDivisions - maximum;
        }
        if (spare > 0)
        {
            pRecord->m_nDepth = depth;
            // A donor is inserted before the first deeper donor, so equal depths keep arrival
            // order: a depth-1 donor joining depths [1, 1, 2] lands third.
            auto before = donors.begin();
            while (before != donors.end() && (*before)->m_nDepth <= depth)
            {
                ++before;
            }
            donors.InsertBefore(pRecord, before);
        }
    }
    // Every province reached is marked visited, donor or not, before its links are walked from a
    // copy.
    visited.Append(pRecord);
    for (CFrontProvince* pLinked : CList<CFrontProvince*>(pRecord->m_LinkedProvinces))
    {
        CalcFromProvinces(pLinked, donors, visited, totalEnemy, totalDivisions, depth + 1);
    }
}

// Picks reserve positions behind the front and thins them to half the front's length. It keeps and
// tops up the reserve armies toward a fifth of the army list's size, releases recovered ones, and
// sends the rest to the nearest free position.
void CFront::AllocateReserves()
{
    CCountry* const pOwn = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    CMap const* const pMap = CMap::AccessInstance();
    if (pOwn == nullptr || pKing == nullptr || pMap == nullptr)
    {
        return;
    }
    CCountryTag const own = GetCountry();
    m_ReservePositions.RemoveAll();
    // A position is a land province next to a front province, with a set owner, controlled by us
    // or an ally, without bad attrition for us and not one of this front's provinces; each is
    // listed once.
    for (CFrontProvince const* pRecord : m_FrontProvinces)
    {
        CProvince const* const pProvince = pRecord->GetProvince();
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
        {
            continue;
        }
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
            if (pNeighbour == nullptr || pNeighbour->GetTemplate() == nullptr || !pNeighbour->GetTemplate()->IsLand() ||
                pNeighbour->IsBadAttritionProv(own) || !HasSetOwner(pNeighbour) ||
                m_ReservePositions.Find(pNeighbour->GetID()).IsValid())
            {
                continue;
            }
            CCountryTag const controller = pNeighbour->GetAreaController();
            if ((controller.GetID() == own.GetID() || AlliedWithUs(controller, own)) &&
                !IsFrontProvince(pNeighbour->GetID()))
            {
                m_ReservePositions.Append(pNeighbour->GetID());
            }
        }
    }
    // With nowhere to put them, the front keeps no reserves.
    if (m_ReservePositions.IsEmpty())
    {
        m_Reserves.RemoveAll();
        return;
    }
    // Returns the IDs of passable neighbours only, without looking at the provinces behind them.
    auto const neighbours = [](int32_t id) {
        std::vector<int32_t> found;
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->GetTemplate() != nullptr)
        {
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                if (adjacency.m_eType != ADJACENCY_IMPASSABLE)
                {
                    found.push_back(adjacency.m_nTo);
                }
            }
        }
        return found;
    };
    // The wanted count is half the front provinces, at least one: 5 front provinces give 2.
    int32_t const wanted = std::max(1, GetNumFrontProvinces() / 2);
    CList<int32_t> kept;
    // First thinning: while there are more positions than wanted, a position with exactly one
    // neighbouring position is dropped, unless it is the capital. Its neighbour is then kept from
    // being dropped in this sweep, so in a chain A–B only A goes.
    for (int32_t const position : CList<int32_t>(m_ReservePositions))
    {
        if (kept.Find(position).IsValid())
        {
            continue;
        }
        int32_t count = 0;
        int32_t only = 0;
        for (int32_t const near : neighbours(position))
        {
            if (m_ReservePositions.Find(near).IsValid())
            {
                ++count;
                only = near;
            }
        }
        if (count == 1 && wanted < m_ReservePositions.GetCount() && position != pOwn->GetCapital())
        {
            m_ReservePositions.Remove(position);
            kept.Append(only);
        }
    }
    // Whether a neighbour is a front province to both the map and this front
    // does not change while the positions are thinned out: asked once each.
    std::unordered_map<int32_t, bool> frontNeighbours;
    auto const isFrontNeighbour = [this, &frontNeighbours](int32_t near) {
        auto const known = frontNeighbours.find(near);
        if (known != frontNeighbours.end())
        {
            return known->second;
        }
        CProvince const* const pNear = ProvinceOfCurrentGame(near);
        bool const front = pNear != nullptr && pNear->IsFrontProvince(false) && IsFrontProvince(near);
        frontNeighbours.emplace(near, front);
        return front;
    };
    // Second thinning drops the lowest scorer until the wanted count remains. A position scores +1
    // per neighbour that is a front province both on the map and of this front, −1 per
    // neighbouring position, and +5 for the capital. Two front neighbours and one position
    // neighbour score 1; ties drop the earlier.
    while (m_ReservePositions.GetCount() > wanted)
    {
        int32_t worst = 0;
        int32_t worstScore = 0;
        bool found = false;
        for (int32_t const position : m_ReservePositions)
        {
            int32_t score = 0;
            for (int32_t const near : neighbours(position))
            {
                score += isFrontNeighbour(near) ? 1 : 0;
                score -= m_ReservePositions.Find(near).IsValid() ? 1 : 0;
            }
            score += position == pOwn->GetCapital() ? 5 : 0;
            if (!found || score < worstScore)
            {
                found = true;
                worst = position;
                worstScore = score;
            }
        }
        m_ReservePositions.Remove(worst);
    }
    // The reserve target is a fifth of the army list's total size, truncated: 23 gives 4.
    int32_t const target = airounding::Truncate(0.2f * static_cast<float>(m_Armies.GetTotalSize()));
    CUnitList reserves;
    // Listed reserves whose ID resolves to no unit, or to one no longer in the army list, are
    // dropped.
    for (CID const& id : CList<CID>(m_Reserves))
    {
        auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(id, CString()));
        if (pUnit == nullptr || !m_Armies.Find(pUnit).IsValid())
        {
            m_Reserves.Remove(id);
            continue;
        }
        reserves.Append(pUnit);
    }
    if (KeepsReserves(m_Armies.GetTotalSize()))
    {
        CList<CUnit*> tried;
        // Reserves are filled until they are within one of the target: with target 4, up to 3.
        while (reserves.GetTotalSize() < target - 1)
        {
            CUnit* pCandidate = nullptr;
            // Candidates score 1 + 100 × (1 − morale share) and must beat 20, that is a share
            // below 0.81; a share of 0.7 scores 31. The lowest-morale eligible army wins. Armies
            // in province 0, fighting, moving, already reserves or tried, or alone in a front
            // province are passed over.
            float best = 20.0f;
            for (CUnit* pUnit : m_Armies)
            {
                CProvince const* const pLocation = pUnit->GetLocation();
                if (pLocation == nullptr || pLocation->GetID() == 0 || pLocation->HasCombat() || pUnit->InCombat() ||
                    pUnit->IsRetreating() || pUnit->IsMoving() || reserves.Find(pUnit).IsValid() ||
                    tried.Find(pUnit).IsValid() ||
                    (IsFrontProvince(pLocation->GetID()) && GetNrOfArmies(pLocation->GetID()) < 2))
                {
                    continue;
                }
                float const score = 1.0f + (1.0f - MoraleShare(*pUnit)) * 100.0f;
                if (score > best)
                {
                    best = score;
                    pCandidate = pUnit;
                }
            }
            if (pCandidate == nullptr)
            {
                break;
            }
            // A candidate is weighed once: an army that gives nothing would be chosen for ever.
            tried.Append(pCandidate);
            CSubUnit* pDamaged = pCandidate->GetMostDamagedSubUnitAI();
            // This applies when the whole candidate would overshoot the target and it has more
            // than one sub-unit. Its most damaged sub-units then move to a new army until the
            // target would be reached or one remains: target 4, reserves 1 and a five-sub-unit
            // candidate move 3. That army is not added to reserves here, so the loop goes on to
            // other candidates.
            if (target < pCandidate->GetNumAISubUnits() + reserves.GetTotalSize() && pCandidate->GetNumAISubUnits() > 1 &&
                pDamaged != nullptr)
            {
                CID const id = CreateNewArmy(pCandidate->GetLocation()->GetID(),
                                             CountryOfCurrentGame(pCandidate->GetCountry()));
                int32_t moved = 0;
                while (pCandidate->GetNumAISubUnits() > 1 && target >= moved + reserves.GetTotalSize() + 1 &&
                       pDamaged != nullptr)
                {
                    int32_t const before = pCandidate->GetNumAISubUnits();
                    pKing->AssignSubUnitProperly(id, pDamaged);
                    if (pCandidate->GetNumAISubUnits() == before)
                    {
                        break;
                    }
                    ++moved;
                    pDamaged = pCandidate->GetMostDamagedSubUnitAI();
                }
                // The new army counts as a reserve once it exists.
                m_Reserves.Append(id);
            }
            else
            {
                m_Reserves.Append(pCandidate->GetID());
                reserves.Append(pCandidate);
            }
        }
    }
    // A reserve whose most damaged sub-unit is back to 95 % of its default morale is released; one
    // with zero default morale stays.
    for (CUnit* pUnit : CUnitList(reserves))
    {
        CSubUnit const* const pDamaged = pUnit->GetMostDamagedSubUnitAI();
        if (pDamaged == nullptr)
        {
            continue;
        }
        CFixedPoint const norm = pDamaged->GetDefaultMorale();
        if (norm != CFixedPoint(0) && pDamaged->GetMorale() / norm >= CFixedPoint(0.95))
        {
            reserves.Remove(pUnit);
            m_Reserves.Remove(pUnit->GetID());
        }
    }
    // Reserves standing in, or heading to, a front province go to the nearest position other than
    // that province whose GetAIDeploymentCounter(0) is below 1. The lone army of a front province
    // stays. Distance is measured from where the army stands now.
    for (CUnit* pUnit : reserves)
    {
        CProvince const* const pLocation = pUnit->GetLocation();
        if (pLocation == nullptr || pUnit->InCombat() || pUnit->IsRetreating() || pUnit->InSiege())
        {
            continue;
        }
        CProvince const* const pFrom = pUnit->IsMoving() ? pUnit->GetFinalDestination() : pLocation;
        if (pFrom == nullptr || !IsFrontProvince(pFrom->GetID()) ||
            (IsFrontProvince(pLocation->GetID()) && GetNrOfArmies(pLocation->GetID()) < 2))
        {
            continue;
        }
        CProvince* pBest = nullptr;
        float bestDistance = 1000000.0f;
        for (int32_t const position : m_ReservePositions)
        {
            CProvince* const pPosition = ProvinceOfCurrentGame(position);
            if (pPosition == nullptr || position == pFrom->GetID() || pPosition->GetAIDeploymentCounter(0) >= 1)
            {
                continue;
            }
            float const distance = pMap->GetDistance(pLocation->GetID(), position).Get();
            if (distance < bestDistance)
            {
                bestDistance = distance;
                pBest = pPosition;
            }
        }
        if (pBest != nullptr)
        {
            MoveUnit(*pUnit, *pBest, 0);
        }
    }
}

// A front held back 0 times needs 1.25, once 1.1, and twice or more 1.
float CFront::CalcNeededRatio(int32_t holdBackCounter, bool shared)
{
    return shared ? 0.7f : std::max(1.0f, 1.25f - 0.15f * static_cast<float>(holdBackCounter));
}

int32_t CFront::CalcRequestSize(int32_t divisions, int32_t frontProvinces)
{
    int32_t n = airounding::RoundHalfEven(static_cast<double>(divisions) * 0.25);
    if (n <= 1)
    {
        n = 2;
    }
    if (n + divisions < frontProvinces)
    {
        n = frontProvinces - divisions;
    }
    return n;
}

// q scales the defence only: attack 6 against defence 2 with q 1 gives 3, enough to stop adding
// armies.
float CFront::CalcTargetRatio(CFrontProvince const& target, float q)
{
    float const defence = target.GetDefendingPower(false) * q;
    float const attack = target.GetAttackingPower(true);
    if (attack == 0.0f)
    {
        return 0.0f;
    }
    return defence == 0.0f ? 1000000.0f : attack / defence;
}

// Returns the strongest army of the source that stands there idle, as CalcStrengthFactor weighs it
// against the target province, with ties keeping the earlier. Armies already ordered, already
// attacking the target, empty or held for a garrison are skipped. Returns null when the source is
// fighting or none fits.
CUnit* CFront::GetBestArmyForAttack(CFrontProvince* pSource, CFrontProvince* pTarget, CUnitList* pExcluded)
{
    CProvince const* const pProvince = pSource != nullptr ? pSource->GetProvince() : nullptr;
    CCountry const* const pOwn = CountryOfCurrentGame(GetCountry());
    if (pProvince == nullptr || pTarget == nullptr || pOwn == nullptr || pProvince->HasCombat())
    {
        return nullptr;
    }
    bool const defended = pTarget->GetDefendingPower(false) != 0.0f;
    CFixedPoint const land = pOwn->GetLandMorale();
    CUnit* pBest = nullptr;
    float best = 0.0f;
    for (CUnit* pUnit : pSource->m_Armies)
    {
        if (pUnit->IsMoving() || pUnit->IsRetreating() || pUnit->GetLocation() != pProvince ||
            pUnit->GetNumAISubUnits() == 0 || (pExcluded != nullptr && pExcluded->Find(pUnit).IsValid()) ||
            pTarget->m_Attackers.Find(pUnit).IsValid() || pProvince->NeedWaitForGarrison(pUnit->GetCountry()))
        {
            continue;
        }
        if (!IsFitToAttack(pUnit->GetAverageMorale(), land, defended))
        {
            continue;
        }
        float const strength = CalcStrengthFactor(pUnit->GetAISubUnits(), true, true, false, pTarget->m_nProvince, false);
        if (pBest == nullptr || strength > best)
        {
            pBest = pUnit;
            best = strength;
        }
    }
    return pBest;
}

// Marks exposed and shared enemy provinces and ranks them as targets. For each target in turn it
// gathers armies from adjacent front provinces and sends them when the odds suffice. Returns 6
// with no front provinces and 1 otherwise.
int32_t CFront::LaunchOffensive()
{
    if (m_FrontProvinces.IsEmpty())
    {
        return 6;
    }
    CCountry* const pOwn = CountryOfCurrentGame(GetCountry());
    if (pOwn == nullptr)
    {
        return 1;
    }
    CCountryTag const own = GetCountry();
    CAlliedArea const* const pAllied = m_pOwnerArea != nullptr ? m_pOwnerArea->GetAlliedArea() : nullptr;
    // Marking the enemy provinces.
    for (CFrontProvince* pEnemy : m_EnemyProvinces)
    {
        CProvince const* const pProvince = pEnemy->GetProvince();
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
        {
            continue;
        }
        CCountryTag const controller = pProvince->GetAreaController();
        CCountry const* const pController = CountryOfCurrentGame(controller);
        // An enemy province with at most one land neighbour held by its controller or the
        // controller's allies is exposed. One next to ground of ours or an ally that another of
        // our fronts holds is shared.
        int32_t held = 0;
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
            if (pNeighbour == nullptr || pNeighbour->GetTemplate() == nullptr || !pNeighbour->GetTemplate()->IsLand() ||
                !HasSetOwner(pNeighbour))
            {
                continue;
            }
            CCountryTag const theirs = pNeighbour->GetAreaController();
            CDiplomacyStatus const* const pRelation = RelationOf(pController, theirs);
            if (theirs.GetID() == controller.GetID() || (pRelation != nullptr && pRelation->HasAlliance()))
            {
                ++held;
            }
            CFront const* const pOther = pNeighbour->GetAIFront();
            if ((theirs.GetID() == own.GetID() || AlliedWithUs(theirs, own)) && pOther != nullptr && pOther != this &&
                pOther->GetCountry().GetID() == own.GetID() && pOther->GetNumFrontProvinces() > 0)
            {
                pEnemy->m_bShared = true;
            }
        }
        if (held <= 1)
        {
            pEnemy->m_bExposed = true;
        }
    }
    // Choosing targets.
    CList<CFrontProvince*> targets;
    for (CFrontProvince* pEnemy : m_EnemyProvinces)
    {
        CProvince* const pProvince = pEnemy->GetProvince();
        // Provinces we cannot enter are never targets. Against a controller we are passive to, a
        // target that is not shared survives only as an empty one-province area.
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pOwn->HaveAccess(pProvince))
        {
            continue;
        }
        CCountryTag const controller = pProvince->GetAreaController();
        if (controller.IsValid() && IsPassiveAgainst(controller) && !pEnemy->m_bShared)
        {
            COwnerArea const* const pArea = pProvince->GetOwnerArea();
            if (pArea == nullptr || pArea->GetNumberOfProvinces() > 1 || !pEnemy->m_Armies.IsEmpty())
            {
                continue;
            }
        }
        if (CCountry* const pController = CountryOfCurrentGame(controller))
        {
            for (CUnit* pUnit : pController->GetUnits())
            {
                if (!pUnit->IsArmy() || !pUnit->IsMoving() || !pUnit->GetPath().Find(pProvince->GetID()).IsValid())
                {
                    continue;
                }
                // An army due in 31 days counts for the target's defence, one due in 30 does not.
                if (CountsForDefence(pUnit->GetEstimatedMovementTime(pUnit->GetLocation(), pProvince)))
                {
                    pEnemy->m_Armies.Append(pUnit);
                    pEnemy->m_fOwnStrength +=
                        CalcStrengthFactor(pUnit->GetAISubUnits(), false, false, false, pProvince->GetID(), false);
                }
            }
        }
        // s adds 100 per neighbour we control. The need flag marks a target next to an exposed
        // enemy province of an area over 3 provinces.
        int32_t s = 0;
        for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
            if (pNeighbour == nullptr)
            {
                continue;
            }
            for (CFrontProvince const* pOther : m_EnemyProvinces)
            {
                CProvince const* const pOtherProvince = pOther->GetProvince();
                if (pOther->m_nProvince == pNeighbour->GetID() && pOther->m_bExposed && pOtherProvince != nullptr &&
                    pOtherProvince->GetOwnerArea() != nullptr && pOtherProvince->GetOwnerArea()->GetNumberOfProvinces() > 3)
                {
                    pEnemy->m_bNeedDoubled = true;
                }
            }
            if (pNeighbour->GetAreaController().GetID() == own.GetID())
            {
                s += 100;
            }
        }
        CCountry const* const pController = CountryOfCurrentGame(controller);
        bool const capital = pController != nullptr && pController->GetCapital() == pProvince->GetID();
        // A bad-attrition target gets no value and no place. Targets are kept from the highest
        // value down, a new one going after all of equal value.
        if (pProvince->IsBadAttritionProv(own))
        {
            continue;
        }
        pEnemy->m_nTargetValue =
            CalcTargetValue(pProvince->GetWarValue(), s, capital, pEnemy->m_bShared, pEnemy->m_bNeedDoubled);
        auto before = targets.begin();
        while (before != targets.end() && (*before)->m_nTargetValue >= pEnemy->m_nTargetValue)
        {
            ++before;
        }
        targets.InsertBefore(pEnemy, before);
    }
    // Attacking.
    CUnitList ordered;
    CList<CFrontProvince*> committed;
    // For each target, sources are the front provinces move-adjacent to it. m_nTargetValue is
    // reused to count their enemy neighbours and sorted upward, so the least engaged sources give
    // first; the stable sort keeps front order on ties.
    for (CFrontProvince* pTarget : targets)
    {
        CProvince* const pProvince = pTarget->GetProvince();
        float const need = CalcNeededRatio(m_nHoldBackCounter, pTarget->m_bShared);
        std::vector<CFrontProvince*> sources;
        for (CFrontProvince* pRecord : m_FrontProvinces)
        {
            CProvince const* const pSource = pRecord->GetProvince();
            if (pSource == nullptr || pSource->GetTemplate() == nullptr ||
                !pSource->GetTemplate()->IsMoveAdjacent(pProvince->GetID()))
            {
                continue;
            }
            int32_t enemies = 0;
            for (SAdjacency const& adjacency : pSource->GetTemplate()->GetAdjacencies())
            {
                CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
                enemies += pNeighbour != nullptr && pOwn->IsEnemy(pNeighbour->GetAreaController()) ? 1 : 0;
            }
            pRecord->m_nTargetValue = enemies;
            sources.push_back(pRecord);
        }
        std::stable_sort(sources.begin(), sources.end(), [](CFrontProvince const* pA, CFrontProvince const* pB) {
            return pA->m_nTargetValue < pB->m_nTargetValue;
        });
        // Our armies already marching to the target are its first attackers; origins collects
        // their distinct starting provinces, with 0 for an army without a location.
        CList<int32_t> origins;
        for (CUnit* pUnit : pOwn->GetUnits())
        {
            CProvince const* const pDestination = pUnit->IsMoving() ? pUnit->GetFinalDestination() : nullptr;
            if (!pUnit->IsArmy() || pDestination != pProvince)
            {
                continue;
            }
            pTarget->m_Attackers.Append(pUnit);
            int32_t const from = pUnit->GetLocation() != nullptr ? pUnit->GetLocation()->GetID() : 0;
            if (!origins.Find(from).IsValid())
            {
                origins.Append(from);
            }
        }
        // Integer division makes scaleFor(k) 1 for any k from 0 to 9.
        auto const scaleFor = [](int32_t k) { return 1.0f - static_cast<float>(k / 10); };
        // If the armies already marching make a ratio of 3, the target is committed without
        // sending more.
        if (!pTarget->m_Attackers.IsEmpty() && IsEnoughForAttack(CalcTargetRatio(*pTarget, scaleFor(origins.GetCount() - 1))))
        {
            committed.Append(pTarget);
            continue;
        }
        // k counts origins beyond the first and rises with each new source that contributes.
        int32_t k = origins.GetCount() - 1;
        CUnit* pLastReturned = nullptr;
        for (CFrontProvince* pSource : sources)
        {
            if (pTarget->m_bEnough)
            {
                break;
            }
            CProvince const* const pSourceProvince = pSource->GetProvince();
            // inPlace counts the AI sub-units already attacking from this source, for the maximum
            // check below.
            int32_t inPlace = 0;
            for (CUnit const* pAttacker : pTarget->m_Attackers)
            {
                inPlace += pAttacker->GetLocation() == pSourceProvince ? pAttacker->GetNumAISubUnits() : 0;
            }
            CUnit* pArmy = GetBestArmyForAttack(pSource, pTarget, &ordered);
            pLastReturned = pArmy;
            if (pArmy == nullptr)
            {
                continue;
            }
            if (!origins.Find(pSource->m_nProvince).IsValid())
            {
                ++k;
            }
            // This covers an exposed source in an allied area of more than 2 provinces, unless it
            // has a port while our home area lies outside that allied area. Such a source attacks
            // only when more than one target neighbour is ours, or belongs to a country our
            // relation shows as allied or granting military access.
            if (pSource->m_bExposed && pAllied != nullptr &&
                !(pSourceProvince->HasPort() && !pAllied->IsPart(pOwn->GetHomeArea())) && pAllied->GetSize() > 2)
            {
                int32_t covering = 0;
                for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
                {
                    CProvince const* const pNeighbour = PlanningNeighbour(adjacency);
                    if (pNeighbour == nullptr)
                    {
                        continue;
                    }
                    CCountryTag const theirs = pNeighbour->GetAreaController();
                    CDiplomacyStatus const* const pRelation = RelationOf(pOwn, theirs);
                    if (theirs.GetID() == own.GetID() ||
                        (HasSetOwner(pNeighbour) && pRelation != nullptr &&
                         (pRelation->HasAlliance() || pRelation->HasMilitaryAccess())))
                    {
                        ++covering;
                    }
                }
                if (covering <= 1)
                {
                    continue;
                }
            }
            float const q = scaleFor(k);
            CUnitList contribution;
            // Armies are added best first, with the odds checked after each, until the ratio
            // reaches 3 or no army fits.
            while (pArmy != nullptr && !pTarget->m_bEnough)
            {
                pTarget->m_Attackers.Append(pArmy);
                contribution.Append(pArmy);
                inPlace += pArmy->GetNumAISubUnits();
                pTarget->m_bEnough = IsEnoughForAttack(CalcTargetRatio(*pTarget, q));
                pArmy = GetBestArmyForAttack(pSource, pTarget, &ordered);
                pLastReturned = pArmy;
            }
            // If this source's attackers exceed the target's maximum, armies added here are
            // dropped from the last back while one fits in the excess. With maximum 6 and 9 in
            // place from armies of 4, 3 and 2, the 2 goes, leaving 1 over that neither other army
            // fits.
            int32_t const maximum = pTarget->GetMaximum(own);
            if (inPlace > maximum)
            {
                int32_t over = inPlace - maximum;
                CUnitList const walk(contribution);
                // The walk is over a copy, so removals leave it intact; it stops on reaching the
                // head.
                for (auto position = walk.GetTail(); position.IsValid(); --position)
                {
                    CUnit* const pUnit = *position;
                    if (pUnit->GetNumAISubUnits() <= over && pUnit != pLastReturned)
                    {
                        contribution.Remove(pUnit);
                        pTarget->m_Attackers.Remove(pUnit);
                        over -= pUnit->GetNumAISubUnits();
                    }
                    if (position == walk.GetHead())
                    {
                        break;
                    }
                }
                pTarget->m_bEnough = IsEnoughForAttack(CalcTargetRatio(*pTarget, q));
            }
        }
        // A target is committed if it reached 3 or meets the needed ratio with the final k. All
        // its attackers are then ordered, lose reserve status and march unless already moving or
        // besieging. Otherwise its attacker list is emptied, and since none was added to ordered,
        // those armies stay free for later targets.
        if (pTarget->m_bEnough || CalcTargetRatio(*pTarget, scaleFor(k)) >= need)
        {
            if (!committed.Find(pTarget).IsValid())
            {
                committed.Append(pTarget);
            }
            for (CUnit* pAttacker : CUnitList(pTarget->m_Attackers))
            {
                ordered.Append(pAttacker);
                m_Reserves.Remove(pAttacker->GetID());
                if (!pAttacker->IsMoving() && !pAttacker->InSiege())
                {
                    MoveUnit(*pAttacker, *pProvince, 0);
                }
            }
        }
        else
        {
            pTarget->m_Attackers.RemoveAll();
        }
    }
    // The counter rises on each pass that reaches here. This eases CalcNeededRatio and enables
    // evening out in PlanDeployment; above 6, it blocks holding back.
    ++m_nHoldBackCounter;
    return 1;
}
