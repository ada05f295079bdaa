// Reading and writing BMP files: depths, row order, padding, run-length coding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmapfixture.h"

using namespace bitmapfixture;

namespace
{
// Serialises a bitmap into a fresh in-memory blob and returns its bytes. A failed save is
// reported, but the test goes on with whatever bytes were written.
std::string Saved(CBitmap const& Bitmap)
{
    CBlob Blob;
    // The flag is true here, while every input file in these tests passes false.
    CMemoryFile File(&Blob, true, FILETYPE_BINARY);
    EXPECT_TRUE(Bitmap.Save(&File));
    return std::string(Blob.GetData(), Blob.GetSize());
}

// Reads the 4-byte field at offset n in host byte order, so it matches the file's little-endian
// fields only on a little-endian host. The caller must first make sure that n + 4 is within the
// string.
uint32_t U32At(std::string const& s, size_t n)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + n, 4);
    return v;
}
} // namespace

TEST(Bitmap, TwentyFourBitRowsArePaddedAndStoredBottomUp)
{
    // 3 x 2 pixels: 9 bytes of pixels and 3 of padding per row; the first stored row is the bottom one.
    std::string File = Header(3, 2, 24, 0) + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}) +
                       Bytes({11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE});
    CBlob Blob = ToBlob(File);
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&Input);
    ASSERT_TRUE(Bitmap.HasPixels()) << Bitmap.GetError().GetCharPtr();
    // Rows in memory are unpadded (3 pixels × 3 bytes = 9). In the file each row is rounded up to
    // a multiple of 4, so 9 becomes 12.
    EXPECT_EQ(Bitmap.GetPitch(), 9);
    EXPECT_EQ(Bitmap.GetFileRowSize(), 12);
    EXPECT_EQ(Bitmap.GetBytesPerPixel(), 3);
    // Row y = 0 is the top of the image, which is the last row stored (11..19). Row y = 1 comes
    // from the first stored row (1..9).
    EXPECT_EQ(Bitmap.GetBuffer(0, 0)[0], 11);
    EXPECT_EQ(Bitmap.GetBuffer(2, 0)[2], 19);
    EXPECT_EQ(Bitmap.GetBuffer(0, 1)[0], 1);
    EXPECT_EQ(Bitmap.GetBuffer(2, 1)[2], 9);
    // Saved again, the same pixels come back with zero padding.
    EXPECT_EQ(Saved(Bitmap).substr(54), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}));
}

TEST(Bitmap, EightBitRoundTripKeepsBytesAndSize)
{
    // A blank 8-bit bitmap reports 256 colours.
    CBitmap Bitmap(2, 2, 8);
    ASSERT_TRUE(Bitmap.HasPixels());
    EXPECT_EQ(Bitmap.GetColours(), 256);
    Bitmap.GetMemPointer(0, 0)[0] = 10;
    Bitmap.GetMemPointer(1, 0)[0] = 20;
    Bitmap.GetMemPointer(0, 1)[0] = 30;
    Bitmap.GetMemPointer(1, 1)[0] = 40;
    std::string const File = Saved(Bitmap);
    // The saved file holds no colour table: 54 header bytes, then two rows of 2 pixels, each
    // padded to 4. This assert also keeps the U32At reads below inside the string.
    ASSERT_EQ(File.size(), 54u + 2 * 4);
    // These are the standard BMP fields: file size at 2, pixel data offset at 10, information
    // header size at 14, bits per pixel at 28, and horizontal resolution at 38. The resolution is
    // the same value the fixture's Header writes.
    EXPECT_EQ(U32At(File, 2), 62u);
    EXPECT_EQ(U32At(File, 10), 54u);
    EXPECT_EQ(U32At(File, 14), 40u);
    EXPECT_EQ(static_cast<uint8_t>(File[28]), 8);
    EXPECT_EQ(U32At(File, 38), 2834u);

    CBlob Blob = ToBlob(File);
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Read(&Input);
    ASSERT_TRUE(Read.HasPixels()) << Read.GetError().GetCharPtr();
    EXPECT_EQ(Read.GetWidth(), 2);
    EXPECT_EQ(Read.GetHeight(), 2);
    // The original buffer equals the reread one, so the bottom-up order applied on save is undone
    // on load.
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(Read.GetBuffer(x, y)[0], Bitmap.GetBuffer(x, y)[0]) << x << "," << y;
        }
    }
}

