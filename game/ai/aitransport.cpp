// CAITransportMinister: staging provinces, transport stops, invasions launched, armies embarked and landed.
#include "game/ai/aitransport.h"

#include <algorithm>

#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/aisea.h"
#include "game/commands/unitcommands.h"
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
// The minister's own value among the plans.
constexpr float TRANSPORT_MINISTER_VALUE = 50.0f;
// Search limits.
constexpr float STAGING_FAR_AWAY = 10000000.0f;
// This is the starting value of the nearest-friendly-port search in GetBaseClosestTo; a port whose
// zone lies this far or farther is never chosen.
constexpr float HOMEPORT_FAR_AWAY = 99999999.0f;
// This is the starting value of the embarkation search in HandleArmies; provinces at this
// straight-line distance or more are never picked.
constexpr float EMBARK_FAR_AWAY = 100000.0f;
// This is the floor of the landing score: any candidate scoring above it, even after penalties,
// can be picked.
constexpr float LANDING_NO_SCORE = -100000.0f;
// The value lies below any ratio FindTransportFleet computes, so the first eligible fleet is
// always taken.
constexpr int32_t FIND_FLEET_NO_RATIO = -10000;
// Armies of more regiments are split when an invasion is launched; small ones are topped up to this.
constexpr int32_t INVASION_ARMY_SIZE = 3;
// An invasion uses at most this many landing provinces, and never more than the number of armies
// launched.
constexpr int32_t MAX_LANDINGS = 5;
// The landing in use changes once more than this many regiments have been sent to it.
constexpr int32_t LANDING_REGIMENT_LIMIT = 99;
// Ships below this share of strength (in hundredths) are damaged.
constexpr int32_t DAMAGED_PERCENT = 33;
// Invasion armies whose average morale falls below this value are released.
constexpr float INVASION_MORALE = 0.5f;

// Naval access is granted to every country in every sea zone.
bool HasNavalAccessBetween(int32_t /*from*/, int32_t /*to*/)
{
    // Because this always holds, every access check in the minister passes, and aisea::HasSeaRoute
    // is the test that rules out unconnected seas.
    return true;
}

// A unit without a location never stands anywhere.
bool StandsInProvince(CUnit const& unit, int32_t province)
{
    return unit.GetLocation() != nullptr && unit.GetLocation()->GetID() == province;
}

// Throughout the minister, 0 stands for "no province" in id results.
int32_t LocationOf(CUnit const& unit)
{
    return unit.GetLocation() != nullptr ? unit.GetLocation()->GetID() : 0;
}

int32_t DestinationOf(CUnit const& unit)
{
    CProvince const* const pDestination = unit.GetFinalDestination();
    return pDestination != nullptr ? pDestination->GetID() : 0;
}

// This is the mean strength over the AI working list; an empty army gives 0 instead of dividing by
// zero.
float AverageRegimentStrength(CUnit const& army)
{
    int32_t count = 0;
    float total = 0.0f;
    for (CSubUnit const* pRegiment : army.GetAISubUnits())
    {
        total += pRegiment->GetStrength().Get();
        ++count;
    }
    return count > 0 ? total / static_cast<float>(count) : 0.0f;
}
} // namespace

CAITransportMinister::CAITransportMinister(CAIKing& king)
    : CAIPlan(king)
{
}

CAITransportMinister::~CAITransportMinister() = default;

// The result may be null outside a running game, so callers check it.
CCountry* CAITransportMinister::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

void CAITransportMinister::Start()
{
    // The value is fixed at TRANSPORT_MINISTER_VALUE once the plan starts, and the first tick is
    // requested one step ahead.
    CAIPlan::Start();
    SetValue(TRANSPORT_MINISTER_VALUE);
    Tick(1);
}

void CAITransportMinister::NotifyTick()
{
    // MainLoop runs on every notification, and one more tick is requested after it.
    MainLoop();
    Tick(1);
}

void CAITransportMinister::Cleanup()
{
    CAIKing* const pKing = GetKing();
    // A copy is walked because entries are removed. After the escorts are handed back, the stop
    // and staging records are dropped before the base cleanup.
    for (CUnit* pUnit : CList<CUnit*>(m_EscortFleets))
    {
        m_EscortFleets.Remove(pUnit);
        m_Fleets.Remove(pUnit);
        if (CNavy* const pNavy = pUnit->GetNavy(); pNavy != nullptr && pKing != nullptr)
        {
            pKing->AssignFleet(*pNavy);
            // A fleet the king leaves where it is goes to the admiral with the king's next look at the units.
            if (pNavy->GetAgent() == this)
            {
                pNavy->SetAgent(nullptr);
            }
        }
    }
    m_TransportStops.clear();
    m_StagingProvs.clear();
    CAIPlan::Cleanup();
}

bool CAITransportMinister::AssignArmy(CArmy& army)
{
    // Before Start nothing is taken. An army already held is not accepted twice, yet the call
    // still reports success.
    if (!IsStarted())
    {
        return false;
    }
    if (!m_Armies.Find(&army).IsValid())
    {
        AcceptUnit(army);
    }
    return true;
}

void CAITransportMinister::DetachArmy(CArmy& army)
{
    // Clearing staging, target and invasion means the army leaves with no transport orders left on
    // it.
    m_Armies.Remove(&army);
    army.SetStagingProvince(0);
    army.SetTarget(0);
    army.SetInvasion(false);
}

bool CAITransportMinister::AssignFleet(CNavy& navy)
{
    if (!IsStarted())
    {
        return false;
    }
    // No membership test is made before AcceptUnit, unlike in AssignArmy.
    AcceptUnit(navy);
    return true;
}

void CAITransportMinister::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
    m_EscortFleets.Remove(&navy);
}

void CAITransportMinister::ReturnUnits()
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    // Copies of the lists are handed over, so the handover walks lists that do not change under
    // it.
    GiveUnits(*pKing, CList<CUnit*>(m_Armies));
    GiveUnits(*pKing, CList<CUnit*>(m_Fleets));
}

void CAITransportMinister::ReleaseArmy(CArmy& army)
{
    // Without a king the army is only detached.
    DetachArmy(army);
    if (CAIKing* const pKing = GetKing())
    {
        pKing->AssignArmy(army);
    }
}

// Queries

bool CAITransportMinister::IsStagingProv(int32_t province) const
{
    // The records read here are rebuilt by MainLoop every tick, so between ticks they reflect the
    // last tick's armies.
    return std::any_of(m_StagingProvs.begin(), m_StagingProvs.end(),
                       [province](CStagingProv const& staging) { return staging.m_nProvince == province; });
}

bool CAITransportMinister::IsInvading(int32_t province) const
{
    for (CUnit const* pUnit : m_Armies)
    {
        // An army counts as invading the province as soon as its target is set to it, whether or
        // not it has sailed.
        if (CArmy const* const pArmy = const_cast<CUnit*>(pUnit)->GetArmy(); pArmy != nullptr && pArmy->GetTarget() == province)
        {
            return true;
        }
    }
    return false;
}

bool CAITransportMinister::IsInvadingArea(COwnerArea const* pArea) const
{
    for (CUnit const* pUnit : m_Armies)
    {
        CArmy const* const pArmy = const_cast<CUnit*>(pUnit)->GetArmy();
        // Each army's target is matched by its owner area, so any target within the area counts.
        CProvince const* const pTarget = pArmy != nullptr && pArmy->GetTarget() > 0 ? aisea::ProvinceAt(pArmy->GetTarget())
                                                                                   : nullptr;
        if (pTarget != nullptr && pTarget->GetOwnerArea() == pArea)
        {
            return true;
        }
    }
    return false;
}

int32_t CAITransportMinister::GetLoadZone(int32_t province)
{
    // The zone returned is the province's first sea neighbour in adjacency order; sea provinces,
    // unknown ids and landlocked land give 0. Example: neighbours land 12, sea 1300 and sea 1301
    // give 1300.
    CProvince const* const pProvince = province > 0 ? aisea::ProvinceAt(province) : nullptr;
    if (!aisea::IsLand(pProvince))
    {
        return 0;
    }
    for (int32_t index = 0; index < aisea::NeighbourCount(*pProvince); ++index)
    {
        int32_t const neighbour = aisea::Neighbour(*pProvince, index);
        if (aisea::IsSea(aisea::ProvinceAt(neighbour)))
        {
            return neighbour;
        }
    }
    return 0;
}

bool CAITransportMinister::IsChartedLanding(CCountryTag const& country, int32_t province)
{
    CProvince const* const pLand = aisea::ProvinceAt(province);
    CProvince const* const pZone = aisea::ProvinceAt(GetLoadZone(province));
    // Both the land province and its load zone must be discovered by the country, so a landlocked
    // province never qualifies.
    return pLand != nullptr && pZone != nullptr && pLand->IsDiscovered(country) && pZone->IsDiscovered(country);
}

