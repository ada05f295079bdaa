// Tests of the D3DX vector, plane, bounding-volume, ray and further matrix functions.
#include "port/d3d/d3dxmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Value that a miss writes into u, v and distance. The tests compare it exactly.
constexpr float kMiss = 865309568.0f;
// Result code expected when the bounding sphere is asked for no points. It is held as a signed
// 32-bit value so it compares directly with the function's return.
constexpr int32_t kInvalidCall = static_cast<int32_t>(0x8876086Cu);

// A right triangle in the plane z = 0, with unit legs along x and y from the origin.
D3DXVECTOR3 const kCorner0(0.0f, 0.0f, 0.0f);
D3DXVECTOR3 const kCorner1(1.0f, 0.0f, 0.0f);
D3DXVECTOR3 const kCorner2(0.0f, 1.0f, 0.0f);

// A tolerance of 0 demands exact equality of all sixteen elements.
void ExpectMatricesNear(D3DXMATRIX const& actual, D3DXMATRIX const& expected, float tolerance)
{
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int column = 0; column < 4; ++column)
        {
            EXPECT_NEAR(actual(row, column), expected(row, column), tolerance) << row << "," << column;
        }
    }
}
} // namespace

// The ray from (0.25, 0.25, -1) along +z meets z = 0 after 1 unit. The hit point is kCorner0 +
// u(kCorner1 - kCorner0) + v(kCorner2 - kCorner0), so u = x = 0.25 and v = y = 0.25.
TEST(D3DXIntersectTri, HitGivesBarycentricCoordinatesAndDistance)
{
    D3DXVECTOR3 const position(0.25f, 0.25f, -1.0f);
    D3DXVECTOR3 const direction(0.0f, 0.0f, 1.0f);
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    EXPECT_TRUE(D3DXIntersectTri(&kCorner0, &kCorner1, &kCorner2, &position, &direction, &u, &v, &distance));
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_FLOAT_EQ(distance, 1.0f);
}

TEST(D3DXIntersectTri, BackFacingTriangleIsHitToo)
{
    D3DXVECTOR3 const position(0.25f, 0.5f, -2.0f);
    D3DXVECTOR3 const direction(0.0f, 0.0f, 1.0f);
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    // Swapping the last two corners reverses the winding, and the hit still counts. u now weights
    // kCorner2, so u = y = 0.5 and v = x = 0.25; the ray starts at z = -2, so the distance is 2.
    EXPECT_TRUE(D3DXIntersectTri(&kCorner0, &kCorner2, &kCorner1, &position, &direction, &u, &v, &distance));
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_FLOAT_EQ(distance, 2.0f);
}

TEST(D3DXIntersectTri, MissesWriteTheMarkerIntoAllThree)
{
    struct SCase
    {
        D3DXVECTOR3 position;
        D3DXVECTOR3 direction;
    };
    SCase const cases[] = {
        {D3DXVECTOR3(2.0f, 2.0f, -1.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f)},   // beside the triangle
        {D3DXVECTOR3(0.25f, 0.25f, -1.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f)}, // parallel to its plane
        {D3DXVECTOR3(-0.5f, 0.25f, -1.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f)}, // u below 0
    };
    for (SCase const& c : cases)
    {
        // The outputs start at three different values, so each marker check proves that output was
        // overwritten.
        float u = 1.0f, v = 2.0f, distance = 3.0f;
        EXPECT_FALSE(D3DXIntersectTri(&kCorner0, &kCorner1, &kCorner2, &c.position, &c.direction, &u, &v, &distance));
        EXPECT_EQ(u, kMiss);
        EXPECT_EQ(v, kMiss);
        EXPECT_EQ(distance, kMiss);
    }
}

TEST(D3DXComputeBoundingSphere, CentreIsTheAverageAndRadiusTheFarthestPoint)
{
    D3DXVECTOR3 const points[] = {D3DXVECTOR3(-1.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f)};
    D3DXVECTOR3 centre(5.0f, 5.0f, 5.0f);
    float radius = 99.0f;
    // The centre is the mean of (-1,0,0) and (1,0,0), which is the origin. The radius is the
    // distance to the farthest point, which is 1.
    EXPECT_EQ(D3DXComputeBoundingSphere(points, 2, sizeof(D3DXVECTOR3), &centre, &radius), 0);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 0.0f);
    EXPECT_EQ(radius, 1.0f);
}

