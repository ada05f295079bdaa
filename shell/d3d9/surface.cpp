// Surfaces: texture levels, off-screen and depth-stencil surfaces with their lockable memory, context and program bookkeeping; surface copies.
#include "shell/d3d9/surface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/texturebase.h"
#include "shell/desktop/shellapplication.h"

namespace Mvask
{
namespace
{
// Every surface takes the next range of vertex program names.
int32_t gVertexProgramTotal = 0;

// Bytes per row rounded up to a multiple of 16: width 10 at 4 bytes gives 40, then (40 + 15) & ~15
// = 48; at 2 bytes it gives 20, rounded to 32.
uint32_t PitchFor(uint32_t nWidth, uint32_t nBytesPerPixel)
{
    return (nWidth * nBytesPerPixel + 15u) & ~15u;
}
} // namespace

IDirect3DSurfaceImp::IDirect3DSurfaceImp(EKind eKind) : kind(eKind)
{
    // The base is read after adding this surface's own count, so it marks the end of its range: if
    // getMaxVertexPrograms() returns 8, the first surface gets 8 and the second 16.
    gVertexProgramTotal += getMaxVertexPrograms();
    vertexProgramBase = gVertexProgramTotal;
}

IDirect3DSurfaceImp::~IDirect3DSurfaceImp()
{
    // The texture pointer is cleared before the release, so that a texture destroyed by it finds
    // this surface no longer naming it.
    if (adoptedTexture != nullptr)
    {
        texture = nullptr;
        adoptedTexture->Release();
        adoptedTexture = nullptr;
    }
    // Memory given through SetMemory is never freed here; only the block LockRect allocated is.
    if (ownsBits)
    {
        std::free(bits);
    }
    bits = nullptr;
}

HRESULT IDirect3DSurfaceImp::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = desc;
    return 0;
}

void IDirect3DSurfaceImp::AdoptTexture(ID3DXTextureImp* pTexture)
{
    // The caller's reference passes to the surface. A different earlier texture is released;
    // adopting the same one again releases nothing, so the single reference is kept.
    if (adoptedTexture != nullptr && adoptedTexture != pTexture)
    {
        adoptedTexture->Release();
    }
    adoptedTexture = pTexture;
    texture = pTexture;
}

uint32_t IDirect3DSurfaceImp::BppForFormat(D3DFORMAT eFormat)
{
    // Every other format, whatever it is, counts as 4 bytes.
    return eFormat == D3DFMT_A1R5G5B5 || eFormat == D3DFMT_A4R4G4B4 ? 2u : 4u;
}

void IDirect3DSurfaceImp::SetSize(uint32_t nWidth, uint32_t nHeight)
{
    desc.Width = nWidth;
    desc.Height = nHeight;
    // Pitch is derived only when none is set yet, so a pitch from SetMemory or an earlier call
    // stays. It uses the current bytesPerPixel, so SetFormat or SetDesc must come first:
    // SetSize(10, ...) before SetFormat(D3DFMT_A1R5G5B5) leaves the 4-byte pitch of 48 instead of
    // 32.
    if (pitch == 0)
    {
        pitch = PitchFor(nWidth, bytesPerPixel);
    }
}

void IDirect3DSurfaceImp::SetFormat(D3DFORMAT eFormat)
{
    desc.Format = eFormat;
    bytesPerPixel = BppForFormat(eFormat);
}

void IDirect3DSurfaceImp::SetDesc(D3DSURFACE_DESC const& Desc)
{
    desc = Desc;
    bytesPerPixel = BppForFormat(Desc.Format);
}

void IDirect3DSurfaceImp::SetMemory(uint8_t* pBits, uint32_t nPitch)
{
    // Storage this surface allocated itself is freed before being replaced; from here on the
    // surface never frees the bits.
    if (ownsBits)
    {
        std::free(bits);
    }
    bits = pBits;
    pitch = nPitch;
    ownsBits = false;
}

