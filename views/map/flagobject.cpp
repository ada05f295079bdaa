// The rippling map flag: the shared cloth's buffers and each flag's pole, gusts and effect.
#include "views/map/flagobject.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/mathfunctions.h"
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/models/particles.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/flagtexturemap.h"
#include "views/map/mapfiles.h"

namespace
{
// Opaque black as an ARGB colour for every pole vertex, so the pole shows its vertex colour alone.
constexpr uint32_t FLAG_POLE_BLACK = 0xFF000000u;
constexpr float FLAG_POLE_HEIGHT = 3.0f;
constexpr float FLAG_POLE_WIDTH = 0.1f;
constexpr float FLAG_CLOTH_DEPTH = 0.01f;
// Two triangles, 0-1-2 and 2-3-0, cover the quad from PoleVertices.
constexpr uint16_t FLAG_POLE_INDICES[6] = {0, 1, 2, 2, 3, 0};

// A parameter the effect does not declare is skipped without error.
void SetFlagMatrix(ID3DXEffect* pEffect, char const* pName, CMatrix4<float> const& Matrix)
{
    if (D3DXHANDLE const hParameter = pEffect->GetParameterByName(nullptr, pName))
    {
        D3DXMATRIX const Value(Matrix.GetElements());
        pEffect->SetMatrix(hParameter, &Value);
    }
}
} // namespace

// No buffers exist until InitForDevice, and RenderCloth draws nothing before then.
CFlagType::CFlagType(CGraphicsObject* pGraphics)
    : m_pGraphics(pGraphics)
{
}

CFlagType::~CFlagType()
{
    ReleaseBuffers();
}

void CFlagType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_SIZE)
    {
        // A slot the block leaves out stays not-a-number, so a half-read size
        // is refused whole; a cloth needs some width to divide the height by.
        CPoint<float> Size(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
        Reader.Read(Size);
        if (std::isfinite(Size.x) && std::isfinite(Size.y) && Size.x > 0.0f && Size.y > 0.0f)
        {
            m_fWidth = Size.x;
            m_fHeight = Size.y;
        }
        return;
    }
    // Every other keyword goes to the base type.
    C3dObjectType::ReadMember(Reader, nKey);
}

std::vector<SFlagClothVertex> CFlagType::BuildCloth(float fWidth, float fHeight)
{
    std::vector<SFlagClothVertex> Vertices(VERTICES);
    // fWidth must be non-zero, and ReadMember only ever stores positive sizes.
    float const q = fHeight / fWidth;
    float const b = 1.0f - (1.0f - q) * 0.5f;
    float const fLift = 2.0f - fHeight;
    // Two rows of COLUMNS vertices, row k 0 first (indices 0 to COLUMNS-1), then row 1. Example
    // with width 2 and height 1: q 0.5, b 0.75, lift 1, so row 0 lies at y 1.75 and row 1 at 2.25,
    // the rows q*height apart.
    for (int32_t k = 0; k < 2; ++k)
    {
        for (int32_t j = 0; j < COLUMNS; ++j)
        {
            float const t = static_cast<float>(j) / static_cast<float>(COLUMNS - 1);
            // The weight grows with the square of the distance along the cloth: 0 at the column at
            // x 0, 255 at the last column, 63 halfway.
            float const fWeight = 255.0f * t * t;
            SFlagClothVertex& Vertex = Vertices[static_cast<size_t>(k * COLUMNS + j)];
            Vertex.x = fWidth * t;
            Vertex.y = (q * static_cast<float>(k) + b) * fHeight + fLift;
            Vertex.z = FLAG_CLOTH_DEPTH;
            Vertex.nx = 0.0f;
            Vertex.ny = 0.0f;
            Vertex.nz = 0.0f;
            // Only the low byte of the diffuse colour carries the weight, and the normals stay
            // zero.
            Vertex.nDiffuse = fWeight > 0.0f ? static_cast<uint32_t>(fWeight) & 0xFFu : 0u;
            Vertex.u = t;
            // u runs from 0 to 1 along each row; v is 1 on row 0 and 0 on row 1.
            Vertex.v = 1.0f - static_cast<float>(k);
        }
    }
    return Vertices;
}

