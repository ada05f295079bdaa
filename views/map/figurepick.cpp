// Picking units by their figures: the view ray, ray and box tests, and the order of the hits.
#include "views/map/figurepick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/models/smallavatar.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicalobject.h"
#include "port/d3d/d3dxmath.h"
#include "views/map/rz5camera.h"

namespace figurepick
{
namespace
{
// Builds the D3DX matrix from the sixteen floats GetElements returns, in the order they are
// stored, with no transposition.
D3DXMATRIX ToD3DX(CMatrix4<float> const& Matrix)
{
    return D3DXMATRIX(Matrix.GetElements());
}

// A box counts as empty only when no axis has its maximum above its minimum, and the w components
// are ignored. An all-zero box is empty, a box flat on one axis is not, and a NaN bound counts as
// no extent on its axis.
bool IsEmptyBox(CVector4<float> const& Min, CVector4<float> const& Max)
{
    return !(Max.x > Min.x) && !(Max.y > Min.y) && !(Max.z > Min.z);
}
} // namespace

SRay RayFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                   CVector2<float> const& Screen)
{
    // Negative viewport sizes are clamped to 0 before the unsigned cast, so they never wrap to
    // huge values.
    D3DVIEWPORT9 Viewport{};
    Viewport.Width = static_cast<uint32_t>(nViewportWidth > 0 ? nViewportWidth : 0);
    Viewport.Height = static_cast<uint32_t>(nViewportHeight > 0 ? nViewportHeight : 0);
    Viewport.MinZ = 0.0f;
    Viewport.MaxZ = 1.0f;
    D3DXMATRIX const View = ToD3DX(Camera.GetCamera().GetViewMatrix());
    D3DXMATRIX const Projection = ToD3DX(Camera.GetCamera().GetProjectionMatrix());
    // The identity world leaves both unprojected points in the camera's world space.
    D3DXMATRIX World;
    D3DXMatrixIdentity(&World);
    D3DXVECTOR3 const Near(Screen.x, Screen.y, 0.0f);
    D3DXVECTOR3 const Far(Screen.x, Screen.y, 1.0f);
    D3DXVECTOR3 NearWorld;
    D3DXVECTOR3 FarWorld;
    D3DXVec3Unproject(&NearWorld, &Near, &Viewport, &Projection, &View, &World);
    D3DXVec3Unproject(&FarWorld, &Far, &Viewport, &Projection, &View, &World);
    SRay Ray;
    Ray.Origin = CVector3<float>(NearWorld.x, NearWorld.y, NearWorld.z);
    // The direction is the far point minus the near point and is not normalised, so a hit distance
    // of 0 lies on the near plane and 1 on the far plane.
    Ray.Direction = CVector3<float>(FarWorld.x - NearWorld.x, FarWorld.y - NearWorld.y, FarWorld.z - NearWorld.z);
    return Ray;
}

bool RayHitsBox(SRay const& Ray, CVector3<float> const& Min, CVector3<float> const& Max, float& fDistance)
{
    // Slab test: because fEnter starts at 0, a box wholly behind the origin (its exit below 0)
    // fails the fEnter > fLeave check.
    float fEnter = 0.0f;
    float fLeave = std::numeric_limits<float>::max();
    float const Origin[3] = {Ray.Origin.x, Ray.Origin.y, Ray.Origin.z};
    float const Direction[3] = {Ray.Direction.x, Ray.Direction.y, Ray.Direction.z};
    float const Low[3] = {Min.x, Min.y, Min.z};
    float const High[3] = {Max.x, Max.y, Max.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (std::fabs(Direction[i]) < 1.0e-12f)
        {
            // Parallel to this pair of faces: inside the slab or never.
            if (Origin[i] < Low[i] || Origin[i] > High[i])
            {
                return false;
            }
            continue;
        }
        // Example: origin z -5, direction z 1 and box z -1..1 give t0 4 and t1 6; with x and y
        // parallel and inside their slabs, fDistance is 4.
        float t0 = (Low[i] - Origin[i]) / Direction[i];
        float t1 = (High[i] - Origin[i]) / Direction[i];
        // A negative direction component makes the high face the nearer one, and the swap keeps t0
        // as the entry.
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        fEnter = std::max(fEnter, t0);
        fLeave = std::min(fLeave, t1);
        if (fEnter > fLeave)
        {
            return false;
        }
    }
    // fDistance is written only on a hit; a miss leaves the caller's value as it was.
    fDistance = fEnter;
    return true;
}

