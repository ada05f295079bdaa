// The commands that organise a country's forces: disbanding a unit or one of
// its regiments or ships, merging and reinforcing units, moving a sub-unit
// into another unit, and renaming units and sub-units.
#include <cstddef>
#include <cstdint>

#include "engine/system/log.h"
#include "engine/core/random.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The owner of the unit, when it is a country of the game.
CCountry* UnitOrganisationOwnerOf(CUnit const* pUnit)
{
    // A null unit gives null without a lookup. Otherwise the tag lookup decides, so a unit whose
    // tag names no country of the current game has no owner, and every command below treats it as
    // invalid.
    return pUnit != nullptr ? CountryOfCurrentGame(pUnit->GetCountry()) : nullptr;
}

// Two invalid tags never match, even with equal ids, so anything without a country is never of the
// same country as anything else.
bool SameCountry(CCountryTag const& first, CCountryTag const& second)
{
    return first.IsValid() && second.IsValid() && first.GetID() == second.GetID();
}

// The sub-unit's unit, when the sub-unit is one of its own country's.
CUnit* UnitOf(CSubUnit const* pSubUnit)
{
    CUnit* const pUnit = pSubUnit != nullptr ? pSubUnit->GetUnit() : nullptr;
    // The sub-unit's back pointer is not enough: the unit must also list the sub-unit and share
    // its country. Otherwise callers get null and treat the sub-unit as having no unit.
    if (pUnit == nullptr || !pUnit->IsSubUnit(const_cast<CSubUnit*>(pSubUnit)) ||
        !SameCountry(pUnit->GetCountry(), pSubUnit->GetCountry()))
    {
        return nullptr;
    }
    return pUnit;
}

// The listed units, each resolved; false when one of them is gone or listed
// twice, or when they are not all of the one country or all of one kind.
bool ResolveAll(CList<CRef<CUnit>> const& references, CList<CUnit*>& units)
{
    for (CRef<CUnit> const& reference : references)
    {
        CUnit* const pUnit = reference.GetPtr();
        // Find on the growing list catches a unit listed twice. For references A, B, A the third
        // entry is found and the whole list is refused. A caller must pass an empty list, since
        // entries already in it count as duplicates.
        if (pUnit == nullptr || UnitOrganisationOwnerOf(pUnit) == nullptr || units.Find(pUnit).IsValid())
        {
            return false;
        }
        // Each unit is compared only with the first one accepted. Every accepted unit passed the
        // same test, so all of them share the first unit's country and its army-or-navy kind.
        if (!units.IsEmpty())
        {
            CUnit const* const pFirst = *units.GetHead();
            if (!SameCountry(pFirst->GetCountry(), pUnit->GetCountry()) || pFirst->IsArmy() != pUnit->IsArmy())
            {
                return false;
            }
        }
        units.Append(pUnit);
    }
    // An empty reference list resolves to no units and is refused, which lets the IsValid callers
    // take GetTail without a check.
    return !units.IsEmpty();
}

// The acting country comes from the last entry alone. If that last reference has gone, the result
// is the invalid tag, even when earlier units remain.
CCountryTag OwnerOfLast(CList<CRef<CUnit>> const& references)
{
    if (references.IsEmpty())
    {
        return CCountryTag();
    }
    CUnit const* const pLast = references.GetTail()->GetPtr();
    return pLast != nullptr ? pLast->GetCountry() : CCountryTag();
}

bool IsSeaProvince(CProvince const* pProvince)
{
    // A province without a template counts as not sea, so a disband there keeps the leader on the
    // unit.
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && !pProvince->GetTemplate()->IsLand();
}

// The bytes the text renderer reads as format codes.
constexpr unsigned char FORMAT_CODES[] = { 0xA3, 0xA4, 0xA7 };
} // namespace

