// CAIAgent: the tree's start, end and kill protocol, hand-overs of resources, units and provinces, and unit orders.
#include "game/ai/aiagent.h"

#include "engine/session/session.h"
#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/aiplan.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

// The game state, its graphics owner and the session are looked up step by step. When any is
// missing the command is deleted here, so a caller passes ownership of the command in every case.
// Otherwise it is handed to the session's Post with false.
void PostAICommand(CCommand* pCommand)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    if (pSession == nullptr)
    {
        delete pCommand;
        return;
    }
    pSession->Post(pCommand, false);
}

namespace
{
// The unit still registered under the identity; null once it is gone.
CUnit* LookUpUnit(CID const& id)
{
    // The identity is looked up with an empty name. The dynamic_cast also yields null when the
    // object found is not a unit.
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(id, CString()));
}

bool IsLandProvince(CProvince const& province)
{
    return province.GetTemplate() != nullptr && province.GetTemplate()->IsLand();
}
} // namespace

CAIAgent::CAIAgent(CCountryTag const& country)
    : m_Country(country)
{
}

CAIAgent::~CAIAgent()
{
    // Children go first, so their own destructors release their units and provinces before this
    // agent releases its own. Each rejected unit then drops this agent from its list of rejecting
    // agents, and no unit keeps a pointer to it.
    DeleteChildren();
    ReleaseWorld();
    for (CUnit* pUnit : m_RejectedUnits)
    {
        pUnit->AccessRejectingAgents().Remove(this);
    }
    m_RejectedUnits.RemoveAll();
}

void CAIAgent::DeleteChildren()
{
    while (!m_Children.IsEmpty())
    {
        // The head is unlinked before it is deleted, so the list never holds a deleted agent while
        // the child's destructor runs.
        CAIAgent* const pChild = *m_Children.GetHead();
        m_Children.RemoveHead();
        delete pChild;
    }
}

void CAIAgent::ReleaseWorld()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    // Only units still naming this agent are cleared; units held by other agents are left alone.
    if (CCountry* const pCountry = CountryOfCurrentGame(m_Country))
    {
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            if (pUnit->GetAgent() == this)
            {
                pUnit->SetAgent(nullptr);
            }
        }
    }
    // A province whose holder or front names a deleted agent would hand it out again.
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr)
        {
            pProvince->ForgetAIAgent(this);
        }
    }
}

uint32_t CAIAgent::_nLastAgentID = 0;

CID CAIAgent::GetNextAgentID()
{
    // The counter is pre-incremented: the first identity after a restart is 1, never 0.
    return CID(AGENT_ID_TYPE, ++_nLastAgentID);
}

void CAIAgent::RestartAgentIDs()
{
    _nLastAgentID = 0;
}

bool CAIAgent::Create()
{
    return CReferenceObject::Create(GetNextAgentID(), CString());
}

void CAIAgent::Create(CAIAgent& parent)
{
    // Only the parent link is set here; the parent's child list is filled separately by AddAgent.
    m_pParent = &parent;
    CReferenceObject::Create(GetNextAgentID(), CString());
}

void CAIAgent::Update()
{
    // The agent's own subscription work runs before any child's day.
    CAISubscriber::Update();
    // The child may end and leave the list during its day: the next is fetched first.
    for (auto position = m_Children.begin(); position != m_Children.end();)
    {
        CAIAgent* const pChild = *position;
        ++position;
        pChild->Update();
    }
}

CString CAIAgent::GetName() const
{
    return CString("Agent");
}

