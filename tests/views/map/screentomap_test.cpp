// Screen to map: the ray through a screen position meets the ground, the camera's 2D position is added and the result wraps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/map/map.h"
#include "game/world/rz5idler.h"
#include "port/d3d/d3dxmath.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"

namespace
{
constexpr int32_t SCREEN_MAP_WIDTH = 1000;
constexpr int32_t SCREEN_MAP_HEIGHT = 600;

// An idler that leaves every screen operation at its default.
class CScreenlessIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
};
} // namespace

TEST(ScreenToMap, ScreenCentreMeetsTheGroundOnTheLineToTheTarget)
{
    for (float fHeight : {40.0f, 110.0f, 150.0f})
    {
        CRZ5Camera Camera(1280, 720);
        Camera.SetHeight(fHeight);
        CVector3<float> Point;
        CPixel Pixel;
        MapPositionFromScreen(Camera, 1280, 720, CVector2<float>(640.0f, 360.0f), SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT,
                              Point, Pixel);
        // The eye (0, h, 0) looks at (0, -8, 30): the line meets y = 0 at z = 30h / (h + 8),
        // north of the camera's 2D position; the map's rows count down from the north edge.
        float const fZ = 200.0f + 30.0f * fHeight / (fHeight + 8.0f);
        EXPECT_NEAR(Point.x, 400.0f, 1e-2f) << fHeight;
        EXPECT_NEAR(Point.z, SCREEN_MAP_HEIGHT - fZ, 1e-2f) << fHeight;
        EXPECT_EQ(Point.y, 0.0f);
        EXPECT_EQ(Pixel, CPixel(400, SCREEN_MAP_HEIGHT - 1 - static_cast<int32_t>(fZ))) << fHeight;
    }
}

TEST(ScreenToMap, SidesOfTheScreenLieOnEitherSideOfTheCentre)
{
    CRZ5Camera Camera(1280, 720);
    float xl = 0.0f, zl = 0.0f, xr = 0.0f, zr = 0.0f, xt = 0.0f, zt = 0.0f, xb = 0.0f, zb = 0.0f;
    ASSERT_TRUE(GroundFromScreen(Camera, 1280, 720, CVector2<float>(100.0f, 360.0f), xl, zl));
    ASSERT_TRUE(GroundFromScreen(Camera, 1280, 720, CVector2<float>(1180.0f, 360.0f), xr, zr));
    ASSERT_TRUE(GroundFromScreen(Camera, 1280, 720, CVector2<float>(640.0f, 100.0f), xt, zt));
    ASSERT_TRUE(GroundFromScreen(Camera, 1280, 720, CVector2<float>(640.0f, 620.0f), xb, zb));
    EXPECT_NEAR(xl + xr, 800.0f, 1e-2f) << "symmetric about the centre";
    EXPECT_LT(xl, xr) << "map x grows to the right of the screen";
    EXPECT_NEAR(zl, zr, 1e-2f);
    EXPECT_GT(zt, zb + 1.0f) << "the top of the screen lies farther from the camera";
}

TEST(ScreenToMap, WrapsOnceAndStaysOffTheMapBeyondOneWidth)
{
    struct SWrapCase
    {
        float x;
        float z;
        CPixel Pixel;
        float fPointX;
    };
    SWrapCase const Cases[] = {
        // z 10.5 lies in the tenth pixel up from the south edge: row 589 of 600.
        {-1.5f, 10.5f, CPixel(SCREEN_MAP_WIDTH - 1, 589), SCREEN_MAP_WIDTH - 1.5f},
        {1000.25f, 10.5f, CPixel(0, 589), 0.25f},
        {5.0f, -0.5f, CPixel(5, 599), 5.0f},
        {5.0f, 599.5f, CPixel(5, 0), 5.0f},
        {5.0f, 1200.5f, CPixel(0, 0), 5.0f},
        {-1500.0f, 10.0f, CPixel(0, 0), -500.0f},
        {10.0f, -700.0f, CPixel(0, 0), 10.0f},
        {3.0e20f, 10.0f, CPixel(0, 0), 3.0e20f - SCREEN_MAP_WIDTH},
    };
    for (SWrapCase const& Case : Cases)
    {
        EXPECT_EQ(WrapMapPixel(Case.x, Case.z, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT), Case.Pixel) << Case.x << ", " << Case.z;
        EXPECT_FLOAT_EQ(WrapMapPoint(Case.x, Case.z, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT).x, Case.fPointX) << Case.x;
    }
    EXPECT_FLOAT_EQ(WrapMapPoint(5.0f, 10.5f, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT).z, 589.5f) << "in the map's rows";
    EXPECT_FLOAT_EQ(WrapMapPoint(5.0f, -10.5f, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT).z, 10.5f) << "wrapped, then in rows";
}

