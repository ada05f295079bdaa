// Cameras and lights: base points and moves, zoom, projections, light kinds from their types and the shadow matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/render/camera.h"
#include "graphics/render/collisionobject.h"
#include "graphics/render/light.h"
#include "support/memoryio.h"

namespace
{
void ExpectVector(CVector3<float> const& Actual, float fX, float fY, float fZ)
{
    EXPECT_NEAR(Actual.x, fX, 1e-5f);
    EXPECT_NEAR(Actual.y, fY, 1e-5f);
    EXPECT_NEAR(Actual.z, fZ, 1e-5f);
}

std::unique_ptr<CLight> LightOf(std::string const& Text)
{
    CLightType Type;
    support::CMemoryReader Reader(Text);
    Type.Read(*Reader);
    return std::unique_ptr<CLight>(Type.Instantiate());
}

class CCountingObserver : public TCollisionObserver
{
public:
    void OnCollideWithMouseLine() override { ++m_nCollisions; }
    bool ProcessInput(CInputEvent&, CMouse*) override { return true; }
    bool IsExclusive() override { return false; }
    int m_nCollisions = 0;
};
} // namespace

TEST(camera, ANewCameraLooksFromItsDefaultEye)
{
    CCamera Camera(false, 0.8f, 1.333f, 1.0f, 100.0f);
    ExpectVector(Camera.GetEye(), 5, 0, 5);
    ExpectVector(Camera.GetTarget(), 0, 0, 0);
    ExpectVector(Camera.GetUp(), 0, 1, 0);
    // With the eye at (5, 0, 5) looking at the origin the view translation in z is not zero, so
    // the view matrix exists right after construction.
    EXPECT_NE(Camera.GetViewMatrix()(3, 2), 0.0f) << "the view is computed at once";
}

TEST(camera, MovesOffsetTheBasePointsAndDoNotAddUp)
{
    CCamera Camera(false, 0.8f, 1.333f, 1.0f, 100.0f);
    Camera.Move(CVector3<float>(1, 0, 0));
    Camera.Move(CVector3<float>(1, 0, 0));
    // Move sets an offset from the base eye and target rather than adding to the last move, so two
    // moves of 1 give x 6, not 7.
    ExpectVector(Camera.GetEye(), 6, 0, 5);
    ExpectVector(Camera.GetTarget(), 1, 0, 0);
}

TEST(camera, ZoomMovesTheEyeTowardTheTarget)
{
    CCamera Camera(false, 0.8f, 1.333f, 1.0f, 100.0f);
    Camera.SetPosition(CVector3<float>(0, 10, -10));
    Camera.LookAt(CVector3<float>(0, 0, 0));
    Camera.Zoom(0.5f);
    // Zoom places the eye at target + (eye − target) × factor from the unzoomed eye: 0.5 gives (0,
    // 5, -5), 0 puts it on the target, 1 restores it.
    ExpectVector(Camera.GetEye(), 0, 5, -5);
    Camera.Zoom(0.0f);
    ExpectVector(Camera.GetEye(), 0, 0, 0);
    Camera.Zoom(1.0f);
    ExpectVector(Camera.GetEye(), 0, 10, -10);
}

TEST(camera, OrthogonalAndPerspectiveProjectionsAndALaterAspect)
{
    CCamera Camera(false, 0.8f, 1.0f, 1.0f, 100.0f);
    float const fSquare = Camera.GetProjectionMatrix()(0, 0);
    Camera.SetOrthogonal(true, 800, 600);
    // With width 800 the orthographic x scale is 2 / 800 = 0.0025.
    EXPECT_NEAR(Camera.GetProjectionMatrix()(0, 0), 2.0f / 800.0f, 1e-7f);
    EXPECT_NEAR(Camera.GetProjectionMatrix()(2, 2), 1.0f / (40.0f - -40.0f), 1e-7f) << "near 40, far -40";
    Camera.SetAspect(2.0f);
    Camera.SetOrthogonal(false, 0, 0);
    // The aspect set while orthogonal is used once perspective is rebuilt; the x scale is the y
    // scale divided by the aspect, so going from 1 to 2 halves it.
    EXPECT_NEAR(Camera.GetProjectionMatrix()(0, 0), fSquare / 2.0f, 1e-5f) << "the new aspect";
}

TEST(camera, AnAssignedCameraSeesTheSame)
{
    CCamera Camera(false, 0.8f, 1.0f, 1.0f, 100.0f);
    Camera.SetPosition(CVector3<float>(1, 2, 3));
    CCamera Copy(true, 1, 1, 1, 1);
    // Assignment carries over position and both matrices from a camera built with quite different
    // values.
    Copy = Camera;
    ExpectVector(Copy.GetEye(), 1, 2, 3);
    EXPECT_EQ(Copy.GetViewMatrix(), Camera.GetViewMatrix());
    EXPECT_EQ(Copy.GetProjectionMatrix(), Camera.GetProjectionMatrix());
}

