// Pictures read back from the system's OpenGL and compared with small BMP references, each channel within 3.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
// Rows from the bottom, three bytes a pixel (red, green, blue).
struct SPicture
{
    // Width and height in pixels; m_Rgb holds width * height * 3 bytes with no row padding, and
    // CropPicture, WriteBmp, ReadBmp and ExpectGolden all index it as (y * width + x) * 3.
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::vector<uint8_t> m_Rgb;
};

// Reads the lower-left nWidth by nHeight block of the current read buffer. OpenGL returns rows
// bottom first, the same order SPicture and BMP use, so no flip is needed.
inline SPicture ReadBackPicture(int32_t nWidth, int32_t nHeight)
{
    SPicture Picture{nWidth, nHeight, std::vector<uint8_t>(static_cast<size_t>(nWidth * nHeight * 3))};
    // Pack alignment 1 keeps rows tightly packed. With the default of 4, a width of 5 gives
    // 15-byte rows padded to 16, which no longer fits the vector sized for 15.
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.ReadPixels(0, 0, nWidth, nHeight, GL_RGB, GL_UNSIGNED_BYTE, Picture.m_Rgb.data());
    return Picture;
}

// A part of a picture read from the screen: x from the left, y from the top, kept inside the picture.
inline SPicture CropPicture(SPicture const& Full, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight)
{
    // Clamps the origin into the picture, then the size so the part ends at the picture's edge; a
    // size of 0 or less becomes 1. In a 640-wide picture, nX 630 with nWidth 20 gives nWidth 10.
    nX = std::max<int32_t>(0, std::min(nX, Full.m_nWidth - 1));
    nY = std::max<int32_t>(0, std::min(nY, Full.m_nHeight - 1));
    nWidth = std::max<int32_t>(1, std::min(nWidth, Full.m_nWidth - nX));
    nHeight = std::max<int32_t>(1, std::min(nHeight, Full.m_nHeight - nY));
    SPicture Part{nWidth, nHeight, std::vector<uint8_t>(static_cast<size_t>(nWidth * nHeight * 3))};
    // Top-down rows of the part map to bottom-up source rows: in a 480-high picture with nY 100
    // and nHeight 50, part row 0 reads source row 480 - 150 + 0 = 330, the lowest row of the
    // block.
    for (int32_t y = 0; y < nHeight; ++y)
    {
        // Rows count from the bottom in both pictures.
        int32_t const nFrom = Full.m_nHeight - (nY + nHeight) + y;
        // x counts bytes, not pixels, so each pass copies a whole row of RGB triples starting at
        // pixel nX.
        for (int32_t x = 0; x < nWidth * 3; ++x)
        {
            Part.m_Rgb[static_cast<size_t>(y * nWidth * 3 + x)] =
                Full.m_Rgb[static_cast<size_t>((nFrom * Full.m_nWidth + nX) * 3 + x)];
        }
    }
    return Part;
}

// Appends the lowest nCount bytes of nValue, least significant first, as BMP header fields are
// stored; a count of 8 with value 0 writes eight zero bytes.
inline void PutLittle(std::string& Bytes, uint64_t nValue, int32_t nCount)
{
    for (int32_t i = 0; i < nCount; ++i)
    {
        Bytes += static_cast<char>((nValue >> (8 * i)) & 0xFF);
    }
}

