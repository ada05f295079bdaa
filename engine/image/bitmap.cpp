// In-memory rasters of 8, 16, 24 or 32 bits per pixel, read from and written to Windows BMP files.
#include "engine/image/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "engine/data/file.h"
#include "engine/system/log.h"

namespace
{
// Sizes of the two headers that open a BMP file; together they make HEADER_SIZE, 54 bytes.
constexpr int32_t FILE_HEADER_SIZE = 14;
constexpr int32_t INFO_HEADER_SIZE = 40;
// Values of the compression field that Load accepts; Load refuses every other value.
constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr uint32_t COMPRESSION_BITFIELDS = 3;
// Bit-field masks follow a 40-byte information header and lie at the same
// place inside the longer headers; the alpha mask is there from 56 bytes on.
constexpr size_t MASKS_OFFSET = 54;
// Smallest information header size whose layout carries an alpha mask after the three colour
// masks.
constexpr uint32_t ALPHA_MASK_HEADER_SIZE = 56;
// Pixels of a bit-field file cannot start before the three 4-byte colour masks end: 54 + 12 = 66.
constexpr size_t BITFIELDS_PIXELS_OFFSET = MASKS_OFFSET + 12;

// Little-endian, as in every BMP field: bytes 0x34, 0x12 give 0x1234.
uint16_t ReadU16(uint8_t const* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(uint8_t const* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Writes the low 16 bits of n, low byte first; higher bits are dropped.
void PutU16(uint8_t* p, uint32_t n)
{
    p[0] = static_cast<uint8_t>(n);
    p[1] = static_cast<uint8_t>(n >> 8);
}

void PutU32(uint8_t* p, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
    {
        p[i] = static_cast<uint8_t>(n >> (8 * i));
    }
}

// Fills the record from the 40 bytes at p, which lie at file offset 14; the signed fields are
// reinterpreted from the unsigned reads.
void ParseInfoHeader(uint8_t const* p, SBitmapInfoHeader& Info)
{
    Info.m_nSize = ReadU32(p);
    Info.m_nWidth = static_cast<int32_t>(ReadU32(p + 4));
    Info.m_nHeight = static_cast<int32_t>(ReadU32(p + 8));
    Info.m_nPlanes = ReadU16(p + 12);
    Info.m_nBitCount = ReadU16(p + 14);
    Info.m_nCompression = ReadU32(p + 16);
    Info.m_nSizeImage = ReadU32(p + 20);
    Info.m_nXPelsPerMeter = static_cast<int32_t>(ReadU32(p + 24));
    Info.m_nYPelsPerMeter = static_cast<int32_t>(ReadU32(p + 28));
    Info.m_nClrUsed = ReadU32(p + 32);
    Info.m_nClrImportant = ReadU32(p + 36);
}

// 1 for 1- and 8-bit files (1-bit pixels are unpacked to a byte each), 2
// for 16 and 3 for 24; 0 for a depth the reader does not take.
int32_t FileBytesPerPixel(int32_t nBits)
{
    switch (nBits)
    {
    case 1:
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    default:
        return 0;
    }
}

// Bytes of one stored row, padded to a multiple of 4.
int64_t FileRowSize(int32_t nWidth, int32_t nBits)
{
    // Width 5 at 24 bits is 15 bytes, padded to 16; width 10 at 1 bit is 2 bytes, padded to 4. The
    // 64-bit arithmetic keeps a wide row from overflowing.
    int64_t const nBytes = nBits == 1 ? (int64_t{nWidth} + 7) / 8 : int64_t{nWidth} * FileBytesPerPixel(nBits);
    return (nBytes + 3) & ~int64_t{3};
}

// The channels of pixels stored without masks.
SBitmapChannelMasks DefaultMasks(int32_t nBits)
{
    // For 8 and 32 bits, and any other depth, every mask stays 0.
    SBitmapChannelMasks Masks;
    if (nBits == 16)
    {
        Masks.m_nRed = 0x7C00;
        Masks.m_nGreen = 0x03E0;
        Masks.m_nBlue = 0x001F;
    }
    else if (nBits == 24)
    {
        Masks.m_nRed = 0xFF0000;
        Masks.m_nGreen = 0x00FF00;
        Masks.m_nBlue = 0x0000FF;
    }
    return Masks;
}

// One unbroken run of set bits inside a 16-bit pixel.
bool IsSixteenBitChannel(uint32_t nMask)
{
    if (nMask == 0 || nMask > 0xFFFF)
    {
        return false;
    }
    // Shifting out the trailing zeros moves the run down to bit 0, and the run is unbroken exactly
    // when it is one less than a power of two. 0x03E0 gives 0x1F, and 0x1F & 0x20 is 0, so it
    // passes; 0x0500 gives 0x5, and 0x5 & 0x6 is 4, so it is refused.
    uint32_t const nRun = nMask >> std::countr_zero(nMask);
    return (nRun & (nRun + 1)) == 0;
}

// Three colour channels and an optional alpha one, each a run of bits, no two sharing a bit.
bool AreUsableMasks(SBitmapChannelMasks const& Masks)
{
    // nSeen collects the bits taken so far, so a colour mask that overlaps an earlier one is
    // refused.
    uint32_t const Colours[3] = {Masks.m_nRed, Masks.m_nGreen, Masks.m_nBlue};
    uint32_t nSeen = 0;
    for (uint32_t nMask : Colours)
    {
        if (!IsSixteenBitChannel(nMask) || (nSeen & nMask) != 0)
        {
            return false;
        }
        nSeen |= nMask;
    }
    // A zero alpha mask means no alpha channel; a non-zero one must be a run clear of all three
    // colours.
    return Masks.m_nAlpha == 0 || (IsSixteenBitChannel(Masks.m_nAlpha) && (nSeen & Masks.m_nAlpha) == 0);
}

// The whole file from its start, or nothing.
bool ReadWholeFile(CFile* pFile, std::vector<uint8_t>& Bytes)
{
    // Reading starts at the beginning whatever the file position was, and the file is put back at
    // its start afterwards.
    pFile->Reset();
    uint32_t const nSize = pFile->GetSize();
    // Read takes an int count, so a size beyond INT32_MAX is refused rather than truncated.
    if (nSize > static_cast<uint32_t>(INT32_MAX))
    {
        return false;
    }
    Bytes.resize(nSize);
    // An empty file reads as success with no bytes; Load then refuses it as too short for a
    // header.
    bool const bRead = nSize == 0 || pFile->Read(Bytes.data(), static_cast<int>(nSize));
    pFile->Reset();
    return bRead;
}
} // namespace

CBitmap::CBitmap(int32_t nWidth, int32_t nHeight, int32_t nBitsPerPixel)
{
    switch (nBitsPerPixel)
    {
    case 8:
        m_nBytesPerPixel = 1;
        m_nColours = 256;
        break;
    case 16:
        m_nBytesPerPixel = 2;
        m_nColours = 65536;
        break;
    case 24:
        m_nBytesPerPixel = 3;
        m_nColours = 16777216;
        break;
    case 32:
        m_nBytesPerPixel = 4;
        m_nColours = 0;
        break;
    default:
        // An unsupported depth leaves every size at 0 and the pixel vector empty, so HasPixels is
        // false.
        Log(__FILE__, __LINE__, SystemDebug.GetKey()) << "Illegal bitdepth" << std::endl;
        m_Error = "Illegal bitdepth";
        return;
    }
    // These are the same limits the file reader uses, and the 64-bit product cannot overflow. 8192
    // x 8192 at 4 bytes is exactly 2^28 and passes; one more row fails.
    if (nWidth < 1 || nHeight < 1 || nWidth > MAX_SIDE || nHeight > MAX_SIDE ||
        int64_t{nWidth} * m_nBytesPerPixel * nHeight > MAX_PIXEL_BYTES)
    {
        m_Error = "Illegal bitmap size";
        m_nBytesPerPixel = 0;
        m_nColours = 0;
        return;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitsPerPixel = nBitsPerPixel;
    // Memory rows carry no padding: the pitch is the width times the bytes per pixel.
    m_nPitch = nWidth * m_nBytesPerPixel;
    // Save writes a 32-bit bitmap as 24-bit, so its file row size is taken at 24 bits.
    m_nFileRowSize = static_cast<int32_t>(FileRowSize(nWidth, nBitsPerPixel == 32 ? 24 : nBitsPerPixel));
    m_Masks = DefaultMasks(nBitsPerPixel);
    // The buffer holds pitch times height plus 7 bytes, all zero; CreateBitmap sizes its buffer
    // the same way.
    m_Pixels.assign(static_cast<size_t>(m_nPitch) * static_cast<size_t>(m_nHeight) + 7, 0);
}

CBitmap::CBitmap(CFile* pFile)
{
    CreateBitmap(pFile);
}

CBitmap::~CBitmap() = default;

bool CBitmap::Fail(CString const& Reason)
{
    // Returns false so that callers can write return Fail(...).
    m_Error = Reason;
    Log(__FILE__, __LINE__, SystemDebug.GetKey()) << Reason << std::endl;
    return false;
}

void CBitmap::Forget()
{
    // Swapping with an empty vector releases the storage, which clear alone would keep.
    std::vector<uint8_t>().swap(m_Pixels);
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBytesPerPixel = 0;
    m_nBitsPerPixel = 0;
    m_nColours = 0;
    m_nPitch = 0;
    m_nFileRowSize = 0;
    m_Masks = SBitmapChannelMasks();
}

bool CBitmap::ReadBitFieldMasks(std::vector<uint8_t> const& Bytes, SBitmapInfoHeader const& Info)
{
    // The three colour masks fill bytes 54 to 65; a file shorter than that has no masks to read.
    if (Bytes.size() < MASKS_OFFSET + 12)
    {
        return Fail("Bitmap bit-field masks could not be read");
    }
    SBitmapChannelMasks Masks;
    Masks.m_nRed = ReadU32(Bytes.data() + MASKS_OFFSET);
    Masks.m_nGreen = ReadU32(Bytes.data() + MASKS_OFFSET + 4);
    Masks.m_nBlue = ReadU32(Bytes.data() + MASKS_OFFSET + 8);
    // The alpha mask is taken only when the header is long enough to hold it and the file has its
    // four bytes; otherwise it stays 0.
    if (Info.m_nSize >= ALPHA_MASK_HEADER_SIZE && Bytes.size() >= MASKS_OFFSET + 16)
    {
        Masks.m_nAlpha = ReadU32(Bytes.data() + MASKS_OFFSET + 12);
    }
    // On refusal m_Masks keeps its earlier value, and the four masks are logged in hexadecimal.
    if (!AreUsableMasks(Masks))
    {
        char Text[128];
        std::snprintf(Text, sizeof Text,
                      "Bitmap bit-field masks red %08X, green %08X, blue %08X, alpha %08X are not read",
                      static_cast<unsigned>(Masks.m_nRed), static_cast<unsigned>(Masks.m_nGreen),
                      static_cast<unsigned>(Masks.m_nBlue), static_cast<unsigned>(Masks.m_nAlpha));
        return Fail(Text);
    }
    m_Masks = Masks;
    return true;
}

bool CBitmap::GetBitmapInfo(CFile* pFile, SBitmapInfoHeader& Info)
{
    uint8_t Header[HEADER_SIZE];
    pFile->Reset();
    // A short read or a type other than BITMAP_TYPE stops before the information header is read,
    // which leaves Info untouched.
    bool bRead = pFile->Read(Header, FILE_HEADER_SIZE) && ReadU16(Header) == BITMAP_TYPE;
    if (bRead)
    {
        bRead = pFile->Read(Header + FILE_HEADER_SIZE, INFO_HEADER_SIZE);
        if (bRead)
        {
            ParseInfoHeader(Header + FILE_HEADER_SIZE, Info);
        }
    }
    pFile->Reset();
    return bRead;
}

bool CBitmap::CreateBitmap(CFile* pFile)
{
    // The old image and error are cleared first, so a failure below never leaves old pixels
    // behind.
    Forget();
    m_Error = CString();
    SBitmapInfoHeader Info;
    if (!GetBitmapInfo(pFile, Info))
    {
        return Fail("Attempting to load an illegal bitmap-type with a corrupt header.");
    }
    // Depth and size are checked from the header before anything is allocated, so a header alone
    // cannot make this allocate more than MAX_PIXEL_BYTES.
    int32_t const nBits = Info.m_nBitCount;
    int32_t const nBytes = FileBytesPerPixel(nBits);
    if (nBytes == 0)
    {
        return Fail(CString("We do not support bitdepth at ") + CString(nBits));
    }
    if (Info.m_nWidth < 1 || Info.m_nHeight < 1 || Info.m_nWidth > MAX_SIDE || Info.m_nHeight > MAX_SIDE ||
        int64_t{Info.m_nWidth} * nBytes * Info.m_nHeight > MAX_PIXEL_BYTES)
    {
        return Fail(CString("Bitmap size out of range: ") + CString(Info.m_nWidth) + " x " + CString(Info.m_nHeight));
    }
    // Uncompressed and bit-field files must hold 54 header bytes plus every padded row; run-length
    // files are checked as they are decoded.
    if ((Info.m_nCompression == COMPRESSION_NONE || Info.m_nCompression == COMPRESSION_BITFIELDS) &&
        int64_t{pFile->GetSize()} < HEADER_SIZE + FileRowSize(Info.m_nWidth, nBits) * Info.m_nHeight)
    {
        return Fail("Bitmap file is shorter than its pixel rows");
    }
    m_nWidth = Info.m_nWidth;
    m_nHeight = Info.m_nHeight;
    m_nBitsPerPixel = nBits;
    m_nBytesPerPixel = nBytes;
    // 1-bit files get one byte per pixel in memory, so their pitch equals the width.
    m_nPitch = m_nWidth * nBytes;
    int64_t const nPixelBytes = int64_t{m_nPitch} * m_nHeight + 7;
    m_Pixels.assign(static_cast<size_t>(nPixelBytes), 0);
    // Passing -1 makes Load use the pitch set just above.
    if (!Load(pFile, m_Pixels.data(), -1, nPixelBytes))
    {
        // A failed Load may already have set the sizes; Forget resets them so HasPixels is false.
        Forget();
        return false;
    }
    return true;
}

uint8_t const* CBitmap::GetBuffer(int32_t x, int32_t y) const
{
    // The byte offset is x * bytes per pixel + y * pitch; ptrdiff_t keeps large offsets from
    // overflowing int.
    return m_Pixels.data() + (static_cast<ptrdiff_t>(x) * m_nBytesPerPixel + static_cast<ptrdiff_t>(y) * m_nPitch);
}

uint8_t* CBitmap::GetMemPointer(int32_t x, int32_t y)
{
    return m_Pixels.data() + (static_cast<ptrdiff_t>(x) * m_nBytesPerPixel + static_cast<ptrdiff_t>(y) * m_nPitch);
}

void CBitmap::Clear()
{
    // Zeroes every byte, the 7 extra bytes included; the sizes are kept.
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint8_t{0});
}

bool CBitmap::Reload(CFile* pFile)
{
    m_Pixels.clear();
    return CreateBitmap(pFile);
}

bool CBitmap::Load(CFile* pFile, uint8_t* pBuffer, int32_t nPitch, int64_t nBufferSize)
{
    std::vector<uint8_t> Bytes;
    // The whole file is read at once so that every later offset can be checked against its real
    // size.
    if (!ReadWholeFile(pFile, Bytes) || Bytes.size() < static_cast<size_t>(FILE_HEADER_SIZE))
    {
        return Fail("Bitmap file header could not be read");
    }
    if (ReadU16(Bytes.data()) != BITMAP_TYPE)
    {
        return Fail("Attempting to load an illegal bitmap-type with a corrupt header.");
    }
    if (Bytes.size() < static_cast<size_t>(HEADER_SIZE))
    {
        return Fail("Bitmap information header could not be read");
    }
    SBitmapInfoHeader Info;
    ParseInfoHeader(Bytes.data() + FILE_HEADER_SIZE, Info);
    if (Info.m_nCompression != COMPRESSION_NONE && Info.m_nCompression != COMPRESSION_RLE8 &&
        Info.m_nCompression != COMPRESSION_BITFIELDS)
    {
        return Fail(CString("Unsupported bitmap compression ") + CString(static_cast<unsigned>(Info.m_nCompression)));
    }
    int32_t const nBits = Info.m_nBitCount;
    int32_t const nBytesPerPixel = FileBytesPerPixel(nBits);
    if (nBytesPerPixel == 0)
    {
        return Fail(CString("We do not support bitdepth at ") + CString(nBits));
    }
    // RLE8 is decoded only at 8 bits and bit fields only at 16; other pairings are refused.
    if (Info.m_nCompression == COMPRESSION_RLE8 && nBits != 8)
    {
        return Fail("Run-length coding is read for 8-bit bitmaps only");
    }
    bool const bBitFields = Info.m_nCompression == COMPRESSION_BITFIELDS;
    if (bBitFields && nBits != 16)
    {
        return Fail("Bit-field masks are read for 16-bit bitmaps only");
    }
    // Unlike CreateBitmap, Load sets no byte limit here; the buffer check below bounds what gets
    // written.
    if (Info.m_nWidth < 1 || Info.m_nHeight < 1 || Info.m_nWidth > MAX_SIDE || Info.m_nHeight > MAX_SIDE)
    {
        return Fail(CString("Bitmap size out of range: ") + CString(Info.m_nWidth) + " x " + CString(Info.m_nHeight));
    }
    int32_t const nWidth = Info.m_nWidth;
    int32_t const nHeight = Info.m_nHeight;
    int64_t const nRowSize = FileRowSize(nWidth, nBits);
    // These fields change before the buffer check, so a refusal from here on leaves the new sizes
    // in place; CreateBitmap calls Forget after a failed Load.
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitsPerPixel = nBits;
    m_nBytesPerPixel = nBytesPerPixel;
    m_nFileRowSize = static_cast<int32_t>(nRowSize);
    // -1 means this bitmap's pitch, or the padded file row size when the bitmap has no pitch yet.
    if (nPitch == -1)
    {
        nPitch = m_nPitch >= 1 ? m_nPitch : m_nFileRowSize;
    }
    m_nPitch = nPitch;
    // The colours-used field, clamped so that it fits a signed int.
    m_nColours = static_cast<int32_t>(std::min<uint32_t>(Info.m_nClrUsed, INT32_MAX));

    // The bytes of one memory row that hold pixels: the pitch or the row's pixels, whichever is less.
    int64_t const nRowPixels = int64_t{nWidth} * nBytesPerPixel;
    // Width 100 at 24 bits is 300 pixel bytes. A pitch of 256 keeps the first 256 bytes of each
    // row; a pitch of 320 keeps all 300.
    int64_t const nKeep = std::min<int64_t>(nPitch, nRowPixels);
    // The last row needs only nKeep bytes: height 2, pitch 300 and keep 300 need 600 bytes of
    // buffer.
    if (pBuffer == nullptr || nPitch < 1 || int64_t{nPitch} * (nHeight - 1) + nKeep > nBufferSize)
    {
        return Fail("Bitmap pixels do not fit the buffer");
    }
    if (bBitFields)
    {
        if (!ReadBitFieldMasks(Bytes, Info))
        {
            return false;
        }
    }
    else
    {
        m_Masks = DefaultMasks(nBits);
    }
    // The pixel data offset, stored at bytes 10 to 13 of the file header.
    uint32_t const nOffset = ReadU32(Bytes.data() + 10);
    size_t const nFirstPixelByte = bBitFields ? BITFIELDS_PIXELS_OFFSET : static_cast<size_t>(HEADER_SIZE);
    // The data must start after the headers and any masks, and inside the file. An offset equal to
    // the file size leaves no data bytes, which the length checks below refuse.
    if (nOffset < nFirstPixelByte || nOffset > Bytes.size())
    {
        return Fail(CString("Bitmap pixel data offset out of range: ") + CString(static_cast<unsigned>(nOffset)));
    }
    uint8_t const* const pData = Bytes.data() + nOffset;
    size_t const nData = Bytes.size() - nOffset;

    if (Info.m_nCompression != COMPRESSION_RLE8)
    {
        // The last row may lack its padding.
        int64_t const nLastRow = nBits == 1 ? (int64_t{nWidth} + 7) / 8 : nRowPixels;
        // Rows lie nRowSize apart in the file, and only the last may lack its padding: width 5 at
        // 24 bits with height 3 needs 16 * 2 + 15 = 47 bytes.
        if (static_cast<int64_t>(nData) < nRowSize * (nHeight - 1) + nLastRow)
        {
            return Fail("Bitmap file is shorter than its pixel rows");
        }
        for (int32_t nRow = 0; nRow < nHeight; ++nRow)
        {
            uint8_t const* const pSource = pData + nRowSize * nRow;
            // The file stores the bottom row first, so with height 3 file row 0 goes to memory row
            // 2 and file row 2 to memory row 0.
            uint8_t* const pTarget = pBuffer + int64_t{nPitch} * (nHeight - 1 - nRow);
            if (nBits == 1)
            {
                for (int64_t x = 0; x < nKeep; ++x)
                {
                    // Each bit becomes a byte of 0 or 1, most significant bit first: x = 9 reads
                    // byte 1, bit 6.
                    pTarget[x] = static_cast<uint8_t>((pSource[x >> 3] >> (7 - (x & 7))) & 1);
                }
            }
            else
            {
                std::memcpy(pTarget, pSource, static_cast<size_t>(nKeep));
            }
        }
        // A success clears the error left by any earlier failure.
        m_Error = CString();
        return true;
    }

    // Run-length coding: every run and literal stays inside its row, every
    // row inside the image, every read inside the file.
    int64_t x = 0;
    // Decoding starts at the bottom memory row, as the uncompressed path does, and moves up.
    int64_t nRow = nHeight - 1;
    size_t i = 0;
    // Reserves nCount pixels at the cursor and advances x. It returns null once the rows are used
    // up (nRow below 0) or when the pixels would pass the end of the row.
    auto const Put = [&](int64_t nCount) -> uint8_t* {
        if (nRow < 0 || x + nCount > nWidth)
        {
            return nullptr;
        }
        uint8_t* const pTarget = pBuffer + int64_t{nPitch} * nRow + x;
        x += nCount;
        return pTarget;
    };
    while (true)
    {
        // Every code is two bytes; running out of data before the end-of-bitmap code means a
        // damaged file.
        if (i + 2 > nData)
        {
            return Fail("Run-length coded bitmap ends before its end code");
        }
        uint8_t const nFirst = pData[i];
        uint8_t const nSecond = pData[i + 1];
        i += 2;
        // An encoded run: nFirst copies of the byte nSecond.
        if (nFirst > 0)
        {
            int64_t const nStart = x;
            uint8_t* const pTarget = Put(nFirst);
            if (pTarget == nullptr)
            {
                return Fail("Run-length run leaves its row");
            }
            // The fill stops at nKeep so that a pitch narrower than the row is not overrun; a run
            // that starts past nKeep writes nothing.
            std::memset(pTarget, nSecond, static_cast<size_t>(std::min<int64_t>(nFirst, std::max<int64_t>(nKeep - nStart, 0))));
            continue;
        }
        // Escape codes: 0 ends the row, 1 ends the bitmap, 2 moves the cursor, and 3 to 255 start
        // that many literal bytes.
        if (nSecond == 0)
        {
            // After the top row nRow becomes -1, and Put refuses any further pixels.
            --nRow;
            x = 0;
        }
        else if (nSecond == 1)
        {
            break;
        }
        else if (nSecond == 2)
        {
            if (i + 2 > nData)
            {
                return Fail("Run-length coded bitmap ends inside a move");
            }
            // A move adds to x and goes up by rows; stopping one row past the top is allowed,
            // since only a later write there fails.
            x += pData[i];
            nRow -= pData[i + 1];
            i += 2;
            if (x > nWidth || nRow < -1)
            {
                return Fail("Run-length move leaves the bitmap");
            }
        }
        else
        {
            size_t const nLiteral = nSecond;
            // Literals are padded to an even count in the file: 5 pixels take 6 bytes.
            size_t const nStored = nLiteral + (nLiteral & 1);
            if (i + nStored > nData)
            {
                return Fail("Run-length coded bitmap ends inside literal pixels");
            }
            int64_t const nStart = x;
            uint8_t* const pTarget = Put(static_cast<int64_t>(nLiteral));
            if (pTarget == nullptr)
            {
                return Fail("Run-length literal leaves its row");
            }
            // The copy stops at nKeep like the runs, while the file position still advances by the
            // stored count.
            std::memcpy(pTarget, pData + i,
                        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nLiteral), std::max<int64_t>(nKeep - nStart, 0))));
            i += nStored;
        }
    }
    m_Error = CString();
    return true;
}

