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
    // The summed strength of the listed units' sub-units of the type.
    CFixedPoint GetTotal(SubUnitType type) const;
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
    int32_t GetNumSubUnits() const { return GetCount(); }
    // Appends the sub-unit and gives it this unit and its owner.
    void AddSubUnit(CSubUnit* pSubUnit);
    // Takes the sub-unit out and clears its back link; the caller owns it then.
    void RemoveSubUnit(CSubUnit* pSubUnit);
    CFixedPoint GetTotal(SubUnitType type) const;
    CFixedPoint GetTotalStrength() const;

    bool HasLeader() const { return m_pLeader != nullptr; }
    CLeader* AccessLeader() const { return m_pLeader; }
    // The leader in command; null or the null leader leave the unit without one.
    // The leader's side of the link is his (CLeader::SetUnit).
    void SetLeader(CLeader* pLeader);

    std::shared_ptr<CCombat> GetCombat() const { return m_Combat.lock(); }
    std::shared_ptr<CCombat> GetSiege() const { return m_Siege.lock(); }
    void SetCombat(std::shared_ptr<CCombat> const& pCombat) { m_Combat = pCombat; }
    void SetSiege(std::shared_ptr<CCombat> const& pSiege) { m_Siege = pSiege; }
    bool InCombat() const { return !m_Combat.expired(); }
    bool InSiege() const { return !m_Siege.expired(); }
    bool IsMoving() const { return !m_Path.IsEmpty(); }
    bool IsRetreating() const { return m_bRetreat; }
    void SetRetreat(bool retreat) { m_bRetreat = retreat; }
    CFixedPoint GetMovementProgress() const { return m_MovementProgress; }
    CPath const& GetPath() const { return m_Path; }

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

private:
    CList<CSubUnit*> m_AISubUnits; // not owned
    float m_fCurrentFacing = 0.0f;
    float m_fTargetFacing = 0.0f;
    bool m_bAvatarOutdated = false;
    std::weak_ptr<CCombat> m_Combat;
    std::weak_ptr<CCombat> m_Siege;
    CCountryTag m_Owner;
    CLeader* m_pLeader = nullptr; // not owned; null for no leader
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
    bool m_bExiled = false;
};

class CArmy : public CUnit
{
public:
    CArmy() = default;

    int GetType() const override { return 0; }
    CArmy* GetArmy() override { return this; }
    bool IsArmy() const override { return true; }

    int32_t GetTarget() const { return m_nTarget; }
    int32_t GetStagingProvince() const { return m_nStagingProvince; }
    bool IsInvasion() const { return m_bInvasion; }

    bool IsLoaded() const { return m_pLoadedOn != nullptr; }
    CNavy* GetLoadedOn() const { return m_pLoadedOn; }
    void SetLoadedOn(CNavy* pNavy) { m_pLoadedOn = pNavy; }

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
