// CProvinceManager: loading the world map: provinces, quads, terrain, coasts, scenery and rivers.
#include "views/map/provincemanager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "game/map/provincetemplate.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/models/vqxareader.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/mesh.h"
#include "views/map/mapbuffers.h"
#include "views/map/provincetypes.h"
#include "views/map/rz5graphics.h"
#include "views/map/trianglemesh.h"
#include "views/map/mapfiles.h"

namespace
{
// Vertex formats for the three kinds of buffer filled here: terrain vertices carry a position, a
// normal and two texture coordinate sets, coast and map-object vertices carry one set, and tree
// vertices have no normal.
constexpr uint32_t PROVINCE_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
constexpr uint32_t COAST_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr uint32_t TREE_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr float SCENERY_PI = 3.1415927f;

// Wall-clock seconds since Start, read from the monotonic clock so the timing lines logged during
// loading cannot go negative when the system clock changes.
double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// One FNV-1a step per byte: each byte is XORed into the running value, which is then multiplied by
// the 64-bit FNV prime. GetSceneryHash starts h from the FNV offset basis and feeds everything
// through here.
void Hash(uint64_t& h, void const* p, size_t n)
{
    auto const* b = static_cast<uint8_t const*>(p);
    for (size_t i = 0; i < n; ++i)
    {
        h = (h ^ b[i]) * 1099511628211ULL;
    }
}

// Hashes the object's raw bytes, so any padding inside T is hashed as well and two floats that
// compare equal but differ in bits give different results.
template <typename T>
void HashValue(uint64_t& h, T const& v)
{
    Hash(h, &v, sizeof(v));
}
} // namespace

// The quad owns its GPU containers through unique_ptr, and user-declared move operations suppress
// the implicit copy, so quads can only be moved. That is enough for m_Quads to be cleared and
// resized.
SProvincesQuad::SProvincesQuad() = default;
SProvincesQuad::~SProvincesQuad() = default;
SProvincesQuad::SProvincesQuad(SProvincesQuad&&) noexcept = default;
SProvincesQuad& SProvincesQuad::operator=(SProvincesQuad&&) noexcept = default;

// Slot 0 of m_Provinces is left empty so every later record sits at the index equal to its
// province id. The load-text callback is set only when the graphics object is the game graphics,
// so ShowLoadText does nothing in any other host. The random generator is seeded once here, and
// every scenery draw after that comes from this one stream.
CProvinceManager::CProvinceManager(CGraphicsObject* pGraphics)
    : m_pGraphics(pGraphics)
{
    if (m_pGraphics != nullptr)
    {
        // Registering here lets the graphics object call OnLostDevice and OnResetDevice, which
        // free and rebuild the tree vertex buffers. The destructor unregisters before anything is
        // freed.
        m_pGraphics->AddLostDeviceInterface(this);
    }
    m_Provinces.emplace_back();
    // The game graphics shows the loading texts as whole frames over the loading screen.
    if (auto* const pGame = dynamic_cast<CRZ5Graphics*>(m_pGraphics); pGame != nullptr)
    {
        m_LoadText = [pGame](CString const& Text, bool bNextScreen) { pGame->ShowLoadText(Text, true, bNextScreen); };
    }
    m_pRandom = std::make_unique<CSimpleRandom>();
    m_pRandom->Seed(SCENERY_SEED);
}

// Texture handles go back to the handler only while the graphics object exists, and negative
// handles are skipped. Records are dropped last through RemoveAllProvinces, which also empties the
// texture manager's list first.
CProvinceManager::~CProvinceManager()
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
        for (int32_t const nTexture : m_OwnTextures)
        {
            if (nTexture >= 0)
            {
                m_pGraphics->GetTextureHandler().RemoveTexture(nTexture);
            }
        }
    }
    RemoveAllProvinces();
}

bool CProvinceManager::HasDevice() const
{
    return m_pGraphics != nullptr && m_pGraphics->HasDevice();
}

// Accepts only a map with a positive width and height that fits in MAX_MAP_WIDTH by MAX_MAP_HEIGHT
// and has at most MAX_PROVINCE_IDS ids. Anything else is logged and refused, and the caller then
// runs without a map view. The id count has an upper limit only.
bool CProvinceManager::CanDrawMap(int32_t nWidth, int32_t nHeight, int32_t nProvinceIds)
{
    if (nWidth > 0 && nHeight > 0 && nWidth <= MAX_MAP_WIDTH && nHeight <= MAX_MAP_HEIGHT && nProvinceIds <= MAX_PROVINCE_IDS)
    {
        return true;
    }
    Log(__FILE__, __LINE__, LOG_KEY_ERROR)
        << "The map of " << nWidth << " x " << nHeight << " pixels and " << nProvinceIds
        << " province ids is beyond what the map view draws (" << MAX_MAP_WIDTH << " x " << MAX_MAP_HEIGHT << ", "
        << MAX_PROVINCE_IDS << " province ids); the game goes on without a map view.";
    return false;
}

// Loads in a fixed order: size check, then the grid build through LoadGrid, then the record list,
// province textures and borders. m_pMap is set only after LoadGrid succeeds, so a refused map
// leaves the manager without a map pointer. The cache feeds both the grid and the border input.
bool CProvinceManager::Load(CMap const& Map)
{
    if (!CanDrawMap(Map.GetWidth(), Map.GetHeight(), Map.GetMaxNumberOfProvinces()))
    {
        return false;
    }
    CRZ5MapCache const Cache(Map);
    if (!LoadGrid(CMapGrid::FromMap(Map, Cache)))
    {
        return false;
    }
    m_pMap = &Map;
    // m_RecordList mirrors m_Provinces index for index, with null at 0 and at every empty record.
    // The texture manager keeps a pointer to this member, so the list must stay at this address
    // while the manager lives.
    m_RecordList.assign(m_Provinces.size(), nullptr);
    for (size_t i = 1; i < m_Provinces.size(); ++i)
    {
        m_RecordList[i] = m_Provinces[i].get();
    }
    m_pViewsTextures = std::make_unique<CViewsTextureManager>(m_pGraphics, &m_RecordList);
    m_pViewsTextures->Update(m_RecordList);
    m_pBorders = std::make_unique<CBorderManager>(m_pGraphics, SBorderCellInput::FromMap(Map, Cache));
    return true;
}

// Winter textures are swapped first. The changed province ids are then turned into refresh
// rectangles through their template bounding boxes, and borders are rebuilt only for owner, fog or
// discovery changes.
SMapRefresh CProvinceManager::UpdateMap(uint32_t nFlags, std::deque<int> const& Provinces)
{
    if ((nFlags & MAP_UPDATE_WINTER) != 0 && m_pViewsTextures != nullptr)
    {
        m_pViewsTextures->UpdateWinter();
    }
    CMap const* pMap = m_pMap;
    // Returns false for id 0, for ids at or past the map's province count and for ids with no
    // template, which MapRefreshRectangles then counts as skipped. The map pointer is captured by
    // value, so the lambda never touches this.
    auto Box = [pMap](int32_t nID, CRect<int>& Area) {
        if (pMap == nullptr || nID <= 0 || nID >= pMap->GetMaxNumberOfProvinces())
        {
            return false;
        }
        CProvinceTemplate const* pTemplate = pMap->GetTemplate(nID);
        if (pTemplate == nullptr)
        {
            return false;
        }
        Area = pTemplate->GetBoundingBox();
        return true;
    };
    SMapRefresh Refresh = MapRefreshRectangles(Provinces, m_Grid.GetWidth(), m_Grid.GetHeight(), Box);
    if (Refresh.nSkipped > 0)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR)
            << "The map update named " << Refresh.nSkipped << " province id(s) the map does not hold; they were skipped.";
    }
    if ((nFlags & (MAP_UPDATE_OWNER | MAP_UPDATE_FOG | MAP_UPDATE_DISCOVERY)) != 0 && m_pBorders != nullptr &&
        m_pBorders->HasBorders())
    {
        // The border input is refreshed from the current map before UpdateBorders, so the rebuilt
        // borders see the new owners. Before Load succeeds m_pMap is null and the old input is
        // reused.
        if (m_pMap != nullptr)
        {
            m_pBorders->AccessInput().RefreshProvinces(*m_pMap);
        }
        m_pBorders->UpdateBorders(nFlags, Refresh.Rects, Refresh.bFull);
    }
    return Refresh;
}

