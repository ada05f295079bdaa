// TGA images the built-in reader takes, and the image importer for BMP files and the other TGA kinds.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/texturefiles.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
Logging imageReadersLog("code", "imagereaders.cpp", Logging::LEVEL_ERROR);

constexpr size_t kTGAHeaderBytes = 18;
// Larger images are refused before any memory is asked for.
constexpr uint32_t kMaxImageSide = 16384;
// 2^26 is 67,108,864 pixels: 8192 x 8192 passes, 16384 x 8192 does not.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

void CheckImageSize(uint32_t nWidth, uint32_t nHeight);

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t U16(uint8_t const* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct STGAHeader
{
    uint32_t idLength, colourMapType, imageType, mapFirst, mapLength, mapEntryBits, width, height, depth,
        descriptor;
};

// Reads the fixed 18-byte header, so the caller must hold at least that many bytes; bytes 8 to 11,
// the origin, are skipped.
STGAHeader ParseTGA(uint8_t const* p)
{
    return STGAHeader{p[0], p[1], p[2], U16(p + 3), U16(p + 5), p[7], U16(p + 12), U16(p + 14), p[16], p[17]};
}

[[noreturn]] void Refuse(char const* pMessage, int32_t nCode)
{
    imageReadersLog.error("%s (%d)", pMessage, nCode);
    throw osExcept(pMessage, nCode, __FILE__, __LINE__);
}

// The pixels of a TGA file as bytes of nPixelBytes each, run-length packets
// expanded; throws when the file is shorter than its image.
std::vector<uint8_t> TGAPixels(uint8_t const* pData, size_t nSize, size_t nOffset, STGAHeader const& H,
                               uint32_t nPixelBytes, bool bRunLength)
{
    // Both callers run CheckImageSize first, so this allocation stays below kMaxImagePixels times
    // 4 bytes.
    size_t const nPixels = static_cast<size_t>(H.width) * H.height;
    std::vector<uint8_t> Pixels(nPixels * nPixelBytes);
    // Checked before any subtraction so that nSize - nOffset cannot wrap.
    if (nOffset > nSize)
    {
        Refuse("TGA file shorter than its header", 0);
    }
    if (bRunLength)
    {
        if (!ExpandTGARuns(pData + nOffset, nSize - nOffset, nPixelBytes, nPixels, Pixels.data()))
        {
            Refuse("TGA run-length packets run past the image or the file", 0);
        }
    }
    else
    {
        if (nSize - nOffset < Pixels.size())
        {
            Refuse("TGA file shorter than its pixels", 0);
        }
        std::memcpy(Pixels.data(), pData + nOffset, Pixels.size());
    }
    return Pixels;
}

// A decoded image: A8R8G8B8 words, top row first, and whether 16 bits or
// fewer a pixel describe it.
struct SImportedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool bSixteenBits = false;
    std::vector<uint32_t> pixels;
};

