// CMapPasses: the world map's render passes each frame: terrain, coasts, items, map objects, water, rivers, borders.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "port/d3d/d3dxmath.h"

class CDisplayWindow;
class CGraphicsObject;
class CLight;
class CMapGrid;
class CMapRenderingOptions;
class CProvinceManager;
class CRZ5Camera;
struct IDirect3DBaseTexture9;
struct IDirect3DDevice9;
struct ID3DXEffect;

// One block drawn this frame: its index and its matrices relative to the camera.
struct SMapBlockView
{
    int32_t nQuad = 0;
    // Translation to the block's centre, camera-relative (wrapped around the map).
    D3DXMATRIX World;
    D3DXMATRIX InverseWorld;
    D3DXMATRIX WorldViewProjection;
    // Translation to the block's centre in map pixels.
    D3DXMATRIX Absolute;
    // The terrain's level of detail, by the block's distance to the camera.
    int32_t nTerrainLevel = 0;
};

// What the passes bound and drew in the last frame, for the debug display and tests.
struct SMapPassStatistics
{
    int32_t nTerrainDraws = 0;
    // Terrain draws from the coarser index lists (levels 1 and 2).
    int32_t nCoarseTerrainDraws = 0;
    // Terrain triangles drawn, and what the same blocks hold at full detail.
    int64_t nTerrainTriangles = 0;
    int64_t nFineTerrainTriangles = 0;
    int32_t nBeachDraws = 0;
    int32_t nItemDraws = 0;
    int32_t nMapObjectDraws = 0;
    int32_t nWaterDraws = 0;
    int32_t nRiverStrips = 0;
    int32_t nBorderDraws = 0;
    // Borders over water: 1 when drawn, with the sea or in a pass of their own.
    int32_t nWaterBorderDraws = 0;
    int32_t nTreeDraws = 0;
    int32_t nTextDraws = 0;
    int32_t nHighlightDraws = 0;
    // The terrain pass's "tex1" in binding order, and its "tex2" and "tex3" in the last pass.
    std::vector<IDirect3DBaseTexture9*> TerrainTex1;
    IDirect3DBaseTexture9* pTerrainTex2 = nullptr;
    IDirect3DBaseTexture9* pTerrainTex3 = nullptr;
    bool bHardBorders = false;
    // The border pass's diagonal ("tex1"), directions copy ("tex4"), province ("tex5") and country ("tex6") lines.
    std::array<IDirect3DBaseTexture9*, 4> BorderTextures{};
};

// Draws the blocks the frame update placed. Terrain is drawn terrain type by
// terrain type across all blocks, so that each terrain texture is bound once
// per effect pass. Drawing needs a device; without one every pass only counts.
class CMapPasses
{
public:
    // At and above this camera height the map is seen from afar: no map
    // objects, coast waves, trees or names.
    static constexpr float NEAR_HEIGHT = 100.0f;
    // At and below this height the hard border textures are used.
    static constexpr float HARD_BORDER_HEIGHT = 60.0f;
    static constexpr float TERRAIN_LOD_BIAS = -1.5f;
    static constexpr float BEACH_LOD_BIAS = -1.7f;
    static constexpr float POLITICAL_LOD_BIAS = -2.5f;
    // From these distances (world units from the camera to a block's centre)
    // the terrain is drawn at levels 1 and 2.
    static constexpr float TERRAIN_LEVEL_1_DISTANCE = 80.0f;
    static constexpr float TERRAIN_LEVEL_2_DISTANCE = 120.0f;
    static constexpr float WATER_HEIGHT = 0.3f;
    static constexpr float HIGHLIGHT_OFFSET = 0.01f;
    static constexpr uint32_t HIGHLIGHT_FACTOR = 0xff181818u;
    // The option bits that gate passes.
    static constexpr uint32_t OPTION_TREES = 1;
    static constexpr uint32_t OPTION_BORDERS = 2;
    static constexpr uint32_t OPTION_SHADOWS = 4;
    static constexpr uint32_t OPTION_NAMES = 8;
    static constexpr uint32_t OPTION_ARROWS = 16;
    static constexpr uint32_t OPTION_MAP_OBJECTS = 64;
    static constexpr uint32_t OPTION_RIVERS = 128;
    static constexpr uint32_t OPTION_WATER_BORDERS = 512;

    // One vertex of a block's water rectangle: position, the tiling
    // coordinates and the map position over the 2048 x 1024 textures.
    struct SWaterVertex
    {
        float x, y, z;
        float u0, v0;
        float u1, v1;
    };
    static_assert(sizeof(SWaterVertex) == 28);
    using SWaterRectangle = std::array<SWaterVertex, 4>;

    CMapPasses(CGraphicsObject* pGraphics, CProvinceManager& Manager);
    CMapPasses(CMapPasses const&) = delete;
    CMapPasses& operator=(CMapPasses const&) = delete;