void CProvinceManager::UpdateColorTexture()
{
    if (m_pViewsTextures != nullptr)
    {
        m_pViewsTextures->Update(m_RecordList);
    }
}

// Looks up the localized text for Key and appends Suffix unchanged, which is how the province
// counter is added to the CREATING_PROVINCE line.
void CProvinceManager::ShowLoadText(CString const& Key, CString const& Suffix, bool bNextScreen)
{
    if (!m_LoadText)
    {
        return;
    }
    CString Text = CCreateText(__FILE__, __LINE__)(Key).GetString();
    m_LoadText(Text + Suffix, bNextScreen);
}

// Works only once per manager: after a success m_bLoaded refuses every later grid. The steps
// depend on each other in order. Provinces must exist before CreateMeshes sorts them into quads.
// The beach manager must exist before CreateMeshes adds waves. Trees need the quads that
// CreateMeshes builds. Reordering the mesh and tree steps also changes which random numbers go to
// map objects, trees and tree shapes, and so changes GetSceneryHash.
bool CProvinceManager::LoadGrid(CMapGrid Grid)
{
    if (m_bLoaded || !CanDrawMap(Grid.GetWidth(), Grid.GetHeight(), static_cast<int32_t>(Grid.GetProvinces().size())))
    {
        return false;
    }
    m_Grid = std::move(Grid);
    auto const Start = std::chrono::steady_clock::now();
    Log(__FILE__, __LINE__, LOG_KEY_MEMORY) << "     --------------------======================------------------";
    m_nQuadWidth = QUAD_SIZE;
    m_nQuadHeight = QUAD_SIZE;
    // One quad more than the whole-quad count in each direction covers the ragged edge. A width of
    // 130 with a QUAD_SIZE of 64 gives 3 columns, the last 2 pixels wide. An exact multiple such
    // as 128 also gives 3, and the last column then holds no pixels.
    m_nQuadsX = m_Grid.GetWidth() / QUAD_SIZE + 1;
    m_nQuadsY = m_Grid.GetHeight() / QUAD_SIZE + 1;
    m_nTerrains = static_cast<int32_t>(m_Grid.GetTerrains().size());
    m_nTreeTypes = static_cast<int32_t>(m_Grid.GetTrees().size());
    LoadEffectsAndBorderTextures();
    m_pBeachManager = std::make_unique<CBeachManager>(m_pGraphics, QUAD_SIZE, QUAD_SIZE, m_nQuadsX, m_nQuadsY);

    Log(__FILE__, __LINE__, LOG_KEY_SETUP) << "Creating province collision data.";
    auto Step = std::chrono::steady_clock::now();
    CreateProvinces();
    Log(__FILE__, __LINE__, LOG_KEY_SETUP) << "Finished creating province collision data.";
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Province collision meshes <" << SecondsSince(Step) << ">";

    ShowLoadText("CREATING_THE_WORLD", "", true);
    Step = std::chrono::steady_clock::now();
    CreateMeshes();
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Creating the world <" << SecondsSince(Step) << ">";

    ShowLoadText("CREATING_TREES", "", false);
    Step = std::chrono::steady_clock::now();
    CreateProvinceTrees();
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Creating trees <" << SecondsSince(Step) << ">";

    ShowLoadText("CREATING_RIVERS", "", false);
    Step = std::chrono::steady_clock::now();
    m_pRiverManager = std::make_unique<CRiverManager>(m_Grid, m_pGraphics);
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Creating rivers <" << SecondsSince(Step) << ">";

    ShowLoadText("MAP_PROPERLY_INIT", "", false);
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Creating the map <" << SecondsSince(Start) << ">";
    m_bLoaded = true;
    return true;
}

// Does nothing without a device, so the effect pointers and texture lists stay as they were. Every
// texture loaded here is recorded in m_OwnTextures so the destructor can return it.
void CProvinceManager::LoadEffectsAndBorderTextures()
{
    if (!HasDevice())
    {
        return;
    }
    CEffectHandler& Effects = m_pGraphics->GetEffectHandler();
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    m_pTerrainEffect = Effects.GetEffect(Effects.AddEffect(FindGraphicsFile("FX/terrain_2_0.fx"), "TerrainShader", pDevice));
    m_pMapObjectEffect = Effects.GetEffect(Effects.AddEffect(FindGraphicsFile("FX/mapobject.fx"), "MapObject", pDevice));
    m_pWaterEffect = Effects.GetEffect(Effects.AddEffect(FindGraphicsFile("FX/water.fx"), "WaterShader", pDevice));
    // No fragment-processing query exists on this platform: the border technique is always the full one.
    m_BorderTechnique = "TerrainShader_Border";
    // m_BorderTextures keeps the six border textures in this listed order, so code that reads the
    // list by position depends on it. The eight terrain textures after them are kept only in
    // m_OwnTextures.
    for (char const* pName : {"province_border.tga", "province_border_hard.tga", "country_border.tga",
                              "country_border_hard.tga", "diag_border.tga", "diag_border_hard.tga"})
    {
        int32_t const nTexture = m_pGraphics->GetTextureHandler().AddTexture(FindMapFile(CString("terrain/") + pName), true);
        m_BorderTextures.push_back(nTexture);
        m_OwnTextures.push_back(nTexture);
    }
    for (char const* pName : {"base.dds", "colormap.dds", "stripes.dds", "colormap_water.dds", "terrainalpha.tga",
                              "noise-2d.dds", "water_blur_20_pixels_tilable.dds", "water.dds"})
    {
        m_OwnTextures.push_back(m_pGraphics->GetTextureHandler().AddTexture(FindMapFile(CString("terrain/") + pName), true));
    }
}

// Builds one record per id from 1 up, in id order, so that AddProvince's push_back keeps id equal
// to index. A water province needs its info entry to carry the same id. A land province also needs
// at least one pixel offset. Every other id gets an empty slot.
void CProvinceManager::CreateProvinces()
{
    ShowLoadText("CREATING_PROVINCE", "", false);
    auto const& Infos = m_Grid.GetProvinces();
    // The types of the graphics definitions when they are there; the
    // objects stand without a type otherwise, since the map needs them.
    CProvinceType* pLandType = nullptr;
    CProvinceWaterType* pWaterType = nullptr;
    if (m_pGraphics != nullptr)
    {
        // dynamic_cast gives null when the named 3D type is missing or of another class. The
        // province objects are then built directly, so the collision data exists even without
        // graphics definitions.
        pLandType = dynamic_cast<CProvinceType*>(m_pGraphics->Get3dType(PROVINCE_TYPE_NAME));
        pWaterType = dynamic_cast<CProvinceWaterType*>(m_pGraphics->Get3dType(PROVINCE_WATER_TYPE_NAME));
    }
    for (int32_t n = 1; n < static_cast<int32_t>(Infos.size()); ++n)
    {
        CMapGrid::SProvinceInfo const& Info = Infos[static_cast<size_t>(n)];
        std::unique_ptr<CProvinceCollisionObject> pObject;
        if (Info.nID == n && !Info.bLand)
        {
            pObject = pWaterType != nullptr ? pWaterType->Instantiate(Info.Centre, n)
                                            : std::make_unique<CProvinceWaterObject>(m_pGraphics, Info.Centre, n);
        }
        else if (Info.nID == n && !Info.Offsets.empty())
        {
            pObject = pLandType != nullptr
                          ? pLandType->Instantiate(m_Grid, Info.Offsets, Info.Reference, n)
                          : std::make_unique<CProvinceObject>(m_pGraphics, m_Grid, Info.Offsets, Info.Reference, n);
        }
        if (pObject != nullptr)
        {
            // Each new object is activated but marked outside the frustum. The first culling pass
            // decides what is drawn, so nothing shows before then.
            pObject->Activate();
            pObject->SetInFrustum(false);
            auto pRecord = std::make_unique<CProvinceInterface>(n, Info.bLand, std::move(pObject));
            pRecord->m_nColour = Info.nColour;
            pRecord->SetColors(Info.nColour, 0);
            AddProvince(std::move(pRecord));
        }
        else
        {
            // A land province without pixels keeps its place, so that the
            // list stays indexed by id; every pass skips the empty record.
            m_Provinces.emplace_back();
        }
        // Refreshes the load text after every hundredth id, for example showing the key text
        // followed by " 300" when n reaches 300.
        if (n % 100 == 0)
        {
            ShowLoadText("CREATING_PROVINCE", CString(" ") + CString(n), false);
        }
    }
}

