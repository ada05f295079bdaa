// The land battle line: slots, the first arrangement, refilling, the choice of enemy and a land side's day.
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/map/terrain.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

using namespace combatsupport;

namespace
{
// The sum of the type's seven values times morale times strength.
CFixedPoint CombatValue(CSubUnit const* pSubUnit)
{
    CSubUnitDefinition const* const pType = pSubUnit->GetDefinition();
    int32_t const sum = pType == nullptr ? 0
                                         : pType->GetManeuver() + pType->GetOffensiveMorale() +
                                               pType->GetDefensiveMorale() + pType->GetOffensiveFire() +
                                               pType->GetDefensiveFire() + pType->GetOffensiveShock() +
                                               pType->GetDefensiveShock();
    return CFixedPoint(sum) * pSubUnit->GetMorale() * pSubUnit->GetStrength();
}

// Walks from the tail past every regiment of lower value; equal values go behind.
void InsertRanked(CList<CSubUnit*>& ranked, CSubUnit* pSubUnit)
{
    CFixedPoint const value = CombatValue(pSubUnit);
    auto position = ranked.GetTail();
    // The list stays in descending value order, highest first. Example: values 9, 5, 5 and a new
    // 7: both 5s are lower, so the walk stops at 9 and the 7 goes after it, giving 9, 7, 5, 5; a
    // new 5 instead stops at the tail and becomes the last.
    while (position.IsValid() && CombatValue(*position) < value)
    {
        --position;
    }
    if (position.IsValid())
    {
        ranked.InsertAfter(pSubUnit, position);
    }
    else
    {
        // Reached when the list is empty or every listed regiment ranks lower than the new one.
        ranked.Insert(pSubUnit);
    }
}

SubUnitType TypeOf(CSubUnit const* pSubUnit)
{
    // A regiment without a definition counts as infantry, so the arrangement puts it with the
    // foot.
    return pSubUnit->GetDefinition() != nullptr ? pSubUnit->GetDefinition()->GetType() : SUBUNIT_INFANTRY;
}

int32_t ManeuverOf(CSubUnit const* pSubUnit)
{
    // A maneuver of 0 keeps GetEnemy's search to the opposite slot alone.
    return pSubUnit->GetDefinition() != nullptr ? pSubUnit->GetDefinition()->GetManeuver() : 0;
}

// index = { id = n idtype = t }, as the identity writes itself.
class CIdentityBlock : public CPersistent
{
public:
    explicit CIdentityBlock(CID const& identity) : m_Identity(identity) {}
    // Written as the body of one slot entry; ReadLine reads it back as a CID.
    void WriteMembers(CWriter& writer) const override
    {
        writer.Write(KEYWORD_ID, static_cast<unsigned int>(m_Identity.GetID()));
        writer.Write(KEYWORD_IDTYPE, static_cast<unsigned int>(m_Identity.GetType()));
    }

private:
    CID m_Identity;
};

bool IsOwnedBy(CSubUnit const* pSubUnit, CUnit const* pUnit)
{
    // A null slot never counts as owned, so empty slots pass through the removal loops untouched.
    return pSubUnit != nullptr && pSubUnit->GetUnit() == pUnit;
}
} // namespace

CLandCombatant::CLandCombatant(bool attacker, CCombat* pCombat)
    : CCombatant(attacker, pCombat)
{
}

int32_t CLandCombatant::GetSlot(int32_t position)
{
    // Positions fan out from the centre, left before right: 0 gives CENTRE, 1 gives CENTRE-1, 2
    // gives CENTRE+1, 3 gives CENTRE-2, 4 gives CENTRE+2.
    int32_t const sign = position % 2 == 0 ? 1 : -1;
    return CENTRE + sign * ((position + 1) / 2);
}

CSubUnit* CLandCombatant::GetFrontLine(int32_t index) const
{
    // An out-of-range index gives null, which lets GetEnemy scan past either end of the line
    // without its own checks.
    return index >= 0 && index <= LINE_WIDTH ? m_Front[static_cast<size_t>(index)] : nullptr;
}

CSubUnit* CLandCombatant::GetBack(int32_t index) const
{
    return index >= 0 && index <= LINE_WIDTH ? m_Back[static_cast<size_t>(index)] : nullptr;
}

