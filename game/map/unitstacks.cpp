// The unit stacks of a province template: which unit stands in which stack and slot, and where its shield goes.
#include <memory>

#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"

namespace
{
using SStackPoint = CProvinceTemplate::SStackPoint;

// The shields' offsets by slot; armies and fleets use the same ones.
constexpr SStackPoint FLAG_OFFSETS[CProvinceTemplate::STACK_SLOTS] = {
    { 0.0f, 0.0f, 1.0f },   { 0.3f, -0.1f, 1.0f }, { -0.3f, -0.2f, 1.0f }, { 0.6f, -0.3f, 1.0f },
    { -0.6f, -0.4f, 1.0f }, { 0.9f, -0.5f, 1.0f }, { -0.9f, -0.5f, 1.0f },
};
// Height of a shield above its stack point, added to the slot's own y offset; fleet shields sit
// lower than army shields.
constexpr float ARMY_FLAG_HEIGHT = 4.5f;
constexpr float FLEET_FLAG_HEIGHT = 2.5f;

// The other stacks around the moving one, as (x, map y) steps.
struct SStep
{
    float x;
    float y;
};
// Read by stack index, so the order of the entries follows the stack values used by StackOf.
constexpr SStep STACK_STEPS[CProvinceTemplate::NUM_UNIT_STACKS] = {
    { 1.2f, -1.2f }, // standing
    { 0.0f, 0.0f },  // moving
    { -0.8f, -0.8f }, // attacking
    { 0.8f, 0.8f },  // defending
};

// A fleet lying in port: it shows no shield in the land province.
bool IsFleetInPort(CUnit const& Unit)
{
    CProvince const* const pLocation = Unit.GetLocation();
    return Unit.IsNavy() && pLocation != nullptr && pLocation->GetTemplate() != nullptr &&
           pLocation->GetTemplate()->IsLand();
}

// Casts without a check; every caller passes a stack or slot index already in range.
size_t Index(int32_t nValue)
{
    return static_cast<size_t>(nValue);
}
} // namespace

// x and z are horizontal and relative to the anchor, and y is the ground height. On land the
// height is sampled at the absolute point (unit point plus step); at sea, or without heights, it
// stays 0. With unit point (100, 50), anchor (90, 40) and the attacking step, x = 9.2 and z = 9.2.
void CProvinceTemplate::CalculateUnitPositions(CStackHeights const* pHeights)
{
    float const baseX = static_cast<float>(m_UnitPoint.x - m_Anchor.x);
    float const baseZ = static_cast<float>(m_UnitPoint.y - m_Anchor.y);
    for (int32_t stack = 0; stack < NUM_UNIT_STACKS; ++stack)
    {
        SStep const& step = STACK_STEPS[Index(stack)];
        SStackPoint& position = m_StackPositions[Index(stack)];
        position.x = baseX + step.x;
        position.z = baseZ + step.y;
        position.y = 0.0f;
        if (m_bLand && pHeights != nullptr)
        {
            position.y = pHeights->GetExactTopology(static_cast<float>(m_UnitPoint.x) + step.x,
                                                    static_cast<float>(m_UnitPoint.y) + step.y);
        }
    }
}

// A unit in combat goes by side: attacking when the attacker's units contain it, otherwise
// defending. const_cast is needed only because Find takes a non-const pointer.
CProvinceTemplate::UNIT_STACK CProvinceTemplate::StackOf(CUnit const& Unit)
{
    if (std::shared_ptr<CCombat> const pCombat = Unit.GetCombat())
    {
        return pCombat->GetAttacker().GetUnits().Find(const_cast<CUnit*>(&Unit)).IsValid() ? STACK_ATTACKING
                                                                                           : STACK_DEFENDING;
    }
    return Unit.IsMoving() ? STACK_MOVING : STACK_STANDING;
}

// A new unit is recorded in m_UnitStacks even when all seven slots of its stack are full. It then
// has neither slot nor shield until ChangeStack finds room.
void CProvinceTemplate::AddToStack(CUnit* pUnit)
{
    if (pUnit == nullptr || IsFleetInPort(*pUnit))
    {
        return;
    }
    // Adding a known unit twice does not duplicate it; the call turns into a restack.
    if (m_UnitStacks.count(pUnit) != 0)
    {
        // Known here already: at most its state changed.
        ChangeStack(pUnit);
        return;
    }
    UNIT_STACK const stack = StackOf(*pUnit);
    m_UnitStacks[pUnit] = stack;
    std::array<CUnit*, STACK_SLOTS>& slots = m_Slots[Index(stack)];
    for (CUnit*& pOccupant : slots)
    {
        if (pOccupant == nullptr)
        {
            pOccupant = pUnit;
            m_UnitShields[pUnit] = SUnitShield();
            // Repacks the whole stack and places every shield in it, the new one included.
            SetFlagPositions(stack);
            return;
        }
    }
}

