// Surfaces: texture levels, off-screen and depth-stencil surfaces with their lockable memory, context and program bookkeeping; surface copies and render to surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/d3d9/iunknownimp.h"

namespace Mvask
{
class CardSettings;
class CKitGLContext;
class ID3DXTextureImp;

class IDirect3DSurfaceImp : public IDirect3DSurface9, public IUnknownImp
{
public:
    enum EKind : int32_t
    {
        kOther = 0, // depth stencil: no storage
        kTextureLevel = 1,
        kRenderTextureLevel = 2,
        kOffscreenPlain = 3,
        kBackBuffer = 4,
    };

    explicit IDirect3DSurfaceImp(EKind eKind);
    ~IDirect3DSurfaceImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    MVASK_RESOURCE_STUBS
    HRESULT GetContainer(REFIID, void**) override { return 0; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    // The memory at the rectangle's top left; D3DERR_INVALIDCALL for a
    // rectangle outside the surface, -2020 for a surface without storage.
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDC(HDC*) override { return 0; }
    HRESULT ReleaseDC(HDC) override { return 0; }

    // 2 for A1R5G5B5 and A4R4G4B4, 4 for every other format.
    static uint32_t BppForFormat(D3DFORMAT eFormat);
    void SetSize(uint32_t nWidth, uint32_t nHeight);
    void SetFormat(D3DFORMAT eFormat);
    void SetDesc(D3DSURFACE_DESC const& Desc);
    D3DSURFACE_DESC const& Desc() const { return desc; }
    // Points the surface at memory it does not own.
    void SetMemory(uint8_t* pBits, uint32_t nPitch);
    uint8_t* GetBits() const { return bits; }
    uint32_t GetPitch() const { return pitch; }
    uint32_t GetBytesPerPixel() const { return bytesPerPixel; }
    EKind GetKind() const { return kind; }
    void SetKind(EKind eKind) { kind = eKind; }
    int32_t GetLockCount() const { return lockCount; }

    // The owning texture (no reference held), or null.
    void SetTexture(ID3DXTextureImp* pTexture) { texture = pTexture; }
    // Makes the texture the owner and keeps it (one reference) for the surface's life.
    void AdoptTexture(ID3DXTextureImp* pTexture);
    ID3DXTextureImp* GetTexture() const { return texture; }

    // The context this surface renders with; its card settings are read anew.
    void SetContext(CKitGLContext* pContext);
    CKitGLContext* GetContext() const { return context; }
    // The card settings of the context (empty ones until a context is set).
    CardSettings* settings();

    // Vertex programs loaded in this surface's context, by index.
    bool isVertexProgramKnown(int32_t nIndex);
    void setVertexProgramKnown(int32_t nIndex, bool bKnown);
    size_t GetKnownProgramBits() const { return programKnown.size(); }
    // Added to a program's index to name it in this surface's context.
    int32_t GetVertexProgramBase() const { return vertexProgramBase; }

protected:
    D3DSURFACE_DESC desc{};
    EKind kind;
    uint32_t pitch = 0;
    uint8_t* bits = nullptr;
    bool ownsBits = false;
    int32_t lockCount = 0;
    bool readOnlyLock = false;
    uint32_t bytesPerPixel = 4;
    CKitGLContext* context = nullptr;
    std::unique_ptr<CardSettings> cardSettings;
    std::vector<bool> programKnown;
    int32_t vertexProgramBase;
    ID3DXTextureImp* texture = nullptr;
    ID3DXTextureImp* adoptedTexture = nullptr;
};
} // namespace Mvask

// A nearest-pixel scaled copy between two surfaces of the same pixel size;
// filter, colour key and palettes are not used. D3DERR_INVALIDCALL for a
// rectangle outside its surface, -2020 for pixel sizes that differ.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, PALETTEENTRY const* pDestPalette,
                                   RECT const* pDestRect, IDirect3DSurface9* pSrcSurface,
                                   PALETTEENTRY const* pSrcPalette, RECT const* pSrcRect, DWORD Filter,
                                   D3DCOLOR ColorKey);
