// The unit effects: a regiment in a new army, or a ship in a new fleet, for the scope's country.
#include "game/script/effect_units.h"

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Units that the countries make themselves are filed under this identity type.
constexpr uint32_t UNIT_IDENTITY_TYPE = 43;

// Each call takes the current value of CCountry::_nStartUnitIndex and then raises it, so Execute's
// two calls give the sub-unit and its unit consecutive indices: from 100, the sub-unit gets 100
// and the unit 101.
CID NextUnitIdentity()
{
    CID const id(UNIT_IDENTITY_TYPE, static_cast<uint32_t>(CCountry::_nStartUnitIndex));
    ++CCountry::_nStartUnitIndex;
    return id;
}
} // namespace

int32_t CAddSubUnitEffect::GetTargetProvince(CEventScope const& scope) const
{
    // With `this`, the parent scope's province; otherwise the effect's integer value, read as a
    // province id.
    return m_bThis ? scope.GetParent()->GetProvince() : GetInt();
}

CSubUnitDefinition const* CAddSubUnitEffect::GetPreferred(CEventScope const& scope, int32_t kind) const
{
    CCountry const* const pCountry = effect::ScopeCountry(scope);
    CSubUnitDefinition const* const pType =
        pCountry != nullptr ? pCountry->GetSubunitTypePreferred(static_cast<SubUnitType>(kind)) : nullptr;
    // When there is no scope country, or it has no preferred type of the kind, the shared null
    // definition is returned, so callers test IsValid instead of null.
    return pType != nullptr ? pType : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

CString CAddSubUnitEffect::GetDesc(CEventScope& scope) const
{
    CSubUnitDefinition const* const pType = GetType(scope);
    // An invalid type gives an empty description.
    if (!pType->IsValid())
    {
        return CString();
    }
    return effect::CLine("ADD_SUB_UNIT_EFFECT")
        .ByKey("WHERE", effect::ProvinceName(GetTargetProvince(scope)))
        .AsText("UNIT", pType->GetName())
        .Get();
}

void CAddSubUnitEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = ProvinceOfCurrentGame(GetTargetProvince(scope));
    CSubUnitDefinition const* const pType = GetType(scope);
    CCountry* const pCountry = effect::ScopeCountry(scope);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // All four lookups are checked before anything is allocated; any one missing leaves the game
    // unchanged.
    if (pProvince == nullptr || !pType->IsValid() || pCountry == nullptr || pGame == nullptr)
    {
        return;
    }
    // This one test picks regiment or ship, army or navy, and land or naval morale; every type
    // that is not a regiment becomes a ship in a navy.
    bool const regiment = pType->IsRegiment();
    // The cast gives both arms of the conditional the common type CSubUnit*.
    CSubUnit* const pSubUnit = regiment ? static_cast<CSubUnit*>(new CRegiment) : new CShip;
    pSubUnit->Create(NextUnitIdentity(), CString());
    pSubUnit->SetName(pCountry->GenerateName(pType, pProvince, false));
    pSubUnit->SetDefinition(pType);
    pSubUnit->SetHome(pProvince);
    pSubUnit->SetMorale(regiment ? pCountry->GetLandMorale() : pCountry->GetNavalMorale());

    CUnit* const pUnit = regiment ? static_cast<CUnit*>(new CArmy) : new CNavy;
    pUnit->Create(NextUnitIdentity(), CString());
    // GenerateUnitName gets true for a fleet and false for an army.
    pUnit->SetName(pCountry->GenerateUnitName(!regiment));
    pCountry->AddUnit(pUnit);
    pUnit->SetLocation(pProvince);
    pUnit->AddSubUnit(pSubUnit);
    // The combat manager hears of the unit last, once it belongs to the country, stands in the
    // province and holds its sub-unit.
    pGame->AccessCombatManager().NewUnitArrived(pUnit, pProvince);
}

CSubUnitDefinition const* CInfantryEffect::GetType(CEventScope& scope) const
{
    // Each kind's effect only names its kind; GetPreferred does the lookup and the fallback.
    return GetPreferred(scope, SUBUNIT_INFANTRY);
}

CSubUnitDefinition const* CCavalryEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_CAVALRY);
}

CSubUnitDefinition const* CArtilleryEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_ARTILLERY);
}

CSubUnitDefinition const* CBigShipEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_BIG_SHIP);
}

CSubUnitDefinition const* CLightShipEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_LIGHT_SHIP);
}

CSubUnitDefinition const* CGalleyEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_GALLEY);
}

CSubUnitDefinition const* CTransportEffect::GetType(CEventScope& scope) const
{
    return GetPreferred(scope, SUBUNIT_TRANSPORT);
}
