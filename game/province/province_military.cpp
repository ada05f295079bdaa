// CProvince: battles and sieges, blockade, garrison, the units standing in the province and what it can recruit.
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/messages/message.h"
#include "game/military/combat.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
CRZ5Idler* Idler()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Null when no game state exists; the selection helpers then do nothing.
    return pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
}

bool IsLand(CProvince const& province)
{
    // A province without a template counts as not land.
    return province.GetTemplate() != nullptr && province.GetTemplate()->IsLand();
}

// A fleet may blockade a province when its country is the province owner's enemy.
bool MayBlockade(CUnit const& unit, CProvince const& province)
{
    if (!unit.IsNavy())
    {
        return false;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    return pOwner != nullptr && pOwner->IsEnemy(unit.GetCountry());
}

// The sum of the seven combat values by which the recruitment list is ordered.
int32_t CombatSum(CSubUnitDefinition const* pType)
{
    // Every value weighs the same, e.g. 1+2+2+3+3+1+1 = 13.
    return pType->GetManeuver() + pType->GetOffensiveMorale() + pType->GetDefensiveMorale() +
           pType->GetOffensiveFire() + pType->GetDefensiveFire() + pType->GetOffensiveShock() +
           pType->GetDefensiveShock();
}

bool IsValidType(CSubUnitDefinition const* pType)
{
    return pType != nullptr && pType->IsValid();
}

// The first unit of the country among the units of one side of a combat.
CUnit* FirstUnitOf(CCombatant const& side, CCountryTag const& tag)
{
    // Compares by id and returns the first match in the side's order, or null if none.
    for (CUnit* pUnit : side.GetUnits())
    {
        if (pUnit != nullptr && pUnit->GetCountry().GetID() == tag.GetID())
        {
            return pUnit;
        }
    }
    return nullptr;
}

void SelectProvinceView(CRZ5Idler& idler, CProvince& province)
{
    idler.DeselectAll();
    idler.CenterToProvince(&province);
}
} // namespace

// Battles and sieges

void CProvince::SetCombat(std::shared_ptr<CCombat> const& pCombat)
{
    // Only the first combat is kept: while the weak pointer still refers to a live combat, later
    // calls are ignored. The province does not keep the combat alive.
    if (m_Battle.expired())
    {
        m_Battle = pCombat;
    }
}

void CProvince::ResetCombat()
{
    m_Battle.reset();
}

CCountryTag CProvince::GetAreaController() const
{
    // While a siege is live, the country of its first non-null attacking unit controls the area.
    // Otherwise, and for a siege with no units, the real controller does.
    std::shared_ptr<CCombat> const pSiege = m_Siege.lock();
    if (pSiege != nullptr)
    {
        for (CUnit const* pUnit : pSiege->GetAttacker().GetUnits())
        {
            if (pUnit != nullptr)
            {
                return pUnit->GetCountry();
            }
        }
    }
    return m_Controller;
}

void CProvince::SetSiege(std::shared_ptr<CCombat> const& pSiege)
{
    // The area controller is read before and after the change, so owner and allied areas are told
    // only when it actually moves.
    CCountryTag const before = GetAreaController();
    m_Siege = pSiege;
    // Rebuilt because the under-siege static modifier depends on GetSiege.
    CalculateModifier();
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->SetFlagRefresh(true);
    }
    CCountryTag const after = GetAreaController();
    if (after.GetID() != before.GetID())
    {
        COwnerArea::NotifyControllerChanged(this, after, before);
        // Allied areas are rebuilt only once owner areas exist.
        if (COwnerArea::IsBuilt())
        {
            CAlliedArea::RebuildAlliedAreas();
        }
    }
}

void CProvince::ResetSiege()
{
    CCountryTag const before = GetAreaController();
    m_Siege.reset();
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->SetFlagRefresh(true);
    }
    CCountryTag const after = GetAreaController();
    if (after.GetID() != before.GetID())
    {
        COwnerArea::NotifyControllerChanged(this, after, before);
        if (COwnerArea::IsBuilt())
        {
            CAlliedArea::RebuildAlliedAreas();
        }
    }
}