HRESULT IDirect3DSurfaceImp::LockRect(D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags)
{
    if (pLockedRect == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // Only kinds 1 through 4 have memory; kOther, the depth-stencil kind, and any other value
    // answer kKitFailure with a cleared result.
    if (kind < kTextureLevel || kind > kBackBuffer)
    {
        pLockedRect->Pitch = 0;
        pLockedRect->pBits = nullptr;
        return kKitFailure;
    }
    // Rectangles may be empty (left equal to right) but must lie within the width and height.
    if (pRect != nullptr && (pRect->left < 0 || pRect->top < 0 || pRect->left > pRect->right ||
                             pRect->top > pRect->bottom || static_cast<uint32_t>(pRect->right) > desc.Width ||
                             static_cast<uint32_t>(pRect->bottom) > desc.Height))
    {
        return D3DERR_INVALIDCALL;
    }
    // A surface that got no pitch from SetSize or SetMemory gets one from its width on the first
    // lock.
    if (pitch == 0)
    {
        pitch = PitchFor(desc.Width, bytesPerPixel);
    }
    // Recorded for UnlockRect; only the flags of the most recent lock decide what the unlock does.
    readOnlyLock = (Flags & D3DLOCK_READONLY) != 0;
    // The hook runs before any memory is allocated or filled, and is told whether the lock
    // discards.
    if (!readOnlyLock && texture != nullptr)
    {
        // A dynamic texture may move the surface to its other buffer here.
        texture->flagWillModify((Flags & D3DLOCK_DISCARD) != 0);
    }
    // Storage is allocated zeroed on the first lock, pitch times height bytes; a zero-sized
    // surface still gets one byte so that the lock has a pointer.
    if (bits == nullptr)
    {
        size_t const nBytes = static_cast<size_t>(pitch) * desc.Height;
        bits = static_cast<uint8_t*>(std::calloc(nBytes == 0 ? 1 : nBytes, 1));
        if (bits == nullptr)
        {
            return kKitFailure;
        }
        ownsBits = true;
    }
    // A render-texture level copies the texture's current pixels into the memory on every lock;
    // with no texture, or one that cannot give its pixels, the lock fails without being counted.
    if (kind == kRenderTextureLevel)
    {
        bool bOk = false;
        if (texture == nullptr || !texture->GetTextureDataARGB(bits, bOk) || !bOk)
        {
            return kKitFailure;
        }
    }
    // The pointer moves to the rectangle's top-left pixel while Pitch stays the whole row: top 2,
    // left 3, pitch 48 and 4 bytes give 2 * 48 + 3 * 4 = 108.
    size_t nOffset = 0;
    if (pRect != nullptr)
    {
        nOffset = static_cast<size_t>(pRect->top) * pitch + static_cast<size_t>(pRect->left) * bytesPerPixel;
    }
    pLockedRect->Pitch = static_cast<INT>(pitch);
    pLockedRect->pBits = bits + nOffset;
    // Nested locks share one block of memory.
    ++lockCount;
    return 0;
}

HRESULT IDirect3DSurfaceImp::UnlockRect()
{
    --lockCount;
    if (readOnlyLock)
    {
        return 0;
    }
    if (kind == kRenderTextureLevel)
    {
        std::fputs("TO DO: Implement copying updated data back to render texture in IDirect3DSurfaceImp::UnlockRect()\n",
                   stderr);
        return 0;
    }
    // Only writable locks of other kinds reach here, telling the owning texture that its level 0
    // changed; the base texture ignores it.
    if (texture != nullptr)
    {
        texture->SurfaceWritten();
    }
    return 0;
}

// Replaces any earlier card settings with fresh ones read from this context.
void IDirect3DSurfaceImp::SetContext(CKitGLContext* pContext)
{
    context = pContext;
    cardSettings = std::make_unique<CardSettings>();
    cardSettings->askTheSystem(pContext);
}

CardSettings* IDirect3DSurfaceImp::settings()
{
    // Without a context, settings are created empty on first use and then kept.
    if (!cardSettings)
    {
        cardSettings = std::make_unique<CardSettings>();
    }
    return cardSettings.get();
}

bool IDirect3DSurfaceImp::isVertexProgramKnown(int32_t nIndex)
{
    if (nIndex <= 0)
    {
        return false;
    }
    // The table grows to fit the index, new entries false: asking about 5 on an empty table leaves
    // 6 entries. setVertexProgramKnown writes only indices already grown this way.
    if (programKnown.size() < static_cast<size_t>(nIndex) + 1)
    {
        programKnown.resize(static_cast<size_t>(nIndex) + 1, false);
    }
    return programKnown[static_cast<size_t>(nIndex)];
}

void IDirect3DSurfaceImp::setVertexProgramKnown(int32_t nIndex, bool bKnown)
{
    if (nIndex > 0 && static_cast<size_t>(nIndex) < programKnown.size())
    {
        programKnown[static_cast<size_t>(nIndex)] = bKnown;
    }
}
} // namespace Mvask

