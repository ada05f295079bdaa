// Shared pieces of the D3DX tests: a device over a scripted card and window, and the error stream's text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/standindevice.h"

namespace Mvask
{

// A device of the given size whose GL calls are recorded and answered by the card.
class RecordedDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        coretest::UsePreferences("");
        m_pDevice = static_cast<IDirect3DDeviceImp*>(support::CreateWindowedDevice(m_Direct3D, m_Window, 640, 480));
        ASSERT_NE(m_pDevice, nullptr);
        m_Recording.Clear();
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        SetCurrentContext(nullptr);
        Prefs::Reset();
    }

    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{640, 480, 32, 60}}};
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDeviceImp* m_pDevice = nullptr;
};

// The error stream's text while it lives.
class CErrorStream
{
public:
    CErrorStream() { testing::internal::CaptureStderr(); }
    ~CErrorStream()
    {
        if (!m_bTaken)
        {
            testing::internal::GetCapturedStderr();
        }
    }
    std::string Take()
    {
        m_bTaken = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool m_bTaken = false;
};
} // namespace Mvask
