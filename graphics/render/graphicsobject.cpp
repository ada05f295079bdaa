// The rendering engine's graphics object: device creation, the frame, baseline states, gamma and the lost device.
#include "graphics/render/graphicsobject.h"

#include <algorithm>
#include <sstream>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "graphics/models/skinnedmesh.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"
#include "graphics/render/primitives.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/text/bitmapfont.h"
#include "port/platform/timing.h"
#include "port/platform/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/desktop/sdlbackend.h"

int32_t nRendered2dObjects = 0;
int32_t nRenderedObjects = 0;

// Set as construction starts; the destructor clears it only while it still points at that object.
CGraphicsObject* CGraphicsObject::_pGraphics = nullptr;

namespace
{
// The well-known Direct3D present flag that discards the depth-stencil contents after each
// present; it is set in the present parameters.
constexpr DWORD PRESENT_FLAG_DISCARD_DEPTHSTENCIL = 0x2;
// The well-known gamma flag that asks for the ramp to be calibrated; it is passed to SetGammaRamp.
constexpr DWORD GAMMA_CALIBRATE = 0x1;
// Alpha FF with zero red, green and blue in ARGB order: the clear colour of ClearScene.
constexpr DWORD OPAQUE_BLACK = 0xFF000000u;
// Colour and depth buffers must leave this much video memory (in MB) free.
constexpr int32_t FREE_VIDEO_MEMORY = 59;
// In milliseconds, as Sleep takes them: the pause before the fullscreen retry in CreateDevice, and
// the pause when CheckDevice first finds the device unusable.
constexpr uint32_t NO_DEVICE_RETRY_WAIT = 100;
constexpr uint32_t LOST_DEVICE_WAIT = 1000;
char const* const NO_MEMORY_FOR_MULTISAMPLING =
    "Multisampling disabled because your graphics card doesn't have enough memory.";

// Each message carries this file, the line of the Log call inside the helper and the channel key;
// KernelLog gives progress messages and ErrorLog gives failures.
CLogStream KernelLog()
{
    return Log(__FILE__, __LINE__, KernelRelease.GetKey());
}

CLogStream ErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// Drops the result of SetTextureStageState, so a stage state the device refuses goes unnoticed by
// every caller.
void SetStage(IDirect3DDevice9* pDevice, DWORD nStage, D3DTEXTURESTAGESTATETYPE eType, DWORD nValue)
{
    pDevice->SetTextureStageState(nStage, eType, nValue);
}

// The shell shows the cursor image of the device over the game view.
bool ShowCursorInGameView(uint8_t const* pRGBA, int32_t nWidth, int32_t nHeight, int32_t nHotX, int32_t nHotY)
{
    // Only the SDL backend can show the device's cursor image. Any other backend, or a show that
    // fails, answers false to the device.
    auto* const pBackend = dynamic_cast<Mvask::CSDLBackend*>(&AccessPlatformBackend());
    return pBackend != nullptr && pBackend->ShowDeviceCursor(pRGBA, nWidth, nHeight, nHotX, nHotY);
}
} // namespace

