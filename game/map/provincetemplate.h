// CProvinceTemplate: the static, map-derived half of a province.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CNativeType;

class CProvinceTemplate : public CPersistent
{
public:
    // A land province when the id lies below the first sea zone's id.
    CProvinceTemplate(int32_t id, uint32_t colour, bool land);

    int32_t GetID() const { return m_nID; }
    bool IsLand() const { return m_bLand; }
    uint32_t GetColour() const { return m_nColour; }
    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    // The null native type until the native types database sets one.
    CNativeType const* GetNativeType() const { return m_pNativeType; }
    void SetNativeType(CNativeType const* pNativeType);
    // The id of the sea zone the port opens on; 0 for no port.
    int32_t GetSeaZoneForPort() const { return m_nPortSeaZone; }
    // Climate: 0 none, 1 mild, 2 normal, 3 severe.
    int32_t GetWinter() const { return m_nWinter; }
    bool IsTropical() const { return m_bTropical; }
    // The row of the naval distance table; -1 for none.
    int32_t GetNavalIndex() const { return m_nNavalIndex; }
    int32_t GetNumberOfNeighbours() const { return static_cast<int32_t>(m_Neighbours.size()); }
    int32_t GetNeighbour(int32_t index) const { return m_Neighbours[static_cast<size_t>(index)]; }
    void AddNeighbour(int32_t province) { m_Neighbours.push_back(province); }

private:
    bool m_bLand;
    uint32_t m_nColour;
    int32_t m_nID;
    CArray<int32_t> m_Neighbours;
    int32_t m_nPortSeaZone = 0;
    int32_t m_nWinter = 0;
    bool m_bTropical = false;
    int32_t m_nNavalIndex = -1;
    CString m_Name;
    CNativeType const* m_pNativeType; // not owned
};
