// CProvinceManager: the hub of the world map's geometry; loading turns the map into quads of terrain, coasts, scenery and rivers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/text.h"
#include "game/map/mappixel.h"
#include "graphics/render/lostdeviceinterface.h"
#include "views/map/beachmanager.h"
#include "views/map/bordermanager.h"
#include "views/map/coastbuilder.h"
#include "views/map/mapgrid.h"
#include "views/map/maprefresh.h"
#include "views/map/provinceinterface.h"
#include "views/map/rivermanager.h"
#include "views/map/trianglemesh.h"
#include "views/map/viewstexturemanager.h"

class CGraphicsObject;
class CMap;
class CPrimitivesContainer;
class CRZ5MapCache;
struct ID3DXEffect;

// The terrain vertex: position relative to the quad centre, the grid normal,
// the terrain alpha atlas cell and the province colour code.
struct SProvinceVertex
{
    float x, y, z;
    float nx, ny, nz;
    float au, av;
    float pu, pv;
};
static_assert(sizeof(SProvinceVertex) == 40);

// A pixel's corners take its cell of the terrain alpha atlas (4 x 4 cells of
// 16 texels) half a texel inside the cell's edges: filtering then never mixes
// the next cell's edge into the pixel's, which drew a faint grid along the
// map's pixels.
constexpr float ALPHA_CELL_INSET = 0.5f / 64.0f;

// The pixels of one province showing one terrain type inside one quad.
struct STerrainPoint
{
    enum PIXEL_TYPE : int32_t
    {
        WHOLE = 0,
        NORTH_WEST = 1,
        NORTH_EAST = 2,
        SOUTH_WEST = 3,
        SOUTH_EAST = 4,
    };
    std::vector<CPixel> Pixels;
    std::vector<std::array<float, 3>> Positions;
    std::vector<uint32_t> Masks;
    std::array<float, 3> Offset{};
    int32_t nProvince = 0;
    std::vector<PIXEL_TYPE> PixelTypes;
};

// A map object placed in a quad: its kind and its placement (turn about the
// vertical axis, then translation relative to the quad centre), row-major.
struct SOneMapObject
{
    int32_t nKind = 0;
    std::array<float, 16> Placement{};
};

// The map object vertex: position, normal and one texture coordinate pair.
struct SMapObjectVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SMapObjectVertex) == 32);

struct STreeVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(STreeVertex) == 20);

struct STreeQuad
{
    int32_t nQuad = -1;
    std::vector<int32_t> FirstVertex;
    std::vector<int32_t> VertexCount;
};

// One 50 × 50 block of the map.
struct SProvincesQuad
{
    SProvincesQuad();
    ~SProvincesQuad();
    SProvincesQuad(SProvincesQuad&&) noexcept;
    SProvincesQuad& operator=(SProvincesQuad&&) noexcept;

    std::vector<CProvinceInterface*> Provinces;
    std::vector<std::unique_ptr<CPrimitivesContainer>> ProvinceIndices;
    std::array<int32_t, 60> ProvinceIds{};
    bool bVisible = false;
    std::array<float, 16> AbsoluteMatrix{};
    std::vector<std::unique_ptr<CPrimitivesContainer>> pTerrainIndices;
    // The same terrain per type as each level draws it (0, 1, 2), over the same vertices.
    std::array<std::vector<std::unique_ptr<CPrimitivesContainer>>, TERRAIN_LEVELS> CoarseTerrainIndices;
    std::unique_ptr<CPrimitivesContainer> Terrain;
    std::unique_ptr<CPrimitivesContainer> BorderIndices;
    std::unique_ptr<CPrimitivesContainer> Beach;
    std::unique_ptr<CPrimitivesContainer> Items;
    std::vector<SOneMapObject> MapObjects;
    std::map<int32_t, int32_t> TreeProvinces;
    std::vector<std::vector<std::vector<std::array<float, 3>>>> TreePositions;
    std::vector<std::vector<std::vector<int32_t>>> TreeSizes;
    int32_t nTrees = 0;
    std::vector<int32_t> NeighbourQuads;

