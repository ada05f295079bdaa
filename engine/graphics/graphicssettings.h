// The graphics block of the settings file, the hardware probe of start-up and the display modes it found.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/data/persistent.h"

class CGraphicsProbe;

// A display mode size with the refresh rates found for it, in the order
// found (repeats kept); a resolution made by AddResolution has at least one.
class CResolution
{
public:
    CResolution() = default;
    CResolution(int32_t nWidth, int32_t nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CArray<int> m_RefreshRates;
};

// Read and written under "graphics" inside the settings. Init probes the
// hardware once after the file is read; the graphics object then creates its
// device from what the settings hold.
class CGraphicsSettings : public CPersistent
{
public:
    static constexpr int32_t DEFAULT_WIDTH = 1024;
    static constexpr int32_t DEFAULT_HEIGHT = 768;
    static constexpr int32_t MULTISAMPLING_ENTRIES = 15;
    static constexpr int32_t HARDWARE_VERTEX_PROCESSING = 64;
    static constexpr int32_t SOFTWARE_VERTEX_PROCESSING = 32;

    // One sample count of the multisampling table (entry i stands for i + 2 samples).
    struct SMultiSampling
    {
        int32_t nType;
        bool bSupported;
        // The number of quality levels minus 1, once found supported.
        int32_t nQuality;
    };

    CGraphicsSettings();

    // (width, height) in pixels.
    std::pair<int, int> GetSize() const;
    CPoint<int> GetSizePoint() const { return m_Size; }
    void SetSize(int nWidth, int nHeight);
    void SetSize(CPoint<int> const& Size) { SetSize(Size.x, Size.y); }
    bool IsFullscreen() const;
    void SetFullscreen(bool bFullscreen);
    int32_t GetRefreshRate() const { return m_nRefreshRate; }
    void SetRefreshRate(int32_t nRate) { m_nRefreshRate = nRate; }
    bool UseShadows() const { return m_bShadows; }
    void UseShadows(bool bShadows) { m_bShadows = bShadows; }
    float GetGamma() const { return m_fGamma; }
    void SetGamma(float fGamma) { m_fGamma = fGamma; }
    int32_t GetAdapter() const { return m_nAdapter; }
    bool GetVSync() const { return m_bVSync; }
    bool IsDebugMonitor() const { return m_bDebugMonitor; }
    int32_t GetShadowSize() const { return m_nShadowSize; }
    int32_t GetMultisampling() const { return m_nMultisampling; }
    void SetMultisampling(int32_t nSamples) { m_nMultisampling = nSamples; }
    int32_t GetAnisotropicFiltering() const { return m_nAnisotropicFiltering; }
    int32_t GetVideoMemory() const { return m_nVideoMemory; }
    void SetVideoMemory(int32_t nMegs) { m_nVideoMemory = nMegs; }
    // 64 (hardware) or 32 (software) once Init found a device; 0 before.
    int32_t GetVertexProcessing() const { return m_nVertexProcessing; }
    bool HasHardwareTransformAndLighting() const { return m_bHardwareTransformAndLighting; }
    int32_t GetMaxAnisotropy() const { return m_nMaxAnisotropy; }
    // Major version in the high byte, minor in the low byte.
    int32_t GetVertexShaderVersion() const { return m_nVertexShaderVersion; }
    int32_t GetPixelShaderVersion() const { return m_nPixelShaderVersion; }
    bool HasInstancing() const { return m_bInstancing; }
    CArray<CResolution> const& GetResolutions() const { return m_Resolutions; }

    // The sample count when it is above 1 and the hardware offers it; else 0.
    int32_t GetMultisamplingLevel() const;
    // The table entry at the index clamped to 0..14.
    static SMultiSampling const& GetMultisampling(int32_t nIndex);
    // Marks a sample count supported with its quality (what the probe does).
    static void MarkMultisampling(int32_t nSamples, int32_t nQuality);
    // Forgets every mark, for a fresh probe of other hardware.
    static void ForgetMultisampling();

    // The hardware probe; false when no device can be made: the user has
    // been told and start-up must end. Without a probe installed it only
    // logs that there is no adapter and answers true.
    bool Init();
    // True once Init has run.
    bool IsInitialised() const { return m_bInitialised; }
    // False once Init found no device to draw with.
    bool IsDeviceAvailable() const { return m_bDeviceAvailable; }
    // The probe Init uses; not owned. Null removes it.
    static void SetProbe(CGraphicsProbe* pProbe);

    // Display modes: what the graphics object finds on the adapter.
    void AddResolution(int32_t nWidth, int32_t nHeight, int32_t nRefreshRate);
    void ClearResolutions() { m_Resolutions.clear(); }
    CPoint<int> FindBestResolution(CPoint<int> const& Wanted);
    void FindBestRefresh(CResolution const& Resolution);

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    void ProbeMultisampling(CGraphicsProbe& Probe, int32_t nProbeAdapter);
    bool CreateProbeDevice(CGraphicsProbe& Probe, int32_t nProbeAdapter);
    void LogIdentity(CGraphicsProbe& Probe);
    void LogCapabilities() const;

    int32_t m_nVideoMemory = 0;
    CArray<CResolution> m_Resolutions;
    int32_t m_nVertexProcessing = 0;
    bool m_bHardwareTransformAndLighting = false;
    int32_t m_nMaxAnisotropy = 0;
    int32_t m_nVertexShaderVersion = 0;
    int32_t m_nPixelShaderVersion = 0;
    bool m_bInstancing = false;
    bool m_bVSync = true;
    bool m_bDebugMonitor = false;
    int32_t m_nAdapter = 0;
    CPoint<int> m_Size;
    int32_t m_nRefreshRate = 0;
    bool m_bFullscreen = true;
    int32_t m_nAnisotropicFiltering = 0;
    int32_t m_nMultisampling = 2;
    bool m_bShadows = false;
    float m_fGamma = 50.0f;
    int32_t m_nShadowSize = 2048;
    bool m_bInitialised = false;
    bool m_bDeviceAvailable = true;
    // Kept from the probe for the log.
    int32_t m_nMaxSimultaneousTextures = 0;
    int32_t m_nMaxVertexBlendMatrices = 0;
    int32_t m_nMaxVertexBlendMatrixIndex = 0;
    int32_t m_nMaxTextureBlendStages = 0;

    static SMultiSampling _MultiSamlingData[MULTISAMPLING_ENTRIES];
    static CGraphicsProbe* _pProbe;
};
