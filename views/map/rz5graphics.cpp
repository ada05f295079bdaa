// The game's graphics object.
#include "views/map/rz5graphics.h"

CRZ5Graphics::CRZ5Graphics(IDirect3DDevice9* pDevice) : CGraphicsObject(pDevice)
{
}
