// Byte buffers (CBlob), their Base64 text form and bzip2 compression.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/system/exception.h"

// A bad Base64 text or a bad argument to the coders. Part of the engine's
// exception family, so that a loader that catches CException survives a
// damaged blob, and a standard runtime error (what() is the description) for
// callers that catch those.
class CBlobException : public CException, public std::runtime_error
{
public:
    CBlobException(int nLine, CString const& File, CString Description);
};

class CBlob
{
public:
    CBlob();
    explicit CBlob(uint32_t nReserve);
    // Copies the bytes only: the text and the wide array start empty.
    CBlob(CBlob const& Other);
    explicit CBlob(std::vector<uint8_t> const& Bytes);
    CBlob& operator=(CBlob const& Other);
    ~CBlob();

    char* GetData();
    char const* GetData() const;
    uint32_t GetSize() const;
    uint32_t GetCapacity() const;
    // Resizes to n bytes; added bytes are 0.
    void SetCapacity(uint32_t nSize);

    void Append(void const* pData, uint32_t nSize);
    void Append(unsigned char cByte);
    // The value's 4 bytes, least significant first.
    void Append(uint32_t nValue);
    // The characters and the terminating zero byte.
    void Append(CString const& Text);
    void Append(CBlob const& Other);

    // Bytes [nFrom, nTo); nTo is clipped to the size, an empty blob when nFrom is at or past it.
    CBlob GetSection(uint32_t nFrom, uint32_t nTo) const;

    CString GetBase64() const;
    // Raises CBlobException for a text that is no valid Base64; nothing is appended then.
    void AppendBase64(CString const& Text);

    void SetDataString(CString Text);
    CString const& GetDataString() const;

private:
    CArray<char> m_Data;
    CArray<wchar_t> m_WideData;
    CString m_DataString;
};

namespace CyoEncode
{
    constexpr uint32_t BASE64_INPUT = 3;
    constexpr uint32_t BASE64_OUTPUT = 4;

    uint32_t Base64EncodeGetLength(uint32_t nSize);
    // Writes the encoding of nSize bytes (no terminator, no line breaks); returns the characters written.
    uint32_t Base64Encode(void* pDest, void const* pSrc, uint32_t nSize);
}

namespace CyoDecode
{
    constexpr uint32_t BASE64_INPUT = 4;
    constexpr uint32_t BASE64_OUTPUT = 3;

    // The room Base64Decode needs for nSize characters: nSize / 4 * 3.
    uint32_t Base64DecodeGetLength(uint32_t nSize);
    // Decodes nSize characters (a multiple of 4) into pDest and returns the count of meaningful bytes.
    // Raises CBlobException for a null argument, a bad length, a character outside the
    // alphabet or a misplaced pad; pDest may hold partial output then.
    uint32_t Base64Decode(void* pDest, void const* pSrc, uint32_t nSize);
}

// The buffer-to-buffer calls of the bzip2 library.
class CBzip
{
public:
    virtual ~CBzip();
    // On entry *pDestLength is the room in pDest, on return the produced length.
    bool CompressBuffer(char* pDest, uint32_t* pDestLength, char const* pSource, uint32_t nSourceLength) const;
    bool DecompressBuffer(char* pDest, uint32_t* pDestLength, char const* pSource, uint32_t nSourceLength) const;
};

// Compression of whole blobs. The compressed form is exactly the bzip2 stream.
class CZip
{
public:
    // The largest result either direction produces.
    static constexpr uint32_t SCRATCH_SIZE = 100000000;

    // Append the result to pTarget; false (target unchanged, an error logged) when the
    // library fails, the input is no bzip2 stream or the result exceeds nScratchSize.
    static bool Compress(CBlob const* pSource, CBlob* pTarget, uint32_t nScratchSize = SCRATCH_SIZE);
    // The room for the result grows as the stream fills it, up to nScratchSize.
    static bool DeCompress(CBlob const* pSource, CBlob* pTarget, uint32_t nScratchSize = SCRATCH_SIZE);
};
