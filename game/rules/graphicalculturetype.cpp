// Graphical culture types: a list of names read into the database in file order.
#include "game/rules/graphicalculturetype.h"

#include <memory>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "game/rules/commonfolder.h"
#include "game/world/gamelog.h"

namespace
{
// The null type's name, at index 0; it is found by name like any type.
char const NULL_GRAPHICAL_CULTURE_NAME[] = "noCultureType";
char const GRAPHICAL_CULTURE_FILE[] = "graphicalculturetype.txt";

// Words and quoted texts name types; punctuation, numbers and truth values
// would turn into tokens that the reader no longer reads as what they are.
bool CanNameGraphicalCulture(CToken const& token)
{
    int32_t const type = token.GetType();
    // Keyword tokens are accepted because a name already turned into a dynamic token, such as one
    // given earlier in the file, is read back as a keyword.
    bool const bWord = type == TOKEN_ID || type == TOKEN_STRING || type >= TOKEN_FIRST_KEYWORD;
    return bWord && !token.GetString().IsEmpty();
}
} // namespace

CGraphicalCultureType::CGraphicalCultureType(CString const& name, int32_t index)
    : m_nTokenId(CLexer::AddDynamicToken(name))
    , m_Key(name)
    , m_nIndex(index)
{
}

CGraphicalCultureType::~CGraphicalCultureType() = default;

CString CGraphicalCultureType::GetName() const
{
    return rules::LocalisedText(m_Key);
}

CNullGraphicalCultureType::CNullGraphicalCultureType()
    : CGraphicalCultureType(NULL_GRAPHICAL_CULTURE_NAME, 0)
{
}

CGraphicalCultureType* CNullGraphicalCultureType::GetNullGraphicalCultureType()
{
    static CNullGraphicalCultureType _NullType;
    return &_NullType;
}

CGraphicalCultureTypeDataBase::CGraphicalCultureTypeDataBase() = default;

CGraphicalCultureTypeDataBase::~CGraphicalCultureTypeDataBase() = default;

void CGraphicalCultureTypeDataBase::InitFromFile(CReader* pReader)
{
    m_Types.Clear();
    m_Types.AddNull(CNullGraphicalCultureType::GetNullGraphicalCultureType(), true);
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        if (pReader->ReadToken() == 0)
        {
            // A zero from ReadToken ends the list.
            break;
        }
        CToken const& token = pReader->GetLast();
        if (!CanNameGraphicalCulture(token))
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Not a graphical culture name: \"" << token.GetString() << "\" near line " << pReader->GetLineNumber()
                << " in file: \"" << pReader->GetFileName() << "\".";
            // The bad token is consumed, so the loop goes on with the next one.
            continue;
        }
        // The index is the count before adoption: the null type makes it 1 for the first name, 2
        // for the next, and so on.
        m_Types.Adopt(std::make_unique<CGraphicalCultureType>(token.GetString(), m_Types.GetCount()), *pReader);
    }
}

void rules::LoadGraphicalCultureTypes()
{
    std::unique_ptr<CReader> pReader;
    try
    {
        pReader = OpenCommonFile(CString(GRAPHICAL_CULTURE_FILE));
    }
    catch (CFileException const& exception)
    {
        // The reader stays null, so InitFromFile below still clears the database and leaves only
        // the null type.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "No graphical culture types: " << exception.GetInfo().GetCharPtr();
    }
    CGraphicalCultureTypeDataBase::AccessInstance()->InitFromFile(pReader.get());
}
