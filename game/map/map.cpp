// CMap: the one map, its definition file, colour table, bitmaps, lookups and the load order.
#include "game/map/map.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/data/discfile.h"
#include "engine/image/bitmap.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/rz5idler.h"
#include "port/platform/files.h"

// Holds the single shared map. AccessInstance creates it on demand, CreateFromFile replaces it,
// and UninitialiseInstance destroys it.
std::unique_ptr<CMap> CMap::_pInstance;

namespace
{
// Name of the definition file, looked up inside the map folder by Load through GetCorrectPath.
char const DEFAULT_MAP[] = "default.map";

// Packs three channel values as red * 65536 + green * 256 + blue. For example, (1, 2, 3) gives
// 65536 + 512 + 3 = 66051. Callers mask each channel to 0..255 first, so distinct colours never
// collide.
uint32_t PackColour(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint32_t>(r) * 65536u + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b);
}

// Elapsed wall time in seconds since Start, measured on the steady clock so that clock adjustments
// do not affect the timing log lines.
double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

CMapException::CMapException(int nLine, CString const& File, CString Description)
    : CException(nLine, File, std::move(Description))
{
}

CMap* CMap::AccessInstance()
{
    // Created lazily on first access. A map made this way is empty until Load or CreateFromFile
    // fills it.
    if (!_pInstance)
    {
        _pInstance = std::make_unique<CMap>();
    }
    return _pInstance.get();
}

void CMap::UninitialiseInstance()
{
    _pInstance.reset();
}

// Loads into a fresh map first and installs it only after Load returns. If Load throws, the
// exception propagates and the previous instance stays in place.
CMap* CMap::CreateFromFile(CString const& MapFolder, CString const& CacheFolder)
{
    auto pMap = std::make_unique<CMap>();
    // An empty cache folder means the per-map default under the user's cache directory.
    pMap->Load(MapFolder, CacheFolder.IsEmpty() ? DefaultCacheFolder(MapFolder) : CacheFolder);
    _pInstance = std::move(pMap);
    return _pInstance.get();
}

// Picks a base directory in this order: RZ5_CACHE_DIR if it is non-empty, then XDG_CACHE_HOME plus
// "/rz5" or HOME plus "/.cache/rz5" (each only if it starts with '/'), and finally the system temp
// directory plus "/rz5". A hash of the map folder's absolute path is appended, so different map
// folders get separate caches.
CString CMap::DefaultCacheFolder(CString const& MapFolder)
{
    std::string Base;
    if (char const* pOverride = std::getenv("RZ5_CACHE_DIR"); pOverride != nullptr && *pOverride != '\0')
    {
        Base = pOverride;
    }
    else if (char const* pXdg = std::getenv("XDG_CACHE_HOME"); pXdg != nullptr && *pXdg == '/')
    {
        Base = std::string(pXdg) + "/rz5";
    }
    else if (char const* pHome = std::getenv("HOME"); pHome != nullptr && *pHome == '/')
    {
        Base = std::string(pHome) + "/.cache/rz5";
    }
    else
    {
        Base = std::filesystem::temp_directory_path().string() + "/rz5";
    }
    std::string const Prepared = PrepareFixedPath(MapFolder.GetCharPtr());
    std::error_code Error;
    // The path is made absolute and canonical before hashing, so "maps/x" and "./maps/x" from the
    // same working directory hash alike.
    std::filesystem::path Absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(Prepared, Error), Error);
    std::string const Key = Absolute.string();
    // A 64-bit FNV-1a hash over the bytes of the path: each byte is XORed in, then the value is
    // multiplied by the prime.
    uint64_t nHash = 14695981039346656037ULL;
    for (unsigned char c : Key)
    {
        nHash = (nHash ^ c) * 1099511628211ULL;
    }
    char Text[17];
    // Sixteen lowercase hex digits plus the terminator fill Text exactly, giving a folder name
    // such as "map-" followed by 16 digits.
    std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(nHash));
    return CString((Base + "/map-" + Text).c_str());
}

CMap::CMap()
{
    // Every one of the 256 terrain index slots starts empty. Lookups treat a null slot as an
    // unassigned colour.
    m_TerrainByIndex.fill(nullptr);
}

CMap::~CMap() = default;

