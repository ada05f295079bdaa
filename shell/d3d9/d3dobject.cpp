// The emulated Direct3D object.
#include "shell/d3d9/d3dobject.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/preferences.h"

namespace Mvask
{
namespace
{
// Log channel for this file; the cube-map and capability findings below are reported through it
// with info.
Logging d3DObjectLog("code", "d3dobject.cpp", Logging::LEVEL_ERROR);

constexpr HRESULT kFailure = -2020;

// Fixed identity reported for every adapter; only Description and DeviceId change per call in
// GetAdapterIdentifier. snprintf truncates each string to its array and terminates it.
D3DADAPTER_IDENTIFIER9 MakeCheatAdapterIdentifier()
{
    D3DADAPTER_IDENTIFIER9 Identifier{};
    std::snprintf(Identifier.Driver, sizeof Identifier.Driver, "%s", "Mvask Driver");
    std::snprintf(Identifier.Description, sizeof Identifier.Description, "%s", "Mvask Default");
    std::snprintf(Identifier.DeviceName, sizeof Identifier.DeviceName, "%s", "Builtin adapter");
    Identifier.DriverVersion = {1, 0};
    Identifier.VendorId = 1;
    Identifier.DeviceId = 1;
    Identifier.SubSysId = 1;
    Identifier.Revision = 1;
    Identifier.WHQLLevel = 1;
    return Identifier;
}
// Built once at static initialization; GetAdapterIdentifier overwrites its DeviceId on each call,
// so the copy handed out carries the adapter just asked for.
D3DADAPTER_IDENTIFIER9 gCheatAdapterIdentifier = MakeCheatAdapterIdentifier();

// A hidden SDL window with its context, made to ask the driver questions.
class CSDLInfoContext : public CKitGLContext
{
public:
    // Takes over the window and the context: both are destroyed with this object.
    CSDLInfoContext(SDL_Window* pWindow, SDL_GLContext pContext) : CKitGLContext(pWindow, pContext) {}
    ~CSDLInfoContext() override
    {
        // The context is unbound first when it is current, so SDL is not left with a deleted
        // context bound.
        if (SDL_GL_GetCurrentContext() == GetNative())
        {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(GetNative());
        SDL_DestroyWindow(GetWindow());
    }
};

// SDL-backed services: display modes come from SDL display services, while counts and GL contexts
// come straight from SDL.
class CSDLAdapterServices : public CAdapterServices
{
public:
    CSDLAdapterServices() : m_pDisplays(CreateSDLDisplayServices()) {}

    SDisplayMode GetCurrentMode(int32_t nDisplay) const override { return m_pDisplays->GetCurrentMode(nDisplay); }
    std::vector<SDisplayMode> ListModes(int32_t nDisplay) const override { return m_pDisplays->ListModes(nDisplay); }
    int32_t GetDisplayCount() const override
    {
        // Without SDL video there are no displays. SDL_GetNumVideoDisplays returns a negative
        // number on error, which the clamp turns into 0, and counts above kMaxDisplays are cut to
        // that limit.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        {
            return 0;
        }
        return std::clamp(SDL_GetNumVideoDisplays(), 0, IDirect3DImp::kMaxDisplays);
    }
    std::unique_ptr<CKitGLContext> MakeInfoContext(int32_t nDisplay, bool bAccelerated) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        {
            return nullptr;
        }
        // Attributes are reset so settings left by earlier context creation don't shape this one;
        // with bAccelerated false the accelerated attribute is -1, which SDL takes as accepting
        // either kind of visual.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, bAccelerated ? 1 : -1);
        // A hidden 16 by 16 window on the given display is enough to own a context.
        SDL_Window* const pWindow =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED_DISPLAY(nDisplay), SDL_WINDOWPOS_UNDEFINED_DISPLAY(nDisplay),
                             16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (pWindow == nullptr)
        {
            return nullptr;
        }
        SDL_GLContext const pContext = SDL_GL_CreateContext(pWindow);
        if (pContext == nullptr)
        {
            // The window is destroyed here because no CSDLInfoContext exists yet to own it.
            SDL_DestroyWindow(pWindow);
            return nullptr;
        }
        // SDL_GL_CreateContext makes the new context current, so the caller gets it already bound.
        return std::make_unique<CSDLInfoContext>(pWindow, pContext);
    }

private:
    std::unique_ptr<CDisplayServices> m_pDisplays;
};
} // namespace

