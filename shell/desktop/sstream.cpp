// The kit's byte streams.
#include "shell/desktop/sstream.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Mvask
{
namespace
{
// Four bytes compared with the start of a stream in createDecompressor; a match marks a stream
// this code cannot read.
constexpr uint8_t kScrambleTag[4] = {'y', 'r', 'c', 's'};
// Bytes at the start of a converted stream that are not its content: size() subtracts them and
// readHeader reads past them.
constexpr int32_t kHeaderSize = 4;
} // namespace

int32_t SStream::read(void*, int32_t, int32_t*)
{
    throw notSupported();
}

int32_t SStream::write(void const*, int32_t, int32_t*)
{
    throw notSupported();
}

int32_t SStream::size()
{
    throw notSupported();
}

int32_t SStream::tell()
{
    throw notSupported();
}

int32_t SStream::seek(int32_t, bool)
{
    throw notSupported();
}

// The size is taken first, so a stream whose size() throws fails before anything is allocated. The
// bytes are read from the current position, not from the start.
int32_t SStream::readToMemory(void** ppBuffer, int32_t* pSize, int32_t nExtra)
{
    int32_t const nSize = size();
    if (pSize != nullptr)
    {
        *pSize = nSize;
    }
    // Refuses a total that does not fit an int32_t. For example, a size of 2147483000 with 1000
    // extra bytes gives 2147484000, which is above INT32_MAX, so it throws outOfMemory.
    if (nSize < 0 || nExtra < 0 || static_cast<int64_t>(nSize) + nExtra > INT32_MAX)
    {
        throw outOfMemory();
    }
    // malloc(0) may answer null; ask for one byte at least.
    size_t const nBytes = static_cast<size_t>(nSize) + static_cast<size_t>(nExtra);
    void* const pBuffer = std::malloc(nBytes > 0 ? nBytes : 1);
    if (pBuffer == nullptr)
    {
        throw outOfMemory();
    }
    *ppBuffer = pBuffer;
    // The block is already in *ppBuffer here, so the caller must free it even when read throws.
    return read(pBuffer, nSize, nullptr);
}

SFile::~SFile()
{
    if (m_pFile != nullptr)
    {
        std::fclose(m_pFile);
    }
}

// The new file is opened before the old one is closed, so a failed open throws and leaves the
// stream on its previous file.
void SFile::open_posix(char const* pPath, char nMode)
{
    char const* pMode = nullptr;
    switch (nMode)
    {
    case 'r':
        pMode = "r";
        break;
    case 'w':
        pMode = "w";
        break;
    case 'a':
        pMode = "a";
        break;
    default:
        throw openFailure();
    }
    std::FILE* const pFile = pPath != nullptr ? std::fopen(pPath, pMode) : nullptr;
    if (pFile == nullptr)
    {
        throw openFailure();
    }
    if (m_pFile != nullptr)
    {
        std::fclose(m_pFile);
    }
    m_pFile = pFile;
    // SStreamConverter::init copies this flag to choose between writing and reading a header.
    writable = nMode != 'r';
}

int32_t SFile::read(void* pBuffer, int32_t nCount, int32_t* pDone)
{
    if (m_pFile == nullptr)
    {
        throw noStream();
    }
    // A zero or negative count reads nothing and reports 0 without touching the file.
    int32_t const nDone =
        nCount > 0 ? static_cast<int32_t>(std::fread(pBuffer, 1, static_cast<size_t>(nCount), m_pFile)) : 0;
    if (pDone != nullptr)
    {
        *pDone = nDone;
    }
    return nDone;
}

int32_t SFile::write(void const* pData, int32_t nCount, int32_t* pDone)
{
    if (m_pFile == nullptr)
    {
        throw noStream();
    }
    int32_t const nDone =
        nCount > 0 ? static_cast<int32_t>(std::fwrite(pData, 1, static_cast<size_t>(nCount), m_pFile)) : 0;
    if (pDone != nullptr)
    {
        *pDone = nDone;
    }
    return nDone;
}

int32_t SFile::size()
{
    if (m_pFile == nullptr)
    {
        throw noStream();
    }
    // The end is found by seeking there and back, so the position is the same after the call.
    long const nHere = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_END);
    long const nEnd = std::ftell(m_pFile);
    std::fseek(m_pFile, nHere, SEEK_SET);
    return static_cast<int32_t>(nEnd);
}

