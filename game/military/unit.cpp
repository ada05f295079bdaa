// Armies and fleets: sub-units, location, totals and the save form.
#include "game/military/unit.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/ai/aiagent.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/map.h"
#include "game/military/combat.h"
#include "game/map/provincetemplate.h"
#include "game/rules/technologystatus.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// A unit keeps this name until a saved name is read or SetName replaces it.
char const NO_NAME_DEFINED[] = "NoNameDefined";

// The province of a saved id; null, with a log line, for an id outside the map.
CProvince* ReadProvince(CReader& reader, char const* what)
{
    int id = 0;
    reader.Read(id);
    CMap const* const pMap = CMap::AccessInstance();
    // With no map every id is refused; with 2000 provinces, 1999 is the last id accepted and 2000
    // gives null and a log line.
    if (pMap == nullptr || id < 0 || id >= pMap->GetMaxNumberOfProvinces())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit " << what << " province " << id << " does not exist"
                                                    << std::endl;
        return nullptr;
    }
    return pMap->GetProvince(id);
}

// A block where one value belongs is passed over whole and recorded.
bool RefuseBlock(CReader& reader)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportUnexpected();
        return true;
    }
    return false;
}
} // namespace

// The leader starts as the shared null leader, so m_pLeader is never null and HasLeader and
// WriteMembers dereference it unchecked.
CUnit::CUnit()
    : m_pLeader(CNullLeader::GetNullLeader())
    , m_Name(NO_NAME_DEFINED)
{
}

CUnit::~CUnit()
{
    // The agents that refused the unit forget it (the master's opponents only).
    for (CAIAgent* pAgent : CList<CAIAgent*>(m_RejectingAgents))
    {
        // The loop runs over a copy of the list, so it is not disturbed if RemoveRejection changes
        // m_RejectingAgents.
        pAgent->RemoveRejection(*this);
    }
    if (m_pLocation != nullptr)
    {
        // Leaving the province's unit list keeps the province from holding a pointer to the
        // destroyed unit.
        m_pLocation->RemoveUnit(this);
    }
    // The leader outlives the unit: he no longer commands it.
    SetLeader(nullptr);
    // Earmarks point both ways: neither side may outlive the other.
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // A sub-unit earmarked by some unit (this one or another) is taken out of that unit's view
        // before the sub-unit is deleted below.
        if (CUnit* const pEarmarked = pSubUnit->GetAIUnit())
        {
            pEarmarked->RemoveAISubUnit(pSubUnit);
        }
    }
    for (CSubUnit* pSubUnit : m_AISubUnits)
    {
        // Sub-units of other units earmarked by this one lose their back link, so none points at
        // the destroyed unit.
        pSubUnit->SetAIUnit(nullptr);
    }
    m_AISubUnits.RemoveAll();
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // Deletion comes after the earmarks are cleared, because the loops above still read each
        // sub-unit; RemoveAll then leaves the list empty, holding no deleted pointers.
        delete pSubUnit;
    }
    RemoveAll();
}

bool CUnit::HasLeader() const
{
    return m_pLeader->IsValid();
}

void CUnit::SetLeader(CLeader* pLeader)
{
    // A null or invalid leader both mean the shared null leader.
    CLeader* const pNew = pLeader != nullptr && pLeader->IsValid() ? pLeader : CNullLeader::GetNullLeader();
    CLeader* const pOld = m_pLeader;
    // Nothing changes when the leader is the same and already bound here; the same valid leader
    // whose unit is some other one is bound again below.
    if (pOld == pNew && (!pNew->IsValid() || pNew->GetUnit() == this))
    {
        return;
    }
    // Releasing the old leader gives this unit the null leader through him.
    m_pLeader = CNullLeader::GetNullLeader();
    // The old leader is released only when he still names this unit; a leader already moved
    // elsewhere is left alone.
    if (pOld->IsValid() && pOld->GetUnit() == this)
    {
        pOld->SetUnit(nullptr);
    }
    // Binding takes the new leader from any unit he commanded before.
    if (pNew->IsValid())
    {
        pNew->SetUnit(this);
    }
    // Assigned last, after SetUnit has bound the new leader.
    m_pLeader = pNew;
}

