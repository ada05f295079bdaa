// CAITransportMinister: the agent that carries a computer opponent's armies over sea and launches its invasions;
// CAITransportPlan, the carrying of one army for the agent that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/ai/aiplan.h"
#include "game/military/unit.h"

class CCountry;
class COwnerArea;

// A sea zone where transport capacity lies or heads (capacity) and where armies want to embark (demand), in regiments.
struct CTransportStop
{
    int32_t m_nProvince = 0;
    int32_t m_nCapacity = 0;
    int32_t m_nDemand = 0;
};

// One staging province: the regiments of its armies (all, and those standing in it), the capacity of the fleets lying
// in it (present) or lying in or heading for it (coming), the invasion's target and its escort.
struct CStagingProv
{
    int32_t m_nProvince = 0;
    int32_t m_nTroopsPresent = 0;
    int32_t m_nTroopsAssigned = 0;
    int32_t m_nCapacityPresent = 0;
    int32_t m_nCapacityComing = 0;
    int32_t m_nTarget = 0;
    CID m_Escort; // looked up again before use; none when not set
};

// The orders a new army gets once it exists.
struct SCreatingArmyStructure
{
    CID m_Army;
    int32_t m_nStagingProvince = 0;
    int32_t m_nTarget = 0;
    uint8_t m_bInvasion = 0;
    bool operator==(SCreatingArmyStructure const& other) const { return m_Army == other.m_Army; }
};

class CAITransportMinister : public CAIPlan
{
public:
    explicit CAITransportMinister(CAIKing& king);
    ~CAITransportMinister() override;

    void NotifyTick() override;
    void NotifyArmyMoved(CArmy& army) override;
    void NotifyFleetMoved(CNavy& navy) override;
    void Cleanup() override;
    void Start() override;
    bool IsTransport() const override { return true; }
    void NotifyAgentFinished(CAIAgent& /*child*/) override {}
    void NotifyAgentCanceled(CAIAgent& /*child*/) override {}
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override;
    void DetachArmy(CArmy& army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_TRANSPORT; }
    bool IsMilitaryPlan() const override { return true; }

    // Whether it could carry the army to the province.
    virtual bool CanAccept(CArmy& army, int32_t province);
    // Sets up the carrying of the requester's army to the province by a transport plan below the requester; false
    // when the plan is not made.
    virtual bool CarryFor(CAIAgent& requester, CArmy& army, CProvince& target);
    // Its armies, then its fleets, go to the king.
    virtual void ReturnUnits();

    void MainLoop();
    int32_t GetCurrentInvasions() const { return static_cast<int32_t>(m_StagingProvs.size()); }
    bool IsStagingProv(int32_t province) const;
    bool IsInvading(int32_t province) const;
    bool IsInvadingArea(COwnerArea const* pArea) const;
    // The first neighbouring sea zone of a land province; 0 for a sea zone, an id of 0 or less, or none.
    static int32_t GetLoadZone(int32_t province);
    // The country knows the land province and the sea zone off it (its load zone): without an exploring leader its
    // fleets and armies enter only provinces it has discovered, so a landing elsewhere could never be made.
    static bool IsChartedLanding(CCountryTag const& country, int32_t province);
    // The staging province when above 0 and not where the army stands, else its target.
    static int32_t GetTargetProv(CArmy const& army);
    CTransportStop* GetTransportStop(int32_t province);
    int32_t GetCapacityAtStop(int32_t province);
    bool InStagingProv(CNavy const& navy) const;
    bool IsFleetLoading(CNavy const& navy) const;
    bool IsFleetUnloading(CNavy const& navy) const;
    // An empty fleet in port at the staging province on its way out to the port's sea zone: the tick's own shuttle
    // between port and sea zone, which a launch may take like a fleet lying there.
    static bool IsShuttlingOffStaging(CNavy const& navy, int32_t staging);
    int32_t FindTransportFleet() const;
    CID CreateNewFleet(int32_t province);
    CID CreateNewArmy(int32_t province, CCountry* pCountry);
    void SplitFleet(CNavy& navy, int32_t count);
    // 3 while the fleet unloads, else the framework's answer; a fleet that does not move releases its armies.
    int32_t MoveTransportFleet(CNavy& navy, int32_t province);
    int32_t GetBaseClosestTo(CNavy const& navy) const;
    bool ShouldReturnToBase(CNavy& navy);
    void LaunchInvasionFrom(CStagingProv const& staging);
    // What a staging province with all its ships counted does: wait while ships are coming and too few are there,
    // launch when enough are, abort when all came and too few did.
    enum ELaunch : int32_t
    {
        LAUNCH_WAIT = 0,
        LAUNCH_GO = 1,
        LAUNCH_ABORT = 2,
    };
    static ELaunch JudgeLaunch(int32_t capacityPresent, int32_t capacityComing, int32_t troopsPresent);
    void TryMergeInProv(CNavy& navy);

