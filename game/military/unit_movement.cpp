// Unit movement: access rules, speed and step costs, orders, the daily step and the choice of a retreat province.
#include <memory>

#include "engine/core/random.h"
#include "engine/session/session.h"
#include "game/ai/airouter.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/messages/worldnews.h"
#include "game/military/combat.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/date.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// May return null before a game exists; callers check for it.
CCurrentGameState* Game()
{
    return CCurrentGameState::AccessInstance();
}

bool IsLand(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

// The controller of the province regards the tag as an enemy.
bool ControllerIsEnemyOf(CProvince const* pProvince, CCountryTag const& tag)
{
    // pProvince must be non-null. A controller tag without a country is never an enemy.
    CCountry const* const pController = CountryOfCurrentGame(pProvince->GetController());
    return pController != nullptr && pController->IsEnemy(tag);
}

// pProvince must be non-null; an invalid owner tag means nobody owns it.
bool HasOwner(CProvince const* pProvince)
{
    CCountryTag const& owner = pProvince->GetOwner();
    return owner.IsValid();
}

// True only when the country has a relation to the tag and that relation holds an alliance. A null
// country yields false.
bool IsAlly(CCountry const* pCountry, CCountryTag const& tag)
{
    CDiplomacyStatus const* const pStatus = pCountry != nullptr ? pCountry->GetRelation(tag) : nullptr;
    return pStatus != nullptr && pStatus->GetAlliance() != nullptr;
}

// Falls back to 1 when no defines exist, so speeds stay positive and no unit is stuck.
CFixedPoint MovementMilitaryDefine(CDefines::MilitaryDefines index)
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint(1);
}
} // namespace

// m_Path holds province IDs in travel order, with the head being the next step.
CProvince* CUnit::GetNextTarget() const
{
    return m_Path.IsEmpty() ? nullptr : ProvinceOfCurrentGame(*m_Path.begin());
}

// Walks the whole list to find the last ID.
CProvince* CUnit::GetFinalDestination() const
{
    if (m_Path.IsEmpty())
    {
        return nullptr;
    }
    int32_t last = 0;
    for (int32_t id : m_Path)
    {
        last = id;
    }
    return ProvinceOfCurrentGame(last);
}

// The slowest kind present sets an army's speed: artillery, then infantry, then cavalry. A leader
// adds 5% per manoeuvre point, so manoeuvre 3 multiplies speed by 1.15. A fleet's speed is set by
// the first kind found in the order galley, big ship, transport, light ship; leaders do not affect
// it.
CFixedPoint CUnit::GetMovementSpeed() const
{
    CFixedPoint const none(0);
    if (IsArmy())
    {
        CFixedPoint speed;
        if (GetTotal(SUBUNIT_ARTILLERY) > none)
        {
            speed = MovementMilitaryDefine(CDefines::SPEED_ARTILLERY);
        }
        else if (GetTotal(SUBUNIT_INFANTRY) > none)
        {
            speed = MovementMilitaryDefine(CDefines::SPEED_INFANTRY);
        }
        else
        {
            speed = MovementMilitaryDefine(CDefines::SPEED_CAVALRY);
        }
        if (HasLeader())
        {
            speed = speed * (CFixedPoint(1) + CFixedPoint(0.05f) * CFixedPoint(m_pLeader->GetManuever()));
        }
        return speed;
    }
    if (GetTotal(SUBUNIT_GALLEY) > none)
    {
        return MovementMilitaryDefine(CDefines::SPEED_GALLEY);
    }
    if (GetTotal(SUBUNIT_BIG_SHIP) > none)
    {
        return MovementMilitaryDefine(CDefines::SPEED_BIG_SHIP);
    }
    if (GetTotal(SUBUNIT_TRANSPORT) > none)
    {
        return MovementMilitaryDefine(CDefines::SPEED_TRANSPORT);
    }
    return MovementMilitaryDefine(CDefines::SPEED_LIGHT_SHIP);
}

