// CAIAdmiral: bases, protect list, fleet roles, ship transfers, blockades, attacks and homecomings of the war fleets;
// CAINavalBlockadePlan.
#include "game/ai/aiadmiral.h"

#include <algorithm>
#include <vector>

#include "game/ai/aigarrisonworld.h"
#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/aisea.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Days between ticks without anything to do.
constexpr int32_t ADMIRAL_IDLE_DAYS = 30;
// A task force has this many ships.
constexpr int32_t TASKFORCE_MIN = 2;
constexpr int32_t TASKFORCE_MAX = 4;
// Ships below these shares of their country's naval morale, or of full strength, are weak.
constexpr float WEAK_SHARE = 0.75f;
// Fleets with more ships are never chosen as the smallest or worst formed.
constexpr int32_t ADMIRAL_SHIP_LIMIT = 100;
// Attack fleets with more ships take no reinforcement.
constexpr int32_t REINFORCE_LIMIT = 29;
// Distances searches start from.
constexpr float FAR_AWAY = 9999999.0f;
// Each search keeps a candidate only if it is strictly closer than its start value, so anything at
// or beyond these distances is never chosen.
constexpr float PROTECT_FAR_AWAY = 1e11f;
constexpr float ADMIRAL_PORT_FAR_AWAY = 1000000000.0f;
constexpr float REQUEST_FAR_AWAY = 1000000.0f;
// A hunt reaches this far and leaves a zone to this many fleets.
constexpr float HUNT_REACH = 60.0f;
// A hunt skips an enemy in a zone that more than this many recorded attack targets already point
// at.
constexpr int32_t HUNT_MAX_HEADING = 1;
// A hunt needs its power share, halved once per fleet already heading there, to exceed this share
// of the enemy fleet's power.
constexpr float HUNT_POWER_SHARE = 0.76f;
// Reach of a reinforcing move without a war.
constexpr float PEACE_REINFORCE_REACH = 625.0f;
// Scrambles.
constexpr int32_t SCRAMBLE_REACH = 20;
// The largest distance at which a base fleet still answers a scramble; attack fleets use
// SCRAMBLE_REACH.
constexpr int32_t SCRAMBLE_BASE_REACH = 19;
// The base fleets' morale test compares with 30, not a share: base fleets never scramble.
constexpr float SCRAMBLE_BASE_MORALE = 30.0f;

float MoraleOf(CUnit const& unit)
{
    return unit.GetAverageMorale().Get();
}

bool HasWarWithOwn(CCountry const& own)
{
    return own.IsAtWar();
}
} // namespace

// Areas compare by province ID alone, with importance ignored, so Find catches a province already
// listed at another importance; a null province never equals anything.
bool CAIProtectArea::operator==(CAIProtectArea const& other) const
{
    return m_pProvince != nullptr && other.m_pProvince != nullptr && m_pProvince->GetID() == other.m_pProvince->GetID();
}

CAIAdmiral::CAIAdmiral(CAIKing& king)
    : CAIPeon(king)
{
}

CAIAdmiral::~CAIAdmiral() = default;

CString CAIAdmiral::GetName() const
{
    return CString("Admiral");
}

CCountry* CAIAdmiral::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

// Counters reset first, then bases, then the protect list, because DetermineNeeds sizes the
// blockade need from the protect list's length. Tick(1) schedules the first full NotifyTick one
// day later.
void CAIAdmiral::Start()
{
    CAIPeon::Start();
    m_nAttackFleetsWanted = 0;
    m_nBlockadeFleetsWanted = 0;
    m_nFleetSizeTarget = 1;
    m_nSurplusShips = 0;
    m_pReturningFleet = nullptr;
    CalcBases();
    BuildProtectList();
    DetermineNeeds();
    Subscribe(AI_NOTIFY_FLEET_MOVED);
    Tick(1);
}

// The subscription goes before the base cleanup, so no fleet-moved notice reaches a half-cleaned
// admiral.
void CAIAdmiral::Cleanup()
{
    Unsubscribe(AI_NOTIFY_FLEET_MOVED);
    CAIPeon::Cleanup();
}

// Armies are not the admiral's business; they go straight to the king, and the call fails without
// one.
bool CAIAdmiral::AssignArmy(CArmy& army)
{
    CAIKing* const pKing = GetKing();
    return pKing != nullptr && pKing->AssignArmy(army);
}

// AcceptUnit may leave the fleet with another agent, so the agent check decides the result. The
// old roles are cleared first, so the fleet sits in exactly one role list. A fleet with transports
// becomes a transport fleet; an empty fleet at a base with no base fleet yet becomes that base's
// fleet; all others attack. A fleet with no location uses province 0.
bool CAIAdmiral::AssignFleet(CNavy& navy)
{
    if (!IsStarted())
    {
        return false;
    }
    AcceptUnit(navy);
    if (navy.GetAgent() != this)
    {
        return false;
    }
    RemoveFromRoles(navy);
    CProvince const* const pLocation = navy.GetLocation();
    int32_t const at = pLocation != nullptr ? pLocation->GetID() : 0;
    if (HasTransports(navy))
    {
        m_TransportFleets.Append(&navy);
    }
    else if (IsAtABase(navy) && !HasBaseFleet(at) && navy.GetNumAISubUnits() == 0)
    {
        m_BaseFleets.Append(&navy);
    }
    else
    {
        m_AttackFleets.Append(&navy);
    }
    return true;
}

void CAIAdmiral::RemoveFromRoles(CUnit const& fleet)
{
    // The role lists hold non-const pointers, so the const is cast away only to find and remove
    // the entry.
    auto* const pFleet = const_cast<CUnit*>(&fleet);
    m_BaseFleets.Remove(pFleet);
    m_AttackFleets.Remove(pFleet);
    m_BlockadeFleets.Remove(pFleet);
    m_TransportFleets.Remove(pFleet);
}

// The returning-fleet pointer is cleared too, so UpdateAttack never merges a fleet the admiral no
// longer holds.
void CAIAdmiral::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
    RemoveFromRoles(navy);
    if (m_pReturningFleet == &navy)
    {
        m_pReturningFleet = nullptr;
    }
}

// Role numbers index the array: 0 base, 1 attack, 2 blockade, 3 transport. Any other value removes
// the fleet from every role and adds it nowhere.
void CAIAdmiral::SetRole(CUnit& fleet, int32_t role)
{
    RemoveFromRoles(fleet);
    CUnitList* const lists[] = { &m_BaseFleets, &m_AttackFleets, &m_BlockadeFleets, &m_TransportFleets };
    if (role >= 0 && role < 4)
    {
        lists[role]->Append(&fleet);
    }
}

// Queries

bool CAIAdmiral::IsAtABase(CUnit const& fleet) const
{
    CProvince const* const pLocation = fleet.GetLocation();
    return pLocation != nullptr && m_Bases.Find(pLocation->GetID()).IsValid();
}

bool CAIAdmiral::HasBaseFleet(int32_t province) const
{
    for (CUnit const* pFleet : m_BaseFleets)
    {
        if (pFleet->GetLocation() != nullptr && pFleet->GetLocation()->GetID() == province)
        {
            return true;
        }
    }
    return false;
}

// A base fleet that still has ships is preferred; failing that the first empty one at the province
// is returned, and null when none is there.
CNavy* CAIAdmiral::GetBaseFleetAt(int32_t province) const
{
    CNavy* pFirst = nullptr;
    for (CUnit* pFleet : m_BaseFleets)
    {
        if (pFleet->GetLocation() == nullptr || pFleet->GetLocation()->GetID() != province)
        {
            continue;
        }
        if (pFleet->GetNumAISubUnits() > 0)
        {
            return pFleet->GetNavy();
        }
        pFirst = pFirst != nullptr ? pFirst : pFleet->GetNavy();
    }
    return pFirst;
}

