// Screen to map: the ray through a screen position meets the ground, the camera's 2D position is added and the result wraps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/map/map.h"
#include "game/world/rz5idler.h"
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
        // The eye (0, h, 0) looks at (0, -8, 30): the line meets y = 0 at z = 30h / (h + 8).
        float const fZ = 200.0f + 30.0f * fHeight / (fHeight + 8.0f);
        EXPECT_NEAR(Point.x, 400.0f, 1e-2f) << fHeight;
        EXPECT_NEAR(Point.z, fZ, 1e-2f) << fHeight;
        EXPECT_EQ(Point.y, 0.0f);
        EXPECT_EQ(Pixel, CPixel(400, static_cast<int32_t>(fZ))) << fHeight;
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
        {-1.5f, 10.0f, CPixel(SCREEN_MAP_WIDTH - 1, 10), SCREEN_MAP_WIDTH - 1.5f},
        {1000.25f, 10.0f, CPixel(0, 10), 0.25f},
        {-1500.0f, 10.0f, CPixel(0, 0), -500.0f},
        {10.0f, -700.0f, CPixel(0, 0), 10.0f},
        {3.0e20f, 10.0f, CPixel(0, 0), 3.0e20f - SCREEN_MAP_WIDTH},
    };
    for (SWrapCase const& Case : Cases)
    {
        EXPECT_EQ(WrapMapPixel(Case.x, Case.z, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT), Case.Pixel) << Case.x << ", " << Case.z;
        EXPECT_FLOAT_EQ(WrapMapPoint(Case.x, Case.z, SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT).x, Case.fPointX) << Case.x;
    }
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
