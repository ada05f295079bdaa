// Byte buffers (CBlob), their Base64 text form and bzip2 compression.
#include "engine/data/blob.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/system/log.h"

namespace
{
    // Every log line and exception raised in this file uses this source name.
    char const* const BLOB_SOURCE = "blob";

    // RFC 4648 section 4; the last entry is the pad.
    char const BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    // The pad '=' follows the 64 digits, so it sits at index 64 and decodes to 64, one past the
    // largest digit value 63.
    constexpr unsigned char BASE64_PAD_VALUE = 64;
    // Marks bytes outside the alphabet in the decode table; 255 is never a digit value or the pad
    // value.
    constexpr unsigned char BASE64_INVALID = 255;

    // The reverse of BASE64_ALPHABET: each of its 65 characters maps to its index ('A' to 0, '/'
    // to 63, '=' to 64), and every other ASCII byte maps to BASE64_INVALID. 128 entries are enough
    // because the alphabet is ASCII.
    struct SBase64DecodeTable
    {
        unsigned char m_Values[128];

        SBase64DecodeTable()
        {
            std::memset(m_Values, BASE64_INVALID, sizeof m_Values);
            // i runs to 64 inclusive so that the pad gets its entry too.
            for (unsigned char i = 0; i <= BASE64_PAD_VALUE; ++i)
            {
                m_Values[static_cast<unsigned char>(BASE64_ALPHABET[i])] = i;
            }
        }
    };

    unsigned char DecodeValue(unsigned char c)
    {
        // The table is built once, on the first call. Bytes of 128 and above are answered without
        // indexing it, because it has no entries for them.
        static SBase64DecodeTable const s_Table;
        return c < 128 ? s_Table.m_Values[c] : BASE64_INVALID;
    }

    // [[noreturn]] lets the Base64 routines call this on bad input without a following return.
    [[noreturn]] void RaiseBlobError(int nLine, CString const& Text)
    {
        throw CBlobException(nLine, BLOB_SOURCE, Text);
    }

    // Compression levels fixed by the stream format other players expect.
    constexpr int BZIP_BLOCK_SIZE_100K = 9;
    constexpr int BZIP_VERBOSITY = 0;
    // 30 is the library's default work factor: how much effort to spend before it switches to its
    // fallback sorting algorithm for highly repetitive data.
    constexpr int BZIP_WORK_FACTOR = 30;
    // 0 selects the library's faster decompression algorithm, which uses more memory; a nonzero
    // value would select the low-memory one.
    constexpr int BZIP_NOT_SMALL = 0;

    // Codes not listed here, BZ_OK among them, read as "unknown error".
    char const* DescribeBzipResult(int nResult)
    {
        switch (nResult)
        {
        case BZ_OUTBUFF_FULL: return "result larger than the scratch buffer";
        case BZ_DATA_ERROR: return "corrupt data";
        case BZ_DATA_ERROR_MAGIC: return "not a bzip2 stream";
        case BZ_UNEXPECTED_EOF: return "truncated stream";
        case BZ_MEM_ERROR: return "out of memory";
        case BZ_PARAM_ERROR: return "bad parameter";
        case BZ_CONFIG_ERROR: return "library misconfigured";
        default: return "unknown error";
        }
    }

    using TBzipCall = bool (CBzip::*)(char*, uint32_t*, char const*, uint32_t) const;

    // Runs one bzip2 call into a scratch buffer and appends the result; the
    // scratch buffer is freed whatever happens, and on failure the target is untouched.
    bool RunThroughScratch(CBlob const* pSource, CBlob* pTarget, uint32_t nScratchSize, TBzipCall Call,
                           char const* pWhat)
    {
        if (pSource == nullptr || pTarget == nullptr)
        {
            Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey()) << pWhat << " failed: no blob given" << std::endl;
            return false;
        }
        // new (std::nothrow) returns null on exhaustion instead of throwing, and the check below
        // turns that into a logged false. A size of 0 still allocates one byte, so the library
        // always gets a real pointer.
        std::unique_ptr<char[]> Scratch(new (std::nothrow) char[nScratchSize == 0 ? 1 : nScratchSize]);
        if (!Scratch)
        {
            Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
                << pWhat << " failed: no memory for a scratch buffer of " << nScratchSize << " bytes" << std::endl;
            return false;
        }
        // nProduced carries the room into the call and the byte count out of it; it is read only
        // after a successful call.
        uint32_t nProduced = nScratchSize;
        CBzip const Bzip;
        // Call points to a const CBzip member with the signature of CompressBuffer and
        // DecompressBuffer, so a const object is enough.
        if (!(Bzip.*Call)(Scratch.get(), &nProduced, pSource->GetData(), pSource->GetSize()))
        {
            Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
                << pWhat << " of " << pSource->GetSize() << " bytes failed (limit " << nScratchSize << " bytes)"
                << std::endl;
            return false;
        }
        // The result is appended after any bytes the target already holds. unique_ptr releases the
        // scratch buffer on every return.
        pTarget->Append(Scratch.get(), nProduced);
        return true;
    }
}

