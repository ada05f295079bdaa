// The commands that hand a province to a country and send a country's colonists out.
#include "game/commands/countrycommands.h"

#include <memory>

#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/map/provincetemplate.h"
#include "game/province/colonyconstruction.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// A land province of the current game's map (province 0 is never one); null for any other id.
CProvince* LandProvinceOf(int32_t id)
{
    CProvince* const pProvince = ProvinceOfCurrentGame(id);
    if (pProvince == nullptr || pProvince->GetTemplate() == nullptr || !pProvince->GetTemplate()->IsLand())
    {
        return nullptr;
    }
    return pProvince;
}
} // namespace

bool CConquerProvinceCommand::IsValid() const
{
    return CountryOfCurrentGame(m_Owner) != nullptr && LandProvinceOf(m_nProvince) != nullptr;
}

void CConquerProvinceCommand::Execute()
{
    CProvince* const pProvince = LandProvinceOf(m_nProvince);
    if (pProvince == nullptr || CountryOfCurrentGame(m_Owner) == nullptr)
    {
        return;
    }
    pProvince->Conquer(m_Owner, CCurrentGameState::Today(), true);
}

bool CSendColonistCommand::IsValid() const
{
    CProvince const* const pProvince = LandProvinceOf(m_nProvince);
    if (CountryOfCurrentGame(m_Country) == nullptr || pProvince == nullptr || pProvince->HasNonMilitaryConstruction())
    {
        return false;
    }
    CCountryTag const& owner = pProvince->GetOwner();
    return !owner.IsValid() || owner.GetID() == m_Country.GetID();
}

void CSendColonistCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(m_Country);
    CProvince* const pProvince = LandProvinceOf(m_nProvince);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pCountry == nullptr || pProvince == nullptr || pGame == nullptr)
    {
        return;
    }
    auto pColony = std::make_unique<CColonyConstruction>();
    pColony->SetCountry(m_Country);
    pColony->SetFrom(ProvinceOfCurrentGame(pCountry->GetCapital()));
    CRZ5Date const today = CCurrentGameState::Today();
    CRZ5Date finish = today;
    finish.AddDays(pCountry->GetColonistTime(pProvince));
    pColony->SetDates(today, finish);
    pProvince->AddConstruction(pColony.release());

    pCountry->UseEnvoy(ENVOY_COLONISTS);
    CFixedPoint const cost = pCountry->GetColonistCost(pProvince);
    // The computer opponents colonise on the country's credit: the expense is booked in full, and a treasury
    // that was not overdrawn ends as it was.
    if (pGame->IsControllerAI(m_Country))
    {
        pCountry->ChangeTreasury(cost);
    }
    pCountry->AddExpense(EXPENSE_COLONISTS, cost);
}