bool IsAcceptableName(CString const& name)
{
    // Lengths above MAX_NAME_LENGTH are refused before any byte is read.
    if (name.GetSize() < 0 || name.GetSize() > MAX_NAME_LENGTH)
    {
        return false;
    }
    char const* const pText = name.GetCharPtr();
    for (int32_t i = 0; i < name.GetSize(); ++i)
    {
        // Bytes are compared unsigned, so values from 0x80 up are not taken for control bytes.
        // Bytes below 0x20, DEL and the double quote are refused along with the format codes.
        auto const byte = static_cast<unsigned char>(pText[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '"')
        {
            return false;
        }
        for (unsigned char const code : FORMAT_CODES)
        {
            if (byte == code)
            {
                return false;
            }
        }
    }
    return true;
}

// Disbanding a unit

CDisbandCommand::CDisbandCommand(CUnit* pUnit)
    : m_Unit(pUnit)
{
}

CCountryTag CDisbandCommand::GetActingCountry() const
{
    CUnit const* const pUnit = m_Unit.GetPtr();
    return pUnit != nullptr ? pUnit->GetCountry() : CCountryTag();
}

bool CDisbandCommand::IsValid() const
{
    CUnit const* const pUnit = m_Unit.GetPtr();
    CCountry const* const pOwner = UnitOrganisationOwnerOf(pUnit);
    // The owner's rule check decides, and a unit without an owner country never passes.
    return pOwner != nullptr && pOwner->CanDisbandUnit(pUnit);
}

void CDisbandCommand::Execute()
{
    CUnit* const pUnit = m_Unit.GetPtr();
    CCountry* const pOwner = UnitOrganisationOwnerOf(pUnit);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Execute checks again for a gone unit or a missing game state, and does nothing in either
    // case.
    if (pOwner == nullptr || pGame == nullptr)
    {
        return;
    }
    // Only the player's own country is told, through a message that zooms to the unit's location.
    // The messenger title depends on whether the unit is a navy.
    if (SameCountry(pUnit->GetCountry(), pGame->GetPlayer()))
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values = pOwner->GetStandardMessageList();
        values.Append(CMessageValue(CString("UNIT"), pUnit->GetName()));
        values.Append(CMessageValue(CString("MESSENGER"),
                                    handler.GetLocalizedTitle(CString(pUnit->IsNavy() ? "MESSAGE_HEAD_MARS" : "MESSAGE_HEAD_ADM"))));
        handler.DoMessage(handler.MakeMessage("DISBAND", values, pOwner->GetCountryTag(), pUnit->GetLocation(), CCountryTag()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
    // The leader is read before DeleteUnit. At sea it is removed from the owner and detached
    // first; elsewhere it stays on the unit as the unit is deleted.
    CLeader* const pLeader = pUnit->GetLeader();
    if (IsSeaProvince(pUnit->GetLocation()) && pUnit->HasLeader())
    {
        pOwner->RemoveLeader(pLeader);
        pUnit->SetLeader(nullptr);
    }
    // DeleteUnit comes last, since pUnit is not used after it.
    pGame->DeleteUnit(pUnit);
}

// Disbanding a regiment or ship

CDisbandRegimentCommand::CDisbandRegimentCommand(CSubUnit* pSubUnit)
    : m_SubUnit(pSubUnit)
{
}

CCountryTag CDisbandRegimentCommand::GetActingCountry() const
{
    // The acting country is the unit's, not the sub-unit's own tag, so a sub-unit outside a
    // consistent unit gives the invalid tag.
    CUnit const* const pUnit = UnitOf(m_SubUnit.GetPtr());
    return pUnit != nullptr ? pUnit->GetCountry() : CCountryTag();
}

bool CDisbandRegimentCommand::IsValid() const
{
    CUnit const* const pUnit = UnitOf(m_SubUnit.GetPtr());
    // A regiment cannot be disbanded while its unit fights or besieges. Unlike the whole-unit
    // disband, no country rule is asked.
    return UnitOrganisationOwnerOf(pUnit) != nullptr && !pUnit->InCombat() && !pUnit->InSiege();
}

void CDisbandRegimentCommand::Execute()
{
    CSubUnit* const pSubUnit = m_SubUnit.GetPtr();
    CUnit* const pUnit = UnitOf(pSubUnit);
    if (pUnit == nullptr)
    {
        return;
    }
    // The sub-unit leaves its unit, and any AI unit that earmarked it, before it is deleted, so
    // neither keeps a pointer to it. The unit stays even when this was its last sub-unit.
    pUnit->RemoveSubUnit(pSubUnit);
    if (CUnit* const pEarmarked = pSubUnit->GetAIUnit())
    {
        pEarmarked->RemoveAISubUnit(pSubUnit);
    }
    delete pSubUnit;
}

// Merging units

CMergeCommand::CMergeCommand(CList<CUnit*> const& units)
{
    // Order is kept, because the first unit still present at execution becomes the merge target.
    for (CUnit* pUnit : units)
    {
        m_Units.Append(CRef<CUnit>(pUnit));
    }
}

CCountryTag CMergeCommand::GetActingCountry() const
{
    return OwnerOfLast(m_Units);
}

bool CMergeCommand::IsValid() const
{
    CList<CUnit*> units;
    if (!ResolveAll(m_Units, units))
    {
        return false;
    }
    // After ResolveAll every unit shares one country, so the owner of the tail stands for all of
    // them.
    CCountry const* const pOwner = UnitOrganisationOwnerOf(*units.GetTail());
    return pOwner != nullptr && pOwner->CanMergeUnits(units);
}

void CMergeCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    // The target is the first reference that still resolves. Gone units are skipped, so the target
    // can be a later unit than the first one listed.
    CUnit* pTarget = nullptr;
    for (CRef<CUnit> const& reference : m_Units)
    {
        CUnit* const pSource = reference.GetPtr();
        if (pSource == nullptr)
        {
            continue;
        }
        if (pTarget == nullptr)
        {
            pTarget = pSource;
            continue;
        }
        // A unit listed twice, or one of another kind, is never merged into
        // the target: that would empty the target or mix armies and fleets.
        if (pSource == pTarget || pSource->IsArmy() != pTarget->IsArmy())
        {
            continue;
        }
        // Sub-units move one at a time from the head until the source is empty. RemoveSubUnit must
        // take the head out of the list, or the loop would not end.
        while (!pSource->GetSubUnits().IsEmpty())
        {
            CSubUnit* const pSubUnit = *pSource->GetSubUnits().GetHead();
            pSource->RemoveSubUnit(pSubUnit);
            pTarget->AddSubUnit(pSubUnit);
        }
        CNavy* const pSourceFleet = pSource->GetNavy();
        CNavy* const pTargetFleet = pTarget->GetNavy();
        if (pSourceFleet != nullptr && pTargetFleet != nullptr)
        {
            // The armies on board move to the target fleet and are marked as loaded on it. The
            // list is copied first because the loop removes entries from the original.
            CList<CUnit*> const carried(pSourceFleet->GetUnitsOnBoard());
            for (CUnit* pCarried : carried)
            {
                pSourceFleet->GetUnitsOnBoard().Remove(pCarried);
                pTargetFleet->GetUnitsOnBoard().Append(pCarried);
                if (CArmy* const pArmy = pCarried->GetArmy())
                {
                    pArmy->SetLoadedOn(pTargetFleet);
                }
            }
        }
        CLeader* const pSourceLeader = pSource->GetLeader();
        CLeader* const pTargetLeader = pTarget->GetLeader();
        // The leader with the higher evaluation score ends up on the target; on a tie the target
        // keeps its own. A source leader that loses stays on the source as it is deleted.
        if (pSource->HasLeader() &&
            (!pTarget->HasLeader() || pSourceLeader->GetEvaluationScore() > pTargetLeader->GetEvaluationScore()))
        {
            pSource->SetLeader(nullptr);
            pTarget->SetLeader(pSourceLeader);
        }
        pGame->DeleteUnit(pSource);
    }
}

// Reinforcing units

CReinforceCommand::CReinforceCommand(CList<CUnit*> const& units)
{
    for (CUnit* pUnit : units)
    {
        m_Units.Append(CRef<CUnit>(pUnit));
    }
}

CCountryTag CReinforceCommand::GetActingCountry() const
{
    return OwnerOfLast(m_Units);
}

bool CReinforceCommand::IsValid() const
{
    CList<CUnit*> units;
    if (!ResolveAll(m_Units, units))
    {
        return false;
    }
    CCountry const* const pOwner = UnitOrganisationOwnerOf(*units.GetTail());
    // Reinforcing is only checked here, with the same resolution rules as merging; Execute changes
    // nothing.
    return pOwner != nullptr && pOwner->CanReinforce(units);
}

void CReinforceCommand::Execute()
{
    // The units' monthly update reinforces them; the command only travels.
}

// Moving a regiment or ship into another unit

namespace
{
CUnit* UnitNamed(CID const& identity)
{
    if (identity.IsNull())
    {
        return nullptr;
    }
    // A null identity gives null without a lookup. An object found under the identity that is not
    // a unit also gives null, through the dynamic_cast.
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(identity, CString()));
}
} // namespace

CTransferSubUnitCommand::CTransferSubUnitCommand(CID const& receivingUnit, CSubUnit* pSubUnit, bool clientOnly)
    : m_ReceivingUnit(receivingUnit)
    , m_SubUnit(pSubUnit)
    , m_bClientOnly(clientOnly)
{
}

CCountryTag CTransferSubUnitCommand::GetActingCountry() const
{
    // The acting country is the receiver's. IsValid requires the sub-unit to be of the same
    // country.
    CUnit const* const pReceiver = UnitNamed(m_ReceivingUnit);
    return pReceiver != nullptr ? pReceiver->GetCountry() : CCountryTag();
}

bool CTransferSubUnitCommand::IsValid() const
{
    // A move that only some machines make would part their games for good.
    if (m_bClientOnly)
    {
        return false;
    }
    CUnit const* const pReceiver = UnitNamed(m_ReceivingUnit);
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    // The receiver must belong to a country of the game, and the sub-unit to that same country. A
    // sub-unit without a unit is accepted.
    if (UnitOrganisationOwnerOf(pReceiver) == nullptr || pSubUnit == nullptr ||
        !SameCountry(pSubUnit->GetCountry(), pReceiver->GetCountry()))
    {
        return false;
    }
    // A sub-unit in a unit must be one of that unit's, and the unit of the same country.
    return pSubUnit->GetUnit() == nullptr || UnitOf(pSubUnit) != nullptr;
}

void CTransferSubUnitCommand::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // On the master machine a client-only command stops here.
    if (pGame == nullptr || (m_bClientOnly && pGame->IsMasterMachine()))
    {
        return;
    }
    CUnit* const pReceiver = UnitNamed(m_ReceivingUnit);
    CCountry* const pOwner = UnitOrganisationOwnerOf(pReceiver);
    if (pOwner == nullptr)
    {
        return;
    }
    bool moved = false;
    {
        // The CForbiddenZone guard covers only the move. Its scope closes before the combat
        // manager is told.
        CForbiddenZone const noDraws;
        CSubUnit* const pSubUnit = m_SubUnit.GetPtr();
        // A sub-unit already in the receiver is not moved, and the owner's rule check has the last
        // word.
        if (pSubUnit != nullptr && pSubUnit->GetUnit() != pReceiver && pOwner->CanTransferSubunit(pSubUnit, pReceiver))
        {
            if (CUnit* const pFrom = pSubUnit->GetUnit())
            {
                pFrom->RemoveSubUnit(pSubUnit);
            }
            pReceiver->AddSubUnit(pSubUnit);
            moved = true;
        }
    }
    // Only a receiver that has just got its first sub-unit and is not besieging is announced at
    // its location. A receiver that held two regiments and gets a third is not announced.
    if (moved && !m_bClientOnly && !pReceiver->InSiege() && pReceiver->GetNumSubUnits() == 1)
    {
        pGame->AccessCombatManager().NewUnitArrived(pReceiver, pReceiver->GetLocation());
    }
}

