// The graphics settings' probe over Direct3D: adapters, multisampling, a probe device, its capabilities and the video memory.
#include "graphics/render/direct3dprobe.h"

#include <ostream>

#include "engine/system/log.h"
#include "graphics/render/releaseinterface.h"
#include "port/platform/window.h"
#include "shell/d3d9/d3d9.h"

// Declared by hand, these give QueryRendererVideoMemory the GLX entry points it needs: the current
// context, and a lookup of an extension function by its name.
extern "C" void (*glXGetProcAddressARB(unsigned char const* pName))();
extern "C" void* glXGetCurrentContext();

namespace
{
// GLX_MESA_query_renderer's video memory, in megabytes.
constexpr int GLX_RENDERER_VIDEO_MEMORY = 0x8187;
// Serves as both the probe window's size and its back buffer's size, so the two always match.
constexpr int32_t PROBE_WINDOW_SIZE = 128;
char const PROBE_WINDOW_CLASS[] = "RZ5";
// Packs the four letters low byte first into one DWORD, which is used below both as a surface
// format to check and as a render-state value.
constexpr DWORD INSTANCING_FORMAT = static_cast<DWORD>('I') | (static_cast<DWORD>('N') << 8) |
                                    (static_cast<DWORD>('S') << 16) | (static_cast<DWORD>('T') << 24);
constexpr DWORD HARDWARE_TRANSFORM_AND_LIGHT = 0x10000;

using QueryRendererInteger = int (*)(int nAttribute, unsigned int* pValue);
} // namespace

// A null pointer is left for Open to fill; whatever is held is released by Close.
CDirect3DProbe::CDirect3DProbe(IDirect3D9* pDirect3D) : m_pDirect3D(pDirect3D) {}

CDirect3DProbe::~CDirect3DProbe()
{
    Close();
}

int32_t CDirect3DProbe::QueryRendererVideoMemory()
{
    // With no current GL context there is no renderer to ask, so 0 (unknown) comes back.
    if (glXGetCurrentContext() == nullptr)
    {
        return 0;
    }
    // Looked up by name at run time: a driver without the extension yields null here.
    auto const pQuery = reinterpret_cast<QueryRendererInteger>(
        glXGetProcAddressARB(reinterpret_cast<unsigned char const*>("glXQueryCurrentRendererIntegerMESA")));
    unsigned int nMegs = 0;
    // A null function and a zero result both mean the driver gave no figure.
    if (pQuery == nullptr || pQuery(GLX_RENDERER_VIDEO_MEMORY, &nMegs) == 0)
    {
        return 0;
    }
    return static_cast<int32_t>(nMegs);
}

int32_t CDirect3DProbe::GetVideoMemoryMegs()
{
    // 0 means either not asked yet or asked without an answer, so the driver is asked again;
    // CreateDevice may already have stored a figure.
    if (m_nVideoMemory == 0)
    {
        m_nVideoMemory = QueryRendererVideoMemory();
    }
    // A non-positive answer falls back to ASSUMED_VIDEO_MEMORY. That value is stored, so the
    // warning is logged once and later calls return 256 directly.
    if (m_nVideoMemory <= 0)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey())
            << "The driver does not tell its video memory (GLX_MESA_query_renderer); " << ASSUMED_VIDEO_MEMORY
            << " MB assumed.";
        m_nVideoMemory = ASSUMED_VIDEO_MEMORY;
    }
    return m_nVideoMemory;
}

bool CDirect3DProbe::Open()
{
    if (m_pDirect3D == nullptr)
    {
        // Direct3D is created here only when none came in through the constructor.
        m_pDirect3D = Direct3DCreate9(32);
    }
    // The cursor is hidden whether or not Direct3D exists.
    ShowCursor(false);
    return m_pDirect3D != nullptr;
}

int32_t CDirect3DProbe::GetAdapterCount()
{
    // With no Direct3D object, 0 adapters are reported.
    return m_pDirect3D != nullptr ? static_cast<int32_t>(m_pDirect3D->GetAdapterCount()) : 0;
}

SGraphicsAdapterIdentity CDirect3DProbe::GetAdapterIdentity(int32_t nAdapter)
{
    SGraphicsAdapterIdentity Identity;
    D3DADAPTER_IDENTIFIER9 Record{};
    // Any failure, including a missing Direct3D object, hands back the default-constructed
    // identity.
    if (m_pDirect3D == nullptr || m_pDirect3D->GetAdapterIdentifier(static_cast<UINT>(nAdapter), 0, &Record) != 0)
    {
        return Identity;
    }
    // The last byte of each fixed-size array is forced to zero, so CString never reads past it
    // even when the driver fills it completely.
    Record.Description[sizeof(Record.Description) - 1] = '\0';
    Record.Driver[sizeof(Record.Driver) - 1] = '\0';
    Identity.Description = CString(Record.Description);
    Identity.Driver = CString(Record.Driver);
    Identity.nVendorId = Record.VendorId;
    Identity.nDeviceId = Record.DeviceId;
    Identity.nSubSysId = Record.SubSysId;
    Identity.nRevision = Record.Revision;
    // The 64-bit driver version is kept as its high and low 32-bit halves.
    Identity.nDriverVersionHigh = static_cast<int32_t>(Record.DriverVersion.HighPart);
    Identity.nDriverVersionLow = static_cast<int32_t>(Record.DriverVersion.LowPart);
    return Identity;
}