int32_t CAITransportMinister::GetTargetProv(CArmy const& army)
{
    int32_t const staging = army.GetStagingProvince();
    // The staging province comes first until the army stands in it, then the target. Example: with
    // staging 40 and target 90, an army at 30 gets 40 and an army at 40 gets 90; with staging 0 it
    // gets 90.
    return staging > 0 && !StandsInProvince(army, staging) ? staging : army.GetTarget();
}

CTransportStop* CAITransportMinister::GetTransportStop(int32_t province)
{
    // The search is linear by province; a pointer it returns may be invalidated when StopAt
    // appends a new stop.
    for (CTransportStop& stop : m_TransportStops)
    {
        if (stop.m_nProvince == province)
        {
            return &stop;
        }
    }
    return nullptr;
}

int32_t CAITransportMinister::GetCapacityAtStop(int32_t province)
{
    CTransportStop const* const pStop = GetTransportStop(province);
    // A province without a stop offers no capacity.
    return pStop != nullptr ? pStop->m_nCapacity : 0;
}

CTransportStop& CAITransportMinister::StopAt(int32_t province)
{
    // This is a find-or-create: a new stop starts with capacity and demand 0, and the returned
    // reference follows the same rule as GetTransportStop's pointer.
    if (CTransportStop* const pStop = GetTransportStop(province))
    {
        return *pStop;
    }
    m_TransportStops.push_back(CTransportStop{ province, 0, 0 });
    return m_TransportStops.back();
}

CStagingProv* CAITransportMinister::FindStaging(int32_t province)
{
    for (CStagingProv& staging : m_StagingProvs)
    {
        if (staging.m_nProvince == province)
        {
            return &staging;
        }
    }
    return nullptr;
}

bool CAITransportMinister::InStagingProv(CNavy const& navy) const
{
    // A fleet in a staging province counts only when every army assigned there has arrived
    // (present equals assigned); such a fleet is left for that invasion.
    for (CStagingProv const& staging : m_StagingProvs)
    {
        if (StandsInProvince(navy, staging.m_nProvince) && staging.m_nTroopsPresent == staging.m_nTroopsAssigned)
        {
            return true;
        }
    }
    return false;
}

bool CAITransportMinister::IsFleetLoading(CNavy const& navy) const
{
    // A fleet at sea counts as loading while any held army is moving with the fleet's sea zone as
    // its final destination, which is the boarding move EmbarkArmies orders.
    if (!aisea::IsSea(navy.GetLocation()))
    {
        return false;
    }
    for (CUnit const* pArmy : m_Armies)
    {
        if (pArmy->IsMoving() && DestinationOf(*pArmy) == LocationOf(navy))
        {
            return true;
        }
    }
    return false;
}

bool CAITransportMinister::IsFleetUnloading(CNavy const& navy) const
{
    // A fleet at sea counts as unloading while any unit on board is moving, as in the landing move
    // HandleArmies orders.
    if (!aisea::IsSea(navy.GetLocation()))
    {
        return false;
    }
    for (CUnit const* pArmy : const_cast<CNavy&>(navy).GetUnitsOnBoard())
    {
        if (pArmy->IsMoving())
        {
            return true;
        }
    }
    return false;
}

bool CAITransportMinister::IsShuttlingOffStaging(CNavy const& navy, int32_t staging)
{
    // This matches the empty fleet LaunchInvasionFrom sends from the staging port to that port's
    // load zone, so such a fleet still serves the next staged army.
    int32_t const boarding = GetLoadZone(staging);
    return boarding > 0 && !navy.HasTroopsOn() && StandsInProvince(navy, staging) && navy.IsMoving() &&
           DestinationOf(navy) == boarding;
}

int32_t CAITransportMinister::FindTransportFleet() const
{
    // The ratio uses integer division, so it is 1 only when every ship is a transport: 4 of 4
    // gives 1, while 3 of 4 gives 0. Moving fleets and fleets without transports are skipped; the
    // first fleet of the best ratio wins, and its location is returned, or 0 if none qualifies.
    int32_t best = 0;
    int32_t bestRatio = FIND_FLEET_NO_RATIO;
    for (CUnit const* pFleet : m_Fleets)
    {
        int32_t const transports = aisea::CountTransports(*pFleet);
        int32_t const ships = pFleet->GetNumAISubUnits();
        if (transports <= 0 || pFleet->IsMoving() || ships <= 0)
        {
            continue;
        }
        int32_t const ratio = transports / ships;
        if (ratio > bestRatio)
        {
            bestRatio = ratio;
            best = LocationOf(*pFleet);
        }
    }
    return best;
}

CID CAITransportMinister::CreateNewFleet(int32_t province)
{
    // The fleet does not exist yet when the id is returned; the id waits in m_PendingFleets until
    // MainLoop finds the unit and adopts it.
    CID const id = CReferenceObject::GetUniqueID();
    if (CAIKing* const pKing = GetKing())
    {
        pKing->CreateFleetProperly(id, aisea::ProvinceAt(province));
    }
    m_PendingFleets.Append(id);
    return id;
}

CID CAITransportMinister::CreateNewArmy(int32_t province, CCountry* /*pCountry*/)
{
    // The army is not recorded here: callers append an SCreatingArmyStructure with the orders that
    // MainLoop restores once the army appears.
    CID const id = CReferenceObject::GetUniqueID();
    if (CAIKing* const pKing = GetKing())
    {
        pKing->CreateArmyProperly(id, aisea::ProvinceAt(province));
    }
    return id;
}

void CAITransportMinister::SplitFleet(CNavy& navy, int32_t count)
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr || count <= 0)
    {
        return;
    }
    // Up to count transport ships move into a new fleet at the same place, and other ships stay
    // behind. The new fleet is requested even when no transport ends up moved, and a copy of the
    // working list is walked while ships are reassigned.
    CID const id = CreateNewFleet(LocationOf(navy));
    int32_t moved = 0;
    for (CSubUnit* pShip : CList<CSubUnit*>(navy.GetAISubUnits()))
    {
        if (moved >= count)
        {
            break;
        }
        if (aisea::IsTransportShip(pShip))
        {
            pKing->AssignSubUnitProperly(id, pShip);
            ++moved;
        }
    }
}

CList<CArmy*> CAITransportMinister::CarriedArmies(CNavy& navy)
{
    // Only army units on board are listed.
    CList<CArmy*> armies;
    for (CUnit* pUnit : navy.GetUnitsOnBoard())
    {
        if (CArmy* const pArmy = pUnit->GetArmy())
        {
            armies.Append(pArmy);
        }
    }
    return armies;
}

bool CAITransportMinister::IsSailing(CUnit const& fleet) const
{
    return SailingTo(fleet) > 0;
}

int32_t CAITransportMinister::SailingTo(CUnit const& fleet) const
{
    // Orders given this tick take precedence, so a fleet sent this tick counts as sailing there
    // whether or not its own movement state shows it yet; otherwise a moving fleet's final
    // destination is used.
    for (auto const& [pFleet, destination] : m_SailingThisTick)
    {
        if (pFleet == &fleet)
        {
            return destination;
        }
    }
    return fleet.IsMoving() ? DestinationOf(fleet) : 0;
}

int32_t CAITransportMinister::SeaPosition(CUnit const& unit)
{
    int32_t const at = LocationOf(unit);
    // A unit in a land province is placed at that province's load zone (0 if landlocked); a unit
    // at sea is placed at its own zone.
    return aisea::IsLand(unit.GetLocation()) ? GetLoadZone(at) : at;
}

int32_t CAITransportMinister::MoveTransportFleet(CNavy& navy, int32_t province)
{
    // An unloading fleet is never moved. A successful order is remembered for SailingTo; when the
    // order fails, every carried army this minister holds is released.
    if (IsFleetUnloading(navy))
    {
        return MOVE_CANNOT_MOVE;
    }
    CProvince* const pTo = aisea::ProvinceAt(province);
    int32_t const result = pTo != nullptr ? MoveFleet(navy, *pTo, 0) : static_cast<int32_t>(MOVE_NO_PATH);
    if (result == MOVE_ORDERED)
    {
        m_SailingThisTick.emplace_back(&navy, province);
    }
    if (result != MOVE_ORDERED && navy.HasTroopsOn())
    {
        for (CArmy* pArmy : CarriedArmies(navy))
        {
            if (pArmy->GetAgent() == this)
            {
                ReleaseArmy(*pArmy);
            }
        }
    }
    return result;
}

