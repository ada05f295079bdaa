// The texture whose image lives in memory: level chains of one face or six, their GL formats, upload whole or changed, enlargement to powers of two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/d3d9/texturebase.h"

namespace Mvask
{
class ID3DXStandardTextureImp : public ID3DXTextureImp
{
public:
    static constexpr int32_t kMaxLevels = 15;
    static constexpr int32_t kMaxFaces = 6;

    struct MipRecord
    {
        uint8_t* data = nullptr;
        // Bytes per row; for a level of compressed data, the level's bytes.
        uint32_t pitch = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        bool hasData = false;
        bool uploaded = false;
    };

    ID3DXStandardTextureImp() = default;
    ~ID3DXStandardTextureImp() override;

    // Lays out the chain (one face, or six for a cube map) from width x height
    // down, halving each side, and allocates room for every level rounded up to
    // 4 x 4 blocks.
    void AllocRawData(uint32_t nBytesPerPixel, uint32_t nWidth, uint32_t nHeight, bool bMipmaps);
    // Only the memory; the caller lays out the records.
    void AllocRawData(size_t nSize);
    // The GL triple of an empty or surface-backed texture; throws
    // "format not supported" for any other format.
    void SetupFormat(D3DFORMAT eFormat);
    // An empty, zeroed image of the size and format given.
    void SetupNewEmpty(IDirect3DDeviceImp* pDevice, SetupData const& Data, bool bDeferUpload);
    // An image over the surface's memory (no copy).
    void SetupWithSurface(IDirect3DDeviceImp* pDevice, IDirect3DSurfaceImp* pSurface, SetupData const& Data);

    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    void Upload(CKitGLContext* pContext) override;
    void PrepareForUse(CKitGLContext* pContext) override;
    bool GetTextureDataARGB(void* pDestination, bool& bOk) override;
    bool GetTextureDataDXT(void* pDestination, bool& bOk) override;
    void SurfaceWritten() override;

    // The image of a file in memory: DDS, TGA, or the image importer for BMP
    // and the TGA kinds the TGA reader declines. Throws when none takes it.
    void SetupFromMemory(IDirect3DDeviceImp* pDevice, uint8_t const* pData, size_t nSize, SetupData const& Data);
    // Each answers whether it took the image; damaged files throw.
    bool ReadTextureFromDDSCompressed(uint8_t const* pData, size_t nSize, SetupData const& Data);
    bool ReadTextureFromDDS(uint8_t const* pData, size_t nSize, SetupData const& Data);
    bool ReadTextureFromTGA(uint8_t const* pData, size_t nSize, SetupData const& Data);
    void ReadWithImageImporter(uint8_t const* pData, size_t nSize, SetupData const& Data);
    // Write the texture's level 0; 0 or -2020.
    static HRESULT SaveTextureToBMP(char const* pPath, ID3DXTextureImp* pTexture, PALETTEENTRY const* pPalette);
    static HRESULT SaveTextureToTGA(char const* pPath, ID3DXTextureImp* pTexture, PALETTEENTRY const* pPalette);
    static HRESULT SaveTextureToDDS(char const* pPath, ID3DXTextureImp* pTexture, PALETTEENTRY const* pPalette);

    // Sends one face's chain; the highest level that reached GL, or -1.
    int32_t uploadMipsToGL(MipRecord* pRecords, GLenum nTarget, bool bCreate);
    void UploadRescaledToPowerOfTwo(MipRecord const& Record, bool bCreate);
    void flagModified() { modified = true; }
    bool IsModified() const { return modified; }
    void mirrorRawDataVertically();

    uint8_t* GetRaw() const { return raw; }
    size_t GetRawSize() const { return rawSize; }
    int32_t GetLevelCountInChain() const { return levelCount; }
    MipRecord& Level(int32_t nFace, int32_t nLevel) { return levels[nFace * levelCount + nLevel]; }
    MipRecord const& Level(int32_t nFace, int32_t nLevel) const { return levels[nFace * levelCount + nLevel]; }
    GLenum GetGLInternalFormat() const { return glInternalFormat; }
    GLenum GetGLFormat() const { return glFormat; }
    GLenum GetGLType() const { return glType; }
    bool HasMipmaps() const { return hasMipmaps; }
    bool IsCompressed() const { return compressed; }

    // The file loader fills these itself.
    void SetGLFormat(GLenum nInternal, GLenum nFormat, GLenum nType);
    void SetCompressed(bool bCompressed) { compressed = bCompressed; }
    void SetGpuCopyDiffers(bool bDiffers) { gpuCopyDiffers = bDiffers; }
    void SetLevelDesc(D3DSURFACE_DESC const& Desc) { levelDesc = Desc; }
    void SetTarget(GLenum nTarget) { target = nTarget; }
    // Lays the faces out for a chain of that many levels.
    void SetLevelCount(int32_t nCount);
    bool wantCompressed = false;

protected:
    // Lays out an image of 4-byte pixels in power-of-two memory, zeroed.
    void AllocPowerOfTwoImage(uint32_t nBytesPerPixel, uint32_t nWidth, uint32_t nHeight);
    int32_t FaceCount() const { return target == GL_TEXTURE_CUBE_MAP ? kMaxFaces : 1; }

    bool modified = false;
    bool dynamic = false;
    bool gpuCopyDiffers = false;
    uint8_t* raw = nullptr;
    size_t rawSize = 0;
    bool ownsRaw = false;
    GLenum glInternalFormat = 0;
    GLenum glFormat = 0;
    GLenum glType = 0;
    int32_t levelCount = 0;
    MipRecord levels[kMaxFaces * kMaxLevels];
    MipRecord* faces[kMaxFaces] = {};
};

// Whether the side is a power of two (0 is not).
bool IsPowerOfTwo(uint32_t n);
} // namespace Mvask
