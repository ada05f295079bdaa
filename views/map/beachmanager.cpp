// CBeachManager: wave pieces per quad, the 16 device slots of the visible quads, and their drawing.
#include "views/map/beachmanager.h"

#include <algorithm>

#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/mapbuffers.h"
#include "views/map/mapfiles.h"

namespace
{
// A corner of a wave shape, in pixels from the wave's own pixel; BuildQuadVertices adds the
// piece's offsets to some corners and then the pixel's distance from the quad's centre.
struct SCorner
{
    float x, z;
};
// nKind picks two things: which corners BuildQuadVertices moves by the piece's offsets, and which
// texture coordinates CoordinatesOfKind pairs with the corners.
struct SBeachShape
{
    int32_t nKind;
    SCorner Corners[4];
};

// The wave shapes, each four corners relative to the wave's pixel, and how
// its offsets apply (its kind).
constexpr SBeachShape BEACH_POSITIONS[52] = {
    {0, {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}},
    {0, {{0, 0}, {-0.5f, 1}, {0.5f, 1}, {0, 0}}},
    {5, {{-0.5f, 0}, {0, 0.5f}, {0, 0.5f}, {0.5f, 0}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0.5f, 1}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {-0.5f, 1}, {-0.5f, 1}}},
    {2, {{0.5f, 0}, {0.5f, 0}, {-0.5f, 1}, {0.5f, 1}}},
    {2, {{-0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}}},
    {0, {{-0.5f, 0}, {-0.5f, -1}, {0.5f, -1}, {0.5f, 0}}},
    {0, {{0, 0}, {-0.5f, -1}, {0.5f, -1}, {0, 0}}},
    {5, {{-0.5f, 0}, {0, -0.5f}, {0, -0.5f}, {0.5f, 0}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {0.5f, -1}, {0.5f, -1}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {-0.5f, -1}, {-0.5f, -1}}},
    {2, {{0.5f, 0}, {0.5f, 0}, {-0.5f, -1}, {0.5f, -1}}},
    {2, {{-0.5f, 0}, {-0.5f, 0}, {-0.5f, -1}, {0.5f, -1}}},
    {0, {{0, 0.5f}, {-1, 0.5f}, {-1, -0.5f}, {0, -0.5f}}},
    {0, {{0, 0}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0, 0}}},
    {5, {{0, 0.5f}, {-0.5f, 0}, {-0.5f, 0}, {0, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {-1, -0.5f}, {-1, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {-1, 0.5f}, {-1, 0.5f}}},
    {2, {{0, -0.5f}, {0, -0.5f}, {-1, -0.5f}, {-1, 0.5f}}},
    {2, {{0, 0.5f}, {0, 0.5f}, {-1, -0.5f}, {-1, 0.5f}}},
    {0, {{0, 0.5f}, {1, 0.5f}, {1, -0.5f}, {0, -0.5f}}},
    {0, {{0, 0}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0}}},
    {5, {{0, 0.5f}, {0.5f, 0}, {0.5f, 0}, {0, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {1, -0.5f}, {1, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {1, 0.5f}, {1, 0.5f}}},
    {2, {{0, -0.5f}, {0, -0.5f}, {1, 0.5f}, {1, -0.5f}}},
    {2, {{0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {1, -0.5f}}},
    {0, {{-0.5f, 0}, {-1.5f, 1}, {-1, 1.5f}, {0, 0.5f}}},
    {10, {{0, 0.5f}, {-0.5f, 1}, {-1, 1}, {-0.25f, 0.25f}}},
    {11, {{0, 0.5f}, {-1, 1.5f}, {-1, 1}, {-0.25f, 0.25f}}},
    {12, {{-0.5f, 0}, {-1, 0.5f}, {-1, 1}, {-0.25f, 0.25f}}},
    {13, {{-0.5f, 0}, {-1.5f, 1}, {-1, 1}, {-0.25f, 0.25f}}},
    {0, {{0, -0.5f}, {-1, 0.5f}, {-0.5f, 1}, {0.5f, 0}}},
    {0, {{0, 0.5f}, {1, 1.5f}, {1.5f, 1}, {0.5f, 0}}},
    {10, {{0, 0.5f}, {0.5f, 1}, {1, 1}, {0.25f, 0.25f}}},
    {11, {{0, 0.5f}, {1, 1.5f}, {1, 1}, {0.25f, 0.25f}}},
    {12, {{0.5f, 0}, {1, 0.5f}, {1, 1}, {0.25f, 0.25f}}},
    {13, {{0.5f, 0}, {1.5f, 1}, {1, 1}, {0.25f, 0.25f}}},
    {0, {{-0.5f, 0}, {0.5f, 1}, {1, 0.5f}, {0, -0.5f}}},
    {0, {{0, -0.5f}, {-1, -1.5f}, {-1.5f, -1}, {-0.5f, 0}}},
    {10, {{-0.5f, 0}, {-1, -0.5f}, {-1, -1}, {-0.25f, -0.25f}}},
    {11, {{-0.5f, 0}, {-1.5f, -1}, {-1, -1}, {-0.25f, -0.25f}}},
    {12, {{0, -0.5f}, {-0.5f, -1}, {-1, -1}, {-0.25f, -0.25f}}},
    {13, {{0, -0.5f}, {-1, -1.5f}, {-1, -1}, {-0.25f, -0.25f}}},
    {0, {{0.5f, 0}, {-0.5f, -1}, {-1, -0.5f}, {0, 0.5f}}},
    {0, {{0.5f, 0}, {1.5f, -1}, {1, -1.5f}, {0, -0.5f}}},
    {10, {{0.5f, 0}, {1, -0.5f}, {1, -1}, {0.25f, -0.25f}}},
    {11, {{0.5f, 0}, {1.5f, -1}, {1, -1}, {0.25f, -0.25f}}},
    {12, {{0, -0.5f}, {0.5f, -1}, {1, -1}, {0.25f, -0.25f}}},
    {13, {{0, -0.5f}, {1, -1.5f}, {1, -1}, {0.25f, -0.25f}}},
    {0, {{0, 0.5f}, {1, -0.5f}, {0.5f, -1}, {-0.5f, 0}}},
};

// Texture coordinates: corner i of a shape takes entry i of the set that its kind selects.
struct SUV
{
    float u, v;
};
constexpr SUV UV4[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
constexpr SUV UV3[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
// Corners 1 and 2 share one coordinate here, just as every kind-5 shape has equal corners 1 and 2,
// so the quad folds into a triangle whose texture folds with it.
constexpr SUV UV4_5[4] = {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}};
constexpr SUV UV_10[4] = {{0, 0}, {0, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}};
constexpr SUV UV_11[4] = {{0, 0}, {0, 1}, {0.5f, 0.75f}, {0.5f, 0}};
constexpr SUV UV_12[4] = {{1, 0}, {1, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}};
constexpr SUV UV_13[4] = {{1, 0}, {1, 1}, {0.5f, 0.75f}, {0.5f, 0}};

// Kinds 1 and 2 share UV3. Any kind not listed, 0 included, gets UV4. The pointer is to a static
// array of four entries, so it stays valid.
SUV const* CoordinatesOfKind(int32_t nKind)
{
    switch (nKind)
    {
    case 1:
    case 2: return UV3;
    case 5: return UV4_5;
    case 10: return UV_10;
    case 11: return UV_11;
    case 12: return UV_12;
    case 13: return UV_13;
    default: return UV4;
    }
}

// Position, then one pair of texture coordinates. This must match the x, y, z, u, v order in which
// BuildQuadVertices fills SBeachVertex.
constexpr uint32_t BEACH_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
} // namespace

// The quad counts are clamped to at least 1, so the modulo and division by m_nQuadsX in
// BuildQuadVertices never divide by zero and m_Waves is never empty. The quad sizes are not
// clamped.
CBeachManager::CBeachManager(CGraphicsObject* pGraphics, int32_t nQuadWidth, int32_t nQuadHeight, int32_t nQuadsX,
                             int32_t nQuadsY)
    : m_pGraphics(pGraphics)
    , m_nQuadWidth(nQuadWidth)
    , m_nQuadHeight(nQuadHeight)
    , m_nQuadsX(std::max(nQuadsX, 1))
    , m_nQuadsY(std::max(nQuadsY, 1))
{
    if (m_pGraphics != nullptr)
    {
        // Registration lets the graphics object call OnLostDevice and OnResetDevice around a
        // device reset. The destructor undoes it.
        m_pGraphics->AddLostDeviceInterface(this);
    }
    // One wave list per quad, row-major, so quad n is in column n % m_nQuadsX and row n /
    // m_nQuadsX.
    m_Waves.resize(static_cast<size_t>(m_nQuadsX) * static_cast<size_t>(m_nQuadsY));
    // One flag per quad, so AddWave logs the overflow error at most once for each quad.
    m_CapLogged.assign(m_Waves.size(), false);
    for (auto& pBuffer : m_Buffers)
    {
        pBuffer = std::make_unique<CPrimitivesContainer>(false, CPrimitivesContainer::TRIANGLE_LIST);
    }
    // Marks every slot free and, with a device, gives each buffer room for PIECES_PER_SLOT * 4
    // vertices. The buffers must exist first.
    OnResetDevice();
    // One index buffer, shared by every slot. Each slot draws only the part it needs.
    m_pIndices = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
    if (HasDevice())
    {
        std::vector<uint16_t> Indices;
        Indices.reserve(PIECES_PER_SLOT * 6);
        // Piece k's vertices b to b+3 form triangles (b, b+1, b+2) and (b+2, b+3, b). Piece 2, for
        // example, gives 8 9 10 10 11 8. The indices are 16-bit, so 4 * PIECES_PER_SLOT must stay
        // at or below 65536.
        for (int32_t k = 0; k < PIECES_PER_SLOT; ++k)
        {
            auto const b = static_cast<uint16_t>(4 * k);
            Indices.insert(Indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                           static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b});
        }
        FillIndices(*m_pIndices, m_pGraphics->GetDevice(), Indices);
        // Textures and effect are loaded only when there is a device. Without one, Render returns
        // at its HasDevice test before it uses them.
        m_nShore = m_pGraphics->GetTextureHandler().AddTexture(FindGraphicsFile("test/shore.tga"), true);
        m_nShoreAlpha = m_pGraphics->GetTextureHandler().AddTexture(FindGraphicsFile("test/shore_alpha.tga"), true);
        int const nEffect = m_pGraphics->GetEffectHandler().AddEffect(FindGraphicsFile("FX/beach.fx"), "BeachShader", m_pGraphics->GetDevice());
        m_pEffect = m_pGraphics->GetEffectHandler().GetEffect(nEffect);
    }
}

CBeachManager::~CBeachManager()
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
        // Only non-negative handles are removed.
        if (m_nShore >= 0)
        {
            m_pGraphics->GetTextureHandler().RemoveTexture(m_nShore);
        }
        if (m_nShoreAlpha >= 0)
        {
            m_pGraphics->GetTextureHandler().RemoveTexture(m_nShoreAlpha);
        }
    }
}

