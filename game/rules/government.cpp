// The government database: reading governments.txt, resolving conversions, and the policy limit's penalty.
#include "game/rules/government.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/rules/policy.h"
#include "game/world/gamelog.h"

// The null policy is the starting limiting policy, so a government whose file names no known
// policy in a limit block gets no limit penalty; the name is also added to the lexer as a dynamic
// token so later files can name this government like a keyword.
CGovernment::CGovernment(CString const& name, int32_t index)
    : m_pLimitingPolicy(CNullPolicy::GetNullPolicy())
    , m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_Name(name)
    , m_nIndex(index)
{
}

void CGovernment::ReadMember(CReader& reader, int key)
{
    // Only the keys below are read here; any other key goes to CModifier::ReadMember, so a
    // government's ordinary modifier entries are read as any modifier's are.
    switch (key)
    {
    case KEYWORD_ALLOWED_CONVERSION:
        ReadConversions(reader);
        return;
    case KEYWORD_RELIGION:
        m_bReligious = rules::IsYes(reader);
        return;
    case KEYWORD_ADM_EFFICIENCY:
        reader.Read(m_AdmEfficiency);
        return;
    case KEYWORD_MINIMUM_POLICY:
        ReadPolicyLimit(reader, false);
        return;
    case KEYWORD_MAXIMUM_POLICY:
        ReadPolicyLimit(reader, true);
        return;
    case KEYWORD_ROYAL_MARRIAGE:
        m_bRoyalMarriage = rules::IsYes(reader);
        return;
    case KEYWORD_REPUBLICAN_NAME:
        m_bRepublicanName = rules::IsYes(reader);
        return;
    default:
        CModifier::ReadMember(reader, key);
        return;
    }
}

void CGovernment::ReadConversions(CReader& reader)
{
    // The reader must already stand on the block's open brace; otherwise the statement is reported
    // as malformed and nothing is read.
    if (!reader.GetLast().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    while (!reader.IsAtListEnd())
    {
        // Each statement is a government key and a factor; it is kept as text because governments
        // later in the file don't exist yet, and PostReadConvertLists resolves it.
        reader.ReadSimpleStatement();
        FoGConversion conversion{ reader.GetKey().GetString(), CFixedPoint() };
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            // A nested block can't be a factor: it is reported and the loop goes on with the next
            // statement.
            reader.ReportUnexpected();
            continue;
        }
        reader.Read(conversion.m_Factor);
        m_ConversionNames.push_back(conversion);
    }
    // Consumes the block's closing brace, which IsAtListEnd only looked at.
    reader.ReadToken();
}

void CGovernment::ReadPolicyLimit(CReader& reader, bool bMaximum)
{
    if (!reader.GetLast().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    // The direction is set as soon as the block opens, so when both limit blocks appear, the later
    // one decides the direction.
    m_bMaxPolicy = bMaximum;
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportUnexpected();
            continue;
        }
        CString const policyName = reader.GetKey().GetString();
        CPolicyDataBase const* const pPolicies = CPolicyDataBase::GetInstance();
        // Without a loaded policy database every name is unknown and logged, and the limiting
        // policy stays as it was.
        CPolicyDefinition const* const pPolicy = pPolicies != nullptr ? pPolicies->GetPolicy(policyName) : nullptr;
        if (pPolicy != nullptr)
        {
            m_pLimitingPolicy = pPolicy;
        }
        else
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Unknown policy >'" << policyName << "'<==  as limiter for government." << GetName();
        }
        // The position is read even for an unknown policy; with the null policy still limiting,
        // GetLimitApplied ignores it.
        reader.Read(m_nLimitingPosition);
    }
    reader.ReadToken();
}

CString CGovernment::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CString CGovernment::GetDesc() const
{
    return rules::LocalisedText(m_Name + "_desc");
}

CString CGovernment::GetRulerTitle(bool bFemale) const
{
    return rules::LocalisedText(m_Name + (bFemale ? "_ruler_female" : "_ruler"));
}

CString CGovernment::GetFullDescription() const
{
    // The years shown are the administrative efficiency truncated to whole years.
    return rules::LocalisedText("ADM_EFF_EFFECT") + " : " + CString(static_cast<int>(GetYearsBetweenPolicyChanges())) +
           "\n" + CModifier::GetFullDescription();
}

bool CGovernment::IsConversionAllowed(CGovernment const* pTarget) const
{
    // Only a factor strictly above 0 allows a conversion, so a factor of 0, a negative factor or a
    // missing entry all forbid it.
    return GetConversionCostModifier(pTarget) > CFixedPoint();
}