// Returns 0 without bases. With one base, or a fleet of unknown location, the head base is
// returned without measuring. Otherwise the distance is truncated to an integer, best == 0 marks
// the first candidate, and ties keep the earlier base.
int32_t CAIAdmiral::GetClosestBase(CUnit const& fleet) const
{
    if (m_Bases.IsEmpty())
    {
        return 0;
    }
    if (m_Bases.GetCount() == 1 || fleet.GetLocation() == nullptr)
    {
        return *m_Bases.GetHead();
    }
    int32_t best = 0;
    int32_t bestDistance = 0;
    for (int32_t const base : m_Bases)
    {
        auto const distance = static_cast<int32_t>(aisea::Distance(fleet.GetLocation()->GetID(), base));
        if (best == 0 || distance < bestDistance)
        {
            best = base;
            bestDistance = distance;
        }
    }
    return best;
}

// A province this country controls is its own answer, port or not. Otherwise the nearest owned
// port this country also controls wins; without one the home area's best port is used, and 0
// results when there is no home area either.
int32_t CAIAdmiral::GetBaseClosestTo(int32_t province) const
{
    CCountry const* const pOwn = OwnCountry();
    CProvince const* const pProvince = aisea::ProvinceAt(province);
    if (pOwn == nullptr || pProvince == nullptr)
    {
        return 0;
    }
    if (pProvince->GetController().GetID() == GetCountry().GetID())
    {
        return province;
    }
    int32_t best = 0;
    float bestDistance = ADMIRAL_PORT_FAR_AWAY;
    for (int32_t const id : pOwn->GetOwnedProvinces())
    {
        CProvince const* const pPort = aisea::ProvinceAt(id);
        if (pPort == nullptr || !pPort->HasPort() || pPort->GetController().GetID() != GetCountry().GetID())
        {
            continue;
        }
        float const distance = aisea::Distance(id, province);
        if (distance < bestDistance)
        {
            best = id;
            bestDistance = distance;
        }
    }
    if (best == 0 && pOwn->GetHomeArea() != nullptr)
    {
        best = pOwn->GetHomeArea()->GetBestPort();
    }
    return best;
}

// Picks the nearest owned province this country also controls, with no port test; failing that,
// the home area's best port, and null without a country.
CProvince* CAIAdmiral::GetClosestPort(int32_t province) const
{
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr)
    {
        return nullptr;
    }
    CProvince* pBest = nullptr;
    float bestDistance = ADMIRAL_PORT_FAR_AWAY;
    for (int32_t const id : pOwn->GetOwnedProvinces())
    {
        CProvince* const pCandidate = aisea::ProvinceAt(id);
        if (pCandidate == nullptr || pCandidate->GetController().GetID() != GetCountry().GetID())
        {
            continue;
        }
        float const distance = aisea::Distance(id, province);
        if (distance < bestDistance)
        {
            pBest = pCandidate;
            bestDistance = distance;
        }
    }
    if (pBest == nullptr && pOwn->GetHomeArea() != nullptr)
    {
        pBest = aisea::ProvinceAt(pOwn->GetHomeArea()->GetBestPort());
    }
    return pBest;
}

bool CAIAdmiral::HasTransports(CUnit const& fleet)
{
    return aisea::CountTransports(fleet) > 0;
}

// True only for 2 to 4 ships; empty fleets and fleets of 5 or more both fail.
bool CAIAdmiral::IsTaskforceBigEnough(CUnit const& fleet)
{
    int32_t const ships = fleet.GetNumAISubUnits();
    return ships >= TASKFORCE_MIN && ships <= TASKFORCE_MAX;
}

// A ship is weak below 0.75 of the country's naval morale or below 0.75 strength. With naval
// morale 4, a ship at morale 2.9 is weak. Without a country the morale bar is 0, so only strength
// counts.
bool CAIAdmiral::HaveWeakShips(CUnit const& fleet) const
{
    CCountry const* const pOwn = OwnCountry();
    float const morale = pOwn != nullptr ? pOwn->GetNavalMorale().Get() : 0.0f;
    for (CSubUnit const* pShip : fleet.GetAISubUnits())
    {
        if (pShip->GetMorale().Get() < WEAK_SHARE * morale || pShip->GetStrength().Get() < WEAK_SHARE)
        {
            return true;
        }
    }
    return false;
}

// Transports are ignored. With no more light than big ships the value is light/big: 3 big and 2
// light give 0.67, and 0 light gives 0. With more light ships, up to big+1 of them give 1.0;
// beyond that it is (big+2)/light, so 1 big and 5 light give 0.6. A fleet with neither gives 0.
float CAIAdmiral::GetWellFormedValue(CUnit const& fleet)
{
    int32_t big = 0;
    int32_t light = 0;
    for (CSubUnit const* pShip : fleet.GetAISubUnits())
    {
        if (aisea::IsTransportShip(pShip))
        {
            continue;
        }
        int32_t const type = aisea::ShipType(pShip);
        big += type == SUBUNIT_BIG_SHIP ? 1 : 0;
        light += type == SUBUNIT_LIGHT_SHIP ? 1 : 0;
    }
    if (big == 0 && light == 0)
    {
        return 0.0f;
    }
    if (light <= big)
    {
        return static_cast<float>(light) / static_cast<float>(big);
    }
    if (big + 2 > light)
    {
        return 1.0f;
    }
    return static_cast<float>(big + 2) / static_cast<float>(light);
}

// Scans from the last ship toward the first and returns the last non-transport. If all are
// transports, the last ship is given up unless troops are aboard, and then nothing is.
CSubUnit* CAIAdmiral::GetBestToTransferFrom(CNavy& fleet)
{
    CList<CSubUnit*> const& ships = fleet.GetAISubUnits();
    if (ships.IsEmpty())
    {
        return nullptr;
    }
    std::vector<CSubUnit*> const backwards = aisea::Backwards(ships);
    for (auto position = backwards.begin(); position != backwards.end(); ++position)
    {
        if (!aisea::IsTransportShip(*position))
        {
            return *position;
        }
    }
    return fleet.HasTroopsOn() ? nullptr : *ships.GetTail();
}

// Returns the nearest base fleet holding at least one ship of the wanted type, or null if none is
// closer than FAR_AWAY.
CNavy* CAIAdmiral::FindExtraShips(CUnit const& fleet, bool wantLight) const
{
    if (fleet.GetLocation() == nullptr)
    {
        return nullptr;
    }
    int32_t const wanted = wantLight ? SUBUNIT_LIGHT_SHIP : SUBUNIT_BIG_SHIP;
    CNavy* pBest = nullptr;
    float bestDistance = FAR_AWAY;
    for (CUnit* pBase : m_BaseFleets)
    {
        if (pBase->GetLocation() == nullptr || aisea::CountShips(*pBase, wanted) < 1)
        {
            continue;
        }
        float const distance = aisea::Distance(fleet.GetLocation()->GetID(), pBase->GetLocation()->GetID());
        if (distance < bestDistance)
        {
            pBest = pBase->GetNavy();
            bestDistance = distance;
        }
    }
    return pBest;
}

// Each neighbour adds its base tax when it is an enemy-owned port. On a strait it also adds tax+10
// when we or an enemy own it, so one neighbour can count twice: an enemy port of tax 5 beside a
// strait zone adds 5 + 15 = 20.
float CAIAdmiral::GetDefensiveImportance(CProvince const& province) const
{
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr || province.GetTemplate() == nullptr)
    {
        return 0.0f;
    }
    bool const strait = province.GetTemplate()->IsOnStrait();
    float importance = 0.0f;
    for (int32_t index = 0; index < aisea::NeighbourCount(province); ++index)
    {
        CProvince const* const pNeighbour = aisea::ProvinceAt(aisea::Neighbour(province, index));
        if (pNeighbour == nullptr)
        {
            continue;
        }
        CCountryTag const& owner = pNeighbour->GetOwner();
        float const tax = pNeighbour->GetBaseTax().Get();
        if (aisea::IsSetTag(owner) && pNeighbour->HasPort() && pOwn->IsEnemy(owner))
        {
            importance += tax;
        }
        if (strait && (owner.GetID() == GetCountry().GetID() || pOwn->IsEnemy(owner)))
        {
            importance += tax + 10.0f;
        }
    }
    return importance;
}

