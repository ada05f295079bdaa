// The province collision objects and their meshes.
#include "views/map/provincecollision.h"

#include <algorithm>
#include <cmath>

#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/mesh.h"
#include "views/map/mapgrid.h"

// Live object counts, raised in each constructor and lowered in each destructor.
int32_t CProvinceObject::_nNumber = 0;
int32_t CProvinceWaterObject::_nNumber = 0;

CProvinceCollisionObject::CProvinceCollisionObject(CGraphicsObject* pGraphics, CPixel const& Origo, int32_t nProvince,
                                                   C3dObjectType* pType)
    : C3dVisibleObject(pType)
    , m_pGraphics(pGraphics)
    , m_Origo(Origo)
    , m_nProvince(nProvince)
{
}

// Grid lookups use absolute pixels (reference plus offset), while the results stay offsets. For
// example, one province pixel (0,0) with water to the right and below, and water at (1,1), lists
// (1,0), (0,1), (1,1), (0,0).
std::vector<CPixel> ListCollisionPixels(CMapGrid const& Grid, std::vector<CPixel> const& Offsets, CPixel const& Reference)
{
    std::vector<CPixel> Listed;
    auto const Water = [&Grid, &Reference](CPixel const& o) { return Grid.IsWater(Reference.x + o.x, Reference.y + o.y); };
    for (CPixel const& o : Offsets)
    {
        CPixel const Right = o + CPixel(1, 0);
        CPixel const Left = o + CPixel(-1, 0);
        CPixel const Below = o + CPixel(0, 1);
        CPixel const Above = o + CPixel(0, -1);
        bool const bRight = Water(Right);
        bool const bLeft = Water(Left);
        bool const bBelow = Water(Below);
        bool const bAbove = Water(Above);
        for (auto const& [bWater, Pixel] : {std::pair{bRight, Right}, std::pair{bLeft, Left}, std::pair{bBelow, Below},
                                            std::pair{bAbove, Above}})
        {
            if (bWater)
            {
                Listed.push_back(Pixel);
            }
        }
        // A diagonal counts when both its sides are water (and it is water itself).
        struct SDiagonal
        {
            bool bSides;
            CPixel Pixel;
        };
        SDiagonal const Diagonals[4] = {{bBelow && bRight, o + CPixel(1, 1)},
                                        {bBelow && bLeft, o + CPixel(-1, 1)},
                                        {bAbove && bRight, o + CPixel(1, -1)},
                                        {bAbove && bLeft, o + CPixel(-1, -1)}};
        for (SDiagonal const& D : Diagonals)
        {
            if (D.bSides && Water(D.Pixel))
            {
                Listed.push_back(D.Pixel);
            }
        }
    }
    // The province's own pixels come last, after all the water pixels.
    Listed.insert(Listed.end(), Offsets.begin(), Offsets.end());
    return Listed;
}

