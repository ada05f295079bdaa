// CAdvisor: the record of an advisor, his costs, availability, death test and block.
#include "game/world/advisor.h"

#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/historicalindices.h"

namespace
{
constexpr CRandom::EDebugRandom RANDOM_ADVISOR_DEATH = 1;
constexpr CRandom::EDebugRandom RANDOM_ADVISOR_GENERATION = 2;
// The country modifier kind "advisor_cost".
constexpr ModifierType ADVISOR_COST_KIND = 84;
// A generated advisor's skill grows past 1 while a draw mod 100 stays below each threshold in turn.
constexpr int32_t SKILL_THRESHOLDS[] = {66, 50, 50, 50, 50};
char const NO_ADVISOR_KEY[] = "NO_ADVISOR";
char const UNKNOWN_TAG[] = "XXX";

std::vector<CAdvisor*> _Made;

// This remainder is never negative, so a negative draw still lands in range. For example, -7 with
// divisor 5 gives -2 from %, which becomes 3.
int32_t Remainder(int32_t value, int32_t divisor)
{
    int32_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}
} // namespace

CString CAdvisorModifier::GetName() const
{
    return m_pAdvisor != nullptr ? m_pAdvisor->GetName() : CString();
}

// The modifier is tied to this advisor, so breakdowns show his name. The null type keeps m_pType
// non-null for CalculateModifier and WriteMembers until Set or ReadMember replaces it.
CAdvisor::CAdvisor()
    : m_Modifier(this)
    , m_pType(CNullAdvisorType::GetNullAdvisorType())
    , m_Date(InitTime)
    , m_DeathDate(EndOfTime)
{
}

CAdvisor::~CAdvisor() = default;

void CAdvisor::Set(CString const& name, CAdvisorType* pType, int32_t skill, int32_t location, CRZ5Date const& date)
{
    m_Name = name;
    // A null type is replaced by the null advisor type, keeping m_pType dereferenceable.
    m_pType = pType != nullptr ? pType : CNullAdvisorType::GetNullAdvisorType();
    m_nSkill = skill;
    m_nLocation = location;
    m_Date = date;
}

void CAdvisor::CalculateModifier()
{
    // Clearing first lets a recalculation replace the old values instead of adding to them.
    m_Modifier.Clear();
    m_Modifier += *m_pType;
    m_Modifier *= CFixedPoint(static_cast<int>(m_nSkill));
    m_Modifier.EraseAdded();
}

CFixedPoint CAdvisor::GetMonthlyCost(CCountryTag const& tag) const
{
    CFixedPoint factor(1);
    if (CCountry const* const pCountry = CountryOfCurrentGame(tag))
    {
        // A country missing from the current game leaves the factor at 1. An advisor_cost of -0.25
        // gives 0.75.
        factor += pCountry->GetGlobalModifier().GetValue(ADVISOR_COST_KIND);
    }
    return CFixedPoint(static_cast<int>(m_nSkill)) * CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_COST) *
           factor;
}

CFixedPoint CAdvisor::GetPurchaseCost(CCountryTag const& tag, CRZ5Date const& date) const
{
    int32_t const years = date.GetYear() - m_Date.GetYear();
    // For k = 3 years, 3 ≤ 20 gives 27 months. For k = 25, the cost uses 10 months. A date before
    // the advisor's year gives more than 30, for example 32 for k = -2.
    int32_t const months = years <= PURCHASE_MONTHS - LEAST_PURCHASE_MONTHS ? PURCHASE_MONTHS - years
                                                                              : LEAST_PURCHASE_MONTHS;
    return GetMonthlyCost(tag) * CFixedPoint(static_cast<int>(months));
}

bool CAdvisor::IsExclusive() const
{
    CRZ5Date open = m_Date;
    open.AddYears(1);
    // An advisor dated 1500-03-01 stays exclusive until today reaches 1501-03-01.
    return CCurrentGameState::Today() < open;
}

bool CAdvisor::Availiable(CCountryTag const& tag) const
{
    if (!IsExclusive())
    {
        return true;
    }
    CProvince const* const pProvince = ProvinceOfCurrentGame(m_nLocation);
    // Tags are compared by ID. A missing province makes an exclusive advisor unavailable to
    // everyone.
    return pProvince != nullptr && pProvince->GetOwner().GetID() == tag.GetID();
}