int32_t SFile::tell()
{
    if (m_pFile == nullptr)
    {
        throw noStream();
    }
    return static_cast<int32_t>(std::ftell(m_pFile));
}

int32_t SFile::seek(int32_t nOffset, bool bFromStart)
{
    if (m_pFile == nullptr)
    {
        throw noStream();
    }
    return std::fseek(m_pFile, nOffset, bFromStart ? SEEK_SET : SEEK_CUR);
}

// The converter owns its inner stream: destroying the converter deletes that stream and frees the
// temporary buffer.
SStreamConverter::~SStreamConverter()
{
    delete m_pInner;
    std::free(m_pTemp);
}

// A writable inner stream gets a header at once. A read-only one has its header read past, so
// later reads begin at the content. A null inner stream leaves the converter unwritable.
void SStreamConverter::init(SStream* pInner)
{
    m_pInner = pInner;
    if (pInner != nullptr)
    {
        writable = pInner->writable;
        if (writable)
        {
            writeHeader();
        }
        else
        {
            readHeader();
        }
    }
}

void SStreamConverter::readHeader()
{
    if (m_pInner == nullptr)
    {
        throw noStream();
    }
    uint8_t Header[kHeaderSize];
    m_pInner->read(Header, kHeaderSize, nullptr);
}

void SStreamConverter::writeHeader()
{
    if (m_pInner == nullptr)
    {
        throw noStream();
    }
}

int32_t SStreamConverter::size()
{
    if (m_pInner == nullptr)
    {
        throw noStream();
    }
    return m_pInner->size() - kHeaderSize;
}

// The buffer only grows: with a capacity of 64, asking for 32 does nothing. The start value of -2
// means a first request of 0 still allocates one byte and records a capacity of 0.
void SStreamConverter::setupTemp(int32_t nBytes)
{
    if (nBytes <= m_nTempCapacity)
    {
        return;
    }
    void* const pGrown = std::realloc(m_pTemp, static_cast<size_t>(nBytes > 0 ? nBytes : 1));
    if (pGrown == nullptr)
    {
        throw outOfMemory();
    }
    m_pTemp = static_cast<uint8_t*>(pGrown);
    m_nTempCapacity = nBytes;
}

SStream* SStreamConverter::createDecompressor(SStream* pStream)
{
    uint8_t Tag[kHeaderSize] = {};
    int32_t const nRead = pStream->read(Tag, kHeaderSize, nullptr);
    // Seeking back means the caller reads from byte 0 whether or not the tag matched. A stream
    // shorter than four bytes never matches.
    pStream->seek(0, true);
    if (nRead == kHeaderSize && std::memcmp(Tag, kScrambleTag, kHeaderSize) == 0)
    {
        // How the scrambled bytes are turned back is not known here.
        std::fprintf(stderr, "%s\n", "Scrambled stream (tag \"yrcs\") cannot be read");
        throw notSupported();
    }
    return pStream;
}

SStream* SOpen(char const* pPath, char nMode, bool bConvert)
{
    // A unique_ptr holds the file until it is returned, so a failed open or a throwing check
    // closes the file.
    auto pFile = std::make_unique<SFile>();
    try
    {
        pFile->open_posix(pPath, nMode);
        if (nMode == 'r' && bConvert)
        {
            SStream* const pResult = SStreamConverter::createDecompressor(pFile.get());
            if (pResult == pFile.get())
            {
                return pFile.release();
            }
            // The returned converter owns the file, so the file is released without being deleted.
            pFile.release();
            return pResult;
        }
    }
    catch (std::exception const&)
    {
        // Each std::exception becomes a plain one, so a caller cannot tell openFailure from
        // notSupported.
        throw std::exception();
    }
    return pFile.release();
}
} // namespace Mvask
