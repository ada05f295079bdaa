// CAIAdmiral: the agent that owns a computer opponent's war fleets; CAINavalBlockadePlan, a task force holding one
// sea zone.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiplan.h"
#include "game/military/unit.h"

class CCountry;
class CSubUnit;

// A coastal sea zone worth blockading and how much.
struct CAIProtectArea
{
    CProvince* m_pProvince = nullptr;
    float m_fImportance = 0.0f;
    bool operator==(CAIProtectArea const& other) const;
};

class CAINavalBlockadePlan;

// One home base; every few days the fleets are sorted into base, attack, blockade and transport fleets, ships are
// shuffled between them, blockades are sent out, enemy fleets are hunted and damaged fleets come home.
class CAIAdmiral : public CAIPeon
{
public:
    explicit CAIAdmiral(CAIKing& king);
    ~CAIAdmiral() override;

    void NotifyTick() override;
    // An enemy fleet ending a move next to the own country's land.
    void NotifyFleetMoved(CNavy& navy) override;
    void Cleanup() override;
    void Start() override;
    CString GetName() const override;
    bool AssignArmy(CArmy& army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    virtual CAIAdmiral* GetAdmiral() { return this; }
    virtual bool IsAdmiral() const { return true; }
    virtual void NotifyPlanFinished(CAIPlanType /*type*/, CProvince& /*target*/) {}
    virtual void NotifyPlanCanceled(CAIPlanType /*type*/, CProvince& /*target*/) {}

    // The attack fleet (with ships) nearest the province by sea, weak ones counting 10 further; none without one.
    CNavy* RequestAttackFleet(int32_t province);
    // The same among the blockade fleets, else an attack fleet.
    CNavy* RequestExploreFleet(int32_t province);
    // Attack fleets (and with the flag base fleets) near enough and strong enough go to fight in the sea zone.
    void ScrambleAttackFleet(int32_t province, bool useBaseFleets);
    // The plan moves to the most important sea zone when that is worth more; without any and worth nothing it ends.
    void CheckReassign(CAINavalBlockadePlan* pPlan);

    // The steps of a tick, in their order.
    void CalcBases();
    void EvacuateEnemyControlled();
    void BuildProtectList();
    void DetermineNeeds();
    void SortFleets();
    void BuildTransportFleets();
    void BuildBlockadeFleets();
    void UpdateBlockade();
    void MoveExtraToBase();
    void BuildAttackFleets();
    void UpdateAttack();
    void CheckRetreats();
    void MaintainFleets();
    void AddProtect(CProvince& province);
    float GetDefensiveImportance(CProvince const& province) const;
    bool HuntMajorFleet(CNavy& fleet);
    bool AttackAdjacent(CNavy& fleet);
    bool ProbeAdjacent(CNavy& fleet);
    bool AttemptAttack(CNavy& fleet, CUnitList const& units);
    void ReinforceAttackFleetFromBase(CNavy& fleet, CNavy& from);

    // Queries.
    bool IsAtABase(CUnit const& fleet) const;
    bool HasBaseFleet(int32_t province) const;
    CNavy* GetBaseFleetAt(int32_t province) const;
    // The base nearest the fleet; 0 without a base.
    int32_t GetClosestBase(CUnit const& fleet) const;
    int32_t GetBaseClosestTo(int32_t province) const;
    CProvince* GetClosestPort(int32_t province) const;
    static bool HasTransports(CUnit const& fleet);
    static bool IsTaskforceBigEnough(CUnit const& fleet);
    bool HaveWeakShips(CUnit const& fleet) const;
    static float GetWellFormedValue(CUnit const& fleet);
    static CSubUnit* GetBestToTransferFrom(CNavy& fleet);
    CNavy* FindExtraShips(CUnit const& fleet, bool wantLight) const;

    CList<int32_t> const& GetAttackTargets() const { return m_AttackTargets; }
    CUnitList const& GetBaseFleets() const { return m_BaseFleets; }
    CUnitList const& GetAttackFleets() const { return m_AttackFleets; }
    CUnitList const& GetBlockadeFleets() const { return m_BlockadeFleets; }
    CUnitList const& GetTransportFleets() const { return m_TransportFleets; }
    CList<int32_t> const& GetBases() const { return m_Bases; }
    CList<CAIProtectArea> const& GetProtectList() const { return m_ProtectList; }
    int32_t GetFleetSizeTarget() const { return m_nFleetSizeTarget; }
    int32_t GetSurplusShips() const { return m_nSurplusShips; }
    int32_t GetAttackFleetsWanted() const { return m_nAttackFleetsWanted; }
    int32_t GetBlockadeFleetsWanted() const { return m_nBlockadeFleetsWanted; }
    CNavy* GetReturningFleet() const { return m_pReturningFleet; }
    // For the tests and the king: the lists as the tick leaves them.
    void SetBases(CList<int32_t> const& bases) { m_Bases = bases; }
    void SetFleetSizeTarget(int32_t target) { m_nFleetSizeTarget = target; }
    void SetWanted(int32_t attack, int32_t blockade)
    {
        m_nAttackFleetsWanted = attack;
        m_nBlockadeFleetsWanted = blockade;
    }
    void SetSurplusShips(int32_t surplus) { m_nSurplusShips = surplus; }
    // The fleet moves from whatever role list it is in to the named one (0 base, 1 attack, 2 blockade, 3 transport).
    void SetRole(CUnit& fleet, int32_t role);
    void AppendAttackTarget(int32_t province) { m_AttackTargets.Append(province); }
    void ClearAttackTargets() { m_AttackTargets.RemoveAll(); }

    // Blockade fleets wanted for a protect list of that length: half of it, plus one.
    static int32_t BlockadeFleetsFor(int32_t protectCount) { return protectCount / 2 + 1; }
    // Ship transfer loops give up after this many steps even when counts keep changing.
    static constexpr int32_t MAX_TRANSFER_STEPS = 1000;

private:
    CCountry* OwnCountry() const;
    // Moves one ship into the fleet's working list and posts the transfer.
    void TransferShip(CSubUnit* pShip, CUnit& to);
    // The fleet leaves the role lists and the fleets list, loses its agent and is merged into the base fleet.
    void MergeIntoBaseFleet(CNavy& fleet, CNavy& baseFleet);
    void RemoveFromRoles(CUnit const& fleet);
    void CreateFleetAt(int32_t province);

    CList<int32_t> m_AttackTargets;
    CUnitList m_Fleets;         // not owned
    CUnitList m_BaseFleets;     // not owned
    CUnitList m_AttackFleets;   // not owned
    CUnitList m_BlockadeFleets; // not owned
    CUnitList m_TransportFleets; // not owned
    int32_t m_nFleetSizeTarget = 1;
    int32_t m_nSurplusShips = 0;
    int32_t m_nAttackFleetsWanted = 0;
    int32_t m_nBlockadeFleetsWanted = 0;
    CList<int32_t> m_Bases;
    CList<CAIProtectArea> m_ProtectList;
    CNavy* m_pReturningFleet = nullptr; // not owned; forgotten when the fleet leaves
};

// Holds one blockade task force on one sea zone while the country is at war and the force is fit.
class CAINavalBlockadePlan : public CAIMilitaryPlan
{
public:
    explicit CAINavalBlockadePlan(CAIKing& king);
    ~CAINavalBlockadePlan() override;

    void NotifyTick() override;
    void NotifyFleetInCombat(CNavy& navy) override;
    void Cleanup() override;
    void Start() override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_BLOCKADE; }
    // The target becomes the province, the value the importance.
    void Retarget(CProvince& province, float importance);

private:
    CUnitList m_Fleets; // not owned
};