void CAIAgent::Cleanup()
{
    // A started child is canceled, which runs its cleanup and, when its parent is this agent,
    // reports back through NotifyAgentCanceled to DestroySubAgent. An unstarted child is destroyed
    // directly. Either way the child should leave the list; the check below guarantees the loop
    // moves on.
    m_bStarted = false;
    while (!m_Children.IsEmpty())
    {
        CAIAgent* const pChild = *m_Children.GetHead();
        int32_t const before = m_Children.GetCount();
        if (pChild->IsStarted())
        {
            pChild->Cancel();
        }
        else
        {
            DestroySubAgent(*pChild);
        }
        // A child that reported to nobody (its parent was changed under it)
        // would stay at the head for ever.
        if (m_Children.GetCount() == before && !m_Children.IsEmpty() && *m_Children.GetHead() == pChild)
        {
            RemoveAgent(*pChild);
        }
    }
}

void CAIAgent::Kill()
{
    CAIKing* const pKing = GetKing();
    // Hand-overs happen only to a started king other than this agent. Each resource moves only
    // when it is non-zero, and lists are copied first because the king's Assign calls take units
    // out of this agent's lists.
    if (pKing != nullptr && pKing != this && pKing->IsStarted())
    {
        if (float const money = GetMoney(); money != 0.0f)
        {
            pKing->AddMoney(money);
        }
        if (float const manpower = GetManPower(); manpower != 0.0f)
        {
            pKing->AddManPower(manpower);
        }
        if (float const merchants = GetMerchants(); merchants != 0.0f)
        {
            pKing->AddMerchants(merchants);
        }
        if (float const colonists = GetColonists(); colonists != 0.0f)
        {
            pKing->AddColonists(colonists);
        }
        if (float const diplomats = GetDiplomats(); diplomats != 0.0f)
        {
            pKing->AddDiplomats(diplomats);
        }
        if (CUnitList* const pArmies = GetArmyList())
        {
            GiveUnits(*pKing, CList<CUnit*>(*pArmies));
        }
        if (CUnitList* const pFleets = GetFleetList())
        {
            GiveUnits(*pKing, CList<CUnit*>(*pFleets));
        }
        if (CProvinceList* const pBarracks = GetBarrackList())
        {
            GiveBarracks(*pKing, CProvinceList(*pBarracks));
        }
        if (CProvinceList* const pPorts = GetPortList())
        {
            GivePorts(*pKing, CProvinceList(*pPorts));
        }
        // GiveUnits stops at the first refusal, and units outside the lists may still name this
        // agent; this pass gives every such unit to the king as its agent.
        if (CCountry* const pCountry = CountryOfCurrentGame(m_Country))
        {
            for (CUnit* pUnit : pCountry->GetUnits())
            {
                if (pUnit->GetAgent() == this)
                {
                    pUnit->SetAgent(pKing);
                }
            }
        }
    }
    // Rejections are cleared whether or not a king took the holdings.
    ClearRejectionList();
    if (pKing != nullptr && pKing != this)
    {
        // KillMe comes last; the method touches no member of this agent after it.
        pKing->KillMe(this);
    }
}

void CAIAgent::Finish()
{
    // The flag is set before Cleanup, so AcceptUnit takes no unit into this agent while its
    // children hand things back. The parent hears of it only after cleanup.
    m_bFinished = true;
    Cleanup();
    if (m_pParent != nullptr)
    {
        m_pParent->NotifyAgentFinished(*this);
    }
}

void CAIAgent::Cancel()
{
    // A canceled agent with no parent has nobody to report to and kills itself.
    m_bCanceled = true;
    Cleanup();
    if (m_pParent != nullptr)
    {
        m_pParent->NotifyAgentCanceled(*this);
    }
    else
    {
        Kill();
    }
}

void CAIAgent::AddAgent(CAIAgent& child)
{
    m_Children.Append(&child);
}

void CAIAgent::RemoveAgent(CAIAgent& child)
{
    m_Children.Remove(&child);
}

void CAIAgent::DestroySubAgent(CAIAgent& child)
{
    // The child always leaves the list, but it is killed only while it still names this agent as
    // parent.
    RemoveAgent(child);
    if (child.m_pParent == this)
    {
        child.Kill();
    }
}