CProvince* CMap::GetProvince(int32_t id) const
{
    // A valid id indexes the non-owning list directly, because AddProvince keeps it in the same
    // order as the owning list.
    if (id >= 0 && static_cast<size_t>(id) < m_Provinces.size())
    {
        return m_Provinces[static_cast<size_t>(id)];
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Province " << id << " referenced but does nor exist" << std::endl;
    // An out-of-range id is logged and falls back to province 0, or to null when no provinces
    // exist yet. Callers therefore never get an out-of-range read.
    return m_Provinces.empty() ? nullptr : m_Provinces[0];
}

CPixel CMap::GetPixelFromPosition(CVector2<float> const& Screen) const
{
    CVector3<float> Point(0.0f, 0.0f, 0.0f);
    CPixel Pixel(0, 0);
    // Without a graphics owner no screen mapping exists, so the result stays at pixel (0, 0).
    if (m_pGraphicsOwner != nullptr)
    {
        m_pGraphicsOwner->GetMapPositionFromScreen(Screen, m_nWidth, m_nHeight, Point, Pixel);
    }
    return Pixel;
}

CVector3<float> CMap::GetCoordinatesFromMouse(CVector2<float> const& Screen) const
{
    CVector3<float> Point(0.0f, 0.0f, 0.0f);
    CPixel Pixel(0, 0);
    if (m_pGraphicsOwner != nullptr)
    {
        // The same projection call fills both the world point and the pixel. This method keeps
        // only the point.
        m_pGraphicsOwner->GetMapPositionFromScreen(Screen, m_nWidth, m_nHeight, Point, Pixel);
    }
    return Point;
}

// The raw pointer is taken before the move, so m_Provinces and m_OwnedProvinces stay index-aligned
// and the map owns every province.
void CMap::AddProvince(std::unique_ptr<CProvince> pProvince)
{
    m_Provinces.push_back(pProvince.get());
    m_OwnedProvinces.push_back(std::move(pProvince));
}

// Drops every table, bitmap and owned object and zeroes the sizes. Load calls it before reading
// and again on failure, so a failed load leaves an empty map.
void CMap::Clear()
{
    m_Provinces.clear();
    m_OwnedProvinces.clear();
    m_Templates.clear();
    m_PixelOwner.clear();
    m_NavalDistances.clear();
    m_nNavalCount = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_Terrains.clear();
    // Refilled rather than cleared because it is a fixed-size array indexed by terrain colour.
    m_TerrainByIndex.fill(nullptr);
    m_Trees.clear();
    m_Continents.clear();
    m_ProvinceContinents.clear();
    m_Colours.clear();
    for (auto& Bucket : m_Buckets)
    {
        Bucket.clear();
    }
    m_pProvinceBitmap.reset();
    m_pTerrainBitmap.reset();
    m_pTopologyBitmap.reset();
    m_pRiverBitmap.reset();
}

// Returns null for any id outside the templates built by CreateTemplates, including every id
// before a load.
CProvinceTemplate* CMap::GetTemplate(int32_t nID) const
{
    if (nID < 0 || static_cast<size_t>(nID) >= m_Templates.size())
    {
        return nullptr;
    }
    return m_Templates[static_cast<size_t>(nID)].get();
}

CString CMap::GetCorrectPath(CString const& Name) const
{
    // Every name from the definition file is resolved relative to the map folder, e.g.
    // "provinces.bmp" becomes "<folder>/provinces.bmp".
    return m_MapFolder + "/" + Name;
}

// Runs the steps in dependency order. Sizes come from the province bitmap before any check that
// uses them, templates exist before pixels are assigned to them, adjacencies come before coasts,
// and positions come before path and naval distance calculations.
void CMap::Load(CString const& MapFolder, CString const& CacheFolder)
{
    Clear();
    m_MapFolder = MapFolder;
    m_CacheFolder = CacheFolder.IsEmpty() ? DefaultCacheFolder(MapFolder) : CacheFolder;
    // Statistics from an earlier load are discarded so that the numbers describe this load only.
    m_Statistics = SLoadStatistics();
    try
    {
        ReadDefinition(GetCorrectPath(DEFAULT_MAP));

        // 1. Whether the caches must be rebuilt, and the clock.
        m_bNeedsUpdate = GetNeedsUpdate();
        auto const Start = std::chrono::steady_clock::now();
        // 2. The colour table.
        GenerateColorSpace();
        // 3. Province and river bitmaps.
        m_pProvinceBitmap = ReadBitmap(m_ProvincesPath, 24, "provinces");
        m_pRiverBitmap = ReadBitmap(m_RiversPath, 8, "rivers");
        // The province bitmap fixes the map size. CheckBitmapSizes then requires the other three
        // bitmaps to match it.
        m_nWidth = m_pProvinceBitmap->GetWidth();
        m_nHeight = m_pProvinceBitmap->GetHeight();
        // 4. Trees, terrain, continents.
        SetupTreeDefinition();
        SetupTerrainDefinition();
        SetupContinentDefinition();
        // 5. Terrain and height bitmaps; all four must have one size.
        m_pTerrainBitmap = ReadBitmap(m_TerrainPath, 8, "terrain");
        m_pTopologyBitmap = ReadBitmap(m_TopologyPath, 8, "terrain_topology");
        CheckBitmapSizes();
        CheckTerrainBitmap();
        // 6. Templates and provinces.
        CreateTemplates();
        Log(__FILE__, __LINE__, GameTiming.GetKey())
            << "It takes <" << SecondsSince(Start) << "> seconds to generate map tables." << std::endl;
        // 7. Pixels and bounding boxes.
        auto const BoxStart = std::chrono::steady_clock::now();
        GenerateBoundingBoxes();
        Log(__FILE__, __LINE__, GameTiming.GetKey())
            << "It takes <" << SecondsSince(BoxStart) << "> seconds to generate bounding boxes." << std::endl;
        // 8. Adjacencies from the bitmap and the file; the coasts follow from them.
        CalculateAdjacencies();
        InitStraits();
        CalculateCoastal();
        // 9. Continents, centres and default positions.
        ApplyContinents();
        ReAlignPixels();
        // 10. Positions, ports and naval indices.
        ReadPositions();
        // 11. Climate.
        ReadClimate();
        // 12-14. Neighbour paths, their costs, naval distances.
        for (int32_t nID = 1; nID < m_nMaxProvinces; ++nID)
        {
            // Starts at id 1, so template 0 gets no neighbour paths or path costs.
            CalculateNeighborPaths(*m_Templates[static_cast<size_t>(nID)], m_bNeedsUpdate);
            CalculatePathCosts(*m_Templates[static_cast<size_t>(nID)]);
        }
        CalcNavalDistances();
        // Without a renderer the map itself marks the caches valid.
        CreateTimeFile();
        Log(__FILE__, __LINE__, GameTiming.GetKey())
            << "It takes <" << SecondsSince(Start) << "> in total to init map-logics." << std::endl;
    }
    catch (...)
    {
        // Any failure empties the map before rethrowing, so no caller sees a half-built map.
        Clear();
        throw;
    }
}

// Parses key-value statements. Each of the eleven file keys sets a path relative to the map
// folder, and max_provinces and sea_starts set counts. Statements that are blocks, or that have an
// unrecognised key, are logged as unknown.
void CMap::ReadDefinition(CString const& Path)
{
    CMapText Text;
    if (!Text.ReadFile(Path))
    {
        throw CMapException(__LINE__, __FILE__, CString("Map definition: ") + Text.GetError());
    }
    struct SFileKey
    {
        char const* m_pKey;
        CString* m_pPath;
    };
    // Maps each accepted key to the member that receives its path. The final loop uses the same
    // table to require that every file is named.
    SFileKey const FileKeys[] = {
        {"provinces", &m_ProvincesPath},       {"definitions", &m_DefinitionsPath},
        {"terrain", &m_TerrainPath},           {"terrain_definition", &m_TerrainDefinitionPath},
        {"terrain_topology", &m_TopologyPath}, {"tree_definition", &m_TreeDefinitionPath},
        {"positions", &m_PositionsPath},       {"rivers", &m_RiversPath},
        {"continent", &m_ContinentPath},       {"adjacencies", &m_AdjacenciesPath},
        {"climate", &m_ClimatePath},
    };
    m_DefinitionPath = Path;
    for (SMapStatement const& Statement : Text.GetStatements())
    {
        bool bKnown = false;
        for (SFileKey const& FileKey : FileKeys)
        {
            // If a key appears twice, the later statement wins because it simply overwrites the
            // path.
            if (Statement.m_Key == FileKey.m_pKey && !Statement.m_bBlock)
            {
                *FileKey.m_pPath = GetCorrectPath(CString(Statement.m_Value.c_str()));
                bKnown = true;
            }
        }
        if (Statement.m_Key == "max_provinces" && !Statement.m_bBlock)
        {
            m_nMaxProvinces = MapTextToInt(Statement.m_Value);
            m_bHasMaxProvinces = true;
            bKnown = true;
        }
        else if (Statement.m_Key == "sea_starts" && !Statement.m_bBlock)
        {
            m_nSeaStart = MapTextToInt(Statement.m_Value);
            m_bHasSeaStart = true;
            bKnown = true;
        }
        if (!bKnown)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown field '" << Statement.m_Key.c_str() << "' in mapfile" << std::endl;
        }
    }
    // max_provinces must be present and lie in 1..MAX_PROVINCE_IDS. Every table below is sized
    // from it.
    if (!m_bHasMaxProvinces || m_nMaxProvinces < 1 || m_nMaxProvinces > MAX_PROVINCE_IDS)
    {
        throw CMapException(__LINE__, __FILE__,
                            CString("Map definition: max_provinces must lie between 1 and ") + CString(MAX_PROVINCE_IDS) +
                                ", read " + CString(m_nMaxProvinces));
    }
    // sea_starts must be present and lie in 1..max_provinces. Template ids below it get the true
    // flag in CreateTemplates.
    if (!m_bHasSeaStart || m_nSeaStart < 1 || m_nSeaStart > m_nMaxProvinces)
    {
        throw CMapException(__LINE__, __FILE__,
                            CString("Map definition: sea_starts must lie between 1 and max_provinces (") +
                                CString(m_nMaxProvinces) + "), read " + CString(m_nSeaStart));
    }
    for (SFileKey const& FileKey : FileKeys)
    {
        if (FileKey.m_pPath->IsEmpty())
        {
            throw CMapException(__LINE__, __FILE__, CString("Map definition names no file for '") + FileKey.m_pKey + "'");
        }
    }
}