CGraphicsObject::CGraphicsObject(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings)
    : m_hWindow(hWindow),
      m_pDirect3D(pDirect3D),
      m_Resolution(Settings.GetSizePoint()),
      m_bFullscreen(Settings.IsFullscreen()),
      m_pSettings(&Settings)
{
    // Set before anything else is built, so that code reached during construction already finds
    // this object.
    _pGraphics = this;
    pGraphics = this;
    // The roots and the main window are made at the settings' size first, so they exist even when
    // there is no Direct3D and the constructor returns below; they are rebuilt once the resolution
    // is chosen.
    CVector2<unsigned short> const Screen(static_cast<unsigned short>(m_Resolution.x),
                                          static_cast<unsigned short>(m_Resolution.y));
    m_p2dRoot = std::make_unique<C2dObject>(Screen);
    m_pAlwaysInFrontRoot = std::make_unique<C2dObject>(Screen);
    m_pMainWindow = std::make_unique<CDisplayWindow>(CVector2<int>(m_Resolution.x, m_Resolution.y));
    if (m_pDirect3D == nullptr)
    {
        ErrorLog() << "Direct3D could not be created.";
        return;
    }
    KernelLog() << "Direct3D Created";
    m_nAdapter = static_cast<uint32_t>(Settings.GetAdapter());
    // The settings' resolution list is rebuilt from the 32-bit modes that the adapter enumerates.
    Settings.ClearResolutions();
    UINT const nModes = m_pDirect3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < nModes; ++i)
    {
        D3DDISPLAYMODE Mode{};
        if (m_pDirect3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &Mode) != 0)
        {
            continue;
        }
        // A refresh rate of 0 is the adapter default and does not count as slow. For example,
        // 1024x768 at 50 Hz is dropped as slow, and 1280x720 at 60 Hz is dropped for its height.
        bool const bSlow = Mode.RefreshRate >= 1 && Mode.RefreshRate < 60;
        if (!bSlow && Mode.Width >= 1024 && Mode.Height >= 768)
        {
            Settings.AddResolution(static_cast<int32_t>(Mode.Width), static_cast<int32_t>(Mode.Height),
                                   static_cast<int32_t>(Mode.RefreshRate));
        }
    }
    // The listed mode that FindBestResolution picks for the requested size. Reassigning the roots
    // and the window destroys those made at the earlier size.
    m_Resolution = Settings.FindBestResolution(Settings.GetSizePoint());
    CVector2<unsigned short> const ScreenSize(static_cast<unsigned short>(m_Resolution.x),
                                              static_cast<unsigned short>(m_Resolution.y));
    m_p2dRoot = std::make_unique<C2dObject>(ScreenSize);
    m_pAlwaysInFrontRoot = std::make_unique<C2dObject>(ScreenSize);
    m_pMainWindow = std::make_unique<CDisplayWindow>(CVector2<int>(m_Resolution.x, m_Resolution.y));
    // The parameters must be filled before CreateDevice, which passes them and may rewrite their
    // size and refresh rate on its fullscreen retry.
    FillPresentParameters();
    CreateDevice();
    // Without a device the object keeps its roots and window; Create checks HasDevice and discards
    // it.
    if (m_pDevice == nullptr)
    {
        return;
    }
    // Takes the back-buffer and depth-stencil references and gives the device to the texture
    // handler before any state or texture is set.
    OnResetDevice();
    m_TextureHandler.SetDevice(m_pDevice);
    ResetStates();
    D3DXCreateEffectPool(&m_pEffectPool);
    if (Settings.UseShadows())
    {
        CreateShadowTextures();
        // CreateShadowTextures sets m_bShadowsAvailable. When the shadow map cannot be made, the
        // setting itself is switched off.
        if (!m_bShadowsAvailable)
        {
            Settings.UseShadows(false);
        }
    }
    // The setting is divided by 50, so 50 gives 1.0, the identity ramp, and 25 gives 0.5.
    SetGamma(Settings.GetGamma() / 50.0f);
    // World and view start as identity until a pass sets its own. The viewport covers the whole
    // chosen resolution with depth from 0 to 1.
    CMatrix4<float> const Identity;
    m_pDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX const*>(Identity.GetElements()));
    m_pDevice->SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(Identity.GetElements()));
    D3DVIEWPORT9 const Viewport{0, 0, static_cast<DWORD>(m_Resolution.x), static_cast<DWORD>(m_Resolution.y), 0.0f,
                                1.0f};
    m_pDevice->SetViewport(&Viewport);
    // An empty frame, cleared to black, is presented straight away, so the first frame shown is
    // black.
    BeginScene(true);
    EndScene();
    PresentScene();
}

void CGraphicsObject::FillPresentParameters()
{
    D3DPRESENT_PARAMETERS& P = m_PresentParameters;
    // Starts from all zeros, so every field not set below is 0, such as the windowed refresh rate
    // and the multisample quality.
    P = D3DPRESENT_PARAMETERS{};
    P.hDeviceWindow = m_hWindow;
    if (m_bFullscreen)
    {
        P.Windowed = 0;
        P.BackBufferWidth = static_cast<UINT>(m_Resolution.x);
        P.BackBufferHeight = static_cast<UINT>(m_Resolution.y);
        P.FullScreen_RefreshRateInHz = static_cast<UINT>(m_pSettings->GetRefreshRate());
    }
    else
    {
        // The emulated device opens its window at the back buffer's size, so
        // a window gets the screen size too; the refresh rate stays the default.
        P.Windowed = 1;
        P.BackBufferWidth = static_cast<UINT>(m_Resolution.x);
        P.BackBufferHeight = static_cast<UINT>(m_Resolution.y);
    }
    P.BackBufferFormat = D3DFMT_A8R8G8B8;
    P.BackBufferCount = 1;
    P.SwapEffect = D3DSWAPEFFECT_DISCARD;
    P.EnableAutoDepthStencil = 1;
    P.AutoDepthStencilFormat = D3DFMT_D24S8;
    P.Flags = PRESENT_FLAG_DISCARD_DEPTHSTENCIL;
    // With vsync, each present waits for one retrace; without it, the present is immediate.
    P.PresentationInterval = m_pSettings->GetVSync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    // The answer is 0 or a count from 2 to 16. It is cast directly because the Direct3D
    // multisample enumerators equal their sample counts.
    int32_t const nSamples = ChooseMultisampling(*m_pSettings, m_Resolution.x, m_Resolution.y);
    P.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(nSamples);
}

