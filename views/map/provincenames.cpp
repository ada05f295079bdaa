/*
 * Places province name labels and tree billboards over the visible map quads, and uploads and
 * draws them through Direct3D 9. CProvinceTexts keeps each quad's labels and a small pool of fade
 * slots; Update moves fades along and gives a slot to a label, and each slotted label gets glyph
 * vertices laid out through the font. CTreeSlots holds a fixed number of slots, each filled with
 * one visible quad's tree vertices and stamped with a fill counter. CProvinceScenery copies
 * changed slot data into GPU buffers, keyed by those counters and layout numbers, and issues the
 * draws. Its device hooks drop the GPU data, so labels and trees are rebuilt after a device reset.
 */
#include "views/map/provincenames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <cstring>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/text/bitmapfont.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

// The per-slot byte size and the zero fill in Layout both assume a glyph vertex is exactly five
// floats, matching the XYZ plus one TEX1 format used for drawing.
static_assert(sizeof(SVertex) == 5 * sizeof(float), "a glyph vertex is position and one texture coordinate pair");

// Rebuilds every label from scratch, one list per quad and in the same order as the manager's
// quads. Provinces the source rejects, or any source at all if it is empty, get no label.
void CProvinceTexts::Create(CProvinceManager const& Manager, TextSourceFn const& Source)
{
    m_pGrid = &Manager.GetGrid();
    m_nQuadsX = Manager.GetQuadsX();
    auto const& Quads = Manager.GetQuads();
    // Fade slots hold raw pointers into these lists, so the slots are cleared right after the
    // lists are replaced.
    m_Texts.assign(Quads.size(), {});
    for (auto& Slot : m_Slots)
    {
        Slot = STextFadeSlot{};
    }
    for (size_t q = 0; q < Quads.size(); ++q)
    {
        for (CProvinceInterface const* pRecord : Quads[q].Provinces)
        {
            SProvinceTextSource From;
            if (pRecord == nullptr || !Source || !Source(pRecord->GetProvinceID(), From))
            {
                continue;
            }
            SProvinceText Text;
            Text.Name = From.Name;
            Text.nProvince = pRecord->GetProvinceID();
            // Positions are stored relative to the owning quad's centre, with height taken from
            // the terrain.
            Text.Position = Place(From.Position, static_cast<int32_t>(q));
            Text.vRotation = From.fRotation;
            Text.vScale = From.fScale;
            // Each label owns a fixed block of GLYPH_VERTICES vertices, the same size as one fade
            // slot in the GPU buffer.
            Text.Glyphs.assign(GLYPH_VERTICES, {});
            m_Texts[q].push_back(std::move(Text));
        }
    }
}

// Adapts the callback overload to read name, position, rotation and scale from the map's province
// templates; a province without a template gets no label.
void CProvinceTexts::Create(CProvinceManager const& Manager, CMap const& Map)
{
    Create(Manager, [&Map](int32_t nProvince, SProvinceTextSource& Source) {
        CProvinceTemplate const* const pTemplate = Map.GetTemplate(nProvince);
        if (pTemplate == nullptr)
        {
            return false;
        }
        Source.Name = pTemplate->GetName();
        Source.Position = pTemplate->GetTextPosition();
        Source.fRotation = pTemplate->GetTextRotation();
        Source.fScale = pTemplate->GetTextScale();
        return true;
    });
}

// Turns a map point into quad-local coordinates: x and z are offsets from the quad's centre, y is
// the terrain height. For example, with 4 quads per row, quad 6 is column 2, row 1, so its centre
// is (2.5·QUAD_SIZE, 1.5·QUAD_SIZE). With no quads per row the quad counts as (0,0).
CVector3<float> CProvinceTexts::Place(CMapPoint const& Position, int32_t nQuad) const
{
    int32_t const nColumn = m_nQuadsX > 0 ? nQuad % m_nQuadsX : 0;
    int32_t const nRow = m_nQuadsX > 0 ? nQuad / m_nQuadsX : 0;
    int32_t const Q = CProvinceManager::QUAD_SIZE;
    auto const cx = static_cast<float>(Q * nColumn + Q / 2);
    auto const cy = static_cast<float>(Q * nRow + Q / 2);
    // Negative coordinates are clamped to zero before sampling the grid; with no grid the height
    // is 0.
    float const h = m_pGrid != nullptr ? m_pGrid->GetTopology(std::max(Position.x, 0.0f), std::max(Position.y, 0.0f)) : 0.0f;
    return CVector3<float>(Position.x - cx, h, Position.y - cy);
}