int32_t CAITransportMinister::GetBaseClosestTo(CNavy const& navy) const
{
    // Friendly means the own country or an ally. A fleet already in a friendly-owned port stays
    // there; otherwise the friendly-controlled port whose load zone is nearest by sea wins, and
    // the home area's best port is the fallback when none is reachable.
    CCountry const* const pOwn = OwnCountry();
    CProvince const* const pLocation = navy.GetLocation();
    if (pOwn == nullptr || pLocation == nullptr)
    {
        return 0;
    }
    auto const friendly = [this, pOwn](CCountryTag const& tag) {
        if (tag.GetID() == GetCountry().GetID())
        {
            return true;
        }
        CDiplomacyStatus const* const pRelation = pOwn->FindRelation(tag);
        return pRelation != nullptr && pRelation->HasAlliance();
    };
    if (aisea::IsLand(pLocation) && pLocation->HasPort() && friendly(pLocation->GetOwner()))
    {
        return pLocation->GetID();
    }
    int32_t const from = SeaPosition(navy);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    int32_t best = 0;
    float bestDistance = HOMEPORT_FAR_AWAY;
    if (pGame != nullptr)
    {
        for (CProvince* pPort : pGame->GetProvinces())
        {
            // Ports are matched by controller here, while the current location above is matched by
            // owner.
            if (pPort == nullptr || !aisea::IsLand(pPort) || !pPort->HasPort() || !friendly(pPort->GetController()))
            {
                continue;
            }
            int32_t const zone = GetLoadZone(pPort->GetID());
            if (zone <= 0 || !HasNavalAccessBetween(zone, from) || !aisea::HasSeaRoute(zone, from))
            {
                continue;
            }
            // Distance runs from the port's zone to the fleet's sea position; since only a
            // strictly smaller distance wins, the earliest port in the game's list wins ties.
            float const distance = aisea::NavalDistance(zone, from);
            if (distance < bestDistance)
            {
                best = pPort->GetID();
                bestDistance = distance;
            }
        }
    }
    if (best == 0 && pOwn->GetHomeArea() != nullptr)
    {
        best = pOwn->GetHomeArea()->GetBestPort();
    }
    return best;
}

bool CAITransportMinister::ShouldReturnToBase(CNavy& navy)
{
    // The tests run in a fixed order and the first that decides returns. A fleet goes home when no
    // armies are held, or when it is empty, nobody is boarding it, and every held army is already
    // loaded.
    if (m_Armies.IsEmpty())
    {
        return true;
    }
    if (!navy.HasTroopsOn() && !IsFleetLoading(navy))
    {
        bool allLoaded = true;
        for (CUnit const* pUnit : m_Armies)
        {
            allLoaded = allLoaded && const_cast<CUnit*>(pUnit)->GetArmy() != nullptr &&
                        const_cast<CUnit*>(pUnit)->GetArmy()->IsLoaded();
        }
        if (allLoaded)
        {
            return true;
        }
    }
    // A carrying fleet stays while any of its armies fights or moves. It goes home when an army is
    // not this minister's or has no load zone to sail to, and it releases a weak invasion army
    // before going home.
    if (navy.HasTroopsOn())
    {
        CList<CArmy*> const carried = CarriedArmies(navy);
        for (CArmy const* pArmy : carried)
        {
            if (pArmy->InCombat() || pArmy->IsMoving())
            {
                return false;
            }
        }
        for (CArmy* pArmy : carried)
        {
            if (pArmy->GetAgent() != this || GetLoadZone(GetTargetProv(*pArmy)) <= 0)
            {
                return true;
            }
            if (pArmy->IsInvasion() && pArmy->GetAverageMorale().Get() < INVASION_MORALE)
            {
                ReleaseArmy(*pArmy);
                return true;
            }
        }
        return false;
    }
    bool const atSea = aisea::IsSea(navy.GetLocation());
    // An empty fleet at sea with transports waits for any held army that is walking to its zone.
    if (atSea && aisea::CountTransports(navy) > 0)
    {
        for (CUnit const* pArmy : m_Armies)
        {
            if (pArmy->IsMoving() && DestinationOf(*pArmy) == LocationOf(navy))
            {
                return false;
            }
        }
    }
    for (CSubUnit const* pShip : navy.GetAISubUnits())
    {
        float const strength = pShip->GetStrength().Get();
        float const morale = pShip->GetMorale().Get();
        float const standard = pShip->GetDefaultMorale().Get();
        // Strength is read as a fraction, so 0.3 gives 30, below 33. Morale must reach the default
        // in port but only 66% of it at sea: with a default of 4, a fleet at sea needs 2.64, so a
        // morale of 2.5 sends it home.
        if (100.0f * strength < static_cast<float>(DAMAGED_PERCENT) || (!atSea && morale < standard) ||
            (atSea && morale < 0.66f * standard))
        {
            return true;
        }
    }
    // An undamaged fleet in port stays.
    if (!atSea || navy.GetLocation() == nullptr)
    {
        return false;
    }
    CCountry const* const pOwn = OwnCountry();
    bool enemyCoast = false;
    CProvince const& where = *navy.GetLocation();
    // At sea, any adjacent land the own country controls keeps the fleet there; otherwise the
    // fleet goes home when an adjacent land with a set owner is controlled by a country at war
    // with the own one.
    for (int32_t index = 0; index < aisea::NeighbourCount(where); ++index)
    {
        CProvince const* const pLand = aisea::ProvinceAt(aisea::Neighbour(where, index));
        if (!aisea::IsLand(pLand) || !aisea::IsSetTag(pLand->GetOwner()))
        {
            continue;
        }
        if (pLand->GetController().GetID() == GetCountry().GetID())
        {
            return false;
        }
        enemyCoast = enemyCoast || (pOwn != nullptr && aisea::AtWar(*pOwn, pLand->GetController()));
    }
    return enemyCoast;
}

bool CAITransportMinister::CanAccept(CArmy& army, int32_t province)
{
    // The target needs a load zone and the held fleets need some total capacity. A loaded army is
    // judged by its fleet; an unloaded one needs a load zone where it stands and a province in its
    // owner area with access to the target zone.
    int32_t const zone = GetLoadZone(province);
    if (m_Fleets.GetTPC() <= 0 || zone <= 0)
    {
        return false;
    }
    if (army.IsLoaded())
    {
        CNavy const* const pFleet = army.GetLoadedOn();
        return pFleet != nullptr && HasNavalAccessBetween(LocationOf(*pFleet), zone);
    }
    if (GetLoadZone(LocationOf(army)) <= 0)
    {
        return false;
    }
    COwnerArea const* const pArea = army.GetLocation() != nullptr ? army.GetLocation()->GetOwnerArea() : nullptr;
    if (pArea == nullptr)
    {
        return false;
    }
    for (CProvince const* pCoast : pArea->GetProvinces())
    {
        int32_t const from = GetLoadZone(pCoast->GetID());
        if (from > 0 && HasNavalAccessBetween(from, zone))
        {
            return true;
        }
    }
    return false;
}

// The tick

