// CAIRouter: the subscriber lists per notification kind and their walks; CAISubscriber's countdown.
#include "game/ai/airouter.h"

#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/world/gamestate.h"

// One list per notification kind, shared by every subscriber; the entries are not owned.
std::array<std::list<CAISubscriber*>, NO_OF_AI_NOTIFICATIONS> CAIRouter::_SubscriberList;
// How many walks of each kind's list are running, nested through handlers that raise the same kind
// again.
std::array<int32_t, NO_OF_AI_NOTIFICATIONS> CAIRouter::_WalkDepth{};

CAISubscriber::~CAISubscriber()
{
    // Nulling every entry keeps a later walk from calling a destroyed subscriber.
    CAIRouter::Forget(this);
}

void CAISubscriber::Update()
{
    if (!WantTicks())
    {
        return;
    }
    --m_nCountdown;
    // Equality only: after Tick(3) the turn runs on the third Update, and later Updates take the
    // countdown below 0 without firing.
    if (m_nCountdown == 0)
    {
        NotifyTick();
    }
}

void CAISubscriber::Subscribe(CAINotificationType type, bool front)
{
    CAIRouter::Subscribe(type, this, front);
}

void CAISubscriber::Unsubscribe(CAINotificationType type)
{
    CAIRouter::Unsubscribe(type, this);
}

void CAIRouter::Subscribe(CAINotificationType type, CAISubscriber* pSubscriber, bool front)
{
    if (!IsKind(type) || pSubscriber == nullptr)
    {
        return;
    }
    if (front)
    {
        // Front entries are told before those already listed.
        _SubscriberList[type].push_front(pSubscriber);
    }
    else
    {
        _SubscriberList[type].push_back(pSubscriber);
    }
}

void CAIRouter::Unsubscribe(CAINotificationType type, CAISubscriber* pSubscriber)
{
    if (!IsKind(type) || pSubscriber == nullptr)
    {
        return;
    }
    for (CAISubscriber*& pEntry : _SubscriberList[type])
    {
        if (pEntry == pSubscriber)
        {
            // The entry is nulled instead of erased, so a walk standing on this node can go on; a
            // second listing of the same subscriber stays.
            pEntry = nullptr;
            return;
        }
    }
}

template <class TCall>
void CAIRouter::Walk(CAINotificationType type, TCall const& call)
{
    if (!IsKind(type))
    {
        return;
    }
    CSubscriberList& subscribers = _SubscriberList[type];
    // The depth is raised before calling anyone, so a handler that raises the same kind runs an
    // inner walk that does not sweep.
    ++_WalkDepth[type];
    // List nodes stay where they are while entries are added (at either end)
    // or nulled, so the walk may go on past a subscriber that left or joined.
    for (auto position = subscribers.begin(); position != subscribers.end();)
    {
        if (*position == nullptr)
        {
            // Only the outermost walk unlinks: an inner walk's erase would pull
            // the node from under an outer walk standing on it.
            position = _WalkDepth[type] == 1 ? subscribers.erase(position) : std::next(position);
            continue;
        }
        CAISubscriber* const pSubscriber = *position;
        // The call may subscribe or unsubscribe. New back entries are reached in this walk, new
        // front entries are not.
        call(*pSubscriber);
        ++position;
    }
    --_WalkDepth[type];
}

void CAIRouter::Notify(CAINotificationType type, CArmyMember member, CArmy& army)
{
    // The unit's agent hears first through its member; if it is also a subscriber of the kind, it
    // hears again in the walk.
    if (CAIAgent* const pAgent = army.GetAgent())
    {
        (pAgent->*member)(army);
    }
    Walk(type, [&](CAISubscriber& subscriber) { (subscriber.*member)(army); });
}

void CAIRouter::Notify(CAINotificationType type, CFleetMember member, CNavy& navy)
{
    if (CAIAgent* const pAgent = navy.GetAgent())
    {
        (pAgent->*member)(navy);
    }
    Walk(type, [&](CAISubscriber& subscriber) { (subscriber.*member)(navy); });
}

void CAIRouter::Notify(CAINotificationType type, CCountriesMember member, CCountry& first, CCountry& second)
{
    Walk(type, [&](CAISubscriber& subscriber) { (subscriber.*member)(first, second); });
}

void CAIRouter::Notify(CAINotificationType type, CProvinceMember member, CCountry* pOwner, CProvince& province)
{
    Walk(type, [&](CAISubscriber& subscriber) { (subscriber.*member)(pOwner, province); });
}