bool RayHitsPlacedBox(SRay const& Ray, CMatrix4<float> const& World, CVector3<float> const& Min,
                      CVector3<float> const& Max, float& fDistance)
{
    D3DXMATRIX const Placed = ToD3DX(World);
    D3DXMATRIX Inverse;
    float fDeterminant = 0.0f;
    // The determinant test also turns away a result that D3DXMatrixInverse returns alongside a
    // zero determinant.
    if (D3DXMatrixInverse(&Inverse, &fDeterminant, &Placed) == nullptr || fDeterminant == 0.0f)
    {
        return false;
    }
    D3DXVECTOR3 const Origin(Ray.Origin.x, Ray.Origin.y, Ray.Origin.z);
    D3DXVECTOR3 const Direction(Ray.Direction.x, Ray.Direction.y, Ray.Direction.z);
    D3DXVECTOR3 LocalOrigin;
    D3DXVECTOR3 LocalDirection;
    // The origin is a point, so TransformCoord applies the inverse translation; the direction is a
    // vector, so TransformNormal applies only the 3x3 part.
    D3DXVec3TransformCoord(&LocalOrigin, &Origin, &Inverse);
    D3DXVec3TransformNormal(&LocalDirection, &Direction, &Inverse);
    SRay Local;
    Local.Origin = CVector3<float>(LocalOrigin.x, LocalOrigin.y, LocalOrigin.z);
    Local.Direction = CVector3<float>(LocalDirection.x, LocalDirection.y, LocalDirection.z);
    // An affine placement keeps the ray's parameter: the local distance is the world one.
    return RayHitsBox(Local, Min, Max, fDistance);
}

bool RayHitsFigure(SRay const& Ray, CGraphicalObject& Figure, float& fDistance)
{
    if (!Figure.IsActive())
    {
        return false;
    }
    // A small avatar is tested by the model it currently shows, with that model's bounds and
    // placement; without a current model the avatar itself is used.
    CGraphicalObject* pShown = &Figure;
    if (auto* const pAvatar = dynamic_cast<CSmallAvatar*>(&Figure); pAvatar != nullptr && pAvatar->GetCurrent() != nullptr)
    {
        pShown = pAvatar->GetCurrent();
    }
    CVector4<float> Min = pShown->GetBoundingMinBox();
    CVector4<float> Max = pShown->GetBoundingMaxBox();
    // An animated model keeps the box of all its frames' vertices itself.
    if (auto const* const pModel = dynamic_cast<CVqxaType const*>(pShown->GetObjectType());
        pModel != nullptr && IsEmptyBox(Min, Max))
    {
        Min = CVector4<float>(pModel->GetBoxMinimum().x, pModel->GetBoxMinimum().y, pModel->GetBoxMinimum().z, 1.0f);
        Max = CVector4<float>(pModel->GetBoxMaximum().x, pModel->GetBoxMaximum().y, pModel->GetBoxMaximum().z, 1.0f);
    }
    // Neither source gave any extent, so the fallback box is used: it stands on the local origin
    // and rises FALLBACK_HEIGHT along y.
    if (IsEmptyBox(Min, Max))
    {
        return RayHitsPlacedBox(Ray, pShown->GetAbsolute(),
                                CVector3<float>(-FALLBACK_HALF_WIDTH, 0.0f, -FALLBACK_HALF_WIDTH),
                                CVector3<float>(FALLBACK_HALF_WIDTH, FALLBACK_HEIGHT, FALLBACK_HALF_WIDTH), fDistance);
    }
    return RayHitsPlacedBox(Ray, pShown->GetAbsolute(), CVector3<float>(Min.x, Min.y, Min.z),
                            CVector3<float>(Max.x, Max.y, Max.z), fDistance);
}

std::vector<CUnit*> Order(std::vector<SHit> Hits)
{
    // Sorting a copy leaves the caller's vector alone. Example: a fleet at 2, an army at 5 and an
    // army at 3 give army 3, army 5, fleet 2, and because the sort is stable, equal distances keep
    // their input order.
    std::stable_sort(Hits.begin(), Hits.end(), [](SHit const& a, SHit const& b) {
        if (a.bArmy != b.bArmy)
        {
            // Of an army and a fleet, the army comes first whichever of the two is nearer.
            return a.bArmy;
        }
        return a.fDistance < b.fDistance;
    });
    std::vector<CUnit*> Units;
    Units.reserve(Hits.size());
    for (SHit const& Hit : Hits)
    {
        Units.push_back(Hit.pUnit);
    }
    return Units;
}
} // namespace figurepick