// Reads the definitions file as semicolon-separated rows and fills two structures: m_Colours,
// which maps an id to its packed colour, and m_Buckets, which groups ids by channel sum so that
// GetProvinceFromColor scans only a few candidates.
void CMap::GenerateColorSpace()
{
    std::string Bytes;
    if (!ReadMapFileBytes(m_DefinitionsPath, Bytes))
    {
        throw CMapException(__LINE__, __FILE__, CString("Could not open file: ") + m_DefinitionsPath);
    }
    // One more slot than max_provinces. Ids not listed in the file keep colour 0.
    m_Colours.assign(static_cast<size_t>(m_nMaxProvinces) + 1, 0);
    size_t nAt = 0;
    // Exactly max_provinces rows, the header included; each row's first four fields are id, red, green, blue.
    for (int32_t nRow = 0; nRow < m_nMaxProvinces && nAt < Bytes.size(); ++nRow)
    {
        // The last line may lack a newline. In that case it runs to the end of the bytes, and nAt
        // moves past the end, which ends the loop.
        size_t nEnd = Bytes.find('\n', nAt);
        nEnd = nEnd == std::string::npos ? Bytes.size() : nEnd;
        std::string const Line = Bytes.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        int32_t Fields[4] = {0, 0, 0, 0};
        size_t nField = 0;
        size_t nStart = 0;
        // Missing fields stay 0. The row "1;2" sets id 1 and red 2, leaves green and blue at 0,
        // and stops once nStart passes the line end.
        while (nField < 4 && nStart <= Line.size())
        {
            size_t nStop = Line.find(';', nStart);
            nStop = nStop == std::string::npos ? Line.size() : nStop;
            Fields[nField++] = MapTextToInt(Line.substr(nStart, nStop - nStart));
            nStart = nStop + 1;
        }
        int32_t const nID = Fields[0];
        // Rows whose id falls outside 0..max_provinces-1 are skipped and add nothing to any table.
        if (nID < 0 || nID >= m_nMaxProvinces)
        {
            continue;
        }
        // Channels are masked to a byte, so 256 reads as 0. The row "5;10;20;30" stores 10 * 65536
        // + 20 * 256 + 30 = 660510 for id 5 and files it in bucket 60 % COLOUR_BUCKETS.
        int32_t const r = Fields[1] & 0xFF;
        int32_t const g = Fields[2] & 0xFF;
        int32_t const b = Fields[3] & 0xFF;
        m_Colours[static_cast<size_t>(nID)] = PackColour(r, g, b);
        // A repeated id overwrites the colour but leaves its earlier bucket entry in place.
        // Lookups compare against m_Colours, so only the last colour matches.
        m_Buckets[static_cast<size_t>((r + g + b) % COLOUR_BUCKETS)].push_back(nID);
    }
}

