// The flag atlas's grid and cells, its build from the flag files and its cache.
#include "views/map/flagtexturemap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytag.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/texturebase.h"
#include "shell/d3d9/texturefiles.h"
#include "views/map/flagatlascache.h"
#include "views/map/rz5graphics.h"
#include "port/platform/files.h"

namespace
{
// Every atlas pixel starts as this opaque white, so a cell whose flag did not load or could not be
// read stays white.
constexpr uint32_t FLAG_ATLAS_WHITE = 0xFFFFFFFFu;
// Passed as the image filter to D3DXCreateTextureFromFileExA for every flag file and for the
// cached atlas.
constexpr DWORD FLAG_ATLAS_FILTER_NONE = 1;

// The image of a texture's level 0 as A8R8G8B8 pixels; false when it cannot give them.
bool ReadFlagPixels(IDirect3DTexture9* pTexture, int32_t& nWidth, int32_t& nHeight, std::vector<uint32_t>& Pixels)
{
    // Only the engine's own texture implementation can report its source image and hand back ARGB
    // pixels, so any other texture answers false.
    auto* const pImp = dynamic_cast<Mvask::ID3DXTextureImp*>(pTexture);
    if (pImp == nullptr)
    {
        return false;
    }
    D3DXIMAGE_INFO Info{};
    // A failed info query, or a side of zero or above the DDS limit, is refused before the buffer
    // is sized from it.
    if (pImp->GetSourceImageInfo(&Info) != 0 || Info.Width == 0 || Info.Height == 0 || Info.Width > Mvask::kMaxDDSSide ||
        Info.Height > Mvask::kMaxDDSSide)
    {
        return false;
    }
    // The pixel count is formed in size_t, so width times height is not computed in 32-bit
    // arithmetic.
    Pixels.assign(size_t{Info.Width} * Info.Height, 0);
    bool bOk = false;
    // Both the call's result and its out flag must report success; on failure the buffer is
    // emptied, so a caller never sees half-filled pixels.
    if (!pImp->GetTextureDataARGB(Pixels.data(), bOk) || !bOk)
    {
        Pixels.clear();
        return false;
    }
    // The sizes are written only on success, so the caller's values stay untouched otherwise.
    nWidth = static_cast<int32_t>(Info.Width);
    nHeight = static_cast<int32_t>(Info.Height);
    return true;
}

// Returns a new texture that the caller must Release, or null. The default sizes, mip levels and
// format take what the file holds, and the texture goes in the managed pool.
IDirect3DTexture9* LoadFlagAtlasFile(IDirect3DDevice9* pDevice, std::string const& Path)
{
    IDirect3DTexture9* pTexture = nullptr;
    // An empty path is refused before D3DX is called at all.
    if (Path.empty() ||
        D3DXCreateTextureFromFileExA(pDevice, Path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                     D3DPOOL_MANAGED, FLAG_ATLAS_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr,
                                     &pTexture) != 0)
    {
        return nullptr;
    }
    return pTexture;
}
} // namespace

CFlagTexturemap::CFlagTexturemap(int32_t nCellWidth, int32_t nCellHeight)
    : m_nCellWidth(nCellWidth)
    , m_nCellHeight(nCellHeight)
{
}

CFlagTexturemap::~CFlagTexturemap()
{
    ReleaseTexture();
}