void CLandCombatant::ArrangeBattlefield(CCombatant const& enemy)
{
    // Runs once per side; ReadMember also sets the flag, so a side loaded from a save keeps its
    // stored lines.
    if (m_bArranged)
    {
        return;
    }
    m_bArranged = true;
    CList<CSubUnit*> cavalry;
    CList<CSubUnit*> foot;
    // Both lists come out ranked by CombatValue, so the strongest regiments take the positions
    // nearest the centre.
    for (CUnit* pUnit : GetUnits())
    {
        for (CSubUnit* pSubUnit : *pUnit)
        {
            InsertRanked(TypeOf(pSubUnit) == SUBUNIT_CAVALRY ? cavalry : foot, pSubUnit);
        }
    }
    // The front width starts at the foot count. When the whole side overflows the line, it is
    // rounded down to even and capped at 16, then capped at the enemy's regiment count. Example:
    // 21 foot on an overflowing side give 20, then 16; facing 12 enemy regiments the width becomes
    // 12.
    int32_t width = foot.GetCount();
    if (foot.GetCount() + cavalry.GetCount() > LINE_WIDTH)
    {
        width = width - width % 2;
        width = width > 16 ? 16 : width;
    }
    int32_t const enemies = NumberOfRegiments(enemy.GetUnits());
    width = width > enemies ? enemies : width;
    int32_t i = 0;
    // The first width foot regiments fill the front, the next width fill the back at the same
    // positions, and the rest wait in reserve; with width 0, as against an empty enemy, every foot
    // regiment goes to reserve.
    for (CSubUnit* pSubUnit : foot)
    {
        if (i < width)
        {
            m_Front[static_cast<size_t>(GetSlot(i))] = pSubUnit;
        }
        else if (i < 2 * width)
        {
            m_Back[static_cast<size_t>(GetSlot(i - width))] = pSubUnit;
        }
        else
        {
            m_Reserves.Append(pSubUnit);
        }
        ++i;
    }
    // Cavalry continue the front fan at position width, beyond the foot; once the front positions
    // run out, k starts at width in the back row, just past the foot there. Example: with width
    // 12, the cavalry regiment at j equal to LINE_WIDTH goes to back position 12.
    int32_t j = width;
    for (CSubUnit* pSubUnit : cavalry)
    {
        int32_t const k = width + j - LINE_WIDTH;
        if (j < LINE_WIDTH)
        {
            m_Front[static_cast<size_t>(GetSlot(j))] = pSubUnit;
        }
        else if (k < LINE_WIDTH)
        {
            m_Back[static_cast<size_t>(GetSlot(k))] = pSubUnit;
        }
        else
        {
            m_Reserves.Append(pSubUnit);
        }
        ++j;
    }
}

CSubUnit* CLandCombatant::GetBestReserve() const
{
    // Reserves keep list order, ranked at the arrangement and appended afterwards, so the first
    // one able to fight wins rather than the strongest overall.
    for (CSubUnit* pSubUnit : m_Reserves)
    {
        if (pSubUnit->CanFight())
        {
            return pSubUnit;
        }
    }
    return nullptr;
}

void CLandCombatant::FillEmpty(CCombatant const& enemySide)
{
    auto const* const pEnemy = dynamic_cast<CLandCombatant const*>(&enemySide);
    // First, position by position from the centre out: a front regiment unable to fight goes to
    // reserve, where GetBestReserve skips it until it can fight again, and a back regiment steps
    // into its own front slot or, failing that, into the front slot at raw index p+1, then p-1.
    for (int32_t position = 0; position < LINE_WIDTH; ++position)
    {
        size_t const p = static_cast<size_t>(GetSlot(position));
        if (m_Front[p] != nullptr && !m_Front[p]->CanFight())
        {
            m_Reserves.Append(m_Front[p]);
            m_Front[p] = nullptr;
        }
        if (m_Back[p] == nullptr)
        {
            continue;
        }
        if (m_Front[p] == nullptr)
        {
            m_Front[p] = m_Back[p];
            m_Back[p] = nullptr;
        }
        else if (p + 1 < LINE_WIDTH && m_Front[p + 1] == nullptr)
        {
            m_Front[p + 1] = m_Back[p];
            m_Back[p] = nullptr;
        }
        else if (p >= 1 && m_Front[p - 1] == nullptr)
        {
            m_Front[p - 1] = m_Back[p];
            m_Back[p] = nullptr;
        }
    }
    // Then reserves go into the back row in three passes of falling strictness: pass 0 needs front
    // and back empty with an enemy regiment opposite, pass 1 needs front and back empty, and pass
    // 2 needs only an empty back slot.
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        for (int32_t position = 0; position < LINE_WIDTH; ++position)
        {
            CSubUnit* const pReserve = GetBestReserve();
            if (pReserve == nullptr)
            {
                // With no reserve left this pass stops, and each later pass stops at its first
                // position.
                break;
            }
            size_t const p = static_cast<size_t>(GetSlot(position));
            bool fits = m_Back[p] == nullptr;
            if (pass < 2)
            {
                fits = fits && m_Front[p] == nullptr;
            }
            if (pass == 0)
            {
                fits = fits && pEnemy != nullptr && pEnemy->m_Front[p] != nullptr;
            }
            if (fits)
            {
                m_Reserves.Remove(pReserve);
                m_Back[p] = pReserve;
            }
        }
    }
    // Finally the front row is packed. The left sweep runs upward and moves a regiment from i-1
    // into i, so a moved regiment is seen again at i+1: a lone regiment at 0 ends at 14 in one
    // call.
    for (size_t i = 1; i <= 14; ++i)
    {
        if (m_Front[i] == nullptr && m_Front[i - 1] != nullptr)
        {
            m_Front[i] = m_Front[i - 1];
            m_Front[i - 1] = nullptr;
        }
    }
    // The right sweep also runs upward but pulls from i+1 into i, so each regiment moves at most
    // one slot per call: regiments at 16 and 17 with 15 empty end at 15 and 16.
    for (size_t i = 15; i <= 28; ++i)
    {
        if (m_Front[i] == nullptr && m_Front[i + 1] != nullptr)
        {
            m_Front[i] = m_Front[i + 1];
            m_Front[i + 1] = nullptr;
        }
    }
}

