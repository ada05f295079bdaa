// CAIRouter: tells the computer opponents' agents of world events; CAISubscriber, the receiving side.
#pragma once

#include <array>
#include <cstdint>
#include <list>

#include "engine/data/id.h"
#include "game/country/countrytag.h"

class CAlliance;
class CArmy;
class CBattleResult;
class CCombat;
class CCountry;
class CNavy;
class CProvince;
enum LeaderType : int32_t;

// Notification kinds: one subscriber list each. Only the named kinds are raised
// by the world; agents may still subscribe to the others, which deliver nothing.
enum CAINotificationType : int32_t
{
    AI_NOTIFY_ARMY_MOVED = 0,
    AI_NOTIFY_FLEET_MOVED = 1,
    AI_NOTIFY_ARMY_CREATED = 4,
    AI_NOTIFY_FLEET_CREATED = 5,
    AI_NOTIFY_ARMY_DELETED = 6,
    AI_NOTIFY_FLEET_DELETED = 7,
    AI_NOTIFY_FLEET_IN_COMBAT = 11,
    AI_NOTIFY_PEACE = 15,
    AI_NOTIFY_WAR = 16,
    AI_NOTIFY_PROVINCE_OWNER_CHANGED = 19,
    NO_OF_AI_NOTIFICATIONS = 29,
};

// Anything the router can notify. Every handler does nothing here; agents
// override the ones they care about. A subscriber also has a countdown of
// days to its next turn (NotifyTick), counted down by Update.
class CAISubscriber : public CReferenceObject
{
public:
    CAISubscriber() = default;
    CAISubscriber(CAISubscriber const&) = delete;
    CAISubscriber& operator=(CAISubscriber const&) = delete;
    // Leaves every list it is still in.
    ~CAISubscriber() override;

    // Whether Update counts the countdown down.
    virtual bool WantTicks() const { return true; }
    // One day: the countdown goes down by one and the turn runs when it reaches
    // exactly 0; below 0 it never fires again until Tick sets it anew.
    virtual void Update();
    // The subscriber's turn.
    virtual void NotifyTick() {}

    virtual void NotifyArmyMoved(CArmy& /*army*/) {}
    virtual void NotifyFleetMoved(CNavy& /*navy*/) {}
    virtual void NotifyArmyStopped(CArmy& /*army*/) {}
    virtual void NotifyFleetStopped(CNavy& /*navy*/) {}
    virtual void NotifyArmyCreated(CArmy& /*army*/) {}
    virtual void NotifyFleetCreated(CNavy& /*navy*/) {}
    virtual void NotifyArmyDeleted(CArmy& /*army*/) {}
    virtual void NotifyFleetDeleted(CNavy& /*navy*/) {}
    virtual void NotifyArmyConstructionCancelled(CArmy& /*army*/) {}
    virtual void NotifyFleetConstructionCancelled(CNavy& /*navy*/) {}
    virtual void NotifyArmyInCombat(CArmy& /*army*/) {}
    virtual void NotifyFleetInCombat(CNavy& /*navy*/) {}
    virtual void NotifyArmyFinishedCombat(CArmy& /*army*/) {}
    virtual void NotifyFleetFinishedCombat(CNavy& /*navy*/) {}
    virtual void NotifyBattleResult(CCountryTag /*country*/, CCombat& /*combat*/, CBattleResult& /*result*/) {}
    virtual void NotifyHostileMovement(CCountry& /*mover*/, CCountry& /*victim*/, CProvince& /*province*/,
                                       float /*strength*/)
    {
    }
    virtual void NotifyProvinceControllerChanged(CCountry& /*controller*/, CProvince& /*province*/) {}
    virtual void NotifyProvinceOwnerChanged(CCountry* /*owner*/, CProvince& /*province*/) {}
    virtual void NotifyRevoltOccurred(CProvince& /*province*/) {}
    virtual void NotifySiegeOccurred(CProvince& /*province*/) {}
    virtual void NotifyBlockade(CProvince& /*province*/, bool /*blockaded*/) {}
    virtual void NotifyProvinceDiscovered(CCountry& /*country*/, CProvince& /*province*/) {}
    virtual void NotifyCBRecieved(CCountry& /*holder*/, CCountry& /*target*/) {}
    virtual void NotifyTradeRefusal(CCountry& /*refuser*/, CCountry& /*refused*/) {}
    virtual void NotifyPeace(CCountry& /*leaver*/, CCountry& /*enemy*/) {}
    virtual void NotifyWar(CCountry& /*joiner*/, CCountry& /*enemy*/) {}
    virtual void NotifyReligionChanged(CCountry& /*country*/) {}
    virtual void NotifyJoinAlliance(CCountry& /*country*/, CAlliance& /*alliance*/) {}
    virtual void NotifyLeftAlliance(CCountry& /*country*/, CAlliance& /*alliance*/) {}
    virtual void NotifyRoyalMarriage(CCountry& /*first*/, CCountry& /*second*/) {}
    virtual void NotifyRoyalMarriageCancelled(CCountry& /*first*/, CCountry& /*second*/) {}
    virtual void NotifyVassalization(CCountry& /*overlord*/, CCountry& /*vassal*/) {}
    virtual void NotifyVassalizationCancelled(CCountry& /*overlord*/, CCountry& /*vassal*/) {}
    virtual void NotifyColonialAction(CCountry& /*country*/, CProvince& /*province*/) {}
    virtual void NotifyMerchantPlacement(CCountry& /*country*/, CProvince& /*province*/) {}
    virtual void NotifyLeaderArrived(CCountry& /*country*/, LeaderType /*type*/) {}

