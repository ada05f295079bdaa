// The advisor type database: reading advisortypes.txt and drawing a type for a new advisor.
#include "game/rules/advisortype.h"

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/world/gamelog.h"

// The name is registered as a lexer token and its id kept; m_Name stays the unlocalised key that
// GetKey returns and that GetName and GetDesc localise at each call.
CAdvisorType::CAdvisorType(CString const& name, int32_t index)
    : m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_Name(name)
    , m_nIndex(index)
{
}

CString CAdvisorType::GetName() const
{
    return rules::LocalisedText(m_Name);
}

CString CAdvisorType::GetDesc() const
{
    return rules::LocalisedText(m_Name + "_desc");
}

CNullAdvisorType::CNullAdvisorType()
    : CAdvisorType("noAdvisorType", 0)
{
}

CAdvisorType* CNullAdvisorType::GetNullAdvisorType()
{
    // A function-local static, made on the first call; every call returns the same object.
    static CNullAdvisorType _NullAdvisorType;
    return &_NullAdvisorType;
}

CAdvisorTypeDataBase::CAdvisorTypeDataBase() = default;

CAdvisorTypeDataBase::~CAdvisorTypeDataBase() = default;

void CAdvisorTypeDataBase::InitFromFile(CReader* pReader)
{
    m_Types.Clear();
    // The null type takes index 0 before the file is read, so the file's types start at 1, as
    // nextIndex does.
    m_Types.AddNull(CNullAdvisorType::GetNullAdvisorType(), true);
    rules::ResetToCurrentKinds(*CNullAdvisorType::GetNullAdvisorType());
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        // A statement that is not a block is passed over without using up an index.
        if (!rules::ReadBlockStatement(reader, "advisor type"))
        {
            continue;
        }
        m_Types.Adopt(std::make_unique<CAdvisorType>(reader.GetKey().GetString(), nextIndex++), reader)->Read(reader);
    }
    int32_t position = 0;
    for (CAdvisorType const* pType : m_Types.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "AdvisorType #" << position++ << " tag = " << pType->GetKey() << " name = " << pType->GetName();
    }
}

CAdvisorType* CAdvisorTypeDataBase::GetRandomAdvisorType(int32_t number) const
{
    // Entry 0 is the null type, so only the file's types are counted.
    int32_t const choices = GetNumberOfEntries() - 1;
    if (choices <= 0)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "No advisor type to draw from: the advisor gets none";
        return CNullAdvisorType::GetNullAdvisorType();
    }
    // In C++ the remainder keeps the dividend's sign: -7 % 3 is -1, moved to 2, so any number
    // lands in 0 to choices - 1, and with 3 types 1 + rest is index 1, 2 or 3.
    int32_t rest = number % choices;
    if (rest < 0)
    {
        rest += choices;
    }
    return GetAdvisorType(1 + rest);
}
