// Attrition, supply, looting, reinforcement, repair and morale recovery of armies and fleets; the strength texts.
#include <cstdio>
#include <memory>

#include "engine/core/random.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/country/leader.h"
#include "game/map/provincetemplate.h"
#include "game/messages/worldnews.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// Returns false for a null province or one without a template, so callers can treat either case as
// not land.
bool AttritionIsLandProvince(CProvince const* pProvince)
{
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

// Some neighbour is owned or controlled by the tag.
bool IsNextToOwnedOrControlled(CProvince const* pProvince, CCountryTag const& tag)
{
    // A missing province or template has no neighbours and so counts as not next to the tag.
    if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
    {
        return false;
    }
    for (SAdjacency const& Adjacency : pProvince->GetTemplate()->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(Adjacency.m_nTo);
        if (pNeighbour != nullptr && (pNeighbour->GetOwner() == tag || pNeighbour->GetController() == tag))
        {
            return true;
        }
    }
    return false;
}

// pProvince must be non-null. Returns false when the controller tag has no country in the current
// game.
bool ControllerRegardsAsEnemy(CProvince const* pProvince, CCountryTag const& tag)
{
    CCountry const* const pController = CountryOfCurrentGame(pProvince->GetController());
    return pController != nullptr && pController->IsEnemy(tag);
}

// Falls back to 0 when no defines instance exists, so reinforcement and repair rates derived from
// it become 0.
CFixedPoint Define(CDefines::MilitaryDefines index)
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint(0);
}

// Only a siege object that is a CSiegeCombat in assault counts; a null siege or any other combat
// type yields false.
bool IsInAssault(CUnit const& unit)
{
    std::shared_ptr<CCombat> const pSiege = unit.GetSiege();
    CSiegeCombat const* const pSiegeCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get());
    return pSiegeCombat != nullptr && pSiegeCombat->IsAssault();
}
} // namespace

// Outside combat, attrition is applied before reinforcement, so losses taken this month are
// already visible to ReinforceAndRepair. Morale still recovers before the game has started, except
// during an assault.
void CUnit::MonthlyUpdate()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CNavy* const pNavy = GetNavy();
    if (!InCombat())
    {
        if (pGame != nullptr && pGame->HasGameStarted())
        {
            ApplyAttrition();
            if (pNavy != nullptr)
            {
                pNavy->RemoveOverload();
            }
            CArmy const* const pArmy = GetArmy();
            // A retreating unit is not refilled. An army loaded on a fleet is not refilled either.
            // A fleet always reaches ReinforceAndRepair, which itself requires a port.
            if (!IsRetreating() && (pNavy != nullptr || (pArmy != nullptr && !pArmy->IsLoaded())))
            {
                ReinforceAndRepair(true);
            }
        }
        if (!IsInAssault(*this))
        {
            AdjustMorale();
        }
    }
    // This counter runs even in combat. It grows only in a sea zone with no neighbour owned or
    // controlled by the owner, and only without the reduced naval attrition technology. It is
    // reset to 0 when the fleet enters a land province while moving.
    if (pNavy != nullptr && m_pLocation != nullptr && !AttritionIsLandProvince(m_pLocation))
    {
        CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
        bool const reduced = pOwner != nullptr && pOwner->GetTechnologyStatus() != nullptr &&
                             pOwner->GetTechnologyStatus()->HasReducedNavalAttrition();
        if (!IsNextToOwnedOrControlled(m_pLocation, m_Owner) && !reduced)
        {
            pNavy->SetMonthsAtSea(pNavy->GetMonthsAtSea() + 1);
        }
    }
}

// Nothing happens when the owner has no country. Each subunit gets the owner's naval or land
// morale as its target, chosen by unit type.
void CUnit::AdjustMorale()
{
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    if (pOwner == nullptr)
    {
        return;
    }
    CFixedPoint const target = IsNavy() ? pOwner->GetNavalMorale() : pOwner->GetLandMorale();
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        pSubUnit->AdjustMorale(target);
    }
}