CSubUnit* CLandCombatant::GetEnemy(CLandCombatant const& enemy, int32_t slot, int32_t maneuver) const
{
    CSubUnit* const pOpposite = enemy.GetFrontLine(slot);
    // The opposite enemy regiment is taken first whenever it can fight.
    if (slot >= 0 && slot <= LINE_WIDTH && pOpposite != nullptr && pOpposite->CanFight())
    {
        return pOpposite;
    }
    // Otherwise the window of slot plus or minus maneuver is scanned from its low end, and the
    // first enemy able to fight is taken. Example: slot 10 with maneuver 2 checks 8, 9, 10, 11, 12
    // and takes 8 over 11 when both can fight.
    for (int32_t index = slot - maneuver; index <= slot + maneuver; ++index)
    {
        CSubUnit* const pCandidate = enemy.GetFrontLine(index);
        if (pCandidate != nullptr && pCandidate->CanFight())
        {
            return pCandidate;
        }
    }
    return nullptr;
}

void CLandCombatant::AddUnit(CUnit* pUnit)
{
    CProvince* const pLocation = GetCombat() != nullptr ? GetCombat()->GetLocation() : nullptr;
    CCountryTag const before = pLocation != nullptr ? pLocation->GetAreaController() : CCountryTag();
    CCombatant::AddUnit(pUnit);
    if (GetCombat() != nullptr && GetCombat()->GetCombatType() == COMBAT_SIEGE)
    {
        // The province's siege link refreshes its areas when the siege starts; a later besieger changes no
        // controller of the area.
        static_cast<void>(before);
        return;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    bool const started = pGame != nullptr && pGame->HasGameStarted();
    for (CSubUnit* pSubUnit : *pUnit)
    {
        SubUnitType const type = TypeOf(pSubUnit);
        // Each regiment adds its strength times its size modifier to its type's total.
        SetTotalSize(type, GetTotalSize(type) + pSubUnit->GetStrength() * pSubUnit->GetSizeModifier());
        // Before the first arrangement, ArrangeBattlefield picks new regiments up from the units.
        // After it, once the game has started, an arrival goes to reserve, and Find keeps it from
        // being listed twice.
        if (m_bArranged && started && !m_Reserves.Find(pSubUnit).IsValid())
        {
            m_Reserves.Append(pSubUnit);
        }
    }
}

void CLandCombatant::Forget(CSubUnit* pSubUnit)
{
    // Clears every slot holding the regiment, not just the first, across the full LINE_SIZE
    // arrays.
    for (size_t i = 0; i < LINE_SIZE; ++i)
    {
        if (m_Front[i] == pSubUnit)
        {
            m_Front[i] = nullptr;
        }
        if (m_Back[i] == pSubUnit)
        {
            m_Back[i] = nullptr;
        }
    }
    // Remove drops one entry per call, so looping until it fails removes duplicates too.
    while (m_Reserves.Remove(pSubUnit))
    {
    }
}

void CLandCombatant::RemoveUnit(CUnit* pUnit, bool notify)
{
    // The base class runs first; then every slot and reserve entry whose regiment belongs to the
    // unit is dropped, matched by owning unit rather than by regiment.
    CCombatant::RemoveUnit(pUnit, notify);
    for (size_t i = 0; i < LINE_SIZE; ++i)
    {
        if (IsOwnedBy(m_Front[i], pUnit))
        {
            m_Front[i] = nullptr;
        }
        if (IsOwnedBy(m_Back[i], pUnit))
        {
            m_Back[i] = nullptr;
        }
    }
    // Rebuilt by copying the kept entries, so the reserve order, and with it GetBestReserve's
    // choice, is preserved.
    CList<CSubUnit*> kept;
    for (CSubUnit* pSubUnit : m_Reserves)
    {
        if (!IsOwnedBy(pSubUnit, pUnit))
        {
            kept.Append(pSubUnit);
        }
    }
    m_Reserves = kept;
}

void CLandCombatant::OnDelete(CSubUnit* pSubUnit)
{
    // A deleted regiment leaves every slot and the reserves, so no pointer to it stays in the
    // line.
    Forget(pSubUnit);
}

void CLandCombatant::DailyUpdate(CCombatant& enemySide, ECombatPhase phase)
{
    auto* const pEnemy = dynamic_cast<CLandCombatant*>(&enemySide);
    // Against a side of another kind no damage is dealt.
    if (pEnemy == nullptr)
    {
        return;
    }
    // The line is refilled before anyone fires, so slots emptied by regiments unable to fight are
    // taken over before the day's damage.
    FillEmpty(enemySide);
    int32_t const modifiers = GetTotalModifiers();
    CTerrain const* const pTerrain = GetCombat() != nullptr ? GetCombat()->GetTerrain() : nullptr;
    int32_t const terrainDefence = pTerrain != nullptr ? pTerrain->GetDefender() : 0;
    bool const shock = phase == COMBAT_PHASE_SHOCK;
    // Front regiments fight in fan order from the centre; a regiment or target without a
    // definition sits the day out.
    for (int32_t position = 0; position < LINE_WIDTH; ++position)
    {
        int32_t const slot = GetSlot(position);
        CSubUnit* const pRegiment = m_Front[static_cast<size_t>(slot)];
        if (pRegiment == nullptr || pRegiment->GetDefinition() == nullptr)
        {
            continue;
        }
        CSubUnit* const pTarget = GetEnemy(*pEnemy, slot, ManeuverOf(pRegiment));
        if (pTarget == nullptr || pTarget->GetDefinition() == nullptr)
        {
            continue;
        }
        CSubUnitDefinition const& mine = *pRegiment->GetDefinition();
        CSubUnitDefinition const& theirs = *pTarget->GetDefinition();
        int32_t n = 0;
        // Only the shock and fire phases have a base difference; any other phase starts from 0
        // before the side's modifiers.
        if (phase == COMBAT_PHASE_SHOCK)
        {
            n = mine.GetOffensiveShock() - theirs.GetDefensiveShock();
        }
        else if (phase == COMBAT_PHASE_FIRE)
        {
            n = mine.GetOffensiveFire() - theirs.GetDefensiveFire();
        }
        n += modifiers;
        // Cavalry lose the terrain's defender value. Example: offensive shock 3 against defensive
        // shock 1, with modifiers 2 on terrain of defender 1, gives n = 3.
        if (mine.GetType() == SUBUNIT_CAVALRY && terrainDefence != 0)
        {
            n -= terrainDefence;
        }
        // Strength damage scales with 0.07 and the attacker's own strength, morale damage with
        // neither; GetDice is called separately for each of the two rolls.
        CFixedPoint const effect = WeaponEffect(*pRegiment, shock);
        CFixedPoint const strength =
            GetDamage(n + GetDice()) * effect * CFixedPoint(0.07f) * pRegiment->GetStrength();
        CFixedPoint const morale =
            GetDamage(mine.GetOffensiveMorale() + GetDice() - theirs.GetDefensiveMorale()) * effect;
        pTarget->TakeDamage(strength, morale);
    }
}

bool CLandCombatant::WillLose() const
{
    // Only a true land battle uses the line test; other combat types holding a land side fall back
    // to the base rule.
    if (GetCombat() == nullptr || GetCombat()->GetCombatType() != COMBAT_LAND)
    {
        return CCombatant::WillLose();
    }
    if (GetTotalStrength() < CFixedPoint(0.01f))
    {
        return true;
    }
    // The side loses when no front slot is filled or the average front morale is under 0.25;
    // regiments unable to fight still count. Example: front morales 0.3 and 0.1 average 0.2, a
    // loss.
    CFixedPoint sum;
    int32_t count = 0;
    for (size_t i = 0; i < LINE_WIDTH; ++i)
    {
        if (m_Front[i] != nullptr)
        {
            sum += m_Front[i]->GetMorale();
            ++count;
        }
    }
    return count == 0 || sum / CFixedPoint(count) < CFixedPoint(0.25f);
}

void CLandCombatant::WriteMembers(CWriter& writer) const
{
    CCombatant::WriteMembers(writer);
    // Each row is written as a labelled list keyed by slot index; empty slots are left out, and
    // ReadLine turns the keys back into slots.
    for (auto const* pLine : {&m_Front, &m_Back})
    {
        writer.WriteLabel(pLine == &m_Front ? KEYWORD_FRONT : KEYWORD_BACK);
        writer.WriteStartList();
        for (int32_t index = 0; index < LINE_WIDTH; ++index)
        {
            CSubUnit const* const pSubUnit = (*pLine)[static_cast<size_t>(index)];
            if (pSubUnit != nullptr)
            {
                CIdentityBlock const block(pSubUnit->GetID());
                writer.Write(CString(static_cast<int>(index)), &block);
            }
        }
        writer.WriteEndList();
    }
    // Each reserve is written as its own entry under the same keyword, in list order.
    for (CSubUnit const* pSubUnit : m_Reserves)
    {
        CID identity = pSubUnit->GetID();
        writer.Write(KEYWORD_RESERVES, identity);
    }
}

namespace
{
CSubUnit* FindSubUnit(CID const& identity)
{
    // Resolves a saved identity to a live regiment; any other kind of object gives null.
    return dynamic_cast<CSubUnit*>(CReferenceObject::GetObjectFromID(identity, CString()));
}

// A slot number of the line: digits only, 0 to 29; -1 otherwise.
int32_t SlotOf(CString const& text)
{
    // Text longer than two characters, such as a sign or a third digit, is rejected before
    // parsing; a leading zero, as in 07, still gives 7.
    if (text.IsEmpty() || text.GetSize() > 2)
    {
        return -1;
    }
    int32_t slot = 0;
    for (int i = 0; i < text.GetSize(); ++i)
    {
        char const c = text.GetCharPtr()[i];
        if (c < '0' || c > '9')
        {
            return -1;
        }
        slot = slot * 10 + (c - '0');
    }
    return slot < CLandCombatant::LINE_WIDTH ? slot : -1;
}
} // namespace

bool CLandCombatant::IsOnThisSide(CSubUnit const* pSubUnit) const
{
    // A regiment belongs when its unit is listed among this side's units; a regiment with no unit
    // never does.
    return pSubUnit->GetUnit() != nullptr && GetUnits().Find(pSubUnit->GetUnit()).IsValid();
}

void CLandCombatant::ReadLine(CReader& reader, std::array<CSubUnit*, LINE_SIZE>& line, char const* name)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    // Each entry is slot = { identity }. A value without a brace is logged and skipped; a slot
    // outside the line is logged only after its identity is read, so its block is consumed either
    // way.
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        int32_t const slot = SlotOf(reader.GetKey().GetString());
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Battle " << name << " slot without a regiment" << std::endl;
            continue;
        }
        CID identity;
        reader.Read(identity);
        if (slot < 0)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Battle " << name << " slot " << reader.GetKey().GetString() << " outside the line" << std::endl;
            continue;
        }
        CSubUnit* const pSubUnit = FindSubUnit(identity);
        // An unknown regiment or one from the other side is dropped without a log; a later entry
        // for the same slot overwrites an earlier one.
        if (pSubUnit != nullptr && IsOnThisSide(pSubUnit))
        {
            line[static_cast<size_t>(slot)] = pSubUnit;
            // A regiment read into a line is no reserve, whatever its unit's arrival made of it.
            while (m_Reserves.Remove(pSubUnit))
            {
            }
        }
    }
    // The line's closing brace.
    reader.ReadToken();
}

void CLandCombatant::ReadMember(CReader& reader, int key)
{
    // Any member at all marks the side arranged, base-class members included, so a loaded side is
    // never rearranged over its saved lines.
    m_bArranged = true;
    switch (key)
    {
    case KEYWORD_FRONT: ReadLine(reader, m_Front, "front"); return;
    case KEYWORD_BACK: ReadLine(reader, m_Back, "back"); return;
    case KEYWORD_RESERVES:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        CID identity;
        reader.Read(identity);
        CSubUnit* const pSubUnit = FindSubUnit(identity);
        // Duplicates are skipped; a reserve entry read before a line entry for the same regiment
        // is taken out again by ReadLine.
        if (pSubUnit != nullptr && IsOnThisSide(pSubUnit) && !m_Reserves.Find(pSubUnit).IsValid())
        {
            m_Reserves.Append(pSubUnit);
        }
        return;
    }
    default: CCombatant::ReadMember(reader, key); return;
    }
}