// Every device call in this class is guarded by this test, which needs both a graphics object and
// its device.
bool CBeachManager::HasDevice() const
{
    return m_pGraphics != nullptr && m_pGraphics->HasDevice();
}

// A quad out of range is ignored without a log. Once a quad holds PIECES_PER_SLOT pieces, later
// ones are dropped, because one slot's vertex buffer and the index buffer hold no more.
void CBeachManager::AddWave(int32_t nQuad, SWavePiece const& Piece)
{
    if (nQuad < 0 || static_cast<size_t>(nQuad) >= m_Waves.size())
    {
        return;
    }
    auto& List = m_Waves[static_cast<size_t>(nQuad)];
    if (List.size() >= static_cast<size_t>(PIECES_PER_SLOT))
    {
        if (!m_CapLogged[static_cast<size_t>(nQuad)])
        {
            m_CapLogged[static_cast<size_t>(nQuad)] = true;
            Log(__FILE__, __LINE__, LOG_KEY_ERROR)
                << "Quad " << nQuad << " has more than " << PIECES_PER_SLOT << " wave pieces; the rest are left out.";
        }
        return;
    }
    List.push_back(Piece);
}

std::vector<SWavePiece> const& CBeachManager::GetWaves(int32_t nQuad) const
{
    // A quad out of range reads as this static empty list, so callers can iterate or test empty()
    // without checking the range. Update skips such quads this way.
    static std::vector<SWavePiece> const None;
    if (nQuad < 0 || static_cast<size_t>(nQuad) >= m_Waves.size())
    {
        return None;
    }
    return m_Waves[static_cast<size_t>(nQuad)];
}

