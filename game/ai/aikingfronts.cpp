// CAIKing's war planning: building, dissolving and joining the fronts, sharing the armies between them and the
// garrison, drawing armies for a front, and the divisions an area needs.
#include "game/ai/aiking.h"

#include <algorithm>

#include "game/ai/aifront.h"
#include "game/ai/aiministers.h"
#include "game/ai/airounding.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Null counts as inactive, and so does a front that is not yet started or is already cancelled.
// Neighbouring fronts are collected, and armies sent to a front, only when it passes this test.
bool IsActiveFront(CFront const* pFront)
{
    return pFront != nullptr && pFront->IsStarted() && !pFront->IsCanceled();
}

// The last allied area of the country that holds the owner area; null for none.
CAlliedArea* AlliedAreaOf(CCountry const& country, COwnerArea const* pArea)
{
    CAlliedArea* pFound = nullptr;
    for (CAlliedArea* pAllied : country.GetAlliedAreaList())
    {
        // Null entries are skipped. There is no break, so each later match replaces an earlier
        // one.
        if (pAllied != nullptr && pAllied->IsPart(pArea))
        {
            pFound = pAllied;
        }
    }
    return pFound;
}

bool IsLandProvince(CProvince const* pProvince)
{
    // A null province, or one without a template, counts as not land, so the adjacency walks in
    // UpdateFronts pass over it.
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

// Regiments of the armies standing in the province.
int32_t ArmyDivisionsIn(CProvince& province)
{
    // Every army standing in the province is counted, whatever its country, by its AI sub-units
    // rather than by unit count.
    int32_t total = 0;
    for (CUnit const* pUnit : province.GetUnits())
    {
        if (pUnit->IsArmy())
        {
            total += pUnit->GetNumAISubUnits();
        }
    }
    return total;
}
} // namespace

void CAIKing::AddFront(CFront* pFront)
{
    // Null and already listed fronts are ignored, so each front appears at most once.
    if (pFront != nullptr && !m_Fronts.Find(pFront).IsValid())
    {
        m_Fronts.Append(pFront);
    }
}

void CAIKing::RemoveFront(CFront* pFront)
{
    // Only takes the front off the list: it is not cancelled, and its armies stay with it
    // (DissolveFront does both).
    m_Fronts.Remove(pFront);
}

bool CAIKing::IsAnyFrontBusy() const
{
    // Stops at the first busy front. NotifyProvinceControllerChanged uses this to skip a rebuild
    // while any front is planning.
    for (CFront const* pFront : m_Fronts)
    {
        if (pFront->IsBusy())
        {
            return true;
        }
    }
    return false;
}

void CAIKing::ForgetOwnerArea(COwnerArea const* pArea)
{
    // Each front drops its own references to the area, so none is left pointing at an area about
    // to be deleted.
    for (CFront* pFront : m_Fronts)
    {
        pFront->ForgetOwnerArea(pArea);
    }
}

CFront* CAIKing::MakeFront(COwnerArea* pArea)
{
    // The front is created and started before its owner area is set. It is appended directly
    // rather than through AddFront, since a new front cannot already be listed.
    auto* const pFront = new CFront(*this);
    // The king's front list, not its children, holds the fronts: the king updates them itself.
    pFront->Create(*this);
    pFront->Start();
    pFront->SetOwnerArea(pArea);
    m_Fronts.Append(pFront);
    return pFront;
}

void CAIKing::DissolveFront(CFront* pFront)
{
    // A null front is ignored.
    if (pFront == nullptr)
    {
        return;
    }
    // A copy of the army list is handed over, so the front's own list may change while its armies
    // go to the king.
    pFront->GiveUnits(*this, CList<CUnit*>(*pFront->GetArmyList()));
    // The front leaves the list before it is cancelled. A front that is already cancelled is not
    // cancelled a second time.
    m_Fronts.Remove(pFront);
    if (!pFront->IsCanceled())
    {
        pFront->Cancel();
    }
}

void CAIKing::NotifyPeace(CCountry& first, CCountry& second)
{
    // Only a peace involving the own country counts, matched by ID on either side, and only once
    // no war of the own country remains. An unstarted king, or a missing own country, does
    // nothing.
    int32_t const own = GetCountry().GetID();
    CCountry const* const pOwn = GetOwnCountry();
    if (!IsStarted() || pOwn == nullptr || pOwn->IsAtWar() ||
        (first.GetCountryTag().GetID() != own && second.GetCountryTag().GetID() != own))
    {
        return;
    }
    UpdateFronts();
    BalanceArmies();
}