// The load counts the total land strength of every unit in the province, not just this one. Leader
// manoeuvre lowers it, and the province's applied attrition raises it. Example: strength 12,
// manoeuvre 2 and applied attrition 1 give 11. Against a supply limit of 8.7, truncated to 8, that
// leaves 3, which is then capped at the province's maximum attrition.
CFixedPoint CUnit::GetAttritionLevel() const
{
    if (m_pLocation == nullptr)
    {
        return CFixedPoint(0);
    }
    CFixedPoint a = m_pLocation->GetUnits().GetTotalLandStrength();
    if (HasLeader())
    {
        a -= CFixedPoint(m_pLeader->GetManuever());
    }
    a += m_pLocation->GetAppliedAttrition(m_Owner);
    CFixedPoint const s(m_pLocation->GetSupplyLimit(m_Owner).GetTruncated());
    if (a > s)
    {
        CFixedPoint level = a - s;
        CFixedPoint const maximum(m_pLocation->GetMaxAttrition());
        return level > maximum ? maximum : level;
    }
    return CFixedPoint(0);
}

// Fleets controlled by the AI take none. Neither do fleets in a land province or next to owned or
// controlled land. Otherwise the level is 2 per month at sea plus 1, plus 5 off the coast, minus
// leader manoeuvre, floored at 0. Example: 3 months in open sea with manoeuvre 2 gives 7 + 5 - 2 =
// 10.
CFixedPoint CNavy::GetAttritionLevel() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CProvince const* const pLocation = GetLocation();
    if ((pGame != nullptr && pGame->IsControllerAI(GetCountry())) || pLocation == nullptr ||
        AttritionIsLandProvince(pLocation) || IsNextToOwnedOrControlled(pLocation, GetCountry()))
    {
        return CFixedPoint(0);
    }
    CFixedPoint level(2 * m_nAtSea + 1);
    if (pLocation->GetTemplate() == nullptr || !pLocation->GetTemplate()->IsCoastal())
    {
        level += CFixedPoint(5);
    }
    if (HasLeader())
    {
        level -= CFixedPoint(GetLeader()->GetManuever());
    }
    return level < CFixedPoint(0) ? CFixedPoint(0) : level;
}