// Returns 1 with no valid next step or when the next province is not adjacent. The cost comes from
// the visible path at the neighbour's index, or 0 when there is no such path. It is tripled when
// the owner has not discovered the target, so a cost of 4 becomes 12.
CFixedPoint CUnit::GetNextTargetCost() const
{
    CProvince const* const pNext = GetNextTarget();
    if (pNext == nullptr || m_pLocation == nullptr || m_pLocation->GetTemplate() == nullptr)
    {
        return CFixedPoint(1);
    }
    CProvinceTemplate const& Here = *m_pLocation->GetTemplate();
    int32_t const index = Here.GetNeighbourIndex(pNext->GetID());
    if (index < 0 || !Here.IsAdjacent(pNext->GetID()))
    {
        return CFixedPoint(1);
    }
    CFixedPoint cost = static_cast<size_t>(index) < Here.GetVisiblePaths().size() ? Here.GetVisiblePath(index).m_Cost
                                                                                   : CFixedPoint(0);
    if (!pNext->IsDiscovered(m_Owner))
    {
        cost = cost * CFixedPoint(3);
    }
    return cost;
}

// Only the current step is estimated, not the whole path. Example: cost 12, progress 5 and speed 2
// give 3.5 days, rounded up to 4.
CRZ5Date CUnit::GetEstimatedArrival() const
{
    CRZ5Date date = CCurrentGameState::Today();
    CFixedPoint const speed = GetMovementSpeed();
    if (speed <= CFixedPoint(0) || !IsMoving())
    {
        return date;
    }
    CFixedPoint days = (GetNextTargetCost() - m_MovementProgress) / speed;
    if (days < CFixedPoint(0))
    {
        days = CFixedPoint(0);
    }
    int32_t whole = days.GetTruncated();
    if (CFixedPoint(whole) < days)
    {
        ++whole;
    }
    date.AddDays(whole);
    return date;
}

// Sums the visible path costs along a found path and returns the truncated cost, without dividing
// by speed and without the undiscovered tripling. Returns 0 when pFrom is null or no path exists,
// and stops at an ID with no province.
int32_t CUnit::GetEstimatedMovementTime(CProvince* pFrom, CProvince* pTo) const
{
    CPath path;
    if (pFrom == nullptr || !CPathFind().Find(this, pFrom, pTo, &path))
    {
        return 0;
    }
    CFixedPoint total;
    CProvince const* pCurrent = pFrom;
    for (int32_t id : path)
    {
        CProvinceTemplate const* const pHere = pCurrent->GetTemplate();
        int32_t const index = pHere != nullptr ? pHere->GetNeighbourIndex(id) : -1;
        if (index >= 0 && static_cast<size_t>(index) < pHere->GetVisiblePaths().size())
        {
            total += pHere->GetVisiblePath(index).m_Cost;
        }
        pCurrent = ProvinceOfCurrentGame(id);
        if (pCurrent == nullptr)
        {
            break;
        }
    }
    return total.GetTruncated();
}

void CUnit::NotifyMoved()
{
    if (CArmy* const pArmy = GetArmy())
    {
        CAIRouter::Notify(AI_NOTIFY_ARMY_MOVED, &CAISubscriber::NotifyArmyMoved, *pArmy);
    }
    else if (CNavy* const pNavy = GetNavy())
    {
        CAIRouter::Notify(AI_NOTIFY_FLEET_MOVED, &CAISubscriber::NotifyFleetMoved, *pNavy);
    }
}

void CUnit::NotifyPlaced()
{
    if (CArmy* const pArmy = GetArmy())
    {
        CAIRouter::NotifyArmyPlaced(*pArmy);
    }
    else if (CNavy* const pNavy = GetNavy())
    {
        CAIRouter::NotifyFleetPlaced(*pNavy);
    }
}

// Retreating or fighting units count as movable even with no subunits left.
bool CUnit::CanMove() const
{
    return IsRetreating() || InCombat() || GetNumSubUnits() > 0;
}