void CAIKing::NotifyProvinceControllerChanged(CCountry& country, CProvince& province)
{
    int32_t const own = GetCountry().GetID();
    // Relevant when the province's new controller is the own country, or when the own country is
    // the one passed in.
    if (!IsStarted() || (province.GetController().GetID() != own && country.GetCountryTag().GetID() != own))
    {
        return;
    }
    // A busy front postpones the rebuild until a later change arrives.
    if (IsAnyFrontBusy())
    {
        return;
    }
    UpdateFronts();
    BalanceArmies();
}

void CAIKing::UpdateFronts()
{
    CCountry* const pOwn = GetOwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    // Three passes follow: army bookkeeping, then existing fronts are checked province by
    // province, then provinces of the allied areas the country leads are turned into front
    // provinces.
    CCountryTag const own = GetCountry();
    for (CFront* pFront : m_Fronts)
    {
        // Pruning first means the later passes see only the armies each front still holds.
        pFront->PruneArmies();
    }

    // Army bookkeeping.
    for (CUnit* pUnit : CList<CUnit*>(pOwn->GetUnits()))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        CAIAgent* const pAgent = pUnit->GetAgent();
        if (pArmy == nullptr || pAgent == nullptr)
        {
            continue;
        }
        if (pAgent->IsCanceled() || !pAgent->IsStarted())
        {
            AssignArmy(*pArmy);
        }
        else if (CUnitList* const pList = pAgent->GetArmyList(); pList != nullptr && !pList->Find(pUnit).IsValid())
        {
            pList->Append(pUnit);
        }
    }

    // The existing fronts.
    for (CFront* pFront : CList<CFront*>(m_Fronts))
    {
        // The copy may name a front already removed from the list, and such a front is skipped.
        if (!m_Fronts.Find(pFront).IsValid())
        {
            continue;
        }
        if (pFront->IsBusy())
        {
            // `return`, not `continue`: one busy front ends the whole rebuild, so the later fronts
            // and the new-province pass wait for the next call.
            return;
        }
        // An empty front, or one older than MAX_FRONT_AGE (8640), is dissolved outright.
        if (pFront->GetNumFrontProvinces() == 0 || pFront->GetAge() > MAX_FRONT_AGE)
        {
            DissolveFront(pFront);
            continue;
        }
        // Fronts made during this front's pass, so that provinces of the same owner area that move
        // away end up on one new front.
        CList<CFront*> made;
        for (CFrontProvince* pRecord : CList<CFrontProvince*>(pFront->GetFrontProvinces()))
        {
            CProvince* const pProvince = pRecord->GetProvince();
            COwnerArea* const pArea = pProvince != nullptr ? pProvince->GetOwnerArea() : nullptr;
            CAlliedArea* const pAllied = pArea != nullptr ? AlliedAreaOf(*pOwn, pArea) : nullptr;
            // A province whose owner area lies in no allied area of the own country leaves the
            // front. Losing its last province dissolves the front and ends its loop.
            if (pAllied == nullptr)
            {
                if (pProvince != nullptr && pProvince->GetAIFront() == pFront)
                {
                    pProvince->SetAIFront(nullptr);
                }
                pFront->DeleteFrontProvince(pRecord);
                if (pFront->GetNumFrontProvinces() == 0)
                {
                    DissolveFront(pFront);
                    break;
                }
                continue;
            }
            // If another country leads the allied area, the whole front is dissolved, not just
            // this province.
            if (pAllied->CalcAreaLeader(own).GetID() != own.GetID())
            {
                DissolveFront(pFront);
                break;
            }
            // A province in the same allied area as the front's stored owner area stays where it
            // is.
            if (pAllied->IsPart(pFront->GetStoredOwnerArea()))
            {
                continue;
            }
            // The province lies in another allied area the country leads. `pProvince` cannot be
            // null here, because a null province gives no area and so no allied area.
            CFront* pTarget = nullptr;
            for (CFront* pMade : made)
            {
                if (pMade->GetStoredOwnerArea() == pArea)
                {
                    pTarget = pMade;
                }
            }
            if (pTarget == nullptr)
            {
                // No front has been made yet for this owner area in this pass, so one is made and
                // remembered.
                pTarget = MakeFront(pArea);
                made.Append(pTarget);
            }
            int32_t const id = pRecord->m_nProvince;
            pTarget->AddFrontProvince(id);
            pFront->DeleteFrontProvince(pRecord);
            pProvince->SetAIFront(pTarget);
            // Armies of the old front standing in the moved province follow it to the new front. A
            // copy is walked because the old front's list may change as they go.
            for (CUnit* pUnit : CList<CUnit*>(*pFront->GetArmyList()))
            {
                if (pUnit->GetLocation() == pProvince && pUnit->GetArmy() != nullptr)
                {
                    pTarget->AssignArmy(*pUnit->GetArmy());
                }
            }
        }
    }

    // New front provinces.
    for (CAlliedArea* pAllied : CList<CAlliedArea*>(pOwn->GetAlliedAreaList()))
    {
        // Only allied areas the own country leads get new front provinces.
        if (pAllied == nullptr || pAllied->CalcAreaLeader(own).GetID() != own.GetID())
        {
            continue;
        }
        CProvinceList provinces;
        pAllied->BuildProvinceList(provinces);
        for (CProvince* pProvince : provinces)
        {
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
            {
                continue;
            }
            if (CFront* const pHeld = pProvince->GetAIFront())
            {
                // A cancelled front's mark is cleared. A province held by another country's front
                // is released unless that front is busy, in which case the province is left alone
                // this time.
                if (pHeld->IsCanceled())
                {
                    pProvince->SetAIFront(nullptr);
                }
                else if (pHeld->GetCountry().GetID() != own.GetID())
                {
                    if (pHeld->IsBusy())
                    {
                        continue;
                    }
                    pHeld->DeleteFrontProvince(pHeld->GetFrontProvince(pProvince->GetID()));
                    pProvince->SetAIFront(nullptr);
                }
            }
            CFront* pFirst = nullptr;
            CFront* pSecond = nullptr;
            CFront* pThird = nullptr;
            bool quiet = true;
            bool becomesFront = false;
            // Impassable and non-land neighbours are skipped. Up to three distinct, active own
            // fronts among the neighbours are kept for joining below.
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
                if (adjacency.m_eType == ADJACENCY_IMPASSABLE || !IsLandProvince(pNeighbour))
                {
                    continue;
                }
                CFront* const pNear = pNeighbour->GetAIFront();
                if (IsActiveFront(pNear) && pNear->GetCountry().GetID() == own.GetID())
                {
                    if (pFirst == nullptr)
                    {
                        pFirst = pNear;
                    }
                    else if (pNear != pFirst && pSecond == nullptr)
                    {
                        pSecond = pNear;
                    }
                    else if (pNear != pFirst && pNear != pSecond && pThird == nullptr)
                    {
                        pThird = pNear;
                    }
                }
                CCountryTag const controller = pNeighbour->GetAreaController();
                CDiplomacyStatus const* const pRelation = pOwn->FindRelation(controller);
                bool const allied = pRelation != nullptr && pRelation->HasAlliance();
                // A neighbour counts as hostile when its area controller is not the own country,
                // not allied, counted as an enemy, and the own country has access to it.
                if (controller.GetID() != own.GetID() && !allied && pOwn->IsEnemy(controller) &&
                    pOwn->HaveAccess(pNeighbour))
                {
                    // Bad attrition on the own side, or an empty neighbour with bad attrition for
                    // its controller, skips the neighbour. The fronts it touched are still
                    // collected.
                    if (pProvince->IsBadAttritionProv(own) ||
                        (pNeighbour->IsBadAttritionProv(controller) && pNeighbour->GetUnits().IsEmpty()))
                    {
                        continue;
                    }
                    // Only a province not yet on a front becomes one. A province already on a
                    // front merely stops being quiet.
                    if (pProvince->GetAIFront() == nullptr)
                    {
                        becomesFront = true;
                    }
                    quiet = false;
                }
            }
            if (!becomesFront)
            {
                // A province without hostile neighbours leaves every front listing it, and any
                // front left empty is dissolved. A province that is still facing an enemy and
                // already on a front keeps it unchanged.
                if (quiet)
                {
                    for (CFront* pFront : CList<CFront*>(m_Fronts))
                    {
                        CFrontProvince* const pRecord = pFront->GetFrontProvince(pProvince->GetID());
                        if (pRecord == nullptr)
                        {
                            continue;
                        }
                        pFront->DeleteFrontProvince(pRecord);
                        if (pProvince->GetAIFront() == pFront)
                        {
                            pProvince->SetAIFront(nullptr);
                        }
                        if (pFront->GetNumFrontProvinces() == 0)
                        {
                            DissolveFront(pFront);
                        }
                    }
                }
                continue;
            }
            if (pFirst == nullptr)
            {
                // The new front province joins the first neighbouring own front found, or else a
                // front made for its owner area.
                pFirst = MakeFront(pProvince->GetOwnerArea());
            }
            pFirst->AddFrontProvince(pProvince->GetID());
            pProvince->SetAIFront(pFirst);
            auto const gather = [&](CProvince& where) {
                for (CUnit* pUnit : CList<CUnit*>(where.GetUnits()))
                {
                    CArmy* const pArmy = pUnit->GetArmy();
                    CAIAgent const* const pAgent = pUnit->GetAgent();
                    // Own-country armies not held by any front are pulled to the front; armies of
                    // fronts are never taken here.
                    if (pArmy != nullptr && pUnit->GetCountry().GetID() == own.GetID() &&
                        (pAgent == nullptr || !pAgent->IsFront()))
                    {
                        pFirst->AssignArmy(*pArmy);
                    }
                }
            };
            gather(*pProvince);
            for (SAdjacency const& adjacency : pProvince->GetTemplate()->GetAdjacencies())
            {
                CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
                // Armies are gathered from the province and from neighbours that have no front,
                // belong to `pFirst`, or are held by another country's front. Neighbours held by
                // other own fronts keep their armies. Only impassable links are skipped, not
                // non-land ones.
                if (adjacency.m_eType == ADJACENCY_IMPASSABLE || pNeighbour == nullptr)
                {
                    continue;
                }
                CFront const* const pNear = pNeighbour->GetAIFront();
                if (pNear == nullptr || pNear == pFirst || pNear->GetCountry().GetID() != own.GetID())
                {
                    gather(*pNeighbour);
                }
            }
            // Two fronts meet: the one with fewer divisions is absorbed, the first found on a tie.
            auto const join = [this](CFront* pA, CFront* pB) {
                bool const keepFirst = !CFront::IsFirstAbsorbed(pA->CalcTotalDivs(), pB->CalcTotalDivs());
                CFront* const pSurvivor = keepFirst ? pA : pB;
                CFront* const pAbsorbed = keepFirst ? pB : pA;
                // The absorbed front leaves the king's list before joining, so the list never
                // names a front merged into another.
                m_Fronts.Remove(pAbsorbed);
                pSurvivor->JoinFront(pAbsorbed);
                return pSurvivor;
            };
            // A second or third front exists only when the province touched two or three own
            // fronts. The third is joined to whichever front survived the first merge.
            if (pSecond != nullptr)
            {
                CFront* const pSurvivor = join(pFirst, pSecond);
                if (pThird != nullptr)
                {
                    join(pSurvivor, pThird);
                }
            }
        }
    }
}