// Filled by CheckCubeTextures; the flag below tells whether that check has run.
bool gSupportsCubeTextures = false;
bool gCubeTextureSupportChecked = false;

std::unique_ptr<CAdapterServices> CreateSDLAdapterServices()
{
    return std::make_unique<CSDLAdapterServices>();
}

TempContext::~TempContext()
{
    Done();
}

// Done runs first, so a second Make restores what was current before the first one. When
// borrowing, no context is made and m_pContext stays null; Done then only sets the previous
// context back.
HRESULT TempContext::Make(CAdapterServices& Services, int32_t nDisplay, bool bBorrow)
{
    Done();
    m_pPrevious = GetCurrentContext();
    if (bBorrow && m_pPrevious != nullptr)
    {
        m_bBorrowed = true;
        m_bMade = true;
        return 0;
    }
    m_pContext = Services.MakeInfoContext(nDisplay, false);
    if (!m_pContext)
    {
        // m_bMade stays false, so Done and the destructor change nothing.
        return kFailure;
    }
    m_bMade = true;
    SetCurrentContext(m_pContext.get());
    MVASK_GL_ERRORS("post-MakeInfoContext");
    return 0;
}

void TempContext::Done()
{
    if (!m_bMade)
    {
        return;
    }
    // Restoring first means the temporary context is no longer current when its destructor runs,
    // so the destructor does not unbind it and the previous context stays bound.
    SetCurrentContext(m_pPrevious);
    m_pContext.reset();
    m_bMade = false;
    m_bBorrowed = false;
}

// Width, height and refresh rate are copied whatever the depth; only the format depends on it. For
// example, a 1024x768 mode at 16 bits gives R5G6B5 and 0, while one at 15 bits gives
// D3DFMT_UNKNOWN and kFailure.
HRESULT MacModeToD3D(SDisplayMode const& Mode, D3DDISPLAYMODE& Out)
{
    Out.Width = static_cast<UINT>(Mode.m_nWidth);
    Out.Height = static_cast<UINT>(Mode.m_nHeight);
    Out.RefreshRate = static_cast<UINT>(Mode.m_nRefreshRate);
    switch (Mode.m_nBitsPerPixel)
    {
    case 32:
    case 24:
        Out.Format = D3DFMT_X8R8G8B8;
        return 0;
    case 16:
        Out.Format = D3DFMT_R5G6B5;
        return 0;
    case 8:
        Out.Format = D3DFMT_A8;
        return 0;
    default:
        Out.Format = D3DFMT_UNKNOWN;
        return kFailure;
    }
}

// A null services pointer makes this object create and own SDL's services. The display count is
// read once here and stays fixed for the object's life.
IDirect3DImp::IDirect3DImp(CAdapterServices* pServices) : m_pServices(pServices)
{
    if (m_pServices == nullptr)
    {
        m_pOwnServices = CreateSDLAdapterServices();
        m_pServices = m_pOwnServices.get();
    }
    m_nDisplayCount = std::clamp(m_pServices->GetDisplayCount(), 0, kMaxDisplays);
}

IDirect3DImp::~IDirect3DImp() = default;

HRESULT IDirect3DImp::getRendererName(int32_t nDisplay, char* pBuffer, int32_t nLength)
{
    TempContext Context;
    // With a main device, its current context is borrowed; otherwise a hidden context is made and
    // torn down when Context leaves scope.
    HRESULT const nResult = Context.Make(*m_pServices, nDisplay, gMainDevice != nullptr);
    // With nLength of 0 or less nothing is written, but Make's result is still returned.
    if (nResult == 0 && nLength > 0)
    {
        char const* const pName = reinterpret_cast<char const*>(gGL.GetString(GL_RENDERER));
        // The copy is always terminated, also when the name fills the buffer.
        std::snprintf(pBuffer, static_cast<size_t>(nLength), "%s", pName != nullptr ? pName : "");
    }
    return nResult;
}

