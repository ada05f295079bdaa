// In-memory rasters of 8, 16, 24 or 32 bits per pixel, read from and written to Windows BMP files.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"

class CFile;

// The 40-byte information header of a BMP file, as stored.
struct SBitmapInfoHeader
{
    uint32_t m_nSize = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint16_t m_nPlanes = 0;
    uint16_t m_nBitCount = 0;
    uint32_t m_nCompression = 0;
    uint32_t m_nSizeImage = 0;
    int32_t m_nXPelsPerMeter = 0;
    int32_t m_nYPelsPerMeter = 0;
    uint32_t m_nClrUsed = 0;
    uint32_t m_nClrImportant = 0;
};

// The bits of a pixel that hold each channel; 0 for a channel the pixels do not have.
struct SBitmapChannelMasks
{
    uint32_t m_nRed = 0;
    uint32_t m_nGreen = 0;
    uint32_t m_nBlue = 0;
    uint32_t m_nAlpha = 0;
};

class CBitmap
{
public:
    static constexpr uint16_t BITMAP_TYPE = 19778; // "BM"
    static constexpr int32_t HEADER_SIZE = 54;
    // The largest side and the most pixel bytes a file may ask for: a header
    // cannot make the reader allocate without bound.
    static constexpr int32_t MAX_SIDE = 32768;
    static constexpr int64_t MAX_PIXEL_BYTES = int64_t{1} << 28;

    // A blank bitmap of 8, 16, 24 or 32 bits per pixel; any other depth logs
    // "Illegal bitdepth" and leaves it without pixels.
    CBitmap(int32_t nWidth, int32_t nHeight, int32_t nBitsPerPixel);
    // Reads the file; HasPixels and GetError tell whether it succeeded.
    explicit CBitmap(CFile* pFile);
    CBitmap(CBitmap const&) = delete;
    CBitmap& operator=(CBitmap const&) = delete;
    virtual ~CBitmap();

    // Reads the headers, allocates the pixels and loads them. False (with the
    // reason in GetError) for an unsupported or damaged file, which leaves
    // the bitmap without pixels: nothing half read passes for an image.
    virtual bool CreateBitmap(CFile* pFile);
    // The address of pixel (x, y); no bounds check.
    virtual uint8_t const* GetBuffer(int32_t x, int32_t y) const;
    virtual uint8_t* GetMemPointer(int32_t x, int32_t y);
    // Writes the bitmap as a BMP file: 8 and 16 bits as they are, other depths as 24 bits.
    virtual bool Save(CFile* pFile) const;
    // Reads the pixels of the file into the buffer of nBufferSize bytes, rows
    // nPitch bytes apart (-1: this bitmap's own pitch). Every row and run is
    // bounded by the buffer and the file; a damaged file answers false.
    virtual bool Load(CFile* pFile, uint8_t* pBuffer, int32_t nPitch, int64_t nBufferSize);
    // Frees the pixels and reads the file again.
    virtual bool Reload(CFile* pFile);

    void Clear();

    // Reads both headers into the record and puts the file back at its start.
    static bool GetBitmapInfo(CFile* pFile, SBitmapInfoHeader& Info);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetBytesPerPixel() const { return m_nBytesPerPixel; }
    int32_t GetBitsPerPixel() const { return m_nBitsPerPixel; }
    int32_t GetColours() const { return m_nColours; }
    int32_t GetPitch() const { return m_nPitch; }
    int32_t GetFileRowSize() const { return m_nFileRowSize; }
    bool HasPixels() const { return !m_Pixels.empty(); }
    // Why the last read failed; empty after a success.
    CString const& GetError() const { return m_Error; }
    // Where the channels lie in a 16- or 24-bit pixel: the file's bit-field
    // masks, else 5-5-5 for 16 bits and 8-8-8 for 24; none for other depths.
    SBitmapChannelMasks const& GetChannelMasks() const { return m_Masks; }

private:
    bool Fail(CString const& Reason);
    // Reads the bit-field masks that follow the information header of a
    // 16-bit file into m_Masks; false with the reason when they cannot be used.
    bool ReadBitFieldMasks(std::vector<uint8_t> const& Bytes, SBitmapInfoHeader const& Info);
    void Forget();

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBytesPerPixel = 0;
    int32_t m_nBitsPerPixel = 0;
    int32_t m_nColours = 0;
    int32_t m_nPitch = 0;
    int32_t m_nFileRowSize = 0;
    std::vector<uint8_t> m_Pixels;
    CString m_Error;
    SBitmapChannelMasks m_Masks;
};
