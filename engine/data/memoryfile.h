// A file over a blob in memory: commands in the binary form, packets and whole files read at once.
#pragma once

#include <cstdint>

#include "engine/data/file.h"

class CMemoryFile : public CFile
{
public:
    // The blob is not owned; the caller keeps it alive. A wide file (type 2)
    // without a blob raises CFileException "Could not open file Memfile".
    CMemoryFile(CBlob* pBlob, bool bWrite, EFileType eType);
    ~CMemoryFile() override;

    char Get() override;
    // False without a blob or when fewer than n bytes remain (nothing is consumed then).
    bool Read(void* pBuffer, int nSize) override;
    // A copy of all bytes, from the start whatever the position.
    bool ReadData(CBlob& Target) override;
    bool ReadString(CBlob& Target) override;
    // Writes append to the blob and move the position on; without a blob they raise CFileException.
    void WriteString(CString const& Text) override;
    void WriteULong(uint32_t nValue) override;
    void WriteByte(unsigned char cByte) override;
    void WriteData(void const* pData, uint32_t nSize) override;
    bool IsValid() const override;
    bool Reset() override;
    uint32_t GetSize() override;

    int32_t GetPosition() const;

private:
    // Raises CFileException without a blob. The message is built only then: every byte written passes here.
    void RequireBlob(int nLine, char const* pErrorText, CString const& Detail = CString()) const;
    void Advance(uint32_t nBytes);

    CBlob* m_pBlob; // not owned
    int32_t m_nPosition = 0;
};
