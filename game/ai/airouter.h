// CAIRouter: tells the computer opponents' agents of world events; CAISubscriber, the receiving side.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/list.h"

class CArmy;
class CCountry;
class CNavy;

// Notification kinds the world raises; the agents subscribe per kind.
enum CAINotificationType : int32_t
{
    AI_NOTIFY_ARMY_MOVED = 0,
    AI_NOTIFY_FLEET_MOVED = 1,
    AI_NOTIFY_ARMY_CREATED = 4,
    AI_NOTIFY_FLEET_CREATED = 5,
    AI_NOTIFY_ARMY_DELETED = 6,
    AI_NOTIFY_FLEET_DELETED = 7,
    AI_NOTIFY_WAR = 16,
    AI_NOTIFY_PROVINCE_OWNER_CHANGED = 19,
    NO_OF_AI_NOTIFICATIONS = 29,
};

// Every notification has a member here that does nothing; agents override
// the ones they care about.
class CAISubscriber
{
public:
    CAISubscriber() = default;
    CAISubscriber(CAISubscriber const&) = delete;
    CAISubscriber& operator=(CAISubscriber const&) = delete;
    virtual ~CAISubscriber();

    virtual void NotifyWar(CCountry& attacker, CCountry& defender);
    virtual void NotifyArmyDeleted(CArmy& army);
    virtual void NotifyFleetDeleted(CNavy& navy);
};

// Static only. The lists do not own their subscribers.
class CAIRouter
{
public:
    using CWarMember = void (CAISubscriber::*)(CCountry&, CCountry&);

    CAIRouter() = delete;

    static void Subscribe(CAINotificationType type, CAISubscriber* pSubscriber);
    static void Unsubscribe(CAINotificationType type, CAISubscriber* pSubscriber);
    // Calls the member on every subscriber of the kind, in subscription order.
    static void Notify(CAINotificationType type, CWarMember member, CCountry& first, CCountry& second);
    static void NotifyArmyDeleted(CArmy& army);
    static void NotifyFleetDeleted(CNavy& navy);
    static void Clear();

private:
    static std::array<CList<CAISubscriber*>, NO_OF_AI_NOTIFICATIONS> _SubscriberList;
};
