// Unit types and sub-units: construction, the null type and the sub-unit's save form.
#include "game/military/subunit.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/unit.h"
#include "game/rules/technologystatus.h"
#include "game/map/map.h"
#include "game/military/subunitdatabase.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/world/gamelog.h"

namespace
{
// A category's statement keyword and display key, indexed by SubUnitType. The rows must keep the
// enum's order 0 to 6.
struct SSubUnitTypeNames
{
    char const* m_pKeyword;
    char const* m_pDisplayKey;
};

SSubUnitTypeNames const SUBUNIT_TYPE_NAMES[NO_OF_SUBUNIT_TYPES] = {
    { "infantry", "INFANTRY" },     { "cavalry", "CAVALRY" }, { "artillery", "ARTILLERY" },
    { "big_ship", "BIG_SHIP" },     { "light_ship", "LIGHT_SHIP" }, { "galley", "GALLEY" },
    { "transport", "TRANSPORT" },
};
// Appended to the unit's key to form the key of its description text.
char const DESCRIPTION_SUFFIX[] = "DESCR";

CString LocalisedText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// An unknown keyword, like infantry's own, gives infantry. KeywordOfType below is the reverse
// mapping, so a written type reads back the same.
SubUnitType TypeOfKeyword(int keyword)
{
    switch (keyword)
    {
    case KEYWORD_CAVALRY: return SUBUNIT_CAVALRY;
    case KEYWORD_ARTILLERY: return SUBUNIT_ARTILLERY;
    case KEYWORD_BIG_SHIP: return SUBUNIT_BIG_SHIP;
    case KEYWORD_LIGHT_SHIP: return SUBUNIT_LIGHT_SHIP;
    case KEYWORD_GALLEY: return SUBUNIT_GALLEY;
    case KEYWORD_TRANSPORT: return SUBUNIT_TRANSPORT;
    default: return SUBUNIT_INFANTRY;
    }
}

int KeywordOfType(SubUnitType type)
{
    switch (type)
    {
    case SUBUNIT_CAVALRY: return KEYWORD_CAVALRY;
    case SUBUNIT_ARTILLERY: return KEYWORD_ARTILLERY;
    case SUBUNIT_BIG_SHIP: return KEYWORD_BIG_SHIP;
    case SUBUNIT_LIGHT_SHIP: return KEYWORD_LIGHT_SHIP;
    case SUBUNIT_GALLEY: return KEYWORD_GALLEY;
    case SUBUNIT_TRANSPORT: return KEYWORD_TRANSPORT;
    default: return KEYWORD_INFANTRY;
    }
}
} // namespace

// The type starts as infantry with no technology group and all attributes at 0.
CSubUnitDefinition::CSubUnitDefinition(CString const& name, int32_t index)
    : m_Name(name)
    , m_nIndex(index)
{
}

char const* CSubUnitDefinition::GetTypeKeyword(SubUnitType type)
{
    // A category outside the table reads infantry's row instead of past the array's end.
    return SUBUNIT_TYPE_NAMES[type >= 0 && type < NO_OF_SUBUNIT_TYPES ? type : SUBUNIT_INFANTRY].m_pKeyword;
}

char const* CSubUnitDefinition::GetTypeDisplayKey(SubUnitType type)
{
    return SUBUNIT_TYPE_NAMES[type >= 0 && type < NO_OF_SUBUNIT_TYPES ? type : SUBUNIT_INFANTRY].m_pDisplayKey;
}

CString CSubUnitDefinition::GetName() const
{
    return LocalisedText(m_Name);
}

CString CSubUnitDefinition::GetTypeName() const
{
    return LocalisedText(CString(GetTypeDisplayKey(m_eType)));
}

CString CSubUnitDefinition::GetDescription() const
{
    return LocalisedText(m_Name + DESCRIPTION_SUFFIX);
}

CTechnologyGroup const* CSubUnitDefinition::GetTechnologyGroup() const
{
    // The null group stands in when none was named, so callers such as WriteMembers can take its
    // key without a check.
    return m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
}

