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
CCountry* Country(CCountryTag const& tag)
{
    if (tag.GetID() <= 0)
    {
        return nullptr;
    }
    return tag.GetCountry();
}

bool IsEnemy(CCountryTag const& of, CCountryTag const& about)
{
    CCountry const* const pCountry = Country(of);
    return pCountry != nullptr && pCountry->IsEnemy(about);
}

CCombatManager* Manager()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? &pGame->AccessCombatManager() : nullptr;
}

CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

CFixedPoint MilitaryDefine(int32_t index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(static_cast<CDefines::MilitaryDefines>(index)) : CFixedPoint();
}

bool IsSea(CProvince const& province)
{
    return province.GetTemplate() != nullptr && !province.GetTemplate()->IsLand();
}

bool IsValidOpponent(CUnit const& unit, CUnit const& other)
{
    if (&unit == &other || unit.GetCountry().GetID() == other.GetCountry().GetID())
    {
        return false;
    }
    std::shared_ptr<CCombat> const pMine = unit.GetCombat();
    std::shared_ptr<CCombat> const pTheirs = other.GetCombat();
    if (pMine != nullptr && pTheirs != nullptr && pMine != pTheirs)
    {
        return false;
    }
    if (unit.IsRetreating() || other.IsRetreating() || unit.IsArmy() != other.IsArmy())
    {
        return false;
    }
    if (unit.GetLocation() != nullptr && IsSea(*unit.GetLocation()) == unit.IsArmy())
    {
        return false;
    }
    return IsEnemy(unit.GetCountry(), other.GetCountry());
}

bool CanSiege(CUnit const& unit)
{
    return !unit.IsMoving() && !unit.IsRetreating() && unit.GetTotalStrength() > CFixedPoint(0.001f);
}

CProvince* RetreatProvince(CUnit const& unit)
{
    // The best neighbour: own and own-controlled, then an ally's or a friend's, never an enemy's.
    CProvince const* const pHere = unit.GetLocation();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pHere == nullptr || pHere->GetTemplate() == nullptr || pGame == nullptr || !unit.GetCountry().IsReal())
    {
        return nullptr;
    }
    CProvince* pBest = nullptr;
    int32_t best = 0;
    for (SAdjacency const& adjacency : pHere->GetTemplate()->GetAdjacencies())
    {
        if (adjacency.m_nTo <= 0 || adjacency.m_nTo >= static_cast<int32_t>(pGame->GetProvinces().size()))
        {
            continue;
        }
        CProvince* const pProvince = pGame->GetProvince(adjacency.m_nTo);
        if (pProvince == nullptr || IsSea(*pProvince) == unit.IsArmy())
        {
            continue;
        }
        int32_t score = 0;
        CCountryTag const& controller = pProvince->GetController();
        if (IsSea(*pProvince))
        {
            score = 3;
        }
        else if (controller.GetID() == unit.GetCountry().GetID())
        {
            score = pProvince->GetOwner().GetID() == unit.GetCountry().GetID() ? 16 : 14;
        }
        else if (!IsEnemy(unit.GetCountry(), controller))
        {
            score = 12;
        }
        for (CUnit const* pOther : pProvince->GetUnits())
        {
            if (pOther != nullptr && IsEnemy(unit.GetCountry(), pOther->GetCountry()))
            {
                score = 0;
            }
        }
        if (score > best)
        {
            best = score;
            pBest = pProvince;
        }
    }
    return pBest;
}

CFixedPoint WeaponEffect(CSubUnit const& subUnit, bool shock)
{
    CCountry const* const pOwner = Country(subUnit.GetCountry());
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

CFixedPoint TotalStrength(CUnitList const& units)
{
    CFixedPoint total;
    for (CUnit const* pUnit : units)
    {
        total += pUnit->GetTotalStrength();
    }
    return total;
}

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

void DeleteEmptySubUnits(CUnitList const& units)
{
    for (CUnit* pUnit : units)
    {
        CList<CSubUnit*> empty;
        for (CSubUnit* pSubUnit : *pUnit)
        {
            if (!pSubUnit->CanFight())
            {
                empty.Append(pSubUnit);
            }
        }
        for (CSubUnit* pSubUnit : empty)
        {
            for (std::shared_ptr<CCombat> const& pCombat : {pUnit->GetCombat(), pUnit->GetSiege()})
            {
                if (pCombat != nullptr)
                {
                    pCombat->GetAttacker().OnDelete(pSubUnit);
                    pCombat->GetDefender().OnDelete(pSubUnit);
                }
            }
            pUnit->RemoveSubUnit(pSubUnit);
            delete pSubUnit;
        }
    }
}
} // namespace combatsupport
