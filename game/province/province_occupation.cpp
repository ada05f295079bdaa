// CProvince: who controls a province after a won battle or siege.
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/military/unit.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Counts a tag as hostile only when its id is positive and it resolves to a country that names the
// occupier an enemy, so an empty or country-less tag is never hostile and can still be picked by
// the callers' checks that require an id above zero.
bool IsEnemyOf(CCountryTag const& country, CCountryTag const& occupier)
{
    CCountry const* const pCountry = country.GetID() > 0 ? country.GetCountry() : nullptr;
    return pCountry != nullptr && pCountry->IsEnemy(occupier);
}
} // namespace

// Natives never take a province: they shrink its city and are removed. Any other winner gets a
// controller chosen in this order: the owner if it is not at war with the winner, else the current
// controller if not at war with it, else the winner itself.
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
        // Every point of native strength costs 100 of city size, so natives of total strength 2.5
        // take 250 off the city.
        AddCitySize(-(CFixedPoint(100) * strength));
        CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
        // Only the local player is told, and only when that player owns the province.
        if (CMessage::IsTagSet(player) && m_Owner == player)
        {
            CMessageHandler& handler = CMessageHandler::AccessInstance();
            CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
            CList<CMessageValue> values = pOwner != nullptr ? pOwner->GetStandardMessageList() : CList<CMessageValue>();
            values.Append(CMessageValue(CString("PROVINCE"), GetName()));
            values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
            handler.DoMessage(handler.MakeMessage("COLONYDAMAGED", values, m_Owner, this, CCountryTag()), &handler,
                              &CMessageHandler::ZoomToProvince);
        }
        return;
    }
    CCountryTag best = occupier;
    // Rebels beating a foreign occupier of someone else's province hand it back: their units are
    // queued for deletion and the owner becomes the candidate, though the checks below may still
    // pick the controller instead.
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
    // A tag whose id is zero or below is never chosen here, so a province without a real owner or
    // controller goes to the winner.
    if (!IsEnemyOf(m_Owner, occupier) && m_Owner.GetID() > 0)
    {
        best = m_Owner;
    }
    else if (!IsEnemyOf(m_Controller, occupier) && m_Controller.GetID() > 0)
    {
        best = m_Controller;
    }
    // Ids are compared rather than whole tags, so a tag naming the same country with different
    // contents does not trigger a recorded change.
    if (best.GetID() != m_Controller.GetID())
    {
        SetController(best, CCurrentGameState::Today(), true);
    }
    // When nobody new holds the province, there is no loss to report, no knowledge to refresh and
    // no modifier to recompute.
    if (m_Controller.GetID() == before.GetID())
    {
        return;
    }
    TellOwnerOfLoss();
    for (CCountryTag const* pTag : {static_cast<CCountryTag const*>(&before), static_cast<CCountryTag const*>(&m_Controller)})
    {
        if (pTag->GetID() > 0 && pTag->GetCountry() != nullptr)
        {
            pTag->GetCountry()->RefreshKnowledge();
        }
    }
    // SetController rebuilt the allied areas with the change it recorded; nothing since touched the owner areas.
    CalculateModifier();
}

// Reports the loss only when a player exists, owns the province and no longer controls it; a
// controller without a country appears with an empty name.
void CProvince::TellOwnerOfLoss()
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    if (!CMessage::IsTagSet(player) || !(m_Owner == player) || m_Controller == player)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pController = CountryOfCurrentGame(m_Controller);
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    values.Append(CMessageValue(CString("PROV"), GetName()));
    values.Append(CMessageValue(CString("COUNTRY"), pController != nullptr ? pController->GetName() : CString()));
    handler.DoMessage(handler.MakeMessage("PROVINCELOST", values, m_Controller, this, m_Controller), &handler,
                      &CMessageHandler::ZoomToProvince);
}
