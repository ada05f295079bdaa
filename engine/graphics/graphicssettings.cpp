// The graphics block of the settings file, the hardware probe of start-up and the display modes it found.
#include "engine/graphics/graphicssettings.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/graphics/graphicsprobe.h"
#include "engine/system/log.h"

namespace
{
constexpr int32_t MIN_SHADOW_SIZE = 256;
constexpr int32_t MAX_SHADOW_SIZE = 4096;

char const* const NO_DEVICE_TEXT = "Failed to create a graphics device.\nExiting.";
char const* const SEVERAL_ADAPTERS_HINT =
    "This might be because you have more than one screen/graphics card.\nYou could try to write adapter=1 in the "
    "settings.txt file.";

CLogStream KernelLog()
{
    // Every statement logs through a fresh stream tagged with this file and line and the kernel
    // release key, so all entries from this file share one source location.
    return Log(__FILE__, __LINE__, KernelRelease.GetKey());
}

// The power of two at or above the value, the value clamped to the sizes a shadow map may have.
int32_t CorrectShadowSize(int32_t nSize)
{
    // Zero or a negative size from the file falls back to the smallest shadow map rather than
    // looping.
    if (nSize <= 0)
    {
        return MIN_SHADOW_SIZE;
    }
    // Capping before the loop keeps the doubling from passing 4096, so nPower cannot overflow.
    if (nSize > MAX_SHADOW_SIZE)
    {
        return MAX_SHADOW_SIZE;
    }
    // Doubles up to the first power of two not below the size: 1500 gives 2048, 2048 stays 2048,
    // 3000 gives 4096.
    int32_t nPower = 1;
    while (nPower < nSize)
    {
        nPower *= 2;
    }
    return nPower;
}

// "1.1" from a capability value's low 16 bits.
CString VersionText(int32_t nVersion)
{
    // Major byte, then minor byte: 0x0301 gives "3.1". Callers pass the low 16 bits that Init
    // keeps.
    return CString(std::to_string((nVersion >> 8) & 0xFF) + "." + std::to_string(nVersion & 0xFF));
}

CGraphicsSettings::SMultiSampling FreshEntry(int32_t nIndex)
{
    // Matches the static initial table: entry i stands for i + 2 samples, not yet supported,
    // quality 0.
    return { nIndex + 2, false, 0 };
}
} // namespace

// The table is shared by all settings objects and is filled only by MarkMultisampling. Marks stay
// until ForgetMultisampling runs.
CGraphicsSettings::SMultiSampling CGraphicsSettings::_MultiSamlingData[MULTISAMPLING_ENTRIES] = {
    { 2, false, 0 },  { 3, false, 0 },  { 4, false, 0 },  { 5, false, 0 },  { 6, false, 0 },
    { 7, false, 0 },  { 8, false, 0 },  { 9, false, 0 },  { 10, false, 0 }, { 11, false, 0 },
    { 12, false, 0 }, { 13, false, 0 }, { 14, false, 0 }, { 15, false, 0 }, { 16, false, 0 },
};
CGraphicsProbe* CGraphicsSettings::_pProbe = nullptr;

CGraphicsSettings::CGraphicsSettings() : m_Size(DEFAULT_WIDTH, DEFAULT_HEIGHT) {}

std::pair<int, int> CGraphicsSettings::GetSize() const
{
    return { m_Size.x, m_Size.y };
}

void CGraphicsSettings::SetSize(int nWidth, int nHeight)
{
    m_Size = CPoint<int>(nWidth, nHeight);
}

bool CGraphicsSettings::IsFullscreen() const
{
    return m_bFullscreen;
}

void CGraphicsSettings::SetFullscreen(bool bFullscreen)
{
    m_bFullscreen = bFullscreen;
}

int32_t CGraphicsSettings::GetMultisamplingLevel() const
{
    // Entry n - 2 holds n samples. A setting of 4 is reported only if the probe marked entry 2; 0
    // or 1 always gives 0.
    if (m_nMultisampling > 1 && GetMultisampling(m_nMultisampling - 2).bSupported)
    {
        return m_nMultisampling;
    }
    return 0;
}

CGraphicsSettings::SMultiSampling const& CGraphicsSettings::GetMultisampling(int32_t nIndex)
{
    int32_t const nClamped = nIndex < 0 ? 0 : (nIndex >= MULTISAMPLING_ENTRIES ? MULTISAMPLING_ENTRIES - 1 : nIndex);
    return _MultiSamlingData[nClamped];
}

