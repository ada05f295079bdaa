// The texture whose image lives in memory: level chains of one face or six, their GL formats, upload whole or changed, enlargement to powers of two.
#include "shell/d3d9/standardtexture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/surface.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
// Error-level log for failures of the immediate upload in SurfaceWritten.
Logging standardTextureLog("code", "standardtexture.cpp", Logging::LEVEL_ERROR);

// Rounds up to a multiple of 4 by adding 3 and clearing the two low bits: 1 gives 4, 5 gives 8,
// and 8 stays 8.
uint64_t RoundUpToFour(uint64_t n)
{
    return (n + 3u) & ~uint64_t{3};
}

// Keeps the unit's binding across an upload made outside the drawing.
class CKeepBinding
{
public:
    // Captures the texture bound on the current unit for the target's kind (the cube-map binding
    // for cube maps, the 2D binding otherwise). The destructor rebinds it, even when the upload
    // between them throws.
    explicit CKeepBinding(GLenum nTarget) : m_nTarget(nTarget)
    {
        GLint nBound = 0;
        gGL.GetIntegerv(nTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &nBound);
        m_nBound = static_cast<GLuint>(nBound);
    }
    ~CKeepBinding() { gGL.BindTexture(m_nTarget, m_nBound); }
    CKeepBinding(CKeepBinding const&) = delete;
    CKeepBinding& operator=(CKeepBinding const&) = delete;

private:
    GLenum m_nTarget;
    GLuint m_nBound = 0;
};
} // namespace

bool IsPowerOfTwo(uint32_t n)
{
    // n & (n - 1) clears the lowest set bit, leaving 0 only for powers of two: 64 & 63 is 0, while
    // 48 & 47 is 32.
    return n != 0 && (n & (n - 1)) == 0;
}

// Memory borrowed from a surface (ownsRaw false) is left to its owner.
ID3DXStandardTextureImp::~ID3DXStandardTextureImp()
{
    if (ownsRaw)
    {
        std::free(raw);
    }
    raw = nullptr;
}

void ID3DXStandardTextureImp::AllocRawData(size_t nSize)
{
    if (ownsRaw)
    {
        std::free(raw);
    }
    // At least one byte is requested, so a size of 0 still gets a block. On failure the texture is
    // left with no memory, not owned and with size 0, and then the exception is thrown.
    raw = static_cast<uint8_t*>(std::malloc(nSize == 0 ? 1 : nSize));
    ownsRaw = raw != nullptr;
    if (raw == nullptr)
    {
        rawSize = 0;
        throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
    }
    rawSize = nSize;
}