HRESULT IDirect3DImp::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier)
{
    gCheatAdapterIdentifier.DeviceId = Adapter;
    // A null pIdentifier still counts as success.
    if (pIdentifier == nullptr)
    {
        return 0;
    }
    *pIdentifier = gCheatAdapterIdentifier;
    // The renderer name replaces the fixed description only for an adapter in range whose context
    // could be made.
    if (IsAdapter(Adapter))
    {
        char Name[MAX_DEVICE_IDENTIFIER_STRING];
        if (getRendererName(static_cast<int32_t>(Adapter), Name, sizeof Name) == 0)
        {
            // snprintf terminated Name within its full size, so copying the whole array keeps
            // Description terminated.
            std::memcpy(pIdentifier->Description, Name, sizeof Name);
        }
    }
    return 0;
}

UINT IDirect3DImp::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format)
{
    if (!IsAdapter(Adapter))
    {
        return 0;
    }
    // The cache is kept per adapter and format: a list filtered for one
    // format is no answer for another.
    if (m_nCachedModeAdapter == static_cast<int32_t>(Adapter) && m_eCachedModeFormat == Format)
    {
        return static_cast<UINT>(m_CachedModes.size());
    }
    // The list is read from the services only when the adapter or the format changes; the first
    // call always reads, because the cached adapter starts at -1.
    m_CachedModes = m_pServices->ListModes(static_cast<int32_t>(Adapter));
    m_nCachedModeAdapter = static_cast<int32_t>(Adapter);
    m_eCachedModeFormat = Format;
    // Only modes whose converted format equals the one asked for are kept. For example, modes at
    // 32, 24 and 16 bits asked for X8R8G8B8 keep the first two, a count of 2. Depths without a
    // format convert to D3DFMT_UNKNOWN, so asking for UNKNOWN keeps exactly those modes.
    std::erase_if(m_CachedModes, [Format](SDisplayMode const& Mode) {
        D3DDISPLAYMODE Converted{};
        MacModeToD3D(Mode, Converted);
        return Converted.Format != Format;
    });
    return static_cast<UINT>(m_CachedModes.size());
}

HRESULT IDirect3DImp::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode)
{
    // This call also fills the cache for Adapter and Format, so the index below reads the list
    // just filtered. An adapter out of range gives a count of 0 and so D3DERR_INVALIDCALL.
    UINT const nCount = GetAdapterModeCount(Adapter, Format);
    if (Mode >= nCount || pMode == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    return MacModeToD3D(m_CachedModes[Mode], *pMode);
}

HRESULT IDirect3DImp::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode)
{
    if (!IsAdapter(Adapter) || pMode == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    return MacModeToD3D(m_pServices->GetCurrentMode(static_cast<int32_t>(Adapter)), *pMode);
}

HRESULT IDirect3DImp::CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT BackBufferFormat, BOOL)
{
    // Only the back-buffer format is judged: X8R8G8B8 and R5G6B5 pass whatever the adapter, device
    // type, display format or windowing.
    return BackBufferFormat == D3DFMT_X8R8G8B8 || BackBufferFormat == D3DFMT_R5G6B5 ? 0 : kFailure;
}

HRESULT IDirect3DImp::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE RType,
                                        D3DFORMAT CheckFormat)
{
    switch (RType)
    {
    case D3DRTYPE_TEXTURE:
        if (Usage == D3DUSAGE_RENDERTARGET)
        {
            // Render textures are drawn into as 8-bit RGBA, or as one 32-bit
            // float channel where the driver is Mesa's (whose float targets
            // are known good); no target of 5-bit colour is offered.
            if (CheckFormat == D3DFMT_R32F)
            {
                return CardSettings::me().GetSection() == "CardSettings#mesa" ? 0 : kFailure;
            }
            if (CheckFormat == D3DFMT_X1R5G5B5)
            {
                return kFailure;
            }
        }
        // Other textures, and render targets not decided above, pass only in these four formats;
        // R32F outside a render target fails here.
        return CheckFormat == D3DFMT_A8R8G8B8 || CheckFormat == D3DFMT_X8R8G8B8 || CheckFormat == D3DFMT_X1R5G5B5 ||
                       CheckFormat == D3DFMT_A1R5G5B5
                   ? 0
                   : kFailure;
    case D3DRTYPE_SURFACE:
        // A surface check with this code answers D3DERR_NOTAVAILABLE rather than kFailure.
        if (CheckFormat == MAKEFOURCC('I', 'N', 'S', 'T'))
        {
            return D3DERR_NOTAVAILABLE;
        }
        // Depth-stencil surfaces must be D24S8; any other surface usage passes with any format.
        return Usage == D3DUSAGE_DEPTHSTENCIL && CheckFormat != D3DFMT_D24S8 ? kFailure : 0;
    case D3DRTYPE_CUBETEXTURE:
        // Each call probes again, unless a preference forces the answer; see CheckCubeTextures.
        return CheckCubeTextures(Adapter);
    default:
        return kFailure;
    }
}

