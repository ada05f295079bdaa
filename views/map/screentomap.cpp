// Screen to map: the ground point and map pixel under a screen position of the map camera's view.
#include "views/map/screentomap.h"

#include "port/d3d/d3dxmath.h"
#include "views/map/figurepick.h"
#include "views/map/mapaxes.h"
#include "views/map/rz5camera.h"

namespace
{
// Shifts a value by one size into [0, size) when it lies at most one size off. With size 100, −3
// gives 97 and 104 gives 4, but −150 gives −50 and stays outside.
template <typename T>
T WrapOnce(T v, int32_t nSize)
{
    if (v < 0)
    {
        return v + static_cast<T>(nSize);
    }
    if (v >= static_cast<T>(nSize))
    {
        return v - static_cast<T>(nSize);
    }
    return v;
}
} // namespace

bool GroundFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                      CVector2<float> const& Screen, float& x, float& z)
{
    // The ray's origin and origin plus direction are two points of the line that is intersected
    // with the ground.
    figurepick::SRay const Ray = figurepick::RayFromScreen(Camera, nViewportWidth, nViewportHeight, Screen);
    D3DXVECTOR3 const Near(Ray.Origin.x, Ray.Origin.y, Ray.Origin.z);
    D3DXVECTOR3 const Far(Ray.Origin.x + Ray.Direction.x, Ray.Origin.y + Ray.Direction.y,
                          Ray.Origin.z + Ray.Direction.z);
    // Three points with y = 0 span the ground plane through the origin.
    D3DXVECTOR3 const P0(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 const P1(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 const P2(0.0f, 0.0f, 1.0f);
    D3DXPLANE Ground;
    D3DXPlaneFromPoints(&Ground, &P0, &P1, &P2);
    D3DXVECTOR3 Hit;
    // Null comes back only for a line parallel to the plane. The whole line is intersected, so a
    // hit behind the ray's origin is also returned.
    if (D3DXPlaneIntersectLine(&Hit, &Ground, &Near, &Far) == nullptr)
    {
        return false;
    }
    // The hit is relative to the camera's 2D position, whose y pairs with the ground's z.
    x = Hit.x + Camera.Get2dPosition().x;
    z = Hit.z + Camera.Get2dPosition().y;
    return true;
}

CVector3<float> WrapMapPoint(float x, float z, int32_t nMapWidth, int32_t nMapHeight)
{
    return CVector3<float>(WrapOnce(x, nMapWidth), 0.0f, mapaxes::RowOfWorldZ(WrapOnce(z, nMapHeight), nMapHeight));
}

CPixel WrapMapPixel(float x, float z, int32_t nMapWidth, int32_t nMapHeight)
{
    // Points far off the map do not fit an integer: they stay off the map.
    constexpr float LIMIT = 1.0e9f;
    // The test is written as a negated range, so a NaN fails it as well and gives (0, 0).
    if (!(x > -LIMIT && x < LIMIT && z > -LIMIT && z < LIMIT))
    {
        return CPixel(0, 0);
    }
    // The cast truncates toward zero: x = −0.5 gives column 0 and is not wrapped, while x = −1.5
    // gives −1, which wraps to width − 1.
    int32_t const px = WrapOnce(static_cast<int32_t>(x), nMapWidth);
    int32_t const py = WrapOnce(static_cast<int32_t>(z), nMapHeight);
    // A value still negative after one wrap was more than a whole map width or height off.
    if (px < 0 || py < 0)
    {
        return CPixel(0, 0);
    }
    if (py >= nMapHeight)
    {
        // More than a map height off: the row from the north edge is negative.
        return CPixel(0, 0);
    }
    return CPixel(px, mapaxes::RowOfSouthRow(py, nMapHeight));
}

void MapPositionFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                           CVector2<float> const& Screen, int32_t nMapWidth, int32_t nMapHeight, CVector3<float>& Point,
                           CPixel& Pixel)
{
    float x = 0.0f;
    float z = 0.0f;
    if (!GroundFromScreen(Camera, nViewportWidth, nViewportHeight, Screen, x, z))
    {
        Point = CVector3<float>(0.0f, 0.0f, 0.0f);
        Pixel = CPixel(0, 0);
        return;
    }
    Point = WrapMapPoint(x, z, nMapWidth, nMapHeight);
    Pixel = WrapMapPixel(x, z, nMapWidth, nMapHeight);
}
