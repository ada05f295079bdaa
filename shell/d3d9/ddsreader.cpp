// DDS images: kept compressed for the card, or decoded in software; every size and level bounded by the file.
#include <algorithm>
#include <cstring>

#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/texturefiles.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
Logging ddsReaderLog("code", "ddsreader.cpp", Logging::LEVEL_ERROR);

// The four-byte magic plus the 124-byte header that InterpretHeader requires; the pixel data of
// the first level of the first face starts at this offset.
constexpr size_t kHeaderBytes = 128;
// Header and caps bits. A level count is honoured only when all four of DDSD_CAPS,
// DDSD_MIPMAPCOUNT, DDSCAPS_COMPLEX and DDSCAPS_MIPMAP are set, and a cube map only with
// DDSD_CAPS, DDSCAPS_COMPLEX and DDSCAPS2_CUBEMAP.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;

// Reads a little-endian 32-bit value byte by byte, so the result depends neither on the host's
// byte order nor on alignment: the bytes 0x7C, 0, 0, 0 give 124.
uint32_t U32(uint8_t const* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The pixel format as ParseHeader sorts it; every fourCC or mask combination that neither reader
// takes ends up as Other.
enum class EDDSKind
{
    DXT1,
    DXT3,
    DXT5,
    ARGB32, // B, G, R, A bytes: FourCC 21, or 32-bit RGB with alpha
    XRGB32, // B, G, R and a padding byte
    RGB24,  // B, G, R bytes
    ARGB4444,
    Other,
};

// Where the channels of an uncompressed pixel lie: the byte of blue, green,
// red and alpha, in that order; alpha -1 when the pixels have none.
struct SByteLayout
{
    int32_t bytes[4];
};

// The identity layout. ReorderPixels returns at once for it, so files already in B, G, R(, A)
// order are not touched.
constexpr SByteLayout kNativeLayout{{0, 1, 2, 3}};

// Fields in the order the header stores them, read from fixed offsets by ParseHeader; kind and
// layout are derived there rather than read.
struct SDDSHeader
{
    uint32_t size, flags, height, width, pitch, mipCount, formatFlags, fourCC, bitCount;
    uint32_t masks[4];
    uint32_t caps, caps2;
    EDDSKind kind;
    // The file's pixel bytes; the readers move them into the kind's order.
    SByteLayout layout;
};

// The byte whose eight bits the mask covers, or -1.
int32_t ByteOfMask(uint32_t nMask, uint32_t nPixelBytes)
{
    // Only a mask of exactly 0xFF shifted by a whole byte matches: 0x0000FF00 in a 4-byte pixel
    // gives 1, while 0x0000F000 or 0x00FFFF00 give -1.
    for (uint32_t i = 0; i < nPixelBytes; ++i)
    {
        if (nMask == 0xFFu << (8 * i))
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The layout of 24- or 32-bit RGB pixels whose masks each cover a whole byte
// (any order of the bytes); false for any other masks. Files without colour
// masks are taken in the B, G, R order that this system writes.
bool ReadByteLayout(SDDSHeader const& H, SByteLayout& Layout)
{
    // ParseHeader calls this only for 24 or 32 bits, so nPixelBytes is 3 or 4.
    uint32_t const nPixelBytes = H.bitCount / 8;
    bool const bAlphaFlag = (H.formatFlags & DDPF_ALPHAPIXELS) != 0;
    if (H.masks[0] == 0 && H.masks[1] == 0 && H.masks[2] == 0)
    {
        Layout = kNativeLayout;
        // The fourth byte counts as alpha only with the alpha flag and 4-byte pixels; 24-bit
        // pixels never have one.
        Layout.bytes[3] = bAlphaFlag && nPixelBytes == 4 ? 3 : -1;
        // With no colour masks, an alpha mask is accepted only when it is empty or the top byte of
        // a 32-bit pixel.
        return H.masks[3] == 0 || (nPixelBytes == 4 && H.masks[3] == 0xFF000000u);
    }
    // Without the alpha flag, or with an empty alpha mask, the fourth byte is padding.
    bool const bAlpha = bAlphaFlag && H.masks[3] != 0;
    // The header lists masks as red, green, blue, alpha, but the layout is blue, green, red,
    // alpha. Red 0x000000FF, green 0x0000FF00, blue 0x00FF0000 gives bytes {2, 1, 0}, so
    // ReorderPixels swaps the first and third bytes.
    Layout.bytes[0] = ByteOfMask(H.masks[2], nPixelBytes);
    Layout.bytes[1] = ByteOfMask(H.masks[1], nPixelBytes);
    Layout.bytes[2] = ByteOfMask(H.masks[0], nPixelBytes);
    Layout.bytes[3] = bAlpha ? ByteOfMask(H.masks[3], nPixelBytes) : -1;
    // Every colour mask must name a whole byte, and so must the alpha mask when alpha is in use.
    if (Layout.bytes[0] < 0 || Layout.bytes[1] < 0 || Layout.bytes[2] < 0 || (bAlpha && Layout.bytes[3] < 0))
    {
        return false;
    }
    // One bit per byte index: two channels on the same byte, such as red and green both
    // 0x000000FF, are refused.
    uint32_t nUsed = 0;
    for (int32_t nByte : Layout.bytes)
    {
        if (nByte >= 0)
        {
            if ((nUsed & (1u << nByte)) != 0)
            {
                return false;
            }
            nUsed |= 1u << nByte;
        }
    }
    return true;
}

// Reads the header at fixed offsets past the four-byte magic; the furthest read ends at byte 116.
// Both readers check for at least kHeaderBytes before calling this.
SDDSHeader ParseHeader(uint8_t const* pData)
{
    uint8_t const* const h = pData + 4;
    SDDSHeader H{};
    // Only the 24- and 32-bit RGB branch replaces this layout; every other kind keeps the
    // identity.
    H.layout = kNativeLayout;
    H.size = U32(h);
    H.flags = U32(h + 4);
    H.height = U32(h + 8);
    H.width = U32(h + 12);
    H.pitch = U32(h + 16);
    H.mipCount = U32(h + 24);
    H.formatFlags = U32(h + 76);
    H.fourCC = U32(h + 80);
    H.bitCount = U32(h + 84);
    for (int32_t i = 0; i < 4; ++i)
    {
        H.masks[i] = U32(h + 88 + 4 * i);
    }
    H.caps = U32(h + 104);
    H.caps2 = U32(h + 108);
    if (H.fourCC == MAKEFOURCC('D', 'X', 'T', '1'))
    {
        H.kind = EDDSKind::DXT1;
    }
    else if (H.fourCC == MAKEFOURCC('D', 'X', 'T', '3'))
    {
        H.kind = EDDSKind::DXT3;
    }
    else if (H.fourCC == MAKEFOURCC('D', 'X', 'T', '5'))
    {
        H.kind = EDDSKind::DXT5;
    }
    else if (H.fourCC == D3DFMT_A8R8G8B8)
    {
        H.kind = EDDSKind::ARGB32;
    }
    else if (H.fourCC == 0 && (H.formatFlags & DDPF_RGB) != 0 && (H.bitCount == 32 || H.bitCount == 24) &&
             ReadByteLayout(H, H.layout))
    {
        // 24-bit pixels are always RGB24; 32-bit pixels are ARGB32 when the layout found an alpha
        // byte and XRGB32 when the fourth byte is padding.
        H.kind = H.bitCount == 24 ? EDDSKind::RGB24 : H.layout.bytes[3] >= 0 ? EDDSKind::ARGB32 : EDDSKind::XRGB32;
    }
    else if (H.fourCC == 0 && (H.formatFlags & DDPF_RGB) != 0 && H.bitCount == 16 && H.masks[0] == 0x0F00 &&
             H.masks[1] == 0x00F0 && H.masks[2] == 0x000F && H.masks[3] == 0xF000)
    {
        H.kind = EDDSKind::ARGB4444;
    }
    else
    {
        H.kind = EDDSKind::Other;
    }
    return H;
}

bool IsCompressedKind(EDDSKind eKind)
{
    return eKind == EDDSKind::DXT1 || eKind == EDDSKind::DXT3 || eKind == EDDSKind::DXT5;
}

// DXT1 stores a 4 x 4 block in 8 bytes, and DXT3 and DXT5 in 16. Callers ask only for compressed
// kinds.
uint32_t BlockBytes(EDDSKind eKind)
{
    return eKind == EDDSKind::DXT1 ? 8u : 16u;
}

uint32_t PixelBytes(EDDSKind eKind)
{
    // RGB24 has 3 bytes per pixel, ARGB4444 has 2, and the 32-bit kinds have 4. Callers ask only
    // for uncompressed kinds.
    return eKind == EDDSKind::RGB24 ? 3u : eKind == EDDSKind::ARGB4444 ? 2u : 4u;
}

bool IsUncompressedRGB(SDDSHeader const& H)
{
    // Used only to decide whether a refused file's masks are worth logging.
    return H.fourCC == 0 && (H.formatFlags & DDPF_RGB) != 0;
}

// Moves the pixels of one level from the file's byte order into B, G, R(, A)
// order; a pixel without alpha gets 255 in its fourth byte.
void ReorderPixels(uint8_t* pLevel, uint32_t nWidth, uint32_t nHeight, uint32_t nPitch, uint32_t nPixelBytes,
                   SByteLayout const& Layout)
{
    // For 3-byte pixels bytes[3] is ignored, so B, G, R files count as native whatever the alpha
    // entry holds.
    bool const bNative = Layout.bytes[0] == 0 && Layout.bytes[1] == 1 && Layout.bytes[2] == 2 &&
                         (nPixelBytes == 3 || Layout.bytes[3] == 3);
    if (bNative)
    {
        return;
    }
    for (uint32_t y = 0; y < nHeight; ++y)
    {
        uint8_t* pPixel = pLevel + static_cast<size_t>(y) * nPitch;
        for (uint32_t x = 0; x < nWidth; ++x, pPixel += nPixelBytes)
        {
            // The pixel is copied before it is rewritten in place; without the copy, a swap such
            // as {2, 1, 0} would read bytes it had already overwritten.
            uint8_t const In[4] = {pPixel[0], pPixel[1], pPixel[2], nPixelBytes == 4 ? pPixel[3] : uint8_t{0}};
            for (uint32_t c = 0; c < nPixelBytes; ++c)
            {
                int32_t const nFrom = Layout.bytes[c];
                // With layout {2, 1, 0, -1}, file bytes R, G, B, X become B, G, R, 255. 3-byte
                // pixels write only c 0 to 2.
                pPixel[c] = nFrom >= 0 ? In[nFrom] : uint8_t{255};
            }
        }
    }
}

void LogRefusedLayout(SDDSHeader const& H)
{
    ddsReaderLog.error("DDS pixel layout not read: %u bits, masks red %08X, green %08X, blue %08X, alpha %08X, flags %08X",
              H.bitCount, H.masks[0], H.masks[1], H.masks[2], H.masks[3], H.formatFlags);
}

// The size of one level as the file stores it.
uint64_t LevelBytes(EDDSKind eKind, uint32_t w, uint32_t h)
{
    if (IsCompressedKind(eKind))
    {
        return uint64_t{(w + 3) / 4} * ((h + 3) / 4) * BlockBytes(eKind);
    }
    return uint64_t{w} * h * PixelBytes(eKind);
}

// Levels per face, and faces (1, or 6 for a cube map), as InterpretHeader found them.
struct SLayout
{
    uint32_t levels;
    uint32_t faces;
};

// Failures inside the readers are reported by throwing, not by returning false.
void Fail(char const* pMessage, uint32_t nCode)
{
    throw osExcept(pMessage, static_cast<int32_t>(nCode), __FILE__, __LINE__);
}
} // namespace

// The magic "DDS " followed by the first byte of the header size 124 (0x7C). Only 20 bytes are
// required here, so both readers also check kHeaderBytes.
bool IsDDSData(uint8_t const* pData, size_t nSize)
{
    static uint8_t const Magic[8] = {'D', 'D', 'S', ' ', 0x7C, 0, 0, 0};
    return pData != nullptr && nSize > 20 && std::memcmp(pData, Magic, sizeof(Magic)) == 0;
}

// Writes 16 pixels in row order as 0xAARRGGBB values, which matches the GL_BGRA with
// GL_UNSIGNED_INT_8_8_8_8_REV upload that ReadTextureFromDDS sets.
void DecodeDXT1Block(uint8_t const* pBlock, uint32_t* pPixels)
{
    // Each endpoint is a little-endian 5:6:5 colour.
    uint32_t const c0 = uint32_t{pBlock[0]} | (uint32_t{pBlock[1]} << 8);
    uint32_t const c1 = uint32_t{pBlock[2]} | (uint32_t{pBlock[3]} << 8);
    uint32_t r[4], g[4], b[4], a[4];
    // The high bits repeat into the low ones, as cards decode: 0x1F is 255, not 248.
    auto Expand = [](uint32_t c, uint32_t& R, uint32_t& G, uint32_t& B) {
        uint32_t const r5 = (c >> 11) & 0x1F;
        uint32_t const g6 = (c >> 5) & 0x3F;
        uint32_t const b5 = c & 0x1F;
        R = (r5 << 3) | (r5 >> 2);
        // A green of 0x20 expands to 0x80 | 0x02 = 130.
        G = (g6 << 2) | (g6 >> 4);
        B = (b5 << 3) | (b5 >> 2);
    };
    Expand(c0, r[0], g[0], b[0]);
    Expand(c1, r[1], g[1], b[1]);
    a[0] = a[1] = a[2] = 255;
    // Comparing the endpoints as numbers chooses the mode: c0 > c1 gives four opaque colours,
    // while equal or smaller endpoints give three colours plus a transparent fourth.
    if (c0 > c1)
    {
        // The colours one third and two thirds of the way from colour 0 to colour 1, rounded down:
        // with red 255 and 0, r[2] is 170 and r[3] is 85.
        r[2] = (2 * r[0] + r[1]) / 3;
        g[2] = (2 * g[0] + g[1]) / 3;
        b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3;
        g[3] = (g[0] + 2 * g[1]) / 3;
        b[3] = (b[0] + 2 * b[1]) / 3;
        a[3] = 255;
    }
    else
    {
        r[2] = (r[0] + r[1]) / 2;
        g[2] = (g[0] + g[1]) / 2;
        b[2] = (b[0] + b[1]) / 2;
        // Transparent, in the colour the card's own decoder leaves.
        r[3] = 0;
        g[3] = 255;
        b[3] = 255;
        a[3] = 0;
    }
    for (int32_t y = 0; y < 4; ++y)
    {
        // Each row byte holds four 2-bit indices, with the lowest bits for the leftmost pixel:
        // 0xE4 gives indices 0, 1, 2, 3 from left to right.
        uint8_t const nRow = pBlock[4 + y];
        for (int32_t x = 0; x < 4; ++x)
        {
            uint32_t const i = (nRow >> (2 * x)) & 3;
            pPixels[y * 4 + x] = (a[i] << 24) | (r[i] << 16) | (g[i] << 8) | b[i];
        }
    }
}

namespace
{
// Header steps shared by both readers: sizes, levels, faces, the data they
// need, and the description. Throws for a damaged header.
SLayout InterpretHeader(SDDSHeader const& H, size_t nSize, uint32_t nLevelsUsed, bool bAllFaces,
                        D3DSURFACE_DESC& Desc, GLenum& Target)
{
    // The header must declare its own size as 124; anything else is taken as a damaged file.
    if (H.size != 124)
    {
        Fail("bad file", H.size);
    }
    if (H.width == 0 || H.height == 0 || H.width > kMaxDDSSide || H.height > kMaxDDSSide)
    {
        Fail("DDS image size out of range", std::max(H.width, H.height));
    }
    SLayout Layout{1, 1};
    // With mipCount 0 the file still has one level.
    if ((H.flags & DDSD_CAPS) != 0 && (H.flags & DDSD_MIPMAPCOUNT) != 0 && (H.caps & DDSCAPS_COMPLEX) != 0 &&
        (H.caps & DDSCAPS_MIPMAP) != 0)
    {
        Layout.levels = std::max(H.mipCount, 1u);
        ddsReaderLog.debug("File has %d mipmaps!", static_cast<int>(Layout.levels));
    }
    if (Layout.levels > kMaxDDSLevels)
    {
        Fail("DDS file has too many levels", Layout.levels);
    }
    // Cube support is refused only when it has been checked and found missing; unchecked support
    // is assumed. Target is written only for cube maps, so other files keep the caller's target.
    if ((H.flags & DDSD_CAPS) != 0 && (H.caps & DDSCAPS_COMPLEX) != 0 && (H.caps2 & DDSCAPS2_CUBEMAP) != 0)
    {
        if (gCubeTextureSupportChecked && !gSupportsCubeTextures)
        {
            Fail("Cube Textures not supported.", 0);
        }
        Target = GL_TEXTURE_CUBE_MAP;
        Layout.faces = 6;
    }
    // Every level of every face the reader uses must lie inside the file.
    uint64_t nNeeded = 0;
    uint32_t w = H.width;
    uint32_t h = H.height;
    for (uint32_t i = 0; i < Layout.levels; ++i)
    {
        uint64_t nLevel = LevelBytes(H.kind, w, h);
        // The first uncompressed level may use a row pitch wider than its pixels: ARGB32 at width
        // 3 with pitch 16 needs 16 x h bytes rather than 12 x h.
        if (i == 0 && !IsCompressedKind(H.kind) && (H.flags & DDSD_PITCH) != 0 && H.pitch != 0)
        {
            nLevel = std::max<uint64_t>(uint64_t{H.pitch} * h, nLevel);
        }
        // Only the first nLevelsUsed levels count, each multiplied by the face count only when all
        // faces are read; ReadTextureFromDDS passes 1 and false for 32-bit pixels, so only the top
        // level of face 0 must fit.
        if (i < nLevelsUsed)
        {
            nNeeded += nLevel * (bAllFaces ? Layout.faces : 1);
        }
        // Each level halves, down to no less than 1: 5 x 3 gives 2 x 1 and then 1 x 1.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    // The callers have already ensured nSize >= kHeaderBytes, so this subtraction cannot wrap.
    if (nNeeded > nSize - kHeaderBytes)
    {
        Fail("could not parse DDS file", 0);
    }
    // Only size and type are set here; the format was set by the caller from the kind.
    Desc.Width = H.width;
    Desc.Height = H.height;
    Desc.Type = D3DRTYPE_TEXTURE;
    return Layout;
}
} // namespace

bool ID3DXStandardTextureImp::ReadTextureFromDDSCompressed(uint8_t const* pData, size_t nSize, SetupData const& Data)
{
    if (!IsDDSData(pData, nSize) || nSize < kHeaderBytes)
    {
        return false;
    }
    SDDSHeader const H = ParseHeader(pData);
    // Each kind sets GL's internal format, pixel format and type for the upload, and the D3D
    // format to report; Other returns false without throwing.
    switch (H.kind)
    {
    case EDDSKind::DXT1:
        // The form with alpha: three-colour blocks keep their transparent
        // pixels, as the software decode does.
        SetGLFormat(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0);
        levelDesc.Format = D3DFMT_DXT1;
        break;
    case EDDSKind::DXT3:
        SetGLFormat(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0);
        levelDesc.Format = D3DFMT_DXT3;
        break;
    case EDDSKind::DXT5:
        SetGLFormat(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0);
        levelDesc.Format = D3DFMT_DXT5;
        break;
    case EDDSKind::ARGB32:
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        levelDesc.Format = D3DFMT_A8R8G8B8;
        break;
    case EDDSKind::XRGB32:
        SetGLFormat(GL_RGB, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        levelDesc.Format = D3DFMT_X8R8G8B8;
        break;
    case EDDSKind::RGB24:
        SetGLFormat(GL_RGB, GL_BGR, GL_UNSIGNED_BYTE);
        levelDesc.Format = D3DFMT_R8G8B8;
        break;
    case EDDSKind::ARGB4444:
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        levelDesc.Format = D3DFMT_A4R4G4B4;
        break;
    default:
        return false;
    }
    // Kept in the member so that later code treats the raw data as blocks rather than pixels.
    compressed = IsCompressedKind(H.kind);
    // Every level of every face must fit in the file, since all of them are copied and given
    // records.
    SLayout const Layout = InterpretHeader(H, nSize, kMaxDDSLevels, true, levelDesc, target);
    // A header-only request: the description, format and target are filled in, and no pixel memory
    // is made.
    if (Data.MipLevels == -2)
    {
        return true;
    }
    bool const bPowers = IsPowerOfTwo(H.width) && IsPowerOfTwo(H.height);
    if (compressed && !bPowers)
    {
        // GL takes compressed levels in power-of-two sizes only.
        ddsReaderLog.error("Attempting to upload non-power of two compressed texture (%ux%u)", H.width, H.height);
        Fail("could not parse DDS file", 0);
    }
    // Non-power-of-two cube maps are refused unless the card takes such sizes.
    if (Layout.faces == 6 && !bPowers && !IsNonPowerOf2TextureAvailable())
    {
        ddsReaderLog.error("Cube maps are not enlarged (%ux%u)", H.width, H.height);
        Fail("could not parse DDS file", 0);
    }
    // The whole body of the file is copied, and each record points into this copy; uncompressed
    // levels are then reordered inside the copy, never in the caller's data.
    AllocRawData(nSize - kHeaderBytes);
    std::memcpy(raw, pData + kHeaderBytes, nSize - kHeaderBytes);
    // The level count is set before Level() hands out records for it.
    SetLevelCount(static_cast<int32_t>(Layout.levels));
    uint8_t* pPosition = raw;
    // The file stores every level of face 0, then every level of face 1 and so on, so the cursor
    // runs on across faces.
    for (uint32_t f = 0; f < Layout.faces; ++f)
    {
        uint32_t w = H.width;
        uint32_t h = H.height;
        for (uint32_t i = 0; i < Layout.levels; ++i)
        {
            MipRecord& Record = Level(static_cast<int32_t>(f), static_cast<int32_t>(i));
            Record.data = pPosition;
            Record.width = w;
            Record.height = h;
            Record.hasData = true;
            uint64_t nAdvance = 0;
            if (compressed)
            {
                nAdvance = LevelBytes(H.kind, w, h);
                // For compressed levels the pitch holds the size of the whole level.
                Record.pitch = static_cast<uint32_t>(nAdvance);
            }
            else
            {
                // Rows are tight except on the first level, which takes the header's pitch when it
                // is at least as wide: ARGB32 at width 3 has pitch 12, or 16 if the header says
                // 16.
                Record.pitch = w * PixelBytes(H.kind);
                if (i == 0 && (H.flags & DDSD_PITCH) != 0 && H.pitch >= Record.pitch)
                {
                    Record.pitch = H.pitch;
                }
                nAdvance = uint64_t{Record.pitch} * h;
                // ARGB4444 keeps its 2-byte pixels as they are; ReorderPixels moves only whole
                // bytes.
                if (H.kind != EDDSKind::ARGB4444)
                {
                    ReorderPixels(Record.data, w, h, Record.pitch, PixelBytes(H.kind), H.layout);
                }
            }
            // This advance matches the amount InterpretHeader checked for the same level, so the
            // cursor never passes the copied data.
            pPosition += nAdvance;
            w = std::max(w / 2, 1u);
            h = std::max(h / 2, 1u);
        }
    }
    return true;
}

bool ID3DXStandardTextureImp::ReadTextureFromDDS(uint8_t const* pData, size_t nSize, SetupData const& Data)
{
    if (!IsDDSData(pData, nSize) || nSize < kHeaderBytes)
    {
        return false;
    }
    SDDSHeader const H = ParseHeader(pData);
    // Only DXT kinds and 32-bit pixels are taken here; RGB24 and ARGB4444 are left to the
    // compressed reader.
    if (H.kind != EDDSKind::DXT1 && H.kind != EDDSKind::DXT3 && H.kind != EDDSKind::DXT5 &&
        H.kind != EDDSKind::ARGB32 && H.kind != EDDSKind::XRGB32)
    {
        // Only uncompressed RGB files whose masks could not be read are logged.
        if (H.kind == EDDSKind::Other && IsUncompressedRGB(H))
        {
            LogRefusedLayout(H);
        }
        return false;
    }
    // Pixels without alpha are opaque whatever their padding byte holds.
    if (H.kind == EDDSKind::XRGB32)
    {
        levelDesc.Format = D3DFMT_X8R8G8B8;
        SetGLFormat(GL_RGB, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    }
    else
    {
        levelDesc.Format = D3DFMT_A8R8G8B8;
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    }
    // Everything this reader keeps is plain pixels, even when the file held blocks.
    compressed = false;
    bool const bDXT1 = H.kind == EDDSKind::DXT1;
    // Only the top level of the first face is read for 32-bit pixels.
    SLayout const Layout = InterpretHeader(H, nSize, bDXT1 ? kMaxDDSLevels : 1, bDXT1, levelDesc, target);
    // The header-only request returns before the DXT3 and DXT5 refusal below, so such a request on
    // those formats succeeds.
    if (Data.MipLevels == -2)
    {
        return true;
    }
    // Only DXT1 blocks are decoded in software.
    if (H.kind == EDDSKind::DXT3 || H.kind == EDDSKind::DXT5)
    {
        Fail("Unknown DDS format", H.fourCC);
    }
    if (Layout.faces == 6 && !(IsPowerOfTwo(H.width) && IsPowerOfTwo(H.height)) && !IsNonPowerOf2TextureAvailable())
    {
        ddsReaderLog.error("Cube maps are not enlarged (%ux%u)", H.width, H.height);
        Fail("could not parse DDS file", 0);
    }
    uint8_t const* const pPixels = pData + kHeaderBytes;
    if (!bDXT1)
    {
        AllocRawData(4, H.width, H.height, false);
        MipRecord& Top = Level(0, 0);
        // File rows follow the header's pitch when it is flagged and at least the texture's pitch;
        // otherwise both use the texture's pitch.
        uint32_t const nFilePitch =
            (H.flags & DDSD_PITCH) != 0 && H.pitch >= Top.pitch ? H.pitch : Top.pitch;
        for (uint32_t y = 0; y < H.height; ++y)
        {
            std::memcpy(Top.data + static_cast<size_t>(y) * Top.pitch, pPixels + static_cast<size_t>(y) * nFilePitch,
                        Top.pitch);
        }
        // Reordering happens in the texture's memory after the copy, with rows at the texture's
        // pitch.
        ReorderPixels(Top.data, Top.width, Top.height, Top.pitch, 4, H.layout);
        Top.hasData = true;
        return true;
    }
    AllocRawData(4, H.width, H.height, true);
    // The file may have more levels than the texture's chain; the extra ones are skipped below.
    uint32_t const nLevels = std::min<uint32_t>(Layout.levels, static_cast<uint32_t>(levelCount));
    uint8_t const* pBlock = pPixels;
    uint32_t Block[16];
    for (uint32_t f = 0; f < Layout.faces; ++f)
    {
        uint32_t w = H.width;
        uint32_t h = H.height;
        // Sizes halve in the loop header, so the skip below still advances w and h for the next
        // level.
        for (uint32_t i = 0; i < Layout.levels; ++i, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
        {
            if (i >= nLevels)
            {
                // Levels past the chain's 1 x 1 are passed over.
                pBlock += LevelBytes(H.kind, w, h);
                continue;
            }
            MipRecord& Record = Level(static_cast<int32_t>(f), static_cast<int32_t>(i));
            Record.hasData = true;
            // Blocks cover partial edges: 5 x 3 pixels are 2 x 1 blocks.
            uint32_t const nBlocksWide = (Record.width + 3) / 4;
            uint32_t const nBlocksHigh = (Record.height + 3) / 4;
            for (uint32_t by = 0; by < nBlocksHigh; ++by)
            {
                for (uint32_t bx = 0; bx < nBlocksWide; ++bx)
                {
                    DecodeDXT1Block(pBlock, Block);
                    // DXT1 blocks are 8 bytes each, stored row after row of blocks.
                    pBlock += 8;
                    // Rows past the level's height are dropped: at height 3 only rows 0 to 2 of a
                    // block are written.
                    for (uint32_t y = 0; y < 4 && by * 4 + y < Record.height; ++y)
                    {
                        uint8_t* const pRow = Record.data + static_cast<size_t>(by * 4 + y) * Record.pitch;
                        // Columns are clipped too: at width 5, block column 1 writes just 1 pixel.
                        uint32_t const nColumns = std::min(4u, Record.width - bx * 4);
                        // Each block column is 16 bytes wide in the destination (4 pixels x 4
                        // bytes).
                        std::memcpy(pRow + static_cast<size_t>(bx) * 16, &Block[y * 4], nColumns * 4);
                    }
                }
            }
        }
    }
    return true;
}
} // namespace Mvask
