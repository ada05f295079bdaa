// The policy database: reading policies.txt, and the value of a country's slider at its position.
#include "game/rules/policy.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

CPolicyDefinition::CPolicyDefinition(CString const& name, int32_t index)
    : m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_nIndex(index)
    , m_Name(name)
{
}

void CPolicyDefinition::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_LEFT_SPECIFIC:
        rules::ReadBlockInto(reader, m_Left);
        return;
    case KEYWORD_RIGHT_SPECIFIC:
        rules::ReadBlockInto(reader, m_Right);
        return;
    default:
        // Any key other than the two blocks goes to the step modifier, which reads it as one of
        // its own entries.
        m_Step.ReadMember(reader, key);
        return;
    }
}

void CPolicyDefinition::ResetModifiers()
{
    rules::ResetToCurrentKinds(m_Left);
    rules::ResetToCurrentKinds(m_Step);
    rules::ResetToCurrentKinds(m_Right);
}

CString CPolicyDefinition::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CString CPolicyDefinition::GetLeftName() const
{
    return rules::LocalisedText(m_Name + "_left");
}

CString CPolicyDefinition::GetRightName() const
{
    return rules::LocalisedText(m_Name + "_right");
}

CNullPolicy::CNullPolicy()
    : CPolicyDefinition("nopolicy", 0)
{
}

CPolicyDefinition* CNullPolicy::GetNullPolicy()
{
    // Built on first call; every call returns the same object, and the database never adds it to
    // its table.
    static CNullPolicy _NullPolicy;
    return &_NullPolicy;
}

CPolicy::CPolicy(CPolicyDefinition const* pDefinition, int32_t position)
    : m_pDefinition(pDefinition != nullptr ? pDefinition : CNullPolicy::GetNullPolicy())
{
    SetPosition(position);
}

void CPolicy::SetPosition(int32_t position)
{
    // For example, 7 becomes 5, -9 becomes -5, and 3 stays 3.
    m_nPosition = position < MIN_POSITION ? MIN_POSITION : (position > MAX_POSITION ? MAX_POSITION : position);
    Clear();
    // Worked example at position -3: the step modifier is scaled by -3 and the left modifier by 3,
    // then the two are added. At 2, the step and right modifiers are both scaled by 2. At 0, only
    // the step modifier scaled by zero remains.
    CModifier value(m_pDefinition->GetStepModifier());
    value *= CFixedPoint(m_nPosition);
    if (m_nPosition < 0)
    {
        CModifier left(m_pDefinition->GetLeftModifier());
        left *= CFixedPoint(-m_nPosition);
        value += left;
    }
    else if (m_nPosition > 0)
    {
        CModifier right(m_pDefinition->GetRightModifier());
        right *= CFixedPoint(m_nPosition);
        value += right;
    }
    // Entries are copied by index, up to the combined modifier's entry count, after the Clear call
    // above.
    for (ModifierType index = 0; index < value.GetEntryCount(); ++index)
    {
        SetValue(index, value.GetValue(index));
    }
}

CString CPolicy::GetName() const
{
    return m_pDefinition->GetName();
}

CPolicyDataBase::CPolicyDataBase() = default;

CPolicyDataBase::~CPolicyDataBase() = default;

void CPolicyDataBase::InitFromFile(CReader* pReader)
{
    m_Policies.Clear();
    // The null policy is never read from the file, so its modifiers are rebuilt here to match the
    // current kind list.
    CNullPolicy::GetNullPolicy()->ResetModifiers();
    // No null entry is added to this table, so the first definition in the file takes index 0.
    int32_t nextIndex = 0;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "policy"))
        {
            continue;
        }
        m_Policies.Adopt(std::make_unique<CPolicyDefinition>(reader.GetKey().GetString(), nextIndex++), reader)
            ->Read(reader);
    }
    for (CPolicyDefinition const* pPolicy : m_Policies.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Policy #" << pPolicy->GetIndex() << " tag = " << pPolicy->GetKey()
                                                    << " name = " << pPolicy->GetName();
    }
}
