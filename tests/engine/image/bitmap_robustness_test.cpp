// Damaged and hostile BMP files: each is refused with a reason, none is read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/fuzzfixture.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmapfixture.h"

using namespace bitmapfixture;

namespace
{
// Reads the bytes through an exactly sized copy, so that the sanitizer sees any read past the end.
bool ReadsCleanly(std::string const& File, CString* pError = nullptr)
{
    // The blob is sized to the file exactly, so any read past the end leaves the buffer.
    CBlob Blob = ToBlob(File);
    CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
    // The constructor does the whole read; success is judged only by the object's state
    // afterwards.
    CBitmap Bitmap(&Input);
    if (pError != nullptr)
    {
        *pError = Bitmap.GetError();
    }
    // Both conditions must hold: pixels with an error, or no pixels and no error, both count as a
    // failed read.
    return Bitmap.HasPixels() && Bitmap.GetError().IsEmpty();
}

struct SDamaged
{
    char const* m_pName;
    std::string m_File;
    // Matched with Find, so a few distinctive words are enough and the full message may change
    // around them.
    char const* m_pReason; // a part of the error text
};
} // namespace

TEST(BitmapRobustness, DamagedFilesAreRefusedWithAReason)
{
    // Run-length cases use the BMP codes: count and value, or 0 followed by 0 for end of line, 1
    // for end of bitmap, 2 for a move, or n for n literal bytes padded to even. For example, {3,
    // 1, 2, 1} puts five pixels into a four-pixel row. A 24-bit row four pixels wide needs 12
    // bytes, so two rows need 24 and 23 is short. A mask of 0x0FE0 shares bit 11 with 0xF800.
    std::vector<SDamaged> const Cases = {
        {"empty", "", "corrupt header"},
        {"type only", "BM", "corrupt header"},
        {"wrong type", "XY" + Header(1, 1, 8, 0).substr(2) + Bytes({0, 0, 0, 0}), "illegal bitmap-type with a corrupt header."},
        {"info header cut", Header(1, 1, 8, 0).substr(0, 40), "corrupt header"},
        {"depth 32", Header(1, 1, 32, 0) + std::string(4, '\0'), "We do not support bitdepth at 32"},
        {"depth 4", Header(2, 1, 4, 0) + std::string(4, '\0'), "We do not support bitdepth at 4"},
        {"compression 2", Header(2, 1, 8, 2) + std::string(4, '\0'), "compression"},
        {"run-length 24-bit", Header(2, 1, 24, 1) + Bytes({0, 1}), "8-bit"},
        {"zero width", Header(0, 1, 8, 0), "size out of range"},
        {"negative height", Header(1, -1, 8, 0) + std::string(4, '\0'), "size out of range"},
        {"huge width", Header(0x7FFFFFFF, 1, 8, 0) + std::string(4, '\0'), "size out of range"},
        {"huge area", Header(32768, 32768, 24, 0) + std::string(4, '\0'), "size out of range"},
        {"rows missing", Header(4, 3, 8, 0) + std::string(8, '\0'), "shorter than its pixel rows"},
        {"last row short", Header(4, 2, 24, 0) + std::string(12 + 11, '\0'), "shorter than its pixel rows"},
        {"offset past end", Header(1, 1, 8, 0, 0x7FFFFFF0) + std::string(4, '\0'), "offset out of range"},
        {"offset inside header", Header(1, 1, 8, 0, 10) + std::string(4, '\0'), "offset out of range"},
        {"run past row end", Header(4, 2, 8, 1) + Bytes({5, 1, 0, 1}), "run leaves its row"},
        {"runs past row end", Header(4, 1, 8, 1) + Bytes({3, 1, 2, 1, 0, 1}), "run leaves its row"},
        {"literal past row end", Header(4, 1, 8, 1) + Bytes({0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), "literal leaves its row"},
        {"literal past data end", Header(8, 1, 8, 1) + Bytes({0, 7, 1, 2, 3}), "inside literal pixels"},
        {"literal padding missing", Header(8, 1, 8, 1) + Bytes({0, 3, 1, 2, 3}), "inside literal pixels"},
        {"rows past the top", Header(2, 2, 8, 1) + Bytes({0, 0, 0, 0, 0, 0, 1, 9, 0, 1}), "run leaves its row"},
        {"move right out", Header(4, 2, 8, 1) + Bytes({0, 2, 5, 0, 0, 1}), "move leaves the bitmap"},
        {"move up out", Header(4, 2, 8, 1) + Bytes({0, 2, 0, 200, 0, 1}), "move leaves the bitmap"},
        {"move cut", Header(4, 2, 8, 1) + Bytes({0, 2, 1}), "inside a move"},
        {"no end code", Header(4, 2, 8, 1) + Bytes({4, 1, 0, 0, 4, 2}), "before its end code"},
        {"odd byte at end", Header(4, 2, 8, 1) + Bytes({4, 1, 0}), "before its end code"},
        {"run-length 24-bit of another kind", Header(2, 1, 24, 4) + std::string(8, '\0'), "compression 4"},
        {"bit fields on one bit", BitFieldFile(8, 1, 1, 2, 4, 0, 40, 1) + std::string(4, '\0'), "16-bit bitmaps only"},
        {"bit fields on 8 bits", BitFieldFile(2, 1, 1, 2, 4, 0, 40, 8) + std::string(4, '\0'), "16-bit bitmaps only"},
        {"masks cut", Header(1, 1, 16, 3) + std::string(4, '\0'), "masks could not be read"},
        {"masks overlap", BitFieldFile(2, 1, 0xF800, 0x0FE0, 0x001F) + std::string(4, '\0'),
         "masks red 0000F800, green 00000FE0, blue 0000001F, alpha 00000000 are not read"},
        {"mask broken", BitFieldFile(2, 1, 0xF00F, 0x03E0, 0x0010) + std::string(4, '\0'), "red 0000F00F"},
        {"mask empty", BitFieldFile(2, 1, 0x7C00, 0, 0x001F) + std::string(4, '\0'), "green 00000000"},
        {"mask past the pixel", BitFieldFile(2, 1, 0x1F0000, 0x03E0, 0x001F) + std::string(4, '\0'), "red 001F0000"},
        {"alpha over a colour", BitFieldFile(2, 1, 0x7C00, 0x03E0, 0x001F, 0x0001, 108) + std::string(4, '\0'),
         "alpha 00000001"},
        {"pixels inside the masks", Header(2, 1, 16, 3, 58) + Bytes({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}),
         "offset out of range"},
        {"bit-field rows missing", BitFieldFile(2, 2, 0xF800, 0x07E0, 0x001F) + std::string(4, '\0'),
         "shorter than its pixel rows"},
    };
    for (SDamaged const& Case : Cases)
    {
        CString Error;
        EXPECT_FALSE(ReadsCleanly(Case.m_File, &Error)) << Case.m_pName;
        EXPECT_NE(Error.Find(CString(Case.m_pReason)), -1) << Case.m_pName << ": " << Error.GetCharPtr();
    }
}

// Each file fails only after pixel memory could already exist, so the test checks that width and
// pitch are zero too.
TEST(BitmapRobustness, AFailedReadLeavesNoPixels)
{
    // Each of these fails after the pixels could have been made, some half
    // decoded: none may pass for an image, black or partial.
    std::vector<std::string> const Files = {
        Header(4, 2, 8, 1) + Bytes({4, 1, 0, 0, 4, 2}),
        Header(4, 2, 8, 1) + Bytes({4, 1, 0, 0, 9, 2, 0, 1}),
        Header(2, 1, 24, 4) + std::string(8, '\0'),
        BitFieldFile(8, 1, 1, 2, 4, 0, 40, 1) + std::string(4, '\0'),
        BitFieldFile(2, 1, 0xF800, 0x0FE0, 0x001F) + std::string(4, '\0'),
    };
    for (size_t i = 0; i < Files.size(); ++i)
    {
        CBlob Blob = ToBlob(Files[i]);
        CMemoryFile Input(&Blob, false, FILETYPE_BINARY);
        CBitmap Bitmap(&Input);
        EXPECT_FALSE(Bitmap.HasPixels()) << i;
        EXPECT_FALSE(Bitmap.GetError().IsEmpty()) << i;
        EXPECT_EQ(Bitmap.GetWidth(), 0) << i;
        EXPECT_EQ(Bitmap.GetPitch(), 0) << i;
    }
    // A bitmap that held an image and reloads a damaged file holds none after it.
    CBlob Good = ToBlob(Header(2, 1, 8, 0) + Bytes({5, 6, 0, 0}));
    CMemoryFile GoodInput(&Good, false, FILETYPE_BINARY);
    CBitmap Bitmap(&GoodInput);
    ASSERT_TRUE(Bitmap.HasPixels());
    CBlob Bad = ToBlob(Files[0]);
    CMemoryFile BadInput(&Bad, false, FILETYPE_BINARY);
    // A failed reload must drop the image loaded earlier rather than keep it.
    EXPECT_FALSE(Bitmap.Reload(&BadInput));
    EXPECT_FALSE(Bitmap.HasPixels());
    // The same input object is read a second time and must decode exactly as the first read did,
    // with the error cleared.
    EXPECT_TRUE(Bitmap.Reload(&GoodInput));
    EXPECT_EQ(Bitmap.GetBuffer(1, 0)[0], 6);
    EXPECT_TRUE(Bitmap.GetError().IsEmpty());
}

TEST(BitmapRobustness, EveryTruncationOfValidFilesIsRefused)
{
    // Five 24-bit pixels take 15 bytes, padded to 16, so three rows make 48.
    std::string const Plain = Header(5, 3, 24, 0) + std::string(16 * 3, '\x11');
    std::string const Coded = Header(6, 3, 8, 1) + Bytes({3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1});
    // Two pixels of two bytes: rows without padding.
    std::string const Masked = BitFieldFile(2, 3, 0xF800, 0x07E0, 0x001F) + std::string(12, '\x44');
    for (std::string const* pFile : {&Plain, &Coded, &Masked})
    {
        ASSERT_TRUE(ReadsCleanly(*pFile));
        // The last row's padding is optional; everything shorter is damage.
        size_t const nShortest = pFile == &Plain ? pFile->size() - 1 : pFile->size();
        for (size_t n = 0; n < nShortest; ++n)
        {
            EXPECT_FALSE(ReadsCleanly(pFile->substr(0, n))) << n;
        }
    }
}

TEST(BitmapRobustness, MutatedFilesNeverCrash)
{
    // The seed is fixed, so a failing round repeats the same way on every run.
    fuzzfixture::CFuzzRandom Random(0xB17A9ull);
    std::vector<std::string> const Seeds = {
        Header(6, 3, 8, 1) + Bytes({3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1}),
        Header(5, 3, 24, 0) + std::string(16 * 3, '\x22'),
        Header(10, 2, 1, 0) + Bytes({0xA5, 0xC0, 0, 0, 0x5A, 0x3F, 0, 0}),
        Header(3, 2, 16, 0) + std::string(16, '\x33'),
        BitFieldFile(3, 2, 0x0F00, 0x00F0, 0x000F, 0xF000, 108) + std::string(16, '\x55'),
    };
    int32_t nRead = 0;
    for (int32_t nRound = 0; nRound < 4000; ++nRound)
    {
        std::string File = Seeds[Random.Below(static_cast<uint32_t>(Seeds.size()))];
        // Flip bytes anywhere, with a bias to the header fields that size the image.
        int32_t const nEdits = Random.Between(1, 4);
        for (int32_t nEdit = 0; nEdit < nEdits; ++nEdit)
        {
            if (Random.OneIn(3))
            {
                File = fuzzfixture::Mutate(File, Random);
            }
            else if (!File.empty())
            {
                // Half the direct edits land in the first 54 bytes, the file and info headers.
                size_t const nAt = Random.OneIn(2) ? Random.Below(54) : Random.Below(static_cast<uint32_t>(File.size()));
                // Earlier mutations can shorten the file, even below the chosen position, so the
                // index is checked first.
                if (nAt < File.size())
                {
                    File[nAt] = Random.Byte();
                }
            }
        }
        nRead += ReadsCleanly(File) ? 1 : 0;
    }
    // Some mutations leave a readable file, most do not; neither may crash.
    EXPECT_GT(nRead, 0);
    // Both bounds show that the mutations neither always break the file nor leave it untouched.
    EXPECT_LT(nRead, 4000);
}