// The tick

void CAIAdmiral::NotifyTick()
{
    if (!IsStarted())
    {
        return;
    }
    CCountry* const pOwn = OwnCountry();
    // With no ports, no ships, or no fleets the admiral does nothing and looks again in 30 days.
    if (pOwn == nullptr || pOwn->GetNumOfPorts() <= 0 || !(pOwn->GetTotalShips().Get() > 0.0f) ||
        m_Fleets.GetTotalSize() <= 0)
    {
        Tick(ADMIRAL_IDLE_DAYS);
        return;
    }
    CalcBases();
    EvacuateEnemyControlled();
    if (!m_Bases.IsEmpty())
    {
        // The protect list is rebuilt when exhausted, since UpdateBlockade consumes it, and
        // otherwise only when the draw of 20 comes out at 12.
        if (m_ProtectList.IsEmpty() || DrawComputerChoice(20) == 12)
        {
            BuildProtectList();
        }
        // Needs come first because every later step compares against the wanted counts and the
        // size target. Blockades are filled before the rest of the blockade list is sent home, and
        // attack fleets are formed before they act.
        DetermineNeeds();
        SortFleets();
        UpdateBlockade();
        MoveExtraToBase();
        BuildAttackFleets();
        UpdateAttack();
        CheckRetreats();
        MaintainFleets();
    }
    // Busy admirals tick again after DrawComputerChoice(4) + 2 days.
    Tick(DrawComputerChoice(4) + 2);
}

// One base at most: the owned home-area port with the highest truncated base tax of at least 1,
// with the first kept on ties. Without ports the old bases stay; without a home area they are
// cleared and left empty.
void CAIAdmiral::CalcBases()
{
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr || pOwn->GetNumOfPorts() <= 0)
    {
        return;
    }
    m_Bases.RemoveAll();
    COwnerArea const* const pHome = pOwn->GetHomeArea();
    if (pHome == nullptr)
    {
        return;
    }
    int32_t best = 0;
    int32_t bestTax = 0;
    for (CProvince* pProvince : pHome->GetProvinces())
    {
        if (pProvince->GetOwner().GetID() != GetCountry().GetID() || !pProvince->HasPort())
        {
            continue;
        }
        int32_t const tax = pProvince->GetBaseTax().GetTruncated();
        if (tax >= 1 && (best == 0 || tax > bestTax))
        {
            best = pProvince->GetID();
            bestTax = tax;
        }
    }
    if (best != 0)
    {
        m_Bases.Append(best);
    }
}

void CAIAdmiral::EvacuateEnemyControlled()
{
    if (m_Bases.IsEmpty())
    {
        return;
    }
    // The loop walks a copy, so it is unaffected if a move changes m_Fleets. Fleets standing still
    // on owned land they have no access to are sent to the closest base.
    for (CUnit* pFleet : CList<CUnit*>(m_Fleets))
    {
        CProvince const* const pLocation = pFleet->GetLocation();
        if (pFleet->IsMoving() || !aisea::IsLand(pLocation) || !aisea::IsSetTag(pLocation->GetOwner()) ||
            pFleet->HaveAccess(pLocation))
        {
            continue;
        }
        if (CProvince* const pBase = aisea::ProvinceAt(GetClosestBase(*pFleet)))
        {
            MoveUnit(*pFleet, *pBase, 0);
        }
    }
}

// The list is emptied first, and it is filled only while at war, from coastal, non-lake sea
// provinces from the map's sea start to the province count.
void CAIAdmiral::BuildProtectList()
{
    m_ProtectList.RemoveAll();
    CCountry const* const pOwn = OwnCountry();
    CMap const* const pMap = CMap::AccessInstance();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pOwn == nullptr || pMap == nullptr || pGame == nullptr || pOwn->GetHomeArea() == nullptr || !HasWarWithOwn(*pOwn))
    {
        return;
    }
    for (int32_t id = pMap->GetSeaStart(); id < pGame->GetMaxNumberOfProvinces(); ++id)
    {
        CProvince* const pProvince = aisea::ProvinceAt(id);
        if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || pProvince->GetTemplate()->IsLand() ||
            !pProvince->GetTemplate()->IsCoastal() || pProvince->GetTemplate()->IsLake())
        {
            continue;
        }
        AddProtect(*pProvince);
    }
}

// Areas of no importance, areas already held by a child blockade plan and provinces already listed
// are skipped. The list stays sorted by falling importance, with a new area placed after existing
// ones of equal worth: adding 5 to 9, 5, 3 gives 9, 5, 5, 3.
void CAIAdmiral::AddProtect(CProvince& province)
{
    float const importance = GetDefensiveImportance(province);
    if (!(importance > 0.0f))
    {
        return;
    }
    for (CAIAgent* pChild : GetChildren())
    {
        CAIPlan* const pPlan = pChild->GetPlan();
        CAIMilitaryPlan* const pMilitary = pPlan != nullptr ? pPlan->GetMilitaryPlan() : nullptr;
        if (pMilitary != nullptr && pPlan->GetPlanType() == AI_PLAN_BLOCKADE && pMilitary->GetProvinceID() == province.GetID())
        {
            return;
        }
    }
    CAIProtectArea const record{ &province, importance };
    if (m_ProtectList.Find(record).IsValid())
    {
        return;
    }
    auto before = m_ProtectList.begin();
    while (before != m_ProtectList.end() && !(before->m_fImportance < importance))
    {
        ++before;
    }
    m_ProtectList.InsertBefore(record, before);
}

// One attack fleet is wanted. The size target is at least 5, raised to the country's heavy ship
// count (all but transports and light ships) divided by that one fleet, and then to the largest
// navy of any existing country at war with us. Example: 12 heavy ships and an enemy navy of 15
// give 15.
void CAIAdmiral::DetermineNeeds()
{
    m_nAttackFleetsWanted = 1;
    m_nBlockadeFleetsWanted = BlockadeFleetsFor(m_ProtectList.GetCount());
    m_nFleetSizeTarget = 5;
    int32_t heavy = 0;
    for (CUnit const* pFleet : m_Fleets)
    {
        for (CSubUnit const* pShip : pFleet->GetAISubUnits())
        {
            int32_t const type = aisea::ShipType(pShip);
            heavy += type != SUBUNIT_TRANSPORT && type != SUBUNIT_LIGHT_SHIP ? 1 : 0;
        }
    }
    m_nFleetSizeTarget = std::max(m_nFleetSizeTarget, heavy / m_nAttackFleetsWanted);
    CCountry const* const pOwn = OwnCountry();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pOwn == nullptr || pGame == nullptr)
    {
        return;
    }
    CArray<CCountry*> const& countries = pGame->GetCountries();
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry const* const pOther = countries[index];
        if (pOther == nullptr || !pOther->Exists())
        {
            continue;
        }
        CDiplomacyStatus const* const pRelation = pOther->FindRelation(GetCountry());
        if (pRelation == nullptr || !pRelation->HasWar())
        {
            continue;
        }
        for (CUnit const* pUnit : pOther->GetUnits())
        {
            if (pUnit->IsNavy() && pUnit->GetNumSubUnits() > m_nFleetSizeTarget)
            {
                m_nFleetSizeTarget = pUnit->GetNumSubUnits();
            }
        }
    }
}

