// The kit's byte streams: a stream over a C library file and converting streams that wrap another stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>

namespace Mvask
{
// An operation on a stream without a file or an inner stream.
class noStream : public std::exception
{
};
// A file that cannot be opened, or an unknown open mode.
class openFailure : public std::exception
{
};
// An operation the stream kind does not offer.
class notSupported : public std::exception
{
};
class outOfMemory : public std::exception
{
};

// The stream interface; every operation of the base throws notSupported.
class SStream
{
public:
    SStream() = default;
    SStream(SStream const&) = delete;
    SStream& operator=(SStream const&) = delete;
    virtual ~SStream() = default;

    // Up to nCount bytes; the number done goes to *pDone when given and is returned.
    virtual int32_t read(void* pBuffer, int32_t nCount, int32_t* pDone);
    virtual int32_t write(void const* pData, int32_t nCount, int32_t* pDone);
    virtual int32_t size();
    virtual int32_t tell();
    // From the start when bFromStart, else from the current position; 0 on success.
    virtual int32_t seek(int32_t nOffset, bool bFromStart);

    // Reads the whole stream into a malloc'ed block of size + nExtra bytes
    // (the extra bytes left as they come); the caller frees it with free.
    // Returns the number of bytes read.
    int32_t readToMemory(void** ppBuffer, int32_t* pSize, int32_t nExtra);

    bool writable = false;
};

class SFile : public SStream
{
public:
    SFile() = default;
    ~SFile() override;

    // 'r', 'w' or 'a'; anything else, or a failed open, throws openFailure.
    void open_posix(char const* pPath, char nMode);

    int32_t read(void* pBuffer, int32_t nCount, int32_t* pDone) override;
    int32_t write(void const* pData, int32_t nCount, int32_t* pDone) override;
    int32_t size() override;
    int32_t tell() override;
    int32_t seek(int32_t nOffset, bool bFromStart) override;

private:
    std::FILE* m_pFile = nullptr;
};

// Wraps and owns another stream; its first four bytes are the converter's header.
class SStreamConverter : public SStream
{
public:
    SStreamConverter() = default;
    ~SStreamConverter() override;

    virtual void init(SStream* pInner);
    virtual void readHeader();
    virtual void writeHeader();
    // The inner stream's size less the header.
    int32_t size() override;

    // Grows the temporary buffer to at least nBytes.
    void setupTemp(int32_t nBytes);

    // The stream itself, or, when it begins with the scrambling tag, a
    // converter over it. Scrambled files cannot be read: they throw
    // notSupported after a line on the standard error stream, and the
    // stream stays the caller's.
    static SStream* createDecompressor(SStream* pStream);

protected:
    SStream* m_pInner = nullptr;
    uint8_t* m_pTemp = nullptr;
    int32_t m_nTempCapacity = -2;
};

// Opens a file: 'r', 'w' or 'a'. With 'r' and bConvert, a tagged file goes
// through its converter. Any failure throws a plain std::exception.
SStream* SOpen(char const* pPath, char nMode, bool bConvert);
} // namespace Mvask
