// CMap: the map of the world — provinces by colour, pixel and id, terrain, heights, rivers, adjacencies, positions and distances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/system/exception.h"
#include "game/map/mappixel.h"

class CBitmap;
class CContinent;
class CProvince;
class CProvinceTemplate;
class CRZ5Idler;
class CTerrain;
class CTree;
struct SMapStatement;

// A map that cannot be loaded: a missing or damaged file, or files that do not fit together.
class CMapException : public CException
{
public:
    CMapException(int nLine, CString const& File, CString Description);
};

// The map owns every province and template for the whole run; the game state lists the provinces.
class CMap
{
public:
    static constexpr int32_t COLOUR_BUCKETS = 512;
    static constexpr int32_t TERRAIN_COLOURS = 256;
    // The most province ids a map definition may ask for.
    static constexpr int32_t MAX_PROVINCE_IDS = 65536;

    // The one map, made empty on first use.
    static CMap* AccessInstance();
    static void UninitialiseInstance();
    // Loads the map definition "default.map" of the folder into the one map.
    // The caches go to the cache folder; empty: DefaultCacheFolder.
    // Raises CMapException (the one map is then left empty).
    static CMap* CreateFromFile(CString const& MapFolder, CString const& CacheFolder = CString());
    // A writable folder for the caches of a map folder: $RZ5_CACHE_DIR, else
    // $XDG_CACHE_HOME/rz5, else $HOME/.cache/rz5, then "map-" and a hash of
    // the map folder's absolute path. Never the map folder itself.
    static CString DefaultCacheFolder(CString const& MapFolder);

    CMap();
    CMap(CMap const&) = delete;
    CMap& operator=(CMap const&) = delete;
    ~CMap();

    // Reads the map definition of the folder and everything it names; raises CMapException.
    void Load(CString const& MapFolder, CString const& CacheFolder);
    bool IsLoaded() const { return m_nWidth > 0; }

    CArray<CProvince*> const& GetProvinces() const { return m_Provinces; }
    int32_t GetMaxNumberOfProvinces() const { return static_cast<int32_t>(m_Provinces.size()); }
    // The province of the id; a number outside the map gives province 0 and
    // a log line (null while the map has no provinces).
    CProvince* GetProvince(int32_t id) const;
    // Takes the province as the next id's.
    void AddProvince(std::unique_ptr<CProvince> pProvince);
    // Destroys every province, template and table.
    void Clear();