// Builds the records and the block together. target must already be set, because FaceCount decides
// whether six faces are laid out. Earlier memory and all records are dropped first, so a throw
// leaves the texture empty.
void ID3DXStandardTextureImp::AllocRawData(uint32_t nBytesPerPixel, uint32_t nWidth, uint32_t nHeight, bool bMipmaps)
{
    if (ownsRaw)
    {
        std::free(raw);
    }
    raw = nullptr;
    ownsRaw = false;
    rawSize = 0;
    std::fill(std::begin(levels), std::end(levels), MipRecord{});
    std::fill(std::begin(faces), std::end(faces), nullptr);
    levelCount = 0;

    // Sizes are counted in 64 bits: large sides must not wrap into a small block.
    uint64_t nTotal = 0;
    // Sides of 0 count as 1.
    uint32_t w = std::max(nWidth, 1u);
    uint32_t h = std::max(nHeight, 1u);
    for (;;)
    {
        MipRecord& Record = levels[levelCount++];
        Record.width = w;
        Record.height = h;
        uint64_t const nPitch = uint64_t{nBytesPerPixel} * w;
        if (nPitch > std::numeric_limits<uint32_t>::max())
        {
            throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
        }
        Record.pitch = static_cast<uint32_t>(nPitch);
        // Room for each level is rounded up to 4 x 4 blocks while the pitch stays unrounded.
        // Example, 10 x 6 at 4 bytes with mipmaps: the levels are 10x6, 5x3, 2x1 and 1x1, and
        // 4*12*8 + 4*8*4 + 4*4*4 + 4*4*4 gives 640 bytes per face.
        nTotal += uint64_t{nBytesPerPixel} * RoundUpToFour(w) * RoundUpToFour(h);
        // Stops after one level without mipmaps, after kMaxLevels levels, or once both sides reach
        // 1.
        if (!bMipmaps || levelCount == kMaxLevels || std::max(w, h) == 1)
        {
            break;
        }
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    int32_t const nFaces = FaceCount();
    nTotal *= static_cast<uint64_t>(nFaces);
    // A total beyond half the size_t range is refused before the size is narrowed for malloc.
    if (nTotal > std::numeric_limits<size_t>::max() / 2)
    {
        throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
    }
    raw = static_cast<uint8_t*>(std::malloc(nTotal == 0 ? 1 : static_cast<size_t>(nTotal)));
    if (raw == nullptr)
    {
        throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
    }
    rawSize = static_cast<size_t>(nTotal);
    ownsRaw = true;

    // Levels are packed face by face at pitch x height each, so the rounding slack collects at the
    // end of the block. In the 10 x 6 example they use 240 + 60 + 8 + 4 = 312 of the 640 bytes.
    uint8_t* pPosition = raw;
    for (int32_t f = 0; f < nFaces; ++f)
    {
        // Face f's chain starts at record f * levelCount, the same stride that Level() uses.
        faces[f] = &levels[f * levelCount];
        for (int32_t i = 0; i < levelCount; ++i)
        {
            MipRecord& Record = levels[f * levelCount + i];
            if (f > 0)
            {
                // Faces after the first copy size and pitch from face 0 before their own data
                // pointer is set.
                Record = levels[i];
            }
            Record.data = pPosition;
            pPosition += static_cast<size_t>(Record.pitch) * Record.height;
        }
    }
}

void ID3DXStandardTextureImp::SetupFormat(D3DFORMAT eFormat)
{
    // Only these five formats map to a GL triple. X8R8G8B8 keeps the 32-bit BGRA transfer but asks
    // GL for an RGB internal format, so the unused byte is not kept as alpha.
    switch (eFormat)
    {
    case D3DFMT_R8G8B8:
        SetGLFormat(GL_RGB, GL_BGR, GL_UNSIGNED_BYTE);
        break;
    case D3DFMT_A8R8G8B8:
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case D3DFMT_X8R8G8B8:
        SetGLFormat(GL_RGB, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case D3DFMT_A1R5G5B5:
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        break;
    case D3DFMT_A4R4G4B4:
        SetGLFormat(GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        break;
    default:
        throw osExcept("format not supported", static_cast<int32_t>(eFormat), __FILE__, __LINE__);
    }
}

void ID3DXStandardTextureImp::SetLevelCount(int32_t nCount)
{
    // The count is clamped to 0 through kMaxLevels. Every face pointer is recomputed because the
    // face stride is the level count; with 3 levels, face 2 starts at levels[6].
    levelCount = std::clamp(nCount, 0, int32_t{kMaxLevels});
    for (int32_t f = 0; f < FaceCount(); ++f)
    {
        faces[f] = &levels[f * levelCount];
    }
}

void ID3DXStandardTextureImp::SetGLFormat(GLenum nInternal, GLenum nFormat, GLenum nType)
{
    glInternalFormat = nInternal;
    glFormat = nFormat;
    glType = nType;
}

// Makes one level with no mipmaps and zeroed memory, marked as holding data so the first upload
// sends it.
void ID3DXStandardTextureImp::SetupNewEmpty(IDirect3DDeviceImp* pDevice, SetupData const& Data, bool bDeferUpload)
{
    Setup(pDevice, Data);
    levelDesc.Width = Data.Width;
    levelDesc.Height = Data.Height;
    levelDesc.Format = Data.Format;
    levelDesc.Usage = Data.Usage;
    levelDesc.Pool = Data.Pool;
    levelDesc.Type = D3DRTYPE_TEXTURE;
    dynamic = true;
    SetupFormat(Data.Format);
    uint32_t const nBytesPerPixel = IDirect3DSurfaceImp::BppForFormat(Data.Format);
    if (Data.Format == D3DFMT_R8G8B8)
    {
        // The memory has 4 bytes per pixel: GL must read it so.
        SetGLFormat(GL_RGB, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    }
    AllocRawData(nBytesPerPixel, Data.Width, Data.Height, false);
    levels[0].hasData = true;
    std::memset(raw, 0, rawSize);
    // Without a device, or when deferred, nothing touches GL here. Otherwise CheckContext runs on
    // the device's context between a push and a pop of its drawing state.
    if (pDevice != nullptr && !bDeferUpload)
    {
        dxDeviceDrawing& Drawing = pDevice->GetDrawing();
        Drawing.Push();
        CheckContext(pDevice->GetContext(), true);
        Drawing.Pop();
    }
}

// ownsRaw is false, so neither the destructor nor a later allocation frees the surface's memory.
// rawSize and level 0 follow the surface's pitch and height.
void ID3DXStandardTextureImp::SetupWithSurface(IDirect3DDeviceImp* pDevice, IDirect3DSurfaceImp* pSurface,
                                               SetupData const& Data)
{
    Setup(pDevice, Data);
    levelDesc = pSurface->Desc();
    SetupFormat(levelDesc.Format);
    dynamic = true;
    if (ownsRaw)
    {
        std::free(raw);
    }
    ownsRaw = false;
    raw = pSurface->GetBits();
    rawSize = static_cast<size_t>(pSurface->GetPitch()) * levelDesc.Height;
    std::fill(std::begin(levels), std::end(levels), MipRecord{});
    levels[0].data = raw;
    levels[0].pitch = pSurface->GetPitch();
    levels[0].width = levelDesc.Width;
    levels[0].height = levelDesc.Height;
    levels[0].hasData = true;
    levelCount = 1;
    faces[0] = &levels[0];
    // Links the surface back to this texture; the render-to-surface BeginScene finds its texture
    // through that link.
    pSurface->SetTexture(this);
}

HRESULT ID3DXStandardTextureImp::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    HRESULT const nResult = ID3DXTextureImp::GetSurfaceLevel(Level, ppSurfaceLevel);
    // Whatever Level was asked for, the surface is pointed at level 0's memory and pitch, and only
    // when the chain is not empty.
    if (nResult == 0 && levelCount > 0)
    {
        surface->SetFormat(levelDesc.Format);
        surface->SetMemory(levels[0].data, levels[0].pitch);
    }
    return nResult;
}

void ID3DXStandardTextureImp::Upload(CKitGLContext*)
{
    SetupSystemChecks();
    MakeName();
    // A new GL texture starts with GL's filters, whatever the old one had.
    magFilter = kUnknownState;
    minFilter = kUnknownState;
    mipFilter = kUnknownState;
    gGL.BindTexture(target, name);
    MVASK_GL_ERRORS("bind new");
    gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    MVASK_GL_ERRORS("prep new");
    // A chain counts as mipmapped only when levels 0 and 1 both hold data.
    hasMipmaps = levelCount >= 2 && levels[0].hasData && levels[1].hasData;
    // GL builds the mipmaps itself only when there is no chain of our own, the target is not a
    // rectangle texture, gAutoMipmaps is on and the data is not compressed.
    bool const bAutoMipmaps =
        !hasMipmaps && target != GL_TEXTURE_RECTANGLE_ARB && gAutoMipmaps != 0 && !compressed;
    if (bAutoMipmaps)
    {
        gGL.TexParameteri(target, GL_GENERATE_MIPMAP, 1);
    }
    int32_t nHighest = -1;
    if (target == GL_TEXTURE_CUBE_MAP)
    {
        for (int32_t f = 0; f < kMaxFaces; ++f)
        {
            // For cube maps each face goes to its own target in turn, and nHighest keeps the last
            // face's answer.
            nHighest = uploadMipsToGL(faces[f], GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), true);
        }
    }
    else
    {
        nHighest = uploadMipsToGL(faces[0], target, true);
    }
    // Nothing arrived: leave GL's own maximum rather than send -1.
    if (!bAutoMipmaps && nHighest >= 0)
    {
        // Example: a chain of 4 levels that all reach GL gives 3, so sampling stops at the last
        // level sent.
        gGL.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, nHighest);
    }
    modified = false;
}

// Only a texture that has a GL name and changed memory is re-sent, as sub-images over the existing
// storage. Upload must therefore already have created it at these sizes.
void ID3DXStandardTextureImp::PrepareForUse(CKitGLContext*)
{
    if (name == 0 || !modified)
    {
        return;
    }
    gGL.BindTexture(target, name);
    if (target == GL_TEXTURE_CUBE_MAP)
    {
        for (int32_t f = 0; f < kMaxFaces; ++f)
        {
            uploadMipsToGL(faces[f], GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), false);
        }
    }
    else
    {
        uploadMipsToGL(faces[0], target, false);
    }
    modified = false;
}

