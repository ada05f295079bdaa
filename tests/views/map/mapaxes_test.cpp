// The map view's axes: map rows to world z and back, the reflected placement of blocks and province meshes, and objects on a province kept unmirrored.
#include <gtest/gtest.h>

#include <cmath>

#include "views/map/mapaxes.h"

namespace
{
// Where the matrix takes the point (row-vector convention, w = 1).
CVector3<float> TakenBy(CMatrix4<float> const& M, CVector3<float> const& P)
{
    return CVector3<float>(P.x * M(0, 0) + P.y * M(1, 0) + P.z * M(2, 0) + M(3, 0),
                           P.x * M(0, 1) + P.y * M(1, 1) + P.z * M(2, 1) + M(3, 1),
                           P.x * M(0, 2) + P.y * M(1, 2) + P.z * M(2, 2) + M(3, 2));
}

float Determinant3(CMatrix4<float> const& M)
{
    return M(0, 0) * (M(1, 1) * M(2, 2) - M(1, 2) * M(2, 1)) - M(0, 1) * (M(1, 0) * M(2, 2) - M(1, 2) * M(2, 0)) +
           M(0, 2) * (M(1, 0) * M(2, 1) - M(1, 1) * M(2, 0));
}

TEST(MapAxes, RowsAndWorldZMirrorEachOtherAboutTheMapsMiddle)
{
    struct SCase
    {
        float fRow;
        float z;
    };
    // A 100-row map: row 0 is the north edge (z 100), row 100 the south edge (z 0).
    for (SCase const& Case : {SCase{0.0f, 100.0f}, SCase{100.0f, 0.0f}, SCase{20.5f, 79.5f}, SCase{-3.0f, 103.0f}})
    {
        EXPECT_FLOAT_EQ(mapaxes::WorldZOfRow(Case.fRow, 100), Case.z) << Case.fRow;
        EXPECT_FLOAT_EQ(mapaxes::RowOfWorldZ(Case.z, 100), Case.fRow) << Case.z;
    }
    EXPECT_EQ(mapaxes::RowOfSouthRow(0, 100), 99) << "the pixel just above the south edge";
    EXPECT_EQ(mapaxes::RowOfSouthRow(99, 100), 0);
}

TEST(MapAxes, APlacementReflectsMapRowsIntoWorldZAroundTheCamera)
{
    // A block centred on map point (10, row 20) of a 100-row map, the camera at x 5, z 30.
    CMatrix4<float> const Placement = mapaxes::ReflectedPlacement(10.0f, 0.0f, 20.0f, CVector2<float>(5.0f, 30.0f), 100);
    // Three rows south and one column east of the centre, two up.
    CVector3<float> const P = TakenBy(Placement, CVector3<float>(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(P.x, 10.0f + 1.0f - 5.0f);
    EXPECT_FLOAT_EQ(P.y, 2.0f);
    EXPECT_FLOAT_EQ(P.z, 100.0f - 23.0f - 30.0f);
    EXPECT_FLOAT_EQ(Determinant3(Placement), -1.0f) << "a reflection: the winding turns over";
    CMatrix4<float> const Product = Placement * mapaxes::InverseReflectedPlacement(Placement);
    EXPECT_TRUE(Product == CMatrix4<float>());
}

TEST(MapAxes, ObjectsOnAProvinceKeepTheirTurnWhileTheirMapOffsetIsReflected)
{
    CMatrix4<float> const Province = mapaxes::ReflectedPlacement(10.0f, 0.0f, 20.0f, CVector2<float>(5.0f, 30.0f), 100);
    float const fTurn = 0.6f;
    CMatrix4<float> Child;
    Child.SetRotationY(fTurn);
    // Two columns east, four rows south of the province's reference pixel, one up.
    Child.SetTranslation(CVector3<float>(2.0f, 1.0f, 4.0f));
    CMatrix4<float> const Absolute = mapaxes::AttachedAbsolute(Child, Province);
    EXPECT_FLOAT_EQ(Absolute(3, 0), 10.0f + 2.0f - 5.0f);
    EXPECT_FLOAT_EQ(Absolute(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(Absolute(3, 2), 100.0f - 24.0f - 30.0f) << "south of the reference is nearer the camera";
    EXPECT_NEAR(Determinant3(Absolute), 1.0f, 1e-5f) << "the model is not mirrored";
    for (int32_t r = 0; r < 3; ++r)
    {
        for (int32_t c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(Absolute(r, c), Child(r, c), 1e-6f) << "its own turn stays: " << r << ", " << c;
        }
    }
}
} // namespace
