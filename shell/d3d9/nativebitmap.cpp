// An off-screen bitmap of 16 or 32 bits a pixel, over memory of its own or of a caller (a glyph texture), that text is drawn into while it is locked.
#include "shell/d3d9/nativebitmap.h"

#include <algorithm>
#include <cstring>

#include "shell/desktop/fonttext.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
// The bitmap that DrawText writes to. Lock and Unlock push and pop it through each bitmap's
// savedPort.
NativeBitmapRender* gCurrentPort = nullptr;
}

// If the bitmap is current when destroyed, the port it replaced becomes current again. This keeps
// Current from pointing at a dead object.
NativeBitmapRender::~NativeBitmapRender()
{
    if (gCurrentPort == this)
    {
        gCurrentPort = savedPort;
    }
}

void NativeBitmapRender::Init(int32_t nWidth, int32_t nHeight, NativeBitmapFormat const& Format, int32_t nRowBytes,
                              void* pPixels)
{
    bitsPerPixel = Format.bitsPerPixel;
    hasAlpha = Format.hasAlpha;
    if (bitsPerPixel == 16 && hasAlpha)
    {
        throw osExcept("alpha not supported for 16 bit", 0, __FILE__, __LINE__);
    }
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
    {
        throw osExcept("format not understood", bitsPerPixel, __FILE__, __LINE__);
    }
    // Width 10 at 32 bits gives 40 bytes. Caller rows must be at least that far apart. The max
    // keeps a negative width from making a negative product before the check rejects it.
    int32_t const nMinimumRow = std::max(nWidth, 0) * (bitsPerPixel / 8);
    if (nWidth <= 0 || nHeight <= 0 || (pPixels != nullptr && nRowBytes < nMinimumRow))
    {
        throw osExcept("QTNewGWorld", -1, __FILE__, __LINE__);
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (pPixels != nullptr)
    {
        m_nRowBytes = nRowBytes;
        m_pPixels = static_cast<uint8_t*>(pPixels);
        m_OwnPixels.clear();
    }
    else
    {
        m_nRowBytes = nMinimumRow;
        // Memory of its own is zero-filled and packed with no row padding.
        m_OwnPixels.assign(static_cast<size_t>(m_nRowBytes) * static_cast<size_t>(nHeight), 0);
        m_pPixels = m_OwnPixels.data();
    }
}

void NativeBitmapRender::Lock()
{
    // Only the outermost lock saves and replaces the current port. Nested locks only count.
    if (lockCount == 0)
    {
        savedPort = gCurrentPort;
        gCurrentPort = this;
    }
    ++lockCount;
}

void NativeBitmapRender::Unlock(DRect const&)
{
    --lockCount;
    // An extra unlock leaves the count at 0. The saved port is restored only if this bitmap is
    // still current.
    if (lockCount <= 0)
    {
        if (gCurrentPort == this)
        {
            gCurrentPort = savedPort;
        }
        savedPort = nullptr;
        lockCount = 0;
    }
}

NativeBitmapRender* NativeBitmapRender::Current()
{
    return gCurrentPort;
}

void NativeBitmapRender::DrawText(STextImage const& Image, int32_t x, int32_t y, uint32_t nColour)
{
    NativeBitmapRender* const pTarget = gCurrentPort;
    if (pTarget == nullptr || pTarget->m_pPixels == nullptr)
    {
        return;
    }
    // Clipping example: x = -3 with an image 10 wide on a bitmap 8 wide. Columns 3 to 9 of the
    // image are drawn, to bitmap columns 0 to 6.
    int32_t const nLeft = std::max(0, -x);
    int32_t const nTop = std::max(0, -y);
    int32_t const nRight = std::min(Image.m_nWidth, pTarget->m_nWidth - x);
    int32_t const nBottom = std::min(Image.m_nHeight, pTarget->m_nHeight - y);
    for (int32_t row = nTop; row < nBottom; ++row)
    {
        uint8_t* const pRow = pTarget->m_pPixels + static_cast<size_t>(y + row) * static_cast<size_t>(pTarget->m_nRowBytes);
        for (int32_t column = nLeft; column < nRight; ++column)
        {
            uint32_t const nCoverage = Image.At(column, row);
            if (nCoverage == 0)
            {
                continue;
            }
            if (pTarget->bitsPerPixel == 32)
            {
                uint32_t const nAlpha = pTarget->hasAlpha ? nCoverage : 255u;
                uint32_t nPixel = (nAlpha << 24) | (nColour & 0x00FFFFFFu);
                if (!pTarget->hasAlpha)
                {
                    // Without alpha the coverage mixes the colour into what is there.
                    uint32_t nOld = 0;
                    std::memcpy(&nOld, pRow + static_cast<size_t>(x + column) * 4, 4);
                    uint32_t nMixed = 0xFF000000u;
                    for (int32_t shift = 0; shift < 24; shift += 8)
                    {
                        uint32_t const c = (nColour >> shift) & 0xFF;
                        uint32_t const o = (nOld >> shift) & 0xFF;
                        // Rounded mix per channel: colour 255 over 0 at coverage 128 gives (32640
                        // + 127) / 255 = 128.
                        nMixed |= ((c * nCoverage + o * (255 - nCoverage) + 127) / 255) << shift;
                    }
                    nPixel = nMixed;
                }
                std::memcpy(pRow + static_cast<size_t>(x + column) * 4, &nPixel, 4);
            }
            else if (nCoverage >= 128)
            {
                // Keeps the top five bits of each 8-bit channel and sets the top bit. Coverage
                // below 128 leaves the pixel untouched.
                uint16_t const nPixel = static_cast<uint16_t>(0x8000u | (((nColour >> 19) & 0x1F) << 10) |
                                                              (((nColour >> 11) & 0x1F) << 5) | ((nColour >> 3) & 0x1F));
                std::memcpy(pRow + static_cast<size_t>(x + column) * 2, &nPixel, 2);
            }
        }
    }
}
} // namespace Mvask