int32_t ID3DXStandardTextureImp::uploadMipsToGL(MipRecord* pRecords, GLenum nTarget, bool bCreate)
{
    int32_t nHighest = -1;
    if (pRecords == nullptr)
    {
        return nHighest;
    }
    // Any size is accepted when the hardware allows non-power-of-two textures or the target is a
    // rectangle texture.
    bool const bAnySize = IsNonPowerOf2TextureAvailable() || target == GL_TEXTURE_RECTANGLE_ARB;
    for (int32_t i = 0; i < levelCount; ++i)
    {
        MipRecord& Record = pRecords[i];
        if (!Record.hasData)
        {
            continue;
        }
        // On creation, a level already uploaded and unchanged is skipped but still counts as sent.
        if (bCreate && Record.uploaded && !modified)
        {
            nHighest = i;
            continue;
        }
        GLsizei const nWidth = static_cast<GLsizei>(Record.width);
        GLsizei const nHeight = static_cast<GLsizei>(Record.height);
        bool const bPowers = IsPowerOfTwo(Record.width) && IsPowerOfTwo(Record.height);
        // A lone image smaller than 64 on a side is enlarged as well: such
        // cards are old and sample tiny textures poorly.
        bool const bSmallSingle = levelCount == 1 && (Record.width < 64 || Record.height < 64);
        // Compressed levels go to GL as they are in memory. Creation allocates each level; a
        // refresh overwrites it in place.
        if (compressed)
        {
            if (!bPowers)
            {
                // The loader refuses such images; never hand GL a block size it cannot take.
                throw osExcept("Attempting to upload non-power of two compressed texture to OpenGL!", i, __FILE__,
                               __LINE__);
            }
            if (bCreate)
            {
                gGL.CompressedTexImage2D(nTarget, i, glInternalFormat, nWidth, nHeight, 0,
                                         static_cast<GLsizei>(Record.pitch), Record.data);
            }
            else
            {
                gGL.CompressedTexSubImage2D(nTarget, i, 0, 0, nWidth, nHeight, glInternalFormat,
                                            static_cast<GLsizei>(Record.pitch), Record.data);
            }
        }
        else if ((bPowers && !bSmallSingle) || bAnySize)
        {
            // Rows whose pitch is not a multiple of 4 need alignment 1. For example, a 10-pixel
            // row of 3 bytes (pitch 30) would otherwise be read as if padded to 32. The alignment
            // is set back to GL's default of 4 afterwards.
            bool const bPacked = Record.pitch % 4 != 0;
            if (bPacked)
            {
                gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            }
            if (bCreate)
            {
                gGL.TexImage2D(nTarget, i, static_cast<GLint>(glInternalFormat), nWidth, nHeight, 0, glFormat, glType,
                               Record.data);
            }
            else
            {
                gGL.TexSubImage2D(nTarget, i, 0, 0, nWidth, nHeight, glFormat, glType, Record.data);
            }
            if (bPacked)
            {
                gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
            }
        }
        else
        {
            // Enlargement handles only 2D textures and only level 0. Other levels are skipped
            // without being marked sent, so they never count toward the highest level. A lone 32 x
            // 32 image on hardware without non-power-of-two support goes this way.
            if (nTarget != GL_TEXTURE_2D)
            {
                throw osExcept("Rescaling of cube maps not implemented", i, __FILE__, __LINE__);
            }
            if (i != 0)
            {
                continue;
            }
            UploadRescaledToPowerOfTwo(Record, bCreate);
        }
        // A level is marked sent, and becomes the highest, only when GL reported no error after
        // it.
        if (MVASK_GL_ERRORS("glTexImage2D") == 0)
        {
            Record.uploaded = true;
            nHighest = i;
        }
    }
    return nHighest;
}

