// Armies and fleets: CUnit with its regiments or ships, CArmy, CNavy, and CUnitList, a list of units.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/military/subunit.h"

class CAIAgent;
class CArmy;
class CCombat;
class CRZ5Date;
class CLeader;
class CNavy;
class CProvince;
class CReader;
class CRZ5Idler;
class CWriter;

// The province ids a unit still has to enter; the head is the next step.
using CPath = CList<int32_t>;

// A list of units that does not own them.
class CUnitList : public CList<CUnit*>
{
public:
    int32_t GetTotalNumOfRegiments() const;
    int32_t GetTotalNumOfShips() const;
    int32_t GetTotalSize() const;
    // The transport load of the listed armies and the transport ships.
    int32_t GetTotalWeight() const;
    int32_t GetTPC() const;
    int32_t GetCount(SubUnitType type) const;
    using CList<CUnit*>::GetCount;
    // The summed strength of the listed units' sub-units of the type.
    CFixedPoint GetTotal(SubUnitType type) const;
    CFixedPoint GetTotalStrength() const;
    CFixedPoint GetTotalLandStrength() const;
    // Averages weighed by each unit's number of sub-units; 0 without sub-units.
    CFixedPoint GetMercenaryFraction() const;
    CFixedPoint GetAverageMorale() const;
    CFixedPoint GetAverageSailSpeed() const;
    // Over the units whose owner is an enemy of the tag: the strengths
    // truncated unit by unit, and the number of sub-units.
    int32_t GetEnemyUnitSize(CCountryTag const& tag) const;
    int32_t GetEnemyPower(CCountryTag const& tag) const;
    // False for a null unit or an empty list; else whether every listed unit may fight it.
    bool IsValidOpponent(CUnit* pUnit) const;
    CFixedPoint ApplyDamage();
    void DeleteEmptySubUnits(bool keepRegiments);
    // Units whose owner has no access to where they stand become exiled.
    void UpdateExiled();
    void SetAICounts();
    void ClearAICounts();
    // Posts one move order per listed unit to the province, to the game's session.
    void AddMovementTo(CProvince* pProvince, bool clear) const;
};

// An army or a fleet. It owns its sub-units (the list it is) and is
// registered under its identity; the country's unit list owns the unit.
class CUnit : public CList<CSubUnit*>, public CReferenceObject
{
public:
    CUnit(CUnit const&) = delete;
    CUnit& operator=(CUnit const&) = delete;
    // Leaves its location's unit list and deletes its sub-units.
    ~CUnit() override;

    virtual int GetType() const = 0;
    virtual CString GetName() const { return m_Name; }
    virtual CArmy* GetArmy() { return nullptr; }
    virtual CNavy* GetNavy() { return nullptr; }
    virtual bool IsArmy() const { return false; }
    virtual bool IsNavy() const { return false; }
    virtual void SetGraphicsOwner(CRZ5Idler* pIdler) { m_pGraphicsOwner = pIdler; }

    void SetName(CString const& name) { m_Name = name; }
    CCountryTag const& GetCountry() const { return m_Owner; }
    // The unit's and its sub-units' owner.
    void SetCountry(CCountryTag const& owner);
    CProvince* GetLocation() const { return m_pLocation; }
    // Moves the unit from its old location's unit list into the new one's.
    void SetLocation(CProvince* pProvince);
    CProvince* GetPrevious() const { return m_pPrevious; }

    CList<CSubUnit*>& GetSubUnits() { return *this; }
    CList<CSubUnit*> const& GetSubUnits() const { return *this; }
    int32_t GetNumSubUnits() const { return GetCount(); }
    // The load of an army on a transport: its number of sub-units.
    int32_t GetWeight() const { return GetCount(); }
    bool IsSubUnit(CSubUnit* pSubUnit) const { return Find(pSubUnit).IsValid(); }
    // Appends the sub-unit and gives it this unit and its owner.
    void AddSubUnit(CSubUnit* pSubUnit);
    // Takes the sub-unit out and clears its back link; the caller owns it then.
    void RemoveSubUnit(CSubUnit* pSubUnit);
    // Destroys the sub-units that can no longer fight (an army keeps its
    // regiments when asked to), taking them out of the unit's battle first.
    void DeleteEmptySubUnits(bool keepRegiments);
    int32_t GetCount(SubUnitType type) const;
    using CList<CSubUnit*>::GetCount;
    CFixedPoint GetTotal(SubUnitType type) const;
    CFixedPoint GetTotalStrength() const;
    int32_t GetTPC() const;
    // Each 0 for a unit without sub-units.
    CFixedPoint GetMercenaryFraction() const;
    CFixedPoint GetAverageMorale() const;
    CFixedPoint GetAverageSailSpeed() const;
    // The pending battle losses applied; the strength lost times the size modifiers.
    CFixedPoint ApplyDamage();

