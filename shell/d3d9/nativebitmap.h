// An off-screen bitmap of 16 or 32 bits a pixel, over memory of its own or of a caller (a glyph texture), that text is drawn into while it is locked.
#pragma once

#include <cstdint>
#include <vector>

namespace Mvask
{
struct STextImage;

struct NativeBitmapFormat
{
    int32_t bitsPerPixel = 32; // 16 or 32
    bool hasAlpha = false;
};

// A rectangle of the bitmap; the unlock does not use it.
struct DRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// 32-bit pixels are A8R8G8B8 words, 16-bit ones X1R5G5B5 (the top bit set).
// Locks nest; while locked the bitmap is the drawing target.
class NativeBitmapRender
{
public:
    NativeBitmapRender() = default;
    ~NativeBitmapRender();
    NativeBitmapRender(NativeBitmapRender const&) = delete;
    NativeBitmapRender& operator=(NativeBitmapRender const&) = delete;

    // Throws osExcept "alpha not supported for 16 bit" or "format not
    // understood"; with pixels given the bitmap lies over them (rows
    // nRowBytes apart, not owned), else it has memory of its own.
    void Init(int32_t nWidth, int32_t nHeight, NativeBitmapFormat const& Format, int32_t nRowBytes, void* pPixels);
    void Lock();
    void Unlock(DRect const& Rect);

    // The bitmap text goes to; null while none is locked.
    static NativeBitmapRender* Current();
    // Draws coverage into the current bitmap with its top left at (x, y),
    // clipped to the bitmap: 32-bit pixels take the colour with the coverage
    // as alpha (and over opaque pixels when the format has no alpha), 16-bit
    // ones the colour where the coverage is at least half.
    static void DrawText(STextImage const& Image, int32_t x, int32_t y, uint32_t nColour);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetRowBytes() const { return m_nRowBytes; }
    int32_t GetLockCount() const { return lockCount; }
    uint8_t* GetPixels() const { return m_pPixels; }

private:
    int32_t bitsPerPixel = 0;
    bool hasAlpha = false;
    int32_t lockCount = 0;
    NativeBitmapRender* savedPort = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nRowBytes = 0;
    uint8_t* m_pPixels = nullptr;
    std::vector<uint8_t> m_OwnPixels;
};
} // namespace Mvask
