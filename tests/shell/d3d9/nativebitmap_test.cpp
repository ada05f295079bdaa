// The off-screen bitmap that text is drawn into.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/d3d9/nativebitmap.h"
#include "shell/desktop/fonttext.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
// The coverage bytes run row by row, one byte per pixel, so index 2 of a 2 × 2 image is row 1,
// column 0.
STextImage Coverage(int32_t nWidth, int32_t nHeight, std::vector<uint8_t> Values)
{
    STextImage Image;
    Image.m_nWidth = nWidth;
    Image.m_nHeight = nHeight;
    Image.m_Coverage = std::move(Values);
    return Image;
}

// Init reports a refused format by throwing osExcept with the reason in its message. If Init
// returns normally for a case, that case fails and reports its bit count.
TEST(NativeBitmap, FormatsOtherThan16Or32BitsAndAlphaOn16AreRefused)
{
    struct
    {
        int32_t nBits;
        bool bAlpha;
        char const* pText;
    } const Cases[] = {{24, false, "format not understood"}, {16, true, "alpha not supported for 16 bit"},
                       {8, false, "format not understood"}};
    for (auto const& Case : Cases)
    {
        NativeBitmapRender Bitmap;
        try
        {
            // A row size of 16 with null memory lets Init reach its format check first.
            Bitmap.Init(4, 4, NativeBitmapFormat{Case.nBits, Case.bAlpha}, 16, nullptr);
            ADD_FAILURE() << Case.nBits;
        }
        catch (osExcept const& Error)
        {
            EXPECT_NE(std::string(Error.what()).find(Case.pText), std::string::npos) << Error.what();
        }
    }
}

// Lock makes a bitmap the current text target and counts nested locks. Only the unlock that brings
// the count back to zero restores the target that was current before the first lock, so Inner
// needs two unlocks before Outer is current again.
TEST(NativeBitmap, LocksNestAndTheLastUnlockPutsThePreviousTargetBack)
{
    NativeBitmapRender Outer;
    // Row size 0 with no memory means the bitmap keeps its own pixels.
    Outer.Init(4, 4, NativeBitmapFormat{32, false}, 0, nullptr);
    NativeBitmapRender Inner;
    Inner.Init(4, 4, NativeBitmapFormat{32, true}, 0, nullptr);
    Outer.Lock();
    Inner.Lock();
    Inner.Lock();
    Inner.Unlock(DRect{});
    EXPECT_EQ(NativeBitmapRender::Current(), &Inner);
    Inner.Unlock(DRect{});
    EXPECT_EQ(NativeBitmapRender::Current(), &Outer);
    Outer.Unlock(DRect{});
    EXPECT_EQ(NativeBitmapRender::Current(), nullptr);
    // An extra unlock stays at zero.
    Outer.Unlock(DRect{});
    EXPECT_EQ(Outer.GetLockCount(), 0);
}

TEST(NativeBitmap, TextGoesIntoCallerMemoryClippedToTheBitmap)
{
    // A 3 x 2 bitmap over memory with 16-byte rows.
    std::vector<uint8_t> Memory(32, 0);
    NativeBitmapRender Bitmap;
    // Three pixels of 4 bytes use 12 of each 16-byte row, so bytes 12 to 15 are padding.
    Bitmap.Init(3, 2, NativeBitmapFormat{32, true}, 16, Memory.data());
    Bitmap.Lock();
    // Two by two, placed one column left of the right edge: half of it lands.
    NativeBitmapRender::DrawText(Coverage(2, 2, {255, 128, 64, 0}), 2, 0, 0xFF112233u);
    Bitmap.Unlock(DRect{});
    uint32_t Pixel = 0;
    // Column 2 at 4 bytes a pixel is byte 8 of row 0; row 1 starts at byte 16.
    std::memcpy(&Pixel, Memory.data() + 8, 4);
    EXPECT_EQ(Pixel, 0xFF112233u);
    std::memcpy(&Pixel, Memory.data() + 16 + 8, 4);
    // The colour's alpha is FF, so the pixel's alpha becomes the coverage: 64 = 0x40, and RGB
    // stays 112233.
    EXPECT_EQ(Pixel, 0x40112233u);
    std::memcpy(&Pixel, Memory.data() + 12, 4);
    EXPECT_EQ(Pixel, 0u); // past the width, inside the row bytes
    // Unlocked: text goes nowhere.
    NativeBitmapRender::DrawText(Coverage(1, 1, {255}), 0, 0, 0xFFFFFFFFu);
    std::memcpy(&Pixel, Memory.data(), 4);
    EXPECT_EQ(Pixel, 0u);
}

// A 16-bit pixel has no alpha to hold partial coverage, so a pixel takes the whole colour or stays
// 0. Coverage 200 is above half of 255 and takes the colour; 100 is below and stays 0.
TEST(NativeBitmap, SixteenBitPixelsTakeTheColourWhereCoverageIsHalf)
{
    NativeBitmapRender Bitmap;
    Bitmap.Init(2, 1, NativeBitmapFormat{16, false}, 0, nullptr);
    Bitmap.Lock();
    NativeBitmapRender::DrawText(Coverage(2, 1, {200, 100}), 0, 0, 0xFFFF0000u);
    Bitmap.Unlock(DRect{});
    uint16_t Pixels[2] = {};
    // Two 16-bit pixels make 4 bytes, read from the bitmap's own storage.
    std::memcpy(Pixels, Bitmap.GetPixels(), 4);
    EXPECT_EQ(Pixels[0], 0xFC00u);
    EXPECT_EQ(Pixels[1], 0u);
}
} // namespace
} // namespace Mvask