namespace
{
    // The room a decompression writes into: it starts small and doubles as
    // the stream fills it, never beyond the limit, so that a small packet
    // costs a small buffer while the limit still bounds a hostile one.
    class CGrowingOutput
    {
    public:
        // A 10000-byte source guesses max(65536, 40000) = 65536, and a 100000-byte source guesses
        // 400000. Either guess is cut to the limit, and a limit of 0 makes the start 0. The
        // product is computed in 64 bits so it cannot wrap.
        CGrowingOutput(uint32_t nLimit, uint32_t nSourceSize)
            : m_nLimit(nLimit)
        {
            // Compressed data seldom grows more than a few times when unpacked.
            uint64_t const nGuess = std::max<uint64_t>(MIN_START, uint64_t(nSourceSize) * 4);
            m_nStart = static_cast<uint32_t>(std::min<uint64_t>(nGuess, nLimit));
        }

        char* GetData() { return m_pData.get(); }
        uint32_t GetSize() const { return m_nSize; }
        uint32_t GetRoom() const { return m_nCapacity - m_nSize; }
        // This also holds before the first Grow when the limit is 0.
        bool IsAtLimit() const { return m_nCapacity >= m_nLimit; }
        char* GetFree() { return m_pData.get() + m_nSize; }
        void Produced(uint32_t nBytes) { m_nSize += nBytes; }

        // More room: the start size at first, then twice as much, up to the
        // limit. False when there is no memory for it.
        bool Grow()
        {
            // With a start of 65536 and a limit of 200000, the capacities are 65536, 131072, then
            // 200000.
            uint64_t const nWanted = m_nCapacity == 0 ? m_nStart : uint64_t(m_nCapacity) * 2;
            uint32_t const nCapacity = static_cast<uint32_t>(std::min<uint64_t>(nWanted, m_nLimit));
            // On failure the old buffer and its bytes stay in place and Grow returns false.
            std::unique_ptr<char[]> pData(new (std::nothrow) char[nCapacity == 0 ? 1 : nCapacity]);
            if (!pData)
            {
                return false;
            }
            if (m_nSize > 0)
            {
                // Copies the bytes produced so far into the new buffer; the old buffer is freed
                // when m_pData is replaced.
                std::memcpy(pData.get(), m_pData.get(), m_nSize);
            }
            m_pData = std::move(pData);
            m_nCapacity = nCapacity;
            return true;
        }

    private:
        static constexpr uint32_t MIN_START = 64 * 1024;

        uint32_t m_nLimit;
        uint32_t m_nStart;
        std::unique_ptr<char[]> m_pData;
        uint32_t m_nSize = 0;
        uint32_t m_nCapacity = 0;
    };

