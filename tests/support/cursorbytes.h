// Test support: small, valid Windows cursor (".cur") and animated cursor (".ani") files built in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace support
{
using TCursorBytes = std::vector<uint8_t>;

// Appends the low nBytes bytes of nValue, least significant first: 0x1234 with 2 gives 34 12.
inline void PutCursorNumber(TCursorBytes& Bytes, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        Bytes.push_back(static_cast<uint8_t>((nValue >> (8 * i)) & 0xFFu));
    }
}

// Copies exactly four characters with no terminator, so a tag such as "seq " keeps its trailing
// space.
inline void PutCursorTag(TCursorBytes& Bytes, char const* pTag)
{
    Bytes.insert(Bytes.end(), pTag, pTag + 4);
}

struct SCursorSpec
{
    uint8_t m_nWidth = 32;
    uint8_t m_nHeight = 32;
    // 8 writes a 256-entry palette and one index per pixel. Any other value writes three bytes per
    // pixel, which matches only a count of 24.
    uint16_t m_nBits = 8;
    uint16_t m_nHotSpotX = 0;
    uint16_t m_nHotSpotY = 0;
    // Images in the directory, all alike.
    int m_nImages = 1;
    // Added to every colour, so that frames differ.
    uint8_t m_nTint = 0;
};

// The mask of the pattern: bit 1 (transparent) on every fifth diagonal.
inline bool IsMaskedCursorPixel(int x, int y)
{
    // Example: (0, 0), (1, 4) and (3, 2) are masked; (1, 1) is not.
    return (x + y) % 5 == 0;
}

// The red, green, blue and alpha that the pattern has at (x, y), y from the top.
inline std::array<uint8_t, 4> CursorPixel(SCursorSpec const& Spec, int x, int y)
{
    uint8_t const nAlpha = IsMaskedCursorPixel(x, y) ? 0 : 255;
    if (Spec.m_nBits == 8)
    {
        // Palette entry i is blue i, green 2i, red 255 - i; pixel (x, y) uses entry x + 3y.
        uint8_t const nIndex = static_cast<uint8_t>(x + 3 * y + Spec.m_nTint);
        return {static_cast<uint8_t>(255 - nIndex), static_cast<uint8_t>(2 * nIndex), nIndex, nAlpha};
    }
    // Without a palette, red is (x ^ y) plus the tint, green is y and blue is x.
    return {static_cast<uint8_t>((x ^ y) + Spec.m_nTint), static_cast<uint8_t>(y), static_cast<uint8_t>(x), nAlpha};
}

// One cursor resource: header, directory, then the images one after the other.
inline TCursorBytes CursorResource(SCursorSpec const& Spec)
{
    uint32_t const nWidth = Spec.m_nWidth;
    uint32_t const nHeight = Spec.m_nHeight;
    // Rows are padded to a multiple of four bytes: 32 pixels at 8 bits give 32 bytes, at 24 bits
    // 96.
    uint32_t const nColourRow = ((nWidth * Spec.m_nBits + 31) / 32) * 4;
    // One mask bit per pixel, padded the same way: 32 pixels give 4 bytes.
    uint32_t const nMaskRow = ((nWidth + 31) / 32) * 4;
    uint32_t const nPalette = Spec.m_nBits == 8 ? 1024 : 0;
    // With the default spec: 40 + 1024 + (32 + 4) × 32 = 2216 bytes per image.
    uint32_t const nImageBytes = 40 + nPalette + (nColourRow + nMaskRow) * nHeight;
    uint32_t const nCount = static_cast<uint32_t>(Spec.m_nImages);

    TCursorBytes Bytes;
    // Reserved 0, type 2 for cursors, then the image count.
    PutCursorNumber(Bytes, 0, 2);
    PutCursorNumber(Bytes, 2, 2);
    PutCursorNumber(Bytes, nCount, 2);
    for (uint32_t i = 0; i < nCount; ++i)
    {
        Bytes.push_back(Spec.m_nWidth);
        Bytes.push_back(Spec.m_nHeight);
        Bytes.push_back(0);
        Bytes.push_back(0);
        // A cursor directory keeps the hot spot where an icon keeps its planes and bit count.
        PutCursorNumber(Bytes, Spec.m_nHotSpotX, 2);
        PutCursorNumber(Bytes, Spec.m_nHotSpotY, 2);
        PutCursorNumber(Bytes, nImageBytes, 4);
        // Images follow the 6-byte header and the 16-byte entries, so with one image the first
        // starts at offset 22.
        PutCursorNumber(Bytes, 6 + 16 * nCount + i * nImageBytes, 4);
    }
    for (uint32_t i = 0; i < nCount; ++i)
    {
        PutCursorNumber(Bytes, 40, 4);
        PutCursorNumber(Bytes, nWidth, 4);
        // The height counts colour rows and mask rows together, hence twice the image height.
        PutCursorNumber(Bytes, nHeight * 2, 4);
        PutCursorNumber(Bytes, 1, 2);
        PutCursorNumber(Bytes, Spec.m_nBits, 2);
        for (int nField = 0; nField < 6; ++nField)
        {
            PutCursorNumber(Bytes, 0, 4);
        }
        if (Spec.m_nBits == 8)
        {
            // Stored as blue, green, red, 0, so entry i holds the colour CursorPixel computes.
            for (uint32_t nEntry = 0; nEntry < 256; ++nEntry)
            {
                Bytes.push_back(static_cast<uint8_t>(nEntry));
                Bytes.push_back(static_cast<uint8_t>(2 * nEntry));
                Bytes.push_back(static_cast<uint8_t>(255 - nEntry));
                Bytes.push_back(0);
            }
        }
        for (uint32_t nRow = 0; nRow < nHeight; ++nRow)
        {
            // Rows are written bottom-up: data row 0 is the pattern's last row.
            int const y = static_cast<int>(nHeight - 1 - nRow);
            size_t const nRowStart = Bytes.size();
            for (int x = 0; x < static_cast<int>(nWidth); ++x)
            {
                if (Spec.m_nBits == 8)
                {
                    Bytes.push_back(static_cast<uint8_t>(x + 3 * y + Spec.m_nTint));
                }
                else
                {
                    std::array<uint8_t, 4> const Pixel = CursorPixel(Spec, x, y);
                    Bytes.push_back(Pixel[2]);
                    Bytes.push_back(Pixel[1]);
                    Bytes.push_back(Pixel[0]);
                }
            }
            // Pads the row with zeros up to its rounded size.
            Bytes.resize(nRowStart + nColourRow, 0);
        }
        for (uint32_t nRow = 0; nRow < nHeight; ++nRow)
        {
            int const y = static_cast<int>(nHeight - 1 - nRow);
            TCursorBytes Row(nMaskRow, 0);
            for (int x = 0; x < static_cast<int>(nWidth); ++x)
            {
                if (IsMaskedCursorPixel(x, y))
                {
                    // The leftmost pixel of each byte is its highest bit.
                    Row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
                }
            }
            Bytes.insert(Bytes.end(), Row.begin(), Row.end());
        }
    }
    return Bytes;
}