namespace
{
// Stricter than LockRect: empty rectangles fail here.
bool InsideSurface(RECT const& Rect, D3DSURFACE_DESC const& Desc)
{
    return Rect.left >= 0 && Rect.top >= 0 && Rect.left < Rect.right && Rect.top < Rect.bottom &&
           static_cast<uint32_t>(Rect.right) <= Desc.Width && static_cast<uint32_t>(Rect.bottom) <= Desc.Height;
}

RECT WholeOr(RECT const* pRect, D3DSURFACE_DESC const& Desc)
{
    if (pRect != nullptr)
    {
        return *pRect;
    }
    return RECT{0, 0, static_cast<LONG>(Desc.Width), static_cast<LONG>(Desc.Height)};
}

template <typename TPixel>
void CopyNearest(D3DLOCKED_RECT const& Source, RECT const& SourceRect, D3DLOCKED_RECT const& Destination,
                 RECT const& DestinationRect)
{
    uint64_t const nSourceWidth = static_cast<uint64_t>(SourceRect.right - SourceRect.left);
    uint64_t const nSourceHeight = static_cast<uint64_t>(SourceRect.bottom - SourceRect.top);
    uint64_t const nDestWidth = static_cast<uint64_t>(DestinationRect.right - DestinationRect.left);
    uint64_t const nDestHeight = static_cast<uint64_t>(DestinationRect.bottom - DestinationRect.top);
    // Each destination pixel takes the source pixel at the scaled position, rounded down: source
    // height 4 into 8 rows reads rows 0, 0, 1, 1, 2, 2, 3, 3; 8 into 4 reads 0, 2, 4, 6. The
    // 64-bit products keep y times height from overflowing.
    for (uint64_t y = 0; y < nDestHeight; ++y)
    {
        uint64_t const sy = static_cast<uint64_t>(SourceRect.top) + y * nSourceHeight / nDestHeight;
        // Rows are found from the locked base of the whole surface plus the rectangle's offset,
        // using each lock's own pitch.
        auto const* pSourceRow =
            reinterpret_cast<TPixel const*>(static_cast<uint8_t const*>(Source.pBits) + sy * static_cast<uint64_t>(Source.Pitch));
        auto* pDestRow = reinterpret_cast<TPixel*>(static_cast<uint8_t*>(Destination.pBits) +
                                                  (static_cast<uint64_t>(DestinationRect.top) + y) *
                                                      static_cast<uint64_t>(Destination.Pitch));
        for (uint64_t x = 0; x < nDestWidth; ++x)
        {
            uint64_t const sx = static_cast<uint64_t>(SourceRect.left) + x * nSourceWidth / nDestWidth;
            std::memcpy(&pDestRow[static_cast<uint64_t>(DestinationRect.left) + x], &pSourceRow[sx], sizeof(TPixel));
        }
    }
}
} // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, PALETTEENTRY const*, RECT const* pDestRect,
                                   IDirect3DSurface9* pSrcSurface, PALETTEENTRY const*, RECT const* pSrcRect, DWORD,
                                   D3DCOLOR)
{
    using Mvask::IDirect3DSurfaceImp;
    if (pDestSurface == nullptr || pSrcSurface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC SourceDesc{};
    D3DSURFACE_DESC DestDesc{};
    pSrcSurface->GetDesc(&SourceDesc);
    pDestSurface->GetDesc(&DestDesc);
    RECT const SourceRect = WholeOr(pSrcRect, SourceDesc);
    RECT const DestRect = WholeOr(pDestRect, DestDesc);
    if (!InsideSurface(SourceRect, SourceDesc) || !InsideSurface(DestRect, DestDesc))
    {
        return D3DERR_INVALIDCALL;
    }
    // Only the pixel size must match, so formats of equal size, such as A8R8G8B8 and X8R8G8B8, are
    // copied bit for bit.
    uint32_t const nPixelSize = IDirect3DSurfaceImp::BppForFormat(SourceDesc.Format);
    if (nPixelSize != IDirect3DSurfaceImp::BppForFormat(DestDesc.Format))
    {
        return Mvask::kKitFailure;
    }
    D3DLOCKED_RECT Source{};
    // Both surfaces are locked whole and CopyNearest applies the rectangles itself. The source
    // lock is read only, so its unlock reports no write to its texture.
    HRESULT nResult = pSrcSurface->LockRect(&Source, nullptr, D3DLOCK_READONLY);
    if (nResult != 0)
    {
        return nResult;
    }
    D3DLOCKED_RECT Destination{};
    nResult = pDestSurface->LockRect(&Destination, nullptr, 0);
    if (nResult != 0)
    {
        // The source lock taken above is undone before the destination's failure is returned.
        pSrcSurface->UnlockRect();
        return nResult;
    }
    // 16-bit pixels follow the same nearest rule as 32-bit ones.
    if (nPixelSize == 2)
    {
        CopyNearest<uint16_t>(Source, SourceRect, Destination, DestRect);
    }
    else
    {
        CopyNearest<uint32_t>(Source, SourceRect, Destination, DestRect);
    }
    nResult = pSrcSurface->UnlockRect();
    HRESULT const nDestResult = pDestSurface->UnlockRect();
    // Both unlocks always run; a source failure is reported ahead of a destination failure.
    return nResult != 0 ? nResult : nDestResult;
}
