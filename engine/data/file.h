// The one abstract file behind every read and write, and the path helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "engine/core/text.h"

class CBlob;

enum EFileType
{
    FILETYPE_BINARY = 0,
    FILETYPE_TEXT = 1,
    FILETYPE_WIDE = 2,
};

class CFile
{
public:
    CFile(CFile const&) = delete;
    CFile& operator=(CFile const&) = delete;
    virtual ~CFile();

    // The next character as a signed value, -1 at the end; a stored byte 0xFF
    // also gives -1, and only IsValid tells the two apart.
    virtual char Get() = 0;
    // True when all n bytes were read.
    virtual bool Read(void* pBuffer, int nSize) = 0;
    virtual bool ReadData(CBlob& Target) = 0;
    // The text of a wide file into the blob's text.
    virtual bool ReadString(CBlob& Target) = 0;
    virtual void WriteString(CString const& Text) = 0;
    // 4 bytes, least significant first.
    virtual void WriteULong(uint32_t nValue) = 0;
    virtual void WriteByte(unsigned char cByte) = 0;
    virtual void WriteData(void const* pData, uint32_t nSize) = 0;
    // True while more can be read and no error occurred.
    virtual bool IsValid() const = 0;
    virtual bool SeekStart(int nOffset);
    virtual bool Reset();
    virtual bool Flush();
    virtual uint32_t GetSize() = 0;
    virtual FILE* GetFilePointer();

    int32_t GetLineNo() const;
    bool IsBinary() const;
    CString const& GetFileName() const;
    // The next Get returns the last character again. The argument is not used.
    void UnGet(char c);

    // The bytes that the next Gets would return, where the file already holds
    // them in memory: the lexers scan them in place instead of paying a call
    // per character. Empty when the file holds none ready (disc and memory
    // files never do) and while an UnGet waits.
    std::span<unsigned char const> GetReadyBytes() const
    {
        if (m_bUnget || m_pReady >= m_pReadyEnd)
        {
            return {};
        }
        return {m_pReady, static_cast<std::size_t>(m_pReadyEnd - m_pReady)};
    }
    // Takes the first n ready bytes (1 to their count) exactly as n Gets
    // would: the newlines among them are counted and the last one becomes the
    // last character.
    void TakeReadyBytes(std::size_t nCount)
    {
        int32_t nNewlines = 0;
        for (std::size_t i = 0; i < nCount; ++i)
        {
            nNewlines += m_pReady[i] == '\n' ? 1 : 0;
        }
        TakeReadyBytes(nCount, nNewlines);
    }
    // The same for a caller that has counted the newlines among the n bytes
    // while it scanned them.
    void TakeReadyBytes(std::size_t nCount, int32_t nNewlines)
    {
        unsigned char const* const pLast = m_pReady + nCount - 1;
        // A newline counts on the line it ends: the one before these bytes is
        // counted now, a last one at the next Get.
        m_nLineNo += nNewlines + (m_cLast == '\n' ? 1 : 0) - (*pLast == '\n' ? 1 : 0);
        m_cLast = static_cast<char>(*pLast);
        m_pReady = pLast + 1;
    }

protected:
    CFile(EFileType eType, bool bWrite, CString const& FileName);

    // The common part of every Get: counts the line a newline ended and
    // answers an UnGet. True when cLast is the answer already.
    bool BeginGet()
    {
        // A newline counts on the line it ends: the count moves on at the next Get.
        if (m_cLast == '\n')
        {
            ++m_nLineNo;
        }
        if (m_bUnget)
        {
            m_bUnget = false;
            return true;
        }
        return false;
    }
    // Stores the byte read (or the end, nByte < 0) as the last character and returns it.
    char EndGet(int nByte)
    {
        m_cLast = nByte < 0 ? static_cast<char>(-1) : static_cast<char>(static_cast<unsigned char>(nByte));
        return m_cLast;
    }

    EFileType m_eType;
    int32_t m_nLineNo;
    bool m_bWide;
    char m_cLast;
    bool m_bUnget;
    bool m_bWrite;
    bool m_bBinary;
    CString m_FileName;
    // The ready bytes: a file that reads through a buffer of its own points
    // them into it, and its Get takes from them too. Both null elsewhere.
    unsigned char const* m_pReady = nullptr;
    unsigned char const* m_pReadyEnd = nullptr;
};

// The name given to the most recent disc file constructor, set before the
// file is opened (so also when the open fails).
extern CString s_LastFile;

// The part after the last backslash, else after the last slash, else the whole path.
CString GetFileName(CString const& Path);
// The part up to and including the last backslash, else the last slash, else empty.
CString GetPath(CString const& Path);
