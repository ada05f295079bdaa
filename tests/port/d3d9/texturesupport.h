// Test support for textures and surfaces: a device over a scripted card and window, with the texture features probed afresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coresupport.h"
#include "port/shell/d3d9/cardsettings.h"
#include "port/shell/d3d9/d3dobject.h"
#include "port/shell/d3d9/device.h"
#include "port/shell/d3d9/glcard.h"
#include "port/shell/d3d9/glcontexts.h"
#include "port/shell/d3d9/texturebase.h"

namespace texturetest
{
using namespace Mvask;

// Reports one display whose current mode and only listed mode are the same four values, 1024, 768,
// 32 and 60, so every mode query gives one consistent answer.
class COneAdapter : public CAdapterServices
{
public:
    SDisplayMode GetCurrentMode(int32_t) const override { return {1024, 768, 32, 60}; }
    std::vector<SDisplayMode> ListModes(int32_t) const override { return {{1024, 768, 32, 60}}; }
    int32_t GetDisplayCount() const override { return 1; }
    std::unique_ptr<CKitGLContext> MakeInfoContext(int32_t, bool) override
    {
        return std::make_unique<CKitGLContext>(nullptr, nullptr);
    }
};

// Open always succeeds and Present does nothing; GetContext hands out the window's own member, so
// that context lives exactly as long as the fixture's window.
class CStandInWindow : public CDeviceWindow
{
public:
    bool Open(int32_t, float, float, int32_t, bool, int32_t, bool, int32_t, bool) override { return true; }
    CKitGLContext* GetContext() override { return &m_Context; }
    void Present() override {}
    CKitGLContext m_Context{nullptr, nullptr};
};

// A 640 x 480 device on a recorded Mesa card. The preference text is the
// card's section ("GL_ARB_texture_non_power_of_two = -1" forbids it).
class TextureTest : public testing::Test
{
protected:
    // An empty card section becomes empty preference text rather than an empty "CardSettings#mesa"
    // block.
    void SetUp() override { MakeDevice(""); }
    void MakeDevice(std::string const& CardSection)
    {
        // A non-empty section is wrapped in braces under the card's name, e.g.
        // "GL_ARB_texture_non_power_of_two = -1" becomes the single line inside
        // "CardSettings#mesa" = { ... }.
        coretest::UsePreferences(CardSection.empty() ? std::string()
                                                     : "\"CardSettings#mesa\" = {\n" + CardSection + "\n}\n");
        // Clears the texture feature checks before the device exists, so a probe from an earlier
        // test cannot answer for this one.
        ID3DXTextureImp::ResetSystemChecks();
        m_Direct3D.SetDeviceWindow(&m_Window);
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = 640;
        P.BackBufferHeight = 480;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice = nullptr;
        // ASSERT_EQ returns from MakeDevice on failure, leaving m_pDevice null; TearDown checks
        // for that before releasing.
        ASSERT_EQ(m_Direct3D.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice), 0);
        m_pDevice = static_cast<IDirect3DDeviceImp*>(pDevice);
        // The shared context is set only after the device exists, and the card settings then ask
        // the system through that same window context.
        SetSharedContext(&m_Window.m_Context);
        CardSettings::me().askTheSystem(&m_Window.m_Context);
        // Drops the calls made while building the device, so CountStarting sees only what the test
        // body did.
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
            // rfind with position 0 only looks for a match at the start, so this is a starts-with
            // test: prefix "glTex" counts "glTexImage2D(...)" but not "bind glTex".
            n += Line.rfind(Prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // Members are built in declaration order: the card before the recording that takes its
    // address, and the adapters before m_Direct3D, which takes theirs.
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    COneAdapter m_Adapters;
    CStandInWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDeviceImp* m_pDevice = nullptr;
};
} // namespace texturetest
