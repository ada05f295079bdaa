// The ten cursors the game ships (written by tools/make-cursors.py) decode as the mouse reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/platform/cursorfile.h"

// Each shipped cursor is read whole from the source tree's data/gfx/cursors folder and decoded;
// every check streams the file name so a failure points at the one cursor that broke.
TEST(shipped_cursors, EveryCursorOfTheGameDecodesWithItsHotSpotAndFrames)
{
    struct SCase
    {
        char const* m_pName;
        int32_t m_nHotSpotX;
        int32_t m_nHotSpotY;
    };
    // Hot spots differ per file: most sit at (16, 16), the middle of a 32-pixel-wide frame, the
    // arrow-like ones at (1, 1) and embark at (16, 28).
    SCase const cases[] = {
        {"normal.cur", 1, 1},          {"busy.ani", 16, 16},          {"cant_move.cur", 16, 16},
        {"dragselect.ani", 1, 1},      {"selected.cur", 1, 1},        {"no_move.ani", 16, 16},
        {"friendly_move.ani", 16, 16}, {"attack_move.ani", 16, 16},   {"embark.cur", 16, 28},
        {"exploration.cur", 16, 16},
    };
    for (SCase const& c : cases)
    {
        std::ifstream input(std::string(RZ5_SOURCE_DIR) + "/data/gfx/cursors/" + c.m_pName, std::ios::binary);
        ASSERT_TRUE(input.good()) << c.m_pName;
        // The extra parentheses around the first iterator keep this a variable definition rather
        // than a function declaration.
        std::vector<uint8_t> const bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        SCursorFile cursor;
        ASSERT_TRUE(DecodeCursorFile(bytes, cursor)) << c.m_pName;
        // The extension alone sets what is expected: a name with ".ani" must decode as animated
        // with four frames, any other name as one static frame.
        bool const animated = std::string(c.m_pName).find(".ani") != std::string::npos;
        EXPECT_EQ(cursor.bAnimated, animated) << c.m_pName;
        ASSERT_FALSE(cursor.Frames.empty()) << c.m_pName;
        EXPECT_EQ(cursor.Frames.size(), animated ? 4u : 1u) << c.m_pName;
        EXPECT_EQ(cursor.Frames[0].nWidth, 32) << c.m_pName;
        EXPECT_EQ(cursor.Frames[0].nHotSpotX, c.m_nHotSpotX) << c.m_pName;
        EXPECT_EQ(cursor.Frames[0].nHotSpotY, c.m_nHotSpotY) << c.m_pName;
        if (animated)
        {
            EXPECT_GT(cursor.nCycleMilliseconds, 0u) << c.m_pName;
        }
        // Something shows and something is transparent.
        int32_t opaque = 0;
        // Pixels hold four bytes each, and the loop starts at offset 3 and steps by 4, so it
        // visits only the fourth byte of each pixel and counts those at 255 as opaque.
        for (size_t i = 3; i < cursor.Frames[0].Pixels.size(); i += 4)
        {
            opaque += cursor.Frames[0].Pixels[i] == 255 ? 1 : 0;
        }
        EXPECT_GT(opaque, 0) << c.m_pName;
        // 32 * 32 is the pixel count of a 32 x 32 frame, so a result from 1 to 1023 means the
        // image is neither blank nor fully filled.
        EXPECT_LT(opaque, 32 * 32) << c.m_pName;
    }
}