void CAIKing::BalanceArmies()
{
    CCountry* const pOwn = GetOwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    CCountryTag const own = GetCountry();
    for (CAlliedArea* pAllied : CList<CAlliedArea*>(pOwn->GetAlliedAreaList()))
    {
        if (pAllied == nullptr)
        {
            continue;
        }
        // Leadership decides whether the king's armies may go to fronts at all; otherwise they go
        // to the garrison.
        bool const leads = pAllied->CalcAreaLeader(own).GetID() == own.GetID();
        bool atWar = false;
        for (COwnerArea* pArea : CList<COwnerArea*>(*pAllied))
        {
            atWar = atWar || (pArea != nullptr && pArea->IsWarZone());
            // Every army the king still holds is handed on, wherever it stands. On later passes
            // over the allied area's owner areas, only armies still held by the king are
            // considered again.
            for (CUnit* pUnit : CList<CUnit*>(m_Armies))
            {
                CArmy* const pArmy = pUnit->GetArmy();
                if (pArmy == nullptr || pArmy->GetAgent() != this)
                {
                    continue;
                }
                CAIAgent* pTo = m_pGarrisonMinister;
                if (leads)
                {
                    CProvince const* const pLocation = pArmy->GetLocation();
                    CFront* const pHere = pLocation != nullptr ? pLocation->GetAIFront() : nullptr;
                    // The front at the army's location is preferred. Failing that, the first front
                    // whose stored owner area is the army's area is used; failing both, the
                    // garrison.
                    if (IsActiveFront(pHere) && pHere->GetCountry().GetID() == own.GetID() &&
                        pHere->GetNumFrontProvinces() > 0)
                    {
                        pTo = pHere;
                    }
                    else
                    {
                        COwnerArea const* const pArmyArea = pLocation != nullptr ? pLocation->GetOwnerArea() : nullptr;
                        for (CFront* pFront : m_Fronts)
                        {
                            if (pFront->GetNumFrontProvinces() > 0 && pFront->GetStoredOwnerArea() == pArmyArea)
                            {
                                pTo = pFront;
                                break;
                            }
                        }
                    }
                }
                if (pTo != nullptr)
                {
                    pTo->AssignArmy(*pArmy);
                }
            }
        }
        std::vector<CFront*> fronts;
        int32_t totalDivisions = 0;
        bool humanFront = false;
        for (CFront* pFront : m_Fronts)
        {
            // The area's fronts with provinces are collected, with their summed divisions and
            // whether any faces a human.
            if (pFront->GetNumFrontProvinces() > 0 && pAllied->IsPart(pFront->GetStoredOwnerArea()))
            {
                fronts.push_back(pFront);
                totalDivisions += pFront->CalcTotalDivs();
                humanFront = humanFront || pFront->FacesHuman();
            }
        }
        // Balancing follows only at war, and only with fronts. The hand-out above has already
        // happened either way.
        if (!atWar || fronts.empty())
        {
            continue;
        }
        std::vector<float> wanted(fronts.size());
        std::vector<float> scale(fronts.size());
        float m = 1.0f;
        float M = 1.0f;
        for (size_t index = 0; index < fronts.size(); ++index)
        {
            CFront* const pFront = fronts[index];
            float const q = CFront::CalcShareWeight(CountryOfCurrentGame(pFront->CalcMainEnemy()) != nullptr,
                                                    pFront->FacesHuman(), humanFront);
            // The scale is the larger of provinces + 2 and enemy divisions, at least 1. For
            // example, 3 provinces against 7 enemy divisions give 7; against 2 enemy divisions
            // they give 5.
            float s = static_cast<float>(std::max(pFront->GetNumFrontProvinces() + 2, pFront->GetEnemyDivisions()));
            s = std::max(s, 1.0f);
            wanted[index] = q;
            scale[index] = s;
        }
        for (size_t index = 0; index < fronts.size(); ++index)
        {
            fronts[index]->CalcTotalEnemyDivs();
            // Fill is divisions per scale per weight. `m` starts at 1, so only fills below 1
            // count; `M` is the divisions of the emptiest front.
            float const fill = static_cast<float>(fronts[index]->CalcTotalDivs()) / scale[index] / wanted[index];
            if (fill < m)
            {
                m = fill;
                M = static_cast<float>(fronts[index]->CalcTotalDivs());
            }
        }
        // The threshold rises with the worst fill: m = 0.4 gives t = 0.7, and with no front below
        // 1, t is 1.
        float t = 0.5f + 0.5f * m;
        M = std::max(M, 1.0f);
        float freed = 0.0f;
        // Release.
        for (size_t index = 0; index < fronts.size(); ++index)
        {
            CFront* const pFront = fronts[index];
            // Only fronts with more divisions than provinces release anything.
            if (pFront->CalcTotalDivs() <= pFront->GetNumFrontProvinces() || pFront->GetNumFrontProvinces() < 1)
            {
                continue;
            }
            float const k = 1.2f * wanted[index];
            // Each front releases its least needed army while it has more armies than provinces
            // and its divisions here per scale reach t·1.2·weight + 1. With weight 1, t = 0.7 and
            // scale 5, that bound is 1.84, so it needs at least 10 divisions here.
            while (static_cast<float>(pFront->CalcTotalDivsHere()) / scale[index] >= t * k + 1.0f &&
                   pFront->GetArmyList()->GetCount() > pFront->GetNumFrontProvinces())
            {
                CUnit* const pLeast = pFront->GetLeastNeededArmy();
                CArmy* const pArmy = pLeast != nullptr ? pLeast->GetArmy() : nullptr;
                if (pArmy == nullptr || m_pGarrisonMinister == nullptr)
                {
                    break;
                }
                float const divisions = static_cast<float>(pArmy->GetNumAISubUnits());
                m_pGarrisonMinister->AssignArmy(*pArmy);
                // A garrison that does not take the army moves nothing: the release ends.
                if (pFront->GetArmyList()->Find(pLeast).IsValid())
                {
                    break;
                }
                // Each release raises `t` by the freed divisions over `M` (capped at 1) and grows
                // `M`, so later fronts release less readily.
                freed += divisions;
                t += divisions / M;
                M += divisions;
                t = std::min(t, 1.0f);
            }
        }
        // Without divisions in the area's fronts there is nothing to share out or give back.
        if (totalDivisions == 0)
        {
            continue;
        }
        // `D` is the divisions counted before the release, so it is positive below.
        float const D = static_cast<float>(totalDivisions);
        // Reinforcement.
        for (size_t index = 0; index < fronts.size(); ++index)
        {
            CFront* const pFront = fronts[index];
            int32_t const length = pFront->GetNumFrontProvinces();
            if (length < 1)
            {
                continue;
            }
            float const divisions = static_cast<float>(pFront->CalcTotalDivs());
            // Fronts already at 0.95·weight·t of their scale get nothing.
            if (divisions / scale[index] >= 0.95f * wanted[index] * t)
            {
                continue;
            }
            // Need is weight·scale less the front's divisions. What may be drawn is (freed/D −
            // 0.2)·freed. For example, freed 10 with D 20 gives 3, while freed 4 with D 10 gives
            // 0.8, which truncates to 0.
            int32_t const need = airounding::Truncate(wanted[index] * scale[index] - divisions);
            int32_t avail = airounding::Truncate((freed / D - 0.2f) * freed);
            if (pFront->CalcTotalDivs() < length)
            {
                // A front thinner than its length may draw up to its gap, bounded by the whole
                // freed amount.
                avail = std::min(airounding::Truncate(freed), length - pFront->CalcTotalDivs());
            }
            int32_t const n = std::min(need, avail);
            if (n < 1)
            {
                // `break`, not `continue`: once one front can draw nothing, the later fronts get
                // nothing either.
                break;
            }
            if (m_pGarrisonMinister == nullptr)
            {
                break;
            }
            CUnitList supplied;
            // The garrison supplies forces near the front's first province. Each army supplied
            // joins the front and is moved to a randomly drawn front province; if no record is
            // drawn, it joins but is not moved.
            m_pGarrisonMinister->RequestForces(n, (*pFront->GetFrontProvinces().GetHead())->m_nProvince, &supplied);
            for (CUnit* pUnit : supplied)
            {
                CArmy* const pArmy = pUnit->GetArmy();
                if (pArmy == nullptr)
                {
                    continue;
                }
                int32_t draw = DrawComputerChoice(pFront->GetNumFrontProvinces());
                CFrontProvince const* pDrawn = nullptr;
                for (CFrontProvince const* pRecord : pFront->GetFrontProvinces())
                {
                    if (draw-- == 0)
                    {
                        pDrawn = pRecord;
                        break;
                    }
                }
                freed -= static_cast<float>(pArmy->GetNumAISubUnits());
                pFront->AssignArmy(*pArmy);
                if (CProvince* const pTarget = pDrawn != nullptr ? pDrawn->GetProvince() : nullptr)
                {
                    pFront->MoveUnit(*pArmy, *pTarget, 0);
                }
            }
        }
        // Return of idle armies.
        while (freed / D < 0.1f)
        {
            CFront* pBest = nullptr;
            float bestRatio = 0.0f;
            for (CFront* pFront : fronts)
            {
                float const base = static_cast<float>(
                    std::max(1, std::max(pFront->GetNumFrontProvinces(), pFront->GetEnemyDivisions())));
                float const ratio = static_cast<float>(pFront->CalcTotalDivs()) / base;
                if (pBest == nullptr || ratio > bestRatio)
                {
                    pBest = pFront;
                    bestRatio = ratio;
                }
            }
            // Giving back needs a ratio of at least 0.75 and at least two armies.
            if (pBest == nullptr || bestRatio < 0.75f || pBest->GetArmyList()->GetCount() < 2)
            {
                break;
            }
            CUnit* const pLeast = pBest->GetLeastNeededArmy();
            CArmy* const pArmy = pLeast != nullptr ? pLeast->GetArmy() : nullptr;
            // The least needed army stays when its divisions over the front's army count reach
            // 0.2. A 1-division army leaves a front of six armies (1/6), but not one of five
            // (1/5).
            if (pArmy == nullptr || m_pGarrisonMinister == nullptr ||
                static_cast<float>(pArmy->GetNumAISubUnits()) / static_cast<float>(pBest->GetArmyList()->GetCount()) >=
                    0.2f)
            {
                break;
            }
            float const divisions = static_cast<float>(pArmy->GetNumAISubUnits());
            m_pGarrisonMinister->AssignArmy(*pArmy);
            // A garrison that does not take the army ends the loop, as in the release.
            if (pBest->GetArmyList()->Find(pLeast).IsValid())
            {
                break;
            }
            freed += divisions;
        }
    }
}

