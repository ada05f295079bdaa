// What the start-up probe of the graphics settings asks of the machine's graphics hardware.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

// Capabilities of the probe device, as the device capability record gives them.
struct SGraphicsCapabilities
{
    bool bHardwareTransformAndLighting = false;
    int32_t nMaxAnisotropy = 0;
    // Full capability values: 0xFFFE0000 (vertex) or 0xFFFF0000 (pixel) with
    // the major version in bits 8-15 and the minor in bits 0-7.
    uint32_t nVertexShaderVersion = 0;
    uint32_t nPixelShaderVersion = 0;
    int32_t nMaxSimultaneousTextures = 0;
    int32_t nMaxVertexBlendMatrices = 0;
    int32_t nMaxVertexBlendMatrixIndex = 0;
    int32_t nMaxTextureBlendStages = 0;
};

// The identity of an adapter as its driver reports it.
struct SGraphicsAdapterIdentity
{
    CString Description;
    CString Driver;
    uint32_t nVendorId = 0;
    uint32_t nDeviceId = 0;
    uint32_t nSubSysId = 0;
    uint32_t nRevision = 0;
    int32_t nDriverVersionHigh = 0;
    int32_t nDriverVersionLow = 0;
};

// The hardware behind CGraphicsSettings::Init. The renderer installs the
// one that asks Direct3D through a hidden window; tests install scripted
// ones; without one the settings stay as the file gave them.
class CGraphicsProbe
{
public:
    virtual ~CGraphicsProbe() = default;

    // Video memory in megabytes.
    virtual int32_t GetVideoMemoryMegs() = 0;
    // Opens the hidden detection window and Direct3D and hides the mouse
    // cursor; false when Direct3D cannot be had.
    virtual bool Open() = 0;
    virtual int32_t GetAdapterCount() = 0;
    virtual SGraphicsAdapterIdentity GetAdapterIdentity(int32_t nAdapter) = 0;
    // Whether the adapter offers the sample count for X8R8G8B8; on success
    // the number of quality levels.
    virtual bool CheckMultiSample(int32_t nAdapter, int32_t nSamples, bool bWindowed, int32_t& nQualityLevels) = 0;
    // Makes the probe device on the adapter with hardware or software
    // vertex processing; false when it cannot be made.
    virtual bool CreateDevice(int32_t nAdapter, bool bHardwareVertexProcessing) = 0;
    // Of the probe device.
    virtual SGraphicsCapabilities GetCapabilities() = 0;
    // Whether adapter 0 accepts the four-character format "INST"; when it
    // does, the probe device is switched to instancing.
    virtual bool EnableInstancingFormat() = 0;
    // Releases the probe device and Direct3D and removes the window.
    virtual void Close() = 0;
    // Tells the user that the game cannot go on (a message box titled "Error").
    virtual void ShowFatalError(CString const& Text) = 0;
};