CProvinceObject::CProvinceObject(CGraphicsObject* pGraphics, CMapGrid const& Grid, std::vector<CPixel> const& Offsets,
                                 CPixel const& Reference, int32_t nProvince, C3dObjectType* pType)
    : CProvinceCollisionObject(pGraphics, Reference, nProvince, pType)
{
    // Duplicates are kept, so a water pixel shared by two province pixels gets two quads.
    std::vector<CPixel> const Listed = ListCollisionPixels(Grid, Offsets, Reference);
    m_nListed = static_cast<int32_t>(Listed.size());
    m_Vertices.reserve(Listed.size() * 6);
    for (CPixel const& o : Listed)
    {
        // Corner heights are read in absolute grid coordinates, at the pixel's corner (i, j).
        auto const h = [&](int32_t i, int32_t j) { return Grid.GetHeight(Reference.x + o.x + i, Reference.y + o.y + j); };
        float const x = static_cast<float>(o.x);
        float const z = static_cast<float>(o.y);
        // Each listed pixel becomes two triangles, (0,0)-(1,0)-(0,1) and (1,0)-(1,1)-(0,1). The y
        // of the offset becomes z. No vertex is shared, hence six per pixel.
        m_Vertices.push_back({x, h(0, 0), z});
        m_Vertices.push_back({x + 1.0f, h(1, 0), z});
        m_Vertices.push_back({x, h(0, 1), z + 1.0f});
        m_Vertices.push_back({x + 1.0f, h(1, 0), z});
        m_Vertices.push_back({x + 1.0f, h(1, 1), z + 1.0f});
        m_Vertices.push_back({x, h(0, 1), z + 1.0f});
    }
    // The bounding sphere: the box centre and the farthest vertex from it.
    if (!m_Vertices.empty())
    {
        std::array<float, 3> Low = m_Vertices.front();
        std::array<float, 3> High = m_Vertices.front();
        for (auto const& V : m_Vertices)
        {
            for (size_t c = 0; c < 3; ++c)
            {
                Low[c] = std::min(Low[c], V[c]);
                High[c] = std::max(High[c], V[c]);
            }
        }
        for (size_t c = 0; c < 3; ++c)
        {
            m_Centre[c] = (Low[c] + High[c]) / 2.0f;
        }
        for (auto const& V : m_Vertices)
        {
            float const dx = V[0] - m_Centre[0];
            float const dy = V[1] - m_Centre[1];
            float const dz = V[2] - m_Centre[2];
            m_fRadius = std::max(m_fRadius, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
    // The device mesh is built only when there is a device and at least one listed pixel.
    // Otherwise picking finds nothing.
    if (m_pGraphics != nullptr && m_pGraphics->HasDevice() && m_nListed > 0)
    {
        // Six vertices a pixel fit 16-bit indices up to 10922 pixels (65532 vertices). At 10923
        // pixels the count reaches 65538, so 32 bits are needed.
        DWORD const nOptions = Uses32BitIndices() ? D3DXMESH_32BIT : 0u;
        if (D3DXCreateMeshFVF(static_cast<DWORD>(GetFaceCount()), static_cast<DWORD>(GetVertexCount()), nOptions,
                              D3DFVF_XYZ, m_pGraphics->GetDevice(), &m_pMesh) == 0 &&
            m_pMesh != nullptr)
        {
            void* pVertices = nullptr;
            if (m_pMesh->LockVertexBuffer(0, &pVertices) == 0)
            {
                // The D3DFVF_XYZ layout is three floats, matching each array<float, 3>.
                std::copy(m_Vertices.begin(), m_Vertices.end(), static_cast<std::array<float, 3>*>(pVertices));
                m_pMesh->UnlockVertexBuffer();
            }
            void* pIndices = nullptr;
            if (m_pMesh->LockIndexBuffer(0, &pIndices) == 0)
            {
                // Indices run 0..n-1 because every triangle owns its three vertices.
                for (int32_t i = 0; i < GetVertexCount(); ++i)
                {
                    if (Uses32BitIndices())
                    {
                        static_cast<uint32_t*>(pIndices)[i] = static_cast<uint32_t>(i);
                    }
                    else
                    {
                        static_cast<uint16_t*>(pIndices)[i] = static_cast<uint16_t>(i);
                    }
                }
                m_pMesh->UnlockIndexBuffer();
            }
        }
    }
    CMatrix4<float> World;
    // The mesh lives in offset space. The world matrix places it at the reference pixel at height
    // 0.
    World.TranslateWorld(static_cast<float>(Reference.x), 0.0f, static_cast<float>(Reference.y));
    m_World = World;
    m_Absolute = World;
    ++_nNumber;
}

CProvinceObject::~CProvinceObject()
{
    if (m_pMesh != nullptr)
    {
        m_pMesh->Release();
    }
    --_nNumber;
}

// A null window returns the last stored flag. Otherwise the bounding sphere is moved to world
// space and tested, and the result is stored for IntersectDistance.
bool CProvinceObject::IsInFrustum(CDisplayWindow* pWindow)
{
    if (pWindow == nullptr)
    {
        return GetInFrustum();
    }
    CVector4<float> const Centre = CVector4<float>(m_Centre[0], m_Centre[1], m_Centre[2], 1.0f) * m_Absolute;
    bool const bIn = pWindow->InFrustum(D3DXVECTOR3(Centre.x, Centre.y, Centre.z), m_fRadius);
    SetInFrustum(bIn);
    return bIn;
}

float CProvinceObject::IntersectDistance(CVector2<float>, CMatrix4<float> const& View, CVector3<float> Ray,
                                         CVector3<float>& Hit, bool)
{
    // Only objects found in the frustum are tested. -1 means no hit.
    if (!GetInFrustum())
    {
        return -1.0f;
    }
    // Inverting absolute times view brings the camera-space ray into object space. The inverse's
    // translation row is the ray origin, and its upper 3x3 turns the direction.
    CMatrix4<float> M = m_Absolute * View;
    M.Invert();
    CVector3<float> const Origin(M(3, 0), M(3, 1), M(3, 2));
    CVector3<float> const Direction(Ray.x * M(0, 0) + Ray.y * M(1, 0) + Ray.z * M(2, 0),
                                    Ray.x * M(0, 1) + Ray.y * M(1, 1) + Ray.z * M(2, 1),
                                    Ray.x * M(0, 2) + Ray.y * M(1, 2) + Ray.z * M(2, 2));
    return LineIntersect(Origin, Direction, Hit);
}

float CProvinceObject::LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>& Hit)
{
    // Tests are counted even when there is no mesh to hit.
    ++m_nLineTests;
    if (m_pMesh == nullptr)
    {
        return -1.0f;
    }
    D3DXVECTOR3 const Position(Origin.x, Origin.y, Origin.z);
    D3DXVECTOR3 const Towards(Direction.x, Direction.y, Direction.z);
    BOOL bHit = 0;
    DWORD nFace = 0;
    float u = 0.0f;
    float v = 0.0f;
    float fDistance = 0.0f;
    if (D3DXIntersect(m_pMesh, &Position, &Towards, &bHit, &nFace, &u, &v, &fDistance, nullptr, nullptr) != 0 || !bHit)
    {
        return -1.0f;
    }
    // The distance is in units of the direction's length, so the hit point is origin plus
    // direction times distance, in object space.
    Hit = CVector3<float>(Origin.x + Direction.x * fDistance, Origin.y + Direction.y * fDistance,
                          Origin.z + Direction.z * fDistance);
    return fDistance;
}

void CProvinceObject::RenderPlain()
{
    if (m_pMesh != nullptr)
    {
        m_pMesh->DrawSubset(0);
    }
}

CProvinceWaterObject::CProvinceWaterObject(CGraphicsObject* pGraphics, CPixel const& Centre, int32_t nProvince,
                                           C3dObjectType* pType)
    : CProvinceCollisionObject(pGraphics, Centre, nProvince, pType)
{
    CMatrix4<float> World;
    // A sea zone has no mesh. It is only a world position 0.3 above zero at its centre pixel, and
    // it keeps the base's RenderPlain, which draws nothing.
    World.TranslateWorld(static_cast<float>(Centre.x), 0.3f, static_cast<float>(Centre.y));
    m_World = World;
    m_Absolute = World;
    ++_nNumber;
}

CProvinceWaterObject::~CProvinceWaterObject()
{
    --_nNumber;
}