// An army at sea may land only on a province adjacent to its sea zone. Undiscovered targets are
// refused while in combat. A fleet is refused while any army aboard is still moving.
bool CUnit::CanMoveTo(CProvince const* pProvince) const
{
    if (pProvince == nullptr || !HaveAccess(pProvince))
    {
        return false;
    }
    if (IsArmy() && m_pLocation != nullptr && !IsLand(m_pLocation) && IsLand(pProvince) &&
        (m_pLocation->GetTemplate() == nullptr || !m_pLocation->GetTemplate()->IsAdjacent(pProvince->GetID())))
    {
        return false;
    }
    if (!pProvince->IsDiscovered(m_Owner) && InCombat())
    {
        return false;
    }
    if (CNavy const* const pNavy = const_cast<CUnit*>(this)->GetNavy())
    {
        for (CUnit const* pArmy : const_cast<CNavy*>(pNavy)->GetUnitsOnBoard())
        {
            if (pArmy->IsMoving())
            {
                return false;
            }
        }
    }
    return true;
}

// A leader who can explore opens undiscovered provinces without the country's access. Otherwise
// the owner must have access. Then war with the province's owner, the tag "REB", discovery or an
// explorer leader each allow entry. An undiscovered province therefore stays closed to others
// unless they are at war with its owner.
bool CUnit::HaveAccess(CProvince const* pProvince) const
{
    if (pProvince == nullptr)
    {
        return false;
    }
    bool const discovered = pProvince->IsDiscovered(m_Owner);
    bool const explorer = HasLeader() && m_pLeader->CanExplore();
    if (!discovered && explorer)
    {
        return true;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    if (pOwner == nullptr || !pOwner->HaveAccess(pProvince))
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus =
        pProvince->GetOwner().IsValid() ? pOwner->GetRelation(pProvince->GetOwner()) : nullptr;
    bool const atWar = pStatus != nullptr && pStatus->HasWar();
    return atWar || m_Owner.IsTag("REB") || discovered || explorer;
}

// An exiled army may enter any province with the same owner as its current location. A sea
// province is open only when a fleet there can load this army.
bool CArmy::HaveAccess(CProvince const* pProvince) const
{
    if (pProvince == nullptr)
    {
        return false;
    }
    if (IsLand(pProvince))
    {
        if (IsExiled() && GetLocation() != nullptr &&
            pProvince->GetOwner().GetID() == GetLocation()->GetOwner().GetID())
        {
            return true;
        }
        return CUnit::HaveAccess(pProvince);
    }
    for (CUnit* pUnit : const_cast<CProvince*>(pProvince)->GetUnits())
    {
        if (CNavy const* const pNavy = pUnit->GetNavy(); pNavy != nullptr && pNavy->CanLoad(this))
        {
            return true;
        }
    }
    return false;
}

// A fleet enters land only at a port whose controller is not hostile and is a friend of the owner,
// then passes the general checks.
bool CNavy::HaveAccess(CProvince const* pProvince) const
{
    if (pProvince == nullptr)
    {
        return false;
    }
    if (IsLand(pProvince))
    {
        if (!pProvince->HasPort() || ControllerIsEnemyOf(pProvince, GetCountry()))
        {
            return false;
        }
        CCountry const* const pOwner = CountryOfCurrentGame(GetCountry());
        if (pOwner == nullptr || !pOwner->IsFriend(pProvince->GetController()))
        {
            return false;
        }
    }
    return CUnit::HaveAccess(pProvince);
}

// The combat manager decides whether this arrival starts a battle or siege.
void CUnit::ReportArrival(CProvince* pProvince)
{
    if (CCurrentGameState* const pGame = Game(); pGame != nullptr && pProvince != nullptr)
    {
        pGame->AccessCombatManager().NewUnitArrived(this, pProvince);
    }
}

void CUnit::AddMovement(CPath const& path, bool clear)
{
    CCurrentGameState* const pGame = Game();
    // Leaving a siege removes this unit from the attackers. The siege itself is dropped once no
    // attacking country remains.
    if (std::shared_ptr<CCombat> const pSiege = GetSiege())
    {
        pSiege->GetAttacker().RemoveUnit(this, false);
        if (pSiege->GetAttacker().GetParticipatingCountries().IsEmpty() && pGame != nullptr)
        {
            pGame->AccessCombatManager().RemoveCombat(pSiege);
        }
        ResetSiege();
    }
    // Ordering a unit in battle to move turns the order into a retreat.
    if (std::shared_ptr<CCombat> const pCombat = GetCombat())
    {
        SetRetreat(true);
        pCombat->Remove(this, false);
        ResetCombat();
    }
    // Without clear, the new path is appended to the current one and progress on the current step
    // is kept.
    if (clear)
    {
        m_MovementProgress = CFixedPoint(0);
        m_nArrowPercent = 0;
        m_Path.RemoveAll();
    }
    for (int32_t id : path)
    {
        m_Path.Append(id);
    }
    RefreshStack();
}

void CUnit::CancelMovement()
{
    m_MovementProgress = CFixedPoint(0);
    m_nArrowPercent = 0;
    m_Path.RemoveAll();
    RefreshStack();
    // A unit that stops in enemy-controlled land reports arrival again, so a siege or battle can
    // start where it stands.
    if (m_pLocation != nullptr && ControllerIsEnemyOf(m_pLocation, m_Owner) && !IsMoving() && !IsRetreating() &&
        !InSiege() && !InCombat())
    {
        ReportArrival(m_pLocation);
    }
}

void CUnit::ProgressMovementOneDay()
{
    // Units in combat, empty units and units without a path or location do not advance.
    if (InCombat() || GetNumSubUnits() == 0 || m_Path.IsEmpty() || m_pLocation == nullptr)
    {
        return;
    }
    CCurrentGameState* const pGame = Game();
    CProvince* const pNext = GetNextTarget();
    CFixedPoint const speed = GetMovementSpeed();
    CFixedPoint const cost = GetNextTargetCost();
    m_MovementProgress += speed;
    // What the map shows of the step.
    if (m_MovementProgress > cost)
    {
        m_nArrowPercent = 100;
    }
    else if (cost > CFixedPoint(0))
    {
        // The arrow gains speed/cost each day. Example: speed 2, cost 8 adds 25 a day.
        m_nArrowPercent += (CFixedPoint(100) * speed / cost).GetTruncated();
    }
    if (cost > CFixedPoint(0))
    {
        int32_t const percent = (CFixedPoint(100) * m_MovementProgress / cost).GetTruncated();
        m_nStepPercent = percent > 100 ? 100 : percent;
    }

    CProvinceTemplate const* const pHere = m_pLocation->GetTemplate();
    int32_t const index = pHere != nullptr && pNext != nullptr ? pHere->GetNeighbourIndex(pNext->GetID()) : -1;
    // A step that is no longer adjacent or whose strait is blocked cancels the whole order.
    if (pNext == nullptr || index < 0 || !pHere->IsAdjacent(pNext->GetID()) ||
        CPathFind::IsStraitBlocked(this, pHere->GetAdjacency(index)))
    {
        CancelMovement();
        return;
    }
    // Undiscovered next provinces are allowed only to explorers, the tag "REB" and AI-controlled
    // owners.
    if (!pNext->IsDiscovered(m_Owner) && !(HasLeader() && m_pLeader->CanExplore()) && !m_Owner.IsTag("REB") &&
        (pGame == nullptr || !pGame->IsControllerAI(m_Owner)))
    {
        CancelMovement();
        return;
    }
    // Progress must exceed the cost, not just reach it. With speed 2 and cost 8, day 4 reaches
    // exactly 8 and the step completes on day 5 at 10.
    if (m_MovementProgress <= cost)
    {
        return;
    }

    // The unit enters the next province.
    m_nStepPercent = 0;
    m_Path.RemoveHead();
    m_MovementProgress = CFixedPoint(0);
    m_nArrowPercent = 0;
    m_bRetreat = false;

    CNavy* pFleetLeft = nullptr;
    // A loaded army is unloaded before entering. The fleet is remembered so the army can board
    // again if entry is refused below.
    if (CArmy* const pArmy = GetArmy(); pArmy != nullptr && pArmy->IsLoaded() && HaveAccess(pNext))
    {
        pFleetLeft = pArmy->GetLoadedOn();
        pFleetLeft->Unload(pArmy);
        m_pPrevious = nullptr;
    }

    // An army stepping into sea must board a fleet there that can load it. Its path is cleared, so
    // it stops once aboard.
    if (IsArmy() && !IsLand(pNext))
    {
        CNavy* pCarrier = nullptr;
        for (CUnit* pUnit : pNext->GetUnits())
        {
            if (CNavy* const pNavy = pUnit->GetNavy(); pNavy != nullptr && pNavy->CanLoad(this))
            {
                pCarrier = pNavy;
                break;
            }
        }
        if (pCarrier == nullptr)
        {
            CancelMovement();
            return;
        }
        worldnews::TellUnitArrived(*pCarrier, m_pLocation);
        m_pPrevious = m_pLocation;
        pCarrier->Load(GetArmy());
        m_Path.RemoveAll();
    }
    else
    {
        CCountry* const pOwner = CountryOfCurrentGame(m_Owner);
        CRZ5Date const today = CCurrentGameState::Today();
        if (!pNext->IsDiscovered(m_Owner))
        {
            // Each province a fleet discovers adds 0.01 naval tradition.
            if (IsNavy() && pOwner != nullptr)
            {
                pOwner->AddNavyTradition(CFixedPoint(0.01f));
            }
            pNext->Discover(m_Owner, today, true, false);
        }
        // An explorer may also reveal undiscovered neighbours, each with chance (1 + manoeuvre) in
        // 10; manoeuvre 2 gives 30%. From a sea zone only land neighbours qualify. A fleet
        // entering a land province explores nothing.
        if (HasLeader() && m_pLeader->CanExplore() && pNext->GetTemplate() != nullptr && !(IsNavy() && IsLand(pNext)))
        {
            int32_t const chance = 1 + m_pLeader->GetManuever();
            CProvinceTemplate const& There = *pNext->GetTemplate();
            bool const landOnly = !There.IsLand();
            for (SAdjacency const& Adjacency : There.GetAdjacencies())
            {
                CProvince* const pNeighbour = ProvinceOfCurrentGame(Adjacency.m_nTo);
                if (pNeighbour == nullptr || (landOnly && !IsLand(pNeighbour)) || pNeighbour->IsDiscovered(m_Owner))
                {
                    continue;
                }
                if (CRandom::GetInteger(9102) % 10 < chance)
                {
                    pNeighbour->Discover(m_Owner, today, true, false);
                }
            }
        }
        if (HaveAccess(pNext))
        {
            m_pPrevious = m_pLocation;
            SetLocation(pNext);
            // Reaching port resets the months at sea that drive naval attrition.
            if (CNavy* const pNavy = GetNavy(); pNavy != nullptr && IsLand(pNext))
            {
                pNavy->SetMonthsAtSea(0);
            }
            NotifyMoved();
            ReportArrival(pNext);
            // An army entering a province with natives starts an uprising when a draw modulo 10
            // falls below the natives' hostility.
            if (IsArmy() && pNext->GetNativeSize() > CFixedPoint(0) &&
                CRandom::GetInteger(9103) % 10 < pNext->GetNativeHostileness() && pGame != nullptr)
            {
                pGame->CreateNativeUprising(pNext, true, 1);
            }
        }
        else
        {
            // Refused entry puts the army back aboard the fleet it left.
            CancelMovement();
            if (pFleetLeft != nullptr)
            {
                pFleetLeft->Load(GetArmy());
            }
        }
    }

    if (!InCombat() && m_Path.IsEmpty())
    {
        worldnews::TellUnitArrived(*this);
        m_nArrowState = 0;
        m_nStepPercent = 0;
        m_nArrowPercent = 0;
    }
    RefreshStack();
    // Only a fleet in a coastal sea zone is spared (a fleet in port draws, at level 0).
    bool const coastalSea = m_pLocation != nullptr && !IsLand(m_pLocation) && m_pLocation->GetTemplate() != nullptr &&
                            m_pLocation->GetTemplate()->IsCoastal();
    // Attrition is applied only when a step completes, since every earlier path returns first.
    // Armies boarding a fleet take it too.
    if (IsArmy() || !coastalSea)
    {
        ApplyAttrition();
    }
}

void CUnit::DailyUpdate()
{
    // Movement runs first, so every check below sees the unit's new location.
    ProgressMovementOneDay();
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    // Exile ends once the owner has access to the province the unit stands in.
    if (IsExiled() && pOwner != nullptr && pOwner->HaveAccess(m_pLocation))
    {
        SetExiled(false);
    }
    // The avatar flag is cleared only for an idle unit outside combat and outside an assault.
    if (m_bAvatarOutdated && !InCombat() && !IsMoving())
    {
        std::shared_ptr<CCombat> const pSiege = GetSiege();
        CSiegeCombat const* const pSiegeCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get());
        if (pSiegeCombat == nullptr || !pSiegeCombat->IsAssault())
        {
            m_bAvatarOutdated = false;
        }
    }
    // Idle units report arrival every day, so the combat manager can start fighting with units
    // that simply stay in place.
    if (!IsMoving() && !IsRetreating() && !InSiege() && !InCombat())
    {
        ReportArrival(m_pLocation);
    }
    // A retreat ends once the path is used up.
    if (IsRetreating() && !IsMoving())
    {
        SetRetreat(false);
        RefreshStack();
    }
    CCurrentGameState* const pGame = Game();
    // Rebel units outside combat and siege are removed when their total strength falls below 0.1.
    if (m_Owner.IsTag("REB") && !InCombat() && !InSiege() && GetTotalStrength() < CFixedPoint(0.1f) &&
        pGame != nullptr)
    {
        pGame->DeleteUnitNextUpdate(this);
    }
    if (CNavy* const pNavy = GetNavy())
    {
        // An empty, idle fleet sitting in a port it may no longer use is removed on the next
        // update.
        if (!IsMoving() && IsLand(m_pLocation) && m_pLocation->HasPort() && !HaveAccess(m_pLocation) &&
            GetNumSubUnits() == 0 && pGame != nullptr)
        {
            pGame->DeleteUnitNextUpdate(this);
        }
        pNavy->RemoveOverload();
    }
}

