// The battle and siege code's questions to units, countries and the game state.
#include "game/military/combatsupport.h"

#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace combatsupport
{
// Looks up the country through the current game, so an unknown tag is never an enemy.
bool IsEnemy(CCountryTag const& of, CCountryTag const& about)
{
    CCountry const* const pCountry = CountryOfCurrentGame(of);
    return pCountry != nullptr && pCountry->IsEnemy(about);
}

// Null when no game state exists; callers must check before use.
CCombatManager* Manager()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? &pGame->AccessCombatManager() : nullptr;
}

// The text is created tagged with this file and line, and only its string is returned.
CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// The int index is cast to the military defines enum. With no defines instance, the default
// CFixedPoint is returned.
CFixedPoint MilitaryDefine(int32_t index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(static_cast<CDefines::MilitaryDefines>(index)) : CFixedPoint();
}

bool IsSea(CProvince const& province)
{
    // A province without a template counts as neither sea here nor land.
    return province.GetTemplate() != nullptr && !province.GetTemplate()->IsLand();
}

// These three forward to CUnit, so that battle code asks through this namespace.
bool IsValidOpponent(CUnit const& unit, CUnit const& other)
{
    return unit.IsValidOpponent(&other);
}

bool CanSiege(CUnit const& unit)
{
    return unit.CanSiege();
}

CProvince* RetreatProvince(CUnit const& unit)
{
    return unit.GetRetreatProvince();
}

// Gives 1, a neutral multiplier, when the owner, its technology or the sub-unit's definition is
// missing. A type not listed gives the default CFixedPoint.
CFixedPoint WeaponEffect(CSubUnit const& subUnit, bool shock)
{
    CCountry const* const pOwner = CountryOfCurrentGame(subUnit.GetCountry());
    CTechnologyStatus const* const pTechnology = pOwner != nullptr ? pOwner->GetTechnologyStatus() : nullptr;
    if (pTechnology == nullptr || subUnit.GetDefinition() == nullptr)
    {
        return CFixedPoint(1);
    }
    switch (subUnit.GetDefinition()->GetType())
    {
    case SUBUNIT_INFANTRY: return shock ? pTechnology->GetInfantryShock() : pTechnology->GetInfantryFire();
    case SUBUNIT_CAVALRY: return shock ? pTechnology->GetCavalryShock() : pTechnology->GetCavalryFire();
    case SUBUNIT_ARTILLERY: return shock ? pTechnology->GetArtilleryShock() : pTechnology->GetArtilleryFire();
    case SUBUNIT_BIG_SHIP: return shock ? pTechnology->GetBigshipShock() : pTechnology->GetBigshipFire();
    case SUBUNIT_LIGHT_SHIP: return shock ? pTechnology->GetLightshipShock() : pTechnology->GetLightshipFire();
    case SUBUNIT_GALLEY: return shock ? pTechnology->GetGalleyShock() : pTechnology->GetGalleyFire();
    case SUBUNIT_TRANSPORT: return shock ? pTechnology->GetTransportShock() : pTechnology->GetTransportFire();
    default: return CFixedPoint();
    }
}

// True only for a non-empty list in which every unit may fight the given one. A null entry makes
// the whole answer false. Note that the given unit is the first argument of each pairwise check.
bool IsValidOpponent(CUnitList const& units, CUnit const& unit)
{
    if (units.IsEmpty())
    {
        return false;
    }
    for (CUnit const* pListed : units)
    {
        if (pListed == nullptr || !IsValidOpponent(unit, *pListed))
        {
            return false;
        }
    }
    return true;
}

// Sums unit strengths; an empty list gives the default CFixedPoint.
CFixedPoint TotalStrength(CUnitList const& units)
{
    CFixedPoint total;
    for (CUnit const* pUnit : units)
    {
        total += pUnit->GetTotalStrength();
    }
    return total;
}

// Averages over sub-units, not units, so a unit with three regiments weighs three times. Morale of
// 2, 2, 2 and 5 gives 11 / 4 = 2.75. With no sub-units the default CFixedPoint is returned,
// avoiding a division by zero.
CFixedPoint AverageMorale(CUnitList const& units)
{
    CFixedPoint sum;
    int32_t count = 0;
    for (CUnit const* pUnit : units)
    {
        for (CSubUnit const* pSubUnit : *pUnit)
        {
            sum += pSubUnit->GetMorale();
            ++count;
        }
    }
    return count > 0 ? sum / CFixedPoint(count) : CFixedPoint();
}

// One mercenary among 4 sub-units gives 0.25. SetupResults uses one minus this value to scale
// tradition.
CFixedPoint MercenaryFraction(CUnitList const& units)
{
    int32_t mercenaries = 0;
    int32_t count = 0;
    for (CUnit const* pUnit : units)
    {
        for (CSubUnit const* pSubUnit : *pUnit)
        {
            mercenaries += pSubUnit->IsMercenary() ? 1 : 0;
            ++count;
        }
    }
    return count > 0 ? CFixedPoint(mercenaries) / CFixedPoint(count) : CFixedPoint();
}

// Counts sub-units of army units only. NumberOfShips below is its navy twin, so mixed lists can be
// split.
int32_t NumberOfRegiments(CUnitList const& units)
{
    int32_t count = 0;
    for (CUnit const* pUnit : units)
    {
        count += pUnit->IsArmy() ? pUnit->GetNumSubUnits() : 0;
    }
    return count;
}

int32_t NumberOfShips(CUnitList const& units)
{
    int32_t count = 0;
    for (CUnit const* pUnit : units)
    {
        count += pUnit->IsNavy() ? pUnit->GetNumSubUnits() : 0;
    }
    return count;
}

void DeleteEmptySubUnits(CUnitList& units)
{
    // Always passes true to the list's own deletion.
    units.DeleteEmptySubUnits(true);
}
} // namespace combatsupport