void CProvince::SelectCombat(CCountryTag const& tag, bool attackerSide)
{
    CRZ5Idler* const pIdler = Idler();
    if (pIdler == nullptr)
    {
        return;
    }
    // With no live battle this centers on the province. Otherwise it looks for the tag's unit
    // first on the chosen side, then on the other, and centers on that unit's location.
    std::shared_ptr<CCombat> const pBattle = m_Battle.lock();
    if (pBattle == nullptr)
    {
        SelectProvinceView(*pIdler, *this);
        return;
    }
    CCombatant const& first = attackerSide ? pBattle->GetAttacker() : pBattle->GetDefender();
    CCombatant const& second = attackerSide ? pBattle->GetDefender() : pBattle->GetAttacker();
    CUnit* pUnit = FirstUnitOf(first, tag);
    if (pUnit == nullptr)
    {
        pUnit = FirstUnitOf(second, tag);
    }
    if (pUnit == nullptr)
    {
        return;
    }
    pIdler->DeselectAll();
    pIdler->CenterToProvince(pUnit->GetLocation());
}

void CProvince::SelectSiege(CCountryTag const& tag, bool besieger)
{
    CRZ5Idler* const pIdler = Idler();
    if (pIdler == nullptr)
    {
        return;
    }
    std::shared_ptr<CCombat> const pSiege = m_Siege.lock();
    // For the defending side, or a siege already over, the map just centers on this province.
    if (pSiege == nullptr || !besieger)
    {
        SelectProvinceView(*pIdler, *this);
        return;
    }
    // For the besieger only the selection is cleared; the view is not moved.
    if (FirstUnitOf(pSiege->GetAttacker(), tag) != nullptr)
    {
        pIdler->DeselectAll();
    }
}

void CProvince::MessageSelectCombat(CMessage const& message)
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // Does nothing unless a local player is set. If the player is the message's first tag,
    // selection runs with the flag true; if the second, with false; if neither, nothing happens.
    if (pGame == nullptr || !CMessage::IsTagSet(pGame->GetPlayer()))
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    if (message.GetTagOne() == player)
    {
        SelectCombat(player, true);
    }
    else if (message.GetTagTwo() == player)
    {
        SelectCombat(player, false);
    }
}

void CProvince::MessageSelectSiege(CMessage const& message)
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !CMessage::IsTagSet(pGame->GetPlayer()))
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    if (message.GetTagOne() == player)
    {
        SelectSiege(player, true);
    }
    else if (message.GetTagTwo() == player)
    {
        SelectSiege(player, false);
    }
}

// Blockade

void CProvince::UpdateBlockade()
{
    // Provinces without a port are never blockaded.
    if (!HasPort())
    {
        m_bBlockaded = false;
        return;
    }
    int32_t nShips = 0;
    // Sub-units of every enemy fleet in the port's sea zone are summed, and a single ship is
    // enough.
    if (CProvince* const pSea = ProvinceOfCurrentGame(m_pPort->GetSeaZone()))
    {
        for (CUnit const* pUnit : pSea->GetUnits())
        {
            if (pUnit != nullptr && MayBlockade(*pUnit, *this))
            {
                nShips += pUnit->GetNumSubUnits();
            }
        }
    }
    m_bBlockaded = nShips >= 1;
    if (CCountry* const pOwner = CountryOfCurrentGame(m_Owner))
    {
        // The owner's blockaded share is recalculated after every update, whether or not the flag
        // changed.
        pOwner->CalcBlockadedPercent();
    }
}

void CProvince::UpdateAllBlockade(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        return;
    }
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
        {
            pProvince->UpdateBlockade();
        }
    }
}

void CProvince::UpdateAdjacentBlockades()
{
    // Only sea provinces reach their neighbours. Fleets entering or leaving a sea zone can change
    // the blockade of each adjacent province.
    if (m_pTemplate == nullptr || m_pTemplate->IsLand())
    {
        return;
    }
    for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
    {
        if (CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo))
        {
            pNeighbour->UpdateBlockade();
        }
    }
}

bool CProvince::HasShipsInPort() const
{
    if (!HasPort())
    {
        return false;
    }
    int32_t nSize = 0;
    // Sums sub-units over the port's units, so an empty port or units with no sub-units count as
    // no ships.
    for (CUnit const* pUnit : *m_pPort)
    {
        nSize += pUnit != nullptr ? pUnit->GetNumSubUnits() : 0;
    }
    return !m_pPort->IsEmpty() && nSize > 0;
}

// Garrison

void CProvince::SetGarrison(CFixedPoint value)
{
    // The value is clamped to the range from 0 to fort level times garrison per level. E.g. fort 2
    // at 1000 per level caps at 2000.
    CFixedPoint const full =
        CFixedPoint(GetFortLevel()) * CDefines::AccessInstance()->GetValue(CDefines::GARRISON_PER_FORT_LEVEL);
    if (value > full)
    {
        value = full;
    }
    m_Garrison = value < CFixedPoint() ? CFixedPoint() : value;
}