int32_t CGraphicsObject::ChooseMultisampling(CGraphicsSettings const& Settings, int32_t nWidth, int32_t nHeight)
{
    // The value asked for; the hardware table is consulted on the way down.
    int32_t const nLevel = Settings.GetMultisampling() > 1 ? Settings.GetMultisampling() : 0;
    if (nLevel == 0)
    {
        KernelLog() << "Not using multisampling.";
        return 0;
    }
    // Video memory in MB, as the settings report it.
    int32_t const nMegs = Settings.GetVideoMemory();
    int32_t nWorkable = nLevel;
    // 64-bit: a large screen times 16 samples does not fit in 32 bits.
    for (; nWorkable > 1; --nWorkable)
    {
        // The MB of one buffer at 4 bytes a sample: samples × width × height / 262144. This is
        // doubled for colour plus depth. Example at 1920x1080 with 96 MB: 4 samples cost 31 × 2 =
        // 62, leaving 34; 3 samples cost 46, leaving 50; 2 samples cost 30, leaving 66, which is
        // over 59, so 2 is kept.
        int64_t const nCost = static_cast<int64_t>(nWorkable) * nWidth * nHeight / 262144;
        if (nMegs - 2 * nCost > FREE_VIDEO_MEMORY)
        {
            break;
        }
    }
    // The loop ends at 1 only when even 2 samples would leave too little memory.
    if (nWorkable < 2)
    {
        KernelLog() << NO_MEMORY_FOR_MULTISAMPLING;
        return 0;
    }
    // From the level that memory allows, this walks down to the first one the hardware table marks
    // as supported. The table's index 0 holds 2 samples.
    for (int32_t nSamples = nWorkable; nSamples >= 2; --nSamples)
    {
        if (CGraphicsSettings::GetMultisampling(nSamples - 2).bSupported)
        {
            if (nSamples != nLevel)
            {
                KernelLog() << "Multisampling level was lowered because your graphics card doesn't have enough "
                               "memory.";
            }
            KernelLog() << "Using multisampling: " << nSamples;
            return nSamples;
        }
    }
    // No level from 2 up to the affordable one is supported.
    KernelLog() << NO_MEMORY_FOR_MULTISAMPLING;
    return 0;
}

