// Combats and their sides: joining and leaving, validity, the battle day, breaking, retreat and the save form.
#include "game/military/combat.h"

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/messages/combatnews.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

using namespace combatsupport;

namespace
{
// Save keyword for each subunit type, indexed by the type's number: the writer looks up
// TOTAL_KEYS[type] and the reader matches keys by position up to NUMBER_OF_TYPES, so the entries
// must follow the numbering of the subunit types and there must be at least NUMBER_OF_TYPES of
// them.
constexpr int TOTAL_KEYS[] = {KEYWORD_INFANTRY, KEYWORD_CAVALRY,   KEYWORD_ARTILLERY, KEYWORD_BIG_SHIP,
                              KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY, KEYWORD_TRANSPORT};
// The order the totals are written in.
constexpr int32_t TOTAL_WRITE_ORDER[] = {SUBUNIT_CAVALRY,   SUBUNIT_GALLEY,   SUBUNIT_LIGHT_SHIP, SUBUNIT_BIG_SHIP,
                                         SUBUNIT_ARTILLERY, SUBUNIT_INFANTRY, SUBUNIT_TRANSPORT};

// Countries match by ID, not by object, so two tag objects for the same country count as one; an
// empty list never contains anything.
bool Contains(CList<CCountryTag> const& tags, CCountryTag const& tag)
{
    for (CCountryTag const& listed : tags)
    {
        if (listed.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

// Some listed country counts the tag's country as an enemy.
bool ListHoldsEnemyOf(CList<CCountryTag> const& tags, CCountryTag const& tag)
{
    // An empty list yields false, which IsValid relies on to reject a country with no enemy on the
    // other side.
    for (CCountryTag const& listed : tags)
    {
        if (IsEnemy(listed, tag))
        {
            return true;
        }
    }
    return false;
}

// dynamic_cast turns a found object that is not a unit into null, so callers only need to test for
// null.
CUnit* FindUnit(CID const& identity)
{
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(identity, CString()));
}
} // namespace

// Texts

CString GetParticipantString(CList<CCountryTag> const& countries)
{
    // Joins names with commas and puts the localised "AND" before the last one: three countries A,
    // B, C give "A, B AND C", because at the third name index + 1 equals the count; two give "A
    // AND B", one gives just its name and an empty list gives an empty string.
    CString text;
    int32_t index = 0;
    int32_t const count = countries.GetCount();
    for (CCountryTag const& tag : countries)
    {
        if (index > 0)
        {
            text += index + 1 == count ? CString(" ") + Localise("AND") + CString(" ") : CString(", ");
        }
        text += tag.GetName();
        ++index;
    }
    return text;
}

CString CCombatModifier::GetName() const
{
    // m_Name holds a localisation key, not display text.
    return Localise(m_Name.GetCharPtr());
}

// A side

CCombatant::CCombatant(bool attacker, CCombat* pCombat)
    : m_bAttacker(attacker)
    , m_pCombat(pCombat)
{
}

CCombatant::~CCombatant() = default;

// A type outside 0 to NUMBER_OF_TYPES reads as a default-constructed value instead of indexing
// past the array.
CFixedPoint CCombatant::GetTotalSize(SubUnitType type) const
{
    int32_t const index = static_cast<int32_t>(type);
    return index >= 0 && index < NUMBER_OF_TYPES ? m_Totals[static_cast<size_t>(index)] : CFixedPoint();
}

// A type outside the array is ignored without any report.
void CCombatant::SetTotalSize(SubUnitType type, CFixedPoint value)
{
    int32_t const index = static_cast<int32_t>(type);
    if (index >= 0 && index < NUMBER_OF_TYPES)
    {
        m_Totals[static_cast<size_t>(index)] = value;
    }
}

// The commander is the leader of the first unit in list order that has one; leaders are not
// compared. Null when no unit on the side has a leader, which DetermineGlobalModifiers treats as
// no leader bonus.
CLeader* CCombatant::GetHighestCommander() const
{
    for (CUnit const* pUnit : m_Units)
    {
        if (pUnit->HasLeader())
        {
            return pUnit->AccessLeader();
        }
    }
    return nullptr;
}

CFixedPoint CCombatant::GetTotalStrength() const
{
    return TotalStrength(m_Units);
}

CFixedPoint CCombatant::GetAverageMorale() const
{
    return AverageMorale(m_Units);
}

// The unit list takes duplicates, so callers check first (ReadMember does); the country list stays
// unique by ID and keeps the order of first arrival.
void CCombatant::AddUnit(CUnit* pUnit)
{
    m_Units.Append(pUnit);
    if (!Contains(m_Countries, pUnit->GetCountry()))
    {
        m_Countries.Append(pUnit->GetCountry());
    }
}

// Recomputed from the units so that a country leaves the side once its last unit has gone; the
// order follows the remaining units.
void CCombatant::RebuildCountries()
{
    m_Countries.RemoveAll();
    for (CUnit const* pUnit : m_Units)
    {
        if (!Contains(m_Countries, pUnit->GetCountry()))
        {
            m_Countries.Append(pUnit->GetCountry());
        }
    }
}

// Only this side's lists change: the unit's own combat or siege link is left to the caller.
void CCombatant::RemoveUnit(CUnit* pUnit, bool /*notify*/)
{
    m_Units.Remove(pUnit);
    RebuildCountries();
}

void CCombatant::OnDelete(CSubUnit* /*pSubUnit*/)
{
}

// A side loses when marked overrun, when its strength falls below 0.01, or when its average morale
// drops below 0.25; DailyUpdate checks this right after damage is applied.
bool CCombatant::WillLose() const
{
    return m_bOverRun || GetTotalStrength() < CFixedPoint(0.01f) || GetAverageMorale() < CFixedPoint(0.25f);
}

// Null is never a valid opponent, so TryToJoin rejects a null unit on both sides.
bool CCombatant::IsValidOpponent(CUnit* pUnit) const
{
    return pUnit != nullptr && combatsupport::IsValidOpponent(m_Units, *pUnit);
}

// Each subunit turns its pending damage into a loss; the day's sum is returned and also added to
// m_Losses, which carries over the whole combat and is saved.
CFixedPoint CCombatant::ApplyDamage()
{
    CFixedPoint lost;
    for (CUnit* pUnit : m_Units)
    {
        for (CSubUnit* pSubUnit : *pUnit)
        {
            lost += pSubUnit->ApplyDamage();
        }
    }
    m_Losses += lost;
    return lost;
}

// Rebuilt from scratch each day: the dice entry comes first, then a leader bonus only when this
// side's commander beats the enemy's in the current phase's skill. For example fire 4 against fire
// 2 adds "fire" +2, while 4 against 5 adds nothing, as there is no negative leader entry.
void CCombatant::DetermineGlobalModifiers(ECombatPhase phase, CCombatant const& enemy)
{
    m_Modifiers.RemoveAll();
    m_Modifiers.Append(CCombatModifier("dice", m_nDice));
    bool const shock = phase == COMBAT_PHASE_SHOCK;
    if (CLeader const* const pCommander = GetHighestCommander())
    {
        int32_t advantage = shock ? pCommander->GetShock() : pCommander->GetFire();
        if (CLeader const* const pEnemy = enemy.GetHighestCommander())
        {
            advantage -= shock ? pEnemy->GetShock() : pEnemy->GetFire();
        }
        if (advantage > 0)
        {
            m_Modifiers.Append(CCombatModifier(shock ? "shock" : "fire", advantage));
        }
    }
    // Terrain and crossing penalties apply only to the attacker of a land battle; naval, siege and
    // defending sides stop here.
    if (m_pCombat == nullptr || m_pCombat->GetCombatType() != COMBAT_LAND || !m_bAttacker)
    {
        return;
    }
    CTerrain const* const pTerrain = m_pCombat->GetTerrain();
    if (pTerrain != nullptr && pTerrain->GetDefender() != 0)
    {
        m_Modifiers.Append(CCombatModifier("terrain", -pTerrain->GetDefender()));
    }
    // The crossing penalty is the worst found: a river sets -1 but the scan goes on in case a
    // later unit crossed by sea, while a sea crossing, or a real country's unit with no previous
    // province, sets -2 and ends the scan.
    int32_t crossing = 0;
    for (CUnit const* pUnit : m_Units)
    {
        CProvince const* const pFrom = pUnit->GetPrevious();
        CProvince const* const pTo = pUnit->GetLocation();
        if (pFrom == nullptr)
        {
            if (pUnit->GetCountry().IsReal())
            {
                crossing = -2;
                break;
            }
            continue;
        }
        // Units whose move cannot be looked up on the template's adjacency list add no penalty.
        if (pFrom->GetTemplate() == nullptr || pTo == nullptr)
        {
            continue;
        }
        int32_t const index = pFrom->GetTemplate()->GetNeighbourIndex(pTo->GetID());
        if (index < 0 || index >= pFrom->GetTemplate()->GetNumberOfAdjacencies())
        {
            continue;
        }
        int32_t const type = pFrom->GetTemplate()->GetAdjacency(index).m_eType;
        if (type == ADJACENCY_RIVER)
        {
            crossing = -1;
        }
        else if (type == ADJACENCY_SEA)
        {
            crossing = -2;
            break;
        }
    }
    if (crossing != 0)
    {
        m_Modifiers.Append(CCombatModifier("crossing", crossing));
    }
}

// The dice entry is left out: the total is only the bonuses and penalties. With "fire" +2,
// "terrain" -1 and "crossing" -1 it is 0.
int32_t CCombatant::GetTotalModifiers() const
{
    int32_t total = 0;
    for (CCombatModifier const& modifier : m_Modifiers)
    {
        if (modifier.GetKey() != CString("dice"))
        {
            total += modifier.GetValue();
        }
    }
    return total;
}

// The damage is a raw fixed-point value taken from a table, with n shifted by two and clamped to
// the table: n = 3 gives index 5 and raw 100, n = -5 clamps to index 0 and raw 10, and any n above
// 12 gives raw 600.
CFixedPoint CCombatant::GetDamage(int32_t n)
{
    static constexpr int32_t TABLE[] = {10, 20, 30, 50, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
    int32_t index = n + 2;
    index = index < 0 ? 0 : (index > 14 ? 14 : index);
    CFixedPoint value;
    value.SetUnderlyingValue(TABLE[index]);
    return value;
}

// Besides setting the flag that makes WillLose true, this zeroes the strength of every subunit,
// but only in units whose country has the tag "NAT".
void CCombatant::SetOverRun()
{
    m_bOverRun = true;
    for (CUnit* pUnit : m_Units)
    {
        if (pUnit->GetCountry().IsTag("NAT"))
        {
            for (CSubUnit* pSubUnit : *pUnit)
            {
                pSubUnit->SetStrength(CFixedPoint());
            }
        }
    }
}

// DeleteUnit is expected to take the unit off this side's list; when the count does not change the
// unit is removed here, or the loop would never end. Without a running game units are only dropped
// from the list, not deleted.
void CCombatant::KillAll()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    while (!m_Units.IsEmpty())
    {
        CUnit* const pUnit = *m_Units.GetHead();
        if (pGame == nullptr)
        {
            m_Units.RemoveHead();
            continue;
        }
        int32_t const before = m_Units.GetCount();
        pGame->DeleteUnit(pUnit);
        if (m_Units.GetCount() == before)
        {
            // The unit was not linked to this combat: take it out all the same.
            m_Units.Remove(pUnit);
        }
    }
    RebuildCountries();
}

// The list is copied because units are removed from m_Units while the loop runs.
void CCombatant::Retreat()
{
    CUnitList const units(m_Units);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    for (CUnit* pUnit : units)
    {
        // The retreat target is found before the unit is detached, and only the combat or siege
        // link that points to this combat is cleared.
        CProvince* const pTarget = RetreatProvince(*pUnit);
        if (pUnit->GetCombat().get() == m_pCombat)
        {
            pUnit->SetCombat(nullptr);
        }
        else if (pUnit->GetSiege().get() == m_pCombat)
        {
            pUnit->SetSiege(nullptr);
        }
        m_Units.Remove(pUnit);
        // A unit with nowhere to retreat to is deleted instead of moved.
        if (pTarget == nullptr)
        {
            if (pGame != nullptr)
            {
                pGame->DeleteUnit(pUnit);
            }
            continue;
        }
        // Every machine gives the same order at the same step of the day, so no command is needed for it.
        pUnit->SetRetreat(true);
        CPath path;
        path.Append(pTarget->GetID());
        CForbiddenZone const forbidden;
        pUnit->AddMovement(path, true);
    }
}

// Units whose combat link is this combat are reset and told the combat ended; units besieging
// through it only lose the siege link; units linked elsewhere are just dropped from the list.
void CCombatant::RemoveAll()
{
    for (CUnit* pUnit : m_Units)
    {
        if (pUnit->GetCombat().get() == m_pCombat)
        {
            pUnit->ResetCombat();
            pUnit->OnCombatEnd();
        }
        else if (pUnit->GetSiege().get() == m_pCombat)
        {
            pUnit->SetSiege(nullptr);
        }
    }
    m_Units.RemoveAll();
}

// Each participating country still in the game gains the amount scaled by one plus its prestige
// modifier for the combat kind: 2 prestige with a modifier of 0.5 gives 3.
void CCombatant::GainPrestige(CFixedPoint amount, ECombatType type) const
{
    for (CCountryTag const& tag : m_Countries)
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(tag))
        {
            ModifierType const kind = type == COMBAT_NAVAL ? MODIFIER_PRESTIGE_FROM_NAVAL : MODIFIER_PRESTIGE_FROM_LAND;
            pCountry->AddPrestige(amount * (CFixedPoint(1) + pCountry->GetGlobalModifier().GetValue(kind)));
        }
    }
}