HRESULT IDirect3DImp::CheckCubeTextures(UINT Adapter)
{
    // The debug/CubeMapTextures preference overrides the probe: -1 (also the default) probes, 0
    // forces no, and any other value forces yes.
    int32_t nPreference = -1;
    Prefs::me().get("debug", "CubeMapTextures", nPreference, -1, true);
    HRESULT nAnswer = kFailure;
    if (nPreference == -1)
    {
        TempContext Context;
        HRESULT const nMade = Context.Make(*m_pServices, IsAdapter(Adapter) ? static_cast<int32_t>(Adapter) : 0,
                                           gMainDevice != nullptr);
        if (nMade != 0)
        {
            // Without a context the globals are left unchanged and not marked as checked.
            return nMade;
        }
        // A proxy cube map allocates nothing, and GL reports a width of 0 for it when the size and
        // format cannot be supported. GetError then clears any error the proxy call raised, so it
        // does not surface later.
        gGL.TexImage2D(GL_PROXY_TEXTURE_CUBE_MAP, 0, GL_RGBA, 512, 512, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                       nullptr);
        gGL.GetError();
        GLint nWidth = 0;
        gGL.GetTexLevelParameteriv(GL_PROXY_TEXTURE_CUBE_MAP, 0, GL_TEXTURE_WIDTH, &nWidth);
        nAnswer = nWidth > 0 ? 0 : kFailure;
        d3DObjectLog.info("Cube maps are %s", nAnswer == 0 ? "available" : "no good");
    }
    else
    {
        nAnswer = nPreference != 0 ? 0 : kFailure;
        d3DObjectLog.info("Cube maps forced to %s", nAnswer == 0 ? "available" : "no good");
    }
    // Both outcomes are recorded in the globals for code that reads them later.
    gSupportsCubeTextures = nAnswer == 0;
    gCubeTextureSupportChecked = true;
    return nAnswer;
}

HRESULT IDirect3DImp::CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT SurfaceFormat, BOOL,
                                                 D3DMULTISAMPLE_TYPE MultiSampleType, DWORD*)
{
    if (SurfaceFormat != D3DFMT_X8R8G8B8)
    {
        std::fputs("Add handling this surface format to IDirect3DImp::CheckDeviceMultiSampleType()\n", stderr);
        return kFailure;
    }
    // Types above 16 are invalid; any type from 0 to 16 on X8R8G8B8 passes, and pQualityLevels is
    // never written.
    if (MultiSampleType > 16)
    {
        std::fputs("Invalid D3DMULTISAMPLE_TYPE specified in IDirect3DImp::CheckDeviceMultiSampleType()\n", stderr);
        return D3DERR_INVALIDCALL;
    }
    return 0;
}

