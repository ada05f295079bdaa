// CAIKing: start, daily turn and clean-up of the root agent, its pool of resources, units and provinces.
#include "game/ai/aiking.h"

#include <cmath>
#include <optional>

#include "engine/session/session.h"
#include "game/ai/ailandattack.h"
#include "game/ai/aifront.h"
#include "game/ai/aiexplore.h"
#include "game/ai/aiministers.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/province/ownerarea.h"
#include "game/military/pathfind.h"
#include "game/world/rz5idler.h"

#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Differences of the treasury up to this stay where they are.
constexpr float MONEY_TOLERANCE = 0.01f;
// A request takes from an owner only with a priority more than this above the owner's.
constexpr float OWNER_PRIORITY_MARGIN = 0.1f;
// Manpower added may exceed the country's by this before it is cut back.
constexpr float MANPOWER_TOLERANCE = 0.0001f;
// The continent of the country's capital; null without one.
CContinent const* CapitalContinent(CCountry const& country)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr && country.GetCapital() > 0 ? pMap->GetProvinceContinent(country.GetCapital()) : nullptr;
}
} // namespace

// The constructor only passes the tag to the base. Ministers, units, provinces and money are taken
// on in Start, not here.
CAIKing::CAIKing(CCountryTag const& country)
    : CAIAgent(country)
{
}

CAIKing::~CAIKing()
{
    // Plans below leave the owner lists as they go: they go while the lists exist.
    DeleteChildren();
    // Fronts are listed, not children: those still listed go here (each leaves the list as it goes).
    while (!m_Fronts.IsEmpty())
    {
        // Deleting the head front must take it off m_Fronts, or this loop would never end.
        delete *m_Fronts.GetHead();
    }
    // Agents waiting for deletion belong to nobody else: they go with the king.
    DeleteKilledAgents();
    // Each request is unlinked from its queue before it is marked canceled and deleted, so no
    // queue is left holding a freed pointer. HandleRequest's sweep does the same.
    for (CAIRequestList& queue : m_Requests)
    {
        while (!queue.IsEmpty())
        {
            CAIRequest* const pRequest = *queue.GetHead();
            queue.RemoveHead();
            pRequest->SetCanceled();
            delete pRequest;
        }
    }
}

CCountry* CAIKing::GetOwnCountry() const
{
    // The tag is looked up in the current game on every call. Callers here treat a null result as
    // "no country" and do nothing.
    return CountryOfCurrentGame(GetCountry());
}

CString CAIKing::GetName() const
{
    return CString("King");
}

template<class TAgent>
TAgent* CAIKing::Appoint()
{
    // Every agent is built, created with the king as parent, listed among the children, and only
    // then started.
    auto* const pAgent = new TAgent(*this);
    pAgent->Create(*this);
    AddAgent(*pAgent);
    pAgent->Start();
    return pAgent;
}

// The transport minister and the admiral are appointed before any unit is handed out. Otherwise
// AssignArmy could not pass on armies that have a target, and navies would have no admiral to go
// to. The other ministers come after the base Start, once units, provinces and money are in the
// pools.
void CAIKing::Start()
{
    m_pTransportMinister = Appoint<CAITransportMinister>();
    m_pAdmiral = Appoint<CAIAdmiral>();
    m_pSeaExploration = nullptr;
    CCountry* const pCountry = GetOwnCountry();
    if (pCountry != nullptr)
    {
        // The loop walks a copy of the country's unit list, so assignments that change that list
        // do not disturb it. An army goes to the king, and a navy goes straight to the admiral.
        for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
        {
            if (CArmy* const pArmy = pUnit->GetArmy())
            {
                AssignArmy(*pArmy);
            }
            else if (CNavy* const pNavy = pUnit->GetNavy())
            {
                m_pAdmiral->AssignFleet(*pNavy);
            }
        }
        for (int32_t const id : pCountry->GetOwnedProvinces())
        {
            if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
            {
                // A province is listed only once, as in NotifyProvinceOwnerChanged, and each owned
                // province gets the king as its AI holder.
                if (!m_Provinces.Find(pProvince).IsValid())
                {
                    m_Provinces.Append(pProvince);
                }
                pProvince->SetAIHolder(this);
            }
        }
        // The king's money pool starts from the whole treasury. ReconcileMoney keeps it matched
        // from then on.
        AddMoney(pCountry->GetTreasury().Get());
    }
    CAIAgent::Start();
    m_pForeignMinister = Appoint<CAIForeignMinister>();
    m_pFinancialMinister = Appoint<CAIFinancialMinister>();
    m_pExpansionMinister = Appoint<CAIExpansionMinister>();
    m_pSpyMinister = Appoint<CAISpyMinister>();
    m_pReligionMinister = Appoint<CAIReligionMinister>();
    m_pRecruitMinister = Appoint<CAIRecruitMinister>();
    m_pBuilder = Appoint<CAIBuilder>();
    m_pGarrisonMinister = Appoint<CAIGarrisonMinister>();
    Subscribe(AI_NOTIFY_WAR);
    Subscribe(AI_NOTIFY_PEACE);
    Subscribe(AI_NOTIFY_PROVINCE_OWNER_CHANGED);
    // A change of controller is never raised: nothing to listen to.
    Tick(1);
}

float CAIKing::GetAgentsMoney() const
{
    // The money in play is the king's own pool plus the money held by every plan listed as a money
    // owner.
    float total = m_fMoney;
    for (CAIPlan* pPlan : m_ResourceOwners[AI_RESOURCE_MONEY])
    {
        total += pPlan->GetMoney();
    }
    return total;
}