CFixedPoint CGovernment::GetConversionCostModifier(CGovernment const* pTarget) const
{
    // Before PostReadConvertLists the cost array is empty, so every target falls outside it and
    // gets 0.
    if (pTarget == nullptr || pTarget->GetIndex() < 0 ||
        pTarget->GetIndex() >= static_cast<int32_t>(m_ConversionCosts.size()))
    {
        return CFixedPoint();
    }
    return m_ConversionCosts[static_cast<size_t>(pTarget->GetIndex())];
}

int32_t CGovernment::GetNumberOfLegalConversions() const
{
    int32_t count = 0;
    for (CFixedPoint const cost : m_ConversionCosts)
    {
        count += cost > CFixedPoint() ? 1 : 0;
    }
    return count;
}

CModifier CGovernment::GetLimitApplied(int32_t position) const
{
    CModifier penalty;
    int32_t steps = 0;
    // For example, with a maximum limit at 2 and a country at 5, steps is 3. With a minimum limit
    // at -1 and a country at -4, steps is also 3. Inside the limit, or with no policy limited,
    // steps stays 0.
    if (m_pLimitingPolicy->IsValid())
    {
        if (m_bMaxPolicy && position > m_nLimitingPosition)
        {
            steps = position - m_nLimitingPosition;
        }
        else if (!m_bMaxPolicy && position < m_nLimitingPosition)
        {
            steps = m_nLimitingPosition - position;
        }
    }
    // The entry is set even when steps is 0, so the result always carries a revolt risk entry.
    penalty.SetValue(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint(steps));
    return penalty;
}

CModifier CGovernment::GetLimitApplied(CCountry const& country) const
{
    int32_t const index = m_pLimitingPolicy->GetIndex();
    CArray<CPolicy*> const& sliders = country.GetPolicies();
    if (!m_pLimitingPolicy->IsValid() || index < 0 || index >= static_cast<int32_t>(sliders.size()) ||
        sliders[static_cast<size_t>(index)] == nullptr)
    {
        // Using the limit's own position falls on neither side of the comparisons, so the penalty
        // is 0.
        return GetLimitApplied(m_nLimitingPosition);
    }
    return GetLimitApplied(sliders[static_cast<size_t>(index)]->GetPosition());
}

void CGovernment::PostReadConvertLists()
{
    CGovernmentDataBase const* const pDataBase = CGovernmentDataBase::GetInstance();
    // One entry per government of the database, the null one at index 0 included, so this must run
    // after every government has been adopted.
    int32_t const count = pDataBase != nullptr ? pDataBase->GetNumberOfGovernments() : 0;
    m_ConversionCosts.assign(static_cast<size_t>(count), CFixedPoint());
    for (FoGConversion const& conversion : m_ConversionNames)
    {
        CGovernment const* const pTarget = pDataBase != nullptr ? pDataBase->GetGovernment(conversion.m_Name) : nullptr;
        // An unknown name is logged and skipped; a name given twice keeps the later factor.
        if (pTarget == nullptr || pTarget->GetIndex() < 0 || pTarget->GetIndex() >= count)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown government ==>'" << conversion.m_Name
                                                        << "'<==  as allowed conversion for." << GetName();
            continue;
        }
        m_ConversionCosts[static_cast<size_t>(pTarget->GetIndex())] = conversion.m_Factor;
    }
}

CNullGovernment::CNullGovernment()
    : CGovernment("nogovernment", 0)
{
}

CGovernment* CNullGovernment::GetNullGovernment()
{
    // Built on first call and shared by every caller afterwards.
    static CNullGovernment _NullGovernment;
    return &_NullGovernment;
}

CGovernmentDataBase::CGovernmentDataBase() = default;

CGovernmentDataBase::~CGovernmentDataBase() = default;

void CGovernmentDataBase::InitFromFile(CReader* pReader)
{
    m_Governments.Clear();
    CNullPolicy::GetNullPolicy()->ResetModifiers();
    m_Governments.AddNull(CNullGovernment::GetNullGovernment(), true);
    rules::ResetToCurrentKinds(*CNullGovernment::GetNullGovernment());
    // The null government holds index 0, so the file's governments are numbered from 1 in file
    // order.
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        // When the statement yields no government block, nothing is created and the loop reads on.
        if (!rules::ReadBlockStatement(reader, "government"))
        {
            continue;
        }
        m_Governments.Adopt(std::make_unique<CGovernment>(reader.GetKey().GetString(), nextIndex++), reader)
            ->Read(reader);
    }
    // A second pass is needed because a conversion may name a government that appears later in the
    // file.
    for (CGovernment* pGovernment : m_Governments.GetRecords())
    {
        pGovernment->PostReadConvertLists();
    }
    int32_t position = 0;
    for (CGovernment const* pGovernment : m_Governments.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Government #" << position++ << " tag = " << pGovernment->GetKey() << " name = " << pGovernment->GetName()
            << " num_of_legal_conversions = " << pGovernment->GetNumberOfLegalConversions();
    }
}