TEST(D3DXComputeBoundingSphere, NoPointsGiveAnEmptySphereAndInvalidCall)
{
    D3DXVECTOR3 centre(5.0f, 5.0f, 5.0f);
    float radius = 99.0f;
    // With no points, the centre and radius are zeroed and the call reports kInvalidCall.
    EXPECT_EQ(D3DXComputeBoundingSphere(nullptr, 0, sizeof(D3DXVECTOR3), &centre, &radius), kInvalidCall);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 0.0f);
    EXPECT_EQ(radius, 0.0f);
}

TEST(D3DXComputeBoundingBox, StepsByStrideAndRefusesNoPoints)
{
    // Each point is followed by one float that must not be read as a point.
    float const data[] = {1.0f, -2.0f, 3.0f, 100.0f, -4.0f, 5.0f, 0.5f, -100.0f};
    auto const* const points = reinterpret_cast<D3DXVECTOR3 const*>(data);
    D3DXVECTOR3 low(9.0f, 9.0f, 9.0f), high(9.0f, 9.0f, 9.0f);
    // A stride of 16 bytes is three coordinates plus one skipped float, so the points are (1,-2,3)
    // and (-4,5,0.5). If the 100 and -100 were read as coordinates, they would widen the box.
    EXPECT_EQ(D3DXComputeBoundingBox(points, 2, 16, &low, &high), 0);
    EXPECT_EQ(low.x, -4.0f);
    EXPECT_EQ(low.y, -2.0f);
    EXPECT_EQ(low.z, 0.5f);
    EXPECT_EQ(high.x, 1.0f);
    EXPECT_EQ(high.y, 5.0f);
    EXPECT_EQ(high.z, 3.0f);

    D3DXVECTOR3 untouched(9.0f, 9.0f, 9.0f);
    // Zero points return -1 and leave the outputs untouched, unlike the sphere, which zeroes them.
    EXPECT_EQ(D3DXComputeBoundingBox(points, 0, 16, &untouched, &untouched), -1);
    EXPECT_EQ(untouched.x, 9.0f);
}

TEST(D3DXBoxBoundProbe, SlabTestAlongTheRay)
{
    D3DXVECTOR3 const low(-1.0f, -1.0f, -1.0f);
    D3DXVECTOR3 const high(1.0f, 1.0f, 1.0f);
    struct SCase
    {
        D3DXVECTOR3 position;
        D3DXVECTOR3 direction;
        bool hit;
    };
    // The box spans -1 to 1 on every axis. A ray pointing away from the box misses, and a ray
    // running along the face x = 1 is not counted as a hit.
    SCase const cases[] = {
        {D3DXVECTOR3(0.0f, 0.0f, -5.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), true},
        {D3DXVECTOR3(0.0f, 0.0f, -5.0f), D3DXVECTOR3(0.0f, 0.0f, -1.0f), false},
        {D3DXVECTOR3(1.0f, 0.0f, -5.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), false}, // on the face x = 1
        {D3DXVECTOR3(-5.0f, -5.0f, -5.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), true},
        {D3DXVECTOR3(-5.0f, 0.0f, -5.0f), D3DXVECTOR3(1.0f, 0.0f, 0.1f), false}, // passes below in z
        {D3DXVECTOR3(-5.0f, 3.0f, 0.0f), D3DXVECTOR3(1.0f, -0.2f, 0.0f), false},  // leaves y before entering x
        {D3DXVECTOR3(-5.0f, 0.5f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), true},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(D3DXBoxBoundProbe(&low, &high, &c.position, &c.direction), c.hit)
            << c.position.x << " " << c.position.y << " " << c.position.z;
    }
}

TEST(D3DXVec3TransformCoord, DividesByWUnlessItIsZero)
{
    D3DXMATRIX scaleW;
    D3DXMatrixIdentity(&scaleW);
    // w = z*_34 + _44 = 2 here. The result is therefore x' = (2 + _41)/2 = 2, y' = 4/2 = 2 and z'
    // = 6/2 = 3.
    scaleW._44 = 2.0f;
    scaleW._41 = 2.0f;
    D3DXVECTOR3 const in(2.0f, 4.0f, 6.0f);
    D3DXVECTOR3 out;
    EXPECT_EQ(D3DXVec3TransformCoord(&out, &in, &scaleW), &out);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.z, 3.0f);

    D3DXMATRIX noW;
    D3DXMatrixIdentity(&noW);
    // With w = 0 there is no division, so the point comes back as (2, 4, 6).
    noW._44 = 0.0f;
    D3DXVec3TransformCoord(&out, &in, &noW);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.y, 4.0f);
    EXPECT_EQ(out.z, 6.0f);
}