std::vector<uint16_t> CFlagType::BuildClothIndices()
{
    std::vector<uint16_t> Indices;
    Indices.reserve(static_cast<size_t>(TRIANGLES) * 3);
    // Each column pair gives two triangles, (upper i, lower i, lower i+1) and (lower i+1, upper
    // i+1, upper i), where upper vertices are offset by COLUMNS; COLUMNS-1 pairs give
    // 2*(COLUMNS-1) triangles.
    for (uint16_t i = 0; i + 1 < COLUMNS; ++i)
    {
        uint16_t const nUpper = static_cast<uint16_t>(i + COLUMNS);
        Indices.insert(Indices.end(), {nUpper, i, static_cast<uint16_t>(i + 1)});
        Indices.insert(Indices.end(), {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(nUpper + 1), nUpper});
    }
    return Indices;
}

void CFlagType::InitForDevice(CGraphicsObject& Graphics)
{
    // Releasing first means a repeated call replaces the buffers instead of keeping the old ones;
    // without a device the type stays empty.
    ReleaseBuffers();
    if (!Graphics.HasDevice())
    {
        return;
    }
    IDirect3DDevice9* const pDevice = Graphics.GetDevice();
    std::vector<SFlagClothVertex> const Vertices = BuildCloth(m_fWidth, m_fHeight);
    std::vector<uint16_t> const Indices = BuildClothIndices();
    UINT const nVertexBytes = static_cast<UINT>(Vertices.size() * sizeof(SFlagClothVertex));
    UINT const nIndexBytes = static_cast<UINT>(Indices.size() * sizeof(uint16_t));
    // Both buffers live in the managed pool; if either creation fails, both are released and the
    // counts stay 0.
    if (pDevice->CreateVertexBuffer(nVertexBytes, D3DUSAGE_WRITEONLY, SFlagClothVertex::fvf, D3DPOOL_MANAGED,
                                    &m_pVertexBuffer, nullptr) != 0 ||
        pDevice->CreateIndexBuffer(nIndexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer,
                                   nullptr) != 0)
    {
        ReleaseBuffers();
        return;
    }
    void* pIndices = nullptr;
    if (m_pIndexBuffer->Lock(0, 0, &pIndices, 0) == 0 && pIndices != nullptr)
    {
        std::memcpy(pIndices, Indices.data(), nIndexBytes);
        m_pIndexBuffer->Unlock();
    }
    void* pVertices = nullptr;
    if (m_pVertexBuffer->Lock(0, 0, &pVertices, 0) == 0 && pVertices != nullptr)
    {
        std::memcpy(pVertices, Vertices.data(), nVertexBytes);
        m_pVertexBuffer->Unlock();
    }
    // The counts are set only once both buffers exist, and RenderCloth passes them to the draw
    // call.
    m_nVertices = VERTICES;
    m_nTriangles = TRIANGLES;
}

void CFlagType::DeInitForDevice(CGraphicsObject&)
{
    ReleaseBuffers();
}

void CFlagType::ReleaseBuffers()
{
    // The counts are zeroed along with the buffers, and nulling the pointers means a second call
    // finds nothing left to release.
    m_nVertices = 0;
    m_nTriangles = 0;
    if (m_pIndexBuffer != nullptr)
    {
        m_pIndexBuffer->Release();
        m_pIndexBuffer = nullptr;
    }
    if (m_pVertexBuffer != nullptr)
    {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
}

void CFlagType::RenderCloth(IDirect3DDevice9* pDevice) const
{
    // No effect or pass is set here, so the caller's effect pass must already be active.
    if (pDevice == nullptr || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr)
    {
        return;
    }
    pDevice->SetFVF(SFlagClothVertex::fvf);
    pDevice->SetStreamSource(0, m_pVertexBuffer, 0, sizeof(SFlagClothVertex));
    pDevice->SetIndices(m_pIndexBuffer);
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_nVertices), 0,
                                  static_cast<UINT>(m_nTriangles));
}

