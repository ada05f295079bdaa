// Test support: an adapter with fixed display modes and a device window that opens nothing, so a Direct3D device can run over a recording without a screen.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/glcontexts.h"

namespace support
{
class CFixedAdapter : public Mvask::CAdapterServices
{
public:
    CFixedAdapter(Mvask::SDisplayMode const& Current, std::vector<Mvask::SDisplayMode> Modes)
        : m_Current(Current), m_Modes(std::move(Modes))
    {
    }
    Mvask::SDisplayMode GetCurrentMode(int32_t) const override { return m_Current; }
    std::vector<Mvask::SDisplayMode> ListModes(int32_t) const override { return m_Modes; }
    int32_t GetDisplayCount() const override { return 1; }
    std::unique_ptr<Mvask::CKitGLContext> MakeInfoContext(int32_t, bool) override
    {
        return std::make_unique<Mvask::CKitGLContext>(nullptr, nullptr);
    }

private:
    Mvask::SDisplayMode m_Current;
    std::vector<Mvask::SDisplayMode> m_Modes;
};

class CStandInWindow : public Mvask::CDeviceWindow
{
public:
    bool Open(int32_t, float, float, int32_t, bool, int32_t, bool, int32_t, bool) override { return true; }
    Mvask::CKitGLContext* GetContext() override { return &m_Context; }
    void Present() override {}
    Mvask::CKitGLContext m_Context{nullptr, nullptr};
};

// A windowed X8R8G8B8 device of the given size made through the Direct3D
// object in the window; null when the object refuses.
inline IDirect3DDevice9* CreateWindowedDevice(Mvask::IDirect3DImp& Direct3D, Mvask::CDeviceWindow& Window,
                                              uint32_t nWidth, uint32_t nHeight)
{
    Direct3D.SetDeviceWindow(&Window);
    D3DPRESENT_PARAMETERS P{};
    P.BackBufferWidth = nWidth;
    P.BackBufferHeight = nHeight;
    P.BackBufferFormat = D3DFMT_X8R8G8B8;
    P.Windowed = 1;
    IDirect3DDevice9* pDevice = nullptr;
    return Direct3D.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice) == 0 ? pDevice : nullptr;
}
} // namespace support