// A null font clears the layout function, so Layout then yields zero glyph vertices and such
// labels are never drawn (RenderTexts skips fewer than 3).
void CProvinceTexts::SetFont(CBitmapFont* pFont)
{
    if (pFont == nullptr)
    {
        m_Layout = {};
        return;
    }
    m_Layout = [pFont](SProvinceText& Text, CString const& Shown) {
        // The axes in the world are (−sin r, 0, cos r) and (cos r, 0, sin r); the
        // glyphs lie in the block's map rows, which its matrix reflects into z.
        float const r = Text.vRotation;
        // Worked case: r = 0 gives First = (0,0,-1) and Second = (1,0,0); the glyph size passed is
        // half the label's scale.
        CVector3<float> const First(-std::sin(r), 0.0f, -std::cos(r));
        CVector3<float> const Second(std::cos(r), 0.0f, -std::sin(r));
        return pFont->FillVertexBuffer(Text.Glyphs.data(), static_cast<int32_t>(Text.Glyphs.size()), Shown,
                                       Text.Position, First, Second, Text.vScale * 0.5f);
    };
}

void CProvinceTexts::ResetSlots()
{
    for (auto& Slot : m_Slots)
    {
        Slot = STextFadeSlot{};
    }
}

// Also unlinks every label from its slot, so each one must win a slot again in Update and fade in
// afresh.
void CProvinceTexts::ReleaseSlots()
{
    ResetSlots();
    for (auto& Texts : m_Texts)
    {
        for (SProvinceText& Text : Texts)
        {
            Text.nFadeSlot = -1;
        }
    }
}

// Names longer than MAX_CHARACTERS are cut to their first CUT_CHARACTERS bytes.
CString CProvinceTexts::ShownName(CString const& Name)
{
    if (Name.GetSize() <= MAX_CHARACTERS)
    {
        return Name;
    }
    return CString(std::string(Name.GetCharPtr(), static_cast<size_t>(CUT_CHARACTERS)).c_str());
}

// Clears the whole glyph block first so stale vertices from an earlier, longer name are not left
// behind.
void CProvinceTexts::Layout(SProvinceText& Text)
{
    std::fill(Text.Glyphs.begin(), Text.Glyphs.end(), std::array<float, 5>{});
    Text.nGlyphVertices = m_Layout ? m_Layout(Text, ShownName(Text.Name)) : 0;
    // A fresh layout number lets UploadGlyphs see that the vertices changed even when the same
    // label stays in the same slot.
    Text.nLayout = ++m_nLayouts;
}

// Runs once per frame. It first moves every fade that is still in progress along, then assigns at
// most one new slot per call, so labels appear one by one.
void CProvinceTexts::Update(float fTime, std::deque<int32_t> const& VisibleQuads)
{
    for (auto& Slot : m_Slots)
    {
        if (Slot.bInUse && Slot.nAlpha < 255)
        {
            // Alpha grows linearly from the slot's start time. For example, FADE_RATE 500 after
            // 0.2 s gives 100, and any value from 255 up is held at 255.
            float const f = (fTime - Slot.fStart) * FADE_RATE;
            Slot.nAlpha = f >= 255.0f ? 255 : std::max(0, static_cast<int32_t>(f));
        }
    }
    SProvinceText* pFound = nullptr;
    // The search follows the caller's order of visible quads and takes the first discovered label
    // that has no slot yet.
    for (int32_t q : VisibleQuads)
    {
        if (q < 0 || static_cast<size_t>(q) >= m_Texts.size())
        {
            continue;
        }
        for (SProvinceText& Text : m_Texts[static_cast<size_t>(q)])
        {
            if (Text.nFadeSlot < 0 && Text.bDiscovered)
            {
                pFound = &Text;
                break;
            }
        }
        if (pFound != nullptr)
        {
            break;
        }
    }
    if (pFound == nullptr)
    {
        return;
    }
    // With every slot taken, the label simply waits for a later frame.
    auto const Free = std::find_if(m_Slots.begin(), m_Slots.end(), [](STextFadeSlot const& s) { return !s.bInUse; });
    if (Free == m_Slots.end())
    {
        return;
    }
    pFound->nFadeSlot = static_cast<int32_t>(Free - m_Slots.begin());
    Free->bInUse = true;
    // While m_bAppearAtOnce is set (SetTextPositionRotation sets it), new labels start fully
    // opaque instead of fading in.
    Free->nAlpha = m_bAppearAtOnce ? 255 : 0;
    Free->fStart = fTime;
    Free->pText = pFound;
    Layout(*pFound);
}