void CAIAgent::RejectUnit(CUnit& unit)
{
    // The rejection is recorded on both sides: the agent lists the unit and the unit lists the
    // agent. ClearRejectionList and the destructor undo both sides, while RemoveRejection touches
    // only the agent's side.
    AddRejection(unit);
    unit.AccessRejectingAgents().Append(this);
}

void CAIAgent::ClearRejectionList()
{
    for (CUnit* pUnit : m_RejectedUnits)
    {
        pUnit->AccessRejectingAgents().Remove(this);
    }
    m_RejectedUnits.RemoveAll();
}

bool CAIAgent::HasRejectedUnit(CUnit& unit)
{
    return m_RejectedUnits.Find(&unit).IsValid();
}

void CAIAgent::RemoveRejection(CUnit& unit)
{
    m_RejectedUnits.Remove(&unit);
}

void CAIAgent::AddRejection(CUnit& unit)
{
    m_RejectedUnits.Insert(&unit);
}

void CAIAgent::Subscribe(CAINotificationType type)
{
    // IsPlan is passed as the subscriber's second argument.
    CAISubscriber::Subscribe(type, IsPlan());
}

void CAIAgent::GiveMoney(CAIAgent& receiver, float amount)
{
    // A plan receiver is booked as a money owner with the king even when it is not started. The
    // money itself moves only to a started receiver. The other Give methods move their amount
    // unconditionally.
    if (receiver.IsPlan())
    {
        if (CAIKing* const pKing = GetKing())
        {
            pKing->AddResourceOwner(AI_RESOURCE_MONEY, *receiver.GetPlan());
        }
    }
    if (receiver.IsStarted())
    {
        RemoveMoney(amount);
        receiver.AddMoney(amount);
    }
}

void CAIAgent::GiveManPower(CAIAgent& receiver, float amount)
{
    RemoveManPower(amount);
    receiver.AddManPower(amount);
}

void CAIAgent::GiveColonists(CAIAgent& receiver, float amount)
{
    RemoveColonists(amount);
    receiver.AddColonists(amount);
}

void CAIAgent::GiveDiplomats(CAIAgent& receiver, float amount)
{
    RemoveDiplomats(amount);
    receiver.AddDiplomats(amount);
}

void CAIAgent::GiveMerchants(CAIAgent& receiver, float amount)
{
    RemoveMerchants(amount);
    receiver.AddMerchants(amount);
}

bool CAIAgent::GiveUnit(CAIAgent& receiver, CUnit& unit)
{
    // An unstarted receiver refuses every unit. A unit that is neither army nor navy is refused as
    // well.
    if (!receiver.IsStarted())
    {
        return false;
    }
    if (CArmy* const pArmy = unit.GetArmy())
    {
        return receiver.AssignArmy(*pArmy);
    }
    CNavy* const pNavy = unit.GetNavy();
    return pNavy != nullptr && receiver.AssignFleet(*pNavy);
}

bool CAIAgent::GiveUnits(CAIAgent& receiver, CList<CUnit*> const& units)
{
    // The receiver usually takes the unit out of the giver's list: the next is fetched first.
    for (auto position = units.begin(); position != units.end();)
    {
        CUnit* const pUnit = *position;
        ++position;
        if (!GiveUnit(receiver, *pUnit))
        {
            return false;
        }
    }
    return true;
}

void CAIAgent::OwnHolding(CProvince const& province, int32_t resource)
{
    // A plan that holds the province owns its resource in the king's books.
    if (IsPlan() && province.GetAIHolder() == this)
    {
        if (CAIKing* const pKing = GetKing())
        {
            pKing->AddResourceOwner(resource, *GetPlan());
        }
    }
}

void CAIAgent::AssignPort(CProvince& province)
{
    // The holder is set before OwnHolding, whose check depends on it.
    province.SetAIHolder(this);
    AddPortA(province);
    OwnHolding(province, AI_RESOURCE_PORT);
}

void CAIAgent::GivePort(CAIAgent& receiver, CProvince& province)
{
    // RemovePort's result is ignored, so the province goes to the receiver even if the giver never
    // listed it.
    RemovePort(province);
    receiver.AssignPort(province);
}

