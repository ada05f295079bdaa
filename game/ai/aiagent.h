// CAIAgent: a node of a computer opponent's agent tree; CAIPeon and CAIMinister, the agents below the king.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "game/ai/airouter.h"
#include "game/country/countrytag.h"

class CAIKing;
class CCommand;
class CAIMinister;
class CAIPlan;
class CArmy;
class CNavy;
class CProvince;
class CUnit;
class CUnitList;
using CPath = CList<int32_t>;
using CProvinceList = CList<CProvince*>;

// Every agent lives only on the session master, inside its opponent's daily
// turn or a router notification; it changes the world only by posting
// commands. An agent owns its children; units and provinces it holds name it
// without being owned.
// Posts an opponent's command to the running game's session; a game without one drops it.
void PostAICommand(CCommand* pCommand);

class CAIAgent : public CAISubscriber
{
public:
    // What MoveUnit did: ordered, already there (or nothing left to walk), no path, the unit cannot move.
    enum EMoveResult : int32_t
    {
        MOVE_ORDERED = 0,
        MOVE_ALREADY_THERE = 1,
        MOVE_NO_PATH = 2,
        MOVE_CANNOT_MOVE = 3,
    };

    // Agents' identities are of a type no machine makes and count on their
    // own: the master's agents never take a number the synchronised objects
    // (units, leaders) would otherwise have had.
    static constexpr uint32_t AGENT_ID_TYPE = CID::LAST_STATIC_TYPE + 0x10000;
    static CID GetNextAgentID();
    // The opponents of a cleared game are gone with their agents: the next
    // game's agents count from 1 again, as in a process that ran no game before.
    static void RestartAgentIDs();

    explicit CAIAgent(CCountryTag const& country);
    // Deletes the children; units, provinces and rejected units naming this
    // agent forget it.
    ~CAIAgent() override;

    CCountryTag const& GetCountry() const { return m_Country; }
    bool IsStarted() const { return m_bStarted; }
    bool IsCanceled() const { return m_bCanceled; }
    bool IsFinished() const { return m_bFinished; }
    CAIAgent* GetParent() const { return m_pParent; }
    CList<CAIAgent*> const& GetChildren() const { return m_Children; }
    CList<CUnit*> const& GetRejectedUnits() const { return m_RejectedUnits; }

    using CReferenceObject::Create;
    // Registers the object identity, nothing more.
    bool Create() override;
    // Ticks only while started.
    bool WantTicks() const override { return m_bStarted; }
    // This agent's day, then each child's in order.
    void Update() override;

    // The tree.
    virtual void Create(CAIAgent& parent);
    virtual void Cleanup();
    virtual void Kill();
    virtual void Shutdown() { Cancel(); }
    virtual void Start() { m_bStarted = true; }
    virtual void Finish();
    virtual void Cancel();
    virtual int32_t ChargeUnit(CUnit& unit, CProvince& target, int32_t trim) { return MoveUnit(unit, target, trim); }
    virtual CArmy& TrySplitArmy(CArmy& army) { return army; }
    virtual CNavy& TrySplitFleet(CNavy& navy) { return navy; }
    virtual CUnit& TrySplitUnit(CUnit& unit) { return unit; }
    virtual CAIKing* GetKing() = 0;
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* GetPlan() { return nullptr; }
    virtual CString GetName() const;
    virtual CAIMinister* GetMinister() { return nullptr; }
    virtual bool IsMinister() const { return false; }
    virtual bool IsFront() const { return false; }
    virtual bool IsGarrison() const { return false; }
    virtual bool IsTransport() const { return false; }
    virtual void AddAgent(CAIAgent& child);
    virtual void RemoveAgent(CAIAgent& child);
    virtual void ProposePlan(CAIPlan* /*pPlan*/) {}
    virtual void DestroySubAgent(CAIAgent& child);
    virtual bool CheckForRetreat() { return false; }
    virtual void NotifyAgentFinished(CAIAgent& child) { DestroySubAgent(child); }
    virtual void NotifyAgentCanceled(CAIAgent& child) { DestroySubAgent(child); }
    virtual void NotifyDiplomatSent(int32_t /*id*/) {}
    virtual void NotifyDiplomatNotSent(int32_t /*id*/) {}
    virtual void NotifyColonistSent(int32_t /*id*/) {}
    virtual void NotifyColonistNotSent(int32_t /*id*/) {}
    virtual void NotifyTraderSent(int32_t /*id*/) {}
    virtual void NotifyTraderNotSent(int32_t /*id*/) {}
    virtual void NotifyMerchantSent(int32_t /*id*/) {}
    virtual void NotifyMerchantNotSent(int32_t /*id*/) {}
    virtual void NotifyManufacturyStarted(int32_t /*id*/) {}
    virtual void NotifyManufacturyCancelled(int32_t /*id*/) {}
    virtual void NotifyPlanValueChanged(CAIPlan& /*plan*/) {}

    // Resources: agents that hold one override its three operations together.
    virtual float GetMoney() const { return 0.0f; }
    virtual void AddMoney(float /*amount*/) {}
    virtual void RemoveMoney(float /*amount*/) {}
    virtual float GetManPower() const { return 0.0f; }
    virtual void AddManPower(float /*amount*/) {}
    virtual void RemoveManPower(float /*amount*/) {}
    virtual float GetColonists() const { return 0.0f; }
    virtual void AddColonists(float /*amount*/) {}
    virtual void RemoveColonists(float /*amount*/) {}
    virtual float GetDiplomats() const { return 0.0f; }
    virtual void AddDiplomats(float /*amount*/) {}
    virtual void RemoveDiplomats(float /*amount*/) {}
    virtual float GetMerchants() const { return 0.0f; }
    virtual void AddMerchants(float /*amount*/) {}
    virtual void RemoveMerchants(float /*amount*/) {}

