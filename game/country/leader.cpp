/*
 * Keeps a country's military leaders: their type, four battle values, dates, name and the unit
 * they command, and draws, prices, shows and saves them. Leaders made through CreateLeader go into
 * one static list, which DeleteHistoricalLeaders empties and deletes; it also restarts the shared
 * historical index that SetHistoricalID hands out. SetUnit ties a leader to a unit and gives the
 * unit he leaves the shared null leader. The single TYPE_WORDS table links each type to its save
 * keyword, statement word and display key, and serves both reading and writing; ReadMember takes
 * an identity only under the leader identity type.
 */
#include "game/country/leader.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/unit.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"
#include "game/world/gamelog.h"
#include "game/world/historicalindices.h"

namespace
{
// The debug tag of the battle-value draws.
constexpr int32_t RANDOM_SITE_LEADER_STATS = 21;

// One row per leader type: the keyword it is saved under, the word used in statements, and the key
// of its localised display name.
struct STypeWord
{
    LeaderType m_eType;
    int m_nKeyword;
    char const* m_pWord;
    char const* m_pDisplayKey;
};

STypeWord const TYPE_WORDS[] = {
    {LEADER_GENERAL, KEYWORD_GENERAL, "general", "GENERAL"},
    {LEADER_ADMIRAL, KEYWORD_ADMIRAL, "admiral", "ADMIRAL"},
    {LEADER_CONQUISTADOR, KEYWORD_CONQUISTADOR, "conquistador", "CONQUISTADOR"},
    {LEADER_EXPLORER, KEYWORD_EXPLORER, "explorer", "EXPLORER"},
};

// Searches the four rows in turn and returns null for any LeaderType value not in the table;
// callers then give a null word, an empty name or no type line when writing.
STypeWord const* FindType(LeaderType type)
{
    for (STypeWord const& word : TYPE_WORDS)
    {
        if (word.m_eType == type)
        {
            return &word;
        }
    }
    return nullptr;
}

// A draw's remainder, never negative.
int32_t LeaderRemainder(int32_t draw, int32_t divisor)
{
    // In C++ the remainder takes the dividend's sign, so a negative draw gives a negative
    // remainder; adding the divisor brings it into 0..divisor-1, so -7 with divisor 10 gives -7
    // and returns 3.
    int32_t const remainder = draw % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Adds one point to the first of the values that is at most 5; false when none is.
bool AddPoint(std::initializer_list<int32_t*> values)
{
    // Values are tried in the order given, so the first one below MAX_VALUE takes the point; when
    // every listed value is at MAX_VALUE or more, the point is lost.
    for (int32_t* pValue : values)
    {
        if (*pValue <= CLeader::MAX_VALUE - 1)
        {
            ++*pValue;
            return true;
        }
    }
    return false;
}

// A date comes either as a block, which the date reads itself, or as one string token, which is
// parsed and then passed over.
void ReadDateValue(CReader& reader, CRZ5Date& date)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        date.Read(reader);
        return;
    }
    date.SetFromString(reader.GetValue().GetString());
    reader.SkipToken();
}
} // namespace

// Holds every leader made by CreateLeader and owns it until DeleteHistoricalLeaders runs.
std::vector<CLeader*> CLeader::_Made;

// Unless a death date is read or set, a leader's death date stays at year 9999.
CLeader::CLeader()
    : m_DeathDate(9999, 0, 0)
{
}

CLeader::CLeader(CLeader const& other)
    : CReferenceObject(other)
    , m_Activation(other.m_Activation)
    , m_Name(other.m_Name)
    , m_DeathDate(other.m_DeathDate)
    , m_eType(other.m_eType)
    , m_nSiege(other.m_nSiege)
    , m_nShock(other.m_nShock)
    , m_nFire(other.m_nFire)
    , m_nManuever(other.m_nManuever)
    , m_pUnit(other.m_pUnit)
{
}

CLeader::~CLeader() = default;

void CLeader::SetValues(int32_t fire, int32_t shock, int32_t manuever, int32_t siege)
{
    m_nFire = fire;
    m_nShock = shock;
    m_nManuever = manuever;
    m_nSiege = siege;
}

