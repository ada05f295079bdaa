// CMapPasses: the world map's render passes each frame: terrain, coasts, items, map objects, water, rivers, borders.
#include "views/map/mappasses.h"

#include <algorithm>
#include <cstring>

#include "engine/system/system.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/texturefilters.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/provincemanager.h"
#include "views/map/rz5camera.h"

namespace
{
// Water vertices are a position and two texture pairs, as WaterRectangle fills them.
constexpr uint32_t WATER_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX2;
// WaterAlpha's ramp: starting at 0.4, alpha rises by 4.5 − 0.4 per 300 units of camera height,
// before clamping.
constexpr float WATER_MAX_HEIGHT = 300.0f;
constexpr float WATER_HIGH = 4.5f;
constexpr float WATER_LOW = 0.4f;
// Size in map pixels of the map-wide pictures that the water's second texture pair reads. A
// block's pixel range divided by these gives its place in them.
constexpr float MAP_TEXTURE_WIDTH = 2048.0f;
constexpr float MAP_TEXTURE_HEIGHT = 1024.0f;
// The shadow pass lifts every block this far in world y.
constexpr float SHADOW_OFFSET = 0.001f;

// The map's own pictures in the texture cache, as the province manager loads them.
constexpr char const* BASE_TEXTURE = "map/terrain/base.dds";
constexpr char const* COLOR_MAP_TEXTURE = "map/terrain/colormap.dds";
constexpr char const* STRIPES_TEXTURE = "map/terrain/stripes.dds";
constexpr char const* WATER_COLOR_MAP_TEXTURE = "map/terrain/colormap_water.dds";
constexpr char const* TERRAIN_ALPHA_TEXTURE = "map/terrain/terrainalpha.tga";
constexpr char const* NOISE_TEXTURE = "map/terrain/noise-2d.dds";
constexpr char const* WATER_BLUR_TEXTURE = "map/terrain/water_blur_20_pixels_tilable.dds";
constexpr char const* WATER_TEXTURE = "map/terrain/water.dds";

// Border textures in the province manager's order.
constexpr size_t PROVINCE_BORDER = 0;
// Indices into the manager's border texture list; the border pass needs all six.
constexpr size_t PROVINCE_BORDER_HARD = 1;
constexpr size_t COUNTRY_BORDER = 2;
constexpr size_t COUNTRY_BORDER_HARD = 3;
constexpr size_t DIAGONAL_BORDER = 4;
constexpr size_t DIAGONAL_BORDER_HARD = 5;

// Sampler states take a DWORD, so a float such as the level-of-detail bias is passed as its bit
// pattern. memcpy copies the bits without breaking aliasing rules.
DWORD FloatBits(float f)
{
    DWORD n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}

// Null and empty containers both mean nothing to draw.
bool IsFilled(std::unique_ptr<CPrimitivesContainer> const& p)
{
    return p != nullptr && !p->IsEmpty();
}
} // namespace

CMapPasses::CMapPasses(CGraphicsObject* pGraphics, CProvinceManager& Manager)
    : m_pGraphics(pGraphics)
    , m_Manager(Manager)
{
    // These stay identity until Render reads the window camera's matrices.
    D3DXMatrixIdentity(&m_View);
    D3DXMatrixIdentity(&m_Projection);
}