void CAITransportMinister::MainLoop()
{
    // Fleets created on request are adopted once their ids resolve, and those still missing stay
    // pending; copies are walked because entries are removed.
    for (CID const& id : CList<CID>(m_PendingFleets))
    {
        CUnit* const pUnit = aisea::UnitWithID(id);
        CNavy* const pFleet = pUnit != nullptr ? pUnit->GetNavy() : nullptr;
        if (pFleet == nullptr)
        {
            continue;
        }
        m_PendingFleets.Remove(id);
        if (!m_Fleets.Find(pFleet).IsValid())
        {
            AssignFleet(*pFleet);
        }
    }
    for (SCreatingArmyStructure const& record : CList<SCreatingArmyStructure>(m_PendingArmies))
    {
        CUnit* const pUnit = aisea::UnitWithID(record.m_Army);
        CArmy* const pArmy = pUnit != nullptr ? pUnit->GetArmy() : nullptr;
        if (pArmy == nullptr)
        {
            continue;
        }
        // A split-off army starts without orders, so its record's invasion flag, target and
        // staging province are restored after it is assigned.
        m_PendingArmies.Remove(record);
        AssignArmy(*pArmy);
        pArmy->SetInvasion(record.m_bInvasion != 0);
        pArmy->SetTarget(record.m_nTarget);
        pArmy->SetStagingProvince(record.m_nStagingProvince);
    }
    // With no fleet held, no army can be carried, so every army is released.
    if (m_Fleets.IsEmpty())
    {
        for (CUnit* pUnit : CList<CUnit*>(m_Armies))
        {
            if (CArmy* const pArmy = pUnit->GetArmy())
            {
                ReleaseArmy(*pArmy);
            }
        }
        return;
    }
    // Stop and staging records are rebuilt from scratch each tick from the armies' own staging and
    // target fields.
    m_TransportStops.clear();
    m_StagingProvs.clear();
    if (!IsStarted())
    {
        return;
    }
    // The head exists because the empty case returned above; only this one fleet is offered a
    // merge each tick.
    if (CNavy* const pFirst = (*m_Fleets.GetHead())->GetNavy())
    {
        TryMergeInProv(*pFirst);
    }
    // Fleets heading where they may not go stop and release their armies.
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        // The loop walks a copy, so fleets already removed by earlier steps of this tick are
        // skipped.
        if (pFleet == nullptr || !m_Fleets.Find(pUnit).IsValid())
        {
            continue;
        }
        // l is the fleet's place at sea; a fleet in port that is idle with troops aboard is sent
        // out to that zone.
        int32_t l = LocationOf(*pFleet);
        if (aisea::IsLand(pFleet->GetLocation()))
        {
            l = GetLoadZone(l);
            if (pFleet->HasTroopsOn() && !pFleet->IsMoving() && l > 0)
            {
                MoveTransportFleet(*pFleet, l);
            }
        }
        // a is where the fleet should be: its destination if it is moving, otherwise the load zone
        // of the first carried army that has one.
        int32_t a = 0;
        if (pFleet->IsMoving())
        {
            a = DestinationOf(*pFleet);
        }
        else
        {
            for (CArmy const* pArmy : CarriedArmies(*pFleet))
            {
                a = GetLoadZone(GetTargetProv(*pArmy));
                if (a > 0)
                {
                    break;
                }
            }
        }
        // There is nothing to check when either place is unknown or the fleet is already there.
        if (a < 1 || l < 1 || l == a)
        {
            continue;
        }
        if (aisea::IsLand(aisea::ProvinceAt(a)))
        {
            a = GetLoadZone(a);
        }
        if (!HasNavalAccessBetween(l, a))
        {
            PostAICommand(new CCancelMovementCommand(pFleet));
            for (CArmy* pArmy : CarriedArmies(*pFleet))
            {
                if (pArmy->GetAgent() == this)
                {
                    ReleaseArmy(*pArmy);
                }
            }
        }
    }
    // Staging provinces.
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy == nullptr)
        {
            continue;
        }
        // An army without a target, or already standing at it, has nothing left to be carried for.
        if (pArmy->GetTarget() < 1 || StandsInProvince(*pArmy, pArmy->GetTarget()))
        {
            ReleaseArmy(*pArmy);
            continue;
        }
        int32_t const staging = pArmy->GetStagingProvince();
        if (staging <= 0)
        {
            continue;
        }
        CStagingProv* pStaging = FindStaging(staging);
        if (pStaging == nullptr)
        {
            // The record takes the target of the first army naming this staging province; later
            // armies only add their regiments.
            m_StagingProvs.push_back(CStagingProv{ staging, 0, 0, 0, 0, pArmy->GetTarget(), CID() });
            pStaging = &m_StagingProvs.back();
        }
        // Regiments are counted as AI sub-units: armies of 3 and 2 staging in one province, with
        // only the first there, give 5 assigned and 3 present.
        pStaging->m_nTroopsAssigned += pArmy->GetNumAISubUnits();
        if (StandsInProvince(*pArmy, staging))
        {
            pStaging->m_nTroopsPresent += pArmy->GetNumAISubUnits();
        }
    }
    // Escorts.
    for (CUnit* pUnit : CList<CUnit*>(m_EscortFleets))
    {
        // An escort at or sailing to any staging province is kept and, when several match,
        // recorded for the last one; an escort that is not needed returns to the king as in
        // Cleanup.
        bool taken = false;
        for (CStagingProv& staging : m_StagingProvs)
        {
            if (LocationOf(*pUnit) == staging.m_nProvince || DestinationOf(*pUnit) == staging.m_nProvince)
            {
                staging.m_Escort = pUnit->GetID();
                taken = true;
            }
        }
        if (!taken)
        {
            m_EscortFleets.Remove(pUnit);
            m_Fleets.Remove(pUnit);
            if (CNavy* const pNavy = pUnit->GetNavy(); pNavy != nullptr && GetKing() != nullptr)
            {
                GetKing()->AssignFleet(*pNavy);
                if (pNavy->GetAgent() == this)
                {
                    pNavy->SetAgent(nullptr);
                }
            }
        }
    }
    // Invasions.
    std::vector<CStagingProv> kept;
    std::vector<CStagingProv> const walked(m_StagingProvs);
    // Each record is passed as a copy; HandleInvasion updates that copy, and the updated copy is
    // what kept stores when the invasion keeps waiting.
    for (CStagingProv staging : walked)
    {
        // The records of this tick are what the decisions below see.
        m_StagingProvs = walked;
        if (HandleInvasion(staging))
        {
            kept.push_back(staging);
        }
    }
    // Launched or abandoned stagings are dropped, so the steps below and InStagingProv see only
    // the ones still waiting.
    m_StagingProvs = kept;
    // The order matters: stops get their capacity first, HandleArmies then adds demand and lands
    // carried armies, ServeStops sends spare fleets to stops short of capacity, and EmbarkArmies
    // boards armies where the capacity suffices.
    CountTransportStops();
    HandleArmies();
    ServeStops();
    EmbarkArmies();
    // Spare fleets go home only in a tick in which no army was moved; the per-tick state is then
    // reset.
    if (!m_bMovedAnArmy)
    {
        SendSpareFleetsHome();
    }
    m_bMovedAnArmy = false;
    m_WalkingThisTick.RemoveAll();
    m_SailingThisTick.clear();
}

void CAITransportMinister::ReleaseStagingArmies(int32_t staging)
{
    // A copy is walked because ReleaseArmy removes each army from m_Armies.
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy != nullptr && pArmy->GetStagingProvince() == staging)
        {
            ReleaseArmy(*pArmy);
        }
    }
}