void CUnit::RefreshStack()
{
    if (m_pLocation != nullptr && m_pLocation->GetTemplate() != nullptr)
    {
        m_pLocation->GetTemplate()->ChangeStack(this);
    }
}

bool CUnit::PerformAction(CProvince* pProvince, bool append)
{
    // Orders need the session of the graphics owner. Units that are empty or retreating cannot be
    // ordered.
    CSession* const pSession = m_pGraphicsOwner != nullptr ? m_pGraphicsOwner->GetSession() : nullptr;
    if (pSession == nullptr || pProvince == nullptr || GetNumSubUnits() == 0 || IsRetreating())
    {
        return false;
    }
    // Targeting the current province cancels movement, unless the order is appended while the unit
    // is moving.
    if (pProvince == m_pLocation && (!append || !IsMoving()))
    {
        pSession->Post(new CCancelMovementCommand(this), false);
        return true;
    }
    // The map's markers and the order's sound are the view's.
    if (!CanMoveTo(pProvince))
    {
        return false;
    }
    // The order is posted as a command rather than applied here; append false means the existing
    // path is replaced.
    pSession->Post(new CMoveOrderCommand(this, pProvince->GetID(), !append), false);
    return true;
}

void CUnitList::AddMovementTo(CProvince* pProvince, bool clear) const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    if (pProvince == nullptr || pSession == nullptr)
    {
        return;
    }
    // Each unit gets its own command. A unit that cannot reach the province is not filtered out at
    // this point.
    for (CUnit* pUnit : *this)
    {
        pSession->Post(new CMoveOrderCommand(pUnit, pProvince->GetID(), clear), false);
    }
}