TEST(Bitmap, SixteenAndThirtyTwoBitBlanksSave)
{
    // A 3-pixel 16-bit row is 6 bytes, padded to 8 in the file.
    CBitmap Sixteen(3, 1, 16);
    Sixteen.Clear();
    // Byte 1 of pixel 2 lands at 54 + 2 × 2 + 1 = 59 in the saved file.
    Sixteen.GetMemPointer(2, 0)[1] = 0x7C;
    std::string const SixteenFile = Saved(Sixteen);
    EXPECT_EQ(SixteenFile.size(), 54u + 8);
    EXPECT_EQ(static_cast<uint8_t>(SixteenFile[28]), 16);
    EXPECT_EQ(static_cast<uint8_t>(SixteenFile[54 + 5]), 0x7C);

    CBitmap ThirtyTwo(2, 1, 32);
    // A 32-bit bitmap has no colour table.
    EXPECT_EQ(ThirtyTwo.GetColours(), 0);
    ThirtyTwo.Clear();
    uint8_t* p = ThirtyTwo.GetMemPointer(1, 0);
    p[0] = 1;
    p[1] = 2;
    p[2] = 3;
    p[3] = 4;
    std::string const File = Saved(ThirtyTwo);
    // A 32-bit bitmap is saved as 24 bits: each pixel loses its fourth byte. Pixel 1's bytes 1, 2,
    // 3 land at offsets 3..5, 4 is dropped, and the 6 bytes pad to 8.
    EXPECT_EQ(static_cast<uint8_t>(File[28]), 24);
    ASSERT_EQ(File.size(), 54u + 8);
    EXPECT_EQ(File.substr(54, 8), Bytes({0, 0, 0, 1, 2, 3, 0, 0}));
}

TEST(Bitmap, IllegalBlankDepthLeavesNoPixels)
{
    // Blank bitmaps accept only some depths. Depth 1 is refused here even though 1-bit files load.
    for (int32_t nBits : {0, 1, 4, 12, 48})
    {
        CBitmap Bitmap(4, 4, nBits);
        EXPECT_FALSE(Bitmap.HasPixels()) << nBits;
        EXPECT_EQ(Bitmap.GetError(), CString("Illegal bitdepth")) << nBits;
    }
    // One side beyond MAX_SIDE is refused. The error text is not checked for this case.
    CBitmap Huge(CBitmap::MAX_SIDE + 1, 1, 8);
    EXPECT_FALSE(Huge.HasPixels());
}

TEST(Bitmap, RunLengthCodesDecode)
{
    // 6 x 3: bottom row a run and a literal of three (padded), then end of
    // line; middle row a move of two right and one up, landing in the top row.
    std::string File = Header(6, 3, 8, 1) +
                       Bytes({3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1});
    CBlob Blob = ToBlob(File);
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&Input);
    ASSERT_TRUE(Bitmap.HasPixels()) << Bitmap.GetError().GetCharPtr();
    // Expected is indexed top row first, so Expected[2] is the first row coded. Pixels no code
    // reaches read as 0.
    uint8_t const Expected[3][6] = {{0, 0, 9, 9, 0, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 1, 2, 3}};
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            EXPECT_EQ(Bitmap.GetBuffer(x, y)[0], Expected[y][x]) << x << "," << y;
        }
    }
}

