// The emulated Direct3D object: adapters (the displays), their modes, format checks, capabilities, the device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/d3d9/iunknownimp.h"
#include "shell/desktop/gamewindow.h"

namespace Mvask
{
class CKitGLContext;
class CDeviceWindow;

// What the Direct3D object asks of the machine: SDL's displays and GL
// contexts, or a scripted stand-in in tests.
class CAdapterServices : public CDisplayServices
{
public:
    // The active displays; 0 when the list cannot be read.
    virtual int32_t GetDisplayCount() const = 0;
    // A temporary GL context on the display, made current, or null when no
    // pixel format fits; the previous context comes back when it goes.
    virtual std::unique_ptr<CKitGLContext> MakeInfoContext(int32_t nDisplay, bool bAccelerated) = 0;
};
std::unique_ptr<CAdapterServices> CreateSDLAdapterServices();

// The information context of the Direct3D object: borrows the current one
// when a device exists, else makes a temporary one.
class TempContext
{
public:
    TempContext() = default;
    ~TempContext();
    TempContext(TempContext const&) = delete;
    TempContext& operator=(TempContext const&) = delete;

    HRESULT Make(CAdapterServices& Services, int32_t nDisplay, bool bBorrow);
    void Done();

private:
    bool m_bMade = false;
    bool m_bBorrowed = false;
    std::unique_ptr<CKitGLContext> m_pContext;
    CKitGLContext* m_pPrevious = nullptr;
};

// A display mode in Direct3D's terms; -2020 (with format 0) for a depth
// without a Direct3D format. 4-byte pixels (depth 24 or 32) are X8R8G8B8.
HRESULT MacModeToD3D(SDisplayMode const& Mode, D3DDISPLAYMODE& Out);

extern bool gSupportsCubeTextures;
extern bool gCubeTextureSupportChecked;

class IDirect3DImp : public IDirect3D9, public IUnknownImp
{
public:
    static constexpr int32_t kMaxDisplays = 256;

    // The services are not owned; null takes SDL's.
    explicit IDirect3DImp(CAdapterServices* pServices = nullptr);
    ~IDirect3DImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT RegisterSoftwareDevice(void*) override { return 0; }
    UINT GetAdapterCount() override { return static_cast<UINT>(m_nDisplayCount); }
    HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
    HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                            BOOL bWindowed) override;
    HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                              D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                       D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return 0; }
    HRESULT CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT) override { return 0; }
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

    // The window the device opens on Reset; not owned. Null takes the game window.
    void SetDeviceWindow(CDeviceWindow* pWindow) { m_pDeviceWindow = pWindow; }

    // Copies the renderer name of the display, always terminated; the information context's result.
    HRESULT getRendererName(int32_t nDisplay, char* pBuffer, int32_t nLength);

private:
    bool IsAdapter(UINT Adapter) const { return Adapter < static_cast<UINT>(m_nDisplayCount); }
    HRESULT CheckCubeTextures(UINT Adapter);

    std::unique_ptr<CAdapterServices> m_pOwnServices;
    CAdapterServices* m_pServices;
    int32_t m_nDisplayCount = 0;
    int32_t m_nCachedModeAdapter = -1;
    D3DFORMAT m_eCachedModeFormat = D3DFMT_UNKNOWN;
    std::vector<SDisplayMode> m_CachedModes;
    std::unique_ptr<CDeviceWindow> m_pOwnDeviceWindow;
    CDeviceWindow* m_pDeviceWindow = nullptr;
};
} // namespace Mvask