void CAIKing::ReconcileMoney()
{
    CCountry const* const pCountry = GetOwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    // This is the difference between the treasury and the money the agents think they hold. With a
    // treasury of 105.00 and 100.00 held, the king's pool rises by 5.00. A gap of 0.005 is left
    // alone, and a fall in the treasury comes wholly out of the king's own pool, even past zero.
    float const difference = pCountry->GetTreasury().Get() - GetAgentsMoney();
    if (std::fabs(difference) > MONEY_TOLERANCE)
    {
        m_fMoney += difference;
    }
}

void CAIKing::Update()
{
    if (!IsStarted())
    {
        return;
    }
    // The money pool is matched to the treasury before any request is served in this update.
    ReconcileMoney();
    // Sub-units waiting for a transfer are taken out of their old unit's working list again before
    // the agents update, so they are not counted there.
    HoldWaitingTransfers();
    CAIAgent::Update();
    // Fronts are updated from a copy of the list, since a front can leave m_Fronts while the walk
    // is going on.
    for (CFront* pFront : CList<CFront*>(m_Fronts))
    {
        pFront->Update();
    }
    // Requests are served last, one resource after another in index order, after every agent and
    // front has had its update.
    for (int32_t resource = 0; resource < NO_OF_AI_RESOURCES; ++resource)
    {
        HandleRequest(resource);
    }
}

void CAIKing::NotifyTick()
{
    if (IsStarted())
    {
        // These daily steps run only while started and in this fixed order. Armies created earlier
        // are taken on, and waiting transfers are posted to them, before enemies, fronts and army
        // balance are worked out.
        TakeOverNewArmies();
        PostWaitingTransfers();
        RebuildEnemiesAndThreats();
        ReplaceTransportMinister();
        PruneWarTargets();
        UpdateUnitBuilds();
        DisbandExiled();
        UpdateFronts();
        BalanceArmies();
        RetrieveArmies();
        PlanInvasions();
        ManageExploration();
        ManageOverlandAttacks();
    }
    Tick(1);
    // Agents queued with KillMe are deleted only here, after every step of the day. This happens
    // even when the king is not started.
    DeleteKilledAgents();
}

void CAIKing::TakeOverNewArmies()
{
    // The ids are copied and the list emptied before the walk. An id that does not yet resolve to
    // an army is dropped, not kept for a later day, and an army the king already lists is skipped.
    CList<CID> const ids(m_NewArmies);
    m_NewArmies.RemoveAll();
    for (CID const& id : ids)
    {
        auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(id, CString()));
        if (pArmy != nullptr && !m_Armies.Find(pArmy).IsValid())
        {
            AssignArmy(*pArmy);
        }
    }
}

void CAIKing::UpdateUnitBuilds()
{
    CCountry* const pCountry = GetOwnCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    // The walk is over a copy of the unit list. An army with no agent goes to the king. A navy
    // with no agent, or one held by the king itself, is offered to the admiral.
    for (CUnit* pUnit : CList<CUnit*>(pCountry->GetUnits()))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        CNavy* const pNavy = pUnit->GetNavy();
        if (pArmy != nullptr && pArmy->GetAgent() == nullptr)
        {
            AssignArmy(*pArmy);
        }
        else if (pNavy != nullptr && m_pAdmiral != nullptr && (pNavy->GetAgent() == nullptr || pNavy->GetAgent() == this))
        {
            m_pAdmiral->AssignFleet(*pNavy);
        }
    }
}

void CAIKing::ReplaceTransportMinister()
{
    // A transport minister that exists and is started is kept. A missing or stopped one is
    // replaced.
    if (m_pTransportMinister != nullptr && m_pTransportMinister->IsStarted())
    {
        return;
    }
    CAITransportMinister* const pOld = m_pTransportMinister;
    // The new minister is in place before the old one hands back its units, so AssignArmy has a
    // started minister to forward armies with a target to.
    m_pTransportMinister = Appoint<CAITransportMinister>();
    if (pOld != nullptr)
    {
        pOld->ReturnUnits();
    }
}

// Entries are removed from the queue before each delete. The loop ends only when the queue is
// empty, so it also takes any agent queued during a delete.
void CAIKing::DeleteKilledAgents()
{
    while (!m_AgentsToDelete.IsEmpty())
    {
        CAIAgent* const pAgent = *m_AgentsToDelete.GetHead();
        m_AgentsToDelete.RemoveHead();
        delete pAgent;
    }
}

void CAIKing::Cleanup()
{
    // Notices stop before the base clean-up, so none arrives while the pools are being emptied.
    Unsubscribe(AI_NOTIFY_WAR);
    Unsubscribe(AI_NOTIFY_PEACE);
    Unsubscribe(AI_NOTIFY_PROVINCE_OWNER_CHANGED);
    CAIAgent::Cleanup();
    if (CCountry* const pCountry = GetOwnCountry())
    {
        // Every unit of the country loses its agent, including those held by ministers, not just
        // the king's own.
        for (CUnit* pUnit : pCountry->GetUnits())
        {
            pUnit->SetAgent(nullptr);
        }
    }
    m_Armies.RemoveAll();
    m_Fleets.RemoveAll();
    m_fMoney = 0.0f;
    m_fColonists = 0.0f;
    m_fManPower = 0.0f;
    m_fDiplomats = 0.0f;
    m_fMerchants = 0.0f;
    m_WarTargets.RemoveAll();
    // m_Fronts is emptied before any front is cancelled, and the cancels walk a local copy. Only
    // fronts still started are cancelled.
    CList<CFront*> const fronts(m_Fronts);
    m_Fronts.RemoveAll();
    for (CFront* pFront : fronts)
    {
        if (pFront->IsStarted())
        {
            pFront->Cancel();
        }
    }
}

