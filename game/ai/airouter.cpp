// CAIRouter: the subscriber lists per notification kind.
#include "game/ai/airouter.h"

std::array<CList<CAISubscriber*>, NO_OF_AI_NOTIFICATIONS> CAIRouter::_SubscriberList;

CAISubscriber::~CAISubscriber()
{
    for (int32_t type = 0; type < NO_OF_AI_NOTIFICATIONS; ++type)
    {
        CAIRouter::Unsubscribe(static_cast<CAINotificationType>(type), this);
    }
}

void CAISubscriber::NotifyWar(CCountry& /*attacker*/, CCountry& /*defender*/)
{
}

void CAISubscriber::NotifyArmyDeleted(CArmy& /*army*/)
{
}

void CAISubscriber::NotifyFleetDeleted(CNavy& /*navy*/)
{
}

void CAIRouter::Subscribe(CAINotificationType type, CAISubscriber* pSubscriber)
{
    if (type >= 0 && type < NO_OF_AI_NOTIFICATIONS && pSubscriber != nullptr)
    {
        _SubscriberList[type].Append(pSubscriber);
    }
}

void CAIRouter::Unsubscribe(CAINotificationType type, CAISubscriber* pSubscriber)
{
    if (type >= 0 && type < NO_OF_AI_NOTIFICATIONS)
    {
        while (_SubscriberList[type].Remove(pSubscriber))
        {
        }
    }
}

void CAIRouter::Notify(CAINotificationType type, CWarMember member, CCountry& first, CCountry& second)
{
    if (type < 0 || type >= NO_OF_AI_NOTIFICATIONS)
    {
        return;
    }
    // A subscriber may unsubscribe while it is told; walk a copy.
    CList<CAISubscriber*> const subscribers(_SubscriberList[type]);
    for (CAISubscriber* pSubscriber : subscribers)
    {
        (pSubscriber->*member)(first, second);
    }
}

void CAIRouter::NotifyArmyDeleted(CArmy& army)
{
    CList<CAISubscriber*> const subscribers(_SubscriberList[AI_NOTIFY_ARMY_DELETED]);
    for (CAISubscriber* pSubscriber : subscribers)
    {
        pSubscriber->NotifyArmyDeleted(army);
    }
}

void CAIRouter::NotifyFleetDeleted(CNavy& navy)
{
    CList<CAISubscriber*> const subscribers(_SubscriberList[AI_NOTIFY_FLEET_DELETED]);
    for (CAISubscriber* pSubscriber : subscribers)
    {
        pSubscriber->NotifyFleetDeleted(navy);
    }
}

void CAIRouter::Clear()
{
    for (CList<CAISubscriber*>& subscribers : _SubscriberList)
    {
        subscribers.RemoveAll();
    }
}