// Renaming

CRenameUnitCommand::CRenameUnitCommand(CUnit* pUnit, CString const& name)
    : m_Unit(pUnit)
    , m_Name(name)
{
}

CCountryTag CRenameUnitCommand::GetActingCountry() const
{
    CUnit const* const pUnit = m_Unit.GetPtr();
    return pUnit != nullptr ? pUnit->GetCountry() : CCountryTag();
}

bool CRenameUnitCommand::IsValid() const
{
    // The name is checked here; Execute then sets it without checking again.
    return UnitOrganisationOwnerOf(m_Unit.GetPtr()) != nullptr && IsAcceptableName(m_Name);
}

void CRenameUnitCommand::Execute()
{
    if (CUnit* const pUnit = m_Unit.GetPtr())
    {
        pUnit->SetName(m_Name);
    }
}

CRenameSubUnitCommand::CRenameSubUnitCommand(CSubUnit* pSubUnit, CString const& name)
    : m_SubUnit(pSubUnit)
    , m_Name(name)
{
}

CCountryTag CRenameSubUnitCommand::GetActingCountry() const
{
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    return pSubUnit != nullptr ? pSubUnit->GetCountry() : CCountryTag();
}

bool CRenameSubUnitCommand::IsValid() const
{
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    // Only the sub-unit's own country is checked; it need not be in a unit.
    return pSubUnit != nullptr && CountryOfCurrentGame(pSubUnit->GetCountry()) != nullptr && IsAcceptableName(m_Name);
}

void CRenameSubUnitCommand::Execute()
{
    if (CSubUnit* const pSubUnit = m_SubUnit.GetPtr())
    {
        pSubUnit->SetName(m_Name);
    }
}