void CUnit::SetCountry(CCountryTag const& owner)
{
    m_Owner = owner;
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // Every sub-unit takes the new owner too, keeping unit and sub-units in step.
        pSubUnit->SetCountry(owner);
    }
}

void CUnit::SetLocation(CProvince* pProvince)
{
    // Same province: no remove and re-add, and the armies on board are not touched.
    if (m_pLocation == pProvince)
    {
        return;
    }
    if (m_pLocation != nullptr)
    {
        m_pLocation->RemoveUnit(this);
    }
    m_pLocation = pProvince;
    if (m_pLocation != nullptr)
    {
        m_pLocation->AddUnit(this);
    }
    // The armies on board follow a fleet; at the end of its path in a port they land.
    CNavy* const pNavy = GetNavy();
    // Armies and units taken off the map stop here; only a fleet with a place carries armies
    // along.
    if (pNavy == nullptr || m_pLocation == nullptr)
    {
        return;
    }
    // Landing needs a land province and an empty path: a fleet that stops in a port unloads, one
    // passing through keeps its armies on board and moves them along.
    bool const landing = m_pLocation->GetTemplate() != nullptr && m_pLocation->GetTemplate()->IsLand() && !IsMoving();
    // A copy is iterated because Unload removes armies from the fleet's list during the loop.
    CUnitList const onBoard = pNavy->GetUnitsOnBoard();
    for (CUnit* pUnit : onBoard)
    {
        CArmy* const pArmy = pUnit->GetArmy();
        if (landing)
        {
            // Unloaded before its move, so the army stands in the port as an army no longer on
            // board when the combat manager hears of it.
            pNavy->Unload(pArmy);
        }
        pArmy->SetLocation(m_pLocation);
        if (landing)
        {
            if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
            {
                pGame->AccessCombatManager().NewUnitArrived(pArmy, m_pLocation);
            }
        }
    }
}

void CUnit::AddSubUnit(CSubUnit* pSubUnit)
{
    // The back link and owner are set before the sub-unit joins the list; the unit owns it from
    // here and deletes it in its destructor.
    pSubUnit->SetUnit(this);
    pSubUnit->SetCountry(m_Owner);
    Append(pSubUnit);
}

void CUnit::RemoveSubUnit(CSubUnit* pSubUnit)
{
    // The back link is cleared only when the sub-unit really was in this unit, so one belonging to
    // another unit keeps its link.
    if (Remove(pSubUnit))
    {
        pSubUnit->SetUnit(nullptr);
    }
}

CFixedPoint CUnit::GetTotal(SubUnitType type) const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        // Only sub-units whose definition has the type count; the others add nothing.
        if (pSubUnit->GetDefinition()->GetType() == type)
        {
            total += pSubUnit->GetStrength();
        }
    }
    return total;
}

CFixedPoint CUnit::GetTotalStrength() const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        total += pSubUnit->GetStrength();
    }
    return total;
}