    // What was built, as arrays: kept while there is no device to hold it.
    std::vector<SProvinceVertex> TerrainVertices;
    std::vector<std::vector<uint32_t>> TerrainIndexLists;
    std::array<std::vector<std::vector<uint32_t>>, TERRAIN_LEVELS> CoarseTerrainIndexLists;
    std::vector<std::vector<uint16_t>> ProvinceIndexLists;
    std::vector<uint16_t> BorderIndexList;
    std::vector<SCoastVertex> BeachVertices;
    std::vector<uint32_t> BeachIndices;
    std::vector<std::array<float, 3>> ItemVertices;
    std::vector<int32_t> ItemIndices;
    // Counts, whatever holds the geometry.
    int32_t nTerrainVertices = 0;
    int32_t nTerrainIndices = 0;
    int32_t nBeachVertices = 0;
    int32_t nBeachIndices = 0;
};

// The terrain of one quad as arrays, before it goes to the device.
struct SQuadTerrain
{
    std::vector<SProvinceVertex> Vertices;
    std::vector<std::vector<uint32_t>> TerrainIndices;
    std::vector<std::vector<uint16_t>> ProvinceIndices;
    std::array<int32_t, 60> ProvinceIds{};
    std::vector<uint16_t> BorderIndices;
    SBeachPieces Pieces;
    std::vector<SWavePiece> Waves;
    // Provinces of the quad marked coastal by this build.
    std::vector<int32_t> Coastal;
};

class CProvinceManager : public CLostDeviceInterface
{
public:
    static constexpr int32_t QUAD_SIZE = 50;
    static constexpr int32_t MAX_QUAD_PROVINCES = 60;
    static constexpr int32_t MAX_SLOT_INDICES = 20000;
    static constexpr int32_t MAX_BORDER_INDICES = 20000;
    static constexpr int32_t MAX_QUAD_PIXELS = 16384;
    static constexpr int32_t MAX_MAP_WIDTH = 2000;
    static constexpr int32_t MAX_MAP_HEIGHT = 1000;
    static constexpr int32_t MAX_PROVINCE_IDS = 4096;
    static constexpr uint32_t SCENERY_SEED = 42;
    static constexpr int32_t TREE_SHAPES = 100;
    static constexpr int32_t TREE_SLOTS = 16;
    static constexpr char const* PROVINCE_TYPE_NAME = "Provinces";
    static constexpr char const* PROVINCE_WATER_TYPE_NAME = "ProvinceWater";

    // Null graphics (or graphics without a device) builds everything as
    // arrays and puts nothing on a device.
    explicit CProvinceManager(CGraphicsObject* pGraphics);
    ~CProvinceManager() override;
    CProvinceManager(CProvinceManager const&) = delete;
    CProvinceManager& operator=(CProvinceManager const&) = delete;

    // Whether the map view can draw a map of this size and province count;
    // when not, says so in one logged line.
    static bool CanDrawMap(int32_t nWidth, int32_t nHeight, int32_t nProvinceIds);
    // Builds everything from the map; false (nothing built) for a map beyond
    // what the view draws, and the game goes on without a map view.
    bool Load(CMap const& Map);
    // The same from a prepared grid (the geometry cache already read into it).
    bool LoadGrid(CMapGrid Grid);

    // The hook that shows the loading texts (text, next loading screen).
    void SetLoadTextHandler(std::function<void(CString const&, bool)> Handler) { m_LoadText = std::move(Handler); }

