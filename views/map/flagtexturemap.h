// The flag atlas: every country's flag in one texture of equal cells, the grid sized from the number of countries, built from the flag files or loaded from its cache.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"

struct IDirect3DTexture9;
class CCountryDataBase;
class CGraphicsObject;

// Country id k (k >= 1) owns cell k - 1, in rows of `columns` from the top
// left; id 0 (the country "---", which has no flag) shares cell 0.
class CFlagTexturemap
{
public:
    CFlagTexturemap(int32_t nCellWidth, int32_t nCellHeight);
    ~CFlagTexturemap();
    CFlagTexturemap(CFlagTexturemap const&) = delete;
    CFlagTexturemap& operator=(CFlagTexturemap const&) = delete;

    // (columns, rows) of the grid for n countries (id 0 included): at least
    // n - 1 cells, both powers of two.
    static std::pair<int32_t, int32_t> ComputeGrid(int32_t nCountries);
    // The smallest power of two not below x; 1 for x <= 1.
    static int32_t Pow2Ceiling(int32_t x);

    // Sizes the grid and the cell table for n countries.
    void SetGrid(int32_t nCountries);

    // The upper-left texture coordinate of the country's cell. An id whose
    // cell lies outside the grid (or a negative one) answers cell 0.
    CVector2<float> GetFlag(int32_t nId) const;
    // (columns, rows).
    std::pair<int32_t, int32_t> GetMatrixDimesions() const { return {m_nColumns, m_nRows}; }
    // Columns and rows times the cell size, in pixels.
    int32_t GetImageWidth() const { return m_nColumns * m_nCellWidth; }
    int32_t GetImageHeight() const { return m_nRows * m_nCellHeight; }
    int32_t GetCellWidth() const { return m_nCellWidth; }
    int32_t GetCellHeight() const { return m_nCellHeight; }
    // Null until the atlas is built or loaded.
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }

    // Builds the atlas from the flag folder's images ("<TAG>.tga", each
    // stretched over its cell with point sampling, white where none loads)
    // or loads it from the cache; a rebuild writes the cache: the atlas
    // under a temporary name renamed into place, then the list. A cache that
    // cannot be written is logged and the built atlas kept. bForceRebuild
    // rebuilds whatever the cache says (the map's caches were rebuilt).
    void CreatTexturesFromDisc(CString const& Folder, CCountryDataBase const& Countries, CGraphicsObject& Graphics,
                               bool bForceRebuild = false);
    // True when the cache of the folder must be rebuilt: the list or the
    // atlas missing, the atlas not a whole image of this grid's size, the
    // list not naming exactly the countries' flags, or a flag missing or
    // newer than the list.
    bool NeedsUpdade(CString const& Folder, CCountryDataBase const& Countries) const;
    // The cache files of the flag folder.
    static std::string GetListPath(CString const& Folder);
    static std::string GetAtlasPath(CString const& Folder);
    // Whether the last CreatTexturesFromDisc built the atlas (else it was loaded).
    bool WasRebuilt() const { return m_bRebuilt; }
    // The atlas image the last build composed, first row first, A8R8G8B8;
    // empty after a load from the cache.
    std::vector<uint32_t> const& GetBuiltImage() const { return m_BuiltImage; }

private:
    // One flag read for the atlas: the country id and its pixels.
    struct STagImage
    {
        int32_t nId;
        int32_t nWidth;
        int32_t nHeight;
        std::vector<uint32_t> Pixels;
    };
    std::vector<STagImage> ReadFlagImages(CString const& Folder, CCountryDataBase const& Countries,
                                          std::vector<std::string> const& Names, CGraphicsObject& Graphics,
                                          bool bLoadImages) const;
    void ComposeImage(std::vector<STagImage> const& Images);
    void LogMissingFlags(std::vector<STagImage> const& Images, CCountryDataBase const& Countries) const;
    void UploadBuiltImage(CGraphicsObject& Graphics);
    void WriteCache(CString const& Folder, std::vector<std::string> const& Names) const;
    bool LoadCachedAtlas(CString const& Folder, CGraphicsObject& Graphics);
    void ReleaseTexture();

    IDirect3DTexture9* m_pTexture = nullptr;
    std::vector<uint32_t> m_BuiltImage;
    bool m_bRebuilt = false;
    std::vector<std::vector<CVector2<float>>> m_Cells;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    int32_t m_nCellWidth;
    int32_t m_nCellHeight;
};