int32_t CAIKing::RequestDivisions(int32_t n, CFront* pFront, int32_t province)
{
    CCountry* const pOwn = GetOwnCountry();
    CProvince* const pTarget = ProvinceOfCurrentGame(province);
    CMap const* const pMap = CMap::AccessInstance();
    // Missing country, front, province or map, or a front without provinces, gives 0.
    if (pOwn == nullptr || pFront == nullptr || pTarget == nullptr || pMap == nullptr ||
        pFront->GetNumFrontProvinces() == 0)
    {
        return 0;
    }
    COwnerArea const* const pArea = pTarget->GetOwnerArea();
    int32_t total = 0;
    int32_t garrison = 0;
    // Own armies in the target's owner area are counted, along with the garrison's share of them.
    // Province 0 is left out, as in the choice below.
    for (CUnit const* pUnit : pOwn->GetUnits())
    {
        CProvince const* const pLocation = pUnit->GetLocation();
        if (!pUnit->IsArmy() || pLocation == nullptr || pLocation->GetID() == 0 || pArea == nullptr ||
            pLocation->GetOwnerArea() != pArea)
        {
            continue;
        }
        total += pUnit->GetNumAISubUnits();
        if (pUnit->GetAgent() != nullptr && pUnit->GetAgent()->IsGarrison())
        {
            garrison += pUnit->GetNumAISubUnits();
        }
    }
    // Without any army in the area, nothing can be sent.
    if (total == 0)
    {
        return 0;
    }
    int32_t sent = 0;
    while (sent < n)
    {
        // Each round measures distances from one randomly drawn front province.
        int32_t draw = DrawComputerChoice(pFront->GetNumFrontProvinces());
        int32_t reference = 0;
        for (CFrontProvince const* pRecord : pFront->GetFrontProvinces())
        {
            if (draw-- == 0)
            {
                reference = pRecord->m_nProvince;
                break;
            }
        }
        CUnit* pBest = nullptr;
        float bestScore = 0.0f;
        int32_t const frontDivisions = pFront->CalcTotalDivs();
        for (CUnit* pUnit : pOwn->GetUnits())
        {
            CProvince* const pLocation = pUnit->GetLocation();
            CAIAgent* const pAgent = pUnit->GetAgent();
            int32_t const divisions = pUnit->GetNumAISubUnits();
            // Armies in combat, retreating, outside the area, already the front's, or that would
            // overshoot `n` are passed over.
            if (!pUnit->IsArmy() || pUnit->InCombat() || pUnit->IsRetreating() || pLocation == nullptr ||
                pLocation->GetID() == 0 || pLocation->GetOwnerArea() != pArea || pAgent == pFront ||
                sent + divisions > n)
            {
                continue;
            }
            // The lowest score wins. Map distance is penalised by 20 for a transport plan's army
            // and by 100 for another front's army.
            float score = pMap->GetDistance(pLocation->GetID(), reference).Get();
            if (pAgent != nullptr && pAgent->IsPlan() && pAgent->IsTransport())
            {
                score += 20.0f;
            }
            if (pAgent != nullptr && pAgent->IsGarrison())
            {
                // Garrison armies are held back when the garrison is at most a quarter of the
                // area's divisions (e.g. 5 of 20) and the front already has two divisions per
                // province.
                if (static_cast<float>(garrison) / static_cast<float>(total) <= 0.25f &&
                    frontDivisions >= 2 * pFront->GetNumFrontProvinces())
                {
                    continue;
                }
            }
            if (pAgent != nullptr && pAgent->IsFront())
            {
                auto* const pHolder = static_cast<CFront*>(pAgent);
                score += 100.0f;
                int32_t const left = pHolder->CalcTotalDivs() - divisions;
                // Another front keeps its army while it is younger than 120, while its force ratio
                // is not 1.25 times worse than this front's, while it would drop below one
                // division per province, or while the army is one of its last two in a front
                // province.
                if (pHolder->GetAge() < 120 ||
                    pFront->GetCurrentForceRatio() < 1.25f * pHolder->GetCurrentForceRatio() ||
                    left < pHolder->GetNumFrontProvinces() ||
                    (pLocation->IsFrontProvince(false) && pHolder->GetNrOfArmies(pLocation->GetID()) < 2))
                {
                    continue;
                }
                // When this front already has one division per province, the army is taken only if
                // the holder would face no more enemy divisions per remaining division than this
                // front faces now.
                if (frontDivisions >= pFront->GetNumFrontProvinces())
                {
                    float const own = frontDivisions == 0 ? 0.00001f : static_cast<float>(frontDivisions);
                    float const theirs = static_cast<float>(pHolder->GetEnemyDivisions()) / static_cast<float>(left);
                    if (theirs > static_cast<float>(pFront->GetEnemyDivisions()) / own)
                    {
                        continue;
                    }
                }
            }
            // Only a strictly lower score replaces the best, so on a tie the earlier army stays.
            if (pBest != nullptr && !(score < bestScore))
            {
                continue;
            }
            // A path is sought only when the army stands outside bad attrition; one in bad
            // attrition is taken without a path check. The cheaper score test runs first.
            if (!pLocation->IsBadAttritionProv(GetCountry()))
            {
                CPath path;
                if (!CPathFind().Find(pUnit, pLocation, pTarget, &path))
                {
                    continue;
                }
            }
            pBest = pUnit;
            bestScore = score;
        }
        CArmy* const pArmy = pBest != nullptr ? pBest->GetArmy() : nullptr;
        if (pArmy == nullptr)
        {
            // No candidate ends the loop, so fewer than `n` may be sent.
            break;
        }
        // `sent` grows before the handover is checked.
        sent += pArmy->GetNumAISubUnits();
        // A transport plan holding the army is cancelled before the front takes it.
        if (CAIAgent* const pAgent = pArmy->GetAgent(); pAgent != nullptr && pAgent->IsPlan() && pAgent->IsTransport())
        {
            pAgent->Cancel();
        }
        pFront->AssignArmy(*pArmy);
        // A front that takes no army would be offered the same army again.
        if (pArmy->GetAgent() != pFront)
        {
            break;
        }
        // Accepted armies are sent to the requested province, not to the drawn reference.
        pFront->MoveUnit(*pArmy, *pTarget, 0);
    }
    return sent;
}