    // Units this agent refused.
    virtual void RejectUnit(CUnit& unit);
    virtual void ClearRejectionList();
    virtual bool HasRejectedUnit(CUnit& unit);
    virtual void RemoveRejection(CUnit& unit);
    virtual void AddRejection(CUnit& unit);

    // Holdings: null lists and refusals here.
    virtual bool AcceptArmyOverflow() { return false; }
    virtual CUnitList* GetArmyList() { return nullptr; }
    virtual bool AssignArmy(CArmy& /*army*/) { return false; }
    virtual void DetachArmy(CArmy& /*army*/) {}
    virtual bool AcceptFleets() { return false; }
    virtual CUnitList* GetFleetList() { return nullptr; }
    virtual bool AssignFleet(CNavy& /*navy*/) { return false; }
    virtual void DetachFleet(CNavy& /*navy*/) {}
    virtual CProvinceList* GetBarrackList() { return nullptr; }
    virtual void AddBarrack(CProvince& /*province*/) {}
    virtual bool RemoveBarrack(CProvince& /*province*/) { return false; }
    virtual CProvinceList* GetPortList() { return nullptr; }
    virtual void AddPortA(CProvince& /*province*/) {}
    virtual bool RemovePort(CProvince& /*province*/) { return false; }

    // Plans go to the front of the kind's list, every other agent to its end.
    void Subscribe(CAINotificationType type);
    using CAISubscriber::Unsubscribe;

    // Hand-overs to another agent.
    void GiveMoney(CAIAgent& receiver, float amount);
    void GiveManPower(CAIAgent& receiver, float amount);
    void GiveColonists(CAIAgent& receiver, float amount);
    void GiveDiplomats(CAIAgent& receiver, float amount);
    void GiveMerchants(CAIAgent& receiver, float amount);
    bool GiveUnit(CAIAgent& receiver, CUnit& unit);
    // Every unit in order until the first refusal; true when all were taken.
    bool GiveUnits(CAIAgent& receiver, CList<CUnit*> const& units);
    void AssignPort(CProvince& province);
    void GivePort(CAIAgent& receiver, CProvince& province);
    void GivePorts(CAIAgent& receiver, CProvinceList const& provinces);
    void AssignBarrack(CProvince& province);
    void GiveBarrack(CAIAgent& receiver, CProvince& province);
    void GiveBarracks(CAIAgent& receiver, CProvinceList const& provinces);

    // Units: every order is a posted command.
    void AcceptUnit(CUnit& unit);
    bool AcceptAndMove(CUnit& unit, CProvince& target, CPath& path, int32_t trim);
    // Takes an army standing on the target; else one that can move is carried there by sea when the king's transport
    // minister sets it up. Whether the army is (or is to be) this agent's.
    bool AcceptAndTransport(CArmy& army, CProvince& target);
    void StopUnit(CUnit& unit);
    int32_t MoveUnit(CUnit& unit, CProvince& target, CPath& path, int32_t trim);
    int32_t MoveUnit(CUnit& unit, CProvince& target, int32_t trim);
    int32_t MoveArmy(CArmy& army, CProvince& target, int32_t trim);
    int32_t MoveFleet(CNavy& navy, CProvince& target, int32_t trim);
    bool MergeUnit(CUnit& unit, CUnitList* pPool);
    bool MergeFleet(CNavy& navy);
    bool MergeTheseUnits(CUnit& unit, CUnitList* pPool, bool keepFronts);

protected:
    void SetParent(CAIAgent* pParent) { m_pParent = pParent; }
    // Deletes every child now (a derived agent whose children need its members while they go).
    void DeleteChildren();

private:
    // Books a port or barrack the agent holds as its plan's resource.
    void OwnHolding(CProvince const& province, int32_t resource);
    // Whether MergeUnit and MergeTheseUnits may merge at the unit's place.
    static bool MayMergeAt(CUnit const& unit, CUnitList const* pPool);
    // The province the unit's moves start from and end in have the same id.
    static bool StandsIn(CUnit const& unit, CProvince const& province);
    void PostMoveOrders(CUnit& unit, CPath const& path, bool lookUpAgain);
    // Forgets this agent in the provinces it holds and the units naming it.
    void ReleaseWorld();

    CCountryTag m_Country;
    bool m_bStarted = false;
    bool m_bCanceled = false;
    bool m_bFinished = false;
    CAIAgent* m_pParent = nullptr; // not owned
    CList<CAIAgent*> m_Children;   // owned
    CList<CUnit*> m_RejectedUnits; // not owned
    // The last agent identity handed out.
    static uint32_t _nLastAgentID;
};

// Any agent below the king; it knows its king and works for the king's country.
class CAIPeon : public CAIAgent
{
public:
    explicit CAIPeon(CAIKing& king);
    ~CAIPeon() override;

    CAIKing* GetKing() override { return m_pKing; }

private:
    CAIKing* m_pKing; // not owned: the root of the same tree
};

// A standing minister.
class CAIMinister : public CAIPeon
{
public:
    explicit CAIMinister(CAIKing& king)
        : CAIPeon(king)
    {
    }

    CAIMinister* GetMinister() override { return this; }
    bool IsMinister() const override { return true; }
    virtual CAIAgent* GetGeneral() { return nullptr; }
    virtual bool IsGeneral() const { return false; }
    virtual CAIAgent* GetAdmiral() { return nullptr; }
    virtual bool IsAdmiral() const { return false; }
};