// Delegates with EffectRandom() as the source of the gust periods; the other constructor takes any
// random source.
CFlagObject::CFlagObject(CGraphicsObject& Graphics, CGraphicsSet* pSet, CDisplayWindow* pWindow, CCountryTag const& Tag,
                         CFlagType* pType, CFlagTexturemap const& Atlas)
    : CFlagObject(Graphics, pSet, pWindow, Tag, pType, Atlas, EffectRandom())
{
}

CFlagObject::CFlagObject(CGraphicsObject& Graphics, CGraphicsSet* pSet, CDisplayWindow* pWindow, CCountryTag const& Tag,
                         CFlagType* pType, CFlagTexturemap const& Atlas, CSimpleRandom& Random)
    : C3dVisibleObject(pType)
    , m_pFlagType(pType)
    , m_Graphics(Graphics)
    , m_pSet(pSet)
    , m_pWindow(pWindow)
    , m_Tag(Tag)
    , m_Atlas(Atlas)
{
    // The gusts read the sine table, which nothing else fills in a running
    // game: left empty, every gust was still air.
    if (CMath::GetSinTable()[90] != 1.0f)
    {
        CMath::Init();
    }
    BuildPole();
    for (float& fPeriod : m_Gusts)
    {
        // Each period is draw * 9.99 - 0.01, so a draw of 0.5 gives 4.985 and a draw of 0 gives
        // -0.01, which GustDegree still accepts.
        fPeriod = Random.GetNumber() * 9.99f - 0.01f;
    }
    // Without a device no effect is loaded, so Render skips the cloth.
    if (m_Graphics.HasDevice())
    {
        CString const File = FindGraphicsFile(EFFECT_FILE);
        int const nHandle = m_Graphics.GetEffectHandler().AddEffect(File, EFFECT_NAME, m_Graphics.GetDevice());
        m_pEffect = m_Graphics.GetEffectHandler().GetEffect(nHandle);
    }
    // The shader receives the atlas's two grid dimensions followed by this country's cell, in that
    // order.
    std::pair<int32_t, int32_t> const Grid = m_Atlas.GetMatrixDimesions();
    CVector2<float> const Cell = m_Atlas.GetFlag(m_Tag.GetID());
    m_FlagCoords = {static_cast<float>(Grid.first), static_cast<float>(Grid.second), Cell.x, Cell.y};
}

CFlagObject::~CFlagObject() = default;

std::array<SPoleVertex, 4> CFlagObject::PoleVertices()
{
    // The vertices run bottom-left, top-left, top-right, bottom-right in the x-y plane at z 0,
    // making a quad 0.1 wide and 3 tall that rises from the origin.
    return {{{0.0f, 0.0f, 0.0f, FLAG_POLE_BLACK},
             {0.0f, FLAG_POLE_HEIGHT, 0.0f, FLAG_POLE_BLACK},
             {FLAG_POLE_WIDTH, FLAG_POLE_HEIGHT, 0.0f, FLAG_POLE_BLACK},
             {FLAG_POLE_WIDTH, 0.0f, 0.0f, FLAG_POLE_BLACK}}};
}

void CFlagObject::BuildPole()
{
    if (!m_Graphics.HasDevice())
    {
        return;
    }
    IDirect3DDevice9* const pDevice = m_Graphics.GetDevice();
    // The container moves into m_pPole only after both creations succeed; on failure m_pPole stays
    // null and DrawPole draws nothing.
    auto pPole = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_LIST);
    if (pPole->CreateVertices(pDevice, 4, sizeof(SPoleVertex), SPoleVertex::fvf, false, false) != 0 ||
        pPole->CreateIndices(pDevice, 6, true) != 0)
    {
        return;
    }
    if (void* const pVertices = pPole->LockVertices(); pVertices != nullptr)
    {
        std::array<SPoleVertex, 4> const Vertices = PoleVertices();
        std::memcpy(pVertices, Vertices.data(), sizeof(Vertices));
        pPole->UnlockVertices();
    }
    if (void* const pIndices = pPole->LockIndices(); pIndices != nullptr)
    {
        std::memcpy(pIndices, FLAG_POLE_INDICES, sizeof(FLAG_POLE_INDICES));
        pPole->UnlockIndices();
    }
    m_pPole = std::move(pPole);
}