void CAIAdmiral::CreateFleetAt(int32_t province)
{
    if (CAIKing* const pKing = GetKing())
    {
        pKing->CreateFleetProperly(CReferenceObject::GetUniqueID(), aisea::ProvinceAt(province));
    }
}

void CAIAdmiral::TransferShip(CSubUnit* pShip, CUnit& to)
{
    if (CAIKing* const pKing = GetKing(); pKing != nullptr && pShip != nullptr)
    {
        pKing->AssignSubUnitProperly(to.GetID(), pShip);
    }
}

// Surplus counts attack-fleet ships above the target plus every ship in base fleets: with target
// 5, an 8-ship attack fleet and a 3-ship base fleet, it is 6.
void CAIAdmiral::SortFleets()
{
    m_nSurplusShips = 0;
    for (int32_t const base : CList<int32_t>(m_Bases))
    {
        if (!HasBaseFleet(base))
        {
            CreateFleetAt(base);
        }
    }
    for (CUnit const* pFleet : m_AttackFleets)
    {
        int32_t const ships = pFleet->GetNumAISubUnits();
        m_nSurplusShips += ships > m_nFleetSizeTarget ? ships - m_nFleetSizeTarget : 0;
    }
    for (CUnit const* pFleet : m_BaseFleets)
    {
        m_nSurplusShips += pFleet->GetNumAISubUnits();
    }
    BuildTransportFleets();
    BuildBlockadeFleets();
}

// A transport fleet without troops aboard wants one warship per three transports, rounded down.
// With 7 transports and 4 warships the escort is 2, so 2 warships go to the base fleet here, or a
// base fleet is created first if none exists. Too few escorts are topped up from the base fleet;
// without one the fleet sails to the nearest base.
void CAIAdmiral::BuildTransportFleets()
{
    CAIKing* const pKing = GetKing();
    for (CUnit* pUnit : CList<CUnit*>(m_TransportFleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr || pFleet->GetLocation() == nullptr)
        {
            continue;
        }
        int32_t const at = pFleet->GetLocation()->GetID();
        if (!pFleet->HasTroopsOn())
        {
            int32_t const transports = aisea::CountTransports(*pFleet);
            int32_t warships = pFleet->GetNumAISubUnits() - transports;
            int32_t const escort = transports / 3;
            CNavy* const pBase = GetBaseFleetAt(at);
            if (escort < warships)
            {
                if (pBase == nullptr)
                {
                    CreateFleetAt(at);
                }
                else if (pBase != pFleet)
                {
                    int32_t toGive = warships - escort;
                    for (CSubUnit* pShip : CList<CSubUnit*>(pFleet->GetAISubUnits()))
                    {
                        if (toGive <= 0)
                        {
                            break;
                        }
                        if (!aisea::IsTransportShip(pShip))
                        {
                            TransferShip(pShip, *pBase);
                            --toGive;
                        }
                    }
                }
            }
            else if (escort > warships)
            {
                if (pBase != nullptr && pBase != pFleet)
                {
                    for (CSubUnit* pShip : CList<CSubUnit*>(pBase->GetAISubUnits()))
                    {
                        if (warships >= escort)
                        {
                            break;
                        }
                        if (!aisea::IsTransportShip(pShip))
                        {
                            TransferShip(pShip, *pFleet);
                            ++warships;
                        }
                    }
                }
                else if (pBase == nullptr && !pFleet->IsMoving())
                {
                    if (CProvince* const pTo = aisea::ProvinceAt(GetBaseClosestTo(at)))
                    {
                        MoveUnit(*pFleet, *pTo, 0);
                    }
                }
            }
        }
        // The fleet goes to the transport minister when the admiral holds more than one fleet or
        // when GetTPC equals its ship count.
        CAITransportMinister* const pTransport = pKing != nullptr ? pKing->GetTransportMinister() : nullptr;
        if (pTransport != nullptr && (m_Fleets.GetCount() > 1 || pFleet->GetTPC() == pFleet->GetNumSubUnits()))
        {
            pTransport->AssignFleet(*pFleet);
        }
    }
}