void CUnit::WriteMembers(CWriter& writer) const
{
    CReferenceObject::WriteMembers(writer);
    writer.Write(KEYWORD_NAME, m_Name);
    if (m_pLeader->IsValid())
    {
        // The leader is saved by identity; ReadMember finds him again through the registry of
        // identities.
        CID identity = m_pLeader->GetID();
        writer.Write(KEYWORD_LEADER, identity);
    }
    if (m_pPrevious != nullptr)
    {
        // The previous province is saved as its id and read back through ReadProvince.
        writer.Write(KEYWORD_PREVIOUS, static_cast<int>(m_pPrevious->GetID()));
    }
    writer.Write(KEYWORD_MOVEMENT_PROGRESS, m_MovementProgress);
    if (m_nArrowState != 0)
    {
        // Written only when non-zero; a block without the key leaves the default 0 on reading.
        writer.Write(KEYWORD_ARROW_STATE, static_cast<int>(m_nArrowState));
    }
    if (m_Path.IsEmpty())
    {
        // The path stands in every unit block, an empty one as an empty list.
        writer.WriteLabel(KEYWORD_PATH);
        writer.WriteStartList();
        writer.WriteEndList();
    }
    else
    {
        writer.WriteUniformWithSpace(KEYWORD_PATH, m_Path);
    }
    // A unit without a location is written with id 0.
    writer.Write(KEYWORD_LOCATION, m_pLocation != nullptr ? static_cast<int>(m_pLocation->GetID()) : 0);
    if (m_bRetreat)
    {
        // Written only when set; a block without it reads back as not retreating.
        writer.WriteTokenValue(KEYWORD_RETREAT, KEYWORD_YES);
    }
    for (CSubUnit const* pSubUnit : *this)
    {
        // Sub-units that are neither regiments nor ships are not written.
        if (pSubUnit->IsRegiment())
        {
            writer.Write(KEYWORD_REGIMENT, *pSubUnit);
        }
        else if (pSubUnit->IsShip())
        {
            writer.Write(KEYWORD_SHIP, *pSubUnit);
        }
    }
}

void CUnit::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_REGIMENT:
    case KEYWORD_SHIP:
    {
        // A sub-unit needs a block; a plain value is reported as malformed and nothing is made.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        std::unique_ptr<CSubUnit> pSubUnit;
        if (key == KEYWORD_REGIMENT)
        {
            // The keyword decides the class: regiment gives a CRegiment, ship a CShip.
            pSubUnit = std::make_unique<CRegiment>();
        }
        else
        {
            pSubUnit = std::make_unique<CShip>();
        }
        pSubUnit->Read(reader);
        // Released only after the read; AddSubUnit makes the unit the owner and gives the sub-unit
        // this unit's owner.
        AddSubUnit(pSubUnit.release());
        return;
    }
    case KEYWORD_PATH:
    {
        // The path must be a list; a single value is reported and the old path is kept.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        CList<int> ids;
        reader.ReadUniform(ids);
        CMap const* const pMap = CMap::AccessInstance();
        // A read path replaces the old one; ids outside the map are dropped with a log line and
        // the rest keep their order, so {5 -1 9} gives the path 5, 9.
        m_Path.RemoveAll();
        for (int id : ids)
        {
            if (pMap == nullptr || id < 0 || id >= pMap->GetMaxNumberOfProvinces())
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Unit path province " << id << " does not exist"
                                                            << std::endl;
                continue;
            }
            m_Path.Append(static_cast<int32_t>(id));
        }
        return;
    }
    case KEYWORD_LEADER:
    {
        CID identity;
        reader.Read(identity);
        // An identity not registered when the unit is read gives null here, and the unit stays
        // without a leader.
        CLeader* const pLeader = dynamic_cast<CLeader*>(CReferenceObject::GetObjectFromID(identity, CString()));
        if (pLeader != nullptr && pLeader->IsValid())
        {
            SetLeader(pLeader);
        }
        return;
    }
    // The identity is handled before the block check, by the base class.
    case KEYWORD_ID: CReferenceObject::ReadMember(reader, key); return;
    default: break;
    }
    // Every key below takes a single value, so a block in its place is reported and passed over.
    if (RefuseBlock(reader))
    {
        return;
    }
    switch (key)
    {
    case KEYWORD_NAME: reader.Read(m_Name); return;
    case KEYWORD_LOCATION:
        if (CProvince* const pProvince = ReadProvince(reader, "location"))
        {
            // A refused location leaves the unit where it stood; SetLocation lists the unit in its
            // new province.
            SetLocation(pProvince);
        }
        return;
    // Unlike the location, a refused previous province clears the field to null.
    case KEYWORD_PREVIOUS: m_pPrevious = ReadProvince(reader, "previous"); return;
    case KEYWORD_MOVEMENT_PROGRESS: reader.Read(m_MovementProgress); return;
    case KEYWORD_ARROW_STATE:
    {
        int state = 0;
        reader.Read(state);
        m_nArrowState = state;
        return;
    }
    case KEYWORD_RETREAT:
        // Any token other than yes means not retreating; the token is consumed either way.
        m_bRetreat = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        return;
    default: CReferenceObject::ReadMember(reader, key); return;
    }
}

