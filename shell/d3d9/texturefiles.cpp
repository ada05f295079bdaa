// Textures from image files and memory, and textures and surfaces saved as BMP, TGA or DDS files.
#include "shell/d3d9/texturefiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/d3d9/device.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/paths.h"
#include "port/platform/files.h"

namespace Mvask
{
namespace
{
// Error-level logger; failed saves, opens, reads and texture setups are reported through it.
Logging textureFilesLog("code", "texturefiles.cpp", Logging::LEVEL_ERROR);

constexpr size_t kMaxSavePath = 1024;

// True only for the five DXT block formats.
bool IsDXTFormat(D3DFORMAT eFormat)
{
    return eFormat == D3DFMT_DXT1 || eFormat == D3DFMT_DXT2 || eFormat == D3DFMT_DXT3 || eFormat == D3DFMT_DXT4 ||
           eFormat == D3DFMT_DXT5;
}

// Appends the low 16 bits least significant byte first, as BMP, TGA and DDS headers store them;
// 0x1234 becomes 0x34 then 0x12.
void PutU16(std::vector<uint8_t>& Out, uint32_t n)
{
    Out.push_back(static_cast<uint8_t>(n));
    Out.push_back(static_cast<uint8_t>(n >> 8));
}

// Low half first, so 0x11223344 is written as 44 33 22 11.
void PutU32(std::vector<uint8_t>& Out, uint32_t n)
{
    PutU16(Out, n & 0xFFFFu);
    PutU16(Out, n >> 16);
}

// The image of level 0 as 32-bit pixels, first row first; empty when the
// texture cannot give it.
std::vector<uint8_t> PixelsForSaving(ID3DXTextureImp* pTexture, PALETTEENTRY const* pPalette, uint32_t& nWidth,
                                     uint32_t& nHeight)
{
    // Stays empty for a null texture, for any palette, for a zero-sized or multi-slice image and
    // when reading fails; SaveTexture treats empty as failure.
    std::vector<uint8_t> Pixels;
    if (pTexture == nullptr || pPalette != nullptr)
    {
        return Pixels;
    }
    D3DXIMAGE_INFO Info{};
    pTexture->GetSourceImageInfo(&Info);
    if (Info.Width == 0 || Info.Height == 0 || Info.Depth > 1)
    {
        return Pixels;
    }
    nWidth = Info.Width;
    nHeight = Info.Height;
    // Four bytes per pixel: a 256 by 128 image takes 131072 bytes.
    Pixels.resize(size_t{nWidth} * nHeight * 4);
    bool bOk = false;
    // The call and bOk must both report success, or the partly filled buffer is discarded.
    if (!pTexture->GetTextureDataARGB(Pixels.data(), bOk) || !bOk)
    {
        Pixels.clear();
    }
    return Pixels;
}

// Swaps row i with row nHeight-1-i over the first half of the rows; with 5 rows it swaps 0 with 4
// and 1 with 3 and leaves row 2 in place.
void ReverseRows(std::vector<uint8_t>& Pixels, uint32_t nWidth, uint32_t nHeight)
{
    size_t const nRow = size_t{nWidth} * 4;
    std::vector<uint8_t> Swap(nRow);
    for (uint32_t i = 0; i < nHeight / 2; ++i)
    {
        uint8_t* const pTop = Pixels.data() + i * nRow;
        uint8_t* const pBottom = Pixels.data() + (nHeight - 1 - i) * nRow;
        std::memcpy(Swap.data(), pTop, nRow);
        std::memcpy(pTop, pBottom, nRow);
        std::memcpy(pBottom, Swap.data(), nRow);
    }
}

// Writes header and pixels under a temporary name and renames the file into
// place only when all of it was written, so that a failed save leaves the
// previous file (a cache, say) as it was.
HRESULT WriteImageFile(char const* pPath, std::vector<uint8_t> const& Header, std::vector<uint8_t> const& Pixels)
{
    // A null path, or one of 1024 characters or more, fails without a log entry.
    if (pPath == nullptr || std::strlen(pPath) >= kMaxSavePath)
    {
        return kKitFailure;
    }
    std::string Path(pPath);
    for (char& c : Path)
    {
        // Backslashes become forward slashes, so "a\b.bmp" is written as "a/b.bmp".
        c = c == '\\' ? '/' : c;
    }
    std::string Reason;
    // Header and pixels go out as two consecutive pieces of one file; on failure Reason holds the
    // text that is logged.
    if (!WriteFileReplacing(Path.c_str(),
                            {std::string_view(reinterpret_cast<char const*>(Header.data()), Header.size()),
                             std::string_view(reinterpret_cast<char const*>(Pixels.data()), Pixels.size())},
                            Reason))
    {
        textureFilesLog.error("Could not save %s: %s", Path.c_str(), Reason.c_str());
        return kKitFailure;
    }
    return 0;
}
} // namespace

// Fills this texture from an image in memory: DDS data goes to the DDS readers, anything else to
// the TGA reader and then the general importer. Any failure is thrown as osExcept for the caller
// to catch.
void ID3DXStandardTextureImp::SetupFromMemory(IDirect3DDeviceImp* pDevice, uint8_t const* pData, size_t nSize,
                                              SetupData const& Data)
{
    Setup(pDevice, Data);
    SetupSystemChecks();
    // Compression is wanted only when a DXT format was asked for and gDXTSupported is nonzero.
    wantCompressed = IsDXTFormat(Data.Format) && gDXTSupported != 0;
    if (IsDDSData(pData, nSize))
    {
        // The compressed DDS reader is tried only when DXT is supported; the uncompressed reader
        // takes over when it is skipped or declines the data.
        bool bTaken = gDXTSupported != 0 && ReadTextureFromDDSCompressed(pData, nSize, Data);
        if (!bTaken)
        {
            bTaken = ReadTextureFromDDS(pData, nSize, Data);
        }
        if (!bTaken)
        {
            throw osExcept("could not parse DDS file", 0, __FILE__, __LINE__);
        }
    }
    else if (!(nSize > 20 && ReadTextureFromTGA(pData, nSize, Data)))
    {
        // Data of 20 bytes or fewer skips the TGA reader; whatever the TGA reader does not take
        // goes to ReadWithImageImporter.
        ReadWithImageImporter(pData, nSize, Data);
    }
    // MipLevels -2 skips the base-level check; with that value the caller only fills the image
    // information and then releases the texture.
    if (Data.MipLevels != -2 && (levelCount == 0 || !levels[0].hasData))
    {
        throw osExcept("Base mip not created?!", 0, __FILE__, __LINE__);
    }
}

namespace
{
std::vector<uint8_t> BMPHeader(uint32_t nWidth, uint32_t nHeight)
{
    std::vector<uint8_t> H;
    H.push_back('B');
    H.push_back('M');
    // File size: the 14-byte file header, the 40-byte info header and 4 bytes per pixel; 64 by 32
    // gives 54 + 8192 = 8246.
    PutU32(H, 54 + nWidth * nHeight * 4);
    PutU32(H, 0);
    PutU32(H, 54);
    PutU32(H, 40);
    PutU32(H, nWidth);
    // A positive height marks the rows as stored bottom row first, which is why SaveTexture
    // reverses them before writing a BMP.
    PutU32(H, nHeight);
    PutU16(H, 1);
    PutU16(H, 32);
    for (int32_t i = 0; i < 6; ++i)
    {
        PutU32(H, 0);
    }
    return H;
}

std::vector<uint8_t> TGAHeader(uint32_t nWidth, uint32_t nHeight)
{
    // Twelve fixed bytes, with image type 2, uncompressed true colour, and no colour map.
    std::vector<uint8_t> H = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(H, nWidth);
    PutU16(H, nHeight);
    H.push_back(32);
    // Descriptor 0 puts the origin at the bottom left, so rows are reversed as for BMP; the pixels
    // follow the 18-byte header directly.
    H.push_back(0);
    return H;
}

std::vector<uint8_t> DDSHeader(uint32_t nWidth, uint32_t nHeight)
{
    // The magic, then a header whose first field is its own size of 124; 128 bytes in all precede
    // the pixels.
    std::vector<uint8_t> H = {'D', 'D', 'S', ' '};
    PutU32(H, 124);
    PutU32(H, 0x0082100F);
    PutU32(H, nHeight);
    PutU32(H, nWidth);
    // Row pitch at 4 bytes per pixel; 300 pixels wide gives 1200.
    PutU32(H, nWidth * 4);
    PutU32(H, 1);
    PutU32(H, 1);
    for (int32_t i = 0; i < 11; ++i)
    {
        PutU32(H, 0);
    }
    PutU32(H, 32);
    PutU32(H, 0x41);
    PutU32(H, D3DFMT_A8R8G8B8);
    PutU32(H, 32);
    // The masks place red in bits 16 to 23, green in 8 to 15, blue in 0 to 7 and alpha in 24 to 31
    // of each pixel.
    PutU32(H, 0x00FF0000);
    PutU32(H, 0x0000FF00);
    PutU32(H, 0x000000FF);
    PutU32(H, 0xFF000000);
    PutU32(H, 0x1000);
    for (int32_t i = 0; i < 4; ++i)
    {
        PutU32(H, 0);
    }
    return H;
}

enum class EImageFile
{
    BMP,
    TGA,
    DDS
};

// Reads level 0 once, orders the rows for the chosen format and writes header and pixels through
// WriteImageFile.
HRESULT SaveTexture(EImageFile eKind, char const* pPath, ID3DXTextureImp* pTexture, PALETTEENTRY const* pPalette)
{
    if (pPath == nullptr)
    {
        return kKitFailure;
    }
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    std::vector<uint8_t> Pixels = PixelsForSaving(pTexture, pPalette, nWidth, nHeight);
    if (Pixels.empty())
    {
        return kKitFailure;
    }
    switch (eKind)
    {
    case EImageFile::BMP:
        ReverseRows(Pixels, nWidth, nHeight);
        return WriteImageFile(pPath, BMPHeader(nWidth, nHeight), Pixels);
    case EImageFile::TGA:
        // TGA stores each side in 16 bits, so a 70000-pixel side is refused rather than truncated.
        if (nWidth > 0xFFFF || nHeight > 0xFFFF)
        {
            return kKitFailure;
        }
        ReverseRows(Pixels, nWidth, nHeight);
        return WriteImageFile(pPath, TGAHeader(nWidth, nHeight), Pixels);
    case EImageFile::DDS:
        // DDS keeps the top row first, so the pixels go out as read.
        return WriteImageFile(pPath, DDSHeader(nWidth, nHeight), Pixels);
    }
    return kKitFailure;
}
} // namespace

HRESULT ID3DXStandardTextureImp::SaveTextureToBMP(char const* pPath, ID3DXTextureImp* pTexture,
                                                  PALETTEENTRY const* pPalette)
{
    return SaveTexture(EImageFile::BMP, pPath, pTexture, pPalette);
}

HRESULT ID3DXStandardTextureImp::SaveTextureToTGA(char const* pPath, ID3DXTextureImp* pTexture,
                                                  PALETTEENTRY const* pPalette)
{
    return SaveTexture(EImageFile::TGA, pPath, pTexture, pPalette);
}

HRESULT ID3DXStandardTextureImp::SaveTextureToDDS(char const* pPath, ID3DXTextureImp* pTexture,
                                                  PALETTEENTRY const* pPalette)
{
    return SaveTexture(EImageFile::DDS, pPath, pTexture, pPalette);
}
} // namespace Mvask