    // The options in force; the settings' when none is given.
    void SetOptions(CMapRenderingOptions const* pOptions) { m_pOptions = pOptions; }
    // Seconds for the water and the rivers; the system clock unless given.
    void SetClock(std::function<double()> Clock) { m_Clock = std::move(Clock); }
    // The light the passes take their direction from; a fixed sun without one.
    void SetLight(CLight const* pLight) { m_pLight = pLight; }
    // The arrow set's drawing (option bit 16), called at its place in the order.
    void SetArrowDrawing(std::function<void()> Draw) { m_DrawArrows = std::move(Draw); }
    // The province trees (option bit 1, near) and names (option bit 8, near),
    // drawn by their owners at their places in the order.
    void SetTreeDrawing(std::function<void()> Draw) { m_DrawTrees = std::move(Draw); }
    void SetTextDrawing(std::function<void()> Draw) { m_DrawTexts = std::move(Draw); }
    // Called after each pass that ran, with its name: a benchmark waits for the
    // device there to time the passes one by one. None by default.
    void SetPassProbe(std::function<void(char const*)> Probe) { m_PassProbe = std::move(Probe); }

    // The frame's map: every pass in order over the blocks, then the states back.
    void Render(CRZ5Camera const& Camera, CDisplayWindow& Window, std::vector<SMapBlockView> const& Blocks);
    // The province's terrain once more, in the first drawn block holding it;
    // with the highlight it adds a constant (24, 24, 24).
    void RenderOneProvince(int32_t nProvince, bool bHighlight);
    // The shadow receivers: blocks' coasts and terrain, with the shadow effect.
    void RenderShadows(CRZ5Camera const& Camera, CDisplayWindow& Window, CLight* pShadowLight);

    SMapPassStatistics const& GetStatistics() const { return m_Statistics; }

    // The block's water rectangle at height 0.3; the last column and row end at the map's edges.
    static SWaterRectangle WaterRectangle(int32_t nColumn, int32_t nRow, int32_t nQuadsX, int32_t nQuadsY,
                                          int32_t nQuadWidth, int32_t nQuadHeight, int32_t nMapWidth, int32_t nMapHeight);
    // Whether what lies flat at height fLevel over map pixels [nLeft, nRight)
    // × [nTop, nBottom) can show anywhere: a water pixel or a pixel of no
    // province within one pixel of it, or ground at or below fLevel (a low
    // place shows the sea over it). Where neither is, the land hides it all.
    static bool SeaCanShow(CMapGrid const& Grid, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                           float fLevel);
    // clamp(h / 300 × (4.5 − 0.4) + 0.4, 0.6, 0.9).
    static float WaterAlpha(float fHeight);
    // The water's time: minus the seconds, raised by 100 until it is at least −100.
    static float WaterTime(double fSeconds);
    static bool UsesHardBorders(float fHeight) { return fHeight <= HARD_BORDER_HEIGHT; }
    // The terrain level for a block this far from the camera.
    static int32_t TerrainLevel(float fDistance);
    // The option bits in force from the options (all bits without any).
    static uint32_t OptionsInForce(CMapRenderingOptions const* pOptions);
    static int32_t ModeInForce(CMapRenderingOptions const* pOptions);

private:
    void RenderProvince();
    void RenderBeach();
    void RenderPTI();
    void RenderMapObjects();
    void RenderWater();
    void RenderRivers();
    void RenderProvinceBorders();
    void RenderBeachWaves();
    void RenderWaterBorders();
    // Sets "ViewMatrix", "ProjectionMatrix" and "LightDirection" when the effect has them.
    void SetCameraParameters(ID3DXEffect* pEffect) const;
    // The block matrices (world-view-projection and world when the effect has
    // them, the absolute matrix always), then commits.
    void SetBlockMatrices(ID3DXEffect* pEffect, SMapBlockView const& Block) const;
    void SetTexture(ID3DXEffect* pEffect, char const* pName, IDirect3DBaseTexture9* pTexture) const;
    IDirect3DBaseTexture9* CachedTexture(int32_t nSlot) const;
    D3DXVECTOR3 LightDirection() const;
    bool HasDevice() const;
    void FindTextures();
    // Which blocks' sea and water borders can show, once the map is loaded.
    void FindSeaBlocks();
    void PassDone(char const* pName) const;

    CGraphicsObject* m_pGraphics;
    CProvinceManager& m_Manager;
    CMapRenderingOptions const* m_pOptions = nullptr;
    CLight const* m_pLight = nullptr;
    std::function<double()> m_Clock;
    std::function<void()> m_DrawArrows;
    std::function<void()> m_DrawTrees;
    std::function<void()> m_DrawTexts;
    std::function<void(char const*)> m_PassProbe;
    // Set by Render for the passes.
    CRZ5Camera const* m_pCamera = nullptr;
    CDisplayWindow* m_pWindow = nullptr;
    std::vector<SMapBlockView> const* m_pBlocks = nullptr;
    D3DXMATRIX m_View;
    D3DXMATRIX m_Projection;
    uint32_t m_nOptions = 0;
    int32_t m_nMode = 0;
    bool m_bNear = false;
    // The sea pass drew the borders over water this frame.
    bool m_bWaterBordersWithSea = false;
    // The map's own textures in the cache (-1 when missing).
    int32_t m_nBaseTexture = -1;
    int32_t m_nColorMapTexture = -1;
    int32_t m_nStripesTexture = -1;
    int32_t m_nWaterColorMapTexture = -1;
    int32_t m_nTerrainAlphaTexture = -1;
    int32_t m_nNoiseTexture = -1;
    int32_t m_nWaterBlurTexture = -1;
    int32_t m_nWaterTexture = -1;
    bool m_bTexturesFound = false;
    // By block: 1 where its sea or water borders can show (SeaCanShow).
    std::vector<uint8_t> m_SeaBlocks;
    SMapPassStatistics m_Statistics;
};
