// What every emulated texture shares: its GL name and contexts, level 0's description and surface, and the sampler state it applies.
#include "shell/d3d9/texturebase.h"
#include "shell/d3d9/texturefilters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/surface.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/preferences.h"

GUID const IID_IDirect3DBaseTexture9 = {0x580CA87E, 0x1D3C, 0x4D54, {0x99, 0x1D, 0xB7, 0xD3, 0xE3, 0xC2, 0x98, 0xCE}};

namespace Mvask
{
namespace
{
// Errors from failed uploads in CheckContext go to this log.
Logging textureBaseLog("code", "texturebase.cpp", Logging::LEVEL_ERROR);

// Name 0 stands for no texture, so names start at 1.
GLuint gNextTextureName = 1;
// Set by the first SetupSystemChecks, cleared by ResetSystemChecks.
bool gSystemChecksDone = false;

constexpr int32_t kFillInSide = 128;
// The fill-in image once built; later calls return it directly.
uint32_t* gDefaultTexBuf = nullptr;

// Blue with a red cross and a light-blue frame: a texture nobody filled is
// plain to see.
uint32_t const* DefaultImage()
{
    if (gDefaultTexBuf != nullptr)
    {
        return gDefaultTexBuf;
    }
    // Lives for the process, like the flags.
    static std::unique_ptr<uint32_t[]> const Image(new (std::nothrow) uint32_t[kFillInSide * kFillInSide]);
    // The allocation is attempted only once, so after a failure every call answers null and Upload
    // leaves the texture without an image.
    if (!Image)
    {
        return nullptr;
    }
    uint32_t* const p = Image.get();
    for (int32_t i = 0; i < kFillInSide * kFillInSide; ++i)
    {
        p[i] = 0xFF2222FFu;
    }
    // Both diagonals, making the cross.
    for (int32_t r = 0; r < kFillInSide; ++r)
    {
        p[r * kFillInSide + r] = 0xFFFF2222u;
        p[r * kFillInSide + (kFillInSide - 1 - r)] = 0xFFFF2222u;
    }
    // The frame is drawn last, so it covers the ends of the diagonals in the four corners.
    for (int32_t i = 0; i < kFillInSide; ++i)
    {
        p[i] = 0xFF8888FFu;
        p[(kFillInSide - 1) * kFillInSide + i] = 0xFF8888FFu;
        p[i * kFillInSide] = 0xFF8888FFu;
        p[i * kFillInSide + kFillInSide - 1] = 0xFF8888FFu;
    }
    gDefaultTexBuf = p;
    return p;
}
} // namespace

GLenum gClientStorage = 0;
GLenum glStoreHint = 0;
GLenum gAutoMipmaps = 0;
int32_t gTextureCompressionSupported = 0;
int32_t gDXTSupported = 0;
int32_t gFramebufferObjectsSupported = 0;

BasicTexture::~BasicTexture()
{
    // Nothing to delete for a texture that never got a name.
    if (name == 0)
    {
        return;
    }
    // All the kit's contexts share their objects: deleting the name in the
    // current one deletes it everywhere. Without a current context there is
    // nothing left to delete it in.
    if (GetCurrentContext() != nullptr)
    {
        gGL.DeleteTextures(1, &name);
    }
    name = 0;
}

void BasicTexture::MakeName()
{
    // A texture keeps its first name for life; repeated calls hand out nothing.
    if (name == 0)
    {
        name = gNextTextureName++;
    }
}

int32_t BasicTexture::CalcPowerTwoSize(int32_t n)
{
    if (n <= 0)
    {
        return 0;
    }
    int32_t nPower = 1;
    // Doubling stops at 1 << 30 so the int never overflows: n = 100 gives 128, n = 128 gives 128,
    // and anything above 1 << 30 gives 1 << 30.
    while (nPower < n && nPower < (1 << 30))
    {
        nPower <<= 1;
    }
    return nPower;
}

bool BasicTexture::IsNonPowerOf2TextureAvailable()
{
    // Read from the process-wide card settings, not from any surface's context.
    return CardSettings::me().get("GL_ARB_texture_non_power_of_two");
}

bool BasicTexture::CheckContext(CKitGLContext* pContext, bool bCreate)
{
    // A known context only needs preparing; the base PrepareForUse does nothing.
    if (contexts.IsKnown(pContext))
    {
        PrepareForUse(pContext);
        return true;
    }
    if (!bCreate)
    {
        return false;
    }
    try
    {
        // The base Upload always throws, so a plain BasicTexture never gets a context registered.
        Upload(pContext);
    }
    catch (std::exception const& Exception)
    {
        textureBaseLog.error(Exception);
        return false;
    }
    contexts.Put(pContext, -1);
    return true;
}

void BasicTexture::UpdateGLTextureMatrix(float const* pCustomMatrix)
{
    // Column-major matrix scaling s and t only.
    float const Scale[16] = {sScale, 0, 0, 0, 0, tScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gGL.MatrixMode(GL_TEXTURE);
    if (pCustomMatrix == nullptr)
    {
        gGL.LoadMatrixf(Scale);
    }
    else
    {
        // The custom matrix times the scale: coordinates are scaled first, then transformed by the
        // custom matrix.
        gGL.LoadMatrixf(pCustomMatrix);
        gGL.MultMatrixf(Scale);
    }
    // Ends in modelview mode whichever branch ran.
    gGL.MatrixMode(GL_MODELVIEW);
    CountGLCall(pCustomMatrix == nullptr ? "UpdateGLTextureMatrix" : "UpdateGLTextureMatrix(customMatrix)");
}

void BasicTexture::Upload(CKitGLContext*)
{
    throw std::logic_error("upload() Not supported");
}

void BasicTexture::PrepareForUse(CKitGLContext*)
{
}

ID3DXTextureImp::ID3DXTextureImp()
{
    // The defaults match the fill-in image Upload builds.
    levelDesc.Format = D3DFMT_A8R8G8B8;
    levelDesc.Width = 128;
    levelDesc.Height = 128;
}

ID3DXTextureImp::~ID3DXTextureImp()
{
    if (surface != nullptr)
    {
        // The surface may be held elsewhere: it must not name a dead texture.
        if (surface->GetTexture() == this)
        {
            surface->SetTexture(nullptr);
        }
        // Drops the reference the texture has kept since creating the surface in GetSurfaceLevel.
        surface->Release();
        surface = nullptr;
    }
}

HRESULT ID3DXTextureImp::QueryInterface(REFIID Id, void** ppObject)
{
    // Only the base-texture identity fills ppObject, adding a reference for the caller.
    if (ppObject != nullptr && std::memcmp(&Id, &IID_IDirect3DBaseTexture9, sizeof(GUID)) == 0)
    {
        AddRef();
        *ppObject = static_cast<IDirect3DBaseTexture9*>(this);
    }
    return 0;
}

HRESULT ID3DXTextureImp::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = D3DSURFACE_DESC{};
    if (Level != 0)
    {
        return kKitFailure;
    }
    *pDesc = levelDesc;
    return 0;
}

HRESULT ID3DXTextureImp::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (Level != 0 || ppSurfaceLevel == nullptr)
    {
        return kKitFailure;
    }
    // Built on first request with the level's description; the surface names its texture without
    // holding a reference, so the two do not hold each other.
    if (surface == nullptr)
    {
        surface = new IDirect3DSurfaceImp(IDirect3DSurfaceImp::kTextureLevel);
        surface->SetDesc(levelDesc);
        surface->SetTexture(this);
    }
    // Each call gives the caller a reference of its own to release.
    surface->AddRef();
    *ppSurfaceLevel = surface;
    return 0;
}

