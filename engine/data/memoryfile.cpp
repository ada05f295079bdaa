// A file over a blob in memory: commands in the binary form, packets and whole files read at once.
#include "engine/data/memoryfile.h"

#include <cstring>

#include "engine/data/blob.h"
#include "engine/system/exception.h"

namespace
{
    char const* const MEMORYFILE_SOURCE = "memoryfile";
    char const* const MEMORY_FILE_OPEN_ERROR = "Could not open file Memfile";
    char const* const MEMORY_FILE_WRITE_STRING_ERROR = "Error while writing string: ";
    char const* const MEMORY_FILE_WRITE_LONG_ERROR = "Error while writing long";
    char const* const MEMORY_FILE_WRITE_BYTE_ERROR = "Error while writing byte";
    char const* const MEMORY_FILE_WRITE_DATA_ERROR = "Error while writing data";

    // The byte-order mark of wide text, read either way round.
    constexpr uint16_t MEMORY_FILE_WIDE_MARK = 0xFFFE;
    constexpr uint16_t WIDE_MARK_SWAPPED = 0xFEFF;
    constexpr int32_t WIDE_MARK_SIZE = 2;
}

// Only a wide file needs its blob here. Other types return at once. Without a blob they still fail
// later: reads return false and writes raise.
CMemoryFile::CMemoryFile(CBlob* pBlob, bool bWrite, EFileType eType)
    : CFile(eType, bWrite, CString())
    , m_pBlob(pBlob)
{
    if (eType != FILETYPE_WIDE)
    {
        return;
    }
    if (m_pBlob == nullptr)
    {
        throw CFileException(__LINE__, MEMORYFILE_SOURCE, MEMORY_FILE_OPEN_ERROR);
    }
    if (bWrite)
    {
        // The low byte goes first, so a wide blob being written starts with the bytes FE FF, and
        // the position counts those two bytes.
        m_pBlob->Append(static_cast<unsigned char>(MEMORY_FILE_WIDE_MARK & 0xFF));
        m_pBlob->Append(static_cast<unsigned char>(MEMORY_FILE_WIDE_MARK >> 8));
        m_nPosition = WIDE_MARK_SIZE;
        return;
    }
    unsigned char const* pBytes = reinterpret_cast<unsigned char const*>(m_pBlob->GetData());
    // The first two bytes are read little-endian. A blob shorter than two bytes gives 0, which
    // matches neither mark order.
    uint16_t const nMark = m_pBlob->GetSize() >= 2 ? static_cast<uint16_t>(pBytes[0] | (pBytes[1] << 8)) : 0;
    if (nMark == MEMORY_FILE_WIDE_MARK || nMark == WIDE_MARK_SWAPPED)
    {
        m_nPosition = WIDE_MARK_SIZE;
    }
    else
    {
        // Without a mark the blob is read as narrow text from byte 0.
        m_bWide = false;
    }
}

CMemoryFile::~CMemoryFile() = default;

char CMemoryFile::Get()
{
    // When BeginGet returns true, the stored m_cLast is returned and the position does not move.
    if (BeginGet())
    {
        return m_cLast;
    }
    // Without a blob the size is 0, so every call takes the end-of-input path below.
    uint32_t const nSize = GetSize();
    if (m_nPosition >= 0 && static_cast<uint32_t>(m_nPosition) < nSize)
    {
        unsigned char const cByte = static_cast<unsigned char>(m_pBlob->GetData()[m_nPosition]);
        ++m_nPosition;
        return EndGet(cByte);
    }
    // One step past the end makes IsValid false; further steps change nothing.
    if (static_cast<uint32_t>(m_nPosition) <= nSize)
    {
        ++m_nPosition;
    }
    return EndGet(-1);
}

bool CMemoryFile::Read(void* pBuffer, int nSize)
{
    if (m_pBlob == nullptr || nSize < 0 || m_nPosition < 0)
    {
        return false;
    }
    uint32_t const nPosition = static_cast<uint32_t>(m_nPosition);
    uint32_t const nTotal = m_pBlob->GetSize();
    // Remaining bytes are computed by subtraction, so position plus size can never wrap. For
    // example, position 10 in 12 bytes with 3 requested gives 3 > 2, so the read fails and nothing
    // moves.
    if (nPosition > nTotal || static_cast<uint32_t>(nSize) > nTotal - nPosition)
    {
        return false;
    }
    // A zero-byte read succeeds without touching the buffer.
    if (nSize > 0)
    {
        std::memcpy(pBuffer, m_pBlob->GetData() + nPosition, static_cast<size_t>(nSize));
        m_nPosition += nSize;
    }
    return true;
}