void CUnit::InitPostRead()
{
    // A unit read without an identity stays unregistered.
    if (!GetID().IsNull())
    {
        Create(GetID(), CString());
    }
    // The location read has listed the unit in its province already.
}

void CArmy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_STAGING_PROVINCE:
    case KEYWORD_TARGET:
    {
        // Target and staging province are plain province ids, kept without a range check.
        if (RefuseBlock(reader))
        {
            return;
        }
        int id = 0;
        reader.Read(id);
        (key == KEYWORD_TARGET ? m_nTarget : m_nStagingProvince) = id;
        return;
    }
    case KEYWORD_INVASION:
        if (RefuseBlock(reader))
        {
            return;
        }
        // Only yes sets the flag; the value token is skipped after the match.
        m_bInvasion = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        return;
    default: CUnit::ReadMember(reader, key); return;
    }
}

void CArmy::WriteMembers(CWriter& writer) const
{
    CUnit::WriteMembers(writer);
    // The opponents' plans for the army live on the master only: a joining
    // machine never has them, so the digest sees them as unset.
    bool const digest = IsWritingDigest();
    // The digest leaves these out or as 0, so the master's digest matches a joining machine's,
    // which has no such plans.
    if (m_bInvasion && !digest)
    {
        writer.WriteTokenValue(KEYWORD_INVASION, KEYWORD_YES);
    }
    // Always written, so the key stands in every army block; only the value is zeroed for the
    // digest.
    writer.Write(KEYWORD_TARGET, digest ? 0 : static_cast<int>(m_nTarget));
    writer.Write(KEYWORD_STAGING_PROVINCE, digest ? 0 : static_cast<int>(m_nStagingProvince));
}

void CNavy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_AT_SEA:
    {
        if (RefuseBlock(reader))
        {
            return;
        }
        int months = 0;
        reader.Read(months);
        m_nAtSea = months;
        return;
    }
    case KEYWORD_ARMY:
    {
        // An army on board must come as a block; a plain value is reported and ignored.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        auto pArmy = std::make_unique<CArmy>();
        // Graphics owner and country are set before Read, so the army has them while its members
        // are read.
        pArmy->SetGraphicsOwner(GetGraphicsOwner());
        pArmy->SetCountry(GetCountry());
        pArmy->Read(reader);
        // Without a country the army is dropped: the unique pointer deletes it on return.
        CCountry* const pOwner = CountryOfCurrentGame(GetCountry());
        if (pOwner == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Army on board a fleet without a country dropped"
                                                        << std::endl;
            return;
        }
        // Released only once it is kept: Load puts it on board and where the fleet stands, and the
        // owner's unit list owns it.
        CArmy* const pLoaded = pArmy.release();
        Load(pLoaded);
        pOwner->AddUnit(pLoaded);
        return;
    }
    default: CUnit::ReadMember(reader, key); return;
    }
}

void CNavy::SetGraphicsOwner(CRZ5Idler* pIdler)
{
    // The armies on board share the fleet's graphics owner.
    CUnit::SetGraphicsOwner(pIdler);
    for (CUnit* pArmy : m_UnitsOnBoard)
    {
        pArmy->SetGraphicsOwner(pIdler);
    }
}

