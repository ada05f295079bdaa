// CProvinceInterface: the graphics record of one province, owned by the province manager.
#pragma once

#include <cstdint>
#include <memory>

#include "views/map/provincecollision.h"

class CProvinceInterface
{
public:
    CProvinceInterface(int32_t nProvince, bool bLand, std::unique_ptr<CProvinceCollisionObject> pObject)
        : m_nProvince(nProvince), m_bLand(bLand), m_pObject(std::move(pObject))
    {
    }

    // The province's colour in the provinces bitmap, red × 65536 + green × 256 + blue.
    uint32_t m_nColour = 0;

    // The two map-mode colours (32-bit ARGB): the province's own and its stripes.
    uint32_t GetColor() const { return m_nColor1; }
    uint32_t GetColor2() const { return m_nColor2; }
    void SetColors(uint32_t nColor1, uint32_t nColor2)
    {
        m_nColor1 = nColor1;
        m_nColor2 = nColor2;
    }

    int32_t GetProvinceID() const { return m_nProvince; }
    bool IsLand() const { return m_bLand; }
    CProvinceCollisionObject* GetCollisionObject() const { return m_pObject.get(); }
    // Whether the coast builder found the province on a coast; the map's
    // templates keep their own mark, which the renderer does not touch.
    bool IsCoastal() const { return m_bCoastal; }
    void SetCoastal() { m_bCoastal = true; }

private:
    int32_t m_nProvince;
    bool m_bLand;
    std::unique_ptr<CProvinceCollisionObject> m_pObject;
    bool m_bCoastal = false;
    uint32_t m_nColor1 = 0;
    uint32_t m_nColor2 = 0;
};
