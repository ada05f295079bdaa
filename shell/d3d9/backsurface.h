// The window's picture as a surface, whose written pixels are shown at unlock, and the additional swap chain.
#pragma once

#include <cstdint>
#include <set>

#include "shell/d3d9/surface.h"

namespace Mvask
{
class ID3DXStandardTextureImp;

class IDirect3DBackSurface final : public IDirect3DSurfaceImp
{
public:
    explicit IDirect3DBackSurface(IDirect3DDevice9* pDevice);
    ~IDirect3DBackSurface() override;

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    // Shows the written pixels at once over the whole render target.
    HRESULT UnlockRect() override;

    // A new size drops the pixel memory and the display texture over it.
    void SetSize(uint32_t nWidth, uint32_t nHeight, D3DFORMAT eFormat);
    uint32_t GetWidth() const { return desc.Width; }
    uint32_t GetHeight() const { return desc.Height; }
    // All the kit's surfaces draw in the window's context, which names the
    // vertex programs: no offset.
    uint32_t GetProgramOffset() const { return 0; }
    // Whether the shader's text was loaded into this surface's context.
    bool KnowsShader(void const* pShader) const { return m_KnownShaders.count(pShader) != 0; }
    void SetShaderKnown(void const* pShader) { m_KnownShaders.insert(pShader); }
    void ForgetShader(void const* pShader) { m_KnownShaders.erase(pShader); }
    ID3DXStandardTextureImp* GetDisplayTexture() const { return m_pDisplayTexture; }

private:
    IDirect3DDevice9* m_pDevice;
    ID3DXStandardTextureImp* m_pDisplayTexture = nullptr;
    std::set<void const*> m_KnownShaders;
};

// Forwards to the device that made it.
class IDirect3DSwapChainImp final : public IDirect3DSwapChain9, public IUnknownImp
{
public:
    IDirect3DSwapChainImp(IDirect3DDevice9* pDevice, D3DPRESENT_PARAMETERS const& Parameters)
        : m_pDevice(pDevice), m_Parameters(Parameters)
    {
    }

    MVASK_IUNKNOWN_METHODS
    HRESULT Present(RECT const* pSourceRect, RECT const* pDestRect, HWND hDestWindowOverride,
                    RGNDATA const* pDirtyRegion, DWORD dwFlags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9*) override { return 0; }
    // The device's current render target for index 0; -2020 for any other.
    HRESULT GetBackBuffer(UINT iBackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetRasterStatus(D3DRASTER_STATUS*) override { return 0; }
    HRESULT GetDisplayMode(D3DDISPLAYMODE*) override { return 0; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS*) override { return 0; }

private:
    IDirect3DDevice9* m_pDevice;
    // Kept as given; nothing reads it back.
    [[maybe_unused]] D3DPRESENT_PARAMETERS m_Parameters;
};
} // namespace Mvask
