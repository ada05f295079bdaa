// What every emulated texture shares: its GL name and contexts, level 0's description and surface, and the sampler state it applies.
#pragma once

#include <cstdint>

#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/iunknownimp.h"
#include "shell/d3d9/texturestages.h"

enum D3DXIMAGE_FILEFORMAT : uint32_t
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_FORCE_DWORD = 0x7FFFFFFF,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

// The base texture's interface identity (the only one QueryInterface answers).
extern GUID const IID_IDirect3DBaseTexture9;

namespace Mvask
{
class IDirect3DDeviceImp;
class IDirect3DSurfaceImp;

// Process-wide OpenGL features the textures consult; 0 until SetupSystemChecks.
// The upload hints of other platforms (client storage, texture ranges) have
// no counterpart here and stay 0.
extern GLenum gClientStorage;
extern GLenum glStoreHint;
extern GLenum gAutoMipmaps;
extern int32_t gTextureCompressionSupported;
extern int32_t gDXTSupported;
extern int32_t gFramebufferObjectsSupported;

// The OpenGL side of a texture.
class BasicTexture
{
public:
    BasicTexture() = default;
    virtual ~BasicTexture();
    BasicTexture(BasicTexture const&) = delete;
    BasicTexture& operator=(BasicTexture const&) = delete;

    // The next process-wide name when this texture has none; names start at
    // 1 and are never handed out twice.
    void MakeName();
    // The smallest power of two not below n; 0 for n <= 0.
    static int32_t CalcPowerTwoSize(int32_t n);
    static bool IsNonPowerOf2TextureAvailable();
    // Prepares the texture in a known context (true); otherwise, when asked to
    // create, uploads it and registers the context. A failed upload answers
    // false and leaves the context unknown, so that the next call tries again.
    bool CheckContext(CKitGLContext* pContext, bool bCreate);
    // Loads diag(sScale, tScale, 1, 1) (after the custom matrix when given)
    // as the active unit's texture matrix.
    void UpdateGLTextureMatrix(float const* pCustomMatrix = nullptr);

    virtual void Upload(CKitGLContext* pContext);
    virtual void PrepareForUse(CKitGLContext* pContext);

    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    float sScale = 1.0f;
    float tScale = 1.0f;
    ContextRegister contexts;
};

// The COM texture object shared by the standard, dynamic and render-target textures.
class ID3DXTextureImp : public IDirect3DTexture9, public BasicTexture, public IUnknownImp, public dxStageTexture
{
public:
    // The creation parameters a factory passes down. A width or height of
    // D3DX_DEFAULT is stored as 0; MipLevels -2 asks for the description only.
    struct SetupData
    {
        uint32_t Width = 0;
        uint32_t Height = 0;
        int32_t MipLevels = 0;
        uint32_t Usage = 0;
        D3DFORMAT Format = D3DFMT_UNKNOWN;
        D3DPOOL Pool = D3DPOOL_DEFAULT;
        uint32_t Filter = 0;
        uint32_t MipFilter = 0;
        D3DCOLOR ColorKey = 0;
        D3DXIMAGE_INFO* pSrcInfo = nullptr;
        PALETTEENTRY* pPalette = nullptr;
    };
    static constexpr uint32_t kUnknownState = 0x7FFFFFFFu;

    ID3DXTextureImp();
    ~ID3DXTextureImp() override;

    HRESULT QueryInterface(REFIID Id, void** ppObject) override;
    ULONG AddRef() override { return IUnknownImp::AddRef(); }
    ULONG Release() override { return IUnknownImp::Release(); }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    MVASK_RESOURCE_STUBS
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    // One for every texture, also when the image has levels.
    DWORD GetLevelCount() override { return 1; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return 0; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return static_cast<D3DTEXTUREFILTERTYPE>(0); }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT AddDirtyRect(RECT const*) override { return 0; }

    virtual HRESULT GetSourceImageInfo(D3DXIMAGE_INFO* pInfo);
    virtual bool IsRenderTexture() const { return false; }
    // Level 0 as width x height 32-bit pixels, rows packed; false when the
    // texture cannot give them.
    virtual bool GetTextureDataARGB(void* pDestination, bool& bOk);
    virtual bool GetTextureDataDXT(void* pDestination, bool& bOk);
    // Applies the sampler state on the unit; only what changed reaches GL
    // unless forced.
    void Update(DXGLTextureState const& State, uint32_t nStage, bool bForce) override;
    // Builds the fill-in image of a bare texture.
    void Upload(CKitGLContext* pContext) override;
    // The filters the texture keeps for itself, which the effects' samplers
    // sample with (the stages' sampler state still replaces them where a
    // texture stage binds the texture). The texture's binding on the active
    // unit is put back.
    void SetOwnFilters(uint32_t nMin, uint32_t nMag, uint32_t nMip);

    // The surface of level 0 is about to be written (not read only).
    virtual void flagWillModify(bool) {}
    // The surface of level 0 was unlocked after writing.
    virtual void SurfaceWritten() {}

    // Keeps the device (which must exist) for the extension questions.
    void Setup(IDirect3DDeviceImp* pDevice, SetupData const& Data);
    // The feature probe; runs once per process (until ResetSystemChecks).
    static void SetupSystemChecks();
    // Forgets the probe's answers, so the next SetupSystemChecks asks again.
    static void ResetSystemChecks();
    GLint d3d2glTexAddress(uint32_t nMode, GLenum nTarget);

    // The stages' view.
    GLenum GetGLTarget() const override { return target; }
    GLuint GetGLName() const override { return name; }
    using BasicTexture::CheckContext;
    void CheckContext() override;
    void UpdateGLTextureMatrix(float const* pMatrix) override { BasicTexture::UpdateGLTextureMatrix(pMatrix); }

    D3DSURFACE_DESC const& GetDesc() const { return levelDesc; }
    IDirect3DSurfaceImp* GetCachedSurface() const { return surface; }
    IDirect3DDeviceImp* GetOwnerDevice() const { return device; }

protected:
    bool CheckExtension(char const* pName) const;
    // Sends the magnification, then the minification and mip filters that
    // differ from those last sent, to the texture bound on the active unit.
    void SendFilters(uint32_t nMag, uint32_t nMin, uint32_t nMip, uint32_t nStage, bool bForce);
    void SelectUnit(uint32_t nStage);
    void doneForStage();

    IDirect3DDeviceImp* device = nullptr;
    D3DSURFACE_DESC levelDesc{};
    IDirect3DSurfaceImp* surface = nullptr;
    bool doubleBuffered = false;
    bool hasMipmaps = false;
    bool compressed = false;
    uint32_t magFilter = kUnknownState;
    uint32_t minFilter = kUnknownState;
    uint32_t mipFilter = kUnknownState;
    float lodBias = -100000.0f;
    uint32_t addressU = kUnknownState;
    uint32_t addressV = kUnknownState;
    bool unitSelected = false;
};
} // namespace Mvask
