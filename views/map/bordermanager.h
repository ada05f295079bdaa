// CBorderManager: the border directions texture, one texel per map pixel, drawn from the border cells.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/rect.h"
#include "graphics/render/lostdeviceinterface.h"
#include "views/map/bordercells.h"

class CDisplayWindow;
class CGraphicsObject;
class CRZ5Camera;
struct ID3DXEffect;
struct IDirect3DTexture9;

// Texel (x, y) of the 2048 x 1024 texture, top row 0, holds cell (x, y):
// blue province borders x 16, green the shade (64 before the game starts),
// red country borders x 16, alpha the corner byte x 16. Texels are kept on
// the processor and only the rows holding changed texels are uploaded, into
// the texture and its copy alike.
class CBorderManager : public CLostDeviceInterface
{
public:
    static constexpr int32_t TEXTURE_WIDTH = 2048;
    static constexpr int32_t TEXTURE_HEIGHT = 1024;
    static constexpr uint32_t CLEAR_TEXEL = 0x4000u;
    static constexpr int32_t RESET_COUNTDOWN = 2;
    static constexpr char const* EFFECT_FILE = "gfx/FX/borders_2_0.fx";
    static constexpr char const* EFFECT_NAME = "Borders";
    static constexpr char const* WATER_BORDER_TECHNIQUE = "ProvinceBorderShader";
    // The height of the borders over water, just above the sea's.
    static constexpr float WATER_BORDER_HEIGHT = 0.31f;
    // The border pictures the effect draws with, in loading order.
    enum EBorderTexture : int32_t
    {
        COUNTRY_BORDER_HARD = 0,
        PROVINCE_BORDER_HARD = 1,
        PROVINCE_BORDER = 2,
        COUNTRY_BORDER = 3,
        DIAGONAL_BORDER = 4,
        WATER_COLOUR_MAP = 5,
        BORDER_TEXTURES = 6,
    };

    // One vertex of the water-border quads: camera-relative position and the
    // directions texture's coordinates.
    struct SWaterVertex
    {
        float x, y, z;
        float u, v;
    };
    static_assert(sizeof(SWaterVertex) == 20);
    using SWaterQuads = std::array<SWaterVertex, 12>;

    // Null graphics, or graphics without a device, keeps only the texels.
    // A map the border cells refuse leaves the manager without borders.
    CBorderManager(CGraphicsObject* pGraphics, SBorderCellInput Input);
    ~CBorderManager() override;
    CBorderManager(CBorderManager const&) = delete;
    CBorderManager& operator=(CBorderManager const&) = delete;

    bool HasBorders() const { return m_Cells.IsCreated(); }
    // The cells over the rectangles, then the texels they changed.
    void UpdateBorders(uint32_t nFlags, std::deque<CRect<int>> const& Rects, bool bWhole);
    // The per-frame step: the frame after a device reset rebuilds the texture.
    void Update();

    IDirect3DTexture9* GetDirectionsTexture() const { return m_pTexture; }
    // The same texels sampled without filtering: for lookups at texel centres,
    // which read the same values for less work in a software renderer.
    IDirect3DTexture9* GetDirectionsTextureCopy() const { return m_pCopy; }
    // What the texture holds; outside it, the clear texel.
    uint32_t GetTexel(int32_t x, int32_t y) const;
    std::vector<uint32_t> const& GetTexels() const { return m_Texels; }
    CBorderCellBitmap const& GetCells() const { return m_Cells; }
    // What the game changes between updates (owners, fog, discovery, start).
    SBorderCellInput& AccessInput() { return m_Input; }
    // Texels written by the last fill or update, and the rows uploaded.
    int64_t GetTexelsDrawn() const { return m_nTexelsDrawn; }
    int32_t GetRowsUploaded() const { return m_nRowsUploaded; }
    bool IsResetPending() const { return m_bResetPending; }

    // The main and the wrap quad of the water borders around the camera's
    // position, as two triangles each; the wrap quad is all zero when the
    // view crosses neither map edge. (cx, cy) is the camera's position in
    // world x and z, w and h the map's size.
    static SWaterQuads WaterBorderQuads(int32_t nCullingWidth, int32_t nCullingHeight, float cx, float cy, int32_t w,
                                        int32_t h);

    void OnLostDevice() override;
    void OnResetDevice() override;

    // A flat rectangle of camera-relative world space: x from x0 to x1, z from z0 to z1.
    struct SWorldArea
    {
        float x0, z0, x1, z1;
    };
    // The quads cut to the area, their directions coordinates cut alike; a
    // quad that misses the area keeps no surface.
    static SWaterQuads ClipWaterQuads(SWaterQuads const& Quads, SWorldArea const& Area);

    // Draws the borders over water around the camera with the province border
    // picture, depth tested; false when nothing could be drawn. With areas,
    // only the parts over them, one draw an area (none for no area).
    bool RenderWaterBorders(CRZ5Camera const& Camera, CDisplayWindow& Window,
                            std::vector<SWorldArea> const* pAreas = nullptr);
    // The visible map area as flat quads with the border effect's technique
    // and the given border picture; with areas, only its parts over them.
    bool Render(CRZ5Camera const& Camera, CDisplayWindow& Window, char const* pTechnique, EBorderTexture eTexture,
                bool bDepth, std::vector<SWorldArea> const* pAreas = nullptr);
    // Null without a device or when the effect file does not compile.
    ID3DXEffect* GetEffect() const { return m_pEffect; }
    // The cache slot of a border picture; -1 without a device.
    int32_t GetBorderTexture(EBorderTexture eTexture) const { return m_BorderTextures[static_cast<size_t>(eTexture)]; }

private:
    // The border effect and its pictures, with a device.
    void LoadEffect();
    void ReleaseEffectTextures();
    void CreateTexture();
    void ReleaseTextures();
    void FillTexture();
    void UpdateTexture(std::deque<CRect<int>> const& Rects);
    void UploadRows(int32_t nFirst, int32_t nLast);
    void UploadChangedRows();

    CGraphicsObject* m_pGraphics;
    SBorderCellInput m_Input;
    CBorderCellBitmap m_Cells;
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DTexture9* m_pCopy = nullptr;
    std::vector<uint32_t> m_Texels;
    std::vector<uint8_t> m_DirtyRows;
    int64_t m_nTexelsDrawn = 0;
    int32_t m_nRowsUploaded = 0;
    bool m_bResetPending = false;
    int32_t m_nResetCountdown = 0;
    ID3DXEffect* m_pEffect = nullptr;
    std::array<int32_t, BORDER_TEXTURES> m_BorderTextures{-1, -1, -1, -1, -1, -1};
};
