// The game's graphics object is the one graphics object the frame and the renderer reach.
#include <gtest/gtest.h>

#include "views/map/rz5graphics.h"

namespace
{
TEST(rz5_graphics, IsTheRenderersAndTheFramesGraphicsObject)
{
    {
        CRZ5Graphics Graphics(nullptr);
        EXPECT_EQ(CGraphicsObject::_pGraphics, &Graphics);
        EXPECT_EQ(CGraphics::pGraphics, &Graphics);
        EXPECT_FALSE(CGraphics::pGraphics->IsDeviceOK());
    }
    EXPECT_EQ(CGraphics::pGraphics, nullptr);
}
} // namespace
