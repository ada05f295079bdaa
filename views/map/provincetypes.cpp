// The province collision objects' types.
#include "views/map/provincetypes.h"

#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9types.h"
#include "views/map/mapbuffers.h"
#include "views/map/provincecollision.h"

std::unique_ptr<CProvinceObject> CProvinceType::Instantiate(CMapGrid const& Grid, std::vector<CPixel> const& Offsets,
                                                            CPixel const& Reference, int32_t nProvince)
{
    return std::make_unique<CProvinceObject>(m_pGraphics, Grid, Offsets, Reference, nProvince, this);
}

CProvinceWaterType::CProvinceWaterType(CGraphicsObject* pGraphics)
    : m_pGraphics(pGraphics)
{
}

CProvinceWaterType::~CProvinceWaterType() = default;

// The square lies in x and z from −10 to 10 at height 0.35, so it is 20 × 20; indices 0, 1, 2 and
// 2, 3, 0 make two triangles that share the diagonal from vertex 0 to vertex 2. The vertices carry
// positions only (D3DFVF_XYZ).
void CProvinceWaterType::InitForDevice(CGraphicsObject& Graphics)
{
    struct SSquareVertex
    {
        float x, y, z;
    };
    std::vector<SSquareVertex> const Square = {{-10, 0.35f, -10}, {-10, 0.35f, 10}, {10, 0.35f, 10}, {10, 0.35f, -10}};
    std::vector<uint16_t> const Indices = {0, 1, 2, 2, 3, 0};
    // Each call builds a fresh container; assigning it destroys any square built earlier.
    m_pSquare = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
    FillVertices(*m_pSquare, Graphics.GetDevice(), Square, D3DFVF_XYZ, false);
    FillIndices(*m_pSquare, Graphics.GetDevice(), Indices);
}

void CProvinceWaterType::DeInitForDevice(CGraphicsObject&)
{
    // Until InitForDevice runs again, GetSquare answers null and Render draws nothing.
    m_pSquare.reset();
}

void CProvinceWaterType::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float,
                                unsigned short, IDirect3DTexture9*)
{
    // Only the square's geometry is issued. The world matrix, time, state and texture are ignored,
    // and nothing is drawn before InitForDevice, after DeInitForDevice or without a device.
    if (m_pSquare != nullptr && pDevice != nullptr)
    {
        m_pSquare->Render(pDevice);
    }
}

// Every water object made here is handed this type, which holds the one square.
std::unique_ptr<CProvinceWaterObject> CProvinceWaterType::Instantiate(CPixel const& Centre, int32_t nProvince)
{
    return std::make_unique<CProvinceWaterObject>(m_pGraphics, Centre, nProvince, this);
}
