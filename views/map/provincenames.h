// Province names and trees on the map: names written on the ground fade in through a pool of slots, the trees of visible blocks fill a small pool of tree slots; both drawn on the device.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/rect.h"
#include "engine/core/text.h"
#include "game/map/mappixel.h"
#include "port/d3d/d3dxmath.h"
#include "views/map/mappasses.h"
#include "views/map/provincemanager.h"

class CBitmapFont;
class CGraphicsObject;
class CMap;
struct IDirect3DBaseTexture9;
struct IDirect3DVertexBuffer9;

// One province's name in one block.
struct SProvinceText
{
    CString Name;
    int32_t nProvince = 0;
    bool bDiscovered = true;
    // -1: no fade slot.
    int32_t nFadeSlot = -1;
    // Relative to the block centre (x, height, z).
    CVector3<float> Position;
    float vRotation = 0.0f;
    float vScale = 1.0f;
    // The laid-out glyphs: position and one texture coordinate pair each.
    std::vector<std::array<float, 5>> Glyphs;
    int32_t nGlyphVertices = 0;
    // Which lay-out the glyphs are (counted by the texts; 0: never laid out).
    int32_t nLayout = 0;
};

struct STextFadeSlot
{
    bool bInUse = false;
    int32_t nAlpha = 0;
    float fStart = 0.0f;
    SProvinceText* pText = nullptr;
};

// Where a province's name stands, from its template.
struct SProvinceTextSource
{
    CString Name;
    CMapPoint Position;
    float fRotation = 0.0f;
    float fScale = 1.0f;
};

// One draw of a name: its block, its text and fade slot, the texture factor and the glyph vertices.
struct STextDraw
{
    int32_t nQuad = 0;
    int32_t nSlot = 0;
    SProvinceText const* pText = nullptr;
    uint32_t nTextureFactor = 0;
    int32_t nVertices = 0;
};

class CProvinceTexts
{
public:
    static constexpr int32_t FADE_SLOTS = 300;
    static constexpr int32_t MAX_CHARACTERS = 50;
    // A longer name shows this many characters.
    static constexpr int32_t CUT_CHARACTERS = 49;
    static constexpr int32_t GLYPH_VERTICES = MAX_CHARACTERS * 6;
    // Alpha per second while a name fades in: full after 1.5 s.
    static constexpr float FADE_RATE = 170.0f;

    using TextSourceFn = std::function<bool(int32_t nProvince, SProvinceTextSource& Source)>;
    // Lays out the text (already cut) into the glyph vertices; answers how many.
    using LayoutFn = std::function<int32_t(SProvinceText& Text, CString const& Shown)>;

    // One text per province of every block, blocks row by row.
    void Create(CProvinceManager const& Manager, TextSourceFn const& Source);
    // From the templates of the map.
    void Create(CProvinceManager const& Manager, CMap const& Map);
    // Texts made elsewhere, one list a block; every slot free.
    void Assign(std::vector<std::vector<SProvinceText>> Texts)
    {
        m_Texts = std::move(Texts);
        ResetSlots();
    }
    // Lays out through the bitmap font (null: no glyphs).
    void SetFont(CBitmapFont* pFont);
    void SetLayout(LayoutFn Layout) { m_Layout = std::move(Layout); }

    // Frees every slot; texts keep their slot numbers (the device data stays).
    void ResetSlots();
    // The device data went: every slot free and no text holds one.
    void ReleaseSlots();

    // The per-frame step (camera near): fades, then at most one new name.
    void Update(float fTime, std::deque<int32_t> const& VisibleQuads);
    // A block left the view: its names give back their slots.
    void OnQuadLeftView(int32_t nQuad);
    // The map-object editor moved a name: from now on names appear at once.
    void SetTextPositionRotation(int32_t nProvince, CMapPoint const& Position, float fRotation, float fScale);
    // Discovery changed: every text's flag from the test.
    void RefreshDiscovered(std::function<bool(int32_t nProvince)> const& Discovered);

    std::vector<std::vector<SProvinceText>> const& GetQuadTexts() const { return m_Texts; }
    std::vector<SProvinceText> const& GetTexts(int32_t nQuad) const;
    std::array<STextFadeSlot, FADE_SLOTS> const& GetSlots() const { return m_Slots; }
    bool TextsAppearAtOnce() const { return m_bAppearAtOnce; }
    // The name a text shows: the first 49 characters of a name over 50.
    static CString ShownName(CString const& Name);
    // The texts to draw in a block: discovered, holding a slot with alpha above 0.
    std::vector<SProvinceText const*> DrawnTexts(int32_t nQuad) const;
    // The texture factor of a text drawn at the alpha.
    static uint32_t TextureFactor(int32_t nAlpha) { return (static_cast<uint32_t>(nAlpha) << 24) | 0xffffffu; }
    // The names to draw over the blocks, blocks in the given order.
    std::vector<STextDraw> Draws(std::vector<int32_t> const& Quads) const;

private:
    void Layout(SProvinceText& Text);
    CVector3<float> Place(CMapPoint const& Position, int32_t nQuad) const;

    std::vector<std::vector<SProvinceText>> m_Texts;
    std::array<STextFadeSlot, FADE_SLOTS> m_Slots{};
    bool m_bAppearAtOnce = false;
    int32_t m_nLayouts = 0;
    LayoutFn m_Layout;
    CMapGrid const* m_pGrid = nullptr;
    int32_t m_nQuadsX = 0;
};

// One draw of the trees: a slot's vertices of one tree type.
struct STreeDraw
{
    int32_t nSlot = 0;
    int32_t nQuad = 0;
    int32_t nTreeType = 0;
    int32_t nFirstVertex = 0;
    int32_t nVertexCount = 0;
};

