// MD5 (RFC 1321).
#include "engine/matchmaking/md5.h"

#include <cstring>
#include <iostream>

namespace
{
// The 64 per-step constants of the MD5 standard; step i of Transform adds MD5_SINES[i].
constexpr std::array<uint32_t, 64> MD5_SINES = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};
// Rotation amounts, four per round: step i uses entry (i / 16) * 4 + i % 4, so step 17 rotates by
// 9.
constexpr std::array<uint32_t, 16> MD5_SHIFTS = { 7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21 };

// The shifts are defined only for nBits from 1 to 31; MD5_SHIFTS holds 4 to 23, so a 32-bit shift
// never occurs.
uint32_t RotateLeft(uint32_t nValue, uint32_t nBits)
{
    return (nValue << nBits) | (nValue >> (32u - nBits));
}
} // namespace

MD5::MD5()
    : m_State{ 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u }
{
}

// Delegating first sets the starting state before any byte is hashed; the result is already
// finalized, so hex_digest works at once and later update calls are refused.
MD5::MD5(CString const& Text)
    : MD5()
{
    update(Text.GetCharPtr(), static_cast<uint32_t>(Text.GetSize()));
    finalize();
}

CString MD5::HexOf(CString const& Text)
{
    return MD5(Text).hex_digest();
}

void MD5::Transform(unsigned char const* pBlock)
{
    std::array<uint32_t, 16> Words{};
    for (size_t i = 0; i < 16; ++i)
    {
        // Words are read little-endian: the bytes 0x61 0x62 0x63 0x80 become 0x80636261.
        Words[i] = static_cast<uint32_t>(pBlock[i * 4]) | (static_cast<uint32_t>(pBlock[i * 4 + 1]) << 8u) |
                   (static_cast<uint32_t>(pBlock[i * 4 + 2]) << 16u) | (static_cast<uint32_t>(pBlock[i * 4 + 3]) << 24u);
    }
    uint32_t a = m_State[0];
    uint32_t b = m_State[1];
    uint32_t c = m_State[2];
    uint32_t d = m_State[3];
    for (uint32_t i = 0; i < 64; ++i)
    {
        uint32_t f = 0;
        uint32_t g = 0;
        // Each 16-step round has its own mixing function and word order: step 17 reads word (5 *
        // 17 + 1) % 16 = 6, and step 33 reads (3 * 33 + 5) % 16 = 8.
        switch (i / 16)
        {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // The registers rotate: the old d moves to a, and only b takes the newly mixed value.
        uint32_t const nNext = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + MD5_SINES[i] + Words[g], MD5_SHIFTS[(i / 16) * 4 + i % 4]);
        a = nNext;
    }
    // The block's result is added to the state, not stored over it, which chains each block into
    // the next.
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
}

void MD5::update(unsigned char const* pInput, uint32_t nLength)
{
    if (m_bFinalized)
    {
        std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    // The bytes waiting in the buffer are taken from the count before it grows: after 70 bytes the
    // count is 560 bits, and 6 bytes wait.
    size_t nFilled = static_cast<size_t>((m_nBitCount / 8) % 64);
    m_nBitCount += static_cast<uint64_t>(nLength) * 8;
    for (uint32_t i = 0; i < nLength; ++i)
    {
        m_Buffer[nFilled++] = pInput[i];
        if (nFilled == 64)
        {
            Transform(m_Buffer.data());
            nFilled = 0;
        }
    }
}

void MD5::update(char const* pInput, uint32_t nLength)
{
    update(reinterpret_cast<unsigned char const*>(pInput), nLength);
}

void MD5::finalize()
{
    if (m_bFinalized)
    {
        std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    // The length is saved before padding, because the padding bytes pass through update and raise
    // the count.
    uint64_t const nBits = m_nBitCount;
    unsigned char const Pad = 0x80;
    update(&Pad, 1);
    unsigned char const Zero = 0;
    // Zeros are added until 56 bytes of the block are used, which leaves 8 for the length: 3 bytes
    // of text plus 0x80 need 52 zeros, while 56 bytes reach 57 and pad on to 120.
    while ((m_nBitCount / 8) % 64 != 56)
    {
        update(&Zero, 1);
    }
    std::array<unsigned char, 8> Length{};
    for (size_t i = 0; i < 8; ++i)
    {
        Length[i] = static_cast<unsigned char>(nBits >> (8 * i));
    }
    // The eighth length byte fills the block, so update runs the final Transform.
    update(Length.data(), 8);
    for (size_t i = 0; i < 4; ++i)
    {
        for (size_t j = 0; j < 4; ++j)
        {
            m_Digest[i * 4 + j] = static_cast<unsigned char>(m_State[i] >> (8 * j));
        }
    }
    m_bFinalized = true;
}

CString MD5::hex_digest() const
{
    if (!m_bFinalized)
    {
        std::cerr << "MD5::hex_digest:  Can't get digest if you haven't " << "finalized the digest!" << std::endl;
        return CString();
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string Text;
    for (unsigned char const Byte : m_Digest)
    {
        // The high nibble comes first: the byte 0x3c becomes "3c".
        Text += DIGITS[Byte >> 4u];
        Text += DIGITS[Byte & 0x0Fu];
    }
    return CString(Text);
}