void CProvinceTemplate::ChangeStack(CUnit* pUnit)
{
    if (pUnit == nullptr || IsFleetInPort(*pUnit))
    {
        return;
    }
    auto const known = m_UnitStacks.find(pUnit);
    if (known == m_UnitStacks.end())
    {
        return;
    }
    UNIT_STACK const old = known->second;
    UNIT_STACK const stack = StackOf(*pUnit);
    // The new stack is recorded before any slot is found, so a unit with no shield still moves
    // between stacks.
    known->second = stack;
    auto const shield = m_UnitShields.find(pUnit);
    if (shield == m_UnitShields.end())
    {
        // A unit that found no free slot on arrival takes one when its new stack has room.
        for (CUnit*& pOccupant : m_Slots[Index(stack)])
        {
            if (pOccupant == nullptr)
            {
                pOccupant = pUnit;
                // The super state is 2 for a retreating unit and 1 otherwise; a shield made in
                // AddToStack keeps SUnitShield's default until its first change.
                m_UnitShields[pUnit].m_nSuperState = pUnit->IsRetreating() ? 2 : 1;
                SetFlagPositions(stack);
                return;
            }
        }
        return;
    }
    shield->second.m_nSuperState = pUnit->IsRetreating() ? 2 : 1;
    // The old slot is emptied before a new one is sought, so a unit whose stack did not change
    // finds room again at worst in the slot it just left.
    for (CUnit*& pOccupant : m_Slots[Index(old)])
    {
        if (pOccupant == pUnit)
        {
            pOccupant = nullptr;
        }
    }
    for (CUnit*& pOccupant : m_Slots[Index(stack)])
    {
        if (pOccupant == nullptr)
        {
            pOccupant = pUnit;
            SetFlagPositions(stack);
            // Both stacks are repacked: the new one places the arriving shield, and the old one
            // closes the gap left behind.
            SetFlagPositions(old);
            return;
        }
    }
    // No room in the new stack: the shield goes.
    m_UnitShields.erase(shield);
}

void CProvinceTemplate::RemoveFromStack(CUnit* pUnit)
{
    // By address alone: a unit on its way out no longer answers as a fleet.
    if (pUnit == nullptr)
    {
        return;
    }
    auto const known = m_UnitStacks.find(pUnit);
    if (known == m_UnitStacks.end())
    {
        return;
    }
    // Only a unit with a shield holds a slot, so the slot arrays are searched only then. The other
    // shields are not repacked here.
    if (m_UnitShields.erase(pUnit) != 0)
    {
        // The slot is freed wherever it is; the stack's other shields keep their places.
        for (std::array<CUnit*, STACK_SLOTS>& slots : m_Slots)
        {
            for (CUnit*& pOccupant : slots)
            {
                if (pOccupant == pUnit)
                {
                    pOccupant = nullptr;
                }
            }
        }
    }
    m_UnitStacks.erase(known);
}

// Occupied slots are packed to the front, and each shield is then placed from the stack point plus
// its slot offset. Slots [A, -, B] become [A, B, -]; B, an army in slot 1, gets x = base.x + 0.3,
// y = base.y - 0.1 + 4.5 and z = base.z + 1.
void CProvinceTemplate::SetFlagPositions(UNIT_STACK eStack)
{
    std::array<CUnit*, STACK_SLOTS>& slots = m_Slots[Index(eStack)];
    // The occupied slots come first, in their order.
    size_t filled = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        if (slots[slot] != nullptr)
        {
            CUnit* const pUnit = slots[slot];
            slots[slot] = nullptr;
            slots[filled++] = pUnit;
        }
    }
    SStackPoint const& base = m_StackPositions[Index(eStack)];
    for (size_t slot = 0; slot < filled; ++slot)
    {
        CUnit const* const pUnit = slots[slot];
        auto const shield = m_UnitShields.find(pUnit);
        if (shield == m_UnitShields.end())
        {
            // A slot holder without a shield keeps its packed slot but gets no translation.
            continue;
        }
        SStackPoint const& offset = FLAG_OFFSETS[slot];
        SStackPoint& translation = shield->second.m_Translation;
        translation.x = base.x + offset.x;
        translation.y = base.y + offset.y + (pUnit->IsNavy() ? FLEET_FLAG_HEIGHT : ARMY_FLAG_HEIGHT);
        translation.z = base.z + offset.z;
    }
}

void CProvinceTemplate::ClearStacks()
{
    m_UnitStacks.clear();
    m_UnitShields.clear();
    for (std::array<CUnit*, STACK_SLOTS>& slots : m_Slots)
    {
        slots.fill(nullptr);
    }
}

// The stack value of a known unit, or -1 for a unit this province does not hold.
int32_t CProvinceTemplate::GetUnitStack(CUnit const* pUnit) const
{
    auto const known = m_UnitStacks.find(pUnit);
    return known != m_UnitStacks.end() ? static_cast<int32_t>(known->second) : -1;
}

CProvinceTemplate::SUnitShield const* CProvinceTemplate::GetShield(CUnit const* pUnit) const
{
    auto const shield = m_UnitShields.find(pUnit);
    return shield != m_UnitShields.end() ? &shield->second : nullptr;
}

// Out-of-range indices answer nullptr, the same as an empty slot.
CUnit* CProvinceTemplate::GetSlotUnit(int32_t nStack, int32_t nSlot) const
{
    if (nStack < 0 || nStack >= NUM_UNIT_STACKS || nSlot < 0 || nSlot >= STACK_SLOTS)
    {
        return nullptr;
    }
    return m_Slots[Index(nStack)][Index(nSlot)];
}

// Gives only the slot index, not the stack it lies in; -1 when the unit has no shield or no slot.
int32_t CProvinceTemplate::GetSlotOf(CUnit const* pUnit) const
{
    if (pUnit == nullptr || m_UnitShields.count(pUnit) == 0)
    {
        return -1;
    }
    for (std::array<CUnit*, STACK_SLOTS> const& slots : m_Slots)
    {
        for (size_t slot = 0; slot < slots.size(); ++slot)
        {
            if (slots[slot] == pUnit)
            {
                return static_cast<int32_t>(slot);
            }
        }
    }
    return -1;
}