    // Decompresses the whole stream into the output, which grows as it fills.
    // The results are those of the library's buffer-to-buffer call with a
    // buffer of the limit's size: BZ_OK, BZ_OUTBUFF_FULL when the result
    // would pass the limit, BZ_UNEXPECTED_EOF for a stream cut short, or the
    // library's error for bad data; BZ_MEM_ERROR when no room can be had.
    int DecompressGrowing(CBlob const& Source, CGrowingOutput& Output)
    {
        // Value-initialisation sets bzalloc, bzfree and opaque to null, which tells the library to
        // use its default allocator.
        bz_stream Stream{};
        int nResult = BZ2_bzDecompressInit(&Stream, BZIP_VERBOSITY, BZIP_NOT_SMALL);
        if (nResult != BZ_OK)
        {
            return nResult;
        }
        char cNothing = 0;
        // The library takes a non-const source but never writes to it.
        Stream.next_in = Source.GetSize() > 0 ? const_cast<char*>(Source.GetData()) : &cNothing;
        Stream.avail_in = Source.GetSize();
        // The first buffer must exist before next_out can point into it. Every return after a
        // successful init goes through BZ2_bzDecompressEnd.
        if (!Output.Grow())
        {
            BZ2_bzDecompressEnd(&Stream);
            return BZ_MEM_ERROR;
        }
        for (;;)
        {
            // Both fields are refreshed on each round because Grow moves the data to a new buffer.
            Stream.next_out = Output.GetFree();
            Stream.avail_out = Output.GetRoom();
            unsigned int const nRoom = Stream.avail_out;
            nResult = BZ2_bzDecompress(&Stream);
            // Bytes are counted before the result is checked, so the output of the call that ends
            // the stream is included.
            Output.Produced(nRoom - Stream.avail_out);
            if (nResult == BZ_STREAM_END)
            {
                nResult = BZ_OK;
                break;
            }
            if (nResult != BZ_OK)
            {
                break;
            }
            // The library stops when the input runs out or the room does.
            if (Stream.avail_out > 0)
            {
                // BZ_OK with room still left means all input was used before the end-of-stream
                // marker, so the data was cut short.
                nResult = BZ_UNEXPECTED_EOF;
                break;
            }
            // A full buffer at the limit, with the stream still unfinished, means the result would
            // pass the limit.
            if (Output.IsAtLimit())
            {
                nResult = BZ_OUTBUFF_FULL;
                break;
            }
            if (!Output.Grow())
            {
                nResult = BZ_MEM_ERROR;
                break;
            }
        }
        // Frees the library's state on both success and failure.
        BZ2_bzDecompressEnd(&Stream);
        return nResult;
    }
}

// Both bases get the description, so what() returns the same text.
CBlobException::CBlobException(int nLine, CString const& File, CString Description)
    : CException(nLine, File, Description)
    , std::runtime_error(Description.GetCharPtr())
{
}

CBlob::CBlob() = default;

// Only reserves room; the blob stays empty until bytes are appended.
CBlob::CBlob(uint32_t nReserve)
{
    m_Data.reserve(nReserve);
}

CBlob::CBlob(CBlob const& Other)
    : m_Data(Other.m_Data)
{
}

CBlob::CBlob(std::vector<uint8_t> const& Bytes)
{
    Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
}

CBlob& CBlob::operator=(CBlob const& Other)
{
    // Self-assignment is skipped. Otherwise the bytes, m_WideData and m_DataString are all copied.
    if (this != &Other)
    {
        m_Data = Other.m_Data;
        m_WideData = Other.m_WideData;
        m_DataString = Other.m_DataString;
    }
    return *this;
}

CBlob::~CBlob() = default;

char* CBlob::GetData()
{
    return m_Data.data();
}

char const* CBlob::GetData() const
{
    return m_Data.data();
}

uint32_t CBlob::GetSize() const
{
    return static_cast<uint32_t>(m_Data.size());
}

uint32_t CBlob::GetCapacity() const
{
    return GetSize();
}

void CBlob::SetCapacity(uint32_t nSize)
{
    // Changes the size, not just the reservation: growing adds zero bytes and shrinking drops the
    // tail.
    m_Data.resize(nSize, 0);
}

void CBlob::Append(void const* pData, uint32_t nSize)
{
    // Returns before pData is examined, so an empty append accepts a null pointer.
    if (nSize == 0)
    {
        return;
    }
    char const* const pBytes = static_cast<char const*>(pData);
    char const* const pBegin = m_Data.data();
    // A source inside this blob would move when the array grows: copy by offset.
    bool const bInside = pBegin != nullptr && pBytes >= pBegin && pBytes < pBegin + m_Data.size();
    // Appending the blob's own first 4 bytes records offset 0. The resize may reallocate and leave
    // pBytes dangling, so pFrom is taken from the new array at that offset.
    size_t const nOffset = bInside ? static_cast<size_t>(pBytes - pBegin) : 0;
    size_t const nOldSize = m_Data.size();
    m_Data.resize(nOldSize + nSize);
    char const* const pFrom = bInside ? m_Data.data() + nOffset : pBytes;
    // memmove allows the source and destination to lie in the same array.
    std::memmove(m_Data.data() + nOldSize, pFrom, nSize);
}

