// The digest of a game state: a 64-bit FNV-1a hash over its save form written in the binary token form.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/file.h"

class CGameState;

// A write-only binary file that keeps nothing but the running hash of the
// bytes written to it. The binary form fixes every byte (little-endian
// numbers, no layout characters), so the digest is the same on every machine
// and with every compiler.
class CDigestFile : public CFile
{
public:
    static constexpr uint64_t FNV_OFFSET_BASIS = 14695981039346656037ULL;
    static constexpr uint64_t FNV_PRIME = 1099511628211ULL;

    CDigestFile();

    uint64_t GetDigest() const { return m_nDigest; }
    uint32_t GetSize() override { return m_nSize; }

    char Get() override;
    bool Read(void* pBuffer, int nSize) override;
    bool ReadData(CBlob& Target) override;
    bool ReadString(CBlob& Target) override;
    void WriteString(CString const& Text) override;
    void WriteULong(uint32_t nValue) override;
    void WriteByte(unsigned char cByte) override;
    void WriteData(void const* pData, uint32_t nSize) override;
    bool IsValid() const override;

private:
    uint64_t m_nDigest = FNV_OFFSET_BASIS;
    uint32_t m_nSize = 0;
};

// FNV-1a over the bytes, continuing from the given hash.
uint64_t HashBytes(void const* pData, uint32_t nSize, uint64_t nHash = CDigestFile::FNV_OFFSET_BASIS);
// The game state's top-level save statements written in the binary form and hashed, then the rule databases.
// True while ComputeDigest writes the state: what only the session master
// knows is written as a machine that never set it would write it.
bool IsWritingDigest();

uint64_t ComputeDigest(CGameState const& GameState);
// Sixteen lower-case hexadecimal digits.
CString FormatDigest(uint64_t nDigest);