using Mvask::ID3DXStandardTextureImp;
using Mvask::ID3DXTextureImp;

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, void const* pSrcData, UINT SrcDataSize,
                                            UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            IDirect3DTexture9** ppTexture)
{
    // Cleared first so that every failure leaves the caller's pointer null.
    if (ppTexture != nullptr)
    {
        *ppTexture = nullptr;
    }
    ID3DXTextureImp::SetupData Data;
    Data.Width = Width == D3DX_DEFAULT ? 0 : Width;
    Data.Height = Height == D3DX_DEFAULT ? 0 : Height;
    // Reinterpreted as signed, so an unsigned argument whose bits are -2 compares equal to -2
    // below.
    Data.MipLevels = static_cast<int32_t>(MipLevels);
    Data.Usage = Usage;
    Data.Format = Format;
    Data.Pool = Pool;
    Data.Filter = Filter;
    Data.MipFilter = MipFilter;
    Data.ColorKey = ColorKey;
    Data.pSrcInfo = pSrcInfo;
    Data.pPalette = pPalette;
    // Made before the try so that the catch can release it.
    auto* const pTexture = new ID3DXStandardTextureImp();
    try
    {
        if (pSrcData == nullptr)
        {
            throw Mvask::osExcept("no image data", 0, __FILE__, __LINE__);
        }
        // A device of another type arrives here as null through dynamic_cast.
        pTexture->SetupFromMemory(dynamic_cast<Mvask::IDirect3DDeviceImp*>(pDevice),
                                  static_cast<uint8_t const*>(pSrcData), SrcDataSize, Data);
    }
    catch (std::exception const& Exception)
    {
        // Only std::exception is caught; it is logged, the texture is released and kKitFailure is
        // returned.
        Mvask::textureFilesLog.error(Exception);
        pTexture->Release();
        return Mvask::kKitFailure;
    }
    if (pSrcInfo != nullptr)
    {
        pTexture->GetSourceImageInfo(pSrcInfo);
    }
    // With MipLevels -2 or no out pointer only the information is wanted, so the texture is
    // released and 0 is returned.
    if (Data.MipLevels == -2 || ppTexture == nullptr)
    {
        pTexture->Release();
        return 0;
    }
    // CheckContext runs with the shared context current when there is one, and the previous
    // context is restored afterwards; without a shared context the current one is used.
    Mvask::CKitGLContext* const pPrevious = Mvask::GetCurrentContext();
    Mvask::CKitGLContext* const pShared = Mvask::GetSharedContext();
    if (pShared != nullptr && pShared != pPrevious)
    {
        Mvask::SetCurrentContext(pShared);
    }
    pTexture->CheckContext(pShared != nullptr ? pShared : pPrevious, true);
    if (pShared != nullptr && pShared != pPrevious)
    {
        Mvask::SetCurrentContext(pPrevious);
    }
    *ppTexture = pTexture;
    // The reference made by new now belongs to the caller.
    return 0;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, char const* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture)
{
    if (ppTexture != nullptr)
    {
        *ppTexture = nullptr;
    }
    if (pSrcFile == nullptr)
    {
        return Mvask::kKitFailure;
    }
    FILE* const pFile = std::fopen(Mvask::winToMacPathG(pSrcFile), "rb");
    if (pFile == nullptr)
    {
        Mvask::textureFilesLog.error("Cannot open %s", pSrcFile);
        return Mvask::kKitFailure;
    }
    long const nLength = Mvask::filelength(pFile);
    std::vector<uint8_t> Bytes;
    // The length must be non-negative and below 0xFFFFFFFF so that the byte count fits the UINT
    // passed on; a short read also fails.
    bool bRead = nLength >= 0 && static_cast<unsigned long>(nLength) < 0xFFFFFFFFul;
    if (bRead)
    {
        Bytes.resize(static_cast<size_t>(nLength));
        bRead = std::fread(Bytes.data(), 1, Bytes.size(), pFile) == Bytes.size();
    }
    // Closed before the result is checked, so every path closes it.
    std::fclose(pFile);
    if (!bRead)
    {
        Mvask::textureFilesLog.error("Cannot read %s", pSrcFile);
        return Mvask::kKitFailure;
    }
    return D3DXCreateTextureFromFileInMemoryEx(pDevice, Bytes.data(), static_cast<UINT>(Bytes.size()), Width, Height,
                                               MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey, pSrcInfo,
                                               pPalette, ppTexture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, char const* pSrcFile, IDirect3DTexture9** ppTexture)
{
    // Sizes and mip count 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, no filters or colour key, and no
    // information or palette out.
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, 0, 0, 0,
                                        nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateVolumeTextureFromFileExA(IDirect3DDevice9*, char const*, UINT, UINT, UINT, UINT, DWORD, D3DFORMAT,
                                           D3DPOOL, DWORD, DWORD, D3DCOLOR, D3DXIMAGE_INFO*, PALETTEENTRY*,
                                           IDirect3DVolumeTexture9**)
{
    return 0;
}

HRESULT D3DXSaveTextureToFileA(char const* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, PALETTEENTRY const* pSrcPalette)
{
    // A texture of another type becomes null, which PixelsForSaving turns into kKitFailure.
    auto* const pTexture = dynamic_cast<ID3DXTextureImp*>(pSrcTexture);
    switch (DestFormat)
    {
    case D3DXIFF_BMP:
        return ID3DXStandardTextureImp::SaveTextureToBMP(pDestFile, pTexture, pSrcPalette);
    case D3DXIFF_TGA:
        return ID3DXStandardTextureImp::SaveTextureToTGA(pDestFile, pTexture, pSrcPalette);
    case D3DXIFF_DDS:
        return ID3DXStandardTextureImp::SaveTextureToDDS(pDestFile, pTexture, pSrcPalette);
    default:
        std::fprintf(stderr, "D3DXSaveTextureToFile() called with unsupported target format: %d\n",
                     static_cast<int>(DestFormat));
        return Mvask::kKitFailure;
    }
}

HRESULT D3DXSaveSurfaceToFileA(char const* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               PALETTEENTRY const* pSrcPalette, RECT const* pSrcRect)
{
    if (pSrcRect != nullptr)
    {
        std::fputs("Rect param not supported in D3DXSaveSurfaceToFileA() - add it\n", stderr);
        return Mvask::kKitFailure;
    }
    auto* const pSurface = dynamic_cast<Mvask::IDirect3DSurfaceImp*>(pSrcSurface);
    if (pSurface == nullptr || pSurface->GetTexture() == nullptr)
    {
        std::fputs("Trying to save surface that has no texture pointer! Fix it.\n", stderr);
        return Mvask::kKitFailure;
    }
    // The surface's whole texture is saved, through the same level-0 read as
    // D3DXSaveTextureToFileA.
    return D3DXSaveTextureToFileA(pDestFile, DestFormat, pSurface->GetTexture(), pSrcPalette);
}
