// The filters a texture keeps for itself: what the effects' samplers sample it with.
#pragma once

#include "shell/d3d9/d3d9.h"

namespace Mvask
{
// Sets the texture's own minification, magnification and mip filters
// (D3DTEXF_ values); the mipmaps stay, unread while the mip filter is
// D3DTEXF_NONE. A texture sampled only magnified then reads the same texels
// without the level of detail being worked out for each pixel. False for a
// texture this device did not make.
bool SetTextureFilters(IDirect3DBaseTexture9* pTexture, D3DTEXTUREFILTERTYPE eMin, D3DTEXTUREFILTERTYPE eMag,
                       D3DTEXTUREFILTERTYPE eMip);
} // namespace Mvask