namespace
{
// The started king of the unit's country when a computer opponent runs it.
CAIKing* StartedKingOf(CUnit const& unit)
{
    CCountry* const pCountry = CountryOfCurrentGame(unit.GetCountry());
    if (pCountry == nullptr || !pCountry->IsAI() || pCountry->GetAI() == nullptr)
    {
        return nullptr;
    }
    CAIKing* const pKing = pCountry->GetAI()->GetKing();
    return pKing != nullptr && pKing->IsStarted() ? pKing : nullptr;
}
} // namespace

void CAIRouter::NotifyArmyCreated(CArmy& army)
{
    if (CAIAgent* const pAgent = army.GetAgent())
    {
        // The current agent is told first, then subscribers may claim the army. Only an army still
        // without an agent goes to the started king of a computer-run country.
        pAgent->AssignArmy(army);
    }
    Notify(AI_NOTIFY_ARMY_CREATED, &CAISubscriber::NotifyArmyCreated, army);
    if (army.GetAgent() == nullptr)
    {
        if (CAIKing* const pKing = StartedKingOf(army))
        {
            pKing->AssignArmy(army);
        }
    }
}

void CAIRouter::NotifyFleetCreated(CNavy& navy)
{
    if (CAIAgent* const pAgent = navy.GetAgent())
    {
        pAgent->AssignFleet(navy);
    }
    Notify(AI_NOTIFY_FLEET_CREATED, &CAISubscriber::NotifyFleetCreated, navy);
    if (navy.GetAgent() == nullptr)
    {
        if (CAIKing* const pKing = StartedKingOf(navy))
        {
            pKing->AssignFleet(navy);
        }
    }
}

void CAIRouter::NotifyArmyDeleted(CArmy& army)
{
    if (CAIAgent* const pAgent = army.GetAgent())
    {
        // Clearing the agent before detaching means the Notify below finds no agent, so the old
        // agent is told once, through DetachArmy.
        army.SetAgent(nullptr);
        pAgent->DetachArmy(army);
    }
    Notify(AI_NOTIFY_ARMY_DELETED, &CAISubscriber::NotifyArmyDeleted, army);
}

void CAIRouter::NotifyFleetDeleted(CNavy& navy)
{
    if (CAIAgent* const pAgent = navy.GetAgent())
    {
        // Same order as for armies, so the old agent is not told again through the navy.
        navy.SetAgent(nullptr);
        pAgent->DetachFleet(navy);
    }
    Notify(AI_NOTIFY_FLEET_DELETED, &CAISubscriber::NotifyFleetDeleted, navy);
}

void CAIRouter::NotifyArmyPlaced(CArmy& army)
{
    NotifyArmyCreated(army);
    // Created comes first because it can give the army an agent, and that agent then hears the
    // move before the subscribers.
    Notify(AI_NOTIFY_ARMY_MOVED, &CAISubscriber::NotifyArmyMoved, army);
}

void CAIRouter::NotifyFleetPlaced(CNavy& navy)
{
    NotifyFleetCreated(navy);
    Notify(AI_NOTIFY_FLEET_MOVED, &CAISubscriber::NotifyFleetMoved, navy);
}

void CAIRouter::Forget(CAISubscriber const* pSubscriber)
{
    for (CSubscriberList& subscribers : _SubscriberList)
    {
        for (CAISubscriber*& pEntry : subscribers)
        {
            // Every matching entry is nulled, duplicates included, unlike Unsubscribe.
            pEntry = pEntry == pSubscriber ? nullptr : pEntry;
        }
    }
}

int32_t CAIRouter::CountSubscribers(CAINotificationType type)
{
    if (!IsKind(type))
    {
        return 0;
    }
    int32_t count = 0;
    for (CAISubscriber const* pEntry : _SubscriberList[type])
    {
        count += pEntry != nullptr ? 1 : 0;
    }
    return count;
}

int32_t CAIRouter::CountEntries(CAINotificationType type)
{
    return IsKind(type) ? static_cast<int32_t>(_SubscriberList[type].size()) : 0;
}

void CAIRouter::Clear()
{
    for (CSubscriberList& subscribers : _SubscriberList)
    {
        // Entries are erased at once rather than nulled, and walk depths are left unchanged.
        subscribers.clear();
    }
}