// Unlike prestige, tradition is added without any country modifier: navy tradition for naval
// combats, army tradition for all others.
void CCombatant::GainTradition(CFixedPoint amount, ECombatType type) const
{
    for (CCountryTag const& tag : m_Countries)
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(tag))
        {
            if (type == COMBAT_NAVAL)
            {
                pCountry->AddNavyTradition(amount);
            }
            else
            {
                pCountry->AddArmyTradition(amount);
            }
        }
    }
}

// Units are saved by ID only, and ReadMember finds them again by that ID. Totals follow
// TOTAL_WRITE_ORDER and only positive ones are written, so a zero total is absent from the save
// and stays at its default when read back.
void CCombatant::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_DICE, static_cast<int>(m_nDice));
    for (CUnit const* pUnit : m_Units)
    {
        CID identity = pUnit->GetID();
        writer.Write(KEYWORD_UNIT, identity);
    }
    writer.Write(KEYWORD_LOSSES, m_Losses);
    for (int32_t type : TOTAL_WRITE_ORDER)
    {
        CFixedPoint const total = m_Totals[static_cast<size_t>(type)];
        if (total > CFixedPoint())
        {
            writer.Write(TOTAL_KEYS[type], total);
        }
    }
}

// A braced value is skipped for every key except a unit, since only a unit ID may be written as a
// block.
void CCombatant::ReadMember(CReader& reader, int key)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE) && key != KEYWORD_UNIT)
    {
        reader.SkipToken();
        return;
    }
    switch (key)
    {
    case KEYWORD_DICE:
    {
        int dice = 0;
        reader.Read(dice);
        // Out-of-range dice are logged and clamped to the range FirstDay rolls: 12 becomes 9 and
        // -3 becomes 0.
        if (dice < 0 || dice > 9)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Combat dice " << dice << " outside 0 to 9" << std::endl;
            dice = dice < 0 ? 0 : 9;
        }
        m_nDice = dice;
        return;
    }
    case KEYWORD_UNIT:
    {
        CID identity;
        reader.Read(identity);
        // Unknown IDs and units already on this side are dropped without a report; units added
        // here are not linked to the combat until InitPostRead.
        CUnit* const pUnit = FindUnit(identity);
        if (pUnit != nullptr && !m_Units.Find(pUnit).IsValid())
        {
            AddUnit(pUnit);
        }
        return;
    }
    case KEYWORD_LOSSES: reader.Read(m_Losses); return;
    default: break;
    }
    // Any other key is matched against TOTAL_KEYS by position to find which subunit type's total
    // it holds; unmatched keys are skipped.
    for (int32_t type = 0; type < NUMBER_OF_TYPES; ++type)
    {
        if (TOTAL_KEYS[type] == key)
        {
            CFixedPoint total;
            reader.Read(total);
            m_Totals[static_cast<size_t>(type)] = total;
            return;
        }
    }
    reader.SkipToken();
}