// Frees the slots of every label in a quad that scrolled away; slot indices outside the pool are
// just cleared on the label.
void CProvinceTexts::OnQuadLeftView(int32_t nQuad)
{
    if (nQuad < 0 || static_cast<size_t>(nQuad) >= m_Texts.size())
    {
        return;
    }
    for (SProvinceText& Text : m_Texts[static_cast<size_t>(nQuad)])
    {
        if (Text.nFadeSlot >= 0 && Text.nFadeSlot < FADE_SLOTS)
        {
            m_Slots[static_cast<size_t>(Text.nFadeSlot)] = STextFadeSlot{};
        }
        Text.nFadeSlot = -1;
    }
}

// Moves every label of one province in any quad. Each moved label loses its slot, so Update gives
// it a slot again and lays it out at the new place.
void CProvinceTexts::SetTextPositionRotation(int32_t nProvince, CMapPoint const& Position, float fRotation,
                                              float fScale)
{
    m_bAppearAtOnce = true;
    for (size_t q = 0; q < m_Texts.size(); ++q)
    {
        for (SProvinceText& Text : m_Texts[q])
        {
            if (Text.nProvince != nProvince)
            {
                continue;
            }
            if (Text.nFadeSlot >= 0 && Text.nFadeSlot < FADE_SLOTS)
            {
                m_Slots[static_cast<size_t>(Text.nFadeSlot)] = STextFadeSlot{};
            }
            Text.nFadeSlot = -1;
            Text.Position = Place(Position, static_cast<int32_t>(q));
            Text.vRotation = fRotation;
            Text.vScale = fScale;
        }
    }
}

// The predicate is called once for each label, with duplicates included.
void CProvinceTexts::RefreshDiscovered(std::function<bool(int32_t)> const& Discovered)
{
    for (auto& Texts : m_Texts)
    {
        for (SProvinceText& Text : Texts)
        {
            Text.bDiscovered = Discovered(Text.nProvince);
        }
    }
}

// Out-of-range quads get a shared empty list, so callers can always iterate the result.
std::vector<SProvinceText> const& CProvinceTexts::GetTexts(int32_t nQuad) const
{
    static std::vector<SProvinceText> const None;
    if (nQuad < 0 || static_cast<size_t>(nQuad) >= m_Texts.size())
    {
        return None;
    }
    return m_Texts[static_cast<size_t>(nQuad)];
}

std::vector<SProvinceText const*> CProvinceTexts::DrawnTexts(int32_t nQuad) const
{
    std::vector<SProvinceText const*> Drawn;
    for (SProvinceText const& Text : GetTexts(nQuad))
    {
        // Labels whose fade has just started (alpha 0) are left out, as are undiscovered ones and
        // ones without a valid slot.
        if (Text.bDiscovered && Text.nFadeSlot >= 0 && Text.nFadeSlot < FADE_SLOTS &&
            m_Slots[static_cast<size_t>(Text.nFadeSlot)].nAlpha != 0)
        {
            Drawn.push_back(&Text);
        }
    }
    return Drawn;
}

