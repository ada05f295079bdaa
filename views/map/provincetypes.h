// The graphics definition types of the province collision objects: "provinceType" and "provinceWaterType".
#pragma once

#include <memory>
#include <vector>

#include "game/map/mappixel.h"
#include "graphics/render/objecttype.h"

class CMapGrid;
class CPrimitivesContainer;
class CProvinceObject;
class CProvinceWaterObject;

// Makes the land provinces' meshes; draws nothing itself.
class CProvinceType : public C3dObjectType
{
public:
    // The graphics object is only stored, so that it can be passed to each object Instantiate
    // makes.
    explicit CProvinceType(CGraphicsObject* pGraphics) : m_pGraphics(pGraphics) {}

    // Both device hooks are empty because this type holds no device resources of its own.
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    // The using-declaration below keeps the base class's Instantiate overloads visible; this
    // overload would otherwise hide them.
    std::unique_ptr<CProvinceObject> Instantiate(CMapGrid const& Grid, std::vector<CPixel> const& Offsets,
                                                 CPixel const& Reference, int32_t nProvince);
    using C3dObjectType::Instantiate;

private:
    CGraphicsObject* m_pGraphics;
};

// The sea zones' shared square, 20 × 20 at height 0.35.
class CProvinceWaterType : public C3dObjectType
{
public:
    // The constructor only stores the graphics object; the square is built later, in
    // InitForDevice.
    explicit CProvinceWaterType(CGraphicsObject* pGraphics);
    // The destructor is defined out of line, where CPrimitivesContainer is a complete type,
    // because the unique_ptr member needs that type complete to delete it.
    ~CProvinceWaterType() override;

    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    std::unique_ptr<CProvinceWaterObject> Instantiate(CPixel const& Centre, int32_t nProvince);
    using C3dObjectType::Instantiate;
    // Null before InitForDevice and after DeInitForDevice.
    CPrimitivesContainer const* GetSquare() const { return m_pSquare.get(); }

private:
    CGraphicsObject* m_pGraphics;
    // Owned here. It lives from InitForDevice to DeInitForDevice.
    std::unique_ptr<CPrimitivesContainer> m_pSquare;
};
