// Screen to map: the ground point and map pixel under a screen position of the map camera's view.
#include "views/map/screentomap.h"

#include "port/d3d/d3dxmath.h"
#include "views/map/mapaxes.h"
#include "views/map/rz5camera.h"

namespace
{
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
    D3DVIEWPORT9 Viewport{};
    Viewport.Width = static_cast<uint32_t>(nViewportWidth > 0 ? nViewportWidth : 0);
    Viewport.Height = static_cast<uint32_t>(nViewportHeight > 0 ? nViewportHeight : 0);
    Viewport.MinZ = 0.0f;
    Viewport.MaxZ = 1.0f;
    D3DXMATRIX const View(Camera.GetCamera().GetViewMatrix().GetElements());
    D3DXMATRIX const Projection(Camera.GetCamera().GetProjectionMatrix().GetElements());
    D3DXMATRIX World;
    D3DXMatrixIdentity(&World);

    D3DXVECTOR3 const Near(Screen.x, Screen.y, 0.0f);
    D3DXVECTOR3 const Far(Screen.x, Screen.y, 1.0f);
    D3DXVECTOR3 NearWorld;
    D3DXVECTOR3 FarWorld;
    D3DXVec3Unproject(&NearWorld, &Near, &Viewport, &Projection, &View, &World);
    D3DXVec3Unproject(&FarWorld, &Far, &Viewport, &Projection, &View, &World);

    D3DXVECTOR3 const P0(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 const P1(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 const P2(0.0f, 0.0f, 1.0f);
    D3DXPLANE Ground;
    D3DXPlaneFromPoints(&Ground, &P0, &P1, &P2);
    D3DXVECTOR3 Hit;
    if (D3DXPlaneIntersectLine(&Hit, &Ground, &NearWorld, &FarWorld) == nullptr)
    {
        return false;
    }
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
    if (!(x > -LIMIT && x < LIMIT && z > -LIMIT && z < LIMIT))
    {
        return CPixel(0, 0);
    }
    int32_t const px = WrapOnce(static_cast<int32_t>(x), nMapWidth);
    int32_t const py = WrapOnce(static_cast<int32_t>(z), nMapHeight);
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