// Widens each 5-bit channel by shifting, so full intensity 0x1F becomes 248: 0x7FFF gives
// 0xFFF8F8F8 without an alpha bit.
uint32_t FromX555(uint32_t c, bool bAlphaBit)
{
    uint32_t const r = ((c >> 10) & 0x1F) << 3;
    uint32_t const g = ((c >> 5) & 0x1F) << 3;
    uint32_t const b = (c & 0x1F) << 3;
    uint32_t const a = bAlphaBit ? ((c & 0x8000) != 0 ? 255u : 0u) : 255u;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Pixel bytes are in B, G, R(, A) order; a depth other than 15, 16, 24 or 32 gives 0.
uint32_t ColourOfBytes(uint8_t const* p, uint32_t nBits, bool bAlphaBit)
{
    switch (nBits)
    {
    case 15:
    case 16:
        return FromX555(U16(p), bAlphaBit && nBits == 16);
    case 24:
        return 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    case 32:
        return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    default:
        return 0;
    }
}

SImportedImage ImportTGA(uint8_t const* pData, size_t nSize)
{
    STGAHeader const H = ParseTGA(pData);
    if (H.width == 0 || H.height == 0)
    {
        Refuse("TGA image without pixels", 0);
    }
    CheckImageSize(H.width, H.height);
    // The low three bits give the kind (1 colour-mapped, 2 true colour, 3 grey), and types 9 to 11
    // are the run-length forms of 1 to 3; types 32 and 33, which HintsTGA lets through, are
    // refused below.
    uint32_t const nKind = H.imageType & 7u;
    bool const bRunLength = H.imageType >= 8 && H.imageType <= 11;
    if ((H.imageType != 1 && H.imageType != 2 && H.imageType != 3 && H.imageType != 9 && H.imageType != 10 &&
         H.imageType != 11))
    {
        Refuse("TGA image type not read", static_cast<int32_t>(H.imageType));
    }
    // Bytes a pixel takes: 15 bits round up to 2, 24 bits give 3.
    uint32_t const nPixelBytes = (H.depth + 7) / 8;
    // True colour takes 15, 16, 24 or 32 bits; grey takes 8; colour-mapped takes 8- or 16-bit
    // indices.
    bool const bDepthKnown = nKind == 2 ? (H.depth == 15 || H.depth == 16 || H.depth == 24 || H.depth == 32)
                                        : (H.depth == 8 || (nKind == 1 && H.depth == 16));
    if (!bDepthKnown)
    {
        Refuse("TGA pixel depth not read", static_cast<int32_t>(H.depth));
    }
    size_t nOffset = kTGAHeaderBytes + H.idLength;
    // The top bit of a 16-bit pixel or colour-map entry is alpha only when
    // the descriptor counts alpha bits; otherwise it is padding.
    bool const bAlphaBit = (H.descriptor & 0x0F) != 0;
    std::vector<uint32_t> Map;
    // A map on a non-mapped image is still read and skipped, so the pixel offset lands after it.
    if (H.colourMapType == 1)
    {
        uint32_t const nEntryBytes = (H.mapEntryBits + 7) / 8;
        if (H.mapEntryBits != 15 && H.mapEntryBits != 16 && H.mapEntryBits != 24 && H.mapEntryBits != 32)
        {
            Refuse("TGA colour map entry size not read", static_cast<int32_t>(H.mapEntryBits));
        }
        // Bounds the whole map before any entry is read.
        if (nOffset + size_t{H.mapLength} * nEntryBytes > nSize)
        {
            Refuse("TGA file shorter than its colour map", 0);
        }
        for (uint32_t i = 0; i < H.mapLength; ++i)
        {
            Map.push_back(ColourOfBytes(pData + nOffset + size_t{i} * nEntryBytes, H.mapEntryBits, bAlphaBit));
        }
        nOffset += size_t{H.mapLength} * nEntryBytes;
    }
    else if (H.colourMapType != 0 || nKind == 1)
    {
        Refuse("TGA colour map missing", static_cast<int32_t>(H.colourMapType));
    }
    std::vector<uint8_t> const Bytes = TGAPixels(pData, nSize, nOffset, H, nPixelBytes, bRunLength);
    SImportedImage Image;
    Image.width = H.width;
    Image.height = H.height;
    Image.bSixteenBits = H.depth <= 16;
    Image.pixels.resize(static_cast<size_t>(H.width) * H.height);
    // Descriptor bit 0x20 marks top row first; otherwise y 0 takes the file's last row.
    bool const bTopDown = (H.descriptor & 0x20) != 0;
    for (uint32_t y = 0; y < H.height; ++y)
    {
        uint32_t const nFileRow = bTopDown ? y : H.height - 1 - y;
        uint8_t const* pRow = Bytes.data() + static_cast<size_t>(nFileRow) * H.width * nPixelBytes;
        uint32_t* pOut = Image.pixels.data() + static_cast<size_t>(y) * H.width;
        for (uint32_t x = 0; x < H.width; ++x)
        {
            uint8_t const* p = pRow + static_cast<size_t>(x) * nPixelBytes;
            if (nKind == 1)
            {
                uint32_t const nIndex = nPixelBytes == 2 ? U16(p) : p[0];
                // Indices are relative to mapFirst: with mapFirst 16, index 20 takes Map[4]; an
                // index outside the map gives 0, transparent black.
                pOut[x] = nIndex >= H.mapFirst && nIndex - H.mapFirst < Map.size() ? Map[nIndex - H.mapFirst] : 0u;
            }
            else if (nKind == 3)
            {
                // Grey repeats its byte into red, green and blue: 0x80 gives 0xFF808080.
                pOut[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[0]} << 8) | p[0];
            }
            else
            {
                pOut[x] = ColourOfBytes(p, H.depth, bAlphaBit);
            }
        }
    }
    return Image;
}

