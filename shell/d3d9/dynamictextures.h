// The textures CreateTexture makes: the double-buffered dynamic texture and the render-target texture over a framebuffer object.
#pragma once

#include <cstdint>

#include "shell/d3d9/texturebase.h"

namespace Mvask
{
class ID3DXStandardTextureImp;

// Writes go to the buffer not being drawn; the roles swap when a written
// buffer is next drawn.
class ID3DXUpdatedTextureImp : public ID3DXTextureImp
{
public:
    ID3DXUpdatedTextureImp();
    ~ID3DXUpdatedTextureImp() override;

    void SetupNewEmpty(IDirect3DDeviceImp* pDevice, SetupData const& Data, bool bDeferUpload);

    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT GetSourceImageInfo(D3DXIMAGE_INFO* pInfo) override;
    bool GetTextureDataARGB(void* pDestination, bool& bOk) override;
    bool GetTextureDataDXT(void* pDestination, bool& bOk) override;
    void Update(DXGLTextureState const& State, uint32_t nStage, bool bForce) override;
    void Upload(CKitGLContext* pContext) override;
    void PrepareForUse(CKitGLContext* pContext) override;
    void flagWillModify(bool bDiscard) override;
    void SurfaceWritten() override;

    void ShiftToNext(bool bKeep);
    void SetupRender(CKitGLContext* pContext);

    ID3DXStandardTextureImp* GetBuffer(int32_t nSlot) const { return buffers[nSlot]; }
    int32_t GetWriteSlot() const { return writeSlot; }
    int32_t GetRenderSlot() const { return renderSlot; }
    ID3DXStandardTextureImp* WriteBuffer() const { return buffers[writeSlot]; }
    ID3DXStandardTextureImp* RenderBuffer() const { return buffers[renderSlot]; }

private:
    ID3DXStandardTextureImp* buffers[2] = {nullptr, nullptr};
    int32_t writeSlot = 0;
    int32_t renderSlot = 0;
    bool lockPending = false;
};

// A texture the device draws into through a framebuffer object. Without
// framebuffer objects none can be made.
class ID3DXRenderTextureImp : public ID3DXTextureImp
{
public:
    ID3DXRenderTextureImp();
    ~ID3DXRenderTextureImp() override;

    void SetupNewRenderTo(IDirect3DDeviceImp* pDevice, SetupData const& Data);
    void CreateRenderTexture(SetupData const& Data);

    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    bool IsRenderTexture() const override { return true; }
    bool GetTextureDataARGB(void* pDestination, bool& bOk) override;
    void Upload(CKitGLContext* pContext) override;
    void PrepareForUse(CKitGLContext* pContext) override;
    // Makes the texture the target of the drawing that follows.
    void PrepareForRenderTo();
    bool IsRenderingTo() const { return renderingTo; }
    GLuint GetFramebuffer() const { return fbo; }
    CKitGLContext* GetRenderContext() const { return renderContext; }

private:
    GLuint fbo = 0;
    uint8_t* zeroImage = nullptr;
    CKitGLContext* renderContext = nullptr;
    bool renderingTo = false;
};
} // namespace Mvask