    CUnitList const& GetEscortFleets() const { return m_EscortFleets; }
    std::vector<CTransportStop> const& GetTransportStops() const { return m_TransportStops; }
    std::vector<CStagingProv> const& GetStagingProvs() const { return m_StagingProvs; }
    CList<CID> const& GetPendingFleets() const { return m_PendingFleets; }
    CList<SCreatingArmyStructure> const& GetPendingArmies() const { return m_PendingArmies; }
    // The staging records of the last tick, for the tests of the decisions on them.
    std::vector<CStagingProv>& AccessStagingProvs() { return m_StagingProvs; }

private:
    CCountry* OwnCountry() const;
    // DetachArmy, then the king's AssignArmy.
    void ReleaseArmy(CArmy& army);
    void ReleaseStagingArmies(int32_t staging);
    CStagingProv* FindStaging(int32_t province);
    CTransportStop& StopAt(int32_t province);
    // Whether the decisions of the tick's invasions keep (true) or drop the record.
    bool HandleInvasion(CStagingProv& staging);
    void CountTransportStops();
    void HandleArmies();
    void ServeStops();
    void EmbarkArmies();
    void SendSpareFleetsHome();
    // The armies carried by the fleet, held by anybody.
    static CList<CArmy*> CarriedArmies(CNavy& navy);
    // Whether the fleet is under way, and its final destination (0: none), counting the orders of this tick.
    bool IsSailing(CUnit const& fleet) const;
    int32_t SailingTo(CUnit const& fleet) const;
    // A position that gives naval access: the load zone in port, else the location.
    static int32_t SeaPosition(CUnit const& unit);
    // The regiments of the armies in the province whose owners the own country counts as enemies.
    int32_t EnemyRegimentsIn(CProvince& province) const;

    std::vector<CTransportStop> m_TransportStops;
    std::vector<CStagingProv> m_StagingProvs;
    CUnitList m_Armies;       // not owned
    CUnitList m_Fleets;       // not owned
    CUnitList m_EscortFleets; // not owned
    bool m_bMovedAnArmy = false;
    // The armies this tick ordered to walk: their orders have not run yet, so they still stand where they were.
    CList<CUnit*> m_WalkingThisTick;
    // The fleets this tick ordered to sail, with where to: the later steps of the tick count them as under way there,
    // so that one step's order is not overridden by another's before it has run.
    std::vector<std::pair<CUnit const*, int32_t>> m_SailingThisTick;
    CList<CID> m_PendingFleets;
    CList<SCreatingArmyStructure> m_PendingArmies;
};

// Carries one army by sea to one province for the agent that owns it.
class CAITransportPlan : public CAIMilitaryPlan
{
public:
    explicit CAITransportPlan(CAIKing& king);
    ~CAITransportPlan() override;

    void NotifyTick() override;
    void NotifyArmyMoved(CArmy& army) override;
    void NotifyFleetMoved(CNavy& navy) override;
    void NotifyArmyStopped(CArmy& /*army*/) override {}
    void NotifyFleetStopped(CNavy& /*navy*/) override {}
    // Finishing gives the army to the parent and the fleets to the king.
    void Cleanup() override;
    // Cancelling gives the fleets, then the army, to the king.
    void Cancel() override;
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override;
    void DetachArmy(CArmy& army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_TRANSPORT; }
    using CAIMilitaryPlan::Evaluate;
    virtual void Evaluate(CArmy& army, CProvince& target);
    using CAIMilitaryPlan::Start;
    virtual void Start(CArmy& army);
    virtual CPath const& GetPath() const { return *m_pPath; }

    CProvince* GetLoadProvince() const { return m_pLoadProvince; }
    bool IsLoading() const { return m_bLoading; }
    void TryLoad();
    void StartUnload();
    void TryUnload();

private:
    CUnitList m_Armies; // not owned
    CUnitList m_Fleets; // not owned
    std::unique_ptr<CPath> m_pPath;
    CProvince* m_pLoadProvince = nullptr; // not owned
    bool m_bLoading = true;
};