void CLeader::SetUnit(CUnit* pUnit)
{
    // m_pUnit is cleared before the old unit is told, so if the unit's SetLeader calls back into
    // this leader, there is no unit left to leave.
    if (m_pUnit != nullptr)
    {
        CUnit* const pOld = m_pUnit;
        m_pUnit = nullptr;
        pOld->SetLeader(CNullLeader::GetNullLeader());
    }
    m_pUnit = pUnit;
}

void CLeader::CopyStats(CLeader const* pOther)
{
    m_Name = pOther->m_Name;
    m_nShock = pOther->m_nShock;
    m_nFire = pOther->m_nFire;
    m_nManuever = pOther->m_nManuever;
    m_nSiege = pOther->m_nSiege;
    m_eType = pOther->m_eType;
}

CFixedPoint CLeader::GetEvaluationScore() const
{
    // Fire 3, siege 1, shock 2 and manoeuvre 4 give 6 + 4 + 4 + 4 = 18; siege counts double the
    // weight of fire and shock, and manoeuvre half.
    return CFixedPoint(static_cast<int>(2 * m_nFire + 4 * m_nSiege + 2 * m_nShock + m_nManuever));
}

char const* CLeader::GetTypeWord(LeaderType type)
{
    STypeWord const* const pWord = FindType(type);
    return pWord == nullptr ? nullptr : pWord->m_pWord;
}

CString CLeader::GetTypeName() const
{
    STypeWord const* const pWord = FindType(m_eType);
    return pWord == nullptr ? CString() : rules::LocalisedText(CString(pWord->m_pDisplayKey));
}

CString CLeader::GetTooltip() const
{
    struct SLine
    {
        char const* key;
        int32_t value;
    };
    // Each line ends in a newline, the last one included.
    SLine const lines[] = {
        {"FIRE", m_nFire},
        {"SHOCK", m_nShock},
        {"SIEGE", m_nSiege},
        {"MANUEVER", m_nManuever},
    };
    CString text;
    for (SLine const& line : lines)
    {
        text += rules::LocalisedText(CString(line.key));
        text += ": ";
        text += CString(static_cast<int>(line.value));
        text += "\n";
    }
    return text;
}

CFixedPoint CLeader::GetRecruitPrice(LeaderType type, CCountryTag const& tag)
{
    // An unknown tag gives a price of zero.
    CCountry const* const pCountry = CCountryDataBase::AccessInstance()->GetCountry(tag);
    if (pCountry == nullptr)
    {
        return CFixedPoint();
    }
    // Only the whole part of direct taxes counts, capped at 50; taxes 30, inflation 20 and two
    // leaders of the type give 30 x 1.2 x 1.2, about 43.2.
    int32_t const taxes = std::min<int32_t>(pCountry->GetDirectTaxes().GetTruncated(), 50);
    CFixedPoint const inflationFactor = CFixedPoint(1) + CFixedPoint(0.01) * pCountry->GetInflation();
    // Only the country's leaders of this type count, and each one adds a tenth to the factor.
    float const leaderShare = 0.1f * static_cast<float>(pCountry->GetNumOfLeaders(type));
    CFixedPoint const leaderFactor = CFixedPoint(1) + CFixedPoint(leaderShare);
    return CFixedPoint(static_cast<int>(taxes)) * inflationFactor * leaderFactor;
}