void CAIAgent::GivePorts(CAIAgent& receiver, CProvinceList const& provinces)
{
    // The loop runs over a copy, so a list that GivePort changes cannot disturb it.
    for (CProvince* pProvince : CProvinceList(provinces))
    {
        GivePort(receiver, *pProvince);
    }
}

void CAIAgent::AssignBarrack(CProvince& province)
{
    province.SetAIHolder(this);
    AddBarrack(province);
    OwnHolding(province, AI_RESOURCE_BARRACK);
}

void CAIAgent::GiveBarrack(CAIAgent& receiver, CProvince& province)
{
    RemoveBarrack(province);
    receiver.AssignBarrack(province);
}

void CAIAgent::GiveBarracks(CAIAgent& receiver, CProvinceList const& provinces)
{
    for (CProvince* pProvince : CProvinceList(provinces))
    {
        GiveBarrack(receiver, *pProvince);
    }
}

void CAIAgent::AcceptUnit(CUnit& unit)
{
    // The former agent detaches the unit first, even when this agent is canceled or finished. In
    // that case the unit is left as the detach leaves it.
    CAIAgent* const pFormer = unit.GetAgent();
    if (pFormer != nullptr && pFormer != this)
    {
        if (CArmy* const pArmy = unit.GetArmy())
        {
            pFormer->DetachArmy(*pArmy);
        }
        else if (CNavy* const pNavy = unit.GetNavy())
        {
            pFormer->DetachFleet(*pNavy);
        }
    }
    if (m_bCanceled || m_bFinished)
    {
        return;
    }
    unit.SetAgent(this);
    // Armies go to the army list and every other unit to the fleet list. Find keeps a unit from
    // being listed twice.
    CUnitList* const pList = unit.IsArmy() ? GetArmyList() : GetFleetList();
    if (pList != nullptr && !pList->Find(&unit).IsValid())
    {
        pList->Insert(&unit);
    }
}

void CAIAgent::StopUnit(CUnit& unit)
{
    // Only a unit that is moving and able to move is touched.
    if (!unit.IsMoving() || !unit.CanMove())
    {
        return;
    }
    CAIAgent* const pAgent = unit.GetAgent();
    // The unit is taken out of this agent's lists and stripped of its agent before the cancel is
    // posted. Afterwards it is fetched again by identity. If it is gone or some agent has claimed
    // it, nothing is restored; otherwise it goes back to the lists it left and to its former
    // agent, which may be another agent than this one.
    unit.SetAgent(nullptr);
    CUnitList* const pArmies = GetArmyList();
    CUnitList* const pFleets = GetFleetList();
    bool const wasArmy = pArmies != nullptr && pArmies->Remove(&unit);
    bool const wasFleet = pFleets != nullptr && pFleets->Remove(&unit);
    CID const id = unit.GetID();
    PostAICommand(new CCancelMovementCommand(&unit));
    CUnit* const pStill = LookUpUnit(id);
    if (pStill == nullptr || pStill->GetAgent() != nullptr)
    {
        return;
    }
    if (wasArmy)
    {
        pArmies->Append(pStill);
    }
    if (wasFleet)
    {
        pFleets->Append(pStill);
    }
    pStill->SetAgent(pAgent);
}

bool CAIAgent::StandsIn(CUnit const& unit, CProvince const& province)
{
    // A unit without a location stands nowhere. Provinces are compared by identity, not by
    // address.
    return unit.GetLocation() != nullptr && unit.GetLocation()->GetID() == province.GetID();
}