TEST(camera, AFreeCameraMovesInItsOwnAxesCumulatively)
{
    CD3dCamera Camera(false, 0.8f, 1.0f, 1.0f, 100.0f);
    D3DXVECTOR3 const Start = Camera.GetOwnEye();
    Camera.Move(CVector3<float>(1, 0, 0));
    Camera.Move(CVector3<float>(1, 0, 0));
    D3DXVECTOR3 const End = Camera.GetOwnEye();
    float const fStep = std::sqrt((End.x - Start.x) * (End.x - Start.x) + (End.z - Start.z) * (End.z - Start.z));
    // The free camera moves along its own axes and its moves add up: two steps of 1 travel 2 units
    // in the xz plane.
    EXPECT_NEAR(fStep, 2.0f, 1e-5f) << "two steps toward the target";
    Camera.Zoom(0.5f);
    // Zoom 0.5 puts the eye x halfway between the target and the eye before zooming.
    EXPECT_NEAR(Camera.GetOwnEye().x, Camera.GetOwnTarget().x + (End.x - Camera.GetOwnTarget().x) * 0.5f, 1e-5f);
}

TEST(light, TheKindNamesAreExactAndASpotLightIsTheDefault)
{
    struct SCase
    {
        char const* pText;
        D3DLIGHTTYPE eExpected;
    };
    for (SCase const Case : {SCase{"light = \"SpotLight\"", D3DLIGHT_SPOT},
                             SCase{"light = \"DirectionalLight\"", D3DLIGHT_DIRECTIONAL},
                             SCase{"light = \"PointLight\"", D3DLIGHT_POINT},
                             SCase{"light = \"pointlight\"", D3DLIGHT_SPOT}, SCase{"name = \"sun\"", D3DLIGHT_SPOT}})
    {
        EXPECT_EQ(LightOf(Case.pText)->GetLight().Type, Case.eExpected) << Case.pText;
    }
}

TEST(light, ATypesValuesGoIntoTheLightRecord)
{
    std::unique_ptr<CLight> const pLight =
        LightOf("diffuse = { 0.5 0.25 1 1 } ambient = { 0.1 0.1 0.1 1 } position = { 1 2 3 } direction = { 0 -1 0 } "
                "attenuation = { 1 0.5 0.25 } range = 40 falloff = 2 theta = 0.3 phi = 0.6 light = \"PointLight\"");
    D3DLIGHT9 const Light = pLight->GetLight();
    EXPECT_FLOAT_EQ(Light.Diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(Light.Ambient.r, 0.1f);
    EXPECT_FLOAT_EQ(Light.Position.z, 3.0f);
    EXPECT_FLOAT_EQ(Light.Attenuation1, 0.5f);
    EXPECT_FLOAT_EQ(Light.Attenuation2, 0.25f);
    EXPECT_FLOAT_EQ(Light.Range, 40.0f);
    EXPECT_FLOAT_EQ(Light.Falloff, 2.0f);
    EXPECT_FLOAT_EQ(Light.Theta, 0.3f);
    EXPECT_FLOAT_EQ(Light.Phi, 0.6f);
    // The direction is kept beside the D3DLIGHT9 record as well.
    ExpectVector(pLight->GetDirection(), 0, -1, 0);
}

TEST(light, TheShadowBoxOfFactorZeroReachesFromTenToEighty)
{
    CLight Light;
    Light.SetDirection(CVector3<float>(0, -1, 0));
    // Factor 0 gives the shadow box its near plane at 10 and its far plane at 80.
    Light.UpdateMatrices(nullptr, CVector3<float>(0, 0, 0), 0.0f);
    D3DXMATRIX const& Projection = *Light.GetProjectionMatrix();
    // An orthographic LH projection maps z to (z - near) / (far - near).
    EXPECT_NEAR(Projection._33, 1.0f / 70.0f, 1e-6f);
    EXPECT_NEAR(Projection._43, -10.0f / 70.0f, 1e-6f);
    D3DXMATRIX const& View = *Light.GetViewMatrix();
    // For the origin the view depth is _43; 60 puts the target inside the 10 to 80 box.
    EXPECT_NEAR(View._42 * 0.0f + View._43, 60.0f, 1e-4f) << "the eye 60 units back along the light";
}

TEST(collision_record, RecordsCompareByObserverAndObject)
{
    CCountingObserver Observer;
    C3dObject First;
    C3dObject Second;
    C2dCollisionObject const A(Observer, &First);
    C2dCollisionObject const B(Observer, &Second);
    // A copy compares equal to its source, while records over different objects with the same
    // observer do not.
    C2dCollisionObject const C(A);
    EXPECT_FALSE(A == B);
    EXPECT_TRUE(A == C);
    EXPECT_EQ(C.GetObjectA(), &First);
    C3dCollisionObject const D(Observer, &First);
    EXPECT_EQ(D.Get3dObject(), &First);

    CAbstractCollisionObject Abstract(Observer);
    CAbstractCollisionObject const Other(Observer);
    EXPECT_EQ(Abstract.GetObjectA(), nullptr);
    // An abstract record has no object, and it reports the mouse as not over it.
    EXPECT_FALSE(Abstract.IsMouseOver(CVector2<float>(1, 1))) << "the observer does not say";
    EXPECT_TRUE(Abstract == Abstract);
    EXPECT_FALSE(Abstract == Other) << "identity, not equality";
    // The notification is passed on to the observer, which counts it once.
    Abstract.NotifyCollideWithMouseLine();
    EXPECT_EQ(Observer.m_nCollisions, 1);
}