bool CAITransportMinister::HandleInvasion(CStagingProv& staging)
{
    // The result is true while the invasion should keep waiting, and false once it has been
    // launched or abandoned; abandoning releases every army staged in the province.
    CAIKing* const pKing = GetKing();
    CCountry const* const pOwn = OwnCountry();
    CProvince* const pStaging = aisea::ProvinceAt(staging.m_nProvince);
    CProvince* const pTarget = aisea::ProvinceAt(staging.m_nTarget);
    if (pKing == nullptr || pOwn == nullptr || pStaging == nullptr || pTarget == nullptr)
    {
        ReleaseStagingArmies(staging.m_nProvince);
        return false;
    }
    int32_t const z = GetLoadZone(staging.m_nProvince);
    int32_t const t = GetLoadZone(staging.m_nTarget);
    // The invasion is dropped when the king's need for the target's area exceeds twice the
    // regiments assigned (a need of 7 against 3 assigned, for example), or when the target's
    // controller is no longer an enemy.
    if (pKing->CalcInvasionAreaDivNeed(*pTarget) > 2 * staging.m_nTroopsAssigned || !HasNavalAccessBetween(z, t) ||
        !pOwn->IsEnemy(pTarget->GetController()))
    {
        ReleaseStagingArmies(staging.m_nProvince);
        return false;
    }
    int32_t const present = staging.m_nTroopsPresent;
    int32_t const assigned = staging.m_nTroopsAssigned;
    // The invasion waits until some troops are present and either all of them or more than 90%
    // plus one. Example: with 25 assigned the bar is 23.5, so 24 present suffice; with 10 assigned
    // the bar is 10, so all 10 must arrive.
    if (present < 1 || (present != assigned && !(static_cast<float>(present) > 0.9f * static_cast<float>(assigned) + 1.0f)))
    {
        return true;
    }
    // Without a living escort the king is asked for an attack fleet at the staging zone. That
    // fleet moves from the transport list to the escorts, so it never carries troops, and is sent
    // to the staging province.
    CUnit* const pEscort = aisea::UnitWithID(staging.m_Escort);
    if (pEscort == nullptr || pEscort->GetNavy() == nullptr)
    {
        staging.m_Escort = CID();
        if (CNavy* const pFleet = pKing->RequestAttackFleet(z))
        {
            AcceptUnit(*pFleet);
            m_Fleets.Remove(pFleet);
            if (!m_EscortFleets.Find(pFleet).IsValid())
            {
                m_EscortFleets.Append(pFleet);
            }
            staging.m_Escort = pFleet->GetID();
            MoveUnit(*pFleet, *pStaging, 0);
        }
    }
    // A fleet in the staging province counts both as present and as coming; a fleet sailing there
    // counts only as coming.
    for (CUnit const* pFleet : m_Fleets)
    {
        if (StandsInProvince(*pFleet, staging.m_nProvince))
        {
            staging.m_nCapacityPresent += pFleet->GetTPC();
            staging.m_nCapacityComing += pFleet->GetTPC();
        }
        else if (SailingTo(*pFleet) == staging.m_nProvince)
        {
            staging.m_nCapacityComing += pFleet->GetTPC();
        }
    }
    CCountry const* const pCountry = OwnCountry();
    // When more troops stand there than all the country's units can carry, the invasion is
    // dropped.
    if (pCountry != nullptr && present > pCountry->GetUnits().GetTPC())
    {
        ReleaseStagingArmies(staging.m_nProvince);
        return false;
    }
    // Example: held fleets with capacity 10 give 0.8 × 10 + 1 = 9; with 12 present the goal is 9,
    // and with 4 already coming the need is 5.
    int32_t need = std::min(static_cast<int32_t>(0.8f * static_cast<float>(m_Fleets.GetTPC())) + 1, present) -
                   staging.m_nCapacityComing;
    int32_t sideSum = 0;
    CList<CUnit*> used;
    // Each pass sends at most one fleet, the nearest idle empty one with a sea route, and the
    // passes end when the need is met or every fleet has had a pass. sideSum is recounted on every
    // pass from fleets kept in filled staging provinces.
    for (int32_t pass = 0; need > 0 && pass < m_Fleets.GetCount(); ++pass)
    {
        sideSum = 0;
        CNavy* pBest = nullptr;
        float bestDistance = STAGING_FAR_AWAY;
        for (CUnit* pUnit : m_Fleets)
        {
            CNavy* const pFleet = pUnit->GetNavy();
            if (pFleet == nullptr || used.Find(pUnit).IsValid())
            {
                continue;
            }
            if (!HasNavalAccessBetween(z, SeaPosition(*pFleet)) || InStagingProv(*pFleet))
            {
                sideSum += pFleet->GetTPC();
                continue;
            }
            // A naval distance of 0 between two places means no sea path joins them.
            if (IsSailing(*pFleet) || IsFleetLoading(*pFleet) || pFleet->HasTroopsOn() ||
                !aisea::HasSeaRoute(LocationOf(*pFleet), staging.m_nProvince))
            {
                continue;
            }
            float const distance = aisea::NavalDistance(staging.m_nProvince, LocationOf(*pFleet));
            if (distance < bestDistance)
            {
                pBest = pFleet;
                bestDistance = distance;
            }
        }
        // When no fleet is left to send, the passes end.
        if (pBest == nullptr || IsSailing(*pBest))
        {
            break;
        }
        used.Append(pBest);
        // Example: a fleet of 6 ships with 5 transports and a need of 3 splits off 2 transports
        // and carries 3, so the need drops to 0.
        int32_t const amount = std::min(pBest->GetNumAISubUnits(), need);
        int32_t const capacity = aisea::CountTransports(*pBest);
        if (amount < capacity)
        {
            SplitFleet(*pBest, capacity - amount);
        }
        int32_t const carried = std::min(capacity, amount);
        staging.m_nCapacityComing += carried;
        need -= carried;
        MoveTransportFleet(*pBest, staging.m_nProvince);
    }
    // Capacity counted in sideSum on the last pass counts as available; any need beyond it keeps
    // the invasion waiting.
    if (need - sideSum > 0)
    {
        return true;
    }
    switch (JudgeLaunch(staging.m_nCapacityPresent, staging.m_nCapacityComing, present))
    {
    case LAUNCH_GO:
        LaunchInvasionFrom(staging);
        return false;
    case LAUNCH_ABORT:
        ReleaseStagingArmies(staging.m_nProvince);
        return false;
    default:
        return true;
    }
}

CAITransportMinister::ELaunch CAITransportMinister::JudgeLaunch(int32_t capacityPresent, int32_t capacityComing,
                                                                int32_t troopsPresent)
{
    // With nothing more coming, the launch goes ahead when the capacity present is at least a
    // third of the troops plus one, and aborts otherwise; while more is coming, it waits until the
    // present capacity exceeds a third. Example: for 10 troops the third is 3, so with nothing
    // coming 4 goes and 3 aborts, and with more coming 3 waits and 4 goes.
    if (capacityComing == capacityPresent)
    {
        return capacityPresent >= troopsPresent / 3 + 1 ? LAUNCH_GO : LAUNCH_ABORT;
    }
    return capacityPresent <= troopsPresent / 3 ? LAUNCH_WAIT : LAUNCH_GO;
}

void CAITransportMinister::CountTransportStops()
{
    // Each held fleet's capacity is recorded at the sea zone where it will be available this tick,
    // and fleets are moved as needed. A sailing fleet counts at its destination. A fleet without
    // transports sails to the fleet FindTransportFleet picks and counts nowhere. A fleet at sea
    // that is due home heads for its base, and any other fleet at sea counts where it is.
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        // Fleets in combat, or already removed from the list this tick, are skipped; a copy of the
        // list is walked.
        if (pFleet == nullptr || pFleet->InCombat() || !m_Fleets.Find(pUnit).IsValid())
        {
            continue;
        }
        int32_t at = 0;
        if (IsSailing(*pFleet))
        {
            at = SailingTo(*pFleet);
        }
        else if (aisea::CountTransports(*pFleet) <= 0)
        {
            if (int32_t const to = FindTransportFleet(); to > 0)
            {
                MoveTransportFleet(*pFleet, to);
            }
            continue;
        }
        else if (aisea::IsLand(pFleet->GetLocation()))
        {
            // An idle empty fleet in port that is neither due home nor kept for a staging province
            // puts out to the port's zone and counts there; any other fleet in port counts
            // nowhere.
            if (!ShouldReturnToBase(*pFleet) && !InStagingProv(*pFleet) && !pFleet->HasTroopsOn())
            {
                at = GetLoadZone(LocationOf(*pFleet));
                if (at > 0)
                {
                    MoveTransportFleet(*pFleet, at);
                }
            }
        }
        else if (ShouldReturnToBase(*pFleet))
        {
            if (int32_t const base = GetBaseClosestTo(*pFleet); base > 0)
            {
                MoveTransportFleet(*pFleet, base);
            }
            continue;
        }
        else
        {
            at = LocationOf(*pFleet);
        }
        if (at > 0)
        {
            StopAt(at).m_nCapacity += pFleet->GetTPC();
        }
    }
}

int32_t CAITransportMinister::EnemyRegimentsIn(CProvince& province) const
{
    CCountry const* const pOwn = OwnCountry();
    int32_t total = 0;
    for (CUnit const* pUnit : province.GetUnits())
    {
        // Every sub-unit of each enemy army in the province is counted, not only a working list.
        total += pUnit->IsArmy() && pOwn != nullptr && pOwn->IsEnemy(pUnit->GetCountry()) ? pUnit->GetNumSubUnits() : 0;
    }
    return total;
}

