// Battles and sieges (CCombat with its two sides) and the combat manager that owns them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/list.h"
#include "engine/data/persistent.h"
#include "game/military/unit.h"

class CProvince;
class CRZ5Idler;

// 0 none, 1 land battle, 2 naval battle, 3 siege.
enum ECombatType : int32_t
{
    COMBAT_NONE = 0,
    COMBAT_LAND = 1,
    COMBAT_NAVAL = 2,
    COMBAT_SIEGE = 3,
};

// One side of a combat: its units, which it does not own.
class CCombatant
{
public:
    CUnitList& GetUnits() { return m_Units; }
    CUnitList const& GetUnits() const { return m_Units; }

private:
    CUnitList m_Units;
};

// A battle or a siege in one province. The combat manager holds the owning
// references; provinces and units hold weak links.
class CCombat
{
public:
    CCombat(ECombatType type, CProvince* pLocation);
    CCombat(CCombat const&) = delete;
    CCombat& operator=(CCombat const&) = delete;
    virtual ~CCombat();

    ECombatType GetCombatType() const { return m_eType; }
    CProvince* GetLocation() const { return m_pLocation; }
    CCombatant& GetAttacker() { return m_Attacker; }
    CCombatant& GetDefender() { return m_Defender; }
    // Takes the unit out of both sides.
    void Remove(CUnit* pUnit, bool notify);

private:
    ECombatType m_eType;
    CProvince* m_pLocation; // not owned
    CCombatant m_Attacker;
    CCombatant m_Defender;
};

class CCombatManager : public CPersistent
{
public:
    CCombatManager() = default;
    CCombatManager(CCombatManager const&) = delete;
    CCombatManager& operator=(CCombatManager const&) = delete;
    ~CCombatManager() override;

    CList<std::shared_ptr<CCombat>> const& GetCombats() const { return m_Combats; }
    // Forgets every combat.
    void Clear();
    // One day of every battle and siege.
    void DailyUpdate(CRZ5Idler* pIdler);
    // A unit appeared in a province: it joins or starts a combat there.
    void NewUnitArrived(CUnit* pUnit, CProvince* pProvince);

private:
    CList<std::shared_ptr<CCombat>> m_Combats;
};
