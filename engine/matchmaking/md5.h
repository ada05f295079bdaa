// MD5 (RFC 1321): the digest passwords travel as on the matchmaking wire, as 32 lowercase hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/text.h"

class MD5
{
public:
    MD5();
    // The digest of the text, finalized.
    explicit MD5(CString const& Text);

    // Adds bytes; after finalize it writes "MD5::update:  Can't update a finalized digest!" to the error stream and
    // changes nothing.
    void update(unsigned char const* pInput, uint32_t nLength);
    void update(char const* pInput, uint32_t nLength);
    // Pads and closes the digest; a second call writes "MD5::finalize:  Already finalized this digest!".
    void finalize();
    // 32 lowercase hexadecimal digits; empty (with a line on the error stream) before finalize.
    CString hex_digest() const;

    // The hexadecimal digest of a text.
    static CString HexOf(CString const& Text);

private:
    void Transform(unsigned char const* pBlock);

    std::array<uint32_t, 4> m_State{};
    uint64_t m_nBitCount = 0;
    std::array<unsigned char, 64> m_Buffer{};
    std::array<unsigned char, 16> m_Digest{};
    bool m_bFinalized = false;
};