TEST(D3DXVec3TransformNormal, IgnoresTranslationAndMayWorkInPlace)
{
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10.0f, 20.0f, 30.0f);
    move._11 = 3.0f;
    D3DXVECTOR3 vector(1.0f, 2.0f, 3.0f);
    // Only the upper 3 by 3 is applied, so the translation drops out and _11 = 3 triples x. The
    // input and output are the same vector.
    D3DXVec3TransformNormal(&vector, &vector, &move);
    EXPECT_EQ(vector.x, 3.0f);
    EXPECT_EQ(vector.y, 2.0f);
    EXPECT_EQ(vector.z, 3.0f);
}

TEST(D3DXVecNormalize, ScalesToUnitLengthAndLeavesZeroAlone)
{
    D3DXVECTOR3 const in(3.0f, 0.0f, 4.0f);
    D3DXVECTOR3 out;
    // The input (3, 0, 4) has length 5, so it becomes (0.6, 0, 0.8).
    D3DXVec3Normalize(&out, &in);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    D3DXVECTOR3 const zero(0.0f, 0.0f, 0.0f);
    // The zero vector stays zero rather than turning into NaN.
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_FALSE(std::isnan(out.y));

    D3DXVECTOR2 const flat(0.0f, -2.0f);
    D3DXVECTOR2 unit;
    D3DXVec2Normalize(&unit, &flat);
    EXPECT_EQ(unit.x, 0.0f);
    EXPECT_EQ(unit.y, -1.0f);
}

TEST(D3DXPlane, FromPointsNormalisesAndIntersectsLines)
{
    D3DXVECTOR3 const a(0.0f, 2.0f, 0.0f), b(0.0f, 2.0f, 1.0f), c(1.0f, 2.0f, 0.0f);
    D3DXPLANE plane;
    // The plane through these three points at y = 2 has unit normal (0, 1, 0). Its d is -(normal ·
    // a) = -2.
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    // normal = (c - b) x (a - b) = (1, 0, -1) x (0, 0, -1) = (0, 1, 0)
    EXPECT_FLOAT_EQ(plane.a, 0.0f);
    EXPECT_FLOAT_EQ(plane.b, 1.0f);
    EXPECT_FLOAT_EQ(plane.c, 0.0f);
    EXPECT_FLOAT_EQ(plane.d, -2.0f);

    D3DXVECTOR3 const below(1.0f, 0.0f, 1.0f), above(1.0f, 4.0f, 1.0f);
    D3DXVECTOR3 meet;
    // The segment from y = 0 to y = 4 crosses y = 2 halfway along, at (1, 2, 1).
    ASSERT_EQ(D3DXPlaneIntersectLine(&meet, &plane, &below, &above), &meet);
    EXPECT_FLOAT_EQ(meet.x, 1.0f);
    EXPECT_FLOAT_EQ(meet.y, 2.0f);
    EXPECT_FLOAT_EQ(meet.z, 1.0f);

    D3DXPLANE const ground(0.0f, 1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 const p1(0.0f, 1.0f, 0.0f), p2(2.0f, 1.0f, 0.0f);
    // Both points lie at y = 1, so the line is parallel to the ground plane. There is no meeting
    // point, and the call returns null.
    EXPECT_EQ(D3DXPlaneIntersectLine(&meet, &ground, &p1, &p2), nullptr);

    D3DXPLANE const flat(0.0f, 0.0f, 0.0f, 5.0f);
    D3DXPLANE copy;
    // A zero normal cannot be scaled to unit length, and the plane is copied unchanged.
    D3DXPlaneNormalize(&copy, &flat);
    EXPECT_EQ(copy.d, 5.0f);
}

TEST(D3DXMatrixMultiply, OutputMayBeAnOperand)
{
    D3DXMATRIX a;
    D3DXMatrixTranslation(&a, 1.0f, 2.0f, 3.0f);
    D3DXMATRIX b;
    D3DXMatrixScaling(&b, 2.0f, 2.0f, 2.0f);
    // a * b translates and then scales, so the translation row (1, 2, 3) doubles to (2, 4, 6).
    D3DXMATRIX const expected = a * b;
    EXPECT_EQ(expected._41, 2.0f);
    EXPECT_EQ(expected._43, 6.0f);
    // Writing the result into a must still give exactly the separate product.
    D3DXMatrixMultiply(&a, &a, &b);
    ExpectMatricesNear(a, expected, 0.0f);
}

TEST(D3DXMatrixRotation, YawPitchRollOfYawAloneIsRotationY)
{
    float const quarter = std::numbers::pi_v<float> / 2.0f;
    D3DXMATRIX combined;
    D3DXMatrixRotationYawPitchRoll(&combined, quarter, 0.0f, 0.0f);
    D3DXMATRIX yaw;
    D3DXMatrixRotationY(&yaw, quarter);
    // With pitch and roll both zero, the combined rotation reduces to a plain rotation about Y.
    ExpectMatricesNear(combined, yaw, 1e-7f);

    D3DXMATRIX aroundX;
    D3DXMatrixRotationX(&aroundX, quarter);
    D3DXVECTOR3 const up(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 turned;
    // Row 1 of the X rotation is (0, cos, sin, 0), so a quarter turn sends (0, 1, 0) to (0, 0, 1).
    D3DXVec3TransformNormal(&turned, &up, &aroundX);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f); // _23 = sin
}

TEST(D3DXMatrixTranspose, SwapsRowsAndColumnsInPlace)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 4.0f, 5.0f, 6.0f);
    // Transposing in place moves the offset from row 3 into column 3 and leaves 0 in the old row.
    D3DXMatrixTranspose(&m, &m);
    EXPECT_EQ(m._14, 4.0f);
    EXPECT_EQ(m._24, 5.0f);
    EXPECT_EQ(m._34, 6.0f);
    EXPECT_EQ(m._41, 0.0f);
}

