// The province collision objects: listed pixels, mesh sizes, index width, and the frustum guard of picking.
#include <gtest/gtest.h>

#include "graphics/render/rendersupport.h"
#include "mapfixtures.h"
#include "shell/d3dx/mesh.h"
#include "views/map/provincecollision.h"

namespace
{
TEST(province_collision, OneLandPixelRingedByWaterListsNinePixels)
{
    CMapGrid Grid = maptest::OpenSea(7, 7);
    // PaintLand's end coordinates are exclusive, as the 120 by 100 block painted from 5 to 125 and
    // 5 to 105 below shows, so painting from 3 to 4 on each axis marks the single land pixel (3,
    // 3).
    maptest::PaintLand(Grid, 1, 3, 3, 4, 4);
    // Offsets are relative to the reference pixel (3, 3). The expected list holds the eight
    // neighbours and then the pixel itself. Vector equality is ordered, so changing the order in
    // which neighbours are walked fails here even when the set stays the same.
    std::vector<CPixel> const Listed = ListCollisionPixels(Grid, {CPixel(0, 0)}, CPixel(3, 3));
    EXPECT_EQ(Listed, (std::vector<CPixel>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, 0}}));
    // The instance counter is read first rather than assumed to be zero, so the check holds
    // whatever other objects the process holds. The inner block makes the destructor run before
    // the last check.
    int32_t const nBefore = CProvinceObject::_nNumber;
    {
        CProvinceObject Object(nullptr, Grid, {CPixel(0, 0)}, CPixel(3, 3), 1);
        EXPECT_EQ(Object.GetListedPixels(), 9);
        // Nine listed pixels give 18 faces, two per pixel, and 54 vertices, three per face with
        // none shared; with null graphics the object still counts them.
        EXPECT_EQ(Object.GetFaceCount(), 18);
        EXPECT_EQ(Object.GetVertexCount(), 54);
        EXPECT_EQ(Object.GetVertices().size(), 54u);
        // Fifty-four vertices sit far below what 16-bit indices address, so the narrow format is
        // expected.
        EXPECT_FALSE(Object.Uses32BitIndices());
        EXPECT_EQ(Object.GetOrigo(), CPixel(3, 3));
        EXPECT_EQ(CProvinceObject::_nNumber, nBefore + 1);
    }
    EXPECT_EQ(CProvinceObject::_nNumber, nBefore);
}

TEST(province_collision, AWaterPixelNextToTwoProvincePixelsIsListedTwice)
{
    CMapGrid Grid = maptest::OpenSea(8, 5);
    maptest::PaintLand(Grid, 1, 0, 0, 8, 2);
    // Province 1 holds rows 0 and 1 as well as the single pixels (2, 2) and (4, 2); only those two
    // are passed below, as offsets from (2, 2).
    maptest::PaintLand(Grid, 1, 2, 2, 3, 3);
    maptest::PaintLand(Grid, 1, 4, 2, 5, 3);
    // (3, 2) is water between (2, 2) and (4, 2).
    std::vector<CPixel> const Listed = ListCollisionPixels(Grid, {CPixel(0, 0), CPixel(2, 0)}, CPixel(2, 2));
    // The water pixel (3, 2) is offset (1, 0): it lies right of the first pixel and left of the
    // second, so it is listed once for each, and duplicates are kept.
    EXPECT_EQ(std::count(Listed.begin(), Listed.end(), CPixel(1, 0)), 2);
}

TEST(province_collision, OutsideTheFrustumPickingAnswersMinusOneWithoutTestingTheMesh)
{
    CMapGrid Grid = maptest::OpenSea(7, 7);
    maptest::PaintLand(Grid, 1, 3, 3, 4, 4);
    CProvinceObject Object(nullptr, Grid, {CPixel(0, 0)}, CPixel(3, 3), 1);
    // Picking runs its line test only in the frustum. Outside it answers -1 and the line test
    // counter stays at 0.
    Object.Activate();
    Object.SetInFrustum(false);
    CVector3<float> Hit;
    CMatrix4<float> const View;
    EXPECT_EQ(Object.IntersectDistance(CVector2<float>(0, 0), View, CVector3<float>(0, -1, 0), Hit, false), -1.0f);
    EXPECT_EQ(Object.GetLineTests(), 0);
    Object.SetInFrustum(true);
    // Back in the frustum the same call runs one line test; its distance is not checked here.
    Object.IntersectDistance(CVector2<float>(0, 0), View, CVector3<float>(0, -1, 0), Hit, false);
    EXPECT_EQ(Object.GetLineTests(), 1);
    // The water object is built without graphics. After SetInFrustum(false) it is expected to
    // report itself out of the frustum and not to be land.
    CProvinceWaterObject Water(nullptr, CPixel(1, 1), 200);
    Water.Activate();
    Water.SetInFrustum(false);
    EXPECT_FALSE(Water.IsInFrustum(nullptr));
    EXPECT_FALSE(Water.IsLand());
}

class ProvinceCollisionOnDevice : public rendertest::CRecordedGraphics
{
};

TEST_F(ProvinceCollisionOnDevice, BigProvincesUse32BitIndicesAndPickingHitsTheMesh)
{
    // 120 × 100 land pixels: 12,000 listed, past what 16-bit indices address.
    CMapGrid Grid = maptest::OpenSea(130, 110);
    maptest::PaintLand(Grid, 1, 5, 5, 125, 105);
    // DeriveProvinces fills GetProvinces(), so that entry 1 holds province 1's offsets and
    // reference pixel.
    Grid.DeriveProvinces();
    CMapGrid::SProvinceInfo const& Info = Grid.GetProvinces()[1];
    CProvinceObject Big(m_pGraphics.get(), Grid, Info.Offsets, Info.Reference, 1);
    EXPECT_TRUE(Big.Uses32BitIndices());
    ASSERT_NE(Big.GetMesh(), nullptr);
    // The cast reaches the index buffer through the mesh implementation type so that the format
    // handed to the device can be read.
    IDirect3DIndexBuffer9* const pIndices = static_cast<Mvask::ID3DXMeshImp*>(Big.GetMesh())->GetIndexBufferObject();
    ASSERT_NE(pIndices, nullptr);
    D3DINDEXBUFFER_DESC Description{};
    pIndices->GetDesc(&Description);
    EXPECT_EQ(Description.Format, D3DFMT_INDEX32);
    // The mesh must have exactly the faces the object counted.
    EXPECT_EQ(Big.GetMesh()->GetNumFaces(), static_cast<DWORD>(Big.GetFaceCount()));

    CMapGrid Small = maptest::OpenSea(7, 7);
    maptest::PaintLand(Small, 1, 3, 3, 4, 4);
    CProvinceObject One(m_pGraphics.get(), Small, {CPixel(0, 0)}, CPixel(3, 3), 1);
    EXPECT_FALSE(One.Uses32BitIndices());
    CVector3<float> Hit;
    // Straight down from above the pixel's square.
    EXPECT_FLOAT_EQ(One.LineIntersect(CVector3<float>(0.5f, 10.0f, 0.5f), CVector3<float>(0, -1, 0), Hit), 10.0f);
    // At x 50, far outside the one-pixel mesh, the ray misses and the answer is -1.
    EXPECT_EQ(One.LineIntersect(CVector3<float>(50.0f, 10.0f, 0.5f), CVector3<float>(0, -1, 0), Hit), -1.0f);
}
} // namespace