// Only appends. Id-to-index agreement holds solely because CreateProvinces calls this, or adds an
// empty slot, once per id in rising order.
void CProvinceManager::AddProvince(std::unique_ptr<CProvinceInterface> pRecord)
{
    m_Provinces.push_back(std::move(pRecord));
}

// The record list is emptied and handed to the texture manager before the records are destroyed,
// so the manager never sees pointers to freed records. Slot 0 is restored at the end so the
// indexing rule still holds for a later load.
void CProvinceManager::RemoveAllProvinces()
{
    m_RecordList.clear();
    if (m_pViewsTextures != nullptr)
    {
        m_pViewsTextures->Update(m_RecordList);
    }
    m_Provinces.clear();
    m_Provinces.emplace_back();
}

// Returns null for id 0, for negative or too-large ids and for ids whose slot stayed empty, so
// callers need only one null check.
CProvinceInterface* CProvinceManager::GetProvince(int32_t nID) const
{
    if (nID <= 0 || nID >= static_cast<int32_t>(m_Provinces.size()))
    {
        return nullptr;
    }
    return m_Provinces[static_cast<size_t>(nID)].get();
}

SProvincesQuad const& CProvinceManager::GetQuad(int32_t n) const
{
    // Out-of-range indices get a shared, function-static empty quad rather than an error, so
    // callers can read a quad's lists without checking the index first.
    static SProvincesQuad const None;
    if (n < 0 || static_cast<size_t>(n) >= m_Quads.size())
    {
        return None;
    }
    return m_Quads[static_cast<size_t>(n)];
}

// Quads are numbered row by row. With m_nQuadsX = 3, quad 4 is column 1, row 1, so its left and
// top edges are QUAD_SIZE each. Right and bottom are cut at the grid edge. The centre is always
// half a quad from the top-left corner, even for a cut edge quad, and every quad-local coordinate
// is measured from it.
void CProvinceManager::QuadRectangle(int32_t nQuad, int32_t& nLeft, int32_t& nTop, int32_t& nRight, int32_t& nBottom,
                                     int32_t& nCentreX, int32_t& nCentreY) const
{
    int32_t const nColumn = nQuad % m_nQuadsX;
    int32_t const nRow = nQuad / m_nQuadsX;
    nLeft = nColumn * QUAD_SIZE;
    nTop = nRow * QUAD_SIZE;
    nRight = std::min(nLeft + QUAD_SIZE, m_Grid.GetWidth());
    nBottom = std::min(nTop + QUAD_SIZE, m_Grid.GetHeight());
    nCentreX = nLeft + QUAD_SIZE / 2;
    nCentreY = nTop + QUAD_SIZE / 2;
}

// Gives each object name used by any terrain a kind number, in the order the names are first seen.
// The number is its position in m_MapObjectNames and in m_MapObjectMeshes, and a name that appears
// on several terrains is counted once. The shared object texture is loaded only if at least one
// kind exists and a device is present.
void CProvinceManager::LoadMapObjectKinds()
{
    for (CMapGrid::STerrainInfo const& Terrain : m_Grid.GetTerrains())
    {
        for (auto const& Object : Terrain.Objects)
        {
            if (m_MapObjectIndex.find(Object.Name) == m_MapObjectIndex.end())
            {
                m_MapObjectIndex[Object.Name] = m_nMapObjectKinds++;
                m_MapObjectNames.push_back(Object.Name);
            }
        }
    }
    if (m_nMapObjectKinds > 0 && HasDevice())
    {
        m_nMapObjectsTexture = m_pGraphics->GetTextureHandler().AddTexture(FindMapFile("terrain/mapobjects/map_objects.tga"), true);
        m_OwnTextures.push_back(m_nMapObjectsTexture);
    }
    for (CString const& Name : m_MapObjectNames)
    {
        m_MapObjectMeshes.push_back(LoadMapObjectMesh(Name));
    }
}

// Reads FLOATS_PER_VERTEX floats per vertex and uses floats 0 to 2, 4 to 6 and 7 to 8, skipping
// float 3. A trailing partial vertex is ignored. The result is null only when the model cannot be
// read or has no frames. Without a device an empty container is returned, so that kind still keeps
// its place in m_MapObjectMeshes.
std::unique_ptr<CPrimitivesContainer> CProvinceManager::LoadMapObjectMesh(CString const& Name) const
{
    // Frame 0 of the model: position (x mirrored), normal (x mirrored), texture (v flipped).
    CVqxaReader Reader;
    CString const Path = FindMapFile(CString("terrain/mapobjects/") + Name + ".vqxa");
    if (!Reader.ReadTextFile(Path) || Reader.GetFrames().empty())
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The map object " << Name << " has no model in " << Path
                                               << "; it is not drawn.";
        return nullptr;
    }
    CVqxaFrame const& Frame = *Reader.GetFrames()[0];
    std::vector<SMapObjectVertex> Vertices;
    CArray<float> const& Source = Frame.GetVertices();
    for (size_t v = 0; v + CVqxaFrame::FLOATS_PER_VERTEX <= Source.size(); v += CVqxaFrame::FLOATS_PER_VERTEX)
    {
        Vertices.push_back({-Source[v], Source[v + 1], Source[v + 2], -Source[v + 4], Source[v + 5], Source[v + 6],
                            Source[v + 7], 1.0f - Source[v + 8]});
    }
    std::vector<uint16_t> Indices(Frame.GetIndices().begin(), Frame.GetIndices().end());
    auto pMesh = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
    if (HasDevice())
    {
        FillVertices(*pMesh, m_pGraphics->GetDevice(), Vertices, COAST_VERTEX_FVF, false);
        FillIndices(*pMesh, m_pGraphics->GetDevice(), Indices);
    }
    return pMesh;
}