void CNavy::Load(CArmy* pArmy)
{
    // Null, or already on this fleet: nothing to do.
    if (pArmy == nullptr || pArmy->GetLoadedOn() == this)
    {
        return;
    }
    if (pArmy->GetLoadedOn() != nullptr)
    {
        // An army leaves any other fleet first, so it is never on board two fleets.
        pArmy->GetLoadedOn()->Unload(pArmy);
    }
    m_UnitsOnBoard.Append(pArmy);
    pArmy->SetLoadedOn(this);
    // Boarding also moves the army into the fleet's province.
    pArmy->SetLocation(GetLocation());
}

void CNavy::Unload(CArmy* pArmy)
{
    if (m_UnitsOnBoard.Remove(pArmy))
    {
        // The army's link is cleared only when it was on board; its location stays the fleet's.
        pArmy->SetLoadedOn(nullptr);
    }
}

void CNavy::WriteMembers(CWriter& writer) const
{
    CUnit::WriteMembers(writer);
    for (CUnit const* pArmy : m_UnitsOnBoard)
    {
        // Each army on board is written as a nested army block, which CNavy::ReadMember loads
        // again.
        writer.Write(KEYWORD_ARMY, *static_cast<CPersistent const*>(pArmy));
    }
    writer.Write(KEYWORD_AT_SEA, static_cast<int>(m_nAtSea));
}

void CUnit::DeleteEmptySubUnits(bool keepRegiments)
{
    // The battle is locked once; the shared pointer keeps it alive while the sub-units are taken
    // out of it.
    std::shared_ptr<CCombat> const pCombat = GetCombat();
    CList<CSubUnit*> gone;
    // Collected first and deleted after, so the unit's list is not changed while it is iterated.
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // keepRegiments spares only an army's sub-units: an army asked to keep them deletes none,
        // a fleet loses every ship that cannot fight either way.
        if (!pSubUnit->CanFight() && !(keepRegiments && IsArmy()))
        {
            gone.Append(pSubUnit);
        }
    }
    for (CSubUnit* pSubUnit : gone)
    {
        if (pCombat != nullptr)
        {
            // Both sides of the battle drop the sub-unit before it is deleted.
            pCombat->GetAttacker().OnDelete(pSubUnit);
            pCombat->GetDefender().OnDelete(pSubUnit);
        }
        RemoveSubUnit(pSubUnit);
        if (CUnit* const pEarmarked = pSubUnit->GetAIUnit())
        {
            // An earmark by any unit is removed too, so no unit's view keeps a deleted sub-unit.
            pEarmarked->RemoveAISubUnit(pSubUnit);
        }
        delete pSubUnit;
    }
}

int32_t CUnit::GetCount(SubUnitType type) const
{
    int32_t count = 0;
    for (CSubUnit const* pSubUnit : *this)
    {
        // Compared by the type of each sub-unit's definition.
        count += pSubUnit->GetDefinition()->GetType() == type ? 1 : 0;
    }
    return count;
}

int32_t CUnit::GetTPC() const
{
    int32_t total = 0;
    for (CSubUnit const* pSubUnit : *this)
    {
        total += pSubUnit->GetTPC();
    }
    return total;
}

CFixedPoint CUnit::GetMercenaryFraction() const
{
    // An empty unit gives 0 rather than dividing by zero.
    if (IsEmpty())
    {
        return CFixedPoint(0);
    }
    int32_t mercenaries = 0;
    for (CSubUnit const* pSubUnit : *this)
    {
        mercenaries += pSubUnit->IsMercenary() ? 1 : 0;
    }
    // Counted per sub-unit: 2 mercenaries among 5 sub-units give 0.4.
    return CFixedPoint(mercenaries) / CFixedPoint(GetCount());
}

CFixedPoint CUnit::GetAverageMorale() const
{
    if (IsEmpty())
    {
        return CFixedPoint(0);
    }
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        total += pSubUnit->GetMorale();
    }
    return total / CFixedPoint(GetCount());
}

CFixedPoint CUnit::GetAverageSailSpeed() const
{
    if (IsEmpty())
    {
        return CFixedPoint(0);
    }
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        // The sail speed comes from each sub-unit's definition, the same for every sub-unit of a
        // type.
        total += CFixedPoint(pSubUnit->GetDefinition()->GetSailSpeed());
    }
    return total / CFixedPoint(GetCount());
}

