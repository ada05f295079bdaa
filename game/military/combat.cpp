// Combats and the combat manager.
#include "game/military/combat.h"

CCombat::CCombat(ECombatType type, CProvince* pLocation)
    : m_eType(type)
    , m_pLocation(pLocation)
{
}

CCombat::~CCombat() = default;

void CCombat::Remove(CUnit* pUnit, bool /*notify*/)
{
    m_Attacker.GetUnits().Remove(pUnit);
    m_Defender.GetUnits().Remove(pUnit);
}

CCombatManager::~CCombatManager() = default;

void CCombatManager::Clear()
{
    m_Combats.RemoveAll();
}

void CCombatManager::DailyUpdate(CRZ5Idler* /*pIdler*/)
{
    // Battles and sieges are resolved once combats are built; none start yet.
}

void CCombatManager::NewUnitArrived(CUnit* /*pUnit*/, CProvince* /*pProvince*/)
{
    // No combat starts until battles are built.
}