void CAITransportMinister::HandleArmies()
{
    // Each held army is sorted into landing, walking to an embarkation province, or release, and
    // waiting armies add their demand to the stops.
    CAIKing* const pKing = GetKing();
    CCountry const* const pOwn = OwnCountry();
    if (pKing == nullptr || pOwn == nullptr)
    {
        return;
    }
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy == nullptr || !m_Armies.Find(pUnit).IsValid())
        {
            continue;
        }
        CProvince* const pTarget = aisea::ProvinceAt(pArmy->GetTarget());
        // An army targeting a province an ally controls is released when the king's need there
        // plus the army's size is below 1, as with a need of -3 and 2 regiments.
        if (pTarget != nullptr && aisea::IsSetTag(pTarget->GetController()) &&
            pTarget->GetController().GetID() != GetCountry().GetID())
        {
            CDiplomacyStatus const* const pRelation = pOwn->FindRelation(pTarget->GetController());
            if (pRelation != nullptr && pRelation->HasAlliance() &&
                pKing->CalcAllyDivNeed(pTarget->GetOwnerArea()) + pArmy->GetNumAISubUnits() < 1)
            {
                ReleaseArmy(*pArmy);
                continue;
            }
        }
        if (pArmy->IsLoaded())
        {
            CNavy* const pFleet = pArmy->GetLoadedOn();
            // A loaded army waits while fighting, while moving, or while its fleet is sailing;
            // otherwise its fleet sails to the zone off the target, unless it is already
            // unloading.
            if (pArmy->InCombat() || pArmy->IsMoving() || pFleet == nullptr || IsSailing(*pFleet))
            {
                continue;
            }
            int32_t const where = GetTargetProv(*pArmy);
            int32_t const v = GetLoadZone(where);
            if (v < 1)
            {
                continue;
            }
            if (!StandsInProvince(*pFleet, v))
            {
                if (!IsFleetUnloading(*pFleet))
                {
                    MoveTransportFleet(*pFleet, v);
                }
                continue;
            }
            CProvince* const pLand = aisea::ProvinceAt(where);
            if (pLand == nullptr)
            {
                continue;
            }
            CCountry const* const pController = CountryOfCurrentGame(pLand->GetController());
            // A province with no controlling country, or with a controller that is not an enemy,
            // is landed on freely.
            bool land = pController == nullptr || !pController->IsEnemy(GetCountry());
            if (!land)
            {
                // Against an enemy the army lands only when its regiments outnumber the enemy's;
                // an invasion army also counts other loaded armies with the same target, so 3 plus
                // 2 against 4 lands.
                int32_t own = pArmy->GetNumAISubUnits();
                if (pArmy->IsInvasion())
                {
                    for (CUnit const* pOther : m_Armies)
                    {
                        CArmy const* const pOtherArmy = const_cast<CUnit*>(pOther)->GetArmy();
                        if (pOther != pUnit && pOtherArmy != nullptr && pOtherArmy->IsLoaded() &&
                            pOtherArmy->GetTarget() == pArmy->GetTarget())
                        {
                            own += pOther->GetNumAISubUnits();
                        }
                    }
                }
                land = EnemyRegimentsIn(*pLand) < own;
            }
            if (land)
            {
                MoveArmy(*pArmy, *pLand, 0);
                m_bMovedAnArmy = true;
            }
            continue;
        }
        // Retreating armies, and those waiting in their staging province, add no demand.
        if (pArmy->IsRetreating() || StandsInProvince(*pArmy, pArmy->GetStagingProvince()))
        {
            continue;
        }
        CProvince* const pLocation = pArmy->GetLocation();
        COwnerArea* const pArea = pLocation != nullptr ? pLocation->GetOwnerArea() : nullptr;
        if (pLocation == nullptr || pArea == nullptr)
        {
            ReleaseArmy(*pArmy);
            continue;
        }
        int32_t v = pLocation->GetID();
        int32_t const destination = GetTargetProv(*pArmy);
        int32_t const lz = GetLoadZone(destination);
        CProvince* const pDestination = aisea::ProvinceAt(destination);
        // An idle army whose destination lies in its own owner area walks there, and is recorded
        // so that EmbarkArmies does not board it this tick.
        if (!pArmy->IsMoving() && pDestination != nullptr && pDestination->GetOwnerArea() == pArea &&
            MoveArmy(*pArmy, *pDestination, 0) == MOVE_ORDERED)
        {
            m_WalkingThisTick.Append(pUnit);
        }
        if (pArmy->IsMoving())
        {
            // A moving army is counted at the province it heads for when that is coastal land;
            // otherwise it adds no demand this tick.
            int32_t const heading = DestinationOf(*pArmy);
            if (!aisea::IsLand(aisea::ProvinceAt(heading)) || GetLoadZone(heading) <= 0)
            {
                continue;
            }
            v = heading;
        }
        else if (lz > 0 && !(GetLoadZone(v) > 0 && HasNavalAccessBetween(GetLoadZone(v), lz)))
        {
            CProvince* pBest = nullptr;
            float bestDistance = EMBARK_FAR_AWAY;
            auto const consider = [&](COwnerArea const* pCandidates) {
                for (CProvince* pProvince : pCandidates->GetProvinces())
                {
                    int32_t const zone = GetLoadZone(pProvince->GetID());
                    if (zone <= 0 || !HasNavalAccessBetween(zone, lz))
                    {
                        continue;
                    }
                    // Candidates are ranked by straight-line distance from the army's province,
                    // across its own area and each neighbouring area whose first province the army
                    // may enter.
                    float const distance = aisea::Distance(v, pProvince->GetID());
                    if (distance < bestDistance)
                    {
                        pBest = pProvince;
                        bestDistance = distance;
                    }
                }
            };
            consider(pArea);
            for (CNeighborArea const* pEntry : pArea->GetNeighbors())
            {
                COwnerArea const* const pNeighbour = pEntry != nullptr ? pEntry->m_pArea : nullptr;
                if (pNeighbour != nullptr && pNeighbour->GetNumberOfProvinces() > 0 &&
                    pArmy->HaveAccess(*pNeighbour->GetProvinces().GetHead()))
                {
                    consider(pNeighbour);
                }
            }
            if (pBest != nullptr)
            {
                // The move counts as an army moved even when the order fails, and a failed order
                // releases the army.
                m_bMovedAnArmy = true;
                if (MoveArmy(*pArmy, *pBest, 0) != MOVE_ORDERED)
                {
                    ReleaseArmy(*pArmy);
                    continue;
                }
                m_WalkingThisTick.Append(pUnit);
                v = pBest->GetID();
            }
        }
        // The demand goes to the load zone of the province the army boards from; without one, the
        // army is released.
        int32_t const zone = GetLoadZone(v);
        if (zone > 0)
        {
            StopAt(zone).m_nDemand += pArmy->GetNumAISubUnits();
        }
        else
        {
            ReleaseArmy(*pArmy);
        }
    }
}

void CAITransportMinister::ServeStops()
{
    // Each stop whose demand exceeds its capacity is covered by the best idle fleet standing at
    // another stop with spare capacity, and that capacity moves between the records.
    for (size_t index = 0; index < m_TransportStops.size(); ++index)
    {
        // The stop is read as a copy, so its values stay as they were at the start of its turn
        // while the records change.
        CTransportStop const stop = m_TransportStops[index];
        if (stop.m_nCapacity >= stop.m_nDemand)
        {
            continue;
        }
        int32_t const shortfall = stop.m_nDemand - stop.m_nCapacity;
        CNavy* pBest = nullptr;
        int32_t bestSpare = 0;
        int32_t bestStop = 0;
        float bestDistance = STAGING_FAR_AWAY;
        for (CUnit* pUnit : m_Fleets)
        {
            CNavy* const pFleet = pUnit->GetNavy();
            if (pFleet == nullptr || IsSailing(*pFleet) || IsFleetLoading(*pFleet) || pFleet->HasTroopsOn())
            {
                continue;
            }
            int32_t const position = SeaPosition(*pFleet);
            CTransportStop const* const pFrom = GetTransportStop(position);
            // The source must be another stop with at least one spare place, the fleet must not be
            // due home, and a sea route must join the two.
            if (position == stop.m_nProvince || pFrom == nullptr || pFrom->m_nCapacity - pFrom->m_nDemand < 1 ||
                ShouldReturnToBase(*pFleet) || !HasNavalAccessBetween(position, stop.m_nProvince) ||
                !aisea::HasSeaRoute(position, stop.m_nProvince))
            {
                continue;
            }
            int32_t const spare = pFrom->m_nCapacity - pFrom->m_nDemand;
            float distance = aisea::NavalDistance(position, stop.m_nProvince);
            // A fleet whose spare capacity covers the whole shortfall has its distance halved:
            // with a shortfall of 4, spare 5 at distance 10 counts as 5 and beats spare 2 at
            // distance 6.
            distance = spare >= shortfall ? distance / 2.0f : distance;
            if (distance < bestDistance)
            {
                pBest = pFleet;
                bestSpare = spare;
                bestStop = position;
                bestDistance = distance;
            }
        }
        if (pBest == nullptr)
        {
            continue;
        }
        // The fleet brings the shortfall or its spare, whichever is smaller; surplus transports
        // are split off and stay behind.
        int32_t const amount = bestSpare >= shortfall ? shortfall : bestSpare;
        int32_t const capacity = aisea::CountTransports(*pBest);
        if (amount < capacity)
        {
            SplitFleet(*pBest, capacity - amount);
        }
        int32_t const moved = std::min(amount, capacity);
        m_TransportStops[index].m_nCapacity += moved;
        // The source stop loses what was moved, so later stops see less spare there.
        if (CTransportStop* const pOld = GetTransportStop(bestStop))
        {
            pOld->m_nCapacity -= moved;
        }
        MoveTransportFleet(*pBest, stop.m_nProvince);
    }
}

