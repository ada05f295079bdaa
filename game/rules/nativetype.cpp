// The native types database: reading natives.txt and giving the map's provinces their natives.
#include "game/rules/nativetype.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"

// The name is registered as a dynamic lexer token, and its id becomes the keyword id. The unit
// starts as the null unit type, so GetUnit has a type to return before any unit key is read.
CNativeType::CNativeType(CString const& name, int32_t index)
    : m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_Name(name)
    , m_DisplayName(rules::LocalisedText(name))
    , m_nIndex(index)
    , m_pUnit(CNullSubUnitDefinition::GetNullSubUnitDefinition())
{
}

void CNativeType::SetUnit(CSubUnitDefinition const* pUnit)
{
    // A null pointer is replaced by the shared null unit type, so GetUnit never returns null.
    m_pUnit = pUnit != nullptr ? pUnit : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

void CNativeType::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_PROVINCES:
    {
        // The ids are appended to m_Provinces, so a second provinces key in the same block adds to
        // the first list instead of replacing it.
        CArray<int> provinces;
        reader.Read(provinces);
        for (int const province : provinces)
        {
            m_Provinces.Append(province);
        }
        return;
    }
    case KEYWORD_UNIT:
        m_UnitName = reader.GetValue().GetString();
        // The value was only inspected, so SkipToken moves the reader past it before the next key.
        reader.SkipToken();
        // A name the unit types lack leaves the null unit type.
        SetUnit(CSubUnitDataBase::AccessInstance()->GetSubUnit(m_UnitName));
        return;
    case KEYWORD_GRAPHICS:
        m_GraphicsName = reader.GetValue().GetString();
        reader.SkipToken();
        return;
    default:
        // Other keys are no rules of a native type.
        reader.SkipToken();
        return;
    }
}

CNullNativeType::CNullNativeType()
    : CNativeType("noNativeType", 0)
{
}

CNativeType const* CNullNativeType::GetNullNativeType()
{
    // Built on first call; every call returns the same object.
    static CNullNativeType _NullNativeType;
    return &_NullNativeType;
}

CNativeTypeDataBase::CNativeTypeDataBase() = default;

CNativeTypeDataBase::~CNativeTypeDataBase() = default;

void CNativeTypeDataBase::InitFromFile(CReader* pReader)
{
    m_Types.Clear();
    // The shared null type is never changed through the table.
    m_Types.AddNull(const_cast<CNativeType*>(CNullNativeType::GetNullNativeType()), true);
    // Index 0 belongs to the null type, so types read from the file are numbered from 1 in file
    // order.
    int32_t nextIndex = 1;
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        if (!rules::ReadBlockStatement(reader, "native type"))
        {
            continue;
        }
        // The returned record reads the rest of its block through ReadMember.
        m_Types.Adopt(std::make_unique<CNativeType>(reader.GetKey().GetString(), nextIndex++), reader)->Read(reader);
    }
    // Provinces are assigned only after every type has been read. Types are visited in table
    // order, so a later type overrides an earlier one for a shared province.
    AssignProvinces();
    // The position counts table records, so the null type is logged as #0.
    int32_t position = 0;
    for (CNativeType const* pType : m_Types.GetRecords())
    {
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "NativeType #" << position++ << " tag = " << pType->GetName() << " name = " << pType->GetDisplayName()
            << " provinces = " << pType->GetProvinces().GetCount();
    }
}

void CNativeTypeDataBase::AssignProvinces() const
{
    CArray<CProvince*> const& provinces = CMap::AccessInstance()->GetProvinces();
    int32_t const count = static_cast<int32_t>(provinces.size());
    for (CNativeType const* pType : m_Types.GetRecords())
    {
        for (int32_t const id : pType->GetProvinces())
        {
            // The bounds test keeps negative or too large ids from indexing the array. Such ids,
            // like provinces without a template, fall through to the error log.
            CProvince* const pProvince = id >= 0 && id < count ? provinces[static_cast<size_t>(id)] : nullptr;
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Native type " << pType->GetName() << " names province " << id << ", which is not on the map";
                continue;
            }
            // The method is const on the database but writes to the map's province templates.
            pProvince->GetTemplate()->SetNativeType(pType);
        }
    }
}
