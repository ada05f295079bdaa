// The digest of a game state.
#include "game/world/digest.h"

#include <cstdio>

#include "engine/data/writer.h"
#include "game/map/map.h"
#include "game/rules/rulesdigest.h"
#include "game/world/gamestate.h"

// Each byte is XORed in before the multiply, the FNV-1a order. Because the result is the next
// seed, hashing A then B equals hashing A and B in one call, and zero bytes return nHash
// unchanged.
uint64_t HashBytes(void const* pData, uint32_t nSize, uint64_t nHash)
{
    auto const* const pBytes = static_cast<unsigned char const*>(pData);
    for (uint32_t i = 0; i < nSize; ++i)
    {
        nHash ^= pBytes[i];
        nHash *= CDigestFile::FNV_PRIME;
    }
    return nHash;
}

CDigestFile::CDigestFile()
    : CFile(FILETYPE_BINARY, true, CString("digest"))
{
}

char CDigestFile::Get()
{
    // Reading is never possible: Get returns -1 as a char and the Read calls report failure.
    return static_cast<char>(-1);
}

bool CDigestFile::Read(void* /*pBuffer*/, int /*nSize*/)
{
    return false;
}

bool CDigestFile::ReadData(CBlob& /*Target*/)
{
    return false;
}

bool CDigestFile::ReadString(CBlob& /*Target*/)
{
    return false;
}

void CDigestFile::WriteString(CString const& Text)
{
    // Only the characters are hashed, with no length, so splitting the same text differently
    // across calls gives the same digest.
    WriteData(Text.GetCharPtr(), static_cast<uint32_t>(Text.GetSize()));
}

void CDigestFile::WriteULong(uint32_t nValue)
{
    // Low byte first whatever the host's byte order: 0x01020304 is hashed as 04 03 02 01.
    unsigned char const bytes[4] = {
        static_cast<unsigned char>(nValue & 0xFFu),
        static_cast<unsigned char>((nValue >> 8) & 0xFFu),
        static_cast<unsigned char>((nValue >> 16) & 0xFFu),
        static_cast<unsigned char>((nValue >> 24) & 0xFFu),
    };
    WriteData(bytes, 4);
}

void CDigestFile::WriteByte(unsigned char cByte)
{
    WriteData(&cByte, 1);
}

void CDigestFile::WriteData(void const* pData, uint32_t nSize)
{
    m_nDigest = HashBytes(pData, nSize, m_nDigest);
    m_nSize += nSize;
}

bool CDigestFile::IsValid() const
{
    return true;
}

namespace
{
bool s_bWritingDigest = false;
}

bool IsWritingDigest()
{
    return s_bWritingDigest;
}

uint64_t ComputeDigest(CGameState const& GameState)
{
    auto* const pFile = new CDigestFile();
    CWriter Writer(pFile);
    // Raised only for the duration of the top-level write; IsWritingDigest reads it.
    s_bWritingDigest = true;
    Writer.WriteTopLevelList(GameState);
    s_bWritingDigest = false;
    // The rules the state was played by count as much as the state, and the
    // map is part of the world: its borders, ports, climate and distances.
    uint64_t const nDigest = rules::HashDatabases(pFile->GetDigest());
    CMap const* const pMap = CMap::AccessInstance();
    // The map joins the hash only when it is loaded.
    return pMap->IsLoaded() ? pMap->HashInto(nDigest) : nDigest;
}

CString FormatDigest(uint64_t nDigest)
{
    char text[17];
    // Sixteen zero-padded digits plus the terminator fill the 17 chars: 255 gives
    // 00000000000000ff.
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(nDigest));
    return CString(text);
}
