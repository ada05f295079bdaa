// The game's graphics object: the rendering engine's, which the world map extends with its own types.
#pragma once

#include "graphics/render/graphicsobject.h"

// The graphics object the game program makes once at start-up for its
// window and settings and destroys at shutdown.
class CRZ5Graphics : public CGraphicsObject
{
public:
    // Direct3D is taken over; null leaves the object without a device.
    CRZ5Graphics(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings);
};