// Decodes a bitmap and throws when it has no pixels or its bit depth differs from nBits. pKey
// names the definition key in the error message.
std::unique_ptr<CBitmap> CMap::ReadBitmap(CString const& Path, int32_t nBits, char const* pKey) const
{
    std::unique_ptr<CBitmap> pBitmap;
    {
        // Scoped so the disc file object is destroyed as soon as the bitmap has been built from
        // it.
        CBufferedInputDiscFile File(Path, FILETYPE_BINARY, false, CString());
        pBitmap = std::make_unique<CBitmap>(&File);
    }
    if (!pBitmap->HasPixels())
    {
        throw CMapException(__LINE__, __FILE__, CString("Map bitmap ") + Path + " (" + pKey + ") cannot be read: " + pBitmap->GetError());
    }
    if (pBitmap->GetBitsPerPixel() != nBits)
    {
        throw CMapException(__LINE__, __FILE__,
                            CString("Map bitmap ") + Path + " (" + pKey + ") has " + CString(pBitmap->GetBitsPerPixel()) +
                                " bits per pixel; it must have " + CString(nBits));
    }
    return pBitmap;
}

// Compares the river, terrain and topology bitmaps with the province bitmap's size and throws on
// the first mismatch. Later code indexes all four bitmaps with the same x and y.
void CMap::CheckBitmapSizes() const
{
    struct SNamed
    {
        CBitmap const* m_pBitmap;
        CString const* m_pPath;
    };
    SNamed const Others[] = {{m_pRiverBitmap.get(), &m_RiversPath},
                             {m_pTerrainBitmap.get(), &m_TerrainPath},
                             {m_pTopologyBitmap.get(), &m_TopologyPath}};
    for (SNamed const& Other : Others)
    {
        if (Other.m_pBitmap->GetWidth() != m_nWidth || Other.m_pBitmap->GetHeight() != m_nHeight)
        {
            throw CMapException(__LINE__, __FILE__,
                                CString("Map bitmaps differ in size: ") + *Other.m_pPath + " is " +
                                    CString(Other.m_pBitmap->GetWidth()) + " x " + CString(Other.m_pBitmap->GetHeight()) +
                                    ", " + m_ProvincesPath + " is " + CString(m_nWidth) + " x " + CString(m_nHeight));
        }
    }
}