void CSubUnitDefinition::ReadAttribute(CReader& reader, int32_t& attribute, bool capped)
{
    int value = 0;
    reader.Read(value);
    // Only capped attributes are limited: 14 is stored as 11, while an uncapped hull size keeps
    // 14. Negative values pass unchanged.
    attribute = capped && value > MAX_ATTRIBUTE ? MAX_ATTRIBUTE : static_cast<int32_t>(value);
}

void CSubUnitDefinition::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    // The category comes from the value token's keyword.
    case KEYWORD_TYPE: m_eType = TypeOfKeyword(reader.GetValue().GetType()); return;
    case KEYWORD_TECHNOLOGY_GROUP:
    {
        CString const name(reader.GetValue().GetText());
        CTechnologyGroup const* const pGroup = CTechnologyDataBase::AccessInstance()->GetGroup(name);
        // An unknown group is logged and the group held so far stays.
        if (pGroup == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "unknown technology_group '" << name.GetCharPtr()
                                                        << "' in file " << reader.GetFileName().GetCharPtr()
                                                        << std::endl;
            return;
        }
        m_pTechnologyGroup = pGroup;
        return;
    }
    case KEYWORD_MANEUVER: ReadAttribute(reader, m_nManeuver, false); return;
    case KEYWORD_OFFENSIVE_MORALE: ReadAttribute(reader, m_nOffensiveMorale, true); return;
    case KEYWORD_DEFENSIVE_MORALE: ReadAttribute(reader, m_nDefensiveMorale, true); return;
    case KEYWORD_OFFENSIVE_FIRE: ReadAttribute(reader, m_nOffensiveFire, true); return;
    case KEYWORD_DEFENSIVE_FIRE: ReadAttribute(reader, m_nDefensiveFire, true); return;
    case KEYWORD_OFFENSIVE_SHOCK: ReadAttribute(reader, m_nOffensiveShock, true); return;
    case KEYWORD_DEFENSIVE_SHOCK: ReadAttribute(reader, m_nDefensiveShock, true); return;
    case KEYWORD_HULL_SIZE: ReadAttribute(reader, m_nHullSize, false); return;
    case KEYWORD_BASE_CANNONS: ReadAttribute(reader, m_nBaseCannons, false); return;
    case KEYWORD_SAIL_SPEED: ReadAttribute(reader, m_nSailSpeed, false); return;
    default:
        // Unit files may carry keys of other tools; they are passed over.
        reader.SkipToken();
        return;
    }
}

void CSubUnitDefinition::WriteMembers(CWriter& writer) const
{
    // The technology group's key is written even when it is the null group's.
    writer.WriteTokenValue(KEYWORD_TYPE, KeywordOfType(m_eType));
    writer.Write(KEYWORD_TECHNOLOGY_GROUP, GetTechnologyGroup()->GetKey());
    writer.Write(KEYWORD_MANEUVER, static_cast<int>(m_nManeuver));
    writer.Write(KEYWORD_OFFENSIVE_MORALE, static_cast<int>(m_nOffensiveMorale));
    writer.Write(KEYWORD_DEFENSIVE_MORALE, static_cast<int>(m_nDefensiveMorale));
    writer.Write(KEYWORD_OFFENSIVE_FIRE, static_cast<int>(m_nOffensiveFire));
    writer.Write(KEYWORD_DEFENSIVE_FIRE, static_cast<int>(m_nDefensiveFire));
    writer.Write(KEYWORD_OFFENSIVE_SHOCK, static_cast<int>(m_nOffensiveShock));
    writer.Write(KEYWORD_DEFENSIVE_SHOCK, static_cast<int>(m_nDefensiveShock));
    writer.Write(KEYWORD_HULL_SIZE, static_cast<int>(m_nHullSize));
    writer.Write(KEYWORD_BASE_CANNONS, static_cast<int>(m_nBaseCannons));
    writer.Write(KEYWORD_SAIL_SPEED, static_cast<int>(m_nSailSpeed));
}

CNullSubUnitDefinition::CNullSubUnitDefinition()
    : CSubUnitDefinition("---", 0)
{
}