bool CBitmap::Save(CFile* pFile) const
{
    if (m_Pixels.empty())
    {
        return false;
    }
    // 1-bit pixels are held a byte each and written as 8-bit ones.
    int32_t const nOut = (m_nBitsPerPixel == 8 || m_nBitsPerPixel == 1) ? 1 : (m_nBitsPerPixel == 16 ? 2 : 3);
    // Padded row size: width 5 at 24 bits gives 15 bytes, padded to 16.
    int64_t const nRowSize = (int64_t{m_nWidth} * nOut + 3) & ~int64_t{3};
    int64_t const nFileSize = HEADER_SIZE + nRowSize * m_nHeight;
    // The header starts zero-filled, so the compression field stays 0 (uncompressed) and the image
    // size and colour fields stay 0.
    uint8_t Header[HEADER_SIZE] = {};
    PutU16(Header, BITMAP_TYPE);
    PutU32(Header + 2, static_cast<uint32_t>(nFileSize));
    PutU32(Header + 10, HEADER_SIZE);
    PutU32(Header + 14, INFO_HEADER_SIZE);
    PutU32(Header + 18, static_cast<uint32_t>(m_nWidth));
    PutU32(Header + 22, static_cast<uint32_t>(m_nHeight));
    PutU16(Header + 26, 1);
    PutU16(Header + 28, static_cast<uint32_t>(nOut * 8));
    // Information-header offsets 24 and 28, the two pixels-per-metre fields, both get 2834.
    PutU32(Header + 38, 2834);
    PutU32(Header + 42, 2834);
    pFile->WriteData(Header, HEADER_SIZE);
    std::vector<uint8_t> Row(static_cast<size_t>(nRowSize), 0);
    // A 32-bit pixel gives only its first three bytes; every other depth copies the whole pixel.
    int32_t const nCopy = std::min(nOut, m_nBytesPerPixel);
    // The bottom row is written first, the order in which Load reads rows back.
    for (int32_t y = m_nHeight - 1; y >= 0; --y)
    {
        for (int32_t x = 0; x < m_nWidth; ++x)
        {
            // Only the pixel bytes are overwritten, so the padding at the end of Row stays zero
            // for every row.
            std::memcpy(Row.data() + static_cast<size_t>(x) * nOut, GetBuffer(x, y), static_cast<size_t>(nCopy));
        }
        pFile->WriteData(Row.data(), static_cast<uint32_t>(nRowSize));
    }
    return true;
}