HRESULT ID3DXTextureImp::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags)
{
    IDirect3DSurface9* pSurface = nullptr;
    HRESULT const nResult = GetSurfaceLevel(Level, &pSurface);
    if (nResult != 0)
    {
        return nResult;
    }
    HRESULT const nLocked = pSurface->LockRect(pLockedRect, pRect, Flags);
    // The texture keeps its own reference: the one just taken goes back.
    pSurface->Release();
    return nLocked;
}

HRESULT ID3DXTextureImp::UnlockRect(UINT Level)
{
    IDirect3DSurface9* pSurface = nullptr;
    HRESULT const nResult = GetSurfaceLevel(Level, &pSurface);
    if (nResult != 0)
    {
        return nResult;
    }
    HRESULT const nUnlocked = pSurface->UnlockRect();
    pSurface->Release();
    return nUnlocked;
}

HRESULT ID3DXTextureImp::GetSourceImageInfo(D3DXIMAGE_INFO* pInfo)
{
    if (pInfo == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pInfo->Width = levelDesc.Width;
    pInfo->Height = levelDesc.Height;
    pInfo->Depth = 1;
    // No mip levels and a fixed BMP file format are reported, whatever the texture came from.
    pInfo->MipLevels = 0;
    pInfo->Format = levelDesc.Format;
    pInfo->ResourceType = D3DRTYPE_TEXTURE;
    pInfo->ImageFileFormat = D3DXIFF_BMP;
    return 0;
}

bool ID3DXTextureImp::GetTextureDataARGB(void*, bool& bOk)
{
    // The base texture has no pixels to give, so locking a render-texture level over it fails.
    bOk = false;
    return false;
}

bool ID3DXTextureImp::GetTextureDataDXT(void*, bool& bOk)
{
    bOk = false;
    return false;
}

void ID3DXTextureImp::Setup(IDirect3DDeviceImp* pDevice, SetupData const&)
{
    if (pDevice == nullptr)
    {
        // A null device is refused here, since CheckExtension answers false for every name without
        // one.
        throw std::runtime_error("texture set up without a device");
    }
    device = pDevice;
}

void ID3DXTextureImp::SetupSystemChecks()
{
    if (gSystemChecksDone)
    {
        return;
    }
    // Marked done before the preference is read, so a disabled probe is not repeated until
    // ResetSystemChecks.
    gSystemChecksDone = true;
    int32_t nExtra = 1;
    Prefs::me().get("debug", "ExtraRenderStuff", nExtra, 1, true);
    // A value of 0 skips all probing and every feature flag stays 0.
    if (nExtra == 0)
    {
        return;
    }
    static Logging info("code", "texturebase.cpp#features", Logging::LEVEL_ERROR);
    CardSettings& Settings = CardSettings::me();
    if (Settings.get("GL_SGIS_generate_mipmap"))
    {
        gAutoMipmaps = GL_GENERATE_MIPMAP;
        info.info("GL_SGIS_generate_mipmap");
    }
    // OpenGL 1.4 has mipmap generation in its core, so the version alone sets the same flag.
    if (openGLVersion >= 1.4f)
    {
        gAutoMipmaps = GL_GENERATE_MIPMAP;
        info.info("GL_GENERATE_MIPMAP");
    }
    if (Settings.get("GL_ARB_texture_compression"))
    {
        gTextureCompressionSupported = 1;
        info.info("GL_ARB_texture_compression");
    }
    if (Settings.get("GL_EXT_texture_compression_s3tc"))
    {
        gDXTSupported = 1;
        info.info("GL_EXT_texture_compression_s3tc");
    }
    if (Settings.get("GL_EXT_framebuffer_object"))
    {
        gFramebufferObjectsSupported = 1;
        info.info("GL_EXT_framebuffer_object");
    }
}

void ID3DXTextureImp::ResetSystemChecks()
{
    gSystemChecksDone = false;
    gClientStorage = 0;
    glStoreHint = 0;
    gAutoMipmaps = 0;
    gTextureCompressionSupported = 0;
    gDXTSupported = 0;
    gFramebufferObjectsSupported = 0;
}

bool ID3DXTextureImp::CheckExtension(char const* pName) const
{
    return device != nullptr && device->GetDrawing().CheckExtension(pName);
}

GLint ID3DXTextureImp::d3d2glTexAddress(uint32_t nMode, GLenum nTarget)
{
    // Rectangle textures are always clamped to the edge, whatever the mode.
    if (nTarget == GL_TEXTURE_RECTANGLE_ARB)
    {
        return GL_CLAMP_TO_EDGE;
    }
    switch (nMode)
    {
    case D3DTADDRESS_WRAP:
        return GL_REPEAT;
    case D3DTADDRESS_MIRROR:
        // Mirroring falls back to plain repeat when the extension is missing.
        return CheckExtension("GL_ARB_texture_mirrored_repeat") ? GL_MIRRORED_REPEAT_ARB : GL_REPEAT;
    default:
        // Clamp, border and any other mode all become clamp to edge.
        return GL_CLAMP_TO_EDGE;
    }
}

void ID3DXTextureImp::SelectUnit(uint32_t nStage)
{
    // The active unit is switched only once per pass; Update clears the flag at its start.
    if (!unitSelected)
    {
        gGL.ActiveTexture(GL_TEXTURE0 + nStage);
        unitSelected = true;
    }
}

void ID3DXTextureImp::doneForStage()
{
    // Unit 0 is made active again only when this pass switched away from it.
    if (unitSelected)
    {
        gGL.ActiveTexture(GL_TEXTURE0);
        CountGLCall("ID3DXTextureImp::doneForStage");
    }
}

namespace
{
GLint MinificationFilter(uint32_t nMin, uint32_t nMip)
{
    // Any minification filter other than point counts as linear.
    bool const bPoint = nMin == D3DTEXF_POINT;
    switch (nMip)
    {
    case D3DTEXF_NONE:
        return bPoint ? GL_NEAREST : GL_LINEAR;
    case D3DTEXF_POINT:
        return bPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
        return bPoint ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    // An unknown mip filter gives trilinear filtering.
    default:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
}
} // namespace

void ID3DXTextureImp::SendFilters(uint32_t nMag, uint32_t nMin, uint32_t nMip, uint32_t nStage, bool bForce)
{
    if (nMag != magFilter || bForce)
    {
        magFilter = nMag;
        SelectUnit(nStage);
        // Only point gives nearest; linear, anisotropic and any other value magnify linearly.
        gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    }
    if (nMin != minFilter || nMip != mipFilter || bForce)
    {
        minFilter = nMin;
        mipFilter = nMip;
        SelectUnit(nStage);
        bool bLevels = false;
        // Rectangle textures never use mip levels.
        if (target != GL_TEXTURE_RECTANGLE_ARB)
        {
            bLevels = hasMipmaps;
            // Without levels of its own, an uncompressed texture may still have GL generating
            // them; the bound texture is asked only when the generation feature was found.
            if (!bLevels && !compressed && gAutoMipmaps != 0)
            {
                GLint nGenerate = 0;
                gGL.GetTexParameteriv(target, GL_GENERATE_MIPMAP, &nGenerate);
                bLevels = nGenerate == 1;
            }
        }
        // Without levels the mip filter drops to none, so no mipmapped minification filter is
        // sent.
        uint32_t const nLevelFilter = bLevels ? mipFilter : static_cast<uint32_t>(D3DTEXF_NONE);
        // A minification filter of 0 borrows the magnification filter: min 0, mag point and no
        // levels give GL_NEAREST; min linear and mip point with levels give
        // GL_LINEAR_MIPMAP_NEAREST.
        uint32_t const nMinification = minFilter == 0 ? magFilter : minFilter;
        gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, MinificationFilter(nMinification, nLevelFilter));
    }
}

void ID3DXTextureImp::SetOwnFilters(uint32_t nMin, uint32_t nMag, uint32_t nMip)
{
    // May upload the texture into the current context first.
    CheckContext();
    // Nothing to set on a texture without a name, such as one whose fill-in image could not be
    // built.
    if (name == 0)
    {
        return;
    }
    // The binding queried must match the target so that the right texture is rebound afterwards.
    GLenum const nBinding = target == GL_TEXTURE_CUBE_MAP          ? GL_TEXTURE_BINDING_CUBE_MAP
                            : target == GL_TEXTURE_3D              ? GL_TEXTURE_BINDING_3D
                            : target == GL_TEXTURE_RECTANGLE_ARB   ? GL_TEXTURE_BINDING_RECTANGLE_ARB
                                                                   : GL_TEXTURE_BINDING_2D;
    GLint nBound = 0;
    gGL.GetIntegerv(nBinding, &nBound);
    gGL.BindTexture(target, name);
    // The unit is the active one already.
    unitSelected = true;
    // Not forced, so values already sent are skipped; these cached filters are the same ones
    // Update compares against.
    SendFilters(nMag, nMin, nMip, 0, false);
    unitSelected = false;
    gGL.BindTexture(target, static_cast<GLuint>(nBound));
}

bool SetTextureFilters(IDirect3DBaseTexture9* pTexture, D3DTEXTUREFILTERTYPE eMin, D3DTEXTUREFILTERTYPE eMag,
                       D3DTEXTUREFILTERTYPE eMip)
{
    // False for any texture that is not one of these.
    auto* const pImp = dynamic_cast<ID3DXTextureImp*>(pTexture);
    if (pImp == nullptr)
    {
        return false;
    }
    pImp->SetOwnFilters(eMin, eMag, eMip);
    return true;
}

void ID3DXTextureImp::Update(DXGLTextureState const& State, uint32_t nStage, bool bForce)
{
    // Each pass starts without having switched the unit.
    unitSelected = false;
    SendFilters(State.magFilter, State.minFilter, State.mipFilter, nStage, bForce);
    // A NaN is never equal, so it is always sent.
    if (!(State.mipLODBias == lodBias) || bForce)
    {
        // Stored even without the extension, so the same bias is not tried again. The bias goes
        // through the texture environment, so it belongs to the unit rather than to the texture.
        lodBias = State.mipLODBias;
        if (CheckExtension("GL_EXT_texture_lod_bias"))
        {
            SelectUnit(nStage);
            gGL.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, lodBias);
        }
    }
    if (State.addressU != addressU || State.addressV != addressV || bForce)
    {
        addressU = State.addressU;
        addressV = State.addressV;
        SelectUnit(nStage);
        // Set on the texture bound to the unit, with the rectangle rule of d3d2glTexAddress.
        gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, d3d2glTexAddress(addressU, target));
        gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, d3d2glTexAddress(addressV, target));
    }
    doneForStage();
}

void ID3DXTextureImp::Upload(CKitGLContext*)
{
    // The description takes the fill-in size before the image is fetched, so it reports 128 by 128
    // even when no image could be built.
    levelDesc.Width = kFillInSide;
    levelDesc.Height = kFillInSide;
    levelDesc.Format = D3DFMT_A8R8G8B8;
    uint32_t const* const pImage = DefaultImage();
    if (pImage == nullptr)
    {
        return;
    }
    // A name is made only when there is an image to put in it.
    MakeName();
    gGL.BindTexture(target, name);
    // With MAX_LEVEL 0 the single level is complete without mipmaps.
    gGL.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    // Row length 0 reads the rows packed at the given width.
    gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    MVASK_GL_ERRORS("prep new");
    // BGRA with 8_8_8_8_REV reads each 32-bit value as A, R, G, B from high byte to low, the
    // layout of A8R8G8B8.
    gGL.TexImage2D(target, 0, GL_RGBA, kFillInSide, kFillInSide, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pImage);
    MVASK_GL_ERRORS("glTexImage2D");
}

void ID3DXTextureImp::CheckContext()
{
    // Creation is always allowed, so the first use in a new context uploads.
    BasicTexture::CheckContext(GetCurrentContext(), true);
}
} // namespace Mvask