namespace
{
// Where the ground point (x, 0, z) shows on a 1280 x 720 screen of the camera.
CVector2<float> ScreenOfGround(CRZ5Camera const& Camera, float x, float z)
{
    D3DXMATRIX const View(Camera.GetCamera().GetViewMatrix().GetElements());
    D3DXMATRIX const Projection(Camera.GetCamera().GetProjectionMatrix().GetElements());
    D3DXMATRIX const ViewProjection = View * Projection;
    D3DXVECTOR3 const Ground(x - Camera.Get2dPosition().x, 0.0f, z - Camera.Get2dPosition().y);
    D3DXVECTOR3 Device;
    D3DXVec3TransformCoord(&Device, &Ground, &ViewProjection);
    D3DXVECTOR3 const Screen((Device.x + 1.0f) * 640.0f, (1.0f - Device.y) * 360.0f, 0.0f);
    return CVector2<float>(Screen.x, Screen.y);
}
} // namespace

TEST(ScreenToMap, NorthIsUpAndEastIsRightForPixelsAroundTheCamera)
{
    // The camera at its start: 2D position (400, 200), height 110; the ground under the screen centre is
    // about 28 pixels north of it.
    CRZ5Camera Camera(1280, 720);
    struct SKnownPixel
    {
        CPixel Pixel;
        // The pixel's centre on the ground: x + 0.5, and z = map height - row - 0.5.
        float x, z;
    };
    SKnownPixel const Known[] = {
        {CPixel(400, 371), 400.5f, 228.5f}, {CPixel(400, 341), 400.5f, 258.5f}, {CPixel(400, 381), 400.5f, 218.5f},
        {CPixel(370, 371), 370.5f, 228.5f}, {CPixel(430, 351), 430.5f, 248.5f}, {CPixel(385, 390), 385.5f, 209.5f},
    };
    for (SKnownPixel const& Case : Known)
    {
        SCOPED_TRACE(testing::Message() << Case.Pixel.x << ", " << Case.Pixel.y);
        CVector2<float> const Screen = ScreenOfGround(Camera, Case.x, Case.z);
        ASSERT_GT(Screen.x, 0.0f);
        ASSERT_LT(Screen.x, 1280.0f);
        ASSERT_GT(Screen.y, 0.0f);
        ASSERT_LT(Screen.y, 720.0f);
        CVector3<float> Point;
        CPixel Pixel;
        MapPositionFromScreen(Camera, 1280, 720, Screen, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, Point, Pixel);
        EXPECT_EQ(Pixel, Case.Pixel) << "screen " << Screen.x << ", " << Screen.y;
        EXPECT_NEAR(Point.x, Case.x, 1e-2f);
        EXPECT_NEAR(Point.z, static_cast<float>(Case.Pixel.y) + 0.5f, 1e-2f) << "the point in the map's rows";
    }
    // Rows further north (smaller) stand higher on the screen, columns further east to the right.
    CVector2<float> const Centre = ScreenOfGround(Camera, 400.5f, 228.5f);
    CVector2<float> const North = ScreenOfGround(Camera, 400.5f, 258.5f);
    CVector2<float> const South = ScreenOfGround(Camera, 400.5f, 218.5f);
    CVector2<float> const East = ScreenOfGround(Camera, 430.5f, 228.5f);
    EXPECT_LT(North.y, Centre.y);
    EXPECT_GT(South.y, Centre.y);
    EXPECT_NEAR(North.x, Centre.x, 1.0f) << "half a pixel east of the camera's column, a little less far off";
    EXPECT_GT(East.x, Centre.x + 100.0f);
    EXPECT_NEAR(Centre.x, 640.0f, 5.0f) << "the column under the camera";
    // The screen centre itself: row 600 - 1 - int(200 + 30 x 110 / 118) = 372.
    CVector3<float> Point;
    CPixel Pixel;
    MapPositionFromScreen(Camera, 1280, 720, CVector2<float>(640.0f, 360.0f), SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT,
                          Point, Pixel);
    EXPECT_EQ(Pixel, CPixel(400, 372));
    // The up arrow adds to the camera's y: the screen centre moves north, to a smaller row.
    Camera.Set2dPosition(CVector2<float>(400.0f, 210.0f));
    MapPositionFromScreen(Camera, 1280, 720, CVector2<float>(640.0f, 360.0f), SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT,
                          Point, Pixel);
    EXPECT_EQ(Pixel, CPixel(400, 362));
}