void CAIKing::NotifyWar(CCountry& first, CCountry& second)
{
    // Wars between two other countries are ignored. A war matters here only if one side has the
    // king's own tag id.
    int32_t const own = GetCountry().GetID();
    if (first.GetCountryTag().GetID() != own && second.GetCountryTag().GetID() != own)
    {
        return;
    }
    if (m_pGarrisonMinister != nullptr)
    {
        // Garrisons hand back their units first, so the fronts and the army balance that follow
        // can use them.
        m_pGarrisonMinister->ReturnUnits(true);
    }
    UpdateFronts();
    BalanceArmies();
}

void CAIKing::NotifyProvinceOwnerChanged(CCountry* pOldOwner, CProvince& province)
{
    if (!IsStarted())
    {
        return;
    }
    // A province gained is listed and held by the king. A province lost is removed only when the
    // old owner was this country; other changes leave the list alone.
    if (province.GetOwner().GetID() == GetCountry().GetID())
    {
        // Listed once: a province listed twice would stay in the pool once lost.
        if (!m_Provinces.Find(&province).IsValid())
        {
            m_Provinces.Append(&province);
        }
        province.SetAIHolder(this);
    }
    else if (pOldOwner != nullptr && pOldOwner->GetCountryTag().GetID() == GetCountry().GetID())
    {
        m_Provinces.Remove(&province);
    }
}

void CAIKing::AddManPower(float amount)
{
    m_fManPower += amount;
    CCountry const* const pCountry = GetOwnCountry();
    if (pCountry != nullptr)
    {
        // Manpower held may go above the country's by at most MANPOWER_TOLERANCE. With a limit of
        // 50 and 49.9 held, adding 0.2 gives 50.1, which is cut back to 50. A negative amount is
        // not limited from below.
        float const limit = pCountry->GetManpower().Get();
        if (m_fManPower > limit + MANPOWER_TOLERANCE)
        {
            m_fManPower = limit;
        }
    }
}

bool CAIKing::AssignArmy(CArmy& army)
{
    // The king always takes the army first. An army that already has a target province is also
    // handed to the transport minister, and the call reports true in every case.
    AcceptUnit(army);
    if (army.GetTarget() > 0 && m_pTransportMinister != nullptr)
    {
        m_pTransportMinister->AssignArmy(army);
    }
    return true;
}

void CAIKing::DetachArmy(CArmy& army)
{
    m_Armies.Remove(&army);
}

bool CAIKing::AssignFleet(CNavy& navy)
{
    // A fleet with no troops on board is reported as handled but is taken by no one here.
    if (!navy.HasTroopsOn())
    {
        return true;
    }
    // Once started, the admiral is offered the fleet first. Before Start, or when the admiral
    // refuses, the king keeps it.
    if (IsStarted() && m_pAdmiral != nullptr && m_pAdmiral->AssignFleet(navy))
    {
        return true;
    }
    // A fleet carrying troops is held by somebody: the king while the admiral does not take it.
    AcceptUnit(navy);
    return true;
}

void CAIKing::DetachFleet(CNavy& navy)
{
    m_Fleets.Remove(&navy);
}

bool CAIKing::RemoveBarrack(CProvince& province)
{
    // Nothing is removed: the answer is only whether the king is the province's AI holder.
    return province.GetAIHolder() == this;
}

bool CAIKing::RemovePort(CProvince& province)
{
    // As for barracks: nothing is removed, and the answer is only whether the king holds the
    // province.
    return province.GetAIHolder() == this;
}

void CAIKing::KillMe(CAIAgent* pAgent)
{
    // The agent is queued for DeleteKilledAgents, not deleted at once. Null, the king itself and
    // agents already queued are ignored, so no agent is deleted twice.
    if (pAgent != nullptr && pAgent != this && !m_AgentsToDelete.Find(pAgent).IsValid())
    {
        m_AgentsToDelete.Append(pAgent);
    }
}

void CAIKing::AddResourceOwner(int32_t resource, CAIPlan& plan)
{
    // Unknown resource ids are ignored here and in the other owner-list methods.
    if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
    {
        return;
    }
    CList<CAIPlan*>& owners = m_ResourceOwners[static_cast<size_t>(resource)];
    // The list is kept in ascending priority. The plan goes before the first live owner with a
    // strictly higher priority, or at the end if there is none. With owners at 1, 2, 2 and 3, a
    // new plan at 2 goes after both 2s and before 3. A plan already listed is not added again.
    auto before = owners.end();
    for (auto position = owners.begin(); position != owners.end(); ++position)
    {
        // Entries marked removed while the list is locked are skipped, both as duplicates and as
        // insertion points.
        if (position.IsRemoved())
        {
            continue;
        }
        if (*position == &plan)
        {
            return;
        }
        if (!before.IsValid() && (*position)->GetPriority() > plan.GetPriority())
        {
            before = position;
        }
    }
    owners.InsertBefore(&plan, before);
}

void CAIKing::RemoveResourceOwner(int32_t resource, CAIPlan& plan)
{
    if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
    {
        return;
    }
    // A locked list only marks the entry; unlocking sweeps it out.
    CList<CAIPlan*>& owners = m_ResourceOwners[static_cast<size_t>(resource)];
    // Only the first live entry for the plan is removed. AddResourceOwner keeps a plan from being
    // listed twice.
    for (auto position = owners.begin(); position != owners.end(); ++position)
    {
        if (!position.IsRemoved() && *position == &plan)
        {
            owners.Remove(position);
            return;
        }
    }
}

void CAIKing::ForgetPlan(CAIPlan& plan)
{
    // Every resource is covered. The plan's own request pointers are left as they are; only the
    // requests are marked canceled.
    for (int32_t resource = 0; resource < NO_OF_AI_RESOURCES; ++resource)
    {
        RemoveResourceOwner(resource, plan);
        // A request outliving its plan stays queued without one until it is swept out.
        if (CAIRequest* const pRequest = plan.GetRequest(resource))
        {
            pRequest->SetCanceled();
        }
    }
}

