// Construction and recruitment commands: buildings started, troops and ships recruited or hired, empty armies
// and fleets made, and a country's preferred unit types.
#include "game/commands/constructioncommands.h"

#include "engine/core/random.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/province/recruitreservations.h"
#include "game/rules/building.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/mercenarygenerator.h"

namespace
{
// The building from which on a building is booked as a fort.
char const FIRST_FORT[] = "fort1";
// The countries whose recruits nobody checks.
char const PIRATES_TAG[] = "PIR";
// IsUnchecked compares a tag with this and PIRATES_TAG. Commands from these two countries skip the
// ownership, treasury and buildability tests in IsValid, and a mercenary hire by them does not
// call CreateMerc.
char const NATIVES_TAG[] = "NAT";

// A unit type of the database by name; null for a name it does not know.
CSubUnitDefinition const* UnitTypeOf(CString const& name)
{
    CSubUnitDataBase const* const pDatabase = CSubUnitDataBase::AccessInstance();
    CSubUnitDefinition const* const pType = pDatabase != nullptr ? pDatabase->GetSubUnit(name) : nullptr;
    // A missing database and a definition that reports itself invalid both give null, so callers
    // test a single pointer.
    return pType != nullptr && pType->IsValid() ? pType : nullptr;
}

// A building of the database by number; null for a number it does not hold.
CBuilding const* BuildingOf(int32_t number)
{
    CBuildingDataBase const* const pDatabase = CBuildingDataBase::GetInstance();
    CBuilding const* const pBuilding = pDatabase != nullptr ? pDatabase->GetBuilding(number) : nullptr;
    // The same rule as UnitTypeOf: no database and an invalid entry both read as "no building".
    return pBuilding != nullptr && pBuilding->IsValid() ? pBuilding : nullptr;
}

// An identity a new object may take: set, held by no object and kept for none.
bool IsFresh(CID const& identity)
{
    // A null identity fails at once. The other two tests make sure that a unit and its first
    // subunit never take an identity that is already in use or set aside.
    return !identity.IsNull() && !IsRegistered(identity) && !IsKeptForRecruits(identity);
}

bool IsUnchecked(CCountryTag const& tag)
{
    return tag.IsTag(PIRATES_TAG) || tag.IsTag(NATIVES_TAG);
}

// Buildings before the first fort are manufactories and the like; without a first fort every building is.
ExpenseType BuildingExpense(CBuilding const& building)
{
    CBuildingDataBase const* const pDatabase = CBuildingDataBase::GetInstance();
    CBuilding const* const pFort = pDatabase != nullptr ? pDatabase->GetBuilding(CString(FIRST_FORT)) : nullptr;
    // The index order of the database decides the ledger line. If "fort1" sat at index 20, a
    // building at index 12 would be booked as a manufactory and one at index 20 or above as a
    // fort. With no database or no "fort1", everything counts as a manufactory.
    return pFort == nullptr || building.GetIndex() < pFort->GetIndex() ? EXPENSE_MANUFACTORY : EXPENSE_FORT;
}
} // namespace

// The preferred unit type

CChangePreferedUnit::CChangePreferedUnit(CSubUnitDefinition const* pDefinition, CCountryTag const& country)
    : m_Country(country)
    , m_UnitType(pDefinition != nullptr ? pDefinition->GetKey() : CString())
{
}

bool CChangePreferedUnit::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(m_Country);
    CSubUnitDefinition const* const pType = UnitTypeOf(m_UnitType);
    // The technology status is tested for null here because the return below calls through it.
    if (pCountry == nullptr || pType == nullptr || pCountry->GetTechnologyStatus() == nullptr)
    {
        return false;
    }
    // The resolved definition must be in the list of subunits the country's technology makes
    // available; a type that is known but not yet reached fails.
    return pCountry->GetTechnologyStatus()->GetAvailableSubUnits().Find(pType).IsValid();
}

void CChangePreferedUnit::Execute()
{
    CSubUnitDefinition const* const pType = UnitTypeOf(m_UnitType);
    // Both pointers are used unchecked, so this may run only after IsValid has accepted the
    // command. The type's own kind picks which preference slot changes.
    CountryOfCurrentGame(m_Country)->SetSubunitTypePreferred(pType->GetType(), pType);
}

// Buildings

CConstructBuildingCommand::CConstructBuildingCommand(CBuilding const* pBuilding, int32_t province)
    : m_nBuilding(pBuilding != nullptr ? pBuilding->GetIndex() : -1)
    , m_nProvince(province)
{
}