std::vector<STextDraw> CProvinceTexts::Draws(std::vector<int32_t> const& Quads) const
{
    std::vector<STextDraw> List;
    for (int32_t const q : Quads)
    {
        for (SProvinceText const* pText : DrawnTexts(q))
        {
            // DrawnTexts already checked the slot index, so it is valid here.
            int32_t const nAlpha = m_Slots[static_cast<size_t>(pText->nFadeSlot)].nAlpha;
            List.push_back({q, pText->nFadeSlot, pText, TextureFactor(nAlpha), pText->nGlyphVertices});
        }
    }
    return List;
}

// A negative count gives no slots. The fill stamps start at 0, and FillSlot's first stamp is 1, so
// the upload tracker can never mistake an unfilled slot for uploaded data.
CTreeSlots::CTreeSlots(int32_t nSlots)
{
    m_Slots.resize(static_cast<size_t>(std::max(nSlots, 0)));
    m_Vertices.resize(m_Slots.size());
    m_SlotFills.assign(m_Slots.size(), 0);
}

void CTreeSlots::FreeAll()
{
    for (STreeQuad& Slot : m_Slots)
    {
        Slot.nQuad = -1;
    }
}

// Frees each slot whose quad square overlaps any rectangle, using half-open bounds so squares that
// merely touch do not count. With 4 quads per row, quad 5 covers [Q,2Q) on both axes.
void CTreeSlots::FreeQuadsIn(std::deque<CRect<int>> const& Rects, int32_t nQuadsX)
{
    if (nQuadsX <= 0)
    {
        return;
    }
    int32_t const Q = CProvinceManager::QUAD_SIZE;
    for (STreeQuad& Slot : m_Slots)
    {
        if (Slot.nQuad < 0)
        {
            continue;
        }
        int32_t const nLeft = Q * (Slot.nQuad % nQuadsX);
        int32_t const nTop = Q * (Slot.nQuad / nQuadsX);
        for (CRect<int> const& R : Rects)
        {
            if (nLeft < R.GetLeft() + R.GetWidth() && R.GetLeft() < nLeft + Q && nTop < R.GetTop() + R.GetHeight() &&
                R.GetTop() < nTop + Q)
            {
                Slot.nQuad = -1;
                break;
            }
        }
    }
}

// Slots are reused in order: first empty ones, then ones whose quad is out of range or no longer
// visible. So hidden quads keep their trees until the space is actually needed.
void CTreeSlots::Fill(CProvinceManager const& Manager, std::deque<int32_t> const& VisibleQuads,
                      ProvinceTestFn const& Undiscovered, ProvinceTestFn const& Winter)
{
    auto const& Quads = Manager.GetQuads();
    std::vector<int32_t> Free;
    for (size_t s = 0; s < m_Slots.size(); ++s)
    {
        if (m_Slots[s].nQuad < 0)
        {
            Free.push_back(static_cast<int32_t>(s));
        }
    }
    for (size_t s = 0; s < m_Slots.size(); ++s)
    {
        int32_t const q = m_Slots[s].nQuad;
        if (q >= 0 && (static_cast<size_t>(q) >= Quads.size() || !Quads[static_cast<size_t>(q)].bVisible))
        {
            Free.push_back(static_cast<int32_t>(s));
        }
    }
    size_t nNext = 0;
    // Each visible quad not yet in any slot takes the next free slot. FillSlot sets nQuad right
    // away, so a duplicate quad id later in the list is skipped.
    for (int32_t q : VisibleQuads)
    {
        if (nNext >= Free.size())
        {
            break;
        }
        if (q < 0 || static_cast<size_t>(q) >= Quads.size())
        {
            continue;
        }
        bool const bShown = std::any_of(m_Slots.begin(), m_Slots.end(), [q](STreeQuad const& s) { return s.nQuad == q; });
        if (bShown)
        {
            continue;
        }
        FillSlot(Free[nNext++], q, Manager, Undiscovered, Winter);
    }
}