// Enlarges level 0 by nearest neighbour into a temporary buffer at least 64 on each side, then
// sends it as level 0 of the 2D target.
void ID3DXStandardTextureImp::UploadRescaledToPowerOfTwo(MipRecord const& Record, bool bCreate)
{
    uint32_t const w = Record.width;
    uint32_t const h = Record.height;
    if (w == 0 || h == 0)
    {
        return;
    }
    uint32_t const W = static_cast<uint32_t>(std::max(64, CalcPowerTwoSize(static_cast<int32_t>(w))));
    uint32_t const H = static_cast<uint32_t>(std::max(64, CalcPowerTwoSize(static_cast<int32_t>(h))));
    // Bytes per pixel come from the pitch. A pixel size that is not a multiple of 4, such as 3,
    // needs unpack alignment 1, which is restored after the upload.
    uint32_t const nPixel = Record.pitch / w;
    std::vector<uint8_t> Enlarged(static_cast<size_t>(W) * H * nPixel);
    for (uint32_t y = 0; y < H; ++y)
    {
        // Each output row samples the source row under its centre: sy = floor((2y + 1) h / 2H).
        // With h 3 and H 64, row 0 reads row 0 and row 63 reads 381 / 128 = 2, so sampling stays
        // inside the source.
        uint64_t const sy = (uint64_t{2} * y + 1) * h / (uint64_t{2} * H);
        uint8_t const* const pRow = Record.data + sy * Record.pitch;
        uint8_t* const pOut = Enlarged.data() + static_cast<size_t>(y) * W * nPixel;
        for (uint32_t x = 0; x < W; ++x)
        {
            uint64_t const sx = (uint64_t{2} * x + 1) * w / (uint64_t{2} * W);
            std::memcpy(pOut + static_cast<size_t>(x) * nPixel, pRow + sx * nPixel, nPixel);
        }
    }
    if (nPixel % 4 != 0)
    {
        gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    if (bCreate)
    {
        gGL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glInternalFormat), static_cast<GLsizei>(W),
                       static_cast<GLsizei>(H), 0, glFormat, glType, Enlarged.data());
    }
    else
    {
        gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(W), static_cast<GLsizei>(H), glFormat, glType,
                          Enlarged.data());
    }
    if (nPixel % 4 != 0)
    {
        gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    MVASK_GL_ERRORS("UploadRescaledToPowerOfTwo");
}