void CMapPasses::FindTextures()
{
    // The manager loads them with the map, after the passes are made.
    if (m_bTexturesFound || m_pGraphics == nullptr || !m_Manager.IsLoaded())
    {
        return;
    }
    // The flag is set only once graphics exist and the map is loaded, so earlier calls return and
    // try again next frame. Texture numbers are looked up by name in the handler.
    m_bTexturesFound = true;
    CTextureHandler const& Textures = m_pGraphics->GetTextureHandler();
    m_nBaseTexture = Textures.GetTextureNumber(BASE_TEXTURE);
    m_nColorMapTexture = Textures.GetTextureNumber(COLOR_MAP_TEXTURE);
    m_nStripesTexture = Textures.GetTextureNumber(STRIPES_TEXTURE);
    m_nWaterColorMapTexture = Textures.GetTextureNumber(WATER_COLOR_MAP_TEXTURE);
    m_nTerrainAlphaTexture = Textures.GetTextureNumber(TERRAIN_ALPHA_TEXTURE);
    m_nNoiseTexture = Textures.GetTextureNumber(NOISE_TEXTURE);
    m_nWaterBlurTexture = Textures.GetTextureNumber(WATER_BLUR_TEXTURE);
    m_nWaterTexture = Textures.GetTextureNumber(WATER_TEXTURE);
    // Pictures of fewer than three texels a map pixel are seen magnified from
    // every height the camera takes on screens from 640 pixels wide: without
    // mip filtering they give the same colours, and the software renderer
    // need not work out each pixel's level of detail. The terrain alpha
    // pattern, the occupation stripes and the border lines are tiled finer
    // (4 to 16 texels a map pixel): seen from afar they are sampled from
    // their full pictures too, a little sharper than their mipmaps would
    // show them, for the time the level of detail took (about a sixth of
    // the terrain's and nearly half the borders'). The sea's waves keep
    // their mipmaps.
    std::vector<int32_t> Magnified = {m_nBaseTexture,      m_nColorMapTexture,    m_nWaterColorMapTexture,
                                      m_nNoiseTexture,     m_nWaterBlurTexture,   m_nTerrainAlphaTexture,
                                      m_nStripesTexture};
    // Every terrain and border texture of the manager joins the list.
    Magnified.insert(Magnified.end(), m_Manager.GetTerrainTextures().begin(), m_Manager.GetTerrainTextures().end());
    Magnified.insert(Magnified.end(), m_Manager.GetBorderTextures().begin(), m_Manager.GetBorderTextures().end());
    for (int32_t const nSlot : Magnified)
    {
        // Slots without a texture are skipped. The others get linear minification and
        // magnification and no mip filtering.
        if (IDirect3DBaseTexture9* const pTexture = CachedTexture(nSlot))
        {
            Mvask::SetTextureFilters(pTexture, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
        }
    }
}

// An optional probe hears the name of each pass as it ends.
void CMapPasses::PassDone(char const* pName) const
{
    if (m_PassProbe)
    {
        m_PassProbe(pName);
    }
}

bool CMapPasses::HasDevice() const
{
    return m_pGraphics != nullptr && m_pGraphics->HasDevice();
}

// Options given to the passes override the global map render settings; null reads the settings.
uint32_t CMapPasses::OptionsInForce(CMapRenderingOptions const* pOptions)
{
    return pOptions != nullptr ? pOptions->GetOptions() : CSettings::AccessInstance().GetMapRenderOptions().GetOptions();
}

int32_t CMapPasses::ModeInForce(CMapRenderingOptions const* pOptions)
{
    return pOptions != nullptr ? pOptions->GetMode() : CSettings::AccessInstance().GetMapRenderOptions().GetMode();
}

// Returns 0 when nearer than TERRAIN_LEVEL_1_DISTANCE, 1 up to TERRAIN_LEVEL_2_DISTANCE, and 2
// from there on. A distance exactly at a threshold takes the higher level.
int32_t CMapPasses::TerrainLevel(float fDistance)
{
    return fDistance >= TERRAIN_LEVEL_2_DISTANCE ? 2 : fDistance >= TERRAIN_LEVEL_1_DISTANCE ? 1 : 0;
}

// Answers whether sea could show in a block. It returns true at the first pixel that is water or
// belongs to no province, or whose grid point (x − 1, y − 1) is no higher than the level. The scan
// runs from nLeft − 1 to nRight and from nTop − 1 to nBottom inclusive. Pixels off the map are
// never bare and count only through their clamped heights.
bool CMapPasses::SeaCanShow(CMapGrid const& Grid, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                            float fLevel)
{
    // Pixel (x, y)'s corners are grid points x − 1 and x by y − 1 and y; the
    // terrain's vertices stand at those heights. A pixel of no province has
    // no terrain over it.
    for (int32_t y = nTop - 1; y <= nBottom; ++y)
    {
        for (int32_t x = nLeft - 1; x <= nRight; ++x)
        {
            bool const bBare = Grid.IsInside(x, y) && (Grid.IsWater(x, y) || Grid.GetProvince(x, y) < 0);
            if (bBare || Grid.GetHeight(x - 1, y - 1) <= fLevel)
            {
                return true;
            }
        }
    }
    return false;
}

// Classifies every block once per quad count, and only after the map is loaded; a changed count
// redoes it. Blocks are numbered row by row: with 4 blocks across, block 6 is column 2, row 1. Its
// box starts at 2 × QUAD_SIZE, QUAD_SIZE and is clipped to the grid.
void CMapPasses::FindSeaBlocks()
{
    size_t const nBlocks = m_Manager.GetQuads().size();
    if (m_SeaBlocks.size() == nBlocks || !m_Manager.IsLoaded())
    {
        return;
    }
    m_SeaBlocks.assign(nBlocks, 1);
    int32_t const nQuadsX = std::max(m_Manager.GetQuadsX(), 1);
    CMapGrid const& Grid = m_Manager.GetGrid();
    for (size_t q = 0; q < nBlocks; ++q)
    {
        int32_t const nLeft = static_cast<int32_t>(q) % nQuadsX * CProvinceManager::QUAD_SIZE;
        int32_t const nTop = static_cast<int32_t>(q) / nQuadsX * CProvinceManager::QUAD_SIZE;
        int32_t const nRight = std::min(nLeft + CProvinceManager::QUAD_SIZE, Grid.GetWidth());
        int32_t const nBottom = std::min(nTop + CProvinceManager::QUAD_SIZE, Grid.GetHeight());
        // The higher of the sea's height and the water border height, so a block counts as sea
        // wherever either could be seen.
        float const fLevel = std::max(WATER_HEIGHT, CBorderManager::WATER_BORDER_HEIGHT);
        m_SeaBlocks[q] = SeaCanShow(Grid, nLeft, nTop, nRight, nBottom, fLevel) ? 1 : 0;
    }
}

// Sea alpha by camera height: 0.6 up to about 14.6, then linear to 0.9 at about 36.6, and flat
// above that. At 25 it is 25 / 300 × 4.1 + 0.4 ≈ 0.74.
float CMapPasses::WaterAlpha(float fHeight)
{
    return std::clamp(fHeight / WATER_MAX_HEIGHT * (WATER_HIGH - WATER_LOW) + WATER_LOW, 0.6f, 0.9f);
}

// Negates the clock and wraps it into [-100, 0] in steps of 100, which keeps the float small over
// long sessions: 250 s gives -50. The loop runs once per hundred seconds elapsed. A negative clock
// comes out positive and unwrapped.
float CMapPasses::WaterTime(double fSeconds)
{
    float fTime = -static_cast<float>(fSeconds);
    while (fTime < -100.0f)
    {
        fTime += 100.0f;
    }
    return fTime;
}

// Builds one block's sea rectangle in the block's own coordinates, centred on its origin at
// WATER_HEIGHT. The last column and row take the difference between the map and the whole blocks:
// 3 blocks of 32 over a map 90 wide give ex = −6, so the last rectangle spans x −16 to 10. The
// first texture pair runs 0 to 4 across the block; the second places it in the 2048 × 1024 map
// pictures.
CMapPasses::SWaterRectangle CMapPasses::WaterRectangle(int32_t nColumn, int32_t nRow, int32_t nQuadsX, int32_t nQuadsY,
                                                       int32_t nQuadWidth, int32_t nQuadHeight, int32_t nMapWidth,
                                                       int32_t nMapHeight)
{
    float const w = static_cast<float>(nQuadWidth);
    float const h = static_cast<float>(nQuadHeight);
    float const ex = nColumn == nQuadsX - 1 ? static_cast<float>(nMapWidth - nQuadsX * nQuadWidth) : 0.0f;
    float const ez = nRow == nQuadsY - 1 ? static_cast<float>(nMapHeight - nQuadsY * nQuadHeight) : 0.0f;
    float const x0 = -w / 2.0f;
    float const x1 = w / 2.0f + ex;
    float const z0 = -h / 2.0f;
    float const z1 = h / 2.0f + ez;
    float const u0 = static_cast<float>(nColumn) * w / MAP_TEXTURE_WIDTH;
    float const u1 = (static_cast<float>(nColumn) * w + w + ex) / MAP_TEXTURE_WIDTH;
    float const v0 = static_cast<float>(nRow) * h / MAP_TEXTURE_HEIGHT;
    float const v1 = (static_cast<float>(nRow) * h + h + ez) / MAP_TEXTURE_HEIGHT;
    // The corners go round in order for a two-triangle fan.
    return {{{x0, WATER_HEIGHT, z0, 0.0f, 0.0f, u0, v0},
             {x0, WATER_HEIGHT, z1, 0.0f, 4.0f, u0, v1},
             {x1, WATER_HEIGHT, z1, 4.0f, 4.0f, u1, v1},
             {x1, WATER_HEIGHT, z0, 4.0f, 0.0f, u1, v0}}};
}

D3DXVECTOR3 CMapPasses::LightDirection() const
{
    if (m_pLight != nullptr)
    {
        CVector3<float> const d = m_pLight->GetDirection();
        return D3DXVECTOR3(d.x, d.y, d.z);
    }
    // The fixed sun of a map without its light: from the upper left, high.
    D3DXVECTOR3 Sun(0.4f, -1.0f, 0.3f);
    D3DXVec3Normalize(&Sun, &Sun);
    return Sun;
}

IDirect3DBaseTexture9* CMapPasses::CachedTexture(int32_t nSlot) const
{
    // There is no texture without graphics.
    return m_pGraphics != nullptr ? m_pGraphics->GetTextureHandler().GetTexture(nSlot) : nullptr;
}

void CMapPasses::SetTexture(ID3DXEffect* pEffect, char const* pName, IDirect3DBaseTexture9* pTexture) const
{
    pEffect->SetTexture(pName, pTexture);
}

// Each parameter is set only when the effect declares it, so one call serves effects that lack
// some of them.
void CMapPasses::SetCameraParameters(ID3DXEffect* pEffect) const
{
    if (pEffect->GetParameterByName(nullptr, "ViewMatrix") != nullptr)
    {
        pEffect->SetMatrix("ViewMatrix", &m_View);
    }
    if (pEffect->GetParameterByName(nullptr, "ProjectionMatrix") != nullptr)
    {
        pEffect->SetMatrix("ProjectionMatrix", &m_Projection);
    }
    if (pEffect->GetParameterByName(nullptr, "LightDirection") != nullptr)
    {
        D3DXVECTOR3 const d = LightDirection();
        pEffect->SetFloatArray("LightDirection", &d.x, 3);
    }
}

void CMapPasses::SetBlockMatrices(ID3DXEffect* pEffect, SMapBlockView const& Block) const
{
    if (pEffect->GetParameterByName(nullptr, "WorldViewProjectionMatrix") != nullptr)
    {
        pEffect->SetMatrix("WorldViewProjectionMatrix", &Block.WorldViewProjection);
    }
    if (pEffect->GetParameterByName(nullptr, "WorldMatrix") != nullptr)
    {
        pEffect->SetMatrix("WorldMatrix", &Block.World);
    }
    // AbsoluteWorldMatrix is set unconditionally. The commit makes changes made inside an active
    // pass reach the next draw.
    pEffect->SetMatrix("AbsoluteWorldMatrix", &Block.Absolute);
    pEffect->CommitChanges();
}

void CMapPasses::Render(CRZ5Camera const& Camera, CDisplayWindow& Window, std::vector<SMapBlockView> const& Blocks)
{
    // Statistics, camera, window, blocks, options and mode are taken before the device check, so
    // they hold for the frame even without a device. The blocks are kept by pointer, so the vector
    // must still exist when RenderOneProvince and RenderShadows later read it.
    m_Statistics = SMapPassStatistics();
    m_pCamera = &Camera;
    m_pWindow = &Window;
    m_pBlocks = &Blocks;
    // Near views add map objects, coast waves, trees and names.
    m_bNear = Camera.GetHeight() < NEAR_HEIGHT;
    m_nOptions = OptionsInForce(m_pOptions);
    m_nMode = ModeInForce(m_pOptions);
    m_Statistics.bHardBorders = UsesHardBorders(Camera.GetHeight());
    // RenderWater sets this when it draws the water borders itself. It is cleared here so that a
    // frame without a sea pass draws them on their own.
    m_bWaterBordersWithSea = false;
    if (!HasDevice())
    {
        return;
    }
    FindTextures();
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // The window camera's matrices serve both the fixed-function transforms and the effects.
    m_View = D3DXMATRIX(Window.GetCamera().GetViewMatrix().GetElements());
    m_Projection = D3DXMATRIX(Window.GetCamera().GetProjectionMatrix().GetElements());
    D3DVIEWPORT9 const Viewport = Window.GetViewport();
    pDevice->SetViewport(&Viewport);
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    pDevice->SetTransform(D3DTS_WORLD, &Identity);
    pDevice->SetTransform(D3DTS_VIEW, &m_View);
    pDevice->SetTransform(D3DTS_PROJECTION, &m_Projection);
    // As the default for the passes, samplers 0 and 1 filter linearly without mipmaps.
    for (DWORD s = 0; s < 2; ++s)
    {
        pDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        pDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        pDevice->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    PassDone("before the map");

    // Order matters. The opaque terrain comes first, then the coasts are blended over it. Items
    // and map objects precede the blended sea. The water borders come only after RenderWater has
    // decided whether it drew them.
    RenderProvince();
    PassDone("terrain");
    RenderBeach();
    PassDone("coasts");
    pDevice->SetTransform(D3DTS_WORLD, &Identity);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    RenderPTI();
    PassDone("items");
    if (m_bNear && (m_nOptions & OPTION_MAP_OBJECTS) != 0)
    {
        RenderMapObjects();
        PassDone("map objects");
    }
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    RenderWater();
    PassDone("sea");
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    if ((m_nOptions & OPTION_RIVERS) != 0)
    {
        RenderRivers();
        PassDone("rivers");
    }
    if ((m_nOptions & OPTION_BORDERS) != 0)
    {
        RenderProvinceBorders();
        PassDone("borders");
    }
    // Arrows, trees and names come from callbacks; a missing callback skips its pass.
    if ((m_nOptions & OPTION_ARROWS) != 0 && m_DrawArrows)
    {
        m_DrawArrows();
        PassDone("arrows");
    }
    pDevice->SetTransform(D3DTS_WORLD, &Identity);
    if (m_bNear)
    {
        RenderBeachWaves();
        PassDone("coast waves");
        if ((m_nOptions & OPTION_TREES) != 0 && m_DrawTrees)
        {
            m_DrawTrees();
            ++m_Statistics.nTreeDraws;
            PassDone("trees");
        }
    }
    // Without the sea's own drawing of them, the borders over water are a pass of their own.
    if ((m_nOptions & OPTION_WATER_BORDERS) != 0 && !m_bWaterBordersWithSea)
    {
        RenderWaterBorders();
        PassDone("water borders");
    }
    if (m_bNear && (m_nOptions & OPTION_NAMES) != 0 && m_DrawTexts)
    {
        m_DrawTexts();
        ++m_Statistics.nTextDraws;
        PassDone("names");
    }
    // Depth test and write, less-equal depth and alpha blending are left on for whatever is drawn
    // after the map.
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

void CMapPasses::RenderProvince()
{
    ID3DXEffect* const pEffect = m_Manager.GetTerrainEffect();
    if (pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // Mode 0 is the terrain mode: terrain textures with the winter and terrain alpha pictures.
    // Every other mode draws the stripes with the two lookup textures.
    bool const bTerrainMode = m_nMode == 0;
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    CViewsTextureManager const* const pLookup = m_Manager.GetViewsTextureManager();
    // The land reads the directions at texel centres: from the unfiltered copy.
    IDirect3DBaseTexture9* const pDirections = pBorders != nullptr ? pBorders->GetDirectionsTextureCopy() : nullptr;
    pEffect->SetTechnique(bTerrainMode ? "TerrainShader_Graphical" : "TerrainShader_General");
    // The land is opaque: blending is off and the source is written as it is.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // The blocks' reflection of map rows into world z turns the meshes' winding over.
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    SetCameraParameters(pEffect);
    SetTexture(pEffect, "tex0", CachedTexture(m_nBaseTexture));
    SetTexture(pEffect, "tex7", pDirections);
    // The bias is a float passed as its bits to samplers 0 and 1, and reset to 0 after the pass.
    DWORD const nBias = FloatBits(bTerrainMode ? TERRAIN_LOD_BIAS : POLITICAL_LOD_BIAS);
    pDevice->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, nBias);
    pDevice->SetSamplerState(1, D3DSAMP_MIPMAPLODBIAS, nBias);
    std::vector<int32_t> const& TerrainTextures = m_Manager.GetTerrainTextures();
    for (UINT nPass = 0; nPass < nPasses; ++nPass)
    {
        pEffect->BeginPass(nPass);
        if (bTerrainMode)
        {
            m_Statistics.pTerrainTex2 = pLookup != nullptr ? pLookup->GetWinterTexture() : nullptr;
            m_Statistics.pTerrainTex3 = CachedTexture(m_nTerrainAlphaTexture);
        }
        else
        {
            SetTexture(pEffect, "tex1", CachedTexture(m_nStripesTexture));
            m_Statistics.TerrainTex1.push_back(CachedTexture(m_nStripesTexture));
            m_Statistics.pTerrainTex2 = pLookup != nullptr ? pLookup->GetTexture() : nullptr;
            m_Statistics.pTerrainTex3 = pLookup != nullptr ? pLookup->GetTexture2() : nullptr;
        }
        SetTexture(pEffect, "tex2", m_Statistics.pTerrainTex2);
        SetTexture(pEffect, "tex3", m_Statistics.pTerrainTex3);
        SetTexture(pEffect, "tex4", CachedTexture(m_nColorMapTexture));
        // Terrain textures form the outer loop, so each is bound once and every block is drawn
        // with it.
        for (size_t t = 0; t < TerrainTextures.size(); ++t)
        {
            if (bTerrainMode)
            {
                SetTexture(pEffect, "tex1", CachedTexture(TerrainTextures[t]));
                m_Statistics.TerrainTex1.push_back(CachedTexture(TerrainTextures[t]));
            }
            for (SMapBlockView const& Block : *m_pBlocks)
            {
                SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
                // A block is skipped when its quad has no fine list for this terrain texture or no
                // terrain mesh.
                if (t >= Quad.pTerrainIndices.size() || !IsFilled(Quad.pTerrainIndices[t]) || Quad.Terrain == nullptr)
                {
                    continue;
                }
                CPrimitivesContainer const* pIndices = Quad.pTerrainIndices[t].get();
                // The block's level, clamped into range, chooses a coarse list. When that level
                // has none for this texture, the fine list is drawn.
                auto const& Level = Quad.CoarseTerrainIndices[static_cast<size_t>(std::clamp(Block.nTerrainLevel, 0, TERRAIN_LEVELS - 1))];
                if (t < Level.size() && IsFilled(Level[t]))
                {
                    pIndices = Level[t].get();
                    // Coarse draws are counted only above level 0. The fine triangle count records
                    // what full detail would have drawn, for comparison with the triangles
                    // actually drawn.
                    m_Statistics.nCoarseTerrainDraws += Block.nTerrainLevel > 0 ? 1 : 0;
                }
                SetBlockMatrices(pEffect, Block);
                Quad.Terrain->Render(pDevice, *pIndices);
                ++m_Statistics.nTerrainDraws;
                m_Statistics.nTerrainTriangles += pIndices->GetFaceCount();
                m_Statistics.nFineTerrainTriangles += Quad.pTerrainIndices[t]->GetFaceCount();
            }
        }
        pEffect->CommitChanges();
        pEffect->EndPass();
    }
    pEffect->End();
    pDevice->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
    pDevice->SetSamplerState(1, D3DSAMP_MIPMAPLODBIAS, 0);
    // Blending goes back to the usual alpha blending, and culling is turned off, for the passes
    // that follow.
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void CMapPasses::RenderBeach()
{
    ID3DXEffect* const pEffect = m_Manager.GetTerrainEffect();
    if (pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    bool const bTerrainMode = m_nMode == 0;
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    CViewsTextureManager const* const pLookup = m_Manager.GetViewsTextureManager();
    // Coasts are blended with the destination weight zero: the colour written is the source times
    // its alpha, with nothing of the terrain under it.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    pEffect->SetTechnique(bTerrainMode ? "BeachShader_Graphical" : "BeachShader_General");
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    // Only pass 0 of the technique is drawn, whatever the pass count.
    pEffect->BeginPass(0);
    SetCameraParameters(pEffect);
    // The terrain mode colours the coast from the colour map; the other modes use the lookup
    // texture.
    if (bTerrainMode)
    {
        SetTexture(pEffect, "tex4", CachedTexture(m_nColorMapTexture));
    }
    else
    {
        SetTexture(pEffect, "tex2", pLookup != nullptr ? pLookup->GetTexture() : nullptr);
    }
    SetTexture(pEffect, "tex0", CachedTexture(m_nBaseTexture));
    SetTexture(pEffect, "tex7", pBorders != nullptr ? pBorders->GetDirectionsTextureCopy() : nullptr);
    // The bias is set on sampler 0 only here.
    pDevice->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(bTerrainMode ? BEACH_LOD_BIAS : POLITICAL_LOD_BIAS));
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
        if (!IsFilled(Quad.Beach))
        {
            continue;
        }
        SetBlockMatrices(pEffect, Block);
        Quad.Beach->Render(pDevice);
        ++m_Statistics.nBeachDraws;
    }
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
    pDevice->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void CMapPasses::RenderPTI()
{
    ID3DXEffect* const pEffect = m_Manager.GetTerrainEffect();
    if (pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    pEffect->SetTechnique("PTIShader");
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    pEffect->BeginPass(0);
    // Items read only the view, projection and world matrices. Each block's world is committed
    // before its draw.
    pEffect->SetMatrix("ViewMatrix", &m_View);
    pEffect->SetMatrix("ProjectionMatrix", &m_Projection);
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
        if (!IsFilled(Quad.Items))
        {
            continue;
        }
        pEffect->SetMatrix("WorldMatrix", &Block.World);
        pEffect->CommitChanges();
        Quad.Items->Render(pDevice);
        ++m_Statistics.nItemDraws;
    }
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
}

void CMapPasses::RenderMapObjects()
{
    ID3DXEffect* const pEffect = m_Manager.GetMapObjectEffect();
    if (pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    // Map objects are opaque and drawn from both sides.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pEffect->SetTechnique("MapObjectShader");
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    pEffect->BeginPass(0);
    pEffect->SetMatrix("ViewMatrix", &m_View);
    pEffect->SetMatrix("ProjectionMatrix", &m_Projection);
    D3DXVECTOR3 const d = LightDirection();
    D3DXVECTOR4 const Direction(d.x, d.y, d.z, 0.0f);
    pEffect->SetVector("LightDirection", &Direction);
    // The light is white with 0.35 ambient unless a light is set; then its diffuse and ambient
    // colours are used.
    D3DXVECTOR4 Diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    D3DXVECTOR4 Ambient(0.35f, 0.35f, 0.35f, 1.0f);
    if (m_pLight != nullptr)
    {
        D3DLIGHT9 const Light = m_pLight->GetLight();
        Diffuse = D3DXVECTOR4(Light.Diffuse.r, Light.Diffuse.g, Light.Diffuse.b, Light.Diffuse.a);
        Ambient = D3DXVECTOR4(Light.Ambient.r, Light.Ambient.g, Light.Ambient.b, Light.Ambient.a);
    }
    pEffect->SetVector("LightColor", &Diffuse);
    pEffect->SetVector("LightAmbient", &Ambient);
    SetTexture(pEffect, "tex0", CachedTexture(m_Manager.GetMapObjectsTexture()));
    SetTexture(pEffect, "tex1", pBorders != nullptr ? pBorders->GetDirectionsTexture() : nullptr);
    auto const& Meshes = m_Manager.GetMapObjectMeshes();
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        for (SOneMapObject const& Object : m_Manager.GetQuad(Block.nQuad).MapObjects)
        {
            // Object kinds index the mesh table. Negative, out-of-range and empty kinds are
            // skipped.
            if (Object.nKind < 0 || static_cast<size_t>(Object.nKind) >= Meshes.size() ||
                Meshes[static_cast<size_t>(Object.nKind)] == nullptr)
            {
                continue;
            }
            // The placement's floats form the object's matrix, which is placed in its block by
            // multiplying with the block's world.
            D3DXMATRIX const Placement(Object.Placement.data());
            D3DXMATRIX const World = Placement * Block.World;
            D3DXMATRIX Absolute = Block.Absolute;
            // The absolute matrix adds only the placement's x and z translation to the block's.
            Absolute._41 += Placement._41;
            Absolute._43 += Placement._43;
            // The combined matrix is built on the processor for each object.
            D3DXMATRIX const WorldViewProjection = World * m_View * m_Projection;
            pEffect->SetMatrix("WorldMatrix", &World);
            pEffect->SetMatrix("AbsoluteWorldMatrix", &Absolute);
            pEffect->SetMatrix("WorldViewProjectionMatrix", &WorldViewProjection);
            pEffect->CommitChanges();
            Meshes[static_cast<size_t>(Object.nKind)]->Render(pDevice);
            ++m_Statistics.nMapObjectDraws;
        }
    }
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
}

void CMapPasses::RenderWater()
{
    ID3DXEffect* const pEffect = m_Manager.GetWaterEffect();
    if (pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    // The simple water setting chooses the 1.1 technique instead of the 2.0 one.
    bool const bSimple = m_pOptions != nullptr ? m_pOptions->UseSimpleWater()
                                               : CSettings::AccessInstance().GetMapRenderOptions().UseSimpleWater();
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pEffect->SetTechnique(bSimple ? "WaterShader_1_1" : "WaterShader_2_0");
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    pEffect->BeginPass(0);
    // An injected clock wins over the system time, and 0 stands when neither exists.
    double const fSeconds = m_Clock ? m_Clock() : (CSystem::AccessInstance() != nullptr ? CSystem::AccessInstance()->GetTime() : 0.0);
    pEffect->SetFloat("Time", WaterTime(fSeconds));
    pEffect->SetFloat("vAlpha", WaterAlpha(m_pCamera->GetHeight()));
    pDevice->SetFVF(WATER_VERTEX_FVF);
    SetTexture(pEffect, "tex0", CachedTexture(m_nNoiseTexture));
    SetTexture(pEffect, "tex1", CachedTexture(m_nWaterBlurTexture));
    SetTexture(pEffect, "tex2", pBorders != nullptr ? pBorders->GetDirectionsTexture() : nullptr);
    SetTexture(pEffect, "tex3", CachedTexture(m_nWaterColorMapTexture));
    SetTexture(pEffect, "tex4", CachedTexture(m_nWaterTexture));
    // The borders over water are drawn with the sea, in the same pixels: one
    // pass over the sea instead of two, the second depth tested over the view.
    m_bWaterBordersWithSea = false;
    // Fusing the water borders with the sea needs the option, a border manager and an effect that
    // declares vBorders. Otherwise vBorders is 0, and Render draws the water borders in a pass of
    // their own.
    if ((m_nOptions & OPTION_WATER_BORDERS) != 0 && pBorders != nullptr &&
        pEffect->GetParameterByName(nullptr, "vBorders") != nullptr)
    {
        CTextureHandler const& Textures = m_pGraphics->GetTextureHandler();
        m_bWaterBordersWithSea = true;
        SetTexture(pEffect, "tex5", pBorders->GetDirectionsTextureCopy());
        SetTexture(pEffect, "tex6", Textures.GetTexture(pBorders->GetBorderTexture(CBorderManager::PROVINCE_BORDER)));
        SetTexture(pEffect, "tex7", Textures.GetTexture(pBorders->GetBorderTexture(CBorderManager::WATER_COLOUR_MAP)));
        // As the pass of their own maps the view onto the directions texels.
        CVector2<float> const Centre = m_pCamera->Get2dPosition();
        // The origin is the camera centre shifted half a cell, with y counted back from the
        // directions texture's last row. Its z carries the cell count across, at least 1.
        float const fRows = static_cast<float>(pBorders->GetCells().GetCellsY() - 1);
        D3DXVECTOR4 const Origin(Centre.x + 0.5f, fRows - Centre.y - 0.5f,
                                 static_cast<float>(std::max(pBorders->GetCells().GetCellsX(), 1)), 0.0f);
        pEffect->SetVector("BorderOrigin", &Origin);
    }
    pEffect->SetFloat("vBorders", m_bWaterBordersWithSea ? 1.0f : 0.0f);
    bool const bLight = pEffect->GetParameterByName(nullptr, "LightDirection") != nullptr;
    bool const bCamera = pEffect->GetParameterByName(nullptr, "CameraPosition") != nullptr;
    CVector2<float> const P = m_pCamera->Get2dPosition();
    CVector3<float> const Eye = m_pWindow->GetCamera().GetEye();
    int32_t const nQuadsX = std::max(m_Manager.GetQuadsX(), 1);
    CMapGrid const& Grid = m_Manager.GetGrid();
    FindSeaBlocks();
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        // A block of land above the water: its rectangle would only be hidden.
        if (Block.nQuad >= 0 && static_cast<size_t>(Block.nQuad) < m_SeaBlocks.size() &&
            m_SeaBlocks[static_cast<size_t>(Block.nQuad)] == 0)
        {
            continue;
        }
        pEffect->SetMatrix("WorldViewProjectionMatrix", &Block.WorldViewProjection);
        if (m_bWaterBordersWithSea)
        {
            pEffect->SetMatrix("WorldMatrix", &Block.World);
        }
        if (bLight)
        {
            D3DXVECTOR3 const Sun = LightDirection();
            D3DXVECTOR3 Local;
            // The sun is turned into block coordinates by the inverse world, then negated and
            // normalised for each block.
            D3DXVec3TransformNormal(&Local, &Sun, &Block.InverseWorld);
            Local = D3DXVECTOR3(-Local.x, -Local.y, -Local.z);
            D3DXVec3Normalize(&Local, &Local);
            pEffect->SetFloatArray("LightDirection", &Local.x, 3);
        }
        if (bCamera)
        {
            D3DXVECTOR3 const Position(P.x + Eye.x, Eye.y, P.y + Eye.z);
            D3DXVECTOR3 Local;
            // The eye, offset by the camera's map position, is taken into block coordinates and
            // normalised, so the shader gets a direction from the block's origin rather than a
            // point.
            D3DXVec3TransformCoord(&Local, &Position, &Block.InverseWorld);
            D3DXVec3Normalize(&Local, &Local);
            pEffect->SetFloatArray("CameraPosition", &Local.x, 3);
        }
        pEffect->CommitChanges();
        // Blocks are numbered row by row, as in FindSeaBlocks.
        SWaterRectangle const Rectangle =
            WaterRectangle(Block.nQuad % nQuadsX, Block.nQuad / nQuadsX, nQuadsX, m_Manager.GetQuadsY(),
                           CProvinceManager::QUAD_SIZE, CProvinceManager::QUAD_SIZE, Grid.GetWidth(), Grid.GetHeight());
        // The four corners are drawn from memory as a fan of two triangles.
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, Rectangle.data(), sizeof(SWaterVertex));
        ++m_Statistics.nWaterDraws;
    }
    // One water-border draw is counted for the whole fused pass, and only when any sea was drawn.
    m_Statistics.nWaterBorderDraws += m_bWaterBordersWithSea && m_Statistics.nWaterDraws > 0 ? 1 : 0;
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
}

void CMapPasses::RenderRivers()
{
    CRiverManager* const pRivers = m_Manager.GetRiverManager();
    if (pRivers == nullptr)
    {
        return;
    }
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    double const fSeconds = m_Clock ? m_Clock() : (CSystem::AccessInstance() != nullptr ? CSystem::AccessInstance()->GetTime() : 0.0);
    CVector2<float> const P = m_pCamera->Get2dPosition();
    // The river manager culls by the camera's map position and culling area, and returns how many
    // strips it drew.
    m_Statistics.nRiverStrips =
        pRivers->Render(P.x, P.y, static_cast<float>(m_pCamera->GetCullingWidth()), static_cast<float>(m_pCamera->GetCullingHeight()),
                        m_View, m_Projection, pBorders != nullptr ? pBorders->GetDirectionsTexture() : nullptr,
                        static_cast<float>(fSeconds));
}

void CMapPasses::RenderProvinceBorders()
{
    ID3DXEffect* const pEffect = m_Manager.GetTerrainEffect();
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    std::vector<int32_t> const& Textures = m_Manager.GetBorderTextures();
    // Nothing is drawn without the terrain effect, a border technique name and all six border
    // textures.
    if (pEffect == nullptr || m_Manager.GetBorderTechnique().IsEmpty() || Textures.size() <= DIAGONAL_BORDER_HARD)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pEffect->SetTechnique(m_Manager.GetBorderTechnique().GetString().c_str());
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    SetCameraParameters(pEffect);
    SetTexture(pEffect, "tex7", pBorders != nullptr ? pBorders->GetDirectionsTextureCopy() : nullptr);
    // The camera height chooses between the hard and the soft border textures.
    bool const bHard = UsesHardBorders(m_pCamera->GetHeight());
    for (UINT nPass = 0; nPass < nPasses; ++nPass)
    {
        pEffect->BeginPass(nPass);
        // The statistics keep the textures in the order diagonal, directions copy, province,
        // country. These are bound to tex1, tex4, tex5 and tex6.
        m_Statistics.BorderTextures = {CachedTexture(Textures[bHard ? DIAGONAL_BORDER_HARD : DIAGONAL_BORDER]),
                                       pBorders != nullptr ? pBorders->GetDirectionsTextureCopy() : nullptr,
                                       CachedTexture(Textures[bHard ? PROVINCE_BORDER_HARD : PROVINCE_BORDER]),
                                       CachedTexture(Textures[bHard ? COUNTRY_BORDER_HARD : COUNTRY_BORDER])};
        SetTexture(pEffect, "tex4", m_Statistics.BorderTextures[1]);
        SetTexture(pEffect, "tex6", m_Statistics.BorderTextures[3]);
        SetTexture(pEffect, "tex5", m_Statistics.BorderTextures[2]);
        SetTexture(pEffect, "tex1", m_Statistics.BorderTextures[0]);
        for (SMapBlockView const& Block : *m_pBlocks)
        {
            SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
            if (!IsFilled(Quad.BorderIndices) || Quad.Terrain == nullptr)
            {
                continue;
            }
            SetBlockMatrices(pEffect, Block);
            // Border index lists are drawn over the quad's terrain vertices.
            Quad.Terrain->Render(pDevice, *Quad.BorderIndices);
            ++m_Statistics.nBorderDraws;
        }
        pEffect->CommitChanges();
        pEffect->EndPass();
    }
    pEffect->End();
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void CMapPasses::RenderBeachWaves()
{
    CBeachManager* const pBeach = m_Manager.GetBeachManager();
    if (pBeach == nullptr)
    {
        return;
    }
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    double const fSeconds = m_Clock ? m_Clock() : (CSystem::AccessInstance() != nullptr ? CSystem::AccessInstance()->GetTime() : 0.0);
    std::vector<SMapBlockView> const& Blocks = *m_pBlocks;
    // The beach manager asks for each quad slot's matrices through the callback.
    pBeach->Render(m_View, m_Projection, pBorders != nullptr ? pBorders->GetDirectionsTexture() : nullptr,
                   static_cast<float>(fSeconds), [&Blocks](int32_t nQuad, D3DXMATRIX& World, D3DXMATRIX& Absolute) {
                       // A slot keeps its block after the block left the view: far below the camera then.
                       D3DXMatrixTranslation(&World, 0.0f, -1.0e6f, 0.0f);
                       Absolute = World;
                       // A linear search of the view's blocks; a slot that is found gets its
                       // block's matrices.
                       for (SMapBlockView const& Block : Blocks)
                       {
                           if (Block.nQuad == nQuad)
                           {
                               World = Block.World;
                               Absolute = Block.Absolute;
                               return;
                           }
                       }
                   });
}

void CMapPasses::RenderWaterBorders()
{
    CBorderManager* const pBorders = m_Manager.GetBorderManager();
    if (pBorders == nullptr)
    {
        return;
    }
    // The borders over water lie just above the sea: they are drawn only over
    // the rectangle around the blocks whose sea can show, so that the software
    // renderer does not test the depth of the land everywhere else. One
    // rectangle: its edges run only where the land hides what is beyond.
    FindSeaBlocks();
    int32_t const nQuadsX = std::max(m_Manager.GetQuadsX(), 1);
    CMapGrid const& Grid = m_Manager.GetGrid();
    std::vector<CBorderManager::SWorldArea> Areas;
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        if (Block.nQuad < 0 || static_cast<size_t>(Block.nQuad) >= m_SeaBlocks.size() ||
            m_SeaBlocks[static_cast<size_t>(Block.nQuad)] == 0)
        {
            continue;
        }
        SWaterRectangle const Rectangle =
            WaterRectangle(Block.nQuad % nQuadsX, Block.nQuad / nQuadsX, nQuadsX, m_Manager.GetQuadsY(),
                           CProvinceManager::QUAD_SIZE, CProvinceManager::QUAD_SIZE, Grid.GetWidth(), Grid.GetHeight());
        CBorderManager::SWorldArea Area{0.0f, 0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < Rectangle.size(); ++i)
        {
            // Each corner is moved into world space by the block's world and grows the block's box
            // in x and z.
            D3DXVECTOR3 const Corner(Rectangle[i].x, Rectangle[i].y, Rectangle[i].z);
            D3DXVECTOR3 World;
            D3DXVec3TransformCoord(&World, &Corner, &Block.World);
            Area = i == 0 ? CBorderManager::SWorldArea{World.x, World.z, World.x, World.z}
                          : CBorderManager::SWorldArea{std::min(Area.x0, World.x), std::min(Area.z0, World.z),
                                                      std::max(Area.x1, World.x), std::max(Area.z1, World.z)};
        }
        // A single area collects the union of all sea blocks' boxes, and the first box seeds it.
        if (Areas.empty())
        {
            Areas.push_back(Area);
        }
        CBorderManager::SWorldArea& All = Areas.front();
        All = {std::min(All.x0, Area.x0), std::min(All.z0, Area.z0), std::max(All.x1, Area.x1), std::max(All.z1, Area.z1)};
    }
    // With no sea in view, the borders over water are not drawn at all.
    if (Areas.empty())
    {
        return;
    }
    // A draw is counted only when the border manager reports that it drew.
    m_Statistics.nWaterBorderDraws += pBorders->RenderWaterBorders(*m_pCamera, *m_pWindow, &Areas) ? 1 : 0;
}

// Draws one province again over the terrain, using the blocks of the last Render. Nothing happens
// when no block in view holds the province.
void CMapPasses::RenderOneProvince(int32_t nProvince, bool bHighlight)
{
    if (!HasDevice() || m_pBlocks == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    SMapBlockView const* pBlock = nullptr;
    size_t nSlot = 0;
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
        // The first block whose quad lists the province wins, together with the province's slot in
        // that quad.
        for (size_t j = 0; j < Quad.Provinces.size() && pBlock == nullptr; ++j)
        {
            if (Quad.Provinces[j] != nullptr && Quad.Provinces[j]->GetProvinceID() == nProvince)
            {
                pBlock = &Block;
                nSlot = j;
            }
        }
        if (pBlock != nullptr)
        {
            break;
        }
    }
    if (pBlock == nullptr)
    {
        return;
    }
    SProvincesQuad const& Quad = m_Manager.GetQuad(pBlock->nQuad);
    // The slot's index list and the quad's terrain mesh must both exist.
    if (nSlot >= Quad.ProvinceIndices.size() || !IsFilled(Quad.ProvinceIndices[nSlot]) || Quad.Terrain == nullptr)
    {
        return;
    }
    if (bHighlight)
    {
        // Highlighting adds a flat colour: colour and alpha come only from the texture factor and
        // are added one to one onto the frame.
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, HIGHLIGHT_FACTOR);
    }
    // A copy of the block's world is raised by HIGHLIGHT_OFFSET so that the province lies above
    // the terrain drawn earlier. Without highlighting it draws with whatever state is set.
    D3DXMATRIX World = pBlock->World;
    World._42 += HIGHLIGHT_OFFSET;
    pDevice->SetTransform(D3DTS_WORLD, &World);
    Quad.Terrain->Render(pDevice, *Quad.ProvinceIndices[nSlot]);
    ++m_Statistics.nHighlightDraws;
    if (bHighlight)
    {
        // The texture factor, stages and blending go back to white, modulation with the current
        // value, and ordinary alpha blending.
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xffffffffu);
        pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

void CMapPasses::RenderShadows(CRZ5Camera const& Camera, CDisplayWindow& Window, CLight* pShadowLight)
{
    // Camera and window are stored even when no shadow is drawn.
    m_pCamera = &Camera;
    m_pWindow = &Window;
    // Shadows need a device, blocks from a Render and the shadows setting. A failed
    // RenderShadowBegin returns before RenderShadowEnd is called.
    if (!HasDevice() || m_pBlocks == nullptr || !m_pGraphics->GetSettings().UseShadows())
    {
        return;
    }
    if (!m_pGraphics->RenderShadowBegin(&Window.GetCamera(), pShadowLight))
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    ID3DXEffect* const pShadow = m_pGraphics->GetShadowEffect();
    for (SMapBlockView const& Block : *m_pBlocks)
    {
        SProvincesQuad const& Quad = m_Manager.GetQuad(Block.nQuad);
        D3DXMATRIX World = Block.World;
        World._42 += SHADOW_OFFSET;
        if (pShadow != nullptr)
        {
            // With the shadow effect, the lifted world times the last Render's view goes to the
            // effect. Without it, the fixed-function world is the unlifted block world.
            D3DXMATRIX const WorldView = World * m_View;
            pShadow->SetMatrix("WorldViewMatrix", &WorldView);
            pShadow->CommitChanges();
        }
        else
        {
            pDevice->SetTransform(D3DTS_WORLD, &Block.World);
        }
        if (IsFilled(Quad.Beach))
        {
            Quad.Beach->Render(pDevice);
        }
        // Beaches and every fine terrain list are drawn; coarse lists are never used here.
        for (auto const& pIndices : Quad.pTerrainIndices)
        {
            if (IsFilled(pIndices) && Quad.Terrain != nullptr)
            {
                Quad.Terrain->Render(pDevice, *pIndices);
            }
        }
    }
    m_pGraphics->RenderShadowEnd();
}
