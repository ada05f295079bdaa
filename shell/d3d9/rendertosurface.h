// Drawing into a texture's surface through a render-target texture: the D3DX render-to-surface object.
#pragma once

#include <cstdint>

#include "shell/d3d9/iunknownimp.h"

struct D3DXRTS_DESC
{
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

struct ID3DXRenderToSurface : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* pDesc) = 0;
    virtual HRESULT BeginScene(IDirect3DSurface9* pSurface, D3DVIEWPORT9 const* pViewport) = 0;
    virtual HRESULT EndScene(DWORD MipFilter) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXRenderToSurface() = default;
};

namespace Mvask
{
class ID3DXTextureImp;

// A scene drawn straight into a render-target texture, or into a temporary
// one whose picture goes to a dynamic texture's write buffer at EndScene.
class ID3DXRenderToSurfaceImp final : public ID3DXRenderToSurface, public IUnknownImp
{
public:
    ID3DXRenderToSurfaceImp(IDirect3DDevice9* pDevice, uint32_t nWidth, uint32_t nHeight, D3DFORMAT eFormat,
                            bool bDepthStencil, D3DFORMAT eDepthStencilFormat);
    ~ID3DXRenderToSurfaceImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    // The sizes and formats it was made with; D3DERR_INVALIDCALL for no description.
    HRESULT GetDesc(D3DXRTS_DESC* pDesc) override;
    // -2020 for a surface without texture, or whose texture is neither a
    // render target nor dynamic (nothing could take the picture).
    HRESULT BeginScene(IDirect3DSurface9* pSurface, D3DVIEWPORT9 const* pViewport) override;
    HRESULT EndScene(DWORD MipFilter) override;
    HRESULT OnLostDevice() override { return 0; }
    HRESULT OnResetDevice() override { return 0; }

    bool IsEnded() const { return ended; }

private:
    void CopyIntoTarget();

    IDirect3DDevice9* device;
    uint32_t width;
    uint32_t height;
    D3DFORMAT format;
    bool depthStencil;
    D3DFORMAT depthStencilFormat;
    ID3DXTextureImp* targetTexture = nullptr;
    ID3DXTextureImp* renderTexture = nullptr;
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* renderSurface = nullptr;
    D3DVIEWPORT9 savedViewport{};
    D3DVIEWPORT9 viewport{};
    bool hasViewport = false;
    bool ended = true;
    IDirect3DSurface9* savedDepthStencil = nullptr;
};
} // namespace Mvask

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT Width, UINT Height, D3DFORMAT Format,
                                  BOOL DepthStencil, D3DFORMAT DepthStencilFormat, ID3DXRenderToSurface** ppRenderToSurface);
