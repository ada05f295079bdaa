// The D3DX line: strips of a chosen width drawn as triangles in pixel coordinates.
#pragma once

#include "shell/d3d9/iunknownimp.h"
#include "shell/d3dx/d3dx9.h"

namespace Mvask
{
class IDirect3DDeviceImp;

// The line object over a device. Begin must come before Draw and DrawTransform, and End undoes
// Begin's state changes.
class ID3DXLineImp final : public ID3DXLine, public IUnknownImp
{
public:
    explicit ID3DXLineImp(IDirect3DDeviceImp* pDevice) : m_pDevice(pDevice) {}

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT Begin() override;
    HRESULT Draw(D3DXVECTOR2 const* pVertexList, DWORD dwVertexListCount, D3DCOLOR Color) override;
    HRESULT DrawTransform(D3DXVECTOR3 const* pVertexList, DWORD dwVertexListCount, D3DXMATRIX const* pTransform,
                          D3DCOLOR Color) override;
    // The pattern, antialias and GL-line settings are accepted and ignored, and their getters
    // report zero.
    HRESULT SetPattern(DWORD) override { return 0; }
    DWORD GetPattern() override { return 0; }
    HRESULT SetPatternScale(FLOAT) override { return 0; }
    FLOAT GetPatternScale() override { return 0.0f; }
    HRESULT SetWidth(FLOAT fWidth) override;
    FLOAT GetWidth() override { return 0.0f; }
    HRESULT SetAntialias(BOOL) override { return 0; }
    BOOL GetAntialias() override { return 0; }
    HRESULT SetGLLines(BOOL) override { return 0; }
    BOOL GetGLLines() override { return 0; }
    HRESULT End() override;
    HRESULT OnLostDevice() override { return 0; }
    HRESULT OnResetDevice() override { return 0; }

private:
    // The device whose drawing state Begin pushes and End pops.
    IDirect3DDeviceImp* m_pDevice;
    // Half the width from SetWidth; DrawStrip offsets each side of a segment by it.
    float m_fHalfWidth = 0.0f;
    // True between Begin and End; each of the two refuses to run twice in a row.
    bool m_bBegun = false;
};
} // namespace Mvask