// The pieces summed over all quads, narrowed to int32_t.
int32_t CBeachManager::GetWaveCount() const
{
    size_t n = 0;
    for (auto const& List : m_Waves)
    {
        n += List.size();
    }
    return static_cast<int32_t>(n);
}

std::vector<SBeachVertex> CBeachManager::BuildQuadVertices(int32_t nQuad) const
{
    std::vector<SBeachVertex> Vertices;
    std::vector<SWavePiece> const& Pieces = GetWaves(nQuad);
    Vertices.reserve(Pieces.size() * 4);
    // The quad's centre in pixels. With width 32, 4 quads across and quad 5, the column is 1 and
    // cx = 32 + 16 = 48. A piece at x 50 then gets dx = 2, so its corner at -0.5 lands at 1.5.
    int32_t const cx = m_nQuadWidth * (nQuad % m_nQuadsX) + m_nQuadWidth / 2;
    int32_t const cz = m_nQuadHeight * (nQuad / m_nQuadsX) + m_nQuadHeight / 2;
    for (SWavePiece const& Piece : Pieces)
    {
        // A bad shape number takes the first or last shape rather than reading outside the
        // 52-entry table.
        SBeachShape const& Shape = BEACH_POSITIONS[std::clamp(Piece.nShape, 0, 51)];
        SCorner C[4] = {Shape.Corners[0], Shape.Corners[1], Shape.Corners[2], Shape.Corners[3]};
        // Kind 1 moves corners 0 and 1 by a and b. Kind 2 moves corners 0 and 1 both by a, so they
        // stay equal, as the table gives them. Every other kind moves corners 0 and 3 by a and b.
        switch (Shape.nKind)
        {
        case 1:
            C[0].x += Piece.a0; C[0].z += Piece.a1;
            C[1].x += Piece.b0; C[1].z += Piece.b1;
            break;
        case 2:
            C[0].x += Piece.a0; C[0].z += Piece.a1;
            C[1].x += Piece.a0; C[1].z += Piece.a1;
            break;
        default:
            C[0].x += Piece.a0; C[0].z += Piece.a1;
            C[3].x += Piece.b0; C[3].z += Piece.b1;
            break;
        }
        SUV const* const pUV = CoordinatesOfKind(Shape.nKind);
        float const dx = static_cast<float>(Piece.Pixel.x - cx);
        float const dz = static_cast<float>(Piece.Pixel.y - cz);
        for (int32_t i = 0; i < 4; ++i)
        {
            // Every vertex lies at WATER_Y, relative to its quad's centre. Render places each quad
            // through the world matrix that Matrices gives.
            Vertices.push_back({C[i].x + dx, WATER_Y, C[i].z + dz, pUV[i].u, pUV[i].v});
        }
    }
    return Vertices;
}