// Each top-level statement of the tree file becomes one tree, named by its key and kept in file
// order.
void CMap::SetupTreeDefinition()
{
    CMapText Text;
    if (!Text.ReadFile(m_TreeDefinitionPath))
    {
        throw CMapException(__LINE__, __FILE__, CString("Tree definition: ") + Text.GetError());
    }
    for (SMapStatement const& Statement : Text.GetStatements())
    {
        auto pTree = std::make_unique<CTree>(CString(Statement.m_Key.c_str()));
        pTree->Read(Statement);
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Tree #" << m_Trees.size() << " name = " << pTree->GetName()
                                                    << " with texture " << pTree->GetTexture() << " added." << std::endl;
        m_Trees.push_back(std::move(pTree));
    }
}

// Each statement becomes a terrain. Its colour indices are entered in m_TerrainByIndex, so a
// terrain-bitmap byte leads straight to its terrain.
void CMap::SetupTerrainDefinition()
{
    CMapText Text;
    if (!Text.ReadFile(m_TerrainDefinitionPath))
    {
        throw CMapException(__LINE__, __FILE__, CString("Terrain definition: ") + Text.GetError());
    }
    for (SMapStatement const& Statement : Text.GetStatements())
    {
        auto pTerrain = std::make_unique<CTerrain>(CString(Statement.m_Key.c_str()));
        pTerrain->Read(Statement);
        if (pTerrain->GetColourIndices().empty())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Terrain <" << pTerrain->GetName() << "> has no colors assigned to it." << std::endl;
        }
        for (int32_t nIndex : pTerrain->GetColourIndices())
        {
            // An index claimed twice is logged, and the later terrain takes the slot. The earlier
            // terrain stays owned in m_Terrains but can no longer be reached through that index.
            if (m_TerrainByIndex[static_cast<size_t>(nIndex)] != nullptr)
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Terrain <" << pTerrain->GetName() << "> attempts to use index ("
                                                            << nIndex << "), which is already used." << std::endl;
            }
            m_TerrainByIndex[static_cast<size_t>(nIndex)] = pTerrain.get();
        }
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Terrain #" << m_Terrains.size() << " name = " << pTerrain->GetName()
                                                    << " with " << pTerrain->GetColourIndices().size() << " colors assigned." << std::endl;
        m_Terrains.push_back(std::move(pTerrain));
    }
}

// Each statement becomes a continent in file order. ApplyContinents later links provinces to them
// through m_ProvinceContinents.
void CMap::SetupContinentDefinition()
{
    CMapText Text;
    if (!Text.ReadFile(m_ContinentPath))
    {
        throw CMapException(__LINE__, __FILE__, CString("Continents: ") + Text.GetError());
    }
    for (SMapStatement const& Statement : Text.GetStatements())
    {
        auto pContinent = std::make_unique<CContinent>(CString(Statement.m_Key.c_str()));
        pContinent->Read(Statement);
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Continent #" << m_Continents.size() << " name = " << pContinent->GetName()
                                                    << " with " << pContinent->GetProvinces().size() << " province assigned." << std::endl;
        m_Continents.push_back(std::move(pContinent));
    }
}

// Scans every terrain pixel for a byte with no terrain assigned. The scan keeps going past the
// first error but logs only the first 100 bad pixels, so a broken bitmap does not flood the log.
void CMap::CheckTerrainBitmap() const
{
    int32_t nReported = 0;
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        for (int32_t x = 0; x < m_nWidth; ++x)
        {
            if (m_TerrainByIndex[*m_pTerrainBitmap->GetBuffer(x, y)] == nullptr && nReported++ < 100)
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "Terrain bitmap has invalid color at <" << x << ", " << y << ">." << std::endl;
            }
        }
    }
}