void CAIKing::ForgetAgent(CAIAgent& agent)
{
    // Taking the agent out of the delete queue keeps DeleteKilledAgents from freeing it again.
    m_AgentsToDelete.Remove(&agent);
    // Every minister pointer that points at the agent is cleared, so none is left dangling. Only
    // the first matching front is dropped.
    auto const forget = [&agent](auto*& pMinister) {
        if (static_cast<CAIAgent*>(pMinister) == &agent)
        {
            pMinister = nullptr;
        }
    };
    forget(m_pForeignMinister);
    forget(m_pGarrisonMinister);
    forget(m_pTransportMinister);
    forget(m_pFinancialMinister);
    forget(m_pSpyMinister);
    forget(m_pExpansionMinister);
    forget(m_pReligionMinister);
    forget(m_pRecruitMinister);
    forget(m_pBuilder);
    forget(m_pAdmiral);
    forget(m_pOverlandAttack);
    forget(m_pSeaExploration);
    for (auto position = m_Fronts.begin(); position != m_Fronts.end(); ++position)
    {
        if (static_cast<CAIAgent*>(*position) == &agent)
        {
            m_Fronts.Remove(position);
            break;
        }
    }
}

CList<CAIPlan*> CAIKing::GetResourceOwners(int32_t resource) const
{
    // The caller gets a copy that leaves out entries marked removed, or an empty list for an
    // unknown resource.
    CList<CAIPlan*> owners;
    if (resource >= 0 && resource < NO_OF_AI_RESOURCES)
    {
        CList<CAIPlan*> const& listed = m_ResourceOwners[static_cast<size_t>(resource)];
        for (auto position = listed.begin(); position != listed.end(); ++position)
        {
            if (!position.IsRemoved())
            {
                owners.Append(*position);
            }
        }
    }
    return owners;
}

void CAIKing::CancelMyRequests(CAIPlan& plan)
{
    // Before Start nothing is done, so requests stay queued and the plan stays listed as an owner.
    if (!IsStarted())
    {
        return;
    }
    for (int32_t resource = 0; resource < NO_OF_AI_RESOURCES; ++resource)
    {
        RemoveResourceOwner(resource, plan);
        if (CAIRequest* const pRequest = plan.GetRequest(resource))
        {
            // Unlike ForgetPlan, the request is also marked fulfilled, so HandleRequest skips it
            // and its sweep deletes it.
            pRequest->SetFullfilled();
            pRequest->SetCanceled();
        }
    }
}

void CAIKing::AddValueRequest(CAIPlan& plan, int32_t resource, float amount, bool flag)
{
    // Only resource ids from money through merchants take a value request. Others are ignored.
    if (resource < AI_RESOURCE_MONEY || resource > AI_RESOURCE_MERCHANTS)
    {
        return;
    }
    // A plan holds at most one request per resource, and later calls only add to it. A request at
    // 50 becomes 80 after a second call with 30. The flag counts only when the request is first
    // made, and AddRequest ignores it in any case.
    auto* pRequest = static_cast<CAIValueRequest*>(plan.GetRequest(resource));
    if (pRequest == nullptr)
    {
        pRequest = static_cast<CAIValueRequest*>(CAIRequest::Construct(&plan, resource));
        plan.SetRequest(resource, pRequest);
        AddRequest(resource, pRequest, flag);
    }
    pRequest->SetValue(pRequest->GetValue() + amount);
}

void CAIKing::RequestArmy(CAIPlan& plan, float strength, CProvince& target, LeaderType leader)
{
    // A repeated call only raises the strength. The target and leader type of the first call are
    // kept.
    if (auto* const pHeld = static_cast<CAIArmyRequest*>(plan.GetRequest(AI_RESOURCE_ARMY)))
    {
        pHeld->SetValue(pHeld->GetValue() + strength);
        return;
    }
    auto* const pRequest = new CAIArmyRequest(&plan);
    pRequest->SetValue(strength);
    pRequest->m_nLeaderType = leader;
    pRequest->m_pTarget = &target;
    plan.SetRequest(AI_RESOURCE_ARMY, pRequest);
    AddRequest(AI_RESOURCE_ARMY, pRequest, false);
}

void CAIKing::RequestFleet(CAIPlan& plan, float strength, int32_t capacity, CProvince& target, LeaderType leader)
{
    // Strength and capacity both add up over repeated calls. The target and leader type stay those
    // of the first call.
    if (auto* const pHeld = static_cast<CAIFleetRequest*>(plan.GetRequest(AI_RESOURCE_FLEET)))
    {
        pHeld->SetValue(pHeld->GetValue() + strength);
        pHeld->m_nCapacity += capacity;
        return;
    }
    auto* const pRequest = new CAIFleetRequest(&plan);
    pRequest->SetValue(strength);
    pRequest->m_nCapacity = capacity;
    pRequest->m_nLeaderType = leader;
    pRequest->m_pTarget = &target;
    plan.SetRequest(AI_RESOURCE_FLEET, pRequest);
    AddRequest(AI_RESOURCE_FLEET, pRequest, false);
}

void CAIKing::AddBuildRequest(CAIPlan& plan, int32_t resource, CProvince& province, bool flag)
{
    if (resource != AI_RESOURCE_BARRACK && resource != AI_RESOURCE_PORT)
    {
        return;
    }
    // Each call raises the value by one, so the value counts calls. The province is always that of
    // the latest call.
    auto* pRequest = static_cast<CAIBuildRequest*>(plan.GetRequest(resource));
    if (pRequest == nullptr)
    {
        pRequest = static_cast<CAIBuildRequest*>(CAIRequest::Construct(&plan, resource));
        plan.SetRequest(resource, pRequest);
        AddRequest(resource, pRequest, flag);
    }
    pRequest->SetValue(pRequest->GetValue() + 1.0f);
    pRequest->m_pProvince = &province;
}

