// Screen to map: the ground point and map pixel under a screen position of the map camera's view.
#pragma once

#include <cstdint>

#include "engine/core/maths.h"
#include "game/map/mappixel.h"

class CRZ5Camera;

// The ground point under a screen position, before wrapping: the view ray
// through the position (depth 0 to 1 of the viewport) meets the plane y = 0;
// the camera's 2D position is added to its x and z. False when the ray runs
// parallel to the ground.
bool GroundFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                      CVector2<float> const& Screen, float& x, float& z);

// The map point of ground point (x, 0, z): x and z wrapped once into [0, width)
// and [0, height), then z turned into the map's rows (height − z).
CVector3<float> WrapMapPoint(float x, float z, int32_t nMapWidth, int32_t nMapHeight);
// The map pixel of a ground point: both truncated to integers, then wrapped
// once; (0, 0) when either is still off the map. Its row counts from the north
// edge: height − 1 − the truncated z.
CPixel WrapMapPixel(float x, float z, int32_t nMapWidth, int32_t nMapHeight);

// Both answers of a map view for a screen position; point (0, 0, 0) and pixel
// (0, 0) when the ray misses the ground.
void MapPositionFromScreen(CRZ5Camera const& Camera, int32_t nViewportWidth, int32_t nViewportHeight,
                           CVector2<float> const& Screen, int32_t nMapWidth, int32_t nMapHeight, CVector3<float>& Point,
                           CPixel& Pixel);