void CGraphicsSettings::MarkMultisampling(int32_t nSamples, int32_t nQuality)
{
    // Counts outside 2..16 are ignored, so a probe cannot write past the table.
    if (nSamples >= 2 && nSamples < 2 + MULTISAMPLING_ENTRIES)
    {
        _MultiSamlingData[nSamples - 2].bSupported = true;
        _MultiSamlingData[nSamples - 2].nQuality = nQuality;
    }
}

void CGraphicsSettings::ForgetMultisampling()
{
    for (int32_t i = 0; i < MULTISAMPLING_ENTRIES; ++i)
    {
        _MultiSamlingData[i] = FreshEntry(i);
    }
}

void CGraphicsSettings::SetProbe(CGraphicsProbe* pProbe)
{
    _pProbe = pProbe;
}

bool CGraphicsSettings::Init()
{
    // Set before any check, so IsInitialised is true even when Init returns false.
    m_bInitialised = true;
    // With no probe, the capability fields keep their zero defaults and the device stays marked
    // available.
    if (_pProbe == nullptr)
    {
        KernelLog() << "Graphics adapter: none (headless)" << std::endl;
        return true;
    }
    CGraphicsProbe& Probe = *_pProbe;
    // If Direct3D cannot be opened, the user is told and start-up must end.
    if (!Probe.Open())
    {
        KernelLog() << "Failed to create a device." << std::endl;
        Probe.ShowFatalError(NO_DEVICE_TEXT);
        m_bDeviceAvailable = false;
        return false;
    }
    int32_t const nAdapters = Probe.GetAdapterCount();
    KernelLog() << "Graphic Adapters: ";
    for (int32_t i = 0; i < nAdapters; ++i)
    {
        KernelLog() << "\t" << i << ": " << Probe.GetAdapterIdentity(i).Description;
    }
    // The unsigned compare also catches negative values: an adapter of -1 becomes a huge number
    // and is reset to 0.
    if (static_cast<uint32_t>(m_nAdapter) >= static_cast<uint32_t>(nAdapters))
    {
        KernelLog() << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0." << std::endl;
        m_nAdapter = 0;
    }
    // The debug monitor option always probes adapter 1, whatever adapter the file named. The
    // checked m_nAdapter is then only kept for writing.
    int32_t const nProbeAdapter = m_bDebugMonitor ? 1 : m_nAdapter;
    // Multisampling is checked before the device is made, and may lower m_nMultisampling.
    ProbeMultisampling(Probe, nProbeAdapter);
    if (!CreateProbeDevice(Probe, nProbeAdapter))
    {
        KernelLog() << "Failed to create a device." << std::endl;
        // The hint about writing adapter=1 is only worth giving when there is a second adapter to
        // try.
        if (nAdapters <= 1)
        {
            Probe.ShowFatalError(NO_DEVICE_TEXT);
        }
        else
        {
            KernelLog() << SEVERAL_ADAPTERS_HINT << std::endl;
            Probe.ShowFatalError(CString("Failed to create a graphics device.\n") + CString(SEVERAL_ADAPTERS_HINT));
        }
        Probe.Close();
        m_bDeviceAvailable = false;
        return false;
    }
    // Asked once the probe device exists: the driver answers for a current context.
    m_nVideoMemory = Probe.GetVideoMemoryMegs();
    SGraphicsCapabilities const Caps = Probe.GetCapabilities();
    LogIdentity(Probe);
    // By the capability layout, any vertex shader value above 0xFFFE02FF is version 3.0 or later.
    // Only older hardware falls back to asking for the instancing format.
    m_bInstancing = Caps.nVertexShaderVersion > 0xFFFE02FFu;
    if (!m_bInstancing)
    {
        m_bInstancing = Probe.EnableInstancingFormat();
    }
    if (m_bInstancing)
    {
        KernelLog() << "Instancing supported.\n" << std::endl;
    }
    Probe.Close();
    m_bHardwareTransformAndLighting = Caps.bHardwareTransformAndLighting;
    m_nMaxAnisotropy = Caps.nMaxAnisotropy;
    // The file's filtering level is kept within 0 and what the hardware offers: 16 with a maximum
    // of 8 gives 8, and any value with a maximum of 0 gives 0.
    m_nAnisotropicFiltering = std::max(0, std::min(m_nAnisotropicFiltering, m_nMaxAnisotropy));
    // Only the version bytes are kept: 0xFFFE0300 becomes 0x0300. A value of 0 is what
    // LogCapabilities reports as not supported.
    m_nVertexShaderVersion = static_cast<int32_t>(Caps.nVertexShaderVersion & 0xFFFFu);
    m_nPixelShaderVersion = static_cast<int32_t>(Caps.nPixelShaderVersion & 0xFFFFu);
    m_nMaxSimultaneousTextures = Caps.nMaxSimultaneousTextures;
    m_nMaxVertexBlendMatrices = Caps.nMaxVertexBlendMatrices;
    m_nMaxVertexBlendMatrixIndex = Caps.nMaxVertexBlendMatrixIndex;
    m_nMaxTextureBlendStages = Caps.nMaxTextureBlendStages;
    LogCapabilities();
    return true;
}