// Flips level 0 in place by swapping whole rows, over the smaller of the described and memory
// heights. With 5 rows, rows 0 and 4 swap, rows 1 and 3 swap, and row 2 stays.
void ID3DXStandardTextureImp::mirrorRawDataVertically()
{
    if (levelCount == 0 || levels[0].data == nullptr)
    {
        return;
    }
    uint32_t const nPitch = levels[0].pitch;
    std::vector<uint8_t> Row(nPitch);
    uint32_t const nHeight = std::min(levelDesc.Height, levels[0].height);
    for (uint32_t i = 0; i < nHeight / 2; ++i)
    {
        uint8_t* const pTop = levels[0].data + static_cast<size_t>(i) * nPitch;
        uint8_t* const pBottom = levels[0].data + static_cast<size_t>(nHeight - 1 - i) * nPitch;
        std::memcpy(Row.data(), pTop, nPitch);
        std::memcpy(pTop, pBottom, nPitch);
        std::memcpy(pBottom, Row.data(), nPitch);
    }
}

// Writes level 0 as unpadded rows of 4 bytes per pixel, in the described size clipped to the
// memory's size; the destination must hold that much. It answers true with bOk set only for the
// 32-bit and 24-bit formats.
bool ID3DXStandardTextureImp::GetTextureDataARGB(void* pDestination, bool& bOk)
{
    bOk = false;
    if (levelCount == 0 || levels[0].data == nullptr || pDestination == nullptr)
    {
        return false;
    }
    MipRecord const& Level0Memory = levels[0];
    // Images in enlarged memory give their own size only.
    MipRecord Level0 = Level0Memory;
    Level0.width = std::min(Level0Memory.width, levelDesc.Width);
    Level0.height = std::min(Level0Memory.height, levelDesc.Height);
    auto* pOut = static_cast<uint8_t*>(pDestination);
    char const* pName = nullptr;
    switch (levelDesc.Format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // A pitch smaller than 4 bytes per pixel marks 16-bit pixels stored under a 32-bit
        // description.
        if (Level0Memory.pitch < Level0Memory.width * 4)
        {
            // Imported images of 16 bits or fewer keep 1-5-5-5 pixels.
            for (uint32_t y = 0; y < Level0.height; ++y)
            {
                uint8_t const* pRow = Level0.data + static_cast<size_t>(y) * Level0.pitch;
                for (uint32_t x = 0; x < Level0.width; ++x, pOut += 4)
                {
                    uint32_t const c = uint32_t{pRow[2 * x]} | (uint32_t{pRow[2 * x + 1]} << 8);
                    // Each 5-bit field is shifted up by 3, so the brightest value gives 248, not
                    // 255, and the top bit alone sets alpha. Example: 0x801F gives bytes 248, 0,
                    // 0, 255.
                    pOut[0] = static_cast<uint8_t>((c & 0x1F) << 3);
                    pOut[1] = static_cast<uint8_t>(((c >> 5) & 0x1F) << 3);
                    pOut[2] = static_cast<uint8_t>(((c >> 10) & 0x1F) << 3);
                    pOut[3] = (c & 0x8000) != 0 ? 255 : 0;
                }
            }
            bOk = true;
            return true;
        }
        for (uint32_t y = 0; y < Level0.height; ++y)
        {
            std::memcpy(pOut + static_cast<size_t>(y) * Level0.width * 4, Level0.data + static_cast<size_t>(y) * Level0.pitch,
                        static_cast<size_t>(Level0.width) * 4);
        }
        bOk = true;
        return true;
    case D3DFMT_R8G8B8:
    {
        // Files give 3 bytes a pixel, empty textures 4.
        uint32_t const nPixel = Level0.pitch / std::max(Level0Memory.width, 1u);
        // The pixel size comes from the memory's full width, not the clipped one, so enlarged
        // memory keeps its stride; alpha is always 255.
        for (uint32_t y = 0; y < Level0.height; ++y)
        {
            uint8_t const* pRow = Level0.data + static_cast<size_t>(y) * Level0.pitch;
            for (uint32_t x = 0; x < Level0.width; ++x)
            {
                std::memcpy(pOut, pRow + static_cast<size_t>(x) * nPixel, 3);
                pOut[3] = 255;
                pOut += 4;
            }
        }
        bOk = true;
        return true;
    }
    // These formats are recognised only so they can be named in the report below. DXT formats
    // return false quietly, and unknown ones print a generic line.
    case D3DFMT_R5G6B5: pName = "D3DFMT_R5G6B5"; break;
    case D3DFMT_X1R5G5B5: pName = "D3DFMT_X1R5G5B5"; break;
    case D3DFMT_A1R5G5B5: pName = "D3DFMT_A1R5G5B5"; break;
    case D3DFMT_A4R4G4B4: pName = "D3DFMT_A4R4G4B4"; break;
    case D3DFMT_R3G3B2: pName = "D3DFMT_R3G3B2"; break;
    case D3DFMT_A8: pName = "D3DFMT_A8"; break;
    case D3DFMT_A8R3G3B2: pName = "D3DFMT_A8R3G3B2"; break;
    case D3DFMT_A2B10G10R10: pName = "D3DFMT_A2B10G10R10"; break;
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return false;
    default:
        std::fputs("ID3DXStandardTextureImp::GetTextureDataARGB: unknown!!!\n", stderr);
        return false;
    }
    std::fprintf(stderr, "ID3DXStandardTextureImp::GetTextureDataARGB: format %s not handled!\n", pName);
    return false;
}

bool ID3DXStandardTextureImp::GetTextureDataDXT(void* pDestination, bool& bOk)
{
    bOk = false;
    if (levelDesc.Format != D3DFMT_DXT1 && levelDesc.Format != D3DFMT_DXT3 && levelDesc.Format != D3DFMT_DXT5)
    {
        return false;
    }
    if (pDestination == nullptr || raw == nullptr)
    {
        return false;
    }
    // The whole block is copied, every level and face included, so the destination must hold
    // GetRawSize bytes.
    std::memcpy(pDestination, raw, rawSize);
    bOk = true;
    return true;
}

// The memory is marked changed first, so without a shared context the next PrepareForUse still
// sends it. With one, the texture is re-created at once and CKeepBinding restores the previous
// binding even on a throw. Errors are logged, not passed on.
void ID3DXStandardTextureImp::SurfaceWritten()
{
    flagModified();
    CKitGLContext* const pShared = GetSharedContext();
    if (pShared == nullptr)
    {
        return;
    }
    try
    {
        CKeepBinding const Keep(target);
        Upload(pShared);
        contexts.Put(pShared, -1);
    }
    catch (std::exception const& Exception)
    {
        standardTextureLog.error(Exception);
    }
}
} // namespace Mvask
