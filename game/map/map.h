// CMap: the provinces of the map definition, in id order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"

class CProvince;

// The map owns every province for the whole run; the game state lists them.
class CMap
{
public:
    // The one map, made empty on first use.
    static CMap* AccessInstance();
    static void UninitialiseInstance();

    CMap() = default;
    CMap(CMap const&) = delete;
    CMap& operator=(CMap const&) = delete;
    ~CMap();

    CArray<CProvince*> const& GetProvinces() const { return m_Provinces; }
    int32_t GetMaxNumberOfProvinces() const { return static_cast<int32_t>(m_Provinces.size()); }
    // The province of the id; a number outside the map gives province 0 and
    // a log line (null while the map has no provinces).
    CProvince* GetProvince(int32_t id) const;
    // Takes the province as the next id's.
    void AddProvince(std::unique_ptr<CProvince> pProvince);
    // Destroys every province.
    void Clear();

private:
    CArray<CProvince*> m_Provinces;
    std::vector<std::unique_ptr<CProvince>> m_OwnedProvinces;

    static std::unique_ptr<CMap> _pInstance;
};