void CMap::CreateTemplates()
{
    // One owner entry per pixel, row by row. The value -1 marks a pixel that belongs to no
    // province until GenerateBoundingBoxes runs.
    m_PixelOwner.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), -1);
    m_Templates.reserve(static_cast<size_t>(m_nMaxProvinces));
    m_ProvinceContinents.assign(static_cast<size_t>(m_nMaxProvinces), nullptr);
    for (int32_t nID = 0; nID < m_nMaxProvinces; ++nID)
    {
        // Template ids run from 0 to max_provinces-1 and match their vector index. Each takes its
        // colour from the table and the flag nID < sea_starts.
        m_Templates.push_back(std::make_unique<CProvinceTemplate>(nID, m_Colours[static_cast<size_t>(nID)], nID < m_nSeaStart));
        m_Templates.back()->SetMap(this);
        // Each template gets a province with the same id, so GetProvince(id) and GetTemplate(id)
        // refer to the same place.
        AddProvince(std::make_unique<CProvince>(nID, m_Templates.back().get()));
    }
}

// Assigns every province-bitmap pixel to the template whose colour it has and records the owner
// per pixel. It then logs each template's bounding box.
void CMap::GenerateBoundingBoxes()
{
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        for (int32_t x = 0; x < m_nWidth; ++x)
        {
            uint8_t const* const p = m_pProvinceBitmap->GetBuffer(x, y);
            // Pixel bytes are stored blue, green, red, so p[2] is the red channel.
            int32_t const b = p[0];
            int32_t const g = p[1];
            int32_t const r = p[2];
            // Pure black and pure white pixels belong to no province. Their owner stays -1.
            if ((r == 0 && g == 0 && b == 0) || (r == 255 && g == 255 && b == 255))
            {
                continue;
            }
            // A colour found in no row maps to id 0, so such pixels are added to template 0.
            int32_t const nID = GetProvinceFromColor(r, g, b);
            m_Templates[static_cast<size_t>(nID)]->AddPixel(CPixel(x, y));
            m_PixelOwner[PixelIndex(x, y)] = nID;
        }
    }
    for (auto const& pTemplate : m_Templates)
    {
        CRect<int> const Box = pTemplate->GetBoundingBox();
        Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Bounding Box of " << pTemplate->GetID() << " => (" << Box.GetLeft() << ","
                                                    << Box.GetTop() << ") - (" << Box.GetRight() << "," << Box.GetBottom() << ")" << std::endl;
    }
}

// Only the bucket for the colour's channel sum is searched. A colour found in no row returns 0.
int32_t CMap::GetProvinceFromColor(int32_t r, int32_t g, int32_t b) const
{
    uint32_t const nColour = PackColour(r & 0xFF, g & 0xFF, b & 0xFF);
    for (int32_t nID : m_Buckets[static_cast<size_t>(((r & 0xFF) + (g & 0xFF) + (b & 0xFF)) % COLOUR_BUCKETS)])
    {
        if (m_Colours[static_cast<size_t>(nID)] == nColour)
        {
            return nID;
        }
    }
    return 0;
}

// Reads the province bitmap directly rather than m_PixelOwner. It returns -1 outside the map,
// before a load, and on black or white pixels.
int32_t CMap::GetProvinceID(int32_t x, int32_t y) const
{
    if (!m_pProvinceBitmap || !IsInside(CPixel(x, y)))
    {
        return -1;
    }
    uint8_t const* const p = m_pProvinceBitmap->GetBuffer(x, y);
    if ((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255))
    {
        return -1;
    }
    return GetProvinceFromColor(p[2], p[1], p[0]);
}

CProvinceTemplate* CMap::GetProvinceTemplate(CPixel const& Pixel) const
{
    // m_PixelOwner is empty before CreateTemplates and after Clear. A pixel with owner -1 also
    // yields null.
    if (!IsInside(Pixel) || m_PixelOwner.empty())
    {
        return nullptr;
    }
    int32_t const nID = m_PixelOwner[PixelIndex(Pixel.x, Pixel.y)];
    return nID < 0 ? nullptr : m_Templates[static_cast<size_t>(nID)].get();
}

CTerrain const* CMap::GetTerrain(CPixel const& Pixel) const
{
    if (!m_pTerrainBitmap || !IsInside(Pixel))
    {
        return nullptr;
    }
    return m_TerrainByIndex[*m_pTerrainBitmap->GetBuffer(Pixel.x, Pixel.y)];
}

// Searches through the index table, so a terrain with no colour indices, or one whose indices were
// all taken over, is not found.
CTerrain const* CMap::GetTerrain(CString const& Tag) const
{
    for (CTerrain const* pTerrain : m_TerrainByIndex)
    {
        if (pTerrain != nullptr && pTerrain->GetTag() == Tag)
        {
            return pTerrain;
        }
    }
    return nullptr;
}

int32_t CMap::GetRiver(CPixel const& Pixel) const
{
    if (!m_pRiverBitmap || !IsInside(Pixel))
    {
        // 255 is returned outside the map and when no river bitmap is loaded.
        return 255;
    }
    return *m_pRiverBitmap->GetBuffer(Pixel.x, Pixel.y);
}