// The pointer is nulled after Release, so the destructor and a second build never release it
// twice.
void CFlagTexturemap::ReleaseTexture()
{
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

// Doubles from 1 until x is reached, stopping at 1 << 30 so the shift cannot overflow. For
// example, 5 gives 8, 8 gives 8, zero or a negative gives 1, and anything above 1 << 30 answers 1
// << 30.
int32_t CFlagTexturemap::Pow2Ceiling(int32_t x)
{
    int32_t nPower = 1;
    while (nPower < x && nPower < (1 << 30))
    {
        nPower <<= 1;
    }
    return nPower;
}

std::pair<int32_t, int32_t> CFlagTexturemap::ComputeGrid(int32_t nCountries)
{
    // Negative counts are treated as zero.
    int32_t const n = nCountries > 0 ? nCountries : 0;
    // r is the truncated square root: 10 countries give 3, and 17 give 4.
    int32_t const r = static_cast<int32_t>(std::sqrt(static_cast<float>(n)));
    bool const bPowerOfTwo = r >= 1 && (r & (r - 1)) == 0;
    // When r is a power of two, 16 countries fit 4 by 4. 17 exceeds r * r, so the columns widen to
    // Pow2Ceiling(5) = 8, giving 8 columns by 4 rows.
    if (bPowerOfTwo)
    {
        int32_t const nColumns = static_cast<int64_t>(n) <= static_cast<int64_t>(r) * r ? r : Pow2Ceiling(r + 1);
        return {nColumns, r};
    }
    // Otherwise rows round r up and columns round r - 1 up. For 10 countries, r = 3, so rows = 4
    // and columns = Pow2Ceiling(2) = 2, giving 2 by 4. For 0 countries the grid is 1 by 1.
    int32_t const nRows = Pow2Ceiling(r);
    return {Pow2Ceiling(nRows - 1), nRows};
}

void CFlagTexturemap::SetGrid(int32_t nCountries)
{
    std::pair<int32_t, int32_t> const Grid = ComputeGrid(nCountries);
    m_nColumns = Grid.first;
    m_nRows = Grid.second;
    // Rows are the outer index, so GetFlag reads m_Cells[row][column].
    m_Cells.assign(static_cast<size_t>(m_nRows), std::vector<CVector2<float>>(static_cast<size_t>(m_nColumns)));
    for (int32_t nRow = 0; nRow < m_nRows; ++nRow)
    {
        for (int32_t nColumn = 0; nColumn < m_nColumns; ++nColumn)
        {
            // Each cell holds its upper-left texture coordinate: with 4 columns and 4 rows, row 1
            // column 2 is (0.5, 0.25).
            m_Cells[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)] =
                CVector2<float>(static_cast<float>(nColumn) / static_cast<float>(m_nColumns),
                                static_cast<float>(nRow) / static_cast<float>(m_nRows));
        }
    }
}

CVector2<float> CFlagTexturemap::GetFlag(int32_t nId) const
{
    // Before SetGrid has run the table is empty, so the origin is answered instead of indexing it.
    if (m_nColumns <= 0 || m_nRows <= 0)
    {
        return CVector2<float>(0.0f, 0.0f);
    }
    // Id k maps to index k - 1, and id 0 and negatives fall on index 0. With 4 columns, id 6 is
    // index 5, which is row 1, column 1.
    int64_t nIndex = nId >= 1 ? static_cast<int64_t>(nId) - 1 : 0;
    // An index past the last cell also falls back to cell 0 rather than reading outside the table.
    if (nIndex >= static_cast<int64_t>(m_nColumns) * m_nRows)
    {
        nIndex = 0;
    }
    return m_Cells[static_cast<size_t>(nIndex / m_nColumns)][static_cast<size_t>(nIndex % m_nColumns)];
}

std::string CFlagTexturemap::GetListPath(CString const& Folder)
{
    return flagatlascache::CacheFolder(Folder) + "/" + flagatlascache::LIST_FILE;
}

std::string CFlagTexturemap::GetAtlasPath(CString const& Folder)
{
    return flagatlascache::CacheFolder(Folder) + "/" + flagatlascache::ATLAS_FILE;
}

