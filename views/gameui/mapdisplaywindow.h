// The map's three-dimensional view of a screen: one display window over the whole screen, seen through its camera.
#pragma once

class CDisplayWindow;
class CGraphicsObject;
class CGraphicsSet;
class CRZ5Camera;

namespace mapdisplaywindow
{
// A window of the graphics' resolution looking through the camera with the map's field of view and planes, drawing
// the set; owned by the graphics. Null without graphics or when the graphics make none.
CDisplayWindow* Create(CGraphicsObject* pGraphics, CRZ5Camera const& Camera, CGraphicsSet& Set);
} // namespace mapdisplaywindow