// Builds one slot's vertices grouped by tree type: FirstVertex[k] and VertexCount[k] give each
// type's range in the slot's vertex list. The new fill stamp tells UploadTrees that the slot
// changed.
void CTreeSlots::FillSlot(int32_t nSlot, int32_t nQuad, CProvinceManager const& Manager,
                          ProvinceTestFn const& Undiscovered, ProvinceTestFn const& Winter)
{
    ++m_nFills;
    m_SlotFills[static_cast<size_t>(nSlot)] = m_nFills;
    STreeQuad& Slot = m_Slots[static_cast<size_t>(nSlot)];
    SProvincesQuad const& Quad = Manager.GetQuad(nQuad);
    Slot.nQuad = nQuad;
    size_t const nTypes = Quad.TreePositions.size();
    Slot.FirstVertex.assign(nTypes, 0);
    Slot.VertexCount.assign(nTypes, 0);
    // Trees not mapped to a province count as province 0, and such trees are always kept.
    auto const ProvinceOf = [&Quad](size_t nLocal) {
        auto const Found = Quad.TreeProvinces.find(static_cast<int32_t>(nLocal));
        return Found != Quad.TreeProvinces.end() ? Found->second : 0;
    };
    auto const Counted = [&](size_t nLocal) {
        int32_t const nProvince = ProvinceOf(nLocal);
        return nProvince == 0 || !Undiscovered || !Undiscovered(nProvince);
    };
    int32_t nTotal = 0;
    // First pass only counts the kept trees, so the ranges and the vertex list size are known
    // before any vertex is written.
    for (size_t k = 0; k < nTypes; ++k)
    {
        Slot.FirstVertex[k] = nTotal;
        int32_t nTrees = 0;
        for (size_t l = 0; l < Quad.TreePositions[k].size(); ++l)
        {
            if (Counted(l))
            {
                nTrees += static_cast<int32_t>(Quad.TreePositions[k][l].size());
            }
        }
        Slot.VertexCount[k] = VERTICES_PER_TREE * nTrees;
        nTotal += Slot.VertexCount[k];
    }
    std::vector<STreeVertex>& Vertices = m_Vertices[static_cast<size_t>(nSlot)];
    Vertices.assign(static_cast<size_t>(nTotal), STreeVertex{});
    std::vector<STreeVertex> const& Shapes = Manager.GetTreeShapes();
    // Shape vertices are repeated cyclically over the whole list; later writes only add offsets to
    // these template values.
    if (!Shapes.empty())
    {
        for (size_t v = 0; v < Vertices.size(); ++v)
        {
            Vertices[v] = Shapes[v % Shapes.size()];
        }
    }
    size_t nTree = 0;
    for (size_t k = 0; k < nTypes; ++k)
    {
        for (size_t l = 0; l < Quad.TreePositions[k].size(); ++l)
        {
            if (!Counted(l))
            {
                continue;
            }
            int32_t const nProvince = ProvinceOf(l);
            // Trees in provinces the Winter test accepts get their u coordinate raised by 0.5.
            float const w = Winter && nProvince != 0 && Winter(nProvince) ? 0.5f : 0.0f;
            auto const& Positions = Quad.TreePositions[k][l];
            for (size_t t = 0; t < Positions.size(); ++t)
            {
                // Missing size data means size class 0. Each class moves v by a quarter, so class
                // 2 adds 0.5.
                int32_t c = 0;
                if (k < Quad.TreeSizes.size() && l < Quad.TreeSizes[k].size() && t < Quad.TreeSizes[k][l].size())
                {
                    c = Quad.TreeSizes[k][l][t];
                }
                for (size_t v = 0; v < VERTICES_PER_TREE; ++v)
                {
                    STreeVertex& Vertex = Vertices[nTree * VERTICES_PER_TREE + v];
                    Vertex.x += Positions[t][0];
                    Vertex.y += Positions[t][1];
                    Vertex.z += Positions[t][2];
                    Vertex.u += w;
                    Vertex.v += 0.25f * static_cast<float>(c);
                }
                ++nTree;
            }
        }
    }
}

