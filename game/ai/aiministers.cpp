// The king's ministers, admiral and fronts: what they answer the king and the agents around them.
#include "game/ai/aiministers.h"

#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/province/province.h"

bool CAIGarrisonMinister::AreWeReadyForWarWith(CCountryTag const& /*tag*/)
{
    // The garrison minister never reports readiness for war with any country.
    return false;
}

void CAIGarrisonMinister::ReturnUnits(bool awayFromCapital)
{
    CAIKing* const pKing = GetKing();
    CUnitList* const pArmies = GetArmyList();
    if (pKing == nullptr || pArmies == nullptr)
    {
        return;
    }
    if (!awayFromCapital)
    {
        // Every army goes to the king. The loop walks a separate list built from the minister's
        // armies, not the list itself.
        GiveUnits(*pKing, CList<CUnit*>(*pArmies));
        return;
    }
    CCountry const* const pCountry = pKing->GetOwnCountry();
    // With no country the capital is 0, so every army whose location has a nonzero ID is returned.
    int32_t const capital = pCountry != nullptr ? pCountry->GetCapital() : 0;
    for (CUnit* pUnit : CList<CUnit*>(*pArmies))
    {
        CArmy* const pArmy = pUnit->GetArmy();
        // Armies with no location are returned too. Only those standing in the capital stay.
        if (pArmy != nullptr && (pArmy->GetLocation() == nullptr || pArmy->GetLocation()->GetID() != capital))
        {
            pKing->AssignArmy(*pArmy);
        }
    }
}

// Requests are ignored and the given list is not filled.
void CAIGarrisonMinister::RequestForces(int32_t /*n*/, int32_t /*province*/, CUnitList* /*pList*/) {}

bool CAITransportMinister::CanAccept(CArmy& /*army*/, int32_t /*province*/)
{
    // Without fleets it carries nothing.
    return false;
}

bool CAITransportMinister::CarryFor(CAIAgent& /*requester*/, CArmy& army, CProvince& target)
{
    // The result only reflects CanAccept, which is always false, and nothing is carried.
    return CanAccept(army, target.GetID());
}

void CAITransportMinister::ReturnUnits()
{
    CAIKing* const pKing = GetKing();
    if (pKing == nullptr)
    {
        return;
    }
    if (CUnitList* const pArmies = GetArmyList())
    {
        // Both armies and fleets go back to the king.
        GiveUnits(*pKing, CList<CUnit*>(*pArmies));
    }
    if (CUnitList* const pFleets = GetFleetList())
    {
        GiveUnits(*pKing, CList<CUnit*>(*pFleets));
    }
}

CString CAIAdmiral::GetName() const
{
    return CString("Admiral");
}

CNavy* CAIAdmiral::RequestAttackFleet(int32_t /*province*/)
{
    // No attack fleet is ever provided.
    return nullptr;
}
