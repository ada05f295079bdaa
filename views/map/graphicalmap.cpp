// CRZ5GraphicalMap: the one graphical world map: its province manager, its graphics sets, and the frame's update and draw.
#include "views/map/graphicalmap.h"

#include <chrono>
#include <cmath>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/settings/maprenderingoptions.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/light.h"
#include "graphics/text/bitmapfont.h"
#include "shell/d3d9/d3d9.h"
#include "views/map/mapaxes.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"

// Points at the map being constructed or alive; it is set in the constructor and cleared only by
// that same map's destructor.
CRZ5GraphicalMap* CRZ5GraphicalMap::_pRZ5GraphicalMap = nullptr;

namespace
{
// The nine pixels whose heights make a pixel's topology: itself, then its neighbours row by row.
constexpr int32_t TOPOLOGY_OFFSETS[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Copies the window camera's view matrix elements into a D3DX matrix for the scenery calls;
// ProjectionOf does the same for the projection.
D3DXMATRIX ViewOf(CDisplayWindow const& Window)
{
    return D3DXMATRIX(Window.GetCamera().GetViewMatrix().GetElements());
}

D3DXMATRIX ProjectionOf(CDisplayWindow const& Window)
{
    return D3DXMATRIX(Window.GetCamera().GetProjectionMatrix().GetElements());
}
} // namespace

CRZ5GraphicalMap::CRZ5GraphicalMap(CRZ5Graphics& Graphics, CMap const& Map)
    : m_Graphics(Graphics)
    , m_Map(Map)
    , m_ProvinceManager(&Graphics)
    , m_Frame(m_ProvinceManager)
    , m_Passes(&Graphics, m_ProvinceManager)
    , m_Scenery(&Graphics, m_ProvinceManager)
{
    // Start of the construction time that is logged at the end.
    auto const Start = std::chrono::steady_clock::now();
    _pRZ5GraphicalMap = this;
    m_pFont = m_Graphics.GetFont(CRZ5Graphics::LOADING_FONT);
    // The object set and the lit manager set each get a light; either may be null, and only
    // non-null lights are activated.
    m_pObjectLight = m_Graphics.CreateLight(LIGHT_TYPE, m_ObjectSet);
    m_pManagerLight = m_Graphics.CreateLight(LIGHT_TYPE, m_LitManagerSet);
    for (CLight* pLight : {m_pObjectLight, m_pManagerLight})
    {
        if (pLight != nullptr)
        {
            pLight->Activate();
        }
    }
    m_Passes.SetLight(m_pManagerLight);
    // Arrows are drawn with the display window's camera; without a window the callback does
    // nothing.
    m_Passes.SetArrowDrawing([this] {
        if (m_pDisplayWindow == nullptr)
        {
            return;
        }
        m_ArrowSet.AddAllToVisibleList();
        m_Graphics.RenderSet(m_ArrowSet, m_pDisplayWindow->GetCamera().GetViewMatrix(),
                             m_pDisplayWindow->GetCamera().GetProjectionMatrix(), nullptr, false);
    });
    // The tree and text callbacks act only while Render has set m_pFrameCamera and m_pDrawnWindow,
    // that is, during m_Passes.Render. Called at any other time, they draw nothing.
    m_Passes.SetTreeDrawing([this] {
        if (m_pFrameCamera != nullptr && m_pDrawnWindow != nullptr)
        {
            m_Scenery.RenderTrees(m_pFrameCamera->GetHeight(), m_Blocks, ViewOf(*m_pDrawnWindow), ProjectionOf(*m_pDrawnWindow));
        }
    });
    m_Passes.SetTextDrawing([this] {
        if (m_pDrawnWindow != nullptr)
        {
            m_Scenery.RenderTexts(m_Blocks, ViewOf(*m_pDrawnWindow), ProjectionOf(*m_pDrawnWindow));
        }
    });
    // Cleared before loading, so the first Update does not ask the frame for a full update.
    m_bFullUpdatePending = false;
    // The manager is loaded before anything reads it; texts, the font and the scenery callbacks
    // are wired only when the load succeeded.
    m_ProvinceManager.Load(m_Map);
    m_nWidth = m_Map.GetWidth();
    m_nHeight = m_Map.GetHeight();
    if (m_ProvinceManager.IsLoaded())
    {
        m_Scenery.GetTexts().Create(m_ProvinceManager, m_Map);
        m_Scenery.SetFont(dynamic_cast<CBitmapFont*>(m_Graphics.GetFont(CProvinceScenery::FONT)));
        // The text clock is m_TextClock when set, else the system time, else 0. The winter test
        // answers false for ids outside 1 up to below the province maximum.
        m_Frame.SetScenery(
            &m_Scenery.GetTexts(), &m_Scenery.GetTrees(), [this] { return static_cast<float>(m_TextClock ? m_TextClock() : (CSystem::AccessInstance() != nullptr ? CSystem::AccessInstance()->GetTime() : 0.0)); },
            [this](int32_t nID) {
                CProvince const* const pProvince =
                    nID > 0 && nID < m_Map.GetMaxNumberOfProvinces() ? m_Map.GetProvince(nID) : nullptr;
                return pProvince != nullptr && pProvince->IsWinter();
            });
    }
    m_ObjectSet.MaintainConstraints();
    // The frame receives the same nine sets that the destructor and ClearVisibleLists walk.
    m_Frame.SetGraphicsSets({&m_ObjectSet, &m_FarAvatarSet, &m_ArrowSet, &m_SpareManagerSet, &m_LitManagerSet, &m_ShieldSet,
                             &m_EffectSet, &m_OverlayEffectSet, &m_ProvinceMeshSet});
    // Each province record is updated through this map, with the object set and unit avatars, for
    // far or near view and the given visibility.
    m_Frame.SetRecordUpdateHandler([this](CProvinceInterface& Record, bool bFar, int32_t nVisibility) {
        Record.Update(m_Graphics, m_ObjectSet, *this, bFar, nVisibility, m_pUnitAvatars);
    });
    Log(__FILE__, __LINE__, LOG_KEY_TIMING)
        << "Initialising Graphical Map <" << std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count()
        << ">";
}

CRZ5GraphicalMap::~CRZ5GraphicalMap()
{
    // Provinces leave the manager before the sets delete their objects.
    m_ProvinceManager.RemoveAllProvinces();
    for (CGraphicsSet* pSet : {&m_ObjectSet, &m_FarAvatarSet, &m_ArrowSet, &m_SpareManagerSet, &m_LitManagerSet,
                               &m_ShieldSet, &m_EffectSet, &m_OverlayEffectSet, &m_ProvinceMeshSet})
    {
        pSet->DeleteAndRemoveAll();
    }
    // Cleared only when it still points here, so destroying an older map does not clear a newer
    // one's pointer.
    if (_pRZ5GraphicalMap == this)
    {
        _pRZ5GraphicalMap = nullptr;
    }
}

void CRZ5GraphicalMap::SetOptions(CMapRenderingOptions const* pOptions)
{
    m_pOptions = pOptions;
    m_Passes.SetOptions(pOptions);
}

uint32_t CRZ5GraphicalMap::Options() const
{
    return CMapPasses::OptionsInForce(m_pOptions);
}

// Builds one block per visible quad, taking the world matrices from the frame and the view and
// projection from the window camera.
std::vector<SMapBlockView> CRZ5GraphicalMap::BlocksInView(CProvinceFrame const& Frame, CProvinceManager const& Manager,
                                                           CCamera const& WindowCamera)
{
    std::vector<SMapBlockView> Blocks;
    int32_t const nQuadsX = Manager.GetQuadsX();
    int32_t const nQuads = nQuadsX * Manager.GetQuadsY();
    int32_t const nSize = CProvinceManager::QUAD_SIZE;
    D3DXMATRIX const View(WindowCamera.GetViewMatrix().GetElements());
    D3DXMATRIX const Projection(WindowCamera.GetProjectionMatrix().GetElements());
    D3DXMATRIX const ViewProjection = View * Projection;
    Blocks.reserve(Frame.GetVisibleQuads().size());
    for (int32_t const nQuad : Frame.GetVisibleQuads())
    {
        // Quad ids outside the manager's grid are skipped.
        if (nQuad < 0 || nQuad >= nQuads)
        {
            continue;
        }
        CProvinceFrame::SQuadMatrices const& Matrices = Frame.GetQuadMatrices(nQuad);
        SMapBlockView Block;
        Block.nQuad = nQuad;
        Block.World = D3DXMATRIX(Matrices.World.GetElements());
        Block.InverseWorld = D3DXMATRIX(Matrices.Inverse.GetElements());
        Block.WorldViewProjection = Block.World * ViewProjection;
        // The block's centre seen from the camera: the translation of world × view.
        D3DXMATRIX const WorldView = Block.World * View;
        // The terrain level comes from the camera-space distance of the block's origin.
        Block.nTerrainLevel = CMapPasses::TerrainLevel(
            std::sqrt(WorldView._41 * WorldView._41 + WorldView._42 * WorldView._42 + WorldView._43 * WorldView._43));
        // Absolute places the block at its quad's centre: with 4 quads across, quad 5 is column 1,
        // row 1, centred at 1.5 quad sizes on both x and z for an even size.
        D3DXMatrixTranslation(&Block.Absolute, static_cast<float>(nSize * (nQuad % nQuadsX) + nSize / 2), 0.0f,
                              static_cast<float>(nSize * (nQuad / nQuadsX) + nSize / 2));
        Blocks.push_back(Block);
    }
    return Blocks;
}

void CRZ5GraphicalMap::Update(CRZ5Camera& Camera, CDisplayWindow& Window)
{
    if (!IsLoaded())
    {
        return;
    }
    // The frame places the blocks in view and the province objects around the
    // camera and takes the sub-managers' per-frame steps; the passes draw its
    // blocks with the window camera's matrices.
    CProvinceFrame::SFrameView View = CProvinceFrame::ViewOf(Camera);
    // The game camera sets up the frame view, but its view and projection are replaced by the
    // window camera's, matching what the passes draw with.
    View.View = Window.GetCamera().GetViewMatrix();
    View.Projection = Window.GetCamera().GetProjectionMatrix();
    m_Frame.Update(View, &Window, m_bFullUpdatePending);
    // m_Blocks is what Render draws, so Update must run before Render in each frame.
    m_Blocks = BlocksInView(m_Frame, m_ProvinceManager, Window.GetCamera());
    // The pending full update is consumed by this frame.
    m_bFullUpdatePending = false;
}

void CRZ5GraphicalMap::InitialiseFlags()
{
    // Provinces are looked up in the map's global instance rather than m_Map.
    CMap const* const pMap = CMap::AccessInstance();
    for (auto const& pRecord : m_ProvinceManager.GetProvinces())
    {
        int32_t const nID = pRecord != nullptr ? pRecord->GetProvinceID() : 0;
        CProvince const* const pProvince =
            nID > 0 && nID < pMap->GetMaxNumberOfProvinces() ? pMap->GetProvince(nID) : nullptr;
        // Records that are null, whose province is out of range, or whose province has no valid
        // controller get no flag or sprites.
        if (pProvince == nullptr || !pProvince->GetController().IsValid())
        {
            continue;
        }
        pRecord->SetFlag(pProvince->GetController(), *this);
        pRecord->UpdateCitySprite(pProvince, *this);
        pRecord->UpdatePortSprite(pProvince, *this);
    }
}

void CRZ5GraphicalMap::PreRender(CRZ5Camera& Camera, CDisplayWindow& Window)
{
    // Shadows are rendered only below NEAR_HEIGHT, with shadows on in both the graphics settings
    // and the map options.
    if (Camera.GetHeight() >= NEAR_HEIGHT || !m_Graphics.GetSettings().UseShadows() || (Options() & OPTION_SHADOWS) == 0)
    {
        return;
    }
    CVector2<float> const Position = Camera.Get2dPosition();
    // Height as a fraction of the camera's range: with a minimum of 100 and a maximum of 500, a
    // height of 300 gives 0.5.
    float const fZoom = (Camera.GetHeight() - static_cast<float>(Camera.GetMinHeight())) /
                        static_cast<float>(Camera.GetMaxHeight() - Camera.GetMinHeight());
    m_Graphics.RenderShadowTexture(&Window, m_ObjectSet, CVector3<float>(Position.x, 0.0f, Position.y), fZoom);
}

void CRZ5GraphicalMap::DrawSet(CDisplayWindow& Window, CGraphicsSet const& Set)
{
    // Each drawn set is recorded in order; Render clears the record first, so m_SetsDrawn holds
    // one frame's sets.
    m_SetsDrawn.push_back(&Set);
    m_Graphics.RenderToDisplayWindow(&Window, Set);
}

void CRZ5GraphicalMap::Render(CRZ5Camera& Camera, CDisplayWindow& Window)
{
    // Cleared before the early return, so a frame that draws nothing reports no sets.
    m_SetsDrawn.clear();
    if (!IsLoaded() || !m_Graphics.HasDevice())
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_Graphics.GetDevice();
    uint32_t const nOptions = Options();
    bool const bNear = Camera.GetHeight() < NEAR_HEIGHT;
    // Set only around m_Passes.Render, so the tree and text callbacks see a camera and window only
    // while the passes run.
    m_pFrameCamera = &Camera;
    m_pDrawnWindow = &Window;
    m_Passes.Render(Camera, Window, m_Blocks);
    m_pFrameCamera = nullptr;
    m_pDrawnWindow = nullptr;
    if (m_nSelectedProvince != 0)
    {
        // The selected province is drawn highlighted after the passes.
        m_Passes.RenderOneProvince(m_nSelectedProvince, true);
    }
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    DrawSet(Window, m_LitManagerSet);
    if (bNear)
    {
        if ((nOptions & OPTION_NEAR_OBJECTS) != 0)
        {
            DrawSet(Window, m_ObjectSet);
            DrawSet(Window, m_ShieldSet);
        }
        if ((nOptions & OPTION_PARTICLES) != 0)
        {
            DrawSet(Window, m_EffectSet);
        }
    }
    else
    {
        // Far avatars are drawn with depth testing off so the terrain does not hide them; depth
        // testing is turned back on afterwards.
        pDevice->SetRenderState(D3DRS_ZENABLE, 0);
        DrawSet(Window, m_FarAvatarSet);
        pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    }
    if (bNear && m_Graphics.GetSettings().UseShadows() && (nOptions & OPTION_SHADOWS) != 0)
    {
        CArray<CLight*> const Lights = m_ObjectSet.GetLightList();
        // The shadow pass uses the object set's first light, or none when that set has no light.
        m_Passes.RenderShadows(Camera, Window, Lights.empty() ? nullptr : Lights[0]);
    }
    if (bNear && (nOptions & OPTION_PARTICLES) != 0)
    {
        // The depth buffer is cleared so the overlay effects draw over everything already in the
        // scene.
        m_Graphics.ClearScenesZBuffer();
        DrawSet(Window, m_OverlayEffectSet);
    }
}

float CRZ5GraphicalMap::GetTopology(float x, float y) const
{
    // Coordinates are truncated to whole pixels, toward zero.
    auto const px = static_cast<int32_t>(x);
    auto const py = static_cast<int32_t>(y);
    float fSum = 0.0f;
    // The mean of the pixel and its eight neighbours: if all nine heights are 0 except the centre
    // at 9, the result is 1.
    for (auto const& Offset : TOPOLOGY_OFFSETS)
    {
        fSum += m_Map.GetTopology(CPixel(px + Offset[0], py + Offset[1]));
    }
    return fSum / 9.0f;
}

float CRZ5GraphicalMap::GetTopology(CPixel const& Pixel) const
{
    return GetTopology(static_cast<float>(Pixel.x), static_cast<float>(Pixel.y));
}

float CRZ5GraphicalMap::GetExactTopology(float x, float y) const
{
    // Samples the map at the pixel centre, without averaging neighbours.
    return m_Map.GetTopology(x + 0.5f, y + 0.5f);
}

void CRZ5GraphicalMap::AttachToProvince(CProvinceInterface* pRecord, CGraphicalObject* pObject, bool bSetHeight)
{
    // Null arguments and records without a collision object are ignored.
    if (pRecord == nullptr || pObject == nullptr || pRecord->GetCollisionObject() == nullptr)
    {
        return;
    }
    CProvinceCollisionObject* const pProvince = pRecord->GetCollisionObject();
    CMatrix4<float> World = pObject->GetWorld();
    // The map pixel under the object: the province origin plus the object's x and z translation.
    CPixel const Position(static_cast<int32_t>(static_cast<float>(pProvince->GetOrigo().x) + World(3, 0)),
                          static_cast<int32_t>(static_cast<float>(pProvince->GetOrigo().y) + World(3, 2)));
    float const h = GetTopology(Position);
    if (bSetHeight)
    {
        // The height goes into the translation's y only when asked.
        World(3, 1) = h;
        pObject->SetWorldMatrix(World);
    }
    // Absolute is worked out from the possibly raised world matrix before the object leaves any
    // previous parent.
    pObject->SetAbsolute(mapaxes::AttachedAbsolute(pObject->GetWorld(), pProvince->GetAbsolute()));
    pObject->Detach();
    pObject->AttachTo(pProvince);
    // The next Update asks the frame for a full update, so the attached object gets placed.
    m_bFullUpdatePending = true;
}

void CRZ5GraphicalMap::AttachToProvince(int32_t nProvince, CGraphicalObject* pObject, bool bSetHeight)
{
    AttachToProvince(GetProvince(nProvince), pObject, bSetHeight);
}

void CRZ5GraphicalMap::RenderOneProvince(int32_t nProvince)
{
    // The province itself, then each neighbour in its template, none of them highlighted; an id
    // out of range draws only this first call.
    m_Passes.RenderOneProvince(nProvince, false);
    CProvinceTemplate const* const pTemplate =
        nProvince > 0 && nProvince < m_Map.GetMaxNumberOfProvinces() ? m_Map.GetTemplate(nProvince) : nullptr;
    if (pTemplate == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        m_Passes.RenderOneProvince(pTemplate->GetNeighbour(i), false);
    }
}

CProvinceInterface* CRZ5GraphicalMap::GetProvince(CVector2<float> const& Screen, bool& bOffMap) const
{
    // Without a load, a camera or a window, null is returned and bOffMap is left as it was.
    if (!IsLoaded() || m_pCamera == nullptr || m_pDisplayWindow == nullptr)
    {
        return nullptr;
    }
    return m_Frame.GetProvince(Screen, m_pCamera, m_pDisplayWindow, bOffMap);
}

SMapRefresh CRZ5GraphicalMap::UpdateMap(uint32_t nFlags, std::deque<int> const& Provinces)
{
    // The manager updates first, then records are marked stale, then the frame applies the
    // manager's refresh.
    SMapRefresh Refresh = m_ProvinceManager.UpdateMap(nFlags, Provinces);
    MarkStaleRecords(m_ProvinceManager.GetProvinces(), nFlags, Provinces);
    // Visibility of the player's provinces, the names' discovery and the trees of the refreshed areas.
    m_Frame.ApplyMapUpdateFromGame(nFlags, Refresh, &m_Scenery.GetTexts(), &m_Scenery.GetTrees());
    return Refresh;
}

void CRZ5GraphicalMap::ClearVisibleLists()
{
    // The same nine sets as the destructor and the frame.
    for (CGraphicsSet* pSet : {&m_ObjectSet, &m_FarAvatarSet, &m_ArrowSet, &m_SpareManagerSet, &m_LitManagerSet,
                               &m_ShieldSet, &m_EffectSet, &m_OverlayEffectSet, &m_ProvinceMeshSet})
    {
        pSet->ClearVisibleList();
    }
}
