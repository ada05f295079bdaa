// CAITransportPlan: walks one army to the coast, boards it on a fleet the king finds, sails and lands it.
#include "game/ai/aitransport.h"

#include "game/ai/aiking.h"
#include "game/ai/aisea.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// A plan valued below this is not made.
constexpr float TRANSPORT_PLAN_DISCARD = -0.1f;

// True only when both the province and the unit's location exist and share an id, so a null load
// province never counts as reached.
bool StandsOn(CUnit const& unit, CProvince const* pProvince)
{
    return pProvince != nullptr && unit.GetLocation() != nullptr && unit.GetLocation()->GetID() == pProvince->GetID();
}
} // namespace

// The path is made here and never set to null, so GetPath may always dereference it.
CAITransportPlan::CAITransportPlan(CAIKing& king)
    : CAIMilitaryPlan(king)
    , m_pPath(std::make_unique<CPath>())
{
}

CAITransportPlan::~CAITransportPlan() = default;

// Values the plan through the base evaluation, then sets -1 when the own country's capacity
// (GetTPC) is below the army's weight, when the army rides a fleet held by another agent, or when
// no path from the start is found. Later checks never undo an earlier -1. A value already below
// the discard threshold returns at once and leaves the path untouched.
void CAITransportPlan::Evaluate(CArmy& army, CProvince& target)
{
    CAIMilitaryPlan::Evaluate(target, nullptr);
    if (GetValue() < TRANSPORT_PLAN_DISCARD)
    {
        return;
    }
    CCountry const* const pOwn = CountryOfCurrentGame(GetCountry());
    if (pOwn == nullptr || pOwn->GetUnits().GetTPC() < army.GetWeight())
    {
        SetValue(-1.0f);
    }
    CNavy* const pCarrier = army.GetLoadedOn();
    if (pCarrier != nullptr && army.GetAgent() != pCarrier->GetAgent())
    {
        SetValue(-1.0f);
    }
    // A loaded army's route starts where its carrier lies.
    CProvince* const pStart = pCarrier != nullptr ? pCarrier->GetLocation() : army.GetLocation();
    m_pPath->RemoveAll();
    if (pStart == nullptr || !CPathFind::Find(GetCountry(), pStart, &target, m_pPath.get()))
    {
        // On failure the path is cleared, so an empty path is the sign of no route.
        m_pPath->RemoveAll();
    }
    // The path is non-empty only when pStart was found, so pStart is not null here. The start is
    // dropped: for start A and found path A, B, C the stored path is B, C.
    if (!m_pPath->IsEmpty() && *m_pPath->GetHead() == pStart->GetID())
    {
        m_pPath->RemoveHead();
    }
    if (m_pPath->IsEmpty())
    {
        SetValue(-1.0f);
    }
}

// A loaded army goes straight to unloading with its carrier. Otherwise the army is ordered over
// the land steps up to the first sea zone, which becomes the load province where a fleet sized to
// the army's weight is requested. Example: path B (land), C (sea), D (land) orders the army to B,
// sets C and requests a fleet there.
void CAITransportPlan::Start(CArmy& army)
{
    m_pLoadProvince = nullptr;
    CAIMilitaryPlan::Start();
    AcceptUnit(army);
    CAIKing* const pKing = GetKing();
    if (CNavy* const pCarrier = army.GetLoadedOn())
    {
        AcceptUnit(*pCarrier);
        if (m_pPath->IsEmpty())
        {
            Finish();
            return;
        }
        StartUnload();
        Tick(3);
        return;
    }
    if (m_pPath->IsEmpty())
    {
        Finish();
        return;
    }
    bool first = true;
    for (int32_t const id : *m_pPath)
    {
        CProvince* const pStep = aisea::ProvinceAt(id);
        if (pStep == nullptr)
        {
            break;
        }
        if (aisea::IsSea(pStep))
        {
            // A sea zone as the very first step lies next to the army's start, so a march in
            // progress is stopped.
            if (first && army.IsMoving())
            {
                StopUnit(army);
            }
            m_pLoadProvince = pStep;
            break;
        }
        army.PerformAction(pStep, false);
        first = false;
    }
    if (m_pLoadProvince != nullptr && pKing != nullptr)
    {
        m_bLoading = true;
        pKing->RequestFleet(*this, 0.0f, army.GetWeight(), *m_pLoadProvince, static_cast<LeaderType>(1));
    }
    else
    {
        // With no sea on the path, NotifyArmyMoved finishes the plan once the army stops.
        m_bLoading = false;
    }
    Tick(1);
}

bool CAITransportPlan::AssignArmy(CArmy& army)
{
    AcceptUnit(army);
    return true;
}

