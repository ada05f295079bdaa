// The graphics object: the class-wide pointers while it lives, the device it owns, and what the frame asks of it.
#include <gtest/gtest.h>

#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/standindevice.h"

namespace
{
using namespace Mvask;

// A device over a scripted card, recorded instead of drawn.
class graphics_object_over_a_recorded_device : public testing::Test
{
protected:
    void TearDown() override { SetCurrentContext(nullptr); }

    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
};

TEST_F(graphics_object_over_a_recorded_device, IsTheFramesGraphicsWhileItLivesAndNoLonger)
{
    ASSERT_EQ(CGraphics::pGraphics, nullptr);
    {
        CGraphicsObject Graphics(nullptr);
        EXPECT_EQ(CGraphicsObject::_pGraphics, &Graphics);
        EXPECT_EQ(CGraphics::pGraphics, &Graphics);
        EXPECT_FALSE(Graphics.IsDeviceOK()) << "no device yet";
    }
    EXPECT_EQ(CGraphicsObject::_pGraphics, nullptr);
    EXPECT_EQ(CGraphics::pGraphics, nullptr);
}

TEST_F(graphics_object_over_a_recorded_device, OwnsOneReferenceToItsDeviceAndReportsItUsable)
{
    IDirect3DDevice9* pDevice = support::CreateWindowedDevice(m_Direct3D, m_Window, 1024, 768);
    ASSERT_NE(pDevice, nullptr);
    pDevice->AddRef();
    {
        CGraphicsObject Graphics(pDevice);
        EXPECT_EQ(Graphics.GetDevice(), pDevice);
        EXPECT_TRUE(Graphics.IsDeviceOK());
    }
    EXPECT_EQ(pDevice->Release(), 0u) << "the graphics object released the reference it took over";
}
} // namespace