void CProvince::InitGarrison()
{
    // Fills the garrison to the full value for the current fort level.
    m_Garrison =
        CFixedPoint(GetFortLevel()) * CDefines::AccessInstance()->GetValue(CDefines::GARRISON_PER_FORT_LEVEL);
}

bool CProvince::NeedWaitForGarrison(CCountryTag const& tag) const
{
    // Only the controller waits, and only while the garrison is at half or less.
    if (tag.GetID() != m_Controller.GetID())
    {
        return false;
    }
    return GetGarrisonFraction() <= CFixedPoint(fixed().SetUnderlyingValue(500));
}

// Units

void CProvince::AddUnit(CUnit* pUnit)
{
    // Null and duplicate units are ignored, so a unit is listed at most once.
    if (pUnit == nullptr || m_Units.Find(pUnit).IsValid())
    {
        return;
    }
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->AddToStack(pUnit);
    }
    bool const bLand = IsLand(*this);
    // A fleet in a land province enters its port, if there is one, and goes to the end of both
    // lists. Adjacent blockades are not refreshed in this case.
    if (pUnit->IsNavy() && bLand)
    {
        if (m_pPort != nullptr)
        {
            m_pPort->Enter(pUnit);
        }
        m_Units.Append(pUnit);
        m_VisibleUnits.Append(pUnit);
        return;
    }
    // An army in a sea province is appended the same way, also without a blockade refresh.
    if (pUnit->IsArmy() && m_pTemplate != nullptr && !bLand)
    {
        m_Units.Append(pUnit);
        m_VisibleUnits.Append(pUnit);
        return;
    }
    CRZ5Idler* const pIdler = Idler();
    // Otherwise the local player's units are inserted rather than appended to the visible list,
    // others are appended, and neighbouring blockades are refreshed.
    if (pIdler != nullptr && pUnit->GetCountry().GetID() == pIdler->GetPlayer().GetID())
    {
        m_VisibleUnits.Insert(pUnit);
    }
    else
    {
        m_VisibleUnits.Append(pUnit);
    }
    m_Units.Append(pUnit);
    UpdateAdjacentBlockades();
}

void CProvince::RemoveUnit(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return;
    }
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->RemoveFromStack(pUnit);
    }
    // A unit on its way out (its destructor) no longer answers as a fleet: the
    // port lets go of it whatever it is.
    if (m_pPort != nullptr)
    {
        m_pPort->Leave(pUnit);
    }
    m_Units.Remove(pUnit);
    m_VisibleUnits.Remove(pUnit);
    UpdateAdjacentBlockades();
}

void CProvince::ToggleInStack(CUnit* pUnit)
{
    // Moves the unit to the place Insert gives, as AddUnit does for the local player's units; on a
    // unit not in the list this adds it.
    m_VisibleUnits.Remove(pUnit);
    m_VisibleUnits.Insert(pUnit);
}

void CProvince::ToggleFriendlyInStack(CUnit* pUnit)
{
    // Only units already visible are moved, so this never adds a unit.
    if (m_VisibleUnits.Find(pUnit).IsValid())
    {
        ToggleInStack(pUnit);
    }
}

void CProvince::AddMovingAvatar(CRZ5MovingSmallAvatar* pAvatar)
{
    m_MovingAvatars.Append(pAvatar);
}

void CProvince::RemoveMovingAvatar(CRZ5MovingSmallAvatar* pAvatar)
{
    m_MovingAvatars.Remove(pAvatar);
}

bool CProvince::IsUnitBuildable(CSubUnitDefinition const* pType) const
{
    if (!IsValidType(pType))
    {
        return false;
    }
    // Land types come from the preferred infantry, cavalry and artillery of any core's country.
    // Ship types come only from the owner's preferred ships, and here without a port check.
    for (CCountryTag const& core : m_Cores)
    {
        CCountry const* const pCountry = CountryOfCurrentGame(core);
        if (pCountry == nullptr)
        {
            continue;
        }
        for (SubUnitType const kind : {SUBUNIT_INFANTRY, SUBUNIT_CAVALRY, SUBUNIT_ARTILLERY})
        {
            if (pCountry->GetSubunitTypePreferred(kind) == pType)
            {
                return true;
            }
        }
    }
    if (CCountry const* const pOwner = CountryOfCurrentGame(m_Owner))
    {
        for (SubUnitType const kind : {SUBUNIT_BIG_SHIP, SUBUNIT_LIGHT_SHIP, SUBUNIT_GALLEY, SUBUNIT_TRANSPORT})
        {
            if (pOwner->GetSubunitTypePreferred(kind) == pType)
            {
                return true;
            }
        }
    }
    return false;
}