// The combat

CCombat::CCombat(ECombatType kind, CProvince* pLocation)
    : m_eKind(kind)
    , m_pLocation(pLocation)
{
    // A virtual call made during construction would never reach a derived override, so the
    // qualified call makes explicit that the sides are chosen from the kind alone.
    CCombat::CreateCombatants();
    if (pLocation != nullptr)
    {
        // Without a location the terrain stays null until SetLocation, ReadMember or InitPostRead
        // fills it in.
        m_pTerrain = GetFallbackTerrain();
    }
}

int CCombat::GetToken() const
{
    // Any kind other than naval or siege is saved under the land keyword.
    switch (m_eKind)
    {
    case COMBAT_NAVAL: return KEYWORD_NAVAL_COMBAT;
    case COMBAT_SIEGE: return KEYWORD_SIEGE_COMBAT;
    default: return KEYWORD_LAND_COMBAT;
    }
}

// A siege's defender is a fortress side, which takes no attacker flag.
void CCombat::CreateCombatants()
{
    switch (m_eKind)
    {
    case COMBAT_NAVAL:
        SetSides(std::make_unique<CNavalCombatant>(true, this), std::make_unique<CNavalCombatant>(false, this));
        break;
    case COMBAT_SIEGE:
        SetSides(std::make_unique<CLandCombatant>(true, this), std::make_unique<CFortressCombatant>(this));
        break;
    default:
        SetSides(std::make_unique<CLandCombatant>(true, this), std::make_unique<CLandCombatant>(false, this));
        break;
    }
}

