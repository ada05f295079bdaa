// CMap: the province array.
#include "game/map/map.h"

#include <ostream>

#include "game/province/province.h"
#include "game/world/gamelog.h"

std::unique_ptr<CMap> CMap::_pInstance;

CMap* CMap::AccessInstance()
{
    if (!_pInstance)
    {
        _pInstance = std::make_unique<CMap>();
    }
    return _pInstance.get();
}

void CMap::UninitialiseInstance()
{
    _pInstance.reset();
}

CMap::~CMap() = default;

CProvince* CMap::GetProvince(int32_t id) const
{
    if (id >= 0 && static_cast<size_t>(id) < m_Provinces.size())
    {
        return m_Provinces[static_cast<size_t>(id)];
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Province " << id << " is not on the map" << std::endl;
    return m_Provinces.empty() ? nullptr : m_Provinces[0];
}

void CMap::AddProvince(std::unique_ptr<CProvince> pProvince)
{
    m_Provinces.push_back(pProvince.get());
    m_OwnedProvinces.push_back(std::move(pProvince));
}

void CMap::Clear()
{
    m_Provinces.clear();
    m_OwnedProvinces.clear();
}