// Lists draws ordered by tree type, then slot. It skips empty ranges, empty slots and quads that
// are no longer visible.
std::vector<STreeDraw> CTreeSlots::Draws(CProvinceManager const& Manager) const
{
    std::vector<STreeDraw> List;
    size_t nTypes = 0;
    for (STreeQuad const& Slot : m_Slots)
    {
        nTypes = std::max(nTypes, Slot.VertexCount.size());
    }
    for (size_t k = 0; k < nTypes; ++k)
    {
        for (size_t s = 0; s < m_Slots.size(); ++s)
        {
            STreeQuad const& Slot = m_Slots[s];
            if (Slot.nQuad < 0 || !Manager.GetQuad(Slot.nQuad).bVisible || k >= Slot.VertexCount.size() ||
                Slot.VertexCount[k] <= 0)
            {
                continue;
            }
            List.push_back({static_cast<int32_t>(s), Slot.nQuad, static_cast<int32_t>(k), Slot.FirstVertex[k],
                            Slot.VertexCount[k]});
        }
    }
    return List;
}

// Above NEAR_HEIGHT trees are hidden, and at 30 or below they are opaque. In between, alpha falls
// by 255 over 80 units: height 70 gives (40/-80+1)·255 = 127, and the result is clamped to 0..255.
int32_t CTreeSlots::TreeAlpha(float fHeight)
{
    if (fHeight > NEAR_HEIGHT)
    {
        return 0;
    }
    if (fHeight <= 30.0f)
    {
        return 255;
    }
    auto const a = static_cast<int32_t>(((fHeight - 30.0f) / -80.0f + 1.0f) * 255.0f);
    return std::clamp(a, 0, 255);
}

namespace
{
constexpr uint32_t GLYPH_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr UINT GLYPH_STRIDE = sizeof(SVertex);
constexpr UINT GLYPH_SLOT_BYTES = CProvinceTexts::GLYPH_VERTICES * GLYPH_STRIDE;
} // namespace

CProvinceScenery::CProvinceScenery(CGraphicsObject* pGraphics, CProvinceManager& Manager)
    : m_pGraphics(pGraphics)
    , m_Manager(Manager)
{
    // Zero marks every slot as never uploaded.
    m_TreeUploads.assign(m_Trees.GetSlots().size(), 0);
    m_GlyphLayouts.fill(0);
}

CProvinceScenery::~CProvinceScenery()
{
    ReleaseInterface(m_pGlyphs);
}

bool CProvinceScenery::HasDevice() const
{
    return m_pGraphics != nullptr && m_pGraphics->HasDevice();
}

void CProvinceScenery::SetFont(CBitmapFont* pFont)
{
    m_pFont = pFont;
    m_Texts.SetFont(pFont);
}

SMapBlockView const* CProvinceScenery::FindBlock(std::vector<SMapBlockView> const& Blocks, int32_t nQuad) const
{
    auto const Found =
        std::find_if(Blocks.begin(), Blocks.end(), [nQuad](SMapBlockView const& Block) { return Block.nQuad == nQuad; });
    return Found != Blocks.end() ? &*Found : nullptr;
}

// Copies a slot to its GPU buffer only when its fill stamp differs from the last one uploaded. The
// stamp is recorded before the buffer checks, and at most the buffer's vertex count is copied.
void CProvinceScenery::UploadTrees()
{
    for (size_t s = 0; s < m_TreeUploads.size(); ++s)
    {
        auto const nSlot = static_cast<int32_t>(s);
        if (m_Trees.GetSlots()[s].nQuad < 0 || m_Trees.GetSlotFill(nSlot) == m_TreeUploads[s])
        {
            continue;
        }
        m_TreeUploads[s] = m_Trees.GetSlotFill(nSlot);
        CPrimitivesContainer* const pBuffer = m_Manager.GetTreeSlotBuffer(nSlot);
        std::vector<STreeVertex> const& Vertices = m_Trees.GetVertices(nSlot);
        if (pBuffer == nullptr || pBuffer->GetVertexCount() <= 0 || Vertices.empty())
        {
            continue;
        }
        void* const pData = pBuffer->LockVertices();
        if (pData == nullptr)
        {
            continue;
        }
        size_t const nCount = std::min(Vertices.size(), static_cast<size_t>(pBuffer->GetVertexCount()));
        std::memcpy(pData, Vertices.data(), nCount * sizeof(STreeVertex));
        pBuffer->UnlockVertices();
        ++m_Statistics.nTreeUploads;
    }
}