// A unit's link is cleared only when it points to this combat or is already empty; links to other
// combats are left alone.
CCombat::~CCombat()
{
    for (CCombatant* pSide : {m_pAttacker.get(), m_pDefender.get()})
    {
        if (pSide == nullptr)
        {
            continue;
        }
        for (CUnit* pUnit : pSide->GetUnits())
        {
            if (m_eKind == COMBAT_SIEGE)
            {
                if (pUnit->GetSiege().get() == this || pUnit->GetSiege() == nullptr)
                {
                    pUnit->SetSiege(nullptr);
                }
            }
            else if (pUnit->GetCombat().get() == this || pUnit->GetCombat() == nullptr)
            {
                pUnit->SetCombat(nullptr);
            }
        }
    }
}

// One static plains terrain is shared by all combats for the whole run; ReadMember compares a
// saved tag against its tag to tell a saved plains from an unknown terrain.
CTerrain const* CCombat::GetFallbackTerrain()
{
    static CTerrain const fallback(CString("plains"));
    return &fallback;
}

// Any earlier sides are destroyed when the unique pointers are replaced.
void CCombat::SetSides(std::unique_ptr<CCombatant> pAttacker, std::unique_ptr<CCombatant> pDefender)
{
    m_pAttacker = std::move(pAttacker);
    m_pDefender = std::move(pDefender);
}