// Exiled units and units in an unowned province have no supply. A province whose controller is not
// hostile always supplies. In a hostile-controlled province, supply comes from any owned neighbour
// that is not enemy-controlled and that the owner has access to.
bool CUnit::HasSupply() const
{
    if (IsExiled() || m_pLocation == nullptr || !m_pLocation->GetOwner().IsValid())
    {
        return false;
    }
    if (!ControllerRegardsAsEnemy(m_pLocation, m_Owner))
    {
        return true;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    if (pOwner == nullptr || m_pLocation->GetTemplate() == nullptr)
    {
        return false;
    }
    for (SAdjacency const& Adjacency : m_pLocation->GetTemplate()->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(Adjacency.m_nTo);
        if (pNeighbour != nullptr && pNeighbour->GetOwner().IsValid() &&
            !ControllerRegardsAsEnemy(pNeighbour, m_Owner) && pOwner->HaveAccess(pNeighbour))
        {
            return true;
        }
    }
    return false;
}

bool CUnit::CanLoot() const
{
    // The const_cast is there only because GetArmy is not const. Only an unloaded army on land can
    // loot. The province must not be looted yet and must be owned by another country that regards
    // the unit's owner as an enemy.
    CArmy const* const pArmy = const_cast<CUnit*>(this)->GetArmy();
    if (pArmy == nullptr || pArmy->IsLoaded() || !AttritionIsLandProvince(m_pLocation) || m_pLocation->IsLooted() ||
        !m_pLocation->GetOwner().IsValid() || m_pLocation->GetOwner() == m_Owner)
    {
        return false;
    }
    CCountry const* const pProvinceOwner = CountryOfCurrentGame(m_pLocation->GetOwner());
    return pProvinceOwner != nullptr && pProvinceOwner->IsEnemy(m_Owner);
}

// Requires m_pLocation to be non-null, which CanLoot ensures. Stamping today's date makes CanLoot
// refuse this province afterwards.
void CUnit::Loot()
{
    if (CCountry* const pOwner = CountryOfCurrentGame(m_Owner))
    {
        pOwner->AddIncome(INCOME_TAX, m_pLocation->GetBaseTax());
    }
    m_pLocation->SetLooted(CCurrentGameState::Today());
}

void CUnit::ApplyAttrition()
{
    // The draw is taken before the early returns, so every call consumes one random number whether
    // or not attrition applies.
    uint32_t const r = static_cast<uint32_t>(CRandom::GetInteger(9104));
    if (InCombat() || m_Owner.IsTag("PIR"))
    {
        return;
    }
    CFixedPoint level = GetAttritionLevel();
    // An army without supply that can loot takes only half the level this month.
    if (!HasSupply() && CanLoot())
    {
        Loot();
        level = level / CFixedPoint(2);
    }
    // Strength runs on a scale where 1 is full, so a level of 3 removes 0.03 from each regiment.
    CFixedPoint const factor = level * CFixedPoint(0.01f);
    if (factor <= CFixedPoint(0))
    {
        return;
    }
    // A ship is hit only when (r times its ID) modulo 10 is below the truncated level. Level 3.6
    // gives a threshold of 3, so digits 0 to 2 are hit, roughly 3 ships in 10. The unsigned
    // product wraps, which keeps the modulo well defined.
    int32_t const threshold = level.GetTruncated();
    bool sunk = false;
    CList<CSubUnit*> gone;
    // Regiments always lose the factor and are never removed here. Ships below 0.01 are only
    // collected at this point, so the subunit list is not changed while it is being iterated.
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        if (pSubUnit->IsRegiment())
        {
            pSubUnit->SetStrength(pSubUnit->GetStrength() - factor);
        }
        else if (pSubUnit->IsShip())
        {
            uint32_t const product = r * pSubUnit->GetID().GetID();
            if (static_cast<int64_t>(product % 10u) < threshold)
            {
                pSubUnit->SetStrength(pSubUnit->GetStrength() - factor);
                if (pSubUnit->GetStrength() < CFixedPoint(0.01f))
                {
                    gone.Append(pSubUnit);
                }
            }
        }
    }
    // Each sunk ship leaves this unit and any AI unit that has it earmarked before it is deleted,
    // so neither unit keeps a dangling pointer.
    for (CSubUnit* pSubUnit : gone)
    {
        sunk = true;
        RemoveSubUnit(pSubUnit);
        if (CUnit* const pEarmarked = pSubUnit->GetAIUnit())
        {
            pEarmarked->RemoveAISubUnit(pSubUnit);
        }
        delete pSubUnit;
    }
    if (CCountry const* const pOwner = sunk ? CountryOfCurrentGame(m_Owner) : nullptr;
        pOwner != nullptr && m_pLocation != nullptr)
    {
        worldnews::TellShipsSunk(*pOwner, *m_pLocation, gone.GetCount());
    }
    // Only a unit emptied by sinking is disbanded here; regiments at zero strength do not trigger
    // this. The leader goes back to the country and the unit is deleted on the next update rather
    // than now, because this object is still in use.
    if (sunk && GetNumSubUnits() == 0)
    {
        if (HasLeader())
        {
            CLeader* const pLeader = m_pLeader;
            if (CCountry* const pOwner = CountryOfCurrentGame(m_Owner))
            {
                pOwner->RemoveLeader(pLeader);
            }
            SetLeader(nullptr);
        }
        if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
        {
            pGame->DeleteUnitNextUpdate(this);
        }
    }
}

// This is the share of full strength each regiment may regain per month: REINFORCE_RATE times the
// land maintenance slider, or 0 without an owner.
CFixedPoint CArmy::GetMonthlyManpowerForReinforcement() const
{
    CCountry const* const pOwner = CountryOfCurrentGame(GetCountry());
    return pOwner != nullptr ? Define(CDefines::REINFORCE_RATE) * pOwner->GetLandMaintenanceSlider() : CFixedPoint(0);
}