bool CAdvisor::CanHire(CCountryTag const& tag) const
{
    if (!Availiable(tag))
    {
        return false;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Countries run by the computer skip the treasury test.
    if (pGame != nullptr && pGame->IsControllerAI(tag))
    {
        return true;
    }
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    // The treasury must be strictly above the cost, so an exact amount does not hire.
    return pCountry != nullptr && pCountry->GetTreasury() > GetPurchaseCost(tag, CCurrentGameState::Today());
}

bool CAdvisor::ShouldDie(CRZ5Date const& date) const
{
    int32_t const years = date.GetYear() - m_Date.GetYear() -
                          CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_DEATH_YEARS).GetTruncated();
    // Returning before the draw leaves the generator untouched for young advisors, so the sequence
    // of synchronised draws depends on age.
    if (years < 0)
    {
        return false;
    }
    int32_t const draw = CRandom::GetInteger(RANDOM_ADVISOR_DEATH);
    // With years = 40, the advisor dies only when the draw mod 356 is 0 or 1, because 2 × 20 = 40
    // is not below 40. With years = 0, he never dies.
    return years > Remainder(draw, DEATH_DICE) * DEATH_STEP;
}

bool CAdvisor::OnDeath(CCountryTag const& tag) const
{
    if (!IsValid() || tag.GetID() == 0 || tag.IsTag(UNKNOWN_TAG))
    {
        return false;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pGame == nullptr || pCountry == nullptr)
    {
        return false;
    }
    CProvince const* const pCapital = ProvinceOfCurrentGame(pCountry->GetCapital());
    // No message is sent unless the player has discovered the employer's capital. The player's own
    // country gets ADVISOR_DEATH, and others get ADVISOR_DEATH_OTHER.
    if (pCapital == nullptr || !pCapital->IsDiscovered(pGame->GetPlayer()))
    {
        return false;
    }
    char const* const type = pGame->GetPlayer().GetID() == tag.GetID() ? "ADVISOR_DEATH" : "ADVISOR_DEATH_OTHER";
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("ADVISORNAME"), m_Name));
    values.Append(CMessageValue(CString("COUNTRY"), pCountry->GetName()));
    handler.DoMessage(handler.MakeMessage(type, values, tag, nullptr, CCountryTag()));
    return true;
}

void CAdvisor::GeneratedRandom(CProvince* pProvince)
{
    // 1.
    CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::AccessInstance();
    m_pType = pTypes->GetRandomAdvisorType(CRandom::GetInteger(RANDOM_ADVISOR_GENERATION));
    // 2.
    m_nSkill = 1;
    // Skill ends between 1 and 6. The number of draws varies from one to five. For example, draws
    // mod 100 of 10, 40 and 70 give 2, then 3, and then stop at 3.
    for (int32_t threshold : SKILL_THRESHOLDS)
    {
        if (Remainder(CRandom::GetInteger(RANDOM_ADVISOR_GENERATION), 100) >= threshold)
        {
            break;
        }
        ++m_nSkill;
    }
    // 3.
    m_Date = CCurrentGameState::Today();
    // Without a province, the location is 0 and the name is left as it was.
    m_nLocation = pProvince != nullptr ? pProvince->GetID() : 0;
    // 4.
    if (CCountry* const pOwner = pProvince != nullptr ? CountryOfCurrentGame(pProvince->GetOwner()) : nullptr)
    {
        m_Name = pOwner->GetNewRepublicName(false);
    }
}

void CAdvisor::SetHistoricalID()
{
    int32_t const index = historicalindices::GetAdvisorIndex();
    // The current index becomes the identity number, and only then does the index move on, so
    // consecutive calls get consecutive numbers.
    Create(CID(IDENTITY_TYPE, static_cast<uint32_t>(index)), CString());
    historicalindices::SetAdvisorIndex(index + 1);
}

int32_t CAdvisor::GetHistoricalAdvisorIndex()
{
    return historicalindices::GetAdvisorIndex();
}