// Terrain is taken from a random pixel inside the province's bounding box that really belongs to
// the province, with at most MAX_TERRAIN_DRAWS tries; for a box 10 wide starting at 100, x falls
// in 100 to 109. A degenerate side of the box is treated as length 1, and the plains fallback is
// used when no draw hits.
void CCombat::SetLocation(CProvince* pProvince)
{
    m_pLocation = pProvince;
    m_pTerrain = nullptr;
    CMap const* const pMap = CMap::AccessInstance();
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    CRect<int> const box = pTemplate != nullptr ? pTemplate->GetBoundingBox() : CRect<int>();
    // A province without pixels has an empty rectangle: no spot to draw.
    bool const hasPixels = box.GetWidth() > 0 || box.GetHeight() > 0;
    if (pMap != nullptr && pTemplate != nullptr && hasPixels)
    {
        int32_t const width = box.GetWidth() > 0 ? box.GetWidth() : 1;
        int32_t const height = box.GetHeight() > 0 ? box.GetHeight() : 1;
        // A province without pixels in its rectangle would never be met: the draws are bounded.
        for (int32_t draw = 0; draw < MAX_TERRAIN_DRAWS; ++draw)
        {
            int32_t const x = box.GetLeft() + CRandom::GetInteger(RANDOM_TERRAIN) % width;
            int32_t const y = box.GetTop() + CRandom::GetInteger(RANDOM_TERRAIN) % height;
            CPixel const pixel(x, y);
            if (pMap->GetProvinceTemplate(pixel) == pTemplate)
            {
                m_pTerrain = pMap->GetTerrain(pixel);
                break;
            }
        }
    }
    if (m_pTerrain == nullptr)
    {
        m_pTerrain = GetFallbackTerrain();
    }
}

void CCombat::LinkUnit(CUnit* pUnit, bool attacker)
{
    // When the combat is not yet held by a shared pointer the lock is empty, so the manager is
    // asked for the owning pointer; pSelf may still be empty if neither has one.
    std::shared_ptr<CCombat> pSelf = weak_from_this().lock();
    if (pSelf == nullptr)
    {
        if (CCombatManager* const pManager = Manager())
        {
            pSelf = pManager->GetCombatPointer(this);
        }
    }
    // Siege units only get the siege link; OnCombatStart is called only for battles.
    if (m_eKind == COMBAT_SIEGE)
    {
        pUnit->SetSiege(pSelf);
    }
    else
    {
        pUnit->SetCombat(pSelf);
        pUnit->OnCombatStart(attacker);
    }
}

// A null unit is ignored. The unit joins the side's lists before its link is set.
void CCombat::AddAttacker(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return;
    }
    m_pAttacker->AddUnit(pUnit);
    LinkUnit(pUnit, true);
}

void CCombat::AddDefender(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return;
    }
    m_pDefender->AddUnit(pUnit);
    LinkUnit(pUnit, false);
}

// A unit that is a valid opponent of the defenders joins the attackers, and the other way round; a
// unit valid against both sides or against neither joins nothing and false is returned.
bool CCombat::TryToJoin(CUnit* pUnit)
{
    bool const a = m_pAttacker->IsValidOpponent(pUnit);
    bool const d = m_pDefender->IsValidOpponent(pUnit);
    if (d && !a)
    {
        AddAttacker(pUnit);
        return true;
    }
    if (a && !d)
    {
        AddDefender(pUnit);
        return true;
    }
    return false;
}

void CCombat::OnStart()
{
    // Without a location there is no province link and no announcement.
    if (m_pLocation == nullptr)
    {
        return;
    }
    std::shared_ptr<CCombat> const pSelf = weak_from_this().lock();
    if (m_eKind == COMBAT_SIEGE)
    {
        m_pLocation->SetSiege(pSelf);
    }
    else
    {
        m_pLocation->SetCombat(pSelf);
    }
    combatnews::AnnounceStart(*this);
}

// In a battle, removing a side's last unit first sets up the results as a loss for that side, with
// the same call DailyUpdate makes when that side loses. A siege has no results step here.
void CCombat::Remove(CUnit* pUnit, bool notify)
{
    if (pUnit == nullptr)
    {
        return;
    }
    if (m_eKind == COMBAT_SIEGE)
    {
        if (pUnit->GetSiege().get() == this)
        {
            pUnit->SetSiege(nullptr);
        }
    }
    else
    {
        CUnitList const& attackers = m_pAttacker->GetUnits();
        CUnitList const& defenders = m_pDefender->GetUnits();
        if (attackers.GetCount() == 1 && *attackers.GetHead() == pUnit)
        {
            SetupResults(true);
        }
        else if (defenders.GetCount() == 1 && *defenders.GetHead() == pUnit)
        {
            SetupResults(false);
        }
        if (pUnit->GetCombat().get() == this)
        {
            pUnit->ResetCombat();
        }
    }
    // When notify is false the unit's end-of-combat handler is called here.
    if (!notify)
    {
        pUnit->OnCombatEnd();
    }
    // The unit is removed from both sides, so the caller need not know which side it was on.
    m_pAttacker->RemoveUnit(pUnit, notify);
    m_pDefender->RemoveUnit(pUnit, notify);
}

