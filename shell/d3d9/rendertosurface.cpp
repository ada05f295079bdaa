// Drawing into a texture's surface through a render-target texture: the D3DX render-to-surface object.
#include "shell/d3d9/rendertosurface.h"

#include <algorithm>
#include <cstdio>

#include "shell/d3d9/device.h"
#include "shell/d3d9/dynamictextures.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"

namespace Mvask
{
namespace
{
// Releases one reference and nulls the pointer, so a second call on the same field, or a call on a
// field never filled, does nothing.
template <typename T>
void ReleaseAndClear(T*& p)
{
    if (p != nullptr)
    {
        p->Release();
        p = nullptr;
    }
}
} // namespace

// Only records the parameters. Because ended starts true, the first call that can succeed is
// BeginScene. A null device is accepted here but makes every BeginScene fail.
ID3DXRenderToSurfaceImp::ID3DXRenderToSurfaceImp(IDirect3DDevice9* pDevice, uint32_t nWidth, uint32_t nHeight,
                                                 D3DFORMAT eFormat, bool bDepthStencil, D3DFORMAT eDepthStencilFormat)
    : device(pDevice), width(nWidth), height(nHeight), format(eFormat), depthStencil(bDepthStencil),
      depthStencilFormat(eDepthStencilFormat)
{
}

// A scene still open is closed, so its textures and the saved device state are restored and
// released before the object goes.
ID3DXRenderToSurfaceImp::~ID3DXRenderToSurfaceImp()
{
    if (!ended)
    {
        EndScene(0xFFFFFFFFu);
    }
    device = nullptr;
}

HRESULT ID3DXRenderToSurfaceImp::GetDesc(D3DXRTS_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    pDesc->Width = width;
    pDesc->Height = height;
    pDesc->Format = format;
    // The bool is widened to the BOOL the description holds: 1 or 0.
    pDesc->DepthStencil = depthStencil ? 1 : 0;
    pDesc->DepthStencilFormat = depthStencilFormat;
    return 0;
}

HRESULT ID3DXRenderToSurfaceImp::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppDevice = device;
    return 0;
}

HRESULT ID3DXRenderToSurfaceImp::BeginScene(IDirect3DSurface9* pSurface, D3DVIEWPORT9 const* pViewport)
{
    auto* const pSurfaceImp = dynamic_cast<IDirect3DSurfaceImp*>(pSurface);
    ID3DXTextureImp* const pTexture = pSurfaceImp != nullptr ? pSurfaceImp->GetTexture() : nullptr;
    // Fails when the surface has no texture behind it, when there is no device, or when a scene is
    // already open (ended false), so BeginScene calls never nest.
    if (pTexture == nullptr || device == nullptr || !ended)
    {
        return kKitFailure;
    }
    // Only a render target can be drawn into and only a dynamic texture can
    // take the picture afterwards.
    if (!pTexture->IsRenderTexture() && dynamic_cast<ID3DXUpdatedTextureImp*>(pTexture) == nullptr)
    {
        return kKitFailure;
    }
    targetTexture = pTexture;
    targetTexture->AddRef();
    // Direct case: a render-target texture is drawn into itself. Both fields then name the same
    // texture with one reference each, and EndScene releases each once.
    if (targetTexture->IsRenderTexture())
    {
        renderTexture = targetTexture;
        renderTexture->AddRef();
    }
    else
    {
        // Otherwise a temporary render target with the object's own width, height and format takes
        // the drawing. On failure the target reference is dropped and the device's error is
        // returned, leaving ended true.
        IDirect3DTexture9* pMade = nullptr;
        HRESULT const nResult =
            device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &pMade, nullptr);
        if (nResult != 0)
        {
            ReleaseAndClear(targetTexture);
            return nResult;
        }
        renderTexture = static_cast<ID3DXRenderTextureImp*>(pMade);
    }
    // This is read before the new target is set, so EndScene can put the caller's target back.
    device->GetRenderTarget(0, &savedTarget);
    // The direct case draws into the very surface passed; otherwise drawing goes to level 0 of the
    // temporary texture.
    if (renderTexture == targetTexture)
    {
        renderSurface = pSurface;
        renderSurface->AddRef();
    }
    else
    {
        renderTexture->GetSurfaceLevel(0, &renderSurface);
    }
    device->SetRenderTarget(0, renderSurface);
    if (pViewport != nullptr)
    {
        hasViewport = true;
        viewport = *pViewport;
        device->GetViewport(&savedViewport);
        // Only the direct case applies the viewport to the device. For the temporary texture the
        // viewport is kept for CopyIntoTarget, which accepts only one covering the whole buffer.
        if (renderTexture == targetTexture)
        {
            device->SetViewport(&viewport);
        }
    }
    device->GetDepthStencilSurface(&savedDepthStencil);
    // The scene draws with no depth-stencil surface, whatever the object was made with; the
    // caller's surface is kept for EndScene.
    device->SetDepthStencilSurface(nullptr);
    ended = false;
    return 0;
}

