#include "views/map/provincenames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "graphics/text/bitmapfont.h"

static_assert(sizeof(SVertex) == 5 * sizeof(float), "a glyph vertex is position and one texture coordinate pair");

void CProvinceTexts::Create(CProvinceManager const& Manager, TextSourceFn const& Source)
{
    m_pGrid = &Manager.GetGrid();
    m_nQuadsX = Manager.GetQuadsX();
    auto const& Quads = Manager.GetQuads();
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
            Text.Position = Place(From.Position, static_cast<int32_t>(q));
            Text.vRotation = From.fRotation;
            Text.vScale = From.fScale;
            Text.Glyphs.assign(GLYPH_VERTICES, {});
            m_Texts[q].push_back(std::move(Text));
        }
    }
}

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

CVector3<float> CProvinceTexts::Place(CMapPoint const& Position, int32_t nQuad) const
{
    int32_t const nColumn = m_nQuadsX > 0 ? nQuad % m_nQuadsX : 0;
    int32_t const nRow = m_nQuadsX > 0 ? nQuad / m_nQuadsX : 0;
    int32_t const Q = CProvinceManager::QUAD_SIZE;
    auto const cx = static_cast<float>(Q * nColumn + Q / 2);
    auto const cy = static_cast<float>(Q * nRow + Q / 2);
    float const h = m_pGrid != nullptr ? m_pGrid->GetTopology(std::max(Position.x, 0.0f), std::max(Position.y, 0.0f)) : 0.0f;
    return CVector3<float>(Position.x - cx, h, Position.y - cy);
}

void CProvinceTexts::SetFont(CBitmapFont* pFont)
{
    if (pFont == nullptr)
    {
        m_Layout = {};
        return;
    }
    m_Layout = [pFont](SProvinceText& Text, CString const& Shown) {
        float const r = Text.vRotation;
        CVector3<float> const First(-std::sin(r), 0.0f, std::cos(r));
        CVector3<float> const Second(std::cos(r), 0.0f, std::sin(r));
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

CString CProvinceTexts::ShownName(CString const& Name)
{
    if (Name.GetSize() <= MAX_CHARACTERS)
    {
        return Name;
    }
    return CString(std::string(Name.GetCharPtr(), static_cast<size_t>(CUT_CHARACTERS)).c_str());
}

void CProvinceTexts::Layout(SProvinceText& Text)
{
    std::fill(Text.Glyphs.begin(), Text.Glyphs.end(), std::array<float, 5>{});
    Text.nGlyphVertices = m_Layout ? m_Layout(Text, ShownName(Text.Name)) : 0;
}

void CProvinceTexts::Update(float fTime, std::deque<int32_t> const& VisibleQuads)
{
    for (auto& Slot : m_Slots)
    {
        if (Slot.bInUse && Slot.nAlpha < 255)
        {
            float const f = (fTime - Slot.fStart) * FADE_RATE;
            Slot.nAlpha = f >= 255.0f ? 255 : std::max(0, static_cast<int32_t>(f));
        }
    }
    SProvinceText* pFound = nullptr;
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
    auto const Free = std::find_if(m_Slots.begin(), m_Slots.end(), [](STextFadeSlot const& s) { return !s.bInUse; });
    if (Free == m_Slots.end())
    {
        return;
    }
    pFound->nFadeSlot = static_cast<int32_t>(Free - m_Slots.begin());
    Free->bInUse = true;
    Free->nAlpha = m_bAppearAtOnce ? 255 : 0;
    Free->fStart = fTime;
    Free->pText = pFound;
    Layout(*pFound);
}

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
        if (Text.bDiscovered && Text.nFadeSlot >= 0 && Text.nFadeSlot < FADE_SLOTS &&
            m_Slots[static_cast<size_t>(Text.nFadeSlot)].nAlpha != 0)
        {
            Drawn.push_back(&Text);
        }
    }
    return Drawn;
}

CTreeSlots::CTreeSlots(int32_t nSlots)
{
    m_Slots.resize(static_cast<size_t>(std::max(nSlots, 0)));
    m_Vertices.resize(m_Slots.size());
}

void CTreeSlots::FreeAll()
{
    for (STreeQuad& Slot : m_Slots)
    {
        Slot.nQuad = -1;
    }
}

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

void CTreeSlots::FillSlot(int32_t nSlot, int32_t nQuad, CProvinceManager const& Manager,
                          ProvinceTestFn const& Undiscovered, ProvinceTestFn const& Winter)
{
    ++m_nFills;
    STreeQuad& Slot = m_Slots[static_cast<size_t>(nSlot)];
    SProvincesQuad const& Quad = Manager.GetQuad(nQuad);
    Slot.nQuad = nQuad;
    size_t const nTypes = Quad.TreePositions.size();
    Slot.FirstVertex.assign(nTypes, 0);
    Slot.VertexCount.assign(nTypes, 0);
    auto const ProvinceOf = [&Quad](size_t nLocal) {
        auto const Found = Quad.TreeProvinces.find(static_cast<int32_t>(nLocal));
        return Found != Quad.TreeProvinces.end() ? Found->second : 0;
    };
    auto const Counted = [&](size_t nLocal) {
        int32_t const nProvince = ProvinceOf(nLocal);
        return nProvince == 0 || !Undiscovered || !Undiscovered(nProvince);
    };
    int32_t nTotal = 0;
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
            float const w = Winter && nProvince != 0 && Winter(nProvince) ? 0.5f : 0.0f;
            auto const& Positions = Quad.TreePositions[k][l];
            for (size_t t = 0; t < Positions.size(); ++t)
            {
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
