// The map view's world axes: map rows count down from the north edge, world z counts up from the south edge.
#include "views/map/mapaxes.h"

namespace mapaxes
{
CMatrix4<float> ReflectedPlacement(float x, float y, float fRow, CVector2<float> const& Camera, int32_t nMapHeight)
{
    CMatrix4<float> M;
    M(2, 2) = -1.0f;
    M.SetTranslation(CVector3<float>(x - Camera.x, y, WorldZOfRow(fRow, nMapHeight) - Camera.y));
    return M;
}

CMatrix4<float> InverseReflectedPlacement(CMatrix4<float> const& Placement)
{
    // p' = p R + t, so p = p' R − t R: the reflection is its own inverse.
    CMatrix4<float> M;
    M(2, 2) = -1.0f;
    M.SetTranslation(CVector3<float>(-Placement(3, 0), -Placement(3, 1), Placement(3, 2)));
    return M;
}

CMatrix4<float> AttachedAbsolute(CMatrix4<float> const& ChildWorld, CMatrix4<float> const& ParentAbsolute)
{
    CMatrix4<float> Reflection;
    Reflection(2, 2) = -1.0f;
    CMatrix4<float> Child = ChildWorld;
    Child(3, 2) = -Child(3, 2);
    // The parent without its reflection: where its map origin lies in the world.
    return Child * (Reflection * ParentAbsolute);
}
} // namespace mapaxes