// When short of blockade fleets with ships to spare, a new fleet is created at every base. Each
// blockade fleet at its base is then resized toward 2 to 4 ships: with more than 3 it gives ships
// to the base fleet (6 ships give back 2), otherwise it takes from it. A wrongly sized fleet
// elsewhere sails to its base fleet.
void CAIAdmiral::BuildBlockadeFleets()
{
    if (m_BlockadeFleets.GetCount() < m_nBlockadeFleetsWanted && m_nSurplusShips > 0)
    {
        for (int32_t const base : CList<int32_t>(m_Bases))
        {
            CreateFleetAt(base);
        }
    }
    for (CUnit* pUnit : CList<CUnit*>(m_BlockadeFleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        CNavy* const pBase = pFleet != nullptr ? GetBaseFleetAt(GetClosestBase(*pFleet)) : nullptr;
        if (pBase == nullptr || pBase == pFleet || pFleet->GetLocation() == nullptr || pBase->GetLocation() == nullptr)
        {
            continue;
        }
        if (pFleet->GetLocation()->GetID() == pBase->GetLocation()->GetID())
        {
            for (int32_t step = 0; step < MAX_TRANSFER_STEPS && !IsTaskforceBigEnough(*pFleet) &&
                                   pBase->GetNumAISubUnits() > 0;
                 ++step)
            {
                CNavy& from = pFleet->GetNumAISubUnits() > TASKFORCE_MAX - 1 ? *pFleet : *pBase;
                CNavy& to = &from == pFleet ? *pBase : *pFleet;
                CSubUnit* const pShip = GetBestToTransferFrom(from);
                if (pShip == nullptr)
                {
                    break;
                }
                TransferShip(pShip, to);
            }
        }
        else if (!IsTaskforceBigEnough(*pFleet) && !pFleet->IsMoving() && !pFleet->InCombat())
        {
            MoveFleet(*pFleet, *pBase->GetLocation(), 0);
        }
    }
}

// Only correctly sized fleets without weak ships may blockade. Each round pairs the most important
// area with the nearest candidate and drops that area whether or not a fleet was found, so the
// loop ends when either list empties.
void CAIAdmiral::UpdateBlockade()
{
    CList<CUnit*> candidates;
    for (CUnit* pFleet : m_BlockadeFleets)
    {
        if (IsTaskforceBigEnough(*pFleet) && !HaveWeakShips(*pFleet))
        {
            candidates.Append(pFleet);
        }
    }
    if (candidates.IsEmpty())
    {
        return;
    }
    CAIKing* const pKing = GetKing();
    while (!candidates.IsEmpty() && !m_ProtectList.IsEmpty() && pKing != nullptr)
    {
        CAIProtectArea const record = *m_ProtectList.GetHead();
        CUnit* pChosen = nullptr;
        float bestDistance = PROTECT_FAR_AWAY;
        for (CUnit* pCandidate : candidates)
        {
            if (pCandidate->GetLocation() == nullptr)
            {
                continue;
            }
            float const distance = aisea::Distance(record.m_pProvince->GetID(), pCandidate->GetLocation()->GetID());
            if (distance < bestDistance)
            {
                pChosen = pCandidate;
                bestDistance = distance;
            }
        }
        if (pChosen != nullptr)
        {
            // The plan is created under the admiral, aimed, started and added as a child before it
            // is valued and given the fleet; as a child it makes AddProtect skip its province
            // later.
            auto* const pPlan = new CAINavalBlockadePlan(*pKing);
            pPlan->Create(*this);
            pPlan->Evaluate(*record.m_pProvince, nullptr);
            pPlan->Start();
            AddAgent(*pPlan);
            pPlan->SetValue(record.m_fImportance);
            pPlan->AssignFleet(*pChosen->GetNavy());
            candidates.Remove(pChosen);
            --m_nBlockadeFleetsWanted;
        }
        m_ProtectList.RemoveHead();
    }
    // All blockade fleets but the last are moved to the attack role, so at most one remains.
    while (m_BlockadeFleets.GetCount() > 1)
    {
        CUnit* const pFirst = *m_BlockadeFleets.GetHead();
        m_BlockadeFleets.RemoveHead();
        m_AttackFleets.Append(pFirst);
    }
}

void CAIAdmiral::MergeIntoBaseFleet(CNavy& fleet, CNavy& baseFleet)
{
    // The fleet leaves every list, the returning mark and its agent before the merge, so the
    // admiral keeps no pointer to it.
    RemoveFromRoles(fleet);
    m_Fleets.Remove(&fleet);
    if (m_pReturningFleet == &fleet)
    {
        m_pReturningFleet = nullptr;
    }
    fleet.SetAgent(nullptr);
    CUnitList pool;
    pool.Append(&fleet);
    MergeTheseUnits(baseFleet, &pool, true);
}

// A blockade fleet at a base merges into the base fleet while another blockade fleet remains. An
// empty one that is moving or fighting is disbanded, and an idle one away from base sails to the
// closest base.
void CAIAdmiral::MoveExtraToBase()
{
    for (CUnit* pUnit : CList<CUnit*>(m_BlockadeFleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr)
        {
            continue;
        }
        if (IsAtABase(*pFleet))
        {
            CNavy* const pBase = GetBaseFleetAt(GetClosestBase(*pFleet));
            if (m_BlockadeFleets.GetCount() > 1 && pBase != nullptr && pBase != pFleet)
            {
                MergeIntoBaseFleet(*pFleet, *pBase);
            }
        }
        else if (pFleet->IsMoving() || pFleet->InCombat())
        {
            if (pFleet->GetNumAISubUnits() == 0)
            {
                PostAICommand(new CDisbandCommand(pFleet));
            }
        }
        else if (CProvince* const pBase = aisea::ProvinceAt(GetClosestBase(*pFleet)))
        {
            MoveUnit(*pFleet, *pBase, 0);
        }
    }
}

void CAIAdmiral::BuildAttackFleets()
{
    // Attack fleets are created the same way as blockade fleets when too few exist and ships are
    // spare.
    if (m_AttackFleets.GetCount() < m_nAttackFleetsWanted && m_nSurplusShips > 0)
    {
        for (int32_t const base : CList<int32_t>(m_Bases))
        {
            CreateFleetAt(base);
        }
    }
    // While there are extra attack fleets and blockades are short, the smallest fleet under 100
    // ships becomes a blockade fleet. The scan runs back to front with a strict comparison, so
    // among equal sizes the one nearest the list's end is taken.
    while (m_AttackFleets.GetCount() > m_nAttackFleetsWanted && m_BlockadeFleets.GetCount() < m_nBlockadeFleetsWanted)
    {
        CUnit* pSmallest = nullptr;
        int32_t fewest = ADMIRAL_SHIP_LIMIT;
        std::vector<CUnit*> const backwards = aisea::Backwards<CUnit*>(m_AttackFleets);
        for (auto position = backwards.begin(); position != backwards.end(); ++position)
        {
            if ((*position)->GetNumAISubUnits() < fewest)
            {
                pSmallest = *position;
                fewest = pSmallest->GetNumAISubUnits();
            }
        }
        if (pSmallest == nullptr)
        {
            break;
        }
        SetRole(*pSmallest, 2);
    }
    // Remaining extras are ranked by ships times the well-formed value. The worst one merges into
    // the base fleet if it is already there; otherwise it sails there, is marked returning and the
    // loop stops, and UpdateAttack merges it on arrival.
    while (m_AttackFleets.GetCount() > m_nAttackFleetsWanted)
    {
        CUnit* pWorst = nullptr;
        float worst = static_cast<float>(ADMIRAL_SHIP_LIMIT);
        std::vector<CUnit*> const backwards = aisea::Backwards<CUnit*>(m_AttackFleets);
        for (auto position = backwards.begin(); position != backwards.end(); ++position)
        {
            float const value = static_cast<float>((*position)->GetNumAISubUnits()) * GetWellFormedValue(**position);
            if (value < worst)
            {
                pWorst = *position;
                worst = value;
            }
        }
        CNavy* const pFleet = pWorst != nullptr ? pWorst->GetNavy() : nullptr;
        CNavy* const pBase = pFleet != nullptr ? GetBaseFleetAt(GetClosestBase(*pFleet)) : nullptr;
        if (pBase == nullptr || pBase == pFleet || pBase->GetLocation() == nullptr || pFleet->GetLocation() == nullptr)
        {
            break;
        }
        if (pFleet->GetLocation()->GetID() != pBase->GetLocation()->GetID())
        {
            MoveFleet(*pFleet, *pBase->GetLocation(), 0);
            m_pReturningFleet = pFleet;
            break;
        }
        MergeIntoBaseFleet(*pFleet, *pBase);
    }
    CCountry const* const pOwn = OwnCountry();
    bool const atWar = pOwn != nullptr && HasWarWithOwn(*pOwn);
    // Only attack fleets lying at their base fleet's province are resized here.
    for (CUnit* pUnit : CList<CUnit*>(m_AttackFleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        CNavy* const pBase = pFleet != nullptr ? GetBaseFleetAt(GetClosestBase(*pFleet)) : nullptr;
        if (pBase == nullptr || pBase == pFleet || pFleet->GetLocation() == nullptr || pBase->GetLocation() == nullptr ||
            pFleet->GetLocation()->GetID() != pBase->GetLocation()->GetID())
        {
            continue;
        }
        int32_t big = aisea::CountShips(*pFleet, SUBUNIT_BIG_SHIP);
        int32_t light = aisea::CountShips(*pFleet, SUBUNIT_LIGHT_SHIP);
        int32_t const galleys = aisea::CountShips(*pFleet, SUBUNIT_GALLEY);
        // Each loop ends when no ship is found or the counts stop changing.
        for (int32_t step = 0; step < MAX_TRANSFER_STEPS && pFleet->GetNumAISubUnits() < m_nFleetSizeTarget &&
                               pBase->GetNumAISubUnits() > 0;
             ++step)
        {
            CSubUnit* const pShip = GetBestToTransferFrom(*pBase);
            if (pShip == nullptr)
            {
                break;
            }
            int32_t const type = aisea::ShipType(pShip);
            TransferShip(pShip, *pFleet);
            big += type == SUBUNIT_BIG_SHIP ? 1 : 0;
            light += type == SUBUNIT_LIGHT_SHIP ? 1 : 0;
        }
        // Keeps at most two ships per big ship plus galleys plus one, capped by the target: with
        // target 10, 3 big and 1 galley the limit is 8.
        int32_t const limit = std::min(m_nFleetSizeTarget, 2 * big + galleys + 1);
        for (int32_t step = 0; step < MAX_TRANSFER_STEPS && pFleet->GetNumAISubUnits() > limit; ++step)
        {
            CSubUnit* const pShip = GetBestToTransferFrom(*pFleet);
            if (pShip == nullptr)
            {
                break;
            }
            int32_t const type = aisea::ShipType(pShip);
            TransferShip(pShip, *pBase);
            big -= type == SUBUNIT_BIG_SHIP ? 1 : 0;
            light -= type == SUBUNIT_LIGHT_SHIP ? 1 : 0;
        }
        float const formed = static_cast<float>(pFleet->GetNumAISubUnits()) * GetWellFormedValue(*pFleet);
        // A fleet of 29 ships or fewer, underformed and without weak ships, may sail to the
        // nearest base fleet holding the type it lacks: big ships when it has at least as many big
        // as light.
        if (pFleet->GetNumAISubUnits() <= REINFORCE_LIMIT && formed < static_cast<float>(m_nFleetSizeTarget) &&
            !HaveWeakShips(*pFleet))
        {
            CNavy* const pExtra = FindExtraShips(*pFleet, big >= light);
            if (pExtra != nullptr && pExtra->GetLocation() != nullptr)
            {
                float const distance = aisea::Distance(pFleet->GetLocation()->GetID(), pExtra->GetLocation()->GetID());
                float const r = formed / static_cast<float>(m_nFleetSizeTarget);
                // At war the reach is ((0.9 - r) * 6) squared, r being formed over target: formed
                // 3 of target 10 gives r = 0.3 and reach 12.96. At peace the reach is 625.
                float const reach = atWar ? ((0.9f - r) * 6.0f) * ((0.9f - r) * 6.0f) : PEACE_REINFORCE_REACH;
                if (reach > distance)
                {
                    MoveFleet(*pFleet, *pExtra->GetLocation(), 0);
                }
            }
        }
    }
}

void CAIAdmiral::UpdateAttack()
{
    // Targets are rebuilt each tick from each attack fleet's destination, or its position when
    // still, so hunts can count fleets already heading somewhere.
    m_AttackTargets.RemoveAll();
    for (CUnit const* pFleet : m_AttackFleets)
    {
        CProvince const* const pWhere = pFleet->IsMoving() ? pFleet->GetFinalDestination() : pFleet->GetLocation();
        m_AttackTargets.Append(pWhere != nullptr ? pWhere->GetID() : 0);
    }
    // A returning fleet that has reached its base fleet is merged there.
    if (m_pReturningFleet != nullptr && m_AttackFleets.Find(m_pReturningFleet).IsValid())
    {
        CNavy* const pBase = GetBaseFleetAt(GetClosestBase(*m_pReturningFleet));
        if (pBase != nullptr && pBase != m_pReturningFleet && pBase->GetLocation() != nullptr &&
            m_pReturningFleet->GetLocation() != nullptr &&
            pBase->GetLocation()->GetID() == m_pReturningFleet->GetLocation()->GetID())
        {
            MergeIntoBaseFleet(*m_pReturningFleet, *pBase);
            m_pReturningFleet = nullptr;
        }
    }
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    bool const atWar = HasWarWithOwn(*pOwn);
    float const navalMorale = pOwn->GetNavalMorale().Get();
    for (CUnit* pUnit : CList<CUnit*>(m_AttackFleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr || pFleet->InCombat() || pFleet->IsMoving() || pFleet->GetLocation() == nullptr)
        {
            continue;
        }
        int32_t const big = aisea::CountShips(*pFleet, SUBUNIT_BIG_SHIP);
        int32_t const light = aisea::CountShips(*pFleet, SUBUNIT_LIGHT_SHIP);
        float const formed = static_cast<float>(pFleet->GetNumAISubUnits()) * GetWellFormedValue(*pFleet);
        // Below 0.8 of the target, a fleet sails to base ships within reach, or takes them over
        // when already there.
        if (0.8f * static_cast<float>(m_nFleetSizeTarget) > formed && pFleet->GetNumAISubUnits() <= REINFORCE_LIMIT)
        {
            CNavy* const pExtra = FindExtraShips(*pFleet, big >= light);
            if (pExtra != nullptr && pExtra != pFleet && pExtra->GetLocation() != nullptr)
            {
                float const distance = aisea::Distance(pFleet->GetLocation()->GetID(), pExtra->GetLocation()->GetID());
                float const r = formed / static_cast<float>(m_nFleetSizeTarget);
                float const reach = atWar ? ((0.9f - r) * 6.0f) * ((0.9f - r) * 6.0f) : PEACE_REINFORCE_REACH;
                if (reach > distance)
                {
                    if (pFleet->GetLocation()->GetID() != pExtra->GetLocation()->GetID())
                    {
                        MoveUnit(*pFleet, *pExtra->GetLocation(), 0);
                        continue;
                    }
                    ReinforceAttackFleetFromBase(*pFleet, *pExtra);
                }
            }
        }
        bool const inPort = aisea::IsLand(pFleet->GetLocation());
        // A fleet with weak ships at sea goes to the closest base; one already on land waits.
        if (HaveWeakShips(*pFleet))
        {
            if (!inPort)
            {
                if (CProvince* const pBase = aisea::ProvinceAt(GetClosestBase(*pFleet)))
                {
                    MoveFleet(*pFleet, *pBase, 0);
                }
            }
            continue;
        }
        // Above a third of national naval morale, a fleet on even odds attacks or probes nearby,
        // else hunts, else heads for the closest base. If that move is not ordered it tries the
        // closest port instead. Low-morale fleets at sea go to the closest port.
        if (MoraleOf(*pFleet) > 0.33f * navalMorale)
        {
            if (DrawComputerChoice(100) < 50 && (AttackAdjacent(*pFleet) || ProbeAdjacent(*pFleet)))
            {
                continue;
            }
            if (HuntMajorFleet(*pFleet))
            {
                continue;
            }
            int32_t const base = GetClosestBase(*pFleet);
            if (base == pFleet->GetLocation()->GetID() || base == 0)
            {
                continue;
            }
            CProvince* const pBase = aisea::ProvinceAt(base);
            if (pBase != nullptr && MoveUnit(*pFleet, *pBase, 0) != MOVE_ORDERED)
            {
                if (CProvince* const pPort = GetClosestPort(pFleet->GetLocation()->GetID()))
                {
                    MoveFleet(*pFleet, *pPort, 0);
                }
            }
        }
        else if (!inPort)
        {
            if (CProvince* const pPort = GetClosestPort(pFleet->GetLocation()->GetID()))
            {
                MoveFleet(*pFleet, *pPort, 0);
            }
        }
    }
}

void CAIAdmiral::ReinforceAttackFleetFromBase(CNavy& fleet, CNavy& from)
{
    // Every ship the source yields comes across first; then ships beyond twice the big ships plus
    // one, capped by the target, go back. Example: 2 big and 8 ships with target 10 send 3 back.
    int32_t big = aisea::CountShips(fleet, SUBUNIT_BIG_SHIP);
    // Every ship the base fleet yields comes over; a fleet that yields none ends the loop.
    for (int32_t step = 0; step < MAX_TRANSFER_STEPS && from.GetNumAISubUnits() > 0; ++step)
    {
        CSubUnit* const pShip = GetBestToTransferFrom(from);
        if (pShip == nullptr)
        {
            break;
        }
        big += aisea::ShipType(pShip) == SUBUNIT_BIG_SHIP ? 1 : 0;
        TransferShip(pShip, fleet);
    }
    int32_t const limit = std::min(m_nFleetSizeTarget, 2 * big + 1);
    for (int32_t step = 0; step < MAX_TRANSFER_STEPS && fleet.GetNumAISubUnits() > limit; ++step)
    {
        CSubUnit* const pShip = GetBestToTransferFrom(fleet);
        if (pShip == nullptr)
        {
            break;
        }
        TransferShip(pShip, from);
    }
}

bool CAIAdmiral::AttackAdjacent(CNavy& fleet)
{
    CProvince const* const pLocation = fleet.GetLocation();
    if (pLocation == nullptr)
    {
        return false;
    }
    for (int32_t index = 0; index < aisea::NeighbourCount(*pLocation); ++index)
    {
        CProvince* const pNeighbour = aisea::ProvinceAt(aisea::Neighbour(*pLocation, index));
        // Only sea neighbours are tried, and the first successful attack ends the search.
        if (aisea::IsSea(pNeighbour) && AttemptAttack(fleet, pNeighbour->GetUnits()))
        {
            return true;
        }
    }
    return false;
}

bool CAIAdmiral::ProbeAdjacent(CNavy& fleet)
{
    CProvince const* const pLocation = fleet.GetLocation();
    if (pLocation == nullptr)
    {
        return false;
    }
    for (int32_t index = 0; index < aisea::NeighbourCount(*pLocation); ++index)
    {
        CProvince* const pNear = aisea::ProvinceAt(aisea::Neighbour(*pLocation, index));
        // A neighbour is crossed only when the fleet's total strength exceeds the enemy ship count
        // there; the zones beyond it are then tried for an attack.
        if (!aisea::IsSea(pNear) ||
            !(fleet.GetTotalStrength().Get() > static_cast<float>(pNear->GetUnits().GetEnemyUnitSize(GetCountry()))))
        {
            continue;
        }
        for (int32_t next = 0; next < aisea::NeighbourCount(*pNear); ++next)
        {
            CProvince* const pBeyond = aisea::ProvinceAt(aisea::Neighbour(*pNear, next));
            if (aisea::IsSea(pBeyond) && AttemptAttack(fleet, pBeyond->GetUnits()))
            {
                return true;
            }
        }
    }
    return false;
}

bool CAIAdmiral::AttemptAttack(CNavy& fleet, CUnitList const& units)
{
    CCountry const* const pOwn = OwnCountry();
    if (units.IsEmpty() || pOwn == nullptr)
    {
        return false;
    }
    // The attack needs more than half the enemy's power and enemy power above zero. The target is
    // where the list's first unit stands, and it is recorded so hunts count this fleet as heading
    // there.
    float const power = aisea::ApproximatePower(fleet);
    float const enemy = aisea::ApproximateEnemyPower(units, *pOwn);
    CProvince* const pWhere = (*units.GetHead())->GetLocation();
    if (power > 0.5f * enemy && enemy > 0.0f && pWhere != nullptr)
    {
        m_AttackTargets.Append(pWhere->GetID());
        MoveUnit(fleet, *pWhere, 0);
        return true;
    }
    return false;
}

bool CAIAdmiral::HuntMajorFleet(CNavy& fleet)
{
    CCountry const* const pOwn = OwnCountry();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pOwn == nullptr || pGame == nullptr || fleet.GetLocation() == nullptr)
    {
        return false;
    }
    // Only human-run countries at war with us are hunted. Each recorded target at the enemy's zone
    // halves our share, and zones with two or more are skipped. With power 10 and one fleet
    // heading there, the share is 5, so the enemy must be below 6.58. The nearest fit within 60
    // wins.
    float const power = aisea::ApproximatePower(fleet);
    CUnit* pBest = nullptr;
    float bestDistance = HUNT_REACH;
    CArray<CCountry*> const& countries = pGame->GetCountries();
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry const* const pOther = countries[index];
        if (pOther == nullptr || !pOther->Exists() || pOther->IsAI() || !aisea::AtWar(*pOwn, pOther->GetCountryTag()))
        {
            continue;
        }
        for (CUnit* pEnemy : pOther->GetUnits())
        {
            CProvince const* const pWhere = pEnemy->GetLocation();
            if (!pEnemy->IsNavy() || !aisea::IsSea(pWhere))
            {
                continue;
            }
            int32_t heading = 0;
            for (int32_t const target : m_AttackTargets)
            {
                heading += target == pWhere->GetID() ? 1 : 0;
            }
            if (heading > HUNT_MAX_HEADING)
            {
                continue;
            }
            float share = power;
            for (int32_t halving = 0; halving < heading; ++halving)
            {
                share /= 2.0f;
            }
            CUnitList single;
            single.Append(pEnemy);
            float const distance = aisea::Distance(fleet.GetLocation()->GetID(), pWhere->GetID());
            if (share > HUNT_POWER_SHARE * aisea::ApproximateEnemyPower(single, *pOwn) && distance < bestDistance)
            {
                pBest = pEnemy;
                bestDistance = distance;
            }
        }
    }
    if (pBest == nullptr)
    {
        return false;
    }
    MoveUnit(fleet, *pBest->GetLocation(), 0);
    m_AttackTargets.Append(pBest->GetLocation()->GetID());
    return true;
}