void CAITransportMinister::EmbarkArmies()
{
    // Idle armies are boarded onto fleets in their load zone, and an army the stop cannot carry
    // whole is split.
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        // Moving, loaded, fighting and retreating armies, and those that walked this tick, are
        // left alone.
        if (pArmy == nullptr || !m_Armies.Find(pUnit).IsValid() || pArmy->IsMoving() || pArmy->IsLoaded() ||
            pArmy->InCombat() || pArmy->IsRetreating() || m_WalkingThisTick.Find(pUnit).IsValid())
        {
            continue;
        }
        if (StandsInProvince(*pArmy, pArmy->GetTarget()))
        {
            ReleaseArmy(*pArmy);
            continue;
        }
        // A staging army waits in its staging province for the launch; while on its way there, it
        // is released when its morale drops below INVASION_MORALE.
        if (pArmy->GetStagingProvince() > 0)
        {
            if (StandsInProvince(*pArmy, pArmy->GetStagingProvince()))
            {
                continue;
            }
            if (pArmy->GetAverageMorale().Get() < INVASION_MORALE)
            {
                ReleaseArmy(*pArmy);
                continue;
            }
        }
        int32_t const f = GetLoadZone(LocationOf(*pArmy));
        if (f < 1)
        {
            ReleaseArmy(*pArmy);
            continue;
        }
        int32_t const capacity = GetCapacityAtStop(f);
        // Example: with capacity 3, an army of 5 splits off 2 regiments into a new army recorded
        // with the same orders.
        if (capacity > 0 && capacity < pArmy->GetNumAISubUnits())
        {
            CID const id = CreateNewArmy(LocationOf(*pArmy), OwnCountry());
            m_PendingArmies.Append(SCreatingArmyStructure{ id, pArmy->GetStagingProvince(), pArmy->GetTarget(),
                                                           static_cast<uint8_t>(pArmy->IsInvasion() ? 1 : 0) });
            while (pArmy->GetNumAISubUnits() > capacity && GetKing() != nullptr)
            {
                GetKing()->AssignSubUnitProperly(id, *pArmy->GetAISubUnits().GetTail());
            }
        }
        // This also holds when the capacity is 0, so the army waits for a fleet.
        if (capacity < pArmy->GetNumAISubUnits())
        {
            continue;
        }
        CProvince* const pZone = aisea::ProvinceAt(f);
        for (CUnit* pFleetUnit : m_Fleets)
        {
            CNavy* const pFleet = pFleetUnit->GetNavy();
            if (pFleet == nullptr || !StandsInProvince(*pFleet, f) || IsSailing(*pFleet) || !pFleet->CanLoad(pArmy))
            {
                continue;
            }
            // The fleet is refused when another held army, walking to the same zone or already
            // aboard it, heads for a different place.
            bool mixed = false;
            for (CUnit* pOther : m_Armies)
            {
                CArmy* const pOtherArmy = pOther->GetArmy();
                bool const sharing = pOtherArmy != nullptr && pOther != pUnit &&
                                     ((pOther->IsMoving() && DestinationOf(*pOther) == f) ||
                                      pOtherArmy->GetLoadedOn() == pFleet);
                mixed = mixed || (sharing && GetTargetProv(*pOtherArmy) != GetTargetProv(*pArmy));
            }
            if (mixed || pZone == nullptr)
            {
                continue;
            }
            m_bMovedAnArmy = true;
            // Boarding is ordered as a move of the army into the sea zone where the fleet lies,
            // and only one fleet is used per army.
            MoveArmy(*pArmy, *pZone, 0);
            break;
        }
    }
}

void CAITransportMinister::SendSpareFleetsHome()
{
    // Idle empty fleets that are not due home and stand at a stop with spare capacity are sent to
    // the nearest friendly port and remembered as sailing.
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr || pFleet->InCombat() || IsSailing(*pFleet) || IsFleetLoading(*pFleet) ||
            IsFleetUnloading(*pFleet) || pFleet->HasTroopsOn() || ShouldReturnToBase(*pFleet))
        {
            continue;
        }
        CTransportStop const* const pStop = GetTransportStop(SeaPosition(*pFleet));
        if (pStop == nullptr || pStop->m_nCapacity - pStop->m_nDemand < 1)
        {
            continue;
        }
        if (CProvince* const pBase = aisea::ProvinceAt(GetBaseClosestTo(*pFleet)))
        {
            if (MoveUnit(*pFleet, *pBase, 0) == MOVE_ORDERED)
            {
                m_SailingThisTick.emplace_back(pFleet, pBase->GetID());
            }
        }
    }
}

void CAITransportMinister::LaunchInvasionFrom(CStagingProv const& staging)
{
    // The staged armies are cut into small ones, landing provinces are picked, and fleets and
    // targets are assigned; the remaining armies get a random landing among those chosen, or are
    // released.
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    // The armies standing in the staging province, strongest first.
    std::vector<std::pair<float, CArmy*>> listed;
    int32_t target = staging.m_nTarget;
    for (CUnit* pUnit : CList<CUnit*>(m_Armies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (pArmy == nullptr || pArmy->GetStagingProvince() != staging.m_nProvince)
        {
            continue;
        }
        if (!StandsInProvince(*pArmy, staging.m_nProvince))
        {
            ReleaseArmy(*pArmy);
            continue;
        }
        // The key is the negative average strength, so ascending order puts the strongest first,
        // and upper_bound keeps armies of equal strength in the order met.
        float const key = -AverageRegimentStrength(*pArmy);
        auto const after = std::upper_bound(listed.begin(), listed.end(), key,
                                            [](float value, std::pair<float, CArmy*> const& entry) { return value < entry.first; });
        listed.insert(after, std::make_pair(key, pArmy));
        // target ends up as the last staged army's target, and stays the record's target when no
        // army is found.
        target = pArmy->GetTarget();
    }
    // Armies of more than three regiments are split.
    for (auto const& entry : listed)
    {
        CArmy* const pBig = entry.second;
        if (pBig->GetNumAISubUnits() <= INVASION_ARMY_SIZE)
        {
            continue;
        }
        // Small armies of at most 2 in the staging province are first topped up to 3 from the big
        // army's tail, and the rest is then cut into new armies of 3 recorded as pending. Example:
        // an army of 8 gives 2 to an army of 1, then 3 to a new army, and keeps 3; alone, an army
        // of 5 gives 2 to a new army.
        for (CUnit* pOther : CList<CUnit*>(m_Armies))
        {
            if (pOther == pBig || !StandsInProvince(*pOther, staging.m_nProvince) || pOther->GetNumAISubUnits() > 2)
            {
                continue;
            }
            while (pOther->GetNumAISubUnits() <= 2 && pBig->GetNumAISubUnits() > INVASION_ARMY_SIZE)
            {
                pKing->AssignSubUnitProperly(pOther->GetID(), *pBig->GetAISubUnits().GetTail());
            }
        }
        while (pBig->GetNumAISubUnits() > INVASION_ARMY_SIZE)
        {
            CID const id = CreateNewArmy(staging.m_nProvince, OwnCountry());
            // The new armies are not in listed, so they are not embarked in this launch; their
            // records keep the staging province and the target.
            m_PendingArmies.Append(SCreatingArmyStructure{ id, pBig->GetStagingProvince(), pBig->GetTarget(),
                                                           static_cast<uint8_t>(pBig->IsInvasion() ? 1 : 0) });
            for (int32_t moved = 0; moved < INVASION_ARMY_SIZE && pBig->GetNumAISubUnits() >= INVASION_ARMY_SIZE + 1; ++moved)
            {
                pKing->AssignSubUnitProperly(id, *pBig->GetAISubUnits().GetTail());
            }
        }
    }
    // Landing provinces.
    CProvince const* const pTarget = aisea::ProvinceAt(target);
    COwnerArea const* const pArea = pTarget != nullptr ? pTarget->GetOwnerArea() : nullptr;
    CList<int32_t> landings;
    int32_t const wanted = std::min(static_cast<int32_t>(listed.size()), MAX_LANDINGS);
    int32_t const from = GetLoadZone(staging.m_nProvince);
    // Landings are picked one at a time, each one distinct, up to the number of staged armies or
    // MAX_LANDINGS.
    while (pArea != nullptr && landings.GetCount() < wanted)
    {
        int32_t best = 0;
        float bestScore = LANDING_NO_SCORE;
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
            int32_t const id = pProvince->GetID();
            // Only coastal land in the target's area with a port and a load zone qualifies.
            if (pTemplate == nullptr || !pTemplate->IsLand() || !pTemplate->IsCoastal() || landings.Find(id).IsValid() ||
                GetLoadZone(id) <= 0 || !pProvince->HasPort() || !HasNavalAccessBetween(from, GetLoadZone(id)))
            {
                continue;
            }
            // The target scores 100, a province next to it 50, and one next to an already picked
            // landing 25; any other scores 0.
            float score = 0.0f;
            if (id == target)
            {
                score = 100.0f;
            }
            else if (pTemplate->IsAdjacent(target))
            {
                score = 50.0f;
            }
            else
            {
                for (int32_t const chosen : landings)
                {
                    score = pTemplate->IsAdjacent(chosen) ? 25.0f : score;
                }
            }
            for (CUnit const* pUnit : pProvince->GetUnits())
            {
                if (!pUnit->IsArmy())
                {
                    continue;
                }
                for (CSubUnit const* pRegiment : pUnit->GetSubUnits())
                {
                    // Each regiment standing there, of any army, takes off half its strength
                    // factor: two regiments of factor 1 leave the target at 99.
                    score -= 0.5f * pRegiment->CalcStrengthFactor(false, false, pProvince, false).Get();
                }
            }
            if (score > bestScore)
            {
                best = id;
                bestScore = score;
            }
        }
        if (best == 0)
        {
            break;
        }
        landings.Append(best);
    }
    // Embarkation.
    CList<int32_t> used;
    int32_t sent = 0;
    auto landing = landings.begin();
    int32_t regiments = 0;
    for (auto const& entry : listed)
    {
        CArmy* const pArmy = entry.second;
        // Without any landing no army is embarked, and every army is released below.
        if (landing == landings.end())
        {
            break;
        }
        if (pArmy->IsLoaded())
        {
            continue;
        }
        for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
        {
            CNavy* const pFleet = pUnit->GetNavy();
            // The fleet must be empty, stand in the army's province, and be idle or on its shuttle
            // off the staging port.
            if (pFleet == nullptr || !StandsInProvince(*pFleet, LocationOf(*pArmy)) || pFleet->HasTroopsOn() ||
                (pFleet->IsMoving() && !IsShuttlingOffStaging(*pFleet, staging.m_nProvince)))
            {
                continue;
            }
            int32_t const transports = aisea::CountTransports(*pFleet);
            int32_t const size = pArmy->GetNumAISubUnits();
            // Surplus transports are split off, and a fleet with too few for the army is skipped.
            if (transports > size)
            {
                SplitFleet(*pFleet, transports - size);
            }
            if (aisea::CountTransports(*pFleet) < size)
            {
                continue;
            }
            // The army becomes an invasion bound for the current landing and is no longer staged.
            pArmy->SetInvasion(true);
            pArmy->SetTarget(*landing);
            pArmy->SetStagingProvince(0);
            if (!used.Find(*landing).IsValid())
            {
                used.Append(*landing);
            }
            // The fleet waits off the staging port, where the army boards; loaded, it sails for the landing.
            if (int32_t const boarding = GetLoadZone(staging.m_nProvince); boarding > 0)
            {
                MoveTransportFleet(*pFleet, boarding);
            }
            regiments += size;
            ++sent;
            break;
        }
        // Regiments are counted per landing; after more than 99, the next landing is used.
        if (regiments > LANDING_REGIMENT_LIMIT)
        {
            ++landing;
            regiments = 0;
        }
    }
    for (auto const& entry : listed)
    {
        CArmy* const pArmy = entry.second;
        if (pArmy->IsLoaded() || !m_Armies.Find(pArmy).IsValid())
        {
            continue;
        }
        // Armies left without a fleet get a random landing among those used, provided any army was
        // sent; otherwise they are released.
        if (sent > 0 && !used.IsEmpty())
        {
            pArmy->SetInvasion(true);
            pArmy->SetStagingProvince(0);
            auto pick = used.begin();
            for (int32_t skip = DrawComputerChoice(used.GetCount()); skip > 0; --skip)
            {
                ++pick;
            }
            pArmy->SetTarget(*pick);
        }
        else
        {
            ReleaseArmy(*pArmy);
        }
    }
}