TEST(ScreenToMap, WithoutAMapViewTheIdlerAnswersTheOrigin)
{
    CScreenlessIdler Idler;
    CVector3<float> Point(5.0f, 5.0f, 5.0f);
    CPixel Pixel(7, 7);
    Idler.GetMapPositionFromScreen(CVector2<float>(640.0f, 360.0f), SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, Point, Pixel);
    EXPECT_EQ(Point, CVector3<float>(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pixel, CPixel(0, 0));
}

namespace
{
// A map view that notes what the map asks and answers a fixed place.
class CNotingMapIdler : public CScreenlessIdler
{
public:
    void GetMapPositionFromScreen(CVector2<float> const& screen, int32_t mapWidth, int32_t mapHeight,
                                  CVector3<float>& point, CPixel& pixel) const override
    {
        m_Asked.push_back({screen.x, screen.y, static_cast<float>(mapWidth), static_cast<float>(mapHeight)});
        point = CVector3<float>(12.5f, 0.0f, 7.25f);
        pixel = CPixel(12, 7);
    }
    mutable std::vector<std::array<float, 4>> m_Asked;
};
} // namespace

TEST(ScreenToMap, TheMapAsksItsGraphicsOwnerAndAnswersTheOriginWithoutOne)
{
    CMap Map;
    CVector2<float> const Screen(300.0f, 200.0f);
    EXPECT_EQ(Map.GetGraphicsOwner(), nullptr);
    EXPECT_EQ(Map.GetPixelFromPosition(Screen), CPixel(0, 0));
    EXPECT_EQ(Map.GetCoordinatesFromMouse(Screen), CVector3<float>(0.0f, 0.0f, 0.0f));
    CNotingMapIdler Owner;
    Map.SetGraphicsOwner(&Owner);
    EXPECT_EQ(Map.GetPixelFromPosition(Screen), CPixel(12, 7));
    EXPECT_EQ(Map.GetCoordinatesFromMouse(Screen), CVector3<float>(12.5f, 0.0f, 7.25f));
    ASSERT_EQ(Owner.m_Asked.size(), 2u);
    EXPECT_EQ(Owner.m_Asked[0], (std::array<float, 4>{300.0f, 200.0f, 0.0f, 0.0f})) << "the map's own size goes along";
    // An owner without a map view answers the origin.
    CScreenlessIdler Screenless;
    Map.SetGraphicsOwner(&Screenless);
    EXPECT_EQ(Map.GetPixelFromPosition(Screen), CPixel(0, 0));
    Map.SetGraphicsOwner(nullptr);
    EXPECT_EQ(Map.GetCoordinatesFromMouse(Screen), CVector3<float>(0.0f, 0.0f, 0.0f));
}