void CBlob::Append(unsigned char cByte)
{
    m_Data.push_back(static_cast<char>(cByte));
}

void CBlob::Append(uint32_t nValue)
{
    // Stored in little-endian order whatever the host's order, so 0x12345678 becomes the bytes 78
    // 56 34 12.
    unsigned char const Bytes[4] = {
        static_cast<unsigned char>(nValue & 0xFF),
        static_cast<unsigned char>((nValue >> 8) & 0xFF),
        static_cast<unsigned char>((nValue >> 16) & 0xFF),
        static_cast<unsigned char>((nValue >> 24) & 0xFF),
    };
    Append(Bytes, 4);
}

void CBlob::Append(CString const& Text)
{
    // Appends size + 1 bytes, so the terminating zero is stored too: "ab" appends 'a', 'b', 0.
    Append(Text.GetCharPtr(), static_cast<uint32_t>(Text.GetSize()) + 1);
}

void CBlob::Append(CBlob const& Other)
{
    Append(Other.GetData(), Other.GetSize());
}

CBlob CBlob::GetSection(uint32_t nFrom, uint32_t nTo) const
{
    // On a 10-byte blob, GetSection(4, 20) copies bytes 4 to 9, while GetSection(8, 5) and
    // GetSection(12, 20) give an empty blob.
    uint32_t const nEnd = nTo > GetSize() ? GetSize() : nTo;
    CBlob Section;
    if (nFrom < nEnd)
    {
        Section.Append(GetData() + nFrom, nEnd - nFrom);
    }
    return Section;
}

CString CBlob::GetBase64() const
{
    // An empty blob may have no data pointer, and Base64Encode raises on a null source, so this
    // case returns early.
    if (m_Data.empty())
    {
        return CString();
    }
    std::vector<char> Text(CyoEncode::Base64EncodeGetLength(GetSize()));
    uint32_t const nLength = CyoEncode::Base64Encode(Text.data(), GetData(), GetSize());
    // The length constructor copies exactly nLength characters, since the encoder writes no
    // terminator.
    return CString(Text.data(), static_cast<int>(nLength));
}

void CBlob::AppendBase64(CString const& Text)
{
    uint32_t const nChars = static_cast<uint32_t>(Text.GetSize());
    // Returns early for the same null-pointer reason as GetBase64. Text whose length is not a
    // multiple of 4 makes the decoder raise.
    if (nChars == 0)
    {
        return;
    }
    // The decode length counts three bytes for every group, pads included, which is the most
    // Base64Decode writes. nLength is the real count after pads.
    std::vector<char> Bytes(CyoDecode::Base64DecodeGetLength(nChars) + 1);
    uint32_t const nLength = CyoDecode::Base64Decode(Bytes.data(), Text.GetCharPtr(), nChars);
    Append(Bytes.data(), nLength);
}

void CBlob::SetDataString(CString Text)
{
    m_DataString = Text;
}

CString const& CBlob::GetDataString() const
{
    return m_DataString;
}

uint32_t CyoEncode::Base64EncodeGetLength(uint32_t nSize)
{
    // Rounds up to whole groups. The encoder reads three bytes per group, so 5 bytes give (5 + 2)
    // / 3 = 2 groups and 8 characters, and 0 bytes give 0.
    return (nSize + 2) / BASE64_INPUT * BASE64_OUTPUT;
}

