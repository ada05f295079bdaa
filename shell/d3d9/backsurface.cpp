// The window's picture as a surface, whose written pixels are shown at unlock, and the additional swap chain.
#include "shell/d3d9/backsurface.h"

#include <cstdlib>

#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
// Lets the kit's back buffer act as a lockable surface: pixels written while it is locked are
// shown when UnlockRect draws them through the main device as one textured quad over the whole
// render target. The display texture is made at the first unlock over this surface's own pixel
// memory, so SetSize and the destructor release it before that memory changes or goes. The swap
// chain keeps no pictures of its own and hands presenting and its back buffer to the device that
// made it.
Logging backSurfaceLog("code", "backsurface.cpp", Logging::LEVEL_ERROR);
}

// Marked as a render-target surface; its size and format come later through SetSize.
IDirect3DBackSurface::IDirect3DBackSurface(IDirect3DDevice9* pDevice)
    : IDirect3DSurfaceImp(kBackBuffer), m_pDevice(pDevice)
{
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
}

IDirect3DBackSurface::~IDirect3DBackSurface()
{
    // Releases the display texture made at the first unlock.
    if (m_pDisplayTexture != nullptr)
    {
        m_pDisplayTexture->Release();
        m_pDisplayTexture = nullptr;
    }
    texture = nullptr;
}

HRESULT IDirect3DBackSurface::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppDevice = m_pDevice;
    return 0;
}

void IDirect3DBackSurface::SetSize(uint32_t nWidth, uint32_t nHeight, D3DFORMAT eFormat)
{
    // The same size and format keep the pixel memory and the display texture as they are.
    if (nWidth == desc.Width && nHeight == desc.Height && eFormat == desc.Format)
    {
        return;
    }
    // The display texture lies over the memory that goes now.
    if (m_pDisplayTexture != nullptr)
    {
        m_pDisplayTexture->Release();
        m_pDisplayTexture = nullptr;
    }
    texture = nullptr;
    // Only memory the surface owns is freed; memory set from elsewhere is only forgotten.
    if (ownsBits)
    {
        std::free(bits);
    }
    bits = nullptr;
    ownsBits = false;
    pitch = 0;
    SetFormat(eFormat);
    IDirect3DSurfaceImp::SetSize(nWidth, nHeight);
}

HRESULT IDirect3DBackSurface::UnlockRect()
{
    // The base unlock runs first, and its failure is returned before anything is drawn.
    HRESULT const nResult = IDirect3DSurfaceImp::UnlockRect();
    if (nResult != 0)
    {
        return nResult;
    }
    if (gMainDevice == nullptr)
    {
        return kKitFailure;
    }
    // Made once, over this surface; on failure the texture pointer the setup may have left is
    // cleared, the pointer stays null and the next unlock tries again.
    if (m_pDisplayTexture == nullptr)
    {
        auto* const pTexture = new ID3DXStandardTextureImp();
        try
        {
            pTexture->SetupWithSurface(gMainDevice, this, ID3DXTextureImp::SetupData{});
        }
        catch (std::exception const& Exception)
        {
            backSurfaceLog.error(Exception);
            texture = nullptr;
            pTexture->Release();
            return kKitFailure;
        }
        m_pDisplayTexture = pTexture;
    }
    IDirect3DDeviceImp& Device = *gMainDevice;
    dxTextureStages& Stages = Device.GetDrawing().GetTextureStages();
    dxTransforms& Transforms = Device.GetDrawing().GetTransforms();
    // Every state changed for the quad is pushed here and popped after it, so the device's drawing
    // state is as it was.
    Device.StartTemporaryNoVertexPrograms();
    Stages.Push();
    Stages.SetOneTextureOnly();
    Stages.SetNoBlending();
    Stages.SetTexture(0, m_pDisplayTexture);
    Stages.SetState(D3DRS_ZWRITEENABLE, 0);
    Stages.SetState(D3DRS_ZENABLE, 0);
    Stages.SetState(D3DRS_CULLMODE, D3DCULL_NONE);
    Stages.Update(false);
    Transforms.Push();
    Transforms.SetPixelCoordsBL();
    uint32_t w = 0;
    uint32_t h = 0;
    Transforms.GetPixelCoordsLimits(w, h);
    // Pixel coordinates run from zero to the limit less one: a 1024 by 768 target gives a quad
    // from 0,0 to 1023,767.
    float const fRight = static_cast<float>(w) - 1.0f;
    float const fTop = static_cast<float>(h) - 1.0f;
    // Origin at the bottom left: the image's first row goes at the top.
    gGL.Color3f(1.0f, 1.0f, 1.0f);
    gGL.Begin(GL_QUADS);
    gGL.TexCoord2f(0.0f, 0.0f);
    gGL.Vertex3f(0.0f, fTop, 0.5f);
    gGL.TexCoord2f(0.0f, 1.0f);
    gGL.Vertex3f(0.0f, 0.0f, 0.5f);
    gGL.TexCoord2f(1.0f, 1.0f);
    gGL.Vertex3f(fRight, 0.0f, 0.5f);
    gGL.TexCoord2f(1.0f, 0.0f);
    gGL.Vertex3f(fRight, fTop, 0.5f);
    gGL.End();
    Transforms.Pop();
    Stages.Pop();
    Device.CleanTemporaryNoVertexPrograms();
    CountGLCall("2d surface display");
    return 0;
}

// The dirty region goes on to the device; the flags are dropped.
HRESULT IDirect3DSwapChainImp::Present(RECT const* pSourceRect, RECT const* pDestRect, HWND hDestWindowOverride,
                                       RGNDATA const* pDirtyRegion, DWORD)
{
    return m_pDevice->Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
}

HRESULT IDirect3DSwapChainImp::GetBackBuffer(UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** ppBackBuffer)
{
    // Only back buffer 0 exists, and it is the device's render target 0.
    if (iBackBuffer != 0 || ppBackBuffer == nullptr)
    {
        return kKitFailure;
    }
    m_pDevice->GetRenderTarget(0, ppBackBuffer);
    return 0;
}
} // namespace Mvask