    // The next turn comes in the given number of days.
    void Tick(int32_t days) { m_nCountdown = days; }
    int32_t GetCountdown() const { return m_nCountdown; }
    // At the front of the kind's list when asked, else at its end.
    void Subscribe(CAINotificationType type, bool front);
    void Unsubscribe(CAINotificationType type);

private:
    int32_t m_nCountdown = 0;
};

// Static only. The lists do not own their subscribers; an entry that left
// is null until a walk of its list, outside every other walk of it, sweeps it.
class CAIRouter
{
public:
    using CArmyMember = void (CAISubscriber::*)(CArmy&);
    using CFleetMember = void (CAISubscriber::*)(CNavy&);
    using CCountriesMember = void (CAISubscriber::*)(CCountry&, CCountry&);
    using CProvinceMember = void (CAISubscriber::*)(CCountry*, CProvince&);
    // The old name of the two-country member.
    using CWarMember = CCountriesMember;

    CAIRouter() = delete;

    // No duplicate check: a subscriber listed twice is told twice.
    static void Subscribe(CAINotificationType type, CAISubscriber* pSubscriber, bool front = false);
    // Nulls the first entry of the subscriber; the entry is swept later.
    static void Unsubscribe(CAINotificationType type, CAISubscriber* pSubscriber);
    // The unit's own agent first, when it has one, then every subscriber of the kind.
    static void Notify(CAINotificationType type, CArmyMember member, CArmy& army);
    static void Notify(CAINotificationType type, CFleetMember member, CNavy& navy);
    // Every subscriber of the kind, in list order.
    static void Notify(CAINotificationType type, CCountriesMember member, CCountry& first, CCountry& second);
    static void Notify(CAINotificationType type, CProvinceMember member, CCountry* pOwner, CProvince& province);

    // The four life events of a unit: its agents hear first, and a new unit of
    // a computer-run country without agent goes to its king.
    static void NotifyArmyCreated(CArmy& army);
    static void NotifyFleetCreated(CNavy& navy);
    static void NotifyArmyDeleted(CArmy& army);
    static void NotifyFleetDeleted(CNavy& navy);
    // An army or fleet was put on the map (created, or a construction finished):
    // the created kind, then the moved kind.
    static void NotifyArmyPlaced(CArmy& army);
    static void NotifyFleetPlaced(CNavy& navy);

    // The live subscribers of a kind, in list order (null entries left out).
    static int32_t CountSubscribers(CAINotificationType type);
    // Entries of a kind, null ones included.
    static int32_t CountEntries(CAINotificationType type);
    // Nulls every entry of the subscriber in every list (a subscriber that is destroyed).
    static void Forget(CAISubscriber const* pSubscriber);
    static void Clear();

private:
    using CSubscriberList = std::list<CAISubscriber*>;
    static bool IsKind(CAINotificationType type) { return type >= 0 && type < NO_OF_AI_NOTIFICATIONS; }
    // Calls the function on every live entry; sweeps null ones when no other
    // walk of the list is under way.
    template <class TCall>
    static void Walk(CAINotificationType type, TCall const& call);

    static std::array<CSubscriberList, NO_OF_AI_NOTIFICATIONS> _SubscriberList;
    static std::array<int32_t, NO_OF_AI_NOTIFICATIONS> _WalkDepth;
};