std::unique_ptr<CCommand> CConstructBuildingCommand::Clone(CString const& /*SessionName*/) const
{
    // Only the building number and province number are copied into a default-built command; the
    // session name is not used.
    auto pCopy = std::make_unique<CConstructBuildingCommand>();
    pCopy->m_nBuilding = m_nBuilding;
    pCopy->m_nProvince = m_nProvince;
    return pCopy;
}

CCountryTag CConstructBuildingCommand::GetActingCountry() const
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    // A province that does not resolve gives an empty tag, and IsValid also fails in that case.
    return pProvince != nullptr ? pProvince->GetOwner() : CCountryTag();
}

bool CConstructBuildingCommand::IsValid() const
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    // Only a non-military construction blocks a new building, so troops under recruitment in the
    // province do not stop one.
    return BuildingOf(m_nBuilding) != nullptr && pProvince != nullptr && CountryOfCurrentGame(pProvince->GetOwner()) != nullptr &&
           !pProvince->HasNonMilitaryConstruction();
}

void CConstructBuildingCommand::Execute()
{
    CBuilding const* const pBuilding = BuildingOf(m_nBuilding);
    CProvince* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    // The building, province and owner are used unchecked, so this runs only after IsValid has
    // accepted them.
    CCountry* const pOwner = CountryOfCurrentGame(pProvince->GetOwner());
    // The building goes on for whoever owns the province when it is done.
    auto* const pConstruction = new CBuildingConstruction();
    pConstruction->SetBuilding(pBuilding);
    CRZ5Date const today = CCurrentGameState::Today();
    CRZ5Date finish = today;
    // The build time counts in months, while recruits count in days; a time of 12 finishes twelve
    // months after today.
    finish.AddMonths(pOwner->GetBuildTimeInMonth(pBuilding));
    pConstruction->SetDates(today, finish);
    // The province receives the raw pointer, as the recruit path below hands over its released
    // construction.
    pProvince->AddConstruction(pConstruction);
    // The expense line comes from BuildingExpense and the amount from the owner's own cost for the
    // building. The call comes after the construction has been added, and RefreshKnowledge runs
    // last, after both changes.
    pOwner->PayExpense(BuildingExpense(*pBuilding), pOwner->GetBuildCost(pBuilding));
    pOwner->RefreshKnowledge();
}

// Recruitment

CConstructUnitCommand::CConstructUnitCommand(CCountryTag const& country, CSubUnitDefinition const* pDefinition,
                                             CID const& unit, CID const& subUnit, int32_t province,
                                             int32_t mercenaryProvince)
    : m_Country(country)
    , m_nProvince(province)
    , m_UnitType(pDefinition != nullptr ? pDefinition->GetKey() : CString())
    , m_UnitIdentity(unit)
    , m_SubUnitIdentity(subUnit)
    , m_nMercenaryProvince(mercenaryProvince > 0 ? mercenaryProvince : -1)
{
}

bool CConstructUnitCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(m_Country);
    CSubUnitDefinition const* const pType = UnitTypeOf(m_UnitType);
    CProvince const* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    // The unit and its first subunit become two objects, so their identities must both be free and
    // must also differ from each other.
    if (pCountry == nullptr || pType == nullptr || pProvince == nullptr || !IsFresh(m_UnitIdentity) ||
        !IsFresh(m_SubUnitIdentity) || m_UnitIdentity == m_SubUnitIdentity)
    {
        return false;
    }
    // No mercenaries (-1), or the province that offers them: nothing in between.
    if (m_nMercenaryProvince != -1 && ProvinceOfCurrentGame(m_nMercenaryProvince) == nullptr)
    {
        return false;
    }
    // Pirates and natives pass once they have a type, a province and free identities; the owner,
    // the price and the mercenary pool are never looked at for them.
    if (IsUnchecked(m_Country))
    {
        return true;
    }
    // The country that orders is the owner whose treasury is looked at, and it pays.
    if (pProvince->GetOwner().GetID() != m_Country.GetID() ||
        pCountry->GetTreasury() < pCountry->GetBuildCost(pType->GetType(), HiresMercenaries()))
    {
        return false;
    }
    if (HiresMercenaries())
    {
        // A pool of zero for the country's technology group refuses the hire, even when the
        // treasury could pay.
        return CMercenaryGenerator::AccessInstance().GetNoAvailableSubunit(pCountry->GetTechnologyGroup()) > 0;
    }
    // A recruit needs both the country's permission for the type in that province and the
    // province's own ability to build it.
    return pCountry->CanBuild(pProvince, pType) && pProvince->IsUnitBuildable(pType);
}

void CConstructUnitCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(m_Country);
    CSubUnitDefinition const* const pType = UnitTypeOf(m_UnitType);
    CProvince* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    // The price validated is the price paid.
    CFixedPoint const cost = pCountry->GetBuildCost(pType->GetType(), HiresMercenaries());

    // On the mercenary path this construction is finished and destroyed here; on the recruit path
    // the province takes it over.
    auto pConstruction = std::make_unique<CMilitaryConstruction>();
    pConstruction->SetUnit(pType);
    pConstruction->SetID(m_UnitIdentity, m_SubUnitIdentity);
    pConstruction->SetCountry(m_Country);
    if (HiresMercenaries())
    {
        // Mercenaries are ready at once, named after the province that offered them.
        pConstruction->SetMercenary(ProvinceOfCurrentGame(m_nMercenaryProvince));
        pConstruction->SetLocation(pProvince);
        // No dates are set on this path: OnFinish runs straight after the location is placed.
        pConstruction->OnFinish();
        pCountry->RefreshKnowledge();
        if (!IsUnchecked(m_Country))
        {
            CMercenaryGenerator::AccessInstance().CreateMerc(m_Country);
        }
        pConstruction.reset();
    }
    else
    {
        CRZ5Date const today = CCurrentGameState::Today();
        CRZ5Date finish = today;
        // The build time depends on both the type's kind and the province, and counts in days.
        finish.AddDays(pCountry->GetBuildTime(pType->GetType(), pProvince));
        pConstruction->SetDates(today, finish);
        if (pType->IsRegiment())
        {
            CFixedPoint const men = CDefines::AccessInstance()->GetValue(CDefines::MANPOWER_PER_REGIMENT);
            CFixedPoint const most = pCountry->GetMaxManpower();
            pCountry->AddManpower(-men);
            // The divisor has a floor of 1. With a define of 1000 and a maximum manpower of 20000,
            // exhaustion rises by 0.05; with a maximum of 0 it rises by the full 1000. Ships and
            // any other non-regiment recruits leave manpower and exhaustion alone.
            pCountry->AddWarExhaustion(men / (most > CFixedPoint(1) ? most : CFixedPoint(1)));
        }
        pProvince->AddConstruction(pConstruction.release());
    }
    // Both paths pay the cost taken before anything changed: ships go to the fleet line and all
    // other recruits to the army line.
    pCountry->PayExpense(pType->IsShip() ? EXPENSE_FLEET : EXPENSE_ARMY, cost);
}

// Empty armies and fleets

CCreateUnitCommand::CCreateUnitCommand(CCountryTag const& country, CID const& unit, int32_t province, bool navy,
                                       bool clientOnly)
    : m_Country(country)
    , m_nProvince(province)
    , m_UnitIdentity(unit)
    , m_bNavy(navy)
    , m_bClientOnly(clientOnly)
{
}

bool CCreateUnitCommand::IsValid() const
{
    // Only the country, the province and the identity are tested; whether the result is a navy and
    // the client-only flag play no part.
    return CountryOfCurrentGame(m_Country) != nullptr && ProvinceOfCurrentGame(m_nProvince) != nullptr && IsFresh(m_UnitIdentity);
}

void CCreateUnitCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // A client-only command does nothing on the master machine, although IsValid has already
    // accepted it there.
    if (m_bClientOnly && pGame->IsMasterMachine())
    {
        return;
    }
    CForbiddenZone const noDraws;
    CCountry* const pCountry = CountryOfCurrentGame(m_Country);
    CProvince* const pProvince = ProvinceOfCurrentGame(m_nProvince);
    CUnit* const pUnit = m_bNavy ? static_cast<CUnit*>(new CNavy) : new CArmy;
    // The unit is created with an empty name and then named by the country's generator, which is
    // told whether it is a fleet.
    pUnit->Create(m_UnitIdentity, CString());
    pUnit->SetName(pCountry->GenerateUnitName(m_bNavy));
    // The country takes the unit before it is placed, so the unit already has its owner when
    // SetLocation and NotifyPlaced run.
    pCountry->AddUnit(pUnit);
    pUnit->SetLocation(pProvince);
    pUnit->NotifyPlaced();
}