// Free slots are listed in this order: empty slots in slot order, then occupied slots whose quad
// is not in VisibleQuads. A visible quad that already holds a slot keeps it and is not rebuilt.
void CBeachManager::Update(std::deque<int32_t> const& VisibleQuads)
{
    std::vector<int32_t> Free;
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        if (m_Slots[static_cast<size_t>(s)].nQuad == -1)
        {
            Free.push_back(s);
        }
    }
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        int32_t const nQuad = m_Slots[static_cast<size_t>(s)].nQuad;
        if (nQuad != -1 && std::find(VisibleQuads.begin(), VisibleQuads.end(), nQuad) == VisibleQuads.end())
        {
            Free.push_back(s);
        }
    }
    size_t nNext = 0;
    for (int32_t const nQuad : VisibleQuads)
    {
        // Once the free slots run out, the remaining visible quads get no slot and draw no waves
        // this frame.
        if (nNext >= Free.size())
        {
            return;
        }
        // Quads without waves take no slot. A quad listed twice in VisibleQuads is skipped after
        // its first placement, because by then a slot holds it.
        if (GetWaves(nQuad).empty() ||
            std::any_of(m_Slots.begin(), m_Slots.end(), [nQuad](SSlot const& Slot) { return Slot.nQuad == nQuad; }))
        {
            continue;
        }
        int32_t const s = Free[nNext++];
        SSlot& Slot = m_Slots[static_cast<size_t>(s)];
        Slot.nQuad = nQuad;
        // AddWave's cap keeps this at most PIECES_PER_SLOT * 4, which fits both the buffer and the
        // shared indices.
        Slot.nVertices = 4 * static_cast<int32_t>(GetWaves(nQuad).size());
        if (HasDevice())
        {
            std::vector<SBeachVertex> const Vertices = BuildQuadVertices(nQuad);
            void* const pData = m_Buffers[static_cast<size_t>(s)]->LockVertices();
            // If the lock fails, nothing is copied.
            if (pData != nullptr)
            {
                std::copy(Vertices.begin(), Vertices.end(), static_cast<SBeachVertex*>(pData));
                m_Buffers[static_cast<size_t>(s)]->UnlockVertices();
            }
        }
    }
}