void CAIKing::AddRequest(int32_t resource, CAIRequest* pRequest, bool /*flag*/)
{
    if (pRequest == nullptr)
    {
        return;
    }
    // A request for an unknown resource is canceled and deleted at once, so the caller must not
    // use it after this call.
    if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
    {
        pRequest->SetCanceled();
        delete pRequest;
        return;
    }
    CAIRequestList& queue = m_Requests[static_cast<size_t>(resource)];
    float const priority = pRequest->GetPriority();
    // Queues are kept in descending priority. A new request goes after every request with an equal
    // or higher priority, and after every request that has lost its plan. Into a queue at 5, 3, 1
    // a new request at 3 goes before the 1.
    auto before = queue.begin();
    while (before != queue.end() && ((*before)->GetPlan() == nullptr || (*before)->GetPriority() >= priority))
    {
        ++before;
    }
    queue.InsertBefore(pRequest, before);
}

bool CAIKing::HasPendingRequests(int32_t resource) const
{
    return resource >= 0 && resource < NO_OF_AI_RESOURCES && !m_Requests[static_cast<size_t>(resource)].IsEmpty();
}

CAIRequestList const& CAIKing::GetRequests(int32_t resource) const
{
    // An unknown resource gets a shared empty list, so callers always have a list to walk.
    static CAIRequestList const none;
    return resource >= 0 && resource < NO_OF_AI_RESOURCES ? m_Requests[static_cast<size_t>(resource)] : none;
}

void CAIKing::HandleRequest(int32_t resource)
{
    if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
    {
        return;
    }
    CAIRequestList& queue = m_Requests[static_cast<size_t>(resource)];
    CList<CAIPlan*>& owners = m_ResourceOwners[static_cast<size_t>(resource)];
    // A robbed plan's new request may join the queue while it is walked: it is served next time.
    CAIRequestList const visit(queue);
    // Requests already fulfilled or without a plan wait for the sweep below. Unit requests gather
    // units on their own and never take from other owners.
    for (CAIRequest* pRequest : visit)
    {
        if (pRequest->IsFullfilled() || pRequest->GetPlan() == nullptr)
        {
            continue;
        }
        if (pRequest->IsUnitRequest())
        {
            pRequest->CollectUnits(*this);
            continue;
        }
        // A value request first takes from the king's own pool. Only what is still missing is
        // taken from other plans.
        pRequest->Collect(*this);
        if (pRequest->IsFullfilled() || pRequest->GetPlan() == nullptr)
        {
            continue;
        }
        // The lock makes removals during the walk only mark entries, so the iterator stays valid
        // while plans give up resources.
        owners.Lock();
        for (auto position = owners.begin(); position != owners.end(); ++position)
        {
            if (pRequest->IsFullfilled() || pRequest->GetPlan() == nullptr)
            {
                break;
            }
            if (position.IsRemoved())
            {
                continue;
            }
            CAIPlan* const pOwner = *position;
            // Owners are in ascending priority, so the walk stops at the first owner too close to
            // the request. A request at 0.5 takes from an owner at 0.2 but stops at one at 0.45,
            // since 0.5 is not above 0.55.
            if (pRequest->GetPriority() <= pOwner->GetPriority() + OWNER_PRIORITY_MARGIN)
            {
                break;
            }
            pRequest->Collect(*pOwner);
        }
        owners.Unlock();
    }
    // Only after all requests have been served are those fulfilled or without a plan taken out,
    // canceled and deleted. The iterator is moved on before the removal.
    for (auto position = queue.begin(); position != queue.end();)
    {
        CAIRequest* const pRequest = *position;
        auto const current = position++;
        if (pRequest->GetPlan() == nullptr || pRequest->IsFullfilled())
        {
            queue.Remove(current);
            pRequest->SetCanceled();
            delete pRequest;
        }
    }
    // After fleet requests, the fleets the king holds are offered to the admiral again.
    if (resource == AI_RESOURCE_FLEET)
    {
        HandleFleetOverflow();
    }
}

int32_t CAIKing::GetAreaDivisionDeficit(COwnerArea const* pArea) const
{
    // With no garrison figures, deficits and wanted counts read as zero, and changes are dropped.
    return m_pGarrisonFigures != nullptr ? m_pGarrisonFigures->GetDivisionDeficit(pArea) : 0;
}

int32_t CAIKing::GetAreaWantedDivisions(COwnerArea const* pArea) const
{
    return m_pGarrisonFigures != nullptr ? m_pGarrisonFigures->GetWantedDivisions(pArea) : 0;
}

void CAIKing::ChangeAreaDivisionDeficit(COwnerArea const* pArea, int32_t change)
{
    if (m_pGarrisonFigures != nullptr)
    {
        m_pGarrisonFigures->ChangeDivisionDeficit(pArea, change);
    }
}

void CAIKing::SplitOffRegiments(CArmy& army, int32_t keep)
{
    // At least one sub-unit always stays. With five sub-units and a keep of 0, four move to the
    // new army.
    int32_t const kept = keep > 1 ? keep : 1;
    if (army.GetNumAISubUnits() <= kept)
    {
        return;
    }
    CProvince const* const pLocation = army.GetLocation();
    // The new army gets a fresh id, but the unit may not exist yet, so the moves may only be
    // queued.
    CID const id = CreateNewArmy(pLocation != nullptr ? pLocation->GetID() : 0, GetOwnCountry());
    while (army.GetNumAISubUnits() > kept)
    {
        // The tail sub-unit is moved on each pass. If it is still listed with the army afterwards,
        // it is taken off here so the loop always shrinks the army.
        CSubUnit* const pLast = *army.GetAISubUnits().GetTail();
        AssignSubUnitProperly(id, pLast);
        if (pLast->GetAIUnit() == &army)
        {
            army.RemoveAISubUnit(pLast);
        }
    }
}