void CLeader::GenerateRandomStats(CCountryTag const& tag, CFixedPoint pool)
{
    // All four values restart at zero, so nothing from an earlier draw or from SetValues carries
    // over.
    m_nSiege = 0;
    m_nShock = 0;
    m_nFire = 0;
    m_nManuever = 0;

    // The base is one point per ten whole units of pool plus one. Then, while the pool exceeds 1,
    // each roll adds a point when it falls under the remaining pool, which drops by ten. A pool of
    // 25 gives 3 base points, then rolls with chances of 25, 15 and 5 in 100 and stops at -5.
    int32_t points = pool.GetTruncated() / 10 + 1;
    while (pool > CFixedPoint(1))
    {
        int32_t const draw = CRandom::GetInteger(RANDOM_SITE_LEADER_STATS);
        if (LeaderRemainder(draw, 100) < pool.GetTruncated())
        {
            ++points;
        }
        pool -= CFixedPoint(10);
    }
    // One more point comes with a chance of 50 in 100, since remainders 0..49 pass.
    if (LeaderRemainder(CRandom::GetInteger(RANDOM_SITE_LEADER_STATS), 100) <= 49)
    {
        ++points;
    }
    CCountry const* const pCountry = CCountryDataBase::AccessInstance()->GetCountry(tag);
    // A lucky country gets two more points; an unknown tag gets neither these nor the modifiers
    // below.
    if (pCountry != nullptr && pCountry->IsLucky())
    {
        points += 2;
    }

    for (int32_t point = 0; point < points; ++point)
    {
        // A 0..9 roll places each point. A 0 sets siege to 1 while siege is still 0, so the draw
        // never raises siege past 1. Otherwise 0..3 go to shock, else fire, else manoeuvre; 4..6
        // go to fire, else manoeuvre; and 7..9 go to manoeuvre only.
        int32_t const d = LeaderRemainder(CRandom::GetInteger(RANDOM_SITE_LEADER_STATS), 10);
        if (d == 0 && m_nSiege == 0)
        {
            m_nSiege = 1;
        }
        else if (d <= 3)
        {
            AddPoint({&m_nShock, &m_nFire, &m_nManuever});
        }
        else if (d <= 6)
        {
            AddPoint({&m_nFire, &m_nManuever});
        }
        else
        {
            AddPoint({&m_nManuever});
        }
    }

    if (pCountry != nullptr)
    {
        CModifier const& modifier = pCountry->GetGlobalModifier();
        // The modifiers add their whole parts after the draw, so a value may pass MAX_VALUE or
        // fall below zero until the clamp below.
        m_nFire += modifier.GetValue(MODIFIER_LEADER_FIRE).GetTruncated();
        m_nSiege += modifier.GetValue(MODIFIER_LEADER_SIEGE).GetTruncated();
        m_nShock += modifier.GetValue(MODIFIER_LEADER_SHOCK).GetTruncated();
        // This step comes after the siege modifier, so a fleet leader ends with no siege whatever
        // that modifier gave, and he takes the naval manoeuvre modifier instead.
        if (IsNavy())
        {
            m_nSiege = 0;
            m_nManuever += modifier.GetValue(MODIFIER_LEADER_NAVAL_MANUEVER).GetTruncated();
        }
    }
    else if (IsNavy())
    {
        m_nSiege = 0;
    }
    // The clamp brings all four values back within 0..MAX_VALUE after the modifiers.
    for (int32_t* pValue : {&m_nManuever, &m_nFire, &m_nShock, &m_nSiege})
    {
        *pValue = std::clamp<int32_t>(*pValue, 0, MAX_VALUE);
    }
}

int32_t CLeader::GetHistoricalLeaderIndex()
{
    return historicalindices::GetLeaderIndex();
}

void CLeader::SetHistoricalLeaderIndex(int32_t index)
{
    historicalindices::SetLeaderIndex(index);
}

void CLeader::SetHistoricalID()
{
    // The index is read before Create and moved on after it, so each call takes the next number;
    // after DeleteHistoricalLeaders resets the index to 1, the first leader gets {38, 1} and the
    // next {38, 2}.
    int32_t const index = GetHistoricalLeaderIndex();
    Create(CID(IDENTITY_TYPE, static_cast<uint32_t>(index)), CString());
    SetHistoricalLeaderIndex(index + 1);
}

CLeader* CLeader::CreateLeader()
{
    // The leader is recorded before it is handed out, so it is deleted with the rest even if the
    // caller drops the pointer.
    _Made.push_back(new CLeader);
    return _Made.back();
}

void CLeader::DeleteHistoricalLeaders()
{
    // Swapping first leaves _Made empty while the deletes run and afterwards, so it never holds a
    // deleted pointer.
    std::vector<CLeader*> made;
    made.swap(_Made);
    for (CLeader* pLeader : made)
    {
        // A unit that outlives its leader is left without one.
        pLeader->SetUnit(nullptr);
        delete pLeader;
    }
    // Because the index restarts at 1, the first historical identity after a reset is never number
    // 0, which ReadMember refuses.
    SetHistoricalLeaderIndex(1);
}