// Statistics are reset on each call, so they describe only this frame.
void CProvinceScenery::RenderTrees(float fHeight, std::vector<SMapBlockView> const& Blocks, D3DXMATRIX const& View,
                                   D3DXMATRIX const& Projection)
{
    m_Statistics.TreeDraws.clear();
    m_Statistics.TreeTextures.clear();
    m_Statistics.pTreeDirections = nullptr;
    m_Statistics.nTreeAlpha = CTreeSlots::TreeAlpha(fHeight);
    if (m_Statistics.nTreeAlpha <= 0)
    {
        return;
    }
    std::vector<STreeDraw> Draws = m_Trees.Draws(m_Manager);
    // Drops draws whose quad has no block this frame; this also makes FindBlock non-null further
    // down.
    Draws.erase(std::remove_if(Draws.begin(), Draws.end(),
                               [&](STreeDraw const& Draw) { return FindBlock(Blocks, Draw.nQuad) == nullptr; }),
                Draws.end());
    ID3DXEffect* const pEffect = m_Manager.GetTerrainEffect();
    CPrimitivesContainer const* const pIndices = m_Manager.GetTreeIndices();
    if (!HasDevice() || pEffect == nullptr || pIndices == nullptr || FAILED(pEffect->SetTechnique(TREE_TECHNIQUE)))
    {
        // Without a device, effect or index buffer the planned draws are still recorded, but
        // nothing is uploaded or drawn.
        m_Statistics.TreeDraws = std::move(Draws);
        return;
    }
    UploadTrees();
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    CBorderManager const* const pBorders = m_Manager.GetBorderManager();
    m_Statistics.pTreeDirections = pBorders != nullptr ? pBorders->GetDirectionsTexture() : nullptr;
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    pEffect->BeginPass(0);
    pEffect->SetFloat("vAlpha", static_cast<float>(m_Statistics.nTreeAlpha) / 255.0f);
    pEffect->SetMatrix("ViewMatrix", &View);
    pEffect->SetMatrix("ProjectionMatrix", &Projection);
    pEffect->SetTexture("tex1", m_Statistics.pTreeDirections);
    // One texture per tree type; a negative id binds no texture, and all draws of that type are
    // issued under it.
    std::vector<int32_t> const& Textures = m_Manager.GetTreeTextures();
    for (size_t k = 0; k < Textures.size(); ++k)
    {
        IDirect3DBaseTexture9* const pTexture = Textures[k] >= 0 ? m_pGraphics->GetTextureHandler().GetTexture(Textures[k]) : nullptr;
        pEffect->SetTexture("tex0", pTexture);
        m_Statistics.TreeTextures.push_back(pTexture);
        for (STreeDraw const& Draw : Draws)
        {
            if (Draw.nTreeType != static_cast<int32_t>(k))
            {
                continue;
            }
            CPrimitivesContainer* const pBuffer = m_Manager.GetTreeSlotBuffer(Draw.nSlot);
            // Ranges that would run past the slot's GPU buffer are skipped.
            if (pBuffer == nullptr || Draw.nFirstVertex + Draw.nVertexCount > pBuffer->GetVertexCount())
            {
                continue;
            }
            SMapBlockView const& Block = *FindBlock(Blocks, Draw.nQuad);
            pEffect->SetMatrix("WorldMatrix", &Block.World);
            pEffect->SetMatrix("AbsoluteWorldMatrix", &Block.Absolute);
            pEffect->CommitChanges();
            pBuffer->Render(pDevice, Draw.nFirstVertex, Draw.nVertexCount, *pIndices);
            m_Statistics.TreeDraws.push_back(Draw);
        }
    }
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
}