    // The leader in command, the shared null leader for none.
    bool HasLeader() const;
    CLeader* AccessLeader() const { return m_pLeader; }
    CLeader* GetLeader() const { return m_pLeader; }
    // A land leader for an army, a naval one for a fleet, commanding no other unit.
    bool CanSetLeader(CLeader const* pLeader) const;
    // The old leader is released (he stays with the country without a unit) and
    // the new one bound, leaving the unit he commanded before; null or the null
    // leader leave the unit without one. Callers ask CanSetLeader first.
    void SetLeader(CLeader* pLeader);
    // Master only: the computer opponent's agent holding the unit, and the agents that refused it.
    CAIAgent* GetAgent() const { return m_pAgent; }
    void SetAgent(CAIAgent* pAgent) { m_pAgent = pAgent; }
    CList<CAIAgent*>& AccessRejectingAgents() { return m_RejectingAgents; }
    CList<CAIAgent*> const& GetRejectingAgents() const { return m_RejectingAgents; }

    std::shared_ptr<CCombat> GetCombat() const { return m_Combat.lock(); }
    std::shared_ptr<CCombat> GetSiege() const { return m_Siege.lock(); }
    void SetCombat(std::shared_ptr<CCombat> const& pCombat) { m_Combat = pCombat; }
    void SetSiege(std::shared_ptr<CCombat> const& pSiege) { m_Siege = pSiege; }
    void ResetCombat() { m_Combat.reset(); }
    void ResetSiege() { m_Siege.reset(); }
    bool InCombat() const { return !m_Combat.expired(); }
    bool InSiege() const { return !m_Siege.expired(); }
    // The battle code's hooks; a fleet refreshes the blockades around it.
    void OnCombatStart(bool attacker);
    void OnCombatEnd();
    void OnAssaultStart() {}
    void OnAssaultEnd() {}
    bool IsRetreating() const { return m_bRetreat; }
    void SetRetreat(bool retreat) { m_bRetreat = retreat; }
    bool IsExiled() const { return m_bExiled; }
    // Only a real country's unit can be exiled.
    void SetExiled(bool exiled);
    // Whether the two may fight: different enemies, neither exiled nor
    // retreating, not in two different battles, army against army on land
    // or fleet against fleet at sea.
    bool IsValidOpponent(CUnit const* pOther) const;
    // No path left, not retreating and some strength.
    bool CanSiege() const;
    // Not fighting or retreating, an enemy controls the province and the
    // owner's technology allows blockades.
    bool MayBlockade(CProvince const* pProvince) const;

    // Movement.
    bool IsMoving() const { return !m_Path.IsEmpty(); }
    CFixedPoint GetMovementProgress() const { return m_MovementProgress; }
    CPath const& GetPath() const { return m_Path; }
    int32_t GetStepPercent() const { return m_nStepPercent; }
    CProvince* GetNextTarget() const;
    CProvince* GetFinalDestination() const;
    // Per day, by the slowest kind of sub-unit; an army's leader speeds it up.
    CFixedPoint GetMovementSpeed() const;
    // The drawn length of the step to the next province, tripled when
    // undiscovered, 1 when it is no neighbour.
    CFixedPoint GetNextTargetCost() const;
    // The day the unit enters its next province.
    CRZ5Date GetEstimatedArrival() const;
    // The summed step lengths of this unit's path between the two; 0 without one.
    int32_t GetEstimatedMovementTime(CProvince* pFrom, CProvince* pTo) const;
    // The computer opponents' agents (the master's only) hear that the unit
    // stepped into a new province, or that it was made and put on the map.
    void NotifyMoved();
    void NotifyPlaced();
    bool CanMove() const;
    bool CanMoveTo(CProvince const* pProvince) const;
    // Whether the unit may enter the province.
    virtual bool HaveAccess(CProvince const* pProvince) const;
    // Leaves a siege or (retreating) a battle, then takes the path on.
    void AddMovement(CPath const& path, bool clear);
    void CancelMovement();
    // Tells the stacks of the unit's province that it may stand in another one now.
    void RefreshStack();
    // The player's order on the map, posted to the session of the unit's
    // interface owner: a stop when the province is where the unit stands and
    // the order is not appended to a path, else a move there when the unit may
    // go (replacing its path unless appended). Nothing without an interface
    // owner or sub-units, or while retreating. True when a command was posted.
    bool PerformAction(CProvince* pProvince, bool append);
    // The neighbour to fall back to from a lost battle; null for none.
    CProvince* GetRetreatProvince() const;
    // Movement, the end of exile, looking for a fight, and the fleet's housekeeping.
    void DailyUpdate();
    void ProgressMovementOneDay();