// A channel of a pixel scaled to 0..255; 255 for a channel the pixel does not have.
uint32_t ChannelOf(uint32_t nPixel, uint32_t nMask)
{
    if (nMask == 0)
    {
        return 255;
    }
    // Scales by the mask's own maximum: mask 0x7C00 gives shift 10 and maximum 31, so field value
    // 16 gives 16 * 255 / 31 = 131.
    uint32_t const nShift = static_cast<uint32_t>(std::countr_zero(nMask));
    uint32_t const nMaximum = nMask >> nShift;
    return ((nPixel & nMask) >> nShift) * 255u / nMaximum;
}

uint32_t FromMasked(uint32_t nPixel, SBitmapChannelMasks const& Masks)
{
    return (ChannelOf(nPixel, Masks.m_nAlpha) << 24) | (ChannelOf(nPixel, Masks.m_nRed) << 16) |
           (ChannelOf(nPixel, Masks.m_nGreen) << 8) | ChannelOf(nPixel, Masks.m_nBlue);
}

SImportedImage ImportBMP(uint8_t const* pData, size_t nSize)
{
    // CBitmap reads the bytes through a CMemoryFile over a CBlob built from Copy.
    std::vector<uint8_t> const Copy(pData, pData + nSize);
    CBlob Blob(Copy);
    CMemoryFile File(&Blob, false, FILETYPE_BINARY);
    CBitmap Bitmap(&File);
    // A reader that leaves no pixels or sets an error text refuses the file.
    if (!Bitmap.HasPixels() || !Bitmap.GetError().IsEmpty())
    {
        imageReadersLog.error("BMP file not read: %s", Bitmap.GetError().GetCharPtr());
        throw osExcept("BMP file not read", 0, __FILE__, __LINE__);
    }
    int32_t const nBits = Bitmap.GetBitsPerPixel();
    CheckImageSize(static_cast<uint32_t>(Bitmap.GetWidth()), static_cast<uint32_t>(Bitmap.GetHeight()));
    SImportedImage Image;
    Image.width = static_cast<uint32_t>(Bitmap.GetWidth());
    Image.height = static_cast<uint32_t>(Bitmap.GetHeight());
    Image.bSixteenBits = nBits <= 16;
    Image.pixels.resize(static_cast<size_t>(Image.width) * Image.height);
    std::vector<uint32_t> Palette;
    // Palettes are read straight from the file bytes.
    if (nBits <= 8)
    {
        // The colour table follows the information header, four bytes an entry.
        uint32_t const nInfoSize = nSize >= 18 ? (pData[14] | (pData[15] << 8) | (pData[16] << 16) | (pData[17] << 24)) : 0;
        size_t const nTable = 14 + size_t{nInfoSize};
        // Entries: the colour count the bitmap gives, else 2^bits, capped at 256; only entries
        // wholly inside the file are read, so a short table yields fewer colours.
        size_t nEntries = Bitmap.GetColours() > 0 ? static_cast<size_t>(Bitmap.GetColours()) : size_t{1} << nBits;
        nEntries = std::min<size_t>(nEntries, 256);
        for (size_t i = 0; i < nEntries && nTable + i * 4 + 4 <= nSize; ++i)
        {
            uint8_t const* p = pData + nTable + i * 4;
            Palette.push_back(0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
        }
    }
    SBitmapChannelMasks const& Masks = Bitmap.GetChannelMasks();
    for (uint32_t y = 0; y < Image.height; ++y)
    {
        uint32_t* pOut = Image.pixels.data() + static_cast<size_t>(y) * Image.width;
        for (uint32_t x = 0; x < Image.width; ++x)
        {
            uint8_t const* p = Bitmap.GetBuffer(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (nBits <= 8)
            {
                // An index beyond the palette that was read gives opaque black.
                pOut[x] = p[0] < Palette.size() ? Palette[p[0]] : 0xFF000000u;
            }
            else if (nBits == 16)
            {
                // By the file's bit-field masks, or 5-5-5 without them.
                pOut[x] = FromMasked(U16(p), Masks);
            }
            else
            {
                // Every depth above 16 is read as three bytes B, G, R with alpha 255, so a 32-bit
                // file's fourth byte is not used.
                pOut[x] = ColourOfBytes(p, 24, false);
            }
        }
    }
    return Image;
}

bool HintsTGA(uint8_t const* pData, size_t nSize)
{
    // TGA has no signature, so this tests the header for plausibility: a known type byte, and
    // width and height positive as signed 16-bit numbers; sides over 32767 fail.
    if (nSize <= 20)
    {
        return false;
    }
    static uint8_t const Types[] = {1, 2, 3, 9, 10, 11, 32, 33};
    return std::find(std::begin(Types), std::end(Types), pData[2]) != std::end(Types) &&
           static_cast<int16_t>(U16(pData + 12)) > 0 && static_cast<int16_t>(U16(pData + 14)) > 0;
}

// Sides and pixels are bounded before anything is allocated for them.
void CheckImageSize(uint32_t nWidth, uint32_t nHeight)
{
    // 16384 x 4096 is exactly 2^26 and passes; the code in the error is the larger side.
    if (nWidth > kMaxImageSide || nHeight > kMaxImageSide || uint64_t{nWidth} * nHeight > kMaxImagePixels)
    {
        Refuse("image size out of range", static_cast<int32_t>(std::max(nWidth, nHeight)));
    }
}

// Keeps the top five bits of each channel and the top bit of alpha: 0xFF808080 gives 1, 16, 16,
// 16, that is 0xC210.
uint16_t To1555(uint32_t c)
{
    uint32_t const a = (c >> 31) & 1u;
    uint32_t const r = (c >> 19) & 0x1Fu;
    uint32_t const g = (c >> 11) & 0x1Fu;
    uint32_t const b = (c >> 3) & 0x1Fu;
    return static_cast<uint16_t>((a << 15) | (r << 10) | (g << 5) | b);
}
} // namespace

// Each packet starts with one byte c: 128 or more repeats the next pixel c - 127 times (1 to 128),
// less copies c + 1 literal pixels. 0x83 writes four copies of one pixel; 0x02 copies the next
// three. Answers false when the data ends before nPixels are written, a packet runs past nPixels,
// or its bytes run past nSize; pOut must hold nPixels * nPixelBytes bytes.
bool ExpandTGARuns(uint8_t const* pData, size_t nSize, uint32_t nPixelBytes, size_t nPixels, uint8_t* pOut)
{
    size_t nRead = 0;
    size_t nDone = 0;
    while (nDone < nPixels)
    {
        if (nRead >= nSize)
        {
            return false;
        }
        uint8_t const c = pData[nRead++];
        size_t const nCount = c >= 128 ? size_t{c} - 127 : size_t{c} + 1;
        if (nDone + nCount > nPixels)
        {
            return false;
        }
        if (c >= 128)
        {
            // nRead never passes nSize here, so these subtractions cannot wrap.
            if (nSize - nRead < nPixelBytes)
            {
                return false;
            }
            for (size_t i = 0; i < nCount; ++i)
            {
                std::memcpy(pOut + (nDone + i) * nPixelBytes, pData + nRead, nPixelBytes);
            }
            nRead += nPixelBytes;
        }
        else
        {
            if (nSize - nRead < nCount * nPixelBytes)
            {
                return false;
            }
            std::memcpy(pOut + nDone * nPixelBytes, pData + nRead, nCount * nPixelBytes);
            nRead += nCount * nPixelBytes;
        }
        nDone += nCount;
    }
    return true;
}

void ID3DXStandardTextureImp::AllocPowerOfTwoImage(uint32_t nBytesPerPixel, uint32_t nWidth, uint32_t nHeight)
{
    // The buffer takes the sizes CalcPowerTwoSize gives while levelDesc keeps the image's own, and
    // the memset leaves every byte outside the image zero.
    uint32_t const W = static_cast<uint32_t>(CalcPowerTwoSize(static_cast<int32_t>(nWidth)));
    uint32_t const H = static_cast<uint32_t>(CalcPowerTwoSize(static_cast<int32_t>(nHeight)));
    AllocRawData(nBytesPerPixel, W, H, false);
    std::memset(raw, 0, rawSize);
    levelDesc.Width = nWidth;
    levelDesc.Height = nHeight;
    levelDesc.Type = D3DRTYPE_TEXTURE;
    // The description says A8R8G8B8 even when the caller allocates two bytes a pixel.
    levelDesc.Format = D3DFMT_A8R8G8B8;
}

bool ID3DXStandardTextureImp::ReadTextureFromTGA(uint8_t const* pData, size_t nSize, SetupData const& Data)
{
    // MipLevels -2 answers false too, before any parsing.
    if (pData == nullptr || nSize <= 17 || Data.MipLevels == -2)
    {
        return false;
    }
    STGAHeader const H = ParseTGA(pData);
    // Only uncompressed (2) and run-length (10) true colour with 24 or 32 bits and no colour map
    // are taken; any other header answers false with nothing read.
    if ((H.imageType != 2 && H.imageType != 10) || H.colourMapType != 0 || (H.depth != 24 && H.depth != 32))
    {
        return false;
    }
    // Past the header test, bad data throws rather than answering false.
    if (H.width == 0 || H.height == 0)
    {
        Refuse("TGA image without pixels", 0);
    }
    CheckImageSize(H.width, H.height);
    uint32_t const nPixelBytes = H.depth / 8;
    std::vector<uint8_t> const Bytes =
        TGAPixels(pData, nSize, kTGAHeaderBytes + H.idLength, H, nPixelBytes, H.imageType == 10);
    // GL_BGRA with 8_8_8_8_REV reads memory bytes as B, G, R, A, the TGA order, so 32-bit rows
    // copy unchanged.
    SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    AllocPowerOfTwoImage(4, H.width, H.height);
    MipRecord& Top = Level(0, 0);
    bool const bTopDown = (H.descriptor & 0x20) != 0;
    for (uint32_t y = 0; y < H.height; ++y)
    {
        // Rows are written top first into the padded buffer, stepping by Top.pitch rather than by
        // the image width.
        uint32_t const nFileRow = bTopDown ? y : H.height - 1 - y;
        uint8_t const* pIn = Bytes.data() + static_cast<size_t>(nFileRow) * H.width * nPixelBytes;
        uint8_t* pOut = Top.data + static_cast<size_t>(y) * Top.pitch;
        if (nPixelBytes == 4)
        {
            std::memcpy(pOut, pIn, static_cast<size_t>(H.width) * 4);
            continue;
        }
        // 24-bit pixels gain an opaque alpha byte.
        for (uint32_t x = 0; x < H.width; ++x, pIn += 3, pOut += 4)
        {
            pOut[0] = pIn[0];
            pOut[1] = pIn[1];
            pOut[2] = pIn[2];
            pOut[3] = 255;
        }
    }
    Top.hasData = true;
    return true;
}

void ID3DXStandardTextureImp::ReadWithImageImporter(uint8_t const* pData, size_t nSize, SetupData const& Data)
{
    SImportedImage Image;
    // The TGA test runs before the 'BM' test; an unrecognised file throws with its first byte as
    // the code.
    if (HintsTGA(pData, nSize))
    {
        Image = ImportTGA(pData, nSize);
    }
    else if (nSize >= 2 && pData[0] == 'B' && pData[1] == 'M')
    {
        Image = ImportBMP(pData, nSize);
    }
    else
    {
        Refuse("image format not recognised", nSize >= 1 ? pData[0] : 0);
    }
    levelDesc.Width = Image.width;
    levelDesc.Height = Image.height;
    levelDesc.Format = D3DFMT_A8R8G8B8;
    levelDesc.Type = D3DRTYPE_TEXTURE;
    // Images of 16 bits or fewer are stored as 1-5-5-5 words, others as 32-bit words.
    if (Image.bSixteenBits)
    {
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
    }
    else
    {
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    }
    if (wantCompressed)
    {
        // GL compresses the image as it takes it.
        glInternalFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        gpuCopyDiffers = true;
    }
    // With MipLevels -2 only the description and formats are set; no pixels are allocated.
    if (Data.MipLevels == -2)
    {
        return;
    }
    uint32_t const nBytes = Image.bSixteenBits ? 2u : 4u;
    AllocPowerOfTwoImage(nBytes, Image.width, Image.height);
    MipRecord& Top = Level(0, 0);
    for (uint32_t y = 0; y < Image.height; ++y)
    {
        uint32_t const* pIn = Image.pixels.data() + static_cast<size_t>(y) * Image.width;
        uint8_t* const pRow = Top.data + static_cast<size_t>(y) * Top.pitch;
        for (uint32_t x = 0; x < Image.width; ++x)
        {
            if (nBytes == 4)
            {
                std::memcpy(pRow + size_t{x} * 4, &pIn[x], 4);
            }
            else
            {
                // Through To1555, 8-bit channels lose their low three bits and alpha becomes a
                // single bit.
                uint16_t const c = To1555(pIn[x]);
                std::memcpy(pRow + size_t{x} * 2, &c, 2);
            }
        }
    }
    // The colour key clears whole rows of memory, as far down as the image goes.
    // A key of 0 would turn zero pixels into zero: nothing to do.
    if (Data.ColorKey != 0)
    {
        // The key is compared with the stored word in its stored layout: with 4-byte pixels,
        // 0xFFFF00FF, opaque magenta, becomes 0, transparent black; a 16-bit image compares only
        // when the key fits in 16 bits.
        for (uint32_t y = 0; y < Image.height; ++y)
        {
            uint8_t* const pRow = Top.data + static_cast<size_t>(y) * Top.pitch;
            // Runs to Top.width rather than to the image width.
            for (uint32_t x = 0; x < Top.width; ++x)
            {
                if (nBytes == 4)
                {
                    uint32_t c = 0;
                    std::memcpy(&c, pRow + size_t{x} * 4, 4);
                    if (c == Data.ColorKey)
                    {
                        std::memset(pRow + size_t{x} * 4, 0, 4);
                    }
                }
                else
                {
                    uint16_t c = 0;
                    std::memcpy(&c, pRow + size_t{x} * 2, 2);
                    if (Data.ColorKey < 65536 && c == Data.ColorKey)
                    {
                        std::memset(pRow + size_t{x} * 2, 0, 2);
                    }
                }
            }
        }
    }
    Top.hasData = true;
}
} // namespace Mvask
