// The province collision objects: a mesh over each land province's pixels and the water next to them, a square for each sea zone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/mappixel.h"
#include "graphics/render/graphicalobject.h"

class CGraphicsObject;
class CMapGrid;
struct ID3DXMesh;

// What every province's object answers: its pixel and id, and whether it is land.
class CProvinceCollisionObject : public C3dVisibleObject
{
public:
    // The type may be null: the object then stands without one.
    CProvinceCollisionObject(CGraphicsObject* pGraphics, CPixel const& Origo, int32_t nProvince,
                             C3dObjectType* pType = nullptr);

    virtual void RenderPlain() {}
    virtual bool IsLand() const = 0;
    int32_t GetProvinceID() const { return m_nProvince; }
    // The reference pixel of a land province, the centre pixel of a sea zone.
    CPixel const& GetOrigo() const { return m_Origo; }

protected:
    CGraphicsObject* m_pGraphics;
    CPixel m_Origo;
    int32_t m_nProvince;
};

// The listed pixels of a land province's mesh, as offsets from its
// reference pixel: every water neighbour on a side of a province pixel
// (right, left, below, above), every water diagonal whose two sides were
// water, each once per province pixel that finds it; then the province's own.
std::vector<CPixel> ListCollisionPixels(CMapGrid const& Grid, std::vector<CPixel> const& Offsets, CPixel const& Reference);

class CProvinceObject : public CProvinceCollisionObject
{
public:
    // Six vertices a listed pixel; indices of 32 bits once 16 cannot address them all.
    static constexpr int32_t MAX_16_BIT_PIXELS = 10922;

    CProvinceObject(CGraphicsObject* pGraphics, CMapGrid const& Grid, std::vector<CPixel> const& Offsets,
                    CPixel const& Reference, int32_t nProvince, C3dObjectType* pType = nullptr);
    ~CProvinceObject() override;

    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    float LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>& Hit);
    bool IsInFrustum(CDisplayWindow* pWindow) override;
    void RenderPlain() override;
    bool IsLand() const override { return true; }

    int32_t GetListedPixels() const { return m_nListed; }
    int32_t GetFaceCount() const { return 2 * m_nListed; }
    int32_t GetVertexCount() const { return 6 * m_nListed; }
    bool Uses32BitIndices() const { return m_nListed > MAX_16_BIT_PIXELS; }
    // The object-space vertices, six a listed pixel; kept while there is no device mesh.
    std::vector<std::array<float, 3>> const& GetVertices() const { return m_Vertices; }
    ID3DXMesh* GetMesh() const { return m_pMesh; }
    float GetRadius() const { return m_fRadius; }
    int32_t GetLineTests() const { return m_nLineTests; }

    static int32_t _nNumber;

private:
    ID3DXMesh* m_pMesh = nullptr;
    std::vector<std::array<float, 3>> m_Vertices;
    int32_t m_nListed = 0;
    std::array<float, 3> m_Centre{};
    float m_fRadius = 0.0f;
    int32_t m_nLineTests = 0;
};

class CProvinceWaterObject : public CProvinceCollisionObject
{
public:
    CProvinceWaterObject(CGraphicsObject* pGraphics, CPixel const& Centre, int32_t nProvince,
                         C3dObjectType* pType = nullptr);
    ~CProvinceWaterObject() override;

    // The flag the frame update set; a sea zone never tests itself.
    bool IsInFrustum(CDisplayWindow*) override { return GetInFrustum(); }
    bool IsLand() const override { return false; }

    static int32_t _nNumber;
};
