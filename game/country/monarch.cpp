#include "game/country/monarch.h"

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/leader.h"
#include "game/rules/ruledatabase.h"
#include "game/rules/staticmodifier.h"
#include "game/world/gamelog.h"

namespace
{
// The debug tag of the skill draws.
constexpr int32_t RANDOM_SITE_MONARCH_SKILL = 23;
} // namespace

int32_t CMonarch::_nHistoricalMonarchIndex = 1;
std::vector<CMonarch*> CMonarch::_Made;

CString CMonarchModifier::GetName() const
{
    return rules::LocalisedText("CURRENT_MONARCH");
}

CMonarch::CMonarch() = default;

// The ruler's leader record is one of CLeader::CreateLeader's, deleted with all
// of them when the game's variables are discarded.
CMonarch::~CMonarch() = default;

void CMonarch::SetSkills(int32_t diplomatic, int32_t administrative, int32_t military)
{
    m_nDiplomatic = diplomatic;
    m_nAdministrative = administrative;
    m_nMilitary = military;
}

void CMonarch::CalculateModifier()
{
    // Fresh entries, not cleared ones: the shared null ruler outlives a game
    // and with it the definitions of the modifier kinds its entries name.
    m_Modifier = CMonarchModifier();
    m_Modifier.EraseAdded();
    CStaticModifierDataBase* const pStatic = CStaticModifierDataBase::AccessInstance();
    struct SSkill
    {
        char const* name;
        int32_t skill;
    };
    SSkill const skills[] = {
        {"monarch_adm", m_nAdministrative},
        {"monarch_dip", m_nDiplomatic},
        {"monarch_mil", m_nMilitary},
    };
    for (SSkill const& item : skills)
    {
        CStaticModifier const* const pModifier = pStatic->GetStaticModifier(CString(item.name));
        if (pModifier == nullptr)
        {
            continue;
        }
        CModifier copy(*pModifier);
        copy *= CFixedPoint(static_cast<int>(item.skill));
        m_Modifier += copy;
    }
    m_Modifier.EraseAdded();
}

CString CMonarch::GetSkillDescription(char const* name, int32_t skill) const
{
    CStaticModifier const* const pModifier =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(name));
    if (pModifier == nullptr)
    {
        return CString();
    }
    CModifier copy(*pModifier);
    copy *= CFixedPoint(static_cast<int>(skill));
    return copy.GetFullDescription();
}

CString CMonarch::GetAdmDescription() const
{
    return GetSkillDescription("monarch_adm", m_nAdministrative);
}

CString CMonarch::GetDipDescription() const
{
    return GetSkillDescription("monarch_dip", m_nDiplomatic);
}

CString CMonarch::GetMilDescription() const
{
    return GetSkillDescription("monarch_mil", m_nMilitary);
}

int32_t CMonarch::GetRandomStat(int32_t bonus)
{
    int32_t const draw = CRandom::GetInteger(RANDOM_SITE_MONARCH_SKILL);
    // The draw is not negative; the remainder is taken as such all the same.
    int32_t remainder = draw % 6;
    if (remainder < 0)
    {
        remainder += 6;
    }
    int32_t value = remainder + bonus + 3;
    if (value <= 2)
    {
        value = 3;
    }
    if (value >= 10)
    {
        value = 9;
    }
    return value;
}

void CMonarch::GenerateStats(CString const& name, int32_t bonus)
{
    m_Name = name;
    m_nDiplomatic = GetRandomStat(bonus);
    m_nAdministrative = GetRandomStat(bonus);
    m_nMilitary = GetRandomStat(bonus);
}

void CMonarch::SetHistoricalID()
{
    Create(CID(IDENTITY_TYPE, static_cast<uint32_t>(_nHistoricalMonarchIndex)), CString());
    ++_nHistoricalMonarchIndex;
}

CMonarch* CMonarch::CreateMonarch()
{
    _Made.push_back(new CMonarch);
    return _Made.back();
}

void CMonarch::DeleteHistoricalMonarchs()
{
    // Looking rulers up by identity would miss those read twice under one
    // identity or under an identity of another range; the list misses none.
    std::vector<CMonarch*> made;
    made.swap(_Made);
    for (CMonarch* pMonarch : made)
    {
        delete pMonarch;
    }
    _nHistoricalMonarchIndex = 1;
}

void CMonarch::WriteMembers(CWriter& writer) const
{
    writer.WriteLabel(KEYWORD_NAME);
    writer.WriteString(m_Name);
    writer.Write(KEYWORD_DIP, static_cast<int>(m_nDiplomatic));
    writer.Write(KEYWORD_ADM, static_cast<int>(m_nAdministrative));
    writer.Write(KEYWORD_MIL, static_cast<int>(m_nMilitary));
    if (m_bFemale)
    {
        writer.Write(KEYWORD_FEMALE, true);
    }
    if (m_bRegent)
    {
        writer.Write(KEYWORD_REGENT, true);
    }
    CReferenceObject::WriteMembers(writer);
    // The ruler who leads troops: his leader, whole, under his own identity.
    if (m_pLeader != nullptr && m_pLeader->IsValid())
    {
        writer.Write(KEYWORD_LEADER, *static_cast<CPersistent const*>(m_pLeader));
    }
}

void CMonarch::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        return;
    case KEYWORD_DIP:
    case KEYWORD_MIL:
    case KEYWORD_ADM:
    {
        int value = DEFAULT_SKILL;
        reader.Read(value);
        int32_t& target = key == KEYWORD_DIP ? m_nDiplomatic : (key == KEYWORD_MIL ? m_nMilitary : m_nAdministrative);
        target = static_cast<int32_t>(value);
        return;
    }
    case KEYWORD_REGENT:
        m_bRegent = CString(reader.GetValue().GetText()) == "yes";
        reader.SkipToken();
        return;
    case KEYWORD_FEMALE:
        m_bFemale = CString(reader.GetValue().GetText()) == "yes";
        reader.SkipToken();
        return;
    case KEYWORD_LEADER:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.SkipToken();
            return;
        }
        CLeader* const pLeader = CLeader::CreateLeader();
        pLeader->Read(reader);
        // A history file's leader block names no identity (or one that was refused): he takes the
        // next historical one. A saved leader whose identity is already taken keeps it as a copy.
        CID const read = pLeader->GetID();
        bool const named = !read.IsNull() && read.GetType() == CLeader::IDENTITY_TYPE && read.GetID() != 0;
        if (!pLeader->IsCreated() && !named)
        {
            pLeader->SetHistoricalID();
        }
        m_pLeader = pLeader;
        return;
    }
    default:
        CReferenceObject::ReadMember(reader, key);
        if (key != KEYWORD_ID || GetID().IsNull())
        {
            return;
        }
        // Registered under an identity read here when it is a ruler's; any
        // other is refused, and the reader of the block gives the ruler a
        // historical identity instead.
        if (GetID().GetType() != IDENTITY_TYPE || GetID().GetID() == 0)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Monarch identity out of range refused: type " << GetID().GetType() << " number "
                << GetID().GetID();
            return;
        }
        Create(GetID(), CString());
        return;
    }
}

CNullMonarch::CNullMonarch()
{
    GetName() = "No Ruler";
}

CNullMonarch* CNullMonarch::GetNullMonarch()
{
    static CNullMonarch* const pNull = new CNullMonarch;
    return pNull;
}