bool CFlagTexturemap::NeedsUpdade(CString const& Folder, CCountryDataBase const& Countries) const
{
    std::vector<std::string> const Expected = flagatlascache::ExpectedNames(Countries);
    std::string const ListPath = GetListPath(Folder);
    std::pair<int32_t, int32_t> const Grid = ComputeGrid(Countries.GetCount());
    // The atlas is checked first against the size the current country count implies, so a grid
    // change forces a rebuild even when the list still matches.
    if (!flagatlascache::DdsHasSize(GetAtlasPath(Folder), Grid.first * m_nCellWidth, Grid.second * m_nCellHeight))
    {
        return true;
    }
    std::vector<std::string> Listed;
    int64_t nListTime = 0;
    // A missing or unreadable list, or one whose time cannot be read, counts as stale.
    if (!flagatlascache::ReadListNames(ListPath, Listed) || !flagatlascache::ModificationTime(ListPath, nListTime))
    {
        return true;
    }
    // Equal sizes plus every expected name being found make the list name the same flags. Sorting
    // lets each lookup be a binary search.
    if (Listed.size() != Expected.size())
    {
        return true;
    }
    std::sort(Listed.begin(), Listed.end());
    for (std::string const& Name : Expected)
    {
        if (!std::binary_search(Listed.begin(), Listed.end(), Name))
        {
            return true;
        }
        int64_t nFlagTime = 0;
        // The list's modification time stands for the build, so a flag file edited afterwards, or
        // one that is gone, forces a rebuild.
        if (!flagatlascache::ModificationTime(flagatlascache::FlagImagePath(Folder, Name), nFlagTime) ||
            nFlagTime > nListTime)
        {
            return true;
        }
    }
    return false;
}

void CFlagTexturemap::CreatTexturesFromDisc(CString const& Folder, CCountryDataBase const& Countries,
                                            CGraphicsObject& Graphics, bool bForceRebuild)
{
    // Decided before anything is released, since the loading text shown depends on it.
    bool const bRebuild = bForceRebuild || NeedsUpdade(Folder, Countries);
    if (auto* const pGame = dynamic_cast<CRZ5Graphics*>(&Graphics); pGame != nullptr)
    {
        pGame->ShowLoadText(CCreateText(__FILE__, __LINE__)(bRebuild ? "PROC_FLAGS" : "LOAD_FLAGS").GetString(), true,
                            false);
    }
    // Any earlier atlas and image are dropped and the grid is resized even without a device, so
    // GetFlag answers for the current country count.
    ReleaseTexture();
    m_BuiltImage.clear();
    m_bRebuilt = false;
    SetGrid(Countries.GetCount());
    if (!Graphics.HasDevice())
    {
        // Without a device no flag can be read: the grid alone, and the cache left as it is.
        return;
    }
    std::vector<std::string> const Names = flagatlascache::ExpectedNames(Countries);
    // Pixels are read only when a rebuild is already decided; otherwise only the ids are gathered,
    // which is enough for the missing-flag log.
    std::vector<STagImage> Images = ReadFlagImages(Folder, Countries, Names, Graphics, bRebuild);
    // The cache is tried only when no rebuild was asked for; the short-circuit keeps a rebuild
    // from loading the cached atlas at all.
    m_bRebuilt = bRebuild || !LoadCachedAtlas(Folder, Graphics);
    if (m_bRebuilt && !bRebuild)
    {
        // The cache vouched for an atlas that does not load: built after all.
        Images = ReadFlagImages(Folder, Countries, Names, Graphics, true);
    }
    LogMissingFlags(Images, Countries);
    if (!m_bRebuilt)
    {
        return;
    }
    // Composing, uploading and writing the cache run in this order because the upload and the
    // cache both read m_BuiltImage.
    ComposeImage(Images);
    UploadBuiltImage(Graphics);
    WriteCache(Folder, Names);
}

