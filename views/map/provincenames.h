// Province names and trees on the map: names written on the ground fade in through a pool of slots, the trees of visible blocks fill a small pool of tree slots.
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
#include "views/map/provincemanager.h"

class CBitmapFont;
class CMap;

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

private:
    void Layout(SProvinceText& Text);
    CVector3<float> Place(CMapPoint const& Position, int32_t nQuad) const;

    std::vector<std::vector<SProvinceText>> m_Texts;
    std::array<STextFadeSlot, FADE_SLOTS> m_Slots{};
    bool m_bAppearAtOnce = false;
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
    // Slot fills so far.
    int32_t GetFills() const { return m_nFills; }

    // The trees' alpha at the camera height: 255 up to 30, fading to 0 at
    // 110; 0 (nothing drawn) above 100 and where it would be 0 or less.
    static int32_t TreeAlpha(float fHeight);

private:
    void FillSlot(int32_t nSlot, int32_t nQuad, CProvinceManager const& Manager, ProvinceTestFn const& Undiscovered,
                  ProvinceTestFn const& Winter);

    std::vector<STreeQuad> m_Slots;
    std::vector<std::vector<STreeVertex>> m_Vertices;
    int32_t m_nFills = 0;
};