void CAIAdmiral::ScrambleAttackFleet(int32_t province, bool useBaseFleets)
{
    CProvince* const pProvince = aisea::ProvinceAt(province);
    CCountry const* const pOwn = OwnCountry();
    if (pProvince == nullptr || pOwn == nullptr)
    {
        return;
    }
    float const enemy = aisea::ApproximateEnemyPower(pProvince->GetUnits(), *pOwn);
    // Needed ships are the enemy ship count plus one; each fleet sent subtracts its ships, and the
    // loops stop once the count is reached.
    int32_t need = pProvince->GetUnits().GetEnemyUnitSize(GetCountry()) + 1;
    int32_t const enemyHere = pProvince->GetUnits().GetEnemyPower(GetCountry());
    for (CUnit* pUnit : CList<CUnit*>(m_AttackFleets))
    {
        if (need <= 0)
        {
            break;
        }
        CNavy* const pFleet = pUnit->GetNavy();
        if (pFleet == nullptr || pFleet->InCombat() || pFleet->GetLocation() == nullptr)
        {
            continue;
        }
        // A moving fleet keeps its course when its destination holds more enemy power than this
        // province.
        if (pFleet->IsMoving() && pFleet->GetFinalDestination() != nullptr &&
            pFleet->GetFinalDestination()->GetUnits().GetEnemyPower(GetCountry()) > enemyHere)
        {
            continue;
        }
        // Fleets below 0.2 morale, farther than 20, or with under 0.7 of the enemy's power stay
        // put.
        if (MoraleOf(*pFleet) < 0.2f ||
            static_cast<int32_t>(aisea::Distance(pFleet->GetLocation()->GetID(), province)) > SCRAMBLE_REACH ||
            aisea::ApproximatePower(*pFleet) < 0.7f * enemy)
        {
            continue;
        }
        MoveFleet(*pFleet, *pProvince, 0);
        need -= pFleet->GetNumAISubUnits();
    }
    if (!useBaseFleets)
    {
        return;
    }
    for (CUnit* pUnit : CList<CUnit*>(m_BaseFleets))
    {
        if (need <= 0)
        {
            break;
        }
        CNavy* const pFleet = pUnit->GetNavy();
        // Base fleets must not be empty and need 0.9 of the enemy's power, and they move only
        // within 19 and when not already there.
        if (pFleet == nullptr || pFleet->GetNumAISubUnits() == 0 || MoraleOf(*pFleet) < SCRAMBLE_BASE_MORALE ||
            aisea::ApproximatePower(*pFleet) < 0.9f * enemy || pFleet->GetLocation() == nullptr)
        {
            continue;
        }
        int32_t const at = pFleet->GetLocation()->GetID();
        if (aisea::Distance(at, province) <= static_cast<float>(SCRAMBLE_BASE_REACH) && at != province)
        {
            MoveFleet(*pFleet, *pProvince, 0);
            need -= pFleet->GetNumAISubUnits();
        }
    }
}