CSubUnitDefinition const* CNullSubUnitDefinition::GetNullSubUnitDefinition()
{
    // Function-local static: built on the first call, then shared by every sub-unit without a
    // type.
    static CNullSubUnitDefinition const _NullDefinition;
    return &_NullDefinition;
}

// Starts at full strength and morale 1, with the null type. m_pDefinition is therefore never null
// here, and later code may dereference it.
CSubUnit::CSubUnit()
    : m_pDefinition(CNullSubUnitDefinition::GetNullSubUnitDefinition())
    , m_Strength(1)
    , m_Morale(1)
{
}

CSubUnit::~CSubUnit() = default;

void CSubUnit::SetDefinition(CSubUnitDefinition const* pDefinition)
{
    // A null type is replaced by the null type, keeping m_pDefinition non-null.
    m_pDefinition = pDefinition != nullptr ? pDefinition : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

void CSubUnit::SetMorale(CFixedPoint morale)
{
    // Only the lower bound is enforced; morale above the default is kept.
    m_Morale = morale < CFixedPoint(0) ? CFixedPoint(0) : morale;
}

void CSubUnit::SetStrength(CFixedPoint strength)
{
    // Kept within 0 and 1: 1.3 becomes 1 and -0.2 becomes 0.
    if (strength < CFixedPoint(0))
    {
        strength = CFixedPoint(0);
    }
    if (strength > CFixedPoint(1))
    {
        strength = CFixedPoint(1);
    }
    m_Strength = strength;
}

CFixedPoint CSubUnit::GetDefaultMorale() const
{
    return CFixedPoint(1);
}

namespace
{
// Below these morale percentages the weight is divided by the step's factor.
struct SMoraleStep
{
    int32_t m_nBelow;
    CFixedPoint m_Divisor;
};
// The steps are in ascending order and the first match wins. Example: at 18% the weight is divided
// by 7, giving about 2.57.
SMoraleStep const MORALE_STEPS[] = {
    { 5, CFixedPoint(50) }, { 10, CFixedPoint(25) }, { 15, CFixedPoint(12.5) }, { 20, CFixedPoint(7) },
    { 25, CFixedPoint(4.5) }, { 30, CFixedPoint(2) }, { 35, CFixedPoint(1.5) },
};
} // namespace

// Example: morale 0.6 against a default of 1.2 is 50%; at strength 0.8 that gives 40. Attributes
// 1+1+2+1 plus 1 give a weight of 6, and land technology of 1.5 makes 9, so 360. A leader with
// fire 2 and shock 1 gives a factor of 1.15, so the result is 414.
CFixedPoint CSubUnit::CalcStrengthFactor(bool /*first*/, bool moraleSteps, CProvince const* /*pProvince*/,
                                         bool cautious) const
{
    CFixedPoint const defaultMorale = GetDefaultMorale();
    // A default morale of 0 gives 0 rather than a division by zero.
    CFixedPoint percent = defaultMorale != CFixedPoint(0) ? CFixedPoint(100) * m_Morale / defaultMorale : CFixedPoint(0);
    if (moraleSteps)
    {
        for (SMoraleStep const& step : MORALE_STEPS)
        {
            if (percent < CFixedPoint(step.m_nBelow))
            {
                percent = percent / step.m_Divisor;
                break;
            }
        }
    }
    CFixedPoint result = percent * m_Strength;
    CSubUnitDefinition const* const pType = m_pDefinition;
    CFixedPoint weight(1);
    if (pType != nullptr)
    {
        weight = CFixedPoint(pType->GetOffensiveFire() + pType->GetOffensiveShock() + pType->GetDefensiveFire() +
                             pType->GetDefensiveShock() + 1);
        int32_t const category = static_cast<int32_t>(pType->GetType());
        // Only the land categories 0 to 2 take the owner's technology. Without technology the
        // weight becomes 0 and is then floored at 1.
        if (category <= SUBUNIT_ARTILLERY)
        {
            CCountry const* const pOwner = m_Owner.IsValid() ? m_Owner.GetCountry() : nullptr;
            CTechnologyStatus const* const pTech = pOwner != nullptr ? pOwner->GetTechnologyStatus() : nullptr;
            CFixedPoint const technology =
                pTech != nullptr ? pTech->GetFire(category) + pTech->GetShock(category) : CFixedPoint(0);
            weight = weight * technology;
        }
    }
    if (weight < CFixedPoint(1))
    {
        weight = CFixedPoint(1);
    }
    result = result * weight;
    CFixedPoint leader(1);
    if (m_pUnit != nullptr && m_pUnit->HasLeader() && m_pUnit->GetLeader() != nullptr)
    {
        CLeader const* const pLeader = m_pUnit->GetLeader();
        leader = leader * (CFixedPoint(1) + CFixedPoint(0.05) * CFixedPoint(pLeader->GetFire() + pLeader->GetShock()));
    }
    if (cautious)
    {
        leader = leader * CFixedPoint(0.9);
    }
    // The floor keeps the leader factor above -1.
    if (leader < CFixedPoint(-0.99))
    {
        leader = CFixedPoint(-0.99);
    }
    return result * leader;
}

CFixedPoint CRegiment::GetDefaultMorale() const
{
    // Falls back to the base default of 1 when the tag names no country.
    CCountry const* const pOwner = GetCountry().IsValid() ? GetCountry().GetCountry() : nullptr;
    return pOwner != nullptr ? pOwner->GetLandMorale() : CSubUnit::GetDefaultMorale();
}

CString CRegiment::GetVisualStrength() const
{
    return GetVisualStrength(GetStrength());
}

// The men are clamped to the int32 range before conversion, since converting a float out of range
// is undefined. Example: 12,045 men split into 12 and a remainder of 45, which is padded to "045".
// 250,400 men give "250K". Negative values print plain.
CString CRegiment::GetVisualStrength(CFixedPoint strength)
{
    // The men are counted in single precision, as the interface always has.
    float const men = strength.Get() * 1000.0f;
    int32_t n = 0;
    if (men >= 2147483647.0f)
    {
        n = INT32_MAX;
    }
    else if (men > -2147483648.0f)
    {
        n = static_cast<int32_t>(men);
    }
    else
    {
        n = INT32_MIN;
    }
    if (n > 99999)
    {
        return CString(static_cast<int>(n / 1000)) + "K";
    }
    if (n >= 1000)
    {
        int32_t const rest = n % 1000;
        char const* const pad = rest < 10 ? "00" : (rest < 100 ? "0" : "");
        return CString(static_cast<int>(n / 1000)) + "," + pad + CString(static_cast<int>(rest));
    }
    return CString(static_cast<int>(n));
}

CString CShip::GetVisualStrength() const
{
    // Strength times 100: 0.75 shows as "75%".
    return CString(GetStrength() * CFixedPoint(100), 0) + "%";
}

// Uses the owner's naval morale; without an owner the base default of 1.
CFixedPoint CShip::GetDefaultMorale() const
{
    CCountry const* const pOwner = GetCountry().IsValid() ? GetCountry().GetCountry() : nullptr;
    return pOwner != nullptr ? pOwner->GetNavalMorale() : CSubUnit::GetDefaultMorale();
}

// Example with maximum 2: morale 1 rises to 1.6, and 1.8 would reach 2.4, so it is capped at 2.
// Morale above the maximum drops straight to it.
void CSubUnit::AdjustMorale(CFixedPoint maximum)
{
    if (m_Morale < maximum)
    {
        m_Morale += CFixedPoint(0.3f) * maximum;
    }
    if (m_Morale > maximum)
    {
        m_Morale = maximum;
    }
}

// Hits taken in the same round add up until ApplyDamage.
void CSubUnit::TakeDamage(CFixedPoint strength, CFixedPoint morale)
{
    m_PendingStrengthLoss += strength;
    m_PendingMoraleLoss += morale;
}

// Each pending loss is capped at what remains, so neither value goes negative. Example: a regiment
// at 0.4 strength with 0.5 pending loses 0.4 and returns 400. Both pending values are cleared
// afterwards.
CFixedPoint CSubUnit::ApplyDamage()
{
    if (m_PendingStrengthLoss > m_Strength)
    {
        m_PendingStrengthLoss = m_Strength;
    }
    m_Strength -= m_PendingStrengthLoss;
    if (m_PendingMoraleLoss > m_Morale)
    {
        m_PendingMoraleLoss = m_Morale;
    }
    m_Morale -= m_PendingMoraleLoss;
    CFixedPoint const lost = m_PendingStrengthLoss * GetSizeModifier();
    m_PendingStrengthLoss = CFixedPoint(0);
    m_PendingMoraleLoss = CFixedPoint(0);
    return lost;
}

bool CSubUnit::CanFight() const
{
    // For a regiment the threshold is one man.
    return m_Strength >= CFixedPoint(0.001f);
}

int32_t CSubUnit::GetTPC() const
{
    return m_pDefinition->GetType() == SUBUNIT_TRANSPORT ? 1 : 0;
}

void CSubUnit::WriteMembers(CWriter& writer) const
{
    CReferenceObject::WriteMembers(writer);
    writer.Write(KEYWORD_NAME, m_Name);
    // The home is saved as its province identity, and only when one is set.
    if (m_pHome != nullptr)
    {
        writer.Write(KEYWORD_HOME, static_cast<int>(m_pHome->GetID()));
    }
    writer.Write(KEYWORD_TYPE, m_pDefinition->GetKey());
    writer.Write(KEYWORD_MORALE, m_Morale);
    writer.Write(KEYWORD_STRENGTH, m_Strength);
    if (IsMercenary())
    {
        writer.WriteTokenValue(KEYWORD_MERCENARY, KEYWORD_YES);
    }
}

void CSubUnit::ReadMember(CReader& reader, int key)
{
    // The identity may be a block; for any other key a block is reported and skipped.
    if (key != KEYWORD_ID && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // Every member but the identity is one value: a block in its place is passed over whole.
        reader.ReportUnexpected();
        return;
    }
    switch (key)
    {
    case KEYWORD_NAME: reader.Read(m_Name); return;
    case KEYWORD_HOME:
    {
        int id = 0;
        reader.Read(id);
        CMap const* const pMap = CMap::AccessInstance();
        // Identities from 1 to one below the map's maximum are accepted. Any other identity is
        // logged and leaves the sub-unit without a home.
        if (pMap == nullptr || id <= 0 || id >= pMap->GetMaxNumberOfProvinces())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Sub-unit home province " << id << " does not exist"
                                                        << std::endl;
            m_pHome = nullptr;
            return;
        }
        m_pHome = pMap->GetProvince(id);
        return;
    }
    case KEYWORD_TYPE:
    {
        CString name;
        reader.Read(name);
        CSubUnitDataBase* const pTypes = CSubUnitDataBase::AccessInstance();
        // An unknown name, or a missing database, gives the null type through SetDefinition.
        SetDefinition(pTypes != nullptr ? pTypes->GetSubUnit(name) : nullptr);
        return;
    }
    case KEYWORD_MORALE:
    {
        CFixedPoint morale;
        reader.Read(morale);
        SetMorale(morale);
        return;
    }
    case KEYWORD_STRENGTH:
    {
        CFixedPoint strength;
        reader.Read(strength);
        // A sub-unit is never more than whole nor less than empty.
        m_Strength = strength < CFixedPoint(0) ? CFixedPoint(0) : strength > CFixedPoint(1) ? CFixedPoint(1) : strength;
        return;
    }
    case KEYWORD_MERCENARY:
        // The token is matched before it is skipped, so the value is read before the reader moves
        // on.
        SetMercenary(reader.GetValue().Match(KEYWORD_YES));
        reader.SkipToken();
        return;
    default: CReferenceObject::ReadMember(reader, key); return;
    }
}

void CSubUnit::InitPostRead()
{
    // A sub-unit read without an identity is not registered.
    if (!GetID().IsNull())
    {
        Create(GetID(), CString());
    }
}