// Losing the last army cancels a running plan; after it has finished or been cancelled only the
// removal happens.
void CAITransportPlan::DetachArmy(CArmy& army)
{
    m_Armies.Remove(&army);
    if (IsStarted() && !IsCanceled() && !IsFinished() && m_Armies.IsEmpty())
    {
        Cancel();
    }
}

// A fleet that neither stands on nor can reach the load province is rejected. One offered before
// the plan started is refused without being rejected or taken. An accepted fleet is merged, then
// handled as arrived at once or sent to the load province.
bool CAITransportPlan::AssignFleet(CNavy& navy)
{
    CPath path;
    bool const there = StandsOn(navy, m_pLoadProvince);
    bool const reachable = there || (m_pLoadProvince != nullptr && navy.GetLocation() != nullptr &&
                                     CPathFind().Find(&navy, navy.GetLocation(), m_pLoadProvince, &path));
    if (!reachable)
    {
        RejectUnit(navy);
        return false;
    }
    if (!IsStarted())
    {
        return false;
    }
    AcceptUnit(navy);
    MergeFleet(navy);
    if (there)
    {
        NotifyFleetMoved(navy);
    }
    else
    {
        navy.PerformAction(m_pLoadProvince, false);
    }
    return true;
}

void CAITransportPlan::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

// All fleets are merged into the first so that a single fleet carries the army. The loop runs over
// a copy, so changes to m_Fleets during the calls leave it intact.
void CAITransportPlan::NotifyTick()
{
    if (m_Fleets.IsEmpty())
    {
        // With no fleet left the army cannot be carried.
        Cancel();
        return;
    }
    if (m_Fleets.GetCount() > 1)
    {
        CUnit* const pFirst = *m_Fleets.GetHead();
        CUnitList others;
        for (CUnit* pOther : m_Fleets)
        {
            if (pOther != pFirst)
            {
                others.Append(pOther);
            }
        }
        MergeTheseUnits(*pFirst, &others, true);
        m_Fleets.RemoveAll();
        m_Fleets.Append(pFirst);
    }
    bool unload = false;
    bool load = false;
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr)
        {
            continue;
        }
        // Unloading starts when, after loading ended, a fleet with troops aboard lies still.
        // Loading is tried while the fleet is still empty.
        unload = unload || (!m_bLoading && pFleet->HasTroopsOn() && !pFleet->IsMoving());
        load = load || (m_bLoading && !pFleet->HasTroopsOn());
        // A loading fleet that stopped elsewhere and is out of combat is sent back to the load
        // province.
        if (m_bLoading && m_pLoadProvince != nullptr && !StandsOn(*pFleet, m_pLoadProvince) && !pFleet->IsMoving() &&
            !pFleet->InCombat())
        {
            pFleet->PerformAction(m_pLoadProvince, false);
        }
    }
    if (unload)
    {
        StartUnload();
    }
    if (load)
    {
        TryLoad();
    }
    // Only a plan still started after the steps above, which may cancel or finish it, asks for the
    // next tick.
    if (IsStarted())
    {
        Tick(1);
    }
}

// Acts only once the army has stopped. After loading ended, a stop means it landed and the plan
// finishes. While loading, an army aboard starts the voyage and one still ashore tries to board.
void CAITransportPlan::NotifyArmyMoved(CArmy& army)
{
    if (army.IsMoving())
    {
        return;
    }
    if (!m_bLoading)
    {
        Finish();
        return;
    }
    if (army.IsLoaded())
    {
        StartUnload();
    }
    else
    {
        TryLoad();
    }
}

// Losing every army cancels the plan, since nothing is left to carry.
void CAITransportPlan::NotifyFleetMoved(CNavy& navy)
{
    if (m_Armies.IsEmpty())
    {
        Cancel();
        return;
    }
    if (m_Fleets.GetCount() > 1)
    {
        MergeFleet(navy);
    }
    if (navy.IsMoving())
    {
        return;
    }
    if (m_bLoading)
    {
        TryLoad();
    }
    else
    {
        TryUnload();
    }
}

// Boarding needs the head fleet to stand on the load province and to be able to take the head
// army. The army is then ordered into that sea zone and the fleet request is marked fulfilled.
void CAITransportPlan::TryLoad()
{
    if (m_Fleets.IsEmpty() || m_Armies.IsEmpty())
    {
        return;
    }
    CUnit* const pArmy = *m_Armies.GetHead();
    CNavy* const pFleet = (*m_Fleets.GetHead())->GetNavy();
    if (pFleet == nullptr || !StandsOn(*pFleet, m_pLoadProvince) || !pFleet->CanLoad(pArmy))
    {
        return;
    }
    if (!pArmy->IsMoving())
    {
        pArmy->PerformAction(m_pLoadProvince, false);
    }
    if (CAIRequest* const pRequest = GetRequest(AI_RESOURCE_FLEET))
    {
        pRequest->SetFullfilled();
    }
}