void CAIAdmiral::NotifyFleetMoved(CNavy& navy)
{
    CCountry* const pOwn = OwnCountry();
    CProvince* const pWhere = navy.GetLocation();
    // Only enemy fleets next to land we control trigger a response.
    if (!IsStarted() || pOwn == nullptr || pWhere == nullptr || !pOwn->IsEnemy(navy.GetCountry()) ||
        !garrisonworld::IsAdjacentToControlled(*pWhere, GetCountry()))
    {
        return;
    }
    if (navy.HasTroopsOn())
    {
        ScrambleAttackFleet(pWhere->GetID(), true);
    }
    // Idle, unengaged own navies in neighbouring provinces are sent until their ships reach the
    // enemy's ship count plus one.
    int32_t const need = navy.GetNumSubUnits() + 1;
    int32_t sent = 0;
    for (int32_t index = 0; index < aisea::NeighbourCount(*pWhere) && sent < need; ++index)
    {
        CProvince* const pNeighbour = aisea::ProvinceAt(aisea::Neighbour(*pWhere, index));
        if (pNeighbour == nullptr)
        {
            continue;
        }
        for (CUnit* pUnit : CList<CUnit*>(pNeighbour->GetUnits()))
        {
            if (sent >= need)
            {
                break;
            }
            if (!pUnit->IsNavy() || pUnit->GetCountry().GetID() != GetCountry().GetID() || pUnit->InCombat() ||
                pUnit->IsRetreating() || pUnit->IsMoving())
            {
                continue;
            }
            MoveUnit(*pUnit, *pWhere, 0);
            sent += pUnit->GetNumSubUnits();
        }
    }
}