    void CreateProvinces();
    void AddProvince(std::unique_ptr<CProvinceInterface> pRecord);
    void RemoveAllProvinces();
    void CreateMeshes();
    // The terrain of one quad from the given provinces (ids), as arrays.
    SQuadTerrain BuildQuadTerrain(int32_t nQuad, std::vector<int32_t> const& Provinces) const;
    void CreatePTI(int32_t nQuad);
    void CreateMapObjects(int32_t nQuad);
    void CreateTrees(int32_t nQuad);
    void CreateProvinceTrees();
    void CreateProvinceTreesGfxData();
    void ReleaseProvinceTreesGfxData();

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Null for an id without a record (and outside the list).
    CProvinceInterface* GetProvince(int32_t nID) const;
    std::vector<std::unique_ptr<CProvinceInterface>> const& GetProvinces() const { return m_Provinces; }
    int32_t GetQuadsX() const { return m_nQuadsX; }
    int32_t GetQuadsY() const { return m_nQuadsY; }

    // Applies game-state changes (the map update flags) for the province ids:
    // winter to the lookup textures, owners, fog and discovery to the borders.
    // Ids naming no province are skipped with a logged line. Returns the areas
    // refreshed.
    SMapRefresh UpdateMap(uint32_t nFlags, std::deque<int> const& Provinces);
    // The records' colours changed: the lookup textures redraw.
    void UpdateColorTexture();
    // Null until a map was loaded with Load (and for a map without borders).
    CBorderManager* GetBorderManager() const { return m_pBorders.get(); }
    CViewsTextureManager* GetViewsTextureManager() const { return m_pViewsTextures.get(); }
    std::vector<SProvincesQuad> const& GetQuads() const { return m_Quads; }
    // The frame update writes the blocks' flags and matrices.
    std::vector<SProvincesQuad>& AccessQuads() { return m_Quads; }
    CGraphicsObject* GetGraphics() const { return m_pGraphics; }
    // An empty quad for an index outside the map.
    SProvincesQuad const& GetQuad(int32_t n) const;
    CMapGrid const& GetGrid() const { return m_Grid; }
    CBeachManager* GetBeachManager() const { return m_pBeachManager.get(); }
    CRiverManager* GetRiverManager() const { return m_pRiverManager.get(); }
    int32_t GetMaxTreesPerQuad() const { return m_nMaxTreesPerQuad; }
    std::vector<STreeVertex> const& GetTreeShapes() const { return m_TreeShapes; }
    std::vector<CString> const& GetMapObjectNames() const { return m_MapObjectNames; }
    // One mesh per map object name; null for a name without a model.
    std::vector<std::unique_ptr<CPrimitivesContainer>> const& GetMapObjectMeshes() const { return m_MapObjectMeshes; }
    std::vector<int32_t> const& GetTerrainOfColor() const { return m_TerrainOfColor; }
    std::vector<STreeQuad> const& GetTreeSlots() const { return m_TreeSlots; }
    int32_t GetTreeIndexCount() const { return m_nTreeIndices; }
    // The device buffers of the tree slots and their shared indices (null without them).
    CPrimitivesContainer* GetTreeSlotBuffer(int32_t nSlot) const
    {
        return nSlot >= 0 && static_cast<size_t>(nSlot) < m_TreeSlotVertices.size() ? m_TreeSlotVertices[static_cast<size_t>(nSlot)].get() : nullptr;
    }
    CPrimitivesContainer const* GetTreeIndices() const { return m_pTreeIndices.get(); }
    // Texture slots of the tree types (-1 without a texture).
    std::vector<int32_t> const& GetTreeTextures() const { return m_TreeTextures; }
    // A hash of every placed map object, tree and tree shape, in build order.
    uint64_t GetSceneryHash() const;
    bool IsLoaded() const { return m_bLoaded; }
    ID3DXEffect* GetTerrainEffect() const { return m_pTerrainEffect; }
    ID3DXEffect* GetMapObjectEffect() const { return m_pMapObjectEffect; }
    ID3DXEffect* GetWaterEffect() const { return m_pWaterEffect; }
    // Texture slots of the terrain types, in terrain order (-1 without a texture), and of the map objects.
    std::vector<int32_t> const& GetTerrainTextures() const { return m_TerrainTextures; }
    int32_t GetMapObjectsTexture() const { return m_nMapObjectsTexture; }
    CString const& GetBorderTechnique() const { return m_BorderTechnique; }
    std::vector<int32_t> const& GetBorderTextures() const { return m_BorderTextures; }
    // What the last load built: terrain vertices and indices of all kinds, and device bytes.
    struct SLoadFigures
    {
        int64_t nVertices = 0;
        int64_t nIndices = 0;
        int64_t nBytes = 0;
        int64_t nTerrainVertices = 0;
        int64_t nCoastVertices = 0;
    };
    SLoadFigures GetLoadFigures() const;

private:
    bool HasDevice() const;
    void ShowLoadText(CString const& Key, CString const& Suffix, bool bNextScreen);
    void LoadMapObjectKinds();
    // The map's effects, its border textures and its terrain textures (with a device).
    void LoadEffectsAndBorderTextures();
    std::unique_ptr<CPrimitivesContainer> LoadMapObjectMesh(CString const& Name) const;
    void UploadQuad(SProvincesQuad& Quad, SQuadTerrain& Built);
    void WeldItems(std::vector<std::array<float, 3>>& Vertices, std::vector<int32_t>& Indices) const;
    // The quad's 50 × 50 block, cut at the map's right and bottom edges.
    void QuadRectangle(int32_t nQuad, int32_t& nLeft, int32_t& nTop, int32_t& nRight, int32_t& nBottom,
                       int32_t& nCentreX, int32_t& nCentreY) const;