void CAIKing::CreateArmyProperly(CID const& id, CProvince* pProvince)
{
    // Armies and fleets are made by posting the same command, differing in the fourth argument. A
    // null province is sent as id 0.
    PostAICommand(new CCreateUnitCommand(GetCountry(), id, pProvince != nullptr ? pProvince->GetID() : 0, false, false));
}

void CAIKing::CreateFleetProperly(CID const& id, CProvince* pProvince)
{
    PostAICommand(new CCreateUnitCommand(GetCountry(), id, pProvince != nullptr ? pProvince->GetID() : 0, true, false));
}

CID CAIKing::CreateNewArmy(int32_t province, CCountry* /*pCountry*/)
{
    // The id exists before the unit does. The create command is posted, and the id is handed to
    // AddNewArmy.
    CID const id = CReferenceObject::GetUniqueID();
    CreateArmyProperly(id, ProvinceOfCurrentGame(province));
    AddNewArmy(id);
    return id;
}

void CAIKing::AssignSubUnitProperly(CID const& id, CSubUnit* pSubUnit)
{
    if (pSubUnit == nullptr)
    {
        return;
    }
    // The sub-unit leaves its old unit's working list at once, whether or not the new unit exists
    // yet.
    if (CUnit* const pFrom = pSubUnit->GetAIUnit())
    {
        pFrom->RemoveAISubUnit(pSubUnit);
    }
    auto* const pTo = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(id, CString()));
    // The target unit does not exist yet, so the command is held with a turn count of zero.
    // PostWaitingTransfers posts it once the unit appears.
    if (pTo == nullptr)
    {
        m_WaitingTransfers.push_back(SWaitingTransfer{ id, std::make_unique<CTransferSubUnitCommand>(id, pSubUnit, false), 0 });
        return;
    }
    // The working lists are changed at once, so agents see the move before the posted command
    // takes effect.
    pTo->AddAISubUnit(pSubUnit);
    PostAICommand(new CTransferSubUnitCommand(id, pSubUnit, false));
}

CSubUnit* CAIKing::WaitingSubUnit(SWaitingTransfer const& transfer)
{
    // Null is returned when the held command is not a sub-unit transfer.
    auto const* const pTransfer = dynamic_cast<CTransferSubUnitCommand const*>(transfer.m_pCommand.get());
    return pTransfer != nullptr ? pTransfer->GetSubUnit().GetPtr() : nullptr;
}

void CAIKing::HoldWaitingTransfers()
{
    for (SWaitingTransfer const& transfer : m_WaitingTransfers)
    {
        CSubUnit* const pSubUnit = WaitingSubUnit(transfer);
        if (CUnit* const pFrom = pSubUnit != nullptr ? pSubUnit->GetAIUnit() : nullptr)
        {
            pFrom->RemoveAISubUnit(pSubUnit);
        }
    }
}

void CAIKing::PostWaitingTransfers()
{
    std::vector<SWaitingTransfer> waiting;
    // The queue is swapped out, so only transfers still waiting are put back into it.
    waiting.swap(m_WaitingTransfers);
    for (SWaitingTransfer& transfer : waiting)
    {
        auto* const pTo = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(transfer.m_Unit, CString()));
        if (pTo != nullptr)
        {
            // The working lists count the sub-unit where the transfer takes it, as for a unit that existed at once.
            if (CSubUnit* const pSubUnit = WaitingSubUnit(transfer); pSubUnit != nullptr && pSubUnit->GetAIUnit() != pTo)
            {
                if (CUnit* const pFrom = pSubUnit->GetAIUnit())
                {
                    pFrom->RemoveAISubUnit(pSubUnit);
                }
                pTo->AddAISubUnit(pSubUnit);
            }
            // Ownership of the command passes to PostAICommand.
            PostAICommand(transfer.m_pCommand.release());
        }
        else if (++transfer.m_nTurns < TRANSFER_WAIT_TURNS)
        {
            m_WaitingTransfers.push_back(std::move(transfer));
        }
    }
}

void CAIKing::KeepFleet(CUnit& fleet)
{
    // Only navies are kept, and each only once.
    if (fleet.IsNavy() && !m_Fleets.Find(&fleet).IsValid())
    {
        m_Fleets.Append(&fleet);
    }
}

void CAIKing::PrepareWar(CCountryTag const& tag, float value)
{
    // Tag id 0 is never a war target. A country already listed has its value replaced rather than
    // being added again.
    if (tag.GetID() == 0)
    {
        return;
    }
    for (SCountryFloat& target : m_WarTargets)
    {
        if (target.m_Tag.GetID() == tag.GetID())
        {
            target.m_fValue = value;
            return;
        }
    }
    m_WarTargets.Append(SCountryFloat{ tag, value });
}

void CAIKing::CancelPrepareWar(CCountryTag const& tag)
{
    // Only the first entry with the tag id is removed. PrepareWar never lists a tag twice.
    for (auto position = m_WarTargets.begin(); position != m_WarTargets.end(); ++position)
    {
        if (position->m_Tag.GetID() == tag.GetID())
        {
            m_WarTargets.Remove(position);
            return;
        }
    }
}