void CGraphicsSettings::ProbeMultisampling(CGraphicsProbe& Probe, int32_t nProbeAdapter)
{
    KernelLog() << "Checking for multi-sampling support:";
    int32_t nHighest = 0;
    // The sample counts are tried in rising order, so nHighest ends as the largest supported
    // count. Windowed mode is checked when the settings are not fullscreen.
    for (int32_t nSamples = 2; nSamples < 2 + MULTISAMPLING_ENTRIES; ++nSamples)
    {
        int32_t nQualityLevels = 0;
        if (Probe.CheckMultiSample(nProbeAdapter, nSamples, !m_bFullscreen, nQualityLevels))
        {
            // Stored as quality levels minus one.
            MarkMultisampling(nSamples, nQualityLevels - 1);
            nHighest = nSamples;
            KernelLog() << "\t" << nSamples << " samples supported.";
        }
        else if (nSamples == m_nMultisampling)
        {
            KernelLog() << "\t" << nSamples << " samples NOT supported, yet set as option. Changing to 2 samples.";
            // An unsupported chosen count drops to 2, even when 2 itself is unsupported. The check
            // after the loop corrects that.
            m_nMultisampling = 2;
        }
    }
    // Example: the setting is 8 and only 2 and 4 are offered. The loop sets 2, and 4 is not below
    // 2, so 2 stays. If nothing is offered, nHighest is 0 and multisampling ends at 0.
    if (nHighest < m_nMultisampling)
    {
        m_nMultisampling = nHighest;
    }
}

bool CGraphicsSettings::CreateProbeDevice(CGraphicsProbe& Probe, int32_t nProbeAdapter)
{
    KernelLog() << "Using Adapter [" << nProbeAdapter << "]:";
    // Hardware vertex processing is tried first. Software is the fallback, and its choice is
    // recorded for the real device.
    if (Probe.CreateDevice(nProbeAdapter, true))
    {
        KernelLog() << "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].";
        m_nVertexProcessing = HARDWARE_VERTEX_PROCESSING;
        return true;
    }
    KernelLog() << "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.";
    if (Probe.CreateDevice(nProbeAdapter, false))
    {
        KernelLog() << "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING].";
        m_nVertexProcessing = SOFTWARE_VERTEX_PROCESSING;
        return true;
    }
    return false;
}

void CGraphicsSettings::LogIdentity(CGraphicsProbe& Probe)
{
    // Adapter 0's identity is logged, whichever adapter was probed.
    SGraphicsAdapterIdentity const Identity = Probe.GetAdapterIdentity(0);
    KernelLog() << "Graphics device: " << Identity.Description;
    KernelLog() << "Graphics driver: " << Identity.Driver;
    // Only the low 16 bits of the low driver-version part are shown here. Both full parts follow
    // in the dump.
    KernelLog() << " Driver version: " << (Identity.nDriverVersionLow & 0xFFFF);
    KernelLog() << "\n\n\nDumping all gfx info:\n"
                << "VendorId:\t" << Identity.nVendorId << "\n"
                << "DeviceId:\t" << Identity.nDeviceId << "\n"
                << "SubSysId:\t" << Identity.nSubSysId << "\n"
                << "Revision:\t" << Identity.nRevision << "\n"
                << "DriverVersion.HighPart:\t" << Identity.nDriverVersionHigh << "\n"
                << "DriverVersion.LowPart:\t" << Identity.nDriverVersionLow << "\n"
                << "\n\n";
}