    // Attrition, supply and reinforcement.
    void MonthlyUpdate();
    virtual CFixedPoint GetAttritionLevel() const;
    // One attrition event; it always draws the synchronised generator once.
    void ApplyAttrition();
    bool HasSupply() const;
    bool CanLoot() const;
    void Loot();
    // The manpower a reinforcement takes; applied only when asked.
    virtual CFixedPoint ReinforceAndRepair(bool apply) = 0;
    virtual CFixedPoint GetManpowerUsage() { return CFixedPoint(0); }
    virtual CFixedPoint GetManpowerNeed() const { return CFixedPoint(0); }
    virtual CFixedPoint GetNonMercManpowerNeed() const { return CFixedPoint(0); }
    // Every sub-unit recovers morale towards its owner's.
    void AdjustMorale();
    // The men of an army, the ships of a fleet, as shown to the player.
    virtual CString GetVisualStrength() const = 0;

    // The computer opponent's earmarked sub-units.
    CList<CSubUnit*> const& GetAISubUnits() const { return m_AISubUnits; }
    int32_t GetNumAISubUnits() const { return m_AISubUnits.GetCount(); }
    void AddAISubUnit(CSubUnit* pSubUnit);
    void RemoveAISubUnit(CSubUnit* pSubUnit);
    // The view is emptied and its sub-units no longer name this unit: a unit deleted later leaves no sub-unit
    // pointing at it.
    void ClearAICounts();
    void SetAICounts();
    CFixedPoint GetTotalAIStrength() const;
    // The computer opponents' weight of the unit: its sub-units' strength factors, given the negated second flag,
    // the first, the province and the fourth.
    CFixedPoint GetStrengthFactor(bool first, bool second, CProvince const* pProvince, bool fourth) const;
    // The earmarked sub-unit with the most lost morale and strength; the first of equals.
    CSubUnit* GetLeastNeededSubUnitAI() const;
    CSubUnit* GetMostDamagedSubUnitAI() const { return GetLeastNeededSubUnitAI(); }

    // id, name, leader, previous, movement_progress, arrow_state, path,
    // location, retreat, then one regiment or ship block per sub-unit.
    void WriteMembers(CWriter& writer) const override;
    // Province ids outside the map are refused with a log line (a location
    // so refused leaves the unit where it was); an unknown leader leaves none.
    void ReadMember(CReader& reader, int key) override;
    // Registers the unit under the identity read.
    void InitPostRead() override;

protected:
    CUnit();
    CRZ5Idler* GetGraphicsOwner() const { return m_pGraphicsOwner; }
    // Calls the combat manager about the unit standing in the province.
    void ReportArrival(CProvince* pProvince);

private:
    CList<CSubUnit*> m_AISubUnits; // not owned
    float m_fCurrentFacing = 0.0f;
    float m_fTargetFacing = 0.0f;
    bool m_bAvatarOutdated = false;
    std::weak_ptr<CCombat> m_Combat;
    std::weak_ptr<CCombat> m_Siege;
    CCountryTag m_Owner;
    CLeader* m_pLeader;           // not owned; the shared null leader for none, never a null pointer
    CProvince* m_pLocation = nullptr;
    CProvince* m_pPrevious = nullptr;
    CPath m_Path;
    CFixedPoint m_MovementProgress;
    int32_t m_nStepPercent = 0;
    int32_t m_nArrowPercent = 0;
    bool m_bRetreat = false;
    CRZ5Idler* m_pGraphicsOwner = nullptr; // not owned
    CString m_Name;
    int32_t m_nArrowState = 0;
    CAIAgent* m_pAgent = nullptr; // not owned
    CList<CAIAgent*> m_RejectingAgents; // not owned
    bool m_bExiled = false;
};