// Sets up per-terrain and per-tree textures, the map object kinds and one empty quad per block. It
// then sorts provinces into quads and builds each quad in turn: item mesh, map objects, terrain,
// waves, coastal marks and upload.
void CProvinceManager::CreateMeshes()
{
    // Terrain table: every palette index of a terrain maps to its list position.
    m_TerrainOfColor.assign(256, 0);
    // A terrain without its own texture, or a load without a device, stores -1, so
    // m_TerrainTextures always has exactly one entry per terrain. Palette entries past the terrain
    // count keep 0.
    for (int32_t k = 0; k < m_nTerrains; ++k)
    {
        m_TerrainOfColor[static_cast<size_t>(k)] = k;
        CMapGrid::STerrainInfo const& Terrain = m_Grid.GetTerrains()[static_cast<size_t>(k)];
        int32_t nTexture = -1;
        if (Terrain.bHasTexture && HasDevice())
        {
            nTexture = m_pGraphics->GetTextureHandler().AddTexture(FindMapFile(CString("terrain/") + Terrain.Tag + ".dds"), true);
            m_OwnTextures.push_back(nTexture);
        }
        m_TerrainTextures.push_back(nTexture);
    }
    for (int32_t t = 0; t < m_nTreeTypes; ++t)
    {
        CMapGrid::STreeInfo const& Tree = m_Grid.GetTrees()[static_cast<size_t>(t)];
        int32_t nTexture = -1;
        if (HasDevice())
        {
            nTexture = m_pGraphics->GetTextureHandler().AddTexture(FindMapFile(Tree.Texture), true);
            m_OwnTextures.push_back(nTexture);
        }
        m_TreeTextures.push_back(nTexture);
        m_TreeIndex[Tree.Name] = t;
    }
    LoadMapObjectKinds();

    int32_t const nQuads = m_nQuadsX * m_nQuadsY;
    m_Quads.clear();
    m_Quads.resize(static_cast<size_t>(nQuads));
    for (int32_t q = 0; q < nQuads; ++q)
    {
        SProvincesQuad& Quad = m_Quads[static_cast<size_t>(q)];
        int32_t const nColumn = q % m_nQuadsX;
        int32_t const nRow = q / m_nQuadsX;
        // Each quad's world matrix is the identity with a translation along x and z that depends
        // only on its column and row. The y offset is 0.
        Quad.AbsoluteMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, static_cast<float>(QUAD_SIZE * nColumn + 25), 0,
                               static_cast<float>(QUAD_SIZE * nRow + 25), 1};
        Quad.Terrain = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
        Quad.BorderIndices = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
        Quad.Beach = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
        Quad.Items = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
        for (int32_t k = 0; k < m_nTerrains; ++k)
        {
            Quad.pTerrainIndices.push_back(std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST));
        }
    }

    // Provinces into the quad of their origin pixel.
    std::vector<std::vector<int32_t>> QuadProvinces(static_cast<size_t>(nQuads));
    // A province belongs to the quad holding its origin pixel, clamped into the grid of quads when
    // the origin lies outside it. QuadProvinces[q] and m_Quads[q].Provinces are filled in the same
    // order, and BuildQuadTerrain and UploadQuad rely on that to line up per-province index lists.
    for (size_t n = 1; n < m_Provinces.size(); ++n)
    {
        CProvinceInterface* const pRecord = m_Provinces[n].get();
        if (pRecord == nullptr)
        {
            continue;
        }
        CPixel const Origo = pRecord->GetCollisionObject()->GetOrigo();
        int32_t const nColumn = std::clamp(Origo.x / QUAD_SIZE, 0, m_nQuadsX - 1);
        int32_t const nRow = std::clamp(Origo.y / QUAD_SIZE, 0, m_nQuadsY - 1);
        int32_t const q = nRow * m_nQuadsX + nColumn;
        QuadProvinces[static_cast<size_t>(q)].push_back(static_cast<int32_t>(n));
        m_Quads[static_cast<size_t>(q)].Provinces.push_back(pRecord);
        if (pRecord->IsLand())
        {
            CMapGrid::SProvinceInfo const& Info = m_Grid.GetProvinces()[n];
            // Left and right allow a 20-pixel margin before a neighbour quad is told about this
            // province. With column 2, a box left edge of 2 * QUAD_SIZE - 21 registers with quad q
            // - 1, but one of 2 * QUAD_SIZE - 20 does not. The quad listed is the one that holds
            // the province.
            if (Info.nBoxLeft < nColumn * QUAD_SIZE - 20 && nColumn > 0)
            {
                m_Quads[static_cast<size_t>(q - 1)].NeighbourQuads.push_back(q);
            }
            if (Info.nBoxRight > (nColumn + 1) * QUAD_SIZE + 20 && nColumn + 1 < m_nQuadsX)
            {
                m_Quads[static_cast<size_t>(q + 1)].NeighbourQuads.push_back(q);
            }
            // Above and below too: the culling window takes blocks by their
            // centres, so a province reaching out of its block's top or bottom
            // edge would otherwise vanish at the top or bottom of the view.
            if (Info.nBoxTop < nRow * QUAD_SIZE && nRow > 0)
            {
                m_Quads[static_cast<size_t>(q - m_nQuadsX)].NeighbourQuads.push_back(q);
            }
            if (Info.nBoxBottom > (nRow + 1) * QUAD_SIZE && nRow + 1 < m_nQuadsY)
            {
                m_Quads[static_cast<size_t>(q + m_nQuadsX)].NeighbourQuads.push_back(q);
            }
        }
    }

    // Quads are built one after another, and CreateMapObjects draws from the shared random stream,
    // so the quad order fixes where objects land.
    for (int32_t q = 0; q < nQuads; ++q)
    {
        CreatePTI(q);
        CreateMapObjects(q);
        SQuadTerrain Built = BuildQuadTerrain(q, QuadProvinces[static_cast<size_t>(q)]);
        for (SWavePiece const& Wave : Built.Waves)
        {
            m_pBeachManager->AddWave(q, Wave);
        }
        for (int32_t const n : Built.Coastal)
        {
            if (CProvinceInterface* const pRecord = GetProvince(n))
            {
                pRecord->SetCoastal();
            }
        }
        UploadQuad(m_Quads[static_cast<size_t>(q)], Built);
    }
}