void CAdvisor::SetHistoricalAdvisorIndex(int32_t index)
{
    historicalindices::SetAdvisorIndex(index);
}

CAdvisor* CAdvisor::CreateAdvisor()
{
    // The advisor is kept in _Made, which DeleteHistoricalAdvisors empties.
    _Made.push_back(new CAdvisor);
    return _Made.back();
}

void CAdvisor::DeleteHistoricalAdvisors()
{
    std::vector<CAdvisor*> made;
    // _Made is emptied before anything is deleted, so GetNumberMade reads 0 while the advisors are
    // destroyed.
    made.swap(_Made);
    for (CAdvisor* pAdvisor : made)
    {
        delete pAdvisor;
    }
    historicalindices::SetAdvisorIndex(1);
}

int32_t CAdvisor::GetNumberMade()
{
    return static_cast<int32_t>(_Made.size());
}

void CAdvisor::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    writer.Write(KEYWORD_TYPE, m_pType->GetKey());
    writer.Write(KEYWORD_SKILL, static_cast<int>(m_nSkill));
    writer.Write(KEYWORD_LOCATION, static_cast<int>(m_nLocation));
    writer.Write(KEYWORD_DATE, m_Date.GetRz5String());
    // An advisor without an identity writes no identity members.
    if (!GetID().IsNull())
    {
        CReferenceObject::WriteMembers(writer);
    }
}

void CAdvisor::ReadMember(CReader& reader, int key)
{
    // The identity is the only member read as a block.
    if (key != KEYWORD_ID && reader.GetValue().Match(TOKEN_OPEN_BRACE))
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
        CString word;
        reader.Read(word);
        CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::GetInstance();
        CAdvisorType* const pType = pTypes != nullptr ? pTypes->GetAdvisorType(word) : nullptr;
        // An unknown or invalid type is logged, and the advisor keeps its current type.
        if (pType == nullptr || !pType->IsValid())
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "unknown advisortype '" << word << "' in file " << reader.GetFileName();
            return;
        }
        m_pType = pType;
        return;
    }
    case KEYWORD_DATE:
    case KEYWORD_DEATH_DATE:
    {
        CString text;
        reader.Read(text);
        CRZ5Date date(InitTime);
        date.SetFromString(text);
        // A year outside 1 to the year of EndOfTime is reported, and the stored date is left
        // unchanged.
        if (date.GetYear() < 1 || date.GetYear() > EndOfTime.GetYear())
        {
            reader.ReportMalformed();
            return;
        }
        (key == KEYWORD_DATE ? m_Date : m_DeathDate) = date;
        return;
    }
    case KEYWORD_LOCATION:
    case KEYWORD_SKILL:
    {
        int value = 0;
        reader.Read(value);
        (key == KEYWORD_LOCATION ? m_nLocation : m_nSkill) = static_cast<int32_t>(value);
        return;
    }
    default:
        CReferenceObject::ReadMember(reader, key);
        if (key != KEYWORD_ID || GetID().IsNull())
        {
            return;
        }
        // Registered under an identity read here only when it is an advisor's;
        // any other is refused, and the reader of the block gives the advisor
        // a historical identity instead.
        if (GetID().GetType() != IDENTITY_TYPE || GetID().GetID() == 0)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Advisor identity out of range refused: type " << GetID().GetType() << " number "
                << GetID().GetID();
            // The identity is reset to an empty reference, so the IsNull check in WriteMembers
            // skips it later.
            CReferenceObject::operator=(CReferenceObject());
            return;
        }
        Create(GetID(), CString());
        return;
    }
}

CNullAdvisor::CNullAdvisor()
{
    // The null advisor gets the localised NO_ADVISOR name and the null type, which Set substitutes
    // for nullptr.
    Set(CCreateText(__FILE__, __LINE__)(NO_ADVISOR_KEY).GetString(), nullptr, 0, 0, InitTime);
}

CNullAdvisor* CNullAdvisor::GetNullAdvisor()
{
    // The null advisor is created on the first call, and every later call returns the same
    // pointer.
    static CNullAdvisor* const pNull = new CNullAdvisor;
    return pNull;
}