// A siege needs attackers and a location, and every attacking unit must be free, an enemy of the
// province's controller and not the controller itself; the defending side is not checked.
bool CCombat::IsValid() const
{
    CList<CCountryTag> const& attackers = m_pAttacker->GetParticipatingCountries();
    CList<CCountryTag> const& defenders = m_pDefender->GetParticipatingCountries();
    if (m_eKind == COMBAT_SIEGE)
    {
        if (attackers.IsEmpty() || m_pLocation == nullptr)
        {
            return false;
        }
        CCountryTag const& controller = m_pLocation->GetController();
        for (CUnit const* pUnit : m_pAttacker->GetUnits())
        {
            if (pUnit->IsExiled() || !IsEnemy(controller, pUnit->GetCountry()) ||
                pUnit->GetCountry().GetID() == controller.GetID())
            {
                return false;
            }
        }
        return true;
    }
    // A battle needs units on both sides, no two countries on one side that are enemies, and each
    // country having at least one enemy on the other side: if A and B attack C while only A is at
    // war with C, the combat is invalid.
    if (attackers.IsEmpty() || defenders.IsEmpty())
    {
        return false;
    }
    for (CCountryTag const& tag : attackers)
    {
        if (ListHoldsEnemyOf(attackers, tag) || !ListHoldsEnemyOf(defenders, tag))
        {
            return false;
        }
    }
    for (CCountryTag const& tag : defenders)
    {
        if (ListHoldsEnemyOf(defenders, tag) || !ListHoldsEnemyOf(attackers, tag))
        {
            return false;
        }
    }
    return true;
}

// Each attacker and defender pair at war has the war's last action set to today; the relation is
// looked up from the attacker's side only, and countries no longer in the game are skipped.
void CCombat::UpdateWar() const
{
    for (CCountryTag const& attacker : m_pAttacker->GetParticipatingCountries())
    {
        CCountry const* const pAttacker = CountryOfCurrentGame(attacker);
        if (pAttacker == nullptr)
        {
            continue;
        }
        for (CCountryTag const& defender : m_pDefender->GetParticipatingCountries())
        {
            CDiplomacyStatus const* const pRelation = pAttacker->FindRelation(defender);
            if (pRelation != nullptr && pRelation->GetWar() != nullptr)
            {
                pRelation->GetWar()->SetLastAction(CCurrentGameState::Today());
            }
        }
    }
}

CString CCombat::GetName() const
{
    // Without a location the place is empty, leaving only the localised prefix and a space.
    CString const place = m_pLocation != nullptr ? m_pLocation->GetName() : CString();
    return Localise(m_eKind == COMBAT_SIEGE ? "SIEGE_OF" : "BATTLE_OF") + CString(" ") + place;
}

CString CCombat::GetPhaseName() const
{
    return Localise(m_ePhase == COMBAT_PHASE_SHOCK ? "SHOCK_PHASE" : "FIRE_PHASE");
}

// Dice are rolled in 0 to 9 for each side and the day is reset to 0. A side 10 times stronger
// overruns the other at once: strengths 25 and 2 give 2.5 > 2, an overrun, while 20 and 2 give
// exactly 2, no overrun.
bool CCombat::FirstDay()
{
    m_pAttacker->SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
    m_pDefender->SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
    m_nDay = 0;
    CFixedPoint const sA = m_pAttacker->GetTotalStrength();
    CFixedPoint const sD = m_pDefender->GetTotalStrength();
    bool attackerMay = false;
    bool defenderMay = false;
    CCountry const* const pA = m_pAttacker->GetParticipatingCountries().IsEmpty()
                                   ? nullptr
                                   : CountryOfCurrentGame(*m_pAttacker->GetParticipatingCountries().GetHead());
    CCountry const* const pD = m_pDefender->GetParticipatingCountries().IsEmpty()
                                   ? nullptr
                                   : CountryOfCurrentGame(*m_pDefender->GetParticipatingCountries().GetHead());
    // Overrunning is allowed only when the side's technology group modifier is at most 0.4 below
    // the enemy's; only the first listed country of each side counts, and a missing group counts
    // as the default value. With tA 0 and tD 0.5, tA - tD is -0.5, so the attacker may not
    // overrun.
    if (!m_pAttacker->GetParticipatingCountries().IsEmpty() && !m_pDefender->GetParticipatingCountries().IsEmpty())
    {
        CFixedPoint const tA = pA != nullptr && pA->GetTechnologyGroup() != nullptr
                                   ? pA->GetTechnologyGroup()->GetModifier()
                                   : CFixedPoint();
        CFixedPoint const tD = pD != nullptr && pD->GetTechnologyGroup() != nullptr
                                   ? pD->GetTechnologyGroup()->GetModifier()
                                   : CFixedPoint();
        CFixedPoint const limit(-0.4f);
        attackerMay = tA - tD >= limit;
        defenderMay = tD - tA >= limit;
    }
    // The attacker is checked first, so it wins if both sides could overrun.
    if (sA / CFixedPoint(10) > sD && attackerMay)
    {
        m_pDefender->SetOverRun();
        SetupResults(false);
        m_pDefender->KillAll();
        return true;
    }
    if (sD / CFixedPoint(10) > sA && defenderMay)
    {
        m_pAttacker->SetOverRun();
        SetupResults(true);
        m_pAttacker->KillAll();
        return true;
    }
    return false;
}