// One effect pass draws every occupied slot. The shared parameters are set once, and each slot's
// matrices are set before its own draw. Only pass 0 is used, whatever nPasses reports.
void CBeachManager::Render(D3DXMATRIX const& View, D3DXMATRIX const& Projection, IDirect3DTexture9* pBorders,
                           float fTime, QuadMatrices const& Matrices)
{
    if (!HasDevice() || m_pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    m_pEffect->SetTechnique("BeachShader");
    UINT nPasses = 0;
    m_pEffect->Begin(&nPasses, 0);
    m_pEffect->BeginPass(0);
    m_pEffect->SetMatrix("ViewMatrix", &View);
    m_pEffect->SetMatrix("ProjectionMatrix", &Projection);
    m_pEffect->SetTexture("tex0", Textures.GetTexture(m_nShore));
    m_pEffect->SetTexture("tex1", Textures.GetTexture(m_nShoreAlpha));
    m_pEffect->SetTexture("tex3", pBorders);
    m_pEffect->SetFloat("vTime", fTime);
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        SSlot const& Slot = m_Slots[static_cast<size_t>(s)];
        if (Slot.nQuad == -1)
        {
            continue;
        }
        D3DXMATRIX World;
        D3DXMATRIX Absolute;
        // The caller fills both matrices for the slot's quad.
        Matrices(Slot.nQuad, World, Absolute);
        m_pEffect->SetMatrix("WorldMatrix", &World);
        m_pEffect->SetMatrix("AbsoluteWorldMatrix", &Absolute);
        // The world matrices change inside the pass, so they must be committed before each draw to
        // reach it.
        m_pEffect->CommitChanges();
        // Draws nVertices vertices from vertex 0, using the leading part of the shared index list.
        m_Buffers[static_cast<size_t>(s)]->Render(pDevice, 0, Slot.nVertices, *m_pIndices);
    }
    m_pEffect->EndPass();
    m_pEffect->End();
}

// Slots are freed along with their buffers, so no slot points at released vertex data. Update
// refills them after OnResetDevice recreates the buffers.
void CBeachManager::OnLostDevice()
{
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        m_Slots[static_cast<size_t>(s)].nQuad = -1;
        m_Buffers[static_cast<size_t>(s)]->Release();
    }
}

// Every slot becomes free, so the next Update rebuilds each visible quad with waves into fresh
// buffers. Without a device, the buffers are not created.
void CBeachManager::OnResetDevice()
{
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        m_Slots[static_cast<size_t>(s)].nQuad = -1;
        if (HasDevice())
        {
            m_Buffers[static_cast<size_t>(s)]->CreateVertices(m_pGraphics->GetDevice(), PIECES_PER_SLOT * 4,
                                                              sizeof(SBeachVertex), BEACH_FVF, true, false);
        }
    }
}
