// The game's graphics object.
#include "views/map/rz5graphics.h"

CRZ5Graphics::CRZ5Graphics(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings)
    : CGraphicsObject(pDirect3D, hWindow, Settings)
{
}
