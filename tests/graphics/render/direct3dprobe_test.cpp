// The graphics settings probed through the emulated Direct3D over a scripted card: adapters, the probe device, the assumed video memory.
#include <gtest/gtest.h>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/direct3dprobe.h"
#include "rendersupport.h"

namespace
{
// Passed as the first argument of every log count in these tests, together with the text to look
// for.
constexpr int PROBE_KERNEL_RELEASE = 3;

// Each test gets a headless backend, a fresh line keeper as the logger and no remembered
// multisampling result; teardown clears every static the tests set, so nothing carries into the
// next test.
class probe_over_a_scripted_card : public testing::Test
{
protected:
    void SetUp() override
    {
        UseHeadlessBackend(true);
        // The fixture keeps only this raw pointer for counting lines and never deletes it; the
        // logger instance is dropped by UninitialiseInstance in TearDown.
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        CGraphicsSettings::ForgetMultisampling();
    }
    void TearDown() override
    {
        // Each test's probe is a local object, so the static pointer must be cleared here or it
        // would point at a destroyed probe after the test body ends.
        CGraphicsSettings::SetProbe(nullptr);
        CGraphicsSettings::ForgetMultisampling();
        Mvask::SetCurrentContext(nullptr);
        CLogger::UninitialiseInstance();
    }
    Mvask::IDirect3DImp* MakeDirect3D()
    {
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return pDirect3D;
    }

    // A single adapter, so the probe is expected to list exactly one entry, "\t0: ".
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    // Declared after the card because it takes the card's address; members are built in
    // declaration order and destroyed in reverse, so the card outlives the recording.
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    support::CLineKeeper* m_pLog = nullptr;
};
} // namespace

TEST_F(probe_over_a_scripted_card, FindsADeviceAndAssumesTheVideoMemoryNoDriverTells)
{
    CDirect3DProbe Probe(MakeDirect3D());
    CGraphicsSettings::SetProbe(&Probe);
    CGraphicsSettings Settings;
    ASSERT_TRUE(Settings.Init());
    EXPECT_TRUE(Settings.IsDeviceAvailable());
    EXPECT_EQ(Settings.GetVertexProcessing(), 64);
    // 256 is the assumed size, because a recording offers no GLX context to ask; the static query
    // at the end returns 0 for the same reason.
    EXPECT_EQ(Settings.GetVideoMemory(), 256);
    EXPECT_EQ(m_pLog->Count(PROBE_KERNEL_RELEASE, "GLX_MESA_query_renderer); 256 MB assumed."), 1);
    EXPECT_EQ(m_pLog->Count(PROBE_KERNEL_RELEASE, "\t0: "), 1) << "one adapter listed";
    EXPECT_EQ(m_pLog->Count(PROBE_KERNEL_RELEASE, "Checking for multi-sampling support:"), 1);
    EXPECT_EQ(CDirect3DProbe::QueryRendererVideoMemory(), 0) << "no GLX context on a recording";
}

TEST_F(probe_over_a_scripted_card, AWindowThatWillNotOpenMeansNoDevice)
{
    // Open always reports failure, so creating the device fails however the probe calls it.
    class CClosedWindow : public support::CStandInWindow
    {
    public:
        bool Open(int32_t, float, float, int32_t, bool, int32_t, bool, int32_t, bool) override { return false; }
    } Closed;
    // Built by hand instead of MakeDirect3D so the closed window, not the fixture's, is the device
    // window.
    auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
    pDirect3D->SetDeviceWindow(&Closed);
    CDirect3DProbe Probe(pDirect3D);
    CGraphicsSettings::SetProbe(&Probe);
    std::vector<std::string> Boxes;
    // The responder records "caption|text" and returns 0 so no real box waits for input; it is
    // removed right after Init because the lambda refers to the local vector.
    AccessPlatformBackend().SetMessageBoxResponder([&](SMessageBox const& Box) {
        Boxes.push_back(Box.Caption + "|" + Box.Text);
        return 0;
    });
    CGraphicsSettings Settings;
    EXPECT_FALSE(Settings.Init());
    AccessPlatformBackend().SetMessageBoxResponder(nullptr);
    EXPECT_FALSE(Settings.IsDeviceAvailable());
    EXPECT_EQ(Boxes, std::vector<std::string>{"Error|Failed to create a graphics device.\nExiting."});
}