void CAIAgent::PostMoveOrders(CUnit& unit, CPath const& path, bool lookUpAgain)
{
    CID const id = unit.GetID();
    // Only the first order carries true. For example, the path 12, 13, 14 posts three orders, and
    // only the one for 12 has the flag set. With lookUpAgain the unit is fetched before each post,
    // and the loop stops once it no longer exists.
    bool first = true;
    for (int32_t const province : path)
    {
        CUnit* pUnit = &unit;
        if (lookUpAgain)
        {
            pUnit = LookUpUnit(id);
            if (pUnit == nullptr)
            {
                return;
            }
        }
        PostAICommand(new CMoveOrderCommand(pUnit, province, first));
        first = false;
    }
}

namespace
{
// Drops the last provinces of the path, never more than it has.
void TrimPath(CPath& path, int32_t trim)
{
    // For example, trim 2 on a path of three provinces leaves one; trim 5 empties it without
    // error.
    for (int32_t dropped = 0; dropped < trim && !path.IsEmpty(); ++dropped)
    {
        path.RemoveTail();
    }
}
} // namespace

int32_t CAIAgent::MoveUnit(CUnit& unit, CProvince& target, CPath& path, int32_t trim)
{
    if (StandsIn(unit, target))
    {
        return MOVE_ALREADY_THERE;
    }
    if (!unit.CanMove())
    {
        return MOVE_CANNOT_MOVE;
    }
    // The caller's path is cleared and refilled, so it holds the trimmed route on return. This
    // uses the safe path finder, unlike AcceptAndMove.
    path.RemoveAll();
    CSafePathFind const finder;
    if (!finder.Find(&unit, unit.GetLocation(), &target, &path))
    {
        return MOVE_NO_PATH;
    }
    TrimPath(path, trim);
    // When trimming eats the whole route the unit stays put. For example, a two-step path with
    // trim 2 stops the unit and reports MOVE_ALREADY_THERE.
    if (path.IsEmpty())
    {
        StopUnit(unit);
        return MOVE_ALREADY_THERE;
    }
    PostMoveOrders(unit, path, true);
    return MOVE_ORDERED;
}

int32_t CAIAgent::MoveUnit(CUnit& unit, CProvince& target, int32_t trim)
{
    CPath path;
    return MoveUnit(unit, target, path, trim);
}

int32_t CAIAgent::MoveArmy(CArmy& army, CProvince& target, int32_t trim)
{
    return MoveUnit(army, target, trim);
}

int32_t CAIAgent::MoveFleet(CNavy& navy, CProvince& target, int32_t trim)
{
    return MoveUnit(navy, target, trim);
}

bool CAIAgent::AcceptAndMove(CUnit& unit, CProvince& target, CPath& path, int32_t trim)
{
    if (StandsIn(unit, target))
    {
        // The split is virtual and may finish or cancel this agent, so the flags are checked after
        // it. A unit standing on the target is stopped and then taken.
        CUnit& kept = TrySplitUnit(unit);
        if (m_bCanceled || m_bFinished)
        {
            return false;
        }
        StopUnit(kept);
        AcceptUnit(kept);
        return true;
    }
    if (!unit.CanMove())
    {
        return false;
    }
    path.RemoveAll();
    CPathFind const finder;
    if (!finder.Find(&unit, unit.GetLocation(), &target, &path))
    {
        return false;
    }
    // The split happens only once a path exists, so a failed route never splits the unit. The unit
    // is accepted before its orders are posted, and they are posted without looking it up again.
    CUnit& kept = TrySplitUnit(unit);
    if (m_bCanceled || m_bFinished)
    {
        return false;
    }
    AcceptUnit(kept);
    TrimPath(path, trim);
    PostMoveOrders(kept, path, false);
    return true;
}

bool CAIAgent::AcceptAndTransport(CArmy& army, CProvince& target)
{
    if (StandsIn(army, target))
    {
        // Only an army already standing on the target is split; one that must travel is passed
        // whole to the transport minister.
        AcceptUnit(TrySplitArmy(army));
        return true;
    }
    if (!army.CanMove())
    {
        return false;
    }
    CAIKing* const pKing = GetKing();
    CAITransportMinister* const pTransport = pKing != nullptr ? pKing->GetTransportMinister() : nullptr;
    return pTransport != nullptr && pTransport->IsStarted() && pTransport->CarryFor(*this, army, target);
}

