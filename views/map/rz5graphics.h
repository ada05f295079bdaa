// The game's graphics object: the rendering engine's, which the world map extends with its own types.
#pragma once

#include "graphics/render/graphicsobject.h"

// The graphics object the game program makes once at start-up over its
// device and destroys at shutdown.
class CRZ5Graphics : public CGraphicsObject
{
public:
    explicit CRZ5Graphics(IDirect3DDevice9* pDevice);
};