void CLeader::WriteMembers(CWriter& writer) const
{
    writer.WriteLabel(KEYWORD_NAME);
    writer.WriteString(m_Name);
    // A type outside the table writes no type line, and a leader read back from it keeps the
    // default type, general.
    if (STypeWord const* const pWord = FindType(m_eType))
    {
        writer.WriteTokenValue(KEYWORD_TYPE, pWord->m_nKeyword);
    }
    writer.Write(KEYWORD_MANUEVER, static_cast<int>(m_nManuever));
    writer.Write(KEYWORD_FIRE, static_cast<int>(m_nFire));
    writer.Write(KEYWORD_SHOCK, static_cast<int>(m_nShock));
    writer.Write(KEYWORD_SIEGE, static_cast<int>(m_nSiege));
    if (m_Activation.GetYear() > 1)
    {
        writer.Write(KEYWORD_ACTIVATION, m_Activation.GetRz5String());
    }
    // A leader with no identity writes no identity members, so nothing of one is read back.
    if (!GetID().IsNull())
    {
        CReferenceObject::WriteMembers(writer);
    }
}

void CLeader::ReadMember(CReader& reader, int key)
{
    if (key != KEYWORD_ID && key != KEYWORD_ACTIVATION && key != KEYWORD_DEATH_DATE &&
        reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // Every other member is a single value: a block in its place is passed over whole.
        reader.ReportUnexpected();
        return;
    }
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        return;
    case KEYWORD_TYPE:
    {
        // The type is matched by the token's keyword id, not by its text; the text only appears in
        // the log line.
        int const word = reader.GetValue().GetType();
        for (STypeWord const& item : TYPE_WORDS)
        {
            if (item.m_nKeyword == word)
            {
                m_eType = item.m_eType;
                reader.SkipToken();
                return;
            }
        }
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "unknown leader-type '" << reader.GetValue().GetText() << "' in file " << reader.GetFileName();
        reader.SkipToken();
        return;
    }
    // The rank is accepted and discarded.
    case KEYWORD_RANK:
        reader.SkipToken();
        return;
    case KEYWORD_SIEGE:
    case KEYWORD_FIRE:
    case KEYWORD_SHOCK:
    case KEYWORD_MANUEVER:
    {
        // Values are stored as read, without the 0..MAX_VALUE clamp that GenerateRandomStats
        // applies.
        int value = 0;
        reader.Read(value);
        int32_t& target = key == KEYWORD_SIEGE  ? m_nSiege
                          : key == KEYWORD_FIRE ? m_nFire
                          : key == KEYWORD_SHOCK ? m_nShock
                                                 : m_nManuever;
        target = static_cast<int32_t>(value);
        return;
    }
    case KEYWORD_ACTIVATION:
        ReadDateValue(reader, m_Activation);
        return;
    case KEYWORD_DEATH_DATE:
        ReadDateValue(reader, m_DeathDate);
        return;
    default:
        CReferenceObject::ReadMember(reader, key);
        // Nothing more is needed when the object already holds an identity or no identity was
        // read.
        if (IsCreated() || GetID().IsNull())
        {
            return;
        }
        // Only a leader's identity is taken; any other would stand on an
        // object of another kind, and the reader of the block gives the
        // leader a historical identity instead.
        if (GetID().GetType() != IDENTITY_TYPE || GetID().GetID() == 0)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Leader identity out of range refused: type " << GetID().GetType() << " number "
                << GetID().GetID();
            return;
        }
        // A leader read before under the identity (a ruler's own, named again
        // by his country) keeps it; this record is then only a copy.
        if (dynamic_cast<CLeader*>(CReferenceObject::GetObjectFromID(GetID(), CString())) != nullptr)
        {
            return;
        }
        Create(GetID(), CString());
        return;
    }
}

CNullLeader::CNullLeader()
{
    // The name is localised once, when the null leader is first made, so it keeps the text loaded
    // at that moment.
    SetName(rules::LocalisedText(CString("NO_LEADER")));
}

CNullLeader* CNullLeader::GetNullLeader()
{
    // The object is made on the first call and never deleted, and each call returns that same
    // object.
    static CNullLeader* const pNull = new CNullLeader;
    return pNull;
}
