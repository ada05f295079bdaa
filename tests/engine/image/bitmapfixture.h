// Builds BMP files byte by byte for the bitmap tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/blob.h"

namespace bitmapfixture
{
inline void PutU16(std::string& s, uint32_t n)
{
    s += static_cast<char>(n & 0xFF);
    s += static_cast<char>((n >> 8) & 0xFF);
}

inline void PutU32(std::string& s, uint32_t n)
{
    PutU16(s, n & 0xFFFF);
    PutU16(s, n >> 16);
}

// The 54 header bytes of a file; the pixel data starts at nOffset.
inline std::string Header(int32_t nWidth, int32_t nHeight, uint16_t nBits, uint32_t nCompression, uint32_t nOffset = 54,
                          uint32_t nColours = 0)
{
    std::string s = "BM";
    PutU32(s, 0);
    PutU32(s, 0);
    PutU32(s, nOffset);
    PutU32(s, 40);
    PutU32(s, static_cast<uint32_t>(nWidth));
    PutU32(s, static_cast<uint32_t>(nHeight));
    PutU16(s, 1);
    PutU16(s, nBits);
    PutU32(s, nCompression);
    PutU32(s, 0);
    PutU32(s, 2834);
    PutU32(s, 2834);
    PutU32(s, nColours);
    PutU32(s, 0);
    return s;
}

// A 16-bit file with bit-field masks (compression 3): the 40-byte information
// header and three masks after it, or with nHeaderSize 108 a header that
// holds the masks and an alpha mask; the pixel rows follow.
inline std::string BitFieldFile(int32_t nWidth, int32_t nHeight, uint32_t nRed, uint32_t nGreen, uint32_t nBlue,
                                uint32_t nAlpha = 0, uint32_t nHeaderSize = 40, uint16_t nBits = 16)
{
    uint32_t const nOffset = nHeaderSize == 40 ? 54 + 12 : 14 + nHeaderSize;
    std::string s = Header(nWidth, nHeight, nBits, 3, nOffset);
    s[14] = static_cast<char>(nHeaderSize);
    PutU32(s, nRed);
    PutU32(s, nGreen);
    PutU32(s, nBlue);
    if (nHeaderSize > 40)
    {
        PutU32(s, nAlpha);
        s.resize(nOffset, '\0');
    }
    return s;
}

inline std::string Bytes(std::vector<int> const& Values)
{
    std::string s;
    for (int n : Values)
    {
        s += static_cast<char>(n & 0xFF);
    }
    return s;
}

inline CBlob ToBlob(std::string const& s)
{
    CBlob Blob;
    Blob.Append(s.data(), static_cast<uint32_t>(s.size()));
    return Blob;
}
} // namespace bitmapfixture