    CGraphicsObject* m_pGraphics;
    CMapGrid m_Grid;
    std::vector<std::unique_ptr<CProvinceInterface>> m_Provinces;
    std::deque<int32_t> m_VisibleQuads;
    int32_t m_nTerrains = 0;
    std::vector<int32_t> m_TerrainTextures;
    std::vector<int32_t> m_TerrainOfColor;
    int32_t m_nTreeTypes = 0;
    std::vector<int32_t> m_TreeTextures;
    std::map<CString, int32_t> m_TreeIndex;
    int32_t m_nMapObjectKinds = 0;
    int32_t m_nMapObjectsTexture = -1;
    std::vector<CString> m_MapObjectNames;
    std::map<CString, int32_t> m_MapObjectIndex;
    std::vector<std::unique_ptr<CPrimitivesContainer>> m_MapObjectMeshes;
    int32_t m_nMaxTreesPerQuad = 0;
    std::vector<STreeVertex> m_TreeShapes;
    int32_t m_nTreeShapes = 0;
    int32_t m_nTreeSlots = 0;
    std::vector<STreeQuad> m_TreeSlots;
    std::vector<std::unique_ptr<CPrimitivesContainer>> m_TreeSlotVertices;
    std::unique_ptr<CPrimitivesContainer> m_pTreeIndices;
    int32_t m_nTreeIndices = 0;
    int32_t m_nQuadsX = 0;
    int32_t m_nQuadsY = 0;
    int32_t m_nQuadWidth = QUAD_SIZE;
    int32_t m_nQuadHeight = QUAD_SIZE;
    std::vector<SProvincesQuad> m_Quads;
    std::unique_ptr<CBeachManager> m_pBeachManager;
    CMap const* m_pMap = nullptr;
    // Entry i: the record of province i, or null.
    std::vector<CProvinceInterface*> m_RecordList;
    std::unique_ptr<CBorderManager> m_pBorders;
    std::unique_ptr<CViewsTextureManager> m_pViewsTextures;
    std::unique_ptr<CRiverManager> m_pRiverManager;
    std::unique_ptr<CSimpleRandom> m_pRandom;
    std::vector<int32_t> m_OwnTextures;
    std::vector<int32_t> m_BorderTextures;
    ID3DXEffect* m_pTerrainEffect = nullptr;
    ID3DXEffect* m_pMapObjectEffect = nullptr;
    ID3DXEffect* m_pWaterEffect = nullptr;
    CString m_BorderTechnique;
    std::function<void(CString const&, bool)> m_LoadText;
    bool m_bLoaded = false;
};