void CGraphicsObject::CreateDevice()
{
    // The setting is passed as the behaviour flags just as it is. The log reads hardware only for
    // that exact flag value, and software for anything else.
    DWORD const nBehaviour = static_cast<DWORD>(m_pSettings->GetVertexProcessing());
    std::ostringstream Text;
    Text << (nBehaviour == D3DCREATE_HARDWARE_VERTEXPROCESSING
                 ? "Creating device with: D3DCREATE_HARDWARE_VERTEXPROCESSING\n"
                 : "Creating device with: D3DCREATE_SOFTWARE_VERTEXPROCESSING\n");
    if (m_bFullscreen)
    {
        Text << "\tFullscreen=yes\n\tRefreshRate=" << m_PresentParameters.FullScreen_RefreshRateInHz << "\n";
    }
    else
    {
        Text << "\tFullscreen=no\n";
    }
    Text << "\tResolution=" << m_Resolution.x << "x" << m_Resolution.y << "\n";
    KernelLog() << Text.str();
    HRESULT Result =
        m_pDirect3D->CreateDevice(m_nAdapter, D3DDEVTYPE_HAL, m_hWindow, nBehaviour, &m_PresentParameters, &m_pDevice);
    // Only a fullscreen failure is retried, at the adapter's current mode and the default refresh
    // rate. The settings take the desktop size whether or not the retry succeeds.
    if (Result != 0 && m_bFullscreen)
    {
        m_pDevice = nullptr;
        // The layer's system metrics know no screen size; the adapter's current mode is the desktop.
        D3DDISPLAYMODE Desktop{};
        m_pDirect3D->GetAdapterDisplayMode(m_nAdapter, &Desktop);
        auto const nDesktopWidth = static_cast<int32_t>(Desktop.Width);
        auto const nDesktopHeight = static_cast<int32_t>(Desktop.Height);
        KernelLog() << "Failed!  Trying desktop resolution: " << nDesktopWidth << "x" << nDesktopHeight
                    << "  and default refresh.";
        ErrorLog() << "Failed!  Trying desktop resolution and default refresh!";
        Sleep(NO_DEVICE_RETRY_WAIT);
        m_PresentParameters.BackBufferWidth = static_cast<UINT>(nDesktopWidth);
        m_PresentParameters.BackBufferHeight = static_cast<UINT>(nDesktopHeight);
        m_PresentParameters.FullScreen_RefreshRateInHz = 0;
        m_Resolution = CPoint<int>(nDesktopWidth, nDesktopHeight);
        Result = m_pDirect3D->CreateDevice(m_nAdapter, D3DDEVTYPE_HAL, m_hWindow, nBehaviour, &m_PresentParameters,
                                           &m_pDevice);
        m_pSettings->SetSize(m_Resolution);
    }
    // A final failure leaves m_pDevice null, which HasDevice, the constructor and every drawing
    // method test.
    if (Result != 0)
    {
        m_pDevice = nullptr;
        ErrorLog() << "The graphics device could not be created.";
        return;
    }
    KernelLog() << "Done creating device.\n";
    // A fullscreen refresh rate that worked is written back. A rate of 0, in windowed mode or
    // after the retry, leaves the setting alone.
    if (m_PresentParameters.FullScreen_RefreshRateInHz != 0)
    {
        m_pSettings->SetRefreshRate(static_cast<int32_t>(m_PresentParameters.FullScreen_RefreshRateInHz));
    }
    // Only the emulated device hands its cursor image to the shell; any other device is left
    // alone.
    if (auto* const pEmulated = dynamic_cast<Mvask::IDirect3DDeviceImp*>(m_pDevice))
    {
        pEmulated->SetCursorSink(&ShowCursorInGameView);
    }
}

std::unique_ptr<CGraphicsObject> CGraphicsObject::Create(HWND hWindow, CGraphicsSettings& Settings)
{
    // Direct3DCreate9 may answer null. The constructor then logs the failure, no device is made,
    // and the overload below discards the object.
    return Create(Direct3DCreate9(32), hWindow, Settings);
}

std::unique_ptr<CGraphicsObject> CGraphicsObject::Create(IDirect3D9* pDirect3D, HWND hWindow,
                                                         CGraphicsSettings& Settings)
{
    auto pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, hWindow, Settings);
    if (!pGraphics->HasDevice())
    {
        // The object, and with it the device and Direct3D, is released before the message box is
        // shown.
        pGraphics.reset();
        MessageBoxA(nullptr, "Failed to create a graphics device.\nExiting.", "Error", 0);
    }
    return pGraphics;
}

CGraphicsObject::~CGraphicsObject()
{
    // Objects first: a sprite gives its texture reference back to its type.
    for (C2dObject* pObject : m_Owned2dObjects)
    {
        delete pObject;
    }
    m_Owned2dObjects.clear();
    // Deferred deletions still pending are deleted here, even if their pick never came.
    for (CGraphicalObject* pObject : m_DeferredDeletions)
    {
        delete pObject;
    }
    m_DeferredDeletions.clear();
    for (CDisplayWindow* pWindow : m_DisplayWindows)
    {
        delete pWindow;
    }
    m_DisplayWindows.clear();
    for (CLight* pLight : m_Lights)
    {
        delete pLight;
    }
    m_Lights.clear();
    // Each table's entries are deleted before the table is emptied, so no table is left holding
    // deleted pointers.
    m_Fonts.ForEach([](CLostDeviceInterface* pFont) { delete pFont; });
    m_BitmapFonts.ForEach([](CBitmapFont* pFont) { delete pFont; });
    m_BitmapFonts = {};
    m_2dTypes.ForEach([](C2dObjectType* pType) { delete pType; });
    m_3dTypes.ForEach([](C3dObjectType* pType) { delete pType; });
    m_LightTypes.ForEach([](CLightType* pType) { delete pType; });
    m_Fonts = {};
    m_2dTypes = {};
    m_3dTypes = {};
    m_LightTypes = {};
    // Whatever the texture handler still holds once the types are gone is logged before ClearAll.
    Log(__FILE__, __LINE__, ApplicationDebug.GetKey()) << "Textures still loaded when Graphics exists:\n";
    m_TextureHandler.OutputTextureInfo();
    m_TextureHandler.ClearAll();
    // Everything taken from the device is released first: the shadow map, the surface references,
    // the effects and the pool. The device goes after them, and Direct3D last.
    ReleaseShadowTextures();
    OnLostDevice();
    m_EffectHandler.ReleaseAll();
    ReleaseInterface(m_pEffectPool);
    ReleaseInterface(m_pDevice);
    ReleaseInterface(m_pDirect3D);
    // Cleared only while it still names this object.
    if (_pGraphics == this)
    {
        _pGraphics = nullptr;
    }
}