// The trees of the visible blocks, one block a slot.
class CTreeSlots
{
public:
    static constexpr int32_t VERTICES_PER_TREE = 16;
    static constexpr float NEAR_HEIGHT = 100.0f;

    using ProvinceTestFn = std::function<bool(int32_t nProvince)>;

    explicit CTreeSlots(int32_t nSlots = CProvinceManager::TREE_SLOTS);

    // Fills free slots with visible blocks not yet shown (blocks in order):
    // first the never-used slots, then those of blocks out of view. Trees of
    // undiscovered provinces are left out; winter moves the texture half over.
    void Fill(CProvinceManager const& Manager, std::deque<int32_t> const& VisibleQuads,
              ProvinceTestFn const& Undiscovered, ProvinceTestFn const& Winter);
    void FreeAll();
    // Frees the slots of the blocks meeting any of the rectangles (map pixels).
    void FreeQuadsIn(std::deque<CRect<int>> const& Rects, int32_t nQuadsX);

    std::vector<STreeQuad> const& GetSlots() const { return m_Slots; }
    std::vector<STreeVertex> const& GetVertices(int32_t nSlot) const { return m_Vertices[static_cast<size_t>(nSlot)]; }
    // The draws, tree type by tree type and slots in order: every slot
    // holding a visible block with vertices of the type.
    std::vector<STreeDraw> Draws(CProvinceManager const& Manager) const;
    // Slot fills so far, and the fill a slot holds (0: none yet).
    int32_t GetFills() const { return m_nFills; }
    int32_t GetSlotFill(int32_t nSlot) const { return m_SlotFills[static_cast<size_t>(nSlot)]; }

    // The trees' alpha at the camera height: 255 up to 30, fading to 0 at
    // 110; 0 (nothing drawn) above 100 and where it would be 0 or less.
    static int32_t TreeAlpha(float fHeight);

private:
    void FillSlot(int32_t nSlot, int32_t nQuad, CProvinceManager const& Manager, ProvinceTestFn const& Undiscovered,
                  ProvinceTestFn const& Winter);

    std::vector<STreeQuad> m_Slots;
    std::vector<std::vector<STreeVertex>> m_Vertices;
    std::vector<int32_t> m_SlotFills;
    int32_t m_nFills = 0;
};

// What the scenery drew in the last frame, for tests and the debug display.
struct SSceneryStatistics
{
    // Trees: the alpha, the tree textures bound ("tex0", type by type) and the draws.
    int32_t nTreeAlpha = 0;
    std::vector<IDirect3DBaseTexture9*> TreeTextures;
    std::vector<STreeDraw> TreeDraws;
    IDirect3DBaseTexture9* pTreeDirections = nullptr;
    // Names: the font's texture and the draws.
    IDirect3DBaseTexture9* pFontTexture = nullptr;
    std::vector<STextDraw> TextDraws;
    // Uploads so far: tree slots and laid-out names copied to the device.
    int32_t nTreeUploads = 0;
    int32_t nGlyphUploads = 0;
};

// The names and trees on the device: one vertex buffer of glyphs with a part
// per fade slot, uploaded when a name is laid out; the tree slots' vertices
// uploaded into the province manager's slot buffers when a slot is filled.
class CProvinceScenery
{
public:
    static constexpr char const* FONT = "tahoma_60";
    static constexpr char const* TREE_TECHNIQUE = "TreeShader";

    CProvinceScenery(CGraphicsObject* pGraphics, CProvinceManager& Manager);
    ~CProvinceScenery();
    CProvinceScenery(CProvinceScenery const&) = delete;
    CProvinceScenery& operator=(CProvinceScenery const&) = delete;

    CProvinceTexts& GetTexts() { return m_Texts; }
    CTreeSlots& GetTrees() { return m_Trees; }
    // The font names are laid out with and drawn from (null: no names).
    void SetFont(CBitmapFont* pFont);

    // The trees of the tree slots (the terrain effect's tree technique) and
    // the names (fixed function, texture times texture factor) over the
    // blocks drawn this frame; without a device they only count.
    void RenderTrees(float fHeight, std::vector<SMapBlockView> const& Blocks, D3DXMATRIX const& View,
                     D3DXMATRIX const& Projection);
    void RenderTexts(std::vector<SMapBlockView> const& Blocks, D3DXMATRIX const& View, D3DXMATRIX const& Projection);

    // The glyph buffer goes with the device and comes back empty: names lay out again.
    void OnLostDevice();
    void OnResetDevice();

    SSceneryStatistics const& GetStatistics() const { return m_Statistics; }

private:
    bool HasDevice() const;
    void UploadTrees();
    void UploadGlyphs(STextDraw const& Draw);
    SMapBlockView const* FindBlock(std::vector<SMapBlockView> const& Blocks, int32_t nQuad) const;

    CGraphicsObject* m_pGraphics;
    CProvinceManager& m_Manager;
    CProvinceTexts m_Texts;
    CTreeSlots m_Trees;
    CBitmapFont* m_pFont = nullptr;
    IDirect3DVertexBuffer9* m_pGlyphs = nullptr;
    // Per fade slot: the text and lay-out its part of the glyph buffer holds.
    std::array<SProvinceText const*, CProvinceTexts::FADE_SLOTS> m_GlyphTexts{};
    std::array<int32_t, CProvinceTexts::FADE_SLOTS> m_GlyphLayouts{};
    // Per tree slot: the fill its buffer holds.
    std::vector<int32_t> m_TreeUploads;
    SSceneryStatistics m_Statistics;
};