std::vector<CFlagTexturemap::STagImage> CFlagTexturemap::ReadFlagImages(CString const& Folder,
                                                                        CCountryDataBase const& Countries,
                                                                        std::vector<std::string> const& Names,
                                                                        CGraphicsObject& Graphics,
                                                                        bool bLoadImages) const
{
    std::vector<STagImage> Images;
    for (std::string const& Name : Names)
    {
        // With bLoadImages false the image keeps zero size and no pixels, and only its id is
        // filled.
        STagImage Image{0, 0, 0, {}};
        if (bLoadImages)
        {
            IDirect3DTexture9* const pTexture =
                Graphics.HasDevice() ? LoadFlagAtlasFile(Graphics.GetDevice(), flagatlascache::FlagImagePath(Folder, Name))
                                     : nullptr;
            // The temporary texture is released whether or not its pixels could be read; Image
            // keeps its own copy of the data.
            bool const bRead = pTexture != nullptr && ReadFlagPixels(pTexture, Image.nWidth, Image.nHeight, Image.Pixels);
            if (pTexture != nullptr)
            {
                pTexture->Release();
            }
            // An unreadable flag is skipped here without a message and is reported later as
            // missing by LogMissingFlags.
            if (!bRead)
            {
                continue;
            }
        }
        // The tag is the name up to its first dot. Only a name of exactly the tag plus ".tga"
        // looks up a country, so "ABC.tga" gives ABC and "ABC.dds" gives id 0.
        std::string const Tag = Name.substr(0, Name.find('.'));
        bool const bTga = Name.size() == Tag.size() + 4 && Name.compare(Tag.size(), 4, ".tga") == 0;
        Image.nId = bTga ? Countries.TagToID(Countries.GetTag(Tag.c_str())) : 0;
        // Id 0 and tags of four or more characters are logged and dropped, so only ids of one or
        // more reach the list.
        if (Image.nId == 0 || Tag.size() >= 4)
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Flag for none existant country " << Tag << " found!";
            continue;
        }
        Images.push_back(std::move(Image));
    }
    // Sorted by id for the merge walk in LogMissingFlags; the sort is stable, so equal ids keep
    // the folder order.
    std::stable_sort(Images.begin(), Images.end(), [](STagImage const& a, STagImage const& b) { return a.nId < b.nId; });
    return Images;
}

void CFlagTexturemap::LogMissingFlags(std::vector<STagImage> const& Images, CCountryDataBase const& Countries) const
{
    // A merge over the sorted images: nNext only moves forward, so the walk is linear in countries
    // plus images.
    size_t nNext = 0;
    // Ids run from 1, since id 0 has no flag, up to one below the count.
    for (int32_t j = 1; j < Countries.GetCount(); ++j)
    {
        while (nNext < Images.size() && Images[nNext].nId < j)
        {
            ++nNext;
        }
        if (nNext < Images.size() && Images[nNext].nId == j)
        {
            continue;
        }
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Missing flag for " << Countries.IDToTag(j).GetTag();
    }
}

void CFlagTexturemap::ComposeImage(std::vector<STagImage> const& Images)
{
    int64_t const nImageWidth = GetImageWidth();
    // The whole image is white before any cell is drawn, so cells with no image stay white.
    m_BuiltImage.assign(static_cast<size_t>(nImageWidth * GetImageHeight()), FLAG_ATLAS_WHITE);
    int64_t const nCells = static_cast<int64_t>(m_nColumns) * m_nRows;
    for (STagImage const& Image : Images)
    {
        int64_t const nIndex = static_cast<int64_t>(Image.nId) - 1;
        // Ids beyond the grid and images without pixels, such as those gathered without loading,
        // are skipped.
        if (nIndex < 0 || nIndex >= nCells || Image.Pixels.empty())
        {
            continue;
        }
        // Cell index 5 with 4 columns and 32 by 32 pixel cells starts at pixel (32, 32).
        int64_t const x0 = (nIndex % m_nColumns) * m_nCellWidth;
        int64_t const y0 = (nIndex / m_nColumns) * m_nCellHeight;
        // Point sampling at each cell pixel's centre, as a stretched quad draws it.
        for (int64_t y = 0; y < m_nCellHeight; ++y)
        {
            // Integer centre sampling: for a 64-pixel-high flag in a 32-pixel cell, y = 0 gives sy
            // = 1 and y = 31 gives sy = 63. The result always stays below the flag's height.
            int64_t const sy = (2 * y + 1) * Image.nHeight / (2 * int64_t{m_nCellHeight});
            uint32_t* const pRow = m_BuiltImage.data() + (y0 + y) * nImageWidth + x0;
            for (int64_t x = 0; x < m_nCellWidth; ++x)
            {
                int64_t const sx = (2 * x + 1) * Image.nWidth / (2 * int64_t{m_nCellWidth});
                pRow[x] = Image.Pixels[static_cast<size_t>(sy * Image.nWidth + sx)];
            }
        }
    }
}