void CGraphicsSettings::LogCapabilities() const
{
    KernelLog() << "Video memory amount: " << m_nVideoMemory << "MB";
    if (m_bHardwareTransformAndLighting)
    {
        KernelLog() << "Support for T&L found.";
    }
    else
    {
        KernelLog() << "No support for T&L!  This will have a huge impact on performance...";
    }
    KernelLog() << "MaxSimultaneousTextures: " << m_nMaxSimultaneousTextures;
    KernelLog() << "MaxVertexBlendMatrices: " << m_nMaxVertexBlendMatrices;
    KernelLog() << "MaxVertexBlendMatrixIndex: " << m_nMaxVertexBlendMatrixIndex;
    KernelLog() << "MaxSimultaneousTextures: " << m_nMaxSimultaneousTextures;
    KernelLog() << "MaxTextureBlendStages: " << m_nMaxTextureBlendStages;
    KernelLog() << "Support for Anisotropic filtering " << (m_nMaxAnisotropy == 0 ? " not " : "") << "found.";
    if (m_nMaxAnisotropy > 0)
    {
        KernelLog() << "\tMax Anisotropic filtering: " << m_nMaxAnisotropy;
        KernelLog() << "\tAnisotropic filtering set to: " << m_nAnisotropicFiltering;
    }
    if (m_nVertexShaderVersion != 0)
    {
        KernelLog() << "Vertex Shader version: " << VersionText(m_nVertexShaderVersion);
    }
    else
    {
        KernelLog() << "Vertex Shader not supported!";
    }
    if (m_nPixelShaderVersion != 0)
    {
        KernelLog() << "Pixel Shader version: " << VersionText(m_nPixelShaderVersion);
    }
    else
    {
        KernelLog() << "Pixel Shader not supported!";
    }
}

void CGraphicsSettings::AddResolution(int32_t nWidth, int32_t nHeight, int32_t nRefreshRate)
{
    // Modes are grouped by size with a linear search. A second rate for 800x600 joins the existing
    // entry, and repeats are kept.
    for (CResolution& Resolution : m_Resolutions)
    {
        if (Resolution.m_nWidth == nWidth && Resolution.m_nHeight == nHeight)
        {
            Resolution.m_RefreshRates.push_back(nRefreshRate);
            return;
        }
    }
    CResolution Added(nWidth, nHeight);
    Added.m_RefreshRates.push_back(nRefreshRate);
    m_Resolutions.push_back(Added);
}

void CGraphicsSettings::FindBestRefresh(CResolution const& Resolution)
{
    // A refresh rate of 0 stays 0, and a resolution without rates leaves the setting alone.
    if (m_nRefreshRate == 0 || Resolution.m_RefreshRates.empty())
    {
        return;
    }
    int32_t nBest = Resolution.m_RefreshRates[0];
    for (int const nRate : Resolution.m_RefreshRates)
    {
        // Strict less-than keeps the earlier rate on a tie. Wanting 75 from {60, 85, 72} gives
        // distances 15, 10 and 3, so 72 is chosen.
        if (std::abs(nRate - m_nRefreshRate) < std::abs(nBest - m_nRefreshRate))
        {
            nBest = nRate;
        }
    }
    m_nRefreshRate = nBest;
}

CPoint<int> CGraphicsSettings::FindBestResolution(CPoint<int> const& Wanted)
{
    for (CResolution const& Resolution : m_Resolutions)
    {
        // An exact size match wins and is returned unchanged, after the refresh rate is fitted to
        // that mode.
        if (Resolution.m_nWidth == Wanted.x && Resolution.m_nHeight == Wanted.y)
        {
            FindBestRefresh(Resolution);
            return Wanted;
        }
    }
    // The nearest mode along the other dimension among those that share one;
    // far ones count too when no near one exists (nearest first).
    auto Nearest = [this](auto&& Shares, auto&& Distance) -> CResolution const* {
        CResolution const* pBest = nullptr;
        for (CResolution const& Resolution : m_Resolutions)
        {
            if (Shares(Resolution) && (pBest == nullptr || Distance(Resolution) < Distance(*pBest)))
            {
                pBest = &Resolution;
            }
        }
        return pBest;
    };
    // Modes with the same height come first. Width matches are used only when no height matches.
    // Among equals, the earliest mode in the list wins because the comparison is strict.
    CResolution const* pFound = Nearest([&](CResolution const& R) { return R.m_nHeight == Wanted.y; },
                                        [&](CResolution const& R) { return std::abs(R.m_nWidth - Wanted.x); });
    if (pFound == nullptr)
    {
        pFound = Nearest([&](CResolution const& R) { return R.m_nWidth == Wanted.x; },
                         [&](CResolution const& R) { return std::abs(R.m_nHeight - Wanted.y); });
    }
    // Example: wanted 1280x1024 with modes 1024x768 and 1280x960. No height matches, but the width
    // does, so 1280x960 is returned.
    if (pFound != nullptr)
    {
        FindBestRefresh(*pFound);
        return CPoint<int>(pFound->m_nWidth, pFound->m_nHeight);
    }
    // When no mode shares either dimension, the wanted size is returned as it was and the refresh
    // rate is left untouched.
    Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
        << "The resolution \"" << Wanted.x << "x" << Wanted.y
        << "\" (or something similar) isn't supported by your screen. Please change resolution in settings.txt.";
    return Wanted;
}