bool CDirect3DProbe::CheckMultiSample(int32_t nAdapter, int32_t nSamples, bool bWindowed, int32_t& nQualityLevels)
{
    DWORD nLevels = 0;
    // Asks for a HAL device in X8R8G8B8; nSamples is cast straight to the multisample type, so 4
    // asks for four samples. nQualityLevels is written only on success.
    if (m_pDirect3D == nullptr ||
        m_pDirect3D->CheckDeviceMultiSampleType(static_cast<UINT>(nAdapter), D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                bWindowed ? 1 : 0, static_cast<D3DMULTISAMPLE_TYPE>(nSamples),
                                                &nLevels) != 0)
    {
        return false;
    }
    nQualityLevels = static_cast<int32_t>(nLevels);
    return true;
}

bool CDirect3DProbe::CreateDevice(int32_t nAdapter, bool bHardwareVertexProcessing)
{
    if (m_pDirect3D == nullptr)
    {
        return false;
    }
    // The window is made once and reused by later CreateDevice calls until Close destroys it.
    if (m_hWindow == nullptr)
    {
        // The device draws into the game's window: until the game makes its own, a small one of the probe's.
        m_hWindow = CreateWindowExA(0, PROBE_WINDOW_CLASS, PROBE_WINDOW_CLASS, WS_POPUP, 0, 0, PROBE_WINDOW_SIZE,
                                    PROBE_WINDOW_SIZE, nullptr, nullptr, nullptr, nullptr);
    }
    // The emulated device opens its window at the back buffer's size: the
    // detection window's.
    D3DPRESENT_PARAMETERS P{};
    // A windowed device leaves the display mode alone, and D3DFMT_UNKNOWN lets Direct3D take the
    // current display format for the back buffer.
    P.Windowed = 1;
    P.BackBufferWidth = PROBE_WINDOW_SIZE;
    P.BackBufferHeight = PROBE_WINDOW_SIZE;
    P.BackBufferFormat = D3DFMT_UNKNOWN;
    P.SwapEffect = D3DSWAPEFFECT_DISCARD;
    P.EnableAutoDepthStencil = 1;
    P.AutoDepthStencilFormat = D3DFMT_D16;
    P.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    DWORD const nBehaviour =
        bHardwareVertexProcessing ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // A failing result and a null device both count as failure, and m_pDevice is left null so
    // GetCapabilities returns defaults.
    if (m_pDirect3D->CreateDevice(static_cast<UINT>(nAdapter), D3DDEVTYPE_HAL, m_hWindow, nBehaviour, &P, &m_pDevice) !=
            0 ||
        m_pDevice == nullptr)
    {
        m_pDevice = nullptr;
        return false;
    }
    // The device's context is current now: the driver can be asked.
    m_nVideoMemory = QueryRendererVideoMemory();
    return true;
}

SGraphicsCapabilities CDirect3DProbe::GetCapabilities()
{
    SGraphicsCapabilities Capabilities;
    D3DCAPS9 Caps{};
    if (m_pDevice == nullptr || m_pDevice->GetDeviceCaps(&Caps) != 0)
    {
        return Capabilities;
    }
    // The capability is read as the single bit HARDWARE_TRANSFORM_AND_LIGHT of DevCaps.
    Capabilities.bHardwareTransformAndLighting = (Caps.DevCaps & HARDWARE_TRANSFORM_AND_LIGHT) != 0;
    Capabilities.nMaxAnisotropy = static_cast<int32_t>(Caps.MaxAnisotropy);
    Capabilities.nVertexShaderVersion = Caps.VertexShaderVersion;
    Capabilities.nPixelShaderVersion = Caps.PixelShaderVersion;
    Capabilities.nMaxSimultaneousTextures = static_cast<int32_t>(Caps.MaxSimultaneousTextures);
    Capabilities.nMaxVertexBlendMatrices = static_cast<int32_t>(Caps.MaxVertexBlendMatrices);
    Capabilities.nMaxVertexBlendMatrixIndex = static_cast<int32_t>(Caps.MaxVertexBlendMatrixIndex);
    Capabilities.nMaxTextureBlendStages = static_cast<int32_t>(Caps.MaxTextureBlendStages);
    return Capabilities;
}

bool CDirect3DProbe::EnableInstancingFormat()
{
    // The format is checked on adapter 0 against an X8R8G8B8 display.
    if (m_pDirect3D == nullptr ||
        m_pDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE,
                                       static_cast<D3DFORMAT>(INSTANCING_FORMAT)) != 0)
    {
        return false;
    }
    if (m_pDevice != nullptr)
    {
        // The code goes into the point-size render state only when a device exists; without one
        // the method still returns true after a successful check.
        m_pDevice->SetRenderState(D3DRS_POINTSIZE, INSTANCING_FORMAT);
    }
    return true;
}

void CDirect3DProbe::Close()
{
    // The device goes before the Direct3D object it came from, and the window it drew into goes
    // last.
    ReleaseInterface(m_pDevice);
    ReleaseInterface(m_pDirect3D);
    if (m_hWindow != nullptr)
    {
        DestroyWindow(m_hWindow);
        // Cleared so that the next CreateDevice makes a new window.
        m_hWindow = nullptr;
    }
}

void CDirect3DProbe::ShowFatalError(CString const& Text)
{
    // Shows a blocking message box with no owner window and style 0, which is a single OK button.
    MessageBoxA(nullptr, Text.GetCharPtr(), "Error", 0);
}