void CFlagTexturemap::UploadBuiltImage(CGraphicsObject& Graphics)
{
    // No texture is made without a device or a composed image, and m_pTexture stays null then.
    if (!Graphics.HasDevice() || m_BuiltImage.empty())
    {
        return;
    }
    IDirect3DTexture9* pTexture = nullptr;
    auto const nWidth = static_cast<UINT>(GetImageWidth());
    auto const nHeight = static_cast<UINT>(GetImageHeight());
    // One level, no usage flags, the managed pool, and the same A8R8G8B8 layout as m_BuiltImage,
    // so rows copy unchanged.
    if (Graphics.GetDevice()->CreateTexture(nWidth, nHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr) !=
            0 ||
        pTexture == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The flag atlas texture could not be created.";
        return;
    }
    D3DLOCKED_RECT Locked{};
    if (pTexture->LockRect(0, &Locked, nullptr, 0) != 0 || Locked.pBits == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The flag atlas texture could not be filled.";
        pTexture->Release();
        return;
    }
    // Copied row by row because the locked pitch may be wider than width * 4 bytes.
    for (UINT y = 0; y < nHeight; ++y)
    {
        std::memcpy(static_cast<unsigned char*>(Locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(Locked.Pitch),
                    m_BuiltImage.data() + static_cast<size_t>(y) * nWidth, size_t{nWidth} * 4);
    }
    pTexture->UnlockRect(0);
    // The texture is stored only after unlock, so a failed create or lock leaves m_pTexture null.
    m_pTexture = pTexture;
}

void CFlagTexturemap::WriteCache(CString const& Folder, std::vector<std::string> const& Names) const
{
    std::string const CacheFolder = flagatlascache::CacheFolder(Folder);
    std::string const ListPath = GetListPath(Folder);
    std::string const AtlasPath = GetAtlasPath(Folder);
    // The old list goes first and the new one last, so that a build stopped
    // half way never leaves a list that vouches for an atlas it did not see.
    std::error_code Error;
    std::filesystem::remove(ListPath, Error);
    // Errors from remove and create_directories are only held in Error; a folder that could not be
    // made shows up as a failed atlas write below.
    std::filesystem::create_directories(CacheFolder, Error);
    std::string Reason;
    if (!WriteFileReplacing(AtlasPath.c_str(),
                            {flagatlascache::DdsFileBytes(m_BuiltImage, GetImageWidth(), GetImageHeight())}, Reason))
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The flag atlas cache " << AtlasPath << " could not be written.";
        // Returning before the list is written leaves no list, which NeedsUpdade treats as stale
        // next time.
        return;
    }
    if (!WriteFileReplacing(ListPath.c_str(), {flagatlascache::ListText(Names)}, Reason))
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The flag list cache " << ListPath << " could not be written.";
    }
}

bool CFlagTexturemap::LoadCachedAtlas(CString const& Folder, CGraphicsObject& Graphics)
{
    if (!Graphics.HasDevice())
    {
        return false;
    }
    std::string const AtlasPath = GetAtlasPath(Folder);
    // The result goes straight into m_pTexture, which CreatTexturesFromDisc released beforehand.
    m_pTexture = LoadFlagAtlasFile(Graphics.GetDevice(), AtlasPath);
    if (m_pTexture == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The flag atlas cache " << AtlasPath << " could not be read; rebuilt.";
        return false;
    }
    return true;
}
