// The graphics settings' probe over Direct3D: adapters, multisampling, a probe device, its capabilities and the video memory.
#pragma once

#include <cstdint>

#include "engine/graphics/graphicsprobe.h"

struct IDirect3D9;
struct IDirect3DDevice9;
struct HWND__;

// Asks the emulated Direct3D what the machine offers. The probe device is
// a small windowed one; the video memory comes from the driver's renderer
// query while the probe device's context is current, else 256 MB (logged).
class CDirect3DProbe : public CGraphicsProbe
{
public:
    static constexpr int32_t ASSUMED_VIDEO_MEMORY = 256;

    // Null makes Direct3D when the probe opens; a given one is taken over.
    explicit CDirect3DProbe(IDirect3D9* pDirect3D = nullptr);
    ~CDirect3DProbe() override;
    CDirect3DProbe(CDirect3DProbe const&) = delete;
    CDirect3DProbe& operator=(CDirect3DProbe const&) = delete;

    int32_t GetVideoMemoryMegs() override;
    bool Open() override;
    int32_t GetAdapterCount() override;
    SGraphicsAdapterIdentity GetAdapterIdentity(int32_t nAdapter) override;
    bool CheckMultiSample(int32_t nAdapter, int32_t nSamples, bool bWindowed, int32_t& nQualityLevels) override;
    bool CreateDevice(int32_t nAdapter, bool bHardwareVertexProcessing) override;
    SGraphicsCapabilities GetCapabilities() override;
    bool EnableInstancingFormat() override;
    void Close() override;
    void ShowFatalError(CString const& Text) override;

    // The driver's figure in megabytes, 0 when it gives none.
    static int32_t QueryRendererVideoMemory();

private:
    IDirect3D9* m_pDirect3D;
    IDirect3DDevice9* m_pDevice = nullptr;
    // The window the probe's device draws into, made with the first device and gone at Close.
    HWND__* m_hWindow = nullptr;
    int32_t m_nVideoMemory = 0;
};