HRESULT IDirect3DImp::GetDeviceCaps(UINT Adapter, D3DDEVTYPE, D3DCAPS9* pCaps)
{
    if (pCaps == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The context current on entry is bound again on every exit once an information context has
    // been tried below.
    CKitGLContext* const pRemembered = GetCurrentContext();
    *pCaps = D3DCAPS9{};
    pCaps->AdapterOrdinal = Adapter;
    // These starting capability masks are fixed; DevCaps and TextureOpCaps get more bits further
    // down.
    pCaps->DevCaps = 0x14000;
    pCaps->PrimitiveMiscCaps = 0x20;
    pCaps->RasterCaps = 0x1200000;
    pCaps->SrcBlendCaps = 0x12;
    pCaps->DestBlendCaps = 0x22;
    pCaps->ShadeCaps = 0x8;
    pCaps->TextureCaps = 0x4027;
    pCaps->TextureFilterCaps = 0x30000;
    pCaps->LineCaps = 0x2;
    pCaps->VertexProcessingCaps = 0x10;
    pCaps->MaxActiveLights = 8;

    int32_t const nDisplay = IsAdapter(Adapter) ? static_cast<int32_t>(Adapter) : 0;
    // An accelerated context is made only to see whether one can be had, and it is destroyed at
    // once: success reports HAL, failure reports SW.
    pCaps->DeviceType = m_pServices->MakeInfoContext(nDisplay, true) ? D3DDEVTYPE_HAL : D3DDEVTYPE_SW;
    std::unique_ptr<CKitGLContext> pContext = m_pServices->MakeInfoContext(nDisplay, false);
    if (!pContext)
    {
        SetCurrentContext(pRemembered);
        return kFailure;
    }
    SetCurrentContext(pContext.get());
    GLint nClipPlanes = 0;
    gGL.GetIntegerv(GL_MAX_CLIP_PLANES, &nClipPlanes);
    // A negative clip-plane count becomes 0. Texture units are clamped to 0..8, and the
    // debug/MaxSimultaneousTextures preference can override the result.
    pCaps->MaxUserClipPlanes = static_cast<DWORD>(std::max(nClipPlanes, 0));
    GLint nUnits = 0;
    gGL.GetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
    int32_t nTextures = std::clamp(nUnits, 0, 8);
    Prefs::me().get("debug", "MaxSimultaneousTextures", nTextures, nTextures, true);
    pCaps->MaxSimultaneousTextures = static_cast<DWORD>(nTextures);
    d3DObjectLog.info("MaxSimultaneousTextures:%d", nTextures);
    pCaps->MaxTextureWidth = 2048;
    pCaps->MaxTextureHeight = 2048;
    CardSettings Settings;
    // Extensions are read through the unaccelerated context while it is current.
    Settings.askTheSystem(pContext.get());
    if (Settings.checkExtension("GL_ARB_texture_env_dot3"))
    {
        pCaps->TextureOpCaps |= 0x800000;
    }
    if (Settings.checkExtension("GL_EXT_texture_env_add"))
    {
        pCaps->TextureOpCaps |= 0x40;
    }
    // The previous context is bound again before the temporary one is destroyed, as in
    // TempContext::Done.
    SetCurrentContext(pRemembered);
    pContext.reset();

    // These bits and the shader versions are set whatever the driver reported above.
    pCaps->DevCaps |= 0x191300;
    pCaps->VertexShaderVersion = D3DVS_VERSION(1, 1);
    pCaps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    return 0;
}

HRESULT IDirect3DImp::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                   D3DPRESENT_PARAMETERS* pPresentationParameters,
                                   IDirect3DDevice9** ppReturnedDeviceInterface)
{
    if (ppReturnedDeviceInterface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    // A bad adapter or missing parameters give kFailure, with the out pointer already nulled.
    if (!IsAdapter(Adapter) || pPresentationParameters == nullptr)
    {
        return kFailure;
    }
    // Without a window set through SetDeviceWindow, the game device window is made once and kept
    // for later devices.
    if (m_pDeviceWindow == nullptr)
    {
        m_pOwnDeviceWindow = CreateGameDeviceWindow();
        m_pDeviceWindow = m_pOwnDeviceWindow.get();
    }
    auto* const pDevice = new IDirect3DDeviceImp(m_pDeviceWindow, m_pServices);
    D3DCAPS9 Caps{};
    // SetCreation receives the caps that GetDeviceCaps reports for this adapter.
    GetDeviceCaps(Adapter, DeviceType, &Caps);
    pDevice->SetCreation(hFocusWindow, BehaviorFlags, static_cast<int32_t>(Adapter), Caps);
    // A first reset that makes no window or context leaves nothing to draw with.
    if (pDevice->Reset(pPresentationParameters) != 0)
    {
        // On failure the device is released and the out pointer stays null.
        pDevice->Release();
        return kFailure;
    }
    *ppReturnedDeviceInterface = pDevice;
    return 0;
}
} // namespace Mvask

IDirect3D9* Direct3DCreate9(UINT)
{
    // The SDK version argument is ignored; the object takes SDL's services and counts its displays
    // at construction.
    return new Mvask::IDirect3DImp();
}