CFixedPoint CUnit::ApplyDamage()
{
    CFixedPoint total;
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // Each sub-unit applies its own pending damage; the unit returns the sum of what they
        // report.
        total += pSubUnit->ApplyDamage();
    }
    return total;
}

bool CUnit::CanSetLeader(CLeader const* pLeader) const
{
    // Removing the leader is always allowed.
    if (pLeader == nullptr || !pLeader->IsValid())
    {
        return true;
    }
    // The leader's kind must match the unit's: land for an army, naval for a fleet.
    if ((IsArmy() && !pLeader->IsArmy()) || (IsNavy() && !pLeader->IsNavy()))
    {
        return false;
    }
    // He must command no unit, or this one.
    return pLeader->GetUnit() == nullptr || pLeader->GetUnit() == this;
}

void CUnit::OnCombatStart(bool)
{
    RefreshStack();
    if (IsNavy() && m_pLocation != nullptr)
    {
        // Only a fleet with a location refreshes the blockades of the neighbouring provinces.
        m_pLocation->UpdateAdjacentBlockades();
    }
}

void CUnit::OnCombatEnd()
{
    RefreshStack();
    if (IsNavy() && m_pLocation != nullptr)
    {
        m_pLocation->UpdateAdjacentBlockades();
    }
}

void CUnit::SetExiled(bool exiled)
{
    // The flag is set only when the owner is a real country; a wish to exile any other unit clears
    // it.
    m_bExiled = exiled && m_Owner.IsReal();
}

bool CUnit::IsValidOpponent(CUnit const* pOther) const
{
    // A null, exiled or same unit, or one of the same country, is never an opponent.
    if (pOther == nullptr || IsExiled() || pOther->IsExiled() || pOther == this ||
        GetCountry().GetID() == pOther->GetCountry().GetID())
    {
        return false;
    }
    std::shared_ptr<CCombat> const pMine = GetCombat();
    std::shared_ptr<CCombat> const pTheirs = pOther->GetCombat();
    // Two units in different battles are refused; one in a battle and one free may still meet.
    if (pMine != nullptr && pTheirs != nullptr && pMine != pTheirs)
    {
        return false;
    }
    if (IsRetreating() || pOther->IsRetreating() || IsArmy() != pOther->IsArmy())
    {
        return false;
    }
    // A location without a template counts as not land: an army there is refused, a fleet allowed.
    bool const onLand = m_pLocation != nullptr && m_pLocation->GetTemplate() != nullptr &&
                        m_pLocation->GetTemplate()->IsLand();
    if ((IsArmy() && !onLand) || (IsNavy() && onLand))
    {
        return false;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    // Finally the owner, looked up in the current game, must be at war with the other's country;
    // no owner means no fight.
    return pOwner != nullptr && pOwner->IsEnemy(pOther->GetCountry());
}

bool CUnit::CanSiege() const
{
    // Strength above 0.001 counts as some strength, so a unit worn down to almost nothing cannot
    // siege.
    return !IsMoving() && !IsRetreating() && GetTotalStrength() > CFixedPoint(0.001f);
}

bool CUnit::MayBlockade(CProvince const* pProvince) const
{
    if (pProvince == nullptr || InCombat() || IsRetreating())
    {
        return false;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    // Without a technology status the owner may not blockade.
    return pOwner != nullptr && pOwner->IsEnemy(pProvince->GetController()) &&
           pOwner->GetTechnologyStatus() != nullptr && pOwner->GetTechnologyStatus()->MayBlockade();
}

void CUnit::AddAISubUnit(CSubUnit* pSubUnit)
{
    m_AISubUnits.Append(pSubUnit);
    pSubUnit->SetAIUnit(this);
}

void CUnit::RemoveAISubUnit(CSubUnit* pSubUnit)
{
    // The back link is cleared even when the sub-unit was not in this unit's view.
    pSubUnit->SetAIUnit(nullptr);
    m_AISubUnits.Remove(pSubUnit);
}

void CUnit::ClearAICounts()
{
    for (CSubUnit* pSubUnit : m_AISubUnits)
    {
        // Only back links naming this unit are cleared; a sub-unit since earmarked by another unit
        // keeps that link.
        if (pSubUnit->GetAIUnit() == this)
        {
            pSubUnit->SetAIUnit(nullptr);
        }
    }
    m_AISubUnits.RemoveAll();
}

void CUnit::SetAICounts()
{
    for (CSubUnit* pSubUnit : GetSubUnits())
    {
        // Each of the unit's own sub-units is earmarked by this unit and names it.
        AddAISubUnit(pSubUnit);
    }
}

CFixedPoint CUnit::GetStrengthFactor(bool first, bool second, CProvince const* pProvince, bool fourth) const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : *this)
    {
        total += pSubUnit->CalcStrengthFactor(!second, first, pProvince, fourth);
    }
    return total;
}