// Each regiment gains the smaller of the monthly rate and what it is missing. Mercenaries refill
// without manpower and are not counted in the result. Other regiments are also capped by the pool,
// which shrinks as it is spent only when apply is true. Example: rate 0.1, strengths 0.95 and 0.5,
// pool 0.08. The first gains 0.05, leaving 0.03, and the second gains 0.03.
CFixedPoint CArmy::ReinforceAndRepair(bool apply)
{
    CCountry* const pOwner = CountryOfCurrentGame(GetCountry());
    if (pOwner == nullptr)
    {
        return CFixedPoint(0);
    }
    CFixedPoint const m = GetMonthlyManpowerForReinforcement();
    CFixedPoint used;
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        if (!pSubUnit->IsRegiment())
        {
            continue;
        }
        CFixedPoint add = m;
        CFixedPoint const missing = CFixedPoint(1) - pSubUnit->GetStrength();
        if (add > missing)
        {
            add = missing;
        }
        if (!pSubUnit->IsMercenary())
        {
            if (add > pOwner->GetManpower())
            {
                add = pOwner->GetManpower();
            }
            used += add;
            if (apply)
            {
                pOwner->AddManpower(CFixedPoint(0) - add);
            }
        }
        if (apply)
        {
            pSubUnit->SetStrength(pSubUnit->GetStrength() + add);
        }
    }
    return used;
}

CFixedPoint CArmy::GetManpowerUsageAt(CFixedPoint manpower) const
{
    CFixedPoint const m = GetMonthlyManpowerForReinforcement();
    CFixedPoint used;
    for (CSubUnit const* pSubUnit : GetSubUnits())
    {
        if (!pSubUnit->IsRegiment() || pSubUnit->IsMercenary())
        {
            continue;
        }
        CFixedPoint add = m;
        CFixedPoint const missing = CFixedPoint(1) - pSubUnit->GetStrength();
        if (add > missing)
        {
            add = missing;
        }
        if (add > manpower)
        {
            add = manpower;
        }
        used += add;
    }
    return used;
}

CFixedPoint CArmy::GetManpowerUsage()
{
    CCountry const* const pOwner = CountryOfCurrentGame(GetCountry());
    return pOwner != nullptr ? GetManpowerUsageAt(pOwner->GetManpower()) : CFixedPoint(0);
}

// Sums the missing strength of every subunit, mercenaries included.
CFixedPoint CArmy::GetManpowerNeed() const
{
    CFixedPoint need;
    for (CSubUnit const* pSubUnit : GetSubUnits())
    {
        need += CFixedPoint(1) - pSubUnit->GetStrength();
    }
    return need;
}

CFixedPoint CArmy::GetNonMercManpowerNeed() const
{
    CFixedPoint need;
    for (CSubUnit const* pSubUnit : GetSubUnits())
    {
        if (!pSubUnit->IsMercenary())
        {
            need += CFixedPoint(1) - pSubUnit->GetStrength();
        }
    }
    return need;
}

// Repairs only in a province with a port, adding REPAIR_RATE times the naval maintenance slider to
// every subunit. It always returns 0 because repair draws no manpower, and the apply flag is
// ignored.
CFixedPoint CNavy::ReinforceAndRepair(bool)
{
    CCountry const* const pOwner = CountryOfCurrentGame(GetCountry());
    if (pOwner == nullptr || GetLocation() == nullptr || !GetLocation()->HasPort())
    {
        return CFixedPoint(0);
    }
    CFixedPoint const repair = Define(CDefines::REPAIR_RATE) * pOwner->GetNavalMaintenanceSlider();
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        pSubUnit->SetStrength(pSubUnit->GetStrength() + repair);
    }
    return CFixedPoint(0);
}

// Each subunit adds its size modifier times strength, truncated. Totals of 1000 or more get one
// thousands separator, so 12345 men reads "12,345" and 999 reads "999".
CString CArmy::GetVisualStrength() const
{
    int32_t men = 0;
    for (CSubUnit const* pSubUnit : GetSubUnits())
    {
        men += (pSubUnit->GetSizeModifier() * pSubUnit->GetStrength()).GetTruncated();
    }
    char text[32];
    if (men < 1000)
    {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(men));
    }
    else
    {
        std::snprintf(text, sizeof(text), "%d,%03d", static_cast<int>(men / 1000), static_cast<int>(men % 1000));
    }
    return CString(text);
}

// A fleet's strength text is its number of subunits.
CString CNavy::GetVisualStrength() const
{
    return CString(static_cast<int>(GetNumSubUnits()));
}
