// Shared pieces of the renderer's tests: a recorded device with a scratch data folder, and small image files written on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/preferences.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/standindevice.h"

namespace rendertest
{
// Appends the low nCount bytes of nValue, lowest first: 0x1234 with a count of 2 gives 0x34 then
// 0x12.
inline void PutLittle(std::string& Bytes, uint32_t nValue, int32_t nCount)
{
    for (int32_t i = 0; i < nCount; ++i)
    {
        Bytes += static_cast<char>((nValue >> (8 * i)) & 0xFF);
    }
}

// An uncompressed 32-bit TGA, top row first, every pixel the colour (A8R8G8B8).
inline std::string TgaBytes(int32_t nWidth, int32_t nHeight, uint32_t nColour)
{
    // The header adds up to 2 + 1 + 9 + 2 + 2 + 1 + 1 = 18 bytes, which is why the sprite test
    // finds pixel data from offset 18.
    std::string Bytes(2, '\0');
    Bytes += '\x02';
    Bytes.append(9, '\0');
    PutLittle(Bytes, static_cast<uint32_t>(nWidth), 2);
    PutLittle(Bytes, static_cast<uint32_t>(nHeight), 2);
    Bytes += '\x20';
    Bytes += '\x28';
    // Each pixel is written low byte first, so 0xAARRGGBB lands as blue, green, red, alpha and
    // alpha is byte 3 of every pixel.
    for (int32_t i = 0; i < nWidth * nHeight; ++i)
    {
        PutLittle(Bytes, nColour, 4);
    }
    return Bytes;
}

// An uncompressed A8R8G8B8 DDS of one level.
inline std::string DdsBytes(int32_t nWidth, int32_t nHeight, uint32_t nColour)
{
    std::string Bytes = "DDS ";
    // The fields after "DDS " add up to the 124 bytes this size field states, so pixel data starts
    // at byte 128.
    PutLittle(Bytes, 124, 4);
    PutLittle(Bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000, 4);
    // Height is written before width.
    PutLittle(Bytes, static_cast<uint32_t>(nHeight), 4);
    PutLittle(Bytes, static_cast<uint32_t>(nWidth), 4);
    // Row pitch: four bytes per pixel.
    PutLittle(Bytes, static_cast<uint32_t>(nWidth * 4), 4);
    PutLittle(Bytes, 0, 4);
    // One level only.
    PutLittle(Bytes, 1, 4);
    Bytes.append(11 * 4, '\0');
    PutLittle(Bytes, 32, 4);
    PutLittle(Bytes, 0x41, 4);
    PutLittle(Bytes, 0, 4);
    PutLittle(Bytes, 32, 4);
    PutLittle(Bytes, 0x00FF0000u, 4);
    PutLittle(Bytes, 0x0000FF00u, 4);
    PutLittle(Bytes, 0x000000FFu, 4);
    PutLittle(Bytes, 0xFF000000u, 4);
    PutLittle(Bytes, 0x1000, 4);
    Bytes.append(4 * 4, '\0');
    // Pixels are written low byte first, as in the TGA.
    for (int32_t i = 0; i < nWidth * nHeight; ++i)
    {
        PutLittle(Bytes, nColour, 4);
    }
    return Bytes;
}

// A windowed device of 1024 x 768 over a scripted card, its GL calls
// recorded; a scratch data folder; the log kept.
class CRecordedRenderDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = support::MakeScratchDataFolder();
        // The log goes to a line keeper so Count can search what was logged; m_pLog keeps access
        // to it.
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        m_pDevice = support::CreateWindowedDevice(m_Direct3D, m_Window, 1024, 768);
        ASSERT_NE(m_pDevice, nullptr);
        // Cleared after the device is made, so a test sees only its own GL calls.
        m_Recording.Clear();
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        // No GL context is left current after the test.
        Mvask::SetCurrentContext(nullptr);
        CLogger::UninitialiseInstance();
    }
    void Write(std::string const& Name, std::string const& Bytes) { support::WriteWholeFile(m_Folder / Name, Bytes); }
    int Count(int nCategory, std::string const& Text) const { return m_pLog->Count(nCategory, Text); }

    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    // Refers to m_Card, which is declared above it and so is built first.
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    // Refers to m_Adapters, which is likewise declared earlier.
    Mvask::IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDevice9* m_pDevice = nullptr;
    std::filesystem::path m_Folder;
    support::CLineKeeper* m_pLog = nullptr;
};

// The graphics object of a windowed 1024 x 768 screen over a scripted card,
// its GL calls recorded; a scratch data folder; the clock scripted; the log kept.
class CRecordedGraphics : public testing::Test
{
protected:
    void SetUp() override
    {
        // The headless backend is chosen before the graphics object is built.
        UseHeadlessBackend(true);
        m_Folder = support::MakeScratchDataFolder();
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        // The static texture slot counter is reset so slot numbers do not carry over from earlier
        // tests.
        CTextureHandler::nLastSpot = 0;
        m_Settings.SetFullscreen(false);
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        // The device window is set before the graphics object creates its device over it.
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pDevice = m_pGraphics->GetDevice();
        m_Recording.Clear();
    }
    void TearDown() override
    {
        // The graphics object is destroyed before the current context is cleared.
        m_pGraphics.reset();
        Mvask::SetCurrentContext(nullptr);
        CLogger::UninitialiseInstance();
    }
    void Write(std::string const& Name, std::string const& Bytes) { support::WriteWholeFile(m_Folder / Name, Bytes); }
    int Count(int nCategory, std::string const& Text) const { return m_pLog->Count(nCategory, Text); }

    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    IDirect3DDevice9* m_pDevice = nullptr;
    std::filesystem::path m_Folder;
    support::CLineKeeper* m_pLog = nullptr;
};

// Log categories to pass to Count.
constexpr int ERROR_CATEGORY = 4096;
constexpr int APPLICATION_DEBUG = 770;
} // namespace rendertest