void CFlagObject::SetGustPeriod(int32_t nIndex, float fPeriod)
{
    // An out-of-range index is ignored.
    if (nIndex >= 0 && nIndex < GUSTS)
    {
        m_Gusts[static_cast<size_t>(nIndex)] = fPeriod;
    }
}

int32_t CFlagObject::GustDegree(float fSeconds, float fPeriod)
{
    // A period of 0 gives an infinite or NaN degree, so 0 is returned. Example: 1 second over a
    // period of -2 gives -180, which becomes 180.
    float const fDegree = fSeconds * 360.0f / fPeriod;
    if (!std::isfinite(fDegree))
    {
        return 0;
    }
    // Reduced before it becomes an integer, so that no period, however
    // small or negative, gives an index outside the table.
    auto nDegree = static_cast<int32_t>(std::fmod(std::trunc(fDegree), 360.0f));
    if (nDegree < 0)
    {
        nDegree += 360;
    }
    return nDegree;
}

void CFlagObject::AdvanceTime(float fSeconds)
{
    // Each call uses the next gust period in turn, wrapping after GUSTS calls.
    float const fPeriod = m_Gusts[static_cast<size_t>(m_nGust)];
    m_nGust = (m_nGust + 1) % GUSTS;
    float const s = CMath::Sin(GustDegree(fSeconds, fPeriod));
    // The clock grows by fSeconds * (1 + sine), between 0 and twice fSeconds: 0.1 seconds at 90
    // degrees adds 0.2, and at 270 degrees adds nothing.
    m_fClock += fSeconds + fSeconds * s;
}

void CFlagObject::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float,
                         unsigned short, IDirect3DTexture9*)
{
    if (pDevice == nullptr)
    {
        return;
    }
    // The cloth needs both the effect and the flag type; the pole is drawn either way.
    if (m_pEffect != nullptr && m_pFlagType != nullptr)
    {
        m_pEffect->SetTechnique("tec0");
        if (D3DXHANDLE const hClock = m_pEffect->GetParameterByName(nullptr, "AnimationState"))
        {
            m_pEffect->SetFloat(hClock, m_fClock);
        }
        SetFlagMatrix(m_pEffect, "WorldMatrix", World);
        if (D3DXHANDLE const hTexture = m_pEffect->GetParameterByName(nullptr, "tex0"))
        {
            m_pEffect->SetTexture(hTexture, m_Atlas.GetTexture());
        }
        if (D3DXHANDLE const hCoords = m_pEffect->GetParameterByName(nullptr, "FlagCoords"))
        {
            D3DXVECTOR4 const Coords(m_FlagCoords[0], m_FlagCoords[1], m_FlagCoords[2], m_FlagCoords[3]);
            m_pEffect->SetVector(hCoords, &Coords);
        }
        UINT nPasses = 0;
        // Begin returns 0 on success. Only pass 0 is drawn, whatever nPasses reports, and
        // CommitChanges pushes the parameters set above before the draw.
        if (m_pEffect->Begin(&nPasses, 0) == 0)
        {
            m_pEffect->BeginPass(0);
            m_pEffect->CommitChanges();
            m_pFlagType->RenderCloth(pDevice);
            m_pEffect->EndPass();
            m_pEffect->End();
        }
    }
    DrawPole(pDevice, World);
}

void CFlagObject::DrawPole(IDirect3DDevice9* pDevice, CMatrix4<float> const& World) const
{
    if (m_pPole == nullptr)
    {
        return;
    }
    // The pole uses the fixed-function world transform, not the effect's matrix.
    D3DXMATRIX const Transform(World.GetElements());
    pDevice->SetTransform(D3DTS_WORLD, &Transform);
    // With no texture and the colour taken from the diffuse argument, the pole shows its black
    // vertex colour.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetTexture(0, nullptr);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pPole->Render(pDevice);
    // Stage 0 is set back to modulate with the current colour, while alpha blending stays off.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
}