int32_t CAIKing::CalcAllyDivNeed(COwnerArea* pArea)
{
    if (pArea == nullptr)
    {
        return 0;
    }
    CCountryTag const owner = pArea->GetOwner();
    CCountry const* const pOwner = CountryOfCurrentGame(owner);
    int32_t hostile = 0;
    // Only neighbours whose owner is at war with the area's owner count. A null neighbour, a
    // missing owner country or no relation skips the neighbour.
    for (CNeighborArea const* pNeighbour : pArea->GetNeighbors())
    {
        COwnerArea* const pOther = pNeighbour != nullptr ? pNeighbour->m_pArea : nullptr;
        CDiplomacyStatus const* const pRelation =
            pOther != nullptr && pOwner != nullptr ? pOwner->FindRelation(pOther->GetOwner()) : nullptr;
        if (pRelation == nullptr || !pRelation->HasWar())
        {
            continue;
        }
        for (CProvince* pProvince : pOther->GetProvinces())
        {
            // All army divisions in every province of such a neighbour area count as hostile.
            hostile += ArmyDivisionsIn(*pProvince);
        }
    }
    int32_t own = 0;
    for (CProvince* pProvince : pArea->GetProvinces())
    {
        // Divisions standing in the area count as its defence, together with armies of the
        // transport minister and of the area's owner that are headed for a province of the area.
        own += ArmyDivisionsIn(*pProvince);
    }
    auto const targetsArea = [pArea](CUnit const* pUnit) {
        // Non-army units never count toward the area.
        CArmy const* const pArmy = dynamic_cast<CArmy const*>(pUnit);
        CProvince const* const pTarget = pArmy != nullptr ? ProvinceOfCurrentGame(pArmy->GetTarget()) : nullptr;
        return pTarget != nullptr && pTarget->GetOwnerArea() == pArea;
    };
    if (m_pTransportMinister != nullptr && m_pTransportMinister->GetArmyList() != nullptr)
    {
        for (CUnit const* pUnit : *m_pTransportMinister->GetArmyList())
        {
            if (targetsArea(pUnit))
            {
                own += pUnit->GetNumAISubUnits();
            }
        }
    }
    if (pOwner != nullptr)
    {
        for (CUnit const* pUnit : pOwner->GetUnits())
        {
            if (targetsArea(pUnit))
            {
                own += pUnit->GetNumAISubUnits();
            }
        }
    }
    // The need is 1.5·hostile less own, rounded half to even. For example, hostile 7 and own 6
    // give 4.5, which rounds to 4, while hostile 5 and own 4 give 3.5, which rounds to 4.
    return airounding::RoundHalfEven(static_cast<double>(hostile) * 1.5 - static_cast<double>(own));
}
