// Textures from image files and memory, and textures and surfaces saved as BMP, TGA or DDS files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/d3d9/texturebase.h"

struct IDirect3DVolumeTexture9;

namespace Mvask
{
// The largest side a DDS file may give, and the most levels of one face.
constexpr uint32_t kMaxDDSSide = 16384;
constexpr uint32_t kMaxDDSLevels = 15;

// Whether the data is a DDS image: more than 20 bytes starting "DDS " and
// the header size 124.
bool IsDDSData(uint8_t const* pData, size_t nSize);
// Decodes one 8-byte DXT1 block into 16 A8R8G8B8 words, row by row.
void DecodeDXT1Block(uint8_t const* pBlock, uint32_t* pPixels);
// Expands run-length TGA packets of nPixelBytes-byte pixels into exactly
// nPixels pixels; false when a packet runs past the image or the data.
bool ExpandTGARuns(uint8_t const* pData, size_t nSize, uint32_t nPixelBytes, size_t nPixels, uint8_t* pOut);
} // namespace Mvask

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, void const* pSrcData, UINT SrcDataSize,
                                            UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, char const* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, char const* pSrcFile, IDirect3DTexture9** ppTexture);
// Volume textures are not made: nothing written, 0.
HRESULT D3DXCreateVolumeTextureFromFileExA(IDirect3DDevice9* pDevice, char const* pSrcFile, UINT Width, UINT Height,
                                           UINT Depth, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                           DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                           PALETTEENTRY* pPalette, IDirect3DVolumeTexture9** ppVolumeTexture);
// BMP (0), TGA (2) or DDS (4) of level 0 as 32-bit pixels. The file is
// written under a temporary name and renamed when complete.
HRESULT D3DXSaveTextureToFileA(char const* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, PALETTEENTRY const* pSrcPalette);
HRESULT D3DXSaveSurfaceToFileA(char const* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               PALETTEENTRY const* pSrcPalette, RECT const* pSrcRect);