bool CAIAgent::MayMergeAt(CUnit const& unit, CUnitList const* pPool)
{
    CProvince const* const pLocation = unit.GetLocation();
    // Merging needs a pool, a location with a non-zero identity, no combat there and a unit that
    // is not retreating.
    return pPool != nullptr && pLocation != nullptr && pLocation->GetID() != 0 && !pLocation->HasCombat() &&
           !unit.IsRetreating();
}

bool CAIAgent::MergeTheseUnits(CUnit& unit, CUnitList* pPool, bool keepFronts)
{
    if (!MayMergeAt(unit, pPool))
    {
        return false;
    }
    CList<CUnit*> group;
    group.Append(&unit);
    bool joined = false;
    // Every pool unit standing in the same province joins, whatever its agent. When that agent is
    // a front and keepFronts is false, this agent's DetachArmy is called for the army. Joined
    // units leave the pool while the unit itself stays in it, and one merge command is posted for
    // a group of two or more.
    for (CUnit* pOther : CList<CUnit*>(*pPool))
    {
        if (pOther == &unit || !StandsIn(*pOther, *unit.GetLocation()))
        {
            continue;
        }
        if (pOther->GetAgent() != nullptr && pOther->GetAgent()->IsFront() && !keepFronts)
        {
            if (CArmy* const pArmy = pOther->GetArmy())
            {
                DetachArmy(*pArmy);
            }
        }
        pPool->Remove(pOther);
        group.Append(pOther);
        joined = true;
    }
    if (group.GetCount() >= 2)
    {
        PostAICommand(new CMergeCommand(group));
    }
    return joined;
}

bool CAIAgent::MergeUnit(CUnit& unit, CUnitList* pPool)
{
    if (!MayMergeAt(unit, pPool))
    {
        return false;
    }
    // A unit that is not moving has no destination to share.
    CProvince const* const pDestination = unit.GetFinalDestination();
    if (pDestination == nullptr)
    {
        return false;
    }
    CProvince* const pLocation = unit.GetLocation();
    // A fleet in a land province with a port looks among the port's units instead of the
    // province's.
    CList<CUnit*> candidates(pLocation->GetUnits());
    if (unit.IsNavy() && IsLandProvince(*pLocation) && pLocation->GetPort() != nullptr)
    {
        candidates = CList<CUnit*>(*pLocation->GetPort());
    }
    CList<CUnit*> group;
    group.Append(&unit);
    bool joined = false;
    for (CUnit* pOther : candidates)
    {
        CProvince const* const pOtherDestination = pOther->GetFinalDestination();
        // Joining requires this agent, no retreat, the same army-or-navy kind and a final
        // destination with the same identity. For example, two fleets in port both bound for
        // province 40 merge, while one bound elsewhere is skipped.
        if (pOther == &unit || pOther->GetAgent() != this || pOther->IsRetreating() || pOtherDestination == nullptr ||
            pOtherDestination->GetID() != pDestination->GetID() || pOther->IsArmy() != unit.IsArmy())
        {
            continue;
        }
        pPool->Remove(pOther);
        group.Append(pOther);
        joined = true;
    }
    if (group.GetCount() >= 2)
    {
        PostAICommand(new CMergeCommand(group));
    }
    return joined;
}

bool CAIAgent::MergeFleet(CNavy& navy)
{
    CUnitList* const pFleets = GetFleetList();
    return MergeUnit(navy, static_cast<CUnitList*>(pFleets));
}

// The peon works for its king's country.
CAIPeon::CAIPeon(CAIKing& king)
    : CAIAgent(king.GetCountry())
    , m_pKing(&king)
{
}

CAIPeon::~CAIPeon()
{
    // This runs before the CAIAgent destructor, so the king forgets the agent before its children
    // are deleted and its world references released.
    m_pKing->ForgetAgent(*this);
}