CProvince* CUnit::GetRetreatProvince() const
{
    // Only real owners retreat; without a location or template there is no choice.
    if (!m_Owner.IsReal() || m_pLocation == nullptr || m_pLocation->GetTemplate() == nullptr)
    {
        return nullptr;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    bool const atSea = !IsLand(m_pLocation);
    CProvince* pChoice = nullptr;
    CFixedPoint best;
    for (SAdjacency const& Adjacency : m_pLocation->GetTemplate()->GetAdjacencies())
    {
        CProvince* const pNeighbour = ProvinceOfCurrentGame(Adjacency.m_nTo);
        // Only accessible neighbours behind unblocked straits are candidates.
        if (pNeighbour == nullptr || !HaveAccess(pNeighbour) || CPathFind::IsStraitBlocked(this, Adjacency))
        {
            continue;
        }
        CFixedPoint score;
        if (!IsLand(pNeighbour))
        {
            score = CFixedPoint(3);
        }
        else
        {
            // From sea, an army may only fall back to the port province that belongs to this sea
            // zone.
            if (atSea && (pNeighbour->GetTemplate() == nullptr ||
                          pNeighbour->GetTemplate()->GetSeaZoneForPort() != m_pLocation->GetID()))
            {
                continue;
            }
            int32_t const enemy = pNeighbour->GetUnits().GetEnemyPower(m_Owner);
            CCountryTag const& owner = pNeighbour->GetOwner();
            CCountryTag const& controller = pNeighbour->GetController();
            // Enemy power p scores 1/p, floored at 0.05. Power 4 scores 0.25, while power 30 gives
            // 0.033 and is raised to 0.05.
            if (enemy > 0)
            {
                score = CFixedPoint(1) / CFixedPoint(enemy);
                if (score < CFixedPoint(0.05f))
                {
                    score = CFixedPoint(0.05f);
                }
            }
            else if (!HasOwner(pNeighbour))
            {
                // Unowned land scores 0.02. Otherwise scores run from 16 for owned and controlled,
                // down through 14, 12, 8 and 6, to 2 for neutral land.
                score = CFixedPoint(0.02f);
            }
            else if (owner == m_Owner && controller == m_Owner)
            {
                score = CFixedPoint(16);
            }
            else if (controller == m_Owner)
            {
                score = CFixedPoint(14);
            }
            else if (controller.IsValid() && IsAlly(CountryOfCurrentGame(controller), m_Owner))
            {
                score = CFixedPoint(12);
            }
            else if (owner == m_Owner)
            {
                score = CFixedPoint(8);
            }
            else if (IsAlly(CountryOfCurrentGame(owner), m_Owner))
            {
                score = CFixedPoint(6);
            }
            else
            {
                score = CFixedPoint(2);
            }
            // An unsieged enemy-controlled province whose garrison divided by 1000 exceeds this
            // unit's total strength is ruled out.
            if (ControllerIsEnemyOf(pNeighbour, m_Owner) && !pNeighbour->HasSiege() &&
                pNeighbour->GetGarrison() / CFixedPoint(1000) > GetTotalStrength())
            {
                score = CFixedPoint(0);
            }
        }
        // A score must exceed 0.01 to count. On equal scores the first neighbour found stays
        // chosen.
        if (score > CFixedPoint(0.01f) && (pChoice == nullptr || score > best))
        {
            pChoice = pNeighbour;
            best = score;
        }
    }
    (void)pOwner;
    return pChoice;
}