// Collects each land province's pixels by terrain, records coast pieces and waves, and then emits
// four vertices and six indices per pixel. The indices go into that terrain's list, into the
// province's slot list, and into the border list when the pixel is a border pixel. Water provinces
// add nothing but a coastal mark when any adjacent province is land.
SQuadTerrain CProvinceManager::BuildQuadTerrain(int32_t nQuad, std::vector<int32_t> const& Provinces) const
{
    SQuadTerrain Out;
    Out.ProvinceIds.fill(0);
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, cx = 0, cy = 0;
    QuadRectangle(nQuad, nLeft, nTop, nRight, nBottom, cx, cy);
    int32_t const nTerrains = std::max(m_nTerrains, static_cast<int32_t>(m_Grid.GetTerrains().size()));
    std::vector<std::vector<STerrainPoint>> Points(static_cast<size_t>(nTerrains));
    auto const& Infos = m_Grid.GetProvinces();
    size_t nPixels = 0;

    for (int32_t const n : Provinces)
    {
        if (n <= 0 || static_cast<size_t>(n) >= Infos.size())
        {
            continue;
        }
        CMapGrid::SProvinceInfo const& Info = Infos[static_cast<size_t>(n)];
        if (!Info.bLand)
        {
            for (int32_t const nAdjacent : Info.Adjacent)
            {
                if (nAdjacent > 0 && static_cast<size_t>(nAdjacent) < Infos.size() && Infos[static_cast<size_t>(nAdjacent)].bLand)
                {
                    Out.Coastal.push_back(n);
                    break;
                }
            }
            continue;
        }
        std::vector<STerrainPoint> Own(static_cast<size_t>(nTerrains));
        bool bCoastal = false;
        // Sets a bit for each of the four neighbours whose terrain differs from T: 1 for x + 1, 2
        // for y - 1, 4 for x - 1 and 8 for y + 1. The result picks a cell in a 4 by 4 alpha layout
        // further down.
        auto const Mask = [this](int32_t x, int32_t y, int32_t T) {
            uint32_t m = 0;
            m |= m_Grid.GetTerrain(x + 1, y) != T ? 1u : 0u;
            m |= m_Grid.GetTerrain(x, y - 1) != T ? 2u : 0u;
            m |= m_Grid.GetTerrain(x - 1, y) != T ? 4u : 0u;
            m |= m_Grid.GetTerrain(x, y + 1) != T ? 8u : 0u;
            return m;
        };
        auto const AddPoint = [&](int32_t k, CPixel const& Offset, CPixel const& Pixel, uint32_t nMask,
                                  STerrainPoint::PIXEL_TYPE eType) {
            STerrainPoint& P = Own[static_cast<size_t>(k)];
            P.Positions.push_back({static_cast<float>(Offset.x), 0.0f, static_cast<float>(Offset.y)});
            P.Pixels.push_back(Pixel);
            P.Masks.push_back(nMask);
            P.PixelTypes.push_back(eType);
        };
        for (CPixel const& Offset : Info.Offsets)
        {
            CPixel const Pixel = Offset + Info.Reference;
            int32_t const T = m_Grid.GetTerrain(Pixel.x, Pixel.y);
            if (T < 0 || T >= nTerrains)
            {
                continue;
            }
            int32_t const k = T;
            uint8_t const nCorner = m_Grid.GetCorner(Pixel.x, Pixel.y);
            STerrainPoint::PIXEL_TYPE eType = STerrainPoint::WHOLE;
            // When any of the low four corner bits is set, the pixel is drawn as one triangle,
            // checked in the order 2, 8, 4 and then 1. A corner value of 10 has bits 2 and 8 set
            // and gives SOUTH_EAST, since bit 2 is tested first.
            if ((nCorner & 0x0f) != 0)
            {
                eType = (nCorner & 2) != 0   ? STerrainPoint::SOUTH_EAST
                        : (nCorner & 8) != 0 ? STerrainPoint::SOUTH_WEST
                        : (nCorner & 4) != 0 ? STerrainPoint::NORTH_EAST
                                             : STerrainPoint::NORTH_WEST;
            }
            AddPoint(k, Offset, Pixel, Mask(Pixel.x, Pixel.y, T), eType);
            // Bits 0x20 and 0x10 add the right or left neighbour a second time under this pixel's
            // terrain, as the half that matches that neighbour's own corner bits. The neighbour's
            // other half then shows this terrain.
            if ((nCorner & 0x20) != 0)
            {
                CPixel const Right = Pixel + CPixel(1, 0);
                uint8_t const nOther = m_Grid.GetCorner(Right.x, Right.y);
                if ((nOther & 2) != 0 || (nOther & 4) != 0)
                {
                    AddPoint(k, Offset + CPixel(1, 0), Right, Mask(Right.x, Right.y, T),
                             (nOther & 2) != 0 ? STerrainPoint::NORTH_WEST : STerrainPoint::SOUTH_WEST);
                }
            }
            if ((nCorner & 0x10) != 0)
            {
                CPixel const Left = Pixel + CPixel(-1, 0);
                uint8_t const nOther = m_Grid.GetCorner(Left.x, Left.y);
                if ((nOther & 8) != 0 || (nOther & 1) != 0)
                {
                    AddPoint(k, Offset + CPixel(-1, 0), Left, Mask(Left.x, Left.y, T),
                             (nOther & 8) != 0 ? STerrainPoint::NORTH_EAST : STerrainPoint::SOUTH_EAST);
                }
            }
            // Only land pixels have a coast: a lake's pixels inside a land province would
            // otherwise each grow eight skirts under the water.
            if (!m_Grid.IsWater(Pixel.x, Pixel.y) && AddCoastPixel(m_Grid, Pixel.x, Pixel.y, n, Out.Pieces, Out.Waves) > 0)
            {
                bCoastal = true;
            }
        }
        if (bCoastal)
        {
            Out.Coastal.push_back(n);
        }
        for (int32_t k = 0; k < nTerrains; ++k)
        {
            STerrainPoint& P = Own[static_cast<size_t>(k)];
            if (P.Pixels.empty())
            {
                continue;
            }
            // Positions are stored relative to the province's reference pixel, and this offset
            // moves them to the quad centre. A pixel at x = 70 in a quad centred at x = 32 ends up
            // at local x = 38.
            P.Offset = {static_cast<float>(Info.Reference.x - cx), 0.0f, static_cast<float>(Info.Reference.y - cy)};
            P.nProvince = n;
            nPixels += P.Pixels.size();
            Points[static_cast<size_t>(k)].push_back(std::move(P));
        }
    }
    if (nPixels == 0)
    {
        return Out;
    }

    // The quad's vertices, one slot of province indices per province, the border pixels.
    size_t const nKept = std::min(nPixels, static_cast<size_t>(MAX_QUAD_PIXELS));
    if (nKept < nPixels)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Quad " << nQuad << " holds " << nPixels << " land pixels; the "
                                               << nPixels - nKept << " past " << MAX_QUAD_PIXELS << " are left out.";
    }
    Out.Vertices.reserve(nKept * 4);
    Out.TerrainIndices.resize(static_cast<size_t>(nTerrains));
    std::vector<std::vector<uint16_t>> Slots(MAX_QUAD_PROVINCES);
    std::array<int32_t, MAX_QUAD_PROVINCES> SlotIds{};
    bool bSlotsFullLogged = false;
    bool bSlotIndicesLogged = false;
    bool bBorderLogged = false;
    for (int32_t k = 0; k < nTerrains; ++k)
    {
        for (STerrainPoint const& P : Points[static_cast<size_t>(k)])
        {
            // Slots are handed out first come, first served by province id. The first loop reuses
            // the province's slot, and the second takes the first free one; 0 marks a free slot
            // because real ids start at 1. A province that finds no slot loses all its pixels in
            // this quad, not only its slot indices.
            int32_t nSlot = -1;
            for (int32_t s = 0; s < MAX_QUAD_PROVINCES && nSlot < 0; ++s)
            {
                if (SlotIds[static_cast<size_t>(s)] == P.nProvince)
                {
                    nSlot = s;
                }
            }
            for (int32_t s = 0; s < MAX_QUAD_PROVINCES && nSlot < 0; ++s)
            {
                if (SlotIds[static_cast<size_t>(s)] == 0)
                {
                    nSlot = s;
                    SlotIds[static_cast<size_t>(s)] = P.nProvince;
                }
            }
            if (nSlot < 0)
            {
                if (!bSlotsFullLogged)
                {
                    bSlotsFullLogged = true;
                    Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Quad " << nQuad << " holds more than " << MAX_QUAD_PROVINCES
                                                           << " land provinces; the rest are left out.";
                }
                continue;
            }
            std::vector<uint16_t>& Slot = Slots[static_cast<size_t>(nSlot)];
            for (size_t i = 0; i < P.Pixels.size(); ++i)
            {
                if (Out.Vertices.size() + 4 > nKept * 4)
                {
                    break;
                }
                CPixel const& Pixel = P.Pixels[i];
                int32_t const nOwn = m_Grid.GetProvince(Pixel.x, Pixel.y);
                // The unsigned cast sorts negative ids with the sea. A pixel is a border pixel
                // when any of its eight neighbours has another province on the same side of the
                // land/sea line, so a coastline alone never makes a border.
                bool const bOwnLand = static_cast<uint32_t>(nOwn) < static_cast<uint32_t>(m_Grid.GetSeaStart());
                bool bBorder = false;
                CPixel const Around[8] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
                for (CPixel const& d : Around)
                {
                    int32_t const nOther = m_Grid.GetProvince(Pixel.x + d.x, Pixel.y + d.y);
                    bool const bOtherLand = static_cast<uint32_t>(nOther) < static_cast<uint32_t>(m_Grid.GetSeaStart());
                    if (nOther != nOwn && bOtherLand == bOwnLand)
                    {
                        bBorder = true;
                        break;
                    }
                }
                auto const v = static_cast<uint32_t>(Out.Vertices.size());
                float const px = P.Positions[i][0] + P.Offset[0];
                float const pz = P.Positions[i][2] + P.Offset[2];
                uint32_t const nMask = P.Masks[i];
                // The neighbour mask picks the alpha cell: the low two bits give the column and
                // the high two bits the row. Mask 6 gives u from 0.5 and v from 0.25.
                // ALPHA_CELL_INSET pulls the coordinates inside the cell.
                float const uLow = static_cast<float>(nMask & 3) * 0.25f;
                float const vLow = static_cast<float>(nMask >> 2) * 0.25f;
                float const pu = ProvinceColourU(P.nProvince);
                float const pv = ProvinceColourV(P.nProvince);
                // Each corner takes its height and normal from a grid point, where the north-west
                // corner uses (x - 1, y - 1) and the south-east corner uses (x, y). Neighbouring
                // pixels therefore share heights along their common edges.
                auto const Corner = [&](float dx, float dz, int32_t gx, int32_t gy, float au, float av) {
                    std::array<float, 3> const N = m_Grid.GetNormal(gx, gy);
                    return SProvinceVertex{px + dx, m_Grid.GetHeight(gx, gy), pz + dz, N[0], N[1], N[2], au, av, pu, pv};
                };
                float const uHigh = uLow + 0.25f - ALPHA_CELL_INSET;
                float const vHigh = vLow + 0.25f - ALPHA_CELL_INSET;
                SProvinceVertex const NW = Corner(-0.5f, -0.5f, Pixel.x - 1, Pixel.y - 1, uLow + ALPHA_CELL_INSET, vHigh);
                SProvinceVertex const NE = Corner(0.5f, -0.5f, Pixel.x, Pixel.y - 1, uHigh, vHigh);
                SProvinceVertex const SW = Corner(-0.5f, 0.5f, Pixel.x - 1, Pixel.y, uLow + ALPHA_CELL_INSET, vLow + ALPHA_CELL_INSET);
                SProvinceVertex const SE = Corner(0.5f, 0.5f, Pixel.x, Pixel.y, uHigh, vLow + ALPHA_CELL_INSET);
                // Every pixel writes exactly four vertices and these six indices, forming two
                // triangles. For the triangle types the fourth vertex repeats the third, so the
                // second triangle has zero area. NORTH_WEST's v + 2, v + 3, v is NE, NE, NW, which
                // leaves one visible triangle.
                std::initializer_list<uint32_t> const Six = {v, v + 1, v + 2, v + 2, v + 3, v};
                Out.TerrainIndices[static_cast<size_t>(k)].insert(Out.TerrainIndices[static_cast<size_t>(k)].end(), Six);
                // Slot and border lists hold 16-bit indices, so each is capped at its limit and
                // only the first overflow per quad is logged. The terrain list keeps every index.
                if (Slot.size() + 6 <= static_cast<size_t>(MAX_SLOT_INDICES))
                {
                    for (uint32_t const n : Six)
                    {
                        Slot.push_back(static_cast<uint16_t>(n));
                    }
                }
                else if (!bSlotIndicesLogged)
                {
                    bSlotIndicesLogged = true;
                    Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Quad " << nQuad << ": province " << P.nProvince << " has more than "
                                                           << MAX_SLOT_INDICES << " indices; the rest are left out.";
                }
                if (bBorder)
                {
                    if (Out.BorderIndices.size() + 6 <= static_cast<size_t>(MAX_BORDER_INDICES))
                    {
                        for (uint32_t const n : Six)
                        {
                            Out.BorderIndices.push_back(static_cast<uint16_t>(n));
                        }
                    }
                    else if (!bBorderLogged)
                    {
                        bBorderLogged = true;
                        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Quad " << nQuad << " has more than " << MAX_BORDER_INDICES
                                                               << " border indices; the rest are left out.";
                    }
                }
                switch (P.PixelTypes[i])
                {
                case STerrainPoint::WHOLE: Out.Vertices.insert(Out.Vertices.end(), {NW, SW, SE, NE}); break;
                case STerrainPoint::NORTH_WEST: Out.Vertices.insert(Out.Vertices.end(), {NW, SW, NE, NE}); break;
                case STerrainPoint::NORTH_EAST: Out.Vertices.insert(Out.Vertices.end(), {NW, SE, NE, NE}); break;
                case STerrainPoint::SOUTH_WEST: Out.Vertices.insert(Out.Vertices.end(), {NW, SW, SE, SE}); break;
                case STerrainPoint::SOUTH_EAST: Out.Vertices.insert(Out.Vertices.end(), {SW, SE, NE, NE}); break;
                }
            }
        }
    }
    // The slots go to the quad's provinces in slot order, until one has no province.
    Out.ProvinceIndices.resize(Provinces.size());
    for (size_t s = 0; s < Provinces.size() && s < static_cast<size_t>(MAX_QUAD_PROVINCES); ++s)
    {
        auto const Found = std::find(Provinces.begin(), Provinces.end(), SlotIds[s]);
        if (SlotIds[s] == 0 || Found == Provinces.end())
        {
            break;
        }
        size_t const j = static_cast<size_t>(Found - Provinces.begin());
        Out.ProvinceIndices[j] = std::move(Slots[s]);
        Out.ProvinceIds[j] = SlotIds[s];
    }
    return Out;
}