// Converts a height byte h to h / 5 * f * f, where f = (h + 256) / 730. For h = 100: f is about
// 0.4877, f * f is about 0.2378, and the result is about 4.76. The curve rises faster than
// linearly.
float CMap::GetTopology(CPixel const& Pixel) const
{
    if (!m_pTopologyBitmap || !IsInside(Pixel))
    {
        return 0.0f;
    }
    float const h = static_cast<float>(*m_pTopologyBitmap->GetBuffer(Pixel.x, Pixel.y));
    float const f = (h + 256.0f) / 730.0f;
    return (h / 10.0f) * 2.0f * (f * f);
}

// Bilinear interpolation between the four pixels around (x, y), with pixel i sampled at i + 0.5.
// For x = 3.2: a = 3.7, c = 3 and fx = 0.7, so columns 2 and 3 are used with 0.3 and 0.7 weight.
float CMap::GetTopology(float x, float y) const
{
    float const a = x + 0.5f;
    float const b = y + 0.5f;
    float const c = std::trunc(a);
    float const d = std::trunc(b);
    float const fx = a - c;
    float const fy = b - d;
    // Far outside the map every corner reads 0.
    if (!(c > -2.0f && d > -2.0f && c < static_cast<float>(m_nWidth) + 2.0f && d < static_cast<float>(m_nHeight) + 2.0f))
    {
        return 0.0f;
    }
    int32_t const ci = static_cast<int32_t>(c);
    int32_t const di = static_cast<int32_t>(d);
    // Corners just outside the map read 0 through the pixel overload, so heights fall off smoothly
    // at the edges.
    float const h00 = GetTopology(CPixel(ci - 1, di - 1));
    float const h10 = GetTopology(CPixel(ci, di - 1));
    float const h01 = GetTopology(CPixel(ci - 1, di));
    float const h11 = GetTopology(CPixel(ci, di));
    float const fLeft = h00 + (h01 - h00) * fy;
    float const fRight = h10 + (h11 - h10) * fy;
    return fLeft + (fRight - fLeft) * fx;
}

// Density comes from where the pixel's index sits in its terrain's colour list. Position 0 gives
// 4, 1 gives 3, 2 gives 2, 3 gives 1, and 4 or more gives 0. Unknown terrain also gives 0.
int32_t CMap::GetTreeDensity(CPixel const& Pixel) const
{
    if (!m_pTerrainBitmap || !IsInside(Pixel))
    {
        return 0;
    }
    uint8_t const nIndex = *m_pTerrainBitmap->GetBuffer(Pixel.x, Pixel.y);
    CTerrain const* const pTerrain = m_TerrainByIndex[nIndex];
    if (pTerrain == nullptr)
    {
        return 0;
    }
    std::vector<int32_t> const& Indices = pTerrain->GetColourIndices();
    int32_t nPosition = static_cast<int32_t>(Indices.size());
    for (size_t i = 0; i < Indices.size(); ++i)
    {
        if (Indices[i] == nIndex)
        {
            nPosition = static_cast<int32_t>(i);
            break;
        }
    }
    return nPosition >= 4 ? 0 : 4 - nPosition;
}

CFixedPoint CMap::GetDistance(int32_t nA, int32_t nB) const
{
    CProvinceTemplate const* const pA = GetTemplate(nA);
    CProvinceTemplate const* const pB = GetTemplate(nB);
    if (pA == nullptr || pB == nullptr)
    {
        return CFixedPoint(0);
    }
    // Only the horizontal difference wraps, so the map is treated as joined east to west. On a
    // width of 1000, centres 900 apart count as 100 apart.
    int64_t dx = std::abs(int64_t{pA->GetCentre().x} - pB->GetCentre().x);
    int64_t const dy = int64_t{pA->GetCentre().y} - pB->GetCentre().y;
    if (dx > m_nWidth / 2)
    {
        dx = m_nWidth - dx;
    }
    double const fDistance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    return CFixedPoint(static_cast<float>(fDistance));
}

CFixedPoint CMap::GetNavalDistance(int32_t nA, int32_t nB) const
{
    CProvinceTemplate const* const pA = GetTemplate(nA);
    CProvinceTemplate const* const pB = GetTemplate(nB);
    if (pA == nullptr || pB == nullptr || pA->GetNavalIndex() < 0 || pB->GetNavalIndex() < 0)
    {
        return CFixedPoint(0);
    }
    // The naval table is m_nNavalCount squared, read at row B and column A. With 10 naval
    // provinces, A = 3 and B = 7 reads entry 73.
    size_t const nIndex = static_cast<size_t>(pB->GetNavalIndex()) * static_cast<size_t>(m_nNavalCount) +
                          static_cast<size_t>(pA->GetNavalIndex());
    return CFixedPoint(m_NavalDistances[nIndex]);
}

