// Test support for textures and surfaces: a device over a scripted card and window, with the texture features probed afresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coresupport.h"
#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/texturebase.h"
#include "support/standindevice.h"

namespace texturetest
{
using namespace Mvask;

// A 640 x 480 device on a recorded Mesa card. The preference text is the
// card's section ("GL_ARB_texture_non_power_of_two = -1" forbids it).
class TextureTest : public testing::Test
{
protected:
    void SetUp() override { MakeDevice(""); }
    void MakeDevice(std::string const& CardSection)
    {
        coretest::UsePreferences(CardSection.empty() ? std::string()
                                                     : "\"CardSettings#mesa\" = {\n" + CardSection + "\n}\n");
        ID3DXTextureImp::ResetSystemChecks();
        // A cube-map probe of an earlier test in this process decides nothing here.
        gCubeTextureSupportChecked = false;
        m_pDevice = static_cast<IDirect3DDeviceImp*>(support::CreateWindowedDevice(m_Direct3D, m_Window, 640, 480));
        ASSERT_NE(m_pDevice, nullptr);
        SetSharedContext(&m_Window.m_Context);
        CardSettings::me().askTheSystem(&m_Window.m_Context);
        m_Recording.Clear();
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        gSharedContext = nullptr;
        SetCurrentContext(nullptr);
        ID3DXTextureImp::ResetSystemChecks();
        Prefs::Reset();
    }
    // Lines of the recording that start with the text.
    int32_t CountStarting(std::string const& Prefix) const
    {
        int32_t n = 0;
        for (std::string const& Line : m_Recording.Lines())
        {
            n += Line.rfind(Prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    support::CFixedAdapter m_Adapters{{1024, 768, 32, 60}, {{1024, 768, 32, 60}}};
    support::CStandInWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDeviceImp* m_pDevice = nullptr;
};
} // namespace texturetest