// The quad's index is found from its address, so Quad must be an element of m_Quads. Counts are
// stored before any upload, so GetLoadFigures stays correct after the CPU copies are freed. One
// province index container is made per province in Quad.Provinces, which lines up with
// Built.ProvinceIndices.
void CProvinceManager::UploadQuad(SProvincesQuad& Quad, SQuadTerrain& Built)
{
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, cx = 0, cy = 0;
    auto const q = static_cast<int32_t>(&Quad - m_Quads.data());
    QuadRectangle(q, nLeft, nTop, nRight, nBottom, cx, cy);
    BuildCoastMesh(m_Grid, Built.Pieces, cx, cy, Quad.BeachVertices, Quad.BeachIndices);
    Quad.ProvinceIds = Built.ProvinceIds;
    Quad.nTerrainVertices = static_cast<int32_t>(Built.Vertices.size());
    Quad.nTerrainIndices = 0;
    for (auto const& List : Built.TerrainIndices)
    {
        Quad.nTerrainIndices += static_cast<int32_t>(List.size());
    }
    Quad.nBeachVertices = static_cast<int32_t>(Quad.BeachVertices.size());
    Quad.nBeachIndices = static_cast<int32_t>(Quad.BeachIndices.size());
    for (size_t j = 0; j < Quad.Provinces.size(); ++j)
    {
        Quad.ProvinceIndices.push_back(std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST));
    }
    for (std::vector<std::vector<uint32_t>>& Lists : Quad.CoarseTerrainIndexLists)
    {
        Lists.clear();
    }
    // For each terrain's fine list a planar list is derived once, and one coarse list per level is
    // built from it. After the loop, CoarseTerrainIndexLists[l][k] holds terrain k's indices at
    // level l.
    for (std::vector<uint32_t> const& Fine : Built.TerrainIndices)
    {
        std::vector<uint32_t> const Planar = PlanarTerrainIndices(Built.Vertices, Fine, Built.BorderIndices);
        for (size_t l = 0; l < Quad.CoarseTerrainIndexLists.size(); ++l)
        {
            Quad.CoarseTerrainIndexLists[l].push_back(
                TerrainLevelIndices(Built.Vertices, Planar, Built.BorderIndices, static_cast<int32_t>(l)));
        }
    }
    // Without a device the built vertex and index lists are moved into the quad and kept on the
    // CPU in place of the GPU buffers. The coarse lists and beach data are kept as well.
    if (!HasDevice())
    {
        Quad.TerrainVertices = std::move(Built.Vertices);
        Quad.TerrainIndexLists = std::move(Built.TerrainIndices);
        Quad.ProvinceIndexLists = std::move(Built.ProvinceIndices);
        Quad.BorderIndexList = std::move(Built.BorderIndices);
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    FillVertices(*Quad.Terrain, pDevice, Built.Vertices, PROVINCE_VERTEX_FVF, false);
    for (size_t k = 0; k < Built.TerrainIndices.size() && k < Quad.pTerrainIndices.size(); ++k)
    {
        FillIndices(*Quad.pTerrainIndices[k], pDevice, Built.TerrainIndices[k]);
    }
    for (size_t l = 0; l < Quad.CoarseTerrainIndexLists.size(); ++l)
    {
        std::vector<std::vector<uint32_t>>& Lists = Quad.CoarseTerrainIndexLists[l];
        Quad.CoarseTerrainIndices[l].clear();
        for (std::vector<uint32_t> const& List : Lists)
        {
            Quad.CoarseTerrainIndices[l].push_back(
                std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST));
            FillIndices(*Quad.CoarseTerrainIndices[l].back(), pDevice, List);
        }
        // Once uploaded, the CPU copies of the coarse lists and beach data are freed. Only their
        // counts stay, set above.
        Lists.clear();
        Lists.shrink_to_fit();
    }
    for (size_t j = 0; j < Built.ProvinceIndices.size() && j < Quad.ProvinceIndices.size(); ++j)
    {
        FillIndices(*Quad.ProvinceIndices[j], pDevice, Built.ProvinceIndices[j]);
    }
    FillIndices(*Quad.BorderIndices, pDevice, Built.BorderIndices);
    FillVertices(*Quad.Beach, pDevice, Quad.BeachVertices, COAST_VERTEX_FVF, false);
    FillIndices(*Quad.Beach, pDevice, Quad.BeachIndices);
    if (!Quad.ItemVertices.empty())
    {
        // The item mesh indices are stored as 32-bit values and narrowed to 16 bits for the
        // buffer.
        std::vector<uint16_t> Items(Quad.ItemIndices.begin(), Quad.ItemIndices.end());
        FillVertices(*Quad.Items, pDevice, Quad.ItemVertices, D3DFVF_XYZ, false);
        FillIndices(*Quad.Items, pDevice, Items);
    }
    Quad.BeachVertices.clear();
    Quad.BeachVertices.shrink_to_fit();
    Quad.BeachIndices.clear();
    Quad.BeachIndices.shrink_to_fit();
}

// Builds the quad's item mesh: one square per pixel that IsPTI marks, in coordinates relative to
// the quad centre. The four corner heights are read counter-clockwise from the north-west, and any
// height below 0.1 becomes 1.0. The squares are merged by CTriangleMesh and, with a device,
// welded.
void CProvinceManager::CreatePTI(int32_t nQuad)
{
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, cx = 0, cy = 0;
    QuadRectangle(nQuad, nLeft, nTop, nRight, nBottom, cx, cy);
    std::vector<SQuad> Squares;
    for (int32_t y = nTop; y < nBottom; ++y)
    {
        for (int32_t x = nLeft; x < nRight; ++x)
        {
            if (!m_Grid.IsPTI(x, y))
            {
                continue;
            }
            SQuad Q;
            Q.Pixel = CPixel(x - cx, y - cy);
            float const H[4] = {m_Grid.GetHeight(x - 1, y - 1), m_Grid.GetHeight(x - 1, y), m_Grid.GetHeight(x, y),
                                m_Grid.GetHeight(x, y - 1)};
            for (int32_t c = 0; c < 4; ++c)
            {
                Q.Heights[c] = H[c] < 0.1f ? 1.0f : H[c];
            }
            Squares.push_back(Q);
        }
    }
    CTriangleMesh Mesh(std::move(Squares));
    Mesh.Optimize();
    SProvincesQuad& Quad = m_Quads[static_cast<size_t>(nQuad)];
    Quad.ItemVertices = Mesh.GetVertices();
    Quad.ItemIndices = Mesh.GetIndices();
    if (HasDevice() && !Quad.ItemIndices.empty())
    {
        WeldItems(Quad.ItemVertices, Quad.ItemIndices);
    }
}