bool CGraphicsObject::IsDeviceOK() const
{
    return m_pDevice != nullptr && m_bDeviceUsable;
}

bool CGraphicsObject::IsCompressedTextureFormatOk(D3DFORMAT eFormat)
{
    D3DDISPLAYMODE Mode{};
    // Checks against adapter 0's current display format. Without Direct3D, or when the mode cannot
    // be read, the answer is false.
    if (m_pDirect3D == nullptr || m_pDirect3D->GetAdapterDisplayMode(0, &Mode) != 0)
    {
        return false;
    }
    return m_pDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, Mode.Format, 0, D3DRTYPE_TEXTURE, eFormat) == 0;
}

void CGraphicsObject::SetGamma(float fGamma)
{
    // The ramp is a straight line through zero with this value at entry 255, clamped to 16 bits.
    // At 1.0 each entry i is i × 257, so entry 255 is 65535. At 0.5 the top entry is 32767. At 1.9
    // the slope is 124516, and the entries reach the clamp from index 135.
    float const fStep = fGamma < 0.1f ? 6553.5f : (fGamma > 1.9f ? 124516.5f : fGamma * 65535.0f);
    auto const nStep = static_cast<int64_t>(fStep);
    D3DGAMMARAMP Ramp{};
    for (int64_t i = 0; i < 256; ++i)
    {
        auto const nValue = static_cast<WORD>(std::clamp<int64_t>(i * nStep / 255, 0, 65535));
        Ramp.red[i] = nValue;
        Ramp.green[i] = nValue;
        Ramp.blue[i] = nValue;
    }
    // The ramp is computed even without a device but is loaded only with one.
    if (m_pDevice != nullptr)
    {
        m_pDevice->SetGammaRamp(0, GAMMA_CALIBRATE, &Ramp);
    }
}

std::string CGraphicsObject::GetUsedVideoMemoryString() const
{
    // Indexed by the Direct3D resource type, from 1 for surface to 7 for index buffer; entry 0 is
    // never printed.
    static char const* const NAMES[] = {"",
                                        "Surface        ",
                                        "Volume         ",
                                        "Texture        ",
                                        "VolumeTexture  ",
                                        "CubeTexture    ",
                                        "VertexBuffer   ",
                                        "IndexBuffer    "};
    IDirect3DQuery9* pQuery = nullptr;
    // The query is made only under the debug runtime, as the returned text says.
    if (m_pDevice == nullptr || m_pDevice->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &pQuery) != 0 ||
        pQuery == nullptr)
    {
        return "\n\tNeed to select debug runtime to be able to see used memory.\n";
    }
    pQuery->Issue(D3DISSUE_END);
    D3DDEVINFO_RESOURCEMANAGER Info{};
    // A query that never answers is given up after many polls rather than spun on.
    for (int32_t nPolls = 0; nPolls < 1000000 && pQuery->GetData(&Info, sizeof(Info), D3DGETDATA_FLUSH) == S_FALSE;
         ++nPolls)
    {
    }
    pQuery->Release();
    std::ostringstream Text;
    Text << "\n\t[Video Memory usage]\n";
    uint64_t nTotal = 0;
    for (int32_t nType = 1; nType <= 7; ++nType)
    {
        // Each type is truncated to whole KB before it is added, so the total can fall a few KB
        // short of the true sum.
        uint64_t const nKilobytes = Info.stats[nType].TotalBytes / 1024;
        nTotal += nKilobytes;
        Text << "\t" << NAMES[nType] << ": " << nKilobytes << " KB\n";
    }
    Text << "\t          Total: " << nTotal << " KB\n";
    return Text.str();
}