class CArmy : public CUnit
{
public:
    CArmy() = default;

    int GetType() const override { return 0; }
    CArmy* GetArmy() override { return this; }
    bool IsArmy() const override { return true; }

    // Master only: the computer opponent's invasion target, staging province and
    // invasion flag. Saved, but never read by synchronised code nor digested.
    int32_t GetTarget() const { return m_nTarget; }
    void SetTarget(int32_t province) { m_nTarget = province; }
    int32_t GetStagingProvince() const { return m_nStagingProvince; }
    void SetStagingProvince(int32_t province) { m_nStagingProvince = province; }
    bool IsInvasion() const { return m_bInvasion; }
    void SetInvasion(bool invasion) { m_bInvasion = invasion; }

    bool IsLoaded() const { return m_pLoadedOn != nullptr; }
    CNavy* GetLoadedOn() const { return m_pLoadedOn; }
    void SetLoadedOn(CNavy* pNavy) { m_pLoadedOn = pNavy; }

    // Land: an exiled army within the lands of its location's owner, else
    // the common rule. Sea: a fleet there can load the army.
    bool HaveAccess(CProvince const* pProvince) const override;
    CFixedPoint ReinforceAndRepair(bool apply) override;
    CFixedPoint GetMonthlyManpowerForReinforcement() const;
    CFixedPoint GetManpowerUsage() override;
    // The manpower the army's own regiments would draw at a reinforcement if
    // the owner had the given manpower (mercenaries draw none); changes nothing.
    CFixedPoint GetManpowerUsageAt(CFixedPoint manpower) const;
    CFixedPoint GetManpowerNeed() const override;
    CFixedPoint GetNonMercManpowerNeed() const override;
    CString GetVisualStrength() const override;

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    int32_t m_nStagingProvince = 0;
    int32_t m_nTarget = 0;
    bool m_bInvasion = false;
    CNavy* m_pLoadedOn = nullptr; // not owned
};

class CNavy : public CUnit
{
public:
    CNavy() = default;

    int GetType() const override { return 1; }
    CNavy* GetNavy() override { return this; }
    bool IsNavy() const override { return true; }
    void SetGraphicsOwner(CRZ5Idler* pIdler) override;

    CUnitList& GetUnitsOnBoard() { return m_UnitsOnBoard; }
    // The army boards the fleet and stands where the fleet is.
    void Load(CArmy* pArmy);
    void Unload(CArmy* pArmy);
    // Same owner, not in a battle, and room for the army's regiments.
    bool CanLoad(CUnit const* pUnit) const;
    bool HasTroopsOn() const { return !m_UnitsOnBoard.IsEmpty(); }
    int32_t GetUsedTPC() const { return m_UnitsOnBoard.GetTotalWeight(); }
    // Destroys regiments on board, first army first, until the load fits.
    void RemoveOverload();
    bool IsGoodAtBlockade() const { return true; }

    // Ports: the port must be friendly and opened to the fleet; sea: the common rule.
    bool HaveAccess(CProvince const* pProvince) const override;
    CFixedPoint GetAttritionLevel() const override;
    // Repairs ships in port; takes no manpower.
    CFixedPoint ReinforceAndRepair(bool apply) override;
    CString GetVisualStrength() const override;

    int32_t GetMonthsAtSea() const { return m_nAtSea; }
    void SetMonthsAtSea(int32_t months) { m_nAtSea = months; }

    void WriteMembers(CWriter& writer) const override;
    // An army block becomes an army on board, added to the owner's units.
    void ReadMember(CReader& reader, int key) override;

private:
    CUnitList m_UnitsOnBoard; // not owned
    float m_fBobbingTime = 0.0f;
    int32_t m_nAtSea = 0;
};