// Copies the mesh into a D3DX mesh with 16-bit indices and computes face adjacency. It then merges
// vertices whose positions lie within 0.1 of each other and reads the smaller mesh back. If
// creation or welding fails, the input lists are left as they were.
void CProvinceManager::WeldItems(std::vector<std::array<float, 3>>& Vertices, std::vector<int32_t>& Indices) const
{
    // Rectangles that meet share their corners once welded.
    ID3DXMesh* pMesh = nullptr;
    auto const nFaces = static_cast<DWORD>(Indices.size() / 3);
    if (D3DXCreateMeshFVF(nFaces, static_cast<DWORD>(Vertices.size()), 0, D3DFVF_XYZ, m_pGraphics->GetDevice(), &pMesh) != 0 ||
        pMesh == nullptr)
    {
        return;
    }
    void* pData = nullptr;
    if (pMesh->LockVertexBuffer(0, &pData) == 0)
    {
        std::copy(Vertices.begin(), Vertices.end(), static_cast<std::array<float, 3>*>(pData));
        pMesh->UnlockVertexBuffer();
    }
    if (pMesh->LockIndexBuffer(0, &pData) == 0)
    {
        std::transform(Indices.begin(), Indices.end(), static_cast<uint16_t*>(pData),
                       [](int32_t n) { return static_cast<uint16_t>(n); });
        pMesh->UnlockIndexBuffer();
    }
    std::vector<DWORD> Adjacency(static_cast<size_t>(nFaces) * 3);
    pMesh->GenerateAdjacency(0.01f, Adjacency.data());
    D3DXWELDEPSILONS Epsilons{};
    Epsilons.Position = 0.1f;
    Epsilons.Normal = 0.001f;
    if (D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, &Epsilons, Adjacency.data(), Adjacency.data(),
                         nullptr, nullptr) == 0)
    {
        Vertices.assign(pMesh->GetNumVertices(), {});
        if (pMesh->LockVertexBuffer(0, &pData) == 0)
        {
            auto const* pWelded = static_cast<std::array<float, 3> const*>(pData);
            std::copy(pWelded, pWelded + Vertices.size(), Vertices.begin());
            pMesh->UnlockVertexBuffer();
        }
        Indices.assign(static_cast<size_t>(pMesh->GetNumFaces()) * 3, 0);
        if (pMesh->LockIndexBuffer(0, &pData) == 0)
        {
            auto const* pWelded = static_cast<uint16_t const*>(pData);
            std::copy(pWelded, pWelded + Indices.size(), Indices.begin());
            pMesh->UnlockIndexBuffer();
        }
    }
    pMesh->Release();
}

// Walks the quad column by column. A pixel is a candidate only when its terrain lists objects and
// its river value is at least 100. The terrain's objects are tried in order, each with its own
// random draw, and the first whose chance is at least the draw is placed with a random turn about
// the vertical axis. At most one object goes on a pixel. The kind lookup cannot miss once
// LoadMapObjectKinds has indexed every terrain's names.
void CProvinceManager::CreateMapObjects(int32_t nQuad)
{
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, cx = 0, cy = 0;
    QuadRectangle(nQuad, nLeft, nTop, nRight, nBottom, cx, cy);
    SProvincesQuad& Quad = m_Quads[static_cast<size_t>(nQuad)];
    for (int32_t x = nLeft; x < nRight; ++x)
    {
        for (int32_t y = nTop; y < nBottom; ++y)
        {
            int32_t const T = m_Grid.GetTerrain(x, y);
            if (T < 0 || m_Grid.GetTerrains()[static_cast<size_t>(T)].Objects.empty() || m_Grid.GetRiver(x, y) < 100)
            {
                continue;
            }
            for (auto const& Object : m_Grid.GetTerrains()[static_cast<size_t>(T)].Objects)
            {
                float const r = m_pRandom->GetNumber();
                if (Object.fChance < r)
                {
                    continue;
                }
                float const a = m_pRandom->GetNumber() * 2.0f * SCENERY_PI;
                float const c = std::cos(a);
                float const s = std::sin(a);
                SOneMapObject Placed;
                auto const Found = m_MapObjectIndex.find(Object.Name);
                Placed.nKind = Found == m_MapObjectIndex.end() ? 0 : Found->second;
                Placed.Placement = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, static_cast<float>(x - cx),
                                    m_Grid.GetHeight(x, y), static_cast<float>(y - cy), 1};
                Quad.MapObjects.push_back(Placed);
                break;
            }
        }
    }
}

// Walks the quad row by row, taking a random draw for each pixel whose terrain has a tree type and
// whose tree density is positive, and keeps the pixel when the draw is at most the type's density.
// Provinces are numbered locally in the order their first tree appears. Positions are stored per
// tree type and per local number.
void CProvinceManager::CreateTrees(int32_t nQuad)
{
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, cx = 0, cy = 0;
    QuadRectangle(nQuad, nLeft, nTop, nRight, nBottom, cx, cy);
    SProvincesQuad& Quad = m_Quads[static_cast<size_t>(nQuad)];
    std::map<int32_t, int32_t> LocalOf;
    // Queued pixels per (tree type, local number).
    std::vector<std::vector<std::vector<CPixel>>> Queued(static_cast<size_t>(m_nTreeTypes));
    for (int32_t y = nTop; y < nBottom; ++y)
    {
        for (int32_t x = nLeft; x < nRight; ++x)
        {
            int32_t const nProvince = m_Grid.GetProvince(x, y);
            int32_t const T = m_Grid.GetTerrain(x, y);
            if (nProvince <= 0 || T < 0)
            {
                continue;
            }
            int32_t const nTree = m_Grid.GetTerrains()[static_cast<size_t>(T)].nTree;
            if (nTree < 0 || nTree >= m_nTreeTypes || m_Grid.GetTreeDensity(x, y) <= 0)
            {
                continue;
            }
            float const r = m_pRandom->GetNumber();
            if (r > m_Grid.GetTrees()[static_cast<size_t>(nTree)].fDensity)
            {
                continue;
            }
            auto Found = LocalOf.find(nProvince);
            if (Found == LocalOf.end())
            {
                auto const nLocal = static_cast<int32_t>(LocalOf.size());
                Found = LocalOf.emplace(nProvince, nLocal).first;
                Quad.TreeProvinces[nLocal] = nProvince;
            }
            auto& ByLocal = Queued[static_cast<size_t>(nTree)];
            if (ByLocal.size() <= static_cast<size_t>(Found->second))
            {
                ByLocal.resize(static_cast<size_t>(Found->second) + 1);
            }
            ByLocal[static_cast<size_t>(Found->second)].emplace_back(x, y);
        }
    }
    Quad.TreePositions.assign(static_cast<size_t>(m_nTreeTypes), {});
    Quad.TreeSizes.assign(static_cast<size_t>(m_nTreeTypes), {});
    size_t const nLocals = LocalOf.size();
    for (int32_t t = 0; t < m_nTreeTypes; ++t)
    {
        auto& ByLocal = Queued[static_cast<size_t>(t)];
        if (ByLocal.empty())
        {
            continue;
        }
        // Every tree type that has trees is padded to the same number of local provinces, so index
        // l means the same province for all types. Types with no trees stay empty.
        ByLocal.resize(nLocals);
        Quad.TreePositions[static_cast<size_t>(t)].resize(nLocals);
        Quad.TreeSizes[static_cast<size_t>(t)].resize(nLocals);
        for (size_t l = 0; l < nLocals; ++l)
        {
            Quad.nTrees += static_cast<int32_t>(ByLocal[l].size());
            for (CPixel const& P : ByLocal[l])
            {
                Quad.TreePositions[static_cast<size_t>(t)][l].push_back(
                    {static_cast<float>(P.x - cx), m_Grid.GetTopology(static_cast<float>(std::max(P.x, 0)), static_cast<float>(std::max(P.y, 0))),
                     static_cast<float>(P.y - cy)});
                // Size runs opposite to the density value: a density of 1 gives size 3 and a
                // density of 3 gives size 1.
                Quad.TreeSizes[static_cast<size_t>(t)][l].push_back(4 - m_Grid.GetTreeDensity(P.x, P.y));
            }
        }
    }
    // The largest tree count of any quad sets the size of the shared index buffer and of each
    // slot's vertex buffer. All quads must be built before those buffers are made.
    m_nMaxTreesPerQuad = std::max(m_nMaxTreesPerQuad, Quad.nTrees);
}