// Reads the bound GL framebuffer, still the temporary render target at this point, into level 0 of
// the dynamic texture's write buffer. It does nothing when the target has no write buffer.
void ID3DXRenderToSurfaceImp::CopyIntoTarget()
{
    auto* const pDynamic = dynamic_cast<ID3DXUpdatedTextureImp*>(targetTexture);
    ID3DXStandardTextureImp* const pBuffer = pDynamic != nullptr ? pDynamic->WriteBuffer() : nullptr;
    if (pBuffer == nullptr)
    {
        return;
    }
    ID3DXStandardTextureImp::MipRecord& Level = pBuffer->Level(0, 0);
    gGL.Flush();
    if (hasViewport)
    {
        // Example: a 256 x 128 buffer is copied only with viewport X 0, Y 0, width 256 and height
        // 128; any other viewport leaves the buffer untouched.
        if (viewport.X != 0 || viewport.Y != 0 || viewport.Width != Level.width || viewport.Height != Level.height)
        {
            std::fputs("ID3DXRenderToSurfaceImp::EndScene() - viewport different than whole target texture chosen, not "
                       "supported. Texture not copied. Add functionality here.\n",
                       stderr);
            return;
        }
    }
    // Never more than the buffer holds, whatever size the object was made with.
    uint32_t const nWidth = std::min(hasViewport ? Level.width : width, Level.width);
    uint32_t const nHeight = std::min(hasViewport ? Level.height : height, Level.height);
    // Bytes per pixel come from the row pitch: a 256-wide level with pitch 1024 gives 4, and a
    // zero width falls back to 4.
    uint32_t const nPixel = Level.width != 0 ? Level.pitch / Level.width : 4;
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // A row length in pixels (1024 / 4 = 256 in that example) makes GL place each row at the
    // buffer's pitch. Alignment 1 adds no padding, and both settings return to GL's defaults after
    // the read.
    gGL.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(Level.pitch / std::max(nPixel, 1u)));
    gGL.ReadPixels(0, 0, static_cast<GLsizei>(nWidth), static_cast<GLsizei>(nHeight), pBuffer->GetGLFormat(),
                   pBuffer->GetGLType(), Level.data);
    gGL.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 4);
    MVASK_GL_ERRORS("glReadPixels");
    // Sent at the next draw, which also makes this buffer the one shown; an
    // upload now would leave a buffer that is not shown marked as sent.
    pBuffer->flagModified();
}

HRESULT ID3DXRenderToSurfaceImp::EndScene(DWORD MipFilter)
{
    // A second EndScene, or one without a BeginScene, returns 0 at once and changes nothing.
    if (ended)
    {
        return 0;
    }
    // Values above 1 are reported and otherwise ignored; the scene still ends.
    if (MipFilter > 1)
    {
        std::fputs("ID3DXRenderToSurfaceImp::EndScene - handling of this parameter value is not implemented. Add it\n",
                   stderr);
    }
    if (renderTexture == targetTexture)
    {
        if (hasViewport)
        {
            device->SetViewport(&savedViewport);
        }
    }
    else
    {
        // This must run before the saved target is restored, since it reads from whatever
        // framebuffer is bound.
        CopyIntoTarget();
    }
    if (savedTarget != nullptr)
    {
        device->SetRenderTarget(0, savedTarget);
    }
    device->SetDepthStencilSurface(savedDepthStencil);
    // Each saved or held pointer is released once and cleared. In the direct case renderTexture
    // and targetTexture are the same texture, and the two releases balance the two AddRefs in
    // BeginScene.
    ReleaseAndClear(savedDepthStencil);
    ReleaseAndClear(savedTarget);
    ReleaseAndClear(renderSurface);
    ReleaseAndClear(renderTexture);
    ReleaseAndClear(targetTexture);
    hasViewport = false;
    ended = true;
    return 0;
}
} // namespace Mvask

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT Width, UINT Height, D3DFORMAT Format,
                                  BOOL DepthStencil, D3DFORMAT DepthStencilFormat, ID3DXRenderToSurface** ppRenderToSurface)
{
    // The device is not checked here; a null one is only noticed by BeginScene.
    if (ppRenderToSurface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppRenderToSurface =
        new Mvask::ID3DXRenderToSurfaceImp(pDevice, Width, Height, Format, DepthStencil != 0, DepthStencilFormat);
    return 0;
}
