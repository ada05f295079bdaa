// CProvince: who controls a province after a won battle or siege.
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
bool IsEnemyOf(CCountryTag const& country, CCountryTag const& occupier)
{
    CCountry const* const pCountry = country.GetID() > 0 ? country.GetCountry() : nullptr;
    return pCountry != nullptr && pCountry->IsEnemy(occupier);
}
} // namespace

void CProvince::SetBestOccupier(CCountryTag const& occupier)
{
    CCountryTag const before = m_Controller;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (occupier.IsTag("NAT"))
    {
        CFixedPoint strength;
        CList<CUnit*> const units(GetUnits());
        for (CUnit* pUnit : units)
        {
            if (pUnit->GetCountry().IsTag("NAT"))
            {
                strength += pUnit->GetTotalStrength();
                if (pGame != nullptr)
                {
                    pGame->DeleteUnitNextUpdate(pUnit);
                }
            }
        }
        AddCitySize(-(CFixedPoint(100) * strength));
        // The owner's "COLONYDAMAGED" message comes with the message handler.
        return;
    }
    CCountryTag best = occupier;
    if (occupier.IsTag("REB") && m_Owner.GetID() != m_Controller.GetID() && !m_Controller.IsTag("REB"))
    {
        CList<CUnit*> const units(GetUnits());
        for (CUnit* pUnit : units)
        {
            if (pUnit->GetCountry().IsTag("REB") && pGame != nullptr)
            {
                pGame->DeleteUnitNextUpdate(pUnit);
            }
        }
        best = m_Owner;
    }
    if (!IsEnemyOf(m_Owner, occupier) && m_Owner.GetID() > 0)
    {
        best = m_Owner;
    }
    else if (!IsEnemyOf(m_Controller, occupier) && m_Controller.GetID() > 0)
    {
        best = m_Controller;
    }
    if (best.GetID() != m_Controller.GetID())
    {
        SetController(best, CCurrentGameState::Today(), true);
    }
    if (m_Controller.GetID() == before.GetID())
    {
        return;
    }
    for (CCountryTag const* pTag : {static_cast<CCountryTag const*>(&before), static_cast<CCountryTag const*>(&m_Controller)})
    {
        if (pTag->GetID() > 0 && pTag->GetCountry() != nullptr)
        {
            pTag->GetCountry()->RefreshKnowledge();
        }
    }
    if (COwnerArea::IsBuilt())
    {
        CAlliedArea::RebuildAlliedAreas();
    }
    CalculateModifier();
}