void CGraphicsObject::BeginScene(bool bClear)
{
    // The counters reset even without a device, so they read 0 for a frame that draws nothing.
    nRendered2dObjects = 0;
    nRenderedObjects = 0;
    if (m_pDevice == nullptr)
    {
        return;
    }
    m_pDevice->BeginScene();
    if (bClear)
    {
        ClearScene();
    }
}

void CGraphicsObject::ClearScene()
{
    if (m_pDevice != nullptr)
    {
        // Colour goes to opaque black, depth to 1.0 (the far plane) and stencil to 0.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    }
}

void CGraphicsObject::ClearScenesZBuffer()
{
    if (m_pDevice != nullptr)
    {
        // Only depth is cleared, so a later pass draws over the picture already there against a
        // fresh depth buffer.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
}

void CGraphicsObject::EndScene()
{
    if (m_pDevice != nullptr)
    {
        m_pDevice->EndScene();
    }
}

void CGraphicsObject::PresentScene()
{
    // Counted even without a device or while it is lost, so the frame number advances every frame.
    ++m_nFrameNumber;
    if (m_pDevice == nullptr || !m_bDeviceUsable)
    {
        return;
    }
    // Only DEVICELOST marks the device lost; CheckDevice later brings it back. Any other Present
    // failure is ignored.
    if (m_pDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
    {
        m_bDeviceUsable = false;
    }
}

void CGraphicsObject::UpdateFrameRate()
{
    uint32_t const nNow = timeGetTime();
    ++m_nFramesCounted;
    // The unsigned subtraction stays right across the timer's wrap. For example, 75 frames over
    // 1250 ms give 60 frames a second. The first figure is measured from m_nLastRateTime's 0.
    uint32_t const nElapsed = nNow - m_nLastRateTime;
    if (nElapsed > 1000)
    {
        m_fFramesPerSecond = static_cast<float>(m_nFramesCounted) * 1000.0f / static_cast<float>(nElapsed);
        m_nFramesCounted = 0;
        m_nLastRateTime = nNow;
    }
}

void CGraphicsObject::ResetStates()
{
    IDirect3DDevice9* const p = m_pDevice;
    if (p == nullptr)
    {
        return;
    }
    // Blending is on, but with ONE and ZERO it replaces the target until a caller changes the
    // factors. Alpha below 8 is discarded, nothing is culled and fixed-function lighting is off.
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    p->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    p->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    p->SetRenderState(D3DRS_LIGHTING, 0);
    p->SetRenderState(D3DRS_DITHERENABLE, 0);
    p->SetRenderState(D3DRS_ALPHAREF, 8);
    p->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    SetStage(p, 0, D3DTSS_TEXCOORDINDEX, 0);
    p->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    p->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // White diffuse, ambient and specular with black emissive; this material applies whenever a
    // pass turns lighting on.
    D3DMATERIAL9 Material{};
    Material.Diffuse = {1, 1, 1, 1};
    Material.Ambient = {1, 1, 1, 1};
    Material.Specular = {1, 1, 1, 1};
    Material.Emissive = {0, 0, 0, 1};
    Material.Power = 1.0f;
    p->SetMaterial(&Material);
    p->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(p, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Stages 0 to 3 take texture and current as arguments, so enabling a stage later needs only
    // its operation. Stages 1 to 3 are disabled, which leaves texture times diffuse at stage 0.
    for (DWORD nStage = 0; nStage < 4; ++nStage)
    {
        SetStage(p, nStage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetStage(p, nStage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        SetStage(p, nStage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetStage(p, nStage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    for (DWORD nStage = 1; nStage < 4; ++nStage)
    {
        SetStage(p, nStage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        SetStage(p, nStage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

void CGraphicsObject::SetTFactor(unsigned int nColour, bool bModulate, bool bUseTexture, bool bTextureColourOnly)
{
    IDirect3DDevice9* const p = m_pDevice;
    if (p == nullptr)
    {
        return;
    }
    // The factor is the packed ARGB colour. With texture colour only, 0x80FFFFFF keeps the
    // texture's colour and about halves its alpha.
    p->SetRenderState(D3DRS_TEXTUREFACTOR, nColour);
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // The defaults for the branches below: stage 1 modulates colour and passes alpha, and
    // disabling stage 2 ends the chain after stage 1.
    SetStage(p, 1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(p, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetStage(p, 2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Texture colour only wins over bUseTexture: the colour is the texture's, and the alpha is the
    // texture's times the factor.
    if (bTextureColourOnly)
    {
        SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        SetStage(p, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetStage(p, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        SetStage(p, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetStage(p, 0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    }
    else if (bUseTexture)
    {
        SetStage(p, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetStage(p, 0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        SetStage(p, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetStage(p, 0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        SetStage(p, 1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        SetStage(p, 1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        if (bModulate)
        {
            SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            SetStage(p, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        }
        else
        {
            SetStage(p, 1, D3DTSS_COLOROP, D3DTOP_ADD);
        }
    }
    else
    {
        // Without a texture, stage 0 combines current with the factor, multiplying or adding.
        SetStage(p, 0, D3DTSS_COLORARG1, D3DTA_CURRENT);
        SetStage(p, 0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        SetStage(p, 0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        SetStage(p, 0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        if (bModulate)
        {
            SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            SetStage(p, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        }
        else
        {
            SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_ADD);
        }
    }
}

void CGraphicsObject::ResetTFactor()
{
    IDirect3DDevice9* const p = m_pDevice;
    if (p == nullptr)
    {
        return;
    }
    // An opaque white factor, so any stage still reading the factor multiplies by one. Stage 0
    // returns to texture times current and stage 1 is disabled.
    p->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    SetStage(p, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(p, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(p, 0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStage(p, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(p, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStage(p, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetStage(p, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStage(p, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    SetStage(p, 0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

void CGraphicsObject::LoseResources()
{
    // The flag makes a second call a no-op, so a failed SetResolution followed by CheckDevice's
    // reset releases everything only once.
    if (m_bResourcesLost)
    {
        return;
    }
    m_bResourcesLost = true;
    m_Fonts.ForEach([](CLostDeviceInterface* pFont) { pFont->OnLostDevice(); });
    m_EffectHandler.OnLostDevice();
    // The shadow map lives in the default pool.
    ReleaseShadowTextures();
    m_2dTypes.ForEach([](C2dObjectType* pType) { pType->OnLostDevice(); });
    m_3dTypes.ForEach([](C3dObjectType* pType) { pType->OnLostDevice(); });
    for (CLostDeviceInterface* pInterface : m_LostDeviceInterfaces)
    {
        pInterface->OnLostDevice();
    }
    // The surface references go last, after everything else that depends on the device.
    OnLostDevice();
}

void CGraphicsObject::RestoreResources()
{
    m_bResourcesLost = false;
    // The surfaces are taken again first, then each dependant is reset in the same order as in
    // LoseResources.
    OnResetDevice();
    m_Fonts.ForEach([](CLostDeviceInterface* pFont) { pFont->OnResetDevice(); });
    m_EffectHandler.OnResetDevice();
    ResetStates();
    m_2dTypes.ForEach([](C2dObjectType* pType) { pType->OnResetDevice(); });
    m_3dTypes.ForEach([](C3dObjectType* pType) { pType->OnResetDevice(); });
    for (CLostDeviceInterface* pInterface : m_LostDeviceInterfaces)
    {
        pInterface->OnResetDevice();
    }
    if (m_bShadowsAvailable)
    {
        CreateShadowTextures();
    }
    // Callers read and clear this flag through HasResetOccured and SetResetOccured to notice the
    // reset.
    m_bResetOccurred = true;
    m_bDeviceUsable = true;
    // The states are set again, after the shadow map is recreated as well as before the types are
    // reset.
    ResetStates();
}

void CGraphicsObject::MarkLost()
{
    m_bDeviceUsable = false;
}

bool CGraphicsObject::CheckDevice()
{
    if (m_pDevice == nullptr)
    {
        return false;
    }
    HRESULT const Result = m_pDevice->TestCooperativeLevel();
    // The normal frame: the device cooperates and its resources are held.
    if (Result == 0 && !m_bResourcesLost)
    {
        m_bDeviceUsable = true;
        return true;
    }
    // The first time the device is seen unusable, this waits a second, marks it lost and answers
    // false; the reset is tried on later calls.
    if (m_bDeviceUsable)
    {
        // Keeps a minimised or switched-away program from spinning.
        Sleep(LOST_DEVICE_WAIT);
        MarkLost();
        return false;
    }
    // A device whose resources went in a failed resolution change is reset
    // like one the system took away.
    if (Result == D3DERR_DEVICENOTRESET || (Result == 0 && m_bResourcesLost))
    {
        // LoseResources does nothing when the resources are already released. The reset uses the
        // stored parameters, so after a failed SetResolution the requested mode is tried again. A
        // failed reset is tried again on the next call; a successful one still answers false for
        // this frame.
        LoseResources();
        if (m_pDevice->Reset(&m_PresentParameters) != 0)
        {
            return false;
        }
        RestoreResources();
        return false;
    }
    // Usable was false to reach this point, so this answers false, for example while the device
    // stays lost.
    return m_bDeviceUsable;
}

void CGraphicsObject::SetResolution(CResolution const& Size, int nRefreshRate, bool bFullscreen)
{
    if (m_pDevice == nullptr)
    {
        return;
    }
    // Everything must be released before Reset, which Direct3D requires of resources in the
    // default pool.
    LoseResources();
    D3DPRESENT_PARAMETERS& P = m_PresentParameters;
    if (bFullscreen)
    {
        P.Windowed = 0;
        P.BackBufferWidth = static_cast<UINT>(Size.m_nWidth);
        P.BackBufferHeight = static_cast<UINT>(Size.m_nHeight);
        P.FullScreen_RefreshRateInHz = static_cast<UINT>(nRefreshRate);
    }
    else
    {
        P.Windowed = 1;
        // A switch to windowed mode keeps the back buffer's current size.
        P.FullScreen_RefreshRateInHz = 0;
    }
    P.PresentationInterval = m_pSettings->GetVSync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    HRESULT const Result = m_pDevice->Reset(&P);
    if (Result != 0)
    {
        ErrorLog() << "Reset failed.  HRESULT: " << static_cast<int32_t>(Result) << "   "
                   << DXGetErrorString9A(Result);
        // Its resources are released: the device is lost until CheckDevice restores it.
        MarkLost();
        return;
    }
    KernelLog() << "Reset occurred.";
    RestoreResources();
}

void CGraphicsObject::AddLostDeviceInterface(CLostDeviceInterface* pInterface)
{
    m_LostDeviceInterfaces.push_back(pInterface);
}

void CGraphicsObject::RemoveLostDeviceInterface(CLostDeviceInterface* pInterface)
{
    auto const Found = std::find(m_LostDeviceInterfaces.begin(), m_LostDeviceInterfaces.end(), pInterface);
    if (Found != m_LostDeviceInterfaces.end())
    {
        m_LostDeviceInterfaces.erase(Found);
    }
}

void CGraphicsObject::OnLostDevice()
{
    // Drops the references that OnResetDevice took, so none is held across a reset or into the
    // device's release.
    ReleaseInterface(m_pBackBuffer);
    ReleaseInterface(m_pDepthStencil);
}

void CGraphicsObject::OnResetDevice()
{
    if (m_pDevice == nullptr)
    {
        return;
    }
    // A failed query leaves the pointer null instead of whatever the call wrote.
    if (m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer) != 0)
    {
        m_pBackBuffer = nullptr;
    }
    if (m_pDevice->GetDepthStencilSurface(&m_pDepthStencil) != 0)
    {
        m_pDepthStencil = nullptr;
    }
}

void CGraphicsObject::AddFont(CString const& Name, std::unique_ptr<CLostDeviceInterface> pFont)
{
    // Ownership moves into the table of raw pointers; the destructor deletes each entry.
    m_Fonts.Add(Name, pFont.release());
}

void CGraphicsObject::Add2dType(C2dObjectType* pType)
{
    // Filed under the type's own name; each table's entries are deleted by the destructor.
    m_2dTypes.Add(pType->GetName(), pType);
}

void CGraphicsObject::Add3dType(C3dObjectType* pType)
{
    m_3dTypes.Add(pType->GetName(), pType);
}

void CGraphicsObject::AddLightType(CLightType* pType)
{
    m_LightTypes.Add(pType->GetName(), pType);
}

C2dObjectType* CGraphicsObject::Get2dType(CString const& Name) const
{
    return m_2dTypes.Get(Name);
}

C3dObjectType* CGraphicsObject::Get3dType(CString const& Name) const
{
    return m_3dTypes.Get(Name);
}

CLight* CGraphicsObject::CreateLight(CString const& Name)
{
    CLightType* const pType = m_LightTypes.Get(Name);
    if (pType == nullptr)
    {
        // Unlike ReportMissingType, this logs every miss of the name.
        ErrorLog() << "No light type named " << Name << ".";
        return nullptr;
    }
    CLight* const pLight = pType->Instantiate();
    // The light list owns each light made here, and the destructor deletes them.
    m_Lights.push_back(pLight);
    return pLight;
}