TEST(Bitmap, RunLengthEndAtOnceLoadsNothing)
{
    // An end-of-bitmap code as the very first code still yields a bitmap, with every pixel 0.
    CBlob Blob = ToBlob(Header(4, 2, 8, 1) + Bytes({0, 1}));
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&Input);
    ASSERT_TRUE(Bitmap.HasPixels()) << Bitmap.GetError().GetCharPtr();
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(Bitmap.GetBuffer(x, y)[0], 0);
        }
    }
}

TEST(Bitmap, OneBitPixelsUnpackToABytePerPixel)
{
    // 10 pixels: 2 bytes of bits, padded to 4.
    CBlob Blob = ToBlob(Header(10, 1, 1, 0, 62) + Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}) + Bytes({0xA5, 0xC0, 0, 0}));
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&Input);
    ASSERT_TRUE(Bitmap.HasPixels()) << Bitmap.GetError().GetCharPtr();
    // Each 1-bit pixel becomes one byte holding its colour index, so the pitch equals the width.
    EXPECT_EQ(Bitmap.GetPitch(), 10);
    uint8_t const Expected[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
    for (int x = 0; x < 10; ++x)
    {
        EXPECT_EQ(Bitmap.GetBuffer(x, 0)[0], Expected[x]) << x;
    }
}

TEST(Bitmap, PixelDataOffsetIsHonoured)
{
    // An 8-bit file with a 4-entry colour table before its pixels.
    CBlob Blob = ToBlob(Header(2, 1, 8, 0, 70, 4) + std::string(16, 'x') + Bytes({5, 6, 0, 0}));
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&Input);
    ASSERT_TRUE(Bitmap.HasPixels()) << Bitmap.GetError().GetCharPtr();
    EXPECT_EQ(Bitmap.GetColours(), 4);
    EXPECT_EQ(Bitmap.GetBuffer(0, 0)[0], 5);
    EXPECT_EQ(Bitmap.GetBuffer(1, 0)[0], 6);
}

TEST(Bitmap, LoadIntoACallersBufferWithLargerPitch)
{
    CBlob Blob = ToBlob(Header(2, 2, 8, 0) + Bytes({1, 2, 0, 0, 3, 4, 0, 0}));
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    // The bitmap's own size and depth do not limit what Load reads into a caller's buffer.
    CBitmap Bitmap(1, 1, 8);
    uint8_t Buffer[8];
    std::memset(Buffer, 0xAA, sizeof Buffer);
    // The pitch of 4 exceeds the file's 2-byte rows. Only pixel bytes are copied, so bytes 2 and 3
    // of each buffer row keep 0xAA, and the top row (3, 4) comes first.
    ASSERT_TRUE(Bitmap.Load(&Input, Buffer, 4, sizeof Buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), 8), Bytes({3, 4, 0xAA, 0xAA, 1, 2, 0xAA, 0xAA}));
    // A buffer too small for the rows is refused before anything is written.
    uint8_t Small[5];
    std::memset(Small, 0xAA, sizeof Small);
    // Two rows at pitch 4 need 8 bytes, more than the 5 given.
    EXPECT_FALSE(Bitmap.Load(&Input, Small, 4, sizeof Small));
    EXPECT_EQ(Small[0], 0xAA);
}

TEST(Bitmap, SaveAndReloadThroughADiscFile)
{
    // The output folder comes from the build as a macro. CreatePath is given the folder with a
    // trailing slash.
    std::string const Folder = RZ5_TEST_OUTPUT_DIR;
    CDiscFile::CreatePath(CString((Folder + "/").c_str()));
    CString const Name((Folder + "/saved.bmp").c_str());
    CBitmap Bitmap(5, 3, 24);
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            uint8_t* p = Bitmap.GetMemPointer(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x * y);
        }
    }
    {
        // The inner scope ends Output's life before the same file is opened for reading.
        CDiscFile Output(Name, FILETYPE_BINARY, true, "");
        ASSERT_TRUE(Bitmap.Save(&Output));
    }
    CBufferedInputDiscFile Input(Name, FILETYPE_BINARY, false, "");
    CBitmap Read(&Input);
    ASSERT_TRUE(Read.HasPixels()) << Read.GetError().GetCharPtr();
    // One memcmp covers all 45 bytes because 24-bit rows in memory have no padding (pitch 15).
    EXPECT_EQ(std::memcmp(Read.GetBuffer(0, 0), Bitmap.GetBuffer(0, 0), 5 * 3 * 3), 0);
    // Reload reads the file again into fresh pixels.
    ASSERT_TRUE(Read.Reload(&Input));
    // Pixel (4, 2) was written with x × y = 8 in its third byte.
    EXPECT_EQ(Read.GetBuffer(4, 2)[2], 8);
}