CFixedPoint CUnit::GetTotalAIStrength() const
{
    CFixedPoint total;
    for (CSubUnit const* pSubUnit : m_AISubUnits)
    {
        total += pSubUnit->GetStrength();
    }
    return total;
}

CSubUnit* CUnit::GetLeastNeededSubUnitAI() const
{
    CSubUnit* pBest = nullptr;
    CFixedPoint best;
    for (CSubUnit* pSubUnit : m_AISubUnits)
    {
        CFixedPoint const standard = pSubUnit->GetDefaultMorale();
        // Lost strength weighs 100 and lost morale 50 of its standard: strength 0.6 with morale 2
        // of 4 scores 40 + 25 = 65.
        CFixedPoint score = CFixedPoint(100) * (CFixedPoint(1) - pSubUnit->GetStrength());
        if (standard != CFixedPoint(0))
        {
            // A standard morale of 0 leaves the morale part out, avoiding a division by zero.
            score += CFixedPoint(50) * (standard - pSubUnit->GetMorale()) / standard;
        }
        // A strictly higher score is needed to replace the best, so the first of equal scores is
        // kept.
        if (pBest == nullptr || score > best)
        {
            pBest = pSubUnit;
            best = score;
        }
    }
    return pBest;
}

bool CNavy::CanLoad(CUnit const* pUnit) const
{
    // The on-board regiment count plus the army's sub-units must fit: with 10 of capacity and 6 on
    // board, an army of 4 fits and one of 5 does not.
    return pUnit != nullptr && pUnit->GetCountry().GetID() == GetCountry().GetID() && !InCombat() &&
           m_UnitsOnBoard.GetTotalNumOfRegiments() + pUnit->GetNumSubUnits() <= GetTPC();
}

void CNavy::RemoveOverload()
{
    // One sub-unit is destroyed per round until the load fits; with 8 of capacity and a load of
    // 10, two rounds take two sub-units, first army first.
    while (m_UnitsOnBoard.GetTotalWeight() > GetTPC())
    {
        CUnit* pArmy = nullptr;
        for (CUnit* pOnBoard : m_UnitsOnBoard)
        {
            if (pOnBoard->GetNumSubUnits() > 0)
            {
                pArmy = pOnBoard;
                break;
            }
        }
        // When no army on board has sub-units left, the loop stops even if the load still exceeds
        // the capacity.
        if (pArmy == nullptr)
        {
            return;
        }
        CSubUnit* const pSubUnit = *pArmy->GetSubUnits().begin();
        pArmy->RemoveSubUnit(pSubUnit);
        delete pSubUnit;
        if (pArmy->GetNumSubUnits() == 0)
        {
            // An emptied army is not deleted here but handed to the game state for deletion at the
            // next update, so it stays in its lists until then.
            if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
            {
                pGame->DeleteUnitNextUpdate(pArmy);
            }
        }
    }
}
