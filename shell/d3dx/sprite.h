// The D3DX sprite: each Draw one textured quad in pixel coordinates, at once.
#pragma once

#include "shell/d3d9/iunknownimp.h"
#include "shell/d3dx/d3dx9.h"

namespace Mvask
{
class IDirect3DDeviceImp;

class ID3DXSpriteImp9 final : public ID3DXSprite, public IUnknownImp
{
public:
    explicit ID3DXSpriteImp9(IDirect3DDeviceImp* pDevice);

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT GetTransform(D3DXMATRIX* pTransform) override;
    HRESULT SetTransform(D3DXMATRIX const* pTransform) override;
    HRESULT SetWorldViewRH(D3DXMATRIX const*, D3DXMATRIX const*) override { return 0; }
    HRESULT SetWorldViewLH(D3DXMATRIX const*, D3DXMATRIX const*) override { return 0; }
    // Begin only records its flags. Each Draw renders at once, so no batch builds up between Begin
    // and End.
    HRESULT Begin(DWORD Flags) override
    {
        m_nFlags = Flags;
        return 0;
    }
    HRESULT Draw(IDirect3DTexture9* pTexture, RECT const* pSrcRect, D3DXVECTOR3 const* pCenter,
                 D3DXVECTOR3 const* pPosition, D3DCOLOR Color) override;
    HRESULT Flush() override { return 0; }
    HRESULT End() override { return 0; }
    HRESULT OnLostDevice() override { return 0; }
    HRESULT OnResetDevice() override { return 0; }

private:
    // Each Draw sets state on this device and draws through it.
    IDirect3DDeviceImp* m_pDevice;
    // Zero until Begin, so before the first Begin a Draw is unblended and not flipped.
    DWORD m_nFlags = 0;
    // Multiplied onto the pixel coordinates in each Draw. It stays identity until SetTransform.
    D3DXMATRIX m_Transform;
};
} // namespace Mvask
