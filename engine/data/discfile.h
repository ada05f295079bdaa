// Disc files: CDiscFile reads and writes byte by byte, CBufferedInputDiscFile reads data files through a buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/data/file.h"

class CDiscFile : public CFile
{
public:
    // A text file.
    CDiscFile(CString const& Name, bool bWrite);
    // The suffix is appended to the C library's open mode. Raises CFileException
    // "Could not open file: <name>" when the file cannot be opened.
    CDiscFile(CString const& Name, EFileType eType, bool bWrite, CString const& Suffix);
    ~CDiscFile() override;

    char Get() override;
    bool Read(void* pBuffer, int nSize) override;
    bool ReadData(CBlob& Target) override;
    bool ReadString(CBlob& Target) override;
    void WriteString(CString const& Text) override;
    void WriteULong(uint32_t nValue) override;
    void WriteByte(unsigned char cByte) override;
    void WriteData(void const* pData, uint32_t nSize) override;
    bool IsValid() const override;
    bool SeekStart(int nOffset) override;
    bool Reset() override;
    bool Flush() override;
    uint32_t GetSize() override;
    FILE* GetFilePointer() override;

    // Creates every folder named in the path before its last separator.
    static void CreatePath(CString const& Path);

private:
    void Open(EFileType eType, bool bWrite, CString const& Suffix);
    void WriteRecord(void const* pData, uint32_t nSize, CString const& ErrorText);
    // The next character of the wide input as a byte, or -1 at its end.
    int GetWideCharacter();

    FILE* m_pFile = nullptr;
    // Only wide files opened for reading use it.
    std::unique_ptr<std::wifstream> m_pWideInput;
};

// Read only: one C library read per buffer of data.
class CBufferedInputDiscFile : public CFile
{
public:
    static constexpr int32_t BUFFER_SIZE = 2048;

    CBufferedInputDiscFile(CString const& Name, bool bWrite);
    // Every type is read as plain bytes. Raises CFileException "Could not open file: <name>".
    CBufferedInputDiscFile(CString const& Name, EFileType eType, bool bWrite, CString const& Suffix);
    ~CBufferedInputDiscFile() override;

    char Get() override;
    bool Read(void* pBuffer, int nSize) override;
    // The rest of the file from the current position.
    bool ReadData(CBlob& Target) override;
    // Wide text is not read through the buffer: false.
    bool ReadString(CBlob& Target) override;
    // The file is read only: every write raises CFileException.
    void WriteString(CString const& Text) override;
    void WriteULong(uint32_t nValue) override;
    void WriteByte(unsigned char cByte) override;
    void WriteData(void const* pData, uint32_t nSize) override;
    bool IsValid() const override;
    bool SeekStart(int nOffset) override;
    bool Reset() override;
    bool Flush() override;
    uint32_t GetSize() override;

private:
    // The next byte, or -1 at the end or on a read error.
    int NextByte();
    // Reads the next buffer from the file and starts at its first byte.
    void Fill();
    // Forgets the buffer, so that the next Get fills it.
    void Restart();
    [[noreturn]] void RaiseReadOnly(int nLine, CString const& ErrorText) const;

    FILE* m_pFile = nullptr;
    // The read index is CFile's m_pReady, which points into the buffer; at its
    // end it forces a fill. The ready bytes run to the count of valid bytes,
    // and are offered to no one after a read error, for IsValid is false then.
    unsigned char m_Buffer[BUFFER_SIZE];
    int32_t m_nCount = 0;
    // False once a Get has found no byte left.
    bool m_bValid = true;
    // Set by the fill that met the C library's error, as its error flag is:
    // asking the flag itself on every IsValid would cost a call per character.
    bool m_bReadError = false;
};