uint32_t CyoEncode::Base64Encode(void* pDest, void const* pSrc, uint32_t nSize)
{
    if (pDest == nullptr || pSrc == nullptr)
    {
        RaiseBlobError(__LINE__, "Invalid parameter");
    }
    unsigned char const* pIn = static_cast<unsigned char const*>(pSrc);
    char* pOut = static_cast<char*>(pDest);
    uint32_t nWritten = 0;
    while (nSize > 0)
    {
        uint32_t const nTake = nSize < BASE64_INPUT ? nSize : BASE64_INPUT;
        unsigned char const b0 = pIn[0];
        unsigned char const b1 = nTake > 1 ? pIn[1] : 0;
        unsigned char const b2 = nTake > 2 ? pIn[2] : 0;
        // Each group splits 24 bits into four 6-bit indices. "Man" (77, 97, 110) gives 19, 22, 5
        // and 46, which is "TWFu".
        pOut[0] = BASE64_ALPHABET[b0 >> 2];
        pOut[1] = BASE64_ALPHABET[((b0 & 3) << 4) | (b1 >> 4)];
        // Positions built only from missing bytes become '=': one byte left gives "xx==", two give
        // "xxx=".
        pOut[2] = nTake > 1 ? BASE64_ALPHABET[((b1 & 15) << 2) | (b2 >> 6)] : BASE64_ALPHABET[BASE64_PAD_VALUE];
        pOut[3] = nTake > 2 ? BASE64_ALPHABET[b2 & 63] : BASE64_ALPHABET[BASE64_PAD_VALUE];
        pIn += nTake;
        pOut += BASE64_OUTPUT;
        nWritten += BASE64_OUTPUT;
        nSize -= nTake;
    }
    // The count is a multiple of four. No terminator is written, so pDest needs exactly
    // Base64EncodeGetLength bytes.
    return nWritten;
}

uint32_t CyoDecode::Base64DecodeGetLength(uint32_t nSize)
{
    // This is the size before pads are removed: "TQ==" reserves 3 bytes though it decodes to 1.
    return nSize / BASE64_INPUT * BASE64_OUTPUT;
}

uint32_t CyoDecode::Base64Decode(void* pDest, void const* pSrc, uint32_t nSize)
{
    if (pDest == nullptr || pSrc == nullptr)
    {
        RaiseBlobError(__LINE__, "Invalid parameter");
    }
    // The length is checked before any output is written, so a rejected length leaves pDest
    // untouched.
    if (nSize % BASE64_INPUT != 0)
    {
        RaiseBlobError(__LINE__, "Invalid source, size is not a multiple of 4");
    }
    unsigned char const* pIn = static_cast<unsigned char const*>(pSrc);
    unsigned char* pOut = static_cast<unsigned char*>(pDest);
    uint32_t nCount = 0;
    for (uint32_t nGroup = 0; nGroup < nSize; nGroup += BASE64_INPUT)
    {
        bool const bLastGroup = nGroup + BASE64_INPUT == nSize;
        unsigned char Values[BASE64_INPUT];
        for (uint32_t i = 0; i < BASE64_INPUT; ++i)
        {
            // Any byte outside the alphabet, white space and line breaks included, raises an error
            // carrying its offset in the text.
            Values[i] = DecodeValue(pIn[nGroup + i]);
            if (Values[i] == BASE64_INVALID)
            {
                RaiseBlobError(__LINE__, CString("Invalid source, character outside the Base64 alphabet at ")
                                             + CString(static_cast<unsigned int>(nGroup + i)));
            }
        }
        // A pad may only end the text: "xx==" or "xxx=".
        bool const bPad2 = Values[2] == BASE64_PAD_VALUE;
        bool const bPad3 = Values[3] == BASE64_PAD_VALUE;
        // Rejects a pad in the first two positions, the form "xx=y", and any pad before the final
        // group.
        if (Values[0] == BASE64_PAD_VALUE || Values[1] == BASE64_PAD_VALUE || (bPad2 && !bPad3)
            || ((bPad2 || bPad3) && !bLastGroup))
        {
            RaiseBlobError(__LINE__, CString("Invalid source, misplaced padding at ")
                                         + CString(static_cast<unsigned int>(nGroup)));
        }
        unsigned char const a = Values[0];
        unsigned char const b = Values[1];
        // Pads enter the arithmetic as zero bits; their output bytes are left out of the count
        // below.
        unsigned char const c = bPad2 ? 0 : Values[2];
        unsigned char const d = bPad3 ? 0 : Values[3];
        // Reverses the encoder: "TWFu" gives 19, 22, 5 and 46, then the bytes 77, 97 and 110. The
        // casts drop the bits shifted past eight. All three bytes are written even for a padded
        // group.
        pOut[0] = static_cast<unsigned char>((a << 2) | ((b >> 4) & 3));
        pOut[1] = static_cast<unsigned char>((b << 4) | ((c >> 2) & 15));
        pOut[2] = static_cast<unsigned char>((c << 6) | (d & 63));
        pOut += BASE64_OUTPUT;
        // "xx==" yields one byte and "xxx=" yields two, so "TQ==" counts 3 - 2 = 1.
        nCount += BASE64_OUTPUT - (bPad2 ? 2 : bPad3 ? 1 : 0);
    }
    return nCount;
}