// Returns true once the combat is decided. Day -1 means not yet started, so the first call runs
// FirstDay, and if no overrun happens it fights day 0 in the same call.
bool CCombat::DailyUpdate(CRZ5Idler* /*pIdler*/)
{
    UpdateWar();
    if (m_nDay == -1)
    {
        if (FirstDay())
        {
            return true;
        }
    }
    // Each phase lasts five days (0 to 4); on reaching 5 new dice are rolled, the day resets and
    // fire and shock swap. This is why ReadMember accepts days from -1 to 5.
    if (m_nDay > 4)
    {
        m_pAttacker->SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
        m_pDefender->SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
        m_nDay = 0;
        m_ePhase = m_ePhase == COMBAT_PHASE_FIRE ? COMBAT_PHASE_SHOCK : COMBAT_PHASE_FIRE;
    }
    // Both sides' modifiers are set before either acts, and both act before either side's damage
    // is applied, so the order of the attacker and defender calls does not change that day's
    // outcome.
    m_pAttacker->DetermineGlobalModifiers(m_ePhase, *m_pDefender);
    m_pDefender->DetermineGlobalModifiers(m_ePhase, *m_pAttacker);
    m_pAttacker->DailyUpdate(*m_pDefender, m_ePhase);
    m_pDefender->DailyUpdate(*m_pAttacker, m_ePhase);
    m_pAttacker->ApplyDamage();
    m_pDefender->ApplyDamage();
    DeleteEmptySubUnits(m_pAttacker->GetUnits());
    DeleteEmptySubUnits(m_pDefender->GetUnits());
    // The floating loss numbers are drawn by the map view.
    if (m_pAttacker->WillLose())
    {
        bool const overrun = m_pDefender->GetTotalStrength() / CFixedPoint(10) > m_pAttacker->GetTotalStrength();
        if (overrun)
        {
            m_pAttacker->SetOverRun();
            SetupResults(true);
            m_pAttacker->KillAll();
        }
        else
        {
            SetupResults(true);
            m_pAttacker->Retreat();
        }
        return true;
    }
    if (m_pDefender->WillLose())
    {
        bool const overrun = m_pAttacker->GetTotalStrength() / CFixedPoint(10) > m_pDefender->GetTotalStrength();
        if (overrun)
        {
            m_pDefender->SetOverRun();
            SetupResults(false);
            m_pDefender->KillAll();
        }
        else
        {
            SetupResults(false);
            m_pDefender->Retreat();
        }
        return true;
    }
    ++m_nDay;
    return false;
}

// Unit links are cleared first; the province link is reset only while it still points to this
// combat, since another combat may already hold the province.
void CCombat::OnEnd()
{
    m_pAttacker->RemoveAll();
    m_pDefender->RemoveAll();
    if (m_pLocation == nullptr)
    {
        return;
    }
    if (m_eKind == COMBAT_SIEGE)
    {
        if (m_pLocation->GetSiege().get() == this)
        {
            m_pLocation->ResetSiege();
        }
    }
    else if (m_pLocation->GetCombat().get() == this)
    {
        m_pLocation->ResetCombat();
    }
}

void CCombat::WriteMembers(CWriter& writer) const
{
    // A missing location is written as 0.
    writer.Write(KEYWORD_LOCATION, m_pLocation != nullptr ? static_cast<int>(m_pLocation->GetID()) : 0);
    writer.Write(KEYWORD_PHASE, static_cast<int>(m_ePhase));
    writer.Write(KEYWORD_DAY, static_cast<int>(m_nDay));
    writer.Write(KEYWORD_ATTACKER, *m_pAttacker);
    writer.Write(KEYWORD_DEFENDER, *m_pDefender);
    // The drawn terrain is saved by tag so that loading restores it without drawing again.
    if (m_pTerrain != nullptr)
    {
        writer.Write(KEYWORD_TERRAIN, m_pTerrain->GetTag());
    }
    // The results flag is written only for battles.
    if (m_bResultsDone && m_eKind != COMBAT_SIEGE)
    {
        writer.WriteTokenValue(KEYWORD_RESULT, KEYWORD_YES);
    }
}