// A 24-bit bottom-up BMP.
inline void WriteBmp(std::filesystem::path const& Path, SPicture const& Picture)
{
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
    int32_t const nRow = (Picture.m_nWidth * 3 + 3) & ~3;
    std::string Bytes = "BM";
    // File size field: the 54-byte header (14-byte file header and 40-byte info header) plus every
    // padded row.
    PutLittle(Bytes, static_cast<uint32_t>(54 + nRow * Picture.m_nHeight), 4);
    PutLittle(Bytes, 0, 4);
    // Pixel data starts straight after the 54-byte header; the next field is the info header's own
    // size.
    PutLittle(Bytes, 54, 4);
    PutLittle(Bytes, 40, 4);
    PutLittle(Bytes, static_cast<uint32_t>(Picture.m_nWidth), 4);
    PutLittle(Bytes, static_cast<uint32_t>(Picture.m_nHeight), 4);
    // One plane, 24 bits a pixel, then 0 for no compression and the size of the pixel data.
    PutLittle(Bytes, 1, 2);
    PutLittle(Bytes, 24, 2);
    PutLittle(Bytes, 0, 4);
    PutLittle(Bytes, static_cast<uint32_t>(nRow * Picture.m_nHeight), 4);
    // Horizontal and vertical resolution fields in pixels per metre; ReadBmp never reads them.
    PutLittle(Bytes, 2835, 4);
    PutLittle(Bytes, 2835, 4);
    // Colours used and important colours, both written as zero.
    PutLittle(Bytes, 0, 8);
    for (int32_t y = 0; y < Picture.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Picture.m_nWidth; ++x)
        {
            size_t const n = static_cast<size_t>((y * Picture.m_nWidth + x) * 3);
            // BMP stores each pixel blue, green, red, so the channels go out in reverse order.
            Bytes += static_cast<char>(Picture.m_Rgb[n + 2]);
            Bytes += static_cast<char>(Picture.m_Rgb[n + 1]);
            Bytes += static_cast<char>(Picture.m_Rgb[n]);
        }
        // Zero bytes bring the row up to nRow; width 5 adds one.
        Bytes.append(static_cast<size_t>(nRow - Picture.m_nWidth * 3), '\0');
    }
    // The folder is created first, so a path into a folder that does not exist yet can still be
    // written.
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// Fills Picture from a 24-bit BMP laid out as WriteBmp writes it. It returns false for a missing
// or short file, another bit depth, a width or height outside 1 to 1024 (so top-down BMPs with
// negative height fail), or too few pixel bytes; width and height may already be overwritten when
// it fails.
inline bool ReadBmp(std::filesystem::path const& Path, SPicture& Picture)
{
    std::ifstream In(Path, std::ios::binary);
    // A missing file yields an empty string, which the size check below turns into false.
    std::string const Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // Builds a little-endian value from nCount bytes at nAt, taking the highest byte first: bytes
    // 36 00 00 00 give 54.
    auto Little = [&](size_t nAt, int32_t nCount) {
        uint32_t n = 0;
        for (int32_t i = nCount - 1; i >= 0; --i)
        {
            n = (n << 8) | static_cast<uint8_t>(Bytes[nAt + static_cast<size_t>(i)]);
        }
        return n;
    };
    // The size check runs before any field is read, and every offset read afterwards lies below
    // 54, so Little stays inside Bytes.
    if (Bytes.size() < 54 || Bytes.compare(0, 2, "BM") != 0 || Little(28, 2) != 24)
    {
        return false;
    }
    Picture.m_nWidth = static_cast<int32_t>(Little(18, 4));
    Picture.m_nHeight = static_cast<int32_t>(Little(22, 4));
    // The same row padding as WriteBmp.
    int32_t const nRow = (Picture.m_nWidth * 3 + 3) & ~3;
    // Pixel data begins at the offset stored in the header, not at a fixed 54.
    size_t const nData = Little(10, 4);
    // Bounding the size keeps nRow * height within int range, and the length check places every
    // byte the loop reads inside Bytes.
    if (Picture.m_nWidth <= 0 || Picture.m_nHeight <= 0 || Picture.m_nWidth > 1024 || Picture.m_nHeight > 1024 ||
        Bytes.size() < nData + static_cast<size_t>(nRow * Picture.m_nHeight))
    {
        return false;
    }
    Picture.m_Rgb.resize(static_cast<size_t>(Picture.m_nWidth * Picture.m_nHeight * 3));
    for (int32_t y = 0; y < Picture.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Picture.m_nWidth; ++x)
        {
            size_t const nFrom = nData + static_cast<size_t>(y * nRow + x * 3);
            size_t const nTo = static_cast<size_t>((y * Picture.m_nWidth + x) * 3);
            // Swaps blue-green-red back to red-green-blue; padding bytes are passed over because
            // each row starts nRow bytes after the last.
            Picture.m_Rgb[nTo] = static_cast<uint8_t>(Bytes[nFrom + 2]);
            Picture.m_Rgb[nTo + 1] = static_cast<uint8_t>(Bytes[nFrom + 1]);
            Picture.m_Rgb[nTo + 2] = static_cast<uint8_t>(Bytes[nFrom]);
        }
    }
    return true;
}

// Compares with tests/<folder>/golden/<name>.bmp; the picture read is
// written to the test output either way, for a look or a new reference.
// With RZ5_RECORD_GOLDEN=1 in the environment the picture read becomes the
// reference instead (the one switch for recording every picture again).
inline void ExpectGolden(SPicture const& Picture, std::string const& Name, std::string const& Folder = "shell/d3dx")
{
    // The picture read is always written first, so a missing or mismatching reference still leaves
    // it there to look at or to copy in as the new reference.
    std::filesystem::path const Output = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (Name + ".bmp");
    std::filesystem::create_directories(Output.parent_path());
    WriteBmp(Output, Picture);
    SPicture Reference;
    std::filesystem::path const Golden =
        std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / Folder / "golden" / (Name + ".bmp");
    // Recording overwrites the reference in the source tree and skips the comparison entirely.
    if (char const* pRecord = std::getenv("RZ5_RECORD_GOLDEN"); pRecord != nullptr && std::string(pRecord) == "1")
    {
        WriteBmp(Golden, Picture);
        std::cout << "recorded " << Golden.string() << "\n";
        return;
    }
    // A failed ASSERT returns from this function, so the loop below never runs against a missing
    // or differently sized reference.
    ASSERT_TRUE(ReadBmp(Golden, Reference)) << "no reference " << Golden << "; the picture read is " << Output;
    ASSERT_EQ(Reference.m_nWidth, Picture.m_nWidth);
    ASSERT_EQ(Reference.m_nHeight, Picture.m_nHeight);
    int32_t nOff = 0;
    std::string First;
    // Each channel byte is compared on its own, and nOff counts channels more than 3 apart, not
    // pixels. Only the first one's place is kept: byte i lies in pixel i / 3, so in a 4-wide
    // picture byte 14 is pixel 4, x 0, y 1.
    for (size_t i = 0; i < Picture.m_Rgb.size(); ++i)
    {
        if (std::abs(static_cast<int>(Picture.m_Rgb[i]) - static_cast<int>(Reference.m_Rgb[i])) > 3)
        {
            if (nOff++ == 0)
            {
                size_t const nPixel = i / 3;
                First = "first at x " + std::to_string(nPixel % static_cast<size_t>(Picture.m_nWidth)) + ", y " +
                        std::to_string(nPixel / static_cast<size_t>(Picture.m_nWidth)) + " from the bottom";
            }
        }
    }
    EXPECT_EQ(nOff, 0) << Name << ": channels off by more than 3, " << First << "; read " << Output;
}
} // namespace Mvask
