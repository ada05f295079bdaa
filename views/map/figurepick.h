// Picking units by their figures: the view ray under the mouse tested against each figure's box, armies before fleets.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/maths.h"

class CGraphicalObject;
class CRZ5Camera;
class CUnit;

namespace figurepick
{
// A ray in the drawn world (the map around the camera): from the near plane towards the far one.
struct SRay
{
    CVector3<float> Origin{0.0f, 0.0f, 0.0f};
    CVector3<float> Direction{0.0f, 0.0f, 1.0f};
};

// The box a figure is tested by when its model tells no size: about the height and width of a standing figure, in
// the model's own units before its scale.
constexpr float FALLBACK_HALF_WIDTH = 1.5f;
constexpr float FALLBACK_HEIGHT = 4.0f;

// The ray of the map camera's view through a screen position of a viewport.
SRay RayFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                   CVector2<float> const& Screen);

// Where the ray enters the axis-aligned box, as a multiple of its direction (0 when it starts inside); false when it
// misses the box or the box lies behind it.
bool RayHitsBox(SRay const& Ray, CVector3<float> const& Min, CVector3<float> const& Max, float& fDistance);
// The same for a box in an object's space placed by its matrix (row vectors, translation in the last row); false for
// a matrix that cannot be inverted.
bool RayHitsPlacedBox(SRay const& Ray, CMatrix4<float> const& World, CVector3<float> const& Min,
                      CVector3<float> const& Max, float& fDistance);
// The figure's box tested as it is drawn: its shown model's bounds and placement, or the fallback box at the
// figure's own placement when the model tells no size. False for an inactive figure.
bool RayHitsFigure(SRay const& Ray, CGraphicalObject& Figure, float& fDistance);

struct SHit
{
    CUnit* pUnit = nullptr;
    bool bArmy = false;
    float fDistance = 0.0f;
};
// The hits in picking order: armies before fleets, each kind nearest first, ties in the order given.
std::vector<CUnit*> Order(std::vector<SHit> Hits);
} // namespace figurepick