void CCombat::ReadMember(CReader& reader, int key)
{
    // Each side's members must come as a block; anything else is reported as malformed and the
    // side is left as it is.
    if (key == KEYWORD_ATTACKER || key == KEYWORD_DEFENDER)
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        reader.Read(key == KEYWORD_ATTACKER ? *m_pAttacker : *m_pDefender);
        return;
    }
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.SkipToken();
        return;
    }
    switch (key)
    {
    case KEYWORD_LOCATION:
    {
        int id = 0;
        reader.Read(id);
        CProvince* const pLocation = ProvinceOfCurrentGame(id);
        // An unknown province is logged and the location left as it was.
        if (pLocation == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Combat location " << id << " does not exist" << std::endl;
            return;
        }
        m_pLocation = pLocation;
        // A terrain read later in the save replaces this fallback.
        if (m_pTerrain == nullptr)
        {
            m_pTerrain = GetFallbackTerrain();
        }
        return;
    }
    case KEYWORD_PHASE:
    {
        int phase = 0;
        reader.Read(phase);
        // Any saved value other than the fire phase is read as shock.
        m_ePhase = phase == COMBAT_PHASE_FIRE ? COMBAT_PHASE_FIRE : COMBAT_PHASE_SHOCK;
        return;
    }
    case KEYWORD_DAY:
    {
        int day = 0;
        reader.Read(day);
        if (day < -1 || day > 5)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Combat day " << day << " outside -1 to 5" << std::endl;
            day = day < -1 ? -1 : 5;
        }
        m_nDay = day;
        return;
    }
    case KEYWORD_TERRAIN:
    {
        CString tag;
        reader.Read(tag);
        CMap const* const pMap = CMap::AccessInstance();
        CTerrain const* const pTerrain = pMap != nullptr ? pMap->GetTerrain(tag) : nullptr;
        // An unknown tag is logged unless it is the plains fallback's tag; either way the fallback
        // is used.
        if (pTerrain == nullptr && tag != GetFallbackTerrain()->GetTag())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Combat terrain " << tag << " does not exist" << std::endl;
        }
        m_pTerrain = pTerrain != nullptr ? pTerrain : GetFallbackTerrain();
        return;
    }
    case KEYWORD_RESULT:
        m_bResultsDone = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        return;
    default: reader.SkipToken(); return;
    }
}

void CCombat::InitPostRead()
{
    // pSelf is empty if the combat is not yet owned by a shared pointer, and the links below are
    // then cleared instead of set.
    std::shared_ptr<CCombat> const pSelf = weak_from_this().lock();
    // A unit stands on one side of one combat of its kind: a save saying otherwise loses the later entries.
    for (CCombatant* pSide : {m_pAttacker.get(), m_pDefender.get()})
    {
        // The list is copied because RemoveUnit changes it during the loop; a unit on both sides
        // keeps its attacker entry and loses the defender one.
        CUnitList const units(pSide->GetUnits());
        for (CUnit* pUnit : units)
        {
            std::shared_ptr<CCombat> const pLinked = m_eKind == COMBAT_SIEGE ? pUnit->GetSiege() : pUnit->GetCombat();
            bool const elsewhere = pLinked != nullptr && pLinked != pSelf;
            bool const twice = pSide == m_pDefender.get() && m_pAttacker->GetUnits().Find(pUnit).IsValid();
            if (elsewhere || twice)
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Combat unit " << pUnit->GetID().GetID() << " already fights elsewhere" << std::endl;
                pSide->RemoveUnit(pUnit, false);
            }
        }
    }
    // Remaining units are linked and the province linked back, but OnCombatStart is not called and
    // no start is announced, unlike a new combat going through LinkUnit and OnStart.
    for (CCombatant* pSide : {m_pAttacker.get(), m_pDefender.get()})
    {
        for (CUnit* pUnit : pSide->GetUnits())
        {
            if (m_eKind == COMBAT_SIEGE)
            {
                pUnit->SetSiege(pSelf);
            }
            else
            {
                pUnit->SetCombat(pSelf);
            }
        }
    }
    if (m_pLocation != nullptr)
    {
        if (m_eKind == COMBAT_SIEGE)
        {
            m_pLocation->SetSiege(pSelf);
        }
        else
        {
            m_pLocation->SetCombat(pSelf);
        }
    }
    if (m_pTerrain == nullptr)
    {
        m_pTerrain = GetFallbackTerrain();
    }
}

// Land and naval battles

CLandCombat::CLandCombat()
    : CCombat(COMBAT_LAND)
{
}

int CLandCombat::GetToken() const
{
    return KEYWORD_LAND_COMBAT;
}

// Builds the same sides the base constructor already makes for a land combat; calling it replaces
// them.
void CLandCombat::CreateCombatants()
{
    SetSides(std::make_unique<CLandCombatant>(true, this), std::make_unique<CLandCombatant>(false, this));
}

void CLandCombat::OnStart()
{
    // The casts rely on the sides being land sides, which the base constructor creates for the
    // land kind; the battlefields are arranged before the base start links the province and
    // announces the battle.
    static_cast<CLandCombatant&>(GetAttacker()).ArrangeBattlefield(GetDefender());
    static_cast<CLandCombatant&>(GetDefender()).ArrangeBattlefield(GetAttacker());
    CCombat::OnStart();
}

CNavalCombat::CNavalCombat()
    : CCombat(COMBAT_NAVAL)
{
}

int CNavalCombat::GetToken() const
{
    return KEYWORD_NAVAL_COMBAT;
}

void CNavalCombat::CreateCombatants()
{
    SetSides(std::make_unique<CNavalCombatant>(true, this), std::make_unique<CNavalCombatant>(false, this));
}

void CNavalCombat::OnStart()
{
    // The casts rely on the naval kind making both sides naval; each side is positioned before the
    // base start links the province and announces the battle.
    static_cast<CNavalCombatant&>(GetAttacker()).DetermineInitialPositioning();
    static_cast<CNavalCombatant&>(GetDefender()).DetermineInitialPositioning();
    CCombat::OnStart();
}
