// The unit-type database.
#include "game/military/subunitdatabase.h"

#include "game/military/subunit.h"

// The single instance: AccessInstance makes it on first use and UninitialiseInstance destroys it,
// so the next AccessInstance starts an empty database and every pointer handed out before is left
// dangling.
std::unique_ptr<CSubUnitDataBase> CSubUnitDataBase::_pInstance;

CString const& CSubUnitDataBase::SKeyTraits::GetKey(CSubUnitDefinition const& definition)
{
    return definition.GetKey();
}

CSubUnitDataBase::CSubUnitDataBase()
    : m_Names(NO_OF_BUCKETS)
{
}

CSubUnitDataBase::~CSubUnitDataBase() = default;

CSubUnitDataBase* CSubUnitDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CSubUnitDataBase>();
    }
    return _pInstance.get();
}

void CSubUnitDataBase::UninitialiseInstance()
{
    _pInstance.reset();
}

CSubUnitDefinition* CSubUnitDataBase::AddSubUnit(std::unique_ptr<CSubUnitDefinition> pDefinition)
{
    // The pointer is taken before the move empties pDefinition; m_Owned keeps the definition
    // alive, m_SubUnits keeps creation order and m_Names serves GetSubUnit.
    CSubUnitDefinition* const pAdded = pDefinition.get();
    m_Owned.push_back(std::move(pDefinition));
    m_SubUnits.push_back(pAdded);
    m_Names.Add(pAdded);
    return pAdded;
}

CSubUnitDefinition const* CSubUnitDataBase::GetSubUnit(CString const& name) const
{
    return m_Names.Find(name);
}