TEST(Bitmap, SixteenBitFilesKeepTheirPixelsAndTellTheirChannelMasks)
{
    struct SCase
    {
        char const* m_pName;
        std::string m_Header;
        SBitmapChannelMasks m_Masks;
    } const Cases[] = {
        {"5-6-5 after the header", BitFieldFile(2, 1, 0xF800, 0x07E0, 0x001F), {0xF800, 0x07E0, 0x001F, 0}},
        {"5-5-5 with masks", BitFieldFile(2, 1, 0x7C00, 0x03E0, 0x001F), {0x7C00, 0x03E0, 0x001F, 0}},
        {"4-4-4 in the low bits", BitFieldFile(2, 1, 0x0F00, 0x00F0, 0x000F), {0x0F00, 0x00F0, 0x000F, 0}},
        {"4-4-4-4 in a long header", BitFieldFile(2, 1, 0x0F00, 0x00F0, 0x000F, 0xF000, 108),
         {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"1-5-5-5 in a long header", BitFieldFile(2, 1, 0x7C00, 0x03E0, 0x001F, 0x8000, 108),
         {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {"no masks: 5-5-5", Header(2, 1, 16, 0), {0x7C00, 0x03E0, 0x001F, 0}},
    };
    for (SCase const& Case : Cases)
    {
        // The two 16-bit pixels are kept as raw bytes whatever the masks are. Only the reported
        // masks differ between cases.
        CBlob Blob = ToBlob(Case.m_Header + Bytes({0x34, 0x12, 0xCD, 0xAB}));
        CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
        CBitmap Bitmap(&Input);
        ASSERT_TRUE(Bitmap.HasPixels()) << Case.m_pName << ": " << Bitmap.GetError().GetCharPtr();
        EXPECT_EQ(Bitmap.GetBitsPerPixel(), 16) << Case.m_pName;
        EXPECT_EQ(Bitmap.GetBuffer(0, 0)[0], 0x34) << Case.m_pName;
        EXPECT_EQ(Bitmap.GetBuffer(1, 0)[1], 0xAB) << Case.m_pName;
        SBitmapChannelMasks const& Masks = Bitmap.GetChannelMasks();
        EXPECT_EQ(Masks.m_nRed, Case.m_Masks.m_nRed) << Case.m_pName;
        EXPECT_EQ(Masks.m_nGreen, Case.m_Masks.m_nGreen) << Case.m_pName;
        EXPECT_EQ(Masks.m_nBlue, Case.m_Masks.m_nBlue) << Case.m_pName;
        EXPECT_EQ(Masks.m_nAlpha, Case.m_Masks.m_nAlpha) << Case.m_pName;
    }
    // Other depths: 8-8-8 for 24 bits, none for palette indices.
    CBitmap TwentyFour(1, 1, 24);
    // A 24-bit bitmap reports 8-8-8 masks, and a palette depth reports zero masks.
    EXPECT_EQ(TwentyFour.GetChannelMasks().m_nRed, 0xFF0000u);
    EXPECT_EQ(TwentyFour.GetChannelMasks().m_nBlue, 0x0000FFu);
    CBitmap Eight(1, 1, 8);
    EXPECT_EQ(Eight.GetChannelMasks().m_nRed, 0u);
}