CBzip::~CBzip() = default;

bool CBzip::CompressBuffer(char* pDest, uint32_t* pDestLength, char const* pSource, uint32_t nSourceLength) const
{
    // The library takes unsigned int lengths. *pDestLength enters as the room in pDest and is
    // overwritten with the bytes written only on success.
    unsigned int nLength = *pDestLength;
    // An empty blob has no data pointer, but its stream is still valid to make.
    char cNothing = 0;
    // The library takes a non-const source but never writes to it.
    char* const pIn = pSource != nullptr ? const_cast<char*>(pSource) : &cNothing;
    // A block size of 9 means 900 KB blocks, the library's largest.
    int const nResult = BZ2_bzBuffToBuffCompress(pDest, &nLength, pIn, nSourceLength,
                                                 BZIP_BLOCK_SIZE_100K, BZIP_VERBOSITY, BZIP_WORK_FACTOR);
    if (nResult != BZ_OK)
    {
        Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
            << "bzip2 compression: " << DescribeBzipResult(nResult) << std::endl;
        return false;
    }
    *pDestLength = nLength;
    return true;
}

bool CBzip::DecompressBuffer(char* pDest, uint32_t* pDestLength, char const* pSource, uint32_t nSourceLength) const
{
    // *pDestLength is used the same way as in CompressBuffer. A result larger than the room fails
    // with BZ_OUTBUFF_FULL and leaves it unchanged.
    unsigned int nLength = *pDestLength;
    char cNothing = 0;
    char* const pIn = pSource != nullptr ? const_cast<char*>(pSource) : &cNothing;
    int const nResult = BZ2_bzBuffToBuffDecompress(pDest, &nLength, pIn, nSourceLength,
                                                   BZIP_NOT_SMALL, BZIP_VERBOSITY);
    if (nResult != BZ_OK)
    {
        Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
            << "bzip2 decompression: " << DescribeBzipResult(nResult) << std::endl;
        return false;
    }
    *pDestLength = nLength;
    return true;
}

bool CZip::Compress(CBlob const* pSource, CBlob* pTarget, uint32_t nScratchSize)
{
    // bzip2 never grows data by more than 1 % and 600 bytes: no need to reserve the whole limit.
    if (pSource != nullptr)
    {
        // A 1000-byte source has a worst case of 1000 + 10 + 600 = 1610 bytes, so a limit of
        // 1000000 shrinks to 1610. The sum is computed in 64 bits so it cannot wrap for very large
        // blobs.
        uint64_t const nWorstCase = uint64_t(pSource->GetSize()) + pSource->GetSize() / 100 + 600;
        if (nWorstCase < nScratchSize)
        {
            nScratchSize = static_cast<uint32_t>(nWorstCase);
        }
    }
    // A null pSource skips the bound above and is reported by RunThroughScratch.
    return RunThroughScratch(pSource, pTarget, nScratchSize, &CBzip::CompressBuffer, "Compression");
}

bool CZip::DeCompress(CBlob const* pSource, CBlob* pTarget, uint32_t nScratchSize)
{
    if (pSource == nullptr || pTarget == nullptr)
    {
        Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey()) << "Decompression failed: no blob given" << std::endl;
        return false;
    }
    // Here nScratchSize caps the decompressed size instead of being allocated up front; memory
    // grows with the actual output.
    CGrowingOutput Output(nScratchSize, pSource->GetSize());
    int const nResult = DecompressGrowing(*pSource, Output);
    if (nResult != BZ_OK)
    {
        Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
            << "bzip2 decompression: " << DescribeBzipResult(nResult) << std::endl;
        Log(BLOB_SOURCE, __LINE__, KorvenhaldError.GetKey())
            << "Decompression of " << pSource->GetSize() << " bytes failed (limit " << nScratchSize << " bytes)"
            << std::endl;
        return false;
    }
    // This is reached only when the whole stream fits within the limit, so the target is unchanged
    // on any failure.
    pTarget->Append(Output.GetData(), Output.GetSize());
    return true;
}