void CProvinceManager::CreateProvinceTrees()
{
    for (int32_t q = 0; q < static_cast<int32_t>(m_Quads.size()); ++q)
    {
        CreateTrees(q);
    }
    // Each slot is a vertex buffer that can take one quad's trees at a time, and nQuad of -1 marks
    // a slot holding none. The slots are made before CreateProvinceTreesGfxData, which loops over
    // them.
    m_nTreeSlots = TREE_SLOTS;
    m_TreeSlots.clear();
    m_TreeSlotVertices.clear();
    for (int32_t s = 0; s < m_nTreeSlots; ++s)
    {
        m_TreeSlotVertices.push_back(std::make_unique<CPrimitivesContainer>(false, CPrimitivesContainer::TRIANGLE_LIST));
        STreeQuad Slot;
        Slot.FirstVertex.assign(static_cast<size_t>(m_nTreeTypes), 0);
        Slot.VertexCount.assign(static_cast<size_t>(m_nTreeTypes), 0);
        m_TreeSlots.push_back(Slot);
    }
    CreateProvinceTreesGfxData();
    m_nTreeIndices = m_nMaxTreesPerQuad * 24;
    m_pTreeIndices = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
    if (HasDevice() && m_nTreeIndices > 0)
    {
        std::vector<uint16_t> Indices;
        Indices.reserve(static_cast<size_t>(m_nTreeIndices));
        // Each tree has 16 vertices, four levels of four, and 24 indices, two triangles per level.
        // Tree 1, level 2 starts at b = 16 + 8 = 24 and gives 24, 25, 26, 26, 27, 24. Because the
        // pattern is the same for every quad, one index buffer serves all slots.
        for (int32_t t = 0; t < m_nMaxTreesPerQuad; ++t)
        {
            for (int32_t k = 0; k < 4; ++k)
            {
                auto const b = static_cast<uint16_t>(16 * t + 4 * k);
                Indices.insert(Indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b});
            }
        }
        FillIndices(*m_pTreeIndices, m_pGraphics->GetDevice(), Indices);
    }
    m_nTreeShapes = TREE_SHAPES;
    m_TreeShapes.clear();
    m_TreeShapes.reserve(static_cast<size_t>(TREE_SHAPES) * 16);
    float const Heights[4] = {0.5f, 0.375f, 0.225f, 0.05f};
    float const U[4][2] = {{0.5f, 0.375f}, {0.375f, 0.25f}, {0.25f, 0.125f}, {0.125f, 0.0f}};
    // Each shape is four horizontal squares at falling heights. Their corners lie 1.2 from the
    // centre, are turned by one random angle, and each is the previous one turned 90 degrees. Each
    // level takes its own eighth of the texture in u and the first quarter in v. These draws come
    // after all map object and tree draws in the shared random stream.
    for (int32_t n = 0; n < TREE_SHAPES; ++n)
    {
        float const a = m_pRandom->GetNumber() * 2.0f * SCENERY_PI;
        float const s = std::sin(a);
        float const c = std::cos(a);
        for (int32_t l = 0; l < 4; ++l)
        {
            float const h = Heights[l];
            m_TreeShapes.push_back({1.2f * s, h, -1.2f * c, U[l][0], 0.0f});
            m_TreeShapes.push_back({-1.2f * c, h, -1.2f * s, U[l][1], 0.0f});
            m_TreeShapes.push_back({-1.2f * s, h, 1.2f * c, U[l][1], 0.25f});
            m_TreeShapes.push_back({1.2f * c, h, 1.2f * s, U[l][0], 0.25f});
        }
    }
}

// Marks every slot empty and, with a device and at least one tree, creates its vertex buffer large
// enough for the fullest quad. Reset calls this again, and every slot is then refilled from
// scratch.
void CProvinceManager::CreateProvinceTreesGfxData()
{
    for (size_t s = 0; s < m_TreeSlotVertices.size(); ++s)
    {
        m_TreeSlots[s].nQuad = -1;
        if (HasDevice() && m_nMaxTreesPerQuad > 0)
        {
            m_TreeSlotVertices[s]->CreateVertices(m_pGraphics->GetDevice(), m_nMaxTreesPerQuad * 16, sizeof(STreeVertex),
                                                  TREE_VERTEX_FVF, true, false);
        }
    }
}

// Frees each slot's buffer and marks it empty, so nothing drawn before the device was lost is
// taken as still loaded.
void CProvinceManager::ReleaseProvinceTreesGfxData()
{
    for (size_t s = 0; s < m_TreeSlotVertices.size(); ++s)
    {
        m_TreeSlotVertices[s]->Release();
        m_TreeSlots[s].nQuad = -1;
    }
}

void CProvinceManager::OnLostDevice()
{
    ReleaseProvinceTreesGfxData();
}

void CProvinceManager::OnResetDevice()
{
    CreateProvinceTreesGfxData();
}

// FNV-1a over every random outcome: object kinds and placements, then per-quad tree counts,
// positions and sizes, then the tree shapes. The same map loaded with the same seed and the same
// call order yields the same value, and any shift in the draws changes it.
uint64_t CProvinceManager::GetSceneryHash() const
{
    uint64_t h = 14695981039346656037ULL;
    for (SProvincesQuad const& Quad : m_Quads)
    {
        for (SOneMapObject const& Object : Quad.MapObjects)
        {
            HashValue(h, Object.nKind);
            Hash(h, Object.Placement.data(), sizeof(float) * 16);
        }
    }
    for (SProvincesQuad const& Quad : m_Quads)
    {
        HashValue(h, Quad.nTrees);
        for (size_t t = 0; t < Quad.TreePositions.size(); ++t)
        {
            for (size_t l = 0; l < Quad.TreePositions[t].size(); ++l)
            {
                for (auto const& P : Quad.TreePositions[t][l])
                {
                    Hash(h, P.data(), sizeof(float) * 3);
                }
                for (int32_t const nSize : Quad.TreeSizes[t][l])
                {
                    HashValue(h, nSize);
                }
            }
        }
    }
    for (STreeVertex const& V : m_TreeShapes)
    {
        HashValue(h, V);
    }
    return h;
}

// Sums vertex and index counts over all quads from the stored counts, so it works after the CPU
// copies are freed. The byte total counts 40 bytes per terrain vertex, which is ten floats, 32 per
// beach vertex and 4 per index. Item vertices enter the vertex and index totals but not the byte
// total.
CProvinceManager::SLoadFigures CProvinceManager::GetLoadFigures() const
{
    SLoadFigures Figures;
    for (SProvincesQuad const& Quad : m_Quads)
    {
        Figures.nTerrainVertices += Quad.nTerrainVertices;
        Figures.nCoastVertices += Quad.nBeachVertices;
        Figures.nVertices += Quad.nTerrainVertices + Quad.nBeachVertices + static_cast<int64_t>(Quad.ItemVertices.size());
        Figures.nIndices += Quad.nTerrainIndices + Quad.nBeachIndices + static_cast<int64_t>(Quad.ItemIndices.size());
        Figures.nBytes += static_cast<int64_t>(Quad.nTerrainVertices) * 40 + static_cast<int64_t>(Quad.nTerrainIndices) * 4 +
                          static_cast<int64_t>(Quad.nBeachVertices) * 32 + static_cast<int64_t>(Quad.nBeachIndices) * 4;
    }
    return Figures;
}