void CAITransportMinister::NotifyArmyMoved(CArmy& army)
{
    // When a held army stops, an unloaded army with a target still ahead waits for EmbarkArmies. A
    // loaded army's fleet gives up unused capacity and sails to the target's zone. An army at its
    // target, or with no target zone, is released.
    if (!IsStarted() || army.IsMoving() || !m_Armies.Find(&army).IsValid())
    {
        return;
    }
    int32_t const a = GetLoadZone(GetTargetProv(army));
    if (a > 0 && !StandsInProvince(army, army.GetTarget()))
    {
        if (!army.IsLoaded())
        {
            return;
        }
        CNavy* const pFleet = army.GetLoadedOn();
        if (pFleet != nullptr && !StandsInProvince(*pFleet, a) && !IsFleetUnloading(*pFleet))
        {
            // Example: a capacity of 6 with 4 used passes 2 to SplitFleet, which moves up to that
            // many transport ships.
            int32_t const spare = pFleet->GetTPC() - pFleet->GetUsedTPC();
            if (spare > 0)
            {
                SplitFleet(*pFleet, spare);
            }
            MoveTransportFleet(*pFleet, a);
        }
        return;
    }
    ReleaseArmy(army);
}

void CAITransportMinister::NotifyFleetMoved(CNavy& navy)
{
    // When a held fleet stops in port with a damaged ship, its undamaged ships move to a new fleet
    // and the damaged ones stay behind; the fleet then tries a merge.
    if (navy.IsMoving() || !m_Fleets.Find(&navy).IsValid())
    {
        return;
    }
    if (aisea::IsLand(navy.GetLocation()))
    {
        bool damaged = false;
        for (CSubUnit const* pShip : navy.GetAISubUnits())
        {
            // The test is "not above 33", so the boundary itself counts as damaged, while
            // ShouldReturnToBase counts only values below 33.
            damaged = damaged || !(100.0f * pShip->GetStrength().Get() > static_cast<float>(DAMAGED_PERCENT));
        }
        // Only a fleet with damaged ships leaves them behind to be repaired.
        if (damaged && GetKing() != nullptr)
        {
            CID id;
            bool created = false;
            for (CSubUnit* pShip : CList<CSubUnit*>(navy.GetAISubUnits()))
            {
                // No ship moves once the fleet's working list holds a single ship.
                if (navy.GetNumAISubUnits() <= 1 || !(100.0f * pShip->GetStrength().Get() > static_cast<float>(DAMAGED_PERCENT)))
                {
                    continue;
                }
                if (!created)
                {
                    id = CreateNewFleet(LocationOf(navy));
                    created = true;
                }
                GetKing()->AssignSubUnitProperly(id, pShip);
            }
        }
    }
    TryMergeInProv(navy);
}

void CAITransportMinister::TryMergeInProv(CNavy& navy)
{
    // Idle held fleets in the navy's province are joined into it; escorts are left out, and two
    // troop-carrying fleets are never put together.
    if (navy.IsMoving() || navy.GetLocation() == nullptr || navy.GetLocation()->HasCombat() ||
        m_EscortFleets.Find(&navy).IsValid())
    {
        return;
    }
    CUnitList pool;
    for (CUnit* pOther : m_Fleets)
    {
        CNavy* const pOtherFleet = pOther->GetNavy();
        if (pOther == &navy || pOtherFleet == nullptr || !StandsInProvince(*pOther, LocationOf(navy)) ||
            pOther->IsMoving() || m_EscortFleets.Find(pOther).IsValid() ||
            (navy.HasTroopsOn() && pOtherFleet->HasTroopsOn()))
        {
            continue;
        }
        pool.Append(pOther);
    }
    if (pool.IsEmpty())
    {
        return;
    }
    // A copy is kept because pool is handed to MergeTheseUnits.
    CList<CUnit*> const merged(pool);
    for (CUnit* pOther : merged)
    {
        m_Fleets.Remove(pOther);
    }
    MergeTheseUnits(navy, &pool, true);
    // The merge is done when the command runs: until then the fleets stay held.
    for (CUnit* pOther : merged)
    {
        if (pOther->GetLocation() != nullptr && pOther->GetLocation()->GetID() != 0)
        {
            m_Fleets.Append(pOther);
        }
    }
}

bool CAITransportMinister::CarryFor(CAIAgent& requester, CArmy& army, CProvince& target)
{
    // A transport plan is built and rated for the army and target. A plan rated below -0.1 is
    // deleted here and false is returned; otherwise the plan goes to the requester, the army
    // leaves its former agent, and the plan starts with it.
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return false;
    }
    auto* const pPlan = new CAITransportPlan(*pKing);
    pPlan->Evaluate(army, target);
    if (pPlan->GetValue() < -0.1f)
    {
        delete pPlan;
        return false;
    }
    pPlan->Create(requester);
    requester.AddAgent(*pPlan);
    if (CAIAgent* const pFormer = army.GetAgent(); pFormer != nullptr && pFormer != pPlan)
    {
        pFormer->DetachArmy(army);
    }
    pPlan->Start(army);
    return true;
}