void CAIAdmiral::MaintainFleets()
{
    CCountry const* const pOwn = OwnCountry();
    if (pOwn == nullptr || pOwn->GetNumOfPorts() <= 0)
    {
        return;
    }
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        // Only idle fleets at sea are maintained: weak ships send a fleet to the closest base,
        // strength below 0.4 per ship to the closest port, and transports or troops aboard to the
        // closest base.
        if (pFleet == nullptr || pFleet->IsMoving() || pFleet->InCombat() || !aisea::IsSea(pFleet->GetLocation()))
        {
            continue;
        }
        CProvince* pTo = nullptr;
        if (HaveWeakShips(*pFleet))
        {
            pTo = aisea::ProvinceAt(GetClosestBase(*pFleet));
        }
        else if (pFleet->GetTotalStrength().Get() < 0.4f * static_cast<float>(pFleet->GetNumSubUnits()))
        {
            pTo = GetClosestPort(pFleet->GetLocation()->GetID());
        }
        else if (HasTransports(*pFleet) || pFleet->HasTroopsOn())
        {
            pTo = aisea::ProvinceAt(GetClosestBase(*pFleet));
        }
        if (pTo != nullptr)
        {
            MoveFleet(*pFleet, *pTo, 0);
        }
    }
}

void CAIAdmiral::CheckRetreats()
{
    // No combat is ever left: the gathering only finds them.
}

CNavy* CAIAdmiral::RequestAttackFleet(int32_t province)
{
    CNavy* pBest = nullptr;
    float bestDistance = REQUEST_FAR_AWAY;
    for (CUnit* pFleet : m_AttackFleets)
    {
        // A naval distance of 0 between two places means no sea path joins them.
        if (pFleet->GetNumAISubUnits() <= 0 || pFleet->GetLocation() == nullptr ||
            !aisea::HasSeaRoute(pFleet->GetLocation()->GetID(), province))
        {
            continue;
        }
        float distance = aisea::NavalDistance(province, pFleet->GetLocation()->GetID());
        // Weak ships add 10 to a fleet's distance, so a healthy fleet up to 10 farther still wins.
        distance += HaveWeakShips(*pFleet) ? 10.0f : 0.0f;
        if (distance < bestDistance)
        {
            pBest = pFleet->GetNavy();
            bestDistance = distance;
        }
    }
    return pBest;
}

CNavy* CAIAdmiral::RequestExploreFleet(int32_t province)
{
    CNavy* pBest = nullptr;
    float bestDistance = REQUEST_FAR_AWAY;
    for (CUnit* pFleet : m_BlockadeFleets)
    {
        // A naval distance of 0 between two places means no sea path joins them.
        if (pFleet->GetNumAISubUnits() <= 0 || pFleet->GetLocation() == nullptr ||
            !aisea::HasSeaRoute(pFleet->GetLocation()->GetID(), province))
        {
            continue;
        }
        float distance = aisea::NavalDistance(province, pFleet->GetLocation()->GetID());
        distance += HaveWeakShips(*pFleet) ? 10.0f : 0.0f;
        if (distance < bestDistance)
        {
            pBest = pFleet->GetNavy();
            bestDistance = distance;
        }
    }
    // Blockade fleets are preferred for exploring; without a usable one the nearest attack fleet
    // is asked for.
    return pBest != nullptr ? pBest : RequestAttackFleet(province);
}

// A plan moves to the head of the protect list when that area is more important than its own
// target. With an empty list it is cancelled only when its target has become worthless.
void CAIAdmiral::CheckReassign(CAINavalBlockadePlan* pPlan)
{
    if (pPlan == nullptr || pPlan->GetTarget() == nullptr)
    {
        return;
    }
    float const importance = GetDefensiveImportance(*pPlan->GetTarget());
    if (!m_ProtectList.IsEmpty())
    {
        CAIProtectArea const& first = *m_ProtectList.GetHead();
        if (first.m_fImportance > importance)
        {
            pPlan->Retarget(*first.m_pProvince, first.m_fImportance);
        }
    }
    else if (importance == 0.0f)
    {
        pPlan->Cancel();
    }
}

// The blockade plan

CAINavalBlockadePlan::CAINavalBlockadePlan(CAIKing& king)
    : CAIMilitaryPlan(king)
{
}

CAINavalBlockadePlan::~CAINavalBlockadePlan() = default;

void CAINavalBlockadePlan::Start()
{
    Tick(1);
    CAIMilitaryPlan::Start();
    Subscribe(AI_NOTIFY_FLEET_IN_COMBAT);
}

bool CAINavalBlockadePlan::AssignFleet(CNavy& navy)
{
    AcceptUnit(navy);
    return true;
}

void CAINavalBlockadePlan::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

void CAINavalBlockadePlan::Retarget(CProvince& province, float importance)
{
    Evaluate(province, nullptr);
    SetValue(importance);
}

void CAINavalBlockadePlan::NotifyTick()
{
    CProvince* const pTarget = GetTarget();
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        CNavy* const pFleet = pUnit->GetNavy();
        // Fleets neither fighting nor moving are sent on to the target.
        if (pFleet != nullptr && pTarget != nullptr && !pFleet->IsMoving() && !pFleet->InCombat() &&
            (pFleet->GetLocation() == nullptr || pFleet->GetLocation()->GetID() != pTarget->GetID()))
        {
            MoveFleet(*pFleet, *pTarget, 0);
        }
    }
    CAIKing* const pKing = GetKing();
    CCountry const* const pOwn = CountryOfCurrentGame(GetCountry());
    int32_t const ships = m_Fleets.GetTotalNumOfShips();
    // The plan is fit with at least one ship and total strength of at least 0.33 per ship. A fit
    // plan at war lets the admiral retarget it and ticks again in 2 days if still started; all
    // others cancel.
    bool const fit = ships >= 1 && !(m_Fleets.GetTotalStrength().Get() < 0.33f * static_cast<float>(ships));
    if (fit && pOwn != nullptr && pOwn->IsAtWar() && pKing != nullptr && pKing->GetAdmiral() != nullptr)
    {
        pKing->GetAdmiral()->CheckReassign(this);
        if (IsStarted())
        {
            Tick(2);
        }
        return;
    }
    Cancel();
}

void CAINavalBlockadePlan::NotifyFleetInCombat(CNavy& navy)
{
    CAIKing* const pKing = GetKing();
    if (navy.GetAgent() == this && pKing != nullptr && pKing->GetAdmiral() != nullptr && navy.GetLocation() != nullptr)
    {
        // Base fleets are left out of this scramble.
        pKing->GetAdmiral()->ScrambleAttackFleet(navy.GetLocation()->GetID(), false);
    }
}

void CAINavalBlockadePlan::Cleanup()
{
    // Fleets go back to the parent before the plan unsubscribes and finishes its cleanup.
    if (CAIAgent* const pParent = GetParent())
    {
        GiveUnits(*pParent, CList<CUnit*>(m_Fleets));
    }
    Unsubscribe(AI_NOTIFY_FLEET_IN_COMBAT);
    CAIMilitaryPlan::Cleanup();
}
