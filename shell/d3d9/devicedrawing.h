// The drawing side of the emulated device: viewport, clears, state routing, streams and the draw calls.
#pragma once

#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/lighting.h"
#include "shell/d3d9/texturestages.h"
#include "shell/d3d9/transforms.h"

#include <cstdint>

namespace Mvask
{
class CardSettings;
class IDirect3DVertexBufferImp;
class IDirect3DIndexBufferImp;
struct VertexHandlerEntry;

// The device holds one and hands its drawing methods to it; render-target
// surfaces and contexts stay with the device, which reports each change of
// target through OnRenderTargetChanged.
class dxDeviceDrawing : public dxDeviceLink
{
public:
    static constexpr uint32_t kStreamCount = 4;

    struct SStream
    {
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        uint32_t nStride = 0;
        uint32_t nOffset = 0;
    };

    explicit dxDeviceDrawing(IDirect3DDevice9* pDevice);
    ~dxDeviceDrawing() override;
    dxDeviceDrawing(dxDeviceDrawing const&) = delete;
    dxDeviceDrawing& operator=(dxDeviceDrawing const&) = delete;

    // The new target's size, and whether it is a render texture (drawn upside
    // down, its viewport left alone).
    void OnRenderTargetChanged(uint32_t nWidth, uint32_t nHeight, bool bRenderTexture);
    // The card settings of the target's context (the process-wide ones when null).
    void SetCardSettings(CardSettings* pSettings) { m_pCardSettings = pSettings; }

    // No depth buffer is bound: a surface switches depth testing and writing
    // on, none switches them off.
    HRESULT SetDepthStencilSurface(bool bHasSurface);
    HRESULT SetViewport(D3DVIEWPORT9 const* pViewport);
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) const;
    HRESULT SetScissorRect(RECT const* pRect);
    HRESULT GetScissorRect(RECT* pRect);
    HRESULT Clear(DWORD Count, D3DRECT const* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil);

    HRESULT SetRenderState(uint32_t nState, uint32_t nValue);
    HRESULT GetRenderState(uint32_t nState, DWORD* pValue);
    HRESULT SetTextureStageState(uint32_t nStage, uint32_t nType, uint32_t nValue);
    HRESULT SetSamplerState(uint32_t nSampler, uint32_t nType, uint32_t nValue);
    HRESULT SetTexture(uint32_t nStage, dxStageTexture* pTexture);
    HRESULT ValidateDevice(DWORD* pPasses);
    HRESULT SetTransform(uint32_t nType, D3DMATRIX const* pMatrix);
    HRESULT GetTransform(uint32_t nType, D3DMATRIX* pMatrix);
    HRESULT SetMaterial(D3DMATERIAL9 const* pMaterial);
    HRESULT SetLight(uint32_t nIndex, D3DLIGHT9 const* pLight);
    HRESULT LightEnable(uint32_t nIndex, BOOL bEnable);
    HRESULT SetClipPlane(uint32_t nIndex, float const* pPlane);

    HRESULT SetStreamSource(uint32_t nStream, IDirect3DVertexBuffer9* pBuffer, uint32_t nOffset, uint32_t nStride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexBuffer);
    HRESULT SetFVF(uint32_t nFVF);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration);

    HRESULT DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertexIndex, uint32_t nMinIndex, uint32_t nNumVertices,
                                 uint32_t nStartIndex, uint32_t nPrimitiveCount);
    HRESULT DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitiveCount);
    HRESULT DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitiveCount, void const* pData, uint32_t nStride);

    void Update(bool bForce, bool bSkipTransforms);
    void Push();
    void Pop();
    VertexHandlerEntry const* GetCurrentVertexHandler(IDirect3DVertexBuffer9* pBuffer);
    HRESULT PrepareUnityBuffer(uint32_t nCount);

    // dxDeviceLink
    void GetRenderTargetSize(uint32_t& nWidth, uint32_t& nHeight) override;
    dxTransforms& GetTransforms() override { return m_Transforms; }
    dxLighting& GetLighting() override { return m_Lighting; }
    bool CheckExtension(char const* pName) override;
    D3DVERTEXELEMENT9 const* GetDeclarationElements() override;

    dxTextureStages& GetTextureStages() { return m_TextureStages; }
    SStream const& GetStream(uint32_t nStream) const { return m_Streams[nStream]; }
    IDirect3DIndexBuffer9* GetIndices() const { return m_pIndexBuffer; }
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_pDeclaration; }
    IDirect3DIndexBufferImp* GetUnityBuffer() const { return m_pUnityBuffer; }

    // Makes the target's context current before every draw (set by the device).
    void (*m_pMakeContextCurrent)(void* pUser) = nullptr;
    void* m_pMakeContextCurrentUser = nullptr;

private:
    HRESULT DrawIndexedChecked(uint32_t nType, int32_t nBaseVertexIndex, uint32_t nNumVertices, uint32_t nStartIndex,
                               uint32_t nPrimitiveCount);
    void DisableClientArrays();
    void ForgetVertexBuffer(IDirect3DVertexBuffer9* pBuffer);
    void ForgetIndexBuffer(IDirect3DIndexBuffer9* pBuffer);
    static void OnVertexBufferDelete(IDirect3DVertexBufferImp* pBuffer);
    static void OnIndexBufferDelete(IDirect3DIndexBufferImp* pBuffer);

    IDirect3DDevice9* m_pDevice;
    dxTransforms m_Transforms;
    dxTextureStages m_TextureStages;
    dxLighting m_Lighting;
    SStream m_Streams[kStreamCount];
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    uint32_t m_nFVF = 0;
    IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
    D3DVIEWPORT9 m_Viewport{};
    uint32_t m_nTargetWidth = 0;
    uint32_t m_nTargetHeight = 0;
    CardSettings* m_pCardSettings = nullptr;
    IDirect3DIndexBufferImp* m_pUnityBuffer = nullptr;
    IDirect3DVertexBufferImp* m_pUserPointerBuffer = nullptr;
};
} // namespace Mvask