TEST(D3DXMatrixProjection, PerspectiveMapsNearAndFarToZeroAndOne)
{
    D3DXMATRIX projection;
    // With a field of view of pi/2, the y scale is cot(pi/4) = 1, and _11 = 1 / aspect 2 = 0.5.
    // With near 1 and far 11, _33 = 11/10 and _43 = -11/10. At z = 1 that gives (1.1 - 1.1)/1 = 0,
    // and at z = 11 it gives (12.1 - 1.1)/11 = 1.
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(projection._11, 0.5f, 1e-6f);
    EXPECT_NEAR(projection._22, 1.0f, 1e-6f);
    EXPECT_EQ(projection._34, 1.0f);
    D3DXVECTOR3 const nearPoint(0.0f, 0.0f, 1.0f), farPoint(0.0f, 0.0f, 11.0f);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &nearPoint, &projection);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    D3DXVec3TransformCoord(&out, &farPoint, &projection);
    EXPECT_NEAR(out.z, 1.0f, 1e-6f);

    D3DXMATRIX ortho;
    // For orthographic with near 1 and far 3, the left-handed matrix has _33 = 1/(3-1) = 0.5 and
    // _43 = -1/(3-1) = -0.5. The right-handed matrix flips the sign of _33 only.
    D3DXMatrixOrthoLH(&ortho, 4.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_EQ(ortho._33, 0.5f);
    EXPECT_EQ(ortho._43, -0.5f);
    D3DXMatrixOrthoRH(&ortho, 4.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_EQ(ortho._33, -0.5f);
    EXPECT_EQ(ortho._43, -0.5f);

    D3DXMATRIX offCentre;
    // Top is 0 and bottom is 480, so y grows downwards and the corner (640, 480) maps to (1, -1).
    D3DXMatrixOrthoOffCenterLH(&offCentre, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 const corner(640.0f, 480.0f, 0.0f);
    D3DXVec3TransformCoord(&out, &corner, &offCentre);
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, -1.0f, 1e-6f);
}

TEST(D3DXMatrixLookAtLH, LooksDownTheZAxisFromTheEye)
{
    D3DXVECTOR3 const eye(0.0f, 0.0f, -5.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &at, &view);
    // With the eye at z = -5, the origin ends up 5 units straight ahead on +z.
    EXPECT_FLOAT_EQ(out.z, 5.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
}

TEST(D3DXVec3Unproject, UndoesTheViewportAndProjection)
{
    D3DVIEWPORT9 const viewport{0, 0, 640, 480, 0.0f, 1.0f};
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 const screen(160.0f, 120.0f, 0.5f);
    D3DXVECTOR3 world;
    // With identity view and world, only the viewport and projection are undone. The off-centre
    // projection matches the viewport's 640 by 480, y-down mapping, and its z range of 0 to 1
    // matches the viewport's depth. The screen point therefore comes back almost unchanged.
    D3DXVec3Unproject(&world, &screen, &viewport, &projection, &identity, &identity);
    EXPECT_NEAR(world.x, 160.0f, 1e-3f);
    EXPECT_NEAR(world.y, 120.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.5f, 1e-5f);
}

TEST(D3DXQuaternion, DivisionMultipliesByTheReciprocal)
{
    D3DXQUATERNION const q(2.0f, 4.0f, 6.0f, 8.0f);
    // Each of the four components is halved.
    D3DXQUATERNION const half = q / 2.0f;
    EXPECT_EQ(half.x, 1.0f);
    EXPECT_EQ(half.w, 4.0f);
}