// Each fade slot owns one GLYPH_SLOT_BYTES region of the shared buffer. The region is rewritten
// only if another label now uses the slot or the label was laid out again since the last upload.
void CProvinceScenery::UploadGlyphs(STextDraw const& Draw)
{
    auto const nSlot = static_cast<size_t>(Draw.nSlot);
    if (m_GlyphTexts[nSlot] == Draw.pText && m_GlyphLayouts[nSlot] == Draw.pText->nLayout)
    {
        return;
    }
    void* pData = nullptr;
    if (FAILED(m_pGlyphs->Lock(static_cast<UINT>(nSlot) * GLYPH_SLOT_BYTES, GLYPH_SLOT_BYTES, &pData, 0)) || pData == nullptr)
    {
        return;
    }
    size_t const nBytes = std::min(Draw.pText->Glyphs.size() * sizeof(SVertex), static_cast<size_t>(GLYPH_SLOT_BYTES));
    std::memcpy(pData, Draw.pText->Glyphs.data(), nBytes);
    m_pGlyphs->Unlock();
    m_GlyphTexts[nSlot] = Draw.pText;
    m_GlyphLayouts[nSlot] = Draw.pText->nLayout;
    ++m_Statistics.nGlyphUploads;
}

// Draws are built from the quads of the given blocks only, so FindBlock below always finds a
// block.
void CProvinceScenery::RenderTexts(std::vector<SMapBlockView> const& Blocks, D3DXMATRIX const& View,
                                   D3DXMATRIX const& Projection)
{
    std::vector<int32_t> Quads;
    Quads.reserve(Blocks.size());
    for (SMapBlockView const& Block : Blocks)
    {
        Quads.push_back(Block.nQuad);
    }
    m_Statistics.TextDraws = m_Texts.Draws(Quads);
    m_Statistics.pFontTexture = nullptr;
    if (!HasDevice() || m_pFont == nullptr || m_Statistics.TextDraws.empty())
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // The glyph buffer is created on first use and sized to hold every fade slot at once.
    if (m_pGlyphs == nullptr &&
        FAILED(pDevice->CreateVertexBuffer(CProvinceTexts::FADE_SLOTS * GLYPH_SLOT_BYTES, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                           GLYPH_VERTEX_FVF, D3DPOOL_MANAGED, &m_pGlyphs, nullptr)))
    {
        m_pGlyphs = nullptr;
        return;
    }
    for (STextDraw const& Draw : m_Statistics.TextDraws)
    {
        UploadGlyphs(Draw);
    }
    m_Statistics.pFontTexture = m_pGraphics->GetTextureHandler().GetTexture(m_pFont->GetFontTexture());
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    // The texture factor carries each label's fade, multiplied into both the texture's colour and
    // its alpha.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    pDevice->SetTexture(0, m_Statistics.pFontTexture);
    pDevice->SetTransform(D3DTS_VIEW, &View);
    pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
    pDevice->SetFVF(GLYPH_VERTEX_FVF);
    pDevice->SetStreamSource(0, m_pGlyphs, 0, GLYPH_STRIDE);
    for (STextDraw const& Draw : m_Statistics.TextDraws)
    {
        // A triangle list needs at least 3 vertices; labels with fewer have nothing to draw.
        if (Draw.nVertices < 3)
        {
            continue;
        }
        pDevice->SetTransform(D3DTS_WORLD, &FindBlock(Blocks, Draw.nQuad)->World);
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, Draw.nTextureFactor);
        // The start vertex is the slot index times the vertices per slot, matching the region
        // UploadGlyphs wrote.
        pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(Draw.nSlot * CProvinceTexts::GLYPH_VERTICES),
                               static_cast<UINT>(Draw.nVertices / 3));
    }
    // Stage 0 arguments are set back to the current colour so later drawing does not pick up this
    // pass's texture factor.
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Dropping the buffer and upload caches and unlinking every label forces new slots and a full
// re-upload once drawing resumes.
void CProvinceScenery::OnLostDevice()
{
    ReleaseInterface(m_pGlyphs);
    m_GlyphTexts.fill(nullptr);
    m_GlyphLayouts.fill(0);
    m_Texts.ReleaseSlots();
}

// Emptying every slot and zeroing the upload marks makes Fill rebuild the trees and UploadTrees
// copy them again.
void CProvinceScenery::OnResetDevice()
{
    m_TreeUploads.assign(m_Trees.GetSlots().size(), 0);
    m_Trees.FreeAll();
}
