// One country swallowing another: annexation, and inheritance by a royal relative's country.
#include "game/country/country.h"

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace
{
bool IsCountryOfGame(CCurrentGameState const& game, CCountryTag const& tag)
{
    return tag.GetID() > 0 && static_cast<size_t>(tag.GetID()) < game.GetCountries().size();
}

CProvince* ProvinceOfGame(CCurrentGameState const& game, int32_t id)
{
    return id > 0 && static_cast<size_t>(id) < game.GetProvinces().size() ? game.GetProvince(id) : nullptr;
}

// A core the annexed country keeps: on its capital's continent and of its own culture group.
bool KeepsCore(CProvince const& province, CCountry const& target)
{
    CMap const* const pMap = CMap::AccessInstance();
    if (target.GetPrimaryCulture() == nullptr || province.GetCulture() == nullptr)
    {
        return false;
    }
    return pMap->GetProvinceContinent(province.GetID()) == pMap->GetProvinceContinent(target.GetCapital()) &&
           province.GetCulture()->GetGroup() == target.GetPrimaryCulture()->GetGroup();
}

// The treaty kinds that end with the annexed country, in the order they end.
void EndTreaties(CDiplomacy& diplomacy, CDiplomacyStatus& status)
{
    CRelation* const relations[] = {status.GetAlliance(),  status.GetDependency(), status.GetRoyalMarriage(),
                                    status.GetGuarantee(), status.GetWarning(),    status.GetTradeAgreement()};
    for (CRelation* pRelation : relations)
    {
        if (pRelation != nullptr)
        {
            diplomacy.DestroyRelation(pRelation);
        }
    }
}
} // namespace

void CCountry::Annex(CCountryTag const& other)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !IsCountryOfGame(*pGame, other) || other.GetID() == m_Tag.GetID())
    {
        return;
    }
    CCountry& target = *pGame->GetCountry(other);
    CRZ5Date const today = CCurrentGameState::Today();

    // 1. Cores far from the annexed country's heart are given up; its capital keeps its core.
    CList<int32_t> const cores(target.GetCoreProvinces());
    for (int32_t id : cores)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && id != target.GetCapital() && !KeepsCore(*pProvince, target))
        {
            pProvince->RemoveAsCore(other, true);
        }
    }
    // 2.
    CList<int32_t> const owned(target.GetOwnedProvinces());
    for (int32_t id : owned)
    {
        if (CProvince* const pProvince = ProvinceOfGame(*pGame, id))
        {
            pProvince->Conquer(m_Tag, today, true);
        }
    }
    // 3.
    while (!target.GetUnits().IsEmpty())
    {
        pGame->DeleteUnit(*target.GetUnits().GetHead());
    }
    // 4.
    if (pGame->AccessEmpire().IsElector(other))
    {
        pGame->AccessEmpire().RemoveElector(other, true);
    }
    // 5.
    CList<int32_t> const controlled(target.GetControlledProvinces());
    for (int32_t id : controlled)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() != other.GetID())
        {
            pProvince->SetController(pProvince->GetOwner(), today, true);
        }
    }
    // 8. Inheritance sets the badboy back afterwards.
    if (target.GetReligion() != nullptr && !target.GetReligion()->CanBeAnnexed())
    {
        m_Badboy += CFixedPoint(target.GetNumOfCities());
    }
    // 10.
    target.m_bLucky = false;
    // 11. Every country leaves the annexed one's wars and treaties.
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry == nullptr || pCountry->GetCountryTag().GetID() == other.GetID())
        {
            continue;
        }
        CDiplomacyStatus* const pStatus = pCountry->GetRelation(other);
        if (pStatus == nullptr)
        {
            continue;
        }
        if (CWar* const pWar = pStatus->GetWar())
        {
            if (pWar->GetAttackers().Find(other).IsValid())
            {
                pWar->RemoveAttacker(other, true);
            }
            else
            {
                pWar->RemoveDefender(other, true);
            }
        }
        EndTreaties(diplomacy, *pStatus);
        pStatus->Clear();
    }
}

void CCountry::GetInheritedBy(CCountryTag const& heir)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !IsCountryOfGame(*pGame, heir) || heir.GetID() == m_Tag.GetID())
    {
        return;
    }
    CCountry& inheritor = *pGame->GetCountry(heir);
    // 3. The electoral vote passes to the heir.
    CEmpire& empire = pGame->AccessEmpire();
    if (empire.IsElector(m_Tag))
    {
        empire.RemoveElector(m_Tag, true);
        if (!empire.IsElector(heir))
        {
            empire.AddElector(heir, true);
        }
    }
    // 4. The heir learns the inherited country's map.
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->IsDiscovered(m_Tag) &&
            !pProvince->IsDiscovered(heir))
        {
            pProvince->Discover(heir, CCurrentGameState::Today(), false, false);
        }
    }
    // 5.
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && !pProvince->IsCore(heir))
        {
            pProvince->AddAsCore(heir, true);
        }
    }
    // 6. Inheritance adds no badboy.
    CFixedPoint const badboy = inheritor.m_Badboy;
    inheritor.Annex(m_Tag);
    inheritor.m_Badboy = badboy;
}