    int32_t GetSeaStart() const { return m_nSeaStart; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    bool NeedsUpdate() const { return m_bNeedsUpdate; }

    // The idler that draws the map (null: none). It is asked for screen
    // positions; the map never draws and keeps no camera of its own.
    void SetGraphicsOwner(CRZ5Idler* pIdler) { m_pGraphicsOwner = pIdler; }
    CRZ5Idler* GetGraphicsOwner() const { return m_pGraphicsOwner; }
    // The map pixel under a screen position of the map's view, wrapped once
    // around the map; (0, 0) without a graphics owner or off the map.
    CPixel GetPixelFromPosition(CVector2<float> const& Screen) const;
    // The ground point (x, 0, z) under a screen position, wrapped once around
    // the map; (0, 0, 0) without a graphics owner.
    CVector3<float> GetCoordinatesFromMouse(CVector2<float> const& Screen) const;
    int32_t GetNumberOfTemplates() const { return static_cast<int32_t>(m_Templates.size()); }
    // Null for an id outside the map.
    CProvinceTemplate* GetTemplate(int32_t nID) const;

    // Province id with the colour, 0 when none.
    int32_t GetProvinceFromColor(int32_t r, int32_t g, int32_t b) const;
    // Province id under the pixel; -1 for black, white and pixels outside the map.
    int32_t GetProvinceID(int32_t x, int32_t y) const;
    // The template owning the pixel; null for none and outside the map.
    CProvinceTemplate* GetProvinceTemplate(CPixel const& Pixel) const;
    CTerrain const* GetTerrain(CPixel const& Pixel) const;
    CTerrain const* GetTerrain(CString const& Tag) const;
    // 0 to 255; 255 outside the map.
    int32_t GetRiver(CPixel const& Pixel) const;
    float GetTopology(CPixel const& Pixel) const;
    float GetTopology(float x, float y) const;
    // 0 to 4.
    int32_t GetTreeDensity(CPixel const& Pixel) const;
    CFixedPoint GetDistance(int32_t nA, int32_t nB) const;
    CFixedPoint GetNavalDistance(int32_t nA, int32_t nB) const;
    int32_t GetNavalCount() const { return m_nNavalCount; }
    std::vector<float> const& GetNavalDistances() const { return m_NavalDistances; }
    // Pixels of the rectangle (right and bottom exclusive) whose terrain byte is 255.
    std::vector<CPixel> GetPTI(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom) const;
    std::vector<CTerrain const*> GetTerrainList() const;
    int32_t GetNumberOfTerrains() const { return static_cast<int32_t>(GetTerrainList().size()); }
    int32_t GetNumberOfTerrainColors() const { return TERRAIN_COLOURS; }
    CTree const* GetTree(CString const& Name) const;
    std::vector<CTree const*> GetTreeList() const;
    CContinent* GetContinent(CString const& Tag) const;
    // The continent of the province, null for none.
    CContinent* GetProvinceContinent(int32_t nID) const;
    CBitmap const* GetProvinceBitmap() const { return m_pProvinceBitmap.get(); }
    CBitmap const* GetRiverBitmap() const { return m_pRiverBitmap.get(); }
    CBitmap const* GetTerrainBitmap() const { return m_pTerrainBitmap.get(); }
    CBitmap const* GetTopologyBitmap() const { return m_pTopologyBitmap.get(); }

    // The resolved path of a file of the map folder.
    CString GetCorrectPath(CString const& Name) const;
    CString const& GetMapFolder() const { return m_MapFolder; }
    CString const& GetCacheFolder() const { return m_CacheFolder; }
    // Files the neighbour paths and naval distances depend on, and the files the time file sums.
    std::vector<CString> GetDependencies() const;
    std::vector<CString> GetMapFilenames() const;
    // True when the time file is missing, a dependency is missing, or one is newer than the time file.
    bool GetNeedsUpdate() const;
    // Writes the sum of the map files' bytes to the time file; false when it cannot be written.
    bool CreateTimeFile() const;
    CString GetTimeFilePath() const;
    CString GetNavalDistanceFilePath() const;
    CString GetPathFilePath(int32_t nID) const;
    // The positions file the definition names, inside the map folder.
    CString const& GetPositionsPath() const { return m_PositionsPath; }
    // The positions of every province back to the positions file (or another file).
    bool WritePositions(CString const& Path) const;
    void ReAlignPixels();
    void CleanupLoadTime();

    // How the last load went: searches run and caches read or rejected.
    struct SLoadStatistics
    {
        int32_t m_nPathSearches = 0;
        int32_t m_nPathFilesRead = 0;
        int32_t m_nPathFilesRejected = 0;
        int32_t m_nSeaSearches = 0;
        bool m_bNavalTableRead = false;
        bool m_bNavalTableRejected = false;
    };
    SLoadStatistics const& GetLoadStatistics() const { return m_Statistics; }

    // The map's part of the game digest: every value the simulation reads from it.
    uint64_t HashInto(uint64_t nHash) const;

private:
    void ReadDefinition(CString const& Path);
    void GenerateColorSpace();
    std::unique_ptr<CBitmap> ReadBitmap(CString const& Path, int32_t nBits, char const* pKey) const;
    void CheckBitmapSizes() const;
    void SetupTreeDefinition();
    void SetupTerrainDefinition();
    void SetupContinentDefinition();
    void CheckTerrainBitmap() const;
    void CreateTemplates();
    void GenerateBoundingBoxes();
    void CalculateAdjacencies();
    void InitStraits();
    void CalculateCoastal();
    void ApplyContinents();
    void ReadPositions();
    void ReadPositionStatements(std::vector<SMapStatement> const& Statements);
    void ApplyPosition(CProvinceTemplate& Template, SMapStatement const& Statement);
    void ReadClimate();
    void CalculateNeighborPaths(CProvinceTemplate& Template, bool bRecalculate);
    bool ReadPathFile(CProvinceTemplate& Template) const;
    void WritePathFile(CProvinceTemplate const& Template) const;
    void SearchPath(CProvinceTemplate& Template, int32_t nAdjacency);
    void CalculatePathCosts(CProvinceTemplate& Template);
    // Which bodies of open sea each province steps into and is stepped into from: two provinces that share none and
    // are not neighbours have no sea path, so their search is never run.
    struct SSeaReach
    {
        std::vector<std::vector<int32_t>> m_Out;
        std::vector<std::vector<int32_t>> m_Into;
        bool MayJoin(CProvinceTemplate const& From, int32_t nTo) const;
    };
    SSeaReach FindSeaReach() const;
    void CalcNavalDistances();
    bool ReadNavalDistances();
    void WriteNavalDistances() const;
    CPixel StartOfPath(CProvinceTemplate const& From, CProvinceTemplate const& To) const;
    size_t PixelIndex(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x); }
    bool IsInside(CPixel const& Pixel) const { return Pixel.x >= 0 && Pixel.y >= 0 && Pixel.x < m_nWidth && Pixel.y < m_nHeight; }