void CGraphicsSettings::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_SIZE, m_Size);
    Writer.Write(KEYWORD_REFRESH_RATE, m_nRefreshRate);
    Writer.Write(KEYWORD_FULL_SCREEN, m_bFullscreen);
    Writer.Write(KEYWORD_SHADOWS, m_bShadows);
    Writer.Write(KEYWORD_SHADOW_SIZE, m_nShadowSize);
    Writer.Write(KEYWORD_MULTISAMPLING, m_nMultisampling);
    Writer.Write(KEYWORD_ANISOTROPIC_FILTERING, m_nAnisotropicFiltering);
    Writer.Write(KEYWORD_GAMMA, m_fGamma);
    // Values at their defaults are left out of the file: adapter 0 and vsync on are not written.
    if (m_nAdapter != 0)
    {
        Writer.Write(KEYWORD_ADAPTER, m_nAdapter);
    }
    if (!m_bVSync)
    {
        Writer.Write(KEYWORD_VSYNC, false);
    }
    // The debug monitor flag is written only together with adapter 0. A file holding both a
    // nonzero adapter and the flag loses the flag when it is written back.
    if (m_bDebugMonitor && m_nAdapter == 0)
    {
        Writer.Write(KEYWORD_DEBUGMONITOR, true);
    }
}

void CGraphicsSettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        // Each axis is raised separately to at least 1024x768: 800x900 becomes 1024x900.
        if (m_Size.x < DEFAULT_WIDTH)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Resolution width to low. Setting it to 1024.";
            m_Size.x = DEFAULT_WIDTH;
        }
        if (m_Size.y < DEFAULT_HEIGHT)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Resolution height to low. Setting it to 768.";
            m_Size.y = DEFAULT_HEIGHT;
        }
        break;
    case KEYWORD_FULL_SCREEN:
        Reader.Read(m_bFullscreen);
        break;
    case KEYWORD_REFRESH_RATE:
        Reader.Read(m_nRefreshRate);
        break;
    // These keys are still read, so that their values are consumed, but nothing keeps them.
    case KEYWORD_FIRST_RUN:
    case KEYWORD_ANTI_ALIAS_GEOMETRY:
    case KEYWORD_DYNAMIC_LIGHTS:
    {
        bool bIgnored = false;
        Reader.Read(bIgnored);
        break;
    }
    // Read and dropped in the same way, as an integer.
    case KEYWORD_USER_ANISOTROPY:
    {
        int nIgnored = 0;
        Reader.Read(nIgnored);
        break;
    }
    case KEYWORD_SHADOWS:
        Reader.Read(m_bShadows);
        break;
    case KEYWORD_GAMMA:
        Reader.Read(m_fGamma);
        break;
    case KEYWORD_VSYNC:
        Reader.Read(m_bVSync);
        break;
    case KEYWORD_DEBUGMONITOR:
        Reader.Read(m_bDebugMonitor);
        break;
    case KEYWORD_ADAPTER:
        Reader.Read(m_nAdapter);
        break;
    case KEYWORD_MULTISAMPLING:
        // Not checked here; Init later lowers it to what the hardware supports.
        Reader.Read(m_nMultisampling);
        break;
    case KEYWORD_ANISOTROPIC_FILTERING:
        Reader.Read(m_nAnisotropicFiltering);
        break;
    case KEYWORD_SHADOW_SIZE:
        Reader.Read(m_nShadowSize);
        // Unlike the other numbers, the shadow size is corrected as soon as it is read.
        m_nShadowSize = CorrectShadowSize(m_nShadowSize);
        break;
    default:
        // Any other key is handed to the base class.
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