bool CAIKing::IsPreparingWarWith(CCountryTag const& tag) const
{
    for (SCountryFloat const& target : m_WarTargets)
    {
        if (target.m_Tag.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

void CAIKing::RebuildEnemiesAndThreats()
{
    // Both lists are rebuilt from scratch each day and stay empty without a game or own country.
    m_Enemies.RemoveAll();
    m_Threats.RemoveAll();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOwn = GetOwnCountry();
    if (pGame == nullptr || pOwn == nullptr)
    {
        return;
    }
    CContinent const* const pOwnContinent = CapitalContinent(*pOwn);
    CArray<CCountry*> const& countries = pGame->GetCountries();
    // The own power is the same against every neighbour: reckoned once, when first wanted.
    std::optional<CFixedPoint> ownPower;
    // Slot 0 of the country array is skipped.
    for (size_t index = 1; index < countries.size(); ++index)
    {
        CCountry const* const pOther = countries[index];
        if (pOther == nullptr)
        {
            continue;
        }
        CCountryTag const& tag = pOther->GetCountryTag();
        // Enemies are countries at war with us, countries we are preparing war on, and super
        // badboys.
        if (pOwn->IsEnemy(tag) || IsPreparingWarWith(tag) || pOther->IsSuperBadboy())
        {
            m_Enemies.Append(tag);
        }
        // A threat must be a neighbour whose capital is on the same continent as ours. Without our
        // own capital continent, there are no threats.
        if (!pOwn->IsNeighbour(tag) || pOwnContinent == nullptr || CapitalContinent(*pOther) != pOwnContinent)
        {
            continue;
        }
        CDiplomacyStatus const* const pRelation = pOwn->GetRelation(tag);
        bool const hostile = pRelation != nullptr && pRelation->GetValue() < CFixedPoint(THREAT_RELATION);
        // A threat also needs a relation below THREAT_RELATION. A missing relation and our own
        // overlord never count.
        if (!hostile || pOwn->GetOverlord().GetID() == tag.GetID())
        {
            continue;
        }
        if (!ownPower.has_value())
        {
            ownPower = pOwn->GetMilitaryPower();
        }
        // A threat must be strictly stronger than us. If the same tag was already appended as an
        // enemy this pass, it is not added again.
        if (pOther->GetMilitaryPower() > *ownPower)
        {
            m_Threats.Append(tag);
            if (m_Enemies.IsEmpty() || m_Enemies.GetTail()->GetID() != tag.GetID())
            {
                m_Enemies.Append(tag);
            }
        }
    }
}

void CAIKing::DisbandExiled()
{
    CCountry* const pOwn = GetOwnCountry();
    // Exiled units and idle navies are dealt with only in peace.
    if (pOwn == nullptr || pOwn->IsAtWar())
    {
        return;
    }
    bool hasPort = false;
    for (int32_t const id : pOwn->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        hasPort = hasPort || (pProvince != nullptr && pProvince->HasPort());
    }
    CProvince* const pCapital = ProvinceOfCurrentGame(pOwn->GetCapital());
    for (CUnit* pUnit : CList<CUnit*>(pOwn->GetUnits()))
    {
        if (pUnit->IsExiled() && !pUnit->IsMoving())
        {
            CPath path;
            // An idle exiled unit is sent to the capital when a path exists. Otherwise one disband
            // is posted and the method stops for the day, leaving the rest of the units untouched.
            if (pCapital == nullptr || !CPathFind().Find(pUnit, pUnit->GetLocation(), pCapital, &path))
            {
                PostAICommand(new CDisbandCommand(pUnit));
                return;
            }
            PostAICommand(new CMoveOrderCommand(pUnit, pCapital->GetID(), true));
        }
        // A country without any port province disbands every navy that is not moving.
        if (!hasPort && !pUnit->IsMoving() && pUnit->IsNavy())
        {
            PostAICommand(new CDisbandCommand(pUnit));
        }
    }
}

void CAIKing::PruneWarTargets()
{
    CCountry const* const pOwn = GetOwnCountry();
    for (auto position = m_WarTargets.begin(); position != m_WarTargets.end();)
    {
        // The iterator moves on before a possible removal. A target is dropped when its country is
        // gone, or when we are already at war, allied or guaranteeing with it.
        auto const current = position++;
        CCountry const* const pTarget = CountryOfCurrentGame(current->m_Tag);
        CDiplomacyStatus const* const pRelation = pOwn != nullptr ? pOwn->FindRelation(current->m_Tag) : nullptr;
        bool const gone = pTarget == nullptr || !pTarget->Exists();
        bool const bound = pRelation != nullptr &&
                           (pRelation->HasWar() || pRelation->HasAlliance() || pRelation->IsGuaranting());
        if (gone || bound)
        {
            m_WarTargets.Remove(current);
        }
    }
}

namespace
{
// Where an army standing abroad goes home to: the nearest own province, and the nearest with a port.
struct SHomeward
{
    // Either field stays null when nothing better than the start score is found.
    CProvince* m_pDestination = nullptr;
    CProvince* m_pPort = nullptr;
};

// Scores start here; only a strictly lower one is taken.
constexpr float HOMEWARD_START_SCORE = 1000000.0f;
// A province of an area next to the army's area counts this much nearer.
constexpr float HOMEWARD_ADJACENT_AREA = 1000.0f;

SHomeward FindHomeward(CCountry const& own, CProvince const& location)
{
    SHomeward best;
    CMap const* const pMap = CMap::AccessInstance();
    if (pMap == nullptr)
    {
        return best;
    }
    COwnerArea const* const pArmyArea = location.GetOwnerArea();
    float bestScore = HOMEWARD_START_SCORE;
    float bestPortScore = HOMEWARD_START_SCORE;
    // Owner areas with no provinces are skipped.
    for (COwnerArea const* pArea : own.GetOwnerAreaList())
    {
        if (pArea == nullptr || pArea->GetNumberOfProvinces() < 1)
        {
            continue;
        }
        bool const adjacent = pArmyArea != nullptr && pArea->IsAdjacent(pArmyArea);
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            // The score is the map distance, made 1000 lower for areas next to the army's. A
            // province at 1200 in an adjacent area scores 200 and beats one at 500 that is not
            // adjacent. The nearest province with a port is tracked on its own.
            float score = static_cast<float>(pMap->GetDistance(pProvince->GetID(), location.GetID()).Get());
            if (adjacent)
            {
                score -= HOMEWARD_ADJACENT_AREA;
            }
            if (score < bestScore)
            {
                bestScore = score;
                best.m_pDestination = pProvince;
            }
            if (pProvince->HasPort() && score < bestPortScore)
            {
                bestPortScore = score;
                best.m_pPort = pProvince;
            }
        }
    }
    return best;
}
} // namespace

void CAIKing::RetrieveArmies()
{
    CCountry* const pOwn = GetOwnCountry();
    if (pOwn == nullptr)
    {
        return;
    }
    CCountryTag const& own = GetCountry();
    for (CUnit* pUnit : CList<CUnit*>(pOwn->GetUnits()))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        CProvince* const pLocation = pUnit->GetLocation();
        // Only armies standing on owned provinces that another country controls are brought home.
        if (pArmy == nullptr || pLocation == nullptr || !pLocation->GetOwner().IsValid() ||
            pLocation->GetController() == own)
        {
            continue;
        }
        CAIAgent const* const pHolder = pArmy->GetAgent();
        // Only armies held by a garrison or by the king are taken. Armies of fronts and other
        // plans are left alone.
        if (pHolder == nullptr || !(pHolder->IsGarrison() || pHolder->IsKing()))
        {
            continue;
        }
        // Armies that are busy are left for a later day, as are armies on province 0 or waiting
        // for a garrison.
        if (pArmy->IsMoving() || pArmy->IsRetreating() || pArmy->InCombat() || pLocation->GetID() == 0 ||
            pLocation->NeedWaitForGarrison(pArmy->GetCountry()) || pArmy->InSiege())
        {
            continue;
        }
        CCountry const* const pController = CountryOfCurrentGame(pLocation->GetController());
        CDiplomacyStatus const* const pTheirs = pController != nullptr ? pController->FindRelation(own) : nullptr;
        CDiplomacyStatus const* const pOurs = pOwn->FindRelation(pLocation->GetController());
        // An army stays where it is if we are at war with the controller, unless the controller
        // counts us as an ally.
        bool const allied = pTheirs != nullptr && pTheirs->HasAlliance();
        if (!allied && pOurs != nullptr && pOurs->HasWar())
        {
            continue;
        }
        SHomeward const home = FindHomeward(*pOwn, *pLocation);
        if (home.m_pDestination == nullptr)
        {
            continue;
        }
        // The army marches home when it can. Otherwise, with a port province found, it is handed
        // to the transport minister for that port.
        if (MoveUnit(*pArmy, *home.m_pDestination, 0) != MOVE_ORDERED && home.m_pPort != nullptr)
        {
            Transport(*pArmy, home.m_pPort->GetID(), false);
        }
    }
}

int32_t CAIKing::Transport(CArmy& army, int32_t province, bool invasion)
{
    // Results are tried in order: no started minister, already at the province, cannot move,
    // refused, then taken. Target and invasion are set only when the army is taken.
    if (m_pTransportMinister == nullptr || !m_pTransportMinister->IsStarted())
    {
        return TRANSPORT_UNAVAILABLE;
    }
    if (army.GetLocation() != nullptr && army.GetLocation()->GetID() == province)
    {
        return TRANSPORT_ALREADY_THERE;
    }
    if (!army.CanMove())
    {
        return TRANSPORT_UNAVAILABLE;
    }
    if (!m_pTransportMinister->CanAccept(army, province))
    {
        return TRANSPORT_REFUSED;
    }
    army.SetTarget(province);
    army.SetInvasion(invasion);
    m_pTransportMinister->AssignArmy(army);
    return TRANSPORT_TAKEN;
}

CNavy* CAIKing::RequestAttackFleet(int32_t province)
{
    return m_pAdmiral != nullptr ? m_pAdmiral->RequestAttackFleet(province) : nullptr;
}

int32_t CAIKing::CalcDoWDivNeed(COwnerArea const* pArea) const
{
    if (pArea == nullptr)
    {
        return 0;
    }
    int32_t divisions = 0;
    for (CProvince* pProvince : pArea->GetProvinces())
    {
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            // Only sub-units of armies whose country we are preparing war on count. Sub-units of
            // other countries' armies add nothing.
            divisions += pUnit->IsArmy() && IsPreparingWarWith(pUnit->GetCountry()) ? pUnit->GetNumAISubUnits() : 0;
        }
    }
    // The count is halved and at least 1: five sub-units need two, and none or one still need one.
    divisions /= 2;
    return divisions < 1 ? 1 : divisions;
}

float CAIKing::CalcIslandValue(CProvince const& province)
{
    // The value is the province's war value times 100.
    return static_cast<float>(province.GetWarValue()) * 100.0f;
}

bool CAIKing::GiveToClosestAdmiral(CNavy& navy)
{
    // A fleet that cannot move is never offered to the admiral.
    return navy.CanMove() && m_pAdmiral != nullptr && m_pAdmiral->AssignFleet(navy);
}

void CAIKing::HandleFleetOverflow()
{
    // A copy is walked, since an admiral taking a fleet may change m_Fleets. Fleets the admiral
    // refuses stay with the king.
    for (CUnit* pUnit : CList<CUnit*>(m_Fleets))
    {
        if (CNavy* const pNavy = pUnit->GetNavy())
        {
            GiveToClosestAdmiral(*pNavy);
        }
    }
}