// Collects the pixels in the half-open rectangle [nLeft, nRight) x [nTop, nBottom), clipped to the
// map, whose terrain byte is 255.
std::vector<CPixel> CMap::GetPTI(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) const
{
    std::vector<CPixel> Pixels;
    for (int32_t y = std::max(nTop, 0); y < std::min(nBottom, m_nHeight); ++y)
    {
        for (int32_t x = std::max(nLeft, 0); x < std::min(nRight, m_nWidth); ++x)
        {
            if (*m_pTerrainBitmap->GetBuffer(x, y) == 255)
            {
                Pixels.emplace_back(x, y);
            }
        }
    }
    return Pixels;
}

// Each terrain is listed once, in the order of its lowest colour index.
std::vector<CTerrain const*> CMap::GetTerrainList() const
{
    std::vector<CTerrain const*> List;
    for (CTerrain const* pTerrain : m_TerrainByIndex)
    {
        if (pTerrain != nullptr && std::find(List.begin(), List.end(), pTerrain) == List.end())
        {
            List.push_back(pTerrain);
        }
    }
    return List;
}

CTree const* CMap::GetTree(CString const& Name) const
{
    for (auto const& pTree : m_Trees)
    {
        if (pTree->GetName() == Name)
        {
            return pTree.get();
        }
    }
    return nullptr;
}

std::vector<CTree const*> CMap::GetTreeList() const
{
    std::vector<CTree const*> List;
    for (auto const& pTree : m_Trees)
    {
        List.push_back(pTree.get());
    }
    return List;
}

CContinent* CMap::GetContinent(CString const& Tag) const
{
    for (auto const& pContinent : m_Continents)
    {
        if (pContinent->GetTag() == Tag)
        {
            return pContinent.get();
        }
    }
    return nullptr;
}

CContinent* CMap::GetProvinceContinent(int32_t nID) const
{
    // Ids outside the table, and provinces with no continent, give null.
    return nID >= 0 && static_cast<size_t>(nID) < m_ProvinceContinents.size() ? m_ProvinceContinents[static_cast<size_t>(nID)] : nullptr;
}

void CMap::ReAlignPixels()
{
    for (auto const& pTemplate : m_Templates)
    {
        pTemplate->ReAlignPixels();
    }
}

void CMap::CleanupLoadTime()
{
    for (auto const& pTemplate : m_Templates)
    {
        pTemplate->ClearLoadTime();
    }
}

// Folds the loaded map's sizes and per-template results into an FNV-1a style hash. Each value is
// folded as 8 bytes, lowest first, so the order of the Add calls determines the result.
uint64_t CMap::HashInto(uint64_t nHash) const
{
    auto const Add = [&nHash](int64_t nValue) {
        for (int i = 0; i < 8; ++i)
        {
            nHash = (nHash ^ static_cast<uint8_t>(static_cast<uint64_t>(nValue) >> (8 * i))) * 1099511628211ULL;
        }
    };
    Add(m_nWidth);
    Add(m_nHeight);
    Add(m_nMaxProvinces);
    Add(m_nSeaStart);
    Add(m_nNavalCount);
    for (auto const& pTemplate : m_Templates)
    {
        CProvinceTemplate const& T = *pTemplate;
        Add(T.GetID());
        Add(T.GetColour());
        Add(T.IsLand());
        Add(T.IsCoastal());
        Add(T.IsOnStrait());
        Add(T.GetSeaZoneForPort());
        Add(T.GetNavalIndex());
        Add(T.GetWinter());
        Add(T.IsTropical());
        Add(T.GetCentre().x);
        Add(T.GetCentre().y);
        Add(T.GetUnitPoint().x);
        Add(T.GetUnitPoint().y);
        CContinent const* const pContinent = GetProvinceContinent(T.GetID());
        // Only the continent's province count enters the hash, and a missing continent adds -1.
        Add(pContinent == nullptr ? -1 : static_cast<int64_t>(pContinent->GetProvinces().size()));
        for (int32_t i = 0; i < T.GetNumberOfAdjacencies(); ++i)
        {
            SAdjacency const& Adjacency = T.GetAdjacency(i);
            Add(Adjacency.m_eType);
            Add(Adjacency.m_nTo);
            Add(Adjacency.m_nThrough);
            Add(T.GetVisiblePath(i).m_Cost.GetUnderlyingValue());
            Add(static_cast<int64_t>(T.GetVisiblePath(i).m_Pixels.size()));
        }
    }
    for (float fDistance : m_NavalDistances)
    {
        // Naval distances go in through their fixed-point form, so float noise below fixed-point
        // precision does not change the hash.
        Add(CFixedPoint(fDistance).GetUnderlyingValue());
    }
    return nHash;
}
