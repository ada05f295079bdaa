// The map view's world axes: map rows count down from the north edge, world z counts up from the south edge.
#pragma once

#include <cstdint>

#include "engine/core/maths.h"

// The map's rows and the ground it draws on. Map row 0 is the north edge of the
// bitmaps, while the camera looks towards +z with east on its right: the view
// therefore turns a map point (x, row) into the ground point (x, 0, height − row),
// so that north is at the top of the screen. Pixel (x, row) covers world z from
// height − row − 1 to height − row; pixels counted from the south edge are the
// truncated world z. The meshes, trees, names and borders of a block keep map
// rows in their own coordinates and reach the world through a reflection of z.
namespace mapaxes
{
inline float WorldZOfRow(float fRow, int32_t nMapHeight)
{
    return static_cast<float>(nMapHeight) - fRow;
}

inline float RowOfWorldZ(float z, int32_t nMapHeight)
{
    return static_cast<float>(nMapHeight) - z;
}

// The map row of the pixel that lies nSouthRow pixels above the south edge.
inline int32_t RowOfSouthRow(int32_t nSouthRow, int32_t nMapHeight)
{
    return nMapHeight - 1 - nSouthRow;
}

// The camera-relative world matrix of something laid out in map rows around the
// map point (x, row): z reflected, then moved to (x − camera x, y, height − row − camera y).
// The camera's x is taken as given (callers wrap it).
CMatrix4<float> ReflectedPlacement(float x, float y, float fRow, CVector2<float> const& Camera, int32_t nMapHeight);

// Its inverse.
CMatrix4<float> InverseReflectedPlacement(CMatrix4<float> const& Placement);

// The absolute matrix of an object attached to a placed province object: its
// world offset is in map rows (its z is reflected) while its own turn and shape
// stay as they are, so that models are never mirrored.
CMatrix4<float> AttachedAbsolute(CMatrix4<float> const& ChildWorld, CMatrix4<float> const& ParentAbsolute);
} // namespace mapaxes
