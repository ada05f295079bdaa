// CUnitList: totals, averages and group operations over a list of units it does not own.
#include "game/military/unit.h"

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The owner, not the unit, decides hostility toward tag. A unit whose owner the current game
// cannot resolve never counts as an enemy.
bool OwnerIsEnemyOf(CUnit const* pUnit, CCountryTag const& tag)
{
    CCountry const* const pOwner = CountryOfCurrentGame(pUnit->GetCountry());
    return pOwner != nullptr && pOwner->IsEnemy(tag);
}

// Sum of value x sub-units over sum of sub-units; 0 without sub-units.
template <class TValue>
CFixedPoint Weighted(CUnitList const& list, TValue const& Value)
{
    CFixedPoint sum;
    int32_t count = 0;
    for (CUnit const* pUnit : list)
    {
        // Each unit weighs by its sub-unit count. A unit of 3 sub-units at 2 and one of 1 sub-unit
        // at 6 give (6 + 6) / 4 = 3, not the plain mean of 4.
        sum += Value(pUnit) * CFixedPoint(pUnit->GetNumSubUnits());
        count += pUnit->GetNumSubUnits();
    }
    // An empty list, or one whose units all have zero sub-units, gives 0 instead of dividing by
    // zero.
    return count == 0 ? CFixedPoint(0) : sum / CFixedPoint(count);
}
} // namespace

// Only armies add their sub-units, so a list holding only navies gives 0.
int32_t CUnitList::GetTotalNumOfRegiments() const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->IsArmy() ? pUnit->GetNumSubUnits() : 0;
    }
    return total;
}

// Only navies add their sub-units, so a list holding only armies gives 0.
int32_t CUnitList::GetTotalNumOfShips() const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->IsNavy() ? pUnit->GetNumSubUnits() : 0;
    }
    return total;
}

// Adds the sub-units of every unit without looking at IsArmy or IsNavy.
int32_t CUnitList::GetTotalSize() const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetNumSubUnits();
    }
    return total;
}

// Sums the weight each unit reports; weight is not related to sub-unit counts here.
int32_t CUnitList::GetTotalWeight() const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetWeight();
    }
    return total;
}

int32_t CUnitList::GetTPC() const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetTPC();
    }
    return total;
}

// Each unit counts its own sub-units of this type; the list only adds the counts up.
int32_t CUnitList::GetCount(SubUnitType type) const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetCount(type);
    }
    return total;
}

// The same summation as GetCount, but over each unit's fixed-point total for the type.
CFixedPoint CUnitList::GetTotal(SubUnitType type) const
{
    CFixedPoint total;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetTotal(type);
    }
    return total;
}

CFixedPoint CUnitList::GetTotalStrength() const
{
    CFixedPoint total;
    for (CUnit const* pUnit : *this)
    {
        total += pUnit->GetTotalStrength();
    }
    return total;
}

// Works like GetTotalStrength but skips every unit that is not an army.
CFixedPoint CUnitList::GetTotalLandStrength() const
{
    CFixedPoint total;
    for (CUnit const* pUnit : *this)
    {
        if (pUnit->IsArmy())
        {
            total += pUnit->GetTotalStrength();
        }
    }
    return total;
}

// A large unit's fraction counts more than a small one's. A 3-sub-unit unit at 1 and a 1-sub-unit
// unit at 0 give 0.75.
CFixedPoint CUnitList::GetMercenaryFraction() const
{
    return Weighted(*this, [](CUnit const* pUnit) { return pUnit->GetMercenaryFraction(); });
}

CFixedPoint CUnitList::GetAverageMorale() const
{
    return Weighted(*this, [](CUnit const* pUnit) { return pUnit->GetAverageMorale(); });
}

CFixedPoint CUnitList::GetAverageSailSpeed() const
{
    return Weighted(*this, [](CUnit const* pUnit) { return pUnit->GetAverageSailSpeed(); });
}

// Adds the truncated strength of each enemy-owned unit. Truncation happens per unit, so strengths
// 2.9 and 2.9 add to 4, not 5.
int32_t CUnitList::GetEnemyUnitSize(CCountryTag const& tag) const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        if (OwnerIsEnemyOf(pUnit, tag))
        {
            total += pUnit->GetTotalStrength().GetTruncated();
        }
    }
    return total;
}

// Adds sub-unit counts, not strength, of the units owned by an enemy of tag.
int32_t CUnitList::GetEnemyPower(CCountryTag const& tag) const
{
    int32_t total = 0;
    for (CUnit const* pUnit : *this)
    {
        if (OwnerIsEnemyOf(pUnit, tag))
        {
            total += pUnit->GetNumSubUnits();
        }
    }
    return total;
}

// Null or an empty list gives false. Otherwise every listed unit must accept pUnit, and the first
// refusal ends the check.
bool CUnitList::IsValidOpponent(CUnit* pUnit) const
{
    if (pUnit == nullptr || IsEmpty())
    {
        return false;
    }
    for (CUnit const* pListed : *this)
    {
        if (!pListed->IsValidOpponent(pUnit))
        {
            return false;
        }
    }
    return true;
}

// Each unit applies its own damage in list order; the sum of what they return is the list's
// damage.
CFixedPoint CUnitList::ApplyDamage()
{
    CFixedPoint total;
    for (CUnit* pUnit : *this)
    {
        total += pUnit->ApplyDamage();
    }
    return total;
}

void CUnitList::DeleteEmptySubUnits(bool keepRegiments)
{
    for (CUnit* pUnit : *this)
    {
        pUnit->DeleteEmptySubUnits(keepRegiments);
        // RemoveOverload runs after the empty sub-units are deleted, so it acts on the navy as it
        // stands after the deletion.
        if (CNavy* const pNavy = pUnit->GetNavy())
        {
            pNavy->RemoveOverload();
        }
    }
}

// Only ever sets the exiled flag and never clears it. A unit whose owner the game cannot resolve
// is left unchanged.
void CUnitList::UpdateExiled()
{
    for (CUnit* pUnit : *this)
    {
        CCountry const* const pOwner = CountryOfCurrentGame(pUnit->GetCountry());
        if (pOwner != nullptr && !pOwner->HaveAccess(pUnit->GetLocation()))
        {
            pUnit->SetExiled(true);
        }
    }
}

// Forwards to each unit; the list keeps no AI counts of its own.
void CUnitList::SetAICounts()
{
    for (CUnit* pUnit : *this)
    {
        pUnit->SetAICounts();
    }
}

// Forwards to each unit, mirroring SetAICounts.
void CUnitList::ClearAICounts()
{
    for (CUnit* pUnit : *this)
    {
        pUnit->ClearAICounts();
    }
}