// Sails from the step after the load province up to the first land step, which becomes the landing
// province. When the load province is unset or not on the path, the walk starts at the path's
// head. Example: path B, C (sea), E (sea), D (land) with load C orders the fleet to E and makes D
// the landing. With path B, C, D the next step D is land, so unloading is tried at once.
void CAITransportPlan::StartUnload()
{
    auto position = m_pPath->begin();
    if (m_pLoadProvince != nullptr)
    {
        while (position != m_pPath->end() && *position != m_pLoadProvince->GetID())
        {
            ++position;
        }
        if (position != m_pPath->end())
        {
            ++position;
        }
        else
        {
            position = m_pPath->begin();
        }
    }
    bool const landNext = position != m_pPath->end() && aisea::IsLand(aisea::ProvinceAt(*position));
    bool first = true;
    for (; position != m_pPath->end(); ++position)
    {
        CProvince* const pStep = aisea::ProvinceAt(*position);
        if (pStep == nullptr)
        {
            break;
        }
        if (aisea::IsLand(pStep))
        {
            m_pLoadProvince = pStep;
            break;
        }
        m_Fleets.AddMovementTo(pStep, first);
        first = false;
    }
    // From here on m_pLoadProvince holds the landing province.
    m_bLoading = false;
    if (landNext)
    {
        TryUnload();
    }
}

// While armies are aboard, each is ordered ashore once the first has stopped and the landing lies
// on the path. With no army left, the empty fleet heads to the landing's port sea zone or, without
// a port, to a sea neighbour.
void CAITransportPlan::TryUnload()
{
    if (!m_Armies.IsEmpty())
    {
        CUnit* const pFirst = *m_Armies.GetHead();
        if (pFirst->IsMoving() || m_pLoadProvince == nullptr || !m_pPath->Find(m_pLoadProvince->GetID()).IsValid())
        {
            return;
        }
        for (CUnit* pArmy : CList<CUnit*>(m_Armies))
        {
            pArmy->PerformAction(m_pLoadProvince, false);
        }
        return;
    }
    if (m_pLoadProvince == nullptr)
    {
        Cancel();
        return;
    }
    int32_t zone = m_pLoadProvince->GetPort() != nullptr ? m_pLoadProvince->GetPort()->GetSeaZone() : 0;
    if (zone == 0)
    {
        for (int32_t index = 0; index < aisea::NeighbourCount(*m_pLoadProvince); ++index)
        {
            int32_t const neighbour = aisea::Neighbour(*m_pLoadProvince, index);
            // Each sea neighbour overwrites the previous one, so the one with the highest index
            // wins.
            zone = aisea::IsSea(aisea::ProvinceAt(neighbour)) ? neighbour : zone;
        }
    }
    if (CProvince* const pZone = aisea::ProvinceAt(zone))
    {
        m_Fleets.AddMovementTo(pZone, true);
    }
}

void CAITransportPlan::Cleanup()
{
    // Finishing: the flag is set already, so giving the army away does not cancel the plan.
    CAIKing* const pKing = GetKing();
    // Only a finished plan hands units on here: the army to the parent agent, the fleets to the
    // king.
    if (IsFinished())
    {
        if (CAIAgent* const pParent = GetParent())
        {
            GiveUnits(*pParent, CList<CUnit*>(m_Armies));
        }
        if (pKing != nullptr)
        {
            GiveUnits(*pKing, CList<CUnit*>(m_Fleets));
        }
    }
    CAIMilitaryPlan::Cleanup();
}

void CAITransportPlan::Cancel()
{
    CAIKing* const pKing = GetKing();
    // The lists are copied before the base cancel, so the units handed on are those held at the
    // call. They go to the king only while it has started, fleets first.
    CList<CUnit*> const fleets(m_Fleets);
    CList<CUnit*> const armies(m_Armies);
    CAIMilitaryPlan::Cancel();
    if (pKing != nullptr && pKing->IsStarted())
    {
        GiveUnits(*pKing, fleets);
        GiveUnits(*pKing, armies);
    }
    // What went to another agent leaves the lists, so that the ended plan keeps no unit that may be deleted later.
    for (CUnitList* pList : { &m_Fleets, &m_Armies })
    {
        for (CUnit* pUnit : CList<CUnit*>(*pList))
        {
            if (pUnit->GetAgent() != this)
            {
                pList->Remove(pUnit);
            }
        }
    }
}
