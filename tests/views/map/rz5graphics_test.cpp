// The game's graphics object is the one graphics object the frame and the renderer reach.
#include <gtest/gtest.h>

#include "engine/graphics/graphicssettings.h"
#include "views/map/rz5graphics.h"

namespace
{
TEST(rz5_graphics, IsTheRenderersAndTheFramesGraphicsObject)
{
    {
        CGraphicsSettings Settings;
        CRZ5Graphics Graphics(nullptr, nullptr, Settings);
        EXPECT_EQ(CGraphicsObject::_pGraphics, &Graphics);
        EXPECT_EQ(CGraphics::pGraphics, &Graphics);
        EXPECT_FALSE(CGraphics::pGraphics->IsDeviceOK());
    }
    EXPECT_EQ(CGraphics::pGraphics, nullptr);
}
} // namespace