    bool m_bNeedsUpdate = false;
    CRZ5Idler* m_pGraphicsOwner = nullptr;
    std::array<std::vector<int32_t>, COLOUR_BUCKETS> m_Buckets;
    CString m_MapFolder;
    CString m_CacheFolder;
    CString m_DefinitionPath;
    CString m_AdjacenciesPath;
    CString m_PositionsPath;
    CString m_ProvincesPath;
    CString m_TerrainPath;
    CString m_TopologyPath;
    CString m_RiversPath;
    CString m_ClimatePath;
    CString m_DefinitionsPath;
    CString m_TerrainDefinitionPath;
    CString m_ContinentPath;
    CString m_TreeDefinitionPath;
    std::unique_ptr<CBitmap> m_pProvinceBitmap;
    std::unique_ptr<CBitmap> m_pTerrainBitmap;
    std::unique_ptr<CBitmap> m_pTopologyBitmap;
    std::unique_ptr<CBitmap> m_pRiverBitmap;
    std::vector<uint32_t> m_Colours;
    std::vector<std::unique_ptr<CTree>> m_Trees;
    int32_t m_nSeaStart = 0;
    int32_t m_nMaxProvinces = 0;
    bool m_bHasMaxProvinces = false;
    bool m_bHasSeaStart = false;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CArray<CProvince*> m_Provinces;
    std::vector<std::unique_ptr<CProvince>> m_OwnedProvinces;
    std::array<CTerrain const*, TERRAIN_COLOURS> m_TerrainByIndex{};
    std::vector<std::unique_ptr<CTerrain>> m_Terrains;
    std::vector<std::unique_ptr<CContinent>> m_Continents;
    std::vector<CContinent*> m_ProvinceContinents;
    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    // The id of the province owning each pixel, -1 for none.
    std::vector<int32_t> m_PixelOwner;
    int32_t m_nNavalCount = 0;
    std::vector<float> m_NavalDistances;
    // Pixel search scratch: marks and the pixels marked, to clear only those.
    std::vector<uint8_t> m_Visited;
    std::vector<uint32_t> m_VisitedList;
    SLoadStatistics m_Statistics;

    static std::unique_ptr<CMap> _pInstance;
};