CList<CSubUnitDefinition const*> CProvince::GetBuildableUnits() const
{
    // Candidates ascending by combat sum; among equal sums, later ones nearer the tail.
    CList<CSubUnitDefinition const*> sorted;
    // One list per land kind, indexed by the SubUnitType value, so these three kinds must have the
    // values 0 to 2.
    CList<CSubUnitDefinition const*> taken[3];
    for (CCountryTag const& core : m_Cores)
    {
        CCountry const* const pCountry = CountryOfCurrentGame(core);
        if (pCountry == nullptr)
        {
            continue;
        }
        for (SubUnitType const kind : {SUBUNIT_INFANTRY, SUBUNIT_CAVALRY, SUBUNIT_ARTILLERY})
        {
            CSubUnitDefinition const* const pType = pCountry->GetSubunitTypePreferred(kind);
            if (!IsValidType(pType) || taken[kind].Find(pType).IsValid())
            {
                continue;
            }
            taken[kind].Append(pType);
            // Insertion from the tail walks back past larger sums and inserts after the first sum
            // that is not larger, so equal sums keep their arrival order. E.g. sums 5, 9, then 7
            // give 5, 7, 9.
            auto position = sorted.GetTail();
            while (position.IsValid() && CombatSum(*position) > CombatSum(pType))
            {
                --position;
            }
            sorted.InsertAfter(pType, position);
        }
    }
    CList<CSubUnitDefinition const*> result;
    bool seen[3] = {false, false, false};
    // Walks from the strongest down. Once nMaxUnits are taken, each further candidate replaces the
    // current tail until all three kinds have appeared, then the walk stops. E.g. max 2 with
    // infantry 9, infantry 8, cavalry 5 gives infantry 9 and cavalry 5.
    for (auto position = sorted.GetTail(); position.IsValid(); --position)
    {
        CSubUnitDefinition const* const pType = *position;
        if (result.GetCount() >= nMaxUnits)
        {
            if (seen[0] && seen[1] && seen[2])
            {
                break;
            }
            result.RemoveTail();
        }
        result.Append(pType);
        // The kind read from the type marks which of the three kinds has been taken; other values
        // are ignored.
        int32_t const kind = static_cast<int32_t>(pType->GetType());
        if (kind >= 0 && kind < 3)
        {
            seen[kind] = true;
        }
    }
    return result;
}

CList<CSubUnitDefinition const*> CProvince::GetBuildableShips() const
{
    CList<CSubUnitDefinition const*> ships;
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    if (pOwner == nullptr || !HasPort())
    {
        return ships;
    }
    // One preferred type per ship kind in this fixed order; duplicates are not removed.
    for (SubUnitType const kind : {SUBUNIT_BIG_SHIP, SUBUNIT_LIGHT_SHIP, SUBUNIT_GALLEY, SUBUNIT_TRANSPORT})
    {
        CSubUnitDefinition const* const pType = pOwner->GetSubunitTypePreferred(kind);
        if (IsValidType(pType))
        {
            ships.Append(pType);
        }
    }
    return ships;
}

bool CProvince::IsFrontProvince(bool withUnits) const
{
    // False for unowned provinces, provinces without a template, and provinces whose controller is
    // unknown.
    if (!m_Owner.IsValid() || m_pTemplate == nullptr)
    {
        return false;
    }
    CCountry const* const pController = CountryOfCurrentGame(m_Controller);
    if (pController == nullptr)
    {
        return false;
    }
    for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
    {
        CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
        // Only passable land neighbours count, and with withUnits only those holding units. A
        // neighbour whose controller the controller is at war with makes this a front.
        if (adjacency.m_eType == ADJACENCY_IMPASSABLE || pNeighbour == nullptr || pNeighbour->m_pTemplate == nullptr ||
            !pNeighbour->m_pTemplate->IsLand())
        {
            continue;
        }
        if (withUnits && pNeighbour->m_Units.IsEmpty())
        {
            continue;
        }
        if (pController->IsEnemy(pNeighbour->m_Controller))
        {
            return true;
        }
    }
    return false;
}