bool CMemoryFile::ReadData(CBlob& Target)
{
    if (m_pBlob == nullptr)
    {
        return false;
    }
    // Reading into its own blob copies nothing but still advances.
    if (&Target != m_pBlob)
    {
        Target.SetCapacity(0);
        Target.Append(*m_pBlob);
    }
    // The position moves on by the whole size from wherever it stood. Position 4 over 10 bytes
    // becomes 14, so IsValid is false afterwards.
    Advance(m_pBlob->GetSize());
    return true;
}

bool CMemoryFile::ReadString(CBlob& /*Target*/)
{
    return true;
}

// Detail is concatenated only on the throwing path.
void CMemoryFile::RequireBlob(int nLine, char const* pErrorText, CString const& Detail) const
{
    if (m_pBlob == nullptr)
    {
        throw CFileException(nLine, MEMORYFILE_SOURCE, CString(pErrorText) + Detail);
    }
}

void CMemoryFile::Advance(uint32_t nBytes)
{
    m_nPosition = static_cast<int32_t>(static_cast<uint32_t>(m_nPosition) + nBytes);
}

void CMemoryFile::WriteString(CString const& Text)
{
    RequireBlob(__LINE__, MEMORY_FILE_WRITE_STRING_ERROR, Text);
    uint32_t const nChars = static_cast<uint32_t>(Text.GetSize());
    if (!m_bWide)
    {
        // Narrow text is appended byte for byte, with no terminator.
        m_pBlob->Append(Text.GetCharPtr(), nChars);
        Advance(nChars);
        return;
    }
    // Each character as one 4-byte unit; bytes above 0x7F are taken as Latin-1.
    for (uint32_t i = 0; i < nChars; ++i)
    {
        // Each appended uint32_t adds four bytes, so "ab" adds 8 bytes and the position advances
        // by 8.
        m_pBlob->Append(static_cast<uint32_t>(static_cast<unsigned char>(Text[i])));
    }
    Advance(4 * nChars);
}

void CMemoryFile::WriteULong(uint32_t nValue)
{
    RequireBlob(__LINE__, MEMORY_FILE_WRITE_LONG_ERROR);
    m_pBlob->Append(nValue);
    // The position counts the four bytes that the uint32_t append adds.
    Advance(4);
}

void CMemoryFile::WriteByte(unsigned char cByte)
{
    RequireBlob(__LINE__, MEMORY_FILE_WRITE_BYTE_ERROR);
    m_pBlob->Append(cByte);
    Advance(1);
}

void CMemoryFile::WriteData(void const* pData, uint32_t nSize)
{
    RequireBlob(__LINE__, MEMORY_FILE_WRITE_DATA_ERROR);
    // A null pointer is accepted only with size 0, which appends nothing.
    if (nSize > 0 && pData == nullptr)
    {
        throw CFileException(__LINE__, MEMORYFILE_SOURCE, MEMORY_FILE_WRITE_DATA_ERROR);
    }
    m_pBlob->Append(pData, nSize);
    Advance(nSize);
}

bool CMemoryFile::IsValid() const
{
    // A position equal to the size is valid: it is the end of the data, not past it.
    return m_pBlob != nullptr && m_nPosition >= 0 && static_cast<uint32_t>(m_nPosition) <= m_pBlob->GetSize();
}

bool CMemoryFile::Reset()
{
    // Only the position restarts; the blob keeps its bytes. Writes after a reset still append at
    // the blob's end, whatever the position says.
    m_nPosition = 0;
    return true;
}

uint32_t CMemoryFile::GetSize()
{
    return m_pBlob != nullptr ? m_pBlob->GetSize() : 0;
}

int32_t CMemoryFile::GetPosition() const
{
    return m_nPosition;
}