struct SAnimationSpec
{
    std::vector<TCursorBytes> m_Frames;
    uint32_t m_nFrameCount = 0; // 0: the number of frames given
    uint32_t m_nSteps = 0;      // 0: the number of frames given
    uint32_t m_nDefaultRate = 6;
    uint32_t m_nFlags = 1;
    std::vector<uint32_t> m_Sequence;
    std::vector<uint32_t> m_Rates;
    // Chunks before the frame list ("INFO" lists and the like), whole.
    TCursorBytes m_Before;
    char const* m_pListType = "fram";
};

// "RIFF" "ACON", the "anih" header, the chunks before, the frame list, then
// the "seq " and "rate" chunks that are given.
inline TCursorBytes AnimatedCursor(SAnimationSpec const& Spec)
{
    uint32_t const nFrames = static_cast<uint32_t>(Spec.m_Frames.size());
    TCursorBytes Bytes;
    PutCursorTag(Bytes, "RIFF");
    // Size placeholder, filled in once the whole file is built.
    PutCursorNumber(Bytes, 0, 4);
    PutCursorTag(Bytes, "ACON");
    PutCursorTag(Bytes, "anih");
    PutCursorNumber(Bytes, 36, 4);
    // The anih fields in order: its own size, frames, steps, width, height, bit count, planes
    // (those four left 0), default rate and flags.
    uint32_t const Header[9] = {36,
                                Spec.m_nFrameCount != 0 ? Spec.m_nFrameCount : nFrames,
                                Spec.m_nSteps != 0 ? Spec.m_nSteps : nFrames,
                                0,
                                0,
                                0,
                                0,
                                Spec.m_nDefaultRate,
                                Spec.m_nFlags};
    for (uint32_t nNumber : Header)
    {
        PutCursorNumber(Bytes, nNumber, 4);
    }
    // m_Before lets a test put other chunks between the header and the frame list.
    Bytes.insert(Bytes.end(), Spec.m_Before.begin(), Spec.m_Before.end());
    size_t const nList = Bytes.size();
    PutCursorTag(Bytes, "LIST");
    PutCursorNumber(Bytes, 0, 4);
    PutCursorTag(Bytes, Spec.m_pListType);
    for (TCursorBytes const& Frame : Spec.m_Frames)
    {
        PutCursorTag(Bytes, "icon");
        PutCursorNumber(Bytes, static_cast<uint32_t>(Frame.size()), 4);
        Bytes.insert(Bytes.end(), Frame.begin(), Frame.end());
    }
    // The LIST size counts everything after its 8-byte tag and size field: the list type and all
    // icon chunks.
    uint32_t const nListSize = static_cast<uint32_t>(Bytes.size() - nList - 8);
    for (int i = 0; i < 4; ++i)
    {
        Bytes[nList + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(nListSize >> (8 * i));
    }
    // Empty tables are left out entirely, so a spec with no sequence or rates gives a file with
    // neither chunk.
    auto PutTable = [&Bytes](char const* pTag, std::vector<uint32_t> const& Table) {
        if (Table.empty())
        {
            return;
        }
        PutCursorTag(Bytes, pTag);
        PutCursorNumber(Bytes, static_cast<uint32_t>(Table.size() * 4), 4);
        for (uint32_t nNumber : Table)
        {
            PutCursorNumber(Bytes, nNumber, 4);
        }
    };
    PutTable("seq ", Spec.m_Sequence);
    PutTable("rate", Spec.m_Rates);
    // The RIFF size leaves out its own 8-byte tag and size field.
    uint32_t const nRiffSize = static_cast<uint32_t>(Bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
    {
        Bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(nRiffSize >> (8 * i));
    }
    return Bytes;
}
} // namespace support
